#pragma once
// VelocityModule: a velocity over each particle's life, added for the step only.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() { Reset(); }

    void Reset();

    // The step's part for the particles [from, to): the velocity at each particle's normalized age
    // is added to its animated velocity (the part the step moves by and then forgets).
    void Update(ParticleArrays& particles, size_t from, size_t to) const;
    // After a closed-form rebuild: each particle moves by its lifetime times the integral of the
    // velocity from birth to its normalized age, and its animated velocity is the one at its age.
    void ApplyProcedural(ParticleArrays& particles) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
};
