#pragma once
// The device's screen manager and the screen state that the platform layer reports into.
//
// The platform layer reports the drawable size and the device orientation with UpdateScreenSize
// on every change; scripts request resolutions and orientations through the screen manager. A
// requested resolution is recorded for the platform at once, kept turned to the orientation, and
// becomes the current size with the platform's next report; applying it changes nothing more.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Player/ScreenManager.h"

struct ScreenState
{
    int32_t width = 0;
    int32_t height = 0;
    // 0 or less: no request.
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    int32_t reportedWidth = 0;
    int32_t reportedHeight = 0;
    int32_t orientation = 0;
    int32_t requestedOrientation = 0;
};

class ScreenManagerIPhone : public ScreenManager
{
public:
    // Also records width and height as the platform's requested size, turned to the orientation.
    void RequestResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate) override;
    // The platform takes the size from the recorded request: answers true, changes nothing.
    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen,
                                int32_t refreshRate) override;
    ScreenResolution GetCurrentResolution() const override;
    // 15 while the system idle timer is enabled, -1 while the device is kept awake.
    int32_t GetSleepTimeout() const override;
    // -1 keeps the device awake; any other value lets it sleep.
    void SetSleepTimeout(int32_t timeout) override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    float GetDPI() const override;
    // Also turns a requested resolution to the orientation (to the current one for auto-rotation).
    void SetRequestedOrientation(int32_t orientation) override;
    int32_t GetScreenOrientation() const override;
    // Not for this platform: prints a console line and does nothing.
    void SetScreenOrientation(int32_t orientation) override;
};

// Records the reported size and orientation and answers the orientation, corrected to the size
// (OrientationMatchingSize). Orientation 0 records the size only. Unless auto-rotation is
// requested, the request follows the device. The current size becomes the requested one when
// set, else the reported one.
int32_t UpdateScreenSize(int32_t width, int32_t height, int32_t orientation);
// Sets the current size and tells the render loop (when present).
void SetScreenSize(int32_t width, int32_t height);
// The requested orientation, or the current one while auto-rotation is requested.
int32_t GetRequestedOrientation();
bool IsAutoRotation();

const ScreenState& GetScreenState();
// Back to the state at program load (tests).
void ResetScreenState();

// Creates the device's screen manager as the process's (SetScreenManager).
void CreateScreenManagerIPhone();
