// The core library's threading calls through the managed methods that converted code calls:
// refused named handles, owned mutexes, waits and interruptions, thread start and the culture
// caches.
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include "Libraries/libqorv/icalls/mscorlib/System.Threading/Thread.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "mscorlib/Interlocked.h"
#include "mscorlib/Monitor.h"
#include "mscorlib/Mutex.h"
#include "mscorlib/NativeEventCalls.h"
#include "mscorlib/ParameterizedThreadStart.h"
#include "mscorlib/Thread.h"
#include "mscorlib/WaitHandle.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Drives the converted threading methods from C++ and checks their effect on the runtime's own
// thread, monitor and handle objects. The test thread is attached to the runtime and acts as the
// current managed thread, while helper threads play the other side of a lock or an event. Managed
// threads are built unstarted, given an argument and a delegate over a static method of Monitor,
// started, joined and then released, in that order. Whether a delegate ran is read from the
// monitor that it leaves taken. Handles are integers that hold pointers to native objects, which
// the tests must close, delete or free themselves.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::Utf8;
using qorv::test::Raised;
using qorv::test::ClassName;

class ThreadingCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    ThreadingCallsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Finds a core-library class and initialises it before objects are made from it or methods
    // looked up. A missing class is reported with EXPECT, since a gtest ASSERT cannot be used in a
    // function that returns a value; the caller then gets null.
    static QorvClass* CoreClass(const char* namespaceName, const char* name)
    {
        QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, namespaceName, name);
        EXPECT_NE(klass, nullptr) << name;
        if (klass != nullptr)
            vm::Class::Init(klass);
        return klass;
    }

    // A thread object as the managed constructor leaves it: set up, unstarted.
    static System_Threading_Thread_t* NewThread()
    {
        auto* thread = reinterpret_cast<System_Threading_Thread_t*>(
            vm::Object::New(CoreClass("System.Threading", "Thread")));
        System_Threading_Thread_Thread_init(thread, nullptr);
        // Thread start must clear this bit, and a refused start must leave it, which the tests
        // below check.
        thread->state = vm::Thread::kStateUnstarted;
        return thread;
    }

    // A start delegate over the static core-library method `owner::name` of one object argument.
    static System_Delegate_t* StartDelegate(const char* owner, const char* name)
    {
        // The last argument is the number of parameters, which picks the overload with a single
        // one.
        const QorvMethod* target =
            vm::Class::GetMethodFromName(CoreClass("System.Threading", owner), name, 1);
        EXPECT_NE(target, nullptr) << name;
        auto* start = reinterpret_cast<System_Threading_ParameterizedThreadStart_t*>(
            vm::Object::New(CoreClass("System.Threading", "ParameterizedThreadStart")));
        // The null is the delegate's target object, as the method is static; the method itself
        // travels as an integer.
        System_Threading_ParameterizedThreadStart_ctor(start, nullptr, reinterpret_cast<intptr_t>(target),
                                                       nullptr);
        return reinterpret_cast<System_Delegate_t*>(start);
    }

    // The generated struct and the runtime's QorvThread are two views of one object. The cast
    // copies nothing, so a change made through one view shows in the other.
    static QorvThread* Runtime(System_Threading_Thread_t* thread)
    {
        return reinterpret_cast<QorvThread*>(thread);
    }
};

