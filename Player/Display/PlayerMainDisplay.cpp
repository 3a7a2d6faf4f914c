/*
 * Brings the main display up, presents and reads back its frames, and takes it down. Both Start
 * overloads go through StartOver, where a null window means that the display makes its own window
 * and view. m_Started gates the rest: Main and Present check it, and the frame size and the
 * read-back depend on it through Main. Present, ReadFrame and Stop call SyncDeviceContext after
 * their display work, so that the device's idea of the current context matches the real one before
 * it draws again.
 */
#include "Player/Display/PlayerMainDisplay.h"
#include <cstring>
#include <vector>
#include "Platform/GLES/DisplaySurfaceGLES.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Player/Display/DisplayListScripting.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"

PlayerMainDisplay::~PlayerMainDisplay()
{
    // Returns at once when the display never started or has already stopped, so an earlier
    // explicit Stop does no harm.
    Stop();
}

bool PlayerMainDisplay::Start(ShellScreenList& screens, GfxDeviceGLES& device)
{
    return StartOver(screens, device, nullptr, nullptr);
}

bool PlayerMainDisplay::Start(ShellScreenList& screens, GfxDeviceGLES& device, ShellWindow& window,
                              ShellView& view)
{
    return StartOver(screens, device, &window, &view);
}

// m_Launched marks the engine as one that Stop must keep. An engine that a plain Start made is
// returned without the mark, so that one still ends with Stop.
PlayerDisplayEngine& PlayerMainDisplay::LaunchEngine()
{
    if (m_Engine == nullptr)
    {
        m_Engine = std::make_unique<PlayerDisplayEngine>();
        m_Launched = true;
    }
    return *m_Engine;
}

bool PlayerMainDisplay::StartOver(ShellScreenList& screens, GfxDeviceGLES& device, ShellWindow* window,
                                  ShellView* view)
{
    // The three refusals come before any member changes, so a refused start has nothing to undo.
    const int32_t api = VexelSelectedRenderingAPI();
    SK_REFUSE_IF(api != kDisplayAPIOpenGLES2 && api != kDisplayAPIOpenGLES3, false,
                 "The main display needs OpenGL ES as the selected rendering API (selected: %d)", int(api));
    SK_REFUSE_IF(IsStarted() || DisplayManager::Instance() != nullptr, false,
                 "The main display cannot start: a display manager exists already");
    SK_REFUSE_IF(window != nullptr && !m_Launched, false,
                 "The main display adopts the application's views only over its launch engine");
    if (m_Engine == nullptr)
        m_Engine = std::make_unique<PlayerDisplayEngine>(device);
    m_Engine->AttachDevice(&device);
    // Set before the surface is known to be usable, because the failure path below calls Stop,
    // which does nothing while this is false.
    m_Started = true;
    InitRenderingGLES(api, *m_Engine);
    DisplayManager* manager = DisplayManager::Initialize(screens, *m_Engine);
    const ShellScreen& screen = *screens.MainScreen();
    if (window == nullptr)
    {
        // The bounds are in points and the scale factor turns them into pixels: 32 x 32 points at
        // scale 2 give a 64 x 64 drawable.
        m_View = std::make_unique<VexelRenderingView>(screen.boundsWidth, screen.boundsHeight);
        m_View->SetContentScaleFactor(ScreenScaleFactor(&screen));
        m_Window = ShellWindow();
        m_Window.screen = &screen;
        m_Window.width = screen.boundsWidth;
        m_Window.height = screen.boundsHeight;
        m_Window.AddSubview(m_View.get());
        m_Window.contentView = m_View.get();
        m_Window.hidden = false;
        m_Window.keyAndVisible = true;
        window = &m_Window;
        view = m_View.get();
    }
    DisplayConnection& main = *manager->MainDisplay();
    main.CreateWithWindowAndView(window, view);
    InitMainDisplayRendering();

    // Ready as a display the engine activates: the drawable's size, single-sampled, the depth
    // setting; its context current. Over the application's engine view, the view rebuilds it with
    // the engine's settings (rendering size, anti-aliasing) when the game view is shown.
    EnsureDisplayReady(main);
    // Its frame is where a script's screenshot is read, before present.
    if (VexelDisplaySurfaceGLES* surface = main.SurfaceGLES())
        surface->allowScreenCapture = 1;
    GetEngineServices().displaysUpdated = &FireScriptDisplaysUpdated;
    if (!main.IsSurfaceUsable())
    {
        // Copied for the message before Stop shuts down the manager that `main` belongs to.
        const double width = main.ScreenWidth(), height = main.ScreenHeight();
        Stop();
        SK_REFUSE(false, "The main display's surface (%gx%g) cannot render", width, height);
    }
    m_Engine->MakeMainDisplayContextCurrent();
    m_Engine->SetMainDisplayBackBuffer(GetMainDisplayEngineColorBuffer(), GetMainDisplayEngineDepthBuffer());
    return true;
}

