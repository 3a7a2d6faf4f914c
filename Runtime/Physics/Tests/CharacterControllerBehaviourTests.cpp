// The character controller walking through small scenes: steps it climbs and steps it does not,
// sliding along a wall, stopping at a slope steeper than its limit, landing after a fall, the
// grounded state of a move that also touches a side, and root motion.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"

namespace ControllerBehaviourTest
{
constexpr float kPi = 3.14159265358979f;
// The centre of a default capsule standing on ground whose top is y = 0: half its height and the
// skin width above it.
constexpr float kStandingHeight = 1.0f + 0.08f;

double s_WalkClock = 10.0;
double WalkTestClock()
{
    return s_WalkClock;
}

class ControllerWalkFixture : public PhysicsTest::PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        GameObject& ground = MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f));
        Add<BoxCollider>(ground).SetSize(Vector3f(60.0f, 1.0f, 60.0f));
    }
    void TearDown() override
    {
        TimeManager::SetClock(nullptr);
        PhysicsWorldTest::TearDown();
    }

    CharacterController& MakeWalker(const Vector3f& position = Vector3f(0.0f, kStandingHeight, 0.0f))
    {
        walker = &MakeObject("Walker", position);
        return Add<CharacterController>(*walker);
    }
    // A box of the size whose centre is at the position, turned by the angle (degrees) about Z.
    BoxCollider& MakeBlock(const char* name, const Vector3f& centre, const Vector3f& size,
                           float degreesZ = 0.0f)
    {
        GameObject& block = MakeObject(name, centre);
        if (degreesZ != 0.0f)
            SetRotation(*block.GetTransform(),
                        AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), degreesZ * kPi / 180.0f));
        BoxCollider& box = Add<BoxCollider>(block);
        box.SetSize(size);
        return box;
    }
    // Walks `count` moves of `step` along the ground with a downward pull as gravity would give.
    int32_t Walk(CharacterController& controller, const Vector3f& step, int count)
    {
        int32_t flags = 0;
        for (int i = 0; i < count; ++i)
            flags = controller.Move(step + Vector3f(0.0f, -0.05f, 0.0f));
        return flags;
    }
    Vector3f WalkerPosition() const { return walker->GetTransform()->GetPosition(); }

    GameObject* walker = nullptr;
};

TEST_F(ControllerWalkFixture, ItClimbsAStepAsHighAsItsStepOffsetAndNotAHigherOne)
{
    struct Case
    {
        float stepHeight;
        bool climbed;
    };
    for (const Case& c : {Case{0.3f, true}, Case{0.5f, false}})
    {
        SCOPED_TRACE(c.stepHeight);
        // The step's near face at x = 1.
        MakeBlock("Step", Vector3f(3.0f, c.stepHeight * 0.5f, 0.0f), Vector3f(4.0f, c.stepHeight, 6.0f));
        CharacterController& controller = MakeWalker(Vector3f(0.0f, kStandingHeight, 0.0f));
        ASSERT_FLOAT_EQ(controller.GetStepOffset(), 0.3f);
        Walk(controller, Vector3f(0.05f, 0.0f, 0.0f), 60);
        if (c.climbed)
        {
            EXPECT_GT(WalkerPosition().x, 2.5f);
            EXPECT_NEAR(WalkerPosition().y, kStandingHeight + c.stepHeight, 0.02f);
            EXPECT_TRUE(controller.IsGrounded());
        }
        else
        {
            EXPECT_LT(WalkerPosition().x, 1.0f - 0.3f + 0.01f);
            EXPECT_NEAR(WalkerPosition().y, kStandingHeight, 0.02f);
        }
        // Each case starts in a scene of its own.
        TearDown();
        SetUp();
    }
}

