#pragma once
// The queue behind the job system's functions (JobSystem.h), and the records it moves. Engine code
// schedules through JobSystem.h; this header is for the dispatcher, the fence lists and tests.
//
// A group's state is a tagged cell: tag T (even) with the group's job nodes while it is scheduled
// and not started; T + 1 (odd) while it runs, the list then holding waiters (semaphore-signal
// nodes, and job nodes of groups that depend on it); T + 2 once finished, which is also the tag it
// starts from when it is recycled. A fence made at scheduling holds version T + 2.
//
// The count word holds the jobs not yet finished, plus 1 while a combine function is pending, and
// bit 31 while a queue (or a dispatcher chain) still holds the group. Whoever brings the whole word
// to 0 returns the group to the free stack.
#include <atomic>
#include <cstdint>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/AtomicTaggedCell.h"
#include "Runtime/Threads/CappedSemaphore.h"

class AtomicQueue;
class Semaphore;
class Thread;

// One job, or a semaphore-signal node in a waiter list (group null, semaphore set). Standard
// layout with the link first, so a pointer to it is a pointer to its AtomicNode.
struct JobInfo
{
    AtomicNode link; // link.next chains job lists, waiter lists and the stacks; payload unused
    JobFunc function;
    JobForEachFunc forEachFunction;
    void* userData;
    // Bit 31 set: a for-each job, called with the index in bits 0-30.
    uint32_t index;
    JobGroup* group;
    Semaphore* semaphore;

    static JobInfo* FromNode(AtomicNode* node) { return reinterpret_cast<JobInfo*>(node); }
    AtomicNode* Node() { return &link; }
    JobInfo* Next() const { return FromNode(link.next); }
};

struct alignas(16) JobGroup
{
    AtomicTaggedCell state;
    std::atomic<uint32_t> count{0};
    JobInfo* lastJob = nullptr;
    JobFunc combine = nullptr;
    void* combineUserData = nullptr;
    // The queue node that carries the group through the free stack of groups and the queues; the
    // queues hand back a different node than they were given, so it is updated on every dequeue.
    AtomicNode* wrapper = nullptr;
    JobGroup* dependency = nullptr;
    uint64_t dependencyVersion = 0;
    // Read by waiters that may look at a group while it is being recycled, hence atomic.
    std::atomic<uint32_t> scheduleType{0};
};

constexpr uint32_t kJobCountQueueHold = 0x80000000u;
constexpr uint32_t kJobCountMask = 0x7FFFFFFFu;
constexpr uint32_t kJobIndexForEach = 0x80000000u;

struct JobQueueStatistics
{
    // Records ever allocated; they stay constant once the free stacks cover the steady state.
    int64_t allocatedJobs = 0;
    int64_t allocatedGroups = 0;
};

class JobQueue
{
public:
    enum QuitState : int32_t
    {
        kRunning = 0,
        kQuitNow = 1,
        kQuitWhenIdle = 2,
    };

    // Starts workerCount worker threads (already resolved, at least 1).
    JobQueue(const char* queueName, const char* threadName, int workerCount);
    // Shutdown must have run.
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Quit state 1, workers woken and joined, then the remaining work runs on the calling thread.
    void Shutdown();

    int GetWorkerCount() const { return m_WorkerCount; }
    const char* GetQueueName() const { return m_QueueName; }
    JobQueueStatistics GetStatistics() const;

    // Resolves the dependency of a schedule call (see JobSystem.h).
    void ResolveDependency(const JobFence* dependsOn, uint32_t flags, JobGroup*& dependency,
                           uint64_t& version);

    // Group creation: the nodes are filled and listed in order; the state becomes (first node,
    // current tag). A group of 0 jobs gets a null list.
    JobGroup* CreateJobGroup(const JobEntry* jobs, uint32_t count, JobGroup* dependency, uint64_t version);
    JobGroup* CreateForEachGroup(JobForEachFunc function, void* userData, uint32_t iterations,
                                 JobFunc combine, JobGroup* dependency, uint64_t version);

