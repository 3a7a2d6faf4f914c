/*
 * Creates and converts poses, and translates joint rotations to and from limit-normalised axis
 * values. Whole-pose functions run in one pass from node 0 upwards, relying on parents being
 * stored before their children, while the chain functions refresh just the path from one node
 * towards the root. RotationToAxes and AxesToRotation mirror each other: one strips m_PreQ and
 * m_PostQ, extracts angles, applies signs and then divides by the limits, the other goes through
 * the steps backwards. A change to one of them therefore needs its counterpart in the other.
 */
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include <cmath>
#include <new>
#include "Runtime/Animation/MotrixMemory.h"

namespace motrix
{
namespace
{
// One block: the head, then the elements at 16-byte alignment.
template <class Pose, class Element> Pose* CreatePose(uint32_t count, memory::Allocator& allocator)
{
    // The block is 16-byte aligned, so rounding the head up to a multiple of 16 aligns the first
    // element as well.
    constexpr size_t kHeadSize = (sizeof(Pose) + 15) & ~size_t(15);
    void* memory = allocator.Allocate(kHeadSize + sizeof(Element) * size_t(count), 16);
    if (memory == nullptr)
        return nullptr;
    Pose* pose = new (memory) Pose();
    // The constructed head already has count 0 and a null element pointer, which is the valid form
    // of an empty pose.
    if (count == 0)
        return pose;
    Element* elements = reinterpret_cast<Element*>(static_cast<uint8_t*>(memory) + kHeadSize);
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) Element();
    pose->m_X.Set(elements);
    pose->m_Count = count;
    return pose;
}

template <class Pose> void DestroyPose(Pose* pose, memory::Allocator& allocator)
{
    if (pose != nullptr)
        allocator.Deallocate(pose);
}

// A limit-normalised axis value from an angle, and back.
float NormalizeAngle(float v, float minimum, float maximum)
{
    // The divisor is positive, so the sign survives and DenormalizeAngle picks the same branch on
    // the way back. With limits -0.5 and 2, an angle of -0.25 gives -0.5 and an angle of 1 gives
    // 0.5. The default limits (1 and -1) take the pass-through cases on both sides.
    if (v < 0.0f)
        return minimum < 0.0f ? v / -minimum : (minimum > 0.0f ? v : 0.0f);
    return maximum > 0.0f ? v / maximum : (maximum < 0.0f ? v : 0.0f);
}

float DenormalizeAngle(float v, float minimum, float maximum)
{
    // This undoes NormalizeAngle except where the bound is 0: there both directions give 0 and the
    // angle is lost.
    if (v < 0.0f)
        return minimum < 0.0f ? v * -minimum : (minimum > 0.0f ? v : 0.0f);
    return maximum > 0.0f ? v * maximum : (maximum < 0.0f ? v : 0.0f);
}

// The half-angle tangent vector of a rotation, w guarded against 0.
void HalfAngleTangents(v4 q, float out[3])
{
    // Dividing by w gives axis times tan(angle / 2). At a half turn w is 0 and the tangent
    // infinite; the replacement keeps it finite, so x = 1 gives 1e6 and its arctangent lies close
    // to a quarter turn.
    float d = math::GetW(q);
    if (std::fabs(d) < 1e-6f)
        d = 1e-6f;
    out[0] = math::GetX(q) / d;
    out[1] = math::GetY(q) / d;
    out[2] = math::GetZ(q) / d;
}
} // namespace

SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator)
{
    SkeletonPose* pose = CreatePose<SkeletonPose, xform>(count, allocator);
    if (pose != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            pose->m_X[i].s.unused = 1.0f;
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    DestroyPose(pose, allocator);
}

SkeletonMatrixPose* CreateSkeletonMatrixPose(uint32_t count, memory::Allocator& allocator)
{
    return CreatePose<SkeletonMatrixPose, AffineMatrix>(count, allocator);
}

void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator)
{
    DestroyPose(pose, allocator);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    // Poses of different sizes are allowed here, so the smaller count bounds both arrays.
    const uint32_t count = source.m_Count < destination.m_Count ? source.m_Count : destination.m_Count;
    const xform* from = source.m_X.Get();
    xform* to = destination.m_X.Get();
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[i];
}

void ConvertPoseToMatrices(const SkeletonPose& source, SkeletonMatrixPose& destination)
{
    const uint32_t count = source.m_Count < destination.m_Count ? source.m_Count : destination.m_Count;
    const xform* from = source.m_X.Get();
    AffineMatrix* to = destination.m_X.Get();
    for (uint32_t i = 0; i < count; ++i)
        math::XformToMatrix(from[i], to[i]);
}

void ComputeGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t count = skeleton.m_Count;
    if (count == 0)
        return;
    const Node* nodes = skeleton.m_Node.Get();
    const xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    // Node 0 has no parent transform to apply, so its local transform is already its global one.
    g[0] = l[0];
    for (uint32_t i = 1; i < count; ++i)
        math::XformMul(g[nodes[i].m_ParentId], l[i], g[i]);
}

void ComputeGlobalMatrixPose(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                             SkeletonMatrixPose& global)
{
    const uint32_t count = skeleton.m_Count;
    if (count == 0)
        return;
    const Node* nodes = skeleton.m_Node.Get();
    const AffineMatrix* l = local.m_X.Get();
    AffineMatrix* g = global.m_X.Get();
    g[0] = l[0];
    for (uint32_t i = 1; i < count; ++i)
        math::MatrixMul(g[nodes[i].m_ParentId], l[i], g[i]);
}

void ComputeGlobalPoseChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                            int32_t node, int32_t stop)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    if (parent == -1)
    {
        global.m_X[node] = local.m_X[node];
        return;
    }
    // The parent is refreshed before the product below reads it, so results are written from the
    // top down. For a chain 0, 2, 5 with node 5 and stop 2, node 2 is computed from the present
    // global of 0, then node 5 from the new 2. The recursion is as deep as the path is long.
    if (node != stop)
        ComputeGlobalPoseChain(skeleton, local, global, parent, stop);
    math::XformMul(global.m_X[parent], local.m_X[node], global.m_X[node]);
}

void ComputeLocalPoseChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                           int32_t node, int32_t stop)
{
    const Node* nodes = skeleton.m_Node.Get();
    // This walk can go upwards in a plain loop because it reads globals and writes locals, so no
    // step depends on another's result. Each local is the inverse of the parent's global times the
    // node's own global.
    for (;;)
    {
        const int32_t parent = nodes[node].m_ParentId;
        if (parent == -1)
        {
            local.m_X[node] = global.m_X[node];
            return;
        }
        math::XformInvMul(global.m_X[parent], global.m_X[node], local.m_X[node]);
        if (node == stop)
            return;
        node = parent;
    }
}

float4 RotationToAxes(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const int32_t axesIndex = skeleton.m_Node[node].m_AxesId;
    const v4 q = math::Load(local.m_X[node].q);
    float tangent[3];
    // AxesToRotation inverts this by normalising (x, y, z, 1). A quarter turn about x has x = w =
    // 0.7071, hence tangent 1, and normalising (1, 0, 0, 1) gives the same quaternion again.
    if (axesIndex == -1)
    {
        HalfAngleTangents(q, tangent);
        return float4{tangent[0], tangent[1], tangent[2], 0.0f};
    }
    const Axes& axes = skeleton.m_AxesArray[axesIndex];
    // The stored rotation is m_PreQ ⊗ r ⊗ conj(m_PostQ). For unit quaternions, multiplying by the
    // conjugate on the left and by m_PostQ on the right leaves r.
    const v4 qAxes =
        math::QuatMul(math::QuatMul(math::QuatConj(math::Load(axes.m_PreQ)), q), math::Load(axes.m_PostQ));
    float angles[3];
    if (axes.m_Type == 3)
    {
        const v4 euler = math::QuaternionToEulerZYX(qAxes);
        angles[0] = math::GetX(euler);
        angles[1] = math::GetY(euler);
        angles[2] = math::GetZ(euler);
    }
    else
    {
        HalfAngleTangents(qAxes, tangent);
        const float tx = tangent[0], ty = tangent[1], tz = tangent[2];
        // Swing (0, sy, sz, 1) times twist (tx, 0, 0, 1) has y = sy + tx·sz and z = sz - tx·sy.
        // Solving for sy and sz gives the type 1 formulas, with k as the determinant. For tx = 1,
        // sy = 0.5, sz = 0 the product holds y = 0.5, z = -0.5, and the formulas return 0.5 and 0.
        // In type 2 the factors are exchanged, which flips the sign of the tx terms.
        const float k = 1.0f + tx * tx;
        angles[0] = 2.0f * std::atan(tx);
        if (axes.m_Type == 1)
        {
            angles[1] = 2.0f * std::atan((ty - tx * tz) / k);
            angles[2] = 2.0f * std::atan((tz + tx * ty) / k);
        }
        else if (axes.m_Type == 2)
        {
            angles[1] = 2.0f * std::atan((ty + tx * tz) / k);
            angles[2] = 2.0f * std::atan((tz - tx * ty) / k);
        }
        else
        {
            angles[1] = 2.0f * std::atan(ty);
            angles[2] = 2.0f * std::atan(tz);
        }
        // Signs are applied before the limits, since the limits refer to the signed angle and its
        // sign selects the bound.
        const float signs[3] = {axes.m_Sgn.x, axes.m_Sgn.y, axes.m_Sgn.z};
        for (int c = 0; c < 3; ++c)
            if (signs[c] < 0.0f)
                angles[c] = -angles[c];
    }
    const float minimum[3] = {axes.m_Limit.m_Min.x, axes.m_Limit.m_Min.y, axes.m_Limit.m_Min.z};
    const float maximum[3] = {axes.m_Limit.m_Max.x, axes.m_Limit.m_Max.y, axes.m_Limit.m_Max.z};
    float4 result;
    result.x = NormalizeAngle(angles[0], minimum[0], maximum[0]);
    result.y = NormalizeAngle(angles[1], minimum[1], maximum[1]);
    result.z = NormalizeAngle(angles[2], minimum[2], maximum[2]);
    return result;
}

void AxesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& values, int32_t node)
{
    const int32_t axesIndex = skeleton.m_Node[node].m_AxesId;
    xform& x = local.m_X[node];
    if (axesIndex == -1)
    {
        math::Store(x.q, math::QuatNormalize(math::Set(values.x, values.y, values.z, 1.0f)));
        return;
    }
    const Axes& axes = skeleton.m_AxesArray[axesIndex];
    v4 rotation;
    if (axes.m_Type == 3)
    {
        // An offset of minus a quarter turn makes the cosine a sine, so the two calls give the
        // sines and cosines of the half angles.
        const v4 half = math::Set(values.x * 0.5f, values.y * 0.5f, values.z * 0.5f, 0.0f);
        const v4 s = math::FastSinCos(half, math::Splat(-0.25f));
        const v4 c = math::FastSinCos(half, _mm_setzero_ps());
        rotation = math::ComposeEulerQuaternion(s, c, 0);
    }
    else
    {
        const float minimum[3] = {axes.m_Limit.m_Min.x, axes.m_Limit.m_Min.y, axes.m_Limit.m_Min.z};
        const float maximum[3] = {axes.m_Limit.m_Max.x, axes.m_Limit.m_Max.y, axes.m_Limit.m_Max.z};
        const float signs[3] = {axes.m_Sgn.x, axes.m_Sgn.y, axes.m_Sgn.z};
        const float given[3] = {values.x, values.y, values.z};
        constexpr float kTwoPi = 2.0f * math::kPi;
        constexpr float kHalfAngleLimit = 1.5707954f;
        float half[3];
        for (int c = 0; c < 3; ++c)
        {
            float angle = DenormalizeAngle(given[c], minimum[c], maximum[c]);
            if (signs[c] < 0.0f)
                angle = -angle;
            // Subtracting whole turns brings the angle into -π to π: 1.5π is 0.75 turns, rounds to
            // 1 and becomes -0.5π. The half angle then stays where its tangent is defined.
            angle -= kTwoPi * std::nearbyint(angle / kTwoPi);
            float h = angle * 0.5f;
            // The bound lies just below π/2, so an angle of exactly π gives a large finite tangent
            // and the normalisation below works with finite numbers.
            h = h < -kHalfAngleLimit ? -kHalfAngleLimit : (h > kHalfAngleLimit ? kHalfAngleLimit : h);
            half[c] = h;
        }
        const v4 h = math::Set(half[0], half[1], half[2], 0.0f);
        const v4 tangents =
            _mm_div_ps(math::FastSinCos(h, math::Splat(-0.25f)), math::FastSinCos(h, _mm_setzero_ps()));
        const float tx = math::GetX(tangents), ty = math::GetY(tangents), tz = math::GetZ(tangents);
        if (axes.m_Type == 1 || axes.m_Type == 2)
        {
            // Neither factor has unit length. Lengths multiply in a quaternion product, so one
            // normalisation of the result is enough.
            const v4 twist = math::Set(tx, 0.0f, 0.0f, 1.0f);
            const v4 swing = math::Set(0.0f, ty, tz, 1.0f);
            rotation = math::QuatNormalize(axes.m_Type == 1 ? math::QuatMul(swing, twist)
                                                            : math::QuatMul(twist, swing));
        }
        else
            rotation = math::QuatNormalize(math::Set(tx, ty, tz, 1.0f));
    }
    const v4 q = math::QuatMul(math::QuatMul(math::Load(axes.m_PreQ), rotation),
                               math::QuatConj(math::Load(axes.m_PostQ)));
    math::Store(x.q, q);
}
} // namespace motrix
