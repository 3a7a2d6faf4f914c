/*
 * Builds the GL objects behind a display surface, wraps them as engine surfaces and carries a
 * finished frame to the layer's renderbuffer. Rendering goes to the first of three framebuffers
 * that exists: multisampled, offscreen, then the layer's own; presenting resolves and blits back
 * down that chain. Build in the order system buffers, target buffers, depth buffer, engine
 * wrappers, since later steps read formats and names left by earlier ones. Direct GL work happens
 * inside a ContextScope, because framebuffer names belong to the surface's own context. The
 * capability record and the surface's contextAPI together pick between core OpenGL ES 3 entries
 * and ES 2 extensions.
 */
#include "Platform/GLES/DisplaySurfaceGLES.h"
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <mutex>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Shared by all surfaces: written by InitRenderingGLES and SetDisplayCapsGLES, read when storage
// is chosen and when attachments are discarded.
DisplayCapsGLES s_Caps;

template <typename T> void Load(T& entry, const char* name)
{
    entry = reinterpret_cast<T>(GetGLESProcAddress(name));
}

// Core and extension entries are looked up alike, whatever the context version. The choice between
// them is made where they are used, with null tests on the invalidate, discard, multisample
// storage and APPLE resolve pointers.
DisplayFunctionsGLES LoadFunctions()
{
    DisplayFunctionsGLES f;
    Load(f.glGenRenderbuffers, "glGenRenderbuffers");
    Load(f.glDeleteRenderbuffers, "glDeleteRenderbuffers");
    Load(f.glBindRenderbuffer, "glBindRenderbuffer");
    Load(f.glRenderbufferStorage, "glRenderbufferStorage");
    Load(f.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    Load(f.glRenderbufferStorageMultisampleAPPLE, "glRenderbufferStorageMultisampleAPPLE");
    Load(f.glGetRenderbufferParameteriv, "glGetRenderbufferParameteriv");
    Load(f.glGenFramebuffers, "glGenFramebuffers");
    Load(f.glDeleteFramebuffers, "glDeleteFramebuffers");
    Load(f.glFramebufferRenderbuffer, "glFramebufferRenderbuffer");
    Load(f.glFramebufferTexture2D, "glFramebufferTexture2D");
    Load(f.glGenTextures, "glGenTextures");
    Load(f.glDeleteTextures, "glDeleteTextures");
    Load(f.glBindTexture, "glBindTexture");
    Load(f.glTexParameteri, "glTexParameteri");
    Load(f.glTexImage2D, "glTexImage2D");
    Load(f.glGetIntegerv, "glGetIntegerv");
    Load(f.glInvalidateFramebuffer, "glInvalidateFramebuffer");
    Load(f.glDiscardFramebufferEXT, "glDiscardFramebufferEXT");
    Load(f.glBlitFramebuffer, "glBlitFramebuffer");
    Load(f.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    Load(f.glReadPixels, "glReadPixels");
    Load(f.glFinish, "glFinish");
    return f;
}

// A record without its own entry table falls back to the shared one, so the helpers also work on a
// surface that InitDisplaySurfaceGLES has not filled.
const DisplayFunctionsGLES& GL(const VexelDisplaySurfaceGLES& surface)
{
    return surface.gl != nullptr ? *surface.gl : GetDisplayFunctionsGLES();
}

// Goes by the version of the context actually made, not by surface.api, which holds the value the
// caller passed in.
bool IsES3(const VexelDisplaySurfaceGLES& surface)
{
    return surface.contextAPI >= kDisplayAPIOpenGLES3;
}

// Colour and depth storage both use this test, so their sample counts agree; GL treats a
// framebuffer that mixes them as incomplete. A count of 0 or 1 means plain storage even where
// multisampling is supported.
bool Multisampled(const VexelDisplaySurfaceGLES& surface)
{
    return IsMultisamplingSupportedGLES(surface) && surface.msaaSamples >= 2;
}

// Multisampled storage: the core entry on an OpenGL ES 3 context, the extension's on OpenGL ES 2
// (IsMultisamplingSupportedGLES makes sure it exists).
void MultisampleStorage(const VexelDisplaySurfaceGLES& surface, uint32_t format)
{
    const DisplayFunctionsGLES& gl = GL(surface);
    auto storage =
        IsES3(surface) ? gl.glRenderbufferStorageMultisample : gl.glRenderbufferStorageMultisampleAPPLE;
    storage(GL_RENDERBUFFER, surface.msaaSamples, format, int32_t(surface.targetWidth),
            int32_t(surface.targetHeight));
}

// Invalidates attachments of the framebuffer bound at `target`: glInvalidateFramebuffer on API 3
// or above, the discard extension otherwise (only when it is there).
void Invalidate(const VexelDisplaySurfaceGLES& surface, uint32_t target, int32_t count,
                const uint32_t* attachments)
{
    const DisplayFunctionsGLES& gl = GL(surface);
    if (IsES3(surface) && gl.glInvalidateFramebuffer != nullptr)
        gl.glInvalidateFramebuffer(target, count, attachments);
    else if (!IsES3(surface) && s_Caps.discard && gl.glDiscardFramebufferEXT != nullptr)
        gl.glDiscardFramebufferEXT(target, count, attachments);
}

uint32_t Gen(const VexelDisplaySurfaceGLES& surface, DisplayFunctionsGLES::GenFn gen, uint32_t& counter)
{
    uint32_t name = 0;
    gen(1, &name);
    ++counter;
    return name;
}

// Takes the pointer by reference to clear it, so a repeated release does nothing.
void DestroyWrapper(DisplayEngineGLES& engine, RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        engine.DestroySurface(surface);
    surface = nullptr;
}
} // namespace

const DisplayFunctionsGLES& GetDisplayFunctionsGLES()
{
    // call_once runs the lookup on first use even if several threads arrive together. The table is
    // static, so surfaces can keep its address for the life of the process.
    static std::once_flag once;
    static DisplayFunctionsGLES functions;
    std::call_once(once, [] { functions = LoadFunctions(); });
    return functions;
}

const DisplayCapsGLES& GetDisplayCapsGLES()
{
    return s_Caps;
}

void SetDisplayCapsGLES(const DisplayCapsGLES& caps)
{
    s_Caps = caps;
}

void InitRenderingGLES(int32_t selectedAPI, DisplayEngineGLES& engine)
{
    // Any other API asserts and leaves the previous capabilities as they were.
    if (selectedAPI != kDisplayAPIOpenGLES2 && selectedAPI != kDisplayAPIOpenGLES3)
    {
        SK_ASSERT_MSG(false, "api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    DisplayCapsGLES caps;
    if (selectedAPI == kDisplayAPIOpenGLES3)
    {
        // Invalidation, multisampled renderbuffers and packed depth-stencil are core in OpenGL ES
        // 3, so no extension is asked for.
        caps.discard = caps.multisample = caps.packedDepthStencil = true;
    }
    else
    {
        caps.discard = engine.GLESHasExtension("GL_EXT_discard_framebuffer");
        caps.multisample = engine.GLESHasExtension("GL_APPLE_framebuffer_multisample");
        caps.packedDepthStencil = engine.GLESHasExtension("GL_OES_packed_depth_stencil");
    }
    s_Caps = caps;
}

bool IsMultisamplingSupportedGLES(const VexelDisplaySurfaceGLES& surface)
{
    if (!s_Caps.multisample)
        return false;
    const DisplayFunctionsGLES& gl = GL(surface);
    return IsES3(surface) ? gl.glRenderbufferStorageMultisample != nullptr
                          : gl.glRenderbufferStorageMultisampleAPPLE != nullptr;
}

// ---- ContextScope

ContextScope::ContextScope(uintptr_t wanted) : m_Previous(CurrentContextGLES()), m_Wanted(wanted)
{
    // Switches only on a difference, and the destructor repeats the same test, so nested scopes on
    // one context cost no further switches and the outermost one restores.
    if (m_Wanted != m_Previous)
        MakeContextCurrentGLES(m_Wanted);
}

ContextScope::ContextScope(const VexelDisplaySurfaceBase* surface)
{
    // Has to come before the cast below, which is valid only for a GLES record.
    if (surface == nullptr || surface->api == kDisplayAPIMetal)
        return;
    m_Previous = CurrentContextGLES();
    m_Wanted = static_cast<const VexelDisplaySurfaceGLES*>(surface)->context;
    if (m_Wanted != m_Previous)
        MakeContextCurrentGLES(m_Wanted);
}

ContextScope::~ContextScope()
{
    if (m_Wanted != m_Previous)
        MakeContextCurrentGLES(m_Previous);
}

// ---- Record set-up and teardown

void InitDisplaySurfaceGLES(VexelDisplaySurfaceGLES& surface, DisplayLayer* layer, uintptr_t masterContext,
                            int32_t api)
{
    surface.layer = layer;
    // Contexts in a share group share textures and renderbuffers but not framebuffer objects, so
    // the framebuffer names stored in the record are valid only in this context.
    surface.context = MakeSharedContextGLES(masterContext, 0);
    surface.contextAPI = GetContextAPIGLES(surface.context);
    surface.gl = &GetDisplayFunctionsGLES();
    surface.api = api;
}

// The buffers go while their context is still alive. The inner block ends the scope, and so
// restores the previous context, before the surface's own is destroyed.
void TeardownDisplaySurfaceGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine)
{
    ReleaseSystemBuffersGLES(surface, engine);
    ReleaseTargetBuffersGLES(surface, engine);
    ReleaseDepthBufferGLES(surface, engine);
    {
        ContextScope scope(&surface);
        ReleaseEngineSurfacesGLES(surface, engine);
    }
    DestroyContextGLES(surface.context);
    surface.context = 0;
    surface.layer = nullptr;
}

// ---- System buffers

void BuildSystemBuffersGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine)
{
    // Lets the function be called again after a size change. When the layer framebuffer is the
    // only one, this also deletes the depth buffer, so BuildDepthBufferGLES has to follow.
    ReleaseSystemBuffersGLES(surface, engine);
    ContextScope scope(&surface);
    const DisplayFunctionsGLES& gl = GL(surface);
    if (surface.layer != nullptr)
    {
        surface.layer->opaque = true;
        surface.layer->retainedBacking = false;
        surface.layer->colorFormat = kDisplayColorFormatRGBA8;
    }
    surface.colorInternalFormat = kDisplayColorFormatRGBA8;
    surface.layerColorRenderbuffer = Gen(surface, gl.glGenRenderbuffers, surface.glObjectsMade);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, surface.layerColorRenderbuffer);
    // The layer's storage: a renderbuffer of the drawable's pixel size (no storage without a
    // layer, as a failed attach leaves it).
    if (surface.layer != nullptr && surface.systemWidth > 0 && surface.systemHeight > 0)
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, int32_t(surface.systemWidth),
                                 int32_t(surface.systemHeight));
    surface.layerFramebuffer = Gen(surface, gl.glGenFramebuffers, surface.glObjectsMade);
    engine.BindFramebufferGLES(0, surface.layerFramebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 surface.layerColorRenderbuffer);
}

void ReleaseSystemBuffersGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine)
{
    if (surface.context == 0)
        return;
    ContextScope scope(&surface);
    const DisplayFunctionsGLES& gl = GL(surface);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    engine.BindFramebufferGLES(0, 0);
    if (surface.layerColorRenderbuffer != 0)
    {
        gl.glDeleteRenderbuffers(1, &surface.layerColorRenderbuffer);
        surface.layerColorRenderbuffer = 0;
    }
    // Without another target the depth buffer belonged to the layer framebuffer.
    if (surface.offscreenFramebuffer == 0 && surface.multisampleFramebuffer == 0 &&
        surface.depthRenderbuffer != 0)
    {
        gl.glDeleteRenderbuffers(1, &surface.depthRenderbuffer);
        surface.depthRenderbuffer = 0;
    }
    if (surface.layerFramebuffer != 0)
    {
        gl.glDeleteFramebuffers(1, &surface.layerFramebuffer);
        surface.layerFramebuffer = 0;
    }
}

// ---- Target buffers

void BuildTargetBuffersGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine)
{
    ReleaseTargetBuffersGLES(surface, engine);
    ContextScope scope(&surface);
    const DisplayFunctionsGLES& gl = GL(surface);
    // A target of 1280x720 on a 1920x1080 drawable needs its own texture and a scaling blit at
    // present. With equal sizes and useCVTextureCache at 0, drawing goes to the layer framebuffer,
    // or is resolved straight into it when multisampled.
    const bool offscreen = surface.targetWidth != surface.systemWidth ||
                           surface.targetHeight != surface.systemHeight || surface.useCVTextureCache != 0;
    if (offscreen)
    {
        // No texture cache exists here: the target is always a plain texture.
        surface.offscreenColorTexture = Gen(surface, gl.glGenTextures, surface.glObjectsMade);
        // The texture binding is changed by direct GL calls, so the previous one is saved here and
        // put back once the framebuffer is complete.
        int32_t previous = 0;
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        gl.glBindTexture(GL_TEXTURE_2D, surface.offscreenColorTexture);
        // Only level 0 is allocated, and GL's default minifying filter expects mipmaps, so the
        // texture would be incomplete without this. Clamping matters too: plain OpenGL ES 2 needs
        // it for sizes that are not powers of two.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, int32_t(surface.targetWidth),
                        int32_t(surface.targetHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        surface.offscreenFramebuffer = Gen(surface, gl.glGenFramebuffers, surface.glObjectsMade);
        engine.BindFramebufferGLES(0, surface.offscreenFramebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                  surface.offscreenColorTexture, 0);
        gl.glBindTexture(GL_TEXTURE_2D, uint32_t(previous));
    }
    if (Multisampled(surface))
    {
        surface.multisampleColorRenderbuffer = Gen(surface, gl.glGenRenderbuffers, surface.glObjectsMade);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, surface.multisampleColorRenderbuffer);
        surface.multisampleFramebuffer = Gen(surface, gl.glGenFramebuffers, surface.glObjectsMade);
        engine.BindFramebufferGLES(0, surface.multisampleFramebuffer);
        // Storage goes to the renderbuffer bound above. The format falls back to GL_RGBA8 when
        // BuildSystemBuffersGLES has not recorded one.
        MultisampleStorage(surface,
                           surface.colorInternalFormat != 0 ? surface.colorInternalFormat : GL_RGBA8);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     surface.multisampleColorRenderbuffer);
    }
}

void ReleaseTargetBuffersGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine)
{
    if (surface.context == 0)
        return;
    ContextScope scope(&surface);
    const DisplayFunctionsGLES& gl = GL(surface);
    // A name that came with a texture-cache object is not deleted here, only forgotten. The test
    // needs cvTextureCacheTexture, so it runs before that pointer is cleared.
    if (surface.offscreenColorTexture != 0 && surface.cvTextureCacheTexture == nullptr)
        gl.glDeleteTextures(1, &surface.offscreenColorTexture);
    surface.offscreenColorTexture = 0;
    engine.BindFramebufferGLES(0, 0);
    engine.BindFramebufferGLES(1, 0);
    surface.cvTextureCacheTexture = nullptr;
    surface.cvPixelBuffer = nullptr;
    surface.cvTextureCache = nullptr;
    // Both names must end at zero, since EngineFramebufferGLES relies on that to fall back to the
    // next framebuffer.
    for (uint32_t* framebuffer : {&surface.offscreenFramebuffer, &surface.multisampleFramebuffer})
    {
        if (*framebuffer != 0)
            gl.glDeleteFramebuffers(1, framebuffer);
        *framebuffer = 0;
    }
    if (surface.multisampleColorRenderbuffer != 0)
        gl.glDeleteRenderbuffers(1, &surface.multisampleColorRenderbuffer);
    surface.multisampleColorRenderbuffer = 0;
}

