#include "Runtime/Player/BehaviourPhases.h"
// The engine's own phases of the player loop and their registration.
#include "Runtime/Jobs/BackgroundWorker.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/ParticleSystemInterface.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/RenderFrame.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Phases that keep a place in the order without work.
void EmptyPhase() {}

void FrameStartPhase()
{
    IRenderLoopServices* rendering = GetIRenderLoopServices();
    if (rendering != nullptr && rendering->AnyCameraNeedsRefresh())
        rendering->RefreshRenderersAndCameraProjections();
    if (IPlayerLoopTime* time = GetIPlayerLoopTime())
        time->UpdateFrameTime();
}

// A frame that the previous frame rendered but could not present at once.
void PresentDeferredFramePhase()
{
    GfxDevice* device = GetGfxDevice();
    if (!IsBatchmode() && device != nullptr && !device->CanPresentFrame() && IsFramePresentPending())
        PresentFrame();
}

// A device that presents at the start of the next frame resets its statistics here, else at the
// frame's end (ResetStatisticsPhase).
void ResetStatisticsEarlyPhase()
{
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && !device->CanPresentFrame())
        device->ResetFrameStats();
}

void RendererSceneUpdatePhase()
{
    IRenderLoopServices* rendering = GetIRenderLoopServices();
    if (ShouldRenderFrame() && rendering != nullptr)
        rendering->UpdateRendererScene();
}

void ReleaseFrameResourcesPhase()
{
    ReleaseUnusedFrameResources();
}

void PlatformEventsPhase()
{
    ProcessPlatformEvents();
}

void AfterLateUpdatePhase()
{
    if (PlayerLoopFunction hook = GetPlayerLoopCallbacks().slots[kPlayerLoopLateUpdateHook])
        hook();
}

void RenderHooksAPhase()
{
    InvokeRenderHooksA();
}

void PrepareRenderersPhase()
{
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->PrepareForRender();
    if (IRenderLoopServices* rendering = GetIRenderLoopServices())
        rendering->PrepareRenderers();
}

// The callbacks that background work posted since the last frame.
void BackgroundLoadingCallbacksPhase()
{
    if (BackgroundWorker* worker = FindBackgroundWorker())
        worker->RunMainThreadCallbacks();
}

void MainThreadJobsPhase()
{
    ExecuteMainThreadJobs();
}

void RenderHooksBPhase()
{
    InvokeRenderHooksB();
}

void RenderFramePhase()
{
    if (ShouldRenderFrame() && !IsBatchmode())
        RenderFrame(false);
}

void BatchModeRenderPhase()
{
    IRenderLoopServices* rendering = GetIRenderLoopServices();
    if (ShouldRenderFrame() && IsBatchmode() && rendering != nullptr)
        rendering->BatchModeStep();
}

// The end-of-frame pass (coroutines waiting for the end of the frame) runs in every frame, drawn
// or not: a batch-mode frame ends too. The end-of-frame hook belongs to rendered frames.
void EndOfFrameCallsPhase()
{
    if (ShouldRenderFrame())
        RunEndOfFrameCalls(true);
    else
        RunEndOfFrameDelayedCalls();
}

void AfterEndOfFrameCallsPhase()
{
    if (!ShouldRenderFrame())
        return;
    if (PlayerLoopFunction hook = GetPlayerLoopCallbacks().slots[kPlayerLoopHookAfterEndOfFrameCalls])
        hook();
}

void EndOfFramePhase()
{
    GfxDevice* device = GetGfxDevice();
    if (!ShouldRenderFrame() || IsBatchmode() || device == nullptr)
        return;
    const bool canPresentNow = device->CanPresentFrame();
    device->EndFrame();
    PresentFrameIfNeeded(canPresentNow);
}

void RendererSceneEndOfFramePhase()
{
    if (IRenderLoopServices* rendering = GetIRenderLoopServices())
        rendering->RendererSceneEndOfFrame();
}

