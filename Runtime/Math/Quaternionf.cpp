/*
 * Converts rotations between quaternions, matrices, Euler angles and axis-angle form, and rotates
 * and interpolates with them. Angles are in radians. Rotating a vector and filling a matrix take a
 * unit quaternion for granted and do not normalise it. The look and from-to rotations build a
 * matrix first and pass it to MatrixToQuaternion, which normalises its result. EulerToQuaternion
 * and QuaternionToEuler have to agree on the meaning of each order.
 */
#include "Runtime/Math/Quaternionf.h"

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // v + 2 w (u x v) + 2 u x (u x v), with u the vector part of q.
    const Vector3f u(q.x, q.y, q.z);
    // A quarter turn about z, q = (0, 0, 0.7071, 0.7071), on v = (1, 0, 0): t = (0, 1.4142, 0),
    // q.w * t = (0, 1, 0) and u x t = (-1, 0, 0), which sum to (0, 1, 0).
    const Vector3f t = 2.0f * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    // The axis must have unit length, or the result is not a unit quaternion.
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

namespace
{
// Writes just the nine rotation entries, through Get(row, column), so one body serves both matrix
// types. A quarter turn about z has zz = wz = 1, which makes column 0 (0, 1, 0): x turns into y.
template <class Matrix> void WriteRotation(const Quaternionf& q, Matrix& m)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    m.Get(0, 0) = 1.0f - (yy + zz);
    m.Get(1, 0) = xy + wz;
    m.Get(2, 0) = xz - wy;
    m.Get(0, 1) = xy - wz;
    m.Get(1, 1) = 1.0f - (xx + zz);
    m.Get(2, 1) = yz + wx;
    m.Get(0, 2) = xz + wy;
    m.Get(1, 2) = yz - wx;
    m.Get(2, 2) = 1.0f - (xx + yy);
}
} // namespace

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    WriteRotation(q, out);
    // WriteRotation does not touch row 3 and column 3, so out may arrive uninitialised.
    out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
    out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    WriteRotation(q, out);
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out)
{
    // Shoemake: take the square root of the largest of w, x, y, z for accuracy.
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    Quaternionf q;
    // For a pure rotation the trace is 4ww - 1, so s is 2|w| and f is 1 / (4w). A positive trace
    // means |w| > 0.5, which keeps the division away from zero. The differences across the
    // diagonal are 4wx, 4wy and 4wz.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        q.w = 0.5f * s;
        const float f = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * f;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * f;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * f;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i marks the largest diagonal entry, and i, j, k run cyclically so that one set of signs
        // fits three cases. A half turn about x has diagonal (1, -1, -1): i = 0, s = 2, q = (1, 0,
        // 0, 0).
        const int j = kNext[i];
        const int k = kNext[j];

        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * s;
        const float f = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * f;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * f;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * f;
    }
    // Takes out the length error left by rounding or a slightly skewed matrix.
    out = q / Magnitude(q);
}

void Matrix4x4ToQuaternion(const Matrix4x4f& m, Quaternionf& out)
{
    Matrix3x3f m3;
    m3.FromMatrix4x4(m);
    MatrixToQuaternion(m3, out);
}

void EulerToQuaternion(const Vector3f& euler, RotationOrder order, Quaternionf& out)
{
    const Quaternionf qX(std::sin(euler.x * 0.5f), 0.0f, 0.0f, std::cos(euler.x * 0.5f));
    const Quaternionf qY(0.0f, std::sin(euler.y * 0.5f), 0.0f, std::cos(euler.y * 0.5f));
    const Quaternionf qZ(0.0f, 0.0f, std::sin(euler.z * 0.5f), std::cos(euler.z * 0.5f));

    // The rotation applied first stands rightmost.
    switch (order)
    {
    case kOrderXYZ:
        out = (qZ * qY) * qX;
        break;
    case kOrderXZY:
        out = (qY * qZ) * qX;
        break;
    case kOrderYZX:
        out = (qX * qZ) * qY;
        break;
    case kOrderYXZ:
        out = (qZ * qX) * qY;
        break;
    case kOrderZXY:
        out = (qY * qX) * qZ;
        break;
    case kOrderZYX:
        out = (qX * qY) * qZ;
        break;
    // An unknown order leaves out as it was, whereas QuaternionToEuler answers zero angles.
    default:
        break;
    }
}

