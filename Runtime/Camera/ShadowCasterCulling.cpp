/*
 * Turns a camera's scene culling parameters into caster lists per shadowed light.
 * ScheduleShadowCasterCulling creates the light entries, then hands the directional ones and the
 * local ones to ScheduleEntry, which replaces the culling planes in the light's own parameter copy
 * and appends a job for each non-empty node list. Range jobs filter node indices into their slices
 * of one shared output array, and a combine step closes the gaps and frees the job record. The
 * entries, the cull data and the node arrays have to outlive those jobs, so ReleaseShadowCulling
 * syncs the fences before it frees anything.
 */
#include "Runtime/Camera/ShadowCasterCulling.h"
#include <cmath>
#include <cstring>
#include <new>
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LocalCullingPlanes.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobFenceList.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

// --- Node tests ----------------------------------------------------------------------------------

namespace
{
// Adds the box's reach along the normal to the signed distance of its centre, which gives the
// distance of the corner farthest in front. With normal (1,0,0), w -5, centre x 4 and extent 1 the
// sum is 4 - 5 + 1 = 0, so a box that just touches the plane is kept.
bool BoxNotBehindPlane(const AABB& box, const Vector3f& normal, float w)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    return Dot(normal, c) + w + std::fabs(normal.x) * e.x + std::fabs(normal.y) * e.y +
               std::fabs(normal.z) * e.z >=
           0.0f;
}

// The write position cannot overtake the read position, so overwriting the list while reading it
// loses nothing and keeps the order. Entries past the new size are stale.
template <class Keep> void FilterInPlace(IndexList& list, Keep keep)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (keep(index))
            list.indices[kept++] = index;
    }
    list.size = kept;
}
} // namespace

