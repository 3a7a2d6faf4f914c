// Callbacks that run with the mix lock released: a custom unit made with readWithoutLock calls the
// kit from inside its read on either output (under a watchdog: a read that waited for the lock its
// own thread holds would hang), a unit or group released from inside a read goes when the block
// ends, another thread's release waits for the block while other calls go on, and a user stream
// released from inside its read is read no more (run under the address and thread sanitizers).
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "TestSupport/Gate.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/Watchdog.h"

using namespace audiokit;

// Named: the unity build puts these beside other tests' unnamed namespaces.
namespace unlocked_read_tests
{
constexpr int kRate = 48000;
constexpr uint32_t kBlock = 256;

// What a read does, set by each test (the read's user data is its Reader).
struct Reader
{
    System* system = nullptr;
    Channel* channel = nullptr;
    DSP* self = nullptr;
    ChannelGroup* group = nullptr;
    std::atomic<int32_t> reads{0};
    std::atomic<bool> releaseSelf{false};
    std::atomic<bool> releaseGroup{false};
    Gate* inside = nullptr;  // opened by the first read
    Gate* proceed = nullptr; // the first read waits for it
    std::atomic<bool> returned{false};
    std::vector<std::string> failures; // written by the reading thread only
};

void Expect(Reader& reader, bool condition, const char* what)
{
    if (!condition)
        reader.failures.push_back(what);
}

Result Read(DSPState* state, float* in, float* out, uint32_t length, int32_t channels, int32_t)
{
    Reader& reader = *static_cast<Reader*>(state->pluginData);
    const int32_t n = reader.reads.fetch_add(1);
    std::memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
    if (n == 0 && reader.inside != nullptr)
    {
        reader.inside->Open();
        reader.proceed->Wait();
    }
    // Calls that take the mix lock: they would wait for ever if the read ran under it.
    if (reader.channel != nullptr)
    {
        bool playing = false;
        Expect(reader, reader.channel->isPlaying(&playing) == kOK, "isPlaying answers");
        reader.channel->setVolume(0.5f);
    }
    ChannelGroup* master = nullptr;
    reader.system->getMasterChannelGroup(&master);
    int32_t groups = -1;
    Expect(reader, master->getNumGroups(&groups) == kOK, "getNumGroups answers");
    reader.self->setBypass(false);
    DSPDescription other;
    other.read = [](DSPState*, float*, float*, uint32_t, int32_t, int32_t) { return kOK; };
    DSP* made = nullptr;
    Expect(reader, reader.system->createDSP(&other, &made) == kOK, "createDSP answers");
    Expect(reader, made->release() == kOK, "a new unit's release answers");
    // The step in progress goes on when the read returns: no nested mix, no close under it.
    Expect(reader, reader.system->update() == kOK, "update from inside a read answers");
    Expect(reader, reader.system->close() == kErrUnsupported, "close from inside a read is refused");
    if (reader.releaseGroup.exchange(false) && reader.group != nullptr)
        Expect(reader, reader.group->release() == kOK, "the group's release answers");
    if (reader.releaseSelf.exchange(false))
        Expect(reader, reader.self->release() == kOK, "the unit's own release answers");
    reader.returned.store(true);
    return kOK;
}

class UnlockedReadTest : public TempFolderTest
{
protected:
    void TearDown() override
    {
        if (m_System != nullptr)
        {
            EXPECT_EQ(m_System->release(), kOK);
        }
    }
    void Start(OutputType output)
    {
        ASSERT_EQ(System_Create(&m_System), kOK);
        ASSERT_EQ(m_System->setOutput(output), kOK);
        ASSERT_EQ(m_System->setDSPBufferSize(kBlock, 4), kOK);
        ASSERT_EQ(m_System->setSoftwareFormat(kRate, kSoundFormatPCMFloat, 0, 8, kResamplerLinear), kOK);
        ASSERT_EQ(m_System->init(16, 0, nullptr), kOK);
        m_RealTime = output == kOutputNoSound;
    }
    DSP* NewUnit(Reader& reader)
    {
        DSPDescription description;
        description.read = &Read;
        description.readWithoutLock = true;
        description.userData = &reader;
        DSP* unit = nullptr;
        EXPECT_EQ(m_System->createDSP(&description, &unit), kOK);
        reader.system = m_System;
        reader.self = unit;
        return unit;
    }
    // A looping one-second sound of 0.25 playing.
    Channel* PlayTone()
    {
        std::vector<float> samples(kRate, 0.25f);
        CreateSoundInfo info;
        info.length = uint32_t(samples.size() * sizeof(float));
        info.numChannels = 1;
        info.defaultFrequency = kRate;
        info.format = kSoundFormatPCMFloat;
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(samples.data()),
                                        kModeOpenMemory | kModeOpenRaw | kModeLoopNormal, &info, &sound),
                  kOK);
        Channel* channel = nullptr;
        EXPECT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
        return channel;
    }
    // Mixes until `done` (the real-time output mixes on its own; update delivers callbacks).
    template <class Done> void MixUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            ASSERT_EQ(m_System->update(), kOK);
            if (m_RealTime)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done());
    }

    System* m_System = nullptr;
    bool m_RealTime = false;
};

class AudioKitUnlockedRead : public UnlockedReadTest, public testing::WithParamInterface<OutputType>
{
};

