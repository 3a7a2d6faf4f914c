/*
 * Each return here passes through StopEngine, even after a failed start, and a failed start or an
 * argument the benchmark library does not recognise gives 1 before any benchmark runs.
 */
#include "Benchmarks/BenchmarkEngine.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include "Runtime/Engine/Engine.h"

int RunEngineBenchmarks(int argc, char** argv, const BenchmarkRunOptions& options)
{
    EngineStartOptions start;
    start.level = options.level;
    start.registerExtraClasses = options.registerExtraClasses;
    if (!StartEngine(start))
    {
        std::fprintf(stderr, "The engine failed to start.\n");
        StopEngine();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        StopEngine();
        return 1;
    }
    // Comes before RunSpecifiedBenchmarks, so benchmarks registered here still run.
    if (options.prepare != nullptr)
        options.prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngine();
    return 0;
}
