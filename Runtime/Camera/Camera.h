#pragma once
// Camera: the component that looks at the world (class "Camera", persistent id 20, base
// Behaviour). It owns the view settings (clear mode, viewport, clip planes, projection kind and
// size, depth order, culling mask, rendering path, target texture or display), computes its
// matrices on demand, turns its normalized viewport into pixel rectangles, converts points between
// world, viewport and screen, and culls the renderer scene for the frame (CullResults.h).
//
// Serialized form (version 2), after Behaviour's "m_Enabled": "m_ClearFlags", "m_BackGroundColor",
// "m_NormalizedViewPortRect", "near clip plane", "far clip plane", "field of view", "orthographic"
// (aligned after), "orthographic size", "m_Depth", "m_CullingMask", "m_RenderingPath",
// "m_TargetTexture", "m_TargetDisplay", "m_TargetEye", "m_HDR", "m_OcclusionCulling" (aligned
// after), "m_StereoConvergence", "m_StereoSeparation", "m_StereoMirrorMode". Older files name
// "orthographic" "is ortho graphic". Loading corrects values only through CheckConsistency: the
// rendering path is clamped to -1..3, a perspective near plane below 0.01 becomes 0.01, and the
// far plane is raised to at least near + 0.01.
//
// Matrices are column-major with OpenGL clip conventions (camera space looks down -Z). Each
// automatic matrix is rebuilt at its next read after it was marked dirty; a matrix set from
// outside stays until it is reset.
//
// No camera renders in stereo: the stereo settings are stored and loaded only.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Utilities/EngineCallbacks.h"

class RenderTexture;
class RenderingCommandBuffer;
struct CommandBufferEventLists;
struct RenderLoop;
class CullResults;
class GlobalShaderState;
class Material;
struct CullingParameters;
struct MessageData;
class Camera;
class Shader;
class Texture;
struct CameraRenderState;
struct CameraMatrices;

// The texts the camera logs:
// "Recursive culling with the same camera is not possible." (error)
extern const char* const kRecursiveCullingMessage;
// "Attempting to render from a camera that is currently rendering. Create a copy of the camera
// (Camera.CopyFrom) if you wish to do this." (warning)
extern const char* const kRenderingWhileRenderingMessage;
// "Releasing render texture that is set as Camera.targetTexture!" (error)
extern const char* const kReleasedTargetTextureMessage;
// "Releasing render texture whose render buffer is set as Camera's target buffer with
// Camera.SetTargetBuffers!" (error)
extern const char* const kReleasedTargetBuffersMessage;

// The view a camera renders with: the camera's own (GetRenderingParams) or a caller's.
struct CameraRenderingParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
};

// Render flags of Camera::Render and the steps it shares with the render loops.
enum CameraRenderFlags : uint32_t
{
    kRenderFlagEvenWhenDisabled = 1,
    kRenderFlagSetTargets = 4,
    kRenderFlagPrepareImageFilters = 8,
    kRenderFlagSecondFilterTarget = 32,
    kRenderFlagNoNotifications = 64,
    kRenderFlagNoTargetTextureCopy = 128,
};

// "After executing OnPreRender callback Camera is no longer valid to render." (warning)
extern const char* const kInvalidAfterPreRenderMessage;

// The clear mask of a clear mode (GfxClearFlags; 0: no clear); skybox says whether a skybox
// material exists, fullClears whether the device prefers clearing everything.
uint32_t GetCameraClearMask(uint32_t clearFlags, bool skybox, bool fullClears);
// sRGB to linear per colour channel as clearing converts it (alpha unchanged).
ColorRGBAf BackgroundColorToLinear(const ColorRGBAf& color);

// A ray with an origin and a unit direction.
struct CameraRay
{
    Vector3f origin;
    Vector3f direction;
};

// An image effect of a script behaviour: run by the render loop after opaque geometry (opaque) or
// at the end of the camera.
using ImageFilterFunction = void (*)(Object* behaviour, RenderTexture* source, RenderTexture* destination);
struct ImageFilter
{
    Behaviour* behaviour = nullptr;
    ImageFilterFunction function = nullptr;
    bool transformsToLDR = false;
    bool opaque = false;
};

