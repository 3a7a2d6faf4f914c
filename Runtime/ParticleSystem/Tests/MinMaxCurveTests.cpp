// MinMaxCurve: its defaults, the optimized forms kept with the curves, the range queries and the
// stored form.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// Builds the test curves from literal keys. SetKeys takes a pointer and an int count, so the keys
// go through a vector, whose storage lives until the call returns.
void SetCurve(AnimationCurve& curve, std::initializer_list<Keyframe> keys)
{
    const std::vector<Keyframe> list(keys);
    curve.SetKeys(list.data(), int(list.size()));
}

// value 4 t (1 - t): 0 at both ends, 1 at t = 0.5.
void SetHump(AnimationCurve& curve)
{
    // The slopes 4 and -4 are the derivative 4 - 8t at both ends, so the cubic segment between the
    // keys is exactly the parabola. At t = 0.5 each slope contributes 0.5, which gives the peak of
    // 1.
    SetCurve(curve, {Keyframe(0.0f, 0.0f, 4.0f, 4.0f), Keyframe(1.0f, 0.0f, -4.0f, -4.0f)});
}
} // namespace

TEST(MinMaxCurve, DefaultsToTheConstantOneWithLinesAtOneAndZeroNotYetOptimized)
{
    MinMaxCurve curve;
    EXPECT_FLOAT_EQ(curve.scalar, 1.0f);
    EXPECT_EQ(curve.minMaxState, kMMCScalar);
    EXPECT_FALSE(curve.IsOptimized());
    ASSERT_EQ(curve.maxCurve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(curve.maxCurve.GetKey(1).value, 1.0f);
    ASSERT_EQ(curve.minCurve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(curve.minCurve.GetKey(0).value, 0.0f);
    EXPECT_EQ(curve.maxCurve.GetPreInfinity(), kCurveClamp);
    // The polynomial forms already answer 1 and 0 here although IsOptimized() is still false; that
    // flag turns true only through the build below.
    EXPECT_FLOAT_EQ(curve.polyCurves.max.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(curve.polyCurves.min.Evaluate(0.5f), 0.0f);
    EXPECT_TRUE(curve.BuildOptimizedCurves());
}

TEST(MinMaxCurve, BuildsTheMinimumFormFromTheMinimumCurveOnlyInTheRandomStates)
{
    MinMaxCurve curve;
    curve.scalar = 2.0f;
    SetHump(curve.maxCurve);
    SetCurve(curve.minCurve, {Keyframe(0.0f, 0.25f)});
    curve.minMaxState = kMMCCurve;
    ASSERT_TRUE(curve.BuildOptimizedCurves());
    // In the one-curve state the minimum curve is left out: it would give 0.25 * 2 = 0.5, while
    // the form answers 2.
    EXPECT_FLOAT_EQ(curve.polyCurves.min.Evaluate(0.5f), 2.0f);
    curve.minMaxState = kMMCTwoCurves;
    ASSERT_TRUE(curve.BuildOptimizedCurves());
    EXPECT_FLOAT_EQ(curve.polyCurves.min.Evaluate(0.5f), 0.5f);
    // The second argument blends from minimum to maximum: 0.5 and 2.0 (the peak 1 times the scalar
    // 2) give 1.25 halfway.
    EXPECT_NEAR(curve.Evaluate(0.5f, 0.5f), 1.25f, 1e-6f);

    // A minimum curve that does not fit leaves the flag false; evaluation then uses the curves.
    SetCurve(curve.minCurve,
             {Keyframe(0.0f, 0.25f), Keyframe(0.3f, 0.25f), Keyframe(0.6f, 0.25f), Keyframe(1.0f, 0.25f)});
    // The four keys describe the same constant 0.25 as the single key before, so only the form
    // changes and the result must remain 1.25.
    EXPECT_FALSE(curve.BuildOptimizedCurves());
    EXPECT_NEAR(curve.Evaluate(0.5f, 0.5f), 1.25f, 1e-6f);
}

TEST(MinMaxCurve, FitsThePolynomialFormWhenBothUsedCurvesDo)
{
    MinMaxCurve curve;
    AnimationCurve nine;
    // Nine keys at 0.2, 0.3 and so on up to 0.9, then 1.0. The last time is a literal, so rounding
    // in the sum cannot put it beside 1.
    for (int i = 0; i < 9; ++i)
        nine.AddKey(Keyframe(i == 8 ? 1.0f : 0.2f + 0.1f * float(i), 1.0f));
    curve.minCurve = nine;
    curve.minMaxState = kMMCCurve;
    EXPECT_TRUE(curve.IsValidForPolynomial()) << "the minimum curve is not used in state 1";
    curve.minMaxState = kMMCTwoCurves;
    EXPECT_FALSE(curve.IsValidForPolynomial());
}

TEST(MinMaxCurve, FindMinMaxCoversTheSegmentsExtremesTimesTheScalar)
{
    MinMaxCurve constant;
    SetCurve(constant.maxCurve, {Keyframe(0.0f, 2.0f)});
    constant.scalar = 3.0f;
    constant.minMaxState = kMMCCurve;
    // A single key is a constant curve, so both ends of the range are 2 * 3 = 6.
    EXPECT_EQ(constant.FindMinMax(), Vector2f(6.0f, 6.0f));

    MinMaxCurve hump;
    SetHump(hump.maxCurve);
    hump.minMaxState = kMMCCurve;
    // Both keys have the value 0 and the peak lies between them, so comparing key values alone
    // would return (0, 0).
    const Vector2f range = hump.FindMinMax();
    EXPECT_NEAR(range.x, 0.0f, 1e-6f);
    EXPECT_NEAR(range.y, 1.0f, 1e-5f);

    hump.minMaxState = kMMCTwoCurves;
    SetCurve(hump.minCurve, {Keyframe(0.0f, -1.0f)});
    hump.scalar = -2.0f;
    // The ends are scaled, not reordered.
    const Vector2f negative = hump.FindMinMax();
    EXPECT_NEAR(negative.x, 2.0f, 1e-5f);
    EXPECT_NEAR(negative.y, -2.0f, 1e-5f);
}

TEST(MinMaxCurve, IntegratedRangesAgreeBetweenTheFormsAndAlwaysIncludeZero)
{
    struct Case
    {
        float value;
        Vector2f integrated;
        Vector2f doubleIntegrated;
    };
    // A constant v integrates to v t and then to v t * t / 2. For v = 2 the ends at t = 1 are 2
    // and 1, for v = -1 they are -1 and -0.5. The start value 0 supplies the other end of each
    // range.
    const Case cases[] = {
        {2.0f, {0.0f, 2.0f}, {0.0f, 1.0f}},
        {-1.0f, {-1.0f, 0.0f}, {-0.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        SetCurve(curve.maxCurve, {Keyframe(0.0f, c.value), Keyframe(1.0f, c.value)});
        curve.minMaxState = kMMCCurve;
        for (bool optimized : {true, false})
        {
            curve.BuildOptimizedCurves();
            // The flag is overwritten after the build, because the build sets it itself. The same
            // curve is thus queried once through the polynomial form and once through the keys.
            curve.isOptimizedCurve = optimized;
            const Vector2f once = curve.FindMinMaxIntegrated();
            const Vector2f twice = curve.FindMinMaxDoubleIntegrated();
            EXPECT_NEAR(once.x, c.integrated.x, 1e-5f) << c.value << optimized;
            EXPECT_NEAR(once.y, c.integrated.y, 1e-5f) << c.value << optimized;
            EXPECT_NEAR(twice.x, c.doubleIntegrated.x, 1e-5f) << c.value << optimized;
            EXPECT_NEAR(twice.y, c.doubleIntegrated.y, 1e-5f) << c.value << optimized;
        }
    }

    // A velocity that turns: the position peaks inside [0, 1] (at t = 0.5 for 1 - 2t).
    MinMaxCurve turning;
    // The integral of 1 - 2t is t - t * t, which is 0 at both ends and 0.25 at t = 0.5. Looking at
    // the ends alone would miss the peak.
    SetCurve(turning.maxCurve, {Keyframe(0.0f, 1.0f, -2.0f, -2.0f), Keyframe(1.0f, -1.0f, -2.0f, -2.0f)});
    turning.minMaxState = kMMCCurve;
    for (bool optimized : {true, false})
    {
        turning.BuildOptimizedCurves();
        turning.isOptimizedCurve = optimized;
        const Vector2f once = turning.FindMinMaxIntegrated();
        EXPECT_NEAR(once.x, 0.0f, 1e-5f) << optimized;
        EXPECT_NEAR(once.y, 0.25f, 1e-5f) << optimized;
    }
}

TEST(MinMaxCurve, ReadingRebuildsTheOptimizedFlag)
{
    MinMaxCurve written;
    written.scalar = 1.5f;
    written.minMaxState = kMMCTwoCurves;
    SetHump(written.maxCurve);
    SetCurve(written.minCurve,
             {Keyframe(0.0f, 0.0f), Keyframe(0.25f, 1.0f), Keyframe(0.75f, 0.0f), Keyframe(1.0f, 1.0f)});
    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(written);

    MinMaxCurve read;
    // Starts from a true flag, so the check below passes only if reading really clears it.
    read.isOptimizedCurve = true;
    TransferTest::ReadFromBytes(read, bytes, false);
    EXPECT_FLOAT_EQ(read.scalar, 1.5f);
    EXPECT_EQ(read.minMaxState, kMMCTwoCurves);
    EXPECT_EQ(read.minCurve.GetKeyCount(), 4);
    EXPECT_FALSE(read.IsOptimized()) << "four minimum keys do not fit the optimized form";

    written.minMaxState = kMMCCurve;
    bytes = TransferTest::WriteToBytes(written);
    // The same object is read again, now in the one-curve state. The four minimum keys are still
    // there but unused, so the flag must turn true; the hump's 1 times 1.5 gives 1.5.
    TransferTest::ReadFromBytes(read, bytes, false);
    EXPECT_TRUE(read.IsOptimized());
    EXPECT_NEAR(read.Evaluate(0.5f, 0.0f), 1.5f, 1e-5f);

    // The stored form has exactly these four fields in this order. The optimized flag is not among
    // them, which is why reading has to work it out again.
    TypeTree tree;
    TransferTest::GenerateTypeTree(written, tree);
    std::vector<std::string> fields;
    for (TypeTreeIterator child = TypeTreeIterator(&tree, 0).Children(); child; child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    EXPECT_EQ(fields, (std::vector<std::string>{"scalar:float", "maxCurve:AnimationCurve",
                                                "minCurve:AnimationCurve", "minMaxState:SInt16"}));
}
