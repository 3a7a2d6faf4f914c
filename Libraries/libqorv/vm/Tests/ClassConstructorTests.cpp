// Class constructors over a started runtime: once per class, re-entry on the running thread,
// threads that wait for each other's classes, and failures that every later use sees.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "TestSupport/LogCapture.h"

namespace qorv::vm::test
{

namespace
{

// Drives Runtime::ClassInit over classes of a started test program and checks the state words,
// static storage and exceptions it leaves behind. Most tests set a class up, install a hook that
// the program's class constructors run, then call ClassInit from one or more attached threads.
// Atomic flags and counters shared between the hook and the test body force the order in which the
// threads meet. The hook has to be in place before the first ClassInit, because a constructor runs
// once and its outcome stays with the class.
class ClassConstructorTest : public StartedRuntimeTest
{
protected:
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, so the hook goes before the base
        // class stops the runtime; a constructor run after this point cannot call into a finished
        // frame.
        SetRuntimeProgramCctorHook(nullptr);
        StartedRuntimeTest::TearDown();
    }

    // Sets the class up without running its constructor, so a test can install its hook afterwards
    // and still see the run.
    QorvClass* Hook(meta::TypeDefId id) const
    {
        QorvClass* klass = ClassOf(id);
        Class::Init(klass);
        return klass;
    }

