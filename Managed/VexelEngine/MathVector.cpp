// VexelEngine.Vector2, Vector3 and Vector4 over the engine's Vector2f, Vector3f and Vector4f:
// component-wise single-precision arithmetic; == by squared distance, Equals exact.
#include <cmath>
#include "Managed/VexelEngine/MathShared.h"
#include "Managed/VexelEngine/ValueText.h"
#include "VexelEngine/MathVector.usages.h"
#include "VexelEngine/Vector2.h"
#include "VexelEngine/Vector3.h"
#include "VexelEngine/Vector4.h"

namespace vx = vexel::math;

namespace
{

// The sum is formed in float, so components beyond about 1.8e19 overflow to infinity when squared;
// lengths and distances built on it then become infinite too.
float SquaredLength(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

float SquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

Vector2f Normalized(const Vector2f& v)
{
    // Shared by the in-place and the returning forms, so both use one cut-off. (3, 4) has
    // magnitude 5 and gives (0.6, 0.8).
    const float magnitude = std::sqrt(SquaredLength(v));
    // The test also guards the division against a zero magnitude. A NaN magnitude fails it as well
    // and gives the zero vector.
    return magnitude > vx::kNormalizeEpsilon ? Vector2f(v.x / magnitude, v.y / magnitude)
                                             : Vector2f(0.0f, 0.0f);
}

Vector3f Normalized(const Vector3f& v)
{
    // Same rule as the two-component form: (0, 0, 0.000001) is below the cut-off and gives zero,
    // not (0, 0, 1).
    const float magnitude = std::sqrt(SquaredLength(v));
    return magnitude > vx::kNormalizeEpsilon ? Vector3f(v.x / magnitude, v.y / magnitude, v.z / magnitude)
                                             : Vector3f(0.0f, 0.0f, 0.0f);
}

// The boxed value of exactly this class, or null.
template <class T> const T* Boxed(QorvObject* other, QorvClass* klass)
{
    // The null test must precede the read of klass, and the class test must precede the cast,
    // which takes the contents to be a T. The pointer comparison accepts no other class, so a
    // boxed Vector3 is never equal to a Vector2.
    if (other == nullptr || other->klass != klass)
        return nullptr;
    return static_cast<const T*>(qorv::vm::Object::Unbox(other));
}

} // namespace

// --- Vector2 --------------------------------------------------------------------------------------

extern "C" void VexelEngine_Vector2_ctor(Vector2f* self, float x, float y, const QorvMethod*)
{
    self->x = x;
    self->y = y;
}

extern "C" Vector2f VexelEngine_Vector2_get_zero(const QorvMethod*)
{
    return Vector2f(0.0f, 0.0f);
}

extern "C" Vector2f VexelEngine_Vector2_get_one(const QorvMethod*)
{
    return Vector2f(1.0f, 1.0f);
}

extern "C" Vector2f VexelEngine_Vector2_op_Addition(Vector2f a, Vector2f b, const QorvMethod*)
{
    return Vector2f(a.x + b.x, a.y + b.y);
}

extern "C" Vector2f VexelEngine_Vector2_op_Subtraction(Vector2f a, Vector2f b, const QorvMethod*)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}

extern "C" Vector2f VexelEngine_Vector2_op_UnaryNegation(Vector2f a, const QorvMethod*)
{
    // A zero component becomes negative zero, which both == and Equals still treat as equal to
    // zero.
    return Vector2f(-a.x, -a.y);
}

extern "C" Vector2f VexelEngine_Vector2_op_Multiply_VexelEngine_Vector2_Single(Vector2f a, float d,
                                                                               const QorvMethod*)
{
    return Vector2f(a.x * d, a.y * d);
}

extern "C" Vector2f VexelEngine_Vector2_op_Multiply_Single_VexelEngine_Vector2(float d, Vector2f a,
                                                                               const QorvMethod*)
{
    return Vector2f(a.x * d, a.y * d);
}

extern "C" Vector2f VexelEngine_Vector2_op_Division(Vector2f a, float d, const QorvMethod*)
{
    // Each component is divided on its own with no check on d: (1, 0) divided by 0 gives infinity
    // and NaN.
    return Vector2f(a.x / d, a.y / d);
}

extern "C" bool VexelEngine_Vector2_op_Equality(Vector2f lhs, Vector2f rhs, const QorvMethod*)
{
    // Comparing the squared distance with about 1e-10 means a distance under about 1e-5, without a
    // square root. The tolerance is absolute: (1, 1) and (1.000005, 1) are equal, and so are any
    // two vectors very near zero. It is not transitive, so a chain of equal neighbours can have
    // unequal ends.
    return SquaredLength(Vector2f(lhs.x - rhs.x, lhs.y - rhs.y)) < vx::kVectorEqualBound;
}

