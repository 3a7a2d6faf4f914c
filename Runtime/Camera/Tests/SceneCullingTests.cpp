/*
 * Checks which node indices scene culling keeps for planes, layers, LOD levels and distance
 * limits, and in what order it lists them. The rule tests add boxes, adjust m_Params and call
 * Cull(), which allocates the index lists, schedules the cull, waits on its fence and copies the
 * result out. An index in that result is the position of the AddBox() call that made the node.
 * Where the split into ranges matters, tests create the job by hand and, to get a list, run every
 * range before the combine step.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Stands behind every node of these tests. Culling goes by the layer stored in the node:
// GetLayer() returns 0 here even for nodes that a test puts on layer 3 and expects to be masked
// out.
class StubRenderer : public BaseRenderer
{
public:
    StubRenderer() : BaseRenderer(0) {}
    ~StubRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override {}
};

// A node list of boxes with their own arrays, and parameters whose planes keep x >= 0 only (the
// other five planes face away from everything).
class SceneCullingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Plane planes[6];
        planes[0] = Plane(Vector3f(1, 0, 0), 0);
        // The distance to these planes is y + 1e6, which stays positive for boxes near the origin,
        // so plane 0 alone decides.
        for (int i = 1; i < 6; ++i)
            planes[i] = Plane(Vector3f(0, 1, 0), 1e6f);
        m_Params.SetCullingPlanes(planes, 6);
    }
    // Nodes and bounds are parallel arrays: entry i of one describes entry i of the other, so both
    // must grow together.
    void AddBox(const Vector3f& center, const Vector3f& extent, uint32_t layer = 0)
    {
        SceneNode node;
        node.renderer = &m_Renderer;
        node.layer = layer;
        m_Nodes.push_back(node);
        m_Bounds.push_back(AABB(center, extent));
    }
    // The list holds raw pointers into the vectors. A later AddBox() may reallocate them, so call
    // this after the last box is added.
    void UseAsDynamicList()
    {
        m_Params.nodeLists[kDynamicNodeList] = {m_Bounds.data(), m_Nodes.data(), int32_t(m_Nodes.size())};
    }
    std::vector<int32_t> Cull()
    {
        UseAsDynamicList();
        IndexList visible[kSceneNodeListCount];
        // The node lists must be set by now, because the output lists are allocated from them.
        AllocateIndexLists(m_Params.nodeLists, visible);
        JobFence fence;
        CullSceneNodes(fence, JobFence(), m_Params, visible);
        SyncFence(fence);
        // The indices are copied after the fence wait and before FreeIndexLists() releases the
        // memory they lie in.
        std::vector<int32_t> out(visible[kDynamicNodeList].indices,
                                 visible[kDynamicNodeList].indices + visible[kDynamicNodeList].size);
        FreeIndexLists(visible);
        return out;
    }

    StubRenderer m_Renderer;
    SceneCullingParameters m_Params;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
};
} // namespace

TEST_F(SceneCullingTest, EmptyListsGiveACompletedFenceAndEmptyOutput)
{
    IndexList visible[kSceneNodeListCount];
    AllocateIndexLists(m_Params.nodeLists, visible);
    JobFence fence;
    CullSceneNodes(fence, JobFence(), m_Params, visible);
    // No node list was set, so nothing is scheduled; the fence is checked without a SyncFence()
    // before it.
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(IsFenceDone(fence));
    for (const IndexList& list : visible)
        EXPECT_EQ(list.size, 0);
    FreeIndexLists(visible);
}

TEST_F(SceneCullingTest, ABoxOnAPlaneStaysAndOneJustBehindGoes)
{
    AddBox(Vector3f(1, 0, 0), Vector3f(1, 1, 1));       // its face lies on x = 0
    // Spans x from -2.001 to -0.001: the center distance -1.001 plus the reach of 1 is -0.001,
    // still negative, so the box goes.
    AddBox(Vector3f(-1.001f, 0, 0), Vector3f(1, 1, 1)); // just behind
    AddBox(Vector3f(5, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(Cull(), (std::vector<int32_t>{0, 2}));
}

TEST_F(SceneCullingTest, NodesWithoutRendererOutsideTheMaskOrPendingRemovalAreDropped)
{
    for (int i = 0; i < 5; ++i)
        AddBox(Vector3f(float(i + 1), 0, 0), Vector3f(0.5f, 0.5f, 0.5f), uint32_t(i));
    // Boxes 1, 2 and 3 each fail for one reason: no renderer, pending removal, and layer 3 cleared
    // from the mask. All five lie at x >= 0.5, so the planes drop none of them.
    m_Nodes[1].renderer = nullptr;
    m_Nodes[2].flags |= SceneNode::kRemovalPending;
    m_Params.cullingMask = ~(1u << 3);
    EXPECT_EQ(Cull(), (std::vector<int32_t>{0, 4}));
}

TEST_F(SceneCullingTest, SphericalLayerDistanceTestsTheBoxCenterOnly)
{
    m_Params.layerCullMode = kLayerCullSphere;
    m_Params.cullingPosition = Vector3f(0, 0, 0);
    m_Params.layerCullDistances[0] = 10.0f;
    m_Params.layerCullDistances[1] = 0.0f; // no limit
    // Exactly at the limit of 10, which still counts as inside.
    AddBox(Vector3f(10, 0, 0), Vector3f(0.1f, 0.1f, 0.1f));
    AddBox(Vector3f(10.001f, 0, 0), Vector3f(5, 5, 5)); // reaches closer, still dropped
    AddBox(Vector3f(5000, 0, 0), Vector3f(1, 1, 1), 1);
    EXPECT_EQ(Cull(), (std::vector<int32_t>{0, 2}));
}

TEST_F(SceneCullingTest, FarPlaneLayerDistanceUsesThePlaneMovedToTheLayerDistance)
{
    // The far plane faces -x from x = 100: a layer slot holds the plane's w at its own distance.
    Plane planes[6];
    planes[0] = Plane(Vector3f(1, 0, 0), 0);
    for (int i = 1; i < 5; ++i)
        planes[i] = Plane(Vector3f(0, 1, 0), 1e6f);
    planes[5] = Plane(Vector3f(-1, 0, 0), 100);
    m_Params.SetCullingPlanes(planes, 6);
    m_Params.layerCullMode = kLayerCullFarPlane;
    m_Params.layerCullDistances[0] = 10.0f;
    // With w = 10 the distance is -10.5 + 10 = -0.5, and the reach of 0.5 brings it to 0: kept.
    // The next box ends at -0.1 and goes, although the far plane at x = 100 would keep it.
    AddBox(Vector3f(10.5f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)); // touches x = 10
    AddBox(Vector3f(10.6f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Cull(), (std::vector<int32_t>{0}));
}

TEST_F(SceneCullingTest, LODGroupsKeepOnlyTheActiveLevels)
{
    // Indexed by LOD group; each byte is the mask of the levels that group shows. A node stays
    // when its lodMask shares a bit with it: 0x2 & 0x1 is 0 and drops node 1, 0x6 & 0x4 is 0x4 and
    // keeps node 2.
    const uint8_t levels[3] = {0, 0x1, 0x4};
    const LODDataEntry entry{levels, 3};
    m_Params.lodData = &entry;
    m_Params.lodDataCount = 1;
    for (int i = 0; i < 5; ++i)
        AddBox(Vector3f(float(i + 1), 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    m_Nodes[1].lodGroupIndex = 1;
    m_Nodes[1].lodMask = 0x2; // level 1; group 1 shows level 0
    m_Nodes[2].lodGroupIndex = 2;
    m_Nodes[2].lodMask = 0x6;
    // A LOD data index past the camera's entries is never read.
    m_Nodes[4].lodGroupIndex = 1;
    // The mask 0xFF would match group 1 in entry 0, so the drop can only come from the data index
    // 1 not being below lodDataCount.
    m_Nodes[4].lodDataIndex = 1;
    m_Nodes[4].lodMask = 0xFF;
    EXPECT_EQ(Cull(), (std::vector<int32_t>{0, 2, 3}));
}

// Ranges run in reverse order, the last first, before the combine step: the output still lists the
// visible nodes in ascending order, with no gap where a range kept fewer nodes than it held.
TEST_F(SceneCullingTest, OutputIndicesAscendAcrossRangesWhateverTheRangeOrder)
{
    const int count = 2000;
    for (int i = 0; i < count; ++i)
        AddBox(Vector3f(i % 3 == 0 ? -10.0f : 10.0f, 0, 0), Vector3f(1, 1, 1));
    UseAsDynamicList();
    IndexList visible[kSceneNodeListCount];
    AllocateIndexLists(m_Params.nodeLists, visible);
    NodeListCullJob* job = CreateNodeListCullJob(m_Params, kDynamicNodeList, visible[kDynamicNodeList], 7);
    // With a single range the reversed loop below would show nothing about order.
    ASSERT_GT(job->rangeCount, 1);
    for (int32_t r = job->rangeCount - 1; r >= 0; --r)
        CullNodeListJob(job, r);
    // Has to come after every range has run, since it joins their partial results into one list of
    // 1,333 indices.
    CombineNodeListJob(job);
    std::vector<int32_t> expected;
    for (int i = 0; i < count; ++i)
        if (i % 3 != 0)
            expected.push_back(i);
    const IndexList& out = visible[kDynamicNodeList];
    EXPECT_EQ(std::vector<int32_t>(out.indices, out.indices + out.size), expected);
    FreeIndexLists(visible);
}

TEST_F(SceneCullingTest, RangesAreAtLeast256NodesAndAtMost16PerList)
{
    // 100,000 nodes would allow about 390 ranges of 256, so here the worker count and the cap of
    // 16 decide, not the minimum size.
    for (int i = 0; i < 100000; ++i)
        AddBox(Vector3f(1, 0, 0), Vector3f(1, 1, 1));
    UseAsDynamicList();
    IndexList output;
    struct Case
    {
        int workers;
        int expectedRanges;
    };
    for (const Case& c : {Case{0, 1}, Case{3, 8}, Case{100, 16}})
    {
        NodeListCullJob* job = CreateNodeListCullJob(m_Params, kDynamicNodeList, output, c.workers);
        EXPECT_EQ(job->rangeCount, c.expectedRanges) << c.workers;
        // The job is neither run nor combined, so the test releases it itself.
        SK_FREE(kMemTempJobAlloc, job);
    }
}

// With worker threads the lists are split over jobs that run at once on several threads; the
// combined output equals the single-range result of the same nodes.
TEST_F(SceneCullingTest, TheJobSystemGivesTheSameListsAsOneRange)
{
    LogCapture log;
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    ASSERT_GT(GetJobWorkerCount(), 0);
    const int count = 50000;
    // 7919 and 200 share no factor, so x steps through all 200 whole values from -100 to 99 in
    // mixed order, and kept and dropped nodes alternate irregularly within any range.
    for (int i = 0; i < count; ++i)
        AddBox(Vector3f(float((i * 7919) % 200) - 100.0f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), uint32_t(i % 3));
    m_Params.cullingMask = ~(1u << 2);
    UseAsDynamicList();
    // Both lists point at the same arrays, so they must give the same indices while their jobs may
    // run side by side.
    m_Params.nodeLists[kSceneIntermediateNodeList] = m_Params.nodeLists[kDynamicNodeList];

    IndexList single[kSceneNodeListCount];
    AllocateIndexLists(m_Params.nodeLists, single);
    // Zero workers give one range, which runs on this thread and serves as the reference.
    NodeListCullJob* job = CreateNodeListCullJob(m_Params, kDynamicNodeList, single[kDynamicNodeList], 0);
    ASSERT_EQ(job->rangeCount, 1);
    CullNodeListJob(job, 0);
    CombineNodeListJob(job);
    const std::vector<int32_t> expected(single[kDynamicNodeList].indices,
                                        single[kDynamicNodeList].indices + single[kDynamicNodeList].size);
    FreeIndexLists(single);
    ASSERT_FALSE(expected.empty());

    // Thread timing differs from run to run, so repeating the cull gives an ordering error more
    // chances to show.
    for (int round = 0; round < 20; ++round)
    {
        IndexList visible[kSceneNodeListCount];
        AllocateIndexLists(m_Params.nodeLists, visible);
        JobFence fence;
        CullSceneNodes(fence, JobFence(), m_Params, visible);
        SyncFence(fence);
        for (int k : {int(kDynamicNodeList), int(kSceneIntermediateNodeList)})
            EXPECT_EQ(std::vector<int32_t>(visible[k].indices, visible[k].indices + visible[k].size),
                      expected);
        FreeIndexLists(visible);
    }
    StopTestEngine();
}

// Shadow-caster culling chains the separate node, plane and layer-distance filters; they keep
// exactly what the one-pass range job keeps.
TEST_F(SceneCullingTest, TheSeparateFiltersKeepWhatTheRangeJobKeeps)
{
    for (int mode : {int(kLayerCullNone), int(kLayerCullFarPlane), int(kLayerCullSphere)})
    {
        m_Nodes.clear();
        m_Bounds.clear();
        // Reseeded for each mode, so all modes cull the same nodes.
        uint32_t seed = 7;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int i = 0; i < 3000; ++i)
        {
            AddBox(Vector3f(float(next() % 400) - 200.0f, 0, 0), Vector3f(0.5f + float(next() % 8), 1, 1),
                   next() % 4);
            if (next() % 10 == 0)
                m_Nodes.back().flags |= SceneNode::kRemovalPending;
        }
        m_Params.cullingMask = ~(1u << 3);
        m_Params.layerCullMode = mode;
        m_Params.cullingPosition = Vector3f(0, 0, 0);
        // Far-plane mode tests against the plane {(0, 1, 0), w}: layer 0 is dropped, 1 and 2 kept.
        for (int layer = 0; layer < 32; ++layer)
            m_Params.layerCullDistances[layer] =
                mode == kLayerCullSphere ? float(layer * 40) : float(layer) - 1.5f;
        const std::vector<int32_t> fused = Cull();

        std::vector<int32_t> storage(m_Nodes.size());
        // Starts at size 0 with room for every node. CollectVisibleNodes() fills it, and the two
        // filters then narrow the same list in place, so the collecting step must come first.
        IndexList list{storage.data(), 0, int32_t(storage.size())};
        CollectVisibleNodes(m_Params, m_Nodes.data(), 0, uint32_t(m_Nodes.size()), list);
        CullNodesByPlanes(m_Params, m_Bounds.data(), list);
        FilterByLayerCullDistance(m_Params, m_Nodes.data(), m_Bounds.data(), list);
        EXPECT_EQ(std::vector<int32_t>(list.indices, list.indices + list.size), fused) << "mode " << mode;
        // Two empty lists would also compare equal, so the result must hold something.
        EXPECT_FALSE(fused.empty());
    }
}
