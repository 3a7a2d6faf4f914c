#pragma once
// The OpenGL ES platform layer. The engine renders headless: EGL's surfaceless platform (Mesa),
// opened with eglGetPlatformDisplayEXT because the default display needs a window system, and a
// pbuffer surface of the screen's size as the default framebuffer. GL entry points are looked up
// with eglGetProcAddress (dlsym does not find the suffixed extension entries).
//
// One master context exists at a time. It is current on the thread that created it or last took
// ownership (AcquireGLESThreadOwnership); ReleaseGLESThreadOwnership leaves no context current on
// the calling thread. Context handles are pointer-sized identities; 0 means none.
//
// Thread rules: creation and destruction on one thread while no other thread renders; ownership
// moves with the acquire and release calls.
#include <cstdint>

// The graphics API of the platform context: 2 OpenGL ES 2, 3 OpenGL ES 3.
constexpr int32_t kPlatformAPIOpenGLES2 = 2;
constexpr int32_t kPlatformAPIOpenGLES3 = 3;

// The size of the pbuffer the next master context gets (default 1136 x 640, the game's landscape
// screen). A size of 0 or less in either direction is refused and changes nothing.
bool SetGLESSurfaceSize(int32_t width, int32_t height);
void GetGLESSurfaceSize(int32_t& width, int32_t& height);

// The graphics API the platform sets up for the render device: OpenGL ES 3 unless the shell chose
// OpenGL ES 2 (SetPlatformRenderingAPI). Any other value is refused and changes nothing.
int32_t GetPlatformRenderingAPI();
bool SetPlatformRenderingAPI(int32_t api);

// Opens the surfaceless display when needed and creates (or re-creates) the master context for
// the API (2 or 3) with its pbuffer, and makes it current. Logs the reason and answers false when
// the display, the configuration, the surface or the context cannot be made.
bool CreateMasterGraphicsContext(int32_t renderingAPI);
// Makes the master context current on the calling thread, creating one (OpenGL ES 3) when there
// is none. False only when no context can be made.
bool MakeMasterContextCurrent();
// Makes no context current on the calling thread.
void ClearCurrentContext();
// Destroys the master context and its surface. The display (and with it the driver) stays open
// until the process exits, so the next context reuses it.
void DestroyMasterGraphicsContext();

// The context current on the calling thread, 0 when none.
uintptr_t GetCurrentGLESContext();
// The master context, 0 when none.
uintptr_t GetMainGLESContext();
// The API the master context was created with (2 or 3), 0 when there is none.
int32_t GetMasterContextRenderingAPI();
// The GL framebuffer name of the default framebuffer (the pbuffer): 0.
uint32_t GetDefaultFramebufferGLES();
// Whether the surfaceless display can be opened on this machine (opens it when it can).
bool IsGLESDisplayAvailable();

// An entry point by name; null when the implementation does not know it.
void* GetGLESProcAddress(const char* name);

// The context can render / recovery (the pbuffer is never lost: recovery succeeds and reports no
// re-created surface).
bool IsGfxContextValid();
bool RecoverGfxContext(bool& surfaceRecreated);

// Present: finishes the frame's GL work and counts the frame.
void PresentPlatformFrame();
uint64_t GetPresentedFrameCount();

// The surface state of the main display's rendering: whether its frames are written with sRGB
// conversion. Cleared when the context is taken (InitializeGLESContext) and at shutdown.
struct GLESSurfaceState
{
    bool initialised = false;
    bool srgbWrite = false;
};
// Sets the state up: sRGB writes when the active colour space is linear and the graphics
// capabilities allow sRGB reads and writes.
void InitGLESSurfaceState(bool linearColorSpace, bool srgbSupported);
GLESSurfaceState GetGLESSurfaceState();
void ReleaseGLESSurfaceState();

// The engine's side of the context: the GLES device calls these.
// Takes the master context (creating it when missing) and makes it current; answers whether a
// master context exists.
bool InitializeGLESContext();
bool IsGLESDeviceReady();
bool RecoverGLESDevice(bool& lost);
bool AcquireGLESThreadOwnership();
void ReleaseGLESThreadOwnership();
void PresentGLES();
