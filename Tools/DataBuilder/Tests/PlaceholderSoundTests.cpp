// The builder's placeholder sounds: one resource file holds each clip's bytes at its range, in the
// format its load type needs, and each range decodes through the audio kit to the clip's length.
#include <gtest/gtest.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlaceholderSounds.h"

namespace
{
// Owns the clips and the audio kit of a test, so that both are freed even when an ASSERT ends the
// test early.
class PlaceholderSoundTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override
    {
        for (AudioClip* clip : m_Clips)
            Object::DeleteObjectInternal(clip);
        // The kit is still null when the test stopped before creating it.
        if (m_Kit != nullptr)
            m_Kit->release();
        StopTestEngine();
    }
    TempFolder m_Folder;
    std::vector<AudioClip*> m_Clips;
    audiokit::System* m_Kit = nullptr;
};

TEST_F(PlaceholderSoundTest, EachClipsRangeDecodesToItsLengthInItsLoadTypesFormat)
{
    ASSERT_TRUE(MakePlaceholderSounds(m_Folder.Path().c_str(), m_Clips));
    // The counts must match before the loop, which uses one index for both the clips and
    // kPlaceholderSounds.
    ASSERT_EQ(m_Clips.size(), std::size(kPlaceholderSounds));
    const std::string resource = m_Folder / kPlaceholderSoundResource;
    const uint64_t fileSize = std::filesystem::file_size(resource);

    ASSERT_EQ(audiokit::System_Create(&m_Kit), audiokit::kOK);
    ASSERT_EQ(m_Kit->setOutput(audiokit::kOutputNoSoundNRT), audiokit::kOK);
    ASSERT_EQ(m_Kit->init(32, 0, nullptr), audiokit::kOK);
    // End of the previous clip's range. Starting at 0 it makes the first clip begin the file, and
    // each later one must start exactly where the last stopped, without gap or overlap.
    uint64_t end = 0;
    for (size_t i = 0; i < m_Clips.size(); ++i)
    {
        const AudioClip& clip = *m_Clips[i];
        const PlaceholderSound& sound = kPlaceholderSounds[i];
        SCOPED_TRACE(sound.name);
        EXPECT_STREQ(clip.GetName(), sound.name);
        EXPECT_STREQ(clip.m_Resource.m_Source.c_str(), kPlaceholderSoundResource);
        EXPECT_EQ(clip.m_Resource.m_Offset, end) << "the ranges follow each other";
        end = clip.m_Resource.m_Offset + clip.m_Resource.m_Size;
        EXPECT_EQ(clip.m_LoadType, sound.loadType);
        // The mask keeps just the bits that say how the sound is created, so other mode bits don't
        // matter, while a clip with two of these kinds set fails the comparison.
        const uint32_t kinds =
            audiokit::kModeCreateStream | audiokit::kModeCreateSample | kClipModeCreateCompressedSample;
        // Any load type other than streaming or compressed in memory is expected to be created as
        // a plain sample.
        const uint32_t expected = sound.loadType == kClipLoadStreaming ? audiokit::kModeCreateStream
                                  : sound.loadType == kClipLoadCompressedInMemory
                                      ? kClipModeCreateCompressedSample
                                      : audiokit::kModeCreateSample;
        EXPECT_EQ(clip.CalculateFMODMode() & kinds, expected);

        audiokit::CreateSoundInfo info;
        // The offset and length limit the kit to this clip's part of the shared file. Both are
        // narrowed to 32 bits, so the ranges have to stay below 4 GB.
        info.fileOffset = uint32_t(clip.m_Resource.m_Offset);
        info.length = uint32_t(clip.m_Resource.m_Size);
        audiokit::Sound* decoded = nullptr;
        ASSERT_EQ(m_Kit->createSound(resource.c_str(), audiokit::kModeDefault, &info, &decoded),
                  audiokit::kOK);
        uint32_t milliseconds = 0;
        ASSERT_EQ(decoded->getLength(&milliseconds, audiokit::kTimeUnitMS), audiokit::kOK);
        // ADPCM rounds up to whole blocks (1017 frames of 512 bytes, 46 ms at 22.05 kHz).
        EXPECT_GE(float(milliseconds) + 1.0f, sound.seconds * 1000.0f);
        // The lower check allows 1 ms for a length cut to whole milliseconds, and this one leaves
        // room for a padded last block. A 0.5 s sound passes with 499 to 550 ms.
        EXPECT_LE(float(milliseconds), sound.seconds * 1000.0f + 50.0f);
        float frequency = 0.0f;
        decoded->getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(frequency, float(sound.rate));
        decoded->release();
    }
    // The last range must end at the end of the file, so no bytes are left that belong to no clip.
    EXPECT_EQ(end, fileSize);
}
} // namespace
