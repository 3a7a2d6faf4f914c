/*
 * Turns DXT blocks into RGBA bytes. DecodeDXTImage accepts three formats and hands
 * DecodeBlockImage a callback that fills a local Block and copies it out. The colour part is
 * decoded first because it writes all four bytes of each pixel; the alpha decoders then replace
 * only the fourth. No state is kept between blocks.
 */
#include "Runtime/Image/DXTDecoder.h"
#include <cstring>
#include "Runtime/Image/Internal/BlockImage.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
struct Block
{
    uint8_t rgba[16][4]; // pixels in rows: index y * 4 + x
};

uint16_t Load16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void Expand565(uint16_t v, uint8_t out[4])
{
    const uint32_t r = (v >> 11) & 31u, g = (v >> 5) & 63u, b = v & 31u;
    // The top bits fill the low ones so that full scale stays full: 31 gives 248 | 7 = 255, and 16
    // gives 128 | 4 = 132.
    out[0] = uint8_t((r << 3) | (r >> 2));
    out[1] = uint8_t((g << 2) | (g >> 4));
    out[2] = uint8_t((b << 3) | (b >> 2));
    out[3] = 255;
}

void DecodeColourPart(const uint8_t* data, bool allowThreeColours, Block& block)
{
    const uint16_t c0 = Load16(data), c1 = Load16(data + 2);
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    // Equal end points count as "not above", so they select three colours when those are allowed.
    const bool four = !allowThreeColours || c0 > c1;
    for (int c = 0; c < 3; ++c)
    {
        const uint32_t a = palette[0][c], b = palette[1][c];
        if (four)
        {
            // With a = 255 and b = 0 the two entries are 170 and 85.
            palette[2][c] = uint8_t((2 * a + b) / 3);
            palette[3][c] = uint8_t((a + 2 * b) / 3);
        }
        else
        {
            palette[2][c] = uint8_t((a + b) / 2);
            palette[3][c] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = four ? 255 : 0;
    uint32_t indices;
    std::memcpy(&indices, data + 4, 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(block.rgba[i], palette[(indices >> (2 * i)) & 3u], 4);
}

void DecodeExplicitAlpha(const uint8_t* data, Block& block)
{
    // Each byte holds two pixels, low nibble first; 15 * 17 = 255 makes the largest value fully
    // opaque.
    for (int i = 0; i < 16; ++i)
        block.rgba[i][3] = uint8_t(((data[i / 2] >> (4 * (i & 1))) & 15) * 17);
}

void DecodeInterpolatedAlpha(const uint8_t* data, Block& block)
{
    const uint32_t a0 = data[0], a1 = data[1];
    uint8_t palette[8] = {uint8_t(a0), uint8_t(a1)};
    // With a0 = 255 and a1 = 0, entry 2 is 6 * 255 / 7 = 218 after truncation. Equal end points
    // take the other branch.
    if (a0 > a1)
        for (uint32_t i = 2; i < 8; ++i)
            palette[i] = uint8_t(((8 - i) * a0 + (i - 1) * a1) / 7);
    else
    {
        for (uint32_t i = 2; i < 6; ++i)
            palette[i] = uint8_t(((6 - i) * a0 + (i - 1) * a1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
    // Sixteen 3-bit indices need 48 bits and some straddle bytes (pixel 5 uses bits 15 to 17), so
    // the six bytes are joined into one word first.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= uint64_t(data[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        block.rgba[i][3] = palette[(indices >> (3 * i)) & 7u];
}
} // namespace

bool DecodeDXTImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                    uint8_t* destination, int32_t destinationRowBytes)
{
    if (format != kTexFormatDXT1 && format != kTexFormatDXT3 && format != kTexFormatDXT5)
        return false;
    return DecodeBlockImage(source, sourceSize, width, height, destination, destinationRowBytes,
                            format == kTexFormatDXT1 ? 8 : 16, true,
                            [format](const uint8_t* data, BlockPixels& pixels)
                            {
                                Block block;
                                if (format == kTexFormatDXT1)
                                    DecodeColourPart(data, true, block);
                                else
                                {
                                    // The alpha part fills the first 8 bytes, so the colour part
                                    // starts at byte 8.
                                    DecodeColourPart(data + 8, false, block);
                                    if (format == kTexFormatDXT3)
                                        DecodeExplicitAlpha(data, block);
                                    else
                                        DecodeInterpolatedAlpha(data, block);
                                }
                                std::memcpy(pixels, block.rgba, sizeof(block.rgba));
                            });
}
