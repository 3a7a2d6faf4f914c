#pragma once
// The render device operations that the frame (player loop, RenderFrame) and start-up call. The
// render device module implements it and puts its device in EngineServices::gfxDevice when it
// creates the device (between the two halves of engine start-up); until then, and in a player without
// graphics, the slot is null and the frame skips rendering and presenting.
//
// Thread rules: main thread; the slot is written while no frame runs.
#include <cstdint>
#include "Runtime/Engine/EngineServices.h"

// The renderer code of the Metal device (GetRenderer), the only one with screenshot capture in the
// frame.
constexpr int32_t kGfxRendererMetal = 16;

class IGfxDevice
{
public:
    virtual ~IGfxDevice() = default;

    // False while the device is lost.
    virtual bool IsValidState() const = 0;
    // Asks a lost device to recover; true when it can render again.
    virtual bool RecoverDevice() = 0;
    // Whether the frame that has just ended may be presented at once; false defers the present to
    // the start of the next frame.
    virtual bool CanPresentFrame() const = 0;
    virtual bool IsInsideFrame() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    // Vertical flip of the projection; setting the current value again does nothing.
    virtual void SetProjectionFlip(bool flip) = 0;
    virtual bool GetSRGBWrite() const = 0;
    virtual void SetSRGBWrite(bool enabled) = 0;
    virtual void ResetFrameStatistics() = 0;
    // True when RenderFrame advances the dynamic vertex buffers' frame after rendering; false when
    // the device module's own player-loop phase does it.
    virtual bool IsFrameStepInRender() const = 0;
    virtual void AdvanceDynamicVBOFrame(int32_t frame) = 0;
    virtual int32_t GetRenderer() const = 0;
    // Around each native plug-in's render event (NativePlugins::InvokeRenderEvent): the device
    // hands its state to the plug-in and takes it back (checking for errors the plug-in left).
    virtual void BeforePluginEvent() {}
    virtual void AfterPluginEvent() {}
};

inline IGfxDevice* GetIGfxDevice()
{
    return GetEngineServices().gfxDevice;
}
inline bool IsGfxDevicePresent()
{
    return GetEngineServices().gfxDevice != nullptr;
}
