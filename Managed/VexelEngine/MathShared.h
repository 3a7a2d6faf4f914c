#pragma once
// Single-precision helpers shared by the bodies of the script API's math value types: the base
// library's float equality and hash, the clamps of Mathf, and the vector rules every type reuses.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vexel::math
{

// Degrees per radian and radians per degree as the API's code writes them.
inline constexpr float kRad2Deg = 57.29578f;
inline constexpr float kDeg2Rad = 0.0174532924f;
// The bound of the approximate vector equality: the float nearest 1e-10.
inline constexpr float kVectorEqualBound = 9.99999944e-11f;
// Normalising leaves vectors of this magnitude or less at zero.
inline constexpr float kNormalizeEpsilon = 1e-05f;

// The base library's float equality: equal, or both NaN.
inline bool Same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The base library's float hash: 0 for either zero, else the bit pattern.
inline int32_t Hash(float value)
{
    if (value == 0.0f)
        return 0;
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline float Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

inline float Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    return value > max ? max : value;
}

inline float Min(float a, float b)
{
    return a < b ? a : b;
}

inline float Max(float a, float b)
{
    return a > b ? a : b;
}

inline float Repeat(float t, float length)
{
    return t - std::floor(t / length) * length;
}

inline float DeltaAngle(float current, float target)
{
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

} // namespace vexel::math
