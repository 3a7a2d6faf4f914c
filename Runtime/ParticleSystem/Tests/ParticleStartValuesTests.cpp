// The initial module's start routines: batches of four with skipped groups, the lifetime and size
// floors, rotation signs, the draws that depend on the optional arrays, direct emission with its
// overrides, and the start gravity with its once-per-process warning.
#include <gtest/gtest.h>
#include <cmath>
#include <thread>
#include <vector>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"

namespace
{
// A started particle gets x = 2 from the fixture's frame, so an x that still reads -777 proves
// that nothing wrote to that entry.
constexpr float kSentinel = -777.0f;

// Arrays of `size` particles whose positions hold a sentinel, and a frame at (2, 3, 4) whose
// axis is z.
struct StartFixture
{
    ParticleSystemSettings settings;
    InitialModule initial;
    ParticleArrays particles;
    Matrix4x4f frame;

    // The default size of 8 holds two whole groups of four. `threeD` only turns on the extra size
    // and rotation arrays; the module's own `size3D` is a separate switch that a test sets itself.
    explicit StartFixture(size_t size = 8, bool threeD = false)
    {
        settings.randomSeed = 42;
        initial.SeedRandom(settings);
        particles.SetUses3DSize(threeD);
        particles.SetUses3DRotation(threeD);
        particles.Reserve(32);
        particles.Resize(size);
        // Only the x array is filled, so the tests look at `position[0]` to find entries that were
        // left alone.
        for (size_t i = 0; i < size; ++i)
            particles.position[0][i] = kSentinel;
        frame = Matrix4x4f::identity;
        frame.SetTranslate(Vector3f(2.0f, 3.0f, 4.0f));
    }

    // Starts the batch at index 0 with the emitter standing still. The count goes in as the number
    // of particles already present and comes back raised by those that were started.
    size_t Start(const EmissionBatch& batch)
    {
        size_t count = 0;
        initial.StartParticles(settings, particles, frame, Vector3f(0.0f, 0.0f, 0.0f), batch, count);
        return count;
    }
};

ColorRGBA32 Colour(uint32_t rgba)
{
    ColorRGBA32 c;
    c.SetUInt32(rgba);
    return c;
}

// The first `spread` particles are continuous: particle n has age `ageOffset` + `spacing` x
// (`indexBase` + n). The rest are burst particles, whose age is `ageOffset` alone. With the
// defaults every particle starts at age 0.
EmissionBatch Batch(uint32_t count, float ageOffset = 0.0f, float spacing = 0.0f, uint32_t spread = 0,
                    float indexBase = 0.0f)
{
    EmissionBatch batch;
    batch.time = 1.0f;
    batch.count = count;
    batch.ageOffset = ageOffset;
    batch.spacing = spacing;
    batch.spreadCount = spread;
    batch.indexBase = indexBase;
    return batch;
}
} // namespace

TEST(ParticleStartValues, ABatchOfSixWritesTwoGroupsAndCountsSix)
{
    StartFixture f;
    EXPECT_EQ(f.Start(Batch(6, 0.0f, 0.1f, 6)), 6u);
    // The loop runs to 8, not 6: the second group is written as a whole, so entries 6 and 7 hold
    // start values although they are not counted. The arrays must therefore have room for the
    // count rounded up to a multiple of four.
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(f.particles.position[0][i], 2.0f) << i;
        EXPECT_EQ(f.particles.position[2][i], 4.0f) << i;
        EXPECT_EQ(f.particles.velocity[2][i], 1.0f) << i;
        EXPECT_FLOAT_EQ(f.particles.invStartLifetime[i], 1.0f / 5.0f) << i;
    }
    // Continuous particles are spaced: particle n has waited spacing x n of its 5 s.
    EXPECT_FLOAT_EQ(f.particles.agePercent[3], 100.0f * 0.3f / 5.0f);
}

TEST(ParticleStartValues, AGroupWhoseFourParticlesAreAllOverIsSkipped)
{
    StartFixture f;
    // Ages 5, 6, 7, 8 for the four continuous ones (lifetime 5), 4 for the two burst ones.
    EXPECT_EQ(f.Start(Batch(6, 4.0f, 1.0f, 4, 1.0f)), 2u);
    // The skipped group does not move the write position, so the burst particles land at index 0
    // with 4 of 5 s gone, which is 80 per cent. An age equal to the lifetime already counts as
    // over, as the first particle's age of 5 shows.
    EXPECT_FLOAT_EQ(f.particles.agePercent[0], 100.0f * 4.0f / 5.0f);
    EXPECT_EQ(f.particles.position[0][4], kSentinel);
}

