/*
 * Runs the shader builder and the player data builder against small JSON descriptions and the
 * engine's own shaders, then checks what they produce. The fixture starts an engine with its own
 * device root and can lend a test an OpenGL ES program check, which is null on a machine without a
 * display. Built shaders are inspected in two halves: the parsed records, and the packed program
 * blobs, which the helpers unpack per platform and split into entries by blob index. Later tests
 * write shaders or a whole data folder to disk, load the result through the persistent manager and
 * compare it with what was built. Loaded files are unloaded within the test that loaded them,
 * before the fixture stops the engine.
 */
#include <gtest/gtest.h>
#include "Platform/Device/DeviceFolders.h"
#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Archives/Compression.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ShaderVariantCollection.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "Tools/DataBuilder/ShaderCompileCheck.h"

namespace
{
// Shaders are engine objects, so they go through the engine's own deletion and not plain delete.
// Holding them in a smart pointer also frees them when a failed ASSERT leaves the test early.
struct ShaderDeleter
{
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};
using ShaderPtr = std::unique_ptr<Shader, ShaderDeleter>;

// Entries read out of a blob are freed with SK_DELETE under the kMemNewDelete label. The label is
// part of the contract with ReadSubProgramBlob, so change it only together with the allocation.
struct SubProgramDeleter
{
    void operator()(SerializedSubProgram* program) const { SK_DELETE(program, kMemNewDelete); }
};
using EntryPtr = std::unique_ptr<SerializedSubProgram, SubProgramDeleter>;

// The result is compared too: the broken shader test expects this exact path inside the log
// message, so both places must build it with this helper.
std::string TestData(const char* name)
{
    return std::string(SKARROW_SHADER_BUILDER_TEST_DATA) + "/" + name;
}

// The unpacked program blob of a platform, straight from the packed programs.
dynamic_array<uint8_t> Unpack(const Shader& shader, uint32_t platform)
{
    // The blob stays empty when the shader has no packed programs or when the platform is not
    // among them, so a caller sees a missing platform as a size of zero.
    dynamic_array<uint8_t> blob(kMemTest);
    const ShaderPackedPrograms* packed = shader.GetPackedPrograms();
    if (packed == nullptr)
        return blob;
    // Created after the null check above, so the early return has nothing to release.
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4Variant, kMemTest);
    // The platform list and the three length and offset lists are parallel: index i describes one
    // compressed stretch of the shared blob.
    for (size_t i = 0; i < packed->platforms.size(); ++i)
    {
        if (packed->platforms[i] == platform)
        {
            // An EXPECT and not an ASSERT: gtest's fatal assertions return without a value, which
            // does not compile in a function that returns one. Going on after a failure also lets
            // the decompressor be released below.
            EXPECT_EQ(Shader::DecompressBlobEntry(*decompressor, packed->compressedBlob, blob,
                                                  packed->decompressedLengths[i],
                                                  packed->compressedLengths[i], packed->offsets[i]),
                      Shader::kUnpacked);
        }
    }
    SK_DELETE(decompressor, kMemTest);
    return blob;
}

// Cuts one program out of an unpacked blob and parses it. The index is the m_BlobIndex of a
// variant record, and the result is null when the blob has no such entry.
EntryPtr Entry(const dynamic_array<uint8_t>& blob, uint32_t index)
{
    const uint8_t* entry = nullptr;
    size_t size = 0;
    if (!GetProgramBlobEntry(blob.data(), blob.size(), index, entry, size))
        return nullptr;
    return EntryPtr(ReadSubProgramBlob(entry, size));
}

// The text is built from the container's range, so its length comes from the stored size and not
// from a terminating zero.
std::string Code(const SerializedSubProgram& program)
{
    return std::string(program.m_ProgramCode.begin(), program.m_ProgramCode.end());
}

// Shared set-up for the builder tests. The engine runs for the length of one test, and the program
// check is opened on request through Check(), so tests that need no driver also run without a
// display.
class ShaderBuilderTest : public testing::Test
{
protected:
    // A device root of the test's own: the preferences under the user's root (a chosen quality
    // level) would change the managers the data builder reads back.
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body but still call TearDown, so the
        // clean-up there has to cope with a half-finished start.
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        SetDeviceRootFolder(m_DeviceRoot.Path().c_str());
    }
    void TearDown() override
    {
        // The check is closed while the engine is still running. It is also closed in tests that
        // never opened it or have closed it themselves, so End must accept both.
        m_Check.End();
        // The override goes away before m_DeviceRoot is destroyed, because gtest destroys the
        // fixture's members after TearDown.
        SetDeviceRootFolder(nullptr);
        StopTestEngine();
    }
    // The program check when the machine has a display; null otherwise.
    GLESProgramCheck* Check()
    {
        // The reason for a failed start is dropped: callers learn only that there is no check.
        // Begin is not tried at all when the availability test says no.
        std::string error;
        if (!IsGLESProgramCheckAvailable() || !m_Check.Begin(error))
            return nullptr;
        return &m_Check;
    }

    // Handed out by address through Check(), so the pointer is good for the whole test but of no
    // use once End has run.
    GLESProgramCheck m_Check;
    // Holds what a test writes: bad descriptions, the serialized shader file or a complete player
    // data folder.
    TempFolder m_Temp;
    TempFolder m_DeviceRoot;
};
} // namespace

