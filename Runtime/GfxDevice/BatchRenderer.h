#pragma once
// Batched drawing of render nodes: the run callback the render loops call for mesh-like renderers.
// Nodes of one static batch are drawn with one DrawBuffers over the batch's combined buffers; small
// meshes are transformed on job threads into one chunk of the dynamic vertex buffer and drawn
// together; every other node is drawn by its own callback.
//
// The render-node records here carry what batching reads of the render loops' nodes; a node of a
// mesh points at the mesh's shared CPU data (SharedMeshData: vertices, indices, sub-meshes) and its
// device data (SharedMeshRenderingData: buffers and vertex format).
//
// Thread rules: DrawRenderNodeRun on the thread that owns the device; the batch jobs write only
// their own part of the chunk (GeometryJobs.h).
#include <cstdint>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class BaseRenderer;
class GfxBuffer;
class SharedMaterialData;
class ThreadSharedObject;
class GfxDevice;
class SharedMeshRenderingData;
class ShaderPropertySheet;
struct InstancingLayout;
struct RenderNodeRun;
struct RenderNodeView;

// Dynamic batching limits.
constexpr uint32_t kDynamicBatchMaxMeshVertices = 300;
constexpr uint32_t kDynamicBatchMaxVertexChannelProducts = 900;
constexpr uint32_t kDynamicBatchMaxIndices = 32000;
constexpr uint32_t kDynamicBatchMaxVertices = 0x10000;
constexpr uint32_t kStaticBatchMaxIndices = 0xC000;
constexpr uint32_t kDynamicBatchMaxMeshesPerJob = 64;
constexpr uint32_t kDynamicBatchMaxJobs = 88;
// Bit of RenderNode::materialFlags that forbids dynamic batching.
constexpr uint8_t kMaterialFlagNoDynamicBatching = 1u << 2;

// The draw range of one sub-mesh (instance count 0, drawn once). Tessellated (a hull or domain
// program bound): a strip sub-mesh draws its triangle-list form; otherwise a quad sub-mesh does.
DrawBuffersRange MakeSubMeshDrawRange(const SubMesh& subMesh, bool tessellated);

using RenderNodeDrawCallback = void (*)(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                                        uint32_t channelMask);
// Drops what a node's draw data holds once the node was drawn (through the device, so that a
// threaded device releases after its render thread drew; directly on this thread when the device is
// null because there is none).
using RenderNodeReleaseCallback = void (*)(GfxDevice* device, void* drawData);

// One material slot of a node: the material's shared data (one reference held by the node) and its
// custom render queue (-1: the shader's queue; -1 for the default material).
struct RenderNodeMaterial
{
    SharedMaterialData* sharedMaterial = nullptr;
    int32_t customRenderQueue = -1;
};

// The light-probe values of a node: its blended coefficients (27 floats in the queue's scratch
// pages; null: none), the cell the probe lookup found (-1: none), the four weights of that cell's
// corner probes and the ray parameter of an outer cell.
struct RenderNodeProbeData
{
    const float* coefficients = nullptr;
    int32_t tetrahedronIndex = -1;
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float rayParameter = 0.0f;
};

