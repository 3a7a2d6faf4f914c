// The rigid body beyond its basics: the mass distribution, the refused rotations and inertia
// tensors, angular velocity on frozen axes, kinematic targets, gravity waking a body, root motion
// and the older stored form.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

namespace RigidbodyBehaviourTest
{
// The time the test clock reports, in seconds. It is shared by the tests of this file, which is
// why StartFrames puts it back to 50 before it counts on it.
double s_RigidbodyClock = 50.0;
// The clock is handed to the time manager by address and has no state of its own, so a test moves
// time by writing the variable above.
double RigidbodyTestClock()
{
    return s_RigidbodyClock;
}

// Makes a body that belongs to no game object. The caller destroys it.
Rigidbody* ProduceRigidbody()
{
    return static_cast<Rigidbody*>(
        Object::Produce(Rigidbody::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

class RigidbodyBehaviourFixture : public PhysicsTest::PhysicsWorldTest
{
protected:
    // Takes the test clock away first, so that the base teardown runs without it. This also covers
    // the tests that never installed one.
    void TearDown() override
    {
        TimeManager::SetClock(nullptr);
        PhysicsWorldTest::TearDown();
    }

    // Each call points bodyObject at the newest object. A test with several bodies must save the
    // earlier pointer or reference before making the next one, since SendRootMotion and the
    // bodyObject uses in the tests then mean the new body.
    Rigidbody& MakeBody(const Vector3f& position = Vector3f(0.0f, 5.0f, 0.0f))
    {
        bodyObject = &MakeObject("Body", position);
        return Add<Rigidbody>(*bodyObject);
    }

    // A frame of `seconds` on the test clock after a reset, so that the delta time is known.
    void StartFrames(double seconds)
    {
        TimeManager::SetClock(&RigidbodyTestClock);
        s_RigidbodyClock = 50.0;
        time->Update();
        time->ResetTime(true);
        // StartFrames(0.02) moves the clock from 50.0 to 50.02 between the reset and the second
        // update.
        s_RigidbodyClock += seconds;
        time->Update();
    }

    // Sends to the newest body's game object. The message carries a pointer to the caller's
    // record, so what the receiver writes, such as the handled mark, can be read by the test
    // afterwards.
    void SendRootMotion(RootMotionData& motion)
    {
        MessageData data(&motion, kOnAnimatorMoveBuiltin.parameterType);
        bodyObject->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    }

    // The object of the last MakeBody call, null before the first. The world owns it, and the
    // fixture does not destroy it.
    GameObject* bodyObject = nullptr;
};

TEST_F(RigidbodyBehaviourFixture, TheAutomaticCentreOfMassFollowsTheSolidShapesUntilAScriptSetsIt)
{
    Rigidbody& body = MakeBody();
    BoxCollider& box = Add<BoxCollider>(*bodyObject);
    box.SetCenter(Vector3f(2.0f, 0.0f, 0.0f));
    // A single box has its centre of mass at its own centre, so the box moved to x = 2 takes the
    // body's centre there.
    EXPECT_NEAR(body.GetCenterOfMass().x, 2.0f, 1e-5f);
    EXPECT_TRUE(body.HasAutomaticCenterOfMass());

    body.SetCenterOfMass(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(body.HasAutomaticCenterOfMass());
    // Moving the shape and changing the mass are both occasions to work out the distribution
    // again. Neither may replace the centre that was set by hand: an automatic one would now be at
    // x = -3.
    box.SetCenter(Vector3f(-3.0f, 0.0f, 0.0f));
    body.SetMass(3.0f);
    EXPECT_EQ(body.GetCenterOfMass(), Vector3f(0.0f, 1.0f, 0.0f));
}

TEST_F(RigidbodyBehaviourFixture, AScriptsInertiaTensorSurvivesMassChangesAndABadOneIsRefused)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject).SetSize(Vector3f(2.0f, 1.0f, 1.0f));
    body.SetInertiaTensor(Vector3f(3.0f, 4.0f, 5.0f));
    EXPECT_FALSE(body.HasAutomaticInertia());
    // A uniform solid box of 2 by 1 by 1 with mass 7 has a tensor of about (1.17, 2.92, 2.92), so
    // 3, 4, 5 can't be a recomputed result.
    body.SetMass(7.0f);
    EXPECT_EQ(body.GetInertiaTensor(), Vector3f(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(body.GetActor()->getMass(), 7.0f);

    // One bad axis refuses the whole vector: zero, negative, positive but tiny, and NaN. The
    // tensor set before stays in force each time.
    for (const Vector3f& bad :
         {Vector3f(0.0f, 1.0f, 1.0f), Vector3f(1.0f, -1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1e-8f),
          Vector3f(1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f)})
    {
        // A new capture for each value, so the message logged for one can't satisfy the check for
        // the next.
        LogCapture log;
        body.SetInertiaTensor(bad);
        EXPECT_TRUE(log.Contains(kInertiaTensorMessage));
        EXPECT_EQ(body.GetInertiaTensor(), Vector3f(3.0f, 4.0f, 5.0f));
    }
}

TEST_F(RigidbodyBehaviourFixture, ItsMassDistributionAndVelocitiesSurviveDeactivation)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject).SetSize(Vector3f(2.0f, 1.0f, 1.0f));
    body.SetInertiaTensor(Vector3f(3.0f, 4.0f, 5.0f));
    body.SetCenterOfMass(Vector3f(0.0f, 0.25f, 0.0f));
    body.SetVelocity(Vector3f(1.0f, 0.0f, 2.0f));
    body.SetAngularVelocity(Vector3f(0.0f, 0.5f, 0.0f));
    // Deactivating removes the actor, so the component has to keep the distribution and both
    // velocities itself and hand them to the actor made on reactivation.
    bodyObject->SetActive(false);
    EXPECT_EQ(body.GetActor(), nullptr);
    bodyObject->SetActive(true);
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_EQ(body.GetInertiaTensor(), Vector3f(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(body.GetCenterOfMass(), Vector3f(0.0f, 0.25f, 0.0f));
    EXPECT_EQ(body.GetVelocity(), Vector3f(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(body.GetAngularVelocity(), Vector3f(0.0f, 0.5f, 0.0f));
    // The automatic distribution is computed afresh.
    Rigidbody& other = MakeBody(Vector3f(5.0f, 5.0f, 0.0f));
    // The second MakeBody call has moved bodyObject to the new object, so this box and the
    // activation changes below concern the second body.
    BoxCollider& box = Add<BoxCollider>(*bodyObject);
    box.SetCenter(Vector3f(1.0f, 0.0f, 0.0f));
    bodyObject->SetActive(false);
    // The box moves from x = 1 to x = -1 while there is no actor. A centre of mass carried over
    // from before would read 1 after reactivation.
    box.SetCenter(Vector3f(-1.0f, 0.0f, 0.0f));
    bodyObject->SetActive(true);
    EXPECT_NEAR(other.GetCenterOfMass().x, -1.0f, 1e-5f);
}

TEST_F(RigidbodyBehaviourFixture, ItsSolverSettingsSurviveDeactivation)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject);
    // A body that was given no settings of its own reports the manager's defaults for iterations
    // and sleep threshold.
    EXPECT_EQ(body.GetSolverIterations(), manager->GetDefaultSolverIterations());
    EXPECT_FLOAT_EQ(body.GetSleepThreshold(), manager->GetSleepThreshold());
    EXPECT_FLOAT_EQ(body.GetMaxAngularVelocity(), 7.0f);
    body.SetSolverIterations(12);
    body.SetSolverVelocityIterations(3);
    body.SetSleepThreshold(0.25f);
    body.SetMaxAngularVelocity(20.0f);
    bodyObject->SetActive(false);
    EXPECT_EQ(body.GetActor(), nullptr);
    // The getter answers without an actor, from what the component holds.
    EXPECT_EQ(body.GetSolverIterations(), 12);
    // Set while there is no actor: the next actor takes it.
    body.SetSolverVelocityIterations(4);
    bodyObject->SetActive(true);
    ASSERT_NE(body.GetActor(), nullptr);
    uint32_t position = 0, velocity = 0;
    // Asks the actor itself, not the component: 12 was set before the deactivation and 4 while no
    // actor existed, and both have to arrive.
    body.GetActor()->getSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 12u);
    EXPECT_EQ(velocity, 4u);
    EXPECT_FLOAT_EQ(body.GetActor()->getSleepThreshold(), 0.25f);
    EXPECT_FLOAT_EQ(body.GetActor()->getMaxAngularVelocity(), 20.0f);

    struct Case
    {
        int32_t iterations;
        int32_t expected;
    };
    // Iterations are clamped to 1 through 255: 0 and -5 become 1, 300 becomes 255, and 255 itself
    // passes unchanged.
    for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{300, 255}, Case{255, 255}})
    {
        body.SetSolverIterations(c.iterations);
        EXPECT_EQ(body.GetSolverIterations(), c.expected) << c.iterations;
    }
    // Out-of-range values are treated in two ways: a negative sleep threshold becomes 0, while a
    // NaN maximum speed is dropped and the earlier 20 stays.
    body.SetSleepThreshold(-1.0f);
    EXPECT_EQ(body.GetSleepThreshold(), 0.0f);
    body.SetMaxAngularVelocity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(body.GetMaxAngularVelocity(), 20.0f);
}

TEST_F(RigidbodyBehaviourFixture, TheStepKeepsTheAngularSpeedWithinTheBodysMaximumAfterReactivation)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject);
    // With neither gravity nor angular drag, the clamp is left as the one thing that changes the
    // spin in the step.
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    body.SetAngularVelocity(Vector3f(0.0f, 50.0f, 0.0f));
    Step();
    // 50 rad/s comes down to 7, the maximum a body has by default.
    EXPECT_NEAR(body.GetAngularVelocity().y, 7.0f, 1e-3f);

