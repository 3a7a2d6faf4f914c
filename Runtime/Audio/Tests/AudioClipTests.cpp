// Audio clips: the kit mode and sound-manager flags by load type, loading on the first channel,
// the URL audio types and their refusals, the legacy byte queue, the clips restored at the end of
// play mode, and handles for kit sounds made elsewhere.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/Tests/AudioTestScene.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"

using namespace audiokit;
using namespace audiotest;

namespace
{
// Starts audio before each test body, so the tests can make clips, load them and open channels
// straight away.
class AudioClipTest : public AudioScene
{
protected:
    void SetUp() override { StartAudio(); }
};

// Each row sets only the clip's own fields and compares the computed mode and flags, so no sound
// is loaded. The two six-channel rows differ only in compression format: with format 1 the clip
// becomes a stream, with format 0 it stays a compressed sample, so the channel count alone does
// not decide.
TEST_F(AudioClipTest, LoadTypesGiveTheirKitModesAndFlags)
{
    struct Case
    {
        int32_t channels;
        float length;
        int32_t loadType;
        int32_t compression;
        uint32_t expectedBit;
        uint32_t expectedFlags;
    };
    // The first two rows lie on either side of the length at which a streaming clip really
    // streams: 0.4 seconds is kept in memory, 0.6 seconds is streamed and also gets the
    // sound-per-channel flag.
    const Case cases[] = {
        {1, 0.4f, kClipLoadStreaming, 1, kClipModeCreateCompressedSample, 0}, // short streams stay in memory
        {2, 0.6f, kClipLoadStreaming, 1, kModeCreateStream, kSoundFlagSoundPerChannel},
        {6, 3.0f, kClipLoadCompressedInMemory, 1, kModeCreateStream,
         kSoundFlagSoundPerChannel}, // many channels
        {6, 3.0f, kClipLoadCompressedInMemory, 0, kClipModeCreateCompressedSample, 0},
        {1, 1.0f, kClipLoadDecompressOnLoad, 1, kModeCreateSample, 0},
    };
    for (const Case& c : cases)
    {
        AudioClip& clip = NewClip();
        clip.m_Channels = c.channels;
        clip.m_Length = c.length;
        clip.m_LoadType = c.loadType;
        clip.m_CompressionFormat = c.compression;
        const uint32_t mode = clip.CalculateFMODMode();
        SCOPED_TRACE(testing::Message() << c.channels << " channels, load type " << c.loadType);
        // Masking with all three creation bits makes the comparison fail when a second one is set
        // beside the expected one.
        EXPECT_EQ(mode & (kModeCreateStream | kModeCreateSample | kClipModeCreateCompressedSample),
                  c.expectedBit);
        // The low seven bits are compared as a whole, so an unexpected flag among them fails the
        // row as surely as a missing one.
        EXPECT_EQ(mode & 0x7Fu, kClipModeSoftware | kMode3D | kModeLoopNormal);
        EXPECT_EQ(clip.CalculateHandleFlags(), c.expectedFlags);
    }
}

// Background loading is asked for, yet the mode must come out without the non-blocking bit and the
// reason must be logged. The capture is created before the mode is computed, since a message
// logged earlier would be missed.
TEST_F(AudioClipTest, TrackerClipsWithBackgroundLoadingBlockAndSayWhy)
{
    LogCapture log;
    AudioClip& clip = NewClip();
    clip.m_IsTrackerFormat = true;
    clip.m_LoadInBackground = true;
    clip.m_LoadType = kClipLoadCompressedInMemory;
    const uint32_t mode = clip.CalculateFMODMode();
    EXPECT_EQ(mode & kModeNonBlocking, 0u);
    EXPECT_NE(mode & kClipModeAccurateTime, 0u);
    EXPECT_TRUE(log.Contains("At present background loading of tracked music files is not supported"));
    EXPECT_EQ(clip.CalculateHandleFlags(), kSoundFlagSoundPerChannel);
}

// Runs without the fixture, because finding the type needs only the URL's text. The rows fix three
// rules: letter case does not matter, a query after the extension makes the type unknown, and a
// dot in the host name does not count as an extension.
TEST(AudioClipURL, ExtensionsGiveAudioTypes)
{
    const struct
    {
        const char* url;
        int32_t type;
    } cases[] = {
        {"http://host/music/SONG.MP3", kClipURLTypeMPEG},
        {"http://host/a.mp2", kClipURLTypeMPEG},
        {"http://host/x.mp3?a=1", kClipURLTypeUnknown},
        {"http://host/a.ogg", kClipURLTypeOgg},
        {"http://host/a.wav", kClipURLTypeWAV},
        {"http://host/tune.XM", kClipURLTypeXM},
        {"http://host.mp3/noextension", kClipURLTypeUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectAudioTypeFromURL(c.url), c.type) << c.url;
}

// Every refused row must give both a false result and its own message. The ogg row is refused even
// though it does not ask to stream, while the tracker row is refused with streaming switched on.
TEST_F(AudioClipTest, URLsWithoutAPlayableTypeAreRefusedWithTheirTexts)
{
    const struct
    {
        const char* url;
        bool stream;
        const char* text;
    } cases[] = {
        {"http://host/x.mp3?a=1", false,
         "Unable to determine the audio type from the URL (http://host/x.mp3?a=1) . Please specify the "
         "type."},
        {"http://host/a.ogg", false, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/a.xm", true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each row keeps the message of one row from satisfying the check of the
        // next.
        LogCapture log;
        AudioClip& clip = NewClip();
        EXPECT_FALSE(clip.InitStream(std::make_shared<AudioDownload>(), c.url, false, c.stream, false, 0))
            << c.url;
        EXPECT_TRUE(log.Contains(c.text)) << c.url;
    }
    EXPECT_TRUE(IsStreamableURL("http://host/SONG.MP3"));
    EXPECT_TRUE(IsStreamableURL("http://host/a.wav"));
    EXPECT_FALSE(IsStreamableURL("http://host/a.ogg"));
    EXPECT_FALSE(IsStreamableURL("http://host/x.mp3?a=1"));
    EXPECT_FALSE(IsStreamableURL(nullptr));
    // The accepted counterpart: an upper-case MP3 address may stream, and with 0 passed as the
    // type the clip takes MPEG from the extension.
    AudioClip& mp3 = NewClip();
    EXPECT_TRUE(
        mp3.InitStream(std::make_shared<AudioDownload>(), "http://host/SONG.MP3", false, true, false, 0));
    EXPECT_EQ(mp3.GetLegacyAudioType(), kClipURLTypeMPEG);
}

// A read from the queue is all or nothing. With 4000 bytes queued, a request for 4096 fails and
// leaves all 4000 in place; a request for 1000 then succeeds and leaves 3000.
TEST_F(AudioClipTest, TheQueueAnswersOnlyWholeRequestsAndKeepsShortQueues)
{
    AudioClip& clip = NewClip();
    ASSERT_TRUE(
        clip.InitStream(std::make_shared<AudioDownload>(), "http://host/a.wav", false, true, false, 0));
    std::vector<uint8_t> bytes(4000, 7);
    clip.QueueAudioData(bytes.data(), 4000);
    std::vector<uint8_t> out(4096, 0);
    EXPECT_FALSE(clip.GetQueuedAudioData(out.data(), 4096));
    EXPECT_EQ(clip.GetQueuedByteCount(), 4000u);
    EXPECT_TRUE(clip.GetQueuedAudioData(out.data(), 1000));
    // The output buffer began as zeros, so a 7 in the last requested byte shows that the copy
    // reached the end of the request.
    EXPECT_EQ(out[999], 7);
    EXPECT_EQ(clip.GetQueuedByteCount(), 3000u);

    LogCapture log;
    // This clip never went through InitStream, so even a request for one byte is refused, and the
    // refusal is logged.
    AudioClip& ordinary = NewClip();
    EXPECT_FALSE(ordinary.GetQueuedAudioData(out.data(), 1));
    EXPECT_TRUE(log.Contains("Trying to call bool AudioClip::GetQueuedAudioData(void **, unsigned int) on "
                             "non-legacy AudioClip!"));
}

// With preloading off, creating the clip leaves its sound handle invalid, and CreateChannel has to
// load the sound itself before it can return a valid channel. The handle is checked before and
// after, which pins the load to that call.
TEST_F(AudioClipTest, AClipWithoutPreloadLoadsOnItsFirstChannel)
{
    AudioClip& clip = Clip("tone.wav", 0.25f, Tone(330.0f, 48000));
    clip.m_PreloadAudioData = false;
    EXPECT_FALSE(clip.GetSoundHandle().IsValid());
    SoundChannel channel = clip.CreateChannel(true, 0);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_TRUE(clip.GetSoundHandle().IsValid());
    EXPECT_EQ(clip.GetSoundHandle().GetLoadState(), kSoundLoadLoaded);
    EXPECT_NEAR(clip.GetSoundHandle().GetLengthMS(), 250.0f, 1.0f);
    EXPECT_EQ(clip.GetLength(), 0.25f); // the serialized length, not the kit's
}

// The 64-bit start time reaches the kit as two 32-bit halves. The value 2 * 2^32 + 77 has
// different halves, 2 and 77, so swapping or cutting them would show.
TEST_F(AudioClipTest, AStartTimeBecomesTheChannelsDSPClockStart)
{
    AudioClip& clip = Clip("tone.wav", 0.25f, Tone(330.0f, 48000));
    const uint64_t start = (uint64_t(2) << 32) | 77u;
    SoundChannel channel = clip.CreateChannel(true, start);
    ASSERT_TRUE(channel.IsValid());
    uint32_t high = 0, low = 0;
    channel->GetFMODChannel()->getDelay(kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(high, 2u);
    EXPECT_EQ(low, 77u);
}
// Loading or unloading a clip's data at run time makes it a modified clip; the end of play mode
// returns each to what its preload flag gives, and a clip destroyed meanwhile is skipped.
TEST_F(AudioClipTest, TheEndOfPlayModeRestoresTheModifiedClips)
{
    // Each clip covers one outcome: the first is unloaded and must come back, the second is loaded
    // against its preload flag and must be dropped, and the third is destroyed while still listed
    // as modified.
    AudioClip& preloaded = Clip("a.wav", 0.25f, Tone(440.0f, 48000));
    AudioClip& onDemand = Clip("b.wav", 0.25f, Tone(660.0f, 48000));
    onDemand.m_PreloadAudioData = false;
    AudioClip& doomed = Clip("c.wav", 0.25f, Tone(880.0f, 48000));
    // Both clips are loaded first, so that the unloads below have data to release.
    preloaded.Load();
    doomed.Load();
    EXPECT_TRUE(preloaded.UnloadAudioData());
    EXPECT_TRUE(doomed.UnloadAudioData());
    EXPECT_TRUE(onDemand.LoadAudioData());
    EXPECT_FALSE(preloaded.GetSoundHandle().IsValid());
    EXPECT_TRUE(onDemand.GetSoundHandle().IsValid());
    EXPECT_TRUE(Sounds().IsModifiedClip(&preloaded));
    EXPECT_TRUE(Sounds().IsModifiedClip(&onDemand));
    EXPECT_TRUE(Sounds().IsModifiedClip(&doomed));
    Object::DeleteObjectInternal(&doomed);
    // The fixture's list still holds the destroyed clip's pointer, so it is taken out before
    // anything can use it through that list.
    m_Clips.erase(std::find(m_Clips.begin(), m_Clips.end(), &doomed));

    EngineCallbacks::Get().exitPlayMode.Invoke();
    EXPECT_TRUE(preloaded.GetSoundHandle().IsValid()) << "reloaded from its file";
    EXPECT_EQ(preloaded.GetSoundHandle().GetLoadState(), kSoundLoadLoaded);
    EXPECT_FALSE(onDemand.GetSoundHandle().IsValid()) << "its data unloaded";
    EXPECT_FALSE(Sounds().IsModifiedClip(&preloaded));
    EXPECT_FALSE(Sounds().IsModifiedClip(&onDemand));
    // The first run left no clip marked as modified, so a second one must leave the preloaded
    // clip's sound alone.
    EngineCallbacks::Get().exitPlayMode.Invoke();
    EXPECT_TRUE(preloaded.GetSoundHandle().IsValid());
}

// A kit sound made outside the sound manager gets a handle of its own, and a second instance of
// the same kit sound reuses the loaded one.
TEST_F(AudioClipTest, AKitSoundMadeElsewhereGetsAHandleOrReusesTheLoadedOne)
{
    AudioClip& clip = Clip("a.wav", 0.25f, Tone(440.0f, 48000));
    SoundHandle::Instance* first = nullptr;
    ASSERT_EQ(
        Sounds().CreateFMODSound(&first, clip.m_Resource.m_Source.c_str(), kModeCreateSample, &clip, 0, 0),
        kOK);
    // Counted after the kit sound exists but before it has a handle; the count rising by one below
    // shows that GetHandleFromFMODSound is what enters the instance among the loaded ones.
    const size_t loaded = Sounds().GetLoadedCount();
    SoundHandle handle = Sounds().GetHandleFromFMODSound(first, 0, &clip);
    ASSERT_EQ(handle.GetInstance(), first);
    EXPECT_EQ(handle.GetLoadState(), kSoundLoadLoaded);
    EXPECT_EQ(Sounds().GetLoadedCount(), loaded + 1);
    EXPECT_EQ(first->m_ClipInstanceID, clip.GetInstanceID());

    // A separate instance around the same kit sound. The lookup goes by that sound and answers
    // with the first instance, so the loaded count stays put; the test does not touch the second
    // instance after the call.
    auto* second = new SoundHandle::Instance;
    second->m_Sound = first->m_Sound;
    SoundHandle again = Sounds().GetHandleFromFMODSound(second, 0, &clip);
    EXPECT_EQ(again.GetInstance(), first) << "the loaded instance of that kit sound";
    EXPECT_EQ(Sounds().GetLoadedCount(), loaded + 1);
    // A null instance gives an invalid handle and not a failure the caller must catch.
    EXPECT_FALSE(Sounds().GetHandleFromFMODSound(nullptr, 0, &clip).IsValid());
}
// Reads a whole file unchanged, binary mode keeping line endings as they are. A file that cannot
// be opened gives an empty vector, so a caller that depends on the content has to check the size.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A download clip gets its sound when the download has finished (or at once when it streams),
// read through the download's bytes; a stream with no byte yet is refused by the kit, whose
// result becomes the audio manager's last error.
TEST_F(AudioClipTest, DownloadClipsReadTheirSoundFromTheDownloadsBytes)
{
    const std::vector<uint8_t> bytes = FileBytes(Wav("song.wav", 0.5f, Tone(440.0f, 48000)));
    ASSERT_GT(bytes.size(), 1000u);
    auto download = std::make_shared<AudioDownload>();
    download->SetExpectedSize(bytes.size());
    // Only the first 100 bytes arrive here, of more than 1000, so the clip is set up while its
    // download is plainly incomplete.
    download->Append(bytes.data(), 100);
    AudioClip& clip = NewClip();
    ASSERT_TRUE(clip.InitStream(download, "http://host/song.wav", false, false, false, 0));
    EXPECT_FALSE(clip.GetSoundHandle().IsValid()) << "waits for the whole download";
    download->Append(bytes.data() + 100, bytes.size() - 100);
    download->Finish();
    // The finished download does not give the clip its sound by itself in this test; Reload makes
    // the clip try again now that all bytes are there.
    ASSERT_TRUE(clip.Reload());
    EXPECT_EQ(clip.GetSoundHandle().GetLoadState(), kSoundLoadLoaded);
    EXPECT_NEAR(clip.GetLength(), 0.5f, 0.001f) << "the kit's length of a legacy clip";
    EXPECT_EQ(clip.GetFrequency(), 48000.0f);
    SoundChannel channel = clip.CreateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    Frames(2);
    uint32_t position = 0;
    ASSERT_EQ(channel->GetFMODChannel()->getPosition(&position, kTimeUnitPCM), kOK);
    // Two frames move the channel by 2048 samples, which is 1024 per frame.
    EXPECT_EQ(position, 2048u);

    LogCapture log;
    AudioClip& early = NewClip();
    // InitStream succeeds although the sound cannot be made yet: accepting the URL and creating
    // the sound are separate results, and only the invalid handle, the log and the last error
    // report the second.
    ASSERT_TRUE(
        early.InitStream(std::make_shared<AudioDownload>(), "http://host/live.mp3", false, true, false, 0));
    EXPECT_FALSE(early.GetSoundHandle().IsValid());
    EXPECT_TRUE(log.Contains("Error: Cannot create FMOD::Sound instance for resource"));
    EXPECT_EQ(m_Manager->GetLastErrorCode(), kErrNotReady);
}

// A movie feed's sound plays the queued 16-bit samples 4096 bytes at a time and is silent while
// the queue is short; its length is 0.
TEST_F(AudioClipTest, AMovieFeedPlaysItsQueuedSamples)
{
    AudioClip& clip = NewClip();
    // A movie feed needs neither a download nor a URL; its sound is valid at once, before any
    // sample has been queued.
    ASSERT_TRUE(clip.InitStream(nullptr, nullptr, true, true, false, 0));
    ASSERT_TRUE(clip.GetSoundHandle().IsValid());
    EXPECT_TRUE(clip.IsMovieFeed());
    EXPECT_EQ(clip.GetLength(), 0.0f);
    // 8192 samples of two bytes are 16384 bytes, exactly four reads of 4096. A remainder that is
    // not a multiple of 4096 would therefore mean that a read took only part of its bytes.
    std::vector<int16_t> samples(8192, 8192);
    clip.QueueAudioData(samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
    const size_t queued = clip.GetQueuedByteCount();
    SoundChannel channel = clip.CreateChannel(false, 0);
    ASSERT_TRUE(channel.IsValid());
    Frames(30);
    EXPECT_LT(clip.GetQueuedByteCount(), queued);
    EXPECT_EQ(clip.GetQueuedByteCount() % 4096, 0u) << "whole reads only";
    bool playing = false;
    ASSERT_EQ(channel->GetFMODChannel()->isPlaying(&playing), kOK);
    EXPECT_TRUE(playing) << "an empty queue is silence, not an end";
}
// Two clips whose sounds lie one after the other in one resource file each load their own range
// (the kit reads the resource's size, not to the file's end).
TEST_F(AudioClipTest, ClipsPackedInOneResourceFileLoadTheirOwnRanges)
{
    const std::vector<uint8_t> first = FileBytes(Wav("a.wav", 0.25f, Tone(440.0f, 48000)));
    const std::vector<uint8_t> second = FileBytes(Wav("b.wav", 0.5f, Tone(660.0f, 48000)));
    const std::string packed = m_Folder / "packed.resource";
    {
        std::ofstream out(packed, std::ios::binary);
        out.write(reinterpret_cast<const char*>(first.data()), std::streamsize(first.size()));
        out.write(reinterpret_cast<const char*>(second.data()), std::streamsize(second.size()));
    }
    // The second range starts where the first ends. The lengths differ, 250 against 500
    // milliseconds, so a clip that loaded its neighbour's range fails the length check.
    const struct
    {
        uint64_t offset, size;
        float seconds;
    } ranges[] = {{0, first.size(), 0.25f}, {first.size(), second.size(), 0.5f}};
    for (const auto& range : ranges)
    {
        AudioClip& clip = NewClip();
        clip.m_Channels = 1;
        clip.m_Frequency = 48000;
        clip.m_Resource = Resource(packed);
        clip.m_Resource.m_Offset = range.offset;
        clip.m_Resource.m_Size = range.size;
        clip.Load();
        ASSERT_EQ(clip.GetSoundHandle().GetLoadState(), kSoundLoadLoaded) << range.offset;
        EXPECT_NEAR(clip.GetSoundHandle().GetLengthMS(), range.seconds * 1000.0f, 1.0f);
    }
}
} // namespace

namespace
{
// The kit system's budget over all decoded sounds, lowered to hold two quarter-second clips
// (12001 samples each with the guard frame, 48004 bytes) and not three.
class AudioClipBudgetTest : public AudioScene
{
protected:
    // Two clips use 96008 bytes and leave 3992 free; a third would bring the total to 144012.
    static constexpr uint64_t kBudget = 100000;
    void SetUp() override
    {
        // Set before audio starts, so that the kit system is created with the lowered budget.
        AudioManager::SetDecodedSoundBudget(kBudget);
        StartAudio();
    }
    void TearDown() override
    {
        // Audio is shut down first, then the default comes back. The budget is static and outlives
        // the fixture, so without this later tests would run with the small one.
        AudioScene::TearDown();
        AudioManager::SetDecodedSoundBudget(AudioManager::kDefaultDecodedSoundBudget);
    }
};

// Uses the ordinary fixture, which leaves the budget untouched, so the kit must report the
// default: 256 times 2^20, or 268435456 bytes.
TEST_F(AudioClipTest, ANewKitSystemHasTheBudgetOverAllDecodedSounds)
{
    uint64_t budget = 0;
    ASSERT_EQ(Kit().getSampleMemoryBudget(&budget), kOK);
    EXPECT_EQ(budget, AudioManager::kDefaultDecodedSoundBudget);
    EXPECT_EQ(budget, uint64_t(256) << 20);
}

// Each clip is far below the bound of one sound; the third would pass the budget of all of them
// and is refused with the budget named, what the first two hold left as it was.
TEST_F(AudioClipBudgetTest, ASoundPastTheBudgetOfAllDecodedSoundsIsRefusedWithTheBudgetNamed)
{
    // Declared outside the loop so that the first two sounds are still held when the third is
    // requested.
    std::vector<SoundHandle> handles;
    for (const char* name : {"first.wav", "second.wav"})
    {
        AudioClip& clip = Clip(name, 0.25f, Tone(440.0f, 48000));
        SoundHandle::Instance* instance = nullptr;
        ASSERT_EQ(Sounds().CreateFMODSound(&instance, clip.m_Resource.m_Source.c_str(), kModeCreateSample, &clip,
                                           0, 0),
                  kOK)
            << name;
        handles.push_back(Sounds().GetHandleFromFMODSound(instance, 0, &clip));
    }
    uint64_t used = 0;
    ASSERT_EQ(Kit().getSampleMemoryUsed(&used), kOK);
    // A quarter second at 48000 samples per second is 12000 samples, plus the guard frame, for
    // each of the two mono clips.
    EXPECT_EQ(used, 2u * 12001u * sizeof(float));

    AudioClip& third = Clip("third.wav", 0.25f, Tone(440.0f, 48000));
    LogCapture log;
    SoundHandle::Instance* refused = nullptr;
    EXPECT_EQ(Sounds().CreateFMODSound(&refused, third.m_Resource.m_Source.c_str(), kModeCreateSample, &third, 0, 0),
              kErrMemory);
    EXPECT_EQ(refused, nullptr);
    // Budget and use both print as 0.1 MB because the text rounds to one decimal: 100000 bytes
    // allowed, 96008 held.
    EXPECT_TRUE(log.Contains("The sound " + std::string(third.m_Resource.m_Source.c_str()) +
                             " is not loaded: its decoded samples do not fit the audio memory budget (0.1 MB for "
                             "all decoded sounds together, 0.1 MB held now, at most 256.0 MB for one sound)"));
    // Read again after the refusal, since a failed load must not leave its own samples counted in
    // the total.
    ASSERT_EQ(Kit().getSampleMemoryUsed(&used), kOK);
    EXPECT_EQ(used, 2u * 12001u * sizeof(float));
}
} // namespace
