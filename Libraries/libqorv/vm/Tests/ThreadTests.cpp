// Managed threads over a started runtime: attaching and ids, thread-static blocks per thread,
// names, abort and interruption delivered through the OS layer's asynchronous calls, the
// thread-exit hook and the shutdown of all threads.
#include <gtest/gtest.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/gc/Tests/CollectionSupport.h"
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Runtime/Memory/MemoryManager.h"

namespace qorv::vm::test
{

namespace
{

using ThreadTest = StartedRuntimeTest;

// Runs body on a new native thread attached to the runtime, detaching it afterwards.
template <class F> void RunAttached(F body)
{
    std::thread(
        [&]
        {
            QorvThread* thread = Thread::Attach(Domain::GetRoot());
            body(thread);
            Thread::Detach(thread);
        })
        .join();
}

TEST_F(ThreadTest, AttachingGivesEachNativeThreadOneObjectAndTheNextId)
{
    QorvThread* main = Thread::Current();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->object.klass, qorv_defaults.threadClass);
    EXPECT_EQ(Thread::Attach(Domain::GetRoot()), main);
    EXPECT_EQ(main->nativeThreadId, os::Thread::CurrentThreadId());
    EXPECT_EQ(main->apartmentState, os::Thread::kApartmentMultiThreaded);
    EXPECT_NE(main->syncLock, nullptr);
    EXPECT_EQ(main->currentContext, Domain::GetRoot()->defaultContext);
    EXPECT_EQ(Domain::ContextGet(), Domain::GetRoot()->defaultContext);

    EXPECT_EQ(Thread::GetThreadCount(), 2); // this thread and the finaliser thread
    int32_t first = 0, second = 0;
    RunAttached(
        [&](QorvThread* thread)
        {
            first = thread->managedId;
            const uint64_t before = Object::GetAllocatedObjectCount();
            EXPECT_EQ(Thread::Attach(Domain::GetRoot()), thread); // no second object
            EXPECT_EQ(Object::GetAllocatedObjectCount(), before);
            EXPECT_EQ(Thread::GetThreadCount(), 3);
        });
    RunAttached([&](QorvThread* thread) { second = thread->managedId; });
    EXPECT_GT(first, main->managedId);
    EXPECT_EQ(second, first + 1); // ids are never reused
    EXPECT_EQ(Thread::GetThreadCount(), 2);
}

TEST_F(ThreadTest, AThreadStaticSlotHasItsOwnBlockOnEveryThread)
{
    constexpr int kThreads = 3;
    os::Event attached[kThreads] = {os::Event(true), os::Event(true), os::Event(true)};
    os::Event slotMade(true);
    std::atomic<int32_t> slot{-1};
    int64_t seen[kThreads] = {};
    void* blocks[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                QorvThread* thread = Thread::Attach(Domain::GetRoot());
                attached[i].Set();
                slotMade.Wait();
                auto* block = static_cast<int64_t*>(Thread::GetThreadStaticData(slot.load()));
                blocks[i] = block;
                EXPECT_EQ(*block, 0);
                *block = 100 + i;
                std::this_thread::yield();
                seen[i] = *static_cast<int64_t*>(Thread::GetThreadStaticData(slot.load()));
                Thread::Detach(thread);
            });
    for (os::Event& event : attached)
        event.Wait();
    // Registered while the three threads are attached: each has a block at once.
    slot.store(Thread::AllocThreadStaticData(sizeof(int64_t)));
    slotMade.Set();
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(seen[i], 100 + i);
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_NE(blocks[1], blocks[2]);
    EXPECT_NE(blocks[0], blocks[2]);

    // A thread attached later gets blocks for every registered slot.
    RunAttached([&](QorvThread*)
                { EXPECT_EQ(*static_cast<int64_t*>(Thread::GetThreadStaticData(slot.load())), 0); });
}

