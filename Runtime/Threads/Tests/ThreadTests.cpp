/*
 * Runs real threads to check the whole life of a Thread: start, name, temporary stack, priority,
 * quit flag, join and sleep. Entry functions report through a struct on the test's stack, which
 * the test reads once the thread is joined or, for atomic flags, at any time. Tests that need a
 * thread to stay alive park it on a semaphore or in a loop that polls the quit flag. Join errors
 * are checked through captured log messages, so each capture must begin before the call it
 * watches.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "TestSupport/LogCapture.h"

namespace
{
void* ReturnsUserData(void* userData)
{
    return userData;
}

TEST(ThreadTest, RunsTheEntryAndJoins)
{
    std::atomic<int> ran{0};
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void*
        {
            static_cast<std::atomic<int>*>(data)->fetch_add(1);
            return nullptr;
        },
        &ran));
    thread.WaitForExit();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_FALSE(thread.IsRunning());
    // The join also clears the handle, which is how Run and the destructor know that nothing is
    // left to join.
    EXPECT_FALSE(thread.GetHandle().IsValid());
}

struct QuitLoop
{
    // Must be set before Run, since the loop reads it as soon as it starts.
    Thread* thread;
    Semaphore started;
    int rounds = 0;
    // Set when the loop ended because the quit flag was raised, not because it gave up.
    std::atomic<bool> sawQuit{false};
};

// Loops until the thread is asked to quit, or gives up after 10 seconds so that a quit signal
// that never comes fails a test instead of hanging it.
void* LoopUntilQuit(void* argument)
{
    QuitLoop* loop = static_cast<QuitLoop*>(argument);
    // Tells the test that the loop has been reached. IsRunning() cannot show that, because Run
    // sets it before the thread exists.
    loop->started.Signal();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!loop->thread->IsQuitSignaled())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return nullptr;
        ++loop->rounds;
        Thread::Sleep(0.0001);
    }
    loop->sawQuit.store(true);
    return nullptr;
}

TEST(ThreadTest, WaitForExitSignalsQuitToARunningThread)
{
    Thread thread;
    QuitLoop loop;
    loop.thread = &thread;
    // The last argument is the platform stack, 256 KiB here; the temporary stack has its own
    // setter.
    ASSERT_TRUE(thread.Run(&LoopUntilQuit, &loop, 256 * 1024));
    loop.started.WaitForSignal();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
    // The flag stays raised after the join, until the next Run.
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_TRUE(loop.sawQuit.load());
    EXPECT_FALSE(thread.IsRunning());

    // Run clears the quit flag again.
    ASSERT_TRUE(thread.Run(&ReturnsUserData, nullptr));
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(false);
}

struct NameProbe
{
    // Linux needs room for 16 bytes here, 15 characters and the terminator; a smaller buffer makes
    // the call fail.
    char name[32];
};

void* ReadOwnName(void* argument)
{
    NameProbe* probe = static_cast<NameProbe*>(argument);
    pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
    return nullptr;
}

TEST(ThreadTest, NamesAreCutTo15Characters)
{
    NameProbe probe{};
    Thread thread;
    thread.SetName("VexelGfxDeviceWorker");
    ASSERT_TRUE(thread.Run(&ReadOwnName, &probe));
    thread.WaitForExit();
    // Five letters of "Vexel", three of "Gfx", six of "Device" and the W make 15. The Thread
    // itself keeps the full text.
    EXPECT_STREQ(probe.name, "VexelGfxDeviceW");
    EXPECT_STREQ(thread.GetName(), "VexelGfxDeviceWorker");

    Thread shortName;
    shortName.SetName("Worker Thread");
    ASSERT_TRUE(shortName.Run(&ReadOwnName, &probe));
    shortName.WaitForExit();
    EXPECT_STREQ(probe.name, "Worker Thread");
}

struct TempStackProbe
{
    // Stays 0 when the thread finds no temporary stack, which then fails the comparison in the
    // test.
    size_t blockSize = 0;
};

void* MeasureTempStack(void* argument)
{
    if (StackAllocator* stack = TLSAllocator::GetCurrentThreadStack())
        static_cast<TempStackProbe*>(argument)->blockSize = stack->GetBlockSize();
    return nullptr;
}

TEST(ThreadTest, EachThreadGetsATemporaryStackOfItsSize)
{
    TempStackProbe probe;
    Thread thread;
    ASSERT_TRUE(thread.Run(&MeasureTempStack, &probe));
    thread.WaitForExit();
    EXPECT_EQ(probe.blockSize, Thread::kDefaultTempStackSize);

    // Takes effect at the next Run, when the new thread sets up its stack with this size.
    thread.SetTempStackSize(256 * 1024);
    ASSERT_TRUE(thread.Run(&MeasureTempStack, &probe));
    thread.WaitForExit();
    EXPECT_EQ(probe.blockSize, 256u * 1024u);
}

TEST(ThreadTest, DefaultsAndCurrentThreadID)
{
    Thread thread;
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    EXPECT_EQ(thread.GetTempStackSize(), 65536u);
    EXPECT_EQ(thread.GetName(), nullptr);
    EXPECT_TRUE(pthread_equal(Thread::CurrentThreadID(), pthread_self()));
}

struct PriorityCase
{
    ThreadPriority priority;
    int minimum, maximum, creation;
    int expected;
};

TEST(ThreadPriorityTest, EnginePrioritiesMapOntoThePolicyRange)
{
    // High gives the maximum, normal the creation priority and low the minimum. Below normal lies
    // halfway between minimum and creation, rounded down: 1 + (40 - 1) / 2 = 20, and 1 + (42 - 1)
    // / 2 = 21. With a range of 0 to 0 the results are 0.
    const PriorityCase cases[] = {
        {kHighPriority, 1, 99, 40, 99},        {kNormalPriority, 1, 99, 40, 40},
        {kBelowNormalPriority, 1, 99, 40, 20}, {kBelowNormalPriority, 1, 99, 42, 21},
        {kLowPriority, 1, 99, 40, 1},          {ThreadPriority(3), 1, 99, 40, 1},
        {kBelowNormalPriority, 0, 0, 0, 0},    {kHighPriority, 0, 0, 0, 0},
    };
    for (const PriorityCase& c : cases)
        EXPECT_EQ(ThreadHandle::ComputePlatformPriority(c.priority, c.minimum, c.maximum, c.creation),
                  c.expected)
            << "priority " << c.priority << " creation " << c.creation;
}

// Keeps a thread alive until the test signals, so its scheduling can be read and changed
// meanwhile.
struct Parked
{
    Semaphore release;
};

void* WaitForRelease(void* argument)
{
    static_cast<Parked*>(argument)->release.WaitForSignal();
    return nullptr;
}

// Asks the system rather than the Thread object, so it shows what was really applied. The thread
// must not have been joined yet, as its handle is used.
int SchedulingPriorityOf(Thread& thread)
{
    int policy = 0;
    sched_param parameters{};
    pthread_getschedparam(thread.GetHandle().GetPlatformThread(), &policy, &parameters);
    return parameters.sched_priority;
}

// Under the ordinary time-sharing policy every priority maps to 0; the thread still keeps its
// creation priority and nothing fails.
TEST(ThreadPriorityTest, TimeSharingThreadKeepsItsOnlyPriority)
{
    Parked parked;
    Thread thread;
    ASSERT_TRUE(thread.Run(&WaitForRelease, &parked));
    EXPECT_EQ(thread.GetHandle().GetCreationPriority(), SchedulingPriorityOf(thread));
    thread.SetPriority(kBelowNormalPriority);
    EXPECT_EQ(thread.GetPriority(), kBelowNormalPriority);
    EXPECT_EQ(SchedulingPriorityOf(thread), thread.GetHandle().GetCreationPriority());
    parked.release.Signal();
    thread.WaitForExit();
}

// With a real-time policy the range is wide enough to see the mapping on a live thread. The
// new thread inherits the policy of the thread that creates it; that needs privileges the
// test run may not have.
TEST(ThreadPriorityTest, RealTimeThreadMovesWithinItsRange)
{
    int oldPolicy = 0;
    sched_param oldParameters{};
    pthread_getschedparam(pthread_self(), &oldPolicy, &oldParameters);
    sched_param realTime{};
    realTime.sched_priority = 11;
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &realTime) != 0)
        GTEST_SKIP() << "no permission for a real-time policy";

    Parked parked;
    Thread thread;
    // Kept in a variable so that the test thread gets its old policy back before a failed ASSERT
    // can leave the function.
    const bool started = thread.Run(&WaitForRelease, &parked);
    pthread_setschedparam(pthread_self(), oldPolicy, &oldParameters);
    ASSERT_TRUE(started);

    const int minimum = sched_get_priority_min(SCHED_RR);
    const int maximum = sched_get_priority_max(SCHED_RR);
    EXPECT_EQ(thread.GetHandle().GetCreationPriority(), 11);
    thread.SetPriority(kNormalPriority);
    EXPECT_EQ(SchedulingPriorityOf(thread), 11);
    thread.SetPriority(kBelowNormalPriority);
    // With the Linux range of 1 to 99 this is 1 + (11 - 1) / 2 = 6.
    EXPECT_EQ(SchedulingPriorityOf(thread), minimum + (11 - minimum) / 2);
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(SchedulingPriorityOf(thread), minimum);
    thread.SetPriority(kHighPriority);
    EXPECT_EQ(SchedulingPriorityOf(thread), maximum);
    // Back to the creation priority of 11, so the earlier changes have not replaced the stored
    // value.
    thread.SetPriority(kNormalPriority);
    EXPECT_EQ(SchedulingPriorityOf(thread), 11);

    parked.release.Signal();
    thread.WaitForExit();
}

struct SelfJoin
{
    Thread* thread;
    Semaphore go;
};

void* JoinItself(void* argument)
{
    SelfJoin* data = static_cast<SelfJoin*>(argument);
    // Waits until Run has returned, so the handle is complete.
    data->go.WaitForSignal();
    // Joins through the handle, because WaitForExit would also raise the quit flag and mark the
    // thread as not running.
    data->thread->GetHandle().Join(data->thread->GetName());
    return nullptr;
}

TEST(ThreadJoinTest, SelfJoinLogsBothErrorsAndTheOwnerCanStillJoin)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("Joiner");
    SelfJoin data{&thread, {}};
    ASSERT_TRUE(thread.Run(&JoinItself, &data));
    data.go.Signal();
    thread.WaitForExit();
    // The failed self-join left the handle usable, so the owner's join could complete and clear
    // it.
    EXPECT_FALSE(thread.GetHandle().IsValid());

    // One message comes from the check for a self-join, the other carries the error code of the
    // join that was attempted all the same.
    ASSERT_EQ(capture.Messages().size(), 2u);
    EXPECT_EQ(capture.Messages()[0].message, "***Thread 'Joiner' tried to join itself!***");
    EXPECT_EQ(capture.Messages()[0].mode, kLogModeError);
    EXPECT_EQ(capture.Messages()[1].message, "Error joining threads: " + std::to_string(EDEADLK));
    EXPECT_EQ(capture.Messages()[1].mode, kLogModeError);
}

TEST(ThreadJoinTest, JoiningAnAlreadyJoinedThreadReturnsQuietly)
{
    Thread thread;
    ASSERT_TRUE(thread.Run(&ReturnsUserData, nullptr));
    thread.WaitForExit();
    LogCapture capture;
    // The handle is already cleared, so this wait and the direct Join below have nothing to do and
    // must log nothing.
    thread.WaitForExit();
    thread.GetHandle().Join("again");
    EXPECT_TRUE(capture.Messages().empty());

    // A handle that never had a thread behaves like one already joined.
    ThreadHandle never;
    never.Join("never");
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(ThreadJoinTest, RunWhileRunningIsRefusedAndAFinishedThreadIsJoinedFirst)
{
    Parked parked;
    Thread thread;
    thread.SetName("Busy");
    ASSERT_TRUE(thread.Run(&WaitForRelease, &parked));
    {
        // Scoped so that this capture has ended before the second one begins.
        LogCapture capture;
        EXPECT_FALSE(thread.Run(&ReturnsUserData, nullptr));
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_EQ(capture.Messages()[0].message, "Thread 'Busy' is already running");
    }
    parked.release.Signal();
    // IsRunning() turns false when the entry has returned, but the handle stays valid until a
    // join.
    while (thread.IsRunning())
        Thread::Sleep(0);
    // Finished but not joined: the new run joins the old thread first.
    LogCapture capture;
    ASSERT_TRUE(thread.Run(&ReturnsUserData, nullptr));
    thread.WaitForExit();
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(ThreadJoinTest, DestroyingARunningThreadSignalsQuitAndJoins)
{
    // Declared outside the inner scope, so it outlives the thread and can be read after the
    // destructor.
    QuitLoop loop;
    {
        Thread thread;
        loop.thread = &thread;
        ASSERT_TRUE(thread.Run(&LoopUntilQuit, &loop));
        loop.started.WaitForSignal();
    }
    // The destructor returned, so the thread has ended: it must have ended on the quit signal.
    EXPECT_TRUE(loop.sawQuit.load());
}

TEST(ThreadSleepTest, IntervalIsWholeSecondsAndWholeMicroseconds)
{
    timespec interval{};
    ASSERT_TRUE(Thread::SleepInterval(1.5, interval));
    // 1.5 splits into 1 whole second and 0.5 x 1e6 = 500000 microseconds, which is 500000000 ns.
    EXPECT_EQ(interval.tv_sec, 1);
    EXPECT_EQ(interval.tv_nsec, 500000000);

    ASSERT_TRUE(Thread::SleepInterval(0.0100004, interval));
    // 0.0100004 s is 10000.4 microseconds, cut to 10000.
    EXPECT_EQ(interval.tv_sec, 0);
    EXPECT_EQ(interval.tv_nsec, 10000000); // the sub-microsecond part is dropped

    ASSERT_TRUE(Thread::SleepInterval(0, interval));
    EXPECT_EQ(interval.tv_sec, 0);
    EXPECT_EQ(interval.tv_nsec, 0);

    EXPECT_FALSE(Thread::SleepInterval(-1, interval));
    EXPECT_FALSE(Thread::SleepInterval(std::nan(""), interval));
    // Far more seconds than time_t can hold, so the value is capped before the conversion.
    ASSERT_TRUE(Thread::SleepInterval(1e300, interval));
    EXPECT_GT(interval.tv_sec, 0);
    EXPECT_LT(interval.tv_nsec, 1000000000);

    // Sleeps that must not block.
    Thread::Sleep(-5);
    Thread::Sleep(std::nan(""));
    Thread::Sleep(0);
}
} // namespace
