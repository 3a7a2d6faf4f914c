#pragma once
// The per-animator records around an avatar constant and the root-motion steps run after a graph
// evaluation:
//
//   AvatarFrameInput* input = CreateAvatarFrameInput(allocator);
//   AvatarRuntimeRecord* record = CreateAvatarRuntimeRecord(allocator);   // m_FirstEval 1
//   AvatarScratch* scratch = CreateAvatarScratch(avatar, allocator);
//   AvatarPoseOutput* output = CreateAvatarPoseOutput(avatar, false, allocator);
//   BindAvatarPoseOutput(*output, true, valueConstant, allocator);
//   ... the graph evaluates into the output ...
//   ComputeAvatarRootMotion(avatar, *input, *record, *scratch, *output);   // humanoid, feet pivot
//   IntegrateRootMotion(avatar, *input, *output, *record, *scratch);       // m_AvatarX += motion
//
// Destroy operations accept null. Nothing here reports an error; a zero delta time and a zero
// foot-speed sum are tested explicitly.
//
// Thread rules: the records belong to one animator; the steps may run on a job worker.
#include <cstdint>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/MathTypes.h"

namespace motrix
{
struct AvatarConstant;
struct HumanPose;
struct Human;
struct RootMotionFrame;
struct Skeleton;
struct SkeletonPose;
struct SkeletonMatrixPose;
struct ValueArray;
struct ValueArrayConstant;
struct ValuePresenceMask;

struct AvatarFrameInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    float m_PivotBlend = 1.0f;
    uint8_t m_StabilizeFeet = 0;
    uint8_t m_SecondPoseOff = 0;
    uint8_t m_KeepDisplacement = 0;
    uint8_t m_FeetIKRequested = 0;
};

struct AvatarPoseOutput
{
    ValueArray* m_Values = nullptr;
    ValuePresenceMask* m_Presence = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    SkeletonMatrixPose* m_MatrixPose = nullptr;
    RootMotionFrame* m_Motion = nullptr;
    HumanPose* m_SecondPose = nullptr;
    HumanPose* m_Pose = nullptr;
    uint8_t m_Flag = 0;
};

struct alignas(16) AvatarRuntimeRecord
{
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot{0.0f, 0.0f, 0.0f, 0.0f};
    float m_PivotWeight = 0.5f;
    uint8_t m_FirstEval = 1;
    uint8_t m_SkeletonPoseOutputReady = 0;
};

struct alignas(16) AvatarScratch
{
    SkeletonPose* m_HumanSkeletonLocalPose = nullptr;
    SkeletonPose* m_HumanSkeletonGlobalPose = nullptr;
    SkeletonPose* m_HumanSkeletonWorkPose = nullptr;
    xform m_RootX;
    uint8_t m_DefaultHintsFlag = 0;
    uint8_t m_IKPassFlag = 0;
    uint8_t m_PoseReadyFlag = 0;
};

// A constant over parts it does not own (each may be null); it owns its three index arrays.
AvatarConstant* CreateAvatarConstant(Skeleton* avatarSkeleton, SkeletonPose* avatarSkeletonPose,
                                     SkeletonPose* defaultPose, Human* human, Skeleton* rootMotionSkeleton,
                                     int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

AvatarFrameInput* CreateAvatarFrameInput(memory::Allocator& allocator);
void DestroyAvatarFrameInput(AvatarFrameInput* input, memory::Allocator& allocator);
AvatarRuntimeRecord* CreateAvatarRuntimeRecord(memory::Allocator& allocator);
void DestroyAvatarRuntimeRecord(AvatarRuntimeRecord* record, memory::Allocator& allocator);
// The three human skeleton poses only for a humanoid avatar with an avatar skeleton.
AvatarScratch* CreateAvatarScratch(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator);
// Full: the avatar skeleton's pose and matrix pose; reduced: only the pose, only when humanoid. Both
// human poses for a humanoid avatar.
AvatarPoseOutput* CreateAvatarPoseOutput(const AvatarConstant& avatar, bool reduced,
                                         memory::Allocator& allocator);
void BindAvatarPoseOutput(AvatarPoseOutput& output, bool rootMotion, const ValueArrayConstant& constant,
                          memory::Allocator& allocator);
void UnbindAvatarPoseOutput(AvatarPoseOutput& output, memory::Allocator& allocator);
void DestroyAvatarPoseOutput(AvatarPoseOutput* output, memory::Allocator& allocator);

// Humanoid root motion with the feet pivot: writes the scratch root transform, the frame's velocity
// and the record's pivot; nothing for an avatar without a human skeleton.
void ComputeAvatarRootMotion(const AvatarConstant& avatar, const AvatarFrameInput& input,
                             AvatarRuntimeRecord& record, AvatarScratch& scratch, AvatarPoseOutput& output);
// m_AvatarX moves by the frame's root motion (scaled by the human's scale when humanoid).
void IntegrateRootMotion(const AvatarConstant& avatar, const AvatarFrameInput& input,
                         const AvatarPoseOutput& output, AvatarRuntimeRecord& record,
                         const AvatarScratch& scratch);
// t = velocity x dt, q = the rotation over dt, s = 1.
void RootMotionDeltaTransform(xform& out, const RootMotionFrame& frame);
// Index 0 to 3 (0 and 1 equal).
float4 ModeRotation(int32_t index);
} // namespace motrix
