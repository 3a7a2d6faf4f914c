#pragma once
// The per-value decodes, encodes and filter kernels of the filtered resampler, for its tests.
#include <cstdint>

// Kernel value of a filter (ResampleFilter code) at distance x with scale s, and its support.
float ResampleKernel(int32_t filter, float x, float s);
float ResampleSupport(int32_t filter, float s);
// 8-bit code to float: c / 255, or the sRGB decode of it.
float DecodeResampleByte(uint8_t code, bool sRGB);
// Float to an 8-bit linear code: below 0 (and NaN) 0, else trunc(min(v, 1) x 255 + 0.5).
uint8_t EncodeResampleLinearByte(float value);
// Float in linear space to an 8-bit sRGB code through the 104-entry table.
uint8_t EncodeResampleSRGBByte(float value);
