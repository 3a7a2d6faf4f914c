#pragma once
// Pools of managed worker threads that run queued asynchronous calls: the "Worker Pool" for
// ordinary delegate calls and the "Async I/O Pool" for file and socket transfers. A pool starts
// with no threads; QueueWorkItem wakes an idle worker or starts a new one, never more than the
// pool's maximum (20 + 10 x processors) including workers queued from pool threads, so a burst of
// work waits for a busy worker instead. A worker above the pool's minimum (the processor count)
// that stays idle for the pool's idle time (5,000 ms) with the queue still empty ends.
//
// Invariant: the pool's lock guards the queue, its length, the thread list and the count of
// started threads, and a thread is counted under that lock before it is started, so the count of
// started threads never exceeds the maximum whatever the interleaving of queuers and workers.
#include <cstdint>

struct QorvThread;
struct QorvAsyncResult;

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

    // Tests only: how long an idle worker above the minimum waits before it ends.
    static void SetIdleTimeoutForTests(QorvThreadPool* pool, int32_t milliseconds);
    // Tests only: every new worker calls the hook right after it attached and before it joins the
    // pool's thread list (the point where a worker is started but not yet listed). Null: none.
    static void SetWorkerStartHookForTests(void (*hook)(QorvThreadPool* pool));
};

} // namespace qorv::vm
