/*
 * Carries a colour as four floats and treats every channel alike in arithmetic, alpha included.
 * Sums, products and Lerp never clamp, so HDR values pass through them; the limit to 0..1 comes
 * only in NormalizedToByte, on the way to ColorRGBA32. A byte colour widened by the explicit
 * constructor comes back from ToColorRGBA32 with the same bytes.
 */
#pragma once
// Float colour (r, g, b, a), nominally 0..1 per channel (HDR values may exceed 1).
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/FloatUtility.h"

struct ColorRGBAf
{
    float r, g, b, a;

    // A plain declaration leaves the channels uninitialised; empty parentheses or braces zero
    // them.
    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA)
    {
    }
    // Each byte divided by 255.
    explicit ColorRGBAf(const ColorRGBA32& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f)
    {
    }

    // Relies on the four floats lying in declaration order without gaps; i must be 0..3, as
    // nothing checks it.
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    ColorRGBAf& operator+=(const ColorRGBAf& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    ColorRGBAf& operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }

    static const char* GetTypeString() { return "ColorRGBA"; }
    // Memory bytes equal stream bytes (packed floats): arrays may be transferred as one block.
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Must follow the member order, since AllowTransferOptimization promises that memory and
        // stream match.
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

inline ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
inline ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
}
inline ColorRGBAf operator*(const ColorRGBAf& c, float s)
{
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}
inline ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
inline ColorRGBAf Lerp(const ColorRGBAf& from, const ColorRGBAf& to, float t)
{
    // t is not limited: between 0 and 1, t = 1.5 gives 1.5.
    return from + (to - from) * t;
}

// A channel clamped to [0, 1], times 255, rounded to nearest.
inline uint8_t NormalizedToByte(float value)
{
    // The cast truncates, so the added 0.5 does the rounding: 0.5 becomes 128.0 and gives 128, 1
    // becomes 255.5 and gives 255.
    return static_cast<uint8_t>(Clamp01(value) * 255.0f + 0.5f);
}
inline ColorRGBA32 ToColorRGBA32(const ColorRGBAf& c)
{
    return ColorRGBA32(NormalizedToByte(c.r), NormalizedToByte(c.g), NormalizedToByte(c.b),
                       NormalizedToByte(c.a));
}
