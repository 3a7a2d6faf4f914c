#pragma once
// The end of a humanoid animator's evaluation: the IK step on the human skeleton pose, the twist
// distribution over the limbs and the copy into the avatar's full skeleton pose.
//
//   BuildHumanSkeletonPose(avatar, input, output, record, scratch, singlePose);  // HumanSkeletonPose.h
//   ... "OnAnimatorIK" sets goals, hints and look-at weights in *output.m_Pose ...
//   EvaluateAvatarIKPass(avatar, input, output, record, scratch);  // with scratch.m_IKPassFlag set
//   // output.m_SkeletonPose: the avatar skeleton pose, root m_AvatarX
//
// IK (SolveHumanIK): a look-at turns spine and chest (body weight), neck and head (head weight) and
// the eyes (eyes weight) towards the target, which a clamp weight first pulls into a cone around
// the head's look line; each limb goal with a position weight stretches, bends and aims its limb
// (LimbSolver.h), a hint weight turns the knee or elbow towards the hint; rotation goals turn hand
// or foot frames (rotation ⊗ m_PostQ) onto the goal rotation and let the middle joint take up the
// twist. Only the local pose carries the result; the global and work poses are scratch. Every IK
// weight of the pose is 0 after EvaluateHumanIK, whether or not IK ran. Steps whose bones are not
// mapped are skipped.
//
// Twist (DistributeTwist, FixEndTwist) works in the joints' axis values: the x value is the twist
// about the bone axis. DistributeTwist scales an upper joint's twist by a factor and lets the lower
// joint keep its orientation; FixEndTwist gives the upper joint the twist the lower joint carries.
// Pairs whose bones are unmapped or whose upper node has no axes are skipped.
//
// Nothing allocates; the records belong to one animator.
#include <cstdint>
#include "Runtime/Animation/Runtime/MathTypes.h"

namespace motrix
{
struct AvatarConstant;
struct AvatarFrameInput;
struct AvatarPoseOutput;
struct AvatarRuntimeRecord;
struct AvatarScratch;
struct Human;
struct HumanPose;
struct SkeletonPose;

// Runs the twist steps on the human skeleton local pose and writes it into the output's avatar
// skeleton pose: unmapped avatar nodes keep the avatar's default pose, the root is m_AvatarX.
void WriteHumanToAvatarPose(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarPoseOutput& output,
                            const AvatarRuntimeRecord& record, AvatarScratch& scratch);
// DistributeTwist on the eight limb pairs, the lower pair of each limb first.
void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work);
// Scales bone a's twist by factor.x; bone b keeps its orientation relative to a's parent.
void DistributeTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, int32_t a, int32_t b,
                     const float4& factor);
// When bone b's twist reaches `tolerance` degrees: bone a takes it, keeping its bone direction,
// and bone b keeps its orientation. At most `iterations` rounds.
void FixEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, int32_t a, int32_t b,
                 float tolerance, int32_t iterations);

// The IK step: default hints when `defaultHints` is 1, the solve when any weight is positive, the
// foot goals recorded in the runtime record, every weight cleared.
void EvaluateHumanIK(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarPoseOutput& output,
                     AvatarRuntimeRecord& record, AvatarScratch& scratch, uint8_t defaultHints);
// Look-at, limb positions with hints, then rotation goals, on `local`.
void SolveHumanIK(const Human& human, HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& work);
// Arms: the elbow's position; legs: 0.25 × the human's scale from the knee against the foot
// frame's Y axis.
float4 GetDefaultHintPosition(const Human& human, const SkeletonPose& global, uint32_t goal);
// The goal bone's local rotation for the global rotation `rotation`, then FixEndTwist on its limb.
void SetGoalRotation(const Human& human, const float4& rotation, uint32_t goal, SkeletonPose& local,
                     SkeletonPose& global, SkeletonPose& work);

// The animator's IK pass: when scratch.m_IKPassFlag is not 0, EvaluateHumanIK with the scratch's
// default-hints byte, then WriteHumanToAvatarPose; nothing otherwise.
void EvaluateAvatarIKPass(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarPoseOutput& output,
                          AvatarRuntimeRecord& record, AvatarScratch& scratch);
} // namespace motrix
