/*
 * Turns the visible scene nodes into one dense array of render nodes in two phases. PrepareBegin
 * reserves a slot per visible entry, splits the entries into ranges and schedules jobs that each
 * fill their own range; CombineJobs then closes the gaps. PrepareEnd waits for that, adds the
 * nodes the jobs deferred, then the projector nodes, and trims the array. Functions registered per
 * renderer type do the filling, with defaults for types that have none. The queue must be left
 * alone between the two calls, because the jobs write through a raw pointer into its array.
 */
#include "Runtime/Graphics/RenderNodeQueue.h"
#include <algorithm>
#include <new>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/LODGroupManager.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

namespace
{
// Written on the main thread at class initialisation, read by the preparation jobs.
RenderNodeTypeCallbacks gTypeCallbacks[kRenderNodeRendererTypeCount];

// Reads the scene node at the cursor, so callers test the cursor against the end first. An entry
// without a renderer counts as type 0.
uint32_t RendererTypeAt(const RenderNodeJobContext& context)
{
    const BaseRenderer* renderer = context.GetSceneNode().renderer;
    return renderer != nullptr ? renderer->GetRendererType() : 0u;
}

// Types without registered functions have every node deferred by the jobs.
void DefaultJobAdd(RenderNodeJobContext& context)
{
    const uint32_t type = RendererTypeAt(context);
    while (context.cursor < context.end && RendererTypeAt(context) == type)
    {
        RenderNodeQueue::DeferNode(context);
        ++context.cursor;
    }
}

// The main-thread fill of a run of same-type nodes through BaseRenderer::AddAsRenderNode.
void DefaultMainThreadAdd(RenderNodeJobContext& context)
{
    const uint32_t type = RendererTypeAt(context);
    RenderNodePrepareData& prepare = *context.prepare;
    while (context.cursor < context.end && RendererTypeAt(context) == type)
    {
        BaseRenderer* renderer = context.GetSceneNode().renderer;
        // A skipped entry writes no node but still moves the cursor, so there can be fewer nodes
        // than visible entries.
        const bool skip = renderer == nullptr || ((prepare.flags & kPrepareShadowCastersOnly) != 0 &&
                                                  renderer->GetCastShadows() == 0);
        if (!skip)
        {
            RenderNodeAddInfo info;
            info.renderer = renderer;
            info.lodFade = context.GetLODFade();
            info.outputIndex = context.outputIndex;
            info.scratch = &context.scratch;
            info.lighting = &prepare.lighting;
            info.prepareFlags = prepare.flags;
            // The answer is the index of the last node written, or negative for none: 7 makes 8
            // the next free slot, while a negative one leaves the slot for the next renderer.
            const int32_t written = renderer->AddAsRenderNode(*prepare.queue, info);
            if (written >= 0)
                context.outputIndex = written + 1;
        }
        ++context.cursor;
    }
}

// Calls the type functions over [cursor, end) of the context's current list.
void WalkRun(RenderNodeJobContext& context, const RenderNodeAddFunction table[kRenderNodeRendererTypeCount])
{
    while (context.cursor < context.end)
    {
        const int32_t before = context.cursor;
        const uint32_t type = RendererTypeAt(context);
        // A type outside the table falls back to entry 0, so the lookup stays in bounds.
        table[type < uint32_t(kRenderNodeRendererTypeCount) ? type : 0](context);
        // A function that handles nothing would stall the walk.
        SK_ASSERT(context.cursor > before);
        if (context.cursor <= before)
            context.cursor = before + 1;
    }
}

// Leaves the cursor and end alone; the caller must set both before WalkRun. The list index set
// here is what DeferNode records.
void SelectList(RenderNodeJobContext& context, const RenderNodePrepareData& prepare, int list)
{
    context.listIndex = list;
    context.visibleIndices = prepare.visible[list].indices;
    context.visibleSize = prepare.visible[list].size;
    context.nodeList = prepare.nodeLists[list];
}

// A job's range counts through all lists as if they were joined end to end. With lists of 100 and
// 50 entries, a range starting at 80 with 40 entries walks 80 to 100 of the first list and 0 to 20
// of the second.
void PrepareJob(void* userData, uint32_t jobIndex)
{
    RenderNodePrepareData& prepare = *static_cast<RenderNodePrepareData*>(userData);
    RenderNodeJobContext& context = prepare.jobs[jobIndex];
    RenderNodeAddFunction table[kRenderNodeRendererTypeCount];
    // The job function is used only when a main-thread function is registered too; otherwise the
    // type's nodes are deferred and filled in PrepareEnd.
    for (int t = 0; t < kRenderNodeRendererTypeCount; ++t)
        table[t] = gTypeCallbacks[t].mainThreadAdd != nullptr && gTypeCallbacks[t].jobAdd != nullptr
                       ? gTypeCallbacks[t].jobAdd
                       : &DefaultJobAdd;
    const int32_t rangeStart = prepare.ranges[jobIndex].start;
    const int32_t rangeEnd = rangeStart + prepare.ranges[jobIndex].count;
    int32_t offset = 0;
    for (int list = 0; list < kSceneNodeListCount && offset < rangeEnd; ++list)
    {
        const int32_t count = prepare.visible[list].size;
        if (count > 0 && offset + count > rangeStart)
        {
            SelectList(context, prepare, list);
            context.cursor = std::max(0, rangeStart - offset);
            context.end = std::min(count, rangeEnd - offset);
            WalkRun(context, table);
        }
        offset += count;
    }
}

// Runs once the preparation jobs are done. Each output index began at its range's start, so the
// difference is the number of nodes that job wrote.
void CombineJobs(void* userData)
{
    RenderNodePrepareData& prepare = *static_cast<RenderNodePrepareData*>(userData);
    int32_t written[kMaxRenderNodeJobs];
    for (int j = 0; j < prepare.jobCount; ++j)
        written[j] = prepare.jobs[j].outputIndex - prepare.ranges[j].start;
    prepare.combinedNodeCount =
        CompactRenderNodeRanges(prepare.queue->GetNodes().data(), prepare.ranges, written, prepare.jobCount);
}
} // namespace

