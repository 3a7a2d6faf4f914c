/*
 * Draws a camera's visible objects either into depth, using each shader's shadow caster pass, or
 * with a replacement shader's passes. The ForCamera functions gather entries from the shared
 * renderer scene, and the ForList functions filter them into sortable items held by a pass object.
 * RunPass then sorts the items on a job, cuts them into chunks and hands the chunks to the
 * graphics device, which runs DrawPassChunk for each once the sort fence is done. The chunks share
 * the pass object and its item array, but each has its own copy of the shader state because
 * drawing modifies it. The item array must not change after the sort is scheduled.
 */
#include "Runtime/Camera/DepthPass.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// Inclusive: an entry in queue 2500 is drawn into depth and one in queue 2501 is not.
constexpr int32_t kLastOpaqueDepthQueue = 2500;

// The replacement choice's questions answered by a shader's runtime record.
class ShaderTags final : public IShaderTagSource
{
public:
    // Keeps a reference only, so the shader has to outlive this adapter. ChooseSubShader creates
    // its adapters on the stack for the length of one call.
    explicit ShaderTags(const Shader& shader) : m_Shader(shader) {}
    int32_t GetActiveSubShaderIndex() const override { return m_Shader.GetActiveSubShaderIndex(); }
    int32_t FindTagInActiveSubShader(int32_t tag) const override
    {
        const Shadrix::RuntimeShader* runtime = m_Shader.GetRuntimeShader();
        return runtime != nullptr ? runtime->FindTag(tag, true) : -1;
    }
    int32_t FindSubShaderWithTagValue(int32_t tag, int32_t value) const override
    {
        return m_Shader.FindSubShaderWithTag(tag, value);
    }

private:
    const Shader& m_Shader;
};

using PassItem = DepthPassItem;

// The sub-shader that draws the entry: its own active one without a replacement shader.
int32_t ChooseSubShader(const RenderObjectData& entry, Shader* replacement, int32_t tag)
{
    // A result of -1 means there is nothing to draw with, and both list functions skip the entry.
    if (entry.shader == nullptr)
        return -1;
    const ShaderTags own(*entry.shader);
    if (replacement == nullptr)
        return FindReplacementSubShader(own, nullptr, tag, -1);
    const ShaderTags other(*replacement);
    return FindReplacementSubShader(own, &other, tag, -1);
}

// Every (node, slot) of the visible nodes; the opaque ones alone when opaqueOnly.
void GatherEntries(Camera& camera, SharedRendererScene& scene, bool opaqueOnly,
                   dynamic_array<RenderObjectData>& entries)
{
    // Transparent entries are collected separately and appended behind the opaque ones, or dropped
    // with this local list when only opaque ones are wanted.
    dynamic_array<RenderObjectData> transparent(kMemTempAlloc);
    BuildRenderObjectLists(camera, scene.renderNodes.GetNodes().data(),
                           int32_t(scene.renderNodes.GetNodeCount()), entries, transparent);
    if (!opaqueOnly)
        entries.insert(entries.end(), transparent.begin(), transparent.end());
}

// The pass object the device side reads: the scene (one reference held), the items (sorted by the
// sort job), the camera's view matrix and how the chunks draw.
class DepthOrReplacementPass final : public GfxDeviceAsyncCommandArg
{
public:
    explicit DepthOrReplacementPass(SharedRendererScene& renderScene) : scene(&renderScene)
    {
        // Paired with the Release in the destructor. The reference keeps the scene alive for
        // chunks that run after the calling function has returned.
        renderScene.AddRef();
    }
    SharedRendererScene* scene = nullptr;
    dynamic_array<PassItem> items{kMemTempJobAlloc};
    // Set when the sort job is scheduled, handed to the device as the chunks' dependency, and then
    // reset by RunPass.
    JobFence sortFence;
    Matrix4x4f viewMatrix;
    Shader* replacement = nullptr; // the replacement pass's shader; null for the depth pass
    // Filled in for the depth pass only, where it feeds the shadow keywords; the replacement path
    // leaves it 0 and does not read it.
    int32_t shadowProjection = 0;
    bool batching = false;
    // Atomic because several chunks may finish at the same time on different threads, each adding
    // its own count.
    std::atomic<int32_t> drawn{0};

protected:
    // Protected, so a pass cannot be deleted directly; it goes through the device's
    // ReleaseAsyncCommandArg, also when no item was collected.
    ~DepthOrReplacementPass() override { ThreadSharedObject::Release(scene, kMemTempJobAlloc); }
};

