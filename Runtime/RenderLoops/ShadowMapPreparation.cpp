/*
 * Turns one light's caster culling results into a header from which its shadow map can be drawn.
 * PrepareShadowMap drives the rest: it waits for culling, runs the callbacks, fills in settings
 * and split borders, builds the render node queue between PrepareBegin and PrepareEnd, picks size
 * and format, and schedules the cascade job last. A failure after the header is created must
 * destroy it, and once PrepareBegin has succeeded, PrepareEnd has to run before that.
 */
#include "Runtime/RenderLoops/ShadowMapPreparation.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/RenderLoops/ShadowCascadeJob.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Utilities/EngineCallbacks.h"

bool IsEmptyShadowReceiverBounds(const MinMaxAABB& bounds)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Vector3f& lo = bounds.GetMin();
    const Vector3f& hi = bounds.GetMax();
    // The comparison is exact and all three components of a corner have to match, so a min of
    // (inf, inf, 0) does not count, and a NaN component never matches.
    return (lo.x == inf && lo.y == inf && lo.z == inf) || (hi.x == -inf && hi.y == -inf && hi.z == -inf);
}

uint32_t NextShadowMapPowerOfTwo(uint32_t v)
{
    // The shifts copy the highest set bit into all lower positions, so adding one carries into the
    // next power of two: for 600, 599 fills up to 1023 and gives 1024. Subtracting first keeps
    // exact powers, 512 staying 512. For 0 the subtraction wraps to all ones and the addition
    // wraps back.
    uint32_t x = v - 1;
    x |= x >> 16;
    x |= x >> 8;
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return x + 1;
}

namespace
{
uint32_t Truncated(float v)
{
    return v <= 0.0f ? 0u : uint32_t(std::trunc(v));
}

// The minimum wins over the limit, even when the device limit is the smaller one. A negative limit
// counts as 0, since cast to unsigned it would become a huge bound.
int32_t Clamp(uint32_t v, int32_t minimum, int32_t limit)
{
    if (v < uint32_t(minimum))
        return minimum;
    return int32_t(std::min<uint32_t>(v, uint32_t(std::max(limit, 0))));
}
} // namespace

int32_t CalculateShadowMapSize(const ShadowCullData& data, int32_t lightType, const Vector2f& screenSize,
                               int32_t resolutionShift, int32_t customResolution)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool largeMemory = caps.videoMemoryMB >= kShadowMapLargeMemoryMB;
    const bool custom = customResolution >= 1;
    const uint32_t shift = uint32_t(std::clamp(resolutionShift, 0, 31));
    // Rounding comes before the shift, so the result is a power of two or 0, which Clamp lifts to
    // the type's minimum. Custom sizes bypass this lambda and are not reduced by the shift.
    auto automatic = [&](float v) { return NextShadowMapPowerOfTwo(Truncated(v)) >> shift; };
    switch (lightType)
    {
    case 0: // spot
    {
        // Covers the longer side of the light's screen rectangle at two texels per pixel. A 1920 x
        // 1080 camera with a share of 0.25 x 0.5 has sides of 480 and 540, which gives 1080,
        // rounded to 2048; a shift of 1 leaves 1024.
        const uint32_t v =
            custom
                ? NextShadowMapPowerOfTwo(uint32_t(customResolution))
                : automatic(2.0f * std::max(data.pixelWidth * screenSize.x, data.pixelHeight * screenSize.y));
        return Clamp(v, kMinSpotShadowMapSize,
                     std::min(largeMemory ? 2048 : 1024, caps.maxRenderTextureSize));
    }
    case 1: // directional
    {
        const float pixels = float(Truncated(std::max(data.pixelWidth, data.pixelHeight)));
        const uint32_t v =
            custom ? NextShadowMapPowerOfTwo(uint32_t(customResolution)) : automatic(3.8f * pixels);
        // The limit depends on the shift for custom sizes too. 1920 pixels give 7296, rounded to
        // 8192: shift 0 is cut to 4096, while shift 1 arrives at 4096 and is cut to 2048.
        const int32_t memoryLimit = largeMemory ? (resolutionShift == 0 ? 4096 : 2048) : 1024;
        return Clamp(v, kMinDirectionalShadowMapSize, std::min(memoryLimit, caps.maxRenderTextureSize));
    }
    case 2: // point
    {
        const uint32_t v =
            custom ? NextShadowMapPowerOfTwo(uint32_t(customResolution))
                   : automatic(std::max(data.pixelWidth * screenSize.x, data.pixelHeight * screenSize.y));
        return Clamp(v, kMinPointShadowMapSize, std::min(largeMemory ? 1024 : 512, caps.maxCubeMapSize));
    }
    default:
        return kOtherLightShadowMapSize;
    }
}

void CalculateShadowCascadeSplits(ShadowMapJobHeader& header, int32_t lightType, const ShadowQuality& quality,
                                  bool tierUsesCascades)
{
    const ShadowCullData& cd = header.cullData;
    float* distances = header.splitDistances;
    float* fractions = header.splitFractions;
    std::fill(distances, distances + kMaxShadowCascades + 1, 0.0f);
    std::fill(fractions, fractions + kMaxShadowCascades + 1, 0.0f);
    int count = 1;
    if (lightType == kLightDirectional && !cd.isOrthographic)
    {
        count = tierUsesCascades ? std::clamp(quality.shadowCascades, 1, kMaxShadowCascades) : 1;
        if (count == 4)
        {
            fractions[1] = quality.shadowCascade4Split.x;
            fractions[2] = quality.shadowCascade4Split.y;
            fractions[3] = quality.shadowCascade4Split.z;
        }
        else if (count == 2)
            fractions[1] = quality.shadowCascade2Split;
    }
    distances[0] = cd.nearClip;
    distances[count] = cd.shadowDistance;
    fractions[0] = 0.0f;
    fractions[count] = 1.0f;
    // Fractions are measured from the near plane, not from the camera: near 1, shadow distance 101
    // and fraction 0.25 put the border at 1 + 100 * 0.25 = 26.
    for (int i = 1; i < count; ++i)
        distances[i] = cd.nearClip + (cd.shadowDistance - cd.nearClip) * fractions[i];
    // Keeps the unused borders rising for a positive shadow distance instead of leaving zeros
    // behind the last real one. With one cascade ending at 100, the next slots hold 101, 102.01
    // and about 103.03.
    for (int k = count + 1; k <= kMaxShadowCascades; ++k)
    {
        distances[k] = distances[k - 1] * 1.01f;
        fractions[k] = fractions[k - 1] * 1.01f;
    }
    header.cascadeCount = count;
}

int32_t ChooseCubeShadowMapFormat(const GraphicsCaps& caps)
{
    if (!caps.hasRenderToCubemap)
        return -1;
    if (caps.gles.cubeShadowMapsAsColor)
        return caps.supportsRenderTextureFormat[kRTFormatRGBA8] ? int32_t(kRTFormatRGBA8) : -1;
    for (int32_t format : {int32_t(kRTFormatRFloat), int32_t(kRTFormatRGFloat), int32_t(kRTFormatRHalf)})
        if (caps.supportsRenderTextureFormat[format])
            return format;
    return -1;
}

