/*
 * Checks the manager's 2D queries: rays, circle casts, point overlaps and rays through depth. The
 * queries run right after the boxes are made, without a Step, and use the z of an object's
 * transform as its depth for ranges and sorting. Results go to a caller's array with a capacity,
 * to a single result or to a growing list. Switches on the shared settings, such as
 * m_QueriesHitTriggers, change what the following queries return.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Transform/Transform.h"

using namespace Physics2DTest;

namespace
{
using Physics2DQueryTest = World2DTest;

// All bits set, so the mask lets every layer through.
constexpr int32_t kAllLayers = -1;

TEST_F(Physics2DQueryTest, ZeroLengthRayReturnsContainingCollidersAtFractionZero)
{
    GameObject& near = MakeObject("near", Vector3f(0, 0, 1));
    BoxCollider2D& nearBox = AddBox(near, Vector2f(2, 2));
    GameObject& far = MakeObject("far", Vector3f(0.5f, 0, 2));
    BoxCollider2D& farBox = AddBox(far, Vector2f(2, 2));
    PhysicsRaycastHit2D hits[4];
    // A ray of length 0 acts as a point test. It has no length to divide by and enters no face, so
    // the hits carry fraction 0, a zero normal and the origin as their point.
    const int32_t count = manager->Raycast(Vector2f(0.2f, 0), Vector2f(1, 0), 0.0f, kAllLayers, -INFINITY,
                                           INFINITY, nullptr, true, hits, 4);
    ASSERT_EQ(count, 2);
    for (int32_t i = 0; i < count; ++i)
    {
        EXPECT_EQ(hits[i].fraction, 0.0f);
        EXPECT_EQ(hits[i].normal, Vector2f(0, 0));
        EXPECT_EQ(hits[i].point, Vector2f(0.2f, 0));
    }
    // Both hits tie at fraction 0, so either order is accepted.
    EXPECT_TRUE((hits[0].collider == &nearBox && hits[1].collider == &farBox) ||
                (hits[0].collider == &farBox && hits[1].collider == &nearBox));
}

TEST_F(Physics2DQueryTest, RayAcrossTwoShapesOfOneColliderReturnsTheNearerOnce)
{
    settings->m_QueriesStartInColliders = false;
    GameObject& object = MakeObject("box", Vector3f(3, 0, 0));
    BoxCollider2D& box = AddBox(object, Vector2f(1, 1));
    b2PolygonShape shape;
    // The shape lies 6 along x in body space, farther along the ray than the box's own shape.
    shape.SetAsBox(0.5f, 0.5f, b2Vec2(6, 0), 0.0f);
    b2FixtureDef definition;
    definition.shape = &shape;
    // The user data is the link from a fixture to its collider; it makes this shape count as part
    // of the same box.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(&box);
    b2Body* body = box.GetShapes()[0]->GetBody();
    b2Fixture* second = body->CreateFixture(&definition);
    PhysicsRaycastHit2D hits[4];
    const int32_t count = manager->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10.0f, kAllLayers, -INFINITY,
                                           INFINITY, nullptr, false, hits, 4);
    // Hits are merged per collider, and the nearer face at 3 - 0.5 = 2.5 wins.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(hits[0].collider, &box);
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 0.25f, 1e-4f);
    // The fixture was made behind the collider's back, so the test removes it itself.
    body->DestroyFixture(second);
}

TEST_F(Physics2DQueryTest, InfiniteRayFractionsHoldTheDistance)
{
    GameObject& object = MakeObject("box", Vector3f(40, 0, 0));
    AddBox(object, Vector2f(2, 2));
    PhysicsRaycastHit2D hit;
    ASSERT_EQ(
        manager->Raycast(Vector2f(0, 0), Vector2f(3, 0), INFINITY, kAllLayers, -INFINITY, INFINITY, hit), 1);
    // The direction (3, 0) is normalised, so the face at 40 - 1 is 39 away. Dividing by an
    // infinite length would give 0 for any hit, hence the plain distance.
    EXPECT_NEAR(hit.fraction, 39.0f, 1e-2f);
    PhysicsRaycastHit2D none[1];
    // The box is within reach, but a capacity of 0 leaves no room to report it.
    EXPECT_EQ(manager->Raycast(Vector2f(0, 0), Vector2f(1, 0), 100.0f, kAllLayers, -INFINITY, INFINITY,
                               nullptr, false, none, 0),
              0);
}

TEST_F(Physics2DQueryTest, PointOverlapReturnsEachColliderOnceByIncreasingDepth)
{
    // The depths are out of order, so creation order cannot pass for the sorted one: -1, 2, 3.
    const float depths[] = {3.0f, -1.0f, 2.0f};
    std::vector<Collider2D*> made;
    for (float depth : depths)
        made.push_back(&AddBox(MakeObject("box", Vector3f(0, 0, depth)), Vector2f(2, 2)));
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    manager->OverlapPointAll(Vector2f(0.1f, 0.1f), kAllLayers, -INFINITY, INFINITY, nullptr, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], made[1]);
    EXPECT_EQ(found[1], made[2]);
    EXPECT_EQ(found[2], made[0]);
    // A depth range and a layer mask narrow it; bounds given the wrong way round are swapped.
    manager->OverlapPointAll(Vector2f(0.1f, 0.1f), kAllLayers, 2.5f, 0.0f, nullptr, found);
    // The range becomes 0 to 2.5, which only depth 2 meets. The list was replaced, not added to.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], made[2]);
    EXPECT_EQ(manager->OverlapPoint(Vector2f(0.1f, 0.1f), 1 << 5, -INFINITY, INFINITY, nullptr), nullptr);
    EXPECT_EQ(manager->OverlapPoint(Vector2f(5, 5), kAllLayers, -INFINITY, INFINITY, nullptr), nullptr);
}

TEST_F(Physics2DQueryTest, PointOverlapGivesTheFirstOfTheSortedList)
{
    // Stacks of colliders at one point, some depths shared: the single answer is the first of the
    // sorted list, past the number of candidates the single query keeps too.
    for (int count : {1, 2, 5, 16, 17, 30})
    {
        std::vector<Collider2D*> made;
        for (int i = 0; i < count; ++i)
        {
            // Gives -2, 0, 2, -1, 1 and then repeats, so 30 colliders share each depth six ways
            // and ties have to be broken alike in both queries.
            const float depth = float((i * 7) % 5) - 2.0f;
            made.push_back(&AddBox(MakeObject("box", Vector3f(0, 0, depth)), Vector2f(2, 2)));
        }
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        // made[0] lies at the lowest depth, so ignoring it takes away a candidate for first place;
        // with one collider nothing is left and null is expected.
        for (const Collider2D* ignore : {static_cast<Collider2D*>(nullptr), made[0]})
        {
            for (float minDepth : {-INFINITY, -1.5f})
            {
                manager->OverlapPointAll(Vector2f(0.1f, 0.1f), kAllLayers, minDepth, INFINITY, ignore, found);
                Collider2D* first = manager->OverlapPoint(Vector2f(0.1f, 0.1f), kAllLayers, minDepth, INFINITY,
                                                          ignore);
                EXPECT_EQ(first, found.empty() ? nullptr : found[0]) << count << " colliders";
            }
        }
        // The next stack stands at the same point and must not be mixed with this one.
        for (Collider2D* collider : made)
            DestroyGameObjectHierarchy(collider->GetGameObject());
    }
}

TEST_F(Physics2DQueryTest, TriggersAreSkippedWhenQueriesDoNotHitThem)
{
    BoxCollider2D& trigger = AddBox(MakeObject("trigger", Vector3f(0, 0, 0)), Vector2f(2, 2));
    trigger.SetIsTrigger(true);
    EXPECT_EQ(manager->OverlapPoint(Vector2f(0, 0), kAllLayers, -INFINITY, INFINITY, nullptr), &trigger);
    // The setting is read at query time: the trigger itself is unchanged.
    settings->m_QueriesHitTriggers = false;
    EXPECT_EQ(manager->OverlapPoint(Vector2f(0, 0), kAllLayers, -INFINITY, INFINITY, nullptr), nullptr);
}

TEST_F(Physics2DQueryTest, RayIntersectionMeetsCollidersAtTheirDepth)
{
    GameObject& object = MakeObject("box", Vector3f(1, 0, 5));
    AddBox(object, Vector2f(1, 1));
    dynamic_array<PhysicsRaycastHit2D> hits(kMemTempAlloc);
    // Along z from (1, 0, -5): the box is met at distance 10.
    EXPECT_TRUE(
        manager->GetRayIntersectionAll(Vector3f(1, 0, -5), Vector3f(0, 0, 1), INFINITY, kAllLayers, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 10.0f, 1e-4f);
    EXPECT_EQ(manager->HitToGameObject(hits[0]), &object);
    // No z travel: nothing.
    EXPECT_FALSE(
        manager->GetRayIntersectionAll(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 10.0f, kAllLayers, hits));
    // The hit from the query before must not survive a query that finds nothing.
    EXPECT_TRUE(hits.empty());
}

TEST_F(Physics2DQueryTest, CircleCastMeetsTheNearestFace)
{
    AddBox(MakeObject("box", Vector3f(5, 0, 0)), Vector2f(2, 2));
    PhysicsRaycastHit2D hit[1];
    ASSERT_EQ(manager->CircleCast(Vector2f(0, 0), 0.5f, Vector2f(1, 0), 10.0f, kAllLayers, -INFINITY,
                                  INFINITY, nullptr, false, hit, 1),
              1);
    // The circle touches the face at x = 4 with its centre at x = 3.5 (Box2D's polygon skin aside).
    EXPECT_NEAR(hit[0].centroid.x, 3.5f, 0.03f);
    // The fraction follows the circle's centre: 3.5 of 10.
    EXPECT_NEAR(hit[0].fraction, 0.35f, 0.003f);
    // A radius this small is refused, although the box lies in the way.
    EXPECT_EQ(manager->CircleCast(Vector2f(0, 0), 0.00001f, Vector2f(1, 0), 10.0f, kAllLayers, -INFINITY,
                                  INFINITY, nullptr, false, hit, 1),
              0);
}
} // namespace
