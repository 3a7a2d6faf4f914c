// The game audio manager in the running engine (GameAudioManager.decl): a scripted session on the
// audio kit's WAV output and a clock the tests move, so the volumes and sample positions read back
// are the mixer's; the music cues, the ducks of the jingles, the sound and music settings, other
// applications' audio on the stand-in device, the fade-out, and the parts that can be missing.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/AudioFade.h"
#include "Skarrow/AudioFadeRoutine.h"
#include "Skarrow/GameAudioManager.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UserSettings.h"
#include "SkarrowTests/StepHandlers.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/Action.h"

namespace gameaudio_tests
{
double g_AudioClock = 0.0;

double AudioClock()
{
    return g_AudioClock;
}

constexpr double kFrame = 1.0 / 60.0;

class GameAudio : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        g_AudioClock = 1000.0;
        TimeManager::SetClock(&AudioClock);
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(-1);
        DeviceUtilityStandIn::Reset();
        Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
        Skarrow_UserSettings_set_MusicEnabled(true, nullptr);
        Skarrow_UserSettings_set_MutedForOtherAudio(false, nullptr);
        m_Previous = GetAudioManagerPtr();
        AudioManager::SetKitOutput(audiokit::kOutputWavWriterNRT, (m_Temp / "mix.wav").c_str());
        m_Audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Audio->Reset();
        m_Audio->m_SampleRate = 48000;
        m_Audio->m_DSPBufferSize = 1024;
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Audio);
        m_Audio->AwakeFromLoad(0);
        ASSERT_NE(m_Audio->GetSoundManager(), nullptr);
        CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
        m_Tone = WriteTone((m_Temp / "tone.wav").c_str());
    }
    void TearDown() override
    {
        for (int32_t id : m_Objects)
            if (Object* made = Object::IDToPointer(id))
                DestroyObjectImmediate(made);
        Object::DeleteObjectInternal(m_Audio);
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Previous);
        AudioManager::SetKitOutput(audiokit::kOutputAutoDetect, nullptr);
        DeviceUtilityStandIn::Reset();
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    // One frame of the player and one buffer of the mixer.
    void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_AudioClock += kFrame;
            RunFrames(1);
            m_Audio->Update();
            m_Audio->GetSoundManager()->Update();
        }
    }

    // Two seconds of a 16-bit mono square tone at 44.1 kHz as a WAV file.
    static std::string WriteTone(const std::string& path)
    {
        const uint32_t frames = 88200;
        const uint32_t bytes = frames * 2;
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&out](uint32_t v) {
            out.put(char(v & 0xff)).put(char((v >> 8) & 0xff)).put(char((v >> 16) & 0xff)).put(char(v >> 24));
        };
        auto u16 = [&out](uint32_t v) { out.put(char(v & 0xff)).put(char((v >> 8) & 0xff)); };
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(44100);
        u32(44100 * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        for (uint32_t i = 0; i < frames; ++i)
            u16(uint32_t(int16_t((i % 100) < 50 ? 8000 : -8000)) & 0xffff);
        return path;
    }

    VexelEngine_AudioClip_t* NewClip(const char* name)
    {
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Channels = 1;
        clip->m_Frequency = 44100;
        clip->m_Length = 2.0f;
        clip->m_Resource.m_Source = m_Tone.c_str();
        m_Objects.push_back(clip->GetInstanceID());
        return reinterpret_cast<VexelEngine_AudioClip_t*>(Scripting::GetOrCreateManagedObject(clip));
    }

    // The scripted session the manager follows.
    void MakeSession()
    {
        GameObject* input = CreateGameObject("InputManager", "Transform", nullptr);
        AddComponentFromScripting(*input, GameClass("InputManager"), nullptr);
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(*session, GameClass("GameSession"), &error);
        ASSERT_NE(added, nullptr) << error.c_str();
        m_Session = reinterpret_cast<Skarrow_GameSession_t*>(Scripting::GetOrCreateManagedObject(added));
        m_Objects.push_back(input->GetInstanceID());
        m_Objects.push_back(session->GetInstanceID());
    }

    // The manager on an object that holds the music source (playing the tone in a loop unless
    // `withMusic` is false), its fields set before it wakes: rest 0.2, run 0.6, every clip the tone.
    Skarrow_GameAudioManager_t* MakeManager(bool withMusic = true)
    {
        GameObject* host = CreateGameObject("GameAudio", "Transform", nullptr);
        m_Objects.push_back(host->GetInstanceID());
        host->SetActive(false);
        VexelEngine_AudioSource_t* music = nullptr;
        if (withMusic)
        {
            auto* source = static_cast<AudioSource*>(AddComponentByName(*host, "AudioSource"));
            music = reinterpret_cast<VexelEngine_AudioSource_t*>(Scripting::GetOrCreateManagedObject(source));
            VexelEngine_AudioSource_set_clip_Wrapper(music, NewClip("Music"), nullptr);
            VexelEngine_AudioSource_set_loop_Wrapper(music, true, nullptr);
        }
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(*host, GameClass("GameAudioManager"), &error);
        EXPECT_NE(added, nullptr) << error.c_str();
        auto* manager =
            reinterpret_cast<Skarrow_GameAudioManager_t*>(Scripting::GetOrCreateManagedObject(added));
        manager->musicSource = music;
        manager->musicVolumeRest = 0.2f;
        manager->musicVolumeRun = 0.6f;
        VexelEngine_AudioClip_t* tone = NewClip("Effect");
        manager->loopAClip = tone;
        manager->loopBClip = tone;
        manager->jingle1Clip = tone;
        manager->jingle2Clip = tone;
        manager->jingle3Clip = tone;
        manager->jingle4Clip = tone;
        manager->jingle5Clip = tone;
        host->SetActive(true);
        Frames(1);
        return manager;
    }

    static float Volume(VexelEngine_AudioSource_t* source)
    {
        return VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr);
    }
    static int32_t Samples(VexelEngine_AudioSource_t* source)
    {
        return VexelEngine_AudioSource_get_timeSamples_Wrapper(source, nullptr);
    }
    static bool Playing(VexelEngine_AudioSource_t* source)
    {
        return VexelEngine_AudioSource_get_isPlaying_Wrapper(source, nullptr);
    }
    size_t Logged(const std::string& text) const
    {
        size_t count = 0;
        for (const CapturedLog& entry : m_Log.Messages())
            if (entry.message.find(text) != std::string::npos)
                ++count;
        return count;
    }

    AudioManager* m_Previous = nullptr;
    AudioManager* m_Audio = nullptr;
    Skarrow_GameSession_t* m_Session = nullptr;
    std::string m_Tone;
    std::vector<int32_t> m_Objects;
};

