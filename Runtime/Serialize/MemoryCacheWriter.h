#pragma once
// MemoryCacheWriter: a CacheWriterBase that writes into one contiguous byte array, growing it in
// 256-byte blocks (capacity doubling); completing trims the array to the bytes written. The array
// belongs to the caller and must outlive the writer.
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/CacheWriterBase.h"

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kCacheSize = 256;

    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(data) {}

    // Sets the array's size to `size` and releases the spare capacity; false when the array could
    // not grow during writing (bytes were lost).
    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(size_t block, uint8_t** windowStart, uint8_t** windowEnd) override;
    void UnlockCacheBlock(size_t block) override {}
    size_t GetCacheSize() const override { return kCacheSize; }
    const char* GetPathName() const override { return "MemoryStream"; }
    void* GetAddressOfMemory() override { return m_Data.data(); }

private:
    dynamic_array<uint8_t>& m_Data;
    bool m_Failed = false;
};
