// Audio sources and clips from their managed members through the bindings to a stand-in of the
// audio module: the pitch guard, delayed play at the mixer's rate, one-shots of dead clips, the
// module's clamps, the configuration-change handlers, and the PCM protocol of script-fed clips.
#include <gtest/gtest.h>
#include <future>
#include <limits>
#include <memory>
#include <thread>
#include <vector>
#include "Managed/VexelEngine/Tests/FakeModuleTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "EngineTests/AudioAnswers.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Engine/EngineServices.h"
#include "TestSupport/Bindings/FakeAudioScripting.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSettings.h"
#include "VexelEngine/AudioSource.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class AudioApi : public FakeModuleTest<FakeAudioScripting>
{
protected:
    AudioApi() : FakeModuleTest(&RegisterFakeAudioClasses) {}
    void SetUp() override
    {
        FakeModuleTest::SetUp();
        AudioAnswers().clear();
    }
};

TEST_F(AudioApi, InfiniteAndNaNPitchesAreRefusedWithAWarning)
{
    FakeAudioSource& native = Fake().NewSource();
    auto* source = Managed<VexelEngine_AudioSource_t>(native);
    VexelEngine_AudioSource_set_pitch_Wrapper(source, 1.5f, nullptr);
    struct Case
    {
        float pitch;
        const char* warning;
    } cases[] = {
        {kInfinity, "Attempt to set pitch to infinite value from script ignored!"},
        {-kInfinity, "Attempt to set pitch to infinite value from script ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value from script ignored!"}};
    for (const Case& c : cases)
    {
        LogCapture log;
        VexelEngine_AudioSource_set_pitch_Wrapper(source, c.pitch, nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message.rfind(c.warning, 0), 0u) << log.Messages()[0].message;
        EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
        EXPECT_EQ(log.Messages()[0].instanceID, native.GetInstanceID());
        EXPECT_EQ(VexelEngine_AudioSource_get_pitch_Wrapper(source, nullptr), 1.5f);
    }
    // A null receiver with a bad pitch only logs; with a good one it raises.
    LogCapture log;
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AudioSource_set_pitch_Wrapper(nullptr, kInfinity, nullptr); }), "");
    EXPECT_EQ(log.Messages().at(0).instanceID, 0);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AudioSource_set_pitch_Wrapper(nullptr, 1.0f, nullptr); }),
              "System.NullReferenceException: ");
}

// The delay counts output samples at the mixer's rate.
TEST_F(AudioApi, DelayedPlayCountsSamplesAtTheMixersRate)
{
    FakeAudioSource& native = Fake().NewSource();
    auto* source = Managed<VexelEngine_AudioSource_t>(native);
    struct Case
    {
        int32_t rate;
        uint64_t delay;
        double seconds;
    } cases[] = {{44100, 44100, 1.0}, {48000, 44100, 0.91875}, {48000, 96000, 2.0}, {22050, 44100, 2.0}};
    for (const Case& c : cases)
    {
        Fake().outputSampleRate = c.rate;
        LogCapture log;
        VexelEngine_AudioSource_Play_UInt64_Wrapper(source, c.delay, nullptr);
        EXPECT_DOUBLE_EQ(native.delaySeconds, c.seconds) << c.rate << " " << c.delay;
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(
            log.Messages()[0].message.rfind(
                "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                0),
            0u);
        EXPECT_EQ(log.Messages()[0].instanceID, native.GetInstanceID());
    }
    LogCapture log;
    VexelEngine_AudioSource_Play_Managed(source, nullptr);
    EXPECT_EQ(native.delaySeconds, 0.0);
    EXPECT_TRUE(log.Messages().empty()) << "Play() passes 0 and warns of nothing";
    EXPECT_TRUE(VexelEngine_AudioSource_get_isPlaying_Wrapper(source, nullptr));
    VexelEngine_AudioSource_INTERNAL_CALL_Pause_Wrapper(source, nullptr);
    EXPECT_FALSE(VexelEngine_AudioSource_get_isPlaying_Wrapper(source, nullptr));
    VexelEngine_AudioSource_INTERNAL_CALL_UnPause_Wrapper(source, nullptr);
    VexelEngine_AudioSource_Stop_Wrapper(source, nullptr);
    EXPECT_EQ(Fake().calls.back(), "Stop 1");
}

TEST_F(AudioApi, OneShotsOfNullOrDestroyedClipsDoNothing)
{
    auto* source = Managed<VexelEngine_AudioSource_t>(Fake().NewSource());
    auto* clip = Managed<VexelEngine_AudioClip_t>(Fake().NewClip("coin", 0.2f));
    VexelEngine_AudioSource_PlayOneShot_Wrapper(source, clip, 0.5f, nullptr);
    EXPECT_EQ(Fake().calls.back(), "PlayOneShot coin 0.5");
    Fake().calls.clear();
    clip->m_NativePtr = 0; // what destroying the clip leaves
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AudioSource_PlayOneShot_Wrapper(source, clip, 1.0f, nullptr); }),
              "");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AudioSource_PlayOneShot_Wrapper(source, nullptr, 1.0f, nullptr); }),
              "");
    EXPECT_TRUE(Fake().calls.empty());
}

