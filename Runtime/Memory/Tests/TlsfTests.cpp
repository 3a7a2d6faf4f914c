/*
 * Tests the TLSF heap, which manages one buffer supplied by the caller, with its control structure
 * in front of the blocks. A test that needs a pool takes the buffer from PoolMemory, creates the
 * pool in it and judges the outcome through Blocks and tlsf_verify, which returns 0 for a
 * consistent structure. A single remaining block after all releases shows that free neighbours
 * have merged completely. The buffer must outlive the pool, since bookkeeping and payloads both
 * lie inside it.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>
#include "Runtime/Memory/tlsf.h"

namespace
{
// Owns the buffer of one pool, aligned to 64 bytes. std::aligned_alloc expects a size that is a
// multiple of the alignment, so 100 would be allocated as 128, while the bytes field keeps the
// figure asked for.
struct PoolMemory
{
    explicit PoolMemory(size_t bytes)
        : bytes(bytes),
          memory(static_cast<unsigned char*>(std::aligned_alloc(64, (bytes + 63) & ~size_t(63))))
    {
    }
    ~PoolMemory() { std::free(memory); }
    size_t bytes;
    unsigned char* memory;
};

struct BlockInfo
{
    void* ptr;
    size_t size;
    bool used;
};

// Copies each block of the pool, free ones included, into a vector in the order visited. The
// lambda captures nothing so that it can be passed as a plain function pointer; the vector reaches
// it through the user argument. The result is a snapshot and goes stale with the next change to
// the pool.
std::vector<BlockInfo> Blocks(tlsf_t pool)
{
    std::vector<BlockInfo> out;
    tlsf_visit_blocks(
        pool,
        [](void* ptr, size_t size, int used, void* user) {
            static_cast<std::vector<BlockInfo>*>(user)->push_back({ptr, size, used != 0});
        },
        &out);
    return out;
}
} // namespace

TEST(Tlsf, ParametersAreDerivedForSixtyFourBits)
{
    // 8-byte size alignment (4 on 32-bit), 23 first-level classes of 32 lists, least block of
    // three pointers, largest block 2^30.
    EXPECT_EQ(tlsf_align_size(), sizeof(void*));
    EXPECT_EQ(tlsf_block_size_min(), 3 * sizeof(void*));
    EXPECT_EQ(tlsf_block_size_max(), size_t(1) << 30);
    EXPECT_EQ(tlsf_pool_overhead(), 2 * sizeof(size_t));
    // Control: a null block (4 words), the first-level bitmap, 23 second-level bitmaps and
    // 23 x 32 list heads.
    EXPECT_EQ(tlsf_size(), 4 * sizeof(void*) + 4 + 23 * 4 + 23 * 32 * sizeof(void*));
    // With 64-bit sizes the control structure takes 32 + 4 + 92 + 5,888 = 6,016 bytes, so the
    // smallest pool is 6,016 + 16 + 24 = 6,056.
    EXPECT_EQ(tlsf_pool_size_min(), tlsf_size() + tlsf_pool_overhead() + tlsf_block_size_min());
    EXPECT_EQ(tlsf_pool_size_max(), tlsf_size() + tlsf_pool_overhead() + tlsf_block_size_max());
    // For reference, the same formulas with 32-bit sizes give the 32-bit figures:
    // control 16 + 4 + 24*4 + 24*32*4 = 3,188 (+8 overhead = 3,196), pools of 3,208 to
    // 1,073,745,020 bytes, and a 1 MiB pool with one 1,045,380-byte block.
    EXPECT_EQ(16 + 4 + 24 * 4 + 24 * 32 * 4 + 8 + 12, 3208);
    EXPECT_EQ(16 + 4 + 24 * 4 + 24 * 32 * 4 + 8 + (1u << 30), 1073745020u);
}

TEST(Tlsf, CreateRefusesSizesOutsideItsLimits)
{
    // The extra 64 bytes leave room for the shifted start at m.memory + 4, so that call fails for
    // its alignment alone.
    PoolMemory m(tlsf_pool_size_min() + 64);
    EXPECT_EQ(tlsf_create(m.memory, tlsf_pool_size_min() - 1), nullptr);
    EXPECT_EQ(tlsf_create(m.memory, tlsf_pool_size_max() + 1), nullptr);
    EXPECT_EQ(tlsf_create(m.memory + 4, tlsf_pool_size_min()), nullptr); // misaligned memory
    tlsf_t pool = tlsf_create(m.memory, tlsf_pool_size_min());
    ASSERT_NE(pool, nullptr);
    std::vector<BlockInfo> blocks = Blocks(pool);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, tlsf_block_size_min());
    EXPECT_EQ(tlsf_verify(pool), 0);
}

TEST(Tlsf, OneMebibytePoolIsOneFreeBlock)
{
    PoolMemory m(1048576);
    tlsf_t pool = tlsf_create(m.memory, m.bytes);
    ASSERT_NE(pool, nullptr);
    std::vector<BlockInfo> blocks = Blocks(pool);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(blocks[0].size, 1048576 - tlsf_size() - tlsf_pool_overhead());
    // This is 1,048,576 less 6,016 for the control structure and 16 of overhead, and holds only
    // for 64-bit sizes.
    EXPECT_EQ(blocks[0].size, 1042544u);
    EXPECT_EQ(tlsf_verify(pool), 0);
    tlsf_release_pool(pool);
}

TEST(Tlsf, ZeroAndTinyRequests)
{
    PoolMemory m(65536);
    tlsf_t pool = tlsf_create(m.memory, m.bytes);
    EXPECT_EQ(tlsf_allocate_aligned(pool, 4, 0), nullptr);
    void* p = tlsf_allocate_aligned(pool, 4, 1);
    ASSERT_NE(p, nullptr);
    // One byte becomes a 24-byte payload, as no block is smaller than three pointers, and the
    // requested alignment of 4 is raised to 8.
    EXPECT_EQ(tlsf_payload_size(p), tlsf_block_size_min());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % tlsf_align_size(), 0u);
    EXPECT_EQ(tlsf_payload_size(nullptr), 0u);
    // Largest request and beyond.
    EXPECT_EQ(tlsf_allocate_aligned(pool, 4, tlsf_block_size_max()), nullptr);
    EXPECT_EQ(tlsf_allocate_aligned(pool, 4, tlsf_block_size_max() - 1),
              nullptr); // valid size, pool too small
    // Rounding SIZE_MAX up to a multiple of 8 would wrap to 0 and look like a tiny request; it has
    // to be refused instead.
    EXPECT_EQ(tlsf_allocate_aligned(pool, 4, SIZE_MAX), nullptr);
    EXPECT_EQ(tlsf_allocate_aligned(pool, 64, SIZE_MAX - 100), nullptr);
    tlsf_release(pool, p);
    EXPECT_EQ(tlsf_verify(pool), 0);
}

TEST(Tlsf, NeighboursMergeWhenFreed)
{
    PoolMemory m(65536);
    tlsf_t pool = tlsf_create(m.memory, m.bytes);
    void* a = tlsf_allocate_aligned(pool, 8, 100);
    void* b = tlsf_allocate_aligned(pool, 8, 200);
    void* c = tlsf_allocate_aligned(pool, 8, 300);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Blocks(pool).size(), 4u);
    // The sizes are read before the release, and not assumed, because requests are rounded up to a
    // multiple of 8: 100 becomes 104, so the merged block has 104 + 200 + 8 = 312 bytes.
    size_t sa = tlsf_payload_size(a), sb = tlsf_payload_size(b);
    tlsf_release(pool, a);
    tlsf_release(pool, b);
    std::vector<BlockInfo> blocks = Blocks(pool);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(blocks[0].size, sa + sb + 8); // one header's size word is absorbed
    EXPECT_EQ(tlsf_verify(pool), 0);
    tlsf_release(pool, c);
    EXPECT_EQ(Blocks(pool).size(), 1u);
    EXPECT_EQ(tlsf_verify(pool), 0);
}

TEST(Tlsf, AlignedAllocations)
{
    PoolMemory m(1048576);
    tlsf_t pool = tlsf_create(m.memory, m.bytes);
    void* p = tlsf_allocate_aligned(pool, 64, 100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    EXPECT_GE(tlsf_payload_size(p), 100u);
    std::vector<void*> blocks{p};
    for (size_t alignment : {size_t(16), size_t(32), size_t(128), size_t(256), size_t(4096)})
        for (size_t size : {size_t(1), size_t(24), size_t(100), size_t(1000)})
        {
            void* q = tlsf_allocate_aligned(pool, alignment, size);
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % alignment, 0u);
            EXPECT_GE(tlsf_payload_size(q), size);
            std::memset(q, 0x5A, size);
            blocks.push_back(q);
            EXPECT_EQ(tlsf_verify(pool), 0);
        }
    for (void* q : blocks)
        tlsf_release(pool, q);
    EXPECT_EQ(Blocks(pool).size(), 1u);
    EXPECT_EQ(tlsf_verify(pool), 0);
}

TEST(Tlsf, ResizeGrowsInPlaceWhenTheNeighbourIsFreeAndMovesOtherwise)
{
    PoolMemory m(65536);
    tlsf_t pool = tlsf_create(m.memory, m.bytes);
    unsigned char* a = static_cast<unsigned char*>(tlsf_allocate_aligned(pool, 8, 100));
    for (int i = 0; i < 100; ++i)
        a[i] = static_cast<unsigned char>(i);
    // The rest of the pool follows a: it grows in place.
    unsigned char* grown = static_cast<unsigned char*>(tlsf_resize(pool, a, 8, 1000));
    EXPECT_EQ(grown, a);
    EXPECT_GE(tlsf_payload_size(a), 1000u);
    // Shrinking splits the excess off again.
    EXPECT_EQ(tlsf_resize(pool, a, 8, 200), a);
    EXPECT_LT(tlsf_payload_size(a), 300u);
    // A used neighbour forces a move; the bytes come along.
    void* b = tlsf_allocate_aligned(pool, 8, 64);
    // b took the space right behind a, so a cannot reach 5000 bytes there. The old block is
    // released once its contents are copied.
    unsigned char* moved = static_cast<unsigned char*>(tlsf_resize(pool, a, 8, 5000));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], static_cast<unsigned char>(i));
    // A pointer not aligned as asked moves.
    unsigned char* aligned = static_cast<unsigned char*>(tlsf_resize(pool, moved, 4096, 5000));
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 4096, 0u);
    EXPECT_EQ(aligned[99], 99);
    // Too large for any pool: the block stays.
    EXPECT_EQ(tlsf_resize(pool, aligned, 8, tlsf_block_size_max()), nullptr);
    // A failed resize returns null but does not free the old block. The caller must keep the old
    // pointer, since overwriting it with the result would lose the block.
    EXPECT_EQ(aligned[5], 5);
    // Null allocates, size 0 frees.
    void* fresh = tlsf_resize(pool, nullptr, 8, 32);
    EXPECT_NE(fresh, nullptr);
    // Null here means freed, not failed, so fresh must not be released again below.
    EXPECT_EQ(tlsf_resize(pool, fresh, 8, 0), nullptr);
    tlsf_release(pool, b);
    tlsf_release(pool, aligned);
    EXPECT_EQ(Blocks(pool).size(), 1u);
    EXPECT_EQ(tlsf_verify(pool), 0);
}

TEST(Tlsf, RandomWorkloadStaysConsistent)
{
    PoolMemory m(1 << 20);
    tlsf_t pool = tlsf_create(m.memory, m.bytes);
    struct Live
    {
        unsigned char* p;
        size_t size;
        unsigned char tag;
    };
    std::vector<Live> live;
    // The fixed seed repeats the same sequence on each run, and the product wraps modulo 2^32 as
    // unsigned arithmetic does. The low bits of such a generator repeat quickly, so sizes,
    // alignments and indices use the value shifted right by 8.
    uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 20000; ++i)
    {
        uint32_t r = next();
        // Three of the four values of r & 3 lead to an allocation while fewer than 200 blocks are
        // live. Otherwise a live block is picked, checked, and then resized or released.
        if (live.size() < 200 && (r & 3) != 0)
        {
            size_t size = 1 + (next() >> 8) % 8000;
            size_t alignment = size_t(8) << ((next() >> 8) % 6);
            auto* p = static_cast<unsigned char*>(tlsf_allocate_aligned(pool, alignment, size));
            if (p == nullptr)
                continue;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
            unsigned char tag = static_cast<unsigned char>(i);
            std::memset(p, tag, size);
            live.push_back({p, size, tag});
        }
        else if (!live.empty())
        {
            size_t k = (next() >> 8) % live.size();
            Live e = live[k];
            for (size_t j = 0; j < e.size; j += 31)
            {
                ASSERT_EQ(e.p[j], e.tag);
            }
            if ((r >> 8) & 1)
            {
                size_t size = 1 + (next() >> 8) % 8000;
                auto* q = static_cast<unsigned char*>(tlsf_resize(pool, e.p, 8, size));
                // On null the old block is still live with its old size, so its entry stays as it
                // is.
                if (q != nullptr)
                {
                    for (size_t j = 0; j < std::min(size, e.size); j += 31)
                    {
                        ASSERT_EQ(q[j], e.tag);
                    }
                    // Growing from 100 to 300 bytes keeps 100 tagged ones; the refill tags the
                    // other 200 as well, so the next check over the full size holds.
                    std::memset(q, e.tag, size);
                    live[k] = {q, size, e.tag};
                }
                continue;
            }
            tlsf_release(pool, e.p);
            live.erase(live.begin() + long(k));
        }
        if (i % 1000 == 0)
        {
            ASSERT_EQ(tlsf_verify(pool), 0) << i;
        }
    }
    for (Live& e : live)
        tlsf_release(pool, e.p);
    EXPECT_EQ(Blocks(pool).size(), 1u);
    EXPECT_EQ(tlsf_verify(pool), 0);
}

TEST(Tlsf, VerifyFindsACorruptedHeader)
{
    PoolMemory m(65536);
    tlsf_t pool = tlsf_create(m.memory, m.bytes);
    void* a = tlsf_allocate_aligned(pool, 8, 100);
    void* b = tlsf_allocate_aligned(pool, 8, 100);
    tlsf_release(pool, a);
    EXPECT_EQ(tlsf_verify(pool), 0);
    // Clear the previous-free bit of b's size word (the word just below b).
    reinterpret_cast<size_t*>(b)[-1] &= ~size_t(2);
    // The block below b is free, but the flag in b now denies it, and the negative result reports
    // that contradiction.
    EXPECT_LT(tlsf_verify(pool), 0);
}

TEST(Tlsf, PoolContainsOnlyTheBlockArea)
{
    PoolMemory m(65536);
    tlsf_t pool = tlsf_create(m.memory, m.bytes);
    void* a = tlsf_allocate_aligned(pool, 8, 100);
    void* b = tlsf_allocate_aligned(pool, 8, 100);
    EXPECT_TRUE(tlsf_pool_contains(pool, m.bytes, a));
    // The end is exclusive: the address one past the last byte is outside.
    EXPECT_FALSE(tlsf_pool_contains(pool, m.bytes, m.memory + m.bytes));
    EXPECT_FALSE(tlsf_pool_contains(pool, m.bytes, m.memory)); // the control structure
    tlsf_release(pool, a);
    EXPECT_TRUE(tlsf_pool_contains(pool, m.bytes, b));
    tlsf_release(pool, b);
}
