// Files a few bytes long that claim gigabytes or minutes of the image libraries: the decoders stay
// within their memory and scan bounds and refuse cleanly.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/LogCapture.h"

namespace
{
void AppendBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}

void AppendPngChunk(std::vector<uint8_t>& bytes, const char* type, const std::vector<uint8_t>& data)
{
    AppendBigEndian(bytes, uint32_t(data.size()));
    const size_t typeStart = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    AppendBigEndian(bytes, uint32_t(crc32(0, bytes.data() + typeStart, uInt(bytes.size() - typeStart))));
}

// A 1 x 1 RGB header, then a chunk of the type whose length field claims 2^31 - 1 bytes, then as
// many bytes of a keyword and text as make the file 105 bytes long.
std::vector<uint8_t> PngClaimingAHugeChunk(const char* type)
{
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendPngChunk(bytes, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, PNG_COLOR_TYPE_RGB, 0, 0, 0});
    AppendBigEndian(bytes, 0x7FFFFFFFu);
    bytes.insert(bytes.end(), type, type + 4);
    const char keyword[] = "Comment";
    bytes.insert(bytes.end(), keyword, keyword + sizeof(keyword));
    while (bytes.size() < 105)
        bytes.push_back('x');
    return bytes;
}

bool HoldsErrorPicture(const ImageLoadTargetImage& target)
{
    const Image& image = target.GetImage();
    return image.GetWidth() == 8 && image.GetHeight() == 8 && image.GetFormat() == kTexFormatRGB24 &&
           std::memcmp(image.GetImageData(), GetErrorPicturePixels(), 8 * 8 * 3) == 0;
}

