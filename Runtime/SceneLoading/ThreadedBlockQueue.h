#pragma once
// ThreadedBlockQueue: a single-producer, single-consumer queue of fixed-size records kept in a
// chain of blocks whose sizes are powers of two. The producer appends a block when a record does
// not fit in the current one (records never straddle blocks; a queue grows without copying); the
// consumer frees a block once it has read all of it and a later block exists.
//
// Thread rules: one thread writes, one thread reads, at the same time. FreeBlocks and destruction
// need both to be done.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

class ThreadedBlockQueue
{
public:
    // The first block holds `firstBlockSize` bytes, later ones `blockSize`, both rounded up to
    // powers of two.
    ThreadedBlockQueue(MemLabelId label, size_t firstBlockSize, size_t blockSize);
    ~ThreadedBlockQueue();
    ThreadedBlockQueue(const ThreadedBlockQueue&) = delete;
    ThreadedBlockQueue& operator=(const ThreadedBlockQueue&) = delete;

    // Producer.
    void Write(const void* record, size_t size);
    // Consumer: copies the next record without taking it; false when none is readable.
    bool Peek(void* record, size_t size);
    // Consumer: takes the record that Peek returned.
    void Consume(size_t size);
    size_t GetReadableBytes() const { return m_Readable.load(std::memory_order_acquire); }
    bool IsEmpty() const { return GetReadableBytes() == 0; }
    size_t GetCapacity() const { return m_Capacity.load(std::memory_order_relaxed); }
    // Frees every block; the queue starts over with an empty first block when written again.
    void FreeBlocks();

private:
    struct Block
    {
        uint8_t* data;
        size_t size;
        size_t readPosition;
        std::atomic<size_t> writePosition;
        std::atomic<Block*> next;
    };

    Block* NewBlock(size_t size);
    void FreeBlock(Block* block);

    MemLabelId m_Label;
    size_t m_FirstBlockSize;
    size_t m_BlockSize;
    std::atomic<size_t> m_Capacity{0};
    std::atomic<size_t> m_Readable{0};
    Block* m_ReadBlock = nullptr;
    Block* m_WriteBlock = nullptr;
};