bool IsShadowCasterNode(const CasterCullContext& ctx, const SceneNode& node, const AABB& box)
{
    const BaseRenderer* renderer = node.renderer;
    // This has to come first: the next test, and the spot filter after this function returns true,
    // dereference the renderer without another null check.
    if (renderer == nullptr || renderer->GetCastShadows() == 0)
        return false;
    // An index of 0xFFFF counts as having no lightmap; with the exclusion on, a renderer with
    // another index is dropped.
    if (ctx.excludeLightmapped && renderer->GetLightmapIndex() != 0xFFFF)
        return false;
    // The mask keeps the shift below 32, since a larger shift of a 32-bit value is undefined, and
    // keeps the index inside the 32 layer distances.
    const uint32_t layer = node.layer & 31u;
    if ((ctx.layerMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& data = *ctx.cullData;
    const float d = data.layerCullDistances[layer];
    // A distance of zero means that the layer has no limit of its own.
    if (d == 0.0f)
        return true;
    // Only the box's centre is measured here, so a large box whose near side is in reach can still
    // be dropped. Comparing squares avoids a square root.
    if (data.layerCullSpherical)
        return SqrMagnitude(box.GetCenter() - data.cameraPosition) <= d * d;
    // farPlaneBase puts plane 5 through the camera, and adding d moves it d units ahead. For a
    // camera at z 10 looking along +z the normal is (0,0,-1) and the base is 10, so d = 50 places
    // the limit at z = 60. Unlike the spherical test, this one counts the box's extent.
    return BoxNotBehindPlane(box, data.shadowPlanes[5].normal, data.farPlaneBase + d);
}

void FilterShadowCasters(const CasterCullContext& ctx, const SceneNode* nodes, const AABB* bounds,
                         IndexList& list)
{
    // The list holds node indices, not positions in a slice, so nodes and bounds must be the whole
    // arrays of the node list.
    FilterInPlace(list, [&](int32_t i) { return IsShadowCasterNode(ctx, nodes[i], bounds[i]); });
}

void FilterShadowCastersInSphere(const CasterCullContext& ctx, const SceneNode* nodes, const AABB* bounds,
                                 IndexList& list)
{
    FilterInPlace(list,
                  [&](int32_t i)
                  {
                      return IsShadowCasterNode(ctx, nodes[i], bounds[i]) &&
                             IntersectAABBSphere(bounds[i], ctx.sphereCenter, ctx.sphereRadius);
                  });
}

void FilterShadowCastersInSpotFrustum(const CasterCullContext& ctx, const SceneNode* nodes,
                                      const AABB* bounds, IndexList& list)
{
    FilterInPlace(list,
                  [&](int32_t i)
                  {
                      if (!IsShadowCasterNode(ctx, nodes[i], bounds[i]) ||
                          !IntersectAABBFrustum(bounds[i], ctx.spotPlanes))
                          return false;
                      // The world box of a rotated renderer is loose: test its own bounds in its own space.
                      const BaseRenderer& renderer = *nodes[i].renderer;
                      // Planes taken from a matrix that starts in the renderer's space come out in
                      // that space, so the local box needs no transform. This costs two matrix
                      // products and a plane extraction per node, which is why it runs after the
                      // cheaper world-space tests have passed.
                      Plane local[6];
                      CalculateProjectionPlanes(
                          ctx.spotProjection * (ctx.lightMatrix * renderer.GetWorldMatrix()), local);
                      return IntersectAABBFrustum(renderer.GetCachedLocalAABB(), local);
                  });
}

// Survivors are written from out.indices[0] on, but their values are absolute node indices.
// Capacity is not checked, so out needs room for end - first entries.
void CullNodeRangeByPlanes(IndexList& out, const SceneCullingParameters& params, const AABB* bounds,
                           uint32_t first, uint32_t end)
{
    int32_t size = 0;
    for (uint32_t i = first; i < end; ++i)
        if (IntersectAABBPlanesSoA(bounds[i], params.packedPlanes, params.paddedPlaneCount))
            out.indices[size++] = int32_t(i);
    out.size = size;
}

void FilterVisibleWithinLayerDistance(const SceneCullingParameters& params, const SceneNode* nodes,
                                      const AABB* bounds, IndexList& list)
{
    FilterInPlace(
        list, [&](int32_t i)
        { return IsNodeVisible(nodes[i], params) && PassesLayerCullDistance(nodes[i], bounds[i], params); });
}

// --- Set-up --------------------------------------------------------------------------------------

void SetupShadowCasterCulling(const ActiveLight& light, const ShadowCullData& data,
                              SceneCullingParameters& lightParameters, ShadowedLight& entry)
{
    // The range jobs write at their own start offsets within these lists, so the storage must
    // exist before a job is created.
    AllocateIndexLists(lightParameters.nodeLists, entry.casterLists);
    const SharedLightData& record = *light.light;
    const bool directional = record.m_Type == kLightDirectional;
    const Vector3f forward = record.localToWorld.GetAxisZ();
    // The plane calculation reads this vector as a direction for a directional light and as a
    // position for the other types.
    const Vector3f lightVector = directional ? forward : record.localToWorld.GetPosition();
    const bool noSkip[6] = {false, false, false, false, false, false};
    ShadowCasterPlanes planes;
    // The near scale of 1 leaves near corners in place, while the far scale pulls the far corners
    // of a perspective frustum in to the shadow distance.
    CalculateShadowCasterCullPlanes(data.isOrthographic, data.shadowPlanes, data.shadowClipToWorld,
                                    data.cameraPosition, 1.0f, data.shadowDistanceScale, record.m_Type,
                                    lightVector, planes, noSkip);
    lightParameters.cullingMatrix = data.cullingMatrix;
    lightParameters.cullingPosition = data.cameraPosition;
    LODParameters lod;
    lod.isOrthographic = data.isOrthographic;
    lod.cameraPosition = data.cameraPosition;
    lod.fieldOfView = data.fieldOfView;
    lod.orthographicSize = data.orthographicSize;
    lod.cameraPixelHeight = int32_t(data.lodPixelHeight);
    lightParameters.Configure(lod, data.cullingMask, planes.planes, planes.count);
    if (directional)
        lightParameters.lightDirection = -forward;
}

// All four conditions must hold. A negative baked index or another lightmapping value leaves
// lightmapped renderers among the casters.
bool ExcludesLightmappedCasters(const SceneCullingParameters& params, const SharedLightData& light)
{
    return params.excludeLightmappedShadowCasters && light.m_Type != kLightArea && light.m_BakedIndex >= 0 &&
           light.m_Lightmapping == 1;
}

ShadowCasterCullJob* CreateShadowCasterCullJob(const ShadowedLight& entry, const ShadowCullData& data,
                                               const ActiveLight& light, int listIndex, int workerCount)
{
    // The memory is raw and no constructor runs, so a field added to the record must also be
    // assigned here.
    auto* job = static_cast<ShadowCasterCullJob*>(
        SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowCasterCullJob), 16));
    // The record borrows pointers into the entry and the cull data. Neither may move or be freed
    // until the light's cullingFence is done.
    job->lightParameters = &entry.lightCullingParameters;
    job->cullData = &data;
    job->light = light.light;
    job->occlusionContext = entry.occlusionContext;
    // A node's layer must be in both masks: camera bits 0110 and light bits 0011 leave 0010.
    job->mask = data.cullingMask & light.light->m_CullingMask.m_Bits;
    job->lightSphere = light.boundingSphere;
    job->listIndex = listIndex;
    // The entry is const here, yet the jobs write their survivors into this list.
    job->output = const_cast<IndexList*>(&entry.casterLists[listIndex]);
    const int32_t count = entry.lightCullingParameters.nodeLists[listIndex].count;
    const int batches = GetJobBatchCount(count, kMinimumNodesPerCasterCullJob, workerCount);
    JobBatchRange ranges[kMaxJobBatchCount];
    const int n = SplitIntoBatches(ranges, count, batches);
    // Copies the split into the record, whose array has 16 slots, so the batch limit may not
    // exceed that. Each range also carries the node count of the whole list.
    for (int r = 0; r < n; ++r)
        job->ranges[r] = {ranges[r].start, ranges[r].count, count};
    job->rangeCount = n;
    return job;
}

