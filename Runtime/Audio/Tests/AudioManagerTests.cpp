// The audio manager over the audio kit: start-up with and without drivers, the disabled state,
// speaker modes, re-applying settings without a restart, restarts and the configuration-changed
// delivery with its recursion guard, device changes, scheduled start clocks, pause ticks, the
// settings' clamps and serialized form, and the DSP-clock record of the master unit.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioDSPClock.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

using namespace audiokit;

namespace
{
// Both recorders live at namespace scope because the hooks they serve are plain function pointers
// with no user argument. They watch the two delivery paths apart: this one counts the engine's
// callback array, the vector below keeps the flag of each script call in order. SetUp clears both,
// so a count starts at zero in each test.
int g_ArrayCalls = 0;
std::vector<bool> g_ScriptCalls;

void CountArrayCall()
{
    ++g_ArrayCalls;
}

// Storing the flag rather than a count lets a test compare the whole vector: `{false}` proves in
// one check that there was exactly one call and that it was not reported as a device change.
void NoteScriptCall(bool deviceWasChanged)
{
    g_ScriptCalls.push_back(deviceWasChanged);
}

// The fixture holds at most one manager, through m_Manager. A test picks its output and device
// profile first and then calls Make, because the load inside Make starts the kit with whatever is
// set at that moment.
class AudioManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the rest of SetUp and the test body, but TearDown still runs,
        // which is one reason it must cope with a null m_Manager.
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        g_ArrayCalls = 0;
        g_ScriptCalls.clear();
        EngineCallbacks::Get().audioConfigurationChanged.Register(&CountArrayCall);
        GetEngineServices().audioConfigurationChangedScript = &NoteScriptCall;
        // The default for tests is the non-real-time output, where the mix advances with kit
        // updates and tick counts come out exact. Tests about drivers or the mixer thread set
        // another output before they call Make.
        AudioManager::SetKitOutput(kOutputNoSoundNRT, nullptr);
    }
    void TearDown() override
    {
        // Null when the test made no manager or already deleted its own, as the looping tests do.
        if (m_Manager != nullptr)
        {
            // The context lets go of the manager before it is deleted, so a lookup during or after
            // the deletion cannot return a dying object.
            SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
            Object::DeleteObjectInternal(m_Manager);
        }
        GetEngineServices().audioConfigurationChangedScript = nullptr;
        EngineCallbacks::Get().audioConfigurationChanged.Unregister(&CountArrayCall);
        // The output choice and the device profile are set through static calls and would outlive
        // the manager, so they are put back here; otherwise the next test would start on this
        // one's devices. The engine stops last, as the steps above still use its services.
        AudioManager::SetKitOutput(kOutputAutoDetect, nullptr);
        SetDeviceProfile(nullptr, 0);
        StopTestEngine();
    }

    // A manager with the defaults, `configure` applied, then loaded (AwakeFromLoad).
    template <class Configure> AudioManager& Make(Configure configure)
    {
        // The order matters: Reset gives the defaults, `configure` changes them, and only then
        // does AwakeFromLoad start the kit. The settings are therefore part of the first start and
        // do not count as a configuration change. A second Make overwrites m_Manager without
        // deleting the old manager, so a test that loops must delete it first.
        Object* object =
            Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Manager = static_cast<AudioManager*>(object);
        m_Manager->Reset();
        configure(*m_Manager);
        // Registered before the load, so code that asks for the audio manager while AwakeFromLoad
        // runs finds this one.
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
        m_Manager->AwakeFromLoad(0);
        return *m_Manager;
    }
    AudioManager& Make()
    {
        return Make([](AudioManager&) {});
    }

    AudioManager* m_Manager = nullptr;
};

// A quarter second of silence at 48 kHz, mono 16-bit WAV.
bool WriteSilence(const std::string& path)
{
    // Zeroed first because libsndfile reads the structure when opening for writing; only rate,
    // channels and format need values.
    SF_INFO info = {};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // 12000 frames at 48000 Hz are 0.25 s. With one channel a frame is a single sample, so the
    // vector's size equals the frame count passed to the write.
    const std::vector<float> samples(12000, 0.0f);
    // The result is kept before the close, so a short write still closes the file and then returns
    // false.
    const bool written = sf_writef_float(file, samples.data(), 12000) == 12000;
    sf_close(file);
    return written;
}

