// Textures, sprites and materials in serialized files: written by the serialized-file writer in both byte
// orders and read back through the file's stored type trees. With SKARROW_WRITE_FUZZ_SEEDS set to a
// folder, the files are also written there as seeds of the serialized-file reader fuzz target (a
// leading flag byte 0, then the file).
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Runs each test with fixed device limits. The caps are global, so they are set after the engine
// starts and reset again after it stops; otherwise these limits would carry over into other tests.
class TextureStoredFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        ResetGraphicsCaps();
        GetGraphicsCaps().has2DArrayTextures = true;
        // The limits leave room for the textures made here: the longest side is 16 and the array
        // has 2 slices.
        GetGraphicsCaps().maxTextureSize = 64;
        GetGraphicsCaps().maxTextureArraySlices = 4;
    }
    void TearDown() override
    {
        StopTestEngine();
        ResetGraphicsCaps();
    }
    // The caller owns the object and has to destroy it with DestroyObjectImmediate.
    template <class T> static T* New()
    {
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Writes the objects (path ids 1, 2, ...) in both byte orders and reads each file's objects back
    // into fresh objects of their classes, handing them to check.
    template <class Check>
    void WriteAndReadBack(const char* seedName, std::initializer_list<Object*> objects, Check check)
    {
        // Both passes write the same source objects. Only the copies read in a pass are destroyed
        // here; the objects passed in still belong to the caller.
        for (bool bigEndian : {false, true})
        {
            // Names the byte order in failures, including those raised inside check.
            SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
            SerializedFileWriter writer(bigEndian);
            int64_t pathID = 1;
            // Path ids follow the list order, and the read loop below counts the same way, so
            // read[i] is the copy of the i-th object.
            for (Object* object : objects)
                ASSERT_TRUE(writer.AddObject(*object, pathID++));
            dynamic_array<uint8_t> bytes(kMemTest);
            ASSERT_TRUE(writer.WriteToMemory("textures.assets", bytes));
            // The name "textures" gives "textures.bin" for the first pass and
            // "textures-big-endian.bin" for the second, so the passes do not overwrite each
            // other's seed.
            WriteFuzzSeed((std::string(seedName) + (bigEndian ? "-big-endian.bin" : ".bin")).c_str(), bytes);

            // The file reads from the bytes buffer, which is declared earlier in the same scope
            // and so outlives the Release call below.
            SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
            ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0),
                      SerializedFile::kInitReady);
            std::vector<Object*> read;
            // Capturing starts after the file is opened, so the check for an empty log covers
            // producing and reading the objects.
            LogCapture log;
            pathID = 1;
            for (Object* object : objects)
            {
                // The fresh object takes its type from the source object, which is what lets check
                // cast read[i] to the class it passed at that position.
                Object* fresh = Object::Produce(object->GetType(), 0, kMemBaseObject, kCreateObjectDefault);
                file->ReadObject(pathID++, 0, false, nullptr, nullptr, *fresh);
                read.push_back(fresh);
            }
            // Released before check runs, so whatever check looks at has to be held by the objects
            // themselves and not fetched from the file.
            file->Release();
            // The streamed text is evaluated only when the expectation fails, which means there is
            // at least one message, so index 0 exists.
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
            // A failed ASSERT inside check returns from the lambda only, so the copies are still
            // destroyed and the next byte order still runs.
            check(read);
            for (Object* object : read)
                DestroyObjectImmediate(object);
        }
    }
};
} // namespace

TEST_F(TextureStoredFileTest, TexturesReadBackFromASerializedFileInEitherByteOrder)
{
    Texture2D* texture = New<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, kTextureCreateMipMaps));
    // The pixel lies off the diagonal, at x = 3 and y = 1, so a mix-up of the axes would show.
    // Full green is exact in 8 bits, which allows the exact comparison after reading.
    texture->SetPixel(0, 3, 1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    texture->SetName("Grass");
    Texture2DArray* array = New<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 2, kTexFormatAlpha8, false));
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    WriteAndReadBack("textures", {texture, array, volume},
                     [&](const std::vector<Object*>& read)
                     {
                         Texture2D& t = *static_cast<Texture2D*>(read[0]);
                         ASSERT_NE(t.GetTextureData(), nullptr);
                         EXPECT_STREQ(t.GetName(), "Grass");
                         EXPECT_EQ(t.GetWidth(), 8);
                         // The levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
                         EXPECT_EQ(t.CountMipmaps(), 4);
                         ColorRGBAf pixel;
                         ASSERT_TRUE(t.GetPixels(3, 1, 1, 1, 0, 0, &pixel));
                         EXPECT_EQ(pixel.g, 1.0f);
                         const Texture2DArray& a = *static_cast<Texture2DArray*>(read[1]);
                         EXPECT_EQ(a.GetDepth(), 2);
                         // A slice is 4 x 4 pixels of one byte each.
                         EXPECT_EQ(a.GetSliceSize(), 16u);
                         // Byte 31 is the last one of the second slice (2 x 16 bytes). The test
                         // writes no array pixels, so 0xFF is the content InitTexture left there.
                         EXPECT_EQ(a.GetPixels()[31], 0xFF);
                         const Texture3D& v = *static_cast<Texture3D*>(read[2]);
                         // 2 x 2 x 2 pixels of 4 bytes. As with the array, the last byte is
                         // compared with the content left by InitTexture, here 0xCD, which shows
                         // that the data arrived to its end.
                         EXPECT_EQ(v.GetDataSize(), 32u);
                         EXPECT_EQ(v.GetPixels()[31], 0xCD);
                     });
    // The list type is spelled out because the three pointers have different types and a plain
    // braced list could not deduce a common one.
    for (Object* o : std::initializer_list<Object*>{texture, array, volume})
        DestroyObjectImmediate(o);
}

