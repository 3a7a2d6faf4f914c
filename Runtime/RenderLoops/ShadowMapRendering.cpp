/*
 * Draws a light's prepared casters into a temporary render texture from the buffer pool.
 * RenderShadowMap gets the texture, waits for the cascade job, sets the light's shader vectors and
 * splits the work into chunks for ShadowMapRenderJob, which sets up the cube faces, spot view or
 * cascades and calls DrawShadowCasters for each view. That function gives the parts of visible
 * casters a two-word key, sorts by it and feeds the batcher, so parts that can share a pass come
 * out next to each other. The chunks share one header, while caster list and shader state are
 * copied per chunk.
 */
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include <atomic>
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/BillboardParams.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/RenderLoops/LODFade.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"

namespace
{
constexpr uint32_t kClearAll = 7;
constexpr uint32_t kTargetFlags = 12;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

bool RecordLess(const ShadowDrawRecord& a, const ShadowDrawRecord& b)
{
    if (a.key1 != b.key1)
        return a.key1 < b.key1;
    return a.key0 < b.key0;
}

void InsertionSort(ShadowDrawRecord* first, ShadowDrawRecord* last)
{
    for (ShadowDrawRecord* i = first + 1; i < last; ++i)
    {
        const ShadowDrawRecord value = *i;
        ShadowDrawRecord* j = i;
        for (; j > first && RecordLess(value, *(j - 1)); --j)
            *j = *(j - 1);
        *j = value;
    }
}

// Light command buffers of one event: prepared, then executed with the context.
void RunLightEvent(SharedLightData* light, int32_t event, GlobalShaderState& context)
{
    if (light == nullptr || light->commandBuffers.lists == nullptr)
        return;
    // Only the low byte of the flags is replaced for the event; the higher bits pass through, and
    // the saved value goes back afterwards so the caller's flags are unchanged.
    const int32_t saved = context.properties.GetFlags();
    context.properties.SetFlags((saved & ~0xFF) | 1);
    ExecuteEventCommandBuffers(*light->commandBuffers.lists, event);
    ExecuteEventCommandBuffers(*light->commandBuffers.lists, event, context);
    context.properties.SetFlags(saved);
}

float DeviceShadowBias(float bias)
{
    // OpenGL clip depth runs from -1 to 1, twice the length of a 0 to 1 range, so the same offset
    // needs twice the value there.
    return GetGraphicsCaps().usesOpenGLClipSpace ? 2.0f * bias : bias;
}

void SetViewMatrices(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    SetDeviceCameraClipPlanes(device);
}

Vector3f ViewPosition(const Matrix4x4f& view)
{
    Matrix4x4f inverse;
    if (!InvertMatrix4x4Full(view, inverse))
        return Vector3f(0, 0, 0);
    // The inverse view matrix maps the view origin to world space, so its translation, elements 12
    // to 14, is the viewer's position. A singular view matrix yields the world origin instead.
    return Vector3f(inverse[12], inverse[13], inverse[14]);
}
} // namespace

int32_t CalculateShadowMapChunkCount(bool pointLight, int32_t workers, int32_t casterCount)
{
    const int32_t c = std::max(workers, 1);
    const int32_t d = std::max(casterCount, 0);
    // One chunk more than the full runs of 128 casters, capped by the workers: 300 casters give
    // 300 / 128 + 1 = 3 chunks with eight workers and 2 with two. An empty list still gives one
    // chunk.
    if (!pointLight)
        return std::max(1, std::min(c, d / 128 + 1));
    // Point lights are split by cube face, so the results are 1, 2, 3 or 6, the divisors of 6.
    // Each step needs that many workers and more than 128 casters per chunk: 257 for 2, 385 for 3,
    // 769 for 6. Eight workers with 500 casters give 3.
    if (c >= 6 && d >= 769)
        return 6;
    if (c < 3 || d < 385)
        return d < 257 || c < 2 ? 1 : 2;
    return 3;
}

