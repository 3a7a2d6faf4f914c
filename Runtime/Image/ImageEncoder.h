#pragma once
// PNG (libpng) and JPEG (libjpeg-turbo) encoding of CPU images. The engine keeps rows bottom row
// first; the files get the image's last row first.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class ImageReference;

// Replaces `output` with PNG bytes: 8-bit RGBA when the image's format has alpha, else 8-bit RGB
// (the image is converted first). False (output empty) for an image without pixels or when the
// library fails.
bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output);
// Replaces `output` with baseline-or-progressive JPEG bytes (RGB, quality 1-100 as libjpeg clamps
// it). False (output empty) for an image without pixels or when the library fails.
bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& output, int32_t quality = 75);
