#pragma once
// The image blitter: moves pixels between two image views on the CPU. It copies, converts between
// formats (every integer format through ARGB32, half and float formats among themselves
// directly), scales with point or bilinear sampling in 16.16 fixed point, clears channels to a
// colour and flips images. The engine behind the ImageReference operations (Image.h).
//
// Integer formats: Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, RGB565, BGR24, RGBA4444, BGRA32 and
// the image-only ABGR32 and Luminance8. Half and float formats: RHalf, RGHalf, RGBAHalf, RFloat,
// RGFloat, RGBFloat, RGBAFloat, ARGBFloat. Other formats are copied only onto their own format;
// any other pair is refused with an error.
//
// Thread rules: no shared state but the luminance table, filled once.
#include <cstdint>
#include "Runtime/Image/Image.h"

extern const char* const kClearFloatImageMessage;      // "Clearing float images not supported in player"
extern const char* const kBilinearFloatFormatsMessage; // "Bilinear floating-point blitter is not supported
                                                       // for different pixel formats"
extern const char* const
    kUnsupportedBlitFormatsFormat; // "Image blit from format %d to format %d is not supported"

// Copies source into destination: kBlitCopy copies or converts the overlapping top-left region;
// kBlitPoint and kBlitBilinear scale onto the whole destination when the sizes differ (equal sizes
// copy). Scaling with a half or float image on either side is always bilinear.
void BlitImageData(const ImageReference& source, ImageReference& destination, BlitMode mode);
// Copies source into destination with its top-left corner at (x, y), clipped, converting formats.
void BlitImageAt(const ImageReference& source, ImageReference& destination, int32_t x, int32_t y);
// Flags bit 0 clears red, green and blue, bit 1 alpha, to the colour. Half and float images are
// refused with kClearFloatImageMessage.
void ClearImageData(ImageReference& image, ColorRGBA32 color, uint32_t flags);
// Swaps row i with row height - 1 - i.
void FlipImageDataY(ImageReference& image);
// Blit mode 3: filtered resampling through a working format (ImageResample.cpp).
void ResampleBlitImage(const ImageReference& source, ImageReference& destination, int32_t colorSpace);
// The working format of blit mode 3 for a pair of formats; 0 when none fits (nothing is drawn).
int32_t GetResampleWorkingFormat(int32_t sourceFormat, int32_t destinationFormat);
