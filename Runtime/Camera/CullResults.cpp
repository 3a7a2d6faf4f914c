/*
 * Turns a camera's culling inputs into one list of visible node indices per node list, and holds
 * the LOD choice, lights and render snapshot that go with them. Set-up fills the scene parameters
 * and sizes the index arrays; CullSceneNodes then starts jobs that test ranges of nodes and write
 * survivors into those arrays, and a combine step per list closes the gaps. List sizes are final
 * once the fence has completed, so the snapshot and the destructor wait first. The jobs read the
 * parameters through a pointer, so these must stay in place and unchanged meanwhile.
 */
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LocalCullingPlanes.h"
#include "Runtime/Graphics/LODGroupManager.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include <cmath>
#include <cstring>
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobFenceList.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

// --- Parameters ----------------------------------------------------------------------------------

void SceneCullingParameters::SetCullingPlanes(const Plane* planes, int count)
{
    SK_ASSERT(count >= 0 && count <= kMaxCullingPlanes);
    cullingPlaneCount = count;
    // Entries past count keep what an earlier call stored. GetFarPlaneNormal reads entry 5
    // whatever the count is.
    for (int i = 0; i < count; ++i)
        cullingPlanes[i] = planes[i];
    // The plane tests read this packed copy, not cullingPlanes, so a plane written directly into
    // the array has no effect on them until it is packed again.
    paddedPlaneCount = PackPlanesSoA(cullingPlanes, count, packedPlanes);
}

// Node lists, layer distances and the LOD data pointer are left as they were. A caller that wants
// a layer distance test must set its mode after this call, since the mode is reset here.
void SceneCullingParameters::Configure(const LODParameters& lod, uint32_t mask, const Plane* planes,
                                       int count)
{
    lodParameters = lod;
    SetCullingPlanes(planes, count);
    layerCullMode = kLayerCullNone;
    cullingMask = mask;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    CalculateProjectionPlanes(m, planes);
}

// --- Index lists and results ---------------------------------------------------------------------

void AllocateIndexLists(const SceneNodeList lists[kSceneNodeListCount],
                        IndexList visible[kSceneNodeListCount])
{
    for (int k = 0; k < kSceneNodeListCount; ++k)
    {
        IndexList& list = visible[k];
        // The old pointer is overwritten below, so a list that still owns an array would leak it.
        SK_ASSERT(list.indices == nullptr);
        const int32_t count = lists[k].count;
        list.indices = count > 0 ? static_cast<int32_t*>(SK_MALLOC_ALIGNED(
                                       kMemTempJobAlloc, sizeof(int32_t) * size_t(count), 16))
                                 : nullptr;
        list.size = 0;
        // Capacity equals the node count because each range job writes from the slot that matches
        // its first node's index, even if few nodes survive.
        list.capacity = count;
    }
}

void FreeIndexLists(IndexList visible[kSceneNodeListCount])
{
    for (int k = 0; k < kSceneNodeListCount; ++k)
    {
        if (visible[k].indices != nullptr)
            SK_FREE(kMemTempJobAlloc, visible[k].indices);
        // Back to a null array and size 0, so a second call does nothing and the lists can be
        // allocated again.
        visible[k] = IndexList();
    }
}

CullResults::CullResults() : willRenderList(kMemTempJobAlloc) {}

CullResults::~CullResults()
{
    // Has to come first: running jobs still write into the visible arrays and read the scene
    // parameters, both of which belong to this object.
    WaitForJobs();
    ReleaseShadowCulling(*this);
    // The snapshot's queue holds references of its own; the visible lists are not read by it.
    ThreadSharedObject::Release(sharedRendererScene, kMemTempJobAlloc);
    FreeIndexLists(visible);
}

// Filters in place and keeps the order: indices 2, 5, 9 with node 5 pending become 2, 9 and size
// 2. It does not wait for the culling jobs, so their fence must have completed before the call.
// Without a renderer scene the lists stay as they are.
void CullResults::DropRemovedRenderers()
{
    const RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    const SceneNode* const nodes[] = {scene->GetStaticNodes(), scene->GetDynamicNodes()};
    const int lists[] = {kStaticNodeList, kDynamicNodeList};
    for (int l = 0; l < 2; ++l)
    {
        IndexList& list = visible[lists[l]];
        int32_t kept = 0;
        for (int32_t i = 0; i < list.size; ++i)
            if ((nodes[l][list.indices[i]].flags & SceneNode::kRemovalPending) == 0)
                list.indices[kept++] = list.indices[i];
        list.size = kept;
    }
}

