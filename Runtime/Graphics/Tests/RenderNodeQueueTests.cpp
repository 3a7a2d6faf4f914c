/*
 * Drives the filling of a render node queue from fake renderers and checks the nodes that come
 * out. A scene publishes its renderers as one visible list, PrepareBegin and PrepareEnd turn that
 * list into nodes, and the registered functions of each renderer type write them or defer them to
 * the main thread. The ranges written by jobs are packed together and the deferred nodes follow.
 * Other tests count the references that nodes hold on materials and geometry, and check probe
 * lighting and the callbacks for visible renderers.
 */
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/Tests/RendererTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A renderer record of a chosen type at x, with a material list of instance ids.
class FakeRenderer : public BaseRenderer
{
public:
    FakeRenderer(uint32_t type, float x) : BaseRenderer(type), m_X(x) {}
    ~FakeRenderer() override = default;

    uint32_t GetLayer() const override { return layer; }
    int32_t GetMaterialCount() const override { return int32_t(materials.size()); }
    PPtr<Material> GetMaterial(int32_t index) const override
    {
        // The ids are plain numbers, so a test can put 0 in the list to make an empty slot.
        return PPtr<Material>(materials[size_t(index)]);
    }
    void UpdateTransformInfo() override
    {
        // Counts refreshes, so a test can tell a cached bounds query from one that computed the
        // box again.
        ++transformUpdates;
        m_WorldAABB = AABB(Vector3f(m_X, 0, 0), Vector3f(1, 1, 1));
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    }
    int16_t FindLightProbeProxyVolumeIndex() const override { return proxyVolume; }
    void Move(float x)
    {
        m_X = x;
        // The next bounds query sees this flag and calls UpdateTransformInfo. Without it the box
        // at the old x would be returned.
        m_TransformDirty = true;
    }
    void SetCustomProbes(bool on)
    {
        m_RendererFlags = on ? (m_RendererFlags | kCustomProbeBit) : (m_RendererFlags & ~kCustomProbeBit);
    }

    uint32_t layer = 0;
    std::vector<int32_t> materials;
    int16_t proxyVolume = -1;
    int32_t transformUpdates = 0;

private:
    float m_X;
};

// A scene of fake renderers in list 1 (dynamic nodes), all visible.
struct FakeScene
{
    // Held by pointer because Add returns references and scene nodes keep raw pointers; both must
    // stay valid when the vector grows.
    std::vector<std::unique_ptr<FakeRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int32_t> indices;
    // The lists and the visible indices point into the vectors above, so the scene must outlive a
    // preparation that uses them, and Publish must run again after an Add.
    SceneNodeList lists[kSceneNodeListCount];
    IndexList visible[kSceneNodeListCount];

    FakeRenderer& Add(uint32_t type)
    {
        renderers.push_back(std::make_unique<FakeRenderer>(type, float(renderers.size())));
        // The layer is the renderer's index in the scene, as is its x position. Tests read it back
        // from a node to find out which renderer the node came from.
        renderers.back()->layer = uint32_t(renderers.size() - 1);
        // Asks for the bounds once to clear the dirty state, so a later Move is what makes them
        // stale.
        renderers.back()->GetWorldAABB();
        return *renderers.back();
    }
    void Publish()
    {
        nodes.clear();
        bounds.clear();
        indices.clear();
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            SceneNode node;
            node.renderer = renderers[i].get();
            nodes.push_back(node);
            bounds.push_back(renderers[i]->GetWorldAABB());
            indices.push_back(int32_t(i));
        }
        // The addresses are taken after the loop, once the vectors have stopped growing. Taken
        // earlier they could point into memory already released by a reallocation.
        lists[kDynamicNodeList] = {bounds.data(), nodes.data(), int32_t(nodes.size())};
        visible[kDynamicNodeList] = {indices.data(), int32_t(indices.size()), int32_t(indices.size())};
    }
    static constexpr int kDynamicNodeList = 1;
};

// Type 2's job function writes every node it meets with the renderer's common fill (no materials).
void WriteNodesJob(RenderNodeJobContext& context)
{
    // Stops at the first renderer of another type and leaves the cursor on it, so the function for
    // that type can continue from there.
    while (context.cursor < context.end && context.GetSceneNode().renderer->GetRendererType() == 2)
    {
        RenderNode& node = context.outputNodes[context.outputIndex++];
        // Resets the slot first, so a field the fill leaves alone has its default value.
        node = RenderNode();
        context.GetSceneNode().renderer->FillRenderNode(node, 0.0f);
        ++context.cursor;
    }
}

