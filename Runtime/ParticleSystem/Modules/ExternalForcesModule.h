#pragma once
// ExternalForcesModule: the scene's force fields acting on the particles.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

struct ParticleSystemRuntimeState;

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() { Reset(); }

    void Reset();
    // Frees the force-field snapshot of the update (kept in the runtime state).
    static void ReleaseFrameData(ParticleSystemRuntimeState& state);

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float multiplier = 1.0f;
};
