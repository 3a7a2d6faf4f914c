// Monitors over a started runtime: recursive enter and exit, time-outs, condition waits with
// pulse and pulse-all, the errors of unlocked objects, record recycling and contention.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/Semaphore.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/vm/Thread.h"

namespace qorv::vm::test
{

namespace
{

class MonitorTest : public StartedRuntimeTest
{
protected:
    QorvObject* NewObject() { return Object::New(qorv_defaults.objectClass); }
};

void WaitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::yield();
}

TEST_F(MonitorTest, RecursiveEnterAndExitDetachTheRecordAtTheEnd)
{
    QorvObject* object = NewObject();
    EXPECT_FALSE(Monitor::IsAcquired(object));
    Monitor::Enter(object);
    auto* record = static_cast<QorvMonitor*>(object->monitor);
    ASSERT_NE(record, nullptr);
    Monitor::Enter(object);
    EXPECT_TRUE(Monitor::TryEnter(object, 0)); // held by the caller: recursion
    EXPECT_EQ(record->recursion, 3);
    Monitor::Exit(object);
    Monitor::Exit(object);
    EXPECT_TRUE(Monitor::IsAcquired(object));
    const int32_t freeBefore = Monitor::GetFreeMonitorRecordCount();
    Monitor::Exit(object);
    EXPECT_EQ(object->monitor, nullptr);
    EXPECT_FALSE(Monitor::IsAcquired(object));
    EXPECT_EQ(record->owner.load(), Monitor::kFreeOwner);
    EXPECT_EQ(record->recursion, 1);
    EXPECT_EQ(Monitor::GetFreeMonitorRecordCount(), freeBefore + 1);

    // The next lock reuses the record instead of making one.
    const int32_t made = Monitor::GetMonitorRecordCount();
    QorvObject* other = NewObject();
    Monitor::Enter(other);
    EXPECT_EQ(other->monitor, record);
    EXPECT_EQ(Monitor::GetMonitorRecordCount(), made);
    Monitor::Exit(other);
}

TEST_F(MonitorTest, ExitPulseAndWaitNeedTheLock)
{
    QorvObject* object = NewObject();
    const struct
    {
        const char* operation;
        std::function<void()> call;
    } calls[] = {
        {"Exit", [&] { Monitor::Exit(object); }},
        {"Pulse", [&] { Monitor::Pulse(object); }},
        {"PulseAll", [&] { Monitor::PulseAll(object); }},
        {"Wait", [&] { Monitor::Wait(object, 0); }},
    };
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.operation);
        QorvException* unlocked = Raised(c.call);
        EXPECT_EQ(ClassName(unlocked), "SynchronizationLockException");
        EXPECT_EQ(Utf8(unlocked != nullptr ? unlocked->message : nullptr), "Object is not locked.");
    }

    os::Event held(true), done(true);
    AttachedThread owner(
        [&]
        {
            Monitor::Enter(object);
            held.Set();
            done.Wait();
            Monitor::Exit(object);
        });
    held.Wait();
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.operation);
        QorvException* notOwner = Raised(c.call);
        EXPECT_EQ(Utf8(notOwner != nullptr ? notOwner->message : nullptr),
                  "Object has not been locked by this thread.");
    }
    EXPECT_FALSE(Monitor::TryEnter(object, 0));  // held elsewhere: no wait
    EXPECT_FALSE(Monitor::TryEnter(object, 20)); // times out
    done.Set();
    owner.Join();
    EXPECT_TRUE(Monitor::TryEnter(object, 0));
    Monitor::Exit(object);
}

TEST_F(MonitorTest, AWaitReleasesEveryLevelAndTakesThemBack)
{
    QorvObject* object = NewObject();
    Monitor::Enter(object);
    EXPECT_TRUE(Monitor::Wait(object, 0));   // releases and re-acquires at once
    EXPECT_FALSE(Monitor::Wait(object, 10)); // nobody pulses: timed out, lock held again
    EXPECT_TRUE(Monitor::IsAcquired(object));
    Monitor::Pulse(object); // nobody waits: nothing happens
    Monitor::Exit(object);

    std::atomic<bool> waiting{false};
    bool signalled = false;
    int32_t recursionAfter = 0;
    AttachedThread waiter(
        [&]
        {
            Monitor::Enter(object);
            Monitor::Enter(object);
            Monitor::Enter(object);
            waiting.store(true);
            signalled = Monitor::Wait(object, -1);
            recursionAfter = static_cast<QorvMonitor*>(object->monitor)->recursion;
            Monitor::Exit(object);
            Monitor::Exit(object);
            Monitor::Exit(object);
        });
    WaitUntil([&] { return waiting.load(); });
    // Released completely while the waiter waits.
    Monitor::Enter(object);
    Monitor::Pulse(object);
    Monitor::Exit(object);
    waiter.Join();
    EXPECT_TRUE(signalled);
    EXPECT_EQ(recursionAfter, 3);
    EXPECT_EQ(object->monitor, nullptr);
}

