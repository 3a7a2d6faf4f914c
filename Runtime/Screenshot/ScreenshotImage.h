#pragma once
// The pixels of a screenshot: width x height pixels, rows one after another from the top row,
// 4 bytes per pixel (RGBA32: r, g, b, a) or 3 (RGB24: r, g, b). Pixels live under the texture
// label; an image is at most 2^31 - 1 bytes.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

enum class ScreenshotImageFormat
{
    kRGBA32,
    kRGB24,
};

class ScreenshotImage
{
public:
    ScreenshotImage() : m_Pixels(kMemTexture) {}

    // Makes a zeroed image of the size. False (and an empty image) when a side is not positive or
    // the image would be too large.
    bool Create(int32_t width, int32_t height, ScreenshotImageFormat format);
    void Clear();

    bool IsEmpty() const { return m_Pixels.empty(); }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    ScreenshotImageFormat GetFormat() const { return m_Format; }
    size_t GetBytesPerPixel() const { return m_Format == ScreenshotImageFormat::kRGBA32 ? 4 : 3; }
    size_t GetRowBytes() const { return size_t(m_Width) * GetBytesPerPixel(); }
    uint8_t* GetPixels() { return m_Pixels.data(); }
    const uint8_t* GetPixels() const { return m_Pixels.data(); }
    uint8_t* GetPixel(int32_t row, int32_t column) { return m_Pixels.data() + PixelOffset(row, column); }
    const uint8_t* GetPixel(int32_t row, int32_t column) const
    {
        return m_Pixels.data() + PixelOffset(row, column);
    }

private:
    size_t PixelOffset(int32_t row, int32_t column) const
    {
        return size_t(row) * GetRowBytes() + size_t(column) * GetBytesPerPixel();
    }

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    ScreenshotImageFormat m_Format = ScreenshotImageFormat::kRGBA32;
    dynamic_array<uint8_t> m_Pixels;
};

// Copies every pixel (row r, column c) of a pass into the result at row r * factor + rowOffset,
// column c * factor + columnOffset. The result must be factor times the pass in each direction
// and of the same format; offsets are 0 .. factor - 1. False (nothing copied) otherwise.
bool InterleaveSuperSamplePass(const ScreenshotImage& pass, int32_t factor, int32_t columnOffset,
                               int32_t rowOffset, ScreenshotImage& result);

// The image as RGB24 (alpha dropped; an RGB24 image is copied). False when out cannot be made.
bool ConvertToRGB24(const ScreenshotImage& source, ScreenshotImage& out);
