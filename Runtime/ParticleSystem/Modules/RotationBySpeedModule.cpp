/*
 * Adds an angular velocity, read from curves at a time that depends on how fast the particle
 * moves, to each particle's rotational speed. Transfer carries the stored members,
 * CheckConsistency keeps the two ends of the range apart, and Update divides by that width once
 * per call before it walks the particles.
 */
#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include <algorithm>
#include <cmath>
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

void RotationBySpeedModule::Reset()
{
    SetEnabled(false);
    const float defaults[3] = {0.0f, 0.0f, kDefaultParticleAngularVelocity};
    MinMaxCurve* axes[3] = {&x, &y, &curve};
    for (int a = 0; a < 3; ++a)
    {
        *axes[a] = MinMaxCurve();
        axes[a]->scalar = defaults[a];
        axes[a]->BuildOptimizedCurves();
    }
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
}

void RotationBySpeedModule::CheckConsistency()
{
    // The negated test is also true for a NaN range.y. With x = 2 and y = 2 the upper end becomes
    // 2.001.
    if (!(range.x + kRotationBySpeedMinimumRange < range.y))
        range.y = range.x + kRotationBySpeedMinimumRange;
}

void RotationBySpeedModule::Update(ParticleArrays& p, size_t from, size_t to, float randomizeRotationDirection) const
{
    if (!p.usesRotationalSpeed)
        return;
    const bool three = separateAxes && p.uses3DRotation;
    const MinMaxCurve* axes[3] = {&x, &y, &curve};
    // A range of (2, 6) gives scale 0.25 and offset -0.5, so a speed of 5 reads the curves at
    // 0.75.
    const float scale = 1.0f / (range.y - range.x);
    const float offset = -range.x * scale;
    for (size_t i = from; i < to; ++i)
    {
        float q = 0.0f;
        for (int a = 0; a < 3; ++a)
        {
            const float v = p.velocity[a][i] + p.animatedVelocity[a][i];
            q += v * v;
        }
        const float t = std::clamp(std::sqrt(q) * scale + offset, 0.0f, 1.0f);
        // The draw depends on the particle's seed alone, so the sign holds from step to step;
        // RotationModule uses the same seed offset and gets the same sign.
        const float sign =
            ParticleRandom01(p.randomSeed[i] + kParticleRandomRotationSign) > randomizeRotationDirection ? 1.0f : -1.0f;
        const float r = ParticleRandom01(p.randomSeed[i] + kParticleRandomRotationBySpeed);
        // Adding keeps what other modules put in; without three axes the loop starts at 2, the z
        // curve.
        for (int a = three ? 0 : 2; a < 3; ++a)
            p.rotationalSpeed[a][i] += sign * EvaluateRotationCurve(*axes[a], t, r);
    }
}

template <class TransferFunction> void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(range, "range");
    }
}

SK_INSTANTIATE_TRANSFER(RotationBySpeedModule)
