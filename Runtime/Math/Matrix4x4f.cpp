/*
 * Builds, combines, inverts and applies 4x4 matrices stored by column, with the translation in
 * entries 12 to 14. The setters overwrite the whole matrix, while Scale and Translate multiply
 * onto the right of what is there. The 3x4 product and the affine inverse are shortcuts that take
 * the bottom row as 0, 0, 0, 1; projections need the full versions. Products and inverses finish
 * reading their inputs before overwriting them, so the output may be one of the inputs.
 */
#include "Runtime/Math/Matrix4x4f.h"

#include <utility>

#include "Runtime/Math/Matrix3x3f.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    *this = identity;
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    *this = zero;
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    // The position goes in after the conversion, so nothing the conversion writes can replace it.
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix(rotation, *this);
    // Scaling whole columns gives rotation * scale, so a point is scaled along its own axes first
    // and rotated afterwards.
    for (int row = 0; row < 3; ++row)
    {
        m_Data[row] *= scale.x;
        m_Data[4 + row] *= scale.y;
        m_Data[8 + row] *= scale.z;
    }
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    // Negating x, y and z gives the conjugate, which is the inverse rotation only for a unit
    // quaternion.
    QuaternionToMatrix(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), *this);
    // The inverse of R * p + t is R^-1 * p - R^-1 * t. The product uses the inverse rotation
    // stored by the line above, so the two steps cannot change places.
    SetPosition(MultiplyVector3(-position));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    return SetPositionAndOrthoNormalBasis(Vector3f::zero, xAxis, yAxis, zAxis);
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& xAxis, const Vector3f& yAxis,
                                           const Vector3f& zAxis)
{
    SetBasis(xAxis, yAxis, zAxis);
    // Swapping the three off-diagonal pairs puts the axes in the rows. For orthonormal axes that
    // is the inverse of the SetBasis matrix. The translation is zero and needs no change.
    std::swap(m_Data[1], m_Data[4]);
    std::swap(m_Data[2], m_Data[8]);
    std::swap(m_Data[6], m_Data[9]);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& xAxis,
                                                       const Vector3f& yAxis, const Vector3f& zAxis)
{
    const Vector3f* axes[3] = {&xAxis, &yAxis, &zAxis};
    // Each axis fills one column. The axes are stored as given: nothing here normalises them or
    // checks that they are perpendicular.
    for (int column = 0; column < 3; ++column)
    {
        m_Data[column * 4 + 0] = axes[column]->x;
        m_Data[column * 4 + 1] = axes[column]->y;
        m_Data[column * 4 + 2] = axes[column]->z;
        m_Data[column * 4 + 3] = 0.0f;
    }
    SetPosition(position);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    *this = identity;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float bottom, float top, float nearPlane,
                                   float farPlane)
{
    *this = zero;
    // Opposite planes must differ, because their differences are divisors. The camera looks down
    // -z, and entry 11 makes w equal to -z. With near 1 and far 3, entries 10 and 14 are -2 and
    // -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    m_Data[0] = 2.0f * nearPlane / (right - left);
    m_Data[8] = (right + left) / (right - left);
    m_Data[5] = 2.0f * nearPlane / (top - bottom);
    m_Data[9] = (top + bottom) / (top - bottom);
    m_Data[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m_Data[14] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float nearPlane, float farPlane)
{
    // The angle spans the full vertical view, hence the half. At 90 degrees and aspect 2 the
    // cotangent is 1, so x is scaled by 0.5 and y by 1. A zero angle, a zero aspect or equal
    // planes would divide by zero.
    const float halfAngle = Deg2Rad(fovyDegrees) * 0.5f;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    *this = zero;
    m_Data[0] = cotangent / aspect;
    m_Data[5] = cotangent;
    m_Data[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    m_Data[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane)
{
    *this = zero;
    // One cotangent serves both axes, which matches SetPerspective with aspect 1.
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    m_Data[14] = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float nearPlane,
                                 float farPlane)
{
    *this = zero;
    // Maps the box onto -1..1 on each axis. With left 0 and right 10, the scale is 0.2 and the
    // offset -1, so x = 0 gives -1 and x = 10 gives 1. Entry 15 keeps w at 1, so there is no
    // perspective divide.
    m_Data[0] = 2.0f / (right - left);
    m_Data[12] = -(right + left) / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[13] = -(top + bottom) / (top - bottom);
    m_Data[10] = -2.0f / (farPlane - nearPlane);
    m_Data[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m_Data[15] = 1.0f;
    return *this;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Column j of the product is a's columns weighted by column j of b. All of a is loaded
    // before anything is stored and column j of b is read before column j of out is written,
    // so out may be a or b.
#if defined(__SSE__)
    const __m128 a0 = _mm_loadu_ps(a.m_Data + 0);
    const __m128 a1 = _mm_loadu_ps(a.m_Data + 4);
    const __m128 a2 = _mm_loadu_ps(a.m_Data + 8);
    const __m128 a3 = _mm_loadu_ps(a.m_Data + 12);
    for (int j = 0; j < 4; ++j)
    {
        const float* bc = b.m_Data + j * 4;
        __m128 column = _mm_mul_ps(a0, _mm_set1_ps(bc[0]));
        column = _mm_add_ps(column, _mm_mul_ps(a1, _mm_set1_ps(bc[1])));
        column = _mm_add_ps(column, _mm_mul_ps(a2, _mm_set1_ps(bc[2])));
        column = _mm_add_ps(column, _mm_mul_ps(a3, _mm_set1_ps(bc[3])));
        _mm_storeu_ps(out.m_Data + j * 4, column);
    }
#else
    // This path stores one element at a time, so without the copy an out that is also a would
    // change the later sums.
    const Matrix4x4f left = a;
    for (int j = 0; j < 4; ++j)
    {
        // The column of b is held in locals because the row loop may be overwriting that same
        // column.
        const float b0 = b.m_Data[j * 4], b1 = b.m_Data[j * 4 + 1], b2 = b.m_Data[j * 4 + 2],
                    b3 = b.m_Data[j * 4 + 3];
        for (int row = 0; row < 4; ++row)
            out.m_Data[j * 4 + row] = left.m_Data[row] * b0 + left.m_Data[4 + row] * b1 +
                                      left.m_Data[8 + row] * b2 + left.m_Data[12 + row] * b3;
    }
#endif
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(*this, other, product);
    *this = product;
    return *this;
}

// Takes the bottom row of both inputs as 0, 0, 0, 1 without reading it, so a projection matrix
// would lose its w terms.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f product;
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            product.Get(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) +
                                       a.Get(row, 2) * b.Get(2, column);
        product.Get(3, column) = 0.0f;
    }
    // The product's translation is the place where a sends the origin of b. For a scaling by 2 and
    // b translating by (1, 0, 0), it is (2, 0, 0).
    const Vector3f translation = a.MultiplyPoint3(b.GetPosition());
    product.SetPosition(translation);
    product.m_Data[15] = 1.0f;
    // Stored only once complete, so out may be a or b.
    out = product;
}

// Multiplies by the scale on the right: points are scaled before the existing transform, and the
// translation column stays as it is. Row 3 is included, so the result also holds for projections.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int row = 0; row < 4; ++row)
    {
        m_Data[row] *= s.x;
        m_Data[4 + row] *= s.y;
        m_Data[8 + row] *= s.z;
    }
    return *this;
}

// Multiplies by the translation on the right, so t is measured in the matrix's local axes. On a
// pure scaling by 2, t = (1, 0, 0) adds 2 to the x translation.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int row = 0; row < 4; ++row)
        m_Data[12 + row] += m_Data[row] * t.x + m_Data[4 + row] * t.y + m_Data[8 + row] * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // column starts past the diagonal so that each pair is swapped once; a second swap would undo
    // the first.
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
            std::swap(Get(row, column), Get(column, row));
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    // Doubles hold the products of floats with much less rounding, which matters when large terms
    // nearly cancel.
    double m[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = Get(row, column);

    // Cofactor expansion along row 0, with the 2x2 minors of rows 2 and 3 shared.
    const double m23_01 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const double m23_02 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double m23_03 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double m23_12 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double m23_13 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double m23_23 = m[2][2] * m[3][3] - m[2][3] * m[3][2];

    // c0 to c3 are the 3x3 minors left by removing row 0 and one column. Their alternating signs
    // are applied in the return expression.
    const double c0 = m[1][1] * m23_23 - m[1][2] * m23_13 + m[1][3] * m23_12;
    const double c1 = m[1][0] * m23_23 - m[1][2] * m23_03 + m[1][3] * m23_02;
    const double c2 = m[1][0] * m23_13 - m[1][1] * m23_03 + m[1][3] * m23_01;
    const double c3 = m[1][0] * m23_12 - m[1][1] * m23_02 + m[1][2] * m23_01;

    return static_cast<float>(m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3);
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    const Vector4f r = MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    // Only a w of exactly 0 is refused. A negative w, as a projection gives for points behind the
    // eye, is still divided through and answers true.
    if (r.w == 0.0f)
    {
        out = Vector3f::zero;
        return false;
    }
    const float inverseW = 1.0f / r.w;
    out = Vector3f(r.x * inverseW, r.y * inverseW, r.z * inverseW);
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    // As in the 3x3 comparison, a NaN difference fails the negated test and makes the matrices
    // unequal.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) <= epsilon))
            return false;
    return true;
}

namespace
{
// Strides are in bytes, so the vectors can sit inside larger vertex records. The memcpy calls
// allow addresses that are not aligned for float. Each vector is read in full before its result is
// written, so transforming in place with equal strides works. A count of zero or less does
// nothing.
template <bool kWithTranslation>
void TransformStrided(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                      size_t outStride, int count)
{
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        const Vector3f r = kWithTranslation ? m.MultiplyPoint3(v) : m.MultiplyVector3(v);
        std::memcpy(dst, &r, sizeof(r));
    }
}
} // namespace

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                        size_t outStride, int count)
{
    TransformStrided<true>(m, in, inStride, out, outStride, count);
}

