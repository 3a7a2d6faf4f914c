// The application controller over a recording engine: the start in two halves, the frames of the
// display link, pause and focus, the lifecycle events, quit and the failures of the start.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Notifications/Notifications.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Platform/Shell/ShellApplication.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Records each engine step as a word; the player state and the flags a frame reads are plain
// fields a test sets.
class RecordingEngine : public ShellEngine
{
public:
    // The order of the entries matters: tests compare the whole list, or look at which word
    // directly follows another.
    std::vector<std::string> calls;
    // Left empty, the application makes its own choice and tries 2 first, as the plain run below
    // shows.
    std::vector<int32_t> apis;
    std::vector<int32_t> workingAPIs{2, 3};
    // For the three failure fields null means that the step succeeds; any other text is the
    // message of the failure.
    const char* startFailure = nullptr;
    const char* graphicsFailure = nullptr;
    const char* sceneFailure = nullptr;
    int32_t targetFrameRate = 60;
    int32_t processors = 4;
    int32_t backgroundBehavior = 0;
    // Written by the application through SetPlayerPauseState and read back through IsPlayerPaused,
    // so it shows the state the application left behind.
    bool paused = false;
    // Frames count from 1, so 0 in this field or the next means never.
    uint64_t quitAtFrame = 0;
    uint64_t unloadAtFrame = 0;
    bool unload = false;
    uint64_t frames = 0;
    // Set between frames by the two Mark functions and used up by the next RunPlayerFrame, which
    // turns them into pause words carrying the frame's number.
    bool resignMarked = false;
    bool becomeActiveMarked = false;
    bool quit = false;

    const char* StartWithoutGraphics(const std::string& bundle) override
    {
        calls.push_back("start " + bundle);
        return startFailure;
    }
    std::vector<int32_t> GetGraphicsAPIs() override { return apis; }
    bool TryRenderingAPI(int32_t api) override
    {
        // Noted before the answer is known, so refused attempts are counted as well.
        calls.push_back("try " + std::to_string(api));
        return std::find(workingAPIs.begin(), workingAPIs.end(), api) != workingAPIs.end();
    }
    const char* StartGraphics(int32_t api) override
    {
        calls.push_back("graphics " + std::to_string(api));
        return graphicsFailure;
    }
    const char* StartFirstScene() override
    {
        calls.push_back("first scene");
        return sceneFailure;
    }
    int32_t GetTargetFrameRate() override { return targetFrameRate; }
    int32_t GetProcessorCount() override { return processors; }
    int32_t GetBackgroundBehavior() override { return backgroundBehavior; }
    void ResetInputState() override { calls.push_back("reset input"); }
    void ReadSensorInput() override {}
    void RunPlayerFrame() override
    {
        ++frames;
        // The platform-events phase (31) of the frame.
        if (resignMarked)
            calls.push_back("frame " + std::to_string(frames) + " pause true");
        // The pause words go in ahead of the frame's own word: a resign before the third frame
        // gives "frame 3 pause true", then "frame 3".
        if (becomeActiveMarked)
            calls.push_back("frame " + std::to_string(frames) + " pause false");
        resignMarked = becomeActiveMarked = false;
        calls.push_back("frame " + std::to_string(frames));
        // The request is raised at the end of the frame, so the frame it names still counts as
        // run.
        if (quitAtFrame != 0 && frames == quitAtFrame)
            quit = true;
        if (unloadAtFrame != 0 && frames == unloadAtFrame)
            unload = true;
    }
    bool IsQuitRequested() override { return quit; }
    // A script quit sets both flags.
    bool IsUnloadRequested() override { return quit || unload; }
    bool IsPlayerPaused() override { return paused; }
    void SetPlayerPauseState(bool p) override { paused = p; }
    void SendPauseMessage(bool p) override
    {
        // A message sent directly has no frame number, which tells it apart from one delivered
        // inside RunPlayerFrame.
        calls.push_back(std::string("pause ") + (p ? "true" : "false"));
    }
    void SendFocusMessage(bool f) override
    {
        calls.push_back(std::string("focus ") + (f ? "true" : "false"));
    }
    void MarkResignForPlatformEvents() override { resignMarked = true; }
    void MarkBecomeActiveForPlatformEvents() override { becomeActiveMarked = true; }
    void SyncPlayerPrefs() override {}
    void ShutdownEngine() override { calls.push_back("shutdown"); }
    void OpenURL(const std::string& url) override { calls.push_back("open " + url); }

