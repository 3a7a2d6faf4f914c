/*
 * Writes serialized files with the writer, or byte by byte, and checks what the persistent manager
 * and SerializedFile make of them. Most tests build assets in memory, store them under chosen path
 * ids, read them into other objects and compare the two field by field. The same bytes are often
 * read from memory, from the disk and from the memory file system, in both byte orders. Other
 * tests damage chosen bytes and check the refusal or the reported message. Static hooks and
 * switches of the test classes are shared by the tests, so a test that sets one has to clear it
 * again.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/PersistentManager/Tests/PersistentManagerTestSupport.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/SerializedFile/FileCacherRead.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "TestSupport/LogCapture.h"

using namespace PersistentManagerTest;

namespace
{
class PersistentManagerTests : public PersistentManagerFixture
{
protected:
    // Turns path and path id into an instance id, then loads by that id. An object that does not
    // load and one of another class both give null, so callers test the result before they use it.
    StoredAsset* Load(const std::string& path, int64_t pathID)
    {
        const int32_t id = Manager().GetInstanceIDFromPathAndFileID(path.c_str(), pathID);
        Object* object = Manager().LoadObject(id);
        return object != nullptr && object->Is<StoredAsset>() ? static_cast<StoredAsset*>(object) : nullptr;
    }
};

// Compares the serialized fields except m_Other: a reference read from a file names the loaded
// copy of its target, whose id differs from that of the written one, so tests check references
// themselves.
void ExpectSameAsset(const StoredAsset& read, const StoredAsset& written)
{
    EXPECT_STREQ(read.GetName(), written.GetName());
    EXPECT_EQ(read.m_Value, written.m_Value);
    EXPECT_EQ(read.m_Small, written.m_Small);
    // The sizes have to agree before the loop, which indexes both lists by the length of the
    // first. A failure here leaves this helper, not the calling test.
    ASSERT_EQ(read.m_Values.size(), written.m_Values.size());
    for (size_t i = 0; i < read.m_Values.size(); ++i)
        EXPECT_EQ(read.m_Values[i], written.m_Values[i]);
}

// The recursive stored form of a tree, for files of format versions below 10.
void AppendRecursiveTree(const TypeTree& tree, size_t node, dynamic_array<uint8_t>& out)
{
    // Strings are stored with their terminating zero, hence the one byte more than strlen counts.
    auto text = [&](const char* s)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(s);
        out.insert(out.end(), bytes, bytes + std::strlen(s) + 1);
    };
    // Appends the four bytes in the order the host keeps them, which is why the file built from
    // this tree declares itself little-endian.
    auto word = [&](uint32_t v)
    { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    const TypeTreeNode& n = tree.GetNode(node);
    text(tree.GetTypeName(node));
    text(tree.GetName(node));
    word(uint32_t(n.m_ByteSize));
    word(uint32_t(n.m_Index));
    word(n.m_IsArray);
    word(uint32_t(n.m_Version));
    word(n.m_MetaFlags);
    // The number of children is stored ahead of them, so they are collected first. A leaf stores
    // 0, which ends the recursion for writer and reader alike.
    std::vector<size_t> children;
    for (TypeTreeIterator child = TypeTreeIterator(&tree, node).Children(); child; child = child.Next())
        children.push_back(child.GetIndex());
    word(uint32_t(children.size()));
    for (size_t child : children)
        AppendRecursiveTree(tree, child, out);
}
} // namespace

// A second start from another application folder sets the built-in resources' remap again: the
// newer path replaces the older one.
TEST_F(PersistentManagerTests, ALaterPathRemapReplacesAnEarlierOneAndAnEmptyOneRemovesIt)
{
    // The three spellings of the key differ in case alone and have to reach one entry: the second
    // call replaces what the first one set, and the lookup in capitals finds the second path.
    Manager().SetPathRemap("Resources/Builtin", "/first/app/builtin");
    Manager().SetPathRemap("resources/builtin", "/second/app/builtin");
    EXPECT_EQ(std::string(Manager().RemapToAbsolutePath("RESOURCES/BUILTIN").c_str()), "/second/app/builtin");
    Manager().SetPathRemap("resources/builtin", "");
    // What the path resolves to without a remap is left open; the test asks just that the removed
    // target is gone.
    EXPECT_NE(std::string(Manager().RemapToAbsolutePath("resources/builtin").c_str()), "/second/app/builtin");
}

TEST_F(PersistentManagerTests, WrittenFilesReadBackObjectForObjectInBothByteOrders)
{
    // The three assets have lists of 1, 3 and 4 values, and the path ids below have gaps, so
    // neither a fixed object size nor the position in the table could stand in for a real lookup.
    StoredAsset* first = NewAsset(11);
    StoredAsset* second = NewAsset(23);
    StoredAsset* third = NewAsset(4);
    first->m_Other = PPtr<StoredAsset>(second);
    second->m_Other = PPtr<StoredAsset>(first); // a cycle inside the file
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        ASSERT_TRUE(writer.AddObject(*first, 1));
        ASSERT_TRUE(writer.AddObject(*second, 7));
        ASSERT_TRUE(writer.AddObject(*third, 300));
        // Path id 0 means no object in a reference, and this asset is already stored under 300.
        // The call has to report failure, and the file is written with the three objects added
        // before.
        EXPECT_FALSE(writer.AddObject(*third, 0));
        const std::string path = WriteFile(writer, bigEndian ? "big.assets" : "little.assets");

        SerializedFile* file = Manager().GetSerializedFile(path.c_str());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetFormatVersion(), 17u);
        // Swapped is relative to the host, so the comparison with bigEndian holds on a
        // little-endian machine.
        EXPECT_EQ(file->IsSwapped(), bigEndian);
        // Three objects of one class share a single type entry.
        EXPECT_EQ(file->GetTypes().size(), 1u);
        // Objects differ in length, so a start divisible by 8 shows that the writer pads between
        // them.
        for (const ObjectInfo& info : file->GetObjects())
            EXPECT_EQ(info.byteStart % 8, 0u);

        // The capture starts once the file is open and covers the three loads, so that a mismatch
        // reported during a read fails the test even if the fields happen to agree.
        LogCapture log;
        StoredAsset* readFirst = Load(path, 1);
        StoredAsset* readSecond = Load(path, 7);
        StoredAsset* readThird = Load(path, 300);
        ASSERT_NE(readFirst, nullptr);
        ASSERT_NE(readSecond, nullptr);
        ASSERT_NE(readThird, nullptr);
        EXPECT_TRUE(log.Messages().empty());
        ExpectSameAsset(*readFirst, *first);
        ExpectSameAsset(*readSecond, *second);
        ExpectSameAsset(*readThird, *third);
        // The reference has to name the copy loaded from this file, not the asset it was written
        // from. With first and second pointing at each other, this also shows that loading copes
        // with a cycle.
        EXPECT_EQ(readFirst->m_Other.GetInstanceID(), readSecond->GetInstanceID());
        EXPECT_EQ(readSecond->m_Other.GetInstanceID(), readFirst->GetInstanceID());
        EXPECT_TRUE(readFirst->IsPersistent());
        // m_AwakeMode starts at -1 and is not serialized, so this value can come only from
        // AwakeFromLoad having been called with that mode.
        EXPECT_EQ(readFirst->m_AwakeMode, kAwakeFromLoadAfterLoading);
        // Path id 2 lies between the stored ids 1 and 7 but has no object.
        EXPECT_EQ(Load(path, 2), nullptr);
    }
}

// A file loaded whole, its objects destroyed and the file unloaded with them forgotten, then loaded
// again under the same path: each load gives the two objects that refer to each other new ids, and
// their references name those ids.
TEST_F(PersistentManagerTests, AFileLoadedAgainAfterItsObjectsWereDestroyedKeepsItsOwnReferences)
{
    // The two assets refer to each other, so a wrong id left over from an earlier round would show
    // in one of the references.
    StoredAsset* first = NewAsset(3);
    StoredAsset* second = NewAsset(5);
    first->m_Other = PPtr<StoredAsset>(second);
    second->m_Other = PPtr<StoredAsset>(first);
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(*first, 1));
    ASSERT_TRUE(writer.AddObject(*second, 2));
    const std::string path = WriteFile(writer, "pair.assets");
    for (int load = 0; load < 3; ++load)
    {
        SCOPED_TRACE(load);
        ASSERT_EQ(Manager().LoadFileCompletely(path.c_str()), 0);
        // The ids are asked for again in each round, because unloading below makes the manager
        // forget the earlier ones. Keeping them outside the loop would compare against ids of
        // destroyed objects.
        const int32_t firstID = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
        const int32_t secondID = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 2);
        // LoadFileCompletely has already created the objects; looking them up by id loads nothing,
        // so a null here means that the whole-file load left one out.
        Object* readFirst = Object::IDToPointer(firstID);
        Object* readSecond = Object::IDToPointer(secondID);
        ASSERT_TRUE(readFirst != nullptr && readFirst->Is<StoredAsset>());
        ASSERT_TRUE(readSecond != nullptr && readSecond->Is<StoredAsset>());
        EXPECT_EQ(static_cast<StoredAsset*>(readFirst)->m_Other.GetInstanceID(), secondID);
        EXPECT_EQ(static_cast<StoredAsset*>(readSecond)->m_Other.GetInstanceID(), firstID);
        EXPECT_EQ(static_cast<StoredAsset*>(readSecond)->m_Value, 5);
        // Both objects are destroyed before their file is unloaded, so the next round has to
        // create them anew instead of finding them still alive.
        Object::DeleteObjectInternal(readFirst);
        Object::DeleteObjectInternal(readSecond);
        Manager().UnloadStream(path.c_str(), true);
    }
}

// A file of the disk is read where it lies (mapped), and one of the memory file system in blocks:
// both read every object as written, and the objects of one file whose names repeat share one
// copy of each name.
TEST_F(PersistentManagerTests, RepeatedNamesOfAFileShareOneTextFromTheDiskAndFromMemoryFiles)
{
    std::vector<StoredAsset*> written = {NewAsset(1), NewAsset(2), NewAsset(3), NewAsset(4), NewAsset(5)};
    // Positions 0 and 2 share a short name, 1 and 4 one longer than sixteen bytes, and 3 has a
    // name of its own, so sharing is checked for both lengths along with a name that must stay
    // separate.
    const char* names[] = {"Coin", "a repeated name longer than sixteen bytes", "Coin", "Other",
                           "a repeated name longer than sixteen bytes"};
    SerializedFileWriter writer;
    for (size_t i = 0; i < written.size(); ++i)
    {
        // Replaces the name NewAsset gave, which has to happen before the object is handed to the
        // writer.
        written[i]->SetName(names[i]);
        ASSERT_TRUE(writer.AddObject(*written[i], int64_t(i + 1)));
    }
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(writer.WriteToMemory("names.assets", bytes));
    const std::string diskPath = WriteBytes(bytes, "names.assets");
    // Paths that begin with "mem:/" need the memory file system, which is held from here until the
    // release at the end of the test.
    GetFileSystem()->AcquireMemoryFileSystem();
    const std::string memoryPath = "mem:/names.assets";
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), EngineString(memoryPath.c_str())));
    for (const std::string& path : {diskPath, memoryPath})
    {
        SCOPED_TRACE(path);
        // Each path gets a capture and a list of its own, so the copies from the disk and those
        // from memory are checked apart and names are compared within one file.
        LogCapture log;
        std::vector<StoredAsset*> read;
        for (int64_t pathID = 1; pathID <= int64_t(written.size()); ++pathID)
        {
            read.push_back(Load(path, pathID));
            ASSERT_NE(read.back(), nullptr);
            ExpectSameAsset(*read.back(), *written[size_t(pathID - 1)]);
        }
        EXPECT_TRUE(log.Messages().empty());
        // EXPECT_EQ on two C strings compares the addresses, not the text. Equal addresses
        // therefore mean one shared copy; that the text is right was checked in the loop above.
        EXPECT_EQ(read[0]->GetName(), read[2]->GetName()) << "one copy of a repeated name";
        EXPECT_EQ(read[1]->GetName(), read[4]->GetName());
        EXPECT_NE(read[0]->GetName(), read[3]->GetName());
    }
    GetFileSystem()->ReleaseMemoryFileSystem();
}

// A transfer that reads another object of the same file in the middle of its own read (the file's
// kept reader is busy then) gets a reader of its own, and the block an outer read holds stays its
// own: every object of a chain of reads nested in each other, and every object read after them
// with the kept reader again, reads as written, in either byte order, from a file in memory, one
// mapped from the disk and one of the memory file system read in blocks. Two objects span several
// blocks, so inner reads need blocks the outer ones do not hold as well as the very block an outer
// read holds.
TEST_F(PersistentManagerTests, AnObjectReadFromInsideAnotherObjectsReadOfTheSameFileReadsAsWritten)
{
    // Index 1 holds path id 2 and index 2 holds path id 3; these two become the large objects.
    std::vector<StoredAsset*> written = {NewAsset(11), NewAsset(23), NewAsset(4), NewAsset(7)};
    written[1]->SetName("a name longer than the inline storage of a string");
    // Adds 4000 floats, 16000 bytes, to each of the two objects. One counts from 10000 to 13999
    // and the other from 20000 to 23999, so values read from the wrong object or block cannot pass
    // as right ones.
    for (size_t large : {1, 2})
        for (int i = 0; i < 4000; ++i)
            written[large]->m_Values.push_back(float(large * 10000 + size_t(i)));
    GetFileSystem()->AcquireMemoryFileSystem();

    // Each object of a chain reads the next one from inside its own read.
    struct Chain
    {
        const char* name;
        std::vector<int64_t> pathIDs;
    };
    // The path ids are listed from the outermost read inwards: {1, 2, 3, 4} starts reading 1,
    // which reads 2 before its own remaining fields, and so on down to 4.
    const Chain chains[] = {
        {"a small object reads a large one that begins in its block", {1, 2}},
        {"a large object reads the large one after it", {2, 3}},
        {"an object reads one before it", {3, 1}},
        {"reads nested four deep", {1, 2, 3, 4}},
    };
    enum Source
    {
        kInMemory,
        kMapped,
        kInBlocks
    };
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_TRUE(writer.AddObject(*written[i], int64_t(i + 1)));
        // The file read from memory uses this array, so it has to outlive every SerializedFile
        // opened on it in the loops below.
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("nested.assets", bytes));
        const std::string diskPath = WriteBytes(bytes, "nested.assets");
        const std::string memoryPath = "mem:/nested.assets";
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), EngineString(memoryPath.c_str())));
        for (const Source source : {kInMemory, kMapped, kInBlocks})
            for (const Chain& chain : chains)
            {
                SCOPED_TRACE(source == kInMemory ? "in memory" : source == kMapped ? "mapped" : "in blocks");
                SCOPED_TRACE(chain.name);
                // A new file for each source and chain, so no run begins with a reader or a block
                // that an earlier one left behind.
                SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
                const std::string& path = source == kMapped ? diskPath : memoryPath;
                ASSERT_EQ(source == kInMemory ? file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0)
                                              : file->InitializeRead(path.c_str(), nullptr,
                                                                     FileCacherRead::kDefaultCacheSize, 0),
                          SerializedFile::kInitReady);
                EXPECT_EQ(file->IsSwapped(), bigEndian);
                if (source == kInBlocks)
                {
                    // The layout the chains rely on: 2 begins in the block 1 ends in, 2 and 3 span blocks.
                    const size_t block = FileCacherRead::kDefaultCacheSize;
                    const dynamic_array<ObjectInfo>& objects = file->GetObjects();
                    ASSERT_EQ(objects.size(), 4u);
                    EXPECT_EQ(objects[0].byteStart / block, objects[1].byteStart / block);
                    // If the block size grew beyond half of an object, the reads in blocks would
                    // no longer cross blocks as intended, and this check would tell.
                    for (size_t large : {1, 2})
                        EXPECT_GT(objects[large].byteSize, 2 * block);
                }
                LogCapture log;
                // The targets start as assets with value 0 and an empty list, which differ from
                // all the written ones, so an object that was not read cannot pass the comparison.
                std::vector<StoredAsset*> read = {NewAsset(0), NewAsset(0), NewAsset(0), NewAsset(0)};
                auto objectOf = [&](int64_t pathID) { return read[size_t(pathID - 1)]; };
                int nested = 0;
                // Runs in every reading transfer of a stored asset and picks its chain position by
                // the address of the object. For {1, 2, 3} the read of 1 starts 2 and that of 2
                // starts 3; the last has no successor, which ends the nesting. The outer object
                // still has m_Small, m_Values and m_Other to read when the inner read returns.
                StoredAsset::s_WhileReading = [&](StoredAsset& outer)
                {
                    for (size_t i = 0; i + 1 < chain.pathIDs.size(); ++i)
                        if (&outer == objectOf(chain.pathIDs[i]))
                        {
                            ++nested;
                            const int64_t inner = chain.pathIDs[i + 1];
                            file->ReadObject(inner, 0, false, nullptr, nullptr, *objectOf(inner));
                        }
                };
                file->ReadObject(chain.pathIDs[0], 0, false, nullptr, nullptr, *objectOf(chain.pathIDs[0]));
                // The hook is static and refers to locals of this loop pass, so it has to be
                // cleared before they go out of scope.
                StoredAsset::s_WhileReading = nullptr;
                // Reads the objects the chain left out, with no read in progress any more. After
                // {3, 1} these are 2 and 4. They show that the nested reads left the file's reader
                // usable.
                for (int64_t pathID = 1; pathID <= 4; ++pathID)
                    if (std::find(chain.pathIDs.begin(), chain.pathIDs.end(), pathID) == chain.pathIDs.end())
                        file->ReadObject(pathID, 0, false, nullptr, nullptr, *objectOf(pathID));
                file->Release();
                // A chain of four ids makes three nested reads. Without this count, a hook that
                // did not run would go unnoticed if every object were then read in the ordinary
                // way.
                EXPECT_EQ(nested, int(chain.pathIDs.size()) - 1);
                EXPECT_TRUE(log.Messages().empty());
                for (size_t i = 0; i < written.size(); ++i)
                    ExpectSameAsset(*read[i], *written[i]);
            }
    }
    GetFileSystem()->ReleaseMemoryFileSystem();
}

// A batch read gives what reading each object on its own gives: for a file mixing two classes, one
// of them stored in another layout than the running one (read through the converting reader), in
// either byte order, from memory, mapped from the disk and in blocks of the memory file system;
// with unknown path ids, null objects, ids out of table order and repeated, and an object that
// reads a batch of other objects of the file from inside its own read.
TEST_F(PersistentManagerTests, ABatchOfObjectsReadsAsEachObjectOnItsOwn)
{
    // The values give lists of different lengths, so the stored objects differ in size and a batch
    // cannot step through them by a fixed distance.
    std::vector<StoredAsset*> stored;
    for (int32_t value : {11, 23, 4, 7, 5, 9})
        stored.push_back(NewAsset(value));
    stored[2]->SetName("a name longer than the inline storage of a string");
    std::vector<ReshapedAsset*> reshaped;
    for (int32_t i = 0; i < 3; ++i)
    {
        reshaped.push_back(static_cast<ReshapedAsset*>(
            Object::Produce(ReshapedAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        reshaped.back()->m_Value = 100 + i;
        // A value other than the default 0, so that it would show if the extra field reached a
        // read object.
        reshaped.back()->m_Extra = 99;
    }
    // Stored assets at path ids 1 to 6, reshaped ones at 10 to 12.
    auto isReshaped = [](int64_t pathID) { return pathID >= 10 && pathID <= 12; };
    auto isStored = [](int64_t pathID) { return pathID >= 1 && pathID <= 6; };

    struct Case
    {
        const char* name;
        std::vector<int64_t> pathIDs;
        bool nullEveryThird;
        bool nested; // path id 2 reads 5 and 6 into objects of their own while it is read
    };
    // The repeated ids get a separate target object for each mention, and 8, 99 and -1 name
    // nothing in the file. In the last case 5 and 6 are missing from the outer batch because the
    // inner one reads them.
    const Case cases[] = {
        {"table order", {1, 2, 3, 4, 5, 6, 10, 11, 12}, false, false},
        {"the classes interleaved", {1, 10, 2, 11, 3, 12, 4, 5, 6}, false, false},
        {"backwards", {12, 11, 10, 6, 5, 4, 3, 2, 1}, false, false},
        {"unknown and repeated ids", {1, 8, 2, 99, 3, 3, 12, -1, 4, 11, 11}, false, false},
        {"null objects", {1, 2, 3, 4, 5, 6, 10, 11, 12}, true, false},
        {"a read from inside a read", {1, 2, 3, 4, 10}, false, true},
    };
    enum Source
    {
        kInMemory,
        kMapped,
        kInBlocks
    };
    GetFileSystem()->AcquireMemoryFileSystem();
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // Set for as long as the objects are added and the file is written, so the stored layout
        // is m_Extra followed by m_Value.
        ReshapedAsset::s_StoresExtra = true;
        SerializedFileWriter writer(bigEndian);
        for (size_t i = 0; i < stored.size(); ++i)
            ASSERT_TRUE(writer.AddObject(*stored[i], int64_t(i + 1)));
        for (size_t i = 0; i < reshaped.size(); ++i)
            ASSERT_TRUE(writer.AddObject(*reshaped[i], int64_t(i + 10)));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("batch.assets", bytes));
        // Cleared before anything is read: the running layout now has m_Value alone. A reader that
        // took the stored bytes as they lie would put 99 into m_Value; the converting one has to
        // skip the extra field and find 100, 101 and 102.
        ReshapedAsset::s_StoresExtra = false;
        const std::string diskPath = WriteBytes(bytes, "batch.assets");
        const std::string memoryPath = "mem:/batch.assets";
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), EngineString(memoryPath.c_str())));
        for (const Source source : {kInMemory, kMapped, kInBlocks})
            for (const Case& c : cases)
            {
                SCOPED_TRACE(source == kInMemory ? "in memory" : source == kMapped ? "mapped" : "in blocks");
                SCOPED_TRACE(c.name);
                SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
                ASSERT_EQ(source == kInMemory ? file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0)
                                              : file->InitializeRead(
                                                    source == kMapped ? diskPath.c_str() : memoryPath.c_str(),
                                                    nullptr, FileCacherRead::kDefaultCacheSize, 0),
                          SerializedFile::kInitReady);
                file->PrepareToReadAllObjects();
                std::vector<Object*> objects;
                for (size_t i = 0; i < c.pathIDs.size(); ++i)
                {
                    Object* object = nullptr;
                    // Leaves out positions 1, 4 and 7, which in that case are path ids 2, 5 and
                    // 11, so a null occurs among the objects of both classes.
                    if (!(c.nullEveryThird && i % 3 == 1))
                        object =
                            isReshaped(c.pathIDs[i])
                                ? static_cast<Object*>(Object::Produce(ReshapedAsset::GetTypeStatic(), 0,
                                                                       kMemBaseObject, kCreateObjectDefault))
                                : NewAsset(0);
                    objects.push_back(object);
                }
                std::vector<StoredAsset*> inner = {NewAsset(0), NewAsset(0)};
                const int64_t innerPathIDs[] = {5, 6};
                int nestedReads = 0;
                if (c.nested)
                    StoredAsset::s_WhileReading = [&](StoredAsset& outer)
                    {
                        // Position 1 is path id 2 in the nested case. The hook also runs for the
                        // other stored assets, those of the inner batch included, and the address
                        // test keeps it from starting further batches there.
                        if (&outer != objects[1])
                            return;
                        ++nestedReads;
                        Object* const innerObjects[] = {inner[0], inner[1]};
                        // The last argument is false here and true in the outer batch; the checks
                        // below expect the inner objects not to be persistent and the known outer
                        // ones to be.
                        file->ReadObjects(innerPathIDs, innerObjects, 2, 0, false);
                    };
                // Every object that is not null is handed over once its data is in, in order.
                struct Handed
                {
                    // Both lists are filled at the moment of the callback, so they record the
                    // order and show that the persistent state is already set when an object is
                    // handed over.
                    std::vector<Object*> objects;
                    std::vector<bool> persistent;
                } handed;
                LogCapture log;
                // The callback is a lambda without captures that receives its state through the
                // context pointer, so the address of the collecting struct goes in as the last
                // argument.
                file->ReadObjects(
                    c.pathIDs.data(), objects.data(), objects.size(), 0, true,
                    [](Object& object, void* context)
                    {
                        auto& into = *static_cast<Handed*>(context);
                        into.objects.push_back(&object);
                        into.persistent.push_back(object.IsPersistent());
                    },
                    &handed);
                // Cleared before the locals it refers to go away. Left set, it would also run
                // during reads of the next case.
                StoredAsset::s_WhileReading = nullptr;
                file->Release();
                EXPECT_TRUE(log.Messages().empty());
                EXPECT_EQ(nestedReads, c.nested ? 1 : 0);
                // Builds the expected callback record from the input: every object that is not
                // null, in the order given, with a flag that is true if its path id is in the
                // file. For {1, 8, 2, ...} the flags begin true, false, true.
                std::vector<Object*> notNull;
                std::vector<bool> known;
                for (size_t i = 0; i < objects.size(); ++i)
                    if (objects[i] != nullptr)
                    {
                        notNull.push_back(objects[i]);
                        known.push_back(isStored(c.pathIDs[i]) || isReshaped(c.pathIDs[i]));
                    }
                EXPECT_EQ(handed.objects, notNull);
                EXPECT_EQ(handed.persistent, known);
                if (c.nested)
                    for (size_t i = 0; i < 2; ++i)
                    {
                        // Path ids 5 and 6 are positions 4 and 5 of the written assets, the ones
                        // made from 5 and 9.
                        ExpectSameAsset(*inner[i], *stored[size_t(innerPathIDs[i] - 1)]);
                        EXPECT_FALSE(inner[i]->IsPersistent());
                    }
                for (size_t i = 0; i < objects.size(); ++i)
                {
                    const int64_t pathID = c.pathIDs[i];
                    SCOPED_TRACE(pathID);
                    if (objects[i] == nullptr)
                        continue;
                    // An object asked for under an unknown id is still handed over, but it must
                    // not become persistent.
                    const bool known = isStored(pathID) || isReshaped(pathID);
                    EXPECT_EQ(objects[i]->IsPersistent(), known);
                    if (isReshaped(pathID))
                    {
                        const auto& read = static_cast<const ReshapedAsset&>(*objects[i]);
                        EXPECT_EQ(read.m_Value, reshaped[size_t(pathID - 10)]->m_Value);
                        EXPECT_EQ(read.m_Extra, 0) << "a field the running layout does not have";
                    }
                    else if (isStored(pathID))
                        ExpectSameAsset(static_cast<const StoredAsset&>(*objects[i]),
                                        *stored[size_t(pathID - 1)]);
                    else
                        EXPECT_EQ(static_cast<const StoredAsset&>(*objects[i]).m_Value, 0) << "nothing read";
                }
            }
    }
    GetFileSystem()->ReleaseMemoryFileSystem();
}

// A file in memory is read where it lies: in either byte order and in any order of path ids the
// objects read as written, and an object whose stored size is shorter than its data reads only
// its own bytes and reports the mismatch.
TEST_F(PersistentManagerTests, AFileInMemoryReadsItsObjectsInPlaceInAnyOrder)
{
    // The three lists have 1, 3 and 4 values. The second asset, path id 2, is the one whose table
    // entry is damaged later, which is why it sits between two others.
    std::vector<StoredAsset*> written = {NewAsset(11), NewAsset(23), NewAsset(4)};
    written[1]->SetName("a name longer than the inline storage of a string");
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_TRUE(writer.AddObject(*written[i], int64_t(i + 1)));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("memory.assets", bytes));

        // One object at a time, or all in one batch.
        auto readAll = [&](const dynamic_array<uint8_t>& fileBytes, const std::vector<int64_t>& order,
                           std::vector<StoredAsset*>& read, bool batch = false)
        {
            // Opens the given bytes, reads the ids in the order given and releases the file. A
            // batch read waits until all the targets have been created; otherwise each object is
            // read as soon as it exists.
            SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
            ASSERT_EQ(file->InitializeReadFromMemory(fileBytes.data(), fileBytes.size(), 0),
                      SerializedFile::kInitReady);
            // Slots of path ids that are not in the order stay null, so callers may look only at
            // the ones they asked for.
            read.assign(written.size(), nullptr);
            std::vector<Object*> objects;
            for (int64_t pathID : order)
            {
                // A repeated id puts a new object into its slot: after {3, 1, 2, 2} the slot of
                // path id 2 holds the one from the second read, and that is the one compared.
                read[size_t(pathID - 1)] = NewAsset(0);
                objects.push_back(read[size_t(pathID - 1)]);
                if (!batch)
                    file->ReadObject(pathID, 0, false, nullptr, nullptr, *read[size_t(pathID - 1)]);
            }
            if (batch)
                file->ReadObjects(order.data(), objects.data(), objects.size(), 0, false);
            file->Release();
        };
        std::vector<StoredAsset*> read;
        {
            LogCapture log;
            readAll(bytes, {3, 1, 2, 2}, read);
            EXPECT_TRUE(log.Messages().empty());
            for (size_t i = 0; i < written.size(); ++i)
                ExpectSameAsset(*read[i], *written[i]);
        }

        // The table entry of path id 2 stores a size 4 bytes short.
        SerializedFile* probe = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(probe->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        // Copied by value, because the file that owns the table is released on the next line.
        // Position 1 is path id 2.
        const ObjectInfo second = probe->GetObjects()[1];
        probe->Release();
        uint32_t dataOffset;
        // The four header bytes from 12 hold the offset of the object data. The header is
        // big-endian whatever the order of the rest, so the swap happens in both passes of the
        // loop.
        std::memcpy(&dataOffset, bytes.data() + 12, 4);
        dataOffset = SwapBytes32(dataOffset);
        // Rebuilds the table entry as it is stored: eight bytes of path id, four of start and four
        // of size. ObjectInfo gives the start from the beginning of the file while the entry
        // counts from the data offset, hence the subtraction.
        uint8_t entry[16];
        int64_t pathID = 2;
        uint32_t start = second.byteStart - dataOffset, size = second.byteSize;
        // Unlike the header, the table follows the byte order of the file.
        if (bigEndian)
        {
            SwapEndianBytes(pathID);
            SwapEndianBytes(start);
            SwapEndianBytes(size);
        }
        std::memcpy(entry, &pathID, 8);
        std::memcpy(entry + 8, &start, 4);
        std::memcpy(entry + 12, &size, 4);
        // Finding the entry by its sixteen bytes spares the test from parsing the metadata in
        // front of it. Path id, start and size together make a chance match unlikely.
        uint8_t* found = std::search(bytes.begin(), bytes.end(), entry, entry + sizeof(entry));
        ASSERT_NE(found, bytes.end());
        uint32_t shorter = second.byteSize - 4;
        if (bigEndian)
            SwapEndianBytes(shorter);
        // The size is the last four bytes of the entry. The object data and the start stay as they
        // are, so what changes is where the read of this object has to stop.
        std::memcpy(found + 12, &shorter, 4);
        std::vector<std::string> alone;
        {
            LogCapture log;
            std::vector<StoredAsset*> damaged;
            readAll(bytes, {2}, damaged);
            EXPECT_FALSE(log.Messages().empty());
            // The name is transferred before the other fields, well ahead of the cut at the end,
            // so it still reads as written.
            EXPECT_STREQ(damaged[1]->GetName(), written[1]->GetName());
            EXPECT_TRUE(log.Contains("Mismatched serialization in the builtin class"));
            // Kept as the reference for the batch read below, which has to give the same messages
            // in the same order.
            for (const CapturedLog& entry : log.Messages())
                alone.push_back(entry.message);
        }
        {
            // In a batch, the damaged object between two others reports what it reports alone, and
            // the others read as written.
            LogCapture log;
            std::vector<StoredAsset*> damaged;
            // Path id 3 comes after the damaged object; if the reader carried its wrong end
            // position on, 3 would not read as written.
            readAll(bytes, {1, 2, 3}, damaged, true);
            std::vector<std::string> batched;
            for (const CapturedLog& entry : log.Messages())
                batched.push_back(entry.message);
            EXPECT_EQ(batched, alone);
            EXPECT_STREQ(damaged[1]->GetName(), written[1]->GetName());
            ExpectSameAsset(*damaged[0], *written[0]);
            ExpectSameAsset(*damaged[2], *written[2]);
        }
    }
}

// Long runs of one type are read by the class's run reader, 64 objects a call: a batch of 150
// reads as the objects one at a time read, with the same mismatch reports, where the runs break at
// an object of another class (read through its own transfer), at a null object and at a damaged
// entry (a size 4 bytes short, which the read passes, or 4 bytes long, short of which the read
// ends in bounds); the objects of a built-in resource file get their hide flags in a run as alone.
TEST_F(PersistentManagerTests, LongRunsOfOneTypeReadAsEachObjectOnItsOwn)
{
    constexpr int64_t kCount = 150;
    constexpr int64_t kDamaged = 70;
    // The lists of these assets have from 0 to 4 values, so neighbours in a run have different
    // sizes.
    std::vector<StoredAsset*> written;
    SerializedFileWriter writer;
    for (int64_t i = 0; i < kCount; ++i)
    {
        written.push_back(NewAsset(int32_t(i)));
        ASSERT_TRUE(writer.AddObject(*written.back(), i + 1));
    }
    dynamic_array<uint8_t> intact(kMemTest);
    ASSERT_TRUE(writer.WriteToMemory("runs.assets", intact));
    for (const int32_t change : {-4, 4})
    {
        SCOPED_TRACE(change < 0 ? "a size 4 bytes short" : "a size 4 bytes long");
        dynamic_array<uint8_t> bytes(kMemTest);
        // Starts from the intact bytes each time; otherwise the second pass would search for an
        // entry the first one had already changed.
        bytes.assign(intact.begin(), intact.end());
        // The table entry of kDamaged stores a size `change` bytes off.
        {
            SerializedFile* probe = SK_NEW(SerializedFile, kMemSerialization)();
            ASSERT_EQ(probe->InitializeReadFromMemory(bytes.data(), bytes.size(), 0),
                      SerializedFile::kInitReady);
            // Path ids count from 1, so the entry of path id 70 is at position 69.
            const ObjectInfo damaged = probe->GetObjects()[size_t(kDamaged - 1)];
            probe->Release();
            uint32_t dataOffset;
            std::memcpy(&dataOffset, bytes.data() + 12, 4);
            dataOffset = SwapBytes32(dataOffset);
            uint8_t entry[16];
            // The entry is put together in host order without swapping, which suits the byte order
            // the writer uses when it is given none.
            const uint32_t start = damaged.byteStart - dataOffset;
            std::memcpy(entry, &kDamaged, 8);
            std::memcpy(entry + 8, &start, 4);
            std::memcpy(entry + 12, &damaged.byteSize, 4);
            uint8_t* found = std::search(bytes.begin(), bytes.end(), entry, entry + sizeof(entry));
            ASSERT_NE(found, bytes.end());
            // The sum is taken in signed 64 bits, so that adding -4 to the unsigned size is plain
            // arithmetic.
            const uint32_t changed = uint32_t(int64_t(damaged.byteSize) + change);
            std::memcpy(found + 12, &changed, 4);
        }
        // What one pass over the file gave: the target objects by position, the messages logged,
        // and the objects in the order they were finished. The passes one by one and in a batch
        // fill the same struct, so they can be compared member by member.
        struct Read
        {
            std::vector<Object*> objects;
            std::vector<std::string> messages;
            std::vector<Object*> handed;
        };
        // Every object is a stored asset but the 30th and the 100th (derived ones); the 120th is null.
        auto readAll = [&](bool batch, uint32_t flags, Read& read)
        {
            // Opens the damaged bytes with the given flags and reads all 150 path ids, one by one
            // or in a batch. A new file each time keeps the two passes from sharing a reader.
            SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
            ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), flags),
                      SerializedFile::kInitReady);
            std::vector<int64_t> pathIDs;
            for (int64_t i = 0; i < kCount; ++i)
            {
                pathIDs.push_back(i + 1);
                // Positions 29 and 99 are path ids 30 and 100. The file stores plain stored assets
                // there; a derived target can take them because its stored fields are the same.
                const RTTI* type =
                    i == 29 || i == 99 ? DerivedStoredAsset::GetTypeStatic() : StoredAsset::GetTypeStatic();
                read.objects.push_back(
                    i == 119 ? nullptr : Object::Produce(type, 0, kMemBaseObject, kCreateObjectDefault));
            }
            // The counter is static and adds up over reads, so it starts from zero for each pass.
            DerivedStoredAsset::s_Reads = 0;
            LogCapture log;
            if (batch)
            {
                file->ReadObjects(
                    pathIDs.data(), read.objects.data(), read.objects.size(), 0, true,
                    [](Object& object, void* context)
                    { static_cast<Read*>(context)->handed.push_back(&object); },
                    &read);
            }
            else
            {
                for (size_t i = 0; i < read.objects.size(); ++i)
                    if (read.objects[i] != nullptr)
                    {
                        file->ReadObject(pathIDs[i], 0, true, nullptr, nullptr, *read.objects[i]);
                        // ReadObject gets no callback here, so the order is noted by hand to match
                        // what the batch records.
                        read.handed.push_back(read.objects[i]);
                    }
            }
            file->Release();
            // Two derived targets give two counted reads in either pass. A run reader that took
            // them for plain stored assets would leave the count at 0.
            EXPECT_EQ(DerivedStoredAsset::s_Reads, 2)
                << "the derived objects read through their own transfer";
            for (const CapturedLog& entry : log.Messages())
                read.messages.push_back(entry.message);
        };
        for (const uint32_t flags : {0u, uint32_t(kBuiltinResourceFile)})
        {
            SCOPED_TRACE(flags != 0 ? "a built-in resource file" : "a file");
            Read alone, batched;
            readAll(false, flags, alone);
            readAll(true, flags, batched);
            // The damaged object's read of a short size goes out of bounds (reported) and ends short
            // (the mismatch); of a long size it ends before the range's end (the mismatch alone).
            ASSERT_EQ(alone.messages.size(), change < 0 ? 2u : 1u);
            EXPECT_NE(alone.messages.back().find("Mismatched serialization in the builtin class"),
                      std::string::npos);
            EXPECT_EQ(batched.messages, alone.messages);
            std::vector<Object*> notNull;
            for (Object* object : batched.objects)
                if (object != nullptr)
                    notNull.push_back(object);
            EXPECT_EQ(batched.handed, notNull);
            // The batched object is compared with the one read alone at every position, the
            // damaged one included: even where the data is wrong, both ways have to give the same
            // result.
            for (size_t i = 0; i < batched.objects.size(); ++i)
            {
                SCOPED_TRACE(i);
                if (batched.objects[i] == nullptr)
                    continue;
                const auto& one = static_cast<const StoredAsset&>(*alone.objects[i]);
                const auto& other = static_cast<const StoredAsset&>(*batched.objects[i]);
                ExpectSameAsset(other, one);
                EXPECT_EQ(other.m_Other.GetInstanceID(), one.m_Other.GetInstanceID());
                EXPECT_TRUE(other.IsPersistent());
                // A built-in resource file gives its objects the hide flags 0x3F, an ordinary file
                // gives none.
                EXPECT_EQ(other.GetHideFlags(), flags != 0 ? 0x3Fu : 0u);
                EXPECT_EQ(one.GetHideFlags(), other.GetHideFlags());
                // The damaged object is left out here because its read may stop short of what was
                // written; that it equals the one read alone was checked above.
                if (int64_t(i) + 1 != kDamaged)
                    ExpectSameAsset(other, *written[i]);
            }
            // Each pass creates 149 objects. With two passes for each of two flags and two damaged
            // sizes, 1192 would pile up by the end of the test.
            for (Read* read : {&alone, &batched})
                for (Object* object : read->objects)
                    if (object != nullptr)
                        Object::DeleteObjectInternal(object);
        }
    }
}

TEST_F(PersistentManagerTests, TwoFilesReferringToTheSameObjectOfAThirdResolveToOneID)
{
    SerializedFileWriter sharedWriter;
    sharedWriter.AddObject(*NewAsset(70), 7);
    const std::string shared = WriteFile(sharedWriter, "shared.assets");
    // This id is the common point of the test: both referring files store the path and path id
    // behind it, and reading either has to lead back to the same number.
    const int32_t sharedID = Manager().GetInstanceIDFromPathAndFileID(shared.c_str(), 7);
    Object* sharedObject = Manager().LoadObject(sharedID);
    ASSERT_NE(sharedObject, nullptr);

    std::string paths[2];
    for (int i = 0; i < 2; ++i)
    {
        StoredAsset* referring = NewAsset(i);
        // The reference is made from the id alone. The writer has to turn it back into a path and
        // a path id, which is why the file ends up with an external entry.
        referring->m_Other = PPtr<StoredAsset>(sharedID);
        SerializedFileWriter writer;
        writer.AddObject(*referring, 1);
        paths[i] = WriteFile(writer, "level" + std::to_string(i));
        SerializedFile* file = Manager().GetSerializedFile(paths[i].c_str());
        ASSERT_NE(file, nullptr);
        // One reference to one other file gives exactly one external, stored under the path the
        // shared file was written to.
        ASSERT_EQ(file->GetExternals().size(), 1u);
        EXPECT_EQ(file->GetExternals()[0].pathName, shared.c_str());
    }
    StoredAsset* a = Load(paths[0], 1);
    StoredAsset* b = Load(paths[1], 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_Other.GetInstanceID(), sharedID);
    EXPECT_EQ(b->m_Other.GetInstanceID(), sharedID);
    // A file id the file does not declare, and path id 0, resolve to nothing.
    Manager().Lock();
    // The index names the referring file, whose externals the lookups go through. The checks up to
    // Unlock are EXPECTs, since an ASSERT that failed would leave the test with the manager still
    // locked.
    const int32_t index = Manager().InsertPathName(paths[0].c_str(), false);
    // The first number is the file id and the second the path id. File id 1 is the only external
    // here, so 2 is out of range; {1, 7} is the one pair that reaches the shared asset.
    EXPECT_EQ(Manager().LocalFileObjectIDToInstanceID({2, 7}, index), 0);
    EXPECT_EQ(Manager().LocalFileObjectIDToInstanceID({1, 0}, index), 0);
    EXPECT_EQ(Manager().LocalFileObjectIDToInstanceID({1, 7}, index), sharedID);
    Manager().Unlock();
}

TEST_F(PersistentManagerTests, UnsupportedAndInvalidFilesGiveTheirLoadResultAndText)
{
    SerializedFileWriter writer;
    writer.AddObject(*NewAsset(1), 1);
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(writer.WriteToMemory("newer", bytes));
    // The format version is the big-endian word at bytes 8 to 11, so byte 11 is its lowest: 17
    // becomes 18 while the rest of the file stays well formed.
    bytes[11] = 18; // format version 18
    const std::string newer = WriteBytes(bytes, "newer");
    // Version 1 stands for a file that is refused for another reason than being too new.
    bytes[11] = 1;
    const std::string invalid = WriteBytes(bytes, "invalid");

    EXPECT_EQ(Manager().GetSerializedFile(newer.c_str()), nullptr);
    EXPECT_EQ(
        std::string(Manager().GetLoadErrorMessage(newer.c_str()).c_str()),
        "Failed to load '" + newer +
            "' because its serialized file version is higher than what this version of Vexel supports.");
    // The file was not asked for before this call, so the text has to come from examining it here
    // and not from an earlier failed load.
    EXPECT_EQ(std::string(Manager().GetLoadErrorMessage(invalid.c_str()).c_str()),
              "Unknown error occurred while loading '" + invalid + "'.");
    // A path without a file gives no text at all, which keeps "not there" apart from "cannot be
    // read".
    EXPECT_TRUE(Manager().GetLoadErrorMessage((m_Temp / "missing").c_str()).empty());
}

TEST_F(PersistentManagerTests, AVersionEightFileWithARecursiveTypeTreeOpens)
{
    // Files before version 16 store class ids in 16 bits: a text asset (49) stands for any class.
    auto* asset = static_cast<TextAsset*>(
        Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName("notes");
    asset->SetScript("written by an older program");
    asset->SetPathName("Assets/notes.txt");
    TypeTree tree(kMemTest);
    // The tree describes the running layout of the class. It is stored with the object, so the
    // file says itself how its data is laid out.
    GenerateTypeTree(*asset, tree);
    dynamic_array<uint8_t> data(kMemTest);
    WriteObjectToMemory(*asset, data, kPersistentPointersInFileForm);

    // Version 8: the objects' data first, then the metadata, whose first byte is the endianness.
    dynamic_array<uint8_t> metadata(kMemTest);
    // The two helpers append host-order values of four and two bytes. The metadata mixes both
    // sizes without padding, so the order and width of the calls below are the format.
    auto word = [&](uint32_t v)
    { metadata.insert(metadata.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    auto half = [&](uint16_t v)
    { metadata.insert(metadata.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2); };
    metadata.push_back(0); // little-endian
    const char version[] = "5.5.1v1";
    // sizeof counts the terminating zero: seven characters and the zero make eight bytes.
    metadata.insert(metadata.end(), reinterpret_cast<const uint8_t*>(version),
                    reinterpret_cast<const uint8_t*>(version) + sizeof(version));
    word(uint32_t(SerializedFile::kTargetPlatform));
    word(1);                            // one type
    // The object's entry below repeats this key, and that is what ties the object to its type.
    word(uint32_t(ClassID::TextAsset)); // its key
    AppendRecursiveTree(tree, 0, metadata);
    word(0);                                     // reserved
    word(1);                                     // one object
    word(5);                                     // path id
    // The data follows the header directly. The header's data offset stays zero, so this start
    // counts from the beginning of the file.
    word(uint32_t(SerializedFile::kHeaderSize)); // byte start
    word(uint32_t(data.size()));
    word(uint32_t(ClassID::TextAsset)); // type key
    half(uint16_t(ClassID::TextAsset)); // class id
    half(0);
    word(0);               // externals
    metadata.push_back(0); // user information

    dynamic_array<uint8_t> file(kMemTest);
    // Reserves a header of zeros, filled in at the end when the sizes are known. The words that
    // are not set later remain zero.
    file.resize_initialized(SerializedFile::kHeaderSize, 0);
    file.insert(file.end(), data.begin(), data.end());
    file.insert(file.end(), metadata.begin(), metadata.end());
    // Header words are big-endian even though the metadata declares little-endian, so each value
    // is swapped before it is stored.
    auto bigEndian = [&](size_t at, uint32_t v)
    {
        v = SwapBytes32(v);
        std::memcpy(file.data() + at, &v, 4);
    };
    // Metadata size, file size and format version take the first three words. The metadata lies at
    // the end of the file, so the reader can find it from the first two.
    bigEndian(0, uint32_t(metadata.size()));
    bigEndian(4, uint32_t(file.size()));
    bigEndian(8, 8);
    const std::string path = WriteBytes(file, "old.assets");

    // Path id 5 is the one written into the object's table entry above.
    const int32_t id = Manager().GetInstanceIDFromPathAndFileID(path.c_str(), 5);
    LogCapture log;
    Object* object = Manager().LoadObject(id);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->Is<TextAsset>());
    const auto* read = static_cast<const TextAsset*>(object);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_STREQ(read->GetName(), "notes");
    // Name, script and path name are compared one by one; a wrong width or alignment in the stored
    // tree would shift the later ones.
    EXPECT_EQ(read->GetScript(), asset->GetScript());
    EXPECT_EQ(read->GetPathName(), asset->GetPathName());
    EXPECT_EQ(Manager().GetSerializedFile(path.c_str())->GetFormatVersion(), 8u);
}

TEST_F(PersistentManagerTests, MetadataThatDoesNotHoldTogetherIsRefused)
{
    SerializedFileWriter writer;
    writer.AddObject(*NewAsset(3), 1);
    dynamic_array<uint8_t> good(kMemTest);
    ASSERT_TRUE(writer.WriteToMemory("good", good));
    auto open = [](const dynamic_array<uint8_t>& bytes)
    {
        // The result is taken before the file is released, and the file is released whether it
        // opened or not.
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        const int32_t result = file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0);
        file->Release();
        return result;
    };
    // The undamaged bytes have to open; otherwise the refusals below would prove nothing about the
    // damage.
    ASSERT_EQ(open(good), SerializedFile::kInitReady);
    // The first header word, big-endian like the rest of the header. It bounds the truncation and
    // the byte-by-byte loop below.
    uint32_t metadataSize = SwapBytes32(*reinterpret_cast<const uint32_t*>(good.data()));

    struct Case
    {
        const char* what;
        std::function<void(dynamic_array<uint8_t>&)> damage;
    };
    // Each case changes a private copy. The first two and the truncated one make the sizes in the
    // header disagree with the bytes present, such as a stated file size one byte above the real
    // one; the last leaves 12 bytes, less than the header.
    const Case cases[] = {
        {"metadata larger than the file",
         [](dynamic_array<uint8_t>& b)
         {
             uint32_t v = SwapBytes32(0x7FFFFFF0u);
             std::memcpy(b.data(), &v, 4);
         }},
        {"file size beyond the data",
         [](dynamic_array<uint8_t>& b)
         {
             uint32_t v = SwapBytes32(uint32_t(b.size() + 1));
             std::memcpy(b.data() + 4, &v, 4);
         }},
        {"endianness byte 2", [](dynamic_array<uint8_t>& b) { b[16] = 2; }},
        {"truncated metadata", [&](dynamic_array<uint8_t>& b)
         { b.resize_uninitialized(SerializedFile::kHeaderSize + metadataSize / 2); }},
        {"too short for a header", [](dynamic_array<uint8_t>& b) { b.resize_uninitialized(12); }},
    };
    for (const Case& c : cases)
    {
        // A copy for each case, so the damage does not add up.
        dynamic_array<uint8_t> bytes = good;
        c.damage(bytes);
        LogCapture log;
        EXPECT_EQ(open(bytes), SerializedFile::kInitInvalid) << c.what;
    }

    // Every byte of the metadata changed in turn: whatever it then says, the file either opens or
    // is refused, and reading its objects stays inside the data.
    for (size_t at = SerializedFile::kHeaderSize; at < SerializedFile::kHeaderSize + metadataSize; ++at)
    {
        dynamic_array<uint8_t> bytes = good;
        // XOR with a value other than zero is sure to change the byte; 0 becomes 0xA5, for
        // example.
        bytes[at] ^= 0xA5;
        LogCapture log;
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        // Either result is accepted, since some bytes, such as those of a name, can change without
        // making the file invalid. The checks apply to the files that open.
        if (file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0) == SerializedFile::kInitReady)
            for (const ObjectInfo& info : file->GetObjects())
            {
                // The sum is taken in 64 bits. In 32 bits a huge start and size could wrap round
                // to a small number and pass.
                EXPECT_LE(uint64_t(info.byteStart) + info.byteSize, bytes.size());
                // The cast turns a negative index into a very large one, so this single comparison
                // catches both ends of the range.
                EXPECT_LT(size_t(info.typeIndex), file->GetTypes().size());
            }
        file->Release();
    }
}

TEST_F(PersistentManagerTests, AFileOfABundleResolvesOnlyArchiveAndBuiltinExternals)
{
    SerializedFileWriter bundleWriter;
    bundleWriter.AddObject(*NewAsset(30), 3);
    const std::string bundleSource = WriteFile(bundleWriter, "bundle-b");
    // Makes the file on disk known under the archive path. From here on it is addressed by that
    // path, as the file of a bundle would be.
    ASSERT_TRUE(Manager().LoadExternalStream("archive:/CAB-b/CAB-b", bundleSource.c_str(), 0));
    const int32_t inBundle = Manager().GetInstanceIDFromPathAndFileID("archive:/CAB-b/CAB-b", 3);
    ASSERT_NE(Manager().LoadObject(inBundle), nullptr);
    SerializedFileWriter plainWriter;
    plainWriter.AddObject(*NewAsset(40), 4);
    const std::string plain = WriteFile(plainWriter, "plain.assets");

    // Targets named by path only: the ids exist, the files are never opened through the bundle.
    const struct
    {
        // The path id of the referring object in the bundle, the file its reference names, and
        // whether the reference may survive loading. The refused targets are an ordinary file, two
        // archive paths that climb out with ".." behind a slash or a backslash, and a relative
        // path.
        int64_t pathID;
        std::string target;
        bool resolves;
    } kCases[] = {
        {1, "archive:/CAB-b/CAB-b", true},
        {2, "library/vexel default resources", true},
        {3, plain, false},
        {4, "archive:/CAB-b/../../etc/passwd", false},
        {5, "Archive:/CAB-b/..\\CAB-c", false},
        {6, "../level0", false},
    };
    SerializedFileWriter writer;
    dynamic_array<int32_t> targets(kMemTest);
    for (const auto& c : kCases)
    {
        // The archive file really holds an object at path id 3. For the other targets 9 is just a
        // number, because the test compares ids and does not load what they name.
        const int64_t targetPathID = c.target == "archive:/CAB-b/CAB-b" ? 3 : 9;
        targets.push_back(Manager().GetInstanceIDFromPathAndFileID(c.target.c_str(), targetPathID));
        StoredAsset* referring = NewAsset(int32_t(c.pathID));
        // The reference is stored whatever its target: writing does not filter, so the decision
        // falls when the bundle file is read.
        referring->m_Other = PPtr<StoredAsset>(targets.back());
        writer.AddObject(*referring, c.pathID);
    }
    const std::string source = WriteFile(writer, "bundle-a");

    // Starts before the bundle is opened, so messages from opening it and from loading its objects
    // are both counted.
    LogCapture log;
    ASSERT_TRUE(Manager().LoadExternalStream("archive:/CAB-a/CAB-a", source.c_str(), 0));
    size_t refused = 0;
    for (size_t i = 0; i < std::size(kCases); ++i)
    {
        SCOPED_TRACE(kCases[i].target);
        // A refused reference costs the object just that reference: it loads all the same, with
        // m_Other set to 0.
        StoredAsset* read = Load("archive:/CAB-a/CAB-a", kCases[i].pathID);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_Other.GetInstanceID(), kCases[i].resolves ? targets[i] : 0);
        if (!kCases[i].resolves)
        {
            ++refused;
            EXPECT_TRUE(
                log.Contains("The asset bundle file 'archive:/CAB-a/CAB-a' refers to '" + kCases[i].target +
                             "', which is not a file of an asset bundle or a built-in resource file"));
        }
    }
    // One message for each refused target, four here, and none for the two that resolve.
    EXPECT_EQ(log.Messages().size(), refused);

    // The same bytes opened as an ordinary file keep every reference.
    StoredAsset* outside = Load(source, 3);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->m_Other.GetInstanceID(), targets[2]);
}

namespace
{
// Puts a colour next to an ordinary integer, so that one swap has to treat two four-byte fields
// differently. The same Transfer describes the type to the tree generator and writes the data,
// which keeps tree and bytes in step.
struct ColourAndCount
{
    ColorRGBA32 colour;
    int32_t count = 0;
    static const char* GetTypeString() { return "ColourAndCount"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(colour, "colour");
        transfer.Transfer(count, "count");
    }
};
} // namespace

// The bytes of a colour of four bytes are r, g, b, a in either byte order: swapping the data of a
// file leaves them as they are and reverses the other values.
TEST(SerializedFileWriterSwap, AColourOfFourBytesKeepsItsBytesWhileOtherValuesAreReversed)
{
    ColourAndCount value;
    // On a little-endian host the four bytes of this number lie in memory as 1, 2, 3, 4, and those
    // of the count as 0D, 0C, 0B, 0A.
    value.colour.SetUInt32(0x04030201u);
    value.count = 0x0A0B0C0D;
    TypeTree tree(kMemTempAlloc);
    TypeTreeGenerator generator(0, tree);
    // The swap sees nothing but bytes; the tree tells it where each value begins and how wide it
    // is.
    generator.Transfer(value, "Base");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer;
    writer.GetCachedWriter().InitWrite(memory);
    value.Transfer(writer);
    // The writer works through a cache, so the array is complete only after this call and must not
    // be swapped before it.
    writer.CompleteWriting();
    ASSERT_TRUE(SwapBytesAlongTypeTree(tree, bytes, true));
    // The count comes out as 0A, 0B, 0C, 0D. Had the colour been reversed as one four-byte value
    // too, the result would begin with 4, 3, 2, 1.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              (std::vector<uint8_t>{1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D}));
}
