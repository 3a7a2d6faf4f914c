#pragma once
// MemoryCacheReader: a CacheReaderBase over one contiguous byte array in memory, served in
// 256-byte blocks and named "MemoryStream" unless it is given a name (a mapped file's path). It
// owns neither the bytes nor the name; they must outlive the reader.
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/CacheReaderBase.h"

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kCacheSize = 256;

    MemoryCacheReader(const void* data, size_t size, const char* name = "MemoryStream");
    explicit MemoryCacheReader(const dynamic_array<uint8_t>& data)
        : MemoryCacheReader(data.data(), data.size())
    {
    }

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, const uint8_t** windowStart, const uint8_t** windowEnd) override;
    void UnlockCacheBlock(size_t block) override {}
    size_t GetCacheSize() const override { return kCacheSize; }
    const char* GetPathName() const override { return m_Name; }
    size_t GetFileSize() const override { return m_Size; }
    const void* GetAddressOfMemory() override { return m_Data; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    const char* m_Name;
};
