/*
 * Walks a run of render node entries from front to back and turns each stretch of compatible
 * neighbours into one draw. DrawRenderNodeRun grows a group from its first entry until a neighbour
 * differs or a limit is reached, then passes the stretch to DrawStaticBatch or DrawDynamicBatch,
 * or a lone node to its callback. Both batch functions rely on those grouping checks and
 * dereference meshes and sub-meshes without testing them again. A dynamic batch is cut into jobs
 * whose data sits in one block that may outlive the call. The index counts worked out while
 * cutting must equal what DynamicBatchJob later writes.
 */
#include "Runtime/GfxDevice/BatchRenderer.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Instancing.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Compared with SubMesh::topology and stored in draw ranges, so the numbers must stay in step with
// both. DrawStaticBatch tests the literals 0 and 2 for triangles and quads.
constexpr uint32_t kTopologyTriangles = 0;
constexpr uint32_t kTopologyStrip = 1;
constexpr uint32_t kTopologyQuads = 2;
constexpr uint32_t kTopologyLineStrip = 4;
constexpr uint32_t kColorAndTexCoordBits = 0x7C;
// Also decides how many meshes a batch may hold: 32000 / 4000 sets 8 of the 88 jobs aside, which
// leaves 80 * 64 = 5120 meshes.
constexpr uint32_t kMinJobIndexBudget = 4000;
// Jobs end at 64 meshes or at the index budget, which cuts at most 32000 / 4000 times more: a batch
// of this many meshes fits one dispatch of 88 jobs.
constexpr uint32_t kMaxDynamicBatchMeshes =
    (kDynamicBatchMaxJobs - kDynamicBatchMaxIndices / kMinJobIndexBudget) * kDynamicBatchMaxMeshesPerJob;

// Each turn clears the lowest set bit, so the loop runs once per set bit: 0x2C becomes 0x28, 0x20,
// then 0, and the result is 3.
uint32_t CountBits(uint32_t value)
{
    uint32_t count = 0;
    for (; value != 0; value &= value - 1)
        ++count;
    return count;
}

// Both the CPU mesh and its device data must be present, because the batch paths read the two
// together. For other renderer types the mesh pointers are not looked at.
bool HasMeshData(const RenderNode& node)
{
    return node.mesh != nullptr && node.meshRendering != nullptr &&
           (node.rendererType == 1 || node.rendererType >= 9);
}

// The first stream's buffer of a node's mesh (null without one).
const GfxBuffer* FirstVertexBuffer(const RenderNode& node)
{
    return node.meshRendering->streams[0].buffer;
}

// Null means the node can only be drawn by its own callback. An index past the end is clamped:
// with 3 sub-meshes, index 5 gives sub-mesh 2. The result points into the mesh's own array.
const SubMesh* SubMeshOf(const RenderNode& node, uint32_t subMesh)
{
    if (!HasMeshData(node) || node.mesh->subMeshes.empty())
        return nullptr;
    const size_t last = node.mesh->subMeshes.size() - 1;
    return &node.mesh->subMeshes[subMesh < last ? subMesh : last];
}

// The channels of the mesh's layout within mask.
uint32_t ChannelsWithin(const SharedMeshData& mesh, uint32_t mask)
{
    return mesh.vertexData.GetChannelMask() & mask;
}

