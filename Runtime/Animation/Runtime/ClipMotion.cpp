/*
 * Turns two samples of a clip's curves into one rigid step and the velocities that produce it.
 * EvaluateClipMotion brings the start, stop, previous and current transforms into a common space,
 * read from the motion curves or projected from the root curves, then adds the whole cycles
 * passed. VelocitiesFromDelta divides the step by the frame's delta time, so that has to be set
 * first. Nothing is kept between calls.
 */
#include "Runtime/Animation/Runtime/ClipMotion.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
using namespace math;

namespace
{
constexpr float kMotionDegreesToRadians = 0.0174532924f;
constexpr float kTwoPi = 6.28318548f;
constexpr float kPiFloat = 3.14159274f;

// Converting a float outside the int32 range is undefined in C++, so both ends are clamped. The
// negated comparison also catches NaN, which becomes 0.
int32_t SaturatingInt(float whole)
{
    if (!(whole > -2147483648.0f))
        return whole != whole ? 0 : INT32_MIN;
    if (whole >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(whole);
}

v4 MotionZeroW(v4 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

// sin and cos of `angle` in lanes 0 and 1.
v4 SinCos(float angle)
{
    return FastSinCos(Splat(angle), Set(-0.25f, 0.0f, -0.25f, 0.0f));
}

// The rotation about y contained in q.
v4 Yaw(v4 q)
{
    return QuatNormalize(_mm_and_ps(q, _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, -1))));
}

xform Inverse(const xform& x)
{
    return XformInvMul(x, xform{});
}

// Lowest of the root's height and its feet's heights.
float HeightFromFeet(float rootHeight, const xform& leftFoot, const xform& rightFoot)
{
    return std::fmin(rootHeight, std::fmin(leftFoot.t.y, rightFoot.t.y));
}

// Maps root transforms to the ground transform that root motion follows. One instance projects
// start, stop, previous and current alike, so they can be compared. It is initialised by position,
// so the members must keep this order.
struct RootProjection
{
    const ClipMuscleConstant& clip;
    v4 startYaw;
    float startHeight;
    float3 startT;
    v4 offset;

    xform Project(const xform& x, float height) const
    {
        xform out;
        // Using the start's yaw for each sample takes turning out of the root motion; the turn
        // then shows up in m_MotionX. With the original orientation kept as well, the two yaws
        // cancel and only the offset is left.
        v4 q = clip.m_LoopBlendOrientation ? startYaw : Yaw(Load(x.q));
        if (clip.m_KeepOriginalOrientation)
            q = QuatMul(q, QuatConj(startYaw));
        q = QuatMul(q, offset);
        float y = height;
        // With height 1.2, start height 1.0 and level 0.1 the result is 1.3 with neither flag, 1.1
        // with the loop blend, 0.3 with the original kept and 0.1 with both.
        if (clip.m_LoopBlendPositionY)
            y = startHeight;
        if (clip.m_KeepOriginalPositionY)
            y -= startHeight;
        y += clip.m_Level;
        float tx = x.t.x, tz = x.t.z;
        if (clip.m_LoopBlendPositionXZ)
        {
            tx = startT.x;
            tz = startT.z;
        }
        if (clip.m_KeepOriginalPositionXZ)
        {
            tx -= startT.x;
            tz -= startT.z;
        }
        out.t = float3{tx, y, tz};
        Store(out.q, q);
        out.s = float3{1.0f, 1.0f, 1.0f};
        return out;
    }
};

void MirrorTranslation(float4& v)
{
    Store(v, _mm_mul_ps(Load(v), Set(-1.0f, 1.0f, 1.0f, 0.0f)));
}

void MirrorXform(xform& x)
{
    Store(x.t, _mm_mul_ps(Load(x.t), Set(-1.0f, 1.0f, 1.0f, 0.0f)));
    Store(x.q, _mm_mul_ps(Load(x.q), Set(1.0f, -1.0f, -1.0f, 1.0f)));
}

// The length of the rotation vector of a foot's step: 2 atan of each vector component over w.
float StepAngle(const float4& q)
{
    float w = q.w;
    if (std::fabs(w) < 1e-6f)
        w = 1e-6f;
    const v4 angles = _mm_mul_ps(Splat(2.0f), FastAtan(_mm_div_ps(Set(q.x, q.y, q.z, 0.0f), Splat(w))));
    return GetX(Length3(MotionZeroW(angles)));
}
} // namespace

