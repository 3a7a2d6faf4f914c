#pragma once
// TransformChangeDispatch: lets engine systems learn which transforms changed since they last
// looked, without a callback per change. A system registers once for a set of change kinds and
// receives one of 32 bits; every hierarchy record caches the interest masks it needs when it is
// created, and a record holding changes for some system sits in the queue (at most once) until
// that system collects them.
//
// The "hasChanged" flag of scripts is a system of its own, registered at initialisation for
// position, rotation and scale; its changes never queue a record.
//
// Life: Initialize and Cleanup are the Transform class's initialise and clean-up callbacks.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class Transform;
struct TransformHierarchy;

enum TransformChangeKind : uint32_t
{
    kTransformChangePosition = 0,
    kTransformChangeRotation = 1,
    kTransformChangeScale = 2,
    // The entry moved to another hierarchy record (re-parenting, detaching, growth).
    kTransformChangeHierarchy = 3,
    // The children of the transform or of one of its descendants changed.
    kTransformChangeChildren = 4,
    // Registered and cached like the others; no transform operation marks it.
    kTransformChangeReserved = 5,
    kTransformChangeKindCount = 6,
};

// A set of change kinds: bit k for kind k.
constexpr uint32_t TransformChangeKindBit(TransformChangeKind kind)
{
    return 1u << kind;
}

class TransformChangeDispatch
{
public:
    static constexpr int32_t kMaxSystems = 32;

    TransformChangeDispatch();

    // The Transform class's callbacks: the dispatch with the hasChanged system, and its end.
    static void Initialize();
    static void Cleanup();

    // The lowest free system bit, added to the interest of every kind in the set; -1 (logged)
    // when all 32 are taken.
    int32_t RegisterSystem(uint32_t kindSet);
    // The OR of the interest masks of the kinds in the set.
    uint32_t GetInterestMask(uint32_t kindSet) const;
    // The bit of the hasChanged system (0 when it has none).
    uint32_t GetHasChangedSystemBit() const { return m_HasChangedSystemBit; }

    // Appends the record when it holds changes for a system that collects through the queue and
    // is not queued yet.
    void QueueHierarchyIfNeeded(TransformHierarchy& hierarchy);
    // Takes the record out of the queue (the last queued record takes its place).
    void RemoveHierarchy(TransformHierarchy& hierarchy);
    size_t GetQueuedHierarchyCount() const { return m_Queue.size(); }
    TransformHierarchy* GetQueuedHierarchy(size_t position) const { return m_Queue[position]; }

private:
    dynamic_array<TransformHierarchy*> m_Queue;
    uint32_t m_InterestByKind[kTransformChangeKindCount] = {};
    uint32_t m_AllocatedSystems = 0;
    // Systems whose changes never queue a record.
    uint32_t m_QueueFreeSystems = 0;
    uint32_t m_HasChangedSystemBit = 0;
};

// Marking a change: for each entry, changed |= interested AND systems, and the record's combined
// mask gains the same bits. `systems` is usually a kind set's interest mask.
// The entry and the following entries of its subtree (its deep child count), in chain order.
void MarkTransformSubtreeChanged(TransformHierarchy& hierarchy, int32_t entry, uint32_t systems);
// The entry and each of its ancestors.
void MarkTransformAncestorsChanged(TransformHierarchy& hierarchy, int32_t entry, uint32_t systems);
// The systems a change of position, rotation or scale concerns, from the record's cached masks:
// position -> kind 0; rotation -> kinds 0 and 1; scale -> kinds 0, 1 and 2.
uint32_t GetPositionChangeSystems(const TransformHierarchy& hierarchy);
uint32_t GetRotationChangeSystems(const TransformHierarchy& hierarchy);
uint32_t GetScaleChangeSystems(const TransformHierarchy& hierarchy);
// The dispatch's interest in the kind set (0 without a dispatch).
uint32_t GetTransformChangeInterest(uint32_t kindSet);
// Offers the record to the dispatch's queue (nothing without a dispatch).
void QueueTransformHierarchyIfNeeded(TransformHierarchy& hierarchy);

// The script's "hasChanged" flag: the hasChanged system's bit in the entry's changed systems. Set
// by every change of the transform or an ancestor and by the transform's creation; cleared only
// by SetHasChanged(false), for this transform alone (the record's combined mask keeps the bit).
bool GetHasChanged(const Transform& transform);
void SetHasChanged(Transform& transform, bool changed);

// Null outside Initialize .. Cleanup.
TransformChangeDispatch* GetTransformChangeDispatch();
