/*
 * Runs OpenGL ES over EGL without a window system: one process-wide master context draws into an
 * off-screen pbuffer, and further display contexts are created in a share group with it. The EGL
 * display is opened on first need and then kept, while the master context and its pbuffer can be
 * destroyed and remade on it. Shared state sits behind one mutex, apart from two atomics for the
 * chosen API and the frame count. Public functions take that mutex and hand over to helpers ending
 * in Locked, which expect it to be held. Which context is current is EGL state of the calling
 * thread, so binding and releasing affect that thread alone.
 */
#include "Platform/GLES/PlatformGLES.h"
#include "Platform/GLES/DisplaySurfaceGLES.h"
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <atomic>
#include <mutex>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
struct MasterContext
{
    // Outlives the other fields: destroying the context resets those and leaves the display open
    // for the next one.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    int32_t api = 0;
};

// Not recursive, so a function that holds it must call the Locked helpers and not the public
// functions that lock again.
std::mutex s_Lock;
// The API the render device is set up for (SetPlatformRenderingAPI).
std::atomic<int32_t> s_PlatformAPI{kPlatformAPIOpenGLES3};
MasterContext s_Master;
// Read when the pbuffer is created; a change has no effect on a pbuffer that already exists.
int32_t s_SurfaceWidth = 1136;
int32_t s_SurfaceHeight = 640;
std::atomic<uint64_t> s_PresentedFrames{0};
GLESSurfaceState s_SurfaceState;

// eglGetError reports on the thread's latest EGL call, so this has to run straight after the
// failure and before any clean-up call, which would replace the code.
void LogEGLFailure(const char* what)
{
    FormatBuffer text("OpenGL ES platform: %s failed (EGL error 0x%04X)", what, unsigned(eglGetError()));
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
}

// Caller holds s_Lock.
bool OpenDisplayLocked()
{
    if (s_Master.display != EGL_NO_DISPLAY)
        return true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        LogEGLFailure("looking up eglGetPlatformDisplayEXT");
        return false;
    }
    // The surfaceless platform needs no window system, which is why rendering goes to a pbuffer or
    // to framebuffer objects.
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        LogEGLFailure("opening the surfaceless EGL display");
        return false;
    }
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE)
    {
        LogEGLFailure("eglInitialize");
        return false;
    }
    // Stored after eglInitialize has succeeded, so a failed attempt leaves the field empty and the
    // next call tries again.
    s_Master.display = display;
    return true;
}

// Caller holds s_Lock. Calling it with no context is harmless, and the surface state is left for
// the callers to reset.
void DestroyContextLocked()
{
    if (s_Master.display == EGL_NO_DISPLAY)
        return;
    // EGL puts off the destruction of a context that is still current, so it is released from this
    // thread first.
    if (eglGetCurrentContext() == s_Master.context)
        eglMakeCurrent(s_Master.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (s_Master.context != EGL_NO_CONTEXT)
        eglDestroyContext(s_Master.display, s_Master.context);
    if (s_Master.surface != EGL_NO_SURFACE)
        eglDestroySurface(s_Master.display, s_Master.surface);
    s_Master.context = EGL_NO_CONTEXT;
    s_Master.surface = EGL_NO_SURFACE;
    s_Master.config = nullptr;
    s_Master.api = 0;
}

// Caller holds s_Lock. Replaces the master context and leaves the new one current on the calling
// thread. The old one goes first, so after a later failure there is no master at all, only the
// open display. The new context shares with nothing: display contexts made from the previous
// master stay in the previous share group.
bool CreateContextLocked(int32_t api)
{
    if (!OpenDisplayLocked())
        return false;
    DestroyContextLocked();
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        LogEGLFailure("eglBindAPI(EGL_OPENGL_ES_API)");
        return false;
    }
    const EGLint renderable = api == kPlatformAPIOpenGLES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES3_BIT;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       renderable,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig also returns EGL_TRUE when nothing matches, so the count has to be checked
    // as well.
    if (eglChooseConfig(s_Master.display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount < 1)
    {
        LogEGLFailure("choosing an RGBA8 pbuffer configuration with depth and stencil");
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, s_SurfaceWidth, EGL_HEIGHT, s_SurfaceHeight, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(s_Master.display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
    {
        LogEGLFailure("eglCreatePbufferSurface");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, api == kPlatformAPIOpenGLES2 ? 2 : 3,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(s_Master.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        LogEGLFailure("eglCreateContext");
        eglDestroySurface(s_Master.display, surface);
        return false;
    }
    if (eglMakeCurrent(s_Master.display, surface, surface, context) != EGL_TRUE)
    {
        LogEGLFailure("eglMakeCurrent");
        eglDestroyContext(s_Master.display, context);
        eglDestroySurface(s_Master.display, surface);
        return false;
    }
    // Recorded once every step has succeeded; the failure paths above destroy their own local
    // objects and leave the record empty.
    s_Master.config = config;
    s_Master.surface = surface;
    s_Master.context = context;
    s_Master.api = api;
    return true;
}

// Caller holds s_Lock. Without a master it creates one for OpenGL ES 3, whatever s_PlatformAPI
// says, so a caller that wants 2 must call CreateMasterGraphicsContext beforehand.
bool MakeMasterCurrentLocked()
{
    if (s_Master.context == EGL_NO_CONTEXT)
        return CreateContextLocked(kPlatformAPIOpenGLES3);
    // Skips a needless rebind, since binding a context again can flush it.
    if (eglGetCurrentContext() == s_Master.context)
        return true;
    if (eglMakeCurrent(s_Master.display, s_Master.surface, s_Master.surface, s_Master.context) != EGL_TRUE)
    {
        LogEGLFailure("eglMakeCurrent");
        return false;
    }
    return true;
}
} // namespace

// Takes effect at the next creation of the master context. A refused size, such as 0 x 640, leaves
// the stored one unchanged.
bool SetGLESSurfaceSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
    {
        FormatBuffer text("OpenGL ES platform: refused surface size %d x %d (both must be positive)", width,
                          height);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return false;
    }
    std::lock_guard<std::mutex> lock(s_Lock);
    s_SurfaceWidth = width;
    s_SurfaceHeight = height;
    return true;
}

void GetGLESSurfaceSize(int32_t& width, int32_t& height)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    width = s_SurfaceWidth;
    height = s_SurfaceHeight;
}

int32_t GetPlatformRenderingAPI()
{
    return s_PlatformAPI.load(std::memory_order_relaxed);
}

// Only records the choice; no context is created or changed. Relaxed ordering is enough because no
// other data is published through this value.
bool SetPlatformRenderingAPI(int32_t api)
{
    if (api != kPlatformAPIOpenGLES2 && api != kPlatformAPIOpenGLES3)
    {
        FormatBuffer text("OpenGL ES platform: rendering API %d cannot be set up (2 or 3 only)", int(api));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return false;
    }
    s_PlatformAPI.store(api, std::memory_order_relaxed);
    return true;
}

bool CreateMasterGraphicsContext(int32_t renderingAPI)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    // Any value other than 2 becomes 3, so a request for 4 yields an OpenGL ES 3 context.
    return CreateContextLocked(renderingAPI == kPlatformAPIOpenGLES2 ? kPlatformAPIOpenGLES2
                                                                     : kPlatformAPIOpenGLES3);
}

