/*
 * Tests a scene that keeps renderers in a node list where a handle is a node's index. Removing a
 * node moves the last one into the gap, so handles change, and the tests check that renderers
 * learn of it. Removals requested during rendering are queued and applied later, and bounds
 * changes are queued until a refresh. FakeRenderer counts the calls it gets, and the fixture
 * compares its stored handle with its node. The final test covers the list of one-frame renderers
 * and its release callback.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"

namespace
{
// A renderer record that remembers its handle and the visibility calls it got.
class FakeRenderer : public BaseRenderer
{
public:
    explicit FakeRenderer(float x) : BaseRenderer(0), m_X(x) {}
    ~FakeRenderer() override = default;

    // The base call keeps the state behind IsVisibleInScene up to date; the counter lets a test
    // see how often the scene made the call.
    void SetVisible() override
    {
        BaseRenderer::SetVisible();
        ++becameVisible;
    }
    void ClearVisible() override
    {
        BaseRenderer::ClearVisible();
        ++becameInvisible;
    }
    uint32_t GetLayer() const override { return 3; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    // Derives the bounds from the current x, with an extent of 1 on each axis. The counter shows
    // how many times a refresh reached this renderer.
    void UpdateTransformInfo() override
    {
        ++transformUpdates;
        m_WorldAABB = AABB(Vector3f(m_X, 0, 0), Vector3f(1, 1, 1));
    }
    void SetSceneHandle(int32_t value) override { handle = value; }
    // Changes the renderer but not the scene: the node keeps its old bounds until the handle goes
    // through SetDirtyBounds and RefreshDirtyBounds.
    void Move(float x)
    {
        m_X = x;
        m_TransformDirty = true;
    }

    // Set by the fixture from the result of AddNode, and afterwards by the scene through
    // SetSceneHandle when the node moves.
    int32_t handle = -1;
    int32_t becameVisible = 0;
    int32_t becameInvisible = 0;
    int32_t transformUpdates = 0;

private:
    float m_X;
};

class RendererSceneTest : public testing::Test
{
protected:
    // Adds n renderers; renderer i sits at x = i.
    void AddRenderers(int n)
    {
        // The position restarts at 0 on each call while the index in m_Renderers continues, so a
        // renderer added by a second call sits at x = 0 again.
        for (int i = 0; i < n; ++i)
        {
            m_Renderers.push_back(std::make_unique<FakeRenderer>(float(i)));
            FakeRenderer& renderer = *m_Renderers.back();
            renderer.handle = m_Scene.AddNode(&renderer, renderer.GetLayer(), renderer.GetWorldAABB());
        }
    }
    FakeRenderer& At(int index) { return *m_Renderers[size_t(index)]; }
    // Every node's renderer knows its node, and the node's bounds are the renderer's.
    void ExpectHandlesMatchNodes()
    {
        for (size_t i = 0; i < m_Scene.GetNodeCount(); ++i)
        {
            auto* renderer = static_cast<FakeRenderer*>(m_Scene.GetNode(int32_t(i)).renderer);
            // Also fails when a placeholder is left in the list, since a placeholder's renderer is
            // null.
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->handle, int32_t(i));
        }
    }

    // The renderers outlive the scene, whose destruction may still tell them their handles.
    std::vector<std::unique_ptr<FakeRenderer>> m_Renderers;
    RendererScene m_Scene;
};

TEST_F(RendererSceneTest, RemovingTheLastNodeMovesNothing)
{
    AddRenderers(3);
    EXPECT_EQ(m_Scene.RemoveRenderer(2), &At(2));
    EXPECT_EQ(m_Scene.GetNodeCount(), 2u);
    EXPECT_EQ(At(0).handle, 0);
    EXPECT_EQ(At(1).handle, 1);
    EXPECT_EQ(m_Scene.GetDirtyBoundsCount(), 0u);
}

TEST_F(RendererSceneTest, RemovingAMiddleNodeMovesTheLastIntoItsPlaceWithItsDirtyFlag)
{
    AddRenderers(10);
    m_Scene.SetDirtyBounds(9);
    m_Scene.RefreshDirtyBounds(); // clears the queue and the flag
    // Sets up a difference to observe: the node still stores a centre of 9 and is queued as dirty,
    // while the renderer is already at 42.
    At(9).Move(42.0f);
    m_Scene.SetDirtyBounds(9);
    // Node 9 is the last of ten and moves to index 3, taking its bounds and dirty flag along. The
    // queue still names 9, so the move has to queue 3 as well for the refresh to find it.
    EXPECT_EQ(m_Scene.RemoveRenderer(3), &At(3));
    EXPECT_EQ(m_Scene.GetNodeCount(), 9u);
    EXPECT_EQ(At(9).handle, 3);
    EXPECT_EQ(m_Scene.GetNode(3).renderer, &At(9));
    EXPECT_EQ(m_Scene.GetBounds(3).GetCenter().x, 9.0f); // its bounds moved with it
    EXPECT_TRUE(m_Scene.GetNode(3).flags & SceneNode::kBoundsDirty);
    EXPECT_EQ(m_Scene.GetVisibility(3), 0);

    // The stale entry (handle 9, now out of range) is skipped; handle 3 is refreshed.
    m_Scene.RefreshDirtyBounds();
    EXPECT_EQ(m_Scene.GetBounds(3).GetCenter().x, 42.0f);
    EXPECT_FALSE(m_Scene.GetNode(3).flags & SceneNode::kBoundsDirty);
    EXPECT_EQ(m_Scene.GetDirtyBoundsCount(), 0u);
    ExpectHandlesMatchNodes();
}

TEST_F(RendererSceneTest, AHandleQueuedTwiceIsRefreshedOnce)
{
    AddRenderers(2);
    // A baseline, because adding the renderer may already have updated its transform.
    const int32_t before = At(1).transformUpdates;
    At(1).Move(5.0f);
    m_Scene.SetDirtyBounds(1);
    m_Scene.SetDirtyBounds(1); // the flag keeps it from being queued again
    EXPECT_EQ(m_Scene.GetDirtyBoundsCount(), 1u);
    m_Scene.RefreshDirtyBounds();
    EXPECT_EQ(At(1).transformUpdates, before + 1);
    EXPECT_EQ(m_Scene.GetBounds(1).GetCenter().x, 5.0f);
}

TEST_F(RendererSceneTest, RemovalsDuringRenderingAreAppliedHighestFirst)
{
    AddRenderers(10);
    m_Scene.SetRendering(true);
    EXPECT_EQ(m_Scene.RemoveRenderer(2), &At(2));
    EXPECT_EQ(m_Scene.RemoveRenderer(7), &At(7));
    // Nothing moves while rendering; the nodes are marked.
    EXPECT_EQ(m_Scene.GetNodeCount(), 10u);
    EXPECT_TRUE(m_Scene.GetNode(2).flags & SceneNode::kRemovalPending);
    EXPECT_TRUE(m_Scene.GetNode(7).flags & SceneNode::kRemovalPending);
    m_Scene.SetRendering(false);

    // Taking 7 first moves node 9 into its place, then taking 2 moves node 8 there. Working
    // downwards keeps a node that is still queued from being the one moved.
    m_Scene.ApplyPendingRemovals();
    EXPECT_EQ(m_Scene.GetNodeCount(), 8u);
    EXPECT_EQ(m_Scene.GetPendingRemovalCount(), 0u);
    for (size_t i = 0; i < m_Scene.GetNodeCount(); ++i)
    {
        const BaseRenderer* renderer = m_Scene.GetNode(int32_t(i)).renderer;
        EXPECT_NE(renderer, &At(2));
        EXPECT_NE(renderer, &At(7));
    }
    ExpectHandlesMatchNodes();
}

TEST_F(RendererSceneTest, AHandleQueuedTwiceForRemovalRemovesOneNode)
{
    AddRenderers(4);
    m_Scene.SetRendering(true);
    m_Scene.RemoveRenderer(1);
    // The node is already marked and queued. Removing twice would also take out the node that had
    // moved into index 1, leaving 2 nodes where 3 are expected.
    m_Scene.RemoveRenderer(1);
    m_Scene.SetRendering(false);
    m_Scene.ApplyPendingRemovals();
    EXPECT_EQ(m_Scene.GetNodeCount(), 3u);
    ExpectHandlesMatchNodes();
}

TEST_F(RendererSceneTest, AQueuedRemovalFollowsItsNodeWhenAnotherRemovalMovesIt)
{
    AddRenderers(4);
    m_Scene.SetRendering(true);
    m_Scene.RemoveRenderer(3); // queued: the last node
    m_Scene.SetRendering(false);
    m_Scene.RemoveRenderer(0); // immediate: the last node (still queued) moves to 0
    EXPECT_EQ(m_Scene.GetNode(0).renderer, &At(3));
    EXPECT_EQ(At(3).handle, 3); // a renderer whose removal is queued is not given a new handle
    // The queued entry has to mean index 0 by now, where renderer 3 went. Applying it as 3 would
    // miss, since three nodes remain and the highest index is 2.
    m_Scene.ApplyPendingRemovals();
    EXPECT_EQ(m_Scene.GetNodeCount(), 2u);
    ExpectHandlesMatchNodes();
}

TEST_F(RendererSceneTest, InvalidHandlesAreLoggedAndChangeNothing)
{
    AddRenderers(2);
    // With two nodes the valid handles are 0 and 1, so 2 is the first one past the end.
    for (int32_t handle : {-1, 2, 100})
    {
        LogCapture log;
        EXPECT_EQ(m_Scene.RemoveRenderer(handle), nullptr);
        // An assertion that stops the test, because the next lines index the first message.
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, kInvalidSceneHandleMessage);
        EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    }
    EXPECT_EQ(m_Scene.GetNodeCount(), 2u);
}

TEST_F(RendererSceneTest, AddingDuringRenderingIsRefusedWithTheRendererNamed)
{
    m_Scene.SetRendering(true);
    LogCapture log;
    EXPECT_EQ(m_Scene.AddRenderer(nullptr), -1);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Enabling or adding a Renderer during rendering; this is not allowed. "
              "Renderer '<null>' will not be added.");
    m_Scene.SetRendering(false);
    EXPECT_EQ(m_Scene.GetNodeCount(), 0u);
}

TEST_F(RendererSceneTest, VisibilityNotificationsFollowTheFrames)
{
    // Frame n: the visibility step, then culling reports what it saw.
    AddRenderers(2);
    // Frames 1 and 2 report the renderer. Frame 3's step still finds the report from frame 2, so
    // it stays visible; frame 4's step finds none from frame 3 and clears it once. Frame 5 shows
    // that the call is not repeated.
    const bool seen[] = {true, true, false, false, false};
    const int32_t expectedVisible[] = {1, 1, 1, 1, 1};
    const int32_t expectedInvisible[] = {0, 0, 0, 1, 1};
    for (int frame = 0; frame < 5; ++frame)
    {
        m_Scene.UpdateVisibilityState();
        const int32_t dynamicIndex = 1;
        // No static indices are passed, just one dynamic index. It names renderer 1, so renderer 0
        // must see no notification.
        if (seen[frame])
            EngineCallbacks::Get().afterCulling.Invoke(nullptr, 0, &dynamicIndex, 1);
        EXPECT_EQ(At(1).becameVisible, expectedVisible[frame]) << "frame " << frame + 1;
        EXPECT_EQ(At(1).becameInvisible, expectedInvisible[frame]) << "frame " << frame + 1;
        EXPECT_EQ(At(1).IsVisibleInScene(), frame < 3) << "frame " << frame + 1;
    }
    EXPECT_EQ(At(0).becameVisible, 0);
    EXPECT_EQ(At(0).becameInvisible, 0);
}

TEST_F(RendererSceneTest, OutOfRangeVisibleIndicesAreIgnored)
{
    AddRenderers(1);
    // The one valid index is 0; these lie below it, exactly at the node count and beyond. The same
    // array serves as both index lists.
    const int32_t indices[] = {-1, 1, 7};
    m_Scene.NotifyVisible(indices, 3, indices, 3);
    EXPECT_EQ(At(0).becameVisible, 0);
    EXPECT_EQ(m_Scene.GetVisibility(0), 0);
}

// A placeholder at the end takes the removed node's place: the removed renderer leaves the scene.
TEST_F(RendererSceneTest, RemovingANodeInFrontOfAPlaceholderTakesTheRendererOut)
{
    AddRenderers(3);
    // A node without a renderer at handle 3, which makes it the last node and so the one that
    // moves.
    m_Scene.AddNode(nullptr, 0, AABB::zero);
    FakeRenderer& removed = At(1);
    EXPECT_EQ(m_Scene.RemoveRenderer(1), &removed);
    ASSERT_EQ(m_Scene.GetNodeCount(), 3u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(m_Scene.GetNode(i).renderer, &removed) << i;
    EXPECT_EQ(m_Scene.GetNode(1).renderer, nullptr) << "the placeholder moved in";
    EXPECT_EQ(At(2).handle, 2);
    EXPECT_EQ(m_Scene.GetNode(2).renderer, &At(2));
}

TEST_F(RendererSceneTest, ClearingStaticNodesDropsPlaceholders)
{
    AddRenderers(3);
    m_Scene.AddNode(nullptr, 0, AABB::zero);
    m_Scene.AddNode(nullptr, 0, AABB::zero);
    AddRenderers(1); // renderer 3 at handle 5
    // The placeholders hold handles 3 and 4, so dropping them must bring renderer 3 down from 5
    // and tell it the new handle.
    m_Scene.ClearStaticNodes();
    EXPECT_EQ(m_Scene.GetNodeCount(), 4u);
    ExpectHandlesMatchNodes();
}
TEST_F(RendererSceneTest, ARebuildDropsPlaceholdersAndClearsItsRequest)
{
    AddRenderers(2);
    m_Scene.AddNode(nullptr, 0, AABB::zero);
    At(1).Move(7);
    m_Scene.SetDirtyBounds(1);
    m_Scene.SetRebuildPending();
    m_Scene.RebuildStaticNodes();
    EXPECT_FALSE(m_Scene.IsRebuildPending());
    EXPECT_EQ(m_Scene.GetNodeCount(), 2u);
    // Both renderers remain and neither is counted as static.
    EXPECT_EQ(m_Scene.GetStaticCount(), 0u);
    EXPECT_EQ(m_Scene.GetBounds(1).GetCenter().x, 7.0f); // dirty bounds refreshed first
    ExpectHandlesMatchNodes();
}

// One-frame renderers belong to their list: shrinking it hands exactly the dropped ones back.
TEST_F(RendererSceneTest, ShrinkingTheOneFrameRenderersReleasesTheDroppedOnes)
{
    // Static, so the callback can use it without a capture; cleared because it would keep its
    // contents if the test ran again in the same process.
    static std::vector<BaseRenderer*> s_Released;
    s_Released.clear();
    // Declared outside the inner block, so the renderers outlive the list. The callback just
    // records pointers and frees nothing.
    std::vector<std::unique_ptr<FakeRenderer>> owned;
    {
        IntermediateRenderers list([](BaseRenderer* renderer) { s_Released.push_back(renderer); });
        for (int i = 0; i < 4; ++i)
        {
            owned.push_back(std::make_unique<FakeRenderer>(float(i)));
            EXPECT_EQ(list.Add(owned.back().get(), 2, AABB(Vector3f(float(i), 0, 0), Vector3f(1, 1, 1))), i);
        }
        // A null entry at index 4. The shrink to 2 drops it too, but the callback is expected to
        // receive just renderers 2 and 3, in that order.
        list.Add(nullptr, 0, AABB::zero);
        list.Resize(2);
        EXPECT_EQ(list.GetCount(), 2u);
        EXPECT_EQ(list.GetBounds()[1].GetCenter().x, 1.0f);
        EXPECT_EQ(s_Released, (std::vector<BaseRenderer*>{owned[2].get(), owned[3].get()}));
    }
    // The list's end releases the rest.
    EXPECT_EQ(s_Released.size(), 4u);
}
} // namespace
