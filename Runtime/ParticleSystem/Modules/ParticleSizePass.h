#pragma once
// The size passes of the size modules (size over lifetime, size by speed) over a system's render
// sizes: each axis multiplied by its curve's value for the particle, never by less than 0. One or
// three axes: three only when the particles have three-dimensional sizes, and then the axes use
// `curve`, `y` and `z` when the module separates axes, else `curve` for all three. The evaluation
// path of each curve (constant, polynomial forms, full curves) is chosen once per call.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleCurvePaths.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

// The factor of one curve at t with the particle's random number r.
inline float ParticleSizeFactor(const MinMaxCurve& curve, ParticleCurvePath path, float t, float r)
{
    const float v = EvaluateParticleCurve(curve, path, t, r);
    return v > 0.0f ? v : 0.0f;
}

inline ParticleCurvePath ParticleSizeCurvePath(const MinMaxCurve& curve)
{
    const MinMaxCurve* const one[1] = {&curve};
    return ChooseParticleCurvePath(one, 1);
}

// sizes[k][i] *= factor of axisCurves[k] for every live particle i and axis k (one axis without
// three-dimensional sizes); `timeOf(i)` is particle i's curve time.
template <class TimeOf>
void ApplyParticleSizeCurves(const MinMaxCurve* const axisCurves[3], uint32_t seedOffset,
                             const ParticleArrays& particles, float* const sizes[3], TimeOf timeOf)
{
    const size_t count = particles.GetParticleCount();
    if (count == 0 || sizes == nullptr || sizes[0] == nullptr)
        return;
    // Y and Z may be the very X array when the renderer keeps one size per particle.
    const int axes =
        particles.uses3DSize && sizes[1] != nullptr && sizes[2] != nullptr && sizes[1] != sizes[0] ? 3 : 1;
    ParticleCurvePath paths[3];
    bool allConstant = true;
    for (int k = 0; k < axes; ++k)
    {
        paths[k] = ParticleSizeCurvePath(*axisCurves[k]);
        allConstant = allConstant && paths[k] == ParticleCurvePath::kConstant;
    }
    // Constants cost one multiplication per entry.
    if (allConstant)
    {
        for (int k = 0; k < axes; ++k)
        {
            const float factor = axisCurves[k]->scalar > 0.0f ? axisCurves[k]->scalar : 0.0f;
            for (size_t i = 0; i < count; ++i)
                sizes[k][i] *= factor;
        }
        return;
    }
    const uint32_t* seeds = particles.randomSeed.data();
    for (size_t base = 0; base < count; base += 4)
    {
        const size_t n = count - base < 4 ? count - base : 4;
        float t[4], r[4];
        for (size_t j = 0; j < n; ++j)
        {
            t[j] = timeOf(base + j);
            r[j] = ParticleRandom01(seeds[base + j] + seedOffset);
        }
        for (int k = 0; k < axes; ++k)
            for (size_t j = 0; j < n; ++j)
                sizes[k][base + j] *= ParticleSizeFactor(*axisCurves[k], paths[k], t[j], r[j]);
    }
}

// The same for one particle's sizes (three when uses3DSize).
inline void ApplyParticleSizeCurvesSingle(const MinMaxCurve* const axisCurves[3], uint32_t seed,
                                          uint32_t seedOffset, bool uses3DSize, float t, float size[3])
{
    const float r = ParticleRandom01(seed + seedOffset);
    const int axes = uses3DSize ? 3 : 1;
    for (int k = 0; k < axes; ++k)
        size[k] *= ParticleSizeFactor(*axisCurves[k], ParticleSizeCurvePath(*axisCurves[k]), t, r);
}
