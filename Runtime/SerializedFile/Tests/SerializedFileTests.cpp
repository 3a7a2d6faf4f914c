#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class SerializedFileTests : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};

// Writes the little-endian metadata of a file without type trees and lays it out after the header.
class MetadataBuilder
{
public:
    explicit MetadataBuilder(uint32_t version) : m_Version(version) {}

    template <class T> void Put(T value)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    void PutText(const char* text)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + std::strlen(text) + 1);
    }
    void Align()
    {
        while ((m_Bytes.size() % 4) != 0)
            m_Bytes.push_back(0);
    }
    // The header, the metadata, and `dataSize` zero bytes of objects' data.
    dynamic_array<uint8_t> Finish(uint32_t dataSize) const
    {
        const uint32_t dataOffset = uint32_t(SerializedFile::kHeaderSize + m_Bytes.size());
        dynamic_array<uint8_t> file(kMemTest);
        file.resize_initialized(dataOffset + dataSize, 0);
        auto bigEndian = [&](size_t at, uint32_t v)
        {
            v = SwapBytes32(v);
            std::memcpy(file.data() + at, &v, 4);
        };
        bigEndian(0, uint32_t(m_Bytes.size()));
        bigEndian(4, uint32_t(file.size()));
        bigEndian(8, m_Version);
        bigEndian(12, dataOffset);
        std::memcpy(file.data() + SerializedFile::kHeaderSize, m_Bytes.data(), m_Bytes.size());
        return file;
    }

private:
    uint32_t m_Version;
    dynamic_array<uint8_t> m_Bytes{kMemTest};
};

// An object table of formats 15 and 16 in which every object has a type of its own, and every
// object of a shared type another script index, is read in one pass: each object finds its type
// and whether its type is in use without going over the objects and types before it. The table is
// large enough that a reader going over them for each object does not finish within the test's
// time limit.
TEST_F(SerializedFileTests, AHugeObjectTableOfVersionsFifteenAndSixteenOpens)
{
    constexpr int32_t kOwnTypes = 400000;
    constexpr int32_t kSharingObjects = 400000;
    constexpr int16_t kScripts = 0x7FFF;
    constexpr int32_t kClassID = 1;
    for (const uint32_t version : {15u, 16u})
    {
        SCOPED_TRACE(version);
        MetadataBuilder metadata(version);
        metadata.PutText(SerializedFile::kEngineVersion);
        metadata.Put<int32_t>(SerializedFile::kTargetPlatform);
        metadata.Put<uint8_t>(0); // no type trees
        // The types: one for each object of its own, then the shared one (the last).
        metadata.Put<int32_t>(kOwnTypes + 1);
        for (int32_t t = 0; t <= kOwnTypes; ++t)
        {
            if (version == 16)
            {
                metadata.Put<int32_t>(kClassID);
                metadata.Put<uint8_t>(0);
            }
            else
            {
                // A negative key: the type takes the class id of its first object.
                metadata.Put<int32_t>(-1 - t);
                for (int word = 0; word < 4; ++word)
                    metadata.Put<uint32_t>(0); // script id
            }
            for (int word = 0; word < 4; ++word)
                metadata.Put<uint32_t>(0); // old type hash
        }
        const int32_t objectCount = kOwnTypes + kSharingObjects;
        metadata.Put<int32_t>(objectCount);
        for (int32_t i = 0; i < objectCount; ++i)
        {
            const bool own = i < kOwnTypes;
            metadata.Align();
            metadata.Put<int64_t>(i + 1);        // path id
            metadata.Put<uint32_t>(uint32_t(i)); // byte start
            metadata.Put<uint32_t>(1);           // byte size
            const int32_t type = own ? i : kOwnTypes;
            metadata.Put<int32_t>(version == 16 ? type : -1 - type);
            if (version == 15)
                metadata.Put<uint16_t>(uint16_t(kClassID));
            metadata.Put<int16_t>(own ? int16_t(-1) : int16_t((i - kOwnTypes) % kScripts)); // script index
            metadata.Put<uint8_t>(0);                                                       // stripped
        }
        metadata.Put<int32_t>(kScripts);
        for (int32_t s = 0; s < kScripts; ++s)
        {
            metadata.Put<int32_t>(0);
            metadata.Align();
            metadata.Put<int64_t>(s + 1);
        }
        metadata.Put<int32_t>(0); // externals
        metadata.PutText("");     // user information
        const dynamic_array<uint8_t> bytes = metadata.Finish(uint32_t(objectCount));

        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        const dynamic_array<ObjectInfo>& objects = file->GetObjects();
        const dynamic_array<SerializedType>& types = file->GetTypes();
        ASSERT_EQ(objects.size(), size_t(objectCount));
        // The shared type keeps its first object's script index; each other script index gets a
        // type of its own, found again by the objects that share it.
        EXPECT_EQ(types.size(), size_t(kOwnTypes + kScripts));
        for (const int32_t i : {0, kOwnTypes - 1})
            EXPECT_EQ(objects[size_t(i)].typeIndex, i);
        for (int32_t s = 0; s < kScripts; ++s)
        {
            const ObjectInfo& first = objects[size_t(kOwnTypes + s)];
            const ObjectInfo& again = objects[size_t(kOwnTypes + s + kScripts)];
            EXPECT_EQ(first.typeIndex, again.typeIndex);
            ASSERT_EQ(types[size_t(first.typeIndex)].scriptTypeIndex, s);
            EXPECT_EQ(types[size_t(first.typeIndex)].classID, kClassID);
        }
        file->Release();
    }
}
} // namespace