void InvokeShadowCasterTypeCallbacks(const IndexList lists[kSceneNodeListCount], const ShadowCullData& data,
                                     const SharedLightData& light)
{
    constexpr int kTypes = EngineCallbacks::kRendererTypeCallbackCount;
    auto& callbacks = EngineCallbacks::Get().rendererTypeVisible;
    // One bit per renderer type that has a listener. With none set, the function returns before it
    // walks the caster lists.
    uint32_t typesWithCallbacks = 0;
    for (int t = 0; t < kTypes; ++t)
        if (callbacks[t].GetCount() != 0)
            typesWithCallbacks |= 1u << t;
    if (typesWithCallbacks == 0 || data.cullingParameters == nullptr)
        return;
    dynamic_array<BaseRenderer*> byType[kTypes] = {
        dynamic_array<BaseRenderer*>(kMemTempAlloc), dynamic_array<BaseRenderer*>(kMemTempAlloc),
        dynamic_array<BaseRenderer*>(kMemTempAlloc), dynamic_array<BaseRenderer*>(kMemTempAlloc),
        dynamic_array<BaseRenderer*>(kMemTempAlloc), dynamic_array<BaseRenderer*>(kMemTempAlloc),
        dynamic_array<BaseRenderer*>(kMemTempAlloc), dynamic_array<BaseRenderer*>(kMemTempAlloc),
        dynamic_array<BaseRenderer*>(kMemTempAlloc), dynamic_array<BaseRenderer*>(kMemTempAlloc)};
    for (int k = 0; k < kSceneNodeListCount; ++k)
    {
        const SceneNodeList& nodes = data.cullingParameters->nodeLists[k];
        for (int32_t i = 0; i < lists[k].size; ++i)
        {
            // A caster list holds indices into the node list of the same k, so the two must be
            // paired.
            BaseRenderer* renderer = nodes.nodes[lists[k].indices[i]].renderer;
            if (renderer == nullptr)
                continue;
            const uint32_t type = renderer->GetRendererFlags() & BaseRenderer::kRendererTypeMask;
            if (type < uint32_t(kTypes) && (typesWithCallbacks & (1u << type)) != 0)
                byType[type].push_back(renderer);
        }
    }
    RendererCallbackCamera camera;
    const RenderManager* manager = GetRenderManagerPtr();
    if (Camera* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        camera = MakeRendererCallbackCamera(*current);
    for (int t = 0; t < kTypes; ++t)
        if (!byType[t].empty())
            callbacks[t].Invoke(byType[t].data(), byType[t].size(), camera, light.worldToLocal);
}

namespace
{
void DestroyHeader(ShadowMapJobHeader* header)
{
    ReleaseShadowMapJobHeader(header);
}

void CascadeJobFunction(void* userData)
{
    ShadowMapCascadeJob(static_cast<ShadowMapJobHeader*>(userData));
}
} // namespace

ShadowMapJobHeader* PrepareShadowMap(CullResults& results, const ActiveLight& activeLight,
                                     const MinMaxAABB& receiverBounds)
{
    if (IsEmptyShadowReceiverBounds(receiverBounds))
        return nullptr;
    const int32_t index = activeLight.shadowedLightIndex;
    if (index < 0 || index >= results.shadowedLightCount || results.shadowCullData == nullptr ||
        activeLight.light == nullptr)
        return nullptr;
    ShadowedLight& entry = results.shadowedLights[index];
    // The caster lists are read from here on, by the callbacks as well as the node queue, so the
    // culling jobs must be done first.
    SyncFence(entry.cullingFence);

    const SceneCullingParameters& scene = results.sceneCullingParameters;
    const IndexList* casters = entry.casterLists;
    EngineCallbacks::Get().afterCulling.Invoke(
        casters[kStaticNodeList].indices, size_t(std::max(casters[kStaticNodeList].size, 0)),
        casters[kDynamicNodeList].indices, size_t(std::max(casters[kDynamicNodeList].size, 0)));
    const ShadowCullData& cullData = *results.shadowCullData;
    SharedLightData& light = *activeLight.light;
    InvokeShadowCasterTypeCallbacks(casters, cullData, light);

    ShadowMapJobHeader* header = CreateShadowMapJobHeader(cullData, &light, &receiverBounds);
    header->customResolution = light.m_Shadows.m_CustomResolution;
    // Turns a resolution level into halvings: level 3 gives shift 0, the full size, and level 0
    // gives shift 3, an eighth of it.
    header->resolutionShift = 3 - light.GetShadowResolution();

    const ShadowQuality quality = GetShadowQuality();
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool tierUsesCascades =
        graphics != nullptr && graphics->GetActiveTierSettings().useCascadedShadowMaps;
    CalculateShadowCascadeSplits(*header, light.m_Type, quality, tierUsesCascades);
    header->projection = quality.shadowProjection;
    if (header->projection == 1)
    {
        header->stableProjection = cullData.standardProjection;
        header->stableCameraToWorld = cullData.cameraToWorld;
    }
    for (Vector4f& sphere : header->splitSpheres)
        sphere = Vector4f(0, 0, 0, -std::numeric_limits<float>::infinity());
    for (int k = header->cascadeCount; k < kMaxShadowCascades; ++k)
        header->cascadeMatrices[k] = Matrix4x4f::zero;
    header->tierUsesCascades = tierUsesCascades;
    header->qualityShadows = quality.shadows;
    header->qualityShadowDistance = quality.shadowDistance;
    header->nearPlaneOffset = quality.shadowNearPlaneOffset;

    RenderNodePrepareData* prepare = RenderNodeQueue::PrepareBegin(
        header->nodeQueue, scene.nodeLists, casters, scene.lodData, scene.lodDataCount,
        kPrepareShadowCastersOnly, RenderNodeLightingContext());
    if (prepare == nullptr)
    {
        DestroyHeader(header);
        return nullptr;
    }

    const Vector2f screenSize(activeLight.screenRect.z, activeLight.screenRect.w);
    header->width = header->height = CalculateShadowMapSize(
        cullData, light.m_Type, screenSize, header->resolutionShift, header->customResolution);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (light.m_Type == kLightPoint)
    {
        const int32_t format = ChooseCubeShadowMapFormat(caps);
        if (format < 0)
        {
            // The prepare step is already open and works on header->nodeQueue, so it has to be
            // ended before the header that holds the queue goes away.
            RenderNodeQueue::PrepareEnd(prepare);
            DestroyHeader(header);
            return nullptr;
        }
        header->format = format;
        header->isCube = true;
    }
    else
    {
        // Two cascades need only half the square: width 2048 becomes 2048 x 1024, room for two
        // 1024 tiles. Other light types have a count of 1 and stay square.
        if (header->cascadeCount == 2)
            header->height = header->width / 2;
        header->format = caps.hasNativeShadowMaps ? int32_t(kRTFormatShadowMap) : int32_t(kRTFormatDepth);
        header->isCube = false;
    }

    // PrepareEnd stands first in the condition because the node count may be read only after the
    // queue is finished.
    if (!RenderNodeQueue::PrepareEnd(prepare) || header->nodeQueue.GetNodeCount() == 0)
    {
        DestroyHeader(header);
        return nullptr;
    }
    // Last write before the job is scheduled. From then on the job may be using the header, so a
    // new field it needs has to be set above this point.
    header->reversedDepth = caps.usesReverseZ;
    ScheduleJob(header->cascadeFence, &CascadeJobFunction, header);
    return header;
}
