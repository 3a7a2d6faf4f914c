/*
 * Opens archives from fixtures, from hand-written bytes and from damaged copies with
 * ArchiveStorageReader and checks what its reads return. A typical test writes the bytes to the
 * temporary folder, calls Initialize, compares ranges or whole nodes with the source files and
 * then closes the file. Initialize is expected to give 0 for success, 1 for input that is too
 * short and -1 for input that is refused. Decode counts, read counts and captured logs show how a
 * result was reached: which blocks were decoded again, served from the cache or refused. Tests
 * that patch an archive first open an intact copy as a probe to learn its field offsets.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Owns one reference of a reader.
struct ReaderRef
{
    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    // Only gives up the reference. The tests call CloseFile themselves after a successful
    // Initialize, since several of them reuse the same path.
    ~ReaderRef() { reader->Release(); }
    ArchiveStorageReader* operator->() { return reader; }
};

// 411,234 bytes in all. The empty node lies before the last one, so the data ends with the last
// byte of "tail.txt", which the test of the data length relies on.
std::vector<FixtureFile> SampleFiles()
{
    return {
        {"globalgamemanagers", PatternBytes(70000, 11), 4},
        {"level0", PatternBytes(250000, 12), 4},
        {"noise.resS", NoiseBytes(90000, 13), 0},
        {"empty", "", 4},
        {"tail.txt", PatternBytes(1234, 14), 0},
    };
}

// With ok given, the caller judges the result; without it a failed read fails the test here. The
// returned string has the length that was really read, so a short read shows as a short string.
std::string ReadRange(ArchiveStorageReader* reader, uint64_t position, uint64_t size, bool* ok = nullptr)
{
    std::string out(size, '\0');
    // Starts at 0 so that a read which fails without setting it gives an empty string.
    uint64_t read = 0;
    const bool result = reader->Read(position, size, out.data(), &read);
    if (ok != nullptr)
        *ok = result;
    else
        EXPECT_TRUE(result) << "read at " << position;
    out.resize(read);
    return out;
}

// Every node of the reader against the files, read whole and in odd pieces.
void ExpectNodes(ArchiveStorageReader* reader, const std::vector<FixtureFile>& files, const std::string& name)
{
    ASSERT_TRUE(reader->AreNodesKnown()) << name;
    const dynamic_array<ArchiveNode>& nodes = reader->GetNodes();
    ASSERT_EQ(nodes.size(), files.size()) << name;
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(nodes[i].path, files[i].path.c_str()) << name;
        // An ASSERT, because the reads below take their sizes from the nodes.
        ASSERT_EQ(nodes[i].size, files[i].bytes.size()) << name;
        // An empty node has nothing to compare, and a read of 0 bytes would fail if the node
        // started at the data length.
        if (files[i].bytes.empty())
            continue;
        EXPECT_TRUE(ReadRange(reader, nodes[i].offset, nodes[i].size) == files[i].bytes)
            << name << " " << files[i].path;
        std::string pieces;
        // The step fits none of the chunk sizes, so the pieces cross block ends at changing
        // places. A node of 70,000 bytes takes seven full pieces (69,811 bytes) and one of 189.
        for (uint64_t at = 0; at < nodes[i].size; at += 9973)
            pieces += ReadRange(reader, nodes[i].offset + at, std::min<uint64_t>(9973, nodes[i].size - at));
        EXPECT_TRUE(pieces == files[i].bytes) << name << " " << files[i].path << " in pieces";
    }
}

class ArchiveStorageReaderTest : public TempFolderTest
{
protected:
    // With the default name each call overwrites the previous archive, so tests that still need an
    // earlier file pass another name.
    std::string Write(const std::vector<uint8_t>& bytes, const std::string& name = "archive.vexel3d")
    {
        const std::string path = m_Temp / name;
        WriteBinaryFile(path, bytes);
        return path;
    }
};
} // namespace

TEST_F(ArchiveStorageReaderTest, EveryCodecAndLayoutReadsByteExact)
{
    struct Case
    {
        const char* name;
        FixtureOptions options;
    };
    auto with = [](auto change)
    {
        FixtureOptions options;
        change(options);
        return options;
    };
    const Case cases[] = {
        {"hand-built plain", with([](FixtureOptions& o) { o.blocks = FixtureCodec::Plain; })},
        {"LZ4", with([](FixtureOptions& o) { o.blocks = FixtureCodec::Lz4; })},
        {"LZ4-HC", with([](FixtureOptions& o) { o.blocks = FixtureCodec::Lz4HighCompression; })},
        {"LZMA", with([](FixtureOptions& o) { o.blocks = FixtureCodec::Lzma; })},
        {"small LZ4 chunks", with([](FixtureOptions& o) { o.chunkSize = 4096; })},
        {"streamed LZMA", with([](FixtureOptions& o) { o.blocks = FixtureCodec::Lzma, o.streamed = true; })},
        {"streamed plain",
         with([](FixtureOptions& o) { o.blocks = FixtureCodec::Plain, o.streamed = true; })},
        {"LZ4 block info", with([](FixtureOptions& o) { o.blocksInfo = FixtureCodec::Lz4; })},
        {"LZMA block info", with([](FixtureOptions& o) { o.blocksInfo = FixtureCodec::Lzma; })},
        {"block info at the end", with([](FixtureOptions& o) { o.blocksInfoAtEnd = true; })},
        {"LZ4 block info at the end",
         with([](FixtureOptions& o) { o.blocksInfoAtEnd = true, o.blocksInfo = FixtureCodec::Lz4; })},
        {"embedded at an offset", with([](FixtureOptions& o) { o.leadingBytes = 333; })},
    };
    const std::vector<FixtureFile> files = SampleFiles();
    for (const Case& c : cases)
    {
        const std::string path = Write(BuildFSArchive(files, c.options));
        ReaderRef reader;
        // The start of the archive in the file is passed along, which is 333 for the embedded
        // case. The node reads below still use positions counted from the start of the archive's
        // data.
        ASSERT_EQ(reader->Initialize(path.c_str(), c.options.leadingBytes), 0) << c.name;
        EXPECT_EQ(reader->GetHeader().signature, "VexelFS") << c.name;
        ExpectNodes(reader.reader, files, c.name);
        // Streaming alone is not enough: a streamed block stored plain does not count as
        // compressed.
        EXPECT_EQ(reader->HasStreamedCompressedBlocks(),
                  c.options.streamed && c.options.blocks != FixtureCodec::Plain)
            << c.name;
        // Closed before the next case writes to the same path.
        reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, AWebSignatureHeaderTakesItsSizeAsThirtySixPlusTheVersions)
{
    // Written behind "VexelWeb" with version 6: flag 0x100 makes the header 36 bytes plus the version
    // strings, so the block information starts one byte after the last header field.
    FixtureOptions options;
    options.webSignature = true;
    const std::vector<FixtureFile> files = SampleFiles();
    const std::vector<uint8_t> bytes = BuildFSArchive(files, options);
    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(Write(bytes).c_str(), 0), 0);
    // The reader reports the format it found, not the "VexelWeb" that the file begins with.
    EXPECT_EQ(reader->GetHeader().signature, "VexelFS");
    EXPECT_EQ(reader->GetHeader().flags & 0x100, 0x100u);
    // 36 + 5 + 7 is 48. The fields themselves take 47: signature 9, version 4, version strings 6
    // and 8 with their terminators, archive size 8, then two sizes and the flags with 4 each. The
    // difference is the one extra byte.
    EXPECT_EQ(reader->GetHeader().GetHeaderSize(), 36u + 5 + 7);
    ExpectNodes(reader.reader, files, "web signature");
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, LegacyFormatsRead)
{
    const std::vector<FixtureFile> files = SampleFiles();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"VexelRaw v3", BuildWebArchive(files, false, 3)},
        {"VexelRaw v1", BuildWebArchive(files, false, 1)},
        {"VexelArchive LZ4", BuildLegacyArchive(files, FixtureCodec::Lz4, 65536)},
        {"VexelArchive LZMA", BuildLegacyArchive(files, FixtureCodec::Lzma, 100000)},
        {"VexelArchive plain", BuildLegacyArchive(files, FixtureCodec::Plain, 65536)},
    };
    for (const Case& c : cases)
    {
        ReaderRef reader;
        ASSERT_EQ(reader->Initialize(Write(c.bytes).c_str(), 0), 0) << c.name;
        // "VexelArchive" keeps the flags its signature sets; the "VexelRaw" header clears them.
        EXPECT_EQ(reader->GetHeader().flags, reader->GetHeader().IsLegacyArchive() ? 0x40u : 0u) << c.name;
        // No read comes before this call, so these formats must know their nodes as soon as
        // Initialize returns, unlike "VexelWeb".
        ExpectNodes(reader.reader, files, c.name);
        reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, AWebArchiveLearnsItsNodesFromTheFirstBytesOfItsData)
{
    const std::vector<FixtureFile> files = SampleFiles();
    for (uint32_t version : {3u, 4u})
    {
        ReaderRef reader;
        ASSERT_EQ(reader->Initialize(Write(BuildWebArchive(files, true, version)).c_str(), 0), 0);
        EXPECT_EQ(reader->GetHeader().signature, "VexelWeb");
        EXPECT_FALSE(reader->AreNodesKnown());
        ASSERT_EQ(reader->GetBlocksInfo().blocks.size(), 1u);
        // 0x40 marks the block as streamed and the low bits 1 stand for LZMA: the whole data is
        // one stream.
        EXPECT_EQ(reader->GetBlocksInfo().blocks[0].flags, 0x41);
        EXPECT_TRUE(reader->HasStreamedCompressedBlocks());
        // A first read that starts later than 0 does not make them known.
        ReadRange(reader.reader, 10, 100);
        // Bytes 10 to 109 were delivered, but the node list starts at byte 0 and was not part of
        // what the caller received.
        EXPECT_FALSE(reader->AreNodesKnown());
        // Reading from the start in small steps: known once the whole list has arrived.
        ReadRange(reader.reader, 0, 20);
        EXPECT_FALSE(reader->AreNodesKnown()) << "20 bytes cannot hold five nodes";
        // Continues exactly where the 20 bytes ended. The 220 bytes together hold the list of all
        // five nodes.
        ReadRange(reader.reader, 20, 200);
        ASSERT_TRUE(reader->AreNodesKnown());
        ExpectNodes(reader.reader, files, "VexelWeb");
        reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, ReadingEndsAtTheDataLength)
{
    const std::vector<FixtureFile> files = SampleFiles();
    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(Write(BuildFSArchive(files)).c_str(), 0), 0);
    const uint64_t length = reader->GetDataLength();
    bool ok = true;
    EXPECT_TRUE(ReadRange(reader.reader, length, 0, &ok).empty());
    EXPECT_FALSE(ok) << "reading at the data length fails, even for 0 bytes";
    ReadRange(reader.reader, length + 5, 1, &ok);
    EXPECT_FALSE(ok);
    // The read asks for 100 bytes at position 411,233 and gets the single byte that is left: a
    // read that starts inside the data is shortened, not refused.
    EXPECT_EQ(ReadRange(reader.reader, length - 1, 100),
              files.back().bytes.substr(files.back().bytes.size() - 1));
    reader->CloseFile();

    // An archive without blocks reads nothing at all.
    ReaderRef empty;
    ASSERT_EQ(empty->Initialize(Write(BuildFSArchive({}), "empty.vexel3d").c_str(), 0), 0);
    // Without blocks there is no ratio to estimate from, so the result must be 0 and not the
    // outcome of a division by zero.
    EXPECT_EQ(empty->GetLargestBufferEstimate(), 0u);
    ReadRange(empty.reader, 0, 1, &ok);
    EXPECT_FALSE(ok);
    empty->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, TwoThreadsReadingOneBlockDecodeItOnce)
{
    // One large LZMA block takes a while to decode: every reader arrives while it is being decoded
    // or after, and none decodes it again.
    const std::vector<FixtureFile> files = {{"big", PatternBytes(3 << 20, 21), 4}};
    FixtureOptions options;
    options.blocks = FixtureCodec::Lzma;
    // 8 MiB is more than the 3 MiB of data, so everything lands in one block, as asserted below.
    options.chunkSize = 8 << 20;
    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(Write(BuildFSArchive(files, options)).c_str(), 0), 0);
    ASSERT_EQ(reader->GetBlocksInfo().blocks.size(), 1u);

    constexpr int kThreads = 4;
    std::atomic<int> ready{0};
    std::vector<std::string> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                ready.fetch_add(1);
                // Each thread spins until all four have started, so that their reads begin as
                // close together as possible.
                while (ready.load() < kThreads)
                {
                }
                // The offsets are 0, 700,001, 1,400,002 and 2,100,003. The last range ends at
                // 2,200,003, inside the 3,145,728 bytes, so no read is short.
                const uint64_t at = uint64_t(t) * 700001;
                std::string out(100000, '\0');
                uint64_t read = 0;
                if (reader->Read(at, out.size(), out.data(), &read))
                    out.resize(read);
                else
                    out.clear();
                // Each thread writes only its own element of a vector that keeps its size, and the
                // main thread reads them after the joins, so no lock is needed.
                results[t] = out;
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(results[t] == files[0].bytes.substr(size_t(t) * 700001, 100000)) << "thread " << t;
    EXPECT_EQ(reader->GetBlockDecodeCount(), 1u);
    reader->CloseFile();
}

// A read that covers whole blocks decodes each once, straight into the destination, and keeps
// none in the cache; reads of parts of a block go through the cache, which the next part finds.
TEST_F(ArchiveStorageReaderTest, WholeBlocksDecodeIntoTheDestinationAndPartsThroughTheCache)
{
    const std::vector<FixtureFile> files = {{"a", PatternBytes(400000, 53), 4}};
    FixtureOptions options;
    // 400,000 bytes make exactly four blocks of 100,000, the number that the counts below build
    // on.
    options.chunkSize = 100000;
    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(Write(BuildFSArchive(files, options)).c_str(), 0), 0);
    const std::string& data = files[0].bytes;
    ASSERT_EQ(reader->GetBlocksInfo().blocks.size(), 4u);
    EXPECT_EQ(ReadRange(reader.reader, 0, 400000), data);
    EXPECT_EQ(reader->GetBlockDecodeCount(), 4u);
    EXPECT_EQ(ReadRange(reader.reader, 0, 400000), data);
    EXPECT_EQ(reader->GetBlockDecodeCount(), 8u) << "nothing was kept: each block decodes again";

    // Parts of the second block, into destinations at every offset of a cache line.
    std::string out(70000, '\0');
    // Source positions run from 100,000 to 100,441, so the last range ends at 160,441, still
    // inside the second block. The destination needs at most 63 + 60,000 of its 70,000 bytes.
    for (size_t shift = 0; shift < 64; ++shift)
    {
        uint64_t read = 0;
        ASSERT_TRUE(reader->Read(100000 + shift * 7, 60000, out.data() + shift, &read));
        ASSERT_EQ(read, 60000u);
        ASSERT_EQ(out.substr(shift, 60000), data.substr(100000 + shift * 7, 60000)) << shift;
    }
    // Eight decodes came from the two full reads; the 64 partial reads add one together.
    EXPECT_EQ(reader->GetBlockDecodeCount(), 9u) << "the parts share one decoded block";
    // A whole block that the cache holds is copied from there.
    EXPECT_EQ(ReadRange(reader.reader, 100000, 100000), data.substr(100000, 100000));
    EXPECT_EQ(reader->GetBlockDecodeCount(), 9u);
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, StreamedBlocksDecodeForwardAndAgainFromTheStartWhenReadBackwards)
{
    const std::vector<FixtureFile> files = {{"stream", PatternBytes(500000, 31), 4}};
    FixtureOptions options;
    options.blocks = FixtureCodec::Lzma;
    options.streamed = true;
    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(Write(BuildFSArchive(files, options)).c_str(), 0), 0);
    const std::string& data = files[0].bytes;
    EXPECT_EQ(ReadRange(reader.reader, 0, 1000), data.substr(0, 1000));
    EXPECT_EQ(ReadRange(reader.reader, 1000, 300000), data.substr(1000, 300000));
    // Jumps from 301,000 to 400,000: the bytes between are passed over in the same stream, so the
    // count stays at 1.
    EXPECT_EQ(ReadRange(reader.reader, 400000, 50), data.substr(400000, 50));
    EXPECT_EQ(reader->GetBlockDecodeCount(), 1u) << "forward reads go on with the same stream";
    // Position 100 lies far behind the 400,050 reached, so the stream has to be decoded from its
    // start again. For streamed blocks the count therefore tells how often decoding began.
    EXPECT_EQ(ReadRange(reader.reader, 100, 5000), data.substr(100, 5000));
    EXPECT_EQ(reader->GetBlockDecodeCount(), 2u) << "a read behind the window starts again";
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, ABlockThatFailsToDecodeIsTriedAgainAndOthersStillRead)
{
    const std::vector<FixtureFile> files = {{"a", PatternBytes(300000, 41), 4}};
    FixtureOptions options;
    options.chunkSize = 100000;
    std::vector<uint8_t> bytes = BuildFSArchive(files, options);
    // Damage the middle of the second block's stored bytes (behind the header and block info).
    ReaderRef probe;
    ASSERT_EQ(probe->Initialize(Write(bytes).c_str(), 0), 0);
    const uint64_t dataStart = probe->GetHeader().GetDataOffset();
    // The two blocks are copied, because they are used after the probe has closed its file.
    const ArchiveBlock first = probe->GetBlocksInfo().blocks[0];
    const ArchiveBlock second = probe->GetBlocksInfo().blocks[1];
    probe->CloseFile();
    // The damage only causes a failure if the block is compressed; a block stored plain would hand
    // out the changed bytes without an error.
    ASSERT_EQ(second.GetCompressionType(), kCompressionLz4);
    // Block data lies back to back from the data offset, so adding the first block's stored size
    // gives the start of the second.
    std::memset(&bytes[dataStart + first.compressedSize + second.compressedSize / 3], 0xFF, 64);

    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(Write(bytes, "damaged.vexel3d").c_str(), 0), 0);
    bool ok = true;
    ReadRange(reader.reader, 150000, 10, &ok);
    EXPECT_FALSE(ok);
    ReadRange(reader.reader, 150000, 10, &ok);
    EXPECT_FALSE(ok);
    // Failed attempts count as well. A second decode shows that the failure was not remembered and
    // that the second read did not wait for a result that would not come.
    EXPECT_EQ(reader->GetBlockDecodeCount(), 2u) << "no entry is left for the failed block";
    // Position 250,000 lies in the third block and position 0 in the first, so the neighbours on
    // both sides of the damage are read.
    EXPECT_EQ(ReadRange(reader.reader, 250000, 100), files[0].bytes.substr(250000, 100));
    EXPECT_EQ(ReadRange(reader.reader, 0, 100), files[0].bytes.substr(0, 100));
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, ATruncatedArchiveGivesShortReads)
{
    const std::vector<FixtureFile> files = {{"a", PatternBytes(300000, 51), 4}};
    FixtureOptions options;
    options.chunkSize = 100000;
    for (FixtureCodec codec : {FixtureCodec::Lz4, FixtureCodec::Plain})
    {
        options.blocks = codec;
        std::vector<uint8_t> bytes = BuildFSArchive(files, options);
        // Takes the last 1,000 stored bytes, which belong to the last of the three blocks, while
        // the header and tables still promise 300,000 bytes.
        bytes.resize(bytes.size() - 1000);
        ReaderRef reader;
        ASSERT_EQ(reader->Initialize(Write(bytes).c_str(), 0), 0);
        bool ok = false;
        const std::string read = ReadRange(reader.reader, 0, 300000, &ok);
        // A read that delivers some bytes succeeds; only the count tells that the data ended
        // early.
        EXPECT_TRUE(ok);
        EXPECT_LT(read.size(), 300000u);
        // The limits leave room for both codecs: a cut LZ4 block may give nothing, while a plain
        // one can still give the bytes in front of the cut.
        EXPECT_GE(read.size(), 200000u) << "the blocks before the cut";
        EXPECT_TRUE(read == files[0].bytes.substr(0, read.size()));
        reader->CloseFile();
    }
    // Cut inside the header or the block information: short, not invalid.
    const std::vector<uint8_t> whole = BuildFSArchive(files);
    // The header has 46 bytes here, so 5 ends inside the signature, 30 inside the later header
    // fields, and 60 and 80 inside the block information behind it.
    for (size_t cut : {size_t(5), size_t(30), size_t(60), size_t(80)})
    {
        ReaderRef reader;
        LogCapture log;
        EXPECT_EQ(reader->Initialize(
                      Write(std::vector<uint8_t>(whole.begin(), whole.begin() + cut), "cut").c_str(), 0),
                  1)
            << cut;
        // Too little data is an expected state, for example while a download is running, so it
        // must not be logged as an error.
        EXPECT_EQ(log.Count(kLogTypeError), 0u);
    }
}

TEST_F(ArchiveStorageReaderTest, SizesFromTheHeaderAreCappedBeforeAnythingIsAllocated)
{
    const std::vector<FixtureFile> files = {{"a", PatternBytes(5000, 61), 4}};
    const std::vector<uint8_t> good = BuildFSArchive(files);
    ReaderRef probe;
    ASSERT_EQ(probe->Initialize(Write(good).c_str(), 0), 0);
    const uint64_t infoAt = probe->GetHeader().GetBlocksInfoOffset();
    probe->CloseFile();
    // Writes four bytes, highest first, the order in which the archive's number fields are stored.
    auto patch32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    };

    // Four billion blocks in a block information of a few bytes: short, nothing allocated.
    std::vector<uint8_t> manyBlocks = good;
    // The block count follows the 16 leading bytes. With 10 bytes for each record this count would
    // need about 43 GB of table.
    patch32(manyBlocks, infoAt + 16, 0xFFFFFFFF);
    ReaderRef first;
    EXPECT_EQ(first->Initialize(Write(manyBlocks, "many").c_str(), 0), 1);

    // A block claiming 3.5 GiB decoded whole: refused with the reason.
    std::vector<uint8_t> hugeBlock = good;
    // The first block record starts at 20, and its first field is the decoded size. 0xE0000000 is
    // 3,758,096,384 bytes.
    patch32(hugeBlock, infoAt + 20, 0xE0000000);
    ReaderRef second;
    LogCapture log;
    // -1 instead of 1: more input could not make such a block acceptable, so it is invalid and not
    // just short.
    EXPECT_EQ(second->Initialize(Write(hugeBlock, "huge").c_str(), 0), -1);
    EXPECT_TRUE(log.Contains("Unable to read header from archive file:"));
    EXPECT_TRUE(log.Contains("more than the"));

    // A stored block information larger than the file: short before any buffer is taken.
    FixtureOptions lz4Info;
    lz4Info.blocksInfo = FixtureCodec::Lz4;
    std::vector<uint8_t> storedInfo = BuildFSArchive(files, lz4Info);
    // Signature 8, version 4, version strings 6 and 8, archive size 8: the stored size is at byte
    // 34 and the decoded size at 38.
    const size_t storedSizeAt = 8 + 4 + 6 + 8 + 8;
    patch32(storedInfo, storedSizeAt + 4, 60u << 20);
    patch32(storedInfo, storedSizeAt, 50u << 20);
    ReaderRef third;
    EXPECT_EQ(third->Initialize(Write(storedInfo, "info").c_str(), 0), 1);
}

TEST_F(ArchiveStorageReaderTest, ABlockWithoutStoredBytesFailsToDecodeFromMemoryOrDisk)
{
    // An LZ4 block of 5,000 bytes whose stored size reads 0: nothing to decode, and no buffer to
    // read the empty range into.
    const std::vector<FixtureFile> files = {{"a", PatternBytes(5000, 62), 4}};
    std::vector<uint8_t> bytes = BuildFSArchive(files);
    ReaderRef probe;
    ASSERT_EQ(probe->Initialize(Write(bytes).c_str(), 0), 0);
    const uint64_t infoAt = probe->GetHeader().GetBlocksInfoOffset();
    ASSERT_EQ(probe->GetBlocksInfo().blocks.size(), 1u);
    probe->CloseFile();
    // The stored size lies at 16 + 4 + 4 = 24: behind the leading bytes, the block count and the
    // block's decoded size.
    for (int i = 0; i < 4; ++i)
        bytes[infoAt + 24 + i] = 0;

    FileEntryData inMemory;
    MakeMemoryFileEntry(inMemory, kMemTempAlloc, kReadMode, bytes.data(), bytes.size(), false);
    ReaderRef memoryReader, diskReader;
    // Opening succeeds with both readers: the missing bytes matter only when the block is decoded.
    ASSERT_EQ(memoryReader->Initialize(inMemory, 0), 0);
    ASSERT_EQ(diskReader->Initialize(Write(bytes, "zero").c_str(), 0), 0);
    for (ArchiveStorageReader* reader : {memoryReader.reader, diskReader.reader})
    {
        char buffer[16];
        // Starts at a value that a failed read cannot leave standing, so the 0 below proves that
        // Read sets the count.
        uint64_t read = 99;
        EXPECT_FALSE(reader->Read(0, sizeof(buffer), buffer, &read));
        EXPECT_EQ(read, 0u);
        reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, TheBufferEstimateNeverDividesByZero)
{
    struct Case
    {
        std::vector<std::pair<uint32_t, uint32_t>> blocks; // (uncompressed, compressed)
        uint32_t estimate;
    };
    // The estimate is 65,536 divided by stored size over decoded size. For 131,072 and 65,536 the
    // ratio is 0.5, which gives 131,072. For 0xFFFFFFFF and 1 the quotient is about 2.8e14, far
    // beyond 32 bits, so the largest value is expected.
    const Case cases[] = {
        {{{0, 0}}, 0},                       // no block has a ratio: 65,536 / the largest float
        {{{1000, 0}}, 0},                    // no stored bytes: no ratio
        {{{131072, 65536}}, 131072},         // 65,536 / 0.5
        {{{131072, 65536}, {0, 1}}, 131072}, // an empty LZ4 block has no ratio either
        {{{0xFFFFFFFF, 1}}, 0xFFFFFFFF},     // clamped, not converted out of range
    };
    for (const Case& c : cases)
    {
        // Hand-built block information with plain, streamed blocks (nothing decoded at open).
        std::vector<uint8_t> info(16, 0);
        auto u32 = [&](uint32_t v)
        {
            for (int i = 3; i >= 0; --i)
                info.push_back(uint8_t(v >> (8 * i)));
        };
        u32(uint32_t(c.blocks.size()));
        for (const auto& block : c.blocks)
        {
            // A record has ten bytes: decoded size, stored size and two bytes of flags, highest
            // first.
            u32(block.first);
            u32(block.second);
            info.push_back(0);
            info.push_back(0x42); // streamed LZ4: never decoded whole
        }
        std::vector<uint8_t> bytes;
        const std::string head = std::string("VexelFS") + '\0';
        bytes.insert(bytes.end(), head.begin(), head.end());
        auto be = [&](uint64_t v, int n)
        {
            for (int i = n - 1; i >= 0; --i)
                bytes.push_back(uint8_t(v >> (8 * i)));
        };
        be(6, 4);
        // Two single zero bytes are two empty version strings; the reader finds the next field by
        // their terminators.
        bytes.push_back(0);
        bytes.push_back(0);
        be(0, 8);
        // Stored and decoded size are equal because the block information is not compressed.
        be(info.size(), 4);
        be(info.size(), 4);
        // Flags 0 name no codec, and without 0x40 no node list is expected, so the information may
        // end after the last block record.
        be(0, 4);
        bytes.insert(bytes.end(), info.begin(), info.end());
        ReaderRef reader;
        // No block data follows the tables at all. Opening still succeeds, because streamed blocks
        // are not touched before a read.
        ASSERT_EQ(reader->Initialize(Write(bytes, "estimate").c_str(), 0), 0);
        EXPECT_EQ(reader->GetLargestBufferEstimate(), c.estimate) << c.blocks.size();
        reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, FlagsOfTheBlockInformationAndOfBlocksAreHonoured)
{
    const std::vector<FixtureFile> files = SampleFiles();
    // Without flag 0x40 there is no node list: known and empty.
    FixtureOptions noNodes;
    noNodes.nodesInBlocksInfo = false;
    ReaderRef bare;
    ASSERT_EQ(bare->Initialize(Write(BuildFSArchive(files, noNodes), "bare").c_str(), 0), 0);
    EXPECT_TRUE(bare->AreNodesKnown());
    EXPECT_TRUE(bare->GetNodes().empty());
    bare->CloseFile();

    // Block information at the end with an archive size of 0: it cannot be found.
    FixtureOptions unknown;
    unknown.blocksInfoAtEnd = true;
    unknown.archiveSize = 0;
    ReaderRef lost;
    // The position of the block information is counted back from the archive size, so a size of 0
    // leaves nothing to count from.
    EXPECT_NE(lost->Initialize(Write(BuildFSArchive(files, unknown), "lost").c_str(), 0), 0);

    // LZ4 block information whose decoded length differs from the header's: the read fails.
    FixtureOptions lz4Info;
    lz4Info.blocksInfo = FixtureCodec::Lz4;
    std::vector<uint8_t> wrongLength = BuildFSArchive(files, lz4Info);
    const size_t decodedSizeAt = 8 + 4 + 6 + 8 + 8 + 4;
    // The decoded size is at byte 38, highest byte first, so index 3 is its lowest byte. Even if
    // that byte wrapped from 255 to 0, the length would no longer match.
    wrongLength[decodedSizeAt + 3] += 1;
    ReaderRef wrong;
    EXPECT_NE(wrong->Initialize(Write(wrongLength, "wrong").c_str(), 0), 0);

    // A block that is not streamed and whose sizes are equal is copied plain whatever its type.
    FixtureOptions plain;
    plain.blocks = FixtureCodec::Plain;
    // One chunk of 1 MiB takes all 411,234 bytes, so there is a single block record to change.
    plain.chunkSize = 1 << 20;
    std::vector<uint8_t> typed = BuildFSArchive(files, plain);
    ReaderRef probe;
    ASSERT_EQ(probe->Initialize(Write(typed, "typed").c_str(), 0), 0);
    // The flags follow the 16 leading bytes, the block count (4) and the two sizes (8). They take
    // two bytes, highest first, so the codec bits are in the second.
    const uint64_t flagsAt = probe->GetHeader().GetBlocksInfoOffset() + 16 + 4 + 8;
    probe->CloseFile();
    typed[flagsAt + 1] = 1; // LZMA
    ReaderRef copied;
    ASSERT_EQ(copied->Initialize(Write(typed, "typed2").c_str(), 0), 0);
    ExpectNodes(copied.reader, files, "typed plain block");
    // Plain copies are not counted as decodes, so 0 shows that the LZMA decoder was not tried.
    EXPECT_EQ(copied->GetBlockDecodeCount(), 0u);
    copied->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, AnEmptyLz4BlockBetweenOthersReadsAsNothing)
{
    // Three blocks: data, an empty LZ4 block (one token byte), data.
    const std::string a = PatternBytes(10000, 71), b = PatternBytes(8000, 72);
    const std::vector<uint8_t> ea = EncodeLz4(a.data(), a.size()), empty = EncodeLz4("", 0),
                               eb = EncodeLz4(b.data(), b.size());
    std::vector<uint8_t> info(16, 0);
    // Appends a number with its highest byte first; n selects the width of 2, 4 or 8 bytes.
    auto u32 = [](std::vector<uint8_t>& out, uint64_t v, int n = 4)
    {
        for (int i = n - 1; i >= 0; --i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    u32(info, 3);
    for (const auto& block : {std::make_pair(a.size(), ea.size()), std::make_pair(size_t(0), empty.size()),
                              std::make_pair(b.size(), eb.size())})
    {
        u32(info, block.first);
        u32(info, block.second);
        // Flags 2 mean LZ4 and not streamed, for the empty block as well. Its stored size differs
        // from its decoded size of 0, so it is not taken as a plain copy.
        u32(info, 2, 2);
    }
    // A single node from offset 0 over 18,000 bytes, with flags 4 and the name "ab", covers all
    // three blocks.
    u32(info, 1);
    u32(info, 0, 8);
    u32(info, a.size() + b.size(), 8);
    u32(info, 4);
    info.insert(info.end(), {'a', 'b', 0});
    std::vector<uint8_t> bytes = {'V', 'e', 'x', 'e', 'l', 'F', 'S', 0};
    u32(bytes, 6);
    bytes.insert(bytes.end(), {'5', 0, '5', 0});
    u32(bytes, 0, 8);
    u32(bytes, info.size());
    u32(bytes, info.size());
    // 0x40 says that the node list is part of the block information; no codec bits are set, so it
    // is read as stored.
    u32(bytes, 0x40);
    bytes.insert(bytes.end(), info.begin(), info.end());
    // The order must be that of the block records, since a block's place in the file follows from
    // the stored sizes before it.
    for (const auto* stored : {&ea, &empty, &eb})
        bytes.insert(bytes.end(), stored->begin(), stored->end());

    ReaderRef reader;
    ASSERT_EQ(reader->Initialize(Write(bytes).c_str(), 0), 0);
    EXPECT_TRUE(ReadRange(reader.reader, 0, a.size() + b.size()) == a + b);
    // Bytes 9,990 to 10,009: ten from the end of the first block and ten from the start of the
    // third. The search for the next block has to step over the empty one without ending the read.
    EXPECT_TRUE(ReadRange(reader.reader, a.size() - 10, 20) == (a + b).substr(a.size() - 10, 20));
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, AFileThatCannotBeOpenedIsRefused)
{
    ReaderRef reader;
    LogCapture log;
    const std::string path = m_Temp / "missing.vexel3d";
    // The path can't be opened at all, and the message says so; the case below opens but fails at
    // its header, with another message.
    EXPECT_EQ(reader->Initialize(path.c_str(), 0), -1);
    EXPECT_TRUE(log.Contains("Unable to open archive file: " + path));

    ReaderRef notArchive;
    LogCapture log2;
    // The zero after "hello" ends a complete but unknown signature, so the file is refused with -1
    // instead of being taken for a short archive.
    const std::string text = Write(std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 1, 2}, "text");
    EXPECT_EQ(notArchive->Initialize(text.c_str(), 0), -1);
    EXPECT_TRUE(log2.Contains("Unable to read header from archive file: " + text));
}

TEST_F(ArchiveStorageReaderTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string path = m_Temp / "fifo.vexel3d";
    ASSERT_TRUE(MakeFifo(path));
    LogCapture log;
    // Starts as the value for success, so the check for -1 also proves that the call inside the
    // lambda ran and returned.
    int result = 0;
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(path,
                                            [&]
                                            {
                                                ReaderRef reader;
                                                result = reader->Initialize(path.c_str(), 0);
                                            }));
    EXPECT_EQ(result, -1);
    // Two messages are expected: the reason from the file layer, then the reader's own with the
    // path.
    EXPECT_TRUE(log.Contains("Refused to read '" + path + "': it is a FIFO, not a regular file"));
    EXPECT_TRUE(log.Contains("Unable to open archive file: " + path));
}

namespace
{
// A memory file that counts the reads made of it.
class CountingMemoryFile : public MemoryFile
{
public:
    using MemoryFile::MemoryFile;
    // Both ways of reading are counted before they are passed on, so the total holds whichever of
    // them the reader uses.
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        ++reads;
        return MemoryFile::Read(size, buffer, bytesRead);
    }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        ++reads;
        return MemoryFile::ReadAt(position, size, buffer, bytesRead);
    }
    int reads = 0;
};
} // namespace

TEST_F(ArchiveStorageReaderTest, BlockTablesStoredPlainAreReadInAFewLargeReads)
{
    // 20,000 blocks of 10 bytes: read field by field, their tables alone would cost 60,000 reads of
    // the file ("VexelFS" with 2,000 nodes: 136,000).
    std::vector<FixtureFile> manyNodes;
    // 2,000 nodes of 100 bytes are 200,000 bytes, which chunks of 10 split into the 20,000 blocks
    // checked below. The second case gets there with one node of 200,000 bytes.
    for (int i = 0; i < 2000; ++i)
        manyNodes.push_back({"node" + std::to_string(i), PatternBytes(100, uint32_t(i)), 4});
    const std::vector<FixtureFile> fewNodes = {{"level0", PatternBytes(200000, 81), 4}};
    FixtureOptions plainBlocks;
    plainBlocks.blocks = FixtureCodec::Plain;
    plainBlocks.chunkSize = 10;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // A reference to one of the two vectors above, which outlive the cases.
        const std::vector<FixtureFile>& files;
    };
    const Case cases[] = {
        {"VexelFS, block information stored plain", BuildFSArchive(manyNodes, plainBlocks), manyNodes},
        {"VexelArchive", BuildLegacyArchive(fewNodes, FixtureCodec::Plain, 10), fewNodes},
    };
    for (const Case& c : cases)
    {
        // Wraps the archive's bytes in memory. The constructor takes a pointer to bytes that are
        // not const, hence the cast; the file itself is opened for reading only.
        MemoryFileData* data = SK_NEW(SingleBlockMemoryFileData, kMemTempAlloc)(
            kMemTempAlloc, const_cast<uint8_t*>(c.bytes.data()), c.bytes.size(), false);
        CountingMemoryFile* file = SK_NEW(CountingMemoryFile, kMemTempAlloc)(kMemTempAlloc, data, kReadMode);
        // Gives up the test's own reference; from here on the file keeps the data alive.
        data->Release();
        FileEntryData entry(file, kMemTempAlloc, true); // the reader's close destroys the file
        ReaderRef reader;
        ASSERT_EQ(reader->Initialize(entry, 0), 0) << c.name;
        EXPECT_EQ(reader->GetBlocksInfo().blocks.size(), 20000u) << c.name;
        // Checked before the nodes are read, whose reads would add to the count, and before
        // CloseFile, which destroys the counting file.
        EXPECT_LT(file->reads, 1000) << c.name;
        ExpectNodes(reader.reader, c.files, c.name);
        reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, CompressedBlocksAreNotDecodedPastTheLastNode)
{
    // A few stored bytes can declare gigabytes of decoded data: what lies past the last node is
    // refused instead of decoded. Here the node is cut to 1,000 of the 200,000 bytes the blocks hold.
    struct Case
    {
        const char* name;
        FixtureCodec codec;
        bool streamed;
    };
    const Case cases[] = {{"streamed LZMA", FixtureCodec::Lzma, true},
                          {"LZ4 blocks", FixtureCodec::Lz4, false}};
    const std::string bytes = PatternBytes(200000, 71);
    for (const Case& c : cases)
    {
        FixtureOptions options;
        options.blocks = c.codec;
        options.streamed = c.streamed;
        // Cuts 200,000 bytes into 13 blocks in the LZ4 case, so the cut node ends inside the first
        // of them and the other twelve lie wholly behind it.
        options.chunkSize = 16384;
        std::vector<uint8_t> archive = BuildFSArchive({{"a", bytes, 4}}, options);
        ReaderRef probe;
        ASSERT_EQ(probe->Initialize(Write(archive, "probe").c_str(), 0), 0) << c.name;
        // The block records come before the nodes, so their number shifts the field: one block
        // puts the node's size at 42, thirteen put it at 162.
        const uint64_t nodeSizeAt =
            probe->GetHeader().GetBlocksInfoOffset() + 20 + 10 * probe->GetBlocksInfo().blocks.size() + 4 + 8;
        probe->CloseFile();
        for (int i = 0; i < 8; ++i)
            archive[nodeSizeAt + i] = uint8_t(uint64_t(1000) >> (56 - 8 * i));

        ReaderRef reader;
        ASSERT_EQ(reader->Initialize(Write(archive, "cut").c_str(), 0), 0) << c.name;
        // The data length comes from the blocks and not from the nodes, so it remains 200,000. The
        // limit at 1,000 is a separate rule, applied when reading.
        ASSERT_EQ(reader->GetDataLength(), bytes.size()) << c.name;
        LogCapture log;
        bool ok = false;
        // A read that starts before the limit is shortened to 1,000 bytes and still succeeds, with
        // nothing logged.
        EXPECT_TRUE(ReadRange(reader.reader, 0, bytes.size(), &ok) == bytes.substr(0, 1000)) << c.name;
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(log.Count(kLogTypeError), 0u) << c.name;
        // Byte 1,000 is the first one behind the node. A read that starts there delivers nothing,
        // so it fails and logs its reason once.
        EXPECT_TRUE(ReadRange(reader.reader, 1000, 1, &ok).empty()) << c.name;
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(log.Count(kLogTypeError), 1u) << c.name;
        EXPECT_TRUE(log.Contains("its last node ends at byte 1000")) << c.name;
        reader->CloseFile();
    }
}
