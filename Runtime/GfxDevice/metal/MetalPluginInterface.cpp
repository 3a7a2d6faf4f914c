/*
 * Gives native plug-ins access to the Metal device's live objects through one constant table of
 * function pointers. Apart from MetalBundle, the functions look the device up again on each call
 * and cache nothing, so the table can be registered before a device exists. Calls that take a
 * render buffer first translate it to its real surface, then pick a texture by sample count.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/NativePlugins/PluginInterfaceRegistry.h"

namespace
{
// The renderer code is compared before the cast, so callers get either a usable Metal device or
// null.
GfxDeviceMetal* RealMetalDevice()
{
    GfxDevice* real = GetRealGfxDevice();
    if (real == nullptr || real->GetRenderer() != kGfxRendererMetal)
        return nullptr;
    return dynamic_cast<GfxDeviceMetal*>(real);
}

RenderSurfaceBase* RealSurface(RenderSurfaceBase* renderBuffer)
{
    GfxDevice* device = GetGfxDevice();
    if (renderBuffer == nullptr || device == nullptr || RealMetalDevice() == nullptr)
        return nullptr;
    // The translation is asked of GetGfxDevice(), whereas the Metal test above is made on the real
    // device.
    return device->GetRealRenderSurface(renderBuffer);
}

// The platform has no framework bundle to hand out: the layer is linked in.
void* MetalBundle()
{
    return nullptr;
}
void* MetalDevice()
{
    GfxDeviceMetal* device = RealMetalDevice();
    return device != nullptr ? device->GetNativeGfxDevice() : nullptr;
}
void* CurrentCommandBuffer()
{
    GfxDeviceMetal* device = RealMetalDevice();
    return device != nullptr ? device->GetCurrentCommandBuffer().get() : nullptr;
}
void* CurrentCommandEncoder()
{
    GfxDeviceMetal* device = RealMetalDevice();
    return device != nullptr ? device->GetRenderEncoder().get() : nullptr;
}
void EndCurrentCommandEncoder()
{
    // Ending goes through the device, not the encoder pointer a plug-in holds; without a Metal
    // device it does nothing.
    if (GfxDeviceMetal* device = RealMetalDevice())
        device->EndRenderPass();
}
RenderSurfaceBase* RenderSurfaceOfRenderBuffer(RenderSurfaceBase* renderBuffer)
{
    return RealSurface(renderBuffer);
}
// Expects a surface already translated by RenderSurfaceOfRenderBuffer: the cast is unchecked and
// no translation happens here.
void* TextureOfRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || RealMetalDevice() == nullptr)
        return nullptr;
    return static_cast<MetalRenderSurface*>(surface)->texture.get();
}
void* AntiAliasedTextureOfRenderBuffer(RenderSurfaceBase* renderBuffer)
{
    MetalRenderSurface* surface = static_cast<MetalRenderSurface*>(RealSurface(renderBuffer));
    // With 4 samples this returns the resolve texture and TextureOfRenderBuffer returns null; with
    // 1 sample the roles swap.
    return surface != nullptr && surface->samples > 1 ? surface->resolve.get() : nullptr;
}
void* TextureOfRenderBuffer(RenderSurfaceBase* renderBuffer)
{
    MetalRenderSurface* surface = static_cast<MetalRenderSurface*>(RealSurface(renderBuffer));
    return surface != nullptr && surface->samples <= 1 ? surface->texture.get() : nullptr;
}

// The entries must follow the field order of MetalPluginInterface. Several share a signature, so
// swapping MetalBundle and MetalDevice, for example, would still compile.
const MetalPluginInterface kInterface = {
    &MetalBundle,
    &MetalDevice,
    &CurrentCommandBuffer,
    &CurrentCommandEncoder,
    &EndCurrentCommandEncoder,
    &RenderSurfaceOfRenderBuffer,
    &TextureOfRenderSurface,
    &AntiAliasedTextureOfRenderBuffer,
    &TextureOfRenderBuffer,
};
} // namespace

void RegisterMetalPluginInterface()
{
    // The const_cast only fits the parameter type; the table is a constant object and must not be
    // written through this pointer.
    GetPluginInterfaces()->RegisterInterface(kPluginMetalInterfaceGUID,
                                             const_cast<MetalPluginInterface*>(&kInterface));
}

void UnregisterMetalPluginInterface()
{
    UnregisterPluginInterface(kPluginMetalInterfaceGUID, &kInterface);
}

const MetalPluginInterface& GetMetalPluginInterface()
{
    return kInterface;
}
