/*
 * Streams bytes from a writer thread to a reader thread through equal blocks that circulate.
 * TakeBlock gives the writer a block, QueueWriteBlock hands it to the reader, and ReleaseBefore
 * puts it on the free list for TakeBlock to find. The queue and the free list have a mutex each,
 * and no method holds both at once. Each side sleeps on its own semaphore and checks the state
 * again after waking, so a spare signal only costs one more look.
 */
#include "Runtime/Files/RingBufferMemoryFileData.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Memory/Memory.h"

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelId label)
    : MemoryFileData(label), m_Queue(label), m_FreeBlocks(label)
{
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    // Set before the two stops, because SetBlocking(true) clears them only while this flag is
    // false.
    m_StopForever.store(true);
    m_WriterStop.store(true);
    m_ReaderStop.store(true);
    m_BlockFreed.Signal();
    m_DataQueued.Signal();
    // A block is with the writer, in the queue or on the free list, never in two of them, so these
    // frees release each block once.
    SK_FREE(m_Label, m_WriteBlock);
    for (uint8_t* block : m_Queue)
        SK_FREE(m_Label, block);
    for (uint8_t* block : m_FreeBlocks)
        SK_FREE(m_Label, block);
}

uint8_t* RingBufferMemoryFileData::TakeBlock()
{
    Mutex::AutoLock lock(m_FreeMutex);
    for (;;)
    {
        // Released blocks are used up first, even while unbounded; a new one is made only when
        // none is left.
        if (!m_FreeBlocks.empty())
        {
            uint8_t* block = m_FreeBlocks.back();
            m_FreeBlocks.pop_back();
            return block;
        }
        if (m_Unbounded || m_BlocksMade < m_BlockLimit)
        {
            uint8_t* block = static_cast<uint8_t*>(AllocateWithLabel(
                kBlockSize, kDefaultMemoryAlignment, m_Label, kAllocateMayFail, __FILE__, __LINE__));
            // A failed allocation is not counted against the limit, and the null makes WriteAt
            // stop short.
            if (block != nullptr)
                ++m_BlocksMade;
            return block;
        }
        if (m_WriterStop.load())
            return nullptr;
        // ReleaseBefore needs this mutex to hand a block back, so keeping it during the wait would
        // leave the writer asleep.
        m_FreeMutex.Unlock();
        m_BlockFreed.WaitForSignal();
        m_FreeMutex.Lock();
    }
}

void RingBufferMemoryFileData::QueueWriteBlock(uint64_t bytes)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The queue owns the block from here on. Block and byte count change under one lock, so
        // the reader never sees one without the other.
        m_Queue.push_back(m_WriteBlock);
        m_QueuedBytes += bytes;
    }
    m_WriteBlock = nullptr;
    m_WriteOffset = 0;
    if (!m_ReaderStop.load())
        m_DataQueued.Signal();
}

uint64_t RingBufferMemoryFileData::WriteAt(uint64_t, uint64_t size, const void* source)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_EndOfData)
            return 0;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint64_t written = 0;
    while (written < size)
    {
        if (m_WriteBlock == nullptr)
        {
            m_WriteBlock = TakeBlock();
            m_WriteOffset = 0;
            if (m_WriteBlock == nullptr)
                break;
        }
        // With 30000 bytes in the block and 5000 to write, the first piece is 2768 bytes, which
        // fills and queues the block; the other 2232 go into the next one.
        const uint64_t piece = std::min<uint64_t>(kBlockSize - m_WriteOffset, size - written);
        std::memcpy(m_WriteBlock + m_WriteOffset, bytes + written, size_t(piece));
        m_WriteOffset += uint32_t(piece);
        written += piece;
        if (m_WriteOffset == kBlockSize)
            QueueWriteBlock(kBlockSize);
    }
    return written;
}

void RingBufferMemoryFileData::FinishWriting()
{
    if (m_WriteBlock != nullptr && m_WriteOffset != 0)
        QueueWriteBlock(m_WriteOffset);
    {
        // The flag is set after the last block is queued, so a reader that sees it also sees all
        // the data.
        Mutex::AutoLock lock(m_QueueMutex);
        m_EndOfData = true;
    }
    // When the stream's length is a multiple of 32768, no part block was queued above, and this
    // signal tells a waiting reader about the end.
    if (!m_ReaderStop.load())
        m_DataQueued.Signal();
}