// Compare-and-exchange stores only over the comparand and answers the previous contents.
TEST_F(ThreadingCallsTest, CompareExchangeStoresOnlyOverTheComparand)
{
    // The arguments are location, new value, comparand. With comparand 4 the 5 stays; with
    // comparand 5 it becomes 9. The answer is 5 both times, so a caller learns of success by
    // comparing the answer with the comparand.
    int32_t number = 5;
    EXPECT_EQ(System_Threading_Interlocked_CompareExchange_Int32Ref_Int32_Int32(&number, 9, 4, nullptr), 5);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(System_Threading_Interlocked_CompareExchange_Int32Ref_Int32_Int32(&number, 9, 5, nullptr), 5);
    EXPECT_EQ(number, 9);

    QorvObject* first = vm::Object::New(qorv_defaults.objectClass);
    QorvObject* second = vm::Object::New(qorv_defaults.objectClass);
    QorvObject* location = first;
    // References are compared by identity: `second` is not the object stored there, so `first`
    // stays although both are plain objects of the same class.
    EXPECT_EQ(System_Threading_Interlocked_CompareExchange_ObjectRef_Object_Object(&location, second, second,
                                                                                   nullptr),
              first);
    EXPECT_EQ(location, first);
    EXPECT_EQ(System_Threading_Interlocked_CompareExchange_ObjectRef_Object_Object(&location, second, first,
                                                                                   nullptr),
              first);
    EXPECT_EQ(location, second);
}

// Every monitor call refuses a null object naming "obj"; on an object they reach the monitors.
TEST_F(ThreadingCallsTest, MonitorCallsRefuseNullAndReachTheMonitors)
{
    // Wrapped in functions so that one loop can run each call inside Raised and expect the same
    // exception class.
    const std::function<void()> calls[] = {
        [] { System_Threading_Monitor_Enter(nullptr, nullptr); },
        [] { System_Threading_Monitor_Exit(nullptr, nullptr); },
        [] { System_Threading_Monitor_Monitor_test_owner(nullptr, nullptr); },
        [] { System_Threading_Monitor_Monitor_pulse(nullptr, nullptr); },
        [] { System_Threading_Monitor_Monitor_wait(nullptr, 0, nullptr); },
    };
    for (const auto& call : calls)
    {
        QorvException* raised = Raised(call);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(ClassName(&raised->object), "System.ArgumentNullException");
    }
    QorvObject* object = vm::Object::New(qorv_defaults.objectClass);
    System_Threading_Monitor_Enter(object, nullptr);
    EXPECT_TRUE(System_Threading_Monitor_Monitor_test_owner(object, nullptr));
    // The wait gives the monitor up and has to take it back before it returns, also after the
    // time-out of 1 ms. The Exit below relies on that, as it needs the calling thread to be the
    // owner.
    EXPECT_FALSE(System_Threading_Monitor_Monitor_wait(object, 1, nullptr)) << "nobody pulses";
    System_Threading_Monitor_Exit(object, nullptr);
    EXPECT_FALSE(System_Threading_Monitor_Monitor_test_owner(object, nullptr));
}

// The current thread, its domain, state bits and sleeping.
TEST_F(ThreadingCallsTest, CurrentThreadStateAndSleep)
{
    QorvThread* current = vm::Thread::Current();
    EXPECT_EQ(reinterpret_cast<QorvThread*>(System_Threading_Thread_CurrentThread_internal(nullptr)),
              current);
    EXPECT_EQ(System_Threading_Thread_GetDomainID(nullptr), 1);
    // The second id has to be greater, not exactly the next one.
    const int32_t id = System_Threading_Thread_GetNewManagedId_internal(nullptr);
    EXPECT_GT(System_Threading_Thread_GetNewManagedId_internal(nullptr), id);

    auto* self = reinterpret_cast<System_Threading_Thread_t*>(current);
    // Setting and clearing work on single bits, so the checks mask the state and leave other bits
    // out of account.
    System_Threading_Thread_SetState(self, vm::Thread::kStateBackground, nullptr);
    EXPECT_NE(vm::Thread::GetState(current) & vm::Thread::kStateBackground, 0);
    System_Threading_Thread_ClrState(self, vm::Thread::kStateBackground, nullptr);
    EXPECT_EQ(vm::Thread::GetState(current) & vm::Thread::kStateBackground, 0);

    System_Threading_Thread_Sleep_internal(1, nullptr);
    // A finished sleep must not leave the thread marked as waiting.
    EXPECT_EQ(vm::Thread::GetState(current) & vm::Thread::kStateWaitSleepJoin, 0);
    System_Threading_Thread_SpinWait_nop(nullptr);
}

