// The sound player, its channels and their routines, the developer switch and the tick player
// (SoundPlayer.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AudioFadeRoutine.h"
#include "Skarrow/DeveloperMode.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SoundChannel.h"
#include "Skarrow/SoundChannelRoutine.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/SoundNextFrameRoutine.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/TickLoopRoutine.h"
#include "Skarrow/TickSoundPlayer.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/Action.h"
#include "Skarrow/SoundPlayer.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using SoundChannelList = System_Collections_Generic_List_1_Skarrow_SoundChannel_t;
using SoundChannelListOps = qorv::corlib::ListOps<SoundChannelList, Skarrow_SoundChannel_t*>;

// Plays sounds through a pool of reusable channels, each a game object with its own audio source.
// The PlayAt methods lead to SoundPlayer's Play, which picks a channel and starts a routine that
// sets up the source, plays it and frees the channel after the clip's end. A channel's
// activeRoutine names the latest routine, and only that one may free it. Volume fades, a play
// delayed by one step and a repeating tick are further routines driven the same way. The sound
// switch in UserSettings gates new sounds, and turning it off stops the pool.
bool SoundAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

// Two null strings match and one null does not match a text, so the views are made only from real
// strings.
bool SoundSameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

VexelEngine_Transform_t* SoundTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

VexelEngine_GameObject_t* SoundGameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

// A new audio source on the game object, added through GameObject.AddComponent(System.Type).
VexelEngine_AudioSource_t* SoundAddSource(VexelEngine_GameObject_t* host, const QorvMethod* addComponent,
                                          QorvClass* sourceClass)
{
    // AddComponent wants a System.Type, so the class is converted to its reflection object first.
    // The result comes back as a general component and is cast to the class asked for.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(sourceClass)));
    return qorv::codegen::CastClass<VexelEngine_AudioSource_t>(
        VexelEngine_GameObject_AddComponent_System_Type(host, type, addComponent), sourceClass);
}

// The cast is unchecked, so behaviour must be a CilBehaviour. The routine belongs to that
// component, not to the channel it serves.
void SoundStartRoutine(void* behaviour, QorvObject* routine)
{
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        static_cast<VexelEngine_CilBehaviour_t*>(behaviour), routine, nullptr);
}

QorvObject* SoundWaitSeconds(QorvClass* waitClass, float seconds)
{
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(waitClass);
    VexelEngine_WaitForSeconds_ctor(wait, seconds, nullptr);
    return reinterpret_cast<QorvObject*>(wait);
}

void SoundPlaySource(VexelEngine_AudioSource_t* source)
{
    VexelEngine_AudioSource_Play_UInt64_Wrapper(source, 0, nullptr);
}

[[noreturn]] void SoundNotSupported()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
} // namespace

// --- DeveloperMode ------------------------------------------------------------------------------------

extern "C" bool Skarrow_DeveloperMode_get_IsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeveloperMode_get_IsEnabled);
    // Only a stored 1 enables the mode; a missing key reads as 0 and any other number counts as
    // off.
    return VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("DeveloperMode"), 0, nullptr) == 1;
}

extern "C" void Skarrow_DeveloperMode_set_IsEnabled(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeveloperMode_set_IsEnabled);
    // Unlike the audio backup, this does not follow the write with a PlayerPrefs save.
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("DeveloperMode"), value ? 1 : 0, nullptr);
}

// --- SoundDefinition -----------------------------------------------------------------------------------

extern "C" void Skarrow_SoundDefinition_ctor(Skarrow_SoundDefinition_t* self, const QorvMethod*)
{
    // Equal ends mean no variation: with these defaults a sound plays at volume 1 and pitch 1 and
    // takes nothing from the random generator.
    NullCheck(self);
    self->pitchMin = 1.0f;
    self->pitchMax = 1.0f;
    self->volumeMin = 1.0f;
    self->volumeMax = 1.0f;
    self->rolloffMode = 0;
}

extern "C" QorvString* Skarrow_SoundDefinition_GetDisplayName(Skarrow_SoundDefinition_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SoundDefinition_GetDisplayName);
    VexelEngine_AudioClip_t* clip = NullCheck(self)->clip;
    // A clip can be a null reference or an object the engine has destroyed. Both give the fixed
    // text, since the name can be asked only of a live clip.
    if (clip == nullptr || IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(clip)))
        return QORV_STRING("Sound (no clip)");
    QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
    // Managed text is UTF-16 while NewString is given a C string here, so the name goes through
    // UTF-8. A null name leaves just the prefix.
    const std::string text =
        "Sound " + (name == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(name->chars, name->length));
    return qorv::codegen::NewString(text.c_str());
}

// --- SoundPlayer ----------------------------------------------------------------------------------------

