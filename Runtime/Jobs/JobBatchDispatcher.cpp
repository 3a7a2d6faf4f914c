/*
 * Chains prepared job groups through heldNext and passes the whole chain to the queue in one call.
 * ScheduleJob ties the fence to its group at once, but the group is enqueued only by a flush,
 * which comes from a full batch, an explicit call or the destructor.
 */
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include <algorithm>
#include "Runtime/Jobs/JobQueue.h"

JobBatchDispatcher::JobBatchDispatcher(uint32_t flags, int batchSize)
    : m_Flags(flags & kJobScheduleNoDefaultDependency), m_BatchSize(batchSize)
{
    // With 0 workers the size becomes 1, so each job is flushed as it is added.
    if (m_BatchSize < 1 && m_BatchSize != kBatchSizeNeverFlush)
        m_BatchSize = std::max(GetJobWorkerCount(), 1);
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    Flush();
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc function, void* userData,
                                     const JobFence& dependsOn)
{
    // Copied before the sync because dependsOn may be the same object as fence, which SyncFence
    // may change.
    const JobFence dependency = dependsOn;
    SyncFence(fence);
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        function(userData);
        return;
    }
    JobGroup* dependencyGroup;
    uint64_t version;
    queue->ResolveDependency(&dependency, m_Flags, dependencyGroup, version);
    const JobEntry entry{function, userData};
    JobGroup* group = queue->CreateJobGroup(&entry, 1, dependencyGroup, version);
    // Held from now on, so that a waiter running the job before the flush cannot recycle a group
    // that the chain still lists.
    queue->PrepareHeldGroup(fence, group);
    if (m_Last != nullptr)
        m_Last->heldNext = group;
    else
        m_First = group;
    m_Last = group;
    ++m_Count;
    if (m_BatchSize != kBatchSizeNeverFlush && m_Count >= m_BatchSize)
        Flush();
}

void JobBatchDispatcher::Flush()
{
    if (m_Count == 0)
        return;
    JobQueue* queue = GetJobQueue();
    if (queue != nullptr)
        queue->EnqueueHeldGroups(m_First, uint32_t(m_Count));
    m_First = m_Last = nullptr;
    m_Count = 0;
}
