#pragma once
// The Metal device's format tables: render-texture formats and texture formats to Metal pixel
// formats (linear and sRGB), the format a texture's data is uploaded in, and the image format a
// read-back of a pixel format gives.
#include <cstdint>
#include "Platform/Metal/MetalLayer.h"

// 0 (none) for depth-only and unknown codes.
mtl::PixelFormat RenderTextureFormatToMetal(int32_t renderTextureFormat, bool sRGB);

struct MetalTextureFormat
{
    int32_t uploadFormat;         // the texture format the data is given to Metal in
    mtl::PixelFormat pixelFormat; // 0 when Metal has none
};
MetalTextureFormat TextureFormatToMetal(int32_t textureFormat, bool sRGB);

// RGBA 8-bit (4) for 70 and 71, RGBA half (17) for 115, RGBA float (20) for 125, BGRA 8-bit (14)
// for every other pixel format.
int32_t ReadbackImageFormat(mtl::PixelFormat format);
