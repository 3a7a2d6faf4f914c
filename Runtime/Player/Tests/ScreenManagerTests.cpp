#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <string>
#include "Platform/Device/IdleTimer.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/ScreenOrientation.h"

namespace
{
class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetScreenState(); }
    void TearDown() override
    {
        ResetScreenState();
        SetIdleTimerEnabled(true);
    }

    ScreenManagerIPhone m_Screen;
};
} // namespace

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
        int32_t width = c.width, height = c.height;
        AdaptResolutionToOrientation(c.orientation, width, height);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
    }
}

TEST_F(ScreenManagerIPhoneTest, APortraitReportOfALandscapeSizeIsLandscape)
{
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
    m_Screen.SetResolution(640, 1136, true, 60);
    EXPECT_EQ(GetScreenState().requestedWidth, 1136);
    EXPECT_EQ(GetScreenState().requestedHeight, 640);
    // The device then reports a smaller drawable: the request stays the current size.
    UpdateScreenSize(568, 320, kLandscapeLeft);
    EXPECT_EQ(m_Screen.GetWidth(), 1136);
    EXPECT_EQ(m_Screen.GetHeight(), 640);
    EXPECT_EQ(GetScreenState().reportedWidth, 568);
}

TEST_F(ScreenManagerIPhoneTest, AnUnknownOrientationOnlyRecordsTheReportedSize)
{
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    EXPECT_EQ(UpdateScreenSize(320, 480, kScreenOrientationUnknown), kScreenOrientationUnknown);
    EXPECT_EQ(GetScreenState().reportedWidth, 320);
    EXPECT_EQ(m_Screen.GetWidth(), 1136);
    EXPECT_EQ(m_Screen.GetScreenOrientation(), kLandscapeLeft);
}

TEST_F(ScreenManagerIPhoneTest, AutoRotationKeepsTheRequestAndAnswersTheCurrentOrientation)
{
    UpdateScreenSize(640, 1136, kPortrait);
    m_Screen.SetResolution(1136, 640, true, 60); // turned to portrait
    EXPECT_EQ(GetScreenState().requestedWidth, 640);
    m_Screen.SetRequestedOrientation(kAutoRotation);
    EXPECT_TRUE(IsAutoRotation());
    EXPECT_EQ(GetRequestedOrientation(), kPortrait);
    UpdateScreenSize(1136, 640, kLandscapeRight);
    EXPECT_TRUE(IsAutoRotation()) << "the device turning does not end auto-rotation";
    EXPECT_EQ(GetRequestedOrientation(), kLandscapeRight);
    EXPECT_EQ(m_Screen.GetWidth(), 1136) << "the request turned with the device";

    m_Screen.SetRequestedOrientation(kPortrait);
    EXPECT_FALSE(IsAutoRotation());
    EXPECT_EQ(GetScreenState().requestedWidth, 640);
    EXPECT_EQ(GetScreenState().requestedHeight, 1136);
}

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
std::string s_Console;
bool RecordConsole(int, const char* format, va_list args)
{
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
    UpdateScreenSize(640, 1136, kPortrait);
    m_Screen.SetScreenOrientation(kLandscapeLeft);
    SetConsoleHook(previous);
    EXPECT_EQ(s_Console, "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(m_Screen.GetScreenOrientation(), kPortrait);
}

TEST(ScreenManagerTests, AStoredRequestIsAppliedOnceWithMinusOneKeepingValues)
{
    ScreenManager screen;
    screen.SetResolution(1024, 768, true, 60);
    EXPECT_FALSE(screen.ApplyPendingResolution());
    screen.RequestSetResolution(800, -1, 0, -1);
    EXPECT_TRUE(screen.HasPendingResolution());
    EXPECT_TRUE(screen.ApplyPendingResolution());
    EXPECT_EQ(screen.GetWidth(), 800);
    EXPECT_EQ(screen.GetHeight(), 768);
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(screen.GetRefreshRate(), 60);
    EXPECT_FALSE(screen.ApplyPendingResolution());

    screen.RequestSetResolution(-1, -1, 1, 30);
    screen.ApplyPendingResolution();
    EXPECT_TRUE(screen.IsFullScreen()) << "1 is full screen";
    EXPECT_EQ(screen.GetRefreshRate(), 30);
    screen.RequestSetResolution(-1, -1, 7, -1);
    screen.ApplyPendingResolution();
    EXPECT_FALSE(screen.IsFullScreen()) << "any other value than 1 and -1 is windowed";
}
