// Cubemaps and cubemap arrays: creation checks, uploads (direct and asynchronous), mip rebuilds and
// their stored forms, also through serialized files in both byte orders. With SKARROW_WRITE_FUZZ_SEEDS
// set to a folder, the files are written there as seeds of the serialized-file reader fuzz target
// (a leading flag byte 0, then the file).
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Keeps the bytes of cube and cube-array uploads.
class CubeDevice : public RecordingGfxDevice
{
public:
    CubeDevice() : RecordingGfxDevice(kGfxRendererOpenGLES3x) {}
    void UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize, int32_t size,
                           int32_t format, int32_t mipCount, uint32_t uploadFlags,
                           int32_t colorSpace) override
    {
        // Recording first keeps the textual form of the call, which the tests search for arguments
        // such as the face size.
        RecordingGfxDevice::UploadTextureCube(textureID, data, faceDataSize, size, format, mipCount,
                                              uploadFlags, colorSpace);
        // The size argument covers one face, and the six faces lie one after another, hence the
        // factor of 6. An upload without data leaves the vector empty.
        cubeBytes = data != nullptr ? std::vector<uint8_t>(data, data + size_t(faceDataSize) * 6)
                                    : std::vector<uint8_t>();
    }
    // Holds the bytes of the latest cube upload; an earlier one is overwritten.
    std::vector<uint8_t> cubeBytes;
};

// Produces an object and resets it, so it starts from its default state. The caller owns the
// result and ends it with DestroyObjectImmediate.
template <class T> T* Make()
{
    T* object = static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

class CubemapTest : public TempFolderTest
{
protected:
    // Starts from generous limits so that creation succeeds unless a test narrows them. 2048
    // slices allow 341 cubes, since each cube takes six.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureSize = 4096;
        caps.npotSupport = 2;
        caps.hasCubeArrayTextures = true;
        caps.maxTextureArraySlices = 2048;
        // Set up after the engine start and deleted after the engine stop, so the recording device
        // stays in place for the whole life of the engine.
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, &m_Device);
        SetRealGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The engine stops while the recording device is still installed, so anything it deletes
        // on the way out still has a device to go to.
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Global;
        ResetGraphicsCaps();
    }
    CubeDevice m_Device;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
};
} // namespace

TEST_F(CubemapTest, CubemapFacesMustBeSquarePowersOfTwo)
{
    struct Case
    {
        int32_t width, height;
        const char* text;
    };
    // Each size is refused with its own message. 64 x 0 is not square either, yet the power-of-two
    // message is the one expected for it.
    for (const Case& c :
         {Case{256, 128, kCubemapNotSquareMessage}, Case{96, 96, kNonPowerOfTwoTextureMessage},
          Case{64, 0, kNonPowerOfTwoTextureMessage}})
    {
        Cubemap* cube = Make<Cubemap>();
        LogCapture log;
        EXPECT_FALSE(cube->InitTexture(c.width, c.height, kTexFormatRGBA32));
        EXPECT_TRUE(log.Contains(c.text)) << c.width << "x" << c.height;
        // A refused creation must leave no half-made store behind.
        EXPECT_EQ(cube->GetTextureData(), nullptr);
        DestroyObjectImmediate(cube);
    }
    Cubemap* cube = Make<Cubemap>();
    // A valid size gives six images and six source texture slots, one for each face.
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32));
    EXPECT_EQ(cube->GetTextureData()->GetImageCount(), 6);
    EXPECT_EQ(cube->GetSourceTextures().size(), 6u);
    DestroyObjectImmediate(cube);
}

