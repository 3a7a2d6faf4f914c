// Raising one of the game's events (Skarrow.GameEvent<int>, Managed/Skarrow/Framework/Callbacks.h) with 4
// handlers, 10^6 times, against a loop over a std::vector<std::function<void(int)>> of 4 handlers,
// and reading a registered manager through Singleton<T>.get_Instance 10^6 times, through its inline
// form for native callers (Managed/Skarrow/Framework/SingletonCalls.h) and through a call of its out-of-line
// body (Managed/Skarrow/Framework/Singleton.h), against reading a plain C++ static pointer, in the same run. Both handlers count their
// calls. The engine runs as the game tests run it: the data builder's folder in a temporary folder,
// the script runtime on the tests' program, the first scene loaded. Compare medians of interleaved
// repetitions: --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/PlainManagerCalls.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Objects/AddComponent.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/Handlers.h"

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

// The manager the singleton benchmark reads, and the plain pointer it is compared with.
void* s_PlainPointer = nullptr;

void BM_SingletonInstance(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kRaises; ++i)
            benchmark::DoNotOptimize(Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager(nullptr));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRaises);
}

// The out-of-line body, its address hidden from the optimiser so that each read is a call.
void BM_SingletonInstanceCall(benchmark::State& state)
{
    auto* body = &Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager;
    __asm__("" : "+r"(body));
    for (auto _ : state)
    {
        for (int i = 0; i < kRaises; ++i)
            benchmark::DoNotOptimize(body(nullptr));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRaises);
}

void BM_StaticPointerRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kRaises; ++i)
        {
            void* read = s_PlainPointer;
            benchmark::DoNotOptimize(read);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRaises);
}

// After the services: the data folder, the script runtime, the scene level, then a registered
// and initialised PlainManager.
void StartGame()
{
    StartGameBenchmarkEngine("GameEventBenchmark");
    CilManager& manager = GetCilManager();
    dynamic_array<EngineString> names = manager.GetAssemblyNames();
    names.push_back(EngineString("SkarrowTests.dll"));
    manager.SetAssemblyNames(names);
    manager.AwakeFromLoad(0);
    GameObject* host = CreateGameObject("PlainManager", "Transform", nullptr);
    EngineString error;
    QorvClass* klass = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "PlainManager");
    if (host == nullptr || klass == nullptr || AddComponentFromScripting(*host, klass, &error) == nullptr)
        FailGameBenchmark("The manager could not be made.");
    s_PlainPointer = Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager(nullptr);
    if (s_PlainPointer == nullptr)
        FailGameBenchmark("The manager is not registered.");
}
} // namespace

BENCHMARK(BM_GameEventRaise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionVectorRaise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingletonInstance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingletonInstanceCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticPointerRead)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
