/*
 * Keeps the device's screen state in one static record that the screen manager's methods and the
 * platform's reports share. Requests write the requested size and orientation; UpdateScreenSize
 * later turns them into the current size, which the getters read. The record is separate from the
 * manager object, so it can be filled before a manager exists and outlasts its replacement.
 */
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/IdleTimer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/ScreenOrientation.h"

namespace
{
ScreenState s_Screen;

// The sleep timeout the platform's idle timer stands for.
constexpr int32_t kIdleTimerSleepTimeout = 15;
} // namespace

void ScreenManagerIPhone::RequestResolution(int32_t width, int32_t height, int32_t fullscreen,
                                            int32_t refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    s_Screen.requestedWidth = width;
    s_Screen.requestedHeight = height;
    // Only the platform's copy is turned; the base class keeps the values as given. A 1136 x 640
    // request in portrait is recorded here as 640 x 1136. A side of -1 leaves the pair unturned
    // and counts as no request.
    AdaptResolutionToOrientation(GetRequestedOrientation(), s_Screen.requestedWidth,
                                 s_Screen.requestedHeight);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen,
                                                 int32_t refreshRate)
{
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return ScreenResolution{s_Screen.width, s_Screen.height, kDefaultRefreshRate};
}

int32_t ScreenManagerIPhone::GetSleepTimeout() const
{
    // The exact timeout is not kept: after SetSleepTimeout(30) this answers 15.
    return IsIdleTimerEnabled() ? kIdleTimerSleepTimeout : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int32_t timeout)
{
    SetIdleTimerEnabled(timeout != -1);
}

int32_t ScreenManagerIPhone::GetWidth() const
{
    return s_Screen.width;
}

int32_t ScreenManagerIPhone::GetHeight() const
{
    return s_Screen.height;
}

float ScreenManagerIPhone::GetDPI() const
{
    return DeviceDPI();
}

void ScreenManagerIPhone::SetRequestedOrientation(int32_t orientation)
{
    ScreenManager::SetRequestedOrientation(orientation);
    s_Screen.requestedOrientation = orientation;
    // The auto-rotation code is neither portrait nor landscape and would turn nothing, so the
    // current orientation stands in for it.
    AdaptResolutionToOrientation(orientation == kAutoRotation ? s_Screen.orientation : orientation,
                                 s_Screen.requestedWidth, s_Screen.requestedHeight);
}

int32_t ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_Screen.orientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t orientation)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

int32_t UpdateScreenSize(int32_t width, int32_t height, int32_t orientation)
{
    s_Screen.reportedWidth = width;
    s_Screen.reportedHeight = height;
    // Without an orientation the current size stays as it was and the render loop is not told.
    if (orientation == kScreenOrientationUnknown)
        return orientation;
    orientation = OrientationMatchingSize(orientation, width, height);
    s_Screen.orientation = orientation;
    // Must come before the size is chosen below, or a rotated screen would get a sideways size.
    // With 640 x 1136 requested, a report of 2048 x 1536 in orientation 3 turns the request, and
    // the current size becomes 1136 x 640.
    AdaptResolutionToOrientation(orientation, s_Screen.requestedWidth, s_Screen.requestedHeight);
    // Overwriting the auto-rotation code here would end auto-rotation at the first report.
    if (!IsAutoRotation())
        s_Screen.requestedOrientation = orientation;
    const bool requested = s_Screen.requestedWidth > 0 && s_Screen.requestedHeight > 0;
    const int32_t previousWidth = s_Screen.width, previousHeight = s_Screen.height;
    s_Screen.width = requested ? s_Screen.requestedWidth : width;
    s_Screen.height = requested ? s_Screen.requestedHeight : height;
    // Cameras with an automatic aspect follow a new size (the display reports its size after the
    // first scene has loaded them).
    if (s_Screen.width != previousWidth || s_Screen.height != previousHeight)
        if (IRenderLoopServices* rendering = GetIRenderLoopServices())
            rendering->OnScreenSizeChanged(s_Screen.width, s_Screen.height);
    return orientation;
}

void SetScreenSize(int32_t width, int32_t height)
{
    s_Screen.width = width;
    s_Screen.height = height;
    // Told even when the size is unchanged, unlike in UpdateScreenSize. The request is left alone,
    // so a later report may replace this size.
    if (IRenderLoopServices* rendering = GetIRenderLoopServices())
        rendering->OnScreenSizeChanged(width, height);
}

int32_t GetRequestedOrientation()
{
    return IsAutoRotation() ? s_Screen.orientation : s_Screen.requestedOrientation;
}

bool IsAutoRotation()
{
    return s_Screen.requestedOrientation == kAutoRotation;
}

const ScreenState& GetScreenState()
{
    return s_Screen;
}

void ResetScreenState()
{
    // Resets this record only; values pending in the manager object remain.
    s_Screen = ScreenState();
}

void CreateScreenManagerIPhone()
{
    SetScreenManager(SK_NEW(ScreenManagerIPhone, kMemManager)());
}
