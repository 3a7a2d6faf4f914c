#pragma once
// PreloadManager: the one queue of background loads and its loading thread "VexelPreload".
// Operations queued with AddToQueue are performed on the loading thread one at a time, the one of
// highest priority first (the earliest among equals); the main thread integrates them in the order
// they were picked, within a per-frame budget (UpdatePreloading, once per frame), or all at once
// (WaitForAllAsyncOperationsToComplete). An operation that does not allow activation keeps every
// later one from completing until it does.
//
//   auto* op = SK_NEW(LoadOperation, kMemSerialization)(kMemSerialization, ids, count);
//   GetPreloadManager().AddToQueue(op);    // the queue holds its own reference until completion
//   ...                                    // each frame: GetPreloadManager().UpdatePreloading();
//   if (op->IsDone()) op->Release();
//
// The loading thread starts with the first step that finds work. Completion (state 2, the
// coroutine continuation, the queue's Release) happens on the main thread.
//
// Invariant: the queue and the integration list are read and changed only under m_Lock, and no
// thread waits for another thread while it holds m_Lock.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

class PreloadManagerOperation;

class PreloadManager
{
public:
    // Monotonic nanoseconds.
    using Clock = uint64_t (*)();
    // Mode bits of UpdatePreloadingSingleStep.
    static constexpr int32_t kStepDoNotStartThread = 1; // also completes without activation
    static constexpr int32_t kStepIgnoreActivation = 2;
    static constexpr int32_t kNoLimit = 2147483647;

    // clock null: the system's monotonic clock.
    explicit PreloadManager(Clock clock = nullptr);
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Any thread: takes a reference and queues the operation.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once per frame.
    void UpdatePreloading();
    // With it on, every frame's update completes all that is queued (as an operation that must
    // complete next frame does), so a load finishes in the frame after it was queued whatever the
    // loading thread's speed, and the loading thread starts an operation only from the main
    // thread's next step (UpdatePreloading and the other steps below), never while the frame that
    // queued it goes on: its work cannot race with what the frame's scripts load or unload after
    // queueing it. The headless player's runs on its deterministic display link then give the
    // same frames each time. Off by default. Main thread.
    void SetCompleteQueuedLoadsEachFrame(bool complete) { m_CompleteQueuedLoadsEachFrame = complete; }
    bool GetCompleteQueuedLoadsEachFrame() const { return m_CompleteQueuedLoadsEachFrame; }
    // Main thread: one integration step; true when an operation completed in it.
    bool UpdatePreloadingSingleStep(int32_t mode, int32_t limitMs);
    // Main thread: blocks until nothing is queued or waiting for integration.
    void WaitForAllAsyncOperationsToComplete();
    bool HasPendingOperations();
    // Stops the loading thread after integrating what it performed; queued operations that were
    // never performed get their coroutine clean-up and are released.
    void Stop();

    bool IsLoadingThreadRunning() const { return m_Thread.IsRunning(); }
    ThreadPriority GetLoadingThreadPriority() const { return m_Thread.GetPriority(); }
    void SetLoadingThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }
    // The frame's integration budget for a loading-thread priority.
    static int32_t GetBudgetMs(ThreadPriority priority);

private:
    static void* LoadingThreadEntry(void* self);
    PreloadManagerOperation* PickNextOperation();
    void ProcessSingleOperation();
    // Hands the held operations to the loading thread.
    void ReleaseHeldOperations();
    uint64_t Now() const { return m_Clock(); }

    Clock m_Clock;
    Thread m_Thread;
    Semaphore m_Work;
    Semaphore m_Integrated;
    Mutex m_Lock;
    // Not yet picked by the loading thread.
    dynamic_array<PreloadManagerOperation*> m_Queue{kMemDynamicArray};
    // Picked and not yet complete, in the order they were picked.
    dynamic_array<PreloadManagerOperation*> m_IntegrationList{kMemDynamicArray};
    void* m_ScriptingDomain = nullptr;
    bool m_CompleteQueuedLoadsEachFrame = false;
    // Operations queued while m_CompleteQueuedLoadsEachFrame was on whose signal to the loading
    // thread waits for the main thread's next step (under m_Lock).
    uint32_t m_HeldSignals = 0;
};

// The process's instance, made on first use; destroyed when the services stop.
PreloadManager& GetPreloadManager();
void DestroyPreloadManager();

// Queues an operation that unloads the serialized files and assets nothing uses any more; the
// caller owns the returned reference.
class UnloadUnusedAssetsOperation;
UnloadUnusedAssetsOperation* UnloadUnusedAssets(int32_t flags);
