#pragma once
// The service registry: every seam through which modules reach one another against the direction
// of their dependencies, in one record. A lower module (the object model, the player loop)
// declares what it needs as an interface in its own header; the module that provides it fills the
// slot here when it starts (its descriptor's stage, or its class initialisation) and clears it
// when it stops. A null slot means the provider is absent: the consumer skips the feature or
// answers its documented default.
//
// Each slot says what it is for, its provider with the level at which the provider fills it, and
// its consumers. A provider that always fills a slot lists it in its descriptor's `provides`
// (ModuleDescriptor.h; each entry written with SK_SERVICE_SLOT below); the engine's start refuses
// to go on when a started module left such a slot empty. Slots that a provider fills only in some
// runs (a render device that exists, a back-end the command line asked for) say so and are not
// listed. "None in this program" marks a seam whose provider is not written yet: its consumers run
// without it, and tests fill it with fakes.
//
// Two other kinds of seam sit beside it: the player loop's phases (Runtime/Player/
// PlayerLoopCallbacks.h, each with its owning module) and the events any number of modules follow
// (EngineCallbacks, Runtime/Utilities/EngineCallbacks.h).
//
// This is the only place where such hooks are installed: no module offers a setter of its own.
// The optional feature modules' accessors (GetIPhysics, SetIAudio, ...; ModuleInterfaces.h) read
// and write their slots below. Tests put fakes into slots and take them out again
// (ScopedEngineService).
//
// Thread rules: slots are written on the main thread while the engine starts or stops (or a test
// sets up), and read from any thread in between.
#include <cstddef>
#include <cstdint>
#include "Runtime/Engine/ModuleDescriptor.h"

class IAnimation;
class IAnimationStateNetworkProvider;
class IAudio;
class IGIRuntime;
class IIMGUI;
class IParticleSystem;
class IPhysics;
class IPhysics2D;
class IRaycast;
namespace TextRendering
{
class ITextRendering;
}

class IAnimationScripting;
class IAsyncUploadManager;
struct AsyncResourceUploadHooks;
struct ClearQuadShader;
class Camera;
class CullResults;
class GlobalShaderState;
class SharedRendererScene;
struct DepthPassItem;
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
struct PhysicsControllerHit;
class IShaderServices;
class Shader;
class RenderNodeQueue;
struct PageCursor;
class ITimeClocks;
class EngineString;
class Object;
struct DefaultCursorBinding;
struct GarbageCollectorState;
struct ManagedReferenceWalk;
struct RendererBoundsHooks;
struct RTTI;
struct LoadingThreadScripting;
struct SceneRootHooks;
struct ScreenshotServices;
struct ScriptingObjectBinding;
struct TransformLinkFunctions;
struct ApplicationScriptingHooks;
struct WWWStreamedBundleHooks;
namespace Vexel
{
class Component;
}
template <class T> class dynamic_array;

struct EngineServices
{
    // ---- Object model ----
    // How a game object walks its transform tree.
    // Provider: Transform (ObjectModel, the Transform class). Consumers: Objects, Cil.
    const TransformLinkFunctions* transformLink = nullptr;
    // Detaches a transform from its father before its game object is destroyed.
    // Provider: Transform (ObjectModel, the Transform class). Consumers: Objects.
    void (*detachTransform)(Vexel::Component& transform) = nullptr;
    // Objects that come from files (InstallPersistentManager, with persistentPointerResolver).
    // Provider: PersistentManager (Services). Consumers: Objects, Graphics, Managers, SceneLoading, Cil.
    IPersistentManager* persistentManager = nullptr;
    // The clocks of the delayed calls and behaviours.
    // Provider: Input, the time manager (ObjectModel). Consumers: Objects, Graphics, Procedural.
    ITimeClocks* timeClocks = nullptr;
    // GC handles of the managed wrappers of engine objects.
    // Provider: Cil (ObjectModel). Consumers: Objects, WebRequest.
    const ScriptingObjectBinding* scriptingObjectBinding = nullptr;
    // Reports the script exception being handled (called inside a catch block) as escaped from
    // the object of the instance id; an exception that is not a script exception is thrown on.
    // Provider: Cil (ObjectModel). Consumers: Objects (the behaviour passes' direct calls).
    void (*reportEscapedScriptException)(int32_t instanceID) = nullptr;
    // Destroys an object at the end of the frame (Object.Destroy); without it at once.
    // Provider: none in this program (tests). Consumers: Objects (DelayedCallManager).
    void (*delayedDestroy)(Object& object) = nullptr;
    // The calendar clock in whole seconds since the epoch; without it the system's clock.
    // Provider: none in this program (tests fix it). Consumers: ParticleSystem (its seed generator).
    int64_t (*calendarSeconds)() = nullptr;