// Units on a voice's chain and on the master group call the kit from inside their reads.
TEST_P(AudioKitUnlockedRead, AReadWithoutTheLockCallsTheKitOnEitherOutput)
{
    Watchdog watchdog("reads that call the kit", std::chrono::seconds(60));
    Start(GetParam());
    Reader onVoice, onMaster;
    Channel* channel = PlayTone();
    ASSERT_NE(channel, nullptr);
    onVoice.channel = channel;
    ASSERT_EQ(channel->addDSP(NewUnit(onVoice), nullptr), kOK);
    ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    ASSERT_EQ(master->addDSP(NewUnit(onMaster), nullptr), kOK);
    MixUntil([&] { return onVoice.reads.load() >= 5 && onMaster.reads.load() >= 5; });
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), kOK);
    EXPECT_TRUE(playing);
    ASSERT_EQ(m_System->close(), kOK);
    EXPECT_EQ(onVoice.failures, std::vector<std::string>{});
    EXPECT_EQ(onMaster.failures, std::vector<std::string>{});
}

// A read releases its own unit, and one releases the group it is mixed in: both leave their chains
// at once, are freed when the block ends, and are read no more.
TEST_P(AudioKitUnlockedRead, AUnitOrGroupReleasedFromInsideAReadGoesWhenTheBlockEnds)
{
    Watchdog watchdog("releases from inside reads", std::chrono::seconds(60));
    Start(GetParam());
    Reader own, inGroup;
    Channel* channel = PlayTone();
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->addDSP(NewUnit(own), nullptr), kOK);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("effects", &group), kOK);
    ChannelGroup* child = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("inner", &child), kOK);
    ASSERT_EQ(group->addGroup(child), kOK);
    ASSERT_EQ(group->addDSP(NewUnit(inGroup), nullptr), kOK);
    inGroup.group = group;
    Channel* second = PlayTone();
    ASSERT_EQ(second->setChannelGroup(child), kOK);
    MixUntil([&] { return own.reads.load() >= 2 && inGroup.reads.load() >= 2; });
    own.releaseSelf.store(true);
    inGroup.releaseGroup.store(true);
    MixUntil([&] { return !own.releaseSelf.load() && !inGroup.releaseGroup.load(); });
    const int32_t ownReads = own.reads.load();
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(m_System->update(), kOK);
    if (m_RealTime)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(own.reads.load(), ownReads) << "a released unit is read no more";
    int32_t groups = 0;
    ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    ASSERT_EQ(master->getNumGroups(&groups), kOK);
    EXPECT_EQ(groups, 1) << "the released group's child moved up to the master";
    bool playing = false;
    EXPECT_EQ(second->isPlaying(&playing), kOK);
    EXPECT_TRUE(playing) << "a voice of the released group plays on in the master";
    EXPECT_EQ(own.failures, std::vector<std::string>{});
    EXPECT_EQ(inGroup.failures, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioKitUnlockedRead, testing::Values(kOutputNoSoundNRT, kOutputNoSound),
                         [](const testing::TestParamInfo<OutputType>& info)
                         { return info.param == kOutputNoSound ? "RealTime" : "NonRealTime"; });

class AudioKitUnlockedReadCases : public UnlockedReadTest
{
};

// The mixer thread is held inside a read: the main thread's calls answer at once, and its release
// of the unit returns only after the read did (the interleaving that would free a unit under its
// read).
TEST_F(AudioKitUnlockedReadCases, AnotherThreadsReleaseWaitsForTheBlockWhileOtherCallsGoOn)
{
    Watchdog watchdog("a release racing a read", std::chrono::seconds(60));
    Start(kOutputNoSound);
    Gate inside, proceed;
    Reader reader;
    reader.inside = &inside;
    reader.proceed = &proceed;
    Channel* channel = PlayTone();
    reader.channel = channel;
    ASSERT_EQ(channel->addDSP(NewUnit(reader), nullptr), kOK);
    inside.Wait();
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), kOK) << "the lock is free during the read";
    EXPECT_TRUE(playing);
    std::thread opener(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            proceed.Open();
        });
    EXPECT_EQ(reader.self->release(), kOK);
    EXPECT_TRUE(reader.returned.load()) << "the release returned before the read";
    opener.join();
    EXPECT_EQ(reader.failures, std::vector<std::string>{});
}

// A user stream whose read releases its own sound: the job in flight reads no further chunk (its
// creator's data may be gone with the sound).
TEST_F(AudioKitUnlockedReadCases, AUserStreamReleasedFromInsideItsReadIsReadNoMore)
{
    Watchdog watchdog("a user stream released from inside its read", std::chrono::seconds(60));
    Start(kOutputNoSoundNRT);
    struct Stream
    {
        Sound* sound = nullptr;
        bool release = false;
        int32_t afterRelease = 0;
        bool released = false;
    };
    static Stream s_Stream;
    s_Stream = Stream{};
    CreateSoundInfo info;
    info.numChannels = 1;
    info.defaultFrequency = kRate;
    info.format = kSoundFormatPCMFloat;
    info.length = 60 * kRate * 4;
    info.decodeBufferSize = 64 * 4; // many chunks per window
    info.pcmRead = [](Sound* sound, void* data, uint32_t length)
    {
        if (s_Stream.released)
            ++s_Stream.afterRelease;
        std::memset(data, 0, length);
        if (s_Stream.release && !s_Stream.released)
        {
            s_Stream.released = true;
            EXPECT_EQ(sound->release(), kOK);
        }
        return kOK;
    };
    ASSERT_EQ(m_System->createSound(nullptr, kModeOpenUser | kModeCreateStream, &info, &s_Stream.sound), kOK);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, s_Stream.sound, false, &channel), kOK);
    s_Stream.release = true;
    for (int i = 0; i < 64 && !s_Stream.released; ++i)
        ASSERT_EQ(m_System->update(), kOK);
    ASSERT_TRUE(s_Stream.released);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(m_System->update(), kOK);
    EXPECT_EQ(s_Stream.afterRelease, 0);
}
} // namespace unlocked_read_tests
