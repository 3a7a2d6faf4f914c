// Worker pools over a started runtime: minimum and maximum from the processor count, workers
// started on demand and named in order, the idle exit above the minimum, and the hard thread
// cap, with the interleaving that would break it forced through the worker-start hook.
#include <gtest/gtest.h>
#include <pthread.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/ThreadPool.h"
#include "TestSupport/Gate.h"

namespace qorv::vm::test
{

namespace
{

// A work item: the pool hands its address back to RunTestItem.
struct TestItem
{
    std::function<void()> body;
    QorvAsyncResult* AsResult() { return reinterpret_cast<QorvAsyncResult*>(this); }
};

void RunTestItem(QorvAsyncResult* result)
{
    reinterpret_cast<TestItem*>(result)->body();
}

// Polls until the condition holds (at most 10 s, so a fault fails instead of hanging).
bool Eventually(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string ManagedName(QorvThread* thread)
{
    return thread != nullptr && thread->name != nullptr
               ? utils::StringUtils::Utf16ToUtf8(thread->name, thread->nameLength)
               : std::string();
}

std::string NativeName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// Gates and items belong to the fixture: tear-down opens every gate and waits until every item
// ran, so no worker touches a gate, an item or a test's locals after the test.
class ThreadPoolTest : public StartedRuntimeTest
{
protected:
    Gate& NewGate() { return m_Gates.emplace_back(); }
    QorvAsyncResult* NewItem(std::function<void()> body)
    {
        TestItem& item = m_Items.emplace_back();
        item.body = [this, body = std::move(body)]
        {
            body();
            ++m_Finished;
        };
        return item.AsResult();
    }
    void TearDown() override
    {
        for (Gate& gate : m_Gates)
            gate.Open();
        EXPECT_TRUE(Eventually([this] { return m_Finished == static_cast<int>(m_Items.size()); }));
        ThreadPool::SetWorkerStartHookForTests(nullptr);
        StartedRuntimeTest::TearDown();
    }

private:
    std::deque<Gate> m_Gates;
    std::deque<TestItem> m_Items;
    std::atomic<int> m_Finished{0};
};

TEST_F(ThreadPoolTest, TakesMinimumAndMaximumFromTheProcessorCount)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 2, &RunTestItem);
    EXPECT_STREQ(ThreadPool::GetName(pool), "Worker Pool");
    EXPECT_EQ(ThreadPool::GetMinimumThreads(pool), 2);
    EXPECT_EQ(ThreadPool::GetMaximumThreads(pool), 40);
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), 0);
}

TEST_F(ThreadPoolTest, StartsWorkersOnDemandNamedInOrder)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 2, &RunTestItem);
    Gate& release = NewGate();
    std::atomic<int> running{0};
    std::string names[2], nativeNames[2];
    std::atomic<bool> poolThread[2] = {false, false};
    auto body = [&](int i)
    {
        return [&, i]
        {
            QorvThread* self = Thread::Current();
            names[i] = ManagedName(self);
            nativeNames[i] = NativeName();
            poolThread[i] = self != nullptr && self->poolThread == 1 &&
                            (Thread::GetState(self) & Thread::kStateBackground) != 0;
            ++running;
            release.Wait();
        };
    };
    ThreadPool::QueueWorkItem(pool, NewItem(body(0)));
    ASSERT_TRUE(Eventually([&] { return running == 1; }));
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), 1);
    // A second item while the first runs starts a second worker.
    ThreadPool::QueueWorkItem(pool, NewItem(body(1)));
    ASSERT_TRUE(Eventually([&] { return running == 2; }));
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), 2);
    release.Open();

    EXPECT_EQ(names[0], "Worker Pool Thread #0");
    EXPECT_EQ(names[1], "Worker Pool Thread #1");
    // The platform keeps 15 bytes of a thread's name.
    EXPECT_EQ(nativeNames[0], "Worker Pool Thr");
    EXPECT_TRUE(poolThread[0]);
    EXPECT_TRUE(poolThread[1]);
}

TEST_F(ThreadPoolTest, AnIdleWorkerAboveTheMinimumEndsAfterTheIdleTime)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 1, &RunTestItem);
    ThreadPool::SetIdleTimeoutForTests(pool, 20);
    Gate& release = NewGate();
    std::atomic<int> running{0};
    auto blocked = [&]
    {
        ++running;
        release.Wait();
    };
    ThreadPool::QueueWorkItem(pool, NewItem(blocked));
    ThreadPool::QueueWorkItem(pool, NewItem(blocked));
    ASSERT_TRUE(Eventually([&] { return running == 2; }));
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), 2);
    release.Open();
    EXPECT_TRUE(Eventually([&] { return ThreadPool::GetThreadCount(pool) == 1; }));
    // The last worker is at the minimum and stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), 1);

    // The worker that stayed takes new work without a new thread.
    std::atomic<bool> ran{false};
    ThreadPool::QueueWorkItem(pool, NewItem([&] { ran = true; }));
    EXPECT_TRUE(Eventually([&] { return ran.load(); }));
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), 1);
}

