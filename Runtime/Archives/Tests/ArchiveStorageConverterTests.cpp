/*
 * Pushes fixture archives through ArchiveStorageConverter and checks the output file, the listener
 * calls and the logged errors. Feed cuts an archive into random pieces for AddData;
 * RecordingListener answers the header call by starting the output, and End completes the file,
 * which is then compared byte for byte or opened with an ArchiveStorageReader. Input whose blocks
 * suit the target is expected as an exact copy, other input as new LZ4 blocks. Most scenarios run
 * with and without the converter's thread, so a refusal may surface in AddData or only in End.
 */
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Archives/ArchiveStorageConverter.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Holds a reader for one scope. The destructor closes the file before it gives up the reference,
// so a test that leaves early through a failed ASSERT still closes it.
struct ReaderRef
{
    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    ~ReaderRef()
    {
        reader->CloseFile();
        reader->Release();
    }
    ArchiveStorageReader* operator->() { return reader; }
};

// Chooses the output it was given when the header is read, and records the calls.
class RecordingListener : public IArchiveStorageConverterListener
{
public:
    RecordingListener(std::string path, CompressionType type, uint32_t blockSize)
        : m_Path(std::move(path)), m_Type(type), m_BlockSize(blockSize)
    {
    }

    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++headerCalls;
        // With acceptHeader false the && stops before BeginOutput, so a refused header starts no
        // output at all.
        return acceptHeader && converter.BeginOutput(m_Path.c_str(), m_Type, m_BlockSize);
    }
    bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override
    {
        ++directoryCalls;
        nodesSeen = reader.GetNodes().size();
        // Returning false here would refuse the archive, so each successful conversion also proves
        // that the converter's nodes are available by the time of this call.
        return converter.GetNodes() != nullptr;
    }

    // The counters are atomic because the calls can come from the converter's thread while the
    // test's thread owns the listener.
    std::atomic<int> headerCalls{0};
    std::atomic<int> directoryCalls{0};
    // Not atomic: the test that uses it reads it only after End has returned.
    size_t nodesSeen = 0;
    // Has to be set before the first bytes are fed, since the header call reads it.
    bool acceptHeader = true;

private:
    std::string m_Path;
    CompressionType m_Type;
    uint32_t m_BlockSize;
};

// The 580,000 bytes in all exceed the largest output block asked for (131,072), so re-encoding has
// to cut the data. The empty node sits between two others, where a wrong offset would show in the
// one behind it.
std::vector<FixtureFile> BundleFiles()
{
    return {
        {"CAB-0123456789abcdef", PatternBytes(400000, 21), 4},
        {"CAB-0123456789abcdef.resS", NoiseBytes(150000, 22), 0},
        {"empty", "", 4},
        {"CAB-fedcba9876543210", PatternBytes(30000, 23), 4},
    };
}

// Feeds the bytes in random pieces (1 byte to 100 KiB); false as soon as AddData refuses.
bool Feed(ArchiveStorageConverter& converter, const std::vector<uint8_t>& bytes, uint32_t seed)
{
    // The seed fixes the sequence of mt19937, so a failing split repeats with the same standard
    // library; how the distributions map it to sizes may differ between libraries.
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> small(1, 64), large(1, 100000);
    size_t at = 0;
    while (at < bytes.size())
    {
        // About one piece in four is tiny (1 to 64 bytes), so that headers and tables arrive
        // split. The minimum trims the last piece to what is left, and a piece has at least one
        // byte, so the loop ends.
        const size_t n = std::min(bytes.size() - at, (random() & 3) == 0 ? small(random) : large(random));
        // Only a negative result is a refusal; 0 and positive results both mean that feeding goes
        // on.
        if (converter.AddData(bytes.data() + at, n) < 0)
            return false;
        at += n;
    }
    return true;
}

