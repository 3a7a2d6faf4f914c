#pragma once
// What the frame asks of engine systems that are not part of the core: the time manager, the
// cameras and render loops, and the shaders. Each system implements its interface and puts it in
// its slot of EngineServices when it starts (and clears the slot when it stops); a null slot makes the frame
// skip that part of its phases, as for an absent optional module (ModuleInterfaces.h).
//
// Thread rules: main thread; slots are written while no frame runs.
#include <cstdint>
#include "Runtime/Engine/EngineServices.h"

// The time manager's part of the frame.
class IPlayerLoopTime
{
public:
    virtual ~IPlayerLoopTime() = default;
    // The per-frame time update at the start of the frame; it bounds the frame's time step by the
    // maximum allowed step, which bounds the fixed steps a frame can run.
    virtual void UpdateFrameTime() = 0;
    // Asked before each pass of the fixed-step block. True when the fixed time plus the fixed time
    // step is not later than the frame's time (the fixed time then advances one step), and once,
    // without advancing, after a time reset; on true the fixed-step time values become current,
    // on false the frame's own.
    virtual bool StepFixedTime() = 0;
    // The same question without changing anything.
    virtual bool IsFixedStepDue() const = 0;
};

// The cameras, render manager and renderer scene: what the frame and the screen code call.
class IRenderLoopServices
{
public:
    virtual ~IRenderLoopServices() = default;
    // Whether an enabled camera (on-screen or off-screen) has its per-frame refresh flag set.
    virtual bool AnyCameraNeedsRefresh() const = 0;
    // The renderer scene refreshes all renderer nodes and every camera its device projection.
    virtual void RefreshRenderersAndCameraProjections() = 0;
    // The renderer scene's per-frame update of its renderer nodes.
    virtual void UpdateRendererScene() = 0;
    // The renderer scene's pending renderer updates, before rendering.
    virtual void PrepareRenderers() = 0;
    virtual void RendererSceneEndOfFrame() = 0;
    virtual void RenderOffscreenCameras() = 0;
    virtual int32_t GetDisplayCount() const = 0;
    // Whether the platform shows display `displayIndex`; on this platform only the main display.
    virtual bool IsDisplayActive(int32_t displayIndex) const { return displayIndex == 0; }
    // Renders every enabled on-screen camera of the display, sorted by depth.
    virtual void RenderDisplayCameras(int32_t displayIndex) = 0;
    // Makes the back buffer the active render target (without a render loop there is none to set).
    virtual void ActivateBackBuffer() {}
    // Batch mode's step instead of rendering.
    virtual void BatchModeStep() = 0;
    virtual void OnScreenSizeChanged(int32_t width, int32_t height) = 0;
};

// The shader module's per-frame work.
class IShaderServices
{
public:
    virtual ~IShaderServices() = default;
    virtual void ProcessDeferredShaderUpdates() = 0;
};

inline IPlayerLoopTime* GetIPlayerLoopTime()
{
    return GetEngineServices().playerLoopTime;
}
inline IRenderLoopServices* GetIRenderLoopServices()
{
    return GetEngineServices().renderLoop;
}
inline IShaderServices* GetIShaderServices()
{
    return GetEngineServices().shaders;
}