SharedRendererScene* CullResults::GetOrCreateSharedRendererScene()
{
    if (sharedRendererScene == nullptr)
    {
        // The queue is built from the visible lists, whose sizes are set by the jobs' combine
        // steps.
        WaitForJobs();
        sharedRendererScene = SK_NEW(SharedRendererScene, kMemTempJobAlloc)(kMemTempJobAlloc);
        // Renderers that use light probes blend the scene's probes at their position.
        RenderNodeLightingContext lighting;
        SetupLightProbeLighting(lighting);
        PrepareRenderNodeQueue(*this, kPrepareAddProjectorNodes | kPrepareFillLighting,
                               sharedRendererScene->renderNodes, lighting);
        sharedRendererScene->activeLights.CopyFrom(activeLights);
        if (const ReflectionProbeContext* probes = GetReflectionProbeContext())
            sharedRendererScene->reflectionProbes = probes->GetData();
    }
    return sharedRendererScene;
}

void CullResults::SelectLODs(const Camera* camera, float timeStep)
{
    // Cleared first so that without a manager, or with an empty answer, the entry ends up with
    // zero groups; IsNodeVisible then rejects each node that belongs to a LOD group.
    lodActiveLevels.clear();
    lodFades.clear();
    // The manager is the one LOD provider (slot 0): its selection is the LOD data's one entry.
    dynamic_array<LODGroupManager*> providers(kMemTempAlloc);
    CollectLODProviders(camera, providers, false);
    if (LODGroupManager* manager = providers.empty() ? nullptr : providers[0])
    {
        const LODParameters& lod = sceneCullingParameters.lodParameters;
        LODCameraParameters parameters;
        parameters.orthographic = lod.isOrthographic;
        parameters.position = lod.cameraPosition;
        parameters.fieldOfView = lod.fieldOfView;
        parameters.orthographicSize = lod.orthographicSize;
        LODQueryResult query;
        manager->UpdateCameraLODs(query, parameters, camera, timeStep);
        if (query.count > 0 && query.active != nullptr && query.fades != nullptr)
        {
            lodActiveLevels.assign(query.active, query.active + query.count);
            lodFades.assign(query.fades, query.fades + query.count);
        }
        // Comes after the copies above, because the query's pointers need not outlive a change to
        // the manager's records.
        manager->ExpireCameraLODRecords();
    }
    // Taken after the arrays are filled, since assigning may move their storage. The scene
    // parameters then point into this object, so they are usable only while it lives.
    lodData.activeLevels = lodActiveLevels.data();
    lodData.fades = lodFades.data();
    lodData.groupCount = uint32_t(lodActiveLevels.size());
    sceneCullingParameters.lodData = &lodData;
    sceneCullingParameters.lodDataCount = 1;
}

void CullResults::WaitForJobs()
{
    SyncFence(dependencyFence);
    SyncFence(nodeCullingFence);
}

void CullResults::AllocateVisibleLists()
{
    AllocateIndexLists(sceneCullingParameters.nodeLists, visible);
}

// --- Node tests ----------------------------------------------------------------------------------

bool IsNodeVisible(const SceneNode& node, const SceneCullingParameters& params)
{
    // The range check must precede the shift: shifting a 32-bit value by 32 or more is undefined.
    if (node.layer >= 32 || (params.cullingMask & (1u << node.layer)) == 0)
        return false;
    if (node.renderer == nullptr || (node.flags & SceneNode::kRemovalPending) != 0)
        return false;
    // Group index 0 stands for no LOD group, so such a node needs no LOD data at all.
    if (node.lodGroupIndex == 0)
        return true;
    if (params.lodData == nullptr || node.lodDataIndex >= params.lodDataCount)
        return false;
    const LODDataEntry& entry = params.lodData[node.lodDataIndex];
    if (node.lodGroupIndex >= entry.groupCount || entry.activeLevels == nullptr)
        return false;
    // Both values are bit sets of levels: active 0b010 against a node mask of 0b011 leaves 0b010,
    // visible; against 0b100 it leaves 0, hidden.
    return (entry.activeLevels[node.lodGroupIndex] & node.lodMask) != 0;
}

