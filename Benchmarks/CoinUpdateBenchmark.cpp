// One frame's step of 500 live coins through the game's coin manager (Skarrow.CoinManager.Update,
// Managed/Skarrow/Track/Coins.decl: each coin's pulls, its fall-behind test and its reveal) against a
// plain C++ loop over the same coins' engine transforms that reads each position and applies the
// same rules (coinrules::FallsBehind and coinrules::Reveals, Managed/Skarrow/Track/CoinRules.h), in the
// same run. The coins are scene objects with a trigger box, a mesh renderer and the Coin behaviour,
// 10 to 5000 units ahead of the standing character (distance 0), so none leaves; they are
// revealed by the warm-up step before the measurement, as they are after their first frame in a
// run. The engine runs as the game tests run it: the data builder's folder in a temporary folder,
// the script runtime on the tests' program, the first scene loaded. Compare medians of interleaved
// repetitions: --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/CoinRules.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Coin.h"
#include "Skarrow/CoinManager.h"

namespace
{
constexpr int kCoins = 500;

// The manager by instance id: the managed wrapper is kept alive by its engine object.
int32_t s_ManagerId = 0;
// The same coins as the peer sees them.
std::vector<Transform*> s_Transforms;
std::vector<MeshRenderer*> s_Renderers;
std::vector<bool> s_Visible;
std::vector<bool> s_Live;

Skarrow_CoinManager_t* Manager()
{
    return reinterpret_cast<Skarrow_CoinManager_t*>(
        Scripting::GetOrCreateManagedObject(Object::IDToPointer(s_ManagerId)));
}

void BM_CoinManagerUpdate(benchmark::State& state)
{
    Skarrow_CoinManager_t* manager = Manager();
    for (auto _ : state)
    {
        Skarrow_CoinManager_Update(manager, nullptr);
        benchmark::DoNotOptimize(manager->activeCount);
    }
    if (manager->activeCount != kCoins)
        state.SkipWithError("coins left the live set");
    state.SetItemsProcessed(int64_t(state.iterations()) * kCoins);
}

// The loop a C++ game would write over its coin objects: position, the fall-behind test, the reveal.
void BM_PlainCoinLoop(benchmark::State& state)
{
    const float referenceZ = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kCoins; ++i)
        {
            if (!s_Live[i])
                continue;
            const float z = s_Transforms[i]->GetPosition().z;
            if (coinrules::FallsBehind(z, referenceZ))
            {
                s_Live[i] = false;
                continue;
            }
            if (!s_Visible[i] && coinrules::Reveals(z, referenceZ, false))
            {
                s_Visible[i] = true;
                s_Renderers[i]->SetEnabled(true);
            }
        }
        benchmark::DoNotOptimize(s_Live);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCoins);
}

// After the services: the data folder, the script runtime, the scene level, the manager and its
// live, revealed coins.
void StartGame()
{
    StartGameBenchmarkEngine("CoinUpdateBenchmark");
    QorvClass* managerClass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "CoinManager");
    QorvClass* coinClass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "Coin");
    if (managerClass == nullptr || coinClass == nullptr)
        FailGameBenchmark("The coin classes are missing.");
    EngineString error;
    // The run's character, standing at distance 0: the manager's reference.
    QorvClass* characterClass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "Character");
    GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
    if (characterClass == nullptr || AddComponentFromScripting(*player, characterClass, &error) == nullptr)
        FailGameBenchmark("The character could not be made.");
    GameObject* host = CreateGameObject("CoinManager", "Transform", nullptr);
    Vexel::Component* added = AddComponentFromScripting(*host, managerClass, &error);
    if (added == nullptr)
        FailGameBenchmark("The coin manager could not be made.");
    s_ManagerId = added->GetInstanceID();
    for (int i = 0; i < kCoins; ++i)
    {
        GameObject* object =
            CreateGameObject("Coin", "Transform", "BoxCollider", "MeshFilter", "MeshRenderer", nullptr);
        object->QueryComponent<BoxCollider>()->SetIsTrigger(true);
        SetPosition(*object->GetTransform(),
                    Vector3f(float(i % 3 - 1) * 20.0f, 5.0f, 10.0f + float(i) * 10.0f));
        Vexel::Component* coin = AddComponentFromScripting(*object, coinClass, &error);
        if (coin == nullptr)
            FailGameBenchmark("A coin could not be made.");
        auto* managed = reinterpret_cast<Skarrow_Coin_t*>(Scripting::GetOrCreateManagedObject(coin));
        Skarrow_Coin_Init(managed, nullptr);
        Skarrow_Coin_Activate(managed, nullptr);
        s_Transforms.push_back(object->GetTransform());
        s_Renderers.push_back(object->QueryComponent<MeshRenderer>());
        s_Renderers.back()->SetEnabled(false);
        s_Visible.push_back(false);
        s_Live.push_back(true);
    }
    Skarrow_CoinManager_Update(Manager(), nullptr);
    if (Manager()->activeCount != kCoins)
        FailGameBenchmark("The coins are not live.");
    for (int i = 0; i < kCoins; ++i)
    {
        s_Visible[i] = true;
        s_Renderers[i]->SetEnabled(true);
    }
}
} // namespace

BENCHMARK(BM_CoinManagerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCoinLoop)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
