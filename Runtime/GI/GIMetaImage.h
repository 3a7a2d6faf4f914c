#pragma once
// The clean-up of the albedo and emission images the meta pass renders at twice a system's albedo
// size (2W x 2H): texels with alpha 0 take the alpha-weighted average of their covered neighbours
// within the same chart (DilateCharts), then 2 x 2 blocks are averaged down to W x H
// (DownsampleHalf); and the sRGB curves the solver's inputs are converted with.
//
// Texels are 4 bytes (R, G, B, A) in rows of `width` texels, top row first.
#include <cstdint>
#include <vector>

struct ChartMask;

// The sRGB curve from gamma to linear: c <= 0.04045 gives c / 12.92, below 1
// ((c + 0.055) / 1.055)^2.4, 1 stays 1, above 1 c^2.2.
float GIGammaToLinear(float c);
// Its inverse for float data: c <= 0 gives 0, c <= 0.0031308 12.92 c, below 1
// 1.055 c^(1/2.4) - 0.055, 1 stays 1, above 1 c^(1/2.2).
float GILinearToGamma(float c);

// Every texel (b0, b1, b2, b3) becomes (b1, b2, b3, b0): ARGB read-backs to RGBA.
void SwizzleARGBToRGBA(uint8_t* texels, int32_t texelCount);

// A texel with alpha other than 0 is copied; one with alpha 0 gets, over its 3 x 3 block clipped
// to the image (itself included) and, with a mask, only the neighbours of its own chart id:
// R = 255 x sum(R/255 x a) / sum(a) (likewise G, B) and A = 255 x sum(a) / n, truncated, where a
// is A/255 and n the number of neighbours with alpha other than 0; with n = 0 the destination
// texel is left as it was. The mask is read only when it has exactly width x height texels.
void DilateCharts(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height,
                  const ChartMask* mask);

// Each output texel is the per-channel sum of a 2 x 2 block shifted right by 2, written in place
// with rows of width / 2 texels; the odd last row or column is dropped.
void DownsampleHalf(uint8_t* texels, int32_t width, int32_t height);

// `passes` dilations within the charts, then `downsamples` halvings of the image; the result
// (width >> downsamples) x (height >> downsamples) texels. A mask whose size differs from the
// image is not used (the caller logs it).
std::vector<uint8_t> ProcessMetaImage(const uint8_t* image, int32_t width, int32_t height, int32_t downsamples,
                                      int32_t passes, const ChartMask* mask);
