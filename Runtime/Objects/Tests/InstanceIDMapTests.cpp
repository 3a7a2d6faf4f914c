// The instance-id map: OpenHashMap's growth and probing, and lookups without a lock while one
// writer changes the map.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "Runtime/Objects/Internal/InstanceIDMap.h"

namespace
{
Object* Fake(intptr_t value)
{
    return reinterpret_cast<Object*>(value * 16);
}

TEST(InstanceIDMap, GrowsPastHalfFullAndShrinksBelowAFifthAfterErasing)
{
    InstanceIDMap map(kMemTest, 32);
    EXPECT_EQ(map.GetBucketCount(), 32u);
    for (int32_t id = 1; id <= 16; ++id)
        ASSERT_TRUE(map.Insert(id, Fake(id)));
    EXPECT_EQ(map.GetBucketCount(), 32u) << "16 entries fill half of 32 buckets";
    ASSERT_TRUE(map.Insert(17, Fake(17)));
    EXPECT_EQ(map.GetBucketCount(), 64u);
    EXPECT_FALSE(map.Insert(17, Fake(99))) << "a present key is kept";
    EXPECT_EQ(map.Find(17), Fake(17));

    EXPECT_FALSE(map.EraseIfValue(5, Fake(6))) << "another object's entry stays";
    for (int32_t id = 1; id <= 12; ++id)
        ASSERT_TRUE(map.EraseIfValue(id, Fake(id)));
    EXPECT_EQ(map.size(), 5u);
    ASSERT_TRUE(map.Insert(100, Fake(100)));
    EXPECT_EQ(map.GetBucketCount(), 32u) << "6 live of 64 is below a fifth: the table shrinks first";
    for (int32_t id = 13; id <= 17; ++id)
        EXPECT_EQ(map.Find(id), Fake(id));
    EXPECT_EQ(map.Find(1), nullptr);
    EXPECT_EQ(map.Find(InstanceIDMap::kEmptyKey), nullptr);
    EXPECT_EQ(map.Find(InstanceIDMap::kDeletedKey), nullptr);

    std::vector<int32_t> seen;
    map.ForEach(
        [&](int32_t id, Object* object)
        {
            EXPECT_EQ(object, Fake(id));
            seen.push_back(id);
        });
    EXPECT_EQ(seen.size(), 6u);
}

// Readers look up entries that stay in the map the whole time while the writer inserts and erases
// others, growing and shrinking the table many times: a stable entry is never missed and never
// answered with another object.
TEST(InstanceIDMap, LookupsWithoutALockSeeEveryStableEntryThroughRebuilds)
{
    InstanceIDMap map(kMemTest, 32);
    constexpr int32_t kStable = 64;
    for (int32_t id = 1; id <= kStable; ++id)
        map.Insert(id, Fake(id));

    std::atomic<bool> stop{false};
    std::atomic<int64_t> wrong{0};
    std::atomic<int64_t> lookups{0};
    // The rebuilds start once every reader is looking: on a loaded machine the writer could
    // otherwise finish before any reader ran.
    std::atomic<int> looking{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
    {
        readers.emplace_back(
            [&, r]
            {
                int64_t local = 0;
                for (int32_t id = 1 + r; !stop.load(std::memory_order_relaxed); id = id % kStable + 1)
                {
                    if (map.Find(id) != Fake(id))
                        wrong.fetch_add(1);
                    if (++local == 1)
                        looking.fetch_add(1);
                }
                lookups.fetch_add(local);
            });
    }
    while (looking.load() < 3)
        std::this_thread::yield();
    const uint32_t smallest = map.GetBucketCount();
    uint32_t largest = smallest;
    for (int round = 0; round < 40; ++round)
    {
        for (int32_t id = 1000; id < 1400; ++id)
            map.Insert(id, Fake(id));
        largest = std::max(largest, map.GetBucketCount());
        for (int32_t id = 1000; id < 1400; ++id)
            map.EraseIfValue(id, Fake(id));
        map.Insert(5000 + round, Fake(1)); // the insertion after the erases shrinks the table
        map.EraseIfValue(5000 + round, Fake(1));
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_GT(largest, smallest) << "the table grew";
    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}
} // namespace
