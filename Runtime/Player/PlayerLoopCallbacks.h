#pragma once
// The record of the player loop's phase callbacks: 109 slots, each a nullable function. The engine
// fills its own slots (RegisterPlayerLoopCallbacks, PlayerLoop.h); each optional module fills its
// own at start-up and clears them at teardown. PlayerLoop calls the set slots in a fixed order
// (kPlayerLoopOrder...); an empty slot is skipped.
//
// Slots 87 and 99-107 are hooks that other phases and the rendering and screenshot paths call
// (PlayerLoop.h); slots 103 and 104 take the display index and live in their own members.
//
// Thread rules: main thread only; written at start-up and teardown while no frame runs.
#include <cstdint>

using PlayerLoopFunction = void (*)();
using PlayerLoopDisplayFunction = void (*)(int32_t displayIndex);

enum PlayerLoopSlot : int
{
    kPlayerLoopFrameStart = 0,
    kPlayerLoopAsyncUpload = 1,
    kPlayerLoopEarlyEmpty = 7,
    kPlayerLoopWebRequestCleanup = 10,
    kPlayerLoopBackgroundLoadingCallbacks = 11,
    kPlayerLoopPointerInsideWindow = 12,
    kPlayerLoopEmpty14 = 14,
    kPlayerLoopPresentDeferredFrame = 15,
    kPlayerLoopResetStatisticsEarly = 16,
    kPlayerLoopStreamDownloads = 17,
    kPlayerLoopPreloadStep = 18,
    kPlayerLoopRendererSceneUpdate = 19,
    kPlayerLoopReleaseFrameResources = 20,
    kPlayerLoopInputUpdate = 23,
    kPlayerLoopDelayedCallsFrameStart = 26,
    kPlayerLoopPlatformEvents = 28,
    kPlayerLoopDirectorPreUpdate = 30,
    kPlayerLoopPhysicsBeforeFixedSteps = 31,
    kPlayerLoopFixedBlockFirst = 32, // first slot of the fixed-step block (an empty engine phase)
    kPlayerLoopDirectorFixedPreUpdate = 33,
    kPlayerLoopAudioFixedUpdate = 34,
    kPlayerLoopFixedUpdate = 35, // scripts' FixedUpdate
    kPlayerLoopDirectorFixedUpdate = 36,
    kPlayerLoopAnimationWithPhysics = 37,
    kPlayerLoopPhysicsFixedStep = 39,
    kPlayerLoopPhysics2DFixedStep = 40,
    kPlayerLoopDirectorFixedPostPhysics = 41,
    kPlayerLoopDelayedCallsFixed = 42, // last slot of the fixed-step block
    kPlayerLoopFixedBlockLast = 42,
    kPlayerLoopPhysicsPostStep = 43,
    kPlayerLoopPhysics2DPostStep = 44,
    kPlayerLoopSaveInputFlag = 45,
    kPlayerLoopIMGUIInput = 46,
    kPlayerLoopSendMouseEvents = 47,
    kPlayerLoopTreeWind = 49,
    kPlayerLoopUpdate = 50, // scripts' Update
    kPlayerLoopDirectorUpdate = 51,
    kPlayerLoopDelayedCallsUpdate = 52,
    kPlayerLoopDirectorUpdate3 = 54,
    kPlayerLoopAnimation = 55,
    kPlayerLoopDirectorUpdate4 = 56,
    kPlayerLoopNetworkUpdate = 57,
    kPlayerLoopMasterServerUpdate = 58,
    kPlayerLoopGfxDeviceFrameStep = 60,
    kPlayerLoopParticlesUpdate = 61,
    kPlayerLoopLateUpdate = 62, // scripts' LateUpdate
    kPlayerLoopAfterLateUpdate = 63,
    kPlayerLoopRenderHooksA = 65,
    kPlayerLoopAudioUpdate = 66,
    kPlayerLoopDirectorUpdate5 = 67,
    kPlayerLoopDelayedCallsLate = 68,
    kPlayerLoopParticlesFinish = 71,
    kPlayerLoopProceduralMaterials = 72,
    kPlayerLoopPrepareRenderers = 73,
    kPlayerLoopGlobalIllumination = 74,
    kPlayerLoopSkinnedMeshes = 75,
    kPlayerLoopSendMessageQueue = 76,
    kPlayerLoopAudioLateUpdate = 77,
    kPlayerLoopDirectorUpdate6 = 78,
    kPlayerLoopMainThreadJobs = 79,
    kPlayerLoopRenderHooksB = 80,
    kPlayerLoopRenderFrame = 81,
    kPlayerLoopBatchModeRender = 82,
    kPlayerLoopEndOfFrameCalls = 83,
    kPlayerLoopScreenshot = 84,
    kPlayerLoopEndOfFrame = 85,
    kPlayerLoopRendererSceneEndOfFrame = 86,
    kPlayerLoopHookAfterEndOfFrameCalls = 87, // called by slot 98
    kPlayerLoopApplyResolution = 88,
    kPlayerLoopInputEndOfFrame = 89,
    kPlayerLoopClearGUIEvents = 90,
    kPlayerLoopDeferredShaderUpdates = 91,
    kPlayerLoopInputReset = 92,
    kPlayerLoopGameCenterStep = 93, // one queued Game Center result (script runtime)
    kPlayerLoopMemoryMaintenance = 95,
    kPlayerLoopPlatformStep = 96,
    kPlayerLoopResetStatistics = 97,
    kPlayerLoopAfterEndOfFrameCalls = 98,
    kPlayerLoopRenderHookA1 = 99, // InvokeRenderHooksA: 99 then 100
    kPlayerLoopRenderHookA2 = 100,
    kPlayerLoopRenderHookB2 = 101, // InvokeRenderHooksB: 102 then 101
    kPlayerLoopRenderHookB1 = 102,
    kPlayerLoopDisplayRenderedHook = 103, // takes the display index
    kPlayerLoopGUIHook = 104,             // takes the display index
    kPlayerLoopLateUpdateHook = 105,      // called by slot 63
    kPlayerLoopEndOfFrameHook = 106,      // called by RunEndOfFrameCalls
    kPlayerLoopFrameResourcesHook = 107,  // called by ReleaseUnusedFrameResources
    kPlayerLoopTextUpdateHook = 108,      // called by ReleaseUnusedFrameResources, after 107
    kPlayerLoopSlotCount = 109,
};