// The first run cue keeps the music where it is; every later one starts it over at sample 0.
// Rest cues before the first run cue change nothing.
TEST_F(GameAudio, TheFirstRunCueKeepsTheMusicPositionALaterOneRestartsIt)
{
    MakeSession();
    Skarrow_GameAudioManager_t* manager = MakeManager();
    VexelEngine_AudioSource_t* music = manager->musicSource;
    ASSERT_TRUE(Playing(music));
    EXPECT_FLOAT_EQ(Volume(music), 0.6f) << "the music starts in run mode";

    Skarrow_GameAudioManager_Trigger(manager, 0, nullptr);
    EXPECT_FLOAT_EQ(Volume(music), 0.6f) << "a rest cue before any run cue is ignored";

    Frames(30);
    const int32_t before = Samples(music);
    ASSERT_GT(before, 4410) << "the mixer moved the music on";
    Skarrow_GameAudioManager_Trigger(manager, 1, nullptr);
    EXPECT_GE(Samples(music), before) << "the first run cue keeps the position";

    Skarrow_GameAudioManager_Trigger(manager, 0, nullptr);
    EXPECT_FLOAT_EQ(Volume(music), 0.2f) << "rest mode after the first run cue";
    Frames(10);
    const int32_t later = Samples(music);
    ASSERT_GT(later, before);
    Skarrow_GameAudioManager_Trigger(manager, 1, nullptr);
    EXPECT_EQ(Samples(music), 0) << "a later run cue restarts the music";
    EXPECT_FLOAT_EQ(Volume(music), 0.6f);
    Frames(2);
    EXPECT_LT(Samples(music), later) << "and it plays on from its start";
}

