/*
 * Stores a transform tree as one memory block of parallel arrays indexed by entry, and builds,
 * grows, copies and frees such blocks. Used entries are chained in pre-order, so a subtree is a
 * run of deepChildCount entries; free entries form a second list from firstFree over the same
 * links. A build moves or loads the local values of a whole tree, and teardown hands them back to
 * the transforms. For structural edits, CopySubtree takes free entries, and the re-pointing,
 * splicing and counting functions complete the links.
 */
#include "Runtime/Transform/TransformHierarchy.h"
#include <cstring>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

namespace
{
constexpr float kScaleEpsilon = 1e-4f;

// Works for powers of two only: 70 aligned to 64 gives (70 + 63) & ~63 = 128.
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Byte offsets of the arrays inside one record's block.
constexpr size_t kHierarchyBlockAlignment = 64;

// Padding is needed only before the TRS and pointer arrays and at the end. The 32-bit arrays start
// on a pointer boundary, and the byte array comes last so that it cannot misalign them.
struct HierarchyLayout
{
    size_t localTransforms, transforms, parentIndices, deepChildCount, messageBits, systemChanged,
        systemInterested, transformTypes, nextIndices, prevIndices, pendingFlags, total;

    explicit HierarchyLayout(uint32_t capacity)
    {
        const size_t n = capacity;
        // One message bit per entry in whole words: 33 entries need (33 + 31) / 32 = 2.
        const size_t words = (n + 31) / 32;
        size_t at = AlignUp(sizeof(TransformHierarchy), alignof(TransformTRS));
        localTransforms = at;
        at += n * sizeof(TransformTRS);
        transforms = AlignUp(at, alignof(Transform*));
        at = transforms + n * sizeof(Transform*);
        parentIndices = at;
        at += n * sizeof(int32_t);
        deepChildCount = at;
        at += n * sizeof(uint32_t);
        messageBits = at;
        at += words * sizeof(uint32_t);
        systemChanged = at;
        at += n * sizeof(uint32_t);
        systemInterested = at;
        at += n * sizeof(uint32_t);
        transformTypes = at;
        at += n * sizeof(uint32_t);
        nextIndices = at;
        at += n * sizeof(int32_t);
        prevIndices = at;
        at += n * sizeof(int32_t);
        pendingFlags = at;
        // Whole cache lines: records of different trees are written by different job workers.
        total = AlignUp(at + n * sizeof(uint8_t), kHierarchyBlockAlignment);
    }
};

template <class T> T* ArrayAt(void* block, size_t offset)
{
    return reinterpret_cast<T*>(static_cast<uint8_t*>(block) + offset);
}

bool HandlesTransformChanged(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged);
}

// Saves the local values alone; a later build computes the type and message bit again and starts
// the changed bits afresh.
void StoreEntryValues(Transform& transform, const TransformHierarchy& hierarchy, int32_t entry)
{
    transform.SetStoredLocalValues(hierarchy.localTransforms[entry]);
}

// A transform collected for a new record: where its old entry was, and its parent's new entry.
struct CollectedTransform
{
    Transform* transform;
    TransformHierarchy* oldHierarchy;
    int32_t oldIndex;
    int32_t parentEntry;
};

// Marks transforms already collected by the build in progress, so that a transform listed twice
// (data not yet repaired) gets one entry and a loop of children cannot make the walk endless.
TransformHierarchy s_Collecting{};

