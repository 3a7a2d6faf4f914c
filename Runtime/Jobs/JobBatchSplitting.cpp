#include "Runtime/Jobs/JobBatchSplitting.h"
#include <algorithm>
#include <atomic>
#include "Runtime/Jobs/JobSystem.h"

namespace
{
int CeilDivide(int a, int b)
{
    return int((int64_t(a) + b - 1) / b);
}

template <class Batch> int TakeIndexFrom(Batch* batches, int batchCount, int ownBatch)
{
    for (int b = batchCount - 1; b > ownBatch; --b)
    {
        std::atomic_ref<int32_t> count(batches[b].count);
        int32_t left = count.load();
        while (left > 0)
        {
            if (count.compare_exchange_weak(left, left - 1))
                return batches[b].start + left - 1;
        }
    }
    return -1;
}
} // namespace

int GetJobBatchCount(int items, int minimumPerBatch)
{
    return GetJobBatchCount(items, minimumPerBatch, GetJobWorkerCount());
}

int GetJobBatchCount(int items, int minimumPerBatch, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    if (items <= 0)
        return 0;
    const int byItems = CeilDivide(items, std::max(minimumPerBatch, 1));
    return std::min({byItems, 2 * std::min(workerCount, 1 << 20) + 2, kMaxJobBatchCount});
}

void JobForEachInBatches::Schedule(JobFence& fence, JobForEachFunc each, void* data, uint32_t items,
                                   int minimumPerBatch, uint32_t flags)
{
    function = each;
    userData = data;
    const int count = int(std::min<uint32_t>(items, 0x7FFFFFFF));
    JobBatchRange split[kMaxJobBatchCount];
    batchCount = SplitIntoBatches(split, count, GetJobBatchCount(count, minimumPerBatch));
    for (int b = 0; b < batchCount; ++b)
        static_cast<JobBatchRange&>(ranges[b]) = split[b];
    // One iteration per thread that can take part: each runs the batches its thread owns and then
    // takes what is left anywhere, so further iterations would only search empty batches.
    const int iterations = std::min(batchCount, std::max(GetJobWorkerCount(), 0) + 1);
    ScheduleJobForEach(fence, &JobForEachInBatches::RunBatch, this, uint32_t(iterations), nullptr, flags);
}

void JobForEachInBatches::RunBatch(void* batches, uint32_t batch)
{
    auto& self = *static_cast<JobForEachInBatches*>(batches);
    // Thread w of the T taking part (the workers and the waiting thread, number 0) owns the
    // batches w, w + T, w + 2T, ..., so that a for-each over the same items again, cut the same
    // way, gives each thread the items it ran last time, whose data is still in its cache. A
    // number past the batches owns the iteration's own batch.
    const int worker = GetCurrentJobWorkerNumber();
    const int threads = std::max(GetJobWorkerCount(), 0) + 1;
    const int first = worker < self.batchCount ? worker : int(batch);
    const int step = worker < self.batchCount ? threads : self.batchCount;
    // The owned batches' items (a search over each batch alone), then those still left in any.
    for (int own = first; own < self.batchCount; own += step)
        for (int i; (i = TakeIndexFromLaterBatch(self.ranges, own + 1, own - 1)) >= 0;)
            self.function(self.userData, uint32_t(i));
    for (int i; (i = TakeIndexFromLaterBatch(self.ranges, self.batchCount, -1)) >= 0;)
        self.function(self.userData, uint32_t(i));
}

int SplitIntoBatches(JobBatchRange* out, int items, int batchCount)
{
    if (items <= 0 || batchCount <= 0)
        return 0;
    const int per = CeilDivide(items, batchCount);
    const int n = CeilDivide(items, per);
    for (int i = 0; i < n; ++i)
    {
        out[i].start = i * per;
        out[i].count = i + 1 < n ? per : items - i * per;
        out[i].batchCount = n;
    }
    return n;
}

int LastRangeEnd(const JobRange* ranges, int count)
{
    for (int i = count - 1; i >= 0; --i)
    {
        if (ranges[i].count != 0)
            return ranges[i].start + ranges[i].count;
    }
    return 0;
}

int TakeIndexFromLaterBatch(JobBatchRange* batches, int batchCount, int ownBatch)
{
    return TakeIndexFrom(batches, batchCount, ownBatch);
}

int TakeIndexFromLaterBatch(JobBatchSlot* batches, int batchCount, int ownBatch)
{
    return TakeIndexFrom(batches, batchCount, ownBatch);
}

BlockRangeBuilder::BlockRangeBuilder(int blockSize, MemLabelId label)
    : m_Blocks(label), m_BlockSize(std::max(blockSize, 1))
{
    m_Blocks.push_back(Block{0, 0});
}

BlockRangeBuilder::Added BlockRangeBuilder::AddList(int items, dynamic_array<JobRange>& ranges,
                                                    dynamic_array<int32_t>& owners)
{
    Added added{int32_t(ranges.size()), 0};
    int32_t offset = 0;
    int32_t left = std::max(items, 0);
    while (left > 0)
    {
        if (m_CurrentFill == m_BlockSize)
        {
            m_Blocks.push_back(Block{int32_t(ranges.size()), 0});
            m_CurrentFill = 0;
        }
        const int32_t length = std::min(m_BlockSize - m_CurrentFill, left);
        ranges.push_back(JobRange{offset, length});
        owners.push_back(m_ListCount);
        Block& block = m_Blocks.back();
        ++block.rangeCount;
        m_CurrentFill += length;
        offset += length;
        left -= length;
        ++added.rangeCount;
    }
    ++m_ListCount;
    return added;
}
