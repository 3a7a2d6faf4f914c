// Loading a scene of 10,000 game objects (a Transform each, roots of 100 children) end to end:
// from asking the scene manager for the scene to the end of the load, when every object of the
// scene is read, its pointers resolved and its Awake called (wall-clock time: the reading runs on
// the loading thread). The data is the data builder's
// folder with "level1" written by the data builder as that scene; the scene is loaded additively
// and unloaded again outside the timed part. The counter "time per game object" is the figure per
// game object (with its Transform).
//
// The comparison is making the same hierarchy in code (CreateGameObject, SetParent,
// SetLocalPosition), the way a game that ships no scene data would.
#include <benchmark/benchmark.h>
#include <string>
#include <thread>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/SceneLoading/LoadSceneOperation.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TempFolder.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
constexpr int32_t kGameObjectCount = 10000;
constexpr int32_t kChildrenPerRoot = 100;
constexpr int32_t kSceneBuildIndex = 1;

bool& DataReady()
{
    static bool ready = false;
    return ready;
}

TempFolder& DataFolder()
{
    static TempFolder folder;
    return folder;
}

void PrepareData()
{
    const char* folder = DataFolder().Path().c_str();
    if (!BuildPlayerDataFolder(folder) || !WriteLevelOfGameObjects(folder, "level1", kGameObjectCount))
        return;
    GetFileSystem()->SetCurrentDirectory(EngineString(folder));
    EngineStartOptions options;
    options.level = kEngineLevelScene;
    DataReady() = StartEngine(options);
}

void BM_LoadSceneOfGameObjects(benchmark::State& state)
{
    if (!DataReady())
    {
        state.SkipWithError("the player data or the scene level did not start");
        return;
    }
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    const size_t sceneCountBefore = scenes.GetSceneCount();
    for (auto _ : state)
    {
        LoadSceneOperation* op = scenes.LoadSceneAsyncNameIndexInternal("", kSceneBuildIndex, true, false);
        if (op == nullptr)
        {
            state.SkipWithError("the scene does not load");
            break;
        }
        // The main thread's part of the load (integration and Awake) is stepped as soon as the
        // loading thread hands it over, without the pauses of a frame loop.
        PreloadManager& preload = GetPreloadManager();
        while (preload.HasPendingOperations())
            if (!preload.UpdatePreloadingSingleStep(PreloadManager::kStepIgnoreActivation,
                                                    PreloadManager::kNoLimit))
                std::this_thread::yield();
        const bool done = op->IsDone();
        op->Release();

        state.PauseTiming();
        VexelScene* loaded =
            scenes.GetSceneCount() > sceneCountBefore ? scenes.GetSceneAt(sceneCountBefore) : nullptr;
        if (!done || loaded == nullptr || loaded->GetRootCount() == 0)
        {
            state.SkipWithError("the scene did not load completely");
            state.ResumeTiming();
            break;
        }
        scenes.UnloadScene(*loaded);
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjectCount);
    state.counters["time per game object"] =
        benchmark::Counter(double(kGameObjectCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MakeTheSameHierarchyInCode(benchmark::State& state)
{
    std::vector<int32_t> made;
    made.reserve(kGameObjectCount);
    for (auto _ : state)
    {
        GameObject* root = nullptr;
        for (int32_t i = 0; i < kGameObjectCount; ++i)
        {
            const std::string name = "Object " + std::to_string(i);
            const bool isRoot = i % (kChildrenPerRoot + 1) == 0;
            GameObject* added = CreateGameObject(name.c_str(), "Transform", nullptr);
            Transform* transform = added->GetTransform();
            if (!isRoot)
                SetParent(*transform, root->GetTransform(), kSetParentKeepLocal);
            SetLocalPosition(*transform, Vector3f(float(i % (kChildrenPerRoot + 1)), 0, 0));
            if (isRoot)
                root = added;
            made.push_back(added->GetInstanceID());
        }
        state.PauseTiming();
        // Destroying the roots takes their children along.
        for (size_t i = 0; i < made.size(); i += kChildrenPerRoot + 1)
            if (Object* root = Object::IDToPointer(made[i]))
                DestroyGameObjectHierarchy(static_cast<GameObject&>(*root));
        made.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjectCount);
    state.counters["time per game object"] =
        benchmark::Counter(double(kGameObjectCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_LoadSceneOfGameObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeTheSameHierarchyInCode)->Unit(benchmark::kMillisecond)->UseRealTime();

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &PrepareData)
