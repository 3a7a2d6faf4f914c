/*
 * Compares float results with double references and returns gtest assertion results, so that a
 * failed check prints the values involved. Close holds the tolerance rule, and the vector
 * comparisons all end in it: three components are padded to four, and a rotation first has its
 * sign matched. Float4 turns a SIMD value into the plain struct these comparisons take.
 */
#pragma once
// Comparisons of the animation runtime's float results with references computed in double.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace AnimationMathTest
{
// |actual - expected| within `tolerance` relative to |expected|, or absolute below magnitude 1.
inline testing::AssertionResult Close(double actual, double expected, double tolerance = 1e-6)
{
    // An expected value of 250 with tolerance 1e-6 allows 2.5e-4, while 0.01 still allows 1e-6.
    const double bound = tolerance * std::fmax(1.0, std::fabs(expected));
    // A NaN on either side makes this comparison false, so it is reported as a failure.
    if (std::fabs(actual - expected) <= bound)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << bound << " of " << expected;
}

inline testing::AssertionResult Close4(const motrix::float4& actual, const motrix::float4& expected,
                                       double tolerance = 1e-6)
{
    const float a[4] = {actual.x, actual.y, actual.z, actual.w};
    const float e[4] = {expected.x, expected.y, expected.z, expected.w};
    for (int i = 0; i < 4; ++i)
        if (!Close(a[i], e[i], tolerance))
            return testing::AssertionFailure()
                   << "component " << i << ": (" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3]
                   << ") against (" << e[0] << ", " << e[1] << ", " << e[2] << ", " << e[3] << ")";
    return testing::AssertionSuccess();
}

inline testing::AssertionResult Close3(const motrix::float3& actual, const motrix::float3& expected,
                                       double tolerance = 1e-6)
{
    return Close4(motrix::float4{actual.x, actual.y, actual.z, 0.0f},
                  motrix::float4{expected.x, expected.y, expected.z, 0.0f}, tolerance);
}

// q and -q are the same rotation.
inline testing::AssertionResult SameRotation(const motrix::float4& actual, const motrix::float4& expected,
                                             double tolerance = 1e-6)
{
    const double dot = double(actual.x) * expected.x + double(actual.y) * expected.y +
                       double(actual.z) * expected.z + double(actual.w) * expected.w;
    // A negative dot product means the quaternions have opposite signs: (0, 0, 0, -1) against (0,
    // 0, 0, 1) gives -1, is negated and then matches. A dot of 0 leaves the value as it is.
    const motrix::float4 aligned =
        dot < 0.0 ? motrix::float4{-actual.x, -actual.y, -actual.z, -actual.w} : actual;
    return Close4(aligned, expected, tolerance);
}

inline motrix::float4 Float4(motrix::v4 value)
{
    return motrix::math::ToFloat4(value);
}
} // namespace AnimationMathTest
