#pragma once
// The named services through which modules reach one another against the direction of their
// dependencies. A lower module (the object model, the player loop) declares what it needs as an
// interface in its own header; the module that provides it fills the slot here when it starts
// (its descriptor's start, or its class initialisation) and clears it when it stops. A null slot
// means the provider is absent: the consumer skips the feature or answers its documented default.
//
// This is the only place where such hooks are installed: no module offers a setter of its own.
// Tests put fakes into the slots and take them out again (ScopedEngineService).
//
// Thread rules: slots are written on the main thread while the engine starts or stops (or a test
// sets up), and read from any thread in between.
#include <cstdint>

class IAnimationScripting;
class IAsyncUploadManager;
struct AsyncResourceUploadHooks;
struct ClearQuadShader;
class Camera;
struct RendererCallbackCamera;
class Matrix4x4f;
class IAudioBehaviourFilters;
class IAudioScripting;
class ICameraBehaviours;
class IIMGUIBehaviours;
class IGameObjectScriptingBridge;
class IGrabPasses;
class GfxDevice;
class IProceduralMaterials;
class Material;
class IPersistentManager;
class IPersistentPointerResolver;
class IPlayerLoopTime;
class IRenderLoopServices;
class IRuntimeInitializeScripting;
class IShaderServices;
class RenderNodeQueue;
struct PageCursor;
class ITimeClocks;
class EngineString;
class Object;
struct DefaultCursorBinding;
struct GarbageCollectorState;
struct RendererBoundsHooks;
struct RTTI;
struct LoadingThreadScripting;
struct SceneRootHooks;
struct ScreenshotServices;
struct ScriptingObjectBinding;
struct TransformLinkFunctions;
namespace Vexel
{
class Component;
}
template <class T> class dynamic_array;

struct EngineServices
{
    // ---- Object model (Objects) ----
    // Provider: Transform (its class initialisation). How a game object walks its transform tree.
    const TransformLinkFunctions* transformLink = nullptr;
    // Provider: Transform. Detaches a transform from its father before its game object is destroyed.
    void (*detachTransform)(Vexel::Component& transform) = nullptr;
    // Provider: the persistent manager (serialized files). Objects that come from files.
    IPersistentManager* persistentManager = nullptr;
    // Provider: the time manager. The clocks of the delayed calls and behaviours.
    ITimeClocks* timeClocks = nullptr;
    // Provider: the scripting bridge. GC handles of the managed wrappers of engine objects.
    const ScriptingObjectBinding* scriptingObjectBinding = nullptr;
    // Provider: the scripting bridge. Destroys an object at the end of the frame (Object.Destroy).
    void (*delayedDestroy)(Object& object) = nullptr;

    // ---- Serialized objects (SerializedFile) ----
    // Provider: the scripting bridge. The execution order of a script behaviour's script (0 when
    // it has none); the awake queue wakes script behaviours in this order.
    int32_t (*scriptExecutionOrder)(Object& behaviour) = nullptr;

    // ---- Serialization (Serialize) ----
    // Provider: the persistent manager (set together with persistentManager). Maps file-form
    // persistent pointers to instance ids.
    IPersistentPointerResolver* persistentPointerResolver = nullptr;

    // ---- Loading (PersistentManager, SceneLoading) ----
    // Provider: the graphics assets. Uploads of loaded textures and meshes that finish over frames.
    IAsyncUploadManager* asyncUploadManager = nullptr;
    // Provider: shaders and materials. Procedural materials generated after loading.
    IProceduralMaterials* proceduralMaterials = nullptr;
    // Provider: Procedural. Unloads and regenerates the textures of every procedural material after
    // the texture-wide reloads of Graphics (Texture::ReloadAll, a new master texture limit).
    void (*regenerateProceduralMaterials)(bool unloadUploaded, bool regenerate) = nullptr;
    // Provider: Procedural. The exact type of procedural textures, which those reloads leave to
    // regenerateProceduralMaterials.
    const RTTI* proceduralTextureType = nullptr;
    // Provider: Procedural. The copy of a procedural material that a renderer's own material starts
    // from (Material::InstantiateForRenderer); null when the source is not a procedural material.
    Material* (*cloneProceduralMaterial)(Material& source) = nullptr;
    // Provider: scripting bridge. Raises System.InvalidOperationException with the message in the
    // calling script (procedural materials frozen by their data).
    void (*raiseInvalidOperation)(const char* message) = nullptr;
    // Provider: the object model's asset garbage collector. Unloads assets no longer referenced.
    void (*unloadUnusedAssets)(int32_t flags) = nullptr;
    // Provider: the preload data class (SceneLoading). Appends the instance ids of a PreloadData's
    // asset list; without it the preload data counts as missing.
    void (*preloadAssets)(Object& preloadData, dynamic_array<int32_t>& outInstanceIDs) = nullptr;
    // Provider: the asset bundles. Marks (MarkInstanceIDAsRoot) every object that loaded bundles use,
    // while assets are unloaded.
    void (*markAssetBundleObjectsInUse)(GarbageCollectorState& state) = nullptr;
    // Provider: the script runtime. Lets the loading thread run managed code.
    const LoadingThreadScripting* loadingThreadScripting = nullptr;

