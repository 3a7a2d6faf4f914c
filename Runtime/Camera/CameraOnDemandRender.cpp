// On-demand and cubemap camera rendering: the render-state snapshot, the camera's matrix
// snapshot, the script Render call's immediate render and the render into the faces of a cubemap.
// Both renders wrap the normal cull and render and put back what they changed.
#include "Runtime/Camera/CameraRenderState.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderTags.h"

// One row-major 3x3 view rotation per face, in the order +X, -X, +Y, -Y, +Z, -Z. The third row of
// each is the negated view direction: face 0 has (-1, 0, 0) there and so looks along +X.
const float CubemapFaceBases[6][9] = {
    {0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0},  {1, 0, 0, 0, 0, 1, 0, -1, 0},
    {1, 0, 0, 0, 0, -1, 0, 1, 0},   {1, 0, 0, 0, -1, 0, 0, 0, -1}, {-1, 0, 0, 0, -1, 0, 0, 0, 1},
};

const char* const kCubemapNotReadableMessage =
    "Unable to render to cubemap, make sure it's marked as'Readable'";
const char* const kCubemapFormatMessage = "Unsupported cubemap format - needs to be RGBA32, ARGB32 or RGB24";
const char* const kRenderTextureNotCubeMessage = "Render texture must be a cubemap";
const char* const kNoCubemapTargetMessage = "A valid Cubemap texture or render texture must be provided";
const char* const kCubemapTemporaryMessage =
    "Error while rendering to cubemap - failed to get temporary render texture";

// Builds a world-to-camera matrix from the face's rotation and the camera position. The face must
// be 0 to 5, since it indexes the table unchecked.
Matrix4x4f GetCubemapFaceViewMatrix(int face, const Vector3f& position)
{
    const float* b = CubemapFaceBases[face];
    Matrix4x4f m = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
    {
        // Column-major: element (row, column) at column * 4 + row.
        for (int column = 0; column < 3; ++column)
            m[column * 4 + row] = b[row * 3 + column];
        // The translation is the negated position turned into the face's axes. For face 0 at (5,
        // 2, 3) it is (3, 2, 5); the world point (6, 2, 3), one unit ahead along +X, then lands at
        // z = -6 + 5 = -1, in front of the camera.
        m[12 + row] = -(b[row * 3] * position.x + b[row * 3 + 1] * position.y + b[row * 3 + 2] * position.z);
    }
    return m;
}

namespace
{
// The stored colour space of a texture whose pixels are sRGB-encoded.
constexpr int32_t kCubemapStoredColorSpaceSRGB = 1;

constinit CachedPropertyName kCameraDepthTextureProperty("_CameraDepthTexture");
constinit CachedPropertyName kCameraDepthNormalsTextureProperty("_CameraDepthNormalsTexture");

// Remembers a depth texture binding across a nested render. The inner camera publishes its own
// temporaries under the same names and gives them back to the pool, so without this an outer
// camera would go on sampling a released buffer.
SavedTextureValue SaveStateTextureValue(const GlobalShaderState& context, int32_t nameID)
{
    SavedTextureValue saved;
    const int32_t index = context.properties.FindPropertyIndex(nameID, kShaderPropTexture);
    if (index >= 0)
    {
        // Tells a property that was bound from one that did not exist, which the restore treats
        // differently.
        saved.present = true;
        saved.slot = context.properties.GetTexture(index);
    }
    return saved;
}

void RestoreStateTextureValue(GlobalShaderState& context, int32_t nameID, const SavedTextureValue& saved)
{
    // A saved slot is written back as it was. A property that only the nested render introduced is
    // set to texture 0, and one that exists neither before nor after is left alone.
    if (saved.present)
        context.properties.SetTextureSlotRaw(nameID, saved.slot);
    else if (context.properties.FindPropertyIndex(nameID, kShaderPropTexture) >= 0)
        context.properties.SetTexture(nameID, 0, kTexDim2D);
}

// The rendering path before this build's fall-back to forward: the stored one, or the active
// tier's when the camera takes the graphics settings'.
bool CubemapUsesDeferredPath(const Camera& camera)
{
    int32_t path = camera.GetStoredRenderingPath();
    if (path == Camera::kRenderPathUseGraphicsSettings)
    {
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        path = settings != nullptr ? settings->GetActiveTierSettings().renderingPath
                                   : Camera::kRenderPathForward;
    }
    return path == Camera::kRenderPathLegacyDeferred || path == Camera::kRenderPathDeferred;
}
} // namespace

// --- Snapshots -----------------------------------------------------------------------------------

