/*
 * Turns an evaluated human pose into a local pose of the human skeleton in two stages.
 * BuildHumanSkeletonPose checks its inputs, keeps a copy of the graph's pose where one is needed
 * and hands over to HumanPoseToSkeletonPose, which writes muscles as joint rotations, measures the
 * body's mass centre and orientation from the resulting global pose and re-expresses the hips
 * relative to them. Foot goals are limited afterwards, because they must already be placed in
 * avatar space. The state carried from frame to frame is the stored foot transforms in the runtime
 * record; the skeleton poses are caller-owned scratch that later steps overwrite in a fixed order.
 */
#include "Runtime/Animation/Runtime/HumanSkeletonPose.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"

namespace motrix
{
using namespace math;

namespace
{
// The muscles driving each body bone's z, y and x axis values; -1 leaves the axis at 0.
struct BoneMuscleSlots
{
    // Declared z first, so a table row reads in muscle order, while AxesToRotation is given x, y,
    // z. Row {18, 19, 20} therefore passes muscle 20 as x, 19 as y and 18 as z.
    int8_t z, y, x;
};
// Indexed by human bone slot, so the row order is tied to the bone numbering. The muscle numbers
// appear again as literals and constants in FoldMissingBoneMuscles and have to change together
// with it. Slot 0, the hips, has no muscles.
constexpr BoneMuscleSlots kMuscleBoneTable[kHumanBoneSlots] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1},
    {31, 32, -1}, {0, 1, 2},    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1},
    {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40}, {48, -1, 49}, {41, 42, -1},
    {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1},
};
// Per phalanx (proximal, intermediate, distal) the finger muscles of its z and y axis values.
constexpr BoneMuscleSlots kFingerMuscleTable[kPhalanxCount] = {{0, 1, -1}, {2, -1, -1}, {3, -1, -1}};
// The (bone, reference bone) of each translation degree of freedom.
constexpr int32_t kTranslationDoFTable[HumanPose::kTDoFCount][2] = {
    {kHumanSpine, kHumanHips},         {kHumanChest, kHumanSpine},         {kHumanNeck, kHumanChest},
    {kHumanLeftUpperLeg, kHumanHips},  {kHumanRightUpperLeg, kHumanHips},  {kHumanLeftShoulder, kHumanChest},
    {kHumanRightShoulder, kHumanChest},
};
// These repeat the z and y entries of the shoulder and upper arm rows of kMuscleBoneTable, for the
// folding of absent shoulders.
constexpr uint32_t kLeftShoulderDownUp = 34, kLeftShoulderFrontBack = 35, kLeftArmDownUp = 36,
                   kLeftArmFrontBack = 37, kRightShoulderDownUp = 43, kRightShoulderFrontBack = 44,
                   kRightArmDownUp = 45, kRightArmFrontBack = 46;

float BoneMuscle(const float* values, int8_t index)
{
    // The sign test must come before the read, since -1 would index in front of the array.
    return index < 0 ? 0.0f : values[index];
}

// The bone's global position; the origin for an unmapped bone (the hips, legs, spine, head and
// upper arms are required bones, so only a malformed human meets it).
v4 BonePosition(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    return node < 0 ? _mm_setzero_ps() : Load(global.m_X[node].t);
}

v4 PoseMidpoint(v4 a, v4 b)
{
    // Averages all four lanes, w included; BoneMassPoint clears w at its end and PoseNormalize3 at
    // its start.
    return _mm_mul_ps(_mm_add_ps(a, b), Splat(0.5f));
}

