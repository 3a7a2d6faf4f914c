#pragma once
// The goal and limb numbering of a human pose (`HumanPose`, MuscleClipConstant.h) and the rotation
// helpers on human skeleton poses that the twist and IK steps share:
//
//   ComputeGlobalRotationChain(skeleton, local, global, hand, shoulder);   // rotations only
//   float4 aim = AimRotation(neckPosition, eyePosition, headFrame, lookAxis, target, 0.5f);
//
// Goals: 0 left foot, 1 right foot, 2 left hand, 3 right hand; goals below 2 are legs. Each goal's
// limb is a row of `kHumanLimbTable` (human bone numbers of AvatarConstant.h). A node's axis frame
// for a rotation r is r ⊗ m_PostQ of its axes; its bone axis is the frame's X axis.
//
// Pure computation on caller-owned poses: nothing allocates or reports errors; callers pass nodes
// of the skeleton the poses belong to (parents precede children).
#include <cstdint>
#include "Runtime/Animation/Runtime/MathTypes.h"
#include "Runtime/Animation/Runtime/Skeleton.h"

namespace motrix
{
enum HumanGoalIndex : uint32_t
{
    kLeftFootGoal = 0,
    kRightFootGoal = 1,
    kLeftHandGoal = 2,
    kRightHandGoal = 3,
    kHumanGoalCount = 4,
};

inline bool IsLegGoal(uint32_t goal)
{
    return goal < kLeftHandGoal;
}

// The human bones of one goal's limb.
struct HumanLimb
{
    int32_t goalBone;
    int32_t top;
    int32_t middle;
    int32_t end;
};
extern const HumanLimb kHumanLimbTable[kHumanGoalCount];

// The global rotation of `node` and of its ancestors down from `stop` (itself recomputed from its
// parent's current global rotation; a stop that is no ancestor walks to the root): global q =
// normalize(parent's global q ⊗ local q), a root copies its local q. Translations and scales stay.
void ComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                int32_t node, int32_t stop);
// The local rotation of `node` and of its ancestors up to `stop` from the global rotations:
// normalize(conj(parent's global q) ⊗ global q), a root copies its global q.
void ComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                               int32_t node, int32_t stop);
// Turns `rotation` by the shortest rotation that takes its bone axis onto that of `reference`, so
// that it keeps its twist about the axis; nothing for a node without axes.
void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node);
// The rotation about `joint` that turns the look line (from `origin` along `frame` rotating `axis`)
// towards `target`, its vector part scaled by `weight` and renormalised: identity for weight 0.
float4 AimRotation(const float3& joint, const float3& origin, const float4& frame, const float3& axis,
                   const float3& target, float weight);
// The node's global rotation from the local pose, each parent with a negative scale component
// mirroring the accumulated child rotation (not normalised).
float4 ComputeGlobalRotationMirrored(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);
// destination[index[i]] = source[i] for i < count, in increasing i; an index of -1 is skipped.
void CopyPoseByIndexMap(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                        const int32_t* index);
} // namespace motrix