bool MakeMasterContextCurrent()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return MakeMasterCurrentLocked();
}

// Releases whatever context this thread has current, a display context as well as the master.
void ClearCurrentContext()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (s_Master.display != EGL_NO_DISPLAY)
        eglMakeCurrent(s_Master.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The display stays initialised: terminating it unloads the driver, and every later device would
// load it again. The driver is released with the process.
void DestroyMasterGraphicsContext()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_SurfaceState = GLESSurfaceState();
    DestroyContextLocked();
    // Drops the EGL state kept for this thread, including its current context; the display itself
    // stays open.
    if (s_Master.display != EGL_NO_DISPLAY)
        eglReleaseThread();
}

// Needs no lock, because EGL keeps the current context per thread.
uintptr_t GetCurrentGLESContext()
{
    return reinterpret_cast<uintptr_t>(eglGetCurrentContext());
}

uintptr_t GetMainGLESContext()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return reinterpret_cast<uintptr_t>(s_Master.context);
}

int32_t GetMasterContextRenderingAPI()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Master.api;
}

uint32_t GetDefaultFramebufferGLES()
{
    return 0;
}

// Not a pure query: the first successful call opens the display, which later context creation then
// reuses.
bool IsGLESDisplayAvailable()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return OpenDisplayLocked();
}

// EGL may return a pointer even for a function the driver does not support, so a non-null result
// does not prove that an extension is present.
void* GetGLESProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool IsGfxContextValid()
{
    return true;
}

// Nothing is rebuilt here, so the out value tells the caller to keep its surface.
bool RecoverGfxContext(bool& surfaceRecreated)
{
    surfaceRecreated = false;
    return true;
}

// Counts a frame even when no swap takes place, for example while a display context is current.
void PresentPlatformFrame()
{
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        // The swap needs the master's surface bound on this thread. EGL defines a swap of a
        // pbuffer as having no effect.
        if (s_Master.context != EGL_NO_CONTEXT && eglGetCurrentContext() == s_Master.context)
            eglSwapBuffers(s_Master.display, s_Master.surface);
    }
    s_PresentedFrames.fetch_add(1, std::memory_order_relaxed);
}

uint64_t GetPresentedFrameCount()
{
    return s_PresentedFrames.load(std::memory_order_relaxed);
}

// Must run after InitializeGLESContext, which resets this state. sRGB writing needs both inputs:
// linear colour space without sRGB support gives false.
void InitGLESSurfaceState(bool linearColorSpace, bool srgbSupported)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_SurfaceState.initialised = true;
    s_SurfaceState.srgbWrite = linearColorSpace && srgbSupported;
}

GLESSurfaceState GetGLESSurfaceState()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_SurfaceState;
}