void SplitShadowMapChunks(bool pointLight, int32_t chunkCount, int32_t casterCount,
                          dynamic_array<ShadowMapChunkRange>& out)
{
    out.clear();
    const int32_t e = std::max(chunkCount, 1);
    for (int32_t l = 0; l < e; ++l)
    {
        ShadowMapChunkRange range;
        // A point chunk keeps the whole caster list and takes its own faces: with 3 chunks, chunk
        // 1 draws faces 2 and 3. lastFace is inclusive, while end is exclusive. A count that does
        // not divide 6 would leave faces undrawn.
        if (pointLight)
        {
            range.first = 0;
            range.end = casterCount;
            range.firstFace = l * (6 / e);
            range.lastFace = (l + 1) * (6 / e) - 1;
        }
        else
        {
            const int32_t run = casterCount / e;
            range.first = l * run;
            // The last chunk takes the remainder of the division: 10 casters in 3 chunks become 0
            // to 3, 3 to 6 and 6 to 10.
            range.end = l + 1 == e ? casterCount : (l + 1) * run;
        }
        out.push_back(range);
    }
}

uint32_t QuantizeShadowCasterDepth(const Matrix4x4f& worldToClip, const Vector3f& point)
{
    const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(point.x, point.y, point.z, 1.0f));
    const float z = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
    // Written as a negated test so that NaN also gives 0 and never reaches the integer conversion.
    if (!(z >= 0.0f))
        return 0;
    // 16383 is the largest 14-bit value, so the depth stays clear of the sub-mesh index at bit 16
    // of key0. A depth of 0.5 gives 8191, and depths beyond 1 share 16383.
    return uint32_t(std::floor(std::min(z, 1.0f) * 16383.0f));
}

void MakeShadowDrawRecordKeys(const RenderNode& node, const ShadowCasterPart& part, uint32_t shadowCasterKey,
                              const Matrix4x4f& worldToClip, uint32_t& key0, uint32_t& key1)
{
    const uint32_t handle = uint32_t(node.perKindData);
    // The handle is split over both keys: 0x1234 puts 0x34 in the top byte of key0 and 0x12 in the
    // low byte of key1. Higher handle bits are dropped, so the keys order records but do not
    // identify them.
    key0 = (handle & 0xFFu) << 24;
    // Nodes with a sub-mesh range are ordered by its first index. The others have the part's index
    // in bits 16 to 23 and the depth in bits 0 to 13, so they order by index, then by rising clip
    // depth.
    if (node.subMeshCount != 0)
        key0 |= uint32_t(node.firstSubMesh) & 0xFFFFFFu;
    else
        key0 |= QuantizeShadowCasterDepth(worldToClip, node.worldAABB.GetCenter()) |
                ((uint32_t(part.subMeshIndex) & 0xFFu) << 16);
    const bool twoSided = ((node.rendererFlags >> BaseRenderer::kCastShadowsShift) & 3u) == 2;
    // Bit 31 sorts two-sided casters behind all others, so the forced cull mode changes at most
    // once over a sorted list. Bits 8 to 30 take 23 bits of the caster key.
    key1 = (twoSided ? 1u << 31 : 0u) | ((shadowCasterKey & 0x7FFFFFu) << 8) | ((handle >> 8) & 0xFFu);
}

float CalculateSpotShadowConstantBias(float shadowBias, bool openGLClipSpace, bool reversedDepth)
{
    const float b = openGLClipSpace ? 2.0f * shadowBias : shadowBias;
    // With reversed depth, greater values lie nearer to the light, so pushing a caster away means
    // subtracting: 0.05 becomes -0.05. With OpenGL clip space and normal depth it becomes 0.1.
    return reversedDepth ? -b : b;
}

void SortShadowDrawRecords(ShadowDrawRecord* first, ShadowDrawRecord* last, int32_t depthBudget)
{
    // Quicksort with two exits: ranges of up to 31 records go to insertion sort, and a longer
    // range whose budget has run out goes to heap sort, which keeps bad pivots from causing
    // quadratic time.
    while (last - first > 31 && depthBudget > 0)
    {
        ShadowDrawRecord* middle = first + (last - first) / 2;
        // Median of three as the pivot value.
        ShadowDrawRecord a = *first, b = *middle, c = *(last - 1);
        if (RecordLess(b, a))
            std::swap(a, b);
        if (RecordLess(c, b))
            std::swap(b, c);
        if (RecordLess(b, a))
            std::swap(a, b);
        // A copy, since the swaps below move the records around. Being the median of three range
        // members, it makes both scans stop inside the range and leaves neither side empty, so the
        // range shrinks on every pass.
        const ShadowDrawRecord pivot = b;
        ShadowDrawRecord* i = first;
        ShadowDrawRecord* j = last - 1;
        for (;;)
        {
            while (RecordLess(*i, pivot))
                ++i;
            while (RecordLess(pivot, *j))
                --j;
            if (i >= j)
                break;
            std::swap(*i, *j);
            ++i;
            --j;
        }
        ShadowDrawRecord* split = j + 1;
        // The budget loses about a quarter per split, from 1000 to 750 to 562, so it reaches 0
        // after a number of splits that grows with the logarithm of the count.
        depthBudget = depthBudget / 2 + depthBudget / 4;
        // The smaller side recursively, the larger by the loop.
        if (split - first < last - split)
        {
            SortShadowDrawRecords(first, split, depthBudget);
            first = split;
        }
        else
        {
            SortShadowDrawRecords(split, last, depthBudget);
            last = split;
        }
    }
    if (last - first > 31)
    {
        std::make_heap(first, last, RecordLess);
        std::sort_heap(first, last, RecordLess);
        return;
    }
    if (last - first > 1)
        InsertionSort(first, last);
}

