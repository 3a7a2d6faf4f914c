#include "Runtime/Jobs/JobQueue.h"
#include <algorithm>
#include <new>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Subtracted by the first job that a queue's consumer runs: one job done and the queue's hold
// released, in one atomic step.
constexpr uint32_t kReleaseHoldDecrement = kJobCountQueueHold | 1u;

thread_local bool t_IsJobWorker = false;
// Job functions (and combine functions) running on this thread, nested ones included.
thread_local int t_JobDepth = 0;

struct JobDepthScope
{
    JobDepthScope() { ++t_JobDepth; }
    ~JobDepthScope() { --t_JobDepth; }
};

// Created on first use by each thread that ever sleeps waiting for a group; it lives as long as
// the thread.
Semaphore& ThreadWaitSemaphore()
{
    thread_local Semaphore semaphore;
    return semaphore;
}

uint32_t ScheduleType(uint32_t flags)
{
    const uint32_t type = flags & ~uint32_t(kJobScheduleNoDefaultDependency);
    if (type == kJobScheduleMainThread || type == kJobScheduleImmediate)
        return type;
    return kJobScheduleDeferred;
}

// Prepends the chain first..last to the list of a cell while its tag is still `tag`.
bool PrependWhileTag(AtomicTaggedCell& cell, JobInfo* first, JobInfo* last, uint64_t tag)
{
    TaggedPointer current = cell.Load();
    while (current.tag == tag)
    {
        last->link.next = static_cast<AtomicNode*>(current.pointer);
        if (cell.CompareExchange(current, TaggedPointer{first, tag}))
            return true;
    }
    return false;
}

uint32_t JobsOf(const JobGroup* group)
{
    const uint32_t count = group->count.load(std::memory_order_relaxed) & kJobCountMask;
    return group->combine != nullptr && count > 0 ? count - 1 : count;
}

void RunJobFunction(JobInfo* job)
{
    // A job that throws must not leave its group unfinished for ever (its waiters would hang) nor
    // end a worker thread: the failure is logged and the job counts as done.
    JobDepthScope depth;
    try
    {
        if (job->index & kJobIndexForEach)
            job->forEachFunction(job->userData, job->index & kJobCountMask);
        else
            job->function(job->userData);
    }
    catch (...)
    {
        SK_LOG_ERROR("A job threw an exception; it is treated as finished");
    }
}

void RunCombine(JobFunc combine, void* userData)
{
    JobDepthScope depth;
    try
    {
        combine(userData);
    }
    catch (...)
    {
        SK_LOG_ERROR("A job's combine function threw an exception; it is treated as finished");
    }
}
} // namespace

JobQueue::JobQueue(const char* queueName, const char* threadName, int workerCount)
    : m_WorkerCount(workerCount), m_IdleWorkers(workerCount), m_QueueName(queueName), m_ThreadName(threadName)
{
    m_DeferredGroups = CreateAtomicQueue();
    m_MainThreadGroups = CreateAtomicQueue();
    // The default dependency never runs: finished from the start, so waiting on it returns at once.
    m_DefaultDependency.state.Store(nullptr, m_DefaultDependencyVersion);

    void* memory =
        NewWithLabel(sizeof(Thread) * size_t(workerCount), kMemThread, alignof(Thread), __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    m_Workers = static_cast<Thread*>(memory);
    for (int i = 0; i < workerCount; ++i)
        new (&m_Workers[i]) Thread();
    for (int i = 0; i < workerCount; ++i)
    {
        m_Workers[i].SetName(m_ThreadName);
        m_Workers[i].SetTempStackSize(kJobWorkerTempStackSize);
        m_Workers[i].Run(&JobQueue::WorkerEntry, this);
    }
}

JobQueue::~JobQueue()
{
    Shutdown();
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].~Thread();
    DeleteWithLabel(m_Workers, kMemThread);

    // Every job and group is back in its free stack now (Shutdown ran what was left).
    int64_t freedJobs = 0, freedGroups = 0;
    while (AtomicNode* node = m_FreeJobs.Pop())
    {
        JobInfo* job = JobInfo::FromNode(node);
        job->~JobInfo();
        DeleteWithLabel(job, kMemThread);
        ++freedJobs;
    }
    while (AtomicNode* wrapper = m_FreeGroups.Pop())
    {
        JobGroup* group = static_cast<JobGroup*>(wrapper->data[0]);
        group->~JobGroup();
        DeleteWithLabel(group, kMemThread);
        DeleteAtomicNode(wrapper);
        ++freedGroups;
    }
    const int64_t lostJobs = m_AllocatedJobs.load() - freedJobs;
    const int64_t lostGroups = m_AllocatedGroups.load() - freedGroups;
    if (lostJobs != 0 || lostGroups != 0)
    {
        // Only a dispatcher that was never flushed leaves records outside the free stacks.
        FormatBuffer text("Job queue '%s' shut down with %lld job nodes and %lld groups not returned",
                          m_QueueName, static_cast<long long>(lostJobs), static_cast<long long>(lostGroups));
        SK_LOG_ERROR(text.Text());
    }
    DestroyAtomicQueue(m_DeferredGroups);
    DestroyAtomicQueue(m_MainThreadGroups);
}

