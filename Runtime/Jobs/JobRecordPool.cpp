#include "Runtime/Jobs/JobRecordPool.h"
#include <initializer_list>
#include <new>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/AtomicTaggedCell.h"

namespace
{
// Records ahead of the one taken that are prefetched: enough to overlap several transfers from
// another processor's cache with the caller's work on the current one.
constexpr uint32_t kPrefetchDistance = 4;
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
    }
    const uint32_t index = --batch->count;
    if (index >= kPrefetchDistance)
        AtomicPrefetchForWrite(batch->records[index - kPrefetchDistance]);
    return batch->records[index];
}

void* JobRecordPool::Peek(const Cache& cache, uint32_t ahead) const
{
    const JobRecordBatch* batch = cache.draining;
    if (batch == nullptr || batch->count < ahead)
        return nullptr;
    if (cache.filling != nullptr && cache.filling->count > 0)
        return nullptr;
    return batch->records[batch->count - ahead];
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