TEST_F(AudioApi, SettersGoThroughTheModulesClamps)
{
    FakeAudioSource& native = Fake().NewSource();
    auto* source = Managed<VexelEngine_AudioSource_t>(native);
    VexelEngine_AudioSource_set_priority_Wrapper(source, 300, nullptr);
    EXPECT_EQ(native.priority, 256);
    VexelEngine_AudioSource_set_volume_Wrapper(source, -1.0f, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr), 0.0f);
    VexelEngine_AudioSource_set_spatialBlend_Wrapper(source, 2.0f, nullptr);
    EXPECT_EQ(native.spatialBlend, 1.0f);
    VexelEngine_AudioSource_set_minDistance_Wrapper(source, 5.0f, nullptr);
    VexelEngine_AudioSource_set_maxDistance_Wrapper(source, 2.0f, nullptr);
    EXPECT_EQ(native.maxDistance, 5.0f);
    VexelEngine_AudioSource_set_loop_Wrapper(source, true, nullptr);
    EXPECT_TRUE(VexelEngine_AudioSource_get_loop_Wrapper(source, nullptr));
    VexelEngine_AudioSource_set_playOnAwake_Wrapper(source, false, nullptr);
    VexelEngine_AudioSource_set_bypassEffects_Wrapper(source, true, nullptr);
    VexelEngine_AudioSource_set_rolloffMode_Wrapper(source, 1, nullptr);
    EXPECT_FALSE(native.playOnAwake);
    EXPECT_TRUE(native.bypassEffects);
    EXPECT_EQ(native.rolloffMode, 1);
    VexelEngine_AudioSource_set_timeSamples_Wrapper(source, 4410, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_timeSamples_Wrapper(source, nullptr), 4410);
    VexelEngine_AudioSource_set_time_Wrapper(source, 0.5f, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_time_Wrapper(source, nullptr), 0.5f);

    FakeAudioClip& music = Fake().NewClip("music", 30.0f);
    auto* clip = Managed<VexelEngine_AudioClip_t>(music);
    EXPECT_EQ(VexelEngine_AudioClip_get_length_Wrapper(clip, nullptr), 30.0f);
    VexelEngine_AudioSource_set_clip_Wrapper(source, clip, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_clip_Wrapper(source, nullptr), clip);
    VexelEngine_AudioSource_set_clip_Wrapper(source, nullptr, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_clip_Wrapper(source, nullptr), nullptr);
    EXPECT_EQ(Fake().calls, (std::vector<std::string>{"SetAudioClip music", "SetAudioClip null"}));
}

TEST_F(AudioApi, ConfigurationChangeHandlersRunInCombinationOrder)
{
    QorvClass* settings = EngineClass("AudioSettings");
    auto* statics = VexelEngine_AudioSettings_Statics(settings);
    statics->OnAudioConfigurationChanged = Call<VexelEngine_AudioSettings_AudioConfigurationChangeHandler_t*>(
        Member("EngineTests.AudioAnswers", "FirstThenSecond", {}));
    ASSERT_NE(statics->OnAudioConfigurationChanged, nullptr);
    const QorvMethod* invoke =
        Member("VexelEngine.AudioSettings", "InvokeOnAudioConfigurationChanged", {"System.Boolean"});
    Call<void>(invoke, true);
    Call<void>(invoke, false);
    EXPECT_EQ(AudioAnswers(),
              (std::vector<std::string>{"first true", "second true", "first false", "second false"}));
    statics->OnAudioConfigurationChanged = nullptr;
    Call<void>(invoke, true);
    EXPECT_EQ(AudioAnswers().size(), 4u);
}

