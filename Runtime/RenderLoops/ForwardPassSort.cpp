/*
 * Orders the forward loop's pass entries, either at once on the calling thread or as a job, and
 * compares reflection probes for the deferred loop. Both routes use the same comparators, so they
 * follow the same ordering rules. A scheduled sort carries its inputs in a heap record that passes
 * to the job, which deletes it when done.
 */
#include "Runtime/RenderLoops/ForwardPassSort.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/RenderLoops/RenderSort.h"

void SortForwardPasses(ForwardPassEntry* entries, size_t count, const RenderObjectData* objects,
                       const RenderNode* nodes, bool opaque, bool frontToBack)
{
    if (count < 2)
        return;
    if (opaque)
        RenderSort(entries, entries + count, int64_t(count),
                   ForwardOpaquePassLess{objects, nodes, frontToBack});
    else
        RenderSort(entries, entries + count, int64_t(count), ForwardTransparentPassLess{objects, nodes});
}

void SortForwardOpaquePassesJob(void* data)
{
    auto* job = static_cast<ForwardPassSortJobData*>(data);
    RenderSort(job->first, job->last, int64_t(job->count),
               ForwardOpaquePassLess{job->objects, job->nodes, job->frontToBack});
    // Must use the same memory label as the allocation in ScheduleForwardPassSort; the record is
    // gone once the fence completes.
    SK_DELETE(job, kMemTempJobAlloc);
}

void SortForwardTransparentPassesJob(void* data)
{
    auto* job = static_cast<ForwardPassSortJobData*>(data);
    RenderSort(job->first, job->last, int64_t(job->count),
               ForwardTransparentPassLess{job->objects, job->nodes});
    SK_DELETE(job, kMemTempJobAlloc);
}

void ScheduleForwardPassSort(JobFence& fence, ForwardPassEntry* entries, size_t count,
                             const RenderObjectData* objects, const RenderNode* nodes, bool opaque,
                             bool frontToBack)
{
    // The record holds only pointers, so the caller's arrays must outlive the job. Unlike the
    // direct sort, an empty or one-entry list is still scheduled.
    auto* job = SK_NEW(ForwardPassSortJobData, kMemTempJobAlloc)();
    job->first = entries;
    job->last = entries + count;
    job->count = count;
    job->objects = objects;
    job->nodes = nodes;
    job->frontToBack = frontToBack;
    // The transparent job ignores frontToBack.
    ScheduleJob(fence, opaque ? &SortForwardOpaquePassesJob : &SortForwardTransparentPassesJob, job);
}

bool CompareReflectionProbes(const ReflectionProbeSortRecord* a, const ReflectionProbeSortRecord* b)
{
    const int32_t importanceA = a != nullptr ? a->importance : 1;
    const int32_t importanceB = b != nullptr ? b->importance : 1;
    if (importanceA != importanceB)
        return importanceA < importanceB;
    // The squared length of the half extents orders boxes like the length itself, without a square
    // root. With equal importance, half sizes (2, 2, 2) give 12 and go before (1, 1, 1) with 3.
    const auto size = [](const ReflectionProbeSortRecord* probe)
    {
        if (probe == nullptr)
            return 0.0f;
        return probe->halfSize[0] * probe->halfSize[0] + probe->halfSize[1] * probe->halfSize[1] +
               probe->halfSize[2] * probe->halfSize[2];
    };
    // The strict comparison makes equal probes, or two null records, answer false both ways, as a
    // sort requires.
    return size(a) > size(b);
}
