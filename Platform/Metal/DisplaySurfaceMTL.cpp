/*
 * Builds, binds and releases the Metal textures of a display and carries its drawable through each
 * frame. The build steps fill the surface record, and BindEngineSurfacesMTL then wraps those
 * textures for the engine, so it has to run after them. Per frame the order is begin, prepare,
 * present, end: acquire a drawable, copy an off-screen target onto it, schedule it, let it go.
 * Without an off-screen target the engine renders or resolves straight into the drawable, so its
 * colour wrapper is pointed at a new texture each frame.
 */
#include "Platform/Metal/DisplaySurfaceMTL.h"
#include <atomic>
#include "Runtime/Logging/Check.h"

namespace
{
std::atomic<bool> g_MultisamplingSupported{false};

// Layer, off-screen target and multisampled target all take their format from here, which keeps
// them in agreement; a resolve needs the same format on both sides.
mtl::PixelFormat ColorFormat(const VexelDisplaySurfaceMTL& surface)
{
    return surface.srgb ? mtl::PixelFormatBGRA8Unorm_sRGB : mtl::PixelFormatBGRA8Unorm;
}

// Falls back to 4 when the device refuses the wanted count: a request for 8 on a device that
// supports only 1, 2 and 4 becomes 4. Colour, depth and stencil all go through here, since
// attachments of one pass must share a sample count.
uint32_t UsableSampleCount(const VexelDisplaySurfaceMTL& surface)
{
    const uint32_t count = uint32_t(surface.msaaSamples);
    return surface.device != nullptr && SampleCountSupported(*surface.device, count) ? count : 4;
}

// Describes the engine's rendering size, where a sample setting of 0 or 1 is passed on as 1.
// SystemDesc gives the display's own size and a single sample, as the drawable receives a finished
// image.
DisplaySurfaceDesc TargetDesc(const VexelDisplaySurfaceMTL& surface)
{
    return DisplaySurfaceDesc{int32_t(surface.targetWidth), int32_t(surface.targetHeight), 1,
                              surface.msaaSamples > 1 ? surface.msaaSamples : 1, 1};
}

DisplaySurfaceDesc SystemDesc(const VexelDisplaySurfaceMTL& surface)
{
    return DisplaySurfaceDesc{int32_t(surface.systemWidth), int32_t(surface.systemHeight), 1, 1, 1};
}

// The cv* fields are plain pointers to the objects held by the three references, so both sets are
// cleared together and no pointer outlives its object.
void ClearCacheFields(VexelDisplaySurfaceMTL& surface)
{
    surface.textureCacheTexture.reset();
    surface.pixelBuffer.reset();
    surface.textureCache.reset();
    surface.cvTextureCacheTexture = nullptr;
    surface.cvPixelBuffer = nullptr;
    surface.cvTextureCache = nullptr;
}

// Takes the handle by reference and nulls it, so a repeated release does nothing and a later bind
// creates a new wrapper instead of updating a destroyed one.
void Destroy(DisplayEngineMTL& engine, RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        engine.DestroySurface(surface);
    surface = nullptr;
}
} // namespace

MetalDrawablePtr MetalDisplayLayer::nextDrawable()
{
    // No drawable is given before BuildSystemBuffersMTL has set the layer's device, nor while
    // either dimension is zero.
    if (!drawablesAvailable || device == nullptr || drawableWidth == 0 || drawableHeight == 0)
        return nullptr;
    auto drawable = std::make_shared<MetalDrawable>();
    ++drawablesVended;
    if (drawablesWithoutTexture)
        return drawable;
    // Looking at the first texture is enough, because the whole ring is made from one descriptor.
    // A changed size or pixel format therefore shows up here on the next request.
    if (m_Ring.empty() || m_Ring.front()->width() != drawableWidth ||
        m_Ring.front()->height() != drawableHeight || m_Ring.front()->pixelFormat() != pixelFormat)
    {
        m_Ring.clear();
        mtl::TextureDescriptor desc;
        desc.pixelFormat = pixelFormat;
        desc.width = drawableWidth;
        desc.height = drawableHeight;
        desc.usage = 1 | 4;
        for (int i = 0; i < 3; ++i)
        {
            mtl::TexturePtr texture = device->newTextureWithDescriptor(desc);
            // A failed allocation still yields a drawable, but one with a null texture, which
            // BeginDisplayFrameMTL handles as a case of its own.
            if (texture == nullptr)
                return drawable;
            texture->label = "drawable";
            m_Ring.push_back(texture);
        }
        m_Next = 0;
    }
    drawable->texture = m_Ring[m_Next];
    // Hands the textures out in turn: with three in the ring the index runs 0, 1, 2, 0.
    m_Next = (m_Next + 1) % uint32_t(m_Ring.size());
    return drawable;
}

