/*
 * Checks how Gradient stores, sorts, repairs, evaluates and tabulates its colour and alpha keys.
 * Both kinds share one array of slots, red, green and blue coming from colour keys and the alpha
 * byte from alpha keys, while each kind has its own count and times. Times are held in 16-bit
 * units, t * 65535 rounded to nearest, and many expected values follow from that rounding. The
 * usual path is to set keys, choose a mode, then call Evaluate4 or BuildSampleTable. The raw count
 * setters can leave fewer than two keys, which the key setters do not.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Gradient.h"

namespace
{
GradientColorKey ColorKey(float r, float g, float b, float time)
{
    return GradientColorKey{ColorRGBAf(r, g, b, 1.0f), time};
}

// Evaluate4 takes four times at once, so one time fills all four places and the first result
// stands for them.
ColorRGBA32 Evaluate(const Gradient& gradient, float time)
{
    const float times[4] = {time, time, time, time};
    ColorRGBA32 out[4];
    gradient.Evaluate4(times, out);
    return out[0];
}
} // namespace

TEST(Gradient, DefaultIsOpaqueWhite)
{
    const Gradient g;
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetKey(0), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.GetKey(1), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(g.GetKey(2), ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetAlphaTime(1), 65535);
    EXPECT_EQ(g.GetMode(), kGradientModeBlend);
    EXPECT_EQ(Evaluate(g, 0.3f), ColorRGBA32(255, 255, 255, 255));
}

TEST(Gradient, SetColorKeysClampsRoundsAndSorts)
{
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(1.5f, -0.2f, 0.5f, 0.8f), ColorKey(0.0f, 1.0f, 0.2f, 0.2f)};
    g.SetColorKeys(keys, 2);
    ASSERT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetColorTime(0), 13107); // 0.2 first
    EXPECT_EQ(g.GetColorTime(1), 52428);
    EXPECT_EQ(g.GetKey(0).g, 255);
    EXPECT_EQ(g.GetKey(1).r, 255); // 1.5 clamps to 255
    EXPECT_EQ(g.GetKey(1).g, 0);   // -0.2 clamps to 0
    EXPECT_EQ(g.GetKey(1).b, 128); // 0.5 * 255 + 0.5
    // Colour keys leave the alpha bytes alone.
    EXPECT_EQ(g.GetKey(0).a, 255);

    // NaN becomes 0 and 7 is pulled down to 1, so the input order 0.5, NaN, 7 is stored as 0,
    // 32768, 65535.
    const GradientColorKey middle[] = {ColorKey(0, 0, 0, 0.5f), ColorKey(0, 0, 0, std::nanf("")),
                                       ColorKey(0, 0, 0, 7.0f)};
    g.SetColorKeys(middle, 3);
    EXPECT_EQ(g.GetColorTime(0), 0); // NaN counts as 0
    EXPECT_EQ(g.GetColorTime(1), 32768);
    EXPECT_EQ(g.GetColorTime(2), 65535);
}

TEST(Gradient, SortIsStableForEqualTimes)
{
    Gradient g;
    // Red labels the input order. Times 0.5, 0.1, 0.5, 0.1 must come out as inputs 1, 3, 0, 2; an
    // unstable sort could swap equal times and so reverse a hard step.
    const GradientColorKey keys[] = {ColorKey(0.2f, 0, 0, 0.5f), ColorKey(0.4f, 0, 0, 0.1f),
                                     ColorKey(0.6f, 0, 0, 0.5f), ColorKey(0.8f, 0, 0, 0.1f)};
    g.SetColorKeys(keys, 4);
    EXPECT_EQ(g.GetKey(0).r, 102);
    EXPECT_EQ(g.GetKey(1).r, 204);
    EXPECT_EQ(g.GetKey(2).r, 51);
    EXPECT_EQ(g.GetKey(3).r, 153);
}

TEST(Gradient, KeyCountLimits)
{
    Gradient g;
    // A lone key is spread over the whole range: its colour fills slots 0 and 1, and its time 0.7
    // gives way to 0 and 65535.
    const GradientColorKey one[] = {ColorKey(0.2f, 0.4f, 0.6f, 0.7f)};
    g.SetColorKeys(one, 1);
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetKey(1).r, g.GetKey(0).r);
    EXPECT_EQ(g.GetKey(1).b, 153);
    EXPECT_EQ(g.GetColorTime(0), 0);
    EXPECT_EQ(g.GetColorTime(1), 65535);

    // An empty list still leaves two keys, and the stored colour survives: blue is still 153 in
    // slot 0 further down.
    g.SetColorKeys(nullptr, 0);
    EXPECT_EQ(g.GetNumColorKeys(), 2);

    // Ten keys meet eight slots. The first eight in input order are kept and then sorted, so times
    // 1.0 down to 0.3 stay and 0.2 and 0.1 are dropped. Slot 0 ends up with i = 7, alpha 0.7 * 255
    // + 0.5 = 179.
    GradientAlphaKey alphas[10];
    for (int i = 0; i < 10; ++i)
        alphas[i] = GradientAlphaKey{i / 10.0f, 1.0f - i / 10.0f};
    g.SetAlphaKeys(alphas, 10);
    ASSERT_EQ(g.GetNumAlphaKeys(), 8);
    EXPECT_EQ(g.GetAlphaTime(0), UINT16_C(19661)); // 0.3, the eighth key, sorted first
    EXPECT_EQ(g.GetKey(0).a, 179);
    EXPECT_EQ(g.GetKey(7).a, 0);
    EXPECT_EQ(g.GetKey(0).b, 153); // colour bytes untouched by alpha keys

    const GradientAlphaKey single[] = {{0.5f, 0.5f}};
    g.SetAlphaKeys(single, 1);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetKey(1).a, 128);
}

TEST(Gradient, RepairsKeyCountsAsRead)
{
    Gradient g;
    // Direct slot writes and raw counts build a state the key setters would not leave. The repair
    // copies the colour of slot 0 into slot 1 but must keep alpha 99 there, since that byte
    // belongs to the alpha keys.
    g.GetKey(0) = ColorRGBA32(10, 20, 30, 40);
    g.GetKey(1) = ColorRGBA32(0, 0, 0, 99);
    g.SetNumColorKeysRaw(1);
    g.SetNumAlphaKeysRaw(200); // more than there are slots
    g.EnsureTwoColorKeys();
    g.EnsureTwoAlphaKeys();
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetKey(1), ColorRGBA32(10, 20, 30, 99));
    EXPECT_EQ(g.GetNumAlphaKeys(), 8);
}

TEST(Gradient, BlendAndFixedEvaluation)
{
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(0, 0, 0, 0.0f), ColorKey(1, 0, 0, 0.5f),
                                     ColorKey(1, 1, 1, 1.0f)};
    g.SetColorKeys(keys, 3);
    const GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    g.SetAlphaKeys(alphas, 2);

    // Time 0.25 is half way along the first colour segment but a quarter along the alpha one,
    // hence red near 127 and alpha near 191. Time 2.0 counts as 1.
    const float times[4] = {0.0f, 0.25f, 0.5f, 2.0f};
    ColorRGBA32 out[4];
    g.Evaluate4(times, out);
    EXPECT_EQ(out[0], ColorRGBA32(0, 0, 0, 255));
    EXPECT_NEAR(out[1].r, 127, 1);
    EXPECT_EQ(out[1].g, 0);
    EXPECT_NEAR(out[1].a, 191, 1);
    // A key's time still belongs to the segment that ends there: red is 254, the blend at full
    // weight, where the start of the next segment would give 255.
    EXPECT_EQ(out[2], ColorRGBA32(254, 0, 0, 128));   // full weight to red, 127 towards alpha 0
    EXPECT_EQ(out[3], ColorRGBA32(255, 254, 254, 1)); // the last segment at full weight

    // Fixed mode returns keys unblended, so channels reach a full 255. For these times s is past
    // the alpha key at 0, so the one at 1 is picked throughout.
    g.SetMode(kGradientModeFixed);
    g.Evaluate4(times, out);
    EXPECT_EQ(out[0], ColorRGBA32(255, 0, 0, 0)); // s = 0.5 lies past the first key at 0
    EXPECT_EQ(out[1], ColorRGBA32(255, 0, 0, 0)); // the next key at or after 0.25
    EXPECT_EQ(out[2].r, 255);
    EXPECT_EQ(out[2].g, 0);
    EXPECT_EQ(out[3], ColorRGBA32(255, 255, 255, 0));
    g.SetMode(7); // any non-zero mode is fixed
    EXPECT_EQ(Evaluate(g, 0.25f), ColorRGBA32(255, 0, 0, 0));
}

TEST(Gradient, SampleTableOfTheDefaultGradient)
{
    const Gradient g;
    GradientSampleTable table;
    g.BuildSampleTable(table);
    // Key times 0 and 1 give two entries, and a closing 1.0 makes the third.
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.times[0], 0.0f);
    EXPECT_EQ(table.times[1], 1.0f);
    EXPECT_EQ(table.times[2], 1.0f);
    EXPECT_EQ(table.times[3], 1.0f);
    EXPECT_EQ(table.inverseDeltas[1], 1.0f);
    EXPECT_EQ(table.colors[0], ColorRGBA32(255, 255, 255, 255));
}

TEST(Gradient, SampleTableMergesColourAndAlphaTimes)
{
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(0, 0, 0, 0.0f), ColorKey(1, 1, 1, 0.25f),
                                     ColorKey(0, 0, 0, 1.0f)};
    g.SetColorKeys(keys, 3);
    // 0.25 matches a colour key time exactly and is sampled once.
    const GradientAlphaKey alphas[] = {{1.0f, 0.25f}, {0.0f, 0.75f}};
    g.SetAlphaKeys(alphas, 2);

    GradientSampleTable table;
    g.BuildSampleTable(table);
    // Colour units 0, 16384, 65535 and alpha units 16384, 49151 have one value in common, so four
    // distinct times remain and the closing 1.0 is the fifth.
    ASSERT_EQ(table.count, 5);
    const float expected[] = {0.0f, 16384.0f / 65535.0f, 49151.0f / 65535.0f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(table.times[i], expected[i]) << i;
    // Each inverse delta belongs to the interval ending at its index. The loop stops before 4
    // because times 3 and 4 are both 1.0, and the expected quotient would divide by zero.
    for (int i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(table.inverseDeltas[i], 1.0f / (expected[i] - expected[i - 1]));
    EXPECT_EQ(table.colors[1], ColorRGBA32(255, 255, 255, 255));

    g.SetMode(kGradientModeFixed);
    g.BuildSampleTable(table);
    // The key times checked here sit one unit lower in fixed mode: 0 becomes -1 and 16384 becomes
    // 16383, while the closing entry stays at 1.0.
    EXPECT_FLOAT_EQ(table.times[0], -1.0f / 65535.0f);
    EXPECT_FLOAT_EQ(table.times[1], 16383.0f / 65535.0f);
    EXPECT_EQ(table.times[table.count - 1], 1.0f);
}

TEST(Gradient, SampleTableWithSixteenKeyTimes)
{
    Gradient g;
    GradientColorKey keys[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        // Colour times run from 0 to 7/16 and alpha times from 8/16 to 15/16, so none coincide and
        // none is 1.0. A closing entry would make seventeen.
        keys[i] = ColorKey(i / 8.0f, 0, 0, i / 16.0f);
        alphas[i] = GradientAlphaKey{1.0f, 0.5f + i / 16.0f};
    }
    g.SetColorKeys(keys, 8);
    g.SetAlphaKeys(alphas, 8);
    GradientSampleTable table;
    g.BuildSampleTable(table);
    EXPECT_EQ(table.count, 16);
    EXPECT_EQ(table.times[15], 1.0f); // the sixteenth time gives way to 1.0
    for (int i = 1; i < 16; ++i)
        EXPECT_LT(table.times[i - 1], table.times[i]);
}

namespace
{
struct GradientCase
{
    const char* what;
    float time;
    ColorRGBA32 expected;
};
} // namespace

TEST(Gradient, BlendTableOfTwoKeysBlackToWhite)
{
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(0, 0, 0, 0.0f), ColorKey(1, 1, 1, 1.0f)};
    g.SetColorKeys(keys, 2);
    const GradientCase cases[] = {
        {"t = 0", 0.0f, ColorRGBA32(0, 0, 0, 255)},
        {"t = 0.5: w = 127", 0.5f, ColorRGBA32(0x7F, 0x7F, 0x7F, 255)},
        {"t = 1: w = 255 gives 254", 1.0f, ColorRGBA32(0xFE, 0xFE, 0xFE, 255)},
        {"below 0: the first key's time", -3.0f, ColorRGBA32(0, 0, 0, 255)},
        {"above 1: the last segment at full weight", 7.0f, ColorRGBA32(0xFE, 0xFE, 0xFE, 255)},
    };
    for (const GradientCase& c : cases)
        EXPECT_EQ(Evaluate(g, c.time), c.expected) << c.what;
}

TEST(Gradient, FixedTableHoldsEachKeyUpToItsStoredTime)
{
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(1, 1, 1, 0.25f), ColorKey(0, 0, 0, 0.5f),
                                     ColorKey(1, 0, 0, 1.0f)};
    g.SetColorKeys(keys, 3);
    // A key holds backwards from its own time, so the first key also covers the times before it
    // and the last one answers for times above 1.
    g.SetMode(kGradientModeFixed);
    ASSERT_EQ(g.GetColorTime(0), 16384); // keys are rounded to the nearest time unit
    ASSERT_EQ(g.GetColorTime(1), 32768);
    const ColorRGBA32 white(255, 255, 255, 255), black(0, 0, 0, 255), red(255, 0, 0, 255);
    const GradientCase cases[] = {
        {"t = 0: before the first key", 0.0f, white},
        {"t = 0.2", 0.2f, white},
        {"t = 0.25: s = 16384.25 is past the key", 0.25f, black},
        {"t = 0.4", 0.4f, black},
        {"t = 0.5: s = 32768 reaches the key stored at 32768", 0.5f, black},
        {"t = 0.51", 0.51f, red},
        {"t = 0.75", 0.75f, red},
        {"below 0", -1.0f, white},
        {"above 1", 2.0f, red},
    };
    for (const GradientCase& c : cases)
        EXPECT_EQ(Evaluate(g, c.time), c.expected) << c.what;
}

TEST(Gradient, FixedKeysAtExactTimesAndTheFirstKeyAtZero)
{
    // Key times written as the stored units 16383 and 32767: s = t * 65535 + 0.5 lies above them
    // at t = 0.25 and 0.5, so each time takes the next key.
    Gradient g;
    g.SetMode(kGradientModeFixed);
    const ColorRGBA32 white(255, 255, 255, 255), black(0, 0, 0, 255), red(255, 0, 0, 255);
    const uint16_t times[] = {16383, 32767, 65535};
    const ColorRGBA32 colors[] = {white, black, red};
    GradientColorKey keys[3];
    // Dividing by 65535 and rounding on storage must return the same unit. One unit higher, at
    // 32768, the second key would still match s = 32768 and t = 0.5 would be black instead of red.
    for (int i = 0; i < 3; ++i)
        keys[i] =
            ColorKey(colors[i].r / 255.0f, colors[i].g / 255.0f, colors[i].b / 255.0f, times[i] / 65535.0f);
    g.SetColorKeys(keys, 3);
    ASSERT_EQ(g.GetColorTime(0), 16383);
    ASSERT_EQ(g.GetColorTime(1), 32767);
    EXPECT_EQ(Evaluate(g, 0.0f), white);
    EXPECT_EQ(Evaluate(g, 0.25f), black);
    EXPECT_EQ(Evaluate(g, 0.4f), black);
    EXPECT_EQ(Evaluate(g, 0.5f), red);

    // A first key at time 0 never shows for t >= 0: s is at least 0.5.
    Gradient zero;
    zero.SetMode(kGradientModeFixed);
    const GradientColorKey twoKeys[] = {ColorKey(0, 0, 0, 0.0f), ColorKey(0, 0, 1, 1.0f)};
    zero.SetColorKeys(twoKeys, 2);
    EXPECT_EQ(Evaluate(zero, 0.0f), ColorRGBA32(0, 0, 255, 255));
    // Fixed mode must not clamp negative times to 0 first: s would then be 0.5, past the key at 0,
    // and the result would be blue.
    EXPECT_EQ(Evaluate(zero, -0.5f), ColorRGBA32(0, 0, 0, 255));
}

TEST(Gradient, HardStepsAndSpreadTimes)
{
    // Keys red at 0, red at 0.5, blue at 0.5, blue at 1: two keys at one time make a step.
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(1, 0, 0, 0.0f), ColorKey(1, 0, 0, 0.5f),
                                     ColorKey(0, 0, 1, 0.5f), ColorKey(0, 0, 1, 1.0f)};
    g.SetColorKeys(keys, 4);
    const GradientAlphaKey alphas[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    g.SetAlphaKeys(alphas, 2);
    // Four times in different segments, evaluated together, each get their own segment's colour.
    const float times[4] = {0.1f, 0.6f, 0.25f, 0.9f};
    ColorRGBA32 out[4];
    g.Evaluate4(times, out);
    // Using the result's own alpha as the expected one limits this check to colour; alpha is
    // checked separately below.
    EXPECT_EQ(out[0], ColorRGBA32(255, 0, 0, out[0].a));
    EXPECT_EQ(out[1], ColorRGBA32(0, 0, 255, out[1].a)); // past the step: the later key's colour
    EXPECT_EQ(out[2], ColorRGBA32(255, 0, 0, out[2].a));
    EXPECT_EQ(out[3], ColorRGBA32(0, 0, 255, out[3].a));
    // Alpha comes from its own keys: 0.25 of the way up.
    EXPECT_NEAR(out[2].a, 64, 1);
    EXPECT_NEAR(out[3].a, 229, 1);
    EXPECT_EQ(out[1].a, Evaluate(g, 0.6f).a);
}

TEST(Gradient, TooFewKeysLeaveWhiteOrTheColourWalksAlpha)
{
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(0, 0, 0, 0.0f), ColorKey(0, 0, 0, 1.0f)};
    g.SetColorKeys(keys, 2);
    const GradientAlphaKey alphas[] = {{0.0f, 0.0f}, {0.0f, 1.0f}};
    g.SetAlphaKeys(alphas, 2);
    // One colour key forms no segment, so the colour stays white although slot 0 is black, while
    // the alpha walk still supplies 0. SetColorKeys cannot set this up, since it leaves at least
    // two keys.
    g.SetNumColorKeysRaw(1);
    EXPECT_EQ(Evaluate(g, 0.5f), ColorRGBA32(255, 255, 255, 0));
    g.SetNumColorKeysRaw(2);
    g.SetNumAlphaKeysRaw(0);
    // The colour walk blends whole slots, alpha bytes included.
    EXPECT_EQ(Evaluate(g, 0.5f), ColorRGBA32(0, 0, 0, 0));
    g.SetNumColorKeysRaw(0);
    EXPECT_EQ(Evaluate(g, 0.5f), ColorRGBA32(255, 255, 255, 255));
}
