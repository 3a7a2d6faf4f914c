#pragma once
// The kit's parallel task interface. The kit's worker hands a thread group one work item per
// thread; each thread runs its item's tasks until the item's context has none left (or its cancel
// query asks to stop). The user implements the thread group (threads, wake-ups); the kit
// implements the contexts.
#include <cstdint>

namespace gikit
{
class IWorkerContext
{
public:
    virtual ~IWorkerContext() = default;
    // Runs one task for the parameter; false when there was none left to run.
    virtual bool RunNextTask(void* taskParameter) = 0;
};

class ICancelQuery
{
public:
    virtual ~ICancelQuery() = default;
    virtual bool ShouldStop() = 0;
};

struct WorkItem
{
    IWorkerContext* context = nullptr;
    ICancelQuery* cancel = nullptr;
    void* taskParameter = nullptr;
};

// Runs the item's tasks while the context reports more and no cancel query asks to stop.
void RunWorkItem(const WorkItem& item);

class IThreadGroup
{
public:
    // Destroys and frees the group.
    virtual void Destroy() = 0;
    virtual ~IThreadGroup() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual int32_t GetThreadCount() = 0;
    // Hands item i to thread i (count equals the thread count) and returns once every thread has
    // finished its item.
    virtual void Execute(const WorkItem* items, int32_t count) = 0;
};
} // namespace gikit
