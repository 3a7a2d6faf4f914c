/*
 * Exercises the background worker's two paths: jobs that run on its own threads, and callbacks
 * that wait until RunMainThreadCallbacks runs them on the calling thread. The tests hand over
 * pointers to state of their own, drive the step by hand and check what had run before and after
 * it. All but the last build a local worker, whose pool exists from construction; the last goes
 * through the process-wide worker and leaves none behind.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <vector>
#include "Runtime/Jobs/BackgroundWorker.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Semaphore.h"

namespace
{
struct Recorder
{
    // Needs no lock: Record appends only from RunMainThreadCallbacks, on the test's thread.
    std::vector<int> order;
    BackgroundWorker* worker = nullptr;
};

struct Entry
{
    Recorder* recorder;
    int value;
};

void Record(void* userData)
{
    Entry* entry = static_cast<Entry*>(userData);
    entry->recorder->order.push_back(entry->value);
}

TEST(BackgroundWorker, CallbacksRunInPostingOrderAtTheNextStep)
{
    BackgroundWorker worker;
    EXPECT_TRUE(worker.HasJobQueue());
    EXPECT_GE(worker.GetWorkerCount(), 1);
    EXPECT_FALSE(worker.CreateJobQueue());
    Recorder recorder;
    Entry first{&recorder, 1}, second{&recorder, 2};
    worker.PostMainThreadCallback(&Record, &first);
    worker.PostMainThreadCallback(&Record, &second);
    EXPECT_TRUE(recorder.order.empty());
    worker.RunMainThreadCallbacks();
    EXPECT_EQ(recorder.order, (std::vector<int>{1, 2}));
    worker.RunMainThreadCallbacks();
    EXPECT_EQ(recorder.order, (std::vector<int>{1, 2}));
}

TEST(BackgroundWorker, ACallbackPostedByACallbackRunsAtTheFollowingStep)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture the worker or
    // the counter.
    static BackgroundWorker* s_Worker;
    static int s_Runs;
    BackgroundWorker worker;
    s_Worker = &worker;
    s_Runs = 0;
    worker.PostMainThreadCallback(
        [](void*)
        {
            ++s_Runs;
            s_Worker->PostMainThreadCallback([](void*) { s_Runs += 10; }, nullptr);
        },
        nullptr);
    worker.RunMainThreadCallbacks();
    // 1 now and 11 after the next step: had the nested callback run in the same step, this would
    // already be 11.
    EXPECT_EQ(s_Runs, 1);
    worker.RunMainThreadCallbacks();
    EXPECT_EQ(s_Runs, 11);
}

TEST(BackgroundWorker, WithoutItsPoolNothingIsQueued)
{
    BackgroundWorker worker;
    worker.DestroyJobQueue();
    EXPECT_FALSE(worker.HasJobQueue());
    Recorder recorder;
    Entry entry{&recorder, 1};
    worker.PostMainThreadCallback(&Record, &entry);
    EXPECT_FALSE(worker.ScheduleJob(&Record, &entry));
    worker.RunMainThreadCallbacks();
    EXPECT_TRUE(recorder.order.empty());
    worker.DestroyJobQueue();

    // The pool comes back.
    EXPECT_TRUE(worker.CreateJobQueue());
    worker.PostMainThreadCallback(&Record, &entry);
    worker.RunMainThreadCallbacks();
    // One entry, not two: the callback posted while the pool was gone was dropped, not kept for
    // the new pool.
    EXPECT_EQ(recorder.order, (std::vector<int>{1}));
}

// Jobs run on the pool's threads and post their results back; the main thread receives them all
// in its step.
TEST(BackgroundWorker, JobsRunOnWorkersAndPostBack)
{
    struct Work
    {
        BackgroundWorker* worker;
        std::atomic<int>* offMain;
        Semaphore* done;
        int* delivered;
    };
    BackgroundWorker worker;
    std::atomic<int> offMain{0};
    Semaphore done;
    int delivered = 0;
    constexpr int kJobs = 64;
    std::vector<Work> work(kJobs, Work{&worker, &offMain, &done, &delivered});
    for (Work& w : work)
    {
        ASSERT_TRUE(worker.ScheduleJob(
            [](void* data)
            {
                Work* w = static_cast<Work*>(data);
                if (!CurrentThread::IsMainThread())
                    ++*w->offMain;
                // Posted before the signal, so that after 64 signals all 64 callbacks are queued
                // and one step delivers them. The other way round, the step could run before the
                // last post.
                w->worker->PostMainThreadCallback([](void* d) { ++*static_cast<Work*>(d)->delivered; }, data);
                w->done->Signal();
            },
            &w));
    }
    for (int i = 0; i < kJobs; ++i)
        done.WaitForSignal();
    EXPECT_EQ(offMain.load(), kJobs);
    EXPECT_EQ(delivered, 0);
    worker.RunMainThreadCallbacks();
    EXPECT_EQ(delivered, kJobs);
}

// Stopping the pool runs what is still queued instead of dropping it.
TEST(BackgroundWorker, StoppingRunsQueuedWork)
{
    std::atomic<int> ran{0};
    {
        BackgroundWorker worker;
        for (int i = 0; i < 200; ++i)
            worker.ScheduleJob([](void* counter) { ++*static_cast<std::atomic<int>*>(counter); }, &ran);
        worker.DestroyJobQueue();
        EXPECT_EQ(ran.load(), 200);
    }
    // Still 200: the destructor, coming after the explicit stop, runs nothing a second time.
    EXPECT_EQ(ran.load(), 200);
}

TEST(BackgroundWorker, TheProcessWideWorkerIsMadeOnFirstUse)
{
    // Removes a worker that earlier code may have made, as the lookup must answer null here;
    // FindBackgroundWorker only looks, while GetBackgroundWorker creates.
    DestroyBackgroundWorker();
    EXPECT_EQ(FindBackgroundWorker(), nullptr);
    BackgroundWorker& worker = GetBackgroundWorker();
    EXPECT_EQ(FindBackgroundWorker(), &worker);
    EXPECT_TRUE(worker.HasJobQueue());
    DestroyBackgroundWorker();
    EXPECT_EQ(FindBackgroundWorker(), nullptr);
}
} // namespace