// A batch gets one vertex layout, built from its first mesh, so a mesh whose colour or texture
// coordinates are stored differently can't join. Channels outside mask are ignored.
bool SameColorAndTexCoordFormats(const SharedMeshData& a, const SharedMeshData& b, uint32_t mask)
{
    for (int c = kVertexChannelColor; c <= kVertexChannelTexCoord3; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const ChannelInfo& x = a.vertexData.GetChannel(c);
        const ChannelInfo& y = b.vertexData.GetChannel(c);
        if (x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    return true;
}

// Dynamic batching reads the sub-mesh's indices on the CPU: they must be there (a mesh that is not
// readable gave its CPU copy back after the upload).
bool HasCPUIndices(const SharedMeshData& mesh, const SubMesh& sub)
{
    // Indices are 16 bits wide, hence the even start and two bytes each. The sum is made in 64
    // bits because in 32 bits a start of 0xFFFFFFFC plus 8 bytes would wrap to 4 and pass.
    return (sub.firstByte & 1u) == 0 &&
           uint64_t(sub.firstByte) + 2ull * sub.indexCount <= mesh.indexBuffer.size();
}

// The index room a sub-mesh is charged for while a batch grows. Strips are charged the worst case
// of 3: two indices to join the previous strip and one to even out an odd length.
uint32_t BatchIndexCount(const SubMesh& range)
{
    // Dividing first drops an incomplete last quad, as the job's loop does: 10 indices are 2 quads
    // and give 12.
    if (range.topology == kTopologyQuads)
        return range.indexCount / 4 * 6;
    return range.indexCount + (range.topology == kTopologyStrip ? 3u : 0u);
}

// The callback gets the queue and the node's index rather than the node itself. A node without a
// callback draws nothing.
void DrawAlone(const RenderNodeView& queue, const RenderNodeRunEntry& entry, uint32_t channelMask)
{
    const RenderNode& node = queue.nodes[entry.node];
    if (node.drawCallback != nullptr)
        node.drawCallback(queue, entry.node, entry.subMesh, channelMask);
}

// One dynamic batch job: meshes [first, first + count) of the batch.
struct BatchJob
{
    // Counted from the start of the batch, so it indexes BatchJobData::meshes directly.
    uint32_t first;
    uint32_t count;
};

// What a job reads of one mesh, copied when the batch is scheduled: on a threaded device the jobs
// run after the caller's render nodes may have changed.
struct BatchMesh
{
    Matrix4x4f worldMatrix;
    const SharedMeshData* mesh;
    SubMesh range;
};

// One block (kMemTempJobAlloc) for a batch's jobs, freed by the clean-up after the last job.
struct BatchJobData
{
    // The block is freed without running destructors, so members added here must not need one.
    ChannelInfoArray layout;
    uint32_t stride;
    uint32_t transformMask;
    uint32_t topology;
    // headers, jobs and vertexBase run in parallel, one element per job index; meshes has one
    // element per batch entry.
    DynamicGeometryJobHeader* headers;
    BatchJob* jobs;
    // The vertex offset of each job's first mesh within the chunk.
    uint32_t* vertexBase;
    BatchMesh* meshes;
};

// BatchJobData sits at offset 0 of the block, so its address is also the block's address and this
// one call frees the arrays behind it.
void FreeBatchJobData(void* userData)
{
    SK_FREE(kMemTempJobAlloc, userData);
}

// Writes one job's meshes back to back. Both write pointers advance by what the helpers return, so
// the next mesh starts where the last one ended. A null index or vertex pointer skips that half,
// while the vertex offset still moves on.
void DynamicBatchJob(void* userData, uint32_t jobIndex)
{
    const BatchJobData& data = *static_cast<BatchJobData*>(userData);
    const DynamicGeometryJobHeader& header = data.headers[jobIndex];
    const BatchJob& job = data.jobs[jobIndex];
    uint8_t* vertexWrite = header.vertices;
    uint16_t* indexWrite = header.indices;
    // Counts vertices from the start of the chunk, not of this job: if earlier jobs hold meshes of
    // 100 and 50 vertices, this job starts at 150.
    uint32_t vertexOffset = data.vertexBase[jobIndex];
    uint16_t scratch[6];
    for (uint32_t m = 0; m < job.count; ++m)
    {
        const BatchMesh& batchMesh = data.meshes[job.first + m];
        const SubMesh& range = batchMesh.range;
        const SharedMeshData& mesh = *batchMesh.mesh;
        const uint16_t* indices = mesh.GetIndices() + range.firstByte / 2;
        if (indexWrite != nullptr)
        {
            if (data.topology == kTopologyQuads)
                for (uint32_t q = 0; q + 4 <= range.indexCount; q += 4)
                {
                    // One quad at a time, because scratch holds just the six indices of its two
                    // triangles before they are offset into the chunk.
                    ConvertQuadsToTriangles(indices + q, 4, scratch);
                    indexWrite += CopyIndicesWithOffset(indexWrite, scratch, 6, range.firstVertex,
                                                        vertexOffset, nullptr);
                }
            else
            {
                // The job's first strip has nothing before it to join. Later ones pass the last
                // index written, from which the join is made.
                const bool join = data.topology == kTopologyStrip && indexWrite != header.indices;
                indexWrite += CopyIndicesWithOffset(indexWrite, indices, range.indexCount, range.firstVertex,
                                                    vertexOffset, join ? indexWrite - 1 : nullptr);
                // An odd strip keeps the winding of the next one by repeating its last index.
                if (data.topology == kTopologyStrip && (range.indexCount & 1u) != 0)
                {
                    *indexWrite = *(indexWrite - 1);
                    ++indexWrite;
                }
            }
        }
        if (vertexWrite != nullptr)
        {
            BatchMeshSource source;
            source.layout = mesh.vertexData.GetChannels();
            source.vertices = mesh.vertexData.GetDataPtr();
            // Stream 0's stride is enough, since CanDynamicBatchMesh turns down meshes with
            // channels in another stream.
            source.stride = mesh.vertexData.GetStream(0).stride;
            vertexWrite += size_t(TransformBatchVertices(vertexWrite, data.layout, data.stride,
                                                         data.transformMask, source, batchMesh.worldMatrix,
                                                         range.firstVertex, range.vertexCount)) *
                           data.stride;
        }
        // Must advance by the same amount as the vertex bases computed in DrawDynamicBatch, or
        // later indices would point at another mesh's vertices.
        vertexOffset += range.vertexCount;
    }
}
} // namespace

bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    const VertexData& data = mesh.vertexData;
    if (vertexCount > kDynamicBatchMaxMeshVertices || data.GetDataPtr() == nullptr ||
        data.GetStream(0).channelMask != data.GetChannelMask())
        return false;
    // With 3 channels the full 300 vertices pass (900); with 4 channels the limit falls to 225.
    // The vertex limit tested above keeps this product far from overflowing.
    return vertexCount * CountBits(channelMask) <= kDynamicBatchMaxVertexChannelProducts &&
           data.IsBatchable();
}