void JobQueue::Shutdown()
{
    int32_t expected = kRunning;
    if (!m_QuitState.compare_exchange_strong(expected, kQuitNow))
        return;
    m_IdleWorkers.Signal(m_WorkerCount);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);

    // Work still queued runs here rather than being dropped: a dropped group would leave its
    // fences unfinished for ever and its nodes outside the free stacks.
    while (ExecuteMainThreadJobs() || ExecuteOneReadyJob() || StartOneDeferredGroup())
    {
    }
}

JobQueueStatistics JobQueue::GetStatistics() const
{
    JobQueueStatistics statistics;
    statistics.allocatedJobs = m_AllocatedJobs.load(std::memory_order_relaxed);
    statistics.allocatedGroups = m_AllocatedGroups.load(std::memory_order_relaxed);
    return statistics;
}

// ---------------------------------------------------------------------------------------------
// Records

JobInfo* JobQueue::AllocateJob()
{
    if (AtomicNode* node = m_FreeJobs.Pop())
        return JobInfo::FromNode(node);
    void* memory = NewWithLabel(sizeof(JobInfo), kMemThread, 16, __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    m_AllocatedJobs.fetch_add(1, std::memory_order_relaxed);
    return new (memory) JobInfo{};
}

void JobQueue::RecycleJob(JobInfo* job)
{
    m_FreeJobs.Push(job->Node());
}

JobGroup* JobQueue::AllocateGroup()
{
    if (AtomicNode* wrapper = m_FreeGroups.Pop())
    {
        JobGroup* group = static_cast<JobGroup*>(wrapper->data[0]);
        group->wrapper = wrapper;
        return group;
    }
    AtomicNode* wrapper = NewAtomicNode();
    void* memory = NewWithLabel(sizeof(JobGroup), kMemThread, alignof(JobGroup), __FILE__, __LINE__);
    if (memory == nullptr)
    {
        DeleteAtomicNode(wrapper);
        throw std::bad_alloc();
    }
    m_AllocatedGroups.fetch_add(1, std::memory_order_relaxed);
    JobGroup* group = new (memory) JobGroup();
    // Versions start at 2, so that version - 2 never wraps below zero.
    group->state.Store(nullptr, 2);
    group->wrapper = wrapper;
    wrapper->data[0] = group;
    return group;
}

void JobQueue::RecycleGroup(JobGroup* group)
{
    AtomicNode* wrapper = group->wrapper;
    wrapper->data[0] = group;
    m_FreeGroups.Push(wrapper);
}

JobGroup* JobQueue::CreateGroupWithNodes(uint32_t count, JobGroup* dependency, uint64_t version,
                                         JobInfo*& first)
{
    JobGroup* group = AllocateGroup();
    first = nullptr;
    JobInfo* last = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        JobInfo* job = AllocateJob();
        job->link.next = nullptr;
        job->group = group;
        job->semaphore = nullptr;
        if (last != nullptr)
            last->link.next = job->Node();
        else
            first = job;
        last = job;
    }
    group->count.store(count, std::memory_order_relaxed);
    group->lastJob = last;
    group->combine = nullptr;
    group->combineUserData = nullptr;
    group->dependency = dependency;
    group->dependencyVersion = version;
    group->scheduleType.store(kJobScheduleDeferred, std::memory_order_relaxed);
    return group;
}

void JobQueue::PublishJobList(JobGroup* group, JobInfo* first)
{
    group->state.Store(first, group->state.LoadTag());
}

