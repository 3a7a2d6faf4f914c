/*
 * Calls the physics module only through the interface that GetIPhysics returns and checks each
 * effect on the manager or on the component itself. Collider, body and ray cast calls all work on
 * one box object, so its state carries over from step to step.
 */
#include <gtest/gtest.h>
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "TestSupport/LogCapture.h"

using namespace PhysicsTest;

namespace
{
using PhysicsModuleInterfaceTest = PhysicsWorldTest;

TEST_F(PhysicsModuleInterfaceTest, ForwardsToTheManagerAndTheComponents)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    physics->IgnoreCollision(8, 9, true);
    // Set as (8, 9) and read as (9, 8): the ignore flag belongs to the pair, whatever the order.
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(physics->GetIgnoreCollision(8, 9));
    {
        LogCapture log;
        EXPECT_FALSE(physics->GetIgnoreCollision(40, 0));
        EXPECT_TRUE(log.Contains("layer numbers must be between 0 and 31"));
    }

    GameObject& object = MakeObject("Box", Vector3f(1, 2, 3));
    BoxCollider& box = Add<BoxCollider>(object);
    physics->SetSize(box, Vector3f(2, 4, 6));
    EXPECT_EQ(physics->GetSize(box), Vector3f(2, 4, 6));
    // Extents are half sizes, so a height of 4 gives 2.
    EXPECT_NEAR(physics->GetBounds(box).GetExtent().y, 2.0f, 1e-5f);
    physics->SetIsTrigger(box, true);
    EXPECT_TRUE(physics->GetIsTrigger(box));
    EXPECT_EQ(physics->GetRigidbody(box), nullptr);
    Rigidbody& body = Add<Rigidbody>(object);
    EXPECT_EQ(physics->GetRigidbody(box), &body);
    physics->SetIsKinematic(body, true);
    EXPECT_TRUE(body.GetIsKinematic());

    // Another kind of object: ignored, getters answer zero.
    EXPECT_EQ(physics->GetHeight(box), 0.0f);
    EXPECT_FALSE(physics->GetIsTrigger(body));
    // Ray casts reach the manager's queries: the (trigger) box is hit from above.
    PhysicsRaycastHit hit;
    ASSERT_TRUE(physics->Raycast(PhysicsRay{Vector3f(1, 10, 3), Vector3f(0, -1, 0)}, 100.0f, hit, -1, 0));
    EXPECT_EQ(hit.collider, &box);
    // The final argument 1 leaves triggers out, and the trigger box is the only collider here.
    EXPECT_FALSE(physics->Raycast(PhysicsRay{Vector3f(1, 10, 3), Vector3f(0, -1, 0)}, 100.0f, hit, -1, 1));
}
} // namespace
