#pragma once
// TransformHierarchy: the numbers of one tree of transforms (a root and its descendants), kept in
// parallel arrays of one block (label Default) indexed by an entry number. The Transform objects
// keep the tree's structure (father, ordered children); their local values live here while they
// have an entry, and world values are computed on demand from these arrays (TransformAccess.h).
//
// Invariants of a record with n used entries:
//   - entry 0 is the root: parent index -1, previous link -1, first in the chain;
//   - the used entries form one chain through next/previous in depth-first pre-order: every
//     entry is directly followed by its subtree, the children's subtrees in sibling order. The
//     subtree of e is e followed by the next deepChildCount[e] - 1 entries of the chain, so a
//     subtree is a contiguous run and moves by splicing two links;
//   - transforms[e] has this record and index e; parentIndices[e] is its father's index;
//   - deepChildCount[0] == n; free entries are chained from firstFree through the same links.
//
// The structural operations below (create, build for a root, tear down, grow, copy a subtree,
// free, splice) report nothing: callers guarantee valid transforms. Main thread only.
#include <cstdint>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector3f.h"

class Transform;

// One entry's local values, four floats each so that arithmetic can work on whole vectors; the
// fourth float of the position and of the scale carries no meaning.
struct alignas(16) TransformTRS
{
    Vector3f position;
    float positionW;
    Quaternionf rotation;
    Vector3f scale;
    float scaleW;
};
static_assert(sizeof(TransformTRS) == 48, "three 16-byte vectors per entry");

// Bits of an entry's pending flags: changes recorded by the silent setters and not yet announced.
enum TransformPendingChange : uint8_t
{
    kPendingPosition = 1,
    kPendingRotation = 2,
    kPendingScale = 8,
    kPendingThroughAncestor = 0x10,
};

struct TransformHierarchy
{
    // Entries every array holds.
    uint32_t capacity;
    // Head of the free entries, -1 when none.
    int32_t firstFree;
    TransformTRS* localTransforms;
    int32_t* parentIndices;
    // Entries in the subtree of each entry, itself included.
    uint32_t* deepChildCount;
    // (capacity + 31) / 32 words: bit e set when entry e's game object has a component that
    // handles "OnTransformChanged".
    uint32_t* messageBits;
    Transform** transforms;
    uint8_t* pendingFlags;
    // Position in the change queue, -1 when not queued.
    int32_t queueIndex;
    // OR of every entry's changed systems since the record was made.
    uint32_t combinedSystemChanged;
    // The dispatch's interest masks of the change kinds position, rotation, scale and the
    // reserved kind, cached when the record is made so that setters read no global state.
    uint32_t positionInterest;
    uint32_t rotationInterest;
    uint32_t scaleInterest;
    uint32_t reservedInterest;
    // Per entry: systems that have not seen its latest change, and systems that want to know.
    uint32_t* systemChanged;
    uint32_t* systemInterested;
    // The TransformType of each entry's own local scale.
    uint32_t* transformTypes;
    int32_t* nextIndices;
    int32_t* prevIndices;

    bool GetMessageBit(int32_t entry) const
    {
        return (messageBits[uint32_t(entry) >> 5] >> (uint32_t(entry) & 31)) & 1u;
    }
    void SetMessageBit(int32_t entry, bool handles)
    {
        const uint32_t bit = 1u << (uint32_t(entry) & 31);
        if (handles)
            messageBits[uint32_t(entry) >> 5] |= bit;
        else
            messageBits[uint32_t(entry) >> 5] &= ~bit;
    }
    // Entries in use (the root's subtree).
    uint32_t GetUsedCount() const { return deepChildCount[0]; }
};

// The first and last target entries of a copy.
struct TransformEntryRange
{
    int32_t first;
    int32_t last;
};

// A record with every entry free and chained in order (0 -> 1 -> ... -> capacity - 1), queue
// index -1, no changes, the dispatch's interest masks; the other arrays are the caller's to
// fill. Capacity 0 is raised to 1.
TransformHierarchy* CreateTransformHierarchy(uint32_t capacity);
// Takes the record out of the change queue and frees it; null is ignored.
void FreeTransformHierarchy(TransformHierarchy* hierarchy);

// A new record for the whole tree of the transform's root, entries in pre-order. Transforms that
// had an entry keep its values and masks; the others start from their stored values. Records
// whose root took part are freed afterwards.
void BuildTransformHierarchy(Transform& transform);
// BuildTransformHierarchy unless the transform has a record.
void EnsureTransformHierarchy(Transform& transform);
// Copies every entry's local values back into its transform, clears the transforms' entries and
// frees the transform's record.
void TeardownTransformHierarchy(Transform& transform);
// Grows the transform's record to twice (entries in use + additional) when they would not fit;
// the new record is offered to the change queue.
void ReserveTransformHierarchy(Transform& transform, uint32_t additionalEntries);

// Copies the subtree of `firstEntry` into the target's free entries, in chain order (values,
// types, deep child counts, transform pointers, message bits; pending flags cleared). With fresh
// set the copies' changed and interested systems become kindMask; otherwise they keep their
// interest and gain (kindMask AND interest) as changes. The copied run is chained but not linked
// into the target's chain, and its parent indices are left for RepointTransformEntries. The
// target must have enough free entries.
TransformEntryRange CopySubtree(const TransformHierarchy& source, int32_t firstEntry,
                                TransformHierarchy& target, uint32_t kindMask, bool fresh);
// After a copy: the transforms of the run from `firstEntry` (its deep child count long) get this
// record and their entries, and the parent indices follow the transforms' fathers.
void RepointTransformEntries(TransformHierarchy& hierarchy, int32_t firstEntry);
// Adds delta to the deep child count of the entry and each of its ancestors (nothing for -1).
void AdjustDeepChildCounts(TransformHierarchy& hierarchy, int32_t entry, int32_t delta);
// Links the run first..last into the chain directly after `after`.
void SpliceAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last);
// After cloning copied a subtree into this record: for the run from firstEntry (along the next
// links until -1) each transform gets its entry, its father becomes the transform of its parent
// entry, and its children become the clones of its source's children, in the source's order.
// sourceByTarget: the source transform of each target entry; targetBySource: the target entry of
// each source entry.
void RebindClonedEntries(TransformHierarchy& hierarchy, Transform* const* sourceByTarget,
                         const int32_t* targetBySource, int32_t firstEntry);

// Scale classification of one entry: odd negative (an odd number of sign bits set, -0.0
// included) or non-uniform beyond 1e-4 give kNonUniformScaleTransform (with
// kOddNegativeScaleTransform when negative); otherwise kUniformScaleTransform when every
// component differs from 1 by more than 1e-4, else kNoScaleTransform.
TransformType ComputeTransformType(const Vector3f& scale);
// Folds an ancestor's type into the type accumulated so far: scale bits accumulate, the negative
// bit is the parity of odd-negative levels.
inline uint32_t CombineTransformTypes(uint32_t accumulated, uint32_t ancestor)
{
    return ((accumulated | ancestor) & ~uint32_t(kOddNegativeScaleTransform)) |
           ((accumulated ^ ancestor) & kOddNegativeScaleTransform);
}
