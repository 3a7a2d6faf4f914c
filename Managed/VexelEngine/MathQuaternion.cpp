// VexelEngine.Quaternion over the engine's Quaternionf: products, dot, angle and the dot-based ==
// are computed here; rotations are built and interpolated by the engine's internal calls.
#include <cmath>
#include "Managed/VexelEngine/MathShared.h"
#include "Managed/VexelEngine/ValueText.h"
#include "VexelEngine/MathQuaternion.usages.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Vector3.h"

namespace vx = vexel::math;

namespace
{

// The == bound on the dot product (bits 0x3F7FFFEF).
constexpr float kQuaternionEqualBound = 0.999999f;

// For unit quaternions this is the cosine of half the angle between the two rotations, up to sign.
// Angle, RotateTowards and both equality operators build on it.
float QuaternionDot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float AngleBetween(const Quaternionf& a, const Quaternionf& b)
{
    // The absolute value treats q and -q as the same rotation, so the result lies in 0..180
    // degrees. The arc cosine is half the angle, hence the doubling: identity against a quarter
    // turn has dot 0.7071, so acos gives 45 degrees and the result is 90.
    return std::acos(vx::Min(std::fabs(QuaternionDot(a, b)), 1.0f)) * 2.0f * vx::kRad2Deg;
}

// Angles in degrees wrapped into about [-0.0057, 359.9943].
float MakePositive(float angle)
{
    // The limits sit slightly below 0 and 360 so that a tiny negative rounding error stays near 0:
    // -0.001 is returned unchanged instead of jumping to 359.999.
    const float kNegativeFlip = -0.005729578f;
    const float kPositiveFlip = 360.0f + kNegativeFlip;
    // At most one turn is added or taken away, so the input has to be within about one turn of the
    // range: -90 becomes 270, but -500 would only become -140.
    if (angle < kNegativeFlip)
        return angle + 360.0f;
    if (angle > kPositiveFlip)
        return angle - 360.0f;
    return angle;
}

} // namespace

extern "C" void VexelEngine_Quaternion_ctor(Quaternionf* self, float x, float y, float z, float w,
                                            const QorvMethod*)
{
    *self = Quaternionf(x, y, z, w);
}