// Fills each face with its own value, from 10 to 60, so a swapped or shifted face shows up in the
// uploaded bytes. Creation flags of 0 leave out the mip chain, which makes a face exactly 8 * 8 *
// 4 = 256 bytes.
TEST_F(CubemapTest, AnUploadSendsTheSixFacesClampedAndDropsTheStoreOfAnUnreadableCube)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatRGBA32, 0));
    cube->SetName("sky");
    cube->SetWrapMode(kTexWrapRepeat);
    uint8_t* pixels = const_cast<uint8_t*>(cube->GetTextureData()->GetData().data());
    for (int face = 0; face < 6; ++face)
        std::memset(pixels + face * 8 * 8 * 4, 10 * (face + 1), 8 * 8 * 4);
    // Has to come before Apply, which decides from this flag whether the CPU store is kept after
    // the upload.
    cube->SetIsReadable(false);
    cube->Apply(false, false);
    const std::vector<std::string> uploads = m_Device.Find("UploadTextureCube");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(m_Device.cubeBytes.size(), size_t(6 * 8 * 8 * 4));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(m_Device.cubeBytes[size_t(face * 256)], 10 * (face + 1)) << face;
    // The upload changes the object's own setting from repeat to clamp, besides what it sends to
    // the device.
    EXPECT_EQ(cube->GetSettings().wrapMode, kTexWrapClamp);
    const std::vector<std::string> params = m_Device.Find("SetTextureParams");
    ASSERT_FALSE(params.empty());
    EXPECT_EQ(params.back(),
              "SetTextureParams(" + std::to_string(cube->GetTextureID()) + ",4,1,1,1,0,0,0,2)");
    EXPECT_EQ(m_Device.Find("SetTextureName").back(),
              "SetTextureName(" + std::to_string(cube->GetTextureID()) + ",sky)");
    EXPECT_EQ(cube->GetTextureData(), nullptr) << "not readable: the CPU store is gone";
    // Losing the CPU store does not unregister the texture; its ID still leads to the same object.
    EXPECT_EQ(Texture::FindTextureByID(cube->GetTextureID()), cube);
    DestroyObjectImmediate(cube);
}

// Cubemap inherits the creation of Texture2D, so a cube can end up holding a single image. Sending
// that as six faces would read past its end, so Apply has to report it and stop.
TEST_F(CubemapTest, DataThatIsNotSixFacesIsReportedAndNeverUploaded)
{
    Cubemap* cube = Make<Cubemap>();
    // Through the 2D creation: one image.
    ASSERT_TRUE(static_cast<Texture2D*>(cube)->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
    LogCapture log;
    cube->Apply(false, false);
    EXPECT_TRUE(log.Contains(kCubemapUploadShapeMessage));
    EXPECT_EQ(m_Device.CountOf("UploadTextureCube"), 0u);
    DestroyObjectImmediate(cube);
}

// Each image is a whole chain of 64 + 16 + 4 = 84 bytes, with the faces one after another. Face 3
// therefore starts at byte 252, its 2 x 2 level 64 bytes later and its 1 x 1 level 80 bytes later.
TEST_F(CubemapTest, MipRebuildsWorkFaceByFace)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32));
    const int32_t imageSize = cube->GetTextureData()->GetImageSize();
    ASSERT_EQ(imageSize, int32_t(ComputeFullMipChainSize(4, 4, kTexFormatRGBA32)));
    // This pointer is read again after the rebuild, so the levels have to be rewritten in place.
    uint8_t* pixels = const_cast<uint8_t*>(cube->GetTextureData()->GetData().data());
    // Fills the top level of one face. Averaging equal texels keeps 200, so the expected value is
    // the same at every level below.
    std::memset(pixels + 3 * imageSize, 200, 4 * 4 * 4);
    cube->RebuildMipMaps();
    // Face 3's 2 x 2 level follows its top level; face 2's stays black.
    EXPECT_EQ(pixels[3 * imageSize + 64], 200);
    EXPECT_EQ(pixels[3 * imageSize + 64 + 16], 200) << "the 1 x 1 level";
    EXPECT_EQ(pixels[2 * imageSize + 64], 0);

    // Averaging needs plain texels, so a block-compressed cube is reported instead of rebuilt.
    Cubemap* compressed = Make<Cubemap>();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatETC_RGB4));
    LogCapture log;
    compressed->RebuildMipMaps();
    EXPECT_TRUE(log.Contains("Rebuilding mipmaps of compressed textures is not supported"));
    DestroyObjectImmediate(cube);
    DestroyObjectImmediate(compressed);
}

