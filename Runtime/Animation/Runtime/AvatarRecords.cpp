/*
 * Allocates and frees the records an animator keeps around an avatar constant, and turns an
 * evaluated root-motion frame into movement of the avatar. Creation takes its sizes from the
 * constant's skeletons, and a record must go back to the allocator it came from. Per frame,
 * ComputeAvatarRootMotion reads the foot goals and velocity in the pose output, may rewrite that
 * velocity, and leaves a pivot in the runtime record for the next frame. IntegrateRootMotion then
 * applies the velocity to m_AvatarX, so it has to run second to pick up the pivot correction.
 */
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include <algorithm>
#include <new>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/ClipMotion.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"

namespace motrix
{
namespace
{
// Raises the alignment to at least 16 bytes, then value-initialises in place, so member defaults
// such as m_FirstEval = 1 hold from the start. A failed allocation comes back as null without
// constructing anything.
template <class T> T* NewRecord(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Placement new in NewRecord means the destructor has to be called by hand before the memory is
// returned.
template <class T> void FreeRecord(T* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    record->~T();
    allocator.Deallocate(record);
}

// The entries are uninitialised until an index map is built into them. Null stands for both a zero
// count and a failed allocation.
int32_t* NewIndexArray(uint32_t count, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    return static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * count, 16));
}

// The order of the tests matters: each pointer is checked before the next test reads through it. A
// human whose skeleton has no nodes counts as having none.
bool HasHumanSkeleton(const AvatarConstant& avatar)
{
    return !avatar.m_Human.IsNull() && !avatar.m_Human->m_Skeleton.IsNull() &&
           avatar.m_Human->m_Skeleton->m_Count > 0;
}

// _mm_setr_epi32 lists lanes from the lowest up, so the 0 falls on w and the mask keeps x, y and z
// bit for bit.
v4 ZeroW(v4 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

// t is not clamped here; 0 gives a and 1 gives b.
v4 Lerp(v4 a, v4 b, float t)
{
    return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), math::Splat(t)));
}

// The foot's position at the start of the frame, in the current body frame.
v4 PreviousFoot(const xform& goal, const xform& step)
{
    // The step is the foot's motion over the frame, so its inverse leads back to the start. The
    // inverse translation is -(conj(q) * t), which the goal's rotation and position then carry
    // into the body frame. With identity rotations, a goal at z = 0.5 and a step of z = 0.2 give z
    // = 0.3.
    const v4 stepQ = math::Load(step.q);
    const v4 back = math::QuatMulVec(math::QuatConj(stepQ), ZeroW(math::Load(step.t)));
    return _mm_add_ps(ZeroW(math::Load(goal.t)),
                      math::QuatMulVec(math::Load(goal.q), _mm_sub_ps(_mm_setzero_ps(), back)));
}
} // namespace

