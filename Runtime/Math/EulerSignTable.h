#pragma once
// Twelve constant sign vectors, two per Euler rotation order (rows 2k and 2k + 1 for order k),
// read by the vectorised Euler-to-quaternion composition.
#include "Runtime/Math/Vector4f.h"

inline constexpr Vector4f EulerSignTable[12] = {
    {1, 1, 1, 1}, {-1, 1, -1, 1}, {1, 1, 1, 1},  {1, 1, -1, -1}, {1, -1, 1, 1}, {-1, 1, 1, 1},
    {1, 1, 1, 1}, {-1, 1, 1, -1}, {1, -1, 1, 1}, {1, 1, -1, 1},  {1, -1, 1, 1}, {1, 1, 1, -1},
};
