/*
 * Draws one list of culled objects with forward lighting, from choosing sub-shaders and lights to
 * issuing the draws in chunks. Run builds a loop object holding a light block per usable object
 * and an entry per drawn pass, and gathers the bounds of shadow receivers on the way. A sort job
 * orders the entries while the shadow maps are drawn; the entries are then cut into ranges, and
 * the device runs DrawChunk on each. Chunks read the loop together but keep changing state in
 * their own scratch, apart from the atomic counters. Light blocks must precede receiver bounds,
 * bounds the shadow maps, and maps the copying of shader state into the scratches.
 */
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ReflectionProbeShaderValues.h"
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopResources.h"
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/RenderLoops/LODFade.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/RenderLoops/RenderSettingsSnapshot.h"
#include "Runtime/RenderLoops/ShadowMapCache.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/RenderLoops/ShadowMapPreparation.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/RenderLoops/ShadowReceivers.h"
#include "Runtime/RenderLoops/ScreenSpaceShadows.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// Atomic because several chunks can finish at the same time and add to the same counters. They
// keep adding up over runs until ResetStats.
struct AtomicStats
{
    std::atomic<int32_t> passesApplied{0}, objectsDrawn{0}, batches{0}, passEntries{0}, additional{0},
        chunks{0}, instancedRuns{0};
};
AtomicStats s_Stats;

// Offset of an object that was rejected and has no light block. Zero can't serve for this, since
// it is the offset of the first block.
constexpr uint32_t kNoLightBlock = 0xFFFFFFFFu;
constexpr uint32_t kPassOptionSoftVegetation = 1u;
} // namespace

// ---- Pieces

bool ShouldDrawForwardPass(bool softVegetation, uint32_t passOptions, int32_t lightMode, bool lightmapped,
                           bool rgbmLightmaps, bool vertexLitSelection, bool hasAdditionalLights)
{
    // A pass with this option bit needs the soft vegetation quality setting, and is refused before
    // its light mode is looked at.
    if ((passOptions & kPassOptionSoftVegetation) != 0 && !softVegetation)
        return false;
    // Vertex modes and forward modes exclude each other through vertexLitSelection, so an object
    // never mixes the two kinds of lighting. Among the vertex modes the lightmap state picks
    // exactly one. Light modes not named here are not drawn by this loop.
    switch (lightMode)
    {
    case kLightModeAlways:
        return true;
    case kLightModeVertex:
        return vertexLitSelection && !lightmapped;
    case kLightModeVertexLM:
        return vertexLitSelection && lightmapped && !rgbmLightmaps;
    case kLightModeVertexLMRGBM:
        return vertexLitSelection && lightmapped && rgbmLightmaps;
    case kLightModeForwardBase:
        return !vertexLitSelection;
    case kLightModeForwardAdd:
        return !vertexLitSelection && hasAdditionalLights;
    default:
        return false;
    }
}

// Starts inside out, with the minimum at +infinity and the maximum at -infinity, so the first box
// merged in by min and max replaces both corners. Starting from zero would wrongly stretch the
// bounds to the world origin.
ShadowedLightBounds::ShadowedLightBounds()
{
    const float infinity = std::numeric_limits<float>::infinity();
    minimum = Vector3f(infinity, infinity, infinity);
    maximum = Vector3f(-infinity, -infinity, -infinity);
}

// Grows the record of this light by the receiver's box, or adds a record when the light has none.
// Lights are matched by address, so the active light array must stay in place while records are
// collected.
void AddShadowReceiverBounds(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& view,
                             dynamic_array<ShadowedLightBounds>& records, float shadowDistance)
{
    const Vector3f low = bounds.GetCenter() - bounds.GetExtent();
    const Vector3f high = bounds.GetCenter() + bounds.GetExtent();
    for (ShadowedLightBounds& record : records)
    {
        if (record.light != &light)
            continue;
        record.minimum = Vector3f(std::min(record.minimum.x, low.x), std::min(record.minimum.y, low.y),
                                  std::min(record.minimum.z, low.z));
        record.maximum = Vector3f(std::max(record.maximum.x, high.x), std::max(record.maximum.y, high.y),
                                  std::max(record.maximum.z, high.z));
        return;
    }
    // A new local light is dropped when even its nearest reach lies beyond the shadow distance.
    // The camera looks down negative z in view space, so -viewZ is the distance ahead: a light 120
    // units ahead with range 10 reaches back to 110 and is skipped at a shadow distance of 100.
    // Directional lights have no position to test and are always recorded.
    if (light.lightType != kLightDirectional)
    {
        const Vector3f& p = light.position;
        const float viewZ =
            view.Get(2, 0) * p.x + view.Get(2, 1) * p.y + view.Get(2, 2) * p.z + view.Get(2, 3);
        if (-viewZ - light.range > shadowDistance)
            return;
    }
    ShadowedLightBounds record;
    record.light = &light;
    record.minimum = low;
    record.maximum = high;
    records.push_back(record);
}

// Cuts count entries into consecutive half-open ranges of equal size, the last one possibly
// shorter. There is always at least one range, even for zero entries, because the last chunk also
// has to draw the remaining custom nodes.
void SplitForwardPassChunks(uint32_t count, int32_t jobs, bool grab, dynamic_array<ForwardChunkRange>& out)
{
    out.clear();
    // A grab reads what was drawn before it, so its list is not spread over jobs.
    if (grab || jobs < 1)
        jobs = 1;
    // The +1 rounds up so that the number of ranges does not exceed jobs: 1001 entries for 2 jobs
    // give 501, hence 0..501 and 501..1001, provided the minimum chunk size is not larger. Short
    // lists fall back to the minimum size and may yield fewer ranges than jobs.
    const uint32_t size = std::max(count / uint32_t(jobs) + 1, kMinimumForwardChunkSize);
    uint32_t start = 0;
    do
    {
        out.push_back(ForwardChunkRange{start, std::min(start + size, count)});
        start += size;
    } while (start < count);
}

// Walks the sorted entries once and notes, for each chunk, the next custom node and the queue
// reached just before its first entry. Entries must be in ascending queue order, and the custom
// nodes between firstCustom and customEnd in ascending customQueue. chunkSize must be the size the
// ranges were cut with, or the cursors land on the wrong entries.
void PrepareChunkCustomNodes(const ForwardPassEntry* entries, uint32_t count, const RenderObjectData* objects,
                             const RenderNode* nodes, int32_t firstCustom, int32_t customEnd,
                             int32_t startQueue, uint32_t chunkSize, ForwardChunkCursor* cursors,
                             uint32_t chunkCount)
{
    int32_t c = firstCustom;
    int32_t q = startQueue;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t chunk = i / chunkSize;
        // The cursor is stored before the entry's own queue is applied, so custom nodes lying
        // between two chunks belong to the later one. With chunks of 2, entry queues 2000, 2000,
        // 2450, 2450 and a custom node at 2100, the second chunk starts at that node with queue
        // 2000 and draws it before its first object.
        if (i % chunkSize == 0 && chunk < chunkCount)
            cursors[chunk] = ForwardChunkCursor{c, q};
        const int32_t queue = objects[entries[i].objectIndex].queue;
        if (queue > q)
        {
            while (c < customEnd && nodes[c].customQueue <= queue)
                ++c;
            q = queue;
        }
    }
}