void TransformVectors3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out,
                         size_t outStride, int count)
{
    TransformStrided<false>(m, in, inStride, out, outStride, count);
}

// Judges by the lengths of the three axes alone: mirroring is lost in the squares, so a scale of
// (-1, 1, 1) counts as no scale, and skew is not detected. With epsilon 0.01, a uniform scale of
// 1.004 squares to about 1.008 and passes as no scale, while 1.006 squares to about 1.012 and is
// classed as uniform.
MatrixScaleClass ClassifyMatrixScale(const Matrix4x4f& m, float epsilon)
{
    const float l0 = SqrMagnitude(m.GetAxisX());
    const float l1 = SqrMagnitude(m.GetAxisY());
    const float l2 = SqrMagnitude(m.GetAxisZ());
    const float mn = std::fmin(l0, std::fmin(l1, l2));
    const float mx = std::fmax(l0, std::fmax(l1, l2));

    // The unit test compares squared lengths with 1 +- epsilon; the uniformity test lengths.
    if (mn >= 1.0f - epsilon && mx <= 1.0f + epsilon)
        return kMatrixNoScale;
    // The zero test avoids dividing by zero, and it classes a matrix with a collapsed axis, even
    // an all-zero one, as non-uniform.
    if (mn != 0.0f && std::sqrt(mx) / std::sqrt(mn) < 1.0f + epsilon)
        return kMatrixUniformScale;
    return kMatrixNonUniformScale;
}

bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Gauss-Jordan elimination with partial pivoting on rows [row of in | row of identity].
    // Rows are reached through pointers so that a pivot swap exchanges two pointers.
    float rows[4][8];
    float* r[4];
    // The input is copied completely here and out is written only at an exit, so in and out may be
    // the same matrix.
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            rows[row][column] = in.Get(row, column);
            rows[row][4 + column] = row == column ? 1.0f : 0.0f;
        }
        r[row] = rows[row];
    }

    for (int j = 0; j < 4; ++j)
    {
        // Largest magnitude in column j to the pivot position, compared pairwise from the bottom
        // up; on ties the upper row stays.
        for (int k = 3; k > j; --k)
            if (std::fabs(r[k][j]) > std::fabs(r[k - 1][j]))
                std::swap(r[k], r[k - 1]);
        // The largest candidate has been moved here, so a zero means that the rest of the column
        // is zero too and the matrix is singular. The test is exact: a nearly singular matrix
        // passes and gives very large entries.
        if (r[j][j] == 0.0f)
        {
            out = Matrix4x4f::zero;
            return false;
        }

        for (int k = j + 1; k < 4; ++k)
        {
            // Entries below the pivot are not cleared, because no later step reads them. That is
            // why the left-hand loop starts at j + 1.
            const float multiplier = r[k][j] / r[j][j];
            for (int column = j + 1; column < 4; ++column)
                r[k][column] -= multiplier * r[j][column];
            for (int column = 4; column < 8; ++column)
                if (r[j][column] != 0.0f)
                    r[k][column] -= multiplier * r[j][column];
        }
    }

    // Back substitution from the last row up: each row is scaled by its inverse diagonal once
    // every later row has been subtracted from it.
    for (int j = 3; j >= 0; --j)
    {
        // Only the right half is updated. The left half is treated as if it became the identity,
        // and its entries above the diagonal are still needed unchanged as the factors below.
        const float scale = 1.0f / r[j][j];
        for (int column = 4; column < 8; ++column)
            r[j][column] *= scale;
        for (int k = j - 1; k >= 0; --k)
        {
            const float factor = r[k][j];
            for (int column = 4; column < 8; ++column)
                r[k][column] -= r[j][column] * factor;
        }
    }

    // Reading through r picks up the rows in pivoted order, which is the order the inverse needs.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.Get(row, column) = r[row][4 + column];
    return true;
}