JobGroup* JobQueue::CreateJobGroup(const JobEntry* jobs, uint32_t count, JobGroup* dependency,
                                   uint64_t version)
{
    JobInfo* first;
    JobGroup* group = CreateGroupWithNodes(count, dependency, version, first);
    uint32_t i = 0;
    for (JobInfo* job = first; job != nullptr; job = job->Next(), ++i)
    {
        job->function = jobs[i].function;
        job->forEachFunction = nullptr;
        job->userData = jobs[i].userData;
        job->index = 0;
    }
    PublishJobList(group, first);
    return group;
}

JobGroup* JobQueue::CreateForEachGroup(JobForEachFunc function, void* userData, uint32_t iterations,
                                       JobFunc combine, JobGroup* dependency, uint64_t version)
{
    JobInfo* first;
    JobGroup* group = CreateGroupWithNodes(iterations, dependency, version, first);
    uint32_t i = 0;
    for (JobInfo* job = first; job != nullptr; job = job->Next(), ++i)
    {
        job->function = nullptr;
        job->forEachFunction = function;
        job->userData = userData;
        job->index = i | kJobIndexForEach;
    }
    if (combine != nullptr && iterations > 0)
    {
        group->combine = combine;
        group->combineUserData = userData;
        group->count.store(iterations + 1, std::memory_order_relaxed);
    }
    PublishJobList(group, first);
    return group;
}

// ---------------------------------------------------------------------------------------------
// Scheduling

void JobQueue::ResolveDependency(const JobFence* dependsOn, uint32_t flags, JobGroup*& dependency,
                                 uint64_t& version)
{
    if (dependsOn != nullptr && dependsOn->group != nullptr)
    {
        dependency = dependsOn->group;
        version = dependsOn->version;
    }
    else if (flags & kJobScheduleNoDefaultDependency)
    {
        dependency = nullptr;
        version = 0;
    }
    else
    {
        dependency = &m_DefaultDependency;
        version = m_DefaultDependencyVersion;
    }
}

bool JobQueue::HasRealDependency(const JobGroup* group) const
{
    return group->dependency != nullptr && group->dependency != &m_DefaultDependency;
}

void JobQueue::Wake(uint32_t jobCount)
{
    // A worker in its own loop (not inside a job function, which might block on something else
    // next) goes on to take one of the jobs it made runnable, so it wakes others only for the
    // rest: waking an idle worker for a job that the waker then takes costs a futex call and a
    // context switch for nothing.
    if (t_IsJobWorker && t_JobDepth == 0 && jobCount > 0)
        --jobCount;
    if (jobCount > 0)
        m_IdleWorkers.Signal(int32_t(std::min<uint32_t>(uint32_t(m_WorkerCount), jobCount)));
}

void JobQueue::PushReady(JobInfo* first, JobInfo* last, uint32_t count)
{
    m_ReadyJobs.PushAll(first->Node(), last->Node());
    m_ReadyHint.fetch_add(int32_t(count));
    Wake(count);
}

void JobQueue::ScheduleGroup(JobFence& fence, JobGroup* group, uint32_t flags)
{
    const TaggedPointer state = group->state.Load();
    if (state.pointer == nullptr)
    {
        fence = JobFence();
        RecycleGroup(group);
        return;
    }
    const uint32_t type = ScheduleType(flags);
    const uint32_t jobs = JobsOf(group);
    group->scheduleType.store(type, std::memory_order_relaxed);
    fence.group = group;
    fence.version = state.tag + 2;

    if (type == kJobScheduleMainThread)
    {
        group->count.fetch_or(kJobCountQueueHold);
        m_MainThreadGroups->Enqueue(group->wrapper);
        return;
    }
    m_PendingJobs.fetch_add(int32_t(jobs));
    if (type == kJobScheduleImmediate)
    {
        // Nobody else can see the group yet, so the start needs no compare-and-swap.
        group->state.Store(nullptr, state.tag + 1);
        JobInfo* first = static_cast<JobInfo*>(state.pointer);
        if (HasRealDependency(group))
            PlaceJobs(first, group->lastJob, jobs, group->dependency, group->dependencyVersion);
        else
            PushReady(first, group->lastJob, jobs);
        return;
    }
    group->count.fetch_or(kJobCountQueueHold);
    m_DeferredGroups->Enqueue(group->wrapper);
    m_DeferredHint.fetch_add(1);
    Wake(jobs);
}

