#pragma once
// Sizes of texture levels and mip chains for every texture format, mip-map generation in place,
// block-row copies and edge padding used when preparing uploads, normal-map unpacking, and the
// decode values that shaders use for encoded (HDR, lightmap, normal-map) textures.
//
// Widths and heights below 1 count as 1 inside mip chains. Byte sizes are 64-bit: a 16384 x 16384
// float image does not fit in 32 bits.
#include <cstdint>
#include "Runtime/Math/Vector4f.h"

class ImageReference;

extern const char* const
    kInvalidMipMapSizeFormat; // "Invalid width (%d) or height (%d) used for creating mipmaps."

// floor(log2(max(width, height, depth))) + 1; 0 for (0, 0, 0).
int32_t CalculateMipMapCount3D(int32_t width, int32_t height, int32_t depth);
// Bytes of one level; 0 when width or height is not positive.
int64_t ComputeTextureSize(int32_t width, int32_t height, int32_t format);
// Bytes of the first levelCount levels (also the byte offset of level levelCount); 0 when width or
// height is 0 or the count is not positive.
int64_t ComputeMipChainSize(int32_t width, int32_t height, int32_t format, int32_t levelCount);
int64_t ComputeFullMipChainSize(int32_t width, int32_t height, int32_t format);

// Fills levels 1.. of a full chain whose level 0 is at pixels (levels back to back, each width x
// height x depth pixels). 2D levels are made by bilinear halving; a 3D level averages two scaled
// slices. Logs kInvalidMipMapSizeFormat (warning) for a zero width or height.
void CreateMipMaps(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, int32_t format);

// Copies the block rows of one block-compressed level into a destination level of another size;
// with zeroFill the destination blocks the source does not cover are set to 0.
void CopyBlockedImage(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* destination,
                      int32_t destinationWidth, int32_t destinationHeight, int32_t format, bool zeroFill);
// Repeats the last filled column to the right and the last filled row downwards.
void PadImageEdges(ImageReference& image, int32_t filledWidth, int32_t filledHeight);
// Normal map stored with x in byte 3 and y in byte 1 (4 bytes per pixel) to plain RGB normals.
void UnpackNormalMapAG(ImageReference& image);

// Texture usage modes that select a decode.
enum TextureUsageMode : int32_t
{
    kTexUsageDefault = 0,
    kTexUsageLightmapDoubleLDR = 1,
    kTexUsageLightmapRGBM = 2,
    kTexUsageNormalmapDXT5nm = 3,
    kTexUsageNormalmapPlain = 4,
    kTexUsageRGBMEncoded = 5,
    kTexUsageAlwaysPadded = 6,
    kTexUsageDoubleLDR = 7,
};

Vector4f GetTextureDecodeValues(int32_t usageMode, bool linear);
Vector4f GetTextureDecodeValuesWithIntensity(int32_t usageMode, bool linear, bool intensityIsGamma,
                                             float intensity);
