/*
 * Checks how procedural materials, textures and packages come back from stored data. The first
 * test writes an old field layout and reads it into a current material, the second sends current
 * objects through a round trip, and the third passes three linked objects through a serialized
 * file held in memory. The first two run on the fixture's engine; the third starts and stops its
 * own. Some values are converted on the way, so a read result may differ from what was set.
 */
#include <gtest/gtest.h>
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Procedural/Tests/ProceduralTestSupport.h"
#include "Runtime/Serialize/StlSerializeTraits.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/ObjectTransferTest.h"

using namespace ProceduralTest;

namespace
{
class ProceduralStoredFormTest : public ProceduralFixture
{
};

// A procedural material's own fields as older data stored them (the material form absent: the
// converting reader keeps what it lacks).
struct OldMaterialFields
{
    // Version and field presence are set per case, so one struct covers several old layouts. They
    // steer Transfer and are not themselves stored as fields.
    int16_t version = 2;
    bool withMaximumSize = true;
    int32_t m_MaximumSize = 10;
    uint32_t m_Flags = 0x21;
    static const char* GetTypeString() { return "ProceduralMaterial"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        if (withMaximumSize)
            transfer.Transfer(m_MaximumSize, "m_MaximumSize");
        transfer.Transfer(m_Flags, "m_Flags");
    }
};
} // namespace

TEST_F(ProceduralStoredFormTest, OlderDataGivesSizeFromMaximumSizeAndLoadingBehaviourFromFlagBitZero)
{
    struct Case
    {
        const char* what;
        int16_t version;
        bool withMaximumSize;
        uint32_t flags;
        int32_t width;
        int32_t behavior;
        // The flags once the converted bits are gone: 0x21 loses bit 0 and 0x20020 loses bit 17,
        // both leaving 0x20.
        uint32_t flagsRead;
    };
    // Bit 0 of 0x21 is set, so the behaviour becomes 1, while 0x20020 has it clear and gives 0.
    // Without m_MaximumSize the size ends as 9.
    const Case cases[] = {
        {"version 2 with m_MaximumSize 10, flags 0x21", 2, true, 0x21, 10, 1, 0x20},
        {"flag bit 17 is cleared on reading", 6, false, 0x20020, 9, 0, 0x20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OldMaterialFields stored;
        stored.version = c.version;
        stored.withMaximumSize = c.withMaximumSize;
        stored.m_Flags = c.flags;
        ProceduralMaterial* material = New<ProceduralMaterial>();
        // 4 is neither expected result, so the behaviour checked below must come from the stored
        // flags and not from a value the reader left alone.
        material->SetLoadingBehavior(4);
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *material));
        EXPECT_EQ(material->GetWidth(), c.width);
        EXPECT_EQ(material->GetHeight(), c.width);
        EXPECT_EQ(material->GetLoadingBehavior(), c.behavior);
        EXPECT_EQ(material->GetFlags(), c.flagsRead);
        EXPECT_TRUE(material->GetGenerateMipmaps());
    }
}

