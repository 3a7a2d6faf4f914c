#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include <algorithm>
#include <ctime>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
ParticleSystemManager* s_Manager = nullptr;

// Groups above this many entries keep list order.
constexpr size_t kMaxSortedJobs = 64;
// The jobs of one chunk of an update group that keeps list order: small enough that the
// completion of the last chunk, which waits for every job, is short; large enough that the chunks'
// groups cost little to schedule.
constexpr size_t kUpdateChunkJobs = 64;
constexpr size_t kMaxReservedParticles = 50000;
// How many systems ahead the completion walk fetches the system objects.
constexpr size_t kPrefetchDistance = 16;
constexpr size_t kPrefetchDataDistance = 8;

float GetFrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

bool IsActiveSystem(const ParticleSystem& system)
{
    const GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

uint32_t GetCollisionQuality(ParticleSystem& system)
{
    return uint32_t(system.GetCollisionModule().quality);
}

// True when a listed system has an enabled sub module. Its preparation marks and prepares its
// sub-emitter targets, so that no target's job may run before every system is prepared.
bool AnySubModuleEnabled(const dynamic_array<ParticleSystem*>& systems)
{
    const size_t count = systems.size();
    for (size_t i = 0; i < count && i < kPrefetchDistance; ++i)
        systems[i]->PrefetchSelf();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kPrefetchDistance < count)
            systems[i + kPrefetchDistance]->PrefetchSelf();
        if (i + kPrefetchDataDistance < count)
            __builtin_prefetch(&systems[i + kPrefetchDataDistance]->GetSubModule());
        if (systems[i]->GetSubModule().GetEnabled())
            return true;
    }
    return false;
}

void SortByParticleCount(dynamic_array<JobEntry>& jobs)
{
    if (jobs.size() > kMaxSortedJobs)
        return;
    std::sort(jobs.begin(), jobs.end(),
              [](const JobEntry& a, const JobEntry& b)
              {
                  return uint32_t(static_cast<ParticleSystem*>(a.userData)->GetParticleCount()) >
                         uint32_t(static_cast<ParticleSystem*>(b.userData)->GetParticleCount());
              });
}
} // namespace

ParticleSystemManager* GetParticleSystemManager()
{
    return s_Manager;
}

void CreateParticleSystemManager()
{
    if (s_Manager == nullptr)
        s_Manager = SK_NEW(ParticleSystemManager, kMemParticles)();
}

void DestroyParticleSystemManager()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->SyncJobs(true);
    SK_DELETE(s_Manager, kMemParticles);
    s_Manager = nullptr;
}

ParticleSystemManager::ParticleSystemManager()
    : m_Systems(kMemDynamicArray), m_LastScheduleOrder(kMemDynamicArray), m_CollisionJobs(kMemDynamicArray),
      m_UpdateJobs(kMemDynamicArray), m_Pending(kMemDynamicArray), m_Completing(kMemDynamicArray),
      m_UpdateJobsFences(kMemDynamicArray)
{
    m_Systems.reserve(32);
    const auto clock = GetEngineServices().calendarSeconds;
    const uint32_t x = uint32_t(clock != nullptr ? clock() : int64_t(std::time(nullptr)));
    m_Seed[0] = x;
    m_Seed[1] = m_Seed[0] * 1812433253u + 1u;
    m_Seed[2] = m_Seed[1] * 1812433253u + 1u;
    m_Seed[3] = m_Seed[2] * 1812433253u + 1u;
}

ParticleSystemManager::~ParticleSystemManager()
{
    SyncFence(m_CollisionJobsFence);
    for (JobFence& fence : m_UpdateJobsFences)
        SyncFence(fence);
    for (ParticleSystem* system : m_Systems)
        system->managerIndex = -1;
}

uint32_t ParticleSystemManager::NextRandomSeed()
{
    const uint32_t t = m_Seed[0] ^ (m_Seed[0] << 11);
    m_Seed[0] = m_Seed[1];
    m_Seed[1] = m_Seed[2];
    m_Seed[2] = m_Seed[3];
    m_Seed[3] = m_Seed[3] ^ (m_Seed[3] >> 19) ^ t ^ (t >> 8);
    return m_Seed[3];
}

