/*
 * Runs the screen code without a device. Most of the tests feed reports of size and orientation
 * through the free function UpdateScreenSize and read the result back through a
 * ScreenManagerIPhone or GetScreenState, since both look at the same process-wide state. The
 * ScreenManagerTests use a FakeScreenManager that records the calls reaching the platform side, or
 * a bare subclass for the base answers. Because the screen state, render services, console hook
 * and current screen manager outlive a test, a test that changes one of them has to put it back.
 */
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "Platform/Device/DeviceRotation.h"
#include "Platform/Device/IdleTimer.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/ScreenOrientation.h"
#include "TestSupport/FakeScreenManager.h"

namespace
{
// The state under test lives outside m_Screen, so a new fixture object alone would not start
// clean. It is reset before the test against leftovers from elsewhere and after it for the tests
// that follow.
class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetScreenState(); }
    void TearDown() override
    {
        ResetScreenState();
        // SetSleepTimeout(-1) switches the idle timer off, so it is switched on again here,
        // separately from the screen state.
        SetIdleTimerEnabled(true);
    }

    ScreenManagerIPhone m_Screen;
};
} // namespace

// The size wins over the orientation when the two disagree about which side is longer. The mapping
// is not a plain swap: portrait at 1136x640 becomes landscape left, but landscape left at 640x1136
// becomes portrait upside down, so turning there and back does not return to the start.
TEST(ScreenOrientationTests, ReportedOrientationFollowsTheSize)
{
    struct Case
    {
        int32_t orientation, width, height, expected;
    } cases[] = {
        {kPortrait, 1136, 640, kLandscapeLeft},
        {kPortraitUpsideDown, 1136, 640, kLandscapeRight},
        {kLandscapeLeft, 640, 1136, kPortraitUpsideDown},
        {kLandscapeRight, 640, 1136, kPortrait},
        {kPortrait, 640, 1136, kPortrait},
        {kLandscapeLeft, 1136, 640, kLandscapeLeft},
        {kPortrait, 640, 640, kPortrait}, // square: nothing contradicts
        {kAutoRotation, 1136, 640, kAutoRotation},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrientationMatchingSize(c.orientation, c.width, c.height), c.expected)
            << c.orientation << " at " << c.width << "x" << c.height;
}

// The two sides are exchanged when their order contradicts the orientation: 640x1136 in landscape
// left becomes 1136x640, while 640x1136 in portrait upside down stays. A side of 0 or -1 or an
// unknown orientation leaves both values as they were.
TEST(ScreenOrientationTests, RequestedResolutionTurnsWithTheOrientation)
{
    struct Case
    {
        int32_t orientation, width, height, expectedWidth, expectedHeight;
    } cases[] = {
        {kLandscapeLeft, 640, 1136, 1136, 640}, {kLandscapeRight, 1136, 640, 1136, 640},
        {kPortrait, 1136, 640, 640, 1136},      {kPortraitUpsideDown, 640, 1136, 640, 1136},
        {kLandscapeLeft, 0, 1136, 0, 1136}, // no request: left alone
        {kLandscapeLeft, 640, -1, 640, -1},     {kScreenOrientationUnknown, 640, 1136, 640, 1136},
    };
    for (const Case& c : cases)
    {
        // The function changes its arguments in place, so it gets copies and the case keeps its
        // input for comparison.
        int32_t width = c.width, height = c.height;
        AdaptResolutionToOrientation(c.orientation, width, height);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
    }
}

TEST_F(ScreenManagerIPhoneTest, APortraitReportOfALandscapeSizeIsLandscape)
{
    // The return value is the corrected orientation, not the reported one, and the same value is
    // what the manager then answers.
    EXPECT_EQ(UpdateScreenSize(1136, 640, kPortrait), kLandscapeLeft);
    EXPECT_EQ(m_Screen.GetScreenOrientation(), kLandscapeLeft);
    EXPECT_EQ(m_Screen.GetWidth(), 1136);
    EXPECT_EQ(m_Screen.GetHeight(), 640);
    EXPECT_EQ(GetRequestedOrientation(), kLandscapeLeft) << "without auto-rotation the request follows";
    const ScreenResolution current = m_Screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 1136);
    EXPECT_EQ(current.refreshRate, 60);
}

