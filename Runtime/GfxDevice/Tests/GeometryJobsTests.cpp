// Geometry jobs and device-level dynamic batching of the base device.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobSystem.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// One row of the layout table: the jobs and the layout expected for them. The offsets are bytes
// from the start of the chunk, while chunkVertices counts in units of chunkStride.
struct LayoutCase
{
    std::vector<DynamicGeometryJobHeader> jobs;
    uint32_t chunkStride;
    uint32_t chunkVertices;
    std::vector<uint32_t> offsets;
};

// Sets the counts and the stride only. Scheduling fills in the vertex and index pointers later.
DynamicGeometryJobHeader Job(uint32_t vertices, uint32_t stride, uint32_t indices = 0)
{
    DynamicGeometryJobHeader job;
    job.vertexCount = vertices;
    job.stride = stride;
    job.indexCount = indices;
    return job;
}

// Each job writes its index into every vertex byte and index it owns.
struct JobData
{
    DynamicGeometryJobHeader* headers;
    int cleanups = 0;
};

// Writes index + 1 rather than index, so the output of job 0 differs from memory that is still
// zero. A job without vertices or indices has a null pointer for them and skips that part.
void FillJob(void* userData, uint32_t index)
{
    const DynamicGeometryJobHeader& job = static_cast<JobData*>(userData)->headers[index];
    if (job.vertices != nullptr)
        std::memset(job.vertices, int(index + 1), size_t(job.vertexCount) * job.stride);
    for (uint32_t i = 0; job.indices != nullptr && i < job.indexCount; ++i)
        job.indices[i] = uint16_t(index + 1);
}

// Counts its runs, so a test can tell a clean-up that ran twice from one that ran once.
void CleanupJobs(void* userData)
{
    ++static_cast<JobData*>(userData)->cleanups;
}

ChannelInfoArray PositionOnly()
{
    ChannelInfoArray layout = {};
    layout.channels[kVertexChannelPosition] = {0, 0, kVertexFormatFloat, 3};
    return layout;
}
} // namespace

TEST(GeometryJobs, DynamicJobsShareAChunkAtOffsetsOfTheirOwnStride)
{
    // The chunk stride is the least common multiple of the strides in use: 12 and 16 give 48. The
    // first row ends at 84 + 60 = 144 bytes, which is 3 chunk vertices. In the second row the
    // stride of the empty job does not count, so the stride stays 12 and 60 bytes make 5 vertices.
    const LayoutCase kCases[] = {
        // 36 bytes, then the first multiple of 16 at or after 36, then of 12 after 80.
        {{Job(3, 12), Job(2, 16), Job(5, 12)}, 48, 3, {0, 48, 84}},
        // A job without vertices takes no space.
        {{Job(3, 12), Job(0, 16), Job(2, 12)}, 12, 5, {0, 36, 36}},
        {{Job(0, 12, 6)}, 0, 0, {0}},
    };
    for (const LayoutCase& c : kCases)
    {
        std::vector<uint32_t> offsets(c.jobs.size());
        const DynamicGeometryLayout layout =
            LayoutDynamicGeometryJobs(c.jobs.data(), int(c.jobs.size()), offsets.data());
        EXPECT_EQ(c.chunkStride, layout.chunkStride);
        EXPECT_EQ(c.chunkVertices, layout.vertexCount);
        EXPECT_EQ(c.offsets, offsets);
    }
}