extern "C" void Skarrow_SoundPlayer_ctor(Skarrow_SoundPlayer_t* self, const QorvMethod*)
{
    NullCheck(self)->initialChannelCount = 5;
}

// Makes this component the single live instance and builds its channels. The developer settings
// come first, so they also apply when the component then turns out to be a duplicate. The sound
// handler is added last, when the pool is ready for StopAll.
extern "C" void Skarrow_SoundPlayer_Awake(Skarrow_SoundPlayer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SoundPlayer_Awake);
    NullCheck(self);
    if (Skarrow_DeveloperMode_get_IsEnabled(nullptr))
    {
        // The option setters notify their subscribers, which may destroy this component.
        Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
        Skarrow_UserSettings_set_MusicEnabled(false, nullptr);
        if (!SoundAlive(self))
            return;
    }
    Skarrow_SoundPlayer_StaticFields* statics = Skarrow_SoundPlayer_Statics(QORV_CLASS("Skarrow.SoundPlayer"));
    // A destroyed earlier instance does not count, so a new player can take over its place. A
    // duplicate leaves before it gets channels, and Play on it returns null because channels is
    // still null.
    if (statics->instance != self && SoundAlive(statics->instance))
    {
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    statics->instance = self;
    // A negative count is treated as 0, which gives an empty list; Play then finds no channel and
    // returns null.
    const int32_t count = self->initialChannelCount > 0 ? self->initialChannelCount : 0;
    self->channels = SoundChannelListOps::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.SoundChannel>"), count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* channel = qorv::codegen::New<Skarrow_SoundChannel_t>(QORV_CLASS("Skarrow.SoundChannel"));
        Skarrow_SoundChannel_ctor(channel, self, nullptr);
        SoundChannelListOps::Add(self->channels, channel);
    }
    // The delegate binds this player to OnSoundChanged, so later changes of the sound switch reach
    // the pool without polling.
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SoundPlayer::OnSoundChanged")), nullptr);
    Skarrow_UserSettings_add_SoundChanged(handler, nullptr);
}

// Plays the definition with its own volume and pitch ranges at the player's position. The ranges
// go on undrawn; the values are picked when the channel's routine starts. Null means that nothing
// was played.
extern "C" Skarrow_SoundChannel_t* Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(
    Skarrow_SoundPlayer_t* self, Skarrow_SoundDefinition_t* definition, bool loop, const QorvMethod*)
{
    NullCheck(self);
    NullCheck(definition);
    if (!SoundAlive(definition->clip))
        return nullptr;
    const Vector3f position = VexelEngine_Transform_get_position(SoundTransformOf(self), nullptr);
    return Skarrow_SoundPlayer_Play(self, definition->clip, definition->rolloffMode, definition->volumeMin,
                                    definition->volumeMax, definition->pitchMin, definition->pitchMax, position,
                                    loop, nullptr);
}

// Takes only the clip and rolloff mode from the definition. Passing volume and pitch as both ends
// of their ranges fixes them, so 0.5 arrives as 0.5 to 0.5 and no random number is drawn.
extern "C" Skarrow_SoundChannel_t* Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Single_Single_Boolean(
    Skarrow_SoundPlayer_t* self, Skarrow_SoundDefinition_t* definition, float volume, float pitch, bool loop,
    const QorvMethod*)
{
    NullCheck(self);
    NullCheck(definition);
    if (!SoundAlive(definition->clip))
        return nullptr;
    const Vector3f position = VexelEngine_Transform_get_position(SoundTransformOf(self), nullptr);
    return Skarrow_SoundPlayer_Play(self, definition->clip, definition->rolloffMode, volume, volume, pitch, pitch,
                                    position, loop, nullptr);
}

extern "C" Skarrow_SoundChannel_t* Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Single_Single(
    Skarrow_SoundPlayer_t* self, Skarrow_SoundDefinition_t* definition, float volume, float pitch,
    const QorvMethod*)
{
    return Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Single_Single_Boolean(self, definition, volume, pitch,
                                                                                   false, nullptr);
}

// Needs no definition and plays at the given position, once, at pitch 1. Play itself tests the
// clip, so a missing one returns null here as well.
extern "C" Skarrow_SoundChannel_t* Skarrow_SoundPlayer_PlayClipAt(Skarrow_SoundPlayer_t* self,
                                                                  VexelEngine_AudioClip_t* clip, int32_t rolloffMode,
                                                                  float volume, Vector3f position, const QorvMethod*)
{
    return Skarrow_SoundPlayer_Play(self, clip, rolloffMode, volume, volume, 1.0f, 1.0f, position, false, nullptr);
}