TEST(ParticleStartValues, LifetimeAndSizeFloors)
{
    StartFixture f;
    f.initial.startLifetime.scalar = 0.0f;
    f.initial.startLifetime.BuildOptimizedCurves();
    f.initial.startSize.scalar = -3.0f;
    f.initial.startSize.BuildOptimizedCurves();
    EXPECT_EQ(f.Start(Batch(1)), 1u);
    // The floor keeps the reciprocal finite for a lifetime of 0.
    EXPECT_FLOAT_EQ(f.particles.invStartLifetime[0], 1.0f / kMinStartLifetime);
    EXPECT_EQ(f.particles.agePercent[0], 0.0f);
    // One frame of 1/30 s ages it by 100 x dt / lifetime per cent: past 100, removed after it.
    EXPECT_GT(100.0f * (1.0f / 30.0f) * f.particles.invStartLifetime[0], 100.0f);
    // The negative size of -3 is raised to 0.
    EXPECT_EQ(f.particles.size[0][0], 0.0f);
    // A batch that already waited longer than that lifetime is skipped whole.
    size_t count = 1;
    f.initial.StartParticles(f.settings, f.particles, f.frame, Vector3f(0.0f, 0.0f, 0.0f), Batch(1, 0.001f),
                             count);
    EXPECT_EQ(count, 1u);
}

TEST(ParticleStartValues, RandomizeRotationDirectionNegatesItsShare)
{
    // Shares of 0 and 1 leave nothing to chance, so the expected sign holds for whatever numbers
    // are drawn.
    for (float share : {0.0f, 1.0f})
    {
        StartFixture f;
        f.initial.randomizeRotationDirection = share;
        f.initial.startRotation.scalar = 1.5f;
        f.initial.startRotation.BuildOptimizedCurves();
        EXPECT_EQ(f.Start(Batch(8)), 8u);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(f.particles.rotation[2][i], share == 0.0f ? 1.5f : -1.5f) << i;
    }
}

TEST(ParticleStartValues, WithoutSize3DTheAxesShareTheSizeAndDrawNothing)
{
    // Both calls build a fresh fixture with the same seed, so their random streams begin alike and
    // `size3D` is the only difference between them. `sizes` must have room for three floats.
    auto colours = [](bool size3D, float* sizes)
    {
        StartFixture f(8, true);
        f.initial.size3D = size3D;
        // A y size of 7 would show up in the flat run if the separate curve were read there.
        f.initial.startSizeY.scalar = 7.0f;
        f.initial.startSizeY.BuildOptimizedCurves();
        // A colour picked between two ends needs a random draw, which makes it a probe for how
        // many draws came before it.
        f.initial.startColor.minMaxState = kMMGRandomBetweenTwoColors;
        f.initial.startColor.minColor = ColorRGBA32(0, 0, 0, 0);
        f.Start(Batch(4));
        sizes[0] = f.particles.size[0][0];
        sizes[1] = f.particles.size[1][0];
        sizes[2] = f.particles.size[2][0];
        return f.particles.color[0];
    };
    float flat[3], separate[3];
    const uint32_t flatColour = colours(false, flat);
    const uint32_t separateColour = colours(true, separate);
    EXPECT_EQ(flat[1], flat[0]);
    EXPECT_EQ(flat[2], flat[0]);
    EXPECT_EQ(separate[1], 7.0f);
    // The two extra draws of the separate sizes move the colour's draw.
    EXPECT_NE(flatColour, separateColour);
}

TEST(ParticleStartValues, DirectEmissionAppliesTheOverrides)
{
    StartFixture f(8, true);
    f.initial.startColor.maxColor = ColorRGBA32(200, 200, 200, 255);
    f.initial.startRotation.scalar = 1.0f;
    f.initial.startRotation.BuildOptimizedCurves();
    f.particles.SetUsesAxisOfRotation();
    f.initial.SetEmitOverrides(ColorRGBA32(255, 128, 0, 255), Vector3f(2.0f, 3.0f, 4.0f),
                               Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1.0f, 0.0f, 0.0f));
    // The last argument is the first index to start; everything from there to the end of the
    // arrays is started. Index 2 lies inside a group of four, and the untouched entry 1 shows that
    // the start is not rounded down.
    f.initial.StartParticlesDirect(f.settings, f.particles, f.frame, 1.0f, 2);
    EXPECT_EQ(f.particles.position[0][1], kSentinel);
    for (size_t i = 2; i < 8; ++i)
    {
        // The override multiplies the start colour per channel: 200 x 128 / 255 is 100.4, stored
        // as 100.
        EXPECT_EQ(Colour(f.particles.color[i]), ColorRGBA32(200, 100, 0, 255)) << i;
        EXPECT_EQ(f.particles.agePercent[i], 0.0f);
        EXPECT_EQ(f.particles.size[0][i], 2.0f);
        EXPECT_EQ(f.particles.size[1][i], 3.0f);
        EXPECT_EQ(f.particles.size[2][i], 4.0f);
        // Without rotation3D the x and y rotations stay 0 whatever the offsets.
        EXPECT_EQ(f.particles.rotation[0][i], 0.0f);
        // The rotation override is added to the start rotation: 1.0 + 0.5.
        EXPECT_EQ(f.particles.rotation[2][i], 1.5f);
        EXPECT_EQ(f.particles.axisOfRotation[0][i], 1.0f);
        EXPECT_EQ(f.particles.axisOfRotation[1][i], 0.0f);
    }
    // 255 must act as exactly one. Dividing by 256 instead would turn the 7 into 6.
    EXPECT_EQ(MultiplyColor8(ColorRGBA32(255, 255, 255, 255), ColorRGBA32(7, 0, 255, 128)),
              ColorRGBA32(7, 0, 255, 128));
}

