#pragma once
// Scalar helpers shared by the mathematics types. Angles are radians unless a name says degrees.
#include <cmath>
#include <cstdint>
#include <cstring>

constexpr float kPI = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPI / 180.0f;
constexpr float kRad2Deg = 180.0f / kPI;
// Default tolerance of the approximate comparisons.
constexpr float kEpsilon = 0.000001f;

inline float Deg2Rad(float degrees)
{
    return degrees * kDeg2Rad;
}
inline float Rad2Deg(float radians)
{
    return radians * kRad2Deg;
}

template <class T> constexpr T Clamp(T value, T lo, T hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}
inline float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}
inline float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}
inline float Sign(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

// False for infinities and NaN.
inline bool IsFinite(float value)
{
    return std::isfinite(value);
}

// |a - b| <= epsilon; a NaN on either side answers false.
inline bool CompareApproximately(float a, float b, float epsilon = kEpsilon)
{
    return std::fabs(a - b) <= epsilon;
}

inline uint32_t FloatAsBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
inline float BitsAsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
