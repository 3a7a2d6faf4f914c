#pragma once
// ShapeMath: the polynomial approximations the emission shapes compute with, so that a group of
// four particles needs no library calls: sine and cosine, the cube root of the volume shapes, the
// arc tangent of the alignment, and the roots and reciprocals.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ShapeMath
{
// cos(x) from a polynomial in the distance of x / (2 pi) to its nearest quarter turn.
// t rounded to the nearest integer, ties to even: adding and taking away 1.5 * 2^23 leaves no
// fraction bits (a float of magnitude 2^22 or more is a whole number already).
inline float RoundNearestEven(float t)
{
    constexpr float kShift = 12582912.0f;
    return std::fabs(t) < 4194304.0f ? (t + kShift) - kShift : t;
}

inline float CosTurns(float t)
{
    const float f = t - RoundNearestEven(t);
    const float g = 0.25f - std::fabs(f);
    const float g2 = g * g;
    return g * (6.28318501f + g2 * (-41.3416595f + g2 * (81.6018219f + g2 * (-76.5686188f + g2 * 39.657032f))));
}

inline float Cos(float x)
{
    return CosTurns(x * 0.159154937f);
}

inline float Sin(float x)
{
    return CosTurns(x * 0.159154937f - 0.25f);
}

// The cube root of v > 0 through an approximate base-2 logarithm and power: 1 maps to 1 exactly.
inline float CubeRoot(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    const int32_t e = int32_t((bits >> 23) & 0xFFu) - 127;
    uint32_t mantissaBits = (bits & 0x7FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mantissaBits, sizeof(m));
    const float f = m - 1.0f;
    const float l = float(e) + f * (1.4379071f + f * (-0.632288218f + f * 0.194381133f));
    const float y = std::fmax(l / 3.0f, -127.0f);
    int32_t n = int32_t(y);
    if (float(n) > y)
        --n;
    const float g = y - float(n);
    const float mantissa = 1.0f + g * (0.68227011f + g * 0.31772992f);
    if (n < -126)
        return std::ldexp(mantissa, n);
    const uint32_t powerBits = uint32_t(n + 127) << 23;
    float power;
    std::memcpy(&power, &powerBits, sizeof(power));
    return mantissa * power;
}

inline float Sqrt(float v)
{
    return v > 0.0f ? std::sqrt(v) : 0.0f;
}

inline float ReciprocalSqrt(float v)
{
    return 1.0f / std::sqrt(v);
}

// atan(z) for z >= 0: an odd polynomial on [0, 1], pi / 2 minus it at 1 / z above.
inline float AtanNonNegative(float z)
{
    auto poly = [](float x)
    {
        const float x2 = x * x;
        return x * (0.999999464f +
                    x2 * (-0.333264589f +
                          x2 * (0.198815241f +
                                x2 * (-0.13487266f + x2 * (0.0838713571f + x2 * (-0.0370131433f + x2 * 0.0078625083f))))));
    };
    return z <= 1.0f ? poly(z) : 1.57079632679f - poly(1.0f / z);
}

// The angle whose tangent is y / x: pi - atan|y / x| for a negative (or negative zero) x,
// atan|y / x| otherwise, with the sign of y (atan2(0, -1) = pi).
inline float Atan2(float y, float x)
{
    const float ratio = x != 0.0f ? std::fabs(y / x) : (y != 0.0f ? INFINITY : 0.0f);
    const float base = AtanNonNegative(ratio);
    const float angle = std::signbit(x) ? 3.14159265359f - base : base;
    return std::signbit(y) ? -angle : angle;
}
} // namespace ShapeMath
