// The render lists: which material slots go to the opaque and the transparent list with which
// queue, sub-mesh and distance measure.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
class RenderObjectListsTest : public CameraTest
{
protected:
    void TearDown() override
    {
        ThreadSharedObject::Release(m_Material, kMemTempAlloc);
        CameraTest::TearDown();
    }
    // A node at the position whose slots have the custom queues.
    RenderNode& AddNode(const Vector3f& position, std::vector<int32_t> queues)
    {
        m_Slots.emplace_back();
        for (int32_t queue : queues)
            m_Slots.back().push_back(RenderNodeMaterial{m_Material, queue});
        RenderNode node;
        node.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.materialCount = int32_t(queues.size());
        m_Nodes.push_back(node);
        return m_Nodes.back();
    }
    void Build(const Camera& camera)
    {
        for (size_t i = 0; i < m_Nodes.size(); ++i)
            m_Nodes[i].materials = m_Slots[i].data();
        BuildRenderObjectLists(camera, m_Nodes.data(), int32_t(m_Nodes.size()), m_Opaque, m_Transparent);
    }

    SharedMaterialData* m_Material = SK_NEW(SharedMaterialData, kMemTempAlloc)();
    std::vector<std::vector<RenderNodeMaterial>> m_Slots;
    std::vector<RenderNode> m_Nodes;
    dynamic_array<RenderObjectData> m_Opaque{kMemTempAlloc}, m_Transparent{kMemTempAlloc};
};

std::vector<int32_t> Queues(const dynamic_array<RenderObjectData>& list)
{
    std::vector<int32_t> queues;
    for (const RenderObjectData& entry : list)
        queues.push_back(entry.queue);
    return queues;
}
} // namespace

TEST_F(RenderObjectListsTest, QueuesUpTo2500AreOpaqueAndAMissingCustomQueueTakesTheShaders)
{
    Camera* camera = AddedCamera();
    AddNode(Vector3f(0, 0, 5), {2500, 2501, -1, 4000});
    Build(*camera);
    // No shader: the geometry queue.
    EXPECT_EQ(Queues(m_Opaque), (std::vector<int32_t>{2500, 2000}));
    EXPECT_EQ(Queues(m_Transparent), (std::vector<int32_t>{2501, 4000}));
    EXPECT_EQ(m_Opaque[1].materialSlot, 2);
    EXPECT_FLOAT_EQ(m_Opaque[0].cameraDepth, 5.0f);
}

TEST_F(RenderObjectListsTest, SubMeshesFollowTheSlotsAndAStaticBatchReusesItsLast)
{
    struct Case
    {
        uint16_t first, count;
        std::vector<int32_t> subMeshes;
    };
    for (const Case& c : {Case{0, 0, {0, 1, 2}}, Case{3, 0, {3, 4, 5}}, Case{4, 2, {4, 5, 5}}})
    {
        m_Nodes.clear();
        m_Slots.clear();
        m_Opaque.clear();
        RenderNode& node = AddNode(Vector3f(0, 0, 5), {-1, -1, -1});
        node.firstSubMesh = c.first;
        node.subMeshCount = c.count;
        node.staticBatchID = 7;
        Build(*AddedCamera());
        std::vector<int32_t> subMeshes;
        for (const RenderObjectData& entry : m_Opaque)
        {
            subMeshes.push_back(entry.subMesh);
            EXPECT_EQ(entry.batchKey, uint32_t(entry.subMesh) | (7u << 16));
        }
        EXPECT_EQ(subMeshes, c.subMeshes) << "first " << c.first << ", count " << c.count;
    }
}

TEST_F(RenderObjectListsTest, NodesWithBothSkipFlagsAreLeftOut)
{
    AddNode(Vector3f(0, 0, 5), {-1}).flags = (1u << 6) | (1u << 7);
    AddNode(Vector3f(0, 0, 6), {-1}).flags = 1u << 6;
    AddNode(Vector3f(0, 0, 7), {-1}).flags = 1u << 7;
    Build(*AddedCamera());
    ASSERT_EQ(m_Opaque.size(), 2u);
    EXPECT_EQ(m_Opaque[0].nodeIndex, 1);
    EXPECT_EQ(m_Opaque[1].nodeIndex, 2);
}

// Transparent entries draw farthest first (smallest measure); by view depth (mode 2, or mode 0 with an
// orthographic camera) a node far to the side but shallow draws after a deep one straight ahead, by squared
// distance (mode 1, or mode 0 with a perspective camera) before it.
TEST_F(RenderObjectListsTest, TransparentEntriesDrawFarthestFirstByTheSortMode)
{
    struct Case
    {
        int32_t mode;
        bool orthographic;
        int32_t firstDrawn;
    };
    for (const Case& c : {Case{2, false, 0}, Case{0, true, 0}, Case{1, true, 1}, Case{0, false, 1}})
    {
        m_Nodes.clear();
        m_Slots.clear();
        m_Transparent.clear();
        AddNode(Vector3f(0, 0, 10), {3000});
        AddNode(Vector3f(30, 0, 5), {3000});
        Camera* camera = AddedCamera();
        camera->SetTransparencySortMode(c.mode);
        camera->SetOrthographic(c.orthographic);
        Build(*camera);
        ASSERT_EQ(m_Transparent.size(), 2u);
        // Back to front: the smaller measure draws first.
        const int32_t first = m_Transparent[0].sortDistance < m_Transparent[1].sortDistance ? 0 : 1;
        EXPECT_EQ(m_Transparent[size_t(first)].nodeIndex, c.firstDrawn)
            << "mode " << c.mode << ", ortho " << c.orthographic;
    }
}

// A node's sorting fudge is taken off its distance measure in both sort modes: a near node with a
// fudge beyond the gap to a far one draws before it, one with a smaller fudge still after it.
TEST_F(RenderObjectListsTest, TheSortingFudgeMovesANodeBackInTheTransparentOrder)
{
    struct Case
    {
        int32_t mode;
        float fudge;
        float nearMeasure;
        int32_t firstDrawn;
    };
    // Near node at depth 5, far node at depth 10: view depths -5 and -10, squared distances 25 and 100.
    const Case cases[] = {{2, 0.0f, -5.0f, 1}, {2, 4.0f, -9.0f, 1}, {2, 6.0f, -11.0f, 0},
                          {1, 0.0f, -25.0f, 1}, {1, 70.0f, -95.0f, 1}, {1, 80.0f, -105.0f, 0},
                          {1, -10.0f, -15.0f, 1}};
    for (const Case& c : cases)
    {
        m_Nodes.clear();
        m_Slots.clear();
        m_Transparent.clear();
        AddNode(Vector3f(0, 0, 5), {3000}).sortingFudge = c.fudge;
        AddNode(Vector3f(0, 0, 10), {3000});
        Camera* camera = AddedCamera();
        camera->SetTransparencySortMode(c.mode);
        Build(*camera);
        ASSERT_EQ(m_Transparent.size(), 2u);
        EXPECT_FLOAT_EQ(m_Transparent[0].sortDistance, c.nearMeasure) << c.mode << " " << c.fudge;
        const int32_t first = m_Transparent[0].sortDistance < m_Transparent[1].sortDistance ? 0 : 1;
        EXPECT_EQ(m_Transparent[size_t(first)].nodeIndex, c.firstDrawn) << c.mode << " " << c.fudge;
    }
}
