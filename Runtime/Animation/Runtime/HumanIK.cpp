/*
 * Bends a human skeleton pose towards look-at and limb goals, then spreads limb twist and writes
 * the result into the avatar's full skeleton pose. EvaluateAvatarIKPass drives both halves in that
 * order, and they meet in the scratch local pose: the solver changes it and the write step reads
 * it. During the solve, global transforms are a cache of the local ones, so a chain is recomputed
 * after its joints turn and before its positions are read again. The twist helpers use a separate
 * work pose, because they overwrite a parent rotation in it.
 */
#include "Runtime/Animation/Runtime/HumanIK.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/LimbSolver.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"

namespace motrix
{
using namespace math;

namespace
{
// The twist pairs (upper bone, lower bone) in order, with the twist factor each uses.
enum LimbTwistFactor
{
    // These values index the factors array in DistributeLimbTwists, so the two lists must keep the
    // same order.
    kLimbArmTwist,
    kLimbForeArmTwist,
    kLimbUpperLegTwist,
    kLimbLegTwist,
};
struct LimbTwistPair
{
    int32_t a;
    int32_t b;
    LimbTwistFactor factor;
};
// The lower pair of a limb comes first. Scaling the upper arm's twist pushes the remainder into
// the lower arm's local rotation; were that pair first, the forearm factor would then scale this
// remainder as well as the forearm's own twist.
constexpr LimbTwistPair kLimbTwistPairs[8] = {
    {kHumanLeftLowerArm, kHumanLeftHand, kLimbForeArmTwist},    {kHumanLeftUpperArm, kHumanLeftLowerArm, kLimbArmTwist},
    {kHumanRightLowerArm, kHumanRightHand, kLimbForeArmTwist},  {kHumanRightUpperArm, kHumanRightLowerArm, kLimbArmTwist},
    {kHumanLeftLowerLeg, kHumanLeftFoot, kLimbLegTwist},        {kHumanLeftUpperLeg, kHumanLeftLowerLeg, kLimbUpperLegTwist},
    {kHumanRightLowerLeg, kHumanRightFoot, kLimbLegTwist},      {kHumanRightUpperLeg, kHumanRightLowerLeg, kLimbUpperLegTwist},
};

// In degrees, the unit FixEndTwist measures twist in.
constexpr float kEndTwistTolerance = 0.05f;
constexpr float kHintDistanceFactor = 0.05f;

// Clears the fourth lane, which for a loaded float3 holds its unused member and must not leak into
// sums, lengths or dot products.
v4 IKZeroW(v4 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

// A negative axes id marks a node without joint axes and gives null. The node itself must be a
// valid index, so callers test for unmapped bones first.
const Axes* IKNodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[node].m_AxesId;
    return axes < 0 ? nullptr : &skeleton.m_AxesArray[axes];
}

// Without axes the identity stands in, so the axis frame of such a node is simply its global
// rotation.
v4 IKPostQ(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = IKNodeAxes(skeleton, node);
    return axes != nullptr ? Load(axes->m_PostQ) : QuatIdentity();
}

v4 IKAxisFrame(const Skeleton& skeleton, const SkeletonPose& global, int32_t node)
{
    return QuatNormalize(QuatMul(Load(global.m_X[node].q), IKPostQ(skeleton, node)));
}

// The Y axis of q's frame: the second column of its rotation matrix.
v4 IKYAxis(v4 q)
{
    // Only the Y column is computed, and the formula holds for a unit quaternion. Head look lines
    // and foot frames are read through it.
    const float x = GetX(q), y = GetY(q), z = GetZ(q), w = GetW(q);
    return Set(2.0f * (x * y - w * z), 2.0f * (y * y + w * w) - 1.0f, 2.0f * (y * z + w * x), 0.0f);
}

float IKClamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

bool IKHasHumanSkeleton(const AvatarConstant& avatar)
{
    return !avatar.m_Human.IsNull() && !avatar.m_Human->m_Skeleton.IsNull() && avatar.m_Human->m_Skeleton->m_Count > 0;
}

// The orientation of node j relative to the parent of node i, computed in the work pose.
v4 TwistRelativeRotation(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& work, int32_t i, int32_t j)
{
    const int32_t parent = skeleton.m_Node[i].m_ParentId;
    // With the parent set to identity, the chain product from i down to j comes out relative to
    // that parent. This overwrites the work pose, so it must not be the same object as the local
    // pose.
    if (parent >= 0)
        Store(work.m_X[parent].q, QuatIdentity());
    ComputeGlobalRotationChain(skeleton, local, work, j, i);
    return Load(work.m_X[j].q);
}

// Node j back to the orientation m relative to node i's parent, through its local rotation.
void TwistRestoreRelativeRotation(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& work, int32_t i, int32_t j,
                             v4 m)
{
    // Node i may have changed since m was taken, so the chain down to j is rebuilt first. This
    // relies on the parent of i still being identity in the work pose, as TwistRelativeRotation
    // left it. Overwriting j with m then makes its local rotation absorb whatever i gained or
    // lost.
    ComputeGlobalRotationChain(skeleton, local, work, j, i);
    Store(work.m_X[j].q, m);
    ComputeLocalRotationChain(skeleton, work, local, j, j);
}

// Turns joint n by r: its global rotation first, then its local rotation from its parent's.
void IKTurnJoint(const Skeleton& skeleton, SkeletonPose& global, SkeletonPose& local, int32_t n, v4 r)
{
    // The parent's global rotation must be current here, since the local rotation is derived from
    // it. Nodes below n keep their old global transforms until the caller recomputes the chain.
    Store(global.m_X[n].q, QuatNormalize(QuatMul(r, Load(global.m_X[n].q))));
    ComputeLocalRotationChain(skeleton, global, local, n, n);
}

float3 IKFloat3(v4 v)
{
    return ToFloat3(v);
}
} // namespace

void DistributeTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, int32_t a, int32_t b,
                     const float4& factor)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t i = human.m_HumanBoneIndex[a], j = human.m_HumanBoneIndex[b];
    if (i < 0 || j < 0 || IKNodeAxes(skeleton, i) == nullptr)
        return;
    // The orientation of j is saved before i changes and put back at the end. A factor of 1 leaves
    // the twist on i, 0 hands all of it to j, and 0.5 splits it in halves.
    const v4 m = TwistRelativeRotation(skeleton, local, work, i, j);
    const float4 q0 = local.m_X[i].q;
    float4 values = RotationToAxes(skeleton, local, i);
    values.x *= factor.x;
    AxesToRotation(skeleton, local, values, i);
    // Turns the bone's X axis back to the direction it had in q0, so that i differs from its old
    // rotation only by a roll about the bone.
    AlignBoneAxis(skeleton, q0, local.m_X[i].q, i);
    TwistRestoreRelativeRotation(skeleton, local, work, i, j, m);
}

void FixEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, int32_t a, int32_t b,
                 float tolerance, int32_t iterations)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t i = human.m_HumanBoneIndex[a], j = human.m_HumanBoneIndex[b];
    if (i < 0 || j < 0)
        return;
    const Axes* x = IKNodeAxes(skeleton, i);
    const Axes* y = IKNodeAxes(skeleton, j);
    if (x == nullptr || y == nullptr)
        return;
    const v4 m = TwistRelativeRotation(skeleton, local, work, i, j);
    const float4 q0 = local.m_X[i].q;
    // The local rotations at which each joint's axis frame is the identity: PreQ and PostQ cancel
    // in the product measured in the loop, so a joint set to this has no twist.
    const v4 ri = QuatNormalize(QuatMul(Load(x->m_PreQ), QuatConj(Load(x->m_PostQ))));
    const v4 rj = QuatNormalize(QuatMul(Load(y->m_PreQ), QuatConj(Load(y->m_PostQ))));
    float previous = 0.0f;
    for (int32_t k = 0; k < iterations; ++k)
    {
        // Expresses j's local rotation in its own joint axes. The x to w ratio is the tangent of
        // half the twist, so 0.01 gives about 1.15 degrees, well above a tolerance of 0.05.
        const v4 axes =
            QuatNormalize(QuatMul(QuatMul(QuatConj(Load(y->m_PreQ)), Load(local.m_X[j].q)), Load(y->m_PostQ)));
        float w = GetW(axes);
        // Keeps the division finite when the twist is near 180 degrees and w is close to 0.
        if (std::fabs(w) < 1e-6f)
            w = 1e-6f;
        const float twist = std::fabs(2.0f * std::atan(GetX(axes) / w) * 57.29578f);
        if (twist < tolerance || (k >= 2 && twist > previous))
            return;
        previous = twist;
        if (k == 0)
        {
            // Both joints start from zero rotation, so the step below moves the whole of m onto i.
            Store(local.m_X[i].q, ri);
            Store(local.m_X[j].q, rj);
        }
        ComputeGlobalRotationChain(skeleton, local, work, j, i);
        const v4 n = Load(work.m_X[j].q);
        // n is where j ends up now and m is where it must be, so m times the inverse of n, applied
        // to i, carries j exactly to m. Realigning i's bone direction then disturbs j again, and
        // the restore step gives j just the bend that is left.
        Store(local.m_X[i].q, QuatNormalize(QuatMul(QuatMul(m, QuatConj(n)), Load(local.m_X[i].q))));
        AlignBoneAxis(skeleton, q0, local.m_X[i].q, i);
        TwistRestoreRelativeRotation(skeleton, local, work, i, j, m);
    }
}