    // ---- Serialized objects ----
    // The execution order of a script behaviour's script (0 when it has none); the awake queue
    // wakes script behaviours in this order.
    // Provider: Cil (ObjectModel). Consumers: SerializedFile.
    int32_t (*scriptExecutionOrder)(Object& behaviour) = nullptr;

    // ---- Serialization ----
    // Maps file-form persistent pointers to instance ids.
    // Provider: PersistentManager (Services, with persistentManager). Consumers: Serialize.
    IPersistentPointerResolver* persistentPointerResolver = nullptr;

    // ---- Loading ----
    // Uploads of loaded textures and meshes that finish over frames.
    // Provider: Graphics (Services). Consumers: SceneLoading.
    IAsyncUploadManager* asyncUploadManager = nullptr;
    // Procedural materials generated after loading.
    // Provider: Procedural (Services). Consumers: SceneLoading, Cil.
    IProceduralMaterials* proceduralMaterials = nullptr;
    // Unloads and regenerates the textures of every procedural material after the texture-wide
    // reloads of Graphics (Texture::ReloadAll, a new master texture limit).
    // Provider: Procedural (Services). Consumers: Graphics.
    void (*regenerateProceduralMaterials)(bool unloadUploaded, bool regenerate) = nullptr;
    // The exact type of procedural textures, which those reloads leave to
    // regenerateProceduralMaterials.
    // Provider: Procedural (Services). Consumers: Graphics.
    const RTTI* proceduralTextureType = nullptr;
    // The copy of a procedural material that a renderer's own material starts from
    // (Material::InstantiateForRenderer); null when the source is not a procedural material.
    // Provider: Procedural (Services). Consumers: Graphics.
    Material* (*cloneProceduralMaterial)(Material& source) = nullptr;
    // Raises System.InvalidOperationException with the message in the calling script (procedural
    // materials frozen by their data).
    // Provider: Cil (ObjectModel). Consumers: Procedural.
    void (*raiseInvalidOperation)(const char* message) = nullptr;
    // Unloads assets no longer referenced (the object model's asset garbage collector).
    // Provider: Objects (Services). Consumers: SceneLoading.
    void (*unloadUnusedAssets)(int32_t flags) = nullptr;
    // Appends the instance ids of a PreloadData's asset list; without it the preload data counts
    // as missing.
    // Provider: SceneLoading (ObjectModel, the PreloadData class). Consumers: Objects.
    void (*preloadAssets)(Object& preloadData, dynamic_array<int32_t>& outInstanceIDs) = nullptr;
    // Marks (MarkInstanceIDAsRoot) every object that loaded bundles use, while assets are unloaded.
    // Provider: AssetBundles (Services). Consumers: Objects.
    void (*markAssetBundleObjectsInUse)(GarbageCollectorState& state) = nullptr;
    // The managed liveness walk that keeps what managed code refers to while assets are unloaded
    // (Objects/GarbageCollector.h).
    // Provider: Cil (ObjectModel). Consumers: Objects.
    const ManagedReferenceWalk* unloadManagedReferences = nullptr;
    // Lets the loading thread run managed code.
    // Provider: none in this program. Consumers: SceneLoading (the preload manager).
    const LoadingThreadScripting* loadingThreadScripting = nullptr;

