// The game audio manager, its duck and other-audio routines and the audio fade
// (GameAudioManager.decl), and the closed SceneSingleton<GameAudioManager>.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AudioFade.h"
#include "Skarrow/AudioFadeRoutine.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameAudioManager.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MusicDuckRoutine.h"
#include "Skarrow/OtherAudioCheckRoutine.h"
#include "Skarrow/SingletonFormSteps.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/Action.h"
#include "Skarrow/GameAudioManager.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
using Manager = Skarrow_GameAudioManager_t;
using Source = VexelEngine_AudioSource_t;

// The kinds are separate bits because Present keeps them together in reportedMissing: 1 and 4
// reported leave it at 5. A new kind needs a bit of its own (the next is 8) and its own text in
// Present, whose last text covers whatever is not one of the first two kinds.
constexpr int32_t kMissingMusicSource = 1;
constexpr int32_t kMissingSession = 2;
constexpr int32_t kMissingSource = 4;

// Liveness is the engine's own comparison with null, not a test of the pointer alone. The cast
// from void is unchecked, so only pointers to engine objects may be passed.
bool AudioAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

// Makes a new delegate at each call. OnDestroy can still remove what Awake and Start added, since
// .NET delegates are equal when their target and method are. D must be the type that delegateClass
// describes; the casts do not check it.
template <class D> D* AudioHandler(QorvClass* delegateClass, void* target, const QorvMethod* method)
{
    D* made = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), static_cast<QorvObject*>(target),
                                     method);
    return made;
}

// A new audio source on the game object, added through GameObject.AddComponent(System.Type).
Source* AudioAddSource(VexelEngine_GameObject_t* host, QorvClass* sourceClass)
{
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(sourceClass)));
    return qorv::codegen::CastClass<Source>(
        VexelEngine_GameObject_AddComponent_System_Type(host, type, nullptr), sourceClass);
}

// Gives back null when the added source is not alive. The caller stores that null in its field,
// and AudioHasSource reports it at the first use. The loop flag is written only when wanted;
// otherwise the component keeps its default.
Source* AudioMakeSource(VexelEngine_GameObject_t* host, QorvClass* sourceClass, VexelEngine_AudioClip_t* clip,
                        float volume, bool loop)
{
    Source* source = AudioAddSource(host, sourceClass);
    if (!AudioAlive(source))
        return nullptr;
    VexelEngine_AudioSource_set_clip_Wrapper(source, clip, nullptr);
    VexelEngine_AudioSource_set_volume_Wrapper(source, volume, nullptr);
    if (loop)
        VexelEngine_AudioSource_set_loop_Wrapper(source, true, nullptr);
    // With play-on-awake off, a loop waits for its cue in Trigger and a jingle for PlayJingle.
    VexelEngine_AudioSource_set_playOnAwake_Wrapper(source, false, nullptr);
    return source;
}

// Nothing is kept of the started coroutine, so this code cannot stop one early: a routine ends
// when its own MoveNext returns false.
void AudioStartRoutine(void* behaviour, QorvObject* routine)
{
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        static_cast<VexelEngine_CilBehaviour_t*>(behaviour), routine, nullptr);
}

// The clamp keeps the result between the two ends even when a long frame carries t past 1: from
// 0.3 to 0 gives 0.15 at t 0.5 and 0 at t 1.25.
float AudioLerp(float from, float to, float t)
{
    const float clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * clamped;
}

// The step of a fade of `seconds`: the frame's share of the whole; a fade of no length ends at once.
float AudioFadeStep(float seconds)
{
    // Written as a negated comparison so that zero, a negative length and NaN all take this branch
    // and never reach the division. A frame of 0.125 s in a fade of 0.5 s gives a step of 0.25, so
    // four steps bring t to 1.
    if (!(seconds > 0.0f))
        return 1.0f;
    return VexelEngine_Time_get_deltaTime_Wrapper(nullptr) / seconds;
}

[[noreturn]] void AudioNotSupported()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// The handlers of the manager on the static events: the run's start and reset and the two settings.
struct AudioHandlers
{
    // Every member is filled at both uses, in this order: the initialisers in Awake and OnDestroy
    // are positional, and a swapped pair would compile, as all four have the same type.
    System_Action_t* started;
    System_Action_t* reset;
    System_Action_t* music;
    System_Action_t* sound;
};