void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work)
{
    // Listed in the order of LimbTwistFactor, which picks the entry for each pair.
    const float factors[4] = {human.m_ArmTwist, human.m_ForeArmTwist, human.m_UpperLegTwist, human.m_LegTwist};
    for (const LimbTwistPair& pair : kLimbTwistPairs)
    {
        const float f = factors[pair.factor];
        DistributeTwist(human, local, work, pair.a, pair.b, float4{f, f, f, f});
    }
}

void WriteHumanToAvatarPose(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarPoseOutput& output,
                            const AvatarRuntimeRecord& record, AvatarScratch& scratch)
{
    (void)input;
    if (!IKHasHumanSkeleton(avatar) || output.m_SkeletonPose == nullptr || avatar.m_AvatarSkeleton.IsNull() ||
        avatar.m_AvatarSkeletonPose.IsNull() || scratch.m_HumanSkeletonLocalPose == nullptr ||
        scratch.m_HumanSkeletonGlobalPose == nullptr || scratch.m_HumanSkeletonWorkPose == nullptr ||
        avatar.m_HumanSkeletonIndexCount == 0)
        return;
    const Human& human = *avatar.m_Human.Get();
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const Skeleton& avatarSkeleton = *avatar.m_AvatarSkeleton.Get();
    SkeletonPose& working = *scratch.m_HumanSkeletonGlobalPose;
    SkeletonPose& pose = *output.m_SkeletonPose;
    // The twist steps run on a copy, so the scratch local pose keeps the solver's result. The
    // global pose serves as the buffer because its contents are no longer needed once the solve is
    // over.
    CopySkeletonPose(*scratch.m_HumanSkeletonLocalPose, working);
    DistributeLimbTwists(human, working, *scratch.m_HumanSkeletonWorkPose);
    // The default pose goes in first because the final copy touches mapped nodes only; the others
    // keep what is written here.
    CopySkeletonPose(*avatar.m_AvatarSkeletonPose.Get(), pose);
    if (pose.m_Count > 0)
        pose.m_X[0] = record.m_AvatarX;
    const int32_t c = avatar.m_HumanSkeletonIndexArray[0];
    if (skeleton.m_Count > 1 && c >= 0 && uint32_t(c) < pose.m_Count)
    {
        // The body root of human node 0 moves into human node 1 relative to avatar node c.
        ComputeGlobalPoseChain(skeleton, working, working, 1, 1);
        ComputeGlobalPoseChain(avatarSkeleton, pose, pose, c, 0);
        // Order matters: node 0 takes c's global transform while the avatar chain is still global,
        // so that node 1 can be made local to it. With translations only, a human node 1 at height
        // 1.0 and c at 0.2 give node 1 a local height of 0.8.
        working.m_X[0] = pose.m_X[c];
        ComputeLocalPoseChain(avatarSkeleton, pose, pose, c, 0);
        ComputeLocalPoseChain(skeleton, working, working, 1, 1);
        // By now c is local again. Storing that in human node 0 makes the copy below write c's own
        // value back, so c does not move.
        working.m_X[0] = pose.m_X[c];
    }
    // The count is held to the human pose's size, since the index array may be longer than the
    // pose.
    CopyPoseByIndexMap(working, pose, std::min(avatar.m_HumanSkeletonIndexCount, working.m_Count),
                       avatar.m_HumanSkeletonIndexArray.Get());
}