// ---- Type callbacks

void RegisterRenderNodeCallbacks(uint32_t rendererType, RenderNodeAddFunction mainThreadAdd,
                                 RenderNodeAddFunction jobAdd, RenderNodeJobStateCreate createJobState,
                                 RenderNodeJobStateDestroy destroyJobState)
{
    SK_REFUSE_IF_VOID(rendererType >= uint32_t(kRenderNodeRendererTypeCount),
                      "Render node callbacks of renderer type %u refused: types are below %d", rendererType,
                      kRenderNodeRendererTypeCount);
    gTypeCallbacks[rendererType] = {createJobState, destroyJobState, mainThreadAdd, jobAdd};
}

void UnregisterRenderNodeCallbacks(uint32_t rendererType)
{
    if (rendererType < uint32_t(kRenderNodeRendererTypeCount))
        gTypeCallbacks[rendererType] = RenderNodeTypeCallbacks();
}

const RenderNodeTypeCallbacks& GetRenderNodeTypeCallbacks(uint32_t rendererType)
{
    // Gives out-of-range types a record with no functions to refer to, so callers always get a
    // valid reference.
    static const RenderNodeTypeCallbacks kNone;
    return rendererType < uint32_t(kRenderNodeRendererTypeCount) ? gTypeCallbacks[rendererType] : kNone;
}

// ---- Ranges

int SplitRenderNodeJobRanges(int32_t total, int workerCount, JobBatchRange ranges[kMaxRenderNodeJobs])
{
    const int jobs = GetJobBatchCount(total, kMinimumRenderNodesPerJob, workerCount);
    return SplitIntoBatches(ranges, total, jobs);
}

