#include "Runtime/Serialize/MemoryCacheReader.h"
#include <algorithm>
#include <cstring>

MemoryCacheReader::MemoryCacheReader(const void* data, size_t size, const char* name)
    : m_Data(static_cast<const uint8_t*>(data)), m_Size(data == nullptr ? 0 : size), m_Name(name)
{
}

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    // Bytes beyond the data are zero (callers stay inside it; this only keeps a stray request safe).
    const size_t available = position < m_Size ? std::min(size, m_Size - position) : 0;
    if (available != 0)
        std::memcpy(destination, m_Data + position, available);
    if (size > available)
        std::memset(static_cast<uint8_t*>(destination) + available, 0, size - available);
}

void MemoryCacheReader::LockCacheBlock(size_t block, const uint8_t** windowStart, const uint8_t** windowEnd)
{
    if (m_Data == nullptr || block >= (m_Size + kCacheSize - 1) / kCacheSize)
    {
        // A block beyond the data: an empty window at the data's end.
        *windowStart = *windowEnd = m_Data == nullptr ? nullptr : m_Data + m_Size;
        return;
    }
    const size_t begin = block * kCacheSize;
    *windowStart = m_Data + begin;
    *windowEnd = m_Data + begin + std::min(kCacheSize, m_Size - begin);
}