void Camera::SaveRenderState(CameraRenderState& state, GlobalShaderState& context)
{
    // Without a device these fields keep their initial values; the restore has the same guard for
    // the device part.
    if (GfxDevice* device = GetGfxDevice())
    {
        state.viewport = device->GetViewport();
        state.scissorRect = device->GetScissorRect();
        state.scissorEnabled = device->IsScissorEnabled();
        state.sRGBWrite = device->GetSRGBWrite();
        state.viewMatrix = device->GetViewMatrix();
        state.worldMatrix = device->GetWorldMatrix();
        state.projectionMatrix = device->GetProjectionMatrix();
    }
    RenderTexture* active = RenderTexture::GetActive();
    // Objects are kept as instance IDs, with 0 for none, because scripts run during the render may
    // destroy them. The restore looks each ID up again instead of following an old pointer.
    state.activeRenderTexture = active != nullptr ? active->GetInstanceID() : 0;
    const RenderManager* manager = GetRenderManagerPtr();
    const Camera* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    state.currentCamera = current != nullptr ? current->GetInstanceID() : 0;
    state.depthTexture = SaveStateTextureValue(context, kCameraDepthTextureProperty.Get());
    state.depthNormalsTexture = SaveStateTextureValue(context, kCameraDepthNormalsTextureProperty.Get());
}

void Camera::RestoreRenderState(const CameraRenderState& state, GlobalShaderState& context)
{
    Camera* camera = state.currentCamera != 0 ? PPtr<Camera>(state.currentCamera).Dereference() : nullptr;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(camera);
    // Setting up the previous camera brings back its built-in shader values, HDR keyword and
    // billboard vectors, which the snapshot does not hold. It has to come first, because it also
    // writes the projection and view matrices that the saved ones below must replace.
    if (camera != nullptr)
        camera->SetupRender(context, camera->GetRenderingParams(), 0);
    RenderTexture* active = state.activeRenderTexture != 0
                                ? PPtr<RenderTexture>(state.activeRenderTexture).Dereference()
                                : nullptr;
    // The target is bound before the sRGB, viewport and scissor values are written, so whatever
    // the bind changes among them is overwritten by the saved state.
    RenderTexture::SetActive(active);
    if (GfxDevice* device = GetGfxDevice())
    {
        device->SetSRGBWrite(state.sRGBWrite);
        device->SetViewport(state.viewport);
        if (state.scissorEnabled)
            device->SetScissorRect(state.scissorRect);
        else
            device->DisableScissor();
        device->SetProjectionMatrix(state.projectionMatrix);
        device->SetViewMatrix(state.viewMatrix);
        device->SetWorldMatrix(state.worldMatrix);
        // It is given only the device, so it has to follow the matrix calls to see the restored
        // values.
        SetDeviceCameraClipPlanes(*device);
    }
    RestoreStateTextureValue(context, kCameraDepthTextureProperty.Get(), state.depthTexture);
    RestoreStateTextureValue(context, kCameraDepthNormalsTextureProperty.Get(), state.depthNormalsTexture);
}

void Camera::GetMatrices(CameraMatrices& out) const
{
    out.worldToCamera = GetWorldToCameraMatrix();
    out.projection = GetProjectionMatrix();
    out.secondProjection = GetSecondProjectionMatrix();
    out.implicitWorldToCamera = m_ImplicitWorldToCamera;
    out.implicitProjection = m_ImplicitProjection;
    out.implicitSecondProjection = m_ImplicitSecondProjection;
}

// Writes the members directly, bypassing the setters, together with the implicit flags that belong
// to them. All four dirty flags are then raised so that values derived from the old matrices are
// not used again.
void Camera::SetMatrices(const CameraMatrices& matrices)
{
    m_WorldToCamera = matrices.worldToCamera;
    m_Projection = matrices.projection;
    m_SecondProjection = matrices.secondProjection;
    m_ImplicitWorldToCamera = matrices.implicitWorldToCamera;
    m_ImplicitProjection = matrices.implicitProjection;
    m_ImplicitSecondProjection = matrices.implicitSecondProjection;
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = m_DirtySecondProjection = true;
}

// --- Culling with a replacement shader -----------------------------------------------------------

void Camera::CullWithReplacement(CullResults& results, Shader* replacement, const char* tag)
{
    CullingParameters parameters;
    parameters.camera = this;
    // Scripts may render a camera that is disabled, so the cull must not reject it for that.
    parameters.flags =
        kCullEvenWhenDisabled | kCullLightsAndShadows | (m_OcclusionCulling ? kCullUseOcclusion : 0u);
    if (replacement != nullptr)
    {
        parameters.replacementShader = replacement;
        // A null or empty tag becomes -1 in place of a tag number. Without a replacement shader
        // the tag is ignored.
        parameters.replacementTag = tag != nullptr && tag[0] != '\0' ? ShaderTagID::Create(tag).id : -1;
    }
    CustomCull(parameters, results);
}

