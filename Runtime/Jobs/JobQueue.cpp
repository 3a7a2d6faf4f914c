#include "Runtime/Jobs/JobQueue.h"
#include <algorithm>
#include <chrono>
#include <sched.h>
#include <new>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/AsymmetricFence.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Deferred groups a worker takes from one thread's queue at once. A run of groups scheduled one
// by one (a chain, or many single jobs) is then started in one step, and their records are
// fetched from the scheduling thread's cache together.
constexpr uint32_t kDeferredBatch = 32;
// The same for a thread that waits for the end of a chain it scheduled itself. It takes longer
// runs, so that it runs its chain on its own instead of sharing it out in short runs: every run
// another thread takes hands the chain over twice, and a thread that is preempted after taking a
// run stalls the chain until it runs again.
constexpr uint32_t kWaiterDeferredBatch = 256;
// Records prefetched ahead of the group being started.
constexpr uint32_t kStartPrefetchDistance = 16;

// Looks that a waiting thread takes for work before it sleeps on its semaphore, and that an idle
// worker takes before it sleeps on the queue's capped semaphore. Short waits, the common case
// between jobs scheduled in quick succession, then cost no sleep and no wake-up. Between two
// looks the thread pauses, at first once and then twice as long each time up to kLongestPause
// pauses (a microsecond or a few, by processor): every look reads cache lines that the threads
// publishing work write, and fewer looks leave those lines to their writers. From then on it
// offers its processor to other runnable threads between looks instead: on a machine with more
// runnable threads than processors, the thread that runs the awaited job may be one of them.
constexpr int kWaitSpins = 200;
constexpr int kIdleSpins = 400;
constexpr int kLongestPause = 64;
// How long an idle worker leaves the end of a chain to the thread running the chain
// (JobQueue::LeaveToChain), from when it first finds it waiting for the same group: several times
// what that thread takes for a run of kDeferredBatch small jobs, and short against a frame.
// Independent groups queued behind such a chain end wait at most this long; past it the worker
// takes the chain end and adds it to the group's waiters.
constexpr int64_t kChainPatience = 100000;
// How long idle workers leave the continuation of a chain to the thread that ran the group it
// waited for, once that group has finished (that thread comes back within a fraction of it), and
// how often they look at that queue meanwhile. Each look reads the queue's back index, which the
// scheduling thread writes with every group: with several idle workers looking every few
// microseconds, the scheduling thread of a long chain waits for that line again and again, and
// the chain takes longer with more workers. A chain whose thread does not come back waits this
// long, short against a frame.
constexpr int64_t kChainHandOver = 20000;
// The longest sleep of an idle worker that found only chain ends left. Their wake-ups come when the
// groups they wait for complete, and such a group may itself wait for work queued behind its chain
// end (a job that waits for another job): the worker then looks again, past its patience, and
// takes the chain end.
constexpr int64_t kChainEndSleep = 1000000;
// How long a worker that ran part of a chain lets the scheduling thread add to the chain before it
// takes the next run, unless a full run is waiting already.
constexpr int64_t kChainGather = 1000;

int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One step of a spin with growing pauses; `pauses` starts at 1.
void PauseAndBackOff(int& pauses)
{
    if (pauses == kLongestPause)
    {
        // Returns at once when no other thread waits for this processor.
        sched_yield();
        return;
    }
    for (int i = 0; i < pauses; ++i)
        AtomicSpinPause();
    pauses = std::min(pauses * 2, kLongestPause);
}

// Tells this queue's contexts apart from those of earlier queues at the same address.
std::atomic<uint64_t> s_NextQueueSerial{1};

// The calling thread's context in the queue with the serial; serial 0 binds nothing. Trivial, so
// that reading it costs no more than a thread-local load.
struct JobThreadBinding
{
    uint64_t serial = 0;
    JobThreadContext* context = nullptr;
};
thread_local JobThreadBinding t_Binding;

// When a thread that used a queue ends while that queue still exists, its cached records go back
// to the queue's shared stacks, so that threads that come and go do not each keep records to
// themselves. Touched only when a thread binds, so only such threads pay for its destruction.
struct JobThreadUnbinder
{
    JobQueue* queue = nullptr;

    ~JobThreadUnbinder()
    {
        if (queue != nullptr && GetJobQueue() == queue)
            queue->ReleaseThreadContext(t_Binding.serial, t_Binding.context);
    }
};
thread_local JobThreadUnbinder t_Unbinder;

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
        // Mostly already so (the first waiter of a list ends in null): then the line of the node
        // stays shared with whoever runs it later.
        if (last->next != current.pointer)
            last->next = static_cast<JobInfo*>(current.pointer);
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
    try
    {
        combine(userData);
    }
    catch (...)
    {
        SK_LOG_ERROR("A job's combine function threw an exception; it is treated as finished");
    }
}

void DeleteJobRecord(void* record)
{
    JobInfo* job = static_cast<JobInfo*>(record);
    job->~JobInfo();
    DeleteWithLabel(job, kMemThread);
}

void DeleteGroupRecord(void* record)
{
    JobGroup* group = static_cast<JobGroup*>(record);
    group->~JobGroup();
    DeleteWithLabel(group, kMemThread);
}

