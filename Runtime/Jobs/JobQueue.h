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
// bit 31 while a dispatcher's chain still lists the group. Whoever brings the whole word to 0
// returns the group to the free stack. The queues of scheduled groups name a group with its tag
// (JobGroupQueue.h) and so do not hold it.
//
// Records (job nodes, groups) are recycled through a cache per thread and queue, which trades
// batches of records with the shared free stacks (JobRecordPool.h), so that a thread that
// schedules and one that completes do not meet on one free-stack cell for every job. The 16-byte
// cells that are updated with the 128-bit compare-and-swap are the group states and the tops of
// the lock-free stacks (AtomicTaggedCell.h); every other shared word is a 32- or 64-bit atomic,
// and the words that different threads update are each on a cache line of their own.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Jobs/JobGroupQueue.h"
#include "Runtime/Jobs/JobRecordPool.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/AtomicTaggedCell.h"
#include "Runtime/Threads/CappedSemaphore.h"
#include "Runtime/Threads/Semaphore.h"

class AtomicQueue;
class Thread;

// One job, or a signal node in a waiter list (group null): it signals the semaphore, or with no
// semaphore wakes an idle worker. A record of its own starts a cache line (it is allocated at
// 64-byte alignment); a group's first job lives in the group.
struct JobInfo
{
    // Chains job lists, waiter lists and the ready stack.
    JobInfo* next;
    union
    {
        JobFunc function;
        JobForEachFunc forEachFunction;
    };
    union
    {
        void* userData;
        // A signal node: the semaphore its group's completion signals, or null.
        Semaphore* semaphore;
    };
    JobGroup* group;
    // Bit 31 set: a for-each job, called with the index in bits 0-30.
    uint32_t index;
    // In a group's first job: 1 + the number of the worker that last completed the group, 0 when
    // another thread did. Only a hint for placing a dependent (JobQueue::PlaceWithWorker), read
    // while the record may already be in reuse, hence atomic.
    std::atomic<uint32_t> completedBy{0};
};

// Two cache lines: the words that scheduling, starting and completing a group touch, then its
// first job, so that a thread that learns one of the two addresses fetches both at once. Every
// other job of a group is a record of its own.
struct alignas(64) JobGroup
{
    // The tag counts schedules and completions; the pointer lists the waiters (dependent jobs and
    // signal nodes) while the group is running. Invariant: every waiter listed while the group
    // runs is handed on exactly once after the group completes, by the completing thread or by a
    // waiting thread that took the list before the completion (JobQueue::TakeOverChain).
    AtomicTaggedCell state;
    std::atomic<uint32_t> count{0};
    // Read by waiters that may look at a group while it is being recycled, hence atomic.
    std::atomic<uint32_t> scheduleType{0};
    // Also read, as atomics, by waiters that may look at a group while it is being recycled.
    JobGroup* dependency = nullptr;
    uint64_t dependencyVersion = 0;
    JobInfo* lastJob = nullptr;
    JobFunc combine = nullptr;
    void* combineUserData = nullptr;
    // Never recycled on its own: it is reused with the group.
    alignas(64) JobInfo firstJob{};
    // While a dispatcher holds the group: the next group of its chain, and the tag the group was
    // scheduled with.
    JobGroup* heldNext = nullptr;
    uint64_t heldTag = 0;
    // The job of a dependent single-job group that the thread running this group's only job runs
    // next, set by the thread that started both before this group's job was placed
    // (JobQueue::TakeDeferredGroups).
    JobInfo* runNext = nullptr;
};
static_assert(offsetof(JobGroup, firstJob) == 64 && sizeof(JobGroup) == 128);

constexpr uint32_t kJobCountQueueHold = 0x80000000u;
constexpr uint32_t kJobCountMask = 0x7FFFFFFFu;
constexpr uint32_t kJobIndexForEach = 0x80000000u;

struct JobQueueStatistics
{
    // Records ever allocated; they stay constant once the free stacks cover the steady state.
    int64_t allocatedJobs = 0;
    int64_t allocatedGroups = 0;
};

