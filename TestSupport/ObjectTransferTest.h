#pragma once
// Round-trip of an engine object through its virtual transfer entry points, the way the
// serialized files drive them:
//
//   EXPECT_TRUE(ObjectTransferRoundTrips(source, copy, swappedCopy));
//   EXPECT_EQ(copy->m_Value, source->m_Value);          // then compare the fields
//
// It writes `source` with StreamedWriter, reads the bytes into `copy` with StreamedReader and,
// byte-swapped along the type tree, into `swappedCopy` with SwappedStreamedReader, and checks that
// each read consumes exactly the written bytes, that writing the copies gives the same bytes, and
// that the type tree (root "Base" of the class name) describes the stream byte for byte. It also
// writes `source` as JSON, reads the text into a new object of the class and checks that this object
// writes the same bytes.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "TestSupport/TransferRoundTrip.h"

namespace ObjectsTest
{
inline void GenerateObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags = 0)
{
    TypeTreeGenerator generator(flags, tree, &object, size_t(object.GetType()->size));
    object.VirtualRedirectTransfer(generator);
}

inline dynamic_array<uint8_t> WriteObject(Object& object, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(flags, kMemTest);
    writer.GetCachedWriter().InitWrite(memory);
    object.VirtualRedirectTransfer(writer);
    writer.CompleteWriting();
    return bytes;
}

// True when the read consumed exactly the bytes and stayed in bounds.
inline bool ReadObject(Object& object, const dynamic_array<uint8_t>& bytes, bool swapped, uint32_t flags = 0)
{
    MemoryCacheReader memory(bytes);
    auto read = [&](auto& reader)
    {
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        return !reader.GetCachedReader().IsOutOfBounds() && reader.GetCachedReader().End() == bytes.size();
    };
    if (swapped)
    {
        SwappedStreamedReader reader(flags | kSwapEndianess, object.GetMemoryLabel());
        return read(reader);
    }
    StreamedReader reader(flags, object.GetMemoryLabel());
    return read(reader);
}

// Reads an object through the converting reader from data written with the layout of `stored`
// (any serializable value, typically a struct that mirrors an older version of the class), in the
// machine's byte order or, with `swap`, the other one. True when the read stayed in bounds.
template <class Stored>
bool ReadObjectFromStoredLayout(Stored& stored, Object& object, bool swap = false, uint32_t flags = 0)
{
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(stored, tree, flags);
    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored, flags);
    if (swap)
    {
        dynamic_array<uint8_t> swapped(kMemTest);
        std::string error;
        if (!TransferTest::SwapStreamByTypeTree(tree, bytes, swapped, error))
            return false;
        bytes = swapped;
        flags |= kSwapEndianess;
    }
    MemoryCacheReader memory(bytes);
    TypeTreeConvertingReader reader(tree, flags, object.GetMemoryLabel());
    reader.InitRead(memory, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    const bool outOfBounds = reader.GetCachedReader().IsOutOfBounds();
    reader.End();
    return !outOfBounds;
}

// Writes the object as JSON, reads the text into a new object of its class and compares what the
// two objects write through StreamedWriter.
inline testing::AssertionResult ObjectJSONRoundTrips(Object& source, uint32_t flags = 0)
{
    JSONWrite writer(flags);
    source.VirtualRedirectTransfer(writer);
    EngineString text(kMemTest);
    writer.OutputToString(text, false);
    std::string json(text.c_str(), text.size());

    Object* fresh = Object::Produce(source.GetType(), 0, source.GetMemoryLabel(), kCreateObjectDefault);
    if (fresh == nullptr)
        return testing::AssertionFailure() << "no new object of class " << source.GetType()->className;
    JSONRead reader(json.data(), flags, fresh->GetMemoryLabel(), true);
    if (!reader.IsRootObject())
    {
        Object::DeleteObjectInternal(fresh);
        return testing::AssertionFailure() << "the written JSON is no object: " << json;
    }
    fresh->VirtualRedirectTransfer(reader);
    const dynamic_array<uint8_t> expected = WriteObject(source, flags);
    const dynamic_array<uint8_t> read = WriteObject(*fresh, flags);
    Object::DeleteObjectInternal(fresh);
    if (read.size() != expected.size() ||
        (!expected.empty() && std::memcmp(read.data(), expected.data(), expected.size()) != 0))
        return testing::AssertionFailure()
               << "the object read from JSON writes different bytes; JSON: " << json;
    return testing::AssertionSuccess();
}

inline testing::AssertionResult ObjectTransferRoundTrips(Object& source, Object& copy, Object& swappedCopy,
                                                         uint32_t flags = 0)
{
    TypeTree tree(kMemTest);
    GenerateObjectTypeTree(source, tree, flags);
    if (tree.GetNodeCount() == 0 || std::strcmp(tree.GetName(0), "Base") != 0 ||
        std::strcmp(tree.GetTypeName(0), source.GetType()->className) != 0)
        return testing::AssertionFailure() << "the type tree's root is not \"Base\" of the class name";
    const dynamic_array<uint8_t> bytes = WriteObject(source, flags);
    if (!ReadObject(copy, bytes, false, flags))
        return testing::AssertionFailure() << "StreamedReader did not read exactly the written bytes";
    const dynamic_array<uint8_t> rewritten = WriteObject(copy, flags);
    if (rewritten.size() != bytes.size() ||
        (!bytes.empty() && std::memcmp(rewritten.data(), bytes.data(), bytes.size()) != 0))
        return testing::AssertionFailure() << "writing the copy gives different bytes";
    TypeTree copyTree(kMemTest);
    GenerateObjectTypeTree(copy, copyTree, flags);
    if (!copyTree.Equals(tree))
        return testing::AssertionFailure() << "the copy's type tree differs";

    if (testing::AssertionResult json = ObjectJSONRoundTrips(source, flags); !json)
        return json;

    if (bytes.empty() && tree.GetNodeCount() == 1)
        return testing::AssertionSuccess(); // no fields: nothing to swap
    dynamic_array<uint8_t> swapped(kMemTest);
    std::string error;
    if (!TransferTest::SwapStreamByTypeTree(tree, bytes, swapped, error))
        return testing::AssertionFailure() << "the type tree does not describe the stream: " << error;
    if (!ReadObject(swappedCopy, swapped, true, flags))
        return testing::AssertionFailure() << "SwappedStreamedReader did not read exactly the written bytes";
    return testing::AssertionSuccess();
}
} // namespace ObjectsTest
