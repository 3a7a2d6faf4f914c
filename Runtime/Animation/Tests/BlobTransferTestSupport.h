#pragma once
// Runs the transfer functors over a blob structure with a blob context in the transfer's user
// data: the writer, the plain and byte-swapped readers and the converting reader.
#include "Runtime/Animation/ConstantTransfer.h"
#include "TestSupport/TransferRoundTrip.h"

namespace BlobTest
{
template <class T>
dynamic_array<uint8_t> Write(T& value, motrix::BlobTransferContext& context, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(flags, kMemTest);
    motrix::ScopedBlobTransfer scope(writer, context);
    writer.GetCachedWriter().InitWrite(memory);
    SerializeTraits<T>::Transfer(value, writer);
    writer.CompleteWriting();
    return bytes;
}

// Reads with StreamedReader or SwappedStreamedReader; answers the end position (out of bounds
// reported through `outOfBounds`).
template <class T>
size_t Read(T& value, const dynamic_array<uint8_t>& bytes, motrix::BlobTransferContext& context, bool swapped,
            bool* outOfBounds = nullptr)
{
    MemoryCacheReader memory(bytes);
    auto read = [&](auto& reader)
    {
        motrix::ScopedBlobTransfer scope(reader, context);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        SerializeTraits<T>::Transfer(value, reader);
        if (outOfBounds != nullptr)
            *outOfBounds = reader.GetCachedReader().IsOutOfBounds();
        return reader.GetCachedReader().End();
    };
    if (swapped)
    {
        SwappedStreamedReader reader(kSwapEndianess, kMemTest);
        return read(reader);
    }
    StreamedReader reader(0, kMemTest);
    return read(reader);
}

template <class T>
size_t ReadConverting(T& value, const TypeTree& stored, const dynamic_array<uint8_t>& bytes,
                      motrix::BlobTransferContext& context, bool swapped, bool* outOfBounds = nullptr)
{
    MemoryCacheReader memory(bytes);
    TypeTreeConvertingReader reader(stored, swapped ? uint32_t(kSwapEndianess) : 0u, kMemTest);
    motrix::ScopedBlobTransfer scope(reader, context);
    reader.InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    if (outOfBounds != nullptr)
        *outOfBounds = reader.GetCachedReader().IsOutOfBounds();
    return reader.End();
}

// The written bytes in the other byte order, along the value's type tree.
inline dynamic_array<uint8_t> Swapped(const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    dynamic_array<uint8_t> swapped(kMemTest);
    std::string error;
    EXPECT_TRUE(TransferTest::SwapStreamByTypeTree(tree, bytes, swapped, error)) << error;
    return swapped;
}
} // namespace BlobTest
