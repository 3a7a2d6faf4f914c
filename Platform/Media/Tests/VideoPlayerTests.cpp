/*
 * Plays counter movies through VideoPlayer on a clock that the tests step by hand, so the expected
 * frame follows from the number of ticks and not from real time. The fixture starts the Metal
 * layer, LoadReady runs the queued loading, Ticks moves the time, and CounterOf copies a texture
 * back and reads the frame number from its stripes. RecordingDelegate counts the callbacks, which
 * lets tests check that ready, finished and error are told exactly as often as they should be.
 * Broken and oversized movies take the same path and end in the error callback.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include "Platform/Media/Tests/MovieWriter.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Metal/PlatformMetal.h"
#include "TestSupport/LogCapture.h"

namespace
{
struct RecordingDelegate : VideoPlayerDelegate
{
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    void onPlayerError(const MediaError* error) override
    {
        ++errors;
        // Errors can come without a MediaError, so null is a valid argument and is recorded as its
        // own case.
        errorWasText = error == nullptr;
        if (error != nullptr)
            reason = error->localizedFailureReason;
        // Runs last, after everything is recorded, because the hook may destroy the player that is
        // calling.
        if (onError)
            onError();
    }
    int ready = 0, finished = 0, errors = 0;
    bool errorWasText = false;
    std::string reason;
    std::function<void()> onError;
};

// The counter movie written once per process (2 seconds, 64 x 64, 30 frames per second).
const std::string& CounterMoviePath()
{
    // Written on first use and shared by the tests, which must therefore leave the file unchanged;
    // the broken movie test writes its own.
    static const std::string path = []
    {
        std::string p = TempMoviePath("counter.mp4");
        EXPECT_TRUE(WriteCounterMovie(p, CounterMovie{}));
        return p;
    }();
    return path;
}

class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The platform has to be requested before InitializeMetalRendering runs.
        SetMetalPlatformRequested(true);
        InitializeMetalRendering();
        VideoPlayer::ResetAudioRouteChangedForTests();
        player.setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The player lets go of its movie while the Metal layer is still up; shutting down comes
        // after.
        player.unloadPlayer();
        ShutdownMetalRendering();
        SetMetalPlatformRequested(false);
        // Puts back the limit that the frame size test lowers, so the tests after it can load
        // movies again.
        SetMetalMaxTextureSize(8192);
    }
    // Advances the clock by display-link ticks of 1/60 second.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.Advance(1.0 / 60.0);
    }
    // Reads a native texture back through the device: a blit into a fresh texture on the main
    // display's queue, then its bytes.
    static std::vector<uint8_t> ReadBack(uintptr_t handle, uint32_t& width, uint32_t& height)
    {
        auto* texture = reinterpret_cast<mtl::Texture*>(handle);
        width = texture->width();
        height = texture->height();
        // The same descriptor gives the copy the size and pixel format the blit needs.
        mtl::TextureDescriptor desc = texture->descriptor();
        mtl::TexturePtr copy = GetMetalDevice()->newTextureWithDescriptor(desc);
        // An empty owner with a raw pointer makes a reference that does not own the texture, so
        // dropping it here cannot free what the player still uses.
        mtl::TexturePtr source(std::shared_ptr<mtl::Texture>{}, texture);
        mtl::CommandBufferPtr buffer = GetMainDisplayCommandQueue()->commandBuffer();
        buffer->blitCommandEncoder()->copyFromTexture(source, 0, 0, {}, {width, height, 1}, copy, 0, 0, {});
        buffer->commit();
        // The blit runs asynchronously; reading before it completes could return bytes not yet
        // written.
        buffer->waitUntilCompleted();
        // Four bytes a pixel and no row padding, the layout ReadCounter expects.
        std::vector<uint8_t> bytes(size_t(width) * height * 4);
        copy->getBytes(bytes.data(), width * 4, mtl::MakeRegion2D(0, 0, width, height), 0);
        return bytes;
    }
    int CounterOf(uintptr_t handle)
    {
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> bytes = ReadBack(handle, w, h);
        return ReadCounter(bytes.data(), int(w), int(h));
    }
    // loadVideo only queues the work, and RunPending carries it out. Despite the name, it also
    // serves a test in which loading fails, so callers check the delegate.
    void LoadReady(const MediaURL& url)
    {
        player.loadVideo(url);
        clock.RunPending();
    }

    // The order matters: the player is built from the clock, and as the last member it is
    // destroyed first, before the delegate and the clock it was given.
    MediaClock clock;
    RecordingDelegate delegate;
    VideoPlayer player{clock};
};
} // namespace

TEST_F(VideoPlayerTest, PlaysToTextureWithTheFrameOfTheClock)
{
    LoadReady(MediaURL::FileURL(CounterMoviePath()));
    ASSERT_EQ(delegate.ready, 1);
    EXPECT_NEAR(player.durationSeconds(), 2.0f, 0.05f);
    float w = 0, h = 0;
    player.videoSize(w, h);
    EXPECT_EQ(w, 64.0f);
    EXPECT_EQ(h, 64.0f);
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    Ticks(20); // 1/3 second: frame 10
    const uintptr_t texture = player.curFrameTexture();
    ASSERT_NE(texture, 0u);
    const int counter = CounterOf(texture);
    // 20 ticks / 60 * 30 frames per second = frame 10; the next frame is accepted too.
    EXPECT_GE(counter, 10);
    EXPECT_LE(counter, 11);
    // The same player time answers the same texture without reading a sample.
    const uint32_t read = player.samplesRead();
    // The clock has not moved, so the second call must hand out the frame already held.
    EXPECT_EQ(player.curFrameTexture(), texture);
    EXPECT_EQ(player.samplesRead(), read);
}

TEST_F(VideoPlayerTest, DecodingBehindReadsOnToTheCurrentTimeAndSeekPositionsTheFrames)
{
    LoadReady(MediaURL::FileURL(CounterMoviePath()));
    ASSERT_TRUE(player.playToTexture());
    Ticks(2);
    ASSERT_NE(player.curFrameTexture(), 0u);
    Ticks(58); // one second later: the frames in between are skipped in one call
    const uintptr_t late = player.curFrameTexture();
    ASSERT_NE(late, 0u);
    // 2 + 58 ticks make one second, so the single call has to pass over the frames in between and
    // land near frame 30.
    EXPECT_NEAR(CounterOf(late), 30, 1);

    player.seekTo(1.5f);
    // No tick comes between the seek and this call: the seek alone must change the frame.
    const uintptr_t sought = player.curFrameTexture();
    ASSERT_NE(sought, 0u);
    // The frame at or just after the clock (frame 45 at 30 frames per second).
    const int counter = CounterOf(sought);
    EXPECT_GE(counter, 45);
    EXPECT_LE(counter, 46);
    player.seekTo(0.5f);
    const uintptr_t back = player.curFrameTexture();
    ASSERT_NE(back, 0u);
    // 0.5 seconds * 30 = frame 15. A reader that only runs forward would still be near frame 45.
    EXPECT_NEAR(CounterOf(back), 15, 1) << "seeking backwards reads from the new position";
}

TEST_F(VideoPlayerTest, EndOfPlayTellsTheDelegateAndTheLastSampleReleasesTheCache)
{
    LoadReady(MediaURL::FileURL(CounterMoviePath()));
    ASSERT_TRUE(player.playToTexture());
    // 110 ticks are 1.83 seconds, still inside the two-second movie; the 12 that follow bring the
    // clock to 2.03, past its end.
    Ticks(110);
    EXPECT_NE(player.curFrameTexture(), 0u);
    EXPECT_EQ(delegate.finished, 0);
    Ticks(12);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.curFrameTexture(), 0u) << "after the last sample";
    Ticks(10);
    EXPECT_EQ(delegate.finished, 1) << "the end is announced once";
}

TEST_F(VideoPlayerTest, NonFileUrlPlaysButYieldsNoTextures)
{
    const std::string url = "stream://tests/counter.mp4";
    // The stream carries the same bytes as the file that plays elsewhere, so only the kind of URL
    // can cause the refusal.
    ASSERT_TRUE(RegisterMediaStream(url, ReadFileBytes(CounterMoviePath())));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(MediaURL{url}));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(MediaURL::FileURL(CounterMoviePath())));
    LoadReady(MediaURL{url});
    ASSERT_EQ(delegate.ready, 1);
    LogCapture log;
    EXPECT_FALSE(player.playToTexture());
    EXPECT_TRUE(log.Contains("[prepareReader]Error: non-file url. no video to texture."));
    EXPECT_EQ(delegate.errors, 1);
    // This refusal reaches the delegate with a null MediaError.
    EXPECT_TRUE(delegate.errorWasText);
    EXPECT_EQ(player.curFrameTexture(), 0u);
    // Only the texture path is closed to such a URL; ordinary playback still starts after the
    // error.
    EXPECT_TRUE(player.playVideoPlayer());
    // Streams are registered outside the fixture, so the test removes its own.
    UnregisterMediaStream(url);
}

TEST_F(VideoPlayerTest, BrokenMoviesReachTheErrorCallbackAndReleaseTheReader)
{
    struct Case
    {
        const char* name;
        bool indexFirst;
        double keep;
    };
    // The fraction kept decides where the damage shows. Half a file with its index at the end has
    // lost the index and fails on loading; with the index in front, 0.6 of the file still opens
    // but runs out of frame data; the empty file has nothing to open.
    for (const Case& c :
         {Case{"index-last", false, 0.5}, Case{"index-first", true, 0.6}, Case{"empty", false, 0.0}})
    {
        SCOPED_TRACE(c.name);
        CounterMovie movie;
        movie.indexFirst = c.indexFirst;
        const std::string full = TempMoviePath("full.mp4");
        ASSERT_TRUE(WriteCounterMovie(full, movie));
        std::vector<uint8_t> bytes = ReadFileBytes(full);
        std::remove(full.c_str());
        const std::string path = TempMoviePath("truncated.mp4");
        ASSERT_TRUE(WriteFileBytes(path, bytes.data(), size_t(double(bytes.size()) * c.keep)));
        // A fresh delegate and player for each case keep the counts separate. The player is
        // declared later, so it is destroyed before its delegate.
        RecordingDelegate local;
        VideoPlayer broken(clock);
        broken.setDelegate(&local);
        LogCapture log;
        broken.loadVideo(MediaURL::FileURL(path));
        clock.RunPending();
        if (local.errors == 0)
        {
            // The index was readable: the damage shows while frames are read.
            ASSERT_TRUE(broken.playToTexture());
            // 130 ticks are 2.17 seconds, longer than the movie, so the loop passes the cut at
            // whatever frame it lies and stops at the first error.
            for (int i = 0; i < 130 && local.errors == 0; ++i)
            {
                clock.Advance(1.0 / 60.0);
                broken.curFrameTexture();
            }
            EXPECT_FALSE(broken.hasReader()) << "the failed reader is released";
        }
        // One error per movie, whether it came from loading or from reading.
        EXPECT_EQ(local.errors, 1);
        EXPECT_TRUE(log.Contains("Error: "));
        std::remove(path.c_str());
    }
}

TEST_F(VideoPlayerTest, FrameSizesAboveTheDeviceLimitAreRefusedBeforeABufferIsMade)
{
    // Set before loading, because the size is checked while the asset is prepared: 64 x 64 is over
    // a limit of 32.
    ASSERT_TRUE(SetMetalMaxTextureSize(32));
    LogCapture log;
    LoadReady(MediaURL::FileURL(CounterMoviePath()));
    EXPECT_EQ(delegate.ready, 0);
    EXPECT_EQ(delegate.errors, 1);
    EXPECT_NE(delegate.reason.find("64 x 64"), std::string::npos) << delegate.reason;
    EXPECT_TRUE(log.Contains("[prepareAsset]Error: "));

    struct Case
    {
        int64_t width, height;
        uint32_t maxSide;
        bool accepted;
    };
    // 40000 x 40000 is refused although both sides are under 65536, so the area is bounded as well
    // as the sides. 32768 x 32767 is accepted; at four bytes a pixel it takes 4294836224 bytes,
    // just under 2 to the power of 32. A side equal to the limit passes, while one above it, zero
    // or negative does not.
    for (const Case& c :
         {Case{64, 64, 64, true}, Case{0, 64, 64, false}, Case{65, 64, 64, false}, Case{64, -1, 64, false},
          Case{40000, 40000, 65536, false}, Case{32768, 32767, 65536, true}})
        EXPECT_EQ(MediaReader::IsFrameSizeAcceptable(c.width, c.height, c.maxSide, nullptr), c.accepted)
            << c.width << " x " << c.height << " max " << c.maxSide;
}

TEST_F(VideoPlayerTest, ReadinessNeedsBothItemAndStatusAndIsToldOnce)
{
    player.loadVideo(MediaURL::FileURL(CounterMoviePath()));
    // Nothing has run on the clock yet, so the player is not ready and refuses to play.
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_FALSE(player.playVideoPlayer()) << "not ready";
    clock.RunPending();
    EXPECT_TRUE(player.readyToPlay());
    EXPECT_EQ(delegate.ready, 1);
    // Loading again on the same player reuses it and tells the delegate only when ready again.
    player.loadVideo(MediaURL::FileURL(CounterMoviePath()));
    clock.RunPending();
    // The count stays at 1 because the second load brings no further ready callback here.
    EXPECT_EQ(delegate.ready, 1);
}

TEST_F(VideoPlayerTest, ADelegateMayDestroyThePlayerInsideItsErrorCallback)
{
    auto owned = std::make_unique<VideoPlayer>(clock);
    RecordingDelegate local;
    // The hook destroys the player from inside its own call, so the player must not touch its
    // members once onPlayerError returns.
    local.onError = [&] { owned.reset(); };
    owned->setDelegate(&local);
    owned->loadVideo(MediaURL::FileURL("/nonexistent/skarrow/movie.mp4"));
    // The missing file is only noticed here, so the error callback runs with the player's own code
    // still on the stack.
    clock.RunPending();
    EXPECT_EQ(local.errors, 1);
    EXPECT_EQ(owned, nullptr);
}

TEST(VideoPlayerScaling, AspectFillOnlyWhenTheRatiosMatchToAPixel)
{
    struct Case
    {
        float w, h, sw, sh;
        bool fill;
    };
    // 1920 x 1080 scaled to a width of 1136 is 639 high, one pixel short of 640, and is already
    // refused. 1280 x 720 on 1920 x 1080 scales exactly and fills. A size of 0 x 0 has no ratio
    // and must give false.
    for (const Case& c : {Case{1920, 1080, 1136, 640, false}, Case{1920, 1080, 1920, 1080, true},
                          Case{1280, 720, 1920, 1080, true}, Case{1920, 1080, 1024, 768, false},
                          Case{640, 480, 1024, 768, true}, Case{0, 0, 1024, 768, false}})
        EXPECT_EQ(VideoPlayer::CheckScalingModeAspectFill(c.w, c.h, c.sw, c.sh), c.fill)
            << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh;
}
