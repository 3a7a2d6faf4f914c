/*
 * Checks the allocators behind animation blobs: one that chains blocks as it grows, one that works
 * inside a block given by the caller, and one that serves single aligned allocations. The chained
 * tests follow the block list and the current position through reserving, allocating and
 * resetting, because blob code depends on where data lands and not just on getting memory. Each
 * test builds its own allocator, so no state is shared. Requests that cannot be met are expected
 * to answer null or false and leave the allocator as it was.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Animation/MotrixMemory.h"

using motrix::memory::ChainedAllocator;
using motrix::memory::InPlaceAllocator;

namespace
{
// Views a block header as bytes, so that adding kHeaderSize to it gives an address to compare with
// dataStart.
const uint8_t* BlockBytes(const ChainedAllocator::BlockHeader* block)
{
    return reinterpret_cast<const uint8_t*>(block);
}
} // namespace

TEST(ChainedAllocator, ReserveZeroAllocatesNothing)
{
    ChainedAllocator allocator;
    EXPECT_TRUE(allocator.Reserve(0));
    EXPECT_EQ(allocator.GetFirstBlock(), nullptr);
    EXPECT_EQ(allocator.GetPosition(), nullptr);

    // Repeats the check with a block in place: reserving nothing must neither move the position
    // nor add a block.
    allocator.Allocate(8, 4);
    const uint8_t* position = allocator.GetPosition();
    allocator.Reserve(0);
    EXPECT_EQ(allocator.GetPosition(), position);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
}

TEST(ChainedAllocator, ReserveGivesExactCapacityRightAfterTheHeader)
{
    ChainedAllocator allocator;
    ASSERT_TRUE(allocator.Reserve(100));
    const ChainedAllocator::BlockHeader* block = allocator.GetFirstBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->capacity, 100u);
    EXPECT_EQ(block->dataStart, BlockBytes(block) + ChainedAllocator::kHeaderSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(allocator.GetPosition(), block->dataStart);

    // The reserved block serves a blob of that size without a second block.
    void* first = allocator.Allocate(48, 16);
    void* second = allocator.Allocate(52, 4);
    EXPECT_EQ(first, block->dataStart);
    EXPECT_EQ(second, block->dataStart + 48);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
}

// The first reservation of an empty allocator is exact, but later ones are raised to the default
// block size: 100 gives a default block, while 10000 is larger than that and stays 10000. New
// blocks go to the end of the chain.
TEST(ChainedAllocator, LaterReservationIsAtLeastTheBlockSize)
{
    ChainedAllocator allocator;
    allocator.Allocate(16, 16);
    ASSERT_TRUE(allocator.Reserve(100));
    ASSERT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(allocator.GetCurrentBlock()->capacity, ChainedAllocator::kDefaultBlockSize);
    EXPECT_EQ(allocator.GetFirstBlock()->next, allocator.GetCurrentBlock());
    ASSERT_TRUE(allocator.Reserve(10000));
    EXPECT_EQ(allocator.GetCurrentBlock()->capacity, 10000u);
}

TEST(ChainedAllocator, LargeRequestGetsABlockOfExactlyItsSize)
{
    ChainedAllocator allocator;
    void* memory = allocator.Allocate(10000, 4);
    const ChainedAllocator::BlockHeader* block = allocator.GetFirstBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->capacity, 10000u);
    // Alignment 4 only: the data area is right after the header.
    EXPECT_EQ(block->dataStart, BlockBytes(block) + ChainedAllocator::kHeaderSize);
    EXPECT_EQ(memory, block->dataStart);

    // A small request after it fits no more and starts a default-sized block.
    allocator.Allocate(8, 4);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(allocator.GetCurrentBlock()->capacity, ChainedAllocator::kDefaultBlockSize);
}

TEST(ChainedAllocator, AllocationsAreAlignedAndNeverReused)
{
    ChainedAllocator allocator;
    uint8_t* a = static_cast<uint8_t*>(allocator.Allocate(3, 1));
    uint8_t* b = static_cast<uint8_t*>(allocator.Allocate(16, 16));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    EXPECT_GE(b, a + 3);
    // Gives nothing back: the next allocation still lands after b instead of taking its place.
    allocator.Deallocate(b);
    uint8_t* c = static_cast<uint8_t*>(allocator.Allocate(16, 16));
    EXPECT_GE(c, b + 16);
    // Alignment above 16 gets room in its block.
    ChainedAllocator wide;
    // Blocks are aligned to 16, so an alignment of 64 may need padding, which the block has to be
    // large enough to hold.
    void* aligned = wide.Allocate(8, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
}

TEST(ChainedAllocator, ResetFreesEveryBlock)
{
    ChainedAllocator allocator(64);
    // Each 60-byte request leaves 4 of a block's 64 bytes, too few for the next one, so five
    // requests take five blocks.
    for (int i = 0; i < 5; ++i)
        allocator.Allocate(60, 4);
    EXPECT_EQ(allocator.GetBlockCount(), 5u);
    allocator.Reset();
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    EXPECT_EQ(allocator.GetPosition(), nullptr);
}

TEST(ChainedAllocator, RequestBeyondTheLargestBlockAnswersNull)
{
    ChainedAllocator allocator;
    // Two to the power 40 bytes is one tebibyte. The refusal has to come without leaving an empty
    // block in the chain.
    EXPECT_EQ(allocator.Allocate(size_t(1) << 40, 16), nullptr);
    EXPECT_FALSE(allocator.Reserve(size_t(1) << 40));
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
}

TEST(InPlaceAllocator, FullBlockAnswersNullAndASmallerRequestStillFits)
{
    alignas(16) uint8_t block[64];
    InPlaceAllocator allocator(block, sizeof(block));
    EXPECT_EQ(allocator.Allocate(40, 16), block);
    // 24 of the 64 bytes are left, so 32 is refused, and GetUsed still says 40. The refusal does
    // not close the block: 24 bytes fit at offset 40 and fill it, after which even a single byte
    // is refused.
    EXPECT_EQ(allocator.Allocate(32, 4), nullptr);
    EXPECT_EQ(allocator.GetUsed(), 40u);
    EXPECT_EQ(allocator.Allocate(24, 4), block + 40);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
}

TEST(MotrixAllocator, AllocatesAtTheAlignmentAndIgnoresNull)
{
    motrix::memory::MotrixAllocator allocator(kMemAnimation);
    void* memory = allocator.Allocate(100, 64);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 64, 0u);
    // Writes to the whole allocation, so that memory shorter than asked for has a chance to show.
    std::memset(memory, 1, 100);
    allocator.Deallocate(memory);
    allocator.Deallocate(nullptr);
}
