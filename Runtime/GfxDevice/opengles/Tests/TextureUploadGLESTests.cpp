/*
 * Checks which GL format a texture upload ends up in and which texels reach GL. The first test
 * asks GetUploadFormatGLES directly with hand-built capabilities; the others push small images
 * through a device, then inspect the texture record, the captured console or log text, or the
 * texels read back through a framebuffer. A format is made unsupported by clearing its capability
 * flag, which has to happen before the upload, since that is when the fallback is chosen. The
 * helpers that issue raw GL calls end with InvalidateState, because the device did not see those
 * binding changes. Expected texels come from the CPU decoders or from patterns that encode face,
 * layer, slice and level.
 */
#include <gtest/gtest.h>
#include "Runtime/Image/TextureDecompression.h"
#include <algorithm>
#include <vector>
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "TestSupport/RequireGLESDisplay.h"

// Needs no GL context: the choice depends on nothing but the capabilities filled in here and the
// format number.
TEST(TextureUploadGLES, UnsampleableFormatsAreStoredAsSupportedOnes)
{
    struct Case
    {
        int32_t format;
        // Formats flagged as sampleable for this case; the others are cleared first.
        std::vector<int32_t> supported;
        bool desktop;
        int32_t stored;
    };
    // Each row reads format, supported formats, desktop level, stored format. Format 6 shows the
    // order of preference: it stays 6 when 6 is supported, becomes 20 when just 20 is, and falls
    // back to 4 when neither is. Format 24 likewise prefers itself, then 17, then 4.
    const Case cases[] = {
        {5, {}, false, 4},     {2, {}, false, 13}, {8, {}, false, 3},     {6, {6}, false, 6},
        {6, {20}, false, 20},  {6, {}, false, 4},  {14, {14}, false, 14}, {14, {}, false, 4},
        {24, {17}, false, 17}, {24, {}, false, 4}, {24, {24}, false, 24}, {12, {}, false, 4},
        {12, {12}, false, 12}, {30, {}, false, 4}, {1, {}, true, 4},      {1, {}, false, 1},
        {3, {}, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        GraphicsCaps caps;
        // Starts from no support at all, so that a row's result cannot depend on the defaults of
        // GraphicsCaps.
        for (bool& supported : caps.supportsTextureFormat)
            supported = false;
        for (int32_t format : c.supported)
            caps.supportsTextureFormat[format] = true;
        // Matters for format 1 in this table: with no swizzle it is stored as 4 at desktop level
        // but stays 1 otherwise.
        caps.isDesktopLevel = c.desktop;
        caps.gles.textureSwizzleSupport = 0;
        EXPECT_EQ(GetUploadFormatGLES(caps, c.format), c.stored);
    }
}

namespace
{
// Adds texture readback to the device fixture. A framebuffer is used because OpenGL ES has no
// glGetTexImage.
class TextureUploadGLESTest : public GLESDeviceTest
{
protected:
    // The RGBA bytes of level 0 of a texture, read through a framebuffer.
    std::vector<uint8_t> ReadTexture(GLuint texture, int width, int height)
    {
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // The 0xEE fill makes a failed read visible: glReadPixels leaves the buffer untouched on
        // an error, and the comparison then fails instead of matching zeros.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xEE);
        // Row 0 of the attachment is the first row uploaded, so the result has the same row order
        // as the source data and needs no flip.
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        // The framebuffer was bound behind the device's back, so whatever it remembers about GL
        // state must be dropped before its next call.
        m_Device->InvalidateState();
        return pixels;
    }
};
} // namespace

// Every valid compressed format has a decoder; the crunched formats are no valid texture format
// and are refused before anything is decoded or uploaded.
TEST_F(TextureUploadGLESTest, ACrunchedTextureIsRefusedBeforeDecoding)
{
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT1Crunched] = false;
    // 8 x 8 texels are four DXT1 blocks of 8 bytes, so 32 bytes is the full size and a short
    // buffer cannot be the reason for the refusal.
    const std::vector<uint8_t> compressed(32, 0xAB);
    ConsoleCapture console;
    m_Device->UploadTexture2D(900, kTexDim2D, compressed.data(), uint32_t(compressed.size()), 8, 8,
                              kTexFormatDXT1Crunched, 1, 0, 0, 0);
    EXPECT_NE(console.Text().find("OpenGL ES: texture of format 28 (8 x 8 x 1) cannot be uploaded"),
              std::string::npos);
    // The decoding path announces itself with this word in the other tests, so its absence shows
    // that the refusal came first.
    EXPECT_EQ(console.Text().find("decompressing"), std::string::npos);
    m_Device->DeleteTexture(900);
}