uint32_t WidenBatchChannelMask(uint32_t channelMask)
{
    const uint32_t bits = channelMask & kColorAndTexCoordBits;
    // Leaves early because __builtin_clz is undefined for zero.
    if (bits == 0)
        return channelMask;
    uint32_t low = bits & (~bits + 1);
    uint32_t high = 1u << (31 - __builtin_clz(bits));
    // For bits 0x24, low is 0x04 and high is 0x20, so 0x40 - 0x04 = 0x3C fills the gap between
    // them. Bits outside the colour and texture-coordinate range stay as they were.
    return channelMask | ((high << 1) - low);
}

DrawBuffersRange MakeSubMeshDrawRange(const SubMesh& sub, bool tessellated)
{
    DrawBuffersRange range;
    range.topology = uint32_t(sub.topology);
    range.firstIndexByte = sub.firstByte;
    range.indexCount = sub.indexCount;
    range.firstVertex = sub.firstVertex;
    range.vertexCount = sub.vertexCount;
    // Just one of the two forms is replaced per call: with tessellation quads stay quads, without
    // it strips stay strips. The vertex range is the same for both forms.
    const uint32_t alternative = tessellated ? kTopologyStrip : kTopologyQuads;
    if (range.topology == alternative)
    {
        range.topology = kTopologyTriangles;
        range.firstIndexByte = sub.triangleListFirstByte;
        range.indexCount = sub.triangleListIndexCount;
    }
    return range;
}

void DrawStaticBatch(GfxDevice& device, const RenderNodeView& queue, const RenderNodeRunEntry* entries,
                     uint32_t count, uint32_t channelMask)
{
    if (count == 0)
        return;
    const RenderNode& first = queue.nodes[entries[0].node];
    MeshBuffers buffers;
    // Tested before the batching mode is set, so leaving here doesn't change device state.
    if (!FillMeshBuffers(device, *first.mesh, *first.meshRendering, channelMask, buffers))
        return;
    device.SetBatchingMode(1);
    // One matrix serves the whole group; the world matrices of the other nodes are not read.
    device.SetWorldMatrixAndType(first.worldMatrix, 0);
    const bool tessellated =
        device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const SubMesh& sub = *SubMeshOf(queue.nodes[entries[i].node], entries[i].subMesh);
        DrawBuffersRange range = MakeSubMeshDrawRange(sub, tessellated);
        if (!ranges.empty())
        {
            DrawBuffersRange& previous = ranges.back();
            // Lists can be run together because each primitive has its own indices. Merging strips
            // would create extra triangles across the seam, so each strip keeps its own range.
            const bool listKinds = (previous.topology == 0 && range.topology == 0) ||
                                   (previous.topology == 2 && range.topology == 2);
            // Adjacent means the next range starts at the byte where the previous one ends: start
            // 0 with 36 indices ends at byte 72, so a range at 72 with 24 indices makes one of 60.
            if (listKinds && range.firstIndexByte == previous.firstIndexByte + 2 * previous.indexCount)
            {
                previous.indexCount += range.indexCount;
                // The end is taken before firstVertex changes, since it needs the old start.
                // Vertices 0 to 23 merged with 24 to 39 give first 0 and count 40.
                const uint32_t end = std::max(previous.firstVertex + previous.vertexCount,
                                              range.firstVertex + range.vertexCount);
                previous.firstVertex = std::min(previous.firstVertex, range.firstVertex);
                previous.vertexCount = end - previous.firstVertex;
                continue;
            }
        }
        ranges.push_back(range);
    }
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, ranges.data(),
                       int(ranges.size()), buffers.declaration, channelMask);
    device.SetBatchingMode(0);
}