void JobQueue::PrepareHeldGroup(JobFence& fence, JobGroup* group)
{
    fence.group = group;
    fence.version = group->state.LoadTag() + 2;
    group->scheduleType.store(kJobScheduleDeferred, std::memory_order_relaxed);
    group->count.fetch_or(kJobCountQueueHold);
}

void JobQueue::EnqueueDeferredChain(AtomicNode* firstWrapper, AtomicNode* lastWrapper, uint32_t groupCount,
                                    uint32_t jobCount)
{
    m_PendingJobs.fetch_add(int32_t(jobCount));
    m_DeferredGroups->EnqueueAll(firstWrapper, lastWrapper);
    m_DeferredHint.fetch_add(int32_t(groupCount));
    Wake(jobCount);
}

// Places the chain first..last (count jobs) behind the dependency: runnable at once when it is
// none or finished, as its waiters while it runs. A dependency that has not started is started
// here, and its own jobs are placed the same way behind its own dependency.
void JobQueue::PlaceJobs(JobInfo* first, JobInfo* last, uint32_t count, JobGroup* dependency,
                         uint64_t version)
{
    for (;;)
    {
        if (dependency == nullptr || dependency == &m_DefaultDependency)
        {
            PushReady(first, last, count);
            return;
        }
        TaggedPointer state = dependency->state.Load();
        if (state.tag >= version)
        {
            PushReady(first, last, count);
            return;
        }
        if (state.tag + 1 == version)
        {
            if (PrependWhileTag(dependency->state, first, last, state.tag))
                return;
            continue; // it finished meanwhile
        }
        // Scheduled, not started. A main-thread group is never started here: our jobs become
        // runnable and wait for it when they run (ExecuteJob helps until it is done).
        if (dependency->scheduleType.load(std::memory_order_relaxed) == kJobScheduleMainThread ||
            state.pointer == nullptr)
        {
            PushReady(first, last, count);
            return;
        }
        const TaggedPointer scheduled = state;
        if (!dependency->state.CompareExchange(state, TaggedPointer{nullptr, scheduled.tag + 1}))
            continue;
        // We own the dependency's jobs now, so it cannot finish before they are placed and our
        // jobs are surely added as its waiters.
        PrependWhileTag(dependency->state, first, last, scheduled.tag + 1);
        first = static_cast<JobInfo*>(scheduled.pointer);
        last = dependency->lastJob;
        count = JobsOf(dependency);
        JobGroup* next = dependency->dependency;
        version = dependency->dependencyVersion;
        dependency = next;
    }
}

int JobQueue::TryStartGroup(JobGroup* group, TaggedPointer expected, uint32_t decrement, bool runInline)
{
    const bool queueRelease = (decrement & kJobCountQueueHold) != 0;
    TaggedPointer seen = expected;
    if (expected.pointer == nullptr ||
        !group->state.CompareExchange(seen, TaggedPointer{nullptr, expected.tag + 1}))
    {
        if (queueRelease)
            DropQueueHold(group);
        return 0;
    }
    JobInfo* first = static_cast<JobInfo*>(expected.pointer);
    const uint32_t jobs = JobsOf(group);
    if (HasRealDependency(group) || !runInline)
    {
        if (HasRealDependency(group))
            PlaceJobs(first, group->lastJob, jobs, group->dependency, group->dependencyVersion);
        else
            PushReady(first, group->lastJob, jobs);
        if (queueRelease)
            DropQueueHold(group);
        return 0;
    }
    JobInfo* rest = first->Next();
    if (rest == nullptr)
    {
        ExecuteJob(first, expected.tag + 2, decrement);
        return 1;
    }
    PushReady(rest, group->lastJob, jobs - 1);
    ExecuteJob(first, expected.tag + 2, decrement);
    return -1;
}

// Releases a queue's hold on a group. When that leaves nothing, the group's last job finished
// while the queue held it; once its completion has closed the state the group is recycled here.
void JobQueue::DropQueueHold(JobGroup* group)
{
    const uint32_t after = group->count.fetch_and(~kJobCountQueueHold) & ~kJobCountQueueHold;
    if (after != 0)
        return;
    while (group->state.LoadTag() & 1)
        AtomicSpinPause();
    RecycleGroup(group);
}

// ---------------------------------------------------------------------------------------------
// Running

