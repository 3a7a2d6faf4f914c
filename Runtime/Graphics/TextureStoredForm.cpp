#include "Runtime/Graphics/TextureStoredForm.h"
#include <algorithm>
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int32_t kMaxStoredSide = 16384;
// Levels of the largest device size (16384 rounded up to a power of two is itself: 15 levels), and
// one more for a count taken from a padded size.
constexpr int32_t kMaxStoredLevels = 16;
} // namespace

void SwapTexturePixelsForByteOrder(uint8_t* pixels, size_t size, int32_t format)
{
    if (pixels == nullptr)
        return;
    size_t word = 0;
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        word = 2;
    else if (format == kTexFormatARGBFloat)
        word = 4;
    if (word == 0)
        return;
    for (size_t i = 0; i + word <= size; i += word)
        std::reverse(pixels + i, pixels + i + word);
}

void RefuseStoredTexture(const Texture& texture, const char* reason)
{
    SK_LOG_ERROR_OBJ(Format("Texture '%s' refused: %s", texture.GetName(), reason).c_str(),
                     texture.GetInstanceID());
}

int64_t StoredImageSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount)
{
    if (!IsValidTextureFormat(format) || width < 0 || height < 0 || depth < 0 || width > kMaxStoredSide ||
        height > kMaxStoredSide || depth > kMaxStoredSide || mipCount < 1 || mipCount > kMaxStoredLevels)
        return -1;
    // A level count for a padded device size may go one level past the chain the image itself has.
    const int32_t levels = std::min(
        mipCount, CalculateMipMapCount3D(std::max(width, 1), std::max(height, 1), std::max(depth, 1)));
    if (depth <= 1)
        return ComputeMipChainSize(width, height, format, levels);
    int64_t size = 0;
    for (int32_t level = 0; level < levels; ++level)
        size += ComputeTextureSize(std::max(width >> level, 1), std::max(height >> level, 1), format) *
                std::max(depth >> level, 1);
    return size;
}