    // Compares whole words: "pause true" does not count "frame 3 pause true".
    size_t Count(const std::string& call) const
    {
        return size_t(std::count(calls.begin(), calls.end(), call));
    }
    // A word that never came gives calls.size(), one past the last index, so it ranks behind the
    // words that did come.
    size_t IndexOf(const std::string& call) const
    {
        return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
    }
};

std::vector<ShellEvent> Events(const char* text)
{
    std::vector<ShellEvent> events;
    // A script that does not parse fails the test but does not stop it; the run goes on with the
    // events gathered so far.
    EXPECT_TRUE(ParseShellEvents(text, events));
    return events;
}

// One run of the application with all it leaves behind. The engine is declared first and the
// application last, so the application is destroyed while the engine it refers to still exists.
// The exit function holds this pointer, so a ShellRun must stay where it was made.
struct ShellRun
{
    RecordingEngine engine;
    std::vector<int> exits;
    std::string output;

    // With 0 ticks no limit is set, and the run has to be ended by a terminate event or a call to
    // WillTerminate. With null events the option keeps its default, under which the application
    // still becomes active.
    int Run(const char* events, uint64_t ticks, std::function<void(HeadlessApplication&)> before = {})
    {
        ShellOptions options;
        options.bundlePath = "/app";
        if (ticks != 0)
            options.tickLimit = ticks;
        if (events != nullptr)
            options.events = Events(events);
        // The application stays until the run record goes, so that what it made (the
        // on-screen keyboard) can be read after the run.
        app = std::make_unique<HeadlessApplication>(engine, options);
        // Exit codes are recorded instead of ending the test process. This comes ahead of the
        // callback, so that a test can put its own exit function in place.
        app->SetExitFunction([this](int code) { exits.push_back(code); });
        // Runs before the start, so a test can add observers here and queue delayed calls that
        // fire during the run.
        if (before)
            before(*app);
        // Whatever the callback printed is not part of the output; the capture covers Run alone.
        testing::internal::CaptureStdout();
        const int code = app->Run();
        output = testing::internal::GetCapturedStdout();
        return code;
    }
    std::unique_ptr<HeadlessApplication> app;
};
} // namespace

TEST(HeadlessApplication, ARunLaunchesBecomesActiveStartsRunsItsFramesAndTerminates)
{
    ShellRun run;
    EXPECT_EQ(run.Run(nullptr, 3), 0);
    EXPECT_EQ(run.output, "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"
                          "-> applicationWillTerminate()\n");
    // The three ticks give one frame each. Input is reset twice, once between graphics and the
    // first scene and once after the focus message, before the first frame.
    EXPECT_EQ(run.engine.calls, (std::vector<std::string>{"start /app", "try 2", "graphics 2", "reset input",
                                                          "first scene", "focus true", "reset input",
                                                          "frame 1", "frame 2", "frame 3", "shutdown"}));
    // Reaching the tick limit ends the run through the return value; the exit function is not
    // called.
    EXPECT_TRUE(run.exits.empty());
}

// The test copies both failures into the engine; a null one lets its step succeed. The line is
// what the application must print for the other.
struct StartFailureCase
{
    const char* startFailure;
    const char* graphicsFailure;
    const char* line;
};

TEST(HeadlessApplication, AFailedStartStepPrintsItsMessageAndExitsWithOne)
{
    // The words come from the engine; the application adds the three leading spaces and the line
    // break.
    const StartFailureCase cases[] = {
        {"QORV intialization failed", nullptr, "   QORV intialization failed\n"},
        {"engine intialization failed", nullptr, "   engine intialization failed\n"},
        {nullptr, "gfx device intialization failed", "   gfx device intialization failed\n"},
        {nullptr, "gfx intialization failed", "   gfx intialization failed\n"},
    };
    for (const StartFailureCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        ShellRun run;
        run.engine.startFailure = c.startFailure;
        run.engine.graphicsFailure = c.graphicsFailure;
        // The failure shows twice, as the value returned by Run and as the code given to the exit
        // function, which here returns to its caller.
        EXPECT_EQ(run.Run(nullptr, 3), 1);
        EXPECT_EQ(run.exits, std::vector<int>{1});
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        EXPECT_EQ(run.engine.frames, 0u);
        EXPECT_EQ(run.engine.Count("first scene"), 0u);
    }
}