// Adding and removing stand side by side so that the four pairs stay matched: Awake calls it with
// true, OnDestroy with false. A handler added in one half and left out of the other would stay on
// a static event after its manager is gone.
void AudioSubscribeRun(const AudioHandlers& handlers, bool add)
{
    if (add)
    {
        Skarrow_GameSession_add_RunStarted(handlers.started, nullptr);
        Skarrow_GameSession_add_RunReset(handlers.reset, nullptr);
        Skarrow_UserSettings_add_MusicChanged(handlers.music, nullptr);
        Skarrow_UserSettings_add_SoundChanged(handlers.sound, nullptr);
        return;
    }
    Skarrow_GameSession_remove_RunStarted(handlers.started, nullptr);
    Skarrow_GameSession_remove_RunReset(handlers.reset, nullptr);
    Skarrow_UserSettings_remove_MusicChanged(handlers.music, nullptr);
    Skarrow_UserSettings_remove_SoundChanged(handlers.sound, nullptr);
}
} // namespace

// --- SceneSingleton<GameAudioManager> -------------------------------------------------------------

using AudioSingletonStatics = Skarrow_SceneSingleton_1_Skarrow_GameAudioManager_StaticFields;

extern "C" void Skarrow_SceneSingleton_1_Find_Skarrow_GameAudioManager(bool quiet, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneSingleton_1_Find_Skarrow_GameAudioManager);
    auto* type = reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
        qorv::vm::Class::GetType(QORV_CLASS("Skarrow.GameAudioManager"))));
    VexelEngine_CilBehaviour_t* found = Skarrow_SingletonFormSteps_FindSceneObject(type, quiet, nullptr);
    // The static is written only on success. A search without a result leaves the earlier value in
    // place, even one that is no longer alive, so callers of the getters test what they get with
    // the engine's comparison.
    if (found != nullptr)
        static_cast<AudioSingletonStatics*>(
            qorv::codegen::StaticFields(QORV_CLASS("Skarrow.SceneSingleton<Skarrow.GameAudioManager>")))
            ->instance = reinterpret_cast<Manager*>(found);
}

extern "C" Manager* Skarrow_SceneSingleton_1_get_Instance_Skarrow_GameAudioManager(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneSingleton_1_get_Instance_Skarrow_GameAudioManager);
    auto* statics = static_cast<AudioSingletonStatics*>(
        qorv::codegen::StaticFields(QORV_CLASS("Skarrow.SceneSingleton<Skarrow.GameAudioManager>")));
    // The search runs only while the cached manager is not alive: before the first use, or after
    // the object went away without a successor. Find writes its result into the same static, which
    // is why the field is read again for the return value.
    if (!AudioAlive(statics->instance))
        Skarrow_SceneSingleton_1_Find_Skarrow_GameAudioManager(false, nullptr);
    return statics->instance;
}

extern "C" Manager*
Skarrow_SceneSingleton_1_get_InstanceIfPresent_Skarrow_GameAudioManager(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneSingleton_1_get_InstanceIfPresent_Skarrow_GameAudioManager);
    auto* statics = static_cast<AudioSingletonStatics*>(
        qorv::codegen::StaticFields(QORV_CLASS("Skarrow.SceneSingleton<Skarrow.GameAudioManager>")));
    // Differs from get_Instance only in the quiet flag handed to the search.
    if (!AudioAlive(statics->instance))
        Skarrow_SceneSingleton_1_Find_Skarrow_GameAudioManager(true, nullptr);
    return statics->instance;
}

extern "C" void Skarrow_SceneSingleton_1_OnDestroy_Skarrow_GameAudioManager(
    Skarrow_SceneSingleton_1_Skarrow_GameAudioManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneSingleton_1_OnDestroy_Skarrow_GameAudioManager);
    auto* statics = static_cast<AudioSingletonStatics*>(
        qorv::codegen::StaticFields(QORV_CLASS("Skarrow.SceneSingleton<Skarrow.GameAudioManager>")));
    // Only the cached manager clears the static. When a second manager is destroyed, the pointers
    // differ and the cached one stays reachable.
    if (static_cast<void*>(statics->instance) == static_cast<void*>(self))
        statics->instance = nullptr;
}

// --- GameAudioManager -----------------------------------------------------------------------------

