#pragma once
// What the fuzz targets that read animation constant blobs share: the check that an array lies
// inside the constant's chained allocator, the read of a constant in each stored form and its
// write. The mode of a read: bit 0 the other byte order, bit 1 the converting reader against the
// constant's own type tree, bits 2-3 with bit 1 the stored version the tree claims (0 leaves the
// tree's own), which the target's version setter writes into the tree.
#include <cstdint>
#include <cstring>
#include <new>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Animation/ConstantTransfer.h"

namespace fuzzing
{
inline bool InAllocator(const motrix::memory::ChainedAllocator& allocator, const void* pointer, uint64_t bytes)
{
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    for (auto* block = allocator.GetFirstBlock(); block != nullptr; block = block->next)
        if (p >= block->dataStart && uint64_t(p - block->dataStart) + bytes <= block->capacity)
            return true;
    return false;
}

template <class T>
void CheckArray(const motrix::memory::ChainedAllocator& allocator, const OffsetPtr<T>& data,
                uint32_t count)
{
    if (count != 0)
        Check(data.Get() != nullptr && InAllocator(allocator, data.Get(), uint64_t(count) * sizeof(T)));
}

// A constant of type T made in the allocator and read from the bytes in the mode's form.
template <class T>
T* ReadBlobConstant(motrix::memory::ChainedAllocator& allocator, const uint8_t* data, size_t size, int mode,
                    void (*setVersion)(TypeTree& tree, int16_t version))
{
    T* constant = new (allocator.Allocate(sizeof(T), 16)) T();
    motrix::BlobTransferContext context{&allocator};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader memory(bytes);
    const uint32_t flags = (mode & 1) != 0 ? uint32_t(kSwapEndianess) : 0u;
    if ((mode & 2) != 0)
    {
        TypeTree tree(kMemTempAlloc);
        TypeTreeGenerator generator(0, tree, constant, sizeof(T));
        generator.Transfer(*constant, "Base");
        const int version = (mode >> 2) & 3;
        if (version != 0)
            setVersion(tree, int16_t(version));
        TypeTreeConvertingReader reader(tree, flags, kMemTempAlloc);
        motrix::ScopedBlobTransfer scope(reader, context);
        reader.InitRead(memory, 0, bytes.size());
        reader.Transfer(*constant, "Base");
        reader.End();
    }
    else if ((mode & 1) != 0)
    {
        SwappedStreamedReader reader(flags, kMemTempAlloc);
        motrix::ScopedBlobTransfer scope(reader, context);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        SerializeTraits<T>::Transfer(*constant, reader);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedReader reader(flags, kMemTempAlloc);
        motrix::ScopedBlobTransfer scope(reader, context);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        SerializeTraits<T>::Transfer(*constant, reader);
        reader.GetCachedReader().End();
    }
    return constant;
}

// The constant's bytes in the stored form of this byte order. The writer fills null pointers with
// default targets in the allocator first.
template <class T> dynamic_array<uint8_t> WriteBlobConstant(motrix::memory::ChainedAllocator& allocator, T& constant)
{
    motrix::BlobTransferContext context{&allocator};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTempAlloc);
    motrix::ScopedBlobTransfer scope(writer, context);
    writer.GetCachedWriter().InitWrite(memory);
    SerializeTraits<T>::Transfer(constant, writer);
    writer.CompleteWriting();
    return bytes;
}

// What a written constant reads back as writes the same bytes again.
template <class T> void CheckWritesTheSameAfterReadingBack(const dynamic_array<uint8_t>& written)
{
    motrix::memory::ChainedAllocator copyAllocator;
    T* copy = ReadBlobConstant<T>(copyAllocator, written.data(), written.size(), 0, nullptr);
    const dynamic_array<uint8_t> rewritten = WriteBlobConstant(copyAllocator, *copy);
    Check(rewritten.size() == written.size() &&
          (written.empty() || std::memcmp(rewritten.data(), written.data(), written.size()) == 0));
}
} // namespace fuzzing
