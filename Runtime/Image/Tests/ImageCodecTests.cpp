/*
 * Checks image loading, PNG and JPEG encoding, and the decoders used directly. PNG input is mostly
 * written with plain libpng calls, and encoded PNGs are read back through libpng, so an error
 * shared by the engine's reader and writer cannot cancel itself out. Most load tests build a file
 * in memory, pass it to LoadImage with a target, then inspect the target's format, size and bytes.
 * PNG and libpng rows run top first while an Image has its bottom row at index 0, so expected
 * values are flipped between the two. Failure tests also capture the log and compare the target
 * with the built-in error picture.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <cstring>
#include <vector>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/LogCapture.h"

namespace
{
// PNG bytes written by libpng itself (no gamma chunk), so the decoder is checked against files it
// did not produce. Rows top row first, samples as the PNG stores them (16-bit big-endian).
void AppendPNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The pointer is the vector that WritePlainPNG registered with png_set_write_fn. libpng hands
    // over its output in several pieces, so each call has to append rather than replace.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
std::vector<uint8_t> WritePlainPNG(uint32_t width, uint32_t height, int colorType, int bitDepth,
                                   const void* pixels)
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back here with a non-zero value. The write is then
    // abandoned, but control still reaches the destroy call below, so both structs are freed.
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_write_fn(png, &bytes, AppendPNGBytes, nullptr);
        png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The stride comes from the header just written, so the caller's pixels must be packed
        // without padding: 3 RGB pixels at 8 bits take 9 bytes, 3 grey pixels at 16 bits take 6.
        const size_t rowBytes = png_get_rowbytes(png, info);
        for (uint32_t row = 0; row < height; ++row)
            png_write_row(png, static_cast<const uint8_t*>(pixels) + row * rowBytes);
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Reads a PNG's header fields (bit depth, colour type) and its pixels top row first.
struct DecodedReference
{
    uint32_t width = 0, height = 0, format = 0;
    std::vector<uint8_t> pixels;
};
// Uses libpng's simplified reader. A file it cannot open gives a result with zero sizes and no
// pixels, which the callers' size and format checks then catch.
DecodedReference ReadReferencePNG(const dynamic_array<uint8_t>& bytes)
{
    DecodedReference result;
    png_image image = {};
    // The simplified API requires a zeroed struct with the version filled in before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return result;
    result.width = image.width;
    result.height = image.height;
    // The format is left as libpng found it instead of requesting one, so a caller can tell
    // whether the file was stored as RGB or RGBA.
    result.format = image.format;
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows with the top row first, which matches the size
    // computed by PNG_IMAGE_SIZE.
    png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr);
    return result;
}

// A 3 x 2 RGB picture, top row first, with distinct pixels.
const uint8_t kRGBTopFirst[2][3][3] = {{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
                                       {{100, 110, 120}, {130, 140, 150}, {160, 170, 180}}};

bool HoldsErrorPicture(const ImageLoadTargetImage& target)
{
    const Image& image = target.GetImage();
    // Size and format are checked first, because the row comparison below reads 8 pixels of 3
    // bytes, 24 bytes, from each of 8 rows.
    if (image.GetWidth() != 8 || image.GetHeight() != 8 || image.GetFormat() != kTexFormatRGB24)
        return false;
    for (int row = 0; row < 8; ++row)
        if (std::memcmp(image.GetRowPtr(row), GetErrorPicturePixels() + row * 24, 24) != 0)
            return false;
    return true;
}

TEST(ImageLoad, PngWithoutAlphaLoadsAsARGBWithOpaqueAlphaBottomRowFirst)
{
    const std::vector<uint8_t> png = WritePlainPNG(3, 2, PNG_COLOR_TYPE_RGB, 8, kRGBTopFirst);
    ImageLoadTargetImage target;
    ASSERT_TRUE(LoadImage(target, png.data(), png.size()));
    const Image& image = target.GetImage();
    ASSERT_EQ(kTexFormatARGB32, image.GetFormat());
    ASSERT_EQ(3, image.GetWidth());
    ASSERT_EQ(2, image.GetHeight());
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
        {
            const uint8_t* pixel = image.GetRowPtr(row) + x * 4;
            // Image row 0 is the PNG's last row. For row 0 and x 0 the expected colour is {100,
            // 110, 120}, stored as 255, 100, 110, 120 because ARGB32 puts alpha first.
            const uint8_t* expected = kRGBTopFirst[1 - row][x];
            EXPECT_EQ(255, pixel[0]);
            EXPECT_EQ(expected[0], pixel[1]);
            EXPECT_EQ(expected[1], pixel[2]);
            EXPECT_EQ(expected[2], pixel[3]);
        }
}

TEST(ImageLoad, PngWithAlphaKeepsItsAlphaInFrontAndGrey16BecomesEightBitRGB)
{
    const uint8_t rgba[1][2][4] = {{{1, 2, 3, 4}, {200, 150, 100, 50}}};
    const std::vector<uint8_t> withAlpha = WritePlainPNG(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
    ImageLoadTargetImage target;
    ASSERT_TRUE(LoadImage(target, withAlpha.data(), withAlpha.size()));
    // Alpha moves from the end of each pixel to its front: {1, 2, 3, 4} becomes 4, 1, 2, 3.
    const uint8_t expectedARGB[8] = {4, 1, 2, 3, 50, 200, 150, 100};
    EXPECT_EQ(0, std::memcmp(expectedARGB, target.GetImage().GetImageData(), 8));

    // 16-bit grey, big-endian samples: 0xFFFF, 0x0000 and 0x80FF.
    const uint8_t grey[6] = {0xFF, 0xFF, 0x00, 0x00, 0x80, 0xFF};
    const std::vector<uint8_t> grey16 = WritePlainPNG(3, 1, PNG_COLOR_TYPE_GRAY, 16, grey);
    // Offset 24 follows 8 signature bytes, 4 length, 4 type, 4 width and 4 height bytes. The check
    // proves the input really is 16-bit, so the load below does exercise the reduction to 8 bits.
    ASSERT_EQ(16, grey16[24]); // IHDR bit depth
    ASSERT_TRUE(LoadImage(target, grey16.data(), grey16.size()));
    const Image& image = target.GetImage();
    ASSERT_EQ(kTexFormatARGB32, image.GetFormat());
    for (int x = 0; x < 3; ++x)
    {
        const uint8_t* pixel = image.GetImageData() + x * 4;
        EXPECT_EQ(255, pixel[0]) << x;
        EXPECT_EQ(pixel[1], pixel[2]) << x;
        EXPECT_EQ(pixel[1], pixel[3]) << x;
    }
    // Offsets 1, 5 and 9 are the red bytes of the three pixels. 0xFFFF becomes 255, 0 stays 0 and
    // 0x80FF becomes 0x80.
    EXPECT_EQ(255, image.GetImageData()[1]);
    EXPECT_EQ(0, image.GetImageData()[5]);
    EXPECT_EQ(0x80, image.GetImageData()[9]);
}

TEST(ImageLoad, FailuresReturnFalseWithTheErrorPictureAndALoggedReason)
{
    Image source(16, 16, kTexFormatRGB24);
    source.ClearImage(ColorRGBA32{90, 60, 30, 255});
    dynamic_array<uint8_t> png, jpg;
    ASSERT_TRUE(EncodeImageToPNG(source, png));
    ASSERT_TRUE(EncodeImageToJPG(source, jpg, 90));

    const uint8_t notAnImage[] = {'G', 'I', 'F', '8', '9', 'a'};
    struct Case
    {
        const char* name;
        const uint8_t* bytes;
        size_t size;
        const char* message;
    };
    // The truncated cases point into the png and jpg arrays, so those must stay alive and
    // unchanged while the loop runs. The first case starts with 'G', which is the 0x47 in its
    // expected message.
    const Case cases[] = {
        {"neither signature", notAnImage, sizeof(notAnImage), "neither PNG nor JPEG (first byte 0x47)"},
        {"no bytes", nullptr, 0, "there are no bytes to load"},
        {"truncated PNG", png.data(), png.size() / 2, "Read Error"},
        {"PNG signature only", png.data(), 8, "Read Error"},
        {"JPEG start marker only", jpg.data(), 2, "JPEG data could not be read"},
    };
    for (const Case& c : cases)
    {
        // A new capture and a new target per case keep a message or error picture from an earlier
        // case from satisfying the checks of a later one.
        LogCapture log;
        ImageLoadTargetImage target;
        EXPECT_FALSE(LoadImage(target, c.bytes, c.size)) << c.name;
        EXPECT_TRUE(HoldsErrorPicture(target)) << c.name;
        EXPECT_TRUE(log.Contains(c.message))
            << c.name << ": " << (log.Messages().empty() ? "" : log.Messages()[0].message);
    }
}

TEST(ImageLoad, TruncatedJpegStillDecodes)
{
    // Noise in the lower half so that the scan data outweighs the headers.
    Image source(64, 64, kTexFormatRGB24);
    source.ClearImage(ColorRGBA32{200, 40, 40, 255});
    // A fixed seed gives the same noise, and so the same JPEG, on every run.
    uint32_t seed = 12345;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64 * 3; ++x)
        {
            // The unsigned product wraps modulo 2^32 by design. The top byte is used because the
            // low bits of such a generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            source.GetRowPtr(y)[x] = uint8_t(seed >> 24);
        }
    dynamic_array<uint8_t> jpg;
    ASSERT_TRUE(EncodeImageToJPG(source, jpg, 90));
    // Guards the premise of the test: the file must be large enough for the cut at two thirds to
    // fall in scan data and not in the headers.
    ASSERT_GT(jpg.size(), 2000u);
    ImageLoadTargetImage target;
    ASSERT_TRUE(LoadImage(target, jpg.data(), jpg.size() * 2 / 3));
    const Image& image = target.GetImage();
    EXPECT_EQ(kTexFormatRGB24, image.GetFormat());
    EXPECT_EQ(64, image.GetWidth());
    EXPECT_EQ(64, image.GetHeight());
    // The top rows were in the kept bytes (the file's first rows are the image's last).
    const uint8_t* top = image.GetRowPtr(63);
    // Row 63 belongs to the flat upper half, colour (200, 40, 40). The tolerance of 4 allows for
    // JPEG loss.
    EXPECT_NEAR(200, top[0], 4);
    EXPECT_NEAR(40, top[1], 4);
}

// Images beyond the device's side limit are refused before any pixel memory is taken.
TEST(ImageLoad, ImagesLargerThanTheSideLimitFailCleanly)
{
    Image source(40, 8, kTexFormatRGBA32);
    source.ClearImage(ColorRGBA32{1, 2, 3, 4});
    dynamic_array<uint8_t> png, jpg;
    ASSERT_TRUE(EncodeImageToPNG(source, png));
    ASSERT_TRUE(EncodeImageToJPG(source, jpg));
    // The same oversized picture goes through both formats. Comparing the pointer with &png picks
    // the message, since the two formats word the refusal differently.
    for (const dynamic_array<uint8_t>* bytes : {&png, &jpg})
    {
        LogCapture log;
        ImageLoadTargetImage target;
        target.SetMaxImageSide(32);
        EXPECT_FALSE(LoadImage(target, bytes->data(), bytes->size()));
        EXPECT_TRUE(log.Contains(bytes == &png ? "exceeds user limit" : "larger than the device allows"));
        EXPECT_TRUE(HoldsErrorPicture(target));
        // The limit is inclusive, so 40 pixels pass a limit of 40. Reusing the target also shows
        // that a refused load does not stop a later one from succeeding.
        target.SetMaxImageSide(40);
        EXPECT_TRUE(LoadImage(target, bytes->data(), bytes->size()));
        EXPECT_EQ(40, target.GetImage().GetWidth());
    }

    // A PNG header claiming 100000 x 100000 pixels (the rest of the file missing).
    std::vector<uint8_t> huge = WritePlainPNG(1, 1, PNG_COLOR_TYPE_RGB, 8, kRGBTopFirst);
    // 0x000186A0 is 65536 + 34304 + 160 = 100000, high byte first as PNG stores its integers.
    const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    // The width starts at offset 16, after 8 signature bytes, 4 length bytes and 4 type bytes. The
    // height follows at offset 20.
    std::memcpy(&huge[16], side, 4);
    std::memcpy(&huge[20], side, 4);
    PngDecoder decoder;
    MemoryImageSource memory{huge.data(), huge.size()};
    EXPECT_FALSE(decoder.SetSource(&MemoryImageSource::Read, &memory));
    EXPECT_EQ(0u, decoder.GetWidth());

    EXPECT_TRUE(IsDecodableImageSize(8192, 8192, 8192));
    EXPECT_FALSE(IsDecodableImageSize(8193, 1, 8192));
    // 2^32 times 2^32 is 2^64, which wraps to 0 in 64 bits, so a check on the product alone would
    // let this size through.
    EXPECT_FALSE(IsDecodableImageSize(0x100000000ull, 0x100000000ull, 0xFFFFFFFFu));
    // Both sides are below the given limit here, so the refusal has to come from a bound on the
    // total: 65536 x 65536 is 2^32 pixels, which no longer fits in 32 bits.
    EXPECT_FALSE(IsDecodableImageSize(65536, 65536, 0xFFFFFFFFu));
}

// The engine has no block compressor: a hint for a device that samples format 12 keeps the pixels
// as RGBA32 and reports success.
TEST(ImageLoad, CompressionHintKeepsRGBAData)
{
    // Reports DXT5 as the one supported format, to steer the format choice LoadImage makes when it
    // gets a compression hint.
    struct CompressingDevice : ImageLoadTargetImage
    {
        bool SupportsTextureFormat(int32_t format) const override { return format == kTexFormatDXT5; }
    };
    const std::vector<uint8_t> png = WritePlainPNG(3, 2, PNG_COLOR_TYPE_RGB, 8, kRGBTopFirst);
    CompressingDevice target;
    ASSERT_TRUE(LoadImage(target, png.data(), png.size(), 2));
    const Image& image = target.GetImage();
    ASSERT_EQ(kTexFormatRGBA32, image.GetFormat());
    // The first pixel in memory is the bottom left one, so it comes from the PNG's second row,
    // with opaque alpha added at the end.
    const uint8_t expected[4] = {100, 110, 120, 255};
    EXPECT_EQ(0, std::memcmp(expected, image.GetImageData(), 4));

    // The same file and hint with a target lacking the override give ARGB32, so the RGBA32 result
    // above depends on what the device says it supports.
    ImageLoadTargetImage plain;
    ASSERT_TRUE(LoadImage(plain, png.data(), png.size(), 2));
    EXPECT_EQ(kTexFormatARGB32, plain.GetImage().GetFormat());
}

TEST(ImageLoad, SameSizeAndFormatReusesTheTexture)
{
    // Counts the InitTexture calls and forwards them, so loading works as usual while the test
    // sees how often a texture is created.
    struct Counting : ImageLoadTargetImage
    {
        int creations = 0;
        bool InitTexture(int32_t width, int32_t height, int32_t format, bool mips) override
        {
            ++creations;
            return ImageLoadTargetImage::InitTexture(width, height, format, mips);
        }
    };
    const std::vector<uint8_t> png = WritePlainPNG(3, 2, PNG_COLOR_TYPE_RGB, 8, kRGBTopFirst);
    Counting target;
    ASSERT_TRUE(LoadImage(target, png.data(), png.size()));
    ASSERT_TRUE(LoadImage(target, png.data(), png.size()));
    // The first load creates the texture. The second has the same size and format and must write
    // into the existing one, so the count stays at 1.
    EXPECT_EQ(1, target.creations);
}

TEST(ImageEncode, AlphaFormatsEncodeAsRGBAOthersAsRGBBottomRowLast)
{
    struct Case
    {
        int32_t format;
        uint32_t pngFormat;
    };
    const Case cases[] = {{kTexFormatRGB24, PNG_FORMAT_RGB},
                          {kTexFormatRGB565, PNG_FORMAT_RGB},
                          {kTexFormatRGBA32, PNG_FORMAT_RGBA},
                          {kTexFormatARGB32, PNG_FORMAT_RGBA},
                          {kTexFormatAlpha8, PNG_FORMAT_RGBA}};
    for (const Case& c : cases)
    {
        // Bottom row (row 0) white and opaque, top row black and clear.
        Image rgba(2, 2, kTexFormatRGBA32);
        rgba.ClearImage(ColorRGBA32{0, 0, 0, 0});
        // 8 bytes are the two RGBA pixels of one row, so the top row keeps the zeros from
        // ClearImage.
        std::memset(rgba.GetRowPtr(0), 255, 8);
        Image image(2, 2, c.format);
        // The blit converts the pattern into the format under test, so one source serves the
        // formats with and without alpha.
        ImageReference::BlitImage(rgba, image, kBlitCopy);
        dynamic_array<uint8_t> png;
        ASSERT_TRUE(EncodeImageToPNG(image, png)) << c.format;
        const DecodedReference decoded = ReadReferencePNG(png);
        EXPECT_EQ(c.pngFormat, decoded.format) << c.format;
        ASSERT_EQ(2u, decoded.height);
        const size_t channels = decoded.format == PNG_FORMAT_RGBA ? 4 : 3;
        // The file's last row is the image's bottom row (alpha, or red without alpha).
        const size_t channel = channels - 1;
        // The picture is 2 pixels wide, so the file's second row starts at 2 * channels. RGBA
        // reads index 8 + 3 = 11, its alpha; RGB reads 6 + 2 = 8, the third channel. White and
        // black are the same in each colour channel, so one is enough.
        EXPECT_EQ(255, decoded.pixels[2 * channels + channel]) << c.format;
        EXPECT_EQ(0, decoded.pixels[channel]) << c.format;
    }

    dynamic_array<uint8_t> jpg;
    Image rgba(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(EncodeImageToJPG(rgba, jpg));
    JpegDecoder decoder;
    MemoryImageSource memory{jpg.data(), jpg.size()};
    ASSERT_TRUE(decoder.SetSource(&MemoryImageSource::Read, &memory));
    EXPECT_EQ(8u, decoder.GetWidth());

    LogCapture log;
    dynamic_array<uint8_t> none;
    // An empty reference must make both encoders return false and leave the output array without
    // bytes.
    EXPECT_FALSE(EncodeImageToPNG(ImageReference(), none));
    EXPECT_FALSE(EncodeImageToJPG(ImageReference(), none));
    EXPECT_TRUE(none.empty());
}

// The filter type byte in front of every row of a PNG's image data (the IDAT chunks inflated).
std::vector<uint8_t> RowFilterTypes(const dynamic_array<uint8_t>& png, uint32_t rowBytes, uint32_t rows)
{
    std::vector<uint8_t> deflated;
    // Starts after the 8-byte signature. A chunk is 4 length bytes, 4 type bytes, the data and 4
    // checksum bytes, so it takes 12 + length bytes, and a remainder under 12 cannot hold another.
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                                uint32_t(png[at + 3]);
        // The IDAT chunks together carry one zlib stream that may be split at any byte, so their
        // data is joined before inflating.
        if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0)
            deflated.insert(deflated.end(), png.data() + at + 8, png.data() + at + 8 + length);
        at += 12 + length;
    }
    // Each row is stored as one filter byte plus its pixel bytes. 40 RGBA pixels make 161 bytes a
    // row, or 3864 bytes for 24 rows.
    std::vector<uint8_t> inflated(size_t(rowBytes + 1) * rows);
    uLongf size = uLongf(inflated.size());
    // The inflated size must match exactly, otherwise the row offsets below would be wrong. The
    // empty result then fails the caller's check for 24 entries.
    if (uncompress(inflated.data(), &size, deflated.data(), uLong(deflated.size())) != Z_OK || size != inflated.size())
        return {};
    std::vector<uint8_t> types;
    for (uint32_t row = 0; row < rows; ++row)
        types.push_back(inflated[size_t(row) * (rowBytes + 1)]);
    return types;
}

// Every level and filter keeps the pixels; a single filter is the one every row names; the same
// image and options give the same bytes; without options the encoder keeps level 1 with the adaptive
// filter.
TEST(ImageEncode, CompressionLevelsAndRowFiltersKeepThePixels)
{
    Image source(40, 24, kTexFormatRGBA32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
        {
            uint8_t* p = source.GetRowPtr(y) + x * 4;
            // The left half of each row is flat in red and the right half is a ramp, while the
            // other channels vary in their own ways, so the row filters get different kinds of
            // data to work on.
            p[0] = uint8_t(x < 20 ? 200 : x * 5);
            p[1] = uint8_t(y * 9);
            p[2] = uint8_t((x * y) & 0xff);
            p[3] = uint8_t(255 - y);
        }
    // The lambda returns a value, so it uses EXPECT_TRUE: the ASSERT macros contain a plain return
    // and compile only in functions returning void.
    const DecodedReference expected = [&]
    {
        dynamic_array<uint8_t> png;
        EXPECT_TRUE(EncodeImageToPNG(source, png));
        return ReadReferencePNG(png);
    }();
    ASSERT_EQ(40u * 24u * 4u, expected.pixels.size());
    const PNGRowFilter filters[] = {kPNGFilterNone, kPNGFilterSub, kPNGFilterUp, kPNGFilterAverage,
                                    kPNGFilterPaeth, kPNGFilterAdaptive};
    // -3 and 12 lie outside zlib's levels 0 to 9. Encoding must still succeed with them and keep
    // the pixels.
    for (int32_t level : {-3, 0, 1, 6, 9, 12})
        for (PNGRowFilter filter : filters)
        {
            const PNGEncodeOptions options{level, filter};
            dynamic_array<uint8_t> png, again;
            ASSERT_TRUE(EncodeImageToPNG(source, png, options)) << level << " " << filter;
            ASSERT_TRUE(EncodeImageToPNG(source, again, options));
            // The sizes are compared first, so memcmp does not read past the shorter array.
            EXPECT_TRUE(png.size() == again.size() && std::memcmp(png.data(), again.data(), png.size()) == 0)
                << level << " " << filter;
            EXPECT_EQ(expected.pixels, ReadReferencePNG(png).pixels) << level << " " << filter;
            const std::vector<uint8_t> types = RowFilterTypes(png, 40 * 4, 24);
            ASSERT_EQ(24u, types.size()) << level << " " << filter;
            // The adaptive filter may choose differently for each row, so for it only the number
            // of rows is checked.
            if (filter != kPNGFilterAdaptive)
            {
                // This relies on the enum values of the single filters being equal to the type
                // bytes PNG stores in front of the rows.
                EXPECT_EQ(std::vector<uint8_t>(24, uint8_t(filter)), types) << level << " " << filter;
            }
        }

    dynamic_array<uint8_t> plain, adaptive;
    ASSERT_TRUE(EncodeImageToPNG(source, plain));
    ASSERT_TRUE(EncodeImageToPNG(source, adaptive, PNGEncodeOptions{1, kPNGFilterAdaptive}));
    EXPECT_TRUE(plain.size() == adaptive.size() && std::memcmp(plain.data(), adaptive.data(), plain.size()) == 0);
    dynamic_array<uint8_t> fast;
    ASSERT_TRUE(EncodeImageToPNG(source, fast, kFastPNGEncodeOptions));
    EXPECT_EQ(std::vector<uint8_t>(24, uint8_t(kPNGFilterNone)), RowFilterTypes(fast, 40 * 4, 24));
}

TEST(ImageEncode, PngAndJpegRoundTripThroughLoadImage)
{
    Image source(33, 17, kTexFormatRGBA32);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
        {
            uint8_t* p = source.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 13);
            p[2] = uint8_t(x + y);
            p[3] = uint8_t(255 - x);
        }
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(source, png));
    ImageLoadTargetImage target;
    ASSERT_TRUE(LoadImage(target, png.data(), png.size()));
    Image back(33, 17, kTexFormatRGBA32);
    // The load gives ARGB32, so the blit reorders the channels to match the source before the
    // bytes are compared.
    ImageReference::BlitImage(target.GetImage(), back, kBlitCopy);
    // PNG is lossless, so all 33 * 4 * 17 = 2244 bytes must match, alpha included.
    EXPECT_EQ(0, std::memcmp(source.GetImageData(), back.GetImageData(), 33 * 4 * 17));

    // Grey JPEG (one colour across): within a few steps per channel after the round trip.
    source.ClearImage(ColorRGBA32{120, 120, 120, 255});
    dynamic_array<uint8_t> jpg;
    ASSERT_TRUE(EncodeImageToJPG(source, jpg, 95));
    ASSERT_TRUE(LoadImage(target, jpg.data(), jpg.size()));
    // 99 is the 33 * 3 bytes of an RGB row. Index 100 is row 1, byte 1, and going through
    // GetRowPtr keeps any row padding out of the comparison.
    for (int i = 0; i < 33 * 17 * 3; ++i)
        ASSERT_NEAR(120, target.GetImage().GetRowPtr(i / 99)[i % 99], 3) << i;
}

TEST(ImageDecoder, UnsupportedDestinationFormatsAndShortRowsFail)
{
    const std::vector<uint8_t> png = WritePlainPNG(3, 2, PNG_COLOR_TYPE_RGB, 8, kRGBTopFirst);
    uint8_t pixels[64] = {};
    struct Case
    {
        int32_t format, rowBytes;
        bool ok;
    };
    // A row of 3 pixels at 4 bytes needs 12. RGB24 is refused for its format although 12 bytes
    // would hold its 9, and RGBA32 is refused for being one byte short. The BGRA32 case comes last
    // because the checks after the loop read the pixels it leaves behind.
    const Case cases[] = {
        {kTexFormatRGB24, 12, false}, {kTexFormatRGBA32, 11, false}, {kTexFormatBGRA32, 12, true}};
    for (const Case& c : cases)
    {
        PngDecoder decoder;
        MemoryImageSource memory{png.data(), png.size()};
        ASSERT_TRUE(decoder.SetSource(&MemoryImageSource::Read, &memory));
        EXPECT_EQ(c.ok, decoder.Decode(pixels, c.rowBytes, false, c.format)) << c.format;
        EXPECT_EQ(!c.ok, decoder.HasError());
    }
    // BGRA, top row first.
    EXPECT_EQ(30, pixels[0]);
    // The PNG's first pixel {10, 20, 30} appears as 30, 20, 10, 255: passing false to Decode keeps
    // the top row first, and BGRA swaps red and blue.
    EXPECT_EQ(20, pixels[1]);
    EXPECT_EQ(10, pixels[2]);
    EXPECT_EQ(255, pixels[3]);
}
} // namespace