TEST_F(ScreenManagerIPhoneTest, ARequestedPortraitResolutionBecomesLandscapeInLandscape)
{
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    // The exchange happens when the request is made, with no new report needed: 640x1136 is stored
    // as 1136x640 because the screen is in landscape left.
    m_Screen.RequestResolution(640, 1136, 1, 60);
    EXPECT_EQ(GetScreenState().requestedWidth, 1136);
    EXPECT_EQ(GetScreenState().requestedHeight, 640);
    // The device then reports a smaller drawable: the request stays the current size.
    UpdateScreenSize(568, 320, kLandscapeLeft);
    EXPECT_EQ(m_Screen.GetWidth(), 1136);
    EXPECT_EQ(m_Screen.GetHeight(), 640);
    // The raw report is kept beside the size in use, so 568 can be read here although GetWidth
    // still answers 1136.
    EXPECT_EQ(GetScreenState().reportedWidth, 568);
}

// A reported size that changes the screen tells the render side (cameras recompute an automatic
// aspect); one that changes nothing, or an unknown orientation, does not.
TEST_F(ScreenManagerIPhoneTest, ANewScreenSizeReachesTheRenderSideOnce)
{
    // The interface has to be implemented in full to be instantiated; OnScreenSizeChanged is the
    // one method that matters, and the others do nothing or give a harmless constant.
    struct SizeRecorder : IRenderLoopServices
    {
        bool AnyCameraNeedsRefresh() const override { return false; }
        void RefreshRenderersAndCameraProjections() override {}
        void UpdateRendererScene() override {}
        void PrepareRenderers() override {}
        void RendererSceneEndOfFrame() override {}
        void RenderOffscreenCameras() override {}
        int32_t GetDisplayCount() const override { return 1; }
        void RenderDisplayCameras(int32_t) override {}
        void BatchModeStep() override {}
        void OnScreenSizeChanged(int32_t width, int32_t height) override { sizes.push_back({width, height}); }
        std::vector<std::pair<int32_t, int32_t>> sizes;
    } recorder;
    // The recorder is a local object, so the earlier service must be back in place before the test
    // ends, or the engine would keep a pointer to a dead object. The checks come after the restore
    // for that reason.
    IRenderLoopServices* previous = GetEngineServices().renderLoop;
    GetEngineServices().renderLoop = &recorder;
    // Four reports give two notifications. The second repeats the first, the third has no known
    // orientation, and the fourth is compared with 1136x640, so 568x320 counts as a change.
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    UpdateScreenSize(320, 480, kScreenOrientationUnknown);
    UpdateScreenSize(568, 320, kLandscapeLeft);
    GetEngineServices().renderLoop = previous;
    EXPECT_EQ(recorder.sizes, (std::vector<std::pair<int32_t, int32_t>>{{1136, 640}, {568, 320}}));
}

TEST_F(ScreenManagerIPhoneTest, AnUnknownOrientationOnlyRecordsTheReportedSize)
{
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    // The unknown orientation is handed back as the result, but it does not replace the stored
    // one: landscape left and the width of 1136 survive, and only the reported size becomes
    // 320x480.
    EXPECT_EQ(UpdateScreenSize(320, 480, kScreenOrientationUnknown), kScreenOrientationUnknown);
    EXPECT_EQ(GetScreenState().reportedWidth, 320);
    EXPECT_EQ(m_Screen.GetWidth(), 1136);
    EXPECT_EQ(m_Screen.GetScreenOrientation(), kLandscapeLeft);
}