TEST_F(ProceduralStoredFormTest, MaterialAndTextureRoundTripAndKeepTheirRules)
{
    ProceduralMaterial* material = New<ProceduralMaterial>();
    material->SetName("Stone");
    SubstanceInput input = MakeInput("tint", 2, 3, {100, 101});
    input.componentLabels = {"r", "g", "b", "a"};
    input.enumValues = {{1, "one"}};
    material->GetState().inputs = {input};
    material->GetState().hash.bytes[3] = 9;
    material->SetLoadingBehavior(4);
    ProceduralMaterial* copy = New<ProceduralMaterial>();
    ProceduralMaterial* swapped = New<ProceduralMaterial>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*material, *copy, *swapped));
    // An empty prototype name is written as the object's name.
    EXPECT_EQ(copy->GetState().prototypeName, "Stone");
    ASSERT_EQ(copy->GetState().inputs.size(), 1u);
    EXPECT_EQ(copy->GetState().inputs[0].alteredTexturesUID, (std::vector<uint32_t>{100, 101}));
    EXPECT_EQ(copy->GetState().hash, material->GetState().hash);
    EXPECT_EQ(copy->GetLoadingBehavior(), 4);

    struct Case
    {
        int32_t storedFormat;
        int32_t format;
        int32_t generationFormat;
    };
    // Stored formats 1 and 2 survive, while 5 and 7 both come back as 0. generationFormat follows
    // the resulting format: 0 gives 33, 1 gives 4 and 2 gives 32.
    for (const Case& c : {Case{7, 0, 33}, Case{5, 0, 33}, Case{1, 1, 4}, Case{2, 2, 32}})
    {
        ProceduralTexture* texture = New<ProceduralTexture>();
        texture->GetRecord().format = c.storedFormat;
        texture->SetLightmapFormat(3);
        ProceduralTexture* read = New<ProceduralTexture>();
        ProceduralTexture* readSwapped = New<ProceduralTexture>();
        ObjectsTest::ObjectTransferRoundTrips(*texture, *read, *readSwapped);
        // The checks below hold for a texture after this step, which the test calls itself.
        read->AfterDataRead();
        EXPECT_EQ(read->GetRecord().format, c.format) << c.storedFormat;
        EXPECT_EQ(read->GetRecord().generationFormat, c.generationFormat) << c.storedFormat;
        // m_LightmapFormat 3 becomes 4, and is the normal-map mode.
        EXPECT_EQ(read->GetLightmapFormat(), 4);
        EXPECT_EQ(read->GetRecord().normalMapMode, 4);
    }
}

// The serialized-file writer needs the persistent manager of the services level.
TEST(ProceduralStoredFileTest, SerializedFilesOfProceduralAssetsReadBack)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    SubstanceArchive* package = NewObject<SubstanceArchive>();
    package->SetAssembly(MakeAssembly());
    ProceduralTexture* texture = NewObject<ProceduralTexture>();
    // The output number 100 sits in both the upper and the lower 32 bits, the same form
    // MakeTexture builds.
    texture->GetRecord().textureUID = (100ull << 32) | 100;
    texture->GetBakedData().assign(16 * 4, 0x40);
    texture->GetBakedParameters() = {4, 4, 1, 4};
    ProceduralMaterial* material = NewObject<ProceduralMaterial>();
    material->SetName("bricks");
    material->SetPackage(package);
    material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
    material->GetState().inputs = {MakeInput("$outputsize", 1, 8, {100}), MakeInput("tint", 2, 3)};
    material->SetLoadingBehavior(kProceduralLoadingDoNothing);
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriter writer(bigEndian);
        // The numbers 1, 2 and 3 identify the objects within the file and must match those given
        // to ReadObject below.
        ASSERT_TRUE(writer.AddObject(*package, 1));
        ASSERT_TRUE(writer.AddObject(*material, 2));
        ASSERT_TRUE(writer.AddObject(*texture, 3));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("procedural.assets", bytes));
        // Each byte order gets its own seed name, so the second pass does not overwrite the first.
        WriteFuzzSeed(bigEndian ? "procedural-big-endian.bin" : "procedural.bin", bytes);
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        // New objects in each pass, so a value read in the first byte order cannot satisfy the
        // checks of the second.
        SubstanceArchive* readPackage = NewObject<SubstanceArchive>();
        ProceduralMaterial* readMaterial = NewObject<ProceduralMaterial>();
        ProceduralTexture* readTexture = NewObject<ProceduralTexture>();
        file->ReadObject(1, 0, false, nullptr, nullptr, *readPackage);
        file->ReadObject(2, 0, false, nullptr, nullptr, *readMaterial);
        file->ReadObject(3, 0, false, nullptr, nullptr, *readTexture);
        // The file was opened over the memory of bytes, which lives until the end of the pass and
        // so outlasts the file.
        file->Release();
        EXPECT_EQ(readPackage->GetAssembly(), package->GetAssembly());
        EXPECT_EQ(readMaterial->GetState().inputs.size(), 2u);
        // The test set only the name; the prototype name was filled from it on writing.
        EXPECT_EQ(readMaterial->GetState().prototypeName, "bricks");
        EXPECT_EQ(readTexture->GetBakedParameters().width, 4);
    }
    StopTestEngine();
}
