/*
 * Builds small scenes of overlapping boxes in a Box2D world and checks which enter, stay and exit
 * messages reach the recorders on their objects, and which records the collision listener keeps.
 * Stepping the world starts and ends contacts, the listener keeps them as records per pair of
 * colliders, and a report turns the records into messages. Recorders append to one shared log, so
 * a test clears that log between phases when it counts the messages of a later step. Several tests
 * change colliders or objects between steps or from inside a message handler, to pin down what
 * happens to a touch already recorded.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

using namespace Physics2DTest;

namespace
{
class CollisionListener2DTest : public World2DTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before settings is used. With zero gravity the boxes do not fall,
        // so a touch changes through the test's own moves and the solver pushing overlapping boxes
        // apart.
        World2DTest::SetUp();
        settings->m_Gravity = Vector2f(0, 0);
        settings->ApplyGravity();
    }

    // A dynamic box with a recorder.
    Rigidbody2D& MakeBody(const char* name, const Vector3f& position, bool trigger = false)
    {
        GameObject& object = MakeObject(name, position);
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        // The rigidbody is already on the object when the box is added, so the box's fixture goes
        // on that body. Sizes are full widths: a unit box at x 0 ends at 0.5 and one at x 0.9
        // starts at 0.4, so the pair used by most tests overlaps by 0.1 from the first step.
        AddBox(object, Vector2f(1, 1)).SetIsTrigger(trigger);
        AddRecorder(object);
        return body;
    }

    static size_t Count(const std::string& entry)
    {
        // Both iterators passed to std::count must come from the same vector, hence the local.
        const std::vector<std::string> names = MessageNames();
        return size_t(std::count(names.begin(), names.end(), entry));
    }

    // An extra fixture of the collider on its body, as a collider with two shapes has.
    static b2Fixture* AddSecondShape(Collider2D& collider, const b2Vec2& centre)
    {
        b2PolygonShape shape;
        shape.SetAsBox(0.25f, 0.25f, centre, 0.0f);
        b2FixtureDef definition;
        definition.shape = &shape;
        // The user data names the same collider as owner, so contacts of this fixture and of the
        // collider's own fixture belong to one collider pair.
        definition.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
        // The collider must already have a fixture, since its first one supplies the body. Box2D
        // clones the shape, so the local polygon may go out of scope after this call.
        return collider.GetShapes()[0]->GetBody()->CreateFixture(&definition);
    }
};

TEST_F(CollisionListener2DTest, TouchingBoxesSendEnterOnceStayWhileAwakeAndExitOnce)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0, 0, 0));
    Rigidbody2D& b = MakeBody("b", Vector3f(0.9f, 0, 0));
    Step();
    EXPECT_EQ(Count("a:OnCollisionEnter2D"), 1u);
    EXPECT_EQ(Count("b:OnCollisionEnter2D"), 1u);
    // A collider and its rigidbody on one object get one message.
    EXPECT_EQ(Received().size(), 2u);
    Received().clear();
    Step();
    EXPECT_EQ(Count("a:OnCollisionStay2D"), 1u);
    EXPECT_EQ(Count("b:OnCollisionStay2D"), 1u);
    Received().clear();
    // SetTransform moves a far out of reach but does not wake anything. Box2D skips contacts whose
    // bodies are both asleep, so b is woken to make sure the old contact is looked at and ended.
    a.GetBody()->SetTransform(b2Vec2(-10, 0), 0);
    b.GetBody()->SetAwake(true);
    // The second step shows that the exit is not repeated and that no stay follows it; the total
    // of 2 below covers both.
    Step(2);
    EXPECT_EQ(Count("a:OnCollisionExit2D"), 1u);
    EXPECT_EQ(Count("b:OnCollisionExit2D"), 1u);
    EXPECT_EQ(Received().size(), 2u);
    EXPECT_TRUE(GetCollisionListener2D()->GetRecords().empty());
}

TEST_F(CollisionListener2DTest, StaySuppressedWhileEveryBodySleeps)
{
    // The zone has no rigidbody, so its fixture sits on the static ground body and the one body
    // that can be awake is the one inside it. As a trigger it does not push that body out.
    GameObject& zone = MakeObject("zone", Vector3f(0, 0, 0));
    AddBox(zone, Vector2f(4, 4)).SetIsTrigger(true);
    AddRecorder(zone);
    Rigidbody2D& body = MakeBody("body", Vector3f(0, 0, 0));
    Step();
    EXPECT_EQ(Count("zone:OnTriggerEnter2D"), 1u);
    EXPECT_EQ(Count("body:OnTriggerEnter2D"), 1u);
    Received().clear();
    body.SetSleeping(true);
    Step(3);
    EXPECT_EQ(Count("zone:OnTriggerStay2D"), 0u);
    // The overlap lasted through the sleep, so waking brings the stay messages back. The log needs
    // no clearing here because the stay count was still 0 after the three sleeping steps.
    body.SetSleeping(false);
    Step();
    EXPECT_EQ(Count("zone:OnTriggerStay2D"), 1u);
}

TEST_F(CollisionListener2DTest, TwoShapesOfOneColliderGiveOneRecordOfCountTwo)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0, 0, 0));
    Collider2D& collider = *a.GetGameObject().QueryComponent<Collider2D>();
    MakeBody("b", Vector3f(0.9f, 0, 0));
    // The extra shape covers x 0.25 to 0.75 and y 0.15 to 0.65, and b starts at x 0.4 and reaches
    // up to y 0.5, so both fixtures of a touch b. Box2D puts a new fixture at the head of the
    // body's list, which is why GetFixtureList at the end of the test returns this one; adding
    // another fixture to a after it would break that.
    AddSecondShape(collider, b2Vec2(0.5f, 0.4f));
    Step();
    // Two contacts share one record because both join the same two colliders. The assertion stops
    // the test before begin() is dereferenced on an empty container.
    ASSERT_EQ(GetCollisionListener2D()->GetRecords().size(), 1u);
    EXPECT_EQ(GetCollisionListener2D()->GetRecords().begin()->second.contactCount, 2);
    EXPECT_EQ(Count("a:OnCollisionEnter2D"), 1u);
    ASSERT_FALSE(Received().empty());
    EXPECT_EQ(Received()[0].contactCount, 2);
    // The collider owns only the fixture it built; the test's shape goes before the collider does.
    a.GetBody()->DestroyFixture(a.GetBody()->GetFixtureList());
}

TEST_F(CollisionListener2DTest, ContactBeginningAndEndingInOneStepSendsEnterThenExit)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0, 0, 0));
    MakeBody("b", Vector3f(0.9f, 0, 0));
    // Two world steps before one report: the touch begins and ends between two reports.
    GetWorld2D()->Step(0.02f, 8, 3);
    // The first world step has begun the contact and the second one ends it, with no report in
    // between. The record must therefore remember both events, and the exact list below also fixes
    // their order: both enters come before either exit.
    a.GetBody()->SetTransform(b2Vec2(-10, 0), 0);
    GetWorld2D()->Step(0.02f, 8, 3);
    GetCollisionListener2D()->ReportCollisions();
    EXPECT_EQ(MessageNames(), (std::vector<std::string>{"a:OnCollisionEnter2D", "b:OnCollisionEnter2D",
                                                        "a:OnCollisionExit2D", "b:OnCollisionExit2D"}));
}

TEST_F(CollisionListener2DTest, DisablingATouchingColliderSendsNoExit)
{
    MakeBody("a", Vector3f(0, 0, 0));
    Rigidbody2D& b = MakeBody("b", Vector3f(0.9f, 0, 0));
    Step();
    Received().clear();
    b.GetGameObject().QueryComponent<Collider2D>()->SetEnabled(false);
    // The touch is dropped along with its record instead of being ended, so neither side hears of
    // it, not even the box that stays enabled.
    Step(2);
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(GetCollisionListener2D()->GetRecords().empty());
}

TEST_F(CollisionListener2DTest, ChangingTheOffsetKeepsTheTouchAsStay)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0, 0, 0));
    MakeBody("b", Vector3f(0.9f, 0, 0));
    Step();
    Received().clear();
    // The shift moves a's right edge from 0.5 to 0.55, still past b's left edge. The box's
    // vertices change and its fixture is replaced, yet the touch must carry over as a stay instead
    // of an exit and a new enter.
    a.GetGameObject().QueryComponent<Collider2D>()->SetOffset(Vector2f(0.05f, 0));
    Step();
    EXPECT_EQ(Count("a:OnCollisionEnter2D"), 0u);
    EXPECT_EQ(Count("a:OnCollisionExit2D"), 0u);
    EXPECT_EQ(Count("a:OnCollisionStay2D"), 1u);
}

TEST_F(CollisionListener2DTest, RecreatingAColliderWithEqualShapesKeepsItsFixtureAndTheTouch)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0, 0, 0));
    MakeBody("b", Vector3f(0.9f, 0, 0));
    Step();
    Received().clear();
    BoxCollider2D& box = *a.GetGameObject().QueryComponent<BoxCollider2D>();
    // Vertices are in body space, so the result does not depend on where the solver has pushed the
    // body. Starting from 0 works because the box is centred on its body and has vertices at
    // positive x.
    auto halfWidth = [&box]
    {
        const auto& shape = static_cast<const b2PolygonShape&>(*box.GetShapes()[0]->GetShape());
        float most = 0.0f;
        for (int32_t i = 0; i < shape.m_count; ++i)
            most = std::max(most, shape.m_vertices[i].x);
        return most;
    };
    // Awakening again (as adding a component by code does after its reset) re-creates the shapes;
    // equal ones stay with their contact, which a new fixture has only after the next step.
    box.AwakeFromLoad(0);
    ASSERT_EQ(box.GetShapes().size(), 1u);
    // Box2D destroys a fixture's contacts together with the fixture. A contact that is present
    // before any further step therefore proves that the old fixture was kept.
    EXPECT_NE(a.GetBody()->GetContactList(), nullptr);
    Step();
    EXPECT_EQ(MessageNames(), (std::vector<std::string>{"a:OnCollisionStay2D", "b:OnCollisionStay2D"}));
    // A changed shape, trigger flag or rigidbody makes new fixtures.
    box.SetSize(Vector2f(1.2f, 1));
    ASSERT_EQ(box.GetShapes().size(), 1u);
    EXPECT_EQ(a.GetBody()->GetContactList(), nullptr);
    EXPECT_FLOAT_EQ(halfWidth(), 0.6f);
    // This step lets the resized box touch b again. Without it the contact list would already be
    // empty, and the null check after SetIsTrigger would prove nothing.
    Step();
    box.SetIsTrigger(true);
    ASSERT_EQ(box.GetShapes().size(), 1u);
    EXPECT_TRUE(box.GetShapes()[0]->IsSensor());
    EXPECT_EQ(a.GetBody()->GetContactList(), nullptr);
    // Given a as the second argument, the box passes over the rigidbody on its own object and,
    // with no other above it, ends up on the ground body.
    box.Recreate(true, &a);
    ASSERT_EQ(box.GetShapes().size(), 1u);
    EXPECT_EQ(box.GetShapes()[0]->GetBody(), GetGroundBody());
}

TEST_F(CollisionListener2DTest, HandlerDeactivatingTheOtherObjectCancelsItsDeliveries)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0, 0, 0));
    Rigidbody2D& b = MakeBody("b", Vector3f(0.9f, 0, 0));
    GameObject& other = b.GetGameObject();
    // The handlers hold an instance ID instead of a pointer and look the object up on each
    // message, so they do nothing once it is gone.
    const int32_t otherID = other.GetInstanceID();
    settings->m_ChangeStopsCallbacks = true;
    auto deactivateOther = [otherID](const std::string&)
    {
        if (GameObject* target = LiveObjectOfID<GameObject>(otherID))
            target->SetActive(false);
    };
    // Both recorders get the same handler because the test does not rely on which side is told
    // first. If b is first it deactivates itself, and the count is still 1.
    a.GetGameObject().QueryComponent<MessageRecorder2D>()->onMessage = deactivateOther;
    b.GetGameObject().QueryComponent<MessageRecorder2D>()->onMessage = deactivateOther;
    Step();
    // Whichever side is told first deactivates b; with the stop setting the report ends there.
    EXPECT_EQ(Received().size(), 1u);
    Step(2);
    EXPECT_EQ(Received().size(), 1u);
    EXPECT_TRUE(GetCollisionListener2D()->GetRecords().empty());
}

TEST_F(CollisionListener2DTest, HandlerDestroyingTheOtherColliderIsSafe)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0, 0, 0));
    Rigidbody2D& b = MakeBody("b", Vector3f(0.9f, 0, 0));
    const int32_t aCollider = a.GetGameObject().QueryComponent<Collider2D>()->GetInstanceID();
    const int32_t bCollider = b.GetGameObject().QueryComponent<Collider2D>()->GetInstanceID();
    // Each side's handler asks for the other side's collider to be destroyed. The request is
    // queued, even with a delay of 0, and is carried out in RunDelayedCalls, after the report has
    // finished with both colliders.
    for (auto [self, target] : {std::pair{&a, bCollider}, std::pair{&b, aCollider}})
    {
        self->GetGameObject().QueryComponent<MessageRecorder2D>()->onMessage = [target](const std::string&)
        {
            if (Collider2D* collider = LiveObjectOfID<Collider2D>(target))
                DestroyObjectDelayed(collider, 0.0f);
        };
    }
    Step();
    // Both colliders live through the report: both enter messages arrive.
    EXPECT_EQ(Received().size(), 2u);
    EXPECT_NE(LiveObjectOfID<Collider2D>(aCollider), nullptr);
    RunDelayedCalls();
    EXPECT_EQ(LiveObjectOfID<Collider2D>(bCollider), nullptr);
    Step(2);
    EXPECT_EQ(Received().size(), 2u) << "a destroyed collider sends no exit";
    EXPECT_TRUE(GetCollisionListener2D()->GetRecords().empty());
}

TEST_F(CollisionListener2DTest, EachPartyObjectGetsTheMessageWhenItHandlesItAtItsTurn)
{
    // A body with its box on a child touches a box on the ground body: the messages go to the
    // body's object, the child and the other box, each only where a component handles them. The
    // body's object is told before the child, so a recorder that its handler adds to the child
    // hears the same message.
    struct Case
    {
        bool trigger;
        bool onBody;
        bool onPart;
        bool onOther;
        bool bodyAddsToPart;
        std::vector<std::string> expected;
    };
    // A row with bodyAddsToPart must also set onBody, since the handler is installed on the body's
    // recorder without a null check.
    const Case cases[] = {
        {false, true, false, false, false, {"body:OnCollisionEnter2D"}},
        {false, false, true, false, false, {"part:OnCollisionEnter2D"}},
        {false, false, false, true, false, {"other:OnCollisionEnter2D"}},
        {false,
         true,
         true,
         true,
         false,
         {"body:OnCollisionEnter2D", "part:OnCollisionEnter2D", "other:OnCollisionEnter2D"}},
        {false, false, false, false, false, {}},
        {false, true, false, false, true, {"body:OnCollisionEnter2D", "part:OnCollisionEnter2D"}},
        {true, false, true, false, false, {"part:OnTriggerEnter2D"}},
        {true,
         true,
         false,
         true,
         true,
         {"body:OnTriggerEnter2D", "part:OnTriggerEnter2D", "other:OnTriggerEnter2D"}},
    };
    for (const Case& c : cases)
    {
        GameObject& body = MakeObject("body", Vector3f(0, 0, 0));
        Add<Rigidbody2D>(body);
        GameObject& part = MakeObject("part", Vector3f(0, 0, 0));
        // The part is parented before it gets its box, so the box finds the rigidbody on the
        // parent. The other object has no rigidbody above it, so its box goes on the ground body.
        SetParent(*part.GetTransform(), body.GetTransform(), kSetParentKeepLocal);
        AddBox(part, Vector2f(1, 1)).SetIsTrigger(c.trigger);
        GameObject& other = MakeObject("other", Vector3f(0.9f, 0, 0));
        AddBox(other, Vector2f(1, 1));
        if (c.onBody)
            AddRecorder(body);
        if (c.onPart)
            AddRecorder(part);
        if (c.onOther)
            AddRecorder(other);
        if (c.bodyAddsToPart)
        {
            const int32_t partID = part.GetInstanceID();
            body.QueryComponent<MessageRecorder2D>()->onMessage = [this, partID](const std::string&)
            {
                GameObject* target = LiveObjectOfID<GameObject>(partID);
                // The null check keeps a repeated message from adding a second recorder, which
                // would log each message to the part twice.
                if (target != nullptr && target->QueryComponent<MessageRecorder2D>() == nullptr)
                    AddRecorder(*target);
            };
        }
        Received().clear();
        Step();
        std::vector<std::string> names = MessageNames();
        // Both lists are sorted because the order between the two sides is not part of this check.
        // That body comes before part still shows in the bodyAddsToPart rows: told later, the body
        // would add the recorder too late for the part to hear the message.
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        // The flags print as digits that identify the failing row; 01001 is the non-trigger case
        // where the body's handler adds a recorder to the part.
        EXPECT_EQ(names, expected) << c.trigger << c.onBody << c.onPart << c.onOther << c.bodyAddsToPart;
        // The part is not listed because it goes with the body's hierarchy. Clearing objects then
        // drops the fixture's entries for the destroyed objects, and the last step runs before the
        // next row builds its scene.
        for (GameObject* gameObject : {&body, &other})
            DestroyGameObjectHierarchy(*gameObject);
        objects.clear();
        Step();
    }
}

TEST_F(CollisionListener2DTest, EndContactWithoutARecordIsIgnored)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0, 0, 0));
    MakeBody("b", Vector3f(0.9f, 0, 0));
    Step();
    ASSERT_EQ(GetCollisionListener2D()->GetRecords().size(), 1u);
    Received().clear();
    // The rigidbody's records go first; destroying its shapes then ends contacts without one.
    GetCollisionListener2D()->RemoveRigidbody(a);
    // Deactivating the object destroys its Box2D body, which ends the contact with b at once. The
    // listener has no record for it by then and must neither create one nor send an exit to b.
    a.GetGameObject().SetActive(false);
    Step();
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(GetCollisionListener2D()->GetRecords().empty());
}
} // namespace
