/*
 * Checks how collider settings arrive in the physics kit: box, sphere and capsule sizes, the actor
 * a shape hangs on, its filter words, and pairs told to ignore one another. The tests build small
 * scenes through the shared fixture, change a component and then read the result back from the kit
 * shape, not from the component. Some effects show at once after a setter; the negative size
 * warning and the contacts need a Step before they can be seen. Shapes can go away or move to
 * another actor, so the tests ask the collider for its shape again after such a change.
 */
#include <gtest/gtest.h>
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"

using namespace PhysicsTest;

namespace
{
using ColliderTest = PhysicsWorldTest;

// Reads the half extents from the kit shape, so negative sizes and scaling are seen as the kit got
// them. The check is an EXPECT because ASSERT cannot be used in a function that returns a value;
// with no shape the test is marked failed and the untouched geometry is returned.
physkit::Vec3 HalfExtents(const BoxCollider& box)
{
    physkit::BoxGeometry geometry;
    EXPECT_TRUE(box.GetShape() != nullptr && box.GetShape()->getBoxGeometry(geometry));
    return geometry.halfExtents;
}

TEST_F(ColliderTest, NegativeBoxSizeIsForcedPositiveAndWarnsAtTheNextStep)
{
    GameObject& object = MakeObject("Box", Vector3f(0, 0, 0));
    BoxCollider& box = Add<BoxCollider>(object);
    ASSERT_NE(box.GetShape(), nullptr);
    // A size of (1, -2, 1) must give half extents (0.5, 1, 0.5): the sign is dropped and the value
    // halved.
    box.SetSize(Vector3f(1, -2, 1));
    const physkit::Vec3 half = HalfExtents(box);
    EXPECT_FLOAT_EQ(half.x, 0.5f);
    EXPECT_FLOAT_EQ(half.y, 1.0f);
    EXPECT_FLOAT_EQ(half.z, 0.5f);
    EXPECT_TRUE(box.IsNegativeScaleWarningPending());
    {
        // The capture starts after SetSize, so the text found in it was logged by the step and not
        // by the setter.
        LogCapture log;
        Step();
        EXPECT_TRUE(log.Contains("BoxColliders does not support negative scale or size."));
    }
    // Fixed before the next step: the warning is withdrawn.
    box.SetSize(Vector3f(1, -3, 1));
    box.SetSize(Vector3f(1, 3, 1));
    EXPECT_FALSE(box.IsNegativeScaleWarningPending());
    LogCapture log;
    Step();
    EXPECT_FALSE(log.Contains("BoxColliders does not support negative scale or size."));
}

TEST_F(ColliderTest, FreshBoxWithNegativeSizeGetsNoWarning)
{
    GameObject& object = MakeObject("Box", Vector3f(0, 0, 0));
    // The negative scale is in place before the collider exists, so the first shape is already
    // made from it. Only a later change, as in the test before, leaves a warning pending.
    SetLocalScale(*object.GetTransform(), Vector3f(-1, 1, 1));
    BoxCollider& box = Add<BoxCollider>(object);
    EXPECT_FLOAT_EQ(HalfExtents(box).x, 0.5f);
    EXPECT_FALSE(box.IsNegativeScaleWarningPending());
}

TEST_F(ColliderTest, GeometryNeverReachesTheKitAtZero)
{
    GameObject& sphereObject = MakeObject("Sphere", Vector3f(0, 0, 0));
    SphereCollider& sphere = Add<SphereCollider>(sphereObject);
    // A radius of zero is accepted by the setter, but the kit shape gets a small positive radius.
    sphere.SetRadius(0.0f);
    physkit::SphereGeometry sphereGeometry;
    ASSERT_TRUE(sphere.GetShape()->getSphereGeometry(sphereGeometry));
    EXPECT_FLOAT_EQ(sphereGeometry.radius, 0.00001f);

    GameObject& capsuleObject = MakeObject("Capsule", Vector3f(3, 0, 0));
    CapsuleCollider& capsule = Add<CapsuleCollider>(capsuleObject);
    // Height 1 with radius 0.5 leaves no straight part: 1 / 2 - 0.5 = 0. The kit gets 0.000005 for
    // it.
    capsule.SetHeight(1.0f);
    capsule.SetRadius(0.5f);
    physkit::CapsuleGeometry capsuleGeometry;
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(capsuleGeometry));
    EXPECT_FLOAT_EQ(capsuleGeometry.radius, 0.5f);
    EXPECT_FLOAT_EQ(capsuleGeometry.halfHeight, 0.000005f);

