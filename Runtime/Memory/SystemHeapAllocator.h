#pragma once
// The system-heap allocators that know their blocks exactly.
//
//   VexelDefaultAllocator<LL>  the general heap of the regular labels ("ALLOC_DEFAULT", ...)
//   IphoneNewLabelAllocator     the allocator of global operator new (label 8)
//
// Requests of up to 128 KiB go to a SmallBlockHeap: thread-owned pages of size-classed blocks,
// served without a lock on the calling thread's own pages (SmallBlockHeap.h). Larger requests
// (and every request in builds with the address sanitizer) get a block of the system heap with
// the SystemHeapBlock header, whose user pointer is recorded in a PointerRegistry. Either way
// Contains answers from the allocator's own records (a segment's state table or the registry),
// and a pointer this allocator did not hand out is never given to the system heap.
//
// A large block starts with a word of its own that holds how many bytes the system gave it
// (kLargePrefix bytes, then the SystemHeapBlock layout). A released large block is kept for reuse
// (at most kKeptLargeBlocks blocks and kKeptLargeBytes bytes, the oldest going back to the system
// first) and serves a later request that needs more than half of it, so that a block released
// and remade costs neither a mapping nor page faults; FrameMaintenance(true) and a request that
// the system refuses give the kept blocks back. Kept blocks count as reserved, not allocated.
// Builds with the address sanitizer keep none.
// The kept blocks' invariant: a kept block is in no registry shard and in the kept list exactly
// once, and the list and its byte count change only under m_KeptMutex, so one block is never
// handed to two callers.
//
// Why the small blocks come from pages of their own rather than from a low-level allocator below
// (glibc's malloc, or Debian's mimalloc): neither can say whether a pointer is one of its blocks,
// nor keep a block's label and requested size, without a header per block and a registry under
// a lock, which is what made every request cost a locked operation or more. The pages keep that
// in side tables that only the owning thread writes.
//
// Why the large blocks stay on glibc's malloc and not on mimalloc (glibc maps and unmaps each
// block above its 128 KiB threshold, which the kept blocks spare a block released and remade;
// the allocator benchmark's "Large" pattern shows both): Debian's mimalloc
// library replaces malloc for the whole process as soon as it is linked, which would take the
// system allocator from every other user in the process (the benchmarks' peers among them) and
// clash with the sanitizer builds' own malloc. Large blocks are few in the engine.
//
// LL is the system heap (LowLevelAllocator, or a test heap with the same static operations).
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Memory/SmallBlockHeap.h"
#include "Runtime/Memory/SystemHeapBlock.h"
#include "Runtime/Threads/Mutex.h"

