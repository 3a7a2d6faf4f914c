// The decoded size of a sound is bounded: a header frame count past the per-sound limit is refused
// before anything is decoded, the system's sample budget bounds what its sounds hold together
// (containers counted as one sound), and a container whose entries share bytes is refused.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitContainer.h"
#include "Platform/AudioKit/Tests/AudioKitTestSupport.h"
#include "TestSupport/TempFolder.h"

using namespace audiokit;
using namespace audiokit_test;

// Named: the unity build puts these beside other tests' unnamed namespaces.
namespace decode_bound_tests
{
constexpr int kRate = 48000;

std::vector<uint8_t> BytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class AudioKitDecodeBound : public TempFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(System_Create(&m_System), kOK);
        ASSERT_EQ(m_System->setOutput(kOutputNoSoundNRT), kOK);
        ASSERT_EQ(m_System->init(8, 0, nullptr), kOK);
    }
    void TearDown() override
    {
        if (m_System != nullptr)
            m_System->release();
    }
    // A mono FLAC of `seconds` of a quiet tone, as bytes.
    std::vector<uint8_t> Flac(const char* name, double seconds)
    {
        const std::string path = m_Temp / name;
        EXPECT_TRUE(WriteTone(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kRate, 440.0, seconds, 0.01f));
        return BytesOf(path);
    }
    Result Open(const std::vector<uint8_t>& bytes, Sound** sound)
    {
        CreateSoundInfo info;
        info.length = uint32_t(bytes.size());
        *sound = nullptr;
        return m_System->createSound(reinterpret_cast<const char*>(bytes.data()), kModeOpenMemory, &info, sound);
    }
    uint64_t Used()
    {
        uint64_t used = 0;
        EXPECT_EQ(m_System->getSampleMemoryUsed(&used), kOK);
        return used;
    }

    System* m_System = nullptr;
};

// The FLAC header's total sample count (36 bits from the low nibble of byte 21) claims far more
// frames than the limit: the sound is refused at once, whatever the few frames behind it.
TEST_F(AudioKitDecodeBound, AHeaderFrameCountPastTheLimitIsRefusedBeforeDecoding)
{
    std::vector<uint8_t> bytes = Flac("short.flac", 0.1);
    ASSERT_GT(bytes.size(), 26u);
    ASSERT_EQ(std::memcmp(bytes.data(), "fLaC", 4), 0);
    Sound* sound = nullptr;
    ASSERT_EQ(Open(bytes, &sound), kOK) << "the file as written";
    ASSERT_EQ(sound->release(), kOK);
    EXPECT_EQ(Used(), 0u) << "a released sound leaves the budget";

    bytes[21] = uint8_t((bytes[21] & 0xF0) | 0x0F);
    for (size_t at = 22; at < 26; ++at)
        bytes[at] = 0xFF;
    EXPECT_EQ(Open(bytes, &sound), kErrMemory);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(Used(), 0u);
}

// With a budget of 600 KB, a 3-second mono sound (576 KB of floats) fits; a second one does not
// until the first is released.
TEST_F(AudioKitDecodeBound, TheSampleBudgetBoundsWhatTheSystemsSoundsHoldTogether)
{
    const std::vector<uint8_t> bytes = Flac("three.flac", 3.0);
    ASSERT_LT(bytes.size(), size_t(100000)) << "compressed far below its decoded size";
    ASSERT_EQ(m_System->setSampleMemoryBudget(600000), kOK);
    Sound* first = nullptr;
    ASSERT_EQ(Open(bytes, &first), kOK);
    EXPECT_EQ(Used(), uint64_t(3 * kRate + 1) * sizeof(float));
    Sound* second = nullptr;
    EXPECT_EQ(Open(bytes, &second), kErrMemory);
    EXPECT_EQ(Used(), uint64_t(3 * kRate + 1) * sizeof(float)) << "the refused sound counts nothing";
    ASSERT_EQ(first->release(), kOK);
    EXPECT_EQ(Open(bytes, &second), kOK);
    ASSERT_EQ(second->release(), kOK);
    EXPECT_EQ(Used(), 0u);
}

