/*
 * Turns a camera's settings into matrices, pixel rectangles, point conversions and visible lists.
 * Setters store values and raise dirty flags, and the const matrix getters rebuild their caches
 * when next asked. A new target or viewport also refreshes an implicit aspect, and a new depth or
 * target re-registers the camera with the render manager. CustomCull is the long path: a script
 * message, culling planes, renderer nodes, lights and shadows, then callbacks; scripts on the way
 * may destroy the camera, so its liveness is checked after them. Class start-up installs the
 * render manager and camera services, and clean-up removes them.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/CameraFrameServices.h"
#include "Runtime/Camera/GrabPasses.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include <new>
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Graphics/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/EngineCallbacks.h"

const char* const kRecursiveCullingMessage = "Recursive culling with the same camera is not possible.";
const char* const kRenderingWhileRenderingMessage =
    "Attempting to render from a camera that is currently rendering. Create a copy of the camera "
    "(Camera.CopyFrom) "
    "if you wish to do this.";
const char* const kReleasedTargetBuffersMessage = "Releasing render texture whose render buffer is set as "
                                                  "Camera's target buffer with Camera.SetTargetBuffers!";
const char* const kReleasedTargetTextureMessage =
    "Releasing render texture that is set as Camera.targetTexture!";

namespace
{
const ColorRGBAf kDefaultBackgroundColor(0.19215687f, 0.3019608f, 0.4745098f, 0.0f);

// The integer part of v + 0.5, rounding halves away from the left edge the same way everywhere.
int32_t RoundToPixel(float v)
{
    // The conversion to int cuts towards zero, so a negative sum needs almost 1 taken off first to
    // round down: 2.5 becomes 3.0 and gives 3, while -1.2 becomes -0.7, then about -1.7, and gives
    // -1.
    const float shifted = v + 0.5f;
    return shifted >= 0.0f ? int32_t(shifted) : int32_t(shifted - 0.99999994f);
}

// Clip depth over w runs from -1 at distance n to 1 at distance r. m[11] is -1, so w is the
// distance in front of a camera that looks down -z. For n = 1 and r = 3, m[10] is -2 and m[14] is
// -3: a point at z = -1 gets depth 2 - 3 = -1 over w = 1. A zero aspect, a zero angle or equal
// planes divide by zero.
Matrix4x4f PerspectiveProjection(float fieldOfView, float aspect, float n, float r)
{
    const float halfAngle = fieldOfView * 0.5f * 3.14159265358979f / 180.0f;
    const float c = std::cos(halfAngle) / std::sin(halfAngle);
    Matrix4x4f m = Matrix4x4f::zero;
    m[0] = c / aspect;
    m[5] = c;
    m[10] = (r + n) / (n - r);
    m[14] = 2.0f * r * n / (n - r);
    m[11] = -1.0f;
    return m;
}

// size is half the visible height. With size 5 and aspect 2 the box is 20 wide and 10 high, so
// m[0] is 0.1 and m[5] is 0.2. The last row stays 0, 0, 0, 1, the pattern by which other methods
// recognise an orthographic matrix.
Matrix4x4f OrthographicProjection(float size, float aspect, float n, float r)
{
    const float left = -size * aspect, right = size * aspect, bottom = -size, top = size;
    Matrix4x4f m = Matrix4x4f::zero;
    m[0] = 2.0f / (right - left);
    m[12] = -(right + left) / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[13] = -(top + bottom) / (top - bottom);
    m[10] = -2.0f / (r - n);
    m[14] = -(r + n) / (r - n);
    m[15] = 1.0f;
    return m;
}

bool CurrentCameraPixelSize(int32_t& width, int32_t& height)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const RectInt rect = camera->GetScreenViewportRectInt();
    width = rect.width;
    height = rect.height;
    return true;
}
} // namespace

Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BackGroundColor(kDefaultBackgroundColor),
      m_NormalizedViewPortRect(0, 0, 1, 1), m_OpaqueImageFilters(label), m_ImageFilters(label),
      m_WorldToCamera(Matrix4x4f::identity), m_Projection(Matrix4x4f::identity),
      m_WorldToClip(Matrix4x4f::identity), m_SecondProjection(Matrix4x4f::identity),
      m_PreviousViewProjection(Matrix4x4f::identity)
{
}

Camera::~Camera()
{
    // When CleanupBeforeDestroy ran, it already destroyed the lists and cleared the pointer.
    // Setting a null loop hands the owned one to its deleter.
    DestroyCommandBufferEventLists(m_CommandBuffers);
    SetRenderLoop(nullptr, nullptr);
}

void Camera::SetRenderLoop(RenderLoop* loop, RenderLoopDeleter deleter)
{
    // The camera owns its loop through the deleter stored with it. Setting the loop it already has
    // must not free it, so only the deleter is replaced then; a null loop also drops the deleter.
    if (m_RenderLoop != nullptr && m_RenderLoop != loop && m_RenderLoopDeleter != nullptr)
        m_RenderLoopDeleter(m_RenderLoop);
    m_RenderLoop = loop;
    m_RenderLoopDeleter = loop != nullptr ? deleter : nullptr;
}

// --- Object and behaviour operations -------------------------------------------------------------

void Camera::Reset()
{
    Super::Reset();
    m_BackGroundColor = kDefaultBackgroundColor;
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_ClearFlags = kClearSkybox;
    m_RenderingPath = kRenderPathUseGraphicsSettings;
    m_TargetEye = 3;
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = m_DirtySecondProjection = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath =
        std::clamp(m_RenderingPath, int32_t(kRenderPathUseGraphicsSettings), int32_t(kRenderPathDeferred));
    // The near limit comes first because the far limit is measured from it: near 0 and far 0
    // become 0.01 and 0.02. An orthographic camera may keep a near plane at zero or behind itself.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 1) == 0 && IsAddedToManager())
        ReAddToManager();
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = m_DirtySecondProjection = true;
    if (m_ImplicitAspect)
        ResetAspect();
}

RenderTexture* Camera::GetCurrentTargetTexture() const
{
    return m_CurrentTargetTexture.Get();
}

void Camera::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    // A camera destroyed by a script call during its own render gives back what the render held.
    if (TempBufferManager* pool = GetTempBufferManager())
        pool->ReleaseTempBuffer(m_ImageFilterSource.Get());
    m_ImageFilterSource = LiveObject<RenderTexture>();
    ReleaseDepthTextures();
    m_OpaqueImageFilters.clear();
    m_ImageFilters.clear();
    ClearIntermediateRenderers();
    DestroyCommandBufferEventLists(m_CommandBuffers);
    // The destructor destroys whatever this pointer holds, so leaving it set would destroy the
    // lists twice.
    m_CommandBuffers = nullptr;
    // A later camera at this address must not inherit this one's LOD state.
    if (LODGroupManager* lods = GetLODGroupManager())
        lods->RemoveCameraLODRecord(this);
}

void Camera::AddCommandBuffer(int32_t event, RenderingCommandBuffer* buffer)
{
    if (m_CommandBuffers == nullptr)
        m_CommandBuffers = CreateCommandBufferEventLists(kCameraEventCount);
    AddEventCommandBuffer(*m_CommandBuffers, event, buffer);
}

void Camera::RemoveCommandBuffer(int32_t event, RenderingCommandBuffer* buffer)
{
    if (m_CommandBuffers != nullptr)
        RemoveEventCommandBuffer(*m_CommandBuffers, event, buffer);
}

void Camera::RemoveCommandBuffers(int32_t event)
{
    if (m_CommandBuffers != nullptr)
        ClearEventCommandBuffers(*m_CommandBuffers, event);
}

void Camera::RemoveAllCommandBuffers()
{
    if (m_CommandBuffers != nullptr)
        ClearAllCommandBuffers(*m_CommandBuffers);
}

size_t Camera::GetCommandBufferCount(int32_t event) const
{
    return m_CommandBuffers != nullptr ? GetEventCommandBufferCount(*m_CommandBuffers, event) : 0;
}

void Camera::RunCommandBuffers(int32_t event)
{
    if (m_CommandBuffers == nullptr || GetEventCommandBufferCount(*m_CommandBuffers, event) == 0)
        return;
    ExecuteEventCommandBuffers(*m_CommandBuffers, event);
    ExecuteEventCommandBuffers(*m_CommandBuffers, event, GetGlobalShaderState());
}

// Starts the motion history afresh: the current position becomes the last one and the velocity is
// zero, so the first UpdateVelocity does not measure a jump from wherever the camera was before.
// The aspect is refreshed first because the stored view-projection is computed from it.
void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(*this);
    if (m_ImplicitAspect)
        ResetAspect();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0, 0, 0);
    UpdatePreviousViewProjection();
}

void Camera::RemoveFromManager()
{
    ClearIntermediateRenderers();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(*this);
}

// Goes to the manager directly instead of through RemoveFromManager and AddToManager, so the
// intermediate renderers, velocity and previous view-projection survive a change of depth or
// target.
void Camera::ReAddToManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->RemoveCamera(*this);
    manager->AddCamera(*this);
}

// --- Settings ------------------------------------------------------------------------------------

void Camera::MarkProjectionDirty()
{
    // World-to-camera is left out because it does not depend on the lens. The world-to-clip
    // product needs its own flag: reading the projection alone clears m_DirtyProjection while the
    // product is still old.
    m_DirtyProjection = m_DirtyWorldToClip = m_DirtySecondProjection = true;
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}
void Camera::SetFar(float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}
void Camera::SetFieldOfView(float value)
{
    m_FieldOfView = value;
    MarkProjectionDirty();
}
void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    MarkProjectionDirty();
}
void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    MarkProjectionDirty();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsAddedToManager())
        ReAddToManager();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    // An entry of 0 means that the layer has no distance of its own: CustomCull puts the far clip
    // distance in its place when culling by far plane.
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.Dereference();
}

// Null means the back buffer: its surfaces are stored as the targets, or null ones without a
// device, and the size then comes from the screen because the buffers are not marked explicit.
void Camera::SetTargetTexture(RenderTexture* texture)
{
    if (texture != nullptr)
    {
        const RenderSurfaceHandle color = texture->GetColorSurface();
        StoreTargetBuffers(texture, 1, &color, texture->GetDepthSurface(), &texture, false);
        return;
    }
    GfxDevice* device = GetEngineServices().gfxDevice;
    const RenderSurfaceHandle color = device != nullptr ? device->GetBackBufferColorSurface() : nullptr;
    const RenderSurfaceHandle depth = device != nullptr ? device->GetBackBufferDepthSurface() : nullptr;
    RenderTexture* const noOrigin = nullptr;
    StoreTargetBuffers(nullptr, 1, &color, depth, &noOrigin, false);
}

void Camera::SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                              RenderSurfaceHandle depth, RenderTexture* const* origins)
{
    SK_REFUSE_IF_OBJ_VOID(
        count < 1 || count > kMaxTargetBuffers || colors == nullptr || origins == nullptr, GetInstanceID(),
        "Camera.SetTargetBuffers: %d colour buffers are not allowed (1 to %d).", count, kMaxTargetBuffers);
    // Buffers count as explicit only without a texture, since GetTargetSize asks the texture
    // first. The first explicit colour buffer then supplies the camera's pixel size.
    StoreTargetBuffers(texture, count, colors, depth, origins, texture == nullptr && colors[0] != nullptr);
}

void Camera::StoreTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                RenderSurfaceHandle depth, RenderTexture* const* origins,
                                bool explicitBuffers)
{
    const int32_t id = texture != nullptr ? texture->GetInstanceID() : 0;
    if (id == m_TargetTexture.GetInstanceID())
    {
        // With no texture both ids are 0, so the surfaces must be compared to see whether anything
        // changed; a call that changes nothing skips the re-registration below.
        bool same = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer;
        for (int i = 0; same && i < count; ++i)
            same = colors[i] == m_TargetColorBuffers[i];
        if (texture != nullptr || same)
            return;
    }
    m_TargetTexture.SetInstanceID(id);
    // Slots past count are cleared, so no surface of an earlier, longer set stays behind. Origins
    // are kept as instance ids, not pointers, and 0 means none.
    for (int i = 0; i < kMaxTargetBuffers; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colors[i] : nullptr;
        m_TargetBufferOrigins[i] = i < count && origins[i] != nullptr ? origins[i]->GetInstanceID() : 0;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    m_ExplicitTargetBuffers = explicitBuffers;
    if (m_ImplicitAspect)
        ResetAspect();
    if (IsAddedToManager())
        ReAddToManager();
    // When this camera is the manager's current one it is set again, after the new buffers are
    // stored, so that a change made during its render is passed on.
    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr && manager->GetCurrentCamera() == this)
        manager->SetCurrentCamera(this);
}

// Forgets all target buffers when one of them is being released, so no released surface stays
// stored. A null surface never matches, although empty slots are null too. The count returns to 1,
// the least that SetTargetBuffers accepts. The error is for cameras aimed at bare buffers; a
// camera whose target is a texture is reported by CheckReleasedTargetTexture.
void Camera::CheckReleasedTargetBuffers(RenderSurfaceHandle surface, RenderTexture* texture)
{
    bool matched = surface != nullptr && surface == m_TargetDepthBuffer;
    for (int i = 0; i < m_TargetColorBufferCount && !matched; ++i)
        matched = surface != nullptr && surface == m_TargetColorBuffers[i];
    const bool isTarget = texture != nullptr && texture->GetInstanceID() == m_TargetTexture.GetInstanceID();
    if (!matched && !isTarget)
        return;
    for (int i = 0; i < kMaxTargetBuffers; ++i)
    {
        m_TargetColorBuffers[i] = nullptr;
        m_TargetBufferOrigins[i] = 0;
    }
    m_TargetColorBufferCount = 1;
    m_TargetDepthBuffer = nullptr;
    m_ExplicitTargetBuffers = false;
    if (matched && m_TargetTexture.IsNull())
        SK_LOG_ERROR_OBJ(kReleasedTargetBuffersMessage, GetInstanceID());
}

void Camera::CheckReleasedTargetTexture(RenderTexture* texture)
{
    if (texture == nullptr || texture->GetInstanceID() != m_TargetTexture.GetInstanceID())
        return;
    SetTargetTexture(nullptr);
    SK_LOG_ERROR_OBJ(kReleasedTargetTextureMessage, GetInstanceID());
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

// Goes back to following the target: a viewport covering the left half of a 1920 by 1080 target
// gives 960 / 1080, about 0.89. A rectangle without height gives 1 instead of a division by zero.
// SetAspect ends this until the next call here.
void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect();
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

// --- Matrices ------------------------------------------------------------------------------------

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_ImplicitWorldToCamera && m_DirtyWorldToCamera)
    {
        Matrix4x4f worldToLocal = Matrix4x4f::identity;
        if (GameObject* gameObject = GetGameObjectPtr())
        {
            if (Transform* transform = gameObject->QueryComponent<Transform>())
                worldToLocal = transform->GetWorldToLocalMatrix();
        }
        // Transforms look along +z but view space looks along -z, so the z row is negated: a point
        // 5 units ahead has local z 5 and view z -5. Without a transform the view is this flip
        // alone.
        Matrix4x4f flip = Matrix4x4f::identity;
        flip[10] = -1.0f;
        MultiplyMatrices4x4(flip, worldToLocal, m_WorldToCamera);
        m_DirtyWorldToCamera = false;
    }
    return m_WorldToCamera;
}

// Inverts the matrix in use rather than reading the transform, so position and direction also hold
// for an explicitly set view matrix. The inverse is not cached; each call computes it again.
Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f out;
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), out);
    return out;
}

Matrix4x4f Camera::CalculateProjectionMatrix(float fieldOfView, float aspect, float nearPlane,
                                             float farPlane) const
{
    return m_Orthographic ? OrthographicProjection(m_OrthographicSize, aspect, nearPlane, farPlane)
                          : PerspectiveProjection(fieldOfView, aspect, nearPlane, farPlane);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_ImplicitProjection && m_DirtyProjection)
    {
        m_Projection = CalculateProjectionMatrix(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
        m_DirtyProjection = false;
    }
    return m_Projection;
}

const Matrix4x4f& Camera::GetSecondProjectionMatrix() const
{
    if (m_ImplicitSecondProjection && m_DirtySecondProjection)
    {
        m_SecondProjection = CalculateProjectionMatrix(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
        m_DirtySecondProjection = false;
    }
    return m_SecondProjection;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // The product is stale if either implicit factor is, even when its own flag is clear. Explicit
    // factors need no test because their setters raise the product's flag.
    if (m_DirtyWorldToClip || (m_ImplicitWorldToCamera && m_DirtyWorldToCamera) ||
        (m_ImplicitProjection && m_DirtyProjection))
    {
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClip);
        m_DirtyWorldToClip = false;
    }
    return m_WorldToClip;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_ImplicitWorldToCamera = false;
    m_DirtyWorldToClip = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = true;
    // Elements 2 and 6 are the x and y terms of clip depth; a non-zero one means a tilted near
    // plane. Such a matrix is not copied, and the second projection keeps its earlier value, which
    // GetSkyboxProjectionMatrix then uses.
    if (matrix[2] == 0.0f && matrix[6] == 0.0f)
    {
        m_SecondProjection = matrix;
        m_ImplicitSecondProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = m_ImplicitSecondProjection = true;
    MarkProjectionDirty();
}

// Swaps the near plane and keeps the view angles. An orthographic matrix needs just its two depth
// terms rewritten. For a perspective one the extents are recovered from the matrix: near 0.3 and
// m[0] = 1 give a width of 0.6; centred, that is -0.3 to 0.3, and a new near plane of 0.1 scales
// it to -0.1 to 0.1.
Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearPlane) const
{
    Matrix4x4f m = GetSecondProjectionMatrix();
    if (m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f)
    {
        m[10] = -2.0f / (m_FarClip - nearPlane);
        m[14] = -(m_FarClip + nearPlane) / (m_FarClip - nearPlane);
        return m;
    }
    // The frustum's extents at the camera's near plane, scaled to the new near plane.
    const float n = m_NearClip;
    const float width = 2.0f * n / m[0], height = 2.0f * n / m[5];
    const float sumX = m[8] * width, sumY = m[9] * height; // right + left, top + bottom
    const float scale = nearPlane / n;
    const float left = (sumX - width) * 0.5f * scale, right = (sumX + width) * 0.5f * scale;
    const float bottom = (sumY - height) * 0.5f * scale, top = (sumY + height) * 0.5f * scale;
    Matrix4x4f out;
    out.SetFrustum(left, right, bottom, top, nearPlane, m_FarClip);
    return out;
}

// Measures the near distance from an explicitly set projection. The plane is the sum of the
// matrix's third and fourth rows: with near 1 and far 3, m[10] = -2, m[11] = -1 and m[14] = -3
// give a normal of length 3 and 3 / 3 = 1. Implicit, off-centre or sheared matrices, and a normal
// of length 0, answer with the stored clip distance instead.
float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f ||
        m[8] != 0.0f || m[9] != 0.0f)
        return m_NearClip;
    const Vector3f n(m[2] + m[3], m[6] + m[7], m[10] + m[11]);
    const float length = Magnitude(n);
    return length > 0.0f ? -(m[14] + m[15]) / length : m_NearClip;
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f ||
        m[8] != 0.0f || m[9] != 0.0f)
        return m_FarClip;
    // The far plane is the fourth row minus the third: with near 1 and far 3 the normal is (0, 0,
    // 1) and the distance 0 + 3 = 3.
    const Vector3f f(m[3] - m[2], m[7] - m[6], m[11] - m[10]);
    const float length = Magnitude(f);
    return length > 0.0f ? (m[15] - m[14]) / length : m_FarClip;
}

void Camera::UpdatePreviousViewProjection()
{
    m_PreviousViewProjection = CalculateNonJitteredViewProjection(*this);
}

// Speed is measured from call to call: 0.5 units in a frame of 0.02 seconds, inverse 50, gives 25
// units per second. The position comes from the view matrix, so an explicit one counts. Without a
// time manager the inverse is 0 and so is the velocity. A second call in the same frame would find
// no movement and leave zero.
void Camera::UpdateVelocity()
{
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const float inverseFrameTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    m_Velocity = (position - m_LastPosition) * inverseFrameTime;
    m_LastPosition = position;
}

Matrix4x4f CalculateNonJitteredViewProjection(const Camera& camera)
{
    // This is a copy, because the device rewrites the matrix in place for its own clip space and
    // the camera's cached projection must stay unchanged.
    Matrix4x4f projection = camera.GetProjectionMatrix();
    if (const GfxDevice* device = GetEngineServices().gfxDevice)
        device->CalculateDeviceProjectionMatrix(projection, GetGraphicsCaps().usesOpenGLClipSpace, false);
    Matrix4x4f result;
    MultiplyMatrices4x4(projection, camera.GetWorldToCameraMatrix(), result);
    return result;
}

// Needs a shader as well as a format: missing settings, a mode of 0, a shader that does not
// resolve or one that is not supported turns motion vectors off, as does a missing two-channel
// half-float target.
bool MotionVectorsSupported()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return false;
    const BuiltinShaderSettings& motion = settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors);
    const Shader* shader = motion.m_Mode != 0 ? motion.m_Shader.Dereference() : nullptr;
    return shader != nullptr && shader->IsSupported() &&
           GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatRGHalf];
}

void Camera::OnTransformChanged(MessageData&)
{
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

Vector3f Camera::GetPosition() const
{
    return GetCameraToWorldMatrix().GetPosition();
}

Vector3f Camera::GetForward() const
{
    const Vector3f forward = -GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(forward);
    return length > 0.00001f ? forward / length : Vector3f(0, 0, 0);
}

// --- Pixel rectangles and validity ---------------------------------------------------------------

void Camera::GetTargetSize(float& width, float& height) const
{
    // The sources are tried in order: target texture, explicit buffers, then the screen. Without a
    // screen manager the size is 0 by 0, which gives an empty pixel rectangle and an aspect of 1.
    if (RenderTexture* texture = GetTargetTexture())
    {
        width = float(texture->GetWidth());
        height = float(texture->GetHeight());
        return;
    }
    if (m_ExplicitTargetBuffers && m_TargetColorBuffers[0] != nullptr)
    {
        width = float(m_TargetColorBuffers[0]->width);
        height = float(m_TargetColorBuffers[0]->height);
        return;
    }
    ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
}

Rectf Camera::GetPixelRect() const
{
    float w, h;
    GetTargetSize(w, h);
    const Rectf& v = m_NormalizedViewPortRect;
    // The rectangle is cut to the target by its edges. On a target 800 wide, x = -0.25 and width 1
    // give -200 to 600, so the result starts at 0 and is 600 wide. A viewport fully outside ends
    // up with size 0, not a negative one.
    const float x = v.x * w, y = v.y * h, width = v.width * w, height = v.height * h;
    const float clippedX = std::max(x, 0.0f), clippedY = std::max(y, 0.0f);
    return Rectf(clippedX, clippedY, std::max(std::min(x + width, w) - clippedX, 0.0f),
                 std::max(std::min(y + height, h) - clippedY, 0.0f));
}

RectInt Camera::GetScreenViewportRectInt() const
{
    // Edges are rounded, not sizes, so neighbouring viewports neither overlap nor leave a gap.
    // Take two halves of a target 5 wide: the left runs from 0 to 2.5 and gets width 3, the right
    // starts at 3 and gets 5 - 3 = 2.
    const Rectf r = GetPixelRect();
    RectInt out;
    out.x = RoundToPixel(r.x);
    out.y = RoundToPixel(r.y);
    out.width = int32_t(r.x + r.width + 0.5f) - out.x;
    out.height = int32_t(r.y + r.height + 0.5f) - out.y;
    return out;
}

// The setters store what they are given, so the values are checked here before use. The
// comparisons are written so that NaN fails them. An orthographic size may be negative but not
// almost zero, which would make the projection divide by almost nothing; perspective needs a
// positive near plane.
bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (!(v.width > 1e-5f && v.height > 1e-5f && v.x < 1.0f && v.x + v.width > 0.0f && v.y < 1.0f &&
          v.y + v.height > 0.0f))
        return false;
    if (!(m_NearClip < m_FarClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

int32_t Camera::GetRenderingPath() const
{
    int32_t path = m_RenderingPath;
    // The active tier's path of the graphics settings; forward without settings.
    if (path == kRenderPathUseGraphicsSettings)
    {
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        path = settings != nullptr ? settings->GetActiveTierSettings().renderingPath : kRenderPathForward;
        path = std::clamp(path, int32_t(kRenderPathVertexLit), int32_t(kRenderPathDeferred));
    }
    if (path == kRenderPathLegacyDeferred || path == kRenderPathDeferred)
    {
        // The deferred paths need the device's support of each and a perspective projection that
        // is neither off-centre nor oblique.
        const GraphicsCaps& caps = GetGraphicsCaps();
        const bool supported =
            path == kRenderPathDeferred ? caps.supportsDeferredShading : caps.supportsLegacyDeferred;
        const Matrix4x4f projection = GetProjectionMatrix();
        if (!supported || m_Orthographic || projection.m_Data[2] != 0.0f || projection.m_Data[6] != 0.0f)
            path = kRenderPathForward;
    }
    return path;
}

// --- Conversions ---------------------------------------------------------------------------------

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* success) const
{
    // The resulting z is the depth along the viewing direction, not the length of the ray, and is
    // negative behind the camera, where the call still reports success. Only a w near 0 fails,
    // with a zero result. Clip x / w = 0 on a rectangle 800 wide that starts at 0 gives pixel 400.
    const RectInt rect = GetScreenViewportRectInt();
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector4f clip = GetWorldToClipMatrix().MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    if (std::fabs(clip.w) <= 1e-7f)
    {
        if (success != nullptr)
            *success = false;
        return Vector3f(0, 0, 0);
    }
    if (success != nullptr)
        *success = true;
    Vector3f screen;
    screen.x = float(rect.x) + (clip.x / clip.w + 1.0f) * 0.5f * float(rect.width);
    screen.y = float(rect.y) + (clip.y / clip.w + 1.0f) * 0.5f * float(rect.height);
    screen.z = -Dot(p - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ());
    return screen;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& s, bool* success) const
{
    if (success != nullptr)
        *success = false;
    const RectInt rect = GetScreenViewportRectInt();
    if (rect.width == 0 || rect.height == 0)
        return Vector3f(0, 0, 0);
    const float ndcX = 2.0f * (s.x - float(rect.x)) / float(rect.width) - 1.0f;
    const float ndcY = 2.0f * (s.y - float(rect.y)) / float(rect.height) - 1.0f;
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld);
    // The depth 0.95 merely picks some point on the pixel's line inside the frustum; the code
    // below moves it to the wanted depth.
    const Vector4f q4 = clipToWorld.MultiplyVector4(Vector4f(ndcX, ndcY, 0.95f, 1.0f));
    if (std::fabs(q4.w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    const Vector3f q(q4.x / q4.w, q4.y / q4.w, q4.z / q4.w);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const float d = Dot(q - position, forward);
    if (std::fabs(d) < 1e-6f)
        return Vector3f(0, 0, 0);
    if (success != nullptr)
        *success = true;
    const Matrix4x4f& projection = GetProjectionMatrix();
    const bool orthographic =
        projection[3] == 0.0f && projection[7] == 0.0f && projection[11] == 0.0f && projection[15] == 1.0f;
    // Orthographic lines run parallel to the view direction, so the point slides along it by the
    // difference in depth.
    if (orthographic)
        return q - forward * (d - s.z);
    // Perspective lines meet at the camera position, so the offset is scaled: a point found at
    // depth 4 and a wanted depth of 2 keep half the offset.
    return position + (q - position) * (s.z / d);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const
{
    const Vector3f screen = WorldToScreenPoint(p);
    return ScreenToViewportPoint(screen);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& s) const
{
    const Rectf r = GetPixelRect();
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& v) const
{
    const Rectf r = GetPixelRect();
    return Vector3f(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(v));
}

// The origin lies at the near clip distance, not at the camera. A perspective direction comes from
// a second point 1000 units deeper; an orthographic one is the view direction. When a conversion
// fails, for instance on an empty pixel rectangle, the ray starts at the transform's position, or
// at the world origin without one, and points along world +z.
CameraRay Camera::ScreenPointToRay(float x, float y) const
{
    CameraRay ray;
    bool ok = false;
    ray.origin = ScreenToWorldPoint(Vector3f(x, y, m_NearClip), &ok);
    if (ok)
    {
        if (m_Orthographic)
        {
            ray.direction = GetForward();
            return ray;
        }
        bool farOk = false;
        const Vector3f second = ScreenToWorldPoint(Vector3f(x, y, m_NearClip + 1000.0f), &farOk);
        if (farOk)
        {
            ray.direction = Normalize(second - ray.origin);
            return ray;
        }
    }
    ray.origin = Vector3f(0, 0, 0);
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        if (Transform* transform = gameObject->QueryComponent<Transform>())
            ray.origin = transform->GetPosition();
    }
    ray.direction = Vector3f(0, 0, 1);
    return ray;
}

float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf r = GetPixelRect();
    const Vector3f left = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(right - left);
}

// --- Culling -------------------------------------------------------------------------------------

RendererCallbackCamera MakeRendererCallbackCamera(const Camera& camera)
{
    RendererCallbackCamera facts;
    facts.camera = const_cast<Camera*>(&camera);
    facts.cullingMask = camera.GetCullingMask();
    // This points into the camera's matrix cache, so the facts are valid only while the camera
    // lives, and they change when the cache is rebuilt.
    facts.worldToClip = &camera.GetWorldToClipMatrix();
    return facts;
}

void Camera::Cull(CullResults& results, uint32_t extraFlags)
{
    CullingParameters parameters;
    parameters.camera = this;
    parameters.flags = extraFlags | kCullLightsAndShadows | (m_OcclusionCulling ? kCullUseOcclusion : 0u);
    CustomCull(parameters, results);
}

void Camera::CustomCull(const CullingParameters& parameters, CullResults& results)
{
    SK_REFUSE_IF_OBJ_VOID(m_IsCulling, GetInstanceID(), "%s", kRecursiveCullingMessage);
    if (!IsValidToRender())
        return;
    // The flag stays up while scripts run below, so a script that culls this same camera from a
    // message is refused instead of entering the cull a second time.
    m_IsCulling = true;

    // "OnPreCull", "OnBecameVisible" and "OnWillRenderObject" below are script calls: each may
    // destroy this camera (nothing of it is touched then; the results stay invalid) or any
    // renderer (the scene keeps a destroyed renderer's node, pending removal, until the frame
    // applies it; such nodes are skipped).
    const LiveObject<Camera> self(*this);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        MessageData data;
        gameObject->SendMessageAny(kOnPreCull, data);
        if (!self.IsAlive())
            return;
        // The receiver may have changed the owner, so the pointer is fetched again. The enabled
        // test comes after the message, so a receiver can still switch the camera off for this
        // cull.
        gameObject = GetGameObjectPtr();
    }
    if ((parameters.flags & kCullEvenWhenDisabled) == 0 &&
        !(gameObject != nullptr && gameObject->IsActive() && GetEnabled()))
    {
        m_IsCulling = false;
        return;
    }

    SceneCullingParameters& scene = results.sceneCullingParameters;
    // No occlusion data exists in this build.
    results.useOcclusion = false;

    // Camera part of the parameters.
    scene.cullingMatrix = GetCullingMatrix();
    Plane planes[6];
    ExtractProjectionPlanes(scene.cullingMatrix, planes);
    const Vector3f position = GetPosition();
    // Planes 4 and 5 are near and far. With a view taken from the transform they are rebuilt from
    // the clip distances: for a camera at the origin with near 0.3 and far 1000, a point at depth
    // 1 is 0.7 inside the near plane and 999 inside the far one. With an explicit view matrix the
    // extracted planes are kept.
    if (m_ImplicitWorldToCamera)
    {
        const Vector3f f = GetForward();
        planes[4] = Plane(f, -Dot(f, position) - m_NearClip);
        planes[5] = Plane(-f, Dot(f, position) + m_FarClip);
    }
    scene.SetCullingPlanes(planes, 6);
    // Taking the far clip off the plane's distance leaves the part that comes from the camera's
    // position, to which each layer's own distance is added. A layer distance of 50 thus puts that
    // layer's far plane 50 units ahead, and 0 falls back to the far clip.
    const float farBase = planes[5].distance - m_FarClip;
    if (m_LayerCullSpherical)
    {
        std::copy(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, scene.layerCullDistances);
        scene.layerCullMode = kLayerCullSphere;
    }
    else
    {
        for (int i = 0; i < kLayerCount; ++i)
            scene.layerCullDistances[i] =
                farBase + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        scene.layerCullMode = kLayerCullFarPlane;
    }
    scene.lodParameters.isOrthographic = m_Orthographic;
    scene.lodParameters.cameraPosition = position;
    scene.lodParameters.fieldOfView = m_FieldOfView;
    scene.lodParameters.orthographicSize = m_OrthographicSize;
    scene.lodParameters.cameraPixelHeight = int32_t(GetPixelRect().height);
    scene.cullingMask = m_CullingMask.m_Bits;
    scene.cullingPosition = position;
    scene.excludeLightmappedShadowCasters = true;
    scene.cullLightsAndShadows = (parameters.flags & kCullLightsAndShadows) != 0;
    scene.stereo = (parameters.flags & kCullStereo) != 0;
    scene.renderingPath = GetRenderingPath();
    scene.cameraType = m_CameraType;
    scene.reserved[0] = parameters.reserved[0];
    scene.reserved[1] = parameters.reserved[1];

    // Bring the renderers' world data up to date.
    Renderer::ProcessPendingRenderers(false);
    RendererScene* rendererScene = GetRendererScenePtr();
    // The lists are raw pointers and counts into the scene's arrays. They are taken only after
    // pending renderers and bounds are up to date, and a renderer added later can leave them
    // pointing at moved storage.
    if (rendererScene != nullptr)
    {
        rendererScene->RefreshDirtyBounds();
        scene.nodeLists[kStaticNodeList] = {rendererScene->GetStaticBounds(), rendererScene->GetStaticNodes(),
                                            int32_t(rendererScene->GetStaticCount())};
        scene.nodeLists[kDynamicNodeList] = {rendererScene->GetDynamicBounds(),
                                             rendererScene->GetDynamicNodes(),
                                             int32_t(rendererScene->GetDynamicCount())};
        const IntermediateRenderers& intermediate = rendererScene->GetIntermediateRenderers();
        scene.nodeLists[kSceneIntermediateNodeList] = {intermediate.GetBounds(), intermediate.GetNodes(),
                                                       int32_t(intermediate.GetCount())};
    }
    scene.nodeLists[kCameraIntermediateNodeList] = {m_IntermediateRenderers.GetBounds(),
                                                    m_IntermediateRenderers.GetNodes(),
                                                    int32_t(m_IntermediateRenderers.GetCount())};
    results.AllocateVisibleLists();
    const TimeManager* time = GetTimeManagerPtr();
    results.SelectLODs(this, time != nullptr ? time->GetDeltaTime() : 0.0f);

    results.replacementShader = parameters.replacementShader;
    results.replacementTag = parameters.replacementShader != nullptr ? parameters.replacementTag : -1;

    CullCullingGroups(scene, this, results);
    // A culling group's handler may have destroyed this camera.
    if (!self.IsAlive())
        return;
    // The visible lists are complete only once nodeCullingFence has been synced, so nothing may
    // read them between this call and that wait.
    CullSceneNodes(results.nodeCullingFence, results.dependencyFence, scene, results.visible);
    if (scene.cullLightsAndShadows)
    {
        LightCullingView view;
        view.viewDirection = GetForward();
        view.cameraPosition = position;
        view.planeDistance = -Dot(view.viewDirection, position);
        view.nearClip = m_NearClip;
        view.farClip = m_FarClip;
        view.projectionNear = GetProjectionNear();
        view.cullingMask = m_CullingMask.m_Bits;
        view.worldToClip = GetWorldToClipMatrix();
        view.planes = scene.cullingPlanes;
        view.planeCount = scene.cullingPlaneCount;
        // The frozen shadow record of this cull, then the lights, then their casters' jobs.
        ReleaseShadowCulling(results);
        // The pointer is overwritten here, hence the release just before. The record is built in
        // place in job memory, so it must not be freed with plain delete.
        results.shadowCullData =
            new (SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowCullData), 16)) ShadowCullData();
        SetupShadowCullData(*this, results.replacementShader, results.replacementTag, scene,
                            *results.shadowCullData);
        view.shadowDistance = results.shadowCullData->shadowDistance;
        view.shadowsEnabled = view.shadowsPossible = AreShadowsEnabled(true);
        // Light-culling callbacks walk the visible renderers.
        if (EngineCallbacks::Get().lightCulling.GetCount() != 0)
            SyncFence(results.nodeCullingFence);
        CullLights(view, results.activeLights, &results);
        ScheduleShadowCasterCulling(results);
    }
    // Both waits come before the callbacks, which are handed the visible lists that the culling
    // work fills.
    SyncFence(results.nodeCullingFence);
    WaitForShadowCasterCulling(results);

    EngineCallbacks::Get().afterCulling.Invoke(
        results.visible[kStaticNodeList].indices, size_t(results.visible[kStaticNodeList].size),
        results.visible[kDynamicNodeList].indices, size_t(results.visible[kDynamicNodeList].size));
    if (!self.IsAlive())
        return;

    // Renderers whose game object wants "OnWillRenderObject", and the visible renderers of each
    // renderer type that has per-camera callbacks. Both are taken before the messages run (a
    // message may add one-frame renderers, which moves the node arrays); renderer components
    // are kept with their ids and looked up again afterwards.
    auto& typeCallbacks = EngineCallbacks::Get().rendererTypeVisible;
    uint32_t typesWithCallbacks = 0;
    for (uint32_t type = 0; type < uint32_t(EngineCallbacks::kRendererTypeCallbackCount); ++type)
        if (typeCallbacks[type].GetCount() != 0)
            typesWithCallbacks |= 1u << type;
    struct TypedRenderer
    {
        BaseRenderer* renderer;
        int32_t instanceID; // of a renderer component; 0 for a one-frame renderer
    };
    dynamic_array<TypedRenderer> byType[EngineCallbacks::kRendererTypeCallbackCount];
    for (int k = 0; k < kSceneNodeListCount; ++k)
    {
        const SceneNodeList& list = scene.nodeLists[k];
        for (int32_t i = 0; i < results.visible[k].size; ++i)
        {
            const SceneNode& node = list.nodes[results.visible[k].indices[i]];
            // A renderer that an "OnBecameVisible" receiver destroyed still has its node.
            if (node.renderer == nullptr || (node.flags & SceneNode::kRemovalPending) != 0)
                continue;
            auto* component = dynamic_cast<Renderer*>(node.renderer);
            if ((node.flags & SceneNode::kReceivesWillRender) != 0 && component != nullptr)
                results.willRenderList.push_back(component->GetInstanceID());
            if (typesWithCallbacks != 0)
            {
                // The range test comes before the shift and the index, so a type beyond the
                // callback table is ignored.
                const uint32_t type = node.renderer->GetRendererType() & 0x3Fu;
                if (type < uint32_t(EngineCallbacks::kRendererTypeCallbackCount) &&
                    (typesWithCallbacks & (1u << type)) != 0)
                    byType[type].push_back(
                        TypedRenderer{node.renderer, component != nullptr ? component->GetInstanceID() : 0});
            }
        }
    }
    if (!results.willRenderList.empty() && rendererScene != nullptr)
    {
        // The flag brackets the whole message loop. The loop ends once the camera dies, but the
        // flag is lowered before the return, since the scene outlives the camera.
        rendererScene->SetRendering(true);
        for (size_t i = 0; i < results.willRenderList.size() && self.IsAlive(); ++i)
        {
            // Ids are resolved one at a time because an earlier receiver may have destroyed a
            // later renderer or its owner.
            Renderer* component = LiveObjectOfID<Renderer>(results.willRenderList[i]);
            GameObject* owner = component != nullptr ? component->GetGameObjectPtr() : nullptr;
            if (owner != nullptr)
            {
                MessageData data;
                owner->SendMessageAny(kOnWillRenderObject, data);
            }
        }
        rendererScene->SetRendering(false);
        if (!self.IsAlive())
            return;
    }
    if (typesWithCallbacks != 0)
    {
        const RendererCallbackCamera facts = MakeRendererCallbackCamera(*this);
        const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
        dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
        for (uint32_t type = 0; type < uint32_t(EngineCallbacks::kRendererTypeCallbackCount); ++type)
        {
            // The list is built anew for each type, since callbacks of the previous type may have
            // destroyed renderers. One-frame renderers have id 0 and are taken without a lookup.
            renderers.clear();
            for (const TypedRenderer& entry : byType[type])
                if (entry.instanceID == 0 || LiveObjectOfID<Renderer>(entry.instanceID) != nullptr)
                    renderers.push_back(entry.renderer);
            if (!renderers.empty())
                typeCallbacks[type].Invoke(renderers.data(), renderers.size(), facts, worldToCamera);
        }
    }

    // Renderers the callbacks above destroyed leave the visible lists the render loop walks next.
    results.DropRemovedRenderers();

    // Reached only by a cull that ran to the end; the early returns above leave without marking
    // the results valid.
    results.isValid = true;
    m_IsCulling = false;
}

// --- Image filters -------------------------------------------------------------------------------

void Camera::AddImageFilter(const ImageFilter& filter)
{
    dynamic_array<ImageFilter>& list = filter.opaque ? m_OpaqueImageFilters : m_ImageFilters;
    GameObject* gameObject = GetGameObjectPtr();
    const int32_t ownIndex = gameObject != nullptr && filter.behaviour != nullptr
                                 ? gameObject->GetComponentIndex(*filter.behaviour)
                                 : -1;
    // After the last entry whose behaviour does not come later on the game object.
    size_t insertAt = 0;
    // Keeps the list in component order, with equal indices in order of addition. With entries at
    // 1 and 4, a filter at 2 goes into slot 1. A filter without a behaviour counts as -1 and goes
    // ahead of those with a component index.
    for (size_t i = 0; i < list.size(); ++i)
    {
        const Behaviour* other = list[i].behaviour;
        const int32_t otherIndex =
            gameObject != nullptr && other != nullptr ? gameObject->GetComponentIndex(*other) : -1;
        if (otherIndex <= ownIndex)
            insertAt = i + 1;
    }
    list.insert(list.begin() + insertAt, filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    // Both lists are searched whatever the filter's opaque flag says. Behaviour and function
    // together identify an entry, and each match is removed.
    for (dynamic_array<ImageFilter>* list : {&m_OpaqueImageFilters, &m_ImageFilters})
    {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const ImageFilter& entry) {
                                       return entry.behaviour == filter.behaviour &&
                                              entry.function == filter.function;
                                   }),
                    list->end());
    }
}

// --- Stored form and class -----------------------------------------------------------------------

template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    // The order, names and alignment points form the stored layout, so moving or renaming a field
    // changes how existing data is read.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view");
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    int32_t targetEye = m_TargetEye;
    transfer.Transfer(targetEye, "m_TargetEye");
    if constexpr (TransferFunction::IsReading())
        m_TargetEye = targetEye;
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::InitializeClass()
{
    // The render manager comes first and CleanupClass takes it down last, so that it exists for as
    // long as the services installed after it.
    InitializeRenderManager();
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnTransformChanged,
                                                &MessageMemberCallback<Camera, &Camera::OnTransformChanged>,
                                                kOnTransformChanged.parameterType);
    RegisterAllowedFieldRename("Camera", "is ortho graphic", "orthographic");
    GetEngineServices().mainCameraType = GetTypeStatic();
    GetEngineServices().currentCameraPixelSize = &CurrentCameraPixelSize;
    InstallCameraFrameServices();
    InstallCameraBehaviours();
    InstallGrabPasses();
}

void Camera::CleanupClass()
{
    // Features are removed in the reverse order of their installation. The service pointers are
    // cleared before the manager goes, so CurrentCameraPixelSize can no longer be reached through
    // them.
    UninstallGrabPasses();
    UninstallCameraBehaviours();
    UninstallCameraFrameServices();
    GetEngineServices().currentCameraPixelSize = nullptr;
    GetEngineServices().mainCameraType = nullptr;
    CleanupRenderManager();
}

void RegisterClass_Camera()
{
    RegisterObjectClass<Camera>(ClassID::Camera, {&Camera::InitializeClass, nullptr, &Camera::CleanupClass});
}

void Camera::SetReplacementShader(Shader* shader)
{
    // Stored as an object reference that is resolved on each read. Cull does not use it: a
    // replacement takes part in culling only through the parameters given to CustomCull.
    m_ReplacementShader = PPtr<Shader>(shader);
}

Shader* Camera::GetReplacementShader() const
{
    return m_ReplacementShader.Dereference();
}
