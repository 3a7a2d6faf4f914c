// Batched drawing of render nodes: which nodes are merged into static and dynamic batches.
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// Indices of the nodes that were drawn one by one, in drawing order. It is a global because a
// node's draw callback is a plain function without a context pointer; SetUp empties it so that no
// test sees another's entries.
std::vector<uint32_t> g_DrawnAlone;

void CountAlone(const RenderNodeView&, uint32_t nodeIndex, uint32_t, uint32_t)
{
    g_DrawnAlone.push_back(nodeIndex);
}

// Fills a mesh of float channels (position and normal 3, colour 4 bytes, texture coordinates 2) in
// one stream, one sub-mesh over all its vertices, drawn from `buffer`.
void FillTestMesh(SharedMeshData& data, SharedMeshRenderingData& rendering, uint32_t vertexCount,
                  uint32_t channelMask, uint32_t topology, uint32_t indexCount, GfxBuffer* buffer)
{
    ChannelFormats formats = kDefaultChannelFormats;
    // The formats must be settled before Resize, which lays out the vertex data from them. With
    // position and normal only, a vertex takes 6 floats, or 24 bytes, the stride behind the byte
    // offsets that later tests use.
    for (int c = kVertexChannelTexCoord0; c <= kVertexChannelTexCoord3; ++c)
        formats.channels[c] = {kVertexFormatFloat, 2};
    data.vertexData.Resize(vertexCount, channelMask, 0, kDefaultStreamMasks, formats);
    uint8_t* vertices = data.vertexData.GetDataPtr();
    const float one = 1.0f;
    // Each float in the mesh becomes 1, so a position starts as (1, 1, 1). A node whose matrix
    // moves it by t along x must therefore come out at 1 + t, which tells transformed vertices
    // from merely copied ones.
    for (size_t b = 0; b + 4 <= data.vertexData.GetDataSize(); b += 4)
        std::memcpy(vertices + b, &one, 4);
    data.indexBuffer.resize_initialized(size_t(indexCount) * 2, 0);
    uint16_t* indices = reinterpret_cast<uint16_t*>(data.indexBuffer.data());
    // The indices wrap around, so they stay valid however many are asked for: 36 indices over 24
    // vertices run 0 to 23 and then 0 to 11. The first index is 0, so in a batch a mesh's first
    // index equals the number of vertices placed before it.
    for (uint32_t i = 0; i < indexCount; ++i)
        indices[i] = uint16_t(i % vertexCount);
    SubMesh range;
    range.topology = int32_t(topology);
    range.indexCount = indexCount;
    range.vertexCount = vertexCount;
    data.subMeshes.push_back(range);
    // One buffer serves for both vertices and indices. The stride can only be read after Resize
    // has laid out the stream.
    rendering.streams[0] = {buffer, data.vertexData.GetStream(0).stride};
    rendering.indexBuffer = buffer;
    rendering.vertexFormat = GetVertexFormatCache().GetVertexFormat(data.vertexData.GetChannels());
}

// Pairs the mesh data with its rendering data. Render nodes hold plain pointers to both members
// and the buffer is not owned, so a TestMesh has to stay in place, and its buffer alive, until the
// draw that uses it is done.
struct TestMesh
{
    SharedMeshData data{kMemVertexData};
    SharedMeshRenderingData rendering;

    TestMesh(uint32_t vertexCount, uint32_t channelMask, uint32_t topology, uint32_t indexCount,
             GfxBuffer* buffer)
    {
        FillTestMesh(data, rendering, vertexCount, channelMask, topology, indexCount, buffer);
    }
};

constexpr uint32_t kPositionNormal = 0x3;
constexpr uint32_t kFiveChannels = 0x1F;

class BatchRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        g_DrawnAlone.clear();
        m_Buffer = m_Device.CreateVertexBuffer();
    }
    void TearDown() override { m_Device.DeleteBuffer(m_Buffer); }

    // Draws every node of meshes once, in order, as one run; answers the dynamic batches drawn.
    size_t DrawRun(const std::vector<const TestMesh*>& meshes, uint32_t channelMask,
                   std::vector<RenderNode>* customNodes = nullptr)
    {
        std::vector<RenderNode> nodes(meshes.size());
        for (RenderNode& node : nodes)
            node.worldMatrix.SetIdentity();
        // The caller's nodes replace the identity ones as a whole, so there must be at least one
        // per mesh. Mesh, rendering data and callback are overwritten below; what survives from
        // the caller is the rest, such as the matrix.
        if (customNodes != nullptr)
            nodes = *customNodes;
        std::vector<RenderNodeRunEntry> entries;
        for (size_t i = 0; i < meshes.size(); ++i)
        {
            nodes[i].mesh = &meshes[i]->data;
            nodes[i].meshRendering = &meshes[i]->rendering;
            nodes[i].drawCallback = &CountAlone;
            entries.push_back({uint32_t(i), 0});
        }
        RenderNodeView queue;
        queue.device = &m_Device;
        queue.nodes = nodes.data();
        queue.count = uint32_t(nodes.size());
        RenderNodeRun run;
        // Taken only after the last push_back, because a growing vector moves its elements and
        // would leave the run pointing at freed memory.
        run.entries = entries.data();
        run.count = uint32_t(entries.size());
        // The device keeps its drawn chunks for the whole test, so the answer is the difference
        // and a test may call DrawRun repeatedly.
        const size_t before = Drawn().size();
        DrawRenderNodeRun(queue, run, channelMask);
        return Drawn().size() - before;
    }
    // Chunks drawn so far, oldest first. The reference is to the live list: a later draw may
    // reallocate it, so references to elements are to be taken after the last draw.
    const std::vector<NullDynamicVBO::DrawnChunk>& Drawn()
    {
        return static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO()).drawn;
    }

    RecordingGfxDevice m_Device;
    GfxBuffer* m_Buffer = nullptr;
};
} // namespace

TEST_F(BatchRendererTest, SmallMeshesShareADynamicBatchAndOthersDrawAlone)
{
    // Each row draws the same mesh twice, so a row ends in either one batch and no lone draws, or
    // no batch and two. The third row has fewer vertices than the second but more channels, 200 *
    // 5 = 1000 vertex channels in all, so the vertex count is not the only thing that matters.
    const struct
    {
        const char* what;
        uint32_t vertices;
        uint32_t channels;
        uint32_t topology;
        uint32_t indices;
        size_t batches;
        size_t alone;
    } kCases[] = {
        {"two 24-vertex cubes", 24, kPositionNormal, 0, 36, 1, 0},
        {"301 vertices each", 301, kPositionNormal, 0, 36, 0, 2},
        {"200 vertices of five channels", 200, kFiveChannels, 0, 36, 0, 2},
        {"line strips", 24, kPositionNormal, 4, 24, 0, 2},
        {"quads", 24, kPositionNormal, 2, 24, 1, 0},
    };
    for (const auto& c : kCases)
    {
        g_DrawnAlone.clear();
        TestMesh mesh(c.vertices, c.channels, c.topology, c.indices, m_Buffer);
        EXPECT_EQ(c.batches, DrawRun({&mesh, &mesh}, c.channels)) << c.what;
        EXPECT_EQ(c.alone, g_DrawnAlone.size()) << c.what;
    }
    // The batch holds both cubes' vertices and indices; quads became 6 indices each.
    const auto& cubes = Drawn()[0];
    EXPECT_EQ(48u, cubes.vertexCount);
    EXPECT_EQ(72u, cubes.indices.size());
    // Index 36 is the first one of the second cube: its own value 0 plus the 24 vertices of the
    // first cube.
    EXPECT_EQ(24, cubes.indices[36]) << "the second cube's indices follow its vertices";
    const auto& quads = Drawn()[1];
    EXPECT_EQ(0u, quads.topology) << "quads are drawn as triangles";
    EXPECT_EQ(72u, quads.indices.size()) << "two meshes of 6 quads: 6 indices per quad";
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3}),
              std::vector<uint16_t>(quads.indices.begin(), quads.indices.begin() + 6));
}

