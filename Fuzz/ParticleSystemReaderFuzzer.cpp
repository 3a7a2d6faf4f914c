// Reads arbitrary bytes as a particle system's stored fields (first byte: mode; bit 0 the other
// byte order, bit 1 the converting reader against the system's own type tree). After the read
// every checked value must lie in its range, what was read must write and read back the same
// bytes, and the playback queries over the read settings (the sub-emitter lifetime walk, whose
// references point anywhere, and the closed-form test) must end.
#include <cmath>
#include <cstdint>
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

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
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ParticleSystem* system = fuzzing::ReadNewObject<ParticleSystem>(data + 1, size - 1, data[0]);
    CheckInvariants(*system);
    fuzzing::CheckWritesBackUnchanged(*system);
    const float lifetime = system->SubEmitterLifetime(system->GetInitialModule().startLifetime.FindMinMax().y);
    (void)lifetime;
    (void)system->CanSimulateProcedurally();
    Object::DestroyAndFree(system);
    return 0;
}
