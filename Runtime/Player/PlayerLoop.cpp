#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/BehaviourPhases.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Object.h"

const char* const kPlayerLoopRecursionMessage =
    "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
    "Please contact Customer Support with a sample project so that we can reproduce the problem and "
    "troubleshoot it.";

namespace
{
bool s_LoopActive = false;
bool s_WorldPlayingThisFrame = false;
bool s_RenderThisFrame = true;
bool s_PresentPending = true;
bool s_PresentForced = true;
int32_t s_TargetFrameRate = -1;
uint64_t s_FrameCount = 0;
uint64_t s_SlotCallCount = 0;

// Cleared on every way out of the frame, exceptions included.
struct LoopActiveScope
{
    LoopActiveScope() { s_LoopActive = true; }
    ~LoopActiveScope() { s_LoopActive = false; }
};

void CallSlots(const uint8_t* order, int count)
{
    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (int i = 0; i < count; ++i)
    {
        // Read when reached: a phase may clear or fill a later slot (a module shutting down).
        if (PlayerLoopFunction function = callbacks.slots[order[i]])
        {
            ++s_SlotCallCount;
            function();
        }
    }
}

bool FixedStepDue()
{
    IPlayerLoopTime* time = GetIPlayerLoopTime();
    return time != nullptr && time->StepFixedTime();
}

void CallHook(int slot)
{
    if (PlayerLoopFunction function = GetPlayerLoopCallbacks().slots[slot])
        function();
}
} // namespace

void PlayerLoop()
{
    SK_REFUSE_IF_VOID(s_LoopActive, "%s", kPlayerLoopRecursionMessage);
    LoopActiveScope active;
    s_WorldPlayingThisFrame = IsWorldPlaying();
    ++s_FrameCount;

    CallSlots(kPlayerLoopOrderBeforeFixed, kPlayerLoopOrderBeforeFixedCount);
    // Asked before every pass, so the block may run zero, one or several times. The time
    // manager's per-frame update (slot 0) bounds the frame's time step, and so the passes.
    while (FixedStepDue())
        CallSlots(kPlayerLoopOrderFixed, kPlayerLoopOrderFixedCount);
    CallSlots(kPlayerLoopOrderAfterFixed, kPlayerLoopOrderAfterFixedCount);
}

void RunPlayerFrame(bool batchmode)
{
    SetIsBatchmode(batchmode);
    SetShouldRenderFrame(!batchmode);
    PlayerLoop();
}

bool IsWorldPlayingThisFrame()
{
    return s_WorldPlayingThisFrame;
}

bool ShouldRenderFrame()
{
    return s_RenderThisFrame;
}

void SetShouldRenderFrame(bool render)
{
    s_RenderThisFrame = render;
}

bool IsFramePresentPending()
{
    return s_PresentPending;
}

void SetFramePresentPending(bool pending)
{
    s_PresentPending = pending;
}

bool IsFramePresentForced()
{
    return s_PresentForced;
}

void SetFramePresentForced(bool forced)
{
    s_PresentForced = forced;
}

int32_t GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int32_t framesPerSecond)
{
    s_TargetFrameRate = framesPerSecond;
    if (auto listener = GetEngineServices().targetFrameRateChanged)
        listener(framesPerSecond);
}

void PresentOnDevice()
{
    if (GfxDevice* device = GetGfxDevice())
    {
        device->SetInvertProjectionMatrix(false);
        device->PresentFrame();
    }
    s_PresentPending = false;
}

void PresentFrame()
{
    PresentOnDevice();
}

void PresentFrameIfNeeded(bool canPresentNow)
{
    if (canPresentNow || s_PresentForced)
        PresentFrame();
    s_PresentForced = false;
}

void InvokeDisplayRenderedHook(int32_t displayIndex)
{
    if (PlayerLoopDisplayFunction hook = GetPlayerLoopCallbacks().displayRenderedHook)
        hook(displayIndex);
}

void InvokeGUIHook(int32_t displayIndex)
{
    if (PlayerLoopDisplayFunction hook = GetPlayerLoopCallbacks().guiHook)
        hook(displayIndex);
}

void DrawGUIForDisplay(int32_t displayIndex)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
    {
        InvokeGUIHook(displayIndex);
        return;
    }
    // The GUI draws in the colour space of its textures.
    const bool sRGBWrite = device->GetSRGBWrite();
    device->SetSRGBWrite(false);
    InvokeGUIHook(displayIndex);
    device->SetSRGBWrite(sRGBWrite);
}

void RunEndOfFrameCalls(bool invokeHook)
{
    RunEndOfFrameDelayedCalls();
    if (invokeHook)
        CallHook(kPlayerLoopEndOfFrameHook);
}

void InvokeRenderHooksA()
{
    CallHook(kPlayerLoopRenderHookA1);
    CallHook(kPlayerLoopRenderHookA2);
}

void InvokeRenderHooksB()
{
    CallHook(kPlayerLoopRenderHookB1);
    CallHook(kPlayerLoopRenderHookB2);
}

void ReleaseUnusedFrameResources()
{
    // The temporary render-texture pool releases what it has not used for 15 frames here, once
    // the graphics assets are part of the player.
    CallHook(kPlayerLoopFrameResourcesHook);
    // The text mesh cache drops the layouts it has not used for 5 frames.
    CallHook(kPlayerLoopTextUpdateHook);
}

uint64_t GetPlayerLoopFrameCount()
{
    return s_FrameCount;
}

uint64_t GetPlayerLoopSlotCallCount()
{
    return s_SlotCallCount;
}