TEST_F(TextureUploadGLESTest, ATCAndBC7WithoutDeviceSupportAreDecodedToRGBA)
{
    // ATC (never on Mesa) and BC7 turned off: what the decoders give for the same blocks.
    ASSERT_FALSE(GetGraphicsCaps().supportsTextureFormat[kTexFormatATC_RGBA8]);
    GetGraphicsCaps().supportsTextureFormat[kTexFormatBC7] = false;
    // Four 4 x 4 blocks of 16 bytes cover the 8 x 8 image in both formats.
    std::vector<uint8_t> blocks(4 * 16);
    // The factor 29 is odd, so the 64 values modulo 256 are all different (7, 36, 65, ...) and a
    // swapped or misplaced block changes the result.
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 29 + 7);
    const std::pair<int32_t, int32_t> cases[] = {{kTexFormatATC_RGBA8, 903}, {kTexFormatBC7, 904}};
    for (auto [format, id] : cases)
    {
        // The reference is produced by the decoder itself. This test therefore checks the path
        // from decoder to GL, not whether the decoder is right.
        std::vector<uint8_t> expected(8 * 8 * 4);
        ASSERT_TRUE(
            DecompressNativeTextureFormat(format, 8, 8, blocks.data(), blocks.size(), 8, 8, expected.data()));
        ConsoleCapture console;
        m_Device->UploadTexture2D(id, kTexDim2D, blocks.data(), uint32_t(blocks.size()), 8, 8, format, 1, 0,
                                  0, 0);
        // Matches the part of the warning that both formats share, as the text in front of it
        // names the format family.
        EXPECT_NE(console.Text().find("texture format is not supported, decompressing texture"),
                  std::string::npos);
        EXPECT_EQ(ReadTexture(GLuint(m_Device->GetNativeTexturePointer(id)), 8, 8), expected) << format;
        m_Device->DeleteTexture(id);
    }
}

TEST_F(TextureUploadGLESTest, PVRTCAndDXTWithoutDeviceSupportAreDecodedToRGBA)
{
    // PVRTC (never on Mesa): what the decoder gives for the same blocks.
    ASSERT_FALSE(GetGraphicsCaps().supportsTextureFormat[kTexFormatPVRTC_RGBA4]);
    // At 4 bits per pixel an 8 x 8 image takes 32 bytes, that is four 8-byte blocks.
    std::vector<uint8_t> pvrtc(4 * 8);
    for (size_t i = 0; i < pvrtc.size(); ++i)
        pvrtc[i] = uint8_t(i * 29 + 7);
    std::vector<uint8_t> expected(8 * 8 * 4);
    ASSERT_TRUE(DecodePVRTCImage(pvrtc.data(), pvrtc.size(), 8, 8, false, expected.data(), 8, 8));
    ConsoleCapture console;
    m_Device->UploadTexture2D(901, kTexDim2D, pvrtc.data(), uint32_t(pvrtc.size()), 8, 8,
                              kTexFormatPVRTC_RGBA4, 1, 0, 0, 0);
    // Comparing the whole text also proves that the warning is printed once and that nothing else
    // is logged.
    EXPECT_EQ(console.Text(), "WARNING: PVRTC texture format is not supported, decompressing texture\n");
    EXPECT_EQ(ReadTexture(GLuint(m_Device->GetNativeTexturePointer(901)), 8, 8), expected);
    m_Device->DeleteTexture(901);

    // DXT5 on a context without S3TC: RGBA bytes as decoded, none swapped. Colour c0 red, alpha
    // end points 255 and 0 with index 0 (alpha 255) everywhere.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT5] = false;
    // The first 8 bytes are alpha, the last 8 colour. Bytes 0x00, 0xF8 form the little-endian
    // RGB565 value 0xF800, whose five red bits are all set and expand to 255.
    const std::vector<uint8_t> dxt5 = {255, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0, 0, 0, 0, 0, 0};
    m_Device->UploadTexture2D(902, kTexDim2D, dxt5.data(), uint32_t(dxt5.size()), 4, 4, kTexFormatDXT5, 1, 0,
                              0, 0);
    const std::vector<uint8_t> pixels = ReadTexture(GLuint(m_Device->GetNativeTexturePointer(902)), 4, 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + long(i), pixels.begin() + long(i) + 4),
                  (std::vector<uint8_t>{255, 0, 0, 255}))
            << i / 4;
    m_Device->DeleteTexture(902);
}

