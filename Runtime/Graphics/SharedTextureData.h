#pragma once
// SharedTextureData: the reference-counted CPU pixel block of a texture, shared between the
// texture and work that uploads or converts it on other threads. The block holds every image's
// mip levels one after another, largest first; uncompressed formats get one pixel's worth of
// bytes more than the images need.
#include <cstdint>
#include "Runtime/Image/Image.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

// The byte the pixels of a fresh block are filled with when asked: a new texture is black and
// transparent.
constexpr uint8_t kSharedTextureFillByte = 0;

// Bytes per pixel when sizing a block: 0 for block-compressed formats.
int32_t GetBytesPerPixelForTextureData(int32_t format);

class SharedTextureData : public ThreadSharedObject
{
public:
    // allocate: the block is imageSize x imageCount + one pixel's bytes; initialize: filled with
    // kSharedTextureFillByte. Without allocate the block stays empty.
    SharedTextureData(MemLabelId label, int32_t width, int32_t height, int32_t format, int32_t imageSize,
                      int32_t imageCount, int32_t mipCount, bool initialize = true, bool allocate = true);
    ~SharedTextureData() override = default;

    // A view of one mip level of one image; false for an empty block, a block-compressed format
    // or an image or level outside the block (the view is then left as it was).
    bool ExtractImageView(int32_t imageIndex, int32_t mipLevel, ImageReference& view) const;

    const dynamic_array<uint8_t>& GetData() const { return m_Data; }
    uint8_t* GetRawData() { return m_Data.data(); }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetFormat() const { return m_Format; }
    int32_t GetImageSize() const { return m_ImageSize; }
    int32_t GetImageCount() const { return m_ImageCount; }
    int32_t GetMipCount() const { return m_MipCount; }

private:
    dynamic_array<uint8_t> m_Data;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Format;
    int32_t m_ImageSize;
    int32_t m_ImageCount;
    int32_t m_MipCount;
};

// A caller-described pixel block (images stride bytes apart).
struct MipImageBlock
{
    uint8_t* pixels = nullptr;
    int64_t imageStride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
};
// The view of one mip level of one image of the block (no check of the block's extent).
ImageReference MakeMipImageView(const MipImageBlock& block, int32_t imageIndex, int32_t mipLevel);
