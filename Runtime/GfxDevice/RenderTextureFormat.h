#pragma once
// RenderTextureFormat: the colour format codes of render textures (0 to 22), which each device
// back-end translates to its own formats. Codes 7 and 9 are resolved to the device's default and
// default HDR formats before a surface is created.
#include <cstdint>

enum RenderTextureFormat : int32_t
{
    kRTFormatRGBA8 = 0,
    kRTFormatDepth = 1,
    kRTFormatRGBAHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatRGBA4444 = 5,
    kRTFormatRGBA5551 = 6,
    kRTFormatDefault = 7,
    kRTFormatRGB10A2 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatPacked64 = 10,
    kRTFormatRGBAFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
    kRTFormatRGBAInt = 17,
    kRTFormatRGInt = 18,
    kRTFormatRInt = 19,
    kRTFormatBGRA8 = 20,
    kRTFormatPacked32 = 21,
    kRTFormatRG11B10Float = 22,
    kRTFormatCount = 23,
};

// Codes 1 and 3: surfaces with depth only.
inline bool IsDepthRTFormat(int32_t format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

inline bool IsValidRTFormat(int32_t format)
{
    return format >= 0 && format < kRTFormatCount;
}
