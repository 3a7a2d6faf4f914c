#pragma once
// The animator's binding pass: connects evaluated animation values to the scene.
//
//   std::vector<TransformPathEntry> walk;
//   CollectTransformPaths(animatorTransform, CRC32Begin(), walk, avatar, kTransformPathBySkeletonID);
//   AvatarTransformBindings* bones = BindAvatarTransforms(animatorTransform, avatar);
//   AnimatorValueBindings* values = BindAnimatorValues(input, animatorTransform, avatar, true);
//   ApplyFloatValues(*values, floats, count);      // after each evaluation
//   DestroyAnimatorValueBindings(values);
//   DestroyAvatarTransformBindings(bones);
//
// Path ids: the CRC-32 of a transform's path relative to the animator, names joined by "/"; the
// animator's own transform has the empty path (id 0). Two siblings with the same name share the
// path id, and the first in walk order (pre-order, child order) wins every binding.
//
// Hierarchy mode (the animator's "m_HasTransformHierarchy" on): skeleton nodes and animated
// transforms are found in the scene by path. Exposed mode: only the animator's direct children are
// scene objects, listed when they match a skeleton node or carry a skinned mesh rooted in it.
//
// Every stored object pointer is watched: a destroyed transform or bound object is cleared in the
// records (never left dangling) and the write steps skip it.
//
// Thread rules: main thread, except WriteTransformsToBatch (under the batch's rule).
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Runtime/MathTypes.h"

class Transform;
struct TransformChangeBatch;
namespace motrix
{
struct AvatarConstant;
struct SkeletonPose;
struct SkeletonValueMap;
}

// How CollectTransformPaths finds a transform's skeleton node: by the avatar skeleton's node ids
// (hierarchy mode) or by the avatar's skeleton name ids (exposed mode).
enum TransformPathMode : int32_t
{
    kTransformPathByNameID = 0,
    kTransformPathBySkeletonID = 1,
};

struct TransformPathEntry
{
    uint32_t pathID;
    Transform* transform;
    int32_t skeletonIndex; // -1 when none
};

// Appends an entry for the transform and, pre-order in child order, for every descendant. `state`
// is the running (not complemented) CRC state of the transform's path; the root's is CRC32Begin().
void CollectTransformPaths(Transform& transform, uint32_t state, std::vector<TransformPathEntry>& out,
                           const motrix::AvatarConstant* avatar, TransformPathMode mode);

struct ExposedTransformEntry
{
    Transform* transform;
    int32_t skeletonIndex;
    int32_t skinningRootIndex;
};

struct AvatarTransformBindings
{
    uint32_t nodeCount = 0;
    std::vector<Transform*> transforms; // one per avatar skeleton node (hierarchy mode)
    uint32_t boundFlags = 0;            // 3 when a node is bound
    int32_t rootObjectID = 0;           // instance id of the animator's game object
    std::vector<ExposedTransformEntry> exposed; // exposed mode
};

AvatarTransformBindings* BindAvatarTransforms(Transform& animatorTransform, const motrix::AvatarConstant& avatar);
AvatarTransformBindings* BindExposedTransforms(Transform& animatorTransform, const motrix::AvatarConstant& avatar);
// Unwatches and frees; null is ignored.
void DestroyAvatarTransformBindings(AvatarTransformBindings* bindings);
// For every node with a bound transform: pose t and q from the transform's local values.
void ReadBoundLocalPose(const AvatarTransformBindings& bindings, motrix::SkeletonPose& pose);
// For nodes firstNode .. count - 1 with a bound transform: local position and rotation from the pose.
void WriteBoundLocalPose(const AvatarTransformBindings& bindings, const motrix::SkeletonPose& pose,
                         uint32_t firstNode);

// Kinds of transform bindings.
enum TransformBindingKind : int32_t
{
    kTransformBindingPosition = 1,
    kTransformBindingRotation = 2,
    kTransformBindingScale = 3,
    kTransformBindingEuler = 4,
};

struct TransformBindingKey
{
    uint32_t pathID;
    int32_t kind;
};

// What the binding pass needs of a controller's animation set: the animated keys, the transform
// bindings (the first animatedTransformCount animated, the rest constant over every clip) and the
// constants of the constant ones in binding order (3 floats for kinds 1, 3 and 4, 4 for kind 2).
struct AnimatorBindingInput
{
    const AnimatedPropertyKey* floatKeys = nullptr;
    uint32_t floatKeyCount = 0;
    const AnimatedPropertyKey* referenceKeys = nullptr;
    uint32_t referenceKeyCount = 0;
    const TransformBindingKey* transformBindings = nullptr;
    uint32_t transformBindingCount = 0;
    uint32_t animatedTransformCount = 0;
    const float* constantValues = nullptr;
};