// Jingle 5 ducks for 0.5 + 1 + 2 s and jingles 1 to 4 for 0.5 + 3 + 4 s; the music comes back at the
// rest volume although it was in run mode.
TEST_F(GameAudio, JinglesDuckTheMusicAndItComesBackAtTheRestVolume)
{
    MakeSession();
    Skarrow_GameAudioManager_t* manager = MakeManager();
    VexelEngine_AudioSource_t* music = manager->musicSource;
    struct Case
    {
        void (*play)(Skarrow_GameAudioManager_t*, const QorvMethod*);
        VexelEngine_AudioSource_t* Skarrow_GameAudioManager_t::*source;
        double seconds;
        double silentFrom;
        double silentUntil;
    };
    const Case cases[] = {
        {&Skarrow_GameAudioManager_PlayJingle5, &Skarrow_GameAudioManager_t::jingle5Source, 3.5, 0.5, 1.5},
        {&Skarrow_GameAudioManager_PlayJingle1, &Skarrow_GameAudioManager_t::jingle1Source, 7.5, 0.5, 3.5},
        {&Skarrow_GameAudioManager_PlayJingle2, &Skarrow_GameAudioManager_t::jingle2Source, 7.5, 0.5, 3.5},
        {&Skarrow_GameAudioManager_PlayJingle3, &Skarrow_GameAudioManager_t::jingle3Source, 7.5, 0.5, 3.5},
        {&Skarrow_GameAudioManager_PlayJingle4, &Skarrow_GameAudioManager_t::jingle4Source, 7.5, 0.5, 3.5},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.seconds);
        Skarrow_GameAudioManager_Trigger(manager, 1, nullptr);
        ASSERT_FLOAT_EQ(Volume(music), 0.6f);
        entry.play(manager, nullptr);
        EXPECT_TRUE(Playing(manager->*entry.source)) << "the jingle plays";
        // Frames until the music is back at the rest volume, and how long it was silent.
        int32_t frames = 0;
        int32_t silent = 0;
        while (frames < 1200 && !(Volume(music) == 0.2f && frames > 0))
        {
            Frames(1);
            ++frames;
            if (Volume(music) == 0.0f)
                ++silent;
        }
        EXPECT_NEAR(frames * kFrame, entry.seconds, 3 * kFrame);
        EXPECT_NEAR(silent * kFrame, entry.silentUntil - entry.silentFrom, 3 * kFrame);
        Frames(5);
        EXPECT_FLOAT_EQ(Volume(music), 0.2f) << "the duck has ended";
    }
}

// With sound off a jingle neither plays nor ducks; with music off it plays and ducks the paused music.
TEST_F(GameAudio, AJingleWithSoundOffDoesNotPlayOrDuck)
{
    MakeSession();
    Skarrow_GameAudioManager_t* manager = MakeManager();
    VexelEngine_AudioSource_t* music = manager->musicSource;
    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    Skarrow_GameAudioManager_PlayJingle1(manager, nullptr);
    Frames(45);
    EXPECT_FALSE(Playing(manager->jingle1Source));
    EXPECT_FLOAT_EQ(Volume(music), 0.6f) << "no duck";

    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    Skarrow_UserSettings_set_MusicEnabled(false, nullptr);
    EXPECT_FALSE(Playing(music)) << "the music pauses with its setting";
    Skarrow_GameAudioManager_PlayJingle1(manager, nullptr);
    EXPECT_TRUE(Playing(manager->jingle1Source));
    Frames(45);
    EXPECT_FLOAT_EQ(Volume(music), 0.0f) << "the paused music is ducked";
}

// Sound off keeps loop A playing at volume 0; sound on gives its volume back without a restart.
TEST_F(GameAudio, SoundOffSilencesTheLoopsWithoutStoppingThem)
{
    MakeSession();
    Skarrow_GameAudioManager_t* manager = MakeManager();
    VexelEngine_AudioSource_t* loop = manager->loopASource;
    Skarrow_GameAudioManager_Trigger(manager, 2, nullptr);
    const float pitch = VexelEngine_AudioSource_get_pitch_Wrapper(loop, nullptr);
    EXPECT_GE(pitch, 0.8f);
    EXPECT_LE(pitch, 1.1f);
    Frames(20);
    ASSERT_TRUE(Playing(loop));
    EXPECT_FLOAT_EQ(Volume(loop), 0.4f);

    Skarrow_UserSettings_set_SoundEnabled(false, nullptr);
    EXPECT_TRUE(Playing(loop));
    EXPECT_FLOAT_EQ(Volume(loop), 0.0f);
    Frames(20);
    const int32_t silentAt = Samples(loop);
    ASSERT_GT(silentAt, 0);

    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    EXPECT_FLOAT_EQ(Volume(loop), 0.4f);
    EXPECT_TRUE(Playing(loop));
    EXPECT_GE(Samples(loop), silentAt) << "the loop was not restarted";

    Skarrow_GameAudioManager_Trigger(manager, 3, nullptr);
    EXPECT_FALSE(Playing(loop)) << "the stop cue";
}

