/*
 * Turns render target setups into cached GL framebuffers and puts off binding them.
 * SetRenderTarget settles the outgoing target's store actions and records the request;
 * ApplyPending later binds it, builds queued mipmaps and carries out load actions, and Clear calls
 * it before clearing. Three setups are tracked, the back buffer, the requested and the bound one,
 * and the back buffer set by SetupBackBuffer is the fallback when one of the others goes away. The
 * cache is keyed by texture and renderbuffer ids, so destroying a surface or texture has to purge
 * the entries that use it.
 */
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The cast is unchecked, so surfaces given to the manager have to be RenderSurfaceGLES objects;
// null stays null.
const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceGLES*>(surface);
}

bool SameRect(const RectInt& a, const RectInt& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

const char* StatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case 0x8CD9:
        return "INCOMPLETE_DIMENSIONS";
    case 0x8CDA:
        return "INCOMPLETE_FORMATS";
    case 0x8CDB:
        return "INCOMPLETE_DRAW_BUFFER";
    case 0x8CDC:
        return "INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default:
        return "unknown error";
    }
}

const char* AttachmentTypeName(GLint type)
{
    switch (type)
    {
    case GL_RENDERBUFFER:
        return "GL_RENDERBUFFER";
    case GL_TEXTURE:
        return "GL_TEXTURE";
    default:
        return "GL_NONE";
    }
}
} // namespace

// ---- Keys

FramebufferKeyGLES FramebufferKeyGLES::Make(const RenderTargetSetup& setup)
{
    // The key holds ids rather than surface pointers, so two surface records with the same ids
    // share one framebuffer.
    FramebufferKeyGLES key;
    const int count = std::clamp(setup.colorCount, 0, kMaxColorRenderTargets);
    // A lone placeholder color counts as no color, so a depth-only setup gets the same key with or
    // without it. Among two or more colors a placeholder keeps its slot.
    key.colorCount = uint32_t(count == 1 && IsPlaceholderSurface(setup.color[0]) ? 0 : count);
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* surface = AsGLES(setup.color[i]);
        if (surface == nullptr)
            continue;
        key.colorTexture[i] = uint32_t(surface->textureID);
        key.colorRenderbuffer[i] = surface->renderbuffer;
    }
    const RenderSurfaceGLES* depth = AsGLES(setup.depth);
    key.depthPresent = depth != nullptr && !IsPlaceholderSurface(depth);
    if (key.depthPresent)
    {
        key.depthRenderbuffer = depth->renderbuffer;
        key.depthTexture = uint32_t(depth->textureID);
        key.stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    key.mipLevel = uint32_t(setup.mipLevel);
    // Negative values wrap: slice or face -1 becomes 4294967295, which stays distinct from 0.
    key.slice = uint32_t(setup.depthSlice);
    key.face = uint32_t(setup.cubemapFace);
    return key;
}

bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& o) const
{
    // A strict lexicographic order over the fields that Make sets. Counts come first, so the loop
    // sees equally many used entries in both keys and unused slots do not matter. A field added to
    // the key has to be compared here too, or the map would merge different targets.
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (colorTexture[i] != o.colorTexture[i])
            return colorTexture[i] < o.colorTexture[i];
        if (colorRenderbuffer[i] != o.colorRenderbuffer[i])
            return colorRenderbuffer[i] < o.colorRenderbuffer[i];
    }
    if (depthPresent != o.depthPresent)
        return depthPresent < o.depthPresent;
    if (depthRenderbuffer != o.depthRenderbuffer)
        return depthRenderbuffer < o.depthRenderbuffer;
    if (depthTexture != o.depthTexture)
        return depthTexture < o.depthTexture;
    if (stencilRenderbuffer != o.stencilRenderbuffer)
        return stencilRenderbuffer < o.stencilRenderbuffer;
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    if (slice != o.slice)
        return slice < o.slice;
    return face < o.face;
}

bool FramebufferKeyGLES::operator==(const FramebufferKeyGLES& o) const
{
    return !(*this < o) && !(o < *this);
}

bool FramebufferKeyGLES::Uses(int32_t textureID, uint32_t renderbuffer) const
{
    // Zero means no object. Without the zero tests, a purge of renderbuffer 12 with texture 0
    // would also match attachments that have no texture.
    for (uint32_t i = 0; i < colorCount; ++i)
        if ((textureID != 0 && colorTexture[i] == uint32_t(textureID)) ||
            (renderbuffer != 0 && colorRenderbuffer[i] == renderbuffer))
            return true;
    if (!depthPresent)
        return false;
    return (textureID != 0 && depthTexture == uint32_t(textureID)) ||
           (renderbuffer != 0 && (depthRenderbuffer == renderbuffer || stencilRenderbuffer == renderbuffer));
}

// ---- Manager

FramebufferManagerGLES::FramebufferManagerGLES(GfxDeviceGLES& device, ContextStateGLES& context)
    : m_Device(device), m_Dispatch(device.Dispatch()), m_Context(context)
{
}

