/*
 * Converts joint rotations between local and global along one branch of the skeleton, and supplies
 * the small rotations that aim or realign a bone. The two chain functions undo each other and
 * handle only the nodes from a given node up to a stop node, so a caller can refresh one limb
 * without the whole pose. Aiming and aligning share one shortest-arc helper and differ in what
 * they turn: a look line about a joint, or a bone's X axis.
 */
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
using namespace math;

// Callers index this directly by goal number, so the rows must stay in goal order: the two feet,
// then the two hands.
const HumanLimb kHumanLimbTable[kHumanGoalCount] = {
    {kHumanLeftFoot, kHumanLeftUpperLeg, kHumanLeftLowerLeg, kHumanLeftFoot},
    {kHumanRightFoot, kHumanRightUpperLeg, kHumanRightLowerLeg, kHumanRightFoot},
    {kHumanLeftHand, kHumanLeftUpperArm, kHumanLeftLowerArm, kHumanLeftHand},
    {kHumanRightHand, kHumanRightUpperArm, kHumanRightLowerArm, kHumanRightHand},
};

namespace
{
// The first column of the rotation matrix of q: the X axis of its frame.
v4 XAxis(v4 q)
{
    const float x = GetX(q), y = GetY(q), z = GetZ(q), w = GetW(q);
    return Set(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f);
}

v4 ChainZeroW(v4 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

// normalize(a × b, a·b + s): the shortest rotation from a to b when s = |a||b|.
v4 ShortestArc(v4 a, v4 b, v4 s)
{
    const v4 axis = ChainZeroW(Cross(a, b));
    // Adding the product of the lengths halves the angle without trigonometry. For perpendicular
    // unit vectors the axis part and w are both 1, which normalises to a 90 degree turn.
    const v4 w = _mm_add_ps(Dot3(a, b), s);
    return QuatNormalize(_mm_or_ps(axis, _mm_and_ps(w, _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1)))));
}
} // namespace

void ComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                int32_t node, int32_t stop)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent < 0)
    {
        global.m_X[node].q = local.m_X[node].q;
        return;
    }
    // Parents are written before children. The recursion ends at the stop node, whose parent must
    // already hold a valid global rotation; if stop is not on the path, it runs up to the root.
    if (node != stop)
        ComputeGlobalRotationChain(skeleton, local, global, parent, stop);
    Store(global.m_X[node].q, QuatNormalize(QuatMul(Load(global.m_X[parent].q), Load(local.m_X[node].q))));
}

void ComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                               int32_t node, int32_t stop)
{
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        if (parent < 0)
        {
            local.m_X[node].q = global.m_X[node].q;
            return;
        }
        // Walks from child to root, so a node is converted while its parent's rotation is still
        // global. That order is what would let both arguments be the same pose.
        Store(local.m_X[node].q,
              QuatNormalize(QuatMul(QuatConj(Load(global.m_X[parent].q)), Load(global.m_X[node].q))));
        if (node == stop)
            return;
        node = parent;
    }
}

void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const int32_t axes = skeleton.m_Node[node].m_AxesId;
    if (axes < 0)
        return;
    const v4 post = Load(skeleton.m_AxesArray[axes].m_PostQ);
    const v4 r = Load(rotation);
    const v4 u = XAxis(QuatNormalize(QuatMul(Load(reference), post)));
    const v4 v = XAxis(QuatNormalize(QuatMul(r, post)));
    const v4 c = ShortestArc(v, u, _mm_mul_ps(Length3(v), Length3(u)));
    // The correction is applied on the left, in the space both rotations share. It matches the X
    // axis direction only, so the roll about the bone is not taken from the reference.
    Store(rotation, QuatNormalize(QuatMul(c, r)));
}

float4 AimRotation(const float3& joint, const float3& origin, const float4& frame, const float3& axis,
                   const float3& target, float weight)
{
    const v4 o = ChainZeroW(Load(origin));
    const v4 t = ChainZeroW(Load(target));
    const v4 j = ChainZeroW(Load(joint));
    const v4 d = Length3(_mm_sub_ps(t, o));
    // The axis points away from the look direction, hence the minus. p is the point now looked at,
    // as far from the origin as the target is; turning the line from joint to p onto the line from
    // joint to target gives the aim.
    const v4 p = _mm_sub_ps(o, _mm_mul_ps(ChainZeroW(QuatMulVec(Load(frame), ChainZeroW(Load(axis)))), d));
    const v4 e = _mm_sub_ps(p, j);
    const v4 g = _mm_sub_ps(t, j);
    const v4 r = ShortestArc(e, g, Sqrt(_mm_mul_ps(Dot3(e, e), Dot3(g, g))));
    // Scaling only the vector part gives a partial turn that is not linear in the weight: 0.5 of a
    // 90 degree turn comes out near 53 degrees, 0 gives none and 1 the whole.
    const v4 scaled = _mm_mul_ps(r, Set(weight, weight, weight, 1.0f));
    return ToFloat4(QuatNormalize(scaled));
}

float4 ComputeGlobalRotationMirrored(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    v4 q = Load(local.m_X[node].q);
    for (int32_t p = skeleton.m_Node[node].m_ParentId; p >= 0; p = skeleton.m_Node[p].m_ParentId)
    {
        const float3& s = local.m_X[p].s;
        // A mirrored parent reverses rotations about the axes it does not mirror: a negative x
        // scale alone flips the y and z parts. Three negative scales flip nothing. The sign bit is
        // tested, so -0.0 counts as negative.
        const bool nx = __builtin_signbit(s.x), ny = __builtin_signbit(s.y), nz = __builtin_signbit(s.z);
        const float fx = (ny != nz) ? -1.0f : 1.0f;
        const float fy = (nx != nz) ? -1.0f : 1.0f;
        const float fz = (nx != ny) ? -1.0f : 1.0f;
        q = QuatMul(Load(local.m_X[p].q), _mm_mul_ps(q, Set(fx, fy, fz, 1.0f)));
    }
    return ToFloat4(q);
}

void CopyPoseByIndexMap(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                        const int32_t* index)
{
    for (uint32_t i = 0; i < count; ++i)
        if (index[i] >= 0)
            destination.m_X[index[i]] = source.m_X[i];
}
} // namespace motrix
