#pragma once
// ParticleSystemManager: the list of particle systems that take part in the frame update and the
// frame update itself. Player-loop phase 66 (slot kPlayerLoopParticlesUpdate, after Update and the
// animation) prepares every listed system and schedules one update job per system, in two groups:
// systems with an enabled collision or trigger module first, completed inside the phase, then the
// others, which keep running across LateUpdate. Phase 76 (slot kPlayerLoopParticlesFinish, after
// LateUpdate and audio) completes them (SyncJobs), runs each system's main-thread completion and
// drops the systems that have finished.
//
// Invariant: a system is in `systems` exactly when its managerIndex is not -1, and then the entry
// at that index is that system. Between scheduling and SyncJobs the systems' data belong to their
// jobs: every reader or writer outside the jobs calls SyncJobs first, which runs FinishUpdate for
// every listed system whose job ran, whatever the delta time reads at completion.
// Concurrent invariant: no system is changed or destroyed by anything but its own job while that
// job may run, because every main-thread path that changes or destroys a system (Deactivate,
// setters, transform changes) waits for the jobs in SyncJobs before it acts.
// The part of a completion that stays within its system runs at the end of the system's update
// job (ParticleSystem::CompleteInJob); the rest reads what it left only after that job finished.
// Completion invariant: a system's completion runs only after its own job finished, and a
// completion that can reach beyond its own system (script messages, emission into or release of
// other systems' data, transform changes) runs only after every job of the frame finished, with
// every completion in list order.
//
// A group above 64 jobs keeps list order and is scheduled in consecutive chunks, each with its
// own fence: a chunk starts as soon as the walk has filled it, unless a listed system has
// sub-emitters, and SyncJobs completes the systems at the front of the list, whose completion
// stays within their own system and renderer, while the later chunks still run.
// Scheduling invariant: a chunk starts during the walk only when no preparation still to come can
// touch a system other than its own (no listed system has an enabled sub module), so a running job
// never meets a main-thread write to its system.
//
// Thread rules: every operation here runs on the main thread; jobsInFlight and the fences are
// touched only by it.
#include <cstdint>
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/DynamicArray.h"

class ParticleSystem;

class ParticleSystemManager
{
public:
    // The seed generator starts from the calendar clock (EngineServices::calendarSeconds when
    // installed) in whole seconds.
    ParticleSystemManager();
    ~ParticleSystemManager();

    void AddSystem(ParticleSystem& system);
    void RemoveSystem(ParticleSystem& system);
    void ScheduleFrameUpdate();
    void FinishFrameUpdate();
    void SyncJobs(bool waitForRender);
    void WaitForRenderFence();
    void DistributeRaycastBudget();
    // The next draw of the seed generator.
    uint32_t NextRandomSeed();

    size_t GetSystemCount() const { return m_Systems.size(); }
    ParticleSystem* GetSystem(size_t index) const { return m_Systems[index]; }
    bool JobsInFlight() const { return m_JobsInFlight; }
    // The jobs of the last phase 66 by priority: the collision group, then the update group, each in
    // its scheduling order.
    const dynamic_array<ParticleSystem*>& GetLastScheduleOrder() const { return m_LastScheduleOrder; }

    // Called in phase 66 after the jobs were scheduled and before any of them is waited for (tests).
    void (*afterScheduleHook)(void* userData) = nullptr;
    void* afterScheduleHookData = nullptr;
    // Called in SyncJobs right before each system's completion (tests).
    void (*beforeCompletionHook)(ParticleSystem& system, void* userData) = nullptr;
    void* beforeCompletionHookData = nullptr;

    // The render fence of the last render preparation (0: none).
    uint32_t renderFence = 0;

private:
    // One system's share of DistributeRaycastBudget: its countdown step and its own budget, or its
    // entry in `shared` when it draws on the quality settings' budget.
    static void StepRaycastCountdown(ParticleSystem& system, dynamic_array<ParticleSystem*>& shared);
    static void ShareRaycastBudget(const dynamic_array<ParticleSystem*>& shared);

    // A system whose job ran and whose completion is still to come, with the chunk of the update
    // group that holds its job (kCollisionGroup: the collision group, done within phase 66).
    struct PendingCompletion
    {
        ParticleSystem* system;
        uint32_t chunk;
    };
    static constexpr uint32_t kCollisionGroup = ~0u;

    // Waits for the jobs and completes the systems (SyncJobs with jobs in flight). True when the
    // list is the one scheduled, every completion stayed within its own system and none of the
    // systems has finished, so that the check for finished systems has nothing to do.
    bool CompleteJobs();
    // Schedules the update group's jobs first .. first + count - 1 as the next chunk.
    void ScheduleUpdateChunk(size_t first, size_t count);

    dynamic_array<ParticleSystem*> m_Systems;
    dynamic_array<ParticleSystem*> m_LastScheduleOrder;
    // The two groups' job entries, kept from frame to frame so that scheduling allocates nothing.
    dynamic_array<JobEntry> m_CollisionJobs;
    dynamic_array<JobEntry> m_UpdateJobs;
    dynamic_array<PendingCompletion> m_Pending;
    // The systems SyncJobs is completing; an entry is cleared when its system leaves the list.
    dynamic_array<PendingCompletion> m_Completing;
    JobFence m_CollisionJobsFence;
    // One fence per chunk of the update group, in list order.
    dynamic_array<JobFence> m_UpdateJobsFences;
    // Counts every change of the list (AddSystem, RemoveSystem); m_ScheduledListChanges is its
    // value when the last scheduling ended.
    uint64_t m_ListChanges = 0;
    uint64_t m_ScheduledListChanges = 0;
    bool m_JobsInFlight = false;
    uint32_t m_Seed[4];
};

// The global manager, created by the ParticleSystem class initialisation; null outside it.
ParticleSystemManager* GetParticleSystemManager();
void CreateParticleSystemManager();
void DestroyParticleSystemManager();