TEST_F(BatchRendererTest, AdjacentStaticBatchSubMeshesDrawAsOneRange)
{
    TestMesh combined(48, kPositionNormal, 0, 240, m_Buffer);
    // Drops the sub-mesh over all vertices that FillTestMesh added, so that sub-mesh numbers 0 to
    // 2 are the three ranges below.
    combined.data.subMeshes.clear();
    SubMesh first;
    first.indexCount = 36;
    first.vertexCount = 24;
    SubMesh second = first;
    // The first range holds 36 indices of 2 bytes, so byte 72 is exactly where it ends; likewise
    // vertex 24 follows its 24 vertices. Both ranges touch and can merge.
    second.firstByte = 72;
    second.firstVertex = 24;
    SubMesh apart = first;
    // Leaves a gap after byte 144, where the second range ends. It still fits the buffer: 400 + 72
    // = 472 of 480 bytes.
    apart.firstByte = 400;
    combined.data.subMeshes.push_back(first);
    combined.data.subMeshes.push_back(second);
    combined.data.subMeshes.push_back(apart);

    std::vector<RenderNode> nodes(3);
    for (RenderNode& node : nodes)
    {
        node.staticBatch = true;
        node.staticBatchID = 5;
    }
    std::vector<RenderNodeRunEntry> entries = {{0, 0}, {1, 1}, {2, 2}};
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].worldMatrix.SetIdentity();
        nodes[i].mesh = &combined.data;
        nodes[i].meshRendering = &combined.rendering;
        nodes[i].drawCallback = &CountAlone;
    }
    RenderNodeView queue{&m_Device, nodes.data(), 3};
    RenderNodeRun run;
    run.entries = entries.data();
    run.count = 3;
    DrawRenderNodeRun(queue, run, kPositionNormal);
    const std::vector<std::string> draws = m_Device.Find("DrawBuffers");
    ASSERT_EQ(1u, draws.size());
    // One device call carries two ranges: the merged one from byte 0 with 36 + 36 = 72 indices and
    // 24 + 24 = 48 vertices, then the separate one from byte 400 with 36 indices and 24 vertices.
    EXPECT_NE(std::string::npos, draws[0].find(";0,0,72,0,0,48,0;0,400,36,0,0,24,0,")) << draws[0];
    EXPECT_TRUE(g_DrawnAlone.empty());
}

TEST_F(BatchRendererTest, ABatchOfMoreMeshesThanOneJobTakesKeepsEveryMeshAtItsOwnVertices)
{
    // The jobs run on worker threads.
    CreateJobQueue("Batch Test Jobs", kJobWorkerThreadName, 3);
    TestMesh mesh(24, kPositionNormal, 0, 36, m_Buffer);
    std::vector<const TestMesh*> meshes(100, &mesh);
    std::vector<RenderNode> nodes(100);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].worldMatrix.SetIdentity();
        // Element 12 is the x translation, so each node gets an offset of its own and a vertex
        // shows which matrix moved it.
        nodes[i].worldMatrix[12] = float(i);
    }
    ASSERT_EQ(1u, DrawRun(meshes, kPositionNormal, &nodes));
    const auto& batch = Drawn().back();
    ASSERT_EQ(2400u, batch.vertexCount);
    ASSERT_EQ(3600u, batch.indices.size());
    // Checks both ends and the neighbours 63 and 64. For mesh 64 the first index, at 64 * 36 =
    // 2304, must be 64 * 24 = 1536, and the x found 1536 vertices of 24 bytes into the data must
    // be 65.
    for (uint32_t m : {0u, 63u, 64u, 99u})
    {
        EXPECT_EQ(m * 24, batch.indices[m * 36]) << "mesh " << m;
        float x;
        std::memcpy(&x, batch.vertices.data() + size_t(m) * 24 * 24, sizeof(x));
        EXPECT_EQ(float(m) + 1.0f, x) << "mesh " << m << " moved by its own matrix";
    }
    DestroyJobQueue();
}

