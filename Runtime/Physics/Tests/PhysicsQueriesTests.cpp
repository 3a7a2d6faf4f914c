/*
 * Casts rays along a row of boxes and checks closest hits, all hits and plain yes-or-no tests,
 * first on the manager and then through the module interface and the raycast slot. Since the boxes
 * have side 1, a box centred at x is entered at x - 0.5, which is where the expected distances
 * come from. A mask of -1 admits every layer, and the last cast argument decides about triggers: 0
 * follows the manager's setting, 1 skips them and 2 includes them.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <vector>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace PhysicsQueriesTest
{
// Unit boxes along +x at x = 2, 4, 6 (y = 0) and rays from the origin along +x.
class PhysicsQueriesFixture : public PhysicsTest::PhysicsWorldTest
{
protected:
    BoxCollider& AddBoxAt(const char* name, float x, uint32_t layer = 0)
    {
        GameObject& object = MakeObject(name, Vector3f(x, 0.0f, 0.0f), layer);
        return Add<BoxCollider>(object);
    }

    const Vector3f origin{0.0f, 0.0f, 0.0f};
    const Vector3f along{1.0f, 0.0f, 0.0f};
};

TEST_F(PhysicsQueriesFixture, ClosestHitReportsTheColliderPointNormalAndNoFace)
{
    BoxCollider& near = AddBoxAt("Near", 2.0f);
    AddBoxAt("Far", 4.0f);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(manager->Raycast(origin, along, 100.0f, hit, -1, 0));
    EXPECT_EQ(hit.collider, &near);
    // The box at 2 has its near face at 2 - 0.5 = 1.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-3);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3);
    EXPECT_EQ(hit.faceID, PhysicsManager::kNoFaceIndex);
    EXPECT_TRUE(manager->RaycastTest(origin, along, 100.0f, -1, 0));
    // A reach of 1 ends before the face at 1.5.
    EXPECT_FALSE(manager->RaycastTest(origin, along, 1.0f, -1, 0));
    // An infinite reach is the largest float.
    PhysicsRaycastHit infinite;
    ASSERT_TRUE(manager->Raycast(origin, along, std::numeric_limits<float>::infinity(), infinite, -1, 0));
    EXPECT_EQ(infinite.collider, &near);
}

TEST_F(PhysicsQueriesFixture, LayerMaskSelectsTheLayersHit)
{
    BoxCollider& onFive = AddBoxAt("OnFive", 2.0f, 5);
    BoxCollider& onZero = AddBoxAt("OnZero", 4.0f, 0);
    PhysicsRaycastHit hit;
    // The mask has one bit per layer. With only bit 0 set, the nearer box on layer 5 does not
    // block the ray, which goes on to the one at x = 4.
    ASSERT_TRUE(manager->Raycast(origin, along, 100.0f, hit, 1 << 0, 0));
    EXPECT_EQ(hit.collider, &onZero);
    ASSERT_TRUE(manager->Raycast(origin, along, 100.0f, hit, 1 << 5, 0));
    EXPECT_EQ(hit.collider, &onFive);
    // An empty mask selects no layer, so even a ray through both boxes finds nothing.
    EXPECT_FALSE(manager->Raycast(origin, along, 100.0f, hit, 0, 0));
    EXPECT_FALSE(manager->RaycastTest(origin, along, 100.0f, 0, 0));
}

TEST_F(PhysicsQueriesFixture, TriggerInteractionDecidesWhetherTriggersAreHit)
{
    BoxCollider& trigger = AddBoxAt("Trigger", 2.0f);
    trigger.SetIsTrigger(true);
    BoxCollider& solid = AddBoxAt("Solid", 4.0f);
    struct Case
    {
        int32_t interaction;
        bool hitsTrigger;
    };
    // The row for interaction 0 expects the trigger to be hit, which holds only while this setting
    // is on.
    ASSERT_TRUE(manager->GetQueriesHitTriggers());
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, true}})
    {
        SCOPED_TRACE(c.interaction);
        PhysicsRaycastHit hit;
        ASSERT_TRUE(manager->Raycast(origin, along, 100.0f, hit, -1, c.interaction));
        EXPECT_EQ(hit.collider, c.hitsTrigger ? static_cast<Collider*>(&trigger) : &solid);
        // A trigger that is let through adds a hit and does not end the cast, so the solid box
        // behind it is counted as well.
        EXPECT_EQ(manager->RaycastAll(origin, along, 100.0f, -1, c.interaction).size(),
                  c.hitsTrigger ? 2u : 1u);
    }
}

TEST_F(PhysicsQueriesFixture, AllHitsThroughThreeBoxesAndNoneFromInside)
{
    BoxCollider& a = AddBoxAt("A", 2.0f);
    BoxCollider& b = AddBoxAt("B", 4.0f);
    BoxCollider& c = AddBoxAt("C", 6.0f);
    std::vector<Object*> colliders;
    // The colliders are gathered first and then counted, because the order of the hits is not
    // something to rely on.
    for (const PhysicsRaycastHit& hit : manager->RaycastAll(origin, along, 100.0f, -1, 0))
        colliders.push_back(hit.collider);
    ASSERT_EQ(colliders.size(), 3u);
    for (Object* expected : {static_cast<Object*>(&a), static_cast<Object*>(&b), static_cast<Object*>(&c)})
        EXPECT_EQ(std::count(colliders.begin(), colliders.end(), expected), 1);

    // From inside B: B is not reported, C is, and the next call empties the list first.
    const dynamic_array<PhysicsRaycastHit>& inside =
        manager->RaycastAll(Vector3f(4.0f, 0.0f, 0.0f), along, 100.0f, -1, 0);
    // The result is a reference to a list that the manager uses again, so it has to be read before
    // the next RaycastAll.
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].collider, &c);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(manager->Raycast(Vector3f(4.0f, 0.0f, 0.0f), along, 100.0f, hit, -1, 0));
    EXPECT_EQ(hit.collider, &c);
    // From B's near face (a hit at distance 0): B is not reported either.
    ASSERT_TRUE(manager->Raycast(Vector3f(3.5f, 0.0f, 0.0f), along, 100.0f, hit, -1, 0));
    EXPECT_EQ(hit.collider, &c);
}

TEST_F(PhysicsQueriesFixture, ABodyThatDetectsNoCollisionsIsNotHit)
{
    GameObject& object = MakeObject("Body", Vector3f(2.0f, 0.0f, 0.0f));
    Add<BoxCollider>(object);
    Rigidbody& body = Add<Rigidbody>(object);
    PhysicsRaycastHit hit;
    // The hit before the switch shows that the body is in the ray's way, so the misses after it
    // come from the switch alone.
    ASSERT_TRUE(manager->Raycast(origin, along, 100.0f, hit, -1, 0));
    body.SetDetectCollisions(false);
    EXPECT_FALSE(manager->Raycast(origin, along, 100.0f, hit, -1, 0));
    EXPECT_TRUE(manager->RaycastAll(origin, along, 100.0f, -1, 0).empty());
}

TEST_F(PhysicsQueriesFixture, TheModuleInterfaceNormalisesTheDirectionAndRefusesAZeroOne)
{
    BoxCollider& box = AddBoxAt("Box", 2.0f);
    PhysicsModule module;
    PhysicsRay ray;
    ray.origin = origin;
    // Five units long on purpose: if the length were not taken out, the distance would come back
    // as 1.5 / 5 = 0.3.
    ray.direction = Vector3f(5.0f, 0.0f, 0.0f);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(module.Raycast(ray, 100.0f, hit, -1, 0));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3);
    dynamic_array<PhysicsRaycastHit> hits;
    module.RaycastAll(ray, 100.0f, -1, 0, hits);
    EXPECT_EQ(hits.size(), 1u);
    // Too short to normalise, so it counts as no direction and every kind of cast reports nothing.
    ray.direction = Vector3f(1e-6f, 0.0f, 0.0f);
    EXPECT_FALSE(module.Raycast(ray, 100.0f, hit, -1, 0));
    EXPECT_FALSE(module.RaycastTest(ray, 100.0f, -1, 0));
    // The list still holds the hit from the earlier call; it must end up empty although the cast
    // is refused.
    module.RaycastAll(ray, 100.0f, -1, 0, hits);
    EXPECT_TRUE(hits.empty());
}
} // namespace PhysicsQueriesTest

namespace PhysicsQueriesTest
{
// The collider sits on a child while the body sits on its parent, so the object of the hit and the
// object of the body can be told apart.
TEST_F(PhysicsQueriesFixture, TheRaycastSlotAnswersTheClosestHitAndTheRigidBodysGameObject)
{
    GameObject& bodyObject = MakeObject("Body", Vector3f(3.0f, 0.0f, 0.0f));
    Add<Rigidbody>(bodyObject).SetIsKinematic(true);
    GameObject& child = MakeObject("Child", Vector3f(2.0f, 0.0f, 0.0f));
    // Keeping the world position leaves the child at x = 2, so its face is still at 1.5 and not
    // shifted by the parent's 3.
    SetParent(*child.GetTransform(), bodyObject.GetTransform(), kSetParentKeepWorld);
    BoxCollider& box = Add<BoxCollider>(child);
    ASSERT_NE(GetIRaycast(), nullptr);
    IRaycast::Ray ray;
    ray.origin = origin;
    ray.direction = along;
    IRaycast::Hit hit;
    ASSERT_EQ(GetIRaycast()->Raycast(ray, 100.0f, 0xFFFFFFFFu, 0, hit), 1);
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3);
    // The answer is the object that owns the rigid body, not the child that carries the collider.
    EXPECT_EQ(GetIRaycast()->HitToGameObject(hit), &bodyObject);
    EXPECT_EQ(GetIRaycast()->Raycast(ray, 1.0f, 0xFFFFFFFFu, 0, hit), 0);
    // A hit without a collider belongs to no object and gives null.
    EXPECT_EQ(GetIRaycast()->HitToGameObject(IRaycast::Hit()), nullptr);
}
} // namespace PhysicsQueriesTest