TEST_F(CubemapTest, AnAsynchronouslyUploadedCubemapEndsClamped)
{
    const std::string path = m_Temp / "cube.resS";
    std::vector<uint8_t> bytes(6 * 16 * 16 * 4);
    // One face is 16 * 16 * 4 = 1024 bytes, so this writes 1 through the first face and 6 through
    // the last.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i / 1024 + 1);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    Cubemap* cube = Make<Cubemap>();
    // Without a CPU store the pixels can reach the device from the file alone.
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, kTextureCreateNoCPUStore));
    cube->SetWrapMode(kTexWrapRepeat);
    StreamedResource source;
    source.m_Source = path.c_str();
    source.m_Size = bytes.size();
    ASSERT_TRUE(cube->QueueStreamedUpload(source));
    // The wrap mode is already clamped once the upload is queued, before any data has arrived.
    EXPECT_EQ(cube->GetSettings().wrapMode, kTexWrapClamp);
    AsyncUploadRequest* request = nullptr;
    int32_t version = 0;
    // Reading happens in the background, so this thread keeps pumping the upload manager until the
    // ticket disappears. The count bounds the wait, and a stuck upload then fails the check after
    // the loop instead of hanging the test.
    for (int i = 0; i < 5000 && cube->GetUploadTicket(request, version); ++i)
    {
        UpdateAsyncResourceUpload();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(cube->GetUploadTicket(request, version));
    EXPECT_EQ(m_Device.cubeBytes, bytes);
    const std::vector<std::string> uploads = m_Device.Find("UploadTextureCube");
    ASSERT_EQ(uploads.size(), 1u);
    // The end of the call is pinned: 1024 bytes per face, size 16, format 4 and a single mip
    // level.
    EXPECT_NE(uploads[0].find(",1024,16,4,1,1,0)"), std::string::npos) << uploads[0];
    const std::string params = m_Device.Find("SetTextureParams").back();
    EXPECT_EQ(params, "SetTextureParams(" + std::to_string(cube->GetTextureID()) + ",4,1,1,1,0,0,0,2)")
        << "clamped although the settings said repeat";
    DestroyObjectImmediate(cube);
}

// Each case breaks one rule and keeps the others, so the message names exactly the check that
// fired.
TEST_F(CubemapTest, CubemapArrayCreationIsCheckedInOrder)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        const char* name;
        bool support;
        int32_t slices, width, height, count, format;
        const char* text;
    };
    // The limits in the messages are worked out from the slices: 16 / 6 gives 2 cubes and 2048 / 6
    // gives 341. The last case needs 4096 * 4096 * 16 bytes, or 256 MB, per face, which makes 3 GB
    // for twelve faces.
    const Case cases[] = {
        {"no support", false, 2048, 16, 16, 1, kTexFormatRGBA32,
         "TextureCubeArray is not supported on this platform/GPU"},
        {"not a power of two", true, 2048, 24, 16, 1, kTexFormatRGBA32,
         "TextureCubeArray has non-power of two size"},
        {"bad format", true, 2048, 16, 16, 1, 38, "Invalid texture format (38) for TextureCubeArray"},
        {"too wide", true, 2048, 8192, 16, 1, kTexFormatRGBA32,
         "TextureCubeArray has out of range width (got 8192 max supported 4096)"},
        {"too tall", true, 2048, 16, 8192, 1, kTexFormatRGBA32,
         "TextureCubeArray has out of range height (got 8192 max supported 4096)"},
        {"beyond the slice limit", true, 16, 16, 16, 4, kTexFormatRGBA32,
         "TextureCubeArray has out of range cubemap count (got 4 max supported 2)"},
        {"no cubemaps", true, 2048, 16, 16, 0, kTexFormatRGBA32,
         "TextureCubeArray has out of range cubemap count (got 0 max supported 341)"},
        {"2 GB or more", true, 2048, 4096, 4096, 2, kTexFormatRGBAFloat,
         "TextureCubeArray is too large; only support up to 2GB sizes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again for every case, since the case before may have switched support off or lowered
        // the slice limit.
        caps.hasCubeArrayTextures = c.support;
        caps.maxTextureArraySlices = c.slices;
        CubemapArray* array = Make<CubemapArray>();
        LogCapture log;
        EXPECT_FALSE(array->InitTexture(c.width, c.height, c.count, c.format, false));
        // One error and no more shows that creation stops at the first failed check.
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_TRUE(log.Contains(c.text));
        EXPECT_EQ(array->GetPixels(), nullptr);
        DestroyObjectImmediate(array);
    }
}

