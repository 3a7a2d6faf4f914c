#pragma once
// ClampVelocityModule: limits the speed of each particle over its life.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() { Reset(); }

    void Reset();

    // A negative (or NaN) magnitude constant becomes 0.
    void CheckConsistency();
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
};