// Picks a channel in this order: a free one that last played this clip, a free one not used yet,
// the last free one, and with none free channel 0. The returned channel belongs to the pool, so
// after the sound ends it may be playing something else. Null means that no sound was started.
extern "C" Skarrow_SoundChannel_t* Skarrow_SoundPlayer_Play(Skarrow_SoundPlayer_t* self,
                                                            VexelEngine_AudioClip_t* clip, int32_t rolloffMode,
                                                            float volumeMin, float volumeMax, float pitchMin,
                                                            float pitchMax, Vector3f position, bool loop,
                                                            const QorvMethod*)
{
    NullCheck(self);
    if (!Skarrow_UserSettings_get_SoundEnabled(nullptr))
        return nullptr;
    if (!SoundAlive(clip) || self->channels == nullptr)
        return nullptr;
    QorvString* clipName =
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
    // This text must match the name SoundChannel's constructor gives. If the two differ, fresh
    // channels are no longer preferred and the search falls through to the last free one.
    const std::u16string_view unusedName = u"SoundChannel";
    Skarrow_SoundChannel_t* repeat = nullptr;
    Skarrow_SoundChannel_t* unused = nullptr;
    Skarrow_SoundChannel_t* lastFree = nullptr;
    const int32_t count = SoundChannelListOps::Count(self->channels);
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_SoundChannel_t* channel = SoundChannelListOps::Get(self->channels, i);
        // Busy channels are skipped even if their name matches, so the same sound started twice
        // overlaps on two channels while free ones remain.
        if (channel == nullptr || !channel->isFree)
            continue;
        if (SoundSameText(channel->name, clipName))
        {
            repeat = channel;
            // A repeat beats the other candidates, so the rest of the list need not be searched.
            break;
        }
        if (unused == nullptr && channel->name != nullptr && qorv::codegen::StringView(channel->name) == unusedName)
            unused = channel;
        lastFree = channel;
    }
    // With free channels A (shot), B (unused) and C (hit), playing shot takes A and playing step
    // takes B. Once B has been used and all three are free, a new name takes C, the last in the
    // list.
    Skarrow_SoundChannel_t* chosen = repeat != nullptr ? repeat : unused != nullptr ? unused : lastFree;
    if (chosen == nullptr)
    {
        // Every channel is busy, so channel 0 is taken over and its current sound is cut short.
        // The new routine replaces its activeRoutine, which keeps the old one from freeing the
        // channel too early.
        if (count == 0)
            return nullptr;
        chosen = SoundChannelListOps::Get(self->channels, 0);
        if (chosen == nullptr)
            return nullptr;
    }
    // A repeat goes straight to PlayRoutine because its source already holds the clip. The name
    // stands for the clip in this test. Otherwise the channel first gets the new name and clip.
    QorvObject* routine =
        repeat != nullptr
            ? Skarrow_SoundChannel_PlayRoutine(chosen, rolloffMode, volumeMin, volumeMax, pitchMin, pitchMax, position,
                                               loop, nullptr)
            : Skarrow_SoundChannel_Play(chosen, clip, rolloffMode, volumeMin, volumeMax, pitchMin, pitchMax, position,
                                        loop, nullptr);
    // The player runs the routine, so the channel needs no behaviour of its own.
    SoundStartRoutine(self, routine);
    return chosen;
}

// The definition is not tested here; the routine looks at it when its turn comes, and a null one
// just plays nothing.
extern "C" void Skarrow_SoundPlayer_PlayAtNextFrame(Skarrow_SoundPlayer_t* self, Skarrow_SoundDefinition_t* definition,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SoundPlayer_PlayAtNextFrame);
    NullCheck(self);
    auto* routine = qorv::codegen::New<Skarrow_SoundNextFrameRoutine_t>(QORV_CLASS("Skarrow.SoundNextFrameRoutine"));
    Skarrow_SoundNextFrameRoutine_ctor(routine, self, definition, nullptr);
    SoundStartRoutine(self, reinterpret_cast<QorvObject*>(routine));
}

extern "C" void Skarrow_SoundPlayer_StopAll(Skarrow_SoundPlayer_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->channels == nullptr)
        return;
    // Only the sources are stopped; isFree is left as it is. A channel playing once is freed by
    // its own routine when the wait ends. The music channel is not in this list and is not
    // touched.
    for (int32_t i = 0; i < SoundChannelListOps::Count(self->channels); ++i)
        if (Skarrow_SoundChannel_t* channel = SoundChannelListOps::Get(self->channels, i))
            Skarrow_SoundChannel_Stop(channel, nullptr);
}

extern "C" void Skarrow_SoundPlayer_OnSoundChanged(Skarrow_SoundPlayer_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Only switching off needs action. Switching on starts nothing again, and the next Play call
    // passes the check by itself.
    if (!Skarrow_UserSettings_get_SoundEnabled(nullptr))
        Skarrow_SoundPlayer_StopAll(self, nullptr);
}

