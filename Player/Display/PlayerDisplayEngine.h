#pragma once
// The engine's side of the displays: what the shell's display connections, OpenGL ES surfaces and
// engine view call in the engine (DisplayEngine of Platform/Shell/DisplayManager.h), over the
// OpenGL ES render device, the cameras, the screen state, the quality and player settings.
//
// Display surfaces are wrapped in render surfaces that do not own their GL objects; the display's
// framebuffers are recorded in the device under their (colour, depth) pair and bound like the
// device's own, never deleted by it. Every GL context the displays make current is told to the
// device before it touches GL again (the device keeps one state per context), so its state cache
// stays right.
//
// The main display's back buffer also sets up the platform's surface state (InitGLESSurfaceState):
// sRGB writes in a linear colour space where the device can.
//
// Thread rules: the thread that owns the GL contexts (the main thread).
#include <cstdint>
#include <vector>
#include "Platform/Shell/DisplayManager.h"

class GfxDeviceGLES;
class QualitySettings;

// The anti-aliasing of the current quality level limited to 0..4; the fallback (limited too)
// without quality settings.
int32_t GetQualityAntiAliasing(const QualitySettings* settings, int32_t fallback);
// The engine screen state's requested rendering size where both sides are above 0, else the
// current screen size.
void GetRenderingSize(int32_t& width, int32_t& height);
// A render surface without storage for the selected API (2 and 3: the OpenGL ES device); with no
// surface and another API, null.
RenderSurfaceBase* CreateSurfaceWithoutStorage(GfxDeviceGLES* device, RenderSurfaceBase* surface,
                                               bool isColor, const DisplaySurfaceDesc& desc);

class PlayerDisplayEngine : public DisplayEngine
{
public:
    explicit PlayerDisplayEngine(GfxDeviceGLES& device) : m_Device(&device) {}
    // An engine side before the render device exists (the shell's views are made at launch):
    // the screen, quality and settings queries answer; the surface operations do nothing (null
    // surfaces) until a device is attached.
    PlayerDisplayEngine() = default;
    void AttachDevice(GfxDeviceGLES* device) { m_Device = device; }
    GfxDeviceGLES* Device() const { return m_Device; }

    // The device follows the GL context current on this thread (a display's or the master).
    void SyncDeviceContext();

    bool GLESHasExtension(const char* name) override;
    void BindFramebufferGLES(int32_t target, uint32_t name) override;
    RenderSurfaceBase* CreateColorOrDepthSurfaceGLES(RenderSurfaceBase* surface, bool isColor,
                                                     uint32_t texture, uint32_t renderbuffer, uint32_t format,
                                                     const DisplaySurfaceDesc& desc) override;
    RenderSurfaceBase* CreateSurfaceWithoutStorage(RenderSurfaceBase* surface, bool isColor,
                                                   const DisplaySurfaceDesc& desc) override;
    void DestroySurface(RenderSurfaceBase* surface) override;
    void RegisterFramebufferForSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                        uint32_t framebuffer) override;
    void BlitToSystemSurfaces(RenderSurfaceBase* src, RenderSurfaceBase* dstColor,
                              RenderSurfaceBase* dstDepth) override;
    // A script's screenshot request is pending (Runtime/Screenshot); the capture reads the bound
    // read framebuffer (a display's frame before present) into it.
    bool IsScreenshotPending() override;
    void CaptureScreenshotFromBoundFramebuffer(int32_t width, int32_t height) override;
    void MakeMainDisplayContextCurrent() override;
    void ForgetDisplaySurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    // Keeps the list, marks the displays changed for the next frame's platform events (which fire
    // the scripts' displays-updated event) and rebuilds the scripts' display list.
    void UpdateDisplayList(const std::vector<const ShellScreen*>& available) override;
    int32_t GetDisableDepthAndStencilSetting() override;
    void GetRenderingSize(int32_t& width, int32_t& height) override;
    int32_t ReportViewSizeAndOrientation(int32_t width, int32_t height, int32_t orientation) override;
    int32_t GetQualityAntiAliasing(int32_t fallback) override;
    bool IsLinearColorSpace() override;
    void SetMainDisplayBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;

    // The engine's display list: the native handles of the available screens, in screen order.
    const std::vector<const ShellScreen*>& DisplayList() const { return m_DisplayList; }
    // How many times the display list was rebuilt (the player loop fires the script's update).
    int32_t DisplayListUpdates() const { return m_DisplayListUpdates; }

private:
    GfxDeviceGLES* m_Device = nullptr;
    std::vector<const ShellScreen*> m_DisplayList;
    int32_t m_DisplayListUpdates = 0;
};