// The tree under root in pre-order: each transform once, and only children whose father is the
// transform that lists them.
void CollectTree(Transform& root, dynamic_array<CollectedTransform>& out)
{
    // nextChild tells where to resume a child list once a subtree is done. The explicit stack
    // keeps a deep tree from exhausting the call stack.
    struct Frame
    {
        Transform* transform;
        int32_t entry;
        size_t nextChild;
    };
    dynamic_array<Frame> stack(kMemTempAlloc);
    auto enter = [&](Transform& transform, int32_t parentEntry)
    {
        const int32_t entry = int32_t(out.size());
        // The old record and index must be saved before the next line overwrites them with the
        // collecting mark.
        out.push_back({&transform, transform.GetHierarchy(), transform.GetHierarchyIndex(), parentEntry});
        transform.SetHierarchyInternal(&s_Collecting, entry);
        stack.push_back({&transform, entry, 0});
    };
    enter(root, -1);
    while (!stack.empty())
    {
        // Pushing a frame may reallocate the stack and invalidate this reference, so enter gets
        // the entry by value and each round fetches top again.
        Frame& top = stack.back();
        const dynamic_array<Transform*>& children = top.transform->GetChildren();
        Transform* next = nullptr;
        while (next == nullptr && top.nextChild < children.size())
        {
            Transform* child = children[top.nextChild++];
            if (child != nullptr && child->GetParent() == top.transform &&
                child->GetHierarchy() != &s_Collecting)
                next = child;
        }
        if (next != nullptr)
            enter(*next, top.entry);
        else
            stack.pop_back();
    }
}

// The entries of a replaced record whose transforms did not move into the new one keep their
// values in their transforms, so the record can go.
void ReleaseReplacedHierarchy(TransformHierarchy* hierarchy)
{
    for (int32_t entry = 0; entry >= 0; entry = hierarchy->nextIndices[entry])
    {
        Transform* transform = hierarchy->transforms[entry];
        // A null slot or a transform naming another record has moved on; storing here would
        // overwrite its newer state.
        if (transform != nullptr && transform->GetHierarchy() == hierarchy)
        {
            StoreEntryValues(*transform, *hierarchy, entry);
            transform->SetHierarchyInternal(nullptr, -1);
        }
    }
    FreeTransformHierarchy(hierarchy);
}
} // namespace

TransformHierarchy* CreateTransformHierarchy(uint32_t capacity)
{
    // The end of the free list is written at capacity - 1, which would wrap to 4294967295 for
    // zero.
    if (capacity == 0)
        capacity = 1;
    const HierarchyLayout layout(capacity);
    void* block = AllocateWithLabel(layout.total, kHierarchyBlockAlignment, kMemDefault, kAllocateOptionNone,
                                    __FILE__, __LINE__);
    TransformHierarchy* h = new (block) TransformHierarchy{};
    h->capacity = capacity;
    h->localTransforms = ArrayAt<TransformTRS>(block, layout.localTransforms);
    h->transforms = ArrayAt<Transform*>(block, layout.transforms);
    h->parentIndices = ArrayAt<int32_t>(block, layout.parentIndices);
    h->deepChildCount = ArrayAt<uint32_t>(block, layout.deepChildCount);
    h->messageBits = ArrayAt<uint32_t>(block, layout.messageBits);
    h->systemChanged = ArrayAt<uint32_t>(block, layout.systemChanged);
    h->systemInterested = ArrayAt<uint32_t>(block, layout.systemInterested);
    h->transformTypes = ArrayAt<uint32_t>(block, layout.transformTypes);
    h->nextIndices = ArrayAt<int32_t>(block, layout.nextIndices);
    h->prevIndices = ArrayAt<int32_t>(block, layout.prevIndices);
    h->pendingFlags = ArrayAt<uint8_t>(block, layout.pendingFlags);
    // Entries share these words, so they are cleared together; an entry's values stay
    // uninitialised until it is filled.
    std::memset(h->messageBits, 0, ((size_t(capacity) + 31) / 32) * sizeof(uint32_t));

    for (uint32_t i = 0; i < capacity; ++i)
    {
        // Three entries get prev -1, 0, 1 and next 1, 2, -1: a free list in index order, so the
        // first entry taken is 0.
        h->prevIndices[i] = int32_t(i) - 1;
        h->nextIndices[i] = int32_t(i) + 1;
    }
    h->nextIndices[capacity - 1] = -1;
    h->firstFree = 0;
    h->queueIndex = -1;
    h->combinedSystemChanged = 0;
    if (const TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        // RegisterSystem does not update existing records, so a system registered later is absent
        // from these copies.
        h->positionInterest = dispatch->GetInterestMask(TransformChangeKindBit(kTransformChangePosition));
        h->rotationInterest = dispatch->GetInterestMask(TransformChangeKindBit(kTransformChangeRotation));
        h->scaleInterest = dispatch->GetInterestMask(TransformChangeKindBit(kTransformChangeScale));
        h->reservedInterest = dispatch->GetInterestMask(TransformChangeKindBit(kTransformChangeReserved));
    }
    return h;
}

