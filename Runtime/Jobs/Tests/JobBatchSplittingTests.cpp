/*
 * Checks the arithmetic that cuts for-each work into batches and block ranges, then the helper
 * that runs such batches as jobs. The arithmetic tests work on local arrays without a job queue,
 * one of them with four plain threads taking from the same batches. The queue tests pick their
 * worker count and mostly hold the first item that runs until the others are done, which succeeds
 * only if other threads can empty the held thread's batch. Afterwards each item must have run
 * exactly once.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>
#include "Runtime/Jobs/JobBatchSplitting.h"

TEST(JobBatchSplittingTests, BatchCountFollowsWorkersItemsAndTheCap)
{
    // The expected count is the smallest of ceil(items / minimum), 2 x workers + 2 and 16. For
    // 1000 items, a minimum of 10 and 3 workers that is min(100, 8, 16) = 8; 10 workers would give
    // 22, so 16 decides. No workers means 1 batch, not the 2 the formula gives.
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
    // The batch size is items / batches rounded up, and batches are filled until the items run
    // out: 10 in 4 gives size 3, so 3, 3, 3 and 1. For 3 in 5 the size is 1 and only three batches
    // come back.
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
        // The running end of the batches so far; each must start exactly there, so neither a gap
        // nor an overlap passes.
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
    // The end comes from the last range that has items, {4, 3}, so 4 + 3 = 7; the start 9 of the
    // empty range behind it must not count.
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
    // Batch 1 still holds 4, 5 and 6, but a caller is offered only batches after its own, and
    // batch 2 is empty.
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
    // An index handed out twice is counted twice in total but once in the set, so the two sizes
    // would differ.
    std::set<int> all;
    size_t total = 0;
    for (const std::vector<int>& list : taken)
    {
        all.insert(list.begin(), list.end());
        total += list.size();
    }
    EXPECT_EQ(total, all.size());
    // Each thread passes 0 as its own batch, so the first batch is never taken from and its items
    // are missing from the total.
    EXPECT_EQ(int(total), 40000 - batches[0].count);
}

TEST(JobBatchSplittingTests, BlockRangeBuilderCutsListsIntoFullBlocks)
{
    // Blocks hold 4 items and stay open between AddList calls: the first list leaves one place in
    // block 0, so the list of 6 is cut into 1 + 4 + 1. Range starts count from the beginning of
    // their own list, not of the block.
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
    // The empty list adds no range but still uses up a list number.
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
std::thread::id s_MainThread;

// Records how often and on which thread each item ran; with `hold`, the first item to run holds
// its thread until every other item has run (or a timeout), so the rest of its batch must be
// taken by the other threads.
struct Items
{
    // Atomic counters, so that an item wrongly run by two threads at once shows up as 2.
    std::vector<std::atomic<int>> runs;
    std::vector<std::thread::id> threads;
    bool hold = true;
    std::atomic<bool> started{false};
    std::atomic<int> finished{0};
    // This and the next field are written only by the one thread that wins the exchange on
    // started, and read after the fence is synced.
    int heldItem = -1;
    bool othersFinishedWhileHeld = false;
    explicit Items(size_t n) : runs(n), threads(n) {}
};

void RunItem(void* data, uint32_t i)
{
    auto& items = *static_cast<Items*>(data);
    items.threads[i] = std::this_thread::get_id();
    if (items.hold && !items.started.exchange(true))
    {
        items.heldItem = int(i);
        const int others = int(items.runs.size()) - 1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        // The time limit turns a batch that nobody else empties into a failed check instead of a
        // hang. As the loop can end either way, the count is compared again below.
        while (items.finished.load() < others && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        items.othersFinishedWhileHeld = items.finished.load() == others;
    }
    items.runs[i].fetch_add(1);
    // Counted last, so a finished item has its run recorded; the held item gets here only after
    // its wait and is not among the others it waits for.
    items.finished.fetch_add(1);
}
} // namespace JobForEachInBatchesTest

class JobForEachInBatchesTests : public ::testing::Test
{
protected:
    // A queue left by one test would make the next CreateJobQueue call be refused and break the
    // test that needs none.
    void TearDown() override
    {
        if (JobSystemExists())
            DestroyJobQueue();
    }
};

TEST_F(JobForEachInBatchesTests, EveryItemRunsOnceAndAThreadHeldInOneItemLeavesTheRestOfItsBatchToOthers)
{
    // 2 workers: 6 batches of 10 items (the cap is 2 x workers + 2). The first item to run holds
    // its thread until the 59 others have run, which takes the other threads' taking items from
    // the held thread's batch.
    CreateJobQueue("Test Job System", kJobWorkerThreadName, 2);
    JobForEachInBatchesTest::Items items(60);
    JobForEachInBatches batches;
    JobFence fence;
    // A minimum of 4 items would allow 60 / 4 = 15 batches; the cap lowers that to 6.
    batches.Schedule(fence, &JobForEachInBatchesTest::RunItem, &items, 60, 4, kJobScheduleImmediate);
    SyncFence(fence);
    ASSERT_EQ(batches.batchCount, 6);
    ASSERT_GE(items.heldItem, 0);
    EXPECT_TRUE(items.othersFinishedWhileHeld) << "the held item's batch waited for it";
    const std::thread::id heldThread = items.threads[size_t(items.heldItem)];
    // Integer division finds the batch start: item 37 gives 30. The held thread had run nothing
    // before, and the others finished during its wait, so it cannot have run a neighbour.
    const int heldBatchStart = items.heldItem / 10 * 10;
    for (int i = 0; i < 60; ++i)
    {
        EXPECT_EQ(items.runs[size_t(i)].load(), 1) << "item " << i;
        if (i != items.heldItem && i / 10 * 10 == heldBatchStart)
        {
            EXPECT_NE(items.threads[size_t(i)], heldThread) << "item " << i;
        }
    }
    for (int b = 0; b < batches.batchCount; ++b)
        EXPECT_EQ(batches.ranges[b].count, 0) << "batch " << b << " handed out all its items";
}

TEST_F(JobForEachInBatchesTests, WithoutAQueueOneBatchRunsAtOnceAndNoItemsScheduleNothing)
{
    ASSERT_FALSE(JobSystemExists());
    JobForEachInBatchesTest::Items items(5);
    items.hold = false; // nothing to wait for on one thread
    JobForEachInBatches batches;
    JobFence fence;
    batches.Schedule(fence, &JobForEachInBatchesTest::RunItem, &items, 5, 4, kJobScheduleImmediate);
    // Checked before any sync: without a queue the items have already run when Schedule returns.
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

namespace JobForEachInBatchesTest
{
std::atomic<int> s_BadWorkerNumbers{0};
int s_WorkerCount = 0;

void RunItemCheckingWorker(void* data, uint32_t i)
{
    const int worker = GetCurrentJobWorkerNumber();
    // Number 0 must mean the test's main thread, which runs items itself while it waits in
    // SyncFence, and 1 to s_WorkerCount the workers; a mismatch either way counts as bad.
    if (worker < 0 || worker > s_WorkerCount || (worker == 0) != (std::this_thread::get_id() == s_MainThread))
        s_BadWorkerNumbers.fetch_add(1);
    RunItem(data, i);
}
} // namespace JobForEachInBatchesTest

// Threads start on the batch their worker number names: with fewer batches than threads some
// numbers name none, several iterations start on the same batch, and a thread held in its first
// item leaves the rest of the batch others started on. Every item still runs once.
TEST_F(JobForEachInBatchesTests, ThreadsStartingOnTheirWorkersBatchRunEveryItemOnce)
{
    struct Case
    {
        int workers;
        uint32_t items;
        int perBatch;
    };
    // These give 3, 2, 10, 6 and 10 batches. With 4 workers and 8 items, five threads share two
    // batches; 200 items in 6 batches split unevenly, five of 34 and one of 30.
    const Case cases[] = {{1, 12, 4}, {4, 8, 4}, {4, 60, 4}, {2, 200, 4}, {4, 200, 1}};
    JobForEachInBatchesTest::s_MainThread = std::this_thread::get_id();
    for (const Case& c : cases)
    {
        CreateJobQueue("Test Job System", kJobWorkerThreadName, c.workers);
        JobForEachInBatchesTest::s_WorkerCount = c.workers;
        JobForEachInBatchesTest::s_BadWorkerNumbers = 0;
        for (int round = 0; round < 3; ++round)
        {
            JobForEachInBatchesTest::Items items(c.items);
            // Only the first round forces the taking of items; the other two let the threads race
            // freely.
            items.hold = round == 0;
            JobForEachInBatches batches;
            JobFence fence;
            batches.Schedule(fence, &JobForEachInBatchesTest::RunItemCheckingWorker, &items, c.items, c.perBatch,
                             kJobScheduleImmediate);
            SyncFence(fence);
            if (items.hold)
            {
                EXPECT_TRUE(items.othersFinishedWhileHeld) << c.workers << " workers, " << c.items << " items";
            }
            for (uint32_t i = 0; i < c.items; ++i)
                EXPECT_EQ(items.runs[i].load(), 1) << c.workers << " workers, item " << i;
            for (int b = 0; b < batches.batchCount; ++b)
                EXPECT_EQ(batches.ranges[b].count, 0) << c.workers << " workers, batch " << b;
        }
        EXPECT_EQ(JobForEachInBatchesTest::s_BadWorkerNumbers.load(), 0) << c.workers << " workers";
        // The worker count is fixed when a queue is made, and a second queue is refused, so each
        // case must end its own.
        DestroyJobQueue();
    }
    EXPECT_EQ(GetCurrentJobWorkerNumber(), 0);
}
