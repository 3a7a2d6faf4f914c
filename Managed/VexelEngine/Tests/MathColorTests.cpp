// VexelEngine.Color and VexelEngine.Color32: scaling with alpha, the clamped Lerp, the
// approximate operator against the exact Equals, and the byte conversions.
#include <cmath>
#include <limits>
#include "Managed/VexelEngine/Tests/MathTestFixture.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/Color32.h"

namespace vexel::test
{

namespace
{

using ColorTest = MathTest;

// Compares channel by channel with no tolerance, so expected values must be exactly what the float
// arithmetic gives. A NaN channel would always fail.
void ExpectColor(const ColorRGBAf& actual, const ColorRGBAf& expected)
{
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

TEST_F(ColorTest, ScalingScalesAlphaAndLerpClamps)
{
    ExpectColor(VexelEngine_Color_op_Multiply_VexelEngine_Color_Single(ColorRGBAf(1, 0, 0, 1), 0.5f, nullptr),
                ColorRGBAf(0.5f, 0, 0, 0.5f));
    // Channels multiply pairwise and the result is not limited by an input above 1: blue is 0.25 *
    // 2 = 0.5.
    ExpectColor(VexelEngine_Color_op_Multiply_VexelEngine_Color_VexelEngine_Color(
                    ColorRGBAf(1, 0.5f, 0.25f, 1), ColorRGBAf(0.5f, 0.5f, 2, 0), nullptr),
                ColorRGBAf(0.5f, 0.25f, 0.5f, 0));
    const ColorRGBAf black = VexelEngine_Color_get_black(nullptr),
                     white = VexelEngine_Color_get_white(nullptr);
    // A factor of 2 acts as 1 and -1 acts as 0, so the ends come back exactly. At 0.25 alpha stays
    // 1, as both ends have alpha 1.
    ExpectColor(VexelEngine_Color_Lerp(black, white, 2.0f, nullptr), white);
    ExpectColor(VexelEngine_Color_Lerp(black, white, -1.0f, nullptr), black);
    ExpectColor(VexelEngine_Color_Lerp(black, white, 0.25f, nullptr), ColorRGBAf(0.25f, 0.25f, 0.25f, 1));
    // Yellow is not the plain (1, 1, 0): its green and blue are 235/255 and 4/255.
    ExpectColor(VexelEngine_Color_get_yellow(nullptr), ColorRGBAf(1, 0.921568632f, 0.0156862754f, 1));
}

TEST_F(ColorTest, OperatorIsApproximateAndEqualsExact)
{
    ColorRGBAf a(0.5f, 0.5f, 0.5f, 1);
    // Green differs by about a millionth: close enough for the operator, different for Equals. An
    // alpha gap of 0.01 is already too much for the operator.
    const ColorRGBAf b(0.5f, 0.500001f, 0.5f, 1);
    EXPECT_TRUE(VexelEngine_Color_op_Equality(a, b, nullptr));
    EXPECT_FALSE(VexelEngine_Color_op_Inequality(a, b, nullptr));
    EXPECT_FALSE(VexelEngine_Color_Equals(&a, Boxed("Color", b), nullptr));
    EXPECT_TRUE(VexelEngine_Color_Equals(&a, Boxed("Color", a), nullptr));
    EXPECT_FALSE(VexelEngine_Color_op_Equality(a, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.99f), nullptr));

    // Equals finds a NaN channel equal to itself, which a plain float comparison would not. The
    // operator follows the float rule and says unequal.
    ColorRGBAf nan(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1);
    EXPECT_TRUE(VexelEngine_Color_Equals(&nan, Boxed("Color", nan), nullptr));
    EXPECT_FALSE(VexelEngine_Color_op_Equality(nan, nan, nullptr));
    // The same four numbers boxed as another type are not equal.
    EXPECT_FALSE(VexelEngine_Color_Equals(&a, Boxed("Vector4", Vector4f(0.5f, 0.5f, 0.5f, 1)), nullptr));
    EXPECT_EQ(VexelEngine_Color_GetHashCode(&a, nullptr), VexelEngine_Color_GetHashCode(&a, nullptr));
}

// Each channel is clamped to 0..1, times 255 and truncated toward zero.
TEST_F(ColorTest, ConvertsToBytesByClampingAndTruncating)
{
    struct Case
    {
        ColorRGBAf color;
        uint8_t r, g, b, a;
    };
    // The products show truncation: 0.5 * 255 = 127.5 gives 127, 63.75 gives 63 and 254.745 gives
    // 254, where rounding would give 128, 64 and 255. NaN becomes 0.
    const Case cases[] = {{ColorRGBAf(0.5f, 0.5f, 0.5f, 1), 127, 127, 127, 255},
                          {ColorRGBAf(1.5f, -0.2f, 0.25f, 1), 255, 0, 63, 255},
                          {ColorRGBAf(0.999f, 1.0f, 0, 0), 254, 255, 0, 0},
                          {ColorRGBAf(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1), 0, 0, 0, 255}};
    for (const Case& c : cases)
    {
        const ColorRGBA32 bytes = VexelEngine_Color32_op_Implicit_VexelEngine_Color(c.color, nullptr);
        EXPECT_EQ(bytes.r, c.r) << c.color.r;
        EXPECT_EQ(bytes.g, c.g) << c.color.g;
        EXPECT_EQ(bytes.b, c.b) << c.color.b;
        EXPECT_EQ(bytes.a, c.a) << c.color.a;
    }
    ExpectColor(VexelEngine_Color32_op_Implicit_VexelEngine_Color32(ColorRGBA32(255, 0, 0, 255), nullptr),
                ColorRGBAf(1, 0, 0, 1));
    // Going back divides by 255: 51 / 255 is 0.2.
    EXPECT_EQ(VexelEngine_Color32_op_Implicit_VexelEngine_Color32(ColorRGBA32(51, 0, 0, 0), nullptr).r, 0.2f);
}

TEST_F(ColorTest, ToStringFormatsTheChannelsInOrder)
{
    // The four channels differ from each other, so swapped channels would change the text.
    ColorRGBAf c(1, 0.5f, 0.25f, 0);
    ColorRGBA32 bytes(255, 0, 63, 7);
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Color_ToString(&c, nullptr)), "RGBA(1.000, 0.500, 0.250, 0.000)");
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Color32_ToString(&bytes, nullptr)), "RGBA(255, 0, 63, 7)");
}

} // namespace

} // namespace vexel::test
