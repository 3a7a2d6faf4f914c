#pragma once
// InitialModule: the start values of new particles: lifetime, speed, colour, size, rotation, gravity and the
// particle limit. Constructed disabled, then Reset gives every member its default and sets enabled (true).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule() { Reset(); }

    void Reset();
    // Re-seeds the generator from the system's random seed (after load and at restart).
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }

    static const char* GetTypeString() { return "InitialModule"; }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    MinMaxCurve gravityModifier;
    float randomizeRotationDirection = 0.0f;
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;
    Rand4 random;
};
