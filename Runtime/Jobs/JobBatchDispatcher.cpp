#include "Runtime/Jobs/JobBatchDispatcher.h"
#include <algorithm>
#include "Runtime/Jobs/JobQueue.h"

JobBatchDispatcher::JobBatchDispatcher(uint32_t flags, int batchSize)
    : m_Flags(flags & kJobScheduleNoDefaultDependency), m_BatchSize(batchSize)
{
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
    // The group is not touched after its link is stored: the consumer that takes it acquires the
    // link (a releasing store), which makes everything written before visible there.
    AtomicNode* wrapper = group->wrapper;
    if (m_Last != nullptr)
        __atomic_store_n(&m_Last->next, wrapper, __ATOMIC_RELEASE);
    else
        m_First = wrapper;
    m_Last = wrapper;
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
        queue->EnqueueDeferredChain(m_First, m_Last, uint32_t(m_Count));
    m_First = m_Last = nullptr;
    m_Count = 0;
}