TEST(ImageDecoderLimits, PngChunksClaimingGigabytesAreRefusedWithinTheLibraryMemoryLimit)
{
    // The chunks libpng reads whole into a block of the claimed length, one it decompresses, and
    // one it does not know.
    const char* const types[] = {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "pCAL", "sCAL", "iCCP", "vxLd"};
    for (const char* type : types)
    {
        const std::vector<uint8_t> file = PngClaimingAHugeChunk(type);
        ASSERT_EQ(105u, file.size());
        PngDecoder decoder;
        MemoryImageSource memory{file.data(), file.size()};
        EXPECT_FALSE(decoder.SetSource(&MemoryImageSource::Read, &memory)) << type;
        EXPECT_TRUE(decoder.HasError()) << type;
        EXPECT_EQ(0, std::strncmp("Read Error", decoder.GetErrorText(), 10)) << decoder.GetErrorText();
        EXPECT_GT(decoder.GetLibraryPeakBytes(), 0u) << type;
        EXPECT_LE(decoder.GetLibraryPeakBytes(), PngLibraryMemoryLimit(kDefaultMaxImageSide)) << type;

        LogCapture log;
        ImageLoadTargetImage target;
        EXPECT_FALSE(LoadImage(target, file.data(), file.size())) << type;
        EXPECT_TRUE(log.Contains("LoadImage: the PNG data could not be read (Read Error")) << type;
        EXPECT_TRUE(HoldsErrorPicture(target)) << type;
    }
    // The bound is small against the memory of the image it allows.
    EXPECT_LT(PngLibraryMemoryLimit(8192), uint64_t(4) << 20);
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The widest image the device takes, interlaced RGBA at 16 bits a channel with a gamma, holding a
// plain text and a compressed text that inflates to 16 MiB.
std::vector<uint8_t> WidestPngWithTexts()
{
    constexpr uint32_t kWidth = 8192, kHeight = 2;
    std::vector<uint16_t> row(kWidth * 4);
    for (uint32_t x = 0; x < kWidth; ++x)
        for (uint32_t c = 0; c < 4; ++c)
            row[x * 4 + c] = uint16_t(((x * 37 + c * 4099) & 0xFF) * 0x0101);
    std::string comment(16u << 20, 'z');
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_write_fn(png, &bytes, AppendPngBytes, nullptr);
        png_set_IHDR(png, info, kWidth, kHeight, 16, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_gAMA(png, info, 0.5);
        png_text texts[2] = {};
        texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[0].key = const_cast<char*>("Title");
        texts[0].text = const_cast<char*>("widest");
        texts[1].compression = PNG_TEXT_COMPRESSION_zTXt;
        texts[1].key = const_cast<char*>("Comment");
        texts[1].text = comment.data();
        texts[1].text_length = comment.size();
        png_set_text(png, info, texts, 2);
        png_write_info(png, info);
        png_set_swap(png);
        std::vector<png_bytep> rows(kHeight, reinterpret_cast<png_bytep>(row.data()));
        png_write_image(png, rows.data());
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return bytes;
}

TEST(ImageDecoderLimits, TheWidestPngWithLargeTextsDecodesWithinTheLibraryMemoryLimit)
{
    const std::vector<uint8_t> file = WidestPngWithTexts();
    ASSERT_GT(file.size(), 1000u);
    PngDecoder decoder;
    MemoryImageSource memory{file.data(), file.size()};
    ASSERT_TRUE(decoder.SetSource(&MemoryImageSource::Read, &memory)) << decoder.GetErrorText();
    std::vector<uint8_t> pixels(8192 * 2 * 4);
    ASSERT_TRUE(decoder.Decode(pixels.data(), 8192 * 4, false, kTexFormatRGBA32)) << decoder.GetErrorText();
    EXPECT_LE(decoder.GetLibraryPeakBytes(), PngLibraryMemoryLimit(kDefaultMaxImageSide));
    // Alpha is stored linearly; the colour channels went through the gamma.
    EXPECT_EQ((5 * 37 + 3 * 4099) & 0xFF, pixels[5 * 4 + 3]);
}

// A progressive 16 x 16 grey JPEG written by libjpeg.
std::vector<uint8_t> ProgressiveGreyJpeg()
{
    jpeg_compress_struct info = {};
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    uint8_t row[16];
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
            row[x] = uint8_t(x * 16 + y);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The scan headers of a file: markers FF DA outside entropy data (where FF is followed by 00).
int CountJpegScans(const std::vector<uint8_t>& bytes)
{
    int scans = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            ++scans;
    return scans;
}

// The progressive file with empty scans (a DC scan header of the one component and no data) added
// before its end marker until it holds `scans` scans.
std::vector<uint8_t> JpegWithScans(int scans)
{
    std::vector<uint8_t> bytes = ProgressiveGreyJpeg();
    const int written = CountJpegScans(bytes);
    bytes.resize(bytes.size() - 2); // the end-of-image marker
    const uint8_t emptyScan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
    for (int i = written; i < scans; ++i)
        bytes.insert(bytes.end(), emptyScan, emptyScan + sizeof(emptyScan));
    bytes.push_back(0xFF);
    bytes.push_back(0xD9);
    return bytes;
}

TEST(ImageDecoderLimits, JpegsWithMoreScansThanTheBoundAreRefusedBeforeTheExtraScansAreRead)
{
    ASSERT_GT(CountJpegScans(ProgressiveGreyJpeg()), 1);
    struct Case
    {
        int scans;
        bool decodes;
    };
    const Case cases[] = {{kMaxJpegScans, true}, {kMaxJpegScans + 1, false}, {20000, false}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> file = JpegWithScans(c.scans);
        ASSERT_EQ(c.scans, CountJpegScans(file));
        JpegDecoder decoder;
        MemoryImageSource memory{file.data(), file.size()};
        ASSERT_TRUE(decoder.SetSource(&MemoryImageSource::Read, &memory)) << c.scans;
        std::vector<uint8_t> pixels(16 * 16 * 3);
        EXPECT_EQ(c.decodes, decoder.Decode(pixels.data(), 16 * 3, false, kTexFormatRGB24)) << c.scans;
        EXPECT_EQ(c.decodes ? c.scans : kMaxJpegScans + 1, decoder.GetScansRead()) << c.scans;

        LogCapture log;
        ImageLoadTargetImage target;
        EXPECT_EQ(c.decodes, LoadImage(target, file.data(), file.size())) << c.scans;
        if (!c.decodes)
        {
            char message[120];
            std::snprintf(message, sizeof(message),
                          "LoadImage: the JPEG data could not be decoded (JPEG image has more than %d scans)",
                          int(kMaxJpegScans));
            EXPECT_TRUE(log.Contains(message)) << c.scans;
            EXPECT_TRUE(HoldsErrorPicture(target)) << c.scans;
        }
        else
        {
            // The empty scans add nothing: the picture is the one written.
            EXPECT_NEAR(5 * 16 + 15, target.GetImage().GetRowPtr(0)[5 * 3], 8);
        }
    }
}
} // namespace