// --- On-demand render ----------------------------------------------------------------------------

void Camera::RenderImmediately(uint32_t flags, Shader* replacement, const char* tag)
{
    // Renderers still waiting to enter or leave the scene are processed before the cull, so that
    // it sees the current set.
    RenderManager::UpdateAllRenderers();
    // The hooks and callbacks, culling and rendering may run scripts that destroy the camera.
    const LiveObject<Camera> self(*this);
    if (m_CameraType != kCameraTypePreview)
    {
        InvokeRenderHooksA();
        // Nothing has been saved or changed on the device yet, so leaving here needs no restore.
        if (!self.IsAlive())
            return;
        EngineCallbacks::Get().beforeImmediateRender.Invoke(*this);
        if (!self.IsAlive())
            return;
    }
    GlobalShaderState& context = GetGlobalShaderState();
    const bool keepState = (flags & kRenderImmediateKeepState) != 0;
    CameraRenderState saved;
    // Taken before this camera becomes the current one; a later snapshot would record this camera
    // as the one to return to.
    if (!keepState)
        SaveRenderState(saved, context);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();

    CullResults results;
    CullWithReplacement(results, replacement, tag);
    GfxDevice* device = GetGfxDevice();
    bool beganFrame = false;
    // A call made from within another camera's render is already inside a frame and must leave
    // that frame open. Only the call that began the frame ends it, which beganFrame records.
    if (device != nullptr && !device->IsInsideFrame())
    {
        device->BeginFrame();
        beganFrame = true;
        if (!device->IsValidState())
        {
            device->EndFrame();
            return;
        }
    }
    if (self.IsAlive())
    {
        uint32_t renderFlags = flags | kRenderFlagEvenWhenDisabled;
        // With this flag Render sends no pre-render or post-render message, runs no post-render
        // callbacks and skips the GUI layer, so a replacement render stays hidden from the scripts
        // on the camera.
        if (replacement != nullptr)
            renderFlags |= kRenderFlagNoNotifications;
        UpdateVelocity();
        Render(results, renderFlags);
    }
    if (self.IsAlive())
        ClearIntermediateRenderers();
    // The restore works from the snapshot and reads none of this camera's members, so it also runs
    // when the camera is gone. With the keep-state flag the state this render set up stays for the
    // caller.
    if (!keepState)
        RestoreRenderState(saved, context);
    if (beganFrame && device != nullptr)
        device->EndFrame();
}

// --- Cubemap render ------------------------------------------------------------------------------

