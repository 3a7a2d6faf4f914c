/*
 * Drives Texture2D through creation, pixel access, upload and unloading against a device that
 * stores each upload instead of drawing it. A test sets the graphics capabilities it needs,
 * creates a texture, writes pixels, calls Apply, then compares the recorded ids, sizes, formats
 * and bytes with values worked out by hand. The capabilities, the master texture limit and the
 * device registration are global state, so the fixture sets them up before each test and puts them
 * back afterwards. Capabilities have to be changed before the call that reads them, which is
 * creation in some tests and Apply in others.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/UploadRecordingDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The upload-recording device, filling read-backs with 0x77.
class UploadDevice : public UploadRecordingDevice
{
public:
    explicit UploadDevice(int32_t renderer) : UploadRecordingDevice(renderer) {}
    // The base call comes first so that the request is logged as text, which the ReadPixels test
    // looks up. The fill then gives the destination pixels a value that a new, zeroed texture does
    // not have.
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destinationX, int32_t destinationY) override
    {
        RecordingGfxDevice::ReadbackImage(image, x, y, width, height, destinationX, destinationY);
        // Clipping to the destination rectangle keeps the fill inside the area that was asked for,
        // so pixels around it still show whether the caller's arithmetic was right.
        ImageReference target = image.ClipImage(destinationX, destinationY, width, height);
        // The fill goes row by row through GetRowPtr, so it does not depend on rows being tightly
        // packed. At 4 bytes per pixel a 40-pixel row sets 160 bytes.
        for (int32_t row = 0; row < target.GetHeight(); ++row)
            std::memset(target.GetRowPtr(row), 0x77,
                        size_t(target.GetWidth()) * size_t(GetBytesFromTextureFormat(target.GetFormat())));
        // Success is reported whatever the base call returned, so the caller goes on as if real
        // pixels had arrived.
        return true;
    }
};

class Texture2DTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the rest of SetUp and the test body, but TearDown still runs.
        // The member pointers start as null so that deleting them is harmless in that case.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        // 2 is the unrestricted setting that the tests start from; those about restricted devices
        // lower it to 1 themselves.
        caps.npotSupport = 2;
        caps.maxTextureSize = 4096;
        m_Device = SK_NEW(UploadDevice, kMemGfxDevice)(kGfxRendererOpenGLES3x);
        // The device is registered in two places, as the engine service and as the real device,
        // and TearDown has to undo both.
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
    }
    // The order matters: the engine stops while the device still exists, then both registrations
    // go, and the device is deleted last, when nothing refers to it.
    void TearDown() override
    {
        // The limit is static and would carry over into the next test. Passing false changes it
        // without asking for a reload of live textures.
        Texture::SetMasterTextureLimit(0, false);
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Global;
        // The memory label has to be the one the device was allocated with.
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
    }
    // Produces the object, resets it and then initializes it. The caller owns the result and ends
    // it with DestroyObjectImmediate. A refused creation is only a non-fatal failure, because
    // ASSERT macros cannot be used in a function that returns a value.
    Texture2D* Make(int32_t width, int32_t height, int32_t format, bool mipMaps)
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(width, height, format, mipMaps ? kTextureCreateMipMaps : 0u));
        return texture;
    }
    // Level 0 pixels of a 4-byte texture.
    static std::vector<uint8_t> Pixel(Texture2D& texture, int32_t x, int32_t y)
    {
        ImageReference view;
        EXPECT_TRUE(texture.ExtractImage(view, 0, 0));
        // The pixel size comes from the view's format, so the number of bytes returned follows the
        // format. They come in storage order, without conversion to a common channel order.
        const uint8_t* p = view.GetRowPtr(y) + x * GetBytesFromTextureFormat(view.GetFormat());
        // The bytes are copied out, so a result stays as it was when the texture is written again.
        return std::vector<uint8_t>(p, p + GetBytesFromTextureFormat(view.GetFormat()));
    }

    UploadDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
};

TEST_F(Texture2DTest, RestrictedDevicesKeepOddSizesWithoutMipMapsAndPadAnUnscaledCopyWithThem)
{
    // Support is lowered before Make because the data size is already checked right after
    // creation, ahead of any upload.
    GetGraphicsCaps().npotSupport = 1;
    // Without mip maps a 100 x 60 texture keeps its size: one upload, to the main id.
    Texture2D* plain = Make(100, 60, kTexFormatRGB24, false);
    EXPECT_EQ(plain->GetDataWidth(), 100);
    EXPECT_EQ(plain->GetDataHeight(), 60);
    plain->Apply(false, false);
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    EXPECT_EQ(m_Device->uploads[0].textureID, plain->GetTextureID());
    EXPECT_EQ(m_Device->uploads[0].width, 100);
    EXPECT_EQ(m_Device->uploads[0].flags, kTextureUploadCreate | kTextureUploadReadable);
    EXPECT_FALSE(plain->HasUnscaledCopy());
    DestroyObjectImmediate(plain);

    // With mip maps it becomes 128 x 64: the main id gets the rescaled pixels, the second id the
    // unscaled ones with their last column and row repeated, and the render side samples the copy.
    m_Device->uploads.clear();
    // The upload list was emptied just before, so the indices 0 and 1 used below belong to this
    // texture.
    Texture2D* mipped = Make(100, 60, kTexFormatRGB24, true);
    EXPECT_EQ(mipped->GetDataWidth(), 128);
    EXPECT_EQ(mipped->GetDataHeight(), 64);
    ImageReference level0;
    ASSERT_TRUE(mipped->ExtractImage(level0, 0, 0));
    // Each pixel stores its own column and row, so any uploaded pixel tells which source position
    // it came from. Both fit in a byte, as 99 and 59 are the largest. Only the 100 x 60 area is
    // written, not the whole 128 x 64 level.
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 100; ++x)
        {
            uint8_t* p = level0.GetRowPtr(y) + x * 3;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 200;
        }
    // The base class version is called by name because the plain GetTextureID returns the second
    // id once the unscaled copy exists, as checked further down.
    const int32_t mainID = mipped->Texture::GetTextureID();
    mipped->Apply(false, false);
    ASSERT_EQ(m_Device->uploads.size(), 2u);
    // These references point into the recorded list. They stay usable because nothing more is
    // uploaded before the test ends.
    const UploadDevice::Upload& scaled = m_Device->uploads[0];
    const UploadDevice::Upload& padded = m_Device->uploads[1];
    EXPECT_EQ(scaled.textureID, mainID);
    EXPECT_EQ(padded.textureID, mipped->GetSecondTextureID());
    EXPECT_NE(padded.textureID, mainID);
    for (const UploadDevice::Upload* upload : {&scaled, &padded})
    {
        EXPECT_EQ(upload->width, 128);
        EXPECT_EQ(upload->height, 64);
        EXPECT_EQ(upload->format, kTexFormatRGB24);
        // 128, 64, 32, 16, 8, 4, 2 and 1 make eight levels; the longer side sets the count.
        EXPECT_EQ(upload->mipCount, 8);
    }
    // Unlike the single upload of the plain texture, the padded copy does not carry the readable
    // flag.
    EXPECT_EQ(padded.flags, kTextureUploadCreate);
    EXPECT_TRUE(mipped->HasUnscaledCopy());
    EXPECT_EQ(mipped->GetTextureID(), mipped->GetSecondTextureID());
    // The texel size follows the 100 columns asked for, not the 128 that are stored.
    EXPECT_FLOAT_EQ(mipped->GetTexelSizeX(), 1.0f / 100.0f);
    // The copy: pixels as they were, then column 99 and row 59 repeated.
    auto at = [](const UploadDevice::Upload& upload, int32_t x, int32_t y)
    {
        // Level 0 lies at the start of the upload with tightly packed rows of 128 x 3 = 384 bytes.
        // Pixel (10, 20) therefore starts at (20 x 128 + 10) x 3 = 7710.
        const uint8_t* p = upload.bytes.data() + (size_t(y) * 128 + size_t(x)) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(padded, 10, 20), (std::vector<int>{10, 20, 200}));
    EXPECT_EQ(at(padded, 127, 20), (std::vector<int>{99, 20, 200}));
    EXPECT_EQ(at(padded, 50, 63), (std::vector<int>{50, 59, 200}));
    // The corner lies outside the source in both directions, so it takes the last column and the
    // last row together.
    EXPECT_EQ(at(padded, 127, 63), (std::vector<int>{99, 59, 200}));
    // The rescaled image stretches the same pixels over the whole 128 x 64 (the last position,
    // 127 truncated steps of 99 / 127, lies just short of pixel 99 and truncates to 98).
    EXPECT_EQ(at(scaled, 0, 0), (std::vector<int>{0, 0, 200}));
    EXPECT_EQ(at(scaled, 127, 63), (std::vector<int>{98, 58, 200}));
    // Positions are truncated, not rounded: 64 x 99 / 127 is 49.9 and gives 49, and 32 x 59 / 63
    // is 29.97 and gives 29.
    EXPECT_EQ(at(scaled, 64, 32), (std::vector<int>{49, 29, 200}));
    DestroyObjectImmediate(mipped);
}

// Blocks cover 4 x 4 pixels, so 30 pixels need 8 blocks and the side grows to 32. The stored size
// then differs from the requested one even though the device has no size restriction, which again
// leads to two uploads.
TEST_F(Texture2DTest, BlockCompressedSidesRoundUpToWholeBlocks)
{
    // A 30 x 30 texture of 8-byte blocks is 32 x 32 on a fully capable device.
    Texture2D* texture = Make(30, 30, kTexFormatDXT1, false);
    EXPECT_EQ(texture->GetDataWidth(), 32);
    EXPECT_EQ(texture->GetDataHeight(), 32);
    // Its blocks are opaque white.
    SharedTextureData& data = const_cast<SharedTextureData&>(*texture->GetTextureData());
    // 32 x 32 pixels are 8 x 8 = 64 blocks.
    for (size_t block = 0; block < 64; ++block)
    {
        uint8_t* p = data.GetRawData() + block * 8;
        // The first two bytes of a DXT1 block are its first colour in RGB565, and 0xFFFF is white.
        // Pixels whose index is 0 take this colour.
        p[0] = p[1] = 0xFF;
    }
    texture->Apply(false, false);
    ASSERT_EQ(m_Device->uploads.size(), 2u);
    // Main id: decoded and rescaled to RGBA32; second id: the blocks, padded with zero blocks.
    EXPECT_EQ(m_Device->uploads[0].format, kTexFormatRGBA32);
    EXPECT_EQ(m_Device->uploads[0].width, 32);
    // The first decoded pixel is enough to show that the blocks went through the decoder: the 5
    // and 6 bit maxima expand to 255.
    EXPECT_EQ(
        std::vector<uint8_t>(m_Device->uploads[0].bytes.begin(), m_Device->uploads[0].bytes.begin() + 4),
        (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(m_Device->uploads[1].format, kTexFormatDXT1);
    // 64 blocks of 8 bytes give 512 bytes, a single level without a mip chain.
    EXPECT_EQ(m_Device->uploads[1].bytes.size(), 64u * 8u);
    EXPECT_EQ(m_Device->uploads[1].bytes[0], 0xFF);
    DestroyObjectImmediate(texture);
}

TEST_F(Texture2DTest, CreationChecksItsArgumentsAndKeepsThePreviousStateWhenRefused)
{
    // 16384 is accepted although the fixture's device limit is 4096. Creation has its own bound,
    // and the device limit only takes effect at the upload.
    Texture2D* texture = Make(16384, 1, kTexFormatAlpha8, false);
    EXPECT_EQ(texture->GetWidth(), 16384);
    LogCapture log;
    EXPECT_FALSE(texture->InitTexture(16385, 1, kTexFormatAlpha8, 0));
    EXPECT_TRUE(log.Contains("Texture has out of range width / height"));
    EXPECT_FALSE(texture->InitTexture(4, -1, kTexFormatAlpha8, 0));
    // 37 is not a valid format at all, whereas the half format below is valid but switched off for
    // this device. The two cases give different messages.
    EXPECT_FALSE(texture->InitTexture(4, 4, 37, 0));
    EXPECT_TRUE(log.Contains("TextureFormat is invalid!"));
    GetGraphicsCaps().supportsTextureFormat[kTexFormatRHalf] = false;
    EXPECT_FALSE(texture->InitTexture(4, 4, kTexFormatRHalf, 0));
    EXPECT_TRUE(log.Contains("TextureFormat 15 is not supported on this platform"));
    // After four refusals both the texture's own width and that of its pixel store are still those
    // of the first creation, so a refusal must come before either is replaced.
    EXPECT_EQ(texture->GetWidth(), 16384);
    EXPECT_EQ(texture->GetTextureData()->GetWidth(), 16384);
    // Sizes the 32-bit store cannot hold fail without a message.
    log.Clear();
    // Both sides are within range, but the first level alone takes 16384 x 16384 x 16 = 4294967296
    // bytes, one more than 32 bits can hold, even before the mip chain is added.
    EXPECT_FALSE(texture->InitTexture(16384, 16384, kTexFormatRGBAFloat, kTextureCreateMipMaps));
    EXPECT_TRUE(log.Messages().empty());
    DestroyObjectImmediate(texture);
}

TEST_F(Texture2DTest, LevelsTooLargeForTheDeviceAreSkippedAndAnUploadableNothingBecomesOnePixel)
{
    GetGraphicsCaps().maxTextureSize = 64;
    // Without a mip chain there is no smaller level to fall back to, so none of the pixels can be
    // uploaded.
    Texture2D* single = Make(128, 128, kTexFormatRGBA32, false);
    single->Apply(false, false);
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    EXPECT_EQ(m_Device->uploads[0].width, 1);
    EXPECT_EQ(m_Device->uploads[0].height, 1);
    // The one-pixel replacement has a format of its own and does not take over the RGBA32 of the
    // texture.
    EXPECT_EQ(m_Device->uploads[0].format, kTexFormatARGB32);
    EXPECT_EQ(m_Device->uploads[0].mipCount, 1);
    EXPECT_EQ(m_Device->uploads[0].bytes, (std::vector<uint8_t>{0xff, 0x80, 0x80, 0xff}));
    // With a mip chain the first level that fits is uploaded with the levels below it.
    Texture2D* chain = Make(128, 128, kTexFormatRGBA32, true);
    chain->Apply(false, false);
    // The list still holds the upload of the first texture, so the entry is looked up by id. The
    // null check that follows has to be fatal because the pointer is used right after it.
    const UploadDevice::Upload* upload = m_Device->Last(chain->GetTextureID());
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->width, 64);
    // Level 0 of the eight is skipped, which leaves 64, 32, 16, 8, 4, 2 and 1.
    EXPECT_EQ(upload->mipCount, 7);
    // These levels hold 5461 pixels, which at 4 bytes each is 21844 bytes.
    EXPECT_EQ(upload->bytes.size(), size_t(ComputeMipChainSize(64, 64, kTexFormatRGBA32, 7)));
    DestroyObjectImmediate(single);
    DestroyObjectImmediate(chain);
}

TEST_F(Texture2DTest, TheMasterTextureLimitSkipsTopLevelsDownToEightByEight)
{
    // The limit is set before any texture exists, so there is nothing to reload and false is
    // enough.
    Texture::SetMasterTextureLimit(2, false);
    Texture2D* texture = Make(32, 16, kTexFormatRGBA32, true);
    texture->Apply(false, false);
    // Skipping two levels would leave 8 x 4: one level is skipped.
    EXPECT_EQ(m_Device->Last(texture->GetTextureID())->width, 16);
    EXPECT_EQ(m_Device->Last(texture->GetTextureID())->height, 8);
    // A texture that is already below 8 x 8 skips nothing, whatever the limit says.
    Texture2D* small = Make(4, 4, kTexFormatRGBA32, true);
    small->Apply(false, false);
    EXPECT_EQ(m_Device->Last(small->GetTextureID())->width, 4);
    DestroyObjectImmediate(texture);
    DestroyObjectImmediate(small);
}

TEST_F(Texture2DTest, SetPixelWrapsOrClampsByTheWrapMode)
{
    Texture2D* texture = Make(4, 4, kTexFormatRGBA32, false);
    texture->SetWrapMode(kTexWrapRepeat);
    // Column -1 wraps to 3 in a width of 4. The untouched pixel at column 0 shows that it was not
    // clamped instead.
    texture->SetPixel(0, -1, 0, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Pixel(*texture, 3, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(*texture, 0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    texture->SetWrapMode(kTexWrapClamp);
    // With clamping, column -1 becomes 0 and row 5 becomes 3, the last one.
    texture->SetPixel(0, -1, 5, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(Pixel(*texture, 0, 3), (std::vector<uint8_t>{0, 255, 0, 255}));
    // Channels outside 0..1 are clamped and rounded.
    texture->SetPixel(0, 1, 1, ColorRGBAf(1.2f, 0.5f, -0.1f, 1.0f));
    // 1.2 is cut to 1 and gives 255, 0.5 x 255 = 127.5 rounds up to 128, and -0.1 is cut to 0.
    EXPECT_EQ(Pixel(*texture, 1, 1), (std::vector<uint8_t>{255, 128, 0, 255}));
    LogCapture log;
    // The first argument is the image index, and a 2D texture has image 0 only.
    texture->SetPixel(1, 0, 0, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(log.Contains("SetPixel called on an undefined image (valid values are 0 - 0"));
    DestroyObjectImmediate(texture);
}

TEST_F(Texture2DTest, PixelBlocksAreCheckedAndCopied)
{
    Texture2D* texture = Make(4, 4, kTexFormatRGBA32, true);
    // SetPixels32 with a count other than the level's pixels changes nothing.
    std::vector<ColorRGBA32> colors(16, ColorRGBA32(9, 8, 7, 6));
    // Pixel (2, 2) would have been covered by 15 colours too, so its staying zero shows that the
    // whole call is dropped and not just shortened.
    texture->SetPixels32(0, colors.data(), 15);
    EXPECT_EQ(Pixel(*texture, 2, 2), (std::vector<uint8_t>{0, 0, 0, 0}));
    texture->SetPixels32(0, colors.data(), 16);
    EXPECT_EQ(Pixel(*texture, 2, 2), (std::vector<uint8_t>{9, 8, 7, 6}));
    // Float blocks in and out, with the rectangle checks.
    const ColorRGBAf block[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
    // The block covers columns 2 and 3 of rows 1 and 2, so it touches the right edge exactly
    // without crossing it.
    texture->SetPixels(2, 1, 2, 2, 4, block);
    ColorRGBAf out[4];
    // The comparison can be exact because 0 and 1 become 0 and 255 in a byte channel and come back
    // unchanged.
    ASSERT_TRUE(texture->GetPixels(2, 1, 2, 2, 0, 0, out));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], block[i]) << i;
    LogCapture log;
    // Columns 3 and 4 are asked for, but the last column is 3.
    texture->SetPixels(3, 0, 2, 2, 4, block);
    EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds"));
    texture->SetPixels(0, 0, 2, 2, 3, block);
    EXPECT_TRUE(log.Contains("Array size must be at least width*height"));
    // Both axes are out of range here. The expected text quotes the rows, which also tells it
    // apart from the earlier message still held in the log.
    EXPECT_FALSE(texture->GetPixels(-1, 3, 2, 2, 0, 0, out));
    EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds (3 + 2 > 4)"));
    // A 4 x 4 chain has the levels 0 to 2, so 5 does not exist.
    texture->SetPixels(0, 0, 1, 1, 1, block, 5);
    EXPECT_TRUE(log.Contains("Invalid mip level"));
    // Level 1 is 2 x 2.
    texture->SetPixels(0, 0, 2, 2, 4, block, 1);
    // Pixel (1, 1) of the 2 x 2 level is number 1 x 2 + 1 = 3 in row order, hence the comparison
    // with the last block entry.
    ASSERT_TRUE(texture->GetPixels(1, 1, 1, 1, 1, 0, out));
    EXPECT_EQ(out[0], block[3]);
    DestroyObjectImmediate(texture);
}

TEST_F(Texture2DTest, ReadPixelsChecksItsRectangleAndClipsTheSource)
{
    Texture2D* texture = Make(64, 32, kTexFormatRGBA32, false);
    LogCapture log;
    // The arguments are the image, the source position and size, and then the destination.
    // Destination column 64 is the first one outside a 64-pixel row.
    texture->ReadPixels(0, 0, 0, 10, 10, 64, 0, false, false);
    EXPECT_TRUE(log.Contains("Trying to read pixels out of bounds"));
    texture->ReadPixels(0, 0, 0, -1, 10, 0, 0, false, false);
    EXPECT_TRUE(log.Contains("Negative read pixels rectangle width|height"));
    texture->ReadPixels(1, 0, 0, 10, 10, 0, 0, false, false);
    EXPECT_TRUE(log.Contains("ReadPixels called on undefined image 1 (valid values are 0 - 0"));
    // The three refusals above have to happen before the device is asked for anything.
    EXPECT_EQ(m_Device->CountOf("ReadbackImage"), 0u);
    // A source rectangle from x = -10, 50 wide, reads 40 pixels from x = 0.
    texture->ReadPixels(0, -10, 0, 50, 8, 4, 2, false, false);
    // Cutting 10 columns off the left of the source does not move the destination: it stays at
    // column 4 and is not shifted to 14.
    EXPECT_EQ(m_Device->Find("ReadbackImage").back(), "ReadbackImage(0,0,40,8,4,2)");
    EXPECT_EQ(Pixel(*texture, 4, 2), (std::vector<uint8_t>{0x77, 0x77, 0x77, 0x77}));
    // 40 pixels from column 4 end at column 43, so 44 is the first one left alone.
    EXPECT_EQ(Pixel(*texture, 44, 2), (std::vector<uint8_t>{0, 0, 0, 0}));
    // The width is cut to what lies right of the destination.
    texture->ReadPixels(0, 0, 0, 64, 4, 60, 0, false, false);
    // From column 60 only 64 - 60 = 4 columns remain.
    EXPECT_EQ(m_Device->Find("ReadbackImage").back(), "ReadbackImage(0,0,4,4,60,0)");
    Texture2D* packed = Make(8, 8, kTexFormatRGB565, false);
    packed->ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
    EXPECT_TRUE(log.Contains("Unsupported texture format for ReadPixels"));
    DestroyObjectImmediate(texture);
    DestroyObjectImmediate(packed);
}

TEST_F(Texture2DTest, ApplyWithNoLongerReadableDropsTheStoreAndLocksTheTexture)
{
    // Two textures are kept side by side so that the limit change can be seen to reach one and
    // pass over the other.
    Texture2D* locked = Make(8, 8, kTexFormatRGBA32, false);
    Texture2D* readable = Make(8, 8, kTexFormatRGBA32, false);
    readable->Apply(false, false);
    locked->Apply(false, true);
    EXPECT_EQ(locked->GetTextureData(), nullptr);
    EXPECT_FALSE(locked->IsReadable());
    // With the store gone there are no pixels left for another upload. A reload would lose the
    // image, which is why the limit change below has to leave this texture alone.
    EXPECT_FALSE(locked->CanReload());
    EXPECT_TRUE(locked->IsUploaded());
    EXPECT_NE(readable->GetTextureData(), nullptr);
    // A master texture limit change reloads the readable texture only.
    m_Device->recorded.clear();
    m_Device->uploads.clear();
    // Passing true asks for the reload, which deletes the device texture first and then uploads it
    // again.
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(m_Device->Find("DeleteTexture"),
              (std::vector<std::string>{"DeleteTexture(" + std::to_string(readable->GetTextureID()) + ")"}));
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    EXPECT_EQ(m_Device->uploads[0].textureID, readable->GetTextureID());
    // Unloading spares a locked texture unless forced.
    locked->UnloadFromDevice(false);
    EXPECT_TRUE(locked->IsUploaded());
    // Forcing gives up the device copy, which was the only one left.
    locked->UnloadFromDevice(true);
    EXPECT_FALSE(locked->IsUploaded());
    DestroyObjectImmediate(locked);
    DestroyObjectImmediate(readable);
}

TEST_F(Texture2DTest, PixelAccessWithoutPixelsIsRefusedOnceByText)
{
    Texture2D* locked = Make(4, 4, kTexFormatRGBA32, false);
    locked->SetName("locked");
    locked->Apply(false, true);
    LogCapture log;
    locked->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    locked->SetPixel(0, 1, 0, ColorRGBAf(1, 1, 1, 1));
    // Both calls produce the same text, so the second is not logged. This is counted before the
    // other texture adds its own error.
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_TRUE(log.Contains(
        "Texture 'locked' is not readable, the texture memory can not be accessed from scripts."));
    // A width of 0 passes creation; only the later pixel access is refused, with a message that
    // names the texture and its size.
    Texture2D* empty = Make(0, 4, kTexFormatRGBA32, false);
    empty->SetName("empty");
    ColorRGBAf out[1];
    EXPECT_FALSE(empty->GetPixels(0, 0, 1, 1, 0, 0, out));
    EXPECT_TRUE(log.Contains("Texture 'empty' is degenerate (dimensions 0x4)"));
    DestroyObjectImmediate(locked);
    DestroyObjectImmediate(empty);
}

TEST_F(Texture2DTest, MipMapsAreRebuiltFromTheFirstLevelAndEncodingNeedsPixels)
{
    Texture2D* texture = Make(2, 2, kTexFormatRGBA32, true);
    std::vector<ColorRGBA32> colors = {
        {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}};
    texture->SetPixels32(0, colors.data(), 4);
    texture->Apply(true, false);
    ImageReference level1;
    ASSERT_TRUE(texture->ExtractImage(level1, 0, 1));
    // The average of 0, 255, 0 and 255 is 127.5. The tolerance accepts either way of rounding it.
    EXPECT_NEAR(level1.GetImageData()[0], 127, 1);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(texture->EncodeToPNG(png));
    // The PNG signature is 8 bytes long, so a larger size means that data follows it. Its second
    // byte is the letter P.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    Texture2D* compressed = Make(4, 4, kTexFormatDXT5, false);
    LogCapture log;
    EXPECT_FALSE(compressed->EncodeTo(png, 1, 75));
    EXPECT_TRUE(log.Contains(
        "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"));
    // Nothing is checked after this call; a mip rebuild asked of a compressed 2D texture just has
    // to return.
    compressed->Apply(true, false);
    DestroyObjectImmediate(texture);
    DestroyObjectImmediate(compressed);
}
} // namespace
