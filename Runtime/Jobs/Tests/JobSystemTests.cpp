#include <chrono>
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <vector>
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/Tests/JobTestFixture.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"
#include "TestSupport/LogCapture.h"

namespace
{
void Increment(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

// Spins until released, so a test can look at a group while one of its jobs is running.
struct Gate
{
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};

    void Pass()
    {
        entered.store(true);
        while (!open.load())
            Thread::Sleep(0);
    }
    void WaitUntilEntered() const
    {
        while (!entered.load())
            Thread::Sleep(0);
    }
};

// Keeps the fixture's three workers inside gated jobs until Release, so that only the test's own
// threads run what it schedules meanwhile.
struct HeldWorkers
{
    Gate gates[3];
    JobFence busy[3];

    HeldWorkers()
    {
        for (int i = 0; i < 3; ++i)
            ScheduleJob(
                busy[i], [](void* g) { static_cast<Gate*>(g)->Pass(); }, &gates[i], kJobScheduleImmediate);
        for (Gate& gate : gates)
            gate.WaitUntilEntered();
    }
    void Release()
    {
        for (Gate& gate : gates)
            gate.open.store(true);
        for (JobFence& f : busy)
            SyncFence(f);
    }
};

struct ForEachRecord
{
    std::atomic<uint32_t> seen{0}; // bit i: index i ran
    std::atomic<int> duplicates{0};
    std::atomic<int> combines{0};
    std::atomic<uint32_t> seenAtCombine{0};
    Gate* combineGate = nullptr;
};

void RecordIndex(void* userData, uint32_t index)
{
    ForEachRecord* record = static_cast<ForEachRecord*>(userData);
    if (record->seen.fetch_or(1u << index) & (1u << index))
        record->duplicates.fetch_add(1);
}

void RecordCombine(void* userData)
{
    ForEachRecord* record = static_cast<ForEachRecord*>(userData);
    record->seenAtCombine.store(record->seen.load());
    if (record->combineGate != nullptr)
        record->combineGate->Pass();
    record->combines.fetch_add(1);
}
} // namespace

TEST(JobWorkerCountTests, ClampsRequestsToOneThrough128)
{
    struct Case
    {
        int requested, processors, expected;
    } cases[] = {
        {-1, 1, 1},                // one processor still gets one worker
        {-1, 4, 3},                // processors minus one
        {-1, 129, 128},            // capped
        {-1, 400, 128}, {0, 8, 1}, // raised to at least one
        {-7, 8, 1},     {5, 2, 5}, // an explicit count ignores the processors
        {500, 2, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveJobWorkerCount(c.requested, c.processors), c.expected)
            << c.requested << " on " << c.processors << " processors";
}

TEST(JobSystemWithoutQueueTests, SchedulesRunAtOnceAndLeaveEmptyFences)
{
    ASSERT_FALSE(JobSystemExists());
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter);
    EXPECT_EQ(counter.load(), 1);
    EXPECT_TRUE(fence.IsEmpty());

    ForEachRecord record;
    ScheduleJobForEach(fence, &RecordIndex, &record, 5, &RecordCombine);
    EXPECT_EQ(record.seen.load(), 0x1Fu);
    EXPECT_EQ(record.combines.load(), 1);
    EXPECT_TRUE(IsFenceDone(fence));
    SyncFence(fence);
    EXPECT_EQ(GetJobWorkerCount(), 0);
    EXPECT_FALSE(ExecuteMainThreadJobs());
    EXPECT_FALSE(TryExecuteOneJob());
}

class JobSystemTest : public JobQueueFixture
{
};

TEST_F(JobSystemTest, WorkersAreNamedAndCounted)
{
    EXPECT_EQ(GetJobWorkerCount(), 3);
    struct Probe
    {
        char name[16] = {};
        bool isMain = true;
    } probe;
    JobFence fence;
    ScheduleJob(
        fence,
        [](void* userData)
        {
            Probe* p = static_cast<Probe*>(userData);
            pthread_getname_np(pthread_self(), p->name, sizeof(p->name));
            p->isMain = CurrentThread::IsMainThread();
        },
        &probe, kJobScheduleImmediate);
    // Waiting would run the job here if no worker took it first; let a worker have it.
    while (!IsFenceDone(fence))
        Thread::Sleep(0);
    SyncFence(fence);
    EXPECT_FALSE(probe.isMain);
    EXPECT_STREQ(probe.name, "Worker Thread");
}

TEST_F(JobSystemTest, ForEachRunsEveryIndexOnceThenCombineBeforeTheFenceIsDone)
{
    Gate gate;
    ForEachRecord record;
    record.combineGate = &gate;
    JobFence fence;
    ScheduleJobForEach(fence, &RecordIndex, &record, 5, &RecordCombine, kJobScheduleImmediate);
    gate.WaitUntilEntered();
    EXPECT_EQ(record.seenAtCombine.load(), 0x1Fu);
    EXPECT_FALSE(IsFenceDone(fence)) << "the fence finished before the combine function";
    gate.open.store(true);
    SyncFence(fence);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(record.combines.load(), 1);
    EXPECT_EQ(record.duplicates.load(), 0);
}