// Through the threaded client the batch is staged on the calling thread and filled into the real
// device's buffer on the render thread.
TEST_F(BatchRendererTest, ADynamicBatchThroughTheThreadedClientReachesTheRealBuffer)
{
    auto* real = SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal);
    auto* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u, 64 * 1024);
    ASSERT_TRUE(client->AttachRealDevice(real));
    GfxBuffer* buffer = client->CreateVertexBuffer();
    TestMesh mesh(24, kPositionNormal, 0, 36, buffer);
    std::vector<RenderNode> nodes(2);
    std::vector<RenderNodeRunEntry> entries = {{0, 0}, {1, 0}};
    for (uint32_t i = 0; i < 2; ++i)
    {
        nodes[i].worldMatrix.SetIdentity();
        nodes[i].worldMatrix[12] = float(i);
        nodes[i].mesh = &mesh.data;
        nodes[i].meshRendering = &mesh.rendering;
    }
    RenderNodeView queue{client, nodes.data(), 2};
    RenderNodeRun run;
    run.entries = entries.data();
    run.count = 2;
    DrawRenderNodeRun(queue, run, kPositionNormal);
    // Waits for the render thread to play the draw. Before that the real device's chunks may not
    // be read here, and the mesh on this stack is still in use.
    client->Finish();
    const auto& drawn = static_cast<NullDynamicVBO&>(real->GetDynamicVBO()).drawn;
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(48u, drawn[0].vertexCount);
    float x;
    std::memcpy(&x, drawn[0].vertices.data() + 24 * 24, sizeof(x));
    EXPECT_EQ(2.0f, x) << "the second cube moved by its matrix";
    client->DeleteBuffer(buffer);
    SK_DELETE(client, kMemGfxDevice);
}

// More tiny meshes than one dispatch of jobs holds: they are drawn as several batches, none lost.
TEST_F(BatchRendererTest, ARunOfMoreTinyMeshesThanOneDispatchHoldsIsDrawnInSeveralBatches)
{
    TestMesh mesh(3, kPositionNormal, 0, 3, m_Buffer);
    std::vector<const TestMesh*> meshes(6000, &mesh);
    LogCapture log;
    const size_t batches = DrawRun(meshes, kPositionNormal);
    EXPECT_EQ(0u, log.Messages().size()) << (log.Messages().empty() ? "" : log.Messages()[0].message);
    EXPECT_GE(batches, 2u);
    // Only the sum is fixed, 6000 meshes * 3 vertices = 18000; how the run is split is left open
    // beyond at least two batches.
    uint32_t vertices = 0;
    for (size_t i = Drawn().size() - batches; i < Drawn().size(); ++i)
        vertices += Drawn()[i].vertexCount;
    EXPECT_EQ(18000u, vertices);
    EXPECT_TRUE(g_DrawnAlone.empty());
}

