#pragma once
// RotationModule: the angular velocity of each particle over its life.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() { Reset(); }

    void Reset();

    // The step's part for the particles [from, to): the angular velocity at each particle's
    // normalized age (z, and x and y with separateAxes on 3D rotations; the sign each particle drew
    // against `randomizeRotationDirection`) is added to its rotational speed.
    void Update(ParticleArrays& particles, size_t from, size_t to, float randomizeRotationDirection) const;
    // After a closed-form rebuild: each particle turns by its lifetime times the integral of the
    // angular velocity from birth to its normalized age.
    void ApplyProcedural(ParticleArrays& particles, float randomizeRotationDirection) const;

    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes = false;
};
