#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Objects/OpenHashMap.h"

namespace
{
// The key is its own hash, so tests can place keys in chosen home buckets.
struct IdentityTraits
{
    static int32_t Empty() { return -1; }
    static int32_t Deleted() { return -2; }
    static bool IsEmpty(int32_t key) { return key == -1; }
    static bool IsDeleted(int32_t key) { return key == -2; }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
    static uint32_t Hash(int32_t key) { return uint32_t(key); }
};
using Map = OpenHashMap<int32_t, intptr_t, IdentityTraits>;

std::vector<int32_t> KeysInBucketOrder(const Map& map)
{
    std::vector<int32_t> keys;
    map.ForEach([&](int32_t key, intptr_t) { keys.push_back(key); });
    return keys;
}
} // namespace

TEST(OpenHashMap, ASmallMapHas32BucketsAndThresholds16And6)
{
    Map map(kMemTest);
    EXPECT_EQ(map.GetBucketCount(), 32u);
    EXPECT_EQ(map.GetEnlargeThreshold(), 16u);
    EXPECT_EQ(map.GetShrinkThreshold(), 6u);
    Map sized(kMemTest, 0x20000);
    EXPECT_EQ(sized.GetBucketCount(), 0x20000u);
}

TEST(OpenHashMap, CollisionsProbeOneTwoThreeBucketsFurther)
{
    Map map(kMemTest);
    // Home bucket 3 for all of these: they land in 3, 4, 6 and 9.
    for (int32_t key : {3, 35, 67, 99})
        EXPECT_TRUE(map.Insert(key, key * 10));
    map.Insert(5, 50); // home 5, free
    map.Insert(7, 70); // home 7, free (a linear probe would have given it to 99)
    EXPECT_EQ(KeysInBucketOrder(map), (std::vector<int32_t>{3, 35, 5, 67, 7, 99}));
    for (int32_t key : {3, 35, 67, 99, 5, 7})
        EXPECT_EQ(map.Find(key), key * 10);
    EXPECT_EQ(map.Find(131), 0);
}

TEST(OpenHashMap, ErasedBucketsAreSkippedByLookupsAndReusedByInsertion)
{
    Map map(kMemTest);
    map.Insert(3, 1);
    map.Insert(35, 2);
    map.Insert(67, 3);
    EXPECT_TRUE(map.Erase(35));
    EXPECT_FALSE(map.Erase(35));
    EXPECT_EQ(map.GetDeletedCount(), 1u);
    EXPECT_EQ(map.Find(67), 3); // found past the deleted bucket
    EXPECT_EQ(map.size(), 2u);

    EXPECT_TRUE(map.Insert(99, 4)); // takes the deleted bucket 4
    EXPECT_EQ(map.GetDeletedCount(), 0u);
    EXPECT_EQ(map.GetEntryCount(), 3u);
    EXPECT_EQ(KeysInBucketOrder(map), (std::vector<int32_t>{3, 99, 67}));
}

TEST(OpenHashMap, PresentKeysAreKeptByInsertAndReplacedBySet)
{
    Map map(kMemTest);
    EXPECT_TRUE(map.Insert(8, 1));
    EXPECT_FALSE(map.Insert(8, 2));
    EXPECT_EQ(map.Find(8), 1);
    map.Set(8, 3);
    EXPECT_EQ(map.Find(8), 3);
    EXPECT_EQ(map.size(), 1u);
    // The empty and deleted markers are never keys.
    EXPECT_FALSE(map.Insert(-1, 5));
    EXPECT_FALSE(map.Insert(-2, 5));
    EXPECT_FALSE(map.Contains(-1));
}

TEST(OpenHashMap, GrowsPastHalfFullAndShrinksBelowAFifthAfterErasing)
{
    Map map(kMemTest);
    for (int32_t key = 0; key < 16; ++key)
        map.Insert(key, key);
    EXPECT_EQ(map.GetBucketCount(), 32u);
    map.Insert(16, 16); // the 17th entry passes 16
    EXPECT_EQ(map.GetBucketCount(), 64u);
    for (int32_t key = 17; key < 200; ++key)
        map.Insert(key, key);
    EXPECT_EQ(map.GetBucketCount(), 512u);

    for (int32_t key = 3; key < 200; ++key)
        map.Erase(key);
    EXPECT_EQ(map.GetBucketCount(), 512u); // erasing alone never rebuilds
    map.Insert(1000, 1000);
    EXPECT_EQ(map.GetBucketCount(), 32u);
    EXPECT_EQ(map.GetDeletedCount(), 0u);
    EXPECT_EQ(KeysInBucketOrder(map).size(), 4u);
    for (int32_t key : {0, 1, 2, 1000})
        EXPECT_EQ(map.Find(key), key);
}

TEST(OpenHashMap, AMapFullOfDeletedMarkersIsRebuiltAtItsSize)
{
    Map map(kMemTest);
    // Insert and erase in turn: entries (with markers) reach the threshold while few are live.
    for (int32_t key = 0; key < 40; ++key)
    {
        map.Insert(key, key);
        if (key % 4 != 0)
            map.Erase(key);
    }
    EXPECT_EQ(map.size(), 10u);
    EXPECT_LE(map.GetEntryCount(), map.GetEnlargeThreshold());
    for (int32_t key = 0; key < 40; key += 4)
        EXPECT_EQ(map.Find(key), key);
}
