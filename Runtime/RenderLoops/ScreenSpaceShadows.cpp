/*
 * Collects a cascaded shadow map into a screen texture and moves the keyword state from reading
 * the map to sampling the result. The material lookup comes first, because without a material
 * nothing is drawn and the keywords stay untouched. The light's command buffers run twice around
 * the work: event 2 with the target active, just before the quad, and event 3 once the receivers'
 * keywords are set. The caller gets the target and has to give it back to the pool, but must not
 * use the shadow map again.
 */
#include "Runtime/RenderLoops/ScreenSpaceShadows.h"
#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/LogMessageOnce.h"

namespace
{
int32_t s_MaterialID = 0;

// Missing settings, mode 0 and a failed material creation all give null, which the caller handles
// as one case.
Material* GetScreenSpaceShadowMaterial()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& builtin =
        settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
    if (builtin.m_Mode == 0)
        return nullptr;
    // Only the material made here for this shader: an id reused by another object is not taken.
    Material* slot = nullptr;
    // If the settings now name another shader, the kept material fails this test too, and the call
    // below starts with an empty slot.
    if (Object* existing = Object::IDToPointer(s_MaterialID))
        if (existing->Is<Material>() &&
            static_cast<Material*>(existing)->GetShaderInstanceID() == builtin.m_Shader.GetInstanceID())
            slot = static_cast<Material*>(existing);
    if (!EnsureBuiltinShaderMaterial(builtin.m_Shader, slot, kScreenSpaceShadowsShaderPassCount))
        return nullptr;
    s_MaterialID = slot != nullptr ? slot->GetInstanceID() : 0;
    return slot;
}

// Runs the light's buffers for one event with the low byte of the property flags replaced by 1,
// then restores the flags. Saved flags of 0x1234, for example, become 0x1201 during the run.
void RunLightEvent(SharedLightData& light, int32_t event, ShaderPassContext& context)
{
    if (light.commandBuffers.lists == nullptr)
        return;
    const int32_t saved = context.properties.GetFlags();
    context.properties.SetFlags((saved & ~0xFF) | 1);
    ExecuteEventCommandBuffers(*light.commandBuffers.lists, event);
    ExecuteEventCommandBuffers(*light.commandBuffers.lists, event, context);
    context.properties.SetFlags(saved);
}
} // namespace

bool NeedsInverseProjectionInPixelShader(bool projectionAutomatic, const Matrix4x4f& m)
{
    if (projectionAutomatic)
        return false;
    // These four elements are the bottom row of a column-major matrix. An orthographic matrix has
    // 0, 0, 0, 1 there and gives false; a usual perspective matrix has -1 in element 11 and gives
    // true.
    return m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f;
}

bool UseSoftScreenSpaceShadowFilter(int32_t shadowType, int32_t qualityShadows, float shadowDistance,
                                    int32_t shaderLevel)
{
    return shadowType == 2 && qualityShadows >= 2 && shadowDistance > 0.0f && shaderLevel >= 30;
}

int32_t ChooseScreenSpaceShadowSubShader(const Shader& shader, bool soft5x5, bool forceInverseProjection)
{
    const int32_t tag = ShaderTagID::Create("ShadowmapFilter").id;
    const auto find = [&](const char* value)
    { return shader.FindSubShaderWithTag(tag, ShaderTagID::Create(value).id); };
    int32_t s = -1;
    if (soft5x5)
    {
        if (forceInverseProjection)
            s = find("PCF_5x5_FORCE_INV_PROJECTION_IN_PS");
        // The plain 5x5 filter also serves as the fallback when the inverse-projection variant is
        // absent. If only "PCF_5x5" exists, at index 1, a soft request with forced inverse
        // projection finds -1 first and then 1.
        if (s == -1 || !forceInverseProjection)
            s = find("PCF_5x5");
    }
    else if (forceInverseProjection)
        s = find("HardShadow_FORCE_INV_PROJECTION_IN_PS");
    return std::max(s, 0);
}