    // Schedules a created group with the type bits of flags; a group without jobs gives an empty
    // fence and goes back to the free stack.
    void ScheduleGroup(JobFence& fence, JobGroup* group, uint32_t flags);
    // The dispatcher's path: a group held for a later EnqueueDeferredChain.
    void PrepareHeldGroup(JobFence& fence, JobGroup* group);
    // Puts a chain of held groups (linked through their wrappers) into the deferred queue at once.
    void EnqueueDeferredChain(AtomicNode* firstWrapper, AtomicNode* lastWrapper, uint32_t groupCount,
                              uint32_t jobCount);

    void WaitForJobGroup(JobGroup* group, uint64_t version, bool mainThreadHelp);
    bool IsGroupDone(const JobGroup* group, uint64_t version) const;

    bool ExecuteMainThreadJobs();
    bool TryExecuteOneJob();

private:
    static void* WorkerEntry(void* queue);
    void WorkerLoop();
    // Spins a little while for work to appear before a worker goes to sleep; true when it did.
    bool SpinForWork() const;

    JobInfo* AllocateJob();
    void RecycleJob(JobInfo* job);
    JobGroup* AllocateGroup();
    void RecycleGroup(JobGroup* group);
    JobGroup* CreateGroupWithNodes(uint32_t count, JobGroup* dependency, uint64_t version, JobInfo*& first);
    void PublishJobList(JobGroup* group, JobInfo* first);

    bool HasRealDependency(const JobGroup* group) const;
    void PushReady(JobInfo* first, JobInfo* last, uint32_t count);
    void PlaceJobs(JobInfo* first, JobInfo* last, uint32_t count, JobGroup* dependency, uint64_t version);
    // Answers 1 when the group's only job ran inline, -1 when its first of several ran inline,
    // 0 otherwise (not started by us, or its jobs placed behind its dependency).
    int TryStartGroup(JobGroup* group, TaggedPointer expected, uint32_t decrement, bool runInline);
    void DropQueueHold(JobGroup* group);
    // Answers 1 when the job completed its group.
    int ExecuteJob(JobInfo* job, uint64_t version, uint32_t decrement);
    void WakeWaiters(JobInfo* waiters);
    void HelpUntilFinished(JobGroup* group, uint64_t version);
    bool ExecuteOneReadyJob();
    bool StartOneDeferredGroup();
    void Wake(uint32_t jobCount);

    AtomicStack m_ReadyJobs;
    AtomicQueue* m_DeferredGroups = nullptr;
    AtomicQueue* m_MainThreadGroups = nullptr;
    // A group with no jobs; depending on it counts as no dependency.
    JobGroup m_DefaultDependency;
    uint64_t m_DefaultDependencyVersion = 2;
    int m_WorkerCount = 0;
    Thread* m_Workers = nullptr;
    CappedSemaphore m_IdleWorkers;
    // Jobs scheduled and not yet started (main-thread groups not counted). Signed: a job of a
    // dispatcher chain may start before its chain is counted in.
    std::atomic<int32_t> m_PendingJobs{0};
    std::atomic<int32_t> m_ActiveWorkers{0};
    // Roughly how many nodes the ready stack and groups the deferred queue hold, counted after each
    // push and pop. Idle threads read these instead of trying the stack and queue, whose every
    // attempt is a locked compare-and-swap on a shared cache line. A count that lags behind only
    // delays a taker by one round; the chain is always tried when the count is positive.
    std::atomic<int32_t> m_ReadyHint{0};
    std::atomic<int32_t> m_DeferredHint{0};
    std::atomic<int32_t> m_QuitState{kRunning};
    const char* m_QueueName;
    const char* m_ThreadName;

    AtomicStack m_FreeJobs;
    AtomicStack m_FreeGroups;
    std::atomic<int64_t> m_AllocatedJobs{0};
    std::atomic<int64_t> m_AllocatedGroups{0};
};