void ParticleSystemManager::AddSystem(ParticleSystem& system)
{
    if (system.managerIndex != -1)
        return;
    system.managerIndex = int32_t(m_Systems.size());
    m_Systems.push_back(&system);
    ++m_ListChanges;
    size_t capacity =
        std::min<size_t>(kMaxReservedParticles, uint32_t(system.GetInitialModule().maxNumParticles));
    capacity = (capacity + 31) / 32 * 32;
    system.GetParticles().Reserve(capacity);
}

void ParticleSystemManager::RemoveSystem(ParticleSystem& system)
{
    const int32_t k = system.managerIndex;
    if (k < 0 || size_t(k) >= m_Systems.size() || m_Systems[size_t(k)] != &system)
        return;
    system.managerIndex = -1;
    ParticleSystem* last = m_Systems.back();
    m_Systems[size_t(k)] = last;
    if (last != &system)
        last->managerIndex = k;
    m_Systems.pop_back();
    ++m_ListChanges;
    // A system that leaves before its completion ran has it dropped (its data stay its own).
    for (auto* list : {&m_Pending, &m_Completing})
        for (PendingCompletion& entry : *list)
            if (entry.system == &system)
                entry.system = nullptr;
}

void ParticleSystemManager::ScheduleFrameUpdate()
{
    const float deltaTime = GetFrameDeltaTime();
    if (deltaTime == 0.0f || !IsWorldPlaying())
        return;
    // A frame still in flight (phase 76 did not run) completes first.
    SyncJobs(false);
    WaitForRenderFence();
    m_JobsInFlight = true;
    // One walk prepares each active system, steps its raycast countdown and puts its job in its
    // group; inactive systems leave the list (the system swapped into their slot is walked next).
    // A group above 64 jobs keeps list order, so its chunks are scheduled during the walk as each
    // fills up, while the walk prepares the systems after it, unless a preparation may reach the
    // systems of a chunk already running (a listed system with sub-emitters).
    const bool scheduleDuringWalk = m_Systems.size() > kMaxSortedJobs && !AnySubModuleEnabled(m_Systems);
    // Every fence of the last frame was waited for by SyncJobs.
    m_UpdateJobsFences.clear();
    dynamic_array<JobEntry>& collisionJobs = m_CollisionJobs;
    dynamic_array<JobEntry>& updateJobs = m_UpdateJobs;
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    collisionJobs.clear();
    updateJobs.clear();
    collisionJobs.reserve(m_Systems.size());
    updateJobs.reserve(m_Systems.size());
    m_Pending.clear();
    m_Pending.reserve(m_Systems.size());
    // The walk fetches ahead as the completion walk does. A removal swaps the list's last system
    // into the slot; it is fetched late, which costs time only.
    for (size_t i = 0; i < m_Systems.size() && i < kPrefetchDistance; ++i)
    {
        m_Systems[i]->PrefetchSelf();
        if (i < kPrefetchDataDistance)
            m_Systems[i]->PrefetchPrepareUpdate();
    }
    for (size_t i = 0; i < m_Systems.size();)
    {
        if (i + kPrefetchDistance < m_Systems.size())
            m_Systems[i + kPrefetchDistance]->PrefetchSelf();
        if (i + kPrefetchDataDistance < m_Systems.size())
            m_Systems[i + kPrefetchDataDistance]->PrefetchPrepareUpdate();
        ParticleSystem* system = m_Systems[i];
        if (!IsActiveSystem(*system))
        {
            RemoveSystem(*system);
            continue;
        }
        ++i;
        system->PrepareUpdate(deltaTime);
        StepRaycastCountdown(*system, shared);
        system->jobDeltaTime = deltaTime;
        const JobEntry entry{&ParticleSystem::UpdateAndCompleteJob, system};
        if (system->GetCollisionModule().GetEnabled() || system->GetTriggerModule().GetEnabled())
        {
            collisionJobs.push_back(entry);
            m_Pending.push_back({system, kCollisionGroup});
        }
        else
        {
            m_Pending.push_back({system, uint32_t(updateJobs.size() / kUpdateChunkJobs)});
            updateJobs.push_back(entry);
            if (scheduleDuringWalk && updateJobs.size() > kMaxSortedJobs &&
                updateJobs.size() >= (m_UpdateJobsFences.size() + 1) * kUpdateChunkJobs)
                ScheduleUpdateChunk(m_UpdateJobsFences.size() * kUpdateChunkJobs, kUpdateChunkJobs);
        }
    }
    m_ScheduledListChanges = m_ListChanges;
    // A sorted group is one chunk.
    if (updateJobs.size() <= kMaxSortedJobs)
        for (PendingCompletion& pending : m_Pending)
            if (pending.chunk != kCollisionGroup)
                pending.chunk = 0;
    ShareRaycastBudget(shared);
    SortByParticleCount(collisionJobs);
    SortByParticleCount(updateJobs);
    m_LastScheduleOrder.clear();
    m_LastScheduleOrder.reserve(m_Systems.size());
    for (const auto* group : {&collisionJobs, &updateJobs})
        for (const JobEntry& entry : *group)
            m_LastScheduleOrder.push_back(static_cast<ParticleSystem*>(entry.userData));
    ScheduleJobBatch(m_CollisionJobsFence, collisionJobs.data(), uint32_t(collisionJobs.size()),
                     kJobScheduleImmediate);
    // The chunks not yet scheduled (a sorted group is one chunk).
    const size_t chunkJobs = updateJobs.size() <= kMaxSortedJobs ? kMaxSortedJobs : kUpdateChunkJobs;
    for (size_t first = m_UpdateJobsFences.size() * chunkJobs; first < updateJobs.size(); first += chunkJobs)
        ScheduleUpdateChunk(first, std::min(chunkJobs, updateJobs.size() - first));
    if (afterScheduleHook != nullptr)
        afterScheduleHook(afterScheduleHookData);
    SyncFence(m_CollisionJobsFence);
}