TEST(ParticleStartValues, StartGravityWithoutPhysicsWarnsOnceForManySystems)
{
    // The warning flag outlives a test, so an earlier test in the same process could have used up
    // the single message.
    ResetParticleGravityWarningForTests();
    LogCapture log;
    InitialModule modules[5];
    for (InitialModule& module : modules)
    {
        module.gravityModifier.scalar = 1.0f;
        module.gravityModifier.BuildOptimizedCurves();
        const Vector3f g = module.GetGravity();
        EXPECT_FLOAT_EQ(g.y, -9.81f);
    }
    size_t warnings = 0;
    // Matching the text keeps other log entries out of the count; the double space before "of" is
    // part of the message.
    for (const CapturedLog& entry : log.Messages())
        if (entry.message.find(
                "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so "
                "using a default value  of 9.81m/sec/sec for gravity.") != std::string::npos)
        {
            ++warnings;
            EXPECT_EQ(entry.type, kLogTypeWarning);
        }
    EXPECT_EQ(warnings, 1u);
    // A zero modifier asks for no gravity at all.
    InitialModule none;
    EXPECT_EQ(none.GetGravity().y, 0.0f);
}

TEST(ParticleStartValues, UpdateJobsAskingForGravityAtOnceLogTheWarningOnce)
{
    ResetParticleGravityWarningForTests();
    LogCapture log;
    constexpr int kThreads = 8;
    InitialModule modules[kThreads];
    Rendezvous start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        modules[i].gravityModifier.scalar = 1.0f;
        modules[i].gravityModifier.BuildOptimizedCurves();
        // `i` is captured by value because the loop goes on changing it. Each thread uses its own
        // module, which leaves the warning as the state they compete for.
        threads.emplace_back(
            [&, i]
            {
                start.Arrive();
                modules[i].GetGravity();
            });
    }
    // The threads use `modules` and `start` by reference, so they must end before the count is
    // read and before those locals go away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(log.Count(kLogTypeWarning), 1u);
    EXPECT_TRUE(WasParticleGravityWarningLogged());
}

TEST(ParticleStartValues, ApplyStartGravityInWorldAndLocalSpace)
{
    ResetParticleGravityWarningForTests();
    LogCapture log;
    for (int space : {1, 0})
    {
        StartFixture f(4);
        f.settings.moveWithTransform = space;
        f.initial.gravityModifier.scalar = 2.0f;
        f.initial.gravityModifier.BuildOptimizedCurves();
        ParticleSystemRuntimeState state;
        // The local frame is turned a quarter about z: world down is local +x.
        state.worldToLocal = Matrix4x4f::identity;
        // These four elements give x' = y and y' = -x, so a world velocity of (0, -9.81, 0)
        // becomes (-9.81, 0, 0) in local space.
        state.worldToLocal.m_Data[0] = 0.0f;
        state.worldToLocal.m_Data[1] = -1.0f;
        state.worldToLocal.m_Data[4] = 1.0f;
        state.worldToLocal.m_Data[5] = 0.0f;
        for (size_t i = 0; i < 4; ++i)
            for (int a = 0; a < 3; ++a)
            {
                // Starting from 0 makes the final velocity equal to the gravity added, while the 5
                // shows whether the animated velocity was cleared.
                f.particles.velocity[a][i] = 0.0f;
                f.particles.animatedVelocity[a][i] = 5.0f;
            }
        // The range is half open: particles 1 and 2 are changed, and particle 0 must keep its
        // values.
        f.initial.ApplyStartGravity(f.settings, state, f.particles, 1, 3, 0.5f, false);
        // Gravity x modifier x time: -9.81 x 2 x 0.5 = -9.81.
        const float down = -9.81f * 2.0f * 0.5f;
        EXPECT_EQ(f.particles.velocity[1][0], 0.0f);
        EXPECT_EQ(f.particles.animatedVelocity[0][0], 5.0f);
        for (size_t i = 1; i < 3; ++i)
        {
            if (space == 1)
                EXPECT_FLOAT_EQ(f.particles.velocity[1][i], down);
            else
                EXPECT_FLOAT_EQ(f.particles.velocity[0][i], down);
            EXPECT_EQ(f.particles.animatedVelocity[0][i], 0.0f);
        }
    }
}
