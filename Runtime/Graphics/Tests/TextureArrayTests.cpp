// Texture arrays and volume textures: creation checks in their order, new pixels, uploads and when
// the buffers go.
#include <gtest/gtest.h>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Counts the 2D-array uploads (the recording device leaves them to the base).
class ArrayUploadDevice : public RecordingGfxDevice
{
public:
    // Only the number of calls, the slice size and the data address are kept. The address is
    // stored without copying the pixels, so it is no use after the texture frees its buffer.
    void UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t sliceSize, int32_t width,
                              int32_t height, int32_t depth, int32_t format, int32_t mipCount, uint32_t flags,
                              int32_t colorSpace) override
    {
        ++arrayUploads;
        lastSliceSize = sliceSize;
        lastArrayData = data;
    }
    int arrayUploads = 0;
    uint32_t lastSliceSize = 0;
    const uint8_t* lastArrayData = nullptr;
};

// Sets up a device with array and volume support and known limits, which the expected messages
// quote. The tests create bare objects and call InitTexture themselves, so they can also look at
// textures that never had pixels.
class TextureArrayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has2DArrayTextures = true;
        caps.has3DTextures = true;
        // These two limits are small on purpose, so that a size just above them is still cheap to
        // ask for. They appear as 2048 and 64 in the refusal texts.
        caps.maxTextureSize = 2048;
        caps.maxTextureArraySlices = 64;
        m_Device = SK_NEW(ArrayUploadDevice, kMemGfxDevice)();
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
    }
    // The engine stops before the registration and the device go, and the capabilities are reset
    // last because some tests switch features off.
    void TearDown() override
    {
        StopTestEngine();
        delete m_Global;
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
    }

    template <class T> static T* New()
    {
        // The object comes back without pixels, because InitTexture is left to the caller.
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // The one message of a refused creation.
    template <class T>
    static std::string Refusal(int32_t w, int32_t h, int32_t d, int32_t format, bool mipmap = false)
    {
        T* texture = New<T>();
        // Capturing starts after the object exists, so messages from its production are not
        // counted.
        LogCapture log;
        const bool created = texture->InitTexture(w, h, d, format, mipmap);
        // The texture is destroyed before the result is looked at, so none of the return paths
        // leaks it.
        DestroyObjectImmediate(texture);
        // Anything but exactly one message is turned into a descriptive string, so a failing
        // comparison prints what happened instead of reading an empty list.
        if (created || log.Messages().size() != 1)
            return created ? "created" : "messages: " + std::to_string(log.Messages().size());
        return log.Messages()[0].message;
    }

    ArrayUploadDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
};
} // namespace

TEST_F(TextureArrayTest, ArrayCreationChecksInTheirOrder)
{
    EXPECT_EQ(Refusal<Texture2DArray>(256, 256, 0, kTexFormatRGBA32),
              "Texture2DArray has out of range depth (got 0 max supported 64)");
    EXPECT_EQ(Refusal<Texture2DArray>(256, 256, 65, kTexFormatRGBA32),
              "Texture2DArray has out of range depth (got 65 max supported 64)");
    // 4096 is a power of two, so only the range check can refuse it.
    EXPECT_EQ(Refusal<Texture2DArray>(4096, 256, 1, kTexFormatRGBA32),
              "Texture2DArray has out of range width (got 4096 max supported 2048)");
    EXPECT_EQ(Refusal<Texture2DArray>(256, 0, 1, kTexFormatRGBA32),
              "Texture2DArray has out of range height (got 0 max supported 2048)");
    EXPECT_EQ(Refusal<Texture2DArray>(100, 64, 1, 28), "Texture2DArray has non-power of two size")
        << "the size is checked before the format";
    // The same format with a valid size now reaches the format check.
    EXPECT_EQ(Refusal<Texture2DArray>(64, 64, 1, 28), "Invalid texture format (28) for Texture2DArray");
    // Support is switched off last because its check comes before all the others: the very
    // arguments that gave the size message above now give this one.
    GetGraphicsCaps().has2DArrayTextures = false;
    EXPECT_EQ(Refusal<Texture2DArray>(100, 64, 1, 28),
              "Texture2DArray is not supported on this platform/GPU");
}