namespace
{
std::atomic<bool> s_BatchJobsEnded{false};
std::atomic<bool> s_MeshDestroyed{false};
std::atomic<bool> s_MeshDestroyedAfterJobs{false};

// Holds the render thread before it schedules the batch's jobs.
class GatedBatchDevice : public RecordingGfxDevice
{
public:
    GatedBatchDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    void ScheduleDynamicGeometryJobs(JobForEachFunc jobFunction, JobFunc cleanupFunction, void* jobData,
                                     DynamicGeometryJobHeader* jobs, int jobCount, uint32_t fence,
                                     uint32_t topology, DynamicVBOChunkHandle& chunk) override
    {
        // Pairs with the release store in the test. Until the gate opens the render thread stays
        // here, so the batch's jobs are not scheduled.
        while (!gate.load(std::memory_order_acquire))
            std::this_thread::yield();
        RecordingGfxDevice::ScheduleDynamicGeometryJobs(jobFunction, cleanupFunction, jobData, jobs, jobCount,
                                                        fence, topology, chunk);
    }
    void EndGeometryJob(uint32_t fence) override
    {
        RecordingGfxDevice::EndGeometryJob(fence);
        // Set after the base call returns, so a mesh destroyed any earlier, even during that call,
        // still reads false.
        s_BatchJobsEnded.store(true, std::memory_order_release);
    }
    std::atomic<bool> gate{false};
};

// A mesh on the heap that notes whether the batch's jobs had ended when it went away.
struct WatchedMesh : SharedMeshData
{
    WatchedMesh() : SharedMeshData(kMemVertexData) {}
    ~WatchedMesh() override
    {
        // Stored before s_MeshDestroyed, so whoever sees the mesh destroyed also sees the matching
        // answer here.
        s_MeshDestroyedAfterJobs.store(s_BatchJobsEnded.load(std::memory_order_acquire));
        s_MeshDestroyed.store(true);
    }
};
} // namespace

// The caller drops its mesh right after drawing while the render thread has not yet run the batch:
// the batch's own references keep the mesh until its jobs have ended.
TEST_F(BatchRendererTest, ABatchKeepsItsMeshesUntilItsJobsEndedOnTheRenderThread)
{
    CreateJobQueue("Batch Test", kJobWorkerThreadName, 1);
    s_BatchJobsEnded = false;
    s_MeshDestroyed = false;
    s_MeshDestroyedAfterJobs = false;
    auto* real = SK_NEW(GatedBatchDevice, kMemGfxDevice)();
    auto* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u, 64 * 1024);
    ASSERT_TRUE(client->AttachRealDevice(real));
    // This block closes while the gate is still shut: nodes, entries and rendering data are gone
    // when the jobs are scheduled, and only the mesh is kept alive by reference.
    GfxBuffer* buffer = client->CreateVertexBuffer();
    {
        auto* mesh = SK_NEW(WatchedMesh, kMemVertexData)();
        SharedMeshRenderingData rendering;
        FillTestMesh(*mesh, rendering, 24, kPositionNormal, 0, 36, buffer);
        std::vector<RenderNode> nodes(2);
        std::vector<RenderNodeRunEntry> entries = {{0, 0}, {1, 0}};
        for (uint32_t i = 0; i < 2; ++i)
        {
            nodes[i].worldMatrix.SetIdentity();
            nodes[i].mesh = mesh;
            nodes[i].meshRendering = &rendering;
        }
        RenderNodeView queue{client, nodes.data(), 2};
        RenderNodeRun run;
        run.entries = entries.data();
        run.count = 2;
        DrawRenderNodeRun(queue, run, kPositionNormal);
        ThreadSharedObject::Release(mesh, kMemVertexData);
        EXPECT_FALSE(s_MeshDestroyed.load()) << "destroyed before the render thread ran the batch";
    }
    // Has to come before Finish, which would otherwise wait forever for a render thread held at
    // the gate.
    real->gate.store(true, std::memory_order_release);
    client->Finish();
    EXPECT_TRUE(s_MeshDestroyed.load()) << "the batch's references were dropped";
    EXPECT_TRUE(s_MeshDestroyedAfterJobs.load());
    EXPECT_EQ(1u, static_cast<NullDynamicVBO&>(real->GetDynamicVBO()).drawn.size());
    client->DeleteBuffer(buffer);
    SK_DELETE(client, kMemGfxDevice);
    DestroyJobQueue();
}
