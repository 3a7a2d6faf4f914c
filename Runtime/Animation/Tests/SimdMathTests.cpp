/*
 * Compares the four-lane SIMD math functions with scalar references, mostly computed in double
 * precision. Inputs are splatted or loaded into lanes, the function runs, and the lanes are read
 * back through Float4 or GetX. Exact comparisons are used where the result has to be exact, such
 * as zeros, infinities and sign flips; elsewhere a tolerance bounds the error. The tests build on
 * each other in subject, from square roots through quaternions and transforms to matrices and
 * Euler angles, but share no state.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationMathTest::Close4;
using AnimationMathTest::Float4;
using AnimationTest::AxisAngle;
using AnimationTest::QuatProduct;

namespace
{
const float kPositives[] = {1e-6f, 0.003f, 0.25f, 0.5f, 1.0f, 2.0f, 3.7f, 1000.0f, 1.5e6f};

// The rotation matrix column k of q in double (not normalised), times v.
void RotateInDouble(const float4& q, const float3& v, double out[3])
{
    // Widening to double first keeps the rounding of the reference far below the float error being
    // measured.
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // m[k] is column k, which is why the sum below indexes m[column][row]. A quarter turn about z,
    // q = (0, 0, 0.7071, 0.7071), gives m[0] = (0, 1, 0): x turns to y.
    const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                            {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                            {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    for (int r = 0; r < 3; ++r)
        out[r] = m[0][r] * v.x + m[1][r] * v.y + m[2][r] * v.z;
}
} // namespace

TEST(SimdMath, RefinedEstimatesMatchTheQuotients)
{
    for (float x : kPositives)
    {
        SCOPED_TRACE(x);
        // The three functions are read from lanes x, y and z in turn, so the check is not confined
        // to the lowest lane.
        const float4 r = Float4(math::Rsqrt(math::Splat(x)));
        // Relative errors: the result times the exact square root (or the operand) is 1.
        EXPECT_LT(std::fabs(r.x * std::sqrt(double(x)) - 1.0), 1e-6);
        const float4 c = Float4(math::Rcp(math::Splat(x)));
        EXPECT_LT(std::fabs(c.y * double(x) - 1.0), 1e-6);
        const float4 s = Float4(math::Sqrt(math::Splat(x)));
        EXPECT_LT(std::fabs(s.z / std::sqrt(double(x)) - 1.0), 1e-6);
    }
}

TEST(SimdMath, DegenerateSquareRootsAndReciprocals)
{
    // A root computed as x times 1/sqrt(x) would be 0 times infinity at zero, which is NaN. The
    // exact 0 expected here rules that out, and Length3 of a zero vector depends on the same case.
    EXPECT_EQ(math::GetX(math::Sqrt(_mm_setzero_ps())), 0.0f);
    EXPECT_EQ(math::GetX(math::Length3(_mm_setzero_ps())), 0.0f);
    // Zero and infinity have to map to each other exactly; a refinement step that multiplies the
    // two would turn the estimate into NaN.
    EXPECT_EQ(math::GetX(math::Rcp(_mm_setzero_ps())), std::numeric_limits<float>::infinity());
    EXPECT_EQ(math::GetX(math::Rcp(math::Splat(std::numeric_limits<float>::infinity()))), 0.0f);
    // The w lane takes no part in a three-component length.
    EXPECT_TRUE(Close(math::GetX(math::Length3(math::Set(3.0f, 0.0f, 4.0f, 100.0f))), 5.0));
}

TEST(SimdMath, NormalisingAZeroQuaternionGivesTheIdentity)
{
    // A zero quaternion has no direction, and dividing by its length would give NaN, so the
    // identity takes its place.
    const float4 q = Float4(math::QuatNormalize(_mm_setzero_ps()));
    EXPECT_EQ(q, (float4{0.0f, 0.0f, 0.0f, 1.0f}));
    // The length is sqrt(1 + 4 + 4 + 16) = 5, so each component is divided by 5.
    const float4 n = Float4(math::QuatNormalize(math::Set(1.0f, 2.0f, -2.0f, 4.0f)));
    EXPECT_TRUE(Close4(n, float4{0.2f, 0.4f, -0.4f, 0.8f}));
}

TEST(SimdMath, QuaternionProductAndRotationFollowTheHamiltonFormulas)
{
    const float4 cases[][2] = {
        {AxisAngle(1, 0, 0, 0.3f), AxisAngle(0, 1, 0, 0.4f)},
        {AxisAngle(1, 2, 3, 2.5f), AxisAngle(-1, 0.5f, 0.2f, -1.2f)},
        // Not unit length: neither the product nor the rotation normalises.
        {float4{0.5f, -1.0f, 0.25f, 2.0f}, float4{-0.3f, 0.7f, 1.5f, -0.5f}},
    };
    for (const auto& c : cases)
    {
        const float4 product = Float4(math::QuatMul(math::Load(c[0]), math::Load(c[1])));
        EXPECT_TRUE(Close4(product, QuatProduct(c[0], c[1])));
        const float3 v{0.7f, -2.0f, 1.25f};
        double expected[3];
        // The reference doesn't normalise either, so it also holds for the third case, whose
        // squared length is 5.3125.
        RotateInDouble(c[0], v, expected);
        const float4 rotated = Float4(math::QuatMulVec(math::Load(c[0]), math::Load(v)));
        EXPECT_TRUE(Close(rotated.x, expected[0], 1e-5));
        EXPECT_TRUE(Close(rotated.y, expected[1], 1e-5));
        EXPECT_TRUE(Close(rotated.z, expected[2], 1e-5));
    }
    EXPECT_EQ(Float4(math::QuatConj(math::Set(1.0f, -2.0f, 3.0f, 4.0f))), (float4{-1.0f, 2.0f, -3.0f, 4.0f}));
}

TEST(SimdMath, XformProductsAndInverses)
{
    // The quarter turn about z moves x to y and y to -x, so the expected translation can be worked
    // out by hand.
    xform parent =
        AnimationTest::MakeXform({1.0f, 2.0f, 3.0f}, AxisAngle(0, 0, 1, 1.5707963f), {2.0f, 3.0f, 4.0f});
    xform child = AnimationTest::MakeXform({1.0f, 1.0f, 0.0f}, AxisAngle(1, 0, 0, 0.5f), {0.5f, 2.0f, 1.0f});
    const xform global = math::XformMul(parent, child);
    // The parent's scale acts on the child's translation (2, 3, 0), then its rotation (x to y).
    EXPECT_TRUE(AnimationMathTest::Close3(global.t, float3{1.0f - 3.0f, 2.0f + 2.0f, 3.0f}, 1e-5));
    // Scales multiply component by component, unaffected by the rotation: 2 * 0.5, 3 * 2 and 4 *
    // 1.
    EXPECT_TRUE(AnimationMathTest::Close3(global.s, float3{1.0f, 6.0f, 4.0f}));
    // Multiplying by the parent and then by its inverse has to give the child back, so global is
    // fed straight in.
    const xform local = math::XformInvMul(parent, global);
    EXPECT_TRUE(AnimationMathTest::Close3(local.t, child.t, 1e-5));
    EXPECT_TRUE(Close4(local.q, child.q));
    EXPECT_TRUE(AnimationMathTest::Close3(local.s, child.s));

    // A parent scale component below 1e-9 counts as 1.
    parent.s = float3{0.0f, 2.0f, 1e-10f};
    parent.q = float4{0.0f, 0.0f, 0.0f, 1.0f};
    const xform zero =
        math::XformInvMul(parent, AnimationTest::MakeXform({4.0f, 5.0f, 6.0f}, {}, {3.0f, 4.0f, 5.0f}));
    // The parent still has translation (1, 2, 3), so the differences are (3, 3, 3). Divided by the
    // effective scale (1, 2, 1) they give (3, 1.5, 3), and the scales (3, 4, 5) give (3, 2, 5).
    EXPECT_TRUE(AnimationMathTest::Close3(zero.t, float3{3.0f, 1.5f, 3.0f}));
    EXPECT_TRUE(AnimationMathTest::Close3(zero.s, float3{3.0f, 2.0f, 5.0f}));
}

TEST(SimdMath, MatricesOfXformsAndTheirProducts)
{
    // The parent scale has to be uniform here. A non-uniform one followed by a rotated child
    // produces shear, which a matrix can hold but a translation, rotation and scale can't, so the
    // two products would differ.
    const xform parent =
        AnimationTest::MakeXform({1.0f, 2.0f, 3.0f}, AxisAngle(1, 1, 0, 0.8f), {2.0f, 2.0f, 2.0f});
    const xform child =
        AnimationTest::MakeXform({0.5f, -1.0f, 2.0f}, AxisAngle(0, 1, 2, -0.4f), {1.0f, 3.0f, 0.5f});
    AffineMatrix p, c, product, expected;
    math::XformToMatrix(parent, p);
    math::XformToMatrix(child, c);
    // Columns are the scaled axes; c3 is the translation with its own w.
    double axis[3];
    RotateInDouble(parent.q, float3{2.0f, 0.0f, 0.0f}, axis);
    EXPECT_TRUE(Close4(p.c0, float4{float(axis[0]), float(axis[1]), float(axis[2]), 0.0f}, 1e-5));
    // The stored w is 0 rather than 1, so MatrixMul can't rely on it to bring in the parent's
    // translation; the c3 comparison below covers that.
    EXPECT_EQ(p.c3, (float4{1.0f, 2.0f, 3.0f, 0.0f}));
    // Under a uniform parent scale the matrix product is the matrix of the xform product.
    math::MatrixMul(p, c, product);
    math::XformToMatrix(math::XformMul(parent, child), expected);
    EXPECT_TRUE(Close4(product.c0, expected.c0, 1e-5));
    EXPECT_TRUE(Close4(product.c1, expected.c1, 1e-5));
    EXPECT_TRUE(Close4(product.c2, expected.c2, 1e-5));
    EXPECT_TRUE(Close4(product.c3, expected.c3, 1e-5));
}

TEST(SimdMath, ApproximationsStayWithinTheirBounds)
{
    // The step is 1/16, exact in binary, so z reaches 20 without drift. Half of it gives angles
    // from -10 to 10, more than a full turn each way.
    for (float z = -20.0f; z <= 20.0f; z += 0.0625f)
    {
        EXPECT_TRUE(Close(math::GetX(math::FastAtan(math::Splat(z))), std::atan(double(z)), 1e-6)) << z;
        const float a = z * 0.5f;
        // The second argument selects the function: -0.25 yields the sine and 0 the cosine. That
        // fits a phase in turns, as cos(a - π/2) = sin(a).
        EXPECT_TRUE(Close(math::GetX(math::FastSinCos(math::Splat(a), math::Splat(-0.25f))),
                          std::sin(double(a)), 2e-6))
            << a;
        EXPECT_TRUE(
            Close(math::GetX(math::FastSinCos(math::Splat(a), _mm_setzero_ps())), std::cos(double(a)), 2e-6))
            << a;
    }
    // Steps of 1/64 are exact too, so both ends, -1 and 1, are tested; there the slope of the
    // arccosine is infinite.
    for (float x = -1.0f; x <= 1.0f; x += 1.0f / 64.0f)
        EXPECT_TRUE(Close(math::GetX(math::FastAcos(math::Splat(x))), std::acos(double(x)), 2e-6)) << x;
    // Infinity must give the limit π/2 and not NaN.
    EXPECT_TRUE(Close(math::GetX(math::FastAtan(math::Splat(std::numeric_limits<float>::infinity()))),
                      math::kHalfPi));
    EXPECT_TRUE(Close(math::GetX(math::FastAcos(_mm_setzero_ps())), math::kHalfPi));
}

TEST(SimdMath, PowerOfTheCubicLogarithmAndQuadraticExponent)
{
    // Powers of two with integral results come out exactly.
    EXPECT_EQ(math::GetX(math::FastPow(math::Splat(2.0f), math::Splat(3.0f))), 8.0f);
    // The logarithm to base 2 is -2, times 2 is -4, and 2 to the -4 is 0.0625. Whole logarithms
    // and exponents leave no approximation error.
    EXPECT_EQ(math::GetX(math::FastPow(math::Splat(0.25f), math::Splat(2.0f))), 0.0625f);
    EXPECT_EQ(math::GetX(math::FastPow(_mm_setzero_ps(), math::Splat(2.0f))), 0.0f);
    // The tolerance is 1% of the result above 1 and an absolute 0.01 below it: 0.1^-1.5 is about
    // 31.6 and may be off by 0.32.
    for (float x : {0.1f, 0.7f, 1.3f, 5.0f, 40.0f})
        for (float y : {0.5f, 1.0f, 2.2f, -1.5f})
            EXPECT_TRUE(Close(math::GetX(math::FastPow(math::Splat(x), math::Splat(y))),
                              std::pow(double(x), double(y)),
                              1e-2 * std::fmax(1.0, std::pow(double(x), double(y)))))
                << x << "^" << y;
}

TEST(SimdMath, EulerCompositionOfEveryOrderIsTheProductOfItsAxisRotations)
{
    const float ex = 0.3f, ey = -0.7f, ez = 1.1f;
    const float4 qx = AxisAngle(1, 0, 0, ex), qy = AxisAngle(0, 1, 0, ey), qz = AxisAngle(0, 0, 1, ez);
    // The index is the order number passed to ComposeEulerQuaternion. The rightmost factor acts
    // first, so order 0 turns about x, then y, then z, and order 5 about z, then y, then x.
    const float4 products[6] = {
        QuatProduct(QuatProduct(qz, qy), qx), QuatProduct(QuatProduct(qy, qz), qx),
        QuatProduct(QuatProduct(qx, qz), qy), QuatProduct(QuatProduct(qz, qx), qy),
        QuatProduct(QuatProduct(qy, qx), qz), QuatProduct(QuatProduct(qx, qy), qz),
    };
    // Quaternions hold sines and cosines of half the angle. Lanes x, y and z belong to the axes of
    // the same name whatever the order.
    const v4 s = math::Set(std::sin(ex * 0.5f), std::sin(ey * 0.5f), std::sin(ez * 0.5f), 0.0f);
    const v4 c = math::Set(std::cos(ex * 0.5f), std::cos(ey * 0.5f), std::cos(ez * 0.5f), 0.0f);
    for (uint32_t order = 0; order < 6; ++order)
    {
        SCOPED_TRACE(order);
        EXPECT_TRUE(Close4(Float4(math::ComposeEulerQuaternion(s, c, order)), products[order]));
    }
}

TEST(SimdMath, QuaternionToEulerZYX)
{
    // Builds the rotation that turns about x first, then y, then z, and converts it back, so away
    // from gimbal lock the input angles return.
    auto euler = [](float x, float y, float z)
    {
        const float4 q =
            QuatProduct(QuatProduct(AxisAngle(0, 0, 1, z), AxisAngle(0, 1, 0, y)), AxisAngle(1, 0, 0, x));
        return Float4(math::QuaternionToEulerZYX(math::Load(q)));
    };
    struct Case
    {
        float x, y, z;
        float4 expected;
    };
    // In the second case the cosine of x is almost 0, and in the third x and z lie beyond a
    // quarter turn, so their arctangents must cover the full circle. In the gimbal cases x becomes
    // 0.2 - 0.3 = -0.1 and 0.2 + 0.3 = 0.5.
    const Case cases[] = {
        {0.2f, 0.4f, 0.3f, {0.2f, 0.4f, 0.3f, 0.0f}},
        {1.5707964f, 0.0f, 0.0f, {1.5707964f, 0.0f, 0.0f, 0.0f}},
        {-2.0f, 0.5f, 2.8f, {-2.0f, 0.5f, 2.8f, 0.0f}},
        // Gimbal: z is 0 and x the difference of the angles about x and z at y = π/2, their sum
        // at -π/2.
        {0.2f, 1.5707964f, 0.3f, {-0.1f, 1.5707964f, 0.0f, 0.0f}},
        {0.2f, -1.5707964f, 0.3f, {0.5f, -1.5707964f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        // The arcsine near ±π/2 loses the precision of sqrt(1 - S²).
        EXPECT_TRUE(Close4(euler(c.x, c.y, c.z), c.expected, std::fabs(c.y) > 1.5f ? 2e-3 : 1e-5));
    }
}