struct PlayerLoopCallbacks
{
    // Entries 103 and 104 stay null: their hooks take an argument and are the members below.
    PlayerLoopFunction slots[kPlayerLoopSlotCount];
    PlayerLoopDisplayFunction displayRenderedHook; // slot 103
    PlayerLoopDisplayFunction guiHook;             // slot 104

    void Clear();
};

// The process-wide record, all null at program load.
PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// The engine's own phases that belong to another system: each is filled by the module that owns it
// when that module starts (and cleared when it stops). The one list of them, with their owners.
struct EngineSlotOwner
{
    int32_t slot;
    const char* owner;
};
constexpr EngineSlotOwner kEngineSlotsOfOtherModules[] = {
    {kPlayerLoopAsyncUpload, "graphics assets (asynchronous texture and mesh uploads)"},
    {kPlayerLoopPointerInsideWindow, "input manager"},
    {kPlayerLoopStreamDownloads, "streamed asset-bundle downloads"},
    {kPlayerLoopPreloadStep, "preload manager"},
    {kPlayerLoopInputUpdate, "input manager"},
    {kPlayerLoopSaveInputFlag, "input manager"},
    {kPlayerLoopSendMouseEvents, "scripting bridge (mouse events)"},
    {kPlayerLoopProceduralMaterials, "procedural materials (the procedural system's frame step)"},
    {kPlayerLoopSkinnedMeshes, "graphics assets (skinned meshes)"},
    {kPlayerLoopSendMessageQueue, "scripting bridge (queued native messages)"},
    {kPlayerLoopScreenshot, "screenshot capture"},
    {kPlayerLoopInputEndOfFrame, "input manager"},
    {kPlayerLoopClearGUIEvents, "input manager (GUI event queue)"},
    {kPlayerLoopInputReset, "input manager"},
    {kPlayerLoopPlatformStep, "platform layer"},
};

// The calling order: the slots before the fixed-step block, the block (repeated while a fixed step
// is due), and the slots after it. Slot 87 and the hooks 99-107 are not in it.
constexpr int kPlayerLoopOrderBeforeFixedCount = 32;
constexpr int kPlayerLoopOrderFixedCount = 11;
constexpr int kPlayerLoopOrderAfterFixedCount = 55;
extern const uint8_t kPlayerLoopOrderBeforeFixed[kPlayerLoopOrderBeforeFixedCount];
extern const uint8_t kPlayerLoopOrderFixed[kPlayerLoopOrderFixedCount];
extern const uint8_t kPlayerLoopOrderAfterFixed[kPlayerLoopOrderAfterFixedCount];
