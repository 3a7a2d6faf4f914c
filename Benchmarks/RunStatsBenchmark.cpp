// 100,000 frames of the run statistics' per-frame work through the game's classes
// (Skarrow.GameStats.TickPowerups, then AddDistanceScore, Managed/Skarrow/Run/GameStats.decl) with
// three active power-up records (kinds 7, 8 and 9, none expiring) and the distance growing 0.9 a
// frame, the mission manager in a run taking the statistics' goal reports, against the same
// arithmetic on plain C++ records and counters in the same run: each goal report goes, as the
// mission manager dispatches it, to the slots that count the goal (the current set's slots of the
// goal's kind and the achievement slots the goal's mask names), each slot's progress or run
// counter moved by the slot's rule, from a copy of the mission manager's tables taken before the
// frames. Before timing, each side checks that 1,000 frames from one state give both sides the
// same score and the same progress and run counter in every slot. The scene holds the run session
// (no ride) and a hoverboard that is not riding, as a run's scene does. The engine runs as the
// game tests run it. Compare medians of interleaved repetitions: --benchmark_repetitions=15
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Features/MissionSteps.h"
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

namespace skm = SkarrowMissions;

// A mission slot as a C++ game would keep it.
struct PlainSlot
{
    int kind = -1;
    bool singleRun = false;
    bool atMost = false;
    bool exactValue = false;
    int target = 0;
    int progress = 0;
    int runCounter = 0;
};

// The mission slots and the dispatch of a goal report to them.
struct PlainMissions
{
    static constexpr int kExactReport = 78;
    PlainSlot slots[skm::kSlotCount];
    // The achievement slots that count each goal kind.
    uint64_t achievementSlots[skm::kIndexedGoalKinds] = {};
    bool running = false;
    // The game's progress notices (a mission's progress or completion shown).
    int notices = 0;

    void Report(int goal, int amount)
    {
        uint64_t mask = uint64_t(slots[0].kind == goal) | uint64_t(slots[1].kind == goal) << 1 |
                        uint64_t(slots[2].kind == goal) << 2;
        if (goal >= 0 && goal < skm::kIndexedGoalKinds)
            mask |= achievementSlots[goal];
        else
            mask |= (~uint64_t(0) >> (64 - skm::kSlotCount)) & ~((uint64_t(1) << skm::kSetSlots) - 1);
        for (; mask != 0; mask &= mask - 1)
        {
            PlainSlot& slot = slots[__builtin_ctzll(mask)];
            if (slot.kind != goal || (slot.singleRun && !running))
                continue;
            const int stored = slot.progress;
            const int cur = slot.singleRun && stored < slot.target ? slot.runCounter : stored;
            const int total = cur + amount;
            if (slot.exactValue)
            {
                if ((goal == kExactReport ? amount : total) == slot.target && stored < slot.target)
                {
                    slot.progress = slot.target;
                    ++notices;
                }
            }
            else if (slot.atMost)
            {
                if (total > slot.target)
                {
                    if (slot.singleRun && running)
                        slot.runCounter = total;
                    else
                    {
                        slot.progress = total;
                        ++notices;
                    }
                }
                else
                {
                    if (slot.singleRun && running)
                        slot.runCounter = total;
                    slot.progress = slot.target;
                    notices += stored < slot.target;
                }
            }
            else if (total < slot.target)
            {
                if (running)
                    slot.runCounter = total;
                if (!slot.singleRun)
                {
                    slot.progress = total;
                    ++notices;
                }
            }
            else
            {
                slot.progress = slot.target;
                notices += cur < slot.target;
            }
        }
    }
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
    PlainMissions missions;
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
        stats.missions.Report(59, int(stats.records.size()));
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
        stats.missions.Report(goal, points);
    if (stats.records.empty() || (stats.records.size() == 1 && stats.records[0].kind == 1))
        stats.missions.Report(65, points);
    if (stats.boostActive)
        stats.missions.Report(73, points);
}