// Type 3's job function gathers materials without loading and defers what is not ready.
void GatherOrDeferJob(RenderNodeJobContext& context)
{
    while (context.cursor < context.end && context.GetSceneNode().renderer->GetRendererType() == 3)
    {
        BaseRenderer& renderer = *context.GetSceneNode().renderer;
        // The output index is not advanced yet. If the materials are not ready, the next renderer
        // writes over this slot and no hole is left.
        RenderNode& node = context.outputNodes[context.outputIndex];
        node = RenderNode();
        renderer.FillRenderNode(node, 0.0f);
        if (renderer.TryGatherMaterials(node, context.scratch))
            ++context.outputIndex;
        else
        {
            // The fill has put the shared geometry and a reference to it into the node. The slot
            // is being given up, so the reference is returned here; otherwise it would leak when
            // the slot is overwritten.
            ThreadSharedObject::Release(node.sharedData, kMemRenderer);
            // Called before the cursor moves, while the context still points at the scene node to
            // be deferred.
            RenderNodeQueue::DeferNode(context);
        }
        ++context.cursor;
    }
}

// The main-thread form of both: the renderer's own add (through the virtual).
void AddOnMainThread(RenderNodeJobContext& context)
{
    // The type is read once from the first node, so one function serves both registered types and
    // still stops where the type changes.
    const uint32_t type = context.GetSceneNode().renderer->GetRendererType();
    while (context.cursor < context.end && context.GetSceneNode().renderer->GetRendererType() == type)
    {
        RenderNodeAddInfo info;
        info.renderer = context.GetSceneNode().renderer;
        info.outputIndex = context.outputIndex;
        info.scratch = &context.scratch;
        const int32_t written = info.renderer->AddAsRenderNode(*context.prepare->queue, info);
        // A negative result means that no node was written, and the index stays for the next
        // renderer. Otherwise writing goes on after the returned slot.
        if (written >= 0)
            context.outputIndex = written + 1;
        ++context.cursor;
    }
}

// Registers functions for types 2 and 3 and none for type 5, so a test picks its path by the
// renderer's type: filled in a job, gathered or deferred, or filled on the main thread.
class RenderNodeQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        RegisterRenderNodeCallbacks(2, &AddOnMainThread, &WriteNodesJob);
        RegisterRenderNodeCallbacks(3, &AddOnMainThread, &GatherOrDeferJob);
    }
    void TearDown() override
    {
        UnregisterRenderNodeCallbacks(2);
        UnregisterRenderNodeCallbacks(3);
        // Destroys the job queue only when UseWorkers created it. One that existed before the test
        // is left running.
        if (m_OwnJobs)
            DestroyJobQueue();
        StopTestEngine();
    }
    void UseWorkers(int count)
    {
        // An existing job system is used as it is, so the count applies only when the queue is
        // created here.
        if (!JobSystemExists())
        {
            CreateJobQueue("Render Node Test", kJobWorkerThreadName, count);
            m_OwnJobs = true;
        }
    }
    bool Prepare(RenderNodeQueue& queue, FakeScene& scene, uint32_t flags = 0,
                 const RenderNodeLightingContext& lighting = RenderNodeLightingContext())
    {
        // Publishes first, so the lists match the renderers added so far and their current bounds.
        scene.Publish();
        // Begin and end run back to back, and the result is that of the end step. Begin returns
        // null when nothing is visible, which the end step accepts.
        return RenderNodeQueue::PrepareEnd(
            RenderNodeQueue::PrepareBegin(queue, scene.lists, scene.visible, nullptr, 0, flags, lighting));
    }

    bool m_OwnJobs = false;
};

