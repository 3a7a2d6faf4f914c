// VexelEngine.Mathf and VexelEngine.Random: rounding, clamps, angles, the approximate comparison,
// SmoothDamp and the random ranges.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include "Managed/VexelEngine/Tests/MathTestFixture.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Math/Rand.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Random.h"

namespace vexel::test
{

namespace
{

using MathfTest = MathTest;
// NaN compares unequal to everything, itself included, so results that should be NaN are checked
// with std::isnan and not with EXPECT_EQ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(MathfTest, RoundsHalvesToEven)
{
    struct Case
    {
        float value, rounded;
    };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and the negative ties mirror
    // them. 2.4999 and -0.6 are no ties and go to the nearest integer. The rounded values are
    // small whole numbers, so the cast to int32_t below is exact.
    const Case cases[] = {{2.5f, 2.0f},    {3.5f, 4.0f}, {-2.5f, -2.0f}, {-3.5f, -4.0f},
                          {2.4999f, 2.0f}, {0.5f, 0.0f}, {1.5f, 2.0f},   {-0.6f, -1.0f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VexelEngine_Mathf_Round(c.value, nullptr), c.rounded) << c.value;
        EXPECT_EQ(VexelEngine_Mathf_RoundToInt(c.value, nullptr), static_cast<int32_t>(c.rounded)) << c.value;
    }
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Round(kNaN, nullptr)));
}

TEST_F(MathfTest, IntegerConversionsSaturate)
{
    // 1e20 and infinity lie outside the int32 range, where a plain C++ cast is undefined. The
    // conversion has to limit the value first, so these results are the nearest end of the range.
    EXPECT_EQ(VexelEngine_Mathf_CeilToInt(1e20f, nullptr), INT32_MAX);
    EXPECT_EQ(VexelEngine_Mathf_FloorToInt(-1e20f, nullptr), INT32_MIN);
    EXPECT_EQ(VexelEngine_Mathf_RoundToInt(kInfinity, nullptr), INT32_MAX);
    // For negative values the two directions part: the ceiling of -1.5 goes towards zero, the
    // floor away from it.
    EXPECT_EQ(VexelEngine_Mathf_CeilToInt(-1.5f, nullptr), -1);
    EXPECT_EQ(VexelEngine_Mathf_FloorToInt(-1.5f, nullptr), -2);
}

TEST_F(MathfTest, SignAndClampsKeepTheirNaNAndZeroRules)
{
    // Only a value below zero has the sign -1. Both zeros and NaN give 1, so a test written as
    // "value >= 0 ? 1 : -1" would break the NaN case.
    EXPECT_EQ(VexelEngine_Mathf_Sign(0.0f, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Sign(-0.0f, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Sign(kNaN, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Sign(-3.0f, nullptr), -1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Clamp01(-0.5f, nullptr), 0.0f);
    EXPECT_EQ(VexelEngine_Mathf_Clamp01(1.5f, nullptr), 1.0f);
    // NaN has to come through both float clamps and not turn into one of the bounds. In a clamp
    // made of comparisons this depends on which way round they are written, since each comparison
    // with NaN is false.
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Clamp01(kNaN, nullptr)));
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Clamp_Single_Single_Single(kNaN, 0.0f, 1.0f, nullptr)));
    EXPECT_EQ(VexelEngine_Mathf_Clamp_Int32_Int32_Int32(7, 0, 5, nullptr), 5);
    // +2147483648 does not fit in an int32, so the absolute value of INT32_MIN is INT32_MIN
    // itself: the result can be negative.
    EXPECT_EQ(VexelEngine_Mathf_Abs_Int32(INT32_MIN, nullptr), INT32_MIN);
    EXPECT_EQ(VexelEngine_Mathf_Abs_Single(-0.0f, nullptr), 0.0f);
    // -0.0f == 0.0f holds, so the equality above cannot tell the two zeros apart; the sign bit
    // can.
    EXPECT_FALSE(std::signbit(VexelEngine_Mathf_Abs_Single(-0.0f, nullptr)));
}

