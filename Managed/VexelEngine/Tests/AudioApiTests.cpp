// Audio sources and clips from their managed members through the bindings to the audio module on
// the kit's non-real-time output: the pitch guard, delayed play at the mixer's rate, one-shots of
// dead clips, the module's clamps, the configuration-change handlers, and script-fed clips whose
// kit sounds read through the clip's managed callbacks (the array pool, threads without an
// attachment slot, the table rebuilt during a read, a clip destroyed by its own reader).
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "EngineTests/AudioAnswers.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSettings.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/DownloadHandler.h"
#include "VexelEngine/DownloadHandlerAudioClip.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The mixer and the clips share this rate, so at pitch 1 one clip frame becomes one output sample
// and the tests can expect exact sample counts: kRate frames last one second.
constexpr int32_t kRate = 48000;

// Gives each test its own audio manager, installed in the manager context, with managed and native
// objects side by side. Calls enter through the generated wrappers, and effects are read back
// through the wrappers or from the native fields. The script callbacks answer through
// AudioAnswers, a list of strings such as "read 6", and PCMReadArrays, while PCMReadHook runs a
// test's own code inside a read.
class AudioApi : public EngineScriptsTest
{
protected:
    // The level is set in the constructor because gtest calls SetUp afterwards, and the base SetUp
    // runs first in there.
    AudioApi() { m_Level = kEngineLevelServices; }
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        // These lists are reached through functions and outlive the fixture, so whatever an
        // earlier test recorded is dropped first.
        AudioAnswers().clear();
        PCMReadArrays().clear();
        // The output is chosen before the manager exists and wakes. m_Output is read at this
        // point, so a derived fixture has to set it in its constructor.
        AudioManager::SetKitOutput(m_Output, nullptr);
        m_Audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The order matters: the rate and block size are written after Reset, so the reset cannot
        // replace them, and before AwakeFromLoad, so they are in place when the sound system comes
        // up. The manager is in the context by then too, for code that looks it up while it wakes.
        m_Audio->Reset();
        m_Audio->m_SampleRate = kRate;
        m_Audio->m_DSPBufferSize = 1024;
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Audio);
        m_Audio->AwakeFromLoad(0);
        ASSERT_NE(m_Audio->GetSoundManager(), nullptr);
        ASSERT_NE(GetEngineServices().audioScripting, nullptr) << "the audio module fills the slot";
    }
    void TearDown() override
    {
        // The hook goes first. It may hold references to locals of the finished test, and a read
        // during the clean-up below would otherwise still run it.
        PCMReadHook() = nullptr;
        // Objects are kept by instance ID, not by pointer, because some tests destroy them
        // themselves. Such an ID gives null and is skipped.
        for (int32_t id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        m_Objects.clear();
        // The manager goes after the sources and clips, whose sounds and channels belong to its
        // sound system. The context slot is then cleared, so no pointer to the deleted manager
        // stays behind.
        Object::DeleteObjectInternal(m_Audio);
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        AudioManager::SetKitOutput(audiokit::kOutputAutoDetect, nullptr);
        EngineScriptsTest::TearDown();
    }

    AudioSource& NewSource()
    {
        GameObject* object = CreateGameObject("Speaker", "Transform", "AudioSource", nullptr);
        // The ID recorded is that of the game object, and destroying it takes the source along.
        // The source itself must not be added as well.
        m_Objects.push_back(object->GetInstanceID());
        return *object->QueryComponent<AudioSource>();
    }

    // A clip of the module; script-fed clips read 0.5 through HalfFill and record their seeks.
    AudioClip& NewClip(const char* name, int32_t frames, bool scriptFed = true, bool stream = true)
    {
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        m_Objects.push_back(clip->GetInstanceID());
        if (scriptFed)
        {
            // Both callbacks are in place before InitScriptData, because making the sound already
            // reads the first samples through them.
            auto* managed = Managed<VexelEngine_AudioClip_t>(*clip);
            managed->m_PCMReaderCallback = Call<VexelEngine_AudioClip_PCMReaderCallback_t*>(
                Member("EngineTests.AudioAnswers", "HalfFill", {}));
            managed->m_PCMSetPositionCallback = Call<VexelEngine_AudioClip_PCMSetPositionCallback_t*>(
                Member("EngineTests.AudioAnswers", "RecordPosition", {}));
            // This is an EXPECT because gtest's fatal assertions need a function that returns
            // void. A failure is reported and the clip is still returned.
            EXPECT_TRUE(clip->InitScriptData(frames, 1, kRate, stream));
        }
        else
        {
            // A clip that is not script-fed gets just a length and a frequency, with no script
            // data and no sound made here. For instance, 48000 frames give 1 second.
            clip->m_Length = float(frames) / float(kRate);
            clip->m_Frequency = kRate;
        }
        return *clip;
    }

    template <class T> static T* Managed(Object& object) { return reinterpret_cast<T*>(Wrap(&object)); }
    static audiokit::Sound* KitSound(const AudioClip& clip)
    {
        const SoundHandle::Instance* instance = clip.GetSoundHandle().GetInstance();
        return instance != nullptr ? instance->m_Sound : nullptr;
    }
    // On the non-real-time output the mixer advances with these steps, so the count decides how
    // much is mixed: at 1024 samples a block, 10 steps make 10240 samples. On the real-time output
    // the mixer runs by itself, and the steps serve the main-thread side.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Audio->Update();
            m_Audio->GetSoundManager()->Update();
        }
    }

    audiokit::OutputType m_Output = audiokit::kOutputNoSoundNRT;
    AudioManager* m_Audio = nullptr;
    std::vector<int32_t> m_Objects;
};

