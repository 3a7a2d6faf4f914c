/*
 * Turns sampled curve values into poses and value arrays, and supplies the arithmetic that loop
 * blending, mirroring and additive clips apply to both. On the humanoid side, muscles are handled
 * as plain numbers and transforms by quaternion products. On the generic side, a binding maps
 * value slots to curve indices, and a presence mask written with the values tells the later passes
 * which slots to touch. Differences are taken as the conjugate of the base times the value, so a
 * change is put back by multiplying on the right. State lives in the caller's arrays.
 */
#include "Runtime/Animation/Runtime/ClipOutput.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
using namespace math;

namespace
{
constexpr float kOutputDegreesToRadians = 0.0174532924f;

// Runs f over body, hand and translation degrees of freedom, feeding it 0 for the second operand
// when b is null. Results depend only on the same element of the inputs, so out may alias a or b.
template <class Muscles>
void ForEachMuscle(HumanPose& out, const HumanPose& a, const HumanPose* b, Muscles&& f)
{
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        out.m_DoFArray[i] = f(a.m_DoFArray[i], b ? b->m_DoFArray[i] : 0.0f);
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] =
            f(a.m_LeftHandPose.m_DoFArray[i], b ? b->m_LeftHandPose.m_DoFArray[i] : 0.0f);
        out.m_RightHandPose.m_DoFArray[i] =
            f(a.m_RightHandPose.m_DoFArray[i], b ? b->m_RightHandPose.m_DoFArray[i] : 0.0f);
    }
    for (uint32_t j = 0; j < HumanPose::kTDoFCount; ++j)
    {
        // Treats each entry as four consecutive floats starting at x, so float3 has to keep its
        // sixteen-byte storage for this loop to stay within one entry.
        float* o = &out.m_TDoFArray[j].x;
        const float* x = &a.m_TDoFArray[j].x;
        const float* y = b ? &b->m_TDoFArray[j].x : nullptr;
        for (int k = 0; k < 4; ++k)
            o[k] = f(x[k], y ? y[k] : 0.0f);
    }
}

// Expresses a in the frame of b, ignoring both scales and returning scale one. With b at (1, 0, 0)
// turned 90 degrees about z and a at (1, 2, 0), the offset (0, 2, 0) is turned back to (2, 0, 0).
// The conjugate stands for the inverse, which needs b.q to be of unit length.
xform SubtractXform(const xform& a, const xform& b)
{
    const v4 inverse = QuatConj(Load(b.q));
    xform out;
    Store(out.t, QuatMulVec(inverse, _mm_sub_ps(Load(a.t), Load(b.t))));
    Store(out.q, QuatMul(inverse, Load(a.q)));
    out.s = float3{1.0f, 1.0f, 1.0f};
    return out;
}

// Scales the translation by w and the rotation by its xyz part, then renormalises. That multiplies
// the tangent of the half angle, not the angle: 90 degrees at w = 0.5 gives about 53.13 degrees,
// not 45. The ends are exact up to rounding, with w = 1 keeping the rotation and, for a nonzero
// q.w, w = 0 giving none.
xform ScaleXform(const xform& a, float w)
{
    xform out;
    Store(out.t, _mm_mul_ps(Splat(w), Load(a.t)));
    Store(out.q, QuatNormalize(_mm_mul_ps(Load(a.q), Set(w, w, w, 1.0f))));
    out.s = float3{1.0f, 1.0f, 1.0f};
    return out;
}

// Takes degrees and works on half angles, as quaternion components need. An order outside 0 to 5,
// such as -1 or 7, falls back to order 0 instead of reaching ComposeEulerQuaternion.
v4 EulerQuaternion(float ex, float ey, float ez, int16_t order)
{
    const v4 half = _mm_mul_ps(Set(ex, ey, ez, 0.0f), Splat(0.5f * kOutputDegreesToRadians));
    const v4 s = FastSinCos(half, Splat(-0.25f));
    const v4 c = FastSinCos(half, Splat(0.0f));
    return ComposeEulerQuaternion(s, c, order >= 0 && order < 6 ? uint32_t(order) : 0u);
}

// The position-like groups: positions and scales share their shape.
struct VectorGroup
{
    uint32_t count;
    float3* values;
    const float3* defaults;
    uint8_t* mask;
    // Null means that no slot of the group is bound; otherwise it holds one x-curve index per
    // slot, negative for an unbound slot.
    const int16_t* curves;
};
} // namespace

