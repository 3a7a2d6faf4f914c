/*
 * Sends known bytes through CachedWriter into memory-backed targets and checks what they hold
 * afterwards. A writer is bound with InitWrite, takes Write and Align calls, and must succeed in
 * CompleteWriting before the target's size and bytes are looked at. One test reads the written
 * blocks back through CachedReader.
 */
#include <gtest/gtest.h>
#include <numeric>
#include <vector>
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "TestSupport/LogCapture.h"

namespace
{
// The values wrap modulo 256, and as 7 is odd, 256 neighbouring bytes all differ. A lost or
// shifted byte therefore shows in the comparison.
std::vector<uint8_t> Pattern(size_t count)
{
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(i * 7 + 3);
    return out;
}
} // namespace

TEST(CachedWriter, AlignPadsWithZerosToAMultipleOfFour)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter memory(bytes);
    CachedWriter writer;
    writer.InitWrite(memory);
    // Position 0 is aligned already, so no padding may appear.
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 0u);
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    writer.Write(five, 5);
    // 5 is rounded up to 8 with three zero bytes.
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 8u);
    ASSERT_TRUE(writer.CompleteWriting());
    const uint8_t expected[8] = {1, 2, 3, 4, 5, 0, 0, 0};
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 8), 0);
}

TEST(CachedWriter, MemoryWriterEndsWithExactlyTheBytesWritten)
{
    // Writes of several sizes cross block boundaries; the array ends trimmed to what was written.
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter memory(bytes);
    CachedWriter writer;
    writer.InitWrite(memory);
    const std::vector<uint8_t> data = Pattern(1500);
    size_t written = 0;
    // The running totals are 1, 256, 512, 515, 1115 and 1500.
    for (size_t chunk : {1, 255, 256, 3, 600, 385})
    {
        writer.Write(data.data() + written, chunk);
        written += chunk;
    }
    ASSERT_EQ(written, data.size());
    ASSERT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(bytes.size(), data.size());
    // Trimmed means the spare capacity is gone too, not just the size cut down.
    EXPECT_EQ(bytes.capacity(), data.size());
    EXPECT_EQ(std::memcmp(bytes.data(), data.data(), data.size()), 0);
}

TEST(CachedWriter, BlockWriterDataReadsBackThroughItsBlocks)
{
    BlockMemoryCacheWriter blocks(kMemTest);
    CachedWriter writer;
    writer.InitWrite(blocks);
    const std::vector<uint8_t> data = Pattern(700);
    writer.Write(data.data(), data.size());
    ASSERT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(blocks.GetFileSize(), 700u);
    EXPECT_GE(blocks.GetBlockCount(), 3u);

    // The source has to use the writer's own block size, or offsets would map to the wrong blocks.
    // The blocks stay with the writer, which must outlive the reading.
    MemoryCacherReadBlocks source(blocks.GetBlocks(), blocks.GetFileSize(),
                                  BlockMemoryCacheWriter::kCacheSize);
    CachedReader reader;
    reader.InitRead(source, 0, blocks.GetFileSize());
    std::vector<uint8_t> back(700);
    reader.Read(back.data(), back.size());
    EXPECT_EQ(reader.End(), 700u);
    EXPECT_EQ(back, data);
}

TEST(CachedWriter, AddressOfMemoryIsRefusedWhereThereIsNone)
{
    LogCapture log;
    BlockMemoryCacheWriter blocks(kMemTest);
    EXPECT_EQ(blocks.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}
