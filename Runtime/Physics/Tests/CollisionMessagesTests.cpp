/*
 * Follows contact and trigger reports from the kit to the message handlers of the game objects on
 * both sides. Contacts are queued while the kit reports them and sent out after the step; trigger
 * pairs are kept in two maps, one for pairs that want stay messages and one for the others.
 * Recorders on the objects note what arrives, and the tests compare names, order and counts,
 * clearing the notes between phases. Further tests take objects away while messages are going out,
 * look at pairs whose shape is disabled, parked or made anew, and run the step on job workers.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"

// Declared at global scope because it only serves to name the message type in TypeContainer.
// Inside the unnamed namespace below it would be a different type, and the type lookup would not
// match.
class Collision;

using namespace PhysicsTest;

namespace
{
class CollisionMessagesTest : public PhysicsWorldTest
{
protected:
    // Counts exact "receiver:message" entries noted since the last clear. Objects that share a
    // name are added together, which the worker test uses for its ten boxes.
    size_t Count(const std::string& receiver, const std::string& message) const
    {
        const std::vector<std::string> names = MessageNames();
        return size_t(std::count(names.begin(), names.end(), receiver + ":" + message));
    }

    // A static trigger zone at the origin and a body floating inside it.
    struct Overlap
    {
        GameObject* zone;
        BoxCollider* trigger;
        GameObject* visitor;
        SphereCollider* sphere;
        Rigidbody* body;
    };
    // Builds the scene without stepping it, so the caller's first Step is the one that reports the
    // enter. The two masks go to the recorders; with 0 an object still hears enter and exit, but
    // does not ask for stay. Gravity is off, so the visitor remains inside the zone until a test
    // moves it.
    Overlap MakeOverlap(uint32_t zoneMessages = 0, uint32_t visitorMessages = 0)
    {
        Overlap overlap;
        overlap.zone = &MakeObject("Zone", Vector3f(0, 0, 0));
        overlap.trigger = &Add<BoxCollider>(*overlap.zone);
        overlap.trigger->SetSize(Vector3f(4, 4, 4));
        overlap.trigger->SetIsTrigger(true);
        AddRecorder(*overlap.zone, zoneMessages);
        overlap.visitor = &MakeObject("Visitor", Vector3f(0, 0, 0));
        overlap.sphere = &Add<SphereCollider>(*overlap.visitor);
        overlap.body = &Add<Rigidbody>(*overlap.visitor);
        overlap.body->SetUseGravity(false);
        AddRecorder(*overlap.visitor, visitorMessages);
        return overlap;
    }
};

// One step that reports touch found and lost (and persists) for one pair: enter, then exit, then
// stay, each to side 0 and then side 1.
TEST_F(CollisionMessagesTest, EnterBeforeExitBeforeStayInOneStep)
{
    // The two boxes stand 5 apart and have no body, so the kit reports nothing by itself. The pair
    // is handed to onContact by hand, which allows a mix of events that would be hard to bring
    // about by stepping.
    GameObject& a = MakeObject("A", Vector3f(0, 0, 0));
    BoxCollider& boxA = Add<BoxCollider>(a);
    AddRecorder(a, kSupportsCollisionStay);
    GameObject& b = MakeObject("B", Vector3f(5, 0, 0));
    BoxCollider& boxB = Add<BoxCollider>(b);
    AddRecorder(b, kSupportsCollisionStay);

    physkit::ContactPairHeader header;
    header.actors[0] = boxA.GetShape()->getActor();
    header.actors[1] = boxB.GetShape()->getActor();
    physkit::ContactPairPoint point;
    point.position = physkit::Vec3(1, 2, 3);
    point.normal = physkit::Vec3(0, 1, 0);
    point.separation = -0.01f;
    point.impulse = physkit::Vec3(0, 2, 0);
    physkit::ContactPair pair;
    pair.shapes[0] = boxA.GetShape();
    pair.shapes[1] = boxB.GetShape();
    pair.points = &point;
    pair.contactCount = 1;
    pair.flags = physkit::eHAS_IMPULSES;
    // With found, lost and persists set on a single pair, the order of the messages comes from the
    // dispatch alone and not from the order of reports.
    pair.events =
        physkit::eNOTIFY_TOUCH_FOUND | physkit::eNOTIFY_TOUCH_LOST | physkit::eNOTIFY_TOUCH_PERSISTS;
    manager->onContact(header, &pair, 1);
    ASSERT_EQ(manager->GetQueuedCollisionCount(), 1u);
    manager->DispatchSimulationEvents();
    EXPECT_EQ(MessageNames(),
              (std::vector<std::string>{"A:OnCollisionEnter", "B:OnCollisionEnter", "A:OnCollisionExit",
                                        "B:OnCollisionExit", "A:OnCollisionStay", "B:OnCollisionStay"}));
    ASSERT_EQ(Received().size(), 6u);
    // Side 0 gets the record as it is and side 1 gets it flipped. The handler's view of "the other
    // collider" depends on this mark.
    EXPECT_EQ(Received()[0].flipped, 0);
    EXPECT_EQ(Received()[1].flipped, 1);
    EXPECT_EQ(manager->GetQueuedCollisionCount(), 0u);

    // Removed shapes are dropped.
    Received().clear();
    // The events and points from before are still set, so it is the removed shape flag alone that
    // keeps the pair out of the queue. A removed shape could no longer be turned back into its
    // collider.
    pair.flags = physkit::eREMOVED_SHAPE_1;
    manager->onContact(header, &pair, 1);
    EXPECT_EQ(manager->GetQueuedCollisionCount(), 0u);
}

TEST_F(CollisionMessagesTest, ScriptViewTurnsTheRecordForTheSecondSide)
{
    GameObject& a = MakeObject("A", Vector3f(0, 0, 0));
    BoxCollider& boxA = Add<BoxCollider>(a);
    GameObject& b = MakeObject("B", Vector3f(5, 0, 0));
    BoxCollider& boxB = Add<BoxCollider>(b);
    Rigidbody& bodyB = Add<Rigidbody>(b);
    // The record is filled by hand. A has no rigidbody, so only the entry for side 1 is set, and
    // B's view must later show a null rigidbody.
    CollisionRecord record;
    record.collider[0] = boxA.GetInstanceID();
    record.collider[1] = boxB.GetInstanceID();
    record.rigidbody[1] = bodyB.GetInstanceID();
    record.totalImpulse = Vector3f(0, 3, 0);
    record.relativeVelocity = Vector3f(1, 0, 0);
    record.contacts.push_back(ContactPointRecord{boxA.GetInstanceID(), boxB.GetInstanceID(),
                                                 Vector3f(1, 1, 1), Vector3f(0, 1, 0), -0.02f});

    // A's view: the other party is B, with its body. The stored velocity (1, 0, 0) is turned to
    // (-1, 0, 0), while the contact normal stays as recorded.
    const ScriptCollision first = PhysicsManager::ConvertCollisionToScript(record, false);
    EXPECT_EQ(first.collider, &boxB);
    EXPECT_EQ(first.rigidbody, &bodyB);
    EXPECT_EQ(first.relativeVelocity, Vector3f(-1, 0, 0));
    EXPECT_EQ(first.impulse, Vector3f(0, 3, 0));
    ASSERT_EQ(first.contacts.size(), 1u);
    EXPECT_EQ(first.contacts[0].normal, Vector3f(0, 1, 0));
    EXPECT_EQ(first.contacts[0].thisColliderInstanceID, boxA.GetInstanceID());

    // B's view is the reverse: the velocity is passed on as stored, the normal (0, 1, 0) becomes
    // (0, -1, 0), and the two collider IDs of the contact change places. The separation is the
    // same from both sides.
    const ScriptCollision second = PhysicsManager::ConvertCollisionToScript(record, true);
    EXPECT_EQ(second.collider, &boxA);
    EXPECT_EQ(second.rigidbody, nullptr);
    EXPECT_EQ(second.relativeVelocity, Vector3f(1, 0, 0));
    ASSERT_EQ(second.contacts.size(), 1u);
    EXPECT_EQ(second.contacts[0].normal, Vector3f(0, -1, 0));
    EXPECT_EQ(second.contacts[0].thisColliderInstanceID, boxB.GetInstanceID());
    EXPECT_EQ(second.contacts[0].otherColliderInstanceID, boxA.GetInstanceID());
    EXPECT_FLOAT_EQ(second.contacts[0].separation, -0.02f);

    // The module's message view follows the side the record is being delivered to.
    PhysicsModule module;
    PhysicsCollision delivered;
    // Here no side is passed in; the flipped mark in the record decides which view the module
    // gives.
    record.flipped = 1;
    ASSERT_TRUE(module.GetMessageCollision(MessageData(&record, &TypeContainer<Collision>::rtti), delivered));
    EXPECT_EQ(delivered.collider, &boxA);
    EXPECT_EQ(delivered.relativeVelocity, Vector3f(1, 0, 0));
    record.flipped = 0;
    ASSERT_TRUE(module.GetMessageCollision(MessageData(&record, &TypeContainer<Collision>::rtti), delivered));
    EXPECT_EQ(delivered.collider, &boxB);
    // The record pointer is valid here, but the type does not say collision, so the module must
    // refuse it. The next check is the other way round: the right type with a null record.
    EXPECT_FALSE(module.GetMessageCollision(MessageData(&record, nullptr), delivered))
        << "data of another type is no collision";
    EXPECT_FALSE(module.GetMessageCollision(
        MessageData(static_cast<CollisionRecord*>(nullptr), &TypeContainer<Collision>::rtti), delivered));
}

TEST_F(CollisionMessagesTest, BoxLandingOnTheGroundEntersStaysAndExits)
{
    // The top of the ground is at y = 0 and the underside of the box starts at 0.6 - 0.5 = 0.1, so
    // the box falls a short way before the enter is sent.
    GameObject& ground = MakeObject("Ground", Vector3f(0, -0.5f, 0));
    SetLocalScale(*ground.GetTransform(), Vector3f(20, 1, 20));
    Add<BoxCollider>(ground);
    AddRecorder(ground, 0);
    GameObject& box = MakeObject("Box", Vector3f(0, 0.6f, 0));
    Add<BoxCollider>(box);
    Rigidbody& body = Add<Rigidbody>(box);
    // Only the box asks for stay messages. The ground's recorder was given 0 and must still hear
    // enter and exit.
    AddRecorder(box, kSupportsCollisionStay);
    Step(20);
    EXPECT_EQ(Count("Box", "OnCollisionEnter"), 1u);
    EXPECT_EQ(Count("Ground", "OnCollisionEnter"), 1u) << "both sides hear of it";
    // A lower bound is used because some of the 20 steps go into the fall, and their number
    // depends on the simulation.
    EXPECT_GT(Count("Box", "OnCollisionStay"), 5u);
    ASSERT_FALSE(Received().empty());
    // The reference points into the list of received messages and must not be used after the clear
    // below.
    const ReceivedMessage& enter = Received()[0];
    ASSERT_NE(enter.record, nullptr);

    Received().clear();
    // The box is put far above the ground instead of being pushed away, so the contact is lost
    // within a single step.
    body.SetPosition(Vector3f(0, 5, 0));
    Step();
    EXPECT_EQ(Count("Box", "OnCollisionExit"), 1u);
    EXPECT_EQ(Count("Ground", "OnCollisionExit"), 1u);
}

TEST_F(CollisionMessagesTest, TriggerEntersAndExits)
{
    Overlap overlap = MakeOverlap();
    Step();
    EXPECT_EQ(Count("Zone", "OnTriggerEnter"), 1u);
    EXPECT_EQ(Count("Visitor", "OnTriggerEnter"), 1u);
    ASSERT_EQ(Received().size(), 2u);
    // The argument names the other party, so the zone's message carries the visitor and the
    // visitor's carries the zone.
    EXPECT_EQ(Received()[0].argument, "Visitor");
    EXPECT_EQ(Received()[1].argument, "Zone");
    Received().clear();
    Step();
    EXPECT_TRUE(Received().empty()) << "no stay without a receiver of it";
    // The zone reaches 2 from the origin, so at x = 10 the visitor is well outside and the next
    // step must report the exit.
    overlap.body->SetPosition(Vector3f(10, 0, 0));
    Step();
    EXPECT_EQ(Count("Zone", "OnTriggerExit"), 1u);
    EXPECT_EQ(Count("Visitor", "OnTriggerExit"), 1u);
}

TEST_F(CollisionMessagesTest, TriggerStayGoesToPairsWhoseObjectsReceiveIt)
{
    // Only the zone asks for stay. That is enough to put the pair in the stay map, and then the
    // visitor hears the message too.
    MakeOverlap(kSupportsTriggerStay, 0);
    Step();
    EXPECT_EQ(manager->GetStayPairs().size(), 1u);
    // Drops what the first step sent, so that the three steps below must give exactly three stays
    // to each side.
    Received().clear();
    Step(3);
    EXPECT_EQ(Count("Zone", "OnTriggerStay"), 3u);
    EXPECT_EQ(Count("Visitor", "OnTriggerStay"), 3u);
}

TEST_F(CollisionMessagesTest, DisablingATriggerWhileOverlappingSendsNoExit)
{
    Overlap overlap = MakeOverlap(kSupportsTriggerStay, 0);
    Step();
    ASSERT_EQ(Count("Zone", "OnTriggerEnter"), 1u);
    Received().clear();
    // The shape goes away in the middle of the overlap. The pair must leave both maps without an
    // exit, and no stay may follow from an entry left behind.
    overlap.trigger->SetEnabled(false);
    Step(2);
    EXPECT_EQ(Count("Zone", "OnTriggerExit"), 0u);
    EXPECT_EQ(Count("Visitor", "OnTriggerExit"), 0u);
    EXPECT_EQ(Count("Zone", "OnTriggerStay"), 0u);
    EXPECT_TRUE(manager->GetStayPairs().empty());
    EXPECT_TRUE(manager->GetOtherPairs().empty());

    // The visitor has not moved, but the enabled trigger counts as new, so both sides hear a fresh
    // enter.
    overlap.trigger->SetEnabled(true);
    Step();
    EXPECT_EQ(Count("Zone", "OnTriggerEnter"), 1u);
    EXPECT_EQ(Count("Visitor", "OnTriggerEnter"), 1u);
}

// A pooled trigger volume (a kinematic body with a box trigger) keeps its actor over a
// deactivation: switched off it hears nothing and sends no exit; moved while off and switched on
// again it hears what lies where it is now, and no longer what it left. A kinematic body with a
// solid shape still gives its actor up.
TEST_F(CollisionMessagesTest, APooledTriggerVolumeKeepsItsActorAndWakesWhereItWasMoved)
{
    GameObject& volume = MakeObject("Volume", Vector3f(0, 0, 0));
    auto& body = Add<Rigidbody>(volume);
    body.SetIsKinematic(true);
    auto& box = Add<BoxCollider>(volume);
    box.SetSize(Vector3f(4, 4, 4));
    box.SetIsTrigger(true);
    AddRecorder(volume, 0);
    // The volume reaches 2 from its centre, so at the start it covers only the visitor at z = 0.
    // The one at z = 20 is there for the later move.
    for (const float z : {0.0f, 20.0f})
    {
        GameObject& visitor = MakeObject(z == 0.0f ? "Here" : "There", Vector3f(0, 0, z));
        Add<SphereCollider>(visitor);
        Add<Rigidbody>(visitor).SetUseGravity(false);
        AddRecorder(visitor, 0);
    }
    Step();
    EXPECT_EQ(Count("Volume", "OnTriggerEnter"), 1u);
    EXPECT_EQ(Count("Here", "OnTriggerEnter"), 1u);
    // Kept to show that the very same actor comes back after the deactivation, and not merely
    // another one that looks like it.
    physkit::RigidDynamic* actor = body.GetActor();
    ASSERT_NE(actor, nullptr);
    Received().clear();

    volume.Deactivate(0);
    EXPECT_TRUE(body.IsParked());
    EXPECT_EQ(body.GetActor(), actor);
    EXPECT_NE(box.GetShape(), nullptr);
    Step(2);
    EXPECT_TRUE(Received().empty()) << MessageNames().size();

    // The transform is moved while the body is parked. Activation has to bring the kept actor to
    // the new place, or the next step would report the old visitor again.
    SetPosition(*volume.GetTransform(), Vector3f(0, 0, 20));
    volume.Activate();
    EXPECT_FALSE(body.IsParked());
    EXPECT_EQ(body.GetActor(), actor);
    EXPECT_EQ(box.GetAttachedRigidbody(), &body);
    Step();
    EXPECT_EQ(Count("Volume", "OnTriggerEnter"), 1u);
    EXPECT_EQ(Count("There", "OnTriggerEnter"), 1u);
    // The pair with the first visitor ended silently when the volume was switched off, so it gets
    // neither a new enter nor a late exit.
    EXPECT_EQ(Count("Here", "OnTriggerEnter"), 0u);
    EXPECT_EQ(Count("Here", "OnTriggerExit"), 0u);

    // The solid one is released and made again as before.
    GameObject& solid = MakeObject("Solid", Vector3f(0, 0, 40));
    auto& solidBody = Add<Rigidbody>(solid);
    solidBody.SetIsKinematic(true);
    // The one difference from the volume above is that this collider is not a trigger. That alone
    // means the body is not parked and gives up its actor when deactivated.
    Add<BoxCollider>(solid);
    ASSERT_NE(solidBody.GetActor(), nullptr);
    solid.Deactivate(0);
    EXPECT_FALSE(solidBody.IsParked());
    EXPECT_EQ(solidBody.GetActor(), nullptr);
    solid.Activate();
    EXPECT_NE(solidBody.GetActor(), nullptr);

    // Destroyed while parked, the volume leaves the scene with its shape.
    volume.Deactivate(0);
    ASSERT_TRUE(body.IsParked());
    // Counted while the volume is parked. Its actor is still in the scene then, so destroying the
    // object must lower the count by exactly one.
    const uint32_t before = GetPhysicsScene()->getNbActors(physkit::eRIGID_DYNAMIC_FLAG);
    DestroyGameObjectHierarchy(volume);
    EXPECT_EQ(GetPhysicsScene()->getNbActors(physkit::eRIGID_DYNAMIC_FLAG), before - 1);
}

// The sensor sits on the child but belongs to the parent's rigidbody, so the enter goes to the
// collider's object and to the body's object, once each. The wall has a single trigger pair and
// hears it once.
TEST_F(CollisionMessagesTest, ChildTriggerOfARigidbodyReachesBothGameObjectsOnce)
{
    GameObject& wall = MakeObject("Wall", Vector3f(0, 0, 0));
    Add<BoxCollider>(wall);
    AddRecorder(wall, 0);
    GameObject& parent = MakeObject("Parent", Vector3f(0, 0, 0));
    Rigidbody& body = Add<Rigidbody>(parent);
    body.SetUseGravity(false);
    AddRecorder(parent, 0);
    GameObject& child = MakeObject("Child", Vector3f(0, 0, 0));
    ASSERT_TRUE(SetParent(*child.GetTransform(), parent.GetTransform(), kSetParentKeepWorld));
    SphereCollider& sensor = Add<SphereCollider>(child);
    sensor.SetIsTrigger(true);
    AddRecorder(child, 0);
    ASSERT_EQ(sensor.GetAttachedRigidbody(), &body);
    Step();
    EXPECT_EQ(Count("Child", "OnTriggerEnter"), 1u);
    EXPECT_EQ(Count("Parent", "OnTriggerEnter"), 1u);
    EXPECT_EQ(Count("Wall", "OnTriggerEnter"), 1u);
}

// A handler that destroys the other collider (or its game object) inside the enter message: the
// destruction waits until the messages are over, nothing crashes, and the pair is gone afterwards.
TEST_F(CollisionMessagesTest, HandlerDestroyingTheOtherColliderInsideEnterIsSafe)
{
    struct Case
    {
        const char* name;
        bool trigger;
        bool immediate;
    };
    for (const Case& c :
         {Case{"trigger, deferred", true, false}, Case{"trigger, immediate", true, true},
          Case{"collision, deferred", false, false}, Case{"collision, immediate", false, true}})
    {
        SCOPED_TRACE(c.name);
        GameObject& zone = MakeObject("Zone", Vector3f(0, 0, 0));
        BoxCollider& zoneBox = Add<BoxCollider>(zone);
        zoneBox.SetSize(Vector3f(2, 2, 2));
        zoneBox.SetIsTrigger(c.trigger);
        MessageRecorder& recorder = AddRecorder(zone, kSupportsCollisionEnterExit);
        // For the collision cases the sphere's lowest point is at 1.4 - 0.5 = 0.9, just under the
        // zone's top at 1, so contact starts without a long fall. For the trigger cases it starts
        // at the centre of the zone.
        GameObject& visitor = MakeObject("Visitor", Vector3f(0, c.trigger ? 0.0f : 1.4f, 0));
        SphereCollider& sphere = Add<SphereCollider>(visitor);
        Rigidbody& body = Add<Rigidbody>(visitor);
        body.SetUseGravity(c.trigger ? false : true);
        MessageRecorder& visitorRecorder = AddRecorder(visitor, kSupportsCollisionEnterExit);
        // IDs are kept instead of pointers, since the objects may be gone when they are looked up
        // again; a lookup then gives null.
        const int32_t visitorID = visitor.GetInstanceID();
        const int32_t sphereID = sphere.GetInstanceID();
        // Both sides destroy the visitor; the second attempt finds it already scheduled.
        auto destroyVisitor = [visitorID, immediate = c.immediate](const std::string& message)
        {
            if (message != "OnTriggerEnter" && message != "OnCollisionEnter")
                return;
            if (GameObject* other = LiveObjectOfID<GameObject>(visitorID))
            {
                if (immediate)
                    DestroyObjectImmediate(other);
                else
                    DestroyObjectDelayed(other, 0.0f);
            }
        };
        recorder.onMessage = destroyVisitor;
        visitorRecorder.onMessage = destroyVisitor;
        LogCapture log;
        // Stops as soon as the zone has heard its enter, so no later step runs before the checks.
        // The limit of 30 keeps a missing message from hanging the test.
        for (int step = 0; step < 30 && Count("Zone", c.trigger ? "OnTriggerEnter" : "OnCollisionEnter") == 0;
             ++step)
            Step();
        ASSERT_EQ(Count("Zone", c.trigger ? "OnTriggerEnter" : "OnCollisionEnter"), 1u);
        EXPECT_NE(LiveObjectOfID<SphereCollider>(sphereID), nullptr) << "destroyed during the messages";
        // The deferred destruction runs (an immediate one was refused: destroy it now); the next
        // steps see the collider gone.
        RunDelayedCalls();
        // The visitor must be gone in the deferred cases and still alive in the immediate ones,
        // where the request was refused and not put off.
        EXPECT_EQ(LiveObjectOfID<GameObject>(visitorID) == nullptr, !c.immediate);
        if (GameObject* other = LiveObjectOfID<GameObject>(visitorID))
            DestroyGameObjectHierarchy(*other);
        Received().clear();
        Step(2);
        EXPECT_EQ(Count("Zone", "OnTriggerExit"), 0u) << "a destroyed collider forgets its pairs";
        // Pairs of the destroyed collider may still be in the maps after the steps, but only
        // marked as removed, so that they send nothing more.
        for (const auto& [key, entry] : manager->GetStayPairs())
            EXPECT_TRUE(entry.removed);
        for (const auto& [key, entry] : manager->GetOtherPairs())
            EXPECT_TRUE(entry.removed);
        DestroyGameObjectHierarchy(zone);
        // Both objects are destroyed by now, so their IDs are dropped from the fixture's list
        // before the next case builds its own.
        objects.clear();
        Received().clear();
    }
}

// Every collision and trigger message, with a handler on both sides that destroys (later or at
// once) its own recorder, its game object, the other party's game object or every object of the
// scene on the first call of the message: nothing is destroyed while the step's messages go out
// (immediate destruction is refused there), the message reaches both sides, a deferred
// destruction happens with the frame's delayed calls, and the next steps go on without the
// destroyed objects.
TEST_F(CollisionMessagesTest, HandlersDestroyingAnythingInsideEveryMessageAreSafe)
{
    // The target is relative to the handler that acts: its recorder, its own game object, the game
    // object of the other side, or the objects of the current scene.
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
    // Four targets, each deferred and immediate, give eight modes. With the six messages below
    // that makes 48 runs, each on a scene of its own.
    const Mode modes[] = {
        {"Destroy(this)", false, Target::kSelf},         {"Destroy(gameObject)", false, Target::kGameObject},
        {"Destroy(other)", false, Target::kOther},       {"Destroy(scene)", false, Target::kScene},
        {"DestroyImmediate(this)", true, Target::kSelf}, {"DestroyImmediate(gameObject)", true, Target::kGameObject},
        {"DestroyImmediate(other)", true, Target::kOther}, {"DestroyImmediate(scene)", true, Target::kScene},
    };
    const char* const messages[] = {"OnTriggerEnter",   "OnTriggerStay",   "OnTriggerExit",
                                    "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    for (const char* message : messages)
        for (const Mode& mode : modes)
        {
            SCOPED_TRACE(std::string(mode.name) + " in " + message);
            const bool trigger = std::string(message).find("Trigger") != std::string::npos;
            // The recorders ask for what the message under test needs; without the stay bits the
            // stay runs would never see their handler act.
            const uint32_t supported = trigger ? kSupportsTriggerStay : kSupportsCollisionStay | kSupportsCollisionEnterExit;
            // A trigger zone with a floating body inside, or the ground with a body resting on it.
            GameObject& still = MakeObject(trigger ? "Zone" : "Ground", Vector3f(0, trigger ? 0.0f : -0.5f, 0));
            if (!trigger)
                SetLocalScale(*still.GetTransform(), Vector3f(20, 1, 20));
            BoxCollider& box = Add<BoxCollider>(still);
            box.SetIsTrigger(trigger);
            if (trigger)
                box.SetSize(Vector3f(4, 4, 4));
            MessageRecorder& stillRecorder = AddRecorder(still, supported);
            GameObject& mover = MakeObject("Mover", Vector3f(0, trigger ? 0.0f : 0.6f, 0));
            Add<BoxCollider>(mover);
            Rigidbody& body = Add<Rigidbody>(mover);
            body.SetUseGravity(!trigger);
            MessageRecorder& moverRecorder = AddRecorder(mover, supported);
            const int32_t bodyID = body.GetInstanceID();
            // A copy of the IDs made for this run. It serves as the target list for the whole
            // scene and again for the clean-up at the end.
            const std::vector<int32_t> scene = objects;
            const int32_t ids[2] = {still.GetInstanceID(), mover.GetInstanceID()};
            const int32_t recorders[2] = {stillRecorder.GetInstanceID(), moverRecorder.GetInstanceID()};
            bool acted = false;
            // Side 0 is the still object and side 1 the mover, so 1 - side gives the other party.
            // The handler captures the locals of this run by reference, which holds because the
            // objects carrying it are destroyed before the run ends.
            auto act = [&](int side, const std::string& heard)
            {
                if (heard != message || acted)
                    return;
                // Set before anything is destroyed, so only the first side to hear the message
                // acts. The second call returns early, and its arrival still counts as a received
                // message.
                acted = true;
                std::vector<int32_t> targets;
                switch (mode.target)
                {
                case Target::kSelf:
                    targets = {recorders[side]};
                    break;
                case Target::kGameObject:
                    targets = {ids[side]};
                    break;
                case Target::kOther:
                    targets = {ids[1 - side]};
                    break;
                case Target::kScene:
                    targets = scene;
                    break;
                }
                // Every ID is looked up just before use, because a target may already be gone by
                // the time its turn comes.
                for (int32_t id : targets)
                    if (Object* target = Object::IDToPointer(id))
                    {
                        if (mode.immediate)
                            DestroyObjectImmediate(target);
                        else
                            DestroyObjectDelayed(target, 0.0f);
                    }
                // Checked inside the handler itself: neither game object may disappear before the
                // call returns, even when immediate destruction was asked for.
                for (int32_t id : ids)
                    EXPECT_NE(LiveObjectOfID<GameObject>(id), nullptr) << "destroyed during the messages";
            };
            stillRecorder.onMessage = [&](const std::string& heard) { act(0, heard); };
            moverRecorder.onMessage = [&](const std::string& heard) { act(1, heard); };
            LogCapture log;
            // Ends with the step in which the handler acted, so the counts below cover that step.
            // Exit needs the body moved away at step 20; the other messages come without help well
            // before the limit of 40.
            for (int step = 0; step < 40 && !acted; ++step)
            {
                // The body leaves once the contact has lasted a few steps.
                if (step == 20 && std::string(message).find("Exit") != std::string::npos)
                    if (Rigidbody* moving = LiveObjectOfID<Rigidbody>(bodyID))
                        moving->SetPosition(Vector3f(0, 10, 0));
                Step();
            }
            EXPECT_TRUE(acted);
            // A count of one on both sides shows that destroying something on the first call did
            // not keep the message from the second side. It must be read before the delayed calls
            // run, as the still object may be gone after them.
            EXPECT_EQ(Count(still.GetName(), message), 1u) << "both sides hear it in the step";
            EXPECT_EQ(Count("Mover", message), 1u);
            if (mode.immediate)
            {
                // Refusing is not silent: the immediate request leaves a message in the log, and
                // the objects live on.
                EXPECT_TRUE(log.Contains("is not permitted during physics trigger/contact"));
            }
            // The deferred requests are carried out here, and the three steps after it must cope
            // with the objects missing. In the immediate modes the scene is still whole.
            RunDelayedCalls();
            Step(3);
            // Removes what the handler left over, which ranges from nothing to the entire scene
            // depending on the mode. A remaining object would disturb the next run at the same
            // place.
            for (int32_t id : scene)
                if (GameObject* left = LiveObjectOfID<GameObject>(id))
                    DestroyGameObjectHierarchy(*left);
            objects.clear();
            Received().clear();
        }
}

// Trigger pairs are keyed by shape ids: a collider whose shape is made anew while it overlaps ends
// the old pair (exit, answered from the pair maps for the removed shape) and starts a new one.
TEST_F(CollisionMessagesTest, RecreatedShapeStartsANewTriggerPair)
{
    Overlap overlap = MakeOverlap(kSupportsTriggerStay, 0);
    Step();
    ASSERT_EQ(manager->GetStayPairs().size(), 1u);
    // Copied out of the map, because the entry it comes from is purged by the next step.
    const TriggerPairKey oldKey = manager->GetStayPairs().begin()->first;
    EXPECT_EQ(oldKey.triggerShape, overlap.trigger->GetShape()->getId());
    EXPECT_EQ(oldKey.otherShape, overlap.sphere->GetShape()->getId());
    Received().clear();
    // The sphere does not move; only its shape is replaced, and the new one has another ID. To the
    // trigger this looks like one visitor leaving and another arriving.
    overlap.sphere->Recreate();
    Step();
    // The old pair's exit has to come before the new pair's enter, or a handler that keeps track
    // of who is inside would end up with the visitor missing. The stay for the new pair follows in
    // the same step.
    EXPECT_EQ(MessageNames(), (std::vector<std::string>{"Zone:OnTriggerExit", "Visitor:OnTriggerExit",
                                                        "Zone:OnTriggerEnter", "Visitor:OnTriggerEnter",
                                                        "Zone:OnTriggerStay", "Visitor:OnTriggerStay"}));
    ASSERT_EQ(manager->GetStayPairs().size(), 1u) << "the old pair was purged";
    const TriggerPairKey newKey = manager->GetStayPairs().begin()->first;
    EXPECT_EQ(newKey.otherShape, overlap.sphere->GetShape()->getId());
    EXPECT_FALSE(newKey == oldKey);
}

// The two boxes overlap, one is a trigger and stay is asked for on both sides, but neither has a
// rigidbody. Without one in the pair nothing may be sent.
TEST_F(CollisionMessagesTest, StaticOnlySceneSendsNoMessages)
{
    GameObject& zone = MakeObject("Zone", Vector3f(0, 0, 0));
    Add<BoxCollider>(zone).SetIsTrigger(true);
    AddRecorder(zone, kSupportsTriggerStay);
    GameObject& block = MakeObject("Block", Vector3f(0, 0, 0));
    Add<BoxCollider>(block);
    AddRecorder(block, kSupportsCollisionStay);
    Step(3);
    EXPECT_TRUE(Received().empty());
}
} // namespace

namespace
{
// With the job system running, the kit's step runs as a job (on a worker, or on the main thread
// while it waits), and the reports still arrive on the main thread after it.
class CollisionMessagesOnWorkersTest : public CollisionMessagesTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that the level is already chosen when the base builds the
        // world.
        level = kEngineLevelServices;
        CollisionMessagesTest::SetUp();
    }
};

TEST_F(CollisionMessagesOnWorkersTest, StepsOnTheJobSystemDeliverTheirMessages)
{
    // Without workers the test would pass without testing what it is for, so it stops here.
    ASSERT_GT(GetJobWorkerCount(), 0);
    GameObject& ground = MakeObject("Ground", Vector3f(0, -0.5f, 0));
    SetLocalScale(*ground.GetTransform(), Vector3f(20, 1, 20));
    Add<BoxCollider>(ground);
    for (int i = 0; i < 10; ++i)
    {
        // The centres run from x = -9 to 9 * 1.8 - 9 = 7.2. Boxes 1 wide then have gaps of 0.8 and
        // do not touch, and they stay on the ground, which spans -10 to 10.
        GameObject& box = MakeObject("Box", Vector3f(float(i) * 1.8f - 9.0f, 0.6f, 0));
        Add<BoxCollider>(box);
        Add<Rigidbody>(box);
        AddRecorder(box, kSupportsCollisionEnterExit);
    }
    Step(25);
    // The boxes share one name, so this is the sum over them: one enter for each of the ten. The
    // ground has no recorder and adds nothing.
    EXPECT_EQ(Count("Box", "OnCollisionEnter"), 10u);
    EXPECT_TRUE(GetPhysicsKitGlue().completionTask.IsDone());
}
} // namespace