v4 PoseZeroW(v4 v)
{
    // A bit mask rather than a multiplication, so w becomes 0 even if it held a NaN or an
    // infinity.
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

// The three-component direction of v; 0 for a zero vector.
v4 PoseNormalize3(v4 v)
{
    v = PoseZeroW(v);
    const v4 d = Dot3(v, v);
    // For a zero vector the comparison yields an all-zero mask, which discards whatever the
    // reciprocal root gave for 0.
    return _mm_and_ps(_mm_cmpneq_ps(d, _mm_setzero_ps()), _mm_mul_ps(v, Rsqrt(d)));
}

// The unit quaternion of the rotation whose matrix columns are x, y and z.
v4 PoseQuatFromColumns(v4 xc, v4 yc, v4 zc)
{
    const float m00 = GetX(xc), m10 = GetY(xc), m20 = GetZ(xc);
    const float m01 = GetX(yc), m11 = GetY(yc), m21 = GetZ(yc);
    const float m02 = GetX(zc), m12 = GetY(zc), m22 = GetZ(zc);
    // The branches divide by four times one quaternion component, and each picks a component that
    // is not close to 0: w for a positive trace, otherwise the one of the largest diagonal
    // element. A half turn about x has the diagonal (1, -1, -1) and trace -1, so the second branch
    // gets s = 4 and x = 1, where dividing by w would be a division by 0. The columns must be
    // orthonormal.
    const float trace = m00 + m11 + m22;
    float x, y, z, w;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        w = 0.25f * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        w = (m21 - m12) / s;
        x = 0.25f * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25f * s;
        z = (m12 + m21) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25f * s;
    }
    return QuatNormalize(Set(x, y, z, w));
}

// (2 atan(x / w'), 2 atan(y / w'), 2 atan(z / w')), w' = w or 1e-6 when |w| < 1e-6.
v4 FootAngleVector(v4 q)
{
    // Dividing by w gives q and -q, which are the same rotation, the same angles. A quarter turn
    // about x has x = w = 0.7071, so the first angle is 2 atan(1) = π/2. Each result lies within
    // ±π.
    float w = GetW(q);
    if (std::fabs(w) < 0.000001f)
        w = 0.000001f;
    return Set(2.0f * std::atan(GetX(q) / w), 2.0f * std::atan(GetY(q) / w), 2.0f * std::atan(GetZ(q) / w), 0.0f);
}

float FootWrapAngle(float c)
{
    // An angle inside ±π comes back unchanged: for -2, |c| + π = 5.14 holds no full turn,
    // subtracting π gives 2, and the sign of c restores -2. StabilizeFoot passes only such angles,
    // as it scales the results of FootAngleVector by at most 1.
    constexpr float kTwoPi = 2.0f * kPi;
    float m = std::fabs(c) + kPi;
    m = m - kTwoPi * std::trunc(m / kTwoPi) - kPi;
    return std::copysign(m, c);
}

const Axes* PoseNodeAxes(const Skeleton& skeleton, int32_t node)
{
    // The node must be a valid index; callers test for -1 first. A null result means the node has
    // no axes, and each caller has its own fallback for that.
    const int32_t axes = skeleton.m_Node[node].m_AxesId;
    return axes < 0 ? nullptr : &skeleton.m_AxesArray[axes];
}

bool PoseHasHumanSkeleton(const AvatarConstant& avatar)
{
    // The order of the tests matters: each one guards the dereference in the next.
    return !avatar.m_Human.IsNull() && !avatar.m_Human->m_Skeleton.IsNull() && avatar.m_Human->m_Skeleton->m_Count > 0;
}
} // namespace

void FoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    // Works in place on the pose. Sources are zeroed after the move, so a second call on the same
    // pose adds nothing, but every fresh copy of muscles needs its own call before
    // ApplyBodyMuscles, which skips absent bones and would lose their share.
    float* dof = pose.m_DoFArray;
    auto moveAll = [dof](uint32_t to, uint32_t from)
    {
        for (uint32_t k = 0; k < 3; ++k)
        {
            // Adds to what the neighbour already has: with the neck absent, a neck value of 0.2
            // and a head value of 0.3 give the head 0.5.
            dof[to + k] += dof[from + k];
            dof[from + k] = 0.0f;
        }
    };
    auto moveShare = [dof](uint32_t to, uint32_t from, float share)
    {
        // The rest of the value is dropped: a shoulder down-up of 0.4 adds 0.4 × 0.15 = 0.06 to
        // the arm.
        dof[to] += share * dof[from];
        dof[from] = 0.0f;
    };
    if (human.m_HumanBoneIndex[kHumanNeck] == -1)
        moveAll(9, 6);
    if (human.m_HumanBoneIndex[kHumanChest] == -1)
        moveAll(0, 3);
    if (human.m_HumanBoneIndex[kHumanLeftShoulder] == -1)
    {
        moveShare(kLeftArmDownUp, kLeftShoulderDownUp, 0.15f);
        moveShare(kLeftArmFrontBack, kLeftShoulderFrontBack, 0.28125f);
    }
    if (human.m_HumanBoneIndex[kHumanRightShoulder] == -1)
    {
        moveShare(kRightArmDownUp, kRightShoulderDownUp, 0.15f);
        moveShare(kRightArmFrontBack, kRightShoulderFrontBack, 0.28125f);
    }
}