TEST_F(ThreadTest, ClassesWithThreadStaticFieldsGetASlot)
{
    QorvClass* statics = MetadataCache::GetClassFromTypeIndex(m_Built->TypeIndex(m_Program->staticsOfInt));
    Class::Init(statics);
    ASSERT_GE(statics->threadStaticFieldsOffset, 0);
    auto* mine = static_cast<int32_t*>(Thread::GetThreadStaticData(statics->threadStaticFieldsOffset));
    *mine = 7;
    RunAttached(
        [&](QorvThread*)
        {
            auto* theirs =
                static_cast<int32_t*>(Thread::GetThreadStaticData(statics->threadStaticFieldsOffset));
            EXPECT_NE(theirs, mine);
            EXPECT_EQ(*theirs, 0);
        });
}

TEST_F(ThreadTest, TooManyThreadStaticSlotsEndTheProcessWithAMessage)
{
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO); // the log goes to standard output
            for (int i = 0; i <= Thread::kThreadStaticSlots; ++i)
                Thread::AllocThreadStaticData(4);
        },
        "cannot register more than 2048 thread-static blocks");
}

TEST_F(ThreadTest, NamesAreSetOnce)
{
    QorvThread* main = Thread::Current();
    RunAttached(
        [&](QorvThread* thread)
        {
            Thread::SetName(thread, String::New("Loader"));
            ASSERT_NE(thread->name, nullptr);
            EXPECT_EQ(std::u16string(thread->name), u"Loader");
            EXPECT_EQ(thread->nameLength, 6);
            QorvException* again = Raised([&] { Thread::SetName(thread, String::New("Other")); });
            EXPECT_EQ(ClassName(again), "InvalidOperationException");
            EXPECT_EQ(Utf8(again != nullptr ? again->message : nullptr), "Thread name can only be set once.");
            EXPECT_EQ(std::u16string(thread->name), u"Loader");
        });
    EXPECT_NE(main, nullptr);
}

int64_t RuntimeNativeBytes()
{
    return GetMemoryManager().GetLabelStatistics(kMemCil).bytes;
}

// The name buffer (and the lock) belong to the thread object: once the object is collected they
// are released, so threads that come and go do not leak native memory.
TEST_F(ThreadTest, ACollectedThreadObjectReleasesItsName)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    const std::string name(4000, 'n');
    const int64_t nameBytes = int64_t(sizeof(char16_t)) * int64_t(name.size());
    const int64_t before = RuntimeNativeBytes();
    RunAttached([&](QorvThread* thread) { Thread::SetName(thread, String::New(name.c_str())); });
    EXPECT_GE(RuntimeNativeBytes(), before + nameBytes);
    // A conservative scan may see a stale copy of the object's address, also on the attached
    // thread's stack while that thread is still ending on a busy machine; collect again then.
    for (int round = 0; round < 20 && RuntimeNativeBytes() >= before + nameBytes; ++round)
    {
        if (round > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gc::GarbageCollector::Collect();
        gc::GarbageCollector::WaitForPendingFinalizers();
    }
    EXPECT_LT(RuntimeNativeBytes(), before + nameBytes);
}

TEST_F(ThreadTest, AbortIsDeliveredAtTheTargetsNextInterruptibleWait)
{
    os::Event attached(true), requested(true);
    QorvThread* target = nullptr;
    QorvException* raised = nullptr;
    std::thread worker(
        [&]
        {
            target = Thread::Attach(Domain::GetRoot());
            attached.Set();
            requested.Wait(); // not interruptible: the abort stays pending
            os::Event never(true);
            raised = Raised([&] { never.Wait(10000, true); });
            Thread::Detach(target);
        });
    attached.Wait();
    EXPECT_TRUE(Thread::RequestAbort(target));
    EXPECT_FALSE(Thread::RequestAbort(target)); // already pending
    EXPECT_TRUE(Thread::GetState(target) & Thread::kStateAbortRequested);
    requested.Set();
    worker.join();
    EXPECT_EQ(ClassName(raised), "ThreadAbortException");
    EXPECT_EQ(target->abortException, raised);
    EXPECT_FALSE(Thread::GetState(target) & Thread::kStateAbortRequested);
    // An abort was requested, so resetting it raises nothing.
    EXPECT_EQ(Raised([&] { Thread::ResetAbort(target); }), nullptr);
}

