// 100,000 particles (and 10,000, which stay in a core's cache) through one module pass of velocity
// over lifetime (1, 0.5, 0), force over lifetime (0, -9.81, 0) and a dampened speed limit (5,
// dampen 0.5), 1/60 s, all constant: the system's module pass (its initial module clearing the
// animated velocity first) and the three module updates called one after the other, against the
// same arithmetic as one plain loop (what a programmer without the particle core would write: the
// animated velocity set, the force added, the total limited with a square root and a division)
// and the same loop rewritten so that the compiler vectorises it. The file is built at -O3 without
// errno for the square root and without floating-point traps. The velocities go back to their
// start values, untimed, before each step.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
constexpr float kStep = 1.0f / 60.0f;
constexpr float kVelocity[3] = {1.0f, 0.5f, 0.0f};
constexpr float kForce[3] = {0.0f, -9.81f, 0.0f};
constexpr float kLimit = 5.0f;
constexpr float kDampen = 0.5f;

float StartVelocity(size_t i, int axis)
{
    return float((i * 7 + size_t(axis) * 3) % 11) - 5.0f;
}

void FillParticles(ParticleArrays& arrays, size_t n)
{
    size_t count = n, oldCount = 0;
    const size_t start = arrays.AddParticles(uint32_t(n), count, oldCount);
    for (size_t i = start; i < start + count; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            arrays.position[a][i] = 0.0f;
            arrays.velocity[a][i] = StartVelocity(i, a);
            arrays.animatedVelocity[a][i] = 0.0f;
        }
        arrays.agePercent[i] = float(i % 100);
        arrays.invStartLifetime[i] = 0.5f;
        arrays.randomSeed[i] = uint32_t(i * 2654435761u);
    }
    arrays.CompactNewBlock(start, oldCount, count);
}

// Back to the start velocities: stepped on and on, the limit would turn every velocity along the
// force and shrink the other components into subnormal numbers. Not timed.
void RestartVelocities(ParticleArrays& arrays)
{
    const size_t n = arrays.GetParticleCount();
    for (int a = 0; a < 3; ++a)
        for (size_t i = 0; i < n; ++i)
            arrays.velocity[a][i] = StartVelocity(i, a);
}

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}

void SetUp(VelocityModule& velocity, ForceModule& force, ClampVelocityModule& clamp)
{
    velocity.SetEnabled(true);
    SetConstant(velocity.x, kVelocity[0]);
    SetConstant(velocity.y, kVelocity[1]);
    SetConstant(velocity.z, kVelocity[2]);
    force.SetEnabled(true);
    SetConstant(force.x, kForce[0]);
    SetConstant(force.y, kForce[1]);
    SetConstant(force.z, kForce[2]);
    clamp.SetEnabled(true);
    SetConstant(clamp.magnitude, kLimit);
    clamp.dampen = kDampen;
}

