/*
 * Drives character controllers through a small physics world and checks the kit capsule, collision
 * flags, hits, velocity and serialization they produce. The fixture replaces two pieces of global
 * state, the hit sender and the time source, so tests read hits from SentHits and advance time by
 * hand with FakeFrame. Most tests make a runner, move it and then compare the returned flags with
 * the transform and the kit controller. TearDown has to put both globals back, because they
 * outlive the fixture.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

namespace CharacterControllerTest
{
// Lives outside the fixture because the clock callback is a plain function with no object to read
// from. SetUp puts it back to 100 so that no test inherits another's time.
double s_ControllerClock = 100.0;
double ControllerTestClock()
{
    return s_ControllerClock;
}

// One list shared by the sender callbacks and the tests. It survives from test to test, so the
// fixture clears it at both ends.
std::vector<ControllerHitRecord>& SentHits()
{
    static std::vector<ControllerHitRecord> hits;
    return hits;
}

void RecordSentHit(CharacterController&, const ControllerHitRecord& hit)
{
    SentHits().push_back(hit);
}

// A ground box whose top lies at y = 0 and a runner with a default controller standing on it.
class CharacterControllerFixture : public PhysicsTest::PhysicsWorldTest
{
protected:
    // Half the default height of 2 plus the skin width of 0.08, which is where the transform
    // settles on ground at y = 0.
    static constexpr float kRestHeight = 1.0f + 0.08f;

    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        SentHits().clear();
        SetControllerHitSender(&RecordSentHit);
        s_ControllerClock = 100.0;
        TimeManager::SetClock(&ControllerTestClock);
        GameObject& ground = MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f));
        groundBox = &Add<BoxCollider>(ground);
        groundBox->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
    }
    void TearDown() override
    {
        // A sender left installed would receive the hits of later tests, including those that
        // expect no sender at all.
        SetControllerHitSender(nullptr);
        TimeManager::SetClock(nullptr);
        SentHits().clear();
        PhysicsWorldTest::TearDown();
    }

    // The default position starts 0.05 above the rest height, at y = 1.13, so the capsule begins
    // clear of the ground. Calling it again points runnerObject at the newest runner.
    CharacterController& MakeRunner(const Vector3f& position = Vector3f(0.0f, kRestHeight + 0.05f, 0.0f))
    {
        runnerObject = &MakeObject("Runner", position);
        return Add<CharacterController>(*runnerObject);
    }

    // One frame that took `seconds` of the test clock.
    void FakeFrame(double seconds)
    {
        // The clock must advance before Update, which samples it to work out the frame's length.
        s_ControllerClock += seconds;
        time->Update();
    }

    BoxCollider* groundBox = nullptr;
    GameObject* runnerObject = nullptr;
};

TEST_F(CharacterControllerFixture, DefaultSettingsGiveTheKitCapsule)
{
    CharacterController& runner = MakeRunner();
    ASSERT_NE(runner.GetController(), nullptr);
    EXPECT_FLOAT_EQ(runner.GetController()->getRadius(), 0.3f);
    // The kit height leaves out the two round caps: 2.0 - 2 * 0.3 = 1.4.
    EXPECT_FLOAT_EQ(runner.GetController()->getHeight(), 1.4f);
    // The kit takes the slope limit as a cosine, so 45 degrees becomes about 0.707.
    EXPECT_NEAR(runner.GetController()->getSlopeLimit(), std::cos(3.14159265f / 4.0f), 1e-6);
    EXPECT_FLOAT_EQ(runner.GetController()->getContactOffset(), 0.08f);
    EXPECT_EQ(runner.GetShape()->userData, &runner);
    const AABB bounds = runner.GetBounds();
    // The half height is the radius plus half the kit height, 0.3 + 1.4 / 2 = 1.0; the skin width
    // is not part of the bounds.
    EXPECT_NEAR(bounds.GetExtent().y, 0.3f + 0.7f, 1e-5);
}

TEST_F(CharacterControllerFixture, DescriptionChecksLogOnlyWhenTheKitRefuses)
{
    struct Case
    {
        float stepOffset;
        float slopeLimit;
        bool created;
        std::vector<const char*> messages;
        std::vector<const char*> absent;
    };
    // A step offset of 2.0, the full default height, is accepted and 2.1 is refused. A slope limit
    // of 100 is accepted silently on its own, but its message appears beside the step offset's
    // once the kit has refused. A zero step offset is also accepted without a message.
    const Case cases[] = {
        {2.1f, 45.0f, false, {kStepOffsetTooLargeMessage}, {kSlopeLimitTooLargeMessage}},
        {2.0f, 45.0f, true, {}, {kStepOffsetTooLargeMessage}},
        {0.3f, 100.0f, true, {}, {kSlopeLimitTooLargeMessage}},
        {2.1f, 100.0f, false, {kSlopeLimitTooLargeMessage, kStepOffsetTooLargeMessage}, {}},
        {0.0f, 45.0f, true, {}, {kStepOffsetPositiveMessage}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stepOffset << " " << c.slopeLimit);
        CharacterController& runner = MakeRunner();
        runner.SetStepOffset(c.stepOffset);
        runner.SetSlopeLimit(c.slopeLimit);
        // The capture begins after the setters, so the log checks concern the explicit Create
        // alone.
        LogCapture log;
        runner.Create(nullptr);
        EXPECT_EQ(runner.GetController() != nullptr, c.created);
        EXPECT_EQ(runner.GetShape() != nullptr, c.created);
        for (const char* text : c.messages)
            EXPECT_TRUE(log.Contains(text)) << text;
        for (const char* text : c.absent)
            EXPECT_FALSE(log.Contains(text)) << text;
        if (c.created && c.slopeLimit > 90.0f)
        {
            // The cosine of 100 degrees is about -0.17, yet the kit receives exactly 0, the value
            // for 90 degrees.
            EXPECT_EQ(runner.GetController()->getSlopeLimit(), 0.0f);
        }
        if (!c.created)
        {
            // With no kit controller a move does nothing and reports no flags.
            EXPECT_EQ(runner.Move(Vector3f(1.0f, 0.0f, 0.0f)), 0);
        }
    }
}

TEST_F(CharacterControllerFixture, GroundedOnlyAfterAMoveWithTheBelowFlag)
{
    CharacterController& runner = MakeRunner(Vector3f(0.0f, 3.0f, 0.0f));
    EXPECT_FALSE(runner.IsGrounded());
    EXPECT_EQ(runner.Move(Vector3f(0.1f, 0.0f, 0.0f)), 0);
    EXPECT_FALSE(runner.IsGrounded());
    // Gives the landing a speed to clear; otherwise the zero checked below would prove nothing.
    runner.SetVerticalSpeed(-5.0f);
    int flags = 0;
    // The drop from 3.0 to 1.08 takes about 20 moves of 0.1. The cap of 40 ends the loop if the
    // ground is never touched.
    for (int i = 0; i < 40 && flags == 0; ++i)
        flags = runner.Move(Vector3f(0.0f, -0.1f, 0.0f));
    EXPECT_EQ(flags, 4);
    EXPECT_TRUE(runner.IsGrounded());
    EXPECT_EQ(runner.GetVerticalSpeed(), 0.0f);
    // The transform follows the controller: the capsule's centre rests a skin width above the ground.
    EXPECT_NEAR(runnerObject->GetTransform()->GetPosition().y, kRestHeight, 0.01f);
}

TEST_F(CharacterControllerFixture, ElapsedTimeIsZeroForTheFirstAndASecondMoveOnOneFixedClock)
{
    CharacterController& runner = MakeRunner();
    FakeFrame(0.0);
    time->ResetTime(true);
    FakeFrame(0.01);
    ASSERT_TRUE(time->StepFixedTime()); // the fixed clock at 0
    FakeFrame(0.05);
    ASSERT_TRUE(time->StepFixedTime()); // at 0.02
    ASSERT_NEAR(time->GetFixedTime().currentTime, 0.02, 1e-9);
    runner.Move(Vector3f(0.1f, 0.0f, 0.0f));
    // The first move has no earlier move to measure from.
    EXPECT_EQ(runner.GetController()->getLastElapsedTime(), 0.0f);
    // Inside the fixed step the velocity is the displacement over the step's delta time.
    EXPECT_NEAR(runner.GetVelocity().x, 0.1f / 0.02f, 0.05f);
    // The fixed clock still reads 0.02, so no time lies between this move and the one before.
    runner.Move(Vector3f(0.1f, 0.0f, 0.0f));
    EXPECT_EQ(runner.GetController()->getLastElapsedTime(), 0.0f);
    // Uses up the steps this frame still owes without moving in them. The next move must then
    // count from the last move at 0.02, not from the last step.
    while (time->StepFixedTime())
    {
    }
    FakeFrame(0.05);
    ASSERT_TRUE(time->StepFixedTime());
    const double later = time->GetFixedTime().currentTime;
    ASSERT_GT(later, 0.02);
    runner.Move(Vector3f(0.1f, 0.0f, 0.0f));
    EXPECT_NEAR(runner.GetController()->getLastElapsedTime(), later - 0.02, 1e-6);
}

TEST_F(CharacterControllerFixture, VelocityIsZeroWhenTheStepHasNoTime)
{
    CharacterController& runner = MakeRunner();
    FakeFrame(0.0);
    time->ResetTime(true);
    // A zero time scale makes the delta time 0, so a plain division would give infinity for x (0.5
    // / 0) and NaN for y (0 / 0). The displacement itself must still happen.
    time->SetTimeScale(0.0f);
    FakeFrame(0.02);
    FakeFrame(0.02);
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    runner.Move(Vector3f(0.5f, 0.0f, 0.0f));
    EXPECT_GT(runnerObject->GetTransform()->GetPosition().x, 0.4f);
    EXPECT_EQ(runner.GetVelocity().x, 0.0f);
    EXPECT_FALSE(std::isnan(runner.GetVelocity().y));
    EXPECT_EQ(runner.GetVelocity().y, 0.0f);
}

TEST_F(CharacterControllerFixture, HitsAreSentOnlyForTouchesAndOnlyToReceivers)
{
    CharacterController& runner = MakeRunner(Vector3f(0.0f, 3.0f, 0.0f));
    GameObject& wallObject = MakeObject("Wall", Vector3f(2.0f, 3.0f, 0.0f));
    BoxCollider& wall = Add<BoxCollider>(wallObject);
    wall.SetSize(Vector3f(0.2f, 4.0f, 4.0f));
    // Without a receiver the touch makes no record.
    EXPECT_EQ(runner.Move(Vector3f(3.0f, 0.0f, 0.0f)), 1);
    EXPECT_TRUE(SentHits().empty());

    // Back to the start, so the moves below meet the wall from the same distance, now with a
    // receiver on the object.
    SetPosition(*runnerObject->GetTransform(), Vector3f(0.0f, 3.0f, 0.0f));
    AddRecorder(*runnerObject, 0);
    EXPECT_EQ(runner.Move(Vector3f(0.5f, 0.0f, 0.0f)), 0);
    EXPECT_TRUE(SentHits().empty());
    EXPECT_EQ(runner.Move(Vector3f(3.0f, 0.0f, 0.0f)), 1);
    // Just one record: the short move before it touched nothing and added none.
    ASSERT_EQ(SentHits().size(), 1u);
    EXPECT_EQ(SentHits()[0].colliderID, wall.GetInstanceID());
    // The normal points from the wall back at the runner, while the move direction is the unit
    // vector of the 3-unit move.
    EXPECT_NEAR(SentHits()[0].normal.x, -1.0f, 1e-3);
    EXPECT_NEAR(SentHits()[0].moveDirection.x, 1.0f, 1e-5);
    // The wall's near face is at 2.0 - 0.1 = 1.9, and the centre stops a radius and a skin width
    // before it: 1.9 - 0.38 = 1.52.
    EXPECT_NEAR(runnerObject->GetTransform()->GetPosition().x, 1.9f - 0.38f, 0.01f);
}

TEST_F(CharacterControllerFixture, SettingThePositionTeleportsAndClearsTheVerticalSpeed)
{
    CharacterController& runner = MakeRunner();
    runner.SetVerticalSpeed(-3.0f);
    // Writes only the transform; the checks below show that the kit controller follows and that
    // the old falling speed is dropped.
    SetPosition(*runnerObject->GetTransform(), Vector3f(5.0f, 4.0f, -2.0f));
    EXPECT_EQ(runner.GetVerticalSpeed(), 0.0f);
    EXPECT_DOUBLE_EQ(runner.GetController()->getPosition().x, 5.0);
    EXPECT_NEAR(runner.GetController()->getPosition().y, 4.0, 1e-6);
    // A move does not come back to the controller as a teleport.
    runner.SetVerticalSpeed(-3.0f);
    runner.Move(Vector3f(0.1f, 0.0f, 0.0f));
    // The move ran sideways at y = 4, far above the ground, so no landing could have cleared the
    // speed either.
    EXPECT_EQ(runner.GetVerticalSpeed(), -3.0f);
}

TEST_F(CharacterControllerFixture, ShapesOnItsOwnChildrenAreNeverHit)
{
    CharacterController& runner = MakeRunner(Vector3f(0.0f, 3.0f, 0.0f));
    GameObject& child = MakeObject("Shield", Vector3f(1.0f, 3.0f, 0.0f));
    // Keeping the world pose leaves the shield at x = 1 instead of reading its position as
    // relative to the runner.
    SetParent(*child.GetTransform(), runnerObject->GetTransform(), kSetParentKeepWorld);
    Add<BoxCollider>(child).SetSize(Vector3f(0.2f, 2.0f, 2.0f));
    // Touches are recorded only for objects with a receiver, so without this the empty list below
    // would say nothing.
    AddRecorder(*runnerObject, 0);
    EXPECT_EQ(runner.Move(Vector3f(0.5f, 0.0f, 0.0f)), 0);
    EXPECT_TRUE(SentHits().empty());
    EXPECT_NEAR(runnerObject->GetTransform()->GetPosition().x, 0.5f, 1e-4);
}

TEST_F(CharacterControllerFixture, CannotBecomeATrigger)
{
    CharacterController& runner = MakeRunner();
    LogCapture log;
    runner.SetIsTrigger(true);
    EXPECT_TRUE(log.Contains(kControllerTriggerMessage));
    EXPECT_FALSE(runner.GetIsTrigger());
}
} // namespace CharacterControllerTest

namespace CharacterControllerTest
{
// Records the hit before disabling, so the test can count it. Disabling releases the kit
// controller while its own move is still handing out hits.
void DisableOnHit(CharacterController& controller, const ControllerHitRecord& hit)
{
    SentHits().push_back(hit);
    controller.SetEnabled(false);
}

TEST_F(CharacterControllerFixture, AReceiverThatDisablesTheControllerCutsTheMoveShort)
{
    CharacterController& runner = MakeRunner(Vector3f(0.0f, 1.5f, 0.0f));
    AddRecorder(*runnerObject, 0);
    // Replaces the recording sender from SetUp; TearDown clears whichever one is installed.
    SetControllerHitSender(&DisableOnHit);
    // Falling onto the ground touches it, and the first hit's receiver disables the component.
    EXPECT_EQ(runner.Move(Vector3f(0.0f, -1.0f, 0.0f)), 4);
    EXPECT_EQ(SentHits().size(), 1u);
    // Move had to return its flags although its kit controller was gone by then.
    EXPECT_EQ(runner.GetController(), nullptr);
    // Nothing of the move was stored: not grounded, and the transform did not move.
    EXPECT_FALSE(runner.IsGrounded());
    EXPECT_NEAR(runnerObject->GetTransform()->GetPosition().y, 1.5f, 1e-6);
}
} // namespace CharacterControllerTest

namespace CharacterControllerTest
{
TEST_F(CharacterControllerFixture, TheModuleInterfaceMovesTheController)
{
    CharacterController& runner = MakeRunner(Vector3f(0.0f, 2.0f, 0.0f));
    PhysicsModule module;
    EXPECT_EQ(module.Move(runner, Vector3f(0.0f, -2.0f, 0.0f)), 4);
    // The flags of the last move stay readable after it has returned.
    EXPECT_EQ(module.GetCollisionFlags(runner), 4);
    EXPECT_FLOAT_EQ(module.GetSkinWidth(runner), 0.08f);
    EXPECT_FLOAT_EQ(module.GetHeight(runner), 2.0f);
    module.SetHeight(runner, 3.0f);
    // The interface takes the full height and the kit gets it without the caps: 3.0 - 2 * 0.3 =
    // 2.4.
    EXPECT_FLOAT_EQ(runner.GetController()->getHeight(), 3.0f - 0.6f);
    // Another kind of object is ignored.
    EXPECT_EQ(module.Move(*groundBox, Vector3f(1.0f, 0.0f, 0.0f)), 0);
}
} // namespace CharacterControllerTest

namespace CharacterControllerTest
{
// Makes a bare controller with no game object, outside the fixture's MakeObject, so the caller
// must destroy it.
CharacterController* ProduceController()
{
    return static_cast<CharacterController*>(
        Object::Produce(CharacterController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(CharacterControllerFixture, SettingsRoundTripInBothByteOrders)
{
    CharacterController* source = ProduceController();
    source->Reset();
    // The height, radius, slope limit, step offset and skin width all differ from their defaults,
    // so a field that was not transferred shows up as a mismatch.
    source->SetHeight(3.0f);
    source->SetRadius(0.4f);
    source->SetSlopeLimit(30.0f);
    source->SetStepOffset(0.25f);
    source->SetSkinWidth(0.05f);
    source->SetMinMoveDistance(0.01f);
    source->SetCenter(Vector3f(0.0f, 1.0f, 0.5f));
    CharacterController* copy = ProduceController();
    CharacterController* swapped = ProduceController();
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    // Both results must match the source, whichever byte order they were read from.
    for (const CharacterController* read : {copy, swapped})
    {
        EXPECT_FLOAT_EQ(read->GetHeight(), 3.0f);
        EXPECT_FLOAT_EQ(read->GetRadius(), 0.4f);
        EXPECT_FLOAT_EQ(read->GetSlopeLimit(), 30.0f);
        EXPECT_FLOAT_EQ(read->GetStepOffset(), 0.25f);
        EXPECT_FLOAT_EQ(read->GetSkinWidth(), 0.05f);
        EXPECT_FLOAT_EQ(read->GetMinMoveDistance(), 0.01f);
        EXPECT_EQ(read->GetCenter(), Vector3f(0.0f, 1.0f, 0.5f));
        EXPECT_FALSE(read->GetIsTrigger());
    }
    for (CharacterController* controller : {source, copy, swapped})
        DestroyObjectImmediate(controller);
}
} // namespace CharacterControllerTest