// Follows one description with several variants, passes and platforms through the whole builder:
// first the parsed records, then the numbering of the blob entries, then the stored program of
// each platform.
TEST_F(ShaderBuilderTest, ADescriptionBecomesRecordsAndPerPlatformEntries)
{
    // May be null here. The test still runs then, and only the block that reads the linked
    // program's reflection is left out.
    GLESProgramCheck* check = Check();
    ShaderPtr shader(BuildShader(TestData("Multi.json"), check));
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Test/Multi");
    EXPECT_TRUE(shader->IsBaked());
    const SerializedShader& parsed = shader->GetParsedForm();
    EXPECT_STREQ(parsed.m_FallbackName.c_str(), "Unlit/Texture");
    // The count is asserted before the entries are indexed, since a fatal failure stops the test
    // before it reads past the end. The other counts followed by indexing are guarded in the same
    // way.
    ASSERT_EQ(parsed.m_PropInfo.m_Props.size(), 3u);
    EXPECT_EQ(parsed.m_PropInfo.m_Props[0].m_Type, 0);
    EXPECT_EQ(parsed.m_PropInfo.m_Props[0].m_DefValue[2], 0.25f);
    EXPECT_EQ(parsed.m_PropInfo.m_Props[1].m_Type, 3);
    EXPECT_EQ(parsed.m_PropInfo.m_Props[1].m_DefValue[0], 0.5f);
    EXPECT_EQ(parsed.m_PropInfo.m_Props[1].m_DefValue[2], 1.0f);
    EXPECT_EQ(parsed.m_PropInfo.m_Props[2].m_Type, 4);
    EXPECT_EQ(parsed.m_PropInfo.m_Props[2].m_DefTexture.m_TexDim, kTexDimCube);
    EXPECT_STREQ(parsed.m_PropInfo.m_Props[2].m_DefTexture.m_DefaultName.c_str(), "black");
    ASSERT_EQ(parsed.m_Dependencies.size(), 1u);
    EXPECT_STREQ(parsed.m_Dependencies[0].to.c_str(), "Test/Shadow");

    ASSERT_EQ(parsed.m_SubShaders.size(), 1u);
    const SerializedSubShader& subShader = parsed.m_SubShaders[0];
    EXPECT_EQ(subShader.m_LOD, 300);
    EXPECT_STREQ(ShaderTagID::GetName(subShader.m_Tags.tags.at(kShaderTagQueue)), "Transparent+1");
    ASSERT_EQ(subShader.m_Passes.size(), 4u);
    const SerializedPass& first = subShader.m_Passes[0];
    EXPECT_EQ(first.m_ProgramMask, 6u);
    EXPECT_STREQ(ShaderTagID::GetName(first.m_Tags.tags.at(kShaderTagLightMode)), "ForwardBase");
    // The pass tags are stored twice, on the pass and inside its state, and the two copies must
    // agree.
    EXPECT_EQ(first.m_State.m_Tags, first.m_Tags);
    const SerializedShaderState& state = first.m_State;
    // A state value either names a material property that supplies it or carries a fixed number.
    // The source factor is bound to "_SrcBlend" here, while the destination factor is the constant
    // 10.
    EXPECT_EQ(state.rtBlend[0].srcBlend.name, FastPropertyName("_SrcBlend"));
    EXPECT_EQ(state.rtBlend[0].destBlend.val, 10.0f);
    EXPECT_EQ(state.rtBlend[0].srcBlendAlpha.name, FastPropertyName("_SrcBlend"))
        << "two factors serve alpha too";
    // 14 is binary 1110: three channel bits are set and the lowest one is clear.
    EXPECT_EQ(state.rtBlend[0].colMask.val, 14.0f) << "RGB";
    EXPECT_EQ(state.zWrite.name, FastPropertyName("_ZWrite"));
    EXPECT_EQ(state.zTest.val, 4.0f) << "less or equal unless the state says otherwise";
    EXPECT_EQ(state.culling.val, 0.0f);
    EXPECT_EQ(state.offsetFactor.val, -1.0f);
    EXPECT_EQ(state.offsetUnits.val, -2.0f);
    EXPECT_EQ(state.stencilRef.val, 3.0f);
    EXPECT_EQ(state.stencilOpFront.comp.val, 3.0f);
    EXPECT_EQ(state.stencilOpBack.pass.val, 6.0f);
    EXPECT_EQ(state.stencilReadMask.val, 255.0f);
    EXPECT_TRUE(state.lighting);
    EXPECT_EQ(subShader.m_Passes[2].m_Type, 1);
    // The name of the reused pass is stored in capitals, whereas the fallback name above keeps its
    // mixed case.
    EXPECT_STREQ(subShader.m_Passes[2].m_UseName.c_str(), "UNLIT/TEXTURE/UNLIT");
    EXPECT_EQ(subShader.m_Passes[3].m_Type, 2);
    EXPECT_STREQ(subShader.m_Passes[3].m_TextureName.c_str(), "_Grabbed");

    // Variants: vertex entries 0 and 2, fragment entries 1 and 3; the second pass 4 and 5.
    const dynamic_array<SerializedSubProgram>& vertex = first.m_Programs[kProgramSlotVertex].m_SubPrograms;
    const dynamic_array<SerializedSubProgram>& fragment =
        first.m_Programs[kProgramSlotFragment].m_SubPrograms;
    ASSERT_EQ(vertex.size(), 2u);
    ASSERT_EQ(fragment.size(), 2u);
    // Indices run through the passes, then the variants, then the two stages. In the first pass
    // variant v has vertex entry 2v and fragment entry 2v + 1, so variant 1 owns 2 and 3, and the
    // second pass goes on at 4.
    EXPECT_EQ(vertex[0].m_BlobIndex, 0u);
    EXPECT_EQ(fragment[0].m_BlobIndex, 1u);
    EXPECT_EQ(vertex[1].m_BlobIndex, 2u);
    EXPECT_EQ(fragment[1].m_BlobIndex, 3u);
    EXPECT_EQ(vertex[1].m_ShaderHardwareTier, 1);
    EXPECT_STREQ(vertex[1].m_KeywordSet.ToString().c_str(), "FOG_LINEAR");
    EXPECT_TRUE(vertex[0].m_KeywordSet.IsEmpty());
    EXPECT_EQ(subShader.m_Passes[1].m_Programs[kProgramSlotVertex].m_SubPrograms[0].m_BlobIndex, 4u);

    const ShaderPackedPrograms* packed = shader->GetPackedPrograms();
    ASSERT_NE(packed, nullptr);
    ASSERT_EQ(packed->platforms.size(), 3u);
    // The order matters as well as the set: a shader read while no device runs takes the programs
    // of the first platform, which has to be the OpenGL ES 3 one.
    EXPECT_EQ(packed->platforms[0], 9u);
    EXPECT_EQ(packed->platforms[1], 5u);
    EXPECT_EQ(packed->platforms[2], 14u);

    const dynamic_array<uint8_t> gles3 = Unpack(*shader, 9);
    // Two variants of two stages in the first pass and one variant of two stages in the second
    // make 4 + 2 = 6 entries. The last two passes bring no programs of their own.
    EXPECT_EQ(GetProgramBlobEntryCount(gles3.data(), gles3.size()), 6u);
    EntryPtr plain = Entry(gles3, 0);
    EntryPtr fogged = Entry(gles3, 2);
    EntryPtr fragmentEntry = Entry(gles3, 1);
    ASSERT_TRUE(plain && fogged && fragmentEntry);
    EXPECT_EQ(plain->m_GpuProgramType, 4);
    EXPECT_EQ(Code(*plain).find("#define"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. GLSL wants the version line before other text, which is why the keyword's define
    // comes second.
    EXPECT_EQ(Code(*fogged).rfind("#version 300 es\n#define FOG_LINEAR 1\n#ifdef VERTEX", 0), 0u)
        << Code(*fogged);
    EXPECT_STREQ(fogged->m_KeywordSet.ToString().c_str(), "FOG_LINEAR");
    EXPECT_EQ(fragmentEntry->m_GpuProgramType, 4);
    EXPECT_TRUE(fragmentEntry->m_ProgramCode.empty())
        << "the GLSL program serves both stages from the vertex slot";
    // Bits 0, 2 and 3 give 1 + 4 + 8 = 13, one bit for each of the three channels checked below.
    // The second channel pairs source 2 with 1.
    EXPECT_EQ(plain->m_Channels.m_SourceMap, (1u << 0) | (1u << 2) | (1u << 3));
    ASSERT_EQ(plain->m_Channels.m_Channels.size(), 3u);
    EXPECT_EQ(plain->m_Channels.m_Channels[1], (ShaderBindChannel{2, 1}));
    // These parameters are read back from a program linked on the driver, so they exist only when
    // the shader was built with a check.
    if (check != nullptr)
    {
        // The linked program's samplers and uniform block.
        ASSERT_EQ(plain->m_TextureParams.size(), 2u);
        // The driver may list samplers in a different order, so the names are gathered in a set.
        // The size assertion before it makes sure that a duplicate cannot hide in the set.
        std::set<std::string> textures;
        for (const TextureParameter& texture : plain->m_TextureParams)
        {
            textures.insert(texture.m_Name.c_str());
            EXPECT_EQ(texture.m_Dim, texture.m_Name == "_Cube" ? kTexDimCube : kTexDim2D);
            EXPECT_EQ(texture.m_SamplerIndex, -1);
        }
        EXPECT_EQ(textures, (std::set<std::string>{"_Cube", "_Ramp"}));
        ASSERT_EQ(plain->m_ConstantBuffers.size(), 1u);
        const ConstantBuffer& buffer = plain->m_ConstantBuffers[0];
        EXPECT_STREQ(buffer.m_Name.c_str(), "VexelPerMaterial");
        // The block adds up by its offsets: _Color takes bytes 0 to 15, the 4 x 4 matrix 16 to 79,
        // and the two 16-byte elements of _Offsets 80 to 111, which gives 112.
        EXPECT_EQ(buffer.m_Size, 112);
        ASSERT_EQ(buffer.m_MatrixParams.size(), 1u);
        EXPECT_EQ(buffer.m_MatrixParams[0].m_Index, 16);
        EXPECT_EQ(buffer.m_MatrixParams[0].m_RowCount, 4);
        ASSERT_EQ(buffer.m_VectorParams.size(), 2u);
        // The members are told apart by name and not by position, so the test does not depend on
        // the order in which they were reported.
        for (const VectorParameter& member : buffer.m_VectorParams)
        {
            if (member.m_Name == "_Offsets")
            {
                EXPECT_EQ(member.m_Index, 80);
                EXPECT_EQ(member.m_ArraySize, 2);
            }
            else
            {
                EXPECT_STREQ(member.m_Name.c_str(), "_Color");
                EXPECT_EQ(member.m_Index, 0);
                EXPECT_EQ(member.m_Dim, 4);
            }
        }
        ASSERT_EQ(plain->m_ConstantBufferBindings.size(), 1u);
        EXPECT_STREQ(plain->m_ConstantBufferBindings[0].m_Name.c_str(), "VexelPerMaterial");
    }

    const dynamic_array<uint8_t> gles2 = Unpack(*shader, 5);
    // The indices mean the same variant and stage in each platform's blob. A pass without text for
    // a platform therefore still fills its place there with an entry of type 25, as entry 4 shows.
    EXPECT_EQ(Entry(gles2, 0)->m_GpuProgramType, 5);
    EXPECT_EQ(Entry(gles2, 4)->m_GpuProgramType, 25) << "the second pass has no GLSL ES 1.00 text";
    const dynamic_array<uint8_t> metal = Unpack(*shader, 14);
    EXPECT_EQ(Entry(metal, 0)->m_GpuProgramType, 23);
    // Metal stores a separate text per stage, so its fragment entry has a type and code of its
    // own, unlike the empty fragment entry of GLSL.
    EXPECT_EQ(Entry(metal, 1)->m_GpuProgramType, 24);
    EXPECT_NE(Code(*Entry(metal, 1)).find("fragmentMain"), std::string::npos);
    // Metal source has no version line to stay behind, so the keyword's define is the very first
    // text.
    EXPECT_EQ(Code(*Entry(metal, 2)).rfind("#define FOG_LINEAR 1\n#include <metal_stdlib>", 0), 0u);
    EXPECT_EQ(Entry(metal, 5)->m_GpuProgramType, 25);
}

TEST_F(ShaderBuilderTest, AVariantThatDoesNotBuildFailsWithTheDriversLog)
{
    GLESProgramCheck* check = Check();
    SK_REQUIRE_GLES_DISPLAY(check != nullptr);
    // Capturing starts after the check has been opened, so that messages from its start are not
    // counted against the single one expected below.
    LogCapture log;
    EXPECT_EQ(BuildShader(TestData("Broken.json"), check), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    const std::string& message = log.Messages()[0].message;
    // Only the part written by the builder is compared word for word. What follows the line break
    // is the driver's text, which differs between machines, so it is merely searched for the
    // faulty identifier.
    EXPECT_EQ(message.rfind("Shader builder: " + TestData("Broken.json") +
                                ": pass \"P\", variant SPOT, gles3: the fragment stage does not compile:\n",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("undeclared_value"), std::string::npos) << "the driver's log names the fault";

    // Without the check the text is stored as it is.
    ShaderPtr unchecked(BuildShader(TestData("Broken.json"), nullptr));
    EXPECT_NE(unchecked, nullptr);
}

// Feeds the builder one faulty description after another, without a program check. For each it
// expects a null shader and exactly one log message that contains the reason.
TEST_F(ShaderBuilderTest, BadDescriptionsAreRefusedWithTheirReason)
{
    // One faulty description and the part of the log message that must explain it.
    struct Case
    {
        const char* json;
        const char* reason;
    };
    // Each description has one fault. The ones with a bad state or keyword name the text "x",
    // which is not in the temporary folder, so their expected reasons also show that states and
    // keywords are judged before program texts are read.
    const Case cases[] = {
        {"{\"name\": \"A\", ", "JSON parse error at byte"},
        {"[1, 2]", "the description is no JSON object"},
        {"{\"subShaders\": []}", "\"name\" is missing"},
        {"{\"name\": \"A\"}", "\"subShaders\" is missing or no array"},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"name\": \"P\"}]}]}",
         "the pass \"P\" names no program text"},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"gles3\": \"Missing.glsl\"}]}]}",
         "the program text \"Missing.glsl\" cannot be read"},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"state\": {\"zTest\": \"Sometimes\"}, "
         "\"gles3\": \"x\"}]}]}",
         "the state value \"zTest\" has the unknown name \"Sometimes\""},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"state\": {\"wobble\": 1}, \"gles3\": "
         "\"x\"}]}]}",
         "the state has the unknown or malformed line \"wobble\""},
        {"{\"name\": \"A\", \"properties\": [{\"name\": \"_X\", \"type\": \"quaternion\"}], \"subShaders\": "
         "[]}",
         "the property \"_X\" has the unknown type \"quaternion\""},
        {"{\"name\": \"A\", \"subShaders\": [{\"passes\": [{\"keywords\": [[\"TWO WORDS\"]], \"gles3\": "
         "\"x\"}]}]}",
         "a keyword is no name"},
    };
    for (const Case& c : cases)
    {
        const std::string path = m_Temp / "Bad.json";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the builder opens it. Opening also truncates, so nothing of the previous case
        // stays behind.
        std::ofstream(path) << c.json;
        // A new capture per case keeps the count at one, and a second message for the same fault
        // would fail the test.
        LogCapture log;
        ShaderPtr shader(BuildShader(path, nullptr));
        EXPECT_EQ(shader, nullptr) << c.json;
        ASSERT_EQ(log.Messages().size(), 1u) << c.json;
        EXPECT_NE(log.Messages()[0].message.find(c.reason), std::string::npos)
            << log.Messages()[0].message << "\nexpected: " << c.reason;
    }
    // A description that does not exist is reported in the log as well, not just by the null
    // result.
    LogCapture log;
    EXPECT_EQ(BuildShader(m_Temp / "None.json", nullptr), nullptr);
    EXPECT_TRUE(log.Contains("the description cannot be read"));
}

