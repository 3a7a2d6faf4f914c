// The three-axis curve, the curve path and its control points and handles (CurvePath.decl).
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CurveControlPoint.h"
#include "Skarrow/CurveHandle.h"
#include "Skarrow/CurvePath.h"
#include "Skarrow/Vector3Curve.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Gizmos.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/CurvePath.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The engine's wrap mode that holds the end values before the first and after the last key.
constexpr int32_t kWrapClampForever = 8;
// The forward search for a z: times 0 to 1 in steps of 0.00001.
constexpr int32_t kTimeSearchSteps = 100000;

// Engine comparison, so a reference to a destroyed object counts as missing, as null does.
bool PathAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

VexelEngine_Transform_t* PathTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

float CurveValue(VexelEngine_AnimationCurve_t* curve, float time)
{
    return VexelEngine_AnimationCurve_Evaluate_Wrapper(NullCheck(curve), time, nullptr);
}

// Returns a copy of the key: a change to it reaches the curve only through MoveKey or set_keys.
Keyframe CurveKey(VexelEngine_AnimationCurve_t* curve, int32_t index)
{
    return VexelEngine_AnimationCurve_get_Item(NullCheck(curve), index, nullptr);
}

// Sets the time, the value and the two slopes; whatever else a Keyframe holds keeps its default.
Keyframe MakeKey(float time, float value, float inTangent, float outTangent)
{
    Keyframe key;
    key.time = time;
    key.value = value;
    key.inSlope = inTangent;
    key.outSlope = outTangent;
    return key;
}

// Adds one key per axis at the same time, so that equal indices on the three curves mean the same
// point. The methods that read keys by index rely on this.
void AddKeys(Skarrow_Vector3Curve_t* self, float time, const Vector3f& value, const Vector3f& in, const Vector3f& out)
{
    NullCheck(self);
    VexelEngine_AnimationCurve_t* curves[3] = {self->curveX, self->curveY, self->curveZ};
    for (int axis = 0; axis < 3; ++axis)
        VexelEngine_AnimationCurve_AddKey_VexelEngine_Keyframe(NullCheck(curves[axis]),
                                                               MakeKey(time, value[axis], in[axis], out[axis]), nullptr);
    // The ranges are kept by hand beside the curves, so each method that adds or moves keys has to
    // widen them; CurvePath answers its range questions from them without evaluating.
    Skarrow_Vector3Curve_ExpandTimeRange(self, time, nullptr);
    Skarrow_Vector3Curve_ExpandValueRange(self, value, nullptr);
}

// Replaces the key at the index on all three axes, slopes included, so the index must exist on
// each of them.
void MoveKeys(Skarrow_Vector3Curve_t* self, int32_t index, float time, const Vector3f& value, const Vector3f& in,
              const Vector3f& out)
{
    NullCheck(self);
    VexelEngine_AnimationCurve_t* curves[3] = {self->curveX, self->curveY, self->curveZ};
    for (int axis = 0; axis < 3; ++axis)
        VexelEngine_AnimationCurve_MoveKey(NullCheck(curves[axis]), index,
                                           MakeKey(time, value[axis], in[axis], out[axis]), nullptr);
    Skarrow_Vector3Curve_ExpandTimeRange(self, time, nullptr);
    Skarrow_Vector3Curve_ExpandValueRange(self, value, nullptr);
}

// Gathers the values of one key from the three curves; the index must exist on every axis.
Vector3f KeyValues(Skarrow_Vector3Curve_t* self, int32_t index)
{
    return Vector3f(CurveKey(self->curveX, index).value, CurveKey(self->curveY, index).value,
                    CurveKey(self->curveZ, index).value);
}

// The slopes with which the curve leaves the key. EvaluateDerivative takes them from the left end
// of a segment.
Vector3f KeyOutTangents(Skarrow_Vector3Curve_t* self, int32_t index)
{
    return Vector3f(CurveKey(self->curveX, index).outSlope, CurveKey(self->curveY, index).outSlope,
                    CurveKey(self->curveZ, index).outSlope);
}

// The slopes with which the curve reaches the key, taken from the right end of a segment.
Vector3f KeyInTangents(Skarrow_Vector3Curve_t* self, int32_t index)
{
    return Vector3f(CurveKey(self->curveX, index).inSlope, CurveKey(self->curveY, index).inSlope,
                    CurveKey(self->curveZ, index).inSlope);
}

float MinOf(float a, float b)
{
    return a < b ? a : b;
}