// Needs a non-null group, since it calls straight through it. The result stays null if the kit
// reports no parent.
ChannelGroup* ParentOf(ChannelGroup* group)
{
    ChannelGroup* parent = nullptr;
    group->getParentGroup(&parent);
    return parent;
}

TEST_F(AudioManagerTest, DisabledAudioHasNoSystemNoGroupsAndNoSoundManager)
{
    // The flag is set before the load, so no kit is ever started and each getter below has to
    // answer null or zero by itself.
    AudioManager& manager = Make([](AudioManager& m) { m.m_DisableAudio = true; });
    EXPECT_TRUE(manager.IsAudioDisabled());
    EXPECT_EQ(manager.GetKitSystem(), nullptr);
    EXPECT_EQ(manager.GetChannelGroup_Master(), nullptr);
    EXPECT_EQ(manager.GetChannelGroup_FX_UseVolume(), nullptr);
    EXPECT_EQ(manager.GetChannelGroup_NoFX_IgnoreVolume(), nullptr);
    EXPECT_EQ(manager.GetSoundManager(), nullptr);
    EXPECT_EQ(manager.GetDSPClock(), 0u);
    EXPECT_EQ(manager.GetOutputDriverCount(), 0);
    manager.Update(); // nothing to drive
    EXPECT_EQ(g_ArrayCalls, 0);
}

TEST_F(AudioManagerTest, WithoutDriversTheNoSoundOutputStartsWithAllFiveGroups)
{
    // No device profile is set here, so automatic detection finds no driver and the manager has to
    // settle for the no-sound output.
    AudioManager::SetKitOutput(kOutputAutoDetect, nullptr);
    AudioManager& manager = Make();
    ASSERT_NE(manager.GetKitSystem(), nullptr);
    // Starts at a value the test does not expect, so a getOutput call that writes nothing fails
    // the comparison.
    OutputType output = kOutputUnknown;
    manager.GetKitSystem()->getOutput(&output);
    EXPECT_EQ(output, kOutputNoSound);
    EXPECT_FALSE(manager.IsAudioDisabled());
    ChannelGroup* master = manager.GetChannelGroup_Master();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(ParentOf(manager.GetChannelGroup_FX_IgnoreVolume()), master);
    EXPECT_EQ(ParentOf(manager.GetChannelGroup_NoFX_IgnoreVolume()), master);
    // The "use volume" groups hang below the "ignore volume" groups, not beside them: a sound in
    // FX_UseVolume passes through FX_IgnoreVolume and then the master, so it also gets what is
    // applied to the outer group.
    EXPECT_EQ(ParentOf(manager.GetChannelGroup_FX_UseVolume()), manager.GetChannelGroup_FX_IgnoreVolume());
    EXPECT_EQ(ParentOf(manager.GetChannelGroup_NoFX_UseVolume()),
              manager.GetChannelGroup_NoFX_IgnoreVolume());
    EXPECT_NE(manager.GetSoundManager(), nullptr);
    char name[32];
    manager.GetChannelGroup_FX_UseVolume()->getName(name, sizeof(name));
    EXPECT_STREQ(name, "FX_UseVol");
}

// "Default Speaker Mode" above the driver's is lowered to the driver's, except mode 7.
TEST_F(AudioManagerTest, TheSpeakerModeAskedOfTheKitFollowsTheStereoDriverExceptMode7)
{
    AudioManager::SetKitOutput(kOutputAutoDetect, nullptr);
    DeviceDriver stereo;
    std::strcpy(stereo.name, "stereo");
    stereo.speakerMode = kSpeakerModeStereo;
    SetDeviceProfile(&stereo, 1);
    // The driver's mode is 2. Setting 5 lies above it and is lowered to 2, 7 is passed on although
    // it is higher, 1 lies below and stays, and 2 is the boundary where nothing changes.
    const struct
    {
        int32_t setting;
        int32_t asked;
    } kCases[] = {{5, 2}, {7, 7}, {1, 1}, {2, 2}};
    for (const auto& c : kCases)
    {
        AudioManager& manager = Make([&](AudioManager& m) { m.m_DefaultSpeakerMode = c.setting; });
        ASSERT_NE(manager.GetKitSystem(), nullptr);
        int32_t mode = 0;
        manager.GetKitSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, c.asked) << "setting " << c.setting;
        // The same steps as TearDown, needed in each pass because the next Make would otherwise
        // lose this manager. The null keeps TearDown from deleting it twice.
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        Object::DeleteObjectInternal(m_Manager);
        m_Manager = nullptr;
    }
}

