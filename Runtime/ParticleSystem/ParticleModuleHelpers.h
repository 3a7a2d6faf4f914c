#pragma once
// Small operations of the particle core that the modules and the particle storage call: queuing a
// sub-emitter emission for one particle, a particle's world-space position and velocity, the
// matrices between a module's space and the simulation space, and the mapping of a value range
// onto 0..1. All of them run on the thread that updates the system and touch only that system.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Vector3f.h"

class EmissionModule;
class Matrix4x4f;
class ParticleArrays;
struct EmissionState;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// Position and velocity (velocity + animated velocity) of particle `index` in world space.
void GetParticleWorldPositionAndVelocity(Vector3f& position, Vector3f& velocity,
                                         const ParticleSystemSettings& settings,
                                         const ParticleSystemRuntimeState& state,
                                         const ParticleArrays& particles, size_t index);

// The particles a collision or death sub-emitter emits: 0 without bursts; else drawn from the first
// burst's minimum and maximum (one draw of `timing`'s generator).
int32_t CountBurstEvent(EmissionState& timing, const EmissionModule& entry);

// Queues a sub-emitter request for particle `particleIndex`: kind 0 birth, 1 collision, 2 death;
// `subEmitterIndex` counts within its kind (the record index adds the birth records for collision
// and death, and the collision records for death). The birth count is the target's distance and
// time emission over [max(cycleTime - stepLength, 0), cycleTime] of `duration`, advancing
// `timing`. Nothing is queued for a count of 0 or when the request list is full.
void TriggerSubEmitter(EmissionState& timing, const EmissionModule& entry,
                       const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state,
                       const ParticleArrays& particles, int32_t kind, int32_t subEmitterIndex,
                       size_t particleIndex, float cycleTime, float stepLength, float duration);

// Spaces: 1 world, 0 local. True (with the 3x3 of localToWorld for a world simulation, else of
// worldToLocal) when exactly one of them is world; else the identity and false.
bool GetSpaceConversionMatrix(Matrix3x3f& out, int32_t simulationSpace, int32_t moduleSpace,
                              const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal);
bool GetSpaceConversionMatrices(Matrix3x3f& moduleToSimulation, Matrix3x3f& simulationToModule,
                                int32_t simulationSpace, int32_t moduleSpace, const Matrix4x4f& localToWorld,
                                const Matrix4x4f& worldToLocal);

// x * scale + offset maps a to 0 and b to 1.
struct RangeMapping
{
    float scale;
    float offset;
};
RangeMapping RangeToUnitMapping(float a, float b);
