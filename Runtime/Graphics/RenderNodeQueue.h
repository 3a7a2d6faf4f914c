#pragma once
// RenderNodeQueue: the flat array of render nodes a render loop draws (one per visible renderer,
// then the custom projector nodes), and the scratch pages ("RenderNodeQueue", 32,768-byte pages)
// in which nodes keep their material lists and per-kind draw data for as long as the queue lives.
//
// A queue is prepared from culling's five visible lists: PrepareBegin sizes the node array to
// the visible count and starts the preparation jobs, one per range of about 128 entries (at most
// 2 x workers + 2 and 16); each job calls the job add function of the renderer type of the nodes
// it walks (RegisterRenderNodeCallbacks), which writes nodes at the job's output index or defers
// them. The combine step fills the holes that skipped and deferred entries left by moving the last
// nodes of the highest ranges down, so the node order is not stable. PrepareEnd waits for the
// jobs and fills the deferred nodes on the main thread with the main-thread add functions.
//
// Nodes may also be appended one by one on the main thread (AddRenderNode, as the frame code of
// the mesh renderer does).
//
// Cleanup (also at destruction) runs every node's release callback through the device, then
// drops each node's reference on its shared data and on each material's shared data.
//
// Concurrency: between PrepareBegin and PrepareEnd, job j writes only the nodes of its own range,
// its own job context (output index, cursor, deferred list) and the pages of its own scratch view
// (pages are taken with the page allocator's atomic counter); the combine step runs after all jobs
// and alone moves nodes between ranges; PrepareEnd reads everything after the fence. Nothing else
// touches the queue between the two calls, and the main thread creates, destroys and changes no
// renderer or material meanwhile (the jobs look materials up in the instance-id map).
#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/PageAllocator.h"

class BaseRenderer;
class GfxDevice;
class RenderNodeQueue;
struct RenderNodePrepareData;

// Preparation flags.
enum RenderNodePrepareFlags : uint32_t
{
    kPrepareAddProjectorNodes = 1,
    kPrepareFillLighting = 2,
    kPrepareShadowCastersOnly = 4,
};

constexpr int kMaxRenderNodeJobs = 16;
constexpr int kMinimumRenderNodesPerJob = 128;
constexpr int kRenderNodeRendererTypeCount = 16;

// What the preparation's lighting step reads (the lightmap and render settings of the frame).
struct RenderNodeLightingContext
{
    // The scene has light probes to blend.
    bool probesAvailable = false;
    // Light-probe interpolation at a position: fills the probe data from the previous tetrahedron
    // index and answers the new one; blended coefficients go to the scratch pages when given.
    // Null: nodes get no probe data (SetupLightProbeLighting points it at the scene's probes).
    int32_t (*interpolateProbes)(const Vector3f& position, int32_t previousTetrahedron,
                                 RenderNodeProbeData& out, PageCursor* scratch, void* userData) = nullptr;
    // The custom probe path of renderers with custom probe handling (flag bit 13).
    void (*customProbes)(const BaseRenderer& renderer, RenderNode& node, void* userData) = nullptr;
    void* userData = nullptr;
};

// What a renderer needs to write its node.
struct RenderNodeAddInfo
{
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    int32_t outputIndex = 0;
    // Where the node's material list and draw data go (the job's or the queue's own view).
    PageCursor* scratch = nullptr;
    const RenderNodeLightingContext* lighting = nullptr;
    uint32_t prepareFlags = 0;
};

// One preparation job's state.
struct RenderNodeJobContext
{
    struct Deferred
    {
        int32_t list;
        int32_t item;
    };

    RenderNode* outputNodes = nullptr;
    int32_t outputIndex = 0;
    int32_t listIndex = 0;
    int32_t cursor = 0;
    PageCursor scratch;
    const int32_t* visibleIndices = nullptr;
    int32_t end = 0;
    int32_t visibleSize = 0;
    SceneNodeList nodeList;
    dynamic_array<Deferred> deferred{kMemTempJobAlloc};
    RenderNodePrepareData* prepare = nullptr;

    // The scene node and renderer at the cursor.
    const SceneNode& GetSceneNode() const { return nodeList.nodes[visibleIndices[cursor]]; }
    // The LOD fade of the scene node at the cursor (GetSceneNodeLODFade with the preparation's data).
    float GetLODFade() const;
};

// The shader fade value of a scene node from the camera's LOD data: 0 for a node in no LOD group,
// with an empty LOD mask, or whose group the data does not cover.
float GetSceneNodeLODFade(const SceneNode& node, const LODDataEntry* lodData, uint32_t lodDataCount);

// A renderer type's add function: from the cursor, handles the consecutive nodes of its own type
// while the cursor is below the end: writes a node at the output index (and advances it), defers
// it (RenderNodeQueue::DeferNode) or skips it; advances the cursor past each node handled.
using RenderNodeAddFunction = void (*)(RenderNodeJobContext& context);
using RenderNodeJobStateCreate = void* (*)(int32_t a, int32_t b, int32_t c);
using RenderNodeJobStateDestroy = void (*)(void* state);