float4 GetDefaultHintPosition(const Human& human, const SkeletonPose& global, uint32_t goal)
{
    const HumanLimb& limb = kHumanLimbTable[goal];
    const int32_t mid = human.m_HumanBoneIndex[limb.middle];
    const int32_t end = human.m_HumanBoneIndex[limb.end];
    // An unmapped middle bone yields the zero point. A leg without an end bone falls through to
    // the arm case and uses the middle joint itself. The global pose must already be filled for
    // both bones.
    if (mid < 0)
        return float4{};
    const float3& knee = global.m_X[mid].t;
    if (!IsLegGoal(goal) || end < 0)
        return float4{knee.x, knee.y, knee.z, knee.unused};
    const v4 y = IKYAxis(IKAxisFrame(*human.m_Skeleton.Get(), global, end));
    // With a scale of 1.0 the hint lies 0.25 units from the knee, so its distance grows with the
    // size of the human.
    return ToFloat4(_mm_sub_ps(IKZeroW(Load(knee)), _mm_mul_ps(y, Splat(0.25f * human.m_Scale))));
}

void SetGoalRotation(const Human& human, const float4& rotation, uint32_t goal, SkeletonPose& local,
                     SkeletonPose& global, SkeletonPose& work)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const HumanLimb& limb = kHumanLimbTable[goal];
    const int32_t n = human.m_HumanBoneIndex[limb.goalBone];
    if (n < 0)
        return;
    const int32_t p = skeleton.m_Node[n].m_ParentId;
    // The parent's global rotation must be current, which SolveHumanIK ensures by recomputing the
    // chain just before the call. A root node takes the goal rotation unchanged.
    const v4 parent = p >= 0 ? Load(global.m_X[p].q) : QuatIdentity();
    Store(local.m_X[n].q, QuatNormalize(QuatMul(QuatConj(parent), Load(rotation))));
    // One round is enough for the middle joint to take the twist, because the first round already
    // rebuilds both joints from zero rotation.
    FixEndTwist(human, local, work, limb.middle, limb.end, kEndTwistTolerance, 1);
}

