/*
 * Checks conversion between 32-bit floats and 16-bit halves: the rounding FloatToHalf against
 * fixed values and its slow form, the truncating form with its tables, and the way back through
 * HalfToFloat. Expected values are bit patterns of 1 sign, 5 exponent and 10 mantissa bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/FloatUtility.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Math/Internal/HalfTables.h"

TEST(HalfConversion, RoundedConversionCases)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // Ties go up in magnitude, not to even: 1 + 2^-11 lies midway between 0x3C00 and 0x3C01, and
    // ties to even would pick 0x3C00. Subnormals count steps of 2^-24, so -2^-20 is 16 steps,
    // 0x8010.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.1f, 0x2E66},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00}, // rounds up to infinity
        {1e10f, 0x7C00},
        {-1e10f, 0xFC00},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0001}, // half way rounds up
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(-1.0f, -20), 0x8010},
        {-1e-10f, 0x0000}, // below the smallest subnormal the sign is dropped
        {0.0f, 0x0000},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // exactly half an ulp rounds up
        {2047.5f, 0x6800},                      // carry out of the mantissa into the exponent
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
        EXPECT_EQ(FloatToHalfSlow(FloatAsBits(c.value)), c.half) << c.value;
    }
    EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x83FF), -std::ldexp(1023.0f, -24));
}

TEST(HalfConversion, EveryHalfRoundTrips)
{
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        const float f = HalfToFloat(uint16_t(h));
        const bool isNaN = (h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0;
        if (isNaN)
        {
            ASSERT_TRUE(std::isnan(f)) << h;
            const uint16_t back = FloatToHalf(f);
            ASSERT_EQ(back & 0x7C00, 0x7C00) << h;
            ASSERT_NE(back & 0x3FF, 0) << h; // still a NaN
            continue;
        }
        // Negative zero is the one non-NaN pattern that does not come back, because its sign is
        // dropped.
        const uint16_t expected = h == 0x8000 ? 0x0000 : uint16_t(h);
        ASSERT_EQ(FloatToHalf(f), expected) << h;
    }
}

TEST(HalfConversion, FastPathAgreesWithTheSlowPath)
{
    // Every float exponent, with mantissas around the rounding boundary.
    const uint32_t mantissas[] = {0,      1,        0xFFF,    0x1000,   0x1001,  0x2FFF,
                                  0x3000, 0x7FE000, 0x7FEFFF, 0x7FF000, 0x7FFFFF};
    for (uint32_t sign = 0; sign < 2; ++sign)
        for (uint32_t e = 0; e < 256; ++e)
            for (uint32_t m : mantissas)
            {
                const uint32_t bits = (sign << 31) | (e << 23) | m;
                ASSERT_EQ(FloatToHalf(BitsAsFloat(bits)), FloatToHalfSlow(bits)) << std::hex << bits;
            }
}

TEST(HalfConversion, NaNWithOnlyLowPayloadStaysNaN)
{
    // Payload 1 is shifted out entirely, which would leave a zero mantissa, meaning infinity; the
    // conversion has to keep some bit set.
    const uint16_t h = FloatToHalfSlow(0x7F800001u);
    EXPECT_EQ(h & 0x7C00, 0x7C00);
    EXPECT_NE(h & 0x3FF, 0);
    const uint16_t t = FloatToHalfTruncated(BitsAsFloat(0xFF800001u));
    EXPECT_EQ(t & 0xFC00, 0xFC00);
    EXPECT_NE(t & 0x3FF, 0);
}

TEST(HalfTables, TableEntriesAndTruncatingConversion)
{
    // Entries are indexed by the float's exponent, and a half is base plus mantissa >> shift. A
    // shift of 24 clears the 23-bit mantissa. For 2^-20 the base is 16 steps of 2^-24, and shift
    // 19 keeps four mantissa bits.
    EXPECT_EQ(HalfBaseTable[127], 0x3C00);
    EXPECT_EQ(HalfShiftTable[127], 13);
    EXPECT_EQ(HalfBaseTable[127 + 16], 0x7C00);
    EXPECT_EQ(HalfShiftTable[127 + 16], 24);
    EXPECT_EQ(HalfBaseTable[127 - 20], 0x0010);
    EXPECT_EQ(HalfShiftTable[127 - 20], 19);
    EXPECT_EQ(HalfBaseTable[0], 0);
    EXPECT_EQ(HalfShiftTable[0], 24);
    EXPECT_EQ(HalfBaseTable[255], 0x7C00);
    EXPECT_EQ(HalfShiftTable[255], 13);

    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},
        {65536.0f, 0x7C00},
        {std::ldexp(1.0f, -20), 0x0010},
        {-2.0f, 0xC000},
        {0.1f, 0x2E66},
        {1.0f + std::ldexp(1.0f, -11), 0x3C00}, // truncates where the rounded form goes up
        {std::numeric_limits<float>::infinity(), 0x7C00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalfTruncated(c.value), c.half) << c.value;

    // Every half value converts back to itself (the truncation loses nothing there).
    for (uint32_t h = 0; h < 0x7C00; ++h)
        ASSERT_EQ(FloatToHalfTruncated(HalfToFloat(uint16_t(h))), h) << h;
}