void ParticleSystemManager::ScheduleUpdateChunk(size_t first, size_t count)
{
    m_UpdateJobsFences.push_back(JobFence());
    ScheduleJobBatch(m_UpdateJobsFences.back(), m_UpdateJobs.data() + first, uint32_t(count),
                     kJobScheduleDeferred);
}

void ParticleSystemManager::FinishFrameUpdate()
{
    // SyncJobs(true), knowing whether the check below can find anything.
    const bool noneFinished = m_JobsInFlight && CompleteJobs();
    WaitForRenderFence();
    if (noneFinished)
        return;
    for (size_t i = 0; i < m_Systems.size();)
    {
        if (i + kPrefetchDistance < m_Systems.size())
            m_Systems[i + kPrefetchDistance]->PrefetchFinishCheck();
        ParticleSystem& system = *m_Systems[i];
        if (system.GetParticleCount() == 0 && system.GetState().stopEmitting)
        {
            system.GetState().playState = kParticleSystemStopped;
            RemoveSystem(system);
        }
        else
            ++i;
    }
}

void ParticleSystemManager::SyncJobs(bool waitForRender)
{
    if (m_JobsInFlight)
        CompleteJobs();
    if (waitForRender)
        WaitForRenderFence();
}

bool ParticleSystemManager::CompleteJobs()
{
    SyncFence(m_CollisionJobsFence);
    m_JobsInFlight = false;
    // Every system whose job ran is completed, whatever the delta time reads now: the jobs'
    // sub-emitter requests, collision events and frame buffers are handed on or released here.
    // A completion may destroy systems (script messages): a system that leaves the list
    // meanwhile has its entry cleared (RemoveSystem), and the walk goes by index.
    m_Completing.swap(m_Pending);
    m_Pending.clear();
    // The front of the list is completed chunk by chunk as the chunks' jobs finish, each system
    // after its own chunk's fence, as long as its completion stays within the system (nothing that
    // a job still running reads or writes); from the first completion that may reach further on,
    // every job is waited for first. The completions thus run in list order either way.
    const size_t chunks = m_UpdateJobsFences.size();
    size_t synced = 0;
    bool allSynced = chunks == 0;
    bool withinEach = true;
    size_t finished = 0;
    // The walk fetches ahead: the system objects kPrefetchDistance entries on, and the data
    // of the one kPrefetchDataDistance entries on (whose object is by then in the cache).
    const size_t count = m_Completing.size();
    for (size_t i = 0; i < count && i < kPrefetchDistance; ++i)
    {
        if (m_Completing[i].system != nullptr)
            m_Completing[i].system->PrefetchSelf();
        if (i < kPrefetchDataDistance && m_Completing[i].system != nullptr)
            m_Completing[i].system->PrefetchFinishUpdate();
    }
    for (size_t i = 0; i < m_Completing.size(); ++i)
    {
        if (i + kPrefetchDistance < m_Completing.size())
            if (const ParticleSystem* ahead = m_Completing[i + kPrefetchDistance].system)
                ahead->PrefetchSelf();
        if (i + kPrefetchDataDistance < m_Completing.size())
            if (const ParticleSystem* next = m_Completing[i + kPrefetchDataDistance].system)
                next->PrefetchFinishUpdate();
        ParticleSystem* system = m_Completing[i].system;
        if (system == nullptr)
            continue;
        if (!allSynced)
        {
            const uint32_t chunk = m_Completing[i].chunk;
            if (chunk != kCollisionGroup)
                for (; synced <= chunk; ++synced)
                    SyncFence(m_UpdateJobsFences[synced]);
            // Read once the system's own job has finished.
            if (!system->GetState().completedInJob && system->CompletionReachesBeyond())
            {
                for (; synced < chunks; ++synced)
                    SyncFence(m_UpdateJobsFences[synced]);
                allSynced = true;
            }
        }
        if (beforeCompletionHook != nullptr)
            beforeCompletionHook(*system, beforeCompletionHookData);
        if (allSynced)
        {
            withinEach = false;
            system->FinishUpdate();
            continue;
        }
        system->FinishUpdate();
        if (system->GetParticleCount() == 0 && system->GetState().stopEmitting)
            ++finished;
    }
    // The jobs of systems that left the list meanwhile.
    for (; synced < chunks; ++synced)
        SyncFence(m_UpdateJobsFences[synced]);
    const bool sameList = m_ListChanges == m_ScheduledListChanges && count == m_Systems.size();
    m_Completing.clear();
    return withinEach && sameList && finished == 0;
}