TEST(RenderNodeJobRanges, SplitLikeTheCullingJobs)
{
    struct Case
    {
        int32_t total;
        int workers;
        int jobs;
        int32_t perJob;
        int32_t last;
    };
    // Shares are rounded up and the last job takes the rest: 1000 items in 6 jobs give 167 each,
    // and 1000 - 5 * 167 = 165 for the last. With 129 items in 2 jobs the shares are 65 and 64.
    // Zero workers still give one job with everything.
    const Case cases[] = {
        {100, 2, 1, 100, 100},        {1000, 2, 6, 167, 165}, {1000, 0, 1, 1000, 1000},
        {100000, 15, 16, 6250, 6250}, {129, 4, 2, 65, 64},
    };
    for (const Case& c : cases)
    {
        JobBatchRange ranges[kMaxRenderNodeJobs];
        const int n = SplitRenderNodeJobRanges(c.total, c.workers, ranges);
        EXPECT_EQ(n, c.jobs) << c.total << " with " << c.workers;
        EXPECT_EQ(ranges[0].count, c.perJob) << c.total;
        EXPECT_EQ(ranges[n - 1].count, c.last) << c.total;
        // The last range must end exactly at the total, so rounding up neither drops items nor
        // runs past the end.
        EXPECT_EQ(ranges[n - 1].start + ranges[n - 1].count, c.total);
    }
}

TEST(RenderNodeCompaction, HolesOfEarlierRangesTakeTheLastNodesOfLaterOnes)
{
    // Range 0 = [0, 5) wrote 3, range 1 = [5, 10) wrote 4: nodes 8 and 7 fill holes 3 and 4.
    RenderNode nodes[10];
    // Each node is marked with its starting index, which shows afterwards where it was moved from.
    for (int i = 0; i < 10; ++i)
        nodes[i].layer = i;
    const JobBatchRange ranges[2] = {{0, 5, 2}, {5, 5, 2}};
    int32_t written[2] = {3, 4};
    EXPECT_EQ(CompactRenderNodeRanges(nodes, ranges, written, 2), 7);
    // Nodes 5 and 6 already lie within the first seven slots and stay there. Only 8 and 7 move,
    // last one first, so packing moves few nodes but does not keep their order.
    const int expected[7] = {0, 1, 2, 8, 7, 5, 6};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(nodes[i].layer, expected[i]) << i;

    // Three ranges where the middle one empties the last: 3 + 1 + 5 nodes stay 9, packed.
    const JobBatchRange three[3] = {{0, 5, 3}, {5, 5, 3}, {10, 5, 3}};
    RenderNode many[15];
    for (int i = 0; i < 15; ++i)
        many[i].layer = i;
    // Range 0 leaves holes at 3 and 4 and range 1 at 6 to 9. The five nodes from 10 on lie partly
    // past the packed end of 9, so some have to move forward across the middle range.
    int32_t counts[3] = {3, 1, 5};
    EXPECT_EQ(CompactRenderNodeRanges(many, three, counts, 3), 9);
    std::set<int> kept;
    for (int i = 0; i < 9; ++i)
        kept.insert(many[i].layer);
    // Compared as a set: this checks that no written node is lost or doubled, and leaves open
    // which hole each one fills.
    EXPECT_EQ(kept, (std::set<int>{0, 1, 2, 5, 10, 11, 12, 13, 14}));

    int32_t none[2] = {0, 0};
    EXPECT_EQ(CompactRenderNodeRanges(nodes, ranges, none, 2), 0);
}

