#include "Runtime/Jobs/JobSystem.h"
#include <algorithm>
#include <atomic>
#include <unistd.h>
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Written on the main thread at start-up and shutdown; read by any thread in between.
std::atomic<JobQueue*> s_JobQueue{nullptr};

int ProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(std::min<long>(count, 1 << 20)) : 1;
}

void RunForEachInline(JobForEachFunc function, void* userData, uint32_t iterations, JobFunc combine)
{
    for (uint32_t i = 0; i < iterations; ++i)
        function(userData, i);
    if (combine != nullptr && iterations > 0)
        combine(userData);
}

// Resolves the dependency and schedules the group that `create` makes. The fence being overwritten
// is synced first; the dependency fence is copied before that, as it may be the same object.
template <class Create>
void ScheduleCreated(JobQueue& queue, JobFence& fence, const JobFence* dependsOn, uint32_t flags,
                     Create create)
{
    // Copied word by word: the dependency is often the fence that the previous schedule call just
    // wrote with two word stores, and one wide load of both would wait until those stores left
    // the store buffer (behind the stores that published the previous group) instead of taking
    // their values from it.
    JobFence dependency;
    if (dependsOn != nullptr)
    {
        dependency.group = dependsOn->group;
        __asm__ __volatile__("" ::: "memory");
        dependency.version = dependsOn->version;
    }
    SyncFence(fence);
    JobGroup* group;
    uint64_t version;
    queue.ResolveDependency(dependsOn != nullptr ? &dependency : nullptr, flags, group, version);
    queue.ScheduleGroup(fence, create(group, version), flags);
}
} // namespace

int ResolveJobWorkerCount(int requested, int processorCount)
{
    int count = requested == -1 ? processorCount - 1 : requested;
    count = std::clamp(count, 0, kMaxJobWorkerCount);
    return std::max(count, 1);
}

void CreateJobSystem()
{
    CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, -1);
}

void CreateJobQueue(const char* queueName, const char* threadName, int workerCount)
{
    if (s_JobQueue.load() != nullptr)
    {
        SK_LOG_ERROR("The job system already exists; a second job queue is not created");
        return;
    }
    const int workers = ResolveJobWorkerCount(workerCount, ProcessorCount());
    JobQueue* queue = SK_NEW(JobQueue, kMemThread)(queueName, threadName, workers);
    s_JobQueue.store(queue);
}

void DestroyJobQueue()
{
    JobQueue* queue = s_JobQueue.load();
    if (queue == nullptr)
        return;
    // The queue stays reachable while its remaining work runs: that work may schedule more.
    queue->Shutdown();
    s_JobQueue.store(nullptr);
    SK_DELETE(queue, kMemThread);
}

JobQueue* GetJobQueue()
{
    return s_JobQueue.load(std::memory_order_acquire);
}

bool JobSystemExists()
{
    return GetJobQueue() != nullptr;
}

int GetJobWorkerCount()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr ? queue->GetWorkerCount() : 0;
}

int GetCurrentJobWorkerNumber()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr ? queue->GetCurrentWorkerNumber() : 0;
}

bool ExecuteMainThreadJobs()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr && queue->ExecuteMainThreadJobs();
}

bool TryExecuteOneJob()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr && queue->TryExecuteOneJob();
}

// Fences. Without a job system every group has finished: DestroyJobQueue ran the last of them,
// and their memory is gone, so a fence is not looked at any more.

void SyncFence(JobFence& fence)
{
    SyncFenceNoClear(fence);
    fence = JobFence();
}

void SyncFenceNoClear(const JobFence& fence)
{
    JobQueue* queue = GetJobQueue();
    if (queue != nullptr && fence.group != nullptr)
        queue->WaitForJobGroup(fence.group, fence.version, false);
}

bool IsFenceDone(const JobFence& fence)
{
    JobQueue* queue = GetJobQueue();
    return queue == nullptr || queue->IsGroupDone(fence.group, fence.version);
}

// Scheduling.

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, uint32_t flags)
{
    const JobEntry entry{function, userData};
    ScheduleJobBatchDepends(fence, &entry, 1, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                        uint32_t flags)
{
    const JobEntry entry{function, userData};
    ScheduleJobBatchDepends(fence, &entry, 1, dependsOn, flags);
}

void ScheduleJobBatch(JobFence& fence, const JobEntry* jobs, uint32_t count, uint32_t flags)
{
    ScheduleJobBatchDepends(fence, jobs, count, JobFence(), flags);
}

void ScheduleJobBatchDepends(JobFence& fence, const JobEntry* jobs, uint32_t count, const JobFence& dependsOn,
                             uint32_t flags)
{
    if (count == 0)
        return;
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        fence = JobFence();
        for (uint32_t i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    ScheduleCreated(*queue, fence, &dependsOn, flags,
                    [&](JobGroup* dependency, uint64_t version)
                    { return queue->CreateJobGroup(jobs, count, dependency, version); });
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, uint32_t iterations,
                        JobFunc combine, uint32_t flags)
{
    ScheduleJobForEachDepends(fence, function, userData, iterations, combine, JobFence(), flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, uint32_t iterations,
                               JobFunc combine, const JobFence& dependsOn, uint32_t flags)
{
    if (iterations > kJobCountMask - 1)
    {
        // The group's count word keeps bit 31 for itself and needs one more for the combine.
        SK_LOG_ERROR("ScheduleJobForEach: too many iterations; nothing is scheduled");
        SyncFence(fence);
        return;
    }
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        fence = JobFence();
        RunForEachInline(function, userData, iterations, combine);
        return;
    }
    ScheduleCreated(
        *queue, fence, &dependsOn, flags,
        [&](JobGroup* dependency, uint64_t version)
        { return queue->CreateForEachGroup(function, userData, iterations, combine, dependency, version); });
}

void ScheduleMainThreadJob(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn)
{
    ScheduleJobDepends(fence, function, userData, dependsOn, kJobScheduleMainThread);
}
