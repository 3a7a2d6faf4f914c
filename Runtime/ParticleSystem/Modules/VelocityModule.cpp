/*
 * Gives particles an extra velocity taken from three curves over their life, either step by step
 * or in closed form. Update adds the velocity to animatedVelocity for a range of particles and
 * leaves positions alone, while ApplyProcedural moves positions by the integrated velocity and
 * overwrites animatedVelocity. Both draw the same blend numbers from a particle's seed, so a
 * particle follows the same curve either way. CalculateProceduralBounds uses the integrated range
 * of the same curves to bound that displacement.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include <algorithm>
#include "Runtime/ParticleSystem/Modules/ParticleCurvePaths.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include "Runtime/ParticleSystem/ParticleSimd.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

void VelocityModule::Reset()
{
    SetEnabled(false);
    inWorldSpace = false;
    // Assigning a fresh curve first drops old keys and state; the optimized forms are rebuilt
    // last, once the scalar is final.
    for (MinMaxCurve* axis : {&x, &y, &z})
    {
        *axis = MinMaxCurve();
        axis->scalar = 0.0f;
        axis->BuildOptimizedCurves();
    }
}

namespace
{
float VelocityAge(const ParticleArrays& p, size_t i)
{
    // A particle can be older than 100 percent until it is swept, and the clamp keeps such an age
    // at the curve's end: 25 gives 0.25, 130 gives 1.
    return std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
}
} // namespace

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                            ParticleArrays& p, size_t from, size_t to) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    Matrix3x3f toSimulation;
    const bool convert = GetSpaceConversionMatrix(toSimulation, settings.moveWithTransform == 1 ? 1 : 0,
                                                  inWorldSpace ? 1 : 0, state.localToWorld, state.worldToLocal);
    // One path is chosen for the three axes together, so the loops below need no choice per axis.
    const ParticleCurvePath path = ChooseParticleCurvePath(axes, 3);
    if (path == ParticleCurvePath::kConstant)
    {
        // One vector serves the whole range, so it is converted once. The test for 0 must follow
        // the conversion, because a rotation can move speed from one axis to another.
        Vector3f v(x.scalar, y.scalar, z.scalar);
        if (convert)
            v = ConvertParticleVector(toSimulation, v);
        // Adding 0 leaves an axis as it is.
        for (int a = 0; a < 3; ++a)
            if (v[a] != 0.0f)
                ParticleSimd::AddConstant(p.animatedVelocity[a].data(), v[a], from, to);
        return;
    }
    for (size_t i = from; i < to; ++i)
    {
        const float t = VelocityAge(p, i);
        float r[3];
        // The numbers come from the particle's seed, not from the step, so a particle keeps its
        // place between the two curves throughout its life.
        ParticleBlendNumbers(p.randomSeed[i], kParticleRandomVelocity, r, 3);
        Vector3f v;
        for (int a = 0; a < 3; ++a)
            v[a] = EvaluateParticleCurve(*axes[a], path, t, r[a]);
        if (convert)
            v = ConvertParticleVector(toSimulation, v);
        // Adds to what animatedVelocity already holds, so contributions made earlier in the step
        // are kept.
        for (int a = 0; a < 3; ++a)
            p.animatedVelocity[a][i] += v[a];
    }
}

void VelocityModule::ApplyProcedural(const ParticleSystemSettings& settings,
                                     const ParticleSystemRuntimeState& state, ParticleArrays& p) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    MinMaxCurveIntegrals integrals[3];
    // Built once per axis before the loop, as the integrals depend on the curves and not on the
    // particle.
    for (int a = 0; a < 3; ++a)
        integrals[a].Build(*axes[a]);
    Matrix3x3f toSimulation;
    const bool convert = GetSpaceConversionMatrix(toSimulation, settings.moveWithTransform == 1 ? 1 : 0,
                                                  inWorldSpace ? 1 : 0, state.localToWorld, state.worldToLocal);
    const size_t n = p.GetParticleCount();
    for (size_t i = 0; i < n; ++i)
    {
        const float t = VelocityAge(p, i);
        const float lifetime = 1.0f / p.invStartLifetime[i];
        float r[3];
        ParticleBlendNumbers(p.randomSeed[i], kParticleRandomVelocity, r, 3);
        Vector3f d, v;
        for (int a = 0; a < 3; ++a)
        {
            // The integral runs over normalized age, so the lifetime turns it into a distance. A
            // constant speed of 2 at half of a 5 second life gives 5 * (2 * 0.5) = 5.
            d[a] = lifetime * integrals[a].Integral(t, r[a]);
            v[a] = axes[a]->Evaluate(t, r[a]);
        }
        if (convert)
        {
            d = ConvertParticleVector(toSimulation, d);
            v = ConvertParticleVector(toSimulation, v);
        }
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][i] += d[a];
            // Assigned, not added as in Update: this replaces what animatedVelocity held before.
            p.animatedVelocity[a][i] = v[a];
        }
    }
}

void VelocityModule::CalculateProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& worldToLocal,
                                               float maxLifetime) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    Vector3f low, high;
    for (int a = 0; a < 3; ++a)
    {
        // The range is that of the integral, not of the speed. A range of -1 to 2 over a 5 second
        // life spans -5 to 10.
        const Vector2f range = axes[a]->FindMinMaxIntegrated();
        low[a] = range.x * maxLifetime;
        high[a] = range.y * maxLifetime;
    }
    Matrix3x3f toLocal;
    toLocal.FromMatrix4x4(worldToLocal);
    // The matrix is passed only for world space curves; local ones are already in the space of the
    // box.
    ParticleDisplacementBox(low, high, inWorldSpace ? &toLocal : nullptr, boxMin, boxMax);
}

template <class TransferFunction> void VelocityModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(VelocityModule)
