/*
 * Builds the render device from a platform API value and keeps the process-wide state around it:
 * the threading mode, the client state, and the real device with the thread recorded for it.
 * InitializeGfxDevice turns mode, renderer, processor count and interactivity into flags, and
 * CreateGfxDevice then returns either the back-end itself or a client attached to one. The global
 * pointer lives in EngineServices, so GetGfxDevice and GetRealGfxDevice can answer different
 * objects. Threading options must be parsed before initialisation to take effect.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include <atomic>
#include <thread>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Internal/TextureIdMap.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
GfxThreadingMode s_ThreadingMode = kGfxThreadingAuto;
std::atomic<GfxThreadingState> s_ThreadingState{kGfxNoClient};
GfxDevice* s_RealDevice = nullptr;
std::atomic<bool> s_HasRenderThread{false};
CurrentThread::ThreadID s_RenderThread;

// "-force-gfx-jobs": the player settings' graphicsJobs becomes true. The player's data start-up
// loads the player settings after the device exists, so while the device lives this runs again
// each time the global managers are loaded.
void ForceGraphicsJobs()
{
    if (void (*set)(bool) = GetEngineServices().setGraphicsJobs)
        set(true);
}

int ProcessorCount()
{
    // hardware_concurrency may answer 0 when the count is unknown; counting that as 1 keeps
    // automatic mode from asking for a render thread.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? int(count) : 1;
}
} // namespace

bool IsThreadableRenderer(int32_t renderer)
{
    // The range test keeps the shift within 0 to 31. Metal (16) tests bit 15, which the mask has;
    // the OpenGL codes 8, 11 and 17 test bits 7, 10 and 16, which it lacks, so
    // ComputeGfxCreateFlags makes them direct whatever the mode.
    return renderer >= 1 && renderer <= 32 && (kThreadableRendererMask & (1u << (renderer - 1))) != 0;
}

void ParseGfxThreadingOptions()
{
    if (HasARGV("force-gfx-direct"))
        s_ThreadingMode = kGfxThreadingDirect;
    else if (HasARGV("force-gfx-st"))
        s_ThreadingMode = kGfxThreadingSingle;
    else if (HasARGV("force-gfx-mt"))
        s_ThreadingMode = kGfxThreadingMulti;
}

GfxThreadingMode GetGfxThreadingMode()
{
    return s_ThreadingMode;
}

void SetGfxThreadingMode(GfxThreadingMode mode)
{
    s_ThreadingMode = mode;
}

uint32_t ComputeGfxCreateFlags(int32_t renderer, GfxThreadingMode mode, int cpuCount, bool interactive)
{
    // Multi asks for threading even with one processor or a non-interactive run; automatic needs
    // several processors and an interactive run. Metal in an interactive automatic run gives 0x01
    // with 4 processors, and 0x00 with 1, which means a client without a render thread.
    const bool threaded =
        mode == kGfxThreadingMulti || (cpuCount > 1 && interactive && mode != kGfxThreadingSingle);
    const uint32_t threadedFlag = threaded ? uint32_t(kGfxCreateThreaded) : 0u;
    const uint32_t directFlags = threadedFlag | kGfxCreateDirect;
    uint32_t flags = mode == kGfxThreadingDirect ? directFlags : threadedFlag;
    // Direct can come out combined with the threaded bit (0x05); CreateGfxDevice tests direct
    // first, so no client is made then.
    if (!IsThreadableRenderer(renderer))
        flags = directFlags;
    return flags;
}

GfxDevice* InitializeGfxDevice(int32_t platformAPI, uint32_t callerFlags)
{
    if (HasARGV(CommandLineOption::kForceGfxJobs))
    {
        ForceGraphicsJobs();
        if ((callerFlags & kGfxCreateDontPublish) == 0 &&
            !EngineCallbacks::Get().globalManagersLoaded.IsRegistered(&ForceGraphicsJobs))
            EngineCallbacks::Get().globalManagersLoaded.Register(&ForceGraphicsJobs);
    }
    if ((callerFlags & kGfxCreateDontPublish) == 0)
        EngineCallbacks::Get().beforeGraphicsDeviceCreated.Invoke();
    const int32_t renderer = RendererFromPlatformAPI(platformAPI);
    const uint32_t flags =
        ComputeGfxCreateFlags(renderer, s_ThreadingMode, ProcessorCount(), IsInteractiveRun());
    // Caller bits can only add to the computed ones. An unknown API value becomes renderer 4,
    // which is not threadable, so the direct path reaches CreateRealGfxDevice, gets null and
    // nothing is published.
    GfxDevice* device = CreateGfxDevice(renderer, flags | callerFlags);
    if (device == nullptr)
        return nullptr;
    if ((callerFlags & kGfxCreateDontPublish) != 0)
    {
        FinishGraphicsCaps(GetGraphicsCaps());
        return device;
    }
    // Published before the steps below, so code they reach through GetGfxDevice already finds the
    // new device.
    GetEngineServices().gfxDevice = device;
    FinishGraphicsCaps(GetGraphicsCaps());
    TextureIdMap::Create();
    // The back buffer becomes the current target.
    RenderTargetSetup backBuffer;
    backBuffer.color[0] = device->GetBackBufferColorSurface();
    backBuffer.depth = device->GetBackBufferDepthSurface();
    backBuffer.colorCount = backBuffer.color[0] != nullptr ? 1 : 0;
    device->SetRenderTargetsWithState(backBuffer);
    return device;
}

GfxDevice* CreateGfxDevice(int32_t renderer, uint32_t flags)
{
    const bool passThrough = (flags & kGfxCreatePassThrough) != 0;
    if ((flags & kGfxCreateDirect) != 0)
        return CreateRealGfxDevice(renderer, passThrough);
    SK_REFUSE_IF((flags & kGfxCreateClientOnly) != 0, nullptr,
                 "A render device client without a real device is not supported");
    // A client whose render thread is not started runs every call on the calling thread: a stream
    // nobody reads would fill up and stop the caller.
    const bool threaded = (flags & (kGfxCreateThreaded | kGfxCreateNoRenderThread)) == kGfxCreateThreaded;
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // The state is set before the client is constructed, so code run by the constructor already
    // reads it; the failure branch below puts it back to kGfxNoClient.
    SetGfxThreadingState(threaded ? kGfxClientThreaded : kGfxClientNonThreaded);
    GfxDeviceClient* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(threaded, flags);
    GfxDevice* real = CreateRealGfxDevice(renderer, passThrough);
    if (real == nullptr)
    {
        SetGfxThreadingState(kGfxNoClient);
        SK_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    if (!client->AttachRealDevice(real))
        SetGfxThreadingState(kGfxClientNonThreaded);
    return client;
}

GfxDevice* CreateRealGfxDevice(int32_t renderer, bool passThrough)
{
    (void)passThrough;
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x &&
        renderer != kGfxRendererOpenGLCore && renderer != kGfxRendererMetal)
        return nullptr;
    GfxDevice* (*create)(int32_t) = GetEngineServices().createGfxDeviceBackend;
    return create != nullptr ? create(renderer) : nullptr;
}

GfxDevice* GetGfxDevice()
{
    return GetEngineServices().gfxDevice;
}

bool IsGfxDevicePresent()
{
    return GetEngineServices().gfxDevice != nullptr;
}

GfxDevice* GetRealGfxDevice()
{
    // In direct mode the global device is the back-end itself, so the fallback still answers a
    // real device.
    return s_RealDevice != nullptr ? s_RealDevice : GetEngineServices().gfxDevice;
}

bool IsRealGfxDeviceThread()
{
    // The acquire load pairs with the release store in SetRealGfxDeviceThread, which makes the
    // plain s_RenderThread readable afterwards.
    if (s_RealDevice == nullptr || !s_HasRenderThread.load(std::memory_order_acquire))
        return true;
    return pthread_equal(s_RenderThread, CurrentThread::GetID()) != 0;
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealDevice = device;
    SetRealGfxDeviceThread();
}

void SetRealGfxDeviceThread()
{
    // The id is written before the flag; in the reverse order a reader could see the flag and
    // compare against a stale id.
    s_RenderThread = CurrentThread::GetID();
    s_HasRenderThread.store(true, std::memory_order_release);
}

int DestroyRealGfxDevice(int value)
{
    if (s_RealDevice == nullptr)
        return value;
    SK_DELETE(s_RealDevice, kMemGfxDevice);
    s_RealDevice = nullptr;
    s_HasRenderThread.store(false, std::memory_order_release);
    return 0;
}

void SetGfxThreadingState(GfxThreadingState state)
{
    s_ThreadingState.store(state, std::memory_order_release);
}

GfxThreadingState GetGfxThreadingState()
{
    return s_ThreadingState.load(std::memory_order_acquire);
}

bool GetGraphicsJobsEnabled()
{
    bool (*graphicsJobs)() = GetEngineServices().graphicsJobs;
    return graphicsJobs != nullptr && graphicsJobs();
}

void SyncAsyncJobsOnGlobalDevice()
{
    if (GfxDevice* device = GetGfxDevice())
        device->SyncAsyncJobs();
}

void DestroyGfxDevice()
{
    GfxDevice* device = GetEngineServices().gfxDevice;
    if (device != nullptr)
    {
        // Cleared before the delete, so GetGfxDevice answers null while the destructor runs.
        GetEngineServices().gfxDevice = nullptr;
        SK_DELETE(device, kMemGfxDevice);
    }
    SetGfxThreadingState(kGfxNoClient);
    ResetGraphicsCaps();
    TextureIdMap::Destroy();
    EngineCallbacks::Get().globalManagersLoaded.Unregister(&ForceGraphicsJobs);
}

void GfxDeviceFrameStartCallback()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || device->AdvanceFrameAfterRender())
        return;
    device->SyncAsyncJobs();
    device->NewDynamicVBOFrame(NextDynamicVBOFrame());
}

int32_t NextDynamicVBOFrame()
{
    static std::atomic<int32_t> s_Frame{0};
    // fetch_add answers the value before the addition, so the first call gives 0; atomicity alone
    // keeps concurrent callers from sharing a number, so relaxed order is enough for that.
    return s_Frame.fetch_add(1, std::memory_order_relaxed);
}

bool FindNativeTexture(int32_t textureID, intptr_t& nativeTexture)
{
    const TextureIdMap* map = TextureIdMap::Get();
    return map != nullptr && map->Find(textureID, nativeTexture);
}
