#pragma once
// The solver's thread group: a fixed number of "GIWorker" threads at below-normal priority, each
// with its own worker slot (the work item it is handed, a start and a done semaphore). Execute
// hands item i to thread i, signals its start semaphore, and returns after every done semaphore
// was signalled; Stop raises each thread's quit flag, wakes it through its start semaphore and
// joins it.
//
// Invariant: a slot's work item is written by the executing thread only before it signals the
// slot's start semaphore and cleared by the slot's own worker only before it signals done, and a
// woken worker reads its thread's quit flag (set with a sequentially consistent store before the
// wake-up) before it looks at the item, so a thread told to quit never runs an item.
// Execute and Stop are called from one thread (the kit's worker), never at the same time.
#include <cstdint>
#include <functional>
#include "Platform/GIKit/ThreadGroup.h"
#include "Runtime/Memory/DynamicArray.h"

class Semaphore;
class Thread;

class HLRTThreadGroup : public gikit::IThreadGroup
{
public:
    // Where a worker calls the test hook: before it waits on its start semaphore, right after the
    // semaphore woke it (before it reads the quit flag), and after it ran its item (before it
    // clears it and signals done).
    enum TestPoint
    {
        kWorkerWaiting,
        kWorkerWoke,
        kWorkerRanItem,
    };
    using TestHook = std::function<void(TestPoint point, int32_t slot)>;

    explicit HLRTThreadGroup(int32_t threadCount);
    ~HLRTThreadGroup() override;
    // Destroys the group and frees it with the memory label "GI".
    void Destroy() override;
    void Start() override;
    void Stop() override;
    int32_t GetThreadCount() override { return m_ThreadCount; }
    void Execute(const gikit::WorkItem* items, int32_t count) override;

    // Set while no thread runs.
    void SetTestHook(TestHook hook) { m_TestHook = std::move(hook); }
    // Places an item in a slot without waking its thread (a stale item a stop must not run).
    void PlantWorkItemForTest(int32_t slot, const gikit::WorkItem* item);
    int32_t RunningThreadCount() const;

    struct WorkerSlot;

private:
    static void* WorkerLoop(void* slot);
    void StopThreads();

    int32_t m_ThreadCount;
    dynamic_array<Thread*> m_Threads;
    dynamic_array<WorkerSlot*> m_Slots;
    TestHook m_TestHook;
};
