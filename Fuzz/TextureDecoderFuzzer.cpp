// Feeds arbitrary block bytes and sizes to every software texture decoder (PVRTC, ETC and EAC, DXT,
// ATC, BC4 to BC7 and ASTC, through the decoder entry point and the whole-image adapter) and to the image
// operations that read stored texture levels (texture data comes from data files).
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureDecompression.h"

namespace
{
// The compressed formats with a decoder, and a few without one.
const int32_t kFormats[] = {10, 11, 12, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 41, 42,
                            43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};

// Decoded pixels through the mip and padding code.
void ExerciseImageOperations(std::vector<uint8_t>& pixels, int32_t width, int32_t height)
{
    const int64_t chain = ComputeFullMipChainSize(width, height, 4);
    std::vector<uint8_t> levels(static_cast<size_t>(chain));
    for (size_t i = 0; i < size_t(width) * size_t(height) * 4; ++i)
        levels[i] = pixels[i];
    CreateMipMaps(levels.data(), width, height, 1, 4);
    ImageReference image(width, height, width * 4, 4, pixels.data());
    PadImageEdges(image, width / 2 + 1, height / 2 + 1);
    UnpackNormalMapAG(image);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    // The first bytes choose the format, the level size and the destination; the rest are blocks.
    const int32_t format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int32_t width = 1 + data[1] % 64;
    const int32_t height = 1 + data[2] % 64;
    const int32_t rowLength = width + data[3] % 8;
    const int32_t destinationHeight = 1 + data[4] % 72;
    const bool adapter = (data[5] & 1) != 0;
    const uint8_t* blocks = data + 6;
    const size_t blockBytes = size - 6;
    // Room for RGBAHalf pixels, the adapter's other destination format.
    std::vector<uint8_t> pixels(size_t(rowLength) * size_t(destinationHeight) * 8);
    if (adapter)
    {
        if (DecompressTextureImage(format, (data[5] & 2) != 0 ? 17 : 4, width, height, blocks, blockBytes,
                                   rowLength, destinationHeight, pixels.data()) &&
            rowLength == width && destinationHeight >= height)
            ExerciseImageOperations(pixels, width, height);
        return 0;
    }
    if (DecompressNativeTextureFormat(format, width, height, blocks, blockBytes, rowLength, destinationHeight,
                                      pixels.data()) &&
        rowLength == width && destinationHeight >= height)
        ExerciseImageOperations(pixels, width, height);
    return 0;
}