// Formats 11 and 12 decoded on the CPU: the decoder already gives bytes in R, G, B, A order, so
// the texels reach GL as decoded, with no per-pixel byte reordering (which would turn each pixel
// into A, B, G, R). Colour and alpha differ in every byte so that any reordering shows.
TEST_F(TextureUploadGLESTest, DXT3AndDXT5DecodedOnTheCpuKeepTheDecodersChannelOrder)
{
    struct Case
    {
        int32_t format;
        std::vector<uint8_t> block;
        // The alpha byte that each pixel of the block decodes to.
        uint8_t alpha;
    };
    // Colour block: c0 = pure blue (0x001F), c1 = 0, every index 0. DXT3: explicit 4-bit alpha 8
    // (136) for every pixel; DXT5: alpha end points 128 and 0, every index 0 (128).
    const std::vector<uint8_t> colour = {0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0};
    // Each byte holds two 4-bit alphas, so 8 bytes cover the 16 pixels. A 4-bit value expands by a
    // factor of 17: 8 * 17 = 136.
    std::vector<uint8_t> dxt3(8, 0x88);
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    std::vector<uint8_t> dxt5 = {128, 0, 0, 0, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), colour.begin(), colour.end());
    const Case kCases[] = {{kTexFormatDXT3, dxt3, 136}, {kTexFormatDXT5, dxt5, 128}};
    for (const Case& c : kCases)
    {
        GetGraphicsCaps().supportsTextureFormat[c.format] = false;
        std::vector<uint8_t> decoded(4 * 4 * 4);
        ASSERT_TRUE(DecompressTextureImage(c.format, kTexFormatRGBA32, 4, 4, c.block.data(), c.block.size(),
                                           4, 4, decoded.data()));
        // Pins the decoder's output to fixed bytes first. Without this, the comparison further
        // down would still pass if decoder and upload agreed on a wrong order.
        ASSERT_EQ((std::vector<uint8_t>{0, 0, 255, c.alpha}),
                  std::vector<uint8_t>(decoded.begin(), decoded.begin() + 4))
            << "the decoder's own order, format " << c.format;
        ConsoleCapture console;
        // A separate id per format keeps the two passes from sharing a texture.
        const int32_t id = 910 + c.format;
        m_Device->UploadTexture2D(id, kTexDim2D, c.block.data(), uint32_t(c.block.size()), 4, 4, c.format, 1,
                                  0, 0, 0);
        EXPECT_NE(console.Text().find("is not supported, decompressing texture"), std::string::npos)
            << console.Text();
        EXPECT_EQ(ReadTexture(GLuint(m_Device->GetNativeTexturePointer(id)), 4, 4), decoded)
            << "format " << c.format;
        m_Device->DeleteTexture(id);
    }
}

namespace
{
// Runs with extra command-line options and restores the previous command line.
class ScopedOptions
{
public:
    // Takes the options without a program name. The strings are not copied, so they must outlive
    // the object, as literals do. The previous count and array are saved by the initialisers,
    // before SetupArgv replaces them.
    explicit ScopedOptions(std::vector<const char*> options)
        : m_PreviousArgc(GetArgc()), m_PreviousArgv(GetArgv()), m_Argv(std::move(options))
    {
        // Index 0 of an argument vector is the program name, so a placeholder goes there and the
        // options start at index 1.
        m_Argv.insert(m_Argv.begin(), "test");
        SetupArgv(int32_t(m_Argv.size()), m_Argv.data());
    }
    ~ScopedOptions() { SetupArgv(m_PreviousArgc, m_PreviousArgv); }

private:
    int32_t m_PreviousArgc;
    const char* const* m_PreviousArgv;
    // A member rather than a local, so that the array handed to SetupArgv stays valid until the
    // destructor has put the previous one back.
    std::vector<const char*> m_Argv;
};

// The RGBA bytes of a level of a cube face or array layer.
std::vector<uint8_t> ReadImage(GfxDeviceGLES& device, GLuint texture, GLenum faceTarget, int layer, int level,
                               int width, int height)
{
    GLEntryPointsGLES& gl = device.Dispatch().gl;
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // A face target of 0 selects attachment by layer, used for 2D arrays, cubemap arrays and 3D
    // slices. A plain cubemap passes its face target instead, and the layer is then ignored.
    if (faceTarget == 0)
        gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, level, layer);
    else
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, faceTarget, texture, level);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xEE);
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    device.InvalidateState();
    return pixels;
}