void ApplyFingerMuscles(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
{
    for (uint32_t finger = 0; finger < kFingerCount; ++finger)
        for (uint32_t phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
        {
            // Bones are stored finger by finger with three phalanges each, muscles finger by
            // finger with four values. The intermediate phalanx of finger 2 is bone entry 2 × 3 +
            // 1 = 7 and reads muscle 2 × 4 + 2 = 10.
            const int32_t node = hand.m_HandBoneIndex[finger * kPhalanxCount + phalanx];
            if (node < 0)
                continue;
            const float* muscles = pose.m_DoFArray + finger * 4;
            const BoneMuscleSlots& m = kFingerMuscleTable[phalanx];
            AxesToRotation(skeleton, local, float4{BoneMuscle(muscles, m.x), BoneMuscle(muscles, m.y), BoneMuscle(muscles, m.z), 0.0f},
                           node);
        }
}

void ApplyBodyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    // Starting at 1 leaves the hips alone. HumanPoseToSkeletonPose depends on it: its second call
    // comes after the hips were anchored and must not overwrite them.
    for (uint32_t bone = 1; bone < kHumanBoneSlots; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node == -1)
            continue;
        const BoneMuscleSlots& m = kMuscleBoneTable[bone];
        AxesToRotation(skeleton, local,
                       float4{BoneMuscle(pose.m_DoFArray, m.x), BoneMuscle(pose.m_DoFArray, m.y), BoneMuscle(pose.m_DoFArray, m.z), 0.0f},
                       node);
    }
    // Both the flag and the pointer are tested, because the hand is dereferenced on the next line.
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        ApplyFingerMuscles(*human.m_LeftHand.Get(), skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        ApplyFingerMuscles(*human.m_RightHand.Get(), skeleton, pose.m_RightHandPose, local);
}

float4 BoneMassPoint(const Human& human, const SkeletonPose& global, int32_t bone)
{
    const int32_t* index = human.m_HumanBoneIndex;
    auto p = [&](uint32_t b) { return BonePosition(human, global, b); };
    const v4 third = Splat(0.3333333f);
    v4 result;
    switch (bone)
    {
        case kHumanHips:
            // The hips' mass sits between the joints that leave the pelvis, not at the hips joint
            // itself.
            result = _mm_mul_ps(_mm_add_ps(_mm_add_ps(p(kHumanLeftUpperLeg), p(kHumanRightUpperLeg)), p(kHumanSpine)), third);
            break;
        case kHumanLeftUpperLeg:
        case kHumanRightUpperLeg:
        case kHumanLeftLowerLeg:
        case kHumanRightLowerLeg:
            // Left and right bones alternate in the numbering, so adding 2 reaches the next bone
            // down the same limb, here upper leg to lower leg and lower leg to foot.
            result = PoseMidpoint(p(uint32_t(bone)), p(uint32_t(bone) + 2));
            break;
        case kHumanSpine:
            // Without a chest the spine's mass point moves up towards the arms. The shares 0.1 + 2
            // × 0.45 add up to 1, so the point stays within the body: a spine at height 1.0 and
            // both arms at 1.4 give 0.1 + 1.26 = 1.36.
            result = index[kHumanChest] != -1
                         ? PoseMidpoint(p(kHumanSpine), p(kHumanChest))
                         : _mm_add_ps(_mm_mul_ps(p(kHumanSpine), Splat(0.1f)),
                                      _mm_mul_ps(_mm_add_ps(p(kHumanLeftUpperArm), p(kHumanRightUpperArm)), Splat(0.45f)));
            break;
        case kHumanChest:
            // All three neighbours must be mapped, since BonePosition returns the origin for an
            // absent one and would drag the average towards it.
            if (index[kHumanNeck] != -1 && index[kHumanLeftShoulder] != -1 && index[kHumanRightShoulder] != -1)
                result = _mm_mul_ps(_mm_add_ps(_mm_add_ps(p(kHumanChest), p(kHumanNeck)),
                                               _mm_add_ps(p(kHumanLeftShoulder), p(kHumanRightShoulder))),
                                    Splat(0.25f));
            else
                result = _mm_mul_ps(_mm_add_ps(_mm_add_ps(p(kHumanChest), p(kHumanLeftUpperArm)), p(kHumanRightUpperArm)),
                                    third);
            break;
        case kHumanNeck:
            result = PoseMidpoint(p(kHumanNeck), p(kHumanHead));
            break;
        case kHumanLeftShoulder:
        case kHumanRightShoulder:
        case kHumanLeftUpperArm:
        case kHumanRightUpperArm:
        case kHumanLeftLowerArm:
        case kHumanRightLowerArm:
            // The same step of 2 as for the legs: shoulder to upper arm, upper arm to lower arm,
            // lower arm to hand.
            result = PoseMidpoint(p(uint32_t(bone)), p(uint32_t(bone) + 2));
            break;
        default:
            // The remaining bones have no further joint to average with, so their mass sits at
            // their own joint.
            result = p(uint32_t(bone));
            break;
    }
    return ToFloat4(PoseZeroW(result));
}

float4 BodyRotation(const Human& human, const SkeletonPose& global)
{
    auto p = [&](uint32_t b) { return BonePosition(human, global, b); };
    // Only the positions of the four upper limb joints count, so bending elbows, knees or the head
    // does not turn the body.
    const v4 hips = PoseMidpoint(p(kHumanLeftUpperLeg), p(kHumanRightUpperLeg));
    const v4 shoulders = PoseMidpoint(p(kHumanLeftUpperArm), p(kHumanRightUpperArm));
    const v4 u = PoseNormalize3(_mm_sub_ps(shoulders, hips));
    // Adds the left-to-right lines of hips and shoulders before normalising, so a twist between
    // them gives a direction in between, with the wider line weighing more.
    const v4 s = PoseNormalize3(_mm_add_ps(_mm_sub_ps(p(kHumanRightUpperLeg), p(kHumanLeftUpperLeg)),
                                       _mm_sub_ps(p(kHumanRightUpperArm), p(kHumanLeftUpperArm))));
    // Removes the part of the side line along u. PoseQuatFromColumns needs perpendicular columns,
    // and a raised shoulder would otherwise skew them.
    const v4 x = PoseNormalize3(_mm_sub_ps(s, _mm_mul_ps(u, Dot3(u, s))));
    // The operand order gives a right-handed frame, x × y = z; swapped, the columns would be a
    // mirror image that no quaternion can represent.
    const v4 z = Cross(x, u);
    const v4 q = PoseQuatFromColumns(x, u, z);
    // Multiplying by the inverse root rotation on the right yields identity when the measured
    // frame equals the human's root rotation.
    return ToFloat4(QuatMul(q, QuatConj(Load(human.m_RootX.q))));
}

xform ComputeBodyTransform(const Human& human, const SkeletonPose& global)
{
    v4 sum = _mm_setzero_ps();
    float mass = 0.0f;
    for (uint32_t bone = 0; bone < kHumanBoneSlots; ++bone)
    {
        // An absent bone adds neither position nor mass, so the division by the summed mass keeps
        // the centre a true average for humans with fewer bones.
        if (human.m_HumanBoneIndex[bone] < 0)
            continue;
        const float m = human.m_HumanBoneMass[bone];
        sum = _mm_add_ps(sum, _mm_mul_ps(Load(BoneMassPoint(human, global, int32_t(bone))), Splat(m)));
        mass += m;
    }
    xform body;
    // Without mass the centre stays at the origin rather than becoming a division by 0.
    if (mass > 0.0f)
        Store(body.t, _mm_div_ps(sum, Splat(mass)));
    body.q = BodyRotation(human, global);
    return body;
}

void ApplyTranslationDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    for (uint32_t i = 0; i < HumanPose::kTDoFCount; ++i)
    {
        const int32_t nb = human.m_HumanBoneIndex[kTranslationDoFTable[i][0]];
        const int32_t nr = human.m_HumanBoneIndex[kTranslationDoFTable[i][1]];
        if (nb < 0 || nr < 0)
            continue;
        const int32_t parent = skeleton.m_Node[nr].m_ParentId;
        // Only the bone's place relative to its reference matters here, so the ancestors cancel
        // out. An identity parent lets the short chain from the reference bone downwards stand in
        // for a full global pose.
        if (parent >= 0)
            global.m_X[parent] = xform{};
        global.m_X[nr] = local.m_X[nr];
        ComputeGlobalPoseChain(skeleton, local, global, nb, nr);
        const Axes* axes = PoseNodeAxes(skeleton, nr);
        // Without axes the reference bone's own rotation serves as the frame.
        const v4 post = axes != nullptr ? Load(axes->m_PostQ) : QuatIdentity();
        const v4 frame = QuatNormalize(QuatMul(Load(global.m_X[nr].q), post));
        // The value is in units of the human's scale: 0.1 at a scale of 1.1 and a bone scale of 1
        // moves the bone by 0.11.
        const v4 offset = _mm_mul_ps(Load(global.m_X[nr].s), _mm_mul_ps(Splat(human.m_Scale), Load(pose.m_TDoFArray[i])));
        Store(global.m_X[nb].t, _mm_add_ps(Load(global.m_X[nb].t), QuatMulVec(frame, PoseZeroW(offset))));
        // Start and stop are both the moved bone, so only its local transform is rewritten; its
        // descendants keep theirs and follow along.
        ComputeLocalPoseChain(skeleton, global, local, nb, nb);
    }
}

