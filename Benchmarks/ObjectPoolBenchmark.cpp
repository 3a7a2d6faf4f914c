// Spawning and despawning 10,000 instances of one prefab through the game's object pool
// (Skarrow.ObjectPool, Managed/Skarrow/Framework/ObjectPool.decl) against cloning them with
// VexelEngine.Object.Instantiate and destroying them with VexelEngine.Object.Destroy (the delayed
// destructions run by the delayed-call pass, inside the measurement), in the same run. The prefab
// is an inactive game object with a mesh filter and a mesh renderer. The engine runs as the game
// tests run it: the data builder's folder in a temporary folder, the script runtime on the tests'
// program, the first scene loaded. The pool's instances are made before the measurement (its
// first spawns). Compare medians of interleaved repetitions:
// --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/ObjectPool.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"

namespace
{
constexpr int kInstances = 10000;

// The prefab's managed transform; the managed wrappers of engine objects are kept alive by their
// engine object.
VexelEngine_Transform_t* s_Prefab = nullptr;

void BM_PooledSpawnDespawn(benchmark::State& state)
{
    std::vector<VexelEngine_Transform_t*> spawned(kInstances);
    for (auto _ : state)
    {
        for (int i = 0; i < kInstances; ++i)
            spawned[i] = Skarrow_ObjectPool_Spawn(s_Prefab, nullptr);
        for (int i = 0; i < kInstances; ++i)
            Skarrow_ObjectPool_Despawn(spawned[i], nullptr);
        benchmark::DoNotOptimize(spawned.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstances);
}

void BM_InstantiateDestroy(benchmark::State& state)
{
    std::vector<VexelEngine_Object_t*> made(kInstances);
    for (auto _ : state)
    {
        for (int i = 0; i < kInstances; ++i)
            made[i] = VexelEngine_Object_Instantiate_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(s_Prefab), nullptr);
        // A clone of the prefab's transform is destroyed with its game object (a transform alone
        // cannot be destroyed).
        for (int i = 0; i < kInstances; ++i)
            VexelEngine_Object_Destroy_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
                    reinterpret_cast<VexelEngine_Component_t*>(made[i]), nullptr)),
                nullptr);
        GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
        benchmark::DoNotOptimize(made.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kInstances);
}

// After the services: the data folder, the script runtime, the scene level, the prefab and the
// pool's instances.
void StartGame()
{
    StartGameBenchmarkEngine("ObjectPoolBenchmark");
    GameObject* prefab = CreateGameObject("Piece", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    if (prefab == nullptr)
        FailGameBenchmark("The prefab could not be made.");
    prefab->SetActive(false);
    s_Prefab = reinterpret_cast<VexelEngine_Transform_t*>(
        Scripting::GetOrCreateManagedObject(prefab->GetTransform()));
    std::vector<VexelEngine_Transform_t*> spawned(kInstances);
    for (int i = 0; i < kInstances; ++i)
        spawned[i] = Skarrow_ObjectPool_Spawn(s_Prefab, nullptr);
    for (int i = 0; i < kInstances; ++i)
        Skarrow_ObjectPool_Despawn(spawned[i], nullptr);
}
} // namespace

BENCHMARK(BM_PooledSpawnDespawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateDestroy)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