// Reads the link of a node that another thread may have popped and be relinking right now. The
// value is only used when a compare-and-swap of the stack's tagged top then proves that nothing
// changed in between, so a stale read is harmless; it is kept out of the thread sanitizer's view
// on purpose.
__attribute__((no_sanitize_thread, noinline)) JobInfo* ReadNextUnchecked(const JobInfo* job)
{
    JobInfo* next = *static_cast<JobInfo* const volatile*>(&job->next);
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    return next;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The ready stack

void JobStack::PushAll(JobInfo* first, JobInfo* last)
{
    TaggedPointer top = m_Top.Load();
    do
    {
        last->next = static_cast<JobInfo*>(top.pointer);
    } while (!m_Top.CompareExchange(top, TaggedPointer{first, top.tag + 1}));
}

JobInfo* JobStack::Pop()
{
    TaggedPointer top = m_Top.Load();
    while (top.pointer != nullptr)
    {
        // The top may be popped and run by another thread right now; its link is then stale,
        // but the tag has moved on and the compare-and-swap fails.
        JobInfo* job = static_cast<JobInfo*>(top.pointer);
        JobInfo* next = ReadNextUnchecked(job);
        if (m_Top.CompareExchange(top, TaggedPointer{next, top.tag + 1}))
            return job;
    }
    return nullptr;
}

void JobQueue::JobList::Append(JobInfo* chainFirst, JobInfo* chainLast, uint32_t chainCount)
{
    if (first == nullptr)
        first = chainFirst;
    else
        last->next = chainFirst;
    last = chainLast;
    count += chainCount;
}

JobInfo* JobQueue::JobList::TakeFirst()
{
    JobInfo* job = first;
    if (job == nullptr)
        return nullptr;
    if (--count == 0)
        first = last = nullptr;
    else
        first = job->next;
    return job;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

JobQueue::JobQueue(const char* queueName, const char* threadName, int workerCount)
    : m_IdleWorkers(workerCount), m_WorkerCount(workerCount), m_QueueName(queueName),
      m_ThreadName(threadName), m_Serial(s_NextQueueSerial.fetch_add(1))
{
    InitAsymmetricFence();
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

    // Every job and group is back in a free stack or a thread's cache now (Shutdown ran what was
    // left), and no thread uses the queue any more.
    int64_t freedJobs = 0, freedGroups = 0;
    JobThreadContext* context = m_Contexts.load();
    while (context != nullptr)
    {
        JobThreadContext* next = context->next;
        freedJobs += m_JobRecords.Drain(&context->jobs, &DeleteJobRecord);
        freedGroups += m_GroupRecords.Drain(&context->groups, &DeleteGroupRecord);
        context->~JobThreadContext();
        DeleteWithLabel(context, kMemThread);
        context = next;
    }
    freedJobs += m_JobRecords.Drain(nullptr, &DeleteJobRecord);
    freedGroups += m_GroupRecords.Drain(nullptr, &DeleteGroupRecord);
    const int64_t lostJobs = m_AllocatedJobs.load() - freedJobs;
    const int64_t lostGroups = m_AllocatedGroups.load() - freedGroups;
    if (lostJobs != 0 || lostGroups != 0)
    {
        // Only a dispatcher that was never flushed leaves records outside the free stacks.
        FormatBuffer text("Job queue '%s' shut down with %lld job nodes and %lld groups not returned",
                          m_QueueName, static_cast<long long>(lostJobs), static_cast<long long>(lostGroups));
        SK_LOG_ERROR(text.Text());
    }
    DestroyAtomicQueue(m_MainThreadGroups);
    while (AtomicNode* node = m_MainThreadNodes.Pop())
        DeleteAtomicNode(node);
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
    while (ExecuteMainThreadJobs() || ExecuteOneReadyJob() || StartDeferredGroups())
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
// Threads' contexts and records

JobThreadContext& JobQueue::CurrentContext()
{
    if (__builtin_expect(t_Binding.serial == m_Serial, 1))
        return *t_Binding.context;
    return BindCurrentThread();
}

JobThreadContext& JobQueue::BindCurrentThread()
{
    // A context that an ended thread left behind is taken over with what its queue still holds.
    JobThreadContext* context = nullptr;
    for (JobThreadContext* c = m_Contexts.load(std::memory_order_acquire); c != nullptr; c = c->next)
    {
        bool vacant = true;
        if (c->vacant.load(std::memory_order_relaxed) &&
            c->vacant.compare_exchange_strong(vacant, false, std::memory_order_acq_rel))
        {
            context = c;
            break;
        }
    }
    if (context == nullptr)
    {
        void* memory =
            NewWithLabel(sizeof(JobThreadContext), kMemThread, alignof(JobThreadContext), __FILE__, __LINE__);
        if (memory == nullptr)
            throw std::bad_alloc();
        context = new (memory) JobThreadContext();
        JobThreadContext* head = m_Contexts.load();
        do
            context->next = head;
        while (!m_Contexts.compare_exchange_weak(head, context));
    }
    t_Binding = JobThreadBinding{m_Serial, context};
    t_Unbinder.queue = this;
    return *context;
}

void JobQueue::ReleaseThreadContext(uint64_t serial, JobThreadContext* context)
{
    if (serial != m_Serial)
        return;
    m_JobRecords.Return(context->jobs);
    m_GroupRecords.Return(context->groups);
    context->vacant.store(true, std::memory_order_release);
}

JobInfo* JobQueue::AllocateJob(JobThreadContext& context)
{
    if (void* record = m_JobRecords.Take(context.jobs))
        return static_cast<JobInfo*>(record);
    void* memory = NewWithLabel(sizeof(JobInfo), kMemThread, 64, __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    m_AllocatedJobs.fetch_add(1, std::memory_order_relaxed);
    return new (memory) JobInfo{};
}

void JobQueue::RecycleJob(JobThreadContext& context, JobInfo* job)
{
    m_JobRecords.Give(context.jobs, job);
}

JobGroup* JobQueue::AllocateGroup(JobThreadContext& context)
{
    if (void* record = m_GroupRecords.Take(context.groups))
        return static_cast<JobGroup*>(record);
    void* memory = NewWithLabel(sizeof(JobGroup), kMemThread, alignof(JobGroup), __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    m_AllocatedGroups.fetch_add(1, std::memory_order_relaxed);
    JobGroup* group = new (memory) JobGroup();
    // Versions start at 2, so that version - 2 never wraps below zero.
    group->state.Store(nullptr, 2);
    return group;
}

void JobQueue::RecycleGroup(JobThreadContext& context, JobGroup* group)
{
    m_GroupRecords.Give(context.groups, group);
}

JobGroup* JobQueue::CreateGroupWithNodes(uint32_t count, JobGroup* dependency, uint64_t version,
                                         JobInfo*& first)
{
    JobThreadContext& context = CurrentContext();
    JobGroup* group = AllocateGroup(context);
    first = nullptr;
    JobInfo* last = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        JobInfo* job = i == 0 ? &group->firstJob : AllocateJob(context);
        job->next = nullptr;
        job->group = group;
        if (last != nullptr)
            last->next = job;
        else
            first = job;
        last = job;
    }
    group->count.store(count, std::memory_order_relaxed);
    group->lastJob = last;
    group->combine = nullptr;
    group->combineUserData = nullptr;
    // Atomic stores after a releasing fence: a waiter that still holds this record's address
    // from its previous use may read these two (DependsOnUnstartedGroup).
    std::atomic_thread_fence(std::memory_order_release);
    __atomic_store_n(&group->dependency, dependency, __ATOMIC_RELAXED);
    __atomic_store_n(&group->dependencyVersion, version, __ATOMIC_RELAXED);
    group->scheduleType.store(kJobScheduleDeferred, std::memory_order_relaxed);
    return group;
}

JobGroup* JobQueue::CreateJobGroup(const JobEntry* jobs, uint32_t count, JobGroup* dependency,
                                   uint64_t version)
{
    JobInfo* first;
    JobGroup* group = CreateGroupWithNodes(count, dependency, version, first);
    uint32_t i = 0;
    for (JobInfo* job = first; job != nullptr; job = job->next, ++i)
    {
        job->function = jobs[i].function;
        job->userData = jobs[i].userData;
        job->index = 0;
    }
    // A recycled group is finished (even tag, null list): no other thread updates its state, so
    // the list is published with a plain store.
    group->state.StorePointer(first);
    return group;
}

JobGroup* JobQueue::CreateForEachGroup(JobForEachFunc function, void* userData, uint32_t iterations,
                                       JobFunc combine, JobGroup* dependency, uint64_t version)
{
    JobInfo* first;
    JobGroup* group = CreateGroupWithNodes(iterations, dependency, version, first);
    uint32_t i = 0;
    for (JobInfo* job = first; job != nullptr; job = job->next, ++i)
    {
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
    group->state.StorePointer(first);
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

bool JobQueue::DependsOnUnstartedGroup(const JobGroup* group, uint64_t tag) const
{
    // The group is not ours: another thread may start it, finish it and reuse the record for
    // new work at any moment. Its fields are read as atomics and count only while its tag still
    // shows the schedule the caller saw; records are never freed while the queue exists, so
    // following a stale dependency is harmless.
    const JobGroup* dependency = __atomic_load_n(&group->dependency, __ATOMIC_RELAXED);
    const uint64_t version = __atomic_load_n(&group->dependencyVersion, __ATOMIC_RELAXED);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (group->state.LoadTag() != tag || dependency == nullptr || dependency == &m_DefaultDependency)
        return false;
    return dependency->state.LoadTag() + 2 == version &&
           dependency->scheduleType.load(std::memory_order_relaxed) != kJobScheduleMainThread;
}

void JobQueue::Wake(uint32_t jobCount)
{
    // Workers in their pause loop take new work without a wake-up, so only the jobs beyond them
    // wake sleeping workers. The capped semaphore then makes a system call only for workers that
    // really sleep. The caller published the work with a barrier before this read (a full one, or
    // the light side of the asymmetric fence); a spinning worker that gives up looks for work once
    // more after it stopped counting itself and passed the heavy side, so one of the two sides
    // always sees the other.
    const int32_t spinning = m_SpinningWorkers.load();
    if (jobCount == 0 || int64_t(spinning) >= int64_t(jobCount))
        return;
    m_IdleWorkers.Signal(int32_t(std::min<int64_t>(m_WorkerCount, int64_t(jobCount) - spinning)));
}

bool JobQueue::PlaceWithWorker(JobInfo* job, uint32_t completedBy)
{
    if (completedBy == 0 || completedBy > uint32_t(m_WorkerCount))
        return false;
    JobThreadContext* worker = m_WorkerContexts[completedBy - 1].load(std::memory_order_acquire);
    if (worker == nullptr)
        return false;
    // The push is a full barrier before Wake and WakeSleepingWaiters read who is looking, as in
    // PushReady: a worker or waiter that stops looking looks at every mailbox once more after it
    // announced so (SpinForWork, SleepOnGroup).
    worker->mailbox.PushAll(job, job);
    Wake(1);
    WakeSleepingWaiters();
    return true;
}

bool JobQueue::HasMailedJobs(const JobThreadContext* own, bool others) const
{
    if (own != nullptr && own->workerNumber != 0 && !own->mailbox.IsEmpty())
        return true;
    if (!others)
        return false;
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        const JobThreadContext* worker = m_WorkerContexts[i].load(std::memory_order_acquire);
        if (worker != nullptr && worker != own && !worker->mailbox.IsEmpty())
            return true;
    }
    return false;
}

void JobQueue::PushReady(const JobList& jobs)
{
    if (jobs.count == 0)
        return;
    m_ReadyJobs.PushAll(jobs.first, jobs.last);
    Wake(jobs.count);
    // Threads asleep in a wait run ready jobs too: when every worker waits inside a job, they
    // are the only ones left to run them.
    WakeSleepingWaiters();
}

void JobQueue::ScheduleGroup(JobFence& fence, JobGroup* group, uint32_t flags)
{
    const TaggedPointer state = group->state.Load();
    if (state.pointer == nullptr)
    {
        fence = JobFence();
        RecycleGroup(CurrentContext(), group);
        return;
    }
    const uint32_t type = ScheduleType(flags);
    const uint32_t jobs = JobsOf(group);
    group->scheduleType.store(type, std::memory_order_relaxed);
    fence.group = group;
    fence.version = state.tag + 2;

    if (type == kJobScheduleMainThread)
    {
        AtomicNode* node = m_MainThreadNodes.Pop();
        if (node == nullptr)
            node = NewAtomicNode();
        node->data[0] = group;
        node->data[1] = reinterpret_cast<void*>(uintptr_t(state.tag));
        m_MainThreadGroups->Enqueue(node);
        // A main thread asleep in a wait must run it (it may be what the awaited job waits for).
        std::atomic_thread_fence(std::memory_order_seq_cst);
        WakeSleepingWaiters();
        return;
    }
    if (type == kJobScheduleImmediate)
    {
        // Until its jobs are placed no other thread knows the group, so a plain store starts it.
        group->state.Store(nullptr, state.tag + 1);
        JobInfo* first = static_cast<JobInfo*>(state.pointer);
        // A single job behind a finished group goes to the worker that completed that group: a
        // chain scheduled step by step then runs on one processor, as its steps' records and the
        // data they share are there, instead of on whichever idle worker pops the ready stack.
        if (jobs == 1 && HasRealDependency(group))
        {
            const JobGroup* dependency = group->dependency;
            if (dependency->state.LoadTag() >= group->dependencyVersion &&
                PlaceWithWorker(first, dependency->firstJob.completedBy.load(std::memory_order_relaxed)))
                return;
        }
        JobList runnable;
        if (HasRealDependency(group))
            PlaceJobs(first, group->lastJob, jobs, group->dependency, group->dependencyVersion, runnable);
        else
            runnable.Append(first, group->lastJob, jobs);
        PushReady(runnable);
        return;
    }
    CurrentContext().deferred.Push(group, state.tag);
    // Publishing and then reading the spinning workers is the cheap side of the hand-over with a
    // worker that stops spinning (SpinForWork): a full barrier here would wait for the queue's
    // lines, which the spinning workers keep reading, on every job scheduled.
    AsymmetricFenceLight();
    Wake(jobs);
}

void JobQueue::PrepareHeldGroup(JobFence& fence, JobGroup* group)
{
    const uint64_t tag = group->state.LoadTag();
    fence.group = group;
    fence.version = tag + 2;
    group->scheduleType.store(kJobScheduleDeferred, std::memory_order_relaxed);
    group->count.store(group->count.load(std::memory_order_relaxed) | kJobCountQueueHold,
                       std::memory_order_relaxed);
    group->heldNext = nullptr;
    group->heldTag = tag;
}

void JobQueue::EnqueueHeldGroups(JobGroup* first, uint32_t jobCount)
{
    // Each group's hold is dropped as it is staged, while no worker can see it yet and its record
    // is still in this thread's cache: after publishing, the workers running the chain would own
    // those lines and every drop would wait for one. A group that a waiter ran meanwhile is
    // recycled here; its entry keeps the old tag, which takers skip.
    JobGroupQueue& deferred = CurrentContext().deferred;
    JobGroup* group = first;
    while (group != nullptr)
    {
        JobGroup* next = group->heldNext;
        deferred.Stage(group, group->heldTag);
        DropQueueHold(group);
        group = next;
    }
    deferred.Publish();
    AsymmetricFenceLight();
    Wake(jobCount);
}

void JobQueue::PlaceJobs(JobInfo* first, JobInfo* last, uint32_t count, JobGroup* dependency,
                         uint64_t version, JobList& runnable, HeldJobs* held)
{
    for (;;)
    {
        bool runnableNow = dependency == nullptr || dependency == &m_DefaultDependency;
        TaggedPointer state{nullptr, 0};
        if (!runnableNow)
        {
            state = dependency->state.Load();
            runnableNow = state.tag >= version;
        }
        if (!runnableNow && state.tag + 1 == version)
        {
            if (held != nullptr)
            {
                *held = HeldJobs{first, last, count, dependency, version};
                return;
            }
            if (PrependWhileTag(dependency->state, first, last, state.tag))
                return;
            continue; // it finished meanwhile
        }
        // Scheduled, not started. A main-thread group is never started here: our jobs become
        // runnable and wait for it when they run (ExecuteJob waits until it is done).
        if (!runnableNow &&
            (dependency->scheduleType.load(std::memory_order_relaxed) == kJobScheduleMainThread ||
             state.pointer == nullptr))
            runnableNow = true;
        if (runnableNow)
        {
            runnable.Append(first, last, count);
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

bool JobQueue::StartGroup(JobGroup* group, TaggedPointer expected, JobList& runnable, HeldJobs* held)
{
    if (expected.pointer == nullptr ||
        !group->state.CompareExchange(expected, TaggedPointer{nullptr, expected.tag + 1}))
        return false;
    JobInfo* first = static_cast<JobInfo*>(expected.pointer);
    if (HasRealDependency(group))
        PlaceJobs(first, group->lastJob, JobsOf(group), group->dependency, group->dependencyVersion, runnable,
                  held);
    else
        runnable.Append(first, group->lastJob, JobsOf(group));
    return true;
}

void JobQueue::RunOneAndPushRest(JobList& runnable)
{
    JobInfo* job = runnable.TakeFirst();
    if (job == nullptr)
        return;
    PushReady(runnable);
    // The job may belong to a dependency started on the way; its group runs either way.
    RunJobs(job, job->group->state.LoadTag() + 1, 1);
}

void JobQueue::StartGroupForWaiter(JobGroup* group, TaggedPointer expected)
{
    JobList runnable;
    HeldJobs held;
    if (!StartGroup(group, expected, runnable, &held))
        return;
    if (held.first != nullptr)
    {
        // The held jobs' group is running and nobody else can run them, so this wait ends.
        WaitForJobGroup(held.dependency, held.version, false);
        runnable.Append(held.first, held.last, held.count);
    }
    RunOneAndPushRest(runnable);
}

// Releases a dispatcher's hold on a group. When that leaves nothing, the group's last job
// finished while the chain held it; once its completion has closed the state the group is
// recycled here.
void JobQueue::DropQueueHold(JobGroup* group)
{
    const uint32_t after = group->count.fetch_and(~kJobCountQueueHold) & ~kJobCountQueueHold;
    if (after != 0)
        return;
    // The completion is between its count update and its state exchange: a few instructions.
    while (group->state.LoadTag() & 1)
        AtomicSpinPause();
    RecycleGroup(CurrentContext(), group);
}

// ---------------------------------------------------------------------------------------------
// Running

int JobQueue::RunJobs(JobInfo* job, uint64_t version, uint32_t decrement)
{
    JobThreadContext& context = CurrentContext();
    JobInfo* next = nullptr;
    const int completed = ExecuteJob(context, job, version, decrement, &next);
    // A chain of dependent single jobs runs here one after the other, without a trip through the
    // ready stack and a worker's wake-up for each.
    while (next != nullptr)
    {
        JobInfo* dependent = next;
        next = nullptr;
        ExecuteJob(context, dependent, dependent->group->state.LoadTag() + 1, 1, &next);
    }
    return completed;
}

int JobQueue::ExecuteJob(JobThreadContext& context, JobInfo* job, uint64_t version, uint32_t decrement,
                         JobInfo** next)
{
    JobGroup* group = job->group;
    if (HasRealDependency(group) && group->dependency->state.LoadTag() < group->dependencyVersion)
        WaitForJobGroup(group->dependency, group->dependencyVersion, false);

    // Waiters that are already there are what this thread hands on when the group completes.
    if (const void* waiting = group->state.LoadPointer())
        AtomicPrefetchForWrite(waiting);

    RunJobFunction(job);

    // Read before the count drops: afterwards another thread may complete and recycle the group.
    const JobFunc combine = group->combine;
    void* combineUserData = combine != nullptr ? group->combineUserData : nullptr;
    const bool ownRecord = job != &group->firstJob;
    // The last job of a group (a single job, above all) finds nothing left for others to count
    // down and saves the atomic update; the acquiring read orders the other jobs' work before
    // the completion.
    uint32_t remaining = group->count.load(std::memory_order_acquire);
    if (remaining == decrement)
        remaining = 0;
    else
        remaining = group->count.fetch_sub(decrement) - decrement;
    if (combine != nullptr && (remaining & kJobCountMask) == 1)
    {
        RunCombine(combine, combineUserData);
        remaining = group->count.fetch_sub(1) - 1;
    }
    else if ((remaining & kJobCountMask) != 0)
    {
        if (ownRecord)
            RecycleJob(context, job);
        return 0;
    }

    JobInfo* privateNext = nullptr;
    if (job == &group->firstJob)
    {
        // Written only when set: a line that stays clean stays shared with the thread that
        // schedules behind this group and reads its first job's line.
        privateNext = group->runNext;
        if (privateNext != nullptr)
            group->runNext = nullptr;
    }
    // Before the state's exchange, which publishes it with the completion.
    if (group->firstJob.completedBy.load(std::memory_order_relaxed) != context.workerNumber)
        group->firstJob.completedBy.store(context.workerNumber, std::memory_order_relaxed);
    const TaggedPointer waiters = group->state.Exchange(nullptr, version);
    if (remaining == 0)
        RecycleGroup(context, group);
    if (ownRecord)
        RecycleJob(context, job);
    if (privateNext != nullptr)
    {
        if (next != nullptr)
            *next = privateNext;
        else
            PushReady(JobList{privateNext, privateNext, 1});
        next = nullptr;
    }
    WakeWaiters(context, static_cast<JobInfo*>(waiters.pointer), next);
    return 1;
}

void JobQueue::WakeWaiters(JobThreadContext& context, JobInfo* waiters, JobInfo** next)
{
    JobList jobs;
    while (waiters != nullptr)
    {
        JobInfo* following = waiters->next;
        if (waiters->group == nullptr)
        {
            // A thread asleep in a wait, or (no semaphore) an idle worker for a chain end.
            Semaphore* semaphore = waiters->semaphore;
            RecycleJob(context, waiters);
            if (semaphore != nullptr)
                semaphore->Signal();
            else
                m_IdleWorkers.Signal(1);
        }
        else
        {
            // Reversed on the way: waiters were prepended, and the earliest runs first.
            waiters->next = jobs.first;
            jobs.first = waiters;
            if (jobs.last == nullptr)
                jobs.last = waiters;
            ++jobs.count;
        }
        waiters = following;
    }
    if (jobs.first == nullptr)
        return;
    if (next != nullptr)
    {
        // One dependent runs on this thread next; only the others go through the ready stack.
        AtomicPrefetchForWrite(jobs.first->group);
        *next = jobs.TakeFirst();
    }
    PushReady(jobs);
}

bool JobQueue::ExecuteOneReadyJob()
{
    JobThreadContext& own = CurrentContext();
    JobInfo* job = nullptr;
    if (own.workerNumber != 0 && !own.mailbox.IsEmpty())
        job = own.mailbox.Pop();
    if (job == nullptr && !m_ReadyJobs.IsEmpty())
        job = m_ReadyJobs.Pop();
    // A worker busy in a long job (or waiting inside one) does not come back for its mailbox soon;
    // its jobs are as runnable as those on the ready stack.
    for (int i = 0; job == nullptr && i < m_WorkerCount; ++i)
    {
        JobThreadContext* worker = m_WorkerContexts[i].load(std::memory_order_acquire);
        if (worker != nullptr && worker != &own && !worker->mailbox.IsEmpty())
            job = worker->mailbox.Pop();
    }
    if (job == nullptr)
        return false;
    // A runnable job's group is running (tag T + 1) until this job finished, so T + 2 is its
    // finished version.
    RunJobs(job, job->group->state.LoadTag() + 1, 1);
    return true;
}

bool JobQueue::LeaveToChain(const JobThreadContext& context, ChainWatch& watch) const
{
    const bool watching = watch.context == &context;
    if (watching)
    {
        // Meanwhile only the group's state is read, not the queue: the scheduling thread writes
        // the queue's lines with every group it schedules.
        if (watch.dependency->state.LoadTag() < watch.version)
            return NowNanoseconds() - watch.since < kChainPatience;
        // Finished. Another thread ran it: that thread is on its way back for the rest of the chain
        // (it looks first where it took its run), and the queue is left to it for kChainHandOver
        // at a time. This worker ran it: it goes on with the chain at once when a full run is
        // waiting, and otherwise lets the scheduling thread add to it for kChainGather, looking
        // once per kChainGather: taking runs of one or two groups as they are scheduled would
        // pass the queue's lines and each group's record between the two processors for every
        // group.
        if (!watch.taking)
        {
            const int64_t now = NowNanoseconds();
            if (watch.finished == 0)
            {
                watch.finished = now;
                if (!watch.own || context.deferred.Size() < kDeferredBatch)
                    return true;
            }
            else if (now - watch.finished < (watch.own ? kChainGather : kChainHandOver))
                return true;
            watch.finished = now;
        }
    }
    JobGroupTicket front;
    if (!context.deferred.PeekFront(front))
        return watching;
    // The group may be started, finished and reused by another thread meanwhile: its fields count
    // only while its tag still shows the schedule of the entry (as in DependsOnUnstartedGroup).
    const JobGroup* group = front.group;
    const JobGroup* dependency = __atomic_load_n(&group->dependency, __ATOMIC_RELAXED);
    const uint64_t version = __atomic_load_n(&group->dependencyVersion, __ATOMIC_RELAXED);
    // A single job without a combine function counts 1.
    const bool single = (group->count.load(std::memory_order_relaxed) & kJobCountMask) == 1;
    std::atomic_thread_fence(std::memory_order_acquire);
    if (!single || group->state.LoadTag() != front.tag || dependency == nullptr ||
        dependency == &m_DefaultDependency ||
        dependency->scheduleType.load(std::memory_order_relaxed) == kJobScheduleMainThread)
    {
        watch.context = nullptr;
        return false;
    }
    const int64_t now = NowNanoseconds();
    if (dependency->state.LoadTag() < version)
    {
        // Not finished: started (running, or behind its own dependency), or taken from a queue by
        // a thread that is about to start it.
        watch.Set(&context, dependency, version, now, 0, false);
        return true;
    }
    // Finished, and the front continues its chain. This worker ran the group: it goes on with
    // the chain.
    if (dependency == watch.ran && version == watch.ranVersion)
    {
        watch.context = nullptr;
        return false;
    }
    // The chain it watched is still waiting after the hand-over time: the thread that ran the
    // group did not come back for it, and this worker takes it. The watch stays, so that every
    // look until the worker has taken it answers the same.
    if (watching && dependency == watch.dependency && version == watch.version)
    {
        watch.taking = true;
        return false;
    }
    // Another thread ran the group: it is given the hand-over time to come back.
    watch.Set(&context, dependency, version, now, now, false);
    return true;
}

bool JobQueue::WakeOnChainEnds(bool& left)
{
    left = false;
    JobThreadContext& own = CurrentContext();
    for (JobThreadContext* c = m_Contexts.load(std::memory_order_acquire); c != nullptr; c = c->next)
    {
        // Looked at afresh: the worker's own watch may have skipped a queue for a moment.
        ChainWatch watch;
        if (!LeaveToChain(*c, watch))
        {
            if (!c->deferred.IsEmpty())
                return false;
            continue;
        }
        // Once published, the node belongs to the group's completion, which recycles it.
        JobInfo* node = AllocateJob(own);
        node->group = nullptr;
        node->semaphore = nullptr;
        // Only while the group runs; when it is not started yet or finished meanwhile, the chain
        // end is taken instead.
        JobGroup* dependency = const_cast<JobGroup*>(watch.dependency);
        if (!PrependWhileTag(dependency->state, node, node, watch.version - 1))
        {
            RecycleJob(own, node);
            return false;
        }
        left = true;
    }
    return true;
}

bool JobQueue::HasDeferredGroups(ChainWatch* patient) const
{
    for (const JobThreadContext* c = m_Contexts.load(std::memory_order_acquire); c != nullptr; c = c->next)
    {
        if (patient != nullptr && LeaveToChain(*c, *patient))
            continue;
        if (!c->deferred.IsEmpty())
            return true;
    }
    return false;
}

bool JobQueue::StartDeferredGroups(ChainWatch* patient)
{
    auto take = [this, patient](JobThreadContext& context)
    {
        if (patient != nullptr && LeaveToChain(context, *patient))
            return false;
        if (context.deferred.IsEmpty())
            return false;
        JobGroupTicket last{nullptr, 0};
        if (!TakeDeferredGroups(context.deferred, kDeferredBatch, false, &last))
            return false;
        if (patient != nullptr)
        {
            // The worker watches the end of what it ran, which tells it which chain ends are its own.
            patient->ran = last.group;
            patient->ranVersion = last.tag + 2;
            if (last.group != nullptr)
                patient->Set(&context, last.group, last.tag + 2, NowNanoseconds(), 0, true);
            else
                patient->context = nullptr;
        }
        return true;
    };
    JobThreadContext& own = CurrentContext();
    if (take(own))
        return true;
    // A worker looks first where it took its last run: the rest of the chain it ran is there, and
    // it is on its way there before the idle workers that watch the chain's end.
    JobThreadContext* last = patient != nullptr ? patient->lastTaken : nullptr;
    if (last != nullptr && last != &own && take(*last))
        return true;
    for (JobThreadContext* c = m_Contexts.load(std::memory_order_acquire); c != nullptr; c = c->next)
    {
        if (c != &own && c != last && take(*c))
        {
            if (patient != nullptr)
                patient->lastTaken = c;
            return true;
        }
    }
    return false;
}

bool JobQueue::TakeDeferredGroups(JobGroupQueue& queue, uint32_t maxCount, bool byWaiter,
                                  JobGroupTicket* lastStarted)
{
    SK_ASSERT(maxCount <= kWaiterDeferredBatch);
    JobGroupTicket tickets[kWaiterDeferredBatch];
    const uint32_t taken = queue.Take(tickets, maxCount);
    if (taken == 0)
        return false;
    // The records come from the scheduling thread's cache: the first few are asked for at once,
    // each later one a fixed distance ahead of its start.
    auto prefetch = [&tickets](uint32_t i)
    {
        AtomicPrefetchForWrite(tickets[i].group);
        AtomicPrefetchForWrite(&tickets[i].group->firstJob);
    };
    for (uint32_t i = 0; i < taken && i < kStartPrefetchDistance; ++i)
        prefetch(i);
    // Every group of the run is started first, in scheduling order. A single-job group that
    // depends on the single-job group started just before it is chained to that one privately
    // (runNext): whichever thread runs the earlier job runs it next, without adding it to the
    // waiters and taking it out again. The chains are complete before their first jobs are
    // placed, as from then on another thread may run them.
    JobGroup* heads[kWaiterDeferredBatch];
    JobInfo* headJobs[kWaiterDeferredBatch];
    uint32_t headCount = 0;
    JobGroup* chainEnd = nullptr;
    uint64_t chainEndVersion = 0;
    for (uint32_t i = 0; i < taken; ++i)
    {
        if (i + kStartPrefetchDistance < taken)
            prefetch(i + kStartPrefetchDistance);
        JobGroup* group = tickets[i].group;
        const uint64_t tag = tickets[i].tag;
        TaggedPointer state = group->state.Load();
        // Otherwise a waiter started the group already (it may even have been reused since).
        if (state.tag != tag || state.pointer == nullptr)
            continue;
        if (!group->state.CompareExchange(state, TaggedPointer{nullptr, tag + 1}))
            continue;
        JobInfo* first = static_cast<JobInfo*>(state.pointer);
        const bool single = JobsOf(group) == 1 && group->combine == nullptr;
        group->runNext = nullptr;
        if (single && chainEnd != nullptr && group->dependency == chainEnd &&
            group->dependencyVersion == chainEndVersion)
        {
            chainEnd->runNext = first;
        }
        else
        {
            heads[headCount] = group;
            headJobs[headCount] = first;
            ++headCount;
        }
        chainEnd = single ? group : nullptr;
        chainEndVersion = tag + 2;
        if (lastStarted != nullptr)
            *lastStarted = tickets[i];
    }
    // A waiting thread keeps a chain that would wait behind a running dependency: it waits for
    // that itself and then runs the chain, whose records it created and so still has near its
    // processor, instead of handing the chain to the dependency's thread.
    JobList runnable;
    HeldJobs held;
    for (uint32_t i = 0; i < headCount; ++i)
    {
        JobGroup* group = heads[i];
        if (HasRealDependency(group))
            PlaceJobs(headJobs[i], group->lastJob, JobsOf(group), group->dependency, group->dependencyVersion,
                      runnable, byWaiter && held.first == nullptr ? &held : nullptr);
        else
            runnable.Append(headJobs[i], group->lastJob, JobsOf(group));
    }
    if (held.first != nullptr)
    {
        PushReady(runnable);
        runnable = JobList();
        WaitForJobGroup(held.dependency, held.version, false);
        runnable.Append(held.first, held.last, held.count);
    }
    RunOneAndPushRest(runnable);
    return true;
}

bool JobQueue::ExecuteMainThreadJobs()
{
    if (m_MainThreadGroups->IsEmpty())
        return false;
    AtomicNode* node = m_MainThreadGroups->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = static_cast<JobGroup*>(node->data[0]);
    const uint64_t tag = uint64_t(reinterpret_cast<uintptr_t>(node->data[1]));
    m_MainThreadNodes.Push(node);
    TaggedPointer state = group->state.Load();
    TaggedPointer scheduled;
    do
    {
        // Only this queue starts a main-thread group, so the entry is never stale; checked anyway.
        if (state.tag != tag || state.pointer == nullptr)
            return true;
        scheduled = state;
        // Fails when a waiter put its signal node in front of the jobs meanwhile.
    } while (!group->state.CompareExchange(state, TaggedPointer{nullptr, scheduled.tag + 1}));

    // Threads that wait for a main-thread group before it runs put their semaphore-signal nodes
    // in front of its jobs; from now on they wait for its completion as any waiter does.
    JobInfo* job = static_cast<JobInfo*>(scheduled.pointer);
    JobInfo* signals = nullptr;
    JobInfo* lastSignal = nullptr;
    while (job != nullptr && job->group == nullptr)
    {
        if (signals == nullptr)
            signals = job;
        lastSignal = job;
        job = job->next;
    }
    if (signals != nullptr)
        PrependWhileTag(group->state, signals, lastSignal, scheduled.tag + 1);

    // Every job of the group runs here, in order (a main-thread batch has several); each node
    // may be recycled once it ran, so its link is read first.
    JobThreadContext& context = CurrentContext();
    while (job != nullptr)
    {
        JobInfo* following = job->next;
        JobInfo* dependent = nullptr;
        ExecuteJob(context, job, scheduled.tag + 2, 1, &dependent);
        if (dependent != nullptr)
            RunJobs(dependent, dependent->group->state.LoadTag() + 1, 1);
        job = following;
    }
    return true;
}

bool JobQueue::TryExecuteOneJob()
{
    return ExecuteOneReadyJob() || StartDeferredGroups();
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
    int spins = 0;
    int pauses = 1;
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
        }
        else if (state.tag + 2 == version)
        {
            // Not started. Behind a dependency that has not started either it is most likely the
            // end of a chain this thread scheduled: taking its own deferred groups from the front
            // runs the chain in order, without first walking it back to where it starts.
            if (DependsOnUnstartedGroup(group, state.tag) &&
                TakeDeferredGroups(CurrentContext().deferred, kWaiterDeferredBatch, true))
                continue;
            // Otherwise it starts here; a single job then runs on this thread at once.
            StartGroupForWaiter(group, state);
            continue;
        }
        if (isMainThread && mainThreadHelp && ExecuteMainThreadJobs())
            continue;
        if (ExecuteOneReadyJob())
        {
            spins = 0;
            pauses = 1;
            continue;
        }
        // Even without main-thread help the main thread runs its own queued work: a job of the
        // awaited group may be waiting for a main-thread job, which nobody else can run.
        if (isMainThread && ExecuteMainThreadJobs())
            continue;
        // Nothing runnable: the rest of an immediate chain that no worker has reached yet is
        // taken over here instead of waiting for it step by step.
        if (type == kJobScheduleImmediate && TakeOverChain(group, version, isMainThread))
        {
            spins = 0;
            pauses = 1;
            continue;
        }
        if (spins++ < kWaitSpins)
        {
            PauseAndBackOff(pauses);
            continue;
        }
        // Nothing runnable: sleep until the group's completion, a ready job or (on the main thread)
        // a main-thread group wakes this thread.
        SleepOnGroup(CurrentContext(), group, state.tag, isMainThread);
        spins = 0;
        pauses = 1;
    }
}

bool JobQueue::TakeOverChain(JobGroup* awaited, uint64_t version, bool isMainThread)
{
    // Back along the chain from the awaited group to the first one without a dependency still to
    // finish (the chain's head, runnable or running): the groups behind it wait in its waiter list. A
    // group's fields count only while it has not finished (it may be recycled afterwards), so
    // each group's tag is read again after its fields; a dependency is only asked for its tag.
    JobGroup* group = awaited;
    uint64_t groupVersion = version;
    for (;;)
    {
        JobGroup* const dependency = __atomic_load_n(&group->dependency, __ATOMIC_RELAXED);
        const uint64_t dependencyVersion = __atomic_load_n(&group->dependencyVersion, __ATOMIC_RELAXED);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (group->state.LoadTag() >= groupVersion)
            return false;
        if (dependency == nullptr || dependency == &m_DefaultDependency ||
            dependency->state.LoadTag() >= dependencyVersion)
            break;
        group = dependency;
        groupVersion = dependencyVersion;
    }
    // The awaited group is the head itself: there is nothing behind it to take.
    if (group == awaited)
        return false;
    // The head's waiters, taken while it has not completed: its completion then finds none (or
    // only those added later), and this thread hands them on once it has completed, as the
    // completion would have.
    TaggedPointer waiting = group->state.Load();
    if (waiting.tag + 1 != groupVersion || waiting.pointer == nullptr ||
        !group->state.CompareExchange(waiting, TaggedPointer{nullptr, waiting.tag}))
        return false;
    int spins = 0;
    int pauses = 1;
    while (group->state.LoadTag() < groupVersion)
    {
        // The head may be waiting for a thread to take it, or for a main-thread job.
        if ((isMainThread && ExecuteMainThreadJobs()) || ExecuteOneReadyJob())
            continue;
        if (spins++ < kWaitSpins)
        {
            PauseAndBackOff(pauses);
            continue;
        }
        // A long head: sleep until its completion (or ready work) wakes this thread.
        SleepOnGroup(CurrentContext(), group, groupVersion - 1, isMainThread);
        spins = 0;
        pauses = 1;
    }
    JobInfo* next = nullptr;
    WakeWaiters(CurrentContext(), static_cast<JobInfo*>(waiting.pointer), &next);
    // The first dependent runs here, and with it the rest of the chain: its records were made on
    // this thread and are still near its processor.
    if (next != nullptr)
        RunJobs(next, next->group->state.LoadTag() + 1, 1);
    return true;
}

void JobQueue::SleepOnGroup(JobThreadContext& context, JobGroup* group, uint64_t tag, bool isMainThread)
{
    // Once published, the node belongs to the group's completion, which recycles it.
    JobInfo* signal = AllocateJob(context);
    signal->group = nullptr;
    signal->semaphore = &context.wakeUp;
    // Announced before the last look for work; those who make work runnable look for sleepers
    // after publishing it, so one side always sees the other.
    context.sleeping.store(true);
    m_SleepingWaiters.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const bool workAppeared = !m_ReadyJobs.IsEmpty() || HasMailedJobs(&context, true) ||
                              (isMainThread && !m_MainThreadGroups->IsEmpty());
    if (!workAppeared && PrependWhileTag(group->state, signal, signal, tag))
        context.wakeUp.WaitForSignal();
    else
        RecycleJob(context, signal);
    m_SleepingWaiters.fetch_sub(1);
    // A wake-up that comes after this leaves the semaphore one count ahead; the next sleep then
    // returns at once and the wait looks again, which is harmless.
    context.sleeping.store(false);
}

void JobQueue::WakeSleepingWaiters()
{
    if (m_SleepingWaiters.load() == 0)
        return;
    for (JobThreadContext* context = m_Contexts.load(); context != nullptr; context = context->next)
    {
        if (context->sleeping.load(std::memory_order_relaxed) && context->sleeping.exchange(false))
            context->wakeUp.Signal();
    }
}

// ---------------------------------------------------------------------------------------------
// Workers

// Work scheduled in quick succession (many small jobs from one thread) would otherwise put the
// workers to sleep and wake them again for every job, each time a system call and a context
// switch. A short spin on plain reads of the stack and queue heads catches most of it.
bool JobQueue::SpinForWork(ChainWatch& watch, bool& onChainEnds)
{
    onChainEnds = false;
    // While it spins the worker looks only at its own mailbox: the others' are their owners' to
    // take, and every look reads a line that the thread placing a chain's next step writes. Its
    // last look, before it sleeps, takes in every mailbox.
    const JobThreadContext* own = &CurrentContext();
    auto workAppeared = [this, &watch, own](bool patient, bool everyMailbox = false)
    {
        return !m_ReadyJobs.IsEmpty() || HasMailedJobs(own, everyMailbox) ||
               HasDeferredGroups(patient ? &watch : nullptr) ||
               m_QuitState.load(std::memory_order_relaxed) != kRunning;
    };
    m_SpinningWorkers.fetch_add(1);
    int pauses = 1;
    for (int i = 0; i < kIdleSpins; ++i)
    {
        if (workAppeared(true))
        {
            // Schedulers woke nobody for the work this worker takes now, counting on it. When it
            // was the last one looking, another worker is woken to look in its place: there may
            // be more (several jobs were published one by one, each seeing this worker spin).
            if (m_SpinningWorkers.fetch_sub(1) == 1)
                m_IdleWorkers.Signal(1);
            return true;
        }
        PauseAndBackOff(pauses);
    }
    m_SpinningWorkers.fetch_sub(1);
    // The heavy side of the hand-over with schedulers that publish deferred groups behind the
    // light side (ScheduleGroup): afterwards this look sees their groups, or they see this worker
    // gone and wake a sleeping one.
    AsymmetricFenceHeavy();
    if (workAppeared(true, true))
        return true;
    // At most chain ends are left. The thread running a chain may not come back for its end (a
    // waiter that ran the part of the chain it waited for), so the group each waits for wakes an
    // idle worker when it completes.
    return !WakeOnChainEnds(onChainEnds);
}

void* JobQueue::WorkerEntry(void* queue)
{
    static_cast<JobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void JobQueue::WorkerLoop()
{
    // The worker takes the first free number; its context is known by it from then on.
    JobThreadContext& context = CurrentContext();
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        JobThreadContext* expected = nullptr;
        context.workerNumber = uint32_t(i + 1);
        if (m_WorkerContexts[i].compare_exchange_strong(expected, &context, std::memory_order_acq_rel))
            break;
        context.workerNumber = 0;
    }
    m_ActiveWorkers.fetch_add(1);
    // The end of a running chain that this worker leaves to the thread running the chain.
    ChainWatch watch;
    while (m_QuitState.load(std::memory_order_relaxed) != kQuitNow)
    {
        if (ExecuteOneReadyJob() || StartDeferredGroups(&watch))
            continue;
        if (m_QuitState.load() == kQuitWhenIdle)
            break;
        // A woken worker looks in the pause loop first as well, so that when it finds work while
        // nobody else is looking it wakes the next worker (see SpinForWork).
        bool onChainEnds;
        while (!SpinForWork(watch, onChainEnds))
        {
            m_ActiveWorkers.fetch_sub(1);
            if (onChainEnds)
                m_IdleWorkers.WaitForSignal(kChainEndSleep);
            else
                m_IdleWorkers.WaitForSignal();
            m_ActiveWorkers.fetch_add(1);
        }
    }
    m_ActiveWorkers.fetch_sub(1);
}
