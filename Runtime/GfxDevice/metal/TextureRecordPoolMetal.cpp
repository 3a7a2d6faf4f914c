/*
 * Hands out texture records from linked blocks, each with its own free list of one-byte indices.
 * Allocation and freeing both try the blocks used last before walking the whole list. Blocks are
 * released only with the pool, so a record's address stays valid until then.
 */
#include "Runtime/GfxDevice/metal/TextureRecordPoolMetal.h"
#include "Runtime/Memory/Memory.h"

struct MetalTextureRecordPool::Block
{
    Block()
    {
        // Links each record to the one after it. With 255 records the last entry is 255, the end
        // mark; a larger block would not fit these one-byte indices.
        for (int i = 0; i < kRecordsPerBlock; ++i)
            nextFree[i] = uint8_t(i + 1);
    }
    MetalTextureRecord records[kRecordsPerBlock];
    // The index of the next free record after each free one; kRecordsPerBlock ends the list.
    uint8_t nextFree[kRecordsPerBlock];
    Block* next = nullptr;
    uint8_t freeHead = 0;
    uint8_t freeCount = kRecordsPerBlock;
};

MetalTextureRecordPool::~MetalTextureRecordPool()
{
    while (m_First != nullptr)
    {
        // The link is read first because deleting the block destroys it.
        Block* next = m_First->next;
        SK_DELETE(m_First, kMemGfxDevice);
        m_First = next;
    }
}

MetalTextureRecord* MetalTextureRecordPool::Allocate()
{
    Block* block = nullptr;
    // A record freed last is handed out first.
    for (Block* candidate : {m_LastFreed, m_LastAllocated})
        if (block == nullptr && candidate != nullptr && candidate->freeCount != 0)
            block = candidate;
    for (Block* candidate = m_First; block == nullptr && candidate != nullptr; candidate = candidate->next)
        if (candidate->freeCount != 0)
            block = candidate;
    if (block == nullptr)
    {
        block = SK_NEW(Block, kMemGfxDevice)();
        block->next = m_First;
        m_First = block;
    }
    // Valid only because the chosen block has freeCount above zero; a full block's freeHead is the
    // end mark, one past the records. In a new block this takes index 0 and moves the head to 1.
    const uint8_t index = block->freeHead;
    block->freeHead = block->nextFree[index];
    --block->freeCount;
    m_LastAllocated = block;
    MetalTextureRecord* record = &block->records[index];
    *record = MetalTextureRecord();
    return record;
}

MetalTextureRecordPool::Block* MetalTextureRecordPool::FindBlock(const MetalTextureRecord* record) const
{
    auto holds = [record](const Block* block)
    { return block != nullptr && record >= block->records && record < block->records + kRecordsPerBlock; };
    if (holds(m_LastFreed))
        return m_LastFreed;
    if (holds(m_LastAllocated))
        return m_LastAllocated;
    for (Block* block = m_First; block != nullptr; block = block->next)
        if (holds(block))
            return block;
    return nullptr;
}

void MetalTextureRecordPool::Free(MetalTextureRecord* record)
{
    Block* block = record != nullptr ? FindBlock(record) : nullptr;
    if (block == nullptr)
        return;
    *record = MetalTextureRecord();
    const uint8_t index = uint8_t(record - block->records);
    // Pushes the record on the front of the list. Freeing index 100 of a full block stores 255 in
    // nextFree[100] and makes 100 the head, so the next allocation from this block returns it.
    block->nextFree[index] = block->freeHead;
    block->freeHead = index;
    ++block->freeCount;
    m_LastFreed = block;
}

int MetalTextureRecordPool::GetBlockCount() const
{
    int count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}

int MetalTextureRecordPool::GetFreeCount() const
{
    int count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
        count += block->freeCount;
    return count;
}
