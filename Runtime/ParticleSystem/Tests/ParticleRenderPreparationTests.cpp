// Particle render preparation and drawing through a device that keeps its chunks in memory, and
// the stretched, horizontal, vertical and mesh particle generators against hand-computed values.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderPreparation.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
// What each schedule asked for, and the world matrix types the draws set.
class RecordingDevice : public NullRenderDevice
{
public:
    // One entry per schedule call. The headers are copied into a vector, so they stay readable
    // after the caller's array is gone.
    struct Scheduled
    {
        std::vector<DynamicGeometryJobHeader> headers;
        uint32_t topology = 0;
    };
    // Records the request first and then passes it on unchanged, so that a test can check the
    // requested counts and afterwards draw from the chunk the base device filled.
    void ScheduleDynamicGeometryJobs(JobForEachFunc jobFunction, JobFunc cleanupFunction, void* jobData,
                                     DynamicGeometryJobHeader* jobs, int jobCount, uint32_t fence,
                                     uint32_t topology, DynamicVBOChunkHandle& chunk) override
    {
        scheduled.push_back({std::vector<DynamicGeometryJobHeader>(jobs, jobs + jobCount), topology});
        NullRenderDevice::ScheduleDynamicGeometryJobs(jobFunction, cleanupFunction, jobData, jobs, jobCount, fence,
                                                      topology, chunk);
    }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType) override
    {
        transformTypes.push_back(transformType);
        NullRenderDevice::SetWorldMatrixAndType(matrix, transformType);
    }
    // The increment comes before the return, so the first fence is 1. A fence of 0 therefore means
    // that none was inserted, which the render fence check in the first test relies on.
    GfxCPUFence InsertCPUFence() override { return ++fences; }
    // The cast holds because the base class is the null device, whose dynamic buffer is a
    // NullDynamicVBO. The tests read the recorded draws through it.
    NullDynamicVBO& Buffer() { return static_cast<NullDynamicVBO&>(GetDynamicVBO()); }
    std::vector<Scheduled> scheduled;
    std::vector<uint32_t> transformTypes;
    GfxCPUFence fences = 0;
};

class ParticlePreparationTest : public ParticleEngineTest
{
protected:
    // Set in the constructor, which gtest runs before SetUp, so the fixture already has the Mesh
    // registration when it is set up.
    ParticlePreparationTest() { registerClasses = &RegisterClass_Mesh; }
    // The trail hooks are set through a free function and outlive a test. Putting back empty hooks
    // keeps one test's lambdas from making trail geometry in the next, and it happens before the
    // engine itself is torn down.
    void TearDown() override
    {
        SetParticleTrailGeometryHooks(ParticleTrailGeometryHooks());
        ParticleEngineTest::TearDown();
    }

    // Returns the renderer already on the system's game object and adds one if there is none, so
    // repeated calls for one system give the same component.
    ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        auto* renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        if (renderer == nullptr)
            renderer = static_cast<ParticleSystemRenderer*>(
                AddComponentWithDependencies(system.GetGameObject(), ClassID::ParticleSystemRenderer));
        return *renderer;
    }
    // A mesh of `vertices` vertices in a row and triangles over them.
    Mesh& MakeMesh(uint32_t vertices)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(mesh->GetInstanceID());
        mesh->Reset();
        std::vector<Vector3f> positions(vertices);
        // The coordinates repeat, with x in 0..6 and y in 0..2, so the bounds of the mesh stay
        // small however many vertices it has.
        for (uint32_t v = 0; v < vertices; ++v)
            positions[v] = Vector3f(float(v % 7), float(v % 3), 0.0f);
        mesh->SetVertices(positions.data(), vertices);
        mesh->SetSubMeshCount(1, false);
        std::vector<int> indices;
        // Takes whole triples and leaves out a remainder of one or two vertices. For 40000
        // vertices the last triple is 39996, 39997, 39998, and vertex 39999 is not reached here.
        for (uint32_t v = 0; v + 2 < vertices; v += 3)
            indices.insert(indices.end(), {int(v), int(v + 1), int(v + 2)});
        // This triangle brings in the highest index, 39999 for 40000 vertices, so an index that
        // leaves its batch would show up. It needs at least one vertex, since vertices - 1 would
        // wrap around at 0.
        indices.insert(indices.end(), {int(vertices - 1), 0, int(vertices / 2)});
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, 0);
        return *mesh;
    }
    // Prepares one renderer with an identity view. Callers that leave out the camera pass the same
    // default camera state each time, so a second such call on the same renderer may reuse its
    // geometry.
    void Prepare(ParticleSystemRenderer& renderer, const ParticlePreparationCamera& camera = ParticlePreparationCamera())
    {
        BaseRenderer* list[1] = {&renderer};
        Matrix4x4f view;
        view.SetIdentity();
        PrepareParticleRenderers(device, list, 1, camera, view);
    }
    // A queue view of one node carrying the renderer's draw state.
    RenderNodeView ViewOf(const ParticleSystemRenderer& renderer)
    {
        // Copies the draw state as it is now, so this has to be called after Prepare. The view
        // points at the fixture's single node and node data, and a later call overwrites what an
        // earlier view shows.
        nodeData.state = renderer.GetDrawState();
        node = RenderNode();
        node.drawData = &nodeData;
        RenderNodeView view;
        view.device = &device;
        view.nodes = &node;
        view.count = 1;
        return view;
    }

    RecordingDevice device;
    ParticleRenderNodeData nodeData;
    RenderNode node;
};

