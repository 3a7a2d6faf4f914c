#include <gtest/gtest.h>
#include "Runtime/Utilities/HandlePool.h"
#include "TestSupport/LogCapture.h"

namespace
{
TEST(HandlePool, FirstHandlesStartAtSlotOneGenerationOne)
{
    HandlePool pool(kMemTest);
    EXPECT_EQ(pool.Allocate(), 0x01000001u);
    EXPECT_EQ(pool.Allocate(), 0x01000002u);
    EXPECT_EQ(pool.AllocateIndex(), 3u);
    EXPECT_EQ(pool.GetSlotCount(), 4u); // slot 0 is never handed out
    EXPECT_FALSE(pool.IsValid(0));
}

TEST(HandlePool, ReusedSlotGetsNextGenerationAndOldHandleTurnsStale)
{
    HandlePool pool(kMemTest);
    const uint32_t a = pool.Allocate();
    const uint32_t b = pool.Allocate();
    EXPECT_TRUE(pool.Free(a));
    EXPECT_FALSE(pool.IsValid(a));
    EXPECT_TRUE(pool.IsValid(b));
    const uint32_t again = pool.Allocate();
    EXPECT_EQ(HandlePool::GetIndex(again), HandlePool::GetIndex(a));
    EXPECT_EQ(HandlePool::GetGeneration(again), HandlePool::GetGeneration(a) + 1);
    EXPECT_FALSE(pool.IsValid(a));
    EXPECT_TRUE(pool.IsValid(again));
}

TEST(HandlePool, GenerationWrapsAfter256Reuses)
{
    HandlePool pool(kMemTest);
    const uint32_t first = pool.Allocate();
    uint32_t handle = first;
    for (int i = 0; i < 255; ++i)
    {
        ASSERT_TRUE(pool.Free(handle));
        handle = pool.Allocate();
        ASSERT_EQ(HandlePool::GetIndex(handle), 1u);
    }
    EXPECT_EQ(HandlePool::GetGeneration(handle), 0u); // 1 + 255 wraps to 0
    ASSERT_TRUE(pool.Free(handle));
    handle = pool.Allocate(); // the 257th allocation of the slot: same as the first
    EXPECT_EQ(handle, first);
    EXPECT_EQ(pool.GetSlotCount(), 2u);
}

// Freeing a handle twice used to put its slot on the free list twice, so that two later
// allocations returned the same slot to two owners.
TEST(HandlePool, DoubleAndStaleFreesAreRefusedAndLogged)
{
    HandlePool pool(kMemTest);
    const uint32_t a = pool.Allocate();
    ASSERT_TRUE(pool.Free(a));
    {
        LogCapture log;
        EXPECT_FALSE(pool.Free(a)); // already freed
        const uint32_t reused = pool.Allocate();
        EXPECT_FALSE(pool.Free(a)); // stale: the slot now belongs to `reused`
        EXPECT_TRUE(pool.IsValid(reused));
        EXPECT_FALSE(pool.Free(0));
        EXPECT_FALSE(pool.Free(0x01000100u)); // never allocated
        EXPECT_FALSE(pool.FreeIndex(7));
        EXPECT_EQ(log.Count(kLogTypeError), 5u);
        EXPECT_TRUE(log.Contains("refusing to free handle 0x01000001"));
    }
    const uint32_t next1 = pool.Allocate();
    const uint32_t next2 = pool.Allocate();
    EXPECT_NE(HandlePool::GetIndex(next1), HandlePool::GetIndex(next2));
    EXPECT_NE(HandlePool::GetIndex(next1), 1u);
}

TEST(HandlePool, FreeIndexChecksTheSlotIsInUse)
{
    HandlePool pool(kMemTest);
    const uint32_t index = pool.AllocateIndex();
    LogCapture log;
    EXPECT_TRUE(pool.FreeIndex(index));
    EXPECT_FALSE(pool.FreeIndex(index));
    EXPECT_FALSE(pool.FreeIndex(0));
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
}

TEST(HandlePool, FreeAllMakesEveryHandleStaleAndReusesAllSlots)
{
    HandlePool pool(kMemTest);
    uint32_t handles[5];
    for (uint32_t& h : handles)
        h = pool.Allocate();
    ASSERT_TRUE(pool.Free(handles[2]));
    pool.FreeAll();
    for (uint32_t h : handles)
        EXPECT_FALSE(pool.IsValid(h));
    bool seen[6] = {};
    for (int i = 0; i < 5; ++i)
    {
        const uint32_t index = pool.AllocateIndex();
        ASSERT_GE(index, 1u);
        ASSERT_LE(index, 5u);
        EXPECT_FALSE(seen[index]) << "slot " << index << " handed out twice";
        seen[index] = true;
    }
    EXPECT_EQ(pool.GetSlotCount(), 6u);
}
} // namespace

namespace
{
// Index 0xFFFFFF would write the end-of-list mark 0x1000000, which 24 bits turn into 0: the next
// Allocate would hand out the reserved slot 0. The pool stops one index short of that.
TEST(HandlePool, FullPoolRefusesInsteadOfHandingOutSlotZero)
{
    HandlePool pool(kMemTest);
    for (uint32_t i = 1; i <= HandlePool::kMaxIndex; ++i)
        ASSERT_EQ(pool.AllocateIndex(), i);
    LogCapture log;
    EXPECT_EQ(pool.Allocate(), 0u);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(pool.GetSlotCount(), HandlePool::kMaxIndex + 1);

    ASSERT_TRUE(pool.FreeIndex(12345));
    EXPECT_EQ(pool.AllocateIndex(), 12345u); // a freed slot is still handed out
}
} // namespace