// The audio manager reaches the handlers through the bridge's service slot.
TEST_F(AudioApi, TheAudioManagersConfigurationChangeReachesTheScriptHandlers)
{
    void (*deliver)(bool) = GetEngineServices().audioConfigurationChangedScript;
    ASSERT_NE(deliver, nullptr) << "the scripting bridge fills the slot";
    auto* statics = VexelEngine_AudioSettings_Statics(EngineClass("AudioSettings"));
    statics->OnAudioConfigurationChanged = Call<VexelEngine_AudioSettings_AudioConfigurationChangeHandler_t*>(
        Member("EngineTests.AudioAnswers", "FirstThenSecond", {}));
    const size_t before = AudioAnswers().size();
    deliver(true);
    ASSERT_EQ(AudioAnswers().size(), before + 2);
    EXPECT_EQ(AudioAnswers()[before], "first true");
    EXPECT_EQ(AudioAnswers()[before + 1], "second true");
    statics->OnAudioConfigurationChanged = nullptr;
}

class AudioPCM : public AudioApi
{
protected:
    // A script-fed clip whose reader writes 0.5 and whose seek is recorded.
    ScriptPCMSound FedSound()
    {
        FakeAudioClip& clip = Fake().NewClip("tone", 1.0f, true);
        auto* managed = Managed<VexelEngine_AudioClip_t>(clip);
        managed->m_PCMReaderCallback = Call<VexelEngine_AudioClip_PCMReaderCallback_t*>(
            Member("EngineTests.AudioAnswers", "HalfFill", {}));
        managed->m_PCMSetPositionCallback = Call<VexelEngine_AudioClip_PCMSetPositionCallback_t*>(
            Member("EngineTests.AudioAnswers", "RecordPosition", {}));
        return ScriptPCMSound{ScriptPCMUserDataTag(), &clip};
    }
};

TEST_F(AudioPCM, AReadFillsTheKitsBufferThroughTheClipsCallback)
{
    ScriptPCMSound sound = FedSound();
    std::vector<float> buffer(8, 7.0f);
    EXPECT_EQ(ScriptPCMReadCallback(sound, buffer.data(), 6 * sizeof(float)), kPCMCallbackOk);
    EXPECT_EQ(buffer, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 7.0f, 7.0f}));
    EXPECT_EQ(ScriptPCMSetPositionCallback(sound, 2205), kPCMCallbackOk);
    EXPECT_EQ(AudioAnswers(), (std::vector<std::string>{"read 6", "position 2205"}));

    // A record without the engine's tag gets the kit's error codes; a clip without script data is
    // logged.
    ScriptPCMSound foreign{sound.userDataTag + 1, sound.clip};
    EXPECT_EQ(ScriptPCMReadCallback(foreign, buffer.data(), 4), kPCMReadTagError);
    EXPECT_EQ(ScriptPCMSetPositionCallback(foreign, 0), kPCMSeekTagError);
    ScriptPCMSound plain{ScriptPCMUserDataTag(), &Fake().NewClip("plain", 1.0f)};
    LogCapture log;
    EXPECT_EQ(ScriptPCMReadCallback(plain, buffer.data(), 4), kPCMCallbackOk);
    EXPECT_TRUE(log.Contains("Trying to call PCMReaderCallback on non-legacy AudioClip!"));
    EXPECT_EQ(AudioAnswers().size(), 2u);
}

// A thread that attaches, holds its slot until released, then detaches.
class SlotHolder
{
public:
    SlotHolder()
        : m_Thread(
              [this]
              {
                  m_Attached.set_value(Scripting::AttachCurrentThread() != nullptr);
                  m_Release.get_future().wait();
                  Scripting::DetachCurrentThread();
              })
    {
    }
    ~SlotHolder()
    {
        m_Release.set_value();
        m_Thread.join();
    }
    bool Attached() { return m_Future.get(); }

private:
    std::promise<bool> m_Attached;
    std::future<bool> m_Future = m_Attached.get_future();
    std::promise<void> m_Release;
    std::thread m_Thread;
};