// The recorded schedules are not cleared between the steps, so the expected size is a running
// total: 1 after the first preparation, still 1 after the repeat, then 2 and 3.
TEST_F(ParticlePreparationTest, ASecondPreparationForTheSameCameraSchedulesNothingAndANewMaskPreparesAgain)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, 10);
    ParticleSystemRenderer& renderer = RendererOf(system);
    ParticlePreparationCamera camera;
    Prepare(renderer, camera);
    ASSERT_EQ(device.scheduled.size(), 1u);
    EXPECT_NE(Manager().renderFence, 0u) << "the render fence is kept once a batch was scheduled";
    Prepare(renderer, camera);
    EXPECT_EQ(device.scheduled.size(), 1u) << "the same camera state reuses the geometry";
    camera.cullingMask = 0x1;
    Prepare(renderer, camera);
    EXPECT_EQ(device.scheduled.size(), 2u);
    // The mask stays at 0x1 from the step before, so the matrix element is the one difference from
    // the last prepared camera.
    camera.worldToClip.Get(0, 3) = 1.0f;
    Prepare(renderer, camera);
    EXPECT_EQ(device.scheduled.size(), 3u) << "a changed clip matrix prepares again";
}

// A 16-bit index reaches 65536 vertices, which is 16384 quads of four. Larger systems therefore
// draw the same index list several times, each time with a higher base vertex.
TEST_F(ParticlePreparationTest, BillboardsReserveFourVerticesAParticleAndDrawInPiecesOfTheIndexList)
{
    struct Case
    {
        size_t particles;
        uint32_t reserved;
        std::vector<uint32_t> pieces;
    };
    // 20000 particles need 80000 vertices and split into 16384 + 3616; 40000 split into 16384 +
    // 16384 + 7232. Five particles are rounded up to a group of eight for the reservation, 8 * 4 =
    // 32 vertices, but five quads are drawn.
    const Case cases[] = {{20000, 80000, {16384, 3616}}, {40000, 160000, {16384, 16384, 7232}}, {5, 32, {5}}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        GiveParticles(system, c.particles);
        ParticleSystemRenderer& renderer = RendererOf(system);
        // The device is shared by the cases, so the records of the previous case have to go before
        // the counts below mean anything. The system and its renderer are new in each pass.
        device.scheduled.clear();
        device.Buffer().drawn.clear();
        Prepare(renderer);
        ASSERT_EQ(device.scheduled.size(), 1u);
        const RecordingDevice::Scheduled& quads = device.scheduled[0];
        ASSERT_EQ(quads.headers.size(), 2u) << "one quad job and the index-only job";
        EXPECT_EQ(quads.headers[0].vertexCount, c.reserved);
        EXPECT_EQ(quads.headers[0].indexCount, 0u);
        EXPECT_EQ(quads.headers[1].vertexCount, 0u);
        // The index list covers the rounded particle count, up to one full piece. Five particles
        // give 8 * 6 = 48 indices; 20000 and 40000 both stop at 16384 * 6 = 98304.
        EXPECT_EQ(quads.headers[1].indexCount, std::min<uint32_t>((uint32_t(c.particles) + 3) / 4 * 4, 16384) * 6);

        const RenderNodeView view = ViewOf(renderer);
        DrawParticleQuadNode(view, 0, 0, 0xFFu);
        ASSERT_EQ(device.Buffer().drawn.size(), 1u) << "one draw call for all pieces";
        const std::vector<DrawBuffersRange>& ranges = device.Buffer().drawn[0].ranges;
        ASSERT_EQ(ranges.size(), c.pieces.size()) << c.particles;
        // Runs along with the pieces. For 40000 particles it takes the values 0, 65536 and 131072.
        uint32_t base = 0;
        for (size_t k = 0; k < ranges.size(); ++k)
        {
            EXPECT_EQ(ranges[k].indexCount, 6 * c.pieces[k]);
            EXPECT_EQ(ranges[k].vertexCount, 4 * c.pieces[k]);
            EXPECT_EQ(ranges[k].firstIndexByte, 0u) << "every piece starts the shared index list";
            EXPECT_EQ(ranges[k].baseVertex, base) << "65536 vertices of the stride past the previous piece";
            base += 4 * c.pieces[k];
        }
        // The slot-1 pass has no trails to draw.
        device.Buffer().drawn.clear();
        // The third argument picks the pass: 0 draws the particles and 1 the trails. The list was
        // cleared just before, so anything in it would come from this call.
        DrawParticleQuadNode(view, 0, 1, 0xFFu);
        EXPECT_TRUE(device.Buffer().drawn.empty());
    }
}