    body.SetMaxAngularVelocity(20.0f);
    // Reactivation makes a new actor, which must get the maximum of 20 from the component and not
    // fall back to 7.
    bodyObject->SetActive(false);
    bodyObject->SetActive(true);
    body.SetAngularVelocity(Vector3f(0.0f, 50.0f, 0.0f));
    // Taken before the step so that the angle actually turned can be measured, not just the speed
    // reported. The angle between two rotations is twice the arc cosine of their dot product. The
    // absolute value is needed because q and -q are the same rotation, and the cap at 1 because
    // rounding could push the product above it, where acos gives NaN.
    const Quaternionf before = body.GetRotation();
    Step();
    EXPECT_NEAR(body.GetAngularVelocity().y, 20.0f, 1e-3f);
    // The turn of the step is the clamped speed's.
    const float turned = 2.0f * std::acos(std::min(1.0f, std::fabs(Dot(before, body.GetRotation()))));
    // With a fixed step of 0.02 s the clamped speed turns the body by 0.4 rad. The unclamped 50
    // rad/s would turn it by 1 rad.
    EXPECT_NEAR(turned, 20.0f * time->GetFixedDeltaTime(), 1e-3f);
}

TEST_F(RigidbodyBehaviourFixture, ABodyFallsAsleepBelowItsSleepThresholdKeptOverReactivation)
{
    // Two drifting bodies without gravity at 0.5 m/s, a speed of energy 0.125 per unit mass.
    Rigidbody& drowsy = MakeBody(Vector3f(0.0f, 5.0f, 0.0f));
    // Kept because the next MakeBody call points bodyObject at the other body.
    GameObject& drowsyObject = *bodyObject;
    Add<BoxCollider>(drowsyObject);
    Rigidbody& awake = MakeBody(Vector3f(0.0f, 5.0f, 10.0f));
    Add<BoxCollider>(*bodyObject);
    // 0.2 lies above the drift's energy of 0.125, so this body counts as resting although it
    // moves. The other keeps the default threshold and has to stay awake at the same speed.
    drowsy.SetSleepThreshold(0.2f);
    // The threshold is set before the actor is replaced, so the new actor can have it from the
    // component alone.
    drowsyObject.SetActive(false);
    drowsyObject.SetActive(true);
    for (Rigidbody* body : {&drowsy, &awake})
    {
        body->SetUseGravity(false);
        body->SetVelocity(Vector3f(0.5f, 0.0f, 0.0f));
    }
    // Bullet's deactivation time is two seconds.
    const int steps = int(std::ceil(3.0f / time->GetFixedDeltaTime()));
    // Three seconds give the two-second deactivation time one second to spare.
    Step(steps);
    EXPECT_TRUE(drowsy.GetActor()->isSleeping());
    EXPECT_FALSE(awake.GetActor()->isSleeping());
    const float drowsyX = drowsy.GetPosition().x;
    const float awakeX = awake.GetPosition().x;
    // Both started at x = 0 with the same velocity, so the sleeper must have stopped short of the
    // other.
    EXPECT_LT(drowsyX, awakeX);
    Step(10);
    // Compared exactly: a sleeping body is not moved at all, so not even a rounding difference is
    // allowed. The awake one goes on by 10 steps of 0.5 m/s, which is 0.1 m at a step of 0.02 s.
    EXPECT_EQ(drowsy.GetPosition().x, drowsyX);
    EXPECT_NEAR(awake.GetPosition().x - awakeX, 10 * 0.5f * time->GetFixedDeltaTime(), 1e-3f);
}

