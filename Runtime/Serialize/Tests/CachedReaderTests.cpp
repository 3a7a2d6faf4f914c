/*
 * Runs CachedReader over small in-memory sources and checks the bytes, positions and error reports
 * that result. CountingSource serves a ramp in which a byte's value equals its offset, so expected
 * values follow directly from positions, and it counts locks and direct reads to show which path a
 * read took. A reader is bound with InitRead or InitReadInPlace before use, and End then gives its
 * final position. LogCapture has to exist before the failing access for CorruptionReports to see
 * the message. The last tests lock blocks of the memory-backed sources directly.
 */
#include <gtest/gtest.h>
#include <functional>
#include <numeric>
#include <vector>
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Compared with == in CorruptionReports, so it must match the logged text byte for byte. The name
// inside it is the one CountingSource::GetPathName returns; change the two together.
const char kCorruption[] =
    "The file 'test-source' is corrupted! Remove it and launch vexel again!\n[Position "
    "out of bounds!]";

// Bytes 0, 1, 2, ... served in small blocks, counting what the reader asks for.
class CountingSource : public CacheReaderBase
{
public:
    // The ramp would wrap after 255. Sources here hold at most 128 bytes, which keeps value and
    // offset equal.
    CountingSource(size_t size, size_t blockSize) : m_Bytes(size), m_BlockSize(blockSize)
    {
        std::iota(m_Bytes.begin(), m_Bytes.end(), uint8_t(0));
    }
    void DirectRead(void* destination, size_t position, size_t size) override
    {
        // Keeps the exact span, so a test can tell one merged request from several block-sized
        // ones. The copy is not clamped: position + size has to lie within the source.
        directReads.push_back({position, size});
        std::memcpy(destination, m_Bytes.data() + position, size);
    }
    void LockCacheBlock(size_t block, const uint8_t** start, const uint8_t** end) override
    {
        ++locks;
        // Both ends are clamped to the data. With 20 bytes in blocks of 16, block 1 is [16, 20)
        // and block 2 is the empty window [20, 20).
        const size_t begin = std::min(block * m_BlockSize, m_Bytes.size());
        *start = m_Bytes.data() + begin;
        *end = m_Bytes.data() + std::min(begin + m_BlockSize, m_Bytes.size());
    }
    // The window points straight into m_Bytes, so there is nothing to release; the count only
    // shows whether locks and unlocks balance.
    void UnlockCacheBlock(size_t) override { ++unlocks; }
    size_t GetCacheSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return "test-source"; }
    size_t GetFileSize() const override { return m_Bytes.size(); }
    const uint8_t* Data() const { return m_Bytes.data(); }

    std::vector<std::pair<size_t, size_t>> directReads;
    int locks = 0;
    int unlocks = 0;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
};

std::vector<uint8_t> ReadBytes(CachedReader& reader, size_t size)
{
    std::vector<uint8_t> out(size);
    reader.Read(out.data(), size);
    return out;
}

// The bytes a read of `count` at position `first` has to give, since the source holds its own
// offsets.
std::vector<uint8_t> Sequence(uint8_t first, size_t count)
{
    std::vector<uint8_t> out(count);
    std::iota(out.begin(), out.end(), first);
    return out;
}

// An entry counts only if both text and mode match, so unrelated log output doesn't disturb the
// tests that expect exactly one report.
size_t CorruptionReports(const LogCapture& log)
{
    size_t n = 0;
    for (const CapturedLog& entry : log.Messages())
        n += entry.message == kCorruption && entry.mode == kLogModeOutOfMemory;
    return n;
}
} // namespace

TEST(CachedReader, ValueStraddlingTwoBlocksIsReadWhole)
{
    CountingSource source(64, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 64);
    // From 14, a 4-byte read takes bytes 14 and 15 from block 0 and bytes 16 and 17 from block 1.
    reader.Skip(14);
    uint32_t value = 0;
    reader.Read(value);
    // Bytes 0E 0F 10 11 in memory order, read as a little-endian number.
    EXPECT_EQ(value, 0x11100F0Eu);
    EXPECT_EQ(reader.GetPosition(), 18u);
    EXPECT_EQ(ReadBytes(reader, 2), Sequence(18, 2));
    EXPECT_EQ(reader.End(), 20u);
    // Compared after End, which has to give back the last window as well.
    EXPECT_EQ(source.locks, source.unlocks);
}

