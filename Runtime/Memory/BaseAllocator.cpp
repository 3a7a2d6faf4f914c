/*
 * Default versions of the combined allocator operations, built from the virtual primitives
 * Allocate, Deallocate, Contains, GetPtrSize and the label accessors. An allocator that overrides
 * only the primitives therefore gets working combined forms.
 */
#include "Runtime/Memory/BaseAllocator.h"

namespace
{
// Constant-initialised: no static constructor runs for it.
std::atomic<uint32_t> s_NextAllocatorIdentifier{1};
} // namespace

// Relaxed order suffices: the atomic increment alone makes identifiers distinct, and no other data
// is published through it.
BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed))
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

bool BaseAllocator::TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info)
{
    if (ptr == nullptr || !Contains(ptr))
        return false;
    info.size = GetPtrSize(ptr);
    info.label = GetPtrLabel(ptr);
    Deallocate(ptr);
    return true;
}

void* BaseAllocator::AllocateTagged(size_t size, size_t alignment, MemLabelId label, size_t& blockSize)
{
    void* p = Allocate(size, alignment);
    // On failure blockSize keeps the caller's value.
    if (p != nullptr)
    {
        SetPtrLabel(p, label);
        blockSize = GetPtrSize(p);
    }
    return p;
}

size_t BaseAllocator::AllocateRun(size_t size, size_t alignment, MemLabelId label, size_t count,
                                  void** blocks, size_t& bytes)
{
    size_t made = 0;
    for (; made < count; ++made)
    {
        size_t blockSize = 0;
        void* p = AllocateTagged(size, alignment, label, blockSize);
        // Blocks already made are kept: if the third of five fails, the result is 2 and blocks[2]
        // onward stay unwritten.
        if (p == nullptr)
            break;
        blocks[made] = p;
        bytes += blockSize;
    }
    return made;
}
