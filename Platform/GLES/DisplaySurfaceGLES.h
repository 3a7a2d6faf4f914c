#pragma once
// The display surfaces of the OpenGL ES platform: one surface record per display, holding the
// framebuffer whose colour storage is the view's drawable (the system buffers: an RGBA8
// renderbuffer of the drawable's pixel size), an optional off-screen target at another size, an
// optional multisampled colour buffer resolved before present, the depth buffer, and the engine's
// render-surface wrappers over all of this. The display connection decides when each step runs;
// the steps, the per-frame resolve, copy, discards and present, and the context handling are here.
//
// Every display has its own EGL context made in the master context's share group
// (MakeSharedContextGLES); each step runs with that context current (ContextScope) and puts the
// caller's context back. Framebuffers are bound through the engine (DisplayEngineGLES::
// BindFramebufferGLES), so that the render device's state cache stays right; every other GL call is
// direct.
//
// Thread rules: the thread that owns the GL contexts (the main thread). The capability flags are
// process-wide, set by InitRenderingGLES (or SetDisplayCapsGLES) before any surface is built.
#include <cstdint>
#include <functional>
#include <vector>

struct RenderSurfaceBase; // the engine's render surface record (opaque here)

// Rendering API values of the display records.
constexpr int32_t kDisplayAPIOpenGLES2 = 2;
constexpr int32_t kDisplayAPIOpenGLES3 = 3;
constexpr int32_t kDisplayAPIMetal = 4;

// GL enums the records keep.
constexpr uint32_t kDisplayColorFormatRGBA8 = 0x8058;           // GL_RGBA8_OES
constexpr uint32_t kDisplayDepthFormatDepth24Stencil8 = 0x88F0; // GL_DEPTH24_STENCIL8_OES
constexpr uint32_t kDisplayDepthFormatDepth24 = 0x81A6;         // GL_DEPTH_COMPONENT24_OES

// The view's drawable layer: its bounds in points and the scale of its contents; the drawable's
// pixel size is bounds x scale. The surface steps set `opaque` and the drawable properties.
struct DisplayLayer
{
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    float contentsScale = 1.0f;
    bool opaque = false;
    bool retainedBacking = true;
    uint32_t colorFormat = 0;
};

// The five-field surface description of the render device: width, height, 1, samples, 1.
struct DisplaySurfaceDesc
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    int32_t mipCount = 1;
};

// The parameters of a surface rebuild, in this order. A target size of 0 or below means the
// drawable's size.
struct RenderingSurfaceParams
{
    int32_t msaaSamples = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    int32_t srgb = 0;
    int32_t disableDepthAndStencil = 0;
    int32_t useCVTextureCache = 0;
};

// The head every display surface record shares (the Metal record extends it the same way).
struct VexelDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorBuffer = nullptr;
    RenderSurfaceBase* engineDepthBuffer = nullptr;
    // Wrappers of the drawable's colour and of a storage-less depth of its size; set only while
    // the engine renders into a separate target (off-screen or multisampled).
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    // The texture cache behind the off-screen target, its texture and pixel buffer. There is no
    // texture cache on this platform: they stay null and the target is a plain texture.
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    void* cvPixelBuffer = nullptr;
    uint32_t targetWidth = 0;
    uint32_t targetHeight = 0;
    uint32_t systemWidth = 0;
    uint32_t systemHeight = 0;
    int32_t msaaSamples = 0; // 0 or 1: none
    int32_t useCVTextureCache = 0;
    int32_t srgb = 0;
    int32_t disableDepthAndStencil = 0;
    int32_t allowScreenCapture = 0;
    int32_t api = 0;
};