// The mission manager's tables and the statistics as they stand now, for the plain side.
void CopyGameState(PlainStats& stats)
{
    Skarrow_GameStats_t* game = Skarrow_GameStats_get_Instance(nullptr);
    stats.records.clear();
    for (int kind : {7, 8, 9})
        stats.records.push_back({kind, 1.0e9f, false});
    stats.pendingBonus = game->pendingBonus;
    stats.score = game->score;
    stats.boostActive = game->boostActive;
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    const int32_t set = skm::CurrentSet(missions);
    QorvArray* infos = skm::InfosOf(missions, set);
    QorvArray* goals = skm::GoalsOf(missions, set);
    PlainMissions& plain = stats.missions;
    plain.running = missions->runCounters != nullptr;
    for (int32_t i = 0; i < skm::kSlotCount; ++i)
    {
        const auto& info = qorv::codegen::ArrayElement<Skarrow_MissionTypeInfo_t>(infos, i);
        PlainSlot& slot = plain.slots[i];
        slot.kind = info.GoalKind;
        slot.singleRun = info.SingleRun;
        slot.atMost = info.AtMost;
        slot.exactValue = info.ExactValue;
        slot.target = qorv::codegen::ArrayElement<Skarrow_MissionGoal_t>(goals, i).Target;
        slot.progress = skm::Progress(missions, i);
        slot.runCounter = plain.running ? qorv::codegen::ArrayElement<int32_t>(missions->runCounters, i) : 0;
    }
    for (int32_t goal = 0; goal < skm::kIndexedGoalKinds; ++goal)
        plain.achievementSlots[goal] =
            missions->achievementGoalSlots != nullptr
                ? qorv::codegen::ArrayElement<uint64_t>(missions->achievementGoalSlots, goal)
                : (~uint64_t(0) >> (64 - skm::kSlotCount)) & ~((uint64_t(1) << skm::kSetSlots) - 1);
}

void GameFrames(int frames, float step)
{
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    stats->distance = 0.0f;
    stats->lastDistance = 0.0f;
    for (int frame = 0; frame < frames; ++frame)
    {
        stats->distance += step;
        Skarrow_GameStats_TickPowerups(stats, kFrameTime, nullptr);
        Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    }
}

int ScoreMultiplier()
{
    return Skarrow_PlayerProfile_get_ScoreMultiplier(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

void PlainFrames(PlainStats& stats, int frames, int multiplier, float step = kStep)
{
    stats.distance = 0.0f;
    stats.lastDistance = 0.0f;
    for (int frame = 0; frame < frames; ++frame)
    {
        stats.distance += step;
        benchmark::DoNotOptimize(stats.records.data());
        PlainTick(stats, kFrameTime, false);
        PlainDistanceScore(stats, multiplier);
    }
}

// 1,000 frames of both sides from the game's present state, the distance growing 9 a frame (the
// benchmark's 0.9 scores nothing at a multiplier of 1, so its reports move no slot): the same score
// and, in every slot, the same progress and run counter; else the benchmark is skipped with the
// first difference.
bool SameResults(benchmark::State& state)
{
    constexpr int kCheckFrames = 1000;
    PlainStats plain;
    CopyGameState(plain);
    const PlainMissions before = plain.missions;
    constexpr float kCheckStep = 9.0f;
    PlainFrames(plain, kCheckFrames, ScoreMultiplier(), kCheckStep);
    GameFrames(kCheckFrames, kCheckStep);
    PlainStats game;
    CopyGameState(game);
    std::string difference;
    if (game.score != plain.score)
        difference = "score " + std::to_string(game.score) + " against " + std::to_string(plain.score);
    for (int32_t i = 0; difference.empty() && i < skm::kSlotCount; ++i)
    {
        const PlainSlot& a = game.missions.slots[i];
        const PlainSlot& b = plain.missions.slots[i];
        if (a.progress != b.progress || a.runCounter != b.runCounter)
            difference = "slot " + std::to_string(i) + " (goal " + std::to_string(a.kind) + "): progress " +
                         std::to_string(a.progress) + " against " + std::to_string(b.progress) + ", run counter " +
                         std::to_string(a.runCounter) + " against " + std::to_string(b.runCounter);
    }
    // The slots the check's reports moved (the counter "moved slots" of the report).
    int moved = 0;
    for (int32_t i = 0; i < skm::kSlotCount; ++i)
        moved += game.missions.slots[i].progress != before.slots[i].progress ||
                 game.missions.slots[i].runCounter != before.slots[i].runCounter;
    state.counters["moved slots"] = moved;
    if (difference.empty())
        return true;
    state.SkipWithError(("the game and the plain side differ after 1,000 frames: " + difference).c_str());
    return false;
}

void BM_GameStatsFrames(benchmark::State& state)
{
    if (!SameResults(state))
        return;
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    for (auto _ : state)
    {
        GameFrames(kFrames, kStep);
        benchmark::DoNotOptimize(stats->score);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void BM_PlainStatsFrames(benchmark::State& state)
{
    if (!SameResults(state))
        return;
    PlainStats stats;
    CopyGameState(stats);
    // The multiplier the run statistics score with: the player profile's.
    const int multiplier = ScoreMultiplier();
    for (auto _ : state)
    {
        PlainFrames(stats, kFrames, multiplier);
        benchmark::DoNotOptimize(stats.score);
        benchmark::DoNotOptimize(stats.missions.notices);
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
