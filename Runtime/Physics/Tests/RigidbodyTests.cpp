#include <gtest/gtest.h>
#include <limits>
#include "Runtime/Objects/GameObject.h"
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
    body.SetConstraints(0);
    EXPECT_FALSE(body.GetActor()->isSleeping());
}
} // namespace RigidbodyTest
