/*
 * Checks 4x4 and 3x3 matrix code by comparing each result with a second way to get it: a plain
 * triple loop, a product of simpler matrices, an identity, or values worked out by hand. The
 * helpers build inputs by row and column, so the cases don't depend on storage order, which has
 * its own test. Random cases use fixed seeds and therefore repeat from run to run. Functions that
 * may write over their input are run once into a separate matrix and once in place, and the two
 * results are compared. Refused inversions must also leave a defined output, so those cases start
 * from a matrix that differs from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rand.h"

namespace
{
// Takes the values as they are read on the page and places them through Get(row, column): the
// seventh value has i = 6 and goes to row 6 / 4 = 1, column 6 % 4 = 2. The list must not hold more
// than 16 values, or the row index runs past 3.
Matrix4x4f FromRows(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rowMajor)
    {
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

// Reference product straight from the definition, row of a times column of b. It writes to its own
// local matrix, so no operand changes while it is still being read.
Matrix4x4f NaiveProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Summing in double and rounding once to float keeps the reference more exact than the
            // float results compared with it.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(a.Get(r, k)) * b.Get(k, c);
            out.Get(r, c) = float(sum);
        }
    return out;
}

// Maps a random value g to 4g - 2, so 0.25 becomes -1 and 0.75 becomes 1. The last row is random
// as well, which makes these matrices general rather than affine.
Matrix4x4f RandomMatrix(Rand& rand)
{
    Matrix4x4f m;
    for (float& v : m.m_Data)
        v = rand.GetFloat() * 4.0f - 2.0f;
    return m;
}

// The raw components have squared length 0.09 + 0.25 + 0.01 + 0.64 = 0.99, so they must be
// normalized before they describe a pure rotation. The axis lies along no coordinate axis, so
// mixed-up rows or columns show in the results.
const Quaternionf kRotation = Normalize(Quaternionf(0.3f, -0.5f, 0.1f, 0.8f));
} // namespace

TEST(Matrix4x4, LayoutIsColumnMajorWithTranslationIn12To14)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5, 6, 7));
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m[13], 6.0f);
    EXPECT_EQ(m[14], 7.0f);
    // Row 0, column 3 is element 0 + 3 * 4 = 12, the same value as m[12] above.
    EXPECT_EQ(m.Get(0, 3), 5.0f);
    EXPECT_EQ(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(6, 7, 8));
    // A direction takes no translation, so the vector comes back unchanged.
    EXPECT_EQ(m.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(1, 1, 1));
}

TEST(Matrix4x4, ProductMatchesTheDefinitionAndAllowsAliasing)
{
    Rand rand(5);
    for (int i = 0; i < 50; ++i)
    {
        const Matrix4x4f a = RandomMatrix(rand), b = RandomMatrix(rand);
        const Matrix4x4f expected = NaiveProduct(a, b);
        EXPECT_TRUE(CompareApproximately(a * b, expected, 1e-5f));

        Matrix4x4f inPlace = a;
        inPlace *= b;
        EXPECT_TRUE(CompareApproximately(inPlace, expected, 1e-5f));

        // The output overlaps the first operand in one call and the second in the other. Code that
        // stored elements before it had read the whole input would spoil a different operand in
        // each, so both are needed.
        Matrix4x4f left = a, right = b;
        MultiplyMatrices4x4(left, b, left);
        MultiplyMatrices4x4(a, right, right);
        EXPECT_TRUE(CompareApproximately(left, expected, 1e-5f));
        EXPECT_TRUE(CompareApproximately(right, expected, 1e-5f));
    }
}

TEST(Matrix4x4, AffineProductScaleAndTranslate)
{
    // Both matrices come from SetTRS and end in the row 0 0 0 1. Only then can the 3x4 product,
    // which takes that row for granted, agree with the full one.
    Matrix4x4f a, b;
    a.SetTRS(Vector3f(1, 2, 3), kRotation, Vector3f(2, 1, 0.5f));
    b.SetTRS(Vector3f(-4, 0, 9), Normalize(Quaternionf(0.9f, 0.1f, 0.0f, 0.4f)), Vector3f(1, 3, 1));

    Matrix4x4f affine;
    MultiplyMatrices3x4(a, b, affine);
    // Must come before the in-place call below, which overwrites a.
    EXPECT_TRUE(CompareApproximately(affine, a * b, 1e-5f));
    MultiplyMatrices3x4(a, b, a); // out may be an input
    EXPECT_TRUE(CompareApproximately(a, affine, 0.0f));

    Matrix4x4f scaled = b, scale;
    // Scale multiplies on the right, so it acts before b does: the expected value is b * scale,
    // not scale * b.
    scaled.Scale(Vector3f(2, 3, 4));
    scale.SetScale(Vector3f(2, 3, 4));
    EXPECT_TRUE(CompareApproximately(scaled, b * scale, 1e-6f));

    Matrix4x4f translated = b, translate;
    // Translate is also applied on the right. The offset (1, -2, 3) is therefore turned and scaled
    // by b before it is added to b's position.
    translated.Translate(Vector3f(1, -2, 3));
    translate.SetTranslate(Vector3f(1, -2, 3));
    EXPECT_TRUE(CompareApproximately(translated, b * translate, 1e-5f));
}

TEST(Matrix4x4, ConstructionFromTRS)
{
    // Three different scales, one of them negative, make a wrong order or a lost sign visible.
    const Vector3f position(3, -2, 7), scale(2, 0.5f, -3);
    Matrix4x4f trs, t, r, s;
    trs.SetTRS(position, kRotation, scale);
    t.SetTranslate(position);
    r.SetTR(Vector3f::zero, kRotation);
    s.SetScale(scale);
    // Read from the right: scale first, then rotate, then translate.
    EXPECT_TRUE(CompareApproximately(trs, t * r * s, 1e-6f));

    Matrix4x4f tr, inverse;
    tr.SetTR(position, kRotation);
    // Takes the same position and rotation as SetTR, not negated or inverted ones.
    inverse.SetTRInverse(position, kRotation);
    EXPECT_TRUE(CompareApproximately(tr * inverse, Matrix4x4f::identity, 1e-6f));
    EXPECT_TRUE(CompareApproximately(inverse * tr, Matrix4x4f::identity, 1e-6f));

    // These axes are neither unit length nor perpendicular, so the setters must store them as
    // given, without normalizing. Nine different components reveal a swap of rows and columns.
    const Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9);
    Matrix4x4f basis, transposed;
    basis.SetBasis(x, y, z);
    transposed.SetBasisTransposed(x, y, z);
    EXPECT_EQ(basis.GetAxisY(), y);
    EXPECT_EQ(basis.GetRow(3), Vector4f(0, 0, 0, 1));
    EXPECT_TRUE(CompareApproximately(transposed, Matrix4x4f(basis).Transpose(), 0.0f));

    Matrix4x4f positioned;
    positioned.SetPositionAndOrthoNormalBasis(position, x, y, z);
    EXPECT_EQ(positioned.GetPosition(), position);
    EXPECT_EQ(positioned.GetAxisZ(), z);

    // The constructor reads its values row by row, which puts 6 at row 1, column 2. Read by
    // columns, that place would hold 8.
    Matrix3x3f m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    Matrix4x4f m4;
    m4.FromMatrix3x3(m3);
    EXPECT_EQ(m4.Get(1, 2), 6.0f);
    EXPECT_EQ(m4.GetPosition(), Vector3f::zero);
    EXPECT_EQ(m4.GetRow(3), Vector4f(0, 0, 0, 1));
    Matrix3x3f back;
    // The round trip only copies elements, hence the tolerance of 0.
    back.FromMatrix4x4(m4);
    EXPECT_TRUE(CompareApproximately(back, m3, 0.0f));
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f p;
    // With 90 degrees the cotangent of the half angle is 1, which gives p[0] and p[5]. For near 1
    // and far 3, p[10] = -(3 + 1) / (3 - 1) = -2 and p[14] = -2 * 3 * 1 / (3 - 1) = -3. The -1 in
    // p[11] makes w equal to -z.
    p.SetPerspective(90.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_NEAR(p[0], 1.0f, 1e-6f);
    EXPECT_NEAR(p[5], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p[10], -2.0f);
    EXPECT_FLOAT_EQ(p[14], -3.0f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[15], 0.0f);

    Matrix4x4f cotan;
    // Takes the cotangent of the half angle in place of the angle: cot(45 degrees) = 1 matches the
    // 90 degrees above.
    cotan.SetPerspectiveCotan(1.0f, 1.0f, 3.0f);
    EXPECT_TRUE(CompareApproximately(cotan, p, 1e-6f));

    // The near plane's corners land on the corners of clip space, the far plane at depth 1.
    Matrix4x4f frustum;
    frustum.SetFrustum(-2, 2, -1, 1, 1, 10);
    Vector3f ndc;
    ASSERT_TRUE(frustum.PerspectiveMultiplyPoint3(Vector3f(-2, -1, -1), ndc));
    EXPECT_TRUE(CompareApproximately(ndc, Vector3f(-1, -1, -1), 1e-6f));
    // The far plane is ten times as distant as the near one, so its corner is (2, 1) * 10 = (20,
    // 10).
    ASSERT_TRUE(frustum.PerspectiveMultiplyPoint3(Vector3f(20, 10, -10), ndc));
    EXPECT_TRUE(CompareApproximately(ndc, Vector3f(1, 1, 1), 1e-5f));
    // At z = 0 the point has w = 0 and cannot be divided, which is reported by returning false.
    EXPECT_FALSE(frustum.PerspectiveMultiplyPoint3(Vector3f(1, 1, 0), ndc));

    Matrix4x4f ortho;
    // Near and far are distances along -z, so z = -0.5 maps to -1 and z = -10.5 to 1. w stays 1,
    // so MultiplyPoint3 is enough and no division is needed.
    ortho.SetOrtho(-4, 4, 0, 2, 0.5f, 10.5f);
    EXPECT_TRUE(
        CompareApproximately(ortho.MultiplyPoint3(Vector3f(-4, 0, -0.5f)), Vector3f(-1, -1, -1), 1e-6f));
    EXPECT_TRUE(CompareApproximately(ortho.MultiplyPoint3(Vector3f(4, 2, -10.5f)), Vector3f(1, 1, 1), 1e-6f));
    EXPECT_EQ(ortho[15], 1.0f);
}

TEST(Matrix4x4, Determinant)
{
    Matrix4x4f trs;
    trs.SetTRS(Vector3f(5, 6, 7), kRotation, Vector3f(2, 3, 4));
    // The determinant is the product of the scales, 2 * 3 * 4 = 24; rotation contributes 1 and
    // translation nothing.
    EXPECT_NEAR(trs.GetDeterminant(), 24.0f, 1e-4f);

    // The identity with its first two rows exchanged: one exchange flips the sign.
    const Matrix4x4f swapRows = FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(swapRows.GetDeterminant(), -1.0f);

    // The second row is twice the first, so the determinant is 0.
    const Matrix4x4f singular = FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 3, 0, 2, 1});
    EXPECT_EQ(singular.GetDeterminant(), 0.0f);

    // Expanding along the first row gives 2 * 76 + 1 * 10 + 3 * 32 = 152 + 10 + 96 = 258.
    const Matrix4x4f general = FromRows({2, -1, 0, 3, 1, 4, -2, 0, 0, 5, 1, 1, -3, 0, 2, 6});
    EXPECT_FLOAT_EQ(general.GetDeterminant(), 258.0f);
}

TEST(Matrix4x4, FullInversion)
{
    Rand rand(11);
    for (int i = 0; i < 50; ++i)
    {
        const Matrix4x4f m = RandomMatrix(rand);
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4Full(m, inverse));
        // The tolerance is wider than for products because inversion magnifies rounding errors
        // when a random matrix is close to singular. NaiveProduct keeps operator* out of the
        // check.
        EXPECT_TRUE(CompareApproximately(NaiveProduct(m, inverse), Matrix4x4f::identity, 1e-3f));
    }

    // Zeros on the diagonal need row exchanges; a permutation inverts to its transpose.
    const Matrix4x4f permutation = FromRows({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0});
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4Full(permutation, inverse));
    EXPECT_TRUE(CompareApproximately(inverse, Matrix4x4f(permutation).Transpose(), 0.0f));

    // In place.
    Matrix4x4f trs, expected;
    trs.SetTRS(Vector3f(1, 2, 3), kRotation, Vector3f(2, 2, 2));
    // The separate result has to be taken first, since the next call replaces trs.
    ASSERT_TRUE(InvertMatrix4x4Full(trs, expected));
    ASSERT_TRUE(InvertMatrix4x4Full(trs, trs));
    EXPECT_TRUE(CompareApproximately(trs, expected, 0.0f));
}

TEST(Matrix4x4, FullInversionRefusesSingularMatrices)
{
    // The first matrix offers no pivot in its first column at all. In the second, row two is twice
    // row one, which only shows once elimination has begun.
    const Matrix4x4f zeroFirstColumn = FromRows({0, 1, 2, 3, 0, 5, 6, 7, 0, 9, 1, 2, 0, 3, 4, 5});
    const Matrix4x4f dependentRows = FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 3, 0, 2, 1});
    for (const Matrix4x4f& m : {zeroFirstColumn, dependentRows, Matrix4x4f::zero})
    {
        // Starting from the identity proves that a refused inversion writes zeros itself instead
        // of leaving out as it was.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertMatrix4x4Full(m, out));
        for (float v : out.m_Data)
            EXPECT_EQ(v, 0.0f);
    }
}

TEST(Matrix4x4, AffineInversion)
{
    const Vector3f t(4, -5, 6);
    Matrix4x4f m;
    m.SetTR(t, kRotation);
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix3DAffine(m, inverse));

    Matrix3x3f rotation, inverseRotation;
    rotation.FromMatrix4x4(m);
    inverseRotation.FromMatrix4x4(inverse);
    // The inverse of a pure rotation is its transpose, and the inverse position is the negated t
    // turned by that transpose.
    EXPECT_TRUE(CompareApproximately(inverseRotation, Matrix3x3f(rotation).Transpose(), 1e-6f));
    EXPECT_TRUE(CompareApproximately(inverse.GetPosition(), -rotation.MultiplyVector3Transpose(t), 1e-5f));
    EXPECT_EQ(inverse.GetRow(3), Vector4f(0, 0, 0, 1));

    Matrix4x4f scaled;
    // The determinant is 2 * -3 * 0.25 = -1.5. A mirroring matrix is invertible, so a negative
    // determinant must not count as too small.
    scaled.SetTRS(t, kRotation, Vector3f(2, -3, 0.25f));
    ASSERT_TRUE(InvertMatrix3DAffine(scaled, inverse));
    EXPECT_TRUE(CompareApproximately(scaled * inverse, Matrix4x4f::identity, 1e-5f));
    ASSERT_TRUE(InvertMatrix3DAffine(scaled, scaled)); // in and out may be the same matrix
    EXPECT_TRUE(CompareApproximately(scaled, inverse, 0.0f));
}

TEST(Matrix4x4, AffineInversionRefusesNearlySingularMatrices)
{
    Matrix4x4f tiny;
    // The determinant, 1e-27, still fits in a float, but its square is below the smallest float
    // and becomes 0.
    tiny.SetScale(Vector3f(1e-9f, 1e-9f, 1e-9f)); // det^2 = 1e-54
    Matrix4x4f flat;
    flat.SetScale(Vector3f(1, 1, 0));
    for (const Matrix4x4f& m : {tiny, flat})
    {
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertMatrix3DAffine(m, out));
        for (float v : out.m_Data)
            EXPECT_EQ(v, 0.0f);
    }
    // Small but above the threshold: det = 1e-12, det^2 = 1e-24.
    Matrix4x4f small, inverse;
    small.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f));
    EXPECT_TRUE(InvertMatrix3DAffine(small, inverse));
    // 1 / 1e-4 = 1e4; the tolerance of 1 is one part in ten thousand.
    EXPECT_NEAR(inverse[0], 1e4f, 1.0f);
}

TEST(Matrix4x4, ScaleClassification)
{
    struct Case
    {
        Vector3f scale;
        MatrixScaleClass expected;
    };
    // Deviations of 1e-6 lie within the tolerance of 1e-5 and count as no scale. A common negative
    // factor is still uniform, while a scale of 0 on all axes is classed as non-uniform although
    // the axes agree.
    const Case cases[] = {
        {Vector3f(1, 1, 1), kMatrixNoScale},         {Vector3f(1.000001f, 1, 0.999999f), kMatrixNoScale},
        {Vector3f(2, 2, 2), kMatrixUniformScale},    {Vector3f(-2, -2, -2), kMatrixUniformScale},
        {Vector3f(1, 2, 1), kMatrixNonUniformScale}, {Vector3f(0, 1, 1), kMatrixNonUniformScale},
        {Vector3f(0, 0, 0), kMatrixNonUniformScale},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        // Rotation and translation are the same in each case and must not influence the class.
        m.SetTRS(Vector3f(9, 9, 9), kRotation, c.scale);
        EXPECT_EQ(ClassifyMatrixScale(m, 0.00001f), c.expected)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
    EXPECT_EQ(ClassifyMatrixScale(Matrix4x4f::identity, 0.00001f), kMatrixNoScale);
}

TEST(Matrix4x4, StridedTransforms)
{
    struct Vertex
    {
        Vector3f position;
        float u, v;
    };
    Vertex vertices[3] = {
        {Vector3f(1, 0, 0), 0.25f, 0.5f}, {Vector3f(0, 1, 0), 1, 2}, {Vector3f(0, 0, 1), 3, 4}};
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 20, 30), Quaternionf::identity, Vector3f(2, 3, 4));

    Vector3f packed[3];
    // The strides differ, so positions are picked out of the vertices and written tightly packed.
    // (1, 0, 0) becomes (1 * 2 + 10, 20, 30). This runs before the in-place call below changes the
    // source positions.
    TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), packed, sizeof(Vector3f), 3);
    EXPECT_EQ(packed[0], Vector3f(12, 20, 30));
    EXPECT_EQ(packed[2], Vector3f(10, 20, 34));

    TransformVectors3x3(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 3);
    EXPECT_EQ(vertices[1].position, Vector3f(0, 3, 0));
    EXPECT_EQ(vertices[1].u, 1.0f); // neighbouring data untouched
    EXPECT_EQ(vertices[0].v, 0.5f);
}

TEST(Matrix4x4, CompareApproximatelyRejectsNaN)
{
    Matrix4x4f a = Matrix4x4f::identity;
    Matrix4x4f b = a;
    EXPECT_TRUE(CompareApproximately(a, b, 0.0f));
    // Comparisons with NaN are false, so a check that looks for a difference above the tolerance
    // would accept it. The huge tolerance leaves NaN as the only reason to fail.
    b[7] = std::nanf("");
    EXPECT_FALSE(CompareApproximately(a, b, 1e30f));
}

TEST(Matrix3x3, InversionAndNormalMatrix)
{
    const Matrix3x3f m(2, 0, 1, 1, 3, 0, 0, 1, 4);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    EXPECT_TRUE(CompareApproximately(m * inverse, Matrix3x3f::identity, 1e-6f));

    Matrix3x3f normal = m;
    normal.InvertTranspose();
    EXPECT_TRUE(CompareApproximately(normal, Matrix3x3f(inverse).Transpose(), 1e-6f));

    // The second row is twice the first. Invert works in place, so on failure the matrix itself
    // becomes zero and its old value is lost.
    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(singular.Invert());
    EXPECT_TRUE(CompareApproximately(singular, Matrix3x3f::zero, 0.0f));
    // 2 * (3 * 4 - 0 * 1) + 1 * (1 * 1 - 3 * 0) = 25.
    EXPECT_FLOAT_EQ(m.GetDeterminant(), 25.0f);
}

TEST(Matrix3x3, FromToRotation)
{
    Matrix3x3f m;
    // Opposite vectors leave the rotation axis open, and their cross product is zero. The expected
    // matrices fix the choice: a half turn about y for x, and about x for z.
    FromToRotation(Vector3f::xAxis, -Vector3f::xAxis, m);
    EXPECT_TRUE(CompareApproximately(m, Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1), 1e-6f));
    FromToRotation(Vector3f::zAxis, -Vector3f::zAxis, m);
    EXPECT_TRUE(CompareApproximately(m, Matrix3x3f(1, 0, 0, 0, -1, 0, 0, 0, -1), 1e-6f));
    FromToRotation(Vector3f::xAxis, Vector3f::yAxis, m);
    EXPECT_TRUE(CompareApproximately(m.MultiplyVector3(Vector3f::xAxis), Vector3f::yAxis, 1e-6f));
    FromToRotation(Vector3f::yAxis, Vector3f::yAxis, m);
    EXPECT_TRUE(CompareApproximately(m, Matrix3x3f::identity, 0.0f));

    Rand rand(3);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3f from =
            Normalize(Vector3f(rand.GetFloat() - 0.5f, rand.GetFloat() - 0.5f, rand.GetFloat() - 0.5f));
        const Vector3f to =
            Normalize(Vector3f(rand.GetFloat() - 0.5f, rand.GetFloat() - 0.5f, rand.GetFloat() - 0.5f));
        FromToRotation(from, to, m);
        EXPECT_TRUE(CompareApproximately(m.MultiplyVector3(from), to, 1e-5f));
        // A determinant of 1 rules out a mirroring that would also carry from onto to.
        EXPECT_NEAR(m.GetDeterminant(), 1.0f, 1e-5f);
    }
}

TEST(Matrix3x3, LookRotationToMatrix)
{
    Matrix3x3f m;
    EXPECT_TRUE(LookRotationToMatrix(Vector3f::zAxis, Vector3f::yAxis, m));
    EXPECT_TRUE(CompareApproximately(m, Matrix3x3f::identity, 0.0f));

    // Zeroed before each refused call, so the identity found afterwards must have been written by
    // that call.
    m = Matrix3x3f::zero;
    // A view direction parallel to up, or of zero length, determines no sideways axis.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 2, 0), Vector3f::yAxis, m));
    EXPECT_TRUE(CompareApproximately(m, Matrix3x3f::identity, 0.0f));
    m = Matrix3x3f::zero;
    EXPECT_FALSE(LookRotationToMatrix(Vector3f::zero, Vector3f::yAxis, m));
    EXPECT_TRUE(CompareApproximately(m, Matrix3x3f::identity, 0.0f));

    // An up vector not perpendicular to the view still gives an orthonormal basis.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(1, 0, 1), Vector3f(0, 1, 0.5f), m));
    EXPECT_TRUE(CompareApproximately(m * Matrix3x3f(m).Transpose(), Matrix3x3f::identity, 1e-6f));
    // Column 2 is the view direction at unit length, although the input (1, 0, 1) was not
    // normalized.
    EXPECT_TRUE(CompareApproximately(m.GetColumn(2), Normalize(Vector3f(1, 0, 1)), 1e-6f));
}

TEST(Matrix3x3, EulerToMatrixAppliesZThenXThenY)
{
    const Vector3f euler(0.5f, 1.0f, -0.25f);
    const Matrix3x3f m = EulerToMatrix(euler);
    const Vector3f v(0.3f, -2.0f, 1.0f);
    // The innermost rotation acts first: z, then x, then y. The three angles differ and none is 0,
    // so another order would give another vector.
    const Vector3f expected = RotateVectorByQuat(
        AxisAngleToQuaternion(Vector3f::yAxis, euler.y),
        RotateVectorByQuat(AxisAngleToQuaternion(Vector3f::xAxis, euler.x),
                           RotateVectorByQuat(AxisAngleToQuaternion(Vector3f::zAxis, euler.z), v)));
    EXPECT_TRUE(CompareApproximately(m.MultiplyVector3(v), expected, 1e-5f));
}
