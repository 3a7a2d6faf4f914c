// The engine's job system against oneTBB, in one run, with the same number of threads:
// - a parallel-for over 1,000,000 small items that the caller waits for at once: the engine cuts
//   them into batches (GetJobBatchCount / SplitIntoBatches) and starts one for-each job per batch
//   immediately; TBB's parallel_for with its default partitioner;
// - a chain of 10,000 tiny jobs, each depending on the one before: ScheduleJobDepends on the
//   previous fence (deferred, and immediate), and the same chain handed over at once through a
//   JobBatchDispatcher; a chain of TBB flow-graph continue_nodes.
// Each iteration includes scheduling (or graph building) and waiting for the last job.
#include <benchmark/benchmark.h>
#include <oneapi/tbb/flow_graph.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <atomic>
#include <memory>
#include <vector>
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/StartupRegistry.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kItems = 1000000;
constexpr int kMinimumItemsPerBatch = 4096;
constexpr int kChainLength = 10000;

inline void SmallItem(float& value)
{
    value = value * 1.0001f + 0.5f;
}

struct ParallelForData
{
    std::vector<float> values = std::vector<float>(kItems, 1.0f);
    JobBatchRange batches[kMaxJobBatchCount];
};

void ProcessBatch(void* userData, uint32_t index)
{
    ParallelForData* data = static_cast<ParallelForData*>(userData);
    const JobBatchRange& batch = data->batches[index];
    float* values = data->values.data();
    for (int32_t i = batch.start, end = batch.start + batch.count; i < end; ++i)
        SmallItem(values[i]);
}

void BM_ParallelFor_EngineJobs(benchmark::State& state)
{
    ParallelForData data;
    for (auto _ : state)
    {
        const int batchCount = GetJobBatchCount(kItems, kMinimumItemsPerBatch);
        const int n = SplitIntoBatches(data.batches, kItems, batchCount);
        JobFence fence;
        ScheduleJobForEach(fence, &ProcessBatch, &data, uint32_t(n), nullptr, kJobScheduleImmediate);
        SyncFence(fence);
    }
    benchmark::DoNotOptimize(data.values[kItems / 2]);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ParallelFor_TBB(benchmark::State& state)
{
    std::vector<float> values(kItems, 1.0f);
    for (auto _ : state)
    {
        tbb::parallel_for(tbb::blocked_range<int>(0, kItems),
                          [&values](const tbb::blocked_range<int>& range)
                          {
                              for (int i = range.begin(); i != range.end(); ++i)
                                  SmallItem(values[i]);
                          });
    }
    benchmark::DoNotOptimize(values[kItems / 2]);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void ChainStep(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

// flags: the schedule type (deferred, the default, or immediate: placed behind its dependency at
// once by the scheduling thread instead of by the worker that takes it from the deferred queue).
void DependentChainEngineJobs(benchmark::State& state, uint32_t flags)
{
    std::vector<JobFence> fences(kChainLength);
    std::atomic<int> counter{0};
    for (auto _ : state)
    {
        ScheduleJob(fences[0], &ChainStep, &counter, flags);
        for (int i = 1; i < kChainLength; ++i)
            ScheduleJobDepends(fences[i], &ChainStep, &counter, fences[i - 1], flags);
        SyncFence(fences[kChainLength - 1]);
        for (JobFence& fence : fences)
            fence = JobFence(); // all finished: nothing left to wait for
    }
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * kChainLength);
}

void BM_DependentChain_EngineJobs(benchmark::State& state)
{
    DependentChainEngineJobs(state, kJobScheduleDeferred);
}

void BM_DependentChain_EngineJobsImmediate(benchmark::State& state)
{
    DependentChainEngineJobs(state, kJobScheduleImmediate);
}

// The same chain handed over in one step, as a TBB graph is built before it starts.
void BM_DependentChain_EngineDispatcher(benchmark::State& state)
{
    std::vector<JobFence> fences(kChainLength);
    std::atomic<int> counter{0};
    for (auto _ : state)
    {
        {
            JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kBatchSizeNeverFlush);
            dispatcher.ScheduleJob(fences[0], &ChainStep, &counter);
            for (int i = 1; i < kChainLength; ++i)
                dispatcher.ScheduleJob(fences[i], &ChainStep, &counter, fences[i - 1]);
        }
        SyncFence(fences[kChainLength - 1]);
        for (JobFence& fence : fences)
            fence = JobFence();
    }
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * kChainLength);
}

void BM_DependentChain_TBB(benchmark::State& state)
{
    using Node = tbb::flow::continue_node<tbb::flow::continue_msg>;
    std::atomic<int> counter{0};
    for (auto _ : state)
    {
        tbb::flow::graph graph;
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.reserve(kChainLength);
        for (int i = 0; i < kChainLength; ++i)
        {
            nodes.push_back(std::make_unique<Node>(graph, [&counter](const tbb::flow::continue_msg&)
                                                   { counter.fetch_add(1, std::memory_order_relaxed); }));
            if (i > 0)
                tbb::flow::make_edge(*nodes[i - 1], *nodes[i]);
        }
        nodes[0]->try_put(tbb::flow::continue_msg());
        graph.wait_for_all();
    }
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
} // namespace

BENCHMARK(BM_ParallelFor_EngineJobs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParallelFor_TBB)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentChain_EngineJobs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentChain_EngineJobsImmediate)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentChain_EngineDispatcher)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentChain_TBB)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Both sides get the same threads: the engine's workers (processors - 1) plus the waiting main
// thread, and TBB's arena of the same size.
void AddJobContext()
{
    static tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                       size_t(GetJobWorkerCount() + 1));
    benchmark::AddCustomContext("job workers", std::to_string(GetJobWorkerCount()));
}

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &AddJobContext)