void SolveHumanIK(const Human& human, HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work)
{
    // The global pose must match the local pose on entry. The chains recomputed below start at the
    // spine or hips and read the transforms above them as they stand.
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t* bone = human.m_HumanBoneIndex;
    const int32_t hips = bone[kHumanHips], spine = bone[kHumanSpine], chest = bone[kHumanChest];
    const int32_t neck = bone[kHumanNeck], head = bone[kHumanHead];
    const int32_t eyes[2] = {bone[kHumanLeftEye], bone[kHumanRightEye]};
    const float c = IKClamp01(pose.m_LookAtWeight.x), b = IKClamp01(pose.m_LookAtWeight.y);
    const float h = IKClamp01(pose.m_LookAtWeight.z), e = IKClamp01(pose.m_LookAtWeight.w);
    const float3 lookAxis{0.0f, 1.0f, 0.0f};

    // Look-at comes before the limbs because turning the spine and chest also moves the arms that
    // hang from them.
    if (head >= 0 && spine >= 0)
    {
        v4 eyeMid = _mm_setzero_ps();
        const bool bothEyes = eyes[0] >= 0 && eyes[1] >= 0;
        // Halfway between the eyes in the human's own skeleton pose, used as an offset in the
        // head's space. It is a fixed offset, so eye rotations do not shift the look origin.
        if (bothEyes)
            eyeMid = _mm_mul_ps(_mm_add_ps(IKZeroW(Load(human.m_SkeletonPose->m_X[eyes[0]].t)),
                                           IKZeroW(Load(human.m_SkeletonPose->m_X[eyes[1]].t))),
                                Splat(0.5f));
        // These are lambdas so that each use reads the head's current global transform, which
        // changes as joints below it in the chain are turned.
        auto headPosition = [&] { return IKFloat3(IKZeroW(Load(global.m_X[head].t))); };
        auto headFrame = [&] { return ToFloat4(IKAxisFrame(skeleton, global, head)); };
        auto lookOrigin = [&]
        {
            const xform& x = global.m_X[head];
            if (!bothEyes)
                return headPosition();
            return IKFloat3(IKZeroW(_mm_add_ps(Load(x.t), QuatMulVec(Load(x.q), _mm_mul_ps(Load(x.s), eyeMid)))));
        };
        v4 target = IKZeroW(Load(pose.m_LookAtPosition));
        if (c > 0.0f)
        {
            const v4 origin = Load(lookOrigin());
            const v4 v = _mm_sub_ps(target, origin);
            const v4 d = Length3(v);
            // The look line runs along minus Y of the head's axis frame. u gets the length of v,
            // so turning u onto the target line also keeps the target's distance.
            const v4 u = _mm_mul_ps(_mm_sub_ps(_mm_setzero_ps(), d), IKYAxis(Load(headFrame())));
            // The unnormalised shortest arc from u to v. Once normalised and with w non-negative,
            // w is the cosine of half the angle between look line and target, which is what hc is
            // compared with.
            v4 r = _mm_add_ps(IKZeroW(Cross(u, v)),
                              Set(0.0f, 0.0f, 0.0f, GetX(Dot3(u, v)) + GetX(Length3(u)) * GetX(Length3(v))));
            r = QuatNormalize(QuatNormalize(r));
            if (GetW(r) < 0.0f)
                r = _mm_sub_ps(_mm_setzero_ps(), r);
            const float cone = ((1.0f - c) * 180.0f * 0.017453292f) * 0.5f;
            const float hc = GetX(FastSinCos(Splat(cone), _mm_setzero_ps()));
            // A target outside the cone lands inside it, not on its edge. With c at 0.5 the limit
            // is 90 degrees and hc is 0.707; a target 120 degrees away has w 0.5, so k is 0.293
            // and the pulled target ends about 75 degrees from the look line.
            if (hc > GetW(r))
            {
                const float k = (hc - GetW(r)) / hc;
                const v4 pulled = Set(GetX(r) * (1.0f - k), GetY(r) * (1.0f - k), GetZ(r) * (1.0f - k), hc + (1.0f - hc) * k);
                target = IKZeroW(_mm_add_ps(origin, QuatMulVec(pulled, u)));
            }
        }
        const float3 t = IKFloat3(target);
        if (b > 0.0f)
        {
            // With a chest the spine takes half the body weight and the chest the full one: 0.8
            // gives 0.4, then 0.8. Without a chest the spine takes it all.
            const float ws = chest >= 0 ? b * 0.5f : b;
            IKTurnJoint(skeleton, global, local, spine,
                      Load(AimRotation(global.m_X[spine].t, headPosition(), headFrame(), lookAxis, t, ws)));
            if (chest >= 0)
            {
                // The spine's turn has moved the chest and head, so the chest must aim from their
                // new places and corrects only what remains.
                ComputeGlobalPoseChain(skeleton, local, global, head, spine);
                IKTurnJoint(skeleton, global, local, chest,
                          Load(AimRotation(global.m_X[chest].t, headPosition(), headFrame(), lookAxis, t, b)));
            }
        }
        if (h > 0.0f)
        {
            ComputeGlobalPoseChain(skeleton, local, global, head, spine);
            if (neck >= 0)
                IKTurnJoint(skeleton, global, local, neck,
                          Load(AimRotation(global.m_X[neck].t, lookOrigin(), headFrame(), lookAxis, t, h * 0.5f)));
            // The look origin is not the head joint, so it swings as the head turns and one aim is
            // not exact. Each round measures again from the new pose; a head weight of 0.5 applies
            // 0.25 per round.
            for (int iteration = 0; iteration < 3; ++iteration)
            {
                IKTurnJoint(skeleton, global, local, head,
                          Load(AimRotation(global.m_X[head].t, lookOrigin(), headFrame(), lookAxis, t, h * h)));
                ComputeGlobalPoseChain(skeleton, local, global, head, head);
            }
        }
        if (e > 0.0f)
            for (int32_t eye : eyes)
            {
                if (eye < 0)
                    continue;
                ComputeGlobalPoseChain(skeleton, local, global, eye, spine);
                const float4 frame = ToFloat4(IKAxisFrame(skeleton, global, eye));
                // An eye turns about its own position and looks along plus X of its axis frame,
                // hence the reversed axis passed here.
                IKTurnJoint(skeleton, global, local, eye,
                          Load(AimRotation(global.m_X[eye].t, global.m_X[eye].t, frame, float3{-1.0f, 0.0f, 0.0f}, t, e)));
            }
    }

    // The limb chains below are recomputed from the hips, so without them neither position nor
    // rotation goals are applied.
    if (hips < 0)
        return;
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        HumanGoal& goal = pose.m_GoalArray[g];
        const HumanLimb& limb = kHumanLimbTable[g];
        const int32_t top = bone[limb.top], mid = bone[limb.middle], end = bone[limb.end];
        if (top < 0 || mid < 0 || end < 0)
            continue;
        if (goal.m_WeightT > 0.0f)
        {
            ComputeGlobalPoseChain(skeleton, local, global, end, hips);
            const float wt = IKClamp01(goal.m_WeightT);
            const v4 current = IKZeroW(Load(global.m_X[end].t));
            // The stretch aims at a point moved from the limb's present end towards the goal by
            // the weight, while the two-bone solve gets the full goal and the weight separately.
            // Stretch is weighted too: 0.5 with a limb stretch of 0.1 gives 0.05.
            const v4 reach = _mm_add_ps(current, _mm_mul_ps(_mm_sub_ps(IKZeroW(Load(goal.m_X.t)), current), Splat(wt)));
            const float k = wt * (IsLegGoal(g) ? human.m_LegStretch : human.m_ArmStretch);
            StretchLimb(skeleton, top, mid, end, ToFloat4(reach), float4{k, k, k, k}, local, global);
            // The stretch step works on the limb's joints, so their global transforms are
            // refreshed before the bend is solved from them.
            ComputeGlobalPoseChain(skeleton, local, global, end, top);
            SolveTwoBoneLimb(skeleton, top, mid, end, goal.m_X, wt, local, global);
        }
        // The hint follows the reach so that it turns the limb as already bent, and it can act
        // without a position weight.
        if (goal.m_HintWeightT > 0.0f)
        {
            ComputeGlobalPoseChain(skeleton, local, global, end, top);
            const float3& hint = goal.m_HintT;
            AlignLimbToHint(skeleton, top, mid, end, float4{hint.x, hint.y, hint.z, 0.0f}, IKClamp01(goal.m_HintWeightT),
                            local, global, kHintDistanceFactor);
        }
    }
    // Rotations wait until the limbs are placed: solving a limb afterwards would carry the hand or
    // foot along and spoil its goal rotation.
    for (uint32_t g = 0; g < kHumanGoalCount; ++g)
    {
        HumanGoal& goal = pose.m_GoalArray[g];
        const HumanLimb& limb = kHumanLimbTable[g];
        const int32_t n = bone[limb.goalBone], end = bone[limb.end];
        // Written as a negated test so that a NaN weight is skipped as well.
        if (n < 0 || end < 0 || !(goal.m_WeightR > 0.0f))
            continue;
        ComputeGlobalPoseChain(skeleton, local, global, end, hips);
        const v4 post = IKPostQ(skeleton, n);
        const v4 current = QuatNormalize(QuatMul(Load(global.m_X[n].q), post));
        // Brings the goal quaternion to the same sign as the current one, since q and -q are the
        // same rotation and blending across signs would take the long way round.
        const v4 wanted = QuatAlign(current, Load(goal.m_X.q));
        const float wr = IKClamp01(goal.m_WeightR);
        // A normalised linear blend: a weight of 0.5 towards a goal 90 degrees away gives 45. The
        // goal describes the axis frame, so the post rotation is taken off again below to get the
        // bone's own rotation.
        const v4 frame = QuatNormalize(_mm_add_ps(current, _mm_mul_ps(_mm_sub_ps(wanted, current), Splat(wr))));
        SetGoalRotation(human, ToFloat4(QuatNormalize(QuatMul(frame, QuatConj(post)))), g, local, global, work);
    }
}