float MaxOf(float a, float b)
{
    return a > b ? a : b;
}
} // namespace

// --- Vector3Curve ------------------------------------------------------------------------------------

extern "C" void Skarrow_Vector3Curve_ctor(Skarrow_Vector3Curve_t* self, const QorvMethod* method)
{
    // Creates the three axis curves, holds their end values outside the keys and starts with empty
    // ranges. Until a key is added the curve has no valid start or end time.
    QORV_METHOD_PROLOGUE(Skarrow_Vector3Curve_ctor);
    NullCheck(self);
    VexelEngine_AnimationCurve_t** curves[3] = {&self->curveX, &self->curveY, &self->curveZ};
    for (VexelEngine_AnimationCurve_t** slot : curves)
    {
        auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(QORV_CLASS("VexelEngine.AnimationCurve"));
        VexelEngine_AnimationCurve_ctor(curve, nullptr);
        *slot = curve;
    }
    for (VexelEngine_AnimationCurve_t** slot : curves)
    {
        // Held ends matter to CurvePath.GetRotation, which evaluates at time - step and so may ask
        // for a time before the first key.
        VexelEngine_AnimationCurve_set_postWrapMode_Wrapper(*slot, kWrapClampForever, nullptr);
        VexelEngine_AnimationCurve_set_preWrapMode_Wrapper(*slot, kWrapClampForever, nullptr);
    }
    // Reversed infinities stand for an empty range: the first value is below one and above the
    // other, so it becomes both bounds. While the curve is empty, CurvePath.IsZInRange is false
    // for every z, as none reaches positive infinity and stays below negative infinity.
    self->minValue = Vector3f(kInfinity, kInfinity, kInfinity);
    self->maxValue = Vector3f(-kInfinity, -kInfinity, -kInfinity);
    // The same scheme for time: a first key at 2 makes both the start and the end 2.
    self->startTime = kInfinity;
    self->endTime = -kInfinity;
}

extern "C" Vector3f Skarrow_Vector3Curve_get_MinValue(Skarrow_Vector3Curve_t* self, const QorvMethod*)
{
    return NullCheck(self)->minValue;
}

extern "C" void Skarrow_Vector3Curve_set_MinValue(Skarrow_Vector3Curve_t* self, Vector3f value, const QorvMethod*)
{
    NullCheck(self)->minValue = value;
}

extern "C" Vector3f Skarrow_Vector3Curve_get_MaxValue(Skarrow_Vector3Curve_t* self, const QorvMethod*)
{
    return NullCheck(self)->maxValue;
}

extern "C" void Skarrow_Vector3Curve_set_MaxValue(Skarrow_Vector3Curve_t* self, Vector3f value, const QorvMethod*)
{
    NullCheck(self)->maxValue = value;
}

extern "C" float Skarrow_Vector3Curve_get_StartTime(Skarrow_Vector3Curve_t* self, const QorvMethod*)
{
    return NullCheck(self)->startTime;
}

extern "C" void Skarrow_Vector3Curve_set_StartTime(Skarrow_Vector3Curve_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->startTime = value;
}

extern "C" float Skarrow_Vector3Curve_get_EndTime(Skarrow_Vector3Curve_t* self, const QorvMethod*)
{
    return NullCheck(self)->endTime;
}

extern "C" void Skarrow_Vector3Curve_set_EndTime(Skarrow_Vector3Curve_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->endTime = value;
}

// Leaves the tangents to the engine's two-argument AddKey; the longer overload sets them
// explicitly.
extern "C" void Skarrow_Vector3Curve_AddKey_Single_VexelEngine_Vector3(Skarrow_Vector3Curve_t* self, float time,
                                                                       Vector3f value, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_AnimationCurve_t* curves[3] = {self->curveX, self->curveY, self->curveZ};
    for (int axis = 0; axis < 3; ++axis)
        VexelEngine_AnimationCurve_AddKey_Single_Single_Wrapper(NullCheck(curves[axis]), time, value[axis], nullptr);
    Skarrow_Vector3Curve_ExpandTimeRange(self, time, nullptr);
    Skarrow_Vector3Curve_ExpandValueRange(self, value, nullptr);
}

extern "C" void Skarrow_Vector3Curve_AddKey_Single_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
    Skarrow_Vector3Curve_t* self, float time, Vector3f value, Vector3f inTangent, Vector3f outTangent,
    const QorvMethod*)
{
    AddKeys(self, time, value, inTangent, outTangent);
}

