/*
 * Computes the byte sizes of textures and mip chains and works on pixel data in place or between
 * caller-owned buffers: building mip levels, copying compressed blocks, padding edges and
 * rebuilding normals. It also supplies the decode constants for a texture's usage mode. The
 * functions keep no state between calls. Mip levels lie one after another without gaps, and the
 * caller of CreateMipMaps must provide room for the whole chain, since the function only receives
 * the pointer to level 0.
 */
#include "Runtime/Image/ImageOperations.h"
#include <cmath>
#include <cstring>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/StringFormat.h"

// Takes two int32_t values, width before height.
const char* const kInvalidMipMapSizeFormat = "Invalid width (%d) or height (%d) used for creating mipmaps.";

namespace
{
// Rounds up for values of 0 and above: 5 pixels in blocks of 4 give (5 + 3) / 4 = 2 blocks.
int64_t CeilDiv(int64_t value, int64_t divisor)
{
    return (value + divisor - 1) / divisor;
}

int64_t AtLeast(int64_t value, int64_t minimum)
{
    return value > minimum ? value : minimum;
}

// Sides halve rounding down and stop at 1: 100 at level 3 is 12, and 5 at level 4 is 1. Levels
// from 31 on are caught first, because shifting a 32-bit value by 32 or more is undefined.
int32_t MipSide(int32_t size, int32_t level)
{
    const int32_t shifted = level >= 31 ? 0 : size >> level;
    return shifted > 1 ? shifted : 1;
}

// Block edge in pixels of a block-compressed format (ASTC has six sizes).
int32_t BlockEdge(int32_t format)
{
    // Formats 48 to 53 and 54 to 59 run through the same six edges, so format 56 gives index 2 and
    // an edge of 6.
    static const int32_t kAstcEdges[6] = {4, 5, 6, 8, 10, 12};
    if (format >= 48 && format <= 59)
        return kAstcEdges[(format - 48) % 6];
    return 4;
}

// Together with BlockEdge this sets the row length in CopyBlockedImage. ASTC formats take the
// default, as their blocks have 16 bytes at every edge length.
int32_t BlockBytes(int32_t format)
{
    switch (format)
    {
    case 10:
    case 26:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46:
        return 8;
    default:
        return 16;
    }
}

// Writes the mean of both slices over destination. Half and float channels are decoded first,
// since averaging the bytes of their bit patterns would give meaningless numbers; memcpy avoids
// assuming that the data is aligned.
void AverageSlices(uint8_t* destination, const uint8_t* other, size_t pixelCount, int32_t format)
{
    if (IsHalfTextureFormat(format))
    {
        const size_t count = pixelCount * size_t(GetBytesFromTextureFormat(format)) / 2;
        for (size_t i = 0; i < count; ++i)
        {
            uint16_t a, b;
            std::memcpy(&a, destination + 2 * i, 2);
            std::memcpy(&b, other + 2 * i, 2);
            const uint16_t result = FloatToHalf((HalfToFloat(a) + HalfToFloat(b)) * 0.5f);
            std::memcpy(destination + 2 * i, &result, 2);
        }
        return;
    }
    if (IsFloatTextureFormat(format))
    {
        const size_t count = pixelCount * size_t(GetBytesFromTextureFormat(format)) / 4;
        for (size_t i = 0; i < count; ++i)
        {
            float a, b;
            std::memcpy(&a, destination + 4 * i, 4);
            std::memcpy(&b, other + 4 * i, 4);
            const float result = (a + b) * 0.5f;
            std::memcpy(destination + 4 * i, &result, 4);
        }
        return;
    }
    // The remaining formats are averaged byte by byte, rounding down: 200 and 101 sum to 301,
    // which no longer fits a byte, and give 150.
    const size_t count = pixelCount * size_t(GetBytesFromTextureFormat(format));
    for (size_t i = 0; i < count; ++i)
        destination[i] = uint8_t((uint32_t(destination[i]) + uint32_t(other[i])) >> 1);
}
} // namespace

