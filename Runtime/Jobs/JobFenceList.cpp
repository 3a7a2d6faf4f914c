/*
 * Gathers the fences of several for-each groups in one heap record, then hands that record to a
 * job that waits on each fence and frees it. Until ScheduleCompletion the object owns the record
 * through m_List; afterwards m_List is null and only m_Fence tells when the job is done. Reset
 * therefore has to deal with both states before it starts a new list.
 */
#include "Runtime/Jobs/JobFenceList.h"
#include <cstddef>
#include <new>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
size_t RecordSize(uint32_t capacity)
{
    // The array's declared single element is not counted twice: with 8-byte pointers the fences
    // start at offset 16, so capacity 3 gives 16 + 3 * 16 = 64 bytes.
    return offsetof(JobFenceList::Record, fences) + sizeof(JobFence) * (capacity > 0 ? capacity : 1);
}

void WaitForAll(JobFenceList::Record* list)
{
    for (uint32_t i = 0; i < list->count; ++i)
        SyncFence(list->fences[i]);
}

void FreeRecord(JobFenceList::Record* list)
{
    FreeWithLabel(list, kMemTempJobAlloc);
}

void CompleteList(void* userData)
{
    JobFenceList::Record* list = static_cast<JobFenceList::Record*>(userData);
    WaitForAll(list);
    FreeRecord(list);
}
} // namespace

JobFenceList::~JobFenceList()
{
    Reset(0);
}

void JobFenceList::Reset(uint32_t capacity)
{
    SyncFence(m_Fence);
    if (m_List != nullptr)
    {
        // Never scheduled: its groups may still run and the record is still ours.
        WaitForAll(m_List);
        FreeRecord(m_List);
        // Cleared before the allocation below, which may throw: the destructor then finds no
        // record to free again.
        m_List = nullptr;
    }
    if (capacity == 0)
        return;
    void* memory = AllocateWithLabel(RecordSize(capacity), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    m_List = static_cast<Record*>(memory);
    m_List->capacity = capacity;
    m_List->count = 0;
    m_List->scheduled = 0;
    for (uint32_t i = 0; i < capacity; ++i)
        new (&m_List->fences[i]) JobFence();
}

void JobFenceList::Append(JobForEachFunc function, void* userData, uint32_t iterations, JobFunc combine,
                          const JobFence& dependsOn, uint32_t flags)
{
    if (m_List == nullptr || m_List->count >= m_List->capacity)
    {
        SK_LOG_ERROR("JobFenceList::Append: the list is full or was not reset; the work runs at once");
        JobFence fence;
        ScheduleJobForEachDepends(fence, function, userData, iterations, combine, dependsOn, flags);
        SyncFence(fence);
        return;
    }
    JobFence& fence = m_List->fences[m_List->count];
    ScheduleJobForEachDepends(fence, function, userData, iterations, combine, dependsOn, flags);
    // Counted only once scheduling returned, so an exception from it leaves no extra slot for
    // WaitForAll to visit.
    ++m_List->count;
}

void JobFenceList::ScheduleCompletion(uint32_t flags)
{
    Record* list = m_List;
    m_List = nullptr;
    if (list == nullptr)
        return;
    list->scheduled = 1;
    // Copied out of the record, because the completion job may run and free the record before the
    // scheduling call returns. With no groups the fence is empty and the job just frees the
    // record.
    const JobFence first = list->count > 0 ? list->fences[0] : JobFence();
    ScheduleJobDepends(m_Fence, &CompleteList, list, first, flags);
}

uint32_t JobFenceList::GetCount() const
{
    return m_List != nullptr ? m_List->count : 0;
}

uint32_t JobFenceList::GetCapacity() const
{
    return m_List != nullptr ? m_List->capacity : 0;
}