// Passes zero slopes, so the moved key becomes flat on every axis and its earlier tangents are
// lost. Use the longer overload to keep or set them.
extern "C" void Skarrow_Vector3Curve_MoveKey_Int32_Single_VexelEngine_Vector3(Skarrow_Vector3Curve_t* self,
                                                                              int32_t index, float time,
                                                                              Vector3f value, const QorvMethod*)
{
    MoveKeys(self, index, time, value, Vector3f::zero, Vector3f::zero);
}

extern "C" void
Skarrow_Vector3Curve_MoveKey_Int32_Single_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
    Skarrow_Vector3Curve_t* self, int32_t index, float time, Vector3f value, Vector3f inTangent, Vector3f outTangent,
    const QorvMethod*)
{
    MoveKeys(self, index, time, value, inTangent, outTangent);
}

// Applies the same weight to all three axes. Only tangents are concerned, so neither range is
// updated.
extern "C" void Skarrow_Vector3Curve_SmoothTangents(Skarrow_Vector3Curve_t* self, int32_t index, float weight,
                                                    const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_AnimationCurve_t* curves[3] = {self->curveX, self->curveY, self->curveZ};
    for (VexelEngine_AnimationCurve_t* curve : curves)
        VexelEngine_AnimationCurve_SmoothTangents_Wrapper(NullCheck(curve), index, weight, nullptr);
}

// The axes are evaluated independently. Times outside the keys give the first or last values
// through the wrap mode set in the constructor.
extern "C" Vector3f Skarrow_Vector3Curve_Evaluate(Skarrow_Vector3Curve_t* self, float time, const QorvMethod*)
{
    NullCheck(self);
    return Vector3f(CurveValue(self->curveX, time), CurveValue(self->curveY, time), CurveValue(self->curveZ, time));
}

// Finds the segment that holds the time and differentiates its cubic from the key values and
// slopes. The segments come from the z curve's key times, and x and y are read at the same
// indices. A time before the first key, at the last key or after it gives zero, as does a curve
// with fewer than two keys.
extern "C" Vector3f Skarrow_Vector3Curve_EvaluateDerivative(Skarrow_Vector3Curve_t* self, float time,
                                                            const QorvMethod*)
{
    NullCheck(self);
    const int32_t count = VexelEngine_AnimationCurve_get_length_Wrapper(NullCheck(self->curveZ), nullptr);
    for (int32_t i = 1; i < count; ++i)
    {
        const float t0 = CurveKey(self->curveZ, i - 1).time;
        const float t1 = CurveKey(self->curveZ, i).time;
        // The interval is half open, so a time that falls on an inner key belongs to the segment
        // starting there. It also means that t1 is greater than t0 past this line, so the division
        // below cannot be by zero.
        if (!(t0 <= time && time < t1))
            continue;
        const Vector3f p0 = KeyValues(self, i - 1);
        const Vector3f p1 = KeyValues(self, i);
        const Vector3f m0 = KeyOutTangents(self, i - 1);
        const Vector3f m1 = KeyInTangents(self, i);
        // With both points and both slopes zero the result would be zero anyway, so the arithmetic
        // is skipped.
        if (SqrMagnitude(p0) + SqrMagnitude(p1) + SqrMagnitude(m0) + SqrMagnitude(m1) == 0.0f)
            return Vector3f::zero;
        // Position within the segment, from 0 up to but not including 1: time 3 between keys at 2
        // and 6 gives 0.25.
        const float s = (time - t0) / (t1 - t0);
        const float h = s * s;
        // The factors are the derivatives by s of the cubic Hermite basis. At s = 0 they leave
        // just m0. At s = 0.5 they are -1.5, -0.25, 1.5 and -0.25, which gives 1.5 * (p1 - p0) -
        // 0.25 * (m0 + m1).
        return (6.0f * h - 6.0f * s) * p0 + (3.0f * h - 4.0f * s + 1.0f) * m0 + (6.0f * s - 6.0f * h) * p1 +
               (3.0f * h - 2.0f * s) * m1;
    }
    return Vector3f::zero;
}

extern "C" void Skarrow_Vector3Curve_ExpandTimeRange(Skarrow_Vector3Curve_t* self, float time, const QorvMethod*)
{
    NullCheck(self);
    // Two separate tests and no else: the first key has to set both bounds, and an else would
    // leave the end time at negative infinity.
    if (time < self->startTime)
        self->startTime = time;
    if (time > self->endTime)
        self->endTime = time;
}

