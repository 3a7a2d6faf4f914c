/*
 * Carries geometry from worker jobs and small meshes into GPU-visible buffers, and turns the
 * result into writes ended, chunks released or one batched draw. Job work is keyed by a fence
 * handle: scheduling opens the buffer write or takes a dynamic chunk and notes it in the handle's
 * table entry, and ending that handle waits for the jobs before closing what was opened. Dynamic
 * batching uses a single state record instead: begin takes a chunk, each mesh appends transformed
 * vertices and shifted 16-bit indices to it, and end releases and draws it. Both share the lazily
 * made GeometryJobTable and the device's dynamic vertex buffer.
 */
#include "Runtime/GfxDevice/GeometryJobs.h"
#include <chrono>
#include <cstring>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr uint32_t kMinGeometryJobEntries = 128;
constexpr int kGeometryJobBatchSize = 64;
constexpr uint32_t kMaxChunkStride = 65536;
constexpr uint32_t kTopologyTriangles = 0;
constexpr uint32_t kTopologyStrip = 1;
constexpr uint32_t kTopologyQuads = 2;
constexpr uint32_t kTopologyLines = 3;
constexpr uint32_t kTopologyLineStrip = 4;

// Euclid's method: for 12 and 16 the pairs run (12, 16), (16, 12), (12, 4), (4, 0), which gives 4.
// A zero b returns a unchanged.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    while (b != 0)
    {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// A steady clock never runs backwards, so the difference of two readings cannot wrap below zero.
// The unit is the clock's own tick, not a fixed time.
uint64_t NowTicks()
{
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Counts for the batching statistics. Strips are tested before subtracting because the counts are
// unsigned: two strip indices must give 0 and not a huge number. Indices that join two strips
// count as primitives too.
uint32_t PrimitivesOf(uint32_t topology, uint32_t indices)
{
    switch (topology)
    {
    case kTopologyTriangles:
        return indices / 3;
    case kTopologyStrip:
        return indices > 2 ? indices - 2 : 0;
    case kTopologyLines:
        return indices / 2;
    case kTopologyLineStrip:
        return indices > 1 ? indices - 1 : 0;
    default:
        return indices;
    }
}

// Makes entries[index] exist and never shrinks the table. The first growth goes straight to 128
// entries, so low handle indices cause no further resizing. Resizing may move the entries, so take
// a reference to an entry after this call, not before.
void GrowTable(GeometryJobTable& table, uint32_t index)
{
    const size_t wanted = index + 1 > kMinGeometryJobEntries ? index + 1 : kMinGeometryJobEntries;
    if (table.entries.size() < wanted)
        table.entries.resize(wanted);
}

uint32_t ChannelBytes(const ChannelInfo& channel)
{
    return GetVertexFormatSize(channel.format) * channel.dimension;
}
} // namespace

// Packs the vertices of several jobs, whose strides may differ, into one chunk. Each job starts at
// a multiple of its own stride, and the chunk stride is the least common multiple of them all, so
// a chunk placed at a multiple of its stride keeps every job aligned. Example: 3 vertices of 12
// bytes, then 2 of 16, give offsets 0 and 48, end 80, chunk stride 48 and 2 chunk vertices (96
// bytes). A refusal returns an empty layout.
DynamicGeometryLayout LayoutDynamicGeometryJobs(const DynamicGeometryJobHeader* jobs, int count,
                                                uint32_t* byteOffsets)
{
    DynamicGeometryLayout layout;
    uint32_t stride = 0;
    uint64_t end = 0;
    uint32_t indices = 0;
    for (int i = 0; i < count; ++i)
    {
        const DynamicGeometryJobHeader& job = jobs[i];
        indices += job.indexCount;
        // A job without vertices has no say in the stride and takes no room, but its indices were
        // already counted above. Skipping a zero stride also keeps it out of the divisions below.
        if (job.vertexCount == 0 || job.stride == 0)
        {
            byteOffsets[i] = uint32_t(end);
            continue;
        }
        stride = stride == 0
                     ? job.stride
                     : uint32_t(uint64_t(stride) / GreatestCommonDivisor(stride, job.stride) * job.stride);
        SK_REFUSE_IF(stride > kMaxChunkStride, DynamicGeometryLayout(),
                     "Dynamic geometry jobs refused: their vertex strides need a chunk stride above %u bytes",
                     kMaxChunkStride);
        // Rounds up to the next multiple of this job's stride: with end 36 and stride 16, (36 +
        // 15) / 16 * 16 = 48.
        const uint64_t start = (end + job.stride - 1) / job.stride * job.stride;
        byteOffsets[i] = uint32_t(start);
        end = start + uint64_t(job.vertexCount) * job.stride;
        // The running end is 64-bit, so the sum is tested before it is narrowed; accepted offsets
        // fit 32 bits.
        SK_REFUSE_IF(end > 0x7FFFFFFFu, DynamicGeometryLayout(),
                     "Dynamic geometry jobs refused: %llu vertex bytes", (unsigned long long)end);
    }
    layout.chunkStride = stride;
    // Rounded up so that whole chunk strides cover the last byte used. The result is a size in
    // chunk strides, not the sum of the jobs' vertex counts.
    layout.vertexCount = stride != 0 ? uint32_t((end + stride - 1) / stride) : 0;
    layout.indexCount = indices;
    return layout;
}

// Picks the masked channels that the source really has and packs them without gaps, in channel
// order, into stream 0; the return value is the vertex stride. Float channels of 3, 3 and 2
// components land at 0, 12 and 24 with stride 32. Channels left out keep dimension 0, which later
// code reads as absent. The batch is cleared first, so it must not be the same object as the
// source.
uint32_t BuildBatchLayout(const ChannelInfoArray& source, uint32_t channelMask, ChannelInfoArray& batch)
{
    batch = ChannelInfoArray();
    uint32_t offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& channel = source.channels[c];
        if ((channelMask & (1u << c)) == 0 || channel.dimension == 0)
            continue;
        batch.channels[c] = channel;
        batch.channels[c].stream = 0;
        batch.channels[c].offset = uint8_t(offset);
        offset += ChannelBytes(channel);
    }
    return offset;
}

