// The module objects: constructed enabled states, Reset returning every member to its default
// (the force module keeping its enabled state), and the trail vertex count.
#include <gtest/gtest.h>
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

// The tests build module objects directly, with no engine started, change their public fields and
// check what one call leaves behind. Values are moved off their defaults first, so a call that
// does nothing would fail.
TEST(ParticleSystemModuleObjects, ResetRestoresDefaultsAndTheForceModuleKeepsItsEnabledState)
{
    ForceModule force;
    EXPECT_FALSE(force.GetEnabled());
    force.SetEnabled(true);
    force.x.scalar = 7.0f;
    force.randomizePerFrame = true;
    force.Reset();
    EXPECT_TRUE(force.GetEnabled());
    EXPECT_EQ(force.x.scalar, 0.0f);
    EXPECT_FALSE(force.randomizePerFrame);

    InitialModule initial;
    initial.SetEnabled(false);
    initial.maxNumParticles = 3;
    initial.Reset();
    // True is the default here, so the false set above must not survive, unlike the force module's
    // flag.
    EXPECT_TRUE(initial.GetEnabled());
    EXPECT_EQ(initial.maxNumParticles, 1000);
}

TEST(ParticleSystemModuleObjects, LightsReseedRestartsTheEvenDistribution)
{
    LightsModule lights;
    lights.evenAccumulator = 0.75f;
    lights.SeedRandom(0);
    // The 0.75 set before seeding must be gone, or the next lights would continue the old
    // sequence.
    EXPECT_EQ(lights.evenAccumulator, 0.0f);
    EXPECT_NEAR(double(lights.random.GetFloat()), 0.5841396, 5e-8);
}

TEST(ParticleSystemModuleObjects, TrailVerticesCountTwicePointsPlusFourPerParticleWithPoints)
{
    ParticleArrays particles;
    size_t count = 3, oldCount = 0;
    const size_t start = particles.AddParticles(1000, count, oldCount);
    particles.CompactNewBlock(start, oldCount, count);
    particles.SetUsesTrails(true);
    // Particle 1 gets no points and must add nothing, not even the constant 4: 8 + 14 = 22.
    particles.trails.count[0] = 2;
    particles.trails.count[2] = 5;
    TrailModule trail;
    trail.ComputeVertexCount(particles);
    EXPECT_EQ(trail.vertexCount, (2u * 2 + 4) + (2u * 5 + 4));
}