TEST_F(JobSystemTest, ForEachWithoutIterationsRunsNothingAndEmptiesTheFence)
{
    std::atomic<int> first{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &first);
    ForEachRecord record;
    ScheduleJobForEach(fence, &RecordIndex, &record, 0, &RecordCombine);
    EXPECT_EQ(first.load(), 1) << "the fence being overwritten is synced first";
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(record.seen.load(), 0u);
    EXPECT_EQ(record.combines.load(), 0);
}

TEST_F(JobSystemTest, ForEachSumsUnderEveryScheduleType)
{
    struct Sum
    {
        std::vector<uint32_t> values;
        std::atomic<uint64_t> total{0};
        std::atomic<int> combines{0};
    };
    for (uint32_t flags : {0u, 1u, 2u, 3u, 4u})
    {
        Sum sum;
        for (uint32_t i = 0; i < 2000; ++i)
            sum.values.push_back(i);
        JobFence fence;
        ScheduleJobForEach(
            fence,
            [](void* u, uint32_t i)
            { static_cast<Sum*>(u)->total.fetch_add(static_cast<Sum*>(u)->values[i]); },
            &sum, uint32_t(sum.values.size()), [](void* u) { static_cast<Sum*>(u)->combines.fetch_add(1); },
            flags);
        SyncFence(fence);
        EXPECT_EQ(sum.total.load(), 1999u * 2000u / 2) << "flags " << flags;
        EXPECT_EQ(sum.combines.load(), 1) << "flags " << flags;
    }
}

TEST_F(JobSystemTest, BatchRunsEachEntryOnceAndAnEmptyBatchLeavesTheFence)
{
    std::atomic<int> a{0}, b{0}, c{0};
    const JobEntry jobs[] = {{&Increment, &a}, {&Increment, &b}, {&Increment, &c}};
    JobFence fence;
    ScheduleJobBatch(fence, jobs, 3);
    const JobFence scheduled = fence;
    ScheduleJobBatch(fence, jobs, 0);
    EXPECT_EQ(fence.group, scheduled.group);
    EXPECT_EQ(fence.version, scheduled.version);
    SyncFence(fence);
    EXPECT_EQ(a.load() + b.load() * 10 + c.load() * 100, 111);
}

TEST_F(JobSystemTest, FencesOfEmptyAndFinishedGroups)
{
    JobFence empty;
    EXPECT_TRUE(IsFenceDone(empty));
    SyncFence(empty);

    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter);
    const JobFence copy = fence;
    SyncFence(fence);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(IsFenceDone(copy));
    // The group is recycled for new work; the old fence keeps reading as done.
    JobFence other;
    Gate gate;
    ScheduleJob(
        other, [](void* g) { static_cast<Gate*>(g)->Pass(); }, &gate, kJobScheduleImmediate);
    gate.WaitUntilEntered();
    EXPECT_TRUE(IsFenceDone(copy));
    EXPECT_FALSE(IsFenceDone(other));
    gate.open.store(true);
    SyncFenceNoClear(other);
    EXPECT_FALSE(other.IsEmpty());
    EXPECT_TRUE(IsFenceDone(other));
}

TEST_F(JobSystemTest, SingleJobWaitedForBeforeAWorkerTookItRunsOnTheWaitingThread)
{
    // Deferred groups wait for a worker; with the workers busy the main thread's wait takes it.
    HeldWorkers held;

    bool ranOnMain = false;
    JobFence fence;
    ScheduleJob(
        fence, [](void* u) { *static_cast<bool*>(u) = CurrentThread::IsMainThread(); }, &ranOnMain);
    SyncFence(fence);
    EXPECT_TRUE(ranOnMain);
    held.Release();
}

namespace
{
struct OrderLog
{
    std::atomic<int> finishedA{0};
    std::atomic<int> aFinishedWhenBStarted{-1};
};
} // namespace

TEST_F(JobSystemTest, GroupDependingOnAnUnstartedDeferredGroupRunsAfterAllOfIt)
{
    for (uint32_t flagsB : {0u, 1u})
    {
        OrderLog log;
        JobFence a;
        ScheduleJobForEach(
            a,
            [](void* u, uint32_t)
            {
                Thread::Sleep(0.0005);
                static_cast<OrderLog*>(u)->finishedA.fetch_add(1);
            },
            &log, 8, nullptr, kJobScheduleDeferred);
        JobFence b;
        ScheduleJobDepends(
            b,
            [](void* u)
            {
                OrderLog* l = static_cast<OrderLog*>(u);
                l->aFinishedWhenBStarted.store(l->finishedA.load());
            },
            &log, a, flagsB);
        SyncFence(b);
        EXPECT_EQ(log.aFinishedWhenBStarted.load(), 8) << "flags of B " << flagsB;
        SyncFence(a);
    }
}