TEST_F(MonitorTest, APulseWakesTheNewestWaiterAndPulseAllWakesEveryOne)
{
    QorvObject* object = NewObject();
    std::atomic<int> order{0};
    std::atomic<int> firstWoken{0}, secondWoken{0};
    auto waiter = [&](std::atomic<int>& woken)
    {
        return [&]
        {
            Monitor::Enter(object);
            order.fetch_add(1);
            Monitor::Wait(object, -1);
            woken.store(order.fetch_add(1));
            Monitor::Exit(object);
        };
    };
    AttachedThread first(waiter(firstWoken));
    // The first waiter has released the lock inside its wait once it can be entered again.
    WaitUntil(
        [&]
        {
            if (order.load() < 1 || !Monitor::TryEnter(object, 0))
                return false;
            Monitor::Exit(object);
            return true;
        });
    AttachedThread second(waiter(secondWoken));
    WaitUntil(
        [&]
        {
            if (order.load() < 2 || !Monitor::TryEnter(object, 0))
                return false;
            Monitor::Exit(object);
            return true;
        });

    Monitor::Enter(object);
    Monitor::Pulse(object);
    Monitor::Exit(object);
    second.Join();
    EXPECT_EQ(secondWoken.load(), 2);
    EXPECT_EQ(firstWoken.load(), 0);

    Monitor::Enter(object);
    Monitor::PulseAll(object);
    Monitor::Exit(object);
    first.Join();
    EXPECT_EQ(firstWoken.load(), 3);
}

// Holds one thread at its take of a record, between reading the record from the object's word
// and trying to take it, at the thread's n-th take on that object made while it is not counted
// among the record's entering threads (a count that would keep the record from being freed).
class HeldTake
{
public:
    HeldTake(QorvObject* object, int atAttempt) : m_Object(object), m_AtAttempt(atAttempt)
    {
        s_Current = this;
        Monitor::SetTakeHookForTests(&Hook);
    }
    ~HeldTake()
    {
        Monitor::SetTakeHookForTests(nullptr);
        s_Current = nullptr;
    }
    // Called by the thread to hold.
    void SelectCallingThread() { m_Thread.store(os::Thread::CurrentThreadId()); }

    os::Event reached{true};
    os::Event resume{true};

private:
    static void Hook(QorvObject* object, QorvMonitor*, bool registered)
    {
        HeldTake* self = s_Current;
        if (self == nullptr || registered || object != self->m_Object ||
            os::Thread::CurrentThreadId() != self->m_Thread.load())
            return;
        if (++self->m_Attempts == self->m_AtAttempt)
        {
            self->reached.Set();
            self->resume.Wait();
        }
    }

    static inline HeldTake* s_Current = nullptr;
    QorvObject* m_Object;
    int m_AtAttempt;
    std::atomic<uint64_t> m_Thread{0};
    int m_Attempts = 0;
};