void EvaluateHumanIK(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarPoseOutput& output,
                     AvatarRuntimeRecord& record, AvatarScratch& scratch, uint8_t defaultHints)
{
    (void)input;
    if (!IKHasHumanSkeleton(avatar) || output.m_Pose == nullptr || scratch.m_HumanSkeletonLocalPose == nullptr ||
        scratch.m_HumanSkeletonGlobalPose == nullptr || scratch.m_HumanSkeletonWorkPose == nullptr)
        return;
    const Human& human = *avatar.m_Human.Get();
    HumanPose& pose = *output.m_Pose;
    SkeletonPose& local = *scratch.m_HumanSkeletonLocalPose;
    SkeletonPose& global = *scratch.m_HumanSkeletonGlobalPose;
    const float4& look = pose.m_LookAtWeight;
    bool active = look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f;
    for (uint32_t g = 0; g < kHumanGoalCount && !active; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        active = goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    }
    // Set even when no solve follows, because WriteHumanToAvatarPose reads this pose afterwards
    // and needs the root in place.
    local.m_X[0] = pose.m_RootX;
    if (active || defaultHints != 0)
    {
        ComputeGlobalPose(*human.m_Skeleton.Get(), local, global);
        // Runs on the pose before the solve and replaces the hint positions of all goals,
        // including ones set by the caller. Hint weights are left alone, so a default hint has no
        // effect unless its weight is positive.
        if (defaultHints == 1)
            for (uint32_t g = 0; g < kHumanGoalCount; ++g)
            {
                const float4 hint = GetDefaultHintPosition(human, global, g);
                pose.m_GoalArray[g].m_HintT = float3{hint.x, hint.y, hint.z, hint.w};
            }
        if (active)
            SolveHumanIK(human, pose, local, global, *scratch.m_HumanSkeletonWorkPose);
    }
    // Recorded before the weights are cleared and whether or not the solver ran; these are the
    // goal transforms, not the solved feet.
    record.m_LeftFootX = pose.m_GoalArray[kLeftFootGoal].m_X;
    record.m_RightFootX = pose.m_GoalArray[kRightFootGoal].m_X;
    // Goals last for one evaluation: a caller that wants IK next time must set its weights again.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    pose.m_LookAtWeight = float4{};
}

void EvaluateAvatarIKPass(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarPoseOutput& output,
                          AvatarRuntimeRecord& record, AvatarScratch& scratch)
{
    if (scratch.m_IKPassFlag == 0)
        return;
    // The solve comes first because the write step copies the local pose it leaves. With the flag
    // at 0 the output skeleton pose is not touched.
    EvaluateHumanIK(avatar, input, output, record, scratch, scratch.m_DefaultHintsFlag);
    WriteHumanToAvatarPose(avatar, input, output, record, scratch);
}
} // namespace motrix