extern "C" Quaternionf VexelEngine_Quaternion_get_identity(const QorvMethod*)
{
    // A zero vector part with w = 1 leaves the other operand unchanged in a product.
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

extern "C" Quaternionf VexelEngine_Quaternion_AngleAxis(float angle, Vector3f axis, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_AngleAxis);
    // The internal call delivers its quaternion through the pointer to this local. The axis too
    // goes by address, and the angle is handed on without conversion or normalising the axis here.
    Quaternionf result(0.0f, 0.0f, 0.0f, 0.0f);
    VexelEngine_Quaternion_INTERNAL_CALL_AngleAxis_Wrapper(
        angle, &axis, &result, QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_AngleAxis"));
    return result;
}

extern "C" Quaternionf VexelEngine_Quaternion_FromToRotation(Vector3f fromDirection, Vector3f toDirection,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_FromToRotation);
    Quaternionf result(0.0f, 0.0f, 0.0f, 0.0f);
    // The pointers refer to the by-value parameters, so the caller's vectors are not exposed to
    // the internal call. The directions are not normalised on this side.
    VexelEngine_Quaternion_INTERNAL_CALL_FromToRotation_Wrapper(
        &fromDirection, &toDirection, &result,
        QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_FromToRotation"));
    return result;
}

extern "C" Quaternionf VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3(
    Vector3f forward, Vector3f upwards, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3);
    Quaternionf result(0.0f, 0.0f, 0.0f, 0.0f);
    // Both vectors are passed on as they came; no check for zero or parallel directions happens
    // here.
    VexelEngine_Quaternion_INTERNAL_CALL_LookRotation_Wrapper(
        &forward, &upwards, &result, QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_LookRotation"));
    return result;
}

extern "C" Quaternionf VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3(Vector3f forward,
                                                                               const QorvMethod* method)
{
    // Uses the positive y axis as the up direction and leaves the rest to the two-vector overload.
    return VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3(
        forward, Vector3f(0.0f, 1.0f, 0.0f), method);
}

// Replaces the whole quaternion; its previous value plays no part in the result.
extern "C" void VexelEngine_Quaternion_SetFromToRotation(Quaternionf* self, Vector3f fromDirection,
                                                         Vector3f toDirection, const QorvMethod* method)
{
    *self = VexelEngine_Quaternion_FromToRotation(fromDirection, toDirection, method);
}

// Uses the same up vector (0, 1, 0) as the one-vector LookRotation, so both give the same rotation
// for the same view. The two defaults must be kept alike.
extern "C" void VexelEngine_Quaternion_SetLookRotation_VexelEngine_Vector3(Quaternionf* self, Vector3f view,
                                                                           const QorvMethod* method)
{
    *self = VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3(
        view, Vector3f(0.0f, 1.0f, 0.0f), method);
}

extern "C" void VexelEngine_Quaternion_SetLookRotation_VexelEngine_Vector3_VexelEngine_Vector3(
    Quaternionf* self, Vector3f view, Vector3f up, const QorvMethod* method)
{
    *self = VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3(view, up, method);
}

extern "C" Quaternionf VexelEngine_Quaternion_Slerp(Quaternionf a, Quaternionf b, float t, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_Slerp);
    Quaternionf result(0.0f, 0.0f, 0.0f, 0.0f);
    // t is handed over as given; this method applies no limit of its own.
    VexelEngine_Quaternion_INTERNAL_CALL_Slerp_Wrapper(
        &a, &b, t, &result, QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_Slerp"));
    return result;
}

extern "C" Quaternionf VexelEngine_Quaternion_SlerpUnclamped(Quaternionf a, Quaternionf b, float t,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_SlerpUnclamped);
    Quaternionf result(0.0f, 0.0f, 0.0f, 0.0f);
    // RotateTowards relies on this variant and limits t from above before calling it.
    VexelEngine_Quaternion_INTERNAL_CALL_SlerpUnclamped_Wrapper(
        &a, &b, t, &result, QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_SlerpUnclamped"));
    return result;
}

extern "C" Quaternionf VexelEngine_Quaternion_Lerp(Quaternionf a, Quaternionf b, float t, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_Lerp);
    Quaternionf result(0.0f, 0.0f, 0.0f, 0.0f);
    // Follows the same pattern as Slerp, with t again passed on untouched; only the internal call
    // differs.
    VexelEngine_Quaternion_INTERNAL_CALL_Lerp_Wrapper(
        &a, &b, t, &result, QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_Lerp"));
    return result;
}

extern "C" Quaternionf VexelEngine_Quaternion_Inverse(Quaternionf rotation, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_Inverse);
    Quaternionf result(0.0f, 0.0f, 0.0f, 0.0f);
    // The argument is a copy and the answer goes into a separate local, so input and output do not
    // overlap.
    VexelEngine_Quaternion_INTERNAL_CALL_Inverse_Wrapper(
        &rotation, &result, QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_Inverse"));
    return result;
}

extern "C" Vector3f VexelEngine_Quaternion_Internal_ToEulerRad(Quaternionf rotation, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_Internal_ToEulerRad);
    Vector3f result(0.0f, 0.0f, 0.0f);
    // The angles come back in radians. get_eulerAngles does the conversion to degrees and the
    // wrapping, so a direct caller gets neither.
    VexelEngine_Quaternion_INTERNAL_CALL_Internal_ToEulerRad_Wrapper(
        &rotation, &result, QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad"));
    return result;
}

extern "C" Quaternionf VexelEngine_Quaternion_Internal_FromEulerRad(Vector3f euler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_Internal_FromEulerRad);
    Quaternionf result(0.0f, 0.0f, 0.0f, 0.0f);
    // Expects radians; the Euler overloads convert from degrees before they come here.
    VexelEngine_Quaternion_INTERNAL_CALL_Internal_FromEulerRad_Wrapper(
        &euler, &result, QORV_METHOD("VexelEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad"));
    return result;
}

extern "C" Vector3f VexelEngine_Quaternion_get_eulerAngles(Quaternionf* self, const QorvMethod* method)
{
    const Vector3f radians = VexelEngine_Quaternion_Internal_ToEulerRad(*self, method);
    // Conversion comes before wrapping because MakePositive works in degrees. An angle of -pi/2
    // becomes -90 and then 270, so angles set through Euler may read back in a different form.
    return Vector3f(MakePositive(radians.x * vx::kRad2Deg), MakePositive(radians.y * vx::kRad2Deg),
                    MakePositive(radians.z * vx::kRad2Deg));
}

extern "C" Quaternionf VexelEngine_Quaternion_Euler_VexelEngine_Vector3(Vector3f euler,
                                                                        const QorvMethod* method)
{
    // The degrees are converted here and only here; the three-float overload passes its values
    // through unconverted, so they are not scaled twice.
    return VexelEngine_Quaternion_Internal_FromEulerRad(
        Vector3f(euler.x * vx::kDeg2Rad, euler.y * vx::kDeg2Rad, euler.z * vx::kDeg2Rad), method);
}

extern "C" Quaternionf VexelEngine_Quaternion_Euler_Single_Single_Single(float x, float y, float z,
                                                                         const QorvMethod* method)
{
    return VexelEngine_Quaternion_Euler_VexelEngine_Vector3(Vector3f(x, y, z), method);
}