extern "C" bool VexelEngine_Vector2_op_Inequality(Vector2f lhs, Vector2f rhs, const QorvMethod*)
{
    // The exact complement of == for ordinary numbers. When a difference is NaN both comparisons
    // are false, so neither == nor != holds; keep that in mind before replacing one with the
    // negation of the other.
    return SquaredLength(Vector2f(lhs.x - rhs.x, lhs.y - rhs.y)) >= vx::kVectorEqualBound;
}

// The suffix of the name is the source type: this converts a Vector3 to a Vector2 and drops z.
extern "C" Vector2f VexelEngine_Vector2_op_Implicit_VexelEngine_Vector3(Vector3f v, const QorvMethod*)
{
    return Vector2f(v.x, v.y);
}

extern "C" Vector3f VexelEngine_Vector2_op_Implicit_VexelEngine_Vector2(Vector2f v, const QorvMethod*)
{
    // z is filled with 0, so a Vector3 taken to Vector2 and back loses its z.
    return Vector3f(v.x, v.y, 0.0f);
}

extern "C" Vector2f VexelEngine_Vector2_Lerp(Vector2f a, Vector2f b, float t, const QorvMethod*)
{
    // Clamped once for both components, so the result stays on the segment: (0, 0) to (10, 20)
    // with t = 1.5 gives (10, 20).
    t = vx::Clamp01(t);
    return Vector2f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

extern "C" Vector2f VexelEngine_Vector2_Scale_VexelEngine_Vector2_VexelEngine_Vector2(Vector2f a, Vector2f b,
                                                                                      const QorvMethod*)
{
    return Vector2f(a.x * b.x, a.y * b.y);
}

// Changes the vector in place, unlike the two-argument overload, which returns a new one.
extern "C" void VexelEngine_Vector2_Scale_VexelEngine_Vector2(Vector2f* self, Vector2f scale,
                                                              const QorvMethod*)
{
    self->x *= scale.x;
    self->y *= scale.y;
}

extern "C" float VexelEngine_Vector2_Dot(Vector2f lhs, Vector2f rhs, const QorvMethod*)
{
    return lhs.x * rhs.x + lhs.y * rhs.y;
}

extern "C" float VexelEngine_Vector2_get_magnitude(Vector2f* self, const QorvMethod*)
{
    return std::sqrt(SquaredLength(*self));
}

extern "C" float VexelEngine_Vector2_get_sqrMagnitude(Vector2f* self, const QorvMethod*)
{
    // Skips the square root; enough for comparing lengths, provided the other side is squared too.
    return SquaredLength(*self);
}

extern "C" float VexelEngine_Vector2_SqrMagnitude(Vector2f* self, const QorvMethod*)
{
    return SquaredLength(*self);
}

// The new value is complete before it is stored, so reading and writing the same vector is fine. A
// vector too short to normalise is overwritten with zero.
extern "C" void VexelEngine_Vector2_Normalize(Vector2f* self, const QorvMethod*)
{
    *self = Normalized(*self);
}

extern "C" Vector2f VexelEngine_Vector2_get_normalized(Vector2f* self, const QorvMethod*)
{
    return Normalized(*self);
}

extern "C" bool VexelEngine_Vector2_Equals(Vector2f* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Vector2_Equals);
    const Vector2f* v = Boxed<Vector2f>(other, QORV_CLASS("VexelEngine.Vector2"));
    // The null test comes first because Boxed returns null for a null argument or another class.
    // Unlike ==, there is no tolerance, but NaN matches NaN.
    return v != nullptr && vx::Same(self->x, v->x) && vx::Same(self->y, v->y);
}

extern "C" int32_t VexelEngine_Vector2_GetHashCode(Vector2f* self, const QorvMethod*)
{
    // The shift makes the order of the components count, so (1, 2) and (2, 1) hash differently.
    // Both zeros hash to 0, in line with Equals. Vectors that are only nearly equal under == can
    // have different hashes.
    return vx::Hash(self->x) ^ (vx::Hash(self->y) << 2);
}

// --- Vector3 --------------------------------------------------------------------------------------

extern "C" void VexelEngine_Vector3_ctor_Single_Single_Single(Vector3f* self, float x, float y, float z,
                                                              const QorvMethod*)
{
    *self = Vector3f(x, y, z);
}

