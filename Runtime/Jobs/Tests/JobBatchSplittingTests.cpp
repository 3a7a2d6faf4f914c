#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>
#include "Runtime/Jobs/JobBatchSplitting.h"

TEST(JobBatchSplittingTests, BatchCountFollowsWorkersItemsAndTheCap)
{
    struct Case
    {
        int items, minimum, workers, expected;
    } cases[] = {
        {1000, 10, 3, 8},                 // 2 x 3 + 2
        {1000, 10, 10, 16},               // the cap
        {1000, 10, 0, 1},                 // no workers
        {25, 10, 7, 3},                   // ceil(25 / 10)
        {0, 10, 4, 0},      {5, 0, 4, 5}, // a minimum of 0 counts as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetJobBatchCount(c.items, c.minimum, c.workers), c.expected)
            << c.items << " items, minimum " << c.minimum << ", " << c.workers << " workers";
}

TEST(JobBatchSplittingTests, SplitsIntoEvenBatchesWithTheRestLast)
{
    struct Case
    {
        int items, batches;
        std::vector<int> counts;
    } cases[] = {
        {10, 3, {4, 4, 2}},
        {10, 4, {3, 3, 3, 1}},
        {3, 5, {1, 1, 1}}, // fewer batches than asked
        {16, 16, std::vector<int>(16, 1)},
        {0, 4, {}},
        {7, 0, {}},
    };
    for (const Case& c : cases)
    {
        JobBatchRange out[kMaxJobBatchCount] = {};
        const int n = SplitIntoBatches(out, c.items, c.batches);
        ASSERT_EQ(n, int(c.counts.size())) << c.items << " in " << c.batches;
        int next = 0;
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(out[i].start, next);
            EXPECT_EQ(out[i].count, c.counts[i]);
            EXPECT_EQ(out[i].batchCount, n);
            next += out[i].count;
        }
        EXPECT_EQ(next, c.items > 0 && c.batches > 0 ? c.items : 0);
    }
}

TEST(JobBatchSplittingTests, LastRangeEndSkipsEmptyRanges)
{
    const JobRange ranges[] = {{0, 4}, {4, 3}, {7, 0}, {9, 0}};
    EXPECT_EQ(LastRangeEnd(ranges, 4), 7);
    EXPECT_EQ(LastRangeEnd(ranges, 1), 4);
    const JobRange empty[] = {{3, 0}, {5, 0}};
    EXPECT_EQ(LastRangeEnd(empty, 2), 0);
    EXPECT_EQ(LastRangeEnd(empty, 0), 0);
}

TEST(JobBatchSplittingTests, TakingFromLaterBatchesStealsFromTheBackOfTheLastFirst)
{
    JobBatchRange batches[3];
    ASSERT_EQ(SplitIntoBatches(batches, 10, 3), 3); // 0-3, 4-7, 8-9
    EXPECT_EQ(TakeIndexFromLaterBatch(batches, 3, 0), 9);
    EXPECT_EQ(TakeIndexFromLaterBatch(batches, 3, 0), 8);
    EXPECT_EQ(TakeIndexFromLaterBatch(batches, 3, 0), 7); // batch 2 empty: batch 1
    EXPECT_EQ(batches[1].count, 3);
    EXPECT_EQ(TakeIndexFromLaterBatch(batches, 3, 2), -1); // nothing after the last batch
    EXPECT_EQ(TakeIndexFromLaterBatch(batches, 3, 1), -1);
}

TEST(JobBatchSplittingTests, ConcurrentTakersNeverGetTheSameIndex)
{
    JobBatchRange batches[kMaxJobBatchCount];
    const int n = SplitIntoBatches(batches, 40000, kMaxJobBatchCount);
    std::vector<std::vector<int>> taken(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int index; (index = TakeIndexFromLaterBatch(batches, n, 0)) >= 0;)
                    taken[t].push_back(index);
            });
    for (std::thread& thread : threads)
        thread.join();
    std::set<int> all;
    size_t total = 0;
    for (const std::vector<int>& list : taken)
    {
        all.insert(list.begin(), list.end());
        total += list.size();
    }
    EXPECT_EQ(total, all.size());
    EXPECT_EQ(int(total), 40000 - batches[0].count);
}

