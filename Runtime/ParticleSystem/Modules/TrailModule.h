#pragma once
// TrailModule: ribbons drawn behind the particles.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;

class TrailModule : public ParticleSystemModule
{
public:
    TrailModule() { Reset(); }

    void Reset();
    // Recomputes the frame's trail vertex count: a particle with n points counts 2n + 4, one
    // without points 0.
    void CountVertices(const ParticleArrays& particles);

    // The lifetime constant (a fraction of the particle's) into [0, 1].
    void CheckConsistency();
    static const char* GetTypeString() { return "TrailModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve lifetime;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;
    // A particle's trail disappears when the particle dies; without it, a dead particle stays (still)
    // until its trail holds no points.
    bool dieWithParticles = true;
    uint32_t vertexCount = 0;
};