// The two-argument form places the point in the z = 0 plane.
extern "C" void VexelEngine_Vector3_ctor_Single_Single(Vector3f* self, float x, float y, const QorvMethod*)
{
    *self = Vector3f(x, y, 0.0f);
}

extern "C" Vector3f VexelEngine_Vector3_get_zero(const QorvMethod*)
{
    return Vector3f(0.0f, 0.0f, 0.0f);
}

extern "C" Vector3f VexelEngine_Vector3_get_one(const QorvMethod*)
{
    return Vector3f(1.0f, 1.0f, 1.0f);
}

extern "C" Vector3f VexelEngine_Vector3_get_right(const QorvMethod*)
{
    return Vector3f(1.0f, 0.0f, 0.0f);
}

extern "C" Vector3f VexelEngine_Vector3_get_left(const QorvMethod*)
{
    return Vector3f(-1.0f, 0.0f, 0.0f);
}

extern "C" Vector3f VexelEngine_Vector3_get_up(const QorvMethod*)
{
    return Vector3f(0.0f, 1.0f, 0.0f);
}

extern "C" Vector3f VexelEngine_Vector3_get_down(const QorvMethod*)
{
    return Vector3f(0.0f, -1.0f, 0.0f);
}

extern "C" Vector3f VexelEngine_Vector3_get_forward(const QorvMethod*)
{
    // Forward is +z, which fits the other axes: Cross of right and up gives this vector.
    return Vector3f(0.0f, 0.0f, 1.0f);
}

extern "C" Vector3f VexelEngine_Vector3_get_back(const QorvMethod*)
{
    return Vector3f(0.0f, 0.0f, -1.0f);
}

extern "C" Vector3f VexelEngine_Vector3_op_Addition(Vector3f a, Vector3f b, const QorvMethod*)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}

extern "C" Vector3f VexelEngine_Vector3_op_Subtraction(Vector3f a, Vector3f b, const QorvMethod*)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

extern "C" Vector3f VexelEngine_Vector3_op_UnaryNegation(Vector3f a, const QorvMethod*)
{
    return Vector3f(-a.x, -a.y, -a.z);
}

extern "C" Vector3f VexelEngine_Vector3_op_Multiply_VexelEngine_Vector3_Single(Vector3f a, float d,
                                                                               const QorvMethod*)
{
    return Vector3f(a.x * d, a.y * d, a.z * d);
}

extern "C" Vector3f VexelEngine_Vector3_op_Multiply_Single_VexelEngine_Vector3(float d, Vector3f a,
                                                                               const QorvMethod*)
{
    return Vector3f(a.x * d, a.y * d, a.z * d);
}

extern "C" Vector3f VexelEngine_Vector3_op_Division(Vector3f a, float d, const QorvMethod*)
{
    return Vector3f(a.x / d, a.y / d, a.z / d);
}

extern "C" bool VexelEngine_Vector3_op_Equality(Vector3f lhs, Vector3f rhs, const QorvMethod*)
{
    // All three differences share one bound, so small errors add up: 0.000008 on each axis gives
    // about 1.9e-10 and the vectors differ, though one such axis alone would pass.
    return SquaredLength(Vector3f(lhs.x - rhs.x, lhs.y - rhs.y, lhs.z - rhs.z)) < vx::kVectorEqualBound;
}

extern "C" bool VexelEngine_Vector3_op_Inequality(Vector3f lhs, Vector3f rhs, const QorvMethod*)
{
    // As for Vector2, a NaN difference makes both this and == false.
    return SquaredLength(Vector3f(lhs.x - rhs.x, lhs.y - rhs.y, lhs.z - rhs.z)) >= vx::kVectorEqualBound;
}