// A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
// checks still run.
void ExpectSameFiles(const std::string& path, const std::vector<FixtureFile>& files, const std::string& name)
{
    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(path.c_str(), 0), 0) << name;
    ASSERT_TRUE(reader->AreNodesKnown()) << name;
    const dynamic_array<ArchiveNode>& nodes = reader->GetNodes();
    ASSERT_EQ(nodes.size(), files.size()) << name;
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(nodes[i].path, files[i].path.c_str()) << name;
        EXPECT_EQ(nodes[i].flags, files[i].flags) << name;
        std::string bytes(nodes[i].size, '\0');
        uint64_t read = 0;
        // Nothing is read for an empty node, because a read of 0 bytes fails when it starts at the
        // data length. The count then stays 0, which is the size expected below.
        if (!bytes.empty())
        {
            EXPECT_TRUE(reader->Read(nodes[i].offset, nodes[i].size, bytes.data(), &read)) << name;
        }
        EXPECT_EQ(read, files[i].bytes.size()) << name;
        // Compared inside EXPECT_TRUE so that a mismatch does not print hundreds of thousands of
        // bytes.
        EXPECT_TRUE(bytes == files[i].bytes) << name << " " << files[i].path;
    }
}

class ArchiveStorageConverterTest : public TempFolderTest
{
};

// Archives whose blocks do not suit are re-encoded into LZ4 blocks with the block information at the
// end; the result reads back byte for byte, fed in random pieces, on and off the thread.
TEST_F(ArchiveStorageConverterTest, StreamedBundlesAreReencodedByteExact)
{
    const std::vector<FixtureFile> files = BundleFiles();
    FixtureOptions streamedLzma;
    streamedLzma.blocks = FixtureCodec::Lzma;
    streamedLzma.streamed = true;
    FixtureOptions chunkedLzma;
    chunkedLzma.blocks = FixtureCodec::Lzma;
    // Chunks of 100,000 bytes are below the 131,072 asked for, so here it is the codec and not the
    // size that forces the re-encoding.
    chunkedLzma.chunkSize = 100000;
    FixtureOptions plainStreamed;
    plainStreamed.blocks = FixtureCodec::Plain;
    plainStreamed.streamed = true;
    // LZ4 blocks would suit, but a header that tells too small a size cannot be copied by it.
    FixtureOptions shortSize;
    shortSize.archiveSize = 200;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> archive;
    };
    const Case cases[] = {
        {"LZ4 with too small an archive size", BuildFSArchive(files, shortSize)},
        {"streamed LZMA", BuildFSArchive(files, streamedLzma)},
        {"LZMA chunks", BuildFSArchive(files, chunkedLzma)},
        {"plain streamed", BuildFSArchive(files, plainStreamed)},
        {"VexelWeb", BuildWebArchive(files, true)},
        {"VexelRaw", BuildWebArchive(files, false)},
    };
    // Each run takes the next seed, so the twelve runs (six archives, with and without the thread)
    // are cut at different places.
    uint32_t seed = 1;
    for (const Case& c : cases)
    {
        for (bool useThread : {false, true})
        {
            const std::string name = std::string(c.name) + (useThread ? ", thread" : ", no thread");
            // The path is the same in all runs, so from the second run on End also has to replace
            // a finished file.
            const std::string path = m_Temp / "__data";
            // Declared before the converter and so destroyed after it: the converter keeps using
            // the listener's address, possibly from its thread.
            RecordingListener listener(path, kCompressionLz4, 131072);
            ArchiveStorageConverter converter(&listener, useThread);
            ASSERT_TRUE(Feed(converter, c.archive, seed++)) << name;
            // Starts at a value other than the expected 0, which shows that End writes the result.
            uint32_t crc = 7;
            ASSERT_TRUE(converter.End(&crc)) << name;
            EXPECT_EQ(crc, 0u) << name;
            EXPECT_TRUE(converter.IsReencoding()) << name;
            EXPECT_EQ(listener.headerCalls.load(), 1) << name;
            EXPECT_EQ(listener.directoryCalls.load(), 1) << name;
            EXPECT_EQ(listener.nodesSeen, files.size()) << name;
            EXPECT_FLOAT_EQ(converter.GetProgress(), 1.0f) << name;
            ExpectSameFiles(path, files, name);

            ReaderRef output;
            ASSERT_EQ(output->Initialize(path.c_str(), 0), 0);
            EXPECT_NE(output->GetHeader().flags & kArchiveBlocksInfoAtEnd, 0u) << name;
            // 580,000 bytes in blocks of at most 131,072 need at least five blocks. The last may
            // be shorter, hence the upper limit instead of an exact size.
            for (const ArchiveBlock& block : output->GetBlocksInfo().blocks)
            {
                EXPECT_FALSE(block.IsStreamed()) << name;
                EXPECT_LE(block.uncompressedSize, 131072u) << name;
            }
            EXPECT_FALSE(output->HasStreamedCompressedBlocks()) << name;
        }
    }
}