// The caller must have set the target, the matrices and vexel_LightShadowBias. A caster takes part
// when bit viewIndex is set in its cascadeMask. The result counts the collected parts, including
// those skipped later for lack of a material, shader or usable pass.
int32_t DrawShadowCasters(int32_t viewIndex, const ShadowCullData& cullData, GlobalShaderState& context,
                          const dynamic_array<ShadowCasterEntry>& casters,
                          const dynamic_array<ShadowCasterPart>& parts, const RenderNodeQueue& queue,
                          bool dynamicBatching)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || queue.GetNodeCount() == 0)
        return 0;
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    dynamic_array<ShadowDrawRecord> records(kMemTempAlloc);
    records.reserve(parts.size());
    const uint32_t viewBit = 1u << uint32_t(viewIndex);
    for (size_t e = 0; e < casters.size(); ++e)
    {
        const ShadowCasterEntry& caster = casters[e];
        if ((caster.cascadeMask & viewBit) == 0 || caster.nodeIndex < 0 ||
            size_t(caster.nodeIndex) >= queue.GetNodeCount())
            continue;
        const RenderNode& node = queue.GetNode(caster.nodeIndex);
        for (int32_t p = caster.firstPart; p < caster.endPart && size_t(p) < parts.size(); ++p)
        {
            const ShadowCasterPart& part = parts[size_t(p)];
            ShadowDrawRecord record;
            const uint32_t casterKey = part.material != nullptr ? part.material->shadowCasterKey : 0u;
            MakeShadowDrawRecordKeys(node, part, casterKey, cullData.shadowWorldToClip, record.key0,
                                     record.key1);
            record.casterIndex = int32_t(e);
            record.partIndex = p;
            records.push_back(record);
        }
    }
    SortShadowDrawRecords(records.data(), records.data() + records.size(), int32_t(records.size()));
    if (!records.empty())
    {
        device->SetGlobalDepthBias(1.0f, 1.0f);
        const RenderNodeView view{device, &queue.GetNode(0), uint32_t(queue.GetNodeCount())};
        RenderNodeBatcher batcher;
        batcher.Init(view, dynamicBatching, true);
        LODFadeState lodFade;
        SetupLODFadeState(lodFade, batcher);
        const Vector4f withNormalBias = GetBuiltinVectorByName(*device, "vexel_LightShadowBias");
        // The z component carries the normal bias. Renderer types 4 to 7, for which type >> 2 is
        // 1, are drawn with this zero version.
        const Vector4f withoutNormalBias(withNormalBias.x, withNormalBias.y, 0.0f, withNormalBias.w);
        bool normalBiasOff = false;
        bool first = true;
        uint32_t previousKey1 = 0;
        int32_t previousSign = 0;
        GfxCullMode cullMode = kCullUnknown;
        Shadrix::Pass* pass = nullptr;
        int32_t passIndex = 0;
        for (const ShadowDrawRecord& record : records)
        {
            const ShadowCasterEntry& caster = casters[size_t(record.casterIndex)];
            const RenderNode& node = queue.GetNode(caster.nodeIndex);
            const ShadowCasterPart& part = parts[size_t(record.partIndex)];
            if (part.material == nullptr || part.shader == nullptr)
                continue;
            const uint32_t type = node.rendererFlags & 0x3Fu;
            const bool wantsNoNormalBias = (type >> 2) == 1;
            if (first || wantsNoNormalBias != normalBiasOff)
            {
                // Nodes already collected must be drawn with the bias they were added under, so
                // the batch goes out before the vector changes.
                batcher.Flush();
                normalBiasOff = wantsNoNormalBias;
                SetBuiltinVectorByName(*device, "vexel_LightShadowBias",
                                       normalBiasOff ? withoutNormalBias : withNormalBias);
            }
            SetObjectLODFade(lodFade, batcher, node.lodFade);
            const int32_t sign = node.lodFade < 0.0f ? -1 : (node.lodFade > 0.0f ? 1 : 0);
            const uint32_t drawFlags = node.flags;
            // A part joins the running batch when its two-sided bit, caster key and fade sign
            // match the previous part's, a pass is applied, and the batcher accepts the node. The
            // masked low byte holds handle bits, so a different handle alone does not break the
            // batch.
            const bool joins = !first && (record.key1 & ~0xFFu) == (previousKey1 & ~0xFFu) &&
                               sign == previousSign && pass != nullptr && batcher.CanJoin(node, drawFlags);
            if (!joins)
            {
                batcher.Flush();
                SetLODFadeKeyword(context.keywords, sign);
                const bool twoSided = (record.key1 & (1u << 31)) != 0;
                const GfxCullMode wanted = twoSided ? kCullOff : kCullUnknown;
                if (wanted != cullMode)
                {
                    device->SetForceCullMode(wanted);
                    cullMode = wanted;
                }
                // A change of fade sign alone reuses the pass but still applies it again below,
                // because the LOD keyword has changed.
                if (first || record.key1 != previousKey1 || pass == nullptr)
                    pass = part.shader->GetShadowCasterPass(part.subShaderIndex, passIndex);
                if (pass == nullptr || !batcher.ApplyPass(context, *part.material, part.shader, *pass,
                                                          passIndex, drawFlags, false))
                {
                    // A null pass stops the next record from joining and makes it look up the pass
                    // afresh, so one failure does not drop the parts after it.
                    pass = nullptr;
                    first = false;
                    previousKey1 = record.key1;
                    previousSign = sign;
                    continue;
                }
            }
            first = false;
            previousKey1 = record.key1;
            previousSign = sign;
            batcher.Add(RenderNodeRunEntry{uint32_t(caster.nodeIndex), uint32_t(part.subMeshIndex)});
        }
        // Sends the last batch while the bias and cull settings still hold; the restores must stay
        // below it.
        batcher.Flush();
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
    device->SetGlobalDepthBias(0.0f, 0.0f);
    device->SetForceCullMode(kCullUnknown);
    context.keywords.Disable(kKeywordInstancingOn);
    return int32_t(records.size());
}

