#pragma once
// The engine's screen manager: the one object that answers questions about the screen (size, dots
// per inch, full-screen state, orientation, cursor and focus state, sleep timeout) and that queues
// resolution and orientation requests until the frame boundary. The platform's screen manager
// derives from it (ScreenManagerIPhone on the device) and supplies the size; the engine start-up
// creates one and the engine clean-up destroys it.
//
// A resolution change asked for by scripts is stored (RequestResolution) and applied by the
// player loop's resolution phase (ApplyRequestedResolution), between frames; -1 in a requested
// value means "not requested" and keeps the current one.
//
// Orientation codes (ScreenOrientation.h): 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right, 5 follow the device. The auto-rotation mask has bit 1 << (code - 1) for each
// orientation the device may turn to.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

struct ScreenResolution
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

class ScreenManager
{
public:
    static constexpr int32_t kDefaultRefreshRate = 60;
    // A requested value that was not requested.
    static constexpr int32_t kNotRequested = -1;

    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Stores a request for the next resolution phase. fullscreen: 1 full screen, -1 not
    // requested, any other value windowed.
    virtual void RequestResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate);
    // Applies a pending request through SetResolutionImmediate, each value not requested taken
    // from the current state, then clears the request. Nothing is called without a request;
    // answers whether there was one.
    virtual bool ApplyRequestedResolution();
    // Changes the screen at once; false when the platform cannot (the base cannot).
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen,
                                        int32_t refreshRate);
    // A per-frame hook for the platform's screen; nothing by default.
    virtual void FrameRendered() {}
    // The resolutions the screen offers; none by default.
    virtual dynamic_array<ScreenResolution> GetResolutions() const;
    virtual ScreenResolution GetCurrentResolution() const;
    virtual bool GetCursorVisible() const { return true; }
    virtual void SetCursorVisible(bool visible) {}
    // 0 free, 1 locked, 2 confined.
    virtual int32_t GetCursorLockState() const { return 0; }
    virtual void SetCursorLockState(int32_t mode) {}
    // -1: the device never sleeps. Base: -1, not settable.
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t timeout) {}
    // Whether the pointer is inside the screen. Setting it re-applies the cursor visibility (hidden
    // while locked) without changing the stored visibility flag.
    virtual void SetFocused(bool focused);
    virtual bool GetFocused() const { return m_Focused; }
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Requests the pending resolution again, each value not requested taken from the current
    // state, so that the next resolution phase applies it (after anti-aliasing or vertical sync
    // changed).
    virtual void ReapplyResolution();
    // 0 when unknown.
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetFullscreen() const { return m_Fullscreen; }
    virtual void SetRequestedOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    // Adds (enabled) or removes the orientation's bit (1 portrait, 2 portrait upside down,
    // 4 landscape left, 8 landscape right) in the auto-rotation mask, then asks the application to
    // re-evaluate its rotation, whether or not the mask changed.
    virtual void SetOrientationEnabled(int32_t orientationBit, bool enabled);

    // Stores the flag; false (pausing, focus lost) also unlocks the cursor.
    void SetCursorLockAllowed(bool allowed);
    bool GetCursorLockAllowed() const { return m_CursorLockAllowed; }
    bool IsOrientationEnabled(int32_t orientationBit) const
    {
        return (m_OrientationMask & orientationBit) != 0;
    }
    int32_t GetOrientationMask() const { return m_OrientationMask; }
    // The stored orientation request (0 before any).
    int32_t GetOrientationRequest() const { return m_RequestedOrientation; }
    bool HasRequestedResolution() const;

protected:
    int32_t m_RequestedWidth = kNotRequested;
    int32_t m_RequestedHeight = kNotRequested;
    int32_t m_RequestedFullscreen = kNotRequested;
    int32_t m_RequestedRefreshRate = kNotRequested;
    bool m_CursorVisible = true;
    bool m_CursorLockAllowed = true;
    bool m_Focused = false;
    bool m_Fullscreen = false;
    int32_t m_OrientationMask = 0;
    int32_t m_ScreenOrientation = 1;
    int32_t m_RequestedOrientation = 0;
};

// The player settings' orientation choices applied to a screen manager: the four auto-rotation
// switches (portrait, portrait upside down, landscape right, landscape left) enable their mask bits;
// the default orientation (0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left,
// 4 auto-rotation) becomes the requested orientation (codes 1, 2, 4, 3 and 5); other values
// request nothing.
void SetupScreenOrientation(ScreenManager& screen, const bool autoRotationAllowed[4],
                            int32_t defaultScreenOrientation);

// The process's screen manager, null before the engine start-up made one and after clean-up.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
// Takes ownership (label kMemManager); a previous one is destroyed.
void SetScreenManager(ScreenManager* manager);
void ReleaseScreenManager();
