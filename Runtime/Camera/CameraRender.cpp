// Camera rendering: the frame of one culled camera around its render loop (the render manager's
// render step): pre-render notifications, targets, viewport, matrices and the camera's built-in
// shader values, the loop, post-render notifications and the release of the frame's data; and the
// clear and skybox steps the loops call back into.
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/GrabPasses.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/Halos.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/BillboardParams.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/ShaderKeyword.h"

const char* const kInvalidAfterPreRenderMessage =
    "After executing OnPreRender callback Camera is no longer valid to render.";

namespace
{
bool IsOrthographicProjection(const Matrix4x4f& m)
{
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

float SRGBToLinearChannel(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return c == 1.0f ? 1.0f : std::pow(c, 2.2f);
}

void SendToGameObject(Camera& camera, MessageIdentifier& message)
{
    if (GameObject* gameObject = camera.GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(message, data);
    }
}
} // namespace

uint32_t GetCameraClearMask(uint32_t clearFlags, bool skybox, bool fullClears)
{
    switch (clearFlags)
    {
    case Camera::kClearSkybox:
        return skybox && !fullClears ? uint32_t(kGfxClearDepth | kGfxClearStencil) : uint32_t(kGfxClearAll);
    case Camera::kClearSolidColor:
        return kGfxClearAll;
    case Camera::kClearDepthOnly:
        return kGfxClearDepth | kGfxClearStencil;
    case Camera::kClearNothing:
        return 0;
    default:
        return kGfxClearAll;
    }
}

ColorRGBAf BackgroundColorToLinear(const ColorRGBAf& color)
{
    return ColorRGBAf(SRGBToLinearChannel(color.r), SRGBToLinearChannel(color.g),
                      SRGBToLinearChannel(color.b), color.a);
}

CameraRenderingParams Camera::GetRenderingParams() const
{
    CameraRenderingParams params;
    params.worldToCamera = GetWorldToCameraMatrix();
    params.projection = GetProjectionMatrix();
    Matrix4x4f inverse;
    InvertMatrix4x4Full(params.worldToCamera, inverse);
    params.position = inverse.GetPosition();
    return params;
}

bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR)
        return false;
    // Every path may use HDR: the quality levels of this system do not multisample the camera.
    return GetGfxDevice() != nullptr;
}

Material* Camera::GetSkyboxMaterial() const
{
    return GetRenderSettingsSkyboxMaterial();
}

void Camera::AddPostRenderCallback(PostRenderCallback callback, void* userData)
{
    m_PostRenderCallbacks.push_back(PostRenderEntry{callback, userData});
}

void Camera::SetCameraShaderProps(GlobalShaderState& context, const CameraRenderingParams& params)
{
    GfxDevice* devicePtr = GetGfxDevice();
    if (devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    const Vector3f& p = params.position;
    SetBuiltinVectorByName(device, "_WorldSpaceCameraPos", Vector4f(p.x, p.y, p.z, 0.0f));
    const float n = GetProjectionNear(), f = GetProjectionFar();
    SetBuiltinVectorByName(device, "_ProjectionParams",
                           Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, n, f, 1.0f / f));
    const Rectf rect = GetPixelRect();
    const float w = rect.width, h = rect.height;
    SetBuiltinVectorByName(
        device, "_ScreenParams",
        Vector4f(w, h, w > 0.0f ? 1.0f + 1.0f / w : 1.0f, h > 0.0f ? 1.0f + 1.0f / h : 1.0f));
    const float x = 1.0f - f / n, y = f / n;
    SetBuiltinVectorByName(device, "_ZBufferParams", Vector4f(x, y, x / f, y / f));
    const bool ortho = IsOrthographicProjection(params.projection);
    SetBuiltinVectorByName(
        device, "vexel_OrthoParams",
        Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, ortho ? 1.0f : 0.0f));
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f worldToCamera = flip * params.worldToCamera;
    Matrix4x4f cameraToWorld;
    InvertMatrix4x4Full(worldToCamera, cameraToWorld);
    SetBuiltinMatrixByName(device, "vexel_WorldToCamera", worldToCamera);
    SetBuiltinMatrixByName(device, "vexel_CameraToWorld", cameraToWorld);
    Matrix4x4f inverseProjection;
    InvertMatrix4x4Full(params.projection, inverseProjection);
    SetBuiltinMatrixByName(device, "vexel_CameraProjection", params.projection);
    SetBuiltinMatrixByName(device, "vexel_CameraInvProjection", inverseProjection);
    SetDeviceCameraClipPlanes(device);
    Matrix4x4f reflectionFlip;
    reflectionFlip.SetScale(Vector3f(1, -1, 1));
    static constinit CachedPropertyName kReflection("_Reflection");
    context.properties.SetMatrix(kReflection.Get(), worldToCamera * reflectionFlip);
    Shadrix::SetShaderTimeValues(-1.0);
}