// ---- Depth buffer

void BuildDepthBufferGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine)
{
    ReleaseDepthBufferGLES(surface, engine);
    // Comes after the release, so turning depth off also drops an existing buffer;
    // BindEngineSurfacesGLES then makes a depth wrapper without storage.
    if (surface.disableDepthAndStencil != 0)
        return;
    ContextScope scope(&surface);
    const DisplayFunctionsGLES& gl = GL(surface);
    surface.depthInternalFormat =
        s_Caps.packedDepthStencil ? kDisplayDepthFormatDepth24Stencil8 : kDisplayDepthFormatDepth24;
    surface.depthRenderbuffer = Gen(surface, gl.glGenRenderbuffers, surface.glObjectsMade);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, surface.depthRenderbuffer);
    if (Multisampled(surface))
        MultisampleStorage(surface, surface.depthInternalFormat);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, surface.depthInternalFormat, int32_t(surface.targetWidth),
                                 int32_t(surface.targetHeight));
    // Depth belongs to the framebuffer the engine draws into, so the target buffers must be built
    // first; otherwise it would land on the layer's.
    engine.BindFramebufferGLES(0, EngineFramebufferGLES(surface));
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                 surface.depthRenderbuffer);
    // One packed renderbuffer serves both attachment points; without the packed format no stencil
    // is attached.
    if (s_Caps.packedDepthStencil)
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     surface.depthRenderbuffer);
}

void ReleaseDepthBufferGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES&)
{
    if (surface.context == 0 || surface.depthRenderbuffer == 0)
        return;
    ContextScope scope(&surface);
    GL(surface).glDeleteRenderbuffers(1, &surface.depthRenderbuffer);
    surface.depthRenderbuffer = 0;
}

// With both a multisampled and an offscreen framebuffer, the multisampled one wins, since the
// offscreen texture is then just the resolve destination.
uint32_t EngineFramebufferGLES(const VexelDisplaySurfaceGLES& surface)
{
    if (surface.multisampleFramebuffer != 0)
        return surface.multisampleFramebuffer;
    if (surface.offscreenFramebuffer != 0)
        return surface.offscreenFramebuffer;
    return surface.layerFramebuffer;
}

// ---- Engine wrappers

void BindEngineSurfacesGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine)
{
    DisplaySurfaceDesc target;
    target.width = int32_t(surface.targetWidth);
    target.height = int32_t(surface.targetHeight);
    target.samples = surface.msaaSamples;
    DisplaySurfaceDesc system;
    system.width = int32_t(surface.systemWidth);
    system.height = int32_t(surface.systemHeight);

    // Starts with the layer's case; the branches below override it. At most one of texture and
    // renderbuffer is non-zero afterwards, so the colour wrapper has a single backing object. With
    // 4 samples and an offscreen texture, the multisampled pair is taken and the texture gets its
    // own wrapper further down.
    uint32_t framebuffer = surface.layerFramebuffer, texture = 0,
             renderbuffer = surface.layerColorRenderbuffer;
    if (surface.multisampleFramebuffer != 0)
    {
        framebuffer = surface.multisampleFramebuffer;
        renderbuffer = surface.multisampleColorRenderbuffer;
    }
    else if (surface.offscreenFramebuffer != 0)
    {
        framebuffer = surface.offscreenFramebuffer;
        texture = surface.offscreenColorTexture;
        renderbuffer = 0;
    }
    // The old wrappers go first: one of them may wrap the same GL object as a new one, and the
    // device forgets the framebuffers recorded for a wrapper's GL objects when it goes.
    DestroyWrapper(engine, surface.systemColorBuffer);
    DestroyWrapper(engine, surface.systemDepthBuffer);
    DestroyWrapper(engine, surface.offscreenColorBuffer);
    surface.engineColorBuffer = engine.CreateColorOrDepthSurfaceGLES(
        surface.engineColorBuffer, true, texture, renderbuffer, surface.colorInternalFormat, target);
    if (surface.depthRenderbuffer != 0)
        surface.engineDepthBuffer = engine.CreateColorOrDepthSurfaceGLES(surface.engineDepthBuffer, false, 0,
                                                                         surface.depthRenderbuffer,
                                                                         surface.depthInternalFormat, target);
    else
        surface.engineDepthBuffer =
            engine.CreateSurfaceWithoutStorage(surface.engineDepthBuffer, false, target);
    engine.RegisterFramebufferForSurfaces(surface.engineColorBuffer, surface.engineDepthBuffer, framebuffer);

    // The layer needs wrappers of its own only when the engine draws elsewhere. Otherwise the
    // system pointers stay null, since the engine pair already covers the layer.
    if (framebuffer != surface.layerFramebuffer)
    {
        surface.systemColorBuffer = engine.CreateColorOrDepthSurfaceGLES(
            nullptr, true, 0, surface.layerColorRenderbuffer, surface.colorInternalFormat, system);
        surface.systemDepthBuffer = engine.CreateSurfaceWithoutStorage(nullptr, false, system);
        engine.RegisterFramebufferForSurfaces(surface.systemColorBuffer, surface.systemDepthBuffer,
                                              surface.layerFramebuffer);
    }
    // Without multisampling the engine colour wrapper already holds this texture, so a separate
    // one is made only when both framebuffers exist.
    if (surface.multisampleFramebuffer != 0 && surface.offscreenFramebuffer != 0)
        surface.offscreenColorBuffer = engine.CreateColorOrDepthSurfaceGLES(
            nullptr, true, surface.offscreenColorTexture, 0, surface.colorInternalFormat, target);
}

void ReleaseEngineSurfacesGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine)
{
    DestroyWrapper(engine, surface.engineColorBuffer);
    DestroyWrapper(engine, surface.systemColorBuffer);
    DestroyWrapper(engine, surface.engineDepthBuffer);
    DestroyWrapper(engine, surface.systemDepthBuffer);
    DestroyWrapper(engine, surface.offscreenColorBuffer);
}

// ---- Present

void PreparePresentGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine,
                        const std::function<void()>& onFrameResolved)
{
    ContextScope scope(&surface);
    const DisplayFunctionsGLES& gl = GL(surface);
    static const uint32_t kDepthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    static const uint32_t kAll[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    // The frame still lies in the multisampled buffer; it is resolved into the offscreen texture
    // or, without one, into the layer, whose size then equals the target's.
    if (Multisampled(surface) && surface.multisampleFramebuffer != 0)
    {
        const uint32_t destination =
            surface.offscreenFramebuffer != 0 ? surface.offscreenFramebuffer : surface.layerFramebuffer;
        engine.BindFramebufferGLES(1, surface.multisampleFramebuffer);
        engine.BindFramebufferGLES(0, destination);
        // Only colour is resolved, so depth and stencil samples can be dropped first, sparing
        // tile-based GPUs from storing them.
        Invalidate(surface, GL_READ_FRAMEBUFFER, 2, kDepthStencil);
        // The APPLE call takes no arguments: it resolves the bound read framebuffer into the bound
        // draw one. The core blit needs equal source and destination rectangles for a multisampled
        // source, hence the target size on both sides.
        if (!IsES3(surface) && gl.glResolveMultisampleFramebufferAPPLE != nullptr)
            gl.glResolveMultisampleFramebufferAPPLE();
        else
            gl.glBlitFramebuffer(0, 0, int32_t(surface.targetWidth), int32_t(surface.targetHeight), 0, 0,
                                 int32_t(surface.targetWidth), int32_t(surface.targetHeight),
                                 GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Taken after the resolve, since a multisampled framebuffer cannot be read back directly, and
    // before the scaling blit: a 1280x720 target on a 1920x1080 drawable is captured at 1280x720.
    if (surface.allowScreenCapture != 0 && engine.IsScreenshotPending())
    {
        const bool offscreen = surface.offscreenFramebuffer != 0;
        engine.BindFramebufferGLES(1, offscreen ? surface.offscreenFramebuffer : surface.layerFramebuffer);
        engine.CaptureScreenshotFromBoundFramebuffer(
            int32_t(offscreen ? surface.targetWidth : surface.systemWidth),
            int32_t(offscreen ? surface.targetHeight : surface.systemHeight));
    }
    // The resolved image is complete here and not yet discarded. An empty function is skipped, as
    // calling it would throw.
    if (onFrameResolved)
        onFrameResolved();
    if (surface.offscreenColorTexture != 0)
    {
        engine.MakeMainDisplayContextCurrent();
        if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
        {
            SK_ASSERT_MSG(false, "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            return;
        }
        // The source is the resolved texture: the separate wrapper when multisampling made one,
        // else the engine colour wrapper, which then wraps that texture itself.
        engine.BlitToSystemSurfaces(surface.offscreenColorBuffer != nullptr ? surface.offscreenColorBuffer
                                                                            : surface.engineColorBuffer,
                                    surface.systemColorBuffer, surface.systemDepthBuffer);
    }
    if (s_Caps.discard)
    {
        if (surface.multisampleFramebuffer != 0)
            Invalidate(surface, GL_READ_FRAMEBUFFER, 3, kAll);
        // The blit has already read the texture, so its colour can go too.
        if (surface.offscreenFramebuffer != 0)
        {
            engine.BindFramebufferGLES(0, surface.offscreenFramebuffer);
            Invalidate(surface, GL_FRAMEBUFFER, 3, kAll);
        }
        engine.BindFramebufferGLES(0, surface.layerFramebuffer);
        // Two attachments, not three: the layer's colour is the frame about to be presented and
        // must survive.
        Invalidate(surface, GL_FRAMEBUFFER, 2, kDepthStencil);
    }
}

void PresentFrameGLES(VexelDisplaySurfaceGLES& surface)
{
    if (surface.context == 0 || surface.layerColorRenderbuffer == 0)
        return;
    ContextScope scope(&surface);
    const DisplayFunctionsGLES& gl = GL(surface);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, surface.layerColorRenderbuffer);
    // The drawable is a renderbuffer that stays readable until the next frame draws into it.
    gl.glFinish();
    ++surface.presentCount;
}

bool ReadDrawablePixelsGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine,
                            std::vector<uint8_t>& rgba)
{
    // Cleared first so that a failed call returns false with an empty vector rather than an
    // earlier frame.
    rgba.clear();
    if (surface.context == 0 || surface.layerFramebuffer == 0 || surface.systemWidth == 0 ||
        surface.systemHeight == 0)
        return false;
    ContextScope scope(&surface);
    // Four bytes per pixel: 1920x1080 takes 8,294,400 bytes. The cast comes first so that the
    // product is computed in size_t.
    rgba.resize(size_t(surface.systemWidth) * surface.systemHeight * 4);
    engine.BindFramebufferGLES(1, surface.layerFramebuffer);
    // glReadPixels starts at the lower left, so the first row in the vector is the bottom of the
    // image.
    GL(surface).glReadPixels(0, 0, int32_t(surface.systemWidth), int32_t(surface.systemHeight), GL_RGBA,
                             GL_UNSIGNED_BYTE, rgba.data());
    return true;
}