struct RenderNodeTypeCallbacks
{
    RenderNodeJobStateCreate createJobState = nullptr;
    RenderNodeJobStateDestroy destroyJobState = nullptr;
    RenderNodeAddFunction mainThreadAdd = nullptr;
    RenderNodeAddFunction jobAdd = nullptr;
};

// Fills the renderer type's entry (once per renderer class, at class initialisation); a type of 16
// or above is refused.
void RegisterRenderNodeCallbacks(uint32_t rendererType, RenderNodeAddFunction mainThreadAdd,
                                 RenderNodeAddFunction jobAdd,
                                 RenderNodeJobStateCreate createJobState = nullptr,
                                 RenderNodeJobStateDestroy destroyJobState = nullptr);
void UnregisterRenderNodeCallbacks(uint32_t rendererType);
const RenderNodeTypeCallbacks& GetRenderNodeTypeCallbacks(uint32_t rendererType);

// The record of one preparation (TempJobAlloc, 16-byte aligned).
struct RenderNodePrepareData
{
    RenderNodeQueue* queue = nullptr;
    int32_t previousNodeCount = 0;
    SceneNodeList nodeLists[kSceneNodeListCount];
    IndexList visible[kSceneNodeListCount];
    const LODDataEntry* lodData = nullptr;
    uint32_t lodDataCount = 0;
    int32_t jobCount = 0;
    RenderNodeJobContext jobs[kMaxRenderNodeJobs];
    JobFence fence;
    JobBatchRange ranges[kMaxRenderNodeJobs];
    uint32_t flags = 0;
    // The renderer nodes after the combine step.
    int32_t combinedNodeCount = 0;
    void* jobStates[kRenderNodeRendererTypeCount] = {};
    RenderNodeLightingContext lighting;
};

// The job ranges of `total` visible entries for `workerCount` workers; answers the range count.
int SplitRenderNodeJobRanges(int32_t total, int workerCount, JobBatchRange ranges[kMaxRenderNodeJobs]);
// The combine step on the nodes: each range except the last gets its holes filled with the last
// written node of the highest range that still has one (that range's written count drops), until
// no node is left to move; answers the end of the last range that still has nodes.
int32_t CompactRenderNodeRanges(RenderNode* nodes, const JobBatchRange* ranges, int32_t* written,
                                int rangeCount);

class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemLabelId label = kMemRenderer);
    // A queue whose release callbacks run through the device.
    explicit RenderNodeQueue(GfxDevice& device, MemLabelId label = kMemRenderer);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // --- Preparation -----------------------------------------------------------------------------
    // Null (the queue untouched) when nothing is visible; otherwise the record, with the jobs
    // scheduled.
    static RenderNodePrepareData* PrepareBegin(RenderNodeQueue& queue,
                                               const SceneNodeList nodeLists[kSceneNodeListCount],
                                               const IndexList visible[kSceneNodeListCount],
                                               const LODDataEntry* lodData, uint32_t lodDataCount,
                                               uint32_t flags, const RenderNodeLightingContext& lighting);
    // Waits for the jobs, fills the deferred nodes, adds the projector nodes (flag
    // kPrepareAddProjectorNodes; the render manager's registry, EngineServices::addProjectorNodes,
    // with the first job's scratch view) and frees the record;
    // true when the node count changed. False for a null record.
    static bool PrepareEnd(RenderNodePrepareData* prepare);
    // Defers the node at the context's cursor to the main thread (the caller advances the cursor).
    static void DeferNode(RenderNodeJobContext& context);

    // --- Nodes -----------------------------------------------------------------------------------
    // Appends a node filled with the renderer's transform data (BaseRenderer::FillRenderNode
    // without lighting and materials); its index.
    int AddRenderNode(BaseRenderer& renderer);
    RenderNode& GetNode(int index) { return m_Nodes[size_t(index)]; }
    const RenderNode& GetNode(int index) const { return m_Nodes[size_t(index)]; }
    // Every node of the array (renderer nodes, then projector nodes).
    size_t GetNodeCount() const { return m_Nodes.size(); }
    dynamic_array<RenderNode>& GetNodes() { return m_Nodes; }
    // Nodes of visible renderers written by the last preparation, and the projector nodes after.
    int32_t GetRendererNodeCount() const { return m_NodeCount; }
    int32_t GetProjectorNodeCount() const { return m_ProjectorNodeCount; }
    // Main-thread scratch memory rounded up to 4 bytes (null when no page can be had), valid until
    // Cleanup.
    void* AllocateFrameMemory(size_t bytes);
    PageAllocator& GetScratchPages() { return *m_Pages; }
    // The main thread's view on the scratch pages.
    PageCursor& GetMainScratch() { return m_MainScratch; }
    // The view the draw code reads.
    RenderNodeView GetView() const
    {
        return RenderNodeView{m_Device, m_Nodes.data(), uint32_t(m_Nodes.size())};
    }
    GfxDevice* GetDevice() const { return m_Device; }
    // Releases what the nodes hold, empties the array and frees the scratch pages.
    void Cleanup();

private:
    GfxDevice* m_Device = nullptr;
    dynamic_array<RenderNode> m_Nodes;
    PageAllocator* m_Pages = nullptr;
    PageCursor m_MainScratch;
    int32_t m_NodeCount = 0;
    int32_t m_ProjectorNodeCount = 0;
};