TEST_F(RigidbodyBehaviourFixture, MoreSolverIterationsHoldAStackHigher)
{
    // Ten unit boxes stacked on a static floor whose top is at y = 0: the top box rests at 9.5
    // when the solver converges. One body asking for more iterations gives the step more.
    auto topAfterASecond = [&](int32_t iterationsOfTheTop)
    {
        GameObject& floor = MakeObject("Floor", Vector3f(0.0f, -0.5f, 0.0f));
        Add<BoxCollider>(floor).SetSize(Vector3f(20.0f, 1.0f, 20.0f));
        std::vector<GameObject*> boxes;
        Rigidbody* top = nullptr;
        for (int i = 0; i < 10; ++i)
        {
            // The centres are at 0.5, 1.5 and so on up to 9.5, so the boxes just touch at the
            // start and any loss of height comes from the solver.
            Rigidbody& body = MakeBody(Vector3f(0.0f, 0.5f + float(i), 0.0f));
            Add<BoxCollider>(*bodyObject);
            // The nine lower boxes ask for a single iteration in both runs, which leaves the top
            // box's number as the one difference between them.
            body.SetSolverIterations(1);
            boxes.push_back(bodyObject);
            top = &body;
        }
        top->SetSolverIterations(iterationsOfTheTop);
        Step(int(std::ceil(1.0f / time->GetFixedDeltaTime())));
        const float height = top->GetPosition().y;
        // Each run clears away its stack and floor, because the second builds at the same place in
        // the same world.
        for (GameObject* box : boxes)
            DestroyObjectImmediate(box);
        DestroyObjectImmediate(&floor);
        return height;
    };
    const float loose = topAfterASecond(1);
    const float firm = topAfterASecond(40);
    EXPECT_NEAR(firm, 9.5f, 0.05f);
    // The margin equals the tolerance above, so the loose stack has to sink by more than the firm
    // one may be off.
    EXPECT_LT(loose, firm - 0.05f) << "loose " << loose << ", firm " << firm;
}