TEST_F(TextureArrayTest, VolumeCreationChecksInTheirOrder)
{
    // Each side is exactly at the limit and passes. The product, 2048 x 2048 x 2048 = 8589934592
    // bytes at one byte per pixel, is what gets refused.
    EXPECT_EQ(Refusal<Texture3D>(2048, 2048, 2048, kTexFormatAlpha8),
              "Texture3D (2048x2048x2048) is too large, currently up to 2GB is allowed")
        << "8 GB of pixels pass the range check";
    EXPECT_EQ(Refusal<Texture3D>(4096, 1, 1, kTexFormatAlpha8),
              "Texture3D has out of range width / height / depth (4096x1x1, max allowed 2048)");
    EXPECT_EQ(Refusal<Texture3D>(3, 4, 4, 99), "Texture3D has non-power of two size (3x4x4)")
        << "the power of two comes first";
    // A negative depth is not caught by the upper range check and is reported as not being a power
    // of two.
    EXPECT_EQ(Refusal<Texture3D>(4, 4, -4, kTexFormatAlpha8), "Texture3D has non-power of two size (4x4x-4)");
    EXPECT_EQ(Refusal<Texture3D>(4, 4, 4, 99), "Invalid texture format (99) for Texture3D");
    // DXT1 is a valid format, so it gets past the validity check and is refused by a rule of its
    // own.
    EXPECT_EQ(Refusal<Texture3D>(4, 4, 4, kTexFormatDXT1),
              "Texture3D does not support compressed formats (format 10)");
}

TEST_F(TextureArrayTest, NewVolumesReadCDAndNewArraysFF)
{
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    EXPECT_EQ(volume->GetDataSize(), 32u);
    // The fatal check ends the test at the first wrong byte instead of reporting every one of
    // them.
    for (uint32_t i = 0; i < volume->GetDataSize(); ++i)
        ASSERT_EQ(volume->GetPixels()[i], 0xCD) << i;
    Texture2DArray* array = New<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 3, kTexFormatRGBA32, true));
    // A slice holds its whole mip chain: 16, 4 and 1 pixels of 4 bytes are 84 bytes. Slices follow
    // each other, so three of them take 252.
    EXPECT_EQ(array->GetSliceSize(), 4u * (16 + 4 + 1));
    EXPECT_EQ(array->GetDataSize(), array->GetSliceSize() * 3);
    EXPECT_EQ(array->CountMipmaps(), 3);
    for (uint32_t i = 0; i < array->GetDataSize(); ++i)
        ASSERT_EQ(array->GetPixels()[i], 0xFF) << i;
    EXPECT_EQ(array->GetTexelSizeX(), 0.25f);

    // The first layer reaches an image through the blitter.
    Image image(4, 4, kTexFormatRGBA32);
    // The view lies over the image's own memory with rows of 4 x 4 = 16 bytes, so whatever is
    // extracted into it can be read from the image.
    ImageReference view(4, 4, 16, kTexFormatRGBA32, image.GetImageData());
    EXPECT_TRUE(array->ExtractImage(view, 0, false, 0));
    EXPECT_EQ(image.GetImageData()[5], 0xFF);
    DestroyObjectImmediate(volume);
    DestroyObjectImmediate(array);
}

TEST_F(TextureArrayTest, AFailedRecreationKeepsThePreviousPixels)
{
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatAlpha8, false));
    const uint8_t* before = volume->GetPixels();
    LogCapture log;
    EXPECT_FALSE(volume->InitTexture(4096, 4, 4, kTexFormatAlpha8, false));
    // The pointer itself is compared, so the old buffer has to stay in place; an equal copy would
    // not pass.
    EXPECT_EQ(volume->GetPixels(), before);
    EXPECT_EQ(volume->GetWidth(), 4);
    DestroyObjectImmediate(volume);
}

