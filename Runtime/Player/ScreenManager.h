#pragma once
// The engine's screen manager: screen size, resolution requests, orientation, sleep timeout, and
// the cursor and focus state. The platform's screen manager derives from it (ScreenManagerIPhone
// on the device); the engine start-up creates one and the engine clean-up destroys it.
//
// A resolution change asked for by scripts is stored (RequestSetResolution) and applied by the
// player loop's resolution phase (ApplyPendingResolution), between frames.
//
// Thread rules: main thread only.
#include <cstdint>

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

    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Base behaviour: becomes the current width, height, full-screen state and refresh rate.
    virtual void SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    virtual ScreenResolution GetCurrentResolution() const;
    // Minutes-like platform value; -1: the device never sleeps. Base: -1, not settable.
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t timeout) {}
    virtual int32_t GetWidth() const { return m_Width; }
    virtual int32_t GetHeight() const { return m_Height; }
    // 0 when unknown.
    virtual float GetDPI() const { return 0.0f; }
    virtual void SetRequestedOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_RequestedOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }

    // Stores a resolution request for the next resolution phase; -1 in any value keeps the current
    // one; fullScreen 1 means full screen, any other value except -1 windowed.
    void RequestSetResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate);
    // Applies the stored request through SetResolution (whether or not one is pending).
    void RequestResolution();
    // Applies a pending request; answers whether there was one.
    bool ApplyPendingResolution();
    bool HasPendingResolution() const { return m_ResolutionPending; }

    bool IsFullScreen() const { return m_FullScreen; }
    int32_t GetRefreshRate() const { return m_RefreshRate; }

    void SetCursorInsideWindow(bool inside) { m_CursorInsideWindow = inside; }
    bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    void SetCursorLocked(bool locked) { m_CursorLocked = locked; }
    bool GetCursorLocked() const { return m_CursorLocked; }
    void SetCursorVisible(bool visible) { m_CursorVisible = visible; }
    bool GetCursorVisible() const { return m_CursorVisible; }
    void SetApplicationFocus(bool focused) { m_ApplicationFocus = focused; }
    bool GetApplicationFocus() const { return m_ApplicationFocus; }

protected:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool m_FullScreen = true;
    int32_t m_RefreshRate = kDefaultRefreshRate;
    int32_t m_RequestedOrientation = 0;

private:
    struct Request
    {
        int32_t width = -1;
        int32_t height = -1;
        int32_t fullScreen = -1;
        int32_t refreshRate = -1;
    };
    Request m_Request;
    bool m_ResolutionPending = false;
    bool m_CursorInsideWindow = true;
    bool m_CursorLocked = false;
    bool m_CursorVisible = true;
    bool m_ApplicationFocus = true;
};

// The process's screen manager, null before the engine start-up made one and after clean-up.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
// Takes ownership (label kMemManager); a previous one is destroyed.
void SetScreenManager(ScreenManager* manager);
void ReleaseScreenManager();