// Fills the gaps of lower ranges with nodes taken from the end of the highest range that still has
// some, so node order is not kept. The ranges must be ascending and adjacent from 0, and written
// is changed on the way. Example: starts 0, 4, 8 with 4 slots each and written 2, 4, 1. Node 8
// moves to slot 2, node 7 to slot 3, and the result is 4 + 3 = 7.
int32_t CompactRenderNodeRanges(RenderNode* nodes, const JobBatchRange* ranges, int32_t* written,
                                int rangeCount)
{
    int highest = rangeCount - 1;
    for (int r = 0; r + 1 < rangeCount; ++r)
    {
        while (written[r] < ranges[r].count)
        {
            while (highest > r && written[highest] == 0)
                --highest;
            // No range above r has nodes left, so the gap in r is the end of the dense part.
            if (highest <= r)
                break;
            --written[highest];
            nodes[ranges[r].start + written[r]] = nodes[ranges[highest].start + written[highest]];
            ++written[r];
        }
        if (highest <= r)
            break;
    }
    // All ranges below the last non-empty one are full by now, so its end is the total count.
    for (int r = rangeCount - 1; r >= 0; --r)
        if (written[r] > 0)
            return ranges[r].start + written[r];
    return 0;
}

// ---- Queue

RenderNodeQueue::RenderNodeQueue(MemLabelId label) : m_Nodes(label)
{
    m_Pages = SK_NEW(PageAllocator, label)("RenderNodeQueue", label);
    m_MainScratch.allocator = m_Pages;
}

RenderNodeQueue::RenderNodeQueue(GfxDevice& device, MemLabelId label) : RenderNodeQueue(label)
{
    m_Device = &device;
}

RenderNodeQueue::~RenderNodeQueue()
{
    // Cleanup must come before the delete: draw data in the pages is still needed by the release
    // callbacks.
    Cleanup();
    SK_DELETE(m_Pages, m_Nodes.get_memory_label());
}

int RenderNodeQueue::AddRenderNode(BaseRenderer& renderer)
{
    // The bounds query brings the cached transform data up to date.
    renderer.GetWorldAABB();
    // The reference holds only until the next node is added, since growing the array can move it;
    // callers keep the index.
    RenderNode& node = m_Nodes.emplace_back();
    renderer.FillRenderNode(node, 0.0f);
    m_NodeCount = int32_t(m_Nodes.size()) - m_ProjectorNodeCount;
    return int(m_Nodes.size() - 1);
}

void* RenderNodeQueue::AllocateFrameMemory(size_t bytes)
{
    // Multiples of 8 keep every record of the 128-byte aligned pages pointer-aligned.
    if (bytes > SIZE_MAX - 7)
        return nullptr;
    // 13 bytes become 16. The test above keeps the addition from wrapping round to a tiny size.
    return PageCursorAllocate(m_MainScratch, (bytes + 7) & ~size_t(7));
}

// Callbacks and reference releases come before the pages are freed, because they read draw data
// and material arrays that may lie there. The queue can be filled again afterwards.
void RenderNodeQueue::Cleanup()
{
    GfxDevice* device = m_Device != nullptr ? m_Device : GetGfxDevice();
    for (RenderNode& node : m_Nodes)
    {
        // Without a device nothing draws any more: the references go on this thread.
        if (node.releaseCallback != nullptr)
            node.releaseCallback(device, node.drawData);
        ThreadSharedObject::Release(node.sharedData, kMemRenderer);
        node.sharedData = nullptr;
        for (int32_t i = 0; i < node.materialCount && node.materials != nullptr; ++i)
            ThreadSharedObject::Release(node.materials[i].sharedMaterial, kMemMaterial);
        node.materials = nullptr;
        node.materialCount = 0;
    }
    m_Nodes.clear_dealloc();
    m_NodeCount = 0;
    m_ProjectorNodeCount = 0;
    m_Pages->FreeAllPages();
    // The old cursor still points into the freed pages, so it is replaced and given its allocator
    // again.
    m_MainScratch = PageCursor();
    m_MainScratch.allocator = m_Pages;
}