FramebufferManagerGLES::~FramebufferManagerGLES()
{
    // The default framebuffer belongs to the context state and external ones to whoever registered
    // them, so neither kind is deleted.
    for (auto& entry : m_Cache)
        if (entry.second != m_Context.defaultFramebuffer && m_External.count(entry.second.name) == 0)
            m_Dispatch.DeleteFramebuffer(entry.second, m_Context.defaultFramebuffer);
    m_Cache.clear();
}

// Installs the back buffer surfaces and settles what depended on the old ones. Order counts: the
// new handle has to be in place before the queued purges, since PurgeFramebuffers falls back to it
// when it deletes the bound framebuffer.
void FramebufferManagerGLES::SetupBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                             bool throughCache)
{
    m_BackBuffer = RenderTargetSetup();
    m_BackBuffer.color[0] = color;
    m_BackBuffer.depth = depth;
    m_BackBuffer.colorCount = 1;
    m_BackBuffer.cubemapFace = -1;
    m_BackBuffer.depthSlice = 0;
    const RenderSurfaceGLES* colorRecord = AsGLES(color);
    // A color surface without a GL texture or renderbuffer has nothing to attach, so the context's
    // default framebuffer stands in.
    const bool hasStorage =
        colorRecord != nullptr && (colorRecord->textureName != 0 || colorRecord->renderbuffer != 0);
    if (throughCache && hasStorage)
        m_BackBufferHandle = GetOrCreateFramebuffer(m_BackBuffer);
    else
    {
        m_BackBufferHandle = m_Context.defaultFramebuffer;
        // Overwrites an existing entry, so looking up this setup yields the default framebuffer
        // rather than building an empty one.
        m_Cache[FramebufferKeyGLES::Make(m_BackBuffer)] = m_BackBufferHandle;
    }

    for (const Purge& purge : m_PendingPurges)
        PurgeFramebuffers(purge.textureID, purge.renderbuffer, 0);
    m_PendingPurges.clear();

    // Read after the purges, which may have changed the binding.
    m_BoundHandle = m_Dispatch.BoundFramebuffer(0);
    m_ViewportApplied = false;
    m_ScissorApplied = false;
    // A requested back buffer takes the new framebuffer and size.
    if (m_RequestedValid && SetupUses(m_Requested, color))
        m_RequestedValid = false;
    const bool requestedWasValid = m_RequestedValid;
    // Marked invalid so that ReplaceInvalidTargets binds again even if the handle is unchanged.
    m_BoundValid = false;
    ReplaceInvalidTargets(requestedWasValid);
}

// Restores a valid bound target and a valid request. A surviving request is bound at once, but a
// pending deferral stays set, so its load actions still run in ApplyPending; without one the back
// buffer is bound and then requested too. Binding comes first because SetRenderTarget reads the
// surfaces in m_Bound, which may include one that is being destroyed.
void FramebufferManagerGLES::ReplaceInvalidTargets(bool requestedValid)
{
    if (!m_BoundValid)
    {
        if (requestedValid)
            Bind(1);
        else
            Bind(0);
    }
    if (!requestedValid)
        SetRenderTarget(m_BackBuffer);
}

bool FramebufferManagerGLES::SetupUses(const RenderTargetSetup& setup, const RenderSurfaceBase* surface) const
{
    for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
        if (setup.color[i] == surface)
            return true;
    return setup.depth == surface;
}

// Records a new target and makes sure its framebuffer exists; the lasting bind waits for
// ApplyPending, so of several requests in a row only the last has its load actions run. Viewport
// and scissor reset to the full target, so callers set their own rectangles afterwards.
void FramebufferManagerGLES::SetRenderTarget(const RenderTargetSetup& setup)
{
    // Store actions of the outgoing target: contents marked for discarding are invalidated.
    if (m_BoundValid)
    {
        uint32_t colorMask = 0;
        bool depth = false;
        for (int i = 0; i < m_Bound.colorCount && i < kMaxColorRenderTargets; ++i)
            if (m_Bound.color[i] != nullptr && m_Bound.color[i]->storeAction == 1)
            {
                // Reset as it is used, so one discard request applies once. Discarding attachments
                // 0 and 2 gives mask 5.
                m_Bound.color[i]->storeAction = 0;
                colorMask |= 1u << i;
            }
        if (m_Bound.depth != nullptr && m_Bound.depth->storeAction == 1)
        {
            m_Bound.depth->storeAction = 0;
            depth = true;
        }
        if (colorMask != 0 || depth)
        {
            // Invalidation acts on the framebuffer GL has bound, so the outgoing one is bound
            // again first.
            m_Dispatch.BindFramebuffer(0, m_BoundHandle);
            Invalidate(colorMask, depth);
        }
    }
    m_Requested = setup;
    m_RequestedValid = true;
    m_DeferredBind = true;
    // The size comes from color 0, else from depth, else it is 0 by 0.
    const RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0] : nullptr;
    if (first == nullptr)
        first = setup.depth;
    const int32_t width = first != nullptr ? first->width : 0;
    const int32_t height = first != nullptr ? first->height : 0;
    m_RequestedViewport = RectInt{0, 0, width, height};
    m_RequestedScissor = RectInt{0, 0, width, height};
    m_RequestedHandle = GetOrCreateFramebuffer(setup);
}

