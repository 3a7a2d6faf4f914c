#pragma once
// How the motion modules (velocity, force, limit, inherit velocity, rotation) read their curves in
// the per-particle loops: one evaluation path chosen per call for all the curves of a module, the
// value of one curve by that path, the blend numbers a particle draws from one generator, and the
// box a module's displacement spans. Plain functions over the module's parameters; no state.
#include <cfloat>
#include <cstdint>
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"

enum class ParticleCurvePath
{
    // Every curve a constant: its scalar.
    kConstant,
    // Every curve in polynomial form and in one of the two random states: the polynomial pair
    // blended by the particle's number.
    kBlendedPolynomial,
    // Every curve in polynomial form otherwise: the maximum polynomial of each, whatever its state.
    kPolynomial,
    // Otherwise the curves themselves (the maximum curve times scalar, blended with the minimum
    // curve in the two-curve state only).
    kCurves,
};

inline bool IsRandomCurveState(int16_t state)
{
    return state == kMMCTwoCurves || state == kMMCTwoConstants;
}

inline ParticleCurvePath ChooseParticleCurvePath(const MinMaxCurve* const* curves, int count)
{
    bool constant = true, polynomial = true, blended = true;
    for (int i = 0; i < count; ++i)
    {
        constant = constant && curves[i]->minMaxState == kMMCScalar;
        polynomial = polynomial && curves[i]->IsOptimized();
        blended = blended && IsRandomCurveState(curves[i]->minMaxState);
    }
    if (constant)
        return ParticleCurvePath::kConstant;
    if (polynomial)
        return blended ? ParticleCurvePath::kBlendedPolynomial : ParticleCurvePath::kPolynomial;
    return ParticleCurvePath::kCurves;
}

// The value of `curve` at normalized time t with blend number r by `path`.
inline float EvaluateParticleCurve(const MinMaxCurve& curve, ParticleCurvePath path, float t, float r)
{
    switch (path)
    {
        case ParticleCurvePath::kConstant:
            return curve.scalar;
        case ParticleCurvePath::kBlendedPolynomial:
        {
            const float low = curve.polyCurves.min.Evaluate(t);
            return low + r * (curve.polyCurves.max.Evaluate(t) - low);
        }
        case ParticleCurvePath::kPolynomial:
            return curve.polyCurves.max.Evaluate(t);
        case ParticleCurvePath::kCurves:
        default:
        {
            const float high = curve.maxCurve.EvaluateWithoutCache(t) * curve.scalar;
            if (curve.minMaxState != kMMCTwoCurves)
                return high;
            const float low = curve.minCurve.EvaluateWithoutCache(t) * curve.scalar;
            return low + r * (high - low);
        }
    }
}

// The first `count` floats of a generator seeded with seed + offset (wrap-around addition): the
// blend numbers of one particle, in axis order.
inline void ParticleBlendNumbers(uint32_t seed, uint32_t offset, float* out, int count)
{
    Rand random(seed + offset);
    for (int i = 0; i < count; ++i)
        out[i] = random.GetFloat();
}

// v = m * v (x times column 0 plus y times column 1 plus z times column 2).
inline Vector3f ConvertParticleVector(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// The box a displacement whose per-axis ranges are `low` and `high` spans; with `transform` the
// axis-aligned box around its eight corners after the matrix.
inline void ParticleDisplacementBox(const Vector3f& low, const Vector3f& high, const Matrix3x3f* transform,
                                    Vector3f& boxMin, Vector3f& boxMax)
{
    if (transform == nullptr)
    {
        boxMin = low;
        boxMax = high;
        return;
    }
    boxMin = Vector3f(FLT_MAX, FLT_MAX, FLT_MAX);
    boxMax = -boxMin;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f c((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                         (corner & 4) ? high.z : low.z);
        const Vector3f t = transform->MultiplyVector3(c);
        for (int a = 0; a < 3; ++a)
        {
            boxMin[a] = t[a] < boxMin[a] ? t[a] : boxMin[a];
            boxMax[a] = t[a] > boxMax[a] ? t[a] : boxMax[a];
        }
    }
}
