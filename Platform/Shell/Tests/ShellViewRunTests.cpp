// The application's run with views: the window, engine view and root controller built at launch,
// the game view shown at the start, orientation requests before each repaint, device rotations.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/Tests/DisplayTestSupport.h"
#include "Platform/Shell/Tests/IdleShellEngine.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Each frame is recorded as presented or not; the requested orientation is a field.
class ViewRunEngine : public IdleShellEngine
{
public:
    // The frame is labelled by the skip flag at the moment it runs, so the list shows both the
    // order of frames and whether SetSkipPresent was on for each.
    void RunPlayerFrame() override { frames.push_back(skip ? "frame" : "presented frame"); }
    int32_t GetRequestedOrientation() override { return requested; }
    void SetSkipPresent(bool s) override { skip = s; }

    int32_t requested = 5;
    bool skip = false;
    std::vector<std::string> frames;
};

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void. A script that
// does not parse is reported, and the test goes on with whatever events were read.
std::vector<ShellEvent> Events(const char* text)
{
    std::vector<ShellEvent> events;
    EXPECT_TRUE(ParseShellEvents(text, events));
    return events;
}
} // namespace

TEST(ShellViewRun, TheStartShowsTheGameViewWithAnUnpresentedFrameAndTheDeviceTurnsTheAutorotatingRoot)
{
    ViewRunEngine engine;
    RecordingDisplayEngine display;
    ShellOptions options;
    options.bundlePath = "/app";
    options.events = Events("0 active\n2 rotate 3\n");
    options.tickLimit = 4;
    options.displayEngine = &display;
    options.settings.Set("Vexel_LoadingActivityIndicatorStyle", "1");
    // The options carry the display's address, so the display is declared before the application
    // and outlives it, as locals are destroyed in reverse order.
    HeadlessApplication app(engine, options);
    testing::internal::CaptureStdout();
    app.DidFinishLaunching();
    ShellViewHandler* handler = app.GetViewHandler();
    ASSERT_NE(handler, nullptr);
    // Splash and indicator exist between launch and run; the same two checks after Run expect
    // null, so it is the run that takes them down.
    EXPECT_NE(handler->Splash().Instance(), nullptr);
    EXPECT_NE(handler->Indicator().Current(), nullptr);
    EXPECT_TRUE(app.GetMainWindow().keyAndVisible);
    app.Run();
    testing::internal::GetCapturedStdout();
    // Stops the test before the two indexed reads below if fewer frames were recorded.
    ASSERT_GE(engine.frames.size(), 2u);
    EXPECT_EQ(engine.frames[0], "frame");
    EXPECT_EQ(engine.frames[1], "presented frame");
    EXPECT_EQ(handler->Splash().Instance(), nullptr);
    EXPECT_EQ(handler->Indicator().Current(), nullptr);
    // The device's turn to 3 changes the current orientation but not the controller: entry 0 is
    // still the root, and the window still points to it.
    EXPECT_EQ(handler->RootController(), handler->ControllerEntry(0));
    EXPECT_EQ(app.GetMainWindow().rootViewController, handler->RootController());
    EXPECT_EQ(handler->CurrentOrientation(), 3);
}

// The game view's surface rebuild comes before the game view counts as started: with a main
// display it runs no frame of its own, so the start runs one unpresented and one presented frame.
// (No rendering API is chosen, so the display has no surface record to rebuild.)
TEST(ShellViewRun, TheStartsSurfaceRebuildRunsNoFrameOfItsOwn)
{
    struct NoAPIEngine : ViewRunEngine
    {
        bool TryRenderingAPI(int32_t) override { return false; }
    } engine;
    RecordingDisplayEngine display;
    ShellOptions options;
    options.bundlePath = "/app";
    options.tickLimit = 1;
    options.displayEngine = &display;
    HeadlessApplication app(engine, options);
    testing::internal::CaptureStdout();
    app.DidFinishLaunching();
    // Must follow DidFinishLaunching, since the window and view handed to the main display are
    // built there, and precede Run, so that the start finds a main display.
    DisplayManager* manager = DisplayManager::Initialize(app.GetScreens(), display);
    manager->MainDisplay()->CreateWithWindowAndView(&app.GetMainWindow(), app.GetVexelView());
    app.Run();
    testing::internal::GetCapturedStdout();
    // The manager is reached through static calls and was given this test's local display, so it
    // is shut down before that display goes out of scope.
    DisplayManager::Shutdown();
    // The first two entries come from the start and the third from the single tick that tickLimit
    // allows. A frame run by the surface rebuild would add a fourth.
    EXPECT_EQ(engine.frames, (std::vector<std::string>{"frame", "presented frame", "presented frame"}));
}