TEST_F(AudioManagerTest, ChangingOnlyVolumeOrRolloffScaleReappliesWithoutARestart)
{
    AudioManager& manager = Make();
    EXPECT_EQ(g_ArrayCalls, 0) << "the first start is not a change";
    // Kept to compare after the second load: the same pointer, together with no calls in either
    // recorder, shows that the groups were not built again.
    ChannelGroup* group = manager.GetChannelGroup_FX_UseVolume();
    manager.m_Volume = 0.25f;
    manager.m_RolloffScale = 3.0f;
    // Loading an already running manager again is how these tests apply edited settings.
    manager.AwakeFromLoad(0);
    EXPECT_EQ(g_ArrayCalls, 0);
    EXPECT_TRUE(g_ScriptCalls.empty());
    EXPECT_EQ(manager.GetChannelGroup_FX_UseVolume(), group);
    float volume = 0.0f;
    group->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    manager.GetChannelGroup_NoFX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    // The volume goes only to the two "use volume" groups. Their parent stays at 1, so sounds that
    // ignore the volume keep their level.
    manager.GetChannelGroup_FX_IgnoreVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);
    // Each start value differs from the one expected below, so an output that get3DSettings leaves
    // alone is noticed.
    float doppler = -1.0f, distance = 0.0f, rolloff = 0.0f;
    manager.GetKitSystem()->get3DSettings(&doppler, &distance, &rolloff);
    EXPECT_EQ(doppler, 0.0f);
    EXPECT_EQ(distance, 1.0f);
    EXPECT_EQ(rolloff, 3.0f);
}

TEST_F(AudioManagerTest, ChangingTheRealVoiceCountRestartsOnceWithOneConfigurationChangedCall)
{
    AudioManager& manager = Make();
    // Unlike volume or rolloff scale, the voice count cannot be applied to a running kit, so this
    // load restarts it. Both recorders see one call, with false because no device changed.
    manager.m_RealVoiceCount = 8;
    manager.AwakeFromLoad(0);
    EXPECT_EQ(g_ArrayCalls, 1);
    EXPECT_EQ(g_ScriptCalls, std::vector<bool>{false});
    int32_t channels = 0;
    manager.GetKitSystem()->getSoftwareChannels(&channels);
    EXPECT_EQ(channels, 8);
    manager.Update();
    EXPECT_EQ(g_ArrayCalls, 1) << "the change was delivered once";
}

// A handler that changes the configuration again is entered once more, then refused at depth 2.
TEST_F(AudioManagerTest, AHandlerThatChangesTheConfigurationAgainIsRefusedAtDepthTwo)
{
    AudioManager& manager = Make();
    // The lambda captures nothing, so it converts to the plain function pointer of the hook. It
    // finds the manager through GetAudioManager for the same reason.
    GetEngineServices().audioConfigurationChangedScript = [](bool deviceWasChanged)
    {
        NoteScriptCall(deviceWasChanged);
        AudioManager& m = GetAudioManager();
        // The trace: the test loads with 10 and the first call sets 11 and loads; that restart
        // makes the second call, which sets 12 and loads; this third delivery is refused with the
        // error. Hence two script calls, two array calls, one error and a final setting of 12.
        m.m_RealVoiceCount += 1;
        m.AwakeFromLoad(0);
    };
    LogCapture log;
    manager.m_RealVoiceCount = 10;
    manager.AwakeFromLoad(0);
    EXPECT_EQ(g_ScriptCalls.size(), 2u);
    EXPECT_EQ(g_ArrayCalls, 2);
    ASSERT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(log.Messages()[0].message, kAudioRecursionMessage);
    EXPECT_EQ(manager.m_RealVoiceCount, 12);
    ASSERT_NE(manager.GetKitSystem(), nullptr);
}