// A lock-free last-in, first-out stack of runnable job nodes, linked through JobInfo::next.
class JobStack
{
public:
    void PushAll(JobInfo* first, JobInfo* last);
    JobInfo* Pop();
    bool IsEmpty() const { return m_Top.LoadPointer() == nullptr; }

private:
    AtomicTaggedCell m_Top;
};

// What one thread keeps per queue: the deferred groups it scheduled, its record caches and the
// semaphore it sleeps on while it waits for a group. Owned by the queue (any thread that
// schedules or waits gets one) and freed with it, so that a signal still on its way never meets a
// semaphore that is gone; a thread that ends leaves its context vacant for the next new thread.
struct alignas(64) JobThreadContext
{
    JobGroupQueue deferred;
    JobRecordPool::Cache jobs;
    JobRecordPool::Cache groups;
    Semaphore wakeUp;
    // Set while the thread sleeps in a wait; whoever clears it signals wakeUp.
    std::atomic<bool> sleeping{false};
    // Set when the thread that used the context ended.
    std::atomic<bool> vacant{false};
    JobThreadContext* next = nullptr;
    // A worker's: 1 + its number (0 for other threads), set before it runs any job.
    uint32_t workerNumber = 0;
    // A worker's runnable jobs that depend on a group it completed, placed here instead of on the
    // shared ready stack so that a chain stays on the processor that ran its last step. Invariant:
    // every job in a mailbox is runnable and is run by whichever thread pops it, the owner before
    // the ready stack, any other thread that looks for work after the ready stack, and no thread
    // sleeps (waiter or idle worker) without looking at every mailbox after announcing it.
    alignas(64) JobStack mailbox;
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
    // The dispatcher's path: a deferred group held (and chained through heldNext) for a later
    // EnqueueHeldGroups.
    void PrepareHeldGroup(JobFence& fence, JobGroup* group);
    // Puts the held chain into the calling thread's deferred queue at once and releases it.
    void EnqueueHeldGroups(JobGroup* first, uint32_t jobCount);

    void WaitForJobGroup(JobGroup* group, uint64_t version, bool mainThreadHelp);
    bool IsGroupDone(const JobGroup* group, uint64_t version) const;

    bool ExecuteMainThreadJobs();
    bool TryExecuteOneJob();
    // 1 + the calling worker's number, 0 on other threads.
    int GetCurrentWorkerNumber() { return int(CurrentContext().workerNumber); }

    // Called as a thread that used the queue ends: hands its cached records to the shared
    // stacks and leaves its context vacant when serial is still this queue's. Not while
    // DestroyJobQueue runs.
    void ReleaseThreadContext(uint64_t serial, JobThreadContext* context);

private:
    // A chain of job nodes linked through next.
    struct JobList
    {
        JobInfo* first = nullptr;
        JobInfo* last = nullptr;
        uint32_t count = 0;

        void Append(JobInfo* chainFirst, JobInfo* chainLast, uint32_t chainCount);
        // Removes and answers the first job (null when empty).
        JobInfo* TakeFirst();
    };
    // Jobs a waiting thread keeps instead of adding them to a running dependency's waiters.
    struct HeldJobs
    {
        JobInfo* first = nullptr;
        JobInfo* last = nullptr;
        uint32_t count = 0;
        JobGroup* dependency = nullptr;
        uint64_t version = 0;
    };

    // What an idle worker remembers of the chain end it leaves alone (LeaveToChain): it then
    // watches only the group that the chain end waits for, and not the queue, whose lines the
    // scheduling thread writes with every group it schedules.
    struct ChainWatch
    {
        const JobThreadContext* context = nullptr;
        const JobGroup* dependency = nullptr;
        uint64_t version = 0;
        // Steady-clock nanoseconds when the worker first found the chain end waiting for it, and
        // when it last looked at the queue since that group finished (0 while it has not).
        int64_t since = 0;
        int64_t finished = 0;
        // The other thread's queue the worker last took a run from.
        JobThreadContext* lastTaken = nullptr;
        // The last group the worker started in its last run, and its finished version: a chain
        // end behind it is the worker's own to take.
        const JobGroup* ran = nullptr;
        uint64_t ranVersion = 0;

