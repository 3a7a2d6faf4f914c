#include <gtest/gtest.h>

#include "Runtime/Math/RendererBounds.h"
#include "Runtime/Engine/EngineServices.h"

namespace
{
// The queries only pass the game object on to the hooks, so any storage stands in for one.
alignas(16) unsigned char g_GameObjectStorage[64];
// Only the address matters here. The fakes record it and never read through it, so no GameObject
// is constructed.
GameObject& TestGameObject()
{
    return *reinterpret_cast<GameObject*>(g_GameObjectStorage);
}

// What the fake hooks answer, plus a record of their last call. With present false they report
// that there is no renderer; askedFor stays null until a hook runs.
struct FakeRenderer
{
    bool present = true;
    AABB worldBounds = AABB::zero;
    AABB localBounds = AABB::zero;
    Matrix4x4f rootLocalToWorld = Matrix4x4f::identity;
    Matrix4x4f rendererMatrix = Matrix4x4f::identity;
    GameObject* askedFor = nullptr;
};
FakeRenderer g_Renderer;

// Leaves worldBounds untouched when there is no renderer, so a zero box seen by the test must have
// been written by the query.
bool FakeWorldBounds(GameObject& gameObject, AABB& worldBounds)
{
    g_Renderer.askedFor = &gameObject;
    if (g_Renderer.present)
        worldBounds = g_Renderer.worldBounds;
    return g_Renderer.present;
}

// Hands out the two matrices separately; multiplying them in the right order is left to the query
// under test. Without a renderer none of the outputs is written.
bool FakeLocalBounds(GameObject& gameObject, AABB& localBounds, Matrix4x4f& rootLocalToWorld,
                     Matrix4x4f& rendererMatrix)
{
    g_Renderer.askedFor = &gameObject;
    if (!g_Renderer.present)
        return false;
    localBounds = g_Renderer.localBounds;
    rootLocalToWorld = g_Renderer.rootLocalToWorld;
    rendererMatrix = g_Renderer.rendererMatrix;
    return true;
}

class RendererBounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Renderer = FakeRenderer();
        // Static, because the services keep only a pointer and the table must outlive SetUp.
        static const RendererBoundsHooks kHooks = {&FakeWorldBounds, &FakeLocalBounds};
        GetEngineServices().rendererBounds = &kHooks;
    }
    void TearDown() override { GetEngineServices().rendererBounds = nullptr; }

    // Put into the output before a call, so that a query that forgets to write its result can't
    // pass as one that returned a zero box.
    const AABB kGarbage{Vector3f(9, 9, 9), Vector3f(9, 9, 9)};
};
} // namespace

TEST_F(RendererBounds, WorldBoundsWithAndWithoutExtent)
{
    // Extent on a single axis is enough to count as bounds: only y is non-zero here.
    g_Renderer.worldBounds = AABB(Vector3f(1, 2, 3), Vector3f(0, 0.5f, 0));
    AABB bounds = kGarbage;
    EXPECT_TRUE(GetRendererWorldBounds(TestGameObject(), bounds));
    EXPECT_EQ(bounds, g_Renderer.worldBounds);
    EXPECT_EQ(g_Renderer.askedFor, &TestGameObject());

    // A renderer whose bounds are empty, and a game object without a renderer.
    g_Renderer.worldBounds = AABB(Vector3f(1, 2, 3), Vector3f::zero);
    bounds = kGarbage;
    EXPECT_FALSE(GetRendererWorldBounds(TestGameObject(), bounds));
    EXPECT_EQ(bounds, AABB::zero);
    g_Renderer.present = false;
    bounds = kGarbage;
    EXPECT_FALSE(GetRendererWorldBounds(TestGameObject(), bounds));
    EXPECT_EQ(bounds, AABB::zero);
}

TEST_F(RendererBounds, LocalBoundsGoThroughTheRootTimesTheRendererMatrix)
{
    g_Renderer.localBounds = AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1));
    // The translation moves the center only, while the scale also doubles the extents from 1 to 2.
    g_Renderer.rootLocalToWorld.SetTranslate(Vector3f(10, 0, 0));
    g_Renderer.rendererMatrix.SetScale(Vector3f(2, 2, 2));
    AABB bounds = kGarbage;
    ASSERT_TRUE(GetRendererBoundsFromLocal(TestGameObject(), bounds));
    // Scaled first, then moved: the other order would put the center at 22.
    EXPECT_EQ(bounds, AABB(Vector3f(12, 0, 0), Vector3f(2, 2, 2)));

    // bounds still holds the box from the successful call, so the zero box proves that a failing
    // query overwrites old results.
    g_Renderer.localBounds = AABB(Vector3f(1, 0, 0), Vector3f::zero);
    EXPECT_FALSE(GetRendererBoundsFromLocal(TestGameObject(), bounds));
    EXPECT_EQ(bounds, AABB::zero);
}

TEST_F(RendererBounds, NoHooksMeansNoRenderer)
{
    // Both boxes are valid and present is true, so a failure below can come only from the missing
    // hooks.
    g_Renderer.worldBounds = g_Renderer.localBounds = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    GetEngineServices().rendererBounds = nullptr;
    AABB bounds = kGarbage;
    EXPECT_FALSE(GetRendererWorldBounds(TestGameObject(), bounds));
    EXPECT_EQ(bounds, AABB::zero);
    bounds = kGarbage;
    EXPECT_FALSE(GetRendererBoundsFromLocal(TestGameObject(), bounds));
    EXPECT_EQ(bounds, AABB::zero);
    // Neither fake ran, so the earlier answers did not come from g_Renderer.
    EXPECT_EQ(g_Renderer.askedFor, nullptr);

    // One hook alone answers for its own query only.
    const RendererBoundsHooks worldOnly = {&FakeWorldBounds, nullptr};
    GetEngineServices().rendererBounds = &worldOnly;
    EXPECT_TRUE(GetRendererWorldBounds(TestGameObject(), bounds));
    EXPECT_FALSE(GetRendererBoundsFromLocal(TestGameObject(), bounds));
}
