// The engine's labelled containers against the standard ones, in the same run: appending ints to an
// array, building short strings (the inline case) and growing strings by appending.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
// Typical object, tag and layer names: all 15 characters or fewer.
const char* const kShortTexts[] = {"Player", "Main Camera", "Directional", "Obstacle_07",
                                   "Coin",   "UI Root",     "GroundTile",  "SpawnPoint_3"};
constexpr int kShortTextCount = sizeof(kShortTexts) / sizeof(kShortTexts[0]);
const char kPiece[] = "segment_"; // 8 characters per append

void DynamicArrayPushBackInt(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        dynamic_array<int> array(kMemDynamicArray);
        for (int i = 0; i < count; ++i)
            array.push_back(i);
        benchmark::DoNotOptimize(array.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void StdVectorPushBackInt(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::vector<int> array;
        for (int i = 0; i < count; ++i)
            array.push_back(i);
        benchmark::DoNotOptimize(array.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void EngineStringConstructShort(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const char* text : kShortTexts)
        {
            EngineString s(text);
            benchmark::DoNotOptimize(s.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * kShortTextCount);
}

void StdStringConstructShort(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const char* text : kShortTexts)
        {
            std::string s(text);
            benchmark::DoNotOptimize(s.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * kShortTextCount);
}

void EngineStringAppend(benchmark::State& state)
{
    const int pieces = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        EngineString s;
        for (int i = 0; i < pieces; ++i)
            s += kPiece;
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * pieces);
}

void StdStringAppend(benchmark::State& state)
{
    const int pieces = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::string s;
        for (int i = 0; i < pieces; ++i)
            s += kPiece;
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * pieces);
}
} // namespace

BENCHMARK(DynamicArrayPushBackInt)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(StdVectorPushBackInt)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(EngineStringConstructShort);
BENCHMARK(StdStringConstructShort);
BENCHMARK(EngineStringAppend)->Arg(1)->Arg(4)->Arg(64);
BENCHMARK(StdStringAppend)->Arg(1)->Arg(4)->Arg(64);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
