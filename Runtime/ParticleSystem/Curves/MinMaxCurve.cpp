/*
 * Evaluates and bounds particle curves, through compact polynomial forms when the curves fit them
 * and through the keyframe curves otherwise. MinMaxCurve::BuildOptimizedCurves converts the curves
 * and records success in isOptimizedCurve, which Evaluate and the integral ranges consult. The
 * scalar is built into the forms, so they must be rebuilt after a change to a curve, the scalar or
 * the state. MinMaxCurveIntegrals integrates copies of its own and leaves the source curve
 * untouched.
 */
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
void SetLine(AnimationCurve& curve, float value)
{
    const Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.SetKeys(keys, 2);
}

bool UsesMinCurve(int16_t state)
{
    // Two constants are held in the curves as well, so state 3 reads the minimum curve just as
    // state 2 does.
    return state == kMMCTwoCurves || state == kMMCTwoConstants;
}

void Widen(Vector2f& minMax, float value)
{
    minMax.x = std::min(minMax.x, value);
    minMax.y = std::max(minMax.y, value);
}

Vector2f Combine(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::min(a.x, b.x), std::max(a.y, b.y));
}

// The range of the forms' integral (or double integral), on a copy.
template <class Pair> Vector2f IntegratedRangeOfForms(Pair forms, bool twice)
{
    Vector2f minMax;
    if (twice)
    {
        forms.DoubleIntegrate();
        forms.FindMinMaxDoubleIntegrated(minMax);
    }
    else
    {
        forms.Integrate();
        forms.FindMinMaxIntegrated(minMax);
    }
    return minMax;
}

// The optimized forms when they are valid, else the general forms built for the query.
Vector2f IntegratedRange(const MinMaxCurve& curve, bool twice)
{
    if (curve.isOptimizedCurve)
        return IntegratedRangeOfForms(curve.polyCurves, twice);
    // These forms are local, so each query on a curve without optimized forms pays for a full
    // conversion.
    MinMaxPolyCurves forms;
    forms.BuildCurves(curve.maxCurve, curve.minCurve, curve.scalar, curve.minMaxState);
    return IntegratedRangeOfForms(forms, twice);
}
} // namespace

void FindMinMaxOfCurve(const AnimationCurve& curve, Vector2f& minMax)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    // The first key is counted here and each later one at the end of its segment, so a curve with
    // a single key is covered by this line alone.
    Widen(minMax, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
    {
        AnimationCurve::Cache cache;
        // The coefficients apply to time measured from key i, which is why the roots are compared
        // with the segment's length and not with key times.
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        float roots[2];
        // The extremes lie where the derivative 3a t^2 + 2b t + c is 0.
        const int count = SolveQuadratic(3.0 * cache.coeff[0], 2.0 * cache.coeff[1], cache.coeff[2],
                                         kPolynomialRootTolerance, roots);
        for (int r = 0; r < count; ++r)
        {
            const float t = roots[r];
            // Roots outside the segment belong to no visible part of the curve. For t^3 - 2t^2 + t
            // over length 1 the roots are 1/3 and 1: the first widens the range to 4/27 although
            // both ends are 0, and the second is left to the end key.
            if (t >= 0.0f && t < length)
                Widen(minMax,
                      ((cache.coeff[0] * t + cache.coeff[1]) * t + cache.coeff[2]) * t + cache.coeff[3]);
        }
        Widen(minMax, curve.GetKey(i + 1).value);
    }
}

// --- Pairs of forms --------------------------------------------------------------------------

template <class Form> void MinMaxFormPair<Form>::Integrate()
{
    max.Integrate();
    min.Integrate();
}

template <class Form> void MinMaxFormPair<Form>::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

template <class Form> void MinMaxFormPair<Form>::FindMinMaxIntegrated(Vector2f& minMax) const
{
    Vector2f a, b;
    max.FindMinMaxIntegrated(a);
    min.FindMinMaxIntegrated(b);
    // Replaces the caller's range, unlike FindMinMaxOfCurve, which widens it.
    minMax = Combine(a, b);
}

template <class Form> void MinMaxFormPair<Form>::FindMinMaxDoubleIntegrated(Vector2f& minMax) const
{
    Vector2f a, b;
    max.FindMinMaxDoubleIntegrated(a);
    min.FindMinMaxDoubleIntegrated(b);
    minMax = Combine(a, b);
}

// The pair's methods are defined only in this source file, so another form type needs its own
// instantiation here and its extern declaration in the header.
template struct MinMaxFormPair<OptimizedPolynomialCurve>;
template struct MinMaxFormPair<PolynomialCurve>;

bool MinMaxOptimizedPolyCurves::BuildOptimizedCurves(const AnimationCurve& maxCurve,
                                                     const AnimationCurve& minCurve, float scalar,
                                                     int16_t state)
{
    // Stopping here leaves min as it was, so the pair may be used only after a true result.
    if (!max.Build(maxCurve, scalar))
        return false;
    return min.Build(UsesMinCurve(state) ? minCurve : maxCurve, scalar);
}

