#pragma once
// The three operations of the IK pass on one limb, a chain of top A (upper leg or arm), mid B
// (lower leg or forearm, A's child) and end C (foot or hand, B's child), on a local pose L and its
// global pose G of the same skeleton:
//
//   StretchLimb(skeleton, a, b, c, target, Splat4(weight * stretch), L, G);   // soft reach
//   ComputeGlobalPoseChain(skeleton, L, G, c, a);
//   SolveTwoBoneLimb(skeleton, a, b, c, goal, weight, L, G);                    // bend and aim
//   AlignLimbToHint(skeleton, a, b, c, hint, hintWeight, L, G, 0.05f);          // knee or elbow
//
// StretchLimb scales L[B].t and L[C].t once the target lies beyond 1 - k of the full reach,
// quadratically up to 1 + k. SolveTwoBoneLimb bends B so that C lies at the target's distance from
// A, then turns A onto the target; B follows the weight linearly, A by 1 - (1 - w)^4. A straight
// limb bends about its mid joint's z axis (the axis of the "Stretch" muscle). AlignLimbToHint turns
// A about the top-to-end axis so that B moves towards the hint, fading out when B lies within
// f × the limb's length of the axis. Each changes only the entries it names; callers recompute
// other globals where they need them.
#include <cstdint>
#include "Runtime/Animation/Runtime/MathTypes.h"

namespace motrix
{
struct Skeleton;
struct SkeletonPose;

void StretchLimb(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& target,
                 const float4& stretch, SkeletonPose& local, SkeletonPose& global);
void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const xform& goal, float weight,
                      SkeletonPose& local, SkeletonPose& global);
void AlignLimbToHint(const Skeleton& skeleton, int32_t a, int32_t b, int32_t c, const float4& hint, float weight,
                     SkeletonPose& local, SkeletonPose& global, float distanceFactor);
} // namespace motrix
