// The particle colour value: construction, the 8-bit interpolation, the direct evaluation in every
// state, the table form with its blend and fixed walks, and the preparation of the two tables.
#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);

Gradient RedToBlue(int mode = kGradientModeBlend)
{
    Gradient gradient;
    const GradientColorKey colors[] = {{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.0f},
                                       {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f}};
    const GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    gradient.SetColorKeys(colors, 2);
    gradient.SetAlphaKeys(alphas, 2);
    gradient.SetMode(mode);
    return gradient;
}

void ExpectAllWhite(const Gradient& gradient)
{
    for (int i = 0; i < gradient.GetNumColorKeys(); ++i)
    {
        EXPECT_EQ(gradient.GetKey(i).r, 255);
        EXPECT_EQ(gradient.GetKey(i).g, 255);
        EXPECT_EQ(gradient.GetKey(i).b, 255);
    }
    for (int i = 0; i < gradient.GetNumAlphaKeys(); ++i)
        EXPECT_EQ(gradient.GetKey(i).a, 255);
}
} // namespace

TEST(MinMaxGradient, ANewValueIsOpaqueWhiteEverywhere)
{
    MinMaxGradient value;
    EXPECT_EQ(value.minMaxState, kMMGColor);
    EXPECT_EQ(value.minColor, kWhite);
    EXPECT_EQ(value.maxColor, kWhite);
    ExpectAllWhite(value.maxGradient);
    ExpectAllWhite(value.minGradient);
    EXPECT_EQ(value.maxGradient.GetColorTime(0), 0);
    EXPECT_EQ(value.maxGradient.GetColorTime(value.maxGradient.GetNumColorKeys() - 1), 65535);
    // Switched to one gradient, both forms give white at every time.
    value.minMaxState = kMMGGradient;
    GradientSampleTable tables[2];
    value.Prepare(tables);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        EXPECT_EQ(value.Evaluate(t, 0.7f), kWhite);
        const float times[4] = {t, t, t, t};
        ColorRGBA32 out[4];
        EvaluateOptimizedBlend(tables[0], times, out);
        EXPECT_EQ(out[0], kWhite);
    }
}

TEST(MinMaxGradient, Lerp8)
{
    struct Case
    {
        ColorRGBA32 a, b;
        int32_t weight;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), 255, ColorRGBA32(254, 254, 254, 254)},
        {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), 0, ColorRGBA32(0, 0, 0, 0)},
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 0), 255, ColorRGBA32(1, 1, 1, 1)},
        {ColorRGBA32(10, 200, 30, 40), ColorRGBA32(90, 100, 30, 240), 128, ColorRGBA32(50, 150, 30, 140)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lerp8(c.a, c.b, c.weight), c.expected);
}

TEST(MinMaxGradient, DirectEvaluationByState)
{
    MinMaxGradient value;
    value.minColor = ColorRGBA32(0, 0, 0, 0);
    value.maxColor = ColorRGBA32(255, 255, 255, 255);
    value.maxGradient = RedToBlue();
    // Colour: the maximum colour whatever t and r.
    EXPECT_EQ(value.Evaluate(0.3f, 0.9f), value.maxColor);
    // Two colours: r = 0 gives the minimum exactly, r = 1 the weight 255.
    value.minMaxState = kMMGRandomBetweenTwoColors;
    EXPECT_EQ(value.Evaluate(0.5f, 0.0f), value.minColor);
    EXPECT_EQ(value.Evaluate(0.5f, 1.0f), ColorRGBA32(254, 254, 254, 254));
    // One gradient, direct: (128, 0, 127, 255) halfway, red at 0.
    value.minMaxState = kMMGGradient;
    EXPECT_EQ(value.Evaluate(0.5f, 0.0f), ColorRGBA32(128, 0, 127, 255));
    EXPECT_EQ(value.Evaluate(0.0f, 0.9f), kRed);
    // Two gradients: the minimum (white) to the maximum at t by r.
    value.minMaxState = kMMGRandomBetweenTwoGradients;
    EXPECT_EQ(value.Evaluate(0.0f, 0.0f), kWhite);
    EXPECT_EQ(value.Evaluate(0.0f, 1.0f), Lerp8(kWhite, kRed, 255));
    // Any other state samples the maximum gradient at r.
    for (int16_t state : {int16_t(4), int16_t(100), int16_t(-1)})
    {
        value.minMaxState = state;
        EXPECT_EQ(value.Evaluate(0.5f, 0.0f), kRed);
        EXPECT_NE(value.Evaluate(0.5f, 0.0f), value.Evaluate(0.5f, 0.8f));
    }
}