void DrawDynamicBatch(GfxDevice& device, const RenderNodeView& queue, const RenderNodeRunEntry* entries,
                      uint32_t count, uint32_t channelMask, uint32_t topology)
{
    if (count == 0)
        return;
    device.SetBatchingMode(2);
    const RenderNode& first = queue.nodes[entries[0].node];
    // The caller's channels plus the ones the capabilities require and the meshes carry.
    const uint32_t mask =
        channelMask | (GetGraphicsCaps().requiredVertexChannels & ChannelsWithin(*first.mesh, 0xFFu));
    ChannelInfoArray layout;
    // The first mesh's channels stand for all of them, which is why the grouping demands equal
    // channels and formats.
    const uint32_t stride = BuildBatchLayout(first.mesh->vertexData.GetChannels(), mask, layout);

    const int workers = std::max(GetJobWorkerCount(), 1);
    // Strips are joined mesh to mesh, so one job writes them all.
    const bool strips = topology == kTopologyStrip;
    // Shares the index limit among the workers without making tiny jobs: 4 workers get 8000 each,
    // while 16 would get 2000 and are raised to 4000.
    const uint32_t budget =
        strips ? UINT32_MAX : std::max(kDynamicBatchMaxIndices / uint32_t(workers), kMinJobIndexBudget);
    dynamic_array<BatchJob> jobs(kMemTempAlloc);
    dynamic_array<DynamicGeometryJobHeader> headers(kMemTempAlloc);
    dynamic_array<uint32_t> vertexBase(kMemTempAlloc);
    uint32_t vertices = 0;
    for (uint32_t i = 0; i < count;)
    {
        BatchJob job{i, 0};
        DynamicGeometryJobHeader header;
        header.stride = stride;
        // Recorded before the job's own meshes are added, so it is the sum of all earlier jobs'
        // vertices.
        vertexBase.push_back(vertices);
        // The budget is tested before a mesh is added, so the last one may exceed it: at 8000,
        // meshes of 900 indices stop after the ninth, at 8100.
        while (i < count && (strips || job.count < kDynamicBatchMaxMeshesPerJob) &&
               header.indexCount < budget)
        {
            const SubMesh& sub = *SubMeshOf(queue.nodes[entries[i].node], entries[i].subMesh);
            uint32_t indices = topology == kTopologyQuads ? sub.indexCount / 4 * 6 : sub.indexCount;
            // Has to match the joins and repeats written by DynamicBatchJob. Strips of 5 and 4
            // indices take 5 + 1, then 2 + 4, so 12. Every strip therefore begins at an even
            // position, which keeps its winding.
            if (topology == kTopologyStrip)
                indices += (job.count != 0 ? 2u : 0u) + (sub.indexCount & 1u);
            header.indexCount += indices;
            header.vertexCount += sub.vertexCount;
            vertices += sub.vertexCount;
            ++job.count;
            ++i;
        }
        jobs.push_back(job);
        headers.push_back(header);
    }
    SK_REFUSE_IF_VOID(jobs.size() > kDynamicBatchMaxJobs, "Dynamic batch refused: %zu jobs", jobs.size());

    // One block: the data, then the headers, jobs, vertex bases and meshes, each aligned.
    auto alignUp = [](size_t bytes) { return (bytes + 15) & ~size_t(15); };
    // Offsets are rounded up to 16, so 20 bytes take 32. As the block itself is aligned to 16,
    // each array is too.
    const size_t headersAt = alignUp(sizeof(BatchJobData));
    const size_t jobsAt = headersAt + alignUp(headers.size() * sizeof(DynamicGeometryJobHeader));
    const size_t basesAt = jobsAt + alignUp(jobs.size() * sizeof(BatchJob));
    const size_t meshesAt = basesAt + alignUp(vertexBase.size() * sizeof(uint32_t));
    const size_t total = meshesAt + size_t(count) * sizeof(BatchMesh);
    uint8_t* block = static_cast<uint8_t*>(
        AllocateWithLabel(total, 16, kMemTempJobAlloc, kAllocateMayFail, __FILE__, __LINE__));
    SK_REFUSE_IF_VOID(block == nullptr, "Dynamic batch refused: no memory for %u meshes", count);
    BatchJobData& data = *new (block) BatchJobData();
    data.layout = layout;
    data.stride = stride;
    // The channels that depend on the object's placement and so go through its world matrix.
    data.transformMask =
        (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) | (1u << kVertexChannelTangent);
    data.topology = topology;
    data.headers = reinterpret_cast<DynamicGeometryJobHeader*>(block + headersAt);
    data.jobs = reinterpret_cast<BatchJob*>(block + jobsAt);
    data.vertexBase = reinterpret_cast<uint32_t*>(block + basesAt);
    data.meshes = reinterpret_cast<BatchMesh*>(block + meshesAt);
    // The headers carry stride and counts so far. The copy in the block is the one given to the
    // device and read by the jobs, so the local array can go when this function returns.
    std::memcpy(data.headers, headers.data(), headers.size() * sizeof(DynamicGeometryJobHeader));
    std::memcpy(data.jobs, jobs.data(), jobs.size() * sizeof(BatchJob));
    std::memcpy(data.vertexBase, vertexBase.data(), vertexBase.size() * sizeof(uint32_t));
    for (uint32_t i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.nodes[entries[i].node];
        BatchMesh& batchMesh = data.meshes[i];
        batchMesh.worldMatrix = node.worldMatrix;
        batchMesh.mesh = node.mesh;
        batchMesh.range = *SubMeshOf(node, entries[i].subMesh);
        // Held until the jobs have read the mesh: on a threaded device they run after the caller
        // may have dropped its own reference.
        node.mesh->AddRef();
    }

    // The fence ties the jobs to this draw: it is handed over when they are scheduled and ended
    // before the chunk is drawn.
    const uint32_t fence = device.AllocateGeometryJobFence();
    DynamicVBOChunkHandle chunk;
    // The clean-up frees the block after the last job, wherever the device runs them.
    device.ScheduleDynamicGeometryJobs(&DynamicBatchJob, &FreeBatchJobData, &data, data.headers,
                                       int(jobs.size()), fence, topology, chunk);
    device.EndGeometryJob(fence);
    if (first.properties != nullptr)
        device.SetShaderPropertiesShared(*first.properties);
    // The jobs have already applied each node's world matrix, so drawing with any other matrix
    // would transform the vertices twice.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, 0);
    // A threaded device hands out a chunk without pointers; its render thread fills it.
    if (chunk.vertices != nullptr || chunk.id != -1)
        device.GetDynamicVBO().DrawChunk(chunk, mask, device.GetVertexDeclaration(layout));
    // After the jobs were ended; a threaded device drops the references on its render thread.
    for (uint32_t i = 0; i < count; ++i)
        device.ReleaseSharedMeshData(const_cast<SharedMeshData*>(queue.nodes[entries[i].node].mesh));
    device.SetBatchingMode(0);
}