void InitRenderingMTL()
{
    g_MultisamplingSupported = true;
}

bool IsMultisamplingSupportedMTL()
{
    return g_MultisamplingSupported;
}

bool SampleCountSupported(const mtl::Device& device, uint32_t count)
{
    if (device.respondsToSupportsTextureSampleCount())
        return device.supportsTextureSampleCount(count);
    return count == 1 || count == 4;
}

// The layer is borrowed and must outlive the record or its teardown. The device argument is moved
// from, so the queue is made through surface.device; a null device gives a null queue.
void InitDisplaySurfaceMTL(VexelDisplaySurfaceMTL& surface, MetalDisplayLayer* layer, mtl::DevicePtr device)
{
    surface.api = kDisplayAPIMetal;
    surface.layer = layer;
    surface.device = std::move(device);
    surface.commandQueue = surface.device != nullptr ? surface.device->newCommandQueue() : nullptr;
}

// The engine must still be alive, as it destroys the wrappers. The device goes after the textures
// and the queue made from it.
void TeardownDisplaySurfaceMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine)
{
    ReleaseSystemBuffersMTL(surface);
    ReleaseTargetBuffersMTL(surface);
    ReleaseDepthBufferMTL(surface);
    ReleaseEngineSurfacesMTL(surface, engine);
    surface.drawable.reset();
    surface.commandQueue.reset();
    surface.device.reset();
    surface.layer = nullptr;
}

void BuildSystemBuffersMTL(VexelDisplaySurfaceMTL& surface)
{
    // A texture from the earlier layer settings may have the wrong format, so it is not kept
    // across a rebuild.
    surface.drawableTexture.reset();
    const mtl::PixelFormat format = ColorFormat(surface);
    if (MetalDisplayLayer* layer = surface.layer)
    {
        // Presentation is scheduled on the frame's command buffer by PresentFrameMTL, not tied to
        // a Core Animation transaction.
        layer->presentsWithTransaction = false;
        layer->drawsAsynchronously = true;
        layer->backgroundColor[0] = layer->backgroundColor[1] = layer->backgroundColor[2] = 0.0f;
        layer->backgroundColor[3] = 1.0f;
        layer->device = surface.device;
        layer->pixelFormat = format;
        // Lets the drawable's texture serve for more than rendering, such as being the target of a
        // copy.
        layer->framebufferOnly = false;
    }
    // Recorded even without a layer, so the format is known either way.
    surface.colorPixelFormat = format;
}

void ReleaseSystemBuffersMTL(VexelDisplaySurfaceMTL& surface)
{
    surface.drawableTexture.reset();
}

