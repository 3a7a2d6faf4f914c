/*
 * Lays out several arrays in one block and then patches the pointers to them. Add only does
 * checked arithmetic on offsets, and Commit makes the single allocation. One refused Add makes the
 * whole plan fail.
 */
#include "Runtime/Memory/BatchAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/Memory.h"

int BatchAllocator::Add(void* destination, int parentIndex, size_t elementSize, size_t count,
                        size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    size_t offset, bytes, total;
    // The power-of-two test must precede AlignUpChecked, whose mask depends on it. Results go to
    // locals, so a refusal leaves the total unchanged.
    if (m_EntryCount >= kMaxEntries || !IsPowerOfTwo(alignment) || parentIndex < -1 ||
        parentIndex >= m_EntryCount || !AlignUpChecked(m_TotalSize, alignment, offset) ||
        MulOverflows(elementSize, count, bytes) || AddOverflows(offset, bytes, total))
    {
        if (m_EntryCount >= kMaxEntries)
            LogMessage("BatchAllocator: too many entries in one plan.", 0, __FILE__, __LINE__,
                       kLogModeErrorAndScript);
        m_Failed = true;
        return -1;
    }
    m_TotalSize = total;
    // Maximum of two powers of two: for 16 and 4, (15 | 3) + 1 = 16.
    m_LargestAlignment = ((alignment - 1) | (m_LargestAlignment - 1)) + 1;
    m_Entries[m_EntryCount] = Entry{parentIndex, offset, bytes, reinterpret_cast<uintptr_t>(destination)};
    return m_EntryCount++;
}

void* BatchAllocator::Commit(MemLabelId label)
{
    if (m_Failed)
        return nullptr;
    uint8_t* block =
        static_cast<uint8_t*>(AllocateWithLabel(m_TotalSize, m_LargestAlignment, label, 0, __FILE__, 44));
    if (block == nullptr)
        return nullptr;
    for (int i = 0; i < m_EntryCount; ++i)
    {
        const Entry& e = m_Entries[i];
        void* address = block + e.offset;
        // With a parent at offset 64 and destination 8, the address is written at block + 72.
        void** slot = e.parent == -1
                          ? reinterpret_cast<void**>(e.destination)
                          : reinterpret_cast<void**>(block + m_Entries[e.parent].offset + e.destination);
        *slot = address;
    }
    return block;
}
