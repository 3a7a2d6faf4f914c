/*
 * Tests the image types and the blits between them: which views are valid, how clipping and
 * reallocation treat the pixel buffer, and how formats convert. ImageReference describes pixels
 * held elsewhere, while Image owns a buffer that the tests fill directly and then pass to Assign,
 * ReformatImage or BlitImage. The resampling tests at the end cover the choice of working format
 * and then whole blits through it.
 */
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
// The values must cover the image exactly, so it suits only images without row padding. A failed
// ASSERT leaves this function alone; the calling test carries on.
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
    const Case cases[] = {{2, 2, 4, true},    {2, 2, 9, false},   {2, 2, 22, false}, {2, 2, 10, false},
                          {0, 2, 4, false},   {2, 0, 4, false},   {2, 2, 21, true},  {2, 2, 23, true},
                          {2, 2, 1000, true}, {2, 2, 1001, true}, {2, 2, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, ImageReference(c.width, c.height, 16, c.format, pixels).IsValid()) << c.format;
    EXPECT_FALSE(ImageReference(2, 2, 8, 4, nullptr).IsValid());
}

TEST(Image, ClipClampsToTheImage)
{
    Image image(8, 4, kTexFormatRGB24);
    // Five columns from x = 6 in an image 8 wide leave two. The clip shares the image's memory and
    // keeps its 24-byte rows; its first pixel is 6 x 3 + 24 = 42 bytes in.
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
    // The pixels take 3 x 9 = 27 bytes, and the 16 bytes behind them must be readable and zero.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, image.GetImageData()[27 + i]);
    EXPECT_FALSE(Image(4, 4, kTexFormatDXT5).IsValid());
    EXPECT_FALSE(Image(-1, 4, kTexFormatRGBA32).IsValid());
}

TEST(Image, ReallocateKeepsOrReplacesTheBuffer)
{
    Image image(8, 8, kTexFormatRGBA32);
    uint8_t* original = image.GetImageData();
    // 4 x 4 x 4 = 64 bytes fit the existing 256, so the buffer stays and only the row size
    // shrinks.
    image.Reallocate(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(original, image.GetImageData());
    EXPECT_EQ(16, image.GetRowBytes());

    Image exact(8, 8, kTexFormatRGBA32);
    // The address is not compared later, as an allocator may hand out a freed address again.
    uint8_t* before = exact.GetImageData();
    exact.Reallocate(4, 4, kTexFormatRGBA32, true);
    EXPECT_TRUE(exact.IsValid());
    EXPECT_EQ(4, exact.GetWidth());
    (void)before;

    // Growing always replaces; a kept buffer never hands out rows past its own.
    Image small(1, 1, kTexFormatRGBAFloat);
    // 31 bytes would fit the old 16 bytes of pixels plus their 16 of padding, but would leave too
    // little padding behind them.
    small.Reallocate(31, 1, kTexFormatAlpha8, false);
    ASSERT_TRUE(small.IsValid());
    // Writes the pixels and their full padding, 47 bytes, which an undersized buffer could not
    // hold.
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

TEST(ImageResampleBlit, WorkingFormats)
{
    // Source format first, destination second. A source with alpha needs a working format with
    // alpha, even when the destination has none.
    EXPECT_EQ(kTexFormatARGB32, GetResampleWorkingFormat(kTexFormatARGB4444, kTexFormatRGB565));
    EXPECT_EQ(kTexFormatRGBA32, GetResampleWorkingFormat(kTexFormatRGBA4444, kTexFormatRGB565));
    EXPECT_EQ(kTexFormatRGB24, GetResampleWorkingFormat(kTexFormatRGB565, kTexFormatRGB565));
    EXPECT_EQ(kTexFormatRGBA32, GetResampleWorkingFormat(kTexFormatRGBA32, kTexFormatRGB24));
    // The destination is the working format only when it keeps the source's alpha.
    EXPECT_EQ(kTexFormatRGB24, GetResampleWorkingFormat(kTexFormatRGB565, kTexFormatRGB24));
    EXPECT_EQ(kTexFormatARGB32, GetResampleWorkingFormat(kTexFormatARGB4444, kTexFormatRGB24));
    // 0 means that there is no working format for the pair.
    EXPECT_EQ(0, GetResampleWorkingFormat(kTexFormatRHalf, kTexFormatRGHalf));
}

TEST(ImageResampleBlit, ResampledImagesKeepFlatColoursAndSpreadPeaks)
{
    Image flat(8, 8, kTexFormatRGBA32);
    for (int i = 0; i < 64; ++i)
    {
        const uint8_t pixel[4] = {200, 100, 50, 255};
        std::memcpy(flat.GetImageData() + 4 * i, pixel, 4);
    }
    Image smaller(3, 5, kTexFormatRGB565);
    ImageReference::BlitImage(flat, smaller, kBlitResample);
    // The conversion to 5 and 6 bits cuts the low bits off: 200 >> 3 = 25, where rounding 200 x 31
    // / 255 would give 24.
    const uint16_t expected = uint16_t(((200 >> 3) << 11) | ((100 >> 2) << 5) | (50 >> 3));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(expected, reinterpret_cast<const uint16_t*>(smaller.GetImageData())[i]) << i;

    // Keeping the width: each pixel is (left + 4 x centre + right) / 6.
    Image peak(5, 1, kTexFormatAlpha8);
    Fill<uint8_t>(peak, {0, 0, 255, 0, 0});
    Image wider(5, 2, kTexFormatAlpha8);
    ImageReference::BlitImage(peak, wider, kBlitResample);
    // (0 + 4 x 0 + 255) / 6 = 42.5 rounds to 43. Pixel 0 is two away from the peak and stays 0.
    EXPECT_EQ(43, wider.GetImageData()[1]);
    EXPECT_EQ(170, wider.GetImageData()[2]);
    EXPECT_EQ(0, wider.GetImageData()[0]);
}
} // namespace