// The session's pause pauses the playing loops; a resume while no run is in progress leaves them
// paused and clears the marks.
TEST_F(GameAudio, ALoopPausedWithTheSessionStaysPausedWithoutARun)
{
    MakeSession();
    Skarrow_GameAudioManager_t* manager = MakeManager();
    Skarrow_GameAudioManager_Trigger(manager, 2, nullptr);
    Frames(2);
    Skarrow_GameAudioManager_OnSessionPauseChanged(manager, true, nullptr);
    EXPECT_TRUE(manager->loopAPausedBySession);
    EXPECT_FALSE(manager->loopBPausedBySession) << "loop B did not play";
    EXPECT_FALSE(Playing(manager->loopASource));
    Skarrow_ObservableValue_1_set_Value_Boolean(m_Session->isRunning, false, nullptr);
    Skarrow_GameAudioManager_OnSessionPauseChanged(manager, false, nullptr);
    EXPECT_FALSE(manager->loopAPausedBySession);
    EXPECT_FALSE(Playing(manager->loopASource));

    Skarrow_GameAudioManager_Trigger(manager, 2, nullptr);
    Skarrow_GameAudioManager_OnSessionPauseChanged(manager, true, nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(m_Session->isRunning, true, nullptr);
    Skarrow_GameAudioManager_OnSessionPauseChanged(manager, false, nullptr);
    EXPECT_TRUE(Playing(manager->loopASource)) << "with a run in progress the loop goes on";
}

// Another application's audio at start-up turns both settings off and saves them; with both off
// already the device is not asked. A resume checks again one frame later.
TEST_F(GameAudio, OtherAudioAtStartUpTurnsBothSettingsOff)
{
    MakeSession();
    DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
    facts.otherAudioPlaying = true;
    DeviceUtilityStandIn::SetFacts(facts);
    Skarrow_GameAudioManager_t* manager = MakeManager();
    EXPECT_TRUE(manager->otherAudioPlaying);
    EXPECT_FALSE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_TRUE(Skarrow_UserSettings_get_MutedForOtherAudio(nullptr));
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(qorv::codegen::NewString("SoundEnabled"), 7,
                                                                  nullptr),
              0);
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(qorv::codegen::NewString("MusicEnabled"), 7,
                                                                  nullptr),
              0);
    EXPECT_FALSE(Playing(manager->musicSource)) << "the music paused through the manager's own handler";

    // Both off: the device is not asked again.
    Skarrow_UserSettings_set_MutedForOtherAudio(false, nullptr);
    manager->otherAudioPlaying = false;
    Skarrow_GameAudioManager_CheckOtherAudio(manager, nullptr);
    EXPECT_FALSE(manager->otherAudioPlaying);
    EXPECT_FALSE(Skarrow_UserSettings_get_MutedForOtherAudio(nullptr));

    // Back from the background with music on and no other audio: checked one frame later.
    facts.otherAudioPlaying = false;
    DeviceUtilityStandIn::SetFacts(facts);
    Skarrow_UserSettings_set_MusicEnabled(true, nullptr);
    Skarrow_UserSettings_set_MutedForOtherAudio(true, nullptr);
    manager->otherAudioPlaying = true;
    QorvObject* check = Skarrow_GameAudioManager_CheckOtherAudioAfterFrames(manager, 1, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(manager), check, nullptr);
    EXPECT_TRUE(manager->otherAudioPlaying) << "not in the frame of the resume";
    Frames(2);
    EXPECT_FALSE(manager->otherAudioPlaying);
    EXPECT_FALSE(Skarrow_UserSettings_get_MutedForOtherAudio(nullptr));
}

// A missing music source, game session or made source is logged once; the calls that need it do
// nothing else and raise nothing.
TEST_F(GameAudio, MissingPartsAreLoggedOnceWithoutAFailure)
{
    Skarrow_GameAudioManager_t* manager = nullptr;
    std::string raised = RaisedBy([&] { manager = MakeManager(false); });
    EXPECT_EQ(raised, "");
    ASSERT_NE(manager, nullptr);
    raised = RaisedBy(
        [&]
        {
            for (int32_t cue = 0; cue < 6; ++cue)
                Skarrow_GameAudioManager_Trigger(manager, cue, nullptr);
            Skarrow_GameAudioManager_Trigger(manager, 1, nullptr);
            Skarrow_GameAudioManager_OnMusicSettingChanged(manager, nullptr);
            Skarrow_GameAudioManager_PlayJingle5(manager, nullptr);
            Frames(10);
            Skarrow_GameAudioManager_OnSessionPauseChanged(manager, true, nullptr);
            Skarrow_GameAudioManager_OnSessionPauseChanged(manager, false, nullptr);
        });
    EXPECT_EQ(raised, "");
    EXPECT_EQ(Logged("GameAudioManager: no music source is set"), 1u);
    EXPECT_EQ(Logged("GameAudioManager: no game session"), 1u);
    EXPECT_EQ(Logged("GameAudioManager: an effect source is gone"), 0u);

    DestroyObjectImmediate(Native(reinterpret_cast<QorvObject*>(manager->loopASource)));
    raised = RaisedBy(
        [&]
        {
            Skarrow_GameAudioManager_Trigger(manager, 2, nullptr);
            Skarrow_GameAudioManager_Trigger(manager, 3, nullptr);
            Skarrow_GameAudioManager_OnSoundSettingChanged(manager, nullptr);
        });
    EXPECT_EQ(raised, "");
    EXPECT_EQ(Logged("GameAudioManager: an effect source is gone"), 1u);
}

