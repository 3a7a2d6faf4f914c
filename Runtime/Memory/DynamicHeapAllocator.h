#pragma once
// DynamicHeapAllocator: pools of the two-level segregated-fit allocator (tlsf.h)
// for small and medium requests, system-heap blocks with the SystemHeapBlock header for large
// ones. The process has one, "ALLOC_FALLBACK", which serves every request before the memory
// manager is initialised and after it has shut down.
//
// Ownership is exact: each pool keeps a bitmap with one bit per 8-byte granule that marks the
// user pointers of its live blocks, and a large block is known by its node; no word next to the
// user bytes is trusted (a pointer into a live block, whatever the bytes before it hold, is
// refused).
//
// One emptied pool is kept for reuse (kKeptEmptyPools), so that a cycle of allocating and
// releasing a block next to an otherwise empty heap does not obtain and format a new pool each
// time; further emptied pools go back to the system at once, and FrameMaintenance(true) gives the
// kept one back too.
//
// 64-bit: sizes and counters are size_t; the block header is SystemHeapBlock's (large blocks
// obtain size + alignment + 15 bytes). A large allocation that the system refuses is tried five
// times with sleeps between the tries; the heap's mutex is never held while sleeping (nor while
// asking the system for a large block).
#include <cstring>
#include <ctime>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/SystemHeapBlock.h"
#include "Runtime/Memory/tlsf.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"

