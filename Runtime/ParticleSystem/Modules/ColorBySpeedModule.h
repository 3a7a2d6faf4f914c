#pragma once
// ColorBySpeedModule: multiplies each particle's drawn colour by `gradient` at the particle's speed
// mapped through `range` (ParticleSpeedRange.h: range.x gives 0, range.y gives 1, limited to
// [0, 1]; an empty range written after loading is a step at range.x). Like ColorModule it changes
// only the renderer's copies; it runs after the colour-over-lifetime module.
//
// Serialized as "ColorBySpeedModule": the module base ("enabled"), "gradient" (MinMaxGradient),
// "range" (Vector2f, meta flag 0x200000); CheckConsistency runs after every read.
//
// Apply runs on a geometry job and ApplySingle on trail or light jobs; both only read the module,
// whose fields the main thread changes only after those jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleRecord;

// The seed offset of the colour-by-speed random number.
constexpr uint32_t kParticleRandomColorBySpeed = 0x40EB95E4u;

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() { Reset(); }

    // Disabled, gradient state 1, range (0, 1); the gradients and colours stay as they are.
    void Reset();
    // range.x at most range.y - 0.001.
    void CheckConsistency();

    // colors[i] (packed r, g, b, a, one per live particle) times the module's colour, rounded.
    void Apply(const ParticleArrays& particles, uint32_t* colors) const;
    // The same for one particle with the fast product.
    void ApplySingle(const ParticleRecord& particle, ColorRGBA32& color) const;

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f};
};
