// Pixel access by format: single pixels and blocks written from float or 32-bit colours and read
// back, the refusals with their texts, wrapped and clamped coordinates, and reads of compressed
// images through the blocks that cover the rectangle.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/HalfConversion.h"
#include "TestSupport/LogCapture.h"

namespace
{
// One format's round trip: the float colour written, the exact bytes expected in memory, and the
// 32-bit colour read from them. The length of stored is also the pixel's size in bytes.
struct PackCase
{
    int32_t format;
    ColorRGBAf written;
    std::vector<uint8_t> stored;
    ColorRGBA32 read;
};

uint16_t Half(float value)
{
    return FloatToHalf(value);
}

// Puts the low byte first, so 0xF48B becomes 8B, F4.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint16_t w : words)
    {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    return bytes;
}

std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Shows clamping and rounding together: 1.2 is cut to 255, -0.1 to 0, and 0.5 x 255 = 127.5 rounds
// up to 128.
const ColorRGBAf kOutOfRange(1.2f, 0.5f, -0.1f, 1.0f);
// Four different channel values, so a swapped channel changes the stored bytes. As bytes they read
// 64, 128, 191 and 255, since 63.75 rounds up and 191.25 down.
const ColorRGBAf kQuarters(0.25f, 0.5f, 0.75f, 1.0f);

// Channels that a format does not store are expected as 255 on reading, which is why Alpha8 reads
// as white and the one-channel formats have full green, blue and alpha. Narrow fields widen by
// repeating their top bits: 5-bit 8 gives 64 + 2 = 66, 6-bit 32 gives 128 + 2 = 130.
std::vector<PackCase> PackCases()
{
    return {
        // The clamped, rounded write of the out-of-range colour.
        {kTexFormatRGBA32, kOutOfRange, {255, 128, 0, 255}, {255, 128, 0, 255}},
        {kTexFormatARGB32, kOutOfRange, {255, 255, 128, 0}, {255, 128, 0, 255}},
        {kTexFormatBGRA32, kOutOfRange, {0, 128, 255, 255}, {255, 128, 0, 255}},
        {kTexFormatRGB24, kOutOfRange, {255, 128, 0}, {255, 128, 0, 255}},
        {kTexFormatBGR24, kOutOfRange, {0, 128, 255}, {255, 128, 0, 255}},
        {kTexFormatAlpha8, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.5f), {128}, {255, 255, 255, 128}},
        // 4-bit fields: 0.25 x 15 + 0.5 = 4.25 -> 4 (68 when expanded), 0.5 -> 8 (136), 0.75 -> 11 (187).
        {kTexFormatARGB4444, kQuarters, Words({0xF48B}), {68, 136, 187, 255}},
        {kTexFormatRGBA4444, kQuarters, Words({0x48BF}), {68, 136, 187, 255}},
        // 5 and 6 bits: 0.25 x 31 + 0.5 -> 8 (66), 0.5 x 63 + 0.5 -> 32 (130), 0.75 x 31 + 0.5 -> 23 (189).
        {kTexFormatRGB565, kQuarters, Words({uint16_t((8 << 11) | (32 << 5) | 23)}), {66, 130, 189, 255}},
        {kTexFormatRHalf, kQuarters, Words({Half(0.25f)}), {64, 255, 255, 255}},
        {kTexFormatRGHalf, kQuarters, Words({Half(0.25f), Half(0.5f)}), {64, 128, 255, 255}},
        {kTexFormatRGBAHalf,
         kQuarters,
         Words({Half(0.25f), Half(0.5f), Half(0.75f), Half(1.0f)}),
         {64, 128, 191, 255}},
        {kTexFormatRFloat, kQuarters, Floats({0.25f}), {64, 255, 255, 255}},
        {kTexFormatRGFloat, kQuarters, Floats({0.25f, 0.5f}), {64, 128, 255, 255}},
        {kTexFormatRGBFloat, kQuarters, Floats({0.25f, 0.5f, 0.75f}), {64, 128, 191, 255}},
        {kTexFormatRGBAFloat, kQuarters, Floats({0.25f, 0.5f, 0.75f, 1.0f}), {64, 128, 191, 255}},
        {kTexFormatARGBFloat, kQuarters, Floats({1.0f, 0.25f, 0.5f, 0.75f}), {64, 128, 191, 255}},
    };
}
} // namespace