TEST_F(RenderNodeQueueTest, NothingVisibleMakesNoRecordAndLeavesTheQueue)
{
    RenderNodeQueue queue;
    FakeScene scene;
    scene.Publish();
    // With no visible index there is no record to finish. The end step takes the null and returns
    // false, so a caller can pass the result on without testing it.
    EXPECT_EQ(RenderNodeQueue::PrepareBegin(queue, scene.lists, scene.visible, nullptr, 0, 0,
                                            RenderNodeLightingContext()),
              nullptr);
    EXPECT_FALSE(RenderNodeQueue::PrepareEnd(nullptr));
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

TEST_F(RenderNodeQueueTest, TypesWithoutFunctionsAreFilledOnTheMainThreadAfterTheJobNodes)
{
    UseWorkers(2);
    RenderNodeQueue queue;
    FakeScene scene;
    // 1,000 renderers: blocks of type 2 (job-filled) and type 5 (no functions registered).
    for (int i = 0; i < 1000; ++i)
        scene.Add((i / 40) % 3 == 2 ? 5 : 2);
    EXPECT_TRUE(Prepare(queue, scene));
    ASSERT_EQ(queue.GetNodeCount(), 1000u);
    EXPECT_EQ(queue.GetRendererNodeCount(), 1000);
    // The node count itself means that no deferred node has been found yet.
    size_t firstDeferred = 1000;
    std::set<int32_t> layers;
    for (size_t i = 0; i < queue.GetNodeCount(); ++i)
    {
        const RenderNode& node = queue.GetNode(int(i));
        layers.insert(node.layer);
        if (node.rendererType == 5 && firstDeferred == 1000)
            firstDeferred = i;
        if (i >= firstDeferred)
        {
            EXPECT_EQ(node.rendererType, 5) << "a job node after the deferred ones at " << i;
        }
        // The layer is the scene index, so this checks that a node's fields and its renderer
        // pointer still belong together after nodes were moved.
        EXPECT_EQ(node.renderer, scene.renderers[size_t(node.layer)].get());
    }
    EXPECT_EQ(layers.size(), 1000u); // every renderer exactly once
    EXPECT_LT(firstDeferred, 1000u);
}

TEST_F(RenderNodeQueueTest, ShadowCastersOnlySkipsRenderersThatCastNoShadows)
{
    RenderNodeQueue queue;
    FakeScene scene;
    // Shadow casting mode 0 is what gets a renderer skipped; the untouched default and mode 2 both
    // stay. The remaining layers 1 and 2 show that it was the first one.
    scene.Add(5).SetCastShadows(0);
    scene.Add(5);
    scene.Add(5).SetCastShadows(2);
    EXPECT_TRUE(Prepare(queue, scene, kPrepareShadowCastersOnly));
    ASSERT_EQ(queue.GetNodeCount(), 2u);
    EXPECT_EQ(queue.GetNode(0).layer, 1);
    EXPECT_EQ(queue.GetNode(1).layer, 2);

    RenderNodeQueue all;
    // The same scene without the flag gives all three nodes, so the skipping comes from the flag
    // and not from the renderers.
    EXPECT_TRUE(Prepare(all, scene));
    EXPECT_EQ(all.GetNodeCount(), 3u);
}

TEST_F(RenderNodeQueueTest, ASecondMaterialNotReadyDefersTheNodeAndReleasesTheFirst)
{
    Material* first = NamedMaterial("First");
    Material* second = NamedMaterial("Second");
    // Building the properties also hands the caller a reference, which is released below. The
    // pointer stays usable because the material keeps its own.
    SharedMaterialData* firstData = first->GetProperties(); // built: ready for jobs
    ASSERT_NE(firstData, nullptr);
    ThreadSharedObject::Release(firstData, kMemMaterial);
    // This form returns null instead of building, which is the condition that makes a job defer
    // the node.
    EXPECT_EQ(second->AcquireBuiltProperties(), nullptr); // never built: not ready

    FakeScene scene;
    FakeRenderer& renderer = scene.Add(3);
    renderer.materials = {first->GetInstanceID(), second->GetInstanceID()};

    // In a job: no node, the first material's reference given back.
    {
        RenderNodeQueue queue;
        RenderNode node;
        EXPECT_FALSE(renderer.TryGatherMaterials(node, queue.GetMainScratch()));
        // Back to the material's own reference: the gather took one for the first slot and
        // returned it when the second one failed.
        EXPECT_EQ(firstData->GetRefCount(), 1);
        EXPECT_EQ(node.materialCount, 0);
    }

    // Through the preparation: deferred, then filled on the main thread with both built.
    RenderNodeQueue queue;
    EXPECT_TRUE(Prepare(queue, scene));
    ASSERT_EQ(queue.GetNodeCount(), 1u);
    const RenderNode& node = queue.GetNode(0);
    ASSERT_EQ(node.materialCount, 2);
    EXPECT_EQ(node.materials[0].sharedMaterial, firstData);
    ASSERT_NE(node.materials[1].sharedMaterial, nullptr);
    EXPECT_EQ(firstData->GetRefCount(), 2); // the material's and the node's
    // Kept past the cleanup of both queues. It stays valid because the material holds one of the
    // two references.
    SharedMaterialData* secondData = node.materials[1].sharedMaterial;
    EXPECT_EQ(secondData->GetRefCount(), 2);

    // Now both are ready: a job fills the node itself.
    RenderNodeQueue again;
    // The first preparation built the second material on the main thread, so the same renderer no
    // longer needs deferring. The new node adds a third reference beside those of the material and
    // the first queue's node.
    EXPECT_TRUE(Prepare(again, scene));
    EXPECT_EQ(firstData->GetRefCount(), 3);

    // Cleanup gives the references back.
    queue.Cleanup();
    again.Cleanup();
    EXPECT_EQ(firstData->GetRefCount(), 1);
    EXPECT_EQ(secondData->GetRefCount(), 1);
}

TEST_F(RenderNodeQueueTest, AnEmptyMaterialSlotDrawsWithTheDefaultMaterialAndQueueMinusOne)
{
    Material* custom = NamedMaterial("Queued");
    custom->SetCustomRenderQueue(2450);
    FakeScene scene;
    FakeRenderer& renderer = scene.Add(5);
    // Id 0 is the empty slot. It still counts as a material, so the second slot keeps index 1 and
    // its own queue of 2450.
    renderer.materials = {0, custom->GetInstanceID()};
    RenderNodeQueue queue;
    EXPECT_TRUE(Prepare(queue, scene));
    ASSERT_EQ(queue.GetNodeCount(), 1u);
    const RenderNode& node = queue.GetNode(0);
    ASSERT_EQ(node.materialCount, 2);
    // Asking for the properties takes a reference of the test's own, which is released at the end.
    SharedMaterialData* fallback = Material::GetDefaultStandardMaterial()->GetProperties();
    EXPECT_EQ(node.materials[0].sharedMaterial, fallback);
    EXPECT_EQ(node.materials[0].customRenderQueue, -1);
    EXPECT_EQ(node.materials[1].customRenderQueue, 2450);
    ThreadSharedObject::Release(fallback, kMemMaterial);
}

TEST_F(RenderNodeQueueTest, NodesCopyTheRendererAndHoldItsSharedGeometry)
{
    // Adds no data of its own; the test needs just an object with a reference count.
    struct Geometry : ThreadSharedObject
    {
    };
    Geometry* geometry = SK_NEW(Geometry, kMemRenderer)();
    FakeScene scene;
    FakeRenderer& renderer = scene.Add(5);
    renderer.SetSharedGeometry(geometry, 11, 12);
    renderer.SetLightmapIndex(4);
    renderer.SetLightmapST(Vector4f(2, 3, 4, 5));
    // Adding the renderer cleaned its bounds at x = 0, so the node shows 7 only if the move is
    // noticed.
    renderer.Move(7.0f);
    {
        RenderNodeQueue queue;
        EXPECT_TRUE(Prepare(queue, scene));
        const RenderNode& node = queue.GetNode(0);
        // The move is seen: the world bounds were refreshed before the copy.
        EXPECT_EQ(node.worldAABB.GetCenter(), Vector3f(7, 0, 0));
        EXPECT_EQ(node.sharedData, geometry);
        EXPECT_EQ(node.sharedDataWords[0], 11);
        EXPECT_EQ(node.sharedDataWords[1], 12);
        EXPECT_EQ(node.lightmapIndex, 4);
        EXPECT_EQ(node.lightmapIndexDynamic, 0xFFFF);
        EXPECT_EQ(node.lightmapST, Vector4f(2, 3, 4, 5));
        EXPECT_EQ(node.lightingWord, 0x80008000u);
        // The low six bits of the flags carry the renderer's type, here 5.
        EXPECT_EQ(node.rendererFlags & 0x3Fu, 5u);
        EXPECT_EQ(node.nodeKind, RenderNode::kKindRenderer);
        EXPECT_EQ(geometry->GetRefCount(), 3); // test, renderer, node
    }
    // The queue's destructor gave back the node's reference, leaving those of the test and the
    // renderer.
    EXPECT_EQ(geometry->GetRefCount(), 2);
    // The renderer lets go first, so the release below drops the last reference and the renderer
    // is not left with a freed pointer.
    renderer.SetSharedGeometry(nullptr, 0, 0);
    ThreadSharedObject::Release(geometry, kMemRenderer);
}

// The draw data's references go also when the queue is cleaned up with no device left.
TEST_F(RenderNodeQueueTest, CleanupWithoutADeviceRunsTheReleaseCallbacks)
{
    struct Geometry : ThreadSharedObject
    {
    };
    struct DrawData
    {
        Geometry* geometry;
        bool sawDevice;
    };
    ASSERT_EQ(nullptr, GetGfxDevice());
    Geometry* geometry = SK_NEW(Geometry, kMemRenderer)();
    // Starts as true, so the false at the end proves that the callback ran and was given a null
    // device.
    DrawData data{geometry, true};
    // This is the reference the draw data owns and the callback releases. The test keeps its own
    // to read the count afterwards.
    geometry->AddRef();
    {
        RenderNodeQueue queue;
        RenderNode node;
        node.drawData = &data;
        // Captures nothing, as a plain function pointer is needed; its state comes in through the
        // draw data pointer.
        node.releaseCallback = [](GfxDevice* device, void* drawData)
        {
            DrawData* draw = static_cast<DrawData*>(drawData);
            draw->sawDevice = device != nullptr;
            ThreadSharedObject::Release(draw->geometry, kMemRenderer);
            draw->geometry = nullptr;
        };
        // Placed in the queue directly, without a preparation. The end of the block destroys the
        // queue, and that is what runs the callback.
        queue.GetNodes().push_back(node);
    }
    EXPECT_EQ(nullptr, data.geometry);
    EXPECT_FALSE(data.sawDevice);
    EXPECT_EQ(1, geometry->GetRefCount());
    ThreadSharedObject::Release(geometry, kMemRenderer);
}

TEST_F(RenderNodeQueueTest, WorldBoundsRefreshAfterAMove)
{
    FakeRenderer renderer(5, 1.0f);
    EXPECT_EQ(renderer.GetWorldAABB().GetCenter(), Vector3f(1, 0, 0));
    renderer.Move(-4.0f);
    EXPECT_TRUE(renderer.IsTransformDirty());
    EXPECT_EQ(renderer.GetWorldAABB().GetCenter(), Vector3f(-4, 0, 0));
    EXPECT_FALSE(renderer.IsTransformDirty());
    // Two updates for two queries: the first one and the one after the move. Asking whether the
    // transform is dirty does not refresh it.
    EXPECT_EQ(renderer.transformUpdates, 2);
}

struct ProbeRecord
{
    int calls = 0;
    Vector3f position = Vector3f(0, 0, 0);
    int32_t previous = 0;
};
// Replaces the probe interpolation and notes its arguments. The index 42 is both written to the
// output and returned, because the node takes it from one and the renderer from the other.
int32_t RecordProbes(const Vector3f& position, int32_t previous, RenderNodeProbeData& out, PageCursor*,
                     void* userData)
{
    ProbeRecord& record = *static_cast<ProbeRecord*>(userData);
    ++record.calls;
    record.position = position;
    record.previous = previous;
    out.tetrahedronIndex = 42;
    return 42;
}

TEST_F(RenderNodeQueueTest, ProbeUsageTwoWithoutAProxyVolumeBlendsProbes)
{
    ProbeRecord record;
    RenderNodeLightingContext lighting;
    lighting.interpolateProbes = &RecordProbes;
    lighting.userData = &record;
    FakeScene scene;
    scene.Add(5).SetLightProbeUsage(2);
    scene.Add(5).SetLightProbeUsage(2);
    // Has a proxy volume, so usage 2 stays on its node. The first renderer has none, and its node
    // falls back to usage 1.
    scene.renderers[1]->proxyVolume = 3;
    scene.Add(5).SetLightProbeUsage(0);
    RenderNodeQueue queue;
    EXPECT_TRUE(Prepare(queue, scene, kPrepareFillLighting, lighting));
    ASSERT_EQ(queue.GetNodeCount(), 3u);
    const uint32_t usageShift = BaseRenderer::kLightProbeUsageShift;
    EXPECT_EQ((queue.GetNode(0).rendererFlags >> usageShift) & 3u, 1u);
    EXPECT_EQ(queue.GetNode(0).probeData.tetrahedronIndex, 42);
    EXPECT_EQ((queue.GetNode(1).rendererFlags >> usageShift) & 3u, 2u);
    EXPECT_EQ(queue.GetNode(1).lightProbeProxyVolumeIndex, 3);
    EXPECT_EQ(record.calls, 2); // the renderer without probes is not interpolated
    // The record holds the last call, which came from the second renderer at x = 1. Its previous
    // index is -1 because no lookup had been stored on it before.
    EXPECT_EQ(record.position, Vector3f(1, 0, 0));
    EXPECT_EQ(record.previous, -1);
    // The found index is kept on the renderer, so that the next lookup can be given it as the
    // previous one.
    EXPECT_EQ(scene.renderers[0]->GetLightProbeTetrahedronIndex(), 42);
    // The renderer keeps its own usage.
    EXPECT_EQ(scene.renderers[0]->GetLightProbeUsage(), 2u);

    // Without the lighting flag no probe is chosen.
    RenderNodeQueue plain;
    // Reset because the record is shared with the first preparation, which left it at 2.
    record.calls = 0;
    EXPECT_TRUE(Prepare(plain, scene, 0, lighting));
    EXPECT_EQ(record.calls, 0);
}
} // namespace