void FreeTransformHierarchy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    // Must come before the free, or the queue would keep a dangling pointer.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->RemoveHierarchy(*hierarchy);
    hierarchy->~TransformHierarchy();
    FreeWithLabel(hierarchy, kMemDefault);
}

// Starts from the root whichever transform is passed, so the whole tree gets entries. Transforms
// with a valid old entry bring its values along; the others load their stored ones.
void BuildTransformHierarchy(Transform& transform)
{
    dynamic_array<CollectedTransform> tree(kMemTempAlloc);
    CollectTree(transform.GetRoot(), tree);
    const uint32_t count = uint32_t(tree.size());
    TransformHierarchy* h = CreateTransformHierarchy(count);
    // Every entry is taken: the chain 0 -> 1 -> ... is the pre-order of the collection.
    h->firstFree = -1;
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    const uint32_t hasChanged = dispatch != nullptr ? dispatch->GetHasChangedSystemBit() : 0;

    dynamic_array<TransformHierarchy*> replaced(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        const CollectedTransform& item = tree[i];
        Transform& t = *item.transform;
        const int32_t e = int32_t(i);
        TransformHierarchy* old = item.oldHierarchy;
        const int32_t oldIndex = item.oldIndex;
        // The old slot must still name this transform; otherwise the index is stale and the stored
        // values are used.
        const bool hadEntry = old != nullptr && oldIndex >= 0 && uint32_t(oldIndex) < old->capacity &&
                              old->transforms[oldIndex] == &t;
        if (hadEntry)
        {
            h->localTransforms[e] = old->localTransforms[oldIndex];
            h->transformTypes[e] = old->transformTypes[oldIndex];
            h->SetMessageBit(e, old->GetMessageBit(oldIndex));
            h->systemChanged[e] = old->systemChanged[oldIndex];
            h->systemInterested[e] = old->systemInterested[oldIndex];
            // The old record no longer speaks for this transform.
            old->transforms[oldIndex] = nullptr;
            // A record is released only if its root entry moved. This waits until after the loop,
            // because later items may still read their old entries from it.
            if (oldIndex == 0)
                replaced.push_back(old);
        }
        else
        {
            t.GetStoredLocalValues(h->localTransforms[e]);
            h->transformTypes[e] = ComputeTransformType(h->localTransforms[e].scale);
            h->SetMessageBit(e, HandlesTransformChanged(t));
            h->systemChanged[e] = hasChanged;
            h->systemInterested[e] = hasChanged;
        }
        // Also replaces the collecting mark, so it has to run for each collected transform.
        t.SetHierarchyInternal(h, e);
        h->parentIndices[e] = item.parentEntry;
        h->transforms[e] = &t;
        h->pendingFlags[e] = 0;
        // Counts the entry itself. With parents -1, 0, 1, 0 the pass below turns 1, 1, 1, 1 into
        // 4, 2, 1, 1.
        h->deepChildCount[e] = 1;
    }
    // Pre-order: every entry comes after its parent, so one backward pass sums the subtrees.
    for (uint32_t i = count; i-- > 1;)
        h->deepChildCount[h->parentIndices[i]] += h->deepChildCount[i];

    for (TransformHierarchy* old : replaced)
        ReleaseReplacedHierarchy(old);
}

void EnsureTransformHierarchy(Transform& transform)
{
    if (transform.GetHierarchy() == nullptr)
        BuildTransformHierarchy(transform);
}

// Dissolves the record of the whole tree, not just this transform's part. EnsureTransformHierarchy
// can build a new one from the stored values.
void TeardownTransformHierarchy(Transform& transform)
{
    TransformHierarchy* hierarchy = transform.GetHierarchy();
    if (hierarchy == nullptr)
        return;
    ReleaseReplacedHierarchy(hierarchy);
}