// One chunk of a pass: its own pass context (a copy of the caller's) and its run of items.
class DepthOrReplacementPassScratch final : public GfxDeviceAsyncCommandArg
{
public:
    explicit DepthOrReplacementPassScratch(const GlobalShaderState& source)
    {
        // A copy rather than a reference: DrawPassChunk changes the keywords and applies passes
        // through this state, and chunks running in parallel would otherwise write to the
        // caller's.
        GlobalShaderState::Copy(context, source);
    }
    GlobalShaderState context;
    int32_t first = 0;
    int32_t count = 0;

protected:
    ~DepthOrReplacementPassScratch() override = default;
};

// Not owned. The struct has to stay valid while passes are in flight, as the sort job and the
// chunks read it from their own threads.
const DepthPassTestHooks* s_Hooks = nullptr;

// Points straight into the pass's item array, so the array must neither grow nor be freed before
// the sort has finished.
struct SortJobData
{
    PassItem* first = nullptr;
    PassItem* last = nullptr;
    bool replacement = false;
};

void SortItemsJob(void* data)
{
    // The sort is stable, so items that compare equal keep the order of the entry list and the
    // draw order does not vary from run to run.
    auto* job = static_cast<SortJobData*>(data);
    if (job->replacement)
        std::stable_sort(job->first, job->last, &ReplacementPassItemLess);
    else
        std::stable_sort(job->first, job->last,
                         [](const PassItem& a, const PassItem& b) { return a.key < b.key; });
    if (s_Hooks != nullptr && s_Hooks->sorted != nullptr)
        s_Hooks->sorted(s_Hooks->userData);
    // The job owns its data and frees it as its last step; RunPass must not touch it after
    // scheduling.
    SK_DELETE(job, kMemTempJobAlloc);
}

// Draws the chunk's items in key order without the render loops' drawing; answers the draws made.
template <class Apply>
int32_t DrawItems(GfxDevice& device, SharedRendererScene& scene, const PassItem* items, int32_t count,
                  Apply apply)
{
    // Node indices are used unchecked here, because the list functions kept only entries whose
    // index lies inside the scene's node array.
    dynamic_array<RenderNode>& nodes = scene.renderNodes.GetNodes();
    const RenderNodeView view{&device, nodes.data(), uint32_t(scene.renderNodes.GetNodeCount())};
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const PassItem& item = items[i];
        const RenderNode& node = nodes[size_t(item.nodeIndex)];
        const SharedMaterialData* material = node.materials[item.materialSlot].sharedMaterial;
        // Such an item is passed over without counting as drawn, so the result can be lower than
        // the number of items.
        if (node.drawCallback == nullptr || material == nullptr)
            continue;
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        // apply chooses and sets the pass, then calls the given draw function with the pass's
        // channels, as often as it needs. It returns what to add to the count.
        drawn +=
            apply(item, *material,
                  [&](const uint32_t& channels)
                  { node.drawCallback(view, uint32_t(item.nodeIndex), uint32_t(item.subMesh), channels); });
    }
    return drawn;
}

