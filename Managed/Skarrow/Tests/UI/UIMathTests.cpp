// The UI toolkit's roundings (Managed/Skarrow/UI/UIRounding.h) and its numeric, colour, spring and
// distance helpers (Skarrow.PLIXMath, Managed/Skarrow/UI/PLIXMath.decl).
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXMath.h"
#include "VexelEngine/Mathf.h"

namespace
{
// One input with the integer that each rounding must give for it; halfEven is also what the
// engine's RoundToInt is held to.
struct UIRoundingCase
{
    float value;
    int32_t halfEven;
    int32_t halfUp;
};

// The two roundings differ exactly on the halves; both agree with the engine's RoundToInt where
// they should.
TEST(UIRounding, HalvesGoEvenOrUpAndTheRestToTheNearest)
{
    // On a tie, half-even takes the even neighbour and half-up the neighbour nearer positive
    // infinity, so 2.5 gives 2 and 3, while -1.5 gives -2 and -1. Up does not mean away from zero.
    // Values beyond the int32 range, such as 3e9, clamp to the nearest limit in both.
    const UIRoundingCase cases[] = {
        {0.5f, 0, 1},     {1.5f, 2, 2},   {2.5f, 2, 3},    {-0.5f, 0, 0},        {-1.5f, -2, -1},
        {-2.5f, -2, -2},  {127.5f, 128, 128}, {99.5f, 100, 100}, {10.5f, 10, 11}, {2.49f, 2, 2},
        {-3.51f, -4, -4}, {7.49f, 7, 7},  {0.0f, 0, 0},    {-0.0f, 0, 0},        {3e9f, INT32_MAX, INT32_MAX},
        {-3e9f, INT32_MIN, INT32_MIN},
    };
    for (const UIRoundingCase& c : cases)
    {
        EXPECT_EQ(SkarrowUIRound::HalfEven(c.value), c.halfEven) << c.value;
        EXPECT_EQ(SkarrowUIRound::HalfUp(c.value), c.halfUp) << c.value;
        EXPECT_EQ(SkarrowUIRound::HalfEven(c.value), VexelEngine_Mathf_RoundToInt(c.value, nullptr)) << c.value;
    }
    // A plain C++ cast of NaN to an integer is undefined, so the roundings must settle on a fixed
    // result, which is 0.
    EXPECT_EQ(SkarrowUIRound::HalfEven(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(SkarrowUIRound::HalfUp(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(SkarrowUIRound::HalfUp(std::numeric_limits<float>::infinity()), INT32_MAX);
}

// Fixture for the helpers that take or return managed strings and arrays or raise managed errors.
// The rounding test above works on plain numbers and needs no fixture.
class UIMathHelpers : public GameServicesTest
{
protected:
    static std::string Str(QorvString* text) { return Utf8(text); }
    // Builds a managed Vector2 array exactly as long as the list. The length is not forced to
    // four, which lets the quad test pass two corners or none to reach the error paths.
    static QorvArray* Corners2(std::initializer_list<Vector2f> corners)
    {
        // The element class has to match Vector2f in layout, because the loop below writes the
        // elements through that native type.
        QorvArray* array = qorv::codegen::NewArray(
            qorv::codegen::ClassFromName("VexelEngine.Vector2, VexelEngine"), int32_t(corners.size()));
        int32_t i = 0;
        for (const Vector2f& c : corners)
            qorv::codegen::ArrayElement<Vector2f>(array, i++) = c;
        return array;
    }
};

TEST_F(UIMathHelpers, IndexAndAngleTables)
{
    struct IndexCase
    {
        int32_t index, count, wrapped, limited;
    };
    // Wrapping goes round the count and limiting clamps to the ends: 9 of 4 gives 1 and 3, -9 of 4
    // gives -9 + 12 = 3 and 0. A count of zero wraps to 0 but limits to -1, that is count - 1.
    // INT32_MIN cannot be negated in 32 bits; its remainder by 3 is -2, which wraps to 1.
    const IndexCase indexCases[] = {
        {-1, 4, 3, 0}, {9, 4, 1, 3}, {5, 0, 0, -1}, {7, 4, 3, 3}, {-9, 4, 3, 0},
        {3, 4, 3, 3},  {0, 1, 0, 0}, {-4, 4, 0, 0}, {INT32_MIN, 3, 1, 0},
    };
    for (const IndexCase& c : indexCases)
    {
        EXPECT_EQ(Skarrow_PLIXMath_WrapIndex(c.index, c.count, nullptr), c.wrapped) << c.index << "," << c.count;
        EXPECT_EQ(Skarrow_PLIXMath_LimitIndex(c.index, c.count, nullptr), c.limited) << c.index << "," << c.count;
    }
    struct AngleCase
    {
        float in, out;
    };
    // Both ends of the range are kept: 180 and -180 stay as they are, and 540 becomes 180 while
    // -540 becomes -180. Otherwise whole turns are removed, as in 725 - 720 = 5.
    const AngleCase angles[] = {{540.0f, 180.0f}, {-190.0f, 170.0f}, {180.0f, 180.0f}, {-180.0f, -180.0f},
                                {-540.0f, -180.0f}, {725.0f, 5.0f}, {0.0f, 0.0f}};
    for (const AngleCase& c : angles)
        EXPECT_FLOAT_EQ(Skarrow_PLIXMath_NormalizeAngle(c.in, nullptr), c.out) << c.in;
    // A huge angle returns at once with a value in range instead of looping on a lost step.
    const float huge = Skarrow_PLIXMath_NormalizeAngle(1e30f, nullptr);
    // NaN would fail here as well, since both comparisons are false for it.
    EXPECT_TRUE(huge >= -180.0f && huge <= 180.0f) << huge;

    // The turn takes the short way round: from 350 to 10 is +20 through zero, cut to the step of
    // 5. The next line has only 3 degrees left and lands on the target without overshooting; the
    // third turns backwards by 5.
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_TurnToward(350.0f, 10.0f, 5.0f, nullptr), 355.0f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_TurnToward(0.0f, 3.0f, 5.0f, nullptr), 3.0f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_TurnToward(10.0f, 350.0f, 5.0f, nullptr), 5.0f);
    // The fraction is measured from the floor, so -0.25 - (-1) = 0.75 and not -0.25.
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_Fraction(-0.25f, nullptr), 0.75f);
    // The mix factor is not clamped: 2 + (4 - 2) * 1.5 = 5 lies beyond the second value.
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_Mix(2.0f, 4.0f, 1.5f, nullptr), 5.0f);
}

TEST_F(UIMathHelpers, HexDigitsAndTexts)
{
    const char16_t digits[] = u"0123456789ABCDEFabcdef";
    // The bound of 22 leaves out the terminating zero. Indices 16 to 21 are the lower-case
    // letters, and subtracting 6 maps them to 10 to 15 like their upper-case forms.
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(Skarrow_PLIXMath_HexDigitValue(digits[i], nullptr), i < 16 ? i : i - 6);
    // Any of these characters counts as 15 instead of raising an error. Most sit directly beside a
    // valid range, such as '/' before '0' and ':' after '9', to catch a bound that is off by one;
    // 0x0660 is a Unicode digit outside ASCII.
    for (char16_t other : {u'g', u'G', u' ', u'/', u':', u'@', u'`', char16_t(0x0660)})
        EXPECT_EQ(Skarrow_PLIXMath_HexDigitValue(other, nullptr), 15) << int(other);
    // Values outside 0 to 15 clamp to the nearest digit, here 20 to F and below -3 to 0.
    EXPECT_EQ(Skarrow_PLIXMath_HexDigitChar(20, nullptr), u'F');
    EXPECT_EQ(Skarrow_PLIXMath_HexDigitChar(9, nullptr), u'9');
    EXPECT_EQ(Skarrow_PLIXMath_HexDigitChar(10, nullptr), u'A');
    EXPECT_EQ(Skarrow_PLIXMath_HexDigitChar(-3, nullptr), u'0');

    // The hex texts keep only the low digits they have room for and pad with zeros: 0x1A3 loses
    // its leading 1 and 5 becomes 05.
    EXPECT_EQ(Str(Skarrow_PLIXMath_ToHex2(0x1A3, nullptr)), "A3");
    EXPECT_EQ(Str(Skarrow_PLIXMath_ToHex2(5, nullptr)), "05");
    EXPECT_EQ(Str(Skarrow_PLIXMath_ToHex6(0x12abcdef, nullptr)), "ABCDEF");
    EXPECT_EQ(Str(Skarrow_PLIXMath_ToHex6(0xff, nullptr)), "0000FF");
    // The number is written as its 32 bits, so -1 has no minus sign.
    EXPECT_EQ(Str(Skarrow_PLIXMath_ToHex8(-1, nullptr)), "FFFFFFFF");
    EXPECT_EQ(Str(Skarrow_PLIXMath_ToHex8(0x0a, nullptr)), "0000000A");

    EXPECT_EQ(Str(Skarrow_PLIXMath_BinaryText(5, 4, nullptr)), "0101");
    EXPECT_EQ(Str(Skarrow_PLIXMath_BinaryText(5, 0, nullptr)), "");
    EXPECT_EQ(Str(Skarrow_PLIXMath_BinaryText(5, -3, nullptr)), "");
    // Spaces separate groups of eight counted from the lowest bit, so nine bits leave a single
    // digit in front.
    EXPECT_EQ(Str(Skarrow_PLIXMath_BinaryText(0x1FF, 9, nullptr)), "1 11111111");
    EXPECT_EQ(Str(Skarrow_PLIXMath_BinaryText(int32_t(0x80FF0001u), 32, nullptr)),
              "10000000 11111111 00000000 00000001");
    // Positions above bit 31 read as 0 even for a negative number, and no space is put before bit
    // 31, which makes the first group ten digits long.
    EXPECT_EQ(Str(Skarrow_PLIXMath_BinaryText(-1, 34, nullptr)), "0011111111 11111111 11111111 11111111");
}

TEST_F(UIMathHelpers, ColoursPackAndUnpack)
{
    // White sets all 32 bits, which is -1 as a signed integer.
    EXPECT_EQ(Skarrow_PLIXMath_PackColor(ColorRGBAf(1, 1, 1, 1), nullptr), -1);
    EXPECT_EQ(Skarrow_PLIXMath_PackColor(ColorRGBAf(0, 0, 0, 0), nullptr), 0);
    // 127.5 rounds to the even 128.
    const int32_t orange = Skarrow_PLIXMath_PackColor(ColorRGBAf(1, 0.5f, 0, 1), nullptr);
    // Red is the highest byte and alpha the lowest: FF, 80, 00, FF. The cast avoids comparing a
    // negative number with an unsigned literal.
    EXPECT_EQ(uint32_t(orange), 0xFF8000FFu);
    // Shifting by 8 drops alpha. The value is negative, so the shift may fill the top byte with
    // ones, but ToHex6 keeps only the low 24 bits.
    EXPECT_EQ(Str(Skarrow_PLIXMath_ToHex6(orange >> 8, nullptr)), "FF8000");
    // A channel above 1 is not masked: blue 256 spills into green.
    EXPECT_EQ(uint32_t(Skarrow_PLIXMath_PackColor(ColorRGBAf(0, 0, 256.0f / 255.0f, 0), nullptr)), 0x00010000u);

    const ColorRGBAf red = Skarrow_PLIXMath_UnpackColor_UInt32(0xFF0000FFu, nullptr);
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(red.b, 0.0f);
    EXPECT_FLOAT_EQ(red.a, 1.0f);
    // The same bits are negative as a signed integer; red must still come out as 1 and not as a
    // negative fraction.
    const ColorRGBAf same = Skarrow_PLIXMath_UnpackColor_Int32(int32_t(0xFF0000FFu), nullptr);
    EXPECT_EQ(same.r, red.r);
    EXPECT_EQ(same.a, red.a);
    // Every byte survives a round trip.
    for (uint32_t byte = 0; byte < 256; ++byte)
    {
        // The four channels differ within a pass, so swapped channels are noticed, and over the
        // loop each takes all 256 values. For byte 1 the colour is 01 FE 01 5B.
        const uint32_t packed = byte << 24 | (255 - byte) << 16 | byte << 8 | (byte ^ 0x5A);
        EXPECT_EQ(uint32_t(Skarrow_PLIXMath_PackColor(Skarrow_PLIXMath_UnpackColor_UInt32(packed, nullptr), nullptr)),
                  packed);
    }
}

TEST_F(UIMathHelpers, SpringsRunWholeMillisecondsOfAtMostOneSecond)
{
    // 2.5 s counts as 1 s: the factor equals that of exactly one second.
    const float capped = Skarrow_PLIXMath_SpringFactor(8.0f, 2.5f, nullptr);
    // Exact equality is right here, because both calls must run the same number of steps.
    EXPECT_EQ(capped, Skarrow_PLIXMath_SpringFactor(8.0f, 1.0f, nullptr));
    // Each millisecond covers strength * 0.001 of what is left, so strength 8 leaves 0.992 of it
    // per step, and 0.992 to the power 1000 after one second.
    EXPECT_NEAR(capped, 1.0 - std::pow(1.0 - 0.008, 1000), 1e-4);
    EXPECT_EQ(Skarrow_PLIXMath_SpringFactor(8.0f, 0.0f, nullptr), 0.0f);
    EXPECT_EQ(Skarrow_PLIXMath_SpringFactor(8.0f, -1.0f, nullptr), 0.0f);
    // 0.0004 s rounds to no step, 0.0016 s to two.
    EXPECT_EQ(Skarrow_PLIXMath_SpringFactor(100.0f, 0.0004f, nullptr), 0.0f);
    // Two steps at strength 100 leave 0.9 * 0.9 = 0.81, so the factor is 0.19.
    EXPECT_NEAR(Skarrow_PLIXMath_SpringFactor(100.0f, 0.0016f, nullptr), 1.0 - 0.9 * 0.9, 1e-6);

    // The step moves by the same factor of 0.19 applied to the gap: 0 + 10 * 0.19 = 1.9. The
    // vector forms do this for each axis on its own.
    EXPECT_NEAR(Skarrow_PLIXMath_SpringStep_Single_Single_Single_Single(0.0f, 10.0f, 100.0f, 0.002f, nullptr), 1.9f,
                1e-5);
    const Vector3f v3 = Skarrow_PLIXMath_SpringStep_VexelEngine_Vector3_VexelEngine_Vector3_Single_Single(
        Vector3f(0, 0, 0), Vector3f(10, -10, 20), 100.0f, 0.002f, nullptr);
    EXPECT_NEAR(v3.x, 1.9f, 1e-5);
    EXPECT_NEAR(v3.y, -1.9f, 1e-5);
    EXPECT_NEAR(v3.z, 3.8f, 1e-5);
    const Vector2f v2 =
        Skarrow_PLIXMath_SpringStep_VexelEngine_Vector2_VexelEngine_Vector2_Single_Single(Vector2f(1, 1), Vector2f(1, 11), 100.0f, 0.002f, nullptr);
    EXPECT_NEAR(v2.y, 2.9f, 1e-5);

    // Damping: the offset is the decaying velocity's distance; the velocity decays in place.
    Vector3f velocity(100.0f, 0.0f, -50.0f);
    const Vector3f offset = Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector3Ref_Single_Single(&velocity, 9.0f, 0.016f, nullptr);
    // The share of velocity kept per millisecond and after 16 of them, about 0.865.
    const double d = 1.0 - 0.009, m = std::pow(d, 16);
    EXPECT_NEAR(velocity.x, 100.0 * m, 1e-3);
    // This is the integral of the decaying velocity over 16 milliseconds, scaled by 0.06: about
    // 89.4 for a starting velocity of 100.
    EXPECT_NEAR(offset.x, 100.0 * (m - 1.0) / std::log(d) * 0.06, 1e-2);
    EXPECT_NEAR(offset.z, -50.0 * (m - 1.0) / std::log(d) * 0.06, 1e-2);
    // No damping covers the full distance; no time covers none; a full-strength spring stops.
    Vector2f still(10.0f, 0.0f);
    // With no damping the logarithm in the formula above would be zero and the division fail, so
    // the distance must be velocity times time: 10 * 500 * 0.06 = 300.
    Vector2f moved = Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector2Ref_Single_Single(&still, 0.0f, 0.5f, nullptr);
    EXPECT_NEAR(moved.x, 10.0 * 500 * 0.06, 1e-3);
    EXPECT_EQ(still.x, 10.0f);
    moved = Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector2Ref_Single_Single(&still, 9.0f, 0.0f, nullptr);
    EXPECT_EQ(moved.x, 0.0f);
    EXPECT_EQ(still.x, 10.0f);
    // Strength 1000 keeps nothing per millisecond, so both the offset and the velocity end at
    // zero.
    moved = Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector2Ref_Single_Single(&still, 1000.0f, 0.1f, nullptr);
    EXPECT_EQ(moved.x, 0.0f);
    EXPECT_EQ(still.x, 0.0f);
}

TEST_F(UIMathHelpers, DistancesToSegmentsAndQuads)
{
    // A segment of no length has no direction to project on; the distance is then to its single
    // point.
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_SegmentDistance(Vector2f(3, 4), Vector2f(0, 0), Vector2f(0, 0), nullptr), 5.0f);
    // The nearest point is clamped to the segment: this point lies before the start and the next
    // beyond the end, each 3 across and 4 up from that end.
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_SegmentDistance(Vector2f(-3, 4), Vector2f(0, 0), Vector2f(10, 0), nullptr), 5.0f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_SegmentDistance(Vector2f(13, 4), Vector2f(0, 0), Vector2f(10, 0), nullptr), 5.0f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_SegmentDistance(Vector2f(5, -2), Vector2f(0, 0), Vector2f(10, 0), nullptr), 2.0f);