namespace
{
// sign * asin(clamp(b, -1, 1)), evaluated in double.
float SignedAsin(float sign, float b)
{
    // Rounding can push the sine just past 1, where asin would give NaN.
    return static_cast<float>(sign * std::asin(Clamp(double(b), -1.0, 1.0)));
}
} // namespace

Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order)
{
    // Half the sine of the middle angle at or beyond which the rotation counts as gimbal-locked
    // (|sin| >= 0.999998).
    const float kSingularHalfSine = 0.4999990f;

    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float xy = x * y, xz = x * z, yz = y * z;
    const float xw = x * w, yw = y * w, zw = z * w;

    Vector3f e(0.0f, 0.0f, 0.0f);
    switch (order)
    {
    case kOrderXYZ:
    {
        // The six cases follow one pattern. s is half the matrix entry holding plus or minus the
        // sine of the middle angle, here entry (2, 0) = -sin(y), hence the sign -1. The outer
        // angles come from atan2 on two entries sharing the factor cos(middle), which cancels.
        const float s = xz - yw;
        e.y = SignedAsin(-1.0f, 2.0f * s);
        if (std::fabs(s) < kSingularHalfSine)
        {
            e.x = std::atan2(2.0f * (yz + xw), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (xy + zw), ww + xx - yy - zz);
        }
        else
        {
            // Near 90 degrees that cosine vanishes and the outer angles turn about the same axis.
            // The angle applied first is set to 0 and the last one takes the whole turn: x 20, y
            // 90, z 50 degrees come back as 0, 90, 30. The other orders do likewise.
            e.x = 0.0f;
            e.z = std::atan2(s * (xw - yz) + (yz + xw) * (xz + yw), (yz + xw) * (xw - yz) - s * (xz + yw));
        }
        break;
    }
    case kOrderXZY:
    {
        const float s = xy + zw;
        e.z = SignedAsin(1.0f, 2.0f * s);
        if (std::fabs(s) < kSingularHalfSine)
        {
            e.x = std::atan2(2.0f * (xw - yz), ww - xx + yy - zz);
            e.y = std::atan2(2.0f * (yw - xz), ww + xx - yy - zz);
        }
        else
        {
            e.x = 0.0f;
            e.y = std::atan2(s * (yz + xw) + (xw - yz) * (xy - zw), (xw - yz) * (yz + xw) - s * (xy - zw));
        }
        break;
    }
    case kOrderYZX:
    {
        const float s = xy - zw;
        e.z = SignedAsin(-1.0f, 2.0f * s);
        if (std::fabs(s) < kSingularHalfSine)
        {
            e.x = std::atan2(2.0f * (yz + xw), ww - xx + yy - zz);
            e.y = std::atan2(2.0f * (xz + yw), ww + xx - yy - zz);
        }
        else
        {
            e.y = 0.0f;
            e.x = std::atan2(s * (yw - xz) + (xz + yw) * (xy + zw), (xz + yw) * (yw - xz) - s * (xy + zw));
        }
        break;
    }
    case kOrderYXZ:
    {
        const float s = yz + xw;
        e.x = SignedAsin(1.0f, 2.0f * s);
        if (std::fabs(s) < kSingularHalfSine)
        {
            e.y = std::atan2(2.0f * (yw - xz), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (zw - xy), ww - xx + yy - zz);
        }
        else
        {
            e.y = 0.0f;
            e.z = std::atan2(s * (xz + yw) + (yw - xz) * (yz - xw), (yw - xz) * (xz + yw) - s * (yz - xw));
        }
        break;
    }
    case kOrderZXY:
    {
        const float s = yz - xw;
        e.x = SignedAsin(-1.0f, 2.0f * s);
        if (std::fabs(s) < kSingularHalfSine)
        {
            e.y = std::atan2(2.0f * (xz + yw), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (xy + zw), ww - xx + yy - zz);
        }
        else
        {
            e.z = 0.0f;
            // The factor xw - yz is -s written out.
            e.y = std::atan2((xy + zw) * (yz + xw) + (xw - yz) * (xy - zw),
                             (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw));
        }
        break;
    }
    case kOrderZYX:
    {
        const float s = xz + yw;
        e.y = SignedAsin(1.0f, 2.0f * s);
        if (std::fabs(s) < kSingularHalfSine)
        {
            e.x = std::atan2(2.0f * (xw - yz), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (zw - xy), ww + xx - yy - zz);
        }
        else
        {
            e.z = 0.0f;
            e.x = std::atan2(s * (xy + zw) + (zw - xy) * (xz - yw), (zw - xy) * (xy + zw) - s * (xz - yw));
        }
        break;
    }
    default:
        break;
    }
    return e;
}

void Slerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& out)
{
    float dot = Dot(a, b);
    Quaternionf to = b;
    if (dot < 0.0f)
    {
        // q and -q are the same rotation; flipping one takes the shorter arc.
        to = -b;
        dot = -dot;
    }

    if (dot < 0.95f)
    {
        // From the identity to a half turn about x, dot is 0 and angle 90 degrees; t = 0.5 weighs
        // both by 0.7071, a quarter turn. t is not clamped.
        const float angle = std::acos(dot);
        const float inverseSin = 1.0f / std::sin(angle);
        out = (a * std::sin((1.0f - t) * angle) + to * std::sin(t * angle)) * inverseSin;
    }
    else
    {
        // Nearly parallel (or NaN): the sine would vanish; interpolate linearly and renormalise. A
        // result of length zero (zero inputs) has no direction: the identity.
        const Quaternionf q = a + t * (to - a);
        const float length = Magnitude(q);
        out = length == 0.0f ? Quaternionf::identity : q / length;
    }
}

bool LookRotation(const Vector3f& view, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    // On failure out keeps its old value.
    if (!LookRotationToMatrix(view, up, m))
        return false;
    MatrixToQuaternion(m, out);
    return true;
}

void FromToQuaternionUnit(const Vector3f& from, const Vector3f& to, Quaternionf& out)
{
    Matrix3x3f m;
    FromToRotation(from, to, m);
    MatrixToQuaternion(m, out);
}

void FromToQuaternion(const Vector3f& from, const Vector3f& to, Quaternionf& out)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    // Vectors this short give no reliable direction to divide out.
    if (fromLength < 0.00001f || toLength < 0.00001f)
    {
        out = Quaternionf::identity;
        return;
    }
    FromToQuaternionUnit(from / fromLength, to / toLength, out);
}