// The depth chunk's draws without the render loops' batcher: consecutive items of one material,
// shader and sub-shader (the sort key groups them) draw with the pass applied for the first of
// them; per-renderer values end the run, as a node that sets them leaves them on the device, and
// so does a change of transform kind.
int32_t DrawDepthItemsAlone(GfxDevice& device, SharedRendererScene& scene, const PassItem* items,
                            int32_t count, GlobalShaderState& context)
{
    // What the last applied pass was set for. A null channels pointer means nothing reusable is
    // set, which forces the next item to apply its pass again.
    struct AppliedPass
    {
        const SharedMaterialData* material = nullptr;
        Shader* shader = nullptr;
        int32_t subShader = -1;
        uint32_t transformType = 0;
        const uint32_t* channels = nullptr;
    } applied;
    const dynamic_array<RenderNode>& nodes = scene.renderNodes.GetNodes();
    return DrawItems(
        device, scene, items, count,
        [&](const PassItem& item, const SharedMaterialData& material, auto draw)
        {
            const RenderNode& node = nodes[size_t(item.nodeIndex)];
            const bool ownValues = node.properties != nullptr;
            if (ownValues || applied.material != &material || applied.shader != item.shader ||
                applied.subShader != item.subShader ||
                applied.transformType != uint32_t(node.transformType) || applied.channels == nullptr)
            {
                int32_t passIndex = 0;
                // Not null for these items: RenderDepthPassForList dropped entries whose
                // sub-shader has no shadow caster pass.
                Shadrix::Pass* pass = item.shader->GetShadowCasterPass(item.subShader, passIndex);
                applied.channels =
                    Material::SetPassWithSharedData(material, context, item.shader, *pass, passIndex);
                applied.material = &material;
                applied.shader = item.shader;
                applied.subShader = item.subShader;
                applied.transformType = uint32_t(node.transformType);
            }
            const uint32_t* channels = applied.channels;
            // The channels were saved first, since this item still draws with them. Take four
            // items of one material, shader and transform kind, where only the third has its own
            // values: the pass is applied for the first, third and fourth, and the second reuses
            // it.
            if (ownValues)
                applied.channels = nullptr;
            // The pass could not be set, so the item is not drawn. The cached pointer is null as
            // well, so the next item tries again even with the same material.
            if (channels == nullptr)
                return 0;
            draw(*channels);
            return 1;
        });
}

// The replacement chunk's draws without the render loops: every pass of the item's sub-shader.
int32_t DrawReplacementItemsAlone(GfxDevice& device, SharedRendererScene& scene, const PassItem* items,
                                  int32_t count, Shader& replacement, GlobalShaderState& context)
{
    Shadrix::RuntimeShader* runtime = replacement.GetRuntimeShader();
    if (runtime == nullptr)
        return 0;
    return DrawItems(device, scene, items, count,
                     [&](const PassItem& item, const SharedMaterialData& material, auto draw)
                     {
                         // The index is in range because RenderReplacementPassForList rejected
                         // sub-shaders at or above the runtime shader's count.
                         Shadrix::SubShader& sub = runtime->GetSubShader(item.subShader);
                         int32_t passes = 0;
                         for (int32_t i = 0; i < sub.GetPassCount(); ++i)
                         {
                             const uint32_t* channels = Material::SetPassWithSharedData(
                                 material, context, &replacement, *sub.GetPass(i), i);
                             if (channels == nullptr)
                                 continue;
                             draw(*channels);
                             ++passes;
                         }
                         // Counts items, not passes: a sub-shader with three passes that all draw
                         // still adds 1, and an item whose passes all failed to set adds 0.
                         return passes != 0 ? 1 : 0;
                     });
}

// The asynchronous command of one chunk (userData: the pass), run after the sort job.
void DrawPassChunk(GfxDeviceAsyncCommandArg* argument, const void* userData)
{
    auto* chunk = static_cast<DepthOrReplacementPassScratch*>(argument);
    // The device passes user data as const, but the chunk has to add to the drawn counter, hence
    // the cast. The other fields are shared by the chunks and only read here.
    auto* pass = static_cast<DepthOrReplacementPass*>(const_cast<void*>(userData));
    GfxDevice& device = chunk->device != nullptr ? *chunk->device : *GetGfxDevice();
    if (s_Hooks != nullptr && s_Hooks->chunk != nullptr)
        s_Hooks->chunk(s_Hooks->userData, pass->items.data() + chunk->first, chunk->first, chunk->count);
    SharedRendererScene& scene = *pass->scene;
    // first and count select this chunk's run in the shared array. The runs were cut before the
    // sort finished, which works because they are plain index ranges and the sort only reorders
    // items within the array.
    const PassItem* items = pass->items.data() + chunk->first;
    device.SetViewMatrix(pass->viewMatrix);
    int32_t drawn = 0;
    if (pass->replacement == nullptr)
    {
        // The shadow caster pass is used here for the camera's depth rather than for a shadow map,
        // so the shadow bias and LOD fade vectors are set to zero before drawing.
        SetBuiltinVectorByName(device, "vexel_LightShadowBias", Vector4f(0, 0, 0, 0));
        SetBuiltinVectorByName(device, "vexel_LODFade", Vector4f(0, 0, 0, 0));
        // The casters' keywords as for a directional light with hard shadows.
        SetShadowKeywords(chunk->context.keywords, kLightDirectional, 1, pass->shadowProjection, false, true);
        // A draw function installed in the engine services takes precedence, and it alone receives
        // the batching flag. The fallback draws item by item.
        if (const auto draw = GetEngineServices().depthPassDraw)
            drawn = draw(scene, items, chunk->count, pass->batching, chunk->context);
        else
            drawn = DrawDepthItemsAlone(device, scene, items, chunk->count, chunk->context);
    }
    else if (const auto draw = GetEngineServices().replacementPassDraw)
        drawn = draw(scene, items, chunk->count, pass->batching, chunk->context);
    else
        drawn =
            DrawReplacementItemsAlone(device, scene, items, chunk->count, *pass->replacement, chunk->context);
    // Relaxed order is enough for a plain sum: no other data is published through this counter.
    pass->drawn.fetch_add(drawn, std::memory_order_relaxed);
}