// --- Jobs ----------------------------------------------------------------------------------------

void FrustumCullNodeRange(const SceneCullingParameters& params, const AABB* bounds, const SceneNode* nodes,
                          NodeListCullRange& range, IndexList& output)
{
    // The view aliases the range's part of the output. A range starting at 4096 with 4096 nodes
    // tests nodes 4096 to 8191 and writes from output.indices[4096] on.
    IndexList view;
    view.indices = output.indices + range.start;
    view.capacity = range.count;
    CullNodeRangeByPlanes(view, params, bounds, uint32_t(range.start), uint32_t(range.start + range.count));
    FilterVisibleWithinLayerDistance(params, nodes, bounds, view);
    // From here on the count means survivors, not nodes to test, so the same range cannot be
    // culled a second time.
    range.count = view.size;
}

namespace
{
// Fills what all light types share. The sphere and spot members stay at their defaults until
// CullLocalShadowCastersJob sets them.
CasterCullContext MakeContext(const ShadowCasterCullJob& job)
{
    CasterCullContext ctx;
    ctx.cullData = job.cullData;
    ctx.excludeLightmapped = ExcludesLightmappedCasters(*job.lightParameters, *job.light);
    ctx.layerMask = job.mask;
    return ctx;
}

// Size and capacity both come from the range's current count, so the result depends on whether the
// range has been culled yet.
IndexList RangeView(ShadowCasterCullJob& job, const NodeListCullRange& range)
{
    IndexList view;
    view.indices = job.output->indices + range.start;
    view.size = range.count;
    view.capacity = range.count;
    return view;
}

// Reads the counts that the range jobs left behind, so it must run after the last of them. The
// record is gone afterwards.
void CombineRanges(ShadowCasterCullJob* job)
{
    job->output->size = CompactCullRanges(job->output->indices, job->ranges, job->rangeCount);
    SK_FREE(kMemTempJobAlloc, job);
}
} // namespace

void CullShadowCastersJob(ShadowCasterCullJob* job, int32_t rangeIndex)
{
    NodeListCullRange& range = job->ranges[rangeIndex];
    const SceneCullingParameters& params = *job->lightParameters;
    const SceneNodeList& list = params.nodeLists[job->listIndex];
    // No occlusion data exists in this build: the plane path alone. One pass with the cheap
    // tests first keeps what FrustumCullNodeRange and then FilterShadowCasters keep.
    const CasterCullContext ctx = MakeContext(*job);
    // The mode is the same for the whole range, so it is decided once outside the loop.
    const bool layerTest =
        params.layerCullMode == kLayerCullSphere || params.layerCullMode == kLayerCullFarPlane;
    const LocalCullingPlanes planes(params);
    const SceneNode* nodes = list.nodes;
    const AABB* bounds = list.bounds;
    int32_t* out = job->output->indices + range.start;
    int32_t size = 0;
    for (int32_t i = range.start, end = range.start + range.count; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        // IsNodeVisible and the planes reject nodes before the caster test has to touch the
        // renderer.
        if (!IsNodeVisible(node, params) || !planes.Passes(bounds[i]) ||
            !IsShadowCasterNode(ctx, node, bounds[i]))
            continue;
        if (layerTest && !PassesLayerCullDistance(node, bounds[i], params))
            continue;
        out[size++] = i;
    }
    // range.count still holds the full node count here, so the view's capacity covers the whole
    // slice; the size is then corrected to the survivors.
    IndexList view = RangeView(*job, range);
    view.size = size;
    if (params.cullingCallback != nullptr)
        params.cullingCallback(nodes, bounds, &view, params.cullingCallbackUserData);
    // Read after the callback, so that entries it removes from the view are dropped from the
    // result too.
    range.count = view.size;
}

