// The stored forms of Texture2D, Texture2DArray and Texture3D: round trips, older versions, the
// other byte order and stored sizes that do not match their pixels.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// "Texture2D" with the fields a test sets.
struct StoredTexture2D
{
    EngineString name{kMemTest};
    // Selects the mip field in Transfer: version 1 stores the flag m_MipMap, any other value the
    // count m_MipCount.
    int16_t version = 2;
    int32_t width = 0, height = 0, completeImageSize = 0, format = kTexFormatRGBA32, mipCount = 1;
    bool mipMap = false;
    bool readable = true;
    int32_t imageCount = 1, dimension = 2;
    dynamic_array<uint8_t> data{kMemTest};
    static const char* GetTypeString() { return "Texture2D"; }
    // The order of these calls is the stored byte layout, so moving a line changes the data that a
    // test hands to the reader.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(completeImageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(readable, "m_IsReadable");
        // One or two bools come before this point, depending on the version; the padding puts the
        // following integers back on an aligned offset in both cases.
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        // When writing, this is the number of bytes in data. When reading, the next call replaces
        // it with the stored size.
        uint32_t size = uint32_t(data.size());
        transfer.TransferTypeless(&size, "image data");
        // The buffer must be resized before the bytes are transferred, and data.data() fetched
        // after that, because resizing can move the buffer.
        if constexpr (TransferFunction::IsReading())
            data.resize_initialized(size, 0);
        transfer.TransferTypelessData(size, data.data());
    }
};

// The size fields a written Texture2D holds.
struct WrittenSizes
{
    // The starting values differ from what the test expects, so a field that was never read cannot
    // pass for a stored 0 or 1.
    int32_t width = -1, height = -1, completeImageSize = -1, mipCount = -1;
    uint32_t dataSize = 99;
    static const char* GetTypeString() { return "Texture2D"; }
    // Lists only some of the stored fields, so it has to be read by way of the type tree. A plain
    // read in sequence would take the bytes of m_Name for the width.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(completeImageSize, "m_CompleteImageSize");
        transfer.Transfer(mipCount, "m_MipCount");
        // Reads the byte count only; the pixels themselves are not transferred.
        transfer.TransferTypeless(&dataSize, "image data");
    }
};

// "Texture2DArray" or "Texture3D" (version 1 of the volume stored "m_MipMap").
struct StoredRawTexture
{
    // Used at run time by Transfer to choose the mip field; it does not change what GetTypeString
    // returns.
    const char* type = "Texture2DArray";
    int16_t version = 1;
    int32_t width = 4, height = 4, depth = 2, format = kTexFormatRGBA32, mipCount = 1;
    bool mipMap = false;
    dynamic_array<uint8_t> data{kMemTest};
    static const char* GetTypeString() { return "Texture2DArray"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(format, "m_Format");
        // Only a version 1 volume stores the flag. An array stores the count even at version 1, so
        // the version alone cannot decide.
        if (std::strcmp(type, "Texture3D") == 0 && version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        transfer.Align();
        uint32_t size = uint32_t(data.size());
        transfer.TransferTypeless(&size, "image data");
        if constexpr (TransferFunction::IsReading())
            data.resize_initialized(size, 0);
        transfer.TransferTypelessData(size, data.data());
    }
};
// Needs both changes: the type member steers the inherited Transfer, while GetTypeString supplies
// the type name. The static function is hidden, not overridden, so "Texture3D" is seen only where
// the object is used as a StoredVolume.
struct StoredVolume : StoredRawTexture
{
    StoredVolume() { type = "Texture3D"; }
    static const char* GetTypeString() { return "Texture3D"; }
};

class TextureStoredFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        // Tests change the global caps in their own bodies, so each one starts from reset values
        // and TearDown resets them again.
        ResetGraphicsCaps();
    }
    void TearDown() override
    {
        StopTestEngine();
        ResetGraphicsCaps();
    }
    template <class T> static T* New(const char* name = "T")
    {
        T* texture =
            static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetName(name);
        return texture;
    }
    // The texture must have a store, since GetTextureData is dereferenced unchecked; the tests
    // assert that for textures they have read. The pointer goes into that store and is of no use
    // once the store is replaced.
    static const uint8_t* Pixels(Texture2D& texture) { return texture.GetTextureData()->GetData().data(); }
};
} // namespace

