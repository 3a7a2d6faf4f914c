/*
 * Checks keyframed curves against values worked out by hand or by a second formula, mostly on
 * small curves built key by key through AddKey. Evaluation is run through the curve's own cache,
 * through a cache the caller owns and through EvaluateWithoutCache, and the answers have to agree.
 * Later tests cover edits, key moves, tangents, looping, clipping and the vector and quaternion
 * curves. Infinity has two roles here: as a slope it marks a stepped segment, and as a cache start
 * time it marks an empty cache. Each test builds its own curves, so the order of the tests does
 * not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/AnimationCurve.h"

namespace
{
// Serves as step marker in slopes, as the start of an empty cache range and as a non-finite input
// for keys that must be rejected.
const float kInf = std::numeric_limits<float>::infinity();

// Script wrap-mode numbers, as SetPreInfinity / SetPostInfinity take them.
const int kScriptDefault = 0, kScriptClamp = 1, kScriptLoop = 2, kScriptPingPong = 4;

// Keys go in one at a time through AddKey, so they may be listed in any order and end up sorted.
// The returned index is ignored: a key at an existing time is dropped silently, which is why a
// curve with two keys at one time has to be built with SetKeys.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

// Keys (0, 0) and (1, 1) with flat slopes: smoothstep, 3t^2 - 2t^3.
AnimationCurve MakeSmoothStep()
{
    return MakeCurve({Keyframe(0, 0), Keyframe(1, 1)});
}

float SmoothStep(float t)
{
    // At t = 0.25 this is 3 * 0.0625 - 2 * 0.015625 = 0.15625, the literal used in the segment
    // test.
    return 3 * t * t - 2 * t * t * t;
}

// Cubic Hermite value of a float segment, for checking evaluation independently.
float Hermite(const Keyframe& l, const Keyframe& r, float t)
{
    // Slopes are value per unit of time while s runs 0..1, so both slope terms are multiplied by
    // dx. The two keys need different times and finite slopes, or the division and the products
    // break down.
    const float dx = r.time - l.time;
    const float s = (t - l.time) / dx;
    return (2 * s * s * s - 3 * s * s + 1) * l.value + (s * s * s - 2 * s * s + s) * dx * l.outSlope +
           (3 * s * s - 2 * s * s * s) * r.value + (s * s * s - s * s) * dx * r.inSlope;
}
} // namespace

TEST(AnimationCurve, NewCurveDefaults)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.GetKeyCount(), 0);
    EXPECT_EQ(curve.GetPreInfinity(), kCurveClamp);
    EXPECT_EQ(curve.GetPostInfinity(), kCurveClamp);
    EXPECT_EQ(curve.GetRotationOrder(), kOrderZXY);
    EXPECT_EQ(curve.GetKeys().get_memory_label(), kMemDynamicArray);
    float first, last;
    // An empty curve reports an inverted range, first above last, so no time lies inside it.
    curve.GetRange(first, last);
    EXPECT_EQ(first, kInf);
    EXPECT_EQ(last, -kInf);
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    EXPECT_FALSE(curve.IsValid());

    AnimationCurve::Cache cache;
    EXPECT_EQ(cache.index, 0);
    // A start of +infinity lies after every finite time, so a fresh cache cannot answer a lookup
    // by accident.
    EXPECT_EQ(cache.time, kInf);
}

TEST(AnimationCurve, EvaluatesCubicHermiteSegments)
{
    AnimationCurve curve = MakeSmoothStep();
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.15625f);

    // Uneven spacing and unequal in and out slopes make a mix-up of neighbouring segments or of a
    // key's two sides visible in the result.
    AnimationCurve sloped = MakeCurve({Keyframe(0, 1, 0, 2), Keyframe(0.5f, -1, 4, -3), Keyframe(2, 3, 1, 0),
                                       Keyframe(2.5f, 0, -2, 0), Keyframe(4, 1, 0, 0)});
    for (float t = 0.0f; t < 4.0f; t += 0.01f)
    {
        // FindSegmentIndex gives -1 at the first key's own time, so t = 0 is mapped to segment 0
        // by hand. The loop stops short of 4 because the last key's time gives -1 too and would be
        // mapped to the wrong segment.
        const int segment = sloped.FindSegmentIndex(t);
        const int left = segment < 0 ? 0 : segment;
        const float expected = Hermite(sloped.GetKey(left), sloped.GetKey(left + 1), t);
        ASSERT_NEAR(sloped.Evaluate(t), expected, 1e-4f) << t;
        ASSERT_NEAR(sloped.EvaluateWithoutCache(t), expected, 1e-4f) << t;
    }
    // Backwards and jumping around exercises the hinted search both ways.
    for (float t = 3.99f; t >= 0.0f; t -= 0.37f)
        ASSERT_NEAR(sloped.Evaluate(t), sloped.EvaluateWithoutCache(t), 1e-4f) << t;
}

TEST(AnimationCurve, ClampCachesConstantSegments)
{
    AnimationCurve curve = MakeSmoothStep();
    AnimationCurve::Cache cache;
    EXPECT_EQ(curve.Evaluate(-5.0f, &cache), 0.0f);
    // Before the first key the cached stretch starts 1000 before the asked time, -5 - 1000 =
    // -1005, and ends at the first key.
    EXPECT_EQ(cache.time, -1005.0f);
    EXPECT_EQ(cache.timeEnd, 0.0f);
    // A fresh lookup at -4.5 would have moved the start to -1004.5, so an unchanged -1005 shows
    // that the stored stretch was used.
    EXPECT_EQ(curve.Evaluate(-4.5f, &cache), 0.0f);
    EXPECT_EQ(cache.time, -1005.0f) << "answered from the cache";

    EXPECT_EQ(curve.Evaluate(7.0f, &cache), 1.0f);
    // Past the last key the constant stretch is open-ended, from that key's time to infinity. Its
    // start is inclusive, so the lookup at exactly 1 below also belongs to it.
    EXPECT_EQ(cache.time, 1.0f);
    EXPECT_EQ(cache.timeEnd, kInf);
    EXPECT_EQ(curve.Evaluate(1.0f, &cache), 1.0f);
}

TEST(AnimationCurve, WrapModes)
{
    struct Case
    {
        int pre, post;
        float time;
        // The time inside 0..1 whose smoothstep value the wrapped lookup must return.
        float sameAs;
    };
    // 0.25 and 0.75 give different values (0.15625 and 0.84375), which tells repeat from
    // ping-pong: time 1.25 repeats to 0.25 but reflects to 2 - 1.25 = 0.75. Before the start,
    // -3.75 repeats to -3.75 + 4 = 0.25. The unspecified mode gives the same values as repeat.
    const Case cases[] = {
        {kScriptLoop, kScriptClamp, -0.75f, 0.25f},     {kScriptLoop, kScriptClamp, -3.75f, 0.25f},
        {kScriptClamp, kScriptLoop, 1.25f, 0.25f},      {kScriptClamp, kScriptLoop, 7.5f, 0.5f},
        {kScriptClamp, kScriptPingPong, 1.25f, 0.75f},  {kScriptClamp, kScriptPingPong, 2.25f, 0.25f},
        {kScriptPingPong, kScriptClamp, -0.25f, 0.25f}, {kScriptPingPong, kScriptClamp, -1.25f, 0.75f},
        {kScriptDefault, kScriptDefault, 1.25f, 0.25f}, {kScriptDefault, kScriptDefault, -0.75f, 0.25f},
        {kScriptClamp, kScriptClamp, -2.0f, 0.0f},      {kScriptClamp, kScriptClamp, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeSmoothStep();
        curve.SetPreInfinity(c.pre);
        curve.SetPostInfinity(c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), SmoothStep(c.sameAs), 1e-5f)
            << "pre " << c.pre << " post " << c.post << " t " << c.time;
        // The uncached path has to wrap in the same way, so it is held to the same number.
        EXPECT_NEAR(curve.EvaluateWithoutCache(c.time), SmoothStep(c.sameAs), 1e-5f);
    }
}

TEST(AnimationCurve, RepeatCachesTheSegmentInUnwrappedTime)
{
    AnimationCurve curve = MakeSmoothStep();
    curve.SetPostInfinity(kScriptLoop);
    AnimationCurve::Cache cache;
    // 2.25 wraps to 0.25 in segment 0..1. The cached range is that segment shifted by the two
    // whole periods, 2..3, so later lookups can compare the time they were given without wrapping
    // it first.
    EXPECT_NEAR(curve.Evaluate(2.25f, &cache), SmoothStep(0.25f), 1e-5f);
    EXPECT_EQ(cache.time, 2.0f);
    EXPECT_EQ(cache.timeEnd, 3.0f);
    // The rest of the repetition hits the cache and still gives the wrapped value.
    EXPECT_NEAR(curve.Evaluate(2.75f, &cache), SmoothStep(0.75f), 1e-5f);
    EXPECT_EQ(cache.time, 2.0f);
    // Exactly at the end of the range, repeat starts over.
    EXPECT_NEAR(curve.Evaluate(1.0f, &cache), 0.0f, 1e-6f);
}

TEST(AnimationCurve, ScriptWrapModeMapping)
{
    struct Case
    {
        int script;
        CurveWrapMode stored;
    };
    // 3, 8 and -1 are none of the script modes named above and fall back to clamp. 0 keeps a
    // stored value of its own, although it evaluates like repeat.
    const Case cases[] = {{0, kCurveUnspecified}, {1, kCurveClamp}, {2, kCurveRepeat}, {3, kCurveClamp},
                          {4, kCurvePingPong},    {8, kCurveClamp}, {-1, kCurveClamp}};
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.script);
        curve.SetPostInfinity(c.script);
        EXPECT_EQ(curve.GetPreInfinity(), c.stored) << c.script;
        EXPECT_EQ(curve.GetPostInfinity(), c.stored) << c.script;
    }
}

TEST(AnimationCurve, OneKeyCurveIsConstantWhateverTheWrapModes)
{
    for (int mode : {kScriptDefault, kScriptClamp, kScriptLoop, kScriptPingPong})
    {
        // The slopes 3 and -1 are there to show that they are not used to extrapolate: with one
        // key there is no segment, and the value is 7 on both sides, exactly.
        AnimationCurve curve = MakeCurve({Keyframe(2.0f, 7.0f, 3.0f, -1.0f)});
        curve.SetPreInfinity(mode);
        curve.SetPostInfinity(mode);
        for (float t : {-100.0f, 1.9f, 2.0f, 2.1f, 1e9f})
        {
            EXPECT_EQ(curve.Evaluate(t), 7.0f);
            EXPECT_EQ(curve.EvaluateClamp(t), 7.0f);
        }
    }
}

TEST(AnimationCurve, ZeroLengthCurveHoldsItsEnds)
{
    // Two keys at one time (possible through SetKeys): no period to repeat or reflect over.
    const Keyframe keys[] = {Keyframe(1.0f, 2.0f), Keyframe(1.0f, 5.0f)};
    for (int mode : {kScriptDefault, kScriptClamp, kScriptLoop, kScriptPingPong})
    {
        AnimationCurve curve;
        // SetKeys accepts equal times, where AddKey would refuse the second key.
        curve.SetKeys(keys, 2);
        curve.SetPreInfinity(mode);
        curve.SetPostInfinity(mode);
        for (float t : {-3.0f, 0.5f, 1.0f, 4.0f})
        {
            const float v = curve.Evaluate(t);
            // Wrapping by a period of 0 would divide by zero, and a NaN from it would show up here
            // before the value is compared.
            EXPECT_FALSE(std::isnan(v)) << "mode " << mode << " t " << t;
            // At exactly t = 1, where both keys sit, the later key wins and gives 5; the first
            // key's 2 holds only for earlier times.
            EXPECT_EQ(v, t < 1.0f ? 2.0f : 5.0f) << "mode " << mode << " t " << t;
            EXPECT_FALSE(std::isnan(curve.EvaluateWithoutCache(t)));
        }
    }
}

TEST(AnimationCurve, NonFiniteEndsEvaluateToZero)
{
    // An end at infinity gives the range no finite length, so evaluation answers 0, as for an
    // empty curve, even at a time after a valid key.
    AnimationCurve curve = MakeCurve({Keyframe(0, 3), Keyframe(kInf, 4)});
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
    EXPECT_FALSE(curve.IsValid());
}

TEST(AnimationCurve, SteppedSegments)
{
    // A segment steps if either slope facing it is +infinity: 0..1 through its left key's
    // out-slope, 1..2 through its right key's in-slope. Segment 2..3 is an ordinary one, halfway
    // from 3 to 0 at 2.5, so a step does not spill over into its neighbour.
    AnimationCurve curve =
        MakeCurve({Keyframe(0, 1, 0, kInf), Keyframe(1, 5), Keyframe(2, 3, kInf, 0), Keyframe(3, 0)});
    EXPECT_EQ(curve.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(curve.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f); // the next key's value from its own time on
    EXPECT_EQ(curve.Evaluate(1.5f), 5.0f); // right in-slope +infinity steps as well
    EXPECT_EQ(curve.Evaluate(2.0f), 3.0f);
    EXPECT_NEAR(curve.Evaluate(2.5f), 1.5f, 1e-6f);
    EXPECT_EQ(curve.EvaluateWithoutCache(0.5f), 1.0f);

    // Negative infinity is not a step.
    AnimationCurve notStepped = MakeCurve({Keyframe(0, 1, 0, -kInf), Keyframe(1, 5)});
    // Asks only that the left value is not held; no particular result is promised for this slope.
    EXPECT_NE(notStepped.Evaluate(0.5f), 1.0f);
}

TEST(AnimationCurve, AddKeyKeepsKeysSortedAndRefusesDuplicates)
{
    AnimationCurve curve = MakeCurve({Keyframe(2, 0), Keyframe(0, 1), Keyframe(1, 2)});
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(2).time, 2.0f);

    AnimationCurve::Cache cache;
    curve.Evaluate(0.5f, &cache);
    // A key at an existing time is refused with -1 and the old key stays as it was, value
    // included.
    EXPECT_EQ(curve.AddKey(Keyframe(1, 99)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).value, 2.0f);
    // NaN compares false with every time and so has no place in a sorted list.
    EXPECT_EQ(curve.AddKey(Keyframe(std::nanf(""), 1)), -1);
    // The result is the index after sorting: 1.5 lands between 1 and 2 at index 2, and -1 then
    // goes in front at index 0.
    EXPECT_EQ(curve.AddKey(Keyframe(1.5f, 1)), 2);
    EXPECT_EQ(curve.AddKey(Keyframe(-1.0f, 1)), 0);
}

TEST(AnimationCurve, EditsInvalidateTheCurveCache)
{
    AnimationCurve curve = MakeSmoothStep();
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    // GetKey hands out a reference, so this write goes past the curve's own bookkeeping. Without
    // InvalidateCache the next lookup at 0.5 could still be answered from the segment cached for
    // the old key.
    curve.GetKey(1).value = 3.0f;
    curve.InvalidateCache();
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.5f);

    // AddKey and RemoveKeys drop the cached segment themselves, so no explicit call is needed
    // after them.
    curve.AddKey(Keyframe(0.5f, -1.0f));
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), -1.0f);
    // The range is half-open: (1, 2) removes just index 1, the key added above, and 0.5 is again
    // halfway from 0 to 3.
    curve.RemoveKeys(1, 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.5f);

    // Linear slopes replace the smooth ones and the cached segment with them.
    SetCurveLinear(curve);
    // 1.5 is the midpoint for both the smooth and the linear curve. The lookup at 0.25 tells them
    // apart: 0.75 on the line, 3 * 0.15625 = 0.46875 on the smooth one.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 3.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 3.0f);
}

TEST(AnimationCurve, StaleCallerCacheIsHarmless)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0), Keyframe(3, 1)});
    AnimationCurve::Cache cache;
    curve.Evaluate(2.5f, &cache);
    ASSERT_EQ(cache.index, 2);
    // Only key 0 is left after this, and with the key added next the curve has one segment, index
    // 0. The caller's hint of 2 then points past the end, and the search has to cope with it.
    curve.RemoveKeys(1, 4);
    curve.AddKey(Keyframe(0.5f, 2.0f));
    cache.time = kInf; // the owner clears the range but the hint index stays
    EXPECT_NEAR(curve.Evaluate(0.25f, &cache), curve.EvaluateWithoutCache(0.25f), 1e-6f);
}

TEST(AnimationCurve, FindSegmentIndex)
{
    const AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 0), Keyframe(2, 0)});
    struct Case
    {
        float time;
        int segment;
    };
    // Between the ends a key's time belongs to the segment on its left: 1 gives 0 and 1.01 gives
    // 1. The first and last key times themselves, times beyond them and NaN all give -1.
    for (const Case& c : {Case{-1, -1}, Case{0, -1}, Case{0.5f, 0}, Case{1, 0}, Case{1.01f, 1}, Case{2, -1},
                          Case{3, -1}, Case{std::nanf(""), -1}})
        EXPECT_EQ(curve.FindSegmentIndex(c.time), c.segment) << c.time;
    EXPECT_EQ(AnimationCurve().FindSegmentIndex(0.0f), -1);
}

TEST(AnimationCurve, MoveCurveKey)
{
    auto make = [] { return MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 2), Keyframe(3, 3)}); };

    // Inside the remaining range and within 0.00001 of a key: keeps its old time.
    AnimationCurve curve = make();
    // With key 1 taken out, 0, 2 and 3 remain, and 2.000005 is only 0.000005 from the key at 2.
    // The key goes back to time 1 but takes the new value 9.
    EXPECT_EQ(MoveCurveKey(curve, 1, Keyframe(2.000005f, 9)), 1);
    EXPECT_EQ(curve.GetKey(1).time, 1.0f);
    EXPECT_EQ(curve.GetKey(1).value, 9.0f);

    // Before the first remaining key: stored as requested.
    curve = make();
    // Also within the tolerance of the key at 0, but outside the remaining range 0..3, where the
    // requested time is not adjusted.
    EXPECT_EQ(MoveCurveKey(curve, 2, Keyframe(-0.000001f, 7)), 0);
    EXPECT_EQ(curve.GetKey(0).time, -0.000001f);

    // A plain move re-sorts.
    curve = make();
    // 1, 2 and 3 remain, so 2.5 is inserted at index 2.
    EXPECT_EQ(MoveCurveKey(curve, 0, Keyframe(2.5f, 5)), 2);
    EXPECT_EQ(curve.GetKey(0).time, 1.0f);

    // Onto an existing time: refused and the moved key is gone.
    curve = make();
    // The key is removed before the new one is added, so a refusal costs a key: four become three.
    // A caller must treat -1 as a possible loss.
    EXPECT_EQ(MoveCurveKey(curve, 0, Keyframe(3.0f, 5)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 3);

    // An index out of range is rejected before anything is removed, so the count stays at three.
    EXPECT_EQ(MoveCurveKey(curve, 7, Keyframe(1.0f, 5)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 3);
}

TEST(AnimationCurve, SmoothTangents)
{
    AnimationCurve curve;
    EXPECT_EQ(AddKeySmoothTangents(curve, 0.0f, 0.0f), 0);
    EXPECT_EQ(AddKeySmoothTangents(curve, 2.0f, 4.0f), 1);
    // Inserted between the two keys, this gives segments of slope 0 and 4. The neighbours'
    // tangents are recomputed too: the last key's slope goes from 4 / 2 = 2 to 4.
    EXPECT_EQ(AddKeySmoothTangents(curve, 1.0f, 0.0f), 1);
    EXPECT_EQ(AddKeySmoothTangents(curve, 1.0f, 5.0f), -1);
    // Ends: the slope of their only segment; middle: the mean of both neighbours' slopes.
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 0.0f);
    // The mean of both segments: 0.5 * 0 + 0.5 * 4 = 2.
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 2.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope, 4.0f);

    RecalculateSplineSlope(curve, 1, 1.0f); // all weight on the previous segment
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 0.0f);
    // The last argument shifts the weight: 1 takes the previous slope 0, 0 gives the mean 2 and -1
    // takes the next slope 4.
    RecalculateSplineSlope(curve, 1, -1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 4.0f);
    // Index 9 does not exist; the call must return without touching memory outside the keys.
    RecalculateSplineSlope(curve, 9, 0.0f); // ignored
}

TEST(AnimationCurve, LoopingKeyGivesMatchingSlopesAtTheSeam)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2.5f, -0.5f)});
    // Adds a key at time 4 that repeats the first key's value, so the loop closes without a jump.
    AddLoopingKey(curve, 4.0f);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(3).value, 0.0f);
    // The slope through the seam: from (2.5, -0.5) to (4 = 0 + period, 0) and on to (1 + period, 1).
    const float expected = 0.5f * (0.5f / 1.5f) + 0.5f * 1.0f;
    // 0.5 * 0.3333 + 0.5 * 1 = 0.6667, on the first key's out side and the last key's in side
    // alike, so the repeated curve has no kink.
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, expected);
    EXPECT_FLOAT_EQ(curve.GetKey(3).inSlope, expected);

    curve.SetPostInfinity(kScriptLoop);
    // Continuous and smooth across the seam.
    EXPECT_NEAR(curve.Evaluate(3.9999f), curve.Evaluate(4.0001f), 1e-3f);
    AnimationCurve empty;
    AddLoopingKey(empty, 1.0f);
    EXPECT_EQ(empty.GetKeyCount(), 0);
}

TEST(AnimationCurve, ScaleTimeAndStripInvalidKeys)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 2, 2, 0)});
    // Times are multiplied and slopes divided by the factor, which keeps the shape: slope 2
    // becomes 1, and the value once at 0.5 is now found at 1.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 1.0f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, 1e-6f);

    const Keyframe keys[] = {Keyframe(3, 1), Keyframe(std::nanf(""), 1), Keyframe(1, kInf), Keyframe(2, 2),
                             Keyframe(-kInf, 0)};
    // SetKeys sorts and drops keys with a non-finite time or value. Of these five only the ones at
    // 3 and 2 survive, in the order 2, 3.
    curve.SetKeys(keys, 5);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(0).time, 2.0f);
    EXPECT_EQ(curve.GetKey(1).time, 3.0f);
}

TEST(AnimationCurve, InterpolateKeyframe)
{
    const Keyframe l(0, 0, 0, 0), r(2, 2, 0, 0);
    Keyframe k = InterpolateKeyframe(l, r, 1.0f);
    EXPECT_FLOAT_EQ(k.value, 1.0f);
    EXPECT_FLOAT_EQ(k.inSlope, 1.5f); // smoothstep's slope at the middle: 1.5 (dy/dx over 2 s)
    EXPECT_EQ(k.inSlope, k.outSlope);

    // Outside the segment the key keeps the requested time but takes the nearer end's value and a
    // flat slope.
    k = InterpolateKeyframe(l, r, -1.0f);
    EXPECT_EQ(k.time, -1.0f);
    EXPECT_EQ(k.value, 0.0f);
    EXPECT_EQ(k.outSlope, 0.0f);
    k = InterpolateKeyframe(l, r, 3.0f);
    EXPECT_EQ(k.value, 2.0f);

    k = InterpolateKeyframe(Keyframe(0, 4, 0, kInf), r, 1.0f);
    EXPECT_EQ(k.value, 4.0f);
    // The infinite slope is carried over, so a segment split at this key stays stepped on both
    // sides.
    EXPECT_EQ(k.inSlope, kInf);

    // A segment too short to divide by gets a near-vertical slope.
    k = InterpolateKeyframe(Keyframe(0, 0), Keyframe(1e-7f, 1), 0.5e-7f);
    EXPECT_EQ(k.outSlope, 5729578.0f);
}

TEST(AnimationCurve, FindClosestKeyIndex)
{
    const AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 0), Keyframe(2, 0)});
    struct Case
    {
        float time;
        int index;
    };
    // A tie goes to the earlier key: 0.5 gives 0 and 1.5 gives 1. Times outside the curve give the
    // nearest end.
    for (const Case& c :
         {Case{-5, 0}, Case{0.4f, 0}, Case{0.5f, 0}, Case{0.6f, 1}, Case{1.5f, 1}, Case{1.7f, 2}, Case{9, 2}})
        EXPECT_EQ(FindClosestKeyIndex(curve, c.time), c.index) << c.time;
}

TEST(AnimationCurve, ClipAnimationCurve)
{
    const AnimationCurve source = MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)});
    AnimationCurve clip;
    // Keys are interpolated at both cuts and times are shifted to start at 0: the window 0.5..1.5
    // becomes 0..1, and the source key at 1 lands at 0.5.
    ASSERT_TRUE(ClipAnimationCurve(source, clip, 0.5f, 1.5f));
    ASSERT_EQ(clip.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(clip.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(clip.GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(clip.GetKey(2).time, 1.0f);
    EXPECT_FLOAT_EQ(clip.GetKey(0).value, 0.5f);
    EXPECT_FLOAT_EQ(clip.GetKey(1).value, 1.0f);
    // The clip evaluates like the source over the window.
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
        EXPECT_NEAR(clip.Evaluate(t), AnimationCurve(source).Evaluate(t + 0.5f), 1e-4f) << t;

    // On key times the keys are copied.
    ASSERT_TRUE(ClipAnimationCurve(source, clip, 0.0f, 2.0f));
    EXPECT_EQ(clip.GetKeyCount(), 3);

    // Refusals leave the destination untouched.
    const AnimationCurve before = clip;
    // A window of 0.0005 is too short to clip, and a reversed one is refused as well.
    EXPECT_FALSE(ClipAnimationCurve(source, clip, 1.0f, 1.0005f));
    EXPECT_FALSE(ClipAnimationCurve(source, clip, 1.5f, 0.5f));
    EXPECT_FALSE(ClipAnimationCurve(source, clip, 5.0f, 9.0f)); // both clamp to the last key
    EXPECT_FALSE(ClipAnimationCurve(AnimationCurve(), clip, 0.0f, 1.0f));
    EXPECT_FALSE(ClipAnimationCurve(source, clip, std::nanf(""), 1.0f));
    EXPECT_EQ(clip.GetKeyCount(), before.GetKeyCount());
    EXPECT_EQ(clip.GetKey(2).time, before.GetKey(2).time);
}

TEST(AnimationCurveVec3, ClampedEvaluationSteppedPerComponent)
{
    AnimationCurveVec3 curve;
    AnimationCurveVec3::Keyframe first(0.0f, Vector3f(0, 0, 0));
    // Only y is stepped. x and z must still interpolate to 0.5, so the step is decided for each
    // component on its own.
    first.outSlope = Vector3f(0, kInf, 0);
    curve.AddKey(first);
    curve.AddKey(AnimationCurveVec3::Keyframe(1.0f, Vector3f(1, 1, 1)));

    const Vector3f mid = curve.EvaluateClamp(0.5f);
    EXPECT_FLOAT_EQ(mid.x, 0.5f);
    EXPECT_EQ(mid.y, 0.0f); // stepped component
    EXPECT_FLOAT_EQ(mid.z, 0.5f);
    EXPECT_EQ(curve.EvaluateClamp(-3.0f), Vector3f(0, 0, 0));
    EXPECT_EQ(curve.EvaluateClamp(3.0f), Vector3f(1, 1, 1));
    EXPECT_EQ(AnimationCurveVec3().EvaluateClamp(1.0f), Vector3f::zero);

    const AnimationCurveVec3::Keyframe keys[] = {
        AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, std::nanf(""), 0)),
        AnimationCurveVec3::Keyframe(1.0f, Vector3f(1, 2, 3))};
    // One NaN component is enough to drop the whole key.
    curve.SetKeys(keys, 2);
    EXPECT_EQ(curve.GetKeyCount(), 1);
}

TEST(AnimationCurveQuat, SteppedAsAWholeAndContinuity)
{
    const Quaternionf a = Quaternionf::identity;
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 1.0f);
    AnimationCurveQuat curve;
    AnimationCurveQuat::Keyframe first(0.0f, a);
    first.outSlope = Quaternionf(0, 0, kInf, 0); // one stepped component holds all four
    curve.AddKey(first);
    curve.AddKey(AnimationCurveQuat::Keyframe(1.0f, b));
    EXPECT_EQ(curve.EvaluateClamp(0.5f), a);
    EXPECT_EQ(AnimationCurveQuat().EvaluateClamp(1.0f), Quaternionf::identity);

    const AnimationCurveQuat::Keyframe interpolated =
        InterpolateKeyframe(curve.GetKey(0), curve.GetKey(1), 0.5f);
    EXPECT_EQ(interpolated.value, a);
    // Only the component that was stepped gets the infinite slope, although the value is held as a
    // whole.
    EXPECT_EQ(interpolated.inSlope.z, kInf);
    EXPECT_NE(interpolated.inSlope.y, kInf);

    // The last key on the far hemisphere is flipped to its equivalent near one.
    AnimationCurveQuat flipped;
    flipped.AddKey(AnimationCurveQuat::Keyframe(0.0f, a));
    // b and -b are the same rotation, but the dot product of a and -b is negative, so
    // interpolating between them would take the long way round.
    flipped.AddKey(AnimationCurveQuat::Keyframe(1.0f, -b));
    EnsureQuaternionContinuityOfLastKey(flipped);
    EXPECT_EQ(flipped.GetKey(1).value, b);
}