// Tells whether two objects can share the light setup of one applied pass. Lights are compared by
// address and in order, so the same lights in another order count as different. The spherical
// harmonics are left out on purpose: DrawChunk hands them over for each draw, so they need not end
// a batch.
bool SameLightBlock(const ForwardObjectLights& a, const ForwardObjectLights& b)
{
    if (a.mainLight != b.mainLight || a.vertexLightCount != b.vertexLightCount ||
        a.pixelLightCount != b.pixelLightCount)
        return false;
    // Pixel lights come first in the array and vertex lights follow directly, so one loop covers
    // both. With 2 pixel lights and 1 vertex light it compares 3 pointers; the counts were found
    // equal above, so neither array is overrun.
    const int32_t n = a.pixelLightCount + a.vertexLightCount;
    for (int32_t i = 0; i < n; ++i)
        if (a.GetLights()[i] != b.GetLights()[i])
            return false;
    // The fades are computed values, so tiny rounding differences are let through instead of
    // splitting a batch.
    constexpr float kTolerance = 1e-6f;
    return std::fabs(a.lastPixelLightFade - b.lastPixelLightFade) <= kTolerance &&
           std::fabs(a.lastVertexLightFade - b.lastVertexLightFade) <= kTolerance &&
           std::fabs(a.mainLightOcclusion - b.mainLightOcclusion) <= kTolerance;
}

// Decides whether the pass has to be applied again before the next draw. The cheap comparisons
// come first, and the light blocks are only walked when everything else matches.
bool ForwardStateDiffers(const ForwardDrawState& a, const ForwardDrawState& b)
{
    if (a.material != b.material || a.shader != b.shader || a.pass != b.pass || a.stateKey != b.stateKey ||
        a.lightmapIndices != b.lightmapIndices)
        return true;
    // A missing block on either side counts as a difference, even when both are missing. A state
    // without lights therefore never matches and forces the next pass to be applied.
    if (a.lights == nullptr || b.lights == nullptr)
        return true;
    return !SameLightBlock(*a.lights, *b.lights);
}

// ---- The loop object

namespace
{
// A drawn shadow map of one light, with what its receivers read.
struct ForwardShadowMap
{
    const ActiveLight* light = nullptr;
    // The shadow map, or the screen-space shadow texture of a directional light.
    RenderTexture* texture = nullptr;
    // Taken from the first cascade matrix. When screenSpace is set the cascades are already
    // resolved in the texture.
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    Vector4f lightShadowData = Vector4f(0, 0, 0, 0);
    int32_t lightType = 0;
    int32_t shadowType = 0;
    bool screenSpace = false;
    // The camera's shadow-map cache owns the texture (it goes back to the pool after the camera).
    bool cached = false;
};

// One run of the forward loop, shared by its chunks.
class ForwardShaderRenderLoop : public GfxDeviceAsyncCommandArg
{
public:
    dynamic_array<ForwardShadowMap> shadowMaps{kMemTempJobAlloc};
    int32_t shadowProjection = 0;
    // Linear search, as a run has few shadowed lights. A null light finds nothing, so callers may
    // pass the main light of an object that has none.
    const ForwardShadowMap* FindShadowMap(const ActiveLight* light) const
    {
        for (const ForwardShadowMap& map : shadowMaps)
            if (map.light == light && light != nullptr)
                return &map;
        return nullptr;
    }

    ForwardShaderRenderLoop() = default;

    RenderLoopContext* context = nullptr;
    // Points into the scene's node array and is not owned here. The array must not be resized or
    // reordered while the sort job or the chunks still read it.
    const RenderNode* nodes = nullptr;
    uint32_t nodeCount = 0;
    int32_t firstCustom = 0;
    int32_t customEnd = 0;
    const ReflectionProbeData* reflectionProbes = nullptr;
    // The light-probe proxy volumes' records, copied on the main thread when the loop is made.
    LightProbeProxyVolumeRenderData probeVolumes;
    // A copy of the caller's list, since Run writes the chosen sub-shader index back into it and
    // the chunks read it later.
    dynamic_array<RenderObjectData> objects{kMemTempJobAlloc};
    // One offset into lightBlocks per object, in the same order as objects. Offsets are kept
    // instead of pointers because the byte array can move when further blocks are appended.
    dynamic_array<uint32_t> lightBlockOffsets{kMemTempJobAlloc};
    dynamic_array<uint8_t> lightBlocks{kMemTempJobAlloc};
    dynamic_array<ForwardPassEntry> passes{kMemTempJobAlloc};
    // Merged receiver bounds of the first shadow-casting main light found. Most receivers usually
    // share that light, which saves them the search through shadowRecords.
    ShadowedLightBounds mainShadowRecord;
    dynamic_array<ShadowedLightBounds> shadowRecords{kMemTempJobAlloc};
    // Bit 0 shadows in use, bit 1 dynamic batching, bit 2 instancing wanted, bit 3 soft shadows,
    // bit 4 a grab pass grabs first (one chunk).
    uint8_t flags = 0;
    // The scene's baked and real-time lightmaps as texture ids, taken on the main thread when the
    // loop is made, and their decode values.
    SceneLightmaps lightmaps;
    // The cookies of lights without one of their own, taken on the main thread: spot lights take
    // the render settings' spot cookie (the white texture when it has none), point lights the
    // light attenuation texture.
    ShaderTextureAssignment spotCookie;
    ShaderTextureAssignment pointCookie;

    // Gives the light block of an object, or null when Run rejected the object. The pointer stays
    // valid only while lightBlocks no longer grows, which holds once Run has gone through its
    // objects.
    const ForwardObjectLights* Block(int32_t object) const
    {
        const uint32_t offset = lightBlockOffsets[size_t(object)];
        return offset == kNoLightBlock
                   ? nullptr
                   : reinterpret_cast<const ForwardObjectLights*>(lightBlocks.data() + offset);
    }

protected:
    ~ForwardShaderRenderLoop() override = default;
};

// One chunk of the loop's pass entries.
class ForwardShaderRenderLoopScratch : public GfxDeviceAsyncCommandArg
{
public:
    // Each chunk works on its own copy of the global shader state, so the keywords and properties
    // it changes reach neither the other chunks nor the global state. The copy is taken when the
    // scratch is made, so whatever it must contain has to be set before. The added reference keeps
    // the context alive until the scratch lets go of its data.
    explicit ForwardShaderRenderLoopScratch(RenderLoopContext& renderContext) : context(&renderContext)
    {
        GlobalShaderState::Copy(passContext, GetGlobalShaderState());
        renderContext.AddRef();
    }
    void ReleaseJobData() override
    {
        ThreadSharedObject::Release(context, kMemTempJobAlloc);
        context = nullptr;
    }