// Levels of RGBA32 data for `images` images of size x size with `mips` levels each; every texel of
// image i, level j holds (i * 16 + j, 1, 2, 3). Images are `stride` bytes apart.
std::vector<uint8_t> LayeredRGBA(int images, int size, int mips, size_t& stride)
{
    // Sums the tightly packed levels of one image. For size 4 and 3 levels that is 4 * 4 * 4 + 2 *
    // 2 * 4 + 1 * 1 * 4 = 84 bytes. The caller passes this value on as the bytes per face or
    // layer.
    stride = 0;
    for (int j = 0; j < mips; ++j)
        stride += size_t(std::max(size >> j, 1)) * size_t(std::max(size >> j, 1)) * 4;
    std::vector<uint8_t> data(stride * size_t(images));
    for (int i = 0; i < images; ++i)
    {
        uint8_t* out = data.data() + stride * size_t(i);
        for (int j = 0; j < mips; ++j)
        {
            // The clamp keeps a level at least one texel wide when there are more levels than
            // halvings.
            const int side = std::max(size >> j, 1);
            for (int p = 0; p < side * side; ++p, out += 4)
            {
                // Identifies image and level in one byte, which stays unambiguous for up to 16
                // images of up to 16 levels. Image 11, level 0 gives 176.
                out[0] = uint8_t(i * 16 + j);
                out[1] = 1;
                out[2] = 2;
                out[3] = 3;
            }
        }
    }
    return data;
}

// Builds the expected contents of a uniformly filled image, to compare with what the read helpers
// return.
std::vector<uint8_t> Texels(int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> texels;
    for (int i = 0; i < count; ++i)
        texels.insert(texels.end(), {r, g, b, a});
    return texels;
}
} // namespace

TEST_F(TextureUploadGLESTest, ARGB32IsConvertedToRGBA32)
{
    // Two pixels of ARGB32: (A, R, G, B) in memory.
    const std::vector<uint8_t> argb = {0xFF, 0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60,
                                       0xFF, 0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60};
    m_Device->UploadTexture2D(910, kTexDim2D, argb.data(), uint32_t(argb.size()), 2, 2, 5, 1, 0, 0, 0);
    const TextureRecordGLES* record = GetTextureTableGLES().Find(910);
    ASSERT_NE(record, nullptr);
    // The record must describe what is stored, format 4, and not the format 5 that was passed in.
    EXPECT_EQ(record->formatRow, GLEnumTablesGLES::TextureFormatRow(4));
    const std::vector<uint8_t> rgba = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80,
                                       0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80};
    EXPECT_EQ(ReadTexture(record->name, 2, 2), rgba);

    // A rectangle of ARGB32 into the texture is converted as well.
    const std::vector<uint8_t> one = {0x7F, 0xA0, 0xB0, 0xC0};
    // Replaces the single texel at x = 1, y = 1 of level 0. In a 2 x 2 image that is texel 3, so
    // its bytes start at offset 12 of the readback.
    m_Device->UploadTextureSubData2D(910, one.data(), uint32_t(one.size()), 0, 1, 1, 1, 1, 5, 0);
    const std::vector<uint8_t> after = ReadTexture(record->name, 2, 2);
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 12, after.end()),
              (std::vector<uint8_t>{0xA0, 0xB0, 0xC0, 0x7F}));
    m_Device->DeleteTexture(910);
}

TEST_F(TextureUploadGLESTest, DataShorterThanItsLevelsIsRefused)
{
    // Level 0 needs 64 bytes and level 1 needs 16, so 80 are required and 79 are given.
    const std::vector<uint8_t> pixels(4 * 4 * 4 + 2 * 2 * 4 - 1, 0x55); // one byte short of two levels
    LogCapture log;
    m_Device->UploadTexture2D(915, kTexDim2D, pixels.data(), uint32_t(pixels.size()), 4, 4, 4, 2, 0, 0, 0);
    EXPECT_TRUE(log.Contains("is too short"));
    // A 2 x 2 rectangle in format 4 takes 2 * 2 * 4 = 16 bytes. The vector holds more than that,
    // so the refusal must come from the size argument.
    m_Device->UploadTextureSubData2D(915, pixels.data(), 15, 0, 0, 0, 2, 2, 4, 0);
    EXPECT_TRUE(log.Contains("needs 16 bytes, 15 given"));
    m_Device->DeleteTexture(915);
}