void CollectVisibleNodes(const SceneCullingParameters& params, const SceneNode* nodes, uint32_t first,
                         uint32_t end, IndexList& out)
{
    int32_t size = 0;
    for (uint32_t i = first; i < end; ++i)
    {
        // Stores the index into the whole node array, not one relative to first; out needs room
        // for end - first entries.
        if (IsNodeVisible(nodes[i], params))
            out.indices[size++] = int32_t(i);
    }
    out.size = size;
}

void CullNodesByPlanes(const SceneCullingParameters& params, const AABB* bounds, IndexList& list)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (IntersectAABBPlanesSoA(bounds[index], params.packedPlanes, params.paddedPlaneCount))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

namespace
{
// The box is not entirely behind the plane (touching passes).
bool BoxNotBehindPlane(const AABB& box, const Vector3f& normal, float w)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    // Adds the box's reach along the normal to its center's signed distance. With normal (1, 0,
    // 0), w 5 and extent 2, a center at x = -6 gives -6 + 5 + 2 = 1 and passes; x = -8 gives -1
    // and fails.
    return Dot(normal, c) + w + std::fabs(normal.x) * e.x + std::fabs(normal.y) * e.y +
               std::fabs(normal.z) * e.z >=
           0.0f;
}
} // namespace

bool PassesLayerCullDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& params)
{
    const float d = params.layerCullDistances[node.layer & 31];
    switch (params.layerCullMode)
    {
    case kLayerCullSphere:
        // Compares squares to avoid a root: with d = 10, a center 5 units away gives 25 <= 100 and
        // passes.
        return d == 0.0f || SqrMagnitude(box.GetCenter() - params.cullingPosition) <= d * d;
    case kLayerCullFarPlane:
        // Here d is the plane's own distance term, so 0 does not mean "no limit" as it does in
        // sphere mode.
        return BoxNotBehindPlane(box, params.GetFarPlaneNormal(), d);
    default:
        return true;
    }
}

void FilterByLayerCullDistance(const SceneCullingParameters& params, const SceneNode* nodes,
                               const AABB* bounds, IndexList& list)
{
    if (params.layerCullMode != kLayerCullSphere && params.layerCullMode != kLayerCullFarPlane)
        return;
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (PassesLayerCullDistance(nodes[index], bounds[index], params))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

// --- Jobs ----------------------------------------------------------------------------------------

NodeListCullJob* CreateNodeListCullJob(const SceneCullingParameters& params, int listIndex, IndexList& output,
                                       int workerCount)
{
    // Raw memory, no constructor runs: each field read later has to be assigned here. The record
    // keeps pointers to params and output, which must outlive the jobs.
    auto* job =
        static_cast<NodeListCullJob*>(SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(NodeListCullJob), 16));
    job->params = &params;
    job->list = params.nodeLists[listIndex];
    job->listIndex = listIndex;
    job->output = &output;
    const int32_t count = job->list.count;
    const int batches = GetJobBatchCount(count, kMinimumNodesPerCullJob, workerCount);
    JobBatchRange ranges[kMaxJobBatchCount];
    const int n = SplitIntoBatches(ranges, count, batches);
    for (int r = 0; r < n; ++r)
        job->ranges[r] = {ranges[r].start, ranges[r].count, count};
    job->rangeCount = n;
    return job;
}