TEST(GeometryJobs, ScheduledDynamicJobsFillTheirPartsAndTheChunkIsReleasedOnce)
{
    ResetGraphicsCaps();
    NullRenderDevice device;
    // Vertex bytes run from 0 to 36 for the first job and from 48 to 80 for the third; the empty
    // job in between gets none. The nine indices lie back to back, three and then six.
    DynamicGeometryJobHeader headers[3] = {Job(3, 12, 3), Job(0, 16, 0), Job(2, 16, 6)};
    JobData data{headers};
    const uint32_t fence = device.AllocateGeometryJobFence();
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicGeometryJobs(&FillJob, &CleanupJobs, &data, headers, 3, fence, 0, chunk);
    ASSERT_NE(nullptr, chunk.vertices);
    EXPECT_EQ(chunk.vertices, headers[0].vertices);
    EXPECT_EQ(nullptr, headers[1].vertices) << "no vertices, no pointer";
    EXPECT_EQ(chunk.vertices + 48, headers[2].vertices);
    EXPECT_EQ(chunk.indices + 3, headers[2].indices);
    // Ending the fence waits for the jobs and releases the chunk. The repeated end and the later
    // end of all jobs must find nothing left to do, or the release and clean-up counts would go
    // past 1.
    device.EndGeometryJob(fence);
    device.EndGeometryJob(fence);
    device.EndAllGeometryJobs();
    EXPECT_EQ(1, data.cleanups);
    auto& vbo = static_cast<NullDynamicVBO&>(device.GetDynamicVBO());
    EXPECT_EQ(1, vbo.releasedChunks) << "a second end of the same fence does nothing";
    // The null dynamic buffer records what it is asked to draw, which lets the test look at the
    // chunk's contents after the release.
    vbo.DrawChunk(chunk, 1, nullptr);
    ASSERT_EQ(1u, vbo.drawn.size());
    const std::vector<uint8_t>& bytes = vbo.drawn[0].vertices;
    // The jobs end at byte 80, which is rounded up to the next multiple of 48.
    ASSERT_EQ(96u, bytes.size()) << "two chunk vertices of stride 48";
    EXPECT_EQ(1, bytes[35]);
    EXPECT_EQ(0, bytes[40]) << "the gap up to the next multiple of 16";
    EXPECT_EQ(3, bytes[48]);
    // Byte 79 is the last one of the third job: 48 + 2 * 16 - 1.
    EXPECT_EQ(3, bytes[79]);
    EXPECT_EQ((std::vector<uint16_t>{1, 1, 1, 3, 3, 3, 3, 3, 3}), vbo.drawn[0].indices);
}

// The clean-up owns the caller's job data, so a refused call still runs it, once.
TEST(GeometryJobs, ARefusedDynamicScheduleStillCleansUpTheJobData)
{
    ResetGraphicsCaps();
    NullRenderDevice device;
    DynamicGeometryJobHeader headers[1] = {Job(3, 12)};
    const uint32_t fence = device.AllocateGeometryJobFence();
    struct Case
    {
        DynamicGeometryJobHeader* jobs;
        int count;
        uint32_t fence;
    };
    // Each row has one bad argument: fence 0, a null job array, and a negative count. Zero is
    // therefore no usable fence number; fences come from AllocateGeometryJobFence.
    const Case kCases[] = {{headers, 1, 0}, {nullptr, 1, fence}, {headers, -1, fence}};
    for (const Case& c : kCases)
    {
        LogCapture log;
        // Fresh for each case, so the count of 1 belongs to this call alone.
        JobData data{headers};
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicGeometryJobs(&FillJob, &CleanupJobs, &data, c.jobs, c.count, c.fence, 0, chunk);
        EXPECT_EQ(1, data.cleanups);
        EXPECT_TRUE(log.Contains("Dynamic geometry jobs refused"));
        EXPECT_EQ(nullptr, chunk.vertices);
    }
    device.EndAllGeometryJobs();
}

