#pragma once
// NoiseModule: turbulence applied to the particles' positions.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class NoiseModule : public ParticleSystemModule
{
public:
    NoiseModule() { Reset(); }

    void Reset();
    // Restarts the scrolling of the noise field.
    void ResetOffset() { scrollOffset = 0.0f; }

    static const char* GetTypeString() { return "NoiseModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    float scrollOffset = 0.0f;
};
