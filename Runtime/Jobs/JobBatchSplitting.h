#pragma once
// Cutting for-each work into batches for the workers, and several item lists into blocks of at
// most a given size (the render code's culling and sorting jobs).
//
//   const int batches = GetJobBatchCount(itemCount, 64);
//   JobBatchRange ranges[kMaxJobBatchCount];
//   const int n = SplitIntoBatches(ranges, itemCount, batches);
//   ScheduleJobForEach(fence, &ProcessBatch, ranges, n, nullptr);
#include <cstdint>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/DynamicArray.h"

// The most batches GetJobBatchCount answers.
constexpr int kMaxJobBatchCount = 16;

struct JobBatchRange
{
    int32_t start;
    // Items of the batch; TakeIndexFromLaterBatch lowers it while other threads read it.
    int32_t count;
    // The number of batches the work was split into.
    int32_t batchCount;
};

// A batch alone on its cache line: threads taking items from different batches then do not
// contend for one line.
struct alignas(64) JobBatchSlot : JobBatchRange
{
};

struct JobRange
{
    int32_t start;
    int32_t count;
};

// How many batches to cut `items` into: 1 without workers; else the fewest of ceil(items /
// minimumPerBatch), 2 x workers + 2 and 16. 0 items need 0 batches; a minimum below 1 counts as 1.
int GetJobBatchCount(int items, int minimumPerBatch);
int GetJobBatchCount(int items, int minimumPerBatch, int workerCount);

// Fills out[0..n-1] with batches of ceil(items / batchCount) items (the last gets what is left)
// and returns n = ceil(items / per), which may be less than batchCount. out must hold batchCount
// entries. No items or no batches give 0.
int SplitIntoBatches(JobBatchRange* out, int items, int batchCount);

// A for-each over many small items scheduled as few job iterations: of the T threads taking part
// (the job workers and the waiting thread), an iteration on job worker w (1 + its number; 0 on any
// other thread) calls `function(userData, i)` for the items i left in batches w, w + T, w + 2T, ...
// (in its own batch b when w names no batch), each from its last to its first, then for the items
// left in any batch (TakeIndexFromLaterBatch), so that a thread held inside one item does not hold
// back the rest of its batches. Without workers it is one batch run at once
// on the calling thread, as ScheduleJobForEach runs without a queue.
//
//   JobForEachInBatches batches;
//   batches.Schedule(fence, &EvaluateOne, &animators, count, 4, kJobScheduleImmediate);
//   SyncFence(fence);   // `batches` must outlive the wait
//
// Invariant: an item is run only by the thread whose atomic decrement of its batch's count handed
// out its index, so each item is run by exactly one thread, once.
struct JobForEachInBatches
{
    JobForEachFunc function = nullptr;
    void* userData = nullptr;
    // Each range's count falls while the iterations run.
    JobBatchSlot ranges[kMaxJobBatchCount];
    int batchCount = 0;

    // GetJobBatchCount(items, minimumPerBatch) batches.
    void Schedule(JobFence& fence, JobForEachFunc function, void* userData, uint32_t items, int minimumPerBatch,
                  uint32_t flags);
    static void RunBatch(void* batches, uint32_t batch);
};

// start + count of the last range whose count is not 0; 0 when all are empty.
int LastRangeEnd(const JobRange* ranges, int count);

// Lets the worker of batch ownBatch take an item from a later batch that still has items, searching
// from the last batch down: that batch's count drops by 1 and the index of its last item is
// returned; -1 when none has items left. Safe while other threads take from the same batches.
int TakeIndexFromLaterBatch(JobBatchRange* batches, int batchCount, int ownBatch);
int TakeIndexFromLaterBatch(JobBatchSlot* batches, int batchCount, int ownBatch);

// Cuts several lists of items into blocks of at most blockSize items. Each list becomes ranges
// (offset within the list, length), appended to a range array with the list's number appended to
// an owner array; each block records its first range and its range count.
class BlockRangeBuilder
{
public:
    struct Block
    {
        int32_t firstRange;
        int32_t rangeCount;
    };
    struct Added
    {
        int32_t firstRange;
        int32_t rangeCount;
    };

    // blockSize below 1 counts as 1.
    explicit BlockRangeBuilder(int blockSize, MemLabelId label = kMemDynamicArray);

    // Adds the next list of `items` items; ranges and owners grow by the same number of entries.
    Added AddList(int items, dynamic_array<JobRange>& ranges, dynamic_array<int32_t>& owners);

    const dynamic_array<Block>& GetBlocks() const { return m_Blocks; }
    int GetListCount() const { return m_ListCount; }

private:
    dynamic_array<Block> m_Blocks;
    int32_t m_CurrentFill = 0;
    int32_t m_BlockSize;
    int32_t m_ListCount = 0;
};
