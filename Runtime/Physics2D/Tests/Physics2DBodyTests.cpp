/*
 * Checks that 2D bodies and box colliders build the right Box2D state and that simulated poses
 * come back to the transforms. A test makes objects through the fixture's helpers, acts on a
 * component or straight on the b2Body under it, calls Step where the simulation matters, then
 * reads the body, the transform or captured messages. Settings, manager and time are shared
 * through the fixture, and a new gravity goes through ApplyGravity to reach a world that already
 * exists. The root motion tests also put their own clock into TimeManager and take it out again at
 * tear-down.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/ConsoleCapture.h"

using namespace Physics2DTest;

namespace
{
using Collider2DTest = World2DTest;
using Rigidbody2DTest = World2DTest;
using World2DStepTest = World2DTest;

// The factor is pi / 180, so AboutZ(90) turns by 1.5707963 rad and gives z and w of about 0.7071.
Quaternionf AboutZ(float degrees)
{
    return AxisAngleToQuaternion(Vector3f(0, 0, 1), degrees * 0.017453292f);
}

// Reads the first shape only. The caller must know that the collider has one and that it is a
// polygon: the index and the static_cast check nothing. The reference points into the fixture, so
// it must not be used after the collider rebuilds its shapes.
const b2PolygonShape& PolygonOf(const Collider2D& collider)
{
    return *static_cast<const b2PolygonShape*>(collider.GetShapes()[0]->GetShape());
}

TEST_F(Collider2DTest, BoxCornersLieInBodySpace)
{
    GameObject& object = MakeObject("body", Vector3f(5, 3, 0));
    // Position and rotation are set before the body exists, so the body starts from them and the
    // shape has to stay free of both.
    SetRotation(*object.GetTransform(), AboutZ(90));
    Add<Rigidbody2D>(object);
    BoxCollider2D& box = AddBox(object, Vector2f(1, 2));
    ASSERT_EQ(box.GetShapes().size(), 1u);
    const b2PolygonShape& shape = PolygonOf(box);
    ASSERT_EQ(shape.m_count, 4);
    // Half extents of the 1 by 2 box, unrotated: had the 90 degree turn leaked into the shape, the
    // corners would lie at (1, 0.5) and the like.
    const b2Vec2 expected[4] = {{-0.5f, -1}, {0.5f, -1}, {0.5f, 1}, {-0.5f, 1}};
    for (int i = 0; i < 4; ++i)
    {
        // Box2D builds a hull from the corners and may start it at another one, so each expected
        // corner is searched for instead of compared by index.
        bool found = false;
        for (int j = 0; j < 4; ++j)
            found = found || (std::fabs(shape.m_vertices[j].x - expected[i].x) < 1e-5f &&
                              std::fabs(shape.m_vertices[j].y - expected[i].y) < 1e-5f);
        EXPECT_TRUE(found) << i;
    }
    // The centroid is the body's origin here, so its world point is the object's position whatever
    // the angle; the corners above cover the rotation.
    const b2Vec2 centre = box.GetShapes()[0]->GetBody()->GetWorldPoint(shape.m_centroid);
    EXPECT_NEAR(centre.x, 5.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 3.0f, 1e-5f);
}

TEST_F(Collider2DTest, ChildBoxIsShiftedInBodySpace)
{
    GameObject& parent = MakeObject("body", Vector3f(5, 3, 0));
    Add<Rigidbody2D>(parent);
    GameObject& child = MakeObject("child", Vector3f(0, 0, 0));
    SetParent(*child.GetTransform(), parent.GetTransform(), kSetParentKeepLocal);
    // The offset is in place before the box is added. The child has no body of its own, so its
    // shape goes to the parent's body.
    SetLocalPosition(*child.GetTransform(), Vector3f(1, 0, 0));
    BoxCollider2D& box = AddBox(child, Vector2f(1, 2));
    ASSERT_EQ(box.GetShapes().size(), 1u);
    // Body space holds the child's offset of 1 from the parent, not its world x of 6.
    EXPECT_NEAR(PolygonOf(box).m_centroid.x, 1.0f, 1e-5f);
    EXPECT_EQ(box.GetAttachedRigidbody(false), parent.QueryComponent<Rigidbody2D>());
}

TEST_F(Collider2DTest, TinyBoxIsRejectedAndSizesAreGuarded)
{
    GameObject& object = MakeObject("box", Vector3f(0, 0, 0));
    // Sides of 0.001 are below half of Box2D's default linear slop (0.0025), the distance within
    // which it welds polygon corners, so no polygon is left. The component stays, with the
    // rejected flag set and no shapes.
    BoxCollider2D& box = AddBox(object, Vector2f(0.001f, 0.001f));
    EXPECT_TRUE(box.IsShapeRejected());
    EXPECT_TRUE(box.GetShapes().empty());

    // Each component is clamped on its own: -1 rises to the minimum of 0.0001 while 5 is kept.
    box.SetSize(Vector2f(-1, 5));
    EXPECT_EQ(box.GetSize(), Vector2f(0.0001f, 5));
    box.SetSize(Vector2f(1, 1));
    // A usable size clears the flag and builds the shape again, so a rejection is not final.
    EXPECT_FALSE(box.IsShapeRejected());
    EXPECT_EQ(box.GetShapes().size(), 1u);
    // The fixture's address shows whether the next call rebuilds the shape. An offset change of
    // 0.000005 is too small to count, so the same fixture must still be there, which also keeps
    // this pointer valid for the reads below.
    const b2Fixture* before = box.GetShapes()[0];
    box.SetOffset(Vector2f(0.000005f, 0));
    EXPECT_EQ(box.GetOffset(), Vector2f(0, 0));
    EXPECT_EQ(box.GetShapes()[0], before);
    EXPECT_FLOAT_EQ(before->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(before->GetRestitution(), 0.0f);
}

TEST_F(Collider2DTest, PolygonValidityMirrorsTheLibrary)
{
    const Vector2f square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(IsValidPolygon2D(square, 4));
    // The diagonal is about 0.0014, so all four corners weld into one and fewer than three remain.
    const Vector2f collapsed[4] = {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0, 0.001f}};
    EXPECT_FALSE(IsValidPolygon2D(collapsed, 4));
    // Four distinct points on one line pass the welding, but their hull encloses no area.
    const Vector2f line[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_FALSE(IsValidPolygon2D(line, 4));
    EXPECT_FALSE(IsValidPolygon2D(square, 2));
}

TEST_F(Rigidbody2DTest, AutoMassWeighsDensityTimesAreaOfSolidShapes)
{
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    BoxCollider2D& box = AddBox(object, Vector2f(2, 1));
    // The box was added before automatic mass was switched on, so the switch itself must weigh the
    // shapes already there: density 1 times area 2 * 1 gives 2.
    body.SetUseAutoMass(true);
    EXPECT_NEAR(body.GetMass(), 2.0f, 1e-4f);
    EXPECT_NEAR(body.GetBody()->GetMass(), 2.0f, 1e-4f);

    // A trigger on the same body adds no mass.
    GameObject& child = MakeObject("trigger", Vector3f(0, 0, 0));
    SetParent(*child.GetTransform(), object.GetTransform(), kSetParentKeepLocal);
    // Counted as solid, this box would add 16 and bring the mass to 18.
    BoxCollider2D& trigger = AddBox(child, Vector2f(4, 4));
    trigger.SetIsTrigger(true);
    ASSERT_EQ(trigger.GetShapes().size(), 1u);
    EXPECT_NEAR(body.GetMass(), 2.0f, 1e-4f);

    // With density 0 and a trigger nothing weighs anything. The sum of 0 is replaced by 1, so the
    // dynamic body keeps a usable mass.
    box.SetDensity(0.0f);
    body.UpdateMass();
    EXPECT_FLOAT_EQ(body.GetMass(), 1.0f);
}

// A mass set by hand keeps the shapes' distribution: the inertia is scaled by the ratio of the new
// mass to the weighed one.
TEST_F(Rigidbody2DTest, UserMassScalesTheShapesInertia)
{
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    AddBox(object, Vector2f(2, 1));
    body.SetUseAutoMass(true);
    // Taken while the mass is the weighed 2. For this box it is 2 * (2 * 2 + 1 * 1) / 12, about
    // 0.833.
    const float autoInertia = body.GetBody()->GetInertia();
    body.SetUseAutoMass(false);
    body.SetMass(10.0f);
    EXPECT_FLOAT_EQ(body.GetBody()->GetMass(), 10.0f);
    // 10 / 2 gives the factor 5, so the inertia becomes about 4.17.
    EXPECT_NEAR(body.GetBody()->GetInertia(), 5.0f * autoInertia, 1e-4f);

    // Zero and negative masses are no use to a dynamic body, so the value is clamped to the
    // minimum of 0.0001.
    body.SetMass(-3.0f);
    EXPECT_FLOAT_EQ(body.GetMass(), 0.0001f);
    body.SetUseAutoMass(true);
    // The capture has to exist before the call whose message it collects.
    ConsoleCapture console;
    body.SetMass(7.0f);
    EXPECT_NE(console.Text().find(kAutoMassMessage2D), std::string::npos);
    // The refused 7 leaves no trace: the mass is again the 2 weighed from the box, not the 0.0001
    // set by hand before.
    EXPECT_NEAR(body.GetMass(), 2.0f, 1e-4f);
}

// A move is carried out by the next step, so two calls before it leave one target, the later. The
// velocity that the move needs must not remain on the body afterwards.
TEST_F(Rigidbody2DTest, MovePositionEndsAtTheLastTargetWithTheOldVelocity)
{
    // Without gravity the velocity after the step can be compared with the one set before it.
    settings->m_Gravity = Vector2f(0, 0);
    settings->ApplyGravity();
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.GetBody()->SetLinearVelocity(b2Vec2(1, 0));
    // Within Box2D's compiled-in limit of 2 units per step.
    body.MovePosition(Vector2f(0.5f, 0));
    // Replaces the target above and does not add to it. The way to (0.4, 0.3) is 0.5 long, so a
    // single step can cover it.
    body.MovePosition(Vector2f(0.4f, 0.3f));
    Step();
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 0.4f, 1e-4f);
    EXPECT_NEAR(body.GetBody()->GetPosition().y, 0.3f, 1e-4f);
    // The body's own (1, 0) is back, neither replaced by the speed of the move nor added to the
    // distance travelled.
    EXPECT_NEAR(body.GetBody()->GetLinearVelocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body.GetBody()->GetLinearVelocity().y, 0.0f, 1e-5f);
    // The same Step also writes the pose to the transform.
    EXPECT_NEAR(object.GetTransform()->GetPosition().x, 0.4f, 1e-4f);
}

TEST_F(Rigidbody2DTest, StaticBodiesRefuseMoves)
{
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.SetBodyType(Rigidbody2D::kStatic);
    ConsoleCapture console;
    body.MovePosition(Vector2f(3, 0));
    body.MoveRotation(45.0f);
    EXPECT_NE(console.Text().find(kMovePositionStaticMessage2D), std::string::npos);
    EXPECT_NE(console.Text().find(kMoveRotationStaticMessage2D), std::string::npos);
    // The call must leave no pending target behind, or a later step could still carry it out.
    EXPECT_FALSE(body.GetInterpolationInfo().movePositionPending);
}

TEST_F(Rigidbody2DTest, FrozenAxesHoldUnderGravityAndVelocity)
{
    struct Case
    {
        int32_t constraints;
        bool xMoves;
        bool yMoves;
    };
    // Gravity drives y and the initial velocity drives x, so each row tells which of the two may
    // still show. The last row is the control: without constraints both axes move.
    const Case cases[] = {{Rigidbody2D::kFreezePositionX, false, true},
                          {Rigidbody2D::kFreezePositionY, true, false},
                          {Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY, false, false},
                          {0, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.constraints);
        GameObject& object = MakeObject("body", Vector3f(1, 2, 0));
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        AddBox(object, Vector2f(1, 1));
        body.SetConstraints(c.constraints);
        // Set on the b2Body after the constraints, so the freeze has to stop a velocity that did
        // not pass through the component.
        body.GetBody()->SetLinearVelocity(b2Vec2(3, 0));
        Step(10);
        // A limit of 0.01 separates real motion from small solver drift over the ten steps.
        EXPECT_EQ(std::fabs(body.GetBody()->GetPosition().x - 1.0f) > 0.01f, c.xMoves);
        EXPECT_EQ(std::fabs(body.GetBody()->GetPosition().y - 2.0f) > 0.01f, c.yMoves);
        // The next case starts at the same point and would collide with a box left behind.
        DestroyGameObjectHierarchy(object);
        objects.clear();
    }
}

TEST_F(World2DStepTest, WriteBackKeepsTheTransformsTilt)
{
    settings->m_Gravity = Vector2f(0, 0);
    settings->ApplyGravity();
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    // A tilt about x has no counterpart in a 2D body, which knows one angle only. The write-back
    // has to keep it from the transform.
    const Quaternionf tilt = AxisAngleToQuaternion(Vector3f(1, 0, 0), 30.0f * 0.017453292f);
    SetRotation(*object.GetTransform(), tilt);
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    // Turns the b2Body alone; the transform learns of it in Step.
    body.GetBody()->SetTransform(b2Vec2(0, 0), 0.5f);
    Step();
    const Quaternionf written = object.GetTransform()->GetRotation();
    // The written rotation is the tilt turned about world z by 0.5 rad.
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f) * tilt;
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared and its sign dropped.
    EXPECT_NEAR(std::fabs(Dot(written, expected)), 1.0f, 1e-5f);
}

// The sign of the quaternion counts here, so z and w are compared directly. For an angle of 4 they
// are sin 2 = 0.909 and cos 2 = -0.416; reducing the angle to -2.283 first would give the same
// rotation with both signs reversed.
TEST_F(World2DStepTest, WriteBackOfAnUntiltedTransformIsTheHalfTurnOfTheUnreducedAngle)
{
    settings->m_Gravity = Vector2f(0, 0);
    settings->ApplyGravity();
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    // Angles on both sides of each odd multiple of pi: past one, cos(a/2) and the stored w are
    // negative.
    for (float angle : {0.0f, 0.5f, -0.5f, 1.6f, 3.1f, 3.2f, -3.2f, 4.0f, 6.0f, 7.0f, -7.0f, 9.5f, 13.0f})
    {
        body.GetBody()->SetTransform(b2Vec2(0, 0), angle);
        // Box2D's SetTransform does not wake a body, and this one is otherwise at rest through the
        // whole loop.
        body.GetBody()->SetAwake(true);
        Step();
        const Quaternionf written = object.GetTransform()->GetRotation();
        EXPECT_EQ(written.x, 0.0f) << angle;
        EXPECT_EQ(written.y, 0.0f) << angle;
        EXPECT_NEAR(written.z, std::sin(0.5f * angle), 2e-6f) << angle;
        EXPECT_NEAR(written.w, std::cos(0.5f * angle), 2e-6f) << angle;
    }
}

TEST_F(World2DStepTest, ChildBodyIsWrittenAfterItsParent)
{
    GameObject& parent = MakeObject("parent", Vector3f(0, 0, 0));
    Rigidbody2D& parentBody = Add<Rigidbody2D>(parent);
    GameObject& child = MakeObject("child", Vector3f(0, 0, 0));
    SetParent(*child.GetTransform(), parent.GetTransform(), kSetParentKeepLocal);
    SetLocalPosition(*child.GetTransform(), Vector3f(3, 0, 0));
    Rigidbody2D& childBody = Add<Rigidbody2D>(child);
    // The depth lists put the parent's body before the child's, which gives the write-back its
    // order.
    ASSERT_EQ(manager->GetDepthList(0).size(), 1u);
    ASSERT_EQ(manager->GetDepthList(1).size(), 1u);
    EXPECT_EQ(manager->GetDepthList(1)[0], &childBody);
    // The two bodies are moved apart on purpose. Were the child written first, at y = -5, the
    // parent's later move up by 10 would carry it to about 5.
    parentBody.GetBody()->SetTransform(b2Vec2(0, 10), 0);
    childBody.GetBody()->SetTransform(b2Vec2(3, -5), 0);
    Step();
    // Written after the parent moved, the child stays where its own body is.
    EXPECT_NEAR(child.GetTransform()->GetPosition().y, childBody.GetBody()->GetPosition().y, 1e-4f);
    EXPECT_NEAR(parent.GetTransform()->GetPosition().y, parentBody.GetBody()->GetPosition().y, 1e-4f);
}

// A nested static body does not move, but its transform does whenever a parent does, so it must be
// written again. A root one has no parent to carry it and is left alone.
TEST_F(World2DStepTest, NestedStaticBodiesAreWrittenEveryStepRootOnesAreNot)
{
    GameObject& parent = MakeObject("parent", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(parent);
    GameObject& child = MakeObject("child", Vector3f(0, 0, 0));
    SetParent(*child.GetTransform(), parent.GetTransform(), kSetParentKeepLocal);
    SetLocalPosition(*child.GetTransform(), Vector3f(4, 0, 0));
    Rigidbody2D& nested = Add<Rigidbody2D>(child);
    nested.SetBodyType(Rigidbody2D::kStatic);
    GameObject& root = MakeObject("root", Vector3f(-4, 0, 0));
    Rigidbody2D& rootStatic = Add<Rigidbody2D>(root);
    rootStatic.SetBodyType(Rigidbody2D::kStatic);
    Step(5);
    // The falling parent carries the child's transform; the write-back puts it back at its body.
    EXPECT_NEAR(child.GetTransform()->GetPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(child.GetTransform()->GetPosition().x, 4.0f, 1e-4f);
    // Makes sure that the parent did fall; otherwise the two checks above would hold without any
    // write-back.
    EXPECT_LT(parent.GetTransform()->GetPosition().y, -0.01f);
    // A root static body is not written: a move of its transform that the body did not see stays.
    SetPositionAndRotationSilently(*root.GetTransform(), Vector3f(-4, 3, 0), Quaternionf::identity);
    // The body is still at y = 0, so a write-back of this object would undo the silent move to 3.
    Step();
    EXPECT_EQ(root.GetTransform()->GetPosition().y, 3.0f);
}

TEST_F(World2DStepTest, InterpolationShowsThePreviousPoseAtAlphaZero)
{
    settings->m_Gravity = Vector2f(0, 0);
    settings->ApplyGravity();
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.SetInterpolate(1);
    body.GetBody()->SetLinearVelocity(b2Vec2(2, 0));
    // Two steps give two simulated poses that differ, the pair between which the transform is
    // drawn.
    Step(2);
    const RigidbodyInterpolationInfo2D& info = body.GetInterpolationInfo();
    ASSERT_TRUE(info.poseValid);
    // With equal poses the final check could not tell the previous one from the latest.
    ASSERT_GT(info.latestPosition.x, info.previousPosition.x);
    // The frame falls exactly at the last fixed step: alpha 0.
    manager->InterpolateAt(4.0, 4.0, 0.02f);
    // Alpha is the time since the last fixed step over the step length, here 0 / 0.02, so the
    // drawn pose trails the body by a whole step.
    EXPECT_NEAR(object.GetTransform()->GetPosition().x, info.previousPosition.x, 1e-5f);
}

TEST_F(World2DStepTest, ExtrapolationDrawsAheadByVelocityTimesElapsed)
{
    settings->m_Gravity = Vector2f(0, 0);
    settings->ApplyGravity();
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.SetInterpolate(2);
    // Damping would slow the body and spoil the simple product of speed and time.
    body.GetBody()->SetLinearDamping(0.0f);
    body.GetBody()->SetLinearVelocity(b2Vec2(2, 0));
    Step(2);
    const float simulated = body.GetBody()->GetPosition().x;
    // The frame is 0.01 s past the last fixed step; at 2 units per second that draws the object
    // 0.02 ahead.
    manager->InterpolateAt(4.01, 4.0, 0.02f);
    EXPECT_NEAR(object.GetTransform()->GetPosition().x, simulated + 0.02f, 1e-4f);
}

TEST_F(World2DStepTest, NonFiniteBodyIsResetToTheOriginAtRest)
{
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only x is not a number. The finite y of 1 is reset too, since the pose is replaced as a
    // whole.
    body.GetBody()->SetTransform(b2Vec2(nan, 1), 0);
    body.GetBody()->SetLinearVelocity(b2Vec2(nan, nan));
    Step();
    EXPECT_EQ(body.GetBody()->GetPosition().x, 0.0f);
    EXPECT_EQ(body.GetBody()->GetPosition().y, 0.0f);
    EXPECT_EQ(body.GetBody()->GetLinearVelocity().x, 0.0f);
    EXPECT_EQ(object.GetTransform()->GetPosition().x, 0.0f);
}

TEST_F(World2DStepTest, EmptiedSceneGetsAFreshWorld)
{
    GameObject& object = MakeObject("body", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(object);
    AddBox(object, Vector2f(1, 1));
    // While the scene holds a body and a collider the call must change nothing, or their Box2D
    // objects would be lost with the old world.
    const b2World* before = GetWorld2D();
    Physics2DWorld::RecreateIfEmpty();
    EXPECT_EQ(GetWorld2D(), before);

    DestroyGameObjectHierarchy(object);
    objects.clear();
    // ApplyGravity is left out on purpose: the new world has to take its gravity from the settings
    // when it is made.
    settings->m_Gravity = Vector2f(0, -2);
    Physics2DWorld::RecreateIfEmpty();
    ASSERT_NE(GetWorld2D(), nullptr);
    // A world without any objects still holds one body of its own, so a body count of zero is no
    // test for emptiness.
    EXPECT_EQ(GetWorld2D()->GetBodyCount(), 1);
    EXPECT_EQ(GetWorld2D()->GetGravity().y, -2.0f);
}
} // namespace

namespace
{
using IgnoredPairs2DTest = World2DTest;

TEST_F(IgnoredPairs2DTest, AnIgnoredPairPassesThroughAndKeepsIgnoringOverARecreationUntilDeactivated)
{
    GameObject& groundObject = MakeObject("ground", Vector3f(0, 0, 0));
    BoxCollider2D& ground = AddBox(groundObject, Vector2f(10, 1));
    GameObject& fallingObject = MakeObject("falling", Vector3f(0, 2, 0));
    Rigidbody2D& falling = Add<Rigidbody2D>(fallingObject);
    BoxCollider2D& fallingBox = AddBox(fallingObject, Vector2f(1, 1));
    GameObject& restingObject = MakeObject("resting", Vector3f(3, 2, 0));
    Rigidbody2D& resting = Add<Rigidbody2D>(restingObject);
    BoxCollider2D& restingBox = AddBox(restingObject, Vector2f(1, 1));
    // Only this object records messages, so the names below all concern the resting box.
    AddRecorder(restingObject);

    manager->IgnoreCollision(&ground, &fallingBox, true);
    EXPECT_TRUE(manager->GetIgnoreCollision(&ground, &fallingBox));
    EXPECT_TRUE(manager->GetIgnoreCollision(&fallingBox, &ground));
    EXPECT_FALSE(manager->GetIgnoreCollision(&ground, &restingBox));
    EXPECT_FALSE(manager->GetIgnoreCollision(&ground, &ground));
    EXPECT_FALSE(manager->GetIgnoreCollision(&ground, nullptr));
    // A collider paired with itself or with null is ignored silently, so callers need no check of
    // their own.
    manager->IgnoreCollision(&ground, &ground, true);
    manager->IgnoreCollision(nullptr, &ground, true);
    EXPECT_FALSE(manager->GetIgnoreCollision(&ground, &ground));

    // New shapes of the collider keep the pair ignored.
    fallingBox.SetSize(Vector2f(1, 1.2f));
    EXPECT_TRUE(manager->GetIgnoreCollision(&ground, &fallingBox));
    Step(60);
    // Had the ground held it, the box would lie at about 0.5 + 0.6 = 1.1.
    EXPECT_LT(falling.GetBody()->GetPosition().y, -1.0f);
    // The ground's top at 0.5 plus half the box's height; the tolerance leaves room for Box2D's
    // polygon skin.
    EXPECT_NEAR(resting.GetBody()->GetPosition().y, 1.0f, 0.02f);
    const std::vector<std::string> touched = MessageNames();
    EXPECT_NE(std::find(touched.begin(), touched.end(), "resting:OnCollisionEnter2D"), touched.end());

    // Ignoring a touching pair ends its contact at the next step; colliding again brings it back.
    Received().clear();
    manager->IgnoreCollision(&restingBox, &ground, true);
    Step();
    std::vector<std::string> names = MessageNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "resting:OnCollisionExit2D"), names.end());
    Step(5);
    // Now unsupported, the box has sunk from 1.0 but still overlaps the ground, so the pair can be
    // found again below.
    EXPECT_LT(resting.GetBody()->GetPosition().y, 0.95f);
    Received().clear();
    manager->IgnoreCollision(&restingBox, &ground, false);
    // The pair is found at the end of the first step and touches in the second.
    Step(2);
    names = MessageNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "resting:OnCollisionEnter2D"), names.end());

    // Deactivation forgets the collider's pairs.
    fallingObject.SetActive(false);
    EXPECT_FALSE(manager->GetIgnoreCollision(&ground, &fallingBox));
}
} // namespace

namespace
{
double s_RootMotionClock = 10.0;
// The clock is handed over as a plain function, so the time it returns has to live outside the
// fixture.
double RootMotionClock()
{
    return s_RootMotionClock;
}

class RootMotion2DTest : public World2DTest
{
protected:
    // The clock is set through a static function and would outlast this fixture, leaving later
    // tests with a time that stands still.
    void TearDown() override
    {
        TimeManager::SetClock(nullptr);
        World2DTest::TearDown();
    }

    // A frame on the test clock after a reset, so that the inverse delta time is known.
    void StartFrame()
    {
        TimeManager::SetClock(&RootMotionClock);
        s_RootMotionClock = 10.0;
        time->Update();
        time->ResetTime(true);
        s_RootMotionClock += 0.1;
        time->Update();
        ASSERT_GT(time->GetInvDeltaTime(), 0.0f);
    }

    static void Send(GameObject& object, RootMotionData& motion)
    {
        // The message carries a pointer to the caller's record, which is how the test sees the
        // handled flag change.
        MessageData data(&motion, kOnAnimatorMoveBuiltin.parameterType);
        object.SendMessageAny(kOnAnimatorMoveBuiltin, data);
    }
};

TEST_F(RootMotion2DTest, AKinematicBodyMovesByTheDeltaAndAStaticOneNotAtAll)
{
    StartFrame();
    GameObject& object = MakeObject("body", Vector3f(1, 2, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    body.SetBodyType(Rigidbody2D::kKinematic);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.5f, -0.25f, 3.0f);
    // The same turn of 90 degrees written with a negative w.
    const Quaternionf turn = AboutZ(90);
    // Taking twice atan2(z, w) from this form gives -4.712 rather than 1.5708, so the sign must be
    // settled before the angle is read.
    motion.rotation = Quaternionf(-turn.x, -turn.y, -turn.z, -turn.w);
    Send(object, motion);
    EXPECT_EQ(motion.handled, 1);
    // The body moves during the message, without a Step: 1 + 0.5 and 2 - 0.25. The delta's z of 3
    // has no place in 2D.
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 1.5f, 1e-5f);
    EXPECT_NEAR(body.GetBody()->GetPosition().y, 1.75f, 1e-5f);
    EXPECT_NEAR(body.GetBody()->GetAngle(), 1.5707964f, 1e-5f);
    // A handled record moves nothing more.
    Send(object, motion);
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 1.5f, 1e-5f);

    GameObject& fixed = MakeObject("fixed", Vector3f(0, 0, 0));
    Rigidbody2D& still = Add<Rigidbody2D>(fixed);
    still.SetBodyType(Rigidbody2D::kStatic);
    RootMotionData ignored;
    ignored.deltaPosition = Vector3f(1, 1, 0);
    Send(fixed, ignored);
    // The record stays unhandled, so the sender can tell that nobody used the motion.
    EXPECT_EQ(ignored.handled, 0);
    EXPECT_EQ(still.GetBody()->GetPosition().x, 0.0f);
}

TEST_F(RootMotion2DTest, ADynamicBodyTakesTheMotionAsVelocityWithItsShareOfGravity)
{
    StartFrame();
    const float step = time->GetFixedDeltaTime();
    const float gravity = settings->m_Gravity.y;
    const float perSecond = time->GetInvDeltaTime();
    struct Case
    {
        float gravityWeight;
        // The body's vertical speed after the step.
        float expectedVerticalSpeed;
    };
    // Weight 0: the animation's vertical speed, gravity cancelled; weight 1: the body's own -1 and
    // the whole of gravity.
    for (const Case& c : {Case{0.0f, 0.02f * perSecond}, Case{1.0f, -1.0f + gravity * step}})
    {
        SCOPED_TRACE(c.gravityWeight);
        GameObject& object = MakeObject("body", Vector3f(0, 5, 0));
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        AddBox(object, Vector2f(1, 1));
        // An own speed that differs from the animation's shows which of the two the gravity weight
        // selects.
        body.GetBody()->SetLinearVelocity(b2Vec2(0, -1));
        RootMotionData motion;
        motion.deltaPosition = Vector3f(0.01f, 0.02f, 0.0f);
        motion.rotation = AboutZ(30);
        motion.gravityWeight = c.gravityWeight;
        Send(object, motion);
        EXPECT_EQ(motion.handled, 1);
        Step();
        // The horizontal speed comes from the animation at both weights. At 10 frames per second,
        // for example, a delta of 0.01 becomes 0.1 units per second.
        EXPECT_NEAR(body.GetBody()->GetLinearVelocity().x, 0.01f * perSecond, 1e-3f);
        EXPECT_NEAR(body.GetBody()->GetLinearVelocity().y, c.expectedVerticalSpeed, 1e-3f);
        // The body covers its speed times the fixed step, not the whole delta of the frame.
        EXPECT_NEAR(body.GetBody()->GetPosition().x, 0.01f * perSecond * step, 1e-4f);
        // The turn is not spread like the position: all 30 degrees (0.5236 rad) are there after
        // one step.
        EXPECT_NEAR(body.GetBody()->GetAngle(), 0.5235988f, 1e-4f);
        DestroyGameObjectHierarchy(object);
        objects.clear();
    }
}
} // namespace
