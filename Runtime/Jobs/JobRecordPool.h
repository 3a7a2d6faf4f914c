#pragma once
// Recycled records of one kind (the job queue's job nodes, or its groups), moved between threads in
// batches of kJobRecordBatchSize: each thread fills a batch with the records it frees and takes
// records from a batch of its own, and only full and empty batches pass through the shared stacks.
// So a thread that schedules jobs and one that completes them meet on a shared cell once per batch,
// not once per job, and a thread taking a batch knows the next records before it needs them, which
// lets it prefetch them from the processor cache of the thread that freed them.
//
// Thread rules: the pool is shared; each thread passes its own Cache, which no other thread touches
// while the pool is in use.
#include <cstdint>
#include <initializer_list>
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicStack.h"

constexpr uint32_t kJobRecordBatchSize = 64;

struct JobRecordBatch
{
    AtomicNode link; // chains the batch in a shared stack
    uint32_t count;
    void* records[kJobRecordBatchSize];
};

class JobRecordPool
{
public:
    struct Cache
    {
        // Records this thread freed; taken first, as they are likely still in its processor cache.
        JobRecordBatch* filling = nullptr;
        // A full batch taken from the shared stack.
        JobRecordBatch* draining = nullptr;
    };

    // recordLines: the cache lines of one record, which are prefetched together.
    explicit JobRecordPool(uint32_t recordLines) : m_RecordLines(recordLines) {}
    // Frees the batches; the records must have been taken out with Drain.
    ~JobRecordPool();
    JobRecordPool(const JobRecordPool&) = delete;
    JobRecordPool& operator=(const JobRecordPool&) = delete;

    // A cached record, or null when the thread's cache and the shared stack hold none.
    void* Take(Cache& cache);
    void Give(Cache& cache, void* record);
    // Hands the cache's records to the shared stack, for a thread that stops using the pool.
    void Return(Cache& cache);

    // Hands every record of the cache, or of the shared stack (cache null), to release and
    // answers how many there were. Only once no thread uses the pool any more.
    template <class Release> int64_t Drain(Cache* cache, Release release);

private:
    JobRecordBatch* EmptyBatch();
    void RetireBatch(JobRecordBatch* batch);
    template <class Release> static int64_t DrainBatch(JobRecordBatch* batch, Release release);
    void Prefetch(const void* record) const;

    const uint32_t m_RecordLines;
    alignas(64) AtomicStack m_Full;
    alignas(64) AtomicStack m_Empty;
};

template <class Release> int64_t JobRecordPool::DrainBatch(JobRecordBatch* batch, Release release)
{
    if (batch == nullptr)
        return 0;
    const int64_t count = batch->count;
    for (uint32_t i = 0; i < batch->count; ++i)
        release(batch->records[i]);
    batch->count = 0;
    return count;
}

template <class Release> int64_t JobRecordPool::Drain(Cache* cache, Release release)
{
    int64_t count = 0;
    if (cache != nullptr)
    {
        for (JobRecordBatch* batch : {cache->filling, cache->draining})
        {
            count += DrainBatch(batch, release);
            if (batch != nullptr)
                RetireBatch(batch);
        }
        *cache = Cache();
        return count;
    }
    while (AtomicNode* node = m_Full.Pop())
    {
        JobRecordBatch* batch = reinterpret_cast<JobRecordBatch*>(node);
        count += DrainBatch(batch, release);
        RetireBatch(batch);
    }
    return count;
}
