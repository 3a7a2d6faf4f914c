#pragma once
// MemoryCacherReadBlocks: a CacheReaderBase over an array of equally sized memory blocks (block i
// holds bytes [i x block size, (i + 1) x block size) of the data), such as the blocks of a
// BlockMemoryCacheWriter. It owns neither the array nor the blocks; they must outlive it.
#include "Runtime/Serialize/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // `blocks` holds ceil(length / blockSize) pointers (may be null when length is 0).
    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, size_t blockSize);

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, const uint8_t** windowStart, const uint8_t** windowEnd) override;
    void UnlockCacheBlock(size_t block) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return "none"; }
    size_t GetFileSize() const override { return m_Length; }
    const void* GetAddressOfMemory() override { return m_Blocks == nullptr ? nullptr : m_Blocks[0]; }

private:
    uint8_t* const* m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};
