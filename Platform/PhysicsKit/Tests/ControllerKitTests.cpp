/*
 * Drives a capsule controller through small physics scenes and checks where it ends up, which
 * collision flags its moves return and which shapes and controllers its callback receives. The
 * fixture builds foundation, physics, scene, ground and manager in that order, settles one
 * controller on the ground, and tears the scene down first so that the allocation count can be
 * checked last. Expected positions follow from box faces, capsule radius and skin width. Filter
 * callbacks decide which shapes a move or ray query meets, while the shared hit log keeps growing
 * until a test clears it.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"

namespace ControllerKitTest
{
// Counts the blocks that are out, so that TearDown can tell whether releasing the scene, physics
// and foundation gave everything back.
class CountingAllocator final : public physkit::AllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up to the next 16: 20 becomes 35 & ~15 = 32, while 32 stays 32.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* memory) override
    {
        // Freeing null is legal and matches no earlier allocate, so it must not lower the count.
        if (memory != nullptr)
            --live;
        std::free(memory);
    }
    int live = 0;
};

// Swallows error reports and just counts them; the message text is dropped.
class QuietErrors final : public physkit::ErrorCallback
{
public:
    void reportError(physkit::ErrorCode, const char*, const char*, int) override { ++count; }
    int count = 0;
};

// Filter shader for the scene: whatever the filter data of the two shapes, the pair is solved and
// tested for discrete contact.
uint16_t AllPairs(uint32_t, physkit::FilterData, uint32_t, physkit::FilterData, uint32_t& pairFlags,
                  const void*, uint32_t)
{
    pairFlags = physkit::eSOLVE_CONTACT | physkit::eDETECT_DISCRETE_CONTACT;
    return physkit::eFILTER_DEFAULT;
}

// Keeps hits in the order they are reported, which the wall test relies on to tell the side pass
// from the down pass. The pointers are not owned and dangle once a shape or controller is
// released.
class HitLog final : public physkit::UserControllerHitReport
{
public:
    void onShapeHit(const physkit::ControllerShapeHit& hit) override { shapes.push_back(hit.shape); }
    void onControllerHit(const physkit::ControllersHit& hit) override { controllers.push_back(hit.other); }
    // Obstacles are dropped on purpose of the interface alone: the log has no list for them.
    void onObstacleHit(const physkit::ControllerObstacleHit&) override {}
    std::vector<physkit::Shape*> shapes;
    std::vector<physkit::Controller*> controllers;
};

// Ignores one shape.
class IgnoreOneShape final : public physkit::QueryFilterCallback
{
public:
    physkit::QueryHitType preFilter(const physkit::FilterData&, const physkit::Shape* shape,
                                    const physkit::RigidActor*, uint16_t&) override
    {
        // The comparison is by address. While ignored is null no real shape matches, so everything
        // blocks.
        return shape == ignored ? physkit::QueryHitType::eNONE : physkit::QueryHitType::eBLOCK;
    }
    physkit::QueryHitType postFilter(const physkit::FilterData&, const physkit::SweepHit&) override
    {
        return physkit::QueryHitType::eBLOCK;
    }
    const physkit::Shape* ignored = nullptr;
};

// A ground box whose top lies at y = 0 and a default capsule (radius 0.3, cylinder 1.4, skin 0.08,
// step offset 0.3, slope limit 45 degrees) resting on it at the origin.
class ControllerKitFixture : public ::testing::Test
{
protected:
    // Height of the capsule's centre at rest on y = 0: radius 0.3 + half the cylinder 0.7 + skin
    // 0.08 = 1.08.
    static constexpr float kRestHeight = 0.3f + 0.7f + 0.08f;

    void SetUp() override
    {
        foundation = physkit::CreateFoundation(physkit::kPhysicsVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = physkit::CreatePhysics(physkit::kPhysicsVersion, *foundation, physkit::TolerancesScale());
        ASSERT_NE(physics, nullptr);
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        physkit::SceneDesc desc(physics->getTolerancesScale());
        // The shader has to be in the description before createScene reads it.
        desc.filterShader = &AllPairs;
        scene = physics->createScene(desc);
        // Centre -0.5 plus half height 0.5 puts the top at y = 0, the level kRestHeight is
        // measured from.
        ground = AddBox(physkit::Vec3(0.0f, -0.5f, 0.0f), physkit::Vec3(20.0f, 0.5f, 20.0f));
        manager = physkit::CreateControllerManager(*scene);
        ASSERT_NE(manager, nullptr);
        controller = manager->createController(Desc());
        ASSERT_NE(controller, nullptr);
        // Desc() places the capsule 0.1 too high, at 1.18. A move of 0.2 down would end at 0.98,
        // so the ground has to stop it at 1.08. This makes every test start from a settled
        // controller.
        controller->move(physkit::Vec3(0.0f, -0.2f, 0.0f), 0.001f, 0.0f, filters);
        ASSERT_NEAR(controller->getPosition().y, kRestHeight, 0.01);
        // The settling move may have logged the ground; tests that look at the log must start from
        // an empty one.
        hits.shapes.clear();
    }
    void TearDown() override
    {
        // The order matters: the scene goes before the physics object that created it, and the
        // foundation goes last. The controllers are covered by the manager, so the tests need not
        // release the default one.
        scene->release(); // releases the controller manager with it
        physics->release();
        foundation->release();
        // Checked after the last release, since anything still alive before that point would be
        // counted as a leak.
        EXPECT_EQ(allocator.live, 0);
    }

    // Base description that tests copy and alter, for example with another radius or position.
    // Controllers made from it share the fixture's material and report into the same hit log.
    physkit::CapsuleControllerDesc Desc()
    {
        physkit::CapsuleControllerDesc desc;
        desc.position = physkit::ExtendedVec3(0.0, kRestHeight + 0.1, 0.0);
        desc.radius = 0.3f;
        desc.height = 1.4f;
        desc.contactOffset = 0.08f;
        desc.stepOffset = 0.3f;
        // The limit is given as a cosine: cos 45 degrees = 0.7071. A slope of 30 degrees has 0.866
        // and lies within it, one of 60 degrees has 0.5 and does not.
        desc.slopeLimit = 0.70710678f;
        desc.material = material;
        desc.reportCallback = &hits;
        return desc;
    }

    // Adds a static box that collides and is visible to scene queries. The half extents reach from
    // the centre to the faces. The caller gets the shape and removes the box through
    // shape->getActor()->release().
    physkit::Shape* AddBox(const physkit::Vec3& centre, const physkit::Vec3& half,
                           const physkit::Quat& rotation = physkit::Quat())
    {
        physkit::RigidStatic* box = physics->createRigidStatic(physkit::Transform(centre, rotation));
        physkit::Shape* shape = box->createShape(physkit::BoxGeometry(half), &material, 1,
                                                 physkit::eSIMULATION_SHAPE | physkit::eSCENE_QUERY_SHAPE);
        scene->addActor(*box);
        return shape;
    }

    // Repeats the move; answers the flags of the last one.
    uint8_t MoveRepeatedly(const physkit::Vec3& step, int count)
    {
        // With a count of zero nothing moves and the answer is 0, the same as a move that touched
        // nothing.
        uint8_t flags = 0;
        for (int i = 0; i < count; ++i)
            flags = controller->move(step, 0.001f, 0.02f, filters);
        return flags;
    }

    CountingAllocator allocator;
    QuietErrors errors;
    // Handed to the controllers by address, so it must live as long as they do; as a fixture
    // member it outlasts TearDown.
    HitLog hits;
    physkit::ControllerFilters filters;
    physkit::Foundation* foundation = nullptr;
    physkit::Physics* physics = nullptr;
    physkit::Material* material = nullptr;
    physkit::Scene* scene = nullptr;
    physkit::ControllerManager* manager = nullptr;
    physkit::Controller* controller = nullptr;
    physkit::Shape* ground = nullptr;
};

// Needs no scene, as isValid looks at the description alone. The limit is the whole capsule, caps
// included: 1.4 + 2 * 0.3 = 2.0, so 2.0 passes and 2.1 fails.
TEST(ControllerKitDescription, StepOffsetMayReachTheCapsuleHeightButNotExceedIt)
{
    physkit::Material material;
    physkit::CapsuleControllerDesc desc;
    desc.radius = 0.3f;
    desc.height = 1.4f;
    desc.material = &material;
    desc.stepOffset = 2.0f;
    EXPECT_TRUE(desc.isValid());
    desc.stepOffset = 2.1f;
    EXPECT_FALSE(desc.isValid());
    // Back to a valid step offset first, so that the next refusal can come from the contact offset
    // alone. The same is done with the contact offset before the material is taken away.
    desc.stepOffset = 0.0f;
    EXPECT_TRUE(desc.isValid());
    desc.contactOffset = 0.0f;
    EXPECT_FALSE(desc.isValid());
    desc.contactOffset = 0.1f;
    desc.material = nullptr;
    EXPECT_FALSE(desc.isValid());
}

// The first step equals the step offset of 0.3 exactly, so the limit itself must still be
// climbable.
TEST_F(ControllerKitFixture, ClimbsAStepOfTheStepOffsetButNotAHigherOne)
{
    struct Case
    {
        float stepHeight;
        bool climbs;
    };
    for (const Case& c : {Case{0.3f, true}, Case{0.5f, false}})
    {
        SCOPED_TRACE(c.stepHeight);
        // The box stands on the ground, with its front face at x = 2 - 1 = 1 and its top at
        // stepHeight.
        physkit::Shape* step = AddBox(physkit::Vec3(2.0f, c.stepHeight * 0.5f, 0.0f),
                                      physkit::Vec3(1.0f, c.stepHeight * 0.5f, 2.0f));
        // The previous case left the controller elsewhere, so each case starts again from the
        // origin at rest height.
        controller->setPosition(physkit::ExtendedVec3(0.0, kRestHeight, 0.0));
        // Twenty moves of 0.1 ask for 2.0 along x, well past the face at x = 1. The small downward
        // part keeps the capsule pressed to whatever it stands on.
        MoveRepeatedly(physkit::Vec3(0.1f, -0.05f, 0.0f), 20);
        if (c.climbs)
        {
            EXPECT_GT(controller->getPosition().x, 1.5);
            EXPECT_NEAR(controller->getPosition().y, c.stepHeight + kRestHeight, 0.02);
        }
        else
        {
            // The capsule's centre can come no nearer to the face at x = 1 than its radius, hence
            // less than 0.7.
            EXPECT_LT(controller->getPosition().x, 1.0 - 0.3);
            EXPECT_NEAR(controller->getPosition().y, kRestHeight, 0.02);
            // One more push against the step shows that the flag belongs to a move that is
            // blocked, not to an earlier one.
            EXPECT_NE(MoveRepeatedly(physkit::Vec3(0.1f, -0.05f, 0.0f), 1) & physkit::eCOLLISION_SIDES, 0);
        }
        // Without this the 0.3 step would still stand in the way of the second case.
        step->getActor()->release();
    }
}

TEST_F(ControllerKitFixture, SlidesAlongAWallMetAtFortyFiveDegrees)
{
    // The near face lies at z = 2.5 - 0.5 = 2.0 and runs along x, so it blocks z and leaves x
    // free.
    physkit::Shape* wall = AddBox(physkit::Vec3(0.0f, 1.0f, 2.5f), physkit::Vec3(20.0f, 1.0f, 0.5f));
    // Unhindered, z would pass the wall's stopping point of 1.62 on the 17th move; the remaining
    // moves slide.
    MoveRepeatedly(physkit::Vec3(0.1f, -0.05f, 0.1f), 29);
    // Cleared before the thirtieth move, so that the log holds the hits of that single move and
    // can be compared as a whole list.
    hits.shapes.clear();
    const uint8_t flags = MoveRepeatedly(physkit::Vec3(0.1f, -0.05f, 0.1f), 1);
    // Sliding must not cost any x: 30 moves of 0.1 give 3.0. In z the centre stops radius plus
    // skin, 0.38, before the wall.
    EXPECT_NEAR(controller->getPosition().x, 3.0, 0.05);
    EXPECT_NEAR(controller->getPosition().z, 2.0 - 0.38, 0.02);
    EXPECT_EQ(flags, physkit::eCOLLISION_SIDES | physkit::eCOLLISION_DOWN);
    // The side pass touches the wall, the down pass the ground.
    EXPECT_EQ(hits.shapes, (std::vector<physkit::Shape*>{wall, ground}));
}

TEST_F(ControllerKitFixture, WalksUpASlopeWithinItsLimitAndStopsAtASteeperOne)
{
    struct Case
    {
        float degrees;
        bool climbs;
    };
    for (const Case& c : {Case{30.0f, true}, Case{60.0f, false}})
    {
        SCOPED_TRACE(c.degrees);
        // A ramp rising towards +x from the ground line x = 1: a box turned about Z whose top face
        // has the slope's angle.
        const float angle = c.degrees * 3.14159265f / 180.0f;
        // Unit vectors of the turned box: up is the normal of its top face, along points up the
        // slope. For 30 degrees they are (-0.5, 0.866) and (0.866, 0.5).
        const physkit::Vec3 up(-std::sin(angle), std::cos(angle), 0.0f);
        const physkit::Vec3 along(std::cos(angle), std::sin(angle), 0.0f);
        // The half length is 3, so going 3 along the slope from the ground line (1, 0) reaches the
        // middle of the top face: (3.598, 1.5) for 30 degrees.
        const physkit::Vec3 topCentre(1.0f + 3.0f * along.x, 3.0f * along.y, 0.0f);
        // The half thickness is 1, so the box's centre lies one unit below the top face along its
        // normal.
        const physkit::Vec3 centre(topCentre.x - up.x, topCentre.y - up.y, 0.0f);
        // A quaternion for a turn about Z holds the sine and cosine of half the angle.
        const physkit::Quat turn(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
        physkit::Shape* ramp = AddBox(centre, physkit::Vec3(3.0f, 1.0f, 2.0f), turn);
        controller->setPosition(physkit::ExtendedVec3(0.0, kRestHeight, 0.0));
        MoveRepeatedly(physkit::Vec3(0.1f, -0.05f, 0.0f), 30);
        if (c.climbs)
        {
            // At x = 2 a 30 degree ramp has risen tan 30 = 0.577, which fits the height gain of
            // more than 0.5 asked for next.
            EXPECT_GT(controller->getPosition().x, 2.0);
            EXPECT_GT(controller->getPosition().y, kRestHeight + 0.5);
        }
        else
        {
            const double stopped = controller->getPosition().x;
            EXPECT_LT(stopped, 1.0);
            // Thirty further pushes must not let the capsule creep up the steep face little by
            // little.
            MoveRepeatedly(physkit::Vec3(0.1f, -0.05f, 0.0f), 30);
            EXPECT_NEAR(controller->getPosition().x, stopped, 0.01);
            EXPECT_NEAR(controller->getPosition().y, kRestHeight, 0.05);
        }
        ramp->getActor()->release();
    }
}

// A runner's capsule (radius 2, cylinder 4) running along ground boxes of growing length: far
// from the box's centre the sweep's contact with the ground it rests on comes back at the start of
// the motion with a normal that is not the ground's (the box's size swamps the rest gap). The
// controller goes on along a surface so nearly parallel to its motion instead of stopping as at a
// wall: every step moves it on by most of its length.
TEST_F(ControllerKitFixture, RunsTheWholeLengthOfALongGroundBox)
{
    for (float length : {200.0f, 2000.0f, 8000.0f})
    {
        SCOPED_TRACE(length);
        // Spans z from -100 to length - 100 with its top at y = -10. The runner's capsule reaches
        // up to -10 + 4.08 + 4 = -1.92, so it passes below the fixture's own ground, whose
        // underside is at -1.
        physkit::Shape* floor = AddBox(physkit::Vec3(0.0f, -10.5f, length * 0.5f - 100.0f),
                                       physkit::Vec3(200.0f, 0.5f, length * 0.5f));
        physkit::CapsuleControllerDesc desc = Desc();
        desc.radius = 2.0f;
        desc.height = 4.0f;
        // Rest height of the larger capsule is 2 + 2 + 0.08 = 4.08 above the floor; the extra 0.1
        // is taken up by the settling move.
        desc.position = physkit::ExtendedVec3(0.0, -10.0 + 4.08 + 0.1, 0.0);
        physkit::Controller* runner = manager->createController(desc);
        ASSERT_NE(runner, nullptr);
        runner->move(physkit::Vec3(0.0f, -0.2f, 0.0f), 0.001f, 0.0f, filters);
        const physkit::Vec3 step(0.0f, -0.222f, 3.8f);
        int shortSteps = 0;
        double z = runner->getPosition().z;
        // Ends 20 units before the box's far edge, so the runner still has ground under it at the
        // last check.
        while (z < length - 120.0f)
        {
            runner->move(step, 0.001f, 1.0f / 30.0f, filters);
            const double moved = runner->getPosition().z - z;
            // A step counts as short when it covers less than half of its 3.8, that is under 1.9.
            if (moved < step.z * 0.5f)
                ++shortSteps;
            // Gives up on a stuck runner; as the loop depends on progress in z, it would otherwise
            // not end.
            ASSERT_LT(shortSteps, 20) << "stopped at " << z;
            z = runner->getPosition().z;
        }
        // The limit of 20 above just bounds the loop. The test passes with no short step at all.
        EXPECT_EQ(shortSteps, 0);
        EXPECT_NEAR(runner->getPosition().y, -10.0 + 4.08, 0.05);
        runner->release();
        floor->getActor()->release();
    }
}

// One ground box of 200,000 units, the size a whole level's ground comes in: the runner settles
// 0.08 above it and runs on near its start, in its middle and near its far end, each stretch
// without a step cut short.
TEST_F(ControllerKitFixture, RunsOnAGroundBoxOfTwoHundredThousandUnits)
{
    constexpr float kLength = 200000.0f;
    physkit::Shape* floor = AddBox(physkit::Vec3(0.0f, -10.5f, kLength * 0.5f - 100.0f),
                                   physkit::Vec3(200.0f, 0.5f, kLength * 0.5f));
    physkit::CapsuleControllerDesc desc = Desc();
    desc.radius = 2.0f;
    desc.height = 4.0f;
    desc.position = physkit::ExtendedVec3(0.0, -10.0 + 4.08 + 0.1, 0.0);
    physkit::Controller* runner = manager->createController(desc);
    ASSERT_NE(runner, nullptr);
    const physkit::Vec3 step(0.0f, -0.222f, 3.8f);
    // Covers three stretches instead of the whole box, which would take over 50,000 moves of 3.8.
    for (double start : {0.0, 100000.0, 199000.0})
    {
        SCOPED_TRACE(start);
        runner->setPosition(physkit::ExtendedVec3(0.0, -10.0 + 4.08 + 0.1, start));
        // Settles the runner again after setPosition, which put it 0.1 above its rest height.
        runner->move(physkit::Vec3(0.0f, -0.2f, 0.0f), 0.001f, 0.0f, filters);
        double z = runner->getPosition().z;
        int shortSteps = 0;
        // 200 moves cover up to 760 units. From 199000 that ends at 199760, still short of the
        // box's edge at 199900.
        for (int frame = 0; frame < 200; ++frame)
        {
            runner->move(step, 0.001f, 1.0f / 30.0f, filters);
            const double moved = runner->getPosition().z - z;
            if (moved < step.z * 0.5f)
                ++shortSteps;
            z = runner->getPosition().z;
        }
        EXPECT_EQ(shortSteps, 0) << "reached " << z;
        // Allows a loss of a tenth: at least 684 of the 760 units must be covered.
        EXPECT_GT(z, start + 200 * step.z * 0.9);
        EXPECT_NEAR(runner->getPosition().y, -10.0 + 4.08, 0.05);
    }
    runner->release();
    floor->getActor()->release();
}

TEST_F(ControllerKitFixture, LandsWithTheBelowFlagAfterAFall)
{
    controller->setPosition(physkit::ExtendedVec3(0.0, 4.0, 0.0));
    int moves = 0;
    uint8_t flags = 0;
    // From 4.0 down to 1.08 are 2.92 units, so the thirtieth move of 0.1 should meet the ground.
    // The bound of 100 ends the loop if the flag does not come.
    while (moves < 100 && (flags & physkit::eCOLLISION_DOWN) == 0)
    {
        flags = controller->move(physkit::Vec3(0.0f, -0.1f, 0.0f), 0.001f, 0.02f, filters);
        ++moves;
    }
    // Compared as a whole value, so a side or up flag set along with the landing fails the test.
    EXPECT_EQ(flags, physkit::eCOLLISION_DOWN);
    EXPECT_NEAR(controller->getPosition().y, kRestHeight, 0.01);
    EXPECT_LT(moves, 40);
}

TEST_F(ControllerKitFixture, MoveThroughFreeSpaceReportsNothingAndAPreFilterLetsAShapeThrough)
{
    // At a centre height of 3 the capsule's lowest point is at 2, well clear of the ground.
    controller->setPosition(physkit::ExtendedVec3(0.0, 3.0, 0.0));
    EXPECT_EQ(controller->move(physkit::Vec3(0.5f, 0.0f, 0.0f), 0.001f, 0.0f, filters), 0);
    EXPECT_TRUE(hits.shapes.empty());
    EXPECT_NEAR(controller->getPosition().x, 0.5, 1e-5);

    // The wall covers x from 1.4 to 1.6, in the middle of the coming move from 0.5 to 2.5.
    physkit::Shape* wall = AddBox(physkit::Vec3(1.5f, 3.0f, 0.0f), physkit::Vec3(0.1f, 2.0f, 2.0f));
    IgnoreOneShape ignore;
    ignore.ignored = wall;
    physkit::ControllerFilters passing;
    passing.mFilterCallback = &ignore;
    EXPECT_EQ(controller->move(physkit::Vec3(2.0f, 0.0f, 0.0f), 0.001f, 0.0f, passing), 0);
    // The full 2.0 must be covered: a filtered shape neither stops the capsule nor is reported.
    EXPECT_NEAR(controller->getPosition().x, 2.5, 1e-5);
    EXPECT_TRUE(hits.shapes.empty());
}

TEST_F(ControllerKitFixture, AnotherControllerIsHitAndReportedAsAController)
{
    physkit::CapsuleControllerDesc desc = Desc();
    desc.position = physkit::ExtendedVec3(2.0, kRestHeight, 0.0);
    physkit::Controller* other = manager->createController(desc);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(manager->getNbControllers(), 2u);
    // Ten moves of 0.2 would end at x = 2.0, right inside the other capsule. Two radii of 0.3 keep
    // the centres more than 0.6 apart.
    MoveRepeatedly(physkit::Vec3(0.2f, 0.0f, 0.0f), 10);
    EXPECT_LT(controller->getPosition().x, 2.0 - 0.6);
    ASSERT_FALSE(hits.controllers.empty());
    EXPECT_EQ(hits.controllers.front(), other);
    other->release();
    EXPECT_EQ(manager->getNbControllers(), 1u);
}
} // namespace ControllerKitTest

namespace ControllerKitTest
{
// Answers touch for every candidate.
class TouchEverything final : public physkit::QueryFilterCallback
{
public:
    physkit::QueryHitType preFilter(const physkit::FilterData&, const physkit::Shape* shape,
                                    const physkit::RigidActor*, uint16_t&) override
    {
        // A skipped shape is dropped before it can become a touch; with null, no real shape is
        // dropped.
        return shape == skipped ? physkit::QueryHitType::eNONE : physkit::QueryHitType::eTOUCH;
    }
    physkit::QueryHitType postFilter(const physkit::FilterData&, const physkit::SweepHit&) override
    {
        return physkit::QueryHitType::eTOUCH;
    }
    const physkit::Shape* skipped = nullptr;
};

// Copies the shape pointers out during the call, because a small hit buffer is filled again for
// the next chunk. Returning true lets the query go on.
class TouchCollector final : public physkit::RaycastTouchCallback
{
public:
    bool processTouches(const physkit::RaycastHit* hits, uint32_t count) override
    {
        ++chunks;
        for (uint32_t i = 0; i < count; ++i)
            shapes.push_back(hits[i].shape);
        return true;
    }
    std::vector<physkit::Shape*> shapes;
    int chunks = 0;
};

// The filter flags are needed for the callbacks to take part; the static flag is needed for the
// boxes to be candidates.
constexpr uint16_t kAllActors =
    physkit::eQUERY_STATIC | physkit::eQUERY_DYNAMIC | physkit::eQUERY_PREFILTER | physkit::eQUERY_POSTFILTER;

TEST_F(ControllerKitFixture, RayFindsTheClosestBlockAndEveryTouch)
{
    physkit::Shape* boxes[3];
    // Boxes at x = 2, 4 and 6, at z = 10 away from the controller. Their lower faces are at y =
    // 0.5, so a ray at y = 1 meets them and not the ground.
    for (int i = 0; i < 3; ++i)
        boxes[i] = AddBox(physkit::Vec3(float(2 + 2 * i), 1.0f, 10.0f), physkit::Vec3(0.5f, 0.5f, 0.5f));
    const physkit::Vec3 origin(0.0f, 1.0f, 10.0f);
    const physkit::Vec3 along(1.0f, 0.0f, 0.0f);
    physkit::RaycastHit hit;
    ASSERT_TRUE(scene->raycast(origin, along, 100.0f, hit, 15, physkit::FilterData(), kAllActors, nullptr));
    EXPECT_EQ(hit.shape, boxes[0]);
    // The first box's near face is at 2 - 0.5 = 1.5, and its normal points back towards the ray's
    // origin.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3);
    EXPECT_NEAR(hit.position.x, 1.5f, 1e-3);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3);
    // A box has no triangles, so the face index holds the value for none.
    EXPECT_EQ(hit.faceIndex, 0xFFFFFFFFu);
    // Too short, and an infinite reach.
    EXPECT_FALSE(scene->raycast(origin, along, 1.0f, hit, 15, physkit::FilterData(), kAllActors, nullptr));
    ASSERT_TRUE(scene->raycast(origin, along, std::numeric_limits<float>::infinity(), hit, 15,
                               physkit::FilterData(), kAllActors, nullptr));
    EXPECT_EQ(hit.shape, boxes[0]);

    // All touches, handed out in chunks of the buffer; a pre-filter leaves one out.
    TouchEverything touch;
    physkit::RaycastHit buffer[2];
    TouchCollector collector;
    // The answer is false although three shapes are touched, because none of them blocks.
    EXPECT_FALSE(scene->raycastTouches(origin, along, 100.0f, buffer, 2, collector, nullptr, 15,
                                       physkit::FilterData(), kAllActors, &touch));
    EXPECT_EQ(collector.shapes.size(), 3u);
    // Three touches through a buffer of two arrive as a chunk of two and a chunk of one.
    EXPECT_EQ(collector.chunks, 2);
    touch.skipped = boxes[1];
    TouchCollector fewer;
    scene->raycastTouches(origin, along, 100.0f, buffer, 2, fewer, nullptr, 15, physkit::FilterData(),
                          kAllActors, &touch);
    EXPECT_EQ(fewer.shapes.size(), 2u);
    EXPECT_EQ(std::count(fewer.shapes.begin(), fewer.shapes.end(), boxes[1]), 0);

    // Without the static flag the static boxes are not candidates.
    EXPECT_FALSE(scene->raycast(origin, along, 100.0f, hit, 15, physkit::FilterData(),
                                physkit::eQUERY_DYNAMIC, nullptr));
}
} // namespace ControllerKitTest