extern "C" void Skarrow_GameAudioManager_ctor(Manager* self, const QorvMethod*)
{
    NullCheck(self);
    // Rest and run start out equal, so with these values the two music cues differ in the effects
    // bypass and the rewind, not in loudness. musicVolume, the level in force, is not set here but
    // in Awake.
    self->musicVolumeRest = 0.3f;
    self->musicVolumeRun = 0.3f;
    self->loopAVolume = 0.4f;
    self->loopAPitchMin = 0.8f;
    self->loopAPitchMax = 1.1f;
    self->loopBVolume = 0.4f;
    self->loopBPitchMin = 0.8f;
    self->loopBPitchMax = 1.1f;
    self->jingle1Volume = 1.0f;
    self->jingle2Volume = 1.0f;
    self->jingle3Volume = 1.0f;
    self->jingle4Volume = 1.0f;
    self->jingle5Volume = 1.0f;
    // With these values the duck of jingle 5 takes about 0.5 + 1 + 2 = 3.5 seconds, that of the
    // other jingles 0.5 + 3 + 4 = 7.5. The fade-out of 0.5 is common to all five.
    self->jingle5DuckHold = 1.0f;
    self->jingle5DuckFadeIn = 2.0f;
    self->duckFadeOut = 0.5f;
    self->duckHold = 3.0f;
    self->duckFadeIn = 4.0f;
}

// Tells whether the part is alive, and logs the first failure of each kind only, since callers ask
// at every cue. From reportedMissing 0, a lost source (4) is logged and leaves 4; a second lost
// source is silent, because all effect sources share that bit; missing music (1) is still logged
// and leaves 5. The bits are not cleared again, even when the part comes back.
extern "C" bool Skarrow_GameAudioManager_Present(Manager* self, QorvObject* part, int32_t kind,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameAudioManager_Present);
    NullCheck(self);
    if (AudioAlive(part))
        return true;
    if ((self->reportedMissing & kind) != 0)
        return false;
    // The bit is set before the log call, so a check made while the message is being logged does
    // not report the same kind again.
    self->reportedMissing |= kind;
    QorvString* text =
        kind == kMissingMusicSource
            ? QORV_STRING("GameAudioManager: no music source is set; the music stays silent")
        : kind == kMissingSession
            ? QORV_STRING("GameAudioManager: no game session; the loops do not pause with the run")
            : QORV_STRING("GameAudioManager: an effect source is gone; its sound does not play");
    CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error(System.Object,VexelEngine.Object)"),
                     reinterpret_cast<QorvObject*>(text), reinterpret_cast<QorvObject*>(self));
    return false;
}

// A false answer means the caller must leave the music source alone; the report has been made by
// then.
static bool AudioHasMusic(Manager* self)
{
    return Skarrow_GameAudioManager_Present(self, reinterpret_cast<QorvObject*>(self->musicSource),
                                            kMissingMusicSource, nullptr);
}

static bool AudioHasSource(Manager* self, Source* source)
{
    return Skarrow_GameAudioManager_Present(self, reinterpret_cast<QorvObject*>(source), kMissingSource,
                                            nullptr);
}

// The order matters: the sources are made first, then the music volume and the other-audio check,
// and the handlers are subscribed last. The check may switch the settings off before this manager
// listens to them; Start makes up for that by calling both setting handlers directly.
extern "C" void Skarrow_GameAudioManager_Awake(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameAudioManager_Awake);
    NullCheck(self);
    VexelEngine_GameObject_t* host = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    QorvClass* sourceClass = QORV_CLASS("VexelEngine.AudioSource");
    // Each AddComponent may run script code: the manager is checked again after each.
    self->loopASource = AudioMakeSource(host, sourceClass, self->loopAClip, self->loopAVolume, true);
    // Leaving here also skips the subscription, so a manager that died during Awake puts no
    // handlers on the static events.
    if (!AudioAlive(self))
        return;
    self->loopBSource = AudioMakeSource(host, sourceClass, self->loopBClip, self->loopBVolume, true);
    if (!AudioAlive(self))
        return;
    self->jingle1Source = AudioMakeSource(host, sourceClass, self->jingle1Clip, self->jingle1Volume, false);
    self->jingle2Source = AudioMakeSource(host, sourceClass, self->jingle2Clip, self->jingle2Volume, false);
    self->jingle3Source = AudioMakeSource(host, sourceClass, self->jingle3Clip, self->jingle3Volume, false);
    self->jingle4Source = AudioMakeSource(host, sourceClass, self->jingle4Clip, self->jingle4Volume, false);
    self->jingle5Source = AudioMakeSource(host, sourceClass, self->jingle5Clip, self->jingle5Volume, false);
    if (!AudioAlive(self))
        return;
    // The music begins at the run level and, below, with its effects bypassed, the same state the
    // MusicRun cue sets. runMusicStarted stays false, so the first run does not rewind the music.
    self->musicVolume = self->musicVolumeRun;
    Skarrow_GameAudioManager_ApplyMusicVolume(self, nullptr);
    Skarrow_GameAudioManager_CheckOtherAudio(self, nullptr);
    if (!AudioAlive(self))
        return;
    if (AudioHasMusic(self))
        VexelEngine_AudioSource_set_bypassEffects_Wrapper(self->musicSource, true, nullptr);
    AudioSubscribeRun(
        AudioHandlers{
            AudioHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.GameAudioManager::OnRunStarted")),
            AudioHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.GameAudioManager::OnRunReset")),
            AudioHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.GameAudioManager::OnMusicSettingChanged")),
            AudioHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.GameAudioManager::OnSoundSettingChanged"))},
        true);
}

