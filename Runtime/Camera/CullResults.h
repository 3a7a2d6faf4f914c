#pragma once
// Camera culling: the request (CullingParameters), the inputs of scene culling
// (SceneCullingParameters) and the per-camera output (CullResults), plus the scene-culling jobs
// (CullSceneNodes) and the node tests they share with shadow-caster culling.
//
// Node lists, always in this order: 0 the renderer scene's static nodes, 1 its dynamic nodes, 2 its
// one-frame renderers, 3 the camera's one-frame renderers, 4 terrain nodes (always empty).
//
// A node is visible when its layer is in the culling mask, it has a renderer, no removal is
// pending, its LOD group (if any) is active for the camera, its box is on the inner side of (or
// touches) every culling plane, and it passes the per-layer distance test: mode 2 keeps boxes
// whose center lies within the layer's distance (0: no limit), mode 1 keeps boxes not behind the
// far plane moved to the layer's distance.
//
// Concurrency: CullSceneNodes splits each non-empty list into at most 16 ranges of at least 256
// nodes, one job per range. Invariant: a range job writes only the slice [range.start,
// range.start + range.count) of its list's output array and its own range's count; the list's
// combine step runs after every range job of that list and alone compacts the slices and writes
// the output size. The inputs must not change until the fence completes (the renderer scene
// refuses additions and queues removals while cameras render).
#include <cstdint>
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class SharedRendererScene;
class Shader;
class BaseRenderer;
struct ShadowCullData;
struct ShadowedLight;

constexpr int kMaxCullingPlanes = 10;
constexpr int kMinimumNodesPerCullJob = 256;

enum SceneNodeListIndex
{
    kStaticNodeList = 0,
    kDynamicNodeList = 1,
    kSceneIntermediateNodeList = 2,
    kCameraIntermediateNodeList = 3,
    kTerrainNodeList = 4,
};

enum CullingFlags : uint32_t
{
    kCullEvenWhenDisabled = 1,
    kCullUseOcclusion = 2,
    kCullLightsAndShadows = 4,
    kCullStereo = 8,
};

enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullFarPlane = 1,
    kLayerCullSphere = 2,
};

struct LODParameters
{
    bool isOrthographic = false;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    float fieldOfView = 0;
    float orthographicSize = 0;
    int32_t cameraPixelHeight = 0;
};

// The request.
struct CullingParameters
{
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    uint32_t flags = 0;
    int32_t reserved[2] = {0, 0};
};

struct SceneCullingParameters
{
    LODParameters lodParameters;
    // Planes past cullingPlaneCount stay zero until set (a far-plane layer cull reads plane 5).
    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[32] = {};
    int32_t layerCullMode = kLayerCullNone;
    Vector3f lightDirection = Vector3f(0, 0, 0);
    PackedPlanes4 packedPlanes[(kMaxCullingPlanes + 3) / 4];
    int32_t paddedPlaneCount = 0;
    Matrix4x4f cullingMatrix = Matrix4x4f::identity;
    Vector3f cullingPosition = Vector3f(0, 0, 0);
    SceneNodeList nodeLists[kSceneNodeListCount];
    const LODDataEntry* lodData = nullptr;
    uint32_t lodDataCount = 0; // entries of lodData; a node naming no entry is not drawn
    bool excludeLightmappedShadowCasters = true;
    bool cullLightsAndShadows = false;
    bool stereo = false;
    int32_t renderingPath = 1;
    int32_t cameraType = 1;
    int32_t reserved[2] = {0, 0};
    // Called by the range jobs after the built-in tests when set; may shrink the view further.
    void (*cullingCallback)(const SceneNode* nodes, const AABB* bounds, IndexList* view,
                            void* userData) = nullptr;
    void* cullingCallbackUserData = nullptr;

    // Stores and packs the planes (at most 10).
    void SetCullingPlanes(const Plane* planes, int count);
    // LOD values, planes and mask; the layer-cull mode becomes 0.
    void Configure(const LODParameters& lod, uint32_t mask, const Plane* planes, int count);
    const Vector3f& GetFarPlaneNormal() const { return cullingPlanes[5].normal; }
};

// The six planes of a view-projection matrix (left, right, bottom, top, near, far), normals
// pointing inwards and of unit length.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);

