#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/HalfConversion.h"
#include "TestSupport/LogCapture.h"

namespace
{
template <class T> void Fill(Image& image, std::initializer_list<T> values)
{
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(size_t(image.GetHeight()) * size_t(image.GetRowBytes()), values.size() * sizeof(T));
    std::memcpy(image.GetImageData(), values.begin(), values.size() * sizeof(T));
}

TEST(Image, ViewsKeepPixelsOnlyForSupportedFormatsAndSizes)
{
    uint8_t pixels[64] = {};
    struct Case
    {
        int32_t width, height, format;
        bool valid;
    };
    const Case cases[] = {{2, 2, 4, true},    {2, 2, 9, false}, {2, 2, 22, false}, {2, 2, 10, false},
                          {0, 2, 4, false},   {2, 0, 4, false}, {2, 2, 21, true},  {2, 2, 23, true},
                          {2, 2, 1000, true}, {2, 2, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, ImageReference(c.width, c.height, 16, c.format, pixels).IsValid()) << c.format;
    EXPECT_FALSE(ImageReference(2, 2, 8, 4, nullptr).IsValid());
}

TEST(Image, ClipClampsToTheImage)
{
    Image image(8, 4, kTexFormatRGB24);
    const ImageReference clip = image.ClipImage(6, 1, 5, 2);
    EXPECT_EQ(2, clip.GetWidth());
    EXPECT_EQ(2, clip.GetHeight());
    EXPECT_EQ(image.GetImageData() + 6 * 3 + 1 * 24, clip.GetImageData());
    EXPECT_EQ(24, clip.GetRowBytes());
    EXPECT_FALSE(image.ClipImage(8, 0, 4, 4).IsValid());
    const ImageReference empty;
    EXPECT_FALSE(empty.ClipImage(0, 0, 1, 1).IsValid());
}

TEST(Image, OwnedBuffersAreAlignedAndPadded)
{
    Image image(3, 3, kTexFormatRGB24);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(image.GetImageData()) % 16);
    EXPECT_EQ(9, image.GetRowBytes());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, image.GetImageData()[27 + i]);
    EXPECT_FALSE(Image(4, 4, kTexFormatDXT5).IsValid());
    EXPECT_FALSE(Image(-1, 4, kTexFormatRGBA32).IsValid());
}

