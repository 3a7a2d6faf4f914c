#pragma once
// BackgroundWorker: a second pool of low-priority worker threads for slow background work (one per
// processor, lowest priority, 32 KiB temporary stacks), and the callbacks such work posts back to the
// main thread. The main thread runs the posted callbacks once per frame, in the player loop's
// background-loading step (RunMainThreadCallbacks):
//
//   GetBackgroundWorker().ScheduleJob(&Decode, request);         // on a background thread
//   ... in Decode: GetBackgroundWorker().PostMainThreadCallback(&Deliver, request);
//   ... next frame, on the main thread: Deliver(request)
//
// The engine's services start the pool right after the job system and stop it before it; a callback
// posted while the pool is stopped is dropped, and so is a job scheduled then (ScheduleJob answers
// false). Work still queued when the pool stops runs on the stopping thread first.
//
// The pool is its own small FIFO queue rather than a second job-system queue: the job system keeps
// one record context per thread and queue binding, so a thread that schedules on two queues would
// keep making new contexts.
//
// Thread rules: ScheduleJob and PostMainThreadCallback from any thread; RunMainThreadCallbacks,
// CreateJobQueue and DestroyJobQueue on the main thread.
#include <cstdint>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/ThreadHandle.h"

class Thread;

using BackgroundCallback = void (*)(void* userData);

constexpr const char* kBackgroundWorkerQueueName = "Background Workers";
constexpr const char* kBackgroundWorkerThreadName = "BackgroundWorker";
constexpr uint32_t kBackgroundWorkerTempStackSize = 0x8000;

// A pool of other workers than the process-wide one (a module's own blocking work): the name of
// its threads, how many (-1: one per processor), their priority and temporary stack.
struct BackgroundWorkerSettings
{
    const char* threadName = kBackgroundWorkerThreadName;
    int workerCount = -1;
    ThreadPriority priority = kLowPriority;
    uint32_t tempStackSize = kBackgroundWorkerTempStackSize;
};

class BackgroundWorker
{
public:
    // Creates the pool (CreateJobQueue).
    BackgroundWorker();
    explicit BackgroundWorker(const BackgroundWorkerSettings& settings);
    // DestroyJobQueue.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Starts one worker per processor; false when the pool exists already.
    bool CreateJobQueue();
    // Runs what is still queued on the calling thread, stops and joins the workers. Nothing when
    // there is no pool.
    void DestroyJobQueue();
    bool HasJobQueue() const;
    int GetWorkerCount() const { return m_WorkerCount; }

    // Queues the job for a worker; false (nothing queued, nothing run) without a pool.
    bool ScheduleJob(JobFunc function, void* userData);
    // Appends the callback for the main thread's next RunMainThreadCallbacks; dropped without a
    // pool.
    void PostMainThreadCallback(BackgroundCallback function, void* userData);
    // Runs the callbacks posted until now, in posting order, outside the lock; callbacks they post
    // run at the next call.
    void RunMainThreadCallbacks();

private:
    struct Callback
    {
        BackgroundCallback function;
        void* userData;
    };
    struct Job
    {
        JobFunc function;
        void* userData;
    };

    static void* WorkerEntry(void* worker);
    void WorkerLoop();
    // Takes the oldest queued job; false when none is queued.
    bool TakeJob(Job& job);

    dynamic_array<Callback> m_Callbacks{kMemDynamicArray};
    mutable Mutex m_CallbackMutex; // guards m_Callbacks and, with m_JobMutex, m_Created
    bool m_Created = false;

    Mutex m_JobMutex; // guards m_Jobs, m_JobHead and m_Quit
    dynamic_array<Job> m_Jobs{kMemJobScheduler};
    size_t m_JobHead = 0; // the oldest queued job in m_Jobs
    bool m_Quit = false;
    Semaphore m_JobQueued;
    Thread* m_Workers = nullptr; // kMemJobScheduler
    int m_WorkerCount = 0;
    BackgroundWorkerSettings m_Settings;
};

// The process-wide worker, made (with its pool) on first use.
BackgroundWorker& GetBackgroundWorker();
// The worker when it exists, else null; never makes one.
BackgroundWorker* FindBackgroundWorker();
// Destroys the worker (the job system's stop); nothing when there is none.
void DestroyBackgroundWorker();
