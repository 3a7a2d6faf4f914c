#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/os/Mutex.h"
#include "Libraries/libqorv/os/Semaphore.h"
#include "Libraries/libqorv/os/Thread.h"

using namespace qorv::os;

namespace
{
// Blocks until the predicate holds; the waits under test have no time limits of their own.
template <class Predicate> void SpinUntil(Predicate predicate)
{
    while (!predicate())
        std::this_thread::yield();
}
} // namespace

TEST(WaitObject, AnswersSignalledTimedOutAndFailed)
{
    Event signalled(true, true);
    EXPECT_EQ(kWaitSignalled, signalled.Wait(0, false));
    EXPECT_EQ(kWaitSignalled, signalled.Wait(kInfinite, true));

    Event unsignalled(true, false);
    EXPECT_EQ(kWaitTimedOut, unsignalled.Wait(0, false));
    EXPECT_EQ(kWaitTimedOut, unsignalled.Wait(20, false));
    EXPECT_EQ(kWaitTimedOut, unsignalled.Wait(20, true));

    // A thread record that never ran has no end to wait for.
    Thread neverRun;
    EXPECT_EQ(kWaitFailed, neverRun.Join());
    EXPECT_EQ(kWaitFailed, neverRun.Join(10));
}

TEST(WaitObject, AutoResetEventSetTwiceReleasesOneWaiter)
{
    Event event(false, false);
    event.Set();
    event.Set();
    EXPECT_EQ(kWaitSignalled, event.Wait(0, false));
    EXPECT_EQ(kWaitTimedOut, event.Wait(0, false));
}

TEST(WaitObject, ManualResetEventReleasesEveryWaiterUntilReset)
{
    Event event(true, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back(
            [&]
            {
                if (event.Wait(kInfinite, false) == kWaitSignalled)
                    ++released;
            });
    event.Set();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(3, released.load());
    EXPECT_EQ(kWaitSignalled, event.Wait(0, false));
    event.Reset();
    EXPECT_EQ(kWaitTimedOut, event.Wait(0, false));
}

TEST(WaitObject, AutoResetEventWakesExactlyOneBlockedWaiterPerSet)
{
    Event event(false, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back(
            [&]
            {
                if (event.Wait(5000, false) == kWaitSignalled)
                    ++released;
            });
    event.Set();
    SpinUntil([&] { return released.load() == 1; });
    event.Set();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(2, released.load());
    EXPECT_EQ(kWaitTimedOut, event.Wait(0, false));
}

TEST(WaitObject, SemaphoreCountsAndRefusesPostsBeyondItsMaximum)
{
    Semaphore full(1, 1);
    int32_t previous = -1;
    EXPECT_FALSE(full.Post(1, &previous));
    EXPECT_EQ(-1, previous);

    Semaphore semaphore(0, 3);
    EXPECT_FALSE(semaphore.Post(0, &previous));
    EXPECT_FALSE(semaphore.Post(-1, &previous));
    EXPECT_TRUE(semaphore.Post(2, &previous));
    EXPECT_EQ(0, previous);
    EXPECT_FALSE(semaphore.Post(2, &previous)); // 2 + 2 > 3
    EXPECT_TRUE(semaphore.Post(1, &previous));
    EXPECT_EQ(2, previous);
    EXPECT_FALSE(semaphore.Post(INT32_MAX, &previous)); // would overflow
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kWaitSignalled, semaphore.Wait(0, false));
    EXPECT_EQ(kWaitTimedOut, semaphore.Wait(0, false));
}

TEST(WaitObject, SemaphorePostOfSeveralReleasesAsManyBlockedWaiters)
{
    Semaphore semaphore(0, 10);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back(
            [&]
            {
                if (semaphore.Wait(5000, false) == kWaitSignalled)
                    ++released;
            });
    EXPECT_TRUE(semaphore.Post(4, nullptr));
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(4, released.load());
}

TEST(WaitObject, MutexIsRecursiveForItsOwnerAndReleasedAfterAsManyUnlocks)
{
    Mutex mutex;
    EXPECT_EQ(kWaitSignalled, mutex.Lock());
    EXPECT_EQ(kWaitSignalled, mutex.Lock());
    EXPECT_EQ(Thread::GetCurrentThread(), mutex.GetOwner());

    auto otherThreadAcquires = [&]
    {
        bool acquired = false;
        std::thread other(
            [&]
            {
                acquired = mutex.TryLock(0);
                if (acquired)
                    mutex.Unlock();
            });
        other.join();
        return acquired;
    };
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(otherThreadAcquires());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(otherThreadAcquires());
    EXPECT_EQ(nullptr, mutex.GetOwner());
}

TEST(WaitObject, MutexUnlockByAThreadThatDoesNotOwnItChangesNothing)
{
    Mutex mutex;
    ASSERT_EQ(kWaitSignalled, mutex.Lock());
    bool unlocked = true;
    std::thread other([&] { unlocked = mutex.Unlock(); });
    other.join();
    EXPECT_FALSE(unlocked);
    EXPECT_EQ(Thread::GetCurrentThread(), mutex.GetOwner());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.Unlock());
}

TEST(WaitObject, TimedMutexWaitGivesUpWhileAnotherThreadHoldsIt)
{
    Mutex mutex;
    Event held(true, false), release(true, false);
    std::thread holder(
        [&]
        {
            mutex.Lock();
            held.Set();
            release.Wait(kInfinite, false);
            mutex.Unlock();
        });
    held.Wait(kInfinite, false);
    EXPECT_FALSE(mutex.TryLock(20));
    release.Set();
    holder.join();
    EXPECT_TRUE(mutex.TryLock(5000));
    mutex.Unlock();
}

TEST(WaitObject, HandlesWaitOnAndSignalTheirObject)
{
    EventHandle event(false, false);
    EXPECT_FALSE(event.Wait(0u));
    EXPECT_TRUE(event.Signal());
    EXPECT_TRUE(event.Wait(0u));
    EXPECT_TRUE(event.Signal());
    EXPECT_TRUE(event.Wait());

    MutexHandle mutex;
    EXPECT_TRUE(mutex.Wait());
    EXPECT_TRUE(mutex.Wait(0u));
    EXPECT_TRUE(mutex.Signal());
    EXPECT_TRUE(mutex.Signal());
    EXPECT_FALSE(mutex.Signal());

    // Destroying through the base destroys the object it holds.
    Handle* handle = new EventHandle(true, true);
    EXPECT_TRUE(handle->Wait(0u));
    delete handle;
}