TEST_F(ControllerWalkFixture, ItSlidesAlongAWallItWalksIntoAt45Degrees)
{
    // A wall whose face is the plane z = 2.
    MakeBlock("Wall", Vector3f(0.0f, 2.0f, 2.5f), Vector3f(40.0f, 4.0f, 1.0f));
    CharacterController& controller = MakeWalker(Vector3f(0.0f, kStandingHeight, 1.0f));
    const float component = 0.05f * std::sqrt(0.5f);
    int32_t flags = Walk(controller, Vector3f(component, 0.0f, component), 60);
    // Against the wall (the capsule's radius and skin width from its face) and still walking on.
    EXPECT_NEAR(WalkerPosition().z, 2.0f - 0.38f, 0.02f);
    EXPECT_GT(WalkerPosition().x, 60 * component * 0.8f);
    EXPECT_EQ(flags & 1, 1);
    EXPECT_EQ(flags & 4, 4);
    // Grounded while it also touches the wall.
    EXPECT_TRUE(controller.IsGrounded());
}

TEST_F(ControllerWalkFixture, ItStopsAtASlopeSteeperThanItsLimitAndWalksUpAGentleOne)
{
    struct Case
    {
        float slopeDegrees;
        bool climbed;
    };
    for (const Case& c : {Case{60.0f, false}, Case{30.0f, true}})
    {
        SCOPED_TRACE(c.slopeDegrees);
        // A long ramp rising towards +x whose foot lies near x = 1.
        const float length = 8.0f;
        const float angle = c.slopeDegrees * kPi / 180.0f;
        const Vector3f centre(1.0f + 0.5f * length * std::cos(angle), 0.5f * length * std::sin(angle) - 0.3f,
                              0.0f);
        MakeBlock("Ramp", centre, Vector3f(length, 0.2f, 6.0f), c.slopeDegrees);
        CharacterController& controller = MakeWalker(Vector3f(-0.5f, kStandingHeight, 0.0f));
        ASSERT_FLOAT_EQ(controller.GetSlopeLimit(), 45.0f);
        Walk(controller, Vector3f(0.05f, 0.0f, 0.0f), 80);
        if (c.climbed)
            EXPECT_GT(WalkerPosition().y, kStandingHeight + 0.5f);
        else
            EXPECT_LT(WalkerPosition().y, kStandingHeight + 0.35f);
        TearDown();
        SetUp();
    }
}

TEST_F(ControllerWalkFixture, ItLandsWithTheBelowFlagAfterAFall)
{
    CharacterController& controller = MakeWalker(Vector3f(0.0f, 6.0f, 0.0f));
    int32_t flags = 0;
    int moves = 0;
    float speed = 0.0f;
    // Each move falls for 0.02 s under gravity; the loop stops at the first move that touches ground.
    while (flags == 0 && moves < 200)
    {
        speed -= 9.81f * 0.02f;
        flags = controller.Move(Vector3f(0.0f, speed * 0.02f, 0.0f));
        ++moves;
        if (flags == 0)
        {
            EXPECT_FALSE(controller.IsGrounded());
        }
    }
    EXPECT_EQ(flags, 4);
    EXPECT_TRUE(controller.IsGrounded());
    EXPECT_NEAR(WalkerPosition().y, kStandingHeight, 0.02f);
    EXPECT_GT(moves, 20);
}