// The bound is max(1e-6 * the larger magnitude, 8 * Epsilon), Epsilon the smallest normal float.
TEST_F(MathfTest, ApproximatelyScalesItsBoundWithTheValues)
{
    struct Case
    {
        float a, b;
        bool equal;
    };
    // Near zero the fixed part of the bound decides: 8 * 1.18e-38 is about 9.4e-38, which lets
    // 1e-38 pass and stops 1e-37. At 1000000 the bound is about 1, far above the difference of
    // 0.0625. At 1 it is about 1e-6, between the differences 5e-7 and 1e-5. NaN is not even close
    // to itself.
    const Case cases[] = {{0.0f, 1e-38f, true},    {0.0f, 1e-37f, false},    {1000000.0f, 1000000.06f, true},
                          {1.0f, 1.00001f, false}, {1.0f, 1.0000005f, true}, {kNaN, kNaN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(VexelEngine_Mathf_Approximately(c.a, c.b, nullptr), c.equal) << c.a << " " << c.b;
}

TEST_F(MathfTest, RepeatsAndWrapsAngles)
{
    // -1 plus one length of 3 is 2, so a negative input still lands in the range from 0 to the
    // length. A length of 0 has no such range and gives NaN.
    EXPECT_EQ(VexelEngine_Mathf_Repeat(-1.0f, 3.0f, nullptr), 2.0f);
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Repeat(1.0f, 0.0f, nullptr)));
    // The value climbs to 3 and then comes back: 4 is one past the turn, hence 2.
    EXPECT_EQ(VexelEngine_Mathf_PingPong(4.0f, 3.0f, nullptr), 2.0f);
    EXPECT_EQ(VexelEngine_Mathf_PingPong(1.0f, 3.0f, nullptr), 1.0f);
    // The plain difference is 340; less a full turn it is -20, the shorter way round.
    EXPECT_EQ(VexelEngine_Mathf_DeltaAngle(10.0f, 350.0f, nullptr), -20.0f);
    EXPECT_EQ(VexelEngine_Mathf_DeltaAngle(350.0f, 10.0f, nullptr), 20.0f);
    // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0. The next
    // line shows that the factor is limited to 1, as 2 still ends at 90.
    EXPECT_EQ(VexelEngine_Mathf_LerpAngle(350.0f, 10.0f, 0.5f, nullptr), 360.0f);
    EXPECT_EQ(VexelEngine_Mathf_LerpAngle(0.0f, 90.0f, 2.0f, nullptr), 90.0f);
    EXPECT_EQ(VexelEngine_Mathf_MoveTowards(0.0f, 10.0f, 20.0f, nullptr), 10.0f);
    // A negative step moves away from the target, and without a limit there; a positive one stops
    // at the target, as in the line above.
    EXPECT_EQ(VexelEngine_Mathf_MoveTowards(0.0f, 10.0f, -1.0f, nullptr), -1.0f);
    EXPECT_EQ(VexelEngine_Mathf_MoveTowards(5.0f, 0.0f, 2.0f, nullptr), 3.0f);
    EXPECT_EQ(VexelEngine_Mathf_Lerp(2.0f, 4.0f, -1.0f, nullptr), 2.0f);
    EXPECT_EQ(VexelEngine_Mathf_SmoothStep(0.0f, 10.0f, 0.5f, nullptr), 5.0f);
}

TEST_F(MathfTest, MinAndMaxOfArrays)
{
    // An array without elements gives 0 and raises nothing, unlike a null array, which raises the
    // managed exception checked at the end.
    QorvArray* empty = qorv::codegen::NewArray(qorv_defaults.singleClass, 0);
    EXPECT_EQ(VexelEngine_Mathf_Min_SingleArray(empty, nullptr), 0.0f);
    EXPECT_EQ(VexelEngine_Mathf_Max_SingleArray(empty, nullptr), 0.0f);

    QorvArray* values = qorv::codegen::NewArray(qorv_defaults.singleClass, 2);
    // NaN sits in the first slot on purpose. A search that starts from element 0 and replaces it
    // only when a comparison holds never lets go of it, so both results are NaN although 1
    // follows.
    qorv::codegen::ArrayElement<float>(values, 0) = kNaN;
    qorv::codegen::ArrayElement<float>(values, 1) = 1.0f;
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Max_SingleArray(values, nullptr)));
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Min_SingleArray(values, nullptr)));
    qorv::codegen::ArrayElement<float>(values, 0) = 3.0f;
    EXPECT_EQ(VexelEngine_Mathf_Min_SingleArray(values, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Max_SingleArray(values, nullptr), 3.0f);

    QorvException* raised = qorv::test::Raised([] { VexelEngine_Mathf_Min_SingleArray(nullptr, nullptr); });
    // This has to stop the test on failure, because the next line reads through the pointer.
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(qorv::test::ClassName(&raised->object), "System.NullReferenceException");
}

