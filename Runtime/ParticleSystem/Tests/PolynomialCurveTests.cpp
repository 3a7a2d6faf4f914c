// The polynomial forms of particle curves: which curves fit which form, that the forms follow the
// curve, their integrals against a numeric integration, and the cubic solver.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Runtime/ParticleSystem/Curves/PolynomialCurve.h"

namespace
{
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    const std::vector<Keyframe> list(keys);
    curve.SetKeys(list.data(), int(list.size()));
    return curve;
}

// A curve with a rise, a dip and a rise again over [0, 1].
AnimationCurve Wavy()
{
    return MakeCurve({Keyframe(0.0f, 0.0f, 0.0f, 3.0f), Keyframe(0.5f, 1.0f, -2.0f, -2.0f),
                      Keyframe(1.0f, 0.5f, 1.0f, 1.0f)});
}

AnimationCurve Keys(int count, float first)
{
    AnimationCurve curve;
    for (int i = 0; i < count; ++i)
    {
        const float time = i == count - 1 ? 1.0f : first + (1.0f - first) * float(i) / float(count - 1);
        curve.AddKey(Keyframe(time, float(i % 3), 0.5f, 0.5f));
    }
    return curve;
}

// Simpson's rule of f over [0, t].
template <class F> double Integral(F f, double t, int steps = 2000)
{
    const double h = t / steps;
    double sum = f(0.0) + f(t);
    for (int i = 1; i < steps; ++i)
        sum += f(i * h) * (i % 2 ? 4.0 : 2.0);
    return sum * h / 3.0;
}
} // namespace

TEST(OptimizedPolynomialCurve, ThreeKeysFromZeroToOneSplitAtTheMiddleKeyAndFollowTheCurve)
{
    AnimationCurve curve = Wavy();
    OptimizedPolynomialCurve form;
    ASSERT_TRUE(form.Build(curve, 2.0f));
    EXPECT_FLOAT_EQ(form.timeValue, 0.5f);
    for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.55f, 0.8f, 1.0f})
        EXPECT_NEAR(form.Evaluate(t), 2.0f * curve.EvaluateWithoutCache(t), 1e-5f) << t;
}

TEST(OptimizedPolynomialCurve, TwoKeysUseOneSegmentToTheEndAndOneKeyIsAConstant)
{
    AnimationCurve line = MakeCurve({Keyframe(0.0f, 1.0f, 2.0f, 2.0f), Keyframe(1.0f, 3.0f, 2.0f, 2.0f)});
    OptimizedPolynomialCurve form;
    ASSERT_TRUE(form.Build(line, 1.0f));
    EXPECT_FLOAT_EQ(form.timeValue, 1.0f);
    EXPECT_NEAR(form.Evaluate(0.25f), 1.5f, 1e-6f);
    EXPECT_NEAR(form.Evaluate(1.0f), 3.0f, 1e-6f);

    ASSERT_TRUE(form.Build(MakeCurve({Keyframe(0.7f, 4.0f)}), 0.5f));
    EXPECT_FLOAT_EQ(form.Evaluate(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(form.Evaluate(1.0f), 2.0f);
    ASSERT_TRUE(form.Build(AnimationCurve(), 1.0f));
    EXPECT_FLOAT_EQ(form.Evaluate(0.5f), 0.0f);
}

TEST(OptimizedPolynomialCurve, RefusesCurvesThatDoNotSpanZeroToOneOrHaveMoreThanThreeKeys)
{
    struct Case
    {
        AnimationCurve curve;
        const char* what;
    };
    const Case cases[] = {
        {MakeCurve({Keyframe(0.1f, 0.0f), Keyframe(1.0f, 1.0f)}), "first key at 0.1"},
        {MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.9f, 1.0f)}), "last key at 0.9"},
        {Keys(4, 0.0f), "four keys"},
    };
    for (const Case& c : cases)
    {
        OptimizedPolynomialCurve form;
        form.segments[0][3] = 7.0f;
        EXPECT_FALSE(form.Build(c.curve, 1.0f)) << c.what;
        EXPECT_FLOAT_EQ(form.segments[0][3], 7.0f) << c.what << ": a refused build leaves the form";
    }
    // Within the key-time tolerance counts as 0 and 1.
    OptimizedPolynomialCurve form;
    EXPECT_TRUE(form.Build(MakeCurve({Keyframe(0.00005f, 0.0f), Keyframe(0.99995f, 1.0f)}), 1.0f));
}

