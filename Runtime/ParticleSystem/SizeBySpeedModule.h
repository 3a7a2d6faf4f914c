#pragma once
// SizeBySpeedModule: scales each particle's size by a curve of its speed. The speeds range.x and
// range.y (units per second) map to curve times 0 and 1; the factor is never negative.
//
// Serialized as "SizeBySpeedModule": the module base ("enabled"), "curve", "y", "z"
// (MinMaxCurve), "range" (Vector2f, meta flag 0x200000), "separateAxes" (bool), then aligned.
//
// Update runs inside the particle update jobs on arrays no other job writes; the module's own
// fields are only read there.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

struct ParticleSystemParticles;

// The meta flag of the "range" node.
constexpr uint32_t kSizeBySpeedRangeMetaFlags = 0x200000;
// CheckConsistency keeps range.x at least this far below range.y.
constexpr float kSizeBySpeedMinimumRange = 0.001f;

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    // Disabled; the three curves are the default MinMaxCurve switched to state 1 (the line of
    // value 1); range (0, 1); one curve for every axis.
    SizeBySpeedModule();
    // Back to the constructed values.
    void Reset();

    MinMaxCurve& GetCurve(int axis) { return axis == 0 ? m_Curve : axis == 1 ? m_Y : m_Z; }
    const MinMaxCurve& GetCurve(int axis) const { return axis == 0 ? m_Curve : axis == 1 ? m_Y : m_Z; }
    Vector2f GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }
    bool GetSeparateAxes() const { return m_SeparateAxes; }
    void SetSeparateAxes(bool separate) { m_SeparateAxes = separate; }

    // range.x becomes at most range.y - 0.001.
    void CheckConsistency();

    // Multiplies sizes[axis][i] for particles [fromIndex, toIndex) (three axes when the
    // particles use three-dimensional sizes, else sizes[0] only).
    void Update(const ParticleSystemParticles& particles, float* const sizes[3], size_t fromIndex,
                size_t toIndex) const;
    // The same for one particle: multiplies sizes[0], or sizes[0..2] when threeDimensional.
    void GetSizeMultiplier(const ParticleSystemParticles& particles, size_t index, bool threeDimensional,
                           float* sizes) const;

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    MinMaxCurve m_Curve;
    MinMaxCurve m_Y;
    MinMaxCurve m_Z;
    Vector2f m_Range;
    bool m_SeparateAxes;
};

// The random value in [0, 1) a size-by-speed curve of states 2 and 3 uses for a particle seed.
float SizeBySpeedRandom(uint32_t seed);