void HumanPoseToSkeletonPose(const Human& human, const HumanPose& secondPose, const HumanPose* graphPose,
                             const xform& avatarX, HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const v4 scale = Splat(human.m_Scale);
    // Overwrites `pose` before the goals are read below, so `graphPose` must not point at it;
    // BuildHumanSkeletonPose passes a separate copy for this reason.
    CopyHumanPose(pose, secondPose, false);
    xform root = pose.m_RootX;
    // Scaled before avatarX is applied, so that the avatar's own position is not multiplied by the
    // human's scale.
    Store(root.t, _mm_mul_ps(Load(root.t), scale));
    pose.m_RootX = XformMul(avatarX, root);
    const HumanPose& goals = graphPose != nullptr ? *graphPose : secondPose;
    for (uint32_t k = 0; k < HumanPose::kGoalCount; ++k)
    {
        const xform& g = goals.m_GoalArray[k].m_X;
        xform placed = g;
        v4 t = _mm_mul_ps(Load(g.t), scale);
        if (k < 2)
        {
            const int32_t foot = human.m_HumanBoneIndex[k == 0 ? kHumanLeftFoot : kHumanRightFoot];
            const Axes* axes = foot >= 0 ? PoseNodeAxes(skeleton, foot) : nullptr;
            // Done in the goal's own frame before avatarX places it. With an identity rotation,
            // unit scale and an axis length of 0.1, x drops by 0.1. A foot without axes keeps its
            // translation.
            if (axes != nullptr)
                t = _mm_add_ps(t, QuatMulVec(Load(g.q), _mm_mul_ps(Load(g.s), Set(-axes->m_Length, 0.0f, 0.0f, 0.0f))));
        }
        Store(placed.t, t);
        pose.m_GoalArray[k].m_X = XformMul(avatarX, placed);
    }
    // The default pose comes first because the muscles reach mapped bones only; the nodes between
    // them keep these values.
    CopySkeletonPose(*human.m_SkeletonPose.Get(), local);
    FoldMissingBoneMuscles(human, pose);
    ApplyBodyMuscles(human, pose, local);
    // ComputeBodyTransform reads global positions, so this has to follow the muscles and precede
    // the anchoring of the hips.
    ComputeGlobalPose(skeleton, local, global);
    const int32_t hips = human.m_HumanBoneIndex[kHumanHips];
    if (hips >= 0)
    {
        const xform body = ComputeBodyTransform(human, global);
        const xform& g = global.m_X[hips];
        const v4 inverse = QuatConj(Load(body.q));
        xform& h = local.m_X[hips];
        // Takes the hips into the frame of the body transform. With the hips at height 0.95, the
        // mass centre at 1.0 and no body rotation, the local height becomes -0.05, so the pose's
        // root written to node 0 stands for the mass centre and not for the hips.
        Store(h.t, QuatMulVec(inverse, PoseZeroW(_mm_sub_ps(Load(g.t), Load(body.t)))));
        Store(h.q, QuatMul(inverse, Load(g.q)));
        h.s = g.s;
    }
    if (graphPose != nullptr)
    {
        // The graph's muscles replace the rotations after the hips were anchored, so the hips keep
        // the offset measured from the second pose. The fresh muscles have to be folded again.
        CopyHumanPose(pose, *graphPose, true);
        FoldMissingBoneMuscles(human, pose);
        ApplyBodyMuscles(human, pose, local);
    }
    // Follows the last muscle pass, because the offsets are turned by the final local rotations.
    if (human.m_HasTDoF)
        ApplyTranslationDoF(human, pose, local, global);
    // `global` is not recomputed after the hips and the root change, so it does not match `local`
    // on return.
    local.m_X[0] = pose.m_RootX;
}