extern "C" void Skarrow_Vector3Curve_ExpandValueRange(Skarrow_Vector3Curve_t* self, Vector3f value,
                                                      const QorvMethod*)
{
    NullCheck(self);
    for (int axis = 0; axis < 3; ++axis)
    {
        // The range widens per axis and does not shrink. It covers the values passed in, which are
        // those of the keys, and not what the curve reaches between two keys.
        self->minValue[axis] = MinOf(self->minValue[axis], value[axis]);
        self->maxValue[axis] = MaxOf(self->maxValue[axis], value[axis]);
    }
}

extern "C" void Skarrow_Vector3Curve_DrawGizmo(Skarrow_Vector3Curve_t* self, ColorRGBAf color, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Gizmos_set_color(color, nullptr);
    const float span = self->endTime - self->startTime;
    // Seeds the polyline. The first pass evaluates time 0 again, so its line has no length, and
    // the other 999 draw the curve.
    Vector3f from = Skarrow_Vector3Curve_Evaluate(self, 0.0f, nullptr);
    for (int32_t i = 0; i < 1000; ++i)
    {
        const Vector3f to = Skarrow_Vector3Curve_Evaluate(self, float(i) * span / 999.0f, nullptr);
        VexelEngine_Gizmos_DrawLine(from, to, nullptr);
        from = to;
    }
}

// --- CurvePath ---------------------------------------------------------------------------------------

extern "C" void Skarrow_CurvePath_ctor(Skarrow_CurvePath_t* self, const QorvMethod*)
{
    // Opaque red is the one default set here. The curve stays unset and is built by the first
    // GetCurve.
    NullCheck(self);
    self->gizmoColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
}

// Returns the cached curve, building it on first use and again once the path's own local position
// has changed. Changes to control points are not noticed here and need a call of Rebuild. A
// rebuild makes a new curve object, so a reference kept by a caller goes on showing the old one.
extern "C" Skarrow_Vector3Curve_t* Skarrow_CurvePath_GetCurve(Skarrow_CurvePath_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The test below compares squared lengths, so its limit is a distance of about 0.00001: a move
    // of 0.001 gives 0.000001 and rebuilds.
    const Vector3f local = VexelEngine_Transform_get_localPosition(PathTransformOf(self), nullptr);
    // The engine's vector inequality.
    if (self->curve == nullptr || SqrMagnitude(local - self->cachedLocalPosition) >= 9.9999994e-11f)
        Skarrow_CurvePath_Rebuild(self, nullptr);
    return self->curve;
}

extern "C" float Skarrow_CurvePath_get_StartTime(Skarrow_CurvePath_t* self, const QorvMethod*)
{
    // Goes through GetCurve, so even reading a time may rebuild the curve.
    return NullCheck(Skarrow_CurvePath_GetCurve(self, nullptr))->startTime;
}

extern "C" float Skarrow_CurvePath_get_EndTime(Skarrow_CurvePath_t* self, const QorvMethod*)
{
    return NullCheck(Skarrow_CurvePath_GetCurve(self, nullptr))->endTime;
}

extern "C" Vector3f Skarrow_CurvePath_Evaluate(Skarrow_CurvePath_t* self, float time, const QorvMethod*)
{
    // The point is in the path's local space; GetWorldPoint takes it on to world space.
    return Skarrow_Vector3Curve_Evaluate(Skarrow_CurvePath_GetCurve(self, nullptr), time, nullptr);
}

extern "C" Vector3f Skarrow_CurvePath_GetWorldPoint(Skarrow_CurvePath_t* self, float time, const QorvMethod*)
{
    const Vector3f local = Skarrow_CurvePath_Evaluate(self, time, nullptr);
    // Applies the whole transform of the path, with its rotation and scale as well as its
    // position.
    return VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(PathTransformOf(self), local, nullptr);
}

extern "C" Vector3f Skarrow_CurvePath_EvaluateDerivative(Skarrow_CurvePath_t* self, float time, const QorvMethod*)
{
    return Skarrow_Vector3Curve_EvaluateDerivative(Skarrow_CurvePath_GetCurve(self, nullptr), time, nullptr);
}

