// Loading "global-metadata.dat": mapping from the data folder, and refusing files whose header
// does not fit them. Files here are assembled by hand; the builder's tests load full programs.
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <vector>
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace qorv::vm
{

namespace
{

// A header, one string area ("" and "mscorlib.dll") and every other table empty.
std::vector<uint32_t> MinimalFile(size_t* size)
{
    const char strings[] = "\0mscorlib.dll"; // 14 bytes with the final 0
    std::vector<uint32_t> words((sizeof(QorvGlobalMetadataHeader) + sizeof(strings) + 3) / 4, 0);
    auto* header = reinterpret_cast<QorvGlobalMetadataHeader*>(words.data());
    header->sanity = kQorvMetadataSanity;
    header->version = kQorvMetadataVersion;
    for (QorvMetadataTableRange& t : header->tables)
        t = {static_cast<int32_t>(sizeof(QorvGlobalMetadataHeader)), 0};
    header->tables[kMetadataStrings] = {static_cast<int32_t>(sizeof(QorvGlobalMetadataHeader)),
                                        static_cast<int32_t>(sizeof(strings))};
    memcpy(reinterpret_cast<uint8_t*>(words.data()) + sizeof(QorvGlobalMetadataHeader), strings,
           sizeof(strings));
    *size = sizeof(QorvGlobalMetadataHeader) + sizeof(strings);
    return words;
}

void WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class MetadataLoaderTest : public TempFolderTest
{
protected:
    std::string MetadataFolder()
    {
        const std::string folder = m_Temp / "Metadata";
        mkdir(folder.c_str(), 0755);
        return folder;
    }
};

TEST_F(MetadataLoaderTest, MapsTheFileUnderTheDataFolder)
{
    size_t size;
    const std::vector<uint32_t> file = MinimalFile(&size);
    WriteBytes(MetadataFolder() + "/global-metadata.dat", file.data(), size);

    MetadataFile loaded = MetadataLoader::LoadMetadataFile(m_Temp.Path().c_str(), "global-metadata.dat");
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_TRUE(loaded.IsMapped());
    EXPECT_EQ(loaded.Size(), size);
    EXPECT_STREQ(loaded.GetString(1), "mscorlib.dll");
    EXPECT_EQ(loaded.Count<QorvTypeDefinition>(), 0);
    EXPECT_EQ(loaded.Count(kMetadataStrings), 14);
    MetadataLoader::UnloadMetadataFile(loaded);
    EXPECT_FALSE(loaded.IsValid());
}

TEST_F(MetadataLoaderTest, MissingOrUnusableFilesAreRefusedWithOneError)
{
    size_t size;
    const std::vector<uint32_t> file = MinimalFile(&size);
    const std::string folder = MetadataFolder();
    WriteBytes(folder + "/short.dat", file.data(), 100);
    WriteBytes(folder + "/empty.dat", file.data(), 0);
    mkdir((folder + "/directory.dat").c_str(), 0755);
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"missing.dat", "No such file or directory"},
        {"short.dat", "the file is 100 bytes, shorter than its 256-byte header"},
        {"empty.dat", "the file is 0 bytes"},
        {"directory.dat", "not a regular file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        MetadataFile loaded = MetadataLoader::LoadMetadataFile(m_Temp.Path().c_str(), c.name);
        EXPECT_FALSE(loaded.IsValid());
        ASSERT_EQ(capture.Count(kLogTypeError), 1u);
        const std::string& message = capture.Messages()[0].message;
        EXPECT_NE(message.find(folder + "/" + c.name), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST_F(MetadataLoaderTest, HeaderPairsMustLieInsideTheFile)
{
    struct Case
    {
        const char* name;
        QorvMetadataTable table;
        QorvMetadataTableRange range;
        const char* expected;
    };
    const Case cases[] = {
        {"beyond the end", kMetadataTypeDefinitions, {256, 120}, "lies outside the file"},
        // 0x7FFFFF00 + 0x7FFFFF00 wraps in 32 bits; the check uses 64-bit sums.
        {"sum wraps in 32 bits", kMetadataMethods, {0x7FFFFF00, 0x7FFFFF00}, "lies outside the file"},
        {"negative offset", kMetadataFields, {-8, 16}, "negative offset or size"},
        {"record table not aligned", kMetadataImages, {258, 0}, "not a multiple of 4"},
        {"partial record", kMetadataAssemblies, {256, 12}, "not a multiple of its 68-byte records"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t size;
        std::vector<uint32_t> file = MinimalFile(&size);
        reinterpret_cast<QorvGlobalMetadataHeader*>(file.data())->tables[c.table] = c.range;
        LogCapture capture;
        EXPECT_FALSE(MetadataLoader::LoadMetadataFromMemory(file.data(), size).IsValid());
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_NE(capture.Messages()[0].message.find(c.expected), std::string::npos)
            << capture.Messages()[0].message;
        EXPECT_NE(capture.Messages()[0].message.find(GetMetadataTableName(c.table)), std::string::npos);
    }
    // Tables the runtime never reads may hold anything.
    size_t size;
    std::vector<uint32_t> file = MinimalFile(&size);
    reinterpret_cast<QorvGlobalMetadataHeader*>(file.data())->tables[kMetadataUnused80] = {-1, 0x7FFFFFFF};
    EXPECT_TRUE(MetadataLoader::LoadMetadataFromMemory(file.data(), size).IsValid());
}

TEST_F(MetadataLoaderTest, MemoryInputMustBeAlignedAndPresent)
{
    size_t size;
    std::vector<uint32_t> file = MinimalFile(&size);
    std::vector<uint8_t> shifted(size + 1);
    memcpy(shifted.data() + 1, file.data(), size);
    LogCapture capture;
    EXPECT_FALSE(MetadataLoader::LoadMetadataFromMemory(shifted.data() + 1, size).IsValid());
    EXPECT_FALSE(MetadataLoader::LoadMetadataFromMemory(nullptr, 0).IsValid());
    ASSERT_EQ(capture.Messages().size(), 2u);
    EXPECT_TRUE(capture.Contains("4-byte aligned"));
    EXPECT_TRUE(capture.Contains("there is no data"));
    // A borrowed buffer is not unmapped.
    MetadataFile borrowed = MetadataLoader::LoadMetadataFromMemory(file.data(), size);
    ASSERT_TRUE(borrowed.IsValid());
    EXPECT_FALSE(borrowed.IsMapped());
    MetadataLoader::UnloadMetadataFile(borrowed);
    EXPECT_EQ(reinterpret_cast<QorvGlobalMetadataHeader*>(file.data())->sanity, kQorvMetadataSanity);
}

} // namespace

} // namespace qorv::vm