TEST(PixelAccess, FloatColoursAreStoredByTheFormatsLayoutAndReadBack)
{
    for (const PackCase& c : PackCases())
    {
        SCOPED_TRACE(c.format);
        // 16 bytes hold the largest pixel, four floats. Only the bytes that the format stores are
        // compared.
        uint8_t pixel[16] = {};
        ASSERT_TRUE(PackColor(pixel, c.written, c.format));
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + c.stored.size()), c.stored);
        const ColorRGBA32 read = UnpackColor32(pixel, c.format);
        EXPECT_EQ(read, c.read) << int(read.r) << "," << int(read.g) << "," << int(read.b) << ","
                                << int(read.a);
        // The float reader agrees with the 32-bit one.
        const ColorRGBAf asFloat = UnpackColor(pixel, c.format);
        // Half a code of tolerance: the float alpha must round to the same byte.
        EXPECT_NEAR(asFloat.a * 255.0f, float(c.read.a), 0.5f);
    }
}

TEST(PixelAccess, ThirtyTwoBitColoursFillEveryLayoutIncludingABGR)
{
    const ColorRGBA32 color(10, 20, 30, 40);
    uint8_t pixel[16] = {};
    ASSERT_TRUE(PackColor32(pixel, color, kTexFormatABGR32));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{40, 30, 20, 10}));
    ASSERT_TRUE(PackColor32(pixel, color, kTexFormatARGB32));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{40, 10, 20, 30}));
    // Into floats through division by 255.
    ASSERT_TRUE(PackColor32(pixel, color, kTexFormatRGBAFloat));
    float values[4];
    std::memcpy(values, pixel, sizeof(values));
    EXPECT_FLOAT_EQ(values[0], 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(values[3], 40.0f / 255.0f);
    // The division by 255 must be undone exactly: each byte comes back unchanged after multiplying
    // and rounding.
    EXPECT_EQ(UnpackColor32(pixel, kTexFormatRGBAFloat), color);
}

TEST(PixelAccess, PackedFieldsReadAsFullBytesAndMissingChannelsAsOne)
{
    const uint8_t allOnes[2] = {0xFF, 0xFF};
    // A field of all ones has to reach 255. Shifting alone would stop at 31 << 3 = 248.
    EXPECT_EQ(UnpackColor32(allOnes, kTexFormatRGB565), ColorRGBA32(255, 255, 255, 255));
    const uint8_t alpha[1] = {77};
    EXPECT_EQ(UnpackColor32(alpha, kTexFormatAlpha8), ColorRGBA32(255, 255, 255, 77));
    const ColorRGBAf white = UnpackColor(alpha, kTexFormatAlpha8);
    EXPECT_EQ(white.r, 1.0f);
    EXPECT_FLOAT_EQ(white.a, 77.0f / 255.0f);
}