uint64_t RingBufferMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    if (size == 0)
        return 0;
    uint8_t* target = static_cast<uint8_t*>(destination);
    uint64_t read = 0;
    while (read < size)
    {
        const uint8_t* block = nullptr;
        uint64_t relative = 0;
        uint64_t available = 0;
        bool ended;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // Bytes before the base position were released.
            if (position + read < m_BasePosition)
                return read;
            // Only the last queued block can be partly filled, so a division finds the block. With
            // base 32768, position 70000 is relative 37232: block 1, offset 4464, and at most
            // 28304 bytes come from it in this round.
            relative = position + read - m_BasePosition;
            const uint64_t index = relative / kBlockSize;
            if (index < m_Queue.size() && relative < m_QueuedBytes)
            {
                block = m_Queue[size_t(index)];
                available = std::min(size - read, m_QueuedBytes - relative);
            }
            ended = m_EndOfData;
        }
        if (available == 0)
        {
            // Nothing more will come once writing is finished.
            if (ended || m_ReaderStop.load())
                return read;
            // Signals for blocks that were read without waiting are still counted, so the wait may
            // end with nothing new; the loop then looks again.
            m_DataQueued.WaitForSignal();
            continue;
        }
        // The block stays queued while this (the only) reader copies from it: only the reader
        // releases blocks.
        const uint64_t offset = relative % kBlockSize;
        const uint64_t piece = std::min<uint64_t>(available, kBlockSize - offset);
        std::memcpy(target + read, block + offset, size_t(piece));
        read += piece;
    }
    return read;
}

void RingBufferMemoryFileData::ReleaseBefore(uint64_t position)
{
    uint8_t* released[64];
    size_t count = 0;
    for (;;)
    {
        count = 0;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // A block lies wholly before the position when the position is a whole block past
            // its start; the final, partly filled block never does.
            while (count < 64 && !m_Queue.empty() && position >= m_BasePosition + kBlockSize &&
                   m_QueuedBytes >= kBlockSize)
            {
                // With base 0 and position 70000, the blocks at 0 and 32768 go and the base
                // becomes 65536; the next block ends at 98304 and stays.
                released[count++] = m_Queue.front();
                m_Queue.erase(m_Queue.begin());
                m_BasePosition += kBlockSize;
                m_QueuedBytes -= kBlockSize;
            }
        }
        if (count == 0)
            return;
        {
            // The blocks sit in the local array between the two locks, at most 64 per round; the
            // outer loop runs until a round finds none.
            Mutex::AutoLock lock(m_FreeMutex);
            for (size_t i = 0; i < count; ++i)
                m_FreeBlocks.push_back(released[i]);
        }
        if (!m_WriterStop.load())
        {
            for (size_t i = 0; i < count; ++i)
                m_BlockFreed.Signal();
        }
    }
}

uint64_t RingBufferMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_BasePosition + m_QueuedBytes;
}

void RingBufferMemoryFileData::SetUnbounded(bool unbounded)
{
    {
        Mutex::AutoLock lock(m_FreeMutex);
        // Blocks made while unbounded stay counted and in circulation, so after a return to the
        // limit no new one is made until the limit exceeds that count.
        m_Unbounded = unbounded;
    }
    // A writer waiting at the limit looks again.
    if (unbounded && !m_WriterStop.load())
        m_BlockFreed.Signal();
}

void RingBufferMemoryFileData::RaiseBlockLimit(uint32_t count)
{
    bool raised = false;
    {
        Mutex::AutoLock lock(m_FreeMutex);
        if (count > m_BlockLimit)
        {
            m_BlockLimit = count;
            raised = true;
        }
    }
    // One signal is enough for a larger raise, since the writer compares with the limit again
    // before each wait.
    if (raised && !m_WriterStop.load())
        m_BlockFreed.Signal();
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    if (!blocking)
    {
        // The stops are set before the signals, so a thread woken by them finds its stop and
        // returns.
        m_WriterStop.store(true);
        m_ReaderStop.store(true);
        m_BlockFreed.Signal();
        m_DataQueued.Signal();
        return;
    }
    // Signals left over from ending the waits are dropped before waiting is allowed again.
    m_BlockFreed.Reset();
    m_DataQueued.Reset();
    if (!m_StopForever.load())
    {
        m_WriterStop.store(false);
        m_ReaderStop.store(false);
    }
}

uint32_t RingBufferMemoryFileData::BlocksMade()
{
    Mutex::AutoLock lock(m_FreeMutex);
    return m_BlocksMade;
}