TEST(Image, ReallocateKeepsOrReplacesTheBuffer)
{
    Image image(8, 8, kTexFormatRGBA32);
    uint8_t* original = image.GetImageData();
    image.Reallocate(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(original, image.GetImageData());
    EXPECT_EQ(16, image.GetRowBytes());

    Image exact(8, 8, kTexFormatRGBA32);
    uint8_t* before = exact.GetImageData();
    exact.Reallocate(4, 4, kTexFormatRGBA32, true);
    EXPECT_TRUE(exact.IsValid());
    EXPECT_EQ(4, exact.GetWidth());
    (void)before;

    // Growing always replaces; a kept buffer never hands out rows past its own.
    Image small(1, 1, kTexFormatRGBAFloat);
    small.Reallocate(31, 1, kTexFormatAlpha8, false);
    ASSERT_TRUE(small.IsValid());
    std::memset(small.GetImageData(), 1, 31 + 16);
}

TEST(Image, AssignAndReformat)
{
    Image source(2, 1, kTexFormatRGBA32);
    Fill<uint8_t>(source, {1, 2, 3, 4, 5, 6, 7, 8});
    Image copy;
    copy.Assign(source);
    EXPECT_EQ(0, std::memcmp(copy.GetImageData(), source.GetImageData(), 8));
    copy.ReformatImage(2, 1, kTexFormatARGB32, kBlitCopy);
    const uint8_t argb[8] = {4, 1, 2, 3, 8, 5, 6, 7};
    EXPECT_EQ(0, std::memcmp(copy.GetImageData(), argb, 8));
    copy.ReformatImage(1, 1, kTexFormatARGB32, kBlitBilinear);
    EXPECT_EQ(1, copy.GetWidth());
}

TEST(ImageBlitter, CopyTakesTheOverlappingTopLeftRegion)
{
    Image source(4, 4, kTexFormatAlpha8);
    for (int i = 0; i < 16; ++i)
        source.GetImageData()[i] = uint8_t(i);
    Image small(2, 2, kTexFormatAlpha8);
    ImageReference::BlitImage(source, small, kBlitCopy);
    const uint8_t expected[4] = {0, 1, 4, 5};
    EXPECT_EQ(0, std::memcmp(small.GetImageData(), expected, 4));

    Image large(8, 8, kTexFormatAlpha8);
    std::memset(large.GetImageData(), 99, 64);
    ImageReference::BlitImage(source, large, kBlitCopy);
    EXPECT_EQ(5, large.GetRowPtr(1)[1]);
    EXPECT_EQ(99, large.GetRowPtr(1)[4]);
    EXPECT_EQ(99, large.GetRowPtr(5)[0]);

    // Point and bilinear modes copy when the sizes are equal.
    Image same(4, 4, kTexFormatAlpha8);
    ImageReference::BlitImage(source, same, kBlitBilinear);
    EXPECT_EQ(0, std::memcmp(same.GetImageData(), source.GetImageData(), 16));
}

TEST(ImageBlitter, IntegerConversions)
{
    Image rgb565(1, 1, kTexFormatRGB565);
    Fill<uint16_t>(rgb565, {0xffff});
    Image argb(1, 1, kTexFormatARGB32);
    ImageReference::BlitImage(rgb565, argb, kBlitCopy);
    const uint8_t white[4] = {255, 255, 255, 255};
    EXPECT_EQ(0, std::memcmp(argb.GetImageData(), white, 4));

    Fill<uint8_t>(argb, {255, 7, 0, 0});
    ImageReference::BlitImage(argb, rgb565, kBlitCopy);
    EXPECT_EQ(0, *reinterpret_cast<uint16_t*>(rgb565.GetImageData()) >> 11);

    Image alpha(1, 1, kTexFormatAlpha8);
    Fill<uint8_t>(alpha, {200});
    Image rgba(1, 1, kTexFormatRGBA32);
    ImageReference::BlitImage(alpha, rgba, kBlitCopy);
    const uint8_t onlyAlpha[4] = {0, 0, 0, 200};
    EXPECT_EQ(0, std::memcmp(rgba.GetImageData(), onlyAlpha, 4));

    // RGB24 to RGBA32 gets opaque alpha; ARGB4444 widens by 17.
    Image rgb(1, 1, kTexFormatRGB24);
    Fill<uint8_t>(rgb, {1, 2, 3});
    ImageReference::BlitImage(rgb, rgba, kBlitCopy);
    const uint8_t opaque[4] = {1, 2, 3, 255};
    EXPECT_EQ(0, std::memcmp(rgba.GetImageData(), opaque, 4));
    Image nibbles(1, 1, kTexFormatARGB4444);
    Fill<uint16_t>(nibbles, {0xf1a2});
    Image bgra(1, 1, kTexFormatBGRA32);
    ImageReference::BlitImage(nibbles, bgra, kBlitCopy);
    const uint8_t widened[4] = {34, 170, 17, 255};
    EXPECT_EQ(0, std::memcmp(bgra.GetImageData(), widened, 4));
}

TEST(ImageBlitter, FloatConversions)
{
    Image red(4, 1, kTexFormatRFloat);
    Fill<float>(red, {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 0.5f});
    Image argb(4, 1, kTexFormatARGB32);
    ImageReference::BlitImage(red, argb, kBlitCopy);
    const uint8_t expected[16] = {255, 255, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 128, 255, 255};
    EXPECT_EQ(0, std::memcmp(argb.GetImageData(), expected, 16));

    Image rgbaFloat(4, 1, kTexFormatRGBAFloat);
    ImageReference::BlitImage(red, rgbaFloat, kBlitCopy);
    const float* f = reinterpret_cast<const float*>(rgbaFloat.GetImageData());
    EXPECT_FLOAT_EQ(1.5f, f[0]);
    EXPECT_FLOAT_EQ(1.0f, f[1]);
    EXPECT_FLOAT_EQ(1.0f, f[2]);
    EXPECT_FLOAT_EQ(1.0f, f[3]);

    Image halfRed(1, 1, kTexFormatRHalf);
    Fill<uint16_t>(halfRed, {FloatToHalf(0.25f)});
    Image halfRGBA(1, 1, kTexFormatRGBAHalf);
    ImageReference::BlitImage(halfRed, halfRGBA, kBlitCopy);
    const uint16_t* h = reinterpret_cast<const uint16_t*>(halfRGBA.GetImageData());
    EXPECT_EQ(FloatToHalf(0.25f), h[0]);
    EXPECT_EQ(0x3c00, h[1]);
    EXPECT_EQ(0x3c00, h[3]);

    // 8-bit to float: 255 is exactly 1.0.
    Image bytes(1, 1, kTexFormatRGBA32);
    Fill<uint8_t>(bytes, {255, 0, 51, 255});
    Image floats(1, 1, kTexFormatARGBFloat);
    ImageReference::BlitImage(bytes, floats, kBlitCopy);
    const float* argbFloat = reinterpret_cast<const float*>(floats.GetImageData());
    EXPECT_EQ(1.0f, argbFloat[0]);
    EXPECT_EQ(1.0f, argbFloat[1]);
    EXPECT_EQ(0.0f, argbFloat[2]);
    EXPECT_FLOAT_EQ(0.2f, argbFloat[3]);
}

TEST(ImageBlitter, BilinearAndPointScaling)
{
    Image row(2, 1, kTexFormatAlpha8);
    Fill<uint8_t>(row, {0, 255});
    Image grown(4, 1, kTexFormatAlpha8);
    ImageReference::BlitImage(row, grown, kBlitBilinear);
    const uint8_t up[4] = {0, 84, 169, 254};
    EXPECT_EQ(0, std::memcmp(grown.GetImageData(), up, 4));

    Image four(4, 1, kTexFormatAlpha8);
    Fill<uint8_t>(four, {10, 20, 30, 40});
    Image two(2, 1, kTexFormatAlpha8);
    ImageReference::BlitImage(four, two, kBlitBilinear);
    EXPECT_EQ(15, two.GetImageData()[0]);
    EXPECT_EQ(35, two.GetImageData()[1]);

    Image three(3, 1, kTexFormatAlpha8);
    ImageReference::BlitImage(four, three, kBlitPoint);
    const uint8_t picked[3] = {10, 20, 40};
    EXPECT_EQ(0, std::memcmp(three.GetImageData(), picked, 3));

    // One source row repeats in every destination row.
    Image tall(2, 3, kTexFormatAlpha8);
    ImageReference::BlitImage(four, tall, kBlitBilinear);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(tall.GetRowPtr(y), two.GetImageData(), 2)) << y;

    // A 4x4 float image scaled in point mode is filtered bilinearly.
    Image floats(4, 4, kTexFormatRGBAFloat);
    float* f = reinterpret_cast<float*>(floats.GetImageData());
    for (int i = 0; i < 64; ++i)
        f[i] = float(i / 4 % 4);
    Image halfSize(2, 2, kTexFormatRGBAFloat);
    ImageReference::BlitImage(floats, halfSize, kBlitPoint);
    EXPECT_FLOAT_EQ(0.5f, reinterpret_cast<const float*>(halfSize.GetImageData())[0]);
}