// Writes vertexCount vertices in the batch layout, starting with the mesh's vertex firstVertex.
// The per-channel decisions are made once, before the vertex loop, so the loop just follows the
// steps. Returns the vertices written, which is 0 when there is no destination or no source
// memory.
uint32_t TransformBatchVertices(uint8_t* destination, const ChannelInfoArray& batchLayout,
                                uint32_t batchStride, uint32_t transformMask, const BatchMeshSource& mesh,
                                const Matrix4x4f& matrix, uint32_t firstVertex, uint32_t vertexCount)
{
    if (destination == nullptr || mesh.vertices == nullptr)
        return 0;
    // The channels' work, planned once per mesh: transformed points or directions, copies, zeros.
    enum Kind : uint8_t
    {
        kPoint,
        kDirection,
        kCopy,
        kZero,
    };
    struct Step
    {
        Kind kind;
        uint8_t source;
        uint8_t target;
        uint8_t bytes; // copies and zeros; the float count after the three of a transform
    };
    Step steps[kVertexChannelCount];
    int stepCount = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& out = batchLayout.channels[c];
        const ChannelInfo& in = mesh.layout.channels[c];
        if (out.dimension == 0)
            continue;
        Step& step = steps[stepCount++];
        step.source = in.offset;
        step.target = out.offset;
        step.bytes = uint8_t(ChannelBytes(out));
        // A channel is transformed when its mask bit is set and both sides are float with the same
        // dimension of at least 3. Otherwise its bytes are copied as they are, even if the mask
        // asks for a transform.
        const bool floats3 = in.format == kVertexFormatFloat && in.dimension >= 3 &&
                             out.format == kVertexFormatFloat && out.dimension == in.dimension &&
                             (transformMask & (1u << c)) != 0;
        // The batch has this channel but the mesh does not, so it is filled with zeros; leaving it
        // out would keep whatever bytes the chunk memory held.
        if (in.dimension == 0)
            step.kind = kZero;
        else if (floats3 && c == kVertexChannelPosition)
            step.kind = kPoint;
        else if (floats3 && (c == kVertexChannelNormal || c == kVertexChannelTangent))
            step.kind = kDirection;
        else
            step.kind = kCopy;
        // For transforms this becomes the byte size of what follows the first three floats. A
        // four-component tangent gives (4 - 3) * 4 = 4, so its last component is copied
        // untransformed; three components give 0 and no extra copy.
        if (step.kind == kPoint || step.kind == kDirection)
            step.bytes = uint8_t((in.dimension - 3) * 4);
    }
    const float* m = matrix.GetPtr();
    const uint8_t* source = mesh.vertices + size_t(firstVertex) * mesh.stride;
    for (uint32_t v = 0; v < vertexCount; ++v, source += mesh.stride, destination += batchStride)
        for (int i = 0; i < stepCount; ++i)
        {
            const Step& step = steps[i];
            switch (step.kind)
            {
            case kPoint:
            case kDirection:
            {
                // Copied through a local array because channel offsets and strides need not leave
                // the bytes aligned for float access.
                float p[3];
                std::memcpy(p, source + step.source, sizeof(p));
                // Column-major: element (row, column) at column * 4 + row.
                float r[3];
                // Points add the translation column, directions do not. Directions are not
                // normalised again, so any scale in the matrix shows in their length.
                for (int row = 0; row < 3; ++row)
                    r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] +
                             (step.kind == kPoint ? m[12 + row] : 0.0f);
                std::memcpy(destination + step.target, r, sizeof(r));
                if (step.bytes != 0)
                    std::memcpy(destination + step.target + 12, source + step.source + 12, step.bytes);
                break;
            }
            case kCopy:
                std::memcpy(destination + step.target, source + step.source, step.bytes);
                break;
            case kZero:
                std::memset(destination + step.target, 0, step.bytes);
                break;
            }
        }
    return vertexCount;
}