TEST(HeadlessApplication, TheBuildSettingsListChoosesTheAPIAndAFourthEntryIsNeverTried)
{
    ShellRun run;
    // Entry 16 is tried as 4, which this engine refuses, and entry 11 then as 3, which works, so
    // graphics start with 3.
    run.engine.apis = {16, 11};
    run.Run(nullptr, 1);
    EXPECT_EQ(run.engine.Count("try 4"), 1u);
    EXPECT_EQ(run.engine.Count("graphics 3"), 1u);
    ShellRun none;
    // Each 8 is tried as 2 and refused. The fourth entry would have worked as 3, but the search
    // ends after three, and graphics start with 0.
    none.engine.apis = {8, 8, 8, 11};
    none.engine.workingAPIs = {3};
    none.Run(nullptr, 1);
    EXPECT_EQ(none.engine.Count("try 2"), 3u);
    EXPECT_EQ(none.engine.Count("try 3"), 0u);
    EXPECT_EQ(none.engine.Count("graphics 0"), 1u);
}

// Misuse of the controller is reported with the controller's file, line and message, and changes
// nothing.
TEST(HeadlessApplication, StepsRunTwiceOrOutOfOrderReportTheirAssertion)
{
    ShellRun run;
    std::string errors;
    // The repeated calls wait for 1/60 of a second, by which time the start has finished and 2 is
    // selected.
    run.Run(nullptr, 1,
            [&](HeadlessApplication& app)
            {
                app.GetRunLoop().PerformAfterDelay(1.0 / 60.0,
                                                   [&app, &errors]
                                                   {
                                                       // Run is capturing stdout at this moment; stderr has
                                                       // a capture of its own, so the two can overlap.
                                                       testing::internal::CaptureStderr();
                                                       EXPECT_EQ(app.SelectRenderingAPI(), 2);
                                                       app.StartVexel();
                                                       errors = testing::internal::GetCapturedStderr();
                                                   });
            });
    EXPECT_NE(errors.find("*** Assertion failure in Classes/VexelAppController+Rendering:106: "
                          "[VexelAppController selectRenderingApi] called twice\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(
                  "*** Assertion failure in Classes/VexelAppController:122: [VexelAppController startVexel:] "
                  "called after Vexel has been initialized\n"),
              std::string::npos)
        << errors;
    // Still one each: the second calls reported their misuse without trying or starting graphics
    // again.
    EXPECT_EQ(run.engine.Count("graphics 2"), 1u);
    EXPECT_EQ(run.engine.Count("try 2"), 1u);

    ShellRun none;
    // With no working API nothing gets selected, so asking for the choice reports the same misuse
    // as asking too early.
    none.engine.workingAPIs = {};
    std::string noneErrors;
    // The report comes during the start, so the capture opens in the callback and is closed after
    // Run has returned.
    none.Run(nullptr, 1, [&](HeadlessApplication&) { testing::internal::CaptureStderr(); });
    noneErrors = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        noneErrors.find("Classes/VexelAppController+Rendering:112: [VexelAppController renderingAPI] called "
                        "before [VexelAppController selectRenderingApi]"),
        std::string::npos)
        << noneErrors;
}

// The interval is the number of screen refreshes for each tick of the display link; pumps tells
// whether the application is expected to pump the run loop.
struct IntervalCase
{
    int32_t fps;
    int32_t processors;
    int32_t interval;
    bool pumps;
};

