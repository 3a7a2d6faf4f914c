// VexelEngine.Quaternion: the dot-based ==, Angle, RotateTowards, the products and the Euler
// conversions through the engine's internal calls.
#include <cmath>
#include <limits>
#include "Managed/VexelEngine/Tests/MathTestFixture.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Vector3.h"

namespace vexel::test
{

namespace
{

using QuaternionTest = MathTest;

void ExpectQuaternion(const Quaternionf& actual, const Quaternionf& expected, float tolerance = 0.0f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// == holds when the dot product exceeds 0.999999, so q and -q differ although they rotate alike.
TEST_F(QuaternionTest, EqualityComparesTheDotProduct)
{
    const Quaternionf identity = VexelEngine_Quaternion_get_identity(nullptr);
    struct Case
    {
        Quaternionf other;
        bool equal;
    };
    const Case cases[] = {{Quaternionf(0, 0, 0, -1), false},
                          {Quaternionf(0, 0, 0, 0.999999f), false},
                          {Quaternionf(0, 0, 0, 0.9999995f), true},
                          {Quaternionf(0, 0, 0, 1), true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VexelEngine_Quaternion_op_Equality(identity, c.other, nullptr), c.equal) << c.other.w;
        EXPECT_EQ(VexelEngine_Quaternion_op_Inequality(identity, c.other, nullptr), !c.equal) << c.other.w;
    }
    Quaternionf nan(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1);
    EXPECT_FALSE(VexelEngine_Quaternion_op_Equality(nan, nan, nullptr));
    EXPECT_TRUE(VexelEngine_Quaternion_Equals(&nan, Boxed("Quaternion", nan), nullptr));
    Quaternionf q(0, 0, 0, 1);
    EXPECT_FALSE(
        VexelEngine_Quaternion_Equals(&q, Boxed("Quaternion", Quaternionf(0, 0, 0, 0.9999995f)), nullptr));
}

TEST_F(QuaternionTest, AngleTakesTheShorterArcAndNeverNaN)
{
    const Quaternionf q = VexelEngine_Quaternion_Euler_Single_Single_Single(10, 20, 30, nullptr);
    const Quaternionf negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_EQ(VexelEngine_Quaternion_Angle(q, negated, nullptr), 0.0f);
    // Not of unit length: |dot| is above 1 and is limited to it.
    const Quaternionf longer(0, 0, 0, 1.0001f);
    EXPECT_EQ(VexelEngine_Quaternion_Angle(longer, longer, nullptr), 0.0f);
    const Quaternionf turned = VexelEngine_Quaternion_AngleAxis(90, Vector3f(0, 1, 0), nullptr);
    EXPECT_NEAR(VexelEngine_Quaternion_Angle(VexelEngine_Quaternion_get_identity(nullptr), turned, nullptr),
                90.0f, 1e-3f);
}

TEST_F(QuaternionTest, RotateTowardsStopsAtTheTarget)
{
    // The angle of q to itself is 0 here (the dot product rounds to 1): q comes back unchanged.
    const Quaternionf exact(0, 0.6f, 0, 0.8f);
    ExpectQuaternion(VexelEngine_Quaternion_RotateTowards(exact, exact, 10, nullptr), exact);
    const Quaternionf q = VexelEngine_Quaternion_Euler_Single_Single_Single(0, 40, 0, nullptr);
    ExpectQuaternion(VexelEngine_Quaternion_RotateTowards(q, q, 10, nullptr), q, 1e-6f);
    const Quaternionf identity = VexelEngine_Quaternion_get_identity(nullptr);
    const Quaternionf step = VexelEngine_Quaternion_RotateTowards(identity, q, 10, nullptr);
    EXPECT_NEAR(VexelEngine_Quaternion_Angle(identity, step, nullptr), 10.0f, 1e-2f);
    const Quaternionf all = VexelEngine_Quaternion_RotateTowards(identity, q, 100, nullptr);
    EXPECT_NEAR(VexelEngine_Quaternion_Angle(all, q, nullptr), 0.0f, 0.05f);
}

TEST_F(QuaternionTest, ProductsComposeRotations)
{
    const Quaternionf yaw = VexelEngine_Quaternion_AngleAxis(90, Vector3f(0, 1, 0), nullptr);
    const Vector3f turned = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Vector3(
        yaw, Vector3f(0, 0, 1), nullptr);
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
    // a * b applies b first: a quarter turn about y, then one about x.
    const Quaternionf pitch = VexelEngine_Quaternion_AngleAxis(90, Vector3f(1, 0, 0), nullptr);
    const Quaternionf both =
        VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Quaternion(pitch, yaw, nullptr);
    const Vector3f v = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Vector3(
        both, Vector3f(0, 0, 1), nullptr);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    // The inverse of a quaternion that is not of unit length is its conjugate.
    ExpectQuaternion(VexelEngine_Quaternion_Inverse(Quaternionf(1, 2, 3, 4), nullptr),
                     Quaternionf(-1, -2, -3, 4));
    ExpectQuaternion(VexelEngine_Quaternion_AngleAxis(30, Vector3f(0, 0, 0), nullptr),
                     Quaternionf(0, 0, 0, 1));
}

// eulerAngles wraps into about [-0.0057, 359.9943]: a tiny negative angle stays negative.
TEST_F(QuaternionTest, EulerAnglesRoundTripAndWrap)
{
    struct Case
    {
        Vector3f euler, expected;
    };
    const Case cases[] = {{Vector3f(0, -0.001f, 0), Vector3f(0, -0.001f, 0)},
                          {Vector3f(0, -1, 0), Vector3f(0, 359, 0)},
                          {Vector3f(30, 45, 60), Vector3f(30, 45, 60)},
                          {Vector3f(-10, 370, 0), Vector3f(350, 10, 0)}};
    for (const Case& c : cases)
    {
        Quaternionf q = VexelEngine_Quaternion_Euler_VexelEngine_Vector3(c.euler, nullptr);
        const Vector3f angles = VexelEngine_Quaternion_get_eulerAngles(&q, nullptr);
        EXPECT_NEAR(angles.x, c.expected.x, 2e-3f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_NEAR(angles.y, c.expected.y, 2e-3f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_NEAR(angles.z, c.expected.z, 2e-3f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
    // A zero quaternion reads as the identity.
    Quaternionf zero(0, 0, 0, 0);
    const Vector3f none = VexelEngine_Quaternion_get_eulerAngles(&zero, nullptr);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

TEST_F(QuaternionTest, InterpolationClampsExceptTheUnclampedForm)
{
    const Quaternionf a = VexelEngine_Quaternion_get_identity(nullptr);
    const Quaternionf b = VexelEngine_Quaternion_AngleAxis(90, Vector3f(0, 1, 0), nullptr);
    EXPECT_NEAR(VexelEngine_Quaternion_Angle(a, VexelEngine_Quaternion_Slerp(a, b, 2, nullptr), nullptr), 90,
                1e-2f);
    EXPECT_NEAR(
        VexelEngine_Quaternion_Angle(a, VexelEngine_Quaternion_SlerpUnclamped(a, b, 1.5f, nullptr), nullptr),
        135, 1e-2f);
    EXPECT_NEAR(VexelEngine_Quaternion_Angle(a, VexelEngine_Quaternion_Lerp(a, b, -1, nullptr), nullptr), 0,
                1e-2f);
    // Lerp takes the shorter way: towards -b when the dot product is negative.
    const Quaternionf farSide(-b.x, -b.y, -b.z, -b.w);
    const Quaternionf half = VexelEngine_Quaternion_Lerp(a, farSide, 0.5f, nullptr);
    EXPECT_NEAR(VexelEngine_Quaternion_Angle(a, half, nullptr), 45, 1e-2f);
}

TEST_F(QuaternionTest, LookRotationFacesForwardAndRefusesZero)
{
    const Quaternionf q = VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3(Vector3f(1, 0, 0), nullptr);
    const Vector3f forward = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Vector3(
        q, Vector3f(0, 0, 1), nullptr);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    // Looking straight up along the up vector still gives a rotation that faces up.
    const Quaternionf up =
        VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3(Vector3f(0, 2, 0), nullptr);
    const Vector3f upward = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Vector3(
        up, Vector3f(0, 0, 1), nullptr);
    EXPECT_NEAR(upward.y, 1.0f, 1e-5f);

    LogCapture log;
    const Quaternionf none =
        VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3(Vector3f(0, 0, 0), nullptr);
    ExpectQuaternion(none, Quaternionf(0, 0, 0, 1));
    EXPECT_TRUE(log.Contains("Look rotation viewing vector is zero"));
}

// A zero axis, or one of length 1e-6 or less, gives the identity; otherwise the axis is normalised.
TEST_F(QuaternionTest, AngleAxisNormalisesItsAxis)
{
    struct Case
    {
        float angle;
        Vector3f axis;
        Quaternionf expected;
    };
    const Case cases[] = {{90, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)},
                          {90, Vector3f(1e-7f, 0, 0), Quaternionf(0, 0, 0, 1)},
                          {90, Vector3f(0, 0, 2), Quaternionf(0, 0, 0.70710677f, 0.70710677f)},
                          {180, Vector3f(0, 3, 0), Quaternionf(0, 1, 0, 0)}};
    for (const Case& c : cases)
        ExpectQuaternion(VexelEngine_Quaternion_AngleAxis(c.angle, c.axis, nullptr), c.expected, 1e-6f);
}

// An interpolation whose result has no length gives the identity instead of dividing by zero;
// opposite quaternions go the short way and stay of unit length.
TEST_F(QuaternionTest, InterpolationsThroughZeroGiveAUnitResult)
{
    const Quaternionf zero(0, 0, 0, 0);
    const Quaternionf identity(0, 0, 0, 1);
    ExpectQuaternion(VexelEngine_Quaternion_Lerp(zero, zero, 0.5f, nullptr), identity);
    // Nearly parallel inputs interpolate linearly and normalise: 2q + 2 (q - 2q) is zero.
    ExpectQuaternion(VexelEngine_Quaternion_SlerpUnclamped(Quaternionf(0, 0, 0, 2), Quaternionf(0, 0, 0, 1),
                                                           2.0f, nullptr),
                     identity);
    const Quaternionf q = VexelEngine_Quaternion_AngleAxis(40, Vector3f(1, 2, 3), nullptr);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        const Quaternionf r = VexelEngine_Quaternion_Lerp(q, Quaternionf(-q.x, -q.y, -q.z, -q.w), t, nullptr);
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 1e-6f) << t;
        EXPECT_FALSE(std::isnan(r.w)) << t;
    }
    const Quaternionf half = VexelEngine_Quaternion_Lerp(identity, Quaternionf(0, 0, 0, -1), 0.5f, nullptr);
    ExpectQuaternion(half, identity);
}

TEST_F(QuaternionTest, ToStringFormatsTheComponents)
{
    Quaternionf q(0, 0.5f, -1, 1);
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_Quaternion_ToString(&q, nullptr)), "(0.0, 0.5, -1.0, 1.0)");
}

} // namespace

} // namespace vexel::test
