// Particles and the 2D physics: circles swept in batches of four to the first solid collider, the
// collision module bouncing particles off a 2D box in a world-space and a rotated local-space
// system with the events in world space, and the trigger module's test against 2D colliders.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/RaycastInterface.h"

using namespace Physics2DTest;

namespace
{
using Physics2DParticleQueryTest = World2DTest;

// One record of four columns; column c moves from (x, y) by (dx, dy) with radius r.
void SetColumn(ParticleBatchRecord& record, int c, int32_t index, Vector2f from, Vector2f by, float r)
{
    record.indices[c] = index;
    record.startX[c] = from.x;
    record.startY[c] = from.y;
    record.startZ[c] = 2.0f;
    record.endX[c] = from.x + by.x;
    record.endY[c] = from.y + by.y;
    record.endZ[c] = 2.0f;
    record.radius[c] = r;
}

TEST_F(Physics2DParticleQueryTest, SweepsStopAtTheFirstSolidColliderAndSkipTriggersAndTheUnmoved)
{
    BoxCollider2D& floor = AddBox(MakeObject("floor", Vector3f(0, 0, 0)), Vector2f(10, 1));
    BoxCollider2D& trigger = AddBox(MakeObject("trigger", Vector3f(6, 0, 0)), Vector2f(1, 10));
    trigger.SetIsTrigger(true);
    ParticleBatchRecord records[2]{};
    // 0 falls onto the floor's top (y = 0.5); 1 rests above it; 2 passes through the trigger only;
    // 3 is a filler column (index = the count) that falls onto the floor too.
    SetColumn(records[0], 0, 0, Vector2f(1, 2), Vector2f(0, -3), 0.25f);
    SetColumn(records[0], 1, 1, Vector2f(-1, 2), Vector2f(0, 0), 0.25f);
    SetColumn(records[0], 2, 2, Vector2f(4, 6), Vector2f(4, 0), 0.25f);
    SetColumn(records[0], 3, 5, Vector2f(2, 2), Vector2f(0, -3), 0.25f);
    SetColumn(records[1], 0, 4, Vector2f(-2, -3), Vector2f(0, 3), 0.25f);
    for (int c = 1; c < 4; ++c)
        SetColumn(records[1], c, 5, Vector2f(-2, -3), Vector2f(0, 2), 0.25f);
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    IPhysics2D* physics = GetIPhysics2D();
    ASSERT_NE(physics, nullptr);
    physics->BatchSweepParticles(records, 5, hits, 0xFFFFFFFFu, 256);
    ASSERT_EQ(hits.size(), 2u);
    const ParticleCollisionHit& down = hits[0];
    EXPECT_EQ(down.particleIndex, 0);
    EXPECT_EQ(down.colliderInstanceID, floor.GetInstanceID());
    EXPECT_EQ(down.rigidbodyInstanceID, floor.GetInstanceID()) << "no body: the collider itself";
    EXPECT_NEAR(down.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(down.normal.z, 0.0f);
    // The circle's centre rests a radius above the top (Box2D's polygon skin aside).
    EXPECT_NEAR(down.point.y, 0.75f, 0.02f);
    EXPECT_EQ(down.point.z, 2.0f);
    EXPECT_NEAR(down.direction.y, -1.0f, 1e-6f);
    const ParticleCollisionHit& up = hits[1];
    EXPECT_EQ(up.particleIndex, 4);
    EXPECT_NEAR(up.normal.y, -1.0f, 1e-4f) << "from below, the bottom face";

    hits.clear();
    physics->BatchSweepParticles(records, 5, hits, 0u, 256);
    EXPECT_TRUE(hits.empty()) << "no layer";
}

TEST_F(Physics2DParticleQueryTest, ParticlesBounceOffABoxInWorldAndRotatedLocalSpace)
{
    BoxCollider2D& box = AddBox(MakeObject("Floor", Vector3f(0, 0, 0)), Vector2f(1, 1));
    struct Case
    {
        const char* name;
        int32_t space;
        Quaternionf rotation;
    };
    const Case cases[] = {
        {"world", 1, Quaternionf::identity},
        {"local, turned a quarter about z", 0, AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707963f)},
    };
    for (const Case& c : cases)
    {
        ParticleSystemSettings settings{};
        settings.moveWithTransform = c.space;
        ParticleSystemRuntimeState state;
        state.localToWorld.SetTRS(Vector3f(0, 0, 0), c.rotation, Vector3f(1, 1, 1));
        InvertMatrix4x4Full(state.localToWorld, state.worldToLocal);
        state.raycastBudget = 4;
        CollisionModule collision;
        collision.SetEnabled(true);
        collision.type = 1;
        collision.collisionMode = 1;
        collision.collisionMessages = true;
        ParticleArrays particles;
        size_t count = 1, oldCount = 0;
        const size_t start = particles.AddParticles(16, count, oldCount);
        // 0.45 above the box's centre (its top at 0.5), falling at 10 units per second.
        const Vector3f position = state.worldToLocal.MultiplyPoint3(Vector3f(0, 0.45f, 0));
        const Vector3f velocity = state.worldToLocal.MultiplyVector3(Vector3f(0, -10, 0));
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][start] = position[a];
            particles.velocity[a][start] = velocity[a];
            particles.animatedVelocity[a][start] = 0.0f;
        }
        particles.size[0][start] = 0.1f;
        particles.agePercent[start] = 0.0f;
        particles.invStartLifetime[start] = 0.5f;
        particles.CompactNewBlock(start, oldCount, count);
        collision.Update(settings, state, particles, 0, 0.1f);