void StabilizeFoot(bool left, const AvatarConstant& avatar, const AvatarFrameInput& input,
                   AvatarRuntimeRecord& record, const AvatarScratch& scratch, AvatarPoseOutput& output)
{
    if (output.m_Pose == nullptr || avatar.m_Human.IsNull())
        return;
    HumanGoal& goal = output.m_Pose->m_GoalArray[left ? kLeftFootGoal : kRightFootGoal];
    xform& stored = left ? record.m_LeftFootX : record.m_RightFootX;
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    // When stabilising is off, or on the first evaluation, the goal passes through unlimited and
    // the stored foot is left as it was.
    if (input.m_StabilizeFeet != 0 && record.m_FirstEval == 0)
    {
        const float dt = input.m_DeltaTime;
        const xform& f = stored;
        xform next;
        if (!(dt > 0.0f) || !std::isfinite(dt))
        {
            // No time passes: the speeds have no value and the foot may not move at all.
            next = f;
        }
        else
        {
            const xform& avatarX = record.m_AvatarX;
            const v4 avatarInverse = QuatConj(Load(avatarX.q));
            // The root's step from the record's avatar transform to this frame's root, turned into
            // the avatar's frame; its length over dt is the root speed.
            const v4 rootMove = QuatMulVec(avatarInverse, PoseZeroW(_mm_sub_ps(Load(scratch.m_RootX.t), Load(avatarX.t))));
            const v4 rootTurn = FootAngleVector(QuatMul(avatarInverse, Load(scratch.m_RootX.q)));
            const float rootSpeed = GetX(Length3(rootMove)) / dt;
            const float rootAngularSpeed = GetX(Length3(rootTurn)) / dt;
            const v4 footInverse = QuatConj(Load(f.q));
            // The goal's offset is expressed in the stored foot's frame, so that the limited
            // change can be multiplied back onto the stored foot below.
            v4 t = QuatMulVec(footInverse, PoseZeroW(_mm_sub_ps(Load(goal.m_X.t), Load(f.t))));
            v4 q = QuatMul(footInverse, Load(goal.m_X.q));
            v4 b = FootAngleVector(q);
            const RootMotionFrame* motion = output.m_Motion;
            const float footSpeed = motion == nullptr ? 0.0f : left ? motion->m_LeftFootSpeed : motion->m_RightFootSpeed;
            const float footAngularSpeed =
                motion == nullptr ? 0.0f : left ? motion->m_LeftFootAngularSpeed : motion->m_RightFootAngularSpeed;
            const float distance = GetX(Length3(t));
            if (distance > 0.0f)
            {
                float allowed = rootSpeed + footSpeed;
                // Sums up to 0.1 pin the foot, and sums above 1 are doubled so that it catches up
                // quickly. With dt 0.02 and a distance of 0.03, v is 1.5; speeds of 0.4 and 0.2
                // allow 0.6, so the foot covers 0.6 / 1.5 = 0.4 of the way, 0.012. The negated
                // comparison also turns a NaN into 0.
                if (!(allowed > 0.1f))
                    allowed = 0.0f;
                if (allowed > 1.0f)
                    allowed *= 2.0f;
                const float v = distance / dt;
                t = _mm_mul_ps(t, Splat(std::min(allowed, v) / v));
            }
            const float angle = GetX(Length3(b));
            if (angle > 0.0f)
            {
                float allowed = rootAngularSpeed + footAngularSpeed;
                // The same scheme as for the distance, on angles in radians.
                if (!(allowed > 0.1745329f))
                    allowed = 0.0f;
                if (allowed > 1.7453293f)
                    allowed *= 2.0f;
                const float w = angle / dt;
                b = _mm_mul_ps(b, Splat(std::min(allowed, w) / w));
                float half[3] = {GetX(b), GetY(b), GetZ(b)};
                for (float& c : half)
                    c = std::clamp(FootWrapAngle(c) * 0.5f, -1.5707954f, 1.5707954f);
                const v4 halves = Set(half[0], half[1], half[2], 0.0f);
                const v4 sine = FastSinCos(halves, Splat(-0.25f));
                const v4 cosine = FastSinCos(halves, _mm_setzero_ps());
                const v4 tangent = _mm_div_ps(sine, cosine);
                // Inverts FootAngleVector: each angle is 2 atan(x / w), so with w = 1 the
                // component is the tangent of half the angle. A quarter turn about x gives (1, 0,
                // 0, 1), normalised to (0.7071, 0, 0, 0.7071).
                q = QuatNormalize(Set(GetX(tangent), GetY(tangent), GetZ(tangent), 1.0f));
            }
            xform change;
            Store(change.t, t);
            Store(change.q, q);
            next = XformMul(f, change);
            // Taken over directly, so repeated multiplication over many frames cannot make the
            // foot's scale drift.
            next.s = f.s;
        }
        // Stored before the feet spacing is added below; otherwise the spacing would pile up with
        // every frame.
        stored = next;
        goal.m_X = next;
    }
    const Human& human = *avatar.m_Human.Get();
    const float spacing = (left ? -1.0f : 1.0f) * human.m_Scale * human.m_FeetSpacing;
    // Sideways along the foot's z axis, negative for the left foot, and applied whether or not the
    // foot was stabilised. Only x and z are added afterwards, so a tilted foot is not raised or
    // lowered.
    const v4 side = _mm_mul_ps(Load(record.m_AvatarX.s), QuatMulVec(Load(goal.m_X.q), Set(0.0f, 0.0f, spacing, 0.0f)));
    goal.m_X.t.x += GetX(side);
    goal.m_X.t.z += GetZ(side);
}