TEST(GeometryJobs, DeviceBatchingDrawsQuadsAsTrianglesAndStripsJoined)
{
    ResetGraphicsCaps();
    NullRenderDevice device;
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    BatchMeshSource mesh;
    mesh.layout = PositionOnly();
    mesh.vertices = reinterpret_cast<const uint8_t*>(positions);
    mesh.stride = 12;
    Matrix4x4f moved;
    moved.SetIdentity();
    // Element 12 is the x translation of a column-major matrix.
    moved[12] = 10.0f;
    const uint16_t quad[4] = {0, 1, 2, 3};

    // The last argument is the topology, 2 for quads here and 1 for strips below. The 8 and 8
    // before it are the vertices and indices the two meshes need together, counted before quads
    // are turned into triangles.
    device.BeginDynamicBatching(PositionOnly(), 1, 12, nullptr, 8, 8, 2);
    device.DynamicBatchMesh(moved, mesh, 0, 4, quad, 4);
    // The same mesh again: its indices 0 to 3 must come out as 4 to 7, behind the four vertices of
    // the first append.
    device.DynamicBatchMesh(moved, mesh, 0, 4, quad, 4);
    device.EndDynamicBatching(0);
    auto& vbo = static_cast<NullDynamicVBO&>(device.GetDynamicVBO());
    ASSERT_EQ(1u, vbo.drawn.size());
    EXPECT_EQ(0u, vbo.drawn[0].topology) << "quads are drawn as triangles";
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), vbo.drawn[0].indices);
    float x;
    // Byte 12 is the x of vertex 1, which is 1 in the mesh and 11 after the move by 10.
    std::memcpy(&x, vbo.drawn[0].vertices.data() + 12, sizeof(x));
    EXPECT_EQ(11.0f, x) << "positions are moved by the matrix";
    EXPECT_EQ(1, device.GetFrameStats().counters[GfxDeviceStats::kDynamicBatches]);
    // Two quads count as the four triangles they are drawn as.
    EXPECT_EQ(4, device.GetFrameStats().counters[GfxDeviceStats::kDynamicBatchedPrimitives]);

    const uint16_t strip[3] = {0, 1, 2};
    const uint16_t laterStrip[3] = {1, 2, 3};
    // Room for 16 indices, as joining strips adds some: 3 + 3 mesh indices and 2 joining ones make
    // 8.
    device.BeginDynamicBatching(PositionOnly(), 1, 12, nullptr, 8, 16, 1);
    device.DynamicBatchMesh(moved, mesh, 0, 3, strip, 3);
    // This mesh part starts at vertex 1 of the source and is placed behind three batch vertices,
    // so source index i becomes i - 1 + 3: 1, 2, 3 turn into 3, 4, 5.
    device.DynamicBatchMesh(moved, mesh, 1, 3, laterStrip, 3);
    device.EndDynamicBatching(0);
    ASSERT_EQ(2u, vbo.drawn.size());
    // Repeating 2 and 3 yields only triangles with two equal corners between the strips. These
    // have no area, so no visible triangle links the two meshes.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 3, 3, 4, 5}), vbo.drawn[1].indices)
        << "joined by the last and the next index; the second mesh's vertex 1 lands at 3";
}

namespace
{
// Shared by the test thread and the worker: the job sets started once it runs, and the test sets
// gate to let it write and finish.
struct GatedJobs
{
    DynamicGeometryJobHeader header;
    std::atomic<bool> started{false};
    std::atomic<bool> gate{false};
};

void GatedFill(void* userData, uint32_t)
{
    GatedJobs& jobs = *static_cast<GatedJobs*>(userData);
    jobs.started.store(true, std::memory_order_release);
    // Spins until the test opens the gate, so whoever waits for this job hangs if the gate stays
    // shut. The write comes after the loop, which makes a release that did not wait show up as a
    // missing 7.
    while (!jobs.gate.load(std::memory_order_acquire))
        std::this_thread::yield();
    std::memset(jobs.header.vertices, 7, size_t(jobs.header.vertexCount) * jobs.header.stride);
}

// Counts releases and keeps the bytes the chunk held when it was released.
class SnapshotVBO : public NullDynamicVBO
{
public:
    void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount) override
    {
        // Read before the base class takes the chunk back, as the handle's memory is only sure to
        // be usable until then.
        releasedFirstByte.store(chunk.vertices != nullptr ? chunk.vertices[0] : 0, std::memory_order_release);
        NullDynamicVBO::ReleaseChunk(chunk, vertexCount, indexCount);
        // Stored last, so a thread that sees true also sees the byte recorded above.
        released.store(true, std::memory_order_release);
    }
    // The initial -1 cannot be mistaken for a byte value, so it stands for no release so far.
    std::atomic<int> releasedFirstByte{-1};
    std::atomic<bool> released{false};
};

class SnapshotDevice : public NullRenderDevice
{
public:
    // Tests cast the result of GetDynamicVBO to SnapshotVBO, which holds only because this
    // override makes that type.
    DynamicVBO* CreateDynamicVBO() override { return SK_NEW(SnapshotVBO, kMemGfxDevice)(); }
};
} // namespace

