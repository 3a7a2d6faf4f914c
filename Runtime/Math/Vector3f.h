/*
 * Holds three floats with in-place operators as members and free inline functions for the rest,
 * with two larger functions kept out of line. Three ways to normalise differ in what they accept:
 * Normalize needs a non-zero length, NormalizeSafe falls back to a given default for short
 * vectors, and NormalizeRobust also copes with lengths whose squares don't fit in a float.
 * Comparison comes in two forms as well, exact through the operators and with a tolerance through
 * CompareApproximately.
 */
#pragma once
// Three-component float vector: positions, directions, scales, Euler angles (radians).
#include "Runtime/Math/FloatUtility.h"

struct Vector3f
{
    // Must stay adjacent and in this order, since indexing, GetPtr and block transfer treat them
    // as an array of three floats.
    float x, y, z;

    // A plain "Vector3f v;" is left uninitialised, while Vector3f() is all zeros.
    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    // i must lie in 0 to 2 and is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    // Exact, so rounding differences count and a NaN makes a vector unequal to itself.
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector3f"; }
    // Memory bytes equal stream bytes (packed floats): arrays may be transferred as one block.
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    // Same sequence as in memory; changing it would break the promise made by
    // AllowTransferOptimization.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

// Inline, so that the header can be included by many source files without duplicate definitions.
inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3f operator*(const Vector3f& v, float s)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline Vector3f operator*(float s, const Vector3f& v)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline Vector3f operator/(const Vector3f& v, float s)
{
    return Vector3f(v.x / s, v.y / s, v.z / s);
}

inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Perpendicular to both inputs, with x cross y giving z. Swapping the arguments flips the sign,
// and parallel vectors give zero.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Enough for comparing lengths, and it saves the square root.
inline float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
// Squares first, so components beyond about 1.8e19 give infinity and very small ones vanish;
// NormalizeRobust avoids both.
inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
// The caller guarantees a non-zero vector; see NormalizeSafe and NormalizeRobust otherwise.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}
// Answers defaultValue for vectors shorter than 0.00001.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& defaultValue = Vector3f::zero)
{
    float length = Magnitude(v);
    // A NaN length fails the comparison too and yields the default.
    return length > 0.00001f ? v / length : defaultValue;
}
// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}
// A NaN component is ignored if the other vector has a number there; the same holds for Max.
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
}
// No clamping: t = 0 gives from exactly, while t = 1 can miss to by rounding, and values outside
// [0, 1] extrapolate.
inline Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t)
{
    return from + (to - from) * t;
}
// Each component must be within epsilon by itself, so the vectors may lie further apart than
// epsilon in distance.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = kEpsilon)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon) &&
           CompareApproximately(a.z, b.z, epsilon);
}
inline bool IsFinite(const Vector3f& v)
{
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

// Unit vector of v computed without overflow or underflow for very long and very short
// vectors. Components with |c| <= 0.00001 count as zero; a vector that is zero by that rule
// gives (0, 1, 0) and an inverse length of 0.
void NormalizeRobust(const Vector3f& v, Vector3f& unit, float& inverseLength);

// Area of the triangle (a, b, c).
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