// Sorts the pass's items on a job and lets the device draw them in chunks after the sort; answers
// the items drawn by the time the device has taken the chunks (all of them on a device that runs
// asynchronous commands at once). Releases the pass.
int32_t RunPass(DepthOrReplacementPass* pass, const GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevice();
    auto* job = SK_NEW(SortJobData, kMemTempJobAlloc)();
    // These pointers are taken after the list function has added its last item. Appending later
    // could move the array away from under the sort.
    job->first = pass->items.begin();
    job->last = pass->items.end();
    job->replacement = pass->replacement != nullptr;
    ScheduleJob(pass->sortFence, &SortItemsJob, job);

    // Without jobified rendering the items go out as one chunk. The lower bound of 1 covers a job
    // system that reports no workers.
    const int32_t jobs = context.jobifiedRendering ? std::max(GetJobWorkerCount(), 1) : 1;
    dynamic_array<DepthPassChunkRange> ranges(kMemTempAlloc);
    SplitDepthPassChunks(int32_t(pass->items.size()), jobs, ranges);
    dynamic_array<GfxDeviceAsyncCommandArg*> scratches(kMemTempAlloc);
    for (const DepthPassChunkRange& range : ranges)
    {
        auto* scratch = SK_NEW(DepthOrReplacementPassScratch, kMemTempJobAlloc)(context);
        scratch->first = range.first;
        scratch->count = range.count;
        scratches.push_back(scratch);
    }
    if (s_Hooks != nullptr && s_Hooks->scheduled != nullptr)
        s_Hooks->scheduled(s_Hooks->userData);
    // The fence is passed by address, so the device can make the chunks wait for the sort instead
    // of this thread.
    device->ExecuteAsync(int(scratches.size()), &DrawPassChunk, scratches.data(), pass, &pass->sortFence);
    // The device side waits for the sort; the main thread does not.
    pass->sortFence = JobFence();
    for (GfxDeviceAsyncCommandArg* scratch : scratches)
        device->ReleaseAsyncCommandArg(scratch);
    // Has to be read before the pass is released, since that may destroy the object. Chunks still
    // running at this point are missing from the number.
    const int32_t drawn = pass->drawn.load(std::memory_order_relaxed);
    device->ReleaseAsyncCommandArg(pass);
    return drawn;
}
} // namespace

// Packs the sort criteria from most to least significant: sub-shader (8 bits), static batch (14),
// coarse depth (10), material (8), first sub-mesh (8), low batch bits (16). Sub-shader 1, batch 5,
// depth 1.0, material 10 and sub-mesh 2 give high 0x010014FE and low 0x05020005.
uint64_t MakeDepthSortKey(float depth, uint32_t staticBatchID, uint32_t firstSubMesh, int32_t materialID,
                          int32_t subShader)
{
    uint32_t bits = 0;
    // Copies the float's bit pattern without breaking aliasing rules. For positive floats a larger
    // value has larger bits, so the key can compare them as integers; a negative depth has the
    // sign bit set and sorts behind the positive ones.
    std::memcpy(&bits, &depth, sizeof(bits));
    // Batch 0 means no static batch and maps to the highest value, so unbatched nodes sort after
    // batched ones of the same sub-shader.
    const uint32_t batchBits = staticBatchID != 0 ? (staticBatchID & 0x3FFFu) : 0x3FFFu;
    // The shift keeps the sign, the exponent and one mantissa bit. Depths 1.0 and 1.4 both give
    // 0xFE, 1.5 gives 0xFF and 2.0 gives 0x100, so nearby objects tie on depth and are then
    // ordered by material.
    const uint32_t high = (bits >> 22) | (batchBits << 10) | (uint32_t(subShader & 0xFF) << 24);
    // The lowest material bit is dropped, so ids 10 and 11 share a key. Equal keys therefore do
    // not prove equal materials, and the draw code compares the material itself.
    const uint32_t low = (staticBatchID & 0xFFFFu) | ((firstSubMesh & 0xFFu) << 16) |
                         (((uint32_t(materialID) >> 1) & 0xFFu) << 24);
    return (uint64_t(high) << 32) | low;
}