TEST_F(MathfTest, SmoothDampApproachesAndStopsAtTheTarget)
{
    // SmoothDamp reads and writes the velocity through the pointer, so it carries state from one
    // call to the next. The check that it is 0 after the first call also means that the loop below
    // starts from rest.
    float velocity = 0.0f;
    EXPECT_EQ(VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
                  4.0f, 4.0f, &velocity, 0.3f, kInfinity, 0.02f, nullptr),
              4.0f);
    EXPECT_EQ(velocity, 0.0f);

    float position = 0.0f;
    // 600 frames of 1/60 s make 10 s, over thirty times the smoothing time of 0.3 s. Each frame
    // may neither fall back nor pass the target.
    for (int frame = 0; frame < 600; ++frame)
    {
        const float next = VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
            position, 10.0f, &velocity, 0.3f, kInfinity, 1.0f / 60.0f, nullptr);
        ASSERT_GE(next, position) << "frame " << frame;
        ASSERT_LE(next, 10.0f) << "frame " << frame;
        position = next;
    }
    EXPECT_NEAR(position, 10.0f, 1e-3f);
}

// A paused game (delta time 0) or a negative delta time leaves the value and the velocity alone;
// at the target the overshoot step would otherwise divide 0 by 0 and store NaN in the velocity.
TEST_F(MathfTest, SmoothDampWithoutElapsedTimeKeepsValueAndVelocity)
{
    struct Case
    {
        float current, target, velocity, deltaTime;
    };
    // The first two rows stand at the target, at rest and moving; the third is still on its way.
    // The last row uses -0.0f, which compares equal to 0 and has to count as no elapsed time too.
    const Case cases[] = {{3.0f, 3.0f, 0.0f, 0.0f},
                          {3.0f, 3.0f, 1.5f, 0.0f},
                          {1.0f, 5.0f, 2.0f, 0.0f},
                          {0.0f, 10.0f, 0.0f, -0.1f},
                          {0.0f, 10.0f, 4.0f, -0.0f}};
    for (const Case& c : cases)
    {
        float velocity = c.velocity;
        EXPECT_EQ(VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
                      c.current, c.target, &velocity, 0.3f, kInfinity, c.deltaTime, nullptr),
                  c.current);
        EXPECT_EQ(velocity, c.velocity) << c.current << " -> " << c.target << " dt " << c.deltaTime;
        // The call above received a pointer to this variable, so the angle form gets a fresh start
        // value and its check does not depend on the first call.
        velocity = c.velocity;
        EXPECT_EQ(VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single_Single_Single(
                      c.current, c.target, &velocity, 0.3f, kInfinity, c.deltaTime, nullptr),
                  c.current);
        EXPECT_EQ(velocity, c.velocity);
    }
}

TEST_F(MathfTest, SmoothDampAngleTakesTheShortWay)
{
    float velocity = 0.0f;
    const float next = VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single_Single_Single(
        350.0f, 10.0f, &velocity, 0.3f, kInfinity, 0.1f, nullptr);
    // From 350 to 10 the short way is +20, so the value rises. Plain damping towards 10 would fall
    // and give a negative velocity.
    EXPECT_GT(next, 350.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST_F(MathfTest, GammaToLinearSpaceIsAnInternalCall)
{
    // 0.04045 still belongs to the linear segment of the sRGB curve, ends included, so the
    // quotient is matched exactly.
    EXPECT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(0.04045f, nullptr), 0.04045f / 12.92f);
    EXPECT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(1.0f, nullptr), 1.0f);
    // Above 1 the curve is a plain power of 2.2. The sRGB segment used for 0.5 would give about
    // 4.95 here and not 4.59.
    EXPECT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(2.0f, nullptr), std::pow(2.0f, 2.2f));
    EXPECT_FLOAT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(0.04f, nullptr), 0.04f / 12.92f);
    EXPECT_NEAR(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(0.5f, nullptr), 0.214f, 1e-3f);
    EXPECT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(1.0f, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(2.0f, nullptr), std::pow(2.0f, 2.2f));
}

using RandomTest = MathTest;

// Copies the four words of the global generator, so out needs room for four. Comparing two copies
// shows whether a call in between drew a number.
void State(uint32_t out[4])
{
    GetGlobalRand().GetState(out);
}

