#pragma once
// ImageReference: a view of pixels on the CPU (format, size, row bytes, first pixel; owns
// nothing); Image: an image that owns its pixels. Rows are stored bottom row first, as textures
// keep them. A view keeps its pixels only for a supported CPU format (1-8, 13-21, 23, 1000, 1001) and a
// positive size; every operation on a view without pixels does nothing.
//
// Image buffers hold height x row bytes followed by 16 zero bytes (the scalers read one pixel past
// a row's end with weight 0), are 16-byte aligned and live under the label "NewDelete".
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"

// Blit modes of ImageReference::BlitImage: 0 copy/convert the overlapping top-left region without
// scaling; 1 point and 2 bilinear scaling to the destination size; 3 filtered resampling.
enum BlitMode : int32_t
{
    kBlitCopy = 0,
    kBlitPoint = 1,
    kBlitBilinear = 2,
    kBlitResample = 3,
};

// Channel mask bits of ImageReference::ClearImage.
enum ClearImageFlags : uint32_t
{
    kClearImageColor = 1,
    kClearImageAlpha = 2,
};

bool IsSupportedImageFormat(int32_t format);

class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels);

    int32_t GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Pixels; }
    uint8_t* GetRowPtr(int32_t row) const { return m_Pixels + int64_t(row) * m_RowBytes; }
    bool IsValid() const { return m_Pixels != nullptr; }

    // The sub-rectangle from (x, y), clamped to the image; the same row bytes. A view without
    // pixels gives an empty view of the same format.
    ImageReference ClipImage(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Copies the source into the destination in the blit mode; nothing unless both have pixels.
    // colorSpace (mode 3 only): not 0 resamples in sRGB.
    static void BlitImage(const ImageReference& source, ImageReference& destination, int32_t mode,
                          int32_t colorSpace = 0);
    // Copies the source with its top-left corner at (x, y), clipped to this image.
    void BlitImageAt(int32_t x, int32_t y, const ImageReference& source);
    // Fills the channels named by the mask (ClearImageFlags) with the colour.
    void ClearImage(ColorRGBA32 color, uint32_t channelMask = kClearImageColor | kClearImageAlpha);
    // Turns the image upside down in place.
    void FlipImageY();

protected:
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;
};

class Image : public ImageReference
{
public:
    Image() = default;
    Image(int32_t width, int32_t height, int32_t format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // New size and format. The buffer is kept when exactSize is false and the old buffer is not
    // smaller, or when exactSize is true and the sizes are equal (sizes measured as rows plus one
    // pixel), and only while the new rows and their padding fit in it; otherwise it is replaced.
    void Reallocate(int32_t width, int32_t height, int32_t format, bool exactSize = false);
    // Takes the source's size and format and copies its pixels (mode 0).
    void Assign(const ImageReference& source, bool exactSize = false);
    // When the size or format differs: a new buffer receives the old contents through the blit.
    void ReformatImage(int32_t width, int32_t height, int32_t format, int32_t mode = kBlitBilinear);

private:
    void Allocate(int32_t width, int32_t height, int32_t format);
    void Free();

    // Row bytes the buffer holds before its padding.
    size_t m_Capacity = 0;
};