TEST(HeadlessApplication, TheTargetFrameRateSetsTheFrameIntervalAndThePump)
{
    // At 60 refreshes a second, 60 / 30 = 2 and 60 / 20 = 3, while 60 / 45 rounds down to 1. For
    // 120 and -1 the interval is 1 as well, the smallest there is.
    const IntervalCase cases[] = {
        {30, 4, 2, false}, {20, 4, 3, false}, {45, 4, 1, true},
        {120, 4, 1, true}, {-1, 4, 1, true},  {60, 1, 1, false},
    };
    for (const IntervalCase& c : cases)
    {
        SCOPED_TRACE(c.fps);
        ShellRun run;
        run.engine.processors = c.processors;
        // No tick limit is passed: the delayed call checks the result after one second and ends
        // the run itself.
        run.Run(nullptr, 0,
                [&](HeadlessApplication& app)
                {
                    app.GetRunLoop().PerformAfterDelay(1.0,
                                                       [&app, &c]
                                                       {
                                                           app.CallbackFramerateChange(c.fps);
                                                           EXPECT_EQ(app.GetDisplayLink()->GetFrameInterval(),
                                                                     c.interval);
                                                           EXPECT_EQ(app.IsPumpingRunLoop(), c.pumps);
                                                           app.WillTerminate();
                                                       });
                });
    }
    // The link starts at the target frame rate limited to 30..60: 30 fps ticks every second refresh.
    ShellRun run;
    run.engine.targetFrameRate = 30;
    run.Run(nullptr, 0,
            [](HeadlessApplication& app)
            {
                app.GetRunLoop().PerformAfterDelay(1.0,
                                                   [&app]
                                                   {
                                                       // One second has 60 refreshes, and an interval of 2
                                                       // leaves 30 ticks.
                                                       EXPECT_EQ(app.GetTickCount(), 30u);
                                                       EXPECT_FALSE(app.IsPumpingRunLoop());
                                                       app.WillTerminate();
                                                   });
            });
}

TEST(HeadlessApplication, SetPausedSendsThePauseMessageAtOnce)
{
    ShellRun run;
    // Each script line starts with the tick count at which its event is due, so "0 active" comes
    // before the first tick.
    run.Run("0 active\n", 3,
            [](HeadlessApplication& app)
            { app.GetRunLoop().PerformAfterDelay(1.0 / 60.0, [&app] { app.SetPaused(true); }); });
    // Paused after frame 1: the message comes at once, and no more frames run.
    EXPECT_EQ(run.engine.IndexOf("pause true"), run.engine.IndexOf("frame 1") + 1);
    EXPECT_EQ(run.engine.frames, 1u);
}

TEST(HeadlessApplication, AResignSendsThePauseOnceFromTheLastFrameAndTicksThenDrawNothing)
{
    ShellRun run;
    // Two ticks draw frames 1 and 2. The resign at 2 then brings one more frame, the third, which
    // delivers the pause; the ticks left until the limit of 6 add none.
    run.Run("0 active\n2 resign\n", 6);
    EXPECT_EQ(run.engine.Count("pause true"), 0u) << "not sent by the pause itself";
    EXPECT_EQ(run.engine.Count("frame 3 pause true"), 1u);
    EXPECT_EQ(run.engine.frames, 3u) << "while resigned, ticks neither render nor present";
    // The loss of focus must be reported ahead of the last frame, so that the frame already runs
    // without focus.
    EXPECT_LT(run.engine.IndexOf("focus false"), run.engine.IndexOf("frame 3"));
    EXPECT_TRUE(run.engine.paused);
}

TEST(HeadlessApplication, BecomingActiveResumesUnlessTheGameHadPausedBefore)
{
    ShellRun run;
    run.Run("0 active\n2 resign\n4 active\n", 6);
    // The resign used frame 3, so the first frame after the return is the fourth, and it carries
    // the end of the pause.
    EXPECT_EQ(run.engine.Count("frame 4 pause false"), 1u);
    EXPECT_FALSE(run.engine.paused);
    // One from the start and one from the return.
    EXPECT_EQ(run.engine.Count("focus true"), 2u);

    ShellRun paused;
    // The game pauses itself after the first tick, one tick ahead of the resign. The return must
    // not undo a pause that the resign did not cause.
    paused.Run("0 active\n2 resign\n4 active\n", 6,
               [](HeadlessApplication& app)
               { app.GetRunLoop().PerformAfterDelay(1.0 / 60.0, [&app] { app.SetPaused(true); }); });
    EXPECT_TRUE(paused.engine.paused) << "a game paused before the resign stays paused";
    EXPECT_EQ(paused.engine.Count("pause false"), 0u);
    // A game that is already paused does not get the extra frame on resign either.
    EXPECT_EQ(paused.engine.frames, 1u);
}

