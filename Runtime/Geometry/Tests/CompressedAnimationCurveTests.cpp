/*
 * Packs small rotation curves with CompressRotationCurve, looks at the packed vectors, then reads
 * them back with DecompressRotationCurve. MakeCurve supplies keys that differ in nothing but time,
 * so each test alters just the field it is about. Quantised values and slopes are compared within
 * a tolerance, while counts, bit widths and wrap modes must match exactly. The last test fills a
 * packed curve by hand, because compressing a whole curve would not give it vectors shorter than
 * its key count.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/Geometry/CompressedAnimationCurve.h"

namespace
{
// The default slopes differ, (0.5, 0, -0.5, 0) in and (-0.25, -0.25, 0, 0) out, so a test can tell
// which of the two was read back.
RotationCurve MakeCurve(const std::vector<float>& times, float inSlope = 0.5f, float outSlope = -0.25f)
{
    RotationCurve curve;
    curve.path = "Root/Arm";
    auto& keys = curve.curve.GetWritableKeys();
    for (size_t i = 0; i < times.size(); ++i)
    {
        KeyframeTpl<Quaternionf> key;
        key.time = times[i];
        key.value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        key.inSlope = Quaternionf(inSlope, 0.0f, -inSlope, 0.0f);
        key.outSlope = Quaternionf(outSlope, outSlope, 0.0f, 0.0f);
        keys.push_back(key);
    }
    return curve;
}

std::vector<uint32_t> StoredSteps(const CompressedAnimationCurve& packed)
{
    // UnpackInts gets no size, so the vector must already have room for m_NumItems values.
    std::vector<uint32_t> steps(packed.m_Times.m_NumItems);
    packed.m_Times.UnpackInts(steps.data());
    return steps;
}

// Key times as hundredths from min(0, earliest time), stored as steps and read back from 0.
TEST(CompressedAnimationCurve, TimesAreStoredAsHundredthSteps)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<uint32_t> steps;
        // The width of the largest step: 75 and 100 need 7 bits, 33 needs 6.
        int bits;
        std::vector<float> readBack;
    };
    // In the first case 1.25 is stored as 125 - 50 = 75. In the last one the shift by -1 is not
    // kept, so the keys come back at 0 and 1 instead of -1 and 0.
    const Case cases[] = {
        {{0.0f, 0.5f, 1.25f}, {0, 50, 75}, 7, {0.0f, 0.5f, 1.25f}},
        {{0.333f}, {33}, 6, {0.33f}},
        {{-1.0f, 0.0f}, {0, 100}, 7, {0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        CompressedAnimationCurve packed;
        packed.CompressRotationCurve(MakeCurve(c.times));
        EXPECT_EQ(c.steps, StoredSteps(packed));
        EXPECT_EQ(c.bits, packed.m_Times.m_BitSize);
        RotationCurve back;
        ASSERT_TRUE(packed.DecompressRotationCurve(back));
        ASSERT_EQ(int(c.readBack.size()), back.curve.GetKeyCount());
        for (size_t i = 0; i < c.readBack.size(); ++i)
            EXPECT_FLOAT_EQ(c.readBack[i], back.curve.GetKey(int(i)).time);
        EXPECT_EQ("Root/Arm", back.path);
    }
}

// Finite in-slopes store 4k slope values and the out-slopes read back equal to them; one NaN in an
// in-slope stores 8k values and keeps the out-slopes apart.
TEST(CompressedAnimationCurve, SlopesStoreInSlopesOrBoth)
{
    CompressedAnimationCurve finite;
    finite.CompressRotationCurve(MakeCurve({0.0f, 1.0f}));
    // Two keys of four components. Six bits over the range -0.5 to 0.5 give steps of 1/63, about
    // 0.016, so rounding stays within the 0.02 allowed below.
    EXPECT_EQ(8u, finite.m_Slopes.m_NumItems);
    EXPECT_EQ(6, finite.m_Slopes.m_BitSize);
    RotationCurve back;
    ASSERT_TRUE(finite.DecompressRotationCurve(back));
    for (int i = 0; i < 2; ++i)
    {
        const auto& key = back.curve.GetKey(i);
        EXPECT_NEAR(0.5f, key.inSlope.x, 0.02f);
        EXPECT_NEAR(-0.5f, key.inSlope.z, 0.02f);
        // The source out-slope x was -0.25, so equality with the in-slope shows that it was not
        // stored.
        EXPECT_EQ(key.inSlope.x, key.outSlope.x);
        EXPECT_EQ(key.inSlope.z, key.outSlope.z);
    }

    RotationCurve withNaN = MakeCurve({0.0f, 1.0f});
    withNaN.curve.GetKey(1).inSlope.y = std::numeric_limits<float>::quiet_NaN();
    CompressedAnimationCurve both;
    both.CompressRotationCurve(withNaN);
    EXPECT_EQ(16u, both.m_Slopes.m_NumItems);
    ASSERT_TRUE(both.DecompressRotationCurve(back));
    // Key 0 holds no NaN, so both of its slopes can be compared with their source numbers.
    EXPECT_NEAR(-0.25f, back.curve.GetKey(0).outSlope.x, 0.02f);
    EXPECT_NEAR(0.5f, back.curve.GetKey(0).inSlope.x, 0.02f);
}

TEST(CompressedAnimationCurve, ValuesAndWrapModesRoundTrip)
{
    RotationCurve curve = MakeCurve({0.0f, 0.5f});
    curve.curve.GetKey(1).value = Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    curve.curve.SetPreInfinity(2);  // repeat
    curve.curve.SetPostInfinity(4); // ping-pong
    CompressedAnimationCurve packed;
    packed.CompressRotationCurve(curve);
    EXPECT_EQ(kCurveRepeat, packed.m_PreInfinity);
    EXPECT_EQ(kCurvePingPong, packed.m_PostInfinity);
    RotationCurve back;
    ASSERT_TRUE(packed.DecompressRotationCurve(back));
    EXPECT_EQ(kCurveRepeat, back.curve.GetPreInfinity());
    EXPECT_EQ(kCurvePingPong, back.curve.GetPostInfinity());
    EXPECT_NEAR(0.70710678f, back.curve.GetKey(1).value.y, 0.002f);
    EXPECT_NEAR(1.0f, back.curve.GetKey(0).value.w, 0.002f);
}

// Fewer values or slopes than keys fill only the keys they have; a time vector whose bytes are too
// few for it is refused.
TEST(CompressedAnimationCurve, ShortValuesAndSlopesFillOnlyTheirKeys)
{
    CompressedAnimationCurve packed;
    packed.CompressRotationCurve(MakeCurve({0.0f, 0.5f, 1.0f}));
    CompressedAnimationCurve shortData;
    // The times alone set the key count, so three keys come back although values and slopes cover
    // fewer.
    shortData.m_Times = packed.m_Times;
    const Quaternionf one[1] = {Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)};
    shortData.m_Values.PackQuats(one, 1);
    // Five floats make one whole quaternion. The fifth does not reach key 1, whose in-slope x is
    // expected to stay 0.
    const float slopes[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    shortData.m_Slopes.PackFloats(slopes, 1, sizeof(float), 5, 6, false);
    RotationCurve back;
    ASSERT_TRUE(shortData.DecompressRotationCurve(back));
    ASSERT_EQ(3, back.curve.GetKeyCount());
    EXPECT_NEAR(1.0f, back.curve.GetKey(0).value.w, 0.002f);
    // A key without a stored value reads as all zeros, not as the identity rotation.
    EXPECT_EQ(0.0f, back.curve.GetKey(1).value.w);
    EXPECT_NEAR(1.0f, back.curve.GetKey(0).inSlope.w, 0.02f);
    EXPECT_EQ(0.0f, back.curve.GetKey(1).inSlope.x);
    EXPECT_EQ(0.0f, back.curve.GetKey(2).outSlope.x);

    CompressedAnimationCurve broken = packed;
    // The steps 0, 50, 50 take 3 bytes at 6 bits each, while 1000 items would need 750.
    broken.m_Times.m_NumItems = 1000;
    EXPECT_FALSE(broken.DecompressRotationCurve(back));
    // The curve still held three keys from the read above, so a refused read must also empty its
    // output.
    EXPECT_EQ(0, back.curve.GetKeyCount());
}
} // namespace