// Named handles are refused after `created` is set; the message ends with the call's text.
TEST_F(ThreadingCallsTest, NamedMutexesAndEventsRaiseAfterSettingCreated)
{
    QorvString* name = vm::String::New("shared");
    struct Case
    {
        std::function<void(bool*)> create;
        // The end of the expected message; what stands before it is not compared.
        const char* tail;
    };
    const Case cases[] = {
        {[&](bool* created) { System_Threading_Mutex_CreateMutex_internal(false, name, created, nullptr); },
         "Mutex::CreateMutex_internal - \"Named mutexes are not supported\""},
        {[&](bool* created)
         { System_Threading_NativeEventCalls_CreateEvent_internal(true, false, name, created, nullptr); },
         "NativeEventCalls::CreateEvent_internal - \"Named events are not supported.\""},
    };
    for (const Case& c : cases)
    {
        // Starts false, so finding it true after the exception proves that the flag was stored
        // before the call raised.
        bool created = false;
        QorvException* raised = Raised([&] { c.create(&created); });
        ASSERT_NE(raised, nullptr) << c.tail;
        EXPECT_TRUE(created) << c.tail;
        EXPECT_EQ(ClassName(&raised->object), "System.NotSupportedException");
        const std::string message = Utf8(raised->message);
        const std::string tail = c.tail;
        // Without a message longer than the tail, the unsigned subtraction below could wrap round.
        // The strict comparison also demands some text in front of the tail.
        ASSERT_GT(message.size(), tail.size()) << message;
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    }
}

// A mutex created as owned belongs to the creating thread, so another thread cannot take it until
// it is released.
TEST_F(ThreadingCallsTest, OwnedMutexIsHeldUntilReleased)
{
    bool created = false;
    // The first argument asks for ownership at creation, so this thread holds the mutex without a
    // separate lock call.
    const intptr_t handle = System_Threading_Mutex_CreateMutex_internal(true, nullptr, &created, nullptr);
    auto* mutex = reinterpret_cast<os::MutexHandle*>(handle);
    EXPECT_TRUE(created);
    EXPECT_EQ(mutex->Get().GetOwner(), os::Thread::GetCurrentThread());
    // Starts at the failing value, so the check passes just when the attempt really ran and was
    // refused.
    bool takenWhileOwned = true;
    // The attempt needs another thread, because the question is whether somebody other than the
    // owner can take the mutex. TryLock(0) does not wait, and the immediate join makes the
    // captured local ready to read.
    std::thread([&] { takenWhileOwned = mutex->Get().TryLock(0); }).join();
    EXPECT_FALSE(takenWhileOwned);

    EXPECT_TRUE(System_Threading_Mutex_ReleaseMutex_internal(handle, nullptr));
    bool takenAfterRelease = false;
    std::thread(
        [&]
        {
            // The thread that takes the mutex also gives it back, since it ends right afterwards
            // and the mutex must be free when it is deleted.
            takenAfterRelease = mutex->Get().TryLock(0);
            if (takenAfterRelease)
                mutex->Get().Unlock();
        })
        .join();
    EXPECT_TRUE(takenAfterRelease);
    // The test owns the handle object and deletes it after both helper threads have been joined.
    delete mutex;
}

