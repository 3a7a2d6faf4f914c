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

// Keys that share a home bucket lie along the probe path home, +1, +3, +6, +10; every one is
// found at its place, also once entries before it are erased, and a missing key with the same
// home is not found whether its path ends at the home bucket, the next one or further on. The
// homes include the last bucket, whose next bucket is the first.
TEST(InstanceIDMap, FindsEveryPlaceAlongAProbePath)
{
    constexpr uint32_t kBuckets = 32;
    for (const uint32_t home : {0u, 7u, kBuckets - 1})
    {
        SCOPED_TRACE(home);
        std::vector<int32_t> sharing; // keys whose home bucket is `home`
        for (int32_t id = 1; sharing.size() < 8; ++id)
            if ((InstanceIDMap::Hash(id) & (kBuckets - 1)) == home)
                sharing.push_back(id);
        const int32_t missing = sharing.back();

        InstanceIDMap map(kMemTest, kBuckets);
        EXPECT_EQ(map.Find(missing), nullptr) << "empty home bucket";
        ASSERT_TRUE(map.Insert(sharing[0], Fake(sharing[0])));
        EXPECT_EQ(map.Find(missing), nullptr) << "path ends at the next bucket";
        for (size_t i = 1; i < 5; ++i)
            ASSERT_TRUE(map.Insert(sharing[i], Fake(sharing[i])));
        EXPECT_EQ(map.GetBucketCount(), kBuckets);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(map.Find(sharing[i]), Fake(sharing[i])) << "place " << i;
        EXPECT_EQ(map.Find(missing), nullptr) << "path ends after five full buckets";

        // Deleted markers at the home and next buckets stay on the path.
        ASSERT_TRUE(map.EraseIfValue(sharing[0], Fake(sharing[0])));
        ASSERT_TRUE(map.EraseIfValue(sharing[1], Fake(sharing[1])));
        EXPECT_EQ(map.Find(sharing[0]), nullptr);
        EXPECT_EQ(map.Find(sharing[1]), nullptr);
        for (size_t i = 2; i < 5; ++i)
            EXPECT_EQ(map.Find(sharing[i]), Fake(sharing[i])) << "place " << i << " behind deleted buckets";
        EXPECT_EQ(map.Find(missing), nullptr);

        // An insertion reuses the first deleted bucket, the home one.
        ASSERT_TRUE(map.Insert(sharing[5], Fake(sharing[5])));
        EXPECT_EQ(map.Find(sharing[5]), Fake(sharing[5]));
        ASSERT_TRUE(map.Insert(sharing[6], Fake(sharing[6])));
        for (size_t i = 2; i < 7; ++i)
            EXPECT_EQ(map.Find(sharing[i]), Fake(sharing[i])) << "key " << i;
        EXPECT_EQ(map.Find(missing), nullptr);
    }
}

// Ids are hashed by their own bits: a run of ids fills neighbouring buckets, and a second run
// whose ids are a whole table apart lands on the same buckets. Every id of both runs is found,
// also once the first run is erased, in-memory (negative) ids included.
TEST(InstanceIDMap, RunsOfIdsOnTheSameBucketsAreAllFound)
{
    constexpr int32_t kBuckets = 32;
    for (const int32_t first : {2, -12})
    {
        SCOPED_TRACE(first);
        const int32_t step = first > 0 ? 2 : -2;
        InstanceIDMap map(kMemTest, kBuckets);
        std::vector<int32_t> runA, runB;
        for (int32_t i = 0; i < 9; ++i)
            runA.push_back(first + step * i);
        for (int32_t i = 0; i < 6; ++i)
            runB.push_back(first + step * i + 2 * kBuckets);
        for (size_t i = 0; i < runA.size(); ++i)
        {
            ASSERT_TRUE(map.Insert(runA[i], Fake(runA[i])));
            if (i < runB.size())
            {
                ASSERT_TRUE(map.Insert(runB[i], Fake(runB[i])));
            }
        }
        ASSERT_EQ(map.GetBucketCount(), uint32_t(kBuckets));
        EXPECT_EQ(InstanceIDMap::Hash(runA[0]) % kBuckets, InstanceIDMap::Hash(runB[0]) % kBuckets);
        for (int32_t id : runA)
            EXPECT_EQ(map.Find(id), Fake(id)) << id;
        for (int32_t id : runB)
            EXPECT_EQ(map.Find(id), Fake(id)) << id;
        EXPECT_EQ(map.Find(first + step * 9 + 2 * kBuckets), nullptr);
        for (int32_t id : runA)
            ASSERT_TRUE(map.EraseIfValue(id, Fake(id)));
        for (int32_t id : runB)
            EXPECT_EQ(map.Find(id), Fake(id)) << id << " behind the erased run";
    }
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