TEST_F(TextureUploadGLESTest, ACubemapWalksEveryFaceAndLevel)
{
    size_t faceBytes = 0;
    const std::vector<uint8_t> data = LayeredRGBA(6, 4, 3, faceBytes);
    // The size argument covers one face with its levels, 84 bytes here, not the whole buffer.
    // Faces follow each other at that distance.
    m_Device->UploadTextureCube(920, data.data(), uint32_t(faceBytes), 4, 4, 3, 0, 0);
    const TextureRecordGLES* record = GetTextureTableGLES().Find(920);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dimension, kTexDimCube);
    EXPECT_EQ(record->depth, 6);
    EXPECT_EQ(record->mipCount, 3);
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 3; ++level)
        {
            SCOPED_TRACE(testing::Message() << "face " << face << ", level " << level);
            const int side = 4 >> level;
            // The six face targets are consecutive GL constants starting at positive X, which is
            // also the order of the faces in the data.
            EXPECT_EQ(ReadImage(*m_Device, record->name, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0,
                                level, side, side),
                      Texels(side * side, uint8_t(face * 16 + level), 1, 2, 3));
        }
    m_Device->DeleteTexture(920);
}

TEST_F(TextureUploadGLESTest, ATextureArrayAllocatesStorageThenWalksLayersAndLevels)
{
    size_t layerBytes = 0;
    const std::vector<uint8_t> data = LayeredRGBA(4, 8, 4, layerBytes);
    // One layer holds levels of 8, 4, 2 and 1 texels a side: 256 + 64 + 16 + 4 = 340 bytes.
    m_Device->UploadTexture2DArray(925, data.data(), uint32_t(layerBytes), 8, 8, 4, 4, 4, 0, 0);
    const TextureRecordGLES* record = GetTextureTableGLES().Find(925);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dimension, kTexDim2DArray);
    EXPECT_EQ(record->depth, 4);
    EXPECT_EQ(record->mipCount, 4);
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, record->name);
    GLint immutable = 0;
    // GL reports this flag as true for storage allocated with the glTexStorage calls and false for
    // glTexImage, so it tells how the array was allocated.
    gl.glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    EXPECT_EQ(immutable, GL_TRUE);
    m_Device->InvalidateState();
    for (int layer = 0; layer < 4; ++layer)
        for (int level = 0; level < 4; ++level)
        {
            SCOPED_TRACE(testing::Message() << "layer " << layer << ", level " << level);
            const int side = 8 >> level;
            EXPECT_EQ(ReadImage(*m_Device, record->name, 0, layer, level, side, side),
                      Texels(side * side, uint8_t(layer * 16 + level), 1, 2, 3));
        }
    // GL holds an error flag until it is queried, so a check at the end can also catch an error
    // raised by an earlier call.
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    m_Device->DeleteTexture(925);
}

TEST_F(TextureUploadGLESTest, BC6HWithoutDeviceSupportIsStoredAsHalfFloats)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsTextureFormat[24] = false;
    // Format 17 has to be available for this case: the first test shows that format 24 goes to 4
    // when neither 24 nor 17 is supported.
    ASSERT_TRUE(caps.supportsTextureFormat[17]);
    const std::vector<uint8_t> blocks(16 * 4, 0x3C);
    ConsoleCapture console;
    m_Device->UploadTexture2D(930, kTexDim2D, blocks.data(), uint32_t(blocks.size()), 8, 8, 24, 1, 0, 0, 0);
    EXPECT_EQ(console.Text(), "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n");
    const TextureRecordGLES* record = GetTextureTableGLES().Find(930);
    ASSERT_NE(record, nullptr);
    // The decoded texels are not compared here; the stored format and the absence of a GL error
    // are what this test establishes.
    EXPECT_EQ(record->formatRow, GLEnumTablesGLES::TextureFormatRow(17));
    EXPECT_EQ(m_Device->Dispatch().gl.glGetError(), GLenum(GL_NO_ERROR));
    m_Device->DeleteTexture(930);
}

