/*
 * Accelerates particles by three force curves over normalized age. The stepwise route adds force
 * times dt to the velocities; the procedural route adds the accumulated velocity and displacement
 * at the current age from curve integrals, and the bounds use the same double integral. Both
 * routes take their blend numbers from the particle's seed, except that stepping with per-frame
 * randomness draws from the module's own generator and so changes its state.
 */
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include <algorithm>
#include "Runtime/ParticleSystem/Modules/ParticleCurvePaths.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include "Runtime/ParticleSystem/ParticleSimd.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

// Leaves the enabled flag and the generator as they are.
void ForceModule::Reset()
{
    for (MinMaxCurve* axis : {&x, &y, &z})
    {
        *axis = MinMaxCurve();
        axis->scalar = 0.0f;
        axis->BuildOptimizedCurves();
    }
    inWorldSpace = false;
    randomizePerFrame = false;
}

namespace
{
float ForceAge(const ParticleArrays& p, size_t i)
{
    // Clamped so that a particle past its lifetime reads the curve's end: 150 percent gives 1.
    return std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
}

// The matrix is used by the callers only when this returns true.
bool ForceConversion(Matrix3x3f& m, const ParticleSystemSettings& settings,
                     const ParticleSystemRuntimeState& state, bool inWorldSpace)
{
    return GetSpaceConversionMatrix(m, settings.moveWithTransform == 1 ? 1 : 0, inWorldSpace ? 1 : 0,
                                    state.localToWorld, state.worldToLocal);
}
} // namespace

void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleArrays& p, size_t from, size_t to, float dt)
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    Matrix3x3f toSimulation;
    const bool convert = ForceConversion(toSimulation, settings, state, inWorldSpace);
    // One path serves all three axes, so they have to be evaluated together with it.
    const ParticleCurvePath path = ChooseParticleCurvePath(axes, 3);
    if (randomizePerFrame)
    {
        // Three four-wide draws per group of four, also where the values do not use them.
        for (size_t group = from; group < to; group += 4)
        {
            float r[3][4];
            for (int a = 0; a < 3; ++a)
                random.GetFloat(r[a]);
            if (path == ParticleCurvePath::kConstant)
                continue;
            const size_t end = std::min(group + 4, to);
            for (size_t i = group; i < end; ++i)
            {
                const float t = ForceAge(p, i);
                Vector3f f;
                for (int a = 0; a < 3; ++a)
                    f[a] = EvaluateParticleCurve(*axes[a], path, t, r[a][i - group]);
                if (convert)
                    f = ConvertParticleVector(toSimulation, f);
                for (int a = 0; a < 3; ++a)
                    p.velocity[a][i] += f[a] * dt;
            }
        }
        // On the constant path the loop above only advanced the generator; the force itself is
        // added below.
        if (path != ParticleCurvePath::kConstant)
            return;
    }
    if (path == ParticleCurvePath::kConstant)
    {
        // Converted before the zero test, because a force along one axis can spread to the others
        // in simulation space.
        Vector3f f(x.scalar, y.scalar, z.scalar);
        if (convert)
            f = ConvertParticleVector(toSimulation, f);
        // Adding 0 leaves an axis as it is.
        for (int a = 0; a < 3; ++a)
            if (f[a] * dt != 0.0f)
                ParticleSimd::AddConstant(p.velocity[a].data(), f[a] * dt, from, to);
        return;
    }
    for (size_t i = from; i < to; ++i)
    {
        const float t = ForceAge(p, i);
        float r[3];
        // The same seed gives the same numbers in each step, so a particle follows one blended
        // curve for its whole life, as in the procedural route.
        ParticleBlendNumbers(p.randomSeed[i], kParticleRandomForce, r, 3);
        Vector3f f;
        for (int a = 0; a < 3; ++a)
            f[a] = EvaluateParticleCurve(*axes[a], path, t, r[a]);
        if (convert)
            f = ConvertParticleVector(toSimulation, f);
        for (int a = 0; a < 3; ++a)
            p.velocity[a][i] += f[a] * dt;
    }
}

void ForceModule::ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                  ParticleArrays& p) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    MinMaxCurveIntegrals integrals[3];
    // Built once per call, since the integrals depend on the curves and not on the particle.
    for (int a = 0; a < 3; ++a)
        integrals[a].Build(*axes[a]);
    Matrix3x3f toSimulation;
    const bool convert = ForceConversion(toSimulation, settings, state, inWorldSpace);
    const size_t n = p.GetParticleCount();
    for (size_t i = 0; i < n; ++i)
    {
        const float t = ForceAge(p, i);
        const float lifetime = 1.0f / p.invStartLifetime[i];
        float r[3];
        ParticleBlendNumbers(p.randomSeed[i], kParticleRandomForce, r, 3);
        Vector3f dv, dp;
        for (int a = 0; a < 3; ++a)
        {
            // The integrals run over normalized age, so velocity scales with the lifetime and
            // displacement with its square. A constant force of 2, lifetime 4 and t 0.5 give 4 x 1
            // = 4 for velocity and 16 x 0.25 = 4 for displacement, the same as 2 seconds of
            // acceleration.
            dv[a] = lifetime * integrals[a].Integral(t, r[a]);
            dp[a] = lifetime * lifetime * integrals[a].DoubleIntegral(t, r[a]);
        }
        if (convert)
        {
            dv = ConvertParticleVector(toSimulation, dv);
            dp = ConvertParticleVector(toSimulation, dp);
        }
        for (int a = 0; a < 3; ++a)
        {
            // Added to the values already there, so the arrays must hold the motion without this
            // force, and a second call would count it twice.
            p.velocity[a][i] += dv[a];
            p.position[a][i] += dp[a];
        }
    }
}

void ForceModule::CalculateProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& worldToLocal,
                                            float maxLifetime) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    const float squared = maxLifetime * maxLifetime;
    Vector3f low, high;
    for (int a = 0; a < 3; ++a)
    {
        const Vector2f range = axes[a]->FindMinMaxDoubleIntegrated();
        // The longest lifetime gives the widest displacement: a range of -0.5 to 1 with lifetime 2
        // becomes -2 to 4.
        low[a] = range.x * squared;
        high[a] = range.y * squared;
    }
    Matrix3x3f toLocal;
    toLocal.FromMatrix4x4(worldToLocal);
    // The limits are in the force's own space; the matrix is passed only for world-space forces,
    // which have to be turned into local space.
    ParticleDisplacementBox(low, high, inWorldSpace ? &toLocal : nullptr, boxMin, boxMax);
}

template <class TransferFunction> void ForceModule::Transfer(TransferFunction& transfer)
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
        // The flags are stored, the generator's state is not.
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(ForceModule)