TEST_F(AudioManagerTest, ScheduledStartsCountFromTheClockOrFromThePauseTicks)
{
    // A negative time is a delay from the current clock: 0.5 s × 48000 = 24000 ticks after 10000,
    // so 34000. A positive time is absolute and shifted by the pause ticks, with the clock
    // ignored: 2 s gives 96000 + 777 = 96777. Zero means no scheduled start and gives 0.
    EXPECT_EQ(AudioManager::ScheduledStartClock(-0.5, 10000, 777, 48000), 10000u + 24000u);
    EXPECT_EQ(AudioManager::ScheduledStartClock(2.0, 10000, 777, 48000), 777u + 96000u);
    EXPECT_EQ(AudioManager::ScheduledStartClock(0.0, 10000, 777, 48000), 0u);
    // Past 2^32: the clock is one 64-bit value.
    EXPECT_EQ(AudioManager::ScheduledStartClock(-1.0, uint64_t(1) << 32, 0, 48000),
              (uint64_t(1) << 32) + 48000u);
}

// With 1000-frame buffers each kit update mixes 1000 ticks in the non-real-time output (the
// start-up's reverb rerouting updates the kit once).
TEST_F(AudioManagerTest, PausingForAThousandTicksAddsExactlyAThousand)
{
    AudioManager& manager = Make([](AudioManager& m) { m.m_DSPBufferSize = 1000; });
    manager.Update();
    // 1000 ticks from the start-up's kit update and 1000 from the Update above. The pause below
    // therefore starts at 2000 and ends at 3000.
    ASSERT_EQ(manager.GetDSPClock(), 2000u);
    manager.SetPlayerPause(true);
    // The argument tells whether the source ignores the listener's pause. The player's pause holds
    // even such a source, while the listener's pause, tested further down, holds only the others.
    EXPECT_TRUE(manager.IsSourcePaused(true));
    manager.Update();
    manager.SetPlayerPause(false);
    EXPECT_EQ(manager.GetAccumulatedPauseTicks(), 1000u);
    EXPECT_FALSE(manager.IsSourcePaused(false));

    // Both pauses at once record one start; the ticks count until neither is set.
    manager.SetListenerPause(true);
    EXPECT_TRUE(manager.IsSourcePaused(false));
    EXPECT_FALSE(manager.IsSourcePaused(true));
    manager.Update();
    // The listener's pause began at 3000 and the clock is now at 4000. This second pause must not
    // move the recorded start, or the ticks already passed would be lost.
    manager.SetPlayerPause(true);
    manager.Update();
    manager.SetListenerPause(false);
    // Still the 1000 from the first pause: at 5000 the player's pause is set, so the span is not
    // closed yet. It closes at 6000 and adds 6000 - 3000 = 3000, which makes 4000.
    EXPECT_EQ(manager.GetAccumulatedPauseTicks(), 1000u);
    manager.Update();
    manager.SetPlayerPause(false);
    EXPECT_EQ(manager.GetAccumulatedPauseTicks(), 4000u);
}

TEST_F(AudioManagerTest, SettingsOutOfRangeAreClampedAtLoad)
{
    // `set` is handed to Make as its configure step, so the bad value is in place before the load;
    // `check` then reads the field that the load corrected. Neither lambda captures, which lets
    // them be stored as plain function pointers.
    struct Case
    {
        const char* what;
        void (*set)(AudioManager&);
        bool (*check)(const AudioManager&);
    };
    const Case kCases[] = {
        {"0 real voices", [](AudioManager& m) { m.m_RealVoiceCount = 0; },
         [](const AudioManager& m) { return m.m_RealVoiceCount == 1; }},
        {"300 real voices", [](AudioManager& m) { m.m_RealVoiceCount = 300; },
         [](const AudioManager& m) { return m.m_RealVoiceCount == 255; }},
        {"volume -1", [](AudioManager& m) { m.m_Volume = -1.0f; },
         [](const AudioManager& m) { return m.m_Volume == 0.0f; }},
        {"volume 2", [](AudioManager& m) { m.m_Volume = 2.0f; },
         [](const AudioManager& m) { return m.m_Volume == 1.0f; }},
        {"5000 virtual voices", [](AudioManager& m) { m.m_VirtualVoiceCount = 5000; },
         [](const AudioManager& m) { return m.m_VirtualVoiceCount == 4095; }},
        {"speaker mode 9", [](AudioManager& m) { m.m_DefaultSpeakerMode = 9; },
         [](const AudioManager& m) { return m.m_DefaultSpeakerMode == 7; }},
        {"sample rate 200000", [](AudioManager& m) { m.m_SampleRate = 200000; },
         [](const AudioManager& m) { return m.m_SampleRate == 96000; }},
        {"buffer 9000", [](AudioManager& m) { m.m_DSPBufferSize = 9000; },
         [](const AudioManager& m) { return m.m_DSPBufferSize == 8192; }},
        {"rolloff 11", [](AudioManager& m) { m.m_RolloffScale = 11.0f; },
         [](const AudioManager& m) { return m.m_RolloffScale == 10.0f; }},
        {"doppler -2", [](AudioManager& m) { m.m_DopplerFactor = -2.0f; },
         [](const AudioManager& m) { return m.m_DopplerFactor == 0.0f; }},
    };
    for (const Case& c : kCases)
    {
        // Make loads the manager, and the clamp writes back to the field itself: 300 real voices
        // read as 255 afterwards, not merely as a limit applied inside the kit.
        AudioManager& manager = Make(c.set);
        EXPECT_TRUE(c.check(manager)) << c.what;
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        Object::DeleteObjectInternal(m_Manager);
        m_Manager = nullptr;
    }
}