// Time-out 0 on an unset event answers false at once; -1 waits until another thread sets it; the
// waiting bit is set during the wait only.
TEST_F(ThreadingCallsTest, WaitsWithZeroAndWithoutEnd)
{
    bool created = false;
    const intptr_t event =
        System_Threading_NativeEventCalls_CreateEvent_internal(true, false, nullptr, &created, nullptr);
    // Fetched here, on the thread that will wait, and handed to the helper, which would not get
    // this thread by asking for its own current one.
    QorvThread* current = vm::Thread::Current();
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(System_Threading_WaitHandle_WaitOne_internal(nullptr, event, 0, false, nullptr));

    int32_t stateWhileWaiting = 0;
    std::thread setter(
        [&]
        {
            // Holds the event back until the waiting bit shows that the main thread has entered
            // its wait. Setting it earlier could let the wait succeed without blocking, and the
            // bit would not be seen.
            while ((vm::Thread::GetState(current) & vm::Thread::kStateWaitSleepJoin) == 0)
                std::this_thread::yield();
            stateWhileWaiting = vm::Thread::GetState(current);
            System_Threading_NativeEventCalls_SetEvent_internal(event, nullptr);
        });
    EXPECT_TRUE(System_Threading_WaitHandle_WaitOne_internal(nullptr, event, -1, false, nullptr));
    // The join comes before the captured state is read, so the helper's plain write is complete
    // and visible.
    setter.join();
    EXPECT_NE(stateWhileWaiting & vm::Thread::kStateWaitSleepJoin, 0);
    EXPECT_EQ(vm::Thread::GetState(current) & vm::Thread::kStateWaitSleepJoin, 0);

    // After the successful wait the event is put back to unset, so a wait with time-out 0 answers
    // false again.
    EXPECT_TRUE(System_Threading_NativeEventCalls_ResetEvent_internal(event, nullptr));
    EXPECT_FALSE(System_Threading_WaitHandle_WaitOne_internal(nullptr, event, 0, false, nullptr));
    System_Threading_NativeEventCalls_CloseEvent_internal(event, nullptr);
}