struct RenderNode
{
    // Node kinds.
    static constexpr int32_t kKindRenderer = 0;
    static constexpr int32_t kKindCustom = 1;

    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldAABB = AABB::zero;
    AABB localAABB = AABB::zero;
    uint32_t transformType = 0;
    // Material slot i draws sub-mesh firstSubMesh + i; subMeshCount 0: one sub-mesh per material,
    // else slots at or beyond the count draw sub-mesh firstSubMesh + subMeshCount - 1.
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;
    uint32_t lightingWord = 0;
    // The renderer's shared geometry data; the node holds one reference.
    ThreadSharedObject* sharedData = nullptr;
    Vector4f lightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f lightmapSTDynamic{1.0f, 1.0f, 0.0f, 0.0f};
    // 0xFFFE and above: no static lightmap. 0xFFFF: no dynamic lightmap.
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t lightmapIndexDynamic = 0xFFFF;
    int32_t lightingInt = -1;
    // The renderer flags (24 bits, BaseRenderer.h).
    uint32_t rendererFlags = 0;
    int32_t nodeKind = kKindRenderer;
    // The renderer's layer; a custom node keeps its registration key here.
    int32_t layer = 0;
    int32_t materialCount = 0;
    int32_t perKindData = 0;
    int32_t sharedDataWords[2] = {0, 0};
    int16_t lightProbeProxyVolumeIndex = -1;
    int16_t reflectionProbeIndex = -1;
    int16_t reflectionProbeImportance = -1;
    AABB probeSelectionBounds = AABB::zero;
    RenderNodeProbeData probeData;
    // materialCount pairs in the queue's scratch pages (null below one material).
    RenderNodeMaterial* materials = nullptr;
    // The renderer's class (its renderer type; 1 and 9 or above carry mesh data).
    uint8_t rendererType = 1;
    bool staticBatch = false;
    uint32_t staticBatchID = 0;
    uint8_t materialFlags = 0;
    // The owning component's custom property block (renderer types 0 to 8), else null.
    const ShaderPropertySheet* properties = nullptr;
    // 0: not fading.
    float lodFade = 0.0f;
    RenderNodeDrawCallback drawCallback = nullptr;
    // The draw with the previous frame's positions as an extra vertex channel (skinned renderers
    // that keep them); null for the others.
    RenderNodeDrawCallback previousPositionsDrawCallback = nullptr;
    // Set by the renderer kind.
    void (*secondCallback)(const RenderNodeView& queue, uint32_t nodeIndex) = nullptr;
    const SharedMeshData* mesh = nullptr;
    const SharedMeshRenderingData* meshRendering = nullptr;
    // Another shared object replacing the first stream (never dynamically batched).
    const void* additionalData = nullptr;
    // The renderer kind's draw data in the queue's scratch pages (a custom node's data), dropped
    // by releaseCallback when the queue is cleaned up.
    void* drawData = nullptr;
    RenderNodeReleaseCallback releaseCallback = nullptr;
    // Consecutive nodes of one sort id (the mesh's) may share a batch.
    uint32_t sortID = 0;
    // The draw flags. Bit 0: the renderer's node-flag byte is clear; bit 1: not statically batched.
    uint32_t flags = 0;
    // What the render loops sort on before the queue: the sorting layer + 32768 in the high 16 bits
    // and the sorting order + 32768 in the low 16 bits (layer 0, order 0: 0x80008000).
    uint32_t sortKey = 0x80008000u;
    // The render loops' last tie-break between nodes.
    uint16_t tieKey = 0;
    // A custom node's render queue: the loops draw it once their lists reach that queue (the
    // default puts it after the opaque geometry).
    int32_t customQueue = 2500;
    // Null for custom nodes.
    BaseRenderer* renderer = nullptr;
    // Subtracted from the node's distance measure in the transparent order: a positive value draws
    // the node as if it were that much farther away.
    float sortingFudge = 0.0f;
    // The run draw of a renderer kind the render loops do not know (null: the loops pick one by
    // the node's kind). Consecutive draws of nodes with the same run callback and batch key may be
    // handed to it together.
    void (*batchDrawCallback)(const RenderNodeView& queue, const RenderNodeRun& run, uint32_t channelMask) = nullptr;
    uint32_t batchKey = 0;
};

// The draw code's view of a render node queue (Runtime/Graphics/RenderNodeView.h): the device and
// the queue's nodes.
struct RenderNodeView
{
    GfxDevice* device = nullptr;
    const RenderNode* nodes = nullptr;
    uint32_t count = 0;
};

struct RenderNodeRunEntry
{
    uint32_t node = 0;
    uint32_t subMesh = 0;
};

struct RenderNodeRun
{
    const RenderNodeRunEntry* entries = nullptr;
    uint32_t count = 0;
    bool allowDynamicBatching = true;
    // Non-null: the run is drawn instanced (Instancing.h), per-instance properties that no node
    // holds taken from the material's sheet when given.
    const InstancingLayout* instancing = nullptr;
    const ShaderPropertySheet* instancingMaterial = nullptr;
    // With an instanced run: the seven spherical-harmonics constants of each entry, in entry order
    // ("vexel_SHAr" ... "vexel_SHC"); null: every instance takes the device's built-in values.
    const Vector4f* instanceSH = nullptr;
};

// False above 300 vertices, without vertex data or with vertices in more than one stream; else
// whether vertexCount x the channels of channelMask stays at or below 900 and the mesh's layout is
// batchable.
bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount);
// Among the colour and texture-coordinate bits (0x7C), every bit between the lowest and the highest
// set one is set as well.
uint32_t WidenBatchChannelMask(uint32_t channelMask);

// Draws the run: static groups, dynamic batches of two or more nodes, every other node by its own
// callback.
void DrawRenderNodeRun(const RenderNodeView& queue, const RenderNodeRun& run, uint32_t channelMask);
// One draw over the static batch's buffers; adjacent sub-meshes share one draw range.
void DrawStaticBatch(GfxDevice& device, const RenderNodeView& queue, const RenderNodeRunEntry* entries,
                     uint32_t count, uint32_t channelMask);
// The nodes transformed on job threads into one dynamic chunk, drawn at once.
void DrawDynamicBatch(GfxDevice& device, const RenderNodeView& queue, const RenderNodeRunEntry* entries,
                      uint32_t count, uint32_t channelMask, uint32_t topology);