// Carries out the latest request; further calls return at once until SetRenderTarget or
// ForceRebind defers a bind again. The new target is bound first, then mipmaps are built for
// textures queued by an earlier pass, and only then are the new target's load actions read.
void FramebufferManagerGLES::ApplyPending()
{
    if (!m_DeferredBind)
        return;
    Bind(1);
    // These textures were queued when they became the target. Their rendered level is finished
    // only now that another pass begins, so the remaining levels are filled here.
    for (RenderSurfaceGLES* surface : m_MipQueue)
        if (surface->textureName != 0)
        {
            m_Dispatch.BindTexture(0, surface->textureName, surface->dim);
            m_Dispatch.gl.glGenerateMipmap(m_Dispatch.tables.TextureTarget(surface->dim));
        }
    m_MipQueue.clear();

    uint32_t dontCareColors = 0;
    bool firstColorDontCare = false;
    for (int i = 0; i < m_Bound.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        RenderSurfaceBase* surface = m_Bound.color[i];
        if (surface == nullptr)
            continue;
        // A load action of 2 marks contents that need not be kept. It is reset to 0 below, so
        // binding the same target again later keeps what has been drawn.
        if (surface->loadAction == 2)
        {
            dontCareColors |= 1u << i;
            firstColorDontCare |= i == 0;
        }
        surface->loadAction = 0;
        // Both flags are needed: a surface that has mipmaps without automatic generation is not
        // queued.
        if ((surface->flags & (kSurfaceMipmaps | kSurfaceAutoMipmaps)) ==
            (kSurfaceMipmaps | kSurfaceAutoMipmaps))
            m_MipQueue.push_back(static_cast<RenderSurfaceGLES*>(surface));
    }
    bool depthDontCare = false;
    if (m_Bound.depth != nullptr)
    {
        depthDontCare = m_Bound.depth->loadAction == 2;
        m_Bound.depth->loadAction = 0;
    }
    const GraphicsCapsGLES& gles = m_Dispatch.Caps().gles;
    // Telling the driver that old contents are not needed can spare tile-based GPUs from loading
    // them.
    if (gles.invalidateDontCareSurfaces && (dontCareColors != 0 || depthDontCare))
        Invalidate(dontCareColors, depthDontCare);
    // Only color 0 and depth with stencil are covered by this clear; a don't-care on color 1 alone
    // clears nothing.
    if (gles.clearDontCareSurfaces && (firstColorDontCare || depthDontCare))
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ClearWithStates(firstColorDontCare, depthDontCare, depthDontCare, black, 1.0f, 0);
    }
    m_DeferredBind = false;
}

void FramebufferManagerGLES::ForceRebind()
{
    // Without a valid request there is nothing to bind. Resetting the two flags below makes the
    // next bind send both rectangles to GL even if they are unchanged.
    m_DeferredBind = m_RequestedValid;
    m_ViewportApplied = false;
    m_ScissorApplied = false;
}

// For a lost context: the names are forgotten without being deleted. The back buffer setup and its
// handle keep their old values, so SetupBackBuffer has to follow before they are used again.
void FramebufferManagerGLES::ForgetAll()
{
    m_Cache.clear();
    m_External.clear();
    m_MipQueue.clear();
    m_PendingPurges.clear();
    m_RequestedValid = false;
    m_BoundValid = false;
    m_DeferredBind = false;
    m_ViewportApplied = false;
    m_ScissorApplied = false;
}

// Value 0 takes the back buffer, 1 the request, and other values bind the current m_Bound again.
// Setup and handle have to change together, as Invalidate reads both.
void FramebufferManagerGLES::Bind(int which)
{
    if (which == 0)
    {
        m_Bound = m_BackBuffer;
        m_BoundHandle = m_BackBufferHandle;
    }
    else if (which == 1)
    {
        m_Bound = m_Requested;
        m_BoundHandle = m_RequestedHandle;
    }
    m_BoundValid = true;
    m_Dispatch.BindFramebuffer(0, m_BoundHandle);
    ApplyViewportAndScissor();
}

void FramebufferManagerGLES::SetViewport(const RectInt& rect)
{
    m_RequestedViewport = rect;
    // While a bind is pending the rectangle is only stored, as sending it now would change the old
    // target's state. Bind applies it later.
    if (!m_DeferredBind)
        ApplyViewportAndScissor();
}

void FramebufferManagerGLES::SetScissor(const RectInt& rect)
{
    m_RequestedScissor = rect;
    if (!m_DeferredBind)
        ApplyViewportAndScissor();
}

void FramebufferManagerGLES::ApplyViewportAndScissor()
{
    if (!m_ViewportApplied || !SameRect(m_RequestedViewport, m_AppliedViewport))
    {
        m_Dispatch.gl.glViewport(m_RequestedViewport.x, m_RequestedViewport.y, m_RequestedViewport.width,
                                 m_RequestedViewport.height);
        m_AppliedViewport = m_RequestedViewport;
        m_ViewportApplied = true;
    }
    if (!m_ScissorApplied || !SameRect(m_RequestedScissor, m_AppliedScissor))
    {
        m_Dispatch.gl.glScissor(m_RequestedScissor.x, m_RequestedScissor.y, m_RequestedScissor.width,
                                m_RequestedScissor.height);
        m_AppliedScissor = m_RequestedScissor;
        m_ScissorApplied = true;
    }
}

void FramebufferManagerGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    const GraphicsCapsGLES& gles = m_Dispatch.Caps().gles;
    RenderSurfaceBase* first = m_Requested.colorCount > 0 ? m_Requested.color[0] : nullptr;
    // Tested against the request, since m_Bound still describes the previous target until
    // ApplyPending runs.
    if (gles.clearDontCareSurfaces && m_DeferredBind && first != nullptr && m_RequestedViewport.x == 0 &&
        m_RequestedViewport.y == 0 && m_RequestedViewport.width == first->width &&
        m_RequestedViewport.height == first->height)
    {
        // The clear replaces the contents: no don't-care clear before it.
        first->loadAction = 0;
        if (m_Requested.depth != nullptr)
            m_Requested.depth->loadAction = 0;
    }
    ApplyPending();
    const RenderSurfaceBase* boundFirst = m_Bound.colorCount > 0 ? m_Bound.color[0] : nullptr;
    const RenderSurfaceGLES* boundDepth = AsGLES(m_Bound.depth);
    // Each requested part is dropped if the target lacks it: color on a placeholder, depth without
    // a real depth surface, stencil on a depth-only format. A back buffer depth surface counts as
    // having stencil without a look at its format.
    const bool clearColor = (clearFlags & kGfxClearColor) != 0 && !IsPlaceholderSurface(boundFirst);
    const bool depthUsable = boundDepth != nullptr && !IsPlaceholderSurface(boundDepth);
    const bool clearDepth = (clearFlags & kGfxClearDepth) != 0 && depthUsable;
    const bool hasStencil = depthUsable && (boundDepth->backBuffer != 0 ||
                                            m_Dispatch.tables.Row(boundDepth->formatRow).IsDepthStencil());
    const bool clearStencil = (clearFlags & kGfxClearStencil) != 0 && hasStencil;
    ClearWithStates(clearColor, clearDepth, clearStencil, color, depth, stencil);
}

void FramebufferManagerGLES::ClearWithStates(bool color, bool depth, bool stencil, const float rgba[4],
                                             float depthValue, int32_t stencilValue)
{
    if (!color && !depth && !stencil)
        return;
    m_Device.ClearBoundTarget(color, depth, stencil, rgba, depthValue, stencilValue);
}

// Acts on the framebuffer bound at GL_FRAMEBUFFER, while m_BoundHandle and m_Bound decide the
// attachment names and supply the depth format, so callers have to keep them in step. Without the
// entry point it does nothing, which is allowed because invalidation is only a hint.
void FramebufferManagerGLES::Invalidate(uint32_t colorMask, bool depthAndStencil)
{
    const GraphicsCapsGLES& gles = m_Dispatch.Caps().gles;
    if (!gles.hasInvalidateFramebuffer || m_Dispatch.gl.glInvalidateFramebuffer == nullptr)
        return;
    const bool defaultFramebuffer = m_BoundHandle.name == 0;
    const RenderSurfaceGLES* depth = AsGLES(m_Bound.depth);
    if (!depthAndStencil && colorMask != 0 && depth != nullptr && !defaultFramebuffer &&
        (m_Dispatch.tables.Row(depth->formatRow).flags & kGLFormatDepth) != 0)
        depthAndStencil = true;
    GLenum attachments[kMaxColorRenderTargets + 2];
    GLsizei count = 0;
    // GL names the buffers of the default framebuffer GL_COLOR, GL_DEPTH and GL_STENCIL, but those
    // of a framebuffer object by attachment point. Mask 5 on an object gives GL_COLOR_ATTACHMENT0
    // and GL_COLOR_ATTACHMENT2.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if ((colorMask & (1u << i)) != 0)
            attachments[count++] = defaultFramebuffer ? GL_COLOR : GLenum(GL_COLOR_ATTACHMENT0 + i);
    if (depthAndStencil)
    {
        attachments[count++] = defaultFramebuffer ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        attachments[count++] = defaultFramebuffer ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    if (count != 0)
        m_Dispatch.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void FramebufferManagerGLES::EndFrame()
{
    if (!m_Dispatch.Caps().gles.hasInvalidateFramebuffer)
        return;
    // Only depth and stencil are dropped at the end of a frame; the color mask is 0 because the
    // image is still to be shown. Two handles named 0 count as the same back buffer even if their
    // contexts differ.
    const FramebufferHandleGLES bound = m_Dispatch.BoundFramebuffer(0);
    if (bound == m_BackBufferHandle || (bound.name == 0 && m_BackBufferHandle.name == 0))
        Invalidate(0, true);
}

// ---- Framebuffer objects

FramebufferHandleGLES FramebufferManagerGLES::GetOrCreateFramebuffer(const RenderTargetSetup& setup)
{
    // Equal setups yield one framebuffer, whichever method asks. An entry of the manager's own
    // lasts until it is purged, replaced by an external one, forgotten or deleted by the
    // destructor.
    const FramebufferKeyGLES key = FramebufferKeyGLES::Make(setup);
    auto found = m_Cache.find(key);
    if (found != m_Cache.end())
        return found->second;
    const FramebufferHandleGLES handle = CreateFramebuffer(setup);
    m_Cache.emplace(key, handle);
    return handle;
}

// Makes lookups of this color and depth pair return a framebuffer made elsewhere. One that the
// manager had built for the pair is deleted, while an earlier external one is only dropped from
// m_External. The new name is inserted last, because it can equal the old one that was just
// erased.
void FramebufferManagerGLES::RegisterExternalFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                                         GLuint name)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    setup.cubemapFace = -1;
    const FramebufferKeyGLES key = FramebufferKeyGLES::Make(setup);
    auto found = m_Cache.find(key);
    if (found != m_Cache.end() && found->second.name != name &&
        found->second != m_Context.defaultFramebuffer && m_External.count(found->second.name) == 0)
        m_Dispatch.DeleteFramebuffer(found->second, m_BackBufferHandle);
    if (found != m_Cache.end())
        m_External.erase(found->second.name);
    m_Cache[key] = FramebufferHandleGLES{name, m_Dispatch.CurrentContext()};
    m_External.insert(name);
}

