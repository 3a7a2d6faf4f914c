/*
 * Evaluates particle colours in 8-bit channels, either directly from the gradients or from sample
 * tables that Prepare fills beforehand. In the direct path the state chooses the source, and a
 * random number turned into an 8-bit weight blends the two candidates. The table path finds the
 * entry around t and uses the same integer blend, or picks one entry without blending. Transfer
 * reads and writes the value and converts older stored colours.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
constexpr ColorRGBA32 kWhite{255, 255, 255, 255};

// Adding 128 before the shift rounds to the nearest step. From 200 to 100 at weight 128 the sum is
// -12672, the shift gives -50 and the result is 150. For weights 0 to 255 the result stays between
// a and b, so it fits a byte.
uint8_t LerpChannel(uint8_t a, uint8_t b, int32_t weight)
{
    // An arithmetic shift of a signed value: the floor of the quotient.
    return uint8_t(int32_t(a) + (((int32_t(b) - int32_t(a)) * weight + 128) >> 8));
}

ColorRGBA32 EvaluateGradient(const Gradient& gradient, float t)
{
    // The gradient is evaluated four times at once, so a single time fills all lanes and the first
    // result is taken.
    const float times[4] = {t, t, t, t};
    ColorRGBA32 out[4];
    gradient.Evaluate4(times, out);
    return out[0];
}

ColorRGBA32 BlendOne(const GradientSampleTable& table, float t)
{
    const int count = table.count;
    if (count < 2)
        return kWhite;
    // The walk starts at 1 because each segment needs a left neighbour, and stops at the last
    // entry for later times. The negated comparison makes a NaN time walk to the end too.
    int k = 1;
    while (k < count - 1 && !(table.times[k] > t))
        ++k;
    int32_t weight = 0;
    // Equal times would make the inverse length meaningless, so such a segment keeps weight 0 and
    // yields its left colour.
    if (table.times[k] != table.times[k - 1])
    {
        float passed = t - table.times[k - 1];
        // Times before the segment count as its start, and NaN becomes 0. Between 0.2 and 0.6, t =
        // 0.3 has passed 0.1, a quarter of the length, which gives weight 63.
        passed = passed > 0.0f ? (passed < 1.0f ? passed : 1.0f) : 0.0f;
        weight = RandomToWeight8(passed * table.inverseDeltas[k]);
    }
    return Lerp8(table.colors[k - 1], table.colors[k], weight);
}

// A stored colour of four floats as bytes; channels that are not numbers read as 0.
ColorRGBA32 StoredColorToBytes(ColorRGBAf color)
{
    // Only NaN differs from itself. The colour is a by-value copy, so the caller's stays as read.
    for (float* channel : {&color.r, &color.g, &color.b, &color.a})
        if (*channel != *channel)
            *channel = 0.0f;
    return ToColorRGBA32(color);
}

ColorRGBA32 FixedOne(const GradientSampleTable& table, float t)
{
    // Limiting the count to 1..16 bounds the reads below; an empty table answers with its first
    // entry.
    const int count = table.count < 1 ? 1 : (table.count > 16 ? 16 : table.count);
    for (int k = 0; k < count; ++k)
        if (table.times[k] > t)
            return table.colors[k];
    return table.colors[count - 1];
}
} // namespace

ColorRGBA32 Lerp8(ColorRGBA32 a, ColorRGBA32 b, int32_t weight)
{
    return ColorRGBA32(LerpChannel(a.r, b.r, weight), LerpChannel(a.g, b.g, weight),
                       LerpChannel(a.b, b.b, weight), LerpChannel(a.a, b.a, weight));
}

int32_t RandomToWeight8(float random)
{
    const float scaled = random * 255.0f;
    // The negated test catches NaN as well as negatives, and the upper limit is tested before the
    // cast because converting an out-of-range float to an integer is undefined. 0.5 gives 127.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : int32_t(scaled);
}

void EvaluateOptimizedBlend(const GradientSampleTable& table, const float t[4], ColorRGBA32 out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = BlendOne(table, t[i]);
}

void EvaluateOptimizedFixed(const GradientSampleTable& table, const float t[4], ColorRGBA32 out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = FixedOne(table, t[i]);
}

void EvaluateOptimized(const GradientSampleTable& table, int gradientMode, const float t[4],
                       ColorRGBA32 out[4])
{
    // Any mode other than blend is treated as fixed.
    if (gradientMode == kGradientModeBlend)
        EvaluateOptimizedBlend(table, t, out);
    else
        EvaluateOptimizedFixed(table, t, out);
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, float random) const
{
    // The state is read as an unsigned 16-bit number: negative values take the last branch.
    switch (uint16_t(minMaxState))
    {
    case kMMGColor:
        return maxColor;
    case kMMGGradient:
        return EvaluateGradient(maxGradient, t);
    case kMMGRandomBetweenTwoColors:
        return Lerp8(minColor, maxColor, RandomToWeight8(random));
    case kMMGRandomBetweenTwoGradients:
        return Lerp8(EvaluateGradient(minGradient, t), EvaluateGradient(maxGradient, t),
                     RandomToWeight8(random));
    // Here the random number takes the place of time. A state of -1 reads as 65535 and lands here.
    default:
        return EvaluateGradient(maxGradient, random);
    }
}

void MinMaxGradient::Evaluate4(const float t[4], const float random[4], ColorRGBA32 out[4]) const
{
    switch (uint16_t(minMaxState))
    {
    case kMMGColor:
        for (int i = 0; i < 4; ++i)
            out[i] = maxColor;
        return;
    case kMMGGradient:
        maxGradient.Evaluate4(t, out);
        return;
    case kMMGRandomBetweenTwoColors:
        for (int i = 0; i < 4; ++i)
            out[i] = Lerp8(minColor, maxColor, RandomToWeight8(random[i]));
        return;
    case kMMGRandomBetweenTwoGradients:
    {
        ColorRGBA32 low[4];
        minGradient.Evaluate4(t, low);
        // The maximum colours go straight into out and are then blended in place, so only the
        // minimum needs a buffer.
        maxGradient.Evaluate4(t, out);
        for (int i = 0; i < 4; ++i)
            out[i] = Lerp8(low[i], out[i], RandomToWeight8(random[i]));
        return;
    }
    default:
        maxGradient.Evaluate4(random, out);
        return;
    }
}

void MinMaxGradient::Prepare(GradientSampleTable out[2]) const
{
    maxGradient.BuildSampleTable(out[0]);
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        minGradient.BuildSampleTable(out[1]);
}

template <class TransferFunction> void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.SetVersion(kMinMaxGradientVersion);
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        // Stays false unless a converting reader finds old data, so writing takes the four-float
        // branch.
        bool bytes = false;
        if constexpr (TransferFunction::IsConvertingReader())
            bytes = transfer.IsStoredVersionAtMost(1);
        if (bytes)
        {
            // Version 1 stored the colours as they are kept, one byte per channel.
            transfer.Transfer(minColor, "minColor");
            transfer.Transfer(maxColor, "maxColor");
        }
        else
        {
            // Four floats each; a channel the stored data lack keeps the colour's own.
            ColorRGBAf low(minColor), high(maxColor);
            transfer.Transfer(low, "minColor");
            transfer.Transfer(high, "maxColor");
            // When writing, the float colours are temporaries and the stored bytes must stay as
            // they are.
            if constexpr (TransferFunction::IsReading())
            {
                minColor = StoredColorToBytes(low);
                maxColor = StoredColorToBytes(high);
            }
        }
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
}

// Transfer is a template defined in this source file, so the instances others link against have to
// be created here.
SK_INSTANTIATE_TRANSFER(MinMaxGradient)
