/*
 * Turns an animation curve into cubic segments and evaluates the curve, its integral or its double
 * integral from them. Build comes first, then at most one of Integrate and DoubleIntegrate: both
 * rescale the coefficients in place, and the matching evaluation supplies the powers of t they now
 * stand for. What earlier segments have accumulated is added as an offset when a later segment is
 * evaluated. The range queries of integrated forms solve for the turning points, those of
 * double-integrated forms take samples.
 */
#include "Runtime/ParticleSystem/Curves/PolynomialCurve.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Integrating divides by the raised power: t^3 becomes t^4 / 4, and a constant becomes t with
// factor 1.
constexpr float kIntegrate[4] = {1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f};
// The same division done twice: t^3 gives 1/4 * 1/5 = 1/20, and a constant gives t^2 / 2.
constexpr float kDoubleIntegrate[4] = {1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f};

void Scale(float (&segment)[4], const float (&factors)[4])
{
    for (int i = 0; i < 4; ++i)
        segment[i] *= factors[i];
}

float Cubic(const float (&c)[4], float t)
{
    return ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
}
// An integrated segment (coefficients of t^4..t).
float Quartic(const float (&c)[4], float t)
{
    return Cubic(c, t) * t;
}
// A double-integrated segment (coefficients of t^5..t^2).
float Quintic(const float (&c)[4], float t)
{
    return Cubic(c, t) * t * t;
}

// The cubic of the curve segment from key `left` to key `left + 1`, relative to the left key.
void SegmentCubic(const AnimationCurve& curve, int left, float (&out)[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, left, left + 1, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

void Widen(Vector2f& minMax, float value)
{
    minMax.x = std::min(minMax.x, value);
    minMax.y = std::max(minMax.y, value);
}

// Adds the integrated segment's values at the roots of its derivative (the segment's own cubic,
// whose coefficients are the integrated ones times 4, 3, 2, 1) inside [0, length).
template <class Value>
void WidenByIntegratedExtremes(const float (&integrated)[4], float length, Vector2f& minMax, Value value)
{
    float roots[3];
    const int count =
        SolveCubic(4.0 * integrated[0], 3.0 * integrated[1], 2.0 * integrated[2], integrated[3], roots);
    // Roots at or beyond the length are left out because the callers add the value at the
    // segment's end themselves. A double root widens the range twice with the same value, which
    // changes nothing.
    for (int i = 0; i < count; ++i)
        if (roots[i] >= 0.0f && roots[i] < length)
            Widen(minMax, value(roots[i]));
}

// Starts from 0, the double integral at t = 0, and widens by the samples alone; a turning point
// between two samples counts only through its neighbours. With i = 4 and j = 0 the sample time is
// 5 / 20 = 0.25.
template <class Form> void SampleDoubleIntegrated(const Form& form, Vector2f& minMax)
{
    minMax = Vector2f(0.0f, 0.0f);
    // Four samples per step, as the jobs evaluate them.
    for (int i = 0; i < kDoubleIntegrationSampleCount; i += 4)
    {
        float values[4];
        for (int j = 0; j < 4; ++j)
            values[j] =
                form.EvaluateDoubleIntegrated(float(i + j + 1) / float(kDoubleIntegrationSampleCount));
        for (float value : values)
            Widen(minMax, value);
    }
}
} // namespace

int SolveQuadratic(double a, double b, double c, double tolerance, float* roots)
{
    // The caller's tolerance decides only whether a counts as zero; the slope of the remaining
    // line has its own fixed limit.
    if (std::fabs(a) < tolerance)
    {
        if (std::fabs(b) > kPolynomialRootTolerance)
        {
            roots[0] = float(-c / b);
            return 1;
        }
        // A flat line has no single root, so even the zero polynomial reports none.
        return 0;
    }
    // A discriminant of exactly 0 still writes two equal roots: x^2 - 2x + 1 gives 1 and 1 with a
    // count of 2.
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return 0;
    const double root = std::sqrt(discriminant);
    roots[0] = float((-b + root) / (2.0 * a));
    roots[1] = float((-b - root) / (2.0 * a));
    return 2;
}

// Finds one real root in closed form, divides it out and leaves the other two to SolveQuadratic.
// For x^3 - 6x^2 + 11x - 6, p is -1 and q is 0, the first root is 3, and the quotient x^2 - 3x + 2
// gives 2 and 1.
int SolveCubic(double a, double b, double c, double d, float roots[3])
{
    // Everything below divides by a, so a tiny leading coefficient is dropped first.
    if (std::fabs(a) < kPolynomialKeyTimeTolerance)
        return SolveQuadratic(b, c, d, kPolynomialRootTolerance, roots);

    // Cardano on x^3 + B x^2 + C x + D; x = y - B/3 gives y^3 + p y + q.
    const double B = b / a, C = c / a, D = d / a;
    const double p = C - B * B / 3.0;
    const double q = 2.0 * B * B * B / 27.0 - B * C / 3.0 + D;
    const double discriminant = q * q / 4.0 + p * p * p / 27.0;
    double first;
    // A positive discriminant means a single real root, the sum of two real cube roots; std::cbrt
    // accepts negative arguments, which std::pow would not.
    if (discriminant > 0.0)
    {
        const double root = std::sqrt(discriminant);
        first = std::cbrt(-q / 2.0 + root) + std::cbrt(-q / 2.0 - root) - B / 3.0;
    }
    else if (p < 0.0)
    {
        // Three real roots; the angle 0 gives the largest.
        const double r = std::sqrt(-p / 3.0);
        // In exact arithmetic the quotient lies in [-1, 1] here, but rounding can push it just
        // outside, where acos would give NaN.
        const double cosine = std::clamp(-q / (2.0 * r * r * r), -1.0, 1.0);
        first = 2.0 * r * std::cos(std::acos(cosine) / 3.0) - B / 3.0;
    }
    else
    {
        first = -B / 3.0; // a triple root
    }
    roots[0] = float(first);
    // a x^3 + b x^2 + c x + d = (x - first)(a x^2 + qb x + qc) for a root.
    const double qb = b + a * first;
    const double qc = c + qb * first;
    // The test at the top leaves |a| at 0.0001 or more, above the tolerance passed here, so the
    // quotient is solved as a quadratic and not as a line. Its coefficients come from the root in
    // double precision, not from the rounded float.
    return 1 + SolveQuadratic(a, qb, qc, kPolynomialRootTolerance, roots + 1);
}

// --- OptimizedPolynomialCurve ----------------------------------------------------------------

bool OptimizedPolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    const int keys = curve.GetKeyCount();
    if (keys > 3)
        return false;
    // Both rejections come before the first write, which is what keeps the form unchanged on
    // failure.
    if (keys >= 2 && (std::fabs(curve.GetKey(0).time) > kPolynomialKeyTimeTolerance ||
                      std::fabs(curve.GetKey(keys - 1).time - 1.0f) > kPolynomialKeyTimeTolerance))
        return false;

    std::memset(segments, 0, sizeof(segments));
    timeValue = 1.0f;
    velocityValue = 0.0f;
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        // Both segments hold the constant, already scaled because this path returns before the
        // common scaling.
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }
    // Segment 0 runs from the first key; segment 1 from the middle key, or repeats segment 0
    // from time 1 when there are only two keys.
    SegmentCubic(curve, 0, segments[0]);
    if (keys == 3)
    {
        SegmentCubic(curve, 1, segments[1]);
        timeValue = curve.GetKey(1).time;
    }
    else
    {
        std::memcpy(segments[1], segments[0], sizeof(segments[1]));
        timeValue = 1.0f;
    }
    // Integration is linear, so scaling the coefficients once also scales every integral taken
    // from them later.
    for (auto& segment : segments)
        for (float& c : segment)
            c *= scale;
    return true;
}