extern "C" Vector3f VexelEngine_Vector3_Lerp(Vector3f a, Vector3f b, float t, const QorvMethod*)
{
    // A t below 0 gives a and one above 1 gives b up to rounding. A NaN t passes the clamp and
    // makes the result NaN.
    t = vx::Clamp01(t);
    return Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

extern "C" Vector3f VexelEngine_Vector3_Scale_VexelEngine_Vector3_VexelEngine_Vector3(Vector3f a, Vector3f b,
                                                                                      const QorvMethod*)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

extern "C" void VexelEngine_Vector3_Scale_VexelEngine_Vector3(Vector3f* self, Vector3f scale,
                                                              const QorvMethod*)
{
    self->x *= scale.x;
    self->y *= scale.y;
    self->z *= scale.z;
}

// The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1). Parallel vectors give zero.
extern "C" Vector3f VexelEngine_Vector3_Cross(Vector3f lhs, Vector3f rhs, const QorvMethod*)
{
    return Vector3f(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z,
                    lhs.x * rhs.y - lhs.y * rhs.x);
}

extern "C" float VexelEngine_Vector3_Dot(Vector3f lhs, Vector3f rhs, const QorvMethod*)
{
    // Neither input is normalised, so the result scales with both lengths; it is the cosine of the
    // angle only for unit vectors.
    return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z;
}

extern "C" float VexelEngine_Vector3_get_magnitude(Vector3f* self, const QorvMethod*)
{
    return std::sqrt(SquaredLength(*self));
}

extern "C" float VexelEngine_Vector3_Magnitude(Vector3f a, const QorvMethod*)
{
    return std::sqrt(SquaredLength(a));
}

extern "C" float VexelEngine_Vector3_get_sqrMagnitude(Vector3f* self, const QorvMethod*)
{
    return SquaredLength(*self);
}

extern "C" float VexelEngine_Vector3_SqrMagnitude(Vector3f a, const QorvMethod*)
{
    return SquaredLength(a);
}

// Works in place and uses the same cut-off as the static overload, which leaves its argument alone
// and returns the result.
extern "C" void VexelEngine_Vector3_Normalize(Vector3f* self, const QorvMethod*)
{
    *self = Normalized(*self);
}

extern "C" Vector3f VexelEngine_Vector3_get_normalized(Vector3f* self, const QorvMethod*)
{
    return Normalized(*self);
}

extern "C" Vector3f VexelEngine_Vector3_Normalize_VexelEngine_Vector3(Vector3f value, const QorvMethod*)
{
    return Normalized(value);
}

extern "C" float VexelEngine_Vector3_Distance(Vector3f a, Vector3f b, const QorvMethod*)
{
    // Takes the root, so it costs more than comparing squared lengths, and the order of a and b
    // does not matter.
    return std::sqrt(SquaredLength(Vector3f(a.x - b.x, a.y - b.y, a.z - b.z)));
}

// The dot product of the two directions is clamped first, so rounding past 1 gives 0, not NaN.
extern "C" float VexelEngine_Vector3_Angle(Vector3f from, Vector3f to, const QorvMethod*)
{
    // Normalising first makes the dot product a cosine whatever the input lengths. A vector too
    // short to normalise becomes zero, the dot product is 0 and the angle comes out as 90 degrees.
    const Vector3f a = Normalized(from);
    const Vector3f b = Normalized(to);
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    // acos covers 0 to pi, so the result is an unsigned 0 to 180 degrees and does not tell which
    // side to lies on.
    return std::acos(vx::Clamp(dot, -1.0f, 1.0f)) * vx::kRad2Deg;
}

extern "C" Vector3f VexelEngine_Vector3_Min(Vector3f lhs, Vector3f rhs, const QorvMethod*)
{
    // Taken per component, so the result can be neither input: (1, 5, 3) and (2, 4, 3) give (1, 4,
    // 3). With Max this yields the corners of a bounding box.
    return Vector3f(vx::Min(lhs.x, rhs.x), vx::Min(lhs.y, rhs.y), vx::Min(lhs.z, rhs.z));
}

extern "C" Vector3f VexelEngine_Vector3_Max(Vector3f lhs, Vector3f rhs, const QorvMethod*)
{
    return Vector3f(vx::Max(lhs.x, rhs.x), vx::Max(lhs.y, rhs.y), vx::Max(lhs.z, rhs.z));
}

extern "C" bool VexelEngine_Vector3_Equals(Vector3f* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Vector3_Equals);
    const Vector3f* v = Boxed<Vector3f>(other, QORV_CLASS("VexelEngine.Vector3"));
    // Exact per component, so two vectors that == calls equal can still differ here; this is the
    // comparison that goes with GetHashCode.
    return v != nullptr && vx::Same(self->x, v->x) && vx::Same(self->y, v->y) && vx::Same(self->z, v->z);
}

extern "C" int32_t VexelEngine_Vector3_GetHashCode(Vector3f* self, const QorvMethod*)
{
    // x is unshifted, y moves left and z right, so swapping components normally changes the hash.
    // Any change here has to keep equal vectors hashing alike, which holds for 0 and -0 because
    // Hash gives 0 for both.
    return vx::Hash(self->x) ^ (vx::Hash(self->y) << 2) ^ (vx::Hash(self->z) >> 2);
}

// --- Vector4 --------------------------------------------------------------------------------------

extern "C" void VexelEngine_Vector4_ctor(Vector4f* self, float x, float y, float z, float w,
                                         const QorvMethod*)
{
    self->x = x;
    self->y = y;
    self->z = z;
    self->w = w;
}

