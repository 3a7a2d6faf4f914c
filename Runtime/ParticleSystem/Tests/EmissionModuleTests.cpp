// The emission module's counts: the continuous rate with its accumulator, the loop wrap with its
// burst windows, burst counts with their draws, the distance part, and counts that never leave
// 0..limit whatever the rates or the burst count read.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <set>
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

namespace
{
constexpr uint32_t kLimit = 1000;

// Each test builds its own module and a generator with a fixed seed, so the random draws repeat
// from run to run.
struct EmissionFixture
{
    EmissionModule module;
    EmissionState state;

    EmissionFixture() { state.Reset(1234); }
    void Burst(int slot, float time, int32_t minimum, int32_t maximum)
    {
        module.burstTime[slot] = time;
        module.burstMinCount[slot] = minimum;
        module.burstMaxCount[slot] = maximum;
        // The burst count only grows, so refilling a lower slot keeps the higher ones active.
        // Filling slot 2 first would also activate slots 0 and 1 with whatever they hold.
        if (module.GetBurstCount() <= slot)
            module.SetBurstCount(slot + 1);
    }
    uint32_t Step(float from, float to, uint32_t* continuous = nullptr, uint32_t limit = kLimit)
    {
        uint32_t part = 0;
        // The loop length is fixed at 5 seconds, which is where the wrap tests expect time to
        // start over.
        const uint32_t n = EmissionModule::EmitOverTime(state, part, module, from, to, 5.0f, limit);
        if (continuous != nullptr)
            *continuous = part;
        return n;
    }
    // How many draws the generator made since `before` (up to 8).
    int DrawsSince(Rand before) const
    {
        // Steps a by-value copy of the earlier generator until all four state words match the
        // current one. Equal states at the start mean 0 draws; -1 means no match within 8.
        for (int draws = 0; draws <= 8; ++draws)
        {
            uint32_t a[4], b[4];
            before.GetState(a);
            state.random.GetState(b);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3])
                return draws;
            before.Get();
        }
        return -1;
    }
};
} // namespace

TEST(EmissionModule, TheAccumulatorCarriesFractionsFromStepToStep)
{
    EmissionFixture f;
    uint32_t continuous = 0;
    // The default rate of 10 per second gives 2.5 over a quarter second: two are emitted and 0.5
    // is kept. The second step adds another 2.5 and reaches exactly 3.
    EXPECT_EQ(f.Step(1.0f, 1.25f, &continuous), 2u);
    EXPECT_EQ(continuous, 2u);
    EXPECT_FLOAT_EQ(f.state.accumulator, 0.5f);
    // Spacing is one over the step's unrounded count, 2.5, and not over the two particles emitted.
    EXPECT_FLOAT_EQ(f.state.spacing, 1.0f / 2.5f);
    EXPECT_EQ(f.Step(1.25f, 1.5f), 3u);
    EXPECT_FLOAT_EQ(f.state.accumulator, 0.0f);
}

TEST(EmissionModule, BurstWindowsAcrossTheLoopWrap)
{
    EmissionFixture f;
    f.module.rateOverTime.scalar = 0.0f;
    f.module.rateOverTime.BuildOptimizedCurves();
    f.Burst(0, 0.0f, 3, 3);
    f.Burst(1, 5.0f, 5, 5);
    f.Burst(2, 2.5f, 100, 100);
    // 4.9 -> 0.1 wraps: [0, 0.1) and [4.9, 5.0001) fire the bursts at 0 and at exactly 5.0.
    EXPECT_EQ(f.Step(4.9f, 0.1f), 8u);
    // A burst at the step's end fires in the next step, not this one.
    EXPECT_EQ(f.Step(2.0f, 2.5f), 0u);
    EXPECT_EQ(f.Step(2.5f, 3.0f), 100u);
}

TEST(EmissionModule, OnlyTheBurstEmitsWhenTheRateIsZero)
{
    EmissionFixture f;
    f.module.rateOverTime.scalar = 0.0f;
    f.module.rateOverTime.BuildOptimizedCurves();
    f.Burst(0, 0.5f, 30, 30);
    // Starts at a nonzero value so that the zero checked below must have been stored by the step.
    uint32_t continuous = 7;
    EXPECT_EQ(f.Step(0.4f, 0.6f, &continuous), 30u);
    EXPECT_EQ(continuous, 0u);
}

TEST(EmissionModule, BurstCountsAndTheirDraws)
{
    // Equal bounds still cost a draw. With the minimum above the maximum, values run down from the
    // minimum and stop short of maximum + 1: (25, 20) gives 22 to 25. At (21, 20) nothing is left
    // to choose, so no draw is made.
    struct Case
    {
        int32_t minimum, maximum;
        int32_t low, high;
        int draws;
    };
    // One draw of the rate plus one per burst that draws.
    const Case cases[] = {
        {10, 20, 10, 20, 2},
        {30, 30, 30, 30, 2},
        {21, 20, 21, 21, 1},
        {25, 20, 22, 25, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "burst (" << c.minimum << ", " << c.maximum << ")");
        EmissionFixture f;
        f.module.rateOverTime.scalar = 0.0f;
        f.Burst(0, 0.5f, c.minimum, c.maximum);
        std::set<uint32_t> seen;
        // With at most 11 possible values, 400 steps are ample for each to turn up, which the set
        // size checked after the loop relies on.
        for (int i = 0; i < 400; ++i)
        {
            // The generator must be copied before the step, as the step advances it.
            const Rand before = f.state.random;
            const uint32_t n = f.Step(0.0f, 1.0f);
            ASSERT_EQ(f.DrawsSince(before), c.draws);
            ASSERT_GE(int32_t(n), c.low);
            ASSERT_LE(int32_t(n), c.high);
            seen.insert(n);
        }
        // Together with the bounds checked in the loop, this count proves that both ends are
        // reached: 10 to 20 needs 11 different values.
        EXPECT_EQ(seen.size(), size_t(c.high - c.low + 1));
    }
}

