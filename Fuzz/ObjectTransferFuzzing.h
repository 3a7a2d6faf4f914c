#pragma once
// What the fuzz targets that read an engine object's stored fields share: the abort on a broken
// invariant, and writing and reading an object in each stored form. The mode of a read: bit 0 the
// other byte order, bit 1 the converting reader against the object's own type tree.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TypeTree.h"

namespace fuzzing
{
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T> dynamic_array<uint8_t> WriteObject(T& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTempAlloc);
    writer.GetCachedWriter().InitWrite(memory);
    object.VirtualRedirectTransfer(writer);
    writer.CompleteWriting();
    return bytes;
}

template <class T> void ReadObject(T& object, const uint8_t* data, size_t size, int mode)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader memory(bytes);
    const uint32_t flags = (mode & 1) != 0 ? kSwapEndianess : 0;
    if ((mode & 2) != 0)
    {
        TypeTree tree(kMemTempAlloc);
        TypeTreeGenerator generator(0, tree, &object, sizeof(T));
        object.VirtualRedirectTransfer(generator);
        TypeTreeConvertingReader reader(tree, flags, kMemBaseObject);
        reader.InitRead(memory, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        reader.End();
    }
    else if ((mode & 1) != 0)
    {
        SwappedStreamedReader reader(flags, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedReader reader(flags, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
}

// Checks that what `object` holds, written, read into `copy` and written again, gives the same bytes.
template <class T> void CheckWritesBackUnchanged(T& object, T& copy)
{
    const dynamic_array<uint8_t> written = WriteObject(object);
    ReadObject(copy, written.data(), written.size(), 0);
    const dynamic_array<uint8_t> rewritten = WriteObject(copy);
    Check(rewritten.size() == written.size() &&
          (written.empty() || std::memcmp(rewritten.data(), written.data(), written.size()) == 0));
}
} // namespace fuzzing
