#pragma once
// The humanoid step after the graph evaluation: the evaluated `HumanPose` becomes the local and
// global poses of the human skeleton.
//
//   BuildHumanSkeletonPose(avatar, input, output, record, scratch, singlePose);
//   // scratch.m_HumanSkeletonLocalPose: muscles as rotations, hips relative to the body transform,
//   // node 0 the pose's root; the pose's root and goals in avatar space (record.m_AvatarX)
//
// Root and goals are placed in avatar space (the goals' translations scaled by the human's scale,
// the feet moved back along their bone by the foot's axis length); the muscles of absent bones are
// folded into their neighbours (neck into head, chest into spine, 15 % and 28.125 % of a shoulder
// into its arm); muscles turn into rotations through the joints' axes; the hips are anchored on
// the body transform (mass centre of the bones and the rotation of the hip and shoulder lines);
// the translation degrees of freedom move their bones along the reference bone's axis frame; with
// feet IK the foot goals are pinned to the stored feet unless the root or the foot moves fast
// enough (StabilizeFoot).
//
// Absent bones (node -1) are skipped everywhere; an avatar without a human or with an empty human
// skeleton is left alone. Nothing allocates; the records belong to one animator.
#include <cstdint>
#include "Runtime/Animation/Runtime/MathTypes.h"

namespace motrix
{
struct AvatarConstant;
struct AvatarFrameInput;
struct AvatarPoseOutput;
struct AvatarRuntimeRecord;
struct AvatarScratch;
struct Hand;
struct HandPose;
struct Human;
struct HumanPose;
struct Skeleton;
struct SkeletonPose;

// The whole step; with `singlePose` the second pose becomes a copy of the pose and the goals come
// from it, otherwise the goals come from the pose as the graph produced it. Every IK weight of the
// pose is 0 afterwards; with the frame input's feet-IK byte both feet are stabilised.
void BuildHumanSkeletonPose(const AvatarConstant& avatar, const AvatarFrameInput& input, AvatarPoseOutput& output,
                            AvatarRuntimeRecord& record, AvatarScratch& scratch, bool singlePose);
// Pose = second pose with root and goals placed by `avatarX`; the local skeleton pose from the
// human's default pose with the muscles applied and the hips anchored; the global pose computed.
// With `graphPose` its goals are placed and its muscles applied last.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& secondPose, const HumanPose* graphPose,
                             const xform& avatarX, HumanPose& pose, SkeletonPose& local, SkeletonPose& global);
// Moves the muscles of an absent neck, chest or shoulder onto the next bone and zeroes them.
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose);
// The body muscles of bones 1 to 23, then the fingers of the hands the human has, as local rotations.
void ApplyBodyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local);
// The four muscles of each of the five fingers of one hand as rotations of its mapped phalanges.
void ApplyFingerMuscles(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);
// t the mass-weighted centre of the mapped bones' mass points, q BodyRotation, s 1.
xform ComputeBodyTransform(const Human& human, const SkeletonPose& global);
// The point at which a bone's mass sits (a mapped bone; absent neighbours are replaced by fixed
// shares of the upper arms).
float4 BoneMassPoint(const Human& human, const SkeletonPose& global, int32_t bone);
// The frame of the hip line (x) and the hip-to-shoulder line (y), relative to the human's root.
float4 BodyRotation(const Human& human, const SkeletonPose& global);
// Moves each translation degree of freedom's bone by h × value along its reference bone's frame.
// The global pose is scratch afterwards.
void ApplyTranslationDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global);
// Sets the foot goal's weights to 1, limits the goal's change from the stored foot by the root's
// and the foot's speeds (a delta time of 0 or less, or not finite, keeps the stored foot) and adds
// the feet spacing.
void StabilizeFoot(bool left, const AvatarConstant& avatar, const AvatarFrameInput& input,
                   AvatarRuntimeRecord& record, const AvatarScratch& scratch, AvatarPoseOutput& output);
} // namespace motrix
