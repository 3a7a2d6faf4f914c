#pragma once
// Several for-each groups finished by one completion job, so that one fence covers them all:
//
//   JobFenceList list;
//   list.Reset(3);                                       // room for 3 groups
//   list.Append(&CullLights, &lights, lightCount, nullptr, JobFence(), 0);
//   list.Append(&CullShadows, &shadows, casterCount, nullptr, JobFence(), 0);
//   list.ScheduleCompletion(0);
//   ... SyncFence(list.GetFence()) or later groups depend on it ...
//
// The list record lives in job-temporary memory (label 2) until the completion job, which waits
// for every group in order, frees it.
//
// Thread rules: a list belongs to the thread that fills it.
#include <cstdint>
#include "Runtime/Jobs/JobSystem.h"

class JobFenceList
{
public:
    JobFenceList() = default;
    // As Reset(0).
    ~JobFenceList();
    JobFenceList(const JobFenceList&) = delete;
    JobFenceList& operator=(const JobFenceList&) = delete;

    // Waits for the completion fence when the list was scheduled (or for the groups of a list that
    // was never scheduled, then frees it); then, when capacity is not 0, starts an empty list.
    void Reset(uint32_t capacity);
    // Schedules one for-each group (the arguments of ScheduleJobForEachDepends) into the list. A
    // list that is full, or that does not exist, runs the group and waits for it at once (logged:
    // the caller sized the list wrongly), so no work is lost.
    void Append(JobForEachFunc function, void* userData, uint32_t iterations, JobFunc combine,
                const JobFence& dependsOn, uint32_t flags);
    // Schedules the completion job, depending on the list's first group; the list is handed over
    // to it and GetFence names it from now on.
    void ScheduleCompletion(uint32_t flags);

    JobFence& GetFence() { return m_Fence; }
    uint32_t GetCount() const;
    uint32_t GetCapacity() const;

    // The record: capacity, count, scheduled flag, then the fences.
    struct Record
    {
        uint32_t capacity;
        uint32_t count;
        uint32_t scheduled;
        JobFence fences[1];
    };

private:
    Record* m_List = nullptr;
    JobFence m_Fence;
};
