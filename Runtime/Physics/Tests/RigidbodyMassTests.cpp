/*
 * Checks that a mass given to a Rigidbody is pulled into the range 1e-7 to 1e9 and that the
 * physics actor holds the same value as the component.
 */
#include <gtest/gtest.h>
#include <limits>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace RigidbodyMassTest
{
using RigidbodyMassFixture = PhysicsTest::PhysicsWorldTest;
} // namespace RigidbodyMassTest

namespace RigidbodyMassTest
{
TEST_F(RigidbodyMassFixture, RigidbodyMassIsKeptWithinItsRange)
{
    GameObject& object = MakeObject("Body", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(object);
    struct Case
    {
        float given;
        float stored;
    };
    // Zero, a negative number and NaN must all end at the lower bound; 2e9 is cut to 1e9, and 4
    // passes unchanged.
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
} // namespace RigidbodyMassTest