namespace
{
struct VisibleCall
{
    // A copy of the array passed to the callback, so the record does not depend on that memory
    // after the call returns.
    std::vector<BaseRenderer*> renderers;
    Camera* camera;
    uint32_t cullingMask;
    float translationX;
};
std::vector<VisibleCall> s_VisibleCalls;
void RecordVisible(BaseRenderer* const* renderers, size_t count, const RendererCallbackCamera& camera,
                   const Matrix4x4f& worldToCamera)
{
    // Element 12 is the x translation of the matrix, which is enough to tell the identity from the
    // fake camera's matrix.
    s_VisibleCalls.push_back({std::vector<BaseRenderer*>(renderers, renderers + count), camera.camera,
                              camera.cullingMask, worldToCamera[12]});
}
// A current camera: any address stands in for it (the callbacks only pass it on).
Camera* const kFakeCamera = reinterpret_cast<Camera*>(uintptr_t(0x1000));
bool FakeCurrentCamera(RendererCallbackCamera& camera, Matrix4x4f& worldToCamera)
{
    camera.camera = kFakeCamera;
    // Differs from the mask with every bit set that is used without a camera, so the two cases
    // cannot be confused.
    camera.cullingMask = 0x5u;
    worldToCamera.SetIdentity();
    worldToCamera[12] = -4.0f;
    return true;
}
using CurrentCameraService = bool (*)(RendererCallbackCamera&, Matrix4x4f&);
} // namespace

