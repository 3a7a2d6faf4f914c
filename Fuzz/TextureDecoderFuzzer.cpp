// Feeds arbitrary texture bytes to the software ETC decoder and to the image operations that read
// stored texture levels (texture data comes from data files).
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Image/ETCDecoder.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // The first bytes choose the format and the size; the rest are the blocks.
    static const int32_t kFormats[] = {34, 45, 46, 47};
    const int32_t format = kFormats[data[0] % 4];
    const int32_t width = 1 + data[1] % 64;
    const int32_t height = 1 + data[2] % 64;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (DecodeETCImage(format, data + 3, size - 3, width, height, pixels.data(), width * 4))
    {
        // Decoded pixels through the mip and padding code.
        const int64_t chain = ComputeFullMipChainSize(width, height, 4);
        std::vector<uint8_t> levels(static_cast<size_t>(chain));
        for (size_t i = 0; i < pixels.size(); ++i)
            levels[i] = pixels[i];
        CreateMipMaps(levels.data(), width, height, 1, 4);
        ImageReference image(width, height, width * 4, 4, pixels.data());
        PadImageEdges(image, width / 2 + 1, height / 2 + 1);
        UnpackNormalMapAG(image);
    }
    return 0;
}
