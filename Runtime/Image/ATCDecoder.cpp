/*
 * Turns ATC blocks into R, G, B, A bytes. The public function forwards to DecodeATCImageImpl,
 * which rejects other formats and hands DecodeBlockImage the block size and a callback for one
 * block. The callback writes sixteen pixels through DecodeColourBlock and, for the format with
 * alpha, replaces their alpha using the BC4 decoder.
 */
#include "Runtime/Image/ATCDecoder.h"
#include <cstring>
#include "Runtime/Image/BCDecoder.h"
#include "Runtime/Image/Internal/BlockImage.h"
#include "Runtime/Image/TextureFormat.h"

// A namespace of its own: the image decoders share unity batches.
namespace ATCBlocks
{
// Copies the top bits into the gap so that the full range is reached: 5-bit 31 gives 248 | 7 =
// 255, and 16 gives 128 | 4 = 132.
uint32_t Widen(uint32_t value, int bits)
{
    value <<= 8 - bits;
    return value | (value >> bits);
}

void DecodeColourBlock(const uint8_t* data, BlockPixels& pixels)
{
    const uint32_t c0 = uint32_t(data[0] | (data[1] << 8)), c1 = uint32_t(data[2] | (data[3] << 8));
    // Red starts at bit 10 here but at bit 11 in colour 1, because the mode bit takes the place of
    // a sixth green bit.
    const uint32_t first[3] = {Widen((c0 >> 10) & 31u, 5), Widen((c0 >> 5) & 31u, 5), Widen(c0 & 31u, 5)};
    const uint32_t second[3] = {Widen((c1 >> 11) & 31u, 5), Widen((c1 >> 5) & 63u, 6), Widen(c1 & 31u, 5)};
    uint8_t palette[4][4];
    for (int c = 0; c < 3; ++c)
    {
        const uint32_t a = first[c], b = second[c];
        if ((c0 & 0x8000u) == 0)
        {
            palette[0][c] = uint8_t(a);
            palette[1][c] = uint8_t((2 * a + b) / 3);
            palette[2][c] = uint8_t((a + 2 * b) / 3);
        }
        else
        {
            palette[0][c] = 0;
            // The values are unsigned, so the test keeps the difference from wrapping: a = 10, b =
            // 80 would be 10 - 20 and gives 0.
            palette[1][c] = uint8_t(a > b / 4 ? a - b / 4 : 0);
            palette[2][c] = uint8_t(a);
        }
        palette[3][c] = uint8_t(b);
    }
    for (auto& entry : palette)
        entry[3] = 255;
    uint32_t indices;
    std::memcpy(&indices, data + 4, 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(pixels[i], palette[(indices >> (2 * i)) & 3u], 4);
}

bool DecodeATCImageImpl(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width,
                        int32_t height, uint8_t* destination, int32_t destinationRowBytes)
{
    if (format != kTexFormatATC_RGB4 && format != kTexFormatATC_RGBA8)
        return false;
    const bool withAlpha = format == kTexFormatATC_RGBA8;
    return DecodeBlockImage(source, sourceSize, width, height, destination, destinationRowBytes,
                            withAlpha ? 16 : 8, true,
                            [withAlpha](const uint8_t* data, BlockPixels& pixels)
                            {
                                if (!withAlpha)
                                {
                                    DecodeColourBlock(data, pixels);
                                    return;
                                }
                                // Colour comes first because it sets every alpha to 255; the loop
                                // below then overwrites that.
                                DecodeColourBlock(data + 8, pixels);
                                uint8_t alpha[16];
                                DecodeBC4Block(data, alpha);
                                for (int i = 0; i < 16; ++i)
                                    pixels[i][3] = alpha[i];
                            });
}
} // namespace ATCBlocks

bool DecodeATCImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                    uint8_t* destination, int32_t destinationRowBytes)
{
    return ATCBlocks::DecodeATCImageImpl(format, source, sourceSize, width, height, destination,
                                         destinationRowBytes);
}