// The GL entry points the display steps call. Loaded once from the platform (GetGLESProcAddress);
// a record may point at another table (tests patch single entries).
struct DisplayFunctionsGLES
{
    using GenFn = void (*)(int32_t, uint32_t*);
    using DeleteFn = void (*)(int32_t, const uint32_t*);
    GenFn glGenRenderbuffers = nullptr;
    DeleteFn glDeleteRenderbuffers = nullptr;
    void (*glBindRenderbuffer)(uint32_t, uint32_t) = nullptr;
    void (*glRenderbufferStorage)(uint32_t, uint32_t, int32_t, int32_t) = nullptr;
    void (*glRenderbufferStorageMultisample)(uint32_t, int32_t, uint32_t, int32_t, int32_t) = nullptr;
    void (*glRenderbufferStorageMultisampleAPPLE)(uint32_t, int32_t, uint32_t, int32_t, int32_t) = nullptr;
    void (*glGetRenderbufferParameteriv)(uint32_t, uint32_t, int32_t*) = nullptr;
    GenFn glGenFramebuffers = nullptr;
    DeleteFn glDeleteFramebuffers = nullptr;
    void (*glFramebufferRenderbuffer)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
    void (*glFramebufferTexture2D)(uint32_t, uint32_t, uint32_t, uint32_t, int32_t) = nullptr;
    GenFn glGenTextures = nullptr;
    DeleteFn glDeleteTextures = nullptr;
    void (*glBindTexture)(uint32_t, uint32_t) = nullptr;
    void (*glTexParameteri)(uint32_t, uint32_t, int32_t) = nullptr;
    void (*glTexImage2D)(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                         const void*) = nullptr;
    void (*glGetIntegerv)(uint32_t, int32_t*) = nullptr;
    void (*glInvalidateFramebuffer)(uint32_t, int32_t, const uint32_t*) = nullptr;
    void (*glDiscardFramebufferEXT)(uint32_t, int32_t, const uint32_t*) = nullptr;
    void (*glBlitFramebuffer)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              uint32_t, uint32_t) = nullptr;
    void (*glResolveMultisampleFramebufferAPPLE)() = nullptr;
    void (*glReadPixels)(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, void*) = nullptr;
    void (*glFinish)() = nullptr;
};
// The platform's table (looked up on first use; a GL without a context answers what it has).
const DisplayFunctionsGLES& GetDisplayFunctionsGLES();

// The OpenGL ES record: the head followed by the GL objects of the display.
struct VexelDisplaySurfaceGLES : VexelDisplaySurfaceBase
{
    DisplayLayer* layer = nullptr;
    uintptr_t context = 0;  // this display's EGL context, in the master context's share group
    int32_t contextAPI = 0; // the context's API: 2 or 3
    uint32_t layerFramebuffer = 0;
    uint32_t layerColorRenderbuffer = 0;
    uint32_t offscreenFramebuffer = 0; // 0 when the engine renders straight into the layer's
    uint32_t offscreenColorTexture = 0;
    uint32_t multisampleFramebuffer = 0; // 0 without multisampling
    uint32_t multisampleColorRenderbuffer = 0;
    // Wrapper of offscreenColorTexture, made only when both an off-screen target and multisampling
    // exist (the resolved image the copy reads).
    RenderSurfaceBase* offscreenColorBuffer = nullptr;
    uint32_t depthRenderbuffer = 0; // shared by whichever framebuffer the engine renders into
    uint32_t colorInternalFormat = 0;
    uint32_t depthInternalFormat = 0;
    // The GL objects (renderbuffers, framebuffers, textures) the steps made over the record's life:
    // what a rebuild cost.
    uint32_t glObjectsMade = 0;
    // Frames presented.
    uint64_t presentCount = 0;
    // The entry points the steps call (the platform's unless a test points elsewhere).
    const DisplayFunctionsGLES* gl = nullptr;
};

// The process-wide capability flags.
struct DisplayCapsGLES
{
    bool discard = false;            // "GL_EXT_discard_framebuffer"
    bool multisample = false;        // "GL_APPLE_framebuffer_multisample"
    bool packedDepthStencil = false; // "GL_OES_packed_depth_stencil"
};
const DisplayCapsGLES& GetDisplayCapsGLES();
void SetDisplayCapsGLES(const DisplayCapsGLES& caps);

