/*
 * Checks Euler, matrix, slerp, look and from-to conversions of quaternions against results built
 * another way or worked out by hand. The Euler tests loop over one table of the six rotation
 * orders, which tells them which angle to limit and which one must come back as 0 at gimbal lock.
 * Where a conversion may return q or -q, both the same rotation, the tests use CompareRotations
 * instead of comparing components. Random inputs come from a Rand with a fixed seed in each test,
 * so a failing case repeats on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"

namespace
{
const float kHalfPi = kPI * 0.5f;

// The angle of each order that comes from an arcsine (the middle rotation, limited to +-90 deg)
// and the one that is set to 0 at gimbal lock.
struct OrderInfo
{
    RotationOrder order;
    int middleAxis;
    int zeroedAtLock;
};
// Axes are numbered X = 0, Y = 1, Z = 2, and middleAxis is the order's middle letter. For ZXY that
// is X, so 0, while the angle forced to 0 at the lock is Z, so 2.
const OrderInfo kOrders[] = {
    {kOrderXYZ, 1, 0}, {kOrderXZY, 2, 0}, {kOrderYZX, 2, 1},
    {kOrderYXZ, 0, 1}, {kOrderZXY, 0, 2}, {kOrderZYX, 1, 2},
};

// Starting from the zero vector and setting one component gives a unit axis; axis must be 0, 1 or
// 2.
Quaternionf AxisRotation(int axis, float angle)
{
    Vector3f a = Vector3f::zero;
    a[axis] = 1.0f;
    return AxisAngleToQuaternion(a, angle);
}

// Applies the three axis rotations one after another in the order's letter order.
Vector3f RotateInOrder(const Vector3f& euler, RotationOrder order, Vector3f v)
{
    // Rows are picked by the enum's numeric value, so they must stay in the order XYZ, XZY, YZX,
    // YXZ, ZXY, ZYX, and order must be below 6.
    static const int kAxisSequence[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    for (int axis : kAxisSequence[order])
        v = RotateVectorByQuat(AxisRotation(axis, euler[axis]), v);
    return v;
}

// Maps a draw in [0, 1] linearly onto [-limit, limit], both ends included: a draw of 0.25 gives
// -0.5 * limit.
float RandomAngle(Rand& rand, float limit)
{
    return (rand.GetFloat() * 2.0f - 1.0f) * limit;
}
} // namespace

TEST(Quaternion, EulerOrdersApplyTheFirstLetterFirst)
{
    // Three different angles and a vector without symmetry, so that two axes applied in the wrong
    // order change the result by far more than the tolerance.
    const Vector3f euler(0.3f, -1.1f, 2.0f);
    const Vector3f v(0.2f, -0.7f, 1.3f);
    for (const OrderInfo& info : kOrders)
    {
        const Quaternionf q = EulerToQuaternion(euler, info.order);
        EXPECT_TRUE(
            CompareApproximately(RotateVectorByQuat(q, v), RotateInOrder(euler, info.order, v), 1e-5f))
            << "order " << info.order;
    }
}

TEST(Quaternion, EulerToQuaternionIgnoresUnknownOrders)
{
    // Deliberately not a unit quaternion: no valid conversion could produce these values, so
    // finding them afterwards proves that q was not written.
    Quaternionf q(1.0f, 2.0f, 3.0f, 4.0f);
    // 6 is the first value past the six orders.
    EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f), static_cast<RotationOrder>(6), q);
    EXPECT_EQ(q, Quaternionf(1.0f, 2.0f, 3.0f, 4.0f));
}

TEST(Quaternion, EulerRoundTripsInEveryOrder)
{
    Rand rand(1234);
    for (const OrderInfo& info : kOrders)
    {
        for (int i = 0; i < 500; ++i)
        {
            // The outer angles stop just short of 180 degrees, because there +180 and -180 are the
            // same rotation and the angle could come back with the other sign.
            Vector3f euler(RandomAngle(rand, kPI * 0.999f), RandomAngle(rand, kPI * 0.999f),
                           RandomAngle(rand, kPI * 0.999f));
            // The middle angle lives in (-90, 90) degrees, away from the lock.
            euler[info.middleAxis] = RandomAngle(rand, kHalfPi * 0.98f);

            const Quaternionf q = EulerToQuaternion(euler, info.order);
            const Vector3f back = QuaternionToEuler(q, info.order);
            // The tolerance is wide because the middle angle may reach 88.2 degrees, where the
            // arcsine's slope is about 32 and multiplies the rounding error of its argument.
            ASSERT_TRUE(CompareApproximately(back, euler, 2e-3f))
                << "order " << info.order << " euler " << euler.x << " " << euler.y << " " << euler.z
                << " back " << back.x << " " << back.y << " " << back.z;
        }
    }
}

// At the lock the two outer rotations turn about the same line, so only their combination is
// determined. The original angles can't be recovered; the test asks instead that the returned
// angles rebuild the same rotation.
TEST(Quaternion, GimbalLockKeepsTheRotationInEveryOrder)
{
    Rand rand(99);
    for (const OrderInfo& info : kOrders)
    {
        for (float middle : {kHalfPi, -kHalfPi})
        {
            for (int i = 0; i < 50; ++i)
            {
                Vector3f euler(RandomAngle(rand, kPI * 0.9f), RandomAngle(rand, kPI * 0.9f),
                               RandomAngle(rand, kPI * 0.9f));
                euler[info.middleAxis] = middle;

                const Quaternionf q = EulerToQuaternion(euler, info.order);
                const Vector3f back = QuaternionToEuler(q, info.order);
                // Exact comparison: the angle has to be set to 0, not computed to something near
                // it. A result that missed the lock case would show up here.
                EXPECT_EQ(back[info.zeroedAtLock], 0.0f) << "order " << info.order;
                EXPECT_NEAR(back[info.middleAxis], middle, 2e-3f) << "order " << info.order;
                const Quaternionf again = EulerToQuaternion(back, info.order);
                // Much tighter than the check on the middle angle. Next to the lock an error in
                // that angle has to be small enough not to disturb the rotation itself.
                ASSERT_TRUE(CompareRotations(again, q, 1e-5f))
                    << "order " << info.order << " middle " << middle << " euler " << euler.x << " "
                    << euler.y << " " << euler.z;
            }
        }
    }
}

TEST(Quaternion, QuarterTurnsInTheDefaultOrder)
{
    // A quaternion stores half the angle, so 90 degrees about Y has sin(45 deg) in y and cos(45
    // deg) in w.
    const Quaternionf yTurn = EulerToQuaternion(Vector3f(0.0f, kHalfPi, 0.0f), kOrderZXY);
    EXPECT_TRUE(CompareApproximately(yTurn, Quaternionf(0.0f, std::sin(kPI / 4), 0.0f, std::cos(kPI / 4))));
    EXPECT_TRUE(
        CompareApproximately(QuaternionToEuler(yTurn, kOrderZXY), Vector3f(0.0f, kHalfPi, 0.0f), 1e-5f));

    // +90 degrees about X is the lock of ZXY: x from -asin(-1), z = 0, y = atan2(0, 0.25) = 0.
    const Quaternionf xTurn(std::sin(kPI / 4), 0.0f, 0.0f, std::cos(kPI / 4));
    const Vector3f euler = QuaternionToEuler(xTurn, kOrderZXY);
    // The float quaternion's sine term is -0.99999994, and asin is steep next to 1.
    EXPECT_NEAR(euler.x, kHalfPi, 5e-4f);
    EXPECT_EQ(euler.y, 0.0f);
    EXPECT_EQ(euler.z, 0.0f);
}

TEST(Quaternion, DefaultOrderMatchesEulerToMatrix)
{
    const Vector3f euler(0.4f, -2.2f, 1.3f);
    Matrix3x3f fromQuaternion;
    // Ties the two Euler paths together: going through a quaternion in ZXY order must give the
    // same matrix as EulerToMatrix, which takes no order.
    QuaternionToMatrix3x3(EulerToQuaternion(euler, kOrderZXY), fromQuaternion);
    EXPECT_TRUE(CompareApproximately(fromQuaternion, EulerToMatrix(euler), 1e-5f));
}

TEST(Quaternion, MatrixConversionRoundTrips)
{
    Rand rand(7);
    for (int i = 0; i < 200; ++i)
    {
        // Covers every branch of the conversion (positive trace and each largest diagonal).
        const Quaternionf q = Normalize(Quaternionf(RandomAngle(rand, 1.0f), RandomAngle(rand, 1.0f),
                                                    RandomAngle(rand, 1.0f), RandomAngle(rand, 1.0f)));
        Matrix4x4f m;
        QuaternionToMatrix(q, m);
        // The output matrix starts uninitialised, so the conversion must also write the parts that
        // hold no rotation: a zero translation and the last row (0, 0, 0, 1).
        EXPECT_EQ(m.GetPosition(), Vector3f::zero);
        EXPECT_EQ(m.GetRow(3), Vector4f(0, 0, 0, 1));
        Quaternionf back;
        Matrix4x4ToQuaternion(m, back);
        ASSERT_TRUE(CompareRotations(back, q, 1e-5f));
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
    }
}

TEST(Quaternion, MatrixToQuaternionOfAHalfTurnAboutY)
{
    // The trace is -1, which makes w = 0, so w can't serve as the divisor. The largest diagonal
    // element is the middle one, and y has to be derived from it.
    Matrix3x3f m(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    EXPECT_TRUE(CompareRotations(q, Quaternionf(0.0f, 1.0f, 0.0f, 0.0f)));
    // The sign of y is free, since (0, 1, 0, 0) and (0, -1, 0, 0) are the same half turn.
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-7f);
}

TEST(Quaternion, SlerpTakesTheShorterArc)
{
    const Quaternionf a = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f));
    Quaternionf out;
    // The dot product of a and -a is -1, yet both are one rotation. Slerp has to flip a sign
    // first, and the result keeps the sign of its first argument.
    Slerp(a, -a, 0.5f, out);
    EXPECT_TRUE(CompareApproximately(out, a, 1e-6f));

    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 2.0f);
    // Two radians about Y give a dot product of cos(1), about 0.54, with the identity; halfway
    // along lies one radian.
    const Quaternionf mid = Slerp(Quaternionf::identity, b, 0.5f);
    EXPECT_TRUE(CompareRotations(mid, AxisAngleToQuaternion(Vector3f::yAxis, 1.0f), 1e-6f));
}

TEST(Quaternion, SlerpSwitchesToNormalisedLerpAboveDot095)
{
    struct Case
    {
        float dot;
        bool linear;
    };
    for (const Case& c : {Case{0.94f, false}, Case{0.96f, true}})
    {
        // Two unit quaternions with the given dot product: rotations about Z by 2 acos(dot).
        const float angle = 2.0f * std::acos(c.dot);
        const Quaternionf a = Quaternionf::identity;
        const Quaternionf b = AxisAngleToQuaternion(Vector3f::zAxis, angle);
        ASSERT_NEAR(Dot(a, b), c.dot, 1e-6f);

        const float t = 0.2f;
        const float theta = std::acos(Dot(a, b));
        // Textbook slerp: the weights sin((1 - t) * theta) and sin(t * theta) over sin(theta),
        // where theta is the angle between the quaternions, half the rotation angle.
        const Quaternionf trig = (a * std::sin((1 - t) * theta) + b * std::sin(t * theta)) / std::sin(theta);
        const Quaternionf lerp = Normalize(a + t * (b - a));
        // Guards the test itself: the gap is over ten times the 1e-6 tolerance used below, so a
        // result from the wrong path can't pass.
        ASSERT_GT(std::fabs(trig.z - lerp.z), 1e-5f) << "the two paths must be told apart";

        const Quaternionf out = Slerp(a, b, t);
        EXPECT_TRUE(CompareApproximately(out, c.linear ? lerp : trig, 1e-6f)) << "dot " << c.dot;
    }
}

TEST(Quaternion, LookRotationFailsForDegenerateViews)
{
    // Sentinel values: both failing calls must leave q as it was. The first has no view direction,
    // the second looks along the up vector, which leaves the roll undefined.
    Quaternionf q(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_FALSE(LookRotation(Vector3f::zero, Vector3f::yAxis, q));
    EXPECT_FALSE(LookRotation(Vector3f(0, 3, 0), Vector3f::yAxis, q));
    EXPECT_EQ(q, Quaternionf(1.0f, 2.0f, 3.0f, 4.0f));

    ASSERT_TRUE(LookRotation(Vector3f(1, 0, 0), Vector3f::yAxis, q));
    // The view direction is where the rotated Z axis ends up, and Y stays up because it is already
    // perpendicular to the view.
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::zAxis), Vector3f::xAxis, 1e-6f));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::yAxis), Vector3f::yAxis, 1e-6f));
}

TEST(Quaternion, FromToQuaternionRotatesOneDirectionOntoTheOther)
{
    Quaternionf q;
    // A source vector of length 1e-6 has no usable direction, so the result is the identity
    // instead of a rotation from noise.
    FromToQuaternion(Vector3f(0, 0, 0.000001f), Vector3f::xAxis, q);
    EXPECT_EQ(q, Quaternionf::identity);

    // Neither vector has unit length: only directions count, so both are normalised for the
    // comparison.
    const Vector3f from(2, -1, 0.5f), to(-3, 0.25f, 4);
    FromToQuaternion(from, to, q);
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Normalize(from)), Normalize(to), 1e-5f));

    // Opposite directions have a zero cross product, which gives no rotation axis. Any half turn
    // about an axis perpendicular to X is accepted.
    FromToQuaternion(Vector3f::xAxis, -Vector3f::xAxis, q);
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f::xAxis), -Vector3f::xAxis, 1e-6f));
}