TEST(OptimizedPolynomialCurve, IntegralsMatchANumericIntegrationAcrossTheSegmentBoundary)
{
    AnimationCurve curve = Wavy();
    OptimizedPolynomialCurve once, twice;
    ASSERT_TRUE(once.Build(curve, 1.0f));
    twice = once;
    once.Integrate();
    twice.DoubleIntegrate();
    auto value = [&](double t) { return double(curve.EvaluateWithoutCache(float(t))); };
    auto integral = [&](double t) { return Integral(value, t); };
    for (float t : {0.25f, 0.5f, 0.75f, 1.0f})
    {
        EXPECT_NEAR(once.EvaluateIntegrated(t), integral(t), 1e-4) << t;
        EXPECT_NEAR(twice.EvaluateDoubleIntegrated(t), Integral(integral, t, 200), 1e-4) << t;
    }
}

TEST(PolynomialCurve, AFirstKeyAfterZeroGetsAConstantSegmentInFront)
{
    AnimationCurve curve = MakeCurve({Keyframe(0.1f, 2.0f, 1.0f, 1.0f), Keyframe(1.0f, 2.9f, 1.0f, 1.0f)});
    PolynomialCurve form;
    ASSERT_TRUE(form.Build(curve, 1.0f));
    ASSERT_EQ(form.segmentCount, 2);
    EXPECT_FLOAT_EQ(form.times[0], 0.1f);
    EXPECT_FLOAT_EQ(form.times[1], kPolynomialLastSegmentEnd);
    EXPECT_FLOAT_EQ(form.Evaluate(0.05f), 2.0f);
    EXPECT_NEAR(form.Evaluate(0.55f), curve.EvaluateWithoutCache(0.55f), 1e-5f);
    EXPECT_NEAR(form.Evaluate(1.0f), 2.9f, 1e-5f);
}

TEST(PolynomialCurve, NineKeysFromZeroFitAndFromPointTwoDoNot)
{
    EXPECT_EQ(PolynomialCurve::SegmentCountFor(Keys(9, 0.0f)), 8);
    EXPECT_TRUE(PolynomialCurve::IsValidCurve(Keys(9, 0.0f)));
    EXPECT_EQ(PolynomialCurve::SegmentCountFor(Keys(9, 0.2f)), 9);
    EXPECT_FALSE(PolynomialCurve::IsValidCurve(Keys(9, 0.2f)));
    EXPECT_TRUE(PolynomialCurve::IsValidCurve(AnimationCurve()));

    // A curve that does not fit is refused instead of writing past the eight segments.
    PolynomialCurve form;
    EXPECT_FALSE(form.Build(Keys(9, 0.2f), 1.0f));
    EXPECT_EQ(form.segmentCount, 1);
    EXPECT_TRUE(form.Build(Keys(9, 0.0f), 1.0f));
    EXPECT_EQ(form.segmentCount, 8);
}

TEST(PolynomialCurve, IntegralsOfManySegmentsMatchANumericIntegration)
{
    AnimationCurve curve = MakeCurve({Keyframe(0.2f, 1.0f, 0.0f, 0.0f), Keyframe(0.4f, -1.0f, 0.0f, 0.0f),
                                      Keyframe(0.7f, 2.0f, 0.0f, 0.0f)});
    PolynomialCurve once, twice;
    ASSERT_TRUE(once.Build(curve, 1.0f));
    ASSERT_EQ(once.segmentCount, 4);
    twice = once;
    once.Integrate();
    twice.DoubleIntegrate();
    auto value = [&](double t) { return double(curve.EvaluateWithoutCache(float(t))); };
    auto integral = [&](double t) { return Integral(value, t); };
    for (float t : {0.1f, 0.3f, 0.5f, 0.9f, 1.0f})
    {
        EXPECT_NEAR(once.EvaluateIntegrated(t), integral(t), 1e-3) << t;
        EXPECT_NEAR(twice.EvaluateDoubleIntegrated(t), Integral(integral, t, 200), 1e-3) << t;
    }
}

TEST(SolveCubic, FindsTheRealRootsLargestFirstForCubicsAndFallsBackToQuadraticsAndLines)
{
    struct Case
    {
        double a, b, c, d;
        std::vector<float> roots; // the first as returned, the rest in any order
    };
    const Case cases[] = {
        {1, -6, 11, -6, {3, 2, 1}},  // three real roots
        {2, 0, 0, -16, {2}},         // one real root, a complex pair
        {1, -3, 3, -1, {1, 1, 1}},   // a triple root
        {0, 1, -3, 2, {2, 1}},       // a quadratic
        {0, 1, 0, 1, {}},            // a quadratic without real roots
        {0, 0, 2, -4, {2}},          // a line
        {0, 0, 0, 5, {}},            // a constant
        {0.00005, 1, -3, 2, {2, 1}}, // a cubic term below the tolerance
    };
    for (const Case& c : cases)
    {
        float roots[3] = {};
        const int count = SolveCubic(c.a, c.b, c.c, c.d, roots);
        ASSERT_EQ(count, int(c.roots.size())) << c.a << " " << c.b << " " << c.c << " " << c.d;
        if (count == 0)
            continue;
        if (std::fabs(c.a) >= kPolynomialKeyTimeTolerance)
        {
            EXPECT_NEAR(roots[0], c.roots[0], 1e-3f);
        }
        std::vector<float> got(roots, roots + count), want = c.roots;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-3f);
    }
}