// A thread read the first object's record and is held before taking it. Meanwhile the record is
// freed and given to a second object whose owner sits in Monitor.Wait, which leaves it attached
// and unowned. The held thread then must not come out owning the first object through the
// second object's record: the first object stays exclusive and the record stays the second's.
TEST_F(MonitorTest, AThreadHeldBeforeItsTakeNeverEntersThroughARecordThatMovedOn)
{
    const struct
    {
        const char* name;
        int32_t timeoutMs;
        int heldAtAttempt; // 1: the first look; 2: the look after a wait that ran out
    } cases[] = {
        {"a try that does not wait", 0, 1},
        {"a timed try that ran out", 30, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QorvObject* first = NewObject();
        QorvObject* second = NewObject();
        HeldTake held(first, c.heldAtAttempt);
        Monitor::Enter(first);
        auto* record = static_cast<QorvMonitor*>(first->monitor);

        std::atomic<bool> entered{false};
        os::Event returned(true), finish(true);
        AttachedThread taker(
            [&]
            {
                held.SelectCallingThread();
                entered.store(Monitor::TryEnter(first, c.timeoutMs));
                returned.Set();
                finish.Wait();
                if (entered.load())
                    Raised([&] { Monitor::Exit(first); });
                // With the fault the thread holds the second object's record: give it back so
                // that the test ends.
                if (record->owner.load() == os::Thread::CurrentThreadId())
                    Monitor::Exit(second);
            });
        held.reached.Wait();
        Monitor::Exit(first); // the record goes back to the free list
        ASSERT_EQ(first->monitor, nullptr);

        std::atomic<bool> waiting{false};
        AttachedThread waiter(
            [&]
            {
                Monitor::Enter(second);
                waiting.store(true);
                Monitor::Wait(second, -1);
                Monitor::Exit(second);
            });
        WaitUntil([&] { return waiting.load() && record->owner.load() == 0; });
        EXPECT_EQ(second->monitor, record); // the freed record was taken again

        held.resume.Set();
        returned.Wait();
        const bool enteredHere = Monitor::TryEnter(first, 0);
        EXPECT_FALSE(entered.load() && enteredHere) << "two threads own the first object";
        EXPECT_EQ(record->owner.load(), 0u) << "the second object's record changed hands";
        EXPECT_EQ(second->monitor, record);
        if (enteredHere)
            Monitor::Exit(first);
        finish.Set();
        taker.Join();

        Monitor::Enter(second);
        Monitor::PulseAll(second);
        Monitor::Exit(second);
        waiter.Join();
        EXPECT_EQ(first->monitor, nullptr);
        EXPECT_EQ(second->monitor, nullptr);
    }
}

// Wakes an entering thread before each of its waits, with the lock still held: as a release that
// another thread beat it to, or a post left on a recycled record's semaphore, would.
struct WakeupsWhileHeld
{
    QorvObject* object = nullptr;
    int posts = 0;           // wake-ups still to make
    int registeredLooks = 0; // takes tried while counted among the entering threads
};
WakeupsWhileHeld* g_Wakeups = nullptr;
void PostBeforeEachWait(QorvObject* object, QorvMonitor* record, bool registered)
{
    WakeupsWhileHeld* wakeups = g_Wakeups;
    if (wakeups == nullptr || !registered || object != wakeups->object)
        return;
    ++wakeups->registeredLooks;
    if (wakeups->posts == 0)
        return;
    --wakeups->posts;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    record->entrySemaphore->Post(1, nullptr);
}

TEST_F(MonitorTest, ATimedEnterKeepsItsDeadlineAcrossSpuriousWakeups)
{
    QorvObject* object = NewObject();
    Monitor::Enter(object);
    WakeupsWhileHeld wakeups;
    wakeups.object = object;
    wakeups.posts = 20; // 400 ms of wake-ups, 20 ms apart
    g_Wakeups = &wakeups;
    Monitor::SetTakeHookForTests(&PostBeforeEachWait);
    bool entered = true;
    AttachedThread([&] { entered = Monitor::TryEnter(object, 100); }).Join();
    Monitor::SetTakeHookForTests(nullptr);
    g_Wakeups = nullptr;
    EXPECT_FALSE(entered);
    // Each look comes at least 20 ms after the one before, so a 100 ms deadline allows six;
    // a wait that restarts its time-out on every wake-up keeps looking while wake-ups come.
    EXPECT_LE(wakeups.registeredLooks, 6);
    Monitor::Exit(object);
}

TEST_F(MonitorTest, ContendedEntersExcludeEachOther)
{
    QorvObject* object = NewObject();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    int64_t counter = 0; // guarded by the monitor
    std::vector<std::unique_ptr<AttachedThread>> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(std::make_unique<AttachedThread>(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    Monitor::Enter(object);
                    const int64_t seen = counter;
                    if (i % 64 == 0)
                        std::this_thread::yield();
                    counter = seen + 1;
                    Monitor::Exit(object);
                }
            }));
    threads.clear();
    EXPECT_EQ(counter, int64_t(kThreads) * kRounds);
    EXPECT_EQ(object->monitor, nullptr);
}

// Threads that each lock objects of their own take records from and give them back to the one
// free list at the same time; every lock still gets a record of its own, and every record ends on
// the list again.
TEST_F(MonitorTest, RecordsRecycledByManyThreadsAtOnceStayWithTheirLocks)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    const int32_t freeBefore = Monitor::GetFreeMonitorRecordCount();
    const int32_t madeBefore = Monitor::GetMonitorRecordCount();
    std::atomic<int> failures{0};
    std::vector<std::unique_ptr<AttachedThread>> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(std::make_unique<AttachedThread>(
            [&]
            {
                QorvObject* outer = Object::New(qorv_defaults.objectClass);
                QorvObject* inner = Object::New(qorv_defaults.objectClass);
                const uint64_t self = os::Thread::CurrentThreadId();
                for (int i = 0; i < kRounds; ++i)
                {
                    Monitor::Enter(outer);
                    Monitor::Enter(inner);
                    auto* outerRecord = static_cast<QorvMonitor*>(outer->monitor);
                    auto* innerRecord = static_cast<QorvMonitor*>(inner->monitor);
                    if (outerRecord == innerRecord || outerRecord->owner.load() != self ||
                        innerRecord->owner.load() != self)
                        failures.fetch_add(1);
                    Monitor::Exit(inner);
                    Monitor::Exit(outer);
                    if (outer->monitor != nullptr || inner->monitor != nullptr)
                        failures.fetch_add(1);
                }
            }));
    threads.clear();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Monitor::GetFreeMonitorRecordCount() - freeBefore,
              Monitor::GetMonitorRecordCount() - madeBefore);
}

} // namespace

} // namespace qorv::vm::test
