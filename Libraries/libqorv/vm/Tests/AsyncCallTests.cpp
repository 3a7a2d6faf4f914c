// Asynchronous delegate calls over a started runtime: the pools the start makes, workers started
// by BeginInvoke, by-reference arguments, results, exceptions and callbacks through EndInvoke,
// the meeting of completion and waiting under the result's monitor (both orders forced), and
// socket operations through the polling thread, including one whose socket is gone.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/os/Environment.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/Socket.h"
#include "Libraries/libqorv/os/SocketHandleTable.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/AsyncResult.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/ThreadPool.h"
#include "Libraries/libqorv/vm/WaitHandle.h"
#include "Libraries/libqorv/os/Handle.h"
#include "TestSupport/Gate.h"

namespace qorv::vm::test
{

namespace
{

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

bool IsCompleted(QorvAsyncResult* result)
{
    return __atomic_load_n(&result->completed, __ATOMIC_ACQUIRE) != 0;
}

class AsyncCallTest : public StartedRuntimeTest
{
public:
    void TearDown() override
    {
        m_Release.Open();
        // Calls still held by the tally hook end before the runtime stops.
        EXPECT_TRUE(Eventually([this] { return m_InHook == 0; }));
        SetRuntimeProgramTallyHook(nullptr);
        StartedRuntimeTest::TearDown();
    }

    QorvObject* NewDelegate(meta::TypeDefId delegateClass, meta::TypeDefId owner, const char* method,
                            int parameters)
    {
        const QorvMethod* target = Class::GetMethodFromName(ClassOf(owner), method, parameters);
        EXPECT_NE(target, nullptr) << method;
        auto* delegate = reinterpret_cast<QorvDelegate*>(Object::New(ClassOf(delegateClass)));
        Delegate::Construct(delegate, nullptr, target->methodPointer, target);
        return &delegate->object;
    }
    // EndInvoke, then the release of the wait handle's native event when EndInvoke made one, at
    // once rather than whenever the collector finalises the event. Taking the result's monitor
    // first waits for a worker still signalling the event.
    QorvObject* End(QorvAsyncResult* result, void** byRefArguments)
    {
        struct Release
        {
            QorvAsyncResult* result;
            ~Release()
            {
                Monitor::Enter(&result->object);
                if (QorvObject* event = result->waitHandle)
                {
                    delete WaitHandle::GetPlatformHandle(event);
                    if (QorvField* field = Class::GetFieldFromName(event->klass, "os_handle"))
                        *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(event) + field->offset) =
                            nullptr;
                }
                Monitor::Exit(&result->object);
            }
        } release{result};
        return ThreadPool::EndInvoke(result, byRefArguments);
    }
    QorvObject* BumpDelegate() { return NewDelegate(m_Program->refIntHandler, m_Program->tally, "Bump", 1); }
    static QorvObject* BoxInt(int32_t value) { return Object::Box(qorv_defaults.int32Class, &value); }

    // Tally.Bump calls wait at the release gate, counting themselves in m_InHook.
    void HoldBumps()
    {
        SetRuntimeProgramTallyHook(
            [this]
            {
                QorvThread* self = Thread::Current();
                {
                    std::lock_guard<std::mutex> lock(m_NamesMutex);
                    m_WorkerNames.push_back(
                        self != nullptr && self->name != nullptr
                            ? utils::StringUtils::Utf16ToUtf8(self->name, self->nameLength)
                            : std::string());
                }
                ++m_InHook;
                m_Release.Wait();
                --m_InHook;
            });
    }