// Levels run from 64 down to 1, which is seven. A face takes 5461 texels of 4 bytes, or 21844
// bytes, and three cubes have 18 faces, or 393192 bytes.
TEST_F(CubemapTest, ACubemapArrayWithAMipChainFrom64GetsSevenLevelsOfBytesFF)
{
    CubemapArray* array = Make<CubemapArray>();
    // A height other than the width is only range-checked.
    ASSERT_TRUE(array->InitTexture(64, 32, 3, kTexFormatRGBA32, true));
    EXPECT_EQ(array->CountMipmaps(), 7);
    EXPECT_EQ(array->GetFaceSize(), uint32_t(ComputeMipChainSize(64, 64, kTexFormatRGBA32, 7)));
    EXPECT_EQ(array->GetDataSize(), array->GetFaceSize() * 18u);
    EXPECT_EQ(array->GetImageCount(), 18);
    EXPECT_EQ(array->GetDataHeight(), 64) << "faces are width x width";
    EXPECT_EQ(array->GetTexelSizeX(), 1.0f / 64.0f);
    // The assertion stops at the first wrong byte; an expectation could report hundreds of
    // thousands of them.
    for (uint32_t i = 0; i < array->GetDataSize(); ++i)
        ASSERT_EQ(array->GetPixels()[i], 0xFF) << i;
    array->Apply(false);
    const std::vector<std::string> uploads = m_Device.Find("UploadTextureCubeArray");
    ASSERT_EQ(uploads.size(), 1u);
    // The call carries the size of one face and the number of cubes, 3, not the 18 faces.
    EXPECT_NE(uploads[0].find("," + std::to_string(array->GetFaceSize()) + ",3,64,4,7,0,0)"),
              std::string::npos)
        << uploads[0];
    EXPECT_TRUE(array->IsUploaded());
    DestroyObjectImmediate(array);
    // Destroying the array must also delete its device texture, and just once.
    EXPECT_EQ(m_Device.CountOf("DeleteTexture"), 1u);
}

// Marks single bytes in both objects, writes them to one file in memory and reads them into fresh
// objects. A wrong byte order would spoil the sizes and counts, while the marked bytes must come
// back untouched.
TEST_F(CubemapTest, CubemapsReadBackFromSerializedFilesInEitherByteOrder)
{
    Cubemap* cube = Make<Cubemap>();
    cube->SetName("cube");
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32));
    const int32_t faceBytes = cube->GetTextureData()->GetImageSize();
    // The mark sits in the last face, at 5 * 84 + 3 = 423, so a store cut short after fewer faces
    // would lose it.
    const_cast<SharedTextureData*>(cube->GetTextureData())->GetRawData()[5 * faceBytes + 3] = 0x34;
    CubemapArray* array = Make<CubemapArray>();
    array->SetName("cubes");
    ASSERT_TRUE(array->InitTexture(4, 4, 2, kTexFormatRGBA32, true));
    array->GetPixels()[5] = 0x12;
    array->GetSettings().wrapMode = kTexWrapClamp;
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        // The numbers 1 and 2 are the identifiers under which the objects are read back below.
        ASSERT_TRUE(writer.AddObject(*cube, 1));
        ASSERT_TRUE(writer.AddObject(*array, 2));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("cubemaps.assets", bytes));
        WriteFuzzSeed(bigEndian ? "cubemaps-big-endian.bin" : "cubemaps.bin", bytes);

        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        Cubemap* readCube = Make<Cubemap>();
        CubemapArray* readArray = Make<CubemapArray>();
        // Opened just before the reads, so the check for an empty log covers reading alone.
        LogCapture log;
        file->ReadObject(1, 0, false, nullptr, nullptr, *readCube);
        file->ReadObject(2, 0, false, nullptr, nullptr, *readArray);
        // Released before the checks, so the objects read must hold their own data and not lean on
        // the file.
        file->Release();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_STREQ(readCube->GetName(), "cube");
        EXPECT_EQ(readCube->GetSourceTextures().size(), 6u);
        ASSERT_NE(readCube->GetTextureData(), nullptr);
        EXPECT_EQ(readCube->GetTextureData()->GetImageCount(), 6) << "six faces";
        EXPECT_EQ(readCube->GetTextureData()->GetData()[5 * faceBytes + 3], 0x34) << "the last face's bytes";
        EXPECT_EQ(readArray->GetCubemapCount(), 2);
        // Sizes 4, 2 and 1 make three levels, so the chain survived along with the top level.
        EXPECT_EQ(readArray->CountMipmaps(), 3);
        EXPECT_EQ(readArray->GetDataSize(), array->GetDataSize());
        EXPECT_EQ(readArray->GetFaceSize(), array->GetFaceSize());
        EXPECT_EQ(readArray->GetPixels()[5], 0x12);
        EXPECT_EQ(readArray->GetSettings().wrapMode, kTexWrapClamp);
        DestroyObjectImmediate(readCube);
        DestroyObjectImmediate(readArray);
    }
    DestroyObjectImmediate(cube);
    DestroyObjectImmediate(array);
}

