#pragma once
// Geometry written by job threads straight into device memory, and device-level dynamic batching.
//
// Two job schemes share the device's geometry-job table, indexed by fence handles from the
// device's handle pool (GfxDevice::AllocateGeometryJobFence):
// - buffer jobs (GfxDevice::ScheduleGeometryJobs) fill mapped ranges of vertex and index buffers;
// - dynamic jobs (GfxDevice::ScheduleDynamicGeometryJobs) share one chunk of the dynamic vertex
//   buffer, each job writing its own part at offsets fixed before any job starts.
// GfxDevice::EndGeometryJob waits for one entry's jobs and hands its memory back (buffer writes
// ended, the chunk released); GfxDevice::EndAllGeometryJobs does so for every entry.
// Device-level dynamic batching (GfxDevice::BeginDynamicBatching .. EndDynamicBatching) transforms
// meshes on the calling thread into one chunk and draws it.
//
// Invariant: a job writes only the bytes its output record or header assigns to it; the table, the
// shared chunk and the batching state are changed only by the thread that owns the device, before
// the jobs are scheduled and after their fences were waited for.
//
// Thread rules: the Schedule/End operations on the thread that owns the device; job functions on
// job threads.
#include <cstdint>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/HandlePool.h"

class GfxBuffer;

// What a buffer job may write; null pointers when a buffer could not be mapped (the job skips it).
struct GeometryJobOutput
{
    void* vertices = nullptr;
    void* indices = nullptr;
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
};

// One buffer job: its fence handle, its output record and the ranges it fills.
struct GeometryBufferJob
{
    uint32_t fence = 0;
    GeometryJobOutput* output = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    uint32_t vertexOffset = 0;
    uint32_t vertexBytes = 0;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t indexOffset = 0;
    uint32_t indexBytes = 0;
};

// One dynamic job: the counts and stride it writes; the device fills in the write pointers (null
// for a job without vertices, respectively indices, or without a chunk).
struct DynamicGeometryJobHeader
{
    uint8_t* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t stride = 0;
};

// Where the dynamic jobs go in their shared chunk.
struct DynamicGeometryLayout
{
    uint32_t chunkStride = 0; // least common multiple of the jobs' strides
    uint32_t vertexCount = 0; // chunk vertices of chunkStride bytes
    uint32_t indexCount = 0;  // sum of the jobs' indices
};

// Fills byteOffsets[i] with job i's first vertex byte (each job starts at the end of the previous
// job's data rounded up to its own stride; a job without vertices takes no space) and answers the
// chunk the jobs need. 0 for a chunk stride above 65536 bytes (refused: no dynamic chunk holds it).
DynamicGeometryLayout LayoutDynamicGeometryJobs(const DynamicGeometryJobHeader* jobs, int count,
                                                uint32_t* byteOffsets);

// One mesh as a batch reads it: its vertex layout (one stream), vertex bytes and stride.
struct BatchMeshSource
{
    ChannelInfoArray layout = {};
    const uint8_t* vertices = nullptr;
    uint32_t stride = 0;
};

// The batch layout of the channels in channelMask taken from source: one stream, channels in
// channel order at running offsets. Answers the stride.
uint32_t BuildBatchLayout(const ChannelInfoArray& source, uint32_t channelMask, ChannelInfoArray& batch);
// Writes vertexCount vertices from firstVertex in the batch layout: of the channels in
// transformMask, positions by the matrix, normals and tangents' direction by its rotation part;
// other channels copied (zeros for a channel the mesh lacks). Answers
// the vertices written.
uint32_t TransformBatchVertices(uint8_t* destination, const ChannelInfoArray& batchLayout,
                                uint32_t batchStride, uint32_t transformMask, const BatchMeshSource& mesh,
                                const Matrix4x4f& matrix, uint32_t firstVertex, uint32_t vertexCount);
// Copies indexCount indices adding (vertexOffset - firstVertex) to each. With stripJoin and a
// previous index, the strip is first joined to the previous one by repeating that index and the new
// first index. Answers the indices written.
uint32_t CopyIndicesWithOffset(uint16_t* destination, const uint16_t* source, uint32_t indexCount,
                               uint32_t firstVertex, uint32_t vertexOffset, const uint16_t* previousIndex);
// Appends one mesh to a batch being combined: its vertexCount vertices from firstVertex transformed
// by matrix into vertexWrite (batch layout), its indices shifted to start at indexOffset into
// indexWrite. Answers the indices written; refused (0, nothing written) when the shifted indices
// would not fit 16 bits or an index lies outside the mesh's vertices.
uint32_t AppendMeshToBatch(uint8_t* vertexWrite, uint16_t* indexWrite, const ChannelInfoArray& batchLayout,
                           uint32_t batchStride, uint32_t transformMask, const BatchMeshSource& mesh,
                           const Matrix4x4f& matrix, uint32_t vertexCount, const uint16_t* indices,
                           uint32_t indexCount, uint32_t firstVertex, uint32_t indexOffset);
// Quads a, b, c, d as triangles a, b, c, a, c, d; answers the indices written (6 per whole quad).
uint32_t ConvertQuadsToTriangles(const uint16_t* quads, uint32_t indexCount, uint16_t* triangles);

// The device's geometry-job table and dynamic batching state (GfxDevice owns one).
struct GeometryJobTable
{
    struct Entry
    {
        GfxBuffer* vertexBuffer = nullptr;
        GfxBuffer* indexBuffer = nullptr;
        uint32_t vertexBytes = 0;
        uint32_t indexBytes = 0;
        JobFence fence;
        uint32_t chunkVertices = 0;
        uint32_t chunkIndices = 0;
        // The dynamic-buffer chunk this entry's set of dynamic jobs shares (empty when none): each
        // set keeps its own, so a set scheduled before an earlier one ended releases only its own.
        DynamicVBOChunkHandle chunk;
    };
    GeometryJobTable();
    dynamic_array<Entry> entries;
    HandlePool handles;

    struct Batching
    {
        bool active = false;
        uint64_t startTicks = 0;
        ChannelInfoArray layout = {};
        uint32_t transformMask = 0;
        uint32_t maxVertices = 0;
        uint32_t maxIndices = 0;
        uint32_t verticesWritten = 0;
        uint32_t indicesWritten = 0;
        uint32_t meshesWritten = 0;
        uint32_t topology = 0;
        bool quads = false;
        uint32_t stride = 0;
        VertexDeclaration* declaration = nullptr;
        DynamicVBOChunkHandle chunk;
    } batching;
    dynamic_array<uint16_t> quadScratch;
    // Jobs that may read render state until GfxDevice::SyncAsyncJobs.
    dynamic_array<JobFence> asyncFences;
};