// A container's subsounds share one bound: three 3-second payloads pass the budget that one fits.
TEST_F(AudioKitDecodeBound, AContainersSubsoundsShareOneBound)
{
    const std::vector<uint8_t> one = Flac("one.flac", 3.0);
    std::vector<uint8_t> container;
    ASSERT_TRUE(WriteSoundContainer({one, one, one}, container));
    ASSERT_EQ(m_System->setSampleMemoryBudget(1000000), kOK);
    Sound* sound = nullptr;
    EXPECT_EQ(Open(container, &sound), kErrMemory);
    EXPECT_EQ(Used(), 0u) << "the subsounds decoded before the refusal are freed";
    ASSERT_EQ(m_System->setSampleMemoryBudget(0), kOK);
    ASSERT_EQ(Open(container, &sound), kOK);
    EXPECT_EQ(Used(), 3 * uint64_t(3 * kRate + 1) * sizeof(float));
    ASSERT_EQ(sound->release(), kOK);
}

// The accurate-time bit and the open-only bit are two modes: a sound made with the first decodes
// and plays; one made with the second answers its header's length and format, holds no samples
// and does not play.
TEST_F(AudioKitDecodeBound, AnAccurateTimeSoundDecodesAndAnOpenOnlyOneAnswersItsHeaderOnly)
{
    EXPECT_EQ(uint32_t(kModeAccurateTime) & uint32_t(kModeOpenOnly), 0u);
    const std::vector<uint8_t> bytes = Flac("half.flac", 0.5);
    CreateSoundInfo info;
    info.length = uint32_t(bytes.size());
    const char* data = reinterpret_cast<const char*>(bytes.data());
    Sound* accurate = nullptr;
    ASSERT_EQ(m_System->createSound(data, kModeOpenMemory | kModeAccurateTime, &info, &accurate), kOK);
    EXPECT_GT(Used(), 0u) << "decoded";
    Channel* channel = nullptr;
    EXPECT_EQ(m_System->playSound(0, accurate, false, &channel), kOK);
    ASSERT_EQ(accurate->release(), kOK);

    Sound* opened = nullptr;
    ASSERT_EQ(m_System->createSound(data, kModeOpenMemory | kModeOpenOnly, &info, &opened), kOK);
    EXPECT_EQ(Used(), 0u) << "nothing decoded";
    uint32_t frames = 0;
    ASSERT_EQ(opened->getLength(&frames, kTimeUnitPCM), kOK);
    EXPECT_EQ(frames, uint32_t(kRate / 2));
    int32_t channels = 0;
    ASSERT_EQ(opened->getFormat(nullptr, &channels, nullptr), kOK);
    EXPECT_EQ(channels, 1);
    EXPECT_NE(m_System->playSound(0, opened, false, &channel), kOK);
    ASSERT_EQ(opened->release(), kOK);
}

// Mixes `blocks` blocks of `bytes` opened in `mode` on a non-real-time WAV writer, starting at
// frame `from`; the bytes go before the first block (a stream keeps its own copy).
WavData MixOf(const std::string& out, std::vector<uint8_t> bytes, uint32_t mode, uint32_t from, int blocks,
              uint64_t* usedAfterCreation)
{
    WavData mixed;
    System* system = nullptr;
    if (System_Create(&system) != kOK)
        return mixed;
    system->setOutput(kOutputWavWriterNRT);
    system->setOutputFile(out.c_str());
    system->setSoftwareFormat(kRate, kSoundFormatPCMFloat, 0, 8, kResamplerLinear);
    EXPECT_EQ(system->init(8, 0, nullptr), kOK);
    CreateSoundInfo info;
    info.length = uint32_t(bytes.size());
    Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), kModeOpenMemory | mode, &info,
                                  &sound),
              kOK);
    bytes = std::vector<uint8_t>(bytes.size(), 0xCD);
    system->getSampleMemoryUsed(usedAfterCreation);
    Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(0, sound, true, &channel), kOK);
    EXPECT_EQ(channel->setPosition(from, kTimeUnitPCM), kOK);
    channel->setPaused(false);
    for (int i = 0; i < blocks; ++i)
        system->update();
    system->release();
    return ReadWav(out);
}