TEST_F(JobSystemTest, WaiterThatStartsAGroupBehindARunningDependencyRunsItAfterwards)
{
    // D runs on a worker and the other workers are held; B depends on D and has not started.
    // Waiting for B starts it here, and the waiting thread keeps B's job until D is done instead
    // of leaving it to D's worker.
    HeldWorkers held;
    struct Record
    {
        Gate* gate;
        std::atomic<bool> gateWasOpen{false};
        std::atomic<bool> onMain{false};
    } record{&held.gates[0]};
    JobFence b;
    ScheduleJobDepends(
        b,
        [](void* u)
        {
            Record* r = static_cast<Record*>(u);
            r->gateWasOpen.store(r->gate->open.load());
            r->onMain.store(CurrentThread::IsMainThread());
        },
        &record, held.busy[0]);
    std::thread opener(
        [&held]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            held.gates[0].open.store(true);
        });
    SyncFence(b);
    opener.join();
    EXPECT_TRUE(record.gateWasOpen.load()) << "B ran before its dependency finished";
    EXPECT_TRUE(record.onMain.load());
    EXPECT_TRUE(IsFenceDone(held.busy[0]));
    held.Release();
}

TEST_F(JobSystemTest, WaiterOfAChainBehindARunningDependencyRunsTheChainItself)
{
    // The chain is scheduled behind a job that runs on a held worker. Waiting for its end takes
    // the chain here, waits for the running job, and then runs every step on this thread, in
    // order, instead of handing the chain to that job's worker.
    HeldWorkers held;
    // Short enough for one run: once the job finishes, its worker is free to take runs too.
    constexpr int kChain = 200;
    struct Record
    {
        std::atomic<int> next{0};
        std::atomic<int> offMain{0};
        std::atomic<int> beforeDependency{0};
        Gate* gate;
    } record;
    record.gate = &held.gates[0];
    std::vector<JobFence> fences(kChain);
    for (int i = 0; i < kChain; ++i)
        ScheduleJobDepends(
            fences[i],
            [](void* u)
            {
                Record* r = static_cast<Record*>(u);
                if (!r->gate->open.load())
                    r->beforeDependency.fetch_add(1);
                if (!CurrentThread::IsMainThread())
                    r->offMain.fetch_add(1);
                r->next.fetch_add(1);
            },
            &record, i > 0 ? fences[i - 1] : held.busy[0]);
    std::thread opener(
        [&held]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held.gates[0].open.store(true);
        });
    SyncFence(fences.back());
    opener.join();
    EXPECT_EQ(record.next.load(), kChain);
    EXPECT_EQ(record.beforeDependency.load(), 0);
    EXPECT_EQ(record.offMain.load(), 0);
    for (JobFence& fence : fences)
        EXPECT_TRUE(IsFenceDone(fence));
    held.Release();
}

TEST_F(JobSystemTest, WaiterOfAnImmediateChainTakesOverTheStepsNoWorkerReached)
{
    // The chain's first step runs on a worker and is held there; the rest waits behind it, and
    // another thread sleeps waiting for the first step. Waiting for the chain's end takes the
    // rest from the first step's waiters: once that step completes, this thread wakes the sleeping
    // thread and runs every other step itself, in order.
    constexpr int kChain = 500;
    struct Record
    {
        std::atomic<int> next{0};
        std::atomic<int> outOfOrder{0};
        std::atomic<int> offMain{0};
        Gate gate;
    } record;
    struct Step
    {
        Record* record;
        int index;
    };
    std::vector<Step> steps(kChain);
    std::vector<JobFence> fences(kChain);
    auto run = [](void* u)
    {
        Step* step = static_cast<Step*>(u);
        Record* r = step->record;
        if (step->index == 0)
            r->gate.Pass();
        else if (!CurrentThread::IsMainThread())
            r->offMain.fetch_add(1);
        if (r->next.fetch_add(1) != step->index)
            r->outOfOrder.fetch_add(1);
    };
    steps[0] = Step{&record, 0};
    ScheduleJob(fences[0], run, &steps[0], kJobScheduleImmediate);
    record.gate.WaitUntilEntered();
    for (int i = 1; i < kChain; ++i)
    {
        steps[i] = Step{&record, i};
        ScheduleJobDepends(fences[i], run, &steps[i], fences[i - 1], kJobScheduleImmediate);
    }
    std::atomic<bool> firstWaited{false};
    std::thread sleeper(
        [&]
        {
            SyncFence(fences[0]);
            firstWaited.store(true);
        });
    std::thread opener(
        [&record]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            record.gate.open.store(true);
        });
    SyncFence(fences.back());
    opener.join();
    sleeper.join();
    EXPECT_TRUE(firstWaited.load());
    EXPECT_EQ(record.next.load(), kChain);
    EXPECT_EQ(record.outOfOrder.load(), 0);
    EXPECT_EQ(record.offMain.load(), 0);
    for (JobFence& fence : fences)
        EXPECT_TRUE(IsFenceDone(fence));
}