void OptimizedPolynomialCurve::Integrate()
{
    for (auto& segment : segments)
        Scale(segment, kIntegrate);
}

// The velocity at the segment border needs single-integral factors, so it is taken from a copy
// before the segments are overwritten. A constant 2 split at 0.5 gives velocity 1 and coefficients
// 1; at t = 1 the evaluation adds 0.25 + 0.5 + 0.25 = 1.
void OptimizedPolynomialCurve::DoubleIntegrate()
{
    float integrated[4];
    std::memcpy(integrated, segments[0], sizeof(integrated));
    Scale(integrated, kIntegrate);
    velocityValue = Quartic(integrated, timeValue);
    for (auto& segment : segments)
        Scale(segment, kDoubleIntegrate);
}

float OptimizedPolynomialCurve::Evaluate(float t) const
{
    // The border time itself belongs to segment 0; segment 1 takes time measured from the border.
    return t <= timeValue ? Cubic(segments[0], t) : Cubic(segments[1], t - timeValue);
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    if (t <= timeValue)
        return Quartic(segments[0], t);
    // Segment 1 integrates from its own start, so the whole integral of segment 0 is added to stay
    // continuous.
    return Quartic(segments[0], timeValue) + Quartic(segments[1], t - timeValue);
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    if (t <= timeValue)
        return Quintic(segments[0], t);
    const float u = t - timeValue;
    return Quintic(segments[0], timeValue) + velocityValue * u + Quintic(segments[1], u);
}

void OptimizedPolynomialCurve::FindMinMaxIntegrated(Vector2f& minMax) const
{
    minMax = Vector2f(0.0f, 0.0f);
    const float first = Quartic(segments[0], timeValue);
    WidenByIntegratedExtremes(segments[0], timeValue, minMax,
                              [&](float t) { return Quartic(segments[0], t); });
    Widen(minMax, first);
    // With two keys this length is 0: no root passes the half-open test and the last widening
    // repeats the value of segment 0's end.
    const float length = 1.0f - timeValue;
    WidenByIntegratedExtremes(segments[1], length, minMax,
                              [&](float t) { return first + Quartic(segments[1], t); });
    Widen(minMax, first + Quartic(segments[1], length));
}

void OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated(Vector2f& minMax) const
{
    SampleDoubleIntegrated(*this, minMax);
}

// --- PolynomialCurve -------------------------------------------------------------------------

int PolynomialCurve::SegmentCountFor(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys < 2)
        return 1;
    // Keys at 0.2, 0.5 and 1 need 2 + 1 + 0 = 3 segments. The comparisons are exact and must match
    // those in Build, whose writes into the fixed arrays rely on this count.
    return keys - 1 + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(keys - 1).time != 1.0f ? 1 : 0);
}

bool PolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    // One constant segment is set up before any return, so an empty or rejected curve evaluates to
    // 0.
    segmentCount = 1;
    times[0] = kPolynomialLastSegmentEnd;
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }
    // Eight segments are all the form holds.
    if (!IsValidCurve(curve))
        return false;

    int count = 0;
    // Before the first key the curve holds that key's value. Keys at 0.2 and 0.7 give a constant,
    // a cubic and a constant, with end times 0.2, 0.7 and finally 1.01.
    if (curve.GetKey(0).time != 0.0f)
    {
        segments[count][3] = curve.GetKey(0).value;
        times[count++] = curve.GetKey(0).time;
    }
    for (int key = 0; key + 1 < keys; ++key)
    {
        SegmentCubic(curve, key, segments[count]);
        times[count++] = curve.GetKey(key + 1).time;
    }
    if (curve.GetKey(keys - 1).time != 1.0f)
    {
        segments[count][3] = curve.GetKey(keys - 1).value;
        times[count++] = 1.0f;
    }
    segmentCount = count;
    times[count - 1] = kPolynomialLastSegmentEnd;
    for (int i = 0; i < count; ++i)
        for (float& c : segments[i])
            c *= scale;
    return true;
}

// Expects the coefficients as Build left them, since it applies the single-integral factors to a
// copy of each segment. The last segment's end time is not used, so its extension past 1 does not
// enter the offsets.
void PolynomialCurve::CalculateIntegrationOffsets()
{
    integrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        float integrated[4];
        std::memcpy(integrated, segments[i - 1], sizeof(integrated));
        Scale(integrated, kIntegrate);
        integrationCache[i] =
            integrationCache[i - 1] + Quartic(integrated, times[i - 1] - SegmentStart(i - 1));
    }
}

void PolynomialCurve::Integrate()
{
    // The offsets come first because the next loop overwrites the coefficients they are computed
    // from.
    CalculateIntegrationOffsets();
    for (int i = 0; i < segmentCount; ++i)
        Scale(segments[i], kIntegrate);
}

void PolynomialCurve::DoubleIntegrate()
{
    CalculateIntegrationOffsets();
    for (int i = 0; i < segmentCount; ++i)
        Scale(segments[i], kDoubleIntegrate);
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        // Crossing a segment adds its own double integral plus the integral reached at its start
        // times its length. A constant 2 over a first segment of length 0.5 gives offsets 1 and
        // 0.25 for the second.
        const float length = times[i - 1] - SegmentStart(i - 1);
        doubleIntegrationCache[i] = doubleIntegrationCache[i - 1] + Quintic(segments[i - 1], length) +
                                    integrationCache[i - 1] * length;
    }
}

int PolynomialCurve::FindSegment(float t, float& start) const
{
    int index = 0;
    // A time equal to an end stays in the earlier segment, and times past the last end stay in the
    // last one. With ends 0.2, 0.7 and 1.01, t = 0.3 finds index 1 and start 0.2.
    while (index + 1 < segmentCount && t > times[index])
        ++index;
    start = SegmentStart(index);
    return index;
}

float PolynomialCurve::Evaluate(float t) const
{
    float start;
    const int i = FindSegment(t, start);
    return Cubic(segments[i], t - start);
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    float start;
    const int i = FindSegment(t, start);
    return integrationCache[i] + Quartic(segments[i], t - start);
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    float start;
    const int i = FindSegment(t, start);
    const float u = t - start;
    return doubleIntegrationCache[i] + integrationCache[i] * u + Quintic(segments[i], u);
}

void PolynomialCurve::FindMinMaxIntegrated(Vector2f& minMax) const
{
    minMax = Vector2f(0.0f, 0.0f);
    for (int i = 0; i < segmentCount; ++i)
    {
        const float start = SegmentStart(i);
        // Keys may lie past 1; a segment starting there adds nothing to the range and would have
        // no positive length.
        if (start >= 1.0f)
            break;
        // The range covers [0, 1]; the last segment reaches a little past it.
        const float length = std::min(times[i], 1.0f) - start;
        WidenByIntegratedExtremes(segments[i], length, minMax,
                                  [&](float t) { return integrationCache[i] + Quartic(segments[i], t); });
        // The end value also serves as the next segment's start value; the first start is covered
        // by the initial 0.
        Widen(minMax, integrationCache[i] + Quartic(segments[i], length));
    }
}

void PolynomialCurve::FindMinMaxDoubleIntegrated(Vector2f& minMax) const
{
    SampleDoubleIntegrated(*this, minMax);
}
