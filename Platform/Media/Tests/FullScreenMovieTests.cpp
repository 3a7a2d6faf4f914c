/*
 * Plays a short counter movie through the two full-screen back ends, AVKitVideoPlayback and
 * MPVideoPlayback, against a host that records what they ask of the engine. Starting a playback
 * pauses the engine and queues the real start, which runs at clock.RunPending(); after that, time
 * passes only through Tick. The tests end movies by reaching the end, by touch, by a failed open
 * and by a direct call, and check that the engine is resumed once and not again. The running
 * playback is reached through a static Current(), so teardown releases both back ends before the
 * next test.
 */
#include <gtest/gtest.h>
#include "Platform/Media/FullScreenMovie.h"
#include "Platform/Media/Tests/MovieWriter.h"
#include "Platform/Metal/PlatformMetal.h"

namespace
{
// Stands in for the engine and its view. Presenting a controller only stores the pointer, which is
// not owned here, so tests can watch it being set and cleared.
class RecordingHost : public MoviePlaybackHost
{
public:
    void PausePlayer(bool pause) override
    {
        paused = pause;
        (pause ? pauses : resumes)++;
        // Stamps the moment of the resume from the fixture's clock reading; -1 means that no
        // resume has happened or no clock was given.
        if (!pause)
            resumedAt = clockSeconds != nullptr ? *clockSeconds : -1.0;
    }
    bool IsPlayerPaused() override { return paused; }
    bool RootViewBounds(float& width, float& height) override
    {
        width = rootWidth;
        height = rootHeight;
        return true;
    }
    MovieViewController* TopMostMovieController() override { return presented; }
    void PresentMovieController(MovieViewController* controller) override { presented = controller; }
    void DismissMovieController(MovieViewController* controller) override
    {
        // Dismissing a controller that is not the presented one leaves the presented one in place.
        if (presented == controller)
            presented = nullptr;
    }
    bool paused = false;
    int pauses = 0, resumes = 0;
    double resumedAt = -1.0;
    const double* clockSeconds = nullptr;
    float rootWidth = 1136, rootHeight = 640;
    MovieViewController* presented = nullptr;
};

const std::string& MoviePath()
{
    // The movie is written on first use and shared by all the tests in the process. The lambda
    // uses EXPECT because the ASSERT macros need a function that returns void.
    static const std::string path = []
    {
        std::string p = TempMoviePath("fullscreen.mp4");
        EXPECT_TRUE(WriteCounterMovie(p, CounterMovie{}));
        return p;
    }();
    return path;
}

class FullScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMetalPlatformRequested(true);
        InitializeMetalRendering();
        // The host keeps a pointer, not a value, so it reads the current time at each resume.
        host.clockSeconds = &seconds;
    }
    void TearDown() override
    {
        // Playbacks go first, then the work still in the clock's queue runs, and only then does
        // Metal shut down. The availability flag is global and one test turns it off, so it is
        // turned back on here.
        AVKitVideoPlayback::ReleaseCurrent();
        MPVideoPlayback::ReleaseCurrent();
        clock.RunPending();
        ShutdownMetalRendering();
        SetMetalPlatformRequested(false);
        SetPlayerViewControllerAvailable(true);
    }
    void Tick()
    {
        // The reading is updated after Advance returns, so a callback that runs inside Advance
        // sees the time of the tick before.
        clock.Advance(1.0 / 60.0);
        seconds = clock.ElapsedSeconds();
    }

    RecordingHost host; // outlives the clock, whose queue may still hold a playback
    double seconds = 0.0;
    MediaClock clock;
};
} // namespace