void CullNodeListJob(NodeListCullJob* job, int32_t rangeIndex)
{
    NodeListCullRange& range = job->ranges[rangeIndex];
    const SceneCullingParameters& params = *job->params;
    IndexList view;
    // The view aliases this range's slice of the shared output, so ranges can run side by side
    // without locks.
    view.indices = job->output->indices + range.start;
    view.size = 0;
    view.capacity = range.count;
    // One pass over the range with the node test, the plane test and the layer distance in turn:
    // the same result as CollectVisibleNodes, CullNodesByPlanes and FilterByLayerCullDistance one
    // after the other.
    const LocalCullingPlanes planes(params);
    const SceneNode* nodes = job->list.nodes;
    const AABB* bounds = job->list.bounds;
    const bool layerTest =
        params.layerCullMode == kLayerCullSphere || params.layerCullMode == kLayerCullFarPlane;
    int32_t size = 0;
    for (int32_t i = range.start, end = range.start + range.count; i < end; ++i)
    {
        // The node test goes first, so pending or renderer-less nodes are dropped before their
        // bounds are read, and the layer is known to be below 32 for the distance test.
        if (!IsNodeVisible(nodes[i], params) || !planes.Passes(bounds[i]))
            continue;
        if (layerTest && !PassesLayerCullDistance(nodes[i], bounds[i], params))
            continue;
        view.indices[size++] = i;
    }
    view.size = size;
    // Runs inside the range job, possibly for several ranges at once, and also when the view is
    // empty. Its changes to view.size are picked up below.
    if (params.cullingCallback != nullptr)
        params.cullingCallback(nodes, bounds, &view, params.cullingCallbackUserData);
    // From here count means survivors instead of nodes to test, which is what compaction expects;
    // a range therefore cannot be run twice.
    range.count = view.size;
}

int32_t CompactCullRanges(int32_t* indices, const NodeListCullRange* ranges, int32_t rangeCount)
{
    int32_t total = rangeCount > 0 ? ranges[0].count : 0;
    for (int32_t r = 1; r < rangeCount; ++r)
    {
        const NodeListCullRange& range = ranges[r];
        // Starts 0 and 256 with counts 250 and 200 move slots 256..455 to 250..449. Source and
        // destination overlap, hence memmove. Nothing moves when all earlier nodes survived, as
        // start then equals total.
        if (range.start != total)
            std::memmove(indices + total, indices + range.start, sizeof(int32_t) * size_t(range.count));
        total += range.count;
    }
    return total;
}

void CombineNodeListJob(NodeListCullJob* job)
{
    job->output->size = CompactCullRanges(job->output->indices, job->ranges, job->rangeCount);
    // The record ends here, so this must be the last step to touch it.
    SK_FREE(kMemTempJobAlloc, job);
}

namespace
{
void CullNodeListForEach(void* userData, uint32_t index)
{
    CullNodeListJob(static_cast<NodeListCullJob*>(userData), int32_t(index));
}

void CombineNodeListStep(void* userData)
{
    CombineNodeListJob(static_cast<NodeListCullJob*>(userData));
}
} // namespace

void CullSceneNodes(JobFence& fence, const JobFence& dependency, const SceneCullingParameters& params,
                    IndexList visible[kSceneNodeListCount])
{
    uint32_t lists = 0;
    for (int k = 0; k < kSceneNodeListCount; ++k)
        lists += params.nodeLists[k].count > 0 ? 1u : 0u;
    // Lists without nodes get no job, so their size has to be set to 0 here. The early return
    // below leaves the caller's fence untouched.
    for (int k = 0; k < kSceneNodeListCount; ++k)
        visible[k].size = 0;
    if (lists == 0)
        return;

    JobFenceList batch;
    batch.Reset(lists);
    const int workers = GetJobWorkerCount();
    for (int k = 0; k < kSceneNodeListCount; ++k)
    {
        if (params.nodeLists[k].count <= 0)
            continue;
        // The visible lists must have been allocated for these same node lists beforehand.
        SK_ASSERT(visible[k].capacity >= params.nodeLists[k].count);
        NodeListCullJob* job = CreateNodeListCullJob(params, k, visible[k], workers);
        // Once appended, the record belongs to the jobs and may already be freed by the combine
        // step, so it is not used again here.
        batch.Append(&CullNodeListForEach, job, uint32_t(job->rangeCount), &CombineNodeListStep, dependency,
                     kJobScheduleImmediate);
    }
    batch.ScheduleCompletion(kJobScheduleImmediate);
    // Finishes whatever the caller's fence still tracked before it is overwritten.
    SyncFence(fence);
    fence = batch.GetFence();
    // Hands the fence over: the batch's copy is emptied so that the caller's is the one left to
    // wait on.
    batch.GetFence() = JobFence();
}