// Objects are found by path id in any order of asking, whatever entry was found before, and runs
// of consecutive entries of one stored type are measured from the path ids a loader lists.
TEST_F(SerializedFileTests, ObjectsAreFoundInAnyOrderAndRunsOfOneTypeAreMeasured)
{
    struct Entry
    {
        int64_t pathID;
        int32_t type;
    };
    // Path ids with gaps; types 0 and 1 of two classes.
    const Entry entries[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {10, 0}, {11, 0}, {50, 1}};
    const int32_t classIDs[] = {1, 4};
    MetadataBuilder metadata(16);
    metadata.PutText(SerializedFile::kEngineVersion);
    metadata.Put<int32_t>(SerializedFile::kTargetPlatform);
    metadata.Put<uint8_t>(0); // no type trees
    metadata.Put<int32_t>(2);
    for (int32_t classID : classIDs)
    {
        metadata.Put<int32_t>(classID);
        metadata.Put<uint8_t>(0);
        for (int word = 0; word < 4; ++word)
            metadata.Put<uint32_t>(0); // old type hash
    }
    metadata.Put<int32_t>(int32_t(std::size(entries)));
    for (size_t i = 0; i < std::size(entries); ++i)
    {
        metadata.Align();
        metadata.Put<int64_t>(entries[i].pathID);
        metadata.Put<uint32_t>(uint32_t(i)); // byte start
        metadata.Put<uint32_t>(1);           // byte size
        metadata.Put<int32_t>(entries[i].type);
        metadata.Put<int16_t>(-1); // no script
        metadata.Put<uint8_t>(0);  // not stripped
    }
    metadata.Put<int32_t>(0); // scripts
    metadata.Put<int32_t>(0); // externals
    metadata.PutText("");     // user information
    const dynamic_array<uint8_t> bytes = metadata.Finish(uint32_t(std::size(entries)));
    SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
    ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
    const RTTI* records[2] = {file->GetTypes()[0].type, file->GetTypes()[1].type};
    ASSERT_NE(records[0], records[1]);

    const std::vector<int64_t> orders[] = {
        {1, 2, 3, 4, 5, 10, 11, 50},
        {50, 11, 10, 5, 4, 3, 2, 1},
        {4, 1, 50, 2, 11, 3, 10, 5},
        // Unknown ids between known ones, and ids one and many places away from a known one.
        {0, 1, 6, 2, 12, 11, 9, 10, 49, 50, 51, -5, 3, INT64_MAX, 4, INT64_MIN, 5},
    };
    for (const std::vector<int64_t>& order : orders)
        for (int64_t pathID : order)
        {
            const Entry* entry = std::find_if(std::begin(entries), std::end(entries),
                                              [&](const Entry& e) { return e.pathID == pathID; });
            const bool known = entry != std::end(entries);
            EXPECT_EQ(file->IsAvailable(pathID), known) << pathID;
            EXPECT_EQ(file->GetTypeRecord(pathID), known ? records[entry->type] : nullptr) << pathID;
        }

    struct RunCase
    {
        std::vector<int64_t> pathIDs;
        size_t length;
        int32_t type; // -1: no record
    };
    const RunCase runs[] = {
        {{1, 2, 3, 4, 5}, 3, 0},
        {{4, 5, 10}, 2, 1},
        {{10, 11, 50}, 2, 0},
        {{2, 3}, 2, 0},
        {{1, 3}, 1, 0},  // an entry left out ends the run
        {{3, 2}, 1, 0},  // so does going backwards
        {{5, 10}, 1, 1}, // consecutive entries of another type
        {{11, 50, 51}, 1, 0},
        {{50, 51}, 1, 1}, // past the last entry
        {{7, 10}, 1, -1}, // an unknown first path id
        {{}, 0, -1},
    };
    for (const RunCase& run : runs)
    {
        const RTTI* type = records[0];
        EXPECT_EQ(file->GetTypeRun(run.pathIDs.data(), run.pathIDs.size(), type), run.length)
            << testing::PrintToString(run.pathIDs);
        EXPECT_EQ(type, run.type < 0 ? nullptr : records[run.type]) << testing::PrintToString(run.pathIDs);
        // The entries near the run are still found afterwards.
        EXPECT_EQ(file->GetTypeRecord(1), records[0]);
        EXPECT_EQ(file->GetTypeRecord(50), records[1]);
    }
    file->Release();
}