TEST_F(AudioApi, InfiniteAndNaNPitchesAreRefusedWithAWarning)
{
    AudioSource& native = NewSource();
    auto* source = Managed<VexelEngine_AudioSource_t>(native);
    // 1.5 differs from the default pitch of 1, so reading it back after each refused value shows
    // that the setter left the old pitch alone instead of resetting it.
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
        // A new capture for each case makes the count of 1 below belong to that case alone.
        LogCapture log;
        VexelEngine_AudioSource_set_pitch_Wrapper(source, c.pitch, nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        // rfind with start position 0 can match at the front alone, so this is a prefix test and
        // the message may go on after the expected text.
        EXPECT_EQ(log.Messages()[0].message.rfind(c.warning, 0), 0u) << log.Messages()[0].message;
        EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
        EXPECT_EQ(log.Messages()[0].instanceID, native.GetInstanceID());
        EXPECT_EQ(VexelEngine_AudioSource_get_pitch_Wrapper(source, nullptr), 1.5f);
    }
    // A null receiver with a bad pitch only logs; with a good one it raises.
    LogCapture log;
    // The pitch is checked before the receiver. An infinite pitch ends the call after its warning,
    // with instance ID 0 for the missing source, while 1.0 gets past that check and reaches the
    // null receiver.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AudioSource_set_pitch_Wrapper(nullptr, kInfinity, nullptr); }), "");
    EXPECT_EQ(log.Messages().at(0).instanceID, 0);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AudioSource_set_pitch_Wrapper(nullptr, 1.0f, nullptr); }),
              "System.NullReferenceException: ");
}

// The delay counts output samples at the mixer's rate (48 kHz here); the source schedules its
// start that far after the DSP clock.
TEST_F(AudioApi, DelayedPlayCountsSamplesAtTheMixersRate)
{
    AudioSource& native = NewSource();
    native.SetAudioClip(&NewClip("tone", kRate));
    auto* source = Managed<VexelEngine_AudioSource_t>(native);
    // The 44100 case tells the rates apart: 44100 / 48000 is 0.91875 s, whereas counting at 44.1
    // kHz would give exactly 1 s.
    struct Case
    {
        uint64_t delay;
        double seconds;
    } cases[] = {{48000, 1.0}, {44100, 0.91875}, {96000, 2.0}};
    for (const Case& c : cases)
    {
        VexelEngine_AudioSource_Stop_Wrapper(source, nullptr); // Play on a waiting source resumes it
        LogCapture log;
        VexelEngine_AudioSource_Play_UInt64_Wrapper(source, c.delay, nullptr);
        // A delay is kept as a negative scheduled time, so 96000 samples read back as -2.0. A
        // plain Play leaves 0.0, as checked below.
        EXPECT_DOUBLE_EQ(native.GetScheduledTime(), -c.seconds) << c.delay;
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(
            log.Messages()[0].message.rfind(
                "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                0),
            0u);
        EXPECT_EQ(log.Messages()[0].instanceID, native.GetInstanceID());
    }
    VexelEngine_AudioSource_Stop_Wrapper(source, nullptr);
    LogCapture log;
    VexelEngine_AudioSource_Play_Managed(source, nullptr);
    EXPECT_EQ(native.GetScheduledTime(), 0.0);
    EXPECT_TRUE(log.Messages().empty()) << "Play() passes 0 and warns of nothing";
    Frames(1);
    EXPECT_TRUE(VexelEngine_AudioSource_get_isPlaying_Wrapper(source, nullptr));
    VexelEngine_AudioSource_INTERNAL_CALL_Pause_Wrapper(source, nullptr);
    EXPECT_FALSE(VexelEngine_AudioSource_get_isPlaying_Wrapper(source, nullptr));
    VexelEngine_AudioSource_INTERNAL_CALL_UnPause_Wrapper(source, nullptr);
    EXPECT_TRUE(VexelEngine_AudioSource_get_isPlaying_Wrapper(source, nullptr));
    VexelEngine_AudioSource_Stop_Wrapper(source, nullptr);
    EXPECT_FALSE(VexelEngine_AudioSource_get_isPlaying_Wrapper(source, nullptr));
    // A paused source also answers false to isPlaying. It is the invalid channel that shows Stop
    // gave the channel up.
    EXPECT_FALSE(native.GetMainChannel().IsValid());
}

TEST_F(AudioApi, OneShotsOfNullOrDestroyedClipsDoNothing)
{
    AudioSource& native = NewSource();
    auto* source = Managed<VexelEngine_AudioSource_t>(native);
    auto* clip = Managed<VexelEngine_AudioClip_t>(NewClip("coin", 9600));
    VexelEngine_AudioSource_PlayOneShot_Wrapper(source, clip, 0.5f, nullptr);
    ASSERT_EQ(native.GetOneShotCount(), 1u);
    EXPECT_EQ(native.GetOneShots()[0]->m_OneShotVolumeScale, 0.5f);
    // This cuts the wrapper's link alone. The native clip lives on, stays listed in m_Objects for
    // the clean-up and keeps its first one-shot, which is why the count below is still 1.
    clip->m_NativePtr = 0; // what destroying the clip leaves
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AudioSource_PlayOneShot_Wrapper(source, clip, 1.0f, nullptr); }),
              "");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AudioSource_PlayOneShot_Wrapper(source, nullptr, 1.0f, nullptr); }),
              "");
    EXPECT_EQ(native.GetOneShotCount(), 1u);
}