TEST_F(TextureUploadGLESTest, ETC2WithoutExtensionsIsDecodedInSoftware)
{
    // An OpenGL ES 2.0 device with every extension off cannot sample ETC2.
    SK_DELETE(m_Device, kMemGfxDevice);
    m_Device = nullptr;
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
    // Must exist before the device is created, and stays in force until the test returns.
    ScopedOptions options({"-no-extensions"});
    m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES20));
    ASSERT_NE(m_Device, nullptr);
    ASSERT_EQ(m_Device->GetContextLevel(), kGLLevelES20);
    ASSERT_FALSE(GetGraphicsCaps().supportsTextureFormat[45]);

    // Differential mode: the left half decodes to (134, 2, 2), the right half to (158, 2, 2).
    const std::vector<uint8_t> block = {0x83, 0x00, 0x00, 0x02, 0, 0, 0, 0};
    ConsoleCapture console;
    m_Device->UploadTexture2D(940, kTexDim2D, block.data(), uint32_t(block.size()), 4, 4, 45, 1, 0, 0, 0);
    EXPECT_EQ(console.Text(), "WARNING: ETC2 texture format is not supported, decompressing texture\n");
    const TextureRecordGLES* record = GetTextureTableGLES().Find(940);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->formatRow, GLEnumTablesGLES::TextureFormatRow(4));
    const std::vector<uint8_t> pixels = ReadTexture(record->name, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const uint8_t* p = pixels.data() + (y * 4 + x) * 4;
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4),
                      (std::vector<uint8_t>{uint8_t(x < 2 ? 134 : 158), 2, 2, 255}));
        }
    m_Device->DeleteTexture(940);
}

TEST_F(TextureUploadGLESTest, ACubemapArrayStoresSixFacesPerCube)
{
    // The context is OpenGL ES 3.2 underneath: cubemap arrays work once the tables name their target.
    GetGraphicsCaps().hasCubeArrayTextures = true;
    // The tables are built from the capabilities, so they have to be initialised again after the
    // flag changes and before the upload.
    m_Device->Dispatch().tables.Init(GetGraphicsCaps());
    size_t faceBytes = 0;
    const std::vector<uint8_t> data = LayeredRGBA(12, 4, 1, faceBytes);
    // Takes the number of cubes, 2, while the size argument is still that of one face: 4 * 4 * 4 =
    // 64 bytes.
    m_Device->UploadTextureCubeArray(935, data.data(), uint32_t(faceBytes), 2, 4, 4, 1, 0, 0);
    const TextureRecordGLES* record = GetTextureTableGLES().Find(935);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dimension, kTexDimCubeArray);
    EXPECT_EQ(record->depth, 12);
    const auto levelParameter =
        reinterpret_cast<PFNGLGETTEXLEVELPARAMETERIVPROC>(GetGLESProcAddress("glGetTexLevelParameteriv"));
    ASSERT_NE(levelParameter, nullptr);
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_CUBE_MAP_ARRAY, record->name);
    GLint depth = 0;
    // For a cubemap array GL counts depth in layer-faces, so two cubes give 12, the same number
    // the record keeps.
    levelParameter(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_TEXTURE_DEPTH, &depth);
    EXPECT_EQ(depth, 12);
    m_Device->InvalidateState();
    // The first and last face of each cube: 0 and 5 belong to cube 0, 6 and 11 to cube 1. Their
    // red values are 0, 80, 96 and 176.
    for (int layer : {0, 5, 6, 11})
    {
        SCOPED_TRACE(testing::Message() << "layer " << layer);
        EXPECT_EQ(ReadImage(*m_Device, record->name, 0, layer, 0, 4, 4),
                  Texels(16, uint8_t(layer * 16), 1, 2, 3));
    }
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    m_Device->DeleteTexture(935);
}