// The engine's shaders written to a serialized file and read back on an OpenGL ES 3 device:
// platform 9 is unpacked and every variant links on the driver.
TEST_F(ShaderBuilderTest, TheEngineShadersLoadFromASerializedFileAndLinkOnOpenGLES)
{
    GLESProgramCheck* check = Check();
    SK_REQUIRE_GLES_DISPLAY(check != nullptr);
    // These are plain pointers that the test owns: they serve as the expected values until the end
    // and are deleted there by hand.
    std::vector<Shader*> shaders;
    ASSERT_TRUE(BuildShadersOfFolder(GetEngineShaderFolder(), check, shaders));
    std::set<std::string> names;
    SerializedFileWriter writer;
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        names.insert(shaders[i]->GetName());
        // Local identifiers start at 1, so shader i is stored as i + 1, and both lookups below use
        // the same sum.
        ASSERT_TRUE(writer.AddObject(*shaders[i], int64_t(i + 1)));
    }
    // Comparing sets ignores the order in which the folder was read, yet catches both a missing
    // shader and one too many.
    EXPECT_EQ(names, std::set<std::string>(std::begin(kEngineShaderNames), std::end(kEngineShaderNames)));
    const std::string path = m_Temp / "shaders.assets";
    ASSERT_TRUE(writer.WriteToFile(path.c_str(), path.c_str()));

    // The device only has to report the OpenGL ES 3 renderer, which decides which platform's
    // programs are unpacked on reading. It must be in place before the load, and being declared
    // before the service it also outlives it.
    NullRenderDevice device(kGfxRendererOpenGLES3x);
    ScopedEngineService<GfxDevice*> service(&EngineServices::gfxDevice, &device);
    // Read without waking: an awake shader builds its runtime shader and frees what was read.
    PersistentManager* manager = GetPersistentManagerInstance();
    LoadProgress progress;
    ASSERT_EQ(manager->LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, progress), 0);
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        // The objects have been read but not yet integrated, so they are looked up in the
        // activation table. After IntegrateAllLoadedObjects the same identifiers are resolved with
        // IDToPointer.
        Object* object = manager->FindLoadedObjectInActivationTable(
            manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), int64_t(i + 1)));
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->Is<Shader>());
        const Shader& loaded = static_cast<const Shader&>(*object);
        EXPECT_STREQ(loaded.GetName(), shaders[i]->GetName());
        EXPECT_TRUE(loaded.GetParsedForm() == shaders[i]->GetParsedForm()) << loaded.GetName();
        const dynamic_array<uint8_t>& blob = loaded.GetProgramBlob();
        const dynamic_array<uint8_t> expected = Unpack(*shaders[i], 9);
        // Fatal, because the comparison below walks the length of the first range and would read
        // past a shorter second one.
        ASSERT_EQ(blob.size(), expected.size()) << loaded.GetName() << ": platform 9 is unpacked";
        EXPECT_TRUE(std::equal(blob.begin(), blob.end(), expected.begin()));
        for (const SerializedSubShader& subShader : loaded.GetParsedForm().m_SubShaders)
            for (const SerializedPass& pass : subShader.m_Passes)
            {
                for (const SerializedSubProgram& variant : pass.m_Programs[kProgramSlotVertex].m_SubPrograms)
                {
                    EntryPtr entry = Entry(blob, variant.m_BlobIndex);
                    ASSERT_NE(entry, nullptr);
                    EXPECT_EQ(entry->m_GpuProgramType, 4);
                    // A variant's keywords are stored both in its record and in its blob entry.
                    // The two have to agree, or the program found would not be the one selected.
                    EXPECT_EQ(entry->m_KeywordSet, variant.m_KeywordSet);
                    GLSLReflection reflection;
                    std::string error;
                    // The vertex entry carries the text of both stages, so linking this one text
                    // covers the whole program. The fragment entries are then just checked to be
                    // empty.
                    EXPECT_TRUE(check->Link(Code(*entry), reflection, error))
                        << loaded.GetName() << " " << variant.m_KeywordSet.ToString().c_str() << ": "
                        << error;
                }
                for (const SerializedSubProgram& variant :
                     pass.m_Programs[kProgramSlotFragment].m_SubPrograms)
                    EXPECT_TRUE(Entry(blob, variant.m_BlobIndex)->m_ProgramCode.empty());
            }
    }
    // Waking the shaders uses up the parsed form and the blob, so this must stay behind the
    // comparisons above.
    manager->IntegrateAllLoadedObjects();
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        const Shader* loaded = static_cast<const Shader*>(Object::IDToPointer(
            manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), int64_t(i + 1))));
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->GetProgramBlob().empty()) << "freed once the runtime shader is built";
        EXPECT_TRUE(loaded->GetParsedForm().m_SubShaders.empty());
    }
    manager->UnloadStream(path.c_str(), true);
    for (Shader* shader : shaders)
        Object::DeleteObjectInternal(shader);
}

