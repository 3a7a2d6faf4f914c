/*
 * Tests MemoryPool through the addresses it hands out and the count and size of its regions:
 * alignment, growth, initial size, zeroing and refusal of impossible sizes.
 */
#include <cstring>
#include <gtest/gtest.h>
#include "Libraries/libqorv/utils/MemoryPool.h"

using namespace qorv::utils;

TEST(MemoryPool, HandsOutEightByteAlignedBlocksFromOneRegion)
{
    MemoryPool pool;
    EXPECT_EQ(1u, pool.RegionCount());
    EXPECT_EQ(MemoryPool::kDefaultRegionSize, pool.NewestRegionSize());
    char* first = static_cast<char*>(pool.Allocate(3));
    char* second = static_cast<char*>(pool.Allocate(5));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % 8);
    // Three bytes take up a full eight, so the next block starts at offset 8.
    EXPECT_EQ(first + 8, second);
    memset(second, 0xAB, 5);
    EXPECT_EQ(1u, pool.RegionCount());
}

TEST(MemoryPool, NewRegionsAreRoundedToPagesWithTheDefaultAsTheLeast)
{
    MemoryPool pool;
    ASSERT_NE(nullptr, pool.Allocate(MemoryPool::kDefaultRegionSize)); // fills the first region
    ASSERT_NE(nullptr, pool.Allocate(17000));
    EXPECT_EQ(2u, pool.RegionCount());
    // 17000 bytes need five pages of 4096, which is 20480. The 3480 bytes then left cannot hold
    // 5000, so a third region follows, at the default size.
    EXPECT_EQ(20480u, pool.NewestRegionSize());
    ASSERT_NE(nullptr, pool.Allocate(5000));
    EXPECT_EQ(3u, pool.RegionCount());
    EXPECT_EQ(16384u, pool.NewestRegionSize());
}

TEST(MemoryPool, PoolForAnExpectedSizeStartsWithThatSize)
{
    EXPECT_EQ(16384u, MemoryPool(1000).NewestRegionSize());
    EXPECT_EQ(20480u, MemoryPool(20000).NewestRegionSize());
    EXPECT_EQ(102400u, MemoryPool(100000).NewestRegionSize());
}

TEST(MemoryPool, CallocZeroesAndRefusesOverflowingSizes)
{
    MemoryPool pool;
    memset(pool.Allocate(64), 0xFF, 64);
    uint8_t* zeroed = static_cast<uint8_t*>(pool.Calloc(8, 8));
    ASSERT_NE(nullptr, zeroed);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(0, zeroed[i]);
    EXPECT_EQ(nullptr, pool.Calloc(SIZE_MAX / 4, 8));
    // Rounding this size up to a multiple of eight would wrap around to 0.
    EXPECT_EQ(nullptr, pool.Allocate(SIZE_MAX - 3));
}
