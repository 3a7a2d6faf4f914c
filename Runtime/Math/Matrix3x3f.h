#pragma once
// 3x3 float matrix, column-major: element (row r, column c) is entry c * 3 + r. Also the rotation
// constructions that work on 3x3 matrices (Euler angles, look rotation, from-to rotation).
#include "Runtime/Math/Vector3f.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                         float m21, float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    Vector3f GetColumn(int column) const
    {
        return Vector3f(m_Data[column * 3], m_Data[column * 3 + 1], m_Data[column * 3 + 2]);
    }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[column * 3] = v.x;
        m_Data[column * 3 + 1] = v.y;
        m_Data[column * 3 + 2] = v.z;
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // The upper-left 3x3 block.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);

    // this = this * other.
    Matrix3x3f& operator*=(const Matrix3x3f& other);
    Matrix3x3f& Transpose();
    // Inverts through the full 4x4 inversion; on failure the matrix becomes zero and false is
    // answered.
    bool Invert();
    // Inverse transpose (the normal matrix); a singular matrix becomes zero.
    void InvertTranspose();
    float GetDeterminant() const;

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Multiplies by the transpose (the inverse of an orthonormal matrix).
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

inline constexpr Matrix3x3f Matrix3x3f::identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr Matrix3x3f Matrix3x3f::zero{0, 0, 0, 0, 0, 0, 0, 0, 0};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);
bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon = kEpsilon);

// R = Ry(y) * Rx(x) * Rz(z): z is applied first, then x, then y (radians).
Matrix3x3f EulerToMatrix(const Vector3f& euler);
// Basis whose z axis is view and whose y axis leans towards up. False with an identity output
// for a zero view or a view parallel to up; false with out untouched when the computed basis
// is not orthonormal within 0.000001.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);
// Rotation taking the unit vector from onto the unit vector to (Moeller and Hughes).
void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& out);