template <class LL> class SystemHeapAllocator : public BaseAllocator
{
public:
    // The registry is split by address into shards, each with its own mutex, registry and
    // counters, so that threads whose blocks come from different system-heap arenas (glibc
    // gives each thread its own 64 MiB-aligned heap) do not wait for one another. The shard of
    // a pointer is a hash of its bits above 25.
    static constexpr size_t kShardCount = 16;

    explicit SystemHeapAllocator(const char* name, bool smallBlocks = kSmallBlocksByDefault)
        : BaseAllocator(name), m_Small(smallBlocks)
    {
        if (m_Small.IsEnabled())
            m_SmallBlocks = &m_Small;
    }
    // Large blocks still alive are left to the system heap; the registry's nodes are released.
    // Small blocks go with their pages.
    ~SystemHeapAllocator() override
    {
        for (Shard& s : m_Shards)
        {
            Mutex::AutoLock lock(s.mutex);
            s.registry.Clear();
        }
        ReleaseKeptLargeBlocks();
    }

    static constexpr size_t kLargePrefix = 16;
    // Builds with the address sanitizer keep nothing: it must see every block released.
    static constexpr bool kKeepsLargeBlocks = kSmallBlocksByDefault;
    static constexpr size_t kKeptLargeBlocks = 16;
    static constexpr size_t kKeptLargeBytes = size_t(32) << 20;

    void* Allocate(size_t size, size_t alignment) override
    {
        size_t blockSize;
        return AllocateTagged(size, alignment, -1, blockSize);
    }

    void* AllocateTagged(size_t size, size_t alignment, MemLabelId label, size_t& blockSize) override
    {
        blockSize = size;
        if (void* p = m_Small.Allocate(size, alignment, label))
            return p;
        return AllocateLarge(size, alignment, label);
    }

    // Small blocks in one call of the small-block heap; the rest (large sizes, or the heap out of
    // memory) one at a time.
    size_t AllocateRun(size_t size, size_t alignment, MemLabelId label, size_t count, void** blocks,
                       size_t& bytes) override
    {
        size_t made = m_Small.AllocateRun(size, alignment, label, count, blocks);
        bytes += made * size;
        for (; made < count; ++made)
        {
            void* p = AllocateLarge(size, alignment, label);
            if (p == nullptr)
                break;
            blocks[made] = p;
            bytes += size;
        }
        return made;
    }

    void* Reallocate(void* ptr, size_t size, size_t alignment) override
    {
        if (ptr == nullptr)
            return Allocate(size, alignment);
        alignment = SystemHeapBlock::EffectiveAlignment(alignment);
        size_t obtained = 0;
        if (!IsPowerOfTwo(alignment) || !SystemHeapBlock::ObtainedSize(size, alignment, obtained))
            return nullptr;
        const bool small = SmallBlocks::InArena(ptr);
        if (!(small ? m_Small.Contains(ptr) : ContainsLarge(ptr)))
            return RefuseForeign(ptr);
        if (small && m_Small.ResizeInPlace(ptr, size, alignment))
            return ptr;
        // A small block, a block that becomes small, or a block made at a larger alignment than
        // asked now (its user bytes may lie beyond the new block's slack) moves.
        if (small || (m_Small.IsEnabled() && SmallBlockHeap::Serves(size, alignment)) ||
            SystemHeapBlock::GetPadding(ptr) >= alignment)
            return Move(ptr, size, alignment);

        size_t oldSize = SystemHeapBlock::GetSize(ptr);
        size_t oldPadding = SystemHeapBlock::GetPadding(ptr);
        MemLabelId label = SystemHeapBlock::LabelWord(ptr);
        Shard& oldShard = ShardFor(ptr);
        {
            Mutex::AutoLock lock(oldShard.mutex);
            // Detach keeps the registry's nodes pinned so that re-attaching cannot fail.
            if (!oldShard.registry.Detach(ptr))
                return RefuseForeign(ptr);
            oldShard.CountOut(oldSize);
        }
        void* oldBase = LargeBase(ptr);
        void* newBase =
            obtained <= SIZE_MAX - kLargePrefix ? LL::Realloc(oldBase, obtained + kLargePrefix) : nullptr;
        if (newBase == nullptr)
        {
            Mutex::AutoLock lock(oldShard.mutex);
            oldShard.registry.Reattach(ptr);
            oldShard.CountIn(oldSize);
            return nullptr;
        }
        CapacityWord(newBase) = obtained + kLargePrefix;
        uint8_t* headerBase = static_cast<uint8_t*>(newBase) + kLargePrefix;
        size_t newPadding = SystemHeapBlock::PaddingFor(reinterpret_cast<uintptr_t>(headerBase), alignment);
        uint8_t* newP = headerBase + newPadding + SystemHeapBlock::kHeaderSize;
        if (newPadding != oldPadding)
        {
            uint8_t* from = headerBase + oldPadding + SystemHeapBlock::kHeaderSize;
            std::memmove(newP, from, oldSize < size ? oldSize : size);
        }
        SystemHeapBlock::WriteHeader(headerBase, size, alignment, label);
        {
            Mutex::AutoLock lock(oldShard.mutex);
            oldShard.registry.ReleaseDetached(ptr);
        }
        Shard& newShard = ShardFor(newP);
        bool registered, overflow;
        {
            Mutex::AutoLock lock(newShard.mutex);
            registered = newShard.registry.Add(newP);
            newShard.CountIn(size);
            overflow = newShard.registry.TakeOverflowFlag();
        }
        if (overflow)
            LogMessage("Overflow in memory allocator.", 0, __FILE__, 780, kLogModeErrorAndScript);
        if (!registered)
            LogMessage("Reallocate: the pointer registry could not record the moved block (out of memory); "
                       "it will not be released.",
                       0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return newP;
    }

    void Deallocate(void* ptr) override
    {
        if (ptr == nullptr)
            return;
        ReleasedBlockInfo info;
        if (!TryDeallocateMeasured(ptr, info))
            RefuseForeign(ptr);
    }

    bool TryDeallocate(void* ptr) override
    {
        ReleasedBlockInfo info;
        return ptr == nullptr || TryDeallocateMeasured(ptr, info);
    }

    bool TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info) override
    {
        if (ptr == nullptr)
            return false;
        if (m_Small.Free(ptr, info))
            return true;
        if (SmallBlocks::InArena(ptr))
            return false;
        Shard& shard = ShardFor(ptr);
        {
            Mutex::AutoLock lock(shard.mutex);
            if (!shard.registry.Remove(ptr))
                return false;
            info.size = SystemHeapBlock::GetSize(ptr);
            info.label = SystemHeapBlock::LabelWord(ptr);
            shard.CountOut(info.size);
        }
        KeepOrFree(LargeBase(ptr));
        return true;
    }

    void FrameMaintenance(bool cleanup) override
    {
        if (cleanup)
            ReleaseKeptLargeBlocks();
    }

    // Gives every kept large block back to the system.
    void ReleaseKeptLargeBlocks()
    {
        KeptBlock released[kKeptLargeBlocks];
        size_t count;
        {
            Mutex::AutoLock lock(m_KeptMutex);
            count = m_KeptCount;
            for (size_t i = 0; i < count; ++i)
                released[i] = m_Kept[i];
            m_KeptCount = 0;
            m_KeptBytes.store(0, std::memory_order_relaxed);
        }
        for (size_t i = 0; i < count; ++i)
            LL::Free(released[i].base);
    }
    size_t GetKeptLargeBlockCount() const
    {
        Mutex::AutoLock lock(m_KeptMutex);
        return m_KeptCount;
    }
    size_t GetKeptLargeBytes() const { return m_KeptBytes.load(std::memory_order_relaxed); }

    bool Contains(const void* ptr) const override
    {
        if (ptr == nullptr)
            return false;
        return SmallBlocks::InArena(ptr) ? m_Small.Contains(ptr) : ContainsLarge(ptr);
    }

    // For pointers this allocator contains.
    size_t GetPtrSize(const void* ptr) const override
    {
        return SmallBlocks::InArena(ptr) ? m_Small.GetSize(ptr) : SystemHeapBlock::GetSize(ptr);
    }
    MemLabelId GetPtrLabel(const void* ptr) const override
    {
        return SmallBlocks::InArena(ptr) ? m_Small.GetLabel(ptr) : SystemHeapBlock::LabelWord(ptr);
    }
    void SetPtrLabel(void* ptr, MemLabelId label) override
    {
        if (SmallBlocks::InArena(ptr))
            m_Small.SetLabel(ptr, label);
        else
            SystemHeapBlock::LabelWord(ptr) = label;
    }
    bool CheckIntegrity() override { return m_Small.CheckIntegrity(); }

    const SmallBlockHeap& GetSmallBlockHeap() const { return m_Small; }

    // Statistics are the sums of the small-block heap's and the shards' counters. The peak is
    // sampled: the shards' peaks plus the small blocks' current bytes, kept as the highest value
    // seen by a read.
    size_t GetAllocatedMemorySize() const override
    {
        return Sum(&Shard::allocated) + m_Small.GetAllocatedBytes();
    }
    size_t GetReservedMemorySize() const override
    {
        return Sum(&Shard::reserved) + m_Small.GetReservedBytes() +
               m_KeptBytes.load(std::memory_order_relaxed);
    }
    size_t GetPeakAllocatedMemorySize() const override
    {
        size_t now = Sum(&Shard::peak) + m_Small.GetAllocatedBytes();
        size_t peak = m_SampledPeak.load(std::memory_order_relaxed);
        while (now > peak && !m_SampledPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
        {
        }
        return now > peak ? now : peak;
    }
    size_t GetBookkeepingMemorySize() const override
    {
        return Sum(&Shard::bookkeeping) + m_Small.GetBookkeepingBytes();
    }
    size_t GetNumberOfAllocations() const override { return Sum(&Shard::count) + m_Small.GetBlockCount(); }

protected:
    struct alignas(64) Shard
    {
        Shard() : registry(&LL::Malloc, &LL::Free, &bookkeeping) {}
        void CountIn(size_t size)
        {
            AddLocked(allocated, size);
            AddLocked(reserved, size + SystemHeapBlock::kDefaultOverhead);
            AddLocked(bookkeeping, SystemHeapBlock::kDefaultOverhead);
            AddLocked(count, 1);
            if (allocated.load(std::memory_order_relaxed) > peak.load(std::memory_order_relaxed))
                peak.store(allocated.load(std::memory_order_relaxed), std::memory_order_relaxed);
        }
        void CountOut(size_t size)
        {
            SubLocked(allocated, size);
            SubLocked(reserved, size + SystemHeapBlock::kDefaultOverhead);
            SubLocked(bookkeeping, SystemHeapBlock::kDefaultOverhead);
            SubLocked(count, 1);
        }
        mutable Mutex mutex;
        std::atomic<size_t> allocated{0}, reserved{0}, bookkeeping{0}, count{0}, peak{0};
        PointerRegistry registry;
    };

    static size_t ShardIndex(const void* p)
    {
        uint64_t k = uint64_t(reinterpret_cast<uintptr_t>(p)) >> 26;
        return size_t((k * 0x9E3779B97F4A7C15ull) >> 60) & (kShardCount - 1);
    }
    Shard& ShardFor(const void* p) { return m_Shards[ShardIndex(p)]; }
    const Shard& ShardFor(const void* p) const { return m_Shards[ShardIndex(p)]; }
    size_t Sum(std::atomic<size_t> Shard::*field) const
    {
        size_t total = 0;
        for (const Shard& s : m_Shards)
            total += (s.*field).load(std::memory_order_relaxed);
        return total;
    }
    struct KeptBlock
    {
        void* base;
        size_t capacity;
    };

    // The word at a large block's base: the bytes the system gave the block.
    static size_t& CapacityWord(void* base) { return *static_cast<size_t*>(base); }
    static void* LargeBase(const void* ptr)
    {
        return static_cast<uint8_t*>(SystemHeapBlock::GetBase(ptr)) - kLargePrefix;
    }
    // New large blocks are rounded up to an eighth of their power of two, so that blocks of
    // nearby sizes can take each other's place.
    static size_t RoundCapacity(size_t bytes)
    {
        const size_t step = (size_t(1) << (63 - __builtin_clzll(bytes))) / 8;
        const size_t rounded = (bytes + step - 1) & ~(step - 1);
        return rounded < bytes ? bytes : rounded;
    }

    // The smallest kept block of at least `needed` bytes and less than twice that, taken from
    // the list; null when none fits.
    void* TakeKept(size_t needed)
    {
        if (m_KeptBytes.load(std::memory_order_relaxed) < needed)
            return nullptr;
        Mutex::AutoLock lock(m_KeptMutex);
        size_t best = m_KeptCount;
        for (size_t i = 0; i < m_KeptCount; ++i)
        {
            const size_t capacity = m_Kept[i].capacity;
            if (capacity >= needed && capacity / 2 < needed &&
                (best == m_KeptCount || capacity < m_Kept[best].capacity))
                best = i;
        }
        if (best == m_KeptCount)
            return nullptr;
        void* base = m_Kept[best].base;
        m_KeptBytes.store(m_KeptBytes.load(std::memory_order_relaxed) - m_Kept[best].capacity,
                          std::memory_order_relaxed);
        for (size_t i = best + 1; i < m_KeptCount; ++i)
            m_Kept[i - 1] = m_Kept[i];
        --m_KeptCount;
        return base;
    }

    // Keeps a released large block, letting the oldest kept ones go to make room; a block larger
    // than the whole bound goes back to the system at once.
    void KeepOrFree(void* base)
    {
        const size_t capacity = CapacityWord(base);
        if (!kKeepsLargeBlocks || capacity > kKeptLargeBytes)
        {
            LL::Free(base);
            return;
        }
        KeptBlock released[kKeptLargeBlocks];
        size_t count = 0;
        {
            Mutex::AutoLock lock(m_KeptMutex);
            size_t bytes = m_KeptBytes.load(std::memory_order_relaxed);
            size_t drop = 0;
            while (drop < m_KeptCount &&
                   (m_KeptCount - drop == kKeptLargeBlocks || bytes + capacity > kKeptLargeBytes))
            {
                bytes -= m_Kept[drop].capacity;
                released[count++] = m_Kept[drop++];
            }
            for (size_t i = drop; i < m_KeptCount; ++i)
                m_Kept[i - drop] = m_Kept[i];
            m_KeptCount -= drop;
            m_Kept[m_KeptCount++] = KeptBlock{base, capacity};
            m_KeptBytes.store(bytes + capacity, std::memory_order_relaxed);
        }
        for (size_t i = 0; i < count; ++i)
            LL::Free(released[i].base);
    }

    // A block of at least `needed` bytes: a kept one, else a new one from the system (after
    // giving the kept blocks back when the system refuses).
    void* ObtainLarge(size_t needed)
    {
        if (void* base = TakeKept(needed))
            return base;
        const size_t capacity = RoundCapacity(needed);
        void* base = LL::Malloc(capacity);
        if (base == nullptr && GetKeptLargeBytes() != 0)
        {
            ReleaseKeptLargeBlocks();
            base = LL::Malloc(capacity);
        }
        if (base != nullptr)
            CapacityWord(base) = capacity;
        return base;
    }

    void* AllocateLarge(size_t size, size_t alignment, MemLabelId label)
    {
        alignment = SystemHeapBlock::EffectiveAlignment(alignment);
        size_t obtained;
        if (!IsPowerOfTwo(alignment) || !SystemHeapBlock::ObtainedSize(size, alignment, obtained) ||
            obtained > SIZE_MAX / 2)
            return nullptr;
        void* base = ObtainLarge(obtained + kLargePrefix);
        if (base == nullptr)
            return nullptr;
        void* p =
            SystemHeapBlock::WriteHeader(static_cast<uint8_t*>(base) + kLargePrefix, size, alignment, label);
        Shard& shard = ShardFor(p);
        bool registered, overflow;
        {
            Mutex::AutoLock lock(shard.mutex);
            registered = shard.registry.Add(p);
            if (registered)
                shard.CountIn(size);
            overflow = shard.registry.TakeOverflowFlag();
        }
        if (overflow)
            LogMessage("Overflow in memory allocator.", 0, __FILE__, 780, kLogModeErrorAndScript);
        if (!registered)
        {
            KeepOrFree(base);
            return nullptr;
        }
        return p;
    }

    bool ContainsLarge(const void* ptr) const
    {
        const Shard& shard = ShardFor(ptr);
        Mutex::AutoLock lock(shard.mutex);
        return shard.registry.Contains(ptr);
    }

    // Reallocation by a new block: the label tag goes along, the old block is released.
    void* Move(void* ptr, size_t size, size_t alignment)
    {
        const size_t oldSize = GetPtrSize(ptr);
        size_t blockSize;
        void* n = AllocateTagged(size, alignment, GetPtrLabel(ptr), blockSize);
        if (n == nullptr)
            return nullptr;
        std::memcpy(n, ptr, oldSize < size ? oldSize : size);
        ReleasedBlockInfo info;
        TryDeallocateMeasured(ptr, info);
        return n;
    }

    void* RefuseForeign(const void* ptr)
    {
        LogMessage("A pointer that this allocator does not own was given to it; it is left alone.", 0,
                   __FILE__, __LINE__, kLogModeErrorAndScript);
        return nullptr;
    }

    Shard m_Shards[kShardCount];
    SmallBlockHeap m_Small;
    mutable std::atomic<size_t> m_SampledPeak{0};
    // Kept large blocks, oldest first; their bytes are also read without the lock (statistics,
    // and the quick test before a search).
    mutable Mutex m_KeptMutex;
    KeptBlock m_Kept[kKeptLargeBlocks] = {};
    size_t m_KeptCount = 0;
    std::atomic<size_t> m_KeptBytes{0};
};

template <class LL> class VexelDefaultAllocator : public SystemHeapAllocator<LL>
{
public:
    explicit VexelDefaultAllocator(const char* name) : SystemHeapAllocator<LL>(name) {}
};

// The allocator of global operator new ("IOS new_delete", label 8). It keeps the same records as
// VexelDefaultAllocator instead of asking the system heap whether it knows a pointer, so its
// ownership is exact and it keeps the usual statistics.
class IphoneNewLabelAllocator : public SystemHeapAllocator<LowLevelAllocator>
{
public:
    IphoneNewLabelAllocator() : SystemHeapAllocator<LowLevelAllocator>("IOS new_delete") {}
};
