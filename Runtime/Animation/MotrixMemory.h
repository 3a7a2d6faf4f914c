#pragma once
// The allocators of the animation constants and runtime records, behind one interface
// (`motrix::memory::Allocator`: Allocate(size, alignment), Deallocate(pointer)):
//
//   MotrixAllocator   engine allocations under one memory label, freed one by one
//   InPlaceAllocator  carves one pre-sized block; answers null when the block is full
//   ChainedAllocator  carves chained blocks that are freed together (Reset or the destructor);
//                     the constant blob of one asset (a clip's muscle clip constant)
//
//   motrix::memory::ChainedAllocator allocator;      // 4096-byte blocks, none made yet
//   allocator.Reserve(storedBlobSize);               // one block that holds the whole blob
//   auto* root = static_cast<Root*>(allocator.Allocate(sizeof(Root), 16));
//
// A chained block is a header {next block, data start, capacity} followed by its data area. Blocks
// are only appended; the current block is always the last one.
//
// Thread rules: no locks; an allocator is used by one thread at a time (a chained allocator only
// while its owner asset is read).
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

namespace motrix::memory
{
class Allocator
{
public:
    // Memory of at least `size` bytes at `alignment` (a power of two), or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Releases one allocation; may do nothing.
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~Allocator() = default;
};

class MotrixAllocator final : public Allocator
{
public:
    explicit MotrixAllocator(MemLabelId label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    // Null is ignored.
    void Deallocate(void* pointer) override;

private:
    MemLabelId m_Label;
};

class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* base, size_t capacity)
        : m_Current(static_cast<uint8_t*>(base)), m_Base(static_cast<uint8_t*>(base)), m_Capacity(capacity)
    {
    }
    // Null, with the position unchanged, when the aligned request passes the end of the block.
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    size_t GetUsed() const { return size_t(m_Current - m_Base); }

private:
    uint8_t* m_Current;
    uint8_t* m_Base;
    size_t m_Capacity;
};

class ChainedAllocator final : public Allocator
{
public:
    struct BlockHeader
    {
        BlockHeader* next;
        uint8_t* dataStart;
        uint32_t capacity;
    };
    // The header rounded up to 16 bytes: a block's data follows it at 16-byte alignment. The 32-bit
    // layout of three 4-byte words rounds to 16; with 8-byte pointers it rounds to 32.
    static constexpr size_t kHeaderSize = (sizeof(BlockHeader) + 15) & ~size_t(15);
    static_assert(kHeaderSize == 32, "64-bit block header");
    static constexpr uint32_t kDefaultBlockSize = 4096;
    // The largest block data area (capacities are 32-bit; a stored blob's offsets are signed 32-bit).
    static constexpr size_t kMaxBlockSize = size_t(INT32_MAX) - 64;

    explicit ChainedAllocator(uint32_t blockSize = kDefaultBlockSize) : m_BlockSize(blockSize) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // From the current block, or from a new block of max(block size, size) bytes appended after
    // it; null when a block cannot be made.
    void* Allocate(size_t size, size_t alignment) override;
    // Nothing: memory returns only with Reset.
    void Deallocate(void*) override {}
    // Appends one block of `bytes` capacity (the first block exactly that, a later one at least the
    // block size) whose data starts right after its header, and makes it current. 0 does nothing;
    // false when the block cannot be made (the allocator is unchanged).
    bool Reserve(size_t bytes);
    // Frees every block.
    void Reset();

    const BlockHeader* GetFirstBlock() const { return m_FirstBlock; }
    const BlockHeader* GetCurrentBlock() const { return m_CurrentBlock; }
    const uint8_t* GetPosition() const { return m_Position; }
    size_t GetBlockCount() const;
    // The bytes the blocks hold up to the position: every earlier block's capacity and the current
    // block's data up to the position; a first block reserved at this size holds the same
    // allocations made in the same order.
    size_t GetUsedSize() const;

private:
    // A block with `capacity` bytes of data at `alignment`, appended and made current.
    BlockHeader* AppendBlock(size_t capacity, size_t alignment);

    BlockHeader* m_FirstBlock = nullptr;
    BlockHeader* m_CurrentBlock = nullptr;
    uint8_t* m_Position = nullptr;
    uint32_t m_BlockSize;
};
} // namespace motrix::memory