TEST_F(AudioApi, SettersGoThroughTheModulesClamps)
{
    AudioSource& native = NewSource();
    auto* source = Managed<VexelEngine_AudioSource_t>(native);
    VexelEngine_AudioSource_set_priority_Wrapper(source, 300, nullptr);
    EXPECT_EQ(native.m_Priority, 256);
    VexelEngine_AudioSource_set_volume_Wrapper(source, -1.0f, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr), 0.0f);
    VexelEngine_AudioSource_set_spatialBlend_Wrapper(source, 2.0f, nullptr);
    // The spatial blend is stored as a curve. Setting a plain number leaves one key, and its value
    // is the clamped one, 1 for an input of 2.
    ASSERT_EQ(native.m_PanLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(native.m_PanLevelCustomCurve.GetKey(0).value, 1.0f);
    // The minimum is set first on purpose: a maximum of 2 below a minimum of 5 is raised to 5.
    VexelEngine_AudioSource_set_minDistance_Wrapper(source, 5.0f, nullptr);
    VexelEngine_AudioSource_set_maxDistance_Wrapper(source, 2.0f, nullptr);
    EXPECT_EQ(native.m_MaxDistance, 5.0f);
    VexelEngine_AudioSource_set_loop_Wrapper(source, true, nullptr);
    EXPECT_TRUE(VexelEngine_AudioSource_get_loop_Wrapper(source, nullptr));
    VexelEngine_AudioSource_set_playOnAwake_Wrapper(source, false, nullptr);
    VexelEngine_AudioSource_set_bypassEffects_Wrapper(source, true, nullptr);
    VexelEngine_AudioSource_set_rolloffMode_Wrapper(source, 1, nullptr);
    EXPECT_FALSE(native.m_PlayOnAwake);
    EXPECT_TRUE(native.m_BypassEffects);
    EXPECT_EQ(native.m_RolloffMode, 1);

    AudioClip& music = NewClip("music", 30 * kRate);
    auto* clip = Managed<VexelEngine_AudioClip_t>(music);
    EXPECT_FLOAT_EQ(VexelEngine_AudioClip_get_length_Wrapper(clip, nullptr), 30.0f);
    VexelEngine_AudioSource_set_clip_Wrapper(source, clip, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_clip_Wrapper(source, nullptr), clip);
    // The source is not playing in this test, so both positions are read back from a stopped
    // source. The 30-second clip is set first and is long enough for either: 4800 samples are 0.1
    // s, and 0.5 is exact as a float.
    VexelEngine_AudioSource_set_timeSamples_Wrapper(source, 4800, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_timeSamples_Wrapper(source, nullptr), 4800);
    VexelEngine_AudioSource_set_time_Wrapper(source, 0.5f, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_time_Wrapper(source, nullptr), 0.5f);
    VexelEngine_AudioSource_set_clip_Wrapper(source, nullptr, nullptr);
    EXPECT_EQ(VexelEngine_AudioSource_get_clip_Wrapper(source, nullptr), nullptr);
    EXPECT_EQ(native.GetAudioClip(), nullptr);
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
    // Two calls with two handlers each give four answers. Both handlers finish with true before
    // either hears false, and the call with an empty field below adds nothing.
    EXPECT_EQ(AudioAnswers(),
              (std::vector<std::string>{"first true", "second true", "first false", "second false"}));
    statics->OnAudioConfigurationChanged = nullptr;
    Call<void>(invoke, true);
    EXPECT_EQ(AudioAnswers().size(), 4u);
}

// The audio manager reaches the handlers through the bridge's service slot.
TEST_F(AudioApi, TheAudioManagersConfigurationChangeReachesTheScriptHandlers)
{
    // The slot holds a plain function pointer. Calling it stands for the audio manager's own
    // notification and takes the route from native code to script, without the test looking up the
    // managed method.
    void (*deliver)(bool) = GetEngineServices().audioConfigurationChangedScript;
    ASSERT_NE(deliver, nullptr) << "the scripting bridge fills the slot";
    auto* statics = VexelEngine_AudioSettings_Statics(EngineClass("AudioSettings"));
    statics->OnAudioConfigurationChanged = Call<VexelEngine_AudioSettings_AudioConfigurationChangeHandler_t*>(
        Member("EngineTests.AudioAnswers", "FirstThenSecond", {}));
    const size_t before = AudioAnswers().size();
    deliver(true);
    // The size is asserted before the two answers are indexed, since a missing answer would
    // otherwise be read past the end of the list.
    ASSERT_EQ(AudioAnswers().size(), before + 2);
    EXPECT_EQ(AudioAnswers()[before], "first true");
    EXPECT_EQ(AudioAnswers()[before + 1], "second true");
    statics->OnAudioConfigurationChanged = nullptr;
}

class AudioPCM : public AudioApi
{
};