    GameObject& boxObject = MakeObject("Flat", Vector3f(6, 0, 0));
    BoxCollider& box = Add<BoxCollider>(boxObject);
    box.SetSize(Vector3f(1, 0, 1));
    EXPECT_FLOAT_EQ(HalfExtents(box).y, 1.1920929e-7f);
}

TEST_F(ColliderTest, CapsuleRadiusChangeKeepsTheKitHalfHeight)
{
    GameObject& object = MakeObject("Capsule", Vector3f(0, 0, 0));
    CapsuleCollider& capsule = Add<CapsuleCollider>(object);
    // Height 4 with the starting radius gives a half height of 4 / 2 - 0.5 = 1.5, the straight
    // part without the caps.
    capsule.SetHeight(4.0f);
    physkit::CapsuleGeometry before;
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(before));
    EXPECT_FLOAT_EQ(before.halfHeight, 1.5f);
    capsule.SetRadius(1.0f);
    physkit::CapsuleGeometry after;
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(after));
    EXPECT_FLOAT_EQ(after.radius, 1.0f);
    // Working it out again from height 4 and radius 1 would give 4 / 2 - 1 = 1. The kit keeps 1.5,
    // so a radius change alone does not touch the half height.
    EXPECT_FLOAT_EQ(after.halfHeight, 1.5f);
    // The direction rotation turns the kit's X axis onto Y.
    const physkit::Transform pose = capsule.GetShape()->getActor()->getGlobalPose();
    // Only the size of the Y part is compared, as a capsule is the same whichever way its axis
    // points.
    const Vector3f axis = RotateVectorByQuat(FromKit(pose.q), Vector3f(1, 0, 0));
    EXPECT_NEAR(std::fabs(axis.y), 1.0f, 1e-5f);
}

TEST_F(ColliderTest, ReparentingUnderARigidbodyMovesTheShapeToItsActor)
{
    GameObject& bodyObject = MakeObject("Body", Vector3f(0, 5, 0));
    Rigidbody& body = Add<Rigidbody>(bodyObject);
    body.SetUseGravity(false);
    GameObject& child = MakeObject("Child", Vector3f(1, 5, 0));
    BoxCollider& box = Add<BoxCollider>(child);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_FALSE(box.GetShape()->getActor()->isRigidDynamic());
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);

    // The child stays at x = 1 in the world while the body is at x = 0, so the shape's local pose
    // on the body's actor must have x = 1.
    ASSERT_TRUE(SetParent(*child.GetTransform(), bodyObject.GetTransform(), kSetParentKeepWorld));
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetAttachedRigidbody(), &body);
    EXPECT_EQ(box.GetShape()->getActor(), body.GetActor());
    EXPECT_NEAR(box.GetShape()->getLocalPose().p.x, 1.0f, 1e-5f);

    ASSERT_TRUE(SetParent(*child.GetTransform(), nullptr, kSetParentKeepWorld));
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
    EXPECT_FALSE(box.GetShape()->getActor()->isRigidDynamic());
    // The body has no collider of its own, so once the child leaves, its actor must hold no shape.
    EXPECT_EQ(body.GetActor()->getNbShapes(), 0u);
}

TEST_F(ColliderTest, DisabledColliderHasNoShapeAndZeroBoundsAtItsPosition)
{
    GameObject& object = MakeObject("Box", Vector3f(2, 3, 4));
    BoxCollider& box = Add<BoxCollider>(object);
    box.SetSize(Vector3f(2, 2, 2));
    const AABB bounds = box.GetBounds();
    EXPECT_NEAR(bounds.GetCenter().x, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.GetExtent().x, 1.0f, 1e-5f);
    // Without a shape the bounds shrink to a point at the object's position (2, 3, 4), instead of
    // keeping the old extent of 1.
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
    const AABB disabled = box.GetBounds();
    EXPECT_EQ(disabled.GetCenter(), Vector3f(2, 3, 4));
    EXPECT_EQ(disabled.GetExtent(), Vector3f(0, 0, 0));
    box.SetEnabled(true);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_FLOAT_EQ(HalfExtents(box).x, 1.0f) << "re-enabled with the current values";
}