        // The chain end is behind the last group of the worker's own run.
        bool own = false;
        // The hand-over time passed: the worker takes the chain end at its next look.
        bool taking = false;

        void Set(const JobThreadContext* watched, const JobGroup* group, uint64_t groupVersion, int64_t now,
                 int64_t finishedAt, bool ownRun)
        {
            own = ownRun;
            taking = false;
            context = watched;
            dependency = group;
            version = groupVersion;
            since = now;
            finished = finishedAt;
        }
    };

    static void* WorkerEntry(void* queue);
    void WorkerLoop();
    // Spins a little while for work to appear before a worker goes to sleep; true when it did.
    // Meanwhile it leaves the ends of running chains alone (LeaveToChain), up to its last look.
    // onChainEnds: the worker sleeps leaving chain ends, for at most kChainEndSleep.
    bool SpinForWork(ChainWatch& watch, bool& onChainEnds);

    JobThreadContext& CurrentContext();
    JobThreadContext& BindCurrentThread();
    JobInfo* AllocateJob(JobThreadContext& context);
    void RecycleJob(JobThreadContext& context, JobInfo* job);
    JobGroup* AllocateGroup(JobThreadContext& context);
    void RecycleGroup(JobThreadContext& context, JobGroup* group);
    JobGroup* CreateGroupWithNodes(uint32_t count, JobGroup* dependency, uint64_t version, JobInfo*& first);

    bool HasRealDependency(const JobGroup* group) const;
    // Whether a group that had tag `tag` (not started) depends on a group that has not started
    // either; for a group that another thread may start and reuse meanwhile.
    bool DependsOnUnstartedGroup(const JobGroup* group, uint64_t tag) const;
    void PushReady(const JobList& jobs);
    // Places the chain first..last (count jobs) behind its dependency: appended to runnable when
    // that is none or finished, added to its waiters while it runs. A dependency that has not
    // started is started here, and its own jobs are placed the same way. With held, jobs that
    // would wait for a running dependency are handed back there instead.
    void PlaceJobs(JobInfo* first, JobInfo* last, uint32_t count, JobGroup* dependency, uint64_t version,
                   JobList& runnable, HeldJobs* held = nullptr);
    // Starts a group of a schedule with tag `tag` when nobody did yet, and places its jobs;
    // false when it had started already.
    bool StartGroup(JobGroup* group, TaggedPointer expected, JobList& runnable, HeldJobs* held);
    // A waiting thread's start, which runs the first runnable job at once. A waiter that finds
    // the chain it started behind a running dependency waits for that and then runs the chain
    // itself: it created those records, which are still near its processor.
    void StartGroupForWaiter(JobGroup* group, TaggedPointer expected);
    // Runs the first of the runnable jobs here and hands the others to the ready stack.
    void RunOneAndPushRest(JobList& runnable);
    void DropQueueHold(JobGroup* group);
    // Runs the job, then every job that a completion hands to this thread (a finished group's
    // dependent). Answers 1 when the first job completed its group.
    int RunJobs(JobInfo* job, uint64_t version, uint32_t decrement);
    // Answers 1 when the job completed its group. With next, one job that the completion made
    // runnable is handed back to run on this thread instead of going through the ready stack.
    int ExecuteJob(JobThreadContext& context, JobInfo* job, uint64_t version, uint32_t decrement,
                   JobInfo** next);
    void WakeWaiters(JobThreadContext& context, JobInfo* waiters, JobInfo** next);
    // For a thread waiting for awaited (finished at version) that has nothing runnable: when the
    // awaited group ends a chain whose head is still to complete, takes the waiters of the head
    // (the rest of the chain), waits for the head to complete and runs the rest here. False when
    // there is nothing to take.
    bool TakeOverChain(JobGroup* awaited, uint64_t version, bool isMainThread);
    // Runs a job from the calling worker's mailbox, else from the ready stack, else from another
    // worker's mailbox.
    bool ExecuteOneReadyJob();
    // Whether the mailbox of own (a worker's, or null) holds jobs, or with others any worker's.
    bool HasMailedJobs(const JobThreadContext* own, bool others) const;
    // Places a runnable single job in the mailbox of the worker numbered in completedBy (1 and
    // up) and wakes as PushReady does; false (nothing done) for 0.
    bool PlaceWithWorker(JobInfo* job, uint32_t completedBy);
    // Takes a run of up to maxCount deferred groups from one thread's queue, starts them and runs
    // the first runnable job; true when it took any. A waiting thread (byWaiter) that finds the
    // run behind a running dependency waits for that and then runs the run itself.
    // lastStarted (optional) receives the last group of the run that this thread started.
    bool TakeDeferredGroups(JobGroupQueue& queue, uint32_t maxCount, bool byWaiter,
                            JobGroupTicket* lastStarted = nullptr);
    // The same from the first thread's queue that holds any, the caller's own first. An idle
    // worker that is still patient passes its watch and leaves queues for LeaveToChain.
    bool StartDeferredGroups(ChainWatch* patient = nullptr);
    bool HasDeferredGroups(ChainWatch* patient = nullptr) const;
    // Whether the front of a thread's queue is a single job behind a group that has not finished
    // although another thread started or took it (the end of a chain that thread is running), and
    // has waited for that group less than kChainPatience. That thread takes the rest of the chain
    // when it gets there; an idle worker that took it now would only add it to the group's
    // waiters, and every run it took would pass the chain's records between processors.
    bool LeaveToChain(const JobThreadContext& context, ChainWatch& watch) const;
    // For an idle worker about to sleep: each chain end it leaves gets a node in the waiters of
    // the group it waits for, whose completion then wakes an idle worker. False when a queue holds
    // other work, or a chain end could not get its node (its group finished, or has not started
    // yet): the worker looks again instead of sleeping. left: whether it leaves any chain end.
    bool WakeOnChainEnds(bool& left);
    void Wake(uint32_t jobCount);
    // Sleeps on the context's semaphore as a waiter of the group while its tag is still `tag`,
    // unless runnable work appeared meanwhile.
    void SleepOnGroup(JobThreadContext& context, JobGroup* group, uint64_t tag, bool isMainThread);
    void WakeSleepingWaiters();

