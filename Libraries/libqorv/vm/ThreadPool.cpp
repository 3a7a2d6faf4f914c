// The pools of worker threads (ThreadPool.h).
#include "Libraries/libqorv/vm/ThreadPool.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/Semaphore.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Thread.h"

namespace qorv::vm
{

namespace
{

template <class T> using RuntimeVector = std::vector<T, utils::RuntimeAllocator<T>>;

// A queue node lives in memory the collector scans without collecting it, so a queued item
// stays reachable while no managed object refers to it.
struct QueueNode
{
    QueueNode* previous;
    QueueNode* next;
    QorvAsyncResult* item;
};

} // namespace

struct QorvThreadPool
{
    const char* name;
    int32_t minimumThreads;
    int32_t maximumThreads;
    std::atomic<int32_t> idleThreads{0}; // waiting workers; changed only under `lock`, read under it
    os::Semaphore* work;
    os::FastMutex* lock;
    // Guarded by `lock`.
    QueueNode* head = nullptr;
    QueueNode* tail = nullptr;
    int32_t queueLength = 0;
    RuntimeVector<QorvThread*> threads; // listed workers, in order of arrival
    int32_t startedThreads = 0;         // counted before the start, uncounted when leaving
    int32_t startingThreads = 0;        // started, neither listed nor gone yet
    bool closed = false;                // runtime shutdown: no more workers start
    // Native records of workers that left, run again for later workers. Freed only once runtime
    // shutdown has joined every managed thread (ReleaseWorkerRecords): until then shutdown may
    // still join a record it read before its worker left.
    RuntimeVector<os::Thread*> spareRecords;
    ThreadPool::RunFunc run;
    std::atomic<int32_t> idleTimeoutMs{ThreadPool::kIdleExitMs};
    QorvThreadPool* nextPool = nullptr; // the list of every pool made, newest first
};

namespace
{

std::atomic<void (*)(QorvThreadPool*)> g_WorkerStartHook{nullptr};
std::atomic<void (*)(QorvThreadPool*)> g_WorkerAttachHook{nullptr};
std::atomic<void (*)()> g_HandleReleaseHook{nullptr};
// Every pool made: pools live to the end of the process, reachable from here.
std::atomic<QorvThreadPool*> g_Pools{nullptr};

void Append(QorvThreadPool* pool, QorvAsyncResult* item)
{
    auto* node = static_cast<QueueNode*>(gc::GarbageCollector::AllocateFixed(sizeof(QueueNode)));
    node->previous = pool->tail;
    node->next = nullptr;
    node->item = item;
    if (pool->tail != nullptr)
        pool->tail->next = node;
    else
        pool->head = node;
    pool->tail = node;
    ++pool->queueLength;
}

QorvAsyncResult* PopFirst(QorvThreadPool* pool)
{
    QueueNode* node = pool->head;
    if (node == nullptr)
        return nullptr;
    pool->head = node->next;
    if (pool->head != nullptr)
        pool->head->previous = nullptr;
    else
        pool->tail = nullptr;
    --pool->queueLength;
    QorvAsyncResult* item = node->item;
    gc::GarbageCollector::FreeFixed(node);
    return item;
}

// Released by the worker itself once detached, while its thread still runs: an exit callback
// would run after the thread can be joined, and runtime shutdown releases the handle tables
// right after joining the workers.
void ReleaseThreadHandle(uint32_t handle)
{
    gc::GCHandle::Free(handle);
    if (void (*hook)() = g_HandleReleaseHook.load())
        hook();
}

bool IsManagedThreadAbort(const QorvExceptionWrapper& wrapper)
{
    const QorvClass* klass =
        wrapper.ex != nullptr ? reinterpret_cast<QorvObject*>(wrapper.ex)->klass : nullptr;
    return klass != nullptr && std::strcmp(klass->name, "ThreadAbortException") == 0 &&
           std::strcmp(klass->namespaceName, "System.Threading") == 0;
}

// Removes the worker from the list and the count; the caller holds the pool's lock.
void Leave(QorvThreadPool* pool, QorvThread* thread, os::Thread* record)
{
    auto it = std::find(pool->threads.begin(), pool->threads.end(), thread);
    if (it != pool->threads.end())
        pool->threads.erase(it);
    --pool->startedThreads;
    pool->spareRecords.push_back(record);
}

void WorkerMain(void* argument)
{
    auto* pool = static_cast<QorvThreadPool*>(argument);
    os::Thread* record = os::Thread::GetCurrentThread();
    if (void (*hook)(QorvThreadPool*) = g_WorkerAttachHook.load())
        hook(pool);
    QorvThread* thread = nullptr;
    try
    {
        thread = Thread::Attach(Domain::GetRoot());
    }
    catch (const Thread::NativeThreadAbortException&)
    {
        // The runtime is shutting down and refuses new threads.
    }
    if (thread == nullptr)
    {
        os::FastMutex::AutoLock lock(*pool->lock);
        Leave(pool, nullptr, record);
        --pool->startingThreads;
        return;
    }
    const uint32_t handle = gc::GCHandle::New(&thread->object, false);
    Thread::SetState(thread, Thread::kStateBackground);
    thread->poolThread = 1;
    if (void (*hook)(QorvThreadPool*) = g_WorkerStartHook.load())
        hook(pool);

    int32_t count;
    {
        os::FastMutex::AutoLock lock(*pool->lock);
        pool->threads.push_back(thread);
        --pool->startingThreads;
        count = static_cast<int32_t>(pool->threads.size());
    }
    char name[64];
    std::snprintf(name, sizeof(name), "%s Thread #%i", pool->name, count - 1);
    Thread::SetName(thread, String::New(name));

    bool left = false;
    bool idle = false; // counted in idleThreads; changed only under the pool's lock
    try
    {
        bool timedOut = false;
        for (;;)
        {
            QorvAsyncResult* item;
            bool above;
            {
                os::FastMutex::AutoLock lock(*pool->lock);
                if (idle)
                {
                    pool->idleThreads.fetch_sub(1);
                    idle = false;
                }
                item = PopFirst(pool);
                above = static_cast<int32_t>(pool->threads.size()) > pool->minimumThreads;
                // Deciding and leaving under one lock keeps two idle workers from both leaving
                // a pool that is one thread above its minimum.
                if (item == nullptr && above && timedOut)
                {
                    Leave(pool, thread, record);
                    left = true;
                    break;
                }
                // Counted idle under the lock until the next pass takes the lock again, so an
                // item queued meanwhile finds this worker counted and starts no other.
                if (item == nullptr)
                {
                    pool->idleThreads.fetch_add(1);
                    idle = true;
                }
            }
            if (item == nullptr)
            {
                const int32_t timeout = above || timedOut ? pool->idleTimeoutMs.load() : os::kInfinite;
                pool->work->Wait(timeout, true);
                timedOut = timedOut || above;
                continue;
            }
            pool->run(item);
            timedOut = false;
        }
    }
    catch (const Thread::NativeThreadAbortException&)
    {
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        if (!IsManagedThreadAbort(wrapper))
            throw;
    }
    if (!left)
    {
        os::FastMutex::AutoLock lock(*pool->lock);
        if (idle)
            pool->idleThreads.fetch_sub(1);
        Leave(pool, thread, record);
    }
    Thread::Detach(thread);
    ReleaseThreadHandle(handle);
}

// Starts one more worker; the caller counted it in `startedThreads` under the pool's lock.
void StartWorker(QorvThreadPool* pool)
{
    os::Thread* record = nullptr;
    {
        os::FastMutex::AutoLock lock(*pool->lock);
        if (!pool->spareRecords.empty())
        {
            record = pool->spareRecords.back();
            pool->spareRecords.pop_back();
        }
    }
    auto uncount = [pool](os::Thread* unused)
    {
        os::FastMutex::AutoLock lock(*pool->lock);
        --pool->startedThreads;
        --pool->startingThreads;
        pool->spareRecords.push_back(unused);
        pool->work->Post(1, nullptr); // the item waits for a busy worker
    };
    if (record != nullptr)
    {
        // The previous worker on it has left its loop; wait for its very end. The wait is
        // interruptible: an abort of this thread gives the count and the record back.
        try
        {
            record->Join();
        }
        catch (...)
        {
            uncount(record);
            throw;
        }
    }
    else
        record = new os::Thread();
    if (record->Run(&WorkerMain, pool) != 0)
        uncount(record);
}

} // namespace

QorvThreadPool* ThreadPool::CreatePool(const char* name, int32_t processorCount, RunFunc run)
{
    void* memory = os::Memory::Allocate(sizeof(QorvThreadPool));
    auto* pool = new (memory) QorvThreadPool();
    pool->name = name;
    pool->minimumThreads = processorCount;
    pool->maximumThreads = 20 + 10 * processorCount;
    pool->work = new os::Semaphore(0, 0x7fffffff);
    pool->lock = new os::FastMutex();
    pool->run = run;
    pool->nextPool = g_Pools.load(std::memory_order_relaxed);
    while (!g_Pools.compare_exchange_weak(pool->nextPool, pool, std::memory_order_release,
                                          std::memory_order_relaxed))
    {
    }
    return pool;
}

void ThreadPool::QueueWorkItem(QorvThreadPool* pool, QorvAsyncResult* result)
{
    bool start = false;
    {
        os::FastMutex::AutoLock lock(*pool->lock);
        Append(pool, result);
        const int32_t idle = pool->idleThreads.load();
        // A new worker only when no idle one can take the item and the pool is below its
        // maximum, also when queued from a pool thread: the item then waits for a busy worker.
        if (!pool->closed && pool->queueLength > idle && pool->startedThreads < pool->maximumThreads)
        {
            ++pool->startedThreads;
            ++pool->startingThreads;
            start = true;
        }
    }
    if (start)
        StartWorker(pool);
    else
        pool->work->Post(1, nullptr);
}

const char* ThreadPool::GetName(const QorvThreadPool* pool)
{
    return pool->name;
}

int32_t ThreadPool::GetMinimumThreads(const QorvThreadPool* pool)
{
    return pool->minimumThreads;
}

int32_t ThreadPool::GetMaximumThreads(const QorvThreadPool* pool)
{
    return pool->maximumThreads;
}

int32_t ThreadPool::GetThreadCount(QorvThreadPool* pool)
{
    os::FastMutex::AutoLock lock(*pool->lock);
    return pool->startedThreads;
}

QorvThread* ThreadPool::GetThread(QorvThreadPool* pool, int32_t index)
{
    os::FastMutex::AutoLock lock(*pool->lock);
    if (index < 0 || static_cast<size_t>(index) >= pool->threads.size())
        return nullptr;
    return pool->threads[static_cast<size_t>(index)];
}

void ThreadPool::SetIdleTimeoutForTests(QorvThreadPool* pool, int32_t milliseconds)
{
    pool->idleTimeoutMs.store(milliseconds);
}

void ThreadPool::StopStartingWorkers()
{
    for (QorvThreadPool* pool = g_Pools.load(std::memory_order_acquire); pool != nullptr;
         pool = pool->nextPool)
    {
        for (;;)
        {
            {
                os::FastMutex::AutoLock lock(*pool->lock);
                pool->closed = true;
                if (pool->startingThreads == 0)
                    break;
            }
            os::Thread::Sleep(1, false);
        }
    }
}

void ThreadPool::ReleaseWorkerRecords()
{
    for (QorvThreadPool* pool = g_Pools.load(std::memory_order_acquire); pool != nullptr;
         pool = pool->nextPool)
    {
        RuntimeVector<os::Thread*> records;
        {
            os::FastMutex::AutoLock lock(*pool->lock);
            records.swap(pool->spareRecords);
        }
        // A worker that left may still be on its way out of its thread: its end is waited for.
        for (os::Thread* record : records)
        {
            record->Join();
            delete record;
        }
    }
}

void ThreadPool::SetHandleReleaseHookForTests(void (*hook)())
{
    g_HandleReleaseHook.store(hook);
}

void ThreadPool::SetWorkerAttachHookForTests(void (*hook)(QorvThreadPool* pool))
{
    g_WorkerAttachHook.store(hook);
}

void ThreadPool::SetWorkerStartHookForTests(void (*hook)(QorvThreadPool* pool))
{
    g_WorkerStartHook.store(hook);
}

} // namespace qorv::vm
