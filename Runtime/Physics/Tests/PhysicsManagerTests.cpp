/*
 * Checks the rules the physics manager applies to the whole world: which layers and shapes may
 * meet, which loaded settings are accepted, when a scene is simulated and how poses return to the
 * transforms. Most cases create objects through the fixture, advance the world with Step and then
 * read transforms, captured logs or the messages gathered by recorders. The order matters in
 * these, because contact changes and queued warnings show up at the next step and not at the call
 * that caused them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"

using namespace PhysicsTest;

namespace
{
class PhysicsManagerTest : public PhysicsWorldTest
{
protected:
    // Reads JSON text into the manager as a data file would.
    void ReadJSON(const char* json)
    {
        // The text is copied so that the reader works on a buffer of its own, which lives until
        // the transfer has ended.
        std::string text = json;
        JSONRead reader(text.data(), 0, kMemTempAlloc, true);
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // unchanged settings.
        ASSERT_TRUE(reader.IsRootObject());
        manager->VirtualRedirectTransfer(reader);
    }

    // A box resting on top of `below` after some steps; answers its rigid body.
    Rigidbody& DropBox(const char* name, const Vector3f& position, uint32_t layer)
    {
        GameObject& box = MakeObject(name, position, layer);
        Add<BoxCollider>(box);
        return Add<Rigidbody>(box);
    }
};

TEST_F(PhysicsManagerTest, LayerNumbersOutsideTheMatrixAreRefused)
{
    // Covers a layer just above the range, one below it, and a bad second layer beside a good
    // first one.
    for (auto [a, b] : {std::pair{32, 0}, std::pair{-1, 0}, std::pair{0, 32}})
    {
        LogCapture log;
        EXPECT_FALSE(manager->GetIgnoreLayerCollision(a, b));
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, "layer numbers must be between 0 and 31");
        EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
        log.Clear();
        manager->IgnoreLayerCollision(a, b, true);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    // The refused calls must not have written anything: all bits of the matrix are still set.
    for (uint32_t row : manager->GetLayerCollisionMatrix())
        EXPECT_EQ(row, 0xFFFFFFFFu);
}

// A set bit means that two layers collide. Ignoring layer 5 with itself turns row 5 into
// 0xFFFFFFDF and leaves the other rows whole. For two different layers the answer must not depend
// on their order.
TEST_F(PhysicsManagerTest, IgnoringALayerWithItselfClearsOneBit)
{
    manager->IgnoreLayerCollision(5, 5, true);
    for (int32_t row = 0; row < 32; ++row)
        EXPECT_EQ(manager->GetLayerCollisionMatrix()[size_t(row)], row == 5 ? ~(1u << 5) : 0xFFFFFFFFu)
            << row;
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(5, 5));
    manager->IgnoreLayerCollision(3, 7, true);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(7, 3));
    manager->IgnoreLayerCollision(3, 7, false);
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(3, 7));
}

// Calls the filter directly with made-up attributes and filter words, so no scene is involved. All
// the shapes are on layer 0 and the matrix is full, so layers never decide a result here.
TEST_F(PhysicsManagerTest, FilterShaderSuppressesDisabledShapesAndSetsPairFlags)
{
    struct Case
    {
        const char* name;
        uint32_t attributes0, word0_0, word2_0;
        uint32_t attributes1, word0_1, word2_1;
        bool suppressed;
        uint32_t pairFlags;
    };
    // Read the rows against the solid pair with its 0x401. Adding 16 to word 2 of either shape
    // suppresses the pair, and attribute 32 on one shape gives 0x414 instead. Adding 4 to word 2
    // gives 0x401 | 0x801 = 0xC01 against a static shape but changes nothing against a dynamic
    // one, where 12 is needed.
    const Case cases[] = {
        {"first disabled", 1, 0, 2 | 16, 0, 0, 1, true, 0},
        {"second disabled", 1, 0, 2, 0, 0, 1 | 16, true, 0},
        {"solid pair", 1, 0, 2, 0, 0, 1, false, 0x401},
        {"trigger pair", 1, 0, 2, 32, 0, 1, false, 0x414},
        {"trigger with notify bits", 1, kCollisionStayRequest, 2, 32, kCollisionEnterExitRequest, 1, false,
         0x414 | (kCollisionStayRequest >> 8)},
        {"continuous against static", 1, 0, 2 | 4, 0, 0, 1, false, 0x401 | 0x801},
        {"continuous against dynamic", 1, 0, 2 | 4, 1, 0, 2, false, 0x401},
        {"continuous dynamic against dynamic", 1, 0, 2 | 12, 1, 0, 2, false, 0x401 | 0x801},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t pairFlags = 0;
        const uint16_t result = PhysicsManager::FilterShader(
            c.attributes0, physkit::FilterData{c.word0_0, 0, c.word2_0, 0}, c.attributes1,
            physkit::FilterData{c.word0_1, 0, c.word2_1, 0}, pairFlags, nullptr, 0);
        EXPECT_EQ(result == physkit::eFILTER_SUPPRESS, c.suppressed);
        // A suppressed pair has no use for its flags, so their value is left open.
        if (!c.suppressed)
        {
            EXPECT_EQ(pairFlags, c.pairFlags);
        }
    }
}

// Iteration counts are forced into 1 to 255, and the two loads swap the values so that both fields
// meet both ends. A contact offset of zero is treated differently: it is refused with an error and
// does not become the nearest allowed value.
TEST_F(PhysicsManagerTest, LoadedSettingsAreClampedAndRefused)
{
    ReadJSON(R"({"m_DefaultSolverIterations": 0, "m_DefaultSolverVelocityIterations": 300})");
    EXPECT_EQ(manager->GetDefaultSolverIterations(), 1);
    EXPECT_EQ(manager->GetDefaultSolverVelocityIterations(), 255);
    ReadJSON(R"({"m_DefaultSolverIterations": 300, "m_DefaultSolverVelocityIterations": 0})");
    EXPECT_EQ(manager->GetDefaultSolverIterations(), 255);
    EXPECT_EQ(manager->GetDefaultSolverVelocityIterations(), 1);

    LogCapture log;
    ReadJSON(R"({"m_DefaultContactOffset": 0})");
    EXPECT_TRUE(log.Contains("The default contact offset must be greater than zero"));
    // The offset stays at 0.01, as if the field had not been loaded.
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.01f);
}

// A matrix stored with fewer rows than layers is padded with rows that collide with everything, so
// no layer lookup reads past it.
TEST_F(PhysicsManagerTest, ShortLayerMatrixIsPaddedToAllLayers)
{
    ReadJSON(R"({"m_LayerCollisionMatrix": [1, 2, 3, 4, 5]})");
    ASSERT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[0], 1u);
    // The five stored rows keep their places and values; padding begins after them.
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[4], 5u);
    for (size_t row = 5; row < 32; ++row)
        EXPECT_EQ(manager->GetLayerCollisionMatrix()[row], 0xFFFFFFFFu);
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(31, 30));
    uint32_t pairFlags = 0;
    // The first word of each shape holds its layer. Rows 31 and 30 exist only through the padding,
    // so this pair would read past a matrix of five rows.
    EXPECT_EQ(PhysicsManager::FilterShader(1, physkit::FilterData{31, 0, 2, 0}, 0,
                                           physkit::FilterData{30, 0, 1, 0}, pairFlags, nullptr, 0),
              physkit::eFILTER_DEFAULT);
}

TEST_F(PhysicsManagerTest, StaticOnlySceneIsNotSimulated)
{
    GameObject& zone = MakeObject("Zone", Vector3f(0, 0, 0));
    // The trigger and the wall overlap, their centres being 0.2 apart, so a simulated scene would
    // have something to report. That nothing arrives follows from the skipped steps.
    Add<BoxCollider>(zone).SetIsTrigger(true);
    AddRecorder(zone, 0);
    GameObject& wall = MakeObject("Wall", Vector3f(0.2f, 0, 0));
    Add<BoxCollider>(wall);
    Step(3);
    EXPECT_EQ(manager->GetSimulatedStepCount(), 0u);
    EXPECT_TRUE(Received().empty());

    // The body is far away and touches nothing; its mere presence is what makes the step count go
    // up.
    GameObject& far = MakeObject("Far", Vector3f(100, 0, 0));
    Add<BoxCollider>(far);
    Add<Rigidbody>(far);
    Step();
    EXPECT_EQ(manager->GetSimulatedStepCount(), 1u) << "one dynamic body makes the whole scene simulate";
}

// A scene whose only body is kinematic steps: the body's trigger (a runner's sensor moved by its
// transform) hears the static box it is moved into.
TEST_F(PhysicsManagerTest, AKinematicTriggerMovedIntoAStaticBoxHearsIt)
{
    GameObject& wall = MakeObject("Wall", Vector3f(0, 0, 10));
    Add<BoxCollider>(wall);
    GameObject& sensor = MakeObject("Sensor", Vector3f(0, 0, 0));
    Add<BoxCollider>(sensor).SetIsTrigger(true);
    Rigidbody& body = Add<Rigidbody>(sensor);
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    AddRecorder(sensor, 0);
    Step();
    EXPECT_EQ(manager->GetSimulatedStepCount(), 1u);
    EXPECT_TRUE(Received().empty());
    // Moved through the transform and not through the body. At 9.5 the sensor reaches up to z = 10
    // and the wall begins at 9.5, so they overlap by half a unit.
    SetPosition(*sensor.GetTransform(), Vector3f(0, 0, 9.5f));
    Step();
    EXPECT_EQ(MessageNames(), (std::vector<std::string>{"Sensor:OnTriggerEnter"}));
}

TEST_F(PhysicsManagerTest, BodiesFallAndAreWrittenBackToTheirTransforms)
{
    GameObject& ball = MakeObject("Ball", Vector3f(0, 10, 0));
    Add<SphereCollider>(ball);
    Rigidbody& body = Add<Rigidbody>(ball);
    ASSERT_NE(body.GetActor(), nullptr);
    Step(10);
    const float y = ball.GetTransform()->GetPosition().y;
    EXPECT_LT(y, 10.0f);
    // The transform has to agree with the kit's actor, not just be lower than before.
    EXPECT_NEAR(y, FromKit(body.GetActor()->getGlobalPose().p).y, 1e-5f);
    body.SetUseGravity(false);
    // Without gravity the ball would still keep its falling speed, so the velocity is cleared too
    // before it is expected to stay put.
    body.SetVelocity(Vector3f(0, 0, 0));
    Step(3);
    EXPECT_NEAR(ball.GetTransform()->GetPosition().y, y, 1e-4f);
}

TEST_F(PhysicsManagerTest, InterpolationAtTheLastFixedStepGivesThePreviousPose)
{
    // The factor is the time since the last fixed step divided by the step length, kept within 0
    // and 1: 0.01 / 0.02 = 0.5, while 0.5 / 0.02 = 25 becomes 1.
    EXPECT_FLOAT_EQ(PhysicsManager::InterpolationFactor(1.0, 1.0, 0.02f), 0.0f);
    EXPECT_FLOAT_EQ(PhysicsManager::InterpolationFactor(1.01, 1.0, 0.02f), 0.5f);
    EXPECT_FLOAT_EQ(PhysicsManager::InterpolationFactor(1.5, 1.0, 0.02f), 1.0f);

    GameObject& ball = MakeObject("Ball", Vector3f(0, 10, 0));
    Add<SphereCollider>(ball);
    Rigidbody& body = Add<Rigidbody>(ball);
    body.SetInterpolation(kRigidbodyInterpolate);
    body.SetVelocity(Vector3f(0, -5, 0));
    Step();
    EXPECT_LT(ball.GetTransform()->GetPosition().y, 10.0f);
    // The frame clock stands at the last fixed step's time.
    manager->InterpolateRigidbodies();
    // The factor is 0 here, so the transform shows the pose from before the step, although the
    // step had already written the new one.
    EXPECT_NEAR(ball.GetTransform()->GetPosition().y, 10.0f, 1e-5f);
}

TEST_F(PhysicsManagerTest, DepthListsAboveSixtyTwoLogAndUseTheLast)
{
    // The nodes stand alone without a body, which is enough to see which list they are put in.
    OwnerListNode<Rigidbody> deep;
    OwnerListNode<Rigidbody> shallow;
    {
        LogCapture log;
        manager->AddRigidbodyToDepthList(62, shallow);
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_FALSE(manager->GetDepthList(62).IsEmpty());
    }
    LogCapture log;
    // Depth 63 is where the message starts. The node is still accepted, into the last list, so a
    // body nested too deeply loses its exact order but is not left out.
    manager->AddRigidbodyToDepthList(63, deep);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    EXPECT_EQ(manager->GetDepthList(63).Size(), 1u);
    // The nodes are locals while the manager's lists live on, so they must be taken out before the
    // function ends.
    deep.Unlink();
    shallow.Unlink();
}

// Ignoring layers 8 and 9 re-filters the dynamic shapes on them: resting contact against another
// dynamic body and against a static collider ends at the next step.
TEST_F(PhysicsManagerTest, IgnoringLayersStopsContactAtTheNextStep)
{
    for (bool staticBelow : {false, true})
    {
        SCOPED_TRACE(staticBelow ? "static below" : "dynamic below");
        // The first round leaves the two layers ignored, so the second has to start by letting
        // them collide again.
        manager->IgnoreLayerCollision(8, 9, false);
        GameObject& ground = MakeObject("Ground", Vector3f(0, -0.5f, 0));
        SetLocalScale(*ground.GetTransform(), Vector3f(20, 1, 20));
        Add<BoxCollider>(ground);
        GameObject* below = &ground;
        if (!staticBelow)
        {
            // The ground goes to layer 0 in this round, so that just the box between is affected
            // by the ignored pair.
            ground.SetLayer(0);
            below = &MakeObject("Below", Vector3f(0, 0.5f, 0), 9);
            Add<BoxCollider>(*below);
            Add<Rigidbody>(*below);
        }
        else
            ground.SetLayer(9);
        // Placed where it will rest: the ground's top is at -0.5 + 0.5 = 0, so a unit box stands
        // at 0.5, and one on top of another at 1.5.
        GameObject& above = MakeObject("Above", Vector3f(0, staticBelow ? 0.5f : 1.5f, 0), 8);
        Add<BoxCollider>(above);
        Add<Rigidbody>(above);
        AddRecorder(above, kSupportsCollisionEnterExit);
        Step(30);
        const float resting = above.GetTransform()->GetPosition().y;
        EXPECT_NEAR(resting, staticBelow ? 0.5f : 1.5f, 0.05f);
        // Drops the messages from settling, so an exit found below must come from ignoring the
        // layers.
        Received().clear();
        manager->IgnoreLayerCollision(8, 9, true);
        Step();
        bool exited = false;
        for (const ReceivedMessage& message : Received())
            exited |= message.receiver == "Above" && message.message == "OnCollisionExit";
        EXPECT_TRUE(exited) << "no exit at the next step";
        Step(10);
        EXPECT_LT(above.GetTransform()->GetPosition().y, resting - 0.1f) << "still resting on layer 9";
        // Each round needs an empty world, or the second would land on the boxes of the first. IDs
        // of objects that are already gone are skipped.
        for (int32_t id : objects)
        {
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                DestroyGameObjectHierarchy(*gameObject);
        }
        objects.clear();
        Received().clear();
    }
}

// Replacing the scene is allowed only while it holds no dynamic actor. The new scene must be set
// up like the first, with the manager as its event receiver and the same contact option.
TEST_F(PhysicsManagerTest, SceneIsRecreatedWhenALevelLeavesItEmpty)
{
    physkit::Scene* before = GetPhysicsScene();
    GameObject& ball = MakeObject("Ball", Vector3f(0, 0, 0));
    Add<SphereCollider>(ball);
    Add<Rigidbody>(ball);
    PhysicsManager::RecreateSceneIfEmpty();
    EXPECT_EQ(GetPhysicsScene(), before) << "a scene with a dynamic actor stays";
    DestroyGameObjectHierarchy(ball);
    objects.clear();
    PhysicsManager::RecreateSceneIfEmpty();
    // The new pointer is not compared with the old one, since the memory may be used again at the
    // same address.
    ASSERT_NE(GetPhysicsScene(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getSimulationEventCallback(), manager);
    EXPECT_NE(GetPhysicsScene()->getFlags() & physkit::eSCENE_ENABLE_PCM, 0u);
}

TEST_F(PhysicsManagerTest, PendingWarningsAreLoggedOnceAtTheNextStep)
{
    GameObject& box = MakeObject("Parent", Vector3f(0, 0, 0));
    BoxCollider& collider = Add<BoxCollider>(box);
    collider.SetSize(Vector3f(1, -2, 1));
    // The negative size queues a warning at once, but nothing is logged before the step.
    EXPECT_EQ(manager->GetPendingWarningCount(), 1u);
    LogCapture log;
    Step();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
    EXPECT_EQ(log.Messages()[0].message,
              std::string(kBoxNegativeScaleMessage) + " Scene hierarchy path \"Parent\"");
    EXPECT_EQ(manager->GetPendingWarningCount(), 0u);
    log.Clear();
    // The size is still negative, yet the log stays empty: the warning comes from the queue, which
    // the first step emptied, and not from checking the collider at each step.
    Step();
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace
