// Particle world collision against the physics scene: particles bounce off a box collider, in a
// world-space system and in a rotated local-space one, with the events in world space.
#include <gtest/gtest.h>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace PhysicsParticleCollisionTest
{
class ParticleWorldCollision : public PhysicsTest::PhysicsWorldTest
{
};

// The same world-space fall is run through both simulation spaces and both quality values, and
// each combination must give the same bounce.
TEST_F(ParticleWorldCollision, ParticlesBounceOffABoxInWorldAndRotatedLocalSpace)
{
    BoxCollider& box = Add<BoxCollider>(MakeObject("Floor", Vector3f(0, 0, 0)));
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
        for (int32_t quality : {0, 1})
        {
            // Settings, state, module and particles are built anew on each pass, so no event or
            // spent ray budget carries over to the next.
            ParticleSystemSettings settings{};
            settings.moveWithTransform = c.space;
            ParticleSystemRuntimeState state;
            state.localToWorld.SetTRS(Vector3f(0, 0, 0), c.rotation, Vector3f(1, 1, 1));
            // The inverse must be ready before the start values below are converted with it.
            InvertMatrix4x4Full(state.localToWorld, state.worldToLocal);
            state.raycastBudget = 4;
            CollisionModule collision;
            collision.SetEnabled(true);
            collision.type = 1;
            collision.quality = quality;
            collision.collisionMessages = true;
            ParticleArrays particles;
            size_t count = 1, oldCount = 0;
            const size_t start = particles.AddParticles(16, count, oldCount);
            // 0.45 above the box's centre (its top at 0.5), falling at 10 units per second.
            const Vector3f position = state.worldToLocal.MultiplyPoint3(Vector3f(0, 0.45f, 0));
            // In the turned case the world fall (0, -10, 0) becomes (-10, 0, 0) in local space and
            // the position becomes (0.45, 0, 0), so a module that mixed up the spaces would miss
            // the floor's top.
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
            // The particle was written at start; once the block is compacted it is read back at
            // index 0.
            particles.CompactNewBlock(start, oldCount, count);
            collision.Update(settings, state, particles, 0, 0.1f);

            const Vector3f moved = state.localToWorld.MultiplyPoint3(
                Vector3f(particles.position[0][0], particles.position[1][0], particles.position[2][0]));
            const Vector3f turned = state.localToWorld.MultiplyVector3(
                Vector3f(particles.velocity[0][0], particles.velocity[1][0], particles.velocity[2][0]));
            // The position counts as the end of the step. A size of 0.1 means a radius of 0.05, so
            // contact is at 0.5 + 0.05 = 0.55; the particle is 0.1 below that and is mirrored to
            // 0.55 + 0.1 = 0.65.
            EXPECT_NEAR(moved.y, 0.65f, 1e-3f) << c.name << " quality " << quality;
            EXPECT_NEAR(turned.y, 10.0f, 1e-3f) << c.name << " quality " << quality;
            EXPECT_NEAR(moved.x, 0.0f, 1e-4f) << c.name << " quality " << quality;
            ASSERT_EQ(particles.collisionEvents.size(), 1u) << c.name << " quality " << quality;
            const ParticleCollisionEvent& event = particles.collisionEvents[0];
            // The event gives the particle's centre at contact, not the point on the box's surface
            // at 0.5.
            EXPECT_NEAR(event.intersection.y, 0.55f, 1e-3f) << c.name;
            EXPECT_NEAR(event.normal.y, 1.0f, 1e-3f) << c.name;
            // This is the velocity before the bounce, while the particle itself already moves at
            // +10.
            EXPECT_NEAR(event.velocity.y, -10.0f, 1e-3f) << c.name;
            EXPECT_EQ(event.colliderInstanceID, box.GetInstanceID());
            // Without a rigid body the collider's own ID stands in for the body's.
            EXPECT_EQ(event.bodyInstanceID, box.GetInstanceID());
        }
    }
}
} // namespace PhysicsParticleCollisionTest