    GlobalShaderState passContext;
    RenderLoopContext* context = nullptr;
    uint32_t first = 0;
    uint32_t end = 0;
    // Where this chunk begins among the custom nodes and which queue counts as reached. Run first
    // sets the start of the whole list, then replaces it per chunk when there are several chunks
    // and custom nodes.
    int32_t customNode = 0;
    int32_t currentQueue = -1;
    int32_t queueEnd = 0;
    // Set on one chunk alone, which also draws the custom nodes left after the last object.
    bool lastChunk = false;

protected:
    ~ForwardShaderRenderLoopScratch() override { ReleaseJobData(); }
};

// Nine coefficients for each of three colour channels, for passes that must not add ambient or
// probe light.
const float kZeroSH[27] = {};

// The receiver values of a light's shadow map on the device.
void SetForwardShadowValues(GfxDevice& device, const ForwardShadowMap& map)
{
    SetBuiltinMatrixByName(device, "vexel_WorldToShadow0", map.worldToShadow);
    SetBuiltinVectorByName(device, "_LightShadowData", map.lightShadowData);
    SetBuiltinVectorByName(device, "vexel_LightmapFade", map.lightShadowData);
    // The clamp to 1 keeps the divisions below valid for a texture that reports no size. The four
    // offsets are half a texel towards each corner: a map 1024 wide gives x offsets of -0.5/1024
    // and 0.5/1024.
    const float w = float(std::max(map.texture->GetWidth(), 1));
    const float h = float(std::max(map.texture->GetHeight(), 1));
    SetBuiltinVectorByName(device, "_ShadowOffsets0", Vector4f(-0.5f / w, -0.5f / h, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets1", Vector4f(0.5f / w, -0.5f / h, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets2", Vector4f(-0.5f / w, 0.5f / h, 0, 0));
    SetBuiltinVectorByName(device, "_ShadowOffsets3", Vector4f(0.5f / w, 0.5f / h, 0, 0));
    // For point lights the shader gets the position with the inverse range in w, so a range of 10
    // is passed as 0.1. A range of zero or less passes 0 instead of dividing by it.
    if (map.lightType == kLightPoint && map.light != nullptr)
    {
        const Vector3f& p = map.light->position;
        SetBuiltinVectorByName(
            device, "_LightPositionRange",
            Vector4f(p.x, p.y, p.z, map.light->range > 0.0f ? 1.0f / map.light->range : 0.0f));
    }
}

// Sets all that a pass needs to receive from this map: the values go to the device, the texture
// and the keywords into the chunk's own context. It must run before the pass is applied, and
// ClearShadowKeywords has to follow before a pass that receives no shadow.
void SetForwardShadowLight(GfxDevice& device, GlobalShaderState& context, const ForwardShadowMap& map,
                           int32_t projection, bool softAllowed)
{
    SetForwardShadowValues(device, map);
    const float w = float(std::max(map.texture->GetWidth(), 1));
    const float h = float(std::max(map.texture->GetHeight(), 1));
    context.properties.SetTextureByID(GetRenderLoopPropertyName(kRLShadowMapTexture).index,
                                      map.texture->GetTextureID(), int32_t(w), int32_t(h), 1.0f / w,
                                      1.0f / h);
    SetShadowReceiverKeywords(context, map.lightType, map.shadowType, projection, map.screenSpace,
                              softAllowed);
}

// LOD fade mode of the state key: 0 for a value of +-0, 3 negative, 1 positive.
uint32_t LODFadeMode(float fade)
{
    if (fade == 0.0f)
        return 0;
    return fade < 0.0f ? 3 : 1;
}

void DrawCustomNode(const RenderNodeView& view, int32_t index, GlobalShaderState& context,
                    ForwardDrawState& state)
{
    const RenderNode& node = view.nodes[index];
    if (node.nodeKind != RenderNode::kKindCustom || node.drawCallback == nullptr)
        return;
    // The callback draws in its own way, so instancing is switched off for it and the remembered
    // state is dropped. The next object then applies its pass afresh instead of relying on what
    // the callback left on the device.
    context.keywords.Disable(kKeywordInstancingOn);
    state = ForwardDrawState();
    node.drawCallback(view, uint32_t(index), 0, 0);
}

// Draws the entries from first to end in order. Entries with equal state are gathered by the
// batcher and drawn at the next flush, while additive passes draw at once, light by light.
// Everything pending must be flushed before any state it depends on changes.
void DrawChunk(GfxDeviceAsyncCommandArg* argument, const void* userData)
{
    auto& scratch = *static_cast<ForwardShaderRenderLoopScratch*>(argument);
    const auto& loop = *static_cast<const ForwardShaderRenderLoop*>(userData);
    GfxDevice& device = *scratch.device;
    GlobalShaderState& context = scratch.passContext;
    // Scissor and viewport are read once up front, because additive lights narrow the scissor and
    // it has to be put back after each of them and at the end.
    const bool scissorOn = device.IsScissorEnabled();
    const RectInt scissor = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    const RenderNodeView view{&device, loop.nodes, loop.nodeCount};
    RenderNodeBatcher batcher;
    batcher.Init(view, (loop.flags & 2) != 0, (loop.flags & 4) != 0);
    // The trackers below remember the last per-object values written, so equal values need not be
    // sent again. Each starts from a reset, as a chunk can't know what was drawn on the device
    // before it.
    LightProbeSHState sh;
    InitSHState(sh, device);
    ReflectionProbeState probes;
    ResetReflectionProbes(probes, device);
    ProbeVolumeState probeVolume;
    ResetProbeVolumeState(probeVolume, device);
    LightmapSTState lightmapST;
    SetLightmapDecodeValues(loop.lightmaps.decode, loop.lightmaps.dynamicDecode, context.properties);
    // A scale of 1 and an offset of 0 leave lightmap coordinates unchanged, and the tracker is
    // told below that these defaults are already written.
    SetBuiltinVectorByName(device, "vexel_LightmapST", Vector4f(1, 1, 0, 0));
    SetBuiltinVectorByName(device, "vexel_DynamicLightmapST", Vector4f(1, 1, 0, 0));
    lightmapST.defaultsWritten = true;
    LODFadeState lodFade;
    SetupLODFadeState(lodFade, batcher);
    ForwardDrawState current;
    ForwardCustomNodeWalk custom{loop.nodes, scratch.customNode, loop.customEnd, scratch.currentQueue};
    custom.SkipBelowQueue();
    const auto drawCustom = [&](int32_t index) { DrawCustomNode(view, index, context, current); };
    // additive passes leave light and shadow settings behind that the state comparison does not
    // see, hence this extra flag. shadowState tells whether receiver keywords are switched on in
    // the context and still have to be cleared.
    bool previousAdditive = false;
    bool shadowState = false;
    int32_t objectsDrawn = 0, additional = 0;
    for (uint32_t e = scratch.first; e < scratch.end; ++e)
    {
        const ForwardPassEntry& entry = loop.passes[e];
        const RenderObjectData& object = loop.objects[size_t(entry.objectIndex)];
        const RenderNode& node = loop.nodes[object.nodeIndex];
        const ForwardObjectLights* block = loop.Block(entry.objectIndex);
        if (block == nullptr)
            continue;
        // On reaching a higher queue, the custom nodes due before this object are drawn first. The
        // flush comes before them, as the batched objects belong to lower queues and would
        // otherwise land on top of or behind the wrong things.
        if (object.queue > custom.queue)
        {
            batcher.Flush();
            custom.Reach(object.queue, drawCustom);
        }
        const SharedMaterialData* material = node.materials[object.materialSlot].sharedMaterial;
        Shader* shader = const_cast<Shader*>(object.shader);
        // Lightmapped and probe-lit objects may be instanced: their SH and lightmap scale-offsets
        // go to each instance (or end the run when the pass has no arrays for them); another
        // lightmap applies the pass again.
        const uint32_t drawFlags = node.flags;
        const int32_t lightMode = ForwardPassLightMode(entry.packed);
        const int32_t passIndex = ForwardPassIndex(entry.packed);
        const bool oddNegativeScale = (node.transformType & kOddNegativeScaleTransform) != 0;
        ForwardDrawState state;
        state.material = material;
        state.shader = shader;
        state.pass = entry.pass;
        // The light's shadow map when the object receives shadows from it.
        const ForwardShadowMap* shadow = (loop.flags & 1) != 0 && (node.rendererFlags & 0x100u) != 0
                                             ? loop.FindShadowMap(block->mainLight)
                                             : nullptr;
        // Bits 0..14 hold the sub-shader, bit 15 the mirrored scale, bits 16..17 the fade mode and
        // bit 18 whether a shadow is received. Sub-shader 2, mirrored, with negative fade and a
        // shadow gives 0x2 + 0x8000 + 0x30000 + 0x40000 = 0x78002.
        state.stateKey = (uint32_t(object.subShaderIndex) & 0x7FFFu) | (oddNegativeScale ? 1u << 15 : 0u) |
                         (LODFadeMode(node.lodFade) << 16) | (shadow != nullptr ? 1u << 18 : 0u);
        // The baked index fills the low half and the real-time index the high half, so a change of
        // either one ends the batch.
        state.lightmapIndices = uint32_t(node.lightmapIndex) | (uint32_t(node.lightmapIndexDynamic) << 16);
        state.lights = block;
        const bool additive = lightMode == kLightModeForwardAdd;
        // additive passes are applied each time, as is the first pass after one. Otherwise the
        // applied pass is kept while the state matches and the batcher can take the node.
        const bool reapply = additive || previousAdditive || ForwardStateDiffers(current, state) ||
                             !batcher.CanJoin(node, drawFlags);
        previousAdditive = additive;
        if (reapply)
        {
            // The gathered draws still rely on the old keywords and transform sign, so they go out
            // before anything below changes.
            batcher.Flush();
            current = state;
            // Bits 16..17 read as a signed two-bit mode: 3 is -1.
            const uint32_t fade = (state.stateKey >> 16) & 3u;
            SetLODFadeKeyword(context.keywords, fade == 3 ? -1 : int32_t(fade));
            SetWorldTransformSign(device, oddNegativeScale);
            // The node's lightmaps and their keywords (a node without any switches them off).
            SetupNodeLightmaps(loop.lightmaps.view, node.lightmapIndex, node.lightmapIndexDynamic,
                               context.keywords, device);
        }
        // Per-object values: the device's built-in values and the batcher's per-draw sheet, which
        // the next draw hands to the pass already applied.
        SetObjectLightmapST(lightmapST, batcher, node);
        SetObjectLODFade(lodFade, batcher, node.lodFade);
        // Ambient and probe light belong to the base pass alone. The other passes get zeros, as an
        // additive pass would add that light a second time.
        ApplySH(sh, batcher, lightMode == kLightModeForwardBase ? block->sh : kZeroSH);
        ApplyObjectProbeVolume(probeVolume, batcher, loop.probeVolumes, node);
        if (loop.reflectionProbes != nullptr)
        {
            ProbeBlendData blend;
            GetNodeReflectionProbes(*loop.reflectionProbes, node, loop.reflectionProbes->defaultBlend, blend);
            // Sent only when the blend differs from the last one, so neighbouring objects under
            // the same probes cost nothing extra.
            if (!(blend == probes.current))
            {
                probes.current = blend;
                SetReflectionProbeDrawValues(batcher, blend);
            }
        }
        if (material == nullptr || entry.pass == nullptr)
            continue;
        if ((entry.packed & kForwardPassGrabFirst) != 0)
        {
            // The grab copies what the chunk has drawn before it; the next draw applies its pass again.
            batcher.Flush();
            // Applying the grab pass does the copy, and there is no geometry to draw. The
            // remembered state is cleared because the grab pass has now replaced the one applied
            // before.
            Material::SetPassWithSharedData(*material, context, shader, *entry.pass, passIndex);
            current = ForwardDrawState();
            if ((entry.packed & kForwardPassFirst) != 0)
                ++objectsDrawn;
            continue;
        }
        if (!additive)
        {
            if (reapply)
            {
                // The range test relies on the three vertex light modes being consecutive values.
                if (lightMode >= kLightModeVertex && lightMode <= kLightModeVertexLMRGBM)
                {
                    // The lights are set under an identity world matrix, so the transform left
                    // from an earlier object takes no part in their setup. The vertex lights start
                    // behind the pixel lights in the block's array.
                    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
                    SetupVertexLitLights(block->vertexLightCount, block->GetLights() + block->pixelLightCount,
                                         device, context);
                }
                else if (lightMode == kLightModeForwardBase)
                {
                    SetupForwardBaseLights(*block, device, context, loop.spotCookie, loop.pointCookie);
                    // The receiver keywords stay on in the context until cleared, so an unshadowed
                    // object after a shadowed one has to switch them off. Bit 18 of the state key
                    // makes sure such a change gets here.
                    if (shadow != nullptr)
                    {
                        SetForwardShadowLight(device, context, *shadow, loop.shadowProjection,
                                              (loop.flags & 8) != 0);
                        shadowState = true;
                    }
                    else if (shadowState)
                    {
                        ClearShadowKeywords(context);
                        shadowState = false;
                    }
                }
                // Comes after lights, lightmaps and shadows, since the keywords set by them take
                // part in applying the pass.
                batcher.ApplyPass(context, *material, shader, *entry.pass, passIndex, drawFlags,
                                  (entry.packed & kForwardPassOfSeveral) != 0);
            }
            // Counted on the object's first pass alone, so an object with several passes counts
            // once.
            if (batcher.HasAppliedPass() && (entry.packed & kForwardPassFirst) != 0)
                ++objectsDrawn;
            // Only queued here; the draw goes out with the next flush, together with the
            // neighbours that joined it.
            batcher.Add(RenderNodeRunEntry{uint32_t(object.nodeIndex), uint32_t(object.subMesh)});
            continue;
        }
        // One immediate draw per additional per-pixel light.
        for (int32_t i = 0; i < block->pixelLightCount; ++i)
        {
            const ActiveLight& light = *block->GetLights()[i];
            // The last per-pixel light alone is faded, the others count in full. Three lights with
            // a last fade of 0.4 draw with 1, 1 and 0.4, which softens the moment a light drops
            // out of the limit.
            const float fade = i == block->pixelLightCount - 1 ? block->lastPixelLightFade : 1.0f;
            SetupForwardAddLight(light, fade, device, context, light.cookie, loop.spotCookie,
                                 loop.pointCookie);
            const ForwardShadowMap* addShadow = (loop.flags & 1) != 0 && (node.rendererFlags & 0x100u) != 0
                                                    ? loop.FindShadowMap(&light)
                                                    : nullptr;
            // Looked up for each light, since an additive pass can meet shadowed and unshadowed
            // lights in turn. Keywords left on from the previous light would make this one sample
            // a map that is not its own.
            if (addShadow != nullptr)
            {
                SetForwardShadowLight(device, context, *addShadow, loop.shadowProjection,
                                      (loop.flags & 8) != 0);
                shadowState = true;
            }
            else if (shadowState)
            {
                ClearShadowKeywords(context);
                shadowState = false;
            }
            // A local light touches its screen rectangle alone.
            const bool local = light.lightType != kLightDirectional;
            if (local)
                SetLightScissorRect(light.screenRect, viewport, false, device);
            batcher.DrawImmediate(context, *material, shader, *entry.pass, passIndex,
                                  uint32_t(object.nodeIndex), uint32_t(object.subMesh), 0);
            // The narrowed rectangle is undone straight away, or the next light or object would be
            // cut off by it.
            if (local)
            {
                if (scissorOn)
                    device.SetScissorRect(scissor);
                else
                    device.DisableScissor();
            }
            ++additional;
        }
    }
    // Draws what the last entries queued; without it the final batch of the chunk would be lost.
    batcher.Flush();
    context.keywords.Disable(kKeywordInstancingOn);
    if (shadowState)
        ClearShadowKeywords(context);
    // If each chunk finished the walk, the remaining custom nodes would be drawn once per chunk.
    if (scratch.lastChunk)
        custom.Finish(scratch.queueEnd, drawCustom);
    if (scissorOn)
        device.SetScissorRect(scissor);
    else
        device.DisableScissor();
    // Counted locally during the loop and added once at the end, which keeps the shared atomics
    // out of the per-object path.
    s_Stats.passesApplied += batcher.GetStats().passesApplied;
    s_Stats.batches += batcher.GetStats().batches;
    s_Stats.objectsDrawn += objectsDrawn;
    s_Stats.additional += additional;
    s_Stats.chunks += 1;
    s_Stats.instancedRuns += batcher.GetStats().instancedRuns;
}

// The normal sub-shader, else through the vertex-lit fallback (flag bit 1).
int32_t ChooseSubShader(const Shadrix::RuntimeShader& runtime, bool vertexLitCamera, bool lightmapped,
                        bool& vertexLitSelection)
{
    vertexLitSelection = false;
    if (!vertexLitCamera && runtime.activeSubShader >= 0)
        return runtime.activeSubShader;
    vertexLitSelection = true;
    if (lightmapped && runtime.pathSubShader[1] >= 0)
        return runtime.pathSubShader[1];
    return runtime.pathSubShader[0];
}
// Prepares and draws the shadow maps of the main shadowed light and the other receivers' lights,
// collects a directional light's cascades in screen space when the tier uses cascaded maps, and
// sets the camera up again (the maps changed targets and matrices).
void RenderForwardShadows(ForwardShaderRenderLoop& loop, RenderLoopContext& context, CullResults& results,
                          const QualitySettings& quality)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || context.camera == nullptr)
        return;
    Camera& camera = *context.camera;
    GlobalShaderState& global = GetGlobalShaderState();
    // Keywords left over from an earlier receiver must not leak into the caster passes.
    ClearShadowKeywords(global);
    const int32_t qualityShadows = quality.GetCurrent().shadows;
    const bool softAllowed = AreSoftShadowsAllowed(qualityShadows, quality.GetShadowDistance());
    loop.shadowProjection = quality.GetCurrent().shadowProjection;
    Vector4f fadeCenter;
    float shadowDistance = 0.0f, fadeRadius = 0.0f;
    GetShadowFadeCenterAndType(camera, fadeCenter, shadowDistance, fadeRadius);
    SetBuiltinVectorByName(*device, "vexel_ShadowFadeCenterAndType", fadeCenter);
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool tierCascades = graphics != nullptr && graphics->GetActiveTierSettings().useCascadedShadowMaps;
    dynamic_array<const ShadowedLightBounds*> records(kMemTempAlloc);
    if (loop.mainShadowRecord.light != nullptr)
        records.push_back(&loop.mainShadowRecord);
    for (const ShadowedLightBounds& record : loop.shadowRecords)
        if (record.light != nullptr && record.light != loop.mainShadowRecord.light)
            records.push_back(&record);
    // Without a render loop there is no cache, and the maps drawn here then belong to this run
    // alone.
    ShadowMapCache* cache = context.loop != nullptr ? &context.loop->shadowMaps : nullptr;
    bool drawn = false;
    for (const ShadowedLightBounds* record : records)
    {
        const ActiveLight& light = *record->light;
        // Skips lights that casters can't be prepared for and lights that already have a map, so
        // each light gets one map per run.
        if (light.shadowedLightIndex < 0 || light.light == nullptr || loop.FindShadowMap(&light) != nullptr)
            continue;
        // A map an earlier pass of the camera drew is used as it is (a directional light's one is
        // already collected in screen space).
        if (const CachedShadowMap* kept = cache != nullptr ? cache->Find(light.light) : nullptr)
        {
            ForwardShadowMap entry;
            entry.light = &light;
            entry.texture = kept->texture;
            entry.worldToShadow = kept->worldToShadow[0];
            entry.lightType = light.lightType;
            entry.shadowType = light.light->m_Shadows.m_Type;
            entry.screenSpace = kept->screenSpace;
            entry.cached = true;
            CalculateLightShadowData(camera, light.light->m_Shadows.m_Strength, shadowDistance, fadeRadius,
                                     entry.lightShadowData);
            loop.shadowMaps.push_back(entry);
            continue;
        }
        // A flat receiver such as a ground plane has no thickness. The small margin on each side
        // gives the bounds some volume in every direction.
        const Vector3f grow(0.01f, 0.01f, 0.01f);
        const MinMaxAABB bounds(record->minimum - grow, record->maximum + grow);
        ShadowMapJobHeader* header = PrepareShadowMap(results, light, bounds);
        if (header == nullptr)
            continue;
        // The casters draw with the light's shadow keywords.
        SetShadowReceiverKeywords(global, light.lightType, light.light->m_Shadows.m_Type,
                                  loop.shadowProjection, false, softAllowed);
        // Set again for each light, because drawing the previous map changed the view matrix.
        device->SetViewMatrix(context.viewMatrix);
        RenderTexture* map = RenderShadowMap(*header, global);
        // Set even when no map comes back, as the attempt can already have changed targets and
        // matrices that must be restored below.
        drawn = true;
        if (map != nullptr)
        {
            ForwardShadowMap entry;
            entry.light = &light;
            entry.texture = map;
            entry.worldToShadow = header->cascadeMatrices[0];
            entry.lightType = light.lightType;
            entry.shadowType = light.light->m_Shadows.m_Type;
            CalculateLightShadowData(camera, light.light->m_Shadows.m_Strength, shadowDistance, fadeRadius,
                                     entry.lightShadowData);
            // Resolving the cascades needs the camera's matrices again, so the camera is set up
            // before the receiver values and the cascade constants. From here on the entry holds
            // the screen-space texture in place of the map.
            if (tierCascades && light.lightType == kLightDirectional)
            {
                camera.SetupRender(global, context.cameraParams, 0);
                SetForwardShadowValues(*device, entry);
                SetCascadeShaderConstants(header->cascadeMatrices, header->cascadeCount,
                                          header->splitDistances, header->splitSpheres, global);
                entry.texture = RenderScreenSpaceShadows(camera, *light.light, map, entry.shadowType,
                                                         loop.shadowProjection, global);
                entry.screenSpace = true;
            }
            if (entry.texture != nullptr)
            {
                // Later runs of the camera's render (a deferred loop's leftovers, a second opaque
                // run) reuse it.
                if (cache != nullptr)
                {
                    // Must happen before the header is released, as the cached record is filled
                    // from it. Store tells whether the cache has taken the texture; if not, the
                    // entry stays uncached and Run returns it to the temporary buffers.
                    CachedShadowMap kept;
                    FillCachedShadowMap(kept, *header, entry.texture, entry.screenSpace);
                    entry.cached = cache->Store(kept);
                }
                loop.shadowMaps.push_back(entry);
            }
        }
        // The cascade job reads the receiver bounds of this frame until its fence is done.
        SyncFence(header->cascadeFence);
        ReleaseShadowMapJobHeader(header);
    }
    // Skipped when all maps came from the cache, since nothing was then drawn over the camera's
    // targets.
    if (drawn)
    {
        camera.SetupRender(global, context.cameraParams, kRenderFlagSetTargets);
        ClearShadowKeywords(global);
    }
    // These bits are added to what Run has already put into flags, so Run has to assign flags
    // before calling this. Bit 0 is left off without any map, which spares the chunks the lookup
    // for each object.
    if (softAllowed)
        loop.flags |= 8;
    if (!loop.shadowMaps.empty())
        loop.flags |= 1;
}
} // namespace