// Two meshes of 40000 vertices need 80000, more than a 16-bit index can reach, so a batch holds a
// single particle. The plain sum for ten particles, 400000, is below the limit of 524280. The
// warning thus comes from the room the batches take up and not from the vertices themselves.
TEST_F(ParticlePreparationTest, TooManyMeshVerticesWarnWithTheEstimateAndTheLimit)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, 10);
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.GetData().renderMode = kParticleRenderMesh;
    Mesh& a = MakeMesh(40000);
    Mesh& b = MakeMesh(40000);
    renderer.SetMesh(0, PPtr<Mesh>(&a));
    renderer.SetMesh(1, PPtr<Mesh>(&b));
    // Fills the renderer's cached mesh slots from the meshes set above, and has to run before the
    // preparation that builds geometry from them.
    renderer.CacheMeshes();
    // Has to exist before Prepare, where the warning is logged.
    LogCapture log;
    Prepare(renderer);
    EXPECT_TRUE(log.Contains("Mesh particle system has too many vertices - some particles will be ignored (524281 "
                             "exceeds limit of 524280)"));
    const ParticleMeshBatches& batches = renderer.GetDrawState().meshBatches;
    ASSERT_EQ(batches.batchCount, 8u);
    // Both arrays hold running ends and not sizes per batch: the particle ends are 1, 2, up to 8,
    // and the vertex ends 40000, 80000, up to 320000.
    for (uint16_t k = 0; k < 8; ++k)
    {
        EXPECT_EQ(batches.batchEndParticle[k], uint32_t(k + 1)) << "one particle a batch";
        EXPECT_EQ(batches.batchEndVertex[k], 40000u * (k + 1));
    }
    ASSERT_EQ(device.scheduled.size(), 1u);
    EXPECT_EQ(device.scheduled[0].headers[0].vertexCount, 320000u) << "particles 9 and 10 get no geometry";
}

// Two small meshes fit one 16-bit batch with 60000 vertices, but a small and a large one need
// 80000 and two large ones 100000. Where a batch ends therefore depends on the order of the
// particles. If the ends were found in one order and the vertices written in another, indices
// would point past their batch.
TEST_F(ParticlePreparationTest, SortedMeshesOfDifferentSizesKeepEveryIndexInsideItsBatch)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, 9);
    ParticleArrays& particles = system.GetParticles();
    // Storage order is oldest first; the draw order (youngest first) reverses it.
    for (size_t i = 0; i < 9; ++i)
        particles.agePercent[i] = 90.0f - float(i);
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.GetData().renderMode = kParticleRenderMesh;
    renderer.GetData().sortMode = kParticleSortYoungestFirst;
    Mesh& small = MakeMesh(30000);
    Mesh& large = MakeMesh(50000);
    renderer.SetMesh(0, PPtr<Mesh>(&small));
    renderer.SetMesh(1, PPtr<Mesh>(&large));
    renderer.CacheMeshes();
    LogCapture log;
    Prepare(renderer);
    ASSERT_EQ(device.scheduled.size(), 1u);
    const RenderNodeView view = ViewOf(renderer);
    DrawParticleMeshNode(view, 0, 0, 0xFFu);
    ASSERT_FALSE(device.Buffer().drawn.empty());
    // Counts the draws looked at. It also names the failing draw in the message inside the loop.
    size_t checked = 0;
    for (const NullDynamicVBO::DrawnChunk& draw : device.Buffer().drawn)
    {
        ASSERT_EQ(draw.ranges.size(), 1u);
        const DrawBuffersRange& range = draw.ranges[0];
        // The start is in bytes and the indices are two bytes wide, so half of it is the position
        // in the index array. This check and the next one guard the reads below.
        ASSERT_LE(range.firstIndexByte / 2 + range.indexCount, draw.indices.size());
        ASSERT_LE(range.baseVertex + range.vertexCount, draw.vertexCount);
        for (uint32_t k = 0; k < range.indexCount; ++k)
        {
            // Indices count from the range's base vertex, so the bound is the vertex count of the
            // range and not that of the whole chunk.
            const uint16_t index = draw.indices[range.firstIndexByte / 2 + k];
            ASSERT_LT(index, range.vertexCount) << "draw " << checked << " index " << k;
        }
        ++checked;
    }
    // Nine particles of at least 30000 vertices cannot share one batch, so a single draw would
    // mean that the loop had checked too little.
    EXPECT_GE(checked, 2u);
}