FramebufferHandleGLES FramebufferManagerGLES::GetSurfaceFramebuffer(RenderSurfaceBase* surface)
{
    RenderTargetSetup setup;
    if (surface->colorSurface != 0)
    {
        setup.color[0] = surface;
        setup.colorCount = 1;
    }
    else
        setup.depth = surface;
    // The face is part of the key, so this has to be the value that SetupBackBuffer and
    // RegisterExternalFramebuffer use, or their entries would be missed.
    setup.cubemapFace = -1;
    return surface->backBuffer != 0 ? m_BackBufferHandle : GetOrCreateFramebuffer(setup);
}

// Builds the framebuffer while it is bound and then restores the earlier binding, so creation
// inside SetRenderTarget does not bring forward the bind that ApplyPending makes. Completeness is
// not tested here; CheckStatus does that on request.
FramebufferHandleGLES FramebufferManagerGLES::CreateFramebuffer(const RenderTargetSetup& setup)
{
    const FramebufferHandleGLES previous = m_Dispatch.BoundFramebuffer(0);
    const FramebufferHandleGLES handle = m_Dispatch.GenFramebuffer();
    m_Dispatch.BindFramebuffer(0, handle);
    const int colorCount = std::clamp(setup.colorCount, 0, kMaxColorRenderTargets);
    const bool onlyPlaceholder = colorCount == 1 && IsPlaceholderSurface(setup.color[0]);
    for (int i = 0; i < colorCount; ++i)
        if (setup.color[i] != nullptr && !IsPlaceholderSurface(setup.color[i]))
            AttachColor(i, *static_cast<RenderSurfaceGLES*>(setup.color[i]), setup);
    if (setup.depth != nullptr && !IsPlaceholderSurface(setup.depth))
        AttachDepth(*static_cast<RenderSurfaceGLES*>(setup.depth));

    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    const GraphicsCapsGLES& gles = m_Dispatch.Caps().gles;
    if (gl.glDrawBuffers != nullptr && gles.hasDrawBuffers)
    {
        GLenum buffers[kMaxColorRenderTargets];
        const int count = onlyPlaceholder ? 0 : colorCount;
        // In OpenGL ES, slot i may name only attachment i or GL_NONE. Three colors with an empty
        // middle one give GL_COLOR_ATTACHMENT0, GL_NONE, GL_COLOR_ATTACHMENT2.
        for (int i = 0; i < count; ++i)
            buffers[i] = IsPlaceholderSurface(setup.color[i]) || setup.color[i] == nullptr
                             ? GL_NONE
                             : GLenum(GL_COLOR_ATTACHMENT0 + i);
        if (count > 0)
            gl.glDrawBuffers(count, buffers);
        else
        {
            // With no color, draw buffer 0 is switched off, as a new framebuffer object would
            // otherwise name GL_COLOR_ATTACHMENT0. The setting is stored in the object, so doing
            // it once at creation is enough.
            const GLenum none = GL_NONE;
            gl.glDrawBuffers(1, &none);
        }
    }
    LabelFromAttachments(handle, setup);
    m_Dispatch.BindFramebuffer(0, previous);
    return handle;
}