    // Reads the start of the static storage as an int32, so it needs a class that has been set up
    // (staticFields not null) and whose first static is an int32.
    static int32_t& Value(QorvClass* klass) { return *static_cast<int32_t*>(klass->staticFields); }
};

// Has no time limit: the caller must be sure that another thread sets the flag.
void WaitFor(const std::atomic<bool>& flag)
{
    while (!flag.load())
        std::this_thread::yield();
}

// Waits until `count` reaches `expected`; a run that never gets there is a deadlock, which ends the
// test program instead of hanging it.
void ExpectReached(const std::atomic<int>& count, int expected)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count.load() < expected)
    {
        if (std::chrono::steady_clock::now() > limit)
        {
            // Recording the failure is not enough: the test would go on to join threads that never
            // end.
            ADD_FAILURE() << "the class constructors wait for each other forever";
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// First in the file: the collector's stop-the-world under the thread sanitizer needs no threads of
// earlier tests to have come and gone.
TEST_F(ClassConstructorTest, AFailureSurvivesACollection)
{
    QorvClass* a = Hook(m_Program->hookA);
    SetRuntimeProgramCctorHook([](QorvClass*)
                               { Exception::Raise(Exception::GetInvalidOperationException("kept")); });
    EXPECT_NE(Raised([&] { Runtime::ClassInit(a); }), nullptr);
    // The first exception was only compared with null and the test keeps no reference to it, so
    // the class itself has to keep it and its inner exception alive through the collection.
    gc::GarbageCollector::Collect();
    QorvException* again = Raised([&] { Runtime::ClassInit(a); });
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->innerException, nullptr);
    EXPECT_EQ(Utf8(again->innerException->message), "kept");
}

TEST_F(ClassConstructorTest, AClassWithoutConstructorKeepsItsStateWords)
{
    QorvClass* dog = ClassOf(m_Program->dog);
    Class::Init(dog);
    ASSERT_FALSE(dog->hasClassConstructor);
    Runtime::ClassInit(dog);
    // With no constructor to run, ClassInit marks nothing. "Not finished" therefore does not mean
    // that a constructor is pending unless hasClassConstructor is set.
    EXPECT_EQ(dog->cctorStarted, 0u);
    EXPECT_EQ(dog->cctorFinished, kCctorNotFinished);
    EXPECT_EQ(dog->cctorThread, 0u);
}

TEST_F(ClassConstructorTest, TheRunningThreadReentersWithoutWaiting)
{
    QorvClass* a = Hook(m_Program->hookA);
    int runs = 0;
    SetRuntimeProgramCctorHook(
        [&](QorvClass* klass)
        {
            ++runs;
            // Reading its own statics from inside its constructor comes back at once.
            Runtime::ClassInit(klass);
            Value(klass) += 5;
            // The nested call returned although the class is still unfinished: only the running
            // thread may pass at this stage.
            EXPECT_EQ(klass->cctorFinished, kCctorNotFinished);
        });
    Runtime::ClassInit(a);
    Runtime::ClassInit(a);
    EXPECT_EQ(runs, 1);
    // One run adds 5 to a zeroed static; a second run would have made it 10.
    EXPECT_EQ(Value(a), 5);
    EXPECT_EQ(a->cctorFinished, kCctorSucceeded);
    EXPECT_EQ(a->cctorThread, 0u);
}

TEST_F(ClassConstructorTest, ASecondThreadWaitsUntilTheConstructorHasRun)
{
    QorvClass* a = Hook(m_Program->hookA);
    std::atomic<bool> started{false}, release{false};
    SetRuntimeProgramCctorHook(
        [&](QorvClass* klass)
        {
            started = true;
            WaitFor(release);
            Value(klass) = 11;
        });
    AttachedThread runner([&] { Runtime::ClassInit(a); });
    // The runner must own the constructor before the waiter starts, or the waiter could run it
    // itself and there would be no wait to observe.
    WaitFor(started);
    std::atomic<int> seen{-1};
    AttachedThread waiter(
        [&]
        {
            Runtime::ClassInit(a);
            seen = Value(a);
        });
    // Gives the waiter time to reach its wait. A slow waiter leaves -1 in place as well, so timing
    // alone cannot fail the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seen.load(), -1) << "the waiter returned before the constructor finished";
    release = true;
    runner.Join();
    waiter.Join();
    EXPECT_EQ(seen.load(), 11);
}

TEST_F(ClassConstructorTest, ConstructorsThatNeedEachOthersClassOnTwoThreadsBothFinish)
{
    QorvClass* a = Hook(m_Program->hookA);
    QorvClass* b = Hook(m_Program->hookB);
    std::atomic<bool> aStarted{false}, bStarted{false};
    std::atomic<int> finished{0};
    SetRuntimeProgramCctorHook(
        [&](QorvClass* klass)
        {
            const bool isA = klass == a;
            (isA ? aStarted : bStarted) = true;
            // Neither constructor goes on until both have started, so each class is held by its
            // own thread and the next two calls close the cycle.
            WaitFor(isA ? bStarted : aStarted);
            // To break the cycle, one of these calls has to return before the other class's
            // constructor has finished, so the hook reads nothing from that class.
            Runtime::ClassInit(isA ? b : a);
            Value(klass) = isA ? 1 : 2;
        });
    LogCapture log;
    AttachedThread first(
        [&]
        {
            Runtime::ClassInit(a);
            ++finished;
        });
    AttachedThread second(
        [&]
        {
            Runtime::ClassInit(b);
            ++finished;
        });
    ExpectReached(finished, 2);
    first.Join();
    second.Join();
    // The text stops before the class's last letter because either thread may be the one that
    // finds the cycle.
    EXPECT_TRUE(log.Contains("Class constructors wait for each other across threads: 'Game.Hook"));
    EXPECT_EQ(Value(a), 1);
    EXPECT_EQ(Value(b), 2);
    EXPECT_EQ(a->cctorFinished, kCctorSucceeded);
    EXPECT_EQ(b->cctorFinished, kCctorSucceeded);
}

TEST_F(ClassConstructorTest, AWaitThroughAThirdThreadIsBrokenToo)
{
    // A waits for B, B for C, C for A, each constructor on its own thread.
    QorvClass* classes[] = {Hook(m_Program->hookA), Hook(m_Program->hookB), Hook(m_Program->hookC)};
    std::atomic<int> started{0}, finished{0};
    SetRuntimeProgramCctorHook(
        [&](QorvClass* klass)
        {
            const int index = klass == classes[0] ? 0 : klass == classes[1] ? 1 : 2;
            ++started;
            // Holds all three constructors until each has its own thread; otherwise one thread
            // could run another's class nested and no cycle would form.
            while (started.load() < 3)
                std::this_thread::yield();
            // Index 2 wraps to (2 + 1) % 3 = 0, which closes the ring.
            Runtime::ClassInit(classes[(index + 1) % 3]);
            Value(klass) = index + 10;
        });
    AttachedThread t0(
        [&]
        {
            Runtime::ClassInit(classes[0]);
            ++finished;
        });
    AttachedThread t1(
        [&]
        {
            Runtime::ClassInit(classes[1]);
            ++finished;
        });
    AttachedThread t2(
        [&]
        {
            Runtime::ClassInit(classes[2]);
            ++finished;
        });
    ExpectReached(finished, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Value(classes[i]), i + 10);
}

TEST_F(ClassConstructorTest, AFailureIsRaisedOnEveryUseAndOnWaitingThreads)
{
    QorvClass* a = Hook(m_Program->hookA);
    std::atomic<bool> started{false};
    int runs = 0;
    SetRuntimeProgramCctorHook(
        [&](QorvClass*)
        {
            ++runs;
            started = true;
            // Leaves the waiter time to arrive while the constructor still runs. If it comes later
            // it gets the stored failure, so the checks hold either way.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Exception::Raise(Exception::GetInvalidOperationException("hook failed"));
        });
    QorvException* onRunner = nullptr;
    AttachedThread runner([&] { onRunner = Raised([&] { Runtime::ClassInit(a); }); });
    WaitFor(started);
    QorvException* onWaiter = nullptr;
    AttachedThread waiter([&] { onWaiter = Raised([&] { Runtime::ClassInit(a); }); });
    runner.Join();
    waiter.Join();

    ASSERT_NE(onRunner, nullptr);
    EXPECT_EQ(ClassName(onRunner), "TypeInitializationException");
    EXPECT_EQ(Utf8(onRunner->message), "The type initializer for 'Game.HookA' threw an exception.");
    ASSERT_NE(onRunner->innerException, nullptr);
    EXPECT_EQ(Utf8(onRunner->innerException->message), "hook failed");
    // Compares pointers: the waiter gets the very same exception object, not an equal one.
    EXPECT_EQ(onWaiter, onRunner);

    // Later uses on any thread: the same exception, the constructor not run again.
    EXPECT_EQ(Raised([&] { Runtime::ClassInit(a); }), onRunner);
    // Creating an object is a use of the class too and meets the stored failure.
    EXPECT_EQ(Raised([&] { Object::New(a); }), onRunner);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(a->cctorFinished, kCctorFailed);
    EXPECT_EQ(a->cctorThread, 0u);
}

// A static field is a first use of its class: the class constructor call and the runtime's
// store reach a class the program has not used yet, set it up and run its constructor first.
TEST_F(ClassConstructorTest, StaticFieldAccessInitialisesAClassNotUsedBefore)
{
    QorvClass* config = ClassOf(m_Program->config);
    ASSERT_EQ(config->staticFields, nullptr); // not set up yet
    Runtime::ClassInit(config);
    ASSERT_NE(config->staticFields, nullptr);
    EXPECT_EQ(Value(config), 42);

    int runs = 0;
    SetRuntimeProgramCctorHook([&](QorvClass*) { ++runs; });
    // Taken with ClassOf and not Hook, which would already set the class up.
    QorvClass* b = ClassOf(m_Program->hookB);
    ASSERT_EQ(b->staticFields, nullptr);
    Runtime::ClassInit(b);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(b->cctorFinished, kCctorSucceeded);
    ASSERT_NE(b->staticFields, nullptr);

    QorvClass* c = ClassOf(m_Program->hookC);
    ASSERT_EQ(c->staticFields, nullptr);
    const int32_t stored = 7;
    ASSERT_TRUE(Field::StaticSetValue(Class::GetFieldFromName(c, "value"), &stored));
    EXPECT_EQ(runs, 2);
    // The constructor ran before the store (runs went from 1 to 2), and the stored 7 is what
    // remains.
    EXPECT_EQ(Value(c), 7);
}

} // namespace

} // namespace qorv::vm::test