int JobQueue::ExecuteJob(JobInfo* job, uint64_t version, uint32_t decrement)
{
    JobGroup* group = job->group;
    if (group->scheduleType.load(std::memory_order_relaxed) != kJobScheduleMainThread)
        m_PendingJobs.fetch_sub(1);
    if (HasRealDependency(group))
        HelpUntilFinished(group->dependency, group->dependencyVersion);

    RunJobFunction(job);

    // Read before the count drops: afterwards another thread may complete and recycle the group.
    const JobFunc combine = group->combine;
    void* combineUserData = group->combineUserData;
    uint32_t remaining = group->count.fetch_sub(decrement) - decrement;
    if (combine != nullptr && (remaining & kJobCountMask) == 1)
    {
        RunCombine(combine, combineUserData);
        remaining = group->count.fetch_sub(1) - 1;
    }
    else if ((remaining & kJobCountMask) != 0)
    {
        RecycleJob(job);
        return 0;
    }

    const TaggedPointer waiters = group->state.Exchange(nullptr, version);
    if (remaining == 0)
        RecycleGroup(group);
    RecycleJob(job);
    WakeWaiters(static_cast<JobInfo*>(waiters.pointer));
    return 1;
}

void JobQueue::WakeWaiters(JobInfo* waiters)
{
    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    uint32_t count = 0;
    while (waiters != nullptr)
    {
        JobInfo* next = waiters->Next();
        if (waiters->group == nullptr)
        {
            Semaphore* semaphore = waiters->semaphore;
            RecycleJob(waiters);
            semaphore->Signal();
        }
        else
        {
            waiters->link.next = first != nullptr ? first->Node() : nullptr;
            first = waiters;
            if (last == nullptr)
                last = waiters;
            ++count;
        }
        waiters = next;
    }
    if (first != nullptr)
        PushReady(first, last, count);
}

void JobQueue::HelpUntilFinished(JobGroup* group, uint64_t version)
{
    for (;;)
    {
        const TaggedPointer state = group->state.Load();
        if (state.tag >= version)
            return;
        const uint32_t type = group->scheduleType.load(std::memory_order_relaxed);
        if (state.tag + 2 == version && type != kJobScheduleMainThread)
        {
            TryStartGroup(group, state, 1, true);
            continue;
        }
        if (type == kJobScheduleMainThread && CurrentThread::IsMainThread() && ExecuteMainThreadJobs())
            continue;
        if (!ExecuteOneReadyJob())
            Thread::Sleep(0);
    }
}

bool JobQueue::ExecuteOneReadyJob()
{
    if (m_ReadyHint.load(std::memory_order_relaxed) <= 0)
        return false;
    AtomicNode* node = m_ReadyJobs.Pop();
    if (node == nullptr)
        return false;
    m_ReadyHint.fetch_sub(1);
    JobInfo* job = JobInfo::FromNode(node);
    // A runnable job's group is running (tag T + 1) until this job finished, so T + 2 is its
    // finished version.
    ExecuteJob(job, job->group->state.LoadTag() + 1, 1);
    return true;
}

bool JobQueue::StartOneDeferredGroup()
{
    if (m_DeferredHint.load(std::memory_order_relaxed) <= 0)
        return false;
    AtomicNode* wrapper = m_DeferredGroups->Dequeue();
    if (wrapper == nullptr)
        return false;
    m_DeferredHint.fetch_sub(1);
    JobGroup* group = static_cast<JobGroup*>(wrapper->data[0]);
    group->wrapper = wrapper;
    const TaggedPointer state = group->state.Load();
    if (state.pointer != nullptr && (state.tag & 1) == 0)
        TryStartGroup(group, state, kReleaseHoldDecrement, true);
    else
        DropQueueHold(group); // a waiter started it already
    return true;
}

bool JobQueue::ExecuteMainThreadJobs()
{
    AtomicNode* wrapper = m_MainThreadGroups->Dequeue();
    if (wrapper == nullptr)
        return false;
    JobGroup* group = static_cast<JobGroup*>(wrapper->data[0]);
    group->wrapper = wrapper;
    TaggedPointer state = group->state.Load();
    const TaggedPointer scheduled = state;
    if (scheduled.pointer == nullptr || (scheduled.tag & 1) != 0 ||
        !group->state.CompareExchange(state, TaggedPointer{nullptr, scheduled.tag + 1}))
    {
        DropQueueHold(group);
        return true;
    }
    // Every job of the group runs here, in order (a main-thread batch has several). The first
    // releases the queue's hold; each node may be recycled once it ran, so its link is read first.
    uint32_t decrement = kReleaseHoldDecrement;
    for (JobInfo* job = static_cast<JobInfo*>(scheduled.pointer); job != nullptr;)
    {
        JobInfo* next = job->Next();
        ExecuteJob(job, scheduled.tag + 2, decrement);
        decrement = 1;
        job = next;
    }
    return true;
}

