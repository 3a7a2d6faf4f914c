// The particle arrays: births into the aligned block and the compaction of the gap, the particle
// limit, deaths by moving the last particle in, the trail-keeping sweep and the switch-on values
// of optional attributes.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

namespace
{
// Adds `n` particles whose randomSeed is their birth number, starting at `first`.
void Emit(ParticleArrays& p, size_t n, uint32_t first, uint32_t maxParticles = 1000)
{
    // `count` goes in as the request and comes back as the number granted, so the loop and the
    // compaction must use it and not `n`. The attributes are written before CompactNewBlock,
    // because that call moves new particles down into the gap.
    size_t count = n, oldCount = 0;
    const size_t blockStart = p.AddParticles(maxParticles, count, oldCount);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = blockStart + i;
        p.randomSeed[at] = first + uint32_t(i);
        p.agePercent[at] = 0.0f;
        p.size[0][at] = float(first + i);
        for (int a = 0; a < 3; ++a)
            p.position[a][at] = float(first + i);
    }
    p.CompactNewBlock(blockStart, oldCount, count);
}

// The birth number in randomSeed identifies a particle, so the order of this list shows which
// particle was moved into which slot.
std::vector<uint32_t> Seeds(const ParticleArrays& p)
{
    return std::vector<uint32_t>(p.randomSeed.data(), p.randomSeed.data() + p.GetParticleCount());
}

bool Aligned(const void* ptr)
{
    // The mask 15 tests for 16-byte alignment, the width of four floats processed together.
    return (reinterpret_cast<uintptr_t>(ptr) & 15u) == 0;
}
} // namespace

TEST(ParticleArrays, NewBlockStartsAtTheNextMultipleOfFourAndTheGapIsClosedFromItsEnd)
{
    struct Case
    {
        size_t live, added;
        size_t blockStart;
        std::vector<uint32_t> seeds; // live ones 0..live-1, new ones 100...
    };
    // With 5 live particles the block starts at 8 and slots 5 to 7 are the gap; a single new
    // particle moves from 8 to 5. With 4 or 8 live ones there is no gap, so the birth order stays.
    const Case cases[] = {
        {5, 1, 8, {0, 1, 2, 3, 4, 100}},
        {5, 2, 8, {0, 1, 2, 3, 4, 100, 101}},
        {5, 3, 8, {0, 1, 2, 3, 4, 100, 101, 102}},
        // The last three new particles move to 5, 6, 7; the first ones stay at 8 and 9.
        {5, 5, 8, {0, 1, 2, 3, 4, 102, 103, 104, 100, 101}},
        {4, 3, 4, {0, 1, 2, 3, 100, 101, 102}},
        {8, 6, 8, {0, 1, 2, 3, 4, 5, 6, 7, 100, 101, 102, 103, 104, 105}},
    };
    for (const Case& c : cases)
    {
        ParticleArrays p;
        Emit(p, c.live, 0);
        size_t count = c.added, oldCount = 0;
        const size_t blockStart = p.AddParticles(1000, count, oldCount);
        EXPECT_EQ(blockStart, c.blockStart) << c.live << "+" << c.added;
        EXPECT_EQ(oldCount, c.live);
        // Between AddParticles and CompactNewBlock the count covers the gap and is padded to a
        // multiple of four. The real number, 6 for 5 + 1, is back only after the compaction.
        EXPECT_EQ(p.GetParticleCount() % 4, 0u);
        EXPECT_GE(p.position[0].capacity(), 32u);
        EXPECT_EQ(p.position[0].capacity() % 32, 0u);
        for (size_t i = 0; i < count; ++i)
            p.randomSeed[blockStart + i] = 100 + uint32_t(i);
        p.CompactNewBlock(blockStart, oldCount, count);
        EXPECT_EQ(Seeds(p), c.seeds) << c.live << "+" << c.added;
        EXPECT_TRUE(Aligned(p.position[0].data()) && Aligned(p.agePercent.data()) && Aligned(p.color.data()));
    }
}