TEST_F(ControllerWalkFixture, RootMotionMovesWithGravityAddedAndTurnsTheTransform)
{
    TimeManager::SetClock(&WalkTestClock);
    s_WalkClock = 10.0;
    time->Update();
    time->ResetTime(true);
    s_WalkClock += 0.02;
    time->Update();
    const float delta = time->GetDeltaTime();
    ASSERT_GT(delta, 0.0f);

    CharacterController& controller = MakeWalker(Vector3f(0.0f, 4.0f, 0.0f));
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.2f, 0.5f, 0.0f);
    motion.rotation = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), kPi / 2.0f);
    motion.gravityWeight = 1.0f;
    MessageData data(&motion, kOnAnimatorMoveBuiltin.parameterType);
    walker->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    EXPECT_EQ(motion.handled, 1);
    // Gravity weight 1: the vertical motion is the accumulated gravity, not the animation's.
    const float speed = -9.81f * delta;
    EXPECT_NEAR(controller.GetVerticalSpeed(), speed, 1e-4f);
    EXPECT_NEAR(WalkerPosition().x, 0.2f, 1e-4f);
    EXPECT_NEAR(WalkerPosition().y, 4.0f + speed * delta, 1e-4f);
    EXPECT_NEAR(walker->GetTransform()->GetRotation().y, motion.rotation.y, 1e-5f);

    // A disabled controller leaves the record to others.
    controller.SetEnabled(false);
    RootMotionData other;
    other.deltaPosition = Vector3f(1.0f, 0.0f, 0.0f);
    MessageData otherData(&other, kOnAnimatorMoveBuiltin.parameterType);
    walker->SendMessageAny(kOnAnimatorMoveBuiltin, otherData);
    EXPECT_EQ(other.handled, 0);
    EXPECT_NEAR(WalkerPosition().x, 0.2f, 1e-4f);
}

std::vector<PhysicsControllerHit>& BridgeHits()
{
    static std::vector<PhysicsControllerHit> hits;
    return hits;
}
std::function<void()>& BridgeAction()
{
    static std::function<void()> action;
    return action;
}
void RecordBridgeHit(const PhysicsControllerHit& hit)
{
    BridgeHits().push_back(hit);
    if (BridgeAction())
    {
        // Once: the action may move the controller again, which reaches the bridge too.
        const std::function<void()> action = BridgeAction();
        BridgeAction() = nullptr;
        action();
    }
}