TEST_F(ParticlePreparationTest, RenderModeNoneWithTrailsMakesOnlyTheTrailInstruction)
{
    // The hooks stand in for the trail generator: a fixed count of 12 vertices, and a fill with a
    // constant byte over exactly the space that count and the trail stride describe.
    ParticleTrailGeometryHooks hooks;
    hooks.vertexCount = [](ParticleSystem&) { return 12u; };
    hooks.generate = [](ParticleTrailJobInput&, uint8_t* vertices, uint32_t count) {
        std::memset(vertices, 0x11, size_t(count) * kParticleTrailVertexStride);
    };
    SetParticleTrailGeometryHooks(hooks);
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, 8);
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.GetData().renderMode = kParticleRenderNone;
    // Read before Prepare, so a reference that the trail job took and kept would show up as a
    // higher count afterwards.
    const int32_t before = system.GetParticles().refCount.load();
    Prepare(renderer);
    ASSERT_EQ(device.scheduled.size(), 1u);
    // A billboard system schedules a quad job and an index-only job. Here a single header remains,
    // which shows that neither of them was made for the particles.
    ASSERT_EQ(device.scheduled[0].headers.size(), 1u);
    EXPECT_EQ(device.scheduled[0].headers[0].vertexCount, 12u);
    EXPECT_EQ(device.scheduled[0].headers[0].stride, kParticleTrailVertexStride);
    EXPECT_EQ(system.GetParticles().refCount.load(), before) << "the trail job gives its reference back";
    const RenderNodeView view = ViewOf(renderer);
    DrawParticleQuadNode(view, 0, 0, 0xFFu);
    EXPECT_TRUE(device.Buffer().drawn.empty()) << "no particles are drawn in mode None";
    // The draw before this one left the record empty, so the single entry expected next belongs to
    // the trail pass.
    DrawParticleQuadNode(view, 0, 1, 0xFFu);
    ASSERT_EQ(device.Buffer().drawn.size(), 1u);
    ASSERT_EQ(device.Buffer().drawn[0].ranges.size(), 1u);
    EXPECT_EQ(device.Buffer().drawn[0].ranges[0].vertexCount, 12u);
}

