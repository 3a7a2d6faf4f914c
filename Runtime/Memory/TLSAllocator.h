#pragma once
// TLSAllocator: the single allocator installed for label 1. Each request goes to the
// calling thread's own StackAllocator, kept in a thread_local slot; up to 128 stacks are also
// listed (under a mutex) so that statistics can sum them across threads.
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Threads/Mutex.h"

class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    // The calling thread's stack, null when it has none.
    static StackAllocator* GetCurrentThreadStack();

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    bool IsAvailable() const override { return GetCurrentThreadStack() != nullptr; }
    bool CheckIntegrity() override { return true; }
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookkeepingMemorySize() const override;
    void ThreadInitialize(StackAllocator* stack) override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;
    MemLabelId GetPtrLabel(const void* ptr) const override;
    void SetPtrLabel(void* ptr, MemLabelId label) override;
    bool HasLiveAllocations() const override;

    // Stacks currently listed.
    int GetRegisteredStackCount() const;

private:
    template <class F> size_t SumStacks(F f) const;

    StackAllocator* m_Stacks[kMaxThreads];
    mutable Mutex m_StacksMutex;
};