// The session is looked up once every object of the scene is awake: the manager may wake before it.
extern "C" void Skarrow_GameAudioManager_Start(Manager* self, const QorvMethod* method)
{
    // Without a session the manager still works: the miss is logged once, no pause handler is
    // added, and the loops play on through a pause.
    QORV_METHOD_PROLOGUE(Skarrow_GameAudioManager_Start);
    NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (Skarrow_GameAudioManager_Present(self, reinterpret_cast<QorvObject*>(session), kMissingSession,
                                         nullptr))
    {
        // Kept so that OnDestroy removes the pause handler from the very session it was added to,
        // without another lookup.
        self->session = session;
        Skarrow_GameSession_add_PauseChanged(
            session,
            AudioHandler<System_Action_1_Boolean_t>(
                QORV_CLASS("System.Action<System.Boolean>"), self,
                QORV_METHOD("Skarrow.GameAudioManager::OnSessionPauseChanged")),
            nullptr);
    }
    // Both handlers are run once by hand to bring the sources in line with the saved settings, as
    // no change event may come. This call is what first starts the music when it is enabled.
    Skarrow_GameAudioManager_OnMusicSettingChanged(self, nullptr);
    if (AudioAlive(self))
        Skarrow_GameAudioManager_OnSoundSettingChanged(self, nullptr);
}

// The static events outlive the manager: its handlers leave them with it.
extern "C" void Skarrow_GameAudioManager_OnDestroy(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameAudioManager_OnDestroy);
    NullCheck(self);
    AudioSubscribeRun(
        AudioHandlers{
            AudioHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.GameAudioManager::OnRunStarted")),
            AudioHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.GameAudioManager::OnRunReset")),
            AudioHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.GameAudioManager::OnMusicSettingChanged")),
            AudioHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.GameAudioManager::OnSoundSettingChanged"))},
        false);
    // The session may be gone before the manager; its event is touched only while it is alive. The
    // field is also null when Start found no session.
    if (AudioAlive(self->session))
        Skarrow_GameSession_remove_PauseChanged(
            self->session,
            AudioHandler<System_Action_1_Boolean_t>(
                QORV_CLASS("System.Action<System.Boolean>"), self,
                QORV_METHOD("Skarrow.GameAudioManager::OnSessionPauseChanged")),
            nullptr);
    self->session = nullptr;
    // The singleton's part of the teardown is called explicitly; it drops the static if it points
    // to this manager.
    Skarrow_SceneSingleton_1_OnDestroy_Skarrow_GameAudioManager(
        reinterpret_cast<Skarrow_SceneSingleton_1_Skarrow_GameAudioManager_t*>(self), nullptr);
}

// musicVolume is the level in force and the source only follows it. Trigger and the duck routine
// write the field and then call this; a write without the call is not heard until the next one.
extern "C" void Skarrow_GameAudioManager_ApplyMusicVolume(Manager* self, const QorvMethod*)
{
    NullCheck(self);
    if (AudioHasMusic(self))
        VexelEngine_AudioSource_set_volume_Wrapper(self->musicSource, self->musicVolume, nullptr);
}

namespace
{
// PlayWithPitchRange and StopSource only refuse a null pointer, so the check for a source that is
// no longer alive has to be made here and in AudioStopLoop.
void AudioStartLoop(Manager* self, Source* loop, float pitchMin, float pitchMax)
{
    if (AudioHasSource(self, loop))
        Skarrow_GameAudioManager_PlayWithPitchRange(loop, pitchMin, pitchMax, nullptr);
}

void AudioStopLoop(Manager* self, Source* loop)
{
    if (AudioHasSource(self, loop))
        Skarrow_GameAudioManager_StopSource(loop, nullptr);
}
} // namespace