TEST_F(RigidbodyBehaviourFixture, RotationsThatAreNotUnitLengthAreRefused)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The three have length 2, length 0 and no length at all because of the NaN.
    for (const Quaternionf& bad : {Quaternionf(0.0f, 0.0f, 0.0f, 2.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f),
                                   Quaternionf(nan, 0.0f, 0.0f, 1.0f)})
    {
        LogCapture log;
        body.SetRotation(bad);
        body.MoveRotation(bad);
        // One error from SetRotation and one from MoveRotation, so both calls check the rotation
        // on their own.
        EXPECT_EQ(log.Count(kLogTypeError), 2u);
        EXPECT_TRUE(log.Contains(kRotationUnitLengthMessage));
        // The actor still has the identity rotation it was made with, so nothing of the refused
        // value got through.
        EXPECT_EQ(body.GetActor()->getGlobalPose().q.w, 1.0f);
    }
    // Within 0.01 of unit length is accepted.
    LogCapture log;
    // The squares add up to 0.5 + 0.49 = 0.99, a length of about 0.995, which is 0.005 short of 1
    // and so inside the limit.
    body.SetRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.7f));
    EXPECT_FALSE(log.Contains(kRotationUnitLengthMessage));
    // The tolerance leaves room for z as given, 0.7071, and for z after normalising, about 0.7107.
    EXPECT_NEAR(body.GetActor()->getGlobalPose().q.z, 0.70710678f, 0.01f);
}

TEST_F(RigidbodyBehaviourFixture, FrozenRotationAxesTakeNoAngularVelocity)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject);
    // Bits 16 and 64 freeze the rotation about x and z. Of the velocity (1, 2, 3) the y part alone
    // is left.
    body.SetConstraints(16 | 64);
    body.SetAngularVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(body.GetAngularVelocity(), Vector3f(0.0f, 2.0f, 0.0f));
}