    // ---- Scene changes (PostSceneLoadCleanup) ----
    // Releases the pooled temporary render textures the current frame did not use.
    // Provider: Graphics (Graphics, the temporary buffer manager). Consumers: SceneLoading.
    void (*releaseUnusedTemporaryRenderTextures)() = nullptr;
    // A full collection of the managed heap.
    // Provider: none in this program. Consumers: SceneLoading.
    void (*collectScriptingGarbage)() = nullptr;
    // Prepares the renderers that remain after a scene change.
    // Provider: none in this program. Consumers: SceneLoading.
    void (*prepareRenderersAfterSceneChange)() = nullptr;
    // Applies the current quality level again.
    // Provider: Graphics (ObjectModel, the QualitySettings class). Consumers: SceneLoading.
    void (*reapplyQualityLevel)() = nullptr;

    // ---- Math ----
    // The active colour space (ColorSpace.h).
    // Provider: Managers (ObjectModel, the PlayerSettings class). Consumers: Math.
    int (*activeColorSpace)() = nullptr;
    // Bounds of a game object's Renderer.
    // Provider: Graphics (ObjectModel, the Renderer class). Consumers: Math.
    const RendererBoundsHooks* rendererBounds = nullptr;

    // ---- Transform and game-object utilities ----
    // Script components of game objects.
    // Provider: Cil (ObjectModel). Consumers: Transform.
    IGameObjectScriptingBridge* gameObjectScripting = nullptr;
    // Binds a script behaviour made by cloning to the script of its source, so that it has a
    // managed instance before the copied fields are read into it.
    // Provider: Cil (ObjectModel). Consumers: Transform.
    void (*bindClonedScriptBehaviour)(Object& source, Object& clone) = nullptr;
    // The Camera class, for the main-camera query.
    // Provider: Camera (ObjectModel, the Camera class). Consumers: Transform.
    const RTTI* mainCameraType = nullptr;
    // The scenes' lists of root transforms; without it transforms belong to no scene.
    // Provider: SceneLoading (Services, the scene manager). Consumers: Transform.
    const SceneRootHooks* sceneRoots = nullptr;
    // Keeps a root game object (or that of a component on one) across scene loads; anything else
    // is refused with a logged warning. False when refused.
    // Provider: SceneLoading (Services). Consumers: Cil.
    bool (*dontDestroyOnLoad)(Object& object) = nullptr;

    // ---- Script behaviours (Cil, CilBehaviourServices.h) ----
    // The list of OnGUI receivers; null when stripped.
    // Provider: IMGUI, at Services. Consumers: Cil.
    IIMGUIBehaviours* imguiBehaviours = nullptr;
    // OnRenderImage filters and the OnRenderObject list.
    // Provider: Camera (ObjectModel, the Camera class). Consumers: Cil, Player.
    ICameraBehaviours* cameraBehaviours = nullptr;
    // OnAudioFilterRead filters.
    // Provider: Audio (Services, AudioCustomFilter.h). Consumers: Cil.
    IAudioBehaviourFilters* audioBehaviourFilters = nullptr;

    // ---- Script bindings (Cil, Bindings/AnimationBindings.h and Bindings/AudioBindings.h) ----
    // The legacy animation, animator and playable operations.
    // Provider: the animation module (object-model level). Consumers: Cil.
    IAnimationScripting* animationScripting = nullptr;
    // The audio source and clip operations and the mixer's rate.
    // Provider: the audio module's sources (none in this program; tests). Consumers: Cil.
    IAudioScripting* audioScripting = nullptr;
    // Calls the scripts' handler of an audio configuration change
    // (AudioSettings.InvokeOnAudioConfigurationChanged) with deviceWasChanged.
    // Provider: Cil (ObjectModel). Consumers: Audio.
    void (*audioConfigurationChangedScript)(bool deviceWasChanged) = nullptr;
    // Sends "OnControllerColliderHit" with a new managed ControllerColliderHit of the hit to the
    // controller's game object (Runtime/Player/PhysicsInterface.h); without it hits reach no script.
    // Provider: Cil (ObjectModel). Consumers: Physics (the character controller's moves).
    void (*sendControllerColliderHit)(const PhysicsControllerHit& hit) = nullptr;

