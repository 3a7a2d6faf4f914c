/*
 * Checks the vector types with small inputs whose results can be worked out by hand. Sums and
 * products of such values are exact in float and are compared with EXPECT_EQ, while lengths and
 * normalised results get a tolerance.
 */
#include <gtest/gtest.h>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

TEST(Vector3, ArithmeticAndProducts)
{
    const Vector3f a(1, 2, 3), b(-4, 5, 0.5f);
    EXPECT_EQ(a + b, Vector3f(-3, 7, 3.5f));
    EXPECT_EQ(a - b, Vector3f(5, -3, 2.5f));
    EXPECT_EQ(a * 2.0f, Vector3f(2, 4, 6));
    EXPECT_EQ(Dot(a, b), -4 + 10 + 1.5f);
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
    EXPECT_EQ(Cross(a, b), -Cross(b, a));
    EXPECT_FLOAT_EQ(Magnitude(Vector3f(3, 4, 12)), 13.0f);
    // The length 1e-7 is below the 0.00001 limit, so the default comes back.
    EXPECT_EQ(NormalizeSafe(Vector3f(0, 0, 1e-7f), Vector3f::yAxis), Vector3f::yAxis);
    EXPECT_EQ(Scale(a, b), Vector3f(-4, 10, 1.5f));
    // One NaN component is enough to make the vector non-finite.
    EXPECT_FALSE(IsFinite(Vector3f(0, std::nanf(""), 0)));
}

TEST(Vector3, NormalizeRobust)
{
    struct Case
    {
        Vector3f v;
        Vector3f unit;
        float inverseLength;
    };
    // The fields are the input, the expected unit vector and the expected inverse length. The long
    // vector has length 5e30, hence 2e-31; squaring its components would give around 1e61, far
    // beyond float.
    const Case cases[] = {
        {Vector3f(0, 0, 0.000005f), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(3, 4, 0), Vector3f(0.6f, 0.8f, 0), 0.2f},
        {Vector3f(0, -5, 0), Vector3f(0, -1, 0), 0.2f},
        // Too large to square in float, too small to square without underflow.
        {Vector3f(3e30f, 0, -4e30f), Vector3f(0.6f, 0, -0.8f), 2e-31f},
        {Vector3f(0, 3e-5f, 4e-5f), Vector3f(0, 0.6f, 0.8f), 20000.0f},
        // Components at or below 0.00001 count as zero.
        {Vector3f(0.00001f, 2, 0), Vector3f(0, 1, 0), 0.5f},
    };
    for (const Case& c : cases)
    {
        Vector3f unit;
        float inverseLength;
        NormalizeRobust(c.v, unit, inverseLength);
        EXPECT_TRUE(CompareApproximately(unit, c.unit, 1e-6f)) << c.v.x << " " << c.v.y << " " << c.v.z;
        // Compares relative to the value's size. With an absolute tolerance of 1e-6, the expected
        // 2e-31 would also match 0.
        EXPECT_FLOAT_EQ(inverseLength, c.inverseLength);
    }
}

TEST(Vector3, TriangleArea)
{
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0f);
    // Three points on one line: the edges are parallel, so their cross product is exactly zero.
    EXPECT_EQ(TriangleArea(Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(3, 3, 3)), 0.0f);
}

TEST(Vector2And4, Basics)
{
    EXPECT_EQ(Vector2f(1, 2) + Vector2f(3, 4), Vector2f(4, 6));
    EXPECT_FLOAT_EQ(Magnitude(Vector2f(3, 4)), 5.0f);
    EXPECT_EQ(Dot(Vector4f(1, 2, 3, 4), Vector4f(1, 1, 1, 1)), 10.0f);
    EXPECT_EQ(Lerp(Vector4f::zero, Vector4f(2, 4, 6, 8), 0.5f), Vector4f(1, 2, 3, 4));
}