void BuildHumanSkeletonPose(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarPoseOutput& output,
                            AvatarRuntimeRecord& record, AvatarScratch& scratch, bool singlePose)
{
    if (!PoseHasHumanSkeleton(avatar) || output.m_Pose == nullptr || output.m_SecondPose == nullptr ||
        scratch.m_HumanSkeletonLocalPose == nullptr || scratch.m_HumanSkeletonGlobalPose == nullptr)
        return;
    const Human& human = *avatar.m_Human.Get();
    const xform avatarX = record.m_AvatarX;
    HumanPose graph;
    InitHumanPose(graph);
    HumanPose& pose = *output.m_Pose;
    const HumanPose* graphPose = nullptr;
    // The second pose is the one the skeleton is built from, so with a single pose it must be
    // filled before the call below.
    if (singlePose)
        CopyHumanPose(*output.m_SecondPose, pose, false);
    else
    {
        // Copied by value, because HumanPoseToSkeletonPose overwrites `pose` while it still needs
        // the graph's goals and muscles.
        graph = pose;
        graphPose = &graph;
    }
    HumanPoseToSkeletonPose(human, *output.m_SecondPose, graphPose, avatarX, pose, *scratch.m_HumanSkeletonLocalPose,
                            *scratch.m_HumanSkeletonGlobalPose);
    // Has to run before StabilizeFoot, which raises the foot weights to 1 again.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    pose.m_LookAtWeight = float4{};
    if (input.m_FeetIKRequested != 0)
    {
        StabilizeFoot(true, avatar, input, record, scratch, output);
        StabilizeFoot(false, avatar, input, record, scratch, output);
    }
}
} // namespace motrix