TEST_F(RandomTest, EqualIntegerBoundsDrawNothing)
{
    uint32_t before[4], after[4];
    State(before);
    // Equal bounds return early without a step, which matters to anyone replaying a seeded
    // sequence. Range(0, 1) can only give 0 as well, yet it does step.
    EXPECT_EQ(VexelEngine_Random_Range_Int32_Int32(5, 5, nullptr), 5);
    State(after);
    EXPECT_TRUE(std::equal(before, before + 4, after));
    EXPECT_EQ(VexelEngine_Random_Range_Int32_Int32(0, 1, nullptr), 0);
    State(after);
    EXPECT_FALSE(std::equal(before, before + 4, after));
}

TEST_F(RandomTest, EqualFloatBoundsGiveTheBoundExactlyAndStillDraw)
{
    GetGlobalRand().SetSeed(99);
    for (int i = 0; i < 1000; ++i)
    {
        uint32_t before[4], after[4];
        State(before);
        ASSERT_EQ(VexelEngine_Random_Range_Single_Single_Wrapper(1.5f, 1.5f, nullptr), 1.5f);
        // A blend u * 0.1 + (1 - u) * 0.1 can round to a neighbour of 0.1f, so exact equality has
        // to hold here for every draw.
        ASSERT_EQ(VexelEngine_Random_Range_Single_Single_Wrapper(0.1f, 0.1f, nullptr), 0.1f);
        State(after);
        ASSERT_FALSE(std::equal(before, before + 4, after));
    }
}

TEST_F(RandomTest, IntegerRangesExcludeTheSecondBound)
{
    GetGlobalRand().SetSeed(12345);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i)
    {
        const int32_t up = VexelEngine_Random_Range_Int32_Int32(-2, 3, nullptr);
        ASSERT_GE(up, -2);
        ASSERT_LT(up, 3);
        // With the bounds swapped the first one is still included and the second excluded: (-2, 3)
        // gives -2 to 2, while (3, -2) gives 3 down to -1.
        const int32_t down = VexelEngine_Random_Range_Int32_Int32(3, -2, nullptr);
        ASSERT_GT(down, -2);
        ASSERT_LE(down, 3);
        sawLow |= up == -2;
        sawHigh |= down == 3;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    // The whole int range does not overflow.
    const int32_t wide = VexelEngine_Random_Range_Int32_Int32(INT32_MIN, INT32_MAX, nullptr);
    // The span is 4294967295, which fits in a uint32 but not in an int32. The upper bound itself
    // stays excluded.
    EXPECT_LT(wide, INT32_MAX);
}

TEST_F(RandomTest, FloatRangesIncludeBothEndsAndMayBeReversed)
{
    GetGlobalRand().SetSeed(7);
    for (int i = 0; i < 1000; ++i)
    {
        const float up = VexelEngine_Random_Range_Single_Single_Wrapper(1.0f, 2.0f, nullptr);
        ASSERT_GE(up, 1.0f);
        ASSERT_LE(up, 2.0f);
        const float down = VexelEngine_Random_Range_Single_Single_Wrapper(2.0f, 1.0f, nullptr);
        ASSERT_GE(down, 1.0f);
        ASSERT_LE(down, 2.0f);
        const float unit = VexelEngine_Random_get_value_Wrapper(nullptr);
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
}

// The Part's generator, written out independently: x = seed, each further word 1812433253 x the
// previous + 1; a step shifts the words and yields the new w.
struct Xorshift128
{
    // The order of declaration matters: members are initialised in it, and each word is computed
    // from the one before. With seed 0, x is 0 but y is 1, so the state is never all zeros, from
    // which xorshift could not get away.
    uint32_t x, y, z, w;
    explicit Xorshift128(uint32_t seed)
        : x(seed), y(x * 1812433253u + 1u), z(y * 1812433253u + 1u), w(z * 1812433253u + 1u)
    {
    }
    uint32_t Step()
    {
        // t needs the old x, so it is taken before the shift, and z must receive the old w before
        // w is replaced.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = (w ^ (w >> 19)) ^ (t ^ (t >> 8));
        return w;
    }
    // Keeps the low 23 bits, which a float holds exactly, and scales by 1 / (2^23 - 1), so both 0
    // and 1 can occur. The tests compare with ==, so even a change in rounding here would show.
    float Unit() { return float(Step() & 0x7FFFFFu) * (1.0f / 8388607.0f); }
};

// Every Random member steps the one global generator by the formula.
TEST_F(RandomTest, ASeededSequenceFollowsTheGeneratorFormula)
{
    GetGlobalRand().SetSeed(20240601u);
    Xorshift128 expected(20240601u);
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ(VexelEngine_Random_get_value_Wrapper(nullptr), expected.Unit()) << i;
        // Drawn once into a variable because the formula uses it twice; two calls would take two
        // steps and lose the pairing with the engine. u weights the first bound: u = 1 gives -3
        // and u = 0 gives 5.
        const float u = expected.Unit();
        ASSERT_EQ(VexelEngine_Random_Range_Single_Single_Wrapper(-3.0f, 5.0f, nullptr),
                  u * -3.0f + (1.0f - u) * 5.0f)
            << i;
        // The integer form takes the whole 32-bit step and not just its low 23 bits. The span is 9
        // - 2 = 7, so the results run from 2 to 8.
        ASSERT_EQ(VexelEngine_Random_Range_Int32_Int32(2, 9, nullptr), int32_t(2 + expected.Step() % 7u))
            << i;
    }
}