void Camera::SetupRender(GlobalShaderState& context, const CameraRenderingParams& params,
                         uint32_t renderFlags)
{
    m_UsingHDR = CalculateUsingHDR();
    if (m_UsingHDR)
        context.keywords.Enable(kKeywordHDROn);
    else
        context.keywords.Disable(kKeywordHDROn);
    RenderTexture* filterSource = m_ImageFilterSource.Get();
    m_CurrentTargetTexture = LiveObject<RenderTexture>(filterSource != nullptr ? filterSource : GetTargetTexture());
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if ((renderFlags & kRenderFlagSetTargets) != 0)
    {
        RenderTexture* target = m_CurrentTargetTexture.Get();
        if (target != nullptr && !target->IsCreated())
            target->Create();
        RenderTexture::SetActive(target);
        RectInt viewport = GetScreenViewportRectInt();
        // The filters' source holds the camera's rectangle alone.
        if (filterSource != nullptr)
            viewport.x = viewport.y = 0;
        device->SetViewport(viewport);
    }
    device->SetProjectionMatrix(params.projection);
    device->SetViewMatrix(params.worldToCamera);
    SetCameraShaderProps(context, params);
    // The camera's billboard vectors; shadow views set their own inside a scope that restores these.
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int32_t faceCameraPos =
        quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition ? 1 : 0;
    SetBillboardShaderParams(context.keywords, device->GetBuiltinParamValues(), faceCameraPos,
                             params.worldToCamera, params.position);
}

void Camera::SetupRenderWithDefaultParams(GlobalShaderState& context, uint32_t renderFlags)
{
    SetupRender(context, GetRenderingParams(), renderFlags);
}

void Camera::Clear(bool colorOnly)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const bool skybox = GetSkyboxMaterial() != nullptr;
    uint32_t mask = GetCameraClearMask(m_ClearFlags, skybox, false);
    if (colorOnly)
        mask &= kGfxClearColor;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    if (skybox && m_ClearFlags == kClearSkybox)
        color = ColorRGBAf(0, 0, 0, 0);
    else if (GetActiveColorSpace() == kLinearColorSpace)
        color = BackgroundColorToLinear(color);
    const float values[4] = {color.r, color.g, color.b, color.a};
    device->SetScissorRect(GetScreenViewportRectInt());
    device->Clear(mask, values, 1.0f, 0);
    device->DisableScissor();
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    Material* material = GetSkyboxMaterial();
    if (material == nullptr)
        return;
    DrawSkybox(material, *this);
}

void Camera::RenderGUILayer(GlobalShaderState& context)
{
    GameObject* gameObject = GetGameObjectPtr();
    const GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    if (layer == nullptr || !layer->GetEnabled())
        return;
    RenderGUIElements(*layer, GetPixelRect(), GetCullingMask(), context);
}

void Camera::FinishRendering(uint32_t renderFlags)
{
    const LiveObject<Camera> self(*this);
    if ((renderFlags & kRenderFlagNoNotifications) == 0)
    {
        // A post-render callback or "OnPostRender" may destroy the camera.
        for (size_t i = 0; i < m_PostRenderCallbacks.size(); ++i)
        {
            m_PostRenderCallbacks[i].callback(*this, m_PostRenderCallbacks[i].userData);
            if (!self.IsAlive())
                break;
        }
        if (self.IsAlive())
            SendToGameObject(*this, kOnPostRender);
    }
    if (GfxDevice* device = GetGfxDevice())
        device->SetUserBackfaceMode(false);
}