TEST_F(RigidbodyBehaviourFixture, GravityTurnedOnWakesASleepingBody)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject);
    body.SetUseGravity(false);
    body.GetActor()->putToSleep();
    // Gravity is already off, so this changes nothing and must not wake the body. The later call,
    // which turns it on, must.
    body.SetUseGravity(false);
    EXPECT_TRUE(body.GetActor()->isSleeping());
    body.SetUseGravity(true);
    EXPECT_FALSE(body.GetActor()->isSleeping());
}

TEST_F(RigidbodyBehaviourFixture, AKinematicBodyIsPlacedThroughItsTarget)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject);
    body.SetIsKinematic(true);
    body.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    physkit::Transform target;
    // Setting the position of a kinematic body leaves a target for the next step, and that target
    // is what is read here.
    ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
    EXPECT_EQ(target.p.x, 1.0f);
    EXPECT_EQ(target.p.z, 3.0f);
    // The rotation keeps the position of the target set before it.
    body.MoveRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
    // No step has run, so the actor itself is still at y = 5. Reading 2 shows that the rotation
    // was joined to the pending target and not to the actor's current pose.
    EXPECT_EQ(target.p.y, 2.0f);
    EXPECT_EQ(target.q.y, 1.0f);
    // The scene steps only with a dynamic body in it.
    Add<Rigidbody>(MakeObject("Faller", Vector3f(50.0f, 0.0f, 0.0f)));
    Step();
    // The step has carried the target into the actor's pose: the position from the first call and
    // the half turn about y from the second.
    EXPECT_EQ(body.GetActor()->getGlobalPose().p.x, 1.0f);
    EXPECT_EQ(body.GetActor()->getGlobalPose().q.y, 1.0f);
    // Switching back to dynamic wakes the body.
    body.GetActor()->putToSleep();
    body.SetIsKinematic(false);
    // The body was put to sleep by hand just before, so being awake now is the work of the switch
    // to dynamic.
    EXPECT_FALSE(body.GetActor()->isSleeping());
}