void BuildTargetBuffersMTL(VexelDisplaySurfaceMTL& surface)
{
    // Releasing first makes the call repeatable and also clears targets the new settings no longer
    // need. With no device the record stays without targets.
    ReleaseTargetBuffersMTL(surface);
    if (surface.device == nullptr)
        return;
    const mtl::PixelFormat format = ColorFormat(surface);
    // An off-screen target exists only when needed. Rendering 1280x720 for a 2560x1440 display
    // needs one; at equal sizes it is left out unless the texture cache is asked for, and the
    // frame goes directly to the drawable.
    const bool sizeDiffers =
        surface.targetWidth != surface.systemWidth || surface.targetHeight != surface.systemHeight;
    if (sizeDiffers || surface.useCVTextureCache)
    {
        if (surface.useCVTextureCache)
            surface.textureCache = CreateTextureCache();
        if (surface.textureCache != nullptr)
        {
            // The call also fills surface.pixelBuffer, the memory behind the texture, which is why
            // the plain pointers are copied only afterwards.
            surface.textureCacheTexture = CreateCVTextureWithPixelBuffer(
                surface.textureCache, surface.targetWidth, surface.targetHeight, surface.pixelBuffer);
            surface.cvTextureCache = surface.textureCache.get();
            surface.cvTextureCacheTexture = surface.textureCacheTexture.get();
            surface.cvPixelBuffer = surface.pixelBuffer.get();
            surface.offscreenColorTexture =
                surface.textureCacheTexture != nullptr
                    ? GetMetalTextureFromCVTextureCache(surface.textureCacheTexture)
                    : nullptr;
        }
        // The cache-backed target falls back to a device texture when the cache gave none.
        if (surface.offscreenColorTexture == nullptr ||
            surface.offscreenColorTexture->pixelFormat() != format)
        {
            // Reached as well when the cache did give a texture but in another format than the
            // sRGB setting calls for; the device texture then takes its place.
            mtl::TextureDescriptor desc;
            desc.textureType = mtl::TextureType2D;
            desc.width = surface.targetWidth;
            desc.height = surface.targetHeight;
            desc.depth = 1;
            desc.pixelFormat = format;
            desc.arrayLength = 1;
            desc.mipmapLevelCount = 1;
            desc.usage = 1 | 4;
            surface.offscreenColorTexture = surface.device->newTextureWithDescriptor(desc);
        }
        if (surface.offscreenColorTexture != nullptr)
            surface.offscreenColorTexture->label = "targetColorRT";
    }
    // Independent of the off-screen target: this texture resolves into that target if there is
    // one, otherwise into the frame's drawable.
    if (surface.msaaSamples >= 2)
    {
        mtl::TextureDescriptor desc;
        desc.textureType = mtl::TextureType2DMultisample;
        desc.width = surface.targetWidth;
        desc.height = surface.targetHeight;
        desc.depth = 1;
        desc.pixelFormat = format;
        desc.arrayLength = 1;
        desc.mipmapLevelCount = 1;
        desc.sampleCount = UsableSampleCount(surface);
        desc.usage = 4;
        surface.multisampleColorTexture = surface.device->newTextureWithDescriptor(desc);
        if (surface.multisampleColorTexture != nullptr)
            surface.multisampleColorTexture->label = "targetAAColorRT";
    }
}

void ReleaseTargetBuffersMTL(VexelDisplaySurfaceMTL& surface)
{
    surface.offscreenColorTexture.reset();
    surface.multisampleColorTexture.reset();
    ClearCacheFields(surface);
}

void BuildDepthBufferMTL(VexelDisplaySurfaceMTL& surface)
{
    ReleaseDepthBufferMTL(surface);
    if (surface.device == nullptr)
        return;
    // Makes either texture at the engine's size and, with multisampling on, with the same type and
    // sample count as the colour target, so that they fit one render pass.
    auto make = [&](mtl::PixelFormat format, const char* label)
    {
        mtl::TextureDescriptor desc;
        desc.textureType = mtl::TextureType2D;
        desc.pixelFormat = format;
        desc.width = surface.targetWidth;
        desc.height = surface.targetHeight;
        desc.usage = 4;
        if (surface.msaaSamples >= 2)
        {
            desc.textureType = mtl::TextureType2DMultisample;
            desc.sampleCount = UsableSampleCount(surface);
        }
        mtl::TexturePtr texture = surface.device->newTextureWithDescriptor(desc);
        if (texture != nullptr)
            texture->label = label;
        return texture;
    };
    surface.depthTexture = make(mtl::PixelFormatDepth32Float, "targetDepthRT");
    surface.stencilTexture = make(mtl::PixelFormatStencil8, "targetStencilRT");
}

void ReleaseDepthBufferMTL(VexelDisplaySurfaceMTL& surface)
{
    surface.depthTexture.reset();
    surface.stencilTexture.reset();
}

// Passes each existing wrapper back in, so a rebuild updates it in place and the engine's pointers
// can stay the same.
void BindEngineSurfacesMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine)
{
    const DisplaySurfaceDesc target = TargetDesc(surface);
    const DisplaySurfaceDesc system = SystemDesc(surface);
    // Three cases: a multisampled texture resolving into the off-screen one (null if there is
    // none), the off-screen texture alone, or a wrapper without storage that waits for the
    // drawable.
    if (surface.multisampleColorTexture != nullptr)
        surface.engineColorBuffer =
            engine.CreateColorSurfaceMTL(surface.engineColorBuffer, surface.multisampleColorTexture,
                                         surface.offscreenColorTexture, target);
    else if (surface.offscreenColorTexture != nullptr)
        surface.engineColorBuffer = engine.CreateColorSurfaceMTL(
            surface.engineColorBuffer, surface.offscreenColorTexture, nullptr, target);
    else
        surface.engineColorBuffer =
            engine.CreateSurfaceWithoutStorage(surface.engineColorBuffer, true, system);
    surface.engineDepthBuffer = engine.CreateDepthSurfaceMTL(surface.engineDepthBuffer, surface.depthTexture,
                                                             surface.stencilTexture, target);
    // The system wrappers start without storage, because the drawable's texture is known only once
    // a frame begins; BeginDisplayFrameMTL then attaches it to the colour one.
    surface.systemColorBuffer = engine.CreateSurfaceWithoutStorage(surface.systemColorBuffer, true, system);
    surface.systemDepthBuffer = engine.CreateSurfaceWithoutStorage(surface.systemDepthBuffer, false, system);
}

void ReleaseEngineSurfacesMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine)
{
    Destroy(engine, surface.engineColorBuffer);
    Destroy(engine, surface.systemColorBuffer);
    Destroy(engine, surface.engineDepthBuffer);
    Destroy(engine, surface.systemDepthBuffer);
}

void BeginDisplayFrameMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine)
{
    // The old drawable is given up before the next is requested, since a Metal layer has only a
    // small pool and a held drawable can starve it.
    surface.drawable.reset();
    surface.drawable = surface.layer != nullptr ? surface.layer->nextDrawable() : nullptr;
    // With no drawable the wrappers stay as they are. The copy in PrepareFrameMTL is skipped
    // because EndDisplayFrameMTL dropped drawableTexture after the previous frame.
    if (surface.drawable == nullptr)
        return;
    surface.drawableTexture = surface.drawable->texture;
    if (surface.drawableTexture == nullptr)
    {
        // There is nothing to show into, so the engine is told to drop this display's colour and
        // depth surfaces for the frame.
        engine.ForgetDisplaySurfaces(surface.engineColorBuffer, surface.engineDepthBuffer);
        return;
    }
    // Repeated every frame, as the layer rotates its textures and last frame's is usually not this
    // one.
    surface.systemColorBuffer = engine.CreateColorSurfaceMTL(
        surface.systemColorBuffer, surface.drawableTexture, nullptr, SystemDesc(surface));
    // No off-screen target means the engine itself draws to the display: the drawable becomes the
    // resolve texture when multisampling, else the colour texture. With an off-screen target the
    // binding from BindEngineSurfacesMTL still holds.
    if (surface.offscreenColorTexture == nullptr)
    {
        if (surface.multisampleColorTexture != nullptr)
            surface.engineColorBuffer =
                engine.CreateColorSurfaceMTL(surface.engineColorBuffer, surface.multisampleColorTexture,
                                             surface.drawableTexture, TargetDesc(surface));
        else
            surface.engineColorBuffer = engine.CreateColorSurfaceMTL(
                surface.engineColorBuffer, surface.drawableTexture, nullptr, TargetDesc(surface));
    }
}

// The callback runs after the copy has been requested, and also runs when there was nothing to
// copy, so callers can count on it in every frame.
void PrepareFrameMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine,
                     const std::function<void()>& onFrameResolved)
{
    if (surface.offscreenColorTexture != nullptr && surface.drawableTexture != nullptr)
        engine.BlitToSystemSurfaces(surface.engineColorBuffer, surface.systemColorBuffer,
                                    surface.systemDepthBuffer);
    if (onFrameResolved)
        onFrameResolved();
}

void PresentFrameMTL(VexelDisplaySurfaceMTL& surface, DisplayEngineMTL& engine)
{
    // A frame that got no drawable, or one without a texture, is passed over quietly; having a
    // texture but no command buffer is refused with a message.
    if (surface.drawable == nullptr || surface.drawable->texture == nullptr)
        return;
    mtl::CommandBufferPtr buffer = engine.CurrentCommandBufferMTL();
    SK_REFUSE_IF_VOID(buffer == nullptr, "PresentFrameMTL: the device records no frame");
    // Only schedules the presentation, which happens once the buffer is committed and scheduled.
    // It must therefore follow PrepareFrameMTL and come before the engine commits the frame.
    buffer->presentDrawable(surface.drawable->texture);
}

// Drops both references so that the layer can reuse the texture; the off-screen, multisampled and
// depth textures stay for the next frame.
void EndDisplayFrameMTL(VexelDisplaySurfaceMTL& surface)
{
    surface.drawableTexture.reset();
    surface.drawable.reset();
}
