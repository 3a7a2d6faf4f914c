#pragma once
// The UI toolkit's two roundings of a float to a whole number. They are not interchangeable, and
// every toolkit body takes them from here:
// - HalfEven: the nearest integer, exact halves to the even neighbour (VexelEngine.Mathf.RoundToInt);
//   positions, aspect sizes, colour channels, spring step counts and text layout.
// - HalfUp: floor(value + 0.5); pixel moves of widgets, sizes from rectangles and anchors.
// Both saturate to the int range and give 0 for a value that is not a number, as RoundToInt does.
#include <cmath>
#include <cstdint>
#include <limits>

namespace SkarrowUIRound
{
inline int32_t Saturate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

inline int32_t HalfEven(float value)
{
    const double v = double(value);
    double whole = std::floor(v);
    const double rest = v - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return Saturate(whole);
}

inline int32_t HalfUp(float value)
{
    // In single precision as the toolkit computes it: 0.49999997f + 0.5f is 1.
    return Saturate(std::floor(double(value + 0.5f)));
}
} // namespace SkarrowUIRound
