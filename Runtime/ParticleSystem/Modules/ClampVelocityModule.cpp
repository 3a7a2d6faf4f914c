/*
 * Slows particles whose speed exceeds a limit, measured on the sum of their own and their animated
 * velocity; only the own velocity is written. Update first turns dampen and the time step into the
 * share of the excess to remove, then limits either the total speed or each axis by itself. Speed
 * mode has a four-wide path for a constant limit, while curve limits and axis mode go particle by
 * particle. CheckConsistency keeps dampen within the range that Update's power function needs.
 */
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include <algorithm>
#include <cmath>
#include <type_traits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include "Runtime/ParticleSystem/Modules/ParticleCurvePaths.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

// The curves are left alone. With dampen 1 the whole excess goes in any step of positive length.
void ClampVelocityModule::Reset()
{
    SetEnabled(false);
    separateAxis = false;
    inWorldSpace = false;
    dampen = 1.0f;
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    // std::clamp lets NaN through because both its comparisons fail; 0 then turns the limiting
    // off.
    if (!(dampen == dampen))
        dampen = 0.0f;
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        // The negated test turns NaN and negative limits into 0, and the optimized forms are built
        // only once the scalar is settled.
        if (!(curve->scalar > 0.0f))
            curve->scalar = 0.0f;
        curve->BuildOptimizedCurves();
    }
}