// Growth replaces the record and renumbers entries in chain order: a chain 0, 5, 2 becomes 0, 1,
// 2. Record pointers and entry indices fetched earlier must be fetched again.
void ReserveTransformHierarchy(Transform& transform, uint32_t additionalEntries)
{
    TransformHierarchy* old = transform.GetHierarchy();
    if (old == nullptr)
        return;
    // Computed in 64 bits so that neither the sum nor the doubling wraps. With 5 entries used of 6
    // and 2 more wanted, needed is 7 and the new capacity 14.
    const uint64_t needed = uint64_t(old->GetUsedCount()) + additionalEntries;
    if (needed <= old->capacity)
        return;
    // Entry indices are signed 32-bit numbers: the doubled size stops at their limit.
    const uint64_t limit = uint64_t(INT32_MAX);
    const uint32_t capacity = uint32_t(needed * 2 <= limit ? needed * 2 : limit);
    TransformHierarchy* grown = CreateTransformHierarchy(capacity);
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    const uint32_t moved = dispatch != nullptr
                               ? dispatch->GetInterestMask(TransformChangeKindBit(kTransformChangeHierarchy))
                               : 0;
    CopySubtree(*old, 0, *grown, moved, false);
    // Has to precede the free, or transforms would be left naming the released record.
    RepointTransformEntries(*grown, 0);
    FreeTransformHierarchy(old);
    // Freeing the old record took it out of the queue, so the grown one, which carries its pending
    // changes, is offered instead.
    if (TransformChangeDispatch* queue = GetTransformChangeDispatch())
        queue->QueueHierarchyIfNeeded(*grown);
}

// Takes entries from the front of the target's free list, whose existing links become the copy's
// pre-order chain. The target needs as many free entries as the subtree has, since the loop stops
// when they run out. Parent indices are not copied, being numbers of the source record. Returns
// the first and last entry taken, both -1 when none was free.
TransformEntryRange CopySubtree(const TransformHierarchy& source, int32_t firstEntry,
                                TransformHierarchy& target, uint32_t kindMask, bool fresh)
{
    const uint32_t count = source.deepChildCount[firstEntry];
    int32_t e = firstEntry;
    int32_t d = target.firstFree;
    const int32_t first = d;
    int32_t last = -1;
    for (uint32_t n = 0; n < count && e >= 0 && d >= 0; ++n)
    {
        target.localTransforms[d] = source.localTransforms[e];
        target.transformTypes[d] = source.transformTypes[e];
        target.deepChildCount[d] = source.deepChildCount[e];
        target.transforms[d] = source.transforms[e];
        target.SetMessageBit(d, source.GetMessageBit(e));
        target.pendingFlags[d] = 0;
        // Fresh entries take the mask as interest and change alike. Others keep their pending
        // changes and gain only what they are interested in: interest 0b011 with mask 0b110 adds
        // 0b010.
        if (fresh)
        {
            target.systemChanged[d] = kindMask;
            target.systemInterested[d] = kindMask;
        }
        else
        {
            const uint32_t interested = source.systemInterested[e];
            target.systemInterested[d] = interested;
            target.systemChanged[d] = source.systemChanged[e] | (kindMask & interested);
            target.combinedSystemChanged |= target.systemChanged[d];
        }
        last = d;
        e = source.nextIndices[e];
        d = target.nextIndices[d];
    }
    if (last >= 0)
    {
        // Cuts the run off the free list, which gets a new head; the run ends in -1 until it is
        // spliced.
        target.firstFree = target.nextIndices[last];
        if (target.firstFree >= 0)
            target.prevIndices[target.firstFree] = -1;
        target.nextIndices[last] = -1;
    }
    return {first, last};
}

// Parent indices are derived from the fathers, so father pointers must be right beforehand. When a
// subtree joins a tree, its outer father must already have an entry in this record.
void RepointTransformEntries(TransformHierarchy& hierarchy, int32_t firstEntry)
{
    const uint32_t count = hierarchy.deepChildCount[firstEntry];
    int32_t entry = firstEntry;
    for (uint32_t n = 0; n < count && entry >= 0; ++n)
    {
        Transform* transform = hierarchy.transforms[entry];
        transform->SetHierarchyInternal(&hierarchy, entry);
        const Transform* father = transform->GetParent();
        // Fathers come before their children in the chain, so theirs are already re-pointed.
        if (n == 0 && entry == 0)
            hierarchy.parentIndices[entry] = -1;
        else
            hierarchy.parentIndices[entry] = father != nullptr ? father->GetHierarchyIndex() : -1;
        entry = hierarchy.nextIndices[entry];
    }
}