// A selected device that vanishes from the device list: the warning, then one restart in that
// update, and none in the next.
TEST_F(AudioManagerTest, ADeviceChangeThatCannotBeFollowedRestartsTheKitOnce)
{
    AudioManager::SetKitOutput(kOutputAutoDetect, nullptr);
    DeviceDriver drivers[2];
    std::strcpy(drivers[0].name, "speakers");
    // Devices are told apart by their ids, and one differing byte is enough. The ids built below
    // use the same bytes to select a device.
    drivers[0].guid.bytes[0] = 1;
    std::strcpy(drivers[1].name, "headphones");
    drivers[1].guid.bytes[0] = 2;
    SetDeviceProfile(drivers, 2);
    AudioManager& manager = Make();
    ASSERT_EQ(manager.GetOutputDriverCount(), 2);
    AudioOutputDeviceID headphones;
    headphones.bytes[0] = 2;
    ASSERT_TRUE(manager.SelectOutputDevice(&headphones));
    manager.Update();
    // A selection that works is reported with true and without a restart's false entry beside it.
    EXPECT_EQ(g_ScriptCalls, std::vector<bool>{true}) << "a followed device change";
    AudioOutputDeviceID unknown;
    unknown.bytes[0] = 9;
    EXPECT_FALSE(manager.SelectOutputDevice(&unknown));

    // Cleared so that the vector below holds only what follows the device's disappearance. The log
    // capture starts here too, which keeps messages from the earlier selections out of the count.
    g_ScriptCalls.clear();
    LogCapture log;
    // Passing a count of 1 drops "headphones", the selected device, and leaves "speakers".
    SetDeviceProfile(drivers, 1);
    manager.Update();
    ASSERT_EQ(log.Count(kLogTypeWarning), 1u);
    EXPECT_NE(log.Messages()[0].message.find("Default audio device was changed, but the audio system failed"),
              std::string::npos);
    // The restart is reported with false even though a device change led to it: true stands for a
    // change the running kit could follow.
    EXPECT_EQ(g_ScriptCalls, std::vector<bool>{false}) << "one restart";
    ASSERT_NE(manager.GetKitSystem(), nullptr);
    manager.Update();
    EXPECT_EQ(g_ScriptCalls.size(), 1u) << "the request was cleared";
}

TEST_F(AudioManagerTest, SettingsRoundTripThroughTheSerializedForm)
{
    // These managers are never loaded, so no kit starts and only the fields matter. The two
    // readers keep the Reset defaults, which exposes a changed field that the transfer leaves out.
    auto make = [](bool changed)
    {
        Object* object =
            Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        AudioManager* manager = static_cast<AudioManager*>(object);
        manager->Reset();
        if (changed)
        {
            manager->m_Volume = 0.5f;
            manager->m_RolloffScale = 2.0f;
            manager->m_DopplerFactor = 3.0f;
            manager->m_DefaultSpeakerMode = 5;
            manager->m_SampleRate = 44100;
            manager->m_DSPBufferSize = 512;
            manager->m_VirtualVoiceCount = 100;
            manager->m_RealVoiceCount = 16;
            manager->m_SpatializerPlugin = "spatial";
            manager->m_DisableAudio = true;
            manager->m_VirtualizeEffects = false;
        }
        return manager;
    };
    AudioManager* source = make(true);
    AudioManager* copy = make(false);
    AudioManager* swapped = make(false);
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (const AudioManager* read : {copy, swapped})
    {
        EXPECT_EQ(read->m_Volume, 0.5f);
        EXPECT_EQ(read->m_DopplerFactor, 3.0f);
        EXPECT_EQ(read->m_DefaultSpeakerMode, 5);
        EXPECT_EQ(read->m_RealVoiceCount, 16);
        EXPECT_STREQ(read->m_SpatializerPlugin.c_str(), "spatial");
        EXPECT_TRUE(read->m_DisableAudio);
        EXPECT_FALSE(read->m_VirtualizeEffects);
    }
    // The three objects are neither in m_Manager nor in the manager context, so TearDown does not
    // know them. The checks above are EXPECTs and not ASSERTs, so a failure still reaches these
    // deletions.
    Object::DeleteObjectInternal(source);
    Object::DeleteObjectInternal(copy);
    Object::DeleteObjectInternal(swapped);
}