TEST_F(ThreadTest, AbortOfAThreadThatNeverRanAndResetWithoutAnAbort)
{
    auto* unstarted = reinterpret_cast<QorvThread*>(Object::New(qorv_defaults.threadClass));
    Thread::Setup(unstarted);
    unstarted->state = Thread::kStateUnstarted;
    EXPECT_TRUE(Thread::RequestAbort(unstarted));
    EXPECT_TRUE(Thread::GetState(unstarted) & Thread::kStateAborted);

    auto* stopped = reinterpret_cast<QorvThread*>(Object::New(qorv_defaults.threadClass));
    Thread::Setup(stopped);
    stopped->state = Thread::kStateStopped;
    EXPECT_FALSE(Thread::RequestAbort(stopped));

    QorvException* reset = Raised([&] { Thread::ResetAbort(Thread::Current()); });
    EXPECT_EQ(ClassName(reset), "ThreadStateException");
    EXPECT_EQ(Utf8(reset != nullptr ? reset->message : nullptr),
              "Unable to reset abort because no abort was requested.");
}

TEST_F(ThreadTest, InterruptionRaisesOnlyDuringAManagedWait)
{
    os::Event attached(true), firstRequest(true), secondRequest(true), waiting(true);
    QorvThread* target = nullptr;
    QorvException* duringPlainWait = nullptr;
    QorvException* duringMonitorWait = nullptr;
    int32_t flagAfterPlainWait = -1;
    bool heldAfterInterrupt = false;
    QorvObject* lock = Object::New(qorv_defaults.objectClass);
    std::thread worker(
        [&]
        {
            target = Thread::Attach(Domain::GetRoot());
            attached.Set();
            firstRequest.Wait();
            // The check runs here, but the waiting bit is clear: nothing is raised.
            os::Event never(true);
            duringPlainWait = Raised([&] { never.Wait(50, true); });
            flagAfterPlainWait = target->interruptionRequested;
            waiting.Set();
            secondRequest.Wait();
            Monitor::Enter(lock);
            duringMonitorWait = Raised([&] { Monitor::Wait(lock, 10000); });
            heldAfterInterrupt = Monitor::IsAcquired(lock);
            Monitor::Exit(lock);
            Thread::Detach(target);
        });
    attached.Wait();
    Thread::RequestInterrupt(target);
    firstRequest.Set();
    waiting.Wait();
    EXPECT_EQ(duringPlainWait, nullptr);
    EXPECT_EQ(flagAfterPlainWait, 1);

    secondRequest.Set();
    // Once the worker waits on the monitor, the lock is free and its waiting bit is set.
    while (!(Thread::GetState(target) & Thread::kStateWaitSleepJoin) || Monitor::IsAcquired(lock))
        std::this_thread::yield();
    Thread::RequestInterrupt(target);
    worker.join();
    EXPECT_EQ(ClassName(duringMonitorWait), "ThreadInterruptedException");
    EXPECT_TRUE(heldAfterInterrupt);
    EXPECT_EQ(target->interruptionRequested, 0);
}

// What finalisers saw of their thread, while a test watches (null otherwise: objects a
// conservative scan kept alive may be finalised during later tests).
struct FinalizerSightings
{
    int32_t slot = -1;
    int64_t* mainBlock = nullptr;
    std::atomic<int> runs{0};
    std::atomic<int> onTheirManagedThread{0};
    std::atomic<int> withABlockOfTheirOwn{0};
};
std::atomic<FinalizerSightings*> g_Sightings{nullptr};