TEST_F(JobSystemTest, ChainOfDependentJobsRunsInOrder)
{
    constexpr int kChain = 1000;
    struct Step
    {
        std::atomic<int>* counter;
        int index;
        std::atomic<int>* outOfOrder;
    };
    std::atomic<int> counter{0}, outOfOrder{0};
    std::vector<Step> steps(kChain);
    std::vector<JobFence> fences(kChain);
    for (int i = 0; i < kChain; ++i)
    {
        steps[i] = Step{&counter, i, &outOfOrder};
        ScheduleJobDepends(
            fences[i],
            [](void* u)
            {
                Step* s = static_cast<Step*>(u);
                if (s->counter->fetch_add(1) != s->index)
                    s->outOfOrder->fetch_add(1);
            },
            &steps[i], i > 0 ? fences[i - 1] : JobFence(),
            i % 2 == 0 ? kJobScheduleDeferred : kJobScheduleImmediate);
    }
    SyncFence(fences[kChain - 1]);
    EXPECT_EQ(counter.load(), kChain);
    EXPECT_EQ(outOfOrder.load(), 0);
    for (JobFence& fence : fences)
        EXPECT_TRUE(IsFenceDone(fence));
}

namespace
{
// Polls a fence without helping to run anything, so that only the workers can finish it. Bounded,
// so that work left behind fails the test instead of hanging it.
bool FinishesWithoutHelp(const JobFence& fence)
{
    for (int i = 0; i < 50000 && !IsFenceDone(fence); ++i)
        Thread::Sleep(0.0001);
    return IsFenceDone(fence);
}
} // namespace

TEST_F(JobSystemTest, RestOfAChainRunsAfterItsWaiterStopsWaiting)
{
    // Idle workers leave the end of a chain to the thread running the chain. Here that thread is
    // this one, waiting for the middle of the chain: once it returns, nobody comes back for the
    // rest, which the workers must then run on their own.
    constexpr int kChain = 3000;
    std::atomic<int> counter{0};
    for (int round = 0; round < 20; ++round)
    {
        counter.store(0);
        std::vector<JobFence> fences(kChain);
        for (int i = 0; i < kChain; ++i)
            ScheduleJobDepends(fences[i], &Increment, &counter, i > 0 ? fences[i - 1] : JobFence());
        SyncFence(fences[kChain / 2]);
        ASSERT_TRUE(FinishesWithoutHelp(fences.back())) << "round " << round;
        EXPECT_EQ(counter.load(), kChain);
        for (JobFence& fence : fences)
            SyncFence(fence);
    }
}

TEST_F(JobSystemTest, IndependentJobQueuedBehindTheEndOfARunningChainStillRuns)
{
    // The second job waits for the first, which runs until the third has run. Idle workers leave
    // the second to the first one's worker for a while, but not the third behind it.
    struct Record
    {
        std::atomic<bool> entered{false};
        std::atomic<bool> released{false};
        std::atomic<int> ran{0};
    } record;
    for (int round = 0; round < 20; ++round)
    {
        record.entered.store(false);
        record.released.store(false);
        JobFence first, second, third;
        ScheduleJob(
            first,
            [](void* u)
            {
                Record* r = static_cast<Record*>(u);
                r->entered.store(true);
                while (!r->released.load())
                    Thread::Sleep(0.00005);
                r->ran.fetch_add(1);
            },
            &record);
        // The others are scheduled once a worker runs the first, so that they make a run of
        // their own behind it.
        while (!record.entered.load())
            Thread::Sleep(0.00005);
        ScheduleJobDepends(
            second, [](void* u) { static_cast<Record*>(u)->ran.fetch_add(1); }, &record, first);
        ScheduleJob(
            third, [](void* u) { static_cast<Record*>(u)->released.store(true); }, &record);
        ASSERT_TRUE(FinishesWithoutHelp(third)) << "round " << round;
        ASSERT_TRUE(FinishesWithoutHelp(second)) << "round " << round;
        SyncFence(first);
        SyncFence(second);
        SyncFence(third);
    }
    EXPECT_EQ(record.ran.load(), 40);
}

TEST_F(JobSystemTest, JobWithoutDefaultDependencyAndJobWithItBothRun)
{
    std::atomic<int> counter{0};
    JobFence none, byDefault;
    ScheduleJob(none, &Increment, &counter, kJobScheduleImmediate | kJobScheduleNoDefaultDependency);
    ScheduleJob(byDefault, &Increment, &counter, kJobScheduleImmediate);
    SyncFence(none);
    SyncFence(byDefault);
    EXPECT_EQ(counter.load(), 2);
}