// Auto-rotation is a mode kept apart from the current orientation. While it is on,
// GetRequestedOrientation answers where the screen is now, first portrait and then landscape
// right, so IsAutoRotation is the way to ask about the mode.
TEST_F(ScreenManagerIPhoneTest, AutoRotationKeepsTheRequestAndAnswersTheCurrentOrientation)
{
    UpdateScreenSize(640, 1136, kPortrait);
    m_Screen.RequestResolution(1136, 640, 1, 60); // turned to portrait
    EXPECT_EQ(GetScreenState().requestedWidth, 640);
    m_Screen.SetRequestedOrientation(kAutoRotation);
    EXPECT_TRUE(IsAutoRotation());
    EXPECT_EQ(GetRequestedOrientation(), kPortrait);
    // The pending request of 640x1136 is turned along with this report, which is why the width
    // reads 1136 afterwards.
    UpdateScreenSize(1136, 640, kLandscapeRight);
    EXPECT_TRUE(IsAutoRotation()) << "the device turning does not end auto-rotation";
    EXPECT_EQ(GetRequestedOrientation(), kLandscapeRight);
    EXPECT_EQ(m_Screen.GetWidth(), 1136) << "the request turned with the device";

    // A fixed orientation ends the mode and turns the stored request at once, from 1136x640 back
    // to 640x1136, before the device has reported anything.
    m_Screen.SetRequestedOrientation(kPortrait);
    EXPECT_FALSE(IsAutoRotation());
    EXPECT_EQ(GetScreenState().requestedWidth, 640);
    EXPECT_EQ(GetScreenState().requestedHeight, 1136);
}

// The number of seconds is not kept. A timeout of -1 turns the idle timer off and reads back as
// -1; 30 turns it on and reads back as 15, the same answer as in the initial state.
TEST_F(ScreenManagerIPhoneTest, SleepTimeoutDrivesTheIdleTimer)
{
    EXPECT_EQ(m_Screen.GetSleepTimeout(), 15);
    m_Screen.SetSleepTimeout(-1);
    EXPECT_FALSE(IsIdleTimerEnabled());
    EXPECT_EQ(m_Screen.GetSleepTimeout(), -1);
    m_Screen.SetSleepTimeout(30);
    EXPECT_TRUE(IsIdleTimerEnabled());
    EXPECT_EQ(m_Screen.GetSleepTimeout(), 15);
}

namespace
{
// The console hook is a plain function pointer and carries no context, so the recorded text has to
// live at namespace scope. A test must clear it before installing the hook.
std::string s_Console;
bool RecordConsole(int, const char* format, va_list args)
{
    // Longer messages are cut to 255 characters plus the terminator, so an expected text must fit
    // in that.
    char text[256];
    vsnprintf(text, sizeof(text), format, args);
    s_Console += text;
    return false;
}
} // namespace