extern "C" float VexelEngine_Quaternion_Dot(Quaternionf a, Quaternionf b, const QorvMethod*)
{
    // Keeps the sign, unlike Angle: for a unit q, the dot of q and -q is -1 although their angle
    // is 0.
    return QuaternionDot(a, b);
}

// |dot| is limited to 1 first, so rounding past it gives 0, never NaN.
extern "C" float VexelEngine_Quaternion_Angle(Quaternionf a, Quaternionf b, const QorvMethod*)
{
    return AngleBetween(a, b);
}

extern "C" Quaternionf VexelEngine_Quaternion_RotateTowards(Quaternionf from, Quaternionf to,
                                                            float maxDegreesDelta, const QorvMethod* method)
{
    // In degrees, the same unit as maxDegreesDelta, so their quotient below is a plain fraction.
    const float angle = AngleBetween(from, to);
    // Without this exit, equal rotations would divide by zero, and a delta of 0 would give NaN.
    if (angle == 0.0f)
        return to;
    // The fraction of the way to go: 90 degrees apart with a delta of 30 gives t = 1/3, and a
    // delta of 120 is capped at 1 so the target is not overshot. There is no lower limit, so a
    // negative delta passes a negative t.
    return VexelEngine_Quaternion_SlerpUnclamped(from, to, vx::Min(1.0f, maxDegreesDelta / angle), method);
}

// The Hamilton product: rhs applied first, then lhs.
extern "C" Quaternionf VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Quaternion(
    Quaternionf lhs, Quaternionf rhs, const QorvMethod*)
{
    // The order of the operands matters because of the cross terms: (1, 0, 0, 0) times (0, 1, 0,
    // 0) gives z = 1, and the reverse gives z = -1.
    return Quaternionf(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                       lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                       lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                       lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
}

// The point times the rotation matrix of q built from doubled products; q is not normalised.
extern "C" Vector3f
VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Vector3(Quaternionf q, Vector3f p,
                                                                              const QorvMethod*)
{
    // Doubling once here puts the factor 2 of the matrix terms into each product below.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // A quarter turn about z has z = w = 0.7071, so zz and wz are both about 1 and (1, 0, 0) maps
    // to about (0, 1, 0). The formula holds for unit quaternions; another length distorts the
    // result instead of purely rotating.
    return Vector3f((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                    (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                    (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z);
}

extern "C" bool VexelEngine_Quaternion_op_Equality(Quaternionf lhs, Quaternionf rhs, const QorvMethod*)
{
    // For unit quaternions the bound accepts rotations up to about 0.16 degrees apart. The dot
    // keeps its sign, so q and -q are not == even though they rotate alike, and an all-zero
    // quaternion is not == to itself.
    return QuaternionDot(lhs, rhs) > kQuaternionEqualBound;
}

extern "C" bool VexelEngine_Quaternion_op_Inequality(Quaternionf lhs, Quaternionf rhs, const QorvMethod*)
{
    // Negating the whole comparison, instead of using <=, makes a NaN dot count as unequal and
    // keeps this the exact opposite of ==.
    return !(QuaternionDot(lhs, rhs) > kQuaternionEqualBound);
}

extern "C" bool VexelEngine_Quaternion_Equals(Quaternionf* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_Equals);
    // Null and any other class are turned away before the data is read as a quaternion.
    if (other == nullptr || other->klass != QORV_CLASS("VexelEngine.Quaternion"))
        return false;
    const Quaternionf* q = static_cast<const Quaternionf*>(qorv::vm::Object::Unbox(other));
    // Compares components, not rotations, and without the tolerance of ==: two nearly alike
    // quaternions can be == and still not Equals.
    return vx::Same(self->x, q->x) && vx::Same(self->y, q->y) && vx::Same(self->z, q->z) &&
           vx::Same(self->w, q->w);
}

extern "C" int32_t VexelEngine_Quaternion_GetHashCode(Quaternionf* self, const QorvMethod*)
{
    // Mixes the four components that Equals compares. Quaternions that are merely == may well hash
    // differently.
    return vx::Hash(self->x) ^ (vx::Hash(self->y) << 2) ^ (vx::Hash(self->z) >> 2) ^ (vx::Hash(self->w) >> 1);
}

extern "C" QorvString* VexelEngine_Quaternion_ToString(Quaternionf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Quaternion_ToString);
    // One decimal per component is coarse: 0.7071 prints as 0.7, so different rotations can give
    // the same text.
    return vx::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("({0:F1}, {1:F1}, {2:F1}, {3:F1})"),
        {vx::BoxedFloat(self->x), vx::BoxedFloat(self->y), vx::BoxedFloat(self->z), vx::BoxedFloat(self->w)});
}
