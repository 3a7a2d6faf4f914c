// 100,000 frames of the run statistics' per-frame work through the game's classes
// (Skarrow.GameStats.TickPowerups, then AddDistanceScore, Managed/Skarrow/Run/GameStats.decl) with
// three active power-up records (kinds 7, 8 and 9, none expiring) and the distance growing 0.9 a
// frame, the mission manager in a run taking the statistics' goal reports, against the same
// arithmetic on plain C++ records and counters in the same run. The scene holds the run session
// (no ride) and a hoverboard that is not riding, as a run's scene does. The engine runs as the
// game tests run it. Compare medians of interleaved repetitions: --benchmark_repetitions=15
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunProfile.h"

namespace
{
constexpr int kFrames = 100000;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kStep = 0.9f;

// The statistics as a C++ game would keep them.
struct PlainRecord
{
    int kind;
    float remaining;
    bool paused;
};

struct PlainStats
{
    std::vector<PlainRecord> records;
    float distance = 0.0f;
    float lastDistance = 0.0f;
    float lastDelta = 0.0f;
    int pendingBonus = 0;
    int score = 0;
    bool boostActive = false;
    bool frozen = false;
    int goals[128] = {};
};

void PlainTick(PlainStats& stats, float deltaTime, bool onRide)
{
    if (stats.frozen || stats.records.empty())
        return;
    for (int i = int(stats.records.size()) - 1; i >= 0; --i)
    {
        PlainRecord& record = stats.records[size_t(i)];
        if (onRide && (record.kind == 1 || record.kind == 7 || record.kind == 27))
            continue;
        float step = deltaTime;
        if (record.paused)
            step = record.kind == 1 && record.remaining <= 0.0f ? deltaTime : 0.0f;
        record.remaining -= step;
        if (record.remaining >= 0.0f)
            continue;
        stats.records.erase(stats.records.begin() + i);
        stats.goals[59] = 0;
        stats.goals[59] += int(stats.records.size());
    }
}

void PlainDistanceScore(PlainStats& stats, int multiplier)
{
    if (!(stats.lastDistance < stats.distance))
        return;
    const float delta = stats.distance - stats.lastDistance;
    stats.lastDistance = stats.distance;
    stats.lastDelta = delta;
    int take = 0;
    if (stats.pendingBonus >= 1)
    {
        take = std::min(stats.pendingBonus, 4);
        stats.pendingBonus -= take;
    }
    const int points = int(delta * float(multiplier)) + take * multiplier;
    stats.score += points;
    for (int goal : {3, 36, 64, 63})
        stats.goals[goal] += points;
    if (stats.records.empty() || (stats.records.size() == 1 && stats.records[0].kind == 1))
        stats.goals[65] += points;
    if (stats.boostActive)
        stats.goals[73] += points;
}

void BM_GameStatsFrames(benchmark::State& state)
{
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    for (auto _ : state)
    {
        stats->distance = 0.0f;
        stats->lastDistance = 0.0f;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            stats->distance += kStep;
            Skarrow_GameStats_TickPowerups(stats, kFrameTime, nullptr);
            Skarrow_GameStats_AddDistanceScore(stats, nullptr);
        }
        benchmark::DoNotOptimize(stats->score);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void BM_PlainStatsFrames(benchmark::State& state)
{
    PlainStats stats;
    for (int kind : {7, 8, 9})
        stats.records.push_back({kind, 1.0e9f, false});
    // The multiplier the run statistics score with: the player profile's.
    const int multiplier =
        Skarrow_PlayerProfile_get_ScoreMultiplier(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    for (auto _ : state)
    {
        stats.distance = 0.0f;
        stats.lastDistance = 0.0f;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            stats.distance += kStep;
            benchmark::DoNotOptimize(stats.records.data());
            PlainTick(stats, kFrameTime, false);
            PlainDistanceScore(stats, multiplier);
        }
        benchmark::DoNotOptimize(stats.score);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void StartGame()
{
    StartGameBenchmarkEngine("RunStatsBenchmark");
    EngineString error;
    for (const char* name : {"GameSession", "Hoverboard"})
    {
        QorvClass* klass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
        GameObject* host = CreateGameObject(name, "Transform", nullptr);
        if (klass == nullptr || AddComponentFromScripting(*host, klass, &error) == nullptr)
            FailGameBenchmark("The run's scene could not be made.");
    }
    for (int kind : {7, 8, 9})
        Skarrow_RunProfile_SetPowerupDuration(kind, 1.0e9f, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    Skarrow_GameStats_ResetRun(stats, nullptr);
    for (int kind : {7, 8, 9})
        Skarrow_GameStats_ActivatePowerup(stats, kind, 0, nullptr);
    // The frames are those of a run: the missions' run is on, as the session's run start turns it on.
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    missions->recording = false;
    Skarrow_MissionManager_OnRunStateChanged(missions, true, nullptr);
}
} // namespace

BENCHMARK(BM_GameStatsFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStatsFrames)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
