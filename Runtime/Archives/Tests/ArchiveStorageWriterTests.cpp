/*
 * Writes archives through ArchiveStorageWriter and WriteArchiveFile, then checks block tables,
 * node lists, log texts and the bytes that ArchiveStorageReader returns. The tests that finish an
 * archive by hand follow the same path: Open, BeginBlock, AddData, AddNode, Finalize, and only
 * then a ReaderRef on the same file. Node offsets count in the uncompressed data stream, so
 * ReadAll can compare a range directly with the input. Other tests stop early on purpose, to see
 * which calls are refused and what is left at the target path.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/ArchiveStorageWriter.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Owns one reader for a scope. The loops below write the same path again on a later pass, so the
// reader has to be closed when its pass ends, also when an ASSERT leaves the test early.
struct ReaderRef
{
    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    ~ReaderRef()
    {
        // The file is closed while the reader is still held; after Release the pointer must not be
        // used.
        reader->CloseFile();
        reader->Release();
    }
    ArchiveStorageReader* operator->() { return reader; }
};

// Returns the bytes the reader reports as read, not the bytes asked for. A short read therefore
// gives a shorter string, and the caller's comparison fails instead of matching against zero
// padding.
std::string ReadAll(ArchiveStorageReader* reader, uint64_t position, uint64_t size)
{
    std::string out(size, '\0');
    uint64_t read = 0;
    // A size of zero skips Read altogether, leaves read at 0 and gives an empty string.
    EXPECT_TRUE(size == 0 || reader->Read(position, size, out.data(), &read));
    out.resize(read);
    return out;
}

// Judges by content: a file of zero bytes counts as absent too.
bool FileExists(const std::string& path)
{
    return !ReadBinaryFile(path).empty();
}

class ArchiveStorageWriterTest : public TempFolderTest
{
};

// The data stream cut into chunks: block sizes, stored types, both layouts, the CRC and the bytes
// read back through the reader.
TEST_F(ArchiveStorageWriterTest, ChunksBecomeBlocksThatReadBackInBothLayouts)
{
    struct Case
    {
        const char* name;
        std::string data;
        bool blocksInfoAtEnd;
        // Expected uncompressed size of each block, in order. Only the last may be below the chunk
        // size: 300000 - 2 * 131072 = 37856.
        std::vector<uint32_t> sizes;
        uint16_t storedType; // of every block
    };
    const Case cases[] = {
        {"pattern, info after header",
         PatternBytes(300000, 1),
         false,
         {131072, 131072, 37856},
         kCompressionLz4},
        {"pattern, info at end", PatternBytes(300000, 2), true, {131072, 131072, 37856}, kCompressionLz4},
        {"noise is stored plain", NoiseBytes(200000, 3), false, {131072, 68928}, kCompressionNone},
        {"exact chunk multiple", PatternBytes(262144, 4), true, {131072, 131072}, kCompressionLz4},
    };
    for (const Case& c : cases)
    {
        const std::string path = m_Temp / "out.vexel";
        ArchiveStorageWriter writer;
        // The second argument of Open asks for the blocks info in front of the data, the opposite
        // sense of blocksInfoAtEnd, hence the negation.
        ASSERT_TRUE(writer.Open(path.c_str(), !c.blocksInfoAtEnd)) << c.name;
        ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 5, 131072)) << c.name;
        // Odd pieces: some fill the pending chunk, some hold whole chunks.
        size_t at = 0;
        // For 300000 bytes the calls add 1000, 200000, 7 and then the remaining 98993. None of
        // these ends on a multiple of 131072, so the block sizes checked below can't come from the
        // sizes of the calls.
        const size_t pieces[] = {1000, 200000, 7, 140000};
        for (size_t i = 0; at < c.data.size(); ++i)
        {
            const size_t n = std::min(pieces[i % 4], c.data.size() - at);
            ASSERT_TRUE(writer.AddData(c.data.data() + at, n)) << c.name;
            at += n;
        }
        ASSERT_TRUE(writer.AddNode("data", kNodeSerializedFile, 0, c.data.size()));
        // Starts at 1 so that the 0 expected for info at the end shows that Finalize wrote the
        // value.
        uint32_t crc = 1;
        ASSERT_TRUE(writer.Finalize(&crc)) << c.name;
        // With the info in front, the CRC covers the uncompressed stream, not the stored bytes.
        EXPECT_EQ(crc, c.blocksInfoAtEnd ? 0u : ComputeCRC32(c.data.data(), c.data.size())) << c.name;

        const dynamic_array<ArchiveBlock>& blocks = writer.GetBlocksInfo().blocks;
        // Has to be an ASSERT: the loop below indexes c.sizes by block number.
        ASSERT_EQ(blocks.size(), c.sizes.size()) << c.name;
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            EXPECT_EQ(blocks[i].uncompressedSize, c.sizes[i]) << c.name << " block " << i;
            EXPECT_EQ(blocks[i].GetCompressionType(), c.storedType) << c.name << " block " << i;
            // Noise doesn't shrink under LZ4, so its blocks are marked as uncompressed although
            // the block was begun with kCompressionLz4, and both sizes must agree.
            if (c.storedType == kCompressionNone)
                EXPECT_EQ(blocks[i].compressedSize, blocks[i].uncompressedSize) << c.name;
            else
                EXPECT_LT(blocks[i].compressedSize, blocks[i].uncompressedSize) << c.name;
        }
        // Neither working file may outlive a successful Finalize.
        EXPECT_FALSE(FileExists(path + kArchiveDataFileSuffix)) << c.name;
        EXPECT_FALSE(FileExists(path + kArchivePartialFileSuffix)) << c.name;
        EXPECT_EQ(ReadBinaryFile(path).size(), writer.GetHeader().size) << c.name;

        ReaderRef reader;
        ASSERT_EQ(reader->Initialize(path.c_str(), 0), 0) << c.name;
        EXPECT_EQ(reader->GetHeader().flags & kArchiveBlocksInfoAtEnd,
                  c.blocksInfoAtEnd ? uint32_t(kArchiveBlocksInfoAtEnd) : 0u)
            << c.name;
        EXPECT_EQ(reader->GetHeader().GetDataOffset(), writer.GetDataOffset()) << c.name;
        ASSERT_EQ(reader->GetNodes().size(), 1u) << c.name;
        EXPECT_EQ(reader->GetNodes()[0].path, "data") << c.name;
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print hundreds of kilobytes.
        EXPECT_TRUE(ReadAll(reader.reader, 0, c.data.size()) == c.data) << c.name;
    }
}

// Streamed blocks are written as they come and end at each EndBlock; several blocks of different
// settings follow one another in one data stream.
TEST_F(ArchiveStorageWriterTest, StreamedAndMixedBlocksReadBack)
{
    const std::string a = PatternBytes(150000, 5), b = NoiseBytes(70000, 6), c = PatternBytes(90000, 7);
    const std::string path = m_Temp / "mixed.vexel";
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str(), true));
    ASSERT_TRUE(writer.BeginBlock(true, kCompressionNone, 1, UINT32_MAX));
    ASSERT_TRUE(writer.AddData(a.data(), 100000));
    // Two AddData calls within one streamed block: the table must show a single block of 150000
    // bytes, not one per call.
    ASSERT_TRUE(writer.AddData(a.data() + 100000, a.size() - 100000));
    ASSERT_TRUE(writer.EndBlock());
    ASSERT_TRUE(writer.AddData(b.data(), b.size())); // the block stays open: a second streamed block
    // Begun without an EndBlock for b, so this call also has to close the open streamed block.
    ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 1, 65536));
    ASSERT_TRUE(writer.AddData(c.data(), c.size()));
    ASSERT_TRUE(writer.AddNode("a", 0, 0, a.size()));
    ASSERT_TRUE(writer.AddNode("b", 0, a.size(), b.size()));
    // Offsets continue across blocks of different kinds: b starts at 150000 and c at 150000 +
    // 70000 = 220000.
    ASSERT_TRUE(writer.AddNode("c", 4, a.size() + b.size(), c.size()));
    ASSERT_TRUE(writer.Finalize(nullptr));

    const dynamic_array<ArchiveBlock>& blocks = writer.GetBlocksInfo().blocks;
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].flags, kBlockStreamed);
    EXPECT_EQ(blocks[0].uncompressedSize, a.size());
    EXPECT_EQ(blocks[1].flags, kBlockStreamed);
    EXPECT_EQ(blocks[1].uncompressedSize, b.size());
    EXPECT_EQ(blocks[2].flags, kCompressionLz4);
    // The 90000 bytes of c are cut at 65536, which leaves 24464 for the last block.
    EXPECT_EQ(blocks[3].uncompressedSize, 90000u - 65536u);

    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(path.c_str(), 0), 0);
    EXPECT_TRUE(ReadAll(reader.reader, 0, a.size() + b.size() + c.size()) == a + b + c);
    EXPECT_EQ(reader->GetNodes()[2].flags, 4u);
}

// Ranges are half open: "first" covers 100 up to but not including 150, so neighbours may touch
// it. Nodes are accepted here before any block is begun or data added.
TEST_F(ArchiveStorageWriterTest, NodesAreRefusedWhenDuplicateOrOverlapping)
{
    const std::string path = m_Temp / "nodes.vexel";
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str(), true));
    LogCapture log;
    EXPECT_TRUE(writer.AddNode("first", 0, 100, 50));
    EXPECT_TRUE(writer.AddNode("touching", 0, 150, 10)); // starts where "first" ends
    EXPECT_TRUE(writer.AddNode("before", 0, 90, 10));    // ends where "first" starts
    EXPECT_TRUE(writer.AddNode("empty", 0, 500, 0));
    EXPECT_TRUE(log.Messages().empty());

    EXPECT_FALSE(writer.AddNode("first", 0, 1000, 1));
    EXPECT_TRUE(log.Contains("Node 'first' already exists in the archive"));
    // Covers 149 to 153 and shares just byte 149 with "first".
    EXPECT_FALSE(writer.AddNode("late", 0, 149, 5));
    EXPECT_TRUE(log.Contains("Node 'late' overlaps with existing node 'first' in the archive"));
    // 10 + UINT64_MAX wraps round to 9 in 64 bits. An overlap check that trusted this sum would
    // place the end before "first" and accept the node.
    EXPECT_FALSE(writer.AddNode("huge", 0, 10, UINT64_MAX));
    EXPECT_EQ(writer.GetNodes().size(), 4u);
    // A refused node leaves its path free: the same path with a free range is added.
    log.Clear();
    EXPECT_TRUE(writer.AddNode("late", 0, 2000, 5));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(writer.GetNodes().size(), 5u);
}

TEST_F(ArchiveStorageWriterTest, RefusedCallsLogTheirTexts)
{
    const std::string path = m_Temp / "refused.vexel";
    // Declared outside both scopes, so it gathers the messages of both writers.
    LogCapture log;
    {
        ArchiveStorageWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str(), false));
        const char byte = 1;
        EXPECT_FALSE(writer.AddData(&byte, 1));
        EXPECT_TRUE(
            log.Contains("BeginBlock must be called before adding any data to the archive '" + path + "'!"));
        EXPECT_FALSE(writer.BeginBlock(false, kCompressionLzma, 5, 1024));
        EXPECT_TRUE(log.Contains("Compressing this format (1) is not supported on this platform."));
        // No codec of ours streams.
        EXPECT_FALSE(writer.BeginBlock(true, kCompressionLz4, 5, 1024));
    }
    {
        ArchiveStorageWriter writer;
        // The folder is never created, so opening fails. The logged name carries the data suffix
        // because, with the info in front, the data goes to a file of its own first.
        EXPECT_FALSE(writer.Open((m_Temp / "missing/folder/x.vexel").c_str(), true));
        EXPECT_TRUE(log.Contains("Unable to open archive file for writing: '" +
                                 m_Temp / "missing/folder/x.vexel" + kArchiveDataFileSuffix + "'"));
        // After a failed Open, Finalize must report failure too.
        EXPECT_FALSE(writer.Finalize(nullptr));
    }
}

// An archive that already exists at the path stays whole until the new one is complete, in both
// layouts, also when the new one is never finished.
TEST_F(ArchiveStorageWriterTest, AnExistingArchiveStaysIntactUntilTheNewOneReplacesIt)
{
    for (bool atEnd : {false, true})
    {
        const std::string path = m_Temp / (atEnd ? "end.vexel" : "front.vexel");
        const std::string old = PatternBytes(50000, 8), fresh = PatternBytes(70000, 9);
        // Holds a pointer into old, which therefore has to live until WriteArchiveFile returns.
        const ArchiveFileSource oldFile{"old", old.data(), old.size(), 4};
        ArchiveWriteOptions options;
        options.blocksInfoAtEnd = atEnd;
        ASSERT_TRUE(WriteArchiveFile(path.c_str(), &oldFile, 1, options));
        const std::vector<uint8_t> before = ReadBinaryFile(path);

        {
            // Destroyed without Finalize at the end of this scope, before the next writer opens
            // the same path. Its 70000 bytes fill 17 chunks of 4096, so it is abandoned with far
            // more than one chunk of data added.
            ArchiveStorageWriter abandoned;
            ASSERT_TRUE(abandoned.Open(path.c_str(), !atEnd));
            ASSERT_TRUE(abandoned.BeginBlock(false, kCompressionLz4, 5, 4096));
            ASSERT_TRUE(abandoned.AddData(fresh.data(), fresh.size()));
        }
        EXPECT_EQ(ReadBinaryFile(path), before) << atEnd;

        ArchiveStorageWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str(), !atEnd));
        ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 5, 4096));
        ASSERT_TRUE(writer.AddData(fresh.data(), fresh.size()));
        ASSERT_TRUE(writer.AddNode("fresh", 4, 0, fresh.size()));
        ASSERT_TRUE(writer.EndBlock());
        // All data and nodes are in and the block is ended, yet the old bytes must still be there:
        // only Finalize may replace the archive.
        EXPECT_EQ(ReadBinaryFile(path), before) << atEnd;
        ASSERT_TRUE(writer.Finalize(nullptr));

        ReaderRef reader;
        ASSERT_EQ(reader->Initialize(path.c_str(), 0), 0);
        ASSERT_EQ(reader->GetNodes().size(), 1u);
        EXPECT_EQ(reader->GetNodes()[0].path, "fresh");
        EXPECT_TRUE(ReadAll(reader.reader, 0, fresh.size()) == fresh);
    }
}

TEST_F(ArchiveStorageWriterTest, WriteArchiveFileWritesNamedFiles)
{
    const std::vector<FixtureFile> files = {
        {"globalgamemanagers", PatternBytes(70000, 11), 4},
        {"noise.resS", NoiseBytes(20000, 13), 0},
        {"empty", "", 4},
        {"tail.txt", PatternBytes(1234, 14), 0},
    };
    // The sources point into files, which is const and outlives them, so paths and bytes stay
    // valid for both passes.
    std::vector<ArchiveFileSource> sources;
    for (const FixtureFile& f : files)
        sources.push_back({f.path.c_str(), f.bytes.data(), f.bytes.size(), f.flags});
    for (CompressionType type : {kCompressionLz4, kCompressionNone})
    {
        const std::string path = m_Temp / "named.vexel";
        ArchiveWriteOptions options;
        options.compression = type;
        // Smaller than the first file: 70000 bytes need at least five chunks of 16384, so reading
        // that node back has to join several blocks.
        options.chunkSize = 16384;
        ASSERT_TRUE(WriteArchiveFile(path.c_str(), sources.data(), sources.size(), options));

        ReaderRef reader;
        ASSERT_EQ(reader->Initialize(path.c_str(), 0), 0);
        const dynamic_array<ArchiveNode>& nodes = reader->GetNodes();
        // Nodes must come back in the order of the sources, since the loop pairs them by index.
        ASSERT_EQ(nodes.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
        {
            EXPECT_EQ(nodes[i].path, files[i].path.c_str());
            EXPECT_EQ(nodes[i].flags, files[i].flags);
            EXPECT_TRUE(ReadAll(reader.reader, nodes[i].offset, nodes[i].size) == files[i].bytes)
                << files[i].path;
        }
    }
    // A duplicate name fails the whole archive.
    const ArchiveFileSource twice[] = {sources[0], sources[0]};
    LogCapture log;
    EXPECT_FALSE(WriteArchiveFile((m_Temp / "twice.vexel").c_str(), twice, 2));
    // Besides the false result, nothing with content may be left at the target path.
    EXPECT_FALSE(FileExists(m_Temp / "twice.vexel"));
}
} // namespace
