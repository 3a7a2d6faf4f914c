// The closed-form fast-forward: a fast-forward of a system that qualifies records its emissions
// instead of simulating them, and rebuilds every particle from the record that emitted it at the
// end, from its start values and its age alone.
#include <algorithm>
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

void ParticleSystem::RecordProceduralEmission(float cycleTime, float dt, uint32_t spreadCount, uint32_t count)
{
    ParticleSystemRuntimeState& state = *m_State;
    uint64_t recorded = 0;
    for (const ProceduralEmission& record : state.proceduralEmissions)
        recorded += record.count;
    const uint64_t limit = uint32_t(m_InitialModule->maxNumParticles);
    const uint64_t total = std::min<uint64_t>(recorded + count, limit);
    if (total <= recorded)
        return;
    ProceduralEmission record;
    record.cycleTime = cycleTime;
    record.age = 0.0f;
    record.spreadOffset = state.emission.accumulator;
    record.spacing = state.emission.spacing * dt;
    record.count = uint32_t(total - recorded);
    record.spreadCount = std::min(spreadCount, record.count);
    state.proceduralEmissions.push_back(record);
}

void ParticleSystem::SimulateProcedural()
{
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemSettings& settings = *m_Settings;
    dynamic_array<ProceduralEmission>& records = state.proceduralEmissions;
    if (records.empty())
        return;
    ParticleArrays& p = *m_Particles;

    Vector3f gravity = m_InitialModule->GetGravity() * m_InitialModule->gravityModifier.scalar;
    if (settings.moveWithTransform != 1)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    const Matrix4x4f& emitterMatrix =
        settings.moveWithTransform != 0 ? state.emitterToSimulation : Matrix4x4f::identity;

    uint64_t total = 0;
    for (const ProceduralEmission& record : records)
        total += record.count;
    p.Resize(0);
    p.Reserve(size_t((total + 3 + 31) / 32 * 32));
    p.Resize(size_t(total));

    // Start values, record by record; groups of four that are all past their lifetime are skipped.
    // rangeStart[r] is the first particle of record r: on the stack below 2000 bytes, else from the
    // thread's temporary allocator (released on every exit with the array).
    constexpr size_t kStackRanges = 2000 / sizeof(size_t) - 1;
    size_t stackRanges[kStackRanges];
    dynamic_array<size_t> heapRanges(kMemTempAlloc);
    size_t* rangeStart = stackRanges;
    if (records.size() + 1 > kStackRanges)
    {
        heapRanges.resize_uninitialized(records.size() + 1);
        rangeStart = heapRanges.data();
    }
    size_t running = 0;
    for (size_t r = 0; r < records.size(); ++r)
    {
        const ProceduralEmission& record = records[r];
        rangeStart[r] = running;
        EmissionBatch batch;
        batch.time = record.cycleTime;
        batch.ageOffset = record.age;
        batch.indexBase = record.spreadOffset;
        batch.spacing = record.spacing;
        batch.count = record.count;
        batch.spreadCount = record.spreadCount;
        m_InitialModule->StartParticles(settings, p, emitterMatrix, state.emitterVelocity, batch, running);
    }
    rangeStart[records.size()] = running;
    p.Resize(running);
    if (running != 0 && m_ShapeModule.GetEnabled())
        m_ShapeModule.Emit(p, 0, emitterMatrix, state.shapeScale, true);

    // Closed form under constant gravity. The start routine left each particle's age in its
    // agePercent; the start speed takes the record's emission time and the same random number as
    // a stepped birth.
    const float duration = settings.lengthInSec;
    const MinMaxCurve& startSpeed = m_InitialModule->startSpeed;
    for (size_t r = 0; r < records.size(); ++r)
    {
        const float t = duration > 0.0f ? records[r].cycleTime / duration : 0.0f;
        for (size_t i = rangeStart[r]; i < rangeStart[r + 1]; ++i)
        {
            const float lifetime = 1.0f / p.invStartLifetime[i];
            const float age = p.agePercent[i] * 0.01f * lifetime;
            const float speed = startSpeed.Evaluate(t, ParticleRandom01(p.randomSeed[i] + kParticleRandomStartSpeed));
            for (int a = 0; a < 3; ++a)
            {
                const float v0 = p.velocity[a][i] * speed;
                p.position[a][i] += v0 * age + 0.5f * gravity[a] * age * age;
                p.velocity[a][i] = v0 + gravity[a] * age;
                p.animatedVelocity[a][i] = 0.0f;
            }
        }
    }
    // Every record is spent: the particles go on in the ordinary update.
    records.clear();

    size_t count = p.GetParticleCount();
    p.SweepDeadParticles(count, 0);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->ApplyProcedural(p, m_InitialModule->randomizeRotationDirection);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->ApplyProcedural(settings, state, p);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->ApplyProcedural(settings, state, p);
}