    // ---- Scene changes (SceneLoading: PostSceneLoadCleanup) ----
    // Provider: the temporary render-texture pool. Releases the pooled textures the current frame
    // did not use.
    void (*releaseUnusedTemporaryRenderTextures)() = nullptr;
    // Provider: the script runtime. A full collection of the managed heap.
    void (*collectScriptingGarbage)() = nullptr;
    // Provider: the renderer scene. Prepares the renderers that remain after a scene change.
    void (*prepareRenderersAfterSceneChange)() = nullptr;
    // Provider: the quality settings. Applies the current quality level again.
    void (*reapplyQualityLevel)() = nullptr;
    // ---- Math ----
    // Provider: Managers (player settings). The active colour space (ColorSpace.h).
    int (*activeColorSpace)() = nullptr;
    // Provider: the renderers. Bounds of a game object's Renderer.
    const RendererBoundsHooks* rendererBounds = nullptr;

    // ---- Transform and game-object utilities (Transform) ----
    // Provider: the scripting bridge. Script components of game objects.
    IGameObjectScriptingBridge* gameObjectScripting = nullptr;
    // Provider: the scripting bridge. Binds a script behaviour made by cloning to the script of
    // its source, so that it has a managed instance before the copied fields are read into it.
    void (*bindClonedScriptBehaviour)(Object& source, Object& clone) = nullptr;
    // Provider: the camera module. The Camera class, for the main-camera query.
    const RTTI* mainCameraType = nullptr;
    // Provider: the scene manager (SceneLoading). The scenes' lists of root transforms; without
    // it transforms belong to no scene.
    const SceneRootHooks* sceneRoots = nullptr;
    // Provider: the scene manager (SceneLoading). Keeps a root game object (or that of a component
    // on one) across scene loads; anything else is refused with a logged warning. False when
    // refused.
    bool (*dontDestroyOnLoad)(Object& object) = nullptr;

    // ---- Script behaviours (Cil, CilBehaviourServices.h) ----
    // Provider: the immediate-mode GUI module. The list of OnGUI receivers; null when stripped.
    IIMGUIBehaviours* imguiBehaviours = nullptr;
    // Provider: cameras and render loops. OnRenderImage filters and the OnRenderObject list.
    ICameraBehaviours* cameraBehaviours = nullptr;
    // Provider: the audio module. OnAudioFilterRead filters.
    IAudioBehaviourFilters* audioBehaviourFilters = nullptr;

    // ---- Script bindings (Cil, Bindings/AnimationBindings.h and Bindings/AudioBindings.h) ----
    // Provider: the animation module. The legacy animation, animator and playable operations.
    IAnimationScripting* animationScripting = nullptr;
    // Provider: the audio module. The audio source and clip operations and the mixer's rate.
    IAudioScripting* audioScripting = nullptr;

    // ---- Managers ----
    // Provider: the scripting bridge. Runs the runtime-initialize-on-load methods.
    IRuntimeInitializeScripting* runtimeInitializeScripting = nullptr;
    // Provider: the platform layer. Shows the player settings' default cursor.
    const DefaultCursorBinding* defaultCursor = nullptr;