TEST_F(JobSystemTest, MainThreadJobRunsInTheFrameStepOnTheMainThread)
{
    struct Record
    {
        std::atomic<int> runs{0};
        std::atomic<bool> onMain{false};
    } record;
    JobFunc job = [](void* u)
    {
        Record* r = static_cast<Record*>(u);
        r->onMain.store(CurrentThread::IsMainThread());
        r->runs.fetch_add(1);
    };
    JobFence fence;
    ScheduleMainThreadJob(fence, job, &record);
    EXPECT_EQ(record.runs.load(), 0);
    EXPECT_FALSE(IsFenceDone(fence));
    EXPECT_TRUE(ExecuteMainThreadJobs());
    EXPECT_EQ(record.runs.load(), 1);
    EXPECT_TRUE(record.onMain.load());
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_FALSE(ExecuteMainThreadJobs());

    // Waiting for it on the main thread runs it earlier.
    ScheduleMainThreadJob(fence, job, &record);
    SyncFence(fence);
    EXPECT_EQ(record.runs.load(), 2);
}

TEST_F(JobSystemTest, MainThreadBatchRunsAllItsJobs)
{
    std::atomic<int> counter{0};
    const JobEntry jobs[] = {{&Increment, &counter}, {&Increment, &counter}, {&Increment, &counter}};
    JobFence fence;
    ScheduleJobBatch(fence, jobs, 3, kJobScheduleMainThread);
    EXPECT_TRUE(ExecuteMainThreadJobs());
    EXPECT_EQ(counter.load(), 3);
    EXPECT_TRUE(IsFenceDone(fence));
}

TEST_F(JobSystemTest, WorkerJobDependingOnAMainThreadJobWaitsForIt)
{
    struct Record
    {
        std::atomic<bool> mainRan{false};
        std::atomic<bool> sawMainRan{false};
    } record;
    JobFence mainFence, workerFence;
    ScheduleMainThreadJob(
        mainFence, [](void* u) { static_cast<Record*>(u)->mainRan.store(true); }, &record);
    ScheduleJobDepends(
        workerFence,
        [](void* u)
        {
            Record* r = static_cast<Record*>(u);
            r->sawMainRan.store(r->mainRan.load());
        },
        &record, mainFence, kJobScheduleImmediate);
    SyncFence(workerFence);
    EXPECT_TRUE(record.sawMainRan.load());
    EXPECT_TRUE(IsFenceDone(mainFence));
}

namespace
{
// A worker job that schedules a main-thread job and waits for it, while the main thread waits
// for the worker job. Only the main thread can run the main-thread job, so a main thread that
// sleeps through its arrival stops both threads. A watchdog ends such a deadlock after a time-out
// by running the main-thread job itself, so the test fails instead of hanging.
struct MainThreadRoundTrip
{
    // Seconds the worker job lets pass before it schedules the main-thread job: long enough for
    // the main thread to have gone to sleep in its wait.
    double delayBeforeScheduling = 0;
    std::atomic<bool> started{false};
    std::atomic<bool> mainJobRan{false};
    std::atomic<bool> mainJobOnMainThread{false};
    std::atomic<bool> workerSawMainJob{false};
};

void RoundTripWorkerJob(void* userData)
{
    MainThreadRoundTrip* trip = static_cast<MainThreadRoundTrip*>(userData);
    trip->started.store(true);
    if (trip->delayBeforeScheduling > 0)
        Thread::Sleep(trip->delayBeforeScheduling);
    JobFence mainFence;
    ScheduleMainThreadJob(
        mainFence,
        [](void* u)
        {
            MainThreadRoundTrip* t = static_cast<MainThreadRoundTrip*>(u);
            t->mainJobOnMainThread.store(CurrentThread::IsMainThread());
            t->mainJobRan.store(true);
        },
        trip);
    SyncFence(mainFence);
    trip->workerSawMainJob.store(trip->mainJobRan.load());
}

class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_Thread(
              [this, limit]
              {
                  const auto deadline = std::chrono::steady_clock::now() + limit;
                  while (!m_Done.load() && std::chrono::steady_clock::now() < deadline)
                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                  if (m_Done.load())
                      return;
                  m_Fired.store(true);
                  // Break the deadlock: the main-thread job runs here instead.
                  while (!m_Done.load())
                  {
                      GetJobQueue()->ExecuteMainThreadJobs();
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  }
              })
    {
    }
    // Answers whether the time-out struck.
    bool Finish()
    {
        m_Done.store(true);
        m_Thread.join();
        return m_Fired.load();
    }

private:
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Fired{false};
    std::thread m_Thread;
};
} // namespace

TEST_F(JobSystemTest, MainThreadWaitingForAWorkerJobRunsTheMainThreadJobItSchedules)
{
    // 0: the main-thread job is queued at once, before the main thread may sleep; 0.05: it is
    // queued after the main thread went to sleep waiting for the worker job.
    for (double delay : {0.0, 0.05})
    {
        MainThreadRoundTrip trip;
        trip.delayBeforeScheduling = delay;
        Watchdog watchdog(std::chrono::seconds(10));
        JobFence workerFence;
        ScheduleJob(workerFence, &RoundTripWorkerJob, &trip, kJobScheduleImmediate);
        // The worker job must run on a worker: waiting at once could run it here.
        while (!trip.started.load())
            std::this_thread::yield();
        SyncFence(workerFence);
        EXPECT_FALSE(watchdog.Finish())
            << "the main thread slept through the main-thread job (delay " << delay << " s)";
        EXPECT_TRUE(trip.workerSawMainJob.load()) << "delay " << delay;
        EXPECT_TRUE(trip.mainJobOnMainThread.load()) << "delay " << delay;
    }
}

