#pragma once
// UVModule: the texture-sheet frame of each particle over its life.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class UVModule : public ParticleSystemModule
{
public:
    UVModule() { Reset(); }

    void Reset();

    // Tiles of at least 1 on each axis.
    void CheckConsistency();
    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    // The probabilities in [0, 1] that a particle's texture is mirrored horizontally and
    // vertically (the billboards' random flipping); not part of the stored form.
    float flipU = 0.0f;
    float flipV = 0.0f;
};