TEST_F(AudioPCM, AReadFillsTheKitsBufferThroughTheClipsCallback)
{
    AudioClip& clip = NewClip("tone", kRate);
    audiokit::Sound* sound = KitSound(clip);
    ASSERT_NE(sound, nullptr);
    AudioAnswers().clear();
    // The buffer has eight floats and the read asks for six, given in bytes. The last two must
    // keep their 7, which shows that the callback turns bytes into floats correctly and writes no
    // further.
    std::vector<float> buffer(8, 7.0f);
    EXPECT_EQ(AudioClip::KitPCMReadCallback(sound, buffer.data(), 6 * sizeof(float)), audiokit::kOK);
    EXPECT_EQ(buffer, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 7.0f, 7.0f}));
    EXPECT_EQ(AudioClip::KitPCMSetPositionCallback(sound, 0, 2205, audiokit::kTimeUnitPCM), audiokit::kOK);
    EXPECT_EQ(AudioAnswers(), (std::vector<std::string>{"read 6", "position 2205"}));

    // A kit sound without the engine's user data gets the kit's error codes; a clip without
    // script data is logged.
    int32_t foreign = 0;
    // The callbacks recognise their user data by a tag. Neither a foreign zero integer nor null
    // passes, and reads and seeks answer with separate error codes.
    sound->setUserData(&foreign);
    EXPECT_EQ(AudioClip::KitPCMReadCallback(sound, buffer.data(), 4), kPCMReadTagError);
    EXPECT_EQ(AudioClip::KitPCMSetPositionCallback(sound, 0, 0, audiokit::kTimeUnitPCM), kPCMSeekTagError);
    sound->setUserData(nullptr);
    EXPECT_EQ(AudioClip::KitPCMReadCallback(sound, buffer.data(), 4), kPCMReadTagError);
    // The sound gets its own user data back, because the clip and its sound live on until the
    // fixture cleans up.
    sound->setUserData(&clip.GetSoundHandle().GetInstance()->m_UserData);
    ScriptPCMSound plain{ScriptPCMUserDataTag(), &NewClip("plain", kRate, false), nullptr};
    LogCapture log;
    EXPECT_EQ(ScriptPCMReadCallback(plain, buffer.data(), 4), kPCMCallbackOk);
    EXPECT_TRUE(log.Contains("Trying to call PCMReaderCallback on non-legacy AudioClip!"));
    // Still the two answers from the start: neither the refused calls nor the read of the plain
    // clip reached the script, although the latter returned the OK code.
    EXPECT_EQ(AudioAnswers().size(), 2u);
}

// A streamed script clip played by a source: the kit reads it through the managed reader between
// blocks (after the start position Play sets), every full read gets the audio manager's one pooled
// array, and the channel plays on through the reads.
TEST_F(AudioPCM, AStreamedClipPlaysItsReadersSamplesFromThePooledArray)
{
    AudioClip& clip = NewClip("tone", 10 * kRate);
    EXPECT_FALSE(AudioAnswers().empty()) << "the stream's first window is read when its sound is made";
    AudioSource& source = NewSource();
    source.SetAudioClip(&clip);
    source.SetSpatialBlend(0.0f);
    source.Play();
    // The lists are cleared after Play has returned, so the seek to 0 that heads the answers comes
    // during the steps that follow.
    AudioAnswers().clear();
    PCMReadArrays().clear();
    Frames(40);
    // Three answers are the seek and two reads, the fewest with which the comparison of arrays
    // below says anything.
    ASSERT_GE(AudioAnswers().size(), 3u);
    EXPECT_EQ(AudioAnswers()[0], "position 0") << "Play sets the source's start position";
    for (size_t i = 1; i < AudioAnswers().size(); ++i)
        EXPECT_EQ(AudioAnswers()[i], "read 4096") << i;
    ASSERT_FALSE(PCMReadArrays().empty());
    for (QorvArray* array : PCMReadArrays())
        EXPECT_EQ(array, PCMReadArrays()[0]) << "a new array for a read";
    EXPECT_TRUE(source.IsPlaying());
    uint32_t position = 0;
    ASSERT_EQ(source.GetMainChannel()->GetFMODChannel()->getPosition(&position, audiokit::kTimeUnitPCM),
              audiokit::kOK);
    // Forty blocks of 1024 samples are 40960. The bound of 30000 leaves room for a late start but
    // not for a channel that stalls while it is read.
    EXPECT_GT(position, 30000u);

    // The pool hands out its array for its own length only; other lengths get a fresh copy.
    ScriptAudioBuffers& buffers = m_Audio->GetScriptAudioBuffers();
    QorvArray* pooled = buffers.TakeClipBuffer(ScriptAudioBuffers::kClipBufferLength);
    EXPECT_EQ(pooled, PCMReadArrays()[0]);
    QorvArray* second = buffers.TakeClipBuffer(ScriptAudioBuffers::kClipBufferLength);
    EXPECT_NE(second, pooled) << "a second read meanwhile gets a fresh array";
    // The fresh array is given back first and must not take the pooled one's place: the next take
    // of the full length still returns the pooled array.
    buffers.GiveBackClipBuffer(second);
    buffers.GiveBackClipBuffer(pooled);
    EXPECT_EQ(buffers.TakeClipBuffer(ScriptAudioBuffers::kClipBufferLength), pooled);
    buffers.GiveBackClipBuffer(pooled);
    QorvArray* shorter = buffers.TakeClipBuffer(6);
    buffers.GiveBackClipBuffer(shorter);
    EXPECT_NE(shorter, pooled);
    EXPECT_EQ(qorv::codegen::ArrayLength(shorter), 6);
    // The earlier reads left 0.5 in the pooled array, so finding it in the last of the six floats
    // shows that the shorter array was filled from there.
    EXPECT_EQ(qorv::codegen::ArrayElement<float>(shorter, 5), 0.5f) << "starts with the pooled floats";
}