TEST(HeadlessApplication, BackgroundBehaviourTwoSendsFocusFalseWithoutPausing)
{
    ShellRun run;
    run.engine.backgroundBehavior = 2;
    // Starts with the value the test does not expect, so the check at the end also proves that the
    // delayed call ran.
    bool snapshot = true;
    run.Run("0 active\n2 resign\n", 5,
            [&](HeadlessApplication& app) {
                // Four refreshes in, which is after the resign at 2 and before the limit of 5.
                app.GetRunLoop().PerformAfterDelay(4.0 / 60.0,
                                                   [&app, &snapshot] { snapshot = app.IsSnapshotShown(); });
            });
    EXPECT_EQ(run.engine.Count("focus false"), 1u);
    EXPECT_FALSE(run.engine.paused);
    // Only the frames before the resign: with this behaviour there is no last frame, and the later
    // ticks draw nothing although the player is not paused.
    EXPECT_EQ(run.engine.frames, 2u);
    EXPECT_FALSE(snapshot);
}

TEST(HeadlessApplication, TheSnapshotShowsWhileResignedAndNotAfterAQuickReturn)
{
    ShellRun run;
    // The reverse of the test above: it starts false, because true is expected.
    bool shown = false;
    run.Run("0 active\n2 resign\n", 5,
            [&](HeadlessApplication& app) {
                app.GetRunLoop().PerformAfterDelay(4.0 / 60.0,
                                                   [&app, &shown] { shown = app.IsSnapshotShown(); });
            });
    EXPECT_TRUE(shown);

    ShellRun quick;
    bool quickShown = true;
    // Events with the same tick run in the order of their lines, so the return follows the resign
    // with no tick in between.
    quick.Run("0 active\n2 resign\n2 active\n", 5,
              [&](HeadlessApplication& app)
              {
                  app.GetRunLoop().PerformAfterDelay(4.0 / 60.0, [&app, &quickShown]
                                                     { quickShown = app.IsSnapshotShown(); });
              });
    EXPECT_FALSE(quickShown);
    EXPECT_FALSE(quick.engine.paused);
}

TEST(HeadlessApplication, AQuitInsideAFrameShutsTheEngineDownBeforeTheTickReturns)
{
    ShellRun run;
    run.engine.quitAtFrame = 2;
    // A run of 10 ticks cannot reach 99, so this value would show that the exit function was never
    // called.
    uint64_t ticksAtExit = 99;
    HeadlessApplication* running = nullptr;
    run.Run(nullptr, 10,
            [&](HeadlessApplication& app)
            {
                running = &app;
                // Takes the place of the recorder ShellRun installed, so it has to store the code
                // itself.
                app.SetExitFunction(
                    [&](int code)
                    {
                        run.exits.push_back(code);
                        ticksAtExit = running->GetTickCount();
                    });
            });
    EXPECT_EQ(run.exits, std::vector<int>{0});
    // A tick is counted when it returns. The exit comes from inside the second one, which leaves
    // the count at 1.
    EXPECT_EQ(ticksAtExit, 1u) << "the second tick had not returned";
    EXPECT_EQ(run.engine.IndexOf("shutdown"), run.engine.IndexOf("frame 2") + 1);
    EXPECT_EQ(run.engine.frames, 2u);
    // A quit exits directly and does not go through the normal end of the application.
    EXPECT_EQ(run.output.find("applicationWillTerminate"), std::string::npos);
}

// An unload shuts the engine down and stops the display link; the application keeps running
// without the engine and only logs its events.
TEST(HeadlessApplication, AnUnloadStopsTheEngineAndTheLinkButNotTheApplication)
{
    ShellRun run;
    // Raises the unload flag alone. The quit flag stays false, which is how the application tells
    // an unload from a quit.
    run.engine.unloadAtFrame = 2;
    bool started = true;
    bool linkValid = true;
    run.Run("0 active\n5 resign\n5 active\n", 10,
            [&](HeadlessApplication& app)
            {
                // Three refreshes in, when frame 2 with its request is over.
                app.GetRunLoop().PerformAfterDelay(3.0 / 60.0,
                                                   [&app, &started, &linkValid]
                                                   {
                                                       started = app.IsEngineStarted();
                                                       linkValid = app.GetDisplayLink()->IsValid();
                                                   });
            });
    EXPECT_TRUE(run.exits.empty());
    EXPECT_FALSE(started);
    EXPECT_FALSE(linkValid);
    EXPECT_EQ(run.engine.frames, 2u);
    // The end of the application must not shut down the engine a second time.
    EXPECT_EQ(run.engine.Count("shutdown"), 1u);
    EXPECT_EQ(run.engine.Count("focus false"), 0u) << "without the engine the resign only logs";
    EXPECT_EQ(run.output, "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"
                          "-> applicationWillResignActive()\n-> applicationDidBecomeActive()\n"
                          "-> applicationWillTerminate()\n");
}

