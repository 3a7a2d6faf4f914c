#pragma once
// FramebufferManagerGLES: turns render-target setups into GL framebuffer objects for one GL
// context. Each distinct attachment set gets one framebuffer object, cached until a surface it
// uses is destroyed; a new setup is only requested, and bound at the first draw, clear, readback
// or copy (ApplyPending), so switching targets without drawing costs no GL call. Load action 2
// (contents not needed) and store action 1 (discard when unbound) let tile-based GPUs skip loading
// and storing: such contents are invalidated, or cleared, as the capabilities ask.
//
// Thread rules: the thread that owns the GL context; a manager is used only while its context is
// current (framebuffer objects are not shared between contexts).
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/Memory/EngineString.h"

class GfxDeviceGLES;
struct RenderSurfaceGLES;

// The attachment set of a setup. A setup whose only colour surface is a placeholder counts no
// colour surface; a placeholder depth surface counts as absent.
struct FramebufferKeyGLES
{
    uint32_t colorCount = 0;
    uint32_t colorTexture[kMaxColorRenderTargets] = {};
    uint32_t colorRenderbuffer[kMaxColorRenderTargets] = {};
    bool depthPresent = false;
    uint32_t depthRenderbuffer = 0;
    uint32_t depthTexture = 0;
    uint32_t stencilRenderbuffer = 0;
    uint32_t mipLevel = 0;
    uint32_t slice = 0;
    uint32_t face = 0;

    static FramebufferKeyGLES Make(const RenderTargetSetup& setup);
    bool operator<(const FramebufferKeyGLES& other) const;
    bool operator==(const FramebufferKeyGLES& other) const;
    // Whether a framebuffer of this key uses the storage of the surface (texture id or renderbuffer).
    bool Uses(int32_t textureID, uint32_t renderbuffer) const;
};

// The bound framebuffer's bit depths and sample counts (for the capabilities code): the sample
// fields only with multisampling, the coverage fields only with NV coverage sampling (0 otherwise).
struct FramebufferPropertiesGLES
{
    int32_t redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    int32_t depthBits = 0, stencilBits = 0;
    int32_t sampleBuffers = 0, samples = 0;
    int32_t coverageSamples = 0, coverageBuffers = 0;
};
FramebufferPropertiesGLES ReadFramebufferPropertiesGLES(const GLDispatchGLES& dispatch);

class FramebufferManagerGLES
{
public:
    FramebufferManagerGLES(GfxDeviceGLES& device, ContextStateGLES& context);
    // Deletes the framebuffer objects it made (its context must be current).
    ~FramebufferManagerGLES();
    FramebufferManagerGLES(const FramebufferManagerGLES&) = delete;
    FramebufferManagerGLES& operator=(const FramebufferManagerGLES&) = delete;

