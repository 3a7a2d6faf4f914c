/*
 * Marks changes as one bit per interested system in each entry of a hierarchy record, and queues
 * the records that hold them. A caller gets a mask of systems from an interest getter, passes it
 * to a marking function, then offers the record to the queue; marking alone queues nothing. The
 * changed bits live in the record, while the interest table and the queue belong to the single
 * dispatch behind s_Dispatch. A queued record's queueIndex is its position in m_Queue, so both
 * must change together.
 */
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
TransformChangeDispatch* s_Dispatch = nullptr;

constexpr uint32_t kHasChangedKinds = TransformChangeKindBit(kTransformChangePosition) |
                                      TransformChangeKindBit(kTransformChangeRotation) |
                                      TransformChangeKindBit(kTransformChangeScale);
} // namespace

TransformChangeDispatch::TransformChangeDispatch() : m_Queue(kMemDynamicArray) {}

void TransformChangeDispatch::Initialize()
{
    if (s_Dispatch != nullptr)
        return;
    s_Dispatch = SK_NEW(TransformChangeDispatch, kMemDefault)();
    const int32_t system = s_Dispatch->RegisterSystem(kHasChangedKinds);
    // A failed registration yields 0, since shifting by -1 is undefined; GetHasChanged then reads
    // false.
    s_Dispatch->m_HasChangedSystemBit = system >= 0 && system < kMaxSystems ? 1u << system : 0u;
    s_Dispatch->m_QueueFreeSystems = s_Dispatch->m_HasChangedSystemBit;
}

void TransformChangeDispatch::Cleanup()
{
    if (s_Dispatch == nullptr)
        return;
    // Records that outlive the dispatch must not keep a position in a queue that is gone.
    for (TransformHierarchy* hierarchy : s_Dispatch->m_Queue)
        hierarchy->queueIndex = -1;
    SK_DELETE(s_Dispatch, kMemDefault);
    s_Dispatch = nullptr;
}

int32_t TransformChangeDispatch::RegisterSystem(uint32_t kindSet)
{
    // Takes the lowest clear bit: with 0b011 allocated, the result is 2 and the mask becomes
    // 0b111.
    int32_t system = 0;
    while (system < kMaxSystems && (m_AllocatedSystems & (1u << system)) != 0)
        ++system;
    if (system == kMaxSystems)
    {
        LogMessage("Only up to 32 subystems are supported in TransformChangeDispatch", 0, __FILE__, __LINE__,
                   kLogModeError);
        return -1;
    }
    const uint32_t bit = 1u << system;
    m_AllocatedSystems |= bit;
    for (uint32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
        if ((kindSet & (1u << kind)) != 0)
            m_InterestByKind[kind] |= bit;
    return system;
}

uint32_t TransformChangeDispatch::GetInterestMask(uint32_t kindSet) const
{
    uint32_t mask = 0;
    for (uint32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
        if ((kindSet & (1u << kind)) != 0)
            mask |= m_InterestByKind[kind];
    return mask;
}

void TransformChangeDispatch::QueueHierarchyIfNeeded(TransformHierarchy& hierarchy)
{
    // With hasChanged on bit 0, a combined mask of 0b0001 leaves the record out, while 0b0101
    // queues it for bit 2.
    if (hierarchy.queueIndex != -1 || (hierarchy.combinedSystemChanged & ~m_QueueFreeSystems) == 0)
        return;
    hierarchy.queueIndex = int32_t(m_Queue.size());
    m_Queue.push_back(&hierarchy);
}

void TransformChangeDispatch::RemoveHierarchy(TransformHierarchy& hierarchy)
{
    const int32_t position = hierarchy.queueIndex;
    // Besides -1, this rejects a position that holds another record, so removing an unqueued
    // record changes nothing.
    if (position < 0 || size_t(position) >= m_Queue.size() || m_Queue[size_t(position)] != &hierarchy)
        return;
    TransformHierarchy* last = m_Queue.back();
    m_Queue[size_t(position)] = last;
    // If the record is itself the last one, this writes its own position back, so the reset to -1
    // has to come afterwards.
    last->queueIndex = position;
    m_Queue.pop_back();
    hierarchy.queueIndex = -1;
}

TransformChangeDispatch* GetTransformChangeDispatch()
{
    return s_Dispatch;
}

void MarkTransformSubtreeChanged(TransformHierarchy& hierarchy, int32_t entry, uint32_t systems)
{
    // The count includes the entry itself and a subtree is contiguous in the chain: a count of 3
    // visits the entry and the next two.
    const uint32_t count = hierarchy.deepChildCount[entry];
    int32_t d = entry;
    for (uint32_t n = 0; n < count && d >= 0; ++n, d = hierarchy.nextIndices[d])
    {
        const uint32_t changed = hierarchy.systemInterested[d] & systems;
        hierarchy.systemChanged[d] |= changed;
        hierarchy.combinedSystemChanged |= changed;
    }
}

void MarkTransformAncestorsChanged(TransformHierarchy& hierarchy, int32_t entry, uint32_t systems)
{
    for (int32_t k = entry; k >= 0; k = hierarchy.parentIndices[k])
    {
        // Interest is tested at each level, so an uninterested entry does not end the walk.
        // Interest 0b0011 with systems 0b0110 marks 0b0010.
        const uint32_t changed = hierarchy.systemInterested[k] & systems;
        hierarchy.systemChanged[k] |= changed;
        hierarchy.combinedSystemChanged |= changed;
    }
}

uint32_t GetPositionChangeSystems(const TransformHierarchy& hierarchy)
{
    return hierarchy.positionInterest;
}

uint32_t GetRotationChangeSystems(const TransformHierarchy& hierarchy)
{
    // Turning an entry swings its descendants around it, so systems that watch positions are
    // concerned too.
    return hierarchy.positionInterest | hierarchy.rotationInterest;
}

uint32_t GetScaleChangeSystems(const TransformHierarchy& hierarchy)
{
    // Scaling moves descendants, and a change of sign also mirrors their world rotation, hence all
    // three masks.
    return hierarchy.positionInterest | hierarchy.rotationInterest | hierarchy.scaleInterest;
}

uint32_t GetTransformChangeInterest(uint32_t kindSet)
{
    return s_Dispatch != nullptr ? s_Dispatch->GetInterestMask(kindSet) : 0u;
}

void QueueTransformHierarchyIfNeeded(TransformHierarchy& hierarchy)
{
    if (s_Dispatch != nullptr)
        s_Dispatch->QueueHierarchyIfNeeded(hierarchy);
}

bool GetHasChanged(const Transform& transform)
{
    if (s_Dispatch == nullptr)
        return false;
    const TransformAccess access = transform.GetTransformAccess();
    return (access.hierarchy->systemChanged[access.index] & s_Dispatch->GetHasChangedSystemBit()) != 0;
}

void SetHasChanged(Transform& transform, bool changed)
{
    if (s_Dispatch == nullptr)
        return;
    const uint32_t bit = s_Dispatch->GetHasChangedSystemBit();
    const TransformAccess access = transform.GetTransformAccess();
    TransformHierarchy& hierarchy = *access.hierarchy;
    if (changed)
    {
        hierarchy.systemChanged[access.index] |= bit;
        hierarchy.combinedSystemChanged |= bit;
    }
    else
    {
        hierarchy.systemChanged[access.index] &= ~bit;
    }
}