// The output of one camera's culling; lives on the stack of the code that culls and renders it.
class CullResults
{
public:
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Waits for the node culling.
    void WaitForJobs();
    // The render loop's snapshot, built on the first call (its render node queue prepared from the
    // visible lists with the lighting data); the results keep one reference.
    SharedRendererScene* GetOrCreateSharedRendererScene();
    // Gives each visible list room for every node of its node list (size 0).
    void AllocateVisibleLists();
    // Asks the LOD group manager for the camera's LOD selection (from the scene parameters' LOD
    // values; timeStep advances animated cross-fades), keeps a copy of it as the one LOD data entry
    // of the scene parameters, then lets the manager expire its unused camera records. Without a
    // manager the entry holds no groups.
    void SelectLODs(const Camera* camera, float timeStep);
    // Takes out of the scene's visible lists the nodes pending removal: script calls between
    // culling and drawing ("OnBecameVisible", "OnWillRenderObject", "OnPreRender") may destroy
    // renderers, whose nodes then wait for removal holding the freed renderers.
    void DropRemovedRenderers();

    JobFence dependencyFence;
    JobFence nodeCullingFence;
    IndexList visible[kSceneNodeListCount];
    bool useOcclusion = false;
    // Instance ids of the visible renderers whose game objects handle "OnWillRenderObject": each
    // is looked up again before its message, since an earlier receiver may have destroyed it.
    dynamic_array<int32_t> willRenderList;
    SceneCullingParameters sceneCullingParameters;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    bool isValid = false;
    SharedRendererScene* sharedRendererScene = nullptr;
    // The lights of the frame (filled when culling with lights, CullLights).
    ActiveLights activeLights;
    // The camera's LOD selection (SelectLODs): copies of the active-level bytes and fade values, so
    // they stay valid however the manager's records change while the results live.
    dynamic_array<uint8_t> lodActiveLevels;
    dynamic_array<float> lodFades;
    LODDataEntry lodData;
    // Shadow culling (ShadowCasterCulling.h): the camera's frozen shadow record when lights and
    // shadows are culled, and one entry per light with a shadow map, with its caster lists.
    ShadowCullData* shadowCullData = nullptr;
    ShadowedLight* shadowedLights = nullptr;
    int32_t shadowedLightCount = 0;
};

// Gives every visible list room for every node of its node list, size 0.
void AllocateIndexLists(const SceneNodeList lists[kSceneNodeListCount],
                        IndexList visible[kSceneNodeListCount]);
void FreeIndexLists(IndexList visible[kSceneNodeListCount]);

// Starts the culling jobs of the five lists after the dependency; fence completes when every list
// is done (it stays empty, that is complete, when every list is empty).
void CullSceneNodes(JobFence& fence, const JobFence& dependency, const SceneCullingParameters& params,
                    IndexList visible[kSceneNodeListCount]);

// The job record of one list, and its two steps (exposed so tests can run them in a chosen order).
struct NodeListCullRange
{
    int32_t start;
    int32_t count;
    int32_t total;
};
// Moves each range's `count` indices down behind those of the ranges before it (the ranges lie in
// increasing order of start in `indices`); answers the total.
int32_t CompactCullRanges(int32_t* indices, const NodeListCullRange* ranges, int32_t rangeCount);
struct NodeListCullJob
{
    const SceneCullingParameters* params;
    SceneNodeList list;
    int32_t listIndex;
    IndexList* output;
    NodeListCullRange ranges[16];
    int32_t rangeCount;
};
// A record for the list, its ranges split for the job system's worker count (TempJobAlloc).
NodeListCullJob* CreateNodeListCullJob(const SceneCullingParameters& params, int listIndex, IndexList& output,
                                       int workerCount);
void CullNodeListJob(NodeListCullJob* job, int32_t rangeIndex);
// Compacts the ranges' results, sets the output size and frees the record.
void CombineNodeListJob(NodeListCullJob* job);

// --- Node tests (reentrant, any thread) ----------------------------------------------------------
bool IsNodeVisible(const SceneNode& node, const SceneCullingParameters& params);
void CollectVisibleNodes(const SceneCullingParameters& params, const SceneNode* nodes, uint32_t first,
                         uint32_t end, IndexList& out);
void CullNodesByPlanes(const SceneCullingParameters& params, const AABB* bounds, IndexList& list);
bool PassesLayerCullDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& params);
void FilterByLayerCullDistance(const SceneCullingParameters& params, const SceneNode* nodes,
                               const AABB* bounds, IndexList& list);
