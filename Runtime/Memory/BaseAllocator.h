#pragma once
// The interface of every engine allocator. The memory manager routes each labelled
// request to one of these. The virtual operations are kept in a fixed order; the operations for
// label tags, the measuring release and the tagged allocation come after them, so that the
// earlier slots never move.
//
// Counters are 64-bit and atomic so that statistics can be read from any thread while the
// owner updates them (under its own lock or, for a thread's stack, on its own thread).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

class NonCopyable
{
public:
    NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

class StackAllocator;
class SmallBlockHeap;

// What a measuring release tells about the block it released.
struct ReleasedBlockInfo
{
    size_t size = 0;       // GetPtrSize of the block before release
    MemLabelId label = -1; // the label tag stored with the block, -1 when the allocator keeps none
    bool released = true;  // false when the allocator took the pointer but refused it (logged)
};

class BaseAllocator : public NonCopyable
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Releases the block when this allocator contains it; answers whether it did.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) const = 0;
    virtual size_t GetPtrSize(const void* ptr) const = 0;
    // May this allocator be searched from the calling thread.
    virtual bool IsAvailable() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual size_t GetAllocatedMemorySize() const { return m_AllocatedBytes.load(std::memory_order_relaxed); }
    virtual size_t GetReservedMemorySize() const { return m_ReservedBytes.load(std::memory_order_relaxed); }
    virtual size_t GetPeakAllocatedMemorySize() const
    {
        return m_PeakAllocatedBytes.load(std::memory_order_relaxed);
    }
    virtual size_t GetBookkeepingMemorySize() const
    {
        return m_BookkeepingBytes.load(std::memory_order_relaxed);
    }
    virtual size_t GetNumberOfAllocations() const { return m_NumAllocations.load(std::memory_order_relaxed); }
    // Two hooks and a query that keep their slots in the interface; no allocator of this system
    // gives them behaviour.
    virtual void FirstHook(void*) {}
    virtual void SecondHook(void*) {}
    virtual void ThreadInitialize(StackAllocator* stack) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup) {}
    virtual size_t ReservedQuery() const { return 0; }

    // Appended operations.
    // The label tag stored with a block (-1 when this allocator keeps none). The memory manager
    // tags each block it hands out so that per-label statistics stay exact when a block is
    // released or moved under another label.
    virtual MemLabelId GetPtrLabel(const void* ptr) const { return -1; }
    virtual void SetPtrLabel(void* ptr, MemLabelId label) {}
    // Allocate, tag the block with the label and report its GetPtrSize in one call (the memory
    // manager's path for every labelled request).
    virtual void* AllocateTagged(size_t size, size_t alignment, MemLabelId label, size_t& blockSize);
    // TryDeallocate that also reports the released block's size and tag (the memory manager's
    // statistics need them and they can not be read after the release).
    virtual bool TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info);
    // Up to `count` blocks of one size, tagged with the label, in one call (the memory manager's
    // path for runs of equal objects). Answers how many it made, stored into `blocks`, and adds
    // their GetPtrSize to `bytes`; fewer than asked when memory runs out. Each block is released on
    // its own, as a block of Allocate. This default makes them one at a time.
    virtual size_t AllocateRun(size_t size, size_t alignment, MemLabelId label, size_t count, void** blocks,
                               size_t& bytes);
    // Live allocations that keep this allocator from being destroyed at shutdown.
    virtual bool HasLiveAllocations() const { return GetNumberOfAllocations() != 0; }

    // The allocator's small-block heap when it has one: the memory manager calls it directly,
    // without a virtual call, for the common small requests.
    SmallBlockHeap* GetSmallBlocks() const { return m_SmallBlocks; }
    const char* GetName() const { return m_Name; }
    uint32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

public:
    // Counter updates. The "Locked" forms are for counters only written under one lock or by one
    // thread (a plain load and store, no bus lock); the others are atomic read-modify-writes.
    static void AddLocked(std::atomic<size_t>& c, size_t n)
    {
        c.store(c.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    }
    static void SubLocked(std::atomic<size_t>& c, size_t n)
    {
        c.store(c.load(std::memory_order_relaxed) - n, std::memory_order_relaxed);
    }

protected:
    void UpdatePeakLocked()
    {
        size_t a = m_AllocatedBytes.load(std::memory_order_relaxed);
        if (a > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
            m_PeakAllocatedBytes.store(a, std::memory_order_relaxed);
    }
    void UpdatePeakAtomic()
    {
        size_t a = m_AllocatedBytes.load(std::memory_order_relaxed);
        size_t p = m_PeakAllocatedBytes.load(std::memory_order_relaxed);
        while (a > p && !m_PeakAllocatedBytes.compare_exchange_weak(p, a, std::memory_order_relaxed))
        {
        }
    }

    const char* m_Name;
    uint32_t m_AllocatorIdentifier;
    std::atomic<size_t> m_NumAllocations{0};
    std::atomic<size_t> m_AllocatedBytes{0};
    std::atomic<size_t> m_ReservedBytes{0};
    std::atomic<size_t> m_PeakAllocatedBytes{0};
    std::atomic<size_t> m_BookkeepingBytes{0};
    SmallBlockHeap* m_SmallBlocks = nullptr;
};

// Overflow-safe helpers shared by the allocators.
inline bool AddOverflows(size_t a, size_t b, size_t& out)
{
    return __builtin_add_overflow(a, b, &out);
}
inline bool MulOverflows(size_t a, size_t b, size_t& out)
{
    return __builtin_mul_overflow(a, b, &out);
}
inline bool IsPowerOfTwo(size_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}
// Rounds up to a power-of-two alignment; false when the result does not fit.
inline bool AlignUpChecked(size_t v, size_t alignment, size_t& out)
{
    size_t t;
    if (AddOverflows(v, alignment - 1, t))
        return false;
    out = t & ~(alignment - 1);
    return true;
}
inline uintptr_t AlignUpPtr(uintptr_t v, size_t alignment)
{
    return (v + alignment - 1) & ~uintptr_t(alignment - 1);
}
