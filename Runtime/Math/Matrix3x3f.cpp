/*
 * Implements the 3x3 matrix operations and the rotation builders based on them. Elements are
 * reached by row and column through Get, or a column at a time. Inversion borrows the 4x4 routine,
 * and the builders write to a separate output or return a new matrix.
 */
#include "Runtime/Math/Matrix3x3f.h"

#include <utility>

#include "Runtime/Math/Matrix4x4f.h"

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out.Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) +
                                   a.Get(row, 2) * b.Get(2, column);
    return out;
}

// The product is completed in a separate matrix before the assignment, so m *= m works.
Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    *this = *this * other;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

// The 4x4 copy has an identity fourth row and column, so the upper-left block of its inverse is
// the inverse of this matrix. On failure m4 holds zero, which the copy back passes on.
bool Matrix3x3f::Invert()
{
    Matrix4x4f m4;
    m4.FromMatrix3x3(*this);
    const bool inverted = InvertMatrix4x4Full(m4, m4);
    FromMatrix4x4(m4);
    return inverted;
}

void Matrix3x3f::InvertTranspose()
{
    Invert();
    Transpose();
}

float Matrix3x3f::GetDeterminant() const
{
    return Get(0, 0) * (Get(1, 1) * Get(2, 2) - Get(1, 2) * Get(2, 1)) -
           Get(0, 1) * (Get(1, 0) * Get(2, 2) - Get(1, 2) * Get(2, 0)) +
           Get(0, 2) * (Get(1, 0) * Get(2, 1) - Get(1, 1) * Get(2, 0));
}

bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon)
{
    // The negated test makes a NaN difference count as unequal.
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(a[i] - b[i]) <= epsilon))
            return false;
    return true;
}

Matrix3x3f EulerToMatrix(const Vector3f& euler)
{
    const float sx = std::sin(euler.x), cx = std::cos(euler.x);
    const float sy = std::sin(euler.y), cy = std::cos(euler.y);
    const float sz = std::sin(euler.z), cz = std::cos(euler.z);

    Matrix3x3f m;
    // The product Ry * Rx * Rz written out. With y at a quarter turn and x = z = 0, column 2 is
    // (1, 0, 0): the z axis turns onto x.
    m.SetColumn(0, Vector3f(cy * cz + sy * sx * sz, cx * sz, cy * sx * sz - sy * cz));
    m.SetColumn(1, Vector3f(sy * sx * cz - cy * sz, cx * cz, sy * sz + cy * sx * cz));
    m.SetColumn(2, Vector3f(sy * cx, -sx, cy * cx));
    return m;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out)
{
    const float kEpsilonLength = 0.00001f;

    const float viewLength = Magnitude(view);
    if (viewLength < kEpsilonLength)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = view / viewLength;

    // up need not be unit length or perpendicular to view, because x is normalised below. The
    // order up x z, then z x x, makes the basis right-handed. A very short up fails the length
    // test just as a parallel one does.
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < kEpsilonLength)
    {
        out.SetIdentity();
        return false;
    }
    x /= xLength;

    const Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 0.000001f)
        return false;

    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, z);
    return true;
}

void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& out)
{
    const double e = double(from.x) * to.x + double(from.y) * to.y + double(from.z) * to.z;

    // Nearly equal vectors leave here because Dot(v, v), the divisor further down, would approach
    // zero.
    if (e > 0.999999)
    {
        out.SetIdentity();
        return;
    }

    if (e < -0.999999)
    {
        // Opposite vectors: half a turn about an axis perpendicular to from.
        Vector3f u = from.y * from.y + from.z * from.z < 0.000001f ? Cross(from, Vector3f::yAxis)
                                                                   : Cross(from, Vector3f::xAxis);
        u = Normalize(u);
        const Vector3f v = Cross(from, u);
        // This is 2 * v * vT - I, a half turn about v. For from = (1, 0, 0), v is (0, -1, 0) and
        // the result is diag(-1, 1, -1), which sends x to -x.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                out.Get(row, column) = 2.0f * v[row] * v[column] - (row == column ? 1.0f : 0.0f);
        return;
    }

    const Vector3f v = Cross(from, to);
    const float ef = static_cast<float>(e);
    // For unit vectors this equals 1 / (1 + e), as Dot(v, v) is 1 - e * e. Turning x onto y gives
    // e = 0, v = (0, 0, 1) and h = 1, so column 0 becomes (0, 1, 0).
    const float h = (1.0f - ef) / Dot(v, v);
    const float hvx = h * v.x, hvz = h * v.z;
    const float hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = hvz * v.y;

    out.Get(0, 0) = ef + hvx * v.x;
    out.Get(0, 1) = hvxy - v.z;
    out.Get(0, 2) = hvxz + v.y;
    out.Get(1, 0) = hvxy + v.z;
    out.Get(1, 1) = ef + h * v.y * v.y;
    out.Get(1, 2) = hvyz - v.x;
    out.Get(2, 0) = hvxz - v.y;
    out.Get(2, 1) = hvyz + v.x;
    out.Get(2, 2) = ef + hvz * v.z;
}