// A sound made as a stream decodes as it plays: it holds no decoded samples beyond its window,
// answers its header's length, keeps its own copy of the bytes, and mixes (from a seek too) as the
// same file decoded whole.
TEST_F(AudioKitDecodeBound, AStreamDecodesAsItPlaysAndMixesAsTheWholeSound)
{
    const std::vector<uint8_t> bytes = Flac("long.flac", 20.0);
    Sound* sound = nullptr;
    CreateSoundInfo info;
    info.length = uint32_t(bytes.size());
    ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(bytes.data()),
                                    kModeOpenMemory | kModeCreateStream, &info, &sound),
              kOK);
    uint32_t frames = 0;
    ASSERT_EQ(sound->getLength(&frames, kTimeUnitPCM), kOK);
    EXPECT_EQ(frames, uint32_t(20 * kRate));
    EXPECT_EQ(Used(), 0u) << "no whole decode";
    ASSERT_EQ(sound->release(), kOK);

    for (const uint32_t from : {0u, uint32_t(12 * kRate)})
    {
        SCOPED_TRACE(from);
        uint64_t streamUsed = 1, wholeUsed = 0;
        const WavData streamed = MixOf(m_Temp / "streamed.wav", bytes, kModeCreateStream, from, 60, &streamUsed);
        const WavData whole = MixOf(m_Temp / "whole.wav", bytes, kModeCreateSample, from, 60, &wholeUsed);
        EXPECT_EQ(streamUsed, 0u);
        EXPECT_GE(wholeUsed, uint64_t(20 * kRate) * sizeof(float));
        ASSERT_GT(whole.samples.size(), size_t(40000));
        ASSERT_EQ(streamed.samples.size(), whole.samples.size());
        size_t differences = 0;
        for (size_t i = 0; i < whole.samples.size(); ++i)
            if (streamed.samples[i] != whole.samples[i] && ++differences <= 3)
                ADD_FAILURE() << "sample " << i << ": " << streamed.samples[i] << " vs " << whole.samples[i];
        float peak = 0.0f;
        for (float v : whole.samples)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.001f);
    }
}

// Entries that share bytes are refused, whether they name one payload or overlap in part; entries
// that only touch are accepted.
TEST_F(AudioKitDecodeBound, AContainerWhoseEntriesShareBytesIsRefused)
{
    const std::vector<uint8_t> payload = Flac("p.flac", 0.2);
    std::vector<uint8_t> container;
    ASSERT_TRUE(WriteSoundContainer({payload, payload, payload}, container));
    std::vector<ContainerEntry> entries;
    ASSERT_TRUE(ReadSoundContainerTable(container.data(), container.size(), container.size(), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].offset + entries[0].size, entries[1].offset) << "payloads that touch";

    struct Case
    {
        const char* what;
        uint32_t offsets[3];
    };
    const uint32_t first = entries[0].offset;
    const Case kCases[] = {
        {"every entry names the first payload", {first, first, first}},
        {"the second overlaps the first by one byte", {first, first + uint32_t(payload.size()) - 1, entries[2].offset}},
        {"the third and the first are the same, out of order", {entries[2].offset, entries[1].offset, entries[2].offset}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = container;
        for (size_t n = 0; n < 3; ++n)
            std::memcpy(bad.data() + kContainerHeaderSize + n * kContainerEntrySize, &c.offsets[n], 4);
        EXPECT_FALSE(ReadSoundContainerTable(bad.data(), bad.size(), bad.size(), entries));
        EXPECT_TRUE(entries.empty());
        Sound* sound = nullptr;
        EXPECT_EQ(Open(bad, &sound), kErrSubsoundBad);
        EXPECT_EQ(sound, nullptr);
    }
}
} // namespace decode_bound_tests
