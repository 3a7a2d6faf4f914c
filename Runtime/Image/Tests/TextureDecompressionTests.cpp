#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/Image/ASTCDecoder.h"
#include "Runtime/Image/DXTDecoder.h"
#include "Runtime/Image/ETCDecoder.h"
#include "Runtime/Image/Internal/ASTCDecoderTesting.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LimitedAllocator.h"

namespace
{
using Pixel = std::array<int, 4>;

Pixel PixelAt(const std::vector<uint8_t>& rgba, int32_t rowLength, int32_t x, int32_t y)
{
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(rowLength) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// One 8-byte PVRTC block: modulation word, then colour word, both little-endian.
void PutPVRTCBlock(std::vector<uint8_t>& blocks, size_t index, uint32_t modulation, uint32_t colour)
{
    std::memcpy(blocks.data() + index * 8, &modulation, 4);
    std::memcpy(blocks.data() + index * 8 + 4, &colour, 4);
}

TEST(PVRTCDecoder, AFourByFourImageBlendsTheFourBlocksAroundEachPixel)
{
    // A 4 x 4 texture of 4 bits per pixel is decoded from a 2 x 2 grid of blocks (32 bytes); the
    // image lies wholly in block (0, 0) and every pixel blends it with its three neighbours.
    // Block (0, 0): colour A opaque red (31, 0, 0), B opaque white; the other blocks: A opaque blue
    // (its 4-bit blue 15 widens to 31), B white. Block (0, 0)'s modulation value at (x, y) is
    // (x + y) & 3, standard weights 0, 3, 5, 8.
    std::vector<uint8_t> blocks(32);
    uint32_t modulation = 0;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            modulation |= ((x + y) & 3u) << (2 * (y * 4 + x));
    PutPVRTCBlock(blocks, 0, modulation, 0xFFFFFC00u); // twiddled index of (0, 0)
    for (size_t index : {1, 2, 3})
        PutPVRTCBlock(blocks, index, 0, 0xFFFF801Eu);
    // Block (0, 0)'s share of colour A at column x is 2, 3, 4, 3 quarters (likewise by row); with k
    // its share in sixteenths, A's red widens from 31 k and its blue from 31 (16 - k) by
    // (v >> 1) + (v >> 6): k = 4 -> (63, 191), 6 -> (95, 159), 8 -> (127, 127), 9 -> (143, 111),
    // 12 -> (191, 63), 16 -> (255, 0). Each channel is then (A x 8 + (255 - A) x w) / 8.
    const Pixel expected[4][4] = {
        {{63, 0, 191, 255}, {155, 95, 195, 255}, {207, 159, 207, 255}, {255, 255, 255, 255}},
        {{155, 95, 195, 255}, {213, 159, 201, 255}, {255, 255, 255, 255}, {143, 0, 111, 255}},
        {{207, 159, 207, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}, {215, 95, 135, 255}},
        {{255, 255, 255, 255}, {143, 0, 111, 255}, {215, 95, 135, 255}, {213, 159, 201, 255}},
    };
    std::vector<uint8_t> pixels(6 * 5 * 4, 0xEE);
    ASSERT_TRUE(DecodePVRTCImage(blocks.data(), blocks.size(), 4, 4, false, pixels.data(), 6, 5));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(pixels, 6, x, y), expected[y][x]) << "pixel " << x << ", " << y;
    // Only the 4 x 4 pixels are written.
    EXPECT_EQ(PixelAt(pixels, 6, 4, 0), (Pixel{0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(PixelAt(pixels, 6, 0, 4), (Pixel{0xEE, 0xEE, 0xEE, 0xEE}));
    // One block is not enough.
    EXPECT_FALSE(DecodePVRTCImage(blocks.data(), 8, 4, 4, false, pixels.data(), 6, 5));
}

TEST(PVRTCDecoder, PunchThroughBlocksMakeValueTwoTransparent)
{
    // Four equal blocks: A translucent (alpha 3 of 3 bits, red 8, green 4 of 4 bits, blue 5 of 3
    // bits; widened to 17, 8, 22 and alpha 6: bytes 140, 66, 181, 102), mode flag set; B opaque
    // green. Value m at (x, y) is x.
    std::vector<uint8_t> blocks(32);
    uint32_t modulation = 0;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            modulation |= x << (2 * (y * 4 + x));
    for (size_t index = 0; index < 4; ++index)
        PutPVRTCBlock(blocks, index, modulation, (0x83E0u << 16) | 0x384Bu);
    std::vector<uint8_t> pixels(4 * 4 * 4);
    ASSERT_TRUE(DecodePVRTCImage(blocks.data(), blocks.size(), 4, 4, false, pixels.data(), 4, 4));
    const Pixel expected[4] = {{140, 66, 181, 102}, {70, 160, 90, 178}, {70, 160, 90, 0}, {0, 255, 0, 255}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(pixels, 4, x, y), expected[x]) << "pixel " << x << ", " << y;
}

TEST(PVRTCDecoder, TwoBitBlocksStoreOneBitOrInterpolateTheCheckerboard)
{
    // Four equal blocks of 8 x 4 pixels, A opaque black, B opaque white: a pixel is 255 w / 8.
    auto decode = [](uint32_t modulation, bool interpolated)
    {
        std::vector<uint8_t> blocks(32);
        for (size_t index = 0; index < 4; ++index)
            PutPVRTCBlock(blocks, index, modulation, 0xFFFF8000u | (interpolated ? 1u : 0u));
        std::vector<uint8_t> pixels(8 * 4 * 4);
        EXPECT_TRUE(DecodePVRTCImage(blocks.data(), blocks.size(), 8, 4, true, pixels.data(), 8, 4));
        return pixels;
    };
    auto grey = [](int w) { return Pixel{255 * w / 8, 255 * w / 8, 255 * w / 8, 255}; };
    // One bit per pixel.
    const std::vector<uint8_t> direct = decode(0x0000A5A5u, false);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(PixelAt(direct, 8, i % 8, i / 8), grey(((0x0000A5A5u >> i) & 1u) != 0 ? 8 : 0)) << i;
    // Stored values (raster order of the checkerboard's even squares) k & 3: weight 0, 3, 5, 8 by
    // column pair. Both directions (bit 0 clear): (1, 0) averages left 0, right 3, up 0, down 0 to
    // (0 + 3 + 0 + 0 + 2) / 4 = 1; (2, 1): (0 + 3 + 3 + 3 + 2) / 4 = 2; (7, 0) wraps into the next
    // block on the right: (8 + 0 + 8 + 8 + 2) / 4 = 6.
    uint32_t stored = 0;
    for (uint32_t k = 0; k < 16; ++k)
        stored |= (k & 3u) << (2 * k);
    const std::vector<uint8_t> both = decode(stored, true);
    EXPECT_EQ(PixelAt(both, 8, 4, 0), grey(5));
    EXPECT_EQ(PixelAt(both, 8, 1, 0), grey(1));
    EXPECT_EQ(PixelAt(both, 8, 2, 1), grey(2));
    EXPECT_EQ(PixelAt(both, 8, 7, 0), grey(6));
    // Horizontal only (bit 0 set, bit 20 clear): bit 21 (1) replaces bit 20, so the stored value at
    // (4, 2) becomes 3. (1, 0): (0 + 3 + 1) / 2 = 2; (3, 2): (3 + 8 + 1) / 2 = 6.
    const std::vector<uint8_t> horizontal = decode(stored | 1u, true);
    EXPECT_EQ(PixelAt(horizontal, 8, 0, 0), grey(0));
    EXPECT_EQ(PixelAt(horizontal, 8, 4, 2), grey(8));
    EXPECT_EQ(PixelAt(horizontal, 8, 1, 0), grey(2));
    EXPECT_EQ(PixelAt(horizontal, 8, 3, 2), grey(6));
    // Vertical only (bits 0 and 20 set). (1, 0): (0 + 0 + 1) / 2 = 0; (2, 1): (3 + 3 + 1) / 2 = 3.
    const std::vector<uint8_t> vertical = decode(stored | 1u | (1u << 20), true);
    EXPECT_EQ(PixelAt(vertical, 8, 1, 0), grey(0));
    EXPECT_EQ(PixelAt(vertical, 8, 2, 1), grey(3));
}

TEST(PVRTCDecoder, BlocksAreReadInTwiddledOrder)
{
    // A 16 x 8 texture: 4 x 2 blocks. Every block has weight 8 everywhere (B only) and a B whose red
    // is the block's index in the data; the pixel at a block's centre shows that block alone.
    std::vector<uint8_t> blocks(8 * 8);
    for (uint32_t index = 0; index < 8; ++index)
        PutPVRTCBlock(blocks, index, 0xFFFFFFFFu, ((0x8000u | (index << 10)) << 16) | 0x8000u);
    std::vector<uint8_t> pixels(16 * 8 * 4);
    ASSERT_TRUE(DecodePVRTCImage(blocks.data(), blocks.size(), 16, 8, false, pixels.data(), 16, 8));
    // Block (x, y) is stored at y | (x & 1) << 1 | (x >> 1) << 2.
    const int indexOf[2][4] = {{0, 2, 4, 6}, {1, 3, 5, 7}};
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 4; ++bx)
        {
            const int index = indexOf[by][bx];
            EXPECT_EQ(PixelAt(pixels, 16, bx * 4 + 2, by * 4 + 2)[0], (index << 3) | (index >> 2))
                << bx << ", " << by;
        }
}

TEST(PVRTCDecoder, SizesOutsideTheBlockGridAreRefused)
{
    std::vector<uint8_t> blocks(1024), pixels(64 * 64 * 4);
    EXPECT_FALSE(
        DecodePVRTCImage(blocks.data(), blocks.size(), 12, 8, false, pixels.data(), 12, 8)); // 3 blocks
    EXPECT_FALSE(DecodePVRTCImage(blocks.data(), blocks.size(), 8, 8, false, pixels.data(), 7, 8));
    EXPECT_FALSE(DecodePVRTCImage(blocks.data(), blocks.size(), 0, 8, false, pixels.data(), 8, 8));
    EXPECT_TRUE(DecodePVRTCImage(blocks.data(), blocks.size(), 1, 1, true, pixels.data(), 1, 1));
}

void PutWords(std::vector<uint8_t>& data, size_t offset, std::initializer_list<uint16_t> words)
{
    for (uint16_t w : words)
    {
        data[offset++] = uint8_t(w);
        data[offset++] = uint8_t(w >> 8);
    }
}

uint32_t IndexWord(uint32_t (*index)(int))
{
    uint32_t word = 0;
    for (int i = 0; i < 16; ++i)
        word |= index(i) << (2 * i);
    return word;
}

TEST(DXTDecoder, ColourBlocksInFourAndThreeColourModes)
{
    // Pixel i (in rows) takes index i & 3.
    const uint32_t indices = IndexWord([](int i) { return uint32_t(i & 3); });
    std::vector<uint8_t> block(8);
    PutWords(block, 0, {0xF800, 0x001F, uint16_t(indices), uint16_t(indices >> 16)});
    std::vector<uint8_t> pixels(16 * 4);
    ASSERT_TRUE(DecodeDXTImage(kTexFormatDXT1, block.data(), block.size(), 4, 4, pixels.data(), 16));
    // Red above blue: (2 x 255 + 0) / 3 = 170 and (255 + 0) / 3 = 85 between them.
    const Pixel four[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PixelAt(pixels, 4, i % 4, i / 4), four[i & 3]) << i;
    // Blue first: three colours, the average (127, 0, 127) and transparent black.
    PutWords(block, 0, {0x001F, 0xF800});
    ASSERT_TRUE(DecodeDXTImage(kTexFormatDXT1, block.data(), block.size(), 4, 4, pixels.data(), 16));
    const Pixel three[4] = {{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PixelAt(pixels, 4, i % 4, i / 4), three[i & 3]) << i;
}

TEST(DXTDecoder, ExplicitAndInterpolatedAlphaBlocks)
{
    const uint32_t indices = IndexWord([](int) { return 3u; });
    // DXT3: alpha nibble i is i, colour part with c0 below c1 still in four-colour mode:
    // index 3 = (0 + 2 x 255) / 3 = 170 green.
    std::vector<uint8_t> block(16);
    for (int i = 0; i < 8; ++i)
        block[size_t(i)] = uint8_t((2 * i) | ((2 * i + 1) << 4));
    PutWords(block, 8, {0x0000, 0x07E0, uint16_t(indices), uint16_t(indices >> 16)});
    std::vector<uint8_t> pixels(16 * 4);
    ASSERT_TRUE(DecodeDXTImage(kTexFormatDXT3, block.data(), block.size(), 4, 4, pixels.data(), 16));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PixelAt(pixels, 4, i % 4, i / 4), (Pixel{0, 170, 0, i * 17})) << i;
    // DXT5: alpha index i & 7. With 200 over 100: (6 x 200 + 100) / 7 = 185 ... (200 + 6 x 100) / 7 = 114.
    auto alphaBlock = [&](uint8_t a0, uint8_t a1)
    {
        block[0] = a0;
        block[1] = a1;
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i)
            bits |= uint64_t(i & 7) << (3 * i);
        for (int i = 0; i < 6; ++i)
            block[size_t(2 + i)] = uint8_t(bits >> (8 * i));
        EXPECT_TRUE(DecodeDXTImage(kTexFormatDXT5, block.data(), block.size(), 4, 4, pixels.data(), 16));
        std::vector<int> alphas;
        for (int i = 0; i < 8; ++i)
            alphas.push_back(PixelAt(pixels, 4, i % 4, i / 4)[3]);
        return alphas;
    };
    EXPECT_EQ(alphaBlock(200, 100), (std::vector<int>{200, 100, 185, 171, 157, 142, 128, 114}));
    // 50 under 150: four steps by fifths, then 0 and 255.
    EXPECT_EQ(alphaBlock(50, 150), (std::vector<int>{50, 150, 70, 90, 110, 130, 0, 255}));
}

TEST(DXTDecoder, EdgeBlocksWriteOnlyInsideTheImageAndShortDataIsRefused)
{
    // Four blocks of opaque white (c0 above c1, every index 0).
    std::vector<uint8_t> blocks(4 * 8, 0);
    for (size_t b = 0; b < 4; ++b)
        PutWords(blocks, b * 8, {0xFFFF, 0x0000});
    std::vector<uint8_t> pixels(7 * 6 * 4, 0xEE);
    ASSERT_TRUE(DecodeDXTImage(kTexFormatDXT1, blocks.data(), blocks.size(), 6, 5, pixels.data(), 7 * 4));
    EXPECT_EQ(PixelAt(pixels, 7, 5, 4), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(pixels, 7, 6, 0), (Pixel{0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(PixelAt(pixels, 7, 0, 5), (Pixel{0xEE, 0xEE, 0xEE, 0xEE}));
    std::vector<uint8_t> untouched(pixels);
    EXPECT_FALSE(DecodeDXTImage(kTexFormatDXT5, blocks.data(), blocks.size(), 6, 5, pixels.data(), 7 * 4));
    EXPECT_FALSE(DecodeDXTImage(kTexFormatDXT1, blocks.data(), 24, 6, 5, pixels.data(), 7 * 4));
    EXPECT_EQ(pixels, untouched);
}

// One EAC 11-bit block: base, multiplier and table, then the 3-bit index of pixel i (columns
// first: i = x * 4 + y).
std::vector<uint8_t> EACBlock(uint8_t base, int multiplier, int table, int (*index)(int))
{
    std::vector<uint8_t> block(8);
    block[0] = base;
    block[1] = uint8_t((multiplier << 4) | table);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(index(i)) << (45 - 3 * i);
    for (int i = 0; i < 6; ++i)
        block[size_t(2 + i)] = uint8_t(bits >> (8 * (5 - i)));
    return block;
}

TEST(EACDecoder, ElevenBitChannelsScaleToBytes)
{
    std::vector<uint8_t> pixels(16 * 4);
    auto red = [&](int x, int y) { return PixelAt(pixels, 4, x, y)[0]; };
    // Base 128, multiplier 1, table 0 (-3, -6, -9, -15, 2, 5, 8, 14), index i & 7:
    // 1028 - 24 = 1004 -> (1004 x 255 + 1023) / 2047 = 125; 1028 - 120 -> 113; 1028 + 112 -> 142.
    std::vector<uint8_t> block = EACBlock(128, 1, 0, [](int i) { return i & 7; });
    ASSERT_TRUE(DecodeETCImage(kTexFormatEAC_R, block.data(), block.size(), 4, 4, pixels.data(), 16));
    EXPECT_EQ(red(0, 0), 125);
    EXPECT_EQ(red(0, 3), 113);
    EXPECT_EQ(red(1, 3), 142);
    EXPECT_EQ(PixelAt(pixels, 4, 0, 0), (Pixel{125, 0, 0, 255}));
    // Multiplier 0 counts as 1/8: base 0, +4 -3 = 1 -> 0; +4 +14 = 18 -> 2. Overflow clamps to 2047.
    block = EACBlock(0, 0, 0, [](int i) { return i & 7; });
    ASSERT_TRUE(DecodeETCImage(kTexFormatEAC_R, block.data(), block.size(), 4, 4, pixels.data(), 16));
    EXPECT_EQ(red(0, 0), 0);
    EXPECT_EQ(red(1, 3), 2);
    block = EACBlock(255, 15, 0, [](int) { return 7; });
    ASSERT_TRUE(DecodeETCImage(kTexFormatEAC_R, block.data(), block.size(), 4, 4, pixels.data(), 16));
    EXPECT_EQ(red(2, 2), 255);
    // Signed: base -128 reads as -127, -1016 - 24 clamps to -1023 -> 0; base 0 + 16 ->
    // ((16 + 1023) x 255 + 1023) / 2046 = 129.
    block = EACBlock(0x80, 1, 0, [](int) { return 0; });
    ASSERT_TRUE(DecodeETCImage(kTexFormatEAC_R_SIGNED, block.data(), block.size(), 4, 4, pixels.data(), 16));
    EXPECT_EQ(red(1, 1), 0);
    block = EACBlock(0, 1, 0, [](int) { return 4; });
    ASSERT_TRUE(DecodeETCImage(kTexFormatEAC_R_SIGNED, block.data(), block.size(), 4, 4, pixels.data(), 16));
    EXPECT_EQ(red(1, 1), 129);
    // RG: a red block, then a green block.
    std::vector<uint8_t> rg = EACBlock(128, 1, 0, [](int) { return 0; });
    const std::vector<uint8_t> green = EACBlock(128, 1, 0, [](int) { return 7; });
    rg.insert(rg.end(), green.begin(), green.end());
    ASSERT_TRUE(DecodeETCImage(kTexFormatEAC_RG, rg.data(), rg.size(), 4, 4, pixels.data(), 16));
    EXPECT_EQ(PixelAt(pixels, 4, 3, 3), (Pixel{125, 142, 0, 255}));
    EXPECT_FALSE(DecodeETCImage(kTexFormatEAC_RG, rg.data(), 8, 4, 4, pixels.data(), 16));
}

// 2 x 2 blocks of ASTC 10 x 10 encoding a 16 x 16 image, and what Debian's astcenc 4.2 decodes them
// to ("astcenc -cl in.png out.astc 10x10 -medium", then "astcenc -dl out.astc out.png"; the file
// header of 16 bytes dropped, the PNG's rows as RGBA bytes).
const uint8_t kASTC10x10Blocks[64] = {
    0x44, 0x0d, 0x78, 0x53, 0x92, 0xf5, 0x91, 0x07, 0xbb, 0xdd, 0xee, 0x77, 0xbb, 0xdd, 0xee, 0x77,
    0x84, 0x09, 0xc2, 0xd1, 0xe3, 0x77, 0x67, 0xdf, 0xf9, 0xbe, 0xf7, 0x8d, 0xbd, 0xef, 0x7d, 0x63,
    0x45, 0x31, 0xd6, 0x21, 0xe7, 0xf7, 0x74, 0xf7, 0xf9, 0xda, 0xaf, 0xef, 0x9d, 0x07, 0x27, 0x60,
    0x44, 0x8d, 0x17, 0xa8, 0x54, 0xa8, 0x6e, 0x13, 0x6f, 0x7f, 0x77, 0x73, 0xbe, 0xdf, 0xef, 0x70};
const uint8_t kASTC10x10Pixels[16 * 16 * 4] = {
    0x3e, 0x3e, 0x3e, 0x49, 0x46, 0x46, 0x46, 0xd1, 0x49, 0x49, 0x49, 0xff, 0x49, 0x49, 0x49, 0xff, 0x48,
    0x48, 0x48, 0xe8, 0x3f, 0x3f, 0x3f, 0x60, 0x46, 0x46, 0x46, 0xc6, 0x49, 0x49, 0x49, 0xff, 0x49, 0x49,
    0x49, 0xff, 0x49, 0x49, 0x49, 0xff, 0xda, 0x23, 0x6c, 0x6d, 0xdb, 0x24, 0x6d, 0xbf, 0xdb, 0x24, 0x6d,
    0xff, 0xdb, 0x24, 0x6d, 0xff, 0xdb, 0x24, 0x6d, 0xda, 0xda, 0x23, 0x6c, 0x88, 0x46, 0x46, 0x46, 0xd1,
    0x48, 0x48, 0x48, 0xf4, 0x49, 0x49, 0x49, 0xff, 0x46, 0x46, 0x46, 0xd1, 0x42, 0x42, 0x42, 0x8d, 0x46,
    0x46, 0x46, 0xd1, 0x48, 0x48, 0x48, 0xf4, 0x49, 0x49, 0x49, 0xff, 0x47, 0x47, 0x47, 0xdd, 0x41, 0x41,
    0x41, 0x76, 0xdb, 0x24, 0x6d, 0xff, 0xdb, 0x24, 0x6d, 0xff, 0xdb, 0x24, 0x6d, 0xed, 0xda, 0x23, 0x6c,
    0x9b, 0xda, 0x23, 0x6c, 0x91, 0xdb, 0x24, 0x6d, 0xe4, 0x49, 0x49, 0x49, 0xff, 0x49, 0x49, 0x49, 0xff,
    0x46, 0x46, 0x46, 0xc6, 0x43, 0x43, 0x43, 0xa4, 0x45, 0x45, 0x45, 0xbb, 0x48, 0x48, 0x48, 0xf4, 0x49,
    0x49, 0x49, 0xff, 0x46, 0x46, 0x46, 0xd1, 0x43, 0x43, 0x43, 0x99, 0x44, 0x44, 0x44, 0xaf, 0xdb, 0x24,
    0x6d, 0xff, 0xdb, 0x24, 0x6d, 0xff, 0xdb, 0x24, 0x6d, 0xed, 0xda, 0x23, 0x6c, 0x9b, 0xda, 0x23, 0x6c,
    0x91, 0xdb, 0x24, 0x6d, 0xe4, 0x49, 0x49, 0x49, 0xff, 0x46, 0x46, 0x46, 0xd1, 0x43, 0x43, 0x43, 0xa4,
    0x43, 0x43, 0x43, 0xa4, 0x49, 0x49, 0x49, 0xff, 0x49, 0x49, 0x49, 0xff, 0x47, 0x47, 0x47, 0xdd, 0x43,
    0x43, 0x43, 0xa4, 0x43, 0x43, 0x43, 0xa4, 0x49, 0x49, 0x49, 0xff, 0xdb, 0x24, 0x6d, 0xff, 0xda, 0x23,
    0x6c, 0xad, 0xda, 0x23, 0x6c, 0x7f, 0xdb, 0x24, 0x6d, 0xd1, 0xdb, 0x24, 0x6d, 0xff, 0xdb, 0x24, 0x6d,
    0xff, 0x48, 0x48, 0x48, 0xe8, 0x42, 0x42, 0x42, 0x8d, 0x45, 0x45, 0x45, 0xbb, 0x49, 0x49, 0x49, 0xff,
    0x49, 0x49, 0x49, 0xff, 0x48, 0x48, 0x48, 0xe8, 0x41, 0x41, 0x41, 0x82, 0x43, 0x43, 0x43, 0xa4, 0x49,
    0x49, 0x49, 0xff, 0x92, 0x92, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xff, 0xda, 0x6c, 0x91, 0xad, 0xda, 0x6c,
    0x91, 0x7f, 0xdb, 0x6d, 0x92, 0xd1, 0xdb, 0x6d, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xff, 0x3f, 0x3f, 0x3f,
    0x60, 0x46, 0x46, 0x46, 0xd1, 0x48, 0x48, 0x48, 0xf4, 0x49, 0x49, 0x49, 0xff, 0x48, 0x48, 0x48, 0xe8,
    0x41, 0x41, 0x41, 0x76, 0x46, 0x46, 0x46, 0xc6, 0x48, 0x48, 0x48, 0xf4, 0x49, 0x49, 0x49, 0xff, 0x92,
    0x92, 0x92, 0xff, 0xda, 0x6c, 0x91, 0x6d, 0xdb, 0x6d, 0x92, 0xbf, 0xdb, 0x6d, 0x92, 0xff, 0xdb, 0x6d,
    0x92, 0xff, 0xdb, 0x6d, 0x92, 0xda, 0xda, 0x6c, 0x91, 0x88, 0x46, 0x46, 0x46, 0xc6, 0x48, 0x48, 0x48,
    0xf4, 0x49, 0x49, 0x49, 0xff, 0x47, 0x47, 0x47, 0xdd, 0x41, 0x41, 0x41, 0x82, 0x46, 0x46, 0x46, 0xc6,
    0x48, 0x48, 0x48, 0xe8, 0x49, 0x49, 0x49, 0xff, 0x8b, 0x8b, 0x8b, 0xea, 0x79, 0x79, 0x79, 0xb4, 0xdb,
    0x6d, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xed, 0xda, 0x6c, 0x91, 0x9b, 0xda, 0x6c,
    0x91, 0x91, 0xdb, 0x6d, 0x92, 0xe4, 0x49, 0x49, 0x49, 0xff, 0x49, 0x49, 0x49, 0xff, 0x46, 0x46, 0x46,
    0xd1, 0x43, 0x43, 0x43, 0xa4, 0x43, 0x43, 0x43, 0xa4, 0x48, 0x48, 0x48, 0xf4, 0x49, 0x49, 0x49, 0xff,
    0x8b, 0x8b, 0x8b, 0xea, 0x82, 0x82, 0x82, 0xcf, 0x7d, 0x7d, 0x7d, 0xc2, 0xdb, 0x6d, 0x92, 0xff, 0xdb,
    0x6d, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xed, 0xda, 0x6c, 0x91, 0x9b, 0xda, 0x6c, 0x91, 0x91, 0xdb, 0x6d,
    0x92, 0xe4, 0x49, 0x49, 0x49, 0xff, 0x47, 0x47, 0x47, 0xdd, 0x43, 0x43, 0x43, 0x99, 0x43, 0x43, 0x43,
    0xa4, 0x49, 0x49, 0x49, 0xff, 0x49, 0x49, 0x49, 0xff, 0x47, 0x47, 0x47, 0xdd, 0x82, 0x82, 0x82, 0xcf,
    0x7d, 0x7d, 0x7d, 0xc2, 0x92, 0x92, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xff, 0xda, 0x6c, 0x91, 0xad, 0xda,
    0x6c, 0x91, 0x7f, 0xdb, 0x6d, 0x92, 0xd1, 0xdb, 0x6d, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xff, 0x49, 0x49,
    0x49, 0xff, 0x41, 0x41, 0x41, 0x76, 0x44, 0x44, 0x44, 0xaf, 0x49, 0x49, 0x49, 0xff, 0x49, 0x49, 0x49,
    0xff, 0x49, 0x49, 0x49, 0xff, 0x79, 0x79, 0x79, 0xb4, 0x7d, 0x7d, 0x7d, 0xc2, 0x92, 0x92, 0x92, 0xff,
    0x92, 0x92, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xff, 0xda, 0x6c, 0x91, 0xad, 0xda, 0x6c, 0x91, 0x7f, 0xdb,
    0x6d, 0x92, 0xd1, 0xdb, 0x6d, 0x92, 0xff, 0xdb, 0x6d, 0x92, 0xff, 0x23, 0xb5, 0x6c, 0xdb, 0x24, 0xb6,
    0x6d, 0xff, 0x24, 0xb6, 0x6d, 0xff, 0x23, 0xb5, 0x6c, 0xdb, 0x23, 0xb5, 0x6c, 0xdb, 0x23, 0xfe, 0x91,
    0x6d, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b, 0xdb,
    0xd7, 0xd7, 0xd7, 0x50, 0xd7, 0xd7, 0xd7, 0xd3, 0xd7, 0xd7, 0xd7, 0xff, 0xd7, 0xd7, 0xd7, 0xff, 0xd7,
    0xd7, 0xd7, 0xe9, 0xd7, 0xd7, 0xd7, 0x66, 0x23, 0xb5, 0x6c, 0xe6, 0x24, 0xb6, 0x6d, 0xf4, 0x24, 0xb6,
    0x6d, 0xf4, 0x23, 0xb5, 0x6c, 0xe6, 0x23, 0xfe, 0x91, 0x9b, 0x23, 0xfe, 0x91, 0x9b, 0x7c, 0xda, 0x9b,
    0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0xd7, 0xd7, 0xd7, 0xd3,
    0xd7, 0xd7, 0xd7, 0xf4, 0xd7, 0xd7, 0xd7, 0xff, 0xd7, 0xd7, 0xd7, 0xd3, 0xd7, 0xd7, 0xd7, 0x92, 0xd7,
    0xd7, 0xd7, 0xd3, 0x24, 0xb6, 0x6d, 0xf4, 0x23, 0xb5, 0x6c, 0xe6, 0x23, 0xb5, 0x6c, 0xe6, 0x24, 0xff,
    0x92, 0xd1, 0x24, 0xff, 0x92, 0xd1, 0x24, 0xff, 0x92, 0xd1, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b,
    0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0xd7, 0xd7, 0xd7, 0xff, 0xd7, 0xd7, 0xd7, 0xff,
    0xd7, 0xd7, 0xd7, 0xc8, 0xd7, 0xd7, 0xd7, 0xa7, 0xd7, 0xd7, 0xd7, 0xbd, 0xd7, 0xd7, 0xd7, 0xf4, 0x24,
    0xb6, 0x6d, 0xff, 0x23, 0xb5, 0x6c, 0xdb, 0x23, 0xfe, 0x91, 0x6d, 0x24, 0xff, 0x92, 0xff, 0x24, 0xff,
    0x92, 0xff, 0x24, 0xff, 0x92, 0xff, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0x7c, 0xda, 0x9b,
    0xdb, 0x7c, 0xda, 0x9b, 0xdb, 0xd7, 0xd7, 0xd7, 0xff, 0xd7, 0xd7, 0xd7, 0xd3, 0xd7, 0xd7, 0xd7, 0xa7,
    0xd7, 0xd7, 0xd7, 0xa7, 0xd7, 0xd7, 0xd7, 0xff, 0xd7, 0xd7, 0xd7, 0xff, 0x24, 0xb6, 0x6d, 0xf4, 0x23,
    0xfe, 0x91, 0x9b, 0x23, 0xfe, 0x91, 0x9b, 0x24, 0xff, 0x92, 0xff, 0x24, 0xff, 0x92, 0xff, 0x24, 0xff,
    0x92, 0xd1, 0x7c, 0xda, 0x9b, 0xdb, 0x83, 0xe5, 0xa3, 0xe6, 0x83, 0xe5, 0xa3, 0xe6, 0x83, 0xe5, 0xa3,
    0xe6, 0xd7, 0xd7, 0xd7, 0xe9, 0xd7, 0xd7, 0xd7, 0x92, 0xd7, 0xd7, 0xd7, 0xbd, 0xd7, 0xd7, 0xd7, 0xff,
    0xd7, 0xd7, 0xd7, 0xff, 0xd7, 0xd7, 0xd7, 0xe9, 0x23, 0xfe, 0x91, 0x9b, 0x24, 0xff, 0x92, 0xd1, 0x24,
    0xff, 0x92, 0xd1, 0x24, 0xff, 0x92, 0xff, 0x24, 0xff, 0x92, 0xff, 0x23, 0xfe, 0x91, 0x9b, 0x7c, 0xda,
    0x9b, 0xdb, 0x8b, 0xf3, 0xad, 0xf4, 0x8b, 0xf3, 0xad, 0xf4, 0x8b, 0xf3, 0xad, 0xf4, 0xd7, 0xd7, 0xd7,
    0x66, 0xd7, 0xd7, 0xd7, 0xd3, 0xd7, 0xd7, 0xd7, 0xf4, 0xd7, 0xd7, 0xd7, 0xff, 0xd7, 0xd7, 0xd7, 0xe9,
    0xd7, 0xd7, 0xd7, 0x7c};

TEST(ASTCDecoder, TheCodecsImageIsCopiedRowByRowIntoTheDestination)
{
    // Rows of 20 pixels, 20 rows: only 16 rows of 64 bytes are written.
    std::vector<uint8_t> pixels(20 * 20 * 4, 0xCD);
    ASSERT_TRUE(DecodeASTCImage(kTexFormatASTC_RGBA_12x12 - 1, kASTC10x10Blocks, sizeof(kASTC10x10Blocks), 16,
                                16, pixels.data(), 20, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const uint8_t* p = pixels.data() + (size_t(y) * 20 + size_t(x)) * 4;
            if (x < 16 && y < 16)
                ASSERT_EQ(0, std::memcmp(p, kASTC10x10Pixels + (size_t(y) * 16 + size_t(x)) * 4, 4))
                    << x << ", " << y;
            else
                ASSERT_EQ(PixelAt(pixels, 20, x, y), (Pixel{0xCD, 0xCD, 0xCD, 0xCD})) << x << ", " << y;
        }
    // The RGB format of the same block size decodes the same blocks; a shorter destination takes
    // its own height of rows.
    std::vector<uint8_t> shorter(16 * 12 * 4, 0xCD);
    ASSERT_TRUE(DecodeASTCImage(kTexFormatASTC_RGB_12x12 - 1, kASTC10x10Blocks, sizeof(kASTC10x10Blocks), 16,
                                16, shorter.data(), 16, 12));
    EXPECT_EQ(0, std::memcmp(shorter.data(), kASTC10x10Pixels, shorter.size()));
    // Three blocks are not enough.
    EXPECT_FALSE(
        DecodeASTCImage(kTexFormatASTC_RGB_12x12 - 1, kASTC10x10Blocks, 48, 16, 16, shorter.data(), 16, 12));
}

// Without memory for the decoded image the decode is refused and reported: nothing is written into
// a null image (which crashed) and the destination keeps its bytes.
TEST(ASTCDecoder, ADecodeWithoutMemoryForItsImageIsRefused)
{
    LimitedAllocator noMemory("TEST_NO_ASTC_MEMORY", 0, 0);
    const MemLabelId label = GetMemoryManager().AddCustomLabelAllocator(&noMemory);
    ASSERT_GE(label, kMemFirstCustomLabel);
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xCD);
    ConsoleCapture console;
    SetASTCScratchLabelForTests(label);
    const bool decoded = DecodeASTCImage(kTexFormatASTC_RGBA_12x12 - 1, kASTC10x10Blocks, sizeof(kASTC10x10Blocks),
                                         16, 16, pixels.data(), 16, 16);
    SetASTCScratchLabelForTests(kMemTempAlloc);
    EXPECT_TRUE(GetMemoryManager().RemoveCustomLabelAllocator(label));
    EXPECT_FALSE(decoded);
    EXPECT_NE(console.Text().find("ASTC: no memory to decode a 16x16 image"), std::string::npos) << console.Text();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), uint8_t(0xCD)), std::ptrdiff_t(pixels.size()));
    // The usual label decodes again.
    EXPECT_TRUE(DecodeASTCImage(kTexFormatASTC_RGBA_12x12 - 1, kASTC10x10Blocks, sizeof(kASTC10x10Blocks), 16, 16,
                                pixels.data(), 16, 16));
}

TEST(ASTCDecoder, TheContextOfABlockSizeIsBuiltOnceWhenTwoThreadsRaceToBuildIt)
{
    ReleaseASTCContextsForTests();
    const int32_t before = GetASTCContextCreationCount();
    // The first decode stops after finding the context missing and before taking the set-up mutex;
    // meanwhile a second thread decodes with the same block size from start to end.
    static std::vector<uint8_t>* s_Second;
    std::vector<uint8_t> first(16 * 16 * 4), second(16 * 16 * 4);
    s_Second = &second;
    SetASTCSetupTestHook(
        []
        {
            SetASTCSetupTestHook(nullptr);
            std::thread other(
                []
                {
                    EXPECT_TRUE(DecodeASTCImage(kTexFormatASTC_RGBA_12x12 - 1, kASTC10x10Blocks,
                                                sizeof(kASTC10x10Blocks), 16, 16, s_Second->data(), 16, 16));
                });
            other.join();
        });
    ASSERT_TRUE(DecodeASTCImage(kTexFormatASTC_RGBA_12x12 - 1, kASTC10x10Blocks, sizeof(kASTC10x10Blocks), 16,
                                16, first.data(), 16, 16));
    SetASTCSetupTestHook(nullptr);
    EXPECT_EQ(GetASTCContextCreationCount() - before, 1);
    EXPECT_EQ(0, std::memcmp(first.data(), kASTC10x10Pixels, first.size()));
    EXPECT_EQ(0, std::memcmp(second.data(), kASTC10x10Pixels, second.size()));
}

TEST(TextureDecompression, EachFormatDecodesThroughItsDecoderOrIsRefused)
{
    std::vector<uint8_t> blocks(1024, 0x5A);
    struct Case
    {
        int32_t format;
        bool decoded;
    };
    const Case cases[] = {{10, true},  {11, true},  {12, true},  {24, true},  {25, true},  {26, true},
                          {27, true},  {28, false}, {29, false}, {30, true},  {31, true},  {32, true},
                          {33, true},  {34, true},  {35, true},  {36, true},  {41, true},  {42, true},
                          {43, true},  {44, true},  {45, true},  {46, true},  {47, true},  {48, true},
                          {53, true},  {54, true},  {59, true},  {4, false},  {62, false}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(10 * 9 * 4, 0xEE);
        EXPECT_EQ(
            DecompressNativeTextureFormat(c.format, 8, 8, blocks.data(), blocks.size(), 10, 9, pixels.data()),
            c.decoded)
            << c.format;
        if (!c.decoded)
            EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xEE)) << c.format;
        else
            EXPECT_EQ(PixelAt(pixels, 10, 8, 0), (Pixel{0xEE, 0xEE, 0xEE, 0xEE})) << c.format;
    }
    // Too little data, or a destination narrower than the level.
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xEE);
    EXPECT_FALSE(DecompressNativeTextureFormat(12, 16, 16, blocks.data(), 100, 16, 16, pixels.data()));
    EXPECT_FALSE(
        DecompressNativeTextureFormat(12, 16, 16, blocks.data(), blocks.size(), 15, 16, pixels.data()));
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xEE));
}

