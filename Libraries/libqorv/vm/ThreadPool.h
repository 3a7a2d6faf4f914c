#pragma once
// Pools of managed worker threads that run queued asynchronous calls: the "Worker Pool" for
// ordinary delegate calls and the "Async I/O Pool" for file and socket transfers. A pool starts
// with no threads; QueueWorkItem wakes an idle worker or starts a new one, never more than the
// pool's maximum (20 + 10 x processors) including workers queued from pool threads, so a burst of
// work waits for a busy worker instead. A worker above the pool's minimum (the processor count)
// that stays idle for the pool's idle time (5,000 ms) with the queue still empty ends.
//
// Asynchronous delegate calls (AsyncCalls.cpp): BeginInvoke wraps a call in an AsyncResult and
// queues it on the "Worker Pool", on the "Async I/O Pool" (file transfers, socket operations that
// are ready or blocking) or on the "Socket I/O Polling Thread", which polls the sockets of pending
// socket operations and hands ready ones to the I/O pool. EndInvoke waits for the call and hands
// back its result, its exception and its by-reference arguments.
//
// Invariant: the pool's lock guards the queue, its length, the thread list and the counts of
// started and still-starting threads, and a thread is counted under that lock before it is
// started, so the count of started threads never exceeds the maximum whatever the interleaving of
// queuers and workers; runtime shutdown closes every pool under its lock and waits until no
// worker is still starting, so none attaches to a runtime that has stopped.
// Completion and waiting meet under the result object's monitor: the worker marks a result
// completed and then signals its wait handle under the monitor, and EndInvoke makes a wait handle
// under the monitor only for a result not yet completed, so no wait misses its signal. The poll
// state's lock guards its list of pending socket operations and the start of the polling thread
// (checked again under the lock, so it starts once); the polling thread alone owns its poll
// entries.
#include <cstdint>

struct QorvArray;
struct QorvThread;
struct QorvAsyncResult;
struct QorvObject;

namespace qorv::os
{
class Thread;
}

namespace qorv::vm
{

struct QorvThreadPool;

class ThreadPool
{
public:
    using RunFunc = void (*)(QorvAsyncResult* result);
    static constexpr int32_t kIdleExitMs = 5000;

    // A pool named `name` (a constant string) whose minimum is `processorCount` and maximum
    // 20 + 10 x `processorCount`; its workers run each queued item with `run`. Pools are never
    // freed: they stay listed, and so reachable, for the life of the process.
    // Runtime start-up: the poll state and both pools, sized from the online processors.
    static void Initialize();
    // Runtime shutdown: ends the polling thread when it runs (pool workers are background
    // threads, ended with every other managed thread).
    static void Shutdown();

    // Queues `delegate`'s call with the argument references (the delegate method's parameter
    // count of them; by-reference value types given boxed) and answers the AsyncResult.
    static QorvAsyncResult* BeginInvoke(QorvObject* delegate, QorvObject** arguments, QorvObject* callback,
                                        QorvObject* state);
    // Waits for the call, raises what it threw, copies its by-reference results to the addresses
    // in `byRefArguments` (one per by-reference parameter, in order) and answers its return value.
    static QorvObject* EndInvoke(QorvAsyncResult* result, void** byRefArguments);
    // Runs one queued result on the calling pool thread: the socket transfer when it is one, the
    // call, the callback, then the wait handle's signal.
    static void RunResult(QorvAsyncResult* result);

    // The pools and the polling thread of the running runtime (null before Initialize, and the
    // polling thread until the first polled socket operation).
    static QorvThreadPool* GetWorkerPool();
    static QorvThreadPool* GetIOPool();
    static os::Thread* GetPollingThread();
    // Tests only: a hand-off that found no polling thread calls the hook before it takes the poll
    // state's lock to start one (the point where another hand-off may start it first).
    static void SetPollingStartHookForTests(void (*hook)());
    // Tests only: a pool thread about to run a socket operation's receive or send calls the hook
    // with the operation's state first (the point where another reader may take the data the
    // polling thread saw). Null: none.
    static void SetSocketTransferHookForTests(void (*hook)(QorvObject* state));

    static QorvThreadPool* CreatePool(const char* name, int32_t processorCount, RunFunc run);
    // Appends the item and wakes or grows the pool (see the top of this file).
    static void QueueWorkItem(QorvThreadPool* pool, QorvAsyncResult* result);

    static const char* GetName(const QorvThreadPool* pool);
    static int32_t GetMinimumThreads(const QorvThreadPool* pool);
    static int32_t GetMaximumThreads(const QorvThreadPool* pool);
    // Started threads that have not left (those still starting included).
    static int32_t GetThreadCount(QorvThreadPool* pool);
    // The managed thread of the pool's n-th live worker in order of arrival, or null.
    static QorvThread* GetThread(QorvThreadPool* pool, int32_t index);

    // Runtime shutdown, before the managed threads are ended: no pool starts another worker, and
    // workers already started have attached (and so are ended with the other threads) or left.
    static void StopStartingWorkers();
    // Runtime shutdown, after every managed thread ended: frees the native records of the workers
    // that left, of every pool (the pools themselves stay).
    static void ReleaseWorkerRecords();

    // Tests only: how long an idle worker above the minimum waits before it ends.
    static void SetIdleTimeoutForTests(QorvThreadPool* pool, int32_t milliseconds);
    // Tests only: every new worker calls the hook right after it attached and before it joins the
    // pool's thread list (the point where a worker is started but not yet listed). Null: none.
    static void SetWorkerStartHookForTests(void (*hook)(QorvThreadPool* pool));
    // Tests only: a worker calls the hook on its own thread right after it released the collector
    // handle on its thread object.
    static void SetHandleReleaseHookForTests(void (*hook)());
    // Tests only: every new worker calls the hook first, before it attaches to the runtime.
    static void SetWorkerAttachHookForTests(void (*hook)(QorvThreadPool* pool));
};

} // namespace qorv::vm