// The integrated forms at the values a fast-forward relies on, for both forms where both apply.
TEST(IntegratedCurveForms, ConstantsGiveCTAndCTSquaredOverTwo)
{
    for (float c : {2.5f, -1.0f})
        for (float t : {0.0f, 0.3f, 1.0f})
        {
            OptimizedPolynomialCurve two;
            ASSERT_TRUE(two.Build(MakeCurve({Keyframe(0.0f, c)}), 1.0f));
            PolynomialCurve general;
            ASSERT_TRUE(general.Build(MakeCurve({Keyframe(0.0f, c)}), 1.0f));
            OptimizedPolynomialCurve twoTwice = two;
            PolynomialCurve generalTwice = general;
            two.Integrate();
            general.Integrate();
            twoTwice.DoubleIntegrate();
            generalTwice.DoubleIntegrate();
            EXPECT_NEAR(two.EvaluateIntegrated(t), c * t, 1e-6f) << c << " " << t;
            EXPECT_NEAR(general.EvaluateIntegrated(t), c * t, 1e-6f) << c << " " << t;
            EXPECT_NEAR(twoTwice.EvaluateDoubleIntegrated(t), c * t * t / 2.0f, 1e-6f) << c << " " << t;
            EXPECT_NEAR(generalTwice.EvaluateDoubleIntegrated(t), c * t * t / 2.0f, 1e-6f) << c << " " << t;
        }
}

TEST(IntegratedCurveForms, ASingleKeyTimesTheMultiplierIntegratesToItsProduct)
{
    // One key of value 2, multiplier 3: the integral at 0.5 is 6 x 0.5 = 3.
    PolynomialCurve general;
    ASSERT_TRUE(general.Build(MakeCurve({Keyframe(0.4f, 2.0f)}), 3.0f));
    EXPECT_EQ(general.segmentCount, 1);
    general.Integrate();
    EXPECT_FLOAT_EQ(general.EvaluateIntegrated(0.5f), 3.0f);
    OptimizedPolynomialCurve two;
    ASSERT_TRUE(two.Build(MakeCurve({Keyframe(0.0f, 2.0f)}), 3.0f));
    two.Integrate();
    EXPECT_FLOAT_EQ(two.EvaluateIntegrated(0.5f), 3.0f);
}

TEST(IntegratedCurveForms, KeysInsideTheRangeGetConstantEndSegments)
{
    // Keys at 0.2 and 0.8: the first value up to 0.2, the key segment up to 0.8, the last value to
    // the end of the last segment.
    PolynomialCurve general;
    ASSERT_TRUE(general.Build(MakeCurve({Keyframe(0.2f, 1.0f, 0.0f, 0.0f), Keyframe(0.8f, 3.0f, 0.0f, 0.0f)}), 1.0f));
    ASSERT_EQ(general.segmentCount, 3);
    EXPECT_FLOAT_EQ(general.times[0], 0.2f);
    EXPECT_FLOAT_EQ(general.times[1], 0.8f);
    EXPECT_FLOAT_EQ(general.times[2], kPolynomialLastSegmentEnd);
    EXPECT_FLOAT_EQ(general.Evaluate(0.1f), 1.0f);
    EXPECT_FLOAT_EQ(general.Evaluate(0.9f), 3.0f);
    general.Integrate();
    // 0.2 x 1, then the flat-tangent key segment averages 2 over 0.6, then 0.2 x 3.
    EXPECT_NEAR(general.EvaluateIntegrated(1.0f), 0.2f + 1.2f + 0.6f, 1e-5f);
}

TEST(IntegratedCurveForms, TheIntegralRangeOfARisingLineFindsItsLowestAtTheRoot)
{
    // From -1 to 1 linearly: the integral t^2 - t is lowest at t = 0.5 (-0.25) and 0 at 1.
    const AnimationCurve line = MakeCurve({Keyframe(0.0f, -1.0f, 2.0f, 2.0f), Keyframe(1.0f, 1.0f, 2.0f, 2.0f)});
    OptimizedPolynomialCurve two;
    ASSERT_TRUE(two.Build(line, 1.0f));
    two.Integrate();
    PolynomialCurve general;
    ASSERT_TRUE(general.Build(line, 1.0f));
    general.Integrate();
    Vector2f twoRange, generalRange;
    two.FindMinMaxIntegrated(twoRange);
    general.FindMinMaxIntegrated(generalRange);
    for (const Vector2f& range : {twoRange, generalRange})
    {
        EXPECT_NEAR(range.x, -0.25f, 1e-5f);
        EXPECT_NEAR(range.y, 0.0f, 1e-5f);
    }
}
