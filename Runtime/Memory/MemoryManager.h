#pragma once
// The memory manager: the one process-wide object that turns a memory label into an
// allocator. It is built on the first call of GetMemoryManager in a static placement area of the
// program image (never in the heap), before logging and before main(); until the main thread's
// first ThreadInitialize every label is served by "ALLOC_FALLBACK".
//
// It also keeps per-label statistics (bytes and live allocations for each of the 640 labels),
// tags the blocks of the allocators that have room for it with the label they were made under
// (so the statistics stay exact when a block is released or moved under another label), and
// refuses, with an error, a release of a pointer that no allocator owns.
//
// The label statistics of the small blocks (the small-block heaps' arena) are not counted: each
// block's state word holds its label and size, and GetLabelStatistics adds up the live ones when
// it is read. Every other block is counted by the thread that allocates or releases it: each
// thread has its own table of counters that only it writes (a plain store, no locked
// instruction), listed so that GetLabelStatistics can sum them; a thread's counts move to shared
// counters when it ends. Reading a label's statistics walks the state words of the pages that
// hold live blocks (a report's cost, not a per-frame one).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Threads/Mutex.h"

class TLSAllocator;
class SmallBlockHeap;
class StackAllocator;

struct MemoryLabelStatistics
{
    // Bytes (the owning allocators' GetPtrSize) and live allocations made under the label.
    // Signed: a block released under another label than its own, by an allocator that keeps no
    // label tag, lowers that other label.
    int64_t bytes = 0;
    int64_t allocations = 0;
};

struct AllocatorStatistics
{
    const char* name = nullptr;
    uint32_t identifier = 0;
    size_t allocatedBytes = 0;
    size_t reservedBytes = 0;
    size_t peakAllocatedBytes = 0;
    size_t bookkeepingBytes = 0;
    size_t allocations = 0;
};

class MemoryManager
{
public:
    static constexpr int kMaxRegisteredAllocators = 16;
    static constexpr size_t kMainThreadStackSize = 1024 * 1024;
    static constexpr size_t kFallbackBlockSize = 1024 * 1024;
    static constexpr size_t kTempJobBlockSize = 262144;
    static constexpr int kTempJobMaxBlocks = 64;

    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemLabelId label, uint32_t options, const char* file,
                   int line);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemLabelId label, uint32_t options,
                     const char* file, int line);
    void Deallocate(void* ptr, MemLabelId label);
    // `count` blocks of one size under the label, stored into `blocks`, made in one call of the
    // label's allocator where it can (AllocateRun) and counted in the label's statistics like as
    // many Allocate calls. Answers how many it made: fewer only when memory runs out, which is
    // reported as Allocate reports it (not with kAllocateMayFail). Each block is released on its own.
    size_t AllocateRun(size_t size, size_t alignment, MemLabelId label, size_t count, void** blocks,
                       uint32_t options, const char* file, int line);
    // Allocate and Deallocate without their inline fast path (for callers that tried it already).
    void* AllocateGeneral(size_t size, size_t alignment, MemLabelId label, uint32_t options, const char* file,
                          int line);
    void DeallocateGeneral(void* ptr, MemLabelId label);

    void InitializeDefaultAllocators();
    // Gives the calling thread its temporary stack; the main thread's first call initialises the
    // manager. A thread that already has a stack keeps it.
    void ThreadInitialize(size_t stackSize);
    // Releases the calling thread's stack; on the main thread the manager shuts down.
    void ThreadCleanup();
    void FrameMaintenance(bool cleanup);
    // The loading thread's variant: only the calling thread's temporary stack is maintained.
    void ThreadTempAllocFrameMaintenance();

    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);
    void OutOfMemoryError(size_t size, size_t alignment, MemLabelId label, int line, const char* file);

    // The allocator that serves a label now (label 1: the temporary allocator, or label 3's when
    // the manager is not initialised). Invalid labels answer label 5's allocator.
    BaseAllocator* GetAllocatorForLabel(MemLabelId label) const;
    bool IsInitialized() const { return m_IsInitialized.load(std::memory_order_acquire); }
    TLSAllocator* GetTempAllocator() const { return m_TempAllocator.load(std::memory_order_acquire); }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }
    int GetEarlyTemporaryCount() const { return m_EarlyTempCount.load(std::memory_order_relaxed); }

    // Custom labels 128..639: the allocator must outlive its registration.
    MemLabelId AddCustomLabelAllocator(BaseAllocator* allocator);
    bool RemoveCustomLabelAllocator(MemLabelId label);

    // Statistics.
    MemoryLabelStatistics GetLabelStatistics(MemLabelId label) const;
    int GetRegisteredAllocatorCount() const { return int(m_NumAllocators); }
    BaseAllocator* GetRegisteredAllocator(int index) const;
    static AllocatorStatistics GetAllocatorStatistics(const BaseAllocator& allocator);
    // Calls f(allocator) for every registered allocator in registry order, then the fallback.
    template <class F> void ForEachAllocator(F f) const
    {
        for (uint32_t i = 0; i < m_NumAllocators; ++i)
            f(*m_Allocators[i]);
        f(*m_FallbackAllocator);
    }

    // The static placement area (for tests: the manager and its allocators live there).
    static bool IsInStaticArea(const void* p);
    static size_t GetStaticAreaCapacity();
    static size_t GetStaticAreaUsed();