    // ---- Player loop (Player) ----
    // Provider: the render device module (InitializeGfxDevice publishes the global device here).
    // Null in a player without graphics: the frame skips rendering.
    GfxDevice* gfxDevice = nullptr;
    // Provider: the time manager.
    IPlayerLoopTime* playerLoopTime = nullptr;
    // Provider: the camera module (the Camera class's initialisation; CameraFrameServices.h).
    IRenderLoopServices* renderLoop = nullptr;
    // Provider: cameras and render loops. The pixel size of the camera that renders now (its
    // viewport rounded to whole pixels); false when no camera renders.
    bool (*currentCameraPixelSize)(int32_t& width, int32_t& height) = nullptr;
    // Provider: the camera module (the render manager's life). The render manager's current camera
    // with its culling mask, world-to-clip and world-to-camera matrices; false (both records
    // untouched) when no camera renders.
    bool (*currentRenderCamera)(RendererCallbackCamera& camera, Matrix4x4f& worldToCamera) = nullptr;
    // Provider: the camera module (the render manager's life). The render manager's projectors,
    // which render node queues prepared with kPrepareAddProjectorNodes append as custom nodes
    // after the renderer nodes: how many are registered, and adding the nodes from `index` on in
    // key order (answers how many were added). Without them no projector node is made.
    int32_t (*registeredProjectorCount)() = nullptr;
    int32_t (*addProjectorNodes)(RenderNodeQueue& queue, int32_t index, PageCursor& scratch) = nullptr;
    // Provider: shaders.
    IShaderServices* shaders = nullptr;
    // Provider: shaders. The internal clear shader that quad clears draw with (DrawHelpers.h);
    // without it a quad clear draws nothing.
    const ClearQuadShader* clearQuadShader = nullptr;
    // Provider: the camera module (the Camera class's initialisation). The grab passes that pass
    // application runs (Runtime/Shaders/GrabPassServices.h); without it grab passes do nothing.
    IGrabPasses* grabPasses = nullptr;
    // What the frame does with the platform's events (PlatformEvents.h).
    // Provider: the script API (VexelEngine.Display.FireDisplaysUpdated).
    void (*displaysUpdated)() = nullptr;
    // Provider: the platform layer's refresh operation.
    void (*platformRefresh)() = nullptr;
    // Provider: the player ("OnApplicationPause" to every active game object, true when paused).
    void (*applicationPause)(bool paused) = nullptr;
    // Provider: the platform layer. Told when the target frame rate changes.
    void (*targetFrameRateChanged)(int32_t framesPerSecond) = nullptr;

    // ---- Render device (GfxDevice) ----
    // Provider: the back-end modules (OpenGL ES). Creates the real device for a renderer code
    // (GfxRenderer); null when the back-end cannot start.
    GfxDevice* (*createGfxDeviceBackend)(int32_t renderer) = nullptr;
    // Provider: the platform's graphics layer. The graphics API it set up: 2 OpenGL ES 2, 3 OpenGL
    // ES 3, 4 Metal. Without it the engine starts without a render device.
    int32_t (*platformRenderingAPI)() = nullptr;
    // Provider: the built-in textures. The default texture id for a texture dimension (used for
    // texture properties that hold no texture).
    int32_t (*defaultTextureID)(int32_t dimension) = nullptr;
    // Provider: Managers (player settings). The player settings' "graphicsJobs", which the render
    // device reads (GetGraphicsJobsEnabled; false without player settings), and its setter (no
    // effect without player settings). The device's creation sets it for "-force-gfx-jobs".
    bool (*graphicsJobs)() = nullptr;
    void (*setGraphicsJobs)(bool enabled) = nullptr;
    // Provider: native plug-ins. Calls every plug-in's event callback with the code, each between
    // the real device's plug-in brackets (GfxDevice::SendPluginDeviceEvent).
    void (*sendNativePluginDeviceEvent)(int eventCode) = nullptr;
    // Provider: the graphics assets (AsyncUploadManager). The asynchronous texture upload that the
    // device's AsyncResourceUpload and SyncAsyncResourceUpload run.
    const AsyncResourceUploadHooks* asyncResourceUpload = nullptr;

    // ---- Screenshots (Screenshot) ----
    // Provider: the render device, screen manager and render loop.
    const ScreenshotServices* screenshot = nullptr;

    // ---- Web requests (WebRequest) ----
    // Provider: the scripting bridge. The new URL of a web request's redirect: the script API's
    // WebRequestUtils.RedirectTo(current URL, Location); empty when it failed. Runs as a job of the
    // engine's job queue.
    void (*resolveWebRequestRedirect)(const char* currentUrl, const char* location,
                                      EngineString& newUrl) = nullptr;
};

// The process-wide record (constant-initialised: usable before the engine starts).
EngineServices& GetEngineServices();

// Puts a value into a slot for a scope and restores the previous value (tests).
template <class T> class ScopedEngineService
{
public:
    ScopedEngineService(T EngineServices::*slot, T value)
        : m_Slot(slot), m_Previous(GetEngineServices().*slot)
    {
        GetEngineServices().*slot = value;
    }
    ~ScopedEngineService() { GetEngineServices().*m_Slot = m_Previous; }
    ScopedEngineService(const ScopedEngineService&) = delete;
    ScopedEngineService& operator=(const ScopedEngineService&) = delete;

private:
    T EngineServices::*m_Slot;
    T m_Previous;
};
