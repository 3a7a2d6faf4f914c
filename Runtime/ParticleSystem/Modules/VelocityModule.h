#pragma once
// VelocityModule: a velocity over each particle's life, added for the step only.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// The offset added to a particle's random seed for the generator of its three blend numbers.
constexpr uint32_t kParticleRandomVelocity = 0xE0FBD834u;

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() { Reset(); }

    void Reset();

    // The step's part for the particles [from, to): the velocity at each particle's normalized age
    // (turned into the simulation space when the module's space differs) is added to its animated
    // velocity, which the step moves by and then forgets.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t from, size_t to) const;
    // After a closed-form rebuild: each particle moves by its lifetime times the integral of the
    // velocity from birth to its normalized age, and its animated velocity is the one at its age.
    void ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleArrays& particles) const;
    // The box the module's displacement spans over a life of `maxLifetime` seconds, in the local
    // space of a system whose world-to-local matrix is `worldToLocal`; 0 is inside it.
    void CalculateProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& worldToLocal,
                                   float maxLifetime) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
};