TEST_F(TextureStoredFormTest, ATextureRoundTripsWithItsPixels)
{
    Texture2D* source = New<Texture2D>();
    ASSERT_TRUE(source->InitTexture(4, 4, kTexFormatRGBA32, kTextureCreateMipMaps));
    source->SetPixel(0, 1, 2, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    Texture2D* copy = New<Texture2D>();
    Texture2D* swapped = New<Texture2D>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    ASSERT_NE(copy->GetTextureData(), nullptr);
    EXPECT_EQ(copy->GetWidth(), 4);
    // The levels are 4 x 4, 2 x 2 and 1 x 1.
    EXPECT_EQ(copy->CountMipmaps(), 3);
    EXPECT_EQ(copy->GetTextureData()->GetImageSize(), source->GetTextureData()->GetImageSize());
    // The sizes were compared just before; the byte comparison uses the source's size for both
    // buffers.
    EXPECT_EQ(std::memcmp(Pixels(*copy), Pixels(*source), size_t(source->GetTextureData()->GetImageSize())),
              0);
    EXPECT_EQ(copy->GetTexelSizeX(), 0.25f);
    for (Texture2D* t : {source, copy, swapped})
        DestroyObjectImmediate(t);
}

TEST_F(TextureStoredFormTest, ATextureWithoutAStoreWritesNoSizesAndReadsBackWithoutData)
{
    // InitTexture is not called, so this texture has no store to take its sizes from.
    Texture2D* empty = New<Texture2D>("Empty");
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*empty, tree);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*empty);
    WrittenSizes sizes;
    TransferTest::ReadConvertingFromBytes(sizes, tree, bytes, 0);
    EXPECT_EQ(sizes.width, 0);
    EXPECT_EQ(sizes.height, 0);
    EXPECT_EQ(sizes.completeImageSize, 0);
    // The mip count is written as 1 and not 0, even though there is no image.
    EXPECT_EQ(sizes.mipCount, 1);
    EXPECT_EQ(sizes.dataSize, 0u);

    Texture2D* read = New<Texture2D>("Empty");
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, bytes, false));
    // Created after the read, so the single message counted below comes from GetPixels.
    LogCapture log;
    ColorRGBAf pixel;
    EXPECT_FALSE(read->GetPixels(0, 0, 1, 1, 0, 0, &pixel));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "Texture 'Empty' has no data");
    DestroyObjectImmediate(empty);
    DestroyObjectImmediate(read);
}

TEST_F(TextureStoredFormTest, VersionOneMipMapsTakeTheChainOfTheDeviceSize)
{
    // Without support for other sizes the sides are rounded up to powers of two, 100 to 128 and 60
    // to 64.
    GetGraphicsCaps().npotSupport = 0;
    StoredTexture2D stored;
    stored.version = 1;
    stored.width = 100;
    stored.height = 60;
    stored.mipMap = true;
    stored.format = kTexFormatAlpha8;
    // The stored bytes are measured for 100 x 60, while the texture ends up with the larger device
    // size.
    stored.completeImageSize = int32_t(ComputeFullMipChainSize(100, 60, kTexFormatAlpha8));
    // Every byte is 7, so the check of the first pixel does not depend on how the pixels get into
    // the larger image.
    stored.data.resize_initialized(size_t(stored.completeImageSize), 7);
    Texture2D* texture = New<Texture2D>();
    LogCapture log;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *texture));
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
    // Halving from 128 x 64 down to 1 x 1 gives 8 levels; 100 x 60 would give only 7 (100, 50, 25,
    // 12, 6, 3, 1), so the count tells which size was used.
    EXPECT_EQ(texture->CountMipmaps(), 8) << "the levels of 128 x 64";
    EXPECT_EQ(texture->GetDataWidth(), 128);
    ASSERT_NE(texture->GetTextureData(), nullptr);
    EXPECT_EQ(Pixels(*texture)[0], 7);

    stored.mipMap = false;
    // One level of 100 x 60 one-byte pixels. It is read into the same texture, so the eight levels
    // from before must be replaced.
    stored.completeImageSize = 6000;
    stored.data.resize_initialized(6000, 7);
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *texture));
    EXPECT_EQ(texture->CountMipmaps(), 1);
    DestroyObjectImmediate(texture);
}