    // The back buffer: the device's back-buffer records over the context's default framebuffer,
    // or (throughCache, records copied from real surfaces) over the framebuffer of those surfaces.
    // The requested setup becomes the back buffer unless it is a valid render target; queued
    // purges run.
    void SetupBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, bool throughCache = false);

    // Requests a setup: the outgoing target's store actions run, the framebuffer object is made
    // (not bound) and the viewport becomes the first colour surface's size.
    void SetRenderTarget(const RenderTargetSetup& setup);
    // Binds the requested setup when a bind is pending and runs its load actions.
    void ApplyPending();
    // 0 binds the back buffer, 1 the requested setup, anything else keeps the bound one.
    void Bind(int which);
    bool IsBindPending() const { return m_DeferredBind; }
    // GL's binding, viewport and scissor are unknown (the state cache was reset): the next apply
    // binds the requested setup and issues both rectangles again.
    void ForceRebind();
    // The context was lost with its framebuffer objects: forgets them without deleting.
    void ForgetAll();

    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    // Clears the requested target after applying it: colour unless the first colour surface is a
    // placeholder, depth unless the depth surface is one, stencil only on the back buffer or a depth
    // format with stencil.
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil);
    // Invalidates the bound target's flagged colour attachments (bit n: attachment n), with depth
    // and stencil when asked.
    void Invalidate(uint32_t colorMask, bool depthAndStencil);
    // End of frame: the back buffer's depth and stencil are not needed any more.
    void EndFrame();

    // Framebuffer objects: one per key, made on first use. With debug labels a new framebuffer
    // takes the label its attached textures and renderbuffers share (none when they differ).
    FramebufferHandleGLES GetOrCreateFramebuffer(const RenderTargetSetup& setup);
    // Records a framebuffer made outside the device (a display's) as the one of the (colour,
    // depth) pair. The device binds it like its own but never deletes it: when a surface it uses
    // goes, the entry is only forgotten.
    void RegisterExternalFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint name);
    // A framebuffer with the surface as its only attachment (colour 0, or depth).
    FramebufferHandleGLES GetSurfaceFramebuffer(RenderSurfaceBase* surface);
    size_t CachedFramebufferCount() const { return m_Cache.size(); }

    // Copies a rectangle between framebuffers. Equal sizes use GL_NEAREST, others GL_LINEAR; a
    // multisampled source scaled without scaled-blit support goes through `intermediate` 1:1.
    // readBuffer: GLEnumTablesGLES::DrawReadBuffer index (1 is the back buffer); maskIndex:
    // GLEnumTablesGLES::ClearBits index.
    void Blit(const FramebufferHandleGLES& source, const FramebufferHandleGLES& destination, int readBuffer,
              const RectInt& sourceRect, const RectInt& destinationRect, int maskIndex,
              const FramebufferHandleGLES& intermediate);
    // True for a complete framebuffer; otherwise, with report, fills the description text.
    bool CheckStatus(const FramebufferHandleGLES& handle, bool report, EngineString* text);

    // Deletes every framebuffer that uses the surface and switches away from it when it is a
    // current target ("RenderTexture warning: Destroying active render texture. Switching to main
    // context.").
    void DestroySurface(RenderSurfaceBase* surface);
    void DestroyTexture(int32_t textureID);
    // Purges queued while another context was current, run at the next SetupBackBuffer.
    void QueuePurge(int32_t textureID, uint32_t renderbuffer);

    const RenderTargetSetup& Requested() const { return m_Requested; }
    const RenderTargetSetup& Bound() const { return m_Bound; }
    FramebufferHandleGLES RequestedFramebuffer() const { return m_RequestedHandle; }
    FramebufferHandleGLES BoundFramebuffer() const { return m_BoundHandle; }
    FramebufferHandleGLES BackBufferFramebuffer() const { return m_BackBufferHandle; }
    bool IsRequestedValid() const { return m_RequestedValid; }
    // The viewport the next bind applies (a new target starts with its whole size).
    const RectInt& RequestedViewport() const { return m_RequestedViewport; }

private:
    FramebufferHandleGLES CreateFramebuffer(const RenderTargetSetup& setup);
    void LabelFromAttachments(const FramebufferHandleGLES& handle, const RenderTargetSetup& setup);
    void AttachColor(int index, RenderSurfaceGLES& surface, const RenderTargetSetup& setup);
    void AttachDepth(RenderSurfaceGLES& surface);
    void ApplyViewportAndScissor();
    void ClearWithStates(bool color, bool depth, bool stencil, const float rgba[4], float depthValue,
                         int32_t stencilValue);
    // Deletes the cached framebuffers whose key uses the storage; true when any was deleted.
    bool PurgeFramebuffers(int32_t textureID, uint32_t renderbuffer, uint32_t stencilRenderbuffer);
    void ReplaceInvalidTargets(bool requestedWasValid);
    bool SetupUses(const RenderTargetSetup& setup, const RenderSurfaceBase* surface) const;

    GfxDeviceGLES& m_Device;
    GLDispatchGLES& m_Dispatch;
    ContextStateGLES& m_Context;
    std::map<FramebufferKeyGLES, FramebufferHandleGLES> m_Cache;
    // Names of cached framebuffers that belong to someone else (RegisterExternalFramebuffer).
    std::set<GLuint> m_External;

    RenderTargetSetup m_BackBuffer;
    FramebufferHandleGLES m_BackBufferHandle;
    RenderTargetSetup m_Requested;
    FramebufferHandleGLES m_RequestedHandle;
    bool m_RequestedValid = false;
    RenderTargetSetup m_Bound;
    FramebufferHandleGLES m_BoundHandle;
    bool m_BoundValid = false;
    bool m_DeferredBind = false;

    RectInt m_RequestedViewport;
    RectInt m_AppliedViewport;
    bool m_ViewportApplied = false;
    RectInt m_RequestedScissor;
    RectInt m_AppliedScissor;
    bool m_ScissorApplied = false;

    // Surfaces whose mip chain is generated at the next apply.
    std::vector<RenderSurfaceGLES*> m_MipQueue;
    struct Purge
    {
        int32_t textureID;
        uint32_t renderbuffer;
    };
    std::vector<Purge> m_PendingPurges;
};