// Cues outside 0 to 5 are ignored. The numbers are a contract with the callers: OnRunStarted
// passes 1 and OnRunReset 0 as plain literals, so the cases cannot be renumbered alone.
extern "C" void Skarrow_GameAudioManager_Trigger(Manager* self, int32_t cue, const QorvMethod*)
{
    NullCheck(self);
    switch (cue)
    {
    case 0: // MusicRest
        // A reset that comes before the first run changes nothing, so the music keeps the state
        // Awake gave it.
        if (!self->runMusicStarted)
            return;
        if (AudioHasMusic(self))
            VexelEngine_AudioSource_set_bypassEffects_Wrapper(self->musicSource, false, nullptr);
        self->musicVolume = self->musicVolumeRest;
        Skarrow_GameAudioManager_ApplyMusicVolume(self, nullptr);
        return;
    case 1: // MusicRun
        // The first run lets the music play on from where it is; each later one sends it back to
        // the first sample.
        if (self->runMusicStarted)
        {
            if (AudioHasMusic(self))
                VexelEngine_AudioSource_set_timeSamples_Wrapper(self->musicSource, 0, nullptr);
        }
        else
            self->runMusicStarted = true;
        if (AudioHasMusic(self))
            VexelEngine_AudioSource_set_bypassEffects_Wrapper(self->musicSource, true, nullptr);
        self->musicVolume = self->musicVolumeRun;
        Skarrow_GameAudioManager_ApplyMusicVolume(self, nullptr);
        return;
    case 2: // LoopAStart
        // The sound setting is not asked here. With sound off the loop runs at volume 0, set by
        // OnSoundSettingChanged, and can be heard as soon as the setting comes back, with no new
        // cue.
        AudioStartLoop(self, self->loopASource, self->loopAPitchMin, self->loopAPitchMax);
        return;
    case 3: // LoopAStop
        AudioStopLoop(self, self->loopASource);
        return;
    case 4: // LoopBStart
        AudioStartLoop(self, self->loopBSource, self->loopBPitchMin, self->loopBPitchMax);
        return;
    case 5: // LoopBStop
        AudioStopLoop(self, self->loopBSource);
        return;
    default:
        return;
    }
}

// With sound off or the source gone, it returns before the duck too, so the music is never lowered
// for a jingle that does not play. Mind the order of the two times: the fade-in comes before the
// hold, though the hold runs first.
extern "C" void Skarrow_GameAudioManager_PlayJingle(Manager* self, Source* source, float fadeIn, float hold,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameAudioManager_PlayJingle);
    NullCheck(self);
    if (!Skarrow_UserSettings_get_SoundEnabled(nullptr))
        return;
    if (!AudioHasSource(self, source))
        return;
    VexelEngine_AudioSource_Play_UInt64_Wrapper(source, 0, nullptr);
    // DuckMusic only builds the routine; nothing is faded until the coroutine is started on the
    // manager.
    AudioStartRoutine(self, Skarrow_GameAudioManager_DuckMusic(self, fadeIn, hold, nullptr));
}

namespace
{
// Plays one of the jingles that duck the music for the manager's common fade-in and hold.
void PlayDuckingJingle(Manager* self, Source* Manager::*jingle)
{
    // The jingle comes as a pointer to a member so that the field is read after this null check.
    // Passing the source itself would make each PlayJingle method read through self unchecked.
    NullCheck(self);
    Skarrow_GameAudioManager_PlayJingle(self, self->*jingle, self->duckFadeIn, self->duckHold, nullptr);
}
} // namespace

extern "C" void Skarrow_GameAudioManager_PlayJingle1(Manager* self, const QorvMethod*)
{
    PlayDuckingJingle(self, &Manager::jingle1Source);
}

extern "C" void Skarrow_GameAudioManager_PlayJingle2(Manager* self, const QorvMethod*)
{
    PlayDuckingJingle(self, &Manager::jingle2Source);
}

extern "C" void Skarrow_GameAudioManager_PlayJingle3(Manager* self, const QorvMethod*)
{
    PlayDuckingJingle(self, &Manager::jingle3Source);
}

extern "C" void Skarrow_GameAudioManager_PlayJingle4(Manager* self, const QorvMethod*)
{
    PlayDuckingJingle(self, &Manager::jingle4Source);
}

extern "C" void Skarrow_GameAudioManager_PlayJingle5(Manager* self, const QorvMethod*)
{
    NullCheck(self);
    // This jingle has its own fade-in and hold, but the routine still takes the fade-out from the
    // common duckFadeOut.
    Skarrow_GameAudioManager_PlayJingle(self, self->jingle5Source, self->jingle5DuckFadeIn,
                                        self->jingle5DuckHold, nullptr);
}