struct AnimatorValueBindings
{
    // arrays[0]: transform bindings (value type = kind, target = the transform or null),
    // arrays[1]: float bindings, arrays[2]: object reference bindings.
    BoundPropertySet set;
    std::vector<BoundProperty> transforms, floats, references;
    uint32_t flags = 0;            // 3 when a transform binding is bound, | 8 for a bound scale
    uint8_t constantsTrimmed = 0;  // every constant transform binding was dropped
    int32_t rootPosition = -1, rootRotation = -1, rootScale = -1;
    // Exposed mode: per avatar skeleton node, the position, rotation and scale slots of its
    // transform values (-1 for none); per exposed entry of the avatar transform bindings, 1 when
    // its local scale is written.
    std::vector<motrix::SkeletonValueMap> skeletonMap;
    std::vector<uint8_t> exposedScaleFlags;
};

// Hierarchy mode. With `trimConstants`, trailing constant transform bindings whose constants equal
// the scene within 1e-5 are dropped. Returns null without a registry.
AnimatorValueBindings* BindAnimatorValues(const AnimatorBindingInput& input, Transform& animatorTransform,
                                          const motrix::AvatarConstant* avatar, bool trimConstants);
// Exposed mode: no transform is bound (the transform values reach the avatar skeleton through
// skeletonMap, by the skeleton node whose id is the binding's path id); a float or reference key
// binds on the first direct child whose name id is that of the skeleton node with the key's path
// id. A scale value marks its node and the node's descendants (human bones excepted) for scale
// writes. Null without a registry.
AnimatorValueBindings* BindAnimatorValuesExposed(const AnimatorBindingInput& input,
                                                 Transform& animatorTransform,
                                                 const motrix::AvatarConstant& avatar,
                                                 const AvatarTransformBindings& exposed);
// Unwatches and frees; null is ignored.
void DestroyAnimatorValueBindings(AnimatorValueBindings* bindings);
// Exposed mode: each exposed transform gets the pose of its skeleton node relative to node 0 (the
// animator's own transform) in `global`: its local position and rotation, and its local scale when
// its scale flag is set. The batched form stores nothing, and answers false, when an exposed
// transform is not in the batch's record.
void WriteExposedTransforms(const AvatarTransformBindings& exposed, const AnimatorValueBindings& bindings,
                            const motrix::SkeletonPose& global);
bool WriteExposedTransformsToBatch(const AvatarTransformBindings& exposed,
                                   const AnimatorValueBindings& bindings, const motrix::SkeletonPose& global,
                                   TransformChangeBatch& batch);

// Evaluated (or default) values: positions, rotations and scales in binding order per kind, floats
// and object reference instance ids in key order.
struct AnimatorBoundValues
{
    std::vector<motrix::float3> positions;
    std::vector<motrix::float4> rotations;
    std::vector<motrix::float3> scales;
    std::vector<float> floats;
    std::vector<int32_t> references;
};
// Sizes the arrays and fills them from the scene (unbound slots keep their zero values).
void ReadDefaultValues(const AnimatorValueBindings& bindings, AnimatorBoundValues& out);
// Writes every bound transform except `skip`.
void WriteBoundTransforms(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values,
                          const Transform* skip);
// The animator's own transform: position and rotation unless `rootMotionApplied`, then scale.
void WriteRootTransform(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values,
                        Transform& transform, bool rootMotionApplied);
bool NeedsRootTransformWrite(const AnimatorValueBindings& bindings, bool rootMotionApplied);
// The two writes above for the animator's `transform` (every bound transform but it, then it
// without root motion) through the batched setters (TransformOperations.h), which a job worker may
// run while no other thread touches the batch's record. False, with nothing stored, when the
// transform or a bound transform is not in the batch's record.
bool WriteTransformsToBatch(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values,
                            Transform& transform, TransformChangeBatch& batch);
// Writes the floats (and the references) to their bound properties; each changed target runs its
// after-load step with mode 16 once per run of consecutive records on it.
void ApplyFloatValues(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values);
void ApplyIntValues(const AnimatorValueBindings& bindings, const AnimatorBoundValues& values);