TEST_F(JobSystemTest, AThrowingJobIsLoggedAndItsGroupStillFinishes)
{
    LogCapture capture;
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(
        fence, [](void*) { throw std::runtime_error("job failure"); }, nullptr);
    ScheduleJobDepends(fence, &Increment, &counter, fence);
    SyncFence(fence);
    EXPECT_EQ(counter.load(), 1);
    EXPECT_TRUE(capture.Contains("A job threw an exception"));
}

TEST_F(JobSystemTest, ManyThreadsScheduleAndWaitAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> counter{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&counter]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    JobFence a, b;
                    ScheduleJobForEach(
                        a, [](void* u, uint32_t) { static_cast<std::atomic<int>*>(u)->fetch_add(1); },
                        &counter, 4, nullptr, round % 3 == 0 ? kJobScheduleImmediate : kJobScheduleDeferred);
                    ScheduleJobDepends(b, &Increment, &counter, a);
                    SyncFence(b);
                    EXPECT_TRUE(IsFenceDone(a));
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter.load(), kThreads * kRounds * 5);
}

TEST_F(JobSystemTest, SteadySchedulingReusesNodesAndGroups)
{
    std::atomic<int> counter{0};
    auto round = [&counter]
    {
        JobFence fence;
        ScheduleJobForEach(
            fence, [](void* u, uint32_t) { static_cast<std::atomic<int>*>(u)->fetch_add(1); }, &counter, 8,
            nullptr);
        SyncFence(fence);
    };
    for (int i = 0; i < 50; ++i)
        round();
    const JobQueueStatistics warm = GetJobQueue()->GetStatistics();
    for (int i = 0; i < 2000; ++i)
    {
        round();
        // Leave the workers a moment between rounds: on a loaded machine they may otherwise not
        // run at all and every round would find its previous group still held.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const JobQueueStatistics after = GetJobQueue()->GetStatistics();
    // A worker may return a group's records a while after the waiter saw it finish, so some more
    // records may be made; a leak would make one group and eight nodes in every round.
    EXPECT_LT(after.allocatedGroups - warm.allocatedGroups, 1000);
    EXPECT_LT(after.allocatedJobs - warm.allocatedJobs, 8000);
    EXPECT_EQ(counter.load(), 2050 * 8);
}

TEST_F(JobSystemTest, ThreadsThatEndHandTheirCachedRecordsBack)
{
    // With the workers held, each short-lived thread runs its own jobs while it waits for them,
    // so the records come back to its own caches. The next thread can use them only if an ending
    // thread gives them back.
    HeldWorkers held;

    constexpr int kThreads = 40;
    constexpr int kJobsPerThread = 100;
    std::atomic<int> counter{0};
    for (int t = 0; t < kThreads; ++t)
    {
        std::thread thread(
            [&counter]
            {
                JobFence fences[kJobsPerThread];
                for (JobFence& fence : fences)
                    ScheduleJob(fence, &Increment, &counter, kJobScheduleImmediate);
                for (JobFence& fence : fences)
                    SyncFence(fence);
            });
        thread.join();
    }
    held.Release();
    EXPECT_EQ(counter.load(), kThreads * kJobsPerThread);
    // Kept by the ending threads, the records would grow by about a hundred with every thread.
    EXPECT_LT(GetJobQueue()->GetStatistics().allocatedGroups, 1000);
}

TEST_F(JobSystemTest, DeferredJobsOfThreadsThatEndedRunOnTheWorkers)
{
    // The workers are held while two short-lived threads each schedule a deferred chain and end
    // without waiting; the second thread takes over what the first left behind. Nobody waits for
    // the chains, so only the workers can run them once they are free.
    HeldWorkers held;

    constexpr int kChain = 300;
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(2 * kChain);
    for (int t = 0; t < 2; ++t)
    {
        std::thread thread(
            [&, t]
            {
                for (int i = t * kChain; i < (t + 1) * kChain; ++i)
                    ScheduleJobDepends(fences[i], &Increment, &counter, i > 0 ? fences[i - 1] : JobFence());
            });
        thread.join();
    }
    EXPECT_EQ(counter.load(), 0);
    // Opened without waiting for the gated jobs: a wait could run the chains on this thread.
    for (Gate& gate : held.gates)
        gate.open.store(true);
    // Bounded, so that a fault fails the test instead of hanging it.
    for (int i = 0; i < 60000 && !IsFenceDone(fences.back()); ++i)
        Thread::Sleep(0.001);
    EXPECT_TRUE(IsFenceDone(fences.back()));
    for (JobFence& fence : fences)
        SyncFence(fence);
    EXPECT_EQ(counter.load(), 2 * kChain);
    held.Release();
}

TEST_F(JobSystemTest, DeferredJobScheduledWhileWorkersFallAsleepStartsWithoutAWait)
{
    // Schedulers publish deferred groups without a full barrier; a worker that stops spinning
    // passes the heavy side of the fence instead. Jobs scheduled at every moment of the workers'
    // way from spinning to sleeping must still be started by a worker, since nobody waits here.
    std::atomic<int> counter{0};
    for (int round = 0; round < 200; ++round)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(round * 5));
        JobFence fence;
        ScheduleJob(fence, &Increment, &counter);
        // Bounded, so that a lost wake-up fails the test instead of hanging it.
        for (int i = 0; i < 20000 && !IsFenceDone(fence); ++i)
            Thread::Sleep(0.0001);
        ASSERT_TRUE(IsFenceDone(fence)) << "round " << round;
        SyncFence(fence);
    }
    EXPECT_EQ(counter.load(), 200);
}