extern "C" void Skarrow_GameAudioManager_OnApplicationPause(Manager* self, bool paused, const QorvMethod*)
{
    NullCheck(self);
    // Coming back to the application repeats the other-audio check, one frame late. Going into the
    // pause does nothing here.
    if (!paused)
        AudioStartRoutine(self, Skarrow_GameAudioManager_CheckOtherAudioAfterFrames(self, 1, nullptr));
}

extern "C" void Skarrow_GameAudioManager_CheckOtherAudio(Manager* self, const QorvMethod*)
{
    NullCheck(self);
    // With no audio enabled it returns before touching otherAudioPlaying or the muted mark. A mark
    // set by an earlier check therefore stays while the audio is off, and is cleared only by a
    // check that runs with audio enabled and finds no other audio.
    if (!Skarrow_UserSettings_get_AnyAudioEnabled(nullptr))
        return;
    const bool playing = Skarrow_DeviceUtility_IsOtherAudioPlaying(nullptr);
    // The manager is checked again after the device call, before its field is written.
    if (!AudioAlive(self))
        return;
    self->otherAudioPlaying = playing;
    if (playing)
    {
        // Both settings go off and are saved; their events reach this manager's own handlers.
        Skarrow_UserSettings_DisableAllAudio(nullptr);
        Skarrow_UserSettings_set_MutedForOtherAudio(true, nullptr);
    }
    else
        Skarrow_UserSettings_set_MutedForOtherAudio(false, nullptr);
}

