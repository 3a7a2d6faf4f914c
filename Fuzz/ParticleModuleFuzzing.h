#pragma once
// What the particle module fuzz targets share: reading their input as stored module fields. The
// first byte picks the byte order (bit 0 the other one); the rest is the stored form, which `read`
// transfers from the reader it is given.
#include <cstddef>
#include <cstdint>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Serialize.h"

namespace fuzzing
{
template <class Read> void ReadStoredModules(const uint8_t* data, size_t size, Read read)
{
    const bool swapped = size != 0 && (data[0] & 1) != 0;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (size > 1)
        bytes.assign(data + 1, data + size);
    MemoryCacheReader memory(bytes);
    if (swapped)
    {
        SwappedStreamedReader reader(kSwapEndianess, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        read(reader);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedReader reader(0, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        read(reader);
        reader.GetCachedReader().End();
    }
}
} // namespace fuzzing