namespace ForwardRenderLoop
{
// Returns the totals since the last ResetStats, not those of a single run. Each counter is read on
// its own, so the values need not belong together while chunks are still running.
Stats GetLastStats()
{
    Stats stats;
    stats.passesApplied = s_Stats.passesApplied.load();
    stats.objectsDrawn = s_Stats.objectsDrawn.load();
    stats.spriteBatches = s_Stats.batches.load();
    stats.passEntries = s_Stats.passEntries.load();
    stats.additionalLightDraws = s_Stats.additional.load();
    stats.chunks = s_Stats.chunks.load();
    stats.instancedRuns = s_Stats.instancedRuns.load();
    return stats;
}

void ResetStats()
{
    s_Stats.passesApplied = 0;
    s_Stats.objectsDrawn = 0;
    s_Stats.batches = 0;
    s_Stats.passEntries = 0;
    s_Stats.additional = 0;
    s_Stats.chunks = 0;
    s_Stats.instancedRuns = 0;
}

// Draws one list, either opaque or transparent, from start to end. It needs a device, a camera and
// a scene and does nothing without them. The objects are copied, so the caller's list stays
// unchanged.
void Run(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects, CullResults& results,
         bool opaque, bool leftovers, bool, uint32_t passFilter)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || context.camera == nullptr || context.scene == nullptr)
        return;
    Camera& camera = *context.camera;
    // The camera's command buffers around the pass run whether or not it has objects.
    const bool opaqueEvents = opaque && !leftovers && (passFilter & 128u) == 0;
    if (objects.empty())
    {
        // Command buffers can be attached to these points by users, so they fire for an empty list
        // too. A transparent run always fires its pair; an opaque run does not when it draws
        // leftovers or when bit 128 of passFilter is set.
        if (opaqueEvents || !opaque)
        {
            camera.RunCommandBuffers(opaque ? kCameraEventBeforeForwardOpaque
                                            : kCameraEventBeforeForwardAlpha);
            camera.RunCommandBuffers(opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha);
        }
        return;
    }
    // Without quality settings the run allows 4 pixel lights and uses neither soft vegetation nor
    // shadows.
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int32_t pixelLightLimit = quality != nullptr ? quality->GetCurrent().pixelLightCount : 4;
    const bool softVegetation = quality != nullptr && quality->GetCurrent().softVegetation;
    const float shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    // Transparent lists receive no shadows in this loop, whatever the settings say.
    const bool shadowsInUse =
        opaque && quality != nullptr && quality->GetCurrent().shadows != 0 && shadowDistance > 0.0f;
    const bool vertexLitCamera = context.renderingPath == 0;
    const bool rgbmLightmaps = false;

    RenderSettings* renderSettings = GetRenderSettingsPtr();
    if (renderSettings != nullptr)
        renderSettings->SetupAmbient(*device);
    RenderSettingsSnapshot snapshot;
    CaptureRenderSettingsSnapshot(snapshot, GetLightmapSettingsPtr(), renderSettings, GetSceneLightProbes());
    const float* ambient = renderSettings != nullptr ? snapshot.ambientProbe : nullptr;
    SharedRendererScene& scene = *context.scene;
    dynamic_array<RenderNode>& nodes = scene.renderNodes.GetNodes();
    const int32_t nodeCount = int32_t(scene.renderNodes.GetNodeCount());
    ForwardLightLists lists;
    BuildForwardLightLists(vertexLitCamera ? 0 : 1, nodes.data(), nodeCount, results.activeLights, lists);

    auto* loop = SK_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc)();
    loop->context = &context;
    loop->nodes = nodes.data();
    loop->nodeCount = uint32_t(nodeCount);
    // Renderer nodes come first in the node array and the custom nodes follow. With 100 renderers
    // and 5 projector nodes the custom range is 100..105, and both ends are clamped to the node
    // count.
    loop->firstCustom = std::min(scene.renderNodes.GetRendererNodeCount(), nodeCount);
    loop->customEnd = std::min(loop->firstCustom + scene.renderNodes.GetProjectorNodeCount(), nodeCount);
    loop->reflectionProbes = &scene.reflectionProbes;
    if (const LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager())
        loop->probeVolumes = volumes->GetRenderData();
    loop->objects = objects;
    loop->lightBlockOffsets.resize_uninitialized(objects.size());
    // A guess of three light pointers per object, made to avoid repeated growth. It is no limit,
    // as the array still grows when objects have more lights.
    loop->lightBlocks.reserve(objects.size() * (sizeof(ForwardObjectLights) + 3 * sizeof(void*)));
    loop->passes.reserve(objects.size() * 2);
    TakeSceneLightmaps(loop->lightmaps);
    const Texture2D* spotCookie =
        renderSettings != nullptr ? renderSettings->GetSpotCookieReference().Dereference() : nullptr;
    // Lights always get some cookie: without one in the render settings the white texture is used,
    // which leaves the light unchanged.
    loop->spotCookie = MakeTextureAssignment(spotCookie != nullptr ? spotCookie : GetWhiteTexture());
    loop->pointCookie = MakeTextureAssignment(GetAttenuationTexture());

    for (size_t i = 0; i < loop->objects.size(); ++i)
    {
        RenderObjectData& object = loop->objects[i];
        // Marked as without a block first, so each of the early exits below leaves a valid entry
        // behind.
        loop->lightBlockOffsets[i] = kNoLightBlock;
        if (object.nodeIndex < 0 || object.nodeIndex >= nodeCount || object.shader == nullptr)
            continue;
        const RenderNode& node = nodes[size_t(object.nodeIndex)];
        const Shadrix::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (runtime == nullptr || node.materials == nullptr || object.materialSlot >= node.materialCount)
            continue;
        // The two highest 16-bit values, 0xFFFE and 0xFFFF, stand for no baked lightmap. Index 0
        // is a real lightmap.
        const bool lightmapped = node.lightmapIndex < 0xFFFE;
        const bool probes =
            node.probeData.coefficients != nullptr && RenderNodeUsesLightProbes(node, true, false);
        bool vertexLitSelection = false;
        // An index other than -1 was fixed by whoever built the list and is used as it is, with
        // forward passes. Only -1 leaves the choice to ChooseSubShader.
        int32_t sub = object.subShaderIndex;
        if (sub == -1)
            sub = ChooseSubShader(*runtime, vertexLitCamera, lightmapped, vertexLitSelection);
        if (sub < 0 || sub >= runtime->GetSubShaderCount())
            continue;
        // Stored back because DrawChunk builds its state key from this index.
        object.subShaderIndex = int16_t(sub);
        const Shadrix::SubShader& subShader = runtime->GetSubShader(sub);
        // The settings limit which lights the block receives. A vertex-lit camera allows no pixel
        // lights, and a sub-shader without an additive pass could not draw extra ones, so they are
        // ruled out here instead of being selected and lost.
        ForwardLightSettings settings;
        settings.ambientSH = ambient;
        settings.pixelLightLimit = vertexLitCamera ? 0 : pixelLightLimit;
        settings.flags =
            uint8_t((lightmapped ? kForwardLightLightmapped : 0) |
                    (vertexLitSelection ? kForwardLightVertexLit : 0) | (probes ? kForwardLightProbes : 0));
        if (!vertexLitSelection)
        {
            if (!subShader.hasForwardAdd)
                settings.flags |= kForwardLightNoAdditionalPixelLights;
            if (subShader.forwardBaseOnlyDirectional)
                settings.flags |= kForwardLightNoAdditionalLights;
        }
        // The pairs of a node run from its own offset to that of the next node, and the marker bit
        // must be masked off both. Offsets 4 and 7 mean the pairs 4, 5 and 6; equal offsets mean
        // the node is lit by no listed light.
        const uint32_t firstPair =
            lists.offsets[size_t(object.nodeIndex)] & ~ForwardLightLists::kHasOffscreenBit;
        const uint32_t endPair =
            lists.offsets[size_t(object.nodeIndex) + 1] & ~ForwardLightLists::kHasOffscreenBit;
        const bool offscreen =
            (lists.offsets[size_t(object.nodeIndex)] & ForwardLightLists::kHasOffscreenBit) != 0;
        const size_t at =
            SetupObjectLights(loop->lightBlocks, lists.pairs.data() + firstPair, int32_t(endPair - firstPair),
                              results.activeLights, node, offscreen, settings);
        loop->lightBlockOffsets[i] = uint32_t(at);
        // This reference points into the growing byte array and is good only until the next
        // object's block is appended.
        const ForwardObjectLights& block = GetObjectLights(loop->lightBlocks, at);
        // Shadow receivers: the main light's, and the additional lights' where the additive pass
        // receives shadows.
        if (shadowsInUse && (node.rendererFlags & 0x100u) != 0)
        {
            if (block.mainLight != nullptr && block.mainLight->shadowsVisible)
            {
                ShadowedLightBounds& main = loop->mainShadowRecord;
                // The first shadowed main light claims the main record, and receivers with the
                // same main light widen it. Receivers with a different main light go to the list
                // instead.
                if (main.light == nullptr || main.light == block.mainLight)
                {
                    const Vector3f low = node.worldAABB.GetCenter() - node.worldAABB.GetExtent();
                    const Vector3f high = node.worldAABB.GetCenter() + node.worldAABB.GetExtent();
                    main.light = block.mainLight;
                    main.minimum = Vector3f(std::min(main.minimum.x, low.x), std::min(main.minimum.y, low.y),
                                            std::min(main.minimum.z, low.z));
                    main.maximum =
                        Vector3f(std::max(main.maximum.x, high.x), std::max(main.maximum.y, high.y),
                                 std::max(main.maximum.z, high.z));
                }
                else
                    AddShadowReceiverBounds(node.worldAABB, *block.mainLight, context.viewMatrix,
                                            loop->shadowRecords, shadowDistance);
            }
            // Additional lights need a shadow map only where the additive pass can read it. The
            // light of the main record is left out, as its bounds are kept there.
            if (subShader.forwardAddShadows)
                for (int32_t k = 0; k < block.pixelLightCount; ++k)
                {
                    const ActiveLight& light = *block.GetLights()[k];
                    if (light.shadowsVisible && &light != loop->mainShadowRecord.light)
                        AddShadowReceiverBounds(node.worldAABB, light, context.viewMatrix,
                                                loop->shadowRecords, shadowDistance);
                }
        }
        // Passes: how many are drawn (one or more), then one entry each.
        int32_t accepted = 0;
        const bool hasAdditional = block.pixelLightCount > 0;
        // It only matters whether one or several passes are drawn, so counting stops at two. This
        // has to be known before the first entry is packed, which is why the passes are gone
        // through twice.
        for (int32_t p = 0; p < subShader.GetPassCount() && accepted < 2; ++p)
        {
            const Shadrix::Pass& pass = *subShader.GetPass(p);
            if (ShouldDrawForwardPass(softVegetation, pass.optionFlags, pass.lightMode, lightmapped,
                                      rgbmLightmaps, vertexLitSelection, hasAdditional))
                ++accepted;
        }
        bool first = true;
        for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
        {
            Shadrix::Pass* pass = subShader.GetPass(p);
            if (!ShouldDrawForwardPass(softVegetation, pass->optionFlags, pass->lightMode, lightmapped,
                                       rgbmLightmaps, vertexLitSelection, hasAdditional))
                continue;
            // A grab copies the screen when it is applied: the entries then draw as one chunk, in order.
            const bool grab = pass->type == Shadrix::kPassGrab;
            if (grab)
                loop->flags |= 16;
            ForwardPassEntry entry;
            entry.pass = pass;
            entry.objectIndex = int32_t(i);
            // The pass index takes bits 0..7 and the light mode bits 8..15, with the flags added
            // on top. Pass 2 with light mode 1 packs to 0x0102 before the flags, and DrawChunk
            // takes the parts out again.
            entry.packed = (uint32_t(p) & 0xFFu) | ((uint32_t(pass->lightMode) & 0xFFu) << 8) |
                           (first ? kForwardPassFirst : 0u) | (accepted >= 2 ? kForwardPassOfSeveral : 0u) |
                           (grab ? kForwardPassGrabFirst : 0u);
            first = false;
            loop->passes.push_back(entry);
        }
    }
    s_Stats.passEntries += int32_t(loop->passes.size());

    // Draw order: front to back for opaque lists, the device doing no hidden-surface removal.
    JobFence sortFence;
    // The job sorts the entries in place, so until the fence is done nothing may read their order
    // or change the array. Reading its size, as the code below does, is fine.
    ScheduleForwardPassSort(sortFence, loop->passes.data(), loop->passes.size(), loop->objects.data(),
                            nodes.data(), opaque, true);

    // Execution.
    // Dynamic batching as the build settings allow it (allowed without them).
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool buildBatching = build == nullptr || build->enableDynamicBatching;
    GlobalShaderState& global = GetGlobalShaderState();
    // Bit 4 was set while collecting passes and is kept, and the other bits start over. Dynamic
    // batching is left out with jobified rendering, while instancing is always wanted.
    // RenderForwardShadows adds its bits afterwards, so this line must stay before it.
    loop->flags = uint8_t((loop->flags & 16) | (buildBatching && !global.jobifiedRendering ? 2 : 0) | 4);
    if (shadowsInUse)
        RenderForwardShadows(*loop, context, results, *quality);
    if (opaqueEvents)
        camera.RunCommandBuffers(kCameraEventBeforeForwardOpaque);
    else if (!opaque)
        camera.RunCommandBuffers(kCameraEventBeforeForwardAlpha);

    dynamic_array<ForwardChunkRange> ranges(kMemTempAlloc);
    const int32_t jobs = global.jobifiedRendering ? 2 : 1;
    // Needs the number of entries alone, so it can run while they are still being sorted.
    SplitForwardPassChunks(uint32_t(loop->passes.size()), jobs, (loop->flags & 16) != 0, ranges);
    dynamic_array<GfxDeviceAsyncCommandArg*> scratches(kMemTempAlloc);
    for (size_t c = 0; c < ranges.size(); ++c)
    {
        // Created after the shadow maps and the command buffers above, so that the copied shader
        // state includes what those have set.
        auto* scratch = SK_NEW(ForwardShaderRenderLoopScratch, kMemTempJobAlloc)(context);
        scratch->first = ranges[c].first;
        scratch->end = ranges[c].end;
        scratch->customNode = loop->firstCustom;
        scratch->currentQueue = opaque ? 0 : kFirstTransparentQueue;
        scratch->queueEnd = opaque ? kFirstTransparentQueue : 5000;
        scratch->lastChunk = c + 1 == ranges.size();
        scratches.push_back(scratch);
    }
    // A single chunk starts at the beginning of the list, which the scratch already holds. The
    // wait for the sort is therefore spent only when several chunks share custom nodes.
    if (scratches.size() >= 2 && !loop->passes.empty() && loop->customEnd > loop->firstCustom)
    {
        // Where each chunk starts among the custom nodes depends on the sorted order.
        SyncFence(sortFence);
        dynamic_array<ForwardChunkCursor> cursors(kMemTempAlloc);
        cursors.resize_initialized(scratches.size(),
                                   ForwardChunkCursor{loop->firstCustom, opaque ? 0 : 2501});
        // The length of the first range is the common chunk size, since with two or more ranges
        // the last one alone can be shorter.
        PrepareChunkCustomNodes(loop->passes.data(), uint32_t(loop->passes.size()), loop->objects.data(),
                                nodes.data(), loop->firstCustom, loop->customEnd, opaque ? 0 : 2501,
                                ranges[0].end - ranges[0].first, cursors.data(), uint32_t(cursors.size()));
        for (size_t c = 0; c < scratches.size(); ++c)
        {
            auto* scratch = static_cast<ForwardShaderRenderLoopScratch*>(scratches[c]);
            scratch->customNode = cursors[c].customNode;
            scratch->currentQueue = cursors[c].currentQueue;
        }
    }
    // The sort fence goes along so that the chunks do not read the entries before they are in
    // order. The loop is handed to each chunk as shared data and the scratches as their own
    // arguments.
    device->ExecuteAsync(int(scratches.size()), &DrawChunk, scratches.data(), loop, &sortFence);
    SyncFence(sortFence);
    // Released through the device, which may still run the chunks.
    for (GfxDeviceAsyncCommandArg* scratch : scratches)
        device->ReleaseAsyncCommandArg(scratch);

    if (opaqueEvents)
        camera.RunCommandBuffers(kCameraEventAfterForwardOpaque);
    else if (!opaque)
        camera.RunCommandBuffers(kCameraEventAfterForwardAlpha);
    if (TempBufferManager* pool = GetTempBufferManager())
        for (ForwardShadowMap& map : loop->shadowMaps)
            if (!map.cached)
                pool->ReleaseTempBuffer(map.texture);
    loop->shadowMaps.clear();
    device->ReleaseAsyncCommandArg(loop);
}
} // namespace ForwardRenderLoop