// Moves indices that count from firstVertex so that they count from vertexOffset. With
// previousIndex it first repeats that index and the new mesh's first one, which joins two strips
// through triangles of no area: after 5, 6, 7 the strip 8, 9, 10 is written as 7, 8, 8, 9, 10. The
// destination needs room for those two extra indices.
uint32_t CopyIndicesWithOffset(uint16_t* destination, const uint16_t* source, uint32_t indexCount,
                               uint32_t firstVertex, uint32_t vertexOffset, const uint16_t* previousIndex)
{
    // The shift may be negative and relies on 16-bit wrap-around: from firstVertex 100 to
    // vertexOffset 40 it is 65476, and index 103 becomes 65579 - 65536 = 43.
    const uint16_t shift = uint16_t(vertexOffset - firstVertex);
    uint32_t written = 0;
    if (previousIndex != nullptr && indexCount != 0)
    {
        destination[written++] = *previousIndex;
        destination[written++] = uint16_t(source[0] + shift);
    }
    for (uint32_t i = 0; i < indexCount; ++i)
        destination[written++] = uint16_t(source[i] + shift);
    return written;
}

// Appends one mesh at write pointers the caller has already advanced and returns the number of
// indices written, so 0 means either a refusal or a mesh without indices. All checks run before
// the first write; a refused mesh leaves both destinations untouched.
uint32_t AppendMeshToBatch(uint8_t* vertexWrite, uint16_t* indexWrite, const ChannelInfoArray& batchLayout,
                           uint32_t batchStride, uint32_t transformMask, const BatchMeshSource& mesh,
                           const Matrix4x4f& matrix, uint32_t vertexCount, const uint16_t* indices,
                           uint32_t indexCount, uint32_t firstVertex, uint32_t indexOffset)
{
    // The highest index a 16-bit value holds is 65535, so 65000 vertices before plus 536 new ones
    // (65536) still pass and 537 do not.
    SK_REFUSE_IF(uint64_t(indexOffset) + vertexCount > 0x10000u, 0u,
                 "Mesh not appended to the batch: %u vertices after vertex %u do not fit 16-bit indices",
                 vertexCount, indexOffset);
    SK_REFUSE_IF(indexCount != 0 && (indices == nullptr || indexWrite == nullptr), 0u,
                 "Mesh not appended to the batch: no indices to read or write");
    // The test against firstVertex comes first, since the subtraction after it would be
    // meaningless for a smaller index.
    for (uint32_t i = 0; i < indexCount; ++i)
        SK_REFUSE_IF(indices[i] < firstVertex || indices[i] - firstVertex >= vertexCount, 0u,
                     "Mesh not appended to the batch: index %u lies outside its %u vertices from %u",
                     uint32_t(indices[i]), vertexCount, firstVertex);
    TransformBatchVertices(vertexWrite, batchLayout, batchStride, transformMask, mesh, matrix, firstVertex,
                           vertexCount);
    return indexCount != 0
               ? CopyIndicesWithOffset(indexWrite, indices, indexCount, firstVertex, indexOffset, nullptr)
               : 0u;
}