// Takes the direction from the point one step earlier to the point at the time, in the path's
// local space, with y as up. A negative step turns the direction round.
extern "C" Quaternionf Skarrow_CurvePath_GetRotation(Skarrow_CurvePath_t* self, float time, float step,
                                                     const QorvMethod*)
{
    const Vector3f a = Skarrow_CurvePath_Evaluate(self, time - step, nullptr);
    const Vector3f b = Skarrow_CurvePath_Evaluate(self, time, nullptr);
    const Vector3f direction = b - a;
    // LookRotation needs a direction. The two samples coincide if the step is 0 or if both times
    // lie before the first key, where the values are held; the rotation between the two equal
    // vectors is returned then.
    if (direction != Vector3f::zero)
        return VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3(direction, Vector3f::yAxis,
                                                                                          nullptr);
    return VexelEngine_Quaternion_FromToRotation(a, b, nullptr);
}

// Both bounds count as inside. They are the smallest and largest z given to the keys, and a path
// without control points answers false for every z.
extern "C" bool Skarrow_CurvePath_IsZInRange(Skarrow_CurvePath_t* self, float z, const QorvMethod*)
{
    Skarrow_Vector3Curve_t* curve = NullCheck(Skarrow_CurvePath_GetCurve(self, nullptr));
    return curve->minValue.z <= z && z <= curve->maxValue.z;
}

// Answers false for a null or destroyed path or transform, where GetTimeAtWorldZ has no such test.
extern "C" bool Skarrow_CurvePath_IsWorldZInRange(Skarrow_CurvePath_t* self, float worldZ, const QorvMethod*)
{
    if (!PathAlive(self))
        return false;
    VexelEngine_Transform_t* transform = PathTransformOf(self);
    if (!PathAlive(transform))
        return false;
    // Only the z of the path's position is taken off: a path at z 100 asked for 130 tests 30.
    return Skarrow_CurvePath_IsZInRange(self, worldZ - VexelEngine_Transform_get_position(transform, nullptr).z,
                                        nullptr);
}

// Finds the time at which the path has the given local z. A z inside the range is computed
// directly for a linear path and searched for otherwise. Outside it, clamp chooses between the
// nearer end and an ArgumentOutOfRangeException.
extern "C" float Skarrow_CurvePath_GetTimeAtZ(Skarrow_CurvePath_t* self, float z, bool clamp,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurvePath_GetTimeAtZ);
    Skarrow_Vector3Curve_t* curve = NullCheck(Skarrow_CurvePath_GetCurve(self, nullptr));
    if (Skarrow_CurvePath_IsZInRange(self, z, nullptr))
    {
        // A z that rises evenly from 0 to 200 over times 0 to 1 gives 50 / 200 = 0.25 for z 50,
        // with no search.
        if (self->linearZ)
            return (z - curve->minValue.z) / (curve->maxValue.z - curve->minValue.z);
        // The steps are counted rather than summed, so that rounding cannot step past 1 before
        // the end of the range is tried.
        for (int32_t step = 0; step <= kTimeSearchSteps; ++step)
        {
            // Returns the first step whose z is at least the one asked for, so the answer is up to
            // 0.00001 late. Each step evaluates the curve: a z reached at time 0.25 costs 25001
            // evaluations, which matters to callers that ask every frame.
            const float t = float(step) / float(kTimeSearchSteps);
            if (CurveValue(curve->curveZ, t) >= z)
                return t;
        }
        // The range comes from all keys but the search covers times 0 to 1 only, so a z that is
        // reached later ends up here.
        return 0.0f;
    }
    if (clamp)
    {
        // An empty curve has no key 0 to compare with below, so it is answered first.
        if (VexelEngine_AnimationCurve_get_length_Wrapper(NullCheck(curve->curveZ), nullptr) == 0)
            return 0.0f;
        // The z is known to be outside the range here, so comparing it with the first key tells
        // the ends apart: with a first key at 10, z 5 gives 0 and z 500 gives 1.
        return z < CurveKey(curve->curveZ, 0).value ? 0.0f : 1.0f;
    }
    char number[32];
    // The %g form of a number has at most six significant digits and an exponent, which fits well
    // within the buffer.
    std::snprintf(number, sizeof(number), "%g", double(z));
    const std::string text = std::string("CurvePath: z ") + number + " is outside the path";
    QorvObject* error = qorv::codegen::New(QORV_CLASS("System.ArgumentOutOfRangeException"));
    CallMethod<void>(QORV_METHOD("System.ArgumentOutOfRangeException::.ctor(System.String,System.String)"), error,
                     qorv::codegen::NewString("z"), qorv::codegen::NewString(text.c_str()));
    qorv::codegen::Throw(error);
}

