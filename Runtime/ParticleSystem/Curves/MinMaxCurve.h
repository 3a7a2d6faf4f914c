#pragma once
// MinMaxCurve: a particle quantity over a particle's normalized life (or another [0, 1] input) as
// a constant, a curve, or a random choice between two constants or two curves, with the
// polynomial forms the particle jobs evaluate and the range queries that bound its values.
//
// Serialized as "MinMaxCurve": "scalar" (float), "maxCurve" and "minCurve" (AnimationCurve),
// "minMaxState" (SInt16), then aligned; reading rebuilds the polynomial forms.
//
// A plain value: not locked. Jobs read it while nobody changes it (changes wait for the jobs).
#include <cstdint>
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/ParticleSystem/Curves/PolynomialCurve.h"

enum MinMaxCurveState : int16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// The forms of a MinMaxCurve's curves: the maximum curve first, then the curve used as minimum
// (the minimum curve in states 2 and 3, else the maximum one again). Defined for the two form
// types below.
template <class Form> struct MinMaxFormPair
{
    Form max;
    Form min;

    void Integrate();
    void DoubleIntegrate();
    // The smaller of the minima and the larger of the maxima of both forms.
    void FindMinMaxIntegrated(Vector2f& minMax) const;
    void FindMinMaxDoubleIntegrated(Vector2f& minMax) const;
};

extern template struct MinMaxFormPair<OptimizedPolynomialCurve>;
extern template struct MinMaxFormPair<PolynomialCurve>;

struct MinMaxOptimizedPolyCurves : MinMaxFormPair<OptimizedPolynomialCurve>
{
    // Both forms built with scale scalar; false as soon as one does not fit.
    bool BuildOptimizedCurves(const AnimationCurve& maxCurve, const AnimationCurve& minCurve, float scalar,
                              int16_t state);
};

struct MinMaxPolyCurves : MinMaxFormPair<PolynomialCurve>
{
    // False when a curve needs more than eight segments (its form is then the constant 0).
    bool BuildCurves(const AnimationCurve& maxCurve, const AnimationCurve& minCurve, float scalar,
                     int16_t state);
};

class MinMaxCurve
{
public:
    // Scalar 1, state 0; maxCurve the line (0, 1)-(1, 1), minCurve the line (0, 0)-(1, 0); the
    // forms are built but the is-optimized flag stays false until the next rebuild.
    MinMaxCurve();

    MinMaxOptimizedPolyCurves polyCurves;
    float scalar;
    int16_t minMaxState;
    bool isOptimizedCurve;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    // Rebuilds the optimized forms from the curves and stores whether both fit.
    bool BuildOptimizedCurves();
    bool IsOptimized() const { return isOptimizedCurve; }
    // Both curves (the minimum one in states 2 and 3 only) fit a PolynomialCurve.
    bool IsValidForPolynomial() const;

    // The range of the values: the maximum curve's, widened by the minimum curve's in states 2
    // and 3, each end times scalar (not reordered for a negative scalar).
    Vector2f FindMinMax() const;
    // Ranges of the integral and the double integral from 0 over [0, 1], 0 included.
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

    // The value at t in [0, 1]; random in [0, 1) picks between minimum and maximum in states 2
    // and 3. The optimized forms when built, else the curves times scalar.
    float Evaluate(float t, float random) const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The integral and the double integral from 0 of a MinMaxCurve over normalized time, for curves
// in the closed form (a constant, or curves that fit the two-segment form): a constant c gives
// c t and c t^2 / 2. Built on the caller's stack for one pass; `random` picks between the minimum
// and the maximum in states 2 and 3, as Evaluate does.
struct MinMaxCurveIntegrals
{
    // False when the curve has no closed form (the integrals are then 0).
    bool Build(const MinMaxCurve& curve);
    float Integral(float t, float random) const;
    float DoubleIntegral(float t, float random) const;

    MinMaxOptimizedPolyCurves single;
    MinMaxOptimizedPolyCurves twice;
    float constant = 0.0f;
    bool isConstant = true;
    bool usesMin = false;
};

// The range of one curve's values over its keys (segment extremes included); widens minMax.
void FindMinMaxOfCurve(const AnimationCurve& curve, Vector2f& minMax);