void CullLocalShadowCastersJob(ShadowCasterCullJob* job, int32_t rangeIndex)
{
    NodeListCullRange& range = job->ranges[rangeIndex];
    const SceneCullingParameters& params = *job->lightParameters;
    const SceneNodeList& list = params.nodeLists[job->listIndex];
    // Must precede RangeView, which takes the survivor count that this call stores in the range.
    FrustumCullNodeRange(params, list.bounds, list.nodes, range, *job->output);
    IndexList view = RangeView(*job, range);
    CasterCullContext ctx = MakeContext(*job);
    const SharedLightData& light = *job->light;
    if (light.m_Type == kLightSpot)
    {
        // The light shines along its +z axis, while the projection looks down -z. The flip turns a
        // point 5 units ahead, at z = 5, into z = -5.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        ctx.lightMatrix = flip * light.worldToLocal;
        ctx.spotProjection.SetPerspectiveCotan(light.spotCotangent, kSpotCasterCullNear, light.m_Range);
        // The combined matrix starts in world space, so these planes can be tested directly
        // against the nodes' world boxes.
        CalculateProjectionPlanes(ctx.spotProjection * ctx.lightMatrix, ctx.spotPlanes);
        FilterShadowCastersInSpotFrustum(ctx, list.nodes, list.bounds, view);
    }
    else if (light.m_Type == kLightPoint)
    {
        ctx.sphereCenter = Vector3f(job->lightSphere.x, job->lightSphere.y, job->lightSphere.z);
        ctx.sphereRadius = job->lightSphere.w;
        FilterShadowCastersInSphere(ctx, list.nodes, list.bounds, view);
    }
    // The combine step reads this count, so it has to reflect the light-volume filter as well.
    range.count = view.size;
}

void CombineCasterRanges(ShadowCasterCullJob* job)
{
    CombineRanges(job);
}

void CombineLocalCasterRanges(ShadowCasterCullJob* job)
{
    CombineRanges(job);
}

// --- Scheduling ----------------------------------------------------------------------------------

namespace
{
// Adapts the job to the untyped signature that the job system calls; the index selects the range.
void CullCastersForEach(void* userData, uint32_t index)
{
    CullShadowCastersJob(static_cast<ShadowCasterCullJob*>(userData), int32_t(index));
}
void CullLocalCastersForEach(void* userData, uint32_t index)
{
    CullLocalShadowCastersJob(static_cast<ShadowCasterCullJob*>(userData), int32_t(index));
}
void CombineCastersStep(void* userData)
{
    CombineCasterRanges(static_cast<ShadowCasterCullJob*>(userData));
}
void CombineLocalCastersStep(void* userData)
{
    CombineLocalCasterRanges(static_cast<ShadowCasterCullJob*>(userData));
}

// Prepares entry i from the camera's parameters and schedules its lists' jobs after dependency.
void ScheduleEntry(CullResults& results, int i, const SceneCullingParameters& camera, bool local,
                   const JobFence& dependency)
{
    ShadowedLight& entry = results.shadowedLights[i];
    const ActiveLight& light = results.activeLights.lights[size_t(entry.activeLightIndex)];
    const ShadowCullData& data = *results.shadowCullData;
    // The copy comes first because the set-up replaces just part of it and reads the node lists
    // that came from the camera.
    entry.lightCullingParameters = camera;
    SetupShadowCasterCulling(light, data, entry.lightCullingParameters, entry);
    // The fence list is sized up front, so this count must use the same condition as the loop that
    // appends jobs below.
    uint32_t lists = 0;
    for (int k = 0; k < kSceneNodeListCount; ++k)
        lists += entry.lightCullingParameters.nodeLists[k].count > 0 ? 1u : 0u;
    // The entry keeps its fence as it was, and its caster lists are already allocated for
    // ReleaseShadowCulling to free.
    if (lists == 0)
        return;
    JobFenceList batch;
    batch.Reset(lists);
    const int workers = GetJobWorkerCount();
    for (int k = 0; k < kSceneNodeListCount; ++k)
    {
        if (entry.lightCullingParameters.nodeLists[k].count <= 0)
            continue;
        ShadowCasterCullJob* job = CreateShadowCasterCullJob(entry, data, light, k, workers);
        batch.Append(local ? &CullLocalCastersForEach : &CullCastersForEach, job, uint32_t(job->rangeCount),
                     local ? &CombineLocalCastersStep : &CombineCastersStep, dependency,
                     kJobScheduleImmediate);
    }
    batch.ScheduleCompletion(kJobScheduleImmediate);
    // An earlier fence is waited for before it is overwritten. The new one then passes to the
    // entry, and the batch's copy is blanked so that one holder remains.
    SyncFence(entry.cullingFence);
    entry.cullingFence = batch.GetFence();
    batch.GetFence() = JobFence();
}
} // namespace