// Splits each quad a, b, c, d along a-c into a, b, c and a, c, d, which keeps its winding. One to
// three indices left at the end are dropped: 10 indices give 2 quads and 12 written. The output
// grows faster than the input is read, so the two arrays must not overlap, and the output needs
// indexCount / 4 * 6 entries.
uint32_t ConvertQuadsToTriangles(const uint16_t* quads, uint32_t indexCount, uint16_t* triangles)
{
    uint32_t written = 0;
    for (uint32_t q = 0; q + 4 <= indexCount; q += 4)
    {
        const uint16_t a = quads[q], b = quads[q + 1], c = quads[q + 2], d = quads[q + 3];
        const uint16_t triangle[6] = {a, b, c, a, c, d};
        std::memcpy(triangles + written, triangle, sizeof(triangle));
        written += 6;
    }
    return written;
}

GeometryJobTable::GeometryJobTable()
    : entries(kMemGfxDevice), handles(kMemGfxDevice), quadScratch(kMemTempAlloc), asyncFences(kMemGfxDevice)
{
}

// ---- The device's operations

GeometryJobTable& GfxDevice::GetGeometryJobs()
{
    // Made at first use. The functions that end or wait for work test the pointer themselves, so a
    // device that never had jobs does not create a table there.
    if (m_GeometryJobs == nullptr)
        m_GeometryJobs = SK_NEW(GeometryJobTable, kMemGfxDevice)();
    return *m_GeometryJobs;
}

uint32_t GfxDevice::AllocateGeometryJobFence()
{
    return GetGeometryJobs().handles.Allocate();
}

// Opens the buffer writes here, on the calling thread, and gives the jobs plain memory to fill.
// Each job receives its output record by pointer, so that record must outlive the job. The writes
// stay open until the fence is ended.
void GfxDevice::ScheduleGeometryJobs(JobFunc jobFunction, const GeometryBufferJob* jobs, int count)
{
    GeometryJobTable& table = GetGeometryJobs();
    // The jobs reach the workers in groups of kGeometryJobBatchSize and the rest when the
    // dispatcher goes out of scope, instead of one queue operation per record.
    JobBatchDispatcher dispatcher(0, kGeometryJobBatchSize);
    GrowTable(table, 0);
    for (int i = 0; i < count; ++i)
    {
        const GeometryBufferJob& job = jobs[i];
        SK_REFUSE_IF_VOID(job.output == nullptr || !table.handles.IsValid(job.fence),
                          "Geometry job refused: no output record or no valid fence handle");
        GrowTable(table, HandlePool::GetIndex(job.fence));
        GeometryJobTable::Entry& entry = table.entries[HandlePool::GetIndex(job.fence)];
        *job.output = GeometryJobOutput();
        if (job.vertexBuffer != nullptr)
        {
            job.output->vertices = BeginBufferWrite(job.vertexBuffer, job.vertexOffset, job.vertexBytes);
            // The entry notes a buffer only when its write really began, because FinishEntry ends
            // a write for each buffer noted. The job is scheduled either way and finds a null
            // pointer if the write failed.
            if (job.output->vertices != nullptr)
            {
                entry.vertexBuffer = job.vertexBuffer;
                entry.vertexBytes = job.vertexBytes;
                job.output->vertexBytes = job.vertexBytes;
            }
        }
        if (job.indexBuffer != nullptr)
        {
            job.output->indices = BeginBufferWrite(job.indexBuffer, job.indexOffset, job.indexBytes);
            if (job.output->indices != nullptr)
            {
                entry.indexBuffer = job.indexBuffer;
                entry.indexBytes = job.indexBytes;
                job.output->indexBytes = job.indexBytes;
            }
        }
        dispatcher.ScheduleJob(entry.fence, jobFunction, job.output);
    }
}