    // Every word that threads update is on a cache line of its own.
    alignas(64) JobStack m_ReadyJobs;
    JobRecordPool m_JobRecords{1};
    JobRecordPool m_GroupRecords{sizeof(JobGroup) / 64};
    // Threads sleeping in SleepOnGroup; read by every PushReady, so kept apart.
    alignas(64) std::atomic<int32_t> m_SleepingWaiters{0};
    alignas(64) std::atomic<int32_t> m_ActiveWorkers{0};
    // Idle workers in their pause loop, who take new work without a wake-up.
    alignas(64) std::atomic<int32_t> m_SpinningWorkers{0};
    alignas(64) CappedSemaphore m_IdleWorkers;
    // Nodes that carry (group, tag) through the main-thread queue, which hands back a different
    // node than it was given.
    alignas(64) AtomicStack m_MainThreadNodes;
    // Read-mostly from here on.
    alignas(64) std::atomic<int32_t> m_QuitState{kRunning};
    AtomicQueue* m_MainThreadGroups = nullptr;
    int m_WorkerCount = 0;
    // Each worker's context by number, set as the worker starts.
    std::atomic<JobThreadContext*> m_WorkerContexts[kMaxJobWorkerCount] = {};
    Thread* m_Workers = nullptr;
    const char* m_QueueName;
    const char* m_ThreadName;
    // Distinguishes this queue from earlier ones in the threads' bindings to their contexts.
    const uint64_t m_Serial;
    // Every thread's context, newest first; only added to until the queue is destroyed.
    std::atomic<JobThreadContext*> m_Contexts{nullptr};
    std::atomic<int64_t> m_AllocatedJobs{0};
    std::atomic<int64_t> m_AllocatedGroups{0};
    // A group with no jobs; depending on it counts as no dependency.
    JobGroup m_DefaultDependency;
    uint64_t m_DefaultDependencyVersion = 2;
};
