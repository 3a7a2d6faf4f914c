// The camera's depth and depth-normals textures: which of them a frame needs, the passes that draw
// them into temporaries of the camera's pixel size, and their names in the pass context.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"

// Debug names given to the temporaries with SetName; the shader property names are the separate
// underscore-prefixed strings below.
const char* const kCameraDepthTextureName = "Camera DepthTexture";
const char* const kCameraDepthNormalsTextureName = "Camera DepthNormalsTexture";

namespace
{
// Looked up again for each life of the name table (an engine restart numbers names anew).
struct DepthTextureNames
{
    CachedPropertyName texture, last, textureST, lastST;
};

// Constant initialisation fills both name sets before any dynamic initialiser runs, so no
// static-order problem can arise; the property number is fetched by Get() at the point of use.
constinit const DepthTextureNames gDepthNames{
    CachedPropertyName("_CameraDepthTexture"), CachedPropertyName("_LastCameraDepthTexture"),
    CachedPropertyName("_CameraDepthTexture_ST"), CachedPropertyName("_LastCameraDepthTexture_ST")};
constinit const DepthTextureNames gDepthNormalsNames{CachedPropertyName("_CameraDepthNormalsTexture"),
                                                     CachedPropertyName("_LastCameraDepthNormalsTexture"),
                                                     CachedPropertyName("_CameraDepthNormalsTexture_ST"),
                                                     CachedPropertyName("_LastCameraDepthNormalsTexture_ST")};

const DepthTextureNames& DepthNames()
{
    return gDepthNames;
}

const DepthTextureNames& DepthNormalsNames()
{
    return gDepthNormalsNames;
}

// The previous texture back to the pool, a new one of the camera's pixel size named and cleared.
RenderTexture* TakeDepthTarget(Camera& camera, RenderTexture*& slot, int32_t depthFormat, int32_t colorFormat,
                               const char* name, const float clearColor[4])
{
    TempBufferManager* pool = GetTempBufferManager();
    GfxDevice* device = GetGfxDevice();
    if (pool == nullptr || device == nullptr)
        return nullptr;
    // The old texture goes back before a new one is requested, and the slot is nulled at once.
    // Each early return below therefore leaves a null slot, not a pointer to a buffer the pool
    // owns again.
    pool->ReleaseTempBuffer(slot);
    slot = nullptr;
    const RectInt rect = camera.GetScreenViewportRectInt();
    // An empty viewport, for example 0 by 720, yields null. The callers then skip both the pass
    // and Publish, so the names in the context stay as they were.
    if (rect.width <= 0 || rect.height <= 0)
        return nullptr;
    slot = pool->GetTempBuffer(rect.width, rect.height, depthFormat, colorFormat);
    if (slot == nullptr)
        return nullptr;
    slot->SetName(name);
    // Blending neighbouring depths or normals across an edge would give a value that belongs to
    // neither surface.
    slot->SetFilterMode(kTexFilterNearest);
    if (!slot->IsCreated())
        slot->Create();
    // Clear works on the active target, so the bind comes first. The texture stays bound on
    // return, and the caller's pass draws into it; PrepareDepthTextures binds the camera's target
    // again afterwards.
    RenderTexture::SetActive(slot);
    device->Clear(kGfxClearAll, clearColor, 1.0f, 0);
    return slot;
}

// Binds the one texture under both the current and the "last" name. Scale 1 and offset 0 fit
// because the temporary has exactly the size of the camera's viewport, so coordinates from 0 to 1
// cover all of it.
void Publish(GlobalShaderState& context, const DepthTextureNames& names, const RenderTexture* texture)
{
    SetTextureWithScaleOffset(context.properties, names.texture.Get(), texture, Vector2f(1, 1),
                              Vector2f(0, 0));
    SetTextureWithScaleOffset(context.properties, names.last.Get(), texture, Vector2f(1, 1), Vector2f(0, 0));
}

// True only when the active tier uses cascaded shadow maps, no replacement shader is set, the cull
// found directional shadows, and the quality level has shadows on. A missing settings manager
// counts as no.
bool ScreenSpaceShadowsNeedDepth(const CullResults& results)
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (settings == nullptr || quality == nullptr || !settings->GetActiveTierSettings().useCascadedShadowMaps)
        return false;
    // A replacement shader draws no screen-space shadows.
    if (results.replacementShader != nullptr || !results.activeLights.anyDirectionalShadows)
        return false;
    // Both tests are needed: shadows switched on with a distance of 0 still answer false.
    return quality->GetCurrent().shadows != 0 && quality->GetShadowDistance() > 0.0f;
}
} // namespace

