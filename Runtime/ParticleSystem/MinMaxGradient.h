#pragma once
// MinMaxGradient: the colour value of the particle modules, by its state a constant colour, one
// gradient, a random blend between two colours or between two gradients, or (any other state) a
// colour drawn from the maximum gradient at the particle's random number. Every evaluation works
// on the stored 8-bit values of all four channels, without colour-space conversion.
//
// The table form (GradientSampleTable, built by Gradient::BuildSampleTable) is what the modules
// evaluate for many particles: a short walk over at most 16 sorted times and one 8-bit
// interpolation per particle. It may differ from the direct evaluation by one unit per channel.
//
// Serialized as "MinMaxGradient" (version 2): "maxGradient", "minGradient" (Gradient), "minColor",
// "maxColor" (ColorRGBA as four floats: a channel x is kept as the byte trunc(clamp(x, 0, 1) *
// 255 + 0.5), so 0.5 reads as 128), "minMaxState" (SInt16), then aligned. Version 1 stored the two
// colours as 32-bit colours, read as they are.
//
// A plain value: evaluation reads only the value and the tables handed to it.
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Gradient.h"

enum MinMaxGradientState : int16_t
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3,
};

// Each channel a + floor(((b - a) * w + 128) / 256) for a weight w in 0..255: w = 0 gives a
// exactly; w = 255 need not reach b (0 to 255 gives 254).
ColorRGBA32 Lerp8(ColorRGBA32 a, ColorRGBA32 b, int32_t weight);

// The weight trunc(r * 255) of a random number r in [0, 1], limited to 0..255 (NaN gives 0).
int32_t RandomToWeight8(float random);

// The table evaluations of four values t (each at most 1.0, the last table time) at once.
// Blend: white when the table has fewer than two entries; else the segment k (the first from 1
// whose time is above t, or the last) at weight trunc(clamp(t - times[k-1], 0, 1) / length *
// 255), 0 for a segment of zero length. Fixed: the colour of the first entry whose time is above t,
// or the last one's.
void EvaluateOptimizedBlend(const GradientSampleTable& table, const float t[4], ColorRGBA32 out[4]);
void EvaluateOptimizedFixed(const GradientSampleTable& table, const float t[4], ColorRGBA32 out[4]);
// By the gradient's mode (blend or fixed).
void EvaluateOptimized(const GradientSampleTable& table, int gradientMode, const float t[4],
                       ColorRGBA32 out[4]);

struct MinMaxGradient
{
    // Both gradients the default (opaque white keys at 0 and 65535, blend); both colours opaque
    // white; state 0. The maximum gradient is constructed first.
    MinMaxGradient() = default;

    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMMGColor;

    // The colour at normalized time t with random number r in [0, 1], the gradients evaluated
    // directly (Gradient::Evaluate4).
    ColorRGBA32 Evaluate(float t, float random) const;
    // The same for four particles at once.
    void Evaluate4(const float t[4], const float random[4], ColorRGBA32 out[4]) const;

    // The evaluation tables: out[0] of maxGradient always, out[1] of minGradient only in state 3
    // (otherwise out[1] is left as it was).
    void Prepare(GradientSampleTable out[2]) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static constexpr int16_t kMinMaxGradientVersion = 2;
};