// Workers held right after their start, before they list themselves: a count of listed threads
// would let every queued item start one more worker. Only the maximum may start.
Gate* g_HeldStarts = nullptr;
std::atomic<int> g_StartsSeen{0};
void HoldWorkerStart(QorvThreadPool*)
{
    ++g_StartsSeen;
    g_HeldStarts->Wait();
}

TEST_F(ThreadPoolTest, NeverStartsMoreThanTheMaximumWhileWorkersAreStarting)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 0, &RunTestItem);
    const int maximum = ThreadPool::GetMaximumThreads(pool);
    ASSERT_EQ(maximum, 20);
    g_HeldStarts = &NewGate();
    g_StartsSeen = 0;
    ThreadPool::SetWorkerStartHookForTests(&HoldWorkerStart);

    std::atomic<int> done{0};
    const int itemCount = maximum + 10;
    for (int i = 0; i < itemCount; ++i)
        ThreadPool::QueueWorkItem(pool, NewItem([&] { ++done; }));
    ASSERT_TRUE(Eventually([&] { return g_StartsSeen == maximum; }));
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), maximum);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(g_StartsSeen, maximum);

    g_HeldStarts->Open();
    EXPECT_TRUE(Eventually([&] { return done == itemCount; }));
    EXPECT_LE(ThreadPool::GetThreadCount(pool), maximum);
}

// Work queued from a pool thread while every worker is busy waits for one instead of growing
// the pool past its maximum.
TEST_F(ThreadPoolTest, QueuingFromAPoolThreadAtTheMaximumWaits)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 0, &RunTestItem);
    const int maximum = ThreadPool::GetMaximumThreads(pool);
    Gate& release = NewGate();
    std::atomic<int> running{0};
    std::atomic<bool> innerRan{false};
    std::atomic<bool> innerQueued{false};
    QorvAsyncResult* inner = NewItem([&] { innerRan = true; });
    ThreadPool::QueueWorkItem(pool, NewItem(
                                        [&]
                                        {
                                            ++running;
                                            if (!Eventually([&] { return running == maximum; }))
                                                return;
                                            ThreadPool::QueueWorkItem(pool, inner);
                                            innerQueued = true;
                                            release.Wait();
                                        }));
    for (int i = 1; i < maximum; ++i)
        ThreadPool::QueueWorkItem(pool, NewItem(
                                            [&]
                                            {
                                                ++running;
                                                release.Wait();
                                            }));
    ASSERT_TRUE(Eventually([&] { return innerQueued.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), maximum);
    EXPECT_FALSE(innerRan);
    release.Open();
    EXPECT_TRUE(Eventually([&] { return innerRan.load(); }));
    EXPECT_LE(ThreadPool::GetThreadCount(pool), maximum);
}

// A worker started while the runtime shuts down is refused as it attaches: it leaves the pool
// instead of ending the process with an uncaught abort.
QorvThreadPool* g_LatePool = nullptr;
TestItem g_LateItem;
std::atomic<bool> g_LateWorkerLeft{false};
void QueueDuringShutdown()
{
    // Made once the runtime stopped starting workers for the pools it had.
    g_LatePool = ThreadPool::CreatePool("Worker Pool", 1, &RunTestItem);
    ThreadPool::QueueWorkItem(g_LatePool, g_LateItem.AsResult());
    g_LateWorkerLeft = Eventually([] { return ThreadPool::GetThreadCount(g_LatePool) == 0; });
}

// The native records of workers that left are kept for later workers while the runtime runs, and
// freed when it shuts down.
TEST_F(ThreadPoolTest, TheRecordsOfWorkersThatLeftAreFreedWhenTheRuntimeShutsDown)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 0, &RunTestItem);
    ThreadPool::SetIdleTimeoutForTests(pool, 1);
    Gate& release = NewGate();
    constexpr int kWorkers = 3;
    std::atomic<int> running{0};
    for (int i = 0; i < kWorkers; ++i)
    {
        ThreadPool::QueueWorkItem(pool, NewItem(
                                            [&]
                                            {
                                                ++running;
                                                release.Wait();
                                            }));
        ASSERT_TRUE(Eventually([&] { return running == i + 1; }));
    }
    release.Open();
    ASSERT_TRUE(Eventually([&] { return ThreadPool::GetThreadCount(pool) == 0; })) << "idle workers leave";
    const int64_t records = os::Thread::GetRecordCount();
    Runtime::Shutdown();
    EXPECT_LE(os::Thread::GetRecordCount(), records - kWorkers);
    ASSERT_TRUE(Start());
}

TEST_F(ThreadPoolTest, AWorkerStartedDuringShutdownLeavesThePool)
{
    g_LateWorkerLeft = false;
    Thread::SetShutdownHookForTests(&QueueDuringShutdown);
    Runtime::Shutdown();
    Thread::SetShutdownHookForTests(nullptr);
    EXPECT_TRUE(g_LateWorkerLeft);
    ASSERT_TRUE(Start());
}