TEST(HeadlessApplication, OpenedURLsPostWithANullSourceAndAMemoryWarningChangesNothing)
{
    ShellRun run;
    std::vector<ShellNotification> posts;
    SocialNetworkStandIn::Reset();
    // The id makes up the scheme the SDK accepts: 77 gives fb77, the scheme of the third URL in
    // the script.
    SocialNetworkAppDelegate::SetApplicationId("77");
    bridge::ClearBridgeLogLines();
    // The second URL names its source application after the address; the first names none.
    run.Run("0 active\n1 openurl skarrow://x\n1 openurl skarrow://y com.example\n1 openurl fb77://authorize\n"
            "2 memwarn\n",
            3,
            [&](HeadlessApplication& app)
            {
                app.GetNotificationCenter().AddObserver(kShellOnOpenURL, [&](const ShellNotification& n)
                                                        { posts.push_back(n); });
            });
    ASSERT_EQ(posts.size(), 3u);
    // The social network's SDK takes its own scheme and logs the others; the engine hears of all.
    const std::vector<std::string> lines = bridge::BridgeLogLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"Unhandled deep link: skarrow://x", "Unhandled deep link: skarrow://y"}));
    EXPECT_EQ(SocialNetworkStandIn::ActivationCount(), 1);
    SocialNetworkStandIn::Reset();
    EXPECT_EQ(*posts[0].Find("url"), std::optional<std::string>("skarrow://x"));
    // The key must be present and its value null. Find returns a null pointer when the key is
    // missing, which is why this is checked before looking at the optional.
    ASSERT_NE(posts[0].Find("sourceApplication"), nullptr);
    EXPECT_FALSE(posts[0].Find("sourceApplication")->has_value());
    EXPECT_EQ(*posts[1].Find("sourceApplication"), std::optional<std::string>("com.example"));
    EXPECT_NE(posts[0].Find("annotation"), nullptr);
    EXPECT_NE(run.output.find("WARNING -> applicationDidReceiveMemoryWarning()\n"), std::string::npos);
    EXPECT_EQ(run.engine.frames, 3u);
    // Both counts are zero exactly when their sum is.
    EXPECT_EQ(run.engine.Count("pause true") + run.engine.Count("focus false"), 0u);
}

// Notifications from outside are posted for native plug-ins and reach the notification layer: a
// push payload, a fired local notification, a token and a registration failure.
TEST(HeadlessApplication, NotificationEventsArePostedAndRecorded)
{
    // This free function returns the notification layer's own record, shared by the process and
    // cleared before and after the test. It is not the center of the application, to which the
    // observers below are added.
    GetNotificationCenter().Reset();
    ShellRun run;
    std::vector<std::string> posts;
    run.Run("0 active\n1 remotenotif {\"aps\": {\"alert\": \"Hi\", \"badge\": 3}, \"id\": 7}\n"
            "1 localnotif {\"alertBody\": \"Energy\", \"fireDate\": {\"$date\": 60}}\n"
            "2 devicetoken 0aff\n2 regfail\n",
            3,
            [&](HeadlessApplication& app)
            {
                for (const char* name :
                     {kShellDidReceiveRemoteNotification, kShellDidReceiveLocalNotification,
                      kShellDidRegisterForRemoteNotifications, kShellDidFailToRegisterForRemoteNotifications})
                    app.GetNotificationCenter().AddObserver(name, [&](const ShellNotification& n)
                                                            { posts.push_back(n.name); });
            });
    // Both events of tick 1 and both of tick 2 must arrive in the order of their lines.
    EXPECT_EQ(posts,
              (std::vector<std::string>{kShellDidReceiveRemoteNotification, kShellDidReceiveLocalNotification,
                                        kShellDidRegisterForRemoteNotifications,
                                        kShellDidFailToRegisterForRemoteNotifications}));
    const NotificationCenter& center = GetNotificationCenter();
    ASSERT_EQ(center.GetRemoteNotificationCount(), 1u);
    EXPECT_EQ(center.GetRemoteNotification(0)->alertBody, "Hi");
    EXPECT_EQ(center.GetRemoteNotification(0)->applicationIconBadgeNumber, 3);
    ASSERT_EQ(center.GetReceivedLocalNotifications().size(), 1u);
    // The script writes the date as an object, {"$date": 60}, and it is stored as the plain number
    // 60.
    EXPECT_EQ(center.GetReceivedLocalNotifications()[0].fireDate, 60.0);
    size_t length = 0;
    const uint8_t* token = center.GetDeviceToken(length);
    // The token is written in hex, two digits a byte: 0aff gives 0x0A and 0xFF.
    ASSERT_EQ(length, 2u);
    EXPECT_EQ(token[1], 0xFF);
    // The regfail line has no text of its own, so this default takes its place.
    EXPECT_EQ(center.GetRegistrationError(), "unknown error");
    GetNotificationCenter().Reset();
}

