// The prewarm of a looping particle system (duration 10 s, 100 particles a second living 10 s:
// 1,000 particles at cycle time 0) by the closed-form fast-forward, which records the emissions
// over the prewarm window and rebuilds the particles once from their ages, against the same window
// simulated step by step (what a system that does not qualify for the closed form runs). Both run
// the same restart and window; the particle counts they end with are reported.
#include <benchmark/benchmark.h>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
double s_Clock = 10.0;

double BenchmarkClock()
{
    return s_Clock;
}

void Constant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}

class PrewarmScene
{
public:
    PrewarmScene()
    {
        TimeManager::SetClock(&BenchmarkClock);
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        m_Time->AwakeFromLoad(0);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        SetIsWorldPlaying(true);
        GameObject* gameObject = CreateGameObject("Effect", "Transform", nullptr);
        m_Object = gameObject->GetInstanceID();
        m_System =
            static_cast<ParticleSystem*>(AddComponentWithDependencies(*gameObject, ClassID::ParticleSystem));
        ParticleSystemSettings& settings = m_System->GetSettings();
        settings.lengthInSec = 10.0f;
        settings.looping = true;
        settings.prewarm = true;
        settings.autoRandomSeed = false;
        settings.randomSeed = 5;
        InitialModule& initial = m_System->GetInitialModule();
        Constant(initial.startLifetime, 10.0f);
        Constant(initial.startSpeed, 2.0f);
        Constant(initial.gravityModifier, 0.0f);
        initial.maxNumParticles = 2000;
        Constant(m_System->GetEmissionModule().rateOverTime, 100.0f);
        VelocityModule& velocity = m_System->GetVelocityModule();
        velocity.SetEnabled(true);
        Constant(velocity.x, 0.5f);
        Constant(velocity.y, 0.0f);
        Constant(velocity.z, 0.0f);
        ForceModule& force = m_System->GetForceModule();
        force.SetEnabled(true);
        Constant(force.x, 0.0f);
        Constant(force.y, -1.0f);
        Constant(force.z, 0.0f);
    }
    ~PrewarmScene()
    {
        if (Object* object = LiveObjectOfID<Object>(m_Object))
            DestroyObjectImmediate(object);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(m_Time);
        TimeManager::SetClock(nullptr);
    }

    // The prewarm's own sequence (a restart, the window before cycle time 0 in fixed steps), in
    // the closed form or stepped.
    size_t Prewarm(bool procedural)
    {
        m_System->Stop(0);
        m_System->Play(false);
        float window = 0.0f;
        if (!m_System->PreparePrewarm(window, 0.0f))
            return 0;
        m_System->UpdateNow(window, kParticleUpdateFixedStep | (procedural ? kParticleUpdateProcedural : 0));
        return m_System->GetParticleCount();
    }
    bool Qualifies() const { return m_System->CanSimulateProcedurally(); }

private:
    TimeManager* m_Time = nullptr;
    int32_t m_Object = 0;
    ParticleSystem* m_System = nullptr;
};

void Prewarm(benchmark::State& state, bool procedural)
{
    PrewarmScene scene;
    if (!scene.Qualifies())
    {
        state.SkipWithError("the system does not qualify for the closed form");
        return;
    }
    size_t particles = 0;
    for (auto _ : state)
    {
        particles = scene.Prewarm(procedural);
        benchmark::DoNotOptimize(particles);
    }
    state.counters["particles"] = double(particles);
}

void ParticlePrewarmProcedural(benchmark::State& state)
{
    Prewarm(state, true);
}

void ParticlePrewarmStepped(benchmark::State& state)
{
    Prewarm(state, false);
}
} // namespace

BENCHMARK(ParticlePrewarmProcedural)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlePrewarmStepped)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