TEST_F(TextureUploadGLESTest, UncompressedFormatsAreStoredInTheirUploadFormatWithItsSwizzle)
{
    ASSERT_EQ(GetGraphicsCaps().gles.textureSwizzleSupport, 2);
    struct Case
    {
        int32_t format;
        std::vector<uint8_t> pixel;  // one source pixel, repeated over 2 x 2
        std::vector<uint8_t> stored; // the first stored pixel as RGBA bytes
        // Where the sampler takes red and alpha from.
        GLint swizzleRed, swizzleAlpha;
    };
    // Traced for ARGB4444: bytes 0x42, 0xF8 are the little-endian value 0xF842, so A = F, R = 8, G
    // = 4, B = 2, and each digit doubles to a byte. Alpha8 keeps its value in the red channel, and
    // the swizzle makes red sample as zero and alpha as the stored 0x77.
    const Case cases[] = {
        {2, {0x42, 0xF8}, {0x88, 0x44, 0x22, 0xFF}, GL_RED, GL_ALPHA},               // ARGB4444 -> RGBA4444
        {8, {0x30, 0x20, 0x10}, {0x10, 0x20, 0x30, 0xFF}, GL_RED, GL_ONE},           // BGR24 -> RGB24
        {14, {0x30, 0x20, 0x10, 0x80}, {0x30, 0x20, 0x10, 0x80}, GL_BLUE, GL_ALPHA}, // BGRA32, swizzled
        {1, {0x77}, {0x77, 0x00, 0x00, 0xFF}, GL_ZERO, GL_RED},                      // Alpha8 as red
    };
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        std::vector<uint8_t> source;
        for (int i = 0; i < 4; ++i)
            source.insert(source.end(), c.pixel.begin(), c.pixel.end());
        m_Device->UploadTexture2D(950, kTexDim2D, source.data(), uint32_t(source.size()), 2, 2, c.format, 1,
                                  0, 0, 0);
        const TextureRecordGLES* record = GetTextureTableGLES().Find(950);
        ASSERT_NE(record, nullptr);
        // Framebuffer reads ignore the texture swizzle, so this shows the stored channels. That is
        // why BGRA32 comes back with its source bytes in place while its red swizzle points at
        // blue.
        const std::vector<uint8_t> pixels = ReadTexture(record->name, 2, 2);
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), c.stored);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, record->name);
        GLint red = 0, alpha = 0;
        gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, &red);
        gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, &alpha);
        EXPECT_EQ(red, c.swizzleRed);
        EXPECT_EQ(alpha, c.swizzleAlpha);
        m_Device->InvalidateState();
        EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
        // The id is used again by the next case, so the texture is removed inside the loop.
        m_Device->DeleteTexture(950);
    }
}

TEST_F(TextureUploadGLESTest, A3DTextureTakesEveryLevelWithItsSlices)
{
    ASSERT_TRUE(GetGraphicsCaps().has3DTextures);
    // 4 x 4 x 4 with 2 levels: level 0 has four 4 x 4 slices, level 1 two 2 x 2 slices; every texel
    // of level j, slice k holds (j * 16 + k, 1, 2, 3).
    std::vector<uint8_t> data;
    // Slices are nested inside levels, the reverse of the array layout, where each layer carries
    // its own chain of levels.
    for (int level = 0; level < 2; ++level)
    {
        const int side = 4 >> level;
        for (int slice = 0; slice < side; ++slice)
        {
            const std::vector<uint8_t> texels = Texels(side * side, uint8_t(level * 16 + slice), 1, 2, 3);
            data.insert(data.end(), texels.begin(), texels.end());
        }
    }
    // Here the size is that of the whole buffer: 4 slices of 64 bytes and 2 slices of 16 bytes,
    // 288 in all.
    m_Device->UploadTexture3D(960, data.data(), uint32_t(data.size()), 4, 4, 4, 4, 2, 0);
    const TextureRecordGLES* record = GetTextureTableGLES().Find(960);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dimension, kTexDim3D);
    EXPECT_EQ(record->depth, 4);
    EXPECT_EQ(record->mipCount, 2);
    // The slice count halves with the level, unlike the layers of an array, so level 1 has just
    // slices 0 and 1, with red values 16 and 17.
    for (int level = 0; level < 2; ++level)
        for (int slice = 0; slice < (4 >> level); ++slice)
        {
            SCOPED_TRACE(testing::Message() << "level " << level << ", slice " << slice);
            const int side = 4 >> level;
            EXPECT_EQ(ReadImage(*m_Device, record->name, 0, slice, level, side, side),
                      Texels(side * side, uint8_t(level * 16 + slice), 1, 2, 3));
        }
    EXPECT_EQ(m_Device->Dispatch().gl.glGetError(), GLenum(GL_NO_ERROR));
    m_Device->DeleteTexture(960);
}
