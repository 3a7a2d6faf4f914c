#pragma once
// RingBufferMemoryFileData: memory file data through which one producer thread streams bytes to
// one consumer thread in 32,768-byte blocks (a decompressing converter writes, a reader reads
// while it is written).
//
//   producer:  data->WriteAt(0, size, bytes);  ...  data->FinishWriting();
//   consumer:  data->ReadAt(position, size, buffer);   // waits until the bytes are written
//              data->ReleaseBefore(position);          // blocks wholly before it are reused
//
// Writes always append (the position is ignored). A read waits until the bytes it asks for are
// queued, or until writing is finished (it then returns what there is). With SetUnbounded(false)
// the producer waits for a released block once the block limit is reached, so memory stays at
// limit x 32,768 bytes. SetBlocking(false) ends all waiting. Bytes that were released read as
// nothing. Only one thread writes and one reads; the two may run at the same time.
#include <atomic>
#include <cstdint>
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Threads/Semaphore.h"

class RingBufferMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint32_t kBlockSize = 32768;
    static constexpr uint32_t kInitialBlockLimit = 4;

    explicit RingBufferMemoryFileData(MemLabelId label);
    ~RingBufferMemoryFileData() override;

    // The bytes are never in one piece: false, nothing is locked.
    bool LockBuffer(void** bytes) override { return false; }
    void UnlockBuffer(void*) override {}
    // Reads up to size bytes at position, waiting for them (see above). 0 for a position whose
    // block was released.
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    // Appends; waits for a free block at the limit. 0 after FinishWriting.
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t) override {}
    // Bytes queued for reading since the start (bytes still in the block being filled do not
    // count).
    uint64_t Size() override;
    MemoryFileData* Clone() override { return nullptr; }

    // While unbounded (the start), new blocks are made without regard to the limit.
    void SetUnbounded(bool unbounded);
    // The limit becomes count when that is larger.
    void RaiseBlockLimit(uint32_t count);
    // false: waiting reads and writes return and later ones do not wait. true: waiting is allowed
    // again (not after destruction began); only while no thread waits.
    void SetBlocking(bool blocking);
    // Queues the partly filled block; later writes write nothing, and reads past the end return.
    void FinishWriting();
    // Blocks that lie wholly before position are taken off the queue for reuse.
    void ReleaseBefore(uint64_t position);

    uint32_t BlocksMade();

private:
    // A free block, a new one within the limit, or (waiting) a released one; null when the writer
    // must not wait.
    uint8_t* TakeBlock();
    void QueueWriteBlock(uint64_t bytes);

    Mutex m_QueueMutex;                   // guards the queue, the base position, the queued bytes
    Mutex m_FreeMutex;                    // guards the free blocks, the limit, blocks made
    dynamic_array<uint8_t*> m_Queue;      // full (or final) blocks, oldest first
    dynamic_array<uint8_t*> m_FreeBlocks; // blocks ready for reuse, most recently freed last
    uint64_t m_BasePosition = 0;          // stream position of the first queued block
    uint64_t m_QueuedBytes = 0;           // bytes held by the queued blocks
    uint32_t m_BlockLimit = kInitialBlockLimit;
    uint32_t m_BlocksMade = 0;
    bool m_Unbounded = true;
    bool m_EndOfData = false;               // under m_QueueMutex
    uint8_t* m_WriteBlock = nullptr;        // writer thread only
    uint32_t m_WriteOffset = 0;             // writer thread only
    std::atomic<bool> m_WriterStop{false};  // the writer does not wait for a free block
    std::atomic<bool> m_ReaderStop{false};  // the reader does not wait for data
    std::atomic<bool> m_StopForever{false}; // set by destruction; SetBlocking(true) keeps the stops
    Semaphore m_BlockFreed;                 // the writer waits here
    Semaphore m_DataQueued;                 // the reader waits here
};