extern "C" Vector4f VexelEngine_Vector4_get_zero(const QorvMethod*)
{
    return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

extern "C" Vector4f VexelEngine_Vector4_op_Subtraction(Vector4f a, Vector4f b, const QorvMethod*)
{
    return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

extern "C" Vector4f VexelEngine_Vector4_op_Multiply(Vector4f a, float d, const QorvMethod*)
{
    return Vector4f(a.x * d, a.y * d, a.z * d, a.w * d);
}

extern "C" float VexelEngine_Vector4_Dot(Vector4f a, Vector4f b, const QorvMethod*)
{
    // w counts like the other components, so a Vector4 made from a Vector3, with w = 0, gives the
    // same dot product as its source.
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

extern "C" float VexelEngine_Vector4_SqrMagnitude(Vector4f a, const QorvMethod*)
{
    return a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w;
}

extern "C" bool VexelEngine_Vector4_op_Equality(Vector4f lhs, Vector4f rhs, const QorvMethod* method)
{
    // Built from the subtraction and SqrMagnitude functions above, so a change to either also
    // changes equality. method is just handed on; neither of them uses it.
    return VexelEngine_Vector4_SqrMagnitude(VexelEngine_Vector4_op_Subtraction(lhs, rhs, method), method) <
           vx::kVectorEqualBound;
}

extern "C" bool VexelEngine_Vector4_op_Inequality(Vector4f lhs, Vector4f rhs, const QorvMethod* method)
{
    // Uses the same steps and bound as ==, with the comparison reversed, so the two must be
    // changed together.
    return VexelEngine_Vector4_SqrMagnitude(VexelEngine_Vector4_op_Subtraction(lhs, rhs, method), method) >=
           vx::kVectorEqualBound;
}

// Takes a Vector4 and returns a Vector3: w is dropped, with no division by it.
extern "C" Vector3f VexelEngine_Vector4_op_Implicit_VexelEngine_Vector4(Vector4f v, const QorvMethod*)
{
    return Vector3f(v.x, v.y, v.z);
}

extern "C" Vector4f VexelEngine_Vector4_op_Implicit_VexelEngine_Vector3(Vector3f v, const QorvMethod*)
{
    // w becomes 0, not 1, which matters if the result is multiplied by a 4x4 matrix: a translation
    // then has no effect.
    return Vector4f(v.x, v.y, v.z, 0.0f);
}

extern "C" bool VexelEngine_Vector4_Equals(Vector4f* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Vector4_Equals);
    const Vector4f* v = Boxed<Vector4f>(other, QORV_CLASS("VexelEngine.Vector4"));
    // All four components must match; a difference in w alone makes the vectors unequal.
    return v != nullptr && vx::Same(self->x, v->x) && vx::Same(self->y, v->y) && vx::Same(self->z, v->z) &&
           vx::Same(self->w, v->w);
}

extern "C" int32_t VexelEngine_Vector4_GetHashCode(Vector4f* self, const QorvMethod*)
{
    // w gets a shift of its own, one to the right, so that it does not cancel against an equal x,
    // y or z in the exclusive or.
    return vx::Hash(self->x) ^ (vx::Hash(self->y) << 2) ^ (vx::Hash(self->z) >> 2) ^ (vx::Hash(self->w) >> 1);
}

extern "C" QorvString* VexelEngine_Vector2_ToString(Vector2f* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Vector2_ToString);
    // Components are boxed in the order of the placeholders. F1 prints one decimal, so 1.04 and
    // 1.0 read alike and the text cannot be used to compare or restore a vector.
    return vx::FormatValues(QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("({0:F1}, {1:F1})"),
                            {vx::BoxedFloat(self->x), vx::BoxedFloat(self->y)});
}

extern "C" QorvString* VexelEngine_Vector3_ToString(Vector3f* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Vector3_ToString);
    return vx::FormatValues(QORV_METHOD("VexelEngine.StringFormat::Format"),
                            QORV_STRING("({0:F1}, {1:F1}, {2:F1})"),
                            {vx::BoxedFloat(self->x), vx::BoxedFloat(self->y), vx::BoxedFloat(self->z)});
}

extern "C" QorvString* VexelEngine_Vector4_ToString(Vector4f* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Vector4_ToString);
    // The number of placeholders must match the number of boxed values, so a change to the format
    // needs the same change in the list.
    return vx::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("({0:F1}, {1:F1}, {2:F1}, {3:F1})"),
        {vx::BoxedFloat(self->x), vx::BoxedFloat(self->y), vx::BoxedFloat(self->z), vx::BoxedFloat(self->w)});
}