// Rows of 2^29 pixels and more are 2^31 bytes and more: in 32 bits the row step wraps (2^30 + 1
// pixels give a step of 4 bytes). With one destination row only row 0 is written, so the buffer
// holds that row's first pixels.
TEST(TextureDecompression, DestinationRowsOfMoreThanInt32MaxBytesAreRefused)
{
    std::vector<uint8_t> blocks(1024, 0x5A);
    const int32_t formats[] = {kTexFormatDXT1,        kTexFormatDXT5,         kTexFormatETC_RGB4,
                               kTexFormatETC2_RGBA8,  kTexFormatEAC_RG,       kTexFormatPVRTC_RGB4,
                               kTexFormatPVRTC_RGBA2, kTexFormatASTC_RGB_4x4, kTexFormatASTC_RGBA_12x12,
                               kTexFormatATC_RGB4,    kTexFormatATC_RGBA8,    kTexFormatBC4,
                               kTexFormatBC5,         kTexFormatBC6H,         kTexFormatBC7};
    struct Case
    {
        int32_t rowLength;
        bool decoded;
    };
    const Case cases[] = {{INT32_MAX / 4, true},
                          {INT32_MAX / 4 + 1, false},
                          {(1 << 30) + 1, false},
                          {1 << 30, false},
                          {INT32_MAX, false}};
    for (int32_t format : formats)
        for (const Case& c : cases)
        {
            std::vector<uint8_t> pixels(16 * 4, 0xEE);
            EXPECT_EQ(c.decoded, DecompressNativeTextureFormat(format, 16, 16, blocks.data(), blocks.size(),
                                                               c.rowLength, 1, pixels.data()))
                << format << " " << c.rowLength;
            if (!c.decoded)
            {
                EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xEE)) << format << " " << c.rowLength;
            }
        }
}