// Changes the entry and its ancestors up to the root, so pass the parent of a joining or leaving
// subtree: three entries leaving give -3, turning a count of 5 into 2.
void AdjustDeepChildCounts(TransformHierarchy& hierarchy, int32_t entry, int32_t delta)
{
    for (int32_t k = entry; k >= 0; k = hierarchy.parentIndices[k])
        hierarchy.deepChildCount[k] = uint32_t(int64_t(hierarchy.deepChildCount[k]) + delta);
}

// Inserts an already linked run: with chain 0, 1, 2 and run 5, 6, splicing after 0 gives 0, 5, 6,
// 1, 2. Parent indices and deep child counts are not touched here.
void SpliceAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last)
{
    const int32_t oldNext = hierarchy.nextIndices[after];
    hierarchy.nextIndices[after] = first;
    hierarchy.prevIndices[first] = after;
    hierarchy.nextIndices[last] = oldNext;
    if (oldNext >= 0)
        hierarchy.prevIndices[oldNext] = last;
}

// Gives clones the fathers and child order of their sources. It runs to the end of the chain, so
// the cloned run must not yet be followed by other entries, and its parent indices must be filled.
void RebindClonedEntries(TransformHierarchy& hierarchy, Transform* const* sourceByTarget,
                         const int32_t* targetBySource, int32_t firstEntry)
{
    for (int32_t entry = firstEntry; entry >= 0; entry = hierarchy.nextIndices[entry])
    {
        Transform& clone = *hierarchy.transforms[entry];
        clone.SetHierarchyInternal(&hierarchy, entry);
        const int32_t parent = hierarchy.parentIndices[entry];
        clone.SetFatherInternal(parent >= 0 ? hierarchy.transforms[parent] : nullptr);
        const Transform& source = *sourceByTarget[entry];
        dynamic_array<Transform*>& children = clone.GetChildrenInternal();
        children.resize_uninitialized(source.GetChildrenCount());
        // A source child at entry 4 with targetBySource[4] = 2 becomes the transform at entry 2.
        // Each slot is written, as the uninitialised resize requires.
        for (size_t i = 0; i < source.GetChildrenCount(); ++i)
            children[i] = hierarchy.transforms[targetBySource[source.GetChild(i).GetHierarchyIndex()]];
    }
}

TransformType ComputeTransformType(const Vector3f& scale)
{
    // The XOR leaves the sign bit set for an odd number of negatives: (-1, 1, 1) is odd, while
    // (-1, -1, 1) is even and is caught as non-uniform by the differences.
    const uint32_t signs = FloatAsBits(scale.x) ^ FloatAsBits(scale.y) ^ FloatAsBits(scale.z);
    const bool negative = (signs & 0x80000000u) != 0;
    const bool nonUniform = std::fabs(scale.x - scale.y) > kScaleEpsilon ||
                            std::fabs(scale.y - scale.z) > kScaleEpsilon ||
                            std::fabs(scale.z - scale.x) > kScaleEpsilon;
    // An odd count is classed as non-uniform even with equal components, as in (-2, -2, -2).
    if (negative || nonUniform)
        return TransformType(kNonUniformScaleTransform | (negative ? kOddNegativeScaleTransform : 0u));
    // The components agree within the tolerance here, and all must differ from 1: (2, 2, 2) is
    // uniform, (1.00005, 1, 1) is no scale.
    const bool scaled = std::fabs(scale.x - 1.0f) > kScaleEpsilon &&
                        std::fabs(scale.y - 1.0f) > kScaleEpsilon &&
                        std::fabs(scale.z - 1.0f) > kScaleEpsilon;
    return scaled ? kUniformScaleTransform : kNoScaleTransform;
}