template <class LL> class DynamicHeapAllocator : public BaseAllocator
{
public:
    static constexpr size_t kKeptEmptyPools = 1;

    DynamicHeapAllocator(size_t blockSize, size_t splitSize, bool useLocking, const char* name)
        : BaseAllocator(name), m_SplitSize(splitSize), m_UseLocking(useLocking), m_BlockSize(blockSize)
    {
        for (PoolNode& s : m_Lists)
        {
            s.next = &s;
            s.prev = &s;
        }
    }

    ~DynamicHeapAllocator() override
    {
        Mutex::AutoLock lock(m_Mutex);
        for (PoolNode& s : m_Lists)
        {
            PoolNode* n = s.next;
            while (n != &s)
            {
                PoolNode* next = n->next;
                tlsf_release_pool(n->tlsf);
                LL::Free(n->memory);
                LL::Free(n);
                n = next;
            }
            s.next = &s;
            s.prev = &s;
        }
        // Large allocations still alive are left to their holders (they may be released later
        // by the system heap's own free); their nodes go.
        for (LargeNode* l = m_Large; l != nullptr;)
        {
            LargeNode* next = l->next;
            LL::Free(l);
            l = next;
        }
        m_Large = nullptr;
    }

    void* Allocate(size_t size, size_t alignment) override
    {
        if (size == 0)
            size = 1;
        if (!IsPowerOfTwo(alignment))
            return nullptr;
        if (alignment < tlsf_align_size())
            alignment = tlsf_align_size();
        size_t rounded;
        if (!RoundRequest(size, alignment, rounded))
        {
            LogMessage("Size overflow in allocator.", 0, __FILE__, 96, kLogModeErrorAndScript);
            return nullptr;
        }
        if (void* p = AllocateFromPools(size, alignment, rounded))
            return p;
        return AllocateLarge(size, alignment);
    }

    void* Reallocate(void* ptr, size_t size, size_t alignment) override
    {
        if (ptr == nullptr)
            return Allocate(size, alignment);
        if (size == 0)
        {
            TryDeallocate(ptr);
            return nullptr;
        }
        if (!IsPowerOfTwo(alignment))
            return nullptr;
        if (alignment < tlsf_align_size())
            alignment = tlsf_align_size();
        size_t oldSize = 0;
        MemLabelId label = -1;
        {
            OptionalLock lock(m_Mutex, m_UseLocking);
            if (PoolNode* pool = FindPool(ptr))
            {
                size_t rounded;
                oldSize = tlsf_payload_size(ptr);
                if (RoundRequest(size, alignment, rounded))
                {
                    if (void* p = tlsf_resize(pool->tlsf, ptr, alignment, rounded))
                    {
                        MarkBlock(pool, ptr, false);
                        MarkBlock(pool, p, true);
                        AddLocked(m_AllocatedBytes, tlsf_payload_size(p));
                        UpdatePeakLocked();
                        SubLocked(m_AllocatedBytes, oldSize);
                        return p;
                    }
                }
            }
            else if (LargeNode* l = FindLarge(ptr, nullptr))
            {
                oldSize = l->size;
                label = SystemHeapBlock::LabelWord(ptr);
            }
            else
            {
                return nullptr; // not a block of this heap
            }
        }
        // Move: a new block is made outside the lock (a large one may wait for the system).
        void* p = Allocate(size, alignment);
        if (p == nullptr)
            return nullptr;
        std::memcpy(p, ptr, oldSize < size ? oldSize : size);
        if (label != -1)
            SetPtrLabel(p, label);
        Deallocate(ptr);
        return p;
    }

    void Deallocate(void* ptr) override
    {
        if (ptr == nullptr)
            return;
        ReleasedBlockInfo info;
        if (!TryDeallocateMeasured(ptr, info))
            LogMessage("A pointer that this allocator does not own was given to it; it is left alone.", 0,
                       __FILE__, __LINE__, kLogModeErrorAndScript);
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
        void* freeBase = nullptr;
        LargeNode* freeNode = nullptr;
        PoolNode* freePool = nullptr;
        {
            OptionalLock lock(m_Mutex, m_UseLocking);
            if (PoolNode* pool = FindPool(ptr))
            {
                info.size = tlsf_payload_size(ptr);
                info.label = -1;
                SubLocked(m_AllocatedBytes, info.size);
                SubLocked(m_NumAllocations, 1);
                pool->liveCount--;
                MarkBlock(pool, ptr, false);
                tlsf_release(pool->tlsf, ptr);
                if (pool->liveCount == 0)
                {
                    if (m_EmptyPools < kKeptEmptyPools)
                    {
                        ++m_EmptyPools;
                    }
                    else
                    {
                        Unlink(pool);
                        SubLocked(m_ReservedBytes, pool->size);
                        freePool = pool;
                    }
                }
            }
            else
            {
                LargeNode* prev = nullptr;
                LargeNode* l = FindLarge(ptr, &prev);
                if (l == nullptr)
                    return false;
                info.size = l->size;
                info.label = SystemHeapBlock::LabelWord(ptr);
                SubLocked(m_AllocatedBytes, l->size);
                SubLocked(m_ReservedBytes, l->size);
                SubLocked(m_BookkeepingBytes, l->obtained - l->size);
                SubLocked(m_NumAllocations, 1);
                (prev ? prev->next : m_Large) = l->next;
                freeBase = l->base;
                freeNode = l;
            }
        }
        if (freePool != nullptr)
        {
            tlsf_release_pool(freePool->tlsf);
            LL::Free(freePool->memory);
            LL::Free(freePool);
        }
        if (freeNode != nullptr)
        {
            LL::Free(freeBase);
            LL::Free(freeNode);
        }
        return true;
    }

    bool Contains(const void* ptr) const override
    {
        if (ptr == nullptr)
            return false;
        OptionalLock lock(m_Mutex, m_UseLocking || !CurrentThread::IsMainThread());
        return FindPool(ptr) != nullptr || FindLarge(ptr, nullptr) != nullptr;
    }

    size_t GetPtrSize(const void* ptr) const override
    {
        OptionalLock lock(m_Mutex, m_UseLocking || !CurrentThread::IsMainThread());
        if (FindPool(ptr) != nullptr)
            return tlsf_payload_size(ptr);
        if (LargeNode* l = FindLarge(ptr, nullptr))
            return l->size;
        return 0;
    }

    MemLabelId GetPtrLabel(const void* ptr) const override
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        return FindLarge(ptr, nullptr) ? SystemHeapBlock::LabelWord(ptr) : -1;
    }
    void SetPtrLabel(void* ptr, MemLabelId label) override
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        if (FindLarge(ptr, nullptr))
            SystemHeapBlock::LabelWord(ptr) = label;
    }

    // Every pool is verified and walked, and checked against its bitmap and live count; every
    // large block's header against its node; the counters against the blocks found. Answers
    // whether everything was consistent.
    bool CheckIntegrity() override
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        struct Walk
        {
            const PoolNode* pool;
            size_t used = 0, bytes = 0, unmarked = 0;
        };
        bool ok = true;
        size_t allocated = 0, count = 0, empty = 0;
        for (const PoolNode& s : m_Lists)
            for (PoolNode* n = s.next; n != &s; n = n->next)
            {
                ok &= tlsf_verify(n->tlsf) == 0;
                Walk walk{n};
                tlsf_visit_blocks(
                    n->tlsf,
                    [](void* ptr, size_t size, int used, void* user)
                    {
                        Walk& w = *static_cast<Walk*>(user);
                        if (!used)
                            return;
                        ++w.used;
                        w.bytes += size;
                        w.unmarked += IsMarked(w.pool, ptr) ? 0 : 1;
                    },
                    &walk);
                ok &= walk.unmarked == 0 && walk.used == n->liveCount && CountMarks(n) == n->liveCount;
                allocated += walk.bytes;
                count += walk.used;
                empty += n->liveCount == 0 ? 1 : 0;
            }
        for (const LargeNode* l = m_Large; l != nullptr; l = l->next)
        {
            ok &= SystemHeapBlock::CheckWord(l->user) == SystemHeapBlock::kCheckWord &&
                  SystemHeapBlock::GetSize(l->user) == l->size &&
                  SystemHeapBlock::GetBase(l->user) == l->base;
            allocated += l->size;
            ++count;
        }
        ok &= allocated == m_AllocatedBytes.load(std::memory_order_relaxed) &&
              count == m_NumAllocations.load(std::memory_order_relaxed) && empty == m_EmptyPools;
        return ok;
    }

    void FrameMaintenance(bool cleanup) override
    {
        if (cleanup)
            ReleaseEmptyPools();
    }

    // Gives every emptied pool back to the system.
    void ReleaseEmptyPools()
    {
        PoolNode* released = nullptr;
        {
            OptionalLock lock(m_Mutex, m_UseLocking);
            for (PoolNode& s : m_Lists)
                for (PoolNode* n = s.next; n != &s;)
                {
                    PoolNode* next = n->next;
                    if (n->liveCount == 0)
                    {
                        Unlink(n);
                        SubLocked(m_ReservedBytes, n->size);
                        n->next = released;
                        released = n;
                    }
                    n = next;
                }
            m_EmptyPools = 0;
        }
        while (released != nullptr)
        {
            PoolNode* next = released->next;
            tlsf_release_pool(released->tlsf);
            LL::Free(released->memory);
            LL::Free(released);
            released = next;
        }
    }

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetPoolCount() const
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        size_t n = 0;
        for (const PoolNode& s : m_Lists)
            for (const PoolNode* p = s.next; p != &s; p = p->next)
                ++n;
        return n;
    }
    Mutex& GetMutex() const { return m_Mutex; }