int32_t CalculateMipMapCount3D(int32_t width, int32_t height, int32_t depth)
{
    int32_t largest = width > height ? width : height;
    largest = largest > depth ? largest : depth;
    if (largest <= 0)
        return 0;
    // The count is the bit length of the largest side: 640 needs 10 bits and has 10 levels, from
    // 640 down to 1. The check above is needed because __builtin_clz is undefined for 0.
    return 32 - __builtin_clz(uint32_t(largest));
}

int64_t ComputeTextureSize(int32_t width, int32_t height, int32_t format)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Widened to 64 bits so that the products below cannot overflow 32 bits on large sides.
    const int64_t w = width, h = height;
    // Partial blocks count as whole ones: 5 x 5 pixels take 2 x 2 blocks, which is 32 bytes at 8
    // bytes per block.
    const int64_t blocks = CeilDiv(w, 4) * CeilDiv(h, 4);
    switch (format)
    {
    case 11:
    case 12:
    case 24:
    case 25:
    case 27:
    case 36:
        return blocks * 16;
    case 10:
    case 26:
    case 35:
        return blocks * 8;
    case 30:
    case 31:
        // Small levels are charged at a minimum of 16 x 8 pixels of 2 bits, so a 4 x 4 level still
        // takes 32 bytes. The next cases do the same with their own minimums.
        return (AtLeast(w, 16) * AtLeast(h, 8) * 2 + 7) / 8;
    case 32:
    case 33:
        return (AtLeast(w, 8) * AtLeast(h, 8) * 4 + 7) / 8;
    case 34:
    case 41:
    case 42:
    case 45:
    case 46:
    case 60:
        return (AtLeast(w, 4) * AtLeast(h, 4) * 4 + 7) / 8;
    case 43:
    case 44:
    case 47:
    case 61:
        return AtLeast(w, 4) * AtLeast(h, 4);
    case 21:
        return w * h * 2;
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        // For format 50 the edge is 6, so 13 x 7 pixels take 3 x 2 blocks, or 96 bytes.
        const int64_t edge = BlockEdge(format);
        return CeilDiv(w, edge) * CeilDiv(h, edge) * 16;
    }
    return h * w * GetBytesFromTextureFormat(format);
}

int64_t ComputeMipChainSize(int32_t width, int32_t height, int32_t format, int32_t levelCount)
{
    if (width == 0 || height == 0 || levelCount <= 0)
        return 0;
    int64_t total = 0;
    // Each level is sized on its own, so block minimums apply again to the small ones. For 4 x 4
    // pixels of 4 bytes, three levels give 64 + 16 + 4 = 84.
    for (int32_t level = 0; level < levelCount; ++level)
        total += ComputeTextureSize(MipSide(width, level), MipSide(height, level), format);
    return total;
}

