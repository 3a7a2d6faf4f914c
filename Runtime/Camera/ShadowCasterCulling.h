#pragma once
// Shadow-caster culling: for every light that gets a shadow map in a camera's frame, the nodes of
// the five scene node lists that may cast a shadow into the view. Each shadowed light gets a copy
// of the camera's scene culling parameters whose planes are the light's caster planes
// (CalculateShadowCasterCullPlanes), and one job per range of at least 4096 nodes (at most 16 per
// list) writes its survivors; the list's combine step compacts them, so each caster list holds
// node indices in ascending order once the light's cullingFence is done.
//
// A caster (IsShadowCasterNode) casts shadows, carries no lightmap when lightmapped casters are
// excluded (baked lights: their shadows are baked), is on a layer of the mask and lies within its
// layer's cull distance of the camera. Point lights also need the box within the light's sphere,
// spot lights within the spot frustum.
//
// Concurrency invariant: a range job writes only the slice [range.start, range.start +
// range.count) of its light's output list and its own range's count, and the combine step runs
// after every range job of that list and alone compacts the slices and writes the list size.
// Scheduling runs on the main thread during the camera's cull; the inputs (scene nodes, the
// ShadowCullData, the light's record, the light's parameters) stay unchanged until the fence.
#include <cstdint>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class SharedLightData;
struct ActiveLight;

constexpr int kMinimumNodesPerCasterCullJob = 4096;
// The near plane of the spot frustum caster culling tests against.
constexpr float kSpotCasterCullNear = 0.0001f;

// One light with a shadow map in a camera's frame.
struct ShadowedLight
{
    int32_t activeLightIndex = -1;
    // One per scene node list, with room for every node of that list (TempJobAlloc).
    IndexList casterLists[kSceneNodeListCount];
    bool flag = false;
    int32_t word = 0;
    // Done once every caster culling job of this light has run.
    JobFence cullingFence;
    SceneCullingParameters lightCullingParameters;
    int32_t occlusionContext = 0;
};

// What the caster tests of one light read.
struct CasterCullContext
{
    const ShadowCullData* cullData = nullptr;
    bool excludeLightmapped = false;
    uint32_t layerMask = 0xFFFFFFFFu;
    // Point lights: the light's bounding sphere.
    Vector3f sphereCenter = Vector3f(0, 0, 0);
    float sphereRadius = 0.0f;
    // Spot lights: world to light space, the spot projection and the spot frustum's world planes.
    Matrix4x4f lightMatrix = Matrix4x4f::identity;
    Matrix4x4f spotProjection = Matrix4x4f::identity;
    Plane spotPlanes[6];
};

// --- Node tests (reentrant, any thread) ----------------------------------------------------------
bool IsShadowCasterNode(const CasterCullContext& ctx, const SceneNode& node, const AABB& box);
// In-place filters: kept indices move to the front in order, size becomes the number kept.
void FilterShadowCasters(const CasterCullContext& ctx, const SceneNode* nodes, const AABB* bounds,
                         IndexList& list);
// Also the box strictly within the context's light sphere.
void FilterShadowCastersInSphere(const CasterCullContext& ctx, const SceneNode* nodes, const AABB* bounds,
                                 IndexList& list);
// Also the box against the spot planes, then the renderer's local bounds against the spot frustum
// taken into the renderer's space.
void FilterShadowCastersInSpotFrustum(const CasterCullContext& ctx, const SceneNode* nodes,
                                      const AABB* bounds, IndexList& list);
// out = the indices in [first, end) whose bounds pass the parameters' packed planes, ascending.
void CullNodeRangeByPlanes(IndexList& out, const SceneCullingParameters& params, const AABB* bounds,
                           uint32_t first, uint32_t end);
// Keeps the indices whose node is visible (IsNodeVisible) and passes its layer's cull distance.
void FilterVisibleWithinLayerDistance(const SceneCullingParameters& params, const SceneNode* nodes,
                                      const AABB* bounds, IndexList& list);

// --- Culling -------------------------------------------------------------------------------------
// The light's copy of the parameters (the caller copied the camera's into lightParameters): the
// caster planes of the light, the cull data's LOD values, matrix, position and mask, and for a
// directional light the direction toward the light; the entry's caster lists allocated.
void SetupShadowCasterCulling(const ActiveLight& light, const ShadowCullData& data,
                              SceneCullingParameters& lightParameters, ShadowedLight& entry);
// Schedules caster culling for shadowed lights [0, count) (the directional ones). Nothing when
// count is 0 or the camera's rendering path is 0.
void CullShadowCasters(int count, SceneCullingParameters& camera, CullResults& results);
// The same for shadowed lights [first, end) (spot and point lights), after the scene culling
// fence, with the light-volume tests. The flag is not used.
void CullLocalShadowCasters(int first, int end, bool flag, CullResults& results);

// Makes the results' shadowed-light entries, one per light the light culling gave a shadow map
// (ActiveLights::shadowedLights), in that order; answers how many of them are directional (those
// come first). Nothing when the entries exist.
int CreateShadowedLightEntries(CullResults& results);
// Makes the results' shadowed-light entries, one per light the light culling gave a shadow map
// (ActiveLights::shadowedLights), then schedules caster culling for them: the directional lights
// first, then the local ones.
void ScheduleShadowCasterCulling(CullResults& results);
// Waits for every entry's caster culling. The camera's cull calls it before its script messages:
// they may add one-frame renderers, which moves the node arrays the jobs read.
void WaitForShadowCasterCulling(CullResults& results);
// Waits for every entry's fence and frees the entries, their lists and the shadow culling data.
void ReleaseShadowCulling(CullResults& results);

// The job record of one light's list (TempJobAlloc, 16-byte aligned, freed by its combine step),
// and its steps (exposed so tests can run them in a chosen order).
struct ShadowCasterCullJob
{
    const SceneCullingParameters* lightParameters;
    const ShadowCullData* cullData;
    const SharedLightData* light;
    int32_t occlusionContext;
    // Camera culling mask AND the light's culling mask.
    uint32_t mask;
    // Local lights: the light's bounding sphere {center, radius}.
    Vector4f lightSphere;
    int32_t listIndex;
    IndexList* output;
    NodeListCullRange ranges[16];
    int32_t rangeCount;
};
// The record for one list of the light, its ranges split for workerCount workers.
ShadowCasterCullJob* CreateShadowCasterCullJob(const ShadowedLight& entry, const ShadowCullData& data,
                                               const ActiveLight& light, int listIndex, int workerCount);
// Baked lights (not area lights) skip lightmapped casters when the parameters exclude them.
bool ExcludesLightmappedCasters(const SceneCullingParameters& params, const SharedLightData& light);
// Writes range r's survivors (node indices) at the range's start and its count.
void FrustumCullNodeRange(const SceneCullingParameters& params, const AABB* bounds, const SceneNode* nodes,
                          NodeListCullRange& range, IndexList& output);
void CullShadowCastersJob(ShadowCasterCullJob* job, int32_t rangeIndex);
void CullLocalShadowCastersJob(ShadowCasterCullJob* job, int32_t rangeIndex);
// Compact the ranges' survivors, set the output size and free the record.
void CombineCasterRanges(ShadowCasterCullJob* job);
void CombineLocalCasterRanges(ShadowCasterCullJob* job);