// Blocks that already suit are copied byte for byte.
TEST_F(ArchiveStorageConverterTest, SuitableArchivesAreCopiedUnchanged)
{
    const std::vector<FixtureFile> files = BundleFiles();
    FixtureOptions lz4;
    FixtureOptions lz4hc;
    lz4hc.blocks = FixtureCodec::Lz4HighCompression;
    FixtureOptions plainChunks;
    plainChunks.blocks = FixtureCodec::Plain;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> archive;
        CompressionType target;
    };
    // A block information larger than the ring's blocks: the copy starts again from the first byte.
    std::vector<FixtureFile> many;
    // Each path has at least 46 characters, so the node list takes over 92,000 bytes, well beyond
    // a ring block of 32 KiB.
    for (int i = 0; i < 2000; ++i)
        many.push_back(
            {"a/rather/long/folder/name/for/many/nodes/file" + std::to_string(i), PatternBytes(64, i), 0});
    const Case cases[] = {
        {"many nodes", BuildFSArchive(many, lz4), kCompressionLz4},
        {"LZ4 to LZ4", BuildFSArchive(files, lz4), kCompressionLz4},
        {"LZ4 variant to LZ4", BuildFSArchive(files, lz4hc), kCompressionLz4},
        {"plain to none", BuildFSArchive(files, plainChunks), kCompressionNone},
    };
    uint32_t seed = 100;
    for (const Case& c : cases)
    {
        for (bool useThread : {false, true})
        {
            const std::string name = std::string(c.name) + (useThread ? ", thread" : ", no thread");
            const std::string path = m_Temp / "copy";
            RecordingListener listener(path, c.target, 65536);
            ArchiveStorageConverter converter(&listener, useThread);
            EXPECT_EQ(converter.GetArchiveSize(), 0u);
            ASSERT_TRUE(Feed(converter, c.archive, seed++)) << name;
            uint32_t crc = 7;
            ASSERT_TRUE(converter.End(&crc)) << name;
            EXPECT_EQ(crc, 0u);
            EXPECT_FALSE(converter.IsReencoding()) << name;
            // The size comes from the archive's header, which these fixtures state correctly.
            EXPECT_EQ(converter.GetArchiveSize(), c.archive.size()) << name;
            // Equality of the whole file covers the header and tables too, so a re-encoded file
            // that merely holds the same nodes would not pass.
            EXPECT_TRUE(ReadBinaryFile(path) == c.archive) << name;
            // No bytes may be left under the ".part" name once End has succeeded.
            EXPECT_TRUE(ReadBinaryFile(path + ".part").empty()) << name;
        }
    }
}

