// The solver's worker threads, with their interleavings forced through the group's test hook:
// execute waits for the slowest thread; a stop of idle threads returns with no work item run,
// even when a slot still holds one when the stop wakes its thread.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Platform/GIKit/ThreadGroup.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/GI/Tests/GITestEngine.h"
#include "Runtime/Threads/Semaphore.h"

namespace
{
// Counts the tasks it runs: `tasks` in total, shared by the threads.
class CountingContext : public gikit::IWorkerContext
{
public:
    explicit CountingContext(int tasks) : m_Left(tasks) {}
    bool RunNextTask(void*) override
    {
        if (m_Left.fetch_sub(1) <= 0)
            return false;
        ran.fetch_add(1);
        return true;
    }
    std::atomic<int> ran{0};

private:
    std::atomic<int> m_Left;
};

class StopAfterOne : public gikit::ICancelQuery
{
public:
    bool ShouldStop() override { return true; }
};

using HLRTThreadGroupTest = GITestEngine;

TEST_F(HLRTThreadGroupTest, ExecuteReturnsOnlyAfterEveryThreadFinished)
{
    HLRTThreadGroup group(3);
    Semaphore release;
    std::atomic<bool> slowThreadHeld{false};
    std::atomic<bool> holdSlowThread{true};
    group.SetTestHook([&](HLRTThreadGroup::TestPoint point, int32_t slot) {
        if (point == HLRTThreadGroup::kWorkerRanItem && slot == 2 && holdSlowThread.load())
        {
            slowThreadHeld.store(true);
            release.WaitForSignal();
        }
    });
    group.Start();
    ASSERT_EQ(group.RunningThreadCount(), 3);
    CountingContext context(50);
    gikit::WorkItem items[3] = {{&context, nullptr, nullptr}, {&context, nullptr, nullptr}, {&context, nullptr, nullptr}};
    std::atomic<bool> returned{false};
    std::thread executor([&] {
        group.Execute(items, 3);
        returned.store(true);
    });
    while (!slowThreadHeld.load())
        std::this_thread::yield();
    // Thread 2 has run its item but not reported done: execute must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load());
    holdSlowThread.store(false);
    release.Signal();
    executor.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(context.ran.load(), 50);

    // A second round reuses the slots; a cancel query stops each item after one task.
    holdSlowThread.store(false);
    CountingContext second(50);
    StopAfterOne cancel;
    gikit::WorkItem cancelled[3] = {{&second, &cancel, nullptr}, {&second, &cancel, nullptr}, {&second, &cancel, nullptr}};
    group.Execute(cancelled, 3);
    EXPECT_EQ(second.ran.load(), 3);
    group.Stop();
    EXPECT_EQ(group.RunningThreadCount(), 0);
}

TEST_F(HLRTThreadGroupTest, StoppingIdleThreadsRunsNoWorkItem)
{
    HLRTThreadGroup group(2);
    // The stop's wake-up of each idle thread is seen at the racy point (woken, quit flag not yet
    // read); each slot holds an item the stop must not run.
    std::atomic<int> waiting{0};
    std::atomic<int> wakes{0};
    group.SetTestHook([&](HLRTThreadGroup::TestPoint point, int32_t) {
        if (point == HLRTThreadGroup::kWorkerWaiting)
            waiting.fetch_add(1);
        if (point == HLRTThreadGroup::kWorkerWoke)
            wakes.fetch_add(1);
    });
    group.Start();
    // Both threads are idle: at (or in) the wait on their start semaphore.
    while (waiting.load() < 2)
        std::this_thread::yield();
    // Slot items left behind without a start signal: a stop must not run them.
    CountingContext stale(10);
    gikit::WorkItem item{&stale, nullptr, nullptr};
    group.PlantWorkItemForTest(0, &item);
    group.PlantWorkItemForTest(1, &item);
    group.Stop();
    EXPECT_EQ(wakes.load(), 2);
    EXPECT_EQ(stale.ran.load(), 0);
    EXPECT_EQ(group.RunningThreadCount(), 0);
}

TEST_F(HLRTThreadGroupTest, RestartAfterStopRunsWorkAgain)
{
    HLRTThreadGroup group(2);
    group.Start();
    group.Stop();
    group.Start();
    CountingContext context(4);
    gikit::WorkItem items[2] = {{&context, nullptr, nullptr}, {&context, nullptr, nullptr}};
    group.Execute(items, 2);
    EXPECT_EQ(context.ran.load(), 4);
}
} // namespace
