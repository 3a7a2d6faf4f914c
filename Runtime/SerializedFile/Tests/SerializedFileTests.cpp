#include <gtest/gtest.h>
#include <cstring>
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