// Converts to path z in the same way as IsWorldZInRange, so a z accepted there is searched for
// here and does not raise.
extern "C" float Skarrow_CurvePath_GetTimeAtWorldZ(Skarrow_CurvePath_t* self, float worldZ, bool clamp,
                                                   const QorvMethod*)
{
    const float z = worldZ - VexelEngine_Transform_get_position(PathTransformOf(NullCheck(self)), nullptr).z;
    return Skarrow_CurvePath_GetTimeAtZ(self, z, clamp, nullptr);
}

extern "C" void Skarrow_CurvePath_SetLinearZ(Skarrow_CurvePath_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->linearZ = value;
    // Rebuilt in both directions. MakeZLinear overwrites the z keys, so switching it off has to
    // read them from the control points again. GetCurve would not do it, since it does not look at
    // this flag.
    Skarrow_CurvePath_Rebuild(self, nullptr);
}

extern "C" Skarrow_Vector3Curve_t* Skarrow_CurvePath_BuildCurve_VexelEngine_Transform(VexelEngine_Transform_t* root,
                                                                                     const QorvMethod*)
{
    return Skarrow_CurvePath_BuildCurve_VexelEngine_Transform_VexelEngine_Vector3(root, Vector3f::zero, nullptr);
}

// Makes a new curve with one key for each control point found under the root, and leaves the root
// unchanged. Without control points the curve has no keys and keeps its empty ranges.
extern "C" Skarrow_Vector3Curve_t*
Skarrow_CurvePath_BuildCurve_VexelEngine_Transform_VexelEngine_Vector3(VexelEngine_Transform_t* root, Vector3f offset,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurvePath_BuildCurve_VexelEngine_Transform_VexelEngine_Vector3);
    auto* curve = qorv::codegen::New<Skarrow_Vector3Curve_t>(QORV_CLASS("Skarrow.Vector3Curve"));
    Skarrow_Vector3Curve_ctor(curve, nullptr);
    auto* type = reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
        qorv::vm::Class::GetType(QORV_CLASS("Skarrow.CurveControlPoint"))));
    QorvArray* points = VexelEngine_Component_GetComponentsInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(NullCheck(root)), type, nullptr);
    const int32_t count = points != nullptr ? qorv::codegen::ArrayLength(points) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* point = qorv::codegen::ArrayElement<Skarrow_CurveControlPoint_t*>(points, i);
        VexelEngine_Transform_t* transform = PathTransformOf(NullCheck(point));
        const Vector3f position = VexelEngine_Transform_get_position(transform, nullptr);
        // The key takes the point's position relative to its own parent, plus the offset, while
        // the tangents below are differences of world positions.
        const Vector3f value = VexelEngine_Transform_get_localPosition(transform, nullptr) + offset;
        // The in handle lies behind the point, so it is negated to give a slope in the direction
        // of travel. An unrotated, unscaled point without handles has its in handle at (0, 0, -1),
        // which turns into (0, 0, 1) and, with the default scale of 50, into the slope (0, 0, 50).
        const Vector3f inTangent =
            (VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
                 transform, -Skarrow_CurveControlPoint_get_InHandlePosition(point, nullptr), nullptr) -
             position) *
            point->tangentScale;
        // The out handle already points along the path and is used without negation. With the same
        // defaults it gives (0, 0, 50) too, so the curve passes the point without a kink.
        const Vector3f outTangent =
            (VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
                 transform, Skarrow_CurveControlPoint_get_OutHandlePosition(point, nullptr), nullptr) -
             position) *
            point->tangentScale;
        // The position in the array serves as the key index in the smoothing below. This needs
        // control points that come in ascending order of time, each with a time of its own, as the
        // curve sorts its keys by time.
        AddKeys(curve, point->time, value, inTangent, outTangent);
        if (point->smoothTangents)
            Skarrow_Vector3Curve_SmoothTangents(curve, i, point->tangentScale, nullptr);
    }
    return curve;
}