// Gives a set of jobs one shared chunk: lays out their vertices, takes the chunk, fills in each
// job's pointers and then schedules them under one fence. If the layout is refused or no chunk can
// be had, the jobs still run, with null pointers, so job functions must cope with that and the
// clean-up still happens.
void GfxDevice::ScheduleDynamicGeometryJobs(JobForEachFunc jobFunction, JobFunc cleanupFunction,
                                            void* jobData, DynamicGeometryJobHeader* jobs, int jobCount,
                                            uint32_t fence, uint32_t topology, DynamicVBOChunkHandle& chunk)
{
    GeometryJobTable& table = GetGeometryJobs();
    // The caller's handle names the chunk (the render thread passes the client's, which the
    // client's later draws carry); its memory pointers are the device's to fill.
    chunk.vertices = nullptr;
    chunk.indices = nullptr;
    // A refused call still hands the job data to the clean-up, which owns freeing it.
    const bool refused = jobCount < 0 || (jobCount > 0 && jobs == nullptr) || !table.handles.IsValid(fence);
    if (refused && cleanupFunction != nullptr)
        cleanupFunction(jobData);
    SK_REFUSE_IF_VOID(refused, "Dynamic geometry jobs refused: no jobs or no valid fence handle");
    GrowTable(table, HandlePool::GetIndex(fence));
    GeometryJobTable::Entry& entry = table.entries[HandlePool::GetIndex(fence)];

    dynamic_array<uint32_t> offsets(kMemTempAlloc);
    offsets.resize_uninitialized(size_t(jobCount));
    const DynamicGeometryLayout layout = LayoutDynamicGeometryJobs(jobs, jobCount, offsets.data());
    bool haveChunk = false;
    if (layout.vertexCount != 0 || layout.indexCount != 0)
    {
        haveChunk =
            GetDynamicVBO().GetChunk(layout.chunkStride, layout.vertexCount, layout.indexCount,
                                     topology == kTopologyQuads ? kTopologyTriangles : topology, chunk);
        if (haveChunk)
        {
            // The entry keeps its own copy of the handle and the sizes, so that ending the fence
            // can release the chunk without the caller's help.
            entry.chunk = chunk;
            entry.chunkVertices = layout.vertexCount;
            entry.chunkIndices = layout.indexCount;
        }
    }
    uint32_t indicesBefore = 0;
    // Index ranges follow one another in job order. The position advances even for jobs that get
    // no pointer, matching the total in the layout: counts 6, 0 and 12 start at 0, 6 and 6.
    for (int i = 0; i < jobCount; ++i)
    {
        DynamicGeometryJobHeader& job = jobs[i];
        const bool vertices =
            haveChunk && chunk.vertices != nullptr && job.vertexCount != 0 && job.stride != 0;
        const bool indices = haveChunk && chunk.indices != nullptr && job.indexCount != 0;
        job.vertices = vertices ? chunk.vertices + offsets[size_t(i)] : nullptr;
        job.indices = indices ? chunk.indices + indicesBefore : nullptr;
        indicesBefore += job.indexCount;
    }
    ScheduleJobForEach(entry.fence, jobFunction, jobData, uint32_t(jobCount), cleanupFunction,
                       kJobScheduleImmediate);
}

namespace
{
// Waits for the entry's jobs, then closes the buffer writes or releases the chunk. The wait must
// come first, since workers may still be writing to that memory. The fields are cleared
// afterwards, so finishing an entry again closes nothing twice. The buffer branch returns before
// the chunk is looked at: one fence is meant for one kind of work.
void FinishEntry(GfxDevice& device, GeometryJobTable::Entry& entry)
{
    if (entry.vertexBuffer != nullptr || entry.indexBuffer != nullptr)
    {
        SyncFence(entry.fence);
        if (entry.vertexBuffer != nullptr)
            device.EndBufferWrite(entry.vertexBuffer, entry.vertexBytes);
        if (entry.indexBuffer != nullptr)
            device.EndBufferWrite(entry.indexBuffer, entry.indexBytes);
        entry.vertexBuffer = nullptr;
        entry.indexBuffer = nullptr;
        entry.vertexBytes = entry.indexBytes = 0;
        return;
    }
    SyncFence(entry.fence);
    if (entry.chunkVertices != 0 || entry.chunkIndices != 0)
    {
        if (entry.chunk.vertices != nullptr || entry.chunk.indices != nullptr)
            device.GetDynamicVBO().ReleaseChunk(entry.chunk, entry.chunkVertices, entry.chunkIndices);
        entry.chunk = DynamicVBOChunkHandle();
        entry.chunkVertices = entry.chunkIndices = 0;
    }
}
} // namespace