// Names the framebuffer after its attachments, but only if they all carry the same label: color
// and depth both called Shadow give Shadow, while Shadow and ShadowDepth leave it unnamed.
void FramebufferManagerGLES::LabelFromAttachments(const FramebufferHandleGLES& handle,
                                                  const RenderTargetSetup& setup)
{
    if (!m_Dispatch.Caps().gles.hasDebugLabel && !m_Dispatch.Caps().gles.hasKHRDebug)
        return;
    constexpr int kTextureLabel = 6, kRenderbufferLabel = 7, kFramebufferLabel = 8;
    EngineString shared, label;
    bool any = false;
    // Yields false only on a mismatch. The first label read becomes the reference, and a missing
    // object counts as agreement.
    const auto read = [&](GLuint texture, GLuint renderbuffer)
    {
        if (texture == 0 && renderbuffer == 0)
            return true;
        m_Dispatch.GetObjectLabel(texture != 0 ? kTextureLabel : kRenderbufferLabel,
                                  texture != 0 ? texture : renderbuffer, label);
        if (!any)
        {
            shared = label;
            any = true;
            return true;
        }
        return label == shared;
    };
    const int colorCount = std::clamp(setup.colorCount, 0, kMaxColorRenderTargets);
    for (int i = 0; i < colorCount; ++i)
    {
        const auto* surface = static_cast<const RenderSurfaceGLES*>(setup.color[i]);
        if (surface != nullptr && !IsPlaceholderSurface(setup.color[i]) &&
            !read(surface->textureName, surface->renderbuffer))
            return;
    }
    if (setup.depth != nullptr && !IsPlaceholderSurface(setup.depth))
    {
        const auto* depth = static_cast<const RenderSurfaceGLES*>(setup.depth);
        if (!read(depth->textureName, depth->renderbuffer) || !read(0, depth->stencilRenderbuffer))
            return;
    }
    if (any && !shared.empty())
        m_Dispatch.SetObjectLabel(kFramebufferLabel, handle.name, shared.c_str());
}

// The values describe the framebuffer that is bound at the time of the call, so the one of
// interest has to be bound first.
FramebufferPropertiesGLES ReadFramebufferPropertiesGLES(const GLDispatchGLES& dispatch)
{
    FramebufferPropertiesGLES properties;
    const auto get = [&](GLenum name)
    {
        // Starts at 0, so a query that GL rejects, which writes nothing, reads as 0.
        GLint value = 0;
        dispatch.gl.glGetIntegerv(name, &value);
        return int32_t(value);
    };
    properties.redBits = get(GL_RED_BITS);
    properties.greenBits = get(GL_GREEN_BITS);
    properties.blueBits = get(GL_BLUE_BITS);
    properties.alphaBits = get(GL_ALPHA_BITS);
    properties.depthBits = get(GL_DEPTH_BITS);
    properties.stencilBits = get(GL_STENCIL_BITS);
    const GraphicsCaps& caps = dispatch.Caps();
    // Asked for only where supported, as an unknown enum would leave a GL error behind; otherwise
    // the fields keep their initial values.
    if (caps.hasMultiSample)
    {
        properties.sampleBuffers = get(GL_SAMPLE_BUFFERS);
        properties.samples = get(GL_SAMPLES);
    }
    if (caps.gles.hasNVCoverageSample)
    {
        constexpr GLenum kCoverageSamplesNV = 0x8ED4, kCoverageBuffersNV = 0x8ED3;
        properties.coverageSamples = get(kCoverageSamplesNV);
        properties.coverageBuffers = get(kCoverageBuffersNV);
    }
    return properties;
}

void FramebufferManagerGLES::AttachColor(int index, RenderSurfaceGLES& surface,
                                         const RenderTargetSetup& setup)
{
    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    const GraphicsCapsGLES& gles = m_Dispatch.Caps().gles;
    const GLenum target = gles.framebufferTarget;
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + index;
    // No texture means the surface is a renderbuffer, which has no mip levels, slices or faces, so
    // the setup is not consulted.
    if (surface.textureName == 0)
    {
        gl.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, surface.renderbuffer);
        return;
    }
    GLint level = setup.mipLevel;
    if (level != 0 && !gles.hasRenderToMipLevels)
    {
        LogMessage("Warning: Rendering to mipmap levels other than zero is not supported on this device", 0,
                   __FILE__, __LINE__, 512);
        // Rendering then goes to the base level instead of failing, while the cache key keeps the
        // requested level.
        level = 0;
    }
    switch (surface.dim)
    {
    case kTexDim3D:
    case kTexDim2DArray:
    case kTexDimCubeArray:
        // Slice -1 attaches all layers at once for layered rendering. Where glFramebufferTexture
        // is missing, layer 0 is attached instead.
        if (setup.depthSlice == -1 && gl.glFramebufferTexture != nullptr)
            gl.glFramebufferTexture(target, attachment, surface.textureName, level);
        else
            gl.glFramebufferTextureLayer(target, attachment, surface.textureName, level,
                                         setup.depthSlice == -1 ? 0 : setup.depthSlice);
        break;
    case kTexDimCube:
        if (setup.depthSlice == -1 && gl.glFramebufferTexture != nullptr)
            gl.glFramebufferTexture(target, attachment, surface.textureName, level);
        else
        {
            // The six face enums are consecutive, so face 3 gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
            // The clamp turns face -1 into 0.
            const int face = std::clamp(setup.cubemapFace, 0, 5);
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                                      surface.textureName, level);
        }
        break;
    default:
        // This entry point renders with several samples and resolves them into the single-sampled
        // texture by itself.
        if (surface.samples > 1 && gl.glFramebufferTexture2DMultisample != nullptr)
            gl.glFramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, surface.textureName,
                                                 level, surface.samples);
        else
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, surface.textureName, level);
        break;
    }
}

