#pragma once
// Polynomial forms of particle curves: an animation curve over normalized time [0, 1] turned into
// cubic segments that particle jobs evaluate and integrate without searching keys.
//
// OptimizedPolynomialCurve: two cubic segments, for curves of up to three keys with the first key
// at time 0 and the last at time 1. PolynomialCurve: up to eight segments, for any curve whose
// keys (plus a constant segment before a first key after 0 and after a last key before 1) need at
// most eight. Coefficients run t^3, t^2, t, constant, with t measured from the segment's start;
// after Integrate they stand for t^4..t, after DoubleIntegrate for t^5..t^2.
//
// SolveCubic answers the real roots of a cubic, used by the range queries.
//
// Plain values: no locks, no allocation; any thread may read a form nobody is changing.
#include <cstdint>
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector2f.h"

// Key times this close to 0 and 1 count as exactly 0 and 1 for the two-segment form.
constexpr float kPolynomialKeyTimeTolerance = 0.0001f;
// Roots and slopes smaller than this count as zero.
constexpr float kPolynomialRootTolerance = 0.00001f;
// The end time of a general form's last segment: a little past 1 so that t = 1 finds it.
constexpr float kPolynomialLastSegmentEnd = 1.01f;
// Double-integrated ranges are sampled at 0.05, 0.10, ..., 1.00.
constexpr int kDoubleIntegrationSampleCount = 20;

// The real roots of a t^2 + b t + c: a line when |a| is below `tolerance` (no root when |b| is
// below the root tolerance too), none for a negative discriminant, else two. Returns how many were
// written to roots.
int SolveQuadratic(double a, double b, double c, double tolerance, float roots[2]);
// Up to three real roots of a t^3 + b t^2 + c t + d (a quadratic or line when a is near 0), in
// double precision. Returns how many were written to roots.
int SolveCubic(double a, double b, double c, double d, float roots[3]);

struct OptimizedPolynomialCurve
{
    enum
    {
        kSegmentCount = 2
    };
    float segments[kSegmentCount][4] = {};
    // Where segment 1 takes over (the middle key's time with three keys, else 1).
    float timeValue = 1.0f;
    // After DoubleIntegrate: the single integral of segment 0 at timeValue (the velocity that
    // segment 1 continues with).
    float velocityValue = 0.0f;

    // False (form unchanged) for more than 3 keys, or 2-3 keys not starting at 0 and ending at 1.
    bool Build(const AnimationCurve& curve, float scale);
    void Integrate();
    void DoubleIntegrate();

    // The built form's value at t in [0, 1].
    float Evaluate(float t) const;
    // After Integrate: the integral from 0 to t.
    float EvaluateIntegrated(float t) const;
    // After DoubleIntegrate: the double integral from 0 to t.
    float EvaluateDoubleIntegrated(float t) const;

    // Range over [0, 1] of an integrated form, 0 included.
    void FindMinMaxIntegrated(Vector2f& minMax) const;
    // Range over [0, 1] of a double-integrated form, 0 included, from the sample times.
    void FindMinMaxDoubleIntegrated(Vector2f& minMax) const;
};

struct PolynomialCurve
{
    enum
    {
        kMaxSegmentCount = 8
    };
    float segments[kMaxSegmentCount][4] = {};
    // The accumulated integral at each segment's start.
    float integrationCache[kMaxSegmentCount] = {};
    // The accumulated double integral at each segment's start.
    float doubleIntegrationCache[kMaxSegmentCount] = {};
    // Each segment's end time; a segment starts where the one before ends (the first at 0).
    float times[kMaxSegmentCount] = {};
    int32_t segmentCount = 0;

    // Segments the curve needs: keys - 1, plus one if the first key is not at 0, plus one if the
    // last is not at 1 (1 for a curve of fewer than two keys).
    static int SegmentCountFor(const AnimationCurve& curve);
    static bool IsValidCurve(const AnimationCurve& curve)
    {
        return SegmentCountFor(curve) <= kMaxSegmentCount;
    }

    // False (form cleared to the constant 0) when the curve needs more than eight segments.
    bool Build(const AnimationCurve& curve, float scale);
    void CalculateIntegrationOffsets();
    void Integrate();
    void DoubleIntegrate();

    float Evaluate(float t) const;
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;

    void FindMinMaxIntegrated(Vector2f& minMax) const;
    void FindMinMaxDoubleIntegrated(Vector2f& minMax) const;

private:
    int FindSegment(float t, float& start) const;
    float SegmentStart(int index) const { return index > 0 ? times[index - 1] : 0.0f; }
};
