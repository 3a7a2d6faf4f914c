/*
 * Checks the archive header, block information, node list and string readers against bytes built
 * by hand, and the writers against the fixture archive. Bytes go in through a MemoryAccessor and
 * come out of a MemoryWriter, while BE and FSHeader spell out the expected big-endian fields. The
 * readers under test answer 0 for success, 1 for input that ends too early and -1 for input they
 * refuse, and the tables of cases rest on that difference. ReadSignature has to run before
 * ReadFSHeader, which goes on from the position it leaves.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Archives/ArchiveFormat.h"
#include "Runtime/Archives/ArchiveStorageHeader.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "TestSupport/LogCapture.h"

namespace
{
// A read-only accessor over the bytes (not copied).
class MemoryAccessor
{
public:
    // The vector must outlive the accessor and must not be resized meanwhile, as either would
    // leave the file on freed memory.
    explicit MemoryAccessor(std::vector<uint8_t>& bytes)
    {
        FileEntryData entry;
        MakeMemoryFileEntry(entry, kMemTest, kReadMode, bytes.data(), bytes.size(), false);
        EXPECT_TRUE(m_File.Open(entry, kReadMode, 0));
    }
    FileAccessor& operator*() { return m_File; }
    FileAccessor* operator->() { return &m_File; }

private:
    FileAccessor m_File;
};

// An accessor writing into memory; Bytes() gives what was written.
class MemoryWriter
{
public:
    MemoryWriter()
    {
        m_Data = SK_NEW(MultiBlocksMemoryFileData, kMemTest)(kMemTest, 256);
        MemoryFile* file = SK_NEW(MemoryFile, kMemTest)(kMemTest, m_Data, kReadWriteMode);
        FileEntryData entry(file, kMemTest, true);
        EXPECT_TRUE(m_File.Open(entry, kReadWriteMode, 0));
    }
    // Members are destroyed after the destructor body, so m_Data is released while m_File still
    // exists.
    ~MemoryWriter() { m_Data->Release(); }
    FileAccessor& operator*() { return m_File; }
    // Returns a copy of everything from offset 0, so a test can append to the result without
    // touching the writer's data.
    std::vector<uint8_t> Bytes()
    {
        std::vector<uint8_t> bytes(size_t(m_Data->Size()));
        m_Data->ReadAt(0, bytes.size(), bytes.data());
        return bytes;
    }

private:
    MultiBlocksMemoryFileData* m_Data;
    FileAccessor m_File;
};

// Builds big-endian test input in one chained expression. Each call returns a reference to the
// same object, so reading .bytes at the end of a chain copies the vector before the temporary
// dies; a reference to it must not be kept.
struct BE
{
    std::vector<uint8_t> bytes;
    BE& S(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    BE& U32(uint32_t value)
    {
        for (int i = 3; i >= 0; --i)
            bytes.push_back(uint8_t(value >> (8 * i)));
        return *this;
    }
    BE& U64(uint64_t value)
    {
        U32(uint32_t(value >> 32));
        return U32(uint32_t(value));
    }
};

// A "VexelFS" header with the given fields.
std::vector<uint8_t> FSHeader(const char* signature, uint32_t version, uint64_t size, uint32_t stored,
                              uint32_t decoded, uint32_t flags)
{
    // With "VexelFS" this makes 8 + 4 + 6 + 8 + 8 + 3 * 4 = 46 bytes.
    return BE()
        .S(signature)
        .U32(version)
        .S("5.x.x")
        .S("5.5.1v1")
        .U64(size)
        .U32(stored)
        .U32(decoded)
        .U32(flags)
        .bytes;
}
} // namespace

TEST(ArchiveStorageHeader, DefaultsAreThoseOfTheCurrentFormat)
{
    ArchiveStorageHeader header;
    EXPECT_EQ(header.signature, "VexelFS");
    EXPECT_EQ(header.version, 6u);
    EXPECT_EQ(header.playerVersion, "5.x.x");
    EXPECT_EQ(header.engineVersion, "5.5.1v1");
    EXPECT_EQ(header.size, 0u);
    EXPECT_EQ(header.flags, 0u);
    // 34 covers the signature with its zero byte (8), the version (4), the size (8), three 32-bit
    // fields (12) and the zero bytes of the two version strings (2). The strings themselves add 5
    // and 7.
    EXPECT_EQ(header.GetHeaderSize(), 34u + 5 + 7);
}

TEST(ArchiveStorageHeader, SignaturesDecideTheFormatAndTheLegacyFlags)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        int result;
        const char* signature;
        uint32_t flags; // starting from 0xFFFF
    };
    // Starting from all low bits set shows which ones a signature clears: 0xFFC0 has lost the low
    // six, 0xFF80 also 0x40. "VexelWeb" without a version is short, because the version decides
    // between two formats. Three bytes without a zero may be the start of a signature and count as
    // short, while 4000 of them are refused.
    const Case cases[] = {
        {BE().S("VexelFS").U32(6).bytes, 0, "VexelFS", 0xFFFF},
        {BE().S("VexelArchive").U32(5).bytes, 0, "VexelArchive", 0xFFC0},
        {BE().S("VexelRaw").U32(3).bytes, 0, "VexelRaw", 0xFFC0},
        {BE().S("VexelWeb").U32(3).bytes, 0, "VexelWeb", 0xFF80},
        // Version 6 behind "VexelWeb": a current archive written behind that signature.
        {BE().S("VexelWeb").U32(6).bytes, 0, "VexelFS", 0xFF80 | 0x100},
        {BE().S("VexelWeb").bytes, 1, "VexelWeb", 0xFFFF},
        {BE().S("VexelZip").U32(1).bytes, -1, "VexelZip", 0xFFFF},
        {std::vector<uint8_t>(4000, 'V'), -1, "", 0xFFFF},
        {std::vector<uint8_t>{'V', 'e', 'x'}, 1, "", 0xFFFF},
    };
    for (const Case& c : cases)
    {
        // The accessor takes a non-const vector, so each case works on its own copy.
        std::vector<uint8_t> bytes = c.bytes;
        MemoryAccessor file(bytes);
        ArchiveStorageHeader header;
        header.flags = 0xFFFF;
        EXPECT_EQ(header.ReadSignature(*file), c.result) << c.signature;
        // For failing cases only the result is checked; their signature merely labels the message.
        // Leaving here also keeps strlen below away from input that has no zero byte.
        if (c.result != 0)
            continue;
        EXPECT_EQ(header.signature, c.signature);
        EXPECT_EQ(header.flags, c.flags) << c.signature;
        // The file stands behind the signature ("VexelWeb" is read again from its version on).
        const uint64_t behind = std::strlen(reinterpret_cast<const char*>(bytes.data())) + 1;
        EXPECT_EQ(file->Position(), behind) << c.signature;
    }
}

TEST(ArchiveStorageHeader, RefusesNewerVersionsAndImpossibleBlockInformationSizes)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        int result;
    };
    // Each refused case differs from the first in one field: a version above 6, a stored size of
    // 81 over a decoded size of 80, and a decoded size one above the limit. The last case shows
    // that a "VexelWeb" header of version 6 goes through the same reader.
    const Case cases[] = {
        {FSHeader("VexelFS", 6, 1000, 50, 80, 0x42), 0},
        {FSHeader("VexelFS", 7, 1000, 50, 80, 0x42), -1},
        {FSHeader("VexelFS", 6, 1000, 81, 80, 0x42), -1},
        {FSHeader("VexelFS", 6, 1000, 50, kMaxArchiveBlocksInfoSize + 1, 0x42), -1},
        {FSHeader("VexelWeb", 6, 1000, 50, 80, 0x142), 0},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.bytes;
        MemoryAccessor file(bytes);
        ArchiveStorageHeader header;
        // Has to exist before the reads, so that the error of a refusal is captured.
        LogCapture log;
        ASSERT_EQ(header.ReadSignature(*file), 0);
        EXPECT_EQ(header.ReadFSHeader(*file), c.result);
        if (c.result == 0)
        {
            EXPECT_EQ(header.size, 1000u);
            EXPECT_EQ(header.compressedBlocksInfoSize, 50u);
            EXPECT_EQ(header.uncompressedBlocksInfoSize, 80u);
        }
        else
        {
            // A refusal logs exactly one error.
            EXPECT_EQ(log.Count(kLogTypeError), 1u);
        }
    }
    // Each short header stops with "short", never with a guess.
    std::vector<uint8_t> full = FSHeader("VexelFS", 6, 1000, 50, 80, 0x42);
    // Starts at 8, the length of "VexelFS" with its zero byte, so that ReadSignature still
    // succeeds and only the later fields are cut. The last cut leaves 45 of the 46 bytes.
    for (size_t cut = 8; cut < full.size(); ++cut)
    {
        std::vector<uint8_t> bytes(full.begin(), full.begin() + cut);
        MemoryAccessor file(bytes);
        ArchiveStorageHeader header;
        ASSERT_EQ(header.ReadSignature(*file), 0);
        EXPECT_EQ(header.ReadFSHeader(*file), 1) << "cut at " << cut;
    }
}

TEST(ArchiveStorageHeader, PositionsFollowTheFlags)
{
    struct Case
    {
        const char* signature;
        uint32_t flags;
        uint64_t size;
        uint64_t headerSize, blocksInfoOffset, dataOffset, required;
    };
    const uint64_t versions = 5 + 7;
    // All ones stands for a position that cannot be worked out.
    const uint64_t unknown = ~uint64_t(0);
    // With 0x40 alone the block information follows the header: 46, then data at 46 + 100 = 146,
    // which is also all that must be read. With 0x80 as well it takes the last 100 bytes, 5000 -
    // 100 = 4900, the data moves up to 46 and the whole 5000 bytes are needed. With size 0 that
    // end is unknown, so the required count is 0.
    const Case cases[] = {
        {"VexelFS", 0x40, 5000, 34 + versions, 34 + versions, 34 + versions + 100, 34 + versions + 100},
        {"VexelFS", 0xC0, 5000, 34 + versions, 4900, 34 + versions, 5000},
        {"VexelFS", 0xC0, 0, 34 + versions, unknown, 34 + versions, 0},
        // Flag 0x100: the header size is taken as 36 plus the versions, whatever the signature.
        {"VexelFS", 0x140, 5000, 36 + versions, 36 + versions, 36 + versions + 100, 36 + versions + 100},
        {"VexelFS", 0x1C0, 5000, 36 + versions, 4900, 36 + versions, 5000},
    };
    for (const Case& c : cases)
    {
        ArchiveStorageHeader header;
        header.signature = c.signature;
        header.flags = c.flags;
        header.size = c.size;
        // The two sizes differ so that a position worked out from the decoded size would show.
        header.compressedBlocksInfoSize = 100;
        header.uncompressedBlocksInfoSize = 120;
        EXPECT_EQ(header.GetHeaderSize(), c.headerSize) << std::hex << c.flags;
        EXPECT_EQ(header.GetBlocksInfoOffset(), c.blocksInfoOffset) << std::hex << c.flags;
        EXPECT_EQ(header.GetDataOffset(), c.dataOffset) << std::hex << c.flags;
        EXPECT_EQ(header.GetRequiredHeaderBytes(), c.required) << std::hex << c.flags;
    }
    ArchiveStorageHeader web;
    web.signature = "VexelWeb";
    web.legacyDataOffset = 77;
    // 9 is the length of "VexelWeb" with its zero byte; the data offset is the stored
    // legacyDataOffset, not a sum of sizes.
    EXPECT_EQ(web.GetBlocksInfoOffset(), 9u);
    EXPECT_EQ(web.GetDataOffset(), 77u);
    EXPECT_EQ(web.GetRequiredHeaderBytes(), 77u);
}

TEST(ArchiveFormat, WritersProduceTheBytesOfTheFormat)
{
    // The engine's writers against the byte-by-byte fixture: same header, block information and
    // nodes.
    const std::vector<FixtureFile> files = {{"a/one", "hello", 4}, {"two.txt", std::string(300, 'x'), 0}};
    FixtureOptions options;
    options.blocks = FixtureCodec::Plain;
    // The stream has 5 + 300 = 305 bytes, so the fixture cuts it into 200 and 105, the two blocks
    // entered by hand below. The first block holds all of "a/one" and the start of "two.txt".
    options.chunkSize = 200;
    const std::vector<uint8_t> expected = BuildFSArchive(files, options);

    ArchiveBlocksInfo info;
    info.blocks.push_back({200, 200, 0});
    info.blocks.push_back({105, 105, 0});
    dynamic_array<ArchiveNode> nodes(kMemTest);
    nodes.resize(2);
    nodes[0].offset = 0;
    nodes[0].size = 5;
    nodes[0].flags = 4;
    nodes[0].path = "a/one";
    nodes[1].offset = 5;
    nodes[1].size = 300;
    // Flags are left at their default, which has to be 0 to match the fixture's second file.
    nodes[1].path = "two.txt";
    ArchiveStorageHeader header;
    header.flags = kArchiveNodesInBlocksInfo;
    // Stored and decoded size are equal because the information is written plain: 40 bytes for the
    // blocks and 58 for the nodes make 98.
    header.compressedBlocksInfoSize = header.uncompressedBlocksInfoSize =
        uint32_t(GetArchiveBlocksInfoSize(info, &nodes));
    // Needs the block information size set just before: 46 + 98 + 305 = 449.
    header.size = header.GetHeaderSize() + header.compressedBlocksInfoSize + 305;

    MemoryWriter writer;
    // Header, blocks and nodes go out back to back, so the order of these calls is the layout
    // itself.
    ASSERT_TRUE(header.Write(*writer));
    ASSERT_TRUE(WriteArchiveBlocksInfo(*writer, info));
    ASSERT_TRUE(WriteArchiveNodes(*writer, nodes));
    std::vector<uint8_t> written = writer.Bytes();
    const std::string data = files[0].bytes + files[1].bytes;
    written.insert(written.end(), data.begin(), data.end());
    EXPECT_EQ(written, expected);

    // And what was written reads back.
    MemoryAccessor file(written);
    ArchiveStorageHeader read;
    ASSERT_EQ(read.ReadSignature(*file), 0);
    ASSERT_EQ(read.ReadFSHeader(*file), 0);
    ArchiveBlocksInfo readInfo;
    dynamic_array<ArchiveNode> readNodes(kMemTest);
    // The reads go on from one position and must follow the order of writing.
    ASSERT_EQ(ReadArchiveBlocksInfo(*file, readInfo), 0);
    ASSERT_EQ(ReadArchiveNodes(*file, read, readNodes), 0);
    ASSERT_EQ(readInfo.blocks.size(), 2u);
    EXPECT_EQ(readInfo.blocks[1].uncompressedSize, 105u);
    ASSERT_EQ(readNodes.size(), 2u);
    EXPECT_EQ(readNodes[1].path, "two.txt");
    EXPECT_EQ(readNodes[1].offset, 5u);
    EXPECT_EQ(readNodes[0].flags, 4u);
}

TEST(ArchiveFormat, CountsBeyondTheRemainingBytesAllocateNothing)
{
    // 4 billion blocks or nodes in a few bytes: short, and nothing is sized for them.
    std::vector<uint8_t> blocks = BE().U64(0).U64(0).U32(0xFFFFFFFF).U32(1).bytes;
    MemoryAccessor blocksFile(blocks);
    ArchiveBlocksInfo info;
    EXPECT_EQ(ReadArchiveBlocksInfo(*blocksFile, info), 1);
    EXPECT_TRUE(info.blocks.empty());

    std::vector<uint8_t> nodes = BE().U32(0xFFFFFFFF).U64(1).bytes;
    ArchiveStorageHeader header;
    for (const char* signature : {"VexelFS", "VexelWeb", "VexelRaw"})
    {
        header.signature = signature;
        // A new accessor for each signature starts again at the count.
        MemoryAccessor nodesFile(nodes);
        dynamic_array<ArchiveNode> list(kMemTest);
        EXPECT_EQ(ReadArchiveNodes(*nodesFile, header, list), 1) << signature;
        EXPECT_TRUE(list.empty());
    }
    // The same bytes are refused under this signature instead of being reported as short.
    header.signature = "VexelArchive";
    MemoryAccessor nodesFile(nodes);
    dynamic_array<ArchiveNode> list(kMemTest);
    EXPECT_EQ(ReadArchiveNodes(*nodesFile, header, list), -1);
}

TEST(ArchiveFormat, LegacyNodeFlagsComeFromTheExtension)
{
    // Just the last part of the path counts, so the dot in "dir.d/file" is no extension. A missing
    // or empty extension gives 4, like the two asset extensions, and others give 0. Case matters:
    // "a.ASSETS" gives 0.
    const std::pair<const char*, uint32_t> cases[] = {
        {"level0", 4},     {"sharedassets0.assets", 4}, {"x.sharedAssets", 4}, {"CAB-1.resS", 0},
        {"readme.txt", 0}, {"dir.d/file", 4},           {"dir/file.", 4},      {"a.ASSETS", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLegacyNodeFlags(EngineString(c.first)), c.second) << c.first;
}

TEST(ArchiveFormat, StringsReadUpToTheirZeroByteAndFailWithoutOne)
{
    std::vector<uint8_t> bytes = BE().S("").S(std::string(300, 'p')).S("tail").bytes;
    bytes.push_back('x'); // no zero byte follows
    MemoryAccessor file(bytes);
    EngineString text(kMemTest);
    ASSERT_TRUE(ReadNullTerminatedString(*file, text));
    EXPECT_TRUE(text.empty());
    ASSERT_TRUE(ReadNullTerminatedString(*file, text));
    EXPECT_EQ(text.size(), 300u);
    ASSERT_TRUE(ReadNullTerminatedString(*file, text));
    // The same string object is used throughout, so this also shows that a read replaces the old
    // text instead of adding to it.
    EXPECT_EQ(text, "tail");
    // Of 1 + 301 + 5 + 1 = 308 bytes, 307 are consumed, and the lone 'x' is left for the failing
    // read.
    EXPECT_EQ(file->Position(), bytes.size() - 1);
    EXPECT_FALSE(ReadNullTerminatedString(*file, text));
}
