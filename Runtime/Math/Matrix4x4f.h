#pragma once
// 4x4 float matrix, column-major: element (row r, column c) is entry c * 4 + r. Columns 0..2 are
// the transformed axes, column 3 (entries 12..14) the translation; points are column vectors,
// p' = M * p. Projection matrices follow the OpenGL clip-space convention (depth -1..1).
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector4f.h"

class Matrix3x3f;

class Matrix4x4f
{
public:
    // An aggregate: Matrix4x4f m; leaves the entries uninitialised, Matrix4x4f{} zeroes them.
    float m_Data[16];

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& v)
    {
        m_Data[12] = v.x;
        m_Data[13] = v.y;
        m_Data[14] = v.z;
    }
    Vector4f GetColumn(int column) const
    {
        return Vector4f(m_Data[column * 4], m_Data[column * 4 + 1], m_Data[column * 4 + 2],
                        m_Data[column * 4 + 3]);
    }
    Vector4f GetRow(int row) const
    {
        return Vector4f(m_Data[row], m_Data[row + 4], m_Data[row + 8], m_Data[row + 12]);
    }

    // Construction: every operation writes all sixteen entries.
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetBasis(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& SetBasisTransposed(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& xAxis,
                                               const Vector3f& yAxis, const Vector3f& zAxis);
    // The 3x3 block, zero translation and (0, 0, 0, 1) as row 3.
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);

    // Projections (angles of SetPerspective in degrees).
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    // this = this * other.
    Matrix4x4f& operator*=(const Matrix4x4f& other);
    // this = this * diag(s.x, s.y, s.z, 1).
    Matrix4x4f& Scale(const Vector3f& s);
    // this = this * translation(t).
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();
    // Full 4x4 determinant, accumulated in double.
    float GetDeterminant() const;

    // The 3x4 part applied to a point (row 3 ignored).
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // The 3x3 block applied to a direction.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }
    // Full projective transform of a point; false (and out = 0) when w is 0.
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;

    static const char* GetTypeString() { return "Matrix4x4f"; }
    // Stored as "e00", "e01", ... "e33" ("e" + row + column), row by row.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }

    static const Matrix4x4f identity;
    static const Matrix4x4f zero;
};

inline constexpr Matrix4x4f Matrix4x4f::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
inline constexpr Matrix4x4f Matrix4x4f::zero{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// out = a * b (out may alias neither a nor b).
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}
// out = a * b for affine matrices; row 3 of out is (0, 0, 0, 1). out may alias a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// |a[i] - b[i]| <= epsilon for all sixteen entries (a NaN difference answers false).
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = kEpsilon);

// Point and direction arrays with byte strides, so vertex and particle buffers are transformed
// without repacking. Input and output may be the same buffer with the same stride.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                        size_t outStride, int count);
void TransformVectors3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                         size_t outStride, int count);

enum MatrixScaleClass
{
    kMatrixNoScale = 0,
    kMatrixUniformScale = 1,
    kMatrixNonUniformScale = 2,
};
MatrixScaleClass ClassifyMatrixScale(const Matrix4x4f& m, float epsilon);

// Both inversions answer false and write a zero matrix on failure. The full inversion fails at
// an exactly zero pivot; the affine one when det^2 < 1e-25 (row 3 of its input must be
// (0, 0, 0, 1)). in and out may be the same matrix.
bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out);
bool InvertMatrix3DAffine(const Matrix4x4f& in, Matrix4x4f& out);