// A worker releases the collector handle on its thread object while its thread still runs, so the
// release is over by the time the worker can be joined: runtime shutdown joins the workers and
// then releases the handle tables, which a release after the join would reach (or a later start's
// tables, freeing a slot that is not its own).
std::atomic<int> g_HandleReleases{0};
std::atomic<int> g_HandleReleasesWhileRunning{0};
void CountHandleRelease()
{
    ++g_HandleReleases;
    if (os::Thread::GetCurrentThread()->GetState() == os::Thread::kRunning)
        ++g_HandleReleasesWhileRunning;
}

TEST_F(ThreadPoolTest, AWorkerReleasesItsThreadHandleBeforeItCanBeJoined)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 0, &RunTestItem);
    ThreadPool::SetIdleTimeoutForTests(pool, 10);
    g_HandleReleases = 0;
    g_HandleReleasesWhileRunning = 0;
    ThreadPool::SetHandleReleaseHookForTests(&CountHandleRelease);
    std::atomic<bool> ran{false};
    ThreadPool::QueueWorkItem(pool, NewItem([&] { ran = true; }));
    ASSERT_TRUE(Eventually([&] { return ran && ThreadPool::GetThreadCount(pool) == 0; }));
    EXPECT_TRUE(Eventually([] { return g_HandleReleases == 1; }));
    ThreadPool::SetHandleReleaseHookForTests(nullptr);
    EXPECT_EQ(g_HandleReleasesWhileRunning, 1);
}

// A thread queuing work reuses the record of a worker that is still ending and waits for that
// end; an abort of the queuing thread during the wait leaves the pool without a worker counted
// for it (a counted worker that never starts would keep shutdown waiting for it for ever).
Gate* g_HeldRelease = nullptr;
std::atomic<int> g_ReleasesHeld{0};
std::atomic<bool> g_HeldReleasePassed{false};
void HoldFirstHandleRelease()
{
    if (g_ReleasesHeld.fetch_add(1) == 0)
    {
        g_HeldRelease->Wait();
        g_HeldReleasePassed = true;
    }
}
TestItem g_ItemQueuedByAbortedThread;

TEST_F(ThreadPoolTest, AnAbortWhileWaitingForAnEndingWorkerUncountsTheNewOne)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 0, &RunTestItem);
    ThreadPool::SetIdleTimeoutForTests(pool, 10);
    g_HeldRelease = &NewGate();
    g_ReleasesHeld = 0;
    g_HeldReleasePassed = false;
    ThreadPool::SetHandleReleaseHookForTests(&HoldFirstHandleRelease);
    ThreadPool::QueueWorkItem(pool, NewItem([] {}));
    // The worker left the pool and is held on its way out.
    ASSERT_TRUE(Eventually([&] { return g_ReleasesHeld == 1 && ThreadPool::GetThreadCount(pool) == 0; }));

    std::atomic<QorvThread*> queuing{nullptr};
    std::atomic<bool> aborted{false};
    g_ItemQueuedByAbortedThread.body = [] {};
    AttachedThread queuer(
        [&]
        {
            queuing = Thread::Current();
            try
            {
                ThreadPool::QueueWorkItem(pool, g_ItemQueuedByAbortedThread.AsResult());
            }
            catch (const QorvExceptionWrapper&)
            {
                aborted = true;
            }
        });
    ASSERT_TRUE(Eventually([&] { return ThreadPool::GetThreadCount(pool) == 1; }));
    Thread::RequestAbort(queuing);
    ASSERT_TRUE(Eventually([&] { return aborted.load(); }));
    queuer.Join();
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), 0);
    g_HeldRelease->Open();
    // The held worker is past the gate before the gate goes with the test.
    EXPECT_TRUE(Eventually([] { return g_HeldReleasePassed.load(); }));
    ThreadPool::SetHandleReleaseHookForTests(nullptr);
}

// A worker held before it attaches while the runtime shuts down: shutdown waits for it to attach
// (and then ends it with the other threads) instead of releasing the runtime under it.
Gate* g_HeldAttach = nullptr;
std::atomic<int> g_AttachesSeen{0};
void HoldWorkerAttach(QorvThreadPool*)
{
    ++g_AttachesSeen;
    g_HeldAttach->Wait();
}

TEST_F(ThreadPoolTest, ShutdownWaitsForAWorkerThatHasNotAttachedYet)
{
    QorvThreadPool* pool = ThreadPool::CreatePool("Worker Pool", 1, &RunTestItem);
    g_HeldAttach = &NewGate();
    g_AttachesSeen = 0;
    ThreadPool::SetWorkerAttachHookForTests(&HoldWorkerAttach);
    std::atomic<bool> ran{false};
    ThreadPool::QueueWorkItem(pool, NewItem([&] { ran = true; }));
    ASSERT_TRUE(Eventually([] { return g_AttachesSeen == 1; }));
    std::thread opener(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            g_HeldAttach->Open();
        });
    Runtime::Shutdown();
    opener.join();
    ThreadPool::SetWorkerAttachHookForTests(nullptr);
    EXPECT_EQ(ThreadPool::GetThreadCount(pool), 0);
    EXPECT_TRUE(ran);
    ASSERT_TRUE(Start());
}

} // namespace

} // namespace qorv::vm::test
