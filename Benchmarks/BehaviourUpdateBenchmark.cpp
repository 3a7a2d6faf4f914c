// The Update pass over 1,000 script behaviours, the way the player loop runs it: the behaviour
// manager walks its list and each behaviour calls its script's Update through its script cache's
// method (BenchmarkScripts.UpdateCounter, whose Update adds one to a field). Against the same work
// in C++: 1,000 objects on the heap called through a virtual Update, and through a function
// pointer with its object. Items are Update calls. Compare medians of interleaved repetitions:
// --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/ScriptFieldBenchmarkSupport.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
constexpr int kBehaviours = 1000;

std::vector<CilBehaviour*> s_Behaviours;
int32_t s_CountOffset = 0;

class Updatable
{
public:
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};

// Out of line, as a behaviour's Update is: the loop makes a call per object.
class Counter final : public Updatable
{
public:
    [[gnu::noinline]] void Update() override { ++count; }
    int32_t count = 0;
};

struct PlainCounter
{
    int32_t count = 0;
};

[[gnu::noinline]] void AddOne(PlainCounter* counter)
{
    ++counter->count;
}

struct Call
{
    void (*function)(PlainCounter*);
    PlainCounter* counter;
};

void BM_ScriptBehaviourUpdate(benchmark::State& state)
{
    BehaviourManager& manager = GetBehaviourManager();
    for (auto _ : state)
    {
        manager.Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviours);
}

void BM_VirtualUpdate(benchmark::State& state)
{
    std::vector<std::unique_ptr<Counter>> owned;
    std::vector<Updatable*> objects;
    for (int i = 0; i < kBehaviours; ++i)
    {
        owned.push_back(std::make_unique<Counter>());
        objects.push_back(owned.back().get());
    }
    for (auto _ : state)
    {
        for (Updatable* object : objects)
            object->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviours);
}

void BM_FunctionPointerUpdate(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlainCounter>> owned;
    std::vector<Call> calls;
    for (int i = 0; i < kBehaviours; ++i)
    {
        owned.push_back(std::make_unique<PlainCounter>());
        calls.push_back({&AddOne, owned.back().get()});
    }
    void (*volatile function)(PlainCounter*) = &AddOne;
    for (Call& call : calls)
        call.function = function;
    for (auto _ : state)
    {
        for (const Call& call : calls)
            call.function(call.counter);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviours);
}

void Prepare()
{
    const scriptbenchmark::ScriptObject script =
        scriptbenchmark::Start("BehaviourUpdateBenchmark", "UpdateCounter");
    const QorvField* count = qorv::vm::Class::GetFieldFromName(script.klass, "count");
    if (count == nullptr)
        scriptbenchmark::Fail("UpdateCounter has no count field.");
    s_CountOffset = int32_t(count->offset);
    for (int i = 0; i < kBehaviours; ++i)
    {
        GameObject* gameObject = CreateGameObject("Counter", nullptr);
        if (gameObject == nullptr)
            scriptbenchmark::Fail("A game object could not be made.");
        auto* behaviour =
            static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
        if (behaviour == nullptr)
            scriptbenchmark::Fail("A script behaviour could not be added.");
        behaviour->SetClassAndInstance(script.klass);
        s_Behaviours.push_back(behaviour);
    }
    // The first pass runs Start (none here) and moves the behaviours to the active lists; every
    // behaviour's Update must have run once.
    GetBehaviourManager().Update();
    for (CilBehaviour* behaviour : s_Behaviours)
    {
        QorvObject* instance = behaviour->GetCachedScriptingObject();
        if (instance == nullptr ||
            *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(instance) + s_CountOffset) != 1)
            scriptbenchmark::Fail("A script behaviour's Update did not run.");
    }
}
} // namespace

BENCHMARK(BM_ScriptBehaviourUpdate);
BENCHMARK(BM_VirtualUpdate);
BENCHMARK(BM_FunctionPointerUpdate);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, nullptr, &Prepare)
