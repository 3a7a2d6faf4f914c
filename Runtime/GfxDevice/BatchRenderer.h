#pragma once
// Batched drawing of render nodes: the run callback the render loops call for mesh-like renderers.
// Nodes of one static batch are drawn with one DrawBuffers over the batch's combined buffers; small
// meshes are transformed on job threads into one chunk of the dynamic vertex buffer and drawn
// together; every other node is drawn by its own callback.
//
// The render-node records here carry what batching reads of the render loops' nodes and of the
// meshes' shared device data.
//
// Thread rules: DrawRenderNodeRun on the thread that owns the device; the batch jobs write only
// their own part of the chunk (GeometryJobs.h).
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class GfxBuffer;
class GfxDevice;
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

// One sub-mesh of a mesh's device data: its index range and topology, and the triangle-list form
// of strips and quads.
struct SubMeshRange
{
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t topology = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleFirstIndexByte = 0;
    uint32_t triangleIndexCount = 0;
};

// A mesh's device data shared with render code: buffers and their layout (one vertex stream), CPU
// copies of vertices and 16-bit indices for batching, and its sub-meshes.
struct SharedMeshData : ThreadSharedObject
{
    GfxBuffer* indexBuffer = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    VertexDeclaration* declaration = nullptr;
    ChannelInfoArray layout = {};
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    const uint8_t* vertexData = nullptr;
    const uint16_t* indexData = nullptr;
    dynamic_array<SubMeshRange> subMeshes;
    bool batchingAllowed = true;
};

// The draw range of a sub-mesh (one instance). Tessellated (a hull or domain program bound): a strip
// sub-mesh draws its triangle-list form; otherwise a quad sub-mesh does.
DrawBuffersRange MakeSubMeshDrawRange(const SubMeshRange& subMesh, bool tessellated);

using RenderNodeDrawCallback = void (*)(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t subMesh,
                                        uint32_t channelMask);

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
    // Another shared object replacing the first stream (never dynamically batched).
    const void* additionalData = nullptr;
    // The draw data of renderers without mesh data (a trail's geometry record, DrawHelpers.h).
    const void* renderData = nullptr;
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

// False above 300 vertices or without vertex data; else whether vertexCount x the channels of
// channelMask stays at or below 900 and the mesh allows batching.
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
