// Skarrow.PLIXMath (PLIXMath.decl): index, angle, hexadecimal, colour, spring and distance helpers.
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/PLIXTextDigits.h"
#include "Managed/Skarrow/UI/UIRootRules.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/UIRect.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"

namespace
{
// 1/255 in single precision.
constexpr float kByteToChannel = 0.003921569f;

// Whole milliseconds of the elapsed time, capped at one second; never negative.
int32_t SpringMilliseconds(float deltaTime)
{
    // A frame of 0.016 s gives 16 and a time under half a millisecond gives 0, so the callers then
    // leave their value unchanged. The cap keeps the per-millisecond loops below at 1000 passes. A
    // NaN time counts as a full second, because fmin returns its other operand.
    const int32_t ms = SkarrowUIRound::HalfEven(std::fmin(deltaTime, 1.0f) * 1000.0f);
    return ms < 0 ? 0 : ms;
}

// VexelEngine.Mathf.Lerp: the factor clamped to 0..1.
float LerpClamped(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}

// Writes the digits from the right, low four bits first, and pads with zeros on the left: 0x2F
// with two digits puts F at index 1, then 2 at index 0. The digit count may be at most 8, since
// the buffer holds eight digits and the terminator. Higher digits that don't fit are dropped.
QorvString* HexText(uint32_t value, int digits)
{
    char text[9];
    for (int i = digits - 1; i >= 0; --i)
    {
        text[i] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    }
    text[digits] = '\0';
    return qorv::codegen::NewString(text);
}

Vector2f Minus(Vector2f a, Vector2f b) { return Vector2f(a.x - b.x, a.y - b.y); }
float Length(Vector2f v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The factor a velocity keeps after the time (d to the power ms) and the distance factor it
// covers meanwhile ((m - 1) / ln d x 0.06). d = 1 covers ms x 0.06, its limit; d <= 0 stops at once.
void DampFactors(float strength, float deltaTime, float& keep, float& cover)
{
    // Closed form of multiplying the velocity by d once per millisecond. With strength 9 and 16
    // ms, d is 0.991, keep is 0.991 to the power 16, about 0.865, and cover is (0.865 - 1) / ln
    // 0.991 x 0.06, about 0.894. Undamped motion would cover 0.96.
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float d = 1.0f - strength * 0.001f;
    // Tested first, so that with no elapsed time the velocity stays whole even when d is zero or
    // negative.
    if (ms == 0)
    {
        keep = 1.0f;
        cover = 0.0f;
    }
    else if (d == 1.0f)
    {
        keep = 1.0f;
        cover = float(ms) * 0.06f;
    }
    else if (d <= 0.0f)
    {
        keep = 0.0f;
        cover = 0.0f;
    }
    else
    {
        keep = std::pow(d, float(ms));
        cover = ((keep - 1.0f) / std::log(d)) * 0.06f;
    }
}
} // namespace

extern "C" float Skarrow_PLIXMath_Mix(float from, float to, float factor, const QorvMethod*)
{
    // The factor is not clamped, so values outside 0..1 extrapolate: from 0 to 10 with factor 1.5
    // gives 15.
    return to * factor + from * (1.0f - factor);
}

extern "C" int32_t Skarrow_PLIXMath_LimitIndex(int32_t index, int32_t count, const QorvMethod*)
{
    // The result is a valid index as long as count is at least 1: with count 5, -2 gives 0, 3
    // stays 3 and 9 gives 4.
    if (index < 0)
        return 0;
    if (index < count)
        return index;
    return count - 1;
}

extern "C" int32_t Skarrow_PLIXMath_WrapIndex(int32_t index, int32_t count, const QorvMethod*)
{
    // Also keeps the remainder below from dividing by zero.
    if (count <= 0)
        return 0;
    // The same index as adding or taking away whole counts, without the loops' run time.
    const int32_t rest = index % count;
    // The C++ remainder takes the sign of the dividend, so negative results need one count added:
    // with count 5, -1 leaves -1 and becomes 4, while 7 leaves 2.
    return rest < 0 ? rest + count : rest;
}

extern "C" float Skarrow_PLIXMath_NormalizeAngle(float degrees, const QorvMethod*)
{
    // Infinity would keep the loops below running for ever, as taking 360 from it changes nothing.
    if (!std::isfinite(degrees))
        return degrees;
    // Far from zero a step of 360 is lost in the float's precision; whole turns are taken off
    // exactly first.
    if (std::fabs(degrees) > 100000.0f)
        degrees = std::fmod(degrees, 360.0f);
    // Both ends of the range stay as they are: 180 remains 180 and -180 remains -180. Beyond them
    // 270 becomes -90 and 540 becomes 180.
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

extern "C" float Skarrow_PLIXMath_Fraction(float value, const QorvMethod*)
{
    // Floor rounds downwards, so negative values also give a non-negative part: -0.25 gives -0.25
    // + 1 = 0.75. A tiny negative value can round up to exactly 1.
    return value - std::floor(value);
}

extern "C" float Skarrow_PLIXMath_TurnToward(float from, float to, float maxAngle, const QorvMethod*)
{
    // Normalizing the difference picks the shorter way round. From 350 to 10 the difference of
    // -340 becomes 20, and with a limit of 5 the result is 355. The sum is not normalized again:
    // with a limit of 90 the same call returns 370.
    float d = Skarrow_PLIXMath_NormalizeAngle(to - from, nullptr);
    if (maxAngle < std::fabs(d))
        d = d < 0.0f ? -maxAngle : maxAngle;
    return from + d;
}

extern "C" int32_t Skarrow_PLIXMath_HexDigitValue(char16_t c, const QorvMethod*)
{
    return SkarrowPLIXText::PLIXTextDigits::DigitValue(c);
}

extern "C" char16_t Skarrow_PLIXMath_HexDigitChar(int32_t value, const QorvMethod*)
{
    // Values outside 0..15 are clamped rather than masked: 16 gives F and -3 gives 0. Inside the
    // range 11 gives 'A' + 1, which is B, in upper case like HexText.
    if (value > 15)
        return u'F';
    if (value < 0)
        return u'0';
    return value < 10 ? char16_t(u'0' + value) : char16_t(u'A' + value - 10);
}

extern "C" QorvString* Skarrow_PLIXMath_ToHex2(int32_t value, const QorvMethod*)
{
    // The low byte alone is written, so 256 gives 00 and -1 gives FF. The unsigned conversion
    // keeps the bit pattern of negative values.
    return HexText(uint32_t(value) & 0xFFu, 2);
}

extern "C" QorvString* Skarrow_PLIXMath_ToHex6(int32_t value, const QorvMethod*)
{
    // Drops the top eight bits, so 0x12345678 gives 345678.
    return HexText(uint32_t(value) & 0xFFFFFFu, 6);
}

extern "C" QorvString* Skarrow_PLIXMath_ToHex8(int32_t value, const QorvMethod*)
{
    // Eight digits hold the full 32 bits, so no mask is needed; -1 gives FFFFFFFF.
    return HexText(uint32_t(value), 8);
}

extern "C" int32_t Skarrow_PLIXMath_PackColor(ColorRGBAf color, const QorvMethod*)
{
    return SkarrowPLIXText::PLIXTextDigits::PackColor(color);
}

extern "C" ColorRGBAf Skarrow_PLIXMath_UnpackColor_UInt32(uint32_t packed, const QorvMethod*)
{
    // The first channel sits in the top byte and the fourth in the lowest: 0xFF8000FF unpacks to
    // about 1, 0.502, 0 and 1.
    return ColorRGBAf(float((packed >> 24) & 0xFF) * kByteToChannel, float((packed >> 16) & 0xFF) * kByteToChannel,
                      float((packed >> 8) & 0xFF) * kByteToChannel, float(packed & 0xFF) * kByteToChannel);
}

extern "C" ColorRGBAf Skarrow_PLIXMath_UnpackColor_Int32(int32_t packed, const QorvMethod*)
{
    // A packed value whose top byte is 128 or more is negative as a signed number. The conversion
    // keeps its bits, and the shifts then bring in zeros instead of copies of the sign.
    return Skarrow_PLIXMath_UnpackColor_UInt32(uint32_t(packed), nullptr);
}

extern "C" QorvString* Skarrow_PLIXMath_BinaryText(int32_t value, int32_t bitCount, const QorvMethod*)
{
    // The text starts with the highest requested bit: value 5 with four bits gives 0101. A
    // bitCount of zero or less gives empty text.
    std::string text;
    // Bits above 31 read as 0, as they are not part of the value.
    for (int32_t i = bitCount; i > 0; --i)
    {
        // i counts bits from 1, so the space lands in front of a group of eight: value 5 with ten
        // bits gives "00 00000101". A bitCount of exactly 8, 16 or 24 therefore starts with a
        // space.
        if (i == 8 || i == 16 || i == 24)
            text += ' ';
        // The test i <= 32 has to come before the shift, as shifting a 32-bit value by 32 or more
        // is undefined.
        text += (i <= 32 && (uint32_t(value) >> (i - 1)) & 1u) ? '1' : '0';
    }
    return qorv::codegen::NewString(text.c_str());
}

extern "C" float Skarrow_PLIXMath_SpringFactor(float strength, float deltaTime, const QorvMethod*)
{
    // Each millisecond closes the share step of the remaining gap to 1, so the result is about 1 -
    // (1 - step) to the power ms. Strength 10 over 16 ms gives 1 - 0.99 to the power 16, about
    // 0.149. Stepping by milliseconds makes the result depend little on how the time is split into
    // frames.
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float step = strength * 0.001f;
    float v = 0.0f;
    // Clamping inside LerpClamped means a strength of 1000 or more reaches 1 in the first pass,
    // and a negative strength moves nothing.
    for (int32_t i = 0; i < ms; ++i)
        v = LerpClamped(v, 1.0f, step);
    return v;
}

extern "C" float Skarrow_PLIXMath_SpringStep_Single_Single_Single_Single(float from, float to, float strength,
                                                                        float deltaTime, const QorvMethod*)
{
    // Runs the same per-millisecond steps as SpringFactor, but on the value itself: from 0 to 10
    // with strength 10 over 16 ms gives about 1.49.
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float step = strength * 0.001f;
    for (int32_t i = 0; i < ms; ++i)
        from = LerpClamped(from, to, step);
    return from;
}

extern "C" Vector2f Skarrow_PLIXMath_SpringStep_VexelEngine_Vector2_VexelEngine_Vector2_Single_Single(Vector2f from, Vector2f to,
                                                                             float strength, float deltaTime,
                                                                             const QorvMethod*)
{
    // One factor serves both axes, so the point moves on a straight line towards its goal.
    const float t = Skarrow_PLIXMath_SpringFactor(strength, deltaTime, nullptr);
    return Vector2f(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

extern "C" Vector3f Skarrow_PLIXMath_SpringStep_VexelEngine_Vector3_VexelEngine_Vector3_Single_Single(Vector3f from, Vector3f to,
                                                                             float strength, float deltaTime,
                                                                             const QorvMethod*)
{
    const float t = Skarrow_PLIXMath_SpringFactor(strength, deltaTime, nullptr);
    return Vector3f(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
}

extern "C" Quaternionf Skarrow_PLIXMath_SpringStep_VexelEngine_Quaternion_VexelEngine_Quaternion_Single_Single(
    Quaternionf from, Quaternionf to, float strength, float deltaTime, const QorvMethod*)
{
    // The spring factor lies in 0..1, so the turn goes from the start rotation towards the goal
    // and does not pass it.
    return VexelEngine_Quaternion_Slerp(from, to, Skarrow_PLIXMath_SpringFactor(strength, deltaTime, nullptr),
                                        nullptr);
}

extern "C" Vector3f Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector3Ref_Single_Single(Vector3f* velocity, float strength,
                                                                          float deltaTime, const QorvMethod*)
{
    // The velocity is changed in place and the distance covered is returned, which the caller has
    // to add to its position. A velocity of 10 with strength 9 over 16 ms returns about 8.94 and
    // is left at about 8.65.
    qorv::codegen::NullCheck(velocity);
    float keep, cover;
    DampFactors(strength, deltaTime, keep, cover);
    // Taken from the old velocity, so it must be computed before the damped value is written back.
    const Vector3f offset(velocity->x * cover, velocity->y * cover, velocity->z * cover);
    *velocity = Vector3f(velocity->x * keep, velocity->y * keep, velocity->z * keep);
    return offset;
}

extern "C" Vector2f Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector2Ref_Single_Single(Vector2f* velocity, float strength,
                                                                          float deltaTime, const QorvMethod*)
{
    qorv::codegen::NullCheck(velocity);
    float keep, cover;
    DampFactors(strength, deltaTime, keep, cover);
    // As in the Vector3 version, the offset has to be read before the velocity is overwritten.
    const Vector2f offset(velocity->x * cover, velocity->y * cover);
    *velocity = Vector2f(velocity->x * keep, velocity->y * keep);
    return offset;
}

extern "C" float Skarrow_PLIXMath_SegmentDistance(Vector2f point, Vector2f a, Vector2f b, const QorvMethod*)
{
    const Vector2f ab = Minus(b, a);
    const float l2 = ab.x * ab.x + ab.y * ab.y;
    const Vector2f ap = Minus(point, a);
    // Both ends coincide, so there is no direction to project on and the division below would be
    // by zero.
    if (l2 == 0.0f)
        return Length(ap);
    // Position of the point's projection along the segment, 0 at a and 1 at b. For a (0,0), b
    // (10,0) and point (5,3) it is 50 / 100 = 0.5, the nearest spot is (5,0) and the distance 3.
    // Outside 0..1 the nearer end is the closest spot.
    const float t = (ap.x * ab.x + ap.y * ab.y) / l2;
    if (t < 0.0f)
        return Length(ap);
    if (t > 1.0f)
        return Length(Minus(point, b));
    return Length(Minus(point, Vector2f(a.x + t * ab.x, a.y + t * ab.y)));
}

namespace
{
// Gives 0 for a point inside the quad, otherwise the distance to the nearest edge. The corners
// must follow one another around the outline, since neighbours in the array are taken as edges.
float QuadDistanceOf(const Vector2f (&corners)[4], Vector2f point)
{
    bool inside = false;
    // j trails i by one and starts at 3, so the closing edge from the last corner to the first is
    // tested too.
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f& ci = corners[i];
        const Vector2f& cj = corners[j];
        // Even-odd rule: every edge crossed to the right of the point flips the flag. The first
        // condition is true just for edges whose ends lie on different sides of the point's
        // height, which also keeps cj.y - ci.y from being zero in the division.
        if ((ci.y > point.y) != (cj.y > point.y) &&
            point.x < (cj.x - ci.x) * (point.y - ci.y) / (cj.y - ci.y) + ci.x)
            inside = !inside;
    }
    if (inside)
        return 0.0f;
    // A negative value means no distance has been stored yet; real distances are zero or more.
    float best = -1.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float d = Skarrow_PLIXMath_SegmentDistance(point, corners[i], corners[(i + 1) % 4], nullptr);
        if (d < best || best < 0.0f)
            best = d;
    }
    return best;
}
} // namespace

extern "C" float Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector2Array_VexelEngine_Vector2(QorvArray* corners, Vector2f point,
                                                                   const QorvMethod*)
{
    // The array has to hold the four corners in outline order.
    Vector2f quad[4];
    for (int32_t i = 0; i < 4; ++i)
        quad[i] = qorv::codegen::ArrayElement<Vector2f>(corners, i);
    return QuadDistanceOf(quad, point);
}

extern "C" float Skarrow_PLIXMath_QuadDistance_VexelEngine_Vector3Array_VexelEngine_Vector2_VexelEngine_Camera(QorvArray* corners, Vector2f point,
                                                                          VexelEngine_Camera_t* camera,
                                                                          const QorvMethod*)
{
    Vector2f quad[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        // The depth is dropped and the distance measured on the screen, so point must be in the
        // same screen coordinates.
        const Vector3f screen = VexelEngine_Camera_WorldToScreenPoint(
            qorv::codegen::NullCheck(camera), qorv::codegen::ArrayElement<Vector3f>(corners, i), nullptr);
        quad[i] = Vector2f(screen.x, screen.y);
    }
    return QuadDistanceOf(quad, point);
}

extern "C" int32_t Skarrow_PLIXMath_ScaleForDpi(float height, const QorvMethod*)
{
    return SkarrowUIRoot::ScaleForDpi(height, VexelEngine_Screen_get_dpi_Wrapper(nullptr),
                                      int32_t(VexelEngine_Application_get_platform_Wrapper(nullptr)));
}

namespace
{
Rectf FromEdges(float xMin, float yMin, float xMax, float yMax)
{
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

float RoundEdge(float edge)
{
    return float(SkarrowUIRound::HalfEven(edge));
}
} // namespace

extern "C" Rectf Skarrow_PLIXMath_PixelsToUV(Rectf rect, int32_t width, int32_t height, const QorvMethod*)
{
    // A texture size of zero would divide by zero, so the rectangle comes back unconverted.
    if (width == 0 || height == 0)
        return rect;
    const float w = float(width), h = float(height);
    // The vertical axis is flipped: pixel rows count down from the top, UV up from the bottom.
    // Pixels (0, 0, 32, 16) in 64 x 64 become x 0, y 1 - 16/64 = 0.75, width 0.5 and height 0.25.
    return FromEdges(rect.x / w, 1.0f - (rect.y + rect.height) / h, (rect.x + rect.width) / w, 1.0f - rect.y / h);
}

extern "C" Rectf Skarrow_PLIXMath_UVToPixels(Rectf rect, int32_t width, int32_t height, bool round,
                                             const QorvMethod*)
{
    // Reverses the flip of PixelsToUV: UV (0, 0.75, 0.5, 0.25) in 64 x 64 gives top 0, bottom 16,
    // left 0 and right 32.
    float left = rect.x * float(width);
    float right = (rect.x + rect.width) * float(width);
    float top = (1.0f - (rect.y + rect.height)) * float(height);
    float bottom = (1.0f - rect.y) * float(height);
    // Edges are rounded instead of sizes, so two rectangles that share an edge still meet
    // afterwards.
    if (round)
    {
        left = RoundEdge(left);
        right = RoundEdge(right);
        top = RoundEdge(top);
        bottom = RoundEdge(bottom);
    }
    return Rectf(left, top, right - left, bottom - top);
}

extern "C" Rectf Skarrow_PLIXMath_SnapRect(Rectf rect, const QorvMethod*)
{
    // Width and height follow from the rounded edges: x 0.4 with width 10.2 has edges 0.4 and
    // 10.6, which become 0 and 11, so the width is 11 although 10.2 alone would round to 10.
    return FromEdges(RoundEdge(rect.x), RoundEdge(rect.y), RoundEdge(rect.x + rect.width),
                     RoundEdge(rect.y + rect.height));
}

extern "C" Rectf Skarrow_PLIXMath_SnapUVRect(Rectf rect, int32_t width, int32_t height, const QorvMethod*)
{
    const Rectf pixels = Skarrow_PLIXMath_SnapRect(Skarrow_PLIXMath_UVToPixels(rect, width, height, true, nullptr),
                                                   nullptr);
    return Skarrow_PLIXMath_PixelsToUV(pixels, width, height, nullptr);
}

extern "C" Vector2f Skarrow_PLIXMath_ContainOffset(Vector2f minRect, Vector2f maxRect, Vector2f minArea,
                                                   Vector2f maxArea, const QorvMethod*)
{
    const float contentX = maxRect.x - minRect.x, areaX = maxArea.x - minArea.x;
    // Content larger than the area can't fit, so the area is widened on both sides by the excess.
    // For content 120 wide and an area of 0..100 the limits become -20..120: the content may slide
    // but keeps covering the original area.
    if (contentX > areaX)
    {
        const float d = contentX - areaX;
        minArea.x -= d;
        maxArea.x += d;
    }
    const float contentY = maxRect.y - minRect.y, areaY = maxArea.y - minArea.y;
    if (contentY > areaY)
    {
        const float d = contentY - areaY;
        minArea.y -= d;
        maxArea.y += d;
    }
    // After the widening the content fits, so at most one of the two corrections per axis applies.
    // Content at 90..110 in an area of 0..100 gives an offset of -10, which the caller adds to the
    // content's position.
    Vector2f offset(0.0f, 0.0f);
    if (minRect.x < minArea.x)
        offset.x += minArea.x - minRect.x;
    if (maxRect.x > maxArea.x)
        offset.x -= maxRect.x - maxArea.x;
    if (minRect.y < minArea.y)
        offset.y += minArea.y - minRect.y;
    if (maxRect.y > maxArea.y)
        offset.y -= maxRect.y - maxArea.y;
    return offset;
}

extern "C" void Skarrow_PLIXMath_ShiftRect(Skarrow_UIRect_t* rect, float x, float y, const QorvMethod*)
{
    qorv::codegen::NullCheck(rect);
    // The shift is rounded to whole units once, and position and anchors both use these integers,
    // so they can't drift apart by a fraction.
    const int32_t ix = SkarrowUIRound::HalfUp(x);
    const int32_t iy = SkarrowUIRound::HalfUp(y);
    VexelEngine_Transform_t* t = Skarrow_UIRect_get_cachedTransform(rect, nullptr);
    const Vector3f at = VexelEngine_Transform_get_localPosition(t, nullptr);
    VexelEngine_Transform_set_localPosition(t, Vector3f(at.x + float(ix), at.y + float(iy), at.z), nullptr);
    int32_t moved = 0;
    // Opposite sides take the same step, which moves the rectangle without changing its size.
    const struct
    {
        Skarrow_UIRect_AnchorPoint_t* anchor;
        int32_t by;
    } sides[] = {{rect->leftAnchor, ix}, {rect->rightAnchor, ix}, {rect->bottomAnchor, iy}, {rect->topAnchor, iy}};
    for (const auto& side : sides)
        if (side.anchor != nullptr && side.anchor->target != nullptr)
        {
            side.anchor->absolute += side.by;
            ++moved;
        }
    // Runs after all offsets are changed, and is skipped when no side has a target.
    if (moved > 0)
        Skarrow_UIRect_UpdateAnchors(rect, nullptr);
}
