/*
 * Changes transforms and their tree: it writes local or world values and reorders or moves
 * subtrees. A value setter goes through one store step that compares, writes and marks the
 * interested systems of the subtree; an announcement then gathers the receivers from the record,
 * offers the record to the change queue and lastly runs handlers. Silent setters leave pending
 * flags for a later send, and batched setters keep the gathered messages in the batch. Structural
 * changes must keep three things in step: the fathers and child lists, the chain, and the deep
 * child counts. Handlers can destroy or move transforms, so objects are looked up again by
 * instance id afterwards.
 */
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Transform/SceneRootHooks.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/Internal/ScaleReflection.h"

namespace
{
// Compared with squared lengths, so a quaternion or axis of length about 1e-15 or less counts as
// having no direction.
constexpr float kMinimumRotationSqrLength = 1e-30f;
// The pending flags keep only the bits below the animation bit.
constexpr uint32_t kPendingMask = 0x1F;
// A new parent can alter the whole world pose, so a move is announced as a change of all three
// values as well as of the parent.
constexpr uint32_t kReparentedBits =
    kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale | kTransformChangedParent;

// A snapshot of where a transform's values live. It goes stale when the transform moves to another
// record or its record is rebuilt, so it is fetched again after such a step and after handlers
// have run.
struct Entry
{
    TransformHierarchy* hierarchy;
    int32_t index;
};

Entry EntryOf(const Transform& transform)
{
    const TransformAccess access = transform.GetTransformAccess();
    return {access.hierarchy, access.index};
}

// The last entry of the subtree's run in the chain.
int32_t LastOfRun(const TransformHierarchy& h, int32_t first)
{
    // The count includes the entry itself, so a subtree of 3 follows two links, and a leaf is its
    // own last entry.
    int32_t last = first;
    for (uint32_t n = 1; n < h.deepChildCount[first]; ++n)
        last = h.nextIndices[last];
    return last;
}

void UnlinkRun(TransformHierarchy& h, int32_t first, int32_t last)
{
    // Both outer neighbours are read before a link is written. Either may be -1, at the start or
    // the end of the chain.
    const int32_t before = h.prevIndices[first];
    const int32_t after = h.nextIndices[last];
    if (before >= 0)
        h.nextIndices[before] = after;
    if (after >= 0)
        h.prevIndices[after] = before;
    // Closing both ends makes the run a chain of its own; FreeRun relies on the -1 behind the last
    // entry to stop its walk.
    h.prevIndices[first] = -1;
    h.nextIndices[last] = -1;
}

// The run (already unlinked) becomes the head of the free entries; the record no longer speaks
// for its transforms.
void FreeRun(TransformHierarchy& h, int32_t first, int32_t last)
{
    // Runs until the link is -1, so a run still linked into the chain would have the entries
    // behind it wiped as well.
    for (int32_t d = first; d >= 0; d = h.nextIndices[d])
    {
        h.transforms[d] = nullptr;
        h.pendingFlags[d] = 0;
        h.systemChanged[d] = 0;
        h.systemInterested[d] = 0;
    }
    // The run goes in front of the existing free entries. Freeing 3 -> 4 while the free chain is 7
    // -> 8 gives 3 -> 4 -> 7 -> 8 with firstFree 3.
    h.nextIndices[last] = h.firstFree;
    if (h.firstFree >= 0)
        h.prevIndices[h.firstFree] = last;
    h.prevIndices[first] = -1;
    h.firstFree = first;
}

using TransformInternal::ReflectRotation;
using TransformInternal::ScaleSigns;

// A world rotation as a local rotation under `parent` (-1: the world itself). Walks from the
// root down to the parent, undoing each level of the world-rotation rule.
Quaternionf WorldToLocalRotation(const TransformHierarchy& h, int32_t parent, Quaternionf q)
{
    // Parents are known from the bottom up but must be undone from the top down, so the path is
    // recorded first. The first 64 levels fit on the stack and need no allocation.
    int32_t path[64];
    dynamic_array<int32_t> longPath(kMemTempAlloc);
    size_t depth = 0;
    for (int32_t k = parent; k >= 0; k = h.parentIndices[k])
    {
        if (depth < 64)
            path[depth] = k;
        else
        {
            // On the 65th level the 64 recorded so far are copied over, so that longPath alone
            // holds the complete path and its size equals depth.
            if (longPath.empty())
                longPath.assign(path, path + 64);
            longPath.push_back(k);
        }
        ++depth;
    }
    const int32_t* ancestors = depth <= 64 ? path : longPath.data();
    // Counts down from the root, which was recorded last. For a path of 5, 2, 0 the levels are
    // undone in the order 0, 2, 5; with no parent the depth is 0 and the rotation comes back
    // unchanged.
    for (size_t i = depth; i-- > 0;)
    {
        const TransformTRS& trs = h.localTransforms[ancestors[i]];
        // The conjugate is the inverse only for a unit quaternion, which is why the setters
        // normalise a rotation before storing it. The reflection by the level's scale is applied
        // after its rotation has been taken out.
        q = ReflectRotation(Conjugate(trs.rotation) * q, trs.scale);
    }
    return q;
}

Vector3f WorldToLocalPosition(TransformHierarchy& h, int32_t parent, const Vector3f& position)
{
    // A root has no parent space, so its local position is the world position.
    return parent >= 0 ? InverseTransformPoint(TransformAccess{&h, parent}, position) : position;
}

void SendToGameObject(int32_t transformID, const MessageIdentifier& message, MessageData& data)
{
    // The id is resolved at the moment of sending, so a receiver destroyed by an earlier handler
    // is skipped, as is a transform without a game object.
    Object* object = DereferencePPtr(transformID);
    if (object == nullptr || !object->Is<Transform>())
        return;
    if (GameObject* gameObject = static_cast<Transform*>(object)->GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
}

void SendWithoutArgument(int32_t transformID, const MessageIdentifier& message)
{
    MessageData data;
    SendToGameObject(transformID, message, data);
}

// The instance ids of the subtree's transforms in chain order. Ids, not pointers: handlers of
// the messages sent to the first ones may destroy later ones.
void CollectSubtree(const TransformHierarchy& h, int32_t entry, dynamic_array<int32_t>& out)
{
    const uint32_t count = h.deepChildCount[entry];
    int32_t d = entry;
    for (uint32_t n = 0; n < count && d >= 0; ++n, d = h.nextIndices[d])
        if (h.transforms[d] != nullptr)
            out.push_back(h.transforms[d]->GetInstanceID());
}

void SendToSubtree(const Transform& transform, const MessageIdentifier& message)
{
    const Entry e = EntryOf(transform);
    dynamic_array<int32_t> receivers(kMemTempAlloc);
    // The list is complete before the first send, because a handler may change or free the record
    // being walked.
    CollectSubtree(*e.hierarchy, e.index, receivers);
    for (int32_t id : receivers)
        SendWithoutArgument(id, message);
}

using Receiver = TransformChangeMessage;

// The bookkeeping of an announcement of a change of the entry's subtree: descendants inherit the
// position bit (and "through an ancestor" when they had no change of their own), the receivers
// are handed to `receive` in chain order (at most one per entry of the subtree) and every pending
// flag of the subtree is reset. Touches the record only.
template <class Receive> void GatherReceivers(TransformHierarchy& h, int32_t index, uint32_t bits, Receive&& receive)
{
    const uint32_t count = h.deepChildCount[index];
    // Bits outside the mask, such as the parent bit, do not fit the stored flags; they are added
    // again when a receiver is made below.
    h.pendingFlags[index] |= uint8_t(bits & kPendingMask);
    int32_t d = h.nextIndices[index];
    for (uint32_t n = 1; n < count && d >= 0; ++n, d = h.nextIndices[d])
    {
        // In pre-order a father comes before its children, so its flags are already final here.
        // This is also why the flags are reset in a second pass: clearing the father first would
        // leave nothing to inherit.
        const uint32_t parentFlags = h.pendingFlags[h.parentIndices[d]];
        const uint32_t own = h.pendingFlags[d];
        const uint32_t inherited =
            parentFlags | own | kTransformChangedPosition | kTransformChangedThroughAncestor;
        // With position and rotation pending on the father (3), a child without a change of its
        // own gets 3 | 1 | 0x10 = 0x13. A child with its own pending rotation (2) gets 3, without
        // the ancestor bit.
        h.pendingFlags[d] = uint8_t(inherited & (own != 0 ? ~kTransformChangedThroughAncestor : 0xFFu));
    }
    d = index;
    for (uint32_t n = 0; n < count && d >= 0; ++n, d = h.nextIndices[d])
    {
        // An entry whose game object does not handle the message is passed over here, but it has
        // still handed its flags down and is reset below.
        if (h.GetMessageBit(d) && h.transforms[d] != nullptr)
            receive(Receiver{h.transforms[d]->GetInstanceID(), h.pendingFlags[d] | bits});
        h.pendingFlags[d] = 0;
    }
}

void SendChangeMessage(const Receiver& receiver)
{
    MessageData data(int32_t(receiver.bits), kOnTransformChanged.parameterType);
    SendToGameObject(receiver.transformID, kOnTransformChanged, data);
}

// The announcement of a change of the entry's subtree: the receivers are gathered before anything
// is sent. The record is offered to the queue before the handlers run, since they may move the
// transform to another record.
void Announce(Transform& transform, uint32_t bits, bool withOptions)
{
    const Entry e = EntryOf(transform);
    TransformHierarchy& h = *e.hierarchy;
    const uint32_t count = h.deepChildCount[e.index];
    // A small subtree collects its receivers on the stack.
    constexpr uint32_t kLocalReceivers = 8;
    // There is at most one receiver per entry, so a buffer of `count` elements cannot overflow. A
    // subtree of 8 still fits here; one of 9 uses the array.
    Receiver localReceivers[kLocalReceivers];
    dynamic_array<Receiver> spilledReceivers(kMemTempAlloc);
    Receiver* receivers = localReceivers;
    if (count > kLocalReceivers)
    {
        spilledReceivers.resize_uninitialized(count);
        receivers = spilledReceivers.data();
    }
    uint32_t receiverCount = 0;
    GatherReceivers(h, e.index, bits, [&](const Receiver& receiver) { receivers[receiverCount++] = receiver; });
    QueueTransformHierarchyIfNeeded(h);

    // Taken now because the transform itself may be gone once the handlers have run; the reference
    // is not used after that without resolving this id.
    const int32_t transformID = transform.GetInstanceID();
    dynamic_array<int32_t> subtree(kMemTempAlloc);
    // Recorded before any handler runs, so the parent messages go to the subtree as it was at the
    // move, less what has been destroyed since.
    if (withOptions && (bits & kTransformChangedParent) != 0)
        CollectSubtree(h, e.index, subtree);

    for (uint32_t r = 0; r < receiverCount; ++r)
        SendChangeMessage(receivers[r]);
    if (!withOptions)
        return;
    // From here the object is looked up again and the record is left alone, since the change
    // messages may have destroyed the one or replaced the other.
    Object* object = DereferencePPtr(transformID);
    if (object == nullptr)
        return;
    Transform& still = static_cast<Transform&>(*object);
    if ((bits & kTransformChangedParent) != 0)
    {
        if (GameObject* gameObject = still.GetGameObjectPtr())
            gameObject->TransformParentHasChanged();
        // The game object learns of its new parent before the subtree's handlers do.
        for (int32_t id : subtree)
            SendWithoutArgument(id, kOnTransformParentChanged);
    }
    else if ((bits & kTransformChangedChildren) != 0 && still.GetParent() != nullptr)
    {
        // A reordering concerns the father, so the father gets the message, and a root has nobody
        // to tell.
        SendWithoutArgument(still.GetParent()->GetInstanceID(), kOnTransformChildrenChanged);
    }
}

bool SameVector(const Vector3f& a, const Vector3f& b)
{
    // An exact comparison, without tolerance: the smallest difference is a change. 0.0 and -0.0
    // compare equal, so writing one over the other stores nothing, while a NaN differs even from
    // itself and counts as a change each time.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    // Compared by component, so q and -q count as different although they describe the same
    // orientation.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// What a local setter changed, as systems to mark and bits to announce.
struct LocalChange
{
    uint32_t systems = 0;
    uint32_t bits = 0;
};

// A null pointer means that value is not being set. Each value that differs adds its own systems
// and bit, and the result tells the caller whether there is anything to announce. Nothing is sent
// or queued from here.
LocalChange StoreLocalValuesAt(const Entry& e, const Vector3f* position, const Quaternionf* rotation,
                               const Vector3f* scale)
{
    TransformHierarchy& h = *e.hierarchy;
    TransformTRS& trs = h.localTransforms[e.index];
    LocalChange change;
    if (position != nullptr && !SameVector(*position, trs.position))
    {
        trs.position = *position;
        change.systems |= GetPositionChangeSystems(h);
        change.bits |= kTransformChangedPosition;
    }
    if (rotation != nullptr)
    {
        // Normalised before the comparison, so that another length of the stored rotation is no
        // change: (0, 0, 0, 2) over the identity becomes (0, 0, 0, 1) and stores nothing.
        const Quaternionf normalized = NormalizeTransformRotation(*rotation);
        if (!SameRotation(normalized, trs.rotation))
        {
            trs.rotation = normalized;
            change.systems |= GetRotationChangeSystems(h);
            change.bits |= kTransformChangedRotation;
        }
    }
    if (scale != nullptr && !SameVector(*scale, trs.scale))
    {
        trs.scale = *scale;
        // The type is derived from the scale and must be refreshed with it, or world values would
        // be classified by the old scale.
        h.transformTypes[e.index] = ComputeTransformType(trs.scale);
        change.systems |= GetScaleChangeSystems(h);
        change.bits |= kTransformChangedScale;
    }
    // One pass over the subtree covers all values changed together, because a descendant's world
    // values depend on this entry.
    if (change.bits != 0)
        MarkTransformSubtreeChanged(h, e.index, change.systems);
    return change;
}

LocalChange StoreLocalValues(Transform& transform, const Vector3f* position, const Quaternionf* rotation,
                             const Vector3f* scale)
{
    return StoreLocalValuesAt(EntryOf(transform), position, rotation, scale);
}

// The announcement bits of a local change: any scale change is announced as position, rotation
// and scale; a position or rotation change as both.
uint32_t AnnouncedBits(const LocalChange& change)
{
    // A call that sets all three values but alters only the position is announced as position and
    // rotation; one that alters the scale is announced as all three.
    if ((change.bits & kTransformChangedScale) != 0)
        return kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale;
    return change.bits != 0 ? kTransformChangedPosition | kTransformChangedRotation : 0u;
}

void StoreSilently(Transform& transform, const Vector3f* position, const Quaternionf* rotation,
                   const Vector3f* scale)
{
    const LocalChange change = StoreLocalValues(transform, position, rotation, scale);
    if (change.bits == 0)
        return;
    const Entry e = EntryOf(transform);
    // The systems were already marked by the store; only the message is put off. The bits add up
    // over several silent calls until an announcement that covers this entry resets them.
    e.hierarchy->pendingFlags[e.index] |= uint8_t(change.bits);
}

void LogHierarchyChangeRefused(const Transform& transform)
{
    LogMessage("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, __FILE__,
               __LINE__, kLogModeError, transform.GetInstanceID());
}

bool IsActivating(const Transform* transform)
{
    // Null and a transform without a game object both give false, so callers can pass the father
    // of a root without a test.
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr &&
           (gameObject->GetActivationState() & GameObject::kActivationInProgress) != 0;
}

bool IsBeingDestroyed(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsDestroying();
}

void EraseFirstOccurrence(Transform& father, const Transform& child)
{
    dynamic_array<Transform*>& children = father.GetChildrenInternal();
    // FindChildInArray gives the array's size when the child is not listed, in which case nothing
    // is erased. The other children keep their order.
    const size_t position = FindChildInArray(father, child);
    if (position < children.size())
        children.erase(children.begin() + position);
}

// The moved run's new place: the transform's entry and its subtree move from their record into
// the new parent's (or a record of their own), and the deep child counts follow.
void MoveEntries(Transform& transform, Transform* oldFather, Transform* parent, int32_t insertAfter)
{
    // The father must already be the new one, because RepointTransformEntries derives parent
    // indices from the fathers. The caller has also ruled out that old and new parent are the
    // same, so they are not both null, and has reserved room in the parent's record. Index and
    // count are read first since the source run may be freed below.
    TransformHierarchy* source = transform.GetHierarchy();
    const int32_t first = transform.GetHierarchyIndex();
    const uint32_t count = source->deepChildCount[first];
    const int32_t last = LastOfRun(*source, first);
    // The copies keep their interest masks, and those interested in hierarchy changes are marked
    // as not having seen this one.
    const uint32_t moved = GetTransformChangeInterest(TransformChangeKindBit(kTransformChangeHierarchy));

    if (oldFather == nullptr)
    {
        // A root owns its record: the whole record moves into the parent's.
        TransformHierarchy& target = *parent->GetHierarchy();
        const TransformEntryRange range = CopySubtree(*source, first, target, moved, false);
        SpliceAfter(target, insertAfter, range.first, range.last);
        AdjustDeepChildCounts(target, parent->GetHierarchyIndex(), int32_t(count));
        RepointTransformEntries(target, range.first);
        // Freed last: until the repointing above, the transforms still refer to this record.
        FreeTransformHierarchy(source);
        return;
    }
    const int32_t oldFatherEntry = oldFather->GetHierarchyIndex();
    if (parent == nullptr)
    {
        // The copied run fills the new record exactly and starts at entry 0, so it is already the
        // whole chain and needs no splice or count adjustment.
        TransformHierarchy* own = CreateTransformHierarchy(count);
        CopySubtree(*source, first, *own, moved, false);
        // The copy has to come first, since freeing the run wipes its transform pointers and
        // system masks. Unlinking must come before freeing so that FreeRun stops at the run's end.
        UnlinkRun(*source, first, last);
        FreeRun(*source, first, last);
        AdjustDeepChildCounts(*source, oldFatherEntry, -int32_t(count));
        RepointTransformEntries(*own, 0);
        return;
    }
    TransformHierarchy& target = *parent->GetHierarchy();
    if (&target != source)
    {
        const TransformEntryRange range = CopySubtree(*source, first, target, moved, false);
        UnlinkRun(*source, first, last);
        FreeRun(*source, first, last);
        AdjustDeepChildCounts(*source, oldFatherEntry, -int32_t(count));
        SpliceAfter(target, insertAfter, range.first, range.last);
        AdjustDeepChildCounts(target, parent->GetHierarchyIndex(), int32_t(count));
        RepointTransformEntries(target, range.first);
        return;
    }
    // Within one record the entries keep their numbers and values; just the links, one parent
    // index and the counts change.
    UnlinkRun(*source, first, last);
    AdjustDeepChildCounts(*source, oldFatherEntry, -int32_t(count));
    SpliceAfter(*source, insertAfter, first, last);
    source->parentIndices[first] = parent->GetHierarchyIndex();
    // Shared ancestors lose and regain the same amount. Moving 3 entries from A (5) to B (2) under
    // a root of 10 gives A 2 and B 5, with the root going 10, 7, 10.
    AdjustDeepChildCounts(*source, parent->GetHierarchyIndex(), int32_t(count));
}

void MarkChildrenChanged(Transform& transform)
{
    const Entry e = EntryOf(transform);
    MarkTransformAncestorsChanged(
        *e.hierarchy, e.index, GetTransformChangeInterest(TransformChangeKindBit(kTransformChangeChildren)));
    QueueTransformHierarchyIfNeeded(*e.hierarchy);
}

// Local values that put the transform at the recorded world pose under its (new) parent.
void RestoreWorldPose(Transform& transform, const Vector3f& position, const Quaternionf& rotation,
                      const Matrix3x3f& worldRotationScale)
{
    const Entry e = EntryOf(transform);
    TransformHierarchy& h = *e.hierarchy;
    const int32_t parent = h.parentIndices[e.index];
    TransformTRS& trs = h.localTransforms[e.index];
    trs.position = WorldToLocalPosition(h, parent, position);
    // Written before the scale is worked out, because the scale is measured along the axes of this
    // local rotation. These values go straight into the entry without comparing or marking, which
    // is left to the callers.
    trs.rotation = WorldToLocalRotation(h, parent, rotation);

    Matrix3x3f localRotationScale = worldRotationScale;
    bool invertible = true;
    if (parent >= 0)
    {
        Matrix3x3f parentInverse;
        parentInverse.FromMatrix4x4(GetLocalToWorldMatrix(TransformAccess{&h, parent}));
        // A parent that flattens space has no inverse: the local scale is then kept as it was.
        invertible = parentInverse.Invert();
        // Removes the parent's rotation and scale from the world matrix. Under an unrotated parent
        // of scale 2, a world scale of 1 leaves 0.5 on the diagonal.
        if (invertible)
            localRotationScale = parentInverse * worldRotationScale;
    }
    if (invertible)
    {
        Matrix3x3f rotationMatrix;
        QuaternionToMatrix3x3(trs.rotation, rotationMatrix);
        // The transpose of a rotation matrix is its inverse, so this takes the local rotation out
        // and leaves the scale, plus any shear.
        const Matrix3x3f scaleMatrix = rotationMatrix.Transpose() * localRotationScale;
        // A local scale has three components, so just the diagonal is kept. Shear from a rotated
        // child under a non-uniform parent cannot be expressed, and the world shape is then
        // matched only approximately.
        trs.scale = Vector3f(scaleMatrix.Get(0, 0), scaleMatrix.Get(1, 1), scaleMatrix.Get(2, 2));
    }
    h.transformTypes[e.index] = ComputeTransformType(trs.scale);
}
} // namespace

// Gives a rotation fit for storing: the identity for one without a usable length, otherwise the
// input scaled to length 1.
Quaternionf NormalizeTransformRotation(const Quaternionf& rotation)
{
    const float sqrLength = SqrMagnitude(rotation);
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // also ends in the identity.
    if (!(sqrLength > kMinimumRotationSqrLength))
        return Quaternionf::identity;
    // A rotation whose squared length is exactly 1 divides by exactly 1: it is returned as it is.
    // Most rotations written from a unit source (physics poses, a normalised world rotation
    // carried into a root's local space) take this path.
    if (sqrLength == 1.0f)
        return rotation;
    return rotation / std::sqrt(sqrLength);
}

// --- Local setters ------------------------------------------------------------------------------

void SetLocalPosition(Transform& transform, const Vector3f& position)
{
    const LocalChange change = StoreLocalValues(transform, &position, nullptr, nullptr);
    // Writing the value that is already there sends no message and queues nothing.
    if (change.bits != 0)
        Announce(transform, kTransformChangedPosition, false);
}

void SetLocalRotation(Transform& transform, const Quaternionf& rotation)
{
    const LocalChange change = StoreLocalValues(transform, nullptr, &rotation, nullptr);
    if (change.bits != 0)
        Announce(transform, kTransformChangedRotation, false);
}

void SetLocalScale(Transform& transform, const Vector3f& scale)
{
    const LocalChange change = StoreLocalValues(transform, nullptr, nullptr, &scale);
    // A scale change is reported with the position and rotation bits too, as in the combined
    // setter below.
    if (change.bits != 0)
        Announce(transform, AnnouncedBits(change), false);
}

void SetLocalTRS(Transform& transform, const Vector3f& position, const Quaternionf& rotation,
                 const Vector3f& scale)
{
    const LocalChange change = StoreLocalValues(transform, &position, &rotation, &scale);
    if (change.bits != 0)
        Announce(transform, AnnouncedBits(change), false);
}

// --- World setters ------------------------------------------------------------------------------

void SetPosition(Transform& transform, const Vector3f& position)
{
    const Entry e = EntryOf(transform);
    SetLocalPosition(transform,
                     WorldToLocalPosition(*e.hierarchy, e.hierarchy->parentIndices[e.index], position));
}

void SetRotation(Transform& transform, const Quaternionf& rotation)
{
    const Entry e = EntryOf(transform);
    // The world rotation is normalised before the walk, so the products with the parents'
    // conjugates stay close to unit length.
    const Quaternionf local = WorldToLocalRotation(*e.hierarchy, e.hierarchy->parentIndices[e.index],
                                                   NormalizeTransformRotation(rotation));
    SetLocalRotation(transform, local);
}

namespace
{
LocalChange StoreWorldPositionAndRotation(Transform& transform, const Vector3f& position,
                                          const Quaternionf& rotation)
{
    const Entry e = EntryOf(transform);
    const int32_t parent = e.hierarchy->parentIndices[e.index];
    // Both values are converted before either is stored, so one store marks the subtree once for
    // the pair.
    const Vector3f localPosition = WorldToLocalPosition(*e.hierarchy, parent, position);
    const Quaternionf localRotation =
        WorldToLocalRotation(*e.hierarchy, parent, NormalizeTransformRotation(rotation));
    return StoreLocalValues(transform, &localPosition, &localRotation, nullptr);
}
} // namespace

void SetWorldPoseWithoutNotification(Transform& transform, const Vector3f& position,
                                     const Quaternionf& rotation, const Matrix3x3f& worldRotationScale)
{
    EnsureTransformHierarchy(transform);
    const Entry e = EntryOf(transform);
    TransformTRS& trs = e.hierarchy->localTransforms[e.index];
    const TransformTRS before = trs;
    // Computes the new local values in place, using the entry as scratch space; they are read back
    // on the next line.
    RestoreWorldPose(transform, position, rotation, worldRotationScale);
    const TransformTRS after = trs;
    // Stored again through the setters' path, which compares and marks what changed.
    trs = before;
    // With the old values back in place the comparison sees the real difference. Without that step
    // it would compare the new values with themselves and mark no system.
    StoreLocalValues(transform, &after.position, &after.rotation, &after.scale);
}

void SetPositionAndRotation(Transform& transform, const Vector3f& position, const Quaternionf& rotation)
{
    // One message carries both bits, even when just one of the two values differed.
    if (StoreWorldPositionAndRotation(transform, position, rotation).bits != 0)
        Announce(transform, kTransformChangedPosition | kTransformChangedRotation, false);
}

void SetPositionAndRotationSilently(Transform& transform, const Vector3f& position,
                                    const Quaternionf& rotation)
{
    // Marks the systems but, unlike the silent local setters, records no pending flags, so
    // SendPendingTransformChanges will not announce this change.
    StoreWorldPositionAndRotation(transform, position, rotation);
}

void RotateAround(Transform& transform, const Vector3f& axis, float radians)
{
    const float sqrLength = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    // An axis without length becomes zero, which leaves a quaternion with no vector part and so no
    // turn.
    const Vector3f unit =
        sqrLength > kMinimumRotationSqrLength ? axis / std::sqrt(sqrLength) : Vector3f::zero;
    const float s = std::sin(radians * 0.5f);
    // The half angle goes into the quaternion. For the axis (0, 0, 5) and a quarter turn the unit
    // axis is (0, 0, 1) and the result is about (0, 0, 0.707, 0.707).
    const Quaternionf turn(unit.x * s, unit.y * s, unit.z * s, std::cos(radians * 0.5f));
    // Multiplied from the left, the turn is about a world axis. The position stays as it is.
    SetRotation(transform, turn * transform.GetRotation());
}

// --- Silent setters -----------------------------------------------------------------------------

void SetLocalPositionSilently(Transform& transform, const Vector3f& position)
{
    StoreSilently(transform, &position, nullptr, nullptr);
}

void SetLocalRotationSilently(Transform& transform, const Quaternionf& rotation)
{
    StoreSilently(transform, nullptr, &rotation, nullptr);
}

void SetLocalScaleSilently(Transform& transform, const Vector3f& scale)
{
    StoreSilently(transform, nullptr, nullptr, &scale);
}

void SendPendingTransformChanges(Transform& transform)
{
    const Entry e = EntryOf(transform);
    TransformHierarchy& h = *e.hierarchy;
    QueueTransformHierarchyIfNeeded(h);
    // The subtrees with pending changes are gathered first: announcing one runs handlers.
    dynamic_array<int32_t> changed(kMemTempAlloc);
    // Counts the entries still to visit, so that the walk ends with this subtree although the
    // chain may go on behind it.
    uint32_t remaining = h.deepChildCount[e.index];
    int32_t d = e.index;
    while (remaining > 0 && d >= 0)
    {
        if (h.pendingFlags[d] == 0 || h.transforms[d] == nullptr)
        {
            d = h.nextIndices[d];
            --remaining;
            continue;
        }
        changed.push_back(h.transforms[d]->GetInstanceID());
        const uint32_t size = h.deepChildCount[d];
        // Jumps over the whole subtree just recorded, as its announcement covers changes further
        // down. With 6 entries and entry 1 pending over a subtree of 3, the walk goes 0, 1, 4 and
        // `remaining` goes 6, 5, 2.
        for (uint32_t n = 0; n < size && d >= 0; ++n)
            d = h.nextIndices[d];
        remaining = remaining > size ? remaining - size : 0;
    }
    for (int32_t id : changed)
    {
        Object* object = DereferencePPtr(id);
        if (object == nullptr || !object->Is<Transform>())
            continue;
        Transform& subtree = static_cast<Transform&>(*object);
        // Fetched for each transform anew, because an earlier handler may have moved it to another
        // record.
        const Entry own = EntryOf(subtree);
        // An earlier announcement of an enclosing subtree may have consumed the flags.
        const uint32_t pending = own.hierarchy->pendingFlags[own.index];
        if (pending != 0)
            Announce(subtree, pending, false);
    }
}

void SendTransformChanged(Transform& transform, uint32_t bits)
{
    // Sends the change messages alone: parent or children bits are passed on to the receivers, but
    // the separate parent and children messages are not sent.
    Announce(transform, bits, false);
}

// --- Batched local setters ----------------------------------------------------------------------

void TransformChangeBatch::Begin(TransformHierarchy* record)
{
    hierarchy = record;
    changed = false;
    // Messages gathered earlier and not yet sent are dropped along with their storage.
    messages.clear_dealloc();
}

bool TransformChangeBatch::Holds(const Transform& transform) const
{
    // Becomes false as soon as the transform has moved to another record, which keeps a batch from
    // writing into entries that are no longer the transform's.
    return hierarchy != nullptr && transform.GetHierarchy() == hierarchy && transform.GetHierarchyIndex() >= 0;
}

namespace
{
// A local setter's store into the batch's record and, when it changed something, the bookkeeping
// of its announcement with the receivers kept in the batch.
bool StoreBatched(TransformChangeBatch& batch, const Transform& transform, const Vector3f* position,
                  const Quaternionf* rotation, const Vector3f* scale, bool announceBoth)
{
    // False means that nothing was stored. A value equal to the stored one gives true below, since
    // the request is met without a change.
    if (!batch.Holds(transform))
        return false;
    TransformHierarchy& h = *batch.hierarchy;
    const int32_t index = transform.GetHierarchyIndex();
    const LocalChange change = StoreLocalValuesAt(Entry{&h, index}, position, rotation, scale);
    if (change.bits == 0)
        return true;
    batch.changed = true;
    const uint32_t bits = announceBoth ? AnnouncedBits(change) : change.bits;
    // The list grows only when a receiver turns up (most animated entries have none). Growth that
    // cannot be had is logged by the array; the bookkeeping still completes and that message is
    // dropped.
    dynamic_array<TransformChangeMessage>& messages = batch.messages;
    GatherReceivers(h, index, bits,
                    [&](const Receiver& receiver)
                    {
                        // The first receiver reserves 8 places, and a full list then doubles to
                        // 16, 32 and so on.
                        if (messages.size() == messages.capacity() &&
                            !messages.reserve(std::max<size_t>(8, 2 * messages.capacity())))
                            return;
                        messages.push_back(receiver);
                    });
    return true;
}
} // namespace

bool SetLocalPositionBatched(TransformChangeBatch& batch, Transform& transform, const Vector3f& position)
{
    return StoreBatched(batch, transform, &position, nullptr, nullptr, false);
}

bool SetLocalRotationBatched(TransformChangeBatch& batch, Transform& transform, const Quaternionf& rotation)
{
    return StoreBatched(batch, transform, nullptr, &rotation, nullptr, false);
}

bool SetLocalScaleBatched(TransformChangeBatch& batch, Transform& transform, const Vector3f& scale)
{
    // Scale asks for the wider set of bits, so that a batched change is announced like one made by
    // SetLocalScale.
    return StoreBatched(batch, transform, nullptr, nullptr, &scale, true);
}

void QueueBatchedTransformChanges(TransformChangeBatch& batch)
{
    // Has to run before the batched messages are sent, because sending resets `changed` and this
    // would then do nothing.
    if (batch.changed && batch.hierarchy != nullptr)
        QueueTransformHierarchyIfNeeded(*batch.hierarchy);
}

void SendBatchedTransformChanges(TransformChangeBatch& batch)
{
    // Taken out first: a handler may destroy the batch's owner or fill another batch.
    dynamic_array<TransformChangeMessage> messages(kMemTempJobAlloc);
    // The batch is left empty and is not touched again while the handlers run.
    messages.swap(batch.messages);
    batch.changed = false;
    for (const TransformChangeMessage& message : messages)
        SendChangeMessage(message);
}

// --- Structure ----------------------------------------------------------------------------------

namespace
{
// A transform that was a root leaves its scene's root list; one that became a root joins the
// scene its old father's tree belonged to (else the current scene). Handlers of the change
// messages may have destroyed or moved it meanwhile.
void UpdateSceneRoots(int32_t transformID, VexelScene* oldFatherScene, bool wasRoot)
{
    const SceneRootHooks* scenes = GetSceneRootHooks();
    Object* object = DereferencePPtr(transformID);
    if (scenes == nullptr || object == nullptr || !object->Is<Transform>())
        return;
    Transform& transform = static_cast<Transform&>(*object);
    if (wasRoot)
    {
        // A handler may have made it a root again in the meantime; it then stays in the list.
        if (transform.GetParent() != nullptr)
            scenes->removeRootTransform(transform);
        return;
    }
    JoinSceneAsRoot(transform, oldFatherScene != nullptr ? oldFatherScene : scenes->currentScene());
}
} // namespace

// Moves the transform under `parent`, or makes it a root for null, and appends it as the last
// child. True means that `parent` is the father, including when it already was and nothing was
// sent; false means the move was refused. The tests come twice because handlers run between the
// first round and the move.
bool SetParent(Transform& transform, Transform* parent, SetParentOption option)
{
    Transform* oldFather = transform.GetParent();
    if (parent == oldFather)
        return true;
    if (IsBeingDestroyed(&transform) || IsBeingDestroyed(parent))
        return false;
    if (IsActivating(oldFather) || IsActivating(parent))
    {
        LogHierarchyChangeRefused(transform);
        return false;
    }
    // A parent from the transform's own subtree would close the tree into a loop.
    if (parent != nullptr && IsChildOf(*parent, transform))
        return false;

    const int32_t transformID = transform.GetInstanceID();
    const int32_t parentID = parent != nullptr ? parent->GetInstanceID() : 0;
    // Sent while the old father is still in place, so handlers see the tree as it was.
    SendToSubtree(transform, kOnBeforeTransformParentChanged);
    // The handlers may have destroyed or moved either transform: the move is checked again.
    if (DereferencePPtr(transformID) == nullptr ||
        (parent != nullptr && DereferencePPtr(parentID) == nullptr))
        return false;
    // Read again, since a handler may have reparented the transform. If it already has the wanted
    // parent, the work is done.
    oldFather = transform.GetParent();
    if (parent == oldFather)
        return true;
    if (IsBeingDestroyed(&transform) || IsBeingDestroyed(parent) || IsActivating(oldFather) ||
        IsActivating(parent) || (parent != nullptr && IsChildOf(*parent, transform)))
        return false;

    const bool keepWorld = option == kSetParentKeepWorld;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationScale;
    if (keepWorld)
    {
        // The world pose must be read before the father or the entry changes, because it is
        // computed through the old ancestors. Without this option the local values stay and the
        // world pose follows the new parent.
        transform.GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationScale.FromMatrix4x4(transform.GetLocalToWorldMatrix());
    }

    // Found now, while the old father is still known; it decides which scene a new root joins at
    // the end.
    VexelScene* oldFatherScene = oldFather != nullptr ? GetTransformScene(*oldFather) : nullptr;
    if (oldFather != nullptr)
        EraseFirstOccurrence(*oldFather, transform);
    int32_t insertAfter = -1;
    if (parent != nullptr)
    {
        EnsureTransformHierarchy(*parent);
        EnsureTransformHierarchy(transform);
        // Room for the whole subtree is made before any entry is moved, since the copy needs
        // enough free entries. Within one record no new entries are needed.
        if (parent->GetHierarchy() != transform.GetHierarchy())
            ReserveTransformHierarchy(
                *parent, transform.GetHierarchy()->deepChildCount[transform.GetHierarchyIndex()]);
        // Looked up after the reservation, which may replace the record, and after the transform
        // left its old father's list but before it joins the new one. If R has the child A and A
        // the child T, moving T to R then finds A; with T still listed it would find T, and the
        // run would be spliced behind itself.
        insertAfter = FindLastDeepChild(*parent).GetHierarchyIndex();
        parent->GetChildrenInternal().push_back(&transform);
    }
    else
    {
        EnsureTransformHierarchy(transform);
    }
    // Must come before the entries are moved, which derive their parent indices from it.
    transform.SetFatherInternal(parent);
    MoveEntries(transform, oldFather, parent, insertAfter);

    if (oldFather != nullptr)
        MarkChildrenChanged(*oldFather);
    if (parent != nullptr)
        MarkChildrenChanged(*parent);
    // Fetched after the move, which may have put the transform into another record at another
    // index.
    const Entry e = EntryOf(transform);
    // Marks the whole subtree here because restoring the pose below marks nothing. It is also
    // needed when the local values are kept, as the world values change with the parent.
    MarkTransformSubtreeChanged(*e.hierarchy, e.index, GetScaleChangeSystems(*e.hierarchy));
    if (keepWorld)
        RestoreWorldPose(transform, worldPosition, worldRotation, worldRotationScale);

    QueueTransformHierarchyIfNeeded(*e.hierarchy);
    // Taken before the announcement, whose handlers may destroy the old father. The two fathers
    // hear of their changed children last, the old one first.
    const int32_t oldFatherID = oldFather != nullptr ? oldFather->GetInstanceID() : 0;
    Announce(transform, kReparentedBits, true);
    if (oldFatherID != 0)
        SendWithoutArgument(oldFatherID, kOnTransformChildrenChanged);
    if (parentID != 0)
        SendWithoutArgument(parentID, kOnTransformChildrenChanged);
    UpdateSceneRoots(transformID, oldFatherScene, oldFather == nullptr);
    return true;
}

// Moves the transform within its father's list and, if both share a record, moves its run in the
// chain to match. The father and the deep child counts do not change. A root is ignored.
void SetSiblingIndex(Transform& transform, int32_t index)
{
    Transform* father = transform.GetParent();
    if (father == nullptr)
        return;
    dynamic_array<Transform*>& siblings = father->GetChildrenInternal();
    const uint32_t count = uint32_t(siblings.size());
    // As an unsigned number -1 becomes 4294967295, so negative indices count as past the end and
    // mean the last place.
    const uint32_t wanted = uint32_t(index);
    const size_t current = FindChildInArray(*father, transform);
    if (current == siblings.size())
        return; // not listed by its father: nothing to reorder
    if (wanted < count && current == wanted)
        return;
    // The index applies to the list after the removal. In A, B, C, D, moving B to 2 removes it (A,
    // C, D) and inserts it before D, giving A, C, B, D; an index of -1 gives target 3 and puts B
    // last.
    const uint32_t target = count == 0 ? 0 : std::min(count - 1, wanted);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, &transform);

    EnsureTransformHierarchy(transform);
    TransformHierarchy& h = *transform.GetHierarchy();
    if (father->GetHierarchy() == &h)
    {
        const int32_t first = transform.GetHierarchyIndex();
        const int32_t last = LastOfRun(h, first);
        UnlinkRun(h, first, last);
        // Uses the list in its new order. The first child goes directly behind its father; any
        // other goes behind the whole subtree of the sibling before it, or it would split that
        // subtree's run.
        const int32_t after = target == 0 ? father->GetHierarchyIndex()
                                          : FindLastDeepChild(*siblings[target - 1]).GetHierarchyIndex();
        SpliceAfter(h, after, first, last);
    }
    MarkChildrenChanged(*father);
    QueueTransformHierarchyIfNeeded(h);
    // With the options on, the father also receives the message that its children changed.
    Announce(transform, kTransformChangedChildren, true);
}

// Takes a transform out of its father's list and the shared record without giving it a new father
// or a record of its own. A root is ignored.
void RemoveFromParent(Transform& transform)
{
    Transform* father = transform.GetParent();
    if (father == nullptr)
        return;
    dynamic_array<Transform*>& siblings = father->GetChildrenInternal();
    // The last child is taken off without a search, which keeps removing children from the back
    // cheap.
    if (!siblings.empty() && siblings.back() == &transform)
        siblings.pop_back();
    else
        EraseFirstOccurrence(*father, transform);

    TransformHierarchy* h = transform.GetHierarchy();
    if (h != nullptr && father->GetHierarchy() == h)
    {
        const int32_t first = transform.GetHierarchyIndex();
        const uint32_t count = h->deepChildCount[first];
        const int32_t last = LastOfRun(*h, first);
        UnlinkRun(*h, first, last);
        // The destroyed transforms keep their entry numbers, but the record must not reach them.
        FreeRun(*h, first, last);
        // The father and its ancestors lose the whole subtree, not just one entry; the count was
        // read at the start.
        AdjustDeepChildCounts(*h, father->GetHierarchyIndex(), -int32_t(count));
        MarkTransformAncestorsChanged(
            *h, father->GetHierarchyIndex(),
            GetTransformChangeInterest(TransformChangeKindBit(kTransformChangeChildren)));
        QueueTransformHierarchyIfNeeded(*h);
    }
    // Sent last, when list, chain and counts agree again, so a handler sees a consistent tree.
    SendWithoutArgument(father->GetInstanceID(), kOnTransformChildrenChanged);
}

void DetachChildren(Transform& transform)
{
    // One pass over the children as they are now: a refused move leaves that child in place and
    // the next ones are still tried. Repeating the first child until it leaves would never end
    // while it cannot.
    dynamic_array<int32_t> children(kMemTempAlloc);
    // Ids are kept instead of pointers because each move runs handlers and also shortens the list
    // being read.
    for (const Transform* child : transform.GetChildren())
        if (child != nullptr)
            children.push_back(child->GetInstanceID());
    const int32_t transformID = transform.GetInstanceID();
    for (int32_t id : children)
    {
        // A handler of an earlier move may have destroyed this transform, and the remaining
        // children then have nothing left to be detached from.
        if (DereferencePPtr(transformID) == nullptr)
            return;
        Object* object = DereferencePPtr(id);
        if (object == nullptr || !object->Is<Transform>())
            continue;
        Transform& child = static_cast<Transform&>(*object);
        // A child that a handler has already given another father is left where it is. The others
        // become roots and keep their world pose.
        if (child.GetParent() == &transform)
            SetParent(child, nullptr, kSetParentKeepWorld);
    }
}
