#pragma once
// EmissionModule: how many particles are born over time and over distance.
// Constructed disabled, then Reset gives every member its default and sets enabled (true).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule() { Reset(); }

    void Reset();

    static const char* GetTypeString() { return "EmissionModule"; }

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
};