// A resolution change drops the frame still waiting to be presented and forces the next one out.
void ApplyResolutionPhase()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->ApplyRequestedResolution())
    {
        SetFramePresentPending(false);
        SetFramePresentForced(true);
    }
}

void DeferredShaderUpdatesPhase()
{
    if (IShaderServices* shaders = GetIShaderServices())
        shaders->ProcessDeferredShaderUpdates();
}

void MemoryMaintenancePhase()
{
    GetMemoryManager().FrameMaintenance(false);
}

// The legacy network managers' per-frame update, through the manager table.
void NetworkUpdatePhase(int32_t managerIndex)
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (Object* manager = GetManagerFromContext(managerIndex))
        static_cast<GameManager*>(manager)->NetworkUpdate();
}

void NetworkManagerUpdatePhase()
{
    NetworkUpdatePhase(ManagerContext::kNetworkManager);
}

void MasterServerUpdatePhase()
{
    NetworkUpdatePhase(ManagerContext::kMasterServerInterface);
}

void ResetStatisticsPhase()
{
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && device->CanPresentFrame())
        device->ResetFrameStats();
}
} // namespace

// The engine's phases that the player module runs itself are filled here, with the behaviours' and
// delayed calls' phases (RegisterBehaviourPlayerLoopCallbacks); the rest of the engine's phases are
// filled by the module that owns their system (kEngineSlotsOfOtherModules).
void RegisterPlayerLoopCallbacks()
{
    PlayerLoopFunction* slots = GetPlayerLoopCallbacks().slots;
    slots[kPlayerLoopFrameStart] = &FrameStartPhase;
    slots[kPlayerLoopEarlyEmpty] = &EmptyPhase;
    slots[kPlayerLoopBackgroundLoadingCallbacks] = &BackgroundLoadingCallbacksPhase;
    slots[kPlayerLoopEmpty14] = &EmptyPhase;
    slots[kPlayerLoopPresentDeferredFrame] = &PresentDeferredFramePhase;
    slots[kPlayerLoopResetStatisticsEarly] = &ResetStatisticsEarlyPhase;
    slots[kPlayerLoopRendererSceneUpdate] = &RendererSceneUpdatePhase;
    slots[kPlayerLoopReleaseFrameResources] = &ReleaseFrameResourcesPhase;
    slots[kPlayerLoopPlatformEvents] = &PlatformEventsPhase;
    slots[kPlayerLoopFixedBlockFirst] = &EmptyPhase;
    slots[kPlayerLoopAfterLateUpdate] = &AfterLateUpdatePhase;
    slots[kPlayerLoopRenderHooksA] = &RenderHooksAPhase;
    slots[kPlayerLoopPrepareRenderers] = &PrepareRenderersPhase;
    slots[kPlayerLoopMainThreadJobs] = &MainThreadJobsPhase;
    slots[kPlayerLoopRenderHooksB] = &RenderHooksBPhase;
    slots[kPlayerLoopRenderFrame] = &RenderFramePhase;
    slots[kPlayerLoopBatchModeRender] = &BatchModeRenderPhase;
    slots[kPlayerLoopEndOfFrameCalls] = &EndOfFrameCallsPhase;
    slots[kPlayerLoopAfterEndOfFrameCalls] = &AfterEndOfFrameCallsPhase;
    slots[kPlayerLoopEndOfFrame] = &EndOfFramePhase;
    slots[kPlayerLoopRendererSceneEndOfFrame] = &RendererSceneEndOfFramePhase;
    slots[kPlayerLoopApplyResolution] = &ApplyResolutionPhase;
    slots[kPlayerLoopDeferredShaderUpdates] = &DeferredShaderUpdatesPhase;
    slots[kPlayerLoopMemoryMaintenance] = &MemoryMaintenancePhase;
    slots[kPlayerLoopResetStatistics] = &ResetStatisticsPhase;
    slots[kPlayerLoopNetworkUpdate] = &NetworkManagerUpdatePhase;
    slots[kPlayerLoopMasterServerUpdate] = &MasterServerUpdatePhase;
    RegisterBehaviourPlayerLoopCallbacks();
}
