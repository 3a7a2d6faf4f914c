#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/Semaphore.h"
#include "Libraries/libqorv/os/Thread.h"

using namespace qorv::os;

namespace
{
template <class Predicate> void SpinUntil(Predicate predicate)
{
    while (!predicate())
        std::this_thread::yield();
}

// A started layer thread that blocks in an interruptible wait on an event, counting the
// asynchronous calls it ran while blocked.
struct BlockedWaiter
{
    Event wakeUp{true, false};
    Thread thread;
    std::atomic<int> callsRun{0};
    std::atomic<WaitResult> result{kWaitFailed};
    std::atomic<bool> waiting{false};

    void Start(bool interruptible)
    {
        m_Interruptible = interruptible;
        ASSERT_EQ(0, thread.Run(
                         [](void* argument)
                         {
                             BlockedWaiter* self = static_cast<BlockedWaiter*>(argument);
                             self->waiting = true;
                             self->result = self->wakeUp.Wait(kInfinite, self->m_Interruptible);
                         },
                         this));
        SpinUntil([&] { return waiting.load(); });
    }

    static void CountCall(void* argument) { ++static_cast<BlockedWaiter*>(argument)->callsRun; }

private:
    bool m_Interruptible = true;
};
} // namespace

TEST(Thread, RunsItsRoutineThenSignalsItsEndAndCallsItsExitCallback)
{
    struct Record
    {
        std::atomic<bool> ran{false};
        std::atomic<int> stateWhileRunning{-1};
        std::atomic<Thread*> current{nullptr};
        Thread* thread = nullptr;
        Event exitCallbackRan{true, false};
    } record;
    Thread thread;
    record.thread = &thread;
    thread.SetExitCallback([](void* argument) { static_cast<Record*>(argument)->exitCallbackRan.Set(); },
                           &record);
    ASSERT_EQ(ERROR_SUCCESS, thread.Run(
                                 [](void* argument)
                                 {
                                     Record* r = static_cast<Record*>(argument);
                                     r->stateWhileRunning = r->thread->GetState();
                                     r->current = Thread::GetCurrentThread();
                                     r->ran = true;
                                 },
                                 &record));
    EXPECT_EQ(kWaitSignalled, thread.Join());
    EXPECT_TRUE(record.ran);
    EXPECT_EQ(Thread::kRunning, record.stateWhileRunning);
    EXPECT_EQ(&thread, record.current);
    EXPECT_EQ(Thread::kFinished, thread.GetState());
    EXPECT_EQ(kWaitSignalled, record.exitCallbackRan.Wait(5000, false));
    EXPECT_NE(0u, thread.GetId());
}

TEST(Thread, CurrentThreadOfAThreadTheLayerDidNotStartIsStable)
{
    Thread* first = Thread::GetCurrentThread();
    EXPECT_EQ(first, Thread::GetCurrentThread());
    EXPECT_EQ(Thread::kCreated, first->GetState());
    EXPECT_EQ(Thread::CurrentThreadId(), first->GetId());
    Thread* other = nullptr;
    std::thread t([&] { other = Thread::GetCurrentThread(); });
    t.join();
    EXPECT_NE(first, other);
    EXPECT_EQ(2, Thread::GetApartment());
}

TEST(Thread, BlockedInterruptibleWaitRunsQueuedCallAndKeepsWaiting)
{
    BlockedWaiter waiter;
    waiter.Start(true);
    waiter.thread.QueueUserAPC(BlockedWaiter::CountCall, &waiter);
    SpinUntil([&] { return waiter.callsRun.load() == 1; });
    // Still blocked after the call: the wait ends only when the event is set.
    EXPECT_EQ(Thread::kRunning, waiter.thread.GetState());
    waiter.thread.QueueUserAPC(BlockedWaiter::CountCall, &waiter);
    SpinUntil([&] { return waiter.callsRun.load() == 2; });
    waiter.wakeUp.Set();
    EXPECT_EQ(kWaitSignalled, waiter.thread.Join());
    EXPECT_EQ(kWaitSignalled, waiter.result.load());
}

TEST(Thread, NonInterruptibleWaitLeavesQueuedCallsForLater)
{
    BlockedWaiter waiter;
    waiter.Start(false);
    waiter.thread.QueueUserAPC(BlockedWaiter::CountCall, &waiter);
    EXPECT_EQ(kWaitTimedOut, waiter.thread.Join(30));
    EXPECT_EQ(0, waiter.callsRun.load());
    waiter.wakeUp.Set();
    EXPECT_EQ(kWaitSignalled, waiter.thread.Join());
    EXPECT_EQ(0, waiter.callsRun.load());
}

TEST(Thread, ZeroTimeoutWaitDoesNotRunQueuedCalls)
{
    Thread* self = Thread::GetCurrentThread();
    int calls = 0;
    self->QueueUserAPC([](void* argument) { ++*static_cast<int*>(argument); }, &calls);
    Event event(true, false);
    EXPECT_EQ(kWaitTimedOut, event.Wait(0, true));
    EXPECT_EQ(0, calls);
    // The next interruptible wait with a time-out runs it.
    EXPECT_EQ(kWaitTimedOut, event.Wait(1, true));
    EXPECT_EQ(1, calls);
}