void ParticleSystemManager::WaitForRenderFence()
{
    renderFence = 0;
}

void ParticleSystemManager::DistributeRaycastBudget()
{
    dynamic_array<ParticleSystem*> shared(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
        StepRaycastCountdown(*system, shared);
    ShareRaycastBudget(shared);
}

void ParticleSystemManager::StepRaycastCountdown(ParticleSystem& system,
                                                 dynamic_array<ParticleSystem*>& shared)
{
    CollisionModule& collision = system.GetCollisionModule();
    const int32_t quality = int32_t(GetCollisionQuality(system));
    if (quality != system.collisionQualitySeen)
    {
        system.collisionInterval = system.collisionCountdown = quality == 2 ? 4 : 0;
        system.collisionQualitySeen = quality;
    }
    system.collisionBudget = 0;
    if (collision.GetEnabled() && collision.type == 1 && system.collisionCountdown == 0 &&
        IsActiveSystem(system))
    {
        if (quality < 1)
            system.collisionBudget = int32_t(system.GetParticleCount());
        else
            shared.push_back(&system);
    }
    system.collisionCountdown =
        system.collisionCountdown == 0 ? system.collisionInterval : system.collisionCountdown - 1;
}

void ParticleSystemManager::ShareRaycastBudget(const dynamic_array<ParticleSystem*>& shared)
{
    if (shared.empty())
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    int64_t budget = quality != nullptr ? std::max(quality->GetCurrent().particleRaycastBudget, 0) : 0;
    const int64_t share = std::max<int64_t>(budget / int64_t(shared.size()), 0);
    for (ParticleSystem* system : shared)
    {
        const int64_t given = std::min<int64_t>(share, int64_t(system->GetParticleCount()));
        system->collisionBudget = int32_t(given);
        budget = std::max<int64_t>(budget - given, 0);
    }
    for (ParticleSystem* system : shared)
    {
        const int64_t extra =
            std::min<int64_t>(int64_t(system->GetParticleCount()) - system->collisionBudget, budget);
        system->collisionBudget += int32_t(extra);
        budget -= extra;
    }
}