// Transforms are composed with b on the right, so swapping a and b changes the root and goals
// although the muscle sums stay the same.
void AddHumanPoses(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    out.m_RootX = XformMul(a.m_RootX, b.m_RootX);
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
        out.m_GoalArray[g].m_X = XformMul(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    ForEachMuscle(out, a, &b, [](float x, float y) { return x + y; });
}

// The transform parts are conj(b)·a, so b has to be the left operand when the difference is
// composed back with AddHumanPoses. Scales of the inputs are dropped.
void SubtractHumanPoses(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    out.m_RootX = SubtractXform(a.m_RootX, b.m_RootX);
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
        out.m_GoalArray[g].m_X = SubtractXform(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    ForEachMuscle(out, a, &b, [](float x, float y) { return x - y; });
}

// Muscles and translations scale linearly while rotations follow the half-angle rule of
// ScaleXform, so a blend driven by w is not linear in the rotation angle.
void ScaleHumanPose(HumanPose& out, const HumanPose& a, float w)
{
    out.m_RootX = ScaleXform(a.m_RootX, w);
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
        out.m_GoalArray[g].m_X = ScaleXform(a.m_GoalArray[g].m_X, w);
    ForEachMuscle(out, a, nullptr, [w](float x, float) { return w * x; });
}

// Reflects the pose across the plane x = 0. Apart from rounding, a second call restores the
// muscles, goals and root, since the swaps, sign changes and goal turns each cancel.
void MirrorHumanPose(HumanPose& pose)
{
    // Central degrees of freedom have no partner to swap with, so those that lean or turn to one
    // side change sign (-1) and the others stay (1). The two tables cover indices 0 to 5 and 6 to
    // 17.
    static const float kSpine[6] = {1, -1, -1, 1, -1, -1};
    static const float kHead[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 6; ++i)
        pose.m_DoFArray[i] *= kSpine[i];
    for (int i = 0; i < 12; ++i)
        pose.m_DoFArray[6 + i] *= kHead[i];
    // Paired blocks trade places without a sign change: 18 to 25 with 26 to 33, then 34 to 42 with
    // 43 to 51. Both sides must therefore use the same sign convention.
    for (int i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[18 + i], pose.m_DoFArray[26 + i]);
    for (int i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[34 + i], pose.m_DoFArray[43 + i]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    const v4 flipT = Set(-1.0f, 1.0f, 1.0f, 0.0f);
    // Reflecting x keeps the x and w parts of a quaternion and negates y and z: a turn of 30
    // degrees about y becomes -30, while one about x is unchanged.
    const v4 flipQ = Set(1.0f, -1.0f, -1.0f, 1.0f);
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        Store(x.t, _mm_mul_ps(Load(x.t), flipT));
        const v4 q = _mm_mul_ps(Load(x.q), flipQ);
        // A half turn about the goal's own y axis (goals 0 and 1) or z axis (goals 2 and 3)
        // follows the reflection. It is multiplied on the right so that it acts in the goal's
        // local axes.
        const v4 turn = g < 2 ? Set(0.0f, 1.0f, 0.0f, 0.0f) : Set(0.0f, 0.0f, 1.0f, 0.0f);
        Store(x.q, QuatNormalize(QuatMul(q, turn)));
    }
    Store(pose.m_RootX.t, _mm_mul_ps(Load(pose.m_RootX.t), flipT));
    Store(pose.m_RootX.q, _mm_mul_ps(Load(pose.m_RootX.q), flipQ));
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);
    for (float3& t : pose.m_TDoFArray)
        Store(t, _mm_mul_ps(Load(t), flipT));
    // Entries 3 to 6 form two pairs that trade places after their x is negated; entries 0 to 2 are
    // mirrored where they are.
    std::swap(pose.m_TDoFArray[3], pose.m_TDoFArray[4]);
    std::swap(pose.m_TDoFArray[5], pose.m_TDoFArray[6]);
}

// The order of steps matters: the delta pose is added in the clip's own unmirrored space,
// mirroring then acts on goals still relative to the root, and only at the end are the goals moved
// under the frame's motion transform.
void EvaluateClipHumanPose(const ClipMuscleConstant& clip, const ClipPlaybackInput& input,
                           const float* values, const RootMotionFrame& frame, HumanPose& out)
{
    float whole;
    const float fraction = std::modf(input.m_Time + input.m_CycleOffset + clip.m_CycleOffset, &whole);
    ClipHumanPoseFromValues(clip, values, out);
    float n;
    // A clip that does not loop ignores the cycle offsets here and clamps the input time; fmax
    // also turns a NaN time into 0. In a looping clip modf keeps the sign, so with zero offsets a
    // time of 2.25 gives 0.25 and -0.25 gives 0.75.
    if (!clip.m_LoopTime)
        n = std::fmin(std::fmax(input.m_Time, 0.0f), 1.0f);
    else
        n = input.m_Time < 0.0f ? fraction + 1.0f : fraction;
    // Played backwards, the share of the delta pose runs the other way: 0.25 becomes 0.75.
    if (input.m_Speed < 0.0f)
        n = 1.0f - n;
    if (clip.m_LoopTime && clip.m_LoopBlend)
    {
        // The fraction n of the delta pose is composed onto the sampled pose, nothing at n = 0 and
        // the whole of it at n = 1.
        HumanPose share;
        InitHumanPose(share);
        ScaleHumanPose(share, clip.m_DeltaPose, n);
        AddHumanPoses(out, out, share);
    }
    // The two mirror settings cancel, so a mirrored clip played with mirroring requested comes out
    // as authored.
    if (clip.m_Mirror != (input.m_Mirror != 0))
        MirrorHumanPose(out);
    // Replaces whatever root the sampling, blending and mirroring steps left. The frame's
    // transform is used as given, so any mirroring of the motion has to be in it already.
    out.m_RootX = frame.m_MotionX;
    for (HumanGoal& goal : out.m_GoalArray)
        goal.m_X = XformMul(out.m_RootX, goal.m_X);
}

// Slot counts come from out, so defaults, the mask and each non-null curve table must cover at
// least as many slots. A defaultMaskByte of 0 makes the later masked passes skip the unbound
// slots.
void ClipValuesToValueArray(const ValueArray& defaults, const float* values,
                            const ClipGenericBinding& binding, uint32_t intStride, ValueArray& out,
                            ValuePresenceMask& mask, uint8_t defaultMaskByte)
{
    const VectorGroup groups[2] = {
        {out.m_PositionCount, out.m_PositionValues.Get(), defaults.m_PositionValues.Get(),
         mask.m_PositionValues.Get(), binding.m_PositionCurves},
        {out.m_ScaleCount, out.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
         binding.m_ScaleCurves},
    };
    for (const VectorGroup& group : groups)
        for (uint32_t k = 0; k < group.count; ++k)
        {
            const int32_t i = group.curves != nullptr ? group.curves[k] : -1;
            if (i < 0)
            {
                group.values[k] = group.defaults[k];
                group.mask[k] = defaultMaskByte;
            }
            else
            {
                group.values[k] = float3{values[i], values[i + 1], values[i + 2]};
                group.mask[k] = 1;
            }
        }
    float4* quaternions = out.m_QuaternionValues.Get();
    for (uint32_t k = 0; k < out.m_QuaternionCount; ++k)
    {
        // Quaternion curves win over Euler curves when a slot has both. ClipDeltaValueArrays uses
        // the same precedence, which keeps its start and stop rotations comparable with the values
        // written here.
        const int32_t qi = binding.m_QuaternionCurves != nullptr ? binding.m_QuaternionCurves[k] : -1;
        const int32_t ei = binding.m_EulerCurves != nullptr ? binding.m_EulerCurves[k] : -1;
        if (qi >= 0)
        {
            // The four curves are copied as sampled, without normalising, so interpolated values
            // may be slightly off unit length.
            quaternions[k] = float4{values[qi], values[qi + 1], values[qi + 2], values[qi + 3]};
            mask.m_QuaternionValues[k] = 1;
        }
        else if (ei >= 0)
        {
            const int16_t order = binding.m_EulerOrders != nullptr ? binding.m_EulerOrders[k] : 0;
            Store(quaternions[k], EulerQuaternion(values[ei], values[ei + 1], values[ei + 2], order));
            mask.m_QuaternionValues[k] = 1;
        }
        else
        {
            quaternions[k] = defaults.m_QuaternionValues[k];
            mask.m_QuaternionValues[k] = defaultMaskByte;
        }
    }
    for (uint32_t k = 0; k < out.m_FloatCount; ++k)
    {
        const int32_t i = binding.m_FloatCurves != nullptr ? binding.m_FloatCurves[k] : -1;
        out.m_FloatValues[k] = i < 0 ? defaults.m_FloatValues[k] : values[i];
        mask.m_FloatValues[k] = i < 0 ? defaultMaskByte : 1;
    }
    for (uint32_t k = 0; k < out.m_IntCount; ++k)
    {
        const int32_t i = binding.m_IntCurves != nullptr ? binding.m_IntCurves[k] : -1;
        const float v = i < 0 ? 0.0f : values[i];
        // Toward zero; a negative or non-number value selects entry 0, a huge one no entry.
        const uint64_t entry = !(v > 0.0f) ? 0 : (v >= 4294967296.0f ? UINT64_MAX : uint64_t(v));
        // Any miss falls back to the default: an unbound slot, no table, or an entry past its end.
        // The huge-value case yields UINT64_MAX, which no 32-bit count can exceed.
        if (i < 0 || binding.m_IntTable == nullptr || entry >= binding.m_IntTableCount)
        {
            out.m_IntValues[k] = defaults.m_IntValues[k];
            mask.m_IntValues[k] = defaultMaskByte;
            continue;
        }
        int32_t value;
        // The offset is computed in 64 bits, and memcpy allows an unaligned stride. A curve value
        // of 2.9 with a stride of 8 picks entry 2 and reads bytes 16 to 19.
        std::memcpy(&value, binding.m_IntTable + entry * intStride, 4);
        out.m_IntValues[k] = value;
        mask.m_IntValues[k] = 1;
    }
}

// Writes the three arrays in parallel, taking slot counts from start. Slots that are masked out or
// unbound keep their former contents in all three, so callers must not read them as clip data. Int
// slots are not handled.
void ClipDeltaValueArrays(const ClipMuscleConstant& clip, const ClipGenericBinding& binding,
                          const ValuePresenceMask& mask, ValueArray& start, ValueArray& stop,
                          ValueArray& reference)
{
    const ValueDelta* delta = clip.m_ValueArrayDelta.Get();
    // Without a reference pose the reference becomes the clip's start values. When present, the
    // pose is indexed by the same curve numbers as the deltas.
    const float* referencePose =
        clip.m_ValueArrayReferencePoseCount != 0 ? clip.m_ValueArrayReferencePose.Get() : nullptr;
    auto startOf = [delta](int32_t i) { return delta[i].m_Start; };
    auto stopOf = [delta](int32_t i) { return delta[i].m_Stop; };
    auto referenceOf = [delta, referencePose](int32_t i)
    { return referencePose != nullptr ? referencePose[i] : delta[i].m_Start; };
    auto vector3 = [](auto&& of, int32_t i) { return float3{of(i), of(i + 1), of(i + 2)}; };
    struct Group
    {
        uint32_t count;
        const uint8_t* mask;
        const int16_t* curves;
        float3* a;
        float3* b;
        float3* c;
    };
    const Group groups[2] = {
        {start.m_PositionCount, mask.m_PositionValues.Get(), binding.m_PositionCurves,
         start.m_PositionValues.Get(), stop.m_PositionValues.Get(), reference.m_PositionValues.Get()},
        {start.m_ScaleCount, mask.m_ScaleValues.Get(), binding.m_ScaleCurves, start.m_ScaleValues.Get(),
         stop.m_ScaleValues.Get(), reference.m_ScaleValues.Get()},
    };
    for (const Group& g : groups)
        for (uint32_t k = 0; k < g.count; ++k)
        {
            const int32_t i = g.curves != nullptr ? g.curves[k] : -1;
            // The mask alone is not enough: a nonzero defaultMaskByte also marks unbound slots,
            // whose index of -1 would read before the delta array.
            if (!g.mask[k] || i < 0)
                continue;
            g.a[k] = vector3(startOf, i);
            g.b[k] = vector3(stopOf, i);
            g.c[k] = vector3(referenceOf, i);
        }
    for (uint32_t k = 0; k < start.m_QuaternionCount; ++k)
    {
        if (!mask.m_QuaternionValues[k])
            continue;
        const int32_t qi = binding.m_QuaternionCurves != nullptr ? binding.m_QuaternionCurves[k] : -1;
        const int32_t ei = binding.m_EulerCurves != nullptr ? binding.m_EulerCurves[k] : -1;
        auto write = [&](auto&& of, float4& out)
        {
            if (qi >= 0)
                out = float4{of(qi), of(qi + 1), of(qi + 2), of(qi + 3)};
            else
            {
                const int16_t order = binding.m_EulerOrders != nullptr ? binding.m_EulerOrders[k] : 0;
                Store(out, EulerQuaternion(of(ei), of(ei + 1), of(ei + 2), order));
            }
        };
        // The Euler branch of write assumes a valid ei, so slots with neither kind of curve have
        // to leave before the first call.
        if (qi < 0 && ei < 0)
            continue;
        write(startOf, start.m_QuaternionValues[k]);
        write(stopOf, stop.m_QuaternionValues[k]);
        write(referenceOf, reference.m_QuaternionValues[k]);
    }
    for (uint32_t k = 0; k < start.m_FloatCount; ++k)
    {
        const int32_t i = binding.m_FloatCurves != nullptr ? binding.m_FloatCurves[k] : -1;
        if (!mask.m_FloatValues[k] || i < 0)
            continue;
        start.m_FloatValues[k] = startOf(i);
        stop.m_FloatValues[k] = stopOf(i);
        reference.m_FloatValues[k] = referenceOf(i);
    }
}

// Scales become differences like positions, not ratios: 1.5 against a reference of 1 gives 0.5.
// Slots with a zero mask keep their absolute value, and ints are left alone.
void MakeValuesAdditive(const ValueArray& reference, ValueArray& values, const ValuePresenceMask& mask)
{
    for (uint32_t k = 0; k < values.m_PositionCount; ++k)
        if (mask.m_PositionValues[k])
            Store(values.m_PositionValues[k],
                  _mm_sub_ps(Load(values.m_PositionValues[k]), Load(reference.m_PositionValues[k])));
    for (uint32_t k = 0; k < values.m_ScaleCount; ++k)
        if (mask.m_ScaleValues[k])
            Store(values.m_ScaleValues[k],
                  _mm_sub_ps(Load(values.m_ScaleValues[k]), Load(reference.m_ScaleValues[k])));
    // The reference is removed on the left. A loop blend multiplies on the right, so the two
    // passes give the same rotation in either order, apart from rounding.
    for (uint32_t k = 0; k < values.m_QuaternionCount; ++k)
        if (mask.m_QuaternionValues[k])
            Store(values.m_QuaternionValues[k],
                  QuatNormalize(QuatMul(QuatConj(Load(reference.m_QuaternionValues[k])),
                                        Load(values.m_QuaternionValues[k]))));
    for (uint32_t k = 0; k < values.m_FloatCount; ++k)
        if (mask.m_FloatValues[k])
            values.m_FloatValues[k] -= reference.m_FloatValues[k];
}

// Closes the loop by spreading the gap between stop and start over the cycle. With start 2 and
// stop 10, t = 0.5 adds -4, and at t = 1 a value that has reached 10 lands on 2, where the next
// cycle begins.
void ApplyValueLoopBlend(const ValueArray& start, const ValueArray& stop, ValueArray& values, float t,
                         const ValuePresenceMask& mask)
{
    const v4 tv = Splat(t);
    for (uint32_t k = 0; k < values.m_PositionCount; ++k)
        if (mask.m_PositionValues[k])
            Store(values.m_PositionValues[k],
                  _mm_add_ps(Load(values.m_PositionValues[k]),
                             _mm_mul_ps(tv, _mm_sub_ps(Load(start.m_PositionValues[k]),
                                                       Load(stop.m_PositionValues[k])))));
    for (uint32_t k = 0; k < values.m_ScaleCount; ++k)
        if (mask.m_ScaleValues[k])
            Store(values.m_ScaleValues[k],
                  _mm_add_ps(
                      Load(values.m_ScaleValues[k]),
                      _mm_mul_ps(tv, _mm_sub_ps(Load(start.m_ScaleValues[k]), Load(stop.m_ScaleValues[k])))));
    for (uint32_t k = 0; k < values.m_QuaternionCount; ++k)
        if (mask.m_QuaternionValues[k])
        {
            // The step from stop to start in stop's own frame: stop multiplied by d gives start,
            // which is why the share is applied on the right of the value.
            const v4 d =
                QuatMul(QuatConj(Load(stop.m_QuaternionValues[k])), Load(start.m_QuaternionValues[k]));
            // Scales the half-angle tangent as ScaleXform does. Negating d gives the same rotation
            // here, so the signs of start and stop need no alignment first.
            const v4 share = QuatNormalize(_mm_mul_ps(d, Set(t, t, t, 1.0f)));
            Store(values.m_QuaternionValues[k],
                  QuatNormalize(QuatMul(Load(values.m_QuaternionValues[k]), share)));
        }
    for (uint32_t k = 0; k < values.m_FloatCount; ++k)
        if (mask.m_FloatValues[k])
            values.m_FloatValues[k] += t * (start.m_FloatValues[k] - stop.m_FloatValues[k]);
}

namespace
{
// A component mapped to -1 has no slot and is dropped; its counterpart ReadNodeValues takes such a
// component from the fallback transform instead.
void WriteNodeValues(const xform& x, const SkeletonValueMap& map, ValueArray& values)
{
    if (map.m_PositionIndex != -1)
        values.m_PositionValues[map.m_PositionIndex] = x.t;
    if (map.m_QuaternionIndex != -1)
        values.m_QuaternionValues[map.m_QuaternionIndex] = x.q;
    if (map.m_ScaleIndex != -1)
        values.m_ScaleValues[map.m_ScaleIndex] = x.s;
}

void ReadNodeValues(xform& out, const xform& fallback, const SkeletonValueMap& map, const ValueArray& values)
{
    out.t = map.m_PositionIndex != -1 ? values.m_PositionValues[map.m_PositionIndex] : fallback.t;
    out.q = map.m_QuaternionIndex != -1 ? values.m_QuaternionValues[map.m_QuaternionIndex] : fallback.q;
    out.s = map.m_ScaleIndex != -1 ? values.m_ScaleValues[map.m_ScaleIndex] : fallback.s;
}

// Calls f for node and its ancestors below stop, root-most first.
template <class F> void WalkChain(const Skeleton& skeleton, int32_t node, int32_t stop, F&& f)
{
    // The walk ends at stop, which is not visited, or above the root if stop is not an ancestor.
    // For parents 5 to 2 to 0 and stop 0, it visits 2 and then 5. Recursion depth equals the chain
    // length.
    if (node < 0 || node == stop)
        return;
    WalkChain(skeleton, skeleton.m_Node[node].m_ParentId, stop, f);
    f(node);
}
} // namespace

void SkeletonPoseToValues(uint32_t count, const SkeletonPose& pose, const SkeletonValueMap* map,
                          ValueArray& values)
{
    for (uint32_t i = 0; i < count; ++i)
        WriteNodeValues(pose.m_X[i], map[i], values);
}

// Poses are indexed by skeleton node, but map by the entry that entryIndex gives for the node.
// Nodes with a negative entry are skipped without ending the walk.
void SkeletonChainToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonValueMap* map,
                           const int32_t* entryIndex, ValueArray& values, int32_t node, int32_t stop)
{
    WalkChain(skeleton, node, stop,
              [&](int32_t n)
              {
                  const int32_t e = entryIndex[n];
                  if (e >= 0)
                      WriteNodeValues(pose.m_X[n], map[e], values);
              });
}