// The order, types, sizes and flags of the fields are the file format, so a change here would
// break stored data. The copies then go through both byte orders.
TEST_F(CubemapTest, ACubemapArrayStoredFormIsItsFieldsThenTheBlock)
{
    CubemapArray* array = Make<CubemapArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 1, kTexFormatAlpha8, false));
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*array, tree);
    EXPECT_STREQ(tree.GetTypeName(0), "CubemapArray");
    struct Field
    {
        const char* name;
        const char* type;
        int32_t size;
        uint32_t flags;
    };
    // A size of -1 marks a field of variable length, here the name. The flags are compared as raw
    // bits.
    const Field fields[] = {
        {"m_Name", "string", -1, 0x8001},
        {"m_Width", "int", 4, 16},
        {"m_CubemapCount", "int", 4, 16},
        {"m_Format", "int", 4, 0},
        {"m_MipCount", "int", 4, 16},
        {"m_DataSize", "unsigned int", 4, 16},
        {"m_TextureSettings", "GLTextureSettings", 16, 0},
        {"m_ColorSpace", "int", 4, 0},
        {"m_IsReadable", "bool", 1, 0x4000},
    };
    size_t next = 0;
    // Node 0 is the object itself. The walk ends once the listed fields are used up.
    for (size_t i = 1; i < tree.GetNodeCount() && next < std::size(fields); ++i)
    {
        // Deeper nodes are the insides of a field, such as the members of the settings, and are
        // not fields of the array.
        if (tree.GetNode(i).m_Depth != 1)
            continue;
        const Field& field = fields[next++];
        EXPECT_STREQ(tree.GetName(i), field.name);
        EXPECT_STREQ(tree.GetTypeName(i), field.type) << field.name;
        EXPECT_EQ(tree.GetNode(i).m_ByteSize, field.size) << field.name;
        EXPECT_EQ(tree.GetNode(i).m_MetaFlags, field.flags) << field.name;
    }
    // A tree with too few fields would end the loop early without a failure, so the number matched
    // is checked as well.
    EXPECT_EQ(next, std::size(fields));

    CubemapArray* copy = Make<CubemapArray>();
    CubemapArray* swapped = Make<CubemapArray>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*array, *copy, *swapped));
    // The face size is not among the stored fields, so reading has to work it out: 24 bytes over
    // six faces give 4.
    EXPECT_EQ(swapped->GetFaceSize(), 4u);
    DestroyObjectImmediate(array);
    DestroyObjectImmediate(copy);
    DestroyObjectImmediate(swapped);
}

