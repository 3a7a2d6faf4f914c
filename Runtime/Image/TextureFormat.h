#pragma once
// TextureFormat: the 32-bit texture format codes stored in serialized textures and image records,
// with the pure functions of a code: pixel size, validity, block geometry, half/float/HDR class and
// alpha. Codes 1000 and up are image-only formats of the blitter; they never reach the device.
#include <cstdint>

enum TextureFormat : int32_t
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatRGBFloat = 23,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatBC6H = 24,
    kTexFormatBC7 = 25,
    kTexFormatBC4 = 26,
    kTexFormatBC5 = 27,
    kTexFormatDXT1Crunched = 28,
    kTexFormatDXT5Crunched = 29,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatCount = 62,
    // Image-only formats of the blitter.
    kTexFormatABGR32 = 1000,
    kTexFormatLuminance8 = 1001,
};

// Bytes of one pixel; 0 for block-compressed, invalid and sub-byte codes (10-12, 22, 24-61 except
// the uncompressed ones). 4 for kTexFormatABGR32, 1 for kTexFormatLuminance8.
int32_t GetBytesFromTextureFormat(int32_t format);
// The alignment of image pixel buffers: 16 bytes.
constexpr int32_t GetImageBufferAlignment()
{
    return 16;
}
// width x bytes per pixel (0 for block formats).
int32_t GetRowBytesFromWidthAndFormat(int32_t width, int32_t format);
// 1-27, 30-36 and 41-61.
bool IsValidTextureFormat(int32_t format);
// 10-12, 24-29, 30-36, 41-47 and 48-59 (not 60, 61).
bool IsCompressedTextureFormat(int32_t format);
// 4 for 10-12, 24-29, 34-36 and 41-47; 1 otherwise (PVRTC and ASTC included).
int32_t GetTextureFormatBlockMultiple(int32_t format);
// 16 for 30, 31; 8 for 32, 33, 60, 61; 4 for 10-12, 24-27, 34-36, 41-47; 1 otherwise.
int32_t GetMinimumMipSizeForFormat(int32_t format);
bool IsHalfTextureFormat(int32_t format);  // 15-17
bool IsFloatTextureFormat(int32_t format); // 6, 18, 19, 20, 23
bool IsHDRTextureFormat(int32_t format);   // 6, 15-20, 23, 24
bool HasAlphaTextureFormat(int32_t format);