// A scripted press answers the open alert through the device utility bridge; a press of an alert
// that is not open is refused with a log line and sends nothing.
TEST(HeadlessApplication, AnAlertEventPressesTheButtonOfTheOpenAlert)
{
    // Static, because the sink is a lambda without captures and can reach no local variable. It
    // keeps its content when the test is repeated, hence the clear.
    static std::vector<std::string> answers;
    answers.clear();
    DeviceUtilityStandIn::Reset();
    bridge::SetMessageSink([](const char* receiver, const char* method, const char* text)
                           { answers.push_back(std::string(receiver) + "." + method + "(" + text + ")"); });
    // Opened before the application exists; the script then refers to it by its tag, 7.
    _deviceutility_showNativePopup(7, "Rate", nullptr, "Later", "Yes", nullptr);
    // Called for its side effect: the returned text counts as borrowed, which gives the run loop
    // something to release by the end of the test.
    ASSERT_NE(_deviceutility_getLocale(), nullptr);
    ASSERT_GT(bridge::BorrowedTextCount(), 0u);
    ShellRun run;
    LogCapture log;
    // The first press closes the alert, so the same press one tick later finds none open.
    run.Run("0 active\n1 alert 7 1\n2 alert 7 1\n", 3, [](HeadlessApplication&) {});
    bridge::SetMessageSink(nullptr);
    // The text of the message is the tag and the button's index, joined by a semicolon. One entry
    // proves that the refused press sent nothing.
    EXPECT_EQ(answers, (std::vector<std::string>{
                           "DeviceUtility Receiver._callback_alertViewDidDismissWithButtonIndex(7;1)"}));
    EXPECT_TRUE(log.Contains("no open alert with tag 7"));
    EXPECT_TRUE(DeviceUtilityStandIn::OpenAlerts().empty());
    // The run loop's turns release the bridges' borrowed texts.
    EXPECT_EQ(bridge::BorrowedTextCount(), 0u);
}

// The keyboard's events: the user's typing (an emoji refused), the system keyboard's frame in the
// main screen's bounds, Cancel.
TEST(HeadlessApplication, KeyboardEventsReachTheKeyboard)
{
    ShellRun run;
    run.Run("0 active\n1 kbd text \"Al\"\n1 kbd frame 158 162\n2 kbd text \"\\u263a\"\n2 kbd cancel\n", 3,
            [&](HeadlessApplication& app)
            {
                // The launch is done by hand, so that the keyboard it makes exists before the
                // parameters are set and the keyboard is shown.
                app.DidFinishLaunching();
                KeyboardSetParams(0, true, false, false, false, "Name", "");
                KeyboardShow();
            });
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_TRUE(KeyboardWasCanceled());
    // Cancel gives up the typed "Al" and brings back the text the keyboard started with.
    EXPECT_EQ(KeyboardGetText(), "Name");
    KeyboardConfiguration configuration;
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    // The script puts the keyboard's top at 158 with a height of 162, together 320. The edit field
    // starts 40 above that top: 158 - 40 = 118.
    EXPECT_EQ(configuration.editFrame.y, 118.0f);
    EXPECT_EQ(configuration.editFrame.width, 568.0f) << "the main screen's width in points";
    // The first application lives on until the test ends, so its keyboard is destroyed by hand;
    // otherwise the next launch would find one already made.
    DestroyOnScreenKeyboard();

    ShellRun typing;
    // The same typing ended by done instead of cancel, from an empty text, so what remains is
    // exactly what was accepted.
    typing.Run("0 active\n1 kbd text \"Al\"\n2 kbd text \"\\u263a\"\n2 kbd done\n", 3,
               [&](HeadlessApplication& app)
               {
                   app.DidFinishLaunching();
                   KeyboardSetParams(0, true, false, false, false, "", "");
                   KeyboardShow();
               });
    EXPECT_EQ(KeyboardGetText(), "Al") << "the emoji was refused";
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    DestroyOnScreenKeyboard();
}

