// The engine's job system against oneTBB, in one run, with the same number of threads on both
// sides (the argument: worker threads, plus the main thread that schedules and waits; TBB runs in
// a task_arena of workers + 1 slots that the main thread joins):
// - a chain of 10,000 tiny jobs, each depending on the one before. The engine schedules the whole
//   chain with ScheduleJobDepends on the previous fence (deferred, the default; and immediate),
//   or hands it over at once through a JobBatchDispatcher, then waits for the last fence. TBB's
//   task_group runs a task that spawns its successor when it is done; a reused flow graph of
//   continue_nodes is the declared form of the same chain.
// - a parallel-for over 10k, 100k and 1M small items that the caller waits for at once: the engine
//   cuts them into batches (GetJobBatchCount / SplitIntoBatches) and starts one for-each job per
//   batch immediately; TBB's parallel_for with its default partitioner.
// Each iteration includes scheduling and waiting for the last job.
//
// TBB allocates its tasks from its own small-object pools (over malloc or tbbmalloc), and this
// executable's global operator new is the system's (Benchmarks/CMakeLists.txt), so the peers run on
// the system allocator; the flow graph's nodes are built once, outside the timed loop.
#include <benchmark/benchmark.h>
#include <oneapi/tbb/flow_graph.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kMinimumItemsPerBatch = 1024;
constexpr int kChainLength = 10000;
constexpr int kLargestItemCount = 1000000;

// The engine's queue with the benchmark's worker count; recreated when the count changes.
void UseEngineWorkers(int workers)
{
    if (GetJobWorkerCount() == workers)
        return;
    DestroyJobQueue();
    CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, workers);
}

inline void SmallItem(float& value)
{
    value = value * 1.0001f + 0.5f;
}

struct ParallelForData
{
    std::vector<float> values = std::vector<float>(kLargestItemCount, 1.0f);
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

// Arguments: item count, workers.
void BM_ParallelFor_EngineJobs(benchmark::State& state)
{
    const int items = int(state.range(0));
    UseEngineWorkers(int(state.range(1)));
    ParallelForData data;
    for (auto _ : state)
    {
        const int batchCount = GetJobBatchCount(items, kMinimumItemsPerBatch);
        const int n = SplitIntoBatches(data.batches, items, batchCount);
        JobFence fence;
        ScheduleJobForEach(fence, &ProcessBatch, &data, uint32_t(n), nullptr, kJobScheduleImmediate);
        SyncFence(fence);
    }
    benchmark::DoNotOptimize(data.values[items / 2]);
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_ParallelFor_TBB(benchmark::State& state)
{
    const int items = int(state.range(0));
    tbb::task_arena arena(int(state.range(1)) + 1);
    std::vector<float> values(kLargestItemCount, 1.0f);
    arena.execute(
        [&]
        {
            for (auto _ : state)
            {
                tbb::parallel_for(tbb::blocked_range<int>(0, items),
                                  [&values](const tbb::blocked_range<int>& range)
                                  {
                                      for (int i = range.begin(); i != range.end(); ++i)
                                          SmallItem(values[i]);
                                  });
            }
        });
    benchmark::DoNotOptimize(values[items / 2]);
    state.SetItemsProcessed(state.iterations() * items);
}

void ChainStep(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

// flags: the schedule type (deferred, the default, or immediate: placed behind its dependency at
// once by the scheduling thread instead of by the worker that takes it from the deferred queue).
void DependentChainEngineJobs(benchmark::State& state, uint32_t flags)
{
    UseEngineWorkers(int(state.range(0)));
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

// The same chain handed over in one step, as a flow graph is built before it starts.
void BM_DependentChain_EngineDispatcher(benchmark::State& state)
{
    UseEngineWorkers(int(state.range(0)));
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

// Each task runs its step and then hands the next one to the group, so the chain is strictly
// ordered; the caller waits for the whole group.
struct TaskGroupChain
{
    tbb::task_group group;
    std::atomic<int>* counter;
    int remaining;

    struct Step
    {
        TaskGroupChain* chain;
        void operator()() const
        {
            chain->counter->fetch_add(1, std::memory_order_relaxed);
            if (--chain->remaining > 0)
                chain->group.run(Step{chain});
        }
    };
};

void BM_DependentChain_TBBTaskGroup(benchmark::State& state)
{
    tbb::task_arena arena(int(state.range(0)) + 1);
    std::atomic<int> counter{0};
    arena.execute(
        [&]
        {
            TaskGroupChain chain;
            chain.counter = &counter;
            for (auto _ : state)
            {
                chain.remaining = kChainLength;
                chain.group.run(TaskGroupChain::Step{&chain});
                chain.group.wait();
            }
        });
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * kChainLength);
}

void BM_DependentChain_TBBFlowGraph(benchmark::State& state)
{
    using Node = tbb::flow::continue_node<tbb::flow::continue_msg>;
    tbb::task_arena arena(int(state.range(0)) + 1);
    std::atomic<int> counter{0};
    arena.execute(
        [&]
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
            for (auto _ : state)
            {
                nodes[0]->try_put(tbb::flow::continue_msg());
                graph.wait_for_all();
            }
        });
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * kChainLength);
}

void ChainArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("workers");
    for (int workers : {1, 3, 7})
        benchmark->Arg(workers);
}

void ParallelForArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"items", "workers"});
    for (int items : {10000, 100000, 1000000})
        benchmark->Args({items, 7});
}
} // namespace

BENCHMARK(BM_DependentChain_EngineJobs)->Apply(ChainArguments)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentChain_EngineJobsImmediate)
    ->Apply(ChainArguments)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentChain_EngineDispatcher)
    ->Apply(ChainArguments)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentChain_TBBTaskGroup)
    ->Apply(ChainArguments)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentChain_TBBFlowGraph)
    ->Apply(ChainArguments)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParallelFor_EngineJobs)
    ->Apply(ParallelForArguments)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParallelFor_TBB)->Apply(ParallelForArguments)->UseRealTime()->Unit(benchmark::kMicrosecond);

// TBB may use as many threads as the engine has (its workers plus the main thread); each
// benchmark limits itself further through its arena.
void AddJobContext()
{
    static tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                       size_t(GetJobWorkerCount() + 1));
    benchmark::AddCustomContext("job workers at start", std::to_string(GetJobWorkerCount()));
}

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &AddJobContext)
