/*
 * Checks the packed integer, float and quaternion vectors against hand-computed bytes and by round
 * trips. Integers are stored at one common width with the lowest bit first, and floats are
 * quantised between m_Start and m_Start + m_Range on top of the same bit storage. Where a byte
 * pattern is too long to write out, BitByBit serves as a slow, independent reader to compare the
 * unpacking with. Several tests prefill their outputs with a marker, which tells a written zero
 * from an item that was left alone.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Geometry/PackedBitVector.h"

namespace
{
// Copies into a std::vector so that gtest can compare the contents with a literal list and print
// both on a mismatch.
std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}
// The value of `bits` bits at bit `position`, read one bit at a time.
uint32_t BitByBit(const dynamic_array<uint8_t>& data, uint64_t position, uint32_t bits)
{
    // Bit 0 is the lowest bit of byte 0, and an item may cross into the next byte. In 00 03 00 at
    // 9 bits, bit 8 gives the first item 256 and bit 9 gives the second item 1. With bits at 0 the
    // loop reads nothing and the answer is 0, so an empty array is fine then.
    uint32_t value = 0;
    for (uint32_t b = 0; b < bits; ++b, ++position)
        if ((data[size_t(position >> 3)] >> (position & 7)) & 1u)
            value |= 1u << b;
    return value;
}
} // namespace

TEST(PackedBitVector, IntegersPackAtTheBitLengthOfTheLargest)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> values;
        uint8_t bitSize;
        std::vector<uint8_t> bytes;
    };
    // In the first case 0, 1, 2 and 3 sit at bits 0, 2, 4 and 6, which adds up to 4 + 32 + 192 =
    // 0xE4. In the third, 18 bits round up to three bytes.
    const Case cases[] = {
        {"0 1 2 3", {0, 1, 2, 3}, 2, {0xE4}},
        {"a single 5", {5}, 3, {0x05}},
        {"256 then 1 straddle bytes", {256, 1}, 9, {0x00, 0x03, 0x00}},
        {"zeros take no bytes", {0, 0, 0}, 0, {}},
        {"the full 32 bits", {0xFFFFFFFFu, 1}, 32, {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedBitVector vector;
        EXPECT_EQ(vector.PackInts(c.values.data(), int(c.values.size())), int(c.values.size()));
        EXPECT_EQ(vector.m_BitSize, c.bitSize);
        EXPECT_EQ(vector.m_NumItems, c.values.size());
        EXPECT_EQ(Bytes(vector.m_Data), c.bytes);
        EXPECT_TRUE(vector.IsConsistent());
        // The prefill makes the case of zero bits meaningful: with no bytes to read, UnpackInts
        // still has to write each 0.
        std::vector<uint32_t> back(c.values.size(), 0xDEADu);
        vector.UnpackInts(back.data());
        EXPECT_EQ(back, c.values);
    }
    PackedBitVector none;
    // The cast gives the null pointer an element type for the call. A count of 0 packs nothing.
    EXPECT_EQ(none.PackInts(static_cast<const uint16_t*>(nullptr), 0), 0);
    EXPECT_EQ(none.m_NumItems, 0u);
}

TEST(PackedBitVector, SixteenBitValuesRoundTrip)
{
    std::vector<uint16_t> values;
    // The mask keeps values below 2^14. Since 7919 is odd, the 1000 products differ modulo 2^14,
    // so swapped or repeated items would show.
    for (uint32_t i = 0; i < 1000; ++i)
        values.push_back(uint16_t((i * 7919u) & 0x3FFFu));
    PackedBitVector vector;
    vector.PackInts(values.data(), int(values.size()));
    EXPECT_EQ(vector.m_BitSize, 14);
    EXPECT_EQ(vector.m_Data.size(), (1000u * 14u + 7u) / 8u);
    std::vector<uint16_t> back(values.size());
    vector.UnpackInts(back.data());
    EXPECT_EQ(back, values);
}

TEST(PackedBitVector, UnpackingStopsAtTheEndOfTheBytes)
{
    PackedBitVector vector;
    const uint32_t values[4] = {7, 7, 7, 7};
    vector.PackInts(values, 4);
    // Four items of 3 bits fill 12 of the 16 bits in two bytes. Item 4 falls on the zero padding
    // bits, and later items reach past the end.
    vector.m_NumItems = 100; // a count the bytes do not hold
    EXPECT_FALSE(vector.IsConsistent());
    std::vector<uint32_t> back(100, 99);
    vector.UnpackInts(back.data());
    EXPECT_EQ(back[3], 7u);
    EXPECT_EQ(back[4], 0u);
    // Items without bytes are written as 0 and do not keep the prefilled 99.
    EXPECT_EQ(back[99], 0u);
    vector.m_BitSize = 40;
    EXPECT_FALSE(vector.IsConsistent());
}

TEST(PackedBitVector, TimeKeysStoreHundredthsAsDifferences)
{
    const float times[3] = {0.0f, 0.5f, 1.25f};
    PackedBitVector vector;
    vector.PackTimeKeys(times, 3, sizeof(float));
    EXPECT_EQ(vector.m_BitSize, 7);
    std::vector<uint32_t> differences(3);
    vector.UnpackInts(differences.data());
    // The steps are summed on reading: 0, then 50, then 50 + 75 = 125 hundredths, which is 1.25.
    EXPECT_EQ(differences, (std::vector<uint32_t>{0, 50, 75}));
    float back[3];
    vector.UnpackTimeKeys(back, sizeof(float));
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(back[1], 0.5f);
    EXPECT_EQ(back[2], 1.25f);

    // A negative first time shifts every time so that it starts at 0.
    const float early[2] = {-0.5f, 0.25f};
    // The same vector is packed again, so the earlier three keys must be replaced. The times -0.5
    // and 0.25 become steps 0 and 75.
    vector.PackTimeKeys(early, 2, sizeof(float));
    vector.UnpackTimeKeys(back, sizeof(float));
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(back[1], 0.75f);
}

// Every item reads what its bits hold, whether it lies well inside the bytes or among the last
// seven (where a read of eight bytes would run past them), for every chunk width and first item.
TEST(PackedBitVector, EveryItemReadsItsOwnBitsUpToTheLastByte)
{
    for (uint32_t bits : {1u, 3u, 7u, 8u, 13u, 16u, 24u, 31u, 32u})
        for (uint32_t count : {1u, 5u, 17u, 64u, 301u})
        {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << count << " items");
            std::vector<uint32_t> values(count);
            // The 32-bit mask is a case of its own because shifting a 32-bit 1 by 32 is undefined.
            for (uint32_t i = 0; i < count; ++i)
                values[i] = uint32_t((uint64_t(i) * 2654435761u + 12345u) &
                                     (bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u));
            values[0] = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; // the largest sets the width
            PackedBitVector integers;
            integers.PackInts(values.data(), int(count));
            ASSERT_EQ(integers.m_BitSize, bits);
            std::vector<uint32_t> back(count);
            integers.UnpackInts(back.data());
            EXPECT_EQ(back, values);

            std::vector<float> floats(count);
            for (uint32_t i = 0; i < count; ++i)
                floats[i] = float(values[i] % 1000u) * 0.25f - 7.0f;
            // Pinning the ends to -7 and 300 fixes the range at 307, since the other values lie
            // between -7 and 242.75. A single item has no range and is stored in 0 bits.
            floats[0] = -7.0f;
            if (count > 1)
                floats[1] = 300.0f;
            PackedFloatVector packed;
            packed.PackFloats(floats.data(), 1, sizeof(float), int(count), int(bits), false);
            const uint32_t width = packed.m_BitSize;
            // One quantum is the range divided by the largest code. At width 0 the code is 0 as
            // well, so the expected value is simply m_Start.
            const double factor =
                width == 0 ? double(packed.m_Range)
                           : double(packed.m_Range) / double(width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u);
            for (int perChunk : {1, 2, 3, 4, 5})
                for (uint32_t first : {0u, 1u, count / 2, count - 1})
                {
                    std::vector<float> out(count + 8, -1.0f);
                    packed.UnpackFloats(out.data(), perChunk, size_t(perChunk) * sizeof(float), int(first));
                    const uint32_t chunks = packed.m_NumItems / uint32_t(perChunk);
                    // The default chunk count comes from the whole vector, not from what is left
                    // after first, so the remaining items can be the smaller number. With 17 items
                    // at 5 per chunk, first = 0 writes 15 and first = 8 writes 9, ending inside a
                    // chunk.
                    const uint32_t written = std::min(chunks * uint32_t(perChunk), count - first);
                    for (uint32_t i = 0; i < written; ++i)
                    {
                        const uint32_t q = BitByBit(packed.m_Data, uint64_t(first + i) * width, width);
                        // This is an exact comparison: the sum is formed in double and rounded to
                        // float once, and unpacking must give the same result.
                        ASSERT_EQ(out[i], float(factor * double(q) + double(packed.m_Start)))
                            << perChunk << " per chunk from " << first << ", item " << i;
                    }
                    EXPECT_EQ(out[written], -1.0f) << "nothing past the last item";
                }
        }
}

TEST(PackedFloatVector, QuantisesOverTheRange)
{
    const float values[3] = {0.0f, 0.5f, 1.0f};
    PackedFloatVector vector;
    vector.PackFloats(values, 1, sizeof(float), 3, 2, false);
    EXPECT_EQ(vector.m_BitSize, 2);
    EXPECT_EQ(vector.m_Start, 0.0f);
    EXPECT_EQ(vector.m_Range, 1.0f);
    // 0, 2 (0.5 x 3 + 0.5) and 3 at two bits each.
    EXPECT_EQ(Bytes(vector.m_Data), (std::vector<uint8_t>{0x38}));
    float back[3];
    vector.UnpackFloats(back, 1, sizeof(float));
    EXPECT_EQ(back[0], 0.0f);
    // Code 2 of 3 reads back as 2/3, so 0.5 is off by a sixth at this width.
    EXPECT_NEAR(back[1], 0.6667f, 1e-4f);
    EXPECT_EQ(back[2], 1.0f);
}

TEST(PackedFloatVector, AConstantArrayTakesNoBits)
{
    const float values[4] = {2.5f, 2.5f, 2.5f, 2.5f};
    PackedFloatVector vector;
    // Two chunks of two floats. The 16 bits asked for are dropped because the range is 0, and all
    // four values then come from m_Start.
    vector.PackFloats(values, 2, 2 * sizeof(float), 2, 16, false);
    EXPECT_EQ(vector.m_BitSize, 0);
    EXPECT_TRUE(vector.m_Data.empty());
    float back[4] = {};
    vector.UnpackFloats(back, 2, 2 * sizeof(float));
    for (float value : back)
        EXPECT_EQ(value, 2.5f);
}

TEST(PackedFloatVector, TheWidthGrowsWithTheRangeWhenAdjusted)
{
    struct Case
    {
        float top;
        uint8_t bits;
    };
    // From 10 bits, a range just under 4 gains two and one just under a half loses one. The step
    // stays about the same: 3.9/4095, 0.49/511 and 1/1023 are all close to 0.001.
    for (const Case& c : {Case{3.9f, 12}, Case{0.49f, 9}, Case{1.0f, 10}})
    {
        SCOPED_TRACE(c.top);
        const float values[2] = {0.0f, c.top};
        PackedFloatVector vector;
        vector.PackFloats(values, 1, sizeof(float), 2, 10, true);
        EXPECT_EQ(vector.m_BitSize, c.bits);
    }
}

TEST(PackedFloatVector, ChunksAreReadWithTheirStrideFromAnyItem)
{
    // Chunks of two floats, 12 bytes apart (a third float between them is not packed).
    const float interleaved[9] = {0, 1, 99, 2, 3, 99, 4, 5, 99};
    PackedFloatVector vector;
    // The 99s must stay out of the range as well as the items: over 0 to 5 a 16-bit step is about
    // 0.00008, which the 1e-4 tolerances below rely on.
    vector.PackFloats(interleaved, 2, 12, 3, 16, false);
    EXPECT_EQ(vector.m_NumItems, 6u);
    float out[6] = {};
    // Starts at item 2, in the middle of the packed run, and takes three chunks of one float: 2, 3
    // and 4.
    vector.UnpackFloats(out, 1, sizeof(float), 2, 3);
    EXPECT_NEAR(out[0], 2.0f, 1e-4f);
    EXPECT_NEAR(out[2], 4.0f, 1e-4f);
    EXPECT_EQ(out[3], 0.0f) << "only three chunks were asked for";
    // Asking past the last item stops there.
    float tail[4] = {-1, -1, -1, -1};
    // Item 5 is the last of six, so one of the four chunks asked for is written and the rest keep
    // -1.
    vector.UnpackFloats(tail, 1, sizeof(float), 5, 4);
    EXPECT_NEAR(tail[0], 5.0f, 1e-4f);
    EXPECT_EQ(tail[1], -1.0f);
}

TEST(PackedQuatVector, UnitQuaternionsRoundTripInThirtyTwoBits)
{
    const Quaternionf values[3] = {
        {0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, -0.5f, 0.5f, -0.5f}, {0.0f, -0.8f, 0.6f, 0.0f}};
    PackedQuatVector vector;
    vector.PackQuats(values, 3);
    EXPECT_EQ(vector.m_Data.size(), 12u);
    Quaternionf back[3];
    vector.UnpackQuats(back);
    // Components are compared one by one, so the sign must survive too: the negated quaternion is
    // the same rotation but would fail here.
    for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(back[q][k], values[q][k], 0.004f) << q << "," << k;
}