    Gate m_Release;
    std::atomic<int> m_InHook{0};
    std::mutex m_NamesMutex;
    std::vector<std::string> m_WorkerNames;
};

TEST_F(AsyncCallTest, StartMakesBothPoolsSizedFromTheProcessors)
{
    const int32_t processors = os::Environment::GetProcessorCount();
    QorvThreadPool* worker = ThreadPool::GetWorkerPool();
    QorvThreadPool* io = ThreadPool::GetIOPool();
    ASSERT_NE(worker, nullptr);
    ASSERT_NE(io, nullptr);
    EXPECT_STREQ(ThreadPool::GetName(worker), "Worker Pool");
    EXPECT_STREQ(ThreadPool::GetName(io), "Async I/O Pool");
    for (QorvThreadPool* pool : {worker, io})
    {
        EXPECT_EQ(ThreadPool::GetMinimumThreads(pool), processors);
        EXPECT_EQ(ThreadPool::GetMaximumThreads(pool), 20 + 10 * processors);
        EXPECT_EQ(ThreadPool::GetThreadCount(pool), 0);
    }
    EXPECT_EQ(ThreadPool::GetPollingThread(), nullptr);
}

TEST_F(AsyncCallTest, FirstCallStartsWorkerZeroAndAConcurrentSecondAnotherWorker)
{
    HoldBumps();
    QorvObject* delegate = BumpDelegate();
    QorvObject* first[] = {BoxInt(1)};
    QorvAsyncResult* a = ThreadPool::BeginInvoke(delegate, first, nullptr, nullptr);
    ASSERT_TRUE(Eventually([&] { return m_InHook == 1; }));
    EXPECT_EQ(ThreadPool::GetThreadCount(ThreadPool::GetWorkerPool()), 1);
    QorvObject* second[] = {BoxInt(2)};
    QorvAsyncResult* b = ThreadPool::BeginInvoke(delegate, second, nullptr, nullptr);
    ASSERT_TRUE(Eventually([&] { return m_InHook == 2; }));
    EXPECT_EQ(ThreadPool::GetThreadCount(ThreadPool::GetWorkerPool()), 2);
    EXPECT_EQ(ThreadPool::GetThreadCount(ThreadPool::GetIOPool()), 0);
    {
        std::lock_guard<std::mutex> lock(m_NamesMutex);
        ASSERT_EQ(m_WorkerNames.size(), 2u);
        EXPECT_EQ(m_WorkerNames[0], "Worker Pool Thread #0");
        EXPECT_EQ(m_WorkerNames[1], "Worker Pool Thread #1");
    }
    m_Release.Open();
    int32_t value = 0;
    void* refs[] = {&value};
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(End(a, refs))), 20);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(End(b, refs))), 30);
    EXPECT_EQ(value, 3);
}

TEST_F(AsyncCallTest, ByReferenceArgumentsComeBackThroughEndInvoke)
{
    // A value type: the callee writes into the boxed value; EndInvoke copies it out.
    QorvObject* arguments[] = {BoxInt(41)};
    QorvAsyncResult* result = ThreadPool::BeginInvoke(BumpDelegate(), arguments, nullptr, nullptr);
    int32_t value = 0;
    void* refs[] = {&value};
    QorvObject* returned = End(result, refs);
    EXPECT_EQ(value, 42);
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(returned->klass, qorv_defaults.int32Class);
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(returned)), 420);
    ASSERT_NE(result->call->outArguments, nullptr);
    EXPECT_EQ(Array::GetLength(result->call->outArguments), 1);

    // A value given as null reaches the callee as a default value.
    QorvObject* missing[] = {nullptr};
    result = ThreadPool::BeginInvoke(BumpDelegate(), missing, nullptr, nullptr);
    returned = End(result, refs);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(returned)), 10);

    // A reference type: the callee stores a new reference into the out-argument slot.
    QorvObject* name[] = {&String::New("L\xC3\xA4ufer")->object};
    result = ThreadPool::BeginInvoke(NewDelegate(m_Program->refStringHandler, m_Program->tally, "Rename", 1),
                                     name, nullptr, nullptr);
    QorvString* renamed = nullptr;
    void* nameRefs[] = {&renamed};
    EXPECT_EQ(End(result, nameRefs), nullptr);
    EXPECT_EQ(Utf8(renamed), "L\xC3\xA4ufer!");
}

TEST_F(AsyncCallTest, EndInvokeTwiceRaises)
{
    QorvObject* arguments[] = {BoxInt(1)};
    QorvAsyncResult* result = ThreadPool::BeginInvoke(BumpDelegate(), arguments, nullptr, nullptr);
    int32_t value = 0;
    void* refs[] = {&value};
    End(result, refs);
    QorvException* raised = Raised([&] { End(result, refs); });
    EXPECT_EQ(ClassName(raised), "InvalidOperationException");
    EXPECT_EQ(Utf8(raised != nullptr ? raised->message : nullptr),
              "Cannot call EndInvoke() repeatedly or concurrently on the same AsyncResult!");
}