// Answers null when nothing is visible, leaving the queue untouched; PrepareEnd accepts that null.
// Any other result must go to PrepareEnd once, which frees it. The LOD data is kept by pointer and
// has to stay alive until then.
RenderNodePrepareData* RenderNodeQueue::PrepareBegin(RenderNodeQueue& queue,
                                                     const SceneNodeList nodeLists[kSceneNodeListCount],
                                                     const IndexList visible[kSceneNodeListCount],
                                                     const LODDataEntry* lodData, uint32_t lodDataCount,
                                                     uint32_t flags,
                                                     const RenderNodeLightingContext& lighting)
{
    // Summed in 64 bits so that the lists together cannot overflow before the limit is tested; a
    // negative size counts as empty.
    int64_t total = 0;
    for (int k = 0; k < kSceneNodeListCount; ++k)
        total += std::max(0, visible[k].size);
    if (total == 0)
        return nullptr;
    SK_REFUSE_IF(total > INT32_MAX, nullptr, "Render node preparation refused: %lld visible entries",
                 static_cast<long long>(total));

    // Built by placement new in aligned memory, hence the explicit destructor call and SK_FREE in
    // PrepareEnd.
    void* memory = SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(RenderNodePrepareData), 16);
    RenderNodePrepareData* prepare = new (memory) RenderNodePrepareData();
    prepare->queue = &queue;
    prepare->flags = flags;
    prepare->lodData = lodData;
    prepare->lodDataCount = lodDataCount;
    prepare->lighting = lighting;
    for (int k = 0; k < kSceneNodeListCount; ++k)
    {
        prepare->nodeLists[k] = nodeLists[k];
        prepare->visible[k] = visible[k];
    }
    for (int t = 0; t < kRenderNodeRendererTypeCount; ++t)
        prepare->jobStates[t] = gTypeCallbacks[t].createJobState != nullptr
                                    ? gTypeCallbacks[t].createJobState(0, 2, 4 * t)
                                    : nullptr;

    // Room for a node per registered projector after the renderer nodes.
    const EngineServices& services = GetEngineServices();
    // The upper bound keeps the sum below within 32 bits: with a total of INT32_MAX - 3, at most 3
    // projectors get room.
    const int32_t projectors =
        (flags & kPrepareAddProjectorNodes) != 0 && services.registeredProjectorCount != nullptr &&
                services.addProjectorNodes != nullptr
            ? std::clamp(services.registeredProjectorCount(), 0, int32_t(INT32_MAX - total))
            : 0;
    const int32_t reserved = int32_t(total) + projectors;
    // Read before Cleanup, which sets the count to zero.
    prepare->previousNodeCount = queue.m_NodeCount;
    // Nodes of an earlier preparation give back what they hold before the array is reused.
    if (!queue.m_Nodes.empty())
        queue.Cleanup();
    // The array gets its full size before the jobs take its data pointer; resizing it while they
    // run could move it under them.
    queue.m_Nodes.resize(size_t(reserved));
    queue.m_NodeCount = 0;
    queue.m_ProjectorNodeCount = 0;

    prepare->jobCount = SplitRenderNodeJobRanges(int32_t(total), GetJobWorkerCount(), prepare->ranges);
    for (int j = 0; j < prepare->jobCount; ++j)
    {
        RenderNodeJobContext& context = prepare->jobs[j];
        context.outputNodes = queue.m_Nodes.data();
        context.outputIndex = prepare->ranges[j].start;
        // The jobs share the page allocator, but each has a cursor of its own.
        context.scratch.allocator = queue.m_Pages;
        context.cursor = 0;
        context.prepare = prepare;
    }
    // Scheduling comes last because a job may start at once and needs its context complete.
    ScheduleJobForEach(prepare->fence, &PrepareJob, prepare, uint32_t(prepare->jobCount), &CombineJobs,
                       kJobScheduleImmediate);
    return prepare;
}