// The job is held while it writes; ending its fence meanwhile must wait for it before the chunk
// goes back to the dynamic buffer.
TEST(GeometryJobs, EndingAFenceWaitsForItsJobBeforeTheChunkIsReleased)
{
    ResetGraphicsCaps();
    // A real worker is needed, since the job blocks until this thread opens the gate. The inner
    // scope destroys the device before the queue is taken down.
    CreateJobQueue("Geometry Job Test", kJobWorkerThreadName, 1);
    {
        SnapshotDevice device;
        GatedJobs jobs;
        jobs.header = Job(4, 16);
        const uint32_t fence = device.AllocateGeometryJobFence();
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicGeometryJobs(&GatedFill, nullptr, &jobs, &jobs.header, 1, fence, 0, chunk);
        // Without this wait the fence might be ended before the job has begun, and the case of a
        // job in the middle of its work would not be tested.
        while (!jobs.started.load(std::memory_order_acquire))
            std::this_thread::yield();
        auto& vbo = static_cast<SnapshotVBO&>(device.GetDynamicVBO());
        // Ended on another thread because the call blocks until the gate opens, and it is this
        // thread that opens it.
        std::thread ender([&] { device.EndGeometryJob(fence); });
        // Gives the other thread time to reach its wait. If it is slower than that, the chunk is
        // still unreleased and the check below holds all the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(vbo.released.load(std::memory_order_acquire)) << "released while its job still writes";
        jobs.gate.store(true, std::memory_order_release);
        ender.join();
        EXPECT_TRUE(vbo.released.load());
        // The job's 7 was already in the chunk at the release, so the release came after the
        // write.
        EXPECT_EQ(7, vbo.releasedFirstByte.load());
    }
    DestroyJobQueue();
}

namespace
{
// Counts the buffer writes it ends.
class BufferWriteDevice : public NullRenderDevice
{
public:
    // Records the size in place of the base class's handling. The jobs write straight into the
    // buffer's bytes, so the contents can still be checked.
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override
    {
        endedWrites.push_back(bytesWritten);
    }
    std::vector<uint32_t> endedWrites;
};

// Gets the GeometryJobOutput of its own job as user data. Each pointer is tested because a range
// that could not be mapped comes as null.
void WriteOutput(void* userData)
{
    GeometryJobOutput& output = *static_cast<GeometryJobOutput*>(userData);
    if (output.vertices != nullptr)
        std::memset(output.vertices, 0xAB, output.vertexBytes);
    if (output.indices != nullptr)
        std::memset(output.indices, 0xCD, output.indexBytes);
}
} // namespace

TEST(GeometryJobs, BufferJobsFillTheirMappedRangesAndUnmappableRangesGetNoPointer)
{
    ResetGraphicsCaps();
    BufferWriteDevice device;
    GfxBuffer* vertices = device.CreateVertexBuffer();
    GfxBuffer* indices = device.CreateIndexBuffer();
    const std::vector<uint8_t> zeros(64, 0);
    // Gives the buffers their sizes, 64 and 16 bytes, and known zeros, so that writes outside a
    // job's range can be seen.
    device.UpdateBuffer(vertices, 0, 0, 64, zeros.data());
    device.UpdateBuffer(indices, 0, 0, 16, zeros.data());

    GeometryJobOutput outputs[2];
    GeometryBufferJob jobs[2];
    jobs[0].fence = device.AllocateGeometryJobFence();
    jobs[0].output = &outputs[0];
    jobs[0].vertexBuffer = vertices;
    jobs[0].vertexOffset = 16;
    jobs[0].vertexBytes = 32;
    // An index range beyond the buffer cannot be mapped: the job gets no index pointer.
    jobs[0].indexBuffer = indices;
    // Bytes 8 to 72 of a buffer of 16. Only this range is dropped; the vertex range of the same
    // job is still mapped and written.
    jobs[0].indexOffset = 8;
    jobs[0].indexBytes = 64;
    jobs[1].fence = device.AllocateGeometryJobFence();
    jobs[1].output = &outputs[1];
    jobs[1].indexBuffer = indices;
    jobs[1].indexBytes = 8;
    device.ScheduleGeometryJobs(&WriteOutput, jobs, 2);
    EXPECT_EQ(nullptr, outputs[0].indices);
    EXPECT_EQ(0u, outputs[0].indexBytes);
    device.EndGeometryJob(jobs[0].fence);
    device.EndGeometryJob(jobs[0].fence);
    device.EndAllGeometryJobs();
    // The refused index range adds no entry, because no write was begun for it. The second job's 8
    // comes from EndAllGeometryJobs, as its own fence was not ended before.
    EXPECT_EQ((std::vector<uint32_t>{32, 8}), device.endedWrites) << "each write ended once with its size";

    const std::vector<uint8_t>& vertexBytes = static_cast<NullGfxBuffer*>(vertices)->bytes;
    // The job owns bytes 16 to 47, so the bytes right beside that range must still be zero.
    EXPECT_EQ(0, vertexBytes[15]);
    EXPECT_EQ(0xAB, vertexBytes[16]);
    EXPECT_EQ(0xAB, vertexBytes[47]);
    EXPECT_EQ(0, vertexBytes[48]);
    EXPECT_EQ(0xCD, static_cast<NullGfxBuffer*>(indices)->bytes[7]);
    EXPECT_EQ(0, static_cast<NullGfxBuffer*>(indices)->bytes[8]);
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
}

