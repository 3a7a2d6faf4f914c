/*
 * Turns particles by an angular velocity that follows their normalized age. Update adds the
 * velocity of the current age to the rotational speed for a stepped simulation, while
 * ApplyProcedural adds the whole angle turned since birth in one go, from the integrals of the
 * same curves. Both take sign and blend number from the particle's seed, so the two ways agree for
 * a particle.
 */
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include <algorithm>
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void RotationModule::Reset()
{
    SetEnabled(false);
    const float defaults[3] = {0.0f, 0.0f, kDefaultParticleAngularVelocity};
    MinMaxCurve* axes[3] = {&x, &y, &curve};
    for (int a = 0; a < 3; ++a)
    {
        *axes[a] = MinMaxCurve();
        axes[a]->scalar = defaults[a];
        // Comes after the scalar is set, so that it builds from the new value.
        axes[a]->BuildOptimizedCurves();
    }
    separateAxes = false;
}

float EvaluateRotationCurve(const MinMaxCurve& curve, float t, float r)
{
    return curve.Evaluate(t, r);
}

namespace
{
float RotationAge(const ParticleArrays& p, size_t i)
{
    // An age of 50 percent gives 0.5; the clamp keeps the curve time in 0..1.
    return std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
}

float RotationSign(const ParticleArrays& p, size_t i, float randomizeRotationDirection)
{
    // With an amount of 0.25 a draw of 0.6 gives 1 and a draw of 0.1 gives -1.
    return ParticleRandom01(p.randomSeed[i] + kParticleRandomRotationSign) > randomizeRotationDirection ? 1.0f
                                                                                                        : -1.0f;
}
} // namespace

void RotationModule::Update(ParticleArrays& p, size_t from, size_t to, float randomizeRotationDirection) const
{
    if (!p.usesRotationalSpeed)
        return;
    const bool three = separateAxes && p.uses3DRotation;
    const MinMaxCurve* axes[3] = {&x, &y, &curve};
    for (size_t i = from; i < to; ++i)
    {
        const float age = RotationAge(p, i);
        const float sign = RotationSign(p, i, randomizeRotationDirection);
        const float r = ParticleRandom01(p.randomSeed[i] + kParticleRandomRotation);
        for (int a = three ? 0 : 2; a < 3; ++a)
            p.rotationalSpeed[a][i] += sign * EvaluateRotationCurve(*axes[a], age, r);
    }
}

void RotationModule::ApplyProcedural(ParticleArrays& p, float randomizeRotationDirection) const
{
    const bool three = separateAxes && p.uses3DRotation;
    const MinMaxCurve* axes[3] = {&x, &y, &curve};
    MinMaxCurveIntegrals integrals[3];
    // Built once per call for the axes in use, since the integrals depend on the curve and not on
    // the particle.
    for (int a = three ? 0 : 2; a < 3; ++a)
        integrals[a].Build(*axes[a]);
    const size_t n = p.GetParticleCount();
    for (size_t i = 0; i < n; ++i)
    {
        const float age = RotationAge(p, i);
        const float sign = RotationSign(p, i, randomizeRotationDirection);
        const float lifetime = 1.0f / p.invStartLifetime[i];
        for (int a = three ? 0 : 2; a < 3; ++a)
        {
            const float r = ParticleRandom01(p.randomSeed[i] + kParticleRandomRotation);
            // The integral runs over normalized age, so the lifetime turns it into radians: a
            // constant 2 radians per second, lifetime 4 and age 0.5 give 4 * 1 = 4.
            p.rotation[a][i] += sign * lifetime * integrals[a].Integral(age, r);
            // Assigned, not added as in Update: this replaces the earlier rotational speed.
            if (p.usesRotationalSpeed)
                p.rotationalSpeed[a][i] = sign * EvaluateRotationCurve(*axes[a], age, r);
        }
    }
}

template <class TransferFunction> void RotationModule::Transfer(TransferFunction& transfer)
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
    }
}

SK_INSTANTIATE_TRANSFER(RotationModule)
