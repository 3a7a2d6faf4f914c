#pragma once
// VelocityModule: a velocity over each particle's life, added for the step only.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() { Reset(); }

    void Reset();

    static const char* GetTypeString() { return "VelocityModule"; }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
};