namespace
{
float ClampAge(const ParticleArrays& p, size_t i)
{
    // Age is stored in percent, while curves take normalized time: 50 becomes 0.5.
    return std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
}

// s moved towards the limit by the share d when it is above it.
inline float LimitTowards(float s, float limit, float d)
{
    // A speed of 10 with limit 4 and share 0.5 becomes 7; a speed at or below the limit is
    // returned unchanged.
    return s > limit ? s + (limit - s) * d : s;
}

// Speed mode over [from, to) with the limit of particle i from `limitOf`.
template <class LimitOf>
void LimitSpeed(ParticleArrays& p, size_t from, size_t to, float d, const LimitOf& limitOf)
{
    float* vx = p.velocity[0].data();
    float* vy = p.velocity[1].data();
    float* vz = p.velocity[2].data();
    const float* ax = p.animatedVelocity[0].data();
    const float* ay = p.animatedVelocity[1].data();
    const float* az = p.animatedVelocity[2].data();
    // Both loops share this index: the wide loop takes whole groups of four and the scalar loop
    // finishes the rest. For 0 to 10 that is 0 to 7, then 8 and 9.
    size_t i = from;
#if defined(__SSE__)
    if constexpr (std::is_same_v<LimitOf, float>)
    {
        // Four particles at a time against one limit. The square root and the division are exact
        // and, four-wide, faster here than a refined reciprocal-square-root estimate.
        const __m128 limit = _mm_set1_ps(limitOf);
        const __m128 share = _mm_set1_ps(d);
        const __m128 minimum = _mm_set1_ps(kClampVelocityMinSqrSpeed);
        for (; i + 4 <= to; i += 4)
        {
            // The range may start at any index, so the loads and stores must not assume alignment.
            const __m128 px = _mm_loadu_ps(ax + i), py = _mm_loadu_ps(ay + i), pz = _mm_loadu_ps(az + i);
            const __m128 tx = _mm_add_ps(_mm_loadu_ps(vx + i), px);
            const __m128 ty = _mm_add_ps(_mm_loadu_ps(vy + i), py);
            const __m128 tz = _mm_add_ps(_mm_loadu_ps(vz + i), pz);
            const __m128 q = _mm_add_ps(_mm_add_ps(_mm_mul_ps(tx, tx), _mm_mul_ps(ty, ty)), _mm_mul_ps(tz, tz));
            // A particle at rest would divide 0 by 0 below; the mask turns its scale into 0
            // instead.
            const __m128 moving = _mm_cmpgt_ps(q, minimum);
            const __m128 s = _mm_sqrt_ps(q);
            const __m128 over = _mm_cmpgt_ps(s, limit);
            const __m128 moved = _mm_add_ps(s, _mm_mul_ps(_mm_sub_ps(limit, s), share));
            // A branch-free choice: the moved speed where the limit is exceeded, the old speed
            // elsewhere.
            const __m128 limited = _mm_or_ps(_mm_and_ps(over, moved), _mm_andnot_ps(over, s));
            const __m128 scale = _mm_and_ps(moving, _mm_div_ps(limited, s));
            _mm_storeu_ps(vx + i, _mm_sub_ps(_mm_mul_ps(tx, scale), px));
            _mm_storeu_ps(vy + i, _mm_sub_ps(_mm_mul_ps(ty, scale), py));
            _mm_storeu_ps(vz + i, _mm_sub_ps(_mm_mul_ps(tz, scale), pz));
        }
    }
#endif
    for (; i < to; ++i)
    {
        const float tx = vx[i] + ax[i], ty = vy[i] + ay[i], tz = vz[i] + az[i];
        const float q = tx * tx + ty * ty + tz * tz;
        float limit;
        if constexpr (std::is_same_v<LimitOf, float>)
            limit = limitOf;
        else
            limit = limitOf(i);
        // The scale stays 0 for nearly resting particles, as in the wide loop, which also avoids
        // dividing by zero.
        float scale = 0.0f;
        if (q > kClampVelocityMinSqrSpeed)
        {
            const float s = std::sqrt(q);
            scale = LimitTowards(s, limit, d) / s;
        }
        // The scaled vector is the total, so the animated part is taken off again. With total (3,
        // 4, 0), limit 2 and share 1 the scale is 0.4; an animated x of 1 leaves an own x of 1.2 -
        // 1 = 0.2.
        vx[i] = tx * scale - ax[i];
        vy[i] = ty * scale - ay[i];
        vz[i] = tz * scale - az[i];
    }
}
} // namespace

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                 ParticleArrays& p, size_t from, size_t to, float dt) const
{
    // The share of the excess removed in this step: 1 - (1 - dampen)^(30 dt).
    const float d = 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
    // A zero time step or dampen 0 leaves nothing to do, and NaN stops here too. The exponent
    // makes the share independent of the step length: dampen 0.5 removes half the excess in 1/30
    // s, whether in one step or in two of 1/60 s.
    if (!(d > 0.0f))
        return;
    if (!separateAxis)
    {
        const MinMaxCurve* curves[1] = {&magnitude};
        const ParticleCurvePath path = ChooseParticleCurvePath(curves, 1);
        if (path == ParticleCurvePath::kConstant)
        {
            // A constant needs neither age nor random number, and passing a plain float is what
            // selects the four-wide loop.
            const float limit = std::max(magnitude.scalar, 0.0f);
            LimitSpeed(p, from, to, d, limit);
            return;
        }
        LimitSpeed(p, from, to, d,
                   [&](size_t i)
                   {
                       // The number follows from the particle's seed and a fixed offset, so a
                       // particle keeps its place between two curves from step to step.
                       const float r = ParticleRandom01(p.randomSeed[i] + kParticleRandomClampVelocity);
                       return std::max(EvaluateParticleCurve(magnitude, path, ClampAge(p, i), r), 0.0f);
                   });
        return;
    }

    Matrix3x3f toModule, toSimulation;
    const bool convert =
        GetSpaceConversionMatrices(toModule, toSimulation, inWorldSpace ? 1 : 0,
                                   settings.moveWithTransform == 1 ? 1 : 0, state.localToWorld, state.worldToLocal);
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    for (size_t i = from; i < to; ++i)
    {
        Vector3f v(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
                   p.velocity[2][i] + p.animatedVelocity[2][i]);
        if (convert)
            v = ConvertParticleVector(toModule, v);
        const float t = ClampAge(p, i);
        // Each axis gets its own blend number, so the three limits vary independently within a
        // particle.
        float r[3];
        ParticleBlendNumbers(p.randomSeed[i], kParticleRandomClampVelocity, r, 3);
        for (int a = 0; a < 3; ++a)
        {
            const float limit = std::max(axes[a]->Evaluate(t, r[a]), 0.0f);
            const float s = LimitTowards(std::fabs(v[a]), limit, d);
            // The limit was applied to the magnitude, so the sign is put back here: -6 with limit
            // 2 and share 0.5 gives 4, then -4. Zero and NaN both end as 0.
            v[a] = v[a] > 0.0f ? s : (v[a] < 0.0f ? -s : 0.0f);
        }
        Vector3f w(v.x - p.animatedVelocity[0][i], v.y - p.animatedVelocity[1][i], v.z - p.animatedVelocity[2][i]);
        if (convert)
            w = ConvertParticleVector(toSimulation, w);
        for (int a = 0; a < 3; ++a)
            p.velocity[a][i] = w[a];
    }
}

template <class TransferFunction> void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // The base module's data come first; this order is the stored layout and has to stay the
        // same for reading and writing.
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        // The two flags are single bytes, so the stream is padded before the float that follows.
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
}

SK_INSTANTIATE_TRANSFER(ClampVelocityModule)