void RecordFinalizerThread(void*, void*)
{
    FinalizerSightings* seen = g_Sightings.load();
    if (seen == nullptr)
        return;
    QorvThread* thread = Thread::Current();
    if (thread != nullptr && thread->nativeThreadId == os::Thread::CurrentThreadId())
    {
        seen->onTheirManagedThread.fetch_add(1);
        auto* block = static_cast<int64_t*>(Thread::GetThreadStaticData(seen->slot));
        if (block != nullptr && block != seen->mainBlock)
        {
            *block += 1;
            seen->withABlockOfTheirOwn.fetch_add(1);
        }
    }
    seen->runs.fetch_add(1);
}

// In a frame of its own, so that the test's frame keeps no copy of the objects' addresses.
[[gnu::noinline]] void MakeWatchedGarbage(int count)
{
    for (int i = 0; i < count; ++i)
        gc::GarbageCollector::RegisterFinalizerWithCallback(Object::New(qorv_defaults.objectClass),
                                                            &RecordFinalizerThread, nullptr);
}

// Finalisers run on a managed thread: the finaliser thread is attached, so a finaliser finds its
// thread and reads thread-static fields from that thread's own blocks.
TEST_F(ThreadTest, FinalisersRunOnAnAttachedThreadWithThreadStaticBlocks)
{
    static FinalizerSightings seen;
    seen.slot = Thread::AllocThreadStaticData(sizeof(int64_t));
    seen.mainBlock = static_cast<int64_t*>(Thread::GetThreadStaticData(seen.slot));
    seen.runs = 0;
    seen.onTheirManagedThread = 0;
    seen.withABlockOfTheirOwn = 0;
    g_Sightings.store(&seen);
    constexpr int kCount = 16;
    MakeWatchedGarbage(kCount);
    for (int round = 0; round < 3 && seen.runs.load() < kCount - 2; ++round)
    {
        gc::GarbageCollector::Collect();
        gc::GarbageCollector::WaitForPendingFinalizers();
    }
    g_Sightings.store(nullptr);
    gc::GarbageCollector::WaitForPendingFinalizers(); // no finaliser still reads `seen`
    EXPECT_GE(seen.runs.load(), kCount - 2);
    EXPECT_EQ(seen.onTheirManagedThread.load(), seen.runs.load());
    EXPECT_EQ(seen.withABlockOfTheirOwn.load(), seen.runs.load());
    EXPECT_EQ(*seen.mainBlock, 0);
}

TEST_F(ThreadTest, ANativeThreadThatEndsAttachedIsRemoved)
{
    const int32_t before = Thread::GetThreadCount();
    std::thread([] { Thread::Attach(Domain::GetRoot()); }).join();
    EXPECT_EQ(Thread::GetThreadCount(), before);
}

struct ShutdownWorker
{
    os::Thread native;
    os::Event attached{true};
    os::Event release{true};
    bool background = false;
    std::atomic<bool> nativeAbortSeen{false};
    std::atomic<bool> done{false};
    uint32_t watch = 0; // a weak handle on the thread's object

    static void Body(void* argument)
    {
        auto* self = static_cast<ShutdownWorker*>(argument);
        QorvThread* thread = Thread::Attach(Domain::GetRoot());
        self->watch = gc::GCHandle::NewWeakRef(&thread->object, false);
        if (self->background)
            Thread::SetState(thread, Thread::kStateBackground);
        self->attached.Set();
        try
        {
            if (self->background)
                for (;;) // ends only through the native abort
                    os::Thread::Sleep(5, true);
            self->release.Wait();
        }
        catch (const Thread::NativeThreadAbortException&)
        {
            self->nativeAbortSeen.store(true);
        }
        Thread::Detach(thread);
        self->done.store(true);
    }
};