AvatarConstant* CreateAvatarConstant(Skeleton* avatarSkeleton, SkeletonPose* avatarSkeletonPose,
                                     SkeletonPose* defaultPose, Human* human, Skeleton* rootMotionSkeleton,
                                     int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     memory::Allocator& allocator)
{
    AvatarConstant* constant = NewRecord<AvatarConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton.Set(avatarSkeleton);
    constant->m_AvatarSkeletonPose.Set(avatarSkeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    // Index arrays are built for a human with a skeleton, or for a root-motion skeleton when there
    // is no human at all. A human without a skeleton gets neither kind.
    if (human != nullptr && !human->m_Skeleton.IsNull() && avatarSkeleton != nullptr)
    {
        const Skeleton& humanSkeleton = *human->m_Skeleton.Get();
        int32_t* indices = NewIndexArray(humanSkeleton.m_Count, allocator);
        int32_t* reverse = NewIndexArray(avatarSkeleton->m_Count, allocator);
        // Each count is set only together with its array, so a missing array keeps a count of 0.
        if (indices != nullptr)
        {
            BuildSkeletonIndexMap(indices, humanSkeleton, *avatarSkeleton);
            constant->m_HumanSkeletonIndexCount = humanSkeleton.m_Count;
            constant->m_HumanSkeletonIndexArray.Set(indices);
            if (reverse != nullptr)
            {
                // The reverse map is derived from the forward one, which must already be filled.
                BuildReverseIndexMap(reverse, indices, humanSkeleton, *avatarSkeleton);
                constant->m_HumanSkeletonReverseIndexCount = avatarSkeleton->m_Count;
                constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
            }
        }
    }
    else if (human == nullptr && rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr &&
             avatarSkeleton != nullptr)
    {
        int32_t* indices = NewIndexArray(rootMotionSkeleton->m_Count, allocator);
        if (indices != nullptr)
        {
            BuildSkeletonIndexMap(indices, *rootMotionSkeleton, *avatarSkeleton);
            constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
            constant->m_RootMotionSkeletonIndexArray.Set(indices);
        }
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The arrays are reached through the constant, so they go before it does. Skeletons, poses and
    // the human stay with the caller.
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    FreeRecord(constant, allocator);
}

AvatarFrameInput* CreateAvatarFrameInput(memory::Allocator& allocator)
{
    return NewRecord<AvatarFrameInput>(allocator);
}

void DestroyAvatarFrameInput(AvatarFrameInput* input, memory::Allocator& allocator)
{
    FreeRecord(input, allocator);
}

AvatarRuntimeRecord* CreateAvatarRuntimeRecord(memory::Allocator& allocator)
{
    return NewRecord<AvatarRuntimeRecord>(allocator);
}

void DestroyAvatarRuntimeRecord(AvatarRuntimeRecord* record, memory::Allocator& allocator)
{
    FreeRecord(record, allocator);
}

AvatarScratch* CreateAvatarScratch(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarScratch* scratch = NewRecord<AvatarScratch>(allocator);
    if (scratch != nullptr && HasHumanSkeleton(avatar) && !avatar.m_AvatarSkeleton.IsNull())
    {
        // The poses are sized by the human skeleton, not by the avatar skeleton, and their node
        // indices follow it.
        const uint32_t count = avatar.m_Human->m_Skeleton->m_Count;
        scratch->m_HumanSkeletonLocalPose = CreateSkeletonPose(count, allocator);
        scratch->m_HumanSkeletonGlobalPose = CreateSkeletonPose(count, allocator);
        scratch->m_HumanSkeletonWorkPose = CreateSkeletonPose(count, allocator);
    }
    return scratch;
}

void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    DestroySkeletonPose(scratch->m_HumanSkeletonLocalPose, allocator);
    DestroySkeletonPose(scratch->m_HumanSkeletonGlobalPose, allocator);
    DestroySkeletonPose(scratch->m_HumanSkeletonWorkPose, allocator);
    FreeRecord(scratch, allocator);
}

AvatarPoseOutput* CreateAvatarPoseOutput(const AvatarConstant& avatar, bool reduced,
                                         memory::Allocator& allocator)
{
    AvatarPoseOutput* output = NewRecord<AvatarPoseOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    // Only the presence of m_Human counts here, whereas CreateAvatarScratch also asks for a
    // skeleton with nodes.
    const bool humanoid = !avatar.m_Human.IsNull();
    const bool skeleton = !avatar.m_AvatarSkeleton.IsNull() && avatar.m_AvatarSkeleton->m_Count > 0;
    if (skeleton && (!reduced || humanoid))
        output->m_SkeletonPose = CreateSkeletonPose(avatar.m_AvatarSkeleton->m_Count, allocator);
    if (skeleton && !reduced)
        output->m_MatrixPose = CreateSkeletonMatrixPose(avatar.m_AvatarSkeleton->m_Count, allocator);
    if (humanoid)
    {
        output->m_SecondPose = NewRecord<HumanPose>(allocator);
        output->m_Pose = NewRecord<HumanPose>(allocator);
        if (output->m_SecondPose != nullptr)
            InitHumanPose(*output->m_SecondPose);
        if (output->m_Pose != nullptr)
            InitHumanPose(*output->m_Pose);
    }
    return output;
}

// The pointers are overwritten without freeing what they held, so call this on a new output or
// after UnbindAvatarPoseOutput. Without rootMotion, m_Motion stays null on such an output and both
// root-motion steps return early.
void BindAvatarPoseOutput(AvatarPoseOutput& output, bool rootMotion, const ValueArrayConstant& constant,
                          memory::Allocator& allocator)
{
    if (rootMotion)
    {
        output.m_Motion = NewRecord<RootMotionFrame>(allocator);
        if (output.m_Motion != nullptr)
            ResetRootMotionFrame(*output.m_Motion);
    }
    output.m_Values = CreateValueArray(constant, allocator);
    output.m_Presence = CreatePresenceMask(constant, allocator);
}

void UnbindAvatarPoseOutput(AvatarPoseOutput& output, memory::Allocator& allocator)
{
    FreeRecord(output.m_Motion, allocator);
    DestroyValueArray(output.m_Values, allocator);
    DestroyPresenceMask(output.m_Presence, allocator);
    // Cleared so that a later bind or destroy does not meet freed pointers. The skeleton and human
    // poses stay, as they depend on the avatar and not on the bound values.
    output.m_Motion = nullptr;
    output.m_Values = nullptr;
    output.m_Presence = nullptr;
}

void DestroyAvatarPoseOutput(AvatarPoseOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // Bound parts are released here too, so no unbind is needed first.
    DestroyValueArray(output->m_Values, allocator);
    DestroyPresenceMask(output->m_Presence, allocator);
    DestroySkeletonPose(output->m_SkeletonPose, allocator);
    DestroySkeletonMatrixPose(output->m_MatrixPose, allocator);
    FreeRecord(output->m_Motion, allocator);
    FreeRecord(output->m_SecondPose, allocator);
    FreeRecord(output->m_Pose, allocator);
    FreeRecord(output, allocator);
}

void ComputeAvatarRootMotion(const AvatarConstant& avatar, const AvatarFrameInput& input,
                             AvatarRuntimeRecord& record, AvatarScratch& scratch, AvatarPoseOutput& output)
{
    if (!HasHumanSkeleton(avatar) || output.m_Motion == nullptr || output.m_Pose == nullptr)
        return;
    RootMotionFrame& frame = *output.m_Motion;
    const HumanPose& pose = *output.m_Pose;
    const xform& left = pose.m_GoalArray[kLeftFootGoal].m_X;
    const xform& right = pose.m_GoalArray[kRightFootGoal].m_X;
    const float dt = frame.m_DeltaTime;
    const float w = frame.m_PivotWeight;
    const float h = avatar.m_Human->m_Scale;
    const v4 r = math::Load(RotationFromAngularVelocity(frame));
    const v4 velocity = ZeroW(math::Load(frame.m_Velocity));

    v4 d = _mm_mul_ps(velocity, math::Splat(dt));
    // The correction compares against the pivot stored by an earlier frame, so it is skipped while
    // m_FirstEval is set.
    if (record.m_FirstEval == 0)
    {
        const v4 previousLeft = PreviousFoot(left, frame.m_LeftFootX);
        const v4 previousRight = PreviousFoot(right, frame.m_RightFootX);
        // Uses the weight that produced the stored pivot, so both positions describe the same
        // point between the feet.
        const v4 previousPivot = Lerp(previousLeft, previousRight, record.m_PivotWeight);
        float4 correction =
            math::ToFloat4(_mm_sub_ps(ZeroW(math::Load(record.m_Pivot)), math::QuatMulVec(r, previousPivot)));
        // y is dropped here and from the clip's displacement below, so their difference is purely
        // horizontal.
        correction.y = 0.0f;
        correction.w = 0.0f;
        const v4 g = d;
        float4 gh = math::ToFloat4(g);
        gh.y = 0.0f;
        gh.w = 0.0f;
        // Either factor at 0 leaves the clip's displacement as it is. At k = 1 with an identity
        // rotation, g = (0.1, 0.02, 0.3) and a correction of (0.08, 0, 0.25) give d = (0.08, 0.02,
        // 0.25).
        const float k = w * input.m_PivotBlend;
        const v4 blended = _mm_mul_ps(math::Splat(k), _mm_sub_ps(math::Load(correction), math::Load(gh)));
        d = _mm_add_ps(g, math::QuatMulVec(r, blended));
        // The corrected displacement is written back as a velocity because IntegrateRootMotion
        // reads only the frame. A zero delta time stores zero velocity.
        const v4 newVelocity = dt != 0.0f ? _mm_div_ps(d, math::Splat(dt)) : _mm_setzero_ps();
        math::Store(frame.m_Velocity, ZeroW(newVelocity));
    }

    // The result goes to the scratch root; m_AvatarX itself is left for IntegrateRootMotion to
    // move.
    const xform& x = record.m_AvatarX;
    const v4 scaled = _mm_mul_ps(ZeroW(math::Load(x.s)), _mm_mul_ps(math::Splat(h), d));
    math::Store(scratch.m_RootX.t,
                _mm_add_ps(ZeroW(math::Load(x.t)), math::QuatMulVec(math::Load(x.q), scaled)));
    math::Store(scratch.m_RootX.q, math::QuatMul(math::Load(x.q), r));
    scratch.m_RootX.s = x.s;

    const float leftSpeed =
        dt != 0.0f ? math::GetX(math::Length3(ZeroW(math::Load(frame.m_LeftFootX.t)))) / dt : 0.0f;
    const float rightSpeed =
        dt != 0.0f ? math::GetX(math::Length3(ZeroW(math::Load(frame.m_RightFootX.t)))) / dt : 0.0f;
    // The faster the left foot, the closer the pivot lies to the right one. Speeds 3 and 1 with w
    // = 1 give 0.75, and w = 0.5 pulls that to 0.625. When both feet are still, the midpoint 0.5
    // stays and the division is avoided.
    float p = 0.5f;
    if (leftSpeed + rightSpeed > 0.0f)
        p = 0.5f + (std::clamp(leftSpeed / (leftSpeed + rightSpeed), 0.0f, 1.0f) - 0.5f) * w;
    math::Store(record.m_Pivot, Lerp(ZeroW(math::Load(left.t)), ZeroW(math::Load(right.t)), p));
    record.m_PivotWeight = p;
}

void IntegrateRootMotion(const AvatarConstant& avatar, const AvatarFrameInput&,
                         const AvatarPoseOutput& output, AvatarRuntimeRecord& record, const AvatarScratch&)
{
    if (output.m_Motion == nullptr)
        return;
    const RootMotionFrame& frame = *output.m_Motion;
    const float h = HasHumanSkeleton(avatar) ? avatar.m_Human->m_Scale : 1.0f;
    xform& x = record.m_AvatarX;
    // Loaded before x.q is rewritten, so the translation uses the orientation from before this
    // frame's turn.
    const v4 q = math::Load(x.q);
    // A velocity of 2 along z over 0.5 s with scale 1.1 gives a step of 1.1, before the avatar's
    // own scale is applied.
    const v4 step = _mm_mul_ps(ZeroW(math::Load(frame.m_Velocity)), math::Splat(h * frame.m_DeltaTime));
    math::Store(x.t,
                _mm_add_ps(math::Load(x.t), math::QuatMulVec(q, _mm_mul_ps(ZeroW(math::Load(x.s)), step))));
    math::Store(x.q, math::QuatMul(q, math::Load(RotationFromAngularVelocity(frame))));
}

// Neither the human's scale nor the avatar's enters here, unlike in IntegrateRootMotion: a
// velocity of 2 over 0.5 s gives exactly 1.
void RootMotionDeltaTransform(xform& out, const RootMotionFrame& frame)
{
    math::Store(out.t, _mm_mul_ps(ZeroW(math::Load(frame.m_Velocity)), math::Splat(frame.m_DeltaTime)));
    out.q = RotationFromAngularVelocity(frame);
    out.s = float3{1.0f, 1.0f, 1.0f};
}

float4 ModeRotation(int32_t index)
{
    switch (index)
    {
    case 2:
        return float4{0.7071070f, 0.0f, 0.7071070f, 0.0f};
    case 3:
        return float4{0.0f, 0.7071070f, 0.0f, 0.7071070f};
    // Takes 0 and 1, and also any index outside 0 to 3. The result has unit length, since 4 x 0.25
    // = 1.
    default:
        return float4{0.5f, -0.5f, 0.5f, 0.5f};
    }
}
} // namespace motrix
