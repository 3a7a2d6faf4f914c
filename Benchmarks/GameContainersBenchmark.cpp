// The game's growable list (Skarrow.BufferList<int>, Managed/Skarrow/Framework/BufferListSteps.h): 10^5 adds
// after a Clear that keeps the storage, and 10^5 indexed reads, against std::vector<int> clear and
// push_back and operator[]; and the game's shuffle bag (Skarrow.ShuffleBag<int> of 16 items,
// Managed/Skarrow/Framework/ShuffleBagSteps.h): 10^5 draws with Next against a plain Fisher-Yates loop that
// hands out a shuffled std::vector of 16 and reshuffles it when drawn out, on the same xorshift
// draws. The list's Add and indexer are called as a native caller in another unit calls them, with
// their inline forms (Managed/Skarrow/Framework/BufferListCalls.h); the bag's Next is one call per draw. Both
// read loops keep the sum in a register per element, so neither is vectorised. In the same run;
// compare medians of interleaved repetitions:
// --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/RandomSteps.h"
#include "Managed/Skarrow/Tests/Managed/ContainerCalls.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileSystem.h"
#include "Skarrow/RandomGenerator.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"
#include "TestSupport/TempFolder.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

void QorvRegisterProgram();

namespace
{
constexpr int kItems = 100000;
constexpr int kBagItems = 16;

// The list stays on the stack, which the collector scans; no benchmark allocates after its set-up.
void BM_BufferListAdd(benchmark::State& state)
{
    Skarrow_BufferList_1_Int32_t* list = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
    for (int i = 0; i < kItems; ++i)
        Skarrow_BufferList_1_Add_Int32(list, i, nullptr);
    for (auto _ : state)
    {
        Skarrow_BufferList_1_Clear_Int32(list, nullptr);
        for (int i = 0; i < kItems; ++i)
            Skarrow_BufferList_1_Add_Int32(list, i, nullptr);
        benchmark::DoNotOptimize(list->count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void BM_VectorPushBack(benchmark::State& state)
{
    std::vector<int> list;
    list.reserve(kItems);
    for (auto _ : state)
    {
        list.clear();
        for (int i = 0; i < kItems; ++i)
            list.push_back(i);
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void BM_BufferListIndexedRead(benchmark::State& state)
{
    Skarrow_BufferList_1_Int32_t* list = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
    for (int i = 0; i < kItems; ++i)
        Skarrow_BufferList_1_Add_Int32(list, i, nullptr);
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int i = 0; i < kItems; ++i)
        {
            sum += Skarrow_BufferList_1_get_Item_Int32(list, i, nullptr);
            benchmark::DoNotOptimize(sum);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void BM_VectorIndexedRead(benchmark::State& state)
{
    std::vector<int> list;
    for (int i = 0; i < kItems; ++i)
        list.push_back(i);
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int i = 0; i < kItems; ++i)
        {
            sum += list[size_t(i)];
            benchmark::DoNotOptimize(sum);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void BM_ShuffleBagNext(benchmark::State& state)
{
    auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(
        Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "RandomGenerator"));
    Skarrow_RandomGenerator_ctor(random, 42, nullptr);
    Skarrow_ShuffleBag_1_Int32_t* bag = SkarrowTests_ContainerHandlers_NewIntBag(nullptr);
    for (int i = 0; i < kBagItems; ++i)
        Skarrow_ShuffleBag_1_Add_Int32(bag, i, nullptr);
    Skarrow_ShuffleBag_1_Reset_Int32(bag, random, nullptr);
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int i = 0; i < kItems; ++i)
            sum += Skarrow_ShuffleBag_1_Next_Int32(bag, random, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void BM_FisherYatesLoop(benchmark::State& state)
{
    uint32_t seed = 42;
    std::vector<int> items;
    for (int i = 0; i < kBagItems; ++i)
        items.push_back(i);
    size_t next = items.size();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int i = 0; i < kItems; ++i)
        {
            if (next == items.size())
            {
                for (int32_t n = int32_t(items.size()); n > 1;)
                {
                    const int32_t k = SkarrowRandom::Range(seed, 0, n);
                    --n;
                    std::swap(items[size_t(k)], items[size_t(n)]);
                }
                next = 0;
            }
            sum += items[next++];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// After the services: the data folder, the script runtime on the tests' program, the scene level.
void StartGame()
{
    static TempFolder s_Folder;
    if (!BuildPlayerDataFolder(s_Folder.Path().c_str()))
        Fail("The data folder could not be built.");
    const std::string data =
        std::filesystem::path(SKARROW_TESTS_METADATA).parent_path().parent_path().string();
    static const char* const arguments[] = {"GameContainersBenchmark"};
    QorvRegisterProgram();
    if (!InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments))
        Fail("The script runtime failed to start.");
    GetFileSystem()->SetCurrentDirectory(EngineString(s_Folder.Path().c_str()));
    EngineStartOptions options;
    options.level = kEngineLevelScene;
    if (!StartEngine(options))
        Fail("The engine failed to load the first scene.");
    CilManager& manager = GetCilManager();
    dynamic_array<EngineString> names = manager.GetAssemblyNames();
    names.push_back(EngineString("SkarrowTests.dll"));
    manager.SetAssemblyNames(names);
    manager.AwakeFromLoad(0);
}
} // namespace

BENCHMARK(BM_BufferListAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferListIndexedRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorIndexedRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShuffleBagNext)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FisherYatesLoop)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