// The clip's reader destroys the clip (and its source) during a read on the mixing side: the read
// returns, nothing of the clip is touched after it, and the sound goes at the sound manager's next
// step (run under the address sanitizer).
TEST_F(AudioPCM, AReaderThatDestroysItsClipEndsThePlayback)
{
    AudioClip& clip = NewClip("tone", 10 * kRate);
    AudioSource& source = NewSource();
    source.SetAudioClip(&clip);
    source.Play();
    Frames(2);
    // The IDs are taken while both objects live. After the hook has run, the references clip and
    // source are dangling, so the checks below go through the IDs.
    const int32_t clipID = clip.GetInstanceID();
    const int32_t sourceID = source.GetGameObject().GetInstanceID();
    PCMReadHook() = [&]
    {
        PCMReadHook() = nullptr;
        DestroyObjectImmediate(Object::IDToPointer(sourceID));
        DestroyObjectImmediate(Object::IDToPointer(clipID));
    };
    // Cleared just before the steps, so the one answer expected below is the read that destroyed
    // the clip. A second would mean the sound was read after its clip had gone.
    AudioAnswers().clear();
    Frames(20);
    EXPECT_EQ(Object::IDToPointer(clipID), nullptr);
    EXPECT_EQ(AudioAnswers().size(), 1u) << "the destroyed clip's sound is read no more";
    // Both counts are needed: the sound is no longer waiting to be disposed of, and no channel is
    // left that played it.
    EXPECT_EQ(m_Audio->GetSoundManager()->GetDisposedCount(), 0u);
    EXPECT_EQ(m_Audio->GetSoundManager()->GetChannelCount(), 0u);
}

class AudioPCMRealTime : public AudioApi
{
protected:
    AudioPCMRealTime() { m_Output = audiokit::kOutputNoSound; }
};

// On the real-time output the mixer thread reads the stream through the script (attached for the
// call, with the pooled array); the main thread then destroys the source and the clip while reads
// go on: the sound goes once no read is in flight, and no read follows (run under the address and
// thread sanitizers).
TEST_F(AudioPCMRealTime, TheMixerThreadReadsThroughTheScriptUntilTheClipGoes)
{
    // The count is atomic because the mixer thread raises it while the main thread polls it.
    std::atomic<int32_t> reads{0};
    PCMReadHook() = [&reads] { reads.fetch_add(1); };
    AudioClip& clip = NewClip("tone", 600 * kRate);
    AudioSource& source = NewSource();
    source.SetAudioClip(&clip);
    source.Play();
    Frames(1);
    // Making and starting the stream already causes reads. Counting from here, with the main
    // thread merely sleeping in the loop, leaves the mixer thread as the source of the three
    // further reads.
    const int32_t started = reads.load();
    // The deadline ends the wait after 10 seconds if no reads come, so the test fails at the
    // assertion below instead of hanging. The 600-second clip cannot run out in that time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reads.load() < started + 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(reads.load(), started + 3) << "the mixer thread reads the stream";
    DestroyObjectImmediate(&source.GetGameObject());
    DestroyObjectImmediate(&clip);
    Frames(2);
    EXPECT_EQ(m_Audio->GetSoundManager()->GetDisposedCount(), 0u);
    const int32_t after = reads.load();
    // A read of 4096 frames lasts about 85 ms at 48 kHz, so a stream that was still alive would be
    // due another read within these 100 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(reads.load(), after) << "a read after the clip went";
    EXPECT_EQ(Scripting::GetAttachedThreadCount(), 0) << "the mixer thread detaches after each read";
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
    // The release has to come before the join: the thread waits for it, and a join without it
    // would not return.
    ~SlotHolder()
    {
        m_Release.set_value();
        m_Thread.join();
    }
    // Blocks until the thread has tried to attach. A std::future gives its value once, so this may
    // be called once for each holder.
    bool Attached() { return m_Future.get(); }

private:
    std::promise<bool> m_Attached;
    std::future<bool> m_Future = m_Attached.get_future();
    std::promise<void> m_Release;
    // Declared last because members are initialised in the order of declaration: the thread starts
    // at once and uses both promises, which have to exist by then.
    std::thread m_Thread;
};

