/*
 * Holds a pair of floats with in-place operators as members and the rest of the arithmetic as free
 * inline functions. Everything works per component, and nothing checks its input: zero divisors,
 * overflow and NaN follow the float rules. The scalar helpers for tolerance and finiteness come
 * from FloatUtility.h. Memory layout matters, because both indexing and block transfer rely on it.
 */
#pragma once
// Two-component float vector (texture coordinates, screen positions).
#include "Runtime/Math/FloatUtility.h"

struct Vector2f
{
    // Keep x and y adjacent and in this order: operator[] counts on from x, and Transfer must
    // visit them as they lie in memory.
    float x, y;

    // Leaves the components uninitialised in a plain "Vector2f v;", while Vector2f() gives zeros.
    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // i must be 0 or 1; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    // Exact comparison: 0 equals -0, and a vector with a NaN is not equal even to itself.
    // CompareApproximately allows for rounding.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector2f"; }
    // Memory bytes equal stream bytes (packed floats): arrays may be transferred as one block.
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }

    // Only declared here, as the type is still incomplete inside its own body; the inline
    // constexpr definitions follow the struct.
    static const Vector2f zero;
    static const Vector2f one;
};

inline constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
inline constexpr Vector2f Vector2f::one{1.0f, 1.0f};

inline Vector2f operator+(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x + b.x, a.y + b.y);
}
inline Vector2f operator-(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}
inline Vector2f operator*(const Vector2f& v, float s)
{
    return Vector2f(v.x * s, v.y * s);
}
inline Vector2f operator*(float s, const Vector2f& v)
{
    return Vector2f(v.x * s, v.y * s);
}
inline Vector2f operator/(const Vector2f& v, float s)
{
    return Vector2f(v.x / s, v.y / s);
}

inline float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}
inline float SqrMagnitude(const Vector2f& v)
{
    return Dot(v, v);
}
// The squares overflow to infinity once a component passes about 1.8e19.
inline float Magnitude(const Vector2f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
inline Vector2f Scale(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x * b.x, a.y * b.y);
}
// t is not clamped, so values outside [0, 1] extrapolate: from 2 to 6, t = 0.25 gives 3 and t =
// 1.5 gives 8.
inline Vector2f Lerp(const Vector2f& from, const Vector2f& to, float t)
{
    return from + (to - from) * t;
}
// With fmin and fmax a NaN component loses to a number in the other vector.
inline Vector2f Min(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
}
inline Vector2f Max(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
}
// The tolerance applies to each component on its own, not to the distance between the points.
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = kEpsilon)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon);
}
inline bool IsFinite(const Vector2f& v)
{
    return IsFinite(v.x) && IsFinite(v.y);
}