bool ReplacementPassItemLess(const DepthPassItem& a, const DepthPassItem& b)
{
    // The node's own sort key outranks the packed key, so depth and material only order items
    // whose nodes share it. On a full tie the larger tieKey comes first, the reverse of the other
    // two.
    if (a.nodeSortKey != b.nodeSortKey)
        return a.nodeSortKey < b.nodeSortKey;
    if (a.key != b.key)
        return a.key < b.key;
    return a.tieKey > b.tieKey;
}

void SplitDepthPassChunks(int32_t itemCount, int32_t jobs, dynamic_array<DepthPassChunkRange>& out)
{
    out.clear();
    if (itemCount <= 0)
        return;
    // The chunk count grows with the items but is capped by the jobs, and is at least 1 even when
    // jobs is zero or negative.
    const int32_t chunks = std::max(1, std::min(std::max(jobs, 1), itemCount / kDepthPassItemsPerChunk + 1));
    const int32_t each = itemCount / chunks;
    for (int32_t c = 0; c < chunks; ++c)
    {
        const int32_t first = c * each;
        // The last chunk takes the remainder of the division. Ten items in three chunks give (0,
        // 3), (3, 3) and (6, 4), so the ranges cover the items without gaps or overlap.
        out.push_back(DepthPassChunkRange{first, c + 1 == chunks ? itemCount - first : each});
    }
}

void SetDepthPassHooksForTests(const DepthPassTestHooks* hooks)
{
    s_Hooks = hooks;
}

int32_t RenderDepthPassForCamera(Camera& camera, CullResults& results, GlobalShaderState& context)
{
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    if (GetGfxDevice() == nullptr || scene == nullptr || scene->renderNodes.GetNodeCount() == 0)
        return 0;
    dynamic_array<RenderObjectData> entries(kMemTempAlloc);
    // Opaque entries only, which spares the later filtering of the transparent ones. The
    // replacement shader from the cull results is passed on, so the depth matches what that shader
    // would draw.
    GatherEntries(camera, *scene, true, entries);
    return RenderDepthPassForList(camera, *scene, entries, results.replacementShader, results.replacementTag,
                                  false, context);
}

int32_t RenderDepthPassForList(Camera& camera, SharedRendererScene& scene,
                               const dynamic_array<RenderObjectData>& entries, Shader* replacement,
                               int32_t replacementTag, bool noBatching, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || entries.empty())
        return 0;
    // From here on the pass holds a reference to the scene, so each return has to release the
    // pass, as the empty case below does, or hand it to RunPass.
    auto* pass = SK_NEW(DepthOrReplacementPass, kMemTempJobAlloc)(scene);
    dynamic_array<PassItem>& items = pass->items;
    items.reserve(entries.size());
    for (const RenderObjectData& entry : entries)
    {
        if (entry.nodeIndex < 0 || size_t(entry.nodeIndex) >= scene.renderNodes.GetNodeCount())
            continue;
        // The depth pass draws opaque queues only, whatever list the entries come from.
        if (entry.queue > kLastOpaqueDepthQueue)
            continue;
        const int32_t subShader = ChooseSubShader(entry, replacement, replacementTag);
        if (subShader < 0)
            continue;
        Shader* shader = replacement != nullptr ? replacement : const_cast<Shader*>(entry.shader);
        int32_t passIndex = 0;
        // A shader without a shadow caster pass in the chosen sub-shader leaves no depth: the
        // object is skipped, not drawn with some other pass.
        if (shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
            continue;
        const RenderNode& node = scene.renderNodes.GetNodes()[size_t(entry.nodeIndex)];
        PassItem item;
        // The depth is negated before packing, so entries with a larger cameraDepth get the
        // smaller depth value. nodeSortKey and tieKey are not filled in, as the depth sort
        // compares the packed key alone.
        item.key = MakeDepthSortKey(-entry.cameraDepth, node.staticBatchID, node.firstSubMesh,
                                    entry.materialID, subShader);
        item.nodeIndex = entry.nodeIndex;
        item.subShader = subShader;
        item.subMesh = entry.subMesh;
        item.materialSlot = entry.materialSlot;
        item.shader = shader;
        items.push_back(item);
    }
    if (items.empty())
    {
        device->ReleaseAsyncCommandArg(pass);
        return 0;
    }
    const QualitySettings* quality = GetQualitySettingsPtr();
    pass->shadowProjection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    pass->viewMatrix = camera.GetWorldToCameraMatrix();
    const BuildSettings* build = GetBuildSettingsPtr();
    // Dynamic batching counts as enabled when there are no build settings. Jobified rendering or
    // the caller's noBatching turns it off whatever the settings say.
    pass->batching =
        (build == nullptr || build->enableDynamicBatching) && !context.jobifiedRendering && !noBatching;
    return RunPass(pass, context);
}

