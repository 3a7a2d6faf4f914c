/*
 * Bends, lengthens and turns a three-joint limb towards a target by measuring joint positions in
 * the global pose and leaving its result in the local one. Rotations are built in global space,
 * multiplied onto the left of a joint's global rotation and brought back through
 * ComputeLocalPoseChain. The global pose must therefore match the local one on entry, and it is
 * refreshed from B to C after B changes, before C is measured again. Limb lengths that serve as
 * divisors are tested first, in a form that NaN fails too.
 */
#include "Runtime/Animation/Runtime/LimbSolver.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"

namespace motrix
{
using namespace math;

namespace
{
// The fourth float of a float3 slot would otherwise leak into quaternion sums; LimbRotation relies
// on a 0 there when it adds the scalar part.
v4 LimbZeroW(v4 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

v4 LimbT(const SkeletonPose& pose, int32_t node)
{
    return LimbZeroW(Load(pose.m_X[node].t));
}

float LimbLength(v4 v)
{
    return GetX(Length3(LimbZeroW(v)));
}

// (axis, w) normalised.
v4 LimbRotation(v4 axis, float w)
{
    return QuatNormalize(_mm_add_ps(LimbZeroW(axis), Set(0.0f, 0.0f, 0.0f, w)));
}

// The unit vector of v, or 0 for a zero vector.
v4 LimbDirection(v4 v)
{
    v = LimbZeroW(v);
    const v4 d = Dot3(v, v);
    // Rsqrt(0) is not finite and would make the product NaN, so the mask forces 0. Callers tell
    // the cases apart by a squared length of 1 or 0.
    return _mm_and_ps(_mm_cmpneq_ps(d, _mm_setzero_ps()), _mm_mul_ps(v, Rsqrt(d)));
}

// A bend axis for a straight limb: the mid joint's z axis (its "Stretch" muscle axis) without its
// part along the limb, else any direction across the limb.
v4 StraightLimbAxis(const Skeleton& skeleton, const SkeletonPose& global, int32_t b, v4 along)
{
    const int32_t axesIndex = skeleton.m_Node[b].m_AxesId;
    const v4 post = axesIndex >= 0 ? Load(skeleton.m_AxesArray[axesIndex].m_PostQ) : QuatIdentity();
    const v4 frame = QuatNormalize(QuatMul(Load(global.m_X[b].q), post));
    const v4 direction = LimbDirection(along);
    for (v4 candidate : {QuatMulVec(frame, Set(0.0f, 0.0f, 1.0f, 0.0f)), Set(0.0f, 0.0f, 1.0f, 0.0f),
                         Set(1.0f, 0.0f, 0.0f, 0.0f)})
    {
        // Removing the projection leaves 0 when the candidate runs exactly along the limb, and the
        // next one is tried. Global z and x cannot both do so, which leaves the last return to NaN
        // input.
        const v4 across = LimbDirection(_mm_sub_ps(candidate, _mm_mul_ps(direction, Dot3(direction, candidate))));
        if (GetX(Dot3(across, across)) > 0.5f)
            return across;
    }
    return Set(0.0f, 0.0f, 1.0f, 0.0f);
}
} // namespace

void StretchLimb(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& target,
                 const float4& stretch, SkeletonPose& local, SkeletonPose& global)
{
    (void)skeleton;
    const float reach = LimbLength(_mm_sub_ps(LimbT(global, b), LimbT(global, a))) + LimbLength(_mm_sub_ps(LimbT(global, c), LimbT(global, b)));
    const float k = stretch.x;
    if (!(reach > 0.0f) || !(k > 0.0f))
        return;
    const float r = LimbLength(_mm_sub_ps(LimbZeroW(Load(target)), LimbT(global, a))) / reach;
    if (r <= 1.0f - k)
        return;
    // x runs from 0 at r = 1 - k to 1 at r = 1 + k, so the stretch sets in without a jump. With k
    // = 0.1 and r = 1, x is 0.5 and both translations grow by 1 + 0.1 × 0.25 = 1.025.
    const float x = std::clamp((r - (1.0f - k)) / (2.0f * k), 0.0f, 1.0f);
    const v4 f = Splat(1.0f + k * x * x);
    Store(local.m_X[b].t, _mm_mul_ps(Load(local.m_X[b].t), f));
    Store(local.m_X[c].t, _mm_mul_ps(Load(local.m_X[c].t), f));
}

void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const xform& goal, float weight,
                      SkeletonPose& local, SkeletonPose& global)
{
    const v4 qa0 = Load(local.m_X[a].q);
    const v4 qb0 = Load(local.m_X[b].q);
    // B restarts from axis values with y dropped and z cut to nine tenths: (10, 5, 20) becomes
    // (10, 0, 18). The globals must follow before the lengths and the bend normal are measured.
    float4 values = RotationToAxes(skeleton, local, b);
    values = float4{values.x, 0.0f, 0.9f * values.z, 0.0f};
    AxesToRotation(skeleton, local, values, b);
    ComputeGlobalPoseChain(skeleton, local, global, c, b);

    const v4 target = LimbZeroW(Load(goal.t));
    const v4 ab = _mm_sub_ps(LimbT(global, b), LimbT(global, a));
    const v4 bc = _mm_sub_ps(LimbT(global, c), LimbT(global, b));
    const float la = LimbLength(ab), lb = LimbLength(bc);
    if (!(la * lb > 0.0f))
        return;
    const float e = LimbLength(_mm_sub_ps(target, LimbT(global, a)));
    const float current = LimbLength(_mm_sub_ps(LimbT(global, c), LimbT(global, a)));
    // Law of cosines for the inner angle at B, wanted (cos1) and present (cos0). The clamp keeps
    // FastAcos from NaN, so a target out of reach straightens the limb. With la = lb = e = 1, a
    // straight limb goes from 180° to 60°, and h, half the turn as a quaternion needs, is 60°.
    const float cos1 = std::clamp((la * la + lb * lb - e * e) / (la * lb) / 2.0f, -1.0f, 1.0f);
    const float cos0 = std::clamp((la * la + lb * lb - current * current) / (la * lb) / 2.0f, -1.0f, 1.0f);
    const v4 angles = FastAcos(Set(cos1, cos0, 0.0f, 0.0f));
    const float h = (GetY(angles) - GetX(angles)) * 0.5f;
    v4 normal = LimbDirection(Cross(ab, bc));
    if (GetX(Dot3(normal, normal)) < 0.5f)
        normal = StraightLimbAxis(skeleton, global, b, ab);
    const v4 sine = FastSinCos(Splat(h), Splat(-0.25f));
    const v4 cosine = FastSinCos(Splat(h), _mm_setzero_ps());
    const v4 bend = _mm_add_ps(_mm_mul_ps(normal, sine), Set(0.0f, 0.0f, 0.0f, GetX(cosine)));
    Store(global.m_X[b].q, QuatNormalize(QuatMul(bend, Load(global.m_X[b].q))));
    ComputeLocalPoseChain(skeleton, global, local, b, b);
    const v4 qb = QuatAlign(qb0, Load(local.m_X[b].q));
    // Aligning first matters because q and -q are the same rotation, and mixing opposite signs
    // would pass near zero.
    Store(local.m_X[b].q, QuatNormalize(_mm_add_ps(qb0, _mm_mul_ps(Splat(weight), _mm_sub_ps(qb, qb0)))));
    ComputeGlobalPoseChain(skeleton, local, global, c, b);

    const v4 u = _mm_sub_ps(LimbT(global, c), LimbT(global, a));
    const v4 toTarget = _mm_sub_ps(target, LimbT(global, a));
    // Yields the half-angle quaternion without trigonometry: perpendicular unit vectors give
    // vector length 1 and scalar 1, a 90° turn. Exactly opposite vectors give all zeros, which
    // QuatNormalize turns into the identity.
    const v4 aim = LimbRotation(Cross(u, toTarget), LimbLength(u) * LimbLength(toTarget) + GetX(Dot3(u, toTarget)));
    Store(global.m_X[a].q, QuatNormalize(QuatMul(aim, Load(global.m_X[a].q))));
    ComputeLocalPoseChain(skeleton, global, local, a, a);
    // p is the share of the old rotation that A keeps: 0.0625 at weight 0.5, where B keeps half.
    const float p = GetX(FastPow(Splat(1.0f - weight), Splat(4.0f)));
    const v4 qa = Load(local.m_X[a].q);
    const v4 qa0Aligned = QuatAlign(qa, qa0);
    Store(local.m_X[a].q, QuatNormalize(_mm_add_ps(qa, _mm_mul_ps(Splat(p), _mm_sub_ps(qa0Aligned, qa)))));
}

void AlignLimbToHint(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& hint, float weight,
                     SkeletonPose& local, SkeletonPose& global, float distanceFactor)
{
    const v4 ac = _mm_sub_ps(LimbT(global, c), LimbT(global, a));
    const float acLength = LimbLength(ac);
    if (!(acLength > 0.0f))
        return;
    const v4 n = _mm_div_ps(ac, Splat(acLength));
    const v4 toHint = _mm_sub_ps(LimbZeroW(Load(hint)), LimbT(global, a));
    const v4 ab = _mm_sub_ps(LimbT(global, b), LimbT(global, a));
    // Only the parts across the A-to-C axis are compared, so the turn runs about that axis and C
    // stays on it.
    const v4 hintAcross = _mm_sub_ps(toHint, _mm_mul_ps(n, Dot3(toHint, n)));
    const v4 boneAcross = _mm_sub_ps(ab, _mm_mul_ps(n, Dot3(ab, n)));
    const float hLength = LimbLength(hintAcross), bLength = LimbLength(boneAcross);
    // A hint on the axis leaves a rounding residue across it whose direction means nothing; one
    // within 1e-5 of the hint's distance counts as on the axis.
    if (!(bLength > 0.0f) || !(hLength > 1e-5f * LimbLength(toHint)))
        return;
    const float limb = LimbLength(ab) + LimbLength(_mm_sub_ps(LimbT(global, c), LimbT(global, b)));
    const float near = distanceFactor * limb;
    if (bLength <= near)
        return;
    // Ramps from 0 at near to 1 at twice near: with near = 0.05, a distance of 0.075 gives 0.5. A
    // near of 0 takes the first branch and never divides.
    const float fade = bLength > 2.0f * near ? 1.0f : 1.0f - (2.0f * near - bLength) / near;
    const float w = fade * weight;
    const float b2h2 = GetX(Dot3(boneAcross, boneAcross)) * GetX(Dot3(hintAcross, hintAcross));
    const float lengths = b2h2 > 0.0f ? std::sqrt(b2h2) : 0.0f;
    // The weight scales only the vector part, so the angle is not proportional to it: a 90° turn
    // at w = 0.5 becomes 2 atan(0.5), about 53°.
    const v4 r = LimbRotation(_mm_mul_ps(Splat(w), Cross(boneAcross, hintAcross)),
                              lengths + GetX(Dot3(boneAcross, hintAcross)));
    Store(global.m_X[a].q, QuatNormalize(QuatMul(r, Load(global.m_X[a].q))));
    ComputeLocalPoseChain(skeleton, global, local, a, a);
}
} // namespace motrix