float WrapClipTime(float x, float startTime, float stopTime, float cycleOffset, bool loop, float speed,
                   float& outNormalized, int32_t& outCycleCount, bool negative)
{
    float whole;
    const float fraction = std::modf(x + cycleOffset, &whole);
    float n;
    if (!loop)
    {
        n = std::fmin(std::fmax(x, 0.0f), 1.0f);
        outCycleCount = 0;
    }
    else
    {
        // modf cuts toward zero and keeps the sign, so -0.25 leaves a fraction of -0.25, which the
        // added 1 turns into 0.75 of the cycle.
        n = negative ? fraction + 1.0f : fraction;
        outCycleCount = SaturatingInt(whole);
    }
    // Reversal comes after wrapping: a looping 2.25 at speed -1 wraps to 0.25 and becomes 0.75,
    // which is 2.5 seconds in a clip from 1 to 3. signbit also holds for -0.0.
    if (std::signbit(speed))
        n = 1.0f - n;
    outNormalized = n;
    return startTime + (stopTime - startTime) * n;
}

void RepeatTransform(xform& out, const xform& transform, int32_t n)
{
    xform result{};
    // Composition by squaring: the product of n copies in log2(n) steps.
    xform power{transform.t, transform.q, float3{1.0f, 1.0f, 1.0f}};
    // The bits of n pick the powers to multiply: 5 is binary 101, so the result takes the
    // transform once and then its fourth power.
    for (uint32_t k = n < 1 ? 0u : uint32_t(n); k != 0; k >>= 1)
    {
        if (k & 1u)
            result = XformMul(result, power);
        if (k > 1)
            power = XformMul(power, power);
    }
    result.s = float3{1.0f, 1.0f, 1.0f};
    out = result;
}

void AddLoopCycles(xform& out, const xform& transform, const xform& start, const xform& stop, int32_t cycles,
                   float speed)
{
    if (cycles == 0)
    {
        out = transform;
        return;
    }
    // A negative speed plays the clip from stop to start, so cycles counted upwards then move
    // backwards, and a negative count moves forwards again.
    const bool backwards = (cycles < 0) != (speed < 0.0f);
    const xform delta = backwards ? XformInvMul(stop, start) : XformInvMul(start, stop);
    xform repeated;
    // INT32_MIN has no positive counterpart in int32, so negating it would overflow.
    RepeatTransform(repeated, delta, cycles == INT32_MIN ? INT32_MAX : (cycles < 0 ? -cycles : cycles));
    out = XformMul(repeated, transform);
}

float4 RotationFromAngularVelocity(const RootMotionFrame& frame)
{
    const v4 v = MotionZeroW(_mm_mul_ps(Load(frame.m_AngularVelocity), Splat(frame.m_DeltaTime)));
    const float theta = GetX(Length3(v));
    if (theta == 0.0f)
        return float4{0.0f, 0.0f, 0.0f, 1.0f};
    const v4 sc = SinCos(0.5f * theta);
    // Angular velocity 2 about y over 0.5 seconds gives theta 1, so y is sin 0.5, about 0.479, and
    // w is cos 0.5, about 0.878.
    const v4 axis = _mm_mul_ps(v, Splat(GetX(sc) / theta));
    float4 out = ToFloat4(axis);
    out.w = GetY(sc);
    return out;
}

void AngularVelocityFromRotation(RootMotionFrame& frame, const float4& rotation)
{
    const v4 q = QuatNormalize(Load(rotation));
    const v4 v = MotionZeroW(q);
    const float l = GetX(Length3(v));
    const float dt = frame.m_DeltaTime;
    if (l == 0.0f || dt == 0.0f)
    {
        frame.m_AngularVelocity = float4{};
        return;
    }
    const float c = std::fmax(1.0f - l * l, 0.0f);
    // l is the sine of half the angle and the square root its cosine. For l = 0.479 the angle is
    // about 1, which over 0.5 seconds is an angular speed of 2.
    const float angle = 2.0f * GetX(FastAtan(_mm_div_ss(_mm_set_ss(l), Sqrt(_mm_set_ss(c)))));
    Store(frame.m_AngularVelocity, _mm_mul_ps(v, Splat(angle / l / dt)));
}