extern "C" void Skarrow_SoundPlayer_SetMusicLoop(Skarrow_SoundPlayer_t* self, bool loop, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SoundPlayer_SetMusicLoop);
    NullCheck(self);
    if (!Skarrow_UserSettings_get_MusicEnabled(nullptr))
        return;
    // The music channel is created on first use and kept out of channels, so Play cannot pick it
    // for an effect and StopAll passes it by. With music switched off nothing is created or
    // changed.
    if (self->musicChannel == nullptr)
    {
        auto* channel = qorv::codegen::New<Skarrow_SoundChannel_t>(QORV_CLASS("Skarrow.SoundChannel"));
        Skarrow_SoundChannel_ctor(channel, self, nullptr);
        self->musicChannel = channel;
    }
    Skarrow_SoundChannel_SetLoop(self->musicChannel, loop, nullptr);
}

// Stores the music position when the application pauses and starts the music from there when it
// resumes. musicPaused pairs the two calls: a resume without a stored pause does nothing.
extern "C" void Skarrow_SoundPlayer_OnApplicationPause(Skarrow_SoundPlayer_t* self, bool paused, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_SoundChannel_t* music = self->musicChannel;
    if (paused)
    {
        if (music == nullptr)
            return;
        self->musicPaused = true;
        // A dead source stores 0 rather than leaving the position of an earlier pause.
        self->musicPausedTime =
            SoundAlive(music->audioSource) ? VexelEngine_AudioSource_get_time_Wrapper(music->audioSource, nullptr) : 0.0f;
        return;
    }
    if (!self->musicPaused)
        return;
    // Cleared before the source is tested, so a pause whose music has gone is used up and cannot
    // affect a later resume.
    self->musicPaused = false;
    if (music == nullptr || !SoundAlive(music->audioSource))
        return;
    // The position is set before playing so that the music goes on from the stored place.
    VexelEngine_AudioSource_set_time_Wrapper(music->audioSource, self->musicPausedTime, nullptr);
    SoundPlaySource(music->audioSource);
}

// Removes one channel by identity and keeps the order of the rest. It edits the list's fields
// directly, so it must keep _items, _size and _version consistent. A channel that is not in the
// list, such as the music channel, changes nothing.
extern "C" void Skarrow_SoundPlayer_RemoveChannel(Skarrow_SoundPlayer_t* self, Skarrow_SoundChannel_t* channel,
                                                  const QorvMethod*)
{
    SoundChannelList* list = NullCheck(self)->channels;
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->_size; ++i)
    {
        if (qorv::codegen::ArrayElement<Skarrow_SoundChannel_t*>(list->_items, i) != channel)
            continue;
        // Moves the later entries down by one: removing B from A, B, C leaves A, C, C, and the
        // step below turns the last C into null.
        for (int32_t j = i + 1; j < list->_size; ++j)
            qorv::codegen::ArrayElement<Skarrow_SoundChannel_t*>(list->_items, j - 1) =
                qorv::codegen::ArrayElement<Skarrow_SoundChannel_t*>(list->_items, j);
        --list->_size;
        // The vacated slot is cleared so that the array does not keep a removed channel reachable.
        qorv::codegen::ArrayElement<Skarrow_SoundChannel_t*>(list->_items, list->_size) = nullptr;
        // List enumerators compare the version, so a loop running over the list notices the change
        // instead of skipping an entry.
        ++list->_version;
        return;
    }
}

// --- SoundChannel ----------------------------------------------------------------------------------------

extern "C" void Skarrow_SoundChannel_ctor(Skarrow_SoundChannel_t* self, Skarrow_SoundPlayer_t* owner,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SoundChannel_ctor);
    NullCheck(self);
    // The name marks the channel as not used yet, and Play looks for exactly this text. isFree
    // starts true so the channel can be chosen at once.
    self->owner = owner;
    self->name = QORV_STRING("SoundChannel");
    self->isFree = true;
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(host, self->name, QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"));
    self->gameObject = host;
    // Without a live owner the object simply stays without a parent and the channel still gets its
    // source.
    if (SoundAlive(owner))
        VexelEngine_Transform_set_parent(VexelEngine_GameObject_get_transform_Wrapper(host, nullptr),
                                         SoundTransformOf(owner), nullptr);
    self->audioSource = SoundAddSource(host, QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"),
                                       QORV_CLASS("VexelEngine.AudioSource"));
}

extern "C" bool Skarrow_SoundChannel_get_IsFree(Skarrow_SoundChannel_t* self, const QorvMethod*)
{
    return NullCheck(self)->isFree;
}

// Gives the name of the last clip played on this channel, or SoundChannel before the first.
extern "C" QorvString* Skarrow_SoundChannel_get_Name(Skarrow_SoundChannel_t* self, const QorvMethod*)
{
    return NullCheck(self)->name;
}