// Gives one line for the path and one for each key of the z curve, for reading by people. Like the
// other queries it goes through GetCurve, so it may rebuild the curve.
extern "C" QorvString* Skarrow_CurvePath_Describe(Skarrow_CurvePath_t* self, const QorvMethod*)
{
    Skarrow_Vector3Curve_t* curve = NullCheck(Skarrow_CurvePath_GetCurve(self, nullptr));
    VexelEngine_Transform_t* transform = PathTransformOf(self);
    const Vector3f world = VexelEngine_Transform_get_position(transform, nullptr);
    const Vector3f local = VexelEngine_Transform_get_localPosition(transform, nullptr);
    auto text3 = [](const Vector3f& v)
    {
        char buffer[96];
        // Very large coordinates can need more than the buffer holds; snprintf then cuts the text
        // and still ends it.
        std::snprintf(buffer, sizeof(buffer), "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
        return std::string(buffer);
    };
    std::string text = "CurvePath at " + text3(world) + " (local " + text3(local) + ")\n";
    const int32_t count = VexelEngine_AnimationCurve_get_length_Wrapper(NullCheck(curve->curveZ), nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3f value = KeyValues(curve, i);
        text += "key " + std::to_string(i) + ": " + text3(value) + " world " + text3(value + world) + "\n";
    }
    return qorv::codegen::NewString(text.c_str());
}

// Builds the curve afresh from the control points and discards direct edits made to the old curve
// object.
extern "C" void Skarrow_CurvePath_Rebuild(Skarrow_CurvePath_t* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Transform_t* transform = PathTransformOf(self);
    // Stored before the linear step, which works on this field and not on an argument.
    self->curve = Skarrow_CurvePath_BuildCurve_VexelEngine_Transform(transform, nullptr);
    // Remembers the position that belongs to this curve; without it GetCurve would see a
    // difference and rebuild at each call.
    self->cachedLocalPosition = VexelEngine_Transform_get_localPosition(transform, nullptr);
    if (self->linearZ)
        Skarrow_CurvePath_MakeZLinear(self, nullptr);
}

// Replaces all keys of the z curve with a straight line from its start value to its end value,
// over times 0 to 1. The x and y curves keep their keys.
extern "C" void Skarrow_CurvePath_MakeZLinear(Skarrow_CurvePath_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurvePath_MakeZLinear);
    Skarrow_Vector3Curve_t* curve = NullCheck(NullCheck(self)->curve);
    // Both ends are read before the keys are replaced, since afterwards the old curve is gone.
    const float zStart = CurveValue(curve->curveZ, curve->startTime);
    const float zEnd = CurveValue(curve->curveZ, curve->endTime);
    QorvArray* keys = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Keyframe"), 2);
    // With a time span of 1, the rise is also the slope, and a cubic with that slope at both ends
    // is a straight line. From 20 to 120 the slope is 100, and time 0.25 gives 45. The outer
    // slopes are 0 and have no effect, as the ends are held.
    qorv::codegen::ArrayElement<Keyframe>(keys, 0) = MakeKey(0.0f, zStart, 0.0f, zEnd - zStart);
    qorv::codegen::ArrayElement<Keyframe>(keys, 1) = MakeKey(1.0f, zEnd, zEnd - zStart, 0.0f);
    VexelEngine_AnimationCurve_set_keys(NullCheck(curve->curveZ), keys, nullptr);
}

extern "C" void Skarrow_CurvePath_OnDrawGizmos(Skarrow_CurvePath_t* self, const QorvMethod*)
{
    if (NullCheck(self)->hideGizmo)
        return;
    VexelEngine_Gizmos_set_color(self->gizmoColor, nullptr);
    // Each point goes through GetCurve, so drawing picks up a moved path without a separate
    // Rebuild.
    Vector3f from = Skarrow_CurvePath_GetWorldPoint(self, 0.0f, nullptr);
    const float span = Skarrow_CurvePath_get_EndTime(self, nullptr) - Skarrow_CurvePath_get_StartTime(self, nullptr);
    // Thirteen passes draw twelve pieces: the first one starts and ends at time 0.
    for (int32_t i = 0; i <= 12; ++i)
    {
        const Vector3f to = Skarrow_CurvePath_GetWorldPoint(self, float(i) * span / 12.0f, nullptr);
        VexelEngine_Gizmos_DrawLine(from, to, nullptr);
        from = to;
    }
}

// --- CurveControlPoint and CurveHandle ----------------------------------------------------------------

extern "C" void Skarrow_CurveControlPoint_ctor(Skarrow_CurveControlPoint_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->smoothTangents = true;
    // BuildCurve uses the scale twice, as the factor of the handle tangents and as the smoothing
    // weight, so a change affects both kinds of point.
    self->tangentScale = 50.0f;
}