TEST(RendererVisibleCallbacks, OnlyTheRenderersTypeIsCalledWithItAloneAndTheCurrentCamera)
{
    // The list is shared by the whole file, so records of an earlier run are dropped first.
    s_VisibleCalls.clear();
    auto& callbacks = EngineCallbacks::Get().rendererTypeVisible;
    // Registered for type 3 alone; the renderer of type 5 below must therefore record nothing.
    ASSERT_TRUE(callbacks[3].Register(&RecordVisible));
    FakeRenderer three(3, 0.0f);
    FakeRenderer five(5, 0.0f);
    five.InvokeVisibleCallbacks();
    EXPECT_TRUE(s_VisibleCalls.empty()) << "a type without callbacks calls nothing";

    {
        // Sets the camera service to null for this block and puts the former one back at its end.
        ScopedEngineService<CurrentCameraService> none(&EngineServices::currentRenderCamera, nullptr);
        three.InvokeVisibleCallbacks();
    }
    ASSERT_EQ(s_VisibleCalls.size(), 1u);
    EXPECT_EQ(s_VisibleCalls[0].renderers, std::vector<BaseRenderer*>{&three});
    EXPECT_EQ(s_VisibleCalls[0].camera, nullptr);
    EXPECT_EQ(s_VisibleCalls[0].cullingMask, 0xFFFFFFFFu) << "every layer without a current camera";
    EXPECT_EQ(s_VisibleCalls[0].translationX, 0.0f) << "identity without a current camera";

    {
        ScopedEngineService<CurrentCameraService> current(&EngineServices::currentRenderCamera,
                                                          &FakeCurrentCamera);
        three.InvokeVisibleCallbacks();
    }
    ASSERT_EQ(s_VisibleCalls.size(), 2u);
    EXPECT_EQ(s_VisibleCalls[1].camera, kFakeCamera);
    EXPECT_EQ(s_VisibleCalls[1].cullingMask, 0x5u);
    EXPECT_EQ(s_VisibleCalls[1].translationX, -4.0f) << "the camera's world-to-camera matrix";
    // The callback table is global to the process, so a callback left registered would also run
    // for later tests. The call after it checks that the removal took effect.
    callbacks[3].Unregister(&RecordVisible);
    three.InvokeVisibleCallbacks();
    EXPECT_EQ(s_VisibleCalls.size(), 2u);
}
