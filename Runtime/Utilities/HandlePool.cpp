/*
 * Hands out slot handles from one array that doubles as its own free list. PushFree links a slot
 * in at the head and Allocate takes it from there, so the slot freed last is reused first. The
 * array grows only when the list is empty, which keeps the end mark, a link equal to the slot
 * count, correct.
 */
#include "Runtime/Utilities/HandlePool.h"
#include "Runtime/Logging/Check.h"

HandlePool::HandlePool(MemLabelId label) : m_Slots(label), m_FreeHead(1)
{
    m_Slots.push_back(kIndexMask);
}

HandlePool::~HandlePool()
{
    m_Slots.clear_dealloc();
    m_FreeHead = -1;
}

uint32_t HandlePool::Allocate()
{
    const uint32_t count = GetSlotCount();
    if (uint32_t(m_FreeHead) == count)
    {
        SK_REFUSE_IF(count > kMaxIndex, 0, "HandlePool: all 16777214 handles are in use");
        // The new slot links to the count after this push. On a new pool count is 1, so slot 1
        // stores 2 and the head becomes 2: empty again.
        m_Slots.push_back((count + 1) & kIndexMask);
    }
    const uint32_t index = uint32_t(m_FreeHead);
    uint32_t& slot = m_Slots[index];
    m_FreeHead = int32_t(slot & kIndexMask);
    // Generation 255 wraps to 0; the handle is still nonzero because index is at least 1.
    const uint32_t generation = ((slot >> kGenerationShift) + 1) & 0xFFu;
    slot = index | (generation << kGenerationShift);
    return slot;
}

bool HandlePool::IsInUse(uint32_t index) const
{
    return index != 0 && index < GetSlotCount() && (m_Slots[index] & kIndexMask) == index;
}

bool HandlePool::IsValid(uint32_t handle) const
{
    return IsInUse(GetIndex(handle)) && m_Slots[GetIndex(handle)] == handle;
}

void HandlePool::PushFree(uint32_t index)
{
    uint32_t& slot = m_Slots[index];
    slot = (slot & ~kIndexMask) | (uint32_t(m_FreeHead) & kIndexMask);
    m_FreeHead = int32_t(index);
}

bool HandlePool::Free(uint32_t handle)
{
    SK_REFUSE_UNLESS(IsValid(handle), false,
                     "HandlePool: refusing to free handle 0x%08x (stale, already freed or never allocated)",
                     handle);
    PushFree(GetIndex(handle));
    return true;
}

bool HandlePool::FreeIndex(uint32_t index)
{
    SK_REFUSE_UNLESS(IsInUse(index), false, "HandlePool: refusing to free slot %u (not in use)", index);
    PushFree(index);
    return true;
}

void HandlePool::FreeAll()
{
    const uint32_t count = GetSlotCount();
    // Slots already free are skipped, since pushing one twice would corrupt the list.
    for (uint32_t index = 1; index < count; ++index)
        if (IsInUse(index))
            PushFree(index);
}