TEST_F(RigidbodyBehaviourFixture, AKinematicBodyPlacedByScriptMovesItsTransformAtTheStep)
{
    Rigidbody& placed = MakeBody(Vector3f(0.0f, 5.0f, 0.0f));
    GameObject& placedObject = *bodyObject;
    Add<BoxCollider>(placedObject);
    placed.SetIsKinematic(true);
    Rigidbody& driven = MakeBody(Vector3f(10.0f, 5.0f, 0.0f));
    GameObject& drivenObject = *bodyObject;
    Add<BoxCollider>(drivenObject);
    driven.SetIsKinematic(true);
    // Both bodies under test are kinematic, so this one is there to make the scene step.
    Add<Rigidbody>(MakeObject("Faller", Vector3f(50.0f, 0.0f, 0.0f)));

    placed.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // Bit 1 of the state flags marks a body driven by its transform. Placing the body through its
    // own setter leaves the bit clear, and moving the transform sets it.
    EXPECT_EQ(placed.GetStateFlags() & 1, 0u);
    // Moving the transform makes it the target and marks the body as driven by it.
    SetPosition(*drivenObject.GetTransform(), Vector3f(12.0f, 5.0f, 0.0f));
    EXPECT_EQ(driven.GetStateFlags() & 1, 1u);
    Step();
    // Pose and transform end up equal from opposite sides: the placed body writes its transform at
    // the step, while the driven one's actor is brought to where its transform already is.
    EXPECT_EQ(placedObject.GetTransform()->GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(drivenObject.GetTransform()->GetPosition(), Vector3f(12.0f, 5.0f, 0.0f));
    EXPECT_EQ(driven.GetActor()->getGlobalPose().p.x, 12.0f);
}

TEST_F(RigidbodyBehaviourFixture, RootMotionMovesAKinematicBodyAndDrivesADynamicOne)
{
    StartFrames(0.02);
    const float delta = time->GetDeltaTime();
    // A dynamic body gets its velocity as the distance divided by this time, so zero would make
    // the expectations below meaningless.
    ASSERT_GT(delta, 0.0f);

    Rigidbody& kinematic = MakeBody(Vector3f(0.0f, 5.0f, 0.0f));
    Add<BoxCollider>(*bodyObject);
    kinematic.SetIsKinematic(true);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(1.0f, 0.0f, 0.0f);
    motion.rotation = Quaternionf(0.0f, 1.0f, 0.0f, 0.0f);
    SendRootMotion(motion);
    EXPECT_EQ(motion.handled, 1);
    // The pose changes at once, with no step in between: x goes from 0 to 1.
    EXPECT_EQ(kinematic.GetActor()->getGlobalPose().p.x, 1.0f);
    // A handled record moves nothing more.
    SendRootMotion(motion);
    EXPECT_EQ(kinematic.GetActor()->getGlobalPose().p.x, 1.0f);

    // Gravity weight 0: the animation's vertical motion replaces the body's.
    Rigidbody& dynamic = MakeBody(Vector3f(10.0f, 5.0f, 0.0f));
    Add<BoxCollider>(*bodyObject);
    dynamic.SetVelocity(Vector3f(0.0f, -4.0f, 0.0f));
    RootMotionData walk;
    walk.deltaPosition = Vector3f(0.1f, 0.05f, 0.0f);
    walk.gravityWeight = 0.0f;
    SendRootMotion(walk);
    // At a delta of 0.02 s, 0.1 m becomes 5 m/s along x and 0.05 m becomes 2.5 m/s along y, in
    // place of the falling speed of -4.
    EXPECT_NEAR(dynamic.GetVelocity().x, 0.1f / delta, 1e-3f);
    EXPECT_NEAR(dynamic.GetVelocity().y, 0.05f / delta, 1e-3f);
    // Gravity weight 1 keeps the body's own vertical speed.
    dynamic.SetVelocity(Vector3f(0.0f, -4.0f, 0.0f));
    // The same record is used again, so its mark has to be cleared or the body would ignore it.
    walk.handled = 0;
    walk.gravityWeight = 1.0f;
    SendRootMotion(walk);
    // Weight 1 affects the vertical part alone: y stays at -4, and x still comes from the
    // animation.
    EXPECT_NEAR(dynamic.GetVelocity().y, -4.0f, 1e-4f);
    EXPECT_NEAR(dynamic.GetVelocity().x, 0.1f / delta, 1e-3f);
}

TEST_F(RigidbodyBehaviourFixture, AChangedCollisionDetectionModeRebuildsTheAttachedShapes)
{
    Rigidbody& body = MakeBody();
    BoxCollider& box = Add<BoxCollider>(*bodyObject);
    ASSERT_NE(box.GetShape(), nullptr);
    // The mask 12 covers bits 4 and 8 of the filter word, so other bits in it don't disturb the
    // comparison. Both are clear in a new body's shape.
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2 & 12u, 0u);
    struct Case
    {
        int32_t mode;
        uint32_t bits;
    };
    // Mode 1 sets bit 4, and mode 2 sets both bits, 4 + 8 = 12. Mode 0 comes last so that the bits
    // are also seen to be cleared again.
    for (const Case& c : {Case{1, 4u}, Case{2, 12u}, Case{0, 0u}})
    {
        SCOPED_TRACE(c.mode);
        body.SetCollisionDetectionMode(c.mode);
        EXPECT_EQ(body.GetCollisionDetectionMode(), c.mode);
        // The shape is asked for anew after each change, because a rebuild may replace it and a
        // pointer held from before would be stale.
        ASSERT_NE(box.GetShape(), nullptr);
        EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2 & 12u, c.bits);
        EXPECT_EQ(box.GetAttachedRigidbody(), &body);
    }
}