// The handle's local position, or one unit behind the point if the handle is missing or destroyed.
// BuildCurve negates the result and the gizmo draws it as it is, so the default has to stay on the
// negative side.
extern "C" Vector3f Skarrow_CurveControlPoint_get_InHandlePosition(Skarrow_CurveControlPoint_t* self,
                                                                  const QorvMethod*)
{
    if (PathAlive(NullCheck(self)->inHandle))
        return VexelEngine_Transform_get_localPosition(PathTransformOf(self->inHandle), nullptr);
    return Vector3f(0.0f, 0.0f, -1.0f);
}

// The counterpart for the far side, with one unit ahead of the point as the default.
extern "C" Vector3f Skarrow_CurveControlPoint_get_OutHandlePosition(Skarrow_CurveControlPoint_t* self,
                                                                   const QorvMethod*)
{
    if (PathAlive(NullCheck(self)->outHandle))
        return VexelEngine_Transform_get_localPosition(PathTransformOf(self->outHandle), nullptr);
    return Vector3f(0.0f, 0.0f, 1.0f);
}

// A time of 0.5 gives "Key (0.5)". The gizmo drawing uses this text as the name of the game
// object.
extern "C" QorvString* Skarrow_CurveControlPoint_get_DisplayName(Skarrow_CurveControlPoint_t* self,
                                                                const QorvMethod*)
{
    char text[48];
    std::snprintf(text, sizeof(text), "Key (%g)", double(NullCheck(self)->time));
    return qorv::codegen::NewString(text);
}

// Draws the point and, if its tangents are not smoothed, its two handles. It also renames the game
// object after its time, so a name given by hand is replaced at the next drawing.
extern "C" void Skarrow_CurveControlPoint_OnDrawGizmos(Skarrow_CurveControlPoint_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurveControlPoint_OnDrawGizmos);
    VexelEngine_Transform_t* transform = PathTransformOf(NullCheck(self));
    const Vector3f position = VexelEngine_Transform_get_position(transform, nullptr);
    VexelEngine_Gizmos_set_color(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), nullptr);
    VexelEngine_Gizmos_DrawSphere(position, 0.5f, nullptr);
    QorvString* name = Skarrow_CurveControlPoint_get_DisplayName(self, nullptr);
    QorvObject* host = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    QorvString* current = CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Object::get_name"), host);
    // The name is written only if it differs, so that repeated drawing does not set it each time.
    if (qorv::codegen::StringView(current) != qorv::codegen::StringView(name))
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::set_name"), host, name);
    // A smoothed point shows no handles.
    if (self->smoothTangents)
        return;
    const Vector3f in =
        VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
            transform, Skarrow_CurveControlPoint_get_InHandlePosition(self, nullptr), nullptr);
    const Vector3f out =
        VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
            transform, Skarrow_CurveControlPoint_get_OutHandlePosition(self, nullptr), nullptr);
    const ColorRGBAf yellow(1.0f, 0.92156863f, 0.015686275f, 1.0f);
    VexelEngine_Gizmos_set_color(yellow, nullptr);
    VexelEngine_Gizmos_DrawLine(position, in, nullptr);
    VexelEngine_Gizmos_DrawLine(position, out, nullptr);
    // The in handle's sphere has all four components at 0.8 of the yellow, alpha included, which
    // tells it from the out handle's.
    VexelEngine_Gizmos_set_color(ColorRGBAf(yellow.r * 0.8f, yellow.g * 0.8f, yellow.b * 0.8f, yellow.a * 0.8f),
                                 nullptr);
    VexelEngine_Gizmos_DrawSphere(in, 0.3f, nullptr);
    // The full yellow is set again, as the gizmo colour stays in force until it is changed.
    VexelEngine_Gizmos_set_color(yellow, nullptr);
    VexelEngine_Gizmos_DrawSphere(out, 0.3f, nullptr);
}

// Draws the control point on the direct parent instead of a gizmo of its own, so a handle updates
// the point's name as well.
extern "C" void Skarrow_CurveHandle_OnDrawGizmos(Skarrow_CurveHandle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurveHandle_OnDrawGizmos);
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(PathTransformOf(NullCheck(self)), nullptr);
    if (!PathAlive(parent))
        return;
    auto* type = reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
        qorv::vm::Class::GetType(QORV_CLASS("Skarrow.CurveControlPoint"))));
    auto* point = reinterpret_cast<Skarrow_CurveControlPoint_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(parent), type, nullptr));
    // A parent without a control point draws nothing.
    if (PathAlive(point))
        Skarrow_CurveControlPoint_OnDrawGizmos(point, nullptr);
}