TEST_F(ArchiveStorageConverterTest, TheHeaderIsReportedOnceItAndTheBlockInformationArrived)
{
    const std::vector<uint8_t> archive = BuildFSArchive(BundleFiles());
    RecordingListener listener(m_Temp / "out", kCompressionLz4, 131072);
    // Without the thread the listener is called inside AddData, so the counts can be checked right
    // after each call without waiting.
    ArchiveStorageConverter converter(&listener, false);
    // Ten bytes hold the signature with its terminator (8) and half of the version field, too
    // little for a header but no error either.
    EXPECT_EQ(converter.AddData(archive.data(), 10), 1);
    EXPECT_EQ(listener.headerCalls.load(), 0);
    EXPECT_EQ(converter.GetNodes(), nullptr);
    EXPECT_EQ(converter.GetOutputSizeEstimate(), 0u);
    EXPECT_EQ(converter.GetProgress(), 0.0f);

    // The ring shows bytes in whole blocks of 32 KiB: one full block holds header and block info.
    const size_t first = RingBufferMemoryFileData::kBlockSize;
    // Adds 32,758 bytes to the 10 already there, which completes the first ring block exactly.
    ASSERT_GE(converter.AddData(archive.data() + 10, first - 10), 0);
    EXPECT_EQ(listener.headerCalls.load(), 1);
    ASSERT_NE(converter.GetNodes(), nullptr);
    EXPECT_EQ(converter.GetNodes()->size(), BundleFiles().size());
    EXPECT_EQ(converter.GetArchiveSize(), archive.size());
    EXPECT_GT(converter.GetOutputSizeEstimate(), 0u);
    ASSERT_GE(converter.AddData(archive.data() + first, archive.size() - first), 0);
    // The rest of the data must not report the header a second time.
    EXPECT_EQ(listener.headerCalls.load(), 1);
    EXPECT_TRUE(converter.End(nullptr));
}

TEST_F(ArchiveStorageConverterTest, IncompleteOrInvalidInputFails)
{
    FixtureOptions streamedLzma;
    streamedLzma.blocks = FixtureCodec::Lzma;
    streamedLzma.streamed = true;
    const std::vector<uint8_t> archive = BuildFSArchive(BundleFiles(), streamedLzma);
    LogCapture log;
    for (bool useThread : {false, true})
    {
        {
            // The end comes before all data arrived.
            RecordingListener listener(m_Temp / "short", kCompressionLz4, 131072);
            ArchiveStorageConverter converter(&listener, useThread);
            const std::vector<uint8_t> part(archive.begin(), archive.begin() + archive.size() / 2);
            // Feeding half an archive has to succeed: that the rest is missing can be known only
            // when End is called.
            ASSERT_TRUE(Feed(converter, part, 5));
            EXPECT_FALSE(converter.End(nullptr)) << useThread;
            EXPECT_TRUE(ReadBinaryFile(m_Temp / "short").empty());
        }
        {
            // Not an archive.
            RecordingListener listener(m_Temp / "bad", kCompressionLz4, 131072);
            ArchiveStorageConverter converter(&listener, useThread);
            std::vector<uint8_t> garbage(100000, 'x');
            // The result is left aside because the refusal may come here or, with the thread, not
            // before End.
            Feed(converter, garbage, 6);
            EXPECT_FALSE(converter.End(nullptr)) << useThread;
            EXPECT_EQ(listener.headerCalls.load(), 0);
        }
        {
            // The listener refuses the header.
            RecordingListener listener(m_Temp / "refused", kCompressionLz4, 131072);
            // Set before the converter exists, so that its thread cannot read the old value.
            listener.acceptHeader = false;
            ArchiveStorageConverter converter(&listener, useThread);
            const bool fed = Feed(converter, archive, 7);
            // Either step may report the refusal. If feeding was already refused, End is not
            // called and the converter is destroyed without it.
            EXPECT_FALSE(fed && converter.End(nullptr)) << useThread;
            if (!useThread)
            {
                // Without the thread the listener's answer comes back through AddData itself, so
                // here the refusal must already stop Feed.
                EXPECT_FALSE(fed);
            }
        }
    }
    EXPECT_TRUE(log.Contains("Unable to convert the archive: its header is not valid"));
}

