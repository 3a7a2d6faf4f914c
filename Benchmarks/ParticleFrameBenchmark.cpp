// The particle frame (player-loop phases 66 and 76: preparation, one update job per listed system,
// completion) for 1,000 listed systems of 0 and of 100 particles, against the same update jobs
// scheduled straight on the job system and waited for (what a caller without the manager would
// write). The systems emit nothing and their particles never die, so the counts stay; the direct
// jobs step the same 20 ms as the manager's.
#include <benchmark/benchmark.h>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
constexpr int kSystems = 1000;
constexpr float kFrameSeconds = 0.02f;
// Shared by every scene and not put back between them. The library may call a benchmark function
// several times while it settles the iteration count, and each new scene then starts from a later
// time, so the clock never runs backwards.
double s_Clock = 10.0;

double BenchmarkClock()
{
    return s_Clock;
}

// 1,000 playing systems with `particles` still, immortal particles each and no emission, and a
// time manager whose frames last 20 ms.
class ParticleScene
{
public:
    explicit ParticleScene(size_t particles)
    {
        // Installed before the time manager is produced, so its reset and first update already run
        // on the hand-driven clock.
        TimeManager::SetClock(&BenchmarkClock);
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        m_Time->AwakeFromLoad(0);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        SetIsWorldPlaying(true);
        for (int i = 0; i < kSystems; ++i)
        {
            GameObject* gameObject = CreateGameObject("Effect", "Transform", nullptr);
            m_Objects.push_back(gameObject->GetInstanceID());
            auto* system = static_cast<ParticleSystem*>(
                AddComponentWithDependencies(*gameObject, ClassID::ParticleSystem));
            system->GetEmissionModule().SetEnabled(false);
            // Set by hand because DirectJobs passes the systems straight to UpdateJob, without the
            // manager's preparation phase.
            system->jobDeltaTime = kFrameSeconds;
            ParticleArrays& arrays = system->GetParticles();
            size_t count = particles, oldCount = 0;
            const size_t start = arrays.AddParticles(100000, count, oldCount);
            // With 0 particles this loop does not run and the system stays empty.
            for (size_t p = start; p < start + count; ++p)
            {
                for (int a = 0; a < 3; ++a)
                {
                    arrays.position[a][p] = 0.0f;
                    arrays.velocity[a][p] = 0.0f;
                    arrays.animatedVelocity[a][p] = 0.0f;
                }
                arrays.agePercent[p] = 0.0f;
                // A zero inverse lifetime gives an age that does not advance, which keeps the
                // particles alive however many iterations run.
                arrays.invStartLifetime[p] = 0.0f;
            }
            arrays.CompactNewBlock(start, oldCount, count);
            m_Systems.push_back(system);
        }
        // One step of the clock, for the first scene from 10.0 to about 10.02. The timed loops
        // don't call this again, so all their iterations work within the same frame.
        NextFrame();
    }
    // The order matters: the systems go while the time manager is still in the context, the
    // context pointer is cleared before the manager it names is destroyed, and the clock is taken
    // out last.
    ~ParticleScene()
    {
        // Looked up by instance ID, so an object that is already gone is skipped.
        for (int32_t id : m_Objects)
            if (Object* object = LiveObjectOfID<Object>(id))
                DestroyObjectImmediate(object);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(m_Time);
        TimeManager::SetClock(nullptr);
    }

    void NextFrame()
    {
        s_Clock += kFrameSeconds;
        m_Time->Update();
    }

    const std::vector<ParticleSystem*>& Systems() const { return m_Systems; }
    bool CountsKept(size_t particles) const
    {
        for (ParticleSystem* system : m_Systems)
            if (system->GetParticleCount() != particles)
                return false;
        return true;
    }

private:
    TimeManager* m_Time = nullptr;
    std::vector<int32_t> m_Objects;
    // Plain pointers, valid only until the destructor destroys the game objects that carry the
    // systems.
    std::vector<ParticleSystem*> m_Systems;
};

void ManagerFrame(benchmark::State& state)
{
    ParticleScene scene(size_t(state.range(0)));
    PlayerLoopFunction schedule = GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate];
    PlayerLoopFunction finish = GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesFinish];
    // Checked after the scene is built, since a different number of listed systems would make the
    // time per item wrong, and an empty slot can't be called.
    if (schedule == nullptr || finish == nullptr || GetParticleSystemManager()->GetSystemCount() != kSystems)
    {
        state.SkipWithError("the particle module is not set up");
        return;
    }
    for (auto _ : state)
    {
        schedule();
        finish();
    }
    // Checked once after the loop, outside the timing: a changed count would mean the iterations
    // did unequal work.
    if (!scene.CountsKept(size_t(state.range(0))))
        state.SkipWithError("a system's particle count changed");
    // An item is one system, not one particle, so 10 iterations count as 10,000 items with either
    // argument.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSystems);
}

void DirectJobs(benchmark::State& state)
{
    ParticleScene scene(size_t(state.range(0)));
    std::vector<JobEntry> jobs;
    // The entries are built once, untimed, and point into the scene, which outlives them.
    for (ParticleSystem* system : scene.Systems())
        jobs.push_back(JobEntry{&ParticleSystem::UpdateJob, system});
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobBatch(fence, jobs.data(), uint32_t(jobs.size()), kJobScheduleDeferred);
        // Waiting inside the iteration keeps two jobs from updating the same system at once, and
        // puts the jobs' own work into the measured time.
        SyncFence(fence);
    }
    if (!scene.CountsKept(size_t(state.range(0))))
        state.SkipWithError("a system's particle count changed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kSystems);
}
} // namespace

// The argument is the particle count per system: 0 shows the cost of scheduling and finishing
// nearly empty jobs, 100 adds the particle work.
BENCHMARK(ManagerFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectJobs)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