TEST_F(AsyncCallTest, TheCallsExceptionIsRaisedByEndInvokeNotOnTheWorker)
{
    QorvAsyncResult* failed = ThreadPool::BeginInvoke(
        NewDelegate(m_Program->actionHandler, m_Program->tally, "Fail", 0), nullptr, nullptr, nullptr);
    QorvException* raised = Raised([&] { End(failed, nullptr); });
    EXPECT_EQ(ClassName(raised), "InvalidOperationException");
    EXPECT_EQ(Utf8(raised != nullptr ? raised->message : nullptr), "Tally failed");
    // The worker lives on and takes the next call.
    QorvObject* arguments[] = {BoxInt(5)};
    QorvAsyncResult* next = ThreadPool::BeginInvoke(BumpDelegate(), arguments, nullptr, nullptr);
    int32_t value = 0;
    void* refs[] = {&value};
    End(next, refs);
    EXPECT_EQ(value, 6);
}

TEST_F(AsyncCallTest, TheCallbackGetsTheCompletedResultAndTheStateStays)
{
    const int before = RuntimeProgramDoneCount();
    QorvObject* callback = NewDelegate(m_Program->resultCallback, m_Program->tally, "Done", 1);
    QorvObject* state = &String::New("state")->object;
    QorvObject* arguments[] = {BoxInt(1)};
    QorvAsyncResult* result = ThreadPool::BeginInvoke(BumpDelegate(), arguments, callback, state);
    EXPECT_EQ(result->asyncState, state);
    EXPECT_EQ(result->call->state, state);
    int32_t value = 0;
    void* refs[] = {&value};
    End(result, refs);
    ASSERT_TRUE(Eventually([&] { return RuntimeProgramDoneCount() == before + 1; }));
    EXPECT_EQ(RuntimeProgramDoneResult(), &result->object);
    EXPECT_EQ(result->call->exception, nullptr);
}