    // ---- Managers ----
    // Runs the runtime-initialize-on-load methods.
    // Provider: the scripting bridge (none in this program; tests). Consumers: Managers.
    IRuntimeInitializeScripting* runtimeInitializeScripting = nullptr;
    // Shows the player settings' default cursor.
    // Provider: the platform layer (none in this program). Consumers: Managers.
    const DefaultCursorBinding* defaultCursor = nullptr;

    // ---- Player loop ----
    // The global render device (InitializeGfxDevice); null in a player without graphics: the
    // frame skips rendering.
    // Provider: GfxDevice (Graphics, when a device was made). Consumers: Player, Graphics, Camera,
    // SceneLoading, Audio.
    GfxDevice* gfxDevice = nullptr;
    // The frame's time steps.
    // Provider: Input, the time manager (ObjectModel). Consumers: Player.
    IPlayerLoopTime* playerLoopTime = nullptr;
    // The frame's render loop (CameraFrameServices.h).
    // Provider: Camera (ObjectModel, the Camera class). Consumers: Player.
    IRenderLoopServices* renderLoop = nullptr;
    // The render step of one culled camera (DoRenderLoop, Runtime/RenderLoops/RenderLoop.h): its
    // lists, the loop of its rendering path, skybox, image filters and transparent objects. Empty:
    // a camera renders nothing but its clear and post steps.
    // Provider: RenderLoops (ObjectModel). Consumers: Camera (the render manager).
    void (*cameraRenderStep)(Camera& camera, CullResults& results, uint32_t renderFlags) = nullptr;
    // The depth pass's drawing of its sorted items (DrawDepthPassItems,
    // Runtime/RenderLoops/DepthPassDrawing.h): runs of one pass state applied once and batched, with
    // each node's LOD fade; answers the items drawn. Empty: the depth pass draws item by item.
    // Provider: RenderLoops (ObjectModel). Consumers: Camera (the depth pass).
    int32_t (*depthPassDraw)(SharedRendererScene& scene, const DepthPassItem* items, int32_t count,
                             bool dynamicBatching, GlobalShaderState& context) = nullptr;
    // The replacement pass's drawing of its sorted items (DrawReplacementPassItems, the same
    // header): every pass of each item's replacement sub-shader, with the node's LOD fade and
    // transform sign; answers the items drawn. Empty: the replacement pass draws them itself.
    // Provider: RenderLoops (ObjectModel). Consumers: Camera (the replacement pass).
    int32_t (*replacementPassDraw)(SharedRendererScene& scene, const DepthPassItem* items, int32_t count,
                                   bool dynamicBatching, GlobalShaderState& context) = nullptr;
    // The pixel size of the camera that renders now (its viewport rounded to whole pixels); false
    // when no camera renders.
    // Provider: Camera (ObjectModel, the Camera class). Consumers: Graphics.
    bool (*currentCameraPixelSize)(int32_t& width, int32_t& height) = nullptr;
    // The render manager's current camera with its culling mask, world-to-clip and world-to-camera
    // matrices; false (both records untouched) when no camera renders.
    // Provider: Camera (ObjectModel, the render manager). Consumers: Graphics.
    bool (*currentRenderCamera)(RendererCallbackCamera& camera, Matrix4x4f& worldToCamera) = nullptr;
    // The render manager's projectors, which render node queues prepared with
    // kPrepareAddProjectorNodes append as custom nodes after the renderer nodes: how many are
    // registered, and adding the nodes from `index` on in key order (answers how many were
    // added). Without them no projector node is made.
    // Provider: Camera (ObjectModel, the render manager). Consumers: Graphics.
    int32_t (*registeredProjectorCount)() = nullptr;
    int32_t (*addProjectorNodes)(RenderNodeQueue& queue, int32_t index, PageCursor& scratch) = nullptr;
    // The shaders' per-frame services.
    // Provider: Shaders (ObjectModel). Consumers: Player.
    IShaderServices* shaders = nullptr;
    // The internal clear shader that quad clears draw with (DrawHelpers.h); without it a quad
    // clear draws nothing.
    // Provider: Shaders (ObjectModel). Consumers: Graphics.
    const ClearQuadShader* clearQuadShader = nullptr;
    // Moves every live material whose built data is for the shader to the error shader: called
    // when a shader is destroyed, and with null after the deferred shader repairs.
    // Provider: Graphics (ObjectModel). Consumers: Shaders.
    void (*replaceShaderInAllMaterials)(const Shader* shader) = nullptr;
    // The graphics settings' default material of new sprite renderers ("m_SpritesDefaultMaterial"):
    // its instance id, 0 without graphics settings or material.
    // Provider: Camera (ObjectModel, the GraphicsSettings class). Consumers: Graphics.
    int32_t (*spritesDefaultMaterial)() = nullptr;
    // The grab passes that pass application runs (Runtime/Shaders/GrabPassServices.h); without it
    // grab passes do nothing.
    // Provider: Camera (ObjectModel, the Camera class). Consumers: Shaders.
    IGrabPasses* grabPasses = nullptr;
    // What the frame does with the platform's events (PlatformEvents.h).
    // Provider: the script API's VexelEngine.Display.FireDisplaysUpdated (none in this program).
    // Consumers: Player.
    void (*displaysUpdated)() = nullptr;
    // Provider: the platform layer's refresh operation (none in this program). Consumers: Player.
    void (*platformRefresh)() = nullptr;
    // "OnApplicationPause" to every active game object, true when paused.
    // Provider: Player (Services). Consumers: Player (the platform's events).
    void (*applicationPause)(bool paused) = nullptr;
    // Told when the target frame rate changes.
    // Provider: the platform layer (none in this program). Consumers: Player.
    void (*targetFrameRateChanged)(int32_t framesPerSecond) = nullptr;

