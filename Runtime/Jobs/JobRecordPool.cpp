#include "Runtime/Jobs/JobRecordPool.h"
#include <initializer_list>
#include <new>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/AtomicTaggedCell.h"

namespace
{
// Records ahead of the one taken that are prefetched: enough to overlap the transfers of several
// records from another processor's cache with the caller's work on the current one.
constexpr uint32_t kPrefetchDistance = 8;
} // namespace

JobRecordPool::~JobRecordPool()
{
    while (AtomicNode* node = m_Empty.Pop())
        DeleteWithLabel(reinterpret_cast<JobRecordBatch*>(node), kMemThread);
}

JobRecordBatch* JobRecordPool::EmptyBatch()
{
    if (AtomicNode* node = m_Empty.Pop())
        return reinterpret_cast<JobRecordBatch*>(node);
    void* memory = NewWithLabel(sizeof(JobRecordBatch), kMemThread, 64, __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    JobRecordBatch* batch = new (memory) JobRecordBatch();
    batch->count = 0;
    return batch;
}

void JobRecordPool::RetireBatch(JobRecordBatch* batch)
{
    m_Empty.Push(&batch->link);
}

void* JobRecordPool::Take(Cache& cache)
{
    if (JobRecordBatch* own = cache.filling; own != nullptr && own->count > 0)
        return own->records[--own->count];
    JobRecordBatch* batch = cache.draining;
    if (batch == nullptr || batch->count == 0)
    {
        AtomicNode* full = m_Full.Pop();
        if (full == nullptr)
            return nullptr;
        if (batch != nullptr)
            RetireBatch(batch);
        batch = cache.draining = reinterpret_cast<JobRecordBatch*>(full);
        // A batch comes from another thread, which last wrote its records: the first few records
        // are prefetched here, each later one when the record kPrefetchDistance before it is taken.
        for (uint32_t i = 1; i <= kPrefetchDistance && i < batch->count; ++i)
            Prefetch(batch->records[batch->count - 1 - i]);
    }
    const uint32_t index = --batch->count;
    if (index > kPrefetchDistance)
        Prefetch(batch->records[index - kPrefetchDistance - 1]);
    return batch->records[index];
}

void JobRecordPool::Prefetch(const void* record) const
{
    const char* line = static_cast<const char*>(record);
    for (uint32_t i = 0; i < m_RecordLines; ++i, line += 64)
        AtomicPrefetchForWrite(line);
}

void JobRecordPool::Give(Cache& cache, void* record)
{
    JobRecordBatch* batch = cache.filling;
    if (batch == nullptr)
        batch = cache.filling = EmptyBatch();
    else if (batch->count == kJobRecordBatchSize)
    {
        m_Full.Push(&batch->link);
        batch = cache.filling = EmptyBatch();
    }
    batch->records[batch->count++] = record;
}

void JobRecordPool::Return(Cache& cache)
{
    for (JobRecordBatch* batch : {cache.filling, cache.draining})
    {
        if (batch == nullptr)
            continue;
        if (batch->count > 0)
            m_Full.Push(&batch->link);
        else
            RetireBatch(batch);
    }
    cache = Cache();
}