// Mirroring one axis turns a triangle's winding round and mirroring a second turns it back, so
// only the parity of the negative axes matters.
TEST_F(ParticlePreparationTest, AnOddCountOfNegativeScaleAxesInvertsTheMeshWinding)
{
    struct Case
    {
        Vector3f scale;
        uint32_t type;
    };
    // One and three negative axes expect type 4, none and two expect type 0.
    const Case cases[] = {{{-1, 1, 1}, 4u}, {{-1, -1, 1}, 0u}, {{-1, -1, -1}, 4u}, {{1, 1, 1}, 0u}};
    Mesh& cube = MakeMesh(24);
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        GiveParticles(system, 3);
        ParticleSystemRenderer& renderer = RendererOf(system);
        renderer.GetData().renderMode = kParticleRenderMesh;
        renderer.SetMesh(0, PPtr<Mesh>(&cube));
        renderer.CacheMeshes();
        // Set before Prepare, because the draw works from the node data that ViewOf copies after
        // the preparation.
        system.GetState().particleScale = c.scale;
        Prepare(renderer);
        // Drops what was recorded so far, so the two entries expected below come from this draw
        // alone and index 1 is the mesh.
        device.transformTypes.clear();
        const RenderNodeView view = ViewOf(renderer);
        DrawParticleMeshNode(view, 0, 0, 0xFFu);
        ASSERT_EQ(device.transformTypes.size(), 2u) << "trails, then the mesh";
        EXPECT_EQ(device.transformTypes[1], c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

// The nodes of two quad renderers prepared together carry the quad run callback, the batch key of
// their vertex format and the renderer's sorting fudge; handed to the run callback together they
// draw in one call, each node's particles from its own place in the shared chunk. A mesh renderer's
// node carries the mesh run callback and key 1.
TEST_F(ParticlePreparationTest, ConsecutiveQuadNodesHandedToTheRunCallbackDrawInOneCall)
{
    ParticleSystem& first = MakeSystem();
    GiveParticles(first, 5);
    ParticleSystem& second = MakeSystem();
    GiveParticles(second, 7);
    ParticleSystem& meshes = MakeSystem();
    GiveParticles(meshes, 3);
    // The order in this array fixes the node order below: nodes 0 and 1 are the quad renderers and
    // node 2 is the mesh renderer.
    ParticleSystemRenderer* renderers[3] = {&RendererOf(first), &RendererOf(second), &RendererOf(meshes)};
    renderers[1]->GetData().sortingFudge = 2.5f;
    renderers[2]->GetData().renderMode = kParticleRenderMesh;
    renderers[2]->SetMesh(0, PPtr<Mesh>(&MakeMesh(24)));
    renderers[2]->CacheMeshes();
    BaseRenderer* list[3] = {renderers[0], renderers[1], renderers[2]};
    Matrix4x4f view;
    view.SetIdentity();
    // One call with all three renderers, not the one-renderer helper, because the two quad
    // renderers can share a chunk only when they are prepared together.
    PrepareParticleRenderers(device, list, 3, ParticlePreparationCamera(), view);

    RenderNodeQueue queue(device);
    for (int32_t i = 0; i < 3; ++i)
    {
        // The slot has to exist before AddParticleRenderNode is called, since outputIndex names
        // the node to fill. The call returns that same index when the node was added.
        queue.GetNodes().emplace_back();
        RenderNodeAddInfo info;
        info.renderer = renderers[i];
        info.outputIndex = i;
        ASSERT_EQ(AddParticleRenderNode(*renderers[i], queue, info), i);
    }
    // Taken after the last node was added, because growing the node array could move its elements.
    const RenderNode* nodes = queue.GetNodes().data();
    // The stream mask sits above the low 16 bits and 1 is added below it; a mask of 27 gives 27 *
    // 65536 + 1 = 1769473. Nodes with different vertex layouts therefore get different keys, and a
    // quad key with a non-zero mask differs from the mesh key 1.
    const uint32_t quadKey = uint32_t(renderers[0]->GetData().effectiveStreamMask) * 65536u + 1u;
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(nodes[i].batchDrawCallback, &DrawParticleQuadRun) << i;
        EXPECT_EQ(nodes[i].batchKey, quadKey) << i;
        EXPECT_EQ(nodes[i].flags & 1u, 1u) << "may join a run";
    }
    EXPECT_EQ(nodes[0].sortingFudge, 0.0f);
    EXPECT_EQ(nodes[1].sortingFudge, 2.5f);
    EXPECT_EQ(nodes[2].batchDrawCallback, &DrawParticleMeshRun);
    EXPECT_EQ(nodes[2].batchKey, 1u);

    const RenderNodeView nodeView{&device, nodes, 3};
    // Each entry is a node index and a pass. The last one asks for the trails of node 1, which has
    // none, so it may add neither a draw nor a range.
    const RenderNodeRunEntry entries[3] = {{0, 0}, {1, 0}, {1, 1}};
    RenderNodeRun run;
    run.entries = entries;
    run.count = 3;
    device.Buffer().drawn.clear();
    nodes[0].batchDrawCallback(nodeView, run, 0xFFu);
    ASSERT_EQ(device.Buffer().drawn.size(), 1u) << "one draw for the particles of both nodes, none for slot 1";
    const std::vector<DrawBuffersRange>& ranges = device.Buffer().drawn[0].ranges;
    ASSERT_EQ(ranges.size(), 2u);
    // The ranges cover the live particles, 20 and 28 vertices, and not the counts rounded up to
    // groups of four.
    EXPECT_EQ(ranges[0].vertexCount, 4u * 5u);
    EXPECT_EQ(ranges[1].vertexCount, 4u * 7u);
    EXPECT_NE(ranges[0].baseVertex, ranges[1].baseVertex) << "each node from its own place in the chunk";
    queue.Cleanup();
}

// ---- Generators

// Live particles at (0, 0, 5), size 1, half their life, in a job with identity matrices.
struct QuadJob
{
    // The job below keeps a pointer to these arrays, so a QuadJob has to stay where it was built.
    ParticleArrays particles;
    ParticleGeometryJob job;
    std::vector<uint8_t> vertices;

    explicit QuadJob(uint16_t mode, size_t n = 1)
    {
        particles.Resize(n);
        // Storage is rounded up to a multiple of four, so one particle gets four slots. The loop
        // below fills the spare slots as well, which gives code that works on four particles at a
        // time defined values to read.
        particles.Reserve((n + 3) & ~size_t(3));
        for (size_t i = 0; i < ((n + 3) & ~size_t(3)); ++i)
        {
            for (int a = 0; a < 3; ++a)
            {
                particles.position[a][i] = a == 2 ? 5.0f : 0.0f;
                particles.velocity[a][i] = 0.0f;
                particles.animatedVelocity[a][i] = 0.0f;
                // Size and rotation arrays may lack storage for some axes, so an axis is written
                // only if it has any.
                if (particles.size[a].has_storage())
                    particles.size[a][i] = 1.0f;
                if (particles.rotation[a].has_storage())
                    particles.rotation[a][i] = 0.0f;
            }
            particles.color[i] = 0xFFFFFFFFu;
            particles.randomSeed[i] = uint32_t(7 + i);
            particles.agePercent[i] = 50.0f;
            particles.invStartLifetime[i] = 0.5f;
        }
        // Points at this object's own arrays, so changes a test makes to the particles before
        // Generate are seen by the job.
        job.renderData.particles = &particles;
        job.rendererData.renderMode = mode;
        job.rendererData.effectiveStreamMask = int32_t(kParticleDefaultStreamMask);
        job.rendererData.velocityScale = 1.0f;
        job.rendererData.lengthScale = 2.0f;
        job.depthCoefficients[2] = 1.0f;
        job.sizeClampPerspective[0] = 0.0f;
        job.sizeClampPerspective[1] = 1.0f;
    }
    ~QuadJob() { FreeParticleRenderAttributes(job.attributes); }
    // Runs the steps in the order they depend on each other: attributes are allocated, filled from
    // the particles, and then read by the generator. Tests have to change particles and job
    // settings before this call. Freeing first lets it run more than once without leaking the
    // earlier attributes.
    void Generate()
    {
        FreeParticleRenderAttributes(job.attributes);
        const size_t n = particles.GetParticleCount();
        AllocateParticleRenderAttributes(job.attributes, n, false, false, false);
        FillParticleRenderAttributes(job.renderData, particles, job.attributes);
        // Sixteen vertices for each group of four particles, plus 64 spare bytes. The 0xCD fill
        // makes bytes that the generator did not write recognisable.
        vertices.assign(((n + 3) / 4) * 16 * kParticleDefaultStride + 64, 0xCD);
        GenerateQuadGeometry(vertices.data(), job);
    }
    // The position is the first 12 bytes of a vertex. Copying the bytes avoids reading floats
    // through a byte pointer.
    Vector3f Position(size_t vertex) const
    {
        float p[3];
        std::memcpy(p, vertices.data() + vertex * kParticleDefaultStride, 12);
        return Vector3f(p[0], p[1], p[2]);
    }
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ParticleQuadModes : public ParticleEngineTest
{
};
} // namespace

// The length is lengthScale times size plus velocityScale times speed, 2 * 1 + 1 * 1 = 3. The head
// stays at the particle's x of 0 and the tail lies at -3, while the width keeps half the size,
// 0.5, to either side.
TEST_F(ParticleQuadModes, AStretchedParticleReachesBackAlongItsMotion)
{
    QuadJob q(kParticleRenderStretch);
    q.particles.velocity[0][0] = 1.0f;
    q.Generate();
    const Vector3f expected[4] = {{0, 0.5f, 5}, {-3, 0.5f, 5}, {-3, -0.5f, 5}, {0, -0.5f, 5}};
    for (int j = 0; j < 4; ++j)
        ExpectNear(q.Position(size_t(j)), expected[j], 0.01f);
}

// The width of a stretched quad needs a direction across both the motion and the line of sight.
// These inputs leave none, and normalising a zero vector would put NaN into the vertices.
TEST_F(ParticleQuadModes, StretchedQuadsWithoutASideDirectionCollapseOntoTheCentre)
{
    struct Case
    {
        const char* name;
        Vector3f velocity;
        bool singularView;
        float cameraVelocityScale;
    };
    // The first two move along the line of sight. In the third the camera's velocity (1, 0, 0),
    // scaled by 1, cancels the particle's own. The last one zeroes the inverse view matrix.
    const Case cases[] = {
        {"motion straight away from the camera", {0, 0, 1}, false, 0.0f},
        {"motion straight toward the camera", {0, 0, -2}, false, 0.0f},
        {"a camera moving with the particle", {1, 0, 0}, false, 1.0f},
        {"a view matrix that cannot be inverted", {1, 0, 0}, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        QuadJob q(kParticleRenderStretch);
        for (int a = 0; a < 3; ++a)
            q.particles.velocity[a][0] = (&c.velocity.x)[a];
        q.job.rendererData.cameraVelocityScale = c.cameraVelocityScale;
        // Set for every case, but it has no effect where cameraVelocityScale is 0.
        q.job.cameraVelocity = Vector3f(1, 0, 0);
        if (c.singularView)
            std::memset(q.job.inverseViewMatrix.m_Data, 0, sizeof(q.job.inverseViewMatrix.m_Data));
        q.Generate();
        for (size_t j = 0; j < 4; ++j)
        {
            const Vector3f p = q.Position(j);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name << " vertex " << j;
            float n[3];
            // The normal follows the position at byte 12. It is checked too, since it could become
            // NaN while the position stays finite.
            std::memcpy(n, q.vertices.data() + j * kParticleDefaultStride + 12, 12);
            ASSERT_TRUE(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2])) << c.name;
            // All four listed cases meet this condition. A case with ordinary sideways motion
            // could be added to the table and would get just the finite checks.
            if (c.velocity.x == 0.0f || c.singularView || c.cameraVelocityScale != 0.0f)
                ExpectNear(p, Vector3f(0, 0, 5), 1e-4f);
        }
    }
}