// The mixer's thread finds every attachment slot taken: its reads output silence without calling
// the script, the refusal is logged once, and a seek is skipped.
TEST_F(AudioPCM, AThreadWithoutAnAttachmentSlotOutputsSilence)
{
    AudioClip& clip = NewClip("tone", kRate);
    audiokit::Sound* sound = KitSound(clip);
    ASSERT_NE(sound, nullptr);
    AudioAnswers().clear();
    LogCapture log;
    std::vector<std::unique_ptr<SlotHolder>> holders;
    // Waiting for each holder before the next starts makes sure that every slot is taken when the
    // mixer thread runs. The main thread takes none, as the count of 0 at the end of the test
    // shows.
    for (int32_t i = 0; i < Scripting::kMaxAttachedThreads; ++i)
    {
        holders.push_back(std::make_unique<SlotHolder>());
        ASSERT_TRUE(holders.back()->Attached()) << i;
    }
    std::vector<float> first(4, 7.0f);
    std::vector<float> second(4, 7.0f);
    // -1 marks a call that did not happen, so the checks below cannot pass on values the thread
    // did not write.
    int32_t answers[3] = {-1, -1, -1};
    std::thread mixer(
        [&]
        {
            answers[0] = AudioClip::KitPCMReadCallback(sound, first.data(), 4 * sizeof(float));
            answers[1] = AudioClip::KitPCMReadCallback(sound, second.data(), 4 * sizeof(float));
            answers[2] = AudioClip::KitPCMSetPositionCallback(sound, 0, 10, audiokit::kTimeUnitPCM);
        });
    mixer.join();
    // Destroying the holders releases and joins their threads, which frees the slots for the
    // thread started later.
    holders.clear();
    EXPECT_EQ(answers[0], kPCMCallbackOk);
    EXPECT_EQ(answers[1], kPCMCallbackOk);
    EXPECT_EQ(answers[2], kPCMCallbackOk);
    // The buffers began as 7, so the zeros were written by the callback. It returns the OK code
    // with them, and the kit gets silence instead of an error.
    EXPECT_EQ(first, std::vector<float>(4, 0.0f));
    EXPECT_EQ(second, std::vector<float>(4, 0.0f));
    EXPECT_TRUE(AudioAnswers().empty()) << "the script was not called";
    EXPECT_EQ(log.Count(kLogTypeError), 1u) << "logged once for the thread";

    // With a slot free the same thread kind reaches the script.
    std::vector<float> third(2, 7.0f);
    std::thread later([&] { AudioClip::KitPCMReadCallback(sound, third.data(), 2 * sizeof(float)); });
    later.join();
    EXPECT_EQ(third, std::vector<float>(2, 0.5f));
    EXPECT_EQ(Scripting::GetAttachedThreadCount(), 0);
}

// The main thread replaces the module table while the mixer's thread is inside a clip's callback:
// the reader holds its own copy, so neither waits for the other and the read completes.
TEST_F(AudioPCM, TheTableIsRebuiltWhileACallbackIsInFlight)
{
    AudioClip& clip = NewClip("tone", kRate);
    audiokit::Sound* sound = KitSound(clip);
    ASSERT_NE(sound, nullptr);
    std::promise<void> inCallback;
    std::promise<void> rebuilt;
    std::future<void> entered = inCallback.get_future();
    std::shared_future<void> release = rebuilt.get_future().share();
    // The hook is installed after the clip was made. The read that making the sound causes runs on
    // this thread and would wait here for a release that this same thread has yet to give.
    PCMReadHook() = [&]
    {
        inCallback.set_value();
        release.wait();
    };
    std::vector<float> buffer(2, 7.0f);
    std::thread mixer([&] { AudioClip::KitPCMReadCallback(sound, buffer.data(), 2 * sizeof(float)); });
    entered.wait();
    // The reader is held in its callback until the promise rebuilt is set, and that happens after
    // this call. If the rebuild waited for readers, neither thread could go on and the test would
    // hang.
    Scripting::RebuildScriptingClassTables();
    EXPECT_NE(GetAudioScriptingClasses().audioClipInvokePCMReaderCallbackInternal.method, nullptr);
    rebuilt.set_value();
    mixer.join();
    // The hook refers to the promises and the future of this test, so it is removed after the
    // join, while they still exist.
    PCMReadHook() = nullptr;
    EXPECT_EQ(buffer, std::vector<float>(2, 0.5f));
}

TEST_F(AudioPCM, TheModuleTableNamesTheManagedEntryPoints)
{
    // The table is returned by value, so the checks below look at one consistent copy.
    const AudioScriptingClasses table = GetAudioScriptingClasses();
    EXPECT_EQ(table.audioClipInvokePCMReaderCallbackInternal.method,
              MethodNamed(EngineClass("AudioClip"), "InvokePCMReaderCallback_Internal"));
    EXPECT_EQ(table.audioClipInvokePCMSetPositionCallbackInternal.method,
              MethodNamed(EngineClass("AudioClip"), "InvokePCMSetPositionCallback_Internal"));
    EXPECT_EQ(table.audioSettingsInvokeOnAudioConfigurationChanged.method,
              MethodNamed(EngineClass("AudioSettings"), "InvokeOnAudioConfigurationChanged"));
    EXPECT_EQ(table.webCamDevice, nullptr) << "looked up silently";
}
// The tap's read function captures nothing, so it leaves the samples in this variable. It needs no
// lock, because on the non-real-time output the mixing happens within the steps of Frames.
std::vector<float> g_CreateLeft;