bool MinMaxPolyCurves::BuildCurves(const AnimationCurve& maxCurve, const AnimationCurve& minCurve,
                                   float scalar, int16_t state)
{
    // Both results are stored before they are combined, so a maximum curve that does not fit
    // cannot keep min from being built.
    const bool maxFits = max.Build(maxCurve, scalar);
    const bool minFits = min.Build(UsesMinCurve(state) ? minCurve : maxCurve, scalar);
    return maxFits && minFits;
}

// --- MinMaxCurve -----------------------------------------------------------------------------

MinMaxCurve::MinMaxCurve() : scalar(1.0f), minMaxState(kMMCScalar), isOptimizedCurve(false)
{
    SetLine(maxCurve, 1.0f);
    polyCurves.max.Build(maxCurve, 1.0f);
    SetLine(minCurve, 0.0f);
    polyCurves.min.Build(minCurve, 1.0f);
}

bool MinMaxCurve::BuildOptimizedCurves()
{
    isOptimizedCurve = polyCurves.BuildOptimizedCurves(maxCurve, minCurve, scalar, minMaxState);
    return isOptimizedCurve;
}

bool MinMaxCurve::IsValidForPolynomial() const
{
    if (!PolynomialCurve::IsValidCurve(maxCurve))
        return false;
    return !UsesMinCurve(minMaxState) || PolynomialCurve::IsValidCurve(minCurve);
}

Vector2f MinMaxCurve::FindMinMax() const
{
    // The range starts inverted so that the first key sets both ends; starting from 0 would pull 0
    // into every range.
    Vector2f minMax(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    FindMinMaxOfCurve(maxCurve, minMax);
    if (UsesMinCurve(minMaxState))
        FindMinMaxOfCurve(minCurve, minMax);
    return Vector2f(minMax.x * scalar, minMax.y * scalar);
}

Vector2f MinMaxCurve::FindMinMaxIntegrated() const
{
    return IntegratedRange(*this, false);
}

Vector2f MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    return IntegratedRange(*this, true);
}

float MinMaxCurve::Evaluate(float t, float random) const
{
    if (minMaxState == kMMCScalar)
        return scalar;
    const bool two = UsesMinCurve(minMaxState);
    if (isOptimizedCurve)
    {
        // The forms already contain the scalar, and multiplying again would apply it twice. The
        // path below reads the plain curves and has to multiply.
        const float max = polyCurves.max.Evaluate(t);
        if (!two)
            return max;
        const float min = polyCurves.min.Evaluate(t);
        // A linear blend: min 2, max 6 and random 0.25 give 3.
        return min + (max - min) * random;
    }
    const float max = maxCurve.EvaluateWithoutCache(t) * scalar;
    if (!two)
        return max;
    const float min = minCurve.EvaluateWithoutCache(t) * scalar;
    return min + (max - min) * random;
}

bool MinMaxCurveIntegrals::Build(const MinMaxCurve& curve)
{
    // Only state 0 takes the constant path; two constants go through the forms like curves.
    isConstant = curve.minMaxState == kMMCScalar;
    constant = isConstant ? curve.scalar : 0.0f;
    usesMin = UsesMinCurve(curve.minMaxState);
    if (isConstant)
        return true;
    if (!single.BuildOptimizedCurves(curve.maxCurve, curve.minCurve, curve.scalar, curve.minMaxState))
    {
        // The constant is 0 at this point, so this makes both integrals return 0 and keeps them
        // away from partly built forms.
        isConstant = true;
        return false;
    }
    // The copy must precede the integration, because both calls rewrite their form in place and
    // each has to start from the plain curve.
    twice = single;
    single.Integrate();
    twice.DoubleIntegrate();
    return true;
}

float MinMaxCurveIntegrals::Integral(float t, float random) const
{
    if (isConstant)
        return constant * t;
    const float max = single.max.EvaluateIntegrated(t);
    if (!usesMin)
        return max;
    const float min = single.min.EvaluateIntegrated(t);
    return min + (max - min) * random;
}

float MinMaxCurveIntegrals::DoubleIntegral(float t, float random) const
{
    // With constant 3 and t 0.5 this gives 0.375, where Integral gives 1.5.
    if (isConstant)
        return constant * t * t * 0.5f;
    const float max = twice.max.EvaluateDoubleIntegrated(t);
    if (!usesMin)
        return max;
    const float min = twice.min.EvaluateDoubleIntegrated(t);
    return min + (max - min) * random;
}

template <class TransferFunction> void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    // No persistent pointers: the remapper has nothing to visit.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // The names and order of these fields are part of the stored format, so changing either
        // affects existing data.
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        // The forms and their flag are not stored, so they are rebuilt here, once the curves, the
        // scalar and the state they depend on have been read.
        if constexpr (TransferFunction::IsReading())
            BuildOptimizedCurves();
    }
}

SK_INSTANTIATE_TRANSFER(MinMaxCurve)
