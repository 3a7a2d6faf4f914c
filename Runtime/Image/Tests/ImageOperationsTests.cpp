#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/LogCapture.h"

namespace
{
TEST(ImageOperations, MipMapCounts)
{
    struct Case
    {
        int32_t width, height, depth, count;
    };
    const Case cases[] = {{1, 1, 1, 1},     {256, 64, 1, 9},      {300, 20, 1, 9}, {4, 4, 16, 5},
                          {0, 0, 0, 0},     {2, 1, 1, 2},         {1, 1, 2, 2},    {1023, 1, 1, 10},
                          {1024, 1, 1, 11}, {16384, 16384, 1, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(c.count, CalculateMipMapCount3D(c.width, c.height, c.depth))
            << c.width << "x" << c.height << "x" << c.depth;
}

TEST(ImageOperations, LevelSizesOfEveryFormatFamily)
{
    struct Case
    {
        int32_t width, height, format;
        int64_t bytes;
    };
    const Case cases[] = {
        {1, 1, 10, 8},    {2, 2, 32, 32},   {5, 5, 49, 16},   {4, 4, 4, 64},
        {5, 5, 10, 32},   {8, 4, 11, 32},   {3, 3, 24, 16},   {4, 4, 26, 8},
        {4, 4, 35, 8},    {4, 4, 36, 16},   {1, 1, 30, 32},   {32, 16, 31, 128},
        {1, 1, 33, 32},   {1, 1, 34, 8},    {8, 8, 45, 32},   {1, 1, 47, 16},
        {8, 4, 61, 32},   {3, 2, 21, 12},   {4, 4, 48, 16},   {12, 12, 50, 64},
        {16, 16, 51, 64}, {20, 20, 52, 64}, {13, 13, 53, 64}, {7, 3, 54, 32},
        {10, 10, 55, 64}, {3, 5, 3, 45},    {2, 2, 20, 64},   {2, 3, 23, 72},
        {0, 4, 4, 0},     {4, -1, 4, 0},    {3, 3, 22, 0},    {16384, 16384, 20, int64_t(16384) * 16384 * 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, ComputeTextureSize(c.width, c.height, c.format))
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(ImageOperations, MipChainSizesAndOffsets)
{
    // 8x4 RGBA32: 128 + 32 + 8 + 4.
    EXPECT_EQ(128, ComputeMipChainSize(8, 4, kTexFormatRGBA32, 1));
    EXPECT_EQ(160, ComputeMipChainSize(8, 4, kTexFormatRGBA32, 2));
    EXPECT_EQ(172, ComputeFullMipChainSize(8, 4, kTexFormatRGBA32));
    // DXT1 levels never go below one block.
    EXPECT_EQ(32 + 8 + 8 + 8, ComputeFullMipChainSize(8, 8, kTexFormatDXT1));
    EXPECT_EQ(0, ComputeMipChainSize(0, 4, kTexFormatRGBA32, 3));
    EXPECT_EQ(0, ComputeMipChainSize(4, 4, kTexFormatRGBA32, 0));
    EXPECT_EQ(0, ComputeMipChainSize(4, 4, kTexFormatRGBA32, -2));
}

TEST(ImageOperations, MipMapsAverageEachBlockWithTruncation)
{
    // Two levels of a 2x2 RGBA32 image; the second level follows the first.
    std::vector<uint8_t> pixels(16 + 4, 0);
    const uint8_t level0[16] = {10, 0, 255, 1, 11, 0, 255, 2, 20, 100, 0, 3, 21, 101, 0, 4};
    std::memcpy(pixels.data(), level0, 16);
    CreateMipMaps(pixels.data(), 2, 2, 1, kTexFormatRGBA32);
    EXPECT_EQ(15, pixels[16]);
    EXPECT_EQ(50, pixels[17]);
    EXPECT_EQ(127, pixels[18]);
    EXPECT_EQ(2, pixels[19]);
}

TEST(ImageOperations, MipMapsOfOddAndNarrowSizes)
{
    // 3x1 Alpha8 gives one level of 1x1 sampled in the middle of the row.
    std::vector<uint8_t> row = {0, 90, 200, 0};
    CreateMipMaps(row.data(), 3, 1, 1, kTexFormatAlpha8);
    // step 3.0, first sample at 1.0: the middle pixel.
    EXPECT_EQ(90, row[3]);

    // 4x1 ARGB32 down to 2x1 and 1x1; every level of a constant image is the constant.
    std::vector<uint8_t> chain(size_t(ComputeFullMipChainSize(4, 1, kTexFormatARGB32)), 0);
    for (int i = 0; i < 16; ++i)
        chain[size_t(i)] = uint8_t(40 + i % 4);
    CreateMipMaps(chain.data(), 4, 1, 1, kTexFormatARGB32);
    for (size_t i = 16; i < chain.size(); ++i)
        EXPECT_EQ(40 + int(i % 4), chain[i]) << i;
}

TEST(ImageOperations, VolumeMipMapsAverageSlicePairs)
{
    // 1x1x2 Alpha8: level 1 is the average of the two slices, truncated.
    std::vector<uint8_t> bytes = {10, 21, 0};
    CreateMipMaps(bytes.data(), 1, 1, 2, kTexFormatAlpha8);
    EXPECT_EQ(15, bytes[2]);

    // Float and half slices average in their own arithmetic.
    std::vector<float> floats = {1.0f, 2.0f, 0.0f};
    CreateMipMaps(reinterpret_cast<uint8_t*>(floats.data()), 1, 1, 2, kTexFormatRFloat);
    EXPECT_FLOAT_EQ(1.5f, floats[2]);

    // 4x4x2: level 1 (2x2x1) averages the slices; level 2 is one slice deep already, so that slice
    // averages with itself and is only scaled. The chain is 32 + 4 + 1 bytes.
    std::vector<uint8_t> volume(37, 0);
    std::fill(volume.begin(), volume.begin() + 16, uint8_t(10));
    std::fill(volume.begin() + 16, volume.begin() + 32, uint8_t(20));
    CreateMipMaps(volume.data(), 4, 4, 2, kTexFormatAlpha8);
    for (size_t i = 32; i < volume.size(); ++i)
        EXPECT_EQ(15, volume[i]) << i;
}

TEST(ImageOperations, ZeroSizeMipMapsWarn)
{
    LogCapture log;
    uint8_t pixels[4] = {};
    CreateMipMaps(pixels, 0, 4, 1, kTexFormatRGBA32);
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("Invalid width (0) or height (4) used for creating mipmaps.", log.Messages()[0].message);
    EXPECT_EQ(kLogTypeWarning, log.Messages()[0].type);
}

TEST(ImageOperations, BlockedCopyZeroFillsTheRest)
{
    // 8x4 DXT1 source (two blocks) into a 12x8 destination (three blocks by two rows).
    std::vector<uint8_t> source(16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    std::vector<uint8_t> destination(48, 0xee);
    CopyBlockedImage(source.data(), 8, 4, destination.data(), 12, 8, kTexFormatDXT1, true);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(source[i], destination[i]);
    for (size_t i = 16; i < 48; ++i)
        EXPECT_EQ(0, destination[i]) << i;

    // Without zero fill the uncovered blocks stay; ASTC 6x6 blocks are 16 bytes.
    std::vector<uint8_t> astc(32, 7);
    std::vector<uint8_t> target(64, 0xee);
    CopyBlockedImage(astc.data(), 12, 6, target.data(), 12, 12, 50, false);
    EXPECT_EQ(7, target[31]);
    EXPECT_EQ(0xee, target[32]);

    // A source larger than the destination is cut to the destination's blocks.
    std::vector<uint8_t> small(8, 0xee);
    CopyBlockedImage(source.data(), 8, 8, small.data(), 4, 4, kTexFormatDXT1, true);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(source[i], small[i]);
}

TEST(ImageOperations, EdgePaddingRepeatsTheLastFilledPixels)
{
    Image image(4, 3, kTexFormatAlpha8);
    const uint8_t filled[2][2] = {{1, 2}, {3, 4}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.GetRowPtr(y)[x] = filled[y][x];
    PadImageEdges(image, 2, 2);
    const uint8_t expected[3][4] = {{1, 2, 2, 2}, {3, 4, 4, 4}, {3, 4, 4, 4}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(expected[y][x], image.GetRowPtr(y)[x]) << x << "," << y;
}

TEST(ImageOperations, NormalMapUnpacking)
{
    Image image(2, 1, kTexFormatRGBA32);
    // Flat normal: x = y = 128 (near 0); a pixel whose root is not defined gets z = 0.
    const uint8_t pixels[8] = {0, 128, 0, 128, 0, 255, 0, 255};
    std::memcpy(image.GetImageData(), pixels, 8);
    UnpackNormalMapAG(image);
    const uint8_t* p = image.GetImageData();
    EXPECT_EQ(128, p[0]);
    EXPECT_EQ(128, p[1]);
    EXPECT_EQ(254, p[2]);
    EXPECT_EQ(255, p[3]);
    EXPECT_EQ(255, p[4]);
    EXPECT_EQ(255, p[5]);
    EXPECT_EQ(0, p[6]);
    EXPECT_EQ(255, p[7]);
}

TEST(ImageOperations, DecodeValuesByUsageMode)
{
    struct Case
    {
        int32_t mode;
        bool linear;
        Vector4f values;
    };
    const Case cases[] = {
        {0, false, {1, 1, 0, 0}},
        {1, false, {2, 1, 0, 0}},
        {7, true, {4.5947938f, 1, 0, 0}},
        {2, false, {5, 1, 0, 1}},
        {5, true, {34.493244f, 2.2f, 0, 1}},
        {4, true, {2, 1, -1, 0}},
        {3, true, {1, 1, 0, 0}},
        {6, false, {1, 1, 0, 0}},
        {99, false, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Vector4f v = GetTextureDecodeValues(c.mode, c.linear);
        EXPECT_NEAR(c.values.x, v.x, 1e-4f) << c.mode;
        EXPECT_FLOAT_EQ(c.values.y, v.y) << c.mode;
        EXPECT_FLOAT_EQ(c.values.z, v.z) << c.mode;
        EXPECT_FLOAT_EQ(c.values.w, v.w) << c.mode;
    }
    EXPECT_FLOAT_EQ(0.5f, GetTextureDecodeValuesWithIntensity(0, false, false, 0.5f).x);
    EXPECT_FLOAT_EQ(1.5f, GetTextureDecodeValuesWithIntensity(1, false, false, 0.75f).x);
    // A gamma intensity is made linear first: 0.5 is about 0.214.
    EXPECT_NEAR(0.21404f, GetTextureDecodeValuesWithIntensity(0, true, true, 0.5f).x, 1e-4f);
}
} // namespace