TEST_F(ThreadTest, ShutdownEndsBackgroundThreadsWaitsForForegroundOnesAndRefusesNewOnes)
{
    ShutdownWorker background, foreground;
    background.background = true;
    ASSERT_EQ(background.native.Run(&ShutdownWorker::Body, &background), 0);
    ASSERT_EQ(foreground.native.Run(&ShutdownWorker::Body, &foreground), 0);
    background.attached.Wait();
    foreground.attached.Wait();
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            foreground.release.Set();
        });
    Thread::ShutdownAll();
    releaser.join();
    EXPECT_TRUE(background.done.load());
    EXPECT_TRUE(background.nativeAbortSeen.load());
    EXPECT_TRUE(foreground.done.load());
    EXPECT_FALSE(foreground.nativeAbortSeen.load());
    EXPECT_EQ(Thread::GetThreadCount(), 2); // the calling thread and the finaliser thread stay

    bool refused = false;
    std::thread(
        [&]
        {
            try
            {
                Thread::Attach(Domain::GetRoot());
            }
            catch (const Thread::NativeThreadAbortException&)
            {
                refused = true;
            }
        })
        .join();
    EXPECT_TRUE(refused);
    background.native.Join();
    foreground.native.Join();
}

// A foreground thread that native code attached has no exit event shutdown could join: shutdown
// waits until the thread leaves the runtime, whether it detaches or ends attached. A watchdog ends
// the process should shutdown wait on regardless.
void ExpectShutdownWaitsForAnAttachedForegroundThread(bool detaches)
{
    os::Event attached(true), release(true), shutDown(true);
    std::atomic<bool> left{false};
    std::thread native(
        [&]
        {
            QorvThread* thread = Thread::Attach(Domain::GetRoot());
            attached.Set();
            release.Wait();
            left.store(true);
            // Otherwise the thread ends attached and the exit hook removes it.
            if (detaches)
                Thread::Detach(thread);
        });
    attached.Wait();
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            release.Set();
        });
    std::thread watchdog(
        [&]
        {
            if (shutDown.Wait(20000) != os::kWaitSignalled)
            {
                std::fprintf(stderr, "ShutdownAll still waits for a thread that left\n");
                std::_Exit(1);
            }
        });
    Thread::ShutdownAll();
    shutDown.Set();
    watchdog.join();
    releaser.join();
    native.join();
    EXPECT_TRUE(left.load());
    EXPECT_EQ(Thread::GetThreadCount(), 2); // the calling thread and the finaliser thread
}

TEST_F(ThreadTest, ShutdownWaitsForAForegroundThreadAttachedFromNativeCodeToDetach)
{
    ExpectShutdownWaitsForAnAttachedForegroundThread(true);
}

TEST_F(ThreadTest, ShutdownWaitsForAForegroundThreadAttachedFromNativeCodeToEnd)
{
    ExpectShutdownWaitsForAnAttachedForegroundThread(false);
}

// Shutdown reads what it needs of every thread while it holds the threads lock: a thread that
// leaves just after, and whose object is collected (its lock freed with it) before shutdown goes
// on, is not read again.
TEST_F(ThreadTest, ShutdownReadsNothingOfAThreadThatLeftAfterTheListWasRead)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    static ShutdownWorker* s_Leaving = nullptr;
    static bool s_Collected = false;
    ShutdownWorker leaving;
    s_Leaving = &leaving;
    s_Collected = false;
    ASSERT_EQ(leaving.native.Run(&ShutdownWorker::Body, &leaving), 0);
    leaving.attached.Wait();
    Thread::SetShutdownHookForTests(
        []
        {
            s_Leaving->release.Set();
            s_Leaving->native.Join();
            for (int round = 0; round < 5 && gc::GCHandle::GetTarget(s_Leaving->watch) != nullptr; ++round)
            {
                gc::GarbageCollector::Collect();
                gc::GarbageCollector::WaitForPendingFinalizers();
            }
            s_Collected = gc::GCHandle::GetTarget(s_Leaving->watch) == nullptr;
        });
    Thread::ShutdownAll();
    Thread::SetShutdownHookForTests(nullptr);
    gc::GCHandle::Free(leaving.watch);
    EXPECT_TRUE(leaving.done.load());
    EXPECT_EQ(Thread::GetThreadCount(), 2);
    if (!s_Collected)
        GTEST_SKIP() << "a conservative scan kept the leaving thread's object alive";
}

} // namespace

} // namespace qorv::vm::test