TEST_F(ParticleQuadModes, HorizontalAndVerticalCornersLieAtHalfTheSizeFromTheCentre)
{
    for (uint16_t mode : {uint16_t(kParticleRenderHorizontalBillboard), uint16_t(kParticleRenderVerticalBillboard)})
    {
        for (float theta : {0.0f, 0.78539816f})
        {
            QuadJob q(mode);
            q.particles.rotation[2][0] = theta;
            // Both modes build the quad on the axes given here, so one set of expected corners
            // serves for both.
            q.job.quadAxisX = Vector3f(1, 0, 0);
            q.job.quadAxisY = Vector3f(0, 1, 0);
            q.job.sizeClampPerspective[1] = -1.0f;
            q.Generate();
            const float h = 0.35355339f;
            const Vector3f atZero[4] = {{h, h, 5}, {-h, h, 5}, {-h, -h, 5}, {h, -h, 5}};
            const Vector3f atQuarter[4] = {{0, 0.5f, 5}, {-0.5f, 0, 5}, {0, -0.5f, 5}, {0.5f, 0, 5}};
            for (int j = 0; j < 4; ++j)
                ExpectNear(q.Position(size_t(j)), theta == 0.0f ? atZero[j] : atQuarter[j], 1e-3f);
        }
    }
    // Generate fills the buffer with 0xCD beforehand, so an unchanged first byte shows that
    // nothing was written there.
    QuadJob none(kParticleRenderMesh);
    none.Generate();
    EXPECT_EQ(none.vertices[0], 0xCD) << "mode 4 reaching the quad generator writes nothing";
}

