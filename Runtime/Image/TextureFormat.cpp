/*
 * Answers questions about a texture format code from the number alone, with no state. Pixel sizes
 * come from a table indexed by codes 0 to 61, with the two image-only codes compared separately;
 * the other properties are inclusive ranges written as literals of the enum's values. A new or
 * moved code therefore has to be checked against the table and each range.
 */
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Bytes per pixel by code 0..61 (0: block-compressed, invalid or smaller than a byte).
constexpr int8_t kBytesPerPixel[kTexFormatCount] = {
    0,  1, 2, 3,  4, 4, 16, 2, 3, 2, // 0-9
    0,  0, 0, 2,  4, 2, 4,  8, 4, 8, // 10-19
    16, 2, 0, 12, 0, 0, 0,  0, 0, 0, // 20-29
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 30-39
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 40-49
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 50-59
    0,  0,                           // 60-61
};

bool InRange(int32_t format, int32_t first, int32_t last)
{
    return format >= first && format <= last;
}
} // namespace

int32_t GetBytesFromTextureFormat(int32_t format)
{
    // The bounds test guards the table index. Negative codes and the gap from 62 to 999 fall
    // through to 0.
    if (format >= 0 && format < kTexFormatCount)
        return kBytesPerPixel[format];
    if (format == kTexFormatABGR32)
        return 4;
    if (format == kTexFormatLuminance8)
        return 1;
    return 0;
}

int32_t GetRowBytesFromWidthAndFormat(int32_t width, int32_t format)
{
    // The product is a plain int32_t, so the caller keeps it in range. A width of 100 in code 23
    // gives 100 x 12 = 1200.
    return width * GetBytesFromTextureFormat(format);
}

bool IsValidTextureFormat(int32_t format)
{
    // Codes 28 and 29 are not valid here although IsCompressedTextureFormat accepts them, so
    // neither test implies the other.
    return InRange(format, 1, 27) || InRange(format, 30, 36) || InRange(format, 41, 61);
}

bool IsCompressedTextureFormat(int32_t format)
{
    return InRange(format, 10, 12) || InRange(format, 24, 29) || InRange(format, 30, 36) ||
           InRange(format, 41, 47) || InRange(format, 48, 59);
}

int32_t GetTextureFormatBlockMultiple(int32_t format)
{
    // Codes 28 and 29 give 4 here but 1 from GetMinimumMipSizeForFormat; the two results are not
    // interchangeable.
    return InRange(format, 10, 12) || InRange(format, 24, 29) || InRange(format, 34, 36) ||
                   InRange(format, 41, 47)
               ? 4
               : 1;
}

int32_t GetMinimumMipSizeForFormat(int32_t format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33 || format == 60 || format == 61)
        return 8;
    if (InRange(format, 10, 12) || InRange(format, 24, 27) || InRange(format, 34, 36) ||
        InRange(format, 41, 47))
        return 4;
    return 1;
}

bool IsHalfTextureFormat(int32_t format)
{
    return InRange(format, 15, 17);
}

bool IsFloatTextureFormat(int32_t format)
{
    return format == 6 || InRange(format, 18, 20) || format == 23;
}

bool IsHDRTextureFormat(int32_t format)
{
    return format == 6 || InRange(format, 15, 20) || format == 23 || format == 24;
}

bool HasAlphaTextureFormat(int32_t format)
{
    switch (format)
    {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 20:
    case 25:
    case 31:
    case 33:
    case 36:
    case 46:
    case 47:
    case 61:
        return true;
    default:
        // Of the ASTC codes only the RGBA group has alpha: 56 gives true, 50 gives false.
        return InRange(format, 54, 59);
    }
}
