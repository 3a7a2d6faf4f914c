#pragma once
// The display surfaces of the Metal platform: one record per display over the view's Metal layer
// and the drawable it hands out each frame (the system buffers), an optional off-screen colour
// target at the engine's resolution (label "targetColorRT"), an optional multisampled colour
// texture that the engine's render pass resolves (label "targetAAColorRT"), separate depth
// (32-bit float) and stencil (8-bit) textures, and the engine's render-surface wrappers over them.
// The display connection decides when each step runs; the steps and the per-frame acquire,
// copy and present are here.
//
// Thread rules: the rebuild steps on the main thread; with the threaded device client the
// begin-frame, prepare and present steps on the render thread inside the device's frame. A record
// is used by one thread at a time (the connection orders the steps); nothing is locked.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "Platform/GLES/DisplaySurfaceGLES.h"
#include "Platform/Metal/MetalLayer.h"
#include "Platform/Metal/TextureCacheMTL.h"

// A drawable of the layer: a texture of the layer's pixel format and drawable size (a drawable
// without a texture is possible on the platform; `texture` is then null).
struct MetalDrawable
{
    mtl::TexturePtr texture;
};
using MetalDrawablePtr = std::shared_ptr<MetalDrawable>;

// The view's Metal layer: the settings the surface steps apply, and the drawables it vends from a
// ring of three textures (remade when the size or pixel format changes).
class MetalDisplayLayer
{
public:
    MetalDisplayLayer(uint32_t drawableWidth, uint32_t drawableHeight)
        : drawableWidth(drawableWidth), drawableHeight(drawableHeight)
    {
    }
    // Null when no drawable is available (drawablesAvailable cleared); a drawable without a
    // texture when drawablesWithoutTexture is set.
    MetalDrawablePtr nextDrawable();

    bool presentsWithTransaction = true;
    bool drawsAsynchronously = false;
    float backgroundColor[4] = {0, 0, 0, 0};
    mtl::DevicePtr device;
    mtl::PixelFormat pixelFormat = mtl::PixelFormatBGRA8Unorm;
    bool framebufferOnly = true;
    uint32_t drawableWidth = 0;
    uint32_t drawableHeight = 0;
    // Test switches and counters.
    bool drawablesAvailable = true;
    bool drawablesWithoutTexture = false;
    uint32_t drawablesVended = 0;

private:
    std::vector<mtl::TexturePtr> m_Ring;
    uint32_t m_Next = 0;
};

// The Metal record: the shared head, then the Metal objects of the display.
struct VexelDisplaySurfaceMTL : VexelDisplaySurfaceBase
{
    MetalDisplayLayer* layer = nullptr;
    mtl::DevicePtr device;
    mtl::CommandQueuePtr commandQueue;
    MetalDrawablePtr drawable;
    mtl::TexturePtr drawableTexture;
    mtl::TexturePtr offscreenColorTexture;
    mtl::TexturePtr multisampleColorTexture;
    mtl::TexturePtr depthTexture;
    mtl::TexturePtr stencilTexture;
    uint32_t colorPixelFormat = mtl::PixelFormatBGRA8Unorm;
    // The texture cache objects behind a cache-backed off-screen target (the head's cv* fields
    // point at these while they exist).
    TextureCacheRef textureCache;
    CacheTextureRef textureCacheTexture;
    PixelBufferRef pixelBuffer;
};

// What the surface steps need from the engine's Metal device.
class DisplayEngineMTL
{
public:
    virtual ~DisplayEngineMTL() = default;
    // Creates (surface null) or updates a colour wrapper of a texture, resolving into `resolve`
    // when it is set; a null texture gives a wrapper whose texture is attached later.
    virtual RenderSurfaceBase* CreateColorSurfaceMTL(RenderSurfaceBase* surface,
                                                     const mtl::TexturePtr& texture,
                                                     const mtl::TexturePtr& resolve,
                                                     const DisplaySurfaceDesc& desc) = 0;
    virtual RenderSurfaceBase* CreateDepthSurfaceMTL(RenderSurfaceBase* surface, const mtl::TexturePtr& depth,
                                                     const mtl::TexturePtr& stencil,
                                                     const DisplaySurfaceDesc& desc) = 0;
    virtual RenderSurfaceBase* CreateSurfaceWithoutStorage(RenderSurfaceBase* surface, bool isColor,
                                                           const DisplaySurfaceDesc& desc) = 0;
    virtual void DestroySurface(RenderSurfaceBase* surface) = 0;
    // Copies src onto the drawable's wrappers (present preparation of an off-screen target).
    virtual void BlitToSystemSurfaces(RenderSurfaceBase* src, RenderSurfaceBase* dstColor,
                                      RenderSurfaceBase* dstDepth) = 0;
    // The command buffer of the frame the device records (null outside a frame).
    virtual mtl::CommandBufferPtr CurrentCommandBufferMTL() = 0;
    // The display's engine surfaces go away for this frame (as for a disconnected display).
    virtual void ForgetDisplaySurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
};

// Sets the process-wide multisampling flag of the display surfaces (Metal always multisamples).
void InitRenderingMTL();
bool IsMultisamplingSupportedMTL();

// `supportsTextureSampleCount:` where the device answers it; else counts 1 and 4 only.
bool SampleCountSupported(const mtl::Device& device, uint32_t count);

// Record set-up (layer, the process's device, a new command queue) and teardown (every release
// step, then the device and layer are dropped).
void InitDisplaySurfaceMTL(VexelDisplaySurfaceMTL& surface, MetalDisplayLayer* layer, mtl::DevicePtr device);
void TeardownDisplaySurfaceMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine);

void BuildSystemBuffersMTL(VexelDisplaySurfaceMTL& surface);
void ReleaseSystemBuffersMTL(VexelDisplaySurfaceMTL& surface);
void BuildTargetBuffersMTL(VexelDisplaySurfaceMTL& surface);
void ReleaseTargetBuffersMTL(VexelDisplaySurfaceMTL& surface);
void BuildDepthBufferMTL(VexelDisplaySurfaceMTL& surface);
void ReleaseDepthBufferMTL(VexelDisplaySurfaceMTL& surface);
void BindEngineSurfacesMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine);
void ReleaseEngineSurfacesMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine);
// Start of frame: acquires the drawable and points the wrappers at it.
void BeginDisplayFrameMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine);
// First half of present: the copy of an off-screen target onto the drawable, then onFrameResolved.
void PrepareFrameMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine,
                     const std::function<void()>& onFrameResolved);
// Second half: presents the held drawable on the device's current command buffer.
void PresentFrameMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine);
// End of frame: drops the drawable.
void EndDisplayFrameMTL(VexelDisplaySurfaceMTL& surface);