namespace
{
// The service is a plain function pointer and cannot carry state, so the answer it gives is kept
// in a static.
bool s_GraphicsJobs = false;
bool ReadGraphicsJobs()
{
    return s_GraphicsJobs;
}

class DeclarationReleaseDevice : public NullRenderDevice
{
public:
    // Only counts the calls, which lets the test see both whether and how often a sync released
    // the declarations.
    void ReleaseCachedVertexDeclarations() override { ++releases; }
    int releases = 0;
};

struct HeldJob
{
    std::atomic<bool> started{false};
    std::atomic<bool> gate{false};
    std::atomic<bool> finished{false};
};

void RunHeldJob(void* userData)
{
    HeldJob& job = *static_cast<HeldJob*>(userData);
    job.started.store(true, std::memory_order_release);
    while (!job.gate.load(std::memory_order_acquire))
        std::this_thread::yield();
    // Set as the job's last act, so a sync that returns while this is false came back too early.
    job.finished.store(true, std::memory_order_release);
}
} // namespace

// SyncAsyncJobs returns only after every job handed to the device has run, and only then (with
// graphics jobs on) lets the vertex declaration cache go.
TEST(GeometryJobs, SyncAsyncJobsWaitsForEveryAsyncJobBeforeReleasingDeclarations)
{
    ResetGraphicsCaps();
    ScopedEngineService<bool (*)()> graphicsJobs(&EngineServices::graphicsJobs, &ReadGraphicsJobs);
    CreateJobQueue("Geometry Job Test", kJobWorkerThreadName, 1);
    for (const bool jobsOn : {false, true})
    {
        s_GraphicsJobs = jobsOn;
        DeclarationReleaseDevice device;
        HeldJob held;
        JobFence fence;
        ScheduleJob(fence, &RunHeldJob, &held, kJobScheduleImmediate);
        // Hands the fence to the device, which is what makes SyncAsyncJobs wait for this job.
        device.AddAsyncJobFence(fence);
        while (!held.started.load(std::memory_order_acquire))
            std::this_thread::yield();
        std::atomic<bool> synced{false};
        // Starts at -1 for no result; -2 means the sync came back before the job had finished.
        // Neither equals an expected count of 0 or 1, so both fail the check.
        int releasesSeenAtSync = -1;
        // The sync blocks until the gate opens, and this thread opens it, so calling it here would
        // wait forever.
        std::thread syncer(
            [&]
            {
                device.SyncAsyncJobs();
                releasesSeenAtSync = held.finished.load(std::memory_order_acquire) ? device.releases : -2;
                synced.store(true, std::memory_order_release);
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(synced.load(std::memory_order_acquire)) << "returned while an async job still runs";
        EXPECT_EQ(0, device.releases) << "declarations released while a job may read them";
        held.gate.store(true, std::memory_order_release);
        syncer.join();
        EXPECT_EQ(jobsOn ? 1 : 0, releasesSeenAtSync);
        // No fence is left to wait for, yet with graphics jobs on this call releases the
        // declarations once more, which makes 2.
        device.SyncAsyncJobs();
        EXPECT_EQ(jobsOn ? 2 : 0, device.releases) << "the fence list is emptied by the first sync";
    }
    DestroyJobQueue();
}

// Two meshes combined one after the other: the second one's vertices are moved by its matrix and
// its indices start after the first mesh's vertices; indices that would leave 16 bits or the mesh
// are refused with nothing written.
TEST(GeometryJobs, MeshesAppendedToABatchKeepTheirOwnVerticesAndShiftedIndices)
{
    const ChannelInfoArray layout = PositionOnly();
    // The fourth vertex exists in memory but lies outside the three vertices the calls below pass,
    // so index 3 tests the limit given by the caller.
    const float positions[4 * 3] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 9, 9, 9};
    BatchMeshSource mesh;
    mesh.layout = layout;
    mesh.vertices = reinterpret_cast<const uint8_t*>(positions);
    mesh.stride = 12;
    const uint16_t indices[3] = {0, 1, 2};
    Matrix4x4f moved;
    moved.SetIdentity();
    moved[12] = 5.0f;
    Matrix4x4f identity;
    identity.SetIdentity();

    float vertices[6 * 3] = {};
    uint16_t batchIndices[6] = {};
    auto* vertexWrite = reinterpret_cast<uint8_t*>(vertices);
    EXPECT_EQ(3u, AppendMeshToBatch(vertexWrite, batchIndices, layout, 12, 1u, mesh, identity, 3, indices, 3,
                                    0, 0));
    // The caller moves the write positions itself: 36 bytes are three vertices of 12. The last
    // argument, 3, is added to each index, since the function does not know what the batch already
    // holds.
    EXPECT_EQ(3u, AppendMeshToBatch(vertexWrite + 36, batchIndices + 3, layout, 12, 1u, mesh, moved, 3,
                                    indices, 3, 0, 3));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}),
              std::vector<uint16_t>(batchIndices, batchIndices + 6));
    EXPECT_EQ(1.0f, vertices[3]);
    // Float 12 is the x of batch vertex 4, which is vertex 1 of the second mesh: 1 + 5 = 6.
    EXPECT_EQ(6.0f, vertices[12]) << "the second mesh's vertex 1 moved by 5";

    LogCapture log;
    uint16_t untouched[3] = {7, 7, 7};
    const uint16_t outside[3] = {0, 1, 3};
    // The highest index is 2, and 65534 + 2 = 65536 no longer fits 16 bits. Index 1 alone would
    // still fit as 65535.
    EXPECT_EQ(0u, AppendMeshToBatch(vertexWrite, untouched, layout, 12, 1u, mesh, identity, 3, indices, 3, 0,
                                    65534));
    EXPECT_EQ(0u,
              AppendMeshToBatch(vertexWrite, untouched, layout, 12, 1u, mesh, identity, 3, outside, 3, 0, 0));
    EXPECT_EQ(2u, log.Messages().size());
    EXPECT_EQ(7, untouched[0]);
    EXPECT_EQ(1.0f, vertices[3]) << "no vertex written by a refused append";
}

