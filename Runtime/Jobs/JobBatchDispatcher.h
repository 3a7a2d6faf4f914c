#pragma once
// Collects single jobs and hands them to the workers in one step instead of one queue operation
// and one wake-up per job:
//
//   JobBatchDispatcher dispatcher;               // flushes every <worker count> jobs
//   for (int i = 0; i < n; ++i)
//       dispatcher.ScheduleJob(fences[i], &Work, &items[i]);
//   dispatcher.Flush();                          // also done by the destructor
//
// Each job is a group of its own with its own fence; a fence may be waited on before its batch is
// flushed (the waiter then runs the job itself).
//
// Thread rules: a dispatcher belongs to the thread that made it.
#include <cstdint>
#include "Runtime/Jobs/JobSystem.h"

struct JobGroup;

class JobBatchDispatcher
{
public:
    static constexpr int kBatchSizeNeverFlush = -1;
    static constexpr int kBatchSizeWorkerCount = -2;

    // flags: kJobScheduleNoDefaultDependency or 0. batchSize: jobs per automatic flush;
    // kBatchSizeWorkerCount (or any value below 1 other than kBatchSizeNeverFlush) means the
    // worker count.
    explicit JobBatchDispatcher(uint32_t flags = 0, int batchSize = kBatchSizeWorkerCount);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // Syncs the fence, then adds one job depending on dependsOn (when it names a group) or else
    // on the dispatcher's dependency.
    void ScheduleJob(JobFence& fence, JobFunc function, void* userData,
                     const JobFence& dependsOn = JobFence());
    void Flush();
    int GetPendingCount() const { return m_Count; }

private:
    uint32_t m_Flags;
    int m_BatchSize;
    int m_Count = 0;
    JobGroup* m_First = nullptr;
    JobGroup* m_Last = nullptr;
};