TEST(ParticleArrays, TheMaximumClipsTheRequest)
{
    ParticleArrays p;
    Emit(p, 6, 0, 10);
    size_t count = 9, oldCount = 0;
    p.AddParticles(10, count, oldCount);
    // Six of ten places are taken, so the request for 9 is cut to 4. The block starts at 8, the
    // next multiple of four after 6, which is the literal passed to the compaction.
    EXPECT_EQ(count, 4u);
    p.CompactNewBlock(8, oldCount, count);
    EXPECT_EQ(p.GetParticleCount(), 10u);

    count = 3;
    const size_t blockStart = p.AddParticles(10, count, oldCount);
    // A full system grants nothing. The compaction still follows and must leave the ten particles
    // as they were.
    EXPECT_EQ(count, 0u);
    p.CompactNewBlock(blockStart, oldCount, count);
    EXPECT_EQ(p.GetParticleCount(), 10u);
}

TEST(ParticleArrays, SweepKillsTheDeadOfABlockFromTheHighestSlotAndLooksAgain)
{
    ParticleArrays p;
    Emit(p, 10, 0);
    // Dead: 1 and 2 of the first block and 8, 9 (which move into the holes first).
    for (size_t i : {1u, 2u, 8u, 9u})
        p.agePercent[i] = 101.0f;
    size_t count = p.GetParticleCount();
    // The count falls 10, 9, 8 as 9 and 8 move into slots 2 and 1, then 7 and 6 as 7 and 6 replace
    // them. Without the second look the dead 8 and 9 would survive in the first block.
    p.SweepDeadParticles(count, 0);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(p.GetParticleCount(), 6u);
    // Slot 2 takes 9 and slot 1 takes 8, both dead: the block is examined again and they take 7 and 6.
    EXPECT_EQ(Seeds(p), (std::vector<uint32_t>{0, 6, 7, 3, 4, 5}));
    for (size_t i = 0; i < count; ++i)
        EXPECT_LE(p.agePercent[i], 100.0f);
}

TEST(ParticleArrays, TrailKeepingSweepKeepsDeadParticlesWithTrailPointsLeft)
{
    ParticleArrays p;
    Emit(p, 4, 0);
    p.SetUsesTrails(true);
    // The trail arrays follow the capacity and not the particle count.
    ASSERT_EQ(p.trails.head.size(), p.position[0].capacity());
    p.trails.count[1] = 2;
    p.agePercent[1] = 150.0f;
    p.agePercent[3] = 150.0f;
    int32_t counter = 5;
    size_t count = 4;
    // Particles 1 and 3 are both past 100 percent, but 1 still has two trail points and stays.
    // Only 3 is removed, which takes the counter from 5 to 4.
    p.SweepDeadParticlesKeepingTrails(count, 1, 0, &counter);
    EXPECT_EQ(Seeds(p), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(counter, 4);
    p.trails.count[1] = 0;
    // With its trail points gone, particle 1 is removed and the last particle, 2, moves into its
    // slot. The counter is optional and may be null.
    p.SweepDeadParticlesKeepingTrails(count, 1, 0, nullptr);
    EXPECT_EQ(Seeds(p), (std::vector<uint32_t>{0, 2}));
}

TEST(ParticleArrays, SwitchOnValuesAndCustomDataWithoutStorage)
{
    ParticleArrays p;
    Emit(p, 5, 0);
    p.SetUses3DSize(true);
    p.SetUsesAxisOfRotation();
    p.SetUsesRotationalSpeed();
    p.SetUsesEmitterVelocity();
    // Particles that were alive before the switch must look unchanged: the other two sizes copy
    // the x size, the axis is (0, 1, 0), and speeds and velocities are zero.
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(p.size[1][i], p.size[0][i]);
        EXPECT_EQ(p.size[2][i], p.size[0][i]);
        EXPECT_EQ(p.axisOfRotation[0][i], 0.0f);
        EXPECT_EQ(p.axisOfRotation[1][i], 1.0f);
        EXPECT_EQ(p.axisOfRotation[2][i], 0.0f);
        EXPECT_EQ(p.rotationalSpeed[2][i], 0.0f);
        EXPECT_EQ(p.birthEmitterVelocity[1][i], 0.0f);
    }
    // Later births must enlarge the switched-on arrays as well. The block starts at 8 and holds 40
    // particles, so at least 48 slots are needed before the gap is closed to 45.
    Emit(p, 40, 10);
    EXPECT_EQ(p.size[2].size(), 45u);
    EXPECT_GE(p.axisOfRotation[1].capacity(), 48u);
    p.size[1][44] = 7.0f;
    p.size[2][44] = 8.0f;
    // The destination comes first: slot 44 is copied over slot 0, including the optional sizes set
    // just above.
    p.CopyParticle(0, 44);
    EXPECT_EQ(p.size[0][0], p.size[0][44]);
    EXPECT_EQ(p.size[1][0], 7.0f);
    EXPECT_EQ(p.size[2][0], 8.0f);
    for (const auto& data : p.customData)
        EXPECT_FALSE(data.has_storage());
    const ParticleSystemParticles view = p.GetView();
    EXPECT_EQ(view.count, 45u);
    EXPECT_TRUE(view.usesThreeDimensionalSize);
    // The view points into the arrays and holds no copy, so it is good only until they are
    // reallocated.
    EXPECT_EQ(view.randomSeed, p.randomSeed.data());
}