    // ---- Render device ----
    // Creates the real device for a renderer code (GfxRenderer); null when the back-end cannot
    // start.
    // Provider: GfxDeviceGLES (ObjectModel); GfxDeviceMetal takes it over with "-force-metal".
    // Consumers: GfxDevice.
    GfxDevice* (*createGfxDeviceBackend)(int32_t renderer) = nullptr;
    // The graphics API the platform's graphics layer set up: 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal.
    // Without it the engine starts without a render device.
    // Provider: GfxDeviceGLES (ObjectModel); GfxDeviceMetal with "-force-metal". Consumers: GfxDevice.
    int32_t (*platformRenderingAPI)() = nullptr;
    // The default texture id for a texture dimension (used for texture properties that hold no
    // texture).
    // Provider: Graphics (Graphics, the built-in textures, when a device was made). Consumers:
    // GfxDevice.
    int32_t (*defaultTextureID)(int32_t dimension) = nullptr;
    // The player settings' "graphicsJobs", which the render device reads (GetGraphicsJobsEnabled;
    // false without player settings), and its setter (no effect without player settings). The
    // device's creation sets it for "-force-gfx-jobs".
    // Provider: Managers (ObjectModel). Consumers: GfxDevice.
    bool (*graphicsJobs)() = nullptr;
    void (*setGraphicsJobs)(bool enabled) = nullptr;
    // Calls every plug-in's event callback with the code, each between the real device's plug-in
    // brackets (GfxDevice::SendPluginDeviceEvent).
    // Provider: NativePlugins (Foundation). Consumers: GfxDevice.
    void (*sendNativePluginDeviceEvent)(int eventCode) = nullptr;
    // The asynchronous texture upload that the device's AsyncResourceUpload and
    // SyncAsyncResourceUpload run.
    // Provider: Graphics (Services, the upload manager). Consumers: GfxDevice.
    const AsyncResourceUploadHooks* asyncResourceUpload = nullptr;

    // ---- Screenshots ----
    // The render device, screen manager and render loop a screenshot reads.
    // Provider: none in this program (tests). Consumers: Screenshot.
    const ScreenshotServices* screenshot = nullptr;