private:
    struct AllocatorSlot
    {
        BaseAllocator* object = nullptr; // storage in the static area, placed on first use
        bool alive = false;              // constructed and not destroyed
        bool retired = false;            // kept alive after shutdown because blocks were still live
    };
    enum SlotIndex
    {
        kSlotDefault,
        kSlotTempJob,
        kSlotNewDelete,
        kSlotGameObject,
        kSlotGfx,
        kSlotProfiler,
        kSlotTempThread,
        kSlotCount
    };
    struct LabelCounter
    {
        std::atomic<int64_t> bytes{0};
        std::atomic<int64_t> allocations{0};
    };
    friend struct ThreadLabelCounters;

    template <class T, class... Args> T* ConstructInSlot(SlotIndex index, Args&&... args);
    void RegisterAllocator(BaseAllocator* allocator);
    BaseAllocator* Route(MemLabelId label) const;
    MemLabelId CheckLabel(MemLabelId label) const;
    bool OverflowGuard(size_t size, size_t alignment, uint32_t options, int errorLine, int warningLine) const;
    void CountAllocation(MemLabelId label, size_t size, const void* block);
    void CountAllocations(MemLabelId label, size_t size, void* const* blocks, size_t count, size_t bytes);
    void CountRelease(MemLabelId callLabel, const ReleasedBlockInfo& info, const void* block);
    friend void* AllocateWithLabel(size_t, size_t, MemLabelId, uint32_t, const char*, int);
    friend void* NewWithLabel(size_t, MemLabelId, size_t, const char*, int);
    friend void FreeWithLabel(void*, MemLabelId);
    static void* TryAllocateSmall(size_t size, size_t alignment, MemLabelId label);
    static bool TryDeallocateSmall(void* ptr, MemLabelId label);
    void RouteSmallBlocks(bool initialized);
    void* AllocateSpecial(size_t size, size_t alignment, size_t effectiveAlignment, MemLabelId label,
                          uint32_t options, const char* file, int line);
    void DeallocateSpecial(void* ptr, MemLabelId label);
    void* ResizeIn(BaseAllocator* allocator, void* ptr, size_t size, size_t alignment, MemLabelId label);
    void* MoveBlock(void* ptr, size_t size, size_t alignment, MemLabelId label, uint32_t options,
                    const char* file, int line);
    bool ReleaseThroughOwner(void* ptr, MemLabelId label, BaseAllocator* skip);
    void ReportUnowned(const void* ptr, MemLabelId label);

    // Routing state.
    uint32_t m_NumAllocators = 0;
    std::atomic<bool> m_IsMainThreadInitialized{false};
    std::atomic<bool> m_IsInitialized{false};
    std::atomic<TLSAllocator*> m_TempAllocator{nullptr};
    BaseAllocator* m_FallbackAllocator = nullptr;
    std::atomic<int> m_EarlyTempCount{0};
    BaseAllocator* m_Allocators[kMaxRegisteredAllocators] = {};
    mutable Mutex m_CustomLabelsMutex;
    // Allocator pointer, or while free the index of the next free entry (1..512).
    std::atomic<uintptr_t> m_CustomLabels[kMemCustomLabelCount];
    uint32_t m_FirstFreeCustomLabel = 0;
    std::atomic<BaseAllocator*> m_LabelAllocators[kMemLabelCount];
    std::atomic<SmallBlockHeap*> m_LabelSmallBlocks[kMemLabelCount] = {};

    AllocatorSlot m_Slots[kSlotCount];
    // Counts of threads that have ended, and of the requests a thread makes while it ends.
    LabelCounter m_SharedLabelStatistics[kMemLabelLimit];
};

// The manager, constructed in the static area on the first call.
MemoryManager& GetMemoryManager();