// What the display steps need from the engine (the shell -> engine operations of the display
// glue). The player fills it with the engine's render device; tests with their own.
class DisplayEngineGLES
{
public:
    virtual ~DisplayEngineGLES() = default;
    // The OpenGL ES device's extension query.
    virtual bool GLESHasExtension(const char* name) = 0;
    // Binds through the device's state cache: target 0 draw, 1 read.
    virtual void BindFramebufferGLES(int32_t target, uint32_t name) = 0;
    // Creates (surface null) or updates an engine render surface over a GL texture or
    // renderbuffer. The wrapper does not own the GL object.
    virtual RenderSurfaceBase* CreateColorOrDepthSurfaceGLES(RenderSurfaceBase* surface, bool isColor,
                                                             uint32_t texture, uint32_t renderbuffer,
                                                             uint32_t format,
                                                             const DisplaySurfaceDesc& desc) = 0;
    virtual RenderSurfaceBase* CreateSurfaceWithoutStorage(RenderSurfaceBase* surface, bool isColor,
                                                           const DisplaySurfaceDesc& desc) = 0;
    virtual void DestroySurface(RenderSurfaceBase* surface) = 0;
    // Records the framebuffer under the (colour, depth) pair in the device.
    virtual void RegisterFramebufferForSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                                uint32_t framebuffer) = 0;
    // Copies src onto the drawable's wrappers (present preparation of an off-screen target).
    virtual void BlitToSystemSurfaces(RenderSurfaceBase* src, RenderSurfaceBase* dstColor,
                                      RenderSurfaceBase* dstDepth) = 0;
    virtual bool IsScreenshotPending() = 0;
    // Reads the bound read framebuffer of the given size into the pending screenshot.
    virtual void CaptureScreenshotFromBoundFramebuffer(int32_t width, int32_t height) = 0;
    // Makes the main display's context current (MainDisplayContextGLES) for the copy step.
    virtual void MakeMainDisplayContextCurrent() = 0;
};

// Sets the capability flags from the engine's extension query: OpenGL ES 2 asks each extension,
// OpenGL ES 3 sets all three. The selected API must be 2 or 3: any other value is a programming
// error ("api == apiOpenGLES2 || api == apiOpenGLES3").
void InitRenderingGLES(int32_t selectedAPI, DisplayEngineGLES& engine);
// Multisampling for this record: the flag, and on an OpenGL ES 2 context the multisample entry
// point that allocates the storage (without it no multisampled buffer is made).
bool IsMultisamplingSupportedGLES(const VexelDisplaySurfaceGLES& surface);

// Contexts. A new context made in the master's share group with the master's API; with no master,
// the fallback API (3 when the fallback is not 2) and no share group. 0 when EGL cannot make one.
uintptr_t MakeSharedContextGLES(uintptr_t master, int32_t fallbackAPI);
void DestroyContextGLES(uintptr_t context);
// The API of a context (2 or 3; 0 for none).
int32_t GetContextAPIGLES(uintptr_t context);
// Makes the context current on the calling thread (the master with its surface, any other one
// without a surface; 0: none). False when EGL refuses.
bool MakeContextCurrentGLES(uintptr_t context);
uintptr_t CurrentContextGLES();

// Makes the wanted context current for its life (only when it differs from the current one) and
// puts the previous one back when they differ. Made from a surface record: on Metal nothing
// happens; on OpenGL ES the wanted context is the record's.
class ContextScope
{
public:
    explicit ContextScope(uintptr_t wanted);
    explicit ContextScope(const VexelDisplaySurfaceBase* surface);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    uintptr_t m_Previous = 0;
    uintptr_t m_Wanted = 0;
};

// Record set-up: layer, a context in the master's share group, the GL table, the API.
void InitDisplaySurfaceGLES(VexelDisplaySurfaceGLES& surface, DisplayLayer* layer, uintptr_t masterContext,
                            int32_t api);
// Teardown: every release step, then the context is destroyed and the layer dropped.
void TeardownDisplaySurfaceGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);

// The steps (each with the record's context current, except BindEngineSurfacesGLES and
// ReleaseEngineSurfacesGLES, which run in the caller's context).
void BuildSystemBuffersGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);
void ReleaseSystemBuffersGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);
void BuildTargetBuffersGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);
void ReleaseTargetBuffersGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);
void BuildDepthBufferGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);
void ReleaseDepthBufferGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);
void BindEngineSurfacesGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);
void ReleaseEngineSurfacesGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine);
// The framebuffer the engine renders into: the multisampled one, else the off-screen one, else
// the layer's.
uint32_t EngineFramebufferGLES(const VexelDisplaySurfaceGLES& surface);

// First half of present: resolve, screenshot capture, onFrameResolved, the copy of an off-screen
// target onto the drawable ("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0"
// must hold then), discards.
void PreparePresentGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine,
                        const std::function<void()>& onFrameResolved);
// Second half: with a context and a colour renderbuffer, binds it and presents (counts the frame).
void PresentFrameGLES(VexelDisplaySurfaceGLES& surface);

// Reads the drawable (the layer framebuffer) as RGBA8 rows, bottom row first; false without one.
bool ReadDrawablePixelsGLES(VexelDisplaySurfaceGLES& surface, DisplayEngineGLES& engine,
                            std::vector<uint8_t>& rgba);
