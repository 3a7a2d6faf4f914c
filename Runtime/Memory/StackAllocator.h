#pragma once
// StackAllocator: a last-in-first-out stack in one fixed block, one per thread,
// behind label 1. A request that does not fit goes to the allocator of its overflow label
// (2 on the main thread, 3 on every other thread).
//
// 64-bit block layout of one allocation: from the end of the previous allocation (or the block
// start), rounded up to the alignment, a 16-byte header rounded up to the alignment, then the
// user bytes. Just below the user pointer P: P - 16 the previous top (the chain), P - 8
// (size << 1) | freed bit.
//
// Only its own thread allocates from it; the counters are atomics (plain stores) because the
// TLSAllocator sums them from other threads.
#include "Runtime/Memory/BaseAllocator.h"

class StackAllocator : public BaseAllocator
{
public:
    static constexpr size_t kHeaderSize = 16;

    StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    MemLabelId GetPtrLabel(const void* ptr) const override;
    void SetPtrLabel(void* ptr, MemLabelId label) override;
    void FrameMaintenance(bool cleanup) override {}

    // Whether ptr lies in the stack's own block (as opposed to its overflow allocator).
    bool InBlock(const void* ptr) const
    {
        const uint8_t* p = static_cast<const uint8_t*>(ptr);
        return p >= m_Block && p < m_Block + m_BlockSize;
    }
    void* GetTop() const { return m_Top; }
    size_t GetBlockSize() const { return m_BlockSize; }
    MemLabelId GetOverflowLabel() const { return m_OverflowLabel; }
    // Bytes free after the top allocation.
    size_t GetFreeBytesAtEnd() const;

private:
    BaseAllocator* Overflow() const;
    static uint8_t*& PrevWord(const void* p)
    {
        return *reinterpret_cast<uint8_t**>(static_cast<uint8_t*>(const_cast<void*>(p)) - 16);
    }
    static uint64_t& SizeWord(const void* p)
    {
        return *reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(const_cast<void*>(p)) - 8);
    }
    static size_t SizeOf(const void* p) { return size_t(SizeWord(p) >> 1); }
    static bool IsFreed(const void* p) { return (SizeWord(p) & 1u) != 0; }
    bool IsLive(const void* p) const;
    void Release(void* p);

    uint8_t* m_Block;
    size_t m_BlockSize;
    MemLabelId m_OverflowLabel;
    uint8_t* m_Top = nullptr;
};
