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

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() { Reset(); }

    void Reset();
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }

    static const char* GetTypeString() { return "ForceModule"; }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool randomizePerFrame = false;
    Rand4 random;
};
