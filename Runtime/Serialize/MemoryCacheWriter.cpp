#include "Runtime/Serialize/MemoryCacheWriter.h"

void MemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** windowStart, uint8_t** windowEnd)
{
    const size_t needed = (block + 1) * kCacheSize;
    if (needed > m_Data.size() && !m_Data.resize_uninitialized(needed, false))
    {
        // The array cannot grow (already logged): no window, the writer drops what does not fit.
        m_Failed = true;
        *windowStart = *windowEnd = nullptr;
        return;
    }
    *windowStart = m_Data.data() + block * kCacheSize;
    *windowEnd = *windowStart + kCacheSize;
}

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    if (size > m_Data.size())
        m_Failed = true;
    else
        m_Data.resize_uninitialized(size);
    m_Data.shrink_to_fit();
    return !m_Failed;
}