RenderTexture* RenderScreenSpaceShadows(Camera& camera, SharedLightData& light, RenderTexture* shadowMap,
                                        int32_t shadowType, int32_t projection, ShaderPassContext& context)
{
    GfxDevice* device = GetGfxDevice();
    TempBufferManager* pool = GetTempBufferManager();
    Material* material = device != nullptr && pool != nullptr ? GetScreenSpaceShadowMaterial() : nullptr;
    if (material == nullptr)
    {
        LogMessageOnce("Screenspace cascaded shadow map support is disabled in graphics settings", 0x200);
        if (pool != nullptr)
            pool->ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    const bool splitSpheres = projection == 1 && shadowType != 0;
    // The loop relies on the shadow keywords having consecutive ids from the first to the last
    // named here; a keyword added between them would be switched off as well.
    for (int32_t keyword = kKeywordShadowsDepth; keyword <= kKeywordShadowsSplitSpheres; ++keyword)
        context.keywords.Disable(keyword);
    context.keywords.Enable(kKeywordShadowsDepth);
    if (splitSpheres)
        context.keywords.Enable(kKeywordShadowsSplitSpheres);

    RenderTexture* target = pool->GetTempBuffer(-1, -1, 0, 0, 0u, 0, 0, 1);
    if (target != nullptr)
    {
        target->SetName("Screenspace ShadowMap");
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        const float clearColor[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        device->Clear(1, clearColor, 1.0f, 0);
        LoadFullScreenOrthoMatrix(*device, -1.0f, 100.0f);
        material->SetTexture(GetRenderLoopPropertyName(kRLShadowMapTexture).index, shadowMap);
        RunLightEvent(light, 2, context);
        const QualitySettings* quality = GetQualitySettingsPtr();
        // Without quality settings the level and distance count as 0, which selects the hard
        // filter.
        const bool soft = UseSoftScreenSpaceShadowFilter(
            shadowType, quality != nullptr ? quality->GetCurrent().shadows : 0,
            quality != nullptr ? quality->GetShadowDistance() : 0.0f, GetGraphicsCaps().shaderLevel);
        const bool inverse = NeedsInverseProjectionInPixelShader(camera.IsProjectionMatrixAutomatic(),
                                                                 camera.GetProjectionMatrix());
        Shader* shader = material->GetShader();
        const int32_t subShader =
            shader != nullptr ? ChooseScreenSpaceShadowSubShader(*shader, soft, inverse) : 0;
        if (material->SetPass(0, context, subShader) != nullptr)
        {
            const float f = camera.GetProjectionFar();
            // View space looks along -z, so negating z makes depth positive. With a far plane of
            // 1000, the four rays end at z = 1000, and scaling a ray by a pixel's depth fraction
            // gives its position.
            Matrix4x4f flip;
            flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
            const Matrix4x4f toCamera = flip * camera.GetWorldToCameraMatrix();
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            Vector3f rays[4];
            for (int i = 0; i < 4; ++i)
                rays[i] = toCamera.MultiplyPoint3(
                    camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], f)));
            // The mask has to name exactly the attributes supplied per vertex below.
            const uint32_t channels = (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) |
                                      (1u << kVertexChannelTexCoord0);
            device->ImmediateBegin(int32_t(kPrimitiveTriangles), &channels);
            // Two triangles share the diagonal from corner 0 to corner 2. The texture coordinate
            // and normal are set before the position, which completes the vertex.
            for (int i : {0, 1, 2, 0, 2, 3})
            {
                device->ImmediateTexCoord(0, corners[i][0], corners[i][1], 0.0f);
                device->ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
                device->ImmediateVertex(corners[i][0], corners[i][1], 0.1f);
            }
            device->ImmediateFlush();
        }
    }
    // The quad samples the map, so it goes back to the pool only after the draw.
    pool->ReleaseTempBuffer(shadowMap);
    // From here the keywords describe the receivers: soft follows the shadow type, and split
    // spheres stays on only if it was enabled for the collection.
    if (shadowType == 2)
        context.keywords.Enable(kKeywordShadowsSoft);
    else
        context.keywords.Disable(kKeywordShadowsSoft);
    if (!splitSpheres)
        context.keywords.Disable(kKeywordShadowsSplitSpheres);
    context.keywords.Disable(kKeywordShadowsDepth);
    context.keywords.Disable(kKeywordShadowsCube);
    context.keywords.Enable(kKeywordShadowsScreen);
    RunLightEvent(light, 3, context);
    return target;
}
