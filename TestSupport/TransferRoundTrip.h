#pragma once
// Round-trip test of any serializable value, in one line:
//
//   MyStruct value = MakeFilledValue();
//   EXPECT_TRUE(TransferRoundTrips(value));
//
// It generates the value's type tree, writes the value with StreamedWriter, and checks that
//   - StreamedReader reads it back equal (operator==), consuming exactly the written bytes;
//   - the copy's type tree equals the original's, and writing the copy gives the same bytes;
//   - the type tree describes the stream exactly: walking the tree over the bytes (counts,
//     elements, alignment flags) ends at the last byte, and a fixed byte size matches;
//   - the stream byte-swapped along that walk reads back equal through SwappedStreamedReader;
//   - TypeTreeConvertingReader, given the value's own type tree, reads both streams back equal;
//   - JSONRead reads back equal what JSONWrite wrote (strings hold no NUL in JSON).
// The value type needs a default constructor, operator== and its transfer for these functors.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

namespace TransferTest
{
// The type tree of a value, its root named "Base".
template <class T> void GenerateTypeTree(T& value, TypeTree& tree, uint32_t flags = 0)
{
    TypeTreeGenerator generator(flags, tree, &value, sizeof(T));
    generator.Transfer(value, "Base");
}

// The bytes StreamedWriter writes for a value.
template <class T> dynamic_array<uint8_t> WriteToBytes(T& value, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(flags, kMemTest);
    writer.GetCachedWriter().InitWrite(memory);
    SerializeTraits<T>::Transfer(value, writer);
    writer.CompleteWriting();
    return bytes;
}

// Reads a value from bytes with StreamedReader (or SwappedStreamedReader); returns the position
// the reader ended at, and whether it went out of bounds.
template <class T>
size_t ReadFromBytes(T& value, const dynamic_array<uint8_t>& bytes, bool swapped, bool* outOfBounds = nullptr,
                     uint32_t flags = 0)
{
    MemoryCacheReader memory(bytes);
    auto read = [&](auto& reader)
    {
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        SerializeTraits<T>::Transfer(value, reader);
        const bool failed = reader.GetCachedReader().IsOutOfBounds();
        const size_t end = reader.GetCachedReader().End();
        if (outOfBounds != nullptr)
            *outOfBounds = failed;
        return end;
    };
    if (swapped)
    {
        SwappedStreamedReader reader(flags | kSwapEndianess, kMemTest);
        return read(reader);
    }
    StreamedReader reader(flags, kMemTest);
    return read(reader);
}

// Reads a value through the converting reader with a stored tree; returns the position reached.
template <class T>
size_t ReadConvertingFromBytes(T& value, const TypeTree& stored, const dynamic_array<uint8_t>& bytes,
                               uint32_t flags, bool* outOfBounds = nullptr)
{
    MemoryCacheReader memory(bytes);
    TypeTreeConvertingReader reader(stored, flags, kMemTest);
    reader.InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    if (outOfBounds != nullptr)
        *outOfBounds = reader.GetCachedReader().IsOutOfBounds();
    return reader.End();
}

// The value as JSON text: the member "value" of the root object.
template <class T> std::string WriteToJSON(T& value, uint32_t flags = 0)
{
    JSONWrite writer(flags);
    writer.Transfer(value, "value");
    EngineString text(kMemTest);
    writer.OutputToString(text, false);
    return std::string(text.c_str(), text.size());
}

// Reads the member "value" of a JSON text into a value; false when the text is no JSON object or
// has no such member.
template <class T> bool ReadFromJSON(T& value, std::string text, uint32_t flags = 0)
{
    JSONRead reader(text.data(), flags, kMemTest, true);
    if (!reader.IsRootObject())
        return false;
    reader.Transfer(value, "value");
    return reader.DidReadLastProperty();
}

// Walks a stream laid out as `node` says, from `position`, reversing the bytes of every value wider
// than one byte in `out` (a copy of `in`). Counts are read from `in` (machine order).
inline bool SwapNodeValues(TypeTreeIterator node, const dynamic_array<uint8_t>& in,
                           dynamic_array<uint8_t>& out, size_t& position, std::string& error)
{
    const TypeTreeNode& record = node.GetNode();
    if (record.m_IsArray)
    {
        TypeTreeIterator sizeNode = node.Children();
        TypeTreeIterator element = sizeNode ? sizeNode.Next() : TypeTreeIterator();
        if (!element || position + 4 > in.size())
        {
            error = std::string("array '") + node.Name() + "' has no element node or no count in the stream";
            return false;
        }
        int32_t count;
        std::memcpy(&count, in.data() + position, 4);
        std::reverse(out.data() + position, out.data() + position + 4);
        position += 4;
        if (count < 0)
        {
            error = std::string("negative count in '") + node.Name() + "'";
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
            if (!SwapNodeValues(element, in, out, position, error))
                return false;
    }
    else if (TypeTreeIterator child = node.Children())
    {
        for (; child; child = child.Next())
            if (!SwapNodeValues(child, in, out, position, error))
                return false;
    }
    else
    {
        const int32_t size = record.m_ByteSize;
        if (size != 1 && size != 2 && size != 4 && size != 8)
        {
            error = std::string("leaf '") + node.Name() + "' has byte size " + std::to_string(size);
            return false;
        }
        if (position + size_t(size) > in.size())
        {
            error = std::string("stream ends inside '") + node.Name() + "'";
            return false;
        }
        std::reverse(out.data() + position, out.data() + position + size);
        position += size_t(size);
    }
    if (record.m_MetaFlags & kMetaAlignAfter)
        position = (position + 3) & ~size_t(3);
    return true;
}

// The stream in the other byte order, by the tree's layout. False (with a reason) when the tree
// does not describe the stream byte for byte.
inline bool SwapStreamByTypeTree(const TypeTree& tree, const dynamic_array<uint8_t>& in,
                                 dynamic_array<uint8_t>& out, std::string& error)
{
    out = in;
    size_t position = 0;
    if (!SwapNodeValues(tree.Root(), in, out, position, error))
        return false;
    if (position != in.size())
    {
        error = "the type tree covers " + std::to_string(position) + " of " + std::to_string(in.size()) +
                " bytes";
        return false;
    }
    return true;
}
} // namespace TransferTest

template <class T> testing::AssertionResult TransferRoundTrips(const T& original, uint32_t flags = 0)
{
    using namespace TransferTest;
    T source = original;
    TypeTree tree(kMemTest);
    GenerateTypeTree(source, tree, flags);
    dynamic_array<uint8_t> bytes = WriteToBytes(source, flags);

    T copy{};
    bool outOfBounds = false;
    size_t end = ReadFromBytes(copy, bytes, false, &outOfBounds, flags);
    if (outOfBounds || end != bytes.size())
        return testing::AssertionFailure() << "StreamedReader ended at " << end << " of " << bytes.size()
                                           << (outOfBounds ? " (out of bounds)" : "");
    if (!(copy == original))
        return testing::AssertionFailure() << "StreamedReader read back a different value";

    TypeTree copyTree(kMemTest);
    GenerateTypeTree(copy, copyTree, flags);
    if (!copyTree.Equals(tree))
        return testing::AssertionFailure() << "the copy's type tree differs from the original's";
    dynamic_array<uint8_t> rewritten = WriteToBytes(copy, flags);
    if (rewritten.size() != bytes.size() || std::memcmp(rewritten.data(), bytes.data(), bytes.size()) != 0)
        return testing::AssertionFailure() << "writing the copy gives different bytes";

    const int32_t fixedSize = tree.GetNode(0).m_ByteSize;
    if (fixedSize != -1 && !(tree.GetNode(0).m_MetaFlags & kMetaChildAligned) &&
        size_t(fixedSize) != bytes.size())
        return testing::AssertionFailure()
               << "type tree byte size " << fixedSize << " for " << bytes.size() << " written bytes";
    dynamic_array<uint8_t> swapped(kMemTest);
    std::string error;
    if (!SwapStreamByTypeTree(tree, bytes, swapped, error))
        return testing::AssertionFailure() << "the type tree does not describe the stream: " << error;

    T swappedCopy{};
    end = ReadFromBytes(swappedCopy, swapped, true, &outOfBounds, flags);
    if (outOfBounds || end != swapped.size())
        return testing::AssertionFailure() << "SwappedStreamedReader ended at " << end << " of "
                                           << swapped.size() << (outOfBounds ? " (out of bounds)" : "");
    if (!(swappedCopy == original))
        return testing::AssertionFailure() << "SwappedStreamedReader read back a different value";

    for (bool swap : {false, true})
    {
        T converted{};
        ReadConvertingFromBytes(converted, tree, swap ? swapped : bytes,
                                flags | (swap ? uint32_t(kSwapEndianess) : 0u), &outOfBounds);
        if (outOfBounds)
            return testing::AssertionFailure()
                   << "TypeTreeConvertingReader went out of bounds" << (swap ? " (swapped)" : "");
        if (!(converted == original))
            return testing::AssertionFailure()
                   << "TypeTreeConvertingReader read back a different value" << (swap ? " (swapped)" : "");
    }

    const std::string json = WriteToJSON(source, flags);
    T jsonCopy{};
    if (!ReadFromJSON(jsonCopy, json, flags))
        return testing::AssertionFailure() << "JSONRead did not read the written text: " << json;
    if (!(jsonCopy == original))
        return testing::AssertionFailure() << "JSONRead read back a different value from " << json;
    return testing::AssertionSuccess();
}