// The mixer's thread finds every attachment slot taken: its reads output silence without calling
// the script, the refusal is logged once, and a seek is skipped.
TEST_F(AudioPCM, AThreadWithoutAnAttachmentSlotOutputsSilence)
{
    ScriptPCMSound sound = FedSound();
    std::vector<float> warm(1);
    ScriptPCMReadCallback(sound, warm.data(), sizeof(float)); // the table is built on the main thread
    AudioAnswers().clear();
    LogCapture log;
    std::vector<std::unique_ptr<SlotHolder>> holders;
    for (int32_t i = 0; i < Scripting::kMaxAttachedThreads; ++i)
    {
        holders.push_back(std::make_unique<SlotHolder>());
        ASSERT_TRUE(holders.back()->Attached()) << i;
    }
    std::vector<float> first(4, 7.0f);
    std::vector<float> second(4, 7.0f);
    int32_t answers[3] = {-1, -1, -1};
    std::thread mixer(
        [&]
        {
            answers[0] = ScriptPCMReadCallback(sound, first.data(), 4 * sizeof(float));
            answers[1] = ScriptPCMReadCallback(sound, second.data(), 4 * sizeof(float));
            answers[2] = ScriptPCMSetPositionCallback(sound, 10);
        });
    mixer.join();
    holders.clear();
    EXPECT_EQ(answers[0], kPCMCallbackOk);
    EXPECT_EQ(answers[1], kPCMCallbackOk);
    EXPECT_EQ(answers[2], kPCMCallbackOk);
    EXPECT_EQ(first, std::vector<float>(4, 0.0f));
    EXPECT_EQ(second, std::vector<float>(4, 0.0f));
    EXPECT_TRUE(AudioAnswers().empty()) << "the script was not called";
    EXPECT_EQ(log.Count(kLogTypeError), 1u) << "logged once for the thread";

    // With a slot free the same thread kind reaches the script.
    std::vector<float> third(2, 7.0f);
    std::thread later([&] { ScriptPCMReadCallback(sound, third.data(), 2 * sizeof(float)); });
    later.join();
    EXPECT_EQ(third, std::vector<float>(2, 0.5f));
    EXPECT_EQ(Scripting::GetAttachedThreadCount(), 0);
}
// The main thread replaces the module table while the mixer's thread is inside a clip's callback:
// the reader holds its own copy, so neither waits for the other and the read completes.
TEST_F(AudioPCM, TheTableIsRebuiltWhileACallbackIsInFlight)
{
    ScriptPCMSound sound = FedSound();
    std::vector<float> warm(1);
    ScriptPCMReadCallback(sound, warm.data(), sizeof(float));
    std::promise<void> inCallback;
    std::promise<void> rebuilt;
    std::future<void> entered = inCallback.get_future();
    std::shared_future<void> release = rebuilt.get_future().share();
    PCMReadHook() = [&]
    {
        inCallback.set_value();
        release.wait();
    };
    std::vector<float> buffer(2, 7.0f);
    std::thread mixer([&] { ScriptPCMReadCallback(sound, buffer.data(), 2 * sizeof(float)); });
    entered.wait();
    Scripting::RebuildScriptingClassTables();
    EXPECT_NE(GetAudioScriptingClasses().audioClipInvokePCMReaderCallbackInternal.method, nullptr);
    rebuilt.set_value();
    mixer.join();
    PCMReadHook() = nullptr;
    EXPECT_EQ(buffer, std::vector<float>(2, 0.5f));
}

TEST_F(AudioPCM, TheModuleTableNamesTheManagedEntryPoints)
{
    const AudioScriptingClasses table = GetAudioScriptingClasses();
    EXPECT_EQ(table.audioClipInvokePCMReaderCallbackInternal.method,
              MethodNamed(EngineClass("AudioClip"), "InvokePCMReaderCallback_Internal"));
    EXPECT_EQ(table.audioClipInvokePCMSetPositionCallbackInternal.method,
              MethodNamed(EngineClass("AudioClip"), "InvokePCMSetPositionCallback_Internal"));
    EXPECT_EQ(table.audioSettingsInvokeOnAudioConfigurationChanged.method,
              MethodNamed(EngineClass("AudioSettings"), "InvokeOnAudioConfigurationChanged"));
    EXPECT_EQ(table.webCamDevice, nullptr) << "looked up silently";
}
} // namespace