bool Camera::RenderToCubemap(Texture* target, uint32_t faceMask)
{
    const int32_t instanceID = GetInstanceID();
    // At most one of the two pointers is set. The choice decides how a finished face leaves the
    // temporary: read back into a Cubemap, or copied on the device into a cube render texture.
    Cubemap* cubemap = target != nullptr && target->Is<Cubemap>() ? static_cast<Cubemap*>(target) : nullptr;
    RenderTexture* cubeTarget =
        target != nullptr && target->Is<RenderTexture>() ? static_cast<RenderTexture*>(target) : nullptr;
    if (cubemap != nullptr)
    {
        SK_REFUSE_IF(!cubemap->IsReadable(), false, "%s", kCubemapNotReadableMessage);
        const int32_t format = cubemap->GetStoredFormat();
        SK_REFUSE_IF_OBJ(format != kTexFormatRGBA32 && format != kTexFormatARGB32 &&
                             format != kTexFormatRGB24,
                         instanceID, false, "%s", kCubemapFormatMessage);
    }
    else if (cubeTarget != nullptr)
        SK_REFUSE_IF_OBJ(cubeTarget->GetDimension() != kTexDimCube, instanceID, false, "%s",
                         kRenderTextureNotCubeMessage);
    else
        SK_REFUSE_IF_OBJ(true, instanceID, false, "%s", kNoCubemapTargetMessage);

    GfxDevice* device = GetGfxDevice();
    // Unlike the refusals above, a device that cannot render to cubemaps gives false without a
    // message.
    if (device == nullptr || !GetGraphicsCaps().hasRenderToCubemap)
        return false;
    bool beganFrame = false;
    if (!device->IsInsideFrame())
    {
        device->BeginFrame();
        beganFrame = true;
        if (!device->IsValidState())
        {
            device->EndFrame();
            return false;
        }
    }
    RenderManager::UpdateAllRenderers();

    const int32_t size = target->GetWidth();
    TempBufferManager* pool = GetTempBufferManager();
    // Every face is drawn into this one square temporary. For a render texture it takes over the
    // target's colour format and sample count; a Cubemap gets the default format and one sample.
    RenderTexture* temporary =
        pool != nullptr
            ? pool->GetTempBuffer(size, size, kDepthFormat24Stencil,
                                  cubeTarget != nullptr ? cubeTarget->GetColorFormat() : kRTFormatDefault, 0,
                                  0, 0, cubeTarget != nullptr ? cubeTarget->GetAntiAliasing() : 1)
            : nullptr;
    if (temporary == nullptr)
    {
        // The frame begun above has to be closed on this path as well. The camera and the render
        // state are still untouched here.
        LogMessage(kCubemapTemporaryMessage, 0, __FILE__, __LINE__, kLogModeError, instanceID);
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    GlobalShaderState& context = GetGlobalShaderState();
    CameraRenderState saved;
    SaveRenderState(saved, context);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    // The camera's settings the faces change, put back afterwards.
    const PPtr<RenderTexture> savedTarget = m_TargetTexture;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    const float savedFieldOfView = m_FieldOfView;
    const int32_t savedPath = m_RenderingPath;
    m_TargetTexture = PPtr<RenderTexture>(temporary);
    // Half of 90 degrees is 45, whose tangent is 1, so with aspect 1 the frustum covers exactly
    // one cube face and the six views meet without gap or overlap.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    // With the flag left on, the aspect could be recomputed during the render and replace the 1
    // set above.
    m_ImplicitAspect = false;
    if (CubemapUsesDeferredPath(*this))
        m_RenderingPath = kRenderPathForward;
    // The fields were written directly, so the projection has to be marked for recomputation by
    // hand.
    MarkProjectionDirty();

    // The face views mirror the image (their y rows point down), so front faces wind the other way.
    device->SetUserBackfaceMode(true);
    // Read once ahead of the loop, so that all faces share one centre even if a script moves the
    // camera between them.
    const Vector3f position = GetPosition();
    const LiveObject<Camera> self(*this);
    for (int face = 0; face < 6 && self.IsAlive(); ++face)
    {
        // Bit n selects face n: a mask of 33 (binary 100001) draws faces 0 and 5 only.
        if ((faceMask & (1u << face)) == 0)
            continue;
        // Bound anew for each face, because the copy of the previous face may have left the cube
        // target active.
        RenderTexture::SetActive(temporary);
        SetWorldToCameraMatrix(GetCubemapFaceViewMatrix(face, position));
        CullResults results;
        CullWithReplacement(results, nullptr, "");
        // Culling can run scripts too, so the camera is checked again before its members are used.
        if (!self.IsAlive())
            break;
        // Each render ends by turning the inverted winding off.
        device->SetUserBackfaceMode(true);
        UpdateVelocity();
        Render(results, kRenderFlagEvenWhenDisabled | kRenderFlagSetTargets);
        if (!self.IsAlive())
            break;
        ClearIntermediateRenderers();
        if (cubemap != nullptr)
        {
            // ReadPixels is given no source, it reads the active target; the temporary is bound
            // again in case the render left another one active.
            RenderTexture::SetActive(temporary);
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, !GetGraphicsCaps().usesOpenGLClipSpace, false);
        }
        else
        {
            // Selects mip 0 of this face as the destination ahead of the blit.
            RenderTexture::SetActive(cubeTarget, 0, face);
            if (Material* copy = GetBlitCopyMaterial())
                Graphics::BlitMaterial(context, temporary, cubeTarget, copy, -1, 0);
        }
    }

    // If the camera was destroyed its members must not be written; the shared state below is
    // restored in either case.
    if (self.IsAlive())
    {
        m_ImplicitWorldToCamera = true;
        m_RenderingPath = savedPath;
        m_FieldOfView = savedFieldOfView;
        m_Aspect = savedAspect;
        m_ImplicitAspect = savedImplicitAspect;
        m_TargetTexture = savedTarget;
        // The view, field of view, aspect and target all differed during the loop, so nothing
        // computed from the face settings may survive.
        m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = m_DirtySecondProjection = true;
    }
    RestoreRenderState(saved, context);
    device->SetUserBackfaceMode(false);
    // Released only after the restore has bound the earlier target, so the pool does not receive a
    // texture that is still being rendered to.
    pool->ReleaseTempBuffer(temporary);
    if (cubemap != nullptr)
    {
        cubemap->SetStoredColorSpace(kCubemapStoredColorSpaceSRGB);
        // Applied once after the loop, so the faces read back are passed on together and not one
        // at a time.
        cubemap->Apply(false, false);
    }
    if (beganFrame)
        device->EndFrame();
    // True means that the target was accepted and the loop was run, not that six faces were drawn:
    // a mask of 0, or a camera destroyed part-way, also ends here.
    return true;
}