TEST(TextureDecompression, TheWholeImageAdapterZeroFillsWhatItCannotDecode)
{
    // A 4 x 4 DXT1 block of opaque white decoded into the corner of a 6 x 5 image.
    std::vector<uint8_t> white(8, 0);
    PutWords(white, 0, {0xFFFF, 0xFFFF});
    std::vector<uint8_t> pixels(6 * 5 * 4, 0xEE);
    EXPECT_TRUE(DecompressTextureImage(kTexFormatDXT1, kTexFormatRGBA32, 4, 4, white.data(), white.size(), 6,
                                       5, pixels.data()));
    EXPECT_EQ(PixelAt(pixels, 6, 3, 3), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(pixels, 6, 4, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(pixels, 6, 0, 4), (Pixel{0, 0, 0, 0}));
    // The crunched formats have no decoder, DXT1 no half-float target: the image is all zeros.
    for (auto [format, target] :
         {std::pair{kTexFormatDXT1Crunched, kTexFormatRGBA32}, std::pair{kTexFormatDXT1, kTexFormatRGBAHalf}})
    {
        std::vector<uint8_t> image(4 * 4 * 8 + 1, 0xEE);
        EXPECT_FALSE(DecompressTextureImage(format, target, 4, 4, white.data(), 16, 4, 4, image.data()));
        const size_t bytes = target == kTexFormatRGBAHalf ? 128 : 64;
        EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + long(bytes)),
                  std::vector<uint8_t>(bytes, 0));
        EXPECT_EQ(image[bytes], 0xEE);
    }
}

TEST(TextureDecompression, WarningsNameTheFormatsFamily)
{
    const std::pair<int32_t, const char*> cases[] = {
        {10, "DXT"},     {12, "DXT"},     {30, "PVRTC"},  {33, "PVRTC"},    {34, "ETC"},
        {35, "ATC"},     {36, "ATC"},     {41, "EAC"},    {44, "EAC"},      {45, "ETC2"},
        {47, "ETC2"},    {48, "ASTC"},    {59, "ASTC"},   {24, "BC6H/BC7"}, {25, "BC6H/BC7"},
        {26, "BC4/BC5"}, {27, "BC4/BC5"}, {28, "Crunch"}, {29, "Crunch"},
    };
    for (auto [format, family] : cases)
    {
        ConsoleCapture console;
        PrintDecompressionWarning(format);
        EXPECT_EQ(console.Text(), std::string("WARNING: ") + family +
                                      " texture format is not supported, decompressing texture\n")
            << format;
    }
    ConsoleCapture console;
    PrintDecompressionWarning(62);
    EXPECT_EQ(console.Text(),
              "WARNING: Compressed texture format (62) is not supported, decompressing texture\n");
}
} // namespace
