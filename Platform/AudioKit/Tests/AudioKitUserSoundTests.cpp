// User sounds: a user sample read whole at creation in the creator's chunks, a user stream mixed
// across its window's slides and ended at its length, seeks and loops sent to the set-position
// callback, a stream released from inside its own read, and a release from the main thread while
// the mixer thread's read is in flight.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/Tests/AudioKitTestSupport.h"
#include "TestSupport/Gate.h"
#include "TestSupport/TempFolder.h"

using namespace audiokit;
using namespace audiokit_test;

namespace
{
constexpr int kRate = 48000;
constexpr uint32_t kBlock = 1024;
const float kCentreGain = std::cos(3.14159265f * 0.25f);

// What the callbacks of one user sound see and do; the sound's user data points at it.
struct Source
{
    std::atomic<int32_t> reads{0};
    std::vector<uint32_t> readSizes; // bytes of each read (main-thread tests only)
    std::vector<uint32_t> seeks;
    uint64_t next = 0; // the frame value the next read starts with
    bool releaseInRead = false;
    Gate* inside = nullptr;  // opened when a read begins
    Gate* release = nullptr; // a read waits for it
    std::atomic<bool> readReturned{false};
};

Source& SourceOf(Sound* sound)
{
    void* data = nullptr;
    sound->getUserData(&data);
    return *static_cast<Source*>(data);
}

// Float frames whose value is their stream frame / 100000 (a ramp the test can check anywhere).
Result RampRead(Sound* sound, void* data, uint32_t length)
{
    Source& source = SourceOf(sound);
    ++source.reads;
    if (source.inside != nullptr)
    {
        source.inside->Open();
        source.release->Wait();
    }
    else
        source.readSizes.push_back(length);
    float* out = static_cast<float*>(data);
    for (uint32_t i = 0; i < length / 4; ++i)
        out[i] = float(source.next++) / 100000.0f;
    if (source.releaseInRead)
    {
        source.releaseInRead = false;
        sound->release();
    }
    source.readReturned = true;
    return kOK;
}

Result RecordSeek(Sound* sound, int32_t, uint32_t position, uint32_t unit)
{
    Source& source = SourceOf(sound);
    EXPECT_EQ(unit, kTimeUnitPCM);
    source.seeks.push_back(position);
    source.next = position;
    return kOK;
}

class AudioKitUserSound : public TempFolderTest
{
protected:
    void TearDown() override
    {
        if (m_System != nullptr)
            m_System->release();
    }

    void Start(OutputType output, const std::string& wav = "")
    {
        ASSERT_EQ(System_Create(&m_System), kOK);
        ASSERT_EQ(m_System->setOutput(output), kOK);
        if (!wav.empty())
        {
            ASSERT_EQ(m_System->setOutputFile(wav.c_str()), kOK);
        }
        ASSERT_EQ(m_System->setDSPBufferSize(kBlock, 4), kOK);
        ASSERT_EQ(m_System->setSoftwareFormat(kRate, kSoundFormatPCMFloat, 0, 8, kResamplerLinear), kOK);
        ASSERT_EQ(m_System->init(64, 0, nullptr), kOK);
    }

    // A mono float user sound of `frames` frames at the output's rate reading through RampRead.
    Sound* User(Source& source, uint32_t frames, bool stream, uint32_t decodeBytes = 4096,
                SoundFormat format = kSoundFormatPCMFloat)
    {
        CreateSoundInfo info;
        info.numChannels = 1;
        info.defaultFrequency = kRate;
        info.format = format;
        info.length = frames * (format == kSoundFormatPCM16 ? 2u : 4u);
        info.decodeBufferSize = decodeBytes;
        info.pcmRead = &RampRead;
        info.pcmSetPosition = &RecordSeek;
        info.userData = &source;
        Sound* sound = nullptr;
        const uint32_t mode =
            kModeOpenUser | kMode2D | kModeLoopOff | (stream ? kModeCreateStream : kModeCreateSample);
        EXPECT_EQ(m_System->createSound(nullptr, mode, &info, &sound), kOK);
        return sound;
    }

    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(m_System->update(), kOK);
    }

    System* m_System = nullptr;
};

TEST_F(AudioKitUserSound, AUserSampleReadsItsFramesAtCreationInTheCreatorsChunks)
{
    Start(kOutputNoSoundNRT);
    Source source;
    Sound* sound = User(source, 2500, false, 4000);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(source.readSizes, (std::vector<uint32_t>{4000, 4000, 2000}));
    uint32_t length = 0;
    ASSERT_EQ(sound->getLength(&length, kTimeUnitPCM), kOK);
    EXPECT_EQ(length, 2500u);
    Updates(3);
    EXPECT_EQ(source.reads.load(), 3) << "a sample is never read again";

    // Refusals: no read callback, no channels, an unknown format, no length.
    CreateSoundInfo bad;
    bad.numChannels = 1;
    bad.defaultFrequency = kRate;
    bad.format = kSoundFormatPCMFloat;
    bad.length = 400;
    Sound* none = nullptr;
    EXPECT_EQ(m_System->createSound(nullptr, kModeOpenUser, &bad, &none), kErrInvalidParam);
    bad.pcmRead = &RampRead;
    bad.userData = &source;
    bad.numChannels = 0;
    EXPECT_EQ(m_System->createSound(nullptr, kModeOpenUser, &bad, &none), kErrInvalidParam);
    bad.numChannels = 1;
    bad.format = kSoundFormatNone;
    EXPECT_EQ(m_System->createSound(nullptr, kModeOpenUser, &bad, &none), kErrInvalidParam);
    bad.format = kSoundFormatPCMFloat;
    bad.length = 2;
    EXPECT_EQ(m_System->createSound(nullptr, kModeOpenUser, &bad, &none), kErrInvalidParam);
    EXPECT_EQ(none, nullptr);
}

