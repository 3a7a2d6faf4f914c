/*
 * Multiplies particle sizes by a curve read at each particle's speed. The batch and
 * single-particle paths share the same speed mapping and curve lookup, so they agree on the
 * factor. Random curves draw from the particle's seed instead of a running generator, which keeps
 * a particle's random value the same from call to call. Sizes are multiplied in place, so running
 * either path twice on the same values applies the factor twice.
 */
#include "Runtime/ParticleSystem/SizeBySpeedModule.h"
#include <algorithm>
#include <cmath>
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
// This module's own offset of the seed; the two mixing constants are the particle system's.
constexpr uint32_t kSizeBySpeedSeedOffset = 0xF3857F6Fu;
constexpr uint32_t kRandomMultiplier = 0x6AB51B9Du;
constexpr uint32_t kRandomIncrement = 0xEE15A752u;
// The float whose bits are 0x34000001: a little above 2^-23.
constexpr float kRandomScale = 1.1920930e-07f;

// t = speed * scale + offset maps the speed range to [0, 1]. The range is made consistent first,
// so a stored range with x >= y never divides by zero or by a negative width; a width that still
// rounds to nothing (huge speeds) turns the mapping into a step at range.x.
struct SpeedToTime
{
    float scale = 0.0f;
    float offset = 0.0f;
    float step = 0.0f;
    bool stepped = false;

    explicit SpeedToTime(Vector2f range)
    {
        // A range of (5, 5) becomes about (4.999, 5), so speed 5 still maps to 1.
        range.x = std::min(range.x, range.y - kSizeBySpeedMinimumRange);
        const float width = range.y - range.x;
        // At (1000000, 1000000) the 0.001 is lost to float rounding and the width is 0. The
        // negated test also sends a NaN width to the step.
        if (!(width > 0.0f) || !std::isfinite(1.0f / width))
        {
            stepped = true;
            step = range.x;
            return;
        }
        scale = 1.0f / width;
        // For range (2, 6) the scale is 0.25 and the offset -0.5, so speed 3 gives t = 0.25.
        offset = -(range.x * scale);
    }
    float operator()(float speed) const
    {
        if (stepped)
            return speed > step ? 1.0f : 0.0f;
        const float t = speed * scale + offset;
        // NaN speeds land on 0.
        return t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
    }
};

float Speed(const ParticleSystemParticles& particles, size_t i)
{
    // Speed covers both the simulated and the animated velocity; they are added per axis before
    // the length is taken, so opposite motions cancel.
    const float x = particles.velocity[0][i] + particles.animatedVelocity[0][i];
    const float y = particles.velocity[1][i] + particles.animatedVelocity[1][i];
    const float z = particles.velocity[2][i] + particles.animatedVelocity[2][i];
    return std::sqrt(x * x + y * y + z * z);
}

float CurveFactor(const MinMaxCurve& curve, float t, const ParticleSystemParticles& particles, size_t i)
{
    // A constant needs neither the time nor a random value. Negative values are cut to 0 here as
    // below, so a size never changes sign.
    if (curve.minMaxState == kMMCScalar)
        return std::max(curve.scalar, 0.0f);
    const bool random = curve.minMaxState == kMMCTwoCurves || curve.minMaxState == kMMCTwoConstants;
    // Without a seed array, random curves are evaluated with r = 0.
    const float r =
        random && particles.randomSeed != nullptr ? SizeBySpeedRandom(particles.randomSeed[i]) : 0.0f;
    return std::max(curve.Evaluate(t, r), 0.0f);
}
} // namespace

float SizeBySpeedRandom(uint32_t seed)
{
    // The unsigned arithmetic wraps by definition, so any seed is valid input.
    uint32_t x = seed + kSizeBySpeedSeedOffset;
    x ^= x << 11;
    x ^= x >> 8;
    const uint32_t w = seed * kRandomMultiplier + kRandomIncrement;
    // The mask keeps 23 bits, which a float holds exactly, so the conversion itself does not
    // round.
    return float((w ^ (w >> 19) ^ x) & 0x7FFFFFu) * kRandomScale;
}

SizeBySpeedModule::SizeBySpeedModule() : m_Range(0.0f, 1.0f), m_SeparateAxes(false)
{
    Reset();
}

void SizeBySpeedModule::Reset()
{
    SetEnabled(false);
    // Assigning a whole default curve first also discards any keys or scalar set earlier.
    for (MinMaxCurve* curve : {&m_Curve, &m_Y, &m_Z})
    {
        *curve = MinMaxCurve();
        curve->minMaxState = kMMCCurve;
    }
    m_Range = Vector2f(0.0f, 1.0f);
    m_SeparateAxes = false;
}

void SizeBySpeedModule::CheckConsistency()
{
    // The upper end wins: (3, 2) becomes (1.999, 2). SetRange does not do this, but SpeedToTime
    // applies the same bound to its own copy.
    m_Range.x = std::min(m_Range.x, m_Range.y - kSizeBySpeedMinimumRange);
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* const sizes[3],
                               size_t fromIndex, size_t toIndex) const
{
    const SpeedToTime toTime(m_Range);
    const int axes = particles.usesThreeDimensionalSize ? 3 : 1;
    // Clamping keeps the loop inside the particle arrays; a start at or past the end does nothing.
    toIndex = std::min(toIndex, particles.count);
    // Four particles per step: the speeds first, then each axis over the four.
    for (size_t base = fromIndex; base < toIndex; base += 4)
    {
        // The last group may be short: ten particles from index 0 run as 4, 4 and 2.
        const size_t n = std::min<size_t>(4, toIndex - base);
        float t[4];
        for (size_t k = 0; k < n; ++k)
            t[k] = toTime(Speed(particles, base + k));
        for (int axis = 0; axis < axes; ++axis)
        {
            // Without separate axes the first curve drives all three sizes, which keeps their
            // proportions.
            const MinMaxCurve& curve = m_SeparateAxes ? GetCurve(axis) : m_Curve;
            for (size_t k = 0; k < n; ++k)
                sizes[axis][base + k] *= CurveFactor(curve, t[k], particles, base + k);
        }
    }
}

void SizeBySpeedModule::GetSizeMultiplier(const ParticleSystemParticles& particles, size_t index,
                                          bool threeDimensional, float* sizes) const
{
    // The range mapping is rebuilt on each call, whereas Update builds it once for its whole span.
    const float t = SpeedToTime(m_Range)(Speed(particles, index));
    const int axes = threeDimensional ? 3 : 1;
    for (int axis = 0; axis < axes; ++axis)
        sizes[axis] *= CurveFactor(m_SeparateAxes ? GetCurve(axis) : m_Curve, t, particles, index);
}

template <class TransferFunction> void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    // The remap pass visits the curves alone; the base fields, range and flag are left out of it.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Curve, "curve");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
    }
    else
    {
        // The order of these calls is the serialized layout, so moving one changes the format.
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_Range, "range", kSizeBySpeedRangeMetaFlags);
        transfer.Transfer(m_SeparateAxes, "separateAxes");
        transfer.Align();
    }
}

// The template body lives in this source file, so its instantiations have to be made here.
SK_INSTANTIATE_TRANSFER(SizeBySpeedModule)
