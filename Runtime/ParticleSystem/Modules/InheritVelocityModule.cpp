/*
 * Adds a share of the emitter's velocity to particles along one of two routes, and the mode and
 * the curve's state pick the route. A constant or two-constant share in mode 0 goes into
 * `velocity` once, in ApplyAtBirth. The other combinations go into `animatedVelocity` on each
 * Update, reading either the current emitter velocity or the one ApplyAtBirth stored for the
 * particle. Both methods test the same conditions from opposite sides, so a change to one needs
 * the matching change in the other.
 */
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include <algorithm>
#include "Runtime/ParticleSystem/Modules/ParticleCurvePaths.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSimd.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

void InheritVelocityModule::Reset()
{
    SetEnabled(false);
    mode = 0;
    curve = MinMaxCurve();
    curve.scalar = 0.0f;
    curve.BuildOptimizedCurves();
}

void InheritVelocityModule::CheckConsistency()
{
    mode = std::clamp<int32_t>(mode, 0, 1);
    curve.scalar = std::clamp(curve.scalar, -kMaxInheritVelocityShare, kMaxInheritVelocityShare);
    // std::clamp passes NaN through because its comparisons are false, so NaN is caught here,
    // before the forms are rebuilt from it.
    if (!(curve.scalar == curve.scalar))
        curve.scalar = 0.0f;
    curve.BuildOptimizedCurves();
}

void InheritVelocityModule::ApplyAtBirth(ParticleArrays& p, size_t from, size_t to, const Vector3f& e) const
{
    if (!GetEnabled() || GetEffectiveMode() != 0)
        return;
    const int16_t state = curve.minMaxState;
    if (state == kMMCScalar || state == kMMCTwoConstants)
    {
        for (size_t i = from; i < to; ++i)
        {
            float f = curve.scalar;
            if (state == kMMCTwoConstants)
            {
                // Uses the same seed offset as Update. With scalar 10 and first keys 0.2 and 0.6,
                // low is 2 and high is 6, so r = 0.25 gives a share of 3. A curve without keys
                // counts as 0.
                const float r = ParticleRandom01(p.randomSeed[i] + kParticleRandomInheritVelocity);
                const float low = curve.minCurve.GetKeyCount() != 0 ? curve.minCurve.GetKey(0).value * curve.scalar : 0.0f;
                const float high = curve.maxCurve.GetKeyCount() != 0 ? curve.maxCurve.GetKey(0).value * curve.scalar : 0.0f;
                f = low + r * (high - low);
            }
            for (int a = 0; a < 3; ++a)
                p.velocity[a][i] += e[a] * f;
        }
    }
    else if (p.usesEmitterVelocity)
        for (size_t i = from; i < to; ++i)
            for (int a = 0; a < 3; ++a)
                p.birthEmitterVelocity[a][i] = e[a];
}

void InheritVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                   ParticleArrays& p, size_t from, size_t to) const
{
    if (settings.moveWithTransform != 1)
        return;
    const int16_t curveState = curve.minMaxState;
    const bool current = GetEffectiveMode() == 1;
    // ApplyAtBirth has already put these shares into `velocity`; going on would count them again
    // on every step.
    if (!current && (curveState == kMMCScalar || curveState == kMMCTwoConstants))
        return;
    // The birth velocities read below are stored only when this flag is set.
    if (!current && !p.usesEmitterVelocity)
        return;
    const MinMaxCurve* curves[1] = {&curve};
    const ParticleCurvePath path = ChooseParticleCurvePath(curves, 1);
    const Vector3f& emitter = state.emitterVelocity;
    // One share fits the whole range, so each axis is a single bulk add, and an axis with nothing
    // to add is skipped.
    if (current && path == ParticleCurvePath::kConstant)
    {
        for (int a = 0; a < 3; ++a)
            if (emitter[a] * curve.scalar != 0.0f)
                ParticleSimd::AddConstant(p.animatedVelocity[a].data(), emitter[a] * curve.scalar, from, to);
        return;
    }
    for (size_t i = from; i < to; ++i)
    {
        // Age is stored in percent, so 25 becomes 0.25; the clamp keeps a particle past its end on
        // the curve's last point.
        const float t = std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
        // Derived from the particle's seed, so the blend between two curves stays the same over
        // its whole life.
        const float r = ParticleRandom01(p.randomSeed[i] + kParticleRandomInheritVelocity);
        const float f = EvaluateParticleCurve(curve, path, t, r);
        for (int a = 0; a < 3; ++a)
        {
            const float source = current ? emitter[a] : p.birthEmitterVelocity[a][i];
            p.animatedVelocity[a][i] += source * f;
        }
    }
}

template <class TransferFunction> void InheritVelocityModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(curve, "m_Curve");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(InheritVelocityModule)
