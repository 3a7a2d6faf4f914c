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
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(MathfTest, RoundsHalvesToEven)
{
    struct Case
    {
        float value, rounded;
    };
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
    EXPECT_EQ(VexelEngine_Mathf_CeilToInt(1e20f, nullptr), INT32_MAX);
    EXPECT_EQ(VexelEngine_Mathf_FloorToInt(-1e20f, nullptr), INT32_MIN);
    EXPECT_EQ(VexelEngine_Mathf_RoundToInt(kInfinity, nullptr), INT32_MAX);
    EXPECT_EQ(VexelEngine_Mathf_CeilToInt(-1.5f, nullptr), -1);
    EXPECT_EQ(VexelEngine_Mathf_FloorToInt(-1.5f, nullptr), -2);
}

TEST_F(MathfTest, SignAndClampsKeepTheirNaNAndZeroRules)
{
    EXPECT_EQ(VexelEngine_Mathf_Sign(0.0f, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Sign(-0.0f, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Sign(kNaN, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Sign(-3.0f, nullptr), -1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Clamp01(-0.5f, nullptr), 0.0f);
    EXPECT_EQ(VexelEngine_Mathf_Clamp01(1.5f, nullptr), 1.0f);
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Clamp01(kNaN, nullptr)));
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Clamp_Single_Single_Single(kNaN, 0.0f, 1.0f, nullptr)));
    EXPECT_EQ(VexelEngine_Mathf_Clamp_Int32_Int32_Int32(7, 0, 5, nullptr), 5);
    EXPECT_EQ(VexelEngine_Mathf_Abs_Int32(INT32_MIN, nullptr), INT32_MIN);
    EXPECT_EQ(VexelEngine_Mathf_Abs_Single(-0.0f, nullptr), 0.0f);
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
    const Case cases[] = {{0.0f, 1e-38f, true},    {0.0f, 1e-37f, false},    {1000000.0f, 1000000.06f, true},
                          {1.0f, 1.00001f, false}, {1.0f, 1.0000005f, true}, {kNaN, kNaN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(VexelEngine_Mathf_Approximately(c.a, c.b, nullptr), c.equal) << c.a << " " << c.b;
}

TEST_F(MathfTest, RepeatsAndWrapsAngles)
{
    EXPECT_EQ(VexelEngine_Mathf_Repeat(-1.0f, 3.0f, nullptr), 2.0f);
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Repeat(1.0f, 0.0f, nullptr)));
    EXPECT_EQ(VexelEngine_Mathf_PingPong(4.0f, 3.0f, nullptr), 2.0f);
    EXPECT_EQ(VexelEngine_Mathf_PingPong(1.0f, 3.0f, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_DeltaAngle(10.0f, 350.0f, nullptr), -20.0f);
    EXPECT_EQ(VexelEngine_Mathf_DeltaAngle(350.0f, 10.0f, nullptr), 20.0f);
    EXPECT_EQ(VexelEngine_Mathf_LerpAngle(350.0f, 10.0f, 0.5f, nullptr), 360.0f);
    EXPECT_EQ(VexelEngine_Mathf_LerpAngle(0.0f, 90.0f, 2.0f, nullptr), 90.0f);
    EXPECT_EQ(VexelEngine_Mathf_MoveTowards(0.0f, 10.0f, 20.0f, nullptr), 10.0f);
    EXPECT_EQ(VexelEngine_Mathf_MoveTowards(0.0f, 10.0f, -1.0f, nullptr), -1.0f);
    EXPECT_EQ(VexelEngine_Mathf_MoveTowards(5.0f, 0.0f, 2.0f, nullptr), 3.0f);
    EXPECT_EQ(VexelEngine_Mathf_Lerp(2.0f, 4.0f, -1.0f, nullptr), 2.0f);
    EXPECT_EQ(VexelEngine_Mathf_SmoothStep(0.0f, 10.0f, 0.5f, nullptr), 5.0f);
}

