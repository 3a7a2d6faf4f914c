#pragma once
// Creation of the render device and the accessors every other part uses to reach it.
//
// Exactly one device serves the engine at a time: the global device (EngineServices::gfxDevice).
// InitializeGfxDevice reads the threading mode, picks the renderer from the graphics API the
// platform chose (2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal), creates either the back-end itself
// (direct) or the threaded client in front of it, and publishes the result. The back-ends are
// created through EngineServices::createGfxDeviceBackend, which their module fills; without it
// no real device can be made.
//
// Thread rules: creation, publication and destruction on the main thread. The global and real
// device pointers are written before a render thread starts and read freely afterwards.
#include <cstdint>

class GfxDevice;

// Creation flags of CreateGfxDevice.
enum GfxCreateFlags : uint32_t
{
    kGfxCreateThreaded = 0x01,       // the client may start a render thread
    kGfxCreatePassThrough = 0x02,    // handed to the back-end, which ignores it
    kGfxCreateDirect = 0x04,         // the back-end itself, no client
    kGfxCreateClientOnly = 0x08,     // a client without any real device
    kGfxCreateNoRenderThread = 0x10, // a threaded client that does not start its thread
    kGfxCreateDontPublish = 0x20,    // not published as the global device
};

// The threading mode: 0 direct, 1 multi-threaded, 2 single-threaded, 3 automatic (the start).
enum GfxThreadingMode : int32_t
{
    kGfxThreadingDirect = 0,
    kGfxThreadingMulti = 1,
    kGfxThreadingSingle = 2,
    kGfxThreadingAuto = 3,
};
// The client state: 0 no client, 1 client with render thread, 2 client without one.
enum GfxThreadingState : int32_t
{
    kGfxNoClient = 0,
    kGfxClientThreaded = 1,
    kGfxClientNonThreaded = 2,
};

// The renderers that may run behind the client: bit (renderer - 1) of this mask.
constexpr uint32_t kThreadableRendererMask = 0x18B803;
bool IsThreadableRenderer(int32_t renderer);

// "force-gfx-direct" sets mode 0; otherwise "force-gfx-st" 2; otherwise "force-gfx-mt" 1.
void ParseGfxThreadingOptions();
GfxThreadingMode GetGfxThreadingMode();
void SetGfxThreadingMode(GfxThreadingMode mode);

// The flags InitializeGfxDevice computes (bits 0 and 2) for a renderer, a CPU count and whether
// the run is interactive.
uint32_t ComputeGfxCreateFlags(int32_t renderer, GfxThreadingMode mode, int cpuCount, bool interactive);

// Creates, publishes and prepares the device for the platform's graphics API (callerFlags may add
// kGfxCreateDontPublish and the client-only bits). Null on failure, with nothing published.
GfxDevice* InitializeGfxDevice(int32_t platformAPI, uint32_t callerFlags);
GfxDevice* CreateGfxDevice(int32_t renderer, uint32_t flags);
// The back-end for renderer 8, 11, 17 (OpenGL ES) or 16 (Metal); null for others or when the
// back-end fails or is not linked.
GfxDevice* CreateRealGfxDevice(int32_t renderer, bool passThrough);

GfxDevice* GetGfxDevice();
bool IsGfxDevicePresent();
// The real device behind the client when one is set, else the global device.
GfxDevice* GetRealGfxDevice();
// True when no real device is set, or the calling thread is the recorded render thread.
bool IsRealGfxDeviceThread();
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThread();
// Destroys the real device when one is set and answers 0; else answers value.
int DestroyRealGfxDevice(int value);
void SetGfxThreadingState(GfxThreadingState state);
GfxThreadingState GetGfxThreadingState();
void SyncAsyncJobsOnGlobalDevice();
// Destroys the global device, resets the capabilities and frees the texture id map.
void DestroyGfxDevice();
// The frame-start callback (player-loop phase): when the device does not advance its frame after
// rendering, syncs its jobs and starts the next dynamic-buffer frame.
void GfxDeviceFrameStartCallback();
// The next value of the dynamic vertex buffers' frame counter (0, 1, 2, ...).
int32_t NextDynamicVBOFrame();
// The player settings' "graphicsJobs" (EngineServices::graphicsJobs; false without player
// settings): the client then leaves frame advancing to the frame-start callback. InitializeGfxDevice
// sets it for "-force-gfx-jobs".
bool GetGraphicsJobsEnabled();

// The process-wide texture id map (texture id -> native texture); exists while a device does.
bool FindNativeTexture(int32_t textureID, intptr_t& nativeTexture);