// An interruption requested before the wait is delivered instead of waiting, consumed, and the
// waiting bit does not outlive the exception.
TEST_F(ThreadingCallsTest, PendingInterruptionRaisesBeforeWaiting)
{
    bool created = false;
    const intptr_t event =
        System_Threading_NativeEventCalls_CreateEvent_internal(true, false, nullptr, &created, nullptr);
    QorvThread* current = vm::Thread::Current();
    {
        // The request is written under the thread's own lock, and the inner block releases that
        // lock before the wait begins.
        os::FastMutex::AutoLock lock(*current->syncLock);
        current->interruptionRequested = 1;
    }
    // The event is unset, nobody sets it and the time-out is endless, so just the pending request
    // can end this call.
    QorvException* raised =
        Raised([&] { System_Threading_WaitHandle_WaitOne_internal(nullptr, event, -1, false, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.Threading.ThreadInterruptedException");
    EXPECT_EQ(current->interruptionRequested, 0);
    EXPECT_EQ(vm::Thread::GetState(current) & vm::Thread::kStateWaitSleepJoin, 0);
    // With the request used up, the next wait times out normally instead of raising a second time.
    EXPECT_FALSE(System_Threading_WaitHandle_WaitOne_internal(nullptr, event, 0, false, nullptr));
    System_Threading_NativeEventCalls_CloseEvent_internal(event, nullptr);
}

// A thread aborted before its start gets no native thread.
TEST_F(ThreadingCallsTest, AbortBeforeStartCreatesNoThread)
{
    System_Threading_Thread_t* thread = NewThread();
    // Added with OR, so the thread carries the unstarted and the aborted bit together when its
    // start is requested.
    thread->state |= vm::Thread::kStateAborted;
    const intptr_t handle =
        System_Threading_Thread_Thread_internal(thread, StartDelegate("Monitor", "Enter"), nullptr);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(Runtime(thread)->nativeHandle, nullptr);
    // The refused start leaves the thread unstarted; the null native handle above shows that
    // nothing was recorded either.
    EXPECT_NE(thread->state & vm::Thread::kStateUnstarted, 0);
}

// A started thread runs its delegate with the start argument; one whose delegate throws ends
// normally after the unhandled-exception dispatch; both end with the stopped bit.
TEST_F(ThreadingCallsTest, StartedThreadsEndStoppedAlsoWhenTheirDelegateThrows)
{
    struct Case
    {
        const char* method;
        // Whether the thread gets a new object as its argument; otherwise the delegate receives
        // null.
        bool argument;
    };
    // Monitor.Enter takes the argument's monitor; Monitor.Exit of null raises.
    const Case cases[] = {{"Enter", true}, {"Exit", false}};
    for (const Case& c : cases)
    {
        System_Threading_Thread_t* thread = NewThread();
        QorvObject* argument = c.argument ? vm::Object::New(qorv_defaults.objectClass) : nullptr;
        // Stored before the start, because the new thread hands it to the delegate and may run at
        // once.
        thread->startArgument = argument;
        const intptr_t handle =
            System_Threading_Thread_Thread_internal(thread, StartDelegate("Monitor", c.method), nullptr);
        ASSERT_NE(handle, 0) << c.method;
        // The returned integer and the recorded native handle are the same pointer, which is why
        // it can be cast back for the join.
        EXPECT_EQ(reinterpret_cast<intptr_t>(Runtime(thread)->nativeHandle), handle);
        EXPECT_GT(thread->managedId, 0);
        auto* native = reinterpret_cast<os::Thread*>(handle);
        // The state is checked after the join, when the thread has ended and no longer changes it.
        ASSERT_EQ(native->Join(), os::kWaitSignalled) << c.method;
        EXPECT_NE(vm::Thread::GetState(Runtime(thread)) & vm::Thread::kStateStopped, 0) << c.method;
        EXPECT_EQ(vm::Thread::GetState(Runtime(thread)) & vm::Thread::kStateUnstarted, 0) << c.method;
        if (c.argument)
        {
            // Monitor.Enter has no matching Exit here, so the monitor is still taken after the
            // thread has ended. That is the trace by which the test knows that the delegate ran
            // with this argument.
            EXPECT_TRUE(vm::Monitor::IsAcquired(argument)) << "the delegate took the argument's monitor";
        }
        // Released after the join, so the native thread is no longer running when its handle is
        // freed.
        System_Threading_Thread_Thread_free_internal(thread, handle, nullptr);
    }
}

// Held at the point where the new native thread already runs but the starting thread has not yet
// recorded it, the new thread runs no managed code; afterwards its delegate runs.
TEST_F(ThreadingCallsTest, NewThreadRunsNoManagedCodeBeforeItsStartIsRecorded)
{
    // Static, because the hook is a lambda without captures and can reach these variables in no
    // other way.
    static QorvObject* argument;
    static bool ranBeforeRecorded;
    argument = vm::Object::New(qorv_defaults.objectClass);
    // Starts at the failing value, so a hook that is not called also fails the test.
    ranBeforeRecorded = true;
    icalls::mscorlib::System::Threading::Thread::SetStartHookForTests(
        [](QorvThread* started)
        {
            // Gives the new thread 100 ms in which it could wrongly run its delegate, while the
            // starting thread is held here.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Samples both facts inside the window: the monitor must not be taken yet, and the
            // native handle must not be recorded yet.
            ranBeforeRecorded = vm::Monitor::IsAcquired(argument) || started->nativeHandle != nullptr;
        });
    System_Threading_Thread_t* thread = NewThread();
    thread->startArgument = argument;
    const intptr_t handle =
        System_Threading_Thread_Thread_internal(thread, StartDelegate("Monitor", "Enter"), nullptr);
    // Removed before the first ASSERT, so an early exit cannot leave the hook in place for the
    // starts of later tests.
    icalls::mscorlib::System::Threading::Thread::SetStartHookForTests(nullptr);
    ASSERT_NE(handle, 0);
    ASSERT_EQ(reinterpret_cast<os::Thread*>(handle)->Join(), os::kWaitSignalled);
    EXPECT_FALSE(ranBeforeRecorded);
    // The counterpart of the check above: once the start was recorded, the delegate did run and
    // took the monitor.
    EXPECT_TRUE(vm::Monitor::IsAcquired(argument));
    System_Threading_Thread_Thread_free_internal(thread, handle, nullptr);
}

// The first store into an empty cache goes into its last entry; the next replaces that entry; the
// user-interface cache is separate.
TEST_F(ThreadingCallsTest, CultureCacheKeepsOneEntryPerKind)
{
    System_Threading_Thread_t* thread = NewThread();
    EXPECT_EQ(System_Threading_Thread_GetCachedCurrentCulture(thread, nullptr), nullptr);
    QorvObject* first = vm::Object::New(qorv_defaults.objectClass);
    QorvObject* second = vm::Object::New(qorv_defaults.objectClass);
    QorvObject* ui = vm::Object::New(qorv_defaults.objectClass);
    // `second` has to replace `first` instead of filling another entry.
    System_Threading_Thread_SetCachedCurrentCulture(thread, first, nullptr);
    System_Threading_Thread_SetCachedCurrentCulture(thread, second, nullptr);
    System_Threading_Thread_SetCachedCurrentUICulture(thread, ui, nullptr);
    ASSERT_NE(thread->cachedCultures, nullptr);
    for (int32_t i = 0; i < 8; ++i)
    {
        // Both kinds share one array of eight: the current culture lands in entry 3 and the
        // user-interface one in entry 7. The other six must stay null, which shows that `first` is
        // gone.
        QorvObject* expected = i == 3 ? second : i == 7 ? ui : nullptr;
        EXPECT_EQ(vm::Array::Element<QorvObject*>(reinterpret_cast<QorvArray*>(thread->cachedCultures), i),
                  expected)
            << "entry " << i;
    }
    EXPECT_EQ(System_Threading_Thread_GetCachedCurrentCulture(thread, nullptr), second);
    EXPECT_EQ(System_Threading_Thread_GetCachedCurrentUICulture(thread, nullptr), ui);
    EXPECT_EQ(System_Threading_Thread_GetSerializedCurrentCulture(thread, nullptr), nullptr);

    // Serialized culture bytes come back as a copy the caller may change.
    QorvArray* bytes = vm::Array::NewFromElementClass(qorv_defaults.byteClass, 3);
    // Fills the array with 1, 2, 3, so the content check below cannot pass on a copy that is still
    // zeroed.
    for (int32_t i = 0; i < 3; ++i)
        vm::Array::Element<uint8_t>(bytes, i) = static_cast<uint8_t>(i + 1);
    thread->serializedUICulture = reinterpret_cast<decltype(thread->serializedUICulture)>(bytes);
    auto* copy =
        reinterpret_cast<QorvArray*>(System_Threading_Thread_GetSerializedCurrentUICulture(thread, nullptr));
    ASSERT_NE(copy, nullptr);
    // A different array with equal content: handing out the stored array itself would let a caller
    // change the thread's own bytes.
    EXPECT_NE(copy, bytes);
    ASSERT_EQ(vm::Array::GetLength(copy), 3u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(vm::Array::Element<uint8_t>(copy, i), i + 1);
}

// Releasing a thread object frees its lock and name; without a native handle nothing else.
TEST_F(ThreadingCallsTest, ReleaseFreesTheLockAndTheName)
{
    System_Threading_Thread_t* thread = NewThread();
    System_Threading_Thread_SetName_internal(thread, vm::String::New("worker"), nullptr);
    // Makes sure that there is a name to release, as the null check at the end would otherwise say
    // nothing.
    ASSERT_NE(Runtime(thread)->name, nullptr);
    // Handle 0 stands for a thread that was not started, so there is no native thread to free.
    System_Threading_Thread_Thread_free_internal(thread, 0, nullptr);
    // The pointers are reset as well as freed and the length goes back to 0, so the thread object
    // keeps no reference to released memory.
    EXPECT_EQ(Runtime(thread)->syncLock, nullptr);
    EXPECT_EQ(Runtime(thread)->name, nullptr);
    EXPECT_EQ(Runtime(thread)->nameLength, 0);
}

} // namespace

} // namespace qorv::corlib::test
