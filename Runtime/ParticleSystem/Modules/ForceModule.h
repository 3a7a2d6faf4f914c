#pragma once
// ForceModule: a force over each particle's life, integrated into its velocity.
// Constructed disabled, then Reset gives every member its default and sets enabled (false); Reset leaves
// enabled as it finds it. Read by the particle update job; changed on the main thread only after the jobs
// completed. Update advances `random`, so two updates of one system never run at the same time (the
// core runs one update job per system).
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// The offset added to a particle's random seed for the generator of its three blend numbers.
constexpr uint32_t kParticleRandomForce = 0x12460F3Bu;

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() { Reset(); }

    void Reset();
    // Seeds the per-update blend numbers (stream k with seed + 367 k).
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }

    // The step's part for the particles [from, to): the velocity grows by the force at each
    // particle's normalized age (turned into the simulation space when the module's space differs)
    // times dt. With randomizePerFrame every group of four particles from `from` on takes three
    // four-wide draws of `random` (x, y, z; slot k for particle i + k), whatever the curves.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t from, size_t to, float dt);
    // After a closed-form rebuild: each particle's velocity grows by its lifetime times the
    // integral of the force over its normalized age, its position by the lifetime squared times
    // the double integral (the particle's own blend numbers, never `random`).
    void ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleArrays& particles) const;
    // The box the module's displacement spans over a life of `maxLifetime` seconds, in the local
    // space of a system whose world-to-local matrix is `worldToLocal`; 0 is inside it.
    void CalculateProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& worldToLocal,
                                   float maxLifetime) const;

    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    Rand4 random;
};