// A driver that does not start: the error, then the no-sound output with every group.
TEST_F(AudioManagerTest, AnOutputDeviceThatDoesNotStartFallsBackToTheNullOutput)
{
    AudioManager::SetKitOutput(kOutputAutoDetect, nullptr);
    DeviceDriver broken;
    std::strcpy(broken.name, "broken");
    broken.failsToStart = true;
    SetDeviceProfile(&broken, 1);
    LogCapture log;
    AudioManager& manager = Make();
    // Falling back is reported as one error, yet the manager counts as working: it has a system
    // and groups, and IsAudioDisabled stays false.
    ASSERT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(log.Messages()[0].message, kAudioOutputFallbackMessage);
    ASSERT_NE(manager.GetKitSystem(), nullptr);
    OutputType output = kOutputUnknown;
    manager.GetKitSystem()->getOutput(&output);
    EXPECT_EQ(output, kOutputNoSound);
    EXPECT_NE(manager.GetChannelGroup_NoFX_UseVolume(), nullptr);
    EXPECT_FALSE(manager.IsAudioDisabled());
}

// Selecting a driver that does not start goes back to the previous driver and fails.
TEST_F(AudioManagerTest, SelectingADeviceThatDoesNotStartKeepsThePreviousDriver)
{
    AudioManager::SetKitOutput(kOutputAutoDetect, nullptr);
    DeviceDriver drivers[2];
    drivers[0].guid.bytes[0] = 1;
    drivers[1].guid.bytes[0] = 2;
    drivers[1].failsToStart = true;
    SetDeviceProfile(drivers, 2);
    AudioManager& manager = Make();
    AudioOutputDeviceID broken;
    broken.bytes[0] = 2;
    EXPECT_FALSE(manager.SelectOutputDevice(&broken));
    int32_t driver = -1;
    manager.GetKitSystem()->getDriver(&driver);
    // Driver 0 is the one the kit started with; the start value of -1 cannot be mistaken for it.
    EXPECT_EQ(driver, 0);
    manager.Update();
    // The failed selection leaves nothing pending, so the following Update reports no
    // configuration change.
    EXPECT_TRUE(g_ScriptCalls.empty());
    EXPECT_TRUE(manager.SelectOutputDevice(nullptr)) << "the default device";
}

// The kit opens, reads and closes sound files through the engine's file system.
TEST_F(AudioManagerTest, KitSoundsReadTheirFilesThroughTheEngineFileSystem)
{
    AudioManager& manager = Make();
    TempFolder folder;
    const std::string path = folder / "silence.wav";
    ASSERT_TRUE(WriteSilence(path));
    Sound* sound = nullptr;
    ASSERT_EQ(manager.GetKitSystem()->createSound(path.c_str(), 0, nullptr, &sound), kOK);
    uint32_t frames = 0;
    sound->getLength(&frames, kTimeUnitPCM);
    // The length in PCM units counts frames, so it matches the 12000 written whatever the sample
    // format.
    EXPECT_EQ(frames, 12000u);
    EXPECT_EQ(sound->release(), kOK);
    Sound* missing = nullptr;
    EXPECT_EQ(manager.GetKitSystem()->createSound((folder / "missing.wav").c_str(), 0, nullptr, &missing),
              kErrFileNotFound);
}

