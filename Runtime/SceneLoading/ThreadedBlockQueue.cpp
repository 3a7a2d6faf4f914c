#include "Runtime/SceneLoading/ThreadedBlockQueue.h"
#include <cstring>
#include "Runtime/Memory/Memory.h"

namespace
{
size_t RoundUpToPowerOfTwo(size_t size)
{
    size_t power = 16;
    while (power < size)
        power *= 2;
    return power;
}
} // namespace

ThreadedBlockQueue::ThreadedBlockQueue(MemLabelId label, size_t firstBlockSize, size_t blockSize)
    : m_Label(label), m_FirstBlockSize(RoundUpToPowerOfTwo(firstBlockSize)),
      m_BlockSize(RoundUpToPowerOfTwo(blockSize))
{
    m_ReadBlock = m_WriteBlock = NewBlock(m_FirstBlockSize);
}

ThreadedBlockQueue::~ThreadedBlockQueue()
{
    FreeBlocks();
}

ThreadedBlockQueue::Block* ThreadedBlockQueue::NewBlock(size_t size)
{
    Block* block = SK_NEW(Block, m_Label)();
    block->data = static_cast<uint8_t*>(AllocateWithLabel(size, 16, m_Label, 0, __FILE__, __LINE__));
    block->size = size;
    block->readPosition = 0;
    block->writePosition.store(0, std::memory_order_relaxed);
    block->next.store(nullptr, std::memory_order_relaxed);
    m_Capacity += size;
    return block;
}

void ThreadedBlockQueue::FreeBlock(Block* block)
{
    FreeWithLabel(block->data, m_Label);
    DestroyWithLabel(block, m_Label);
}

void ThreadedBlockQueue::Write(const void* record, size_t size)
{
    if (m_WriteBlock == nullptr)
        m_ReadBlock = m_WriteBlock = NewBlock(m_FirstBlockSize);
    Block* block = m_WriteBlock;
    size_t position = block->writePosition.load(std::memory_order_relaxed);
    if (block->size - position < size)
    {
        Block* next = NewBlock(size > m_BlockSize ? RoundUpToPowerOfTwo(size) : m_BlockSize);
        // Published after the last write to the block: a reader that sees the next block sees the
        // block's final write position.
        block->next.store(next, std::memory_order_release);
        m_WriteBlock = block = next;
        position = 0;
    }
    std::memcpy(block->data + position, record, size);
    block->writePosition.store(position + size, std::memory_order_release);
    m_Readable.fetch_add(size, std::memory_order_acq_rel);
}

bool ThreadedBlockQueue::Peek(void* record, size_t size)
{
    for (Block* block = m_ReadBlock; block != nullptr; block = m_ReadBlock)
    {
        Block* const next = block->next.load(std::memory_order_acquire);
        const size_t written = block->writePosition.load(std::memory_order_acquire);
        if (block->readPosition + size <= written)
        {
            std::memcpy(record, block->data + block->readPosition, size);
            return true;
        }
        if (next == nullptr)
            return false;
        // The block is read to its end and the producer has moved on.
        m_ReadBlock = next;
        m_Capacity -= block->size;
        FreeBlock(block);
    }
    return false;
}

void ThreadedBlockQueue::Consume(size_t size)
{
    m_ReadBlock->readPosition += size;
    m_Readable.fetch_sub(size, std::memory_order_acq_rel);
}

void ThreadedBlockQueue::FreeBlocks()
{
    Block* block = m_ReadBlock;
    while (block != nullptr)
    {
        Block* next = block->next.load(std::memory_order_acquire);
        FreeBlock(block);
        block = next;
    }
    m_ReadBlock = m_WriteBlock = nullptr;
    m_Capacity.store(0, std::memory_order_relaxed);
    m_Readable.store(0, std::memory_order_release);
}