TEST(JobBatchSplittingTests, BlockRangeBuilderCutsListsIntoFullBlocks)
{
    BlockRangeBuilder builder(4);
    dynamic_array<JobRange> ranges(kMemTempAlloc);
    dynamic_array<int32_t> owners(kMemTempAlloc);

    BlockRangeBuilder::Added a = builder.AddList(3, ranges, owners); // block 0: (0,3)
    BlockRangeBuilder::Added b =
        builder.AddList(6, ranges, owners); // block 0: (0,1); block 1: (1,4); block 2: (5,1)
    BlockRangeBuilder::Added c = builder.AddList(0, ranges, owners); // nothing
    EXPECT_EQ(a.firstRange, 0);
    EXPECT_EQ(a.rangeCount, 1);
    EXPECT_EQ(b.firstRange, 1);
    EXPECT_EQ(b.rangeCount, 3);
    EXPECT_EQ(c.rangeCount, 0);
    EXPECT_EQ(builder.GetListCount(), 3);

    const int32_t expectedRanges[][2] = {{0, 3}, {0, 1}, {1, 4}, {5, 1}};
    const int32_t expectedOwners[] = {0, 1, 1, 1};
    ASSERT_EQ(ranges.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].start, expectedRanges[i][0]) << i;
        EXPECT_EQ(ranges[i].count, expectedRanges[i][1]) << i;
        EXPECT_EQ(owners[i], expectedOwners[i]) << i;
    }
    const dynamic_array<BlockRangeBuilder::Block>& blocks = builder.GetBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].firstRange, 0);
    EXPECT_EQ(blocks[0].rangeCount, 2);
    EXPECT_EQ(blocks[1].firstRange, 2);
    EXPECT_EQ(blocks[1].rangeCount, 1);
    EXPECT_EQ(blocks[2].firstRange, 3);
    EXPECT_EQ(blocks[2].rangeCount, 1);
}

namespace JobForEachInBatchesTest
{
// Records which thread ran each item; the first item held back until an item of another batch
// has run on another thread (or a timeout), so that two batches are in flight at once.
struct Items
{
    std::vector<std::atomic<int>> runs;
    std::vector<std::thread::id> threads;
    std::vector<int> orderInBatch;
    std::atomic<int> sequence{0};
    std::atomic<bool> otherThreadRan{false};
    std::thread::id firstThread;
    explicit Items(size_t n) : runs(n), threads(n), orderInBatch(n) {}
};

void RunItem(void* data, uint32_t i)
{
    auto& items = *static_cast<Items*>(data);
    if (i == 0)
    {
        items.firstThread = std::this_thread::get_id();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!items.otherThreadRan.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    else if (std::this_thread::get_id() != items.firstThread)
        items.otherThreadRan.store(true);
    items.runs[i].fetch_add(1);
    items.threads[i] = std::this_thread::get_id();
    items.orderInBatch[i] = items.sequence.fetch_add(1);
}
} // namespace JobForEachInBatchesTest

class JobForEachInBatchesTests : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (JobSystemExists())
            DestroyJobQueue();
    }
};

TEST_F(JobForEachInBatchesTests, EveryItemRunsOnceOnTheThreadOfItsBatchInOrderWhileBatchesOverlap)
{
    // 2 workers: 6 batches of 10 items (the cap is 2 x workers + 2); the first item holds its
    // thread until another batch runs elsewhere.
    CreateJobQueue("Test Job System", kJobWorkerThreadName, 2);
    JobForEachInBatchesTest::Items items(60);
    JobForEachInBatches batches;
    JobFence fence;
    batches.Schedule(fence, &JobForEachInBatchesTest::RunItem, &items, 60, 4, kJobScheduleImmediate);
    SyncFence(fence);
    ASSERT_EQ(batches.batchCount, 6);
    EXPECT_TRUE(items.otherThreadRan.load()) << "a second batch ran while the first was held";
    for (int b = 0; b < batches.batchCount; ++b)
    {
        const JobBatchRange& range = batches.ranges[b];
        for (int i = range.start; i < range.start + range.count; ++i)
        {
            EXPECT_EQ(items.runs[size_t(i)].load(), 1) << "item " << i;
            EXPECT_EQ(items.threads[size_t(i)], items.threads[size_t(range.start)]) << "item " << i;
            if (i > range.start)
                EXPECT_GT(items.orderInBatch[size_t(i)], items.orderInBatch[size_t(i - 1)]) << "item " << i;
        }
    }
}

TEST_F(JobForEachInBatchesTests, WithoutAQueueOneBatchRunsAtOnceAndNoItemsScheduleNothing)
{
    ASSERT_FALSE(JobSystemExists());
    JobForEachInBatchesTest::Items items(5);
    items.otherThreadRan = true; // nothing to wait for on one thread
    JobForEachInBatches batches;
    JobFence fence;
    batches.Schedule(fence, &JobForEachInBatchesTest::RunItem, &items, 5, 4, kJobScheduleImmediate);
    EXPECT_EQ(batches.batchCount, 1);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(items.runs[i].load(), 1);
        EXPECT_EQ(items.threads[i], std::this_thread::get_id());
    }
    JobForEachInBatches none;
    none.Schedule(fence, &JobForEachInBatchesTest::RunItem, &items, 0, 4, kJobScheduleImmediate);
    SyncFence(fence);
    EXPECT_EQ(none.batchCount, 0);
    EXPECT_EQ(items.runs[0].load(), 1);
}
