/*
 * Implements three ways of handing out memory: labelled engine allocations, carving from one fixed
 * block, and carving from a growing chain of blocks. The two carving allocators align their
 * position upwards, check the rest of the block and advance; they differ when it is full, where
 * one answers null and the other appends a block. In the chain, first block, current block and
 * position change together and are all null when it is empty.
 */
#include "Runtime/Animation/MotrixMemory.h"
#include <algorithm>
#include "Runtime/Memory/Memory.h"

namespace motrix::memory
{
namespace
{
// Rounds up to a multiple of a power of two: 13 at alignment 16 gives (13 + 15) & ~15 = 16, and 16
// stays 16.
uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}
} // namespace

void* MotrixAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, std::max<size_t>(alignment, 1), m_Label, 0, __FILE__, __LINE__);
}

void MotrixAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, m_Label);
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    const uintptr_t start = AlignUp(uintptr_t(m_Current), alignment);
    const uintptr_t end = uintptr_t(m_Base) + m_Capacity;
    // The first test guards the second: aligning can push start past end, and the unsigned
    // difference would then wrap to a huge value.
    if (start > end || size > end - start)
        return nullptr;
    m_Current = reinterpret_cast<uint8_t*>(start + size);
    return reinterpret_cast<void*>(start);
}

ChainedAllocator::BlockHeader* ChainedAllocator::AppendBlock(size_t capacity, size_t alignment)
{
    // The size limit lets the capacity fit its 32-bit field and, with the alignment limit, keeps
    // the sum below from overflowing.
    if (capacity > kMaxBlockSize || alignment > 4096)
        return nullptr;
    // The data area starts at the first address after the header aligned as requested; the block
    // is 16-aligned, so only alignments above 16 need room beyond the header.
    const size_t slack = alignment > 16 ? alignment : 0;
    // Capacity 100 at alignment 16 takes 32 + 0 + 112 = 144 bytes; at alignment 64 it takes 32 +
    // 64 + 112 = 208.
    const size_t total = kHeaderSize + slack + ((capacity + 15) & ~size_t(15));
    void* memory = AllocateWithLabel(total, 16, kMemAnimation, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    BlockHeader* block = static_cast<BlockHeader*>(memory);
    block->next = nullptr;
    block->capacity = uint32_t(capacity);
    block->dataStart = reinterpret_cast<uint8_t*>(AlignUp(uintptr_t(memory) + kHeaderSize, alignment));
    if (m_FirstBlock == nullptr)
        m_FirstBlock = block;
    else
        m_CurrentBlock->next = block;
    m_CurrentBlock = block;
    m_Position = block->dataStart;
    return block;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    // An alignment of 0 would turn the mask in AlignUp into 0 and every address into null.
    alignment = std::max<size_t>(alignment, 1);
    if (m_CurrentBlock != nullptr)
    {
        const uintptr_t start = AlignUp(uintptr_t(m_Position), alignment);
        const uintptr_t end = uintptr_t(m_CurrentBlock->dataStart) + m_CurrentBlock->capacity;
        if (start <= end && size <= end - start)
        {
            m_Position = reinterpret_cast<uint8_t*>(start + size);
            return reinterpret_cast<void*>(start);
        }
    }
    // What is left of the old block stays unused from here on. The new block's data is already
    // aligned for this request, so the position can be returned as it is.
    if (AppendBlock(std::max<size_t>(m_BlockSize, size), alignment) == nullptr)
        return nullptr;
    void* result = m_Position;
    m_Position += size;
    return result;
}

bool ChainedAllocator::Reserve(size_t bytes)
{
    if (bytes == 0)
        return true;
    const size_t capacity = m_FirstBlock == nullptr ? bytes : std::max<size_t>(bytes, m_BlockSize);
    return AppendBlock(capacity, 16) != nullptr;
}

void ChainedAllocator::Reset()
{
    for (BlockHeader* block = m_FirstBlock; block != nullptr;)
    {
        // The link lies inside the block, so it is read before the block is freed.
        BlockHeader* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    // With all three cleared, a second Reset finds nothing to free and the next allocation starts
    // a new chain.
    m_FirstBlock = nullptr;
    m_CurrentBlock = nullptr;
    m_Position = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const BlockHeader* block = m_FirstBlock; block != nullptr; block = block->next)
        ++count;
    return count;
}

size_t ChainedAllocator::GetUsedSize() const
{
    size_t used = 0;
    // Earlier blocks count in full, including an unused tail: a finished block of 4096 and 100
    // bytes in the current one give 4196.
    for (const BlockHeader* block = m_FirstBlock; block != nullptr && block != m_CurrentBlock; block = block->next)
        used += block->capacity;
    if (m_CurrentBlock != nullptr)
        used += size_t(m_Position - m_CurrentBlock->dataStart);
    return used;
}
} // namespace motrix::memory