bool InvertMatrix3DAffine(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Work on a copy so that in and out may be the same matrix.
    const Matrix4x4f m = in;

    // The six triple products are summed by sign to limit cancellation.
    const float products[6] = {
        m.Get(0, 0) * m.Get(1, 1) * m.Get(2, 2),  m.Get(1, 0) * m.Get(2, 1) * m.Get(0, 2),
        m.Get(2, 0) * m.Get(0, 1) * m.Get(1, 2),  -m.Get(2, 0) * m.Get(1, 1) * m.Get(0, 2),
        -m.Get(1, 0) * m.Get(0, 1) * m.Get(2, 2), -m.Get(0, 0) * m.Get(2, 1) * m.Get(1, 2),
    };
    float positive = 0.0f, negative = 0.0f;
    for (float product : products)
    {
        if (product >= 0.0f)
            positive += product;
        else
            negative += product;
    }
    const float det = positive + negative;
    // An absolute limit of about 3.2e-13 on the determinant's magnitude, so small scales can fail.
    // A uniform scale of 0.0001 has determinant 1e-12 and passes; 0.00005 gives 1.25e-13 and is
    // refused with a zero matrix.
    if (double(det) * double(det) < 1e-25)
    {
        out = Matrix4x4f::zero;
        return false;
    }

    const float inverseDet = 1.0f / det;
    Matrix4x4f result;
    // The 3x3 block is the transposed cofactor matrix over the determinant: the entry at row r,
    // column c comes from the minor of m without row c and column r.
    result.Get(0, 0) = (m.Get(1, 1) * m.Get(2, 2) - m.Get(2, 1) * m.Get(1, 2)) * inverseDet;
    result.Get(1, 0) = -(m.Get(1, 0) * m.Get(2, 2) - m.Get(2, 0) * m.Get(1, 2)) * inverseDet;
    result.Get(2, 0) = (m.Get(1, 0) * m.Get(2, 1) - m.Get(2, 0) * m.Get(1, 1)) * inverseDet;
    result.Get(0, 1) = -(m.Get(0, 1) * m.Get(2, 2) - m.Get(2, 1) * m.Get(0, 2)) * inverseDet;
    result.Get(1, 1) = (m.Get(0, 0) * m.Get(2, 2) - m.Get(2, 0) * m.Get(0, 2)) * inverseDet;
    result.Get(2, 1) = -(m.Get(0, 0) * m.Get(2, 1) - m.Get(2, 0) * m.Get(0, 1)) * inverseDet;
    result.Get(0, 2) = (m.Get(0, 1) * m.Get(1, 2) - m.Get(1, 1) * m.Get(0, 2)) * inverseDet;
    result.Get(1, 2) = -(m.Get(0, 0) * m.Get(1, 2) - m.Get(1, 0) * m.Get(0, 2)) * inverseDet;
    result.Get(2, 2) = (m.Get(0, 0) * m.Get(1, 1) - m.Get(1, 0) * m.Get(0, 1)) * inverseDet;
    result.Get(3, 0) = result.Get(3, 1) = result.Get(3, 2) = 0.0f;
    // Undoes the translation in the inverted axes, as -inverse * t, so the 3x3 block must be
    // finished first. The bottom row of the input is never read.
    result.SetPosition(-result.MultiplyVector3(m.GetPosition()));
    result.m_Data[15] = 1.0f;
    out = result;
    return true;
}
