// Raising one of the game's events (Skarrow.GameEvent<int>, Managed/Skarrow/Callbacks.h) with 4
// handlers, 10^6 times, against a loop over a std::vector<std::function<void(int)>> of 4 handlers,
// in the same run. Both handlers count their calls. Compare medians of interleaved repetitions:
// --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/Handlers.h"

void QorvRegisterProgram();

namespace
{
constexpr int kHandlers = 4;
constexpr int kRaises = 1000000;

void BM_GameEventRaise(benchmark::State& state)
{
    // Kept in the tests' static field, so the collector sees the event and its handlers.
    Skarrow_GameEvent_1_Int32_t* event = SkarrowTests_Handlers_NewEvent(nullptr);
    for (int i = 0; i < kHandlers; ++i)
        Skarrow_GameEvent_1_Add_Int32(event, SkarrowTests_Handlers_IntHandler(6, nullptr), nullptr);
    for (auto _ : state)
    {
        for (int i = 0; i < kRaises; ++i)
            Skarrow_GameEvent_1_Raise_Int32(event, i, nullptr);
        benchmark::DoNotOptimize(SkarrowTestRecord::Counted());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRaises);
}

void BM_FunctionVectorRaise(benchmark::State& state)
{
    std::vector<std::function<void(int)>> handlers;
    for (int i = 0; i < kHandlers; ++i)
        handlers.push_back([](int) { ++SkarrowTestRecord::Counted(); });
    for (auto _ : state)
    {
        for (int i = 0; i < kRaises; ++i)
        {
            benchmark::DoNotOptimize(i);
            for (const std::function<void(int)>& handler : handlers)
                handler(i);
        }
        benchmark::DoNotOptimize(SkarrowTestRecord::Counted());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRaises);
}

void StartRuntime()
{
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::filesystem::path metadata(SKARROW_TESTS_METADATA);
    qorv::vm::Runtime::SetDataDir(metadata.parent_path().parent_path().string().c_str());
    QorvRegisterProgram();
    if (!qorv::vm::Runtime::Init("QORV Root Domain"))
    {
        std::fprintf(stderr, "The script runtime failed to start.\n");
        std::exit(1);
    }
}
} // namespace

BENCHMARK(BM_GameEventRaise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionVectorRaise)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &StartRuntime)
