// The render loop's object lists: which material slots go to the opaque and the transparent list
// with which queue, sub-mesh and distance, the order each list is drawn in, and the runs of sprites
// drawn as one batch.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
class ForwardRenderLoopTest : public CameraTest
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

TEST_F(ForwardRenderLoopTest, QueuesUpTo2500AreOpaqueAndAMissingCustomQueueTakesTheShaders)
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

TEST_F(ForwardRenderLoopTest, SubMeshesFollowTheSlotsAndAStaticBatchReusesItsLast)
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

TEST_F(ForwardRenderLoopTest, NodesWithBothSkipFlagsAreLeftOut)
{
    AddNode(Vector3f(0, 0, 5), {-1}).flags = (1u << 6) | (1u << 7);
    AddNode(Vector3f(0, 0, 6), {-1}).flags = 1u << 6;
    AddNode(Vector3f(0, 0, 7), {-1}).flags = 1u << 7;
    Build(*AddedCamera());
    ASSERT_EQ(m_Opaque.size(), 2u);
    EXPECT_EQ(m_Opaque[0].nodeIndex, 1);
    EXPECT_EQ(m_Opaque[1].nodeIndex, 2);
}

// Transparent entries draw farthest first; by view depth (mode 2, or mode 0 with an orthographic
// camera) a node far to the side but shallow draws after a deep one straight ahead, by squared
// distance (mode 1, or mode 0 with a perspective camera) before it.
TEST_F(ForwardRenderLoopTest, TransparentEntriesDrawFarthestFirstByTheSortMode)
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
        SortRenderObjects(m_Transparent, false);
        ASSERT_EQ(m_Transparent.size(), 2u);
        EXPECT_EQ(m_Transparent[0].nodeIndex, c.firstDrawn)
            << "mode " << c.mode << ", ortho " << c.orthographic;
    }
}

TEST_F(ForwardRenderLoopTest, OpaqueEntriesDrawByQueueKeepingTheirOrderAmongEquals)
{
    AddNode(Vector3f(0, 0, 5), {2450});
    AddNode(Vector3f(0, 0, 6), {1000});
    AddNode(Vector3f(0, 0, 7), {2450});
    Build(*AddedCamera());
    SortRenderObjects(m_Opaque, true);
    EXPECT_EQ(Queues(m_Opaque), (std::vector<int32_t>{1000, 2450, 2450}));
    EXPECT_EQ(m_Opaque[1].nodeIndex, 0);
    EXPECT_EQ(m_Opaque[2].nodeIndex, 2);
}

// Sprite nodes in a row of one material form one batch; a mesh node, another material, another
// queue or other per-renderer values (another texture) end it, equal values in another sheet do
// not, and a list that starts with a mesh node has none.
TEST_F(ForwardRenderLoopTest, SpritesInARowOfOneMaterialFormOneBatch)
{
    SharedMaterialData* other = SK_NEW(SharedMaterialData, kMemTempAlloc)();
    ShaderPropertySheet first, same, different;
    for (ShaderPropertySheet* sheet : {&first, &same, &different})
    {
        sheet->SetVector(1, Vector4f(sheet == &different ? 2.0f : 1.0f, 0, 0, 0));
        sheet->ComputeHashes();
    }
    const auto sprite = [](RenderNode& node) { node.drawCallback = &SpriteRenderer::DrawSpriteNode; };
    sprite(AddNode(Vector3f(0, 0, 1), {3000})); // 0
    sprite(AddNode(Vector3f(0, 0, 2), {3000})); // 1
    sprite(AddNode(Vector3f(0, 0, 3), {3000})); // 2
    AddNode(Vector3f(0, 0, 4), {3000});         // 3: a mesh node
    sprite(AddNode(Vector3f(0, 0, 5), {3000})); // 4
    sprite(AddNode(Vector3f(0, 0, 6), {3000})); // 5: another material
    m_Slots[5][0].sharedMaterial = other;
    sprite(AddNode(Vector3f(0, 0, 7), {3100})); // 6: another queue
    sprite(AddNode(Vector3f(0, 0, 8), {3000})); // 7: values of `first`
    sprite(AddNode(Vector3f(0, 0, 9), {3000})); // 8: the same values in another sheet
    sprite(AddNode(Vector3f(0, 0, 9), {3000})); // 9: other values
    m_Nodes[7].properties = &first;
    m_Nodes[8].properties = &same;
    m_Nodes[9].properties = &different;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        m_Nodes[i].materials = m_Slots[i].data();
    dynamic_array<RenderObjectData> list(kMemTempAlloc);
    for (int32_t i = 0; i < int32_t(m_Nodes.size()); ++i)
    {
        RenderObjectData entry;
        entry.nodeIndex = i;
        entry.queue = int16_t(m_Slots[size_t(i)][0].customRenderQueue);
        list.push_back(entry);
    }
    struct Case
    {
        size_t first;
        size_t run;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 2}, Case{3, 0}, Case{4, 1}, Case{5, 1}, Case{6, 1}, Case{7, 2},
                          Case{9, 1}, Case{10, 0}})
        EXPECT_EQ(CountSpriteBatchRun(list, c.first, m_Nodes.data(), int32_t(m_Nodes.size())), c.run)
            << "from " << c.first;
    ThreadSharedObject::Release(other, kMemTempAlloc);
}
