#pragma once
// LightsModule: lights attached to a share of the particles.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

struct ParticleSystemRuntimeState;

class LightsModule : public ParticleSystemModule
{
public:
    LightsModule() { Reset(); }

    void Reset();
    // Re-seeds the generator and restarts its counter.
    void ResetRandom(uint32_t seed)
    {
        random.SetSeed(seed);
        counter = 0;
    }
    // Destroys the light entries it created (before the module is destroyed).
    void DestroyLightEntries();
    // Releases the shared object the update left in the runtime state.
    static void ReleaseFrameData(ParticleSystemRuntimeState& state);

    static const char* GetTypeString() { return "LightsModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t lightID = 0;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    Rand random;
    uint32_t counter = 0;
};