TEST(PixelAccess, FormatsWithoutALayoutAreRefusedWithTheirTexts)
{
    // Captures from here on, so it has to exist before the first refused call.
    LogCapture log;
    uint8_t pixel[16] = {1, 2, 3, 4};
    EXPECT_FALSE(PackColor32(pixel, ColorRGBA32(1, 2, 3, 4), 9));
    EXPECT_FALSE(PackColor(pixel, kQuarters, kTexFormatABGR32)) << "written from 32-bit colours only";
    EXPECT_FALSE(PackColor(pixel, kQuarters, 21));
    // A refused read still returns a colour, with all channels 0, so a caller can tell the refusal
    // from black only by its zero alpha or the log.
    EXPECT_EQ(UnpackColor32(pixel, 22), ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(UnpackColor(pixel, 24).r, 0.0f);
    EXPECT_EQ(pixel[0], 1) << "nothing written";
    // Five refused calls, five errors: each logs exactly once.
    ASSERT_EQ(log.Count(kLogTypeError), 5u);
    EXPECT_TRUE(log.Contains(kPixelWriteFormatMessage));
    EXPECT_TRUE(log.Contains(kPixelReadFormatMessage));
}

TEST(PixelAccess, AWrappedPixelLandsInTheLastColumnAndAClampedOneInTheFirst)
{
    for (bool clamp : {false, true})
    {
        Image image(16, 4, kTexFormatRGBA32);
        // Starts from zero so that the check of the opposite column below can show that the other
        // mode's pixel was not written.
        image.ClearImage(ColorRGBA32(0, 0, 0, 0));
        SetPixelWrapped(image, -1, 1, clamp, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
        // On a width of 16, x = -1 wraps to 15 and clamps to 0.
        const int32_t column = clamp ? 0 : 15;
        EXPECT_EQ(image.GetRowPtr(1)[column * 4], 255) << (clamp ? "clamp" : "wrap");
        EXPECT_EQ(image.GetRowPtr(1)[(15 - column) * 4], 0);
        // Far outside wraps more than once.
        SetPixelWrapped(image, 35, -5, clamp, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        // The + 1 picks the green byte, which the red pixel written before left at 0.
        EXPECT_EQ(image.GetRowPtr(clamp ? 0 : 3)[(clamp ? 15 : 3) * 4 + 1], 255);
    }
}

namespace
{
// A block write that must fail, with the one text it must log. count is the number of colours the
// caller claims to pass.
struct BlockRefusal
{
    const char* name;
    int32_t format, x, y, width, height, count;
    const char* text;
};

// The first row breaks several rules at once, and its text shows that the compressed format is
// reported ahead of the empty size and the bad position. The other rows break one rule each: 15
// colours for 4 x 4 = 16 pixels, or 14 + 4 = 18 columns in a width of 16.
const BlockRefusal kBlockRefusals[] = {
    {"compressed before anything else", kTexFormatDXT1, -5, 0, 0, 0, 0, kPixelWriteFormatMessage},
    {"empty block", kTexFormatRGBA32, 0, 0, 0, 4, 16, kPixelBlockSizeMessage},
    {"too few colours", kTexFormatRGBA32, 0, 0, 4, 4, 15, kPixelArraySizeMessage},
    {"past the right edge", kTexFormatRGBA32, 14, 0, 4, 4, 16, kPixelBoundsMessage},
    {"negative y", kTexFormatRGBA32, 0, -1, 4, 4, 16, kPixelBoundsMessage},
    {"a packed 16-bit format after the bounds", kTexFormatARGB4444, 0, 0, 4, 4, 16, kPixelWriteFormatMessage},
    {"BGR after the bounds", kTexFormatBGR24, 0, 0, 4, 4, 16, kPixelWriteFormatMessage},
};
} // namespace

TEST(PixelAccess, BlockWritesAreCheckedInOrderAndLeaveTheImageAsItWas)
{
    std::vector<ColorRGBAf> colors(16, kQuarters);
    for (const BlockRefusal& c : kBlockRefusals)
    {
        SCOPED_TRACE(c.name);
        // 16 bytes per pixel cover the largest format here, and the fill value reveals a partial
        // write before a refusal.
        std::vector<uint8_t> pixels(16 * 16 * 16, 0x5A);
        // A new capture per case restarts the count, so the check for one error holds for each row
        // by itself.
        LogCapture log;
        EXPECT_FALSE(SetPixelBlock(pixels.data(), 16, 16, c.format, c.x, c.y, c.width, c.height, c.count,
                                   colors.data()));
        ASSERT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_TRUE(log.Contains(c.text));
        EXPECT_EQ(pixels, std::vector<uint8_t>(16 * 16 * 16, 0x5A));
    }
}

TEST(PixelAccess, BlockWritesFillRowsFromConsecutiveColours)
{
    std::vector<ColorRGBAf> colors;
    // Red rises from 0 to 0.5 in steps of 0.1, so a colour in the wrong place shows. Alpha is the
    // same throughout.
    for (int i = 0; i < 6; ++i)
        colors.emplace_back(float(i) / 10.0f, 0.0f, 0.0f, 0.5f);
    struct Case
    {
        int32_t format;
        int32_t bytes;
    };
    for (const Case& c : {Case{kTexFormatRGBA32, 4}, Case{kTexFormatAlpha8, 1}, Case{kTexFormatRHalf, 2},
                          Case{kTexFormatRGBFloat, 12}, Case{kTexFormatRGB565, 2}})
    {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t> pixels(8 * 4 * c.bytes, 0);
        // The block ends exactly at the right edge, 5 + 3 = 8, which must be allowed.
        ASSERT_TRUE(SetPixelBlock(pixels.data(), 8, 4, c.format, 5, 1, 3, 2, 6, colors.data()));
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
            {
                // Colours run row by row: 0 to 2 fill pixels 13 to 15, and 3 to 5 go one image row
                // further down, to pixels 21 to 23.
                const uint8_t* pixel = pixels.data() + ((1 + j) * 8 + 5 + i) * c.bytes;
                const ColorRGBAf read = UnpackColor(pixel, c.format);
                const ColorRGBAf& expected = colors[size_t(j * 3 + i)];
                if (c.format == kTexFormatAlpha8)
                    EXPECT_NEAR(read.a, expected.a, 1.0f / 255.0f);
                else
                    EXPECT_NEAR(read.r, expected.r, 1.0f / 31.0f);
            }
        // Nothing outside the block.
        EXPECT_EQ(pixels[size_t(4 * c.bytes)], 0);
    }
    // Formats 21 and 22 pass the checks and have nothing to write.
    std::vector<uint8_t> bytes(64, 7);
    // Six colours for 2 x 2 = 4 pixels also show that the count is a minimum. Unlike PackColor,
    // which refuses format 21, the block write reports success.
    EXPECT_TRUE(SetPixelBlock(bytes.data(), 4, 4, 21, 0, 0, 2, 2, 6, colors.data()));
    EXPECT_EQ(bytes, std::vector<uint8_t>(64, 7));
}

TEST(PixelAccess, BlockReadsNameTheLastBoundThatFails)
{
    std::vector<uint8_t> pixels(16 * 16 * 4, 9);
    std::vector<ColorRGBA32> output(16, ColorRGBA32(1, 1, 1, 1));
    struct Case
    {
        int32_t x, y, width, height;
        const char* text;
    };
    // One error per call, even when several bounds fail: the third rectangle breaks x with -2 and
    // y with 13 + 4 = 17, and only y is named.
    const Case cases[] = {
        {14, 0, 4, 4, "Texture rectangle is out of bounds (14 + 4 > 16)"},
        {-2, 0, 4, 4, "Texture rectangle is out of bounds (-2 < 0)"},
        {-2, 13, 4, 4, "Texture rectangle is out of bounds (13 + 4 > 16)"},
        {0, 0, 0, 4, kPixelBlockSizeMessage},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(GetPixelBlock32(pixels.data(), 16, 16, kTexFormatRGBA32, c.x, c.y, c.width, c.height,
                                     output.data()));
        ASSERT_EQ(log.Count(kLogTypeError), 1u) << c.text;
        EXPECT_TRUE(log.Contains(c.text)) << c.text;
        // The output keeps its starting colour when the read is refused.
        EXPECT_EQ(output[0], ColorRGBA32(1, 1, 1, 1));
    }
    LogCapture log;
    // A block read refuses this format although UnpackColor32 reads single pixels of it.
    EXPECT_FALSE(GetPixelBlock32(pixels.data(), 16, 16, kTexFormatARGB4444, 0, 0, 2, 2, output.data()));
    EXPECT_TRUE(log.Contains(kPixelReadFormatMessage));
}

namespace
{
// Random block bytes decode to some deterministic picture in every block format.
std::vector<uint8_t> RandomBlocks(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
    {
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus. The top byte
        // is taken because the low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = uint8_t(seed >> 24);
    }
    return bytes;
}
} // namespace

TEST(PixelAccess, CompressedReadsOfARectangleMatchTheWholeImage)
{
    struct Case
    {
        int32_t format;
        size_t bytes; // of a 16 x 16 image
    };
    // The first two formats store 4 x 4 pixel blocks of 8 and 16 bytes, 16 blocks in all. The
    // third has 9 blocks, 3 by 3; as 16 does not divide by 3, its last column and row reach past
    // the image and must be cut.
    for (const Case& c : {Case{kTexFormatETC_RGB4, 16 * 8}, Case{kTexFormatETC2_RGBA8, 16 * 16},
                          Case{kTexFormatASTC_RGB_4x4 + 2, 9 * 16}})
    {
        SCOPED_TRACE(c.format);
        const std::vector<uint8_t> blocks = RandomBlocks(c.bytes, uint32_t(c.format));
        std::vector<ColorRGBA32> whole(256);
        ASSERT_TRUE(GetPixelBlock32(blocks.data(), 16, 16, c.format, 0, 0, 16, 16, whole.data()));
        std::vector<ColorRGBA32> part(5 * 3);
        // The rectangle covers x 6 to 10 and y 9 to 11. With 4 x 4 blocks it starts inside a block
        // and spans two block columns, so pixels must be picked from partly used blocks.
        ASSERT_TRUE(GetPixelBlock32(blocks.data(), 16, 16, c.format, 6, 9, 5, 3, part.data()));
        // The whole read serves as the reference; part pixel (0, 0) is whole pixel 9 x 16 + 6 =
        // 150.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 5; ++i)
                ASSERT_EQ(part[size_t(j * 5 + i)], whole[size_t((9 + j) * 16 + 6 + i)]) << i << "," << j;
    }
}

TEST(PixelAccess, APVRTCImageIsReadOnlyWhole)
{
    // 4 bits per pixel give 16 x 16 x 4 / 8 = 128 bytes.
    const std::vector<uint8_t> blocks = RandomBlocks(16 * 16 * 4 / 8, 5);
    std::vector<ColorRGBA32> whole(256);
    EXPECT_TRUE(GetPixelBlock32(blocks.data(), 16, 16, kTexFormatPVRTC_RGBA4, 0, 0, 16, 16, whole.data()));
    LogCapture log;
    // PVRTC blends colours between neighbouring blocks, so the blocks under a rectangle are not
    // enough to decode it. Even an aligned 8 x 8 corner is refused, with the format text rather
    // than a bounds text.
    EXPECT_FALSE(GetPixelBlock32(blocks.data(), 16, 16, kTexFormatPVRTC_RGBA4, 0, 0, 8, 8, whole.data()));
    EXPECT_TRUE(log.Contains(kPixelReadFormatMessage));
}
