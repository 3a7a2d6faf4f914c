#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Image/ETCDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
std::vector<uint8_t> Decode(int32_t format, const std::vector<uint8_t>& blocks, int32_t width, int32_t height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xee);
    EXPECT_TRUE(
        DecodeETCImage(format, blocks.data(), blocks.size(), width, height, pixels.data(), width * 4));
    return pixels;
}

const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int32_t width, int x, int y)
{
    return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
}

void ExpectPixel(const uint8_t* p, int r, int g, int b, int a)
{
    EXPECT_EQ(r, p[0]);
    EXPECT_EQ(g, p[1]);
    EXPECT_EQ(b, p[2]);
    EXPECT_EQ(a, p[3]);
}

TEST(ETCDecoder, IndividualModeSplitsTheBlockInHalves)
{
    // Individual mode, no flip: left half (15, 0, 0), right half (0, 15, 0) in 4 bits; every pixel
    // index 0 (+2 with table 0); the right half uses table 1 (+5).
    const std::vector<uint8_t> block = {0xF0, 0x0F, 0x00, 0x04, 0, 0, 0, 0};
    const std::vector<uint8_t> pixels = Decode(kTexFormatETC_RGB4, block, 4, 4);
    ExpectPixel(Pixel(pixels, 4, 0, 0), 255, 2, 2, 255);
    ExpectPixel(Pixel(pixels, 4, 1, 3), 255, 2, 2, 255);
    ExpectPixel(Pixel(pixels, 4, 2, 0), 5, 255, 5, 255);
    ExpectPixel(Pixel(pixels, 4, 3, 3), 5, 255, 5, 255);
}

TEST(ETCDecoder, PixelIndicesAndFlip)
{
    // Flipped: top half the first colour. Pixel (x=1, y=0) is index 4: msb 1, lsb 1 (-large 8).
    std::vector<uint8_t> block = {0x88, 0x88, 0x88, 0x01, 0x00, 0x10, 0x00, 0x10};
    const std::vector<uint8_t> pixels = Decode(kTexFormatETC2_RGB, block, 4, 4);
    ExpectPixel(Pixel(pixels, 4, 0, 0), 138, 138, 138, 255);
    ExpectPixel(Pixel(pixels, 4, 1, 0), 128, 128, 128, 255);
    ExpectPixel(Pixel(pixels, 4, 0, 3), 138, 138, 138, 255);
}

TEST(ETCDecoder, DifferentialModeAddsTheDelta)
{
    // Base red 16 (5 bits), delta +3: halves 132 and 156 before the modifier (+2).
    const std::vector<uint8_t> block = {0x83, 0x00, 0x00, 0x02, 0, 0, 0, 0};
    const std::vector<uint8_t> pixels = Decode(kTexFormatETC2_RGB, block, 4, 4);
    ExpectPixel(Pixel(pixels, 4, 0, 0), 134, 2, 2, 255);
    ExpectPixel(Pixel(pixels, 4, 3, 0), 158, 2, 2, 255);
}

TEST(ETCDecoder, PlanarModeInterpolatesAndOverflowSelectsIt)
{
    // Red 31 and delta -1 stays in range, green likewise, blue 31 + 1 overflows: planar. All of O,
    // H and V zero except the bits that select the mode, so the block is near black and opaque.
    const std::vector<uint8_t> block = {0x00, 0x00, 0xF9, 0x02, 0, 0, 0, 0};
    const std::vector<uint8_t> pixels = Decode(kTexFormatETC2_RGB, block, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(255, Pixel(pixels, 4, x, y)[3]);
    // BO from bits 48, 44-43, 41-39: 0x18 and 0x01 of byte 2 give 0b011010 -> 26, extended 105.
    EXPECT_EQ(105, Pixel(pixels, 4, 0, 0)[2]);
}

TEST(ETCDecoder, PunchThroughIndexTwoIsTransparent)
{
    // Opaque bit clear, differential without overflow; pixel 0 has index 2, pixel 1 index 0.
    const std::vector<uint8_t> block = {0x80, 0x80, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00};
    const std::vector<uint8_t> pixels = Decode(kTexFormatETC2_RGBA1, block, 4, 4);
    ExpectPixel(Pixel(pixels, 4, 0, 0), 0, 0, 0, 0);
    // Index 0 keeps the base colour.
    ExpectPixel(Pixel(pixels, 4, 0, 1), 132, 132, 132, 255);
}

TEST(ETCDecoder, EACAlphaFollowsTheColourBlock)
{
    // Alpha base 100, multiplier 2, table 0; every index 4 (+2): alpha 104.
    std::vector<uint8_t> block = {100, 0x20, 0x92, 0x49, 0x24, 0x92, 0x49, 0x24};
    const std::vector<uint8_t> color = {0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0};
    block.insert(block.end(), color.begin(), color.end());
    const std::vector<uint8_t> pixels = Decode(kTexFormatETC2_RGBA8, block, 4, 4);
    ExpectPixel(Pixel(pixels, 4, 2, 2), 255, 255, 255, 104);
}

TEST(ETCDecoder, EdgeBlocksWriteOnlyInsideTheImage)
{
    // 6x6 pixels take 2x2 blocks; the destination rows are 8 pixels wide with a canary outside.
    std::vector<uint8_t> blocks(4 * 8, 0);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0xee);
    ASSERT_TRUE(DecodeETCImage(kTexFormatETC_RGB4, blocks.data(), blocks.size(), 6, 6, pixels.data(), 8 * 4));
    int written = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        written += pixels[i + 3] == 255 ? 1 : 0;
    EXPECT_EQ(36, written);
    EXPECT_EQ(0xee, pixels[6 * 4]);
    EXPECT_EQ(0xee, pixels[(6 * 8) * 4]);
}

TEST(ETCDecoder, RefusesShortSourcesAndOtherFormats)
{
    std::vector<uint8_t> blocks(24, 0);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0xee);
    EXPECT_FALSE(DecodeETCImage(kTexFormatETC_RGB4, blocks.data(), blocks.size(), 8, 8, pixels.data(), 32));
    EXPECT_FALSE(DecodeETCImage(kTexFormatDXT1, blocks.data(), blocks.size(), 4, 4, pixels.data(), 16));
    EXPECT_FALSE(DecodeETCImage(kTexFormatETC_RGB4, blocks.data(), blocks.size(), 0, 4, pixels.data(), 16));
    EXPECT_EQ(0xee, pixels[0]);
}
} // namespace