// Here out is indexed by node while defaultPose and map are indexed by entry, unlike
// SkeletonPoseFromValues, where one index serves all three. Nodes without an entry keep their
// transform in out.
void SkeletonChainFromValues(const Skeleton& skeleton, const SkeletonPose& defaultPose,
                             const ValueArray& values, const SkeletonValueMap* map, const int32_t* entryIndex,
                             SkeletonPose& out, int32_t node, int32_t stop)
{
    WalkChain(skeleton, node, stop,
              [&](int32_t n)
              {
                  const int32_t e = entryIndex[n];
                  if (e >= 0)
                      ReadNodeValues(out.m_X[n], defaultPose.m_X[e], map[e], values);
              });
}

// Skipped nodes are not reset, so out must already hold valid transforms for those before first
// and those whose mask entry is not -1.
void SkeletonPoseFromValues(uint32_t count, const SkeletonPose& defaultPose, const ValueArray& values,
                            const SkeletonValueMap* map, SkeletonPose& out, const int32_t* nodeMask,
                            uint32_t first)
{
    for (uint32_t j = first; j < count; ++j)
        if (nodeMask == nullptr || nodeMask[j] == -1)
            ReadNodeValues(out.m_X[j], defaultPose.m_X[j], map[j], values);
}

// Never sets the flag, so a run of calls leaves it set only if it was set before and each x was
// zero. Negative zero counts as zero; NaN clears the flag.
void ClearFlagIfNonZero(uint8_t& flag, float x)
{
    if (x != 0.0f)
        flag = 0;
}
} // namespace motrix