// The launch makes the on-screen keyboard after the views; a keyboard made before the launch is
// the internal error of a second keyboard. The keyboard goes with the application.
TEST(HeadlessApplication, TheLaunchMakesTheKeyboardThatGoesWithTheApplication)
{
    {
        // The block ends the life of the run and with it the application, which is what the check
        // after the block depends on.
        ShellRun run;
        run.Run("0 active\n", 1);
        KeyboardConfiguration configuration;
        EXPECT_TRUE(KeyboardGetConfiguration(configuration)) << "made at launch, before any use";
        EXPECT_FALSE(KeyboardIsActive());
    }
    KeyboardConfiguration configuration;
    EXPECT_FALSE(KeyboardGetConfiguration(configuration));

    ShellRun early;
    LogCapture log;
    // Setting a text before the launch makes the keyboard early. The launch then logs the error
    // and keeps that keyboard along with its text.
    early.Run("0 active\n", 1, [](HeadlessApplication&) { KeyboardSetText("typed"); });
    EXPECT_TRUE(log.Contains("[KeyboardDelegate Initialize] called after creating keyboard"));
    EXPECT_EQ(KeyboardGetText(), "typed") << "the first keyboard stays";
}

TEST(HeadlessApplication, EveryLifecycleEventPrintsItsLine)
{
    ShellRun run;
    // No tick limit: the terminate event ends the run.
    run.Run("0 active\n1 resign\n1 background\n2 foreground\n2 active\n3 memwarn\n3 terminate\n", 0);
    EXPECT_EQ(run.output, "-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"
                          "-> applicationWillResignActive()\n-> applicationDidEnterBackground()\n"
                          "-> applicationWillEnterForeground()\n-> applicationDidBecomeActive()\n"
                          "WARNING -> applicationDidReceiveMemoryWarning()\n-> applicationWillTerminate()\n");
    // The terminate event and the end of the run together shut the engine down just once.
    EXPECT_EQ(run.engine.Count("shutdown"), 1u);
}

TEST(HeadlessApplication, PauseFunctionsOffTheMainThreadWarnAndStillRun)
{
    ShellRun run;
    run.Run("0 active\n", 2,
            [](HeadlessApplication& app)
            {
                app.GetRunLoop().PerformAfterDelay(1.0 / 60.0,
                                                   [&app]
                                                   {
                                                       std::thread other([&app] { app.SetPaused(true); });
                                                       // The main thread waits here inside the run loop, so
                                                       // no frame runs while the other thread changes the
                                                       // pause state.
                                                       other.join();
                                                   });
            });
    EXPECT_NE(run.output.find("Warning: Calling VexelPause functions should be done on the main thread!"),
              std::string::npos);
    EXPECT_TRUE(run.engine.paused);
}

TEST(HeadlessApplication, EachDisplayLinkTickAdvancesTheMediaClock)
{
    double seconds = 0.0;
    int ticks = 0;
    const int owner = 0;
    // The address of owner only identifies the ticker, so the same address has to be used for
    // removing it.
    DefaultMediaClock().AddTicker(&owner,
                                  [&](double step)
                                  {
                                      seconds += step;
                                      ++ticks;
                                  });
    ShellRun run;
    run.Run(nullptr, 3);
    // The ticker writes to local variables of this test and must be gone before they are.
    DefaultMediaClock().RemoveTicker(&owner);
    // At least one step for each tick; further steps are allowed.
    EXPECT_GE(ticks, 3);
    // Measured against the number of steps that came, each 1/60 of a second: three steps make 0.05
    // seconds.
    EXPECT_NEAR(seconds, ticks / 60.0, 1e-9);
}