TEST_F(ControllerWalkFixture, WithoutASenderOfItsOwnAMoveHandsItsHitsToTheScriptBridge)
{
    ASSERT_EQ(GetControllerHitSender(), nullptr);
    BridgeHits().clear();
    ScopedEngineService<void (*)(const PhysicsControllerHit&)> bridge(
        &EngineServices::sendControllerColliderHit, &RecordBridgeHit);
    BoxCollider& east = MakeBlock("East", Vector3f(2.0f, 3.0f, 0.0f), Vector3f(0.2f, 4.0f, 4.0f));
    BoxCollider& west = MakeBlock("West", Vector3f(-2.0f, 3.0f, 0.0f), Vector3f(0.2f, 4.0f, 4.0f));
    CharacterController& controller = MakeWalker(Vector3f(0.0f, 3.0f, 0.0f));
    AddRecorder(*walker, 0);
    EXPECT_EQ(controller.Move(Vector3f(3.0f, 0.0f, 0.0f)), 1);
    ASSERT_EQ(BridgeHits().size(), 1u);
    EXPECT_EQ(BridgeHits()[0].controller, &controller);
    EXPECT_EQ(BridgeHits()[0].collider, &east);
    EXPECT_NEAR(BridgeHits()[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(BridgeHits()[0].moveDirection.x, 1.0f, 1e-5f);

    // A receiver that moves the controller again gets that move's hits on their own, and the first
    // move's remaining hits still arrive once.
    BridgeHits().clear();
    BridgeAction() = [&controller] { controller.Move(Vector3f(-6.0f, 0.0f, 0.0f)); };
    SetPosition(*walker->GetTransform(), Vector3f(0.0f, 3.0f, 0.0f));
    controller.Move(Vector3f(3.0f, 0.0f, 0.0f));
    ASSERT_EQ(BridgeHits().size(), 2u);
    EXPECT_EQ(BridgeHits()[0].collider, &east);
    EXPECT_EQ(BridgeHits()[1].collider, &west);
    BridgeHits().clear();
}
// A receiver of "OnControllerColliderHit" that destroys (later or at once) the controller, its
// game object, the hit collider's game object or every object of the scene from the first hit of a
// move that hits the ground and a wall: nothing is destroyed while the move hands out its hits
// (immediate destruction is refused there), both hits arrive, and a deferred destruction happens
// with the frame's delayed calls; the controller left moves again.
TEST_F(ControllerWalkFixture, AHitReceiverDestroyingAnythingLeavesTheMoveSafe)
{
    enum class Target
    {
        kSelf,
        kGameObject,
        kOther,
        kScene,
    };
    struct Mode
    {
        const char* name;
        bool immediate;
        Target target;
    };
    const Mode modes[] = {
        {"Destroy(this)", false, Target::kSelf},         {"Destroy(gameObject)", false, Target::kGameObject},
        {"Destroy(other)", false, Target::kOther},       {"Destroy(scene)", false, Target::kScene},
        {"DestroyImmediate(this)", true, Target::kSelf}, {"DestroyImmediate(gameObject)", true, Target::kGameObject},
        {"DestroyImmediate(other)", true, Target::kOther}, {"DestroyImmediate(scene)", true, Target::kScene},
    };
    ScopedEngineService<void (*)(const PhysicsControllerHit&)> bridge(
        &EngineServices::sendControllerColliderHit, &RecordBridgeHit);
    for (const Mode& mode : modes)
    {
        SCOPED_TRACE(mode.name);
        BridgeHits().clear();
        MakeBlock("East", Vector3f(1.3f, 2.0f, 0.0f), Vector3f(0.2f, 4.0f, 4.0f));
        CharacterController& controller = MakeWalker();
        AddRecorder(*walker, 0);
        const int32_t controllerID = controller.GetInstanceID();
        const int32_t walkerID = walker->GetInstanceID();
        const std::vector<int32_t> scene = objects;
        int32_t otherID = 0;
        BridgeAction() = [&]
        {
            const PhysicsControllerHit& hit = BridgeHits().back();
            auto* collider = static_cast<Vexel::Component*>(hit.collider);
            otherID = collider->GetGameObjectInstanceID();
            std::vector<int32_t> targets;
            switch (mode.target)
            {
            case Target::kSelf:
                targets = {controllerID};
                break;
            case Target::kGameObject:
                targets = {walkerID};
                break;
            case Target::kOther:
                targets = {otherID};
                break;
            case Target::kScene:
                targets = scene;
                break;
            }
            for (int32_t id : targets)
                if (Object* target = Object::IDToPointer(id))
                {
                    if (mode.immediate)
                        DestroyObjectImmediate(target);
                    else
                        DestroyObjectDelayed(target, 0.0f);
                }
            EXPECT_NE(LiveObjectOfID<CharacterController>(controllerID), nullptr) << "destroyed during the move";
        };
        LogCapture log;
        controller.Move(Vector3f(1.0f, -0.05f, 0.0f));
        BridgeAction() = nullptr;
        EXPECT_EQ(BridgeHits().size(), 2u) << "the ground and the wall";
        EXPECT_NE(otherID, 0);
        if (mode.immediate)
        {
            EXPECT_TRUE(log.Contains("is not permitted during physics trigger/contact"));
        }
        RunDelayedCalls();
        const bool gone = !mode.immediate && mode.target != Target::kOther;
        EXPECT_EQ(LiveObjectOfID<CharacterController>(controllerID) == nullptr, gone);
        if (CharacterController* left = LiveObjectOfID<CharacterController>(controllerID))
            left->Move(Vector3f(-1.0f, -0.05f, 0.0f));
        // The ground stays for the next mode.
        for (int32_t id : scene)
            if (id != scene.front())
                if (GameObject* left = LiveObjectOfID<GameObject>(id))
                    DestroyGameObjectHierarchy(*left);
        objects.resize(1);
        if (LiveObjectOfID<GameObject>(scene.front()) == nullptr)
        {
            objects.clear();
            GameObject& ground = MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f));
            Add<BoxCollider>(ground).SetSize(Vector3f(60.0f, 1.0f, 60.0f));
        }
        BridgeHits().clear();
    }
}
} // namespace ControllerBehaviourTest
