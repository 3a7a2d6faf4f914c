/*
 * Checks two semaphores: one that counts signals, and one whose count stops at a maximum and goes
 * below zero while threads wait. Single-threaded tests pin down the counting, and the others run
 * worker threads that get a shared struct through their void pointer. Those structs live on the
 * test's stack, so the workers are joined before the test ends. Time-outs are covered for both
 * kinds, the last test letting them race with signals.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <climits>
#include "Runtime/Threads/CappedSemaphore.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

namespace
{
TEST(SemaphoreTest, CountsSignals)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Signal();
    semaphore.Signal();
    // Takes one of the two signals without blocking; TryWait takes the other and then finds none.
    semaphore.WaitForSignal();
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_FALSE(semaphore.TryWait());
}

TEST(SemaphoreTest, ResetDropsPendingSignals)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWait());
}

struct PingPong
{
    Semaphore ping, pong;
    // Needs no atomic: the worker changes it between taking a ping and sending a pong, and the
    // test reads it after the join.
    int exchanges = 0;
};

void* AnswerPings(void* argument)
{
    PingPong* game = static_cast<PingPong*>(argument);
    for (int i = 0; i < 1000; ++i)
    {
        game->ping.WaitForSignal();
        ++game->exchanges;
        game->pong.Signal();
    }
    return nullptr;
}

TEST(SemaphoreTest, WakesAThreadWaitingForIt)
{
    PingPong game;
    Thread thread;
    ASSERT_TRUE(thread.Run(&AnswerPings, &game));
    for (int i = 0; i < 1000; ++i)
    {
        // Strict turns: neither side can start round i + 1 before the other has finished its part
        // of round i.
        game.ping.Signal();
        game.pong.WaitForSignal();
    }
    thread.WaitForExit();
    EXPECT_EQ(game.exchanges, 1000);
}

TEST(CappedSemaphoreTest, SignalRaisesTheCountOnlyUpToTheMaximum)
{
    CappedSemaphore semaphore(4);
    semaphore.Signal(10);
    EXPECT_EQ(semaphore.GetCount(), 4);
    semaphore.Signal(1);
    EXPECT_EQ(semaphore.GetCount(), 4);
    // Zero and negative amounts must leave the count as it is.
    semaphore.Signal(0);
    semaphore.Signal(-3);
    EXPECT_EQ(semaphore.GetCount(), 4);
    // Added plainly to the current 4, this amount would overflow a 32-bit count.
    semaphore.Signal(INT32_MAX);
    EXPECT_EQ(semaphore.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        semaphore.WaitForSignal(); // none of these block
    EXPECT_EQ(semaphore.GetCount(), 0);
}

struct Waiters
{
    CappedSemaphore semaphore{8};
    std::atomic<int> woken{0};
};

void* WaitOnce(void* argument)
{
    Waiters* waiters = static_cast<Waiters*>(argument);
    waiters->semaphore.WaitForSignal();
    waiters->woken.fetch_add(1);
    return nullptr;
}

TEST(CappedSemaphoreTest, NegativeCountIsTheNumberOfWaitersAndSignalWakesThatMany)
{
    constexpr int kWaiters = 3;
    Waiters waiters;
    Thread threads[kWaiters];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(&WaitOnce, &waiters));
    // All three must be counted as waiting first. With only one there, Signal(2) would give -1 + 2
    // = 1 instead of -1.
    while (waiters.semaphore.GetCount() != -kWaiters)
        Thread::Sleep(0);

    waiters.semaphore.Signal(2);
    // The count moves in Signal itself, -3 + 2 = -1, while the woken threads run later and so have
    // to be polled for.
    EXPECT_EQ(waiters.semaphore.GetCount(), -1);
    while (waiters.woken.load() != 2)
        Thread::Sleep(0);

    // One waiter left: a signal of 5 wakes it and leaves a count of 4.
    waiters.semaphore.Signal(5);
    EXPECT_EQ(waiters.semaphore.GetCount(), 4);
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(waiters.woken.load(), kWaiters);
}
TEST(SemaphoreTest, TimedWaitTakesACountOrRunsOut)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.WaitForSignal(1000000));
    semaphore.Signal();
    EXPECT_TRUE(semaphore.WaitForSignal(1000000));
    EXPECT_FALSE(semaphore.TryWait());
}

TEST(CappedSemaphoreTest, TimedWaitThatRunsOutNoLongerCountsAsAWaiter)
{
    CappedSemaphore semaphore(4);
    EXPECT_FALSE(semaphore.WaitForSignal(1000000));
    // The waiter took itself off the count again; otherwise it would still be -1.
    EXPECT_EQ(semaphore.GetCount(), 0);
    // A signal after the time-out is kept for the next wait, not spent on the one that left.
    semaphore.Signal(1);
    EXPECT_EQ(semaphore.GetCount(), 1);
    EXPECT_TRUE(semaphore.WaitForSignal(1000000));
    EXPECT_EQ(semaphore.GetCount(), 0);
}

struct TimedWaiters
{
    static constexpr int kSignals = 2000;
    // The maximum is far above the 2000 signals, so none can be dropped for reaching it.
    CappedSemaphore semaphore{1 << 20};
    std::atomic<int> taken{0};
    std::atomic<bool> stop{false};
};

void* TakeWithShortWaits(void* argument)
{
    TimedWaiters* waiters = static_cast<TimedWaiters*>(argument);
    // The stop flag ends the loop if a signal was lost and the total is never reached.
    while (!waiters->stop.load() && waiters->taken.load() < TimedWaiters::kSignals)
        if (waiters->semaphore.WaitForSignal(20000))
            waiters->taken.fetch_add(1);
    return nullptr;
}

// Waits that run out race the signals: every signal is taken exactly once, none is lost to a
// waiter that left, and the count ends at 0.
TEST(CappedSemaphoreTest, SignalsRacingTimedOutWaitsAreEachTakenOnce)
{
    constexpr int kThreads = 4;
    TimedWaiters waiters;
    Thread threads[kThreads];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(&TakeWithShortWaits, &waiters));
    for (int i = 0; i < TimedWaiters::kSignals; ++i)
    {
        // Spaced about as far apart as the waits last, so that many arrive as a wait runs out.
        waiters.semaphore.Signal(1);
        Thread::Sleep(0.00002);
    }
    // Gives the workers at least 20000 x 0.5 ms = 10 s to catch up, so a lost signal fails the
    // check below instead of hanging.
    for (int i = 0; i < 20000 && waiters.taken.load() < TimedWaiters::kSignals; ++i)
        Thread::Sleep(0.0005);
    waiters.stop.store(true);
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(waiters.taken.load(), TimedWaiters::kSignals);
    EXPECT_EQ(waiters.semaphore.GetCount(), 0);
}
} // namespace
