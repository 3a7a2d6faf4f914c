/*
 * Tests the three stores behind memory files: one made of blocks, one in a single array, and a
 * ring buffer between a writer and a reader. The first two are read and written at any position,
 * and their tests follow sizes, gaps, growth and ownership. The ring is a stream: full blocks are
 * queued, reads wait for them, and released blocks go back to the writer. Its order of calls
 * matters: FinishWriting hands over the last partial block and ends the stream, and with a limit
 * set the reader has to release blocks or the writer waits. The creator's reference is dropped by
 * a scope object.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Releases the creator's reference at the end of the scope.
template <class T> struct Held
{
    T* data;
    // Takes over one reference, so the holder must not be copied: two destructors would release it
    // twice.
    explicit Held(T* d) : data(d) {}
    ~Held() { data->Release(); }
    T* operator->() { return data; }
};

// Byte i is seed + 7 * i, cut to 8 bits: seed 3 gives 3, 10, 17 and so on.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

TEST(MultiBlocksMemoryFileData, AWriteFarInReadsZerosBeforeItAndCostsOneBlock)
{
    Held<MultiBlocksMemoryFileData> data(SK_NEW(MultiBlocksMemoryFileData, kMemTest)(kMemTest, 8192));
    // With blocks of 8192 bytes, position 100000 falls in block 12 at offset 1696. The four bytes
    // fit there, so blocks 0 to 11 are never allocated and only read as zeros.
    EXPECT_EQ(data->WriteAt(100000, 4, "abcd"), 4u);
    EXPECT_EQ(data->Size(), 100004u);
    EXPECT_EQ(data->AllocatedBlockCount(), 1u);
    // Filled with 0xFF, so the zeros found later must have been written by ReadAt. The read asks
    // for 50 bytes more than the buffer holds and relies on being cut at the end of the file.
    std::vector<uint8_t> read(100004, 0xFF);
    EXPECT_EQ(data->ReadAt(0, read.size() + 50, read.data()), 100004u);
    for (size_t i = 0; i < 100000; ++i)
        ASSERT_EQ(read[i], 0) << i;
    EXPECT_EQ(std::memcmp(read.data() + 100000, "abcd", 4), 0);
    EXPECT_EQ(data->ReadAt(100004, 10, read.data()), 0u);
}

TEST(MultiBlocksMemoryFileData, WritesInsideTheFileKeepTheBlocksAfterThem)
{
    Held<MultiBlocksMemoryFileData> data(SK_NEW(MultiBlocksMemoryFileData, kMemTest)(kMemTest, 8192));
    const std::vector<uint8_t> bytes = Pattern(50000, 3);
    ASSERT_EQ(data->WriteAt(0, bytes.size(), bytes.data()), bytes.size());
    // A write that ends before the end of the file must neither shorten it nor drop the six blocks
    // behind the first.
    EXPECT_EQ(data->WriteAt(10, 5, "hello"), 5u);
    std::vector<uint8_t> expected = bytes;
    std::memcpy(expected.data() + 10, "hello", 5);
    std::vector<uint8_t> read(bytes.size());
    EXPECT_EQ(data->ReadAt(0, read.size(), read.data()), read.size());
    EXPECT_EQ(read, expected);
}

TEST(MultiBlocksMemoryFileData, SetLengthKeepsTheBytesOfThePartialBlockAndClearsBeyond)
{
    Held<MultiBlocksMemoryFileData> data(SK_NEW(MultiBlocksMemoryFileData, kMemTest)(kMemTest, 8192));
    const std::vector<uint8_t> bytes = Pattern(30000, 9);
    ASSERT_EQ(data->WriteAt(0, bytes.size(), bytes.data()), bytes.size());
    data->SetLength(10000);
    EXPECT_EQ(data->Size(), 10000u);
    // 10000 is 8192 + 1808, so two of the four blocks remain, and a read from 8192 finds 1808
    // bytes.
    EXPECT_EQ(data->AllocatedBlockCount(), 2u);
    std::vector<uint8_t> read(10000);
    EXPECT_EQ(data->ReadAt(8192, 2000, read.data()), 1808u);
    EXPECT_EQ(std::memcmp(read.data(), bytes.data() + 8192, 1808), 0);

    // Growing again shows zeros, not the bytes that were cut off.
    data->SetLength(12000);
    EXPECT_EQ(data->ReadAt(10000, 2000, read.data()), 2000u);
    for (size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(read[i], 0) << i;
}

TEST(MultiBlocksMemoryFileData, SizesAndPositionsAre64Bit)
{
    Held<MultiBlocksMemoryFileData> data(SK_NEW(MultiBlocksMemoryFileData, kMemTest)(kMemTest, 8192));
    // The cast comes before the shift, since 5 << 30 doesn't fit in a 32-bit int.
    const uint64_t far = (uint64_t(5) << 30) + 123; // beyond 4 GiB
    EXPECT_EQ(data->WriteAt(far, 6, "64-bit"), 6u);
    EXPECT_EQ(data->Size(), far + 6);
    EXPECT_EQ(data->AllocatedBlockCount(), 1u);
    char read[6] = {};
    EXPECT_EQ(data->ReadAt(far, 6, read), 6u);
    EXPECT_EQ(std::memcmp(read, "64-bit", 6), 0);
    // A write whose end does not fit in 64 bits writes nothing.
    EXPECT_EQ(data->WriteAt(UINT64_MAX - 2, 6, "abcdef"), 0u);
    EXPECT_EQ(data->Size(), far + 6);
}

TEST(MultiBlocksMemoryFileData, CloneCopiesBytesAndKeepsUnwrittenBlocksEmpty)
{
    Held<MultiBlocksMemoryFileData> data(SK_NEW(MultiBlocksMemoryFileData, kMemTest)(kMemTest, 8192));
    data->WriteAt(20000, 3, "xyz");
    // Clone hands its caller a reference of its own, so the copy needs a holder too.
    Held<MemoryFileData> copy(data->Clone());
    ASSERT_NE(copy.data, nullptr);
    EXPECT_EQ(copy->Size(), 20003u);
    EXPECT_EQ(static_cast<MultiBlocksMemoryFileData*>(copy.data)->AllocatedBlockCount(), 1u);
    // Changes the original after the copy was made; the copy must still show "xyz", so the two
    // can't share the block.
    data->WriteAt(20000, 3, "abc");
    char read[3];
    copy->ReadAt(20000, 3, read);
    EXPECT_EQ(std::memcmp(read, "xyz", 3), 0);
}

TEST(MultiBlocksMemoryFileData, LockBufferGivesAllBytesInOnePiece)
{
    Held<MultiBlocksMemoryFileData> data(SK_NEW(MultiBlocksMemoryFileData, kMemTest)(kMemTest, 8192));
    void* bytes = nullptr;
    // Locking an empty file succeeds with a null pointer, so callers can't take null for failure;
    // the unlock is still paired.
    EXPECT_TRUE(data->LockBuffer(&bytes));
    EXPECT_EQ(bytes, nullptr); // no bytes yet
    data->UnlockBuffer(bytes);

    const std::vector<uint8_t> pattern = Pattern(20000, 1);
    data->WriteAt(0, pattern.size(), pattern.data());
    // The 20000 bytes lie in three separate blocks, yet the caller gets one pointer to all of them
    // in a row.
    ASSERT_TRUE(data->LockBuffer(&bytes));
    EXPECT_EQ(std::memcmp(bytes, pattern.data(), pattern.size()), 0);
    data->UnlockBuffer(bytes);
}

TEST(SingleBlockMemoryFileData, ACallersBufferIsWrittenUpToItsEndAndNeverFreed)
{
    // Declared before the holder, so the buffer outlives the data that uses it without owning it.
    std::vector<uint8_t> buffer(1000, 0);
    Held<SingleBlockMemoryFileData> data(
        SK_NEW(SingleBlockMemoryFileData, kMemTest)(kMemTest, buffer.data(), buffer.size(), false));
    EXPECT_EQ(data->Size(), 1000u);
    const std::vector<uint8_t> bytes = Pattern(50, 5);
    // Only 10 bytes fit between 990 and 1000. A borrowed buffer can't grow, so the write is cut
    // short and the count tells the caller.
    EXPECT_EQ(data->WriteAt(990, 50, bytes.data()), 10u);
    EXPECT_EQ(data->WriteAt(1000, 5, bytes.data()), 0u);
    EXPECT_EQ(std::memcmp(buffer.data() + 990, bytes.data(), 10), 0);
    EXPECT_EQ(data->Size(), 1000u);

    void* locked = nullptr;
    EXPECT_TRUE(data->LockBuffer(&locked));
    // The caller's own memory is handed out, not a copy.
    EXPECT_EQ(locked, buffer.data());
    data->UnlockBuffer(locked);
}

TEST(SingleBlockMemoryFileData, OwnedArraysGrowAndGapsReadAsZeros)
{
    // With no buffer given the data makes its own array, and the 16 doesn't count as its size,
    // which starts at zero.
    Held<SingleBlockMemoryFileData> data(
        SK_NEW(SingleBlockMemoryFileData, kMemTest)(kMemTest, nullptr, 16, false));
    EXPECT_EQ(data->Size(), 0u);
    EXPECT_EQ(data->WriteAt(0, 4, "abcd"), 4u);
    EXPECT_EQ(data->WriteAt(100, 2, "yz"), 2u);
    EXPECT_EQ(data->Size(), 102u);
    char read[102];
    EXPECT_EQ(data->ReadAt(0, 200, read), 102u);
    for (int i = 4; i < 100; ++i)
        ASSERT_EQ(read[i], 0) << i;
    // Cutting to 2 and growing to 6 must not bring back "cd"; the new bytes are zeros.
    data->SetLength(2);
    data->SetLength(6);
    EXPECT_EQ(data->ReadAt(0, 6, read), 6u);
    EXPECT_EQ(std::memcmp(read, "ab\0\0\0\0", 6), 0);

    // Adopted bytes are freed with the data.
    void* adopted = SK_MALLOC(kMemTest, 8);
    std::memcpy(adopted, "adopted!", 8);
    Held<SingleBlockMemoryFileData> owner(
        SK_NEW(SingleBlockMemoryFileData, kMemTest)(kMemTest, adopted, 8, true));
    EXPECT_EQ(owner->WriteAt(8, 1, "?"), 1u); // owned: grows past the old buffer
    EXPECT_EQ(owner->Size(), 9u);
}

// --- Ring buffer ---

TEST(RingBufferMemoryFileData, ReadsWhatWasWrittenAndNothingOnceReleased)
{
    Held<RingBufferMemoryFileData> ring(SK_NEW(RingBufferMemoryFileData, kMemTest)(kMemTest));
    const uint32_t block = RingBufferMemoryFileData::kBlockSize;
    const std::vector<uint8_t> bytes = Pattern(block * 2 + 100, 4);
    EXPECT_EQ(ring->WriteAt(12345, bytes.size(), bytes.data()), bytes.size()); // the position is ignored
    EXPECT_EQ(ring->Size(), uint64_t(block) * 2); // the partial block is not queued yet
    // Queues the last 100 bytes as a final short block. After it a write takes nothing and returns
    // 0.
    ring->FinishWriting();
    EXPECT_EQ(ring->Size(), bytes.size());
    EXPECT_EQ(ring->WriteAt(0, 4, "late"), 0u);

    std::vector<uint8_t> read(bytes.size() + 50);
    EXPECT_EQ(ring->ReadAt(0, read.size(), read.data()), bytes.size()); // stops at the end
    EXPECT_EQ(std::memcmp(read.data(), bytes.data(), bytes.size()), 0);

    // Only whole blocks are released: position block + 10 lies inside the second block, so the
    // first goes and the second stays readable from its start.
    ring->ReleaseBefore(block + 10);
    EXPECT_EQ(ring->ReadAt(0, 10, read.data()), 0u); // released
    EXPECT_EQ(ring->ReadAt(block, 10, read.data()), 10u);
    EXPECT_EQ(std::memcmp(read.data(), bytes.data() + block, 10), 0);
    ring->ReleaseBefore(bytes.size() + block * 4); // the final partial block is never released
    EXPECT_EQ(ring->ReadAt(block * 2, 100, read.data()), 100u);
}

TEST(RingBufferMemoryFileData, AReadWaitsForTheWriterAndSetBlockingFalseEndsTheWait)
{
    Held<RingBufferMemoryFileData> ring(SK_NEW(RingBufferMemoryFileData, kMemTest)(kMemTest));
    // The maximum stands for "has not returned yet", which no real count can equal.
    std::atomic<uint64_t> got{UINT64_MAX};
    std::vector<uint8_t> read(RingBufferMemoryFileData::kBlockSize * 2);
    std::thread reader([&] { got.store(ring->ReadAt(0, read.size(), read.data())); });

    const std::vector<uint8_t> block = Pattern(RingBufferMemoryFileData::kBlockSize, 2);
    ring->WriteAt(0, block.size(), block.data());
    // The reader has the first block but waits for the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(got.load(), UINT64_MAX);
    ring->SetBlocking(false);
    // Joined before the buffer is looked at, because the reader thread writes to it.
    reader.join();
    EXPECT_EQ(got.load(), block.size());
    EXPECT_EQ(std::memcmp(read.data(), block.data(), block.size()), 0);
}

TEST(RingBufferMemoryFileData, AtTheLimitTheWriterWaitsForAReleasedBlock)
{
    Held<RingBufferMemoryFileData> ring(SK_NEW(RingBufferMemoryFileData, kMemTest)(kMemTest));
    ring->SetUnbounded(false);
    const uint32_t block = RingBufferMemoryFileData::kBlockSize;
    const std::vector<uint8_t> four = Pattern(block * 4, 6);
    ASSERT_EQ(ring->WriteAt(0, four.size(), four.data()), four.size());
    EXPECT_EQ(ring->BlocksMade(), 4u);

    std::atomic<bool> wrote{false};
    std::thread writer(
        [&]
        {
            // Ten bytes are enough to need a fifth block, and the limit is four.
            ring->WriteAt(0, 10, "fifth-blk!");
            wrote.store(true);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(wrote.load());
    // Has to wake the waiting writer as well as free the block, or the join would never end.
    ring->ReleaseBefore(block); // the first block is free again
    writer.join();
    EXPECT_TRUE(wrote.load());
    EXPECT_EQ(ring->BlocksMade(), 4u); // reused, not made
}

// One producer and one consumer thread stream 4 MiB through a ring of at most four blocks.
TEST(RingBufferMemoryFileData, ProducerAndConsumerThreadsStreamEveryByteInOrder)
{
    Held<RingBufferMemoryFileData> ring(SK_NEW(RingBufferMemoryFileData, kMemTest)(kMemTest));
    ring->SetUnbounded(false);
    const size_t total = size_t(4) << 20;
    std::thread producer(
        [&]
        {
            std::vector<uint8_t> piece;
            size_t sent = 0;
            size_t pieceSize = 1;
            while (sent < total)
            {
                const size_t size = std::min(pieceSize, total - sent);
                piece.resize(size);
                for (size_t i = 0; i < size; ++i)
                    piece[i] = uint8_t((sent + i) * 31 + 7);
                ASSERT_EQ(ring->WriteAt(0, size, piece.data()), size);
                sent += size;
                // The sizes run 1, 4, 13, 40, 121 and so on, and stay between 1 and 50000.
                pieceSize = pieceSize * 3 % 50000 + 1; // pieces across block boundaries
            }
            // Without this the consumer's last read would wait for bytes that never come.
            ring->FinishWriting();
        });

    uint64_t position = 0;
    uint64_t mismatches = 0;
    std::vector<uint8_t> buffer(12345);
    for (;;)
    {
        const uint64_t got = ring->ReadAt(position, buffer.size(), buffer.data());
        // Differences are counted and not asserted on the spot, since leaving the test before the
        // join would destroy a running thread and end the process.
        for (uint64_t i = 0; i < got; ++i)
            mismatches += buffer[i] != uint8_t((position + i) * 31 + 7) ? 1 : 0;
        position += got;
        // Gives the checked blocks back. Without it the producer would stop at the limit and the
        // consumer would then wait for it forever.
        ring->ReleaseBefore(position);
        // A blocking read comes up short only at the end of the stream: 339 reads of 12345 bytes
        // are full, and the last one gets 9349.
        if (got < buffer.size())
            break;
    }
    producer.join();
    EXPECT_EQ(position, total);
    EXPECT_EQ(mismatches, 0u);
    EXPECT_LE(ring->BlocksMade(), RingBufferMemoryFileData::kInitialBlockLimit);
}
} // namespace
