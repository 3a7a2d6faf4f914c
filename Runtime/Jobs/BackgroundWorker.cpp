/*
 * Runs queued jobs on a set of threads and carries callbacks back to whichever thread calls
 * RunMainThreadCallbacks. A job passes through m_Jobs under m_JobMutex, and one semaphore signal
 * per job wakes a worker; a callback passes through m_Callbacks under m_CallbackMutex. Code that
 * holds both mutexes takes m_CallbackMutex first, and jobs and callbacks are called with neither
 * held. Stopping refuses new work, wakes and joins the workers, then drains the queue.
 */
#include "Runtime/Jobs/BackgroundWorker.h"
#include <algorithm>
#include <atomic>
#include <new>
#include <unistd.h>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Thread.h"

namespace
{
std::atomic<BackgroundWorker*> s_Worker{nullptr};

int ProcessorCount()
{
    // sysconf answers -1 on failure, which becomes one worker.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(std::min<long>(count, kMaxJobWorkerCount)) : 1;
}
} // namespace

BackgroundWorker::BackgroundWorker() : BackgroundWorker(BackgroundWorkerSettings()) {}

BackgroundWorker::BackgroundWorker(const BackgroundWorkerSettings& settings) : m_Settings(settings)
{
    CreateJobQueue();
}

BackgroundWorker::~BackgroundWorker()
{
    DestroyJobQueue();
}

bool BackgroundWorker::HasJobQueue() const
{
    Mutex::AutoLock lock(m_CallbackMutex);
    return m_Created;
}

bool BackgroundWorker::CreateJobQueue()
{
    Mutex::AutoLock callbackLock(m_CallbackMutex);
    if (m_Created)
        return false;
    const int count = m_Settings.workerCount > 0 ? m_Settings.workerCount : ProcessorCount();
    void* memory =
        NewWithLabel(sizeof(Thread) * size_t(count), kMemJobScheduler, alignof(Thread), __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    m_Workers = static_cast<Thread*>(memory);
    {
        Mutex::AutoLock jobLock(m_JobMutex);
        // Still true after an earlier stop; left so, it would make each new worker return at its
        // first wake-up.
        m_Quit = false;
    }
    for (int i = 0; i < count; ++i)
    {
        Thread* worker = new (&m_Workers[i]) Thread();
        worker->SetName(m_Settings.threadName);
        worker->SetTempStackSize(m_Settings.tempStackSize);
        worker->SetPriority(m_Settings.priority);
    }
    m_WorkerCount = count;
    for (int i = 0; i < count; ++i)
        m_Workers[i].Run(&WorkerEntry, this);
    m_Created = true;
    return true;
}

void BackgroundWorker::DestroyJobQueue()
{
    {
        Mutex::AutoLock callbackLock(m_CallbackMutex);
        if (!m_Created)
            return;
        // From here ScheduleJob refuses work, so the drain below ends even when a drained job
        // tries to schedule another.
        m_Created = false;
    }
    {
        Mutex::AutoLock jobLock(m_JobMutex);
        m_Quit = true;
    }
    // One signal per worker is enough: m_Quit is already set, so a worker returns at its next
    // wake-up without using a second one.
    for (int i = 0; i < m_WorkerCount; ++i)
        m_JobQueued.Signal();
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);
    // Work that no worker took runs here, so that nobody waits for it in vain.
    Job job;
    while (TakeJob(job))
        job.function(job.userData);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].~Thread();
    DeleteWithLabel(m_Workers, kMemJobScheduler);
    m_Workers = nullptr;
    m_WorkerCount = 0;
    // Jobs drained above leave their signals unused, which would wake a later pool's workers to an
    // empty queue.
    m_JobQueued.Reset();
}

bool BackgroundWorker::ScheduleJob(JobFunc function, void* userData)
{
    {
        Mutex::AutoLock callbackLock(m_CallbackMutex);
        if (!m_Created)
            return false;
        // Pushed while m_CallbackMutex is still held, so the job either precedes the stop and is
        // drained, or is refused; it cannot land in a queue nobody empties.
        Mutex::AutoLock jobLock(m_JobMutex);
        m_Jobs.push_back(Job{function, userData});
    }
    m_JobQueued.Signal();
    return true;
}

bool BackgroundWorker::TakeJob(Job& job)
{
    Mutex::AutoLock lock(m_JobMutex);
    if (m_JobHead == m_Jobs.size())
        return false;
    // The head advances instead of the array shifting: with three jobs it goes 0, 1, 2, 3, and at
    // 3 the array is cleared and the head returns to 0.
    job = m_Jobs[m_JobHead++];
    if (m_JobHead == m_Jobs.size())
    {
        m_Jobs.clear();
        m_JobHead = 0;
    }
    return true;
}

void* BackgroundWorker::WorkerEntry(void* worker)
{
    static_cast<BackgroundWorker*>(worker)->WorkerLoop();
    return nullptr;
}

void BackgroundWorker::WorkerLoop()
{
    for (;;)
    {
        m_JobQueued.WaitForSignal();
        {
            Mutex::AutoLock lock(m_JobMutex);
            if (m_Quit)
                return;
        }
        Job job;
        if (TakeJob(job))
            job.function(job.userData);
    }
}

void BackgroundWorker::PostMainThreadCallback(BackgroundCallback function, void* userData)
{
    Mutex::AutoLock lock(m_CallbackMutex);
    if (m_Created)
        m_Callbacks.push_back(Callback{function, userData});
}

void BackgroundWorker::RunMainThreadCallbacks()
{
    dynamic_array<Callback> taken(kMemJobScheduler);
    {
        Mutex::AutoLock lock(m_CallbackMutex);
        if (!m_Created || m_Callbacks.empty())
            return;
        taken.swap(m_Callbacks);
    }
    for (const Callback& callback : taken)
        callback.function(callback.userData);
}

BackgroundWorker& GetBackgroundWorker()
{
    BackgroundWorker* worker = s_Worker.load(std::memory_order_acquire);
    if (worker != nullptr)
        return *worker;
    BackgroundWorker* made = SK_NEW(BackgroundWorker, kMemJobScheduler)();
    // Two threads may both build a worker. One exchange wins; a failed one writes the winner into
    // `worker`, and the loser's own pool is stopped by its destructor.
    if (s_Worker.compare_exchange_strong(worker, made, std::memory_order_acq_rel))
        return *made;
    SK_DELETE(made, kMemJobScheduler);
    return *worker;
}

BackgroundWorker* FindBackgroundWorker()
{
    return s_Worker.load(std::memory_order_acquire);
}

void DestroyBackgroundWorker()
{
    BackgroundWorker* worker = s_Worker.exchange(nullptr, std::memory_order_acq_rel);
    if (worker != nullptr)
        SK_DELETE(worker, kMemJobScheduler);
}