int32_t RenderReplacementPassForCamera(Camera& camera, CullResults& results, Shader& replacement,
                                       const char* tagName, GlobalShaderState& context)
{
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    if (GetGfxDevice() == nullptr || scene == nullptr || scene->renderNodes.GetNodeCount() == 0)
        return 0;
    dynamic_array<RenderObjectData> entries(kMemTempAlloc);
    // Transparent entries are included here, and the list function below applies no queue limit,
    // unlike the depth pass.
    GatherEntries(camera, *scene, false, entries);
    return RenderReplacementPassForList(camera, *scene, entries, replacement, tagName, context);
}

int32_t RenderReplacementPassForList(Camera& camera, SharedRendererScene& scene,
                                     const dynamic_array<RenderObjectData>& entries, Shader& replacement,
                                     const char* tagName, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || entries.empty())
        return 0;
    // Makes sure the runtime record exists before the first tag lookup. ShaderTags and the chunk's
    // draw only fetch the record and treat a missing one as no tag or nothing to draw.
    Shadrix::RuntimeShader* runtime = replacement.EnsureRuntimeShader();
    if (runtime == nullptr)
        return 0;
    // A null or empty name becomes tag -1, which is passed to the sub-shader choice in place of a
    // real tag id.
    const int32_t tag = tagName != nullptr && tagName[0] != '\0' ? ShaderTagID::Create(tagName).id : -1;
    auto* pass = SK_NEW(DepthOrReplacementPass, kMemTempJobAlloc)(scene);
    dynamic_array<PassItem>& items = pass->items;
    items.reserve(entries.size());
    for (const RenderObjectData& entry : entries)
    {
        if (entry.nodeIndex < 0 || size_t(entry.nodeIndex) >= scene.renderNodes.GetNodeCount())
            continue;
        const int32_t subShader = ChooseSubShader(entry, &replacement, tag);
        // The upper bound matters because the chunks index the runtime shader's sub-shaders
        // without checking again.
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        const RenderNode& node = scene.renderNodes.GetNodes()[size_t(entry.nodeIndex)];
        PassItem item;
        item.key = MakeDepthSortKey(-entry.cameraDepth, node.staticBatchID, node.firstSubMesh,
                                    entry.materialID, subShader);
        // Copied into the item so that the comparator needs no access to the scene's nodes while
        // it sorts on a job thread.
        item.nodeSortKey = node.sortKey;
        item.tieKey = node.tieKey;
        item.nodeIndex = entry.nodeIndex;
        item.subShader = subShader;
        item.subMesh = entry.subMesh;
        item.materialSlot = entry.materialSlot;
        item.shader = &replacement;
        items.push_back(item);
    }
    if (items.empty())
    {
        device->ReleaseAsyncCommandArg(pass);
        return 0;
    }
    // Must be set before RunPass: a non-null shader selects both the node-key comparator for the
    // sort and the replacement branch in DrawPassChunk. The pass holds a plain pointer, so the
    // shader has to outlive the chunks.
    pass->replacement = &replacement;
    pass->viewMatrix = camera.GetWorldToCameraMatrix();
    const BuildSettings* build = GetBuildSettingsPtr();
    pass->batching = (build == nullptr || build->enableDynamicBatching) && !context.jobifiedRendering;
    return RunPass(pass, context);
}