// The system's module pass over its particles.
void ModulePass(benchmark::State& state)
{
    GameObject* gameObject = CreateGameObject("Motion", "Transform", nullptr);
    const int32_t id = gameObject->GetInstanceID();
    auto* system =
        static_cast<ParticleSystem*>(AddComponentWithDependencies(*gameObject, ClassID::ParticleSystem));
    system->GetEmissionModule().SetEnabled(false);
    const size_t particles = size_t(state.range(0));
    system->GetInitialModule().maxNumParticles = int32_t(particles);
    SetConstant(system->GetInitialModule().gravityModifier, 0.0f);
    SetUp(system->GetVelocityModule(), system->GetForceModule(), system->GetClampVelocityModule());
    FillParticles(system->GetParticles(), particles);
    const size_t n = system->GetParticles().GetParticleCount();
    for (auto _ : state)
    {
        state.PauseTiming();
        RestartVelocities(system->GetParticles());
        state.ResumeTiming();
        system->ModulesBeforeIntegration(0, n, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
    if (Object* object = LiveObjectOfID<Object>(id))
        DestroyObjectImmediate(object);
}

// The three module updates, each over the whole range, after the animated velocity is cleared.
void ModuleUpdatesOverTheWholeRange(benchmark::State& state)
{
    ParticleArrays arrays;
    FillParticles(arrays, size_t(state.range(0)));
    VelocityModule velocity;
    ForceModule force;
    ClampVelocityModule clamp;
    SetUp(velocity, force, clamp);
    const ParticleSystemSettings settings;
    const ParticleSystemRuntimeState runtime{};
    const size_t n = arrays.GetParticleCount();
    for (auto _ : state)
    {
        state.PauseTiming();
        RestartVelocities(arrays);
        state.ResumeTiming();
        for (int a = 0; a < 3; ++a)
            std::fill(arrays.animatedVelocity[a].data(), arrays.animatedVelocity[a].data() + n, 0.0f);
        velocity.Update(settings, runtime, arrays, 0, n);
        force.Update(settings, runtime, arrays, 0, n, kStep);
        clamp.Update(settings, runtime, arrays, 0, n, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}

struct PlainParticles
{
    std::vector<float> velocity[3], animated[3];
};

void RestartPlain(PlainParticles& p)
{
    for (int a = 0; a < 3; ++a)
        for (size_t i = 0; i < p.velocity[a].size(); ++i)
            p.velocity[a][i] = StartVelocity(i, a);
}

void StepPlain(PlainParticles& p, const float velocityOverLife[3], const float force[3], float limit, float dampen,
               float dt)
{
    const float share = 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
    float* vx = p.velocity[0].data();
    float* vy = p.velocity[1].data();
    float* vz = p.velocity[2].data();
    float* ax = p.animated[0].data();
    float* ay = p.animated[1].data();
    float* az = p.animated[2].data();
    const size_t n = p.velocity[0].size();
    for (size_t i = 0; i < n; ++i)
    {
        const float animatedX = velocityOverLife[0], animatedY = velocityOverLife[1], animatedZ = velocityOverLife[2];
        const float tx = vx[i] + force[0] * dt + animatedX;
        const float ty = vy[i] + force[1] * dt + animatedY;
        const float tz = vz[i] + force[2] * dt + animatedZ;
        const float q = tx * tx + ty * ty + tz * tz;
        float scale = 0.0f;
        if (q > 0.00001f)
        {
            const float s = std::sqrt(q);
            const float limited = s > limit ? s + (limit - s) * share : s;
            scale = limited / s;
        }
        vx[i] = tx * scale - animatedX;
        vy[i] = ty * scale - animatedY;
        vz[i] = tz * scale - animatedZ;
        ax[i] = animatedX;
        ay[i] = animatedY;
        az[i] = animatedZ;
    }
}

// The same arithmetic written for the vectoriser: no branch, the constants in registers, the
// arrays declared unaliased, the division made whatever the speed.
__attribute__((noinline)) void StepPlainVectorised(
    float* __restrict vx, float* __restrict vy, float* __restrict vz, float* __restrict ax,
    float* __restrict ay, float* __restrict az, size_t n, float animatedX, float animatedY, float animatedZ,
    float dvx, float dvy, float dvz, float limit, float share)
{
    for (size_t i = 0; i < n; ++i)
    {
        const float tx = vx[i] + dvx + animatedX;
        const float ty = vy[i] + dvy + animatedY;
        const float tz = vz[i] + dvz + animatedZ;
        const float q = tx * tx + ty * ty + tz * tz;
        const float s = __builtin_sqrtf(q);
        const float limited = s > limit ? s + (limit - s) * share : s;
        const float ratio = limited / s;
        const float scale = q > 0.00001f ? ratio : 0.0f;
        vx[i] = tx * scale - animatedX;
        vy[i] = ty * scale - animatedY;
        vz[i] = tz * scale - animatedZ;
        ax[i] = animatedX;
        ay[i] = animatedY;
        az[i] = animatedZ;
    }
}

void PlainLoop(benchmark::State& state)
{
    const size_t particles = size_t(state.range(0));
    PlainParticles p;
    for (int a = 0; a < 3; ++a)
    {
        p.velocity[a].resize(particles);
        for (size_t i = 0; i < particles; ++i)
            p.velocity[a][i] = StartVelocity(i, a);
        p.animated[a].assign(particles, 0.0f);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        RestartPlain(p);
        state.ResumeTiming();
        StepPlain(p, kVelocity, kForce, kLimit, kDampen, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(particles));
}

void PlainLoopVectorised(benchmark::State& state)
{
    const float share = 1.0f - std::pow(1.0f - kDampen, 30.0f * kStep);
    const size_t particles = size_t(state.range(0));
    PlainParticles p;
    for (int a = 0; a < 3; ++a)
    {
        p.velocity[a].resize(particles);
        for (size_t i = 0; i < particles; ++i)
            p.velocity[a][i] = StartVelocity(i, a);
        p.animated[a].assign(particles, 0.0f);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        RestartPlain(p);
        state.ResumeTiming();
        StepPlainVectorised(p.velocity[0].data(), p.velocity[1].data(), p.velocity[2].data(), p.animated[0].data(),
                            p.animated[1].data(), p.animated[2].data(), particles, kVelocity[0], kVelocity[1],
                            kVelocity[2], kForce[0] * kStep, kForce[1] * kStep, kForce[2] * kStep, kLimit, share);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(particles));
}
} // namespace

BENCHMARK(ModulePass)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModuleUpdatesOverTheWholeRange)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoopVectorised)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
