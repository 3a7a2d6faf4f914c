/*
 * Presents data split over separate, equally sized blocks as windows, one per block; DirectRead
 * leaves the copying to ReadFileCache, because a range can span blocks that are not adjacent in
 * memory.
 */
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include <algorithm>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, size_t blockSize)
    : m_Blocks(blocks), m_Length(blocks == nullptr ? 0 : length), m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size)
{
    ReadFileCache(*this, destination, position, size);
}

void MemoryCacherReadBlocks::LockCacheBlock(size_t block, const uint8_t** windowStart,
                                            const uint8_t** windowEnd)
{
    // Blocks past the data give an empty window (the block array has no entry for them).
    if (m_Blocks == nullptr || m_BlockSize == 0 || block >= (m_Length + m_BlockSize - 1) / m_BlockSize)
    {
        *windowStart = *windowEnd = nullptr;
        return;
    }
    // The last block may be partly filled, so its window ends with the data: length 600 in blocks
    // of 256 gives block 2 a begin of 512 and 88 bytes.
    const size_t begin = block * m_BlockSize;
    *windowStart = m_Blocks[block];
    *windowEnd = m_Blocks[block] + std::min(m_BlockSize, m_Length - begin);
}