TEST(MinMaxGradient, TheRedToBlueTableAndItsBlendWalk)
{
    GradientSampleTable table;
    RedToBlue().BuildSampleTable(table);
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.times[0], 0.0f);
    EXPECT_EQ(table.times[1], 1.0f);
    EXPECT_EQ(table.times[2], 1.0f);
    EXPECT_EQ(table.colors[0], kRed);
    EXPECT_EQ(table.colors[1], ColorRGBA32(1, 0, 254, 255));
    EXPECT_EQ(table.colors[2], ColorRGBA32(1, 0, 254, 255));
    const float times[4] = {0.5f, 0.0f, 1.0f, 0.25f};
    ColorRGBA32 out[4];
    EvaluateOptimizedBlend(table, times, out);
    EXPECT_EQ(out[0], ColorRGBA32(129, 0, 126, 255));
    EXPECT_EQ(out[1], kRed);
    // The last segment has zero length: weight 0.
    EXPECT_EQ(out[2], ColorRGBA32(1, 0, 254, 255));
    EXPECT_EQ(out[3], Lerp8(kRed, ColorRGBA32(1, 0, 254, 255), 63));
}

TEST(MinMaxGradient, FixedTablesAndKeylessGradients)
{
    // Fixed: the table times lie one 16-bit unit below the keys, and a value takes the colour of
    // the first table time above it: from 0 on that is the blue key's.
    GradientSampleTable fixed;
    RedToBlue(kGradientModeFixed).BuildSampleTable(fixed);
    ASSERT_EQ(fixed.count, 3);
    EXPECT_FLOAT_EQ(fixed.times[0], -1.0f / 65535.0f);
    EXPECT_FLOAT_EQ(fixed.times[1], 1.0f - 1.0f / 65535.0f);
    EXPECT_EQ(fixed.times[2], 1.0f);
    const float times[4] = {-0.5f, 0.0f, 0.5f, 1.0f};
    ColorRGBA32 out[4];
    EvaluateOptimizedFixed(fixed, times, out);
    EXPECT_EQ(out[0], kRed);
    EXPECT_EQ(out[1], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(out[2], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(out[3], fixed.colors[2]);

    // A gradient without keys of either kind: a table of one entry, whose blend walk is white.
    Gradient keyless;
    keyless.SetNumColorKeysRaw(0);
    keyless.SetNumAlphaKeysRaw(0);
    GradientSampleTable table;
    keyless.BuildSampleTable(table);
    EXPECT_EQ(table.count, 1);
    EvaluateOptimizedBlend(table, times, out);
    for (const ColorRGBA32& c : out)
        EXPECT_EQ(c, kWhite);
}

TEST(MinMaxGradient, PrepareFillsTheSecondTableOnlyForTwoGradients)
{
    for (int16_t state = 0; state <= 3; ++state)
    {
        SCOPED_TRACE(testing::Message() << "state " << state);
        MinMaxGradient value;
        value.minMaxState = state;
        value.minGradient = RedToBlue();
        GradientSampleTable tables[2];
        std::memset(&tables[1], 0xAB, sizeof(tables[1]));
        GradientSampleTable untouched;
        std::memset(&untouched, 0xAB, sizeof(untouched));
        value.Prepare(tables);
        EXPECT_EQ(tables[0].colors[0], kWhite);
        if (state == kMMGRandomBetweenTwoGradients)
            EXPECT_EQ(tables[1].colors[0], kRed);
        else
            EXPECT_EQ(std::memcmp(&tables[1], &untouched, sizeof(untouched)), 0);
    }
}

namespace
{
// A stored colour value written field by field, with colours of four floats that need not be
// numbers.
struct StoredMinMaxGradient
{
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBAf minColor{0.0f, 0.0f, 0.0f, 0.0f};
    ColorRGBAf maxColor{0.0f, 0.0f, 0.0f, 0.0f};
    int16_t minMaxState = kMMGRandomBetweenTwoColors;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};
} // namespace

TEST(MinMaxGradient, StoredColoursReadAsBytesAndChannelsThatAreNoNumbersAsZero)
{
    StoredMinMaxGradient stored;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    stored.minColor = ColorRGBAf(nan, 1.0f, -nan, 0.5f);
    stored.maxColor = ColorRGBAf(2.0f, -1.0f, 0.25f, nan);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
    MinMaxGradient read;
    bool outOfBounds = true;
    EXPECT_EQ(TransferTest::ReadFromBytes(read, bytes, false, &outOfBounds), bytes.size());
    EXPECT_FALSE(outOfBounds);
    EXPECT_EQ(read.minColor, ColorRGBA32(0, 255, 0, 128));
    EXPECT_EQ(read.maxColor, ColorRGBA32(255, 0, 64, 0));
    EXPECT_EQ(read.minMaxState, kMMGRandomBetweenTwoColors);
}
