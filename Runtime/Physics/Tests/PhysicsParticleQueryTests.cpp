/*
 * Sends particle batches through the raycast slot and checks which colliders they hit, as sweeps
 * that return hit records and as touch tests that write a result per column. Each test fills a
 * record with still particles far from the boxes, then overwrites just the columns it needs, so a
 * hit can only come from those. The last test leaves the slot aside and checks the manager's shape
 * bounds directly.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace PhysicsParticleQueryTest
{
// Unit boxes; particles of radius 0.1 in batch records of four.
class ParticleQueryFixture : public PhysicsTest::PhysicsWorldTest
{
protected:
    BoxCollider& AddBoxAt(const char* name, const Vector3f& position)
    {
        GameObject& object = MakeObject(name, position);
        return Add<BoxCollider>(object);
    }

    // Column c of the record: particle index, start, end and radius 0.1.
    static void SetColumn(ParticleBatchRecord& record, int c, int32_t index, const Vector3f& start,
                          const Vector3f& end)
    {
        record.indices[c] = index;
        record.startX[c] = start.x;
        record.startY[c] = start.y;
        record.startZ[c] = start.z;
        record.endX[c] = end.x;
        record.endY[c] = end.y;
        record.endZ[c] = end.z;
        record.radius[c] = 0.1f;
    }

    // A record whose four columns stand still at the position.
    static ParticleBatchRecord StillRecord(const Vector3f& position)
    {
        // Zeroes the whole record first; then each column gets its own number as particle index
        // and a sweep of no length.
        ParticleBatchRecord record{};
        for (int c = 0; c < 4; ++c)
            SetColumn(record, c, c, position, position);
        return record;
    }

    IRaycast& Slot() { return *GetIRaycast(); }
};

TEST_F(ParticleQueryFixture, ASweptParticleStopsWithItsCentreJustOffTheSurface)
{
    BoxCollider& box = AddBoxAt("Box", Vector3f(2, 0, 0));
    ParticleBatchRecord record = StillRecord(Vector3f(-5, 5, 0));
    // Index 3 is the highest one below a count of 4, so the last call can drop this particle just
    // by passing 3.
    SetColumn(record, 1, 3, Vector3f(0, 0, 0), Vector3f(3, 0, 0));
    dynamic_array<ParticleCollisionHit> hits;
    Slot().BatchSweepParticles(&record, 4, hits, 0xFFFFFFFFu, false, 8, 0, false);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].particleIndex, 3);
    EXPECT_EQ(hits[0].colliderInstanceID, box.GetInstanceID());
    // The box has no rigid body, so the collider's ID is reported in both fields.
    EXPECT_EQ(hits[0].rigidbodyInstanceID, box.GetInstanceID());
    EXPECT_NEAR(hits[0].direction.x, 1.0f, 1e-5);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3);
    // The point is the particle's centre at contact: the near face at 2 - 0.5 = 1.5, less the
    // radius 0.1, gives 1.4.
    EXPECT_NEAR(hits[0].point.x, 1.4f, 1e-3);
    // Short of the box, or on a layer outside the mask: nothing.
    SetColumn(record, 1, 3, Vector3f(0, 0, 0), Vector3f(1.2f, 0, 0));
    // The shortened sweep ends at 1.2, and with the radius it reaches 1.3, still 0.2 short of the
    // face at 1.5.
    hits.clear();
    Slot().BatchSweepParticles(&record, 4, hits, 0xFFFFFFFFu, false, 8, 0, false);
    EXPECT_TRUE(hits.empty());
    SetColumn(record, 1, 3, Vector3f(0, 0, 0), Vector3f(3, 0, 0));
    Slot().BatchSweepParticles(&record, 4, hits, 0u, false, 8, 0, false);
    EXPECT_TRUE(hits.empty());
    // A column whose index is not below the particle count is skipped.
    Slot().BatchSweepParticles(&record, 3, hits, 0xFFFFFFFFu, false, 8, 0, false);
    EXPECT_TRUE(hits.empty());
}

TEST_F(ParticleQueryFixture, InteriorCollisionsHitAShapeTheSphereStartsInAndStillParticlesSweepNothing)
{
    AddBoxAt("Box", Vector3f(2, 0, 0));
    ParticleBatchRecord record = StillRecord(Vector3f(-5, 5, 0));
    // Still, overlapping the box's near face.
    SetColumn(record, 2, 3, Vector3f(1.45f, 0, 0), Vector3f(1.45f, 0, 0));
    dynamic_array<ParticleCollisionHit> hits;
    // The sphere spans 1.35 to 1.55 and so cuts the face at 1.5, but a sweep without length finds
    // nothing unless the last argument asks for interior collisions.
    Slot().BatchSweepParticles(&record, 4, hits, 0xFFFFFFFFu, false, 8, 0, false);
    EXPECT_TRUE(hits.empty());
    Slot().BatchSweepParticles(&record, 4, hits, 0xFFFFFFFFu, false, 8, 0, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].particleIndex, 3);
    // Start and end are the same point, so there is no direction to report and it stays zero.
    EXPECT_EQ(hits[0].direction.x, 0.0f);
    // The normal points from the kit's hit position (on the face) to the start.
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3);
}

TEST_F(ParticleQueryFixture, TriggersDynamicBodiesAndTheCandidateLimitDecideWhatIsSwept)
{
    BoxCollider& trigger = AddBoxAt("Trigger", Vector3f(2, 0, 0));
    trigger.SetIsTrigger(true);
    GameObject& moving = MakeObject("Moving", Vector3f(2, 3, 0));
    BoxCollider& dynamicBox = Add<BoxCollider>(moving);
    Rigidbody& body = Add<Rigidbody>(moving);
    body.SetUseGravity(false);
    ParticleBatchRecord record = StillRecord(Vector3f(-5, 5, 0));
    // Column 0 is aimed at the trigger and column 1 at the dynamic box, so the hit's collider ID
    // tells which one was let through.
    SetColumn(record, 0, 0, Vector3f(0, 0, 0), Vector3f(3, 0, 0));
    SetColumn(record, 1, 1, Vector3f(0, 3, 0), Vector3f(3, 3, 0));
    dynamic_array<ParticleCollisionHit> hits;
    Slot().BatchSweepParticles(&record, 4, hits, 0xFFFFFFFFu, false, 8, 2, false);
    EXPECT_TRUE(hits.empty()); // the trigger is skipped, the dynamic body not asked for
    Slot().BatchSweepParticles(&record, 4, hits, 0xFFFFFFFFu, true, 8, 2, false);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].colliderInstanceID, dynamicBox.GetInstanceID());
    // With a rigid body present the two IDs differ: the collider's is the box's and this one is
    // the body's.
    EXPECT_EQ(hits[0].rigidbodyInstanceID, body.GetInstanceID());

    // Two static boxes with room for one candidate: only one of them is swept.
    AddBoxAt("A", Vector3f(2, -3, 0));
    AddBoxAt("B", Vector3f(2, -6, 0));
    ParticleBatchRecord two = StillRecord(Vector3f(-5, 5, 0));
    // Each of the two particles needs a box of its own, so the number of hits equals the number of
    // boxes that were candidates.
    SetColumn(two, 0, 0, Vector3f(0, -3, 0), Vector3f(3, -3, 0));
    SetColumn(two, 1, 1, Vector3f(0, -6, 0), Vector3f(3, -6, 0));
    hits.clear();
    Slot().BatchSweepParticles(&two, 4, hits, 0xFFFFFFFFu, false, 8, 1, false);
    EXPECT_EQ(hits.size(), 2u);
    hits.clear();
    // The limit is shared by the particles and not granted to each: with 1, one of the two goes
    // without its box and the count drops from 2 to 1.
    Slot().BatchSweepParticles(&two, 4, hits, 0xFFFFFFFFu, false, 1, 1, false);
    EXPECT_EQ(hits.size(), 1u);
    hits.clear();
    // A limit of zero leaves no candidates and so no hits.
    Slot().BatchSweepParticles(&two, 4, hits, 0xFFFFFFFFu, false, 0, 1, false);
    EXPECT_TRUE(hits.empty());
}

TEST_F(ParticleQueryFixture, TouchResultsMarkTheParticlesWhoseSweepsMeetAListedCollider)
{
    BoxCollider& listed = AddBoxAt("Listed", Vector3f(2, 0, 0));
    BoxCollider& unlisted = AddBoxAt("Unlisted", Vector3f(2, 3, 0));
    (void)unlisted;
    ParticleTouchBatchRecord record{};
    record.particles = StillRecord(Vector3f(-5, 5, 0));
    SetColumn(record.particles, 0, 0, Vector3f(0, 0, 0), Vector3f(3, 0, 0));
    SetColumn(record.particles, 1, 1, Vector3f(0, 3, 0), Vector3f(3, 3, 0));
    // This particle stands still inside the listed box. Touching needs no movement, unlike a sweep
    // without interior collisions.
    SetColumn(record.particles, 2, 2, Vector3f(2, 0, 0), Vector3f(2, 0, 0));
    // A stale value in a column that touches nothing: it must come back as 0, which shows that
    // misses are written and not just left alone.
    record.results[3] = 9;
    dynamic_array<Object*> colliders;
    colliders.push_back(&listed);
    Slot().BatchTouchColliders(&record, 4, colliders);
    EXPECT_EQ(record.results[0], 1);
    // The sweep does run through a box, but one that is not in the list.
    EXPECT_EQ(record.results[1], 0);
    EXPECT_EQ(record.results[2], 1);
    EXPECT_EQ(record.results[3], 0);
}

TEST_F(ParticleQueryFixture, ShapeWorldBoundsAreTheKitBoundsGrownByATinyMargin)
{
    GameObject& object = MakeObject("Box", Vector3f(1, 2, 3));
    BoxCollider& box = Add<BoxCollider>(object);
    box.SetSize(Vector3f(2, 4, 6));
    // The shape is dereferenced below, so the test has to stop here if there is none.
    ASSERT_NE(box.GetShape(), nullptr);
    Vector3f centre, extents;
    PhysicsManager::GetShapeWorldBounds(*box.GetShape(), *box.GetShape()->getActor(), centre, extents);
    EXPECT_NEAR(centre.x, 1.0f, 1e-5);
    EXPECT_NEAR(centre.z, 3.0f, 1e-5);
    // Half of size 2 plus the margin of 1e-5. The tolerance is ten times smaller than the margin,
    // so bounds without it would fail.
    EXPECT_NEAR(extents.x, 1.0f + 1e-5f, 1e-6);
    EXPECT_NEAR(extents.y, 2.0f + 1e-5f, 1e-6);
    EXPECT_NEAR(extents.z, 3.0f + 1e-5f, 1e-6);
}
} // namespace PhysicsParticleQueryTest
