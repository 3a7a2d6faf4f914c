#pragma once
// The main of every benchmark executable: starts the engine through StartEngine (with the modules
// the executable links) up to the level the benchmarks need, runs them, and stops the engine.
//
//   int main(int argc, char** argv) { return RunEngineBenchmarks(argc, argv, {kEngineLevelServices}); }
#include "Runtime/Engine/ModuleDescriptor.h"

struct BenchmarkRunOptions
{
    EngineLevel level = kEngineLevelFoundation;
    // The benchmark's own classes (ids from the test range of ClassIDs.h).
    void (*registerExtraClasses)() = nullptr;
    // Runs once the engine runs, before the benchmarks: registers benchmarks made at run time,
    // adds context lines to the report (benchmark::AddCustomContext).
    void (*prepare)() = nullptr;
};

int RunEngineBenchmarks(int argc, char** argv, const BenchmarkRunOptions& options = {});

#define SK_ENGINE_BENCHMARK_MAIN(...)                                                                      \
    int main(int argc, char** argv)                                                                        \
    {                                                                                                      \
        return RunEngineBenchmarks(argc, argv, {__VA_ARGS__});                                             \
    }