TEST(EmissionModule, DistanceCountsFollowTheEmitterSpeed)
{
    EmissionFixture f;
    const Rand before = f.state.random;
    // With the distance rate still at its default, nothing is emitted and the generator is left
    // untouched.
    EXPECT_EQ(EmissionModule::EmitOverDistance(f.state, f.module, Vector3f(3.0f, 4.0f, 0.0f), 1.0f, 0.5f,
                                               5.0f, kLimit),
              0u);
    EXPECT_EQ(f.DrawsSince(before), 0);
    f.module.rateOverDistance.scalar = 2.0f;
    f.module.rateOverDistance.BuildOptimizedCurves();
    // The velocity (3, 4, 0) has length 5; over 0.5 seconds that is 2.5 units, and at 2 particles
    // per unit it makes 5.
    EXPECT_EQ(EmissionModule::EmitOverDistance(f.state, f.module, Vector3f(3.0f, 4.0f, 0.0f), 1.0f, 0.5f,
                                               5.0f, kLimit),
              5u);
    EXPECT_EQ(f.DrawsSince(before), 1);
}

TEST(EmissionModule, CountsStayWithinTheLimitWhateverTheRatesRead)
{
    const float rates[] = {1e9f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), -5.0f};
    // Huge and infinite rates are cut to the limit, while NaN and negative rates emit nothing.
    const uint32_t expected[] = {kLimit, kLimit, 0u, 0u};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(testing::Message() << "rate " << rates[i]);
        EmissionFixture f;
        f.module.rateOverTime.scalar = rates[i];
        f.module.rateOverDistance.scalar = rates[i];
        // Repeating the step shows that what one leaves in the accumulator does not spoil the
        // next.
        for (int step = 0; step < 3; ++step)
        {
            EXPECT_EQ(f.Step(1.0f, 2.0f), expected[i]);
            EXPECT_EQ(EmissionModule::EmitOverDistance(f.state, f.module, Vector3f(1.0f, 0.0f, 0.0f), 2.0f,
                                                       1.0f, 5.0f, kLimit),
                      expected[i]);
            // A NaN accumulator would fail both comparisons, so this pair also proves that it
            // stays a number.
            EXPECT_GE(f.state.accumulator, 0.0f);
            EXPECT_LT(f.state.accumulator, 1.0f);
        }
    }
    // Bursts count against the same limit.
    EmissionFixture f;
    // The four bursts add up to 8000000000, more than 32 bits can hold, so the total has to be
    // bounded while it is summed.
    for (int slot = 0; slot < 4; ++slot)
        f.Burst(slot, 0.5f, 2000000000, 2000000000);
    EXPECT_EQ(f.Step(0.0f, 1.0f), kLimit);
}

TEST(EmissionModule, TheBurstCountNeverReachesPastTheFourthSlot)
{
    EmissionFixture f;
    f.module.rateOverTime.scalar = 0.0f;
    for (int slot = 0; slot < 4; ++slot)
        f.Burst(slot, 0.5f, 1, 1);
    // The setter clamps at both ends: 9 becomes 4 and -2 becomes 0.
    f.module.SetBurstCount(9);
    EXPECT_EQ(f.module.burstCount, 4);
    f.module.SetBurstCount(-2);
    EXPECT_EQ(f.module.burstCount, 0);
    // A count written past the setter is bounded again by every routine.
    f.module.burstCount = 1000;
    EXPECT_EQ(f.module.GetBurstCount(), 4);
    // Four slots of one particle each give 4, so the step read no slot beyond the last.
    EXPECT_EQ(f.Step(0.0f, 1.0f), 4u);
    // The getter only bounds the value it returns; this call writes the bounded count back to the
    // field.
    f.module.CheckConsistency();
    EXPECT_EQ(f.module.burstCount, 4);
}

TEST(EmissionModule, ResetAndCheckConsistency)
{
    EmissionModule module;
    // Set before Reset to show that the curve state survives it, while the scalar returns to 10
    // and the module is enabled again.
    module.rateOverTime.minMaxState = kMMCCurve;
    module.SetEnabled(false);
    module.Reset();
    EXPECT_TRUE(module.GetEnabled());
    EXPECT_EQ(module.rateOverTime.scalar, 10.0f);
    EXPECT_EQ(module.rateOverTime.minMaxState, kMMCCurve);
    // Unused slots get their defaults too: the last one holds 30 although the burst count is 0.
    EXPECT_EQ(module.burstMinCount[3], 30);
    EXPECT_EQ(module.GetBurstCount(), 0);

    module.SetBurstCount(2);
    // Slot 0 covers negative values, which become 0. Slot 1 covers a minimum above the maximum,
    // where the maximum is raised to 40 and the minimum stays.
    module.burstTime[0] = -1.0f;
    module.burstMinCount[0] = -4;
    module.burstMaxCount[0] = -9;
    module.burstMinCount[1] = 40;
    module.burstMaxCount[1] = 30;
    // A NaN rate must become 0, a case that a plain comparison with zero can miss.
    module.rateOverDistance.scalar = std::numeric_limits<float>::quiet_NaN();
    module.CheckConsistency();
    EXPECT_EQ(module.burstTime[0], 0.0f);
    EXPECT_EQ(module.burstMinCount[0], 0);
    EXPECT_EQ(module.burstMaxCount[0], 0);
    EXPECT_EQ(module.burstMaxCount[1], 40);
    EXPECT_EQ(module.rateOverDistance.scalar, 0.0f);
}
