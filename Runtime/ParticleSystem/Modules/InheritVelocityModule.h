#pragma once
// InheritVelocityModule: the share of the emitter's velocity that particles take.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class InheritVelocityModule : public ParticleSystemModule
{
public:
    InheritVelocityModule() { Reset(); }

    void Reset();

    // A mode other than 0 (initial) or 1 (current) becomes 0.
    void CheckConsistency();
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t mode = 0;
    MinMaxCurve curve;
};