void ReleaseGLESSurfaceState()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_SurfaceState = GLESSurfaceState();
}

// Clears the surface state before touching the context, so it is reset even when this fails.
bool InitializeGLESContext()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_SurfaceState = GLESSurfaceState();
    if (!MakeMasterCurrentLocked())
        return false;
    return s_Master.context != EGL_NO_CONTEXT;
}

bool IsGLESDeviceReady()
{
    return true;
}

bool RecoverGLESDevice(bool& lost)
{
    lost = false;
    return true;
}

// Takes no lock itself, since the call below does. A context can be current on one thread at a
// time, so the previous owner must release it first.
bool AcquireGLESThreadOwnership()
{
    return MakeMasterContextCurrent();
}

void ReleaseGLESThreadOwnership()
{
    ClearCurrentContext();
}

void PresentGLES()
{
    PresentPlatformFrame();
}

// ---- Display contexts (DisplaySurfaceGLES.h)

uintptr_t MakeSharedContextGLES(uintptr_t master, int32_t fallbackAPI)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (!OpenDisplayLocked())
        return 0;
    EGLContext share = EGL_NO_CONTEXT;
    // Used when there is no master or its version cannot be read; otherwise the master's own
    // version replaces it below.
    int32_t api = fallbackAPI == kPlatformAPIOpenGLES2 ? kPlatformAPIOpenGLES2 : kPlatformAPIOpenGLES3;
    EGLConfig config = s_Master.config;
    if (master != 0)
    {
        share = reinterpret_cast<EGLContext>(master);
        EGLint version = 0;
        if (eglQueryContext(s_Master.display, share, EGL_CONTEXT_CLIENT_VERSION, &version) == EGL_TRUE)
            api = version == 2 ? kPlatformAPIOpenGLES2 : kPlatformAPIOpenGLES3;
        EGLint configID = 0;
        // With no recorded configuration, the one the given context was made with is looked up by
        // its ID, to keep the two contexts compatible.
        if (config == nullptr &&
            eglQueryContext(s_Master.display, share, EGL_CONFIG_ID, &configID) == EGL_TRUE)
        {
            const EGLint byID[] = {EGL_CONFIG_ID, configID, EGL_NONE};
            EGLint count = 0;
            eglChooseConfig(s_Master.display, byID, &config, 1, &count);
        }
    }
    // The bound API is per thread and decides what kind of context eglCreateContext makes, so it
    // is set again here.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        LogEGLFailure("eglBindAPI(EGL_OPENGL_ES_API)");
        return 0;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_NONE};
    // Without any known configuration the context is made with none, which needs EGL support for
    // configless contexts; a refusal returns 0. The new context is not made current.
    EGLContext context = eglCreateContext(s_Master.display, config != nullptr ? config : EGL_NO_CONFIG_KHR,
                                          share, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        LogEGLFailure("eglCreateContext (display context)");
        return 0;
    }
    return reinterpret_cast<uintptr_t>(context);
}

// Ignores 0 and the master, whose lifetime belongs to DestroyContextLocked. It still works after
// the master is gone, because the display stays open.
void DestroyContextGLES(uintptr_t context)
{
    if (context == 0)
        return;
    std::lock_guard<std::mutex> lock(s_Lock);
    if (s_Master.display == EGL_NO_DISPLAY || reinterpret_cast<EGLContext>(context) == s_Master.context)
        return;
    if (eglGetCurrentContext() == reinterpret_cast<EGLContext>(context))
        eglMakeCurrent(s_Master.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(s_Master.display, reinterpret_cast<EGLContext>(context));
}

// Returns the client version EGL reports, or 0 when there is no display or the query fails.
int32_t GetContextAPIGLES(uintptr_t context)
{
    if (context == 0)
        return 0;
    std::lock_guard<std::mutex> lock(s_Lock);
    EGLint version = 0;
    if (s_Master.display == EGL_NO_DISPLAY ||
        eglQueryContext(s_Master.display, reinterpret_cast<EGLContext>(context), EGL_CONTEXT_CLIENT_VERSION,
                        &version) != EGL_TRUE)
        return 0;
    return version;
}

bool MakeContextCurrentGLES(uintptr_t context)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    // With no display nothing can be current, so a request for no context already holds and any
    // other fails.
    if (s_Master.display == EGL_NO_DISPLAY)
        return context == 0;
    EGLContext wanted = reinterpret_cast<EGLContext>(context);
    // Display contexts are bound without a surface, so they have to draw into framebuffer objects.
    // For 0, both context and surface are none, which is how EGL releases the current context.
    EGLSurface surface =
        wanted == s_Master.context && wanted != EGL_NO_CONTEXT ? s_Master.surface : EGL_NO_SURFACE;
    if (eglMakeCurrent(s_Master.display, surface, surface, wanted) != EGL_TRUE)
    {
        LogEGLFailure("eglMakeCurrent (display context)");
        return false;
    }
    return true;
}

uintptr_t CurrentContextGLES()
{
    return reinterpret_cast<uintptr_t>(eglGetCurrentContext());
}
