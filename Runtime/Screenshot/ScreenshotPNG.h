#pragma once
// PNG encoding of screenshot images through libpng: 8 bits per channel, RGB for RGB24 images,
// RGB with alpha for RGBA32 images.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class ScreenshotImage;

// Smallest buffer the encoder starts with.
constexpr size_t kMinimumPNGBufferSize = 4096;

// Replaces `out` with the PNG file bytes of the image. False (out emptied) for an empty image or
// when libpng fails.
bool EncodeImageAsPNG(const ScreenshotImage& image, dynamic_array<uint8_t>& out);