TEST(ShellViewRun, ARequestedOrientationIsAppliedBeforeTheNextRepaint)
{
    ViewRunEngine engine;
    engine.requested = 1;
    RecordingDisplayEngine display;
    ShellOptions options;
    options.bundlePath = "/app";
    options.tickLimit = 3;
    options.displayEngine = &display;
    HeadlessApplication app(engine, options);
    testing::internal::CaptureStdout();
    app.DidFinishLaunching();
    EXPECT_EQ(app.GetViewHandler()->CurrentOrientation(), 1);
    // Changed between launch and run: the launch has already applied 1, so reaching 4 proves that
    // the request is asked for again while running.
    engine.requested = 4;
    app.Run();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(app.GetViewHandler()->CurrentOrientation(), 4);
    // Orientation 4 also brings in a root controller fixed to that one orientation, and the status
    // bar follows, so the three values must change together.
    EXPECT_EQ(app.GetViewHandler()->RootController()->Kind(), ShellControllerKind::LandscapeLeftOnly);
    EXPECT_EQ(app.GetViewHandler()->StatusBarOrientation(), 4);
}

TEST(ShellViewRun, WithoutADisplayEngineThereAreNoViews)
{
    ViewRunEngine engine;
    ShellOptions options;
    options.bundlePath = "/app";
    options.tickLimit = 2;
    HeadlessApplication app(engine, options);
    testing::internal::CaptureStdout();
    app.Run();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(app.GetViewHandler(), nullptr);
    // With no view start there is no unpresented first frame; the run begins directly with a
    // presented one.
    EXPECT_EQ(engine.frames.front(), "presented frame");
}

TEST(ShellEvents, RotateTakesAnOrientationFromOneToFour)
{
    std::vector<ShellEvent> events;
    ASSERT_TRUE(ParseShellEvents("3 rotate 4\n", events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ShellEventKind::kRotate);
    EXPECT_EQ(events[0].orientation, 4);
    EXPECT_STREQ(GetShellEventName(ShellEventKind::kRotate), "rotate");
    // Covers a missing argument, both neighbours of the valid range, a surplus argument and a word
    // instead of a number. All share one message.
    for (const char* bad :
         {"1 rotate\n", "1 rotate 0\n", "1 rotate 5\n", "1 rotate 2 3\n", "1 rotate left\n"})
    {
        // Created afresh for each text, so a message logged for an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(ParseShellEvents(bad, events)) << bad;
        EXPECT_TRUE(log.Contains("rotate takes an orientation from 1 to 4")) << bad;
        // The list still held the event of the successful parse when the first bad text came in,
        // so a failed parse must empty it and not leave old events behind.
        EXPECT_TRUE(events.empty());
    }
}

// The root controllers animate rotations as the engine's player setting "useOSAutorotation" says.
TEST(ShellViewRun, TheRootControllersAnimateAsThePlayerSettingSays)
{
    for (bool useOSAutorotation : {false, true})
    {
        struct SettingEngine : ViewRunEngine
        {
            bool GetUseOSAutorotation() override { return use; }
            bool use = false;
        } engine;
        // Set before the launch, which builds the handler that reports this setting; the
        // application is never run here.
        engine.use = useOSAutorotation;
        RecordingDisplayEngine display;
        ShellOptions options;
        options.bundlePath = "/app";
        options.displayEngine = &display;
        HeadlessApplication app(engine, options);
        testing::internal::CaptureStdout();
        app.DidFinishLaunching();
        testing::internal::GetCapturedStdout();
        ShellViewHandler* handler = app.GetViewHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->UseOSAutorotation(), useOSAutorotation);
        ASSERT_NE(handler->RootController(), nullptr);
        // The two calls form a pair. The first sets animations to the player setting and the
        // second turns them on whatever the setting is: with false the state goes off and then on,
        // with true it stays on.
        handler->RootController()->WillRotateToInterfaceOrientation(4);
        EXPECT_EQ(handler->AreAnimationsEnabled(), useOSAutorotation);
        handler->RootController()->DidRotateFromInterfaceOrientation(3);
        EXPECT_TRUE(handler->AreAnimationsEnabled());
    }
}