bool RenderNodeQueue::PrepareEnd(RenderNodePrepareData* prepare)
{
    if (prepare == nullptr)
        return false;
    // Until this returns, the jobs may still write the nodes, the deferred lists and the combined
    // count.
    SyncFence(prepare->fence);
    RenderNodeQueue& queue = *prepare->queue;

    RenderNodeAddFunction table[kRenderNodeRendererTypeCount];
    for (int t = 0; t < kRenderNodeRendererTypeCount; ++t)
        table[t] = gTypeCallbacks[t].mainThreadAdd != nullptr ? gTypeCallbacks[t].mainThreadAdd
                                                              : &DefaultMainThreadAdd;

    // Deferred nodes go behind the combined ones. They fit because every visible entry had a slot
    // reserved, whether or not a job used it.
    int32_t count = prepare->combinedNodeCount;
    for (int j = 0; j < prepare->jobCount; ++j)
    {
        RenderNodeJobContext& context = prepare->jobs[j];
        // Functions called from here must not defer again, since that would append to the list
        // being walked.
        for (const RenderNodeJobContext::Deferred& deferred : context.deferred)
        {
            SelectList(context, *prepare, deferred.list);
            context.outputIndex = count;
            context.cursor = deferred.item;
            // Limits the type function to this one entry, even when its neighbours have the same
            // type.
            context.end = deferred.item + 1;
            WalkRun(context, table);
            count = context.outputIndex;
        }
    }
    queue.m_NodeCount = count;
    queue.m_ProjectorNodeCount = 0;
    const EngineServices& services = GetEngineServices();
    // The jobs are finished, so the first job's scratch cursor is free for the projector nodes.
    if ((prepare->flags & kPrepareAddProjectorNodes) != 0 && services.addProjectorNodes != nullptr &&
        prepare->jobCount > 0)
        queue.m_ProjectorNodeCount = services.addProjectorNodes(queue, count, prepare->jobs[0].scratch);
    queue.m_Nodes.resize(size_t(count + queue.m_ProjectorNodeCount));

    // The states go only now because the main-thread functions above can still reach them through
    // the context.
    for (int t = 0; t < kRenderNodeRendererTypeCount; ++t)
        if (prepare->jobStates[t] != nullptr && gTypeCallbacks[t].destroyJobState != nullptr)
            gTypeCallbacks[t].destroyJobState(prepare->jobStates[t]);
    // The jobs' scratch pages belong to the queue and live on with it.
    const int32_t previous = prepare->previousNodeCount;
    prepare->~RenderNodePrepareData();
    SK_FREE(kMemTempJobAlloc, prepare);
    return int32_t(queue.m_Nodes.size()) != previous;
}

// The fade is 0 when the node has group index 0 or an empty mask, or when its LOD data is absent
// or out of range. The index tests come before the array reads they protect.
float GetSceneNodeLODFade(const SceneNode& node, const LODDataEntry* lodData, uint32_t lodDataCount)
{
    if (node.lodGroupIndex == 0 || node.lodMask == 0 || lodData == nullptr ||
        node.lodDataIndex >= lodDataCount)
        return 0.0f;
    const LODDataEntry& entry = lodData[node.lodDataIndex];
    if (entry.activeLevels == nullptr || entry.fades == nullptr || node.lodGroupIndex >= entry.groupCount)
        return 0.0f;
    return ComputeRendererLODFade(entry.activeLevels[node.lodGroupIndex], uint8_t(node.lodMask),
                                  entry.fades[node.lodGroupIndex]);
}

float RenderNodeJobContext::GetLODFade() const
{
    return prepare != nullptr ? GetSceneNodeLODFade(GetSceneNode(), prepare->lodData, prepare->lodDataCount)
                              : 0.0f;
}

// Records list and position rather than a pointer, so PrepareEnd can select the same entry again.
// It does not move the cursor; the caller must, as DefaultJobAdd does.
void RenderNodeQueue::DeferNode(RenderNodeJobContext& context)
{
    context.deferred.push_back({context.listIndex, context.cursor});
}
