/*
 * Checks a spherical harmonics accumulator, a test of box lists against four boxes at once, a
 * table of signs and a 128-bit hash. The lighting and overlap cases use inputs simple enough to
 * work out by hand. The hash is covered twice: stored results pin its exact output, and further
 * checks compare its results for different lengths, seeds, contents and alignments. Its two value
 * arguments carry the seed in and the hash out, so they are set again before each call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Math/BoxOverlap.h"
#include "Runtime/Math/EulerSignTable.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/SpookyHash.h"

TEST(SphericalHarmonicsL2, DirectionalLightAlongZ)
{
    SphericalHarmonicsL2 sh;
    // Lights are added to what is already there, so the coefficients have to start from zero.
    sh.Clear();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), 1.0f, 1.0f, 1.0f);
    // With the light along z, the terms containing x or y vanish; only indices 0, 2 and 6 remain.
    // The three colours have equal intensity and so share these nine values.
    const float expected[9] = {0.079578f, 0, 0.159155f, 0, 0, 0, 0.049736f, 0, 0};
    for (int channel = 0; channel < 3; ++channel)
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(sh.GetCoefficient(channel, k), 2.9567931f * expected[k], 2e-6f)
                << channel << " " << k;
}

TEST(SphericalHarmonicsL2, AmbientAndWeightedSums)
{
    SphericalHarmonicsL2 a, b;
    a.Clear();
    b.Clear();
    // The colours are stored one after another, nine coefficients each, so their constant terms
    // are at 0, 9 and 18.
    a.AddAmbient(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(a.sh[0], 1.0f);
    EXPECT_EQ(a.sh[9], 2.0f);
    EXPECT_EQ(a.sh[18], 3.0f);
    b.AddDirectionalLight(Vector3f(1, 0, 0), 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(b.GetCoefficient(1, 3), 0.0f); // no green light
    EXPECT_GT(b.GetCoefficient(0, 3), 0.0f); // -x basis times a negative convolution factor

    // Both sums work on copies, which leaves a unchanged as the reference for the loop below.
    SphericalHarmonicsL2 sum = a;
    sum += b;
    SphericalHarmonicsL2 weighted = a;
    weighted.AddWeighted(b, 2.0f);
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
    {
        EXPECT_FLOAT_EQ(sum.sh[i], a.sh[i] + b.sh[i]);
        EXPECT_FLOAT_EQ(weighted.sh[i], a.sh[i] + 2.0f * b.sh[i]);
    }
}

TEST(BoxOverlap, TouchingCountsAndEmptyListsDoNot)
{
    // Each inner list holds one coordinate of four boxes. Their centres are at x = 0, 10, 20 and
    // 30, and each reaches 1 to either side.
    Vector3fSoA4 centers = {{0, 10, 20, 30}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    Vector3fSoA4 extents = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    // Centre first, then extents. The box at x = 5 covers 4 to 6 and fits in the gap between 1 and
    // 9.
    const BoxCenterExtent far[] = {{5, 0, 0, 1, 1, 1}, {0, 5, 0, 1, 1, 1}};
    EXPECT_FALSE(TestBoxesOverlapAny(centers, extents, far, 2));
    EXPECT_FALSE(TestBoxesOverlapAny(centers, extents, far, 0));

    // The first entry misses, so the result rests on the second: 32 - 1 = 31 = 30 + 1. Equality
    // counts as overlap.
    const BoxCenterExtent touching[] = {{0, 5, 0, 1, 1, 1}, {32, 0, 0, 1, 1, 1}}; // face of the fourth box
    EXPECT_TRUE(TestBoxesOverlapAny(centers, extents, touching, 2));
    // On z the centres are 2.5 apart, more than the extents' sum of 1 + 1 = 2. One separated axis
    // is enough to rule out overlap.
    const BoxCenterExtent twoAxes[] = {{10, 0, 2.5f, 1, 1, 1}}; // x and y overlap, z does not
    EXPECT_FALSE(TestBoxesOverlapAny(centers, extents, twoAxes, 1));
}

TEST(EulerSignTable, Values)
{
    EXPECT_EQ(EulerSignTable[0], Vector4f(1, 1, 1, 1));
    EXPECT_EQ(EulerSignTable[1], Vector4f(-1, 1, -1, 1));
    // Differs from entry 1 only in its last two signs, so mixed-up rows or components show.
    EXPECT_EQ(EulerSignTable[7], Vector4f(-1, 1, 1, -1));
    EXPECT_EQ(EulerSignTable[11], Vector4f(1, 1, 1, -1));
}

TEST(SpookyHash, KnownValues)
{
    // Message byte i is i * 7 + 3; seeds 1 and 2. Covers every tail length class of the short
    // form, the short/long boundary at 192 bytes and partial final blocks of the long form.
    std::vector<unsigned char> message(600);
    // The cast keeps the low byte: byte 36 is 255, and byte 37 is 262 - 256 = 6. The pattern
    // repeats only after 256 bytes.
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<unsigned char>(i * 7 + 3);
    struct Case
    {
        size_t length;
        uint64_t hash1, hash2;
    };
    const Case cases[] = {
        {0, 0xeec07ed910bce07aull, 0xfce8383cffab081dull},
        {3, 0x111c4492fa8083e9ull, 0x9fe79c0ec7954fbcull},
        {4, 0xc919a0fa0795b38ull, 0x8b2d5047528cb798ull},
        {8, 0x78a77586500494e1ull, 0xb58d6ee76e86d6e5ull},
        {12, 0x94618cde2e917a3ull, 0x2cd4861f6dfe5ca3ull},
        {15, 0x9c691efe4be0d4aeull, 0x8b4e12dab95d33b8ull},
        {16, 0xad70f5ca5dd7c0b2ull, 0x678b45c7eb0424abull},
        {31, 0x34b54096130ca3ccull, 0x340fce40c01b1367ull},
        {47, 0xf25fc0c5196e311dull, 0x74a04101446b5e74ull},
        {191, 0x3a4edaea67b74cb6ull, 0x57461930eb9c5a1bull},
        {192, 0x8e881626389a6e08ull, 0xe09878f0be849fd1ull},
        {300, 0x3ffdb4b99ba5f926ull, 0xce95ae443ec9ea9dull},
        {599, 0x3d174443391447a9ull, 0x45e2437910a5b7baull},
    };
    for (const Case& c : cases)
    {
        // Set inside the loop because the call replaces the seeds with the hash; otherwise each
        // case would depend on the one before.
        uint64_t h1 = 1, h2 = 2;
        SpookyHash::Hash128(message.data(), c.length, &h1, &h2);
        EXPECT_EQ(h1, c.hash1) << c.length;
        EXPECT_EQ(h2, c.hash2) << c.length;
    }
}

TEST(SpookyHash, DeterministicSeededAndSensitive)
{
    std::vector<unsigned char> message(600);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<unsigned char>(i * 7 + 3);

    // Lengths on both sides of the short/long boundary (192) and every remainder class.
    std::set<std::pair<uint64_t, uint64_t>> seen;
    for (size_t length :
         {0, 1, 3, 4, 7, 8, 12, 15, 16, 31, 32, 47, 95, 96, 191, 192, 193, 287, 288, 300, 599})
    {
        uint64_t h1 = 1, h2 = 2;
        SpookyHash::Hash128(message.data(), length, &h1, &h2);
        uint64_t again1 = 1, again2 = 2;
        SpookyHash::Hash128(message.data(), length, &again1, &again2);
        EXPECT_EQ(h1, again1);
        EXPECT_EQ(h2, again2);
        // insert reports false in second when the pair is already in the set, that is, when two
        // lengths gave the same hash.
        EXPECT_TRUE(seen.insert({h1, h2}).second) << "collision at length " << length;

        // Another seed, and any changed byte, give another hash.
        uint64_t s1 = 3, s2 = 2;
        SpookyHash::Hash128(message.data(), length, &s1, &s2);
        // Only a match of both halves counts as the same hash; one equal half is allowed.
        EXPECT_FALSE(s1 == h1 && s2 == h2) << length;
        // An empty message has no byte to change, and length - 1 would wrap around.
        if (length > 0)
        {
            std::vector<unsigned char> changed(message.begin(), message.begin() + length);
            // Flips one bit of the last byte, the one most easily lost if the tail were cut short.
            changed[length - 1] ^= 0x01;
            uint64_t c1 = 1, c2 = 2;
            SpookyHash::Hash128(changed.data(), length, &c1, &c2);
            EXPECT_FALSE(c1 == h1 && c2 == h2) << length;
        }
    }

    // The hash reads the message bytes, not their alignment.
    std::vector<unsigned char> shifted(301);
    // One spare byte in front moves the same 300 bytes to an address one past the start of the
    // buffer, hence the size of 301.
    std::memcpy(shifted.data() + 1, message.data(), 300);
    uint64_t a1 = 9, a2 = 9, b1 = 9, b2 = 9;
    SpookyHash::Hash128(message.data(), 300, &a1, &a2);
    SpookyHash::Hash128(shifted.data() + 1, 300, &b1, &b2);
    EXPECT_EQ(a1, b1);
    EXPECT_EQ(a2, b2);
}