TEST_F(RigidbodyBehaviourFixture, TheDependantsAreRebuiltWhenTheKinematicStateChanges)
{
    Rigidbody& body = MakeBody();
    BoxCollider& box = Add<BoxCollider>(*bodyObject);
    // A local node, so it is gone before TearDown destroys the body and the collider it refers to.
    OwnerListNode<Collider> dependant(&box);
    body.AddDependant(dependant);
    // A mark the collider's own build never writes: a rebuilt shape has word3 0 again.
    auto mark = [&box]
    {
        // Reads the data, changes one word and writes it back, so the shape's other filter words
        // stay as built.
        physkit::FilterData data = box.GetShape()->getSimulationFilterData();
        data.word3 = 99;
        box.GetShape()->setSimulationFilterData(data);
    };
    // The body starts dynamic, so both values are real changes, and each has to wipe out the mark
    // set just before it.
    for (bool kinematic : {true, false})
    {
        SCOPED_TRACE(kinematic);
        ASSERT_NE(box.GetShape(), nullptr);
        mark();
        body.SetIsKinematic(kinematic);
        ASSERT_NE(box.GetShape(), nullptr);
        EXPECT_EQ(box.GetShape()->getSimulationFilterData().word3, 0u);
        EXPECT_EQ(body.GetIsKinematic(), kinematic);
    }
    // No change of state, no rebuild.
    mark();
    // The loop ended on false, so this call asks for the state the body is already in, and the
    // mark of 99 survives.
    body.SetIsKinematic(false);
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word3, 99u);
}

TEST_F(RigidbodyBehaviourFixture, SettingsReadIntoABodyWithAnActorReachTheKitOnAwake)
{
    Rigidbody& body = MakeBody();
    Add<BoxCollider>(*bodyObject);
    Rigidbody* source = ProduceRigidbody();
    // Each setting is then given a value to be looked for on the receiving body's actor.
    source->Reset();
    source->SetMass(5.0f);
    source->SetIsKinematic(true);
    source->SetUseGravity(false);
    source->SetConstraints(2);
    source->SetCollisionDetectionMode(1);
    // A copy between live objects, which keeps the body's own game object.
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source, kCopySerializedState);
    ASSERT_TRUE(ObjectsTest::ReadObject(body, bytes, false, kCopySerializedState));
    // The body already had an actor when the settings were read into it. This call is what must
    // bring them to that actor, so the checks below ask the kit and not the component.
    body.AwakeFromLoad(kAwakeFromLoadDefault);
    physkit::RigidDynamic* actor = body.GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->getMass(), 5.0f);
    EXPECT_NE(actor->getRigidBodyFlags() & physkit::eKINEMATIC, 0);
    EXPECT_TRUE(actor->isGravityDisabled());
    // Constraint bit 2, set on the source, arrives as the kit's lock on linear x.
    EXPECT_EQ(actor->getRigidDynamicLockFlags(), physkit::eLOCK_LINEAR_X);
    EXPECT_EQ(body.GetCollisionDetectionMode(), 1);
    DestroyObjectImmediate(source);
}

// The first stored form: one switch froze every rotation axis.
struct StoredRigidbodyV1
{
    // The order, types and names of these fields are the stored layout itself, and the values are
    // the ones the test below expects to find in the body.
    float m_Mass = 2.0f;
    float m_Drag = 0.5f;
    float m_AngularDrag = 0.25f;
    bool m_UseGravity = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 1;
    bool m_FreezeRotation = true;
    int32_t m_CollisionDetection = 1;
    // The old layout is stored under the name of the real class, not of this struct.
    static const char* GetTypeString() { return "Rigidbody"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Marks the data as version 1, which lets the reader tell this form from the current one.
        transfer.SetVersion(1);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_Drag, "m_Drag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_UseGravity, "m_UseGravity");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
        // The one-byte fields end here, and the integer after them is to start aligned.
        transfer.Align();
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    }
};

TEST_F(RigidbodyBehaviourFixture, TheFrozenRotationSwitchOfTheFirstFormGivesConstraints112)
{
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap);
        Rigidbody* body = ProduceRigidbody();
        StoredRigidbodyV1 old;
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *body, swap));
        // 112 is 16 + 32 + 64, the freeze bits of all three rotation axes.
        EXPECT_EQ(body->GetConstraints(), 112);
        EXPECT_EQ(body->GetMass(), 2.0f);
        EXPECT_EQ(body->GetDrag(), 0.5f);
        EXPECT_EQ(body->GetAngularDrag(), 0.25f);
        EXPECT_FALSE(body->GetUseGravity());
        EXPECT_EQ(body->GetInterpolation(), 1);
        EXPECT_EQ(body->GetCollisionDetectionMode(), 1);
        // Read into the same body, which still holds 112, so the result of 0 shows that the
        // constraints are replaced and not merged with the old ones.
        old.m_FreezeRotation = false;
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *body, swap));
        EXPECT_EQ(body->GetConstraints(), 0);
        DestroyObjectImmediate(body);
    }
}