void ShadowMapRenderJob(GfxDeviceAsyncCommandArg* argument, const void* userData)
{
    auto& scratch = *static_cast<ShadowMapJobHeaderScratch*>(argument);
    const auto& header = *static_cast<const ShadowMapJobHeader*>(userData);
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : *GetGfxDevice();
    GlobalShaderState& context = scratch.context;
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    const bool savedBackface = device.GetUserBackfaceMode();
    const bool point = header.lightType == kLightPoint;
    device.SetUserBackfaceMode(point);
    const bool dynamicBatching = scratch.dynamicBatching;
    if (point)
    {
        BillboardShaderParamsScope billboard(context.keywords, device.GetBuiltinParamValues());
        billboard.Set(1, Matrix4x4f::identity, header.lightPosition);
        for (int32_t f = std::max(scratch.firstFace, 0); f <= std::min(scratch.lastFace, 5); ++f)
        {
            RenderTexture::SetActive(scratch.shadowMap, 0, f, 0, kTargetFlags);
            device.Clear(kClearAll, kWhite, 1.0f, 0);
            SetViewMatrices(device, header.faceProjections[f], header.faceViews[f]);
            Plane planes[6];
            CalculateProjectionPlanes(header.faceProjections[f] * header.faceViews[f], planes);
            // Point casters are culled for each face by rewriting bit 0 of the mask, the bit for
            // the viewIndex 0 passed below. The chunk owns its caster list, so this does not
            // disturb other chunks. An entry without bounds is not drawn.
            for (ShadowCasterEntry& caster : scratch.casters)
                caster.cascadeMask = caster.worldBounds != nullptr &&
                                             IntersectAABBPlanesMasked(*caster.worldBounds, planes, 15u)
                                         ? 1u
                                         : 0u;
            DrawShadowCasters(0, header.cullData, context, scratch.casters, header.parts, header.nodeQueue,
                              dynamicBatching);
        }
    }
    else if (header.lightType != kLightDirectional)
    {
        RenderTexture::SetActive(scratch.shadowMap, 0, -1, 0, kTargetFlags);
        SetViewMatrices(device, header.spotProjection, header.spotView);
        BillboardShaderParamsScope billboard(context.keywords, device.GetBuiltinParamValues());
        billboard.Set(0, header.spotView, ViewPosition(header.spotView));
        const GraphicsCaps& caps = GetGraphicsCaps();
        SetBuiltinVectorByName(device, "vexel_LightShadowBias",
                               Vector4f(CalculateSpotShadowConstantBias(
                                            header.shadowBias, caps.usesOpenGLClipSpace, caps.usesReverseZ),
                                        0, 0, 0));
        DrawShadowCasters(0, header.cullData, context, scratch.casters, header.parts, header.nodeQueue,
                          dynamicBatching);
    }
    else
    {
        RenderTexture::SetActive(scratch.shadowMap, 0, -1, 0, kTargetFlags);
        // Soft directional shadows take a normal bias 2.5 times larger, 0.4 becoming 1.0, but only
        // if all of these conditions hold.
        const bool soft = header.shadowType == 2 && GetGraphicsCaps().shaderLevel >= 30 &&
                          header.tierUsesCascades && header.qualityShadows >= 2 &&
                          header.qualityShadowDistance > 0.0f;
        for (int32_t r = 0; r < header.atlasRows; ++r)
            for (int32_t c = 0; c < header.atlasColumns; ++c)
            {
                // Row-major slot number: with two columns, row 1 column 0 is cascade 2. It is also
                // the mask bit that DrawShadowCasters tests.
                const int32_t k = r * header.atlasColumns + c;
                if (k >= header.cascadeCount || k >= kMaxShadowCascades || !header.cascades[k].enabled)
                    continue;
                const ShadowCascadeInfo& cascade = header.cascades[k];
                SetViewMatrices(device, cascade.projection, cascade.view);
                BillboardShaderParamsScope billboard(context.keywords, device.GetBuiltinParamValues());
                billboard.Set(0, cascade.view, ViewPosition(cascade.view));
                // The normal bias counts in texels: a texel size of 0.05 and a bias of 0.4 give an
                // offset of 0.02. Taking the larger side covers both axes.
                const float texel = std::max(cascade.texelSizeX, cascade.texelSizeY);
                const float normalBias = soft ? 2.5f * header.shadowNormalBias : header.shadowNormalBias;
                // Must be read after SetViewMatrices, since it belongs to the cascade just set.
                // Element 10 scales view z to clip z, which turns shadowBias into an offset in
                // clip depth.
                const Matrix4x4f& p = device.GetDeviceProjectionMatrix();
                SetBuiltinVectorByName(device, "vexel_LightShadowBias",
                                       Vector4f(-header.shadowBias * p[10], 1.0f, texel * normalBias, 0.0f));
                const RectInt viewport{c * header.cascadeWidth, r * header.cascadeHeight, header.cascadeWidth,
                                       header.cascadeHeight};
                device.SetViewport(viewport);
                // A lone cascade leaves a border of one texel undrawn, so its edge keeps the clear
                // value: a 1024 tile is drawn into 1022 x 1022 texels at offset 1.
                const bool inset = header.cascadeCount == 1;
                if (inset)
                    device.SetScissorRect(
                        RectInt{viewport.x + 1, viewport.y + 1, viewport.width - 2, viewport.height - 2});
                DrawShadowCasters(k, header.cullData, context, scratch.casters, header.parts,
                                  header.nodeQueue, dynamicBatching);
                if (inset)
                    device.DisableScissor();
            }
    }
    device.SetUserBackfaceMode(savedBackface);
    RunLightEvent(header.light, 1, context);
    device.SetWireframe(wireframe);
}