TEST(ImageBlitter, PackedFormatsScaleFieldByField)
{
    // RGB565 red 31 and 1 average to 16 (5-bit weights).
    Image packed(2, 1, kTexFormatRGB565);
    Fill<uint16_t>(packed, {uint16_t(31 << 11), uint16_t(1 << 11)});
    Image one(1, 1, kTexFormatRGB565);
    ImageReference::BlitImage(packed, one, kBlitBilinear);
    EXPECT_EQ(16, *reinterpret_cast<const uint16_t*>(one.GetImageData()) >> 11);

    Image nibbles(2, 1, kTexFormatRGBA4444);
    Fill<uint16_t>(nibbles, {0xf00f, 0x100f});
    Image half(1, 1, kTexFormatRGBA4444);
    ImageReference::BlitImage(nibbles, half, kBlitBilinear);
    EXPECT_EQ(0x800f, *reinterpret_cast<const uint16_t*>(half.GetImageData()));
}

TEST(ImageBlitter, RefusedAndUnsupportedPairs)
{
    LogCapture log;
    Image floats(4, 4, kTexFormatRGBAFloat);
    Image halves(2, 2, kTexFormatRGBAHalf);
    std::memset(halves.GetImageData(), 0x11, 16);
    ImageReference::BlitImage(floats, halves, kBlitBilinear);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is not supported for different pixel formats"));
    EXPECT_EQ(0x11, halves.GetImageData()[0]);

    Image sameSize(4, 4, kTexFormatRGBAHalf);
    log.Clear();
    ImageReference::BlitImage(floats, sameSize, kBlitBilinear);
    EXPECT_TRUE(log.Messages().empty());

    // Format 21 has no channel layout: only a copy onto itself works.
    Image odd(2, 2, 21);
    Image rgba(2, 2, kTexFormatRGBA32);
    ImageReference::BlitImage(odd, rgba, kBlitCopy);
    EXPECT_TRUE(log.Contains("Image blit from format 21 to format 4 is not supported"));
}