class Camera : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(Camera, Behaviour)
public:
    enum ClearFlags : uint32_t
    {
        kClearSkybox = 1,
        kClearSolidColor = 2,
        kClearDepthOnly = 3,
        kClearNothing = 4,
    };
    enum RenderingPath : int32_t
    {
        kRenderPathUseGraphicsSettings = -1,
        kRenderPathVertexLit = 0,
        kRenderPathForward = 1,
        kRenderPathLegacyDeferred = 2,
        kRenderPathDeferred = 3,
    };
    enum CameraType : int32_t
    {
        kCameraTypeGame = 1,
        kCameraTypePreview = 4,
    };
    static constexpr int kLayerCount = 32;

    Camera(MemLabelId label, ObjectCreationMode mode);

    // --- Object and behaviour operations ---------------------------------------------------------
    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();
    static void CleanupClass();

    // --- Settings --------------------------------------------------------------------------------
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    float GetFieldOfView() const { return m_FieldOfView; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetNear(float value);
    void SetFar(float value);
    void SetFieldOfView(float value);
    void SetOrthographicSize(float value);
    void SetOrthographic(bool value);
    float GetDepth() const { return m_Depth; }
    // Re-sorts the camera in the render manager when it is there.
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    // 0 default, 1 perspective, 2 orthographic; stored for scripts, run-time only.
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int32_t mode) { m_TransparencySortMode = mode; }
    int32_t GetStoredRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = display; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool value) { m_OcclusionCulling = value; }
    int32_t GetCameraType() const { return m_CameraType; }
    void SetCameraType(int32_t type) { m_CameraType = type; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    // The deferred loops clear the stencil buffer after their lights, before the final pass (run time).
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kLayerCount]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }

    // The render texture the camera draws into (null: the screen). Setting it moves the camera
    // between the render manager's on-screen and off-screen lists.
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    // Explicit render targets: count (1 to 8) colour surfaces and a depth surface, with the render
    // textures they came from; texture is the target texture they stand for (may be null).
    // Refused (logged) for a count outside 1..8.
    void SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                          RenderSurfaceHandle depth, RenderTexture* const* origins);
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    // A render surface being released (with the render texture it belongs to): the target buffers
    // that use it, or all of them when the texture is the target, become empty; released buffers
    // set without a target texture are logged.
    void CheckReleasedTargetBuffers(RenderSurfaceHandle surface, RenderTexture* texture);
    // A render texture being destroyed: when it is the target, the camera goes back to the screen
    // and "Releasing render texture that is set as Camera.targetTexture!" is logged.
    void CheckReleasedTargetTexture(RenderTexture* texture);

    // Aspect: width / height of the pixel rectangle while automatic.
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsAspectAutomatic() const { return m_ImplicitAspect; }

    // --- Matrices --------------------------------------------------------------------------------
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCullingMatrix() const { return GetWorldToClipMatrix(); }
    const Matrix4x4f& GetSecondProjectionMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    bool IsWorldToCameraMatrixAutomatic() const { return m_ImplicitWorldToCamera; }
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsProjectionMatrixAutomatic() const { return m_ImplicitProjection; }
    // This camera's kind of projection for other parameters.
    Matrix4x4f CalculateProjectionMatrix(float fieldOfView, float aspect, float nearPlane,
                                         float farPlane) const;
    // The second projection rebuilt for another near distance (the skybox's).
    Matrix4x4f GetSkyboxProjectionMatrix(float nearPlane) const;
    // The near and far distances shaders see: the stored ones, or those of a custom projection
    // whose upper 3x3 part is diagonal.
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    const Matrix4x4f& GetPreviousViewProjection() const { return m_PreviousViewProjection; }
    // Previous view-projection = the projection in the device's clip space (as
    // CalculateNonJitteredViewProjection) times world-to-camera.
    void UpdatePreviousViewProjection();
    // Velocity = (position - last position) x the time manager's inverse frame time (0 without a
    // time manager); the last position becomes the position. Run before each render.
    void UpdateVelocity();
    // World-space velocity per second of the last UpdateVelocity.
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // The transform-changed message: world-to-camera and world-to-clip are rebuilt at next read.
    void OnTransformChanged(MessageData& data);
    // The camera's position and viewing direction (the negated z axis of camera-to-world).
    Vector3f GetPosition() const;
    Vector3f GetForward() const;

    // --- Pixel rectangles and validity -----------------------------------------------------------
    // The normalized viewport on the current target, clipped to it.
    Rectf GetPixelRect() const;
    // The pixel rectangle rounded so that adjacent viewports share their edges.
    RectInt GetScreenViewportRectInt() const;
    // The size of what the camera draws into: target texture, target display or screen.
    void GetTargetSize(float& width, float& height) const;
    bool IsValidToRender() const;
    // The rendering path in effect: -1 takes the default (forward); deferred paths need a
    // perspective, centred projection.
    int32_t GetRenderingPath() const;
    bool IsStereoEnabled() const { return false; }

    // --- Conversions -----------------------------------------------------------------------------
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* success = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point, bool* success = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    CameraRay ScreenPointToRay(float x, float y) const;
    // The world distance between the bottom corners of the pixel rectangle at the far plane.
    float GetFarPlaneWorldWidth() const;

    // --- Culling and rendering -------------------------------------------------------------------
    // Culls with lights and shadows (and occlusion when it is on); CullResults.h.
    void Cull(CullResults& results, uint32_t extraFlags = 0);
    void CustomCull(const CullingParameters& parameters, CullResults& results);
    // Runs the camera's render step (the render manager's hook) with valid cull results, marked
    // as rendering and as the render manager's current camera; a camera that renders already is
    // refused with a warning.
    void Render(CullResults& results, uint32_t renderFlags);
    bool IsCulling() const { return m_IsCulling; }
    // The renderers submitted for this camera for one frame.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(); }
    bool IsRendering() const { return m_IsRendering; }
    // Culls even when disabled, lights and shadows included (occlusion when it is on); the tag
    // (-1 when empty) is used only with a shader.
    void CullWithReplacement(CullResults& results, Shader* replacement, const char* tag);
    // The camera's own replacement shader (not stored): projectors skip a camera that has one.
    void SetReplacementShader(Shader* shader);
    void ResetReplacementShader() { m_ReplacementShader = PPtr<Shader>(); }
    // Null without one or when it is gone.
    Shader* GetReplacementShader() const;

    // --- On-demand and cubemap rendering (CameraOnDemandRender.cpp, CameraRenderState.h) -----------
    // The device's viewport, scissor, active render texture, sRGB write, the current camera, the
    // device matrices and the pass context's depth textures.
    static void SaveRenderState(CameraRenderState& state, GlobalShaderState& context);
    // The saved camera current again (its shader values set up again when it exists), then the
    // device state and the two texture values.
    static void RestoreRenderState(const CameraRenderState& state, GlobalShaderState& context);
    void GetMatrices(CameraMatrices& out) const;
    // Marks every matrix cache dirty.
    void SetMatrices(const CameraMatrices& matrices);
    // An on-demand cull and render (the script Render call: flags 4, no shader, empty tag); flag
    // 16 keeps the device state the render leaves. Returns silently when the device is not in a
    // valid state.
    void RenderImmediately(uint32_t flags, Shader* replacement, const char* tag);
    // Renders the faces of the mask into a readable RGBA32, ARGB32 or RGB24 cubemap texture or a
    // cube render texture; false (logged, see CameraRenderState.h) when refused.
    bool RenderToCubemap(Texture* target, uint32_t faceMask);

    // --- Rendering steps (CameraRender.cpp) -------------------------------------------------------
    CameraRenderingParams GetRenderingParams() const;
    // HDR keyword, current target, targets and viewport (flag 4), device matrices and the camera's
    // built-in shader values.
    void SetupRender(GlobalShaderState& context, const CameraRenderingParams& params, uint32_t renderFlags);
    void SetupRenderWithDefaultParams(GlobalShaderState& context, uint32_t renderFlags);
    void SetCameraShaderProps(GlobalShaderState& context, const CameraRenderingParams& params);
    // Post-render callbacks and the "OnPostRender" message (unless flag 64), winding reset.
    void FinishRendering(uint32_t renderFlags);
    // Clears the current target by the clear mode (colourOnly drops depth and stencil).
    void Clear(bool colorOnly = false);
    // The skybox between the camera events 14 and 15 when the camera clears to the sky.
    void RenderSkybox();
    // When the game object carries an enabled GUI layer: its elements for the pixel rectangle and
    // the culling mask.
    void RenderGUILayer(GlobalShaderState& context);
    Material* GetSkyboxMaterial() const;
    bool CalculateUsingHDR() const;
    bool IsUsingHDR() const { return m_UsingHDR; }
    // The target the camera draws into while it renders (null: the back buffer).
    RenderTexture* GetCurrentTargetTexture() const;
    // Called with (camera, user data) after each render, in registration order.
    using PostRenderCallback = void (*)(Camera& camera, void* userData);
    void AddPostRenderCallback(PostRenderCallback callback, void* userData);
    void RemovePostRenderCallbacks() { m_PostRenderCallbacks.clear(); }

    // --- Depth textures (CameraDepthTextures.cpp) ---------------------------------------------------
    // Decides the frame's depth and depth-normals textures ("SOFTPARTICLES_ON" with them), draws
    // them and binds them as "_CameraDepthTexture" / "_CameraDepthNormalsTexture" (and their
    // "_Last..." names) in the pass context.
    void PrepareDepthTextures(CullResults& results, GlobalShaderState& context);
    void RenderDepthTexture(CullResults& results, GlobalShaderState& context);
    void RenderDepthNormalsTexture(CullResults& results, GlobalShaderState& context);
    // Both textures back to the temporary pool (end of the camera's render).
    void ReleaseDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

    // --- Render loop --------------------------------------------------------------------------------
    // The camera's render loop (Runtime/RenderLoops/RenderLoop.h), made by the render loops on the
    // camera's first render; the camera deletes it with the given function when it is destroyed
    // (or when another loop is set).
    using RenderLoopDeleter = void (*)(RenderLoop* loop);
    RenderLoop* GetRenderLoop() const { return m_RenderLoop; }
    void SetRenderLoop(RenderLoop* loop, RenderLoopDeleter deleter);

    // --- Image filters ---------------------------------------------------------------------------
    // Opaque filters go to the first list, the others to the second; within a list entries keep
    // the order of their behaviours on the game object.
    void AddImageFilter(const ImageFilter& filter);
    // Removes every entry of the behaviour and function from both lists.
    void RemoveImageFilter(const ImageFilter& filter);
    const dynamic_array<ImageFilter>& GetImageFilters(bool opaque) const
    {
        return opaque ? m_OpaqueImageFilters : m_ImageFilters;
    }

    // --- Command buffers (CameraEvent, CommandBufferEventLists.h) ---------------------------------
    // Each entry holds a reference; the lists are made on the first add.
    void AddCommandBuffer(int32_t event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffer(int32_t event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int32_t event);
    void RemoveAllCommandBuffers();
    size_t GetCommandBufferCount(int32_t event) const;
    // Prepares every buffer of the event, then executes them in the order they were added.
    void RunCommandBuffers(int32_t event);

private:
    ~Camera() override;
    void MarkProjectionDirty();
    void StoreTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                            RenderSurfaceHandle depth, RenderTexture* const* origins, bool explicitBuffers);
    void ReAddToManager();

    // Serialized.
    uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    BitField m_CullingMask{0xFFFFFFFFu};
    int32_t m_RenderingPath = kRenderPathUseGraphicsSettings;
    PPtr<RenderTexture> m_TargetTexture;
    PPtr<Shader> m_ReplacementShader;
    int32_t m_TargetDisplay = 0;
    int32_t m_TargetEye = 3;
    bool m_HDR = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;
    bool m_StereoMirrorMode = false;

    // Run-time.
    uint32_t m_EventMask = 0xFFFFFFFFu;
    int32_t m_TransparencySortMode = 0;
    uint32_t m_DepthTextureMode = 0;
    bool m_ClearStencilAfterLightingPass = false;
    float m_LayerCullDistances[kLayerCount] = {};
    bool m_LayerCullSpherical = false;
    float m_Aspect = 1.0f;
    bool m_ImplicitAspect = true;
    int32_t m_CameraType = kCameraTypeGame;
    bool m_IsCulling = false;
    bool m_IsRendering = false;
    bool m_UsingHDR = false;
    // Both are looked up on use: an image filter (a script call) may destroy either.
    LiveObject<RenderTexture> m_CurrentTargetTexture;
    // While the camera has image filters: the temporary it renders into.
    LiveObject<RenderTexture> m_ImageFilterSource;
    // The frame's depth textures, from the temporary pool.
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    RenderLoop* m_RenderLoop = nullptr;
    RenderLoopDeleter m_RenderLoopDeleter = nullptr;
    CommandBufferEventLists* m_CommandBuffers = nullptr;
    struct PostRenderEntry
    {
        PostRenderCallback callback;
        void* userData;
    };
    dynamic_array<PostRenderEntry> m_PostRenderCallbacks;
    static constexpr int kMaxTargetBuffers = 8;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxTargetBuffers] = {};
    int32_t m_TargetBufferOrigins[kMaxTargetBuffers] = {}; // instance ids of the render textures
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    bool m_ExplicitTargetBuffers = false;
    IntermediateRenderers m_IntermediateRenderers;
    dynamic_array<ImageFilter> m_OpaqueImageFilters;
    dynamic_array<ImageFilter> m_ImageFilters;

    // Matrix caches.
    mutable Matrix4x4f m_WorldToCamera;
    mutable Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldToClip;
    mutable Matrix4x4f m_SecondProjection;
    Matrix4x4f m_PreviousViewProjection;
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_LastPosition = Vector3f(0, 0, 0);
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitSecondProjection = true;
    mutable bool m_DirtyWorldToCamera = true;
    mutable bool m_DirtyProjection = true;
    mutable bool m_DirtyWorldToClip = true;
    mutable bool m_DirtySecondProjection = true;
};

// The camera as the per-renderer-type callbacks see it (EngineCallbacks::rendererTypeVisible).
RendererCallbackCamera MakeRendererCallbackCamera(const Camera& camera);

void RegisterClass_Camera();

// The camera's projection converted to the current device's clip-space convention (its depth
// range; OpenGL clip space leaves it alone; without a device it stays as it is), times the
// camera's world-to-camera matrix.
Matrix4x4f CalculateNonJitteredViewProjection(const Camera& camera);
// The graphics settings' motion-vector shader is on, resolves and is supported, and the device
// renders into format 13 (two half floats).
bool MotionVectorsSupported();