// The low 23 bits of the step all ones give exactly 1, all zeros exactly 0. The seeds are ones
// whose first step has that pattern.
TEST_F(RandomTest, ValueReachesBothEndsExactly)
{
    struct Case
    {
        uint32_t seed;
        uint32_t lowBits;
        float value;
    };
    const Case cases[] = {{7597963u, 0x7FFFFFu, 1.0f}, {3351175u, 0u, 0.0f}};
    for (const Case& c : cases)
    {
        Xorshift128 premise(c.seed);
        // Checks the seed against the independent generator first, so a seed that lacks the
        // pattern is told apart from an engine that maps it wrongly.
        ASSERT_EQ(premise.Step() & 0x7FFFFFu, c.lowBits) << c.seed;
        GetGlobalRand().SetSeed(c.seed);
        EXPECT_EQ(VexelEngine_Random_get_value_Wrapper(nullptr), c.value) << c.seed;
    }
}

// min > max counts down from min: (10, 0) gives 1 to 10; (-5, 5) gives -5 to 4 (the modulo is of
// the unsigned difference).
TEST_F(RandomTest, IntegerRangesCoverTheirWholeSpan)
{
    struct Case
    {
        int32_t min, max, lowest, highest;
    };
    // For (-1, -3) the span is 2 and the offsets 0 and 1 are subtracted, giving -1 and -2. For (0,
    // 1) the span is 1 and the remainder is always 0.
    const Case cases[] = {{10, 0, 1, 10}, {-5, 5, -5, 4}, {0, 1, 0, 0}, {-1, -3, -2, -1}};
    GetGlobalRand().SetSeed(99);
    for (const Case& c : cases)
    {
        // Each starts at the opposite end of the int range, so the first draw replaces both.
        int32_t low = INT32_MAX, high = INT32_MIN;
        for (int i = 0; i < 4000; ++i)
        {
            const int32_t value = VexelEngine_Random_Range_Int32_Int32(c.min, c.max, nullptr);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        EXPECT_EQ(low, c.lowest) << c.min << ", " << c.max;
        EXPECT_EQ(high, c.highest) << c.min << ", " << c.max;
    }
}

// Three steps per point: the height, the angle and the cube root of the radius.
TEST_F(RandomTest, InsideUnitSphereStaysInTheBall)
{
    GetGlobalRand().SetSeed(5);
    Xorshift128 expected(5);
    for (int i = 0; i < 1000; ++i)
    {
        const Vector3f p = VexelEngine_Random_get_insideUnitSphere(nullptr);
        ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f + 1e-5f) << i;
        // The order of the three draws is part of what is tested; swapping two of them would pair
        // the numbers wrongly. The height runs evenly from 1 down to -1, which spreads directions
        // evenly over a sphere.
        const float z = 1.0f - 2.0f * expected.Unit();
        const float u = expected.Unit();
        // The same blend as in the float range, here from 0 to a full turn: u = 1 gives the angle
        // 0.
        const float angle = u * 0.0f + (1.0f - u) * 6.28318548f;
        // Volume grows with the cube of the radius, so the cube root keeps points from crowding at
        // the centre.
        const float k = std::pow(expected.Unit(), 0.33333334f);
        ASSERT_FLOAT_EQ(p.z, z * k) << i;
        ASSERT_FLOAT_EQ(p.x, std::sqrt(1.0f - z * z) * std::cos(angle) * k) << i;
    }
}

} // namespace

} // namespace vexel::test
