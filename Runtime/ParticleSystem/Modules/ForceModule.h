#pragma once
// ForceModule: a force over each particle's life, integrated into its velocity.
// Constructed disabled, then Reset gives every member its default and sets enabled (false); Reset leaves
// enabled as it finds it. Read by the particle update job; changed on the main thread only after the jobs
// completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() { Reset(); }

    void Reset();
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }

    // The step's part for the particles [from, to): the velocity grows by the force at each
    // particle's normalized age times dt.
    void Update(ParticleArrays& particles, size_t from, size_t to, float dt) const;
    // After a closed-form rebuild: each particle's velocity grows by its lifetime times the
    // integral of the force over its normalized age, its position by the lifetime squared times
    // the double integral.
    void ApplyProcedural(ParticleArrays& particles) const;

    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool randomizePerFrame = false;
    Rand4 random;
};