// A stream longer than its window plays on without a gap while its window slides, and its voice
// ends at the stream's length.
TEST_F(AudioKitUserSound, AUserStreamPlaysAcrossItsWindowAndEndsAtItsLength)
{
    const std::string out = m_Temp / "out.wav";
    Start(kOutputWavWriterNRT, out);
    Source source;
    constexpr uint32_t kFrames = 30000; // about three windows of 8 blocks
    Sound* sound = User(source, kFrames, true);
    ASSERT_NE(sound, nullptr);
    const int32_t atCreation = source.reads.load();
    EXPECT_GT(atCreation, 0) << "the first window is read at creation";
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
    static int s_Ends;
    s_Ends = 0;
    channel->setCallback(
        [](Channel*, int32_t type, void*, void*)
        {
            s_Ends += type == kChannelCallbackEnd ? 1 : 0;
            return kOK;
        });
    uint32_t position = 0;
    Updates(35);
    EXPECT_GT(source.reads.load(), atCreation);
    EXPECT_EQ(s_Ends, 1);
    EXPECT_NE(channel->getPosition(&position, kTimeUnitPCM), kOK) << "the voice has ended";
    ASSERT_EQ(m_System->close(), kOK);
    const WavData mixed = ReadWav(out);
    ASSERT_GE(mixed.Frames(), size_t(kFrames) + 10);
    for (uint32_t i = 0; i < kFrames; ++i)
        ASSERT_NEAR(mixed.At(i, 0), float(i) / 100000.0f * kCentreGain, 1e-5f) << i;
    for (size_t i = kFrames; i < mixed.Frames(); ++i)
        ASSERT_EQ(mixed.At(i, 0), 0.0f) << i;
}

// setPosition moves the stream: the set-position callback comes before the next read, and the
// channel answers the stream's position. A looping voice starts the stream again at its end.
TEST_F(AudioKitUserSound, SeeksAndLoopsReachTheSetPositionCallback)
{
    Start(kOutputNoSoundNRT);
    Source source;
    Sound* sound = User(source, 20000, true);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
    Updates(2);
    uint32_t position = 0;
    ASSERT_EQ(channel->getPosition(&position, kTimeUnitPCM), kOK);
    EXPECT_EQ(position, 2 * kBlock);
    ASSERT_EQ(channel->setPosition(15000, kTimeUnitPCM), kOK);
    ASSERT_EQ(channel->getPosition(&position, kTimeUnitPCM), kOK);
    EXPECT_EQ(position, 15000u);
    EXPECT_EQ(channel->setPosition(20001, kTimeUnitPCM), kErrInvalidPosition);
    EXPECT_TRUE(source.seeks.empty()) << "sent on the mixing side";
    Updates(1);
    EXPECT_EQ(source.seeks, (std::vector<uint32_t>{15000}));
    ASSERT_EQ(channel->getPosition(&position, kTimeUnitPCM), kOK);
    EXPECT_EQ(position, 15000 + kBlock);

    ASSERT_EQ(channel->setMode(kModeLoopNormal), kOK);
    Updates(8);
    EXPECT_EQ(source.seeks, (std::vector<uint32_t>{15000, 0})) << "the stream starts again after its end";
    bool playing = false;
    ASSERT_EQ(channel->isPlaying(&playing), kOK);
    EXPECT_TRUE(playing);
}

// A read that releases its own sound: the sound goes once the read has returned, its voice ends
// and the end callback arrives (run under the address sanitizer).
TEST_F(AudioKitUserSound, AStreamReleasedInsideItsOwnReadGoesAfterTheRead)
{
    Start(kOutputNoSoundNRT);
    Source source;
    Sound* sound = User(source, 200000, true);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
    static int s_Ends;
    s_Ends = 0;
    channel->setCallback(
        [](Channel*, int32_t type, void*, void*)
        {
            s_Ends += type == kChannelCallbackEnd ? 1 : 0;
            return kOK;
        });
    source.releaseInRead = true;
    const int32_t before = source.reads.load();
    for (int i = 0; i < 20 && source.reads.load() == before; ++i)
        Updates(1);
    ASSERT_GT(source.reads.load(), before);
    Updates(1);
    EXPECT_EQ(s_Ends, 1);
    const int32_t after = source.reads.load();
    Updates(4);
    EXPECT_EQ(source.reads.load(), after) << "a released stream is read no more";
}

// The mixer thread is inside a stream's read when the main thread releases the sound: the release
// waits for the read to return (run under the address and thread sanitizers).
TEST_F(AudioKitUserSound, AReleaseWaitsForTheMixerThreadsReadInFlight)
{
    Start(kOutputNoSound);
    Source source;
    Sound* sound = User(source, 400000, true);
    // The first window is read at creation; from here the mixer thread's reads wait at the gate.
    Gate inside, release;
    source.release = &release;
    source.inside = &inside;
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
    inside.Wait();
    std::atomic<bool> released{false};
    std::thread releaser(
        [&]
        {
            sound->release();
            released = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(released.load()) << "the sound went while its read ran";
    release.Open();
    releaser.join();
    EXPECT_TRUE(released.load());
    EXPECT_TRUE(source.readReturned.load());
}
} // namespace