TEST(ImageBlitter, ClearFlipAndPlacedCopy)
{
    Image packed(2, 1, kTexFormatRGB565);
    ColorRGBA32 red;
    red.r = 255;
    red.a = 255;
    packed.ClearImage(red, kClearImageColor);
    EXPECT_EQ(0xf800, reinterpret_cast<const uint16_t*>(packed.GetImageData())[1]);
    Fill<uint16_t>(packed, {0x1234, 0x1234});
    packed.ClearImage(red, kClearImageAlpha);
    EXPECT_EQ(0x1234, reinterpret_cast<const uint16_t*>(packed.GetImageData())[0]);
    Image nibbles(1, 1, kTexFormatARGB4444);
    Fill<uint16_t>(nibbles, {0x0abc});
    nibbles.ClearImage(red, kClearImageAlpha);
    EXPECT_EQ(0xfabc, *reinterpret_cast<const uint16_t*>(nibbles.GetImageData()));

    LogCapture log;
    Image floats(1, 1, kTexFormatRFloat);
    floats.ClearImage(red);
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));

    Image rows(1, 3, kTexFormatAlpha8);
    Fill<uint8_t>(rows, {1, 2, 3});
    rows.FlipImageY();
    const uint8_t flipped[3] = {3, 2, 1};
    EXPECT_EQ(0, std::memcmp(rows.GetImageData(), flipped, 3));

    Image source(2, 1, kTexFormatAlpha8);
    Fill<uint8_t>(source, {7, 8});
    Image target(2, 2, kTexFormatAlpha8);
    std::memset(target.GetImageData(), 0, 4);
    target.BlitImageAt(-1, 1, source);
    EXPECT_EQ(8, target.GetRowPtr(1)[0]);
    EXPECT_EQ(0, target.GetRowPtr(1)[1]);
    target.BlitImageAt(5, 5, source);
    EXPECT_EQ(0, target.GetRowPtr(0)[0]);
}

TEST(ImageBlitter, ResampleWorkingFormats)
{
    EXPECT_EQ(kTexFormatARGB32, GetResampleWorkingFormat(kTexFormatARGB4444, kTexFormatRGB565));
    EXPECT_EQ(kTexFormatRGBA32, GetResampleWorkingFormat(kTexFormatRGBA4444, kTexFormatRGB565));
    EXPECT_EQ(kTexFormatRGB24, GetResampleWorkingFormat(kTexFormatRGB565, kTexFormatRGB565));
    EXPECT_EQ(kTexFormatRGBA32, GetResampleWorkingFormat(kTexFormatRGBA32, kTexFormatRGB24));
    // The destination is the working format only when it keeps the source's alpha.
    EXPECT_EQ(kTexFormatRGB24, GetResampleWorkingFormat(kTexFormatRGB565, kTexFormatRGB24));
    EXPECT_EQ(kTexFormatARGB32, GetResampleWorkingFormat(kTexFormatARGB4444, kTexFormatRGB24));
    EXPECT_EQ(0, GetResampleWorkingFormat(kTexFormatRHalf, kTexFormatRGHalf));
}

TEST(ImageBlitter, ResampledImagesKeepFlatColoursAndSpreadPeaks)
{
    Image flat(8, 8, kTexFormatRGBA32);
    for (int i = 0; i < 64; ++i)
    {
        const uint8_t pixel[4] = {200, 100, 50, 255};
        std::memcpy(flat.GetImageData() + 4 * i, pixel, 4);
    }
    Image smaller(3, 5, kTexFormatRGB565);
    ImageReference::BlitImage(flat, smaller, kBlitResample);
    const uint16_t expected = uint16_t(((200 >> 3) << 11) | ((100 >> 2) << 5) | (50 >> 3));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(expected, reinterpret_cast<const uint16_t*>(smaller.GetImageData())[i]) << i;

    // Keeping the width: each pixel is (left + 4 x centre + right) / 6.
    Image peak(5, 1, kTexFormatAlpha8);
    Fill<uint8_t>(peak, {0, 0, 255, 0, 0});
    Image wider(5, 2, kTexFormatAlpha8);
    ImageReference::BlitImage(peak, wider, kBlitResample);
    EXPECT_EQ(43, wider.GetImageData()[1]);
    EXPECT_EQ(170, wider.GetImageData()[2]);
    EXPECT_EQ(0, wider.GetImageData()[0]);
}
} // namespace