TEST_F(ColliderTest, ShapesCarryLayerAndColliderInTheirFilterData)
{
    GameObject& object = MakeObject("Box", Vector3f(0, 0, 0), 7);
    BoxCollider& box = Add<BoxCollider>(object);
    physkit::FilterData data = box.GetShape()->getSimulationFilterData();
    EXPECT_EQ(data.word0 & 0xFF, 7u);
    // The kit word is unsigned while instance IDs are signed, hence the cast before comparing.
    EXPECT_EQ(int32_t(data.word1), box.GetInstanceID());
    EXPECT_EQ(data.word2, kBodyKindStatic);
    // A layer change must reach both the simulation and the query filter data of the existing
    // shape.
    object.SetLayer(12);
    data = box.GetShape()->getSimulationFilterData();
    EXPECT_EQ(data.word0 & 0xFF, 12u);
    EXPECT_EQ(box.GetShape()->getQueryFilterData().word0 & 0xFF, 12u);

    // The collider is already there when the recorder is added, so its filter word has to be
    // brought up to date afterwards. The whole word is compared: layer 12 and the stay request,
    // with no other bit.
    AddRecorder(object, kSupportsCollisionStay);
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word0, 12u | kCollisionStayRequest);
    box.SetIsTrigger(true);
    // A trigger must lose the simulation flag as well as gain the trigger flag, so both bits are
    // masked and compared together.
    EXPECT_EQ(box.GetShape()->getFlags() & (physkit::eSIMULATION_SHAPE | physkit::eTRIGGER_SHAPE),
              physkit::eTRIGGER_SHAPE);
}

// The relation is held by both colliders, so the filter answers the same whichever shape the kit
// names first.
TEST_F(ColliderTest, IgnoringAnotherColliderIsSymmetric)
{
    GameObject& a = MakeObject("A", Vector3f(0, 0, 0));
    BoxCollider& first = Add<BoxCollider>(a);
    GameObject& b = MakeObject("B", Vector3f(0, 0, 0));
    BoxCollider& second = Add<BoxCollider>(b);
    first.SetIgnoreCollision(second, true);
    EXPECT_TRUE(first.IsIgnoring(second.GetInstanceID()));
    EXPECT_TRUE(second.IsIgnoring(first.GetInstanceID()));
    // These copies are taken once and used again after the ignore is lifted. The filter then
    // answers differently for the same words, so the relation is not stored in them.
    const physkit::FilterData dataA = first.GetShape()->getSimulationFilterData();
    const physkit::FilterData dataB = second.GetShape()->getSimulationFilterData();
    uint32_t pairFlags = 0;
    EXPECT_EQ(PhysicsManager::FilterShader(1, dataA, 0, dataB, pairFlags, nullptr, 0),
              physkit::eFILTER_SUPPRESS);
    EXPECT_EQ(PhysicsManager::FilterShader(1, dataB, 0, dataA, pairFlags, nullptr, 0),
              physkit::eFILTER_SUPPRESS);

    // The relation was set from the first collider and is lifted from the second, which must clear
    // both sides.
    second.SetIgnoreCollision(first, false);
    EXPECT_FALSE(first.IsIgnoring(second.GetInstanceID()));
    EXPECT_EQ(PhysicsManager::FilterShader(1, dataA, 0, dataB, pairFlags, nullptr, 0),
              physkit::eFILTER_DEFAULT);

    // Destroying one collider drops it from the other's set.
    first.SetIgnoreCollision(second, true);
    DestroyObjectImmediate(&first);
    EXPECT_TRUE(second.GetIgnoredColliders().empty());
}

TEST_F(ColliderTest, IgnoredCollidersDoNotTouch)
{
    // The ground is 1 high and centred at -0.5, so its top is at y = 0 and a ball of radius 0.5
    // rests with its centre at 0.5.
    GameObject& ground = MakeObject("Ground", Vector3f(0, -0.5f, 0));
    SetLocalScale(*ground.GetTransform(), Vector3f(10, 1, 10));
    BoxCollider& groundBox = Add<BoxCollider>(ground);
    GameObject& ball = MakeObject("Ball", Vector3f(0, 0.5f, 0));
    SphereCollider& sphere = Add<SphereCollider>(ball);
    Add<Rigidbody>(ball);
    Step(20);
    EXPECT_NEAR(ball.GetTransform()->GetPosition().y, 0.5f, 0.05f);
    // Set from the falling side; the static side's set holds it too.
    sphere.SetIgnoreCollision(groundBox, true);
    Step(10);
    // A centre below 0.3 means the ball has sunk into the ground, so ignoring also ends a contact
    // that was already resting.
    EXPECT_LT(ball.GetTransform()->GetPosition().y, 0.3f);
}
} // namespace
