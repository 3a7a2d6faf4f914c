/*
 * Checks how SharedTextureData sizes and fills its pixel block and hands out views of single mip
 * levels. Each test makes its data through one helper and gives it back through another, because
 * the object is reference counted. The view tests compare pointers into the raw block, so they fix
 * the layout: images lie one after another, each with its mip levels from largest to smallest.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"

namespace
{
SharedTextureData* MakeData(int32_t width, int32_t height, int32_t format, int32_t imageSize,
                            int32_t imageCount, int32_t mipCount, bool initialize = true,
                            bool allocate = true)
{
    return SK_NEW(SharedTextureData, kMemTexture)(kMemTexture, width, height, format, imageSize, imageCount,
                                                  mipCount, initialize, allocate);
}

// Gives up the reference that MakeData returned. The label has to be the one used for the
// allocation, kMemTexture.
void Drop(SharedTextureData* data)
{
    ThreadSharedObject::Release(data, kMemTexture);
}

TEST(SharedTextureData, BlocksHoldTheImagesAndOnePixelMore)
{
    struct Case
    {
        int32_t format, imageSize, imageCount;
        size_t bytes;
    };
    // Uncompressed formats get one extra pixel: 64 + 4 = 68, 256 * 6 + 16 = 1552 and 21 * 2 + 1 =
    // 43. The compressed ones get none, as in 16 * 3 = 48.
    const Case cases[] = {{kTexFormatRGBA32, 64, 1, 68},        {kTexFormatDXT5, 2048, 1, 2048},
                          {kTexFormatRGBAFloat, 256, 6, 1552},  {kTexFormatAlpha8, 21, 2, 43},
                          {kTexFormatASTC_RGBA_4x4, 16, 3, 48}, {kTexFormatETC2_RGBA8, 64, 1, 64}};
    for (const Case& c : cases)
    {
        SharedTextureData* data = MakeData(4, 4, c.format, c.imageSize, c.imageCount, 1);
        EXPECT_EQ(c.bytes, data->GetData().size()) << c.format;
        Drop(data);
    }
}

TEST(SharedTextureData, FreshBlocksAreFilledOnlyWhenAsked)
{
    SharedTextureData* filled = MakeData(4, 4, kTexFormatRGBA32, 64, 1, 1);
    for (uint8_t byte : filled->GetData())
        ASSERT_EQ(0, byte);
    Drop(filled);
    SharedTextureData* empty = MakeData(4, 4, kTexFormatRGBA32, 64, 1, 1, true, false);
    EXPECT_TRUE(empty->GetData().empty());
    Drop(empty);
}

TEST(SharedTextureData, MipLevelViews)
{
    // 16x4 RGBA32 with its full chain (5 levels), two images.
    const int32_t imageSize = 256 + 64 + 16 + 8 + 4;
    // The levels are 16x4, 8x2, 4x1, 2x1 and 1x1, 348 bytes together, so the block holds 2 * 348 +
    // 4 = 700. At 4 bytes for each further 1x1 level, level 10 starts 348 + 5 * 4 = 368 bytes into
    // its image. That is inside the block for image 0, but at 716 for image 1.
    SharedTextureData* data = MakeData(16, 4, kTexFormatRGBA32, imageSize, 2, 5);
    ImageReference view;
    ASSERT_TRUE(data->ExtractImageView(0, 3, view));
    EXPECT_EQ(2, view.GetWidth());
    EXPECT_EQ(1, view.GetHeight());
    EXPECT_EQ(8, view.GetRowBytes());
    EXPECT_EQ(data->GetRawData() + 256 + 64 + 16, view.GetImageData());
    ASSERT_TRUE(data->ExtractImageView(1, 0, view));
    EXPECT_EQ(data->GetRawData() + imageSize, view.GetImageData());
    EXPECT_EQ(16, view.GetWidth());

    ASSERT_TRUE(data->ExtractImageView(0, 10, view));
    EXPECT_EQ(1, view.GetWidth());
    EXPECT_EQ(1, view.GetHeight());
    // Level 10 of the second image would lie past the block: refused, the view untouched.
    ImageReference untouched = view;
    EXPECT_FALSE(data->ExtractImageView(1, 10, view));
    EXPECT_EQ(untouched.GetImageData(), view.GetImageData());
    EXPECT_FALSE(data->ExtractImageView(2, 0, view));
    EXPECT_FALSE(data->ExtractImageView(-1, 0, view));
    Drop(data);

    // A caller-described block: level 10 of a 16x4 image is 1x1.
    uint8_t pixels[4096] = {};
    const ImageReference deep = MakeMipImageView({pixels, 2048, 16, 4, kTexFormatRGBA32}, 0, 10);
    EXPECT_EQ(1, deep.GetWidth());
    EXPECT_EQ(1, deep.GetHeight());
}

TEST(SharedTextureData, EmptyAndCompressedBlocksGiveNoView)
{
    ImageReference view;
    SharedTextureData* empty = MakeData(4, 4, kTexFormatRGBA32, 64, 1, 1, false, false);
    EXPECT_FALSE(empty->ExtractImageView(0, 0, view));
    Drop(empty);
    // This block does hold its 32 bytes, so the refusal comes from the format and not from missing
    // data.
    SharedTextureData* compressed = MakeData(8, 8, kTexFormatDXT1, 32, 1, 1);
    EXPECT_FALSE(compressed->ExtractImageView(0, 0, view));
    EXPECT_FALSE(view.IsValid());
    Drop(compressed);
}
} // namespace