void CullShadowCasters(int count, SceneCullingParameters& camera, CullResults& results)
{
    if (count <= 0 || camera.renderingPath == 0 || results.shadowCullData == nullptr)
        return;
    SK_ASSERT(count <= results.shadowedLightCount);
    for (int i = 0; i < count; ++i)
        ScheduleEntry(results, i, camera, false, JobFence());
}

void CullLocalShadowCasters(int first, int end, bool, CullResults& results)
{
    if (results.shadowCullData == nullptr)
        return;
    SK_ASSERT(end <= results.shadowedLightCount);
    for (int i = first; i < end; ++i)
        ScheduleEntry(results, i, results.sceneCullingParameters, true, results.nodeCullingFence);
}

int CreateShadowedLightEntries(CullResults& results)
{
    const ActiveLights& lights = results.activeLights;
    const int32_t count = int32_t(lights.shadowedLights.size());
    if (count == 0 || results.shadowedLights != nullptr)
        return 0;
    results.shadowedLights = static_cast<ShadowedLight*>(
        SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowedLight) * size_t(count), 16));
    int directional = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // The storage is raw, so each entry is constructed in place; ScheduleEntry later syncs the
        // cullingFence that this initialises.
        ShadowedLight* entry = new (&results.shadowedLights[i]) ShadowedLight();
        entry->activeLightIndex = lights.shadowedLights[size_t(i)];
        // Active lights below directionalCount are directional. With directionalCount 1 and
        // shadowed lights {0, 2, 5} the result is 1, so entry 0 is culled as directional and
        // entries 1 and 2 as local. The split relies on directional lights coming first.
        if (entry->activeLightIndex < lights.directionalCount)
            ++directional;
    }
    results.shadowedLightCount = count;
    return directional;
}

void ScheduleShadowCasterCulling(CullResults& results)
{
    // Existing entries mean that culling was already scheduled; ReleaseShadowCulling has to run
    // before it can be scheduled again.
    if (results.shadowCullData == nullptr || results.shadowedLights != nullptr)
        return;
    const int directional = CreateShadowedLightEntries(results);
    CullShadowCasters(directional, results.sceneCullingParameters, results);
    CullLocalShadowCasters(directional, results.shadowedLightCount, false, results);
}

void WaitForShadowCasterCulling(CullResults& results)
{
    for (int32_t i = 0; i < results.shadowedLightCount; ++i)
        SyncFence(results.shadowedLights[i].cullingFence);
}

void ReleaseShadowCulling(CullResults& results)
{
    for (int32_t i = 0; i < results.shadowedLightCount; ++i)
    {
        ShadowedLight& entry = results.shadowedLights[i];
        // The jobs write the caster lists and read the entry's parameters, so both must stay until
        // this returns.
        SyncFence(entry.cullingFence);
        FreeIndexLists(entry.casterLists);
        // The entry was built with placement new in allocated memory, so its destructor is called
        // by hand before the block is freed.
        entry.~ShadowedLight();
    }
    if (results.shadowedLights != nullptr)
        SK_FREE(kMemTempJobAlloc, results.shadowedLights);
    // Clearing the pointer and the count makes a repeated call do nothing and lets new entries be
    // created.
    results.shadowedLights = nullptr;
    results.shadowedLightCount = 0;
    if (results.shadowCullData != nullptr)
    {
        // Freed last, because the jobs of all the lights read it and their fences have been synced
        // by now.
        results.shadowCullData->~ShadowCullData();
        SK_FREE(kMemTempJobAlloc, results.shadowCullData);
        results.shadowCullData = nullptr;
    }
}