namespace
{
// Grows by one per map that RenderShadowMap returns, however many chunks drew it; failed attempts
// do not count.
std::atomic<int32_t> s_RenderedShadowMaps{0};
} // namespace

int32_t GetRenderedShadowMapCount()
{
    return s_RenderedShadowMaps.load();
}

void ResetRenderedShadowMapCount()
{
    s_RenderedShadowMaps = 0;
}

// The null returns all happen before the cascade fence is waited on, so the header's job may still
// be running then. On success the map is still checked out of the pool when the caller gets it.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevice();
    TempBufferManager* pool = GetTempBufferManager();
    if (device == nullptr || pool == nullptr)
        return nullptr;
    RenderTexture* map = pool->GetTempBuffer(header.width, header.height, 1, header.format,
                                             header.isCube ? kTempBufferCube : 0u, 0, 0, 1);
    if (map == nullptr)
        return nullptr;
    const bool filtered =
        header.format == kRTFormatShadowMap && (header.tierUsesCascades || header.shadowType >= 2);
    map->SetFilterMode(filtered ? 1 : 0);
    map->SetName("Shadowmap");
    map->ApplySettings();
    if (!map->IsCreated() && !map->Create())
    {
        pool->ReleaseTempBuffer(map);
        return nullptr;
    }
    RunLightEvent(header.light, 0, context);
    // The cascade job may be writing to the header until this returns, so its results can be read
    // only below this line.
    SyncFence(header.cascadeFence);
    if (header.lightType == kLightDirectional)
        SetBuiltinVectorByName(
            *device, "_WorldSpaceLightPos0",
            Vector4f(header.lightDirection.x, header.lightDirection.y, header.lightDirection.z, 0));
    else
    {
        const Vector3f& p = header.lightPosition;
        SetBuiltinVectorByName(*device, "_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1));
        if (header.lightType == kLightPoint)
        {
            // The w component is the inverse range, 0.1 for a range of 10; a range of 0 or less
            // gives 0 instead of a division by zero.
            SetBuiltinVectorByName(
                *device, "_LightPositionRange",
                Vector4f(p.x, p.y, p.z, header.lightRange > 0.0f ? 1.0f / header.lightRange : 0.0f));
            SetBuiltinVectorByName(*device, "vexel_LightShadowBias",
                                   Vector4f(DeviceShadowBias(header.shadowBias), 0, 0, 0));
        }
    }
    const bool point = header.lightType == kLightPoint;
    // Spot and directional chunks all draw into the same target, so it is cleared once here; a
    // clear inside the job would wipe out casters of other chunks. A cube face belongs to one
    // chunk, so the job clears it itself.
    if (!point)
    {
        RenderTexture::SetActive(map, 0, -1, 0, kTargetFlags);
        device->Clear(kClearAll, kWhite, 1.0f, 0);
    }
    const int32_t workers = context.jobifiedRendering ? std::max(GetJobWorkerCount(), 1) : 1;
    const int32_t casterCount = int32_t(header.casters.size());
    dynamic_array<ShadowMapChunkRange> ranges(kMemTempAlloc);
    SplitShadowMapChunks(point, CalculateShadowMapChunkCount(point, workers, casterCount), casterCount,
                         ranges);
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool buildBatching = build == nullptr || build->enableDynamicBatching;
    dynamic_array<GfxDeviceAsyncCommandArg*> chunks(kMemTempAlloc);
    for (const ShadowMapChunkRange& range : ranges)
    {
        auto* chunk = SK_NEW(ShadowMapJobHeaderScratch, kMemTempJobAlloc)();
        chunk->shadowMap = map;
        // Batching is possible only without jobified rendering, where the worker count of 1 also
        // gives a single chunk. Missing build settings count as enabled.
        chunk->dynamicBatching = !context.jobifiedRendering && buildBatching;
        // A chunk changes keywords and flags in its own copy, so chunks do not see each other's
        // state.
        GlobalShaderState::Copy(chunk->context, context);
        chunk->context.properties.SetFlags(chunk->context.properties.GetFlags() & ~0xFF);
        chunk->casters.assign(header.casters.begin() + range.first, header.casters.begin() + range.end);
        chunk->firstFace = range.firstFace;
        chunk->lastFace = range.lastFace;
        chunks.push_back(chunk);
    }
    // The jobs get the header by address, so it must outlive them and its draw data must not
    // change while they run.
    device->ExecuteAsync(int(chunks.size()), &ShadowMapRenderJob, chunks.data(), &header,
                         &header.cascadeFence);
    RunLightEvent(header.light, 1, context);
    for (GfxDeviceAsyncCommandArg* chunk : chunks)
        device->ReleaseAsyncCommandArg(chunk);
    ++s_RenderedShadowMaps;
    return map;
}