TEST(CachedReader, ReadingPastTheRangeReportsOnceThenYieldsZeros)
{
    LogCapture log;
    CountingSource source(64, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 10);
    EXPECT_EQ(ReadBytes(reader, 8), Sequence(0, 8));
    // Starts inside the range and ends past it: all zeros, not a partial value.
    EXPECT_EQ(ReadBytes(reader, 4), std::vector<uint8_t>(4, 0));
    EXPECT_TRUE(reader.IsOutOfBounds());
    // Later reads, even ones that would fit, stay zero; the position stays where the data ran out.
    EXPECT_EQ(ReadBytes(reader, 1), std::vector<uint8_t>(1, 0));
    EXPECT_EQ(reader.ReadUInt16At(0), 0u);
    // Still 8, although the range goes on to 10: a refused read takes none of the bytes that were
    // left.
    EXPECT_EQ(reader.End(), 8u);
    // Three reads were refused, but only the first one logs.
    EXPECT_EQ(CorruptionReports(log), 1u);
}

TEST(CachedReader, NoWindowHandsOutBytesOutsideTheRange)
{
    // The range [20, 30) lies inside block 1, which holds bytes 16..31: bytes 30 and 31 are in the
    // locked block but not in the range.
    LogCapture log;
    CountingSource source(64, 16);
    CachedReader reader;
    reader.InitRead(source, 20, 10);
    EXPECT_EQ(ReadBytes(reader, 8), Sequence(20, 8));
    // Bytes 28 and 29 are left in the range; the read would also need 30 and 31.
    EXPECT_EQ(ReadBytes(reader, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(CorruptionReports(log), 1u);

    // Also after the first window: [0, 40) ends inside block 2.
    CachedReader second;
    second.InitRead(source, 0, 40);
    // Block 2 holds bytes 32..47, so after the read of 36..39 the window still has locked bytes
    // that lie beyond the range.
    second.Skip(36);
    EXPECT_EQ(ReadBytes(second, 4), Sequence(36, 4));
    EXPECT_EQ(ReadBytes(second, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(second.End(), 40u);
}

TEST(CachedReader, EndAfterExactlyTheRangeReportsNothing)
{
    LogCapture log;
    CountingSource source(64, 16);
    CachedReader reader;
    reader.InitRead(source, 4, 32);
    // Eight reads of 4 use up [4, 36) exactly. Standing at the end is no error; only asking for
    // more is.
    for (int i = 0; i < 8; ++i)
        ReadBytes(reader, 4);
    EXPECT_EQ(reader.End(), 36u);
    EXPECT_FALSE(reader.IsOutOfBounds());
    EXPECT_EQ(CorruptionReports(log), 0u);
}

TEST(CachedReader, WholeBlocksGoThroughOneDirectRead)
{
    CountingSource source(128, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 128);
    reader.Skip(5);
    // 11 bytes to the block boundary through the window, 48 in one direct read, 4 after it.
    EXPECT_EQ(ReadBytes(reader, 63), Sequence(5, 63));
    ASSERT_EQ(source.directReads.size(), 1u);
    // Blocks 1 to 3, offsets 16 to 64, are fetched as one request and not one per block.
    EXPECT_EQ(source.directReads[0], std::make_pair(size_t(16), size_t(48)));
    EXPECT_EQ(reader.GetPosition(), 68u);
    EXPECT_EQ(ReadBytes(reader, 2), Sequence(68, 2));
}

TEST(CachedReader, PositionedReadsFindTheirBlockAndStayInTheRange)
{
    LogCapture log;
    CountingSource source(64, 16);
    CachedReader reader;
    reader.InitRead(source, 8, 48);
    // Positions count from the start of the source, not from the range begin at 8. Bytes 30..33
    // also cross the block boundary at 32.
    EXPECT_EQ(reader.ReadUInt32At(30), 0x21201F1Eu);
    EXPECT_EQ(reader.GetPosition(), 34u);
    // Goes backwards to the very first position of the range, so the window has to move back to
    // block 0.
    EXPECT_EQ(reader.ReadUInt64At(8), 0x0F0E0D0C0B0A0908ull);
    // The last byte of [8, 56).
    EXPECT_EQ(reader.ReadByteAt(55), 55u);
    EXPECT_EQ(CorruptionReports(log), 0u);
    // Before the range begin.
    EXPECT_EQ(reader.ReadUInt16At(6), 0u);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(CorruptionReports(log), 1u);
}

TEST(CachedReader, AlignAndSkipMoveWithinTheRange)
{
    LogCapture log;
    CountingSource source(64, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 30);
    reader.Skip(5);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 8u);
    // Position 8 is already a multiple of 4, so a second Align adds nothing.
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 8u);
    reader.Skip(20);
    EXPECT_EQ(reader.GetPosition(), 28u);
    EXPECT_EQ(reader.GetRemainingBytes(), 2u);
    // 28 + 3 is past 30. The position stays at 28, yet the remaining count drops from 2 to 0,
    // since nothing more can be read after the failure.
    reader.Skip(3);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(reader.GetPosition(), 28u);
    EXPECT_EQ(reader.GetRemainingBytes(), 0u);
    EXPECT_EQ(CorruptionReports(log), 1u);
}

TEST(CachedReader, ARangeLargerThanTheDataStopsAtTheDataEnd)
{
    LogCapture log;
    CountingSource source(20, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 1000);
    // The requested 1000 bytes are cut to the 20 that exist, so size checks made before a read see
    // the real amount.
    EXPECT_EQ(reader.GetRemainingBytes(), 20u);
    EXPECT_TRUE(reader.RequireAvailable(20));
    EXPECT_EQ(ReadBytes(reader, 16), Sequence(0, 16));
    EXPECT_EQ(ReadBytes(reader, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(CorruptionReports(log), 1u);
}

TEST(CachedReader, StartingPastTheDataIsOutOfBoundsAtOnce)
{
    LogCapture log;
    CountingSource source(20, 16);
    CachedReader reader;
    // InitRead itself reports here; the read that follows gives zeros without a second report.
    reader.InitRead(source, 21, 4);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(ReadBytes(reader, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(CorruptionReports(log), 1u);
}

// Read in place, a range is one window over the source's memory: the same bytes, positions and
// refusals as through the blocks, and no block is ever locked.
TEST(CachedReader, InPlaceReadsStayInTheRangeLikeBlockedReads)
{
    LogCapture log;
    CountingSource source(64, 16);
    CachedReader reader;
    // The arguments are base address, data size, range position and range size, so the range is
    // [20, 50).
    reader.InitReadInPlace(source, source.Data(), 64, 20, 30);
    EXPECT_EQ(ReadBytes(reader, 8), Sequence(20, 8));
    EXPECT_EQ(reader.GetPosition(), 28u);
    reader.Skip(1);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 32u);
    EXPECT_EQ(reader.GetRemainingBytes(), 18u);
    // Bytes 46..49 are the last four of the range and leave the position at its end, 50.
    EXPECT_EQ(reader.ReadUInt32At(46), 0x31302F2Eu);
    EXPECT_EQ(reader.ReadInPlace(0), source.Data() + 50);
    EXPECT_EQ(reader.ReadInPlace(1), nullptr); // past the range: nothing moves
    // Unlike Read, a refused ReadInPlace answers with null only: it logs nothing and leaves the
    // reader usable.
    EXPECT_EQ(CorruptionReports(log), 0u);
    EXPECT_EQ(reader.End(), 50u);
    EXPECT_FALSE(reader.IsOutOfBounds());

    // Past the range end, before its begin, and past the data: zeros, one report each.
    const struct
    {
        // dataSize is what the reader is told, not what the source holds: the third case passes 20
        // over a 64-byte buffer, so the limit must come from the argument. `end` is the position
        // where the reader stopped.
        size_t position, size, dataSize;
        std::function<void(CachedReader&)> access;
        size_t end;
    } cases[] = {
        {0, 10, 64, [](CachedReader& r) { ReadBytes(r, 8), ReadBytes(r, 4); }, 8},
        {8, 48, 64, [](CachedReader& r) { r.ReadUInt16At(6); }, 8},
        {0, 1000, 20, [](CachedReader& r) { ReadBytes(r, 16), ReadBytes(r, 8); }, 16},
        {0, 30, 64, [](CachedReader& r) { r.Skip(28), r.Skip(3); }, 28},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case, so reports of earlier cases don't add to the count.
        LogCapture caseLog;
        CachedReader confined;
        confined.InitReadInPlace(source, source.Data(), c.dataSize, c.position, c.size);
        c.access(confined);
        EXPECT_TRUE(confined.IsOutOfBounds()) << c.position << "+" << c.size;
        EXPECT_EQ(ReadBytes(confined, 2), std::vector<uint8_t>(2, 0));
        EXPECT_EQ(confined.GetRemainingBytes(), 0u);
        EXPECT_EQ(confined.End(), c.end);
        EXPECT_EQ(CorruptionReports(caseLog), 1u);
    }
    CachedReader pastData;
    pastData.InitReadInPlace(source, source.Data(), 20, 21, 4);
    EXPECT_TRUE(pastData.IsOutOfBounds());
    EXPECT_EQ(source.locks, 0);
}

TEST(MemoryCacheReader, BlocksPastTheDataGiveEmptyWindows)
{
    std::vector<uint8_t> bytes(300, 7);
    MemoryCacheReader source(bytes.data(), bytes.size());
    const uint8_t* start;
    const uint8_t* end;
    // 300 bytes with 44 of them in block 1 means blocks of 256. Block 2 would begin at 512, past
    // the data.
    source.LockCacheBlock(1, &start, &end);
    EXPECT_EQ(end - start, 44);
    source.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(start, end);
    source.LockCacheBlock(1000, &start, &end);
    EXPECT_EQ(start, end);
    EXPECT_EQ(source.GetAddressOfMemory(), bytes.data());
    EXPECT_STREQ(source.GetPathName(), "MemoryStream");
}

TEST(MemoryCacherReadBlocks, ReadsAcrossBlocksAndRefusesBlocksPastTheEnd)
{
    std::vector<uint8_t> storage = Sequence(0, 40);
    // The pointers lead into storage, which therefore has to outlive the source. The third block
    // has only 8 valid bytes, 40 - 2 * 16.
    uint8_t* blocks[3] = {storage.data(), storage.data() + 16, storage.data() + 32};
    MemoryCacherReadBlocks source(blocks, 40, 16);
    const uint8_t* start;
    const uint8_t* end;
    source.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(end - start, 8);
    // There is no blocks[3], so the empty window has to follow from the size alone.
    source.LockCacheBlock(3, &start, &end);
    EXPECT_EQ(start, end);

    CachedReader reader;
    reader.InitRead(source, 0, 40);
    EXPECT_EQ(ReadBytes(reader, 40), Sequence(0, 40));
    EXPECT_EQ(reader.End(), 40u);
    std::vector<uint8_t> direct(20);
    // Bytes 10..29 come partly from block 0 and partly from block 1.
    ReadFileCache(source, direct.data(), 10, 20);
    EXPECT_EQ(direct, Sequence(10, 20));
}

TEST(CacheReaderBase, AddressOfMemoryIsRefusedWhereThereIsNone)
{
    LogCapture log;
    CountingSource source(4, 4);
    // CountingSource doesn't override GetAddressOfMemory, so the base class answers with null and
    // a log entry.
    EXPECT_EQ(source.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}