    // The corners run round the outline in order, so neighbours in the array form the edges.
    QorvArray* quad = Corners2({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector2Array_VexelEngine_Vector2(quad, Vector2f(5, 5), nullptr), 0.0f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector2Array_VexelEngine_Vector2(quad, Vector2f(13, 5), nullptr), 3.0f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector2Array_VexelEngine_Vector2(quad, Vector2f(13, 14), nullptr), 5.0f);
    // A slanted shape: inside by the crossing test, outside to the nearest slanted edge.
    QorvArray* diamond = Corners2({{0, -10}, {-10, 0}, {0, 10}, {10, 0}});
    EXPECT_EQ(Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector2Array_VexelEngine_Vector2(diamond, Vector2f(4, 4), nullptr), 0.0f);
    // The point is a corner of the diamond's bounding box, so a test against the box would give 0.
    // The nearest edge is x + y = 10, at (20 - 10) / sqrt(2) = sqrt(50).
    EXPECT_NEAR(Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector2Array_VexelEngine_Vector2(diamond, Vector2f(10, 10), nullptr),
                std::sqrt(50.0), 1e-4);
    // Fewer than four corners, or none, raise the managed errors instead of reading past the array.
    EXPECT_EQ(RaisedBy([&] {
                  Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector2Array_VexelEngine_Vector2(Corners2({{0, 0}, {1, 1}}), Vector2f(0, 0), nullptr);
              }),
              RaisedBy([&] {
                  // The expected error comes from a real out-of-range element access, so the test
                  // does not spell out its text.
                  qorv::codegen::ArrayElement<Vector2f>(Corners2({}), 0);
              }));
    // For a null array only the fact that something is raised is checked.
    EXPECT_NE(RaisedBy([&] { Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector2Array_VexelEngine_Vector2(nullptr, Vector2f(0, 0), nullptr); }),
              "");
}
TEST_F(UIMathHelpers, RectanglesBetweenPixelsAndTextureCoordinates)
{
    const auto expectRect = [](const Rectf& r, float x, float y, float w, float h, const char* what) {
        EXPECT_NEAR(r.x, x, 1e-5) << what;
        EXPECT_NEAR(r.y, y, 1e-5) << what;
        EXPECT_NEAR(r.width, w, 1e-5) << what;
        EXPECT_NEAR(r.height, h, 1e-5) << what;
    };
    // A 100 x 50 texture: pixel rows count from the top, texture coordinates from the bottom.
    const Rectf pixels(10, 5, 20, 10);
    // The vertical flip uses the bottom edge: the rectangle ends at row 15, so y is 1 - 15 / 50 =
    // 0.7.
    const Rectf uv = Skarrow_PLIXMath_PixelsToUV(pixels, 100, 50, nullptr);
    expectRect(uv, 0.1f, 0.7f, 0.2f, 0.2f, "to texture coordinates");
    expectRect(Skarrow_PLIXMath_UVToPixels(uv, 100, 50, false, nullptr), 10, 5, 20, 10, "and back");
    // A texture without width or height would mean a division by zero, so the rectangle is
    // returned as it came.
    expectRect(Skarrow_PLIXMath_PixelsToUV(pixels, 0, 50, nullptr), 10, 5, 20, 10, "no width: unchanged");
    expectRect(Skarrow_PLIXMath_PixelsToUV(pixels, 100, 0, nullptr), 10, 5, 20, 10, "no height: unchanged");
    // Rounding halves to even at each edge: 0.5 -> 0, 1.5 -> 2.
    expectRect(Skarrow_PLIXMath_UVToPixels(Rectf(0.25f, 0.0f, 0.5f, 1.0f), 2, 10, true, nullptr), 0, 0, 2, 10,
               "rounded edges");
    // Unrounded, the edges 0.5 and 1.5 give a width of 1. The rounded width was 2 because the
    // edges are rounded and not the size.
    expectRect(Skarrow_PLIXMath_UVToPixels(Rectf(0.25f, 0.0f, 0.5f, 1.0f), 2, 10, false, nullptr), 0.5f, 0, 1, 10,
               "edges as they are");
    // The far edges 2.5 and 3.5 become 2 and 4, so both sizes happen to stay 2.
    expectRect(Skarrow_PLIXMath_SnapRect(Rectf(0.5f, 1.5f, 2.0f, 2.0f), nullptr), 0, 2, 2, 2, "snapped");
    // 0.104 of 100 pixels is 10.4: snapped onto pixel 10.
    expectRect(Skarrow_PLIXMath_SnapUVRect(Rectf(0.104f, 0.0f, 0.2f, 1.0f), 100, 10, nullptr), 0.1f, 0.0f, 0.2f, 1.0f,
               "on pixel boundaries");

    // The offset is the move that brings the rectangle into the area. On an axis where the
    // rectangle is larger, the area first grows by the excess on both sides: a width of 30 in 20
    // allows -10 to 30, so a rectangle starting at -20 moves by 10.
    const struct
    {
        Vector2f minRect, maxRect, minArea, maxArea, offset;
    } contain[] = {
        {{-5, 0}, {5, 10}, {0, 0}, {20, 20}, {5, 0}},    // out on the left
        {{15, 0}, {25, 10}, {0, 0}, {20, 20}, {-5, 0}},  // out on the right
        {{0, 0}, {30, 10}, {0, 0}, {20, 20}, {0, 0}},    // wider than the area, inside the grown one
        {{-20, 0}, {10, 10}, {0, 0}, {20, 20}, {10, 0}}, // wider and past the grown area's left
        {{2, -3}, {8, 25}, {0, 0}, {20, 20}, {0, 0}},    // taller: the area grows by 8 up and down
        {{2, 2}, {8, 8}, {0, 0}, {20, 20}, {0, 0}},      // inside
    };
    for (const auto& c : contain)
    {
        const Vector2f offset = Skarrow_PLIXMath_ContainOffset(c.minRect, c.maxRect, c.minArea, c.maxArea, nullptr);
        EXPECT_EQ(offset.x, c.offset.x) << c.minRect.x << ".." << c.maxRect.x;
        EXPECT_EQ(offset.y, c.offset.y) << c.minRect.y << ".." << c.maxRect.y;
    }
}
} // namespace