// The kit's memory goes through the engine's labels: sample data under "FMODSample", decoded
// streams under "FMODStream", mix buffers under "FMODExtraDSP".
TEST_F(AudioManagerTest, TheKitAllocatesUnderTheEnginesAudioLabels)
{
    auto stats = [](MemLabelId label) { return GetMemoryManager().GetLabelStatistics(label); };
    // Taken before Make because the mix buffers are allocated during start-up. The two sound
    // baselines further down come after it, so that they measure only the sounds.
    const MemoryLabelStatistics dspBefore = stats(kMemFMODExtraDSP);
    AudioManager& manager = Make();
    EXPECT_GT(stats(kMemFMODExtraDSP).bytes, dspBefore.bytes) << "the groups' mix buffers";
    TempFolder folder;
    const std::string path = folder / "silence.wav";
    ASSERT_TRUE(WriteSilence(path));
    const MemoryLabelStatistics sampleBefore = stats(kMemFMODSample);
    const MemoryLabelStatistics streamBefore = stats(kMemFMODStream);
    Sound* sample = nullptr;
    Sound* stream = nullptr;
    ASSERT_EQ(manager.GetKitSystem()->createSound(path.c_str(), 0, nullptr, &sample), kOK);
    ASSERT_EQ(manager.GetKitSystem()->createStream(path.c_str(), 0, nullptr, &stream), kOK);
    // The samples are held as floats although the file is 16-bit: 12000 × 4 = 48000 bytes at
    // least. A stream keeps just a window of the file, so for it the test asks only for some
    // memory.
    EXPECT_GE(stats(kMemFMODSample).bytes - sampleBefore.bytes, int64_t(12000 * sizeof(float)));
    EXPECT_GT(stats(kMemFMODStream).bytes - streamBefore.bytes, 0) << "the stream's window";
    sample->release();
    stream->release();
    // Equal allocation counts show that each release gave back all it took under its label.
    EXPECT_EQ(stats(kMemFMODSample).allocations, sampleBefore.allocations);
    EXPECT_EQ(stats(kMemFMODStream).allocations, streamBefore.allocations);
}

// The master unit counts every mixed frame into the record; its frame flags and rate follow the
// frame updates.
TEST_F(AudioManagerTest, TheMasterUnitAdvancesTheDSPClockRecordWithTheKit)
{
    AudioManager& manager = Make([](AudioManager& m) { m.m_DSPBufferSize = 256; });
    AudioDSPClockRecord& record = GetAudioDSPClockRecord();
    // The record is reached through a global accessor and is not tied to this manager, and the
    // kit's clock has already moved during start-up. Both are therefore compared as differences: 5
    // updates × 256 frames = 1280.
    const uint64_t start = record.masterClock.load();
    const uint64_t kitStart = manager.GetDSPClock();
    EXPECT_EQ(record.dspBufferLength.load(), 256u);
    for (int i = 0; i < 5; ++i)
        manager.Update();
    EXPECT_EQ(record.masterClock.load() - start, 5u * 256u);
    EXPECT_EQ(manager.GetDSPClock() - kitStart, 5u * 256u);
    EXPECT_EQ(record.outputSampleRate.load(), uint32_t(manager.GetOutputSampleRate()));
    EXPECT_EQ(record.frameFlags.load() & 3u, 1u);
}

// The record's clock is read on the main thread while the kit's mixer thread advances it (run
// under the thread sanitizer: a plain two-word add races here).
TEST_F(AudioManagerTest, TheDSPClockRecordIsReadWhileTheMixerThreadAdvancesIt)
{
    // This output mixes on its own thread, so the clock advances although the test never calls
    // Update.
    AudioManager::SetKitOutput(kOutputNoSound, nullptr);
    Make([](AudioManager& m) { m.m_DSPBufferSize = 64; });
    AudioDSPClockRecord& record = GetAudioDSPClockRecord();
    uint64_t previous = record.masterClock.load();
    const uint64_t start = previous;
    // The time limit turns a stalled mixer into a failed check at the end instead of a loop that
    // never finishes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (previous - start < 64 * 20 && std::chrono::steady_clock::now() < deadline)
    {
        // Relaxed order is enough because only the counter's own value is used and no other data
        // is read on the strength of it. Successive reads of one atomic by one thread cannot go
        // back in its modification order, so a smaller value would mean the clock itself was set
        // back.
        const uint64_t now = record.masterClock.load(std::memory_order_relaxed);
        ASSERT_GE(now, previous);
        previous = now;
    }
    // 64 × 20 = 1280 frames, that is twenty buffers, so the reads overlap many advances and not
    // just one.
    EXPECT_GE(previous - start, 64u * 20u);
}
} // namespace