TEST(ParticleArrays, LightBitsFollowTheParticleThatMoves)
{
    ParticleArrays p;
    Emit(p, 6, 0);
    p.SetUsesLights();
    p.lightBits.Set(5, true);
    size_t count = 6;
    // The last particle, 5, fills slot 2 and must bring its light bit along; otherwise the light
    // would go out with the killed particle.
    p.KillParticle(2, count);
    EXPECT_TRUE(p.lightBits.Get(2));
    EXPECT_EQ(count, 5u);
}

// A particle read as a flat record: the optional attributes the arrays lack read as their
// switch-on values, the lifetime in seconds from the age, and a count below 1 writes nothing.
TEST(ParticleArrays, ARecordReadsMissingAttributesAsTheirSwitchOnValues)
{
    ParticleArrays p;
    Emit(p, 3, 10);
    for (size_t i = 0; i < 3; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            p.velocity[a][i] = float(a + 1);
            p.animatedVelocity[a][i] = 0.5f;
        }
        p.rotation[2][i] = 2.25f;
        p.color[i] = 0x11223344u;
        p.agePercent[i] = 25.0f;
        p.invStartLifetime[i] = 0.5f;
    }
    // A recognizable value that shows which records and fields the copy leaves alone.
    const Vector3f untouched(7.0f, 8.0f, 9.0f);
    ParticleRecord records[3];
    for (ParticleRecord& r : records)
        r.rotationalSpeed = untouched;
    // Two records starting at particle 1: particles 1 and 2, with seeds 11 and 12, go to records 0
    // and 1, and record 2 must stay as it was.
    CopyParticleToRecord(p, records, 2, 1);
    const ParticleRecord& r = records[0];
    EXPECT_EQ(r.position, Vector3f(11.0f, 11.0f, 11.0f)) << "particle 1 goes to record 0";
    EXPECT_EQ(r.velocity, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(r.animatedVelocity, Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(r.size, Vector3f(11.0f, 11.0f, 11.0f)) << "without 3D size: (x, x, x)";
    EXPECT_EQ(r.rotation, Vector3f(0.0f, 0.0f, 2.25f)) << "without 3D rotation: (0, 0, z)";
    EXPECT_EQ(r.axisOfRotation, Vector3f(0.0f, 1.0f, 0.0f)) << "no axis array";
    EXPECT_EQ(r.emitterVelocity, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(r.rotationalSpeed, untouched) << "no rotational speed: left as it was";
    EXPECT_EQ(r.color, 0x11223344u);
    EXPECT_EQ(r.randomSeed, 11u);
    // The arrays hold the inverse lifetime, so 0.5 means 2 seconds.
    EXPECT_FLOAT_EQ(r.startLifetime, 2.0f);
    EXPECT_FLOAT_EQ(r.remainingLifetime, 1.5f) << "a quarter of 2 s gone";
    EXPECT_EQ(r.subEmitterAccumulator[0], 0.0f);
    EXPECT_EQ(records[1].randomSeed, 12u);
    EXPECT_EQ(records[2].rotationalSpeed, untouched) << "beyond the count nothing is written";

    p.SetUses3DSize(true);
    p.SetUses3DRotation(true);
    p.SetUsesRotationalSpeed();
    p.SetUsesAxisOfRotation();
    p.SetSubEmitterAccumulatorCount(1);
    p.size[1][2] = 4.0f;
    p.size[2][2] = 5.0f;
    for (int a = 0; a < 3; ++a)
    {
        p.rotation[a][2] = float(a) + 0.25f;
        p.rotationalSpeed[a][2] = float(a) + 0.5f;
        p.axisOfRotation[a][2] = a == 2 ? 1.0f : 0.0f;
    }
    p.subEmitterAccumulator[0][2] = 0.75f;
    ParticleRecord full;
    // Set to a value other than 0, so the check shows that the copy writes the second accumulator
    // although the particles have only one.
    full.subEmitterAccumulator[1] = 3.0f;
    CopyParticleToRecord(p, &full, 1, 2);
    EXPECT_EQ(full.size, Vector3f(12.0f, 4.0f, 5.0f));
    EXPECT_EQ(full.rotation, Vector3f(0.25f, 1.25f, 2.25f));
    EXPECT_EQ(full.rotationalSpeed, Vector3f(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(full.axisOfRotation, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(full.subEmitterAccumulator[0], 0.75f);
    EXPECT_EQ(full.subEmitterAccumulator[1], 0.0f) << "the accumulators the particles lack read 0";

    ParticleRecord none;
    none.color = 5u;
    // Zero and negative counts must both return before anything is written; the colour 5 serves as
    // the witness.
    CopyParticleToRecord(p, &none, 0, 0);
    CopyParticleToRecord(p, &none, -3, 0);
    EXPECT_EQ(none.color, 5u);
}

// The collision and trigger modules' switches: trigger bits start cleared and are freed when
// switched off (none for a system without particles); switching events off empties the list.
TEST(ParticleArrays, TriggerBitsAndCollisionEventsFollowTheirSwitches)
{
    ParticleArrays empty;
    empty.SetUsesTriggerBits(true);
    EXPECT_EQ(empty.triggerBits.BitCount(), 0u) << "no particles, no bits";

    ParticleArrays p;
    Emit(p, 5, 0);
    p.SetUsesTriggerBits(true);
    ASSERT_GE(p.triggerBits.BitCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(p.triggerBits.Get(i));
    p.triggerBits.Set(3, true);
    p.SetUsesTriggerBits(true);
    EXPECT_TRUE(p.triggerBits.Get(3)) << "switching on again changes nothing";
    p.SetUsesTriggerBits(false);
    EXPECT_EQ(p.triggerBits.BitCount(), 0u);
    p.SetUsesTriggerBits(true);
    EXPECT_FALSE(p.triggerBits.Get(3)) << "switched on afresh: cleared";

    p.SetCollisionEventsEnabled(true);
    p.collisionEvents.resize_filled(2, ParticleCollisionEvent{});
    p.SetCollisionEventsEnabled(true);
    EXPECT_EQ(p.collisionEvents.size(), 2u);
    p.SetCollisionEventsEnabled(false);
    EXPECT_EQ(p.collisionEvents.size(), 0u);
    EXPECT_FALSE(p.collisionEventsEnabled);
}

TEST(ParticleModuleFramework, XorShiftSeedZeroFirstFloat)
{
    // A xorshift generator whose state is all zero returns zero forever, so seed 0 has to be
    // spread into nonzero words. The first float and two state words pin that spreading down,
    // since a change to it would alter each seeded effect.
    Rand random(0);
    // To seven places.
    EXPECT_NEAR(double(random.GetFloat()), 0.5841396, 5e-8);
    uint32_t state[4];
    Rand(0).GetState(state);
    EXPECT_EQ(state[2], 1812433254u);
    EXPECT_EQ(state[3], 1900727103u);
}

TEST(ParticleModuleFramework, DefaultMinMaxCurveEvaluatesToOne)
{
    const MinMaxCurve curve;
    // The curve is const and not yet optimized, so this also covers evaluation before any build.
    // The random argument 0.7 has no effect on a constant.
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(curve.Evaluate(t, 0.7f), 1.0f);
}