void DrawRenderNodeRun(const RenderNodeView& queue, const RenderNodeRun& run, uint32_t channelMask)
{
    SK_REFUSE_IF_VOID(queue.device == nullptr, "DrawRenderNodeRun refused: the queue has no device");
    if (run.count == 0)
        return;
    GfxDevice& device = *queue.device;
    // Instanced runs leave before the mask is widened and before any property sheet is set here,
    // so they get the caller's mask unchanged.
    if (run.instancing != nullptr)
    {
        DrawInstancedRun(*run.instancing, queue, run.entries, run.count, channelMask, run.instancingMaterial,
                         run.instanceSH);
        return;
    }
    const RenderNode& firstNode = queue.nodes[run.entries[0].node];
    // Grouping below doesn't compare property sheets, so a caller should put only nodes that share
    // one into a run.
    if (firstNode.properties != nullptr)
        device.SetShaderPropertiesShared(*firstNode.properties);
    // Done once up front so that the grouping checks and the draws all work with the same mask.
    channelMask = WidenBatchChannelMask(channelMask);

    for (uint32_t i = 0; i < run.count;)
    {
        const RenderNodeRunEntry& entry = run.entries[i];
        const RenderNode& node = queue.nodes[entry.node];
        const SubMesh* sub = SubMeshOf(node, entry.subMesh);
        // No world matrix is set on this path, unlike for a lone mesh node further down.
        if (sub == nullptr)
        {
            DrawAlone(queue, entry, channelMask);
            ++i;
            continue;
        }
        const SharedMeshData& mesh = *node.mesh;
        // A static node takes this path even when no neighbour fits, as a group of one.
        if (node.staticBatch)
        {
            uint32_t end = i + 1;
            uint32_t indices = sub->indexCount + (sub->topology == kTopologyStrip ? 3u : 0u);
            for (; end < run.count; ++end)
            {
                const RenderNode& next = queue.nodes[run.entries[end].node];
                const SubMesh* nextSub = SubMeshOf(next, run.entries[end].subMesh);
                // DrawStaticBatch binds just the first node's buffers, so a neighbour with another
                // vertex buffer or other channels would be drawn from the wrong data.
                if (!next.staticBatch || next.staticBatchID != node.staticBatchID || nextSub == nullptr ||
                    nextSub->topology != sub->topology ||
                    FirstVertexBuffer(next) != FirstVertexBuffer(node) ||
                    ChannelsWithin(*next.mesh, channelMask) != ChannelsWithin(mesh, channelMask))
                    break;
                const uint32_t more = nextSub->indexCount + (nextSub->topology == kTopologyStrip ? 3u : 0u);
                // The first sub-mesh isn't tested, so a large one still gets drawn. With 40000
                // indices already in the group, 10000 more would pass 49152 and start a new group.
                if (indices + more > kStaticBatchMaxIndices)
                    break;
                indices += more;
            }
            DrawStaticBatch(device, queue, run.entries + i, end - i, channelMask);
            i = end;
            continue;
        }
        const uint32_t stripExtra = sub->topology == kTopologyStrip ? 1u : 0u;
        // Any of these sends the node to its own callback. They concern the first node alone; the
        // loop below repeats the ones that a neighbour can fail.
        const bool alone =
            FirstVertexBuffer(node) == nullptr || node.additionalData != nullptr ||
            sub->topology == kTopologyLineStrip || sub->indexCount + stripExtra >= kDynamicBatchMaxIndices ||
            !run.allowDynamicBatching || (node.materialFlags & kMaterialFlagNoDynamicBatching) != 0 ||
            !CanDynamicBatchMesh(mesh, channelMask, sub->vertexCount) || !HasCPUIndices(mesh, *sub);
        uint32_t end = i + 1;
        if (!alone)
        {
            // Running totals for the 16-bit indices of the chunk. The vertex total stays below
            // 0x10000, so the highest index used is 65534 at most.
            uint32_t vertices = sub->vertexCount;
            uint32_t indices = BatchIndexCount(*sub);
            for (; end < run.count; ++end)
            {
                const RenderNode& next = queue.nodes[run.entries[end].node];
                const SubMesh* nextSub = SubMeshOf(next, run.entries[end].subMesh);
                // Neighbours are compared with the group's first node, not with the one before.
                // Stopping at the first misfit keeps the draw order, as no entry is skipped over.
                if (nextSub == nullptr || next.staticBatch || next.additionalData != nullptr ||
                    (next.materialFlags & kMaterialFlagNoDynamicBatching) != 0 ||
                    nextSub->topology != sub->topology || FirstVertexBuffer(next) == nullptr ||
                    !CanDynamicBatchMesh(*next.mesh, channelMask, nextSub->vertexCount) ||
                    !HasCPUIndices(*next.mesh, *nextSub) ||
                    vertices + nextSub->vertexCount >= kDynamicBatchMaxVertices ||
                    indices + BatchIndexCount(*nextSub) > kDynamicBatchMaxIndices ||
                    !SameColorAndTexCoordFormats(mesh, *next.mesh, channelMask) ||
                    end - i >= kMaxDynamicBatchMeshes ||
                    ChannelsWithin(*next.mesh, channelMask) != ChannelsWithin(mesh, channelMask))
                    break;
                vertices += nextSub->vertexCount;
                indices += BatchIndexCount(*nextSub);
            }
        }
        // A single mesh isn't worth transforming on the CPU, so it is drawn from its own buffers
        // with its own matrix.
        if (end - i >= 2)
            DrawDynamicBatch(device, queue, run.entries + i, end - i, channelMask, sub->topology);
        else
        {
            device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
            DrawAlone(queue, entry, channelMask);
        }
        // end is at least i + 1 on every path, so the loop moves forward.
        i = end;
    }
}
