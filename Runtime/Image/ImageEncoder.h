#pragma once
// PNG (libpng) and JPEG (libjpeg-turbo) encoding of CPU images. The engine keeps rows bottom row
// first; the files get the image's last row first.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class ImageReference;

// The row filter of a PNG: one of the format's five filters for every row, or libpng's adaptive
// choice among all five per row.
enum PNGRowFilter : int32_t
{
    kPNGFilterNone = 0,
    kPNGFilterSub = 1,
    kPNGFilterUp = 2,
    kPNGFilterAverage = 3,
    kPNGFilterPaeth = 4,
    kPNGFilterAdaptive = 5,
};

struct PNGEncodeOptions
{
    // zlib's level, 0 (stored) to 9; values outside are clamped.
    int32_t compressionLevel = 1;
    PNGRowFilter filter = kPNGFilterAdaptive;
};

// Frames written while a program runs: level 1 without a row filter encodes a rendered 1136 x 640
// frame about ten times faster than the adaptive filter, into a file a few percent larger.
constexpr PNGEncodeOptions kFastPNGEncodeOptions{1, kPNGFilterNone};

// Replaces `output` with PNG bytes: 8-bit RGBA when the image's format has alpha, else 8-bit RGB
// (the image is converted first). False (output empty) for an image without pixels or when the
// library fails. The same image and options always give the same bytes; without options level 1
// with the adaptive filter.
bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output);
bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output, const PNGEncodeOptions& options);
// Replaces `output` with baseline-or-progressive JPEG bytes (RGB, quality 1-100 as libjpeg clamps
// it). False (output empty) for an image without pixels or when the library fails.
bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& output, int32_t quality = 75);
