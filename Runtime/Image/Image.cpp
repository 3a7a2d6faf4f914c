/*
 * Implements pixel views and the image that owns its buffer. ImageReference checks that pixels are
 * present and passes the work to the blitter functions. Image adds the buffer's life cycle:
 * Allocate sets up a buffer without releasing an old one, so Free must come first when one exists.
 * Reallocate reuses a buffer that fits, and ReformatImage converts through a temporary image whose
 * buffer it takes over.
 */
#include "Runtime/Image/Image.h"
#include <cstring>
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr size_t kImageAlignment = 16;
constexpr size_t kImagePadding = 16;

// Bytes of a buffer for the size and format (rows plus one pixel, the measure Reallocate compares).
int64_t BufferMeasure(int32_t width, int32_t height, int32_t format)
{
    const int64_t pixelBytes = GetBytesFromTextureFormat(format);
    // Counts width times pixel bytes, not row bytes, so Reallocate also checks the real rows
    // against m_Capacity.
    return int64_t(height) * int64_t(width) * pixelBytes + pixelBytes;
}
} // namespace

bool IsSupportedImageFormat(int32_t format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 21) || format == 23 ||
           format == kTexFormatABGR32 || format == kTexFormatLuminance8;
}

ImageReference::ImageReference(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    // Format and size are stored even when the pixels are refused, so IsValid, not the size, tells
    // whether there is anything to read.
    if (pixels != nullptr && width > 0 && height > 0 && IsSupportedImageFormat(format))
        m_Pixels = static_cast<uint8_t*>(pixels);
}

ImageReference ImageReference::ClipImage(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (m_Pixels == nullptr)
    {
        ImageReference empty;
        empty.m_Format = m_Format;
        return empty;
    }
    // The origin is clamped first because the size limits depend on it: in an image 100 wide, x =
    // 90 and width = 20 give width 10. A negative x becomes 0 without shortening the width.
    x = x < 0 ? 0 : (x > m_Width ? m_Width : x);
    y = y < 0 ? 0 : (y > m_Height ? m_Height : y);
    width = width < 0 ? 0 : (width > m_Width - x ? m_Width - x : width);
    height = height < 0 ? 0 : (height > m_Height - y ? m_Height - y : height);
    // With x or y at the far edge this points past the last pixel, but the size is then 0 and the
    // constructor keeps no pointer.
    uint8_t* pixels = m_Pixels + int64_t(x) * GetBytesFromTextureFormat(m_Format) + int64_t(y) * m_RowBytes;
    ImageReference clipped(width, height, m_RowBytes, m_Format, pixels);
    clipped.m_Width = width;
    clipped.m_Height = height;
    return clipped;
}

void ImageReference::BlitImage(const ImageReference& source, ImageReference& destination, int32_t mode,
                               int32_t colorSpace)
{
    if (!source.IsValid() || !destination.IsValid())
        return;
    // Only the resampling path uses colorSpace.
    if (mode == kBlitResample)
        ResampleBlitImage(source, destination, colorSpace);
    else
        BlitImageData(source, destination, BlitMode(mode));
}

// The call below needs its :: prefix, since the plain name would find this member instead of the
// free function.
void ImageReference::BlitImageAt(int32_t x, int32_t y, const ImageReference& source)
{
    if (!source.IsValid() || !IsValid())
        return;
    ::BlitImageAt(source, *this, x, y);
}

void ImageReference::ClearImage(ColorRGBA32 color, uint32_t channelMask)
{
    if (IsValid())
        ClearImageData(*this, color, channelMask);
}

void ImageReference::FlipImageY()
{
    if (IsValid())
        FlipImageDataY(*this);
}

Image::Image(int32_t width, int32_t height, int32_t format)
{
    Allocate(width, height, format);
}

Image::~Image()
{
    Free();
}

void Image::Allocate(int32_t width, int32_t height, int32_t format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    // Cleared before the checks, so a refused size or format leaves an image without pixels that
    // still reports the requested values.
    m_Pixels = nullptr;
    m_Capacity = 0;
    if (width <= 0 || height <= 0 || !IsSupportedImageFormat(format))
        return;
    const size_t bytes = size_t(height) * size_t(m_RowBytes);
    // The capacity leaves out the padding, so rows that fit in it always have room for the padding
    // after them.
    m_Capacity = bytes;
    m_Pixels =
        static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemNewDelete, bytes + kImagePadding, kImageAlignment));
    std::memset(m_Pixels + bytes, 0, kImagePadding);
}

void Image::Free()
{
    SK_FREE(kMemNewDelete, m_Pixels);
    m_Pixels = nullptr;
    m_Capacity = 0;
}

// A kept buffer is not converted: its old bytes are simply read in the new layout. At four bytes
// per pixel, going from 64 x 64 (measure 16388) to 32 x 32 (4100) keeps the buffer unless
// exactSize is set.
void Image::Reallocate(int32_t width, int32_t height, int32_t format, bool exactSize)
{
    const int64_t oldMeasure = BufferMeasure(m_Width, m_Height, m_Format);
    const int64_t newMeasure = BufferMeasure(width, height, format);
    const size_t newRows = size_t(height) * size_t(GetRowBytesFromWidthAndFormat(width, format));
    const bool keep = m_Pixels != nullptr && IsSupportedImageFormat(format) && width > 0 && height > 0 &&
                      (exactSize ? oldMeasure == newMeasure : oldMeasure >= newMeasure) &&
                      newRows <= m_Capacity;
    if (keep)
    {
        m_Format = format;
        m_Width = width;
        m_Height = height;
        m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
        // The padding after the new rows reads as zero, as in a fresh buffer.
        std::memset(m_Pixels + size_t(height) * size_t(m_RowBytes), 0, kImagePadding);
        return;
    }
    Free();
    Allocate(width, height, format);
}

void Image::Assign(const ImageReference& source, bool exactSize)
{
    if (&source == this)
        return;
    // The source must not be a view into this image's own buffer, because this call may free it
    // before the blit reads it.
    Reallocate(source.GetWidth(), source.GetHeight(), source.GetFormat(), exactSize);
    BlitImage(source, *this, kBlitCopy);
}

void Image::ReformatImage(int32_t width, int32_t height, int32_t format, int32_t mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    // The old buffer must stay alive until the blit has read it, so the new one is built beside
    // it.
    Image replacement(width, height, format);
    BlitImage(*this, replacement, mode);
    Free();
    m_Format = replacement.m_Format;
    m_Width = replacement.m_Width;
    m_Height = replacement.m_Height;
    m_RowBytes = replacement.m_RowBytes;
    m_Pixels = replacement.m_Pixels;
    m_Capacity = replacement.m_Capacity;
    // Ownership has moved to this image; without this the replacement's destructor would free the
    // buffer now in use.
    replacement.m_Pixels = nullptr;
}
