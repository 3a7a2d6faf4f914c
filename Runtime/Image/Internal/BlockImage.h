#pragma once
// The walk over an image of 4 x 4 blocks stored row by row, shared by the block decoders: checks
// the arguments and the data size, decodes each block into 16 RGBA pixels and writes the pixels
// that lie inside the image.
#include <cstddef>
#include <cstdint>
#include <cstring>

using BlockPixels = uint8_t[16][4];

// decodeBlock(const uint8_t* block, BlockPixels& pixels) fills pixel (x, y) at index y * 4 + x
// (rowMajor) or x * 4 + y. False, with nothing written, for a size that is not positive, a
// destination row shorter than the width or a source shorter than the blocks the size needs.
template <class DecodeBlock>
bool DecodeBlockImage(const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                      uint8_t* destination, int32_t destinationRowBytes, size_t blockBytes, bool rowMajor,
                      DecodeBlock&& decodeBlock)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 ||
        int64_t(destinationRowBytes) < int64_t(width) * 4)
        return false;
    const size_t blocksX = (size_t(width) + 3) / 4, blocksY = (size_t(height) + 3) / 4;
    if (sourceSize / blockBytes < blocksX * blocksY)
        return false;
    BlockPixels pixels;
    for (size_t by = 0; by < blocksY; ++by)
        for (size_t bx = 0; bx < blocksX; ++bx)
        {
            decodeBlock(source + (by * blocksX + bx) * blockBytes, pixels);
            for (size_t y = 0; y < 4 && by * 4 + y < size_t(height); ++y)
                for (size_t x = 0; x < 4 && bx * 4 + x < size_t(width); ++x)
                    std::memcpy(destination + (by * 4 + y) * size_t(destinationRowBytes) + (bx * 4 + x) * 4,
                                pixels[rowMajor ? y * 4 + x : x * 4 + y], 4);
        }
    return true;
}
