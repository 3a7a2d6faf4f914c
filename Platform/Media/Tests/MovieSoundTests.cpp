// A movie's sound through the audio kit: decoded once, played on a channel that follows the
// player (rate, seeks, the item's audio mix) and mixed into the kit's output.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/MovieSound.h"
#include "Platform/Media/Tests/MovieWriter.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// The kit's WAV output read back: the first channel of each frame.
struct Mixed
{
    // Stays 0, with left empty, when ReadMix cannot open the file, so the check of rate against
    // kRate fails before any sample is judged.
    int rate = 0;
    std::vector<float> left;

    // The tone's frequency from the rising zero crossings of frames [from, to).
    double Frequency(size_t from, size_t to) const
    {
        // -1 marks that no crossing has been seen yet. The loop starts at from + 1 because each
        // step compares a sample with the one before it.
        double first = -1.0, last = -1.0;
        int crossings = 0;
        for (size_t i = from + 1; i < to && i < left.size(); ++i)
            if (left[i - 1] < 0.0f && left[i] >= 0.0f)
            {
                // The crossing lies between two samples and is placed by linear interpolation:
                // -0.1 followed by 0.3 crosses 0.1 / 0.4 = 0.25 of a frame after i - 1. The
                // condition above keeps the divisor above zero.
                const double t = double(i - 1) + double(-left[i - 1]) / double(left[i] - left[i - 1]);
                first = first < 0.0 ? t : first;
                last = t;
                ++crossings;
            }
        // N crossings span N - 1 periods: three crossings over 200 frames at 48000 give 2 * 48000
        // / 200 = 480 Hz. With fewer than two there is no period to measure, and the answer is 0
        // instead of a division by zero.
        return crossings < 2 ? 0.0 : double(crossings - 1) * rate / (last - first);
    }
    double RMS(size_t from, size_t to) const
    {
        double sum = 0.0;
        for (size_t i = from; i < to && i < left.size(); ++i)
            sum += double(left[i]) * left[i];
        // Divides by the length asked for, so frames past the end of the mix count as silence and
        // lower the result. Check the size of left first when that matters.
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }
};

Mixed ReadMix(const std::string& path)
{
    Mixed mixed;
    // libsndfile wants the format field to be zero when a file is opened for reading.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return mixed;
    // Samples are interleaved, so the buffer holds frames times channels, while sf_readf_float
    // counts whole frames.
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    mixed.rate = info.samplerate;
    for (size_t i = 0; i < size_t(info.frames); ++i)
        mixed.left.push_back(samples[i * size_t(info.channels)]);
    return mixed;
}

// 48000 / 60 is exactly 800 frames, so N ticks of the clock and N mixed buffers cover the same
// time and the tests can count positions in blocks.
constexpr int kRate = 48000;
// One DSP buffer a display-link tick of 1/60 second.
constexpr uint32_t kBlock = kRate / 60;

// A second of the counter movie with a 440 Hz tone at amplitude 0.5.
const std::string& ToneMoviePath()
{
    // The static makes the lambda run once, on first use, and the tests share the file.
    // EXPECT_TRUE is used because the ASSERT macros return without a value and would not compile
    // in a lambda returning a string.
    static const std::string path = []
    {
        CounterMovie movie;
        movie.frames = 30;
        movie.audioRate = kRate;
        std::string p = TempMoviePath("tone.mov");
        EXPECT_TRUE(WriteCounterMovie(p, movie));
        return p;
    }();
    return path;
}

class MovieSoundTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        wav = m_Temp / "mix.wav";
        ASSERT_EQ(audiokit::System_Create(&system), audiokit::kOK);
        ASSERT_EQ(system->setOutput(audiokit::kOutputWavWriterNRT), audiokit::kOK);
        ASSERT_EQ(system->setOutputFile(wav.c_str()), audiokit::kOK);
        ASSERT_EQ(system->setDSPBufferSize(kBlock, 4), audiokit::kOK);
        ASSERT_EQ(system->setSoftwareFormat(kRate, audiokit::kSoundFormatPCMFloat, 0, 8,
                                            audiokit::kResamplerLinear),
                  audiokit::kOK);
        ASSERT_EQ(system->init(32, 0, nullptr), audiokit::kOK);
        // Reached only when the calls above succeeded, since each ASSERT leaves SetUp at the first
        // failure. Players opened later find the mixer through this global setting.
        SetMediaAudioSystem(system);
    }
    void TearDown() override
    {
        // The player goes first because its sound uses the system; then the global pointer is
        // cleared, and only then is the system released. After Mix the player is already null and
        // the reset does nothing.
        player.reset();
        SetMediaAudioSystem(nullptr);
        if (system != nullptr)
            system->release();
    }
    void Open(const std::string& path)
    {
        auto asset = std::make_shared<MediaAsset>(MediaURL::FileURL(path));
        asset->LoadValuesAsynchronously(clock, [] {});
        item = std::make_shared<MediaPlayerItem>(asset, clock);
        player = std::make_unique<MediaPlayer>(item, clock);
        // Runs what the load and the new player have queued on the clock, so a test can call Play
        // straight after Open.
        clock.RunPending();
    }
    // Display-link ticks: the clock advances, the kit mixes one buffer.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves before the kit mixes, so each buffer is made after the player has
            // reached that tick.
            clock.Advance(1.0 / 60.0);
            system->update();
        }
    }
    // The player (and its sound) goes before the kit's output closes.
    Mixed Mix()
    {
        player.reset();
        system->close();
        return ReadMix(wav);
    }

    std::string wav;
    audiokit::System* system = nullptr;
    MediaClock clock;
    MediaPlayerItemPtr item;
    std::unique_ptr<MediaPlayer> player;
};
} // namespace