// Ends one job or set of jobs and blocks until it is done. An invalid fence is ignored.
void GfxDevice::EndGeometryJob(uint32_t fence)
{
    if (m_GeometryJobs == nullptr || !m_GeometryJobs->handles.IsValid(fence))
        return;
    m_GeometryJobs->handles.Free(fence);
    const uint32_t index = HandlePool::GetIndex(fence);
    // A handle can be allocated without any job ever being scheduled on it, and the table may then
    // be too short to hold its index.
    if (index < m_GeometryJobs->entries.size())
        FinishEntry(*this, m_GeometryJobs->entries[index]);
}

void GfxDevice::EndAllGeometryJobs()
{
    if (m_GeometryJobs == nullptr)
        return;
    // Walks the whole table instead of the live handles; entries with no open write or chunk
    // merely have their fence synced. The handles are freed once all the work is closed.
    for (GeometryJobTable::Entry& entry : m_GeometryJobs->entries)
        FinishEntry(*this, entry);
    m_GeometryJobs->handles.FreeAll();
}

// Collects fences of jobs that have no table entry, to be waited for together in SyncAsyncJobs.
// Empty fences are dropped, so they do not create the table.
void GfxDevice::AddAsyncJobFence(const JobFence& fence)
{
    if (!fence.IsEmpty())
        GetGeometryJobs().asyncFences.push_back(fence);
}

void GfxDevice::SyncAsyncJobs()
{
    if (m_GeometryJobs != nullptr)
    {
        for (JobFence& fence : m_GeometryJobs->asyncFences)
            SyncFence(fence);
        m_GeometryJobs->asyncFences.clear();
    }
    // Comes after the waits, so the jobs registered through AddAsyncJobFence have finished before
    // the cached declarations are released.
    if (GetGraphicsJobsEnabled())
        ReleaseCachedVertexDeclarations();
}

// Takes a chunk big enough for the whole batch and records how meshes are to be written into it. A
// call while a batch is open is refused and leaves that batch as it was. The declaration is kept
// as a pointer and must stay valid until EndDynamicBatching draws with it.
void GfxDevice::BeginDynamicBatching(const ChannelInfoArray& layout, uint32_t transformChannelMask,
                                     uint32_t stride, VertexDeclaration* declaration, int maxVertices,
                                     int maxIndices, uint32_t topology)
{
    GeometryJobTable::Batching& state = GetGeometryJobs().batching;
    SK_REFUSE_IF_VOID(state.active, "BeginDynamicBatching refused: a batch is already open");
    SK_REFUSE_IF_VOID(maxVertices < 0 || maxIndices < 0 || stride == 0,
                      "BeginDynamicBatching refused: negative counts or no vertex stride");
    state = GeometryJobTable::Batching();
    state.startTicks = NowTicks();
    state.layout = layout;
    state.transformMask = transformChannelMask;
    state.stride = stride;
    state.declaration = declaration;
    state.maxVertices = uint32_t(maxVertices);
    // Quads are stored as triangles, so every 4 indices need room for 6: a limit of 8 becomes 12.
    state.maxIndices = topology == kTopologyQuads ? uint32_t(maxIndices) / 4 * 6 : uint32_t(maxIndices);
    state.quads = topology == kTopologyQuads;
    state.topology = state.quads ? kTopologyTriangles : topology;
    // Without a chunk the batch stays inactive, and the mesh and end calls that follow do nothing.
    state.active =
        GetDynamicVBO().GetChunk(stride, state.maxVertices, state.maxIndices, state.topology, state.chunk);
}

