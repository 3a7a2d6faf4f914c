#pragma once
// The colour passes of the colour modules (colour over lifetime, colour by speed) over a system's
// render colours: the module's MinMaxGradient for each particle multiplied into the particle's
// render colour. The gradient is turned into its tables once per call and the loop is chosen once
// by the gradient's state and its gradients' blend or fixed modes, so the per-particle loops hold
// no mode tests. Plain functions: they read the particles and the gradient and write the colours.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

// c * p / 255 rounded to the nearest integer per channel (255 leaves p as it is): the array form.
inline ColorRGBA32 MultiplyColorsRounded(ColorRGBA32 c, ColorRGBA32 p)
{
    auto channel = [](uint32_t a, uint32_t b)
    {
        const uint32_t x = a * b + 128;
        return uint8_t((x + (x >> 8)) >> 8);
    };
    return ColorRGBA32(channel(c.r, p.r), channel(c.g, p.g), channel(c.b, p.b), channel(c.a, p.a));
}

// ((c + 1) * p) >> 8 per channel (255 leaves p as it is; others may be one below the rounded
// product): the single-particle form.
inline ColorRGBA32 MultiplyColorsFast(ColorRGBA32 c, ColorRGBA32 p)
{
    auto channel = [](uint32_t a, uint32_t b) { return uint8_t(((a + 1) * b) >> 8); };
    return ColorRGBA32(channel(c.r, p.r), channel(c.g, p.g), channel(c.b, p.b), channel(c.a, p.a));
}

namespace ParticleColorPassDetail
{
// Four particles per step from index 0; `timeOf(i)` is particle i's gradient time, `evaluate(t, r,
// c)` the colours of four particles. Entries past the live count are neither read nor written.
template <class TimeOf, class Evaluate>
void RunColorLoop(const ParticleArrays& particles, uint32_t* colors, uint32_t seedOffset, TimeOf timeOf,
                  Evaluate evaluate)
{
    const size_t count = particles.GetParticleCount();
    const uint32_t* seeds = particles.randomSeed.data();
    for (size_t base = 0; base < count; base += 4)
    {
        const size_t n = count - base < 4 ? count - base : 4;
        float t[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (size_t k = 0; k < n; ++k)
        {
            t[k] = timeOf(base + k);
            r[k] = ParticleRandom01(seeds[base + k] + seedOffset);
        }
        ColorRGBA32 c[4];
        evaluate(t, r, c);
        for (size_t k = 0; k < n; ++k)
        {
            ColorRGBA32 p;
            p.SetUInt32(colors[base + k]);
            colors[base + k] = MultiplyColorsRounded(c[k], p).GetUInt32();
        }
    }
}

template <bool kMinBlend, bool kMaxBlend>
void EvaluateTwoTables(const GradientSampleTable tables[2], const float t[4], const float r[4],
                       ColorRGBA32 c[4])
{
    ColorRGBA32 low[4], high[4];
    if constexpr (kMinBlend)
        EvaluateOptimizedBlend(tables[1], t, low);
    else
        EvaluateOptimizedFixed(tables[1], t, low);
    if constexpr (kMaxBlend)
        EvaluateOptimizedBlend(tables[0], t, high);
    else
        EvaluateOptimizedFixed(tables[0], t, high);
    for (int k = 0; k < 4; ++k)
        c[k] = Lerp8(low[k], high[k], RandomToWeight8(r[k]));
}
} // namespace ParticleColorPassDetail

// Multiplies colors[i] (packed r, g, b, a) of every live particle by `gradient` at timeOf(i) with
// the particle's random number ParticleRandom01(randomSeed + seedOffset).
template <class TimeOf>
void ApplyParticleColorGradient(const MinMaxGradient& gradient, uint32_t seedOffset,
                                const ParticleArrays& particles, uint32_t* colors, TimeOf timeOf)
{
    using namespace ParticleColorPassDetail;
    if (particles.GetParticleCount() == 0 || colors == nullptr)
        return;
    GradientSampleTable tables[2];
    const bool maxBlend = gradient.maxGradient.GetMode() == kGradientModeBlend;
    const bool minBlend = gradient.minGradient.GetMode() == kGradientModeBlend;
    if (gradient.minMaxState == kMMGGradient)
    {
        gradient.Prepare(tables);
        if (maxBlend)
            RunColorLoop(particles, colors, seedOffset, timeOf,
                         [&](const float* t, const float*, ColorRGBA32* c)
                         { EvaluateOptimizedBlend(tables[0], t, c); });
        else
            RunColorLoop(particles, colors, seedOffset, timeOf,
                         [&](const float* t, const float*, ColorRGBA32* c)
                         { EvaluateOptimizedFixed(tables[0], t, c); });
        return;
    }
    if (gradient.minMaxState == kMMGRandomBetweenTwoGradients)
    {
        gradient.Prepare(tables);
        auto run = [&](auto evaluate) { RunColorLoop(particles, colors, seedOffset, timeOf, evaluate); };
        if (minBlend && maxBlend)
            run([&](const float* t, const float* r, ColorRGBA32* c)
                { EvaluateTwoTables<true, true>(tables, t, r, c); });
        else if (minBlend)
            run([&](const float* t, const float* r, ColorRGBA32* c)
                { EvaluateTwoTables<true, false>(tables, t, r, c); });
        else if (maxBlend)
            run([&](const float* t, const float* r, ColorRGBA32* c)
                { EvaluateTwoTables<false, true>(tables, t, r, c); });
        else
            run([&](const float* t, const float* r, ColorRGBA32* c)
                { EvaluateTwoTables<false, false>(tables, t, r, c); });
        return;
    }
    // A constant colour, a blend of two colours, or the maximum gradient at the random number.
    RunColorLoop(particles, colors, seedOffset, timeOf,
                 [&](const float* t, const float* r, ColorRGBA32* c) { gradient.Evaluate4(t, r, c); });
}
