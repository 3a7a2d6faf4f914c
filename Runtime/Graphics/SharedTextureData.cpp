/*
 * Sizes, fills and addresses pixel blocks that hold images one after another, each with its mip
 * chain. Both view functions go through MakeView, which finds a level by the size of the levels
 * before it; ExtractImageView tests the block's bounds first, while MakeMipImageView relies on the
 * caller's description. The views point into the block, so they must not be used once it is freed.
 */
#include "Runtime/Graphics/SharedTextureData.h"
#include <cstring>
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
int32_t LevelSide(int32_t size, int32_t level)
{
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap. A side of 100 gives 12 at
    // level 3, and at level 10 the 0 is raised to 1.
    const int32_t shift = level < 31 ? level : 31;
    const int32_t side = size >> shift;
    return side > 1 ? side : 1;
}

ImageReference MakeView(uint8_t* imagePixels, int32_t width, int32_t height, int32_t format, int32_t mipLevel)
{
    const int32_t levelWidth = LevelSide(width, mipLevel);
    const int32_t levelHeight = LevelSide(height, mipLevel);
    const int64_t offset = ComputeMipChainSize(width, height, format, mipLevel);
    return ImageReference(levelWidth, levelHeight, GetRowBytesFromWidthAndFormat(levelWidth, format), format,
                          imagePixels + offset);
}
} // namespace

int32_t GetBytesPerPixelForTextureData(int32_t format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

SharedTextureData::SharedTextureData(MemLabelId label, int32_t width, int32_t height, int32_t format,
                                     int32_t imageSize, int32_t imageCount, int32_t mipCount, bool initialize,
                                     bool allocate)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    if (!allocate || imageSize < 0 || imageCount < 0)
        return;
    // Widened before multiplying, so the product is not computed in int. Six images of 64 bytes at
    // 4 bytes per pixel take 388 bytes.
    const size_t total =
        size_t(imageSize) * size_t(imageCount) + size_t(GetBytesPerPixelForTextureData(format));
    m_Data.resize_uninitialized(total, true);
    if (initialize)
        std::memset(m_Data.data(), kSharedTextureFillByte, total);
}

bool SharedTextureData::ExtractImageView(int32_t imageIndex, int32_t mipLevel, ImageReference& view) const
{
    if (m_Data.empty() || GetBytesPerPixelForTextureData(m_Format) == 0)
        return false;
    // A level outside the block would give a view of bytes the block does not hold.
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0)
        return false;
    // End of the requested level, counted from the start of the block: the images before this one
    // plus its levels up to and including mipLevel.
    const int64_t end =
        int64_t(imageIndex) * m_ImageSize + ComputeMipChainSize(m_Width, m_Height, m_Format, mipLevel + 1);
    if (end > int64_t(m_Data.size()))
        return false;
    uint8_t* image = const_cast<uint8_t*>(m_Data.data()) + size_t(imageIndex) * size_t(m_ImageSize);
    view = MakeView(image, m_Width, m_Height, m_Format, mipLevel);
    return true;
}

ImageReference MakeMipImageView(const MipImageBlock& block, int32_t imageIndex, int32_t mipLevel)
{
    if (block.pixels == nullptr || imageIndex < 0 || mipLevel < 0)
        return ImageReference();
    return MakeView(block.pixels + block.imageStride * imageIndex, block.width, block.height, block.format,
                    mipLevel);
}