// The run's start and reset reach the manager as its run and rest cues.
TEST_F(GameAudio, TheSessionsRunEventsAreTheMusicCues)
{
    MakeSession();
    Skarrow_GameAudioManager_t* manager = MakeManager();
    System_Action_t* started = Skarrow_GameSession_Statics(GameClass("GameSession"))->runStarted;
    ASSERT_NE(started, nullptr) << "the manager listens to the run's start";
    System_Action_Invoke(started, nullptr);
    EXPECT_TRUE(manager->runMusicStarted);
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_FLOAT_EQ(Volume(manager->musicSource), 0.2f);

    // Gone with its object, the manager leaves the static events.
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(manager)));
    EXPECT_EQ(RaisedBy([] { Skarrow_GameSession_RaiseRunReset(nullptr); }), "");
    EXPECT_EQ(Skarrow_GameSession_Statics(GameClass("GameSession"))->runStarted, nullptr);
}

// The fade-out lowers the volume by its start x frame time / duration and calls back at 0; on a
// silent source at its first step.
TEST_F(GameAudio, AFadeOutOfASilentSourceCallsBackAtOnce)
{
    MakeSession();
    Skarrow_GameAudioManager_t* manager = MakeManager();
    VexelEngine_AudioSource_t* source = manager->jingle2Source;
    SkarrowTestRecord::Calls().clear();
    VexelEngine_AudioSource_set_volume_Wrapper(source, 0.0f, nullptr);
    auto* fade = reinterpret_cast<Skarrow_AudioFadeRoutine_t*>(
        Skarrow_AudioFade_FadeOut(source, 1.0f, SkarrowTests_StepHandlers_Completion(nullptr), nullptr));
    EXPECT_FALSE(Skarrow_AudioFadeRoutine_MoveNext(fade, nullptr)) << "no frame is waited";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "done;");

    VexelEngine_AudioSource_set_volume_Wrapper(source, 0.6f, nullptr);
    QorvObject* routine =
        Skarrow_AudioFade_FadeOut(source, 0.5f, SkarrowTests_StepHandlers_Completion(nullptr), nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(manager), routine, nullptr);
    Frames(14);
    EXPECT_NEAR(Volume(source), 0.3f, 0.05f);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "done;");
    Frames(20);
    EXPECT_FLOAT_EQ(Volume(source), 0.0f);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "done;done;");
}
// The data files name their resource files relative to the data folder: the music of such a clip
// plays also when the process works in another folder.
TEST_F(GameAudio, AClipOfTheDataFolderPlaysWhereverTheProcessWorks)
{
    const std::string data = GetApplicationDataPath().c_str();
    ASSERT_FALSE(data.empty());
    const std::string name = "GameAudioTone.resource";
    std::filesystem::copy_file(m_Tone, data + "/" + name, std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path elsewhere = std::filesystem::path(m_Temp.Path()) / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::current_path(elsewhere);
    MakeSession();
    Skarrow_GameAudioManager_t* manager = MakeManager();
    VexelEngine_AudioSource_Stop_Wrapper(manager->musicSource, nullptr);
    VexelEngine_AudioClip_t* relative = NewClip("Relative");
    auto* native = static_cast<AudioClip*>(Native(reinterpret_cast<QorvObject*>(relative)));
    native->m_Resource.m_Source = name.c_str();
    // Streamed, as the music of the data files is: the kit opens the file itself.
    native->m_LoadType = kClipLoadStreaming;
    VexelEngine_AudioSource_set_clip_Wrapper(manager->musicSource, relative, nullptr);
    Skarrow_GameAudioManager_OnMusicSettingChanged(manager, nullptr);
    Frames(10);
    std::filesystem::current_path(before);
    std::filesystem::remove(data + "/" + name);
    EXPECT_EQ(Logged("Cannot create"), 0u);
    EXPECT_GT(Samples(manager->musicSource), 0);
}
} // namespace gameaudio_tests
