#pragma once
// The player's main display: the shell's display manager over the application's screens with the
// engine side of the displays over the OpenGL ES render device, the main screen's window and
// engine view, and the main display's surface record. Once started, the render device draws into
// the main display's engine surfaces (they are its back buffer), each frame is presented through
// the display manager, and what the drawable shows is read back as the frame.
//
// The display is made right after the render device starts (the display engine's surface
// operations need the device); it goes before the device, with the master context current again.
// In the player the shell's engine view and window are made at launch over the display engine of
// LaunchEngine (which has no device yet); the start then adopts them, attaches the device, and the
// engine view rebuilds the surface with the engine's settings when the game view is shown.
//
// Thread rules: the thread that owns the GL contexts (the main thread).
#include <cstdint>
#include <memory>
#include "Platform/Shell/DisplayManager.h"
#include "Player/Display/PlayerDisplayEngine.h"

class GfxDeviceGLES;
class ImageReference;

class PlayerMainDisplay
{
public:
    PlayerMainDisplay() = default;
    ~PlayerMainDisplay();
    PlayerMainDisplay(const PlayerMainDisplay&) = delete;
    PlayerMainDisplay& operator=(const PlayerMainDisplay&) = delete;

    // Makes the display manager over the screens, the main screen's window and view, the main
    // display's surface (EnsureDisplayReady: a target of the drawable's size, no multisampling,
    // the player's depth setting) and makes its engine surfaces the device's back buffer. Refused (logged,
    // nothing kept) when the selected API is not OpenGL ES, a display manager exists already, or the surface
    // cannot render.
    bool Start(ShellScreenList& screens, GfxDeviceGLES& device);
    // The display engine the shell's views are made over at launch (made once, without a device).
    PlayerDisplayEngine& LaunchEngine();
    // As Start, over the application's main window and engine view (made at launch over
    // LaunchEngine's engine) instead of a window and view of its own.
    bool Start(ShellScreenList& screens, GfxDeviceGLES& device, ShellWindow& window, ShellView& view);
    bool IsStarted() const { return m_Started; }
    // Presents every display that has a surface (the main display's drawable then shows the frame).
    void Present();
    // The main display's drawable size in pixels (0 x 0 before the start).
    void GetFrameSize(int32_t& width, int32_t& height) const;
    // What the main display's drawable shows, into an RGBA32 image of the drawable's size (rows
    // bottom first, as the device reads its back buffer); false before the start and for an image
    // of another size or format (logged).
    bool ReadFrame(ImageReference& frame);
    // The displays go (their surfaces and GL objects, the manager, the view), the device follows
    // the master context again; the launch engine stays (the shell's views hold it) without its
    // device. Nothing happens before the start.
    void Stop();

    DisplayConnection* Main() const;
    PlayerDisplayEngine* Engine() const { return m_Engine.get(); }

private:
    bool StartOver(ShellScreenList& screens, GfxDeviceGLES& device, ShellWindow* window, ShellView* view);
    std::unique_ptr<PlayerDisplayEngine> m_Engine;
    bool m_Started = false;
    bool m_Launched = false;
    std::unique_ptr<VexelRenderingView> m_View;
    ShellWindow m_Window;
};