TEST(JobQueueShutdownTests, EveryRecordIsBackInItsFreeStackAtShutdown)
{
    CreateJobQueue("Test Job System", kJobWorkerThreadName, 3);
    std::atomic<int> counter{0};
    for (int round = 0; round < 300; ++round)
    {
        JobFence a, b, c;
        ScheduleJobForEach(
            a, [](void* u, uint32_t) { static_cast<std::atomic<int>*>(u)->fetch_add(1); }, &counter, 6,
            nullptr, round % 2 == 0 ? kJobScheduleDeferred : kJobScheduleImmediate);
        ScheduleJobDepends(b, &Increment, &counter, a);
        ScheduleMainThreadJob(c, &Increment, &counter, b);
        if (round % 3 == 0)
            SyncFence(c);
        ExecuteMainThreadJobs();
    }
    LogCapture capture;
    DestroyJobQueue();
    EXPECT_EQ(counter.load(), 300 * 8);
    EXPECT_FALSE(capture.Contains("not returned"))
        << (capture.Messages().empty() ? "" : capture.Messages()[0].message);
}

TEST_F(JobSystemTest, TryExecuteOneJobRunsQueuedWork)
{
    HeldWorkers held;
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter);
    EXPECT_TRUE(TryExecuteOneJob());
    EXPECT_EQ(counter.load(), 1);
    held.Release();
    SyncFence(fence);
}

TEST(JobQueueShutdownTests, DestroyingTheQueueRunsTheWorkStillQueued)
{
    CreateJobQueue("Test Job System", kJobWorkerThreadName, 1);
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(64);
    for (JobFence& fence : fences)
        ScheduleJob(fence, &Increment, &counter);
    JobFence mainFence;
    ScheduleMainThreadJob(mainFence, &Increment, &counter);
    DestroyJobQueue();
    EXPECT_EQ(counter.load(), 65);
    EXPECT_FALSE(JobSystemExists());
    // Fences outlive the queue and read as done.
    EXPECT_TRUE(IsFenceDone(fences[0]));
    SyncFence(fences[0]);
}

TEST(JobQueueShutdownTests, ASecondQueueIsRefused)
{
    CreateJobQueue("Test Job System", kJobWorkerThreadName, 1);
    JobQueue* first = GetJobQueue();
    {
        LogCapture capture;
        CreateJobQueue("Another", kJobWorkerThreadName, 2);
        EXPECT_TRUE(capture.Contains("already exists"));
    }
    EXPECT_EQ(GetJobQueue(), first);
    EXPECT_EQ(GetJobWorkerCount(), 1);
    DestroyJobQueue();
}

namespace
{
// A job that records the thread it ran on.
struct ThreadRecord
{
    std::atomic<std::thread::id> thread{};
    std::atomic<bool> ranOnMain{false};

    static void Run(void* u)
    {
        ThreadRecord* record = static_cast<ThreadRecord*>(u);
        record->ranOnMain.store(CurrentThread::IsMainThread());
        record->thread.store(std::this_thread::get_id());
    }
};

// Keeps the worker that runs it busy until released, or gives up after a while and says so.
struct BusyUntilReleased
{
    ThreadRecord ran;
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    std::atomic<bool> gaveUp{false};

    static void Run(void* u)
    {
        BusyUntilReleased* busy = static_cast<BusyUntilReleased*>(u);
        ThreadRecord::Run(&busy->ran);
        busy->entered.store(true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!busy->released.load())
        {
            if (std::chrono::steady_clock::now() > until)
            {
                busy->gaveUp.store(true);
                return;
            }
            Thread::Sleep(0);
        }
    }
};

// Releases the busy job, so that a busy job that gives up tells that this one waited for its
// worker.
struct Releaser
{
    ThreadRecord ran;
    BusyUntilReleased* busy = nullptr;

