#pragma once
// The symbol map file "SymbolMap-32": the start (offset from the image base) and length of each
// converted method's code, so that any address inside a method maps to it.
//
// Layout (little-endian, unaligned records): i32 record count N, then N records of
// {u64 start, u32 length}, sorted by start and not overlapping.
//
// Thread rules: immutable once made; reads from any thread.
#include <cstddef>
#include <cstdint>

namespace qorv::vm
{

class SymbolMap
{
public:
    static constexpr size_t kHeaderSize = 4;
    static constexpr size_t kRecordSize = 12;

    SymbolMap() = default;
    // Over the file's bytes, which the caller keeps mapped. The record count is bounded by the
    // records the bytes can hold; a negative count gives an empty map.
    SymbolMap(const void* data, size_t size);

    int32_t GetCount() const { return m_Count; }
    bool IsEmpty() const { return m_Count <= 0; }
    // The start of the record whose code [start, start + length) holds the offset.
    bool FindMethodStart(uint64_t offset, uint64_t* start) const;

    uint64_t GetStart(int32_t index) const;
    uint32_t GetLength(int32_t index) const;

private:
    const uint8_t* m_Records = nullptr;
    int32_t m_Count = 0;
};

} // namespace qorv::vm
