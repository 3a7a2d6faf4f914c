/*
 * Serves allocations by pushing them onto one fixed block, and passes a request that doesn't fit
 * to the allocator of the overflow label. Each allocation has a header linking it to the previous
 * top, so the live ones form a chain downward from m_Top. Releases may come in any order, but
 * space is regained only when the top is popped. Pointers outside the block are forwarded to the
 * overflow allocator.
 */
#include "Runtime/Memory/StackAllocator.h"
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

// m_BlockSize is initialized from m_Block, so m_Block must be declared first. If the block can't
// be obtained the size is 0 and requests go to the overflow allocator.
StackAllocator::StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name)
    : BaseAllocator(name), m_Block(static_cast<uint8_t*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block ? blockSize : 0), m_OverflowLabel(overflowLabel)
{
    m_ReservedBytes.store(m_BlockSize, std::memory_order_relaxed);
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

// Looked up on each call, so an overflowed pointer is released through whichever allocator the
// label names at that moment.
BaseAllocator* StackAllocator::Overflow() const
{
    return GetMemoryManager().GetAllocatorForLabel(m_OverflowLabel);
}

// Counts raw bytes after the top allocation; a new allocation gets fewer, since its header and
// alignment padding come out of them.
size_t StackAllocator::GetFreeBytesAtEnd() const
{
    const uint8_t* used = m_Top ? m_Top + SizeOf(m_Top) : m_Block;
    return size_t(m_Block + m_BlockSize - used);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment < 16)
        alignment = 16;
    if (!IsPowerOfTwo(alignment))
        return nullptr;
    const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    const uintptr_t start =
        m_Top ? reinterpret_cast<uintptr_t>(m_Top) + SizeOf(m_Top) : reinterpret_cast<uintptr_t>(m_Block);
    // Rounding the header up to the alignment keeps roundedStart + header aligned as well.
    const size_t header = (kHeaderSize + alignment - 1) & ~(alignment - 1);
    const uintptr_t roundedStart = AlignUpPtr(start, alignment);
    size_t need;
    // roundedStart is compared with blockEnd first because the unsigned subtraction after it would
    // wrap.
    bool fits = size <= m_BlockSize && AlignUpChecked(size + header, alignment, need) &&
                roundedStart < blockEnd && blockEnd - roundedStart >= need;
    if (!fits || m_Block == nullptr)
        return Overflow()->Allocate(size, alignment);

    uint8_t* p = reinterpret_cast<uint8_t*>(roundedStart + header);
    PrevWord(p) = m_Top;
    // The low bit is the released flag: size 100 is stored as 200 and becomes 201 once released.
    SizeWord(p) = uint64_t(size) << 1;
    m_Top = p;
    AddLocked(m_AllocatedBytes, size);
    AddLocked(m_BookkeepingBytes, kHeaderSize);
    AddLocked(m_NumAllocations, 1);
    UpdatePeakLocked();
    return p;
}

// A live allocation of the block: the top, or an unreleased allocation on the chain below it
// (found by walking the chain, so an address inside a block is never taken for one).
bool StackAllocator::IsLive(const void* p) const
{
    if (m_Top == nullptr || !InBlock(p) || p > m_Top)
        return false;
    // Addresses fall along the chain, so the walk can stop once it passes below p. Its cost grows
    // with the number of allocations above p.
    for (const uint8_t* t = m_Top; t != nullptr && t >= p; t = PrevWord(t))
        if (t == p)
            return t == m_Top || !IsFreed(t);
    return false;
}

void StackAllocator::Release(void* ptr)
{
    size_t size = SizeOf(ptr);
    SubLocked(m_AllocatedBytes, size);
    SubLocked(m_BookkeepingBytes, kHeaderSize);
    SubLocked(m_NumAllocations, 1);
    SizeWord(ptr) |= 1u;
    if (ptr == m_Top)
    {
        // Pop the top and everything below it that was released out of order.
        uint8_t* t = m_Top;
        // With A, B, C allocated in order, releasing B only marks it; releasing C then pops both
        // and leaves A on top.
        while (t != nullptr && IsFreed(t))
            t = PrevWord(t);
        m_Top = t;
    }
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    ReleasedBlockInfo info;
    // Null counts as success here, whereas TryDeallocateMeasured answers false for it.
    return ptr == nullptr || TryDeallocateMeasured(ptr, info);
}

bool StackAllocator::TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info)
{
    if (ptr == nullptr)
        return false;
    if (!InBlock(ptr))
        return Overflow()->TryDeallocateMeasured(ptr, info);
    if (!IsLive(ptr))
        return false; // not a live allocation of this stack: refused, nothing changes
    info.size = SizeOf(ptr);
    info.label = -1;
    Release(ptr);
    return true;
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr != nullptr && !TryDeallocate(ptr))
        LogMessage("A pointer that this allocator does not own was given to it; it is left alone.", 0,
                   __FILE__, __LINE__, kLogModeErrorAndScript);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (alignment < 16)
        alignment = 16;
    if (!InBlock(ptr))
        return Overflow()->Reallocate(ptr, size, alignment);
    if (!IsLive(ptr))
        return nullptr;
    size_t oldSize = SizeOf(ptr);
    bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0;
    size_t room;
    // Only the top can grow in place; a lower allocation can only shrink. With oldSize 100 and 50
    // bytes free, room is 150, so 149 stays and 150 moves.
    if (aligned && (size <= oldSize || ptr == m_Top) && !AddOverflows(oldSize, GetFreeBytesAtEnd(), room) &&
        size < room)
    {
        SizeWord(ptr) = (uint64_t(size) << 1) | (SizeWord(ptr) & 1u);
        AddLocked(m_AllocatedBytes, size);
        SubLocked(m_AllocatedBytes, oldSize);
        UpdatePeakLocked();
        return ptr;
    }
    // The old allocation is released only after the copy, so on failure it stays live and
    // unchanged.
    void* p = Allocate(size, alignment);
    if (p == nullptr)
        return nullptr;
    std::memcpy(p, ptr, oldSize < size ? oldSize : size);
    Release(ptr);
    return p;
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    if (InBlock(ptr))
        return IsLive(ptr);
    return Overflow()->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    // Reads the header without walking the chain, so a pointer into the block must be the start of
    // an allocation.
    return InBlock(ptr) ? SizeOf(ptr) : Overflow()->GetPtrSize(ptr);
}

MemLabelId StackAllocator::GetPtrLabel(const void* ptr) const
{
    return InBlock(ptr) ? -1 : Overflow()->GetPtrLabel(ptr);
}

void StackAllocator::SetPtrLabel(void* ptr, MemLabelId label)
{
    // Allocations in the block store no label, so the call has no effect on them.
    if (!InBlock(ptr))
        Overflow()->SetPtrLabel(ptr, label);
}