private:
    struct PoolNode
    {
        PoolNode* next;
        PoolNode* prev;
        tlsf_t tlsf;
        void* memory;
        size_t size;
        size_t liveCount;
        bool wasUsed;     // has held a block (an emptied pool, as opposed to a new one)
        uint64_t marks[]; // one bit per granule of the pool memory: set for live user pointers
    };
    struct LargeNode
    {
        LargeNode* next;
        void* base;
        void* user;
        size_t obtained;
        size_t size;
    };
    class OptionalLock
    {
    public:
        OptionalLock(Mutex& m, bool on) : m_Mutex(on ? &m : nullptr)
        {
            if (m_Mutex)
                m_Mutex->Lock();
        }
        ~OptionalLock()
        {
            if (m_Mutex)
                m_Mutex->Unlock();
        }

    private:
        Mutex* m_Mutex;
    };

    // The size a pool is asked for: rounded to the alignment and, from 33 bytes on, to the
    // pool's search granularity 2^(floor(log2 size) - 5). False when that does not fit.
    static bool RoundRequest(size_t size, size_t alignment, size_t& rounded)
    {
        if (!AlignUpChecked(size, alignment, rounded))
            return false;
        if (rounded >= 33)
        {
            size_t granularity = size_t(1) << (63 - __builtin_clzll(rounded) - 5);
            if (!AlignUpChecked(rounded, granularity, rounded))
                return false;
        }
        return true;
    }

    void* TryPool(PoolNode* pool, size_t alignment, size_t rounded)
    {
        void* p = tlsf_allocate_aligned(pool->tlsf, alignment, rounded);
        if (p != nullptr)
        {
            if (pool->liveCount++ == 0 && m_EmptyPools != 0 && pool->wasUsed)
                --m_EmptyPools;
            pool->wasUsed = true;
            MarkBlock(pool, p, true);
            AddLocked(m_AllocatedBytes, tlsf_payload_size(p));
            AddLocked(m_NumAllocations, 1);
            UpdatePeakLocked();
        }
        return p;
    }

    void* AllocateFromPools(size_t size, size_t alignment, size_t rounded)
    {
        if (size >= m_BlockSize || rounded >= tlsf_block_size_max())
            return nullptr;
        OptionalLock lock(m_Mutex, m_UseLocking);
        PoolNode& list = m_Lists[rounded < m_SplitSize ? 0 : 1];
        if (list.next != &list)
            if (void* p = TryPool(list.prev, alignment, rounded))
                return p;
        if (size >= m_BlockSize / 4)
            return nullptr;
        for (PoolNode* n = list.next; n != &list; n = n->next)
        {
            if (void* p = TryPool(n, alignment, rounded))
            {
                Unlink(n);
                Append(list, n);
                return p;
            }
        }
        if (size * 2 >= m_BlockSize)
            return nullptr;
        size_t candidate = m_BlockSize;
        void* memory = LL::Malloc(candidate);
        while (memory == nullptr && candidate / 2 > size * 2)
        {
            candidate /= 2;
            memory = LL::Malloc(candidate);
        }
        if (memory == nullptr)
            return nullptr;
        const size_t bitmapWords = (candidate / tlsf_align_size() + 63) / 64;
        PoolNode* node =
            static_cast<PoolNode*>(LL::Malloc(sizeof(PoolNode) + bitmapWords * sizeof(uint64_t)));
        if (node != nullptr)
            std::memset(node->marks, 0, bitmapWords * sizeof(uint64_t));
        tlsf_t tlsf = node ? tlsf_create(memory, candidate) : nullptr;
        if (tlsf == nullptr)
        {
            LL::Free(node);
            LL::Free(memory);
            return nullptr;
        }
        node->tlsf = tlsf;
        node->memory = memory;
        node->size = candidate;
        node->liveCount = 0;
        node->wasUsed = false;
        AddLocked(m_ReservedBytes, candidate);
        Append(list, node);
        void* p = TryPool(node, alignment, rounded);
        if (p == nullptr && node->liveCount == 0)
        {
            Unlink(node);
            SubLocked(m_ReservedBytes, candidate);
            LL::Free(memory);
            LL::Free(node);
        }
        return p;
    }

    void* AllocateLarge(size_t size, size_t alignment)
    {
        alignment = SystemHeapBlock::EffectiveAlignment(alignment);
        size_t obtained;
        if (!SystemHeapBlock::ObtainedSize(size, alignment, obtained))
        {
            LogMessage("Size overflow in allocator.", 0, __FILE__, 96, kLogModeErrorAndScript);
            return nullptr;
        }
        // No lock is held here: the probes sleep.
        void* base = LL::Malloc(obtained);
        for (int n = 1; base == nullptr && n <= 4; ++n)
        {
            ConsolePrintf("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large "
                          "allocation %llu.\n",
                          n, static_cast<unsigned long long>(size));
            SleepSeconds(0.05 * n);
            base = LL::Malloc(obtained);
        }
        if (base == nullptr)
        {
            ConsolePrintf(
                "DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                static_cast<unsigned long long>(size));
            return nullptr;
        }
        LargeNode* node = static_cast<LargeNode*>(LL::Malloc(sizeof(LargeNode)));
        if (node == nullptr)
        {
            LL::Free(base);
            return nullptr;
        }
        void* p = SystemHeapBlock::WriteHeader(base, size, alignment);
        node->base = base;
        node->user = p;
        node->obtained = obtained;
        node->size = size;
        OptionalLock lock(m_Mutex, m_UseLocking);
        node->next = m_Large;
        m_Large = node;
        AddLocked(m_AllocatedBytes, size);
        AddLocked(m_ReservedBytes, size);
        AddLocked(m_BookkeepingBytes, obtained - size);
        AddLocked(m_NumAllocations, 1);
        UpdatePeakLocked();
        return p;
    }

    static void SleepSeconds(double seconds)
    {
        timespec ts;
        ts.tv_sec = time_t(seconds);
        ts.tv_nsec = long((seconds - double(ts.tv_sec)) * 1e9);
        while (nanosleep(&ts, &ts) != 0)
        {
        }
    }

    // The pool of which ptr is the user pointer of a live block (its bit is set), or null.
    PoolNode* FindPool(const void* ptr) const
    {
        for (const PoolNode& s : m_Lists)
            for (PoolNode* n = s.next; n != &s; n = n->next)
                if (tlsf_pool_contains(n->tlsf, n->size, ptr))
                    return IsMarked(n, ptr) ? n : nullptr;
        return nullptr;
    }
    static size_t MarkIndex(const PoolNode* pool, const void* ptr)
    {
        return size_t(static_cast<const uint8_t*>(ptr) - static_cast<const uint8_t*>(pool->memory)) /
               tlsf_align_size();
    }
    static bool IsMarked(const PoolNode* pool, const void* ptr)
    {
        uintptr_t offset = uintptr_t(ptr) - uintptr_t(pool->memory);
        if (offset >= pool->size || offset % tlsf_align_size() != 0)
            return false;
        size_t i = MarkIndex(pool, ptr);
        return (pool->marks[i / 64] >> (i % 64)) & 1u;
    }
    static void MarkBlock(PoolNode* pool, const void* ptr, bool live)
    {
        size_t i = MarkIndex(pool, ptr);
        if (live)
            pool->marks[i / 64] |= uint64_t(1) << (i % 64);
        else
            pool->marks[i / 64] &= ~(uint64_t(1) << (i % 64));
    }
    static size_t CountMarks(const PoolNode* pool)
    {
        size_t n = 0;
        for (size_t w = 0; w < (pool->size / tlsf_align_size() + 63) / 64; ++w)
            n += size_t(__builtin_popcountll(pool->marks[w]));
        return n;
    }
    LargeNode* FindLarge(const void* ptr, LargeNode** prevOut) const
    {
        LargeNode* prev = nullptr;
        for (LargeNode* l = m_Large; l != nullptr; prev = l, l = l->next)
            if (l->user == ptr)
            {
                if (prevOut)
                    *prevOut = prev;
                return l;
            }
        return nullptr;
    }
    static void Unlink(PoolNode* n)
    {
        n->prev->next = n->next;
        n->next->prev = n->prev;
    }
    static void Append(PoolNode& list, PoolNode* n)
    {
        n->prev = list.prev;
        n->next = &list;
        list.prev->next = n;
        list.prev = n;
    }

    size_t m_SplitSize;
    PoolNode m_Lists[2];
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_BlockSize;
    LargeNode* m_Large = nullptr;
    size_t m_EmptyPools = 0; // emptied pools kept for reuse
};
