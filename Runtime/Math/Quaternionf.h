#pragma once
// Rotation quaternion (x, y, z, w), identity (0, 0, 0, 1), with conversions to and from rotation
// matrices and Euler angles (radians) in six rotation orders, spherical interpolation, and look
// and from-to rotations. Products are Hamilton products; q * v * conjugate(q) rotates v.
#include "Runtime/Math/Vector3f.h"

class Matrix3x3f;
class Matrix4x4f;

// The order in which the three axis rotations of an Euler triple are applied to a vector, the
// first letter first. kOrderZXY is the engine's and the script API's order.
enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
    kOrderDefault = kOrderZXY,
};

struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Component-wise arithmetic (curve coefficients and blends treat quaternions as 4-vectors).
    Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    // Hamilton product: (*this) then q applied first to vectors.
    Quaternionf& operator*=(const Quaternionf& q);

    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const char* GetTypeString() { return "Quaternionf"; }
    // Memory bytes equal stream bytes (packed floats): arrays may be transferred as one block.
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    static const Quaternionf identity;
};

inline constexpr Quaternionf Quaternionf::identity{0.0f, 0.0f, 0.0f, 1.0f};

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Quaternionf operator*(const Quaternionf& q, float s)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline Quaternionf operator*(float s, const Quaternionf& q)
{
    return q * s;
}
inline Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline Quaternionf& Quaternionf::operator*=(const Quaternionf& q)
{
    *this = *this * q;
    return *this;
}

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float SqrMagnitude(const Quaternionf& q)
{
    return Dot(q, q);
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(SqrMagnitude(q));
}
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}
// Identity for a quaternion shorter than 0.00001.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float length = Magnitude(q);
    return length > 0.00001f ? q / length : Quaternionf::identity;
}
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
inline Quaternionf Inverse(const Quaternionf& q)
{
    return Conjugate(q) / SqrMagnitude(q);
}
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = kEpsilon)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon) &&
           CompareApproximately(a.z, b.z, epsilon) && CompareApproximately(a.w, b.w, epsilon);
}
// True when a and b describe the same rotation (q and -q are the same rotation).
inline bool CompareRotations(const Quaternionf& a, const Quaternionf& b, float epsilon = kEpsilon)
{
    return std::fabs(Dot(a, b)) >= 1.0f - epsilon;
}
inline bool IsFinite(const Quaternionf& q)
{
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}

// Rotates v by the unit quaternion q.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);
// Rotation of angle radians about a unit axis.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);

// The rotation matrix of q (not normalised first); the 4x4 form has zero translation.
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
// Unit quaternion of a rotation matrix (its upper-left 3x3 block for the 4x4 form).
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);
void Matrix4x4ToQuaternion(const Matrix4x4f& m, Quaternionf& out);

// An order outside 0..5 leaves out unchanged.
void EulerToQuaternion(const Vector3f& euler, RotationOrder order, Quaternionf& out);
inline Quaternionf EulerToQuaternion(const Vector3f& euler, RotationOrder order = kOrderDefault)
{
    Quaternionf q = Quaternionf::identity;
    EulerToQuaternion(euler, order, q);
    return q;
}
// Euler angles of a unit quaternion. Near gimbal lock (the middle rotation at +-90 degrees) one
// angle is set to 0 and another carries the whole remaining rotation. An order outside 0..5
// answers (0, 0, 0).
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order = kOrderDefault);

// Spherical interpolation along the shorter arc; t is not clamped. Nearly parallel inputs
// (|dot| >= 0.95) are interpolated linearly and normalised.
void Slerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& out);
inline Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf q;
    Slerp(a, b, t, q);
    return q;
}

// Rotation whose z axis looks along view with y towards up. False (out unchanged) when view is
// zero, parallel to up, or the basis is not orthonormal.
bool LookRotation(const Vector3f& view, const Vector3f& up, Quaternionf& out);
// Rotation taking from onto to; identity when either is shorter than 0.00001.
void FromToQuaternion(const Vector3f& from, const Vector3f& to, Quaternionf& out);
// The same for vectors known to be unit length.
void FromToQuaternionUnit(const Vector3f& from, const Vector3f& to, Quaternionf& out);