// Sets both the depth and the stencil attachment point, the latter to an object or to 0. Depth
// textures are attached at level 0 as plain 2D, as the setup's mip level and slice are not passed
// in.
void FramebufferManagerGLES::AttachDepth(RenderSurfaceGLES& surface)
{
    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    const GraphicsCapsGLES& gles = m_Dispatch.Caps().gles;
    const GLenum target = gles.framebufferTarget;
    const GLFormatRowGLES& row = m_Dispatch.tables.Row(surface.formatRow);
    if (surface.textureName != 0)
    {
        gl.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, surface.textureName, 0);
        // Stencil is detached for a depth-only format or where the caps rule it out; otherwise a
        // separate renderbuffer wins over the packed depth texture.
        if (!row.IsDepthStencil() || gles.noSeparateStencilWithPackedDepth)
            gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        else if (surface.stencilRenderbuffer != 0)
            gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         surface.stencilRenderbuffer);
        else
            gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, surface.textureName, 0);
        return;
    }
    gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.renderbuffer);
    const GLuint stencil = !row.IsDepthStencil()              ? 0
                           : surface.stencilRenderbuffer != 0 ? surface.stencilRenderbuffer
                                                              : surface.renderbuffer;
    gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
}

// ---- Blits and status

void FramebufferManagerGLES::Blit(const FramebufferHandleGLES& source,
                                  const FramebufferHandleGLES& destination, int readBuffer,
                                  const RectInt& sourceRect, const RectInt& destinationRect, int maskIndex,
                                  const FramebufferHandleGLES& intermediate)
{
    // Copies a rectangle between two framebuffers and restores both bindings. The intermediate is
    // used only when a multisampled source has to be scaled without the extension; it then has to
    // be single-sampled and cover the source rectangle at the same coordinates.
    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    if (gl.glBlitFramebuffer == nullptr)
        return;
    const FramebufferHandleGLES previousDraw = m_Dispatch.BoundFramebuffer(0);
    const FramebufferHandleGLES previousRead = m_Dispatch.BoundFramebuffer(1);
    // GL_SAMPLE_BUFFERS describes the draw framebuffer: ask it with the source bound for drawing.
    m_Dispatch.BindFramebuffer(0, source);
    const bool multisampled = m_Dispatch.GetInteger(GL_SAMPLE_BUFFERS) > 0;
    m_Dispatch.BindFramebuffer(1, source);
    const bool sameSize =
        sourceRect.width == destinationRect.width && sourceRect.height == destinationRect.height;
    // GL accepts only GL_NEAREST for depth or stencil bits, so blits with such a mask need
    // rectangles of equal size.
    GLenum filter = sameSize ? GL_NEAREST : GL_LINEAR;
    if (multisampled && !sameSize)
        filter = 0x90BA; // GL_SCALED_RESOLVE_NICEST_EXT
    // A readBuffer of 1 leaves the source's setting alone. Otherwise the old value is saved,
    // because the read buffer is state of the source framebuffer and would outlast this call.
    const bool setReadBuffer = readBuffer != 1 && gl.glReadBuffer != nullptr;
    GLint previousReadBuffer = GL_NONE;
    if (setReadBuffer)
    {
        previousReadBuffer = m_Dispatch.GetInteger(GL_READ_BUFFER);
        gl.glReadBuffer(source.name == kGLInvalidName ? GL_NONE
                                                      : GLEnumTablesGLES::DrawReadBuffer(readBuffer));
    }
    const GLbitfield mask = GLEnumTablesGLES::ClearBits(maskIndex);
    const auto blit = [&](const RectInt& from, const RectInt& to, GLenum how)
    {
        // GL takes corners rather than sizes: x 10, y 20, width 100, height 50 becomes 10,20 to
        // 110,70.
        gl.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y,
                             to.x + to.width, to.y + to.height, mask, how);
    };
    if (multisampled && !sameSize && !m_Dispatch.Caps().gles.hasMultisampleBlitScaled)
    {
        // Resolve 1:1 first, then scale the single-sampled copy.
        m_Dispatch.BindFramebuffer(0, intermediate);
        // Source and destination have to match for a plain resolve: a 1280 by 720 area resolves at
        // full size here, and the second blit scales it to, say, 640 by 360.
        blit(sourceRect, sourceRect, GL_NEAREST);
        m_Dispatch.BindFramebuffer(1, intermediate);
        m_Dispatch.BindFramebuffer(0, destination);
        blit(sourceRect, destinationRect, GL_LINEAR);
    }
    else
    {
        m_Dispatch.BindFramebuffer(0, destination);
        blit(sourceRect, destinationRect, filter);
    }
    // The source has to be the read framebuffer again, or glReadBuffer below would change the
    // intermediate's setting instead.
    m_Dispatch.BindFramebuffer(1, source);
    if (setReadBuffer)
        gl.glReadBuffer(GLenum(previousReadBuffer));
    m_Dispatch.BindFramebuffer(1, previousRead);
    m_Dispatch.BindFramebuffer(0, previousDraw);
}

