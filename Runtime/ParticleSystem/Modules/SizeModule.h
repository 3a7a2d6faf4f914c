#pragma once
// SizeModule (size over lifetime): multiplies each particle's drawn size by `curve` at the
// particle's normalized age (not clamped), per axis with `y` and `z` when `separateAxes` is set
// and the particles have three-dimensional sizes (ParticleSizePass.h). Negative values give size
// 0. It never changes the particle data: Apply multiplies the renderer's size copies, ApplySingle
// one particle's copied sizes. All axes use one random number per particle, fixed for its life.
//
// Serialized as "SizeModule": the module base ("enabled"), "curve", "y", "z" (MinMaxCurve),
// "separateAxes" (bool), then aligned.
//
// Apply runs on a geometry job and ApplySingle on trail or light jobs; both only read the module,
// whose fields the main thread changes only after those jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleRecord;

// The seed offset of the size-over-lifetime random number.
constexpr uint32_t kParticleRandomSizeOverLifetime = 0x8D2C8431u;

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() { Reset(); }

    // Disabled, one curve for all axes; each curve the default MinMaxCurve switched to state 1
    // without rebuilding its polynomial forms (the line of value 1).
    void Reset();

    // sizes[0..2]: the render size arrays X, Y, Z (Y and Z used only with three-dimensional
    // sizes); t = agePercent * 0.01.
    void Apply(const ParticleArrays& particles, float* const sizes[3]) const;
    // size[0], or size[0..2] when uses3DSize; t = (startLifetime - remainingLifetime) /
    // startLifetime (0 for a start lifetime of 0 or an infinite one).
    void ApplySingle(const ParticleRecord& particle, bool uses3DSize, float size[3]) const;

    // The curve of axis 0, 1 or 2.
    const MinMaxCurve& GetAxisCurve(int axis) const
    {
        return !separateAxes || axis == 0 ? curve : (axis == 1 ? y : z);
    }

    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    bool separateAxes = false;
};