TEST_F(TextureStoredFormTest, TheOtherByteOrderSwapsOnlyThePackedFormats)
{
    struct Case
    {
        int32_t format;
        // The bytes as they lie in the file, and the bytes expected in memory after reading.
        std::vector<uint8_t> stored, read;
    };
    // RGB565 swaps within each 2-byte pixel (12 34 becomes 34 12) and ARGBFloat within each 4-byte
    // channel (1 2 3 4 becomes 4 3 2 1). RGBAHalf keeps its bytes although its channels are two
    // bytes wide.
    const Case cases[] = {
        {kTexFormatRGB565, {0x12, 0x34, 0x56, 0x78}, {0x34, 0x12, 0x78, 0x56}},
        {kTexFormatRGBAHalf, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {kTexFormatARGBFloat,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        StoredTexture2D stored;
        stored.format = c.format;
        // Derives the width from the byte count so that a single row uses all of the bytes: 4 / 2
        // = 2 pixels for RGB565, 8 / 8 = 1 for RGBAHalf and 16 / 16 = 1 for ARGBFloat.
        stored.width = int32_t(c.stored.size()) / GetBytesFromTextureFormat(c.format);
        stored.height = 1;
        stored.completeImageSize = int32_t(c.stored.size());
        stored.data.assign(c.stored.data(), c.stored.data() + c.stored.size());
        Texture2D* texture = New<Texture2D>();
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *texture, true));
        ASSERT_NE(texture->GetTextureData(), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(Pixels(*texture), Pixels(*texture) + c.read.size()), c.read);
        DestroyObjectImmediate(texture);
    }
}

TEST_F(TextureStoredFormTest, StoredSizesThatDoNotFitTheirPixelsRefuseTheTexture)
{
    struct Case
    {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*corrupt)(StoredTexture2D&);
    };
    // Each case spoils one field of a valid texture with 64 bytes. For example, 32 is half of the
    // 4 x 4 level, 60 bytes are four short, and two images would need 128 bytes.
    const Case cases[] = {
        {"an image size below the level", [](StoredTexture2D& t) { t.completeImageSize = 32; }},
        {"fewer pixel bytes than the images", [](StoredTexture2D& t) { t.data.resize_uninitialized(60); }},
        {"more images than bytes", [](StoredTexture2D& t) { t.imageCount = 2; }},
        {"an invalid format", [](StoredTexture2D& t) { t.format = 28; }},
        {"a side above 16384", [](StoredTexture2D& t) { t.width = 20000; }},
        {"more levels than any texture has", [](StoredTexture2D& t) { t.mipCount = 40; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredTexture2D stored;
        stored.name = "Broken";
        stored.width = stored.height = 4;
        // 4 x 4 pixels of 4 bytes, matching the data size, so that only the change made by corrupt
        // can cause the refusal.
        stored.completeImageSize = 64;
        stored.data.resize_initialized(64, 1);
        c.corrupt(stored);
        Texture2D* texture = New<Texture2D>("Broken");
        LogCapture log;
        // The result is not checked; the refusal is judged by the message and by the state of the
        // texture.
        ObjectsTest::ReadObjectFromStoredLayout(stored, *texture);
        ASSERT_EQ(log.Messages().size(), 1u);
        // With a start position of 0, rfind can match only at the beginning, so this tests the
        // prefix and leaves the reason after it open.
        EXPECT_EQ(log.Messages()[0].message.rfind("Texture 'Broken' refused: ", 0), 0u)
            << log.Messages()[0].message;
        EXPECT_EQ(log.Messages()[0].instanceID, texture->GetInstanceID());
        // A refused texture is left empty, with no store and a width of 0, and not half filled
        // with the stored sizes.
        EXPECT_EQ(texture->GetTextureData(), nullptr);
        EXPECT_EQ(texture->GetWidth(), 0);
        DestroyObjectImmediate(texture);
    }
}

TEST_F(TextureStoredFormTest, ArraysAndVolumesRoundTrip)
{
    Texture2DArray* array = New<Texture2DArray>();
    GetGraphicsCaps().has2DArrayTextures = true;
    // The limits admit the array made below, with sides of 8 and 3 slices.
    GetGraphicsCaps().maxTextureSize = 64;
    GetGraphicsCaps().maxTextureArraySlices = 4;
    ASSERT_TRUE(array->InitTexture(8, 8, 3, kTexFormatRGBA32, true));
    // Marks one byte with a value of the test's own, so the copy is not checked only against
    // content that InitTexture produces.
    array->GetPixels()[5] = 42;
    Texture2DArray* arrayCopy = New<Texture2DArray>();
    Texture2DArray* arraySwapped = New<Texture2DArray>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*array, *arrayCopy, *arraySwapped));
    EXPECT_EQ(arrayCopy->GetDepth(), 3);
    EXPECT_EQ(arrayCopy->GetSliceSize(), array->GetSliceSize());
    EXPECT_EQ(arrayCopy->GetPixels()[5], 42);

    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatAlpha8, true));
    Texture3D* volumeCopy = New<Texture3D>();
    Texture3D* volumeSwapped = New<Texture3D>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*volume, *volumeCopy, *volumeSwapped));
    // All three sides halve from level to level: 4 x 4 x 4, 2 x 2 x 2 and 1 x 1 x 1 pixels of one
    // byte.
    EXPECT_EQ(volumeCopy->GetDataSize(), 64u + 8u + 1u);
    EXPECT_EQ(volumeCopy->GetPixels()[0], 0xCD);
    for (Texture* t :
         std::initializer_list<Texture*>{array, arrayCopy, arraySwapped, volume, volumeCopy, volumeSwapped})
        DestroyObjectImmediate(t);
}