TEST_F(ScreenManagerIPhoneTest, SettingTheScreenOrientationDirectlyOnlyPrints)
{
    s_Console.clear();
    const ConsoleHook previous = GetConsoleHook();
    SetConsoleHook(&RecordConsole);
    // This report runs with the hook installed as well, so the exact comparison below also shows
    // that a normal size update prints nothing through it.
    UpdateScreenSize(640, 1136, kPortrait);
    m_Screen.SetScreenOrientation(kLandscapeLeft);
    SetConsoleHook(previous);
    EXPECT_EQ(s_Console, "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    // The orientation stays portrait: the call has no effect beyond its message.
    EXPECT_EQ(m_Screen.GetScreenOrientation(), kPortrait);
}

// A value of -1 means "not requested" and is filled from the current state, here 1136x640,
// windowed, 60 Hz. Asking for width 800 alone therefore applies 800x640, 0, 60. For full screen
// only 1 turns it on; 2 ends up as 0.
TEST(ScreenManagerTests, ARequestAppliesOnceWithTheCurrentStateForWhatWasNotRequested)
{
    struct Case
    {
        const char* what;
        int32_t width, height, fullscreen, refreshRate;
        FakeScreenManager::ResolutionCall expected;
    } cases[] = {
        {"width only", 800, -1, -1, -1, {800, 640, 0, 60}},
        {"full screen 1", -1, -1, 1, 30, {1136, 640, 1, 30}},
        {"full screen 2 is windowed", -1, -1, 2, -1, {1136, 640, 0, 60}},
        {"full screen 0", 1024, 768, 0, 75, {1024, 768, 0, 75}},
    };
    for (const Case& c : cases)
    {
        // Each case needs its own manager, since the recorded calls are counted from zero.
        FakeScreenManager screen(1136, 640);
        screen.RequestResolution(c.width, c.height, c.fullscreen, c.refreshRate);
        EXPECT_TRUE(screen.ApplyRequestedResolution()) << c.what;
        // This has to be an ASSERT, because the next line reads element 0 and an empty list would
        // make that undefined.
        ASSERT_EQ(screen.immediateCalls.size(), 1u) << c.what;
        const FakeScreenManager::ResolutionCall& call = screen.immediateCalls[0];
        EXPECT_EQ(call.width, c.expected.width) << c.what;
        EXPECT_EQ(call.height, c.expected.height) << c.what;
        EXPECT_EQ(call.fullscreen, c.expected.fullscreen) << c.what;
        EXPECT_EQ(call.refreshRate, c.expected.refreshRate) << c.what;
        EXPECT_FALSE(screen.HasRequestedResolution()) << c.what << ": the request is cleared";
        EXPECT_FALSE(screen.ApplyRequestedResolution()) << c.what << ": applied once";
        EXPECT_EQ(screen.immediateCalls.size(), 1u) << c.what;
    }
}

TEST(ScreenManagerTests, WithoutARequestNothingIsCalled)
{
    FakeScreenManager screen;
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_TRUE(screen.immediateCalls.empty());
}

// A pending value takes precedence over the current state. With only the height of 500 pending,
// reapplying completes the request to 1136x500, windowed, 60 Hz, and it is still a request: the
// platform is called by ApplyRequestedResolution.
TEST(ScreenManagerTests, ReapplyingRequestsTheCurrentStateWithThePendingValues)
{
    FakeScreenManager screen(1136, 640);
    screen.RequestResolution(-1, 500, -1, -1);
    screen.ReapplyResolution();
    screen.ApplyRequestedResolution();
    ASSERT_EQ(screen.immediateCalls.size(), 1u);
    EXPECT_EQ(screen.immediateCalls[0].width, 1136);
    EXPECT_EQ(screen.immediateCalls[0].height, 500);
    EXPECT_EQ(screen.immediateCalls[0].fullscreen, 0);
    EXPECT_EQ(screen.immediateCalls[0].refreshRate, 60);
}

// The setting is an index of its own and not an orientation code, so it has to be translated: 2 is
// landscape right and 3 landscape left. Values outside 0 to 4 give 0.
TEST(ScreenManagerTests, DefaultOrientationsOfThePlayerSettingsBecomeOrientationCodes)
{
    const bool noRotation[4] = {false, false, false, false};
    const struct
    {
        int32_t setting, expected;
    } cases[] = {{0, kPortrait},
                 {1, kPortraitUpsideDown},
                 {2, kLandscapeRight},
                 {3, kLandscapeLeft},
                 {4, kAutoRotation},
                 {5, 0},
                 {-1, 0}};
    for (const auto& c : cases)
    {
        FakeScreenManager screen;
        SetupScreenOrientation(screen, noRotation, c.setting);
        EXPECT_EQ(screen.GetOrientationRequest(), c.expected) << c.setting;
    }
}

TEST(ScreenManagerTests, AutoRotationSwitchesSetTheirMaskBitsAndAskThePlatformEachTime)
{
    FakeScreenManager screen;
    // The attempt counter is process-wide and may already have been raised by other tests, so only
    // the difference from this value is checked.
    const uint64_t before = GetRotationAttemptCount();
    const bool allowed[4] = {true, false, true, false}; // portrait, landscape right
    SetupScreenOrientation(screen, allowed, 3);
    // Entries 0 and 2 give mask 9 (1 | 8) and not 5, so a mask bit cannot be computed by shifting
    // 1 by the entry's index.
    EXPECT_EQ(screen.GetOrientationMask(), 1 | 8);
    // All four switches ask the platform, the two that are off included, which makes four
    // attempts.
    EXPECT_EQ(GetRotationAttemptCount(), before + 4);

    screen.SetOrientationEnabled(2, false); // was not enabled
    EXPECT_EQ(screen.GetOrientationMask(), 1 | 8);
    EXPECT_EQ(GetRotationAttemptCount(), before + 5) << "the platform re-evaluates all the same";
    // SetOrientationEnabled takes the mask bit and not an array index: clearing 8 from 9 leaves 1.
    screen.SetOrientationEnabled(8, false);
    EXPECT_EQ(screen.GetOrientationMask(), 1);
}

TEST(ScreenManagerTests, FocusReappliesCursorVisibilityWithoutChangingTheStoredFlag)
{
    FakeScreenManager screen;
    EXPECT_FALSE(screen.GetFocused());
    screen.cursorLockState = 1;
    // A focus change in either direction makes one visibility call, derived from the lock state at
    // that moment: state 1 hides the cursor, state 0 shows it.
    screen.SetFocused(true);
    EXPECT_TRUE(screen.GetFocused());
    ASSERT_EQ(screen.cursorVisibleCalls.size(), 1u);
    EXPECT_FALSE(screen.cursorVisibleCalls[0]) << "a locked cursor is hidden";
    screen.cursorLockState = 0;
    screen.SetFocused(false);
    EXPECT_TRUE(screen.cursorVisibleCalls[1]);

    screen.cursorLockState = 2;
    screen.SetCursorLockAllowed(false);
    EXPECT_FALSE(screen.GetCursorLockAllowed());
    EXPECT_EQ(screen.cursorLockState, 0) << "losing the permission unlocks the cursor";
}

// Applying succeeds but does not resize anything by itself. The width goes from 1136 to 568 only
// with the next UpdateScreenSize, even though that report repeats the size of the first one.
TEST_F(ScreenManagerIPhoneTest, ApplyingARequestChangesNothingBeyondTheRecordedRequest)
{
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    m_Screen.RequestResolution(568, 320, -1, -1);
    EXPECT_EQ(GetScreenState().requestedWidth, 568) << "recorded for the platform at once";
    EXPECT_TRUE(m_Screen.ApplyRequestedResolution());
    EXPECT_EQ(m_Screen.GetWidth(), 1136) << "the platform's next report applies it";
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    EXPECT_EQ(m_Screen.GetWidth(), 568);
    EXPECT_EQ(m_Screen.GetHeight(), 320);
}

TEST(ScreenManagerTests, PausingAndLosingFocusLeaveTheScreenAndForbidTheCursorLock)
{
    // The test never deletes this object itself. It is handed over through SetScreenManager and
    // given up through ReleaseScreenManager, so the pointer must not be used after that call.
    FakeScreenManager* screen =
        new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__}) FakeScreenManager();
    SetScreenManager(screen);
    screen->SetFocused(true);
    screen->cursorLockState = 1;
    NotifyApplicationFocus(true);
    EXPECT_TRUE(screen->GetCursorLockAllowed());
    NotifyApplicationFocus(false);
    EXPECT_FALSE(screen->GetCursorLockAllowed());
    EXPECT_EQ(screen->cursorLockState, 0);
    EXPECT_TRUE(screen->GetFocused()) << "losing the focus keeps the pointer where it is";

    // The focus loss above has already dropped the permission and the lock, so both are set again;
    // otherwise the checks after the pause would pass without the pause doing anything.
    screen->SetCursorLockAllowed(true);
    screen->cursorLockState = 1;
    PlayerPauseFromPlatform(true);
    // A pause goes further than a lost focus: it also clears the focused flag, which the focus
    // loss left set.
    EXPECT_FALSE(screen->GetFocused());
    EXPECT_FALSE(screen->GetCursorLockAllowed());
    EXPECT_EQ(screen->cursorLockState, 0);
    // The pause state and the current screen manager are shared by the whole process, so both are
    // undone here for later tests.
    PlayerPauseFromPlatform(false);
    ResetPlayerPauseState();
    ReleaseScreenManager();
}

// The base screen manager's answers where the device's differs: no immediate resolution change, no
// sleep timeout, no DPI, and orientation and cursor-lock calls that only store (or drop) the value.
TEST(ScreenManagerTests, TheBaseAnswersItsDefaults)
{
    // Only the size getters are overridden, so every other answer below comes from ScreenManager
    // itself.
    class BaseScreen : public ScreenManager
    {
    public:
        int32_t GetWidth() const override { return 320; }
        int32_t GetHeight() const override { return 200; }
    } screen;
    EXPECT_FALSE(screen.SetResolutionImmediate(640, 480, 1, 60));
    screen.SetSleepTimeout(30);
    // The value of 30 is dropped, unlike the orientation values further down, which are stored and
    // read back.
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    screen.SetCursorLockState(1);
    EXPECT_EQ(screen.GetCursorLockState(), 0);
    EXPECT_TRUE(screen.GetResolutions().empty());
    screen.SetRequestedOrientation(3);
    EXPECT_EQ(screen.GetOrientationRequest(), 3);
    screen.SetScreenOrientation(4);
    EXPECT_EQ(screen.GetScreenOrientation(), 4);
}
