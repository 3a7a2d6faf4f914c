#pragma once
// A JobFence names one scheduled group of jobs. Waiting on it (SyncFence) returns once every job
// of the group, and its combine function, has run; later groups may depend on it. A fence stays
// meaningful for ever: when its group is recycled for new work the group's version moves on, so
// an old fence reads as done.
//
// Thread rules: a fence is a plain value owned by one thread at a time; any thread may wait on a
// copy of it.
#include <cstdint>

struct JobGroup;

struct JobFence
{
    // Null: the empty fence, which is always done.
    JobGroup* group = nullptr;
    // The group version that means "finished": the group's tag at scheduling plus 2.
    uint64_t version = 0;

    bool IsEmpty() const { return group == nullptr; }
};

// Waits until the fence's group finished, helping with other jobs meanwhile, then empties the
// fence. An empty or finished fence returns at once.
void SyncFence(JobFence& fence);
// The same wait, leaving the fence as it is.
void SyncFenceNoClear(const JobFence& fence);
bool IsFenceDone(const JobFence& fence);
