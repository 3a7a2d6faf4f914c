/*
 * Looks up method records in place, in bytes the map does not own. The constructor fixes the
 * record pointer and a bounded count, and the other methods rely on both; GetStart and GetLength
 * do not check their index.
 */
#include "Libraries/libqorv/vm/SymbolMap.h"
#include <cstring>

namespace qorv::vm
{

SymbolMap::SymbolMap(const void* data, size_t size)
{
    if (data == nullptr || size < kHeaderSize)
        return;
    int32_t count;
    memcpy(&count, data, sizeof(count));
    const size_t fits = (size - kHeaderSize) / kRecordSize;
    if (count <= 0)
        return;
    m_Count = static_cast<size_t>(count) > fits ? static_cast<int32_t>(fits) : count;
    m_Records = static_cast<const uint8_t*>(data) + kHeaderSize;
}

uint64_t SymbolMap::GetStart(int32_t index) const
{
    uint64_t start;
    // A 12-byte stride after a 4-byte header leaves fields unaligned, so they are copied out with
    // memcpy.
    memcpy(&start, m_Records + size_t(index) * kRecordSize, sizeof(start));
    return start;
}

uint32_t SymbolMap::GetLength(int32_t index) const
{
    uint32_t length;
    memcpy(&length, m_Records + size_t(index) * kRecordSize + sizeof(uint64_t), sizeof(length));
    return length;
}

// With records [10, 30) and [40, 45), offset 44 gives 40, offset 35 lands on the second record but
// lies below its start, and 45 runs past the last.
bool SymbolMap::FindMethodStart(uint64_t offset, uint64_t* start) const
{
    // The first record that ends above the offset.
    int32_t low = 0;
    int32_t high = m_Count;
    while (low < high)
    {
        const int32_t middle = low + (high - low) / 2;
        if (GetStart(middle) + GetLength(middle) > offset)
            high = middle;
        else
            low = middle + 1;
    }
    if (low >= m_Count)
        return false;
    const uint64_t recordStart = GetStart(low);
    // Addresses in the gaps between methods belong to no method.
    if (offset < recordStart)
        return false;
    *start = recordStart;
    return true;
}

} // namespace qorv::vm