TEST_F(TextureStoredFormTest, AnArrayWithoutSlicesReadsWithSliceSizeZero)
{
    StoredRawTexture stored;
    // No slices and no bytes agree with each other, so the read succeeds without a message and
    // leaves no pixels.
    stored.depth = 0;
    Texture2DArray* array = New<Texture2DArray>();
    LogCapture log;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *array));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(array->GetSliceSize(), 0u);
    EXPECT_EQ(array->GetPixels(), nullptr);

    // Bytes that do not make whole slices are refused.
    stored.depth = 2;
    // A 4 x 4 slice of 4-byte pixels takes 64 bytes, so two slices need 128 and 100 cannot be
    // divided into them.
    stored.data.resize_initialized(100, 0);
    ObjectsTest::ReadObjectFromStoredLayout(stored, *array);
    // The same capture was empty after the first read, so this message belongs to the second one.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].message.find("100 bytes of pixels for 2 slices of 4 x 4"), std::string::npos)
        << log.Messages()[0].message;
    EXPECT_EQ(array->GetPixels(), nullptr);
    DestroyObjectImmediate(array);
}

TEST_F(TextureStoredFormTest, AVersionOneVolumeTakesItsLevelsFromTheMipFlag)
{
    // Width and height keep their default of 4 and the version its default of 1, so the flag is
    // stored instead of a count.
    StoredVolume stored;
    stored.format = kTexFormatAlpha8;
    stored.depth = 4;
    stored.mipMap = true;
    // The bytes of the three levels of a 4 x 4 x 4 volume, 73 in all.
    stored.data.resize_initialized(64 + 8 + 1, 3);
    Texture3D* volume = New<Texture3D>();
    LogCapture log;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *volume));
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
    EXPECT_EQ(volume->CountMipmaps(), 3);
    EXPECT_EQ(volume->GetDataSize(), 73u);
    // Enough for the first level only, while the flag still asks for the full chain.
    stored.data.resize_initialized(64, 3);
    ObjectsTest::ReadObjectFromStoredLayout(stored, *volume);
    EXPECT_EQ(log.Messages().size(), 1u) << "64 bytes do not hold the three levels";
    // The refused read also drops the 73 bytes that the earlier read had put into this volume.
    EXPECT_EQ(volume->GetPixels(), nullptr);
    DestroyObjectImmediate(volume);
}