    // ---- Web requests ----
    // The new URL of a web request's redirect: the script API's WebRequestUtils.RedirectTo(current
    // URL, Location); empty when it failed. Runs as a job of the engine's job queue.
    // Provider: Cil (ObjectModel). Consumers: WebRequest.
    void (*resolveWebRequestRedirect)(const char* currentUrl, const char* location,
                                      EngineString& newUrl) = nullptr;
    // A legacy download's asset-bundle data streamed into a bundle while it arrives
    // (Runtime/WebRequest/WWWStreamedBundle.h); without it such data stays in the download.
    // Provider: AssetBundles (Services). Consumers: WebRequest.
    const WWWStreamedBundleHooks* wwwStreamedBundles = nullptr;

    // ---- Engine services client ----
    // The application facts and advertising-identifier requests of the script API
    // (Runtime/Cil/Bindings/ApplicationBindings.h).
    // Provider: Connect (ObjectModel). Consumers: Cil.
    const ApplicationScriptingHooks* applicationScripting = nullptr;

    // ---- Optional feature modules (accessors in Runtime/Player/ModuleInterfaces.h) ----
    // A present module creates its interface object at start-up and stores it; core code skips
    // the feature while the slot is null. At shutdown the module frees the object under its own
    // memory label and clears the slot. The slots do not own what they point at.
    // The animation module: bindings of animated properties (AnimationInterface.h).
    // Provider: the animation module (at its class registration). Consumers: Graphics, Meshes.
    IAnimation* animation = nullptr;
    // The legacy animation states as network records (AnimationInterface.h). Provider: the
    // animation module (the Animation class's start-up). Consumers: none (legacy networking runs
    // disconnected).
    IAnimationStateNetworkProvider* animationStateNetworkProvider = nullptr;
    // The audio module (AudioInterface.h): its hooks, the shut-down and single-mode scene loads.
    // Provider: Audio (Services). Consumers: SceneLoading.
    IAudio* audio = nullptr;
    // Global illumination: the GI runtime manager (EnlightenInterface.h): the animated emission
    // colour of renderers, the scenes' GI data. Provider: GI (Services). Consumers: Graphics.
    IGIRuntime* enlighten = nullptr;
    // The immediate-mode GUI (Runtime/Input/IMGUIInterface.h).
    // Provider: IMGUI, at Services. Consumers: Cil.
    IIMGUI* imgui = nullptr;
    // The particle system core (ParticleSystemInterface.h).
    // Provider: ParticleSystem (after the engine's initialisation).
    // Consumers: ParticleSystem, Player.
    IParticleSystem* particleSystem = nullptr;
    // Physics and 2D physics (Runtime/Player/PhysicsInterface.h).
    // Provider: Physics, at ObjectModel (the bindings' tests: FakePhysics). Consumers: Cil, Meshes.
    IPhysics* physics = nullptr;
    // Provider: none in this program (tests: FakePhysics). Consumers: Cil.
    IPhysics2D* physics2D = nullptr;
    // Camera ray casts of the mouse events (Runtime/Player/RaycastInterface.h).
    // Provider: none in this program (tests). Consumers: Cil.
    IRaycast* raycast = nullptr;
    // Fonts and text (TextRenderingInterface.h).
    // Provider: TextRendering (its object-model stage). Consumers: Cil.
    TextRendering::ITextRendering* textRendering = nullptr;
};

// The process-wide record (constant-initialised: usable before the engine starts).
EngineServices& GetEngineServices();

// The descriptor entry of a slot the module fills by the end of `level`:
//   const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(transformLink, kEngineLevelObjectModel)};
// Every slot is one pointer, so "filled" means "not null" for all of them.
namespace EngineServicesDetail
{
template <size_t Size> constexpr uint32_t SlotOffset(size_t offset)
{
    static_assert(Size == sizeof(void*), "a service slot is one pointer");
    return uint32_t(offset);
}
} // namespace EngineServicesDetail
#define SK_SERVICE_SLOT(slot, level)                                                                         \
    ServiceSlot                                                                                              \
    {                                                                                                        \
#slot,                                                                                               \
            EngineServicesDetail::SlotOffset < sizeof(EngineServices::slot)>                                 \
                (offsetof(EngineServices, slot)),                                                            \
            level                                                                                            \
    }

// True when the record's slot holds a value.
bool IsServiceSlotFilled(const ServiceSlot& slot);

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