DisplayConnection* PlayerMainDisplay::Main() const
{
    // The own flag comes first, so an object that was refused gives null even while another one's
    // manager exists.
    DisplayManager* manager = IsStarted() ? DisplayManager::Instance() : nullptr;
    return manager != nullptr ? manager->MainDisplay() : nullptr;
}

void PlayerMainDisplay::Present()
{
    DisplayManager* manager = IsStarted() ? DisplayManager::Instance() : nullptr;
    if (manager == nullptr)
        return;
    manager->Present();
    m_Engine->SyncDeviceContext();
}

// The drawable's size, not the rendering size: a 32 x 16 target on a 64 x 64 drawable still
// reports 64 x 64.
void PlayerMainDisplay::GetFrameSize(int32_t& width, int32_t& height) const
{
    DisplayConnection* main = Main();
    const VexelDisplaySurfaceGLES* surface = main != nullptr ? main->SurfaceGLES() : nullptr;
    width = surface != nullptr ? int32_t(surface->systemWidth) : 0;
    height = surface != nullptr ? int32_t(surface->systemHeight) : 0;
}

bool PlayerMainDisplay::ReadFrame(ImageReference& frame)
{
    DisplayConnection* main = Main();
    VexelDisplaySurfaceGLES* surface = main != nullptr ? main->SurfaceGLES() : nullptr;
    if (surface == nullptr)
        return false;
    const int32_t width = int32_t(surface->systemWidth);
    const int32_t height = int32_t(surface->systemHeight);
    SK_REFUSE_IF(!frame.IsValid() || frame.GetFormat() != kTexFormatRGBA32 || frame.GetWidth() != width ||
                     frame.GetHeight() != height,
                 false, "The main display's frame (%dx%d) is read only into an RGBA32 image of its size",
                 int(width), int(height));
    std::vector<uint8_t> rgba;
    const bool read = ReadDrawablePixelsGLES(*surface, *m_Engine, rgba);
    // Runs before the result is looked at, so a failed read leaves the device in step too.
    m_Engine->SyncDeviceContext();
    if (!read)
        return false;
    // The source rows are tightly packed, so at width 64 row 2 starts at byte 512; GetRowPtr finds
    // each destination row.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(frame.GetRowPtr(y), &rgba[size_t(y) * size_t(width) * 4], size_t(width) * 4);
    return true;
}

void PlayerMainDisplay::Stop()
{
    if (!IsStarted())
        return;
    // The displays' GL objects go while the device and the master context are there.
    if (const uintptr_t master = GetMainGLESContext(); master != 0 && CurrentContextGLES() != master)
        MakeContextCurrentGLES(master);
    m_Engine->SyncDeviceContext();
    DisplayManager::Shutdown();
    m_Engine->SyncDeviceContext();
    // Only after the shutdown, since the main display was created over this view and window.
    m_View.reset();
    m_Window = ShellWindow();
    m_Started = false;
    // A handler that someone else has installed since the start is left in place.
    if (GetEngineServices().displaysUpdated == &FireScriptDisplaysUpdated)
        GetEngineServices().displaysUpdated = nullptr;
    // m_Launched stays set, so a later Start can adopt the application's views again.
    if (m_Launched)
        m_Engine->AttachDevice(nullptr);
    else
        m_Engine.reset();
    SetDisplayCapsGLES(DisplayCapsGLES());
}
