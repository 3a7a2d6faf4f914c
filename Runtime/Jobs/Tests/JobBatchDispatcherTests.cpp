#include <chrono>
#include <thread>
#include <atomic>
#include <vector>
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/Tests/JobTestFixture.h"

namespace
{
void Increment(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

class JobBatchDispatcherTest : public JobQueueFixture
{
};
} // namespace

TEST_F(JobBatchDispatcherTest, NothingRunsBeforeTheFlush)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(10);
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kBatchSizeNeverFlush);
    for (JobFence& fence : fences)
        dispatcher.ScheduleJob(fence, &Increment, &counter);
    EXPECT_EQ(dispatcher.GetPendingCount(), 10);
    EXPECT_EQ(counter.load(), 0) << "no worker can see an unflushed chain";
    dispatcher.Flush();
    EXPECT_EQ(dispatcher.GetPendingCount(), 0);
    for (JobFence& fence : fences)
        SyncFence(fence);
    EXPECT_EQ(counter.load(), 10);
}

TEST_F(JobBatchDispatcherTest, FlushesEveryBatchSizeJobs)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(8);
    {
        JobBatchDispatcher dispatcher(0, 3);
        for (int i = 0; i < 7; ++i)
        {
            dispatcher.ScheduleJob(fences[i], &Increment, &counter);
            EXPECT_EQ(dispatcher.GetPendingCount(), (i + 1) % 3);
        }
        JobBatchDispatcher byWorkers;
        for (int i = 0; i < 2; ++i)
            byWorkers.ScheduleJob(fences[7], &Increment, &counter);
        EXPECT_EQ(byWorkers.GetPendingCount(), 2) << "3 workers: not flushed before the third job";
    } // the destructors flush the rest
    for (JobFence& fence : fences)
        SyncFence(fence);
    EXPECT_EQ(counter.load(), 9);
}

TEST_F(JobBatchDispatcherTest, WaitingBeforeTheFlushRunsTheJobOnceAndRecyclesItsGroup)
{
    std::atomic<int> counter{0};
    const JobQueueStatistics before = GetJobQueue()->GetStatistics();
    for (int round = 0; round < 200; ++round)
    {
        JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kBatchSizeNeverFlush);
        JobFence first, second;
        dispatcher.ScheduleJob(first, &Increment, &counter);
        dispatcher.ScheduleJob(second, &Increment, &counter, first);
        SyncFence(second); // runs both here: the second depends on the first
        EXPECT_EQ(counter.load(), 2 * (round + 1));
        dispatcher.Flush(); // the queue then only drops its hold on the finished groups
        // Leave the workers a moment: on a loaded machine they may otherwise not run at all.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // Let the workers drain the flushed chains, then check that the groups came back.
    while (TryExecuteOneJob())
    {
    }
    JobFence sync;
    ScheduleJob(sync, &Increment, &counter);
    SyncFence(sync);
    EXPECT_EQ(counter.load(), 401);
    // Two groups in every round (400) would mean none came back.
    EXPECT_LT(GetJobQueue()->GetStatistics().allocatedGroups - before.allocatedGroups, 400);
}

TEST_F(JobBatchDispatcherTest, JobsDependOnTheGivenFence)
{
    struct Record
    {
        std::atomic<int> first{0};
        std::atomic<int> firstSeenBySecond{-1};
    } record;
    JobFence a;
    ScheduleJobForEach(
        a, [](void* u, uint32_t) { static_cast<Record*>(u)->first.fetch_add(1); }, &record, 16, nullptr);
    JobFence b;
    {
        JobBatchDispatcher dispatcher;
        dispatcher.ScheduleJob(
            b,
            [](void* u)
            {
                Record* r = static_cast<Record*>(u);
                r->firstSeenBySecond.store(r->first.load());
            },
            &record, a);
    }
    SyncFence(b);
    EXPECT_EQ(record.firstSeenBySecond.load(), 16);
}