bool JobQueue::TryExecuteOneJob()
{
    return ExecuteOneReadyJob() || StartOneDeferredGroup();
}

// ---------------------------------------------------------------------------------------------
// Waiting

bool JobQueue::IsGroupDone(const JobGroup* group, uint64_t version) const
{
    return group == nullptr || group->state.LoadTag() >= version;
}

void JobQueue::WaitForJobGroup(JobGroup* group, uint64_t version, bool mainThreadHelp)
{
    if (group == nullptr)
        return;
    const bool isMainThread = CurrentThread::IsMainThread();
    for (;;)
    {
        const TaggedPointer state = group->state.Load();
        if (state.tag >= version)
            return;
        const uint32_t type = group->scheduleType.load(std::memory_order_relaxed);
        if (type == kJobScheduleMainThread)
        {
            // Only the main thread runs it; others help with whatever else is runnable.
            if (isMainThread && ExecuteMainThreadJobs())
                continue;
            if (!ExecuteOneReadyJob())
                Thread::Sleep(0);
            continue;
        }
        if (state.tag + 2 == version)
        {
            // Not started: start it here; a single job then runs on this thread at once.
            TryStartGroup(group, state, 1, true);
            continue;
        }
        if (isMainThread && mainThreadHelp && ExecuteMainThreadJobs())
            continue;
        if (ExecuteOneReadyJob())
            continue;
        if (t_IsJobWorker)
        {
            Thread::Sleep(0);
            continue;
        }
        // Before sleeping, the main thread runs its own queued work even without main-thread
        // help: a job of the awaited group may be waiting for a main-thread job, which nobody
        // else can run.
        if (isMainThread && ExecuteMainThreadJobs())
            continue;
        // Nothing runnable: sleep until the group's completion signals this thread.
        // Once published, the node belongs to the group's completion, which recycles it.
        Semaphore& semaphore = ThreadWaitSemaphore();
        JobInfo* signal = AllocateJob();
        signal->group = nullptr;
        signal->semaphore = &semaphore;
        if (PrependWhileTag(group->state, signal, signal, state.tag))
            semaphore.WaitForSignal();
        else
            RecycleJob(signal);
    }
}

// ---------------------------------------------------------------------------------------------
// Workers

// Work scheduled in quick succession (many small jobs from one thread) would otherwise put the
// workers to sleep and wake them again for every job, each time a futex call and a context
// switch. A short spin on the cheap hints first catches most of it.
bool JobQueue::SpinForWork() const
{
    constexpr int kIdleSpins = 2000;
    for (int i = 0; i < kIdleSpins; ++i)
    {
        if (m_ReadyHint.load(std::memory_order_relaxed) > 0 ||
            m_DeferredHint.load(std::memory_order_relaxed) > 0 ||
            m_QuitState.load(std::memory_order_relaxed) != kRunning)
            return true;
        AtomicSpinPause();
    }
    return false;
}

void* JobQueue::WorkerEntry(void* queue)
{
    t_IsJobWorker = true;
    static_cast<JobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void JobQueue::WorkerLoop()
{
    m_ActiveWorkers.fetch_add(1);
    while (m_QuitState.load() != kQuitNow)
    {
        if (ExecuteOneReadyJob() || StartOneDeferredGroup())
            continue;
        if (m_QuitState.load() == kQuitWhenIdle)
            break;
        if (m_PendingJobs.load() >= m_ActiveWorkers.load())
        {
            // Work is scheduled but not runnable yet (waiting on dependencies): stay awake.
            Thread::Sleep(0);
            continue;
        }
        if (SpinForWork())
            continue;
        m_ActiveWorkers.fetch_sub(1);
        m_IdleWorkers.WaitForSignal();
        m_ActiveWorkers.fetch_add(1);
    }
    m_ActiveWorkers.fetch_sub(1);
}