    static void Run(void* u)
    {
        Releaser* releaser = static_cast<Releaser*>(u);
        ThreadRecord::Run(&releaser->ran);
        releaser->busy->released.store(true);
    }
};

// Runs an immediate job on a worker (the caller does not help) and waits until it is done.
void RunOnAWorker(JobFence& fence, ThreadRecord& record)
{
    ScheduleJob(fence, &ThreadRecord::Run, &record, kJobScheduleImmediate);
    while (!IsFenceDone(fence))
        Thread::Sleep(0);
}

class OneWorkerJobTest : public JobQueueFixture
{
protected:
    OneWorkerJobTest() : JobQueueFixture(1) {}
};
} // namespace

// A job placed with the worker that completed its dependency must not wait for that worker when
// it is busy: the waiting thread takes it from the worker's mailbox.
TEST_F(OneWorkerJobTest, DependentPlacedWithABusyWorkerRunsOnTheWaitingThread)
{
    ThreadRecord first;
    JobFence firstFence;
    RunOnAWorker(firstFence, first);
    BusyUntilReleased busy;
    JobFence busyFence;
    ScheduleJob(busyFence, &BusyUntilReleased::Run, &busy, kJobScheduleImmediate);
    while (!busy.entered.load())
        Thread::Sleep(0);

    Releaser releaser;
    releaser.busy = &busy;
    JobFence fence;
    ScheduleJobDepends(fence, &Releaser::Run, &releaser, firstFence, kJobScheduleImmediate);
    SyncFence(fence);
    EXPECT_TRUE(releaser.ran.ranOnMain.load());
    SyncFence(busyFence);
    EXPECT_FALSE(busy.gaveUp.load());
}

// The same with idle workers and a caller that does not help: one of them takes the job from the
// busy worker's mailbox. The busy job itself is the dependent placed with that worker.
TEST_F(JobSystemTest, DependentPlacedWithABusyWorkerRunsOnAnIdleWorker)
{
    // The worker may be asleep when the busy job is placed and another one take it; then the
    // setup is tried again.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        ThreadRecord first;
        JobFence firstFence;
        RunOnAWorker(firstFence, first);
        BusyUntilReleased busy;
        JobFence busyFence;
        ScheduleJobDepends(busyFence, &BusyUntilReleased::Run, &busy, firstFence, kJobScheduleImmediate);
        while (!busy.entered.load())
            Thread::Sleep(0);
        if (busy.ran.thread.load() != first.thread.load())
        {
            busy.released.store(true);
            SyncFence(busyFence);
            continue;
        }

        // The idle workers run a job each and are then looking for work, so that placing the
        // dependent wakes nobody: they must find it in the busy worker's mailbox themselves.
        std::atomic<int> counter{0};
        JobFence wakers[2];
        for (JobFence& waker : wakers)
            ScheduleJob(waker, &Increment, &counter, kJobScheduleImmediate);
        while (!IsFenceDone(wakers[0]) || !IsFenceDone(wakers[1]))
            Thread::Sleep(0);

        Releaser releaser;
        releaser.busy = &busy;
        JobFence fence;
        ScheduleJobDepends(fence, &Releaser::Run, &releaser, firstFence, kJobScheduleImmediate);
        while (!IsFenceDone(fence))
            Thread::Sleep(0);
        EXPECT_FALSE(releaser.ran.ranOnMain.load());
        EXPECT_NE(releaser.ran.thread.load(), first.thread.load());
        SyncFence(busyFence);
        EXPECT_FALSE(busy.gaveUp.load());
        return;
    }
    FAIL() << "the dependent never ran on the worker that completed its dependency";
}

// A chain scheduled step by step in immediate mode, each step behind the one before, runs every
// step once and in order whichever worker's mailbox holds it.
TEST_F(JobSystemTest, ImmediateChainThroughWorkerMailboxesRunsInOrder)
{
    struct Step
    {
        std::atomic<int>* next;
        std::atomic<int>* outOfOrder;
        int index;
    };
    constexpr int kSteps = 2000;
    std::atomic<int> next{0};
    std::atomic<int> outOfOrder{0};
    std::vector<Step> steps(kSteps);
    std::vector<JobFence> fences(kSteps);
    for (int i = 0; i < kSteps; ++i)
    {
        steps[i] = Step{&next, &outOfOrder, i};
        auto run = [](void* u)
        {
            Step* step = static_cast<Step*>(u);
            if (step->next->fetch_add(1) != step->index)
                step->outOfOrder->fetch_add(1);
        };
        if (i == 0)
            ScheduleJob(fences[i], run, &steps[i], kJobScheduleImmediate);
        else
            ScheduleJobDepends(fences[i], run, &steps[i], fences[i - 1], kJobScheduleImmediate);
        if (i % 7 == 0)
            Thread::Sleep(0); // lets the chain catch up, so that steps find their dependency done
    }
    SyncFence(fences[kSteps - 1]);
    EXPECT_EQ(next.load(), kSteps);
    EXPECT_EQ(outOfOrder.load(), 0);
}
