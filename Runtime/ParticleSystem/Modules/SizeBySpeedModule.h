#pragma once
// SizeBySpeedModule: multiplies each particle's drawn size by `curve` at the particle's speed
// mapped through `range` (ParticleSpeedRange.h: range.x gives 0, range.y gives 1, limited to
// [0, 1]; an empty range written after loading is a step at range.x, never a division by zero),
// per axis with `y` and `z` when `separateAxes` is set and the particles have three-dimensional
// sizes. Negative values give size 0. Like SizeModule it changes only the renderer's copies; it
// runs after the size-over-lifetime module.
//
// Serialized as "SizeBySpeedModule": the module base ("enabled"), "curve", "y", "z"
// (MinMaxCurve), "range" (Vector2f, meta flag 0x200000), "separateAxes" (bool), then aligned;
// CheckConsistency runs after every read.
//
// Apply runs on a geometry job and ApplySingle on trail or light jobs; both only read the module,
// whose fields the main thread changes only after those jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleRecord;

// The seed offset of the size-by-speed random number.
constexpr uint32_t kParticleRandomSizeBySpeed = 0xF3857F6Fu;

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() { Reset(); }

    // Disabled, one curve for all axes, range (0, 1); each curve the default MinMaxCurve switched
    // to state 1 without rebuilding its polynomial forms (the line of value 1).
    void Reset();
    // range.x at most range.y - 0.001.
    void CheckConsistency();

    // sizes[0..2]: the render size arrays X, Y, Z (Y and Z used only with three-dimensional
    // sizes).
    void Apply(const ParticleArrays& particles, float* const sizes[3]) const;
    // size[0], or size[0..2] when uses3DSize.
    void ApplySingle(const ParticleRecord& particle, bool uses3DSize, float size[3]) const;

    // The curve of axis 0, 1 or 2.
    const MinMaxCurve& GetAxisCurve(int axis) const
    {
        return !separateAxes || axis == 0 ? curve : (axis == 1 ? y : z);
    }

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    Vector2f range{0.0f, 1.0f};
    bool separateAxes = false;
};
