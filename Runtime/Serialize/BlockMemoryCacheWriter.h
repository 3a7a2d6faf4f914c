#pragma once
// BlockMemoryCacheWriter: a CacheWriterBase that keeps what is written in a list of 256-byte blocks
// allocated under its memory label, so that growing never copies. The data is read back through a
// MemoryCacherReadBlocks over GetBlocks().
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/CacheWriterBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kCacheSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // False when a block could not be allocated during writing (bytes were lost).
    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(size_t block, uint8_t** windowStart, uint8_t** windowEnd) override;
    void UnlockCacheBlock(size_t block) override {}
    size_t GetCacheSize() const override { return kCacheSize; }
    const char* GetPathName() const override { return "MemoryStream"; }
    // Bytes written, as reported by the writer when it completed (never more than the blocks hold).
    size_t GetFileSize() const
    {
        return m_Size < m_Blocks.size() * kCacheSize ? m_Size : m_Blocks.size() * kCacheSize;
    }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    MemLabelId m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    size_t m_Size = 0;
    bool m_Failed = false;
};