TEST_F(FullScreenMovieTest, PlaybackEndsWithTheFinishCallbackAfterTwoSecondsOfTheClock)
{
    AVKitVideoPlayback* playback = AVKitVideoPlayback::initAndPlay(
        host, clock, MediaURL::FileURL(MoviePath()), {}, false, "AVLayerVideoGravityResizeAspect", false);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(AVKitVideoPlayback::Current(), playback);
    EXPECT_TRUE(host.paused) << "the engine pauses at once";
    EXPECT_EQ(host.presented, nullptr) << "the movie starts at the next turn";
    clock.RunPending();
    ASSERT_NE(host.presented, nullptr);
    MovieViewController* controller = host.presented;
    int counterAtOneSecond = -1;
    // 200 ticks are about 3.3 seconds, so a movie that never finishes fails the checks below
    // instead of looping forever.
    for (int i = 0; i < 200 && host.resumes == 0; ++i)
    {
        Tick();
        // Index 59 is the 60th tick, one second of clock time, where the counter should read about
        // 30. The controller is compared with the presented one before its view is read, because a
        // dismissed controller may be gone.
        if (i == 59 && controller == host.presented && !controller->view.bgra.empty())
            counterAtOneSecond = ReadCounter(controller->view.bgra.data(), int(controller->view.width),
                                             int(controller->view.height));
    }
    EXPECT_NEAR(counterAtOneSecond, 30, 1) << "the view shows the frame of the clock";
    EXPECT_EQ(host.resumes, 1);
    // The tolerance of one and a half ticks covers the host's stamp, which can lag the clock by
    // one tick.
    EXPECT_NEAR(host.resumedAt, 2.0, 1.5 / 60.0);
    EXPECT_FALSE(host.paused);
    EXPECT_EQ(host.presented, nullptr) << "the controller is dismissed";
    EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
}

TEST_F(FullScreenMovieTest, LiftingAFingerSkipsTheMovieOtherTouchesDoNothing)
{
    AVKitVideoPlayback* playback = AVKitVideoPlayback::initAndPlay(
        host, clock, MediaURL::FileURL(MoviePath()), {}, false, "AVLayerVideoGravityResizeAspect", true);
    ASSERT_NE(playback, nullptr);
    clock.RunPending();
    // 30 ticks are half a second, well inside the two-second movie, so an end seen below comes
    // from the touch.
    for (int i = 0; i < 30; ++i)
        Tick();
    CancelOnTouchView* cancel = playback->cancelOnTouchView();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->frameWidth, 1136.0f);
    cancel->touchesBegan();
    cancel->touchesMoved();
    cancel->touchesCancelled();
    EXPECT_EQ(host.resumes, 0);
    // Of the four touch events only this one may finish the movie; the count is checked before and
    // after it to show that.
    cancel->touchesEnded();
    EXPECT_EQ(host.resumes, 1);
    EXPECT_LT(host.resumedAt, 1.0) << "ended early";
    EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
    // Another 150 ticks take the clock to 3 seconds, past the point where the movie would have
    // ended by itself. A second finish would raise the count to 2.
    for (int i = 0; i < 150; ++i)
        Tick();
    EXPECT_EQ(host.resumes, 1) << "the end of the movie finds nothing left to finish";
}

TEST_F(FullScreenMovieTest, BrokenMovieEndsThroughTheErrorAndResumesTheEngine)
{
    // A path that cannot be opened still yields a playback here; the failure shows only when the
    // queued start runs, and it must undo the pause.
    ASSERT_NE(AVKitVideoPlayback::initAndPlay(host, clock, MediaURL::FileURL("/nonexistent/skarrow.mp4"), {},
                                              false, "AVLayerVideoGravityResizeAspect", false),
              nullptr);
    clock.RunPending();
    EXPECT_EQ(host.resumes, 1);
    EXPECT_FALSE(host.paused);
    EXPECT_EQ(host.presented, nullptr);
}

