#pragma once
// The Metal interface for native plug-ins, registered under kPluginMetalInterfaceGUID while the
// program renders through the Metal device. Its nine functions hand out the recording layer's
// objects (mtl::Device, mtl::CommandBuffer, mtl::RenderCommandEncoder, mtl::Texture) as void
// pointers; all answer null when the real render device is not the Metal device.
//
// Thread rules: the device functions on the render device's thread (plug-in render events run
// there); registration on the main thread while the engine starts.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct MetalPluginInterface
{
    void* (*MetalBundle)();
    void* (*MetalDevice)();
    void* (*CurrentCommandBuffer)();
    void* (*CurrentCommandEncoder)();
    void (*EndCurrentCommandEncoder)();
    RenderSurfaceBase* (*RenderSurfaceOfRenderBuffer)(RenderSurfaceBase* renderBuffer);
    void* (*TextureOfRenderSurface)(RenderSurfaceBase* surface);
    void* (*AntiAliasedTextureOfRenderBuffer)(RenderSurfaceBase* renderBuffer);
    void* (*TextureOfRenderBuffer)(RenderSurfaceBase* renderBuffer);
};

// Registers the interface with the plug-in interface table (the first registration wins).
void RegisterMetalPluginInterface();
// Takes the interface out of the table again (when the Metal module stops).
void UnregisterMetalPluginInterface();
const MetalPluginInterface& GetMetalPluginInterface();
