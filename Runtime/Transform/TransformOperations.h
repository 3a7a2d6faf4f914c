#pragma once
// The operations that change a Transform: local and world setters, the silent setters animation
// uses with their later announcement, re-parenting and sibling order. Each change updates the
// entry in the TransformHierarchy record, marks the change for the systems of the
// TransformChangeDispatch and announces it to the game objects' components:
//   "OnTransformChanged" (int, the TransformChangedBits) to every entry of the changed subtree
//   whose message bit is set, in chain (depth-first pre-order) order;
//   "OnBeforeTransformParentChanged" / "OnTransformParentChanged" around a re-parenting, to every
//   game object of the moved subtree;
//   "OnTransformChildrenChanged" to a transform whose children changed.
// Setters given the stored value do nothing. Handlers run after the bookkeeping is complete and
// may call these operations again. Main thread only, except the batched setters below.
#include <cstdint>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Math/Vector3f.h"

class Transform;
class Matrix3x3f;
struct TransformHierarchy;

// Bits of the "OnTransformChanged" argument. Only those below kTransformChangedAnimation are kept
// in the entries' pending flags.
enum TransformChangedBits : uint32_t
{
    kTransformChangedPosition = 1,
    kTransformChangedRotation = 2,
    kTransformChangedScale = 8,
    // Changed only through an ancestor.
    kTransformChangedThroughAncestor = 0x10,
    // Added by the animation system to the changes it announces.
    kTransformChangedAnimation = 0x20,
    kTransformChangedParent = 0x40,
    // Announced with position, rotation and scale when loaded values enter an entry.
    kTransformChangedLoaded = 0x80,
    kTransformChangedChildren = 0x100,
};

enum SetParentOption : int32_t
{
    // The world position and rotation stay as they are (and the scale as far as the new parent
    // allows).
    kSetParentKeepWorld = 1,
    // The local values stay as they are; the world pose follows the new parent.
    kSetParentKeepLocal = 2,
};

// Rotations are normalised before they are stored: squared length above 1e-30 divides by the
// length, anything shorter becomes the identity.
Quaternionf NormalizeTransformRotation(const Quaternionf& rotation);

void SetLocalPosition(Transform& transform, const Vector3f& position);
void SetLocalRotation(Transform& transform, const Quaternionf& rotation);
void SetLocalScale(Transform& transform, const Vector3f& scale);
void SetLocalTRS(Transform& transform, const Vector3f& position, const Quaternionf& rotation,
                 const Vector3f& scale);

// World values are carried into the parent's space through the ancestors only (a scale component
// below 1e-9 in magnitude counts as 1). GetPosition / GetRotation return them again up to
// rounding, negative parent scales included.
void SetPosition(Transform& transform, const Vector3f& position);
void SetRotation(Transform& transform, const Quaternionf& rotation);
void SetPositionAndRotation(Transform& transform, const Vector3f& position, const Quaternionf& rotation);
// Marks the systems but sends nothing and queues nothing.
void SetPositionAndRotationSilently(Transform& transform, const Vector3f& position,
                                    const Quaternionf& rotation);
// Local values that put the transform at the world pose under its father, as re-parenting with
// kSetParentKeepWorld computes them: the scale is the diagonal of the new local rotation's
// inverse times the parent's inverse 3x3 times `worldRotationScale` (kept when the parent has no
// inverse). The change is marked for the change systems; nothing is sent.
void SetWorldPoseWithoutNotification(Transform& transform, const Vector3f& position,
                                     const Quaternionf& rotation, const Matrix3x3f& worldRotationScale);
// Rotates the world rotation by `radians` about the world axis (normalised; a zero axis gives no
// rotation axis at all).
void RotateAround(Transform& transform, const Vector3f& axis, float radians);

// Store, mark the systems and record the change in the entry's pending flags; nothing is sent.
void SetLocalPositionSilently(Transform& transform, const Vector3f& position);
void SetLocalRotationSilently(Transform& transform, const Quaternionf& rotation);
void SetLocalScaleSilently(Transform& transform, const Vector3f& scale);
// Announces what the silent setters recorded in the transform's subtree.
void SendPendingTransformChanges(Transform& transform);

// Announces a change of the transform's subtree with the bits and offers its record to the
// change queue.
void SendTransformChanged(Transform& transform, uint32_t bits);

// --- Batched local setters ----------------------------------------------------------------------
// The local setters split in two for writers that run on job workers (the Animator's write job):
// the batched setters store the value, mark the change systems and do the bookkeeping of the
// announcement (pending flags, the receivers of "OnTransformChanged" with their bits) inside one
// hierarchy record, touching nothing else; on the main thread, QueueBatchedTransformChanges then
// offers the record to the change queue and SendBatchedTransformChanges sends the kept messages in
// the order of the setter calls, as the plain setters would have sent them one call at a time.
//
// Invariant: while a batch is filled no other thread touches its record, so each record is
// filled by at most one batch at a time and the main thread only queues and sends after the
// fillers were waited.
struct TransformChangeMessage
{
    int32_t transformID;
    uint32_t bits;
};

struct TransformChangeBatch
{
    // The one record the batch writes (read on the main thread, where the record is built).
    TransformHierarchy* hierarchy = nullptr;
    // A setter changed a value since Begin.
    bool changed = false;
    dynamic_array<TransformChangeMessage> messages{kMemTempJobAlloc};

    void Begin(TransformHierarchy* record);
    // The transform's entry is in the batch's record (nothing is built).
    bool Holds(const Transform& transform) const;
};

// False, with nothing stored, when the transform's entry is not in the batch's record. Any thread,
// under the batch's invariant.
bool SetLocalPositionBatched(TransformChangeBatch& batch, Transform& transform, const Vector3f& position);
bool SetLocalRotationBatched(TransformChangeBatch& batch, Transform& transform, const Quaternionf& rotation);
bool SetLocalScaleBatched(TransformChangeBatch& batch, Transform& transform, const Vector3f& scale);
// Main thread, before any message of any batch of the step is sent (handlers may free records).
void QueueBatchedTransformChanges(TransformChangeBatch& batch);
// Main thread: the kept messages, receivers looked up by instance id; the batch is left empty.
void SendBatchedTransformChanges(TransformChangeBatch& batch);

// Re-parents the transform (null makes it a root). True when done or when the parent is already
// its father; false, with nothing changed, for a move into its own subtree, while either game
// object is being destroyed, or (logged) while the old or new father's game object is being
// activated or deactivated.
bool SetParent(Transform& transform, Transform* parent, SetParentOption option);
// Moves the transform among its siblings. The index is read as unsigned: past the end (and any
// negative index) means last.
void SetSiblingIndex(Transform& transform, int32_t index);
// Takes a transform that is being destroyed out of its father's children and the record's chain;
// its own father pointer and entry stay as they are.
void RemoveFromParent(Transform& transform);
// Makes every child a root. A child whose move is refused stays, and the children after it are
// still detached: the call ends after one pass however many refusals there are.
void DetachChildren(Transform& transform);
