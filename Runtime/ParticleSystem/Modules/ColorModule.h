#pragma once
// ColorModule: tints each particle over its life.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() { Reset(); }

    void Reset();

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxGradient gradient;
};