TEST_F(RigidbodyBehaviourFixture, DragAndConstraintsRoundTripInBothByteOrders)
{
    Rigidbody* source = ProduceRigidbody();
    source->Reset();
    // The drags are sums of powers of two, which a float holds exactly, so they can be compared
    // without a tolerance after the trip.
    source->SetDrag(0.75f);
    source->SetAngularDrag(0.125f);
    // Two bits at once, 2 + 4, so losing either one would show.
    source->SetConstraints(6);
    source->SetInterpolation(2);
    Rigidbody* copy = ProduceRigidbody();
    Rigidbody* swapped = ProduceRigidbody();
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (const Rigidbody* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetDrag(), 0.75f);
        EXPECT_EQ(read->GetAngularDrag(), 0.125f);
        EXPECT_EQ(read->GetConstraints(), 6);
        EXPECT_EQ(read->GetInterpolation(), 2);
    }
    for (Rigidbody* body : {source, copy, swapped})
        DestroyObjectImmediate(body);
}
// A body placed only through its Rigidbody (gravity off, at rest) stays where it was placed over the
// frames that follow, and its transform follows it: in every interpolation mode, dynamic and
// kinematic, asleep or awake, with the frame's poses restored before the step and interpolated
// after it as the player loop does.
TEST_F(RigidbodyBehaviourFixture, ABodyPlacedThroughItsRigidbodyStaysThereAndItsTransformFollows)
{
    const struct
    {
        int32_t interpolation;
        bool kinematic;
        bool asleep;
    } cases[] = {{kRigidbodyInterpolateNone, false, false}, {kRigidbodyInterpolate, false, false},
                 {kRigidbodyExtrapolate, false, false},     {kRigidbodyInterpolateNone, true, false},
                 {kRigidbodyInterpolate, true, false},      {kRigidbodyInterpolateNone, false, true},
                 {kRigidbodyInterpolate, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "interpolation " << c.interpolation << ", kinematic " << c.kinematic
                                        << ", asleep " << c.asleep);
        Rigidbody& body = MakeBody(Vector3f(0.0f, 5.0f, 0.0f));
        GameObject& object = *bodyObject;
        Add<BoxCollider>(object);
        body.SetUseGravity(false);
        body.SetInterpolation(c.interpolation);
        body.SetIsKinematic(c.kinematic);
        ASSERT_NE(body.GetActor(), nullptr);
        // A first frame where the transform moves the body, then frames where only the body moves.
        SetPosition(*object.GetTransform(), Vector3f(0.0f, 6.0f, 0.0f));
        // These three calls make up one frame, and their order matters: the shown poses are taken
        // back before the step and new ones are worked out from its result.
        manager->RestoreRigidbodyPoses();
        Step();
        manager->InterpolateRigidbodies();
        if (c.asleep)
            body.GetActor()->putToSleep();
        const Vector3f placed(3.0f, 6.0f, 1.0f);
        // Set after the optional sleep, so in those cases it is a sleeping body that gets placed.
        // The target differs in x and z from (0, 6, 0), where the transform had put the body.
        body.SetPosition(placed);
        // More than one frame, because a pose remembered from before the placement could pull the
        // body or its transform back in a later frame as well as in the first.
        for (int frame = 0; frame < 3; ++frame)
        {
            SCOPED_TRACE(frame);
            manager->RestoreRigidbodyPoses();
            Step();
            manager->InterpolateRigidbodies();
            const Vector3f actor = FromKit(body.GetActor()->getGlobalPose().p);
            EXPECT_NEAR(actor.x, placed.x, 1e-4f);
            EXPECT_NEAR(actor.y, placed.y, 1e-4f);
            EXPECT_NEAR(actor.z, placed.z, 1e-4f);
            // The actor and the transform are checked separately: interpolation writes the
            // transform, so one could be right while the other lags behind.
            const Vector3f shown = object.GetTransform()->GetPosition();
            EXPECT_NEAR(shown.x, placed.x, 1e-4f);
            EXPECT_NEAR(shown.y, placed.y, 1e-4f);
            EXPECT_NEAR(shown.z, placed.z, 1e-4f);
        }
        // The next case makes its body at the same place, where a box left over from this one
        // would collide with it.
        DestroyObjectImmediate(&object);
    }
}
} // namespace RigidbodyBehaviourTest