// Returns an unstarted routine that lets the given number of frames pass and then calls
// CheckOtherAudio once.
extern "C" QorvObject* Skarrow_GameAudioManager_CheckOtherAudioAfterFrames(Manager* self, int32_t frames,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameAudioManager_CheckOtherAudioAfterFrames);
    auto* routine =
        qorv::codegen::New<Skarrow_OtherAudioCheckRoutine_t>(QORV_CLASS("Skarrow.OtherAudioCheckRoutine"));
    Skarrow_OtherAudioCheckRoutine_ctor(routine, self, frames, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// Takes no reading of the volume: the routine picks up the level at its first step, not at the
// time it is made.
extern "C" QorvObject* Skarrow_GameAudioManager_DuckMusic(Manager* self, float fadeIn, float hold,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameAudioManager_DuckMusic);
    auto* routine = qorv::codegen::New<Skarrow_MusicDuckRoutine_t>(QORV_CLASS("Skarrow.MusicDuckRoutine"));
    Skarrow_MusicDuckRoutine_ctor(routine, self, fadeIn, hold, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// Reached from the setting's event and directly from Start. Switching off pauses the source and
// does not stop it; the volume is left alone in both directions.
extern "C" void Skarrow_GameAudioManager_OnMusicSettingChanged(Manager* self, const QorvMethod*)
{
    NullCheck(self);
    if (!AudioHasMusic(self))
        return;
    if (Skarrow_UserSettings_get_MusicEnabled(nullptr))
        VexelEngine_AudioSource_Play_UInt64_Wrapper(self->musicSource, 0, nullptr);
    else
        VexelEngine_AudioSource_INTERNAL_CALL_Pause_Wrapper(self->musicSource, nullptr);
}

// The loops are muted by volume and not stopped, so a loop started by a cue survives the setting
// being switched off and on. Jingles are not touched: one already sounding plays out, and
// PlayJingle refuses new ones.
extern "C" void Skarrow_GameAudioManager_OnSoundSettingChanged(Manager* self, const QorvMethod*)
{
    NullCheck(self);
    const bool on = Skarrow_UserSettings_get_SoundEnabled(nullptr);
    if (AudioHasSource(self, self->loopASource))
        VexelEngine_AudioSource_set_volume_Wrapper(self->loopASource, on ? self->loopAVolume : 0.0f, nullptr);
    if (AudioHasSource(self, self->loopBSource))
        VexelEngine_AudioSource_set_volume_Wrapper(self->loopBSource, on ? self->loopBVolume : 0.0f, nullptr);
}

extern "C" void Skarrow_GameAudioManager_OnSessionPauseChanged(Manager* self, bool paused, const QorvMethod*)
{
    NullCheck(self);
    if (paused)
    {
        if (AudioHasSource(self, self->loopASource) &&
            VexelEngine_AudioSource_get_isPlaying_Wrapper(self->loopASource, nullptr))
        {
            // The flag records that the session, not a cue, silenced this loop, so that the resume
            // wakes only loops that were playing. This branch only ever sets it, so a second pause
            // in a row, which finds the loop no longer playing, does not lose it.
            self->loopAPausedBySession = true;
            VexelEngine_AudioSource_INTERNAL_CALL_Pause_Wrapper(self->loopASource, nullptr);
        }
        if (AudioHasSource(self, self->loopBSource) &&
            VexelEngine_AudioSource_get_isPlaying_Wrapper(self->loopBSource, nullptr))
        {
            self->loopBPausedBySession = true;
            VexelEngine_AudioSource_INTERNAL_CALL_Pause_Wrapper(self->loopBSource, nullptr);
        }
        return;
    }
    // The loops go on only while the session runs a run; paused between runs they stay paused
    // until a cue starts them again.
    Skarrow_GameSession_t* session = self->session;
    // If the session is gone or no run is on, the loops are left paused, yet the flags are still
    // cleared below.
    if (AudioAlive(session) && Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr))
    {
        if (self->loopAPausedBySession && AudioHasSource(self, self->loopASource))
            VexelEngine_AudioSource_INTERNAL_CALL_UnPause_Wrapper(self->loopASource, nullptr);
        if (self->loopBPausedBySession && AudioHasSource(self, self->loopBSource))
            VexelEngine_AudioSource_INTERNAL_CALL_UnPause_Wrapper(self->loopBSource, nullptr);
    }
    // Cleared whether or not the loops went on, so that a later resume does not wake a loop paused
    // in an earlier pause.
    self->loopAPausedBySession = false;
    self->loopBPausedBySession = false;
}

extern "C" void Skarrow_GameAudioManager_OnRunStarted(Manager* self, const QorvMethod*)
{
    Skarrow_GameAudioManager_Trigger(self, 1, nullptr);
}

extern "C" void Skarrow_GameAudioManager_OnRunReset(Manager* self, const QorvMethod*)
{
    Skarrow_GameAudioManager_Trigger(self, 0, nullptr);
}

// Each start draws a new pitch between min and max, so a repeated loop does not always sound the
// same. The pitch is set before Play so that the sound begins with it.
extern "C" void Skarrow_GameAudioManager_PlayWithPitchRange(Source* source, float min, float max,
                                                            const QorvMethod*)
{
    NullCheck(source);
    VexelEngine_AudioSource_set_pitch_Wrapper(
        source, VexelEngine_Random_Range_Single_Single_Wrapper(min, max, nullptr), nullptr);
    VexelEngine_AudioSource_Play_UInt64_Wrapper(source, 0, nullptr);
}

extern "C" void Skarrow_GameAudioManager_PlayWithDefaultPitch(Source* source, const QorvMethod*)
{
    // The same range as the constructor gives both loops, but as literals: changing the manager's
    // pitch fields does not change it.
    Skarrow_GameAudioManager_PlayWithPitchRange(source, 0.8f, 1.1f, nullptr);
}

extern "C" void Skarrow_GameAudioManager_StopSource(Source* source, const QorvMethod*)
{
    VexelEngine_AudioSource_Stop_Wrapper(NullCheck(source), nullptr);
}

// --- MusicDuckRoutine -----------------------------------------------------------------------------

extern "C" void Skarrow_MusicDuckRoutine_ctor(Skarrow_MusicDuckRoutine_t* self, Manager* owner, float fadeIn,
                                              float hold, const QorvMethod*)
{
    // start and t are left out because the first MoveNext sets them. State 0 is what makes it do
    // so.
    NullCheck(self);
    self->owner = owner;
    self->fadeIn = fadeIn;
    self->hold = hold;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_MusicDuckRoutine_get_Current(Skarrow_MusicDuckRoutine_t* self,
                                                            const QorvMethod*)
{
    // Null after a fading step, which makes the coroutine wait one frame; the WaitForSeconds
    // object after the step that begins the hold.
    return NullCheck(self)->current;
}

extern "C" void Skarrow_MusicDuckRoutine_Reset(Skarrow_MusicDuckRoutine_t*, const QorvMethod*)
{
    // The routine runs once; another duck takes a new object from DuckMusic.
    AudioNotSupported();
}

// State 0 before the first step, 1 fading out, 2 holding, 3 fading in, -1 ended.
extern "C" bool Skarrow_MusicDuckRoutine_MoveNext(Skarrow_MusicDuckRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MusicDuckRoutine_MoveNext);
    NullCheck(self);
    Manager* owner = self->owner;
    // Cleared at every step so that the wait object of the hold is handed out once and the fade-in
    // goes on frame by frame.
    self->current = nullptr;
    // A manager that went away during a fade or the hold ends the routine for good, before any of
    // its fields are used.
    if (self->state == -1 || !AudioAlive(owner))
    {
        self->state = -1;
        return false;
    }
    if (self->state == 0)
    {
        // The fade starts from the level in force and not from a fixed one, so a duck that begins
        // while another is fading does not jump up first.
        self->start = owner->musicVolume;
        self->t = 0.0f;
        self->state = 1;
    }
    if (self->state == 1)
    {
        // The volume is applied before t moves on. From 0.3 with duckFadeOut 0.5 and frames of
        // 0.125 s, the steps give 0.3, 0.225, 0.15 and 0.075; the fifth call finds t at 1 and goes
        // on to the hold.
        if (self->t < 1.0f)
        {
            owner->musicVolume = AudioLerp(self->start, 0.0f, self->t);
            Skarrow_GameAudioManager_ApplyMusicVolume(owner, nullptr);
            self->t += AudioFadeStep(owner->duckFadeOut);
            return true;
        }
        // Set outright because t seldom lands on 1: the last faded value is still above zero.
        owner->musicVolume = 0.0f;
        Skarrow_GameAudioManager_ApplyMusicVolume(owner, nullptr);
        auto* wait =
            qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        VexelEngine_WaitForSeconds_ctor(wait, self->hold, nullptr);
        self->current = reinterpret_cast<QorvObject*>(wait);
        // The state moves on before the return, so the next call, which comes when the wait is
        // over, starts the fade-in.
        self->state = 2;
        return true;
    }
    if (self->state == 2)
    {
        // t is used again for the second fade. There is no return here: the same call goes on to
        // the first fade-in step, at volume 0.
        self->t = 0.0f;
        self->state = 3;
    }
    // The fade-in ends at the rest level, whatever level the duck began from. It is read anew at
    // each step, so a change of the field during the fade takes effect.
    const float target = owner->musicVolumeRest;
    if (self->t < 1.0f)
    {
        owner->musicVolume = AudioLerp(0.0f, target, self->t);
        Skarrow_GameAudioManager_ApplyMusicVolume(owner, nullptr);
        self->t += AudioFadeStep(self->fadeIn);
        return true;
    }
    // Lands exactly on the target, as the last step may have stopped short of it. State -1 then
    // makes further calls return false without touching the volume.
    owner->musicVolume = target;
    Skarrow_GameAudioManager_ApplyMusicVolume(owner, nullptr);
    self->state = -1;
    return false;
}

// --- OtherAudioCheckRoutine -----------------------------------------------------------------------

extern "C" void Skarrow_OtherAudioCheckRoutine_ctor(Skarrow_OtherAudioCheckRoutine_t* self, Manager* owner,
                                                    int32_t frames, const QorvMethod*)
{
    // counter and done are not set here: they rely on a new managed object starting out zeroed.
    NullCheck(self);
    self->owner = owner;
    self->frames = frames;
}

extern "C" QorvObject* Skarrow_OtherAudioCheckRoutine_get_Current(Skarrow_OtherAudioCheckRoutine_t* self,
                                                                  const QorvMethod*)
{
    // Always null, so each step that returns true waits one frame.
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_OtherAudioCheckRoutine_Reset(Skarrow_OtherAudioCheckRoutine_t*, const QorvMethod*)
{
    AudioNotSupported();
}

// With frames 1, the first call raises counter to 1 and yields; the second finds 1 < 1 false, runs
// the check and ends. With 0 or a negative number the check runs in the first call.
extern "C" bool Skarrow_OtherAudioCheckRoutine_MoveNext(Skarrow_OtherAudioCheckRoutine_t* self,
                                                        const QorvMethod*)
{
    NullCheck(self);
    if (self->done)
        return false;
    if (self->counter < self->frames)
    {
        ++self->counter;
        return true;
    }
    // Set before the check, so the routine counts as ended even if the check raises, and the check
    // cannot run twice.
    self->done = true;
    // The owner may have gone during the frames waited; the routine then ends without a check.
    if (AudioAlive(self->owner))
        Skarrow_GameAudioManager_CheckOtherAudio(self->owner, nullptr);
    return false;
}

// --- AudioFade ------------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_AudioFade_FadeOut(Source* source, float duration, System_Action_t* onDone,
                                                 const QorvMethod* method)
{
    // Only builds the routine: the caller has to start it as a coroutine. The source, the duration
    // and the callback go to the constructor unchecked.
    QORV_METHOD_PROLOGUE(Skarrow_AudioFade_FadeOut);
    auto* routine = qorv::codegen::New<Skarrow_AudioFadeRoutine_t>(QORV_CLASS("Skarrow.AudioFadeRoutine"));
    Skarrow_AudioFadeRoutine_ctor(routine, source, duration, onDone, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}