void Camera::Render(CullResults& results, uint32_t renderFlags)
{
    if (!IsValidToRender() || !results.isValid)
        return;
    if (m_IsRendering)
    {
        LogMessage(kRenderingWhileRenderingMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
    m_IsRendering = true;
    manager->SetCurrentCamera(this);

    // Script calls below ("OnPreRender", "OnRenderObject", image filters, "OnPostRender") may
    // destroy the camera (its game object's destruction is not refused); after each the camera is
    // looked up again, and once it is gone nothing of it is touched: its clean-up gave back the
    // depth textures it held.
    const LiveObject<Camera> self(*this);
    const int32_t instanceID = GetInstanceID();
    if ((renderFlags & kRenderFlagNoNotifications) == 0)
    {
        RendererScene* scene = GetRendererScenePtr();
        if (scene != nullptr)
            scene->SetRendering(true);
        const uint32_t hideFlags = GetHideFlags();
        SetHideFlags(hideFlags | kHideFlagDontAllowDestruction);
        SendToGameObject(*this, kOnPreRender);
        if (self.IsAlive() && (hideFlags & kHideFlagDontAllowDestruction) == 0)
            SetHideFlags(GetHideFlags() & ~kHideFlagDontAllowDestruction);
        if (scene != nullptr)
            scene->SetRendering(false);
    }
    // "OnPreRender" may have destroyed renderers the culling saw.
    results.DropRemovedRenderers();
    if (!self.IsAlive() || !IsValidToRender())
    {
        LogMessage(kInvalidAfterPreRenderMessage, 0, __FILE__, __LINE__, kLogModeWarning,
                   self.IsAlive() ? instanceID : 0);
        if (self.IsAlive())
            m_IsRendering = false;
        return;
    }

    GlobalShaderState& context = GetGlobalShaderState();
    // With image filters the camera renders into a temporary of its pixel size, which
    // the filters then carry into the camera's target.
    TempBufferManager* pool = GetTempBufferManager();
    if ((!m_ImageFilters.empty() || !m_OpaqueImageFilters.empty()) && pool != nullptr && device != nullptr)
    {
        const RectInt rect = GetScreenViewportRectInt();
        RenderTexture* temporary =
            pool->GetTempBuffer(rect.width, rect.height, kDepthFormat24Stencil,
                                CalculateUsingHDR() ? kRTFormatDefaultHDR : kRTFormatDefault);
        if (temporary != nullptr)
            temporary->SetName(kImageEffectTemporaryName);
        m_ImageFilterSource = LiveObject<RenderTexture>(temporary);
    }
    const LiveObject<RenderTexture> filterSource = m_ImageFilterSource;
    // The depth textures the frame needs are drawn before the camera's own target is set up.
    m_CurrentTargetTexture =
        filterSource.IsAlive() ? filterSource : LiveObject<RenderTexture>(GetTargetTexture());
    PrepareDepthTextures(results, context);
    SetupRender(context, GetRenderingParams(), renderFlags | kRenderFlagPrepareImageFilters);
    // The render loop of the camera's path; its after-opaque image filters are script calls.
    if (RenderManager::RenderStep step = manager->GetRenderStep())
    {
        step(*this, results, renderFlags);
        if (!self.IsAlive())
        {
            ReleaseGrabTextures();
            results.WaitForJobs();
            return;
        }
    }
    // The post layers: the halos of the visible lights.
    RenderHalos(results, context, GetWorldToCameraMatrix());
    // The scripts' "OnRenderObject" calls.
    manager->CallRenderObjects();
    if (!self.IsAlive())
    {
        ReleaseGrabTextures();
        results.WaitForJobs();
        return;
    }
    // The after-opaque filters may have destroyed the temporary the camera renders into.
    m_ImageFilterSource = LiveObject<RenderTexture>();
    if (RenderTexture* source = filterSource.Get())
    {
        // With after-opaque filters alone the image is copied into the target as it is.
        if (m_ImageFilters.empty())
            Graphics::Blit(context, source, GetTargetTexture());
        else
            RunImageFilters(m_ImageFilters, source, GetTargetTexture());
        // The filters may have destroyed it (or the camera's target texture, which then reads as
        // none).
        if ((source = filterSource.Get()) != nullptr)
            pool->ReleaseTempBuffer(source);
        if (!self.IsAlive())
        {
            ReleaseGrabTextures();
            results.WaitForJobs();
            return;
        }
        m_CurrentTargetTexture = LiveObject<RenderTexture>(GetTargetTexture());
    }
    if (((renderFlags & kRenderFlagEvenWhenDisabled) != 0 || GetEnabled()) &&
        (renderFlags & kRenderFlagNoNotifications) == 0)
        RenderGUILayer(context);
    RunCommandBuffers(kCameraEventAfterEverything);
    FinishRendering(renderFlags);
    if (!self.IsAlive())
    {
        ReleaseGrabTextures();
        results.WaitForJobs();
        return;
    }
    // The buffers' temporaries and held data live to the end of the camera's render.
    if (m_CommandBuffers != nullptr)
        ReleaseCommandBufferTemporaries(*m_CommandBuffers);
    // Grab textures live to the end of the camera's render loop.
    ReleaseGrabTextures();
    ReleaseDepthTextures();
    m_CurrentTargetTexture = LiveObject<RenderTexture>(GetTargetTexture());
    m_IsRendering = false;
    results.WaitForJobs();
}
