#pragma once
// ColorModule (colour over lifetime): multiplies each particle's drawn colour by `gradient` at the
// particle's normalized age (not clamped). It never changes the particle data: Apply multiplies the
// renderer's copy of the colours, ApplySingle one particle's copied colour. The particle's random
// number (states 2, 3 and the random-colour state) is fixed for its life.
//
// Serialized as "ColorModule": the module base ("enabled"), "gradient" (MinMaxGradient).
//
// Apply runs on a geometry job and ApplySingle on trail or light jobs; both only read the module,
// whose fields the main thread changes only after those jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleRecord;

// The seed offset of the colour-over-lifetime random number.
constexpr uint32_t kParticleRandomColorOverLifetime = 0x591BC05Cu;

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() { Reset(); }

    // Disabled, gradient state 1; the gradients and colours stay as they are.
    void Reset();

    // colors[i] (packed r, g, b, a, one per live particle) times the module's colour, rounded:
    // t = agePercent * 0.01.
    void Apply(const ParticleArrays& particles, uint32_t* colors) const;
    // The same for one particle with the fast product: t = (startLifetime - remainingLifetime) /
    // startLifetime (0 for a start lifetime of 0 or an infinite one).
    void ApplySingle(const ParticleRecord& particle, ColorRGBA32& color) const;

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxGradient gradient;
};