// Appends one mesh to the open batch, its vertices already moved by the matrix. A mesh that does
// not fit is refused without changing the counters, so the meshes already in the batch can still
// be drawn.
void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const BatchMeshSource& mesh, int firstVertex,
                                 int vertexCount, const uint16_t* indices, int indexCount)
{
    GeometryJobTable& table = GetGeometryJobs();
    GeometryJobTable::Batching& state = table.batching;
    if (!state.active)
        return;
    SK_REFUSE_IF_VOID(firstVertex < 0 || vertexCount < 0 || indexCount < 0 ||
                          (indexCount > 0 && indices == nullptr),
                      "DynamicBatchMesh refused: negative counts or no indices");
    const uint16_t* source = indices;
    uint32_t count = uint32_t(indexCount);
    if (state.quads)
    {
        // The scratch array is reused for each mesh; its contents are copied into the chunk before
        // this call returns.
        if (!table.quadScratch.resize_uninitialized(size_t(count) / 4 * 6))
            return;
        count = ConvertQuadsToTriangles(indices, count, table.quadScratch.data());
        source = table.quadScratch.data();
    }
    // The first mesh of a strip batch has nothing to join to; later ones need two more indices.
    // With room for 10 and 5 written, a strip of 4 needs 5 + 4 + 2 = 11 and is refused.
    const uint32_t joinIndices = state.topology == kTopologyStrip && state.indicesWritten != 0 ? 2u : 0u;
    SK_REFUSE_IF_VOID(state.verticesWritten + uint32_t(vertexCount) > state.maxVertices ||
                          (count != 0 && state.indicesWritten + count + joinIndices > state.maxIndices),
                      "DynamicBatchMesh refused: the mesh does not fit the batch's chunk");
    // Indices go first because they are shifted by verticesWritten, which must still be the number
    // of vertices before this mesh; the vertex step below advances it.
    if (count != 0 && state.chunk.indices != nullptr)
    {
        uint16_t* indexWrite = state.chunk.indices + state.indicesWritten;
        // The last index written so far, which sits just before the write position and is what the
        // joining triangles start from.
        const uint16_t* previous = joinIndices != 0 ? indexWrite - 1 : nullptr;
        state.indicesWritten += CopyIndicesWithOffset(indexWrite, source, count, uint32_t(firstVertex),
                                                      state.verticesWritten, previous);
    }
    state.verticesWritten += TransformBatchVertices(
        state.chunk.vertices + size_t(state.verticesWritten) * state.stride, state.layout, state.stride,
        state.transformMask, mesh, matrix, uint32_t(firstVertex), uint32_t(vertexCount));
    ++state.meshesWritten;
}

// Closes the open batch, draws it as one chunk and records its statistics. Does nothing when no
// batch is active.
void GfxDevice::EndDynamicBatching(uint32_t transformType)
{
    if (m_GeometryJobs == nullptr || !m_GeometryJobs->batching.active)
        return;
    GeometryJobTable::Batching& state = m_GeometryJobs->batching;
    DynamicVBO& vbo = GetDynamicVBO();
    // Released before the draw with the counts really written, which may be lower than the maximum
    // the chunk was asked for.
    vbo.ReleaseChunk(state.chunk, state.verticesWritten, state.indicesWritten);
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices were already transformed when they were appended, so the draw must not apply
    // another world matrix. Nothing here puts the former matrix back.
    SetWorldMatrixAndType(identity, transformType);
    uint32_t channelMask = 0;
    // Rebuilds the mask from the channels present in the batch layout: channels 0 and 3 give
    // binary 1001, or 9.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (state.layout.channels[c].dimension != 0)
            channelMask |= 1u << c;
    vbo.DrawChunk(state.chunk, channelMask, state.declaration);
    m_Stats.Add(GfxDeviceStats::kDynamicBatches, 1);
    m_Stats.Add(GfxDeviceStats::kDynamicBatchedMeshes, int32_t(state.meshesWritten));
    m_Stats.Add(GfxDeviceStats::kDynamicBatchedPrimitives,
                int32_t(PrimitivesOf(state.topology, state.indicesWritten)));
    m_Stats.Add(GfxDeviceStats::kDynamicBatchedVertices, int32_t(state.verticesWritten));
    // Covers all the time since BeginDynamicBatching, including whatever the caller did between
    // meshes. The 64-bit value is split over two 32-bit counters: 0x100000005 ticks add 5 to the
    // low one and 1 to the high one.
    const uint64_t elapsed = NowTicks() - state.startTicks;
    m_Stats.Add(GfxDeviceStats::kDynamicBatchingTicksLow, int32_t(uint32_t(elapsed)));
    m_Stats.Add(GfxDeviceStats::kDynamicBatchingTicksHigh, int32_t(uint32_t(elapsed >> 32)));
    // Clears the active flag with everything else, which is what lets the next
    // BeginDynamicBatching through.
    state = GeometryJobTable::Batching();
}
