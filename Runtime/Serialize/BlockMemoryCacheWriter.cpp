#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label) : m_Label(label), m_Blocks(label) {}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

void BlockMemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** windowStart, uint8_t** windowEnd)
{
    while (m_Blocks.size() <= block)
    {
        void* memory = AllocateWithLabel(kCacheSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory == nullptr)
        {
            // No window: the writer drops what does not fit and completing reports the loss.
            m_Failed = true;
            *windowStart = *windowEnd = nullptr;
            return;
        }
        m_Blocks.push_back(static_cast<uint8_t*>(memory));
    }
    *windowStart = m_Blocks[block];
    *windowEnd = m_Blocks[block] + kCacheSize;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Size = size;
    return !m_Failed;
}