extern "C" void Skarrow_SoundChannel_SetLoop(Skarrow_SoundChannel_t* self, bool loop, const QorvMethod*)
{
    if (SoundAlive(NullCheck(self)->audioSource))
        VexelEngine_AudioSource_set_loop_Wrapper(self->audioSource, loop, nullptr);
}

// Silences the source but does not free the channel; isFree is the routine's business. A destroyed
// source is ignored, as in SetLoop and Rewind, so cleanup can call these at any time.
extern "C" void Skarrow_SoundChannel_Stop(Skarrow_SoundChannel_t* self, const QorvMethod*)
{
    if (SoundAlive(NullCheck(self)->audioSource))
        VexelEngine_AudioSource_Stop_Wrapper(self->audioSource, nullptr);
}

extern "C" void Skarrow_SoundChannel_Rewind(Skarrow_SoundChannel_t* self, const QorvMethod*)
{
    if (SoundAlive(NullCheck(self)->audioSource))
        VexelEngine_AudioSource_set_time_Wrapper(self->audioSource, 0.0f, nullptr);
}

extern "C" void Skarrow_SoundChannel_Destroy(Skarrow_SoundChannel_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The channel leaves the list before its object is destroyed, so Play cannot choose one that
    // has lost its source.
    if (self->owner != nullptr)
        Skarrow_SoundPlayer_RemoveChannel(self->owner, self, nullptr);
    if (SoundAlive(self->gameObject))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self->gameObject),
                                                      nullptr);
}

// Also serves as the callback at the end of FadeOut, which may run after the source is gone; each
// of the three steps tests for that itself. Destroy comes last because the others need the source.
extern "C" void Skarrow_SoundChannel_StopAndDestroy(Skarrow_SoundChannel_t* self, const QorvMethod*)
{
    Skarrow_SoundChannel_Stop(self, nullptr);
    Skarrow_SoundChannel_Rewind(self, nullptr);
    Skarrow_SoundChannel_Destroy(self, nullptr);
}

// Only builds the fade: nothing happens until the caller starts the returned routine. At its end
// the channel is destroyed, not freed, so the pool is one channel smaller afterwards.
extern "C" QorvObject* Skarrow_SoundChannel_FadeOut(Skarrow_SoundChannel_t* self, float duration,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SoundChannel_FadeOut);
    NullCheck(self);
    auto* done = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(done, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SoundChannel::StopAndDestroy")), nullptr);
    auto* routine = qorv::codegen::New<Skarrow_AudioFadeRoutine_t>(QORV_CLASS("Skarrow.AudioFadeRoutine"));
    Skarrow_AudioFadeRoutine_ctor(routine, self->audioSource, duration, done, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" QorvObject* Skarrow_SoundChannel_Play(Skarrow_SoundChannel_t* self, VexelEngine_AudioClip_t* clip,
                                                 int32_t rolloffMode, float volumeMin, float volumeMax,
                                                 float pitchMin, float pitchMax, Vector3f position, bool loop,
                                                 const QorvMethod*)
{
    NullCheck(self);
    NullCheck(clip);
    // The new name is what lets a later Play of the same clip find this channel as a repeat. It is
    // also given to the game object.
    self->name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
    if (SoundAlive(self->gameObject))
        VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(self->gameObject), self->name,
                                            nullptr);
    if (SoundAlive(self->audioSource))
        VexelEngine_AudioSource_set_clip_Wrapper(self->audioSource, clip, nullptr);
    // The clip must be on the source by now, because the routine plays what it finds there and
    // takes its wait from that clip's length.
    return Skarrow_SoundChannel_PlayRoutine(self, rolloffMode, volumeMin, volumeMax, pitchMin, pitchMax, position,
                                            loop, nullptr);
}

extern "C" QorvObject* Skarrow_SoundChannel_PlayRoutine(Skarrow_SoundChannel_t* self, int32_t rolloffMode,
                                                        float volumeMin, float volumeMax, float pitchMin,
                                                        float pitchMax, Vector3f position, bool loop,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SoundChannel_PlayRoutine);
    NullCheck(self);
    auto* routine = qorv::codegen::New<Skarrow_SoundChannelRoutine_t>(QORV_CLASS("Skarrow.SoundChannelRoutine"));
    Skarrow_SoundChannelRoutine_ctor(routine, self, rolloffMode, volumeMin, volumeMax, pitchMin, pitchMax, position,
                                     loop, nullptr);
    // Set at creation, before the routine's first step. From here on an older routine still
    // waiting on this channel no longer matches and will leave the channel alone.
    self->activeRoutine = reinterpret_cast<QorvObject*>(routine);
    return reinterpret_cast<QorvObject*>(routine);
}