namespace
{
// A device whose dynamic buffer appends chunks into its own buffers, as the real devices' does.
class AppendingVBODevice : public RecordingGfxDevice
{
public:
    // Mode 2 with buffers that start at 1024 vertex bytes and 256 index bytes. The test below
    // casts to GenericDynamicVBO and relies on this type.
    DynamicVBO* CreateDynamicVBO() override
    {
        return SK_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 1024, 256);
    }
};

// One set of dynamic jobs (one job) that writes `value` into every byte and index it owns.
struct ValueSet
{
    DynamicGeometryJobHeader header;
    uint8_t value;
};

// The job index goes unused because each set holds exactly one job.
void FillValue(void* userData, uint32_t)
{
    const ValueSet& set = *static_cast<ValueSet*>(userData);
    if (set.header.vertices != nullptr)
        std::memset(set.header.vertices, set.value, size_t(set.header.vertexCount) * set.header.stride);
    for (uint32_t i = 0; set.header.indices != nullptr && i < set.header.indexCount; ++i)
        set.header.indices[i] = set.value;
}
} // namespace

// Two sets scheduled before either is ended each keep their chunk: ending the first releases its
// own chunk with its own counts, and the two chunks never share bytes.
TEST(GeometryJobs, ASecondDynamicSetScheduledBeforeTheFirstEndsKeepsItsOwnChunk)
{
    ResetGraphicsCaps();
    AppendingVBODevice device;
    // The sets differ in value, stride and both counts, so a mixed-up chunk or count shows: 3
    // vertices and 3 indices against 2 and 6.
    ValueSet first{Job(3, 12, 3), 0x11};
    ValueSet second{Job(2, 16, 6), 0x22};
    const uint32_t firstFence = device.AllocateGeometryJobFence();
    const uint32_t secondFence = device.AllocateGeometryJobFence();
    DynamicVBOChunkHandle firstChunk, secondChunk;
    device.ScheduleDynamicGeometryJobs(&FillValue, nullptr, &first, &first.header, 1, firstFence, 0,
                                       firstChunk);
    // Scheduled while the first set is still open. A device that remembered only its latest chunk
    // would release the wrong one when the first fence ends.
    device.ScheduleDynamicGeometryJobs(&FillValue, nullptr, &second, &second.header, 1, secondFence, 0,
                                       secondChunk);
    ASSERT_NE(nullptr, firstChunk.vertices);
    ASSERT_NE(nullptr, secondChunk.vertices);
    device.EndGeometryJob(firstFence);
    device.EndGeometryJob(secondFence);

    auto& vbo = static_cast<GenericDynamicVBO&>(device.GetDynamicVBO());
    struct Expected
    {
        const DynamicVBOChunkHandle& chunk;
        const ValueSet& set;
    };
    for (const Expected& e : {Expected{firstChunk, first}, Expected{secondChunk, second}})
    {
        const GenericDynamicVBO::ChunkRecord* record = vbo.FindChunkRecord(e.chunk);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(e.set.header.vertexCount, record->vertexCount) << int(e.set.value);
        EXPECT_EQ(e.set.header.indexCount, record->indexCount) << int(e.set.value);
        ASSERT_NE(nullptr, record->vertexBuffer);
        ASSERT_NE(nullptr, record->indexBuffer);
        const std::vector<uint8_t>& vertices = static_cast<NullGfxBuffer*>(record->vertexBuffer)->bytes;
        const size_t vertexBytes = size_t(e.set.header.vertexCount) * e.set.header.stride;
        // Checked ahead of the loop so that it cannot read past the end of the buffer. The index
        // bytes get the same check, at 2 bytes an index.
        ASSERT_GE(vertices.size(), record->vertexByteOffset + vertexBytes);
        for (size_t i = 0; i < vertexBytes; ++i)
            ASSERT_EQ(e.set.value, vertices[record->vertexByteOffset + i]) << "vertex byte " << i;
        const std::vector<uint8_t>& indexBytes = static_cast<NullGfxBuffer*>(record->indexBuffer)->bytes;
        ASSERT_GE(indexBytes.size(), record->indexByteOffset + 2 * e.set.header.indexCount);
        // Looks at the final index only, which is written last by the job. It is copied out
        // because the buffer is held as single bytes.
        uint16_t lastIndex = 0;
        std::memcpy(&lastIndex,
                    indexBytes.data() + record->indexByteOffset + 2 * (e.set.header.indexCount - 1), 2);
        EXPECT_EQ(e.set.value, lastIndex);
    }
    // A chunk asked for after both were released appends behind the second one again.
    DynamicVBOChunkHandle third;
    // Topology 0 is triangles. One vertex of 16 bytes is enough to show where the next chunk goes.
    ASSERT_TRUE(vbo.GetChunk(16, 1, 0, 0, third));
    vbo.ReleaseChunk(third, 1, 0);
    const GenericDynamicVBO::ChunkRecord* secondRecord = vbo.FindChunkRecord(secondChunk);
    const GenericDynamicVBO::ChunkRecord* thirdRecord = vbo.FindChunkRecord(third);
    EXPECT_EQ(secondRecord->vertexBuffer, thirdRecord->vertexBuffer);
    // The second chunk holds 2 * 16 = 32 bytes and starts at a multiple of 16, so the third
    // follows with no gap.
    EXPECT_EQ(secondRecord->vertexByteOffset + 32u, thirdRecord->vertexByteOffset);
}