        const Vector3f moved = state.localToWorld.MultiplyPoint3(
            Vector3f(particles.position[0][0], particles.position[1][0], particles.position[2][0]));
        const Vector3f turned = state.localToWorld.MultiplyVector3(
            Vector3f(particles.velocity[0][0], particles.velocity[1][0], particles.velocity[2][0]));
        // The contact 0.55 above the centre (top 0.5 plus radius 0.05, and the polygon skin).
        EXPECT_NEAR(moved.y, 0.65f, 0.03f) << c.name;
        EXPECT_NEAR(turned.y, 10.0f, 1e-3f) << c.name;
        EXPECT_NEAR(moved.x, 0.0f, 1e-4f) << c.name;
        ASSERT_EQ(particles.collisionEvents.size(), 1u) << c.name;
        const ParticleCollisionEvent& event = particles.collisionEvents[0];
        EXPECT_NEAR(event.intersection.y, 0.55f, 0.015f) << c.name;
        EXPECT_NEAR(event.normal.y, 1.0f, 1e-3f) << c.name;
        EXPECT_NEAR(event.velocity.y, -10.0f, 1e-3f) << c.name;
        EXPECT_EQ(event.colliderInstanceID, box.GetInstanceID());
    }
}
// The trigger module finds a 2D trigger box on a referenced object: the particle ending inside
// and the one sweeping through it are inside, the one beside it outside.
TEST_F(Physics2DParticleQueryTest, TriggersFindParticlesInsideATwoDimensionalCollider)
{
    GameObject& zone = MakeObject("Zone", Vector3f(0, 0, 0));
    BoxCollider2D& box = AddBox(zone, Vector2f(2, 2));
    box.SetIsTrigger(true);
    ParticleSystemSettings settings{};
    settings.moveWithTransform = 1;
    ParticleSystemRuntimeState state;
    TriggerModule trigger;
    trigger.SetEnabled(true);
    trigger.inside = kTriggerCallback;
    trigger.outside = kTriggerCallback;
    trigger.collisionShapeIDs[0] = zone.GetInstanceID();
    trigger.PrepareColliders();
    ParticleArrays particles;
    size_t count = 3, oldCount = 0;
    const size_t start = particles.AddParticles(16, count, oldCount);
    // 0 ends inside; 1 crosses the box within the step (from x = -5 to x = 5); 2 stays beside it.
    const Vector3f positions[3] = {Vector3f(0.5f, 0, 0), Vector3f(5, 0, 0), Vector3f(5, 5, 0)};
    const Vector3f velocities[3] = {Vector3f(0, 0, 0), Vector3f(100, 0, 0), Vector3f(0, 0, 0)};
    for (size_t i = 0; i < 3; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][start + i] = positions[i][a];
            particles.velocity[a][start + i] = velocities[i][a];
            particles.animatedVelocity[a][start + i] = 0.0f;
        }
        particles.size[0][start + i] = 0.2f;
        particles.agePercent[start + i] = 0.0f;
        particles.invStartLifetime[start + i] = 0.5f;
    }
    particles.CompactNewBlock(start, oldCount, count);
    trigger.Update(settings, state, particles, 0, 0.1f);
    ASSERT_EQ(particles.triggerLists[kTriggerListInside].size(), 2u);
    EXPECT_EQ(particles.triggerLists[kTriggerListInside][0], 0u);
    EXPECT_EQ(particles.triggerLists[kTriggerListInside][1], 1u);
    ASSERT_EQ(particles.triggerLists[kTriggerListOutside].size(), 1u);
    EXPECT_EQ(particles.triggerLists[kTriggerListOutside][0], 2u);
    trigger.ReleaseColliders();
}
} // namespace
