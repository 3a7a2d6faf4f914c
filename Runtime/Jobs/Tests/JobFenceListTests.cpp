/*
 * Exercises a fence list through its whole cycle: Reset sets the capacity, Append schedules
 * groups, and ScheduleCompletion yields one fence that covers them. Each job adds one to a counter
 * per index, so a counter's final value tells how many iterations ran.
 */
#include <atomic>
#include "Runtime/Jobs/JobFenceList.h"
#include "Runtime/Jobs/Tests/JobTestFixture.h"
#include "TestSupport/LogCapture.h"

namespace
{
void Count(void* userData, uint32_t)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

class JobFenceListTest : public JobQueueFixture
{
};
} // namespace

TEST_F(JobFenceListTest, CompletionFenceCoversEveryAppendedGroup)
{
    std::atomic<int> a{0}, b{0}, c{0};
    JobFenceList list;
    list.Reset(3);
    EXPECT_EQ(list.GetCapacity(), 3u);
    list.Append(&Count, &a, 10, nullptr, JobFence(), 0);
    list.Append(&Count, &b, 20, nullptr, JobFence(), kJobScheduleImmediate);
    list.Append(&Count, &c, 30, nullptr, JobFence(), 0);
    EXPECT_EQ(list.GetCount(), 3u);
    list.ScheduleCompletion(0);
    EXPECT_EQ(list.GetCount(), 0u) << "the record belongs to the completion job now";
    SyncFence(list.GetFence());
    EXPECT_EQ(a.load(), 10);
    EXPECT_EQ(b.load(), 20);
    EXPECT_EQ(c.load(), 30);
}

TEST_F(JobFenceListTest, ResetWaitsForTheScheduledListAndAnEmptyListCompletes)
{
    std::atomic<int> a{0};
    JobFenceList list;
    list.Reset(1);
    list.Append(&Count, &a, 50, nullptr, JobFence(), 0);
    list.ScheduleCompletion(0);
    // Reusing the list has to wait for the completion scheduled above, so the count is checked
    // right after this call without any SyncFence.
    list.Reset(2);
    EXPECT_EQ(a.load(), 50);
    EXPECT_TRUE(list.GetFence().IsEmpty());

    list.ScheduleCompletion(0); // an empty list
    SyncFence(list.GetFence());
}

TEST_F(JobFenceListTest, AppendingBeyondTheCapacityRunsTheWorkAtOnce)
{
    std::atomic<int> a{0};
    JobFenceList list;
    list.Reset(1);
    list.Append(&Count, &a, 4, nullptr, JobFence(), 0);
    {
        LogCapture capture;
        list.Append(&Count, &a, 6, nullptr, JobFence(), 0);
        EXPECT_TRUE(capture.Contains("full"));
    }
    // The first group may not have started yet or may already have run on workers, so the counter
    // can be anything from 6 to 10. Only the 6 iterations of the refused append are certain.
    EXPECT_GE(a.load(), 6);
    EXPECT_EQ(list.GetCount(), 1u);
    // Destroyed without scheduling: its group is waited for and the record freed.
}
