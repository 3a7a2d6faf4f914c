#pragma once
// The image blitter: moves pixels between two image views on the CPU. It copies, converts between
// formats, scales with point or bilinear sampling, clears channels to a colour and flips images.
// The engine behind the ImageReference operations (Image.h).
//
// All work goes row by row through row functions taken from fixed tables once per call: 37 direct
// converters between the 11 integer formats (Luminance8, Alpha8, RGB565, RGB24, ARGB4444, ARGB32,
// BGR24, ABGR32, RGBA4444, BGRA32, RGBA32; any other pair goes through ARGB32), point scalers by
// pixel size, bilinear scalers by layout family, and for the 8 half and float formats (RFloat,
// RGFloat, RGBFloat, RGBAFloat, ARGBFloat, RHalf, RGHalf, RGBAHalf) converters from and to ARGB32,
// a direct converter for every pair among them and a bilinear scaler each. Positions inside a row
// are 16.16 fixed point. Other formats are copied only onto their own format; any other pair is
// refused with an error and the destination is left unchanged.
//
// Channel rules: widening replicates the top bits (4 to 8 bits x 17, 5 to 8 (v << 3) | (v >> 2),
// 6 to 8 (v << 2) | (v >> 4)); narrowing keeps the top bits; nothing rounds. A channel the source
// lacks becomes opaque alpha (all ones), 0 for colour, or 1.0 between half and float formats;
// luminance is the sum of three truncated terms (0.299, 0.587, 0.114), so white gives 254.
// 8-bit to float multiplies by the single-precision value nearest 1/255; float to 8-bit clamps to
// [0, 1] (a NaN gives 0), then adds 0.5 and truncates.
//
// Thread rules: no shared mutable state (the luminance table is built at compile time); blits on
// different threads are independent.
#include <cstdint>
#include "Runtime/Image/Image.h"

extern const char* const kClearFloatImageMessage;      // "Clearing float images not supported in player"
extern const char* const kBilinearFloatFormatsMessage; // "Bilinear floating-point blitter is not supported
                                                       // for different pixel formats"
extern const char* const
    kUnsupportedBlitFormatsFormat; // "Image blit from format %d to format %d is not supported"
extern const char* const
    kBlitScaleTooLargeFormat; // "Image blit cannot scale %d x %d to %d x %d: sides above 65535"

// One channel of a pixel layout: its width, lowest bit and mask within the pixel word (integer
// formats), or 1, the component index and 1 << index (half and float formats).
struct PixelLayoutChannel
{
    uint32_t bits;
    uint32_t shift;
    uint32_t mask;
};

// The descriptor of a pixel format. Exactly one of the three class flags is 1. The luminance entry
// is zero in every descriptor.
struct PixelLayout
{
    uint8_t isInteger;
    uint8_t isFloat;
    uint8_t isHalf;
    int32_t bytesPerPixel;
    PixelLayoutChannel luminance, alpha, red, green, blue;
};

// Descriptors exist for codes 1-8, 13-20, 23 and 1000; any other code answers the RGBA32
// descriptor.
const PixelLayout& GetPixelLayout(int32_t format);
bool HasPixelLayout(int32_t format);

// Copies source into destination: kBlitCopy copies or converts the overlapping top-left region;
// kBlitPoint and kBlitBilinear scale onto the whole destination when the sizes differ (equal sizes
// copy). Scaling with a half or float image on either side is always bilinear; scaling between
// two different half/float formats is refused with kBilinearFloatFormatsMessage.
void BlitImageData(const ImageReference& source, ImageReference& destination, BlitMode mode);
// Copies source into destination with its top-left corner at (x, y), clipped, converting formats.
void BlitImageAt(const ImageReference& source, ImageReference& destination, int32_t x, int32_t y);
// Flags bit 0 clears red, green and blue, bit 1 alpha, to the colour. Half and float images are
// refused with kClearFloatImageMessage. A Luminance8 image takes the colour's luminance for bit 0.
void ClearImageData(ImageReference& image, ColorRGBA32 color, uint32_t flags);
// Swaps row i with row height - 1 - i.
void FlipImageDataY(ImageReference& image);
// Blit mode 3: filtered resampling through a working format (ImageResample.cpp).
void ResampleBlitImage(const ImageReference& source, ImageReference& destination, int32_t colorSpace);
// The working format of blit mode 3 for a pair of formats; 0 when none fits (nothing is drawn).
int32_t GetResampleWorkingFormat(int32_t sourceFormat, int32_t destinationFormat);