// Damages the stored bytes one place at a time and expects each result to stay off the device.
// Upload counts run through the whole test, so a single stray upload would be seen by every later
// check.
TEST_F(CubemapTest, ABlockLengthBeyondTheStreamReadsAsNoPixelsAndIsNotUploaded)
{
    CubemapArray* array = Make<CubemapArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 1, kTexFormatRGBA32, false));
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*array);
    // The block's length word sits right before its 384 bytes.
    const size_t lengthAt = bytes.size() - 384 - 4;
    uint32_t length;
    std::memcpy(&length, bytes.data() + lengthAt, 4);
    // Confirms that the offset really hits the length word before it is overwritten.
    ASSERT_EQ(length, 384u);
    // Far larger than the stream but still positive as a signed number, so a test for negative
    // lengths would not catch it.
    length = 0x7FFFFFF0u;
    std::memcpy(bytes.data() + lengthAt, &length, 4);
    CubemapArray* read = Make<CubemapArray>();
    LogCapture log;
    ObjectsTest::ReadObject(*read, bytes, false);
    EXPECT_EQ(read->GetDataSize(), 0u);
    EXPECT_EQ(read->GetFaceSize(), 0u);
    EXPECT_EQ(read->GetPixels(), nullptr);
    read->Apply(false);
    EXPECT_EQ(m_Device.CountOf("UploadTextureCubeArray"), 0u) << "a data size of 0 is not uploaded";

    // A stored mip count whose levels do not fit the faces the block holds is not uploaded either:
    // 64 bytes per face, three levels of 4 x 4 need 84.
    dynamic_array<uint8_t> claims = ObjectsTest::WriteObject(*array);
    // An empty name takes only its 4-byte length, so the width follows at 4, the cubemap count at
    // 8, the format at 12 and the mip count at 16.
    const int32_t mipCountAt = 16, threeLevels = 3;
    std::memcpy(claims.data() + mipCountAt, &threeLevels, 4);
    CubemapArray* short_ = Make<CubemapArray>();
    ASSERT_TRUE(ObjectsTest::ReadObject(*short_, claims, false));
    EXPECT_EQ(short_->CountMipmaps(), 3);
    // Taken from the block, 384 / 6, and not from the claimed three levels, which is how the
    // mismatch can be noticed before an upload.
    EXPECT_EQ(short_->GetFaceSize(), 64u);
    short_->Apply(false);
    EXPECT_EQ(m_Device.CountOf("UploadTextureCubeArray"), 0u);

    // Mip rebuilds of stored sizes and formats that describe no faces leave the block alone.
    const struct
    {
        const char* name;
        size_t at;
        int32_t value;
    } spoilt[] = {{"a negative width", 4, -4}, {"a zero width", 4, 0}, {"an unknown format", 12, 9999}};
    for (const auto& c : spoilt)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<uint8_t> stored = ObjectsTest::WriteObject(*array);
        // Rebuilding needs a level below the top one; with a single level there would be nothing
        // to do and the case would prove little.
        const int32_t twoLevels = 2;
        std::memcpy(stored.data() + mipCountAt, &twoLevels, 4);
        std::memcpy(stored.data() + c.at, &c.value, 4);
        CubemapArray* spoiltArray = Make<CubemapArray>();
        ASSERT_TRUE(ObjectsTest::ReadObject(*spoiltArray, stored, false));
        // The block itself is intact and was read, so the rebuild does have pixels it could
        // damage.
        ASSERT_NE(spoiltArray->GetPixels(), nullptr);
        // Shows that the bad value really arrived in the object: offset 4 is the width and offset
        // 12 the format.
        EXPECT_EQ(c.at == 4 ? spoiltArray->GetWidth() : spoiltArray->GetFormat(), c.value);
        // A separate copy, because the rebuild works on the array's own pixels.
        const std::vector<uint8_t> before(spoiltArray->GetPixels(),
                                          spoiltArray->GetPixels() + spoiltArray->GetDataSize());
        spoiltArray->Apply(true);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), spoiltArray->GetPixels()));
        EXPECT_EQ(m_Device.CountOf("UploadTextureCubeArray"), 0u);
        DestroyObjectImmediate(spoiltArray);
    }
    // The undamaged array uploads under the same capabilities, so the zero counts above come from
    // the spoilt data and not from the setup.
    array->Apply(false);
    EXPECT_EQ(m_Device.CountOf("UploadTextureCubeArray"), 1u) << "the sound one is";
    DestroyObjectImmediate(array);
    DestroyObjectImmediate(read);
    DestroyObjectImmediate(short_);
}