TEST_F(TextureArrayTest, AwakeModeFourWithoutPixelsUploadsNothingAndModeZeroUploads)
{
    Texture3D* volume = New<Texture3D>();
    volume->AwakeFromLoad(4);
    EXPECT_TRUE(m_Device->Find("UploadTexture3D").empty());
    EXPECT_FALSE(volume->IsUploaded());
    // Mode 0 uploads a volume even when it has no pixels, whereas the array below is skipped in
    // the same situation.
    volume->AwakeFromLoad(0);
    ASSERT_EQ(m_Device->Find("UploadTexture3D").size(), 1u) << "uploaded without pixels";
    EXPECT_TRUE(volume->IsUploaded());

    Texture2DArray* array = New<Texture2DArray>();
    array->AwakeFromLoad(0);
    EXPECT_EQ(m_Device->arrayUploads, 0) << "an array without pixels is not uploaded";
    ASSERT_TRUE(array->InitTexture(8, 8, 2, kTexFormatRGBA32, false));
    array->AwakeFromLoad(4);
    EXPECT_EQ(m_Device->arrayUploads, 1) << "pixels upload in any mode";
    // One slice without mip maps is 8 x 8 x 4 = 256 bytes; the depth of 2 is not part of it.
    EXPECT_EQ(m_Device->lastSliceSize, 256u);
    DestroyObjectImmediate(volume);
    DestroyObjectImmediate(array);
}

TEST_F(TextureArrayTest, AVolumeThatIsNotReadableGivesItsPixelsBackAtTheUpload)
{
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, false));
    // Readability has to be off before Apply, since the upload is the moment at which the buffer
    // is released.
    volume->SetIsReadable(false);
    volume->Apply(false);
    EXPECT_EQ(volume->GetPixels(), nullptr);
    EXPECT_EQ(volume->GetDataSize(), 0u);
    EXPECT_FALSE(volume->CanReload()) << "neither pixels nor a file to reload from";

    Texture2DArray* array = New<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 2, kTexFormatRGBA32, false));
    array->SetIsReadable(false);
    array->Apply(false);
    EXPECT_NE(array->GetPixels(), nullptr) << "an array keeps its buffer";
    array->UnloadFromDevice(false);
    EXPECT_FALSE(array->IsUploaded());
    // The volume was uploaded but not unloaded, so this single deletion belongs to the array.
    EXPECT_EQ(m_Device->Find("DeleteTexture").size(), 1u);
    DestroyObjectImmediate(volume);
    DestroyObjectImmediate(array);
}

TEST_F(TextureArrayTest, MipRebuildsOfCompressedFormatsAreRefused)
{
    Texture2DArray* array = New<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(8, 8, 2, kTexFormatDXT1, true));
    LogCapture log;
    array->Apply(true);
    // This check is fatal because the next line reads the first message.
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0].message,
              "Rebuilding mipmaps of compressed 2DArray textures is not supported");

    // An uncompressed array's levels are rebuilt slice by slice from its first level.
    Texture2DArray* plain = New<Texture2DArray>();
    // At one byte per pixel a slice is 4 bytes for level 0 and 1 byte for level 1, 5 in all.
    ASSERT_TRUE(plain->InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    // The pointer is taken once and used again after the rebuild, which therefore has to write
    // into the existing buffer.
    uint8_t* pixels = plain->GetPixels();
    const uint8_t first[4] = {0, 0, 0, 0}, second[4] = {100, 100, 100, 100};
    std::memcpy(pixels, first, 4);
    std::memcpy(pixels + plain->GetSliceSize(), second, 4);
    plain->RebuildMipMaps();
    EXPECT_EQ(pixels[4], 0);
    // 5 + 4 = 9 is the only level 1 byte of the second slice. New arrays are filled with 0xFF, so
    // 0 and 100 can only come from the rebuild, and each slice has used its own first level.
    EXPECT_EQ(pixels[plain->GetSliceSize() + 4], 100);
    DestroyObjectImmediate(array);
    DestroyObjectImmediate(plain);
}
