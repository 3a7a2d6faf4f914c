#pragma once
// The job system: short pieces of engine work run on a pool of worker threads.
//
//   JobFence fence;
//   ScheduleJobForEach(fence, &CullOne, &cullData, objectCount, &MergeResults);
//   ... other work ...
//   SyncFence(fence);               // CullOne ran for 0..objectCount-1, then MergeResults once
//
// A job is a function of one user-data pointer, or of the user data and an iteration index.
// Jobs are scheduled in groups; the JobFence of a group waits for it or makes later groups depend
// on it. One process-wide queue exists between CreateJobSystem and DestroyJobQueue; the player
// loop gives it one main-thread step per frame (ExecuteMainThreadJobs).
//
// The module also offers:
//   JobFence.h            fences: SyncFence, IsFenceDone
//   JobBatchDispatcher.h  many single jobs handed to the workers in one step
//   JobFenceList.h        a list of for-each groups finished by one completion job
//   JobBatchSplitting.h   cutting for-each work into batches and block ranges
//
// Thread rules: any thread may schedule and wait. A waiting thread runs runnable jobs itself (the
// main thread also its queued main-thread jobs); with nothing to run it spins briefly and then
// sleeps until the group finishes, a job becomes runnable or (on the main thread) a main-thread
// job is queued. No lock is taken; nodes and groups are recycled through lock-free free stacks
// and per-thread caches, so steady-state scheduling allocates nothing.
//
// Without a job system (before CreateJobSystem, after DestroyJobQueue) the schedule calls run the
// work at once on the calling thread and leave the fence empty.
#include <cstdint>
#include "Runtime/Jobs/JobFence.h"

using JobFunc = void (*)(void* userData);
using JobForEachFunc = void (*)(void* userData, uint32_t index);

// The flags argument of every schedule call: a schedule type, optionally with
// kJobScheduleNoDefaultDependency.
enum JobScheduleFlags : uint32_t
{
    // The group waits in the deferred queue until a worker takes it.
    kJobScheduleDeferred = 0,
    // The group starts at once: its jobs become runnable now (or when their dependency finished).
    kJobScheduleImmediate = 1,
    // Without a dependency fence the group has no dependency at all, instead of the queue's
    // default dependency (which counts as none).
    kJobScheduleNoDefaultDependency = 2,
    // The group runs on the main thread in the player loop's job-system step (or inside a wait on
    // the main thread).
    kJobScheduleMainThread = 4,
};

struct JobEntry
{
    JobFunc function;
    void* userData;
};

class JobQueue;

constexpr const char* kJobSystemQueueName = "Vexel Job System";
constexpr const char* kJobWorkerThreadName = "Worker Thread";
// Bytes of each worker's temporary allocator stack.
constexpr uint32_t kJobWorkerTempStackSize = 256 * 1024;
constexpr int kMaxJobWorkerCount = 128;

// CreateJobQueue("Vexel Job System", "Worker Thread", -1).
void CreateJobSystem();
// Starts the process-wide queue. workerCount -1 means the processor count minus 1; the count is
// clamped to 0..128 and then raised to at least 1. A second queue is refused (logged).
void CreateJobQueue(const char* queueName, const char* threadName, int workerCount);
// Stops and joins the workers, runs the work still queued on the calling thread (so that no fence
// stays unfinished), and frees every pooled group and node. Call it on the main thread, once no
// other thread schedules or waits any more (or is ending after having done so).
void DestroyJobQueue();
JobQueue* GetJobQueue();
bool JobSystemExists();
// 0 without a job system.
int GetJobWorkerCount();
// 1 + the number of the job worker calling it (1..GetJobWorkerCount()); 0 on any other thread,
// and without a job system.
int GetCurrentJobWorkerNumber();
// The worker count CreateJobQueue makes of a request on a machine with processorCount processors.
int ResolveJobWorkerCount(int requested, int processorCount);

// One group from the main-thread queue runs on the calling (main) thread. True when one ran.
bool ExecuteMainThreadJobs();
// Runs one runnable job, or else starts one deferred group. True when it did something.
bool TryExecuteOneJob();

// Every schedule call first syncs the fence it overwrites. The dependency is the dependency fence's
// group when it names one, else none with kJobScheduleNoDefaultDependency, else the queue's default.
void ScheduleJob(JobFence& fence, JobFunc function, void* userData, uint32_t flags = kJobScheduleDeferred);
void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                        uint32_t flags = kJobScheduleDeferred);
// count jobs in one group. A count of 0 schedules nothing and leaves the fence as it is.
void ScheduleJobBatch(JobFence& fence, const JobEntry* jobs, uint32_t count,
                      uint32_t flags = kJobScheduleDeferred);
void ScheduleJobBatchDepends(JobFence& fence, const JobEntry* jobs, uint32_t count, const JobFence& dependsOn,
                             uint32_t flags = kJobScheduleDeferred);
// iterations jobs with indices 0..iterations-1 sharing the user data (at most 2^31 - 1); combine
// (may be null) runs once after the last of them, with the same user data, before the fence is
// done. 0 iterations run nothing, not even combine, and leave the fence empty.
void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, uint32_t iterations,
                        JobFunc combine, uint32_t flags = kJobScheduleDeferred);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, uint32_t iterations,
                               JobFunc combine, const JobFence& dependsOn,
                               uint32_t flags = kJobScheduleDeferred);
// A single job that runs on the main thread.
void ScheduleMainThreadJob(JobFence& fence, JobFunc function, void* userData,
                           const JobFence& dependsOn = JobFence());
