/*
 * Pins the generator's exact output, so a change to seeding, stepping or float conversion shows up
 * as a failed number. Expected states are four words, x to w; a draw shifts them down by one and
 * stores the new value in w. Rand4 is compared with separately seeded Rand objects that must run
 * in step with its streams.
 */
#include <gtest/gtest.h>

#include "Runtime/Math/Rand.h"

namespace
{
void ExpectState(const Rand& rand, uint32_t x, uint32_t y, uint32_t z, uint32_t w)
{
    uint32_t state[4];
    rand.GetState(state);
    EXPECT_EQ(state[0], x);
    EXPECT_EQ(state[1], y);
    EXPECT_EQ(state[2], z);
    EXPECT_EQ(state[3], w);
}
} // namespace

TEST(Rand, SeedsExpandByTheMultiplier)
{
    Rand zero(0);
    // The first word is the seed and the next three are each the previous one times 1812433253
    // plus 1, modulo 2^32. Seed 0 therefore goes to 1 next, and seed 1 has the same chain one word
    // further on.
    ExpectState(zero, 0u, 1u, 1812433254u, 1900727103u);
    Rand one(0);
    one.SetSeed(1);
    ExpectState(one, 1u, 1812433254u, 1900727103u, 3690981084u);
}

TEST(Rand, SequencesFromASeed)
{
    Rand zero(0);
    // x = 0, so t = 0 and the first draw is w ^ (w >> 19).
    EXPECT_EQ(zero.Get(), 1900725526u);
    ExpectState(zero, 1u, 1812433254u, 1900727103u, 1900725526u);

    Rand rand(42);
    const uint32_t expected[] = {4076870683u, 2922739962u, 1700172395u, 2620808347u, 1864723394u};
    for (uint32_t value : expected)
        EXPECT_EQ(rand.Get(), value);
}

TEST(Rand, GetFloatSpansZeroToOneInclusive)
{
    // Every possible 23-bit draw maps into [0, 1]; all ones gives exactly 1.
    for (uint32_t bits = 0; bits <= 0x7FFFFFu; ++bits)
    {
        // 0x7FFFFF + 1 values are few enough to test them all.
        const float f = static_cast<float>(bits) * Rand::kFloatScale;
        ASSERT_LE(f, 1.0f) << bits;
    }
    EXPECT_EQ(static_cast<float>(0x7FFFFFu) * Rand::kFloatScale, 1.0f);

    // Equal seeds keep a and b in step, which proves that GetFloat uses up exactly one draw and
    // takes its low 23 bits.
    Rand a(77), b(77);
    for (int i = 0; i < 1000; ++i)
    {
        const float f = a.GetFloat();
        EXPECT_EQ(f, static_cast<float>(b.Get() & 0x7FFFFFu) * Rand::kFloatScale);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
}

TEST(Rand, FourStreamsAreSeededApart)
{
    const uint32_t seed = 0xFFFFFF00u; // the per-stream offsets wrap around
    Rand4 streams(seed);
    for (int i = 0; i < 4; ++i)
    {
        // Stream 1 starts from 0xFFFFFF00 + 367, which wraps to 111.
        Rand single(seed + 367u * i);
        uint32_t expected[4], actual[4];
        single.GetState(expected);
        streams.GetStreamState(i, actual);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(actual[k], expected[k]) << "stream " << i;
    }

    Rand stream1(seed + 367u);
    for (int draw = 0; draw < 10; ++draw)
    {
        uint32_t out[4];
        streams.Get(out);
        EXPECT_EQ(out[1], stream1.Get());
    }
}

TEST(Rand, GlobalInstanceIsShared)
{
    Rand& global = GetGlobalRand();
    EXPECT_EQ(&global, &GetGlobalRand());
    // A copy, not a reference: it keeps the state from before the draw.
    const Rand before = global;
    global.Get();
    uint32_t a[4], b[4];
    before.GetState(a);
    GetGlobalRand().GetState(b);
    EXPECT_NE(a[3], b[3]);
}
