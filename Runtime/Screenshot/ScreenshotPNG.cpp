#include "Runtime/Screenshot/ScreenshotPNG.h"
#include <png.h>
#include <climits>
#include <cstring>
#include "Runtime/Screenshot/ScreenshotImage.h"

namespace
{
void DescribeImage(const ScreenshotImage& image, png_image& description)
{
    std::memset(&description, 0, sizeof(description));
    description.version = PNG_IMAGE_VERSION;
    description.width = png_uint_32(image.GetWidth());
    description.height = png_uint_32(image.GetHeight());
    description.format =
        image.GetFormat() == ScreenshotImageFormat::kRGBA32 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
}
} // namespace

bool EncodeImageAsPNG(const ScreenshotImage& image, dynamic_array<uint8_t>& out)
{
    out.clear();
    if (image.IsEmpty() || image.GetRowBytes() > size_t(INT32_MAX))
        return false;
    const png_int_32 rowStride = png_int_32(image.GetRowBytes());

    // Compressed screenshots are usually well below a quarter of the raw size; a buffer that is
    // too small is told the size it needs and the encoding runs once more.
    size_t capacity = image.GetRowBytes() * size_t(image.GetHeight()) / 4;
    if (capacity < kMinimumPNGBufferSize)
        capacity = kMinimumPNGBufferSize;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (!out.resize_uninitialized(capacity, true))
            break;
        png_image description;
        DescribeImage(image, description);
        png_alloc_size_t written = capacity;
        const bool encoded = png_image_write_to_memory(&description, out.data(), &written, 0,
                                                       image.GetPixels(), rowStride, nullptr);
        png_image_free(&description);
        if (encoded)
        {
            out.resize_uninitialized(size_t(written));
            return true;
        }
        // An unchanged size means a real failure; a larger one is the size needed.
        if (written <= capacity)
            break;
        capacity = size_t(written);
    }
    out.clear();
    return false;
}
