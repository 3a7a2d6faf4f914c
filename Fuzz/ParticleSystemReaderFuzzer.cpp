// Reads arbitrary bytes as a particle system's stored fields (first byte: mode; bit 0 the other
// byte order, bit 1 the converting reader against the system's own type tree). After the read
// every checked value must lie in its range, what was read must write and read back the same
// bytes, the playback queries over the read settings (the sub-emitter lifetime walk, whose
// references point anywhere, and the closed-form test) must end, and the render-time passes of the
// colour, size and sheet modules and the trail ribbons over a few particles must stay finite and
// within their arrays.
#include <cmath>
#include <cstdint>
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Objects/Object.h"
#include <vector>
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleTrailGeometryJob.h"

namespace
{
using fuzzing::Check;

bool Within(float value, float low, float high)
{
    return value >= low && value <= high;
}

void CheckInvariants(ParticleSystem& system)
{
    const ParticleSystemSettings& settings = system.GetSettings();
    Check(Within(settings.lengthInSec, kMinLengthInSec, kMaxLengthInSec));
    Check(Within(settings.simulationSpeed, 0.0f, kMaxSimulationSpeed));
    Check(settings.startDelay.scalar >= 0.0f);
    Check(settings.looping || !settings.prewarm);
    Check(system.GetEmissionModule().GetBurstCount() >= 0 &&
          system.GetEmissionModule().GetBurstCount() <= EmissionModule::kMaxBursts);
    Check(system.GetInitialModule().maxNumParticles >= 0);
    Check(system.GetUVModule().tilesX >= 1 && system.GetUVModule().tilesY >= 1);
    Check(system.GetInheritVelocityModule().mode == 0 || system.GetInheritVelocityModule().mode == 1);
    Check(system.GetCollisionModule().type == 0 || system.GetCollisionModule().type == 1);
    Check(system.GetCollisionModule().quality >= 0 && system.GetCollisionModule().quality <= 2);
    Check(system.GetTriggerModule().radiusScale >= kMinTriggerRadiusScale);
    Check(Within(system.GetTrailModule().lifetime.scalar, 0.0f, 1.0f));
    Check(system.GetState().proceduralBlocked);
    // NaN ends stay as they are; otherwise the lower end lies at least 0.001 below the upper one.
    for (const Vector2f& range : {system.GetColorBySpeedModule().range, system.GetSizeBySpeedModule().range})
        Check(!(range.x > range.y - 0.001f));
    const UVModule& uv = system.GetUVModule();
    Check(uv.animationType == 0 || uv.animationType == 1);
    Check(uv.cycles >= 1.0f && uv.cycles == std::trunc(uv.cycles));
    Check(uv.rowIndex >= 0 && uv.rowIndex < uv.tilesY);
    Check(Within(uv.flipU, 0.0f, 1.0f) && Within(uv.flipV, 0.0f, 1.0f));
    Check(Within(uv.frameOverTime.scalar, 0.0f, 0.9999f) && Within(uv.startFrame.scalar, 0.0f, 0.9999f));
    const TrailModule& trail = system.GetTrailModule();
    Check(Within(trail.ratio, 0.0f, 1.0f) && trail.minVertexDistance >= 0.0f && trail.widthOverTrail.scalar >= 0.0f);
}

// The read modules' passes over five moving particles of different ages, each with a short trail.
void RunRenderPasses(ParticleSystem& system)
{
    constexpr size_t kParticles = 5;
    ParticleArrays particles;
    particles.Reserve(8);
    particles.Resize(kParticles);
    particles.SetUses3DSize(true);
    particles.SetUsesTrails(true);
    for (size_t i = 0; i < kParticles; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][i] = float(i) + float(a);
            particles.velocity[a][i] = float(i * 3 + size_t(a)) - 4.0f;
            particles.animatedVelocity[a][i] = 0.5f;
            particles.size[a][i] = 1.0f + float(a);
        }
        particles.color[i] = 0xFF808080u + uint32_t(i);
        particles.randomSeed[i] = uint32_t(i) * 2654435761u;
        particles.agePercent[i] = float(i) * 25.0f;
        particles.invStartLifetime[i] = 0.5f;
        ParticleTrails& trails = particles.trails;
        trails.count[i] = int32_t(i % 3);
        trails.start[i] = 0;
        trails.head[i] = trails.count[i] - 1;
        for (int32_t k = 0; k < trails.count[i]; ++k)
            trails.points[i * trails.pointsPerParticle + size_t(k)] =
                ParticleTrailPoint{{float(k), float(i), 0.0f, 0.0f}};
    }
    uint32_t colors[8] = {};
    float sizes[3][8] = {};
    float frames[8] = {};
    for (size_t i = 0; i < kParticles; ++i)
        colors[i] = particles.color[i];
    float* const sizePointers[3] = {sizes[0], sizes[1], sizes[2]};
    for (auto& axis : sizes)
        for (float& value : axis)
            value = 1.0f;
    system.GetColorModule().Apply(particles, colors);
    system.GetColorBySpeedModule().Apply(particles, colors);
    system.GetSizeModule().Apply(particles, sizePointers);
    system.GetSizeBySpeedModule().Apply(particles, sizePointers);
    system.GetUVModule().EvaluateFrames(particles, frames);
    for (size_t i = 0; i < kParticles; ++i)
    {
        Check(!(frames[i] < 0.0f) && !(frames[i] >= 1.0f));
        for (auto& axis : sizes)
            Check(!(axis[i] < 0.0f));
    }

    TrailModule& trail = system.GetTrailModule();
    trail.ComputeVertexCount(particles);
    ParticleTrailGeometryJob job;
    job.renderData.particles = &particles;
    job.renderData.trailModule = &trail;
    job.renderData.sizeModule = &system.GetSizeModule();
    job.renderData.colorModule = &system.GetColorModule();
    std::vector<TrailVertex> vertices(trail.vertexCount + 1);
    Check(WriteParticleTrailVertices(job, vertices.data(), trail.vertexCount) == trail.vertexCount);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ParticleSystem* system = fuzzing::ReadNewObject<ParticleSystem>(data + 1, size - 1, data[0]);
    CheckInvariants(*system);
    RunRenderPasses(*system);
    fuzzing::CheckWritesBackUnchanged(*system);
    const float lifetime = system->SubEmitterLifetime(system->GetInitialModule().startLifetime.FindMinMax().y);
    (void)lifetime;
    (void)system->CanSimulateProcedurally();
    Object::DestroyAndFree(system);
    return 0;
}
