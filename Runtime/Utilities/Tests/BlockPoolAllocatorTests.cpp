/*
 * Checks how the block pool rounds its sizes, reuses freed blocks, grows by chunks and refuses
 * requests. Each test builds its own pool, so chunk counts start from zero.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include "Runtime/Utilities/BlockPoolAllocator.h"
#include "TestSupport/LogCapture.h"

namespace
{
TEST(BlockPoolAllocator, SizesAreRaisedToAPointerAndWholePages)
{
    BlockPoolAllocator pool("Test", 2, 100, kMemTest);
    // The 2-byte request grows to pointer size and the 100-byte chunk to one page: 4096 / 8 = 512
    // blocks.
    EXPECT_EQ(pool.GetBlockSize(), 8); // 4 on the 32-bit device
    EXPECT_EQ(pool.GetChunkSize(), 4096);
    EXPECT_EQ(pool.GetBlocksPerChunk(), 512);

    // A chunk always holds at least one block.
    BlockPoolAllocator large("Large", 5000, 100, kMemTest);
    // 5000 bytes do not fit in one page, so the chunk takes two, and only one block fits into
    // 8192.
    EXPECT_EQ(large.GetChunkSize(), 8192);
    EXPECT_EQ(large.GetBlocksPerChunk(), 1);
    EXPECT_NE(large.AllocateBlock(), nullptr);
}

TEST(BlockPoolAllocator, FreedBlockIsReusedFirst)
{
    BlockPoolAllocator pool("Test", 24, 4096, kMemTest);
    void* a = pool.AllocateBlock();
    void* b = pool.AllocateBlock();
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 24); // address order within a chunk
    pool.Deallocate(a);
    // Since b is still in use, getting a back shows that the freed block is preferred over
    // untouched ones.
    EXPECT_EQ(pool.AllocateBlock(), a);
    pool.Deallocate(nullptr); // ignored
    EXPECT_NE(pool.AllocateBlock(), nullptr);
}

TEST(BlockPoolAllocator, GrowsByChunksWithDistinctBlocks)
{
    BlockPoolAllocator pool("Test", 12, 4096, kMemTest); // 341 blocks of 12 bytes per chunk
    std::set<void*> blocks;
    for (int i = 0; i < 1000; ++i)
    {
        void* p = pool.Allocate(12);
        ASSERT_NE(p, nullptr);
        // Overwriting whole blocks would damage any bookkeeping the pool kept inside blocks in
        // use, and later allocations would then go wrong.
        std::memset(p, 0xCD, 12); // every byte of a block is the user's
        EXPECT_TRUE(blocks.insert(p).second);
    }
    // Two chunks hold 682 blocks and three hold 1023, so 1000 blocks need three.
    EXPECT_EQ(pool.GetChunkCount(), 3u);
    pool.ReleaseAllChunks();
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    // Releasing the chunks does not end the pool's life; the next request grows it again.
    EXPECT_NE(pool.AllocateBlock(), nullptr);
}

TEST(BlockPoolAllocator, OversizedRequestAndNoGrowthFail)
{
    BlockPoolAllocator pool("Test", 16, 4096, kMemTest);
    LogCapture log;
    EXPECT_EQ(pool.Allocate(17), nullptr);
    EXPECT_TRUE(log.Contains("requested larger amount than block size! requested: 17, blocksize: 16"));

    pool.SetMayGrow(false);
    // The refused 17-byte request created no chunk, so with growth off there is no block to hand
    // out.
    EXPECT_EQ(pool.AllocateBlock(), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 0u);
}
} // namespace