void VelocitiesFromDelta(RootMotionFrame& frame, const xform& delta)
{
    const float dt = frame.m_DeltaTime;
    if (dt == 0.0f)
        frame.m_Velocity = float4{};
    else
        Store(frame.m_Velocity, MotionZeroW(_mm_div_ps(Load(delta.t), Splat(dt))));
    AngularVelocityFromRotation(frame, delta.q);
}

float WrapOrientationOffset(float degrees)
{
    const float a0 = degrees * kMotionDegreesToRadians;
    // Working on the magnitude shifted by π lets the truncation act as a floor. 270 degrees is
    // 4.712, shifted 7.854; less one turn and π that is -1.571, or -90 degrees.
    const float u = std::fabs(a0) + kPiFloat;
    const float w = u - kTwoPi * std::trunc(u / kTwoPi) - kPiFloat;
    return a0 < 0.0f ? -w : w;
}

void EvaluateClipMotion(const ClipMuscleConstant& clip, const ClipPlaybackInput& input,
                        const float* previousValues, const float* currentValues, RootMotionFrame& frame,
                        bool humanoid)
{
    ResetRootMotionFrame(frame);
    const bool motionCurves = ClipHasMotionCurves(clip);
    if (!motionCurves && !(ClipHasRootCurves(clip) || humanoid))
        return;
    const float c = input.m_CycleOffset + clip.m_CycleOffset;
    float previousWhole, currentWhole;
    std::modf(input.m_PreviousTime + c, &previousWhole);
    std::modf(input.m_Time + c, &currentWhole);
    const int32_t previousCycles = clip.m_LoopTime ? SaturatingInt(previousWhole) : 0;
    const int32_t currentCycles = clip.m_LoopTime ? SaturatingInt(currentWhole) : 0;

    xform root, previousRoot;
    ReadClipCurveTransform(root, clip, currentValues, kClipRootSlot);
    ReadClipCurveTransform(previousRoot, clip, previousValues, kClipRootSlot);
    xform mS, mE, mP, mC;
    if (motionCurves)
    {
        ReadClipDeltaStartTransform(mS, clip, kClipMotionSlot);
        ReadClipDeltaStopTransform(mE, clip, kClipMotionSlot);
        ReadClipCurveTransform(mP, clip, previousValues, kClipMotionSlot);
        ReadClipCurveTransform(mC, clip, currentValues, kClipMotionSlot);
    }
    else
    {
        xform s, e;
        ReadClipDeltaStartTransform(s, clip, kClipRootSlot);
        ReadClipDeltaStopTransform(e, clip, kClipRootSlot);
        const bool feet = clip.m_HeightFromFeet && humanoid;
        // The foot curves are relative to the root, so each is multiplied by the root before its
        // height is compared.
        auto sampledHeight = [&](const xform& x, const float* values)
        {
            if (!feet)
                return x.t.y;
            xform left, right;
            ReadClipCurveTransform(left, clip, values, kClipLeftFootSlot);
            ReadClipCurveTransform(right, clip, values, kClipRightFootSlot);
            return HeightFromFeet(x.t.y, XformMul(x, left), XformMul(x, right));
        };
        const float startHeight =
            feet ? HeightFromFeet(s.t.y, clip.m_LeftFootStartX, clip.m_RightFootStartX) : s.t.y;
        const float stopHeight =
            feet ? HeightFromFeet(
                       e.t.y, XformMul(clip.m_LeftFootStartX, Inverse(clip.m_DeltaPose.m_GoalArray[0].m_X)),
                       XformMul(clip.m_RightFootStartX, Inverse(clip.m_DeltaPose.m_GoalArray[1].m_X)))
                 : e.t.y;
        const float a = WrapOrientationOffset(clip.m_OrientationOffsetY);
        const v4 sc = SinCos(0.5f * a);
        const RootProjection projection{clip, Yaw(Load(s.q)), startHeight, s.t,
                                        Set(0.0f, GetX(sc), 0.0f, GetY(sc))};
        mS = projection.Project(s, startHeight);
        mE = projection.Project(e, stopHeight);
        mP = projection.Project(previousRoot, sampledHeight(previousRoot, previousValues));
        mC = projection.Project(root, sampledHeight(root, currentValues));
    }

    xform stepTarget = mC, reported = mC;
    bool still = false;
    if (clip.m_LoopTime)
    {
        // Times 0.9 and 1.1 without an offset give counts 0 and 1, so one cycle is added to the
        // target. At a steady 2 units per cycle the step is 2.2 - 1.8 = 0.4 instead of 0.2 - 1.8 =
        // -1.6. Two int32 counts can differ by more than int32 holds, hence the 64 bits.
        const int64_t passed = int64_t(currentCycles) - int64_t(previousCycles);
        AddLoopCycles(stepTarget, mC, mS, mE, int32_t(std::clamp<int64_t>(passed, -INT32_MAX, INT32_MAX)),
                      input.m_Speed);
        if (input.m_CountCyclesFromStart)
            AddLoopCycles(reported, mC, mS, mE, currentCycles, 0.0f);
    }
    else
        still = input.m_Time == input.m_PreviousTime;
    const xform delta = still ? xform{} : XformInvMul(mP, stepTarget);

    const float speed = std::fabs(input.m_Speed);
    // The clip seconds covered, divided by the speed, give the time the playback took: from 0.25
    // to 0.5 of a 4 second clip at speed 2 is 0.5 seconds. At speed 0 the velocities come out 0.
    frame.m_DeltaTime =
        speed == 0.0f ? 0.0f
                      : (input.m_Time - input.m_PreviousTime) * (clip.m_StopTime - clip.m_StartTime) / speed;
    VelocitiesFromDelta(frame, delta);
    // What the projection took out of the sampled root: mC times this gives the root back.
    frame.m_MotionX = XformInvMul(mC, root);
    if (input.m_RelativeToStart)
    {
        frame.m_RootX = XformInvMul(mS, reported);
        frame.m_StartX = xform{};
        frame.m_StopX = XformInvMul(mS, mE);
    }
    else
    {
        frame.m_RootX = reported;
        frame.m_StartX = mS;
        frame.m_StopX = mE;
    }
    if (!motionCurves)
        frame.m_PivotWeight = clip.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    // Mirroring by both the clip and the playback cancels out. This flips the transforms in place,
    // so it runs after they are filled.
    if (humanoid && clip.m_Mirror != (input.m_Mirror != 0))
    {
        MirrorTranslation(frame.m_Velocity);
        Store(frame.m_AngularVelocity,
              _mm_mul_ps(Load(frame.m_AngularVelocity), Set(1.0f, -1.0f, -1.0f, 1.0f)));
        for (xform* x : {&frame.m_MotionX, &frame.m_RootX, &frame.m_StartX, &frame.m_StopX})
            MirrorXform(*x);
    }
    if (humanoid)
    {
        struct Foot
        {
            int32_t slot;
            xform* step;
            float* speed;
            float* angularSpeed;
        };
        for (const Foot& foot : {Foot{kClipLeftFootSlot, &frame.m_LeftFootX, &frame.m_LeftFootSpeed,
                                      &frame.m_LeftFootAngularSpeed},
                                 Foot{kClipRightFootSlot, &frame.m_RightFootX, &frame.m_RightFootSpeed,
                                      &frame.m_RightFootAngularSpeed}})
        {
            xform before, after;
            ReadClipCurveTransform(before, clip, previousValues, foot.slot);
            ReadClipCurveTransform(after, clip, currentValues, foot.slot);
            *foot.step = XformInvMul(XformMul(previousRoot, before), XformMul(root, after));
            // With a delta time of 0 the speeds keep what the reset gave them.
            if (frame.m_DeltaTime != 0.0f)
            {
                *foot.speed = GetX(Length3(MotionZeroW(Load(foot.step->t)))) / frame.m_DeltaTime;
                *foot.angularSpeed = StepAngle(foot.step->q) / frame.m_DeltaTime;
            }
        }
    }
}
} // namespace motrix