TEST_F(MathfTest, MinAndMaxOfArrays)
{
    QorvArray* empty = qorv::codegen::NewArray(qorv_defaults.singleClass, 0);
    EXPECT_EQ(VexelEngine_Mathf_Min_SingleArray(empty, nullptr), 0.0f);
    EXPECT_EQ(VexelEngine_Mathf_Max_SingleArray(empty, nullptr), 0.0f);

    QorvArray* values = qorv::codegen::NewArray(qorv_defaults.singleClass, 2);
    qorv::codegen::ArrayElement<float>(values, 0) = kNaN;
    qorv::codegen::ArrayElement<float>(values, 1) = 1.0f;
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Max_SingleArray(values, nullptr)));
    EXPECT_TRUE(std::isnan(VexelEngine_Mathf_Min_SingleArray(values, nullptr)));
    qorv::codegen::ArrayElement<float>(values, 0) = 3.0f;
    EXPECT_EQ(VexelEngine_Mathf_Min_SingleArray(values, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Mathf_Max_SingleArray(values, nullptr), 3.0f);

    QorvException* raised = qorv::test::Raised([] { VexelEngine_Mathf_Min_SingleArray(nullptr, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(qorv::test::ClassName(&raised->object), "System.NullReferenceException");
}

TEST_F(MathfTest, SmoothDampApproachesAndStopsAtTheTarget)
{
    float velocity = 0.0f;
    EXPECT_EQ(VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(4.0f, 4.0f, &velocity, 0.3f, kInfinity, 0.02f, nullptr), 4.0f);
    EXPECT_EQ(velocity, 0.0f);

    float position = 0.0f;
    for (int frame = 0; frame < 600; ++frame)
    {
        const float next =
            VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(position, 10.0f, &velocity, 0.3f, kInfinity, 1.0f / 60.0f, nullptr);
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
    const Case cases[] = {{3.0f, 3.0f, 0.0f, 0.0f},
                          {3.0f, 3.0f, 1.5f, 0.0f},
                          {1.0f, 5.0f, 2.0f, 0.0f},
                          {0.0f, 10.0f, 0.0f, -0.1f},
                          {0.0f, 10.0f, 4.0f, -0.0f}};
    for (const Case& c : cases)
    {
        float velocity = c.velocity;
        EXPECT_EQ(VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(c.current, c.target, &velocity, 0.3f, kInfinity, c.deltaTime,
                                               nullptr),
                  c.current);
        EXPECT_EQ(velocity, c.velocity) << c.current << " -> " << c.target << " dt " << c.deltaTime;
        velocity = c.velocity;
        EXPECT_EQ(VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single_Single_Single(c.current, c.target, &velocity, 0.3f, kInfinity,
                                                    c.deltaTime, nullptr),
                  c.current);
        EXPECT_EQ(velocity, c.velocity);
    }
}

TEST_F(MathfTest, SmoothDampAngleTakesTheShortWay)
{
    float velocity = 0.0f;
    const float next =
        VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single_Single_Single(350.0f, 10.0f, &velocity, 0.3f, kInfinity, 0.1f, nullptr);
    EXPECT_GT(next, 350.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST_F(MathfTest, GammaToLinearSpaceIsAnInternalCall)
{
    EXPECT_FLOAT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(0.04f, nullptr), 0.04f / 12.92f);
    EXPECT_NEAR(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(0.5f, nullptr), 0.214f, 1e-3f);
    EXPECT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(1.0f, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(VexelEngine_Mathf_GammaToLinearSpace_Wrapper(2.0f, nullptr), std::pow(2.0f, 2.2f));
}

using RandomTest = MathTest;

void State(uint32_t out[4])
{
    GetGlobalRand().GetState(out);
}

TEST_F(RandomTest, EqualIntegerBoundsDrawNothing)
{
    uint32_t before[4], after[4];
    State(before);
    EXPECT_EQ(VexelEngine_Random_Range_Int32_Int32(5, 5, nullptr), 5);
    State(after);
    EXPECT_TRUE(std::equal(before, before + 4, after));
    EXPECT_EQ(VexelEngine_Random_Range_Int32_Int32(0, 1, nullptr), 0);
    State(after);
    EXPECT_FALSE(std::equal(before, before + 4, after));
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

} // namespace

} // namespace vexel::test
