#pragma once
// ThreadsafeLinearAllocator: lock-free linear blocks shared by every thread for
// job-temporary memory (label 2, "ALLOC_TEMP_JOB"), with allocations aged by frames. Requests that
// no block can take are served under label 3 ("overflow allocations").
//
// 64-bit allocation header, three 64-bit words just below the user pointer P:
//   P - 24: requested size
//   P - 16: (distance from the start of the allocation's region to P) << 9, OR bit 8 for an
//           overflow allocation, OR the block index in bits 0-7
//   P - 8 : 32-bit label tag (the memory manager's), then at P - 4 the 32-bit state word
//           (frame index << 28) | 0x0D06F00D while live, (frame index << 28) | 0x0DCDCDCD after
// A region needs size + alignment + 23 bytes (24 header bytes; a 32-bit layout needs 12, so
// size + alignment + 11). Overflow regions carry a small list node in front so that Contains
// knows them exactly.
#include <atomic>
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    static constexpr size_t kHeaderSize = 24;
    static constexpr uint32_t kLiveMagic = 0x0D06F00Du;
    static constexpr uint32_t kFreedMagic = 0x0DCDCDCDu;

    ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    void FrameMaintenance(bool cleanup) override;
    MemLabelId GetPtrLabel(const void* ptr) const override;
    void SetPtrLabel(void* ptr, MemLabelId label) override;
    bool HasLiveAllocations() const override;
    size_t GetNumberOfAllocations() const override;

    // Diagnostics for tests and statistics.
    int GetBlockCount() const { return m_BlockCount.load(); }
    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int GetOverflowCount() const { return m_OverflowCount.load(); }
    int GetFrameIndex() const { return m_FrameIndex.load(); }
    // How many times the "more than 4 frames old" and the invalid-pointer texts were logged.
    size_t GetOldAllocationWarningCount() const { return m_OldWarnings.load(); }
    size_t GetInvalidPointerCount() const { return m_InvalidPointers.load(); }
    bool IsOverflowAllocation(const void* ptr) const;

private:
    struct BlockEntry
    {
        uint8_t* memory;
        std::atomic<size_t> used;
        std::atomic<int64_t> live;
    };
    struct OverflowNode
    {
        OverflowNode* prev;
        OverflowNode* next;
        void* user;
    };
    static constexpr size_t kOverflowNodeSize = 32;

    bool SwitchBlock(int from);
    void* WriteHeader(uint8_t* region, size_t size, size_t alignment, bool overflow, int blockIndex);
    bool InAnyBlock(const void* ptr) const;
    bool InOverflowList(const void* ptr) const;
    static uint64_t& SizeWord(const void* p)
    {
        return *reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(const_cast<void*>(p)) - 24);
    }
    static uint64_t& PlaceWord(const void* p)
    {
        return *reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(const_cast<void*>(p)) - 16);
    }
    static int32_t& LabelWord(const void* p)
    {
        return *reinterpret_cast<int32_t*>(static_cast<uint8_t*>(const_cast<void*>(p)) - 8);
    }
    static std::atomic<uint32_t>& StateWord(const void* p)
    {
        return *reinterpret_cast<std::atomic<uint32_t>*>(static_cast<uint8_t*>(const_cast<void*>(p)) - 4);
    }

    BlockEntry* m_Blocks;
    std::atomic<int> m_CurrentBlock{-1};
    std::atomic<int> m_BlockCount{0};
    std::atomic<int> m_OverflowCount{0};
    size_t m_BlockSize;
    int m_MaxBlocks;
    mutable Mutex m_Mutex;
    std::atomic<int> m_FrameIndex{0};
    std::atomic<int64_t> m_FrameCounters[4] = {};
    OverflowNode* m_OverflowList = nullptr;
    std::atomic<size_t> m_OldWarnings{0};
    std::atomic<size_t> m_InvalidPointers{0};
};
