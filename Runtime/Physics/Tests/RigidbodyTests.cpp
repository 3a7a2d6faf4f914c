/*
 * Checks how a Rigidbody passes its mass, constraints, velocity and forces on to its physics
 * actor. Each test makes one object, adds the body and, where the test needs it, a box collider,
 * then reads the result back through the component or the actor. No test body steps the
 * simulation, so the values are read right after the setters.
 */
#include <gtest/gtest.h>
#include <limits>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace RigidbodyTest
{
using RigidbodyFixture = PhysicsTest::PhysicsWorldTest;
} // namespace RigidbodyTest

namespace RigidbodyTest
{
TEST_F(RigidbodyFixture, RigidbodyMassIsKeptWithinItsRange)
{
    GameObject& object = MakeObject("Body", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(object);
    struct Case
    {
        float given;
        float stored;
    };
    // NaN has its own case because ordered comparisons with it are false, so a range test can let
    // it through.
    for (const Case& c : {Case{0.0f, 1e-7f}, Case{-3.0f, 1e-7f}, Case{2e9f, 1e9f}, Case{4.0f, 4.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 1e-7f}})
    {
        SCOPED_TRACE(c.given);
        body.SetMass(c.given);
        EXPECT_EQ(body.GetMass(), c.stored);
        ASSERT_NE(body.GetActor(), nullptr);
        EXPECT_EQ(body.GetActor()->getMass(), c.stored);
    }
}
} // namespace RigidbodyTest

namespace RigidbodyTest
{
TEST_F(RigidbodyFixture, FrozenPositionAxesTakeNoVelocity)
{
    GameObject& object = MakeObject("Body", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(object);
    // The value 6 freezes x and y, so (1, 2, 3) reads back as (0, 0, 3). The later 8 replaces it,
    // which frees x and y and stops only z.
    body.SetConstraints(6);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(body.GetVelocity(), Vector3f(0.0f, 0.0f, 3.0f));
    body.SetConstraints(8);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(body.GetVelocity(), Vector3f(1.0f, 2.0f, 0.0f));
}

TEST_F(RigidbodyFixture, FreeingAnAxisWakesASleepingBodyAndFreezingDoesNot)
{
    GameObject& object = MakeObject("Body", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(object);
    ASSERT_NE(body.GetActor(), nullptr);
    body.GetActor()->putToSleep();
    ASSERT_TRUE(body.GetActor()->isSleeping());
    body.SetConstraints(112);
    EXPECT_TRUE(body.GetActor()->isSleeping());
    // Clearing the constraints frees what 112 froze, and that must wake the body.
    body.SetConstraints(0);
    EXPECT_FALSE(body.GetActor()->isSleeping());
}
} // namespace RigidbodyTest

namespace RigidbodyTest
{
TEST_F(RigidbodyFixture, OnlyTriggerCollidersGiveACentreAtZeroAndUnitInertia)
{
    GameObject& object = MakeObject("Body", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(object);
    BoxCollider& box = Add<BoxCollider>(object);
    // Off centre and longer along x, so a trigger that counted would move the centre of mass and
    // make the inertia values differ.
    box.SetCenter(Vector3f(1.0f, 0.0f, 0.0f));
    box.SetSize(Vector3f(4.0f, 1.0f, 1.0f));
    box.SetIsTrigger(true);
    body.SetMass(2.0f);
    ASSERT_NE(body.GetActor(), nullptr);
    const physkit::Vec3 inertia = body.GetActor()->getMassSpaceInertiaTensor();
    EXPECT_EQ(inertia.x, 1.0f);
    EXPECT_EQ(inertia.y, 1.0f);
    EXPECT_EQ(inertia.z, 1.0f);
    const physkit::Transform centre = body.GetActor()->getCMassLocalPose();
    EXPECT_EQ(centre.p.x, 0.0f);
    EXPECT_EQ(centre.p.y, 0.0f);
    EXPECT_EQ(centre.p.z, 0.0f);
    EXPECT_EQ(body.GetActor()->getMass(), 2.0f);
}
} // namespace RigidbodyTest

namespace RigidbodyTest
{
TEST_F(RigidbodyFixture, ForceModesScaleByTheMass)
{
    GameObject& object = MakeObject("Body", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(object);
    Add<BoxCollider>(object);
    body.SetMass(4.0f);
    struct Case
    {
        int32_t mode;
        float velocity;
    };
    // An impulse of 1 on mass 4 changes the velocity by 0.25; a velocity change of 1 is an
    // impulse of four times the vector.
    for (const Case& c : {Case{1, 0.25f}, Case{2, 1.0f}})
    {
        SCOPED_TRACE(c.mode);
        // Cleared for each case, or the second would start from the 0.25 left by the first.
        body.SetVelocity(Vector3f(0.0f, 0.0f, 0.0f));
        body.AddForce(Vector3f(1.0f, 0.0f, 0.0f), c.mode);
        EXPECT_NEAR(body.GetVelocity().x, c.velocity, 1e-5f);
    }
    body.SetIsKinematic(true);
    // The velocity is still 1 from the last case; had the kinematic body taken this change, it
    // would read 2.
    body.AddForce(Vector3f(1.0f, 0.0f, 0.0f), 2);
    EXPECT_NEAR(body.GetVelocity().x, 1.0f, 1e-5f);
}
} // namespace RigidbodyTest