// Binds the framebuffer for the check and restores the binding afterwards. The text is written
// only if the framebuffer is incomplete, a report is wanted and a string was passed; otherwise it
// keeps its old contents.
bool FramebufferManagerGLES::CheckStatus(const FramebufferHandleGLES& handle, bool report, EngineString* text)
{
    const FramebufferHandleGLES previous = m_Dispatch.BoundFramebuffer(0);
    m_Dispatch.BindFramebuffer(0, handle);
    const GLenum status = m_Dispatch.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    bool complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete && report && text != nullptr)
    {
        char line[160];
        std::snprintf(line, sizeof(line), "Framebuffer fail: %s\nDetailed description:\n",
                      StatusName(status));
        *text = line;
        const auto describe = [&](GLenum attachment, const char* name)
        {
            GLint type = GL_NONE, value = 0;
            m_Dispatch.gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            // Empty points are skipped, so the text lists only what is attached. A texture named 5
            // on color 0 gives "GL_COLOR_ATTACHMENT0 Type:GL_TEXTURE Value:5".
            if (type == GL_NONE)
                return;
            m_Dispatch.gl.glGetFramebufferAttachmentParameteriv(
                GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &value);
            std::snprintf(line, sizeof(line), "%s Type:%s Value:%d\n", name, AttachmentTypeName(type), value);
            *text += line;
        };
        const int maxColors = std::clamp(m_Dispatch.Caps().maxMRTs, 1, kMaxColorRenderTargets);
        for (int i = 0; i < maxColors; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "GL_COLOR_ATTACHMENT%d", i);
            describe(GL_COLOR_ATTACHMENT0 + i, name);
        }
        describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT");
        describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT");
    }
    m_Dispatch.BindFramebuffer(0, previous);
    return complete;
}

// ---- Destruction

bool FramebufferManagerGLES::PurgeFramebuffers(int32_t textureID, uint32_t renderbuffer,
                                               uint32_t stencilRenderbuffer)
{
    // Removes the cached framebuffers that use one of the given ids, except entries standing for
    // the default framebuffer, and tells whether any went. The bound framebuffer is noted first
    // because the loop binds others.
    bool any = false;
    const FramebufferHandleGLES bound = m_Dispatch.BoundFramebuffer(0);
    bool boundDeleted = false;
    for (auto it = m_Cache.begin(); it != m_Cache.end();)
    {
        const FramebufferKeyGLES& key = it->first;
        const bool uses = key.Uses(textureID, renderbuffer) ||
                          (stencilRenderbuffer != 0 && key.Uses(0, stencilRenderbuffer));
        if (!uses || it->second == m_Context.defaultFramebuffer)
        {
            ++it;
            continue;
        }
        FramebufferHandleGLES handle = it->second;
        boundDeleted |= handle == bound;
        // A back buffer made of the destroyed surface falls back to the context's own.
        if (handle == m_BackBufferHandle)
            m_BackBufferHandle = m_Context.defaultFramebuffer;
        if (m_External.erase(handle.name) != 0)
        {
            // Its owner deletes it; the device only forgets it.
            it = m_Cache.erase(it);
            any = true;
            continue;
        }
        m_Dispatch.BindFramebuffer(0, handle);
        const GLenum target = m_Dispatch.Caps().gles.framebufferTarget;
        for (uint32_t i = 0; i < key.colorCount; ++i)
            m_Dispatch.gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
        if (key.depthPresent)
        {
            m_Dispatch.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_Dispatch.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        m_Dispatch.DeleteFramebuffer(handle, m_BackBufferHandle);
        // The entry can go only now, as key refers into it and is read while detaching.
        it = m_Cache.erase(it);
        any = true;
    }
    // The loop moved the binding, so it is put back, or set to the back buffer if the bound
    // framebuffer is gone.
    if (any)
        m_Dispatch.BindFramebuffer(0, boundDeleted ? m_BackBufferHandle : bound);
    return any;
}

// Removes the manager's references to a surface that is being destroyed: the mip queue, the cache,
// the request and the bound setup. If the request used it, the back buffer is requested instead;
// if only the bound target did, the request is bound early.
void FramebufferManagerGLES::DestroySurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    const RenderSurfaceGLES* gles = AsGLES(surface);
    // A queued surface left here would be followed by ApplyPending after it is gone.
    m_MipQueue.erase(std::remove(m_MipQueue.begin(), m_MipQueue.end(), gles), m_MipQueue.end());
    PurgeFramebuffers(surface->textureID, gles->renderbuffer, gles->stencilRenderbuffer);
    const bool requestedValid = m_RequestedValid && !SetupUses(m_Requested, surface);
    m_BoundValid = m_BoundValid && !SetupUses(m_Bound, surface);
    if (m_RequestedValid && !requestedValid)
        LogMessage("RenderTexture warning: Destroying active render texture. Switching to main context.", 0,
                   __FILE__, __LINE__, 1);
    m_RequestedValid = requestedValid;
    if (!m_BoundValid || !requestedValid)
    {
        if (!requestedValid)
            m_DeferredBind = false;
        ReplaceInvalidTargets(requestedValid);
    }
}

void FramebufferManagerGLES::DestroyTexture(int32_t textureID)
{
    // Id 0 means no texture, so there is nothing to look for.
    if (textureID != 0)
        PurgeFramebuffers(textureID, 0, 0);
}

void FramebufferManagerGLES::QueuePurge(int32_t textureID, uint32_t renderbuffer)
{
    // Held until the next SetupBackBuffer, which runs the purge once the new back buffer is in
    // place.
    m_PendingPurges.push_back(Purge{textureID, renderbuffer});
}
