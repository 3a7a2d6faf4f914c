#pragma once
// An Animator's records of a human avatar (an avatar whose human has a skeleton with at least one
// node) and the steps of its output pass that turn the evaluated `HumanPose` into transforms:
//
//   AvatarDataSet* data = CreateAvatarDataSet(avatar, graphBuffer, frameInput, root, true);
//   RetargetHumanPose(*data, singlePose);      // graph pose -> human skeleton pose
//   // "OnAnimatorIK" sets goals, hints and the look-at in *data->output->m_Pose
//   SolveHumanPoseIK(*data);                   // when the IK enabled byte is set
//   WriteHumanSkeleton(*data);                 // the avatar skeleton pose to the bound transforms
//   DestroyAvatarDataSet(data);
//
// The data set reads the graph's evaluation buffer (its human pose) and the frame input of the
// Animator's evaluation, which outlive it. Its root (m_AvatarX of the runtime record) is the
// animator's world position, rotation and lossy scale, read on the main thread before the
// retarget step; IK goals, hints and the look-at position are therefore world positions and
// rotations. The avatar skeleton's node 0 stands at that root and is not written; every other
// human node bound below the avatar root gets its local position and rotation.
//
// Workspace bytes of the scratch record: m_DefaultHintsFlag (first IK run: the hints start at the
// default positions), m_IKPassFlag (the IK step runs) and m_PoseReadyFlag (the write step runs; it
// is consumed by it).
//
// Thread rules: main thread, except RetargetHumanPose and SolveHumanPoseIK, which touch only the
// data set's own records and read the graph buffer and the read-only avatar constant, and may run
// on a job worker while the main thread leaves this animator alone.
#include <cstdint>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/DynamicArray.h"

class Transform;
struct AvatarTransformBindings;
namespace motrix
{
struct AvatarConstant;
struct AvatarFrameInput;
struct AvatarPoseOutput;
struct AvatarRuntimeRecord;
struct AvatarScratch;
struct EvaluationBuffer;
struct Skeleton;
struct SkeletonPose;
} // namespace motrix

struct AvatarDataSet
{
    const motrix::AvatarConstant* avatar = nullptr;
    const motrix::EvaluationBuffer* graph = nullptr;
    const motrix::AvatarFrameInput* input = nullptr;
    motrix::memory::MotrixAllocator allocator{kMemAnimation};
    motrix::AvatarRuntimeRecord* record = nullptr;
    motrix::AvatarScratch* scratch = nullptr;
    // The human poses and the avatar skeleton pose.
    motrix::AvatarPoseOutput* output = nullptr;
    // The avatar's skeleton bound to the transforms below the avatar root; null without a
    // transform hierarchy.
    AvatarTransformBindings* skeletonBindings = nullptr;
    // Without a transform hierarchy: the global matrices of the avatar skeleton pose, for skinning.
    dynamic_array<Matrix4x4f> globalMatrices{kMemAnimation};
    // The retarget step has run at least once: the poses hold an evaluated frame.
    bool retargeted = false;
    // The retarget step takes the graph pose as its own second pose (set on the main thread).
    bool singlePose = true;
    // The write step produced globalMatrices since the frame's motion pass began (which clears it).
    bool written = false;
};

// Null for an avatar without a human skeleton, and when a record cannot be allocated.
AvatarDataSet* CreateAvatarDataSet(const motrix::AvatarConstant& avatar,
                                   const motrix::EvaluationBuffer& graph,
                                   const motrix::AvatarFrameInput& input, Transform* root,
                                   bool transformHierarchy);
// Null is ignored.
void DestroyAvatarDataSet(AvatarDataSet* data);
// The animator's world pose becomes the avatar root (main thread).
void ReadAvatarRoot(AvatarDataSet& data, const Transform& transform);
// The graph's human pose (and second pose, when the graph has one) into the output, then the human
// skeleton pose from it; `singlePose` when no second pose takes part.
void RetargetHumanPose(AvatarDataSet& data, bool singlePose);
// The IK step with the first-IK-run byte, then the twist and the avatar skeleton pose; nothing
// unless the IK enabled byte is set.
void SolveHumanPoseIK(AvatarDataSet& data);
// When the write byte is set (it is cleared): the human nodes of the avatar skeleton pose to their
// bound transforms, or, without a transform hierarchy, the pose's global matrices for skinning.
// False when nothing was written.
bool WriteHumanSkeleton(AvatarDataSet& data);

// The global matrices of a local pose, one per node, composed along the parent links (parents
// precede children); the global rotation of node `node` is the product of its and its ancestors'
// local rotations, each ancestor with a negative scale component mirroring the rotation below it
// (identity for a node outside the pose).
void ComposeGlobalMatrices(const motrix::Skeleton& skeleton, const motrix::SkeletonPose& local,
                           dynamic_array<Matrix4x4f>& out);
Quaternionf ComposeGlobalRotation(const motrix::Skeleton& skeleton, const motrix::SkeletonPose& local,
                                  int32_t node);
