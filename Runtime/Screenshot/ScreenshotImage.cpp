/*
 * Allocates and frees pixel buffers, spreads a rendered pass over a larger image, and drops alpha
 * for encoding. Both copying functions rely on Create having sized the buffer to match width,
 * height and format.
 */
#include "Runtime/Screenshot/ScreenshotImage.h"
#include <cstring>

bool ScreenshotImage::Create(int32_t width, int32_t height, ScreenshotImageFormat format)
{
    // Released first, so every failure below leaves an empty image.
    Clear();
    if (width <= 0 || height <= 0)
        return false;
    const uint64_t bytesPerPixel = format == ScreenshotImageFormat::kRGBA32 ? 4 : 3;
    // Two sides of at most 2^31 - 1 times 4 still fit in 64 unsigned bits, so the size test sees
    // the true product.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * bytesPerPixel;
    if (bytes > dynamic_array<uint8_t>::kMaxSize)
        return false;
    if (!m_Pixels.resize_initialized(size_t(bytes), 0))
        return false;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    return true;
}

void ScreenshotImage::Clear()
{
    // Swapping with an empty array hands the old buffer to a local that frees it on return.
    dynamic_array<uint8_t> released(m_Pixels.get_memory_label());
    m_Pixels.swap(released);
    m_Width = 0;
    m_Height = 0;
}

bool InterleaveSuperSamplePass(const ScreenshotImage& pass, int32_t factor, int32_t columnOffset,
                               int32_t rowOffset, ScreenshotImage& result)
{
    if (factor < 1 || columnOffset < 0 || columnOffset >= factor || rowOffset < 0 || rowOffset >= factor ||
        pass.IsEmpty() || pass.GetFormat() != result.GetFormat() ||
        int64_t(pass.GetWidth()) * factor != result.GetWidth() ||
        int64_t(pass.GetHeight()) * factor != result.GetHeight())
        return false;
    const size_t pixelBytes = pass.GetBytesPerPixel();
    for (int32_t row = 0; row < pass.GetHeight(); ++row)
    {
        const uint8_t* source = pass.GetPixel(row, 0);
        // With factor 2, column offset 1 and row offset 0, pass row 3, column 5 lands at result
        // row 6, column 11.
        uint8_t* target = result.GetPixel(row * factor + rowOffset, columnOffset);
        const size_t step = size_t(factor) * pixelBytes;
        for (int32_t column = 0; column < pass.GetWidth(); ++column, source += pixelBytes, target += step)
            std::memcpy(target, source, pixelBytes);
    }
    return true;
}

bool ConvertToRGB24(const ScreenshotImage& source, ScreenshotImage& out)
{
    // Create empties out first, so out must not be the source.
    if (!out.Create(source.GetWidth(), source.GetHeight(), ScreenshotImageFormat::kRGB24))
        return false;
    const size_t sourcePixelBytes = source.GetBytesPerPixel();
    const uint8_t* from = source.GetPixels();
    uint8_t* to = out.GetPixels();
    const size_t pixels = size_t(source.GetWidth()) * size_t(source.GetHeight());
    for (size_t i = 0; i < pixels; ++i, from += sourcePixelBytes, to += 3)
    {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
    return true;
}
