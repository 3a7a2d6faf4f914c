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
#include "Runtime/Math/Matrix4x4f.h"

class GfxBuffer;
class GfxDevice;
class SharedMeshRenderingData;
class ShaderPropertySheet;
struct InstancingLayout;
struct RenderNodeQueue;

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

using RenderNodeDrawCallback = void (*)(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t subMesh,
                                        uint32_t channelMask);
// Drops what a node's draw data holds once the node was drawn (through the device, so that a
// threaded device releases after its render thread drew).
using RenderNodeReleaseCallback = void (*)(GfxDevice& device, void* drawData);

struct RenderNode
{
    Matrix4x4f worldMatrix;
    uint32_t transformType = 0;
    uint8_t rendererType = 1; // 1 and 9 or above carry mesh data
    bool staticBatch = false;
    uint32_t staticBatchID = 0;
    uint8_t materialFlags = 0;
    const ShaderPropertySheet* properties = nullptr;
    float lodFade = 0.0f;
    RenderNodeDrawCallback drawCallback = nullptr;
    const SharedMeshData* mesh = nullptr;
    const SharedMeshRenderingData* meshRendering = nullptr;
    // Another shared object replacing the first stream (never dynamically batched).
    const void* additionalData = nullptr;
    // The renderer's per-frame draw data, released by releaseCallback.
    void* drawData = nullptr;
    RenderNodeReleaseCallback releaseCallback = nullptr;
    // Consecutive nodes of one sort id (the mesh's) may share a batch.
    uint32_t sortID = 0;
    // Bit 0: the renderer's node-flag byte is clear; bit 1: not statically batched.
    uint32_t flags = 0;
};

struct RenderNodeQueue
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
    // Non-null: the run is drawn instanced (Instancing.h).
    const InstancingLayout* instancing = nullptr;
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
void DrawRenderNodeRun(const RenderNodeQueue& queue, const RenderNodeRun& run, uint32_t channelMask);
// One draw over the static batch's buffers; adjacent sub-meshes share one draw range.
void DrawStaticBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeRunEntry* entries,
                     uint32_t count, uint32_t channelMask);
// The nodes transformed on job threads into one dynamic chunk, drawn at once.
void DrawDynamicBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeRunEntry* entries,
                      uint32_t count, uint32_t channelMask, uint32_t topology);