// A streamed block that declares far more than the nodes hold is not decoded (and written) past
// the last node: the re-encoding stops there with the reader's refusal.
TEST_F(ArchiveStorageConverterTest, AStreamedBlockRunningPastTheLastNodeIsRefused)
{
    FixtureOptions streamedLzma;
    streamedLzma.blocks = FixtureCodec::Lzma;
    streamedLzma.streamed = true;
    std::vector<uint8_t> archive = BuildFSArchive({{"CAB-cut", PatternBytes(400000, 24), 4}}, streamedLzma);
    const std::string source = m_Temp / "source";
    WriteBinaryFile(source, archive);
    uint64_t nodeSizeAt = 0;
    {
        // The inner scope closes the probe's file before the conversions start; only the offset is
        // kept.
        ReaderRef probe;
        ASSERT_EQ(probe->Initialize(source.c_str(), 0), 0);
        ASSERT_EQ(probe->GetBlocksInfo().blocks.size(), 1u);
        // Offset of the first node's size field: 16 leading bytes and the block count (20), one
        // block record (10), the node count (4) and the node's offset (8), so 42 bytes into the
        // block information. It holds only for the single block asserted above.
        nodeSizeAt = probe->GetHeader().GetBlocksInfoOffset() + 20 + 10 + 4 + 8;
    }
    // Stores 1000 as eight bytes, highest first: six zeros, then 0x03 and 0xE8. The block still
    // declares 400,000 bytes.
    for (int i = 0; i < 8; ++i)
        archive[nodeSizeAt + i] = uint8_t(uint64_t(1000) >> (56 - 8 * i));

    LogCapture log;
    for (bool useThread : {false, true})
    {
        const std::string output = m_Temp / (useThread ? "threaded" : "direct");
        RecordingListener listener(output, kCompressionLz4, 131072);
        ArchiveStorageConverter converter(&listener, useThread);
        const bool fed = Feed(converter, archive, 8);
        EXPECT_FALSE(fed && converter.End(nullptr)) << useThread;
        // Even though the first 1,000 bytes decode, no partial output may appear at the final
        // path.
        EXPECT_TRUE(ReadBinaryFile(output).empty()) << useThread;
    }
    EXPECT_TRUE(log.Contains("its last node ends at byte 1000"));
}

// The converted file replaces one at the same path only once it is complete.
TEST_F(ArchiveStorageConverterTest, AnExistingOutputStaysUntilTheConversionEnds)
{
    const std::string path = m_Temp / "__data";
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBinaryFile(path, old);
    // LZ4 input goes through the copying path and LZMA input through the re-encoding one; both
    // must leave the old file alone.
    for (FixtureCodec codec : {FixtureCodec::Lz4, FixtureCodec::Lzma})
    {
        FixtureOptions options;
        options.blocks = codec;
        const std::vector<uint8_t> archive = BuildFSArchive(BundleFiles(), options);
        RecordingListener listener(path, kCompressionLz4, 131072);
        {
            // Destroyed at the end of the inner scope without End. The whole archive has been fed
            // by then, so the missing End is the only thing that keeps the old file.
            ArchiveStorageConverter abandoned(&listener, true);
            ASSERT_TRUE(Feed(abandoned, archive, 8));
        }
        EXPECT_TRUE(ReadBinaryFile(path) == old);
    }
}

// A large archive through the bounded ring: the producer waits while the thread re-encodes, and
// neither side stalls.
TEST_F(ArchiveStorageConverterTest, LargeStreamsPassThroughTheBoundedRing)
{
    std::vector<FixtureFile> files;
    // 2,400,000 bytes in one streamed block, which the output has to split into at least 37 blocks
    // of 65,536 bytes.
    for (uint32_t i = 0; i < 4; ++i)
        files.push_back({"file" + std::to_string(i), PatternBytes(600000, 40 + i), 4});
    FixtureOptions streamedLzma;
    streamedLzma.blocks = FixtureCodec::Lzma;
    streamedLzma.streamed = true;
    const std::vector<uint8_t> archive = BuildFSArchive(files, streamedLzma);
    const std::string path = m_Temp / "large";
    RecordingListener listener(path, kCompressionLz4, 65536);
    ArchiveStorageConverter converter(&listener, true);
    // Set before any data is fed, so the whole conversion runs with it.
    converter.SetPriority(kBelowNormalPriority);
    ASSERT_TRUE(Feed(converter, archive, 9));
    ASSERT_TRUE(converter.End(nullptr));
    ExpectSameFiles(path, files, "large");
}
} // namespace