// AudioClip.Create from a script: the clip's reader feeds what the mixer plays.
class AudioClipCreate : public AudioApi
{
protected:
    void SetUp() override
    {
        AudioApi::SetUp();
        g_CreateLeft.clear();
        audiokit::DSPDescription tap;
        tap.read = [](audiokit::DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
        {
            // The samples are interleaved, so the left one of frame i is at i * channels: with two
            // channels, 0, 2, 4 and so on.
            for (uint32_t i = 0; i < length; ++i)
                g_CreateLeft.push_back(in[size_t(i) * channels]);
            // The input is copied on unchanged, so listening does not alter the mix. The size
            // counts floats of all channels, not frames.
            std::memcpy(out, in, size_t(length) * channels * sizeof(float));
            return audiokit::kOK;
        };
        ASSERT_EQ(m_Audio->GetKitSystem()->createDSP(&tap, &m_Tap), audiokit::kOK);
        audiokit::ChannelGroup* master = nullptr;
        ASSERT_EQ(m_Audio->GetKitSystem()->getMasterChannelGroup(&master), audiokit::kOK);
        ASSERT_EQ(master->addDSP(m_Tap, nullptr), audiokit::kOK);
    }
    // The tap is released while the kit's system still exists; the base TearDown deletes the
    // manager that owns it.
    void TearDown() override
    {
        m_Tap->release();
        AudioApi::TearDown();
    }

    VexelEngine_AudioClip_t* Create(const char* name, int32_t frames, int32_t channels, int32_t rate, bool stream)
    {
        auto* reader = Call<VexelEngine_AudioClip_PCMReaderCallback_t*>(
            Member("EngineTests.AudioAnswers", "HalfFill", {}));
        auto* position = Call<VexelEngine_AudioClip_PCMSetPositionCallback_t*>(
            Member("EngineTests.AudioAnswers", "RecordPosition", {}));
        VexelEngine_AudioClip_t* clip = VexelEngine_AudioClip_Create(qorv::codegen::NewString(name), frames,
                                                                     channels, rate, stream, reader, position, nullptr);
        // A refused clip comes back as null and has no native object to register. For the others
        // the native ID is noted, so that the fixture destroys them.
        if (clip != nullptr)
            m_Objects.push_back(ScriptingWrapperToNativeObject(reinterpret_cast<QorvObject*>(clip))->GetInstanceID());
        return clip;
    }

    audiokit::DSP* m_Tap = nullptr;
};

// A clip read whole reads its reader when it is made; a streamed one as it plays (after the
// start position). Both play the reader's 0.5 through a centred 2D source, for the clip's length.
TEST_F(AudioClipCreate, AScriptFedClipPlaysItsReadersSamples)
{
    for (const bool stream : {false, true})
    {
        AudioAnswers().clear();
        VexelEngine_AudioClip_t* clip = Create("fed", kRate / 2, 1, kRate, stream);
        ASSERT_NE(clip, nullptr) << stream;
        Object* native = ScriptingWrapperToNativeObject(reinterpret_cast<QorvObject*>(clip));
        EXPECT_STREQ(static_cast<AudioClip*>(native)->GetName(), "fed");
        EXPECT_FLOAT_EQ(VexelEngine_AudioClip_get_length_Wrapper(clip, nullptr), 0.5f);
        ASSERT_FALSE(AudioAnswers().empty()) << "the first samples are read when the sound is made";
        EXPECT_EQ(AudioAnswers()[0], "read 4096");
        AudioSource& source = NewSource();
        source.SetSpatialBlend(0.0f);
        source.SetAudioClip(static_cast<AudioClip*>(native));
        source.Play();
        g_CreateLeft.clear();
        Frames(30);
        // A mono clip in the centre reaches each side at cos(pi/4), about 0.7071, so the reader's
        // 0.5 is heard as about 0.3536.
        const float gain = std::cos(3.14159265f * 0.25f);
        size_t heard = 0;
        for (float x : g_CreateLeft)
        {
            // Zeros are the silence before and after the clip. The reader's own samples are not
            // zero, so what remains can be counted as the clip's.
            if (x == 0.0f)
                continue;
            ++heard;
            ASSERT_NEAR(x, 0.5f * gain, 1e-6f) << stream;
        }
        // Thirty blocks hold 30720 samples, more than the clip's 24000. There is room for it to
        // end, and a repeat or a lost block would change the count.
        EXPECT_EQ(heard, size_t(kRate / 2)) << "the clip's length, once: " << stream;
        EXPECT_FALSE(source.IsPlaying());
    }
}

TEST_F(AudioClipCreate, LengthsChannelsAndFrequenciesOutOfRangeAreRefused)
{
    // Each case breaks one rule and keeps the other values valid. In the last, 0x7FFFFFFF frames
    // of 2 channels make 4294967294 samples, more than a signed 32-bit count holds.
    struct Case
    {
        int32_t frames, channels, rate;
        const char* error;
    } cases[] = {
        {0, 1, kRate, "a script-fed clip needs a length above 0"},
        {100, 0, kRate, "a script-fed clip has 1 to 16 channels"},
        {100, 17, kRate, "a script-fed clip has 1 to 16 channels"},
        {100, 1, 0, "a script-fed clip needs a frequency above 0"},
        {0x7FFFFFFF, 2, kRate, "are too long for a script-fed clip"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(Create("bad", c.frames, c.channels, c.rate, true), nullptr) << c.error;
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
    }
}

// The reader destroys its clip while the clip's sound is made (a clip read whole reads at once):
// the engine touches nothing of the clip after the read, the sound goes with nobody holding it,
// and the script gets a dead wrapper (run under the address sanitizer).
TEST_F(AudioClipCreate, AReaderThatDestroysItsClipWhileItIsMadeLeavesNothingBehind)
{
    for (const bool stream : {false, true})
    {
        // The two halves of Create are called one by one, because the hook needs the clip's ID
        // before Init_Internal makes the first read.
        auto* clip = Call<VexelEngine_AudioClip_t*>(Member("VexelEngine.AudioClip", "Construct_Internal", {}));
        ASSERT_NE(clip, nullptr);
        Object* native = ScriptingWrapperToNativeObject(reinterpret_cast<QorvObject*>(clip));
        const int32_t id = native->GetInstanceID();
        clip->m_PCMReaderCallback = Call<VexelEngine_AudioClip_PCMReaderCallback_t*>(
            Member("EngineTests.AudioAnswers", "HalfFill", {}));
        PCMReadHook() = [id]
        {
            PCMReadHook() = nullptr;
            DestroyObjectImmediate(Object::IDToPointer(id));
        };
        // The count is taken relative to what is loaded already, and the same number afterwards
        // shows that the half-made sound was not kept.
        const size_t sounds = m_Audio->GetSoundManager()->GetLoadedCount();
        Call<bool>(Member("VexelEngine.AudioClip", "Init_Internal",
                          {"System.Int32", "System.Int32", "System.Int32", "System.Boolean"}),
                   clip, kRate, 1, kRate, stream);
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << stream;
        EXPECT_EQ(clip->m_NativePtr, 0) << stream;
        Frames(2);
        EXPECT_EQ(m_Audio->GetSoundManager()->GetLoadedCount(), sounds) << "no sound was kept: " << stream;
    }
}
// The script's sound download handler: its native handler takes the body (here from another
// thread, as the connection gives it), and its clip, there once the header has come, plays the
// body's samples.
TEST_F(AudioClipCreate, TheScriptsSoundDownloadHandlerGivesAClipThatPlaysTheBody)
{
    auto* handler = qorv::codegen::New<VexelEngine_Networking_DownloadHandlerAudioClip_t>(
        qorv::codegen::ClassFromName("VexelEngine.Networking.DownloadHandlerAudioClip, VexelEngine"));
    VexelEngine_Networking_DownloadHandlerAudioClip_ctor(handler, qorv::codegen::NewString("http://host/beep.wav"),
                                                         0, true, nullptr);
    auto* native = reinterpret_cast<DownloadHandler*>(
        reinterpret_cast<VexelEngine_Networking_DownloadHandler_t*>(handler)->m_Ptr);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(VexelEngine_Networking_DownloadHandlerAudioClip_get_audioClip_Wrapper(handler, nullptr), nullptr)
        << "nothing has come";
    // A 16-bit mono WAV of 4800 frames of 0.25.
    std::vector<uint8_t> file;
    // WAV fields are little-endian, so the lowest byte goes first: 48000, or 0xBB80, becomes 80 BB
    // 00 00.
    auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v)
    {
        file.push_back(uint8_t(v));
        file.push_back(uint8_t(v >> 8));
    };
    constexpr uint32_t kFrames = 4800;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes of tag and length: 44 header bytes less 8 are 36,
    // plus 9600 bytes of samples.
    u32(36 + kFrames * 2);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    // The format fields follow in fixed order: PCM, one channel, the rate, the bytes per second
    // (96000), the bytes per frame and the bits per sample.
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    u32(kFrames * 2);
    for (uint32_t i = 0; i < kFrames; ++i)
        u16(8192);
    std::thread connection(
        [&]
        {
            native->OnContentLength(uint32_t(file.size()));
            native->ReceiveData(file.data(), uint32_t(file.size()));
            native->OnComplete();
        });
    // The join makes sure that the whole body has arrived before the main thread asks for the
    // clip.
    connection.join();
    VexelEngine_AudioClip_t* clip =
        VexelEngine_Networking_DownloadHandlerAudioClip_get_audioClip_Wrapper(handler, nullptr);
    ASSERT_NE(clip, nullptr);
    auto* audioClip = static_cast<AudioClip*>(ScriptingWrapperToNativeObject(reinterpret_cast<QorvObject*>(clip)));
    m_Objects.push_back(audioClip->GetInstanceID());
    // The clip takes its name from the last part of the address given to the constructor.
    EXPECT_STREQ(audioClip->GetName(), "beep.wav");
    EXPECT_NEAR(VexelEngine_AudioClip_get_length_Wrapper(clip, nullptr), 0.1f, 0.001f);
    AudioSource& source = NewSource();
    source.SetSpatialBlend(0.0f);
    source.SetAudioClip(audioClip);
    source.Play();
    g_CreateLeft.clear();
    // Ten blocks are 10240 samples, enough for all 4800 frames of the body and the silence after
    // them.
    Frames(10);
    const float gain = std::cos(3.14159265f * 0.25f);
    size_t heard = 0;
    for (float x : g_CreateLeft)
        if (x != 0.0f)
        {
            ++heard;
            ASSERT_NEAR(x, 0.25f * gain, 1e-6f);
        }
    EXPECT_EQ(heard, size_t(kFrames));
    // The handler is disposed of by hand after the last use of native. The clip is a separate
    // object and goes with the fixture's list.
    VexelEngine_Networking_DownloadHandler_Dispose(reinterpret_cast<VexelEngine_Networking_DownloadHandler_t*>(handler),
                                                   nullptr);
}
} // namespace
