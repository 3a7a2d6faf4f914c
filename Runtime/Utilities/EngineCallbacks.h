#pragma once
// The engine's single record of event-callback arrays: modules register handlers for engine
// events here, and the code that raises an event invokes its array. Further events join this
// record as the code that raises them arrives.
//
// Thread rules: handlers are registered at start-up on the main thread; see CallbackArray.h.
#include <cstddef>
#include <cstdint>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CallbackArray.h"

class AwakeFromLoadQueue;
class BaseRenderer;
class Camera;
class CullResults;
class Matrix4x4f;
struct ActiveLights;
struct GarbageCollectorState;
struct LightCullingView;

// The camera a per-renderer-type callback draws for, with what renderers of the graphics module
// read of it (they cannot reach the camera class): its culling mask and world-to-clip matrix
// (the camera's own, valid for the call). A null camera (every layer, a null matrix standing for
// the identity) when none renders.
struct RendererCallbackCamera
{
    Camera* camera = nullptr;
    uint32_t cullingMask = 0xFFFFFFFFu;
    const Matrix4x4f* worldToClip = nullptr;
};

struct EngineCallbacks
{
    // Every dispatched log entry, on the thread that logs. A message logged from inside one of
    // these handlers is dropped.
    CallbackArray<void(const char* message, const char* strippedStacktrace, LogType type, bool isMainThread)>
        logMessage;

    // The engine's initialisation is complete: the graphics level started (the render device, when
    // there is one, and the graphics assets with it). Main thread.
    CallbackArray<void()> engineInitialized;

    // The render device is about to be created (InitializeGfxDevice), on the main thread.
    CallbackArray<void()> beforeGraphicsDeviceCreated;
    // The render device exists and has filled the graphics capabilities (FinishGraphicsCaps).
    CallbackArray<void()> graphicsDeviceCreated;
    // Render device events (0 the device was created, 1 it is shutting down), raised on the main
    // thread through NativePlugins::InvokeGfxDeviceEvent. Native plug-ins register here through
    // the plug-in graphics interface.
    CallbackArray<void(int eventType)> gfxDeviceEvent;
    // The render device lost its graphics context and works in a new one (ReloadResources): the
    // device made its own objects again, but every texture, render texture and mesh it held is
    // gone; their owners upload them again. On the thread that owns the device.
    CallbackArray<void()> gfxDeviceResourcesLost;

    // Scene events, on the main thread (RuntimeSceneManager.h). Scenes are named by their handle;
    // the load mode is 0 single, 1 additive, 2 the player's first scene.
    // A loaded scene's objects are registered and about to be woken.
    CallbackArray<void(int32_t sceneHandle, AwakeFromLoadQueue& queue, int32_t loadMode)>
        sceneLoadedBeforeAwake;
    // A loaded scene's objects are awake.
    CallbackArray<void(int32_t sceneHandle, AwakeFromLoadQueue& queue, int32_t loadMode)> sceneLoaded;
    // A scene's objects are about to go (it is unloaded, or dropped by a single-mode load).
    CallbackArray<void(int32_t sceneHandle)> sceneUnloaded;
    // The active scene changed (0 when there was none).
    CallbackArray<void(int32_t previousHandle, int32_t newHandle)> activeSceneChanged;
    // The scene's light probes took new probe data (LightProbes::SetProbeData).
    CallbackArray<void()> lightProbesChanged;
    // A single-mode or first-scene load is complete.
    CallbackArray<void()> levelLoaded;
    // A single-mode load destroyed the game objects of the scenes that go and dropped the scenes.
    CallbackArray<void()> levelUnloaded;
    // First step of the clean-up after a single-mode or first-scene load (PostSceneLoadCleanup).
    CallbackArray<void()> scenePostLoad;
    // The player's start-up loaded the global managers from the data folder (PlayerStartup.h).
    CallbackArray<void()> globalManagersLoaded;
    // The player's start-up is about to load its first scene.
    CallbackArray<void()> beforeFirstScene;
    // The player was paused (true, pause state 2) or resumed (false) (PlayerPause.h).
    CallbackArray<void(bool paused)> pauseChanged;
    // The player session changed (Runtime/Connect/VexelConnectService.h): state 0 stopped, 1
    // started, 2 paused, 3 resumed, with the session identifier and the milliseconds of foreground
    // time in the session. Main thread.
    CallbackArray<void(int32_t state, uint64_t sessionId, uint64_t elapsedMs)> sessionStateChanged;
    // The world's teardown (DestroyWorld, SceneChangeCleanup.h) is about to begin, and it has
    // deleted every object but the game managers and those marked with hide flag 4.
    CallbackArray<void()> beforeWorldDestroyed;
    CallbackArray<void()> objectsDestroyed;

    // Play mode ends: what scripts changed at run time returns to its stored state (the sound
    // manager restores the clips whose audio data was loaded or unloaded). Main thread.
    CallbackArray<void()> exitPlayMode;

    // The audio manager restarted its kit or followed a device change (before the scripts' handler
    // of the change runs). Main thread.
    CallbackArray<void()> audioConfigurationChanged;

    // Unloading unused assets is marking: handlers mark the objects that their holders keep alive
    // (MarkInstanceIDAsRoot, Runtime/Objects/GarbageCollector.h). Main thread.
    CallbackArray<void(GarbageCollectorState& state)> collectAdditionalRoots;

    // Camera culling and shadow culling found these renderer-scene nodes visible: indices into the
    // scene's static part and into its dynamic part. Main thread.
    CallbackArray<void(const int32_t* visibleStatic, size_t staticCount, const int32_t* visibleDynamic,
                       size_t dynamicCount)>
        afterCulling;

    // A camera's light culling gathers its visible lights of one type (0 spot, then 2 point):
    // handlers append records to the lights' list and increment *lightCount per record. The results
    // are the camera's culling results, node culling complete (null outside a camera's cull).
    // Main thread.
    CallbackArray<void(const LightCullingView& view, const CullResults* results, ActiveLights& lights,
                       int32_t* lightCount, int32_t lightType)>
        lightCulling;

    // A camera is about to cull and render on demand (Camera::RenderImmediately),
    // unless it is a preview camera. Main thread.
    CallbackArray<void(Camera& camera)> beforeImmediateRender;

    // Per renderer type (0..9): renderers of that type for a camera, with the camera and a
    // world-to-view matrix (identity and a null camera when none renders). Camera culling calls
    // them with a camera's visible renderers of the type and its world-to-camera matrix, a
    // renderer's InvokeVisibleCallbacks with itself alone and the current camera. Trails build
    // their strips here. Main thread.
    static constexpr int kRendererTypeCallbackCount = 10;
    CallbackArray<void(BaseRenderer* const* renderers, size_t count, const RendererCallbackCamera& camera,
                       const Matrix4x4f& worldToView)>
        rendererTypeVisible[kRendererTypeCallbackCount];

    // The record; usable from program load on (it needs no construction at run time).
    static EngineCallbacks& Get();
};