TEST(MovieSoundReader, TheFirstAudioTrackDecodesToFloatSamples)
{
    std::string error;
    std::unique_ptr<MediaReader> reader = MediaReader::OpenFile(ToneMoviePath(), &error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(reader->AudioTrackCount(), 1);
    MediaAudio audio;
    ASSERT_TRUE(reader->ReadAudio(audio, &error)) << error;
    EXPECT_EQ(audio.channels, 1);
    EXPECT_EQ(audio.rate, kRate);
    ASSERT_EQ(audio.samples.size(), size_t(kRate));
    EXPECT_NEAR(audio.samples[0], 0.5f, 1e-3f) << "a cosine starts at its peak";
    // 48000 / 880 is cut to 54, while half a period is 54.5 samples. The cosine there is about
    // -0.4998, well inside the tolerance.
    EXPECT_NEAR(audio.samples[kRate / 880], -0.5f, 1e-2f) << "half a period later";

    // A movie without sound.
    const std::string silent = TempMoviePath("silent.mp4");
    ASSERT_TRUE(WriteCounterMovie(silent, CounterMovie{}));
    reader = MediaReader::OpenFile(silent, &error);
    ASSERT_NE(reader, nullptr);
    // Opening a movie without sound succeeds; only ReadAudio fails, and it says why.
    EXPECT_FALSE(reader->ReadAudio(audio, &error));
    EXPECT_EQ(error, "the movie has no decodable audio track");
}

TEST_F(MovieSoundTest, TheSoundPlaysWhileThePlayerPlaysAndStopsWhileItIsPaused)
{
    Open(ToneMoviePath());
    player->Play();
    Ticks(30); // half a second of sound
    ASSERT_NE(player->Sound(), nullptr);
    // Seconds is the length of the whole sound, not the half second played so far.
    EXPECT_NEAR(player->Sound()->Seconds(), 1.0, 1e-6);
    player->Pause();
    Ticks(15);
    const Mixed mix = Mix();
    ASSERT_EQ(mix.rate, kRate);
    // 30 playing ticks and 15 paused ones make 45 blocks, or 36000 frames.
    ASSERT_GE(mix.left.size(), size_t(45 * kBlock));
    // Blocks 2 to 29 leave out the start and the block before the pause. They hold 0.45 seconds,
    // about 198 periods of the tone.
    EXPECT_NEAR(mix.Frequency(2 * kBlock, 29 * kBlock), 440.0, 2.0);
    // A cosine at amplitude 0.5 has an RMS of about 0.354, so the bound still passes at a little
    // under half that level.
    EXPECT_GT(mix.RMS(2 * kBlock, 29 * kBlock), 0.15);
    // The pause falls at block 30; measuring from 32 gives the sound two blocks to stop.
    EXPECT_LT(mix.RMS(32 * kBlock, 45 * kBlock), 1e-6) << "paused";
}

TEST_F(MovieSoundTest, TheItemsAudioMixSetsTheVolumeAndASeekMovesTheSound)
{
    Open(ToneMoviePath());
    player->Play();
    Ticks(2);
    ASSERT_NE(player->Sound(), nullptr);
    audiokit::Channel* channel = player->Sound()->Channel();
    ASSERT_NE(channel, nullptr);
    // Set while the sound is already playing: the channel must take the new volume by the next
    // tick.
    item->audioMix = {{item->Asset()->AudioTrackIDs().front(), 0.25f}};
    Ticks(1);
    float volume = 0.0f;
    ASSERT_EQ(channel->getVolume(&volume), audiokit::kOK);
    EXPECT_EQ(volume, 0.25f);

    player->SeekToTime(MediaTime::FromSeconds(0.75, 600));
    Ticks(1);
    uint32_t position = 0;
    ASSERT_EQ(channel->getPosition(&position, audiokit::kTimeUnitMS), audiokit::kOK);
    // One tick after the seek the sound should be at about 766.7 ms. The tolerance is a little
    // over two ticks.
    EXPECT_NEAR(double(position), 750.0 + 1000.0 / 60.0, 40.0);

    // Played to its end, then sought back: a new channel plays again.
    Ticks(20);
    // 21 ticks after the seek to 0.75 the clock would stand at 1.1 seconds, past the end of the
    // one-second movie.
    player->SeekToTime(MediaTime::FromSeconds(0.1, 600));
    player->Play();
    Ticks(1);
    // The channel is asked for again, because the pointer taken earlier belongs to the sound that
    // has ended.
    ASSERT_NE(player->Sound()->Channel(), nullptr);
    bool playing = false;
    EXPECT_EQ(player->Sound()->Channel()->isPlaying(&playing), audiokit::kOK);
    EXPECT_TRUE(playing);
}

TEST_F(MovieSoundTest, WithoutAMixerOrWithoutSoundTheMoviePlaysSilently)
{
    // Undoes what SetUp set, before the player is made.
    SetMediaAudioSystem(nullptr);
    Open(ToneMoviePath());
    player->Play();
    Ticks(3);
    EXPECT_EQ(player->Sound(), nullptr);
    // The mixer set later: the sound joins at the player's time.
    SetMediaAudioSystem(system);
    Ticks(1);
    ASSERT_NE(player->Sound(), nullptr);

    const std::string silent = TempMoviePath("silent.mp4");
    ASSERT_TRUE(WriteCounterMovie(silent, CounterMovie{}));
    // Capturing starts before Open, so messages logged during loading are seen too.
    LogCapture log;
    Open(silent);
    player->Play();
    Ticks(3);
    EXPECT_EQ(player->Sound(), nullptr);
    EXPECT_FALSE(log.Contains("is not played")) << "a movie without sound is no fault";
}