namespace
{
class ParticleMeshVertices : public ParticleEngineTest
{
protected:
    ParticleMeshVertices() { registerClasses = &RegisterClass_Mesh; }
    // A unit square whose texture coordinates equal the x and y of its corners, which makes the
    // mapped values easy to work out. With null colours the mesh gets no colour channel. No
    // indices are set, because the test using it writes vertices only.
    Mesh& MakeQuadMesh(const ColorRGBAf* colors)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(mesh->GetInstanceID());
        mesh->Reset();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetUv(0, uv, 2, 4);
        if (colors != nullptr)
            mesh->SetColors(colors, 4);
        return *mesh;
    }
};
} // namespace

TEST_F(ParticleMeshVertices, ColoursBlendWithTheMeshAndSheetTilesMapTheTextureCoordinates)
{
    // Vertex 0 has reduced red and zero alpha while the others are white, so vertex 0 shows the
    // blend and vertex 1 shows the particle colour unchanged.
    const ColorRGBAf colors[4] = {ColorRGBAf(127 / 255.0f, 1, 1, 0), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1),
                                  ColorRGBAf(1, 1, 1, 1)};
    Mesh& mesh = MakeQuadMesh(colors);
    ParticleArrays particles;
    particles.Resize(1);
    particles.Reserve(4);
    for (int a = 0; a < 3; ++a)
    {
        particles.position[a][0] = 0.0f;
        particles.velocity[a][0] = particles.animatedVelocity[a][0] = 0.0f;
    }
    particles.size[0][0] = 1.0f;
    particles.agePercent[0] = 10.0f;
    particles.invStartLifetime[0] = 1.0f;
    particles.randomSeed[0] = 3;
    ParticleGeometryJob job;
    // Packs the sheet layout into one value: 4 tiles across in the low bits, 2 tiles down above
    // them, then the bit for the first texture coordinate channel and the flag that turns the
    // sheet on.
    job.geometryFlags = 4u | (2u << kParticleGeometryTilesYShift) | (1u << kParticleGeometryUVChannelShift) |
                        kParticleGeometrySheetActive;
    job.uvFrameCount = 8.0f;
    job.uvTileSize[0] = 0.25f;
    job.uvTileSize[1] = 0.5f;
    ParticleRendererData data;
    data.effectiveStreamMask = int32_t(kParticleStreamPosition | kParticleStreamColor);
    data.texCoordStreamCount = 1;
    // Half of 8 frames is frame 4, the first tile of the second row in a sheet four tiles wide.
    // Rows count from the top, so this tile covers u 0..0.25 and v 0..0.5.
    float frame[4] = {0.5f, 0, 0, 0};
    ParticleRenderAttributes attributes;
    // Points at the array on the stack, so these attributes must not go through
    // FreeParticleRenderAttributes as those of QuadJob do.
    attributes.frame = frame;
    MeshParticleSource source;
    // Takes a reference that the Release at the end gives back. The checks in between are EXPECTs,
    // so a failing one still reaches the release.
    source.meshData = mesh.AcquireSharedMeshData();
    Matrix4x4f identity;
    identity.SetIdentity();
    // Position 12, colour 4 and one pair of texture coordinates 8, 24 bytes in all. The mask has
    // no normal bit, so the colour starts at byte 12 and the coordinates at byte 16.
    const uint32_t stride = 12 + 4 + 8;
    std::vector<uint8_t> out(4 * stride + 16, 0xCD);
    // The generator moves this pointer forward as it writes, so the distance from the start of the
    // buffer gives the bytes produced.
    uint8_t* cursor = out.data();
    // Particle colour (255, 128, 0, 255).
    const uint32_t color = 0xFF0080FFu;
    GenerateMeshParticleVertices(source, 0, job, &attributes, color, data, identity, identity, Vector3f(0, 0, 0),
                                 particles, &cursor);
    EXPECT_EQ(size_t(cursor - out.data()), 4 * stride) << "one vertex per mesh vertex";
    // The channels are multiplied: red 255 * 127 / 255 = 127, green 128 * 1 = 128, blue 0, and
    // alpha 255 * 0 = 0 for vertex 0.
    const uint8_t expected[2][4] = {{127, 128, 0, 0}, {255, 128, 0, 255}};
    for (int v = 0; v < 2; ++v)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out[v * stride + 12 + k], expected[v][k]) << "vertex " << v << " channel " << k;
    float uv[2];
    std::memcpy(uv, out.data() + 2 * stride + 16, 8);
    EXPECT_FLOAT_EQ(uv[0], 0.25f) << "(1, 1) of frame 4 of a 4 x 2 sheet";
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
    std::memcpy(uv, out.data() + 0 * stride + 16, 8);
    EXPECT_FLOAT_EQ(uv[0], 0.0f);
    EXPECT_FLOAT_EQ(uv[1], 0.0f);
    ThreadSharedObject::Release(source.meshData, kSharedMeshDataLabel);
}