// The builder's read-back check must not see the preferences of whoever runs it: a player that
// saved another quality level on the same machine changes the level a read-back object holds.
// A shader read while no device runs unpacks the first platform's programs: for every engine
// shader (also "Hidden/BlitCopy", the one with OpenGL ES 2 programs too) those are the OpenGL ES 3
// ones, so the OpenGL ES 3 device later finds a vertex program in every pass.
TEST_F(ShaderBuilderTest, AShaderReadWithoutADeviceTakesTheOpenGLES3Programs)
{
    // The test depends on there being no device: with one, the renderer would pick the platform
    // and the order of the platforms would not be tested.
    ASSERT_EQ(GetRealGfxDevice(), nullptr);
    std::vector<Shader*> shaders;
    ASSERT_TRUE(BuildShadersOfFolder(GetEngineShaderFolder(), nullptr, shaders));
    for (Shader* shader : shaders)
    {
        const ShaderPackedPrograms* packed = shader->GetPackedPrograms();
        ASSERT_NE(packed, nullptr) << shader->GetName();
        ASSERT_FALSE(packed->platforms.empty()) << shader->GetName();
        EXPECT_EQ(packed->platforms[0], uint32_t(kShaderCompilerPlatformGLES3x)) << shader->GetName();

        // Each round reads into a freshly produced shader, which its smart pointer deletes at the
        // end of the round.
        ShaderPtr read(static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        // The round trip goes from one object to the other directly, without a file or the
        // persistent manager.
        ASSERT_TRUE(ObjectsTest::ReadObject(*read, ObjectsTest::WriteObject(*shader), false))
            << shader->GetName();
        const dynamic_array<uint8_t> expected = Unpack(*shader, kShaderCompilerPlatformGLES3x);
        // The sizes are compared first, so the element comparison runs only over ranges of equal
        // length.
        EXPECT_TRUE(read->GetProgramBlob().size() == expected.size() &&
                    std::equal(expected.begin(), expected.end(), read->GetProgramBlob().begin()))
            << shader->GetName();
    }
    for (Shader* shader : shaders)
        Object::DeleteObjectInternal(shader);
}

TEST_F(ShaderBuilderTest, AQualityLevelInThePreferencesLeavesTheBuiltDataAlone)
{
    m_Check.End();
    // A second device root, separate from the fixture's, so the preference saved below is seen by
    // this test alone.
    TempFolder device;
    ASSERT_TRUE(SetDeviceRootFolder(device.Path().c_str()));
    PlayerPrefs::SetInt(QualitySettings::kPreferenceKey, 0);
    // The result is kept and judged at the end, so that the preferences are released and the root
    // is reset even when the build fails, and both before the folder is removed.
    const bool built = BuildPlayerDataFolder(m_Temp.Path().c_str());
    PlayerPrefs::Release();
    SetDeviceRootFolder(nullptr);
    EXPECT_TRUE(built);
}

// Builds a player data folder, loads its manager file and asks the managers in it for shaders, as
// a check that names and built-in slots lead to the engine's own shaders.
TEST_F(ShaderBuilderTest, ThePlayersDataFindsTheEngineShadersByName)
{
    m_Check.End();
    ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
    const std::string managers = m_Temp / "globalgamemanagers";
    PersistentManager* manager = GetPersistentManagerInstance();
    ASSERT_EQ(manager->LoadFileCompletely(managers.c_str()), 0);
    // A manager's path id in this file is its index plus one, because the indices start at zero
    // and the identifiers at one. The graphics settings are found in the same way below.
    Object* object = Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(
        managers.c_str(), ManagerContext::kScriptMapper + 1));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->Is<ScriptMapper>());
    ScriptMapper& mapper = static_cast<ScriptMapper&>(*object);
    for (const char* name : kEngineShaderNames)
    {
        Shader* shader = mapper.FindShader(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_STREQ(shader->GetName(), name);
    }
    // Old names are translated, but not all of them: "Diffuse" leads to the legacy shader, while
    // "Specular" must find nothing.
    Shader* diffuse = mapper.FindShader("Diffuse");
    ASSERT_NE(diffuse, nullptr) << "the old name finds the renamed shader";
    EXPECT_STREQ(diffuse->GetName(), "Legacy Shaders/Diffuse");
    EXPECT_EQ(mapper.FindShader("Specular"), nullptr);

    Object* graphics = Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(
        managers.c_str(), ManagerContext::kGraphicsSettings + 1));
    ASSERT_NE(graphics, nullptr);
    ASSERT_TRUE(graphics->Is<GraphicsSettings>());
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        EXPECT_EQ(static_cast<GraphicsSettings*>(graphics)->GetTierSettings(tier).renderingPath,
                  Camera::kRenderPathForward)
            << "cameras that follow the settings render forward";
    const Shader* halo = static_cast<GraphicsSettings*>(graphics)
                             ->GetBuiltinShaderSettings(kBuiltinShaderLightHalo)
                             .m_Shader.Dereference();
    ASSERT_NE(halo, nullptr) << "halos draw with the engine's halo shader";
    EXPECT_STREQ(halo->GetName(), kHaloShaderName);
    const Shader* collector = static_cast<GraphicsSettings*>(graphics)
                                  ->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows)
                                  .m_Shader.Dereference();
    ASSERT_NE(collector, nullptr) << "cascaded shadows are collected with the engine's collector";
    EXPECT_STREQ(collector->GetName(), kScreenSpaceShadowsShaderName);
    const Shader* depthNormals = static_cast<GraphicsSettings*>(graphics)
                                     ->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals)
                                     .m_Shader.Dereference();
    ASSERT_NE(depthNormals, nullptr) << "depth-normals textures draw with the engine's replacement shader";
    EXPECT_STREQ(depthNormals->GetName(), kDepthNormalsShaderName);
    // The remaining built-in slots, each with the name of the shader it must hold, checked by one
    // loop.
    const struct
    {
        int32_t type;
        const char* name;
    } deferredBuiltins[] = {{kBuiltinShaderDeferred, kDeferredShadingShaderName},
                            {kBuiltinShaderDeferredReflections, kDeferredReflectionsShaderName},
                            {kBuiltinShaderMotionVectors, kMotionVectorsShaderName},
                            {kBuiltinShaderLegacyDeferred, kLegacyDeferredShaderName}};
    for (const auto& builtin : deferredBuiltins)
    {
        const Shader* shader = static_cast<GraphicsSettings*>(graphics)
                                   ->GetBuiltinShaderSettings(builtin.type)
                                   .m_Shader.Dereference();
        ASSERT_NE(shader, nullptr) << "deferred shading lights and reflects with " << builtin.name;
        EXPECT_STREQ(shader->GetName(), builtin.name);
    }
    // The mapper, the settings and the shaders belong to this file, so the pointers taken above
    // are not to be used after this line.
    manager->UnloadStream(managers.c_str(), true);
}