// Works from its inputs alone and touches no camera or device. Example: a forward perspective
// camera with mode 0, soft particles and screen-space shadows on gets the depth texture and soft
// particles. On a deferred path with readable depth, a mode asking for both textures ends with
// none, yet soft particles stay on.
DepthTextureDecision DecideDepthTextures(const DepthTextureInputs& inputs)
{
    DepthTextureDecision decision;
    const bool softApplicable = !inputs.orthographic && inputs.qualitySoftParticles;
    const bool deferred = inputs.renderingPath == Camera::kRenderPathLegacyDeferred ||
                          inputs.renderingPath == Camera::kRenderPathDeferred;
    // Decided ahead of the early return below, because a deferred camera with readable depth can
    // end with an empty mask and would otherwise lose its soft particles.
    if (deferred && softApplicable)
        decision.softParticles = true;
    // Other mode bits are dropped here, so that the later test against 0 means that neither
    // texture is wanted.
    uint32_t wanted = inputs.depthTextureMode & (kDepthTextureModeDepth | kDepthTextureModeDepthNormals);
    if (deferred)
    {
        // Readable deferred depth makes a separate pass redundant. Without it the pass is forced,
        // even when the camera's mode did not ask for depth.
        if (inputs.deferredDepthReadable)
            wanted &= ~kDepthTextureModeDepth;
        else
            wanted |= kDepthTextureModeDepth;
        // The deferred buffers hold the normals.
        wanted &= ~kDepthTextureModeDepthNormals;
    }
    else if (inputs.screenSpaceShadows)
        wanted |= kDepthTextureModeDepth;
    if (wanted == 0 || !inputs.deviceRendersDepthTextures || !inputs.validToRender)
        return decision;
    // Outside the deferred paths the quality setting alone does not request a depth pass; soft
    // particles come on only when something else, such as the mode or the shadows, already wants
    // depth.
    if ((wanted & kDepthTextureModeDepth) != 0 && softApplicable)
        decision.softParticles = true;
    decision.textures = wanted;
    return decision;
}

void Camera::PrepareDepthTextures(CullResults& results, GlobalShaderState& context)
{
    // The keyword lives in shader state shared by all cameras, so it is cleared first; otherwise
    // the previous camera's choice would carry over to this one.
    context.keywords.Disable(kKeywordSoftParticlesOn);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const QualitySettings* quality = GetQualitySettingsPtr();
    DepthTextureInputs inputs;
    inputs.depthTextureMode = m_DepthTextureMode;
    inputs.renderingPath = GetRenderingPath();
    inputs.orthographic = m_Orthographic;
    inputs.qualitySoftParticles = quality != nullptr && quality->GetCurrent().softParticles;
    // The deferred shading loop hands back its depth texture; the legacy path draws forward.
    inputs.deferredDepthReadable = inputs.renderingPath == kRenderPathDeferred;
    inputs.screenSpaceShadows = ScreenSpaceShadowsNeedDepth(results);
    // One flag gates both textures, so a device without the depth format gets no depth-normals
    // pass either, although that pass draws into RGBA8.
    inputs.deviceRendersDepthTextures =
        caps.supportsRenderTextures && caps.supportsRenderTextureFormat[kRTFormatDepth];
    inputs.validToRender = IsValidToRender();
    const DepthTextureDecision decision = DecideDepthTextures(inputs);
    if (decision.softParticles)
        context.keywords.Enable(kKeywordSoftParticlesOn);
    if ((decision.textures & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(results, context);
    if ((decision.textures & kDepthTextureModeDepthNormals) != 0)
        RenderDepthNormalsTexture(results, context);
    // The passes drew into their own targets: the camera's target is active again.
    if (decision.textures != 0)
        RenderTexture::SetActive(m_CurrentTargetTexture.Get());
}

void Camera::RenderDepthTexture(CullResults& results, GlobalShaderState& context)
{
    static const float kWhite[4] = {1, 1, 1, 1};
    if (TakeDepthTarget(*this, m_DepthTexture, kDepthFormat24Stencil, kRTFormatDepth, kCameraDepthTextureName,
                        kWhite) == nullptr)
        return;
    // With flags 0 SetupRender sets matrices and shader values but binds no target and no
    // viewport, so the depth texture bound by TakeDepthTarget remains the one drawn into.
    SetupRender(context, GetRenderingParams(), 0);
    RenderDepthPassForCamera(*this, results, context);
    // The winding flag is device state, so an inversion left by the pass would otherwise reach the
    // camera's own draws.
    if (GfxDevice* device = GetGfxDevice())
        device->SetWindingInverted(false);
    // Published only after the pass, so the names never refer to this texture while it is being
    // drawn into.
    Publish(context, DepthNames(), m_DepthTexture);
}

void Camera::RenderDepthNormalsTexture(CullResults& results, GlobalShaderState& context)
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return;
    const BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    // Mode 0 switches the built-in shader off. The check precedes TakeDepthTarget, so no temporary
    // is taken for a pass that cannot draw.
    Shader* shader = builtin.m_Mode != 0 ? static_cast<Shader*>(builtin.m_Shader) : nullptr;
    if (shader == nullptr)
        return;
    static const float kFlatNormal[4] = {0.5f, 0.5f, 1, 1};
    // A 16-bit depth buffer when the player settings ask for one.
    const PlayerSettings* player = GetPlayerSettingsPtr();
    const int32_t depthFormat =
        player != nullptr && player->uiUse16BitDepthBuffer ? kDepthFormat16 : kDepthFormat24Stencil;
    if (TakeDepthTarget(*this, m_DepthNormalsTexture, depthFormat, kRTFormatRGBA8,
                        kCameraDepthNormalsTextureName, kFlatNormal) == nullptr)
        return;
    SetupRender(context, GetRenderingParams(), 0);
    RenderReplacementPassForCamera(*this, results, *shader, "RenderType", context);
    if (GfxDevice* device = GetGfxDevice())
        device->SetWindingInverted(false);
    Publish(context, DepthNormalsNames(), m_DepthNormalsTexture);
}

void Camera::ReleaseDepthTextures()
{
    TempBufferManager* pool = GetTempBufferManager();
    if (pool != nullptr)
    {
        pool->ReleaseTempBuffer(m_DepthTexture);
        pool->ReleaseTempBuffer(m_DepthNormalsTexture);
    }
    // Cleared even when there is no pool, so that a later TakeDepthTarget cannot release the same
    // texture twice.
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
}
