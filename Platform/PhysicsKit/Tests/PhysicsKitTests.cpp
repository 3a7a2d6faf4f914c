/*
 * Runs a physics library through its public interface and checks the events, poses, queries and
 * counts that come back. Most tests share a fixture that builds a foundation, a physics object, a
 * material and a scene, then tears them down and expects the allocator's count of live blocks to
 * be zero. A test places actors, advances the scene with Step and reads what Recorder gathered
 * from the scene's callbacks. Recorder keeps adding until a test clears it, so a test that counts
 * the reports of one step clears it before that step. Collision filtering reads a global layer
 * matrix, which the fixture fills again before each test.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"

using namespace physkit;

namespace
{
// Counts blocks that are out, so that a leak anywhere between SetUp and TearDown shows as a number
// other than zero.
class TestAllocator final : public AllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is
        // rounded up to the next 16: 17 becomes 32 and 16 stays 16.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* memory) override
    {
        // Freeing null is allowed and does nothing, so it must not lower the count either;
        // otherwise it could hide a leaked block.
        if (memory != nullptr)
            --live;
        std::free(memory);
    }
    int live = 0;
};

// Keeps codes and texts in two vectors that grow together: entry i of one belongs to entry i of
// the other. The text is copied into a std::string, so it can be read after the call that reported
// it.
class TestErrors final : public ErrorCallback
{
public:
    void reportError(ErrorCode code, const char* message, const char*, int) override
    {
        codes.push_back(code);
        messages.push_back(message);
    }
    std::vector<ErrorCode> codes;
    std::vector<std::string> messages;
};

// Layers in word0; a pair collides when the matrix row of one layer has the other's bit.
uint32_t g_LayerMatrix[32];

// Decides for a pair of shapes whether it is dropped, reported as a trigger or solved as a
// contact. Only the row of the first shape is read, so the matrix has to be symmetric for the
// answer not to depend on the order of the pair. To part layers 8 and 9, bit 9 of row 8 and bit 8
// of row 9 must both be cleared.
uint16_t LayerShader(uint32_t attributes0, FilterData data0, uint32_t attributes1, FilterData data1,
                     uint32_t& pairFlags, const void*, uint32_t)
{
    // The mask keeps the row index and the shift within 0 to 31; a layer of 32 would act as layer
    // 0.
    if ((g_LayerMatrix[data0.word0 & 31] & (1u << (data1.word0 & 31))) == 0)
        return eFILTER_SUPPRESS;
    // One trigger in the pair is enough to make it a trigger pair.
    const bool trigger = ((attributes0 | attributes1) & eFILTER_TRIGGER) != 0;
    // A trigger pair asks for found and lost but not for persists or contact points, and it lacks
    // eSOLVE_CONTACT, so the bodies are not pushed apart. The trigger tests rely on all of this.
    pairFlags = trigger ? (eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_LOST | eDETECT_DISCRETE_CONTACT)
                        : (eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT | eNOTIFY_TOUCH_FOUND |
                           eNOTIFY_TOUCH_PERSISTS | eNOTIFY_TOUCH_LOST | eNOTIFY_CONTACT_POINTS);
    return eFILTER_DEFAULT;
}

// A copy of one contact pair that owns its points, so tests can look at it after the callback has
// returned.
struct ContactEvent
{
    // The two ids come in no promised order; tests accept either one first.
    uint64_t shapes[2];
    uint16_t events;
    uint16_t flags;
    std::vector<ContactPairPoint> points;
};

struct TriggerEvent
{
    uint64_t trigger;
    uint64_t other;
    uint32_t status;
    // Zero when a pair ends because something moved; eREMOVED_SHAPE_TRIGGER when the trigger was
    // detached or its actor disabled.
    uint8_t flags;
};

// Turns the scene's callbacks into plain lists in the order of arrival. It never clears them
// itself, so without a clear they hold the reports of several steps.
class Recorder final : public SimulationEventCallback
{
public:
    void onContact(const ContactPairHeader&, const ContactPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            ContactEvent event{
                {pairs[i].shapeIds[0], pairs[i].shapeIds[1]}, pairs[i].events, pairs[i].flags, {}};
            // The vector must have its full size before extractContacts writes through data(); a
            // pair with no contacts leaves it empty.
            event.points.resize(pairs[i].contactCount);
            pairs[i].extractContacts(event.points.data(), pairs[i].contactCount);
            contacts.push_back(event);
        }
    }
    void onTrigger(TriggerPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            triggers.push_back(
                {pairs[i].triggerShapeId, pairs[i].otherShapeId, pairs[i].status, pairs[i].flags});
    }
    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> triggers;
};

// GoogleTest makes a new fixture object for each test, so allocator, errors and recorder start
// empty. They are members because the foundation and the scene are handed references or pointers
// to them and are released in TearDown, before the members are destroyed.
class PhysicsKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The matrix is global and outlives a test, so bits cleared by one test would otherwise
        // carry over into the next. All ones lets every layer meet every layer.
        for (uint32_t& row : g_LayerMatrix)
            row = 0xFFFFFFFFu;
        foundation = CreateFoundation(kPhysicsVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = CreatePhysics(kPhysicsVersion, *foundation, TolerancesScale());
        ASSERT_NE(physics, nullptr);
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = Vec3(0.0f, -9.81f, 0.0f);
        desc.filterShader = &LayerShader;
        desc.simulationEventCallback = &recorder;
        scene = physics->createScene(desc);
    }
    void TearDown() override
    {
        // Released in the reverse order of creation. The material and the actors a test leaves in
        // the scene are not released one by one, so the zero count below also demands that these
        // three calls free them.
        scene->release();
        physics->release();
        foundation->release();
        EXPECT_EQ(allocator.live, 0);
    }

    // Advances the scene by one step, 0.02 s by default, and waits for the result, so a test can
    // read the recorder and the poses straight afterwards. A failed ASSERT in here leaves only
    // this helper; the calling test goes on.
    void Step(float dt = 0.02f)
    {
        scene->simulate(dt);
        ASSERT_TRUE(scene->fetchResults(true));
    }

    // A static plane: a box 20 x 1 x 20 whose top face lies at y = 0.
    Shape* AddPlane(uint32_t layer = 0)
    {
        RigidStatic* plane = physics->createRigidStatic(Transform(Vec3(0.0f, -0.5f, 0.0f)));
        // BoxGeometry takes half extents: 0.5 above a centre at y = -0.5 puts the top face at 0.
        Shape* shape = plane->createShape(BoxGeometry(Vec3(10.0f, 0.5f, 10.0f)), &material, 1,
                                          eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
        // The layer is written before the actor enters the scene, so the first step already
        // filters by it.
        shape->setSimulationFilterData(FilterData{layer, 0, 0, 0});
        scene->addActor(*plane);
        return shape;
    }

    // Adds a cube of side 1 and mass 1. Its half extent is 0.5, so it rests on the plane with its
    // centre at y = 0.5. The caller gets the shape only when it passes shapeOut.
    RigidDynamic* AddBox(const Vec3& position, uint32_t layer = 0, Shape** shapeOut = nullptr)
    {
        RigidDynamic* box = physics->createRigidDynamic(Transform(position));
        Shape* shape = box->createShape(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), &material, 1,
                                        eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
        shape->setSimulationFilterData(FilterData{layer, 0, 0, 0});
        box->setMassAndUpdateInertia(1.0f);
        scene->addActor(*box);
        if (shapeOut != nullptr)
            *shapeOut = shape;
        return box;
    }

    TestAllocator allocator;
    TestErrors errors;
    Recorder recorder;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
    Material* material = nullptr;
    Scene* scene = nullptr;
};

TEST_F(PhysicsKitTest, BoxOnPlaneReportsFoundThenPersistsThenLostWithPointsOnThePlane)
{
    Shape* plane = AddPlane();
    Shape* boxShape = nullptr;
    // The bottom face starts 0.2 above the plane. Falling that far takes about 0.2 s, or ten
    // steps, well within the 60 allowed below.
    RigidDynamic* box = AddBox(Vec3(0.0f, 0.7f, 0.0f), 0, &boxShape);
    int foundStep = -1;
    // Stops at the first step that reports anything, so the list holds the reports of that step
    // alone and can be expected to have one entry.
    for (int step = 0; step < 60 && foundStep < 0; ++step)
    {
        Step();
        if (!recorder.contacts.empty())
            foundStep = step;
    }
    ASSERT_GE(foundStep, 0) << "the box never touched the plane";
    ASSERT_EQ(recorder.contacts.size(), 1u);
    const ContactEvent& found = recorder.contacts[0];
    EXPECT_EQ(found.events, eNOTIFY_TOUCH_FOUND);
    EXPECT_TRUE((found.shapes[0] == plane->getId() && found.shapes[1] == boxShape->getId()) ||
                (found.shapes[1] == plane->getId() && found.shapes[0] == boxShape->getId()));
    ASSERT_FALSE(found.points.empty());
    // Contacts may be made while the shapes are still apart, up to the sum of both contact
    // offsets. That sum is therefore the tolerance for the height and the separation of the
    // points.
    const float offset = plane->getContactOffset() + boxShape->getContactOffset();
    for (const ContactPairPoint& point : found.points)
    {
        EXPECT_LE(std::fabs(point.position.y), offset) << "a contact point off the plane";
        EXPECT_LE(point.separation, offset);
        // The sign of the normal depends on which shape comes first in the pair, so only its size
        // along y is checked.
        EXPECT_NEAR(std::fabs(point.normal.y), 1.0f, 1e-4f);
    }

    for (int step = 0; step < 5; ++step)
    {
        recorder.contacts.clear();
        Step();
        ASSERT_EQ(recorder.contacts.size(), 1u) << "step " << step;
        EXPECT_EQ(recorder.contacts[0].events, eNOTIFY_TOUCH_PERSISTS);
    }

    recorder.contacts.clear();
    // Setting the pose lifts the box clear of the plane at once. The next step must report the
    // loss one time, and the step after it must stay silent.
    box->setGlobalPose(Transform(Vec3(0.0f, 5.0f, 0.0f)));
    Step();
    ASSERT_EQ(recorder.contacts.size(), 1u);
    EXPECT_EQ(recorder.contacts[0].events, eNOTIFY_TOUCH_LOST);
    recorder.contacts.clear();
    Step();
    EXPECT_TRUE(recorder.contacts.empty());
}

TEST_F(PhysicsKitTest, TriggerReportsFoundAndLost)
{
    RigidStatic* zone = physics->createRigidStatic(Transform(Vec3(0.0f, 0.0f, 0.0f)));
    Shape* trigger =
        zone->createShape(SphereGeometry(1.0f), &material, 1, eTRIGGER_SHAPE | eSCENE_QUERY_SHAPE);
    scene->addActor(*zone);
    Shape* boxShape = nullptr;
    RigidDynamic* box = AddBox(Vec3(0.0f, 0.0f, 0.0f), 0, &boxShape);
    // Without gravity the box stays put, so the pose check below would show any push from the
    // trigger.
    box->setGravityDisabled(true);
    Step();
    ASSERT_EQ(recorder.triggers.size(), 1u);
    EXPECT_EQ(recorder.triggers[0].trigger, trigger->getId());
    EXPECT_EQ(recorder.triggers[0].other, boxShape->getId());
    EXPECT_EQ(recorder.triggers[0].status, eNOTIFY_TOUCH_FOUND);
    EXPECT_TRUE(recorder.contacts.empty()) << "a trigger has no contacts";
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.0f, 1e-4f) << "a trigger does not push";

    recorder.triggers.clear();
    Step();
    EXPECT_TRUE(recorder.triggers.empty()) << "triggers report no persists";

    // The nearest face of the box is now at x = 4.5, well outside the sphere of radius 1.
    box->setGlobalPose(Transform(Vec3(5.0f, 0.0f, 0.0f)));
    Step();
    ASSERT_EQ(recorder.triggers.size(), 1u);
    EXPECT_EQ(recorder.triggers[0].status, eNOTIFY_TOUCH_LOST);
    EXPECT_EQ(recorder.triggers[0].flags, 0);
}

// A kinematic body's trigger moved through static shapes hears them, and a static trigger hears a
// kinematic body moved into it (a runner's sensor and the track's boxes); a plain kinematic box
// and a static box never pair.
TEST_F(PhysicsKitTest, KinematicAndStaticShapesMeetThroughATrigger)
{
    // One row per combination of trigger and plain shape, with the number of trigger reports
    // expected once the two overlap.
    struct Case
    {
        bool kinematicTrigger;
        bool staticTrigger;
        size_t reports;
    };
    for (const Case& c : {Case{true, false, 1u}, Case{false, true, 1u}, Case{false, false, 0u}})
    {
        SCOPED_TRACE(c.kinematicTrigger ? "kinematic trigger" : c.staticTrigger ? "static trigger" : "no trigger");
        recorder.triggers.clear();
        recorder.contacts.clear();
        RigidStatic* wall = physics->createRigidStatic(Transform(Vec3(0.0f, 0.0f, 10.0f)));
        Shape* wallShape = wall->createShape(BoxGeometry(Vec3(1.0f, 1.0f, 1.0f)), &material, 1,
                                             (c.staticTrigger ? eTRIGGER_SHAPE : eSIMULATION_SHAPE) |
                                                 eSCENE_QUERY_SHAPE);
        scene->addActor(*wall);
        RigidDynamic* mover = physics->createRigidDynamic(Transform(Vec3(0.0f, 0.0f, 0.0f)));
        Shape* moverShape = mover->createShape(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), &material, 1,
                                               (c.kinematicTrigger ? eTRIGGER_SHAPE : eSIMULATION_SHAPE) |
                                                   eSCENE_QUERY_SHAPE);
        mover->setRigidBodyFlag(eKINEMATIC, true);
        scene->addActor(*mover);
        // The mover ends at z = 0.5 and the wall begins at z = 9, so they are clearly apart in
        // this step.
        Step();
        // Apart: nothing found (the previous case's pair may come back as lost).
        for (const TriggerEvent& event : recorder.triggers)
            EXPECT_NE(event.status, eNOTIFY_TOUCH_FOUND);
        // Drops any loss left from the previous case, so that the next count covers only the move
        // into the wall.
        recorder.triggers.clear();
        // At 9.8 the mover spans z from 9.3 to 10.3 and lies inside the wall's 9 to 11.
        mover->setGlobalPose(Transform(Vec3(0.0f, 0.0f, 9.8f)));
        Step();
        ASSERT_EQ(recorder.triggers.size(), c.reports);
        if (c.reports > 0)
        {
            EXPECT_EQ(recorder.triggers[0].status, eNOTIFY_TOUCH_FOUND);
            EXPECT_EQ(recorder.triggers[0].trigger, (c.kinematicTrigger ? moverShape : wallShape)->getId());
        }
        EXPECT_TRUE(recorder.contacts.empty());
        // All cases share one scene, so both actors must go before the next pair is built in the
        // same place.
        mover->release();
        wall->release();
    }
}

// A kinematic trigger actor whose simulation is disabled stays in the scene but is out of every
// pair and query; its pair is reported lost as a removal. Moved and enabled again, it pairs and
// answers queries where it lies then, and nowhere where it was.
TEST_F(PhysicsKitTest, ADisabledTriggerActorStaysInTheSceneAndWakesWhereItWasMoved)
{
    // The zone reaches 1 from its centre on each axis. It starts around the near box and is later
    // moved around the far box at z = 20, so the id in a report tells which place the zone was
    // paired at.
    RigidDynamic* zone = physics->createRigidDynamic(Transform(Vec3(0.0f, 0.0f, 0.0f)));
    Shape* trigger = zone->createShape(BoxGeometry(Vec3(1.0f, 1.0f, 1.0f)), &material, 1,
                                       eTRIGGER_SHAPE | eSCENE_QUERY_SHAPE);
    zone->setRigidBodyFlag(eKINEMATIC, true);
    scene->addActor(*zone);
    Shape* nearShape = nullptr;
    RigidDynamic* nearBox = AddBox(Vec3(0.0f, 0.0f, 0.0f), 0, &nearShape);
    nearBox->setGravityDisabled(true);
    Shape* farShape = nullptr;
    RigidDynamic* farBox = AddBox(Vec3(0.0f, 0.0f, 20.0f), 0, &farShape);
    farBox->setGravityDisabled(true);
    Step();
    ASSERT_EQ(recorder.triggers.size(), 1u);
    EXPECT_EQ(recorder.triggers[0].other, nearShape->getId());
    recorder.triggers.clear();

    // Three actors: the zone and two boxes. Disabling must leave this number alone; the release at
    // the end must lower it by one.
    const uint32_t actors = scene->getNbActors(eRIGID_DYNAMIC_FLAG | eRIGID_STATIC_FLAG);
    zone->setSimulationDisabled(true);
    EXPECT_TRUE(zone->isSimulationDisabled());
    EXPECT_EQ(zone->getScene(), scene);
    EXPECT_EQ(scene->getNbActors(eRIGID_DYNAMIC_FLAG | eRIGID_STATIC_FLAG), actors);
    Step();
    ASSERT_EQ(recorder.triggers.size(), 1u);
    EXPECT_EQ(recorder.triggers[0].status, eNOTIFY_TOUCH_LOST);
    // The shape is still attached to its actor, yet the loss carries the removal flag, unlike a
    // loss caused by moving apart.
    EXPECT_EQ(recorder.triggers[0].flags, eREMOVED_SHAPE_TRIGGER);
    recorder.triggers.clear();
    Step();
    EXPECT_TRUE(recorder.triggers.empty()) << "a disabled trigger forms no pairs";

    // Queries pass through it while it is off: the ray down the z axis reaches the far box only.
    RaycastHit hit;
    const uint16_t everything = eQUERY_STATIC | eQUERY_DYNAMIC;
    // The ray runs from z = -5 along z. The zone's face at z = -1 would be met first if the zone
    // still answered queries; with it disabled, the hit is the near box at z = -0.5.
    ASSERT_TRUE(scene->raycast(Vec3(0.0f, 0.0f, -5.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f, hit, 15, FilterData(),
                               everything, nullptr));
    EXPECT_EQ(hit.shape, nearShape);
    OverlapHit overlaps[4];
    // The probe spans y from 0.8 to 1.0, above the box's top at 0.5 but inside the zone's reach of
    // 1. Only the zone could answer here, so zero hits shows that it is out of overlap queries
    // too.
    EXPECT_EQ(scene->overlap(BoxGeometry(Vec3(0.1f, 0.1f, 0.1f)), Transform(Vec3(0.0f, 0.9f, 0.0f)), overlaps, 4,
                             FilterData(), everything, nullptr),
              0u);

    // Moved while still disabled, so the zone is never active between the two places.
    zone->setGlobalPose(Transform(Vec3(0.0f, 0.0f, 20.0f)));
    zone->setSimulationDisabled(false);
    EXPECT_FALSE(zone->isSimulationDisabled());
    Step();
    // Exactly one report: the far box is found. The near box's loss was reported when the zone was
    // disabled and must not come again.
    ASSERT_EQ(recorder.triggers.size(), 1u);
    EXPECT_EQ(recorder.triggers[0].trigger, trigger->getId());
    EXPECT_EQ(recorder.triggers[0].other, farShape->getId());
    EXPECT_EQ(recorder.triggers[0].status, eNOTIFY_TOUCH_FOUND);
    // The same probe height at the new place again misses the box, so the single hit has to be the
    // zone. The probe at the old place must then find nothing.
    ASSERT_EQ(scene->overlap(BoxGeometry(Vec3(0.1f, 0.1f, 0.1f)), Transform(Vec3(0.0f, 0.9f, 20.0f)), overlaps, 4,
                             FilterData(), everything, nullptr),
              1u);
    EXPECT_EQ(overlaps[0].shape, trigger);
    EXPECT_EQ(scene->overlap(BoxGeometry(Vec3(0.1f, 0.1f, 0.1f)), Transform(Vec3(0.0f, 0.9f, 0.0f)), overlaps, 4,
                             FilterData(), everything, nullptr),
              0u);
    // Released while disabled, it leaves the scene as any actor.
    zone->setSimulationDisabled(true);
    zone->release();
    EXPECT_EQ(scene->getNbActors(eRIGID_DYNAMIC_FLAG | eRIGID_STATIC_FLAG), actors - 1);
}

TEST_F(PhysicsKitTest, DetachedShapeReportsItsPairsLostAsRemoved)
{
    RigidStatic* zone = physics->createRigidStatic(Transform());
    Shape* trigger = zone->createShape(SphereGeometry(1.0f), &material, 1, eTRIGGER_SHAPE);
    scene->addActor(*zone);
    Shape* boxShape = nullptr;
    RigidDynamic* box = AddBox(Vec3(), 0, &boxShape);
    box->setGravityDisabled(true);
    Step();
    ASSERT_EQ(recorder.triggers.size(), 1u);
    recorder.triggers.clear();
    // Read before the detach, so that the shape is not touched afterwards; the report is compared
    // with the saved id.
    const uint64_t triggerId = trigger->getId();
    zone->detachShape(*trigger);
    Step();
    ASSERT_EQ(recorder.triggers.size(), 1u);
    EXPECT_EQ(recorder.triggers[0].trigger, triggerId);
    EXPECT_EQ(recorder.triggers[0].status, eNOTIFY_TOUCH_LOST);
    EXPECT_EQ(recorder.triggers[0].flags, eREMOVED_SHAPE_TRIGGER);
}

// A trigger shape made, changed, moved and detached on a kinematic actor that stays in the scene
// (a pooled chunk's volume): each change keeps the pair's reports as they were, found once while
// it overlaps the box and lost once when it no longer does.
TEST_F(PhysicsKitTest, TriggerChangesOnAnActorInTheSceneKeepItsReports)
{
    // The carrier enters the scene without a shape, so the trigger made further down joins an
    // actor that is already there.
    RigidDynamic* carrier = physics->createRigidDynamic(Transform());
    carrier->setRigidBodyFlag(eKINEMATIC, true);
    scene->addActor(*carrier);
    Shape* boxShape = nullptr;
    RigidDynamic* box = AddBox(Vec3(0.0f, 0.0f, 5.0f), 0, &boxShape);
    box->setGravityDisabled(true);
    Shape* trigger = carrier->createShape(SphereGeometry(1.0f), &material, 1, eTRIGGER_SHAPE | eSCENE_QUERY_SHAPE,
                                          Transform(Vec3(0.0f, 0.0f, 5.0f)));
    ASSERT_NE(trigger, nullptr);
    EXPECT_NEAR(trigger->getLocalPose().p.z, 5.0f, 1e-6f);
    const uint64_t triggerId = trigger->getId();
    // One change and the report expected from the single step that follows it. A status of 0 means
    // that neither found nor lost may be reported.
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        int status; // 0: no report
        uint8_t flags;
    };
    // The order matters, as each entry starts from the state the one before it left. The radius
    // stays 0.2 from the third entry on, which still overlaps the box at z = 5. Moving the carrier
    // to -20 puts the trigger at -20 + 5 = -15, and the next entry brings it back before the local
    // pose is changed.
    const std::vector<Change> changes = {
        {"made at its local pose", [] {}, eNOTIFY_TOUCH_FOUND, 0},
        {"the same geometry again", [&] { trigger->setGeometry(SphereGeometry(1.0f)); }, 0, 0},
        {"a smaller sphere still overlapping", [&] { trigger->setGeometry(SphereGeometry(0.2f)); }, 0, 0},
        {"the same local pose again", [&] { trigger->setLocalPose(Transform(Vec3(0.0f, 0.0f, 5.0f))); }, 0, 0},
        {"its actor moved away", [&] { carrier->setGlobalPose(Transform(Vec3(0.0f, 0.0f, -20.0f))); },
         eNOTIFY_TOUCH_LOST, 0},
        {"its actor moved back", [&] { carrier->setGlobalPose(Transform()); }, eNOTIFY_TOUCH_FOUND, 0},
        {"its local pose moved away", [&] { trigger->setLocalPose(Transform(Vec3(0.0f, 0.0f, 20.0f))); },
         eNOTIFY_TOUCH_LOST, 0},
        {"its local pose moved back", [&] { trigger->setLocalPose(Transform(Vec3(0.0f, 0.0f, 5.0f))); },
         eNOTIFY_TOUCH_FOUND, 0},
        {"detached", [&] { carrier->detachShape(*trigger); }, eNOTIFY_TOUCH_LOST, eREMOVED_SHAPE_TRIGGER},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        recorder.triggers.clear();
        change.apply();
        Step();
        if (change.status == 0)
        {
            EXPECT_TRUE(recorder.triggers.empty());
            continue;
        }
        ASSERT_EQ(recorder.triggers.size(), 1u);
        EXPECT_EQ(recorder.triggers[0].trigger, triggerId);
        EXPECT_EQ(recorder.triggers[0].other, boxShape->getId());
        EXPECT_EQ(recorder.triggers[0].status, change.status);
        EXPECT_EQ(recorder.triggers[0].flags, change.flags);
    }
    EXPECT_TRUE(recorder.contacts.empty()) << "a trigger has no contacts";
    EXPECT_NEAR(box->getGlobalPose().p.z, 5.0f, 1e-4f);
}

// Ignoring two layers re-filters the dynamic shapes: resting contact against another dynamic body
// and against a static body ends at the next step.
TEST_F(PhysicsKitTest, RefilteringStopsContactAtTheNextStep)
{
    // The body below is either a box standing on a plane or the plane itself. The upper box is on
    // layer 8 and the body below it on layer 9.
    struct Case
    {
        const char* name;
        bool staticBelow;
    };
    for (const Case& c : {Case{"dynamic", false}, Case{"static", true}})
    {
        SCOPED_TRACE(c.name);
        // The previous case cleared the bits between layers 8 and 9; without this the upper box
        // would fall through from the start.
        for (uint32_t& row : g_LayerMatrix)
            row = 0xFFFFFFFFu;
        Shape* below = nullptr;
        RigidActor* belowActor = nullptr;
        if (c.staticBelow)
        {
            below = AddPlane(9);
            belowActor = below->getActor();
        }
        else
        {
            AddPlane(0);
            // The lower box has its top at y = 1, so the upper one starts at rest with its centre
            // at 1.5.
            belowActor = AddBox(Vec3(0.0f, 0.5f, 0.0f), 9, &below);
        }
        Shape* aboveShape = nullptr;
        RigidDynamic* above =
            AddBox(Vec3(c.staticBelow ? 0.0f : 0.0f, c.staticBelow ? 0.5f : 1.5f, 0.0f), 8, &aboveShape);
        for (int step = 0; step < 20; ++step)
            Step();
        const float restingY = above->getGlobalPose().p.y;
        EXPECT_NEAR(restingY, c.staticBelow ? 0.5f : 1.5f, 0.05f);

        // Both directions are cleared because the shader reads just one row, and which one depends
        // on the order of the pair.
        g_LayerMatrix[8] &= ~(1u << 9);
        g_LayerMatrix[9] &= ~(1u << 8);
        // The value written is the one already there. The call is made for its effect: it has the
        // shape's pairs filtered again, now against the changed matrix.
        aboveShape->setSimulationFilterData(aboveShape->getSimulationFilterData());
        recorder.contacts.clear();
        Step();
        bool lost = false;
        // In the dynamic case the lower box still touches its plane and reports as well, so the
        // pair is picked out by both ids.
        for (const ContactEvent& event : recorder.contacts)
        {
            if ((event.shapes[0] == aboveShape->getId() || event.shapes[1] == aboveShape->getId()) &&
                (event.shapes[0] == below->getId() || event.shapes[1] == below->getId()))
                lost = event.events == eNOTIFY_TOUCH_LOST;
        }
        EXPECT_TRUE(lost) << "the pair was not dropped at the next step";
        for (int step = 0; step < 10; ++step)
            Step();
        // Ten steps are 0.2 s, in which free fall covers about 0.2, enough to pass the limit of
        // 0.1.
        EXPECT_LT(above->getGlobalPose().p.y, restingY - 0.1f)
            << "the upper box still rests on the lower body";
        above->release();
        belowActor->release();
        // The dynamic case leaves its plane behind, as no pointer to it was kept. Whatever is
        // still in the scene is fetched and released, so the next case starts empty.
        RigidActor* rest[8];
        const uint32_t count = scene->getActors(eRIGID_STATIC_FLAG | eRIGID_DYNAMIC_FLAG, rest, 8);
        for (uint32_t i = 0; i < count; ++i)
            rest[i]->release();
        recorder.contacts.clear();
    }
}

TEST_F(PhysicsKitTest, CompoundActorMovesItsChildrenAndReportsPerShape)
{
    Shape* plane = AddPlane();
    // The spheres have to fall 1.75 to reach their rest height of 0.25. That takes about 0.6 s, or
    // 30 steps, so the 80 steps leave time to settle.
    RigidDynamic* body = physics->createRigidDynamic(Transform(Vec3(0.0f, 2.0f, 0.0f)));
    Shape* left = body->createShape(SphereGeometry(0.25f), &material, 1, eSIMULATION_SHAPE);
    left->setLocalPose(Transform(Vec3(-1.0f, 0.0f, 0.0f)));
    Shape* right = body->createShape(SphereGeometry(0.25f), &material, 1, eSIMULATION_SHAPE);
    right->setLocalPose(Transform(Vec3(1.0f, 0.0f, 0.0f)));
    // Called once both shapes hang at their local poses, x = -1 and x = 1.
    body->setMassAndUpdateInertia(2.0f);
    scene->addActor(*body);
    for (int step = 0; step < 80; ++step)
        Step();
    EXPECT_NEAR(body->getGlobalPose().p.y, 0.25f, 0.05f);
    bool leftSeen = false;
    bool rightSeen = false;
    for (const ContactEvent& event : recorder.contacts)
    {
        leftSeen |= event.shapes[0] == left->getId() || event.shapes[1] == left->getId();
        rightSeen |= event.shapes[0] == right->getId() || event.shapes[1] == right->getId();
        // A contact without the plane would mean that the two spheres of one body had paired with
        // each other. The recorder is not cleared, so this covers all 80 steps.
        EXPECT_TRUE(event.shapes[0] == plane->getId() || event.shapes[1] == plane->getId());
    }
    EXPECT_TRUE(leftSeen);
    EXPECT_TRUE(rightSeen);
}

TEST_F(PhysicsKitTest, KinematicActorIsNotPushedAndReachesItsTarget)
{
    RigidDynamic* mover = physics->createRigidDynamic(Transform(Vec3(0.0f, 0.0f, 0.0f)));
    mover->createShape(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), &material, 1, eSIMULATION_SHAPE);
    mover->setRigidBodyFlag(eKINEMATIC, true);
    scene->addActor(*mover);
    // The target lies 1 away and must be reached within a single step of 0.02 s, whatever speed
    // that implies.
    mover->setKinematicTarget(Transform(Vec3(1.0f, 0.0f, 0.0f)));
    Step();
    EXPECT_NEAR(mover->getGlobalPose().p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(mover->getGlobalPose().p.y, 0.0f, 1e-5f) << "gravity moved a kinematic actor";
    SimulationStatistics statistics;
    scene->getSimulationStatistics(statistics);
    // A kinematic body is counted apart from the dynamic ones, although both are made as
    // RigidDynamic.
    EXPECT_EQ(statistics.nbKinematicBodies, 1u);
    EXPECT_EQ(statistics.nbDynamicBodies, 0u);
}

TEST_F(PhysicsKitTest, FoundationAndPhysicsRefuseSecondsAndWrongVersions)
{
    TestErrors other;
    // SetUp already holds a foundation, so even the right version is refused. Each of the two
    // refusals reports one error to the callback passed in the call, not to the one the fixture's
    // foundation uses.
    EXPECT_EQ(CreateFoundation(kPhysicsVersion, allocator, other), nullptr);
    EXPECT_EQ(CreateFoundation(kPhysicsVersion + 1, allocator, other), nullptr);
    EXPECT_EQ(other.codes.size(), 2u);
    EXPECT_EQ(CreatePhysics(kPhysicsVersion, *foundation, TolerancesScale()), nullptr);
    // The level is a mask of the codes let through: every bit is set but those of the two
    // warnings.
    foundation->setErrorLevel(~(eDEBUG_WARNING | ePERF_WARNING));
    foundation->error(ePERF_WARNING, __FILE__, __LINE__, "dropped");
    foundation->error(eINVALID_PARAMETER, __FILE__, __LINE__, "kept");
    ASSERT_FALSE(errors.messages.empty());
    EXPECT_EQ(errors.messages.back(), "kept");
    EXPECT_EQ(errors.codes.back(), eINVALID_PARAMETER);
}

// When the two modes differ, the higher one is applied to both values. The cases place MIN above
// AVERAGE, MULTIPLY above MIN and MAX above AVERAGE; for example, MULTIPLY with MIN gives 0.2 *
// 0.6 = 0.12.
TEST(PhysicsKitMaterials, CombineUnderTheHigherMode)
{
    EXPECT_FLOAT_EQ(CombineMaterialValues(0.2f, CombineMode::eAVERAGE, 0.6f, CombineMode::eAVERAGE), 0.4f);
    EXPECT_FLOAT_EQ(CombineMaterialValues(0.2f, CombineMode::eMIN, 0.6f, CombineMode::eAVERAGE), 0.2f);
    EXPECT_FLOAT_EQ(CombineMaterialValues(0.2f, CombineMode::eMULTIPLY, 0.6f, CombineMode::eMIN), 0.12f);
    EXPECT_FLOAT_EQ(CombineMaterialValues(0.2f, CombineMode::eAVERAGE, 0.6f, CombineMode::eMAX), 0.6f);
}

TEST(PhysicsKitGeometry, WorldBoundsOfARotatedCapsule)
{
    // A quarter turn about Z puts the capsule's X axis along Y.
    const float s = std::sqrt(0.5f);
    // The capsule has radius 0.5 and half height 1, so it reaches 1.5 along its axis and 0.5
    // across it. Turned upright at (1, 2, 3) it spans 1 ± 0.5 in x and 2 ± 1.5 in y.
    const Bounds3 bounds = GetWorldBounds(CapsuleGeometry(0.5f, 1.0f),
                                          Transform(Vec3(1.0f, 2.0f, 3.0f), Quat(0.0f, 0.0f, s, s)), 1.0f);
    EXPECT_NEAR(bounds.minimum.x, 0.5f, 1e-5f);
    EXPECT_NEAR(bounds.maximum.x, 1.5f, 1e-5f);
    EXPECT_NEAR(bounds.minimum.y, 0.5f, 1e-5f);
    EXPECT_NEAR(bounds.maximum.y, 3.5f, 1e-5f);
}
} // namespace