// --- SoundChannelRoutine -----------------------------------------------------------------------------------

extern "C" void Skarrow_SoundChannelRoutine_ctor(Skarrow_SoundChannelRoutine_t* self, Skarrow_SoundChannel_t* channel,
                                                 int32_t rolloffMode, float volumeMin, float volumeMax,
                                                 float pitchMin, float pitchMax, Vector3f position, bool loop,
                                                 const QorvMethod*)
{
    // The ranges are stored as given; the random values are drawn in the first step of MoveNext.
    // State 0 marks that this step is still to come.
    NullCheck(self);
    self->channel = channel;
    self->rolloffMode = rolloffMode;
    self->volumeMin = volumeMin;
    self->volumeMax = volumeMax;
    self->pitchMin = pitchMin;
    self->pitchMax = pitchMax;
    self->position = position;
    self->loop = loop;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_SoundChannelRoutine_get_Current(Skarrow_SoundChannelRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_SoundChannelRoutine_Reset(Skarrow_SoundChannelRoutine_t*, const QorvMethod*)
{
    SoundNotSupported();
}

// State 0 before the start, 1 waiting for the clip's end, -1 ended.
namespace
{
// A value of [min, max]. A range of one value is that value and draws nothing: the engine's random
// generator is shared with the track's content, so a sound without variation leaves what the run
// draws next as it was.
float SoundDrawInRange(float min, float max)
{
    if (min == max)
        return min;
    return VexelEngine_Random_Range_Single_Single_Wrapper(min, max, nullptr);
}
} // namespace

extern "C" bool Skarrow_SoundChannelRoutine_MoveNext(Skarrow_SoundChannelRoutine_t* self, const QorvMethod* method)
{
    // The first call sets up and starts the sound, and the second, after the wait, ends it. A
    // looping sound needs only the first.
    QORV_METHOD_PROLOGUE(Skarrow_SoundChannelRoutine_MoveNext);
    NullCheck(self);
    Skarrow_SoundChannel_t* channel = self->channel;
    if (self->state == -1 || channel == nullptr)
        return false;
    if (self->state == 1)
    {
        self->state = -1;
        self->current = nullptr;
        // A later play took the channel over: its own routine ends that sound.
        if (channel->activeRoutine != reinterpret_cast<QorvObject*>(self))
            return false;
        // Stopped before the channel is marked free, so a channel offered for reuse by this path
        // is silent.
        if (SoundAlive(channel->audioSource))
            VexelEngine_AudioSource_Stop_Wrapper(channel->audioSource, nullptr);
        channel->isFree = true;
        return false;
    }
    // Ended is set in advance, so each early return below finishes the routine. Only a sound that
    // has an end to wait for sets the state back to 1.
    self->state = -1;
    // The sound is heard from its game object, so the object is moved before the source plays.
    if (SoundAlive(channel->gameObject))
        VexelEngine_Transform_set_position(VexelEngine_GameObject_get_transform_Wrapper(channel->gameObject, nullptr),
                                           self->position, nullptr);
    VexelEngine_AudioSource_t* source = channel->audioSource;
    // Without a source there is nothing to play, and isFree is left unchanged.
    if (!SoundAlive(source))
        return false;
    VexelEngine_AudioSource_set_rolloffMode_Wrapper(source, self->rolloffMode, nullptr);
    // Volume is drawn before pitch. Swapping the two lines would hand the same random numbers to
    // the other value and change how seeded runs sound.
    VexelEngine_AudioSource_set_volume_Wrapper(source, SoundDrawInRange(self->volumeMin, self->volumeMax), nullptr);
    VexelEngine_AudioSource_set_pitch_Wrapper(source, SoundDrawInRange(self->pitchMin, self->pitchMax), nullptr);
    VexelEngine_AudioSource_set_loop_Wrapper(source, self->loop, nullptr);
    channel->isFree = false;
    SoundPlaySource(source);
    // A loop has no end to wait for, so the routine stops here and the channel stays marked as
    // busy.
    if (self->loop)
        return false;
    VexelEngine_AudioClip_t* clip = SoundAlive(source) ? VexelEngine_AudioSource_get_clip_Wrapper(source, nullptr) : nullptr;
    // A clip of 1.2 seconds waits 1.3, so the stop comes a little after its end. A missing clip
    // counts as length 0 and the channel is freed after 0.1 seconds.
    const float length = SoundAlive(clip) ? VexelEngine_AudioClip_get_length_Wrapper(clip, nullptr) : 0.0f;
    self->current = SoundWaitSeconds(QORV_CLASS("VexelEngine.WaitForSeconds"), length + 0.1f);
    self->state = 1;
    return true;
}

// --- AudioFadeRoutine -----------------------------------------------------------------------------------------

extern "C" void Skarrow_AudioFadeRoutine_ctor(Skarrow_AudioFadeRoutine_t* self, VexelEngine_AudioSource_t* source,
                                              float duration, System_Action_t* done, const QorvMethod*)
{
    NullCheck(self);
    // The start volume is not read here but in the first step, so a change between creating and
    // starting the fade is respected.
    self->source = source;
    self->duration = duration;
    self->done = done;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_AudioFadeRoutine_get_Current(Skarrow_AudioFadeRoutine_t* self, const QorvMethod*)
{
    // The fade yields no wait object, so it moves on one step each time the engine advances it.
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_AudioFadeRoutine_Reset(Skarrow_AudioFadeRoutine_t*, const QorvMethod*)
{
    SoundNotSupported();
}

// State 0 before the first step, 1 fading, -1 ended. A destroyed source ends the fade at once.
extern "C" bool Skarrow_AudioFadeRoutine_MoveNext(Skarrow_AudioFadeRoutine_t* self, const QorvMethod*)
{
    // Each call lowers the volume by one frame's share of the start volume. It returns true while
    // sound remains, then runs the callback once and ends.
    NullCheck(self);
    if (self->state == -1)
        return false;
    bool finished = !SoundAlive(self->source);
    if (!finished)
    {
        const float volume = VexelEngine_AudioSource_get_volume_Wrapper(self->source, nullptr);
        if (self->state == 0)
        {
            // Kept for the whole fade, which makes the decrease linear; taking a share of the
            // current volume would slow down towards the end.
            self->startVolume = volume;
            self->state = 1;
        }
        // From 0.8 over 2 seconds, a frame of 0.5 seconds takes off 0.8 * 0.5 / 2 = 0.2, so four
        // such frames reach silence. A duration of 0 or less gives 0 at once and avoids the
        // division.
        const float next = self->duration > 0.0f
                               ? volume - self->startVolume * VexelEngine_Time_get_deltaTime_Wrapper(nullptr) /
                                              self->duration
                               : 0.0f;
        // The last step can fall below zero, so the volume is held at 0 while next itself decides
        // whether the fade is over.
        VexelEngine_AudioSource_set_volume_Wrapper(self->source, next > 0.0f ? next : 0.0f, nullptr);
        finished = next <= 0.0f;
    }
    if (!finished)
        return true;
    // The state is set before the callback, so if the callback leads back into MoveNext the fade
    // does not run or report twice. The callback also runs when the source was destroyed, so
    // cleanup still happens.
    self->state = -1;
    if (self->done != nullptr)
        System_Action_Invoke(self->done, nullptr);
    return false;
}

// --- SoundNextFrameRoutine --------------------------------------------------------------------------------------

extern "C" void Skarrow_SoundNextFrameRoutine_ctor(Skarrow_SoundNextFrameRoutine_t* self, Skarrow_SoundPlayer_t* player,
                                                   Skarrow_SoundDefinition_t* definition, const QorvMethod*)
{
    NullCheck(self);
    // Player and definition are only stored; both are tested when the sound is due.
    self->player = player;
    self->definition = definition;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_SoundNextFrameRoutine_get_Current(Skarrow_SoundNextFrameRoutine_t* self,
                                                                 const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_SoundNextFrameRoutine_Reset(Skarrow_SoundNextFrameRoutine_t*, const QorvMethod*)
{
    SoundNotSupported();
}

// Cancels a play that is still pending: MoveNext does nothing in state -1.
extern "C" void Skarrow_SoundNextFrameRoutine_Dispose(Skarrow_SoundNextFrameRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->state = -1;
}

// State 0 before the frame, 1 after it, -1 ended or disposed.
extern "C" bool Skarrow_SoundNextFrameRoutine_MoveNext(Skarrow_SoundNextFrameRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The first step only returns true, which hands control back to the engine; the sound starts
    // on the step after it.
    if (self->state == 0)
    {
        self->state = 1;
        return true;
    }
    if (self->state != 1)
        return false;
    self->state = -1;
    // The player may have been destroyed in between. Testing the definition here makes a null one
    // a quiet end instead of a failed null check in PlayAt.
    if (SoundAlive(self->player) && self->definition != nullptr)
        Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(self->player, self->definition, false, nullptr);
    return false;
}

// --- TickSoundPlayer ---------------------------------------------------------------------------------------------

extern "C" void Skarrow_TickSoundPlayer_ctor(Skarrow_TickSoundPlayer_t* self, const QorvMethod*)
{
    NullCheck(self);
    // An interval of 0.0625 seconds makes 16 ticks a second.
    self->volume = 0.3f;
    self->interval = 0.0625f;
}

extern "C" void Skarrow_TickSoundPlayer_Awake(Skarrow_TickSoundPlayer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TickSoundPlayer_Awake);
    NullCheck(self);
    VexelEngine_AudioSource_t* source =
        SoundAddSource(SoundGameObjectOf(self), QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"),
                       QORV_CLASS("VexelEngine.AudioSource"));
    self->source = source;
    // With no source the setup is skipped; the loop tests the source as well and then runs
    // silently.
    if (!SoundAlive(source))
        return;
    VexelEngine_AudioSource_set_volume_Wrapper(source, self->volume, nullptr);
    VexelEngine_AudioSource_set_clip_Wrapper(source, self->clip, nullptr);
    // The source must stay quiet until the tick loop plays it.
    VexelEngine_AudioSource_set_playOnAwake_Wrapper(source, false, nullptr);
    VexelEngine_AudioSource_set_spatialBlend_Wrapper(source, 0.0f, nullptr);
}

// Starts the ticking, or retunes it if it is already running. The playing flag is the wish to tick
// and loopRunning tells that a routine exists; they differ between Stop and the closing tick.
extern "C" void Skarrow_TickSoundPlayer_Play(Skarrow_TickSoundPlayer_t* self, float octaves, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TickSoundPlayer_Play);
    NullCheck(self);
    if (!Skarrow_UserSettings_get_SoundEnabled(nullptr))
        return;
    // Stored before the early return, so a call during ticking changes the pitch from the next
    // tick on.
    self->pitchOctaves = octaves;
    if (self->playing)
        return;
    self->playing = true;
    // After Stop and a quick Play the old routine has not yet seen the stop. It goes on with
    // playing set again, whereas a second routine would double the ticks.
    if (self->loopRunning)
        return;
    self->loopRunning = true;
    auto* routine = qorv::codegen::New<Skarrow_TickLoopRoutine_t>(QORV_CLASS("Skarrow.TickLoopRoutine"));
    Skarrow_TickLoopRoutine_ctor(routine, self, nullptr);
    SoundStartRoutine(self, reinterpret_cast<QorvObject*>(routine));
}

extern "C" void Skarrow_TickSoundPlayer_OnDisable(Skarrow_TickSoundPlayer_t* self, const QorvMethod*)
{
    // Both flags are cleared, so the next Play starts a new routine. With loopRunning left set,
    // Play would return without one.
    NullCheck(self)->playing = false;
    self->loopRunning = false;
}

// Only withdraws the wish to tick. The routine notices at its next step, plays the closing tick
// and clears loopRunning, so the end can come up to one interval later.
extern "C" void Skarrow_TickSoundPlayer_Stop(Skarrow_TickSoundPlayer_t* self, const QorvMethod*)
{
    NullCheck(self)->playing = false;
}

extern "C" void Skarrow_TickLoopRoutine_ctor(Skarrow_TickLoopRoutine_t* self, Skarrow_TickSoundPlayer_t* owner,
                                             const QorvMethod*)
{
    NullCheck(self);
    self->owner = owner;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_TickLoopRoutine_get_Current(Skarrow_TickLoopRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_TickLoopRoutine_Reset(Skarrow_TickLoopRoutine_t*, const QorvMethod*)
{
    SoundNotSupported();
}

// State 0 running, -1 ended. Each step plays one tick; the step that finds the loop stopped plays
// the closing tick one octave up and ends.
extern "C" bool Skarrow_TickLoopRoutine_MoveNext(Skarrow_TickLoopRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TickLoopRoutine_MoveNext);
    NullCheck(self);
    // The owner is the only link to the flags, pitch and source, so the routine ends without a
    // closing tick once the owner is gone.
    Skarrow_TickSoundPlayer_t* owner = self->owner;
    if (self->state == -1 || !SoundAlive(owner))
        return false;
    // Read once, so the pitch and the decision to end agree even if playing changes during this
    // step.
    const bool running = owner->playing;
    // Octaves become a pitch factor as a power of two: 0 gives 1, 1 gives 2 and -1 gives 0.5. The
    // closing tick uses 2 whatever pitchOctaves holds.
    const float pitch = running ? std::exp2(owner->pitchOctaves) : 2.0f;
    if (SoundAlive(owner->source))
    {
        VexelEngine_AudioSource_set_pitch_Wrapper(owner->source, pitch, nullptr);
        SoundPlaySource(owner->source);
    }
    if (!running)
    {
        self->state = -1;
        self->current = nullptr;
        // From here Play may start a new routine; the ended state keeps this one from ticking
        // alongside it.
        owner->loopRunning = false;
        return false;
    }
    // The interval is read on each step, so a changed value takes effect after the next tick.
    self->current = SoundWaitSeconds(QORV_CLASS("VexelEngine.WaitForSeconds"), owner->interval);
    return true;
}