TEST_F(FullScreenMovieTest, MatchingAspectSwitchesToAspectFillAndAResumedEngineStaysRunning)
{
    host.rootWidth = 640;
    host.rootHeight = 640; // the 64 x 64 movie matches a square screen
    AVKitVideoPlayback* playback = AVKitVideoPlayback::initAndPlay(
        host, clock, MediaURL::FileURL(MoviePath()), {}, true, "AVLayerVideoGravityResizeAspect", false);
    clock.RunPending();
    ASSERT_NE(playback->videoViewController(), nullptr);
    EXPECT_EQ(playback->videoViewController()->videoGravity, "AVLayerVideoGravityResizeAspectFill");
    host.PausePlayer(false); // someone else resumed the engine
    // Taken after the manual resume, which the host counts too, so any increase from here on would
    // come from finish.
    const int resumes = host.resumes;
    playback->finish();
    EXPECT_EQ(host.resumes, resumes) << "finish resumes only a paused engine";
    EXPECT_FALSE(host.paused);

    // With the player view controller unavailable this back end reports itself unsupported and
    // returns null instead of a playback.
    SetPlayerViewControllerAvailable(false);
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    EXPECT_EQ(AVKitVideoPlayback::initAndPlay(host, clock, MediaURL::FileURL(MoviePath()), {}, true,
                                              "AVLayerVideoGravityResizeAspect", false),
              nullptr);
}

TEST_F(FullScreenMovieTest, MoviePlayerBackEndPlaysToTheEndAndSkipsOnTouch)
{
    MPVideoPlayback* playback =
        MPVideoPlayback::initAndPlay(host, clock, MediaURL::FileURL(MoviePath()), {}, 0, 1, false);
    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(host.paused);
    clock.RunPending();
    ASSERT_NE(playback->moviePlayer(), nullptr);
    EXPECT_EQ(playback->moviePlayer()->movieSourceType(), 1);
    EXPECT_EQ(playback->moviePlayer()->movieMediaTypes(), 1);
    // The root view is 1136 x 640, an aspect of about 1.78 against the movie's 1, so the mode
    // passed in is kept.
    EXPECT_EQ(playback->moviePlayer()->scalingMode, 1) << "a square movie on a wide screen stays aspect fit";
    for (int i = 0; i < 200 && host.resumes == 0; ++i)
        Tick();
    EXPECT_EQ(host.resumes, 1);
    EXPECT_NEAR(host.resumedAt, 2.0, 1.5 / 60.0);
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr);

    // The host's counters carry over from the first playback: the resume count stays at 1 while
    // the finger moves and becomes 2 when it lifts.
    MPVideoPlayback* skipped =
        MPVideoPlayback::initAndPlay(host, clock, MediaURL::FileURL(MoviePath()), {}, 0, 1, true);
    clock.RunPending();
    Tick();
    ASSERT_NE(skipped->cancelOnTouchView(), nullptr);
    skipped->cancelOnTouchView()->touchesMoved();
    EXPECT_EQ(host.resumes, 1);
    skipped->cancelOnTouchView()->touchesEnded();
    EXPECT_EQ(host.resumes, 2);
    EXPECT_FALSE(host.paused);
}

TEST_F(FullScreenMovieTest, MoviePlayerBackEndEndsAnUnopenableMovieThroughTheSourceTypeCheck)
{
    host.rootWidth = 640;
    host.rootHeight = 640;
    // The returned pointer is not kept, because the playback is already gone after RunPending; the
    // checks go through the host and Current().
    MPVideoPlayback::initAndPlay(host, clock, MediaURL::FileURL("/nonexistent/skarrow.mp4"), {}, 0, 1, false);
    clock.RunPending();
    EXPECT_EQ(host.resumes, 1);
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr);
    // A new playback starts after the failed one on the same square screen. It is given mode 1,
    // and the matching aspect must change that to 2.
    MPVideoPlayback* square =
        MPVideoPlayback::initAndPlay(host, clock, MediaURL::FileURL(MoviePath()), {}, 0, 1, false);
    clock.RunPending();
    EXPECT_EQ(square->moviePlayer()->scalingMode, 2) << "matching aspect switches to aspect fill";
    MPVideoPlayback::ReleaseCurrent();
}