TEST(Thread, CallThatSignalsTheAwaitedObjectEndsTheWait)
{
    Semaphore semaphore(0, 1);
    Thread* self = Thread::GetCurrentThread();
    self->QueueUserAPC([](void* argument) { static_cast<Semaphore*>(argument)->Post(1, nullptr); },
                       &semaphore);
    // Runs before blocking, posts, and the wait takes the unit.
    EXPECT_EQ(kWaitSignalled, semaphore.Wait(kInfinite, true));
}

TEST(Thread, ExceptionFromQueuedCallLeavesTheWaitAndTheThreadStaysUsable)
{
    struct Abort : std::runtime_error
    {
        Abort() : std::runtime_error("abort") {}
    };
    struct Shared
    {
        Event never{true, false};
        std::atomic<bool> waiting{false};
        std::atomic<bool> caught{false};
        std::atomic<int> laterCalls{0};
        Event proceed{true, false};
    } shared;
    Thread thread;
    ASSERT_EQ(0, thread.Run(
                     [](void* argument)
                     {
                         Shared* s = static_cast<Shared*>(argument);
                         try
                         {
                             s->waiting = true;
                             s->never.Wait(kInfinite, true);
                         }
                         catch (const Abort&)
                         {
                             s->caught = true;
                         }
                         // Waits normally afterwards; a call queued now still runs.
                         s->proceed.Wait(kInfinite, true);
                     },
                     &shared));
    SpinUntil([&] { return shared.waiting.load(); });
    thread.QueueUserAPC([](void*) { throw Abort(); }, nullptr);
    SpinUntil([&] { return shared.caught.load(); });
    thread.QueueUserAPC([](void* argument) { ++static_cast<Shared*>(argument)->laterCalls; }, &shared);
    SpinUntil([&] { return shared.laterCalls.load() == 1; });
    shared.proceed.Set();
    EXPECT_EQ(kWaitSignalled, thread.Join());
}

TEST(Thread, InterruptibleSleepRunsQueuedCalls)
{
    struct Shared
    {
        std::atomic<bool> sleeping{false};
        std::atomic<int> calls{0};
        std::atomic<WaitResult> result{kWaitSignalled};
    } shared;
    Thread thread;
    ASSERT_EQ(0, thread.Run(
                     [](void* argument)
                     {
                         Shared* s = static_cast<Shared*>(argument);
                         s->sleeping = true;
                         s->result = Thread::Sleep(200, true);
                     },
                     &shared));
    SpinUntil([&] { return shared.sleeping.load(); });
    thread.QueueUserAPC([](void* argument) { ++static_cast<Shared*>(argument)->calls; }, &shared);
    EXPECT_EQ(kWaitSignalled, thread.Join());
    EXPECT_EQ(1, shared.calls.load());
    EXPECT_EQ(kWaitTimedOut, shared.result.load());
}

TEST(Thread, NamesOnlyTheCallingThreadCutOnACharacterBoundary)
{
    struct Shared
    {
        Thread* thread = nullptr;
        char nameSeen[64] = {};
        Event named{true, false};
        Event renamedFromOutside{true, false};
        char nameAfterOutsideCall[64] = {};
    } shared;
    Thread thread;
    shared.thread = &thread;
    ASSERT_EQ(0, thread.Run(
                     [](void* argument)
                     {
                         Shared* s = static_cast<Shared*>(argument);
                         // 14 ASCII bytes, then a 2-byte character that would pass 15 bytes.
                         s->thread->SetName("Worker Pool 01\xC3\xA9xyz");
                         pthread_getname_np(pthread_self(), s->nameSeen, sizeof(s->nameSeen));
                         s->named.Set();
                         s->renamedFromOutside.Wait(kInfinite, false);
                         pthread_getname_np(pthread_self(), s->nameAfterOutsideCall,
                                            sizeof(s->nameAfterOutsideCall));
                     },
                     &shared));
    shared.named.Wait(kInfinite, false);
    thread.SetName("Other");
    shared.renamedFromOutside.Set();
    ASSERT_EQ(kWaitSignalled, thread.Join());
    EXPECT_STREQ("Worker Pool 01", shared.nameSeen);
    EXPECT_STREQ("Worker Pool 01", shared.nameAfterOutsideCall);
}

TEST(Thread, CleanupHookCallsTheCallbackWithTheValueOfAThreadThatEndsArmed)
{
    static std::atomic<void*> cleanedUp{nullptr};
    static int armedValue = 7;
    Thread::SetCleanupCallback([](void* value) { cleanedUp = value; });
    std::thread armed([] { Thread::SetCleanupValue(&armedValue); });
    armed.join();
    EXPECT_EQ(&armedValue, cleanedUp.load());

    cleanedUp = nullptr;
    std::thread disarmed(
        []
        {
            Thread::SetCleanupValue(&armedValue);
            Thread::SetCleanupValue(nullptr);
        });
    disarmed.join();
    EXPECT_EQ(nullptr, cleanedUp.load());
    Thread::SetCleanupCallback(nullptr);
}

TEST(Thread, RecordCanRunAgainAfterItFinished)
{
    std::atomic<int> runs{0};
    Thread thread;
    thread.SetStackSize(64 * 1024);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(0, thread.Run([](void* argument) { ++*static_cast<std::atomic<int>*>(argument); }, &runs));
        ASSERT_EQ(kWaitSignalled, thread.Join());
    }
    EXPECT_EQ(2, runs.load());
}