int64_t ComputeFullMipChainSize(int32_t width, int32_t height, int32_t format)
{
    return ComputeMipChainSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

// Each level is made from the one before it, not from level 0, by bilinear reduction to half the
// sides. Only a zero width or height is logged; the other unusable arguments return silently.
// Volumes are first reduced within each slice and then averaged in pairs of slices.
void CreateMipMaps(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, int32_t format)
{
    if (width == 0 || height == 0)
    {
        SK_LOG_WARNING(Format(kInvalidMipMapSizeFormat, width, height).c_str());
        return;
    }
    if (pixels == nullptr || width < 0 || height < 0 || depth < 1)
        return;
    const int32_t levels = CalculateMipMapCount3D(width, height, depth);
    const size_t pixelBytes = size_t(GetBytesFromTextureFormat(format));
    uint8_t* current = pixels;
    int32_t w = width, h = height, d = depth;
    for (int32_t level = 1; level < levels; ++level)
    {
        const int32_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1, nd = d > 1 ? d / 2 : 1;
        const size_t sliceBytes = pixelBytes * size_t(w) * size_t(h);
        const size_t nextSliceBytes = pixelBytes * size_t(nw) * size_t(nh);
        // The next level starts after all d slices of the current one, so a volume's slices stay
        // together within their level.
        uint8_t* next = current + sliceBytes * size_t(d);
        // Tests the original depth, not d, so a volume stays on the slice path even after its
        // levels have become one slice deep.
        if (depth == 1)
        {
            const ImageReference source(w, h, int32_t(pixelBytes) * w, format, current);
            ImageReference destination(nw, nh, int32_t(pixelBytes) * nw, format, next);
            BlitImageData(source, destination, kBlitBilinear);
        }
        else
        {
            // Holds the reduced second slice of a pair. It is sized for this level, allocated once
            // for all its pairs and freed before the next level.
            uint8_t* temp = static_cast<uint8_t*>(SK_MALLOC(kMemTempAlloc, nextSliceBytes + 16));
            ImageReference second(nw, nh, int32_t(pixelBytes) * nw, format, temp);
            for (int32_t j = 0; j < nd; ++j)
            {
                // A level that is already one slice deep averages that slice with itself.
                const int32_t a = 2 * j < d ? 2 * j : d - 1;
                // The clamp to d - 1 matters only when d is 1 and both indices become 0. With d =
                // 5 there are two pairs, 0 with 1 and 2 with 3, and slice 4 does not contribute.
                const int32_t b = 2 * j + 1 < d ? 2 * j + 1 : d - 1;
                const ImageReference sliceA(w, h, int32_t(pixelBytes) * w, format,
                                            current + sliceBytes * size_t(a));
                const ImageReference sliceB(w, h, int32_t(pixelBytes) * w, format,
                                            current + sliceBytes * size_t(b));
                ImageReference destination(nw, nh, int32_t(pixelBytes) * nw, format,
                                           next + nextSliceBytes * size_t(j));
                // The first slice is reduced straight into its final place and the second into
                // temp; AverageSlices then merges temp into the destination, so one scratch slice
                // is enough.
                BlitImageData(sliceA, destination, kBlitBilinear);
                BlitImageData(sliceB, second, kBlitBilinear);
                if (destination.IsValid() && second.IsValid())
                    AverageSlices(destination.GetImageData(), temp, size_t(nw) * size_t(nh), format);
            }
            SK_FREE(kMemTempAlloc, temp);
        }
        current = next;
        w = nw;
        h = nh;
        d = nd;
    }
}

// Copies whole blocks between two tightly packed images, aligned at their first block. For format
// 10, an 8 x 8 source in a 12 x 12 destination copies 2 rows of 16 bytes into rows of 24. With
// zeroFill the last 8 bytes of those rows and the entire third row become 0; without it they keep
// their contents.
void CopyBlockedImage(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* destination,
                      int32_t destinationWidth, int32_t destinationHeight, int32_t format, bool zeroFill)
{
    if (source == nullptr || destination == nullptr)
        return;
    const int64_t edge = BlockEdge(format);
    const int64_t blockBytes = BlockBytes(format);
    // Negative sides count as 0 blocks, so nothing is read for them.
    const int64_t sourceBlocks = CeilDiv(AtLeast(sourceWidth, 0), edge);
    const int64_t sourceRows = CeilDiv(AtLeast(sourceHeight, 0), edge);
    const int64_t destinationBlocks = CeilDiv(AtLeast(destinationWidth, 0), edge);
    const int64_t destinationRows = CeilDiv(AtLeast(destinationHeight, 0), edge);
    // A source wider or taller than the destination is cut to it.
    const int64_t copiedBlocks = sourceBlocks < destinationBlocks ? sourceBlocks : destinationBlocks;
    const int64_t copiedRows = sourceRows < destinationRows ? sourceRows : destinationRows;
    const size_t sourceRowBytes = size_t(sourceBlocks * blockBytes);
    const size_t destinationRowBytes = size_t(destinationBlocks * blockBytes);
    const size_t copiedBytes = size_t(copiedBlocks * blockBytes);
    for (int64_t row = 0; row < copiedRows; ++row)
    {
        uint8_t* target = destination + size_t(row) * destinationRowBytes;
        std::memcpy(target, source + size_t(row) * sourceRowBytes, copiedBytes);
        if (zeroFill)
            std::memset(target + copiedBytes, 0, destinationRowBytes - copiedBytes);
    }
    if (zeroFill)
        for (int64_t row = copiedRows; row < destinationRows; ++row)
            std::memset(destination + size_t(row) * destinationRowBytes, 0, destinationRowBytes);
}

// Repeats the border of the filled area, which starts at row 0 and column 0, over the rest of the
// image. In a 4 x 4 image filled 3 x 2, column 3 of rows 0 and 1 copies column 2, then rows 2 and
// 3 copy row 1.
void PadImageEdges(ImageReference& image, int32_t filledWidth, int32_t filledHeight)
{
    if (!image.IsValid() || filledWidth <= 0 || filledHeight <= 0)
        return;
    filledWidth = filledWidth < image.GetWidth() ? filledWidth : image.GetWidth();
    filledHeight = filledHeight < image.GetHeight() ? filledHeight : image.GetHeight();
    const size_t pixelBytes = size_t(GetBytesFromTextureFormat(image.GetFormat()));
    for (int32_t row = 0; row < filledHeight; ++row)
    {
        uint8_t* data = image.GetRowPtr(row);
        const uint8_t* last = data + size_t(filledWidth - 1) * pixelBytes;
        for (int32_t x = filledWidth; x < image.GetWidth(); ++x)
            std::memcpy(data + size_t(x) * pixelBytes, last, pixelBytes);
    }
    // Must follow the loop above: this row is copied at full width, so its right part has to be
    // padded already.
    const uint8_t* lastRow = image.GetRowPtr(filledHeight - 1);
    for (int32_t row = filledHeight; row < image.GetHeight(); ++row)
        std::memcpy(image.GetRowPtr(row), lastRow, size_t(image.GetWidth()) * pixelBytes);
}

// Rebuilds a normal whose x is in byte 3 and y in byte 1, each mapped from 0..255 to -1..1. Images
// without 4 bytes per pixel are left unchanged.
void UnpackNormalMapAG(ImageReference& image)
{
    if (!image.IsValid() || GetBytesFromTextureFormat(image.GetFormat()) != 4)
        return;
    for (int32_t row = 0; row < image.GetHeight(); ++row)
    {
        uint8_t* pixel = image.GetRowPtr(row);
        for (int32_t i = 0; i < image.GetWidth(); ++i, pixel += 4)
        {
            const float x = float(pixel[3]) / 255.0f * 2.0f - 1.0f;
            const float y = float(pixel[1]) / 255.0f * 2.0f - 1.0f;
            const float squared = 1.0f - x * x - y * y;
            // Rounding can make x and y longer than a unit vector; z is then 0, as the root of a
            // negative number would be NaN. With 128 in both bytes the root is just below 1 and
            // the stored byte is 254, because the conversion truncates.
            float z = squared >= 0.0f ? 255.0f * std::sqrt(squared) : 0.0f;
            z = z < 255.0f ? z : 255.0f;
            // Byte 3 has to be moved before it is overwritten with 255 below; byte 1 already holds
            // y and stays.
            pixel[0] = pixel[3];
            pixel[2] = uint8_t(z);
            pixel[3] = 255;
        }
    }
}

Vector4f GetTextureDecodeValuesWithIntensity(int32_t usageMode, bool linear, bool intensityIsGamma,
                                             float intensity)
{
    const float i = intensityIsGamma ? GammaToLinear(intensity) : intensity;
    switch (usageMode)
    {
    case kTexUsageDefault:
        return Vector4f(i, 1.0f, 0.0f, 0.0f);
    case kTexUsageLightmapDoubleLDR:
    case kTexUsageDoubleLDR:
        // At intensity 1 the first value is 2 in gamma space; in linear space the doubling happens
        // before the conversion, giving GammaToLinear(2).
        return Vector4f(linear ? GammaToLinear(2.0f * i) : 2.0f * i, 1.0f, 0.0f, 0.0f);
    case kTexUsageLightmapRGBM:
    case kTexUsageRGBMEncoded:
        if (linear)
            return Vector4f(GammaToLinear(i) * 34.493244f, 2.2f, 0.0f, 1.0f);
        return Vector4f(5.0f * i, 1.0f, 0.0f, 1.0f);
    case kTexUsageNormalmapPlain:
        // This mode and the fallback below ignore the intensity.
        return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
}

// The same values at intensity 1; an RGBM mode in gamma space, for instance, gives (5, 1, 0, 1).
Vector4f GetTextureDecodeValues(int32_t usageMode, bool linear)
{
    if (usageMode == kTexUsageDefault)
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    return GetTextureDecodeValuesWithIntensity(usageMode, linear, false, 1.0f);
}