TEST_F(TextureStoredFileTest, ASpriteAndItsTextureReadBackFromASerializedFile)
{
    Texture2D* texture = New<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0));
    Sprite* sprite = New<Sprite>();
    sprite->SetName("Coin");
    sprite->m_Rect = Rectf(0.0f, 0.0f, 16.0f, 16.0f);
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    // The sprite refers to the texture, so both go into the same file, the texture as path id 1
    // and the sprite as path id 2.
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture);
    SharedSpriteRenderData& shared = sprite->GetRenderData().GetSharedData();
    // With y as the inner loop the corners are (0,0), (0,16), (16,0), (16,16), so vertex 3 is the
    // far corner checked after reading.
    for (float x : {0.0f, 16.0f})
        for (float y : {0.0f, 16.0f})
        {
            SpriteVertex vertex;
            vertex.pos = Vector3f(x, y, 0.0f);
            shared.vertices.push_back(vertex);
        }
    // Two triangles, 0-1-2 and 2-1-3, share the edge between vertices 1 and 2 and together cover
    // the square.
    for (uint16_t index : {0, 1, 2, 2, 1, 3})
        shared.indices.push_back(index);
    WriteAndReadBack("sprite", {texture, sprite},
                     [&](const std::vector<Object*>& read)
                     {
                         const Sprite& s = *static_cast<Sprite*>(read[1]);
                         EXPECT_STREQ(s.GetName(), "Coin");
                         EXPECT_EQ(s.m_Pivot.x, 0.5f);
                         // This accessor can return null, so the pointer is asserted before the
                         // vertices are read.
                         const SharedSpriteRenderData* data = s.GetRenderData().GetSharedDataIfAny();
                         ASSERT_NE(data, nullptr);
                         EXPECT_EQ(data->vertices.size(), 4u);
                         EXPECT_EQ(data->indices.size(), 6u);
                         EXPECT_EQ(data->vertices[3].pos, Vector3f(16.0f, 16.0f, 0.0f));
                     });
    DestroyObjectImmediate(sprite);
    DestroyObjectImmediate(texture);
}

TEST_F(TextureStoredFileTest, AMaterialWithItsTextureReadsBackFromASerializedFile)
{
    Texture2D* texture = New<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    // Created with a null shader; the values below go straight into the saved property set under
    // their interned name indices.
    Material* material = Material::CreateMaterial(nullptr, 0);
    material->SetName("Rock");
    material->SetTag("RenderType", "Opaque");
    material->EnableKeyword("_EMISSION");
    material->SetCustomRenderQueue(2450);
    VexelPropertySheet& saved = material->GetSavedProperties();
    VexelTexEnv env;
    env.texture = PPtr<Texture>(texture);
    env.scale = Vector2f(2.0f, 2.0f);
    saved.textures[FastPropertyName("_MainTex").index] = env;
    // A default entry with no texture set; the expected count of two shows that such entries are
    // written and read as well.
    saved.textures[FastPropertyName("_DetailTex").index] = VexelTexEnv();
    saved.floats[FastPropertyName("_Glossiness").index] = 0.5f;
    saved.colors[FastPropertyName("_Color").index] = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    WriteAndReadBack("material", {texture, material},
                     [&](const std::vector<Object*>& read)
                     {
                         Material& m = *static_cast<Material*>(read[1]);
                         EXPECT_STREQ(m.GetName(), "Rock");
                         EXPECT_STREQ(m.GetTag("RenderType"), "Opaque");
                         // Only one keyword is enabled, so the whole keyword string equals its
                         // name.
                         EXPECT_STREQ(m.GetShaderKeywords().c_str(), "_EMISSION");
                         EXPECT_EQ(m.GetCustomRenderQueue(), 2450);
                         const VexelPropertySheet& p = m.GetSavedProperties();
                         ASSERT_EQ(p.textures.size(), 2u);
                         // The set is const here, so at looks the entry up without being able to
                         // add a missing one.
                         const VexelTexEnv& main = p.textures.at(FastPropertyName("_MainTex").index);
                         EXPECT_EQ(main.scale, Vector2f(2.0f, 2.0f));
                         // Values such as 0.5 and 2 are exact in binary floating point, so they
                         // can be compared without a tolerance.
                         EXPECT_EQ(p.floats.at(FastPropertyName("_Glossiness").index), 0.5f);
                         EXPECT_EQ(p.colors.at(FastPropertyName("_Color").index).g, 0.5f);
                     });
    DestroyObjectImmediate(material);
    DestroyObjectImmediate(texture);
}