// level0 holds no shader of its own: read as the player reads them (by their names in the data
// folder), its cube's material draws with the shader of "globalgamemanagers" that the preloaded
// collection names, so the object the player warms up is the one its first frame draws with.
TEST_F(ShaderBuilderTest, TheFirstScenesMaterialDrawsWithTheShaderThePreloadedCollectionNames)
{
    m_Check.End();
    ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
    // The files are opened by bare names here, as the reference from level0 names its target, so
    // the data folder has to be the current directory. The previous one is put back at the end.
    const EngineString previous = GetFileSystem()->SetCurrentDirectory(EngineString(m_Temp.Path().c_str()));
    PersistentManager& manager = *GetPersistentManagerInstance();
    // The manager file is loaded first because level0 refers to it as its one external file.
    ASSERT_EQ(manager.LoadFileCompletely("globalgamemanagers"), 0);
    ASSERT_EQ(manager.LoadFileCompletely("level0"), 0);

    const SerializedFile* level0 = manager.GetSerializedFile("level0");
    ASSERT_NE(level0, nullptr);
    ASSERT_EQ(level0->GetExternals().size(), 1u);
    EXPECT_EQ(level0->GetExternals()[0].pathName, "globalgamemanagers");

    Object* object = Object::IDToPointer(
        manager.GetInstanceIDFromPathAndLocalIdentifier("globalgamemanagers", kPreloadedVariantsPathID));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->Is<ShaderVariantCollection>());
    const auto& sets = static_cast<ShaderVariantCollection*>(object)->GetShaders();
    ASSERT_EQ(sets.size(), 1u);
    const Shader* warmed = sets[0].m_Shader.Dereference();
    ASSERT_NE(warmed, nullptr);
    EXPECT_STREQ(warmed->GetName(), kLitCubeShaderName);

    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(*Material::GetTypeStatic(), materials);
    const Material* cube = nullptr;
    for (Object* material : materials)
        if (std::string(material->GetName()) == "Checker Diffuse")
            cube = static_cast<const Material*>(material);
    ASSERT_NE(cube, nullptr);
    // The pointers are compared, not the names: a second shader of the same name would pass a name
    // check but would not be the one warmed up.
    EXPECT_EQ(cube->GetShader(), warmed);
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(*Shader::GetTypeStatic(), shaders);
    // Counts over all loaded shaders, so a copy would be noticed even if no material used it.
    EXPECT_EQ(std::count_if(shaders.begin(), shaders.end(),
                            [](const Object* shader)
                            { return std::string(shader->GetName()) == kLitCubeShaderName; }),
              1)
        << "level0 holds no copy of the forward-lit shader";

    // level0 goes first, since its material refers to a shader that lives in the other file.
    manager.UnloadStream("level0", true);
    manager.UnloadStream("globalgamemanagers", true);
    GetFileSystem()->SetCurrentDirectory(previous);
}