// EndInvoke comes first: it makes the wait handle and waits; the worker then completes the call
// and must find the handle to signal.
TEST_F(AsyncCallTest, EndInvokeBeforeCompletionWaitsForTheSignal)
{
    HoldBumps();
    QorvObject* arguments[] = {BoxInt(7)};
    QorvAsyncResult* result = ThreadPool::BeginInvoke(BumpDelegate(), arguments, nullptr, nullptr);
    ASSERT_TRUE(Eventually([&] { return m_InHook == 1; }));
    uint32_t handle = gc::GCHandle::New(&result->object, false);
    std::atomic<int32_t> value{0};
    std::atomic<bool> ended{false};
    AttachedThread waiter(
        [&, handle]
        {
            auto* held = reinterpret_cast<QorvAsyncResult*>(gc::GCHandle::GetTarget(handle));
            int32_t out = 0;
            void* refs[] = {&out};
            End(held, refs);
            value = out;
            ended = true;
        });
    ASSERT_TRUE(
        Eventually([&] { return __atomic_load_n(&result->waitHandle, __ATOMIC_ACQUIRE) != nullptr; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(ended);
    m_Release.Open();
    waiter.Join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(value, 8);
    gc::GCHandle::Free(handle);
}

// Completion comes first while EndInvoke's side holds the result's monitor: the worker has marked
// the call completed and waits for the monitor to signal; EndInvoke then returns at once and
// makes no wait handle.
TEST_F(AsyncCallTest, CompletionBeforeEndInvokeNeedsNoWaitHandle)
{
    HoldBumps();
    QorvObject* arguments[] = {BoxInt(1)};
    QorvAsyncResult* result = ThreadPool::BeginInvoke(BumpDelegate(), arguments, nullptr, nullptr);
    ASSERT_TRUE(Eventually([&] { return m_InHook == 1; }));
    Monitor::Enter(&result->object);
    m_Release.Open();
    EXPECT_TRUE(Eventually([&] { return IsCompleted(result); }));
    int32_t value = 0;
    void* refs[] = {&value};
    End(result, refs);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(result->waitHandle, nullptr);
    Monitor::Exit(&result->object);
}

TEST_F(AsyncCallTest, AsynchronousProcessReadsAreRefused)
{
    QorvObject* delegate = NewDelegate(m_Program->processReadHandler, m_Program->tally, "Fail", 0);
    QorvException* raised = Raised([&] { ThreadPool::BeginInvoke(delegate, nullptr, nullptr, nullptr); });
    EXPECT_EQ(ClassName(raised), "NotSupportedException");
    EXPECT_EQ(Utf8(raised != nullptr ? raised->message : nullptr),
              "libqorv/vm/ThreadPool(1035) : Unsupported internal call for QORV:AsyncReadHandler - "
              "\"Async Process operations are not supported by Qorv\"");
    EXPECT_EQ(ThreadPool::GetThreadCount(ThreadPool::GetWorkerPool()), 0);
}

// A file stream's transfer delegate runs on the I/O pool; the same names in another image than
// "System" make an ordinary call on the worker pool.
TEST_F(AsyncCallTest, FileTransfersRunOnTheIOPool)
{
    const struct
    {
        meta::TypeDefId delegateClass;
        QorvThreadPool* pool;
        const char* workerName;
    } cases[] = {
        {m_Program->fileStreamWrite, ThreadPool::GetIOPool(), "Async I/O Pool Thread #0"},
        {m_Program->gameFileStreamWrite, ThreadPool::GetWorkerPool(), "Worker Pool Thread #0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.workerName);
        const int32_t before = ThreadPool::GetThreadCount(c.pool);
        QorvAsyncResult* result = ThreadPool::BeginInvoke(
            NewDelegate(c.delegateClass, m_Program->tally, "Fail", 0), nullptr, nullptr, nullptr);
        EXPECT_EQ(ClassName(Raised([&] { End(result, nullptr); })), "InvalidOperationException");
        EXPECT_EQ(ThreadPool::GetThreadCount(c.pool), before + 1);
        QorvThread* worker = ThreadPool::GetThread(c.pool, 0);
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(utils::StringUtils::Utf16ToUtf8(worker->name, worker->nameLength), c.workerName);
    }
}

// A core library without the asynchronous-call classes starts; asynchronous calls are refused.
TEST_F(RuntimeProgramTest, WithoutAsyncResultBeginInvokeIsRefused)
{
    ASSERT_TRUE(Start({"Runtime.Remoting.Messaging.AsyncResult"}));
    EXPECT_EQ(qorv_defaults.asyncResultClass, nullptr);
    const QorvMethod* fail = Class::GetMethodFromName(ClassOf(m_Program->tally), "Fail", 0);
    auto* delegate = reinterpret_cast<QorvDelegate*>(Object::New(ClassOf(m_Program->actionHandler)));
    Delegate::Construct(delegate, nullptr, fail->methodPointer, fail);
    QorvException* raised =
        Raised([&] { ThreadPool::BeginInvoke(&delegate->object, nullptr, nullptr, nullptr); });
    EXPECT_EQ(ClassName(raised), "NotSupportedException");
    EXPECT_EQ(ThreadPool::GetThreadCount(ThreadPool::GetWorkerPool()), 0);
}

// --- Socket operations -------------------------------------------------------------------------

constexpr uint32_t kLoopback = 0x7f000001; // 127.0.0.1, host order
constexpr int32_t kReceive = 2;

class SocketCallTest : public AsyncCallTest
{
public:
    template <class T> T& Field(QorvObject* state, const char* name)
    {
        QorvField* field = Class::GetFieldFromName(state->klass, name);
        EXPECT_NE(field, nullptr) << name;
        return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(state) + field->offset);
    }
    QorvObject* NewSocketState(intptr_t handle, int32_t operation, QorvArray* buffer, int32_t offset,
                               int32_t size)
    {
        QorvObject* state = Object::New(ClassOf(m_Program->socketAsyncResult));
        Field<intptr_t>(state, "handle") = handle;
        Field<int32_t>(state, "operation") = operation;
        Field<QorvArray*>(state, "buffer") = buffer;
        Field<int32_t>(state, "offset") = offset;
        Field<int32_t>(state, "size") = size;
        return state;
    }
    QorvObject* SocketDelegate()
    {
        return NewDelegate(m_Program->socketAsyncCall, m_Program->socket, "Finished", 0);
    }
};

// An operation on a socket that is not (or no longer) in the handle table completes at once with
// error 6 instead of being polled on no descriptor for ever.
TEST_F(SocketCallTest, AnOperationOnAMissingSocketCompletesWithInvalidHandle)
{
    const int before = RuntimeProgramSocketFinishedCount();
    QorvArray* buffer = Array::NewFromElementClass(qorv_defaults.byteClass, 8);
    QorvObject* state = NewSocketState(0x7ffffff0, kReceive, buffer, 0, 8);
    QorvAsyncResult* result = ThreadPool::BeginInvoke(SocketDelegate(), nullptr, nullptr, state);
    EXPECT_EQ(Field<QorvAsyncResult*>(state, "asyncResult"), result);
    EXPECT_NE(ThreadPool::GetPollingThread(), nullptr);
    ASSERT_TRUE(Eventually([&] { return IsCompleted(result); }));
    End(result, nullptr);
    EXPECT_EQ(Field<int32_t>(state, "error"), os::ERROR_INVALID_HANDLE);
    EXPECT_EQ(Field<int32_t>(state, "total"), 0);
    EXPECT_EQ(RuntimeProgramSocketFinishedCount(), before + 1);
    EXPECT_EQ(ThreadPool::GetThreadCount(ThreadPool::GetIOPool()), 1);
}

TEST_F(SocketCallTest, AReceiveIsPolledAndRunOnTheIOPool)
{
    auto* receiver = new os::Socket();
    ASSERT_EQ(0, receiver->Create(os::kAddressFamilyInterNetwork, os::kSocketTypeDatagram, 17));
    ASSERT_EQ(0, receiver->Bind(kLoopback, 0));
    os::SocketEndpoint endpoint;
    ASSERT_EQ(0, receiver->GetLocalEndpoint(&endpoint));
    const int32_t handle = os::SocketHandleTable::Add(receiver);

    QorvArray* buffer = Array::NewFromElementClass(qorv_defaults.byteClass, 16);
    QorvObject* state = NewSocketState(handle, kReceive, buffer, 2, 8);
    QorvAsyncResult* result = ThreadPool::BeginInvoke(SocketDelegate(), nullptr, nullptr, state);
    os::Socket sender;
    ASSERT_EQ(0, sender.Create(os::kAddressFamilyInterNetwork, os::kSocketTypeDatagram, 17));
    ASSERT_EQ(0, sender.Connect(kLoopback, endpoint.port));
    int32_t sent = 0;
    ASSERT_EQ(0, sender.Send("hello", 5, 0, &sent));
    ASSERT_TRUE(Eventually([&] { return IsCompleted(result); }));
    End(result, nullptr);
    EXPECT_EQ(Field<int32_t>(state, "error"), 0);
    EXPECT_EQ(Field<int32_t>(state, "total"), 5);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(Array::GetFirstElementAddress(buffer)) + 2, "hello", 5), 0);
    EXPECT_GE(ThreadPool::GetThreadCount(ThreadPool::GetIOPool()), 1);
    os::SocketHandleTable::Release(handle);
}

// A receive the polling thread saw ready can find its datagram taken by another reader before its
// pool thread runs it: the pool thread then waits for the socket, and runtime shutdown still ends
// it. A watchdog ends the process should shutdown wait on regardless.
os::Socket* g_TakenFrom = nullptr;
std::atomic<bool> g_DatagramTaken{false};

TEST_F(SocketCallTest, AReceiveWhoseDataAnotherReaderTookDoesNotKeepShutdownWaiting)
{
    auto* receiver = new os::Socket();
    ASSERT_EQ(0, receiver->Create(os::kAddressFamilyInterNetwork, os::kSocketTypeDatagram, 17));
    ASSERT_EQ(0, receiver->Bind(kLoopback, 0));
    os::SocketEndpoint endpoint;
    ASSERT_EQ(0, receiver->GetLocalEndpoint(&endpoint));
    const int32_t handle = os::SocketHandleTable::Add(receiver);
    g_TakenFrom = receiver;
    g_DatagramTaken = false;
    ThreadPool::SetSocketTransferHookForTests(
        [](QorvObject*)
        {
            ThreadPool::SetSocketTransferHookForTests(nullptr);
            char bytes[16];
            int32_t received = 0;
            g_TakenFrom->Receive(bytes, sizeof(bytes), 0, &received);
            g_DatagramTaken = true;
        });

    QorvArray* buffer = Array::NewFromElementClass(qorv_defaults.byteClass, 16);
    QorvObject* state = NewSocketState(handle, kReceive, buffer, 0, 8);
    Field<bool>(state, "blocking") = true;
    QorvAsyncResult* result = ThreadPool::BeginInvoke(SocketDelegate(), nullptr, nullptr, state);
    os::Socket sender;
    ASSERT_EQ(0, sender.Create(os::kAddressFamilyInterNetwork, os::kSocketTypeDatagram, 17));
    ASSERT_EQ(0, sender.Connect(kLoopback, endpoint.port));
    int32_t sent = 0;
    ASSERT_EQ(0, sender.Send("hello", 5, 0, &sent));
    if (!Eventually([] { return g_DatagramTaken.load(); }))
    {
        // The hook never ran (the pool thread took the datagram itself): a second datagram ends
        // the receive, so that the fixture's shutdown does not wait on it, and the case fails.
        ThreadPool::SetSocketTransferHookForTests(nullptr);
        sender.Send("again", 5, 0, &sent);
        Eventually([&] { return IsCompleted(result); });
        os::SocketHandleTable::Release(handle);
        FAIL() << "the polling thread handed the receive to no pool thread within 10 s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the pool thread waits for data now
    EXPECT_FALSE(IsCompleted(result));

    os::Event shutDown(true);
    std::thread watchdog(
        [&]
        {
            if (shutDown.Wait(20000) != os::kWaitSignalled)
            {
                std::fprintf(stderr, "runtime shutdown still waits for a blocked receive\n");
                std::_Exit(1);
            }
        });
    Runtime::Shutdown();
    shutDown.Set();
    watchdog.join();
    os::SocketHandleTable::Release(handle);
    ASSERT_TRUE(Start());
}

// The first two hand-offs race to start the polling thread: the second one starts it while the
// first, having seen none, has not taken the poll state's lock yet. Only one thread may start.
SocketCallTest* g_RacingTest = nullptr;
std::atomic<int> g_PollingStartHookCalls{0};
std::atomic<os::Thread*> g_PollingThreadSeenBySecond{nullptr};

void StartPollingFromAnotherThread()
{
    if (g_PollingStartHookCalls.fetch_add(1) != 0)
        return;
    AttachedThread second(
        []
        {
            QorvArray* buffer = Array::NewFromElementClass(qorv_defaults.byteClass, 8);
            QorvObject* state = g_RacingTest->NewSocketState(0x7ffffff0, kReceive, buffer, 0, 8);
            QorvAsyncResult* result =
                ThreadPool::BeginInvoke(g_RacingTest->SocketDelegate(), nullptr, nullptr, state);
            g_PollingThreadSeenBySecond = ThreadPool::GetPollingThread();
            g_RacingTest->End(result, nullptr);
        });
    second.Join();
}

TEST_F(SocketCallTest, TwoFirstHandOffsStartOnePollingThread)
{
    g_RacingTest = this;
    g_PollingStartHookCalls = 0;
    g_PollingThreadSeenBySecond = nullptr;
    ThreadPool::SetPollingStartHookForTests(&StartPollingFromAnotherThread);
    QorvArray* buffer = Array::NewFromElementClass(qorv_defaults.byteClass, 8);
    QorvObject* state = NewSocketState(0x7ffffff0, kReceive, buffer, 0, 8);
    const int32_t threads = Thread::GetThreadCount();
    QorvAsyncResult* result = ThreadPool::BeginInvoke(SocketDelegate(), nullptr, nullptr, state);
    ThreadPool::SetPollingStartHookForTests(nullptr);
    ASSERT_TRUE(Eventually([&] { return IsCompleted(result); }));
    End(result, nullptr);
    EXPECT_GE(g_PollingStartHookCalls, 1);
    ASSERT_NE(g_PollingThreadSeenBySecond.load(), nullptr);
    EXPECT_EQ(ThreadPool::GetPollingThread(), g_PollingThreadSeenBySecond.load());
    // One polling thread besides the I/O workers that ran the operations. A worker the pool has
    // just counted may not be listed as a thread at that moment (or one leaving may still be), so
    // the two counts are compared once they settle; a second polling thread never lets them agree.
    EXPECT_TRUE(Eventually([&] {
        return Thread::GetThreadCount() == threads + 1 + ThreadPool::GetThreadCount(ThreadPool::GetIOPool());
    })) << Thread::GetThreadCount() << " threads against " << threads << " + 1 + "
        << ThreadPool::GetThreadCount(ThreadPool::GetIOPool()) << " I/O workers";
}

TEST_F(SocketCallTest, ShutdownEndsThePollingThread)
{
    QorvArray* buffer = Array::NewFromElementClass(qorv_defaults.byteClass, 8);
    QorvObject* state = NewSocketState(0x7ffffff0, kReceive, buffer, 0, 8);
    QorvAsyncResult* result = ThreadPool::BeginInvoke(SocketDelegate(), nullptr, nullptr, state);
    ASSERT_TRUE(Eventually([&] { return IsCompleted(result); }));
    os::Thread* polling = ThreadPool::GetPollingThread();
    ASSERT_NE(polling, nullptr);
    EXPECT_EQ(polling->GetState(), os::Thread::kRunning);
    const int32_t threads = Thread::GetThreadCount();
    // Returns once the thread has ended (it waits without a time-out); the thread detached from
    // the runtime on its way out.
    ThreadPool::Shutdown();
    EXPECT_EQ(Thread::GetThreadCount(), threads - 1);
    EXPECT_EQ(ThreadPool::GetPollingThread(), nullptr);
}

} // namespace

} // namespace qorv::vm::test
