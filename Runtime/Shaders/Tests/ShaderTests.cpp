/*
 * Sends shaders through a write and a read and checks what the reader leaves behind. Reading picks
 * the packed programs that suit the current graphics device and decompresses them into the
 * shader's program blob, so a test installs its device with UseDevice before it reads. An entry
 * that cannot be used either leaves the blob untouched or empties it and logs an error; filling
 * the blob beforehand lets the tests tell the two apart. The rest covers the table from device
 * type to shader platform, the remapping of dependencies and the routing of global properties.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>
#include "Runtime/Archives/Compression.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Lets unique_ptr release the shader through the object system, matching Object::Produce, instead
// of with a plain delete.
struct ShaderDeleter
{
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};
using ShaderPtr = std::unique_ptr<Shader, ShaderDeleter>;

// Shaders that are to be read into get an empty name, so a name found after the read must have
// come from the stream.
ShaderPtr MakeShader(const char* name)
{
    Shader* shader = static_cast<Shader*>(
        Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetName(name);
    return ShaderPtr(shader);
}

dynamic_array<uint8_t> Bytes(const char* text)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    bytes.assign(reinterpret_cast<const uint8_t*>(text),
                 reinterpret_cast<const uint8_t*>(text) + std::strlen(text));
    return bytes;
}

// Packed programs of the given platforms, entry i holding the bytes of programs[i] (LZ4).
ShaderPackedPrograms Pack(const std::vector<uint32_t>& platforms, const std::vector<std::string>& programs)
{
    // Both vectors must have the same length, as programs is indexed by the platform's position.
    // Two empty vectors give packed programs without any platform, which one of the tests relies
    // on.
    ShaderPackedPrograms packed(kMemTest);
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTest);
    for (size_t i = 0; i < platforms.size(); ++i)
    {
        const std::string& program = programs[i];
        dynamic_array<uint8_t> block(kMemTest);
        // Compress takes the capacity in size and returns the bytes used in it; only that many are
        // copied to the blob. "the programs", 12 bytes, becomes a 13-byte LZ4 block: one token
        // byte and the 12 literals.
        uint32_t size = compressor->GetMaxCompressedSize(uint32_t(program.size()));
        block.resize_uninitialized(size);
        EXPECT_TRUE(compressor->Compress(program.data(), uint32_t(program.size()), block.data(), &size, 0));
        packed.platforms.push_back(platforms[i]);
        // Recorded before the block is appended, so it is the sum of the block sizes so far, and 0
        // for the first platform.
        packed.offsets.push_back(uint32_t(packed.compressedBlob.size()));
        packed.compressedLengths.push_back(size);
        packed.decompressedLengths.push_back(uint32_t(program.size()));
        for (uint32_t b = 0; b < size; ++b)
            packed.compressedBlob.push_back(block[b]);
    }
    SK_DELETE(compressor, kMemTest);
    return packed;
}

std::string BlobText(const Shader& shader)
{
    return std::string(shader.GetProgramBlob().begin(), shader.GetProgramBlob().end());
}

class ShaderTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    // The service holds a raw pointer to the device, so it has to end before the device is
    // destroyed, and both go before the engine stops.
    void TearDown() override
    {
        m_Service.reset();
        m_Device.reset();
        StopTestEngine();
    }
    // Makes a null device of the given type the current one. It may be called again within a test:
    // the old service is ended first, because assigning m_Device destroys the device that service
    // points to.
    void UseDevice(int32_t renderer)
    {
        m_Service.reset();
        m_Device = std::make_unique<NullRenderDevice>(renderer);
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
    }
    // Writes a shader holding the packed programs and reads it into a fresh one.
    ShaderPtr WriteAndRead(const ShaderPackedPrograms& packed, const char* name = "Test/Packed")
    {
        ShaderPtr source = MakeShader(name);
        source->SetPackedPrograms(packed);
        const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
        ShaderPtr read = MakeShader("");
        EXPECT_TRUE(ObjectsTest::ReadObject(*read, bytes, false));
        return read;
    }

    std::unique_ptr<NullRenderDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
};
} // namespace

TEST_F(ShaderTest, DeviceTypesSelectTheirShaderPlatform)
{
    dynamic_array<uint32_t> platforms(kMemTest);
    for (uint32_t platform : {5u, 9u, 14u})
        platforms.push_back(platform);
    // The result is a position in the list and not a platform number: OpenGL ES 3 needs platform
    // 9, which stands at index 1 of [5, 9, 14].
    EXPECT_EQ(Shader::SelectPlatformIndex(platforms, kGfxRendererOpenGLES20), 0u);
    EXPECT_EQ(Shader::SelectPlatformIndex(platforms, kGfxRendererOpenGLES3x), 1u);
    EXPECT_EQ(Shader::SelectPlatformIndex(platforms, kGfxRendererMetal), 2u);
    EXPECT_EQ(Shader::SelectPlatformIndex(platforms, kGfxRendererNone), 0u);
    // Indexed by device type. 19 stands for a type without a platform of its own and is also the
    // answer for types outside the table, such as 22 and -1. Types 2 and 18 share platform 4.
    const uint32_t expected[] = {19, 1,  4,  19, 19, 19, 19, 19, 5,  19, 19,
                                 9,  10, 11, 12, 13, 14, 15, 4,  16, 17, 18};
    for (int32_t type = 0; type < 22; ++type)
        EXPECT_EQ(Shader::GetShaderCompilerPlatform(type), expected[type]) << "device type " << type;
    EXPECT_EQ(Shader::GetShaderCompilerPlatform(22), 19u);
    EXPECT_EQ(Shader::GetShaderCompilerPlatform(-1), 19u);

    dynamic_array<uint32_t> withoutMetal(kMemTest);
    withoutMetal.push_back(5);
    LogCapture log;
    // Metal needs platform 14. When the list lacks it, index 0 is used all the same and an error
    // is logged, so the caller still gets an index.
    EXPECT_EQ(Shader::SelectPlatformIndex(withoutMetal, kGfxRendererMetal), 0u);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Desired shader compiler platform 14 is not available in shader blob");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
}

TEST_F(ShaderTest, ReadingUnpacksTheRunningPlatformOnly)
{
    UseDevice(kGfxRendererOpenGLES3x);
    LogCapture log;
    ShaderPtr gles = WriteAndRead(Pack({5, 9}, {"gles2 programs", "gles3 programs"}));
    EXPECT_EQ(BlobText(*gles), "gles3 programs") << "[5, 9] on OpenGL ES 3 unpacks entry 1";
    EXPECT_TRUE(log.Messages().empty());

    UseDevice(kGfxRendererMetal);
    ShaderPtr metal = WriteAndRead(Pack({5}, {"gles2 programs"}));
    EXPECT_EQ(BlobText(*metal), "gles2 programs") << "[5] on Metal unpacks entry 0";
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Desired shader compiler platform 14 is not available in shader blob");

    log.Clear();
    // The device is still Metal, whose platform is not in this list either. An empty list,
    // however, ends the unpacking before that is reported.
    ShaderPtr none = WriteAndRead(Pack({}, {}));
    EXPECT_TRUE(none->GetProgramBlob().empty());
    EXPECT_TRUE(log.Messages().empty()) << "no platforms, no message";

    // A platform entry missing from one of the parallel arrays unpacks nothing.
    UseDevice(kGfxRendererOpenGLES3x);
    // Each round shortens one array by its last element. The device selects index 1, which is
    // exactly the element removed, so the reader has to compare the index with the length of every
    // array and not only with that of platforms.
    for (int array = 0; array < 3; ++array)
    {
        ShaderPackedPrograms packed = Pack({5, 9}, {"gles2", "gles3"});
        dynamic_array<uint32_t>& shortened = array == 0   ? packed.decompressedLengths
                                             : array == 1 ? packed.compressedLengths
                                                          : packed.offsets;
        shortened.pop_back();
        ShaderPtr read = WriteAndRead(packed);
        EXPECT_TRUE(read->GetProgramBlob().empty()) << "array " << array;
    }
    EXPECT_TRUE(log.Messages().empty());
}

// Entries outside the blob or of length 0 leave the blob as it was; one that does not decompress to
// its stored size empties the blob and names the shader and platform.
TEST_F(ShaderTest, SpoiltEntriesLeaveTheBlobAloneOrEmptyItWithAnError)
{
    UseDevice(kGfxRendererOpenGLES3x);
    // One way to damage a valid entry and its expected outcome. The spoil member is a plain
    // function pointer, so the lambdas in the table cannot capture anything. A blobAfter of "old"
    // means untouched, while "" means emptied.
    struct Case
    {
        const char* what;
        void (*spoil)(ShaderPackedPrograms&);
        const char* blobAfter;
        const char* message; // "" when nothing is logged
    };
    // All cases start from a 13-byte block at offset 0 that holds 12 bytes of text. An offset of
    // 13 or a length of 14 therefore just leaves the blob. The huge offset plus 13 would wrap to
    // 12 in 32 bits and seem to fit. The messages give the compressed length first and then the
    // claimed size: 12 + 5 = 17, 12 - 2 = 10. No 13-byte LZ4 block can expand to 2147483647 bytes.
    const Case cases[] = {
        {"offset past the end",
         [](ShaderPackedPrograms& p) { p.offsets[0] = uint32_t(p.compressedBlob.size()); }, "old", ""},
        {"range past the end", [](ShaderPackedPrograms& p) { p.compressedLengths[0] += 1; }, "old", ""},
        {"huge offset", [](ShaderPackedPrograms& p) { p.offsets[0] = 0xFFFFFFFFu; }, "old", ""},
        {"no compressed bytes", [](ShaderPackedPrograms& p) { p.compressedLengths[0] = 0; }, "old", ""},
        {"no decompressed bytes", [](ShaderPackedPrograms& p) { p.decompressedLengths[0] = 0; }, "old", ""},
        {"longer than stored", [](ShaderPackedPrograms& p) { p.decompressedLengths[0] += 5; }, "",
         "Shader 'Test/Broken': the programs of shader platform 9 do not unpack (13 of 17 bytes)."},
        {"shorter than stored", [](ShaderPackedPrograms& p) { p.decompressedLengths[0] -= 2; }, "",
         "Shader 'Test/Broken': the programs of shader platform 9 do not unpack (13 of 10 bytes)."},
        {"corrupt block", [](ShaderPackedPrograms& p) { p.compressedBlob[0] = 0xFF; }, "",
         "Shader 'Test/Broken': the programs of shader platform 9 do not unpack (13 of 12 bytes)."},
        {"impossible expansion", [](ShaderPackedPrograms& p) { p.decompressedLengths[0] = 0x7FFFFFFF; }, "",
         "Shader 'Test/Broken': the programs of shader platform 9 do not unpack (13 of 2147483647 bytes)."},
    };
    for (const Case& c : cases)
    {
        // Packed afresh for each case, since spoil changes it in place. The length is asserted
        // because the expected messages and the range cases depend on it.
        ShaderPackedPrograms packed = Pack({9}, {"the programs"});
        ASSERT_EQ(packed.compressedLengths[0], 13u);
        c.spoil(packed);
        ShaderPtr source = MakeShader("Test/Broken");
        source->SetPackedPrograms(packed);
        const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
        ShaderPtr read = MakeShader("");
        read->GetProgramBlob() = Bytes("old");
        LogCapture log;
        // The read succeeds in every case: unusable programs cost the shader its blob at most, and
        // the rest of the object is still read.
        EXPECT_TRUE(ObjectsTest::ReadObject(*read, bytes, false)) << c.what;
        EXPECT_EQ(BlobText(*read), c.blobAfter) << c.what;
        if (*c.message == '\0')
        {
            EXPECT_TRUE(log.Messages().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(log.Messages().size(), 1u) << c.what;
        // The message names 'Test/Broken' although the target began with an empty name, so the
        // name must be read before the programs are unpacked.
        EXPECT_EQ(log.Messages()[0].message, c.message);
        EXPECT_EQ(log.Messages()[0].instanceID, read->GetInstanceID());
    }
}

TEST_F(ShaderTest, AWrittenShaderCarriesNoProgramsAndReadsBackEqual)
{
    ShaderPtr source = MakeShader("Skarrow/Unlit");
    SerializedShader& parsed = source->GetParsedForm();
    parsed.m_Name = "Skarrow/Unlit";
    parsed.m_FallbackName = "Diffuse";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 1u << kProgramSlotVertex;
    pass.GetProgram(kProgramSlotVertex).m_SubPrograms.emplace_back().AddTextureParam("_MainTex", 0, -1, 2);
    // Sets the unpacked blob but no packed programs. The writer stores only the packed form, so
    // these bytes must not reach the copy.
    source->GetProgramBlob() = Bytes("unpacked programs");
    source->GetDependencies().push_back(PPtr<Shader>(1234));
    // Set to false on purpose: the copy is expected to come back as baked, which shows that the
    // writer does not store the member's own value.
    source->SetBaked(false);

    ShaderPtr copy = MakeShader("");
    ShaderPtr swapped = MakeShader("");
    copy->GetProgramBlob() = Bytes("untouched");
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    EXPECT_STREQ(copy->GetName(), "Skarrow/Unlit");
    EXPECT_TRUE(copy->GetParsedForm() == source->GetParsedForm());
    EXPECT_TRUE(swapped->GetParsedForm() == source->GetParsedForm());
    // Looks at one deeply nested name directly, so losing it would be noticed even if the
    // comparison operator above did not cover it.
    EXPECT_STREQ(copy->GetParsedForm()
                     .m_SubShaders[0]
                     .m_Passes[0]
                     .GetProgram(1)
                     .m_SubPrograms[0]
                     .m_TextureParams[0]
                     .m_Name.c_str(),
                 "_MainTex");
    ASSERT_EQ(copy->GetDependencies().size(), 1u);
    EXPECT_EQ(copy->GetDependencies()[0].GetInstanceID(), 1234);
    EXPECT_TRUE(copy->IsBaked()) << "the baked flag is written as 1";
    EXPECT_EQ(BlobText(*copy), "untouched") << "no programs were written, so none were unpacked";
}

namespace
{
// Records every id it is asked about, in order, and moves it up by 1000, so 7 becomes 1007. The
// null id 0 stays 0, so an empty reference would not turn into a real one.
class ShiftIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        seen.push_back(instanceID);
        return instanceID == 0 ? 0 : instanceID + 1000;
    }
    std::vector<int32_t> seen;
};
} // namespace

TEST_F(ShaderTest, TheRemapperChangesOnlyTheDependencies)
{
    ShaderPtr shader = MakeShader("Test/Remap");
    shader->GetDependencies().push_back(PPtr<Shader>(7));
    shader->GetDependencies().push_back(PPtr<Shader>(9));
    shader->GetParsedForm().m_Name = "Test/Remap";
    shader->GetProgramBlob() = Bytes("blob");
    // A copy taken before the remap; a reference would only compare the parsed form with itself.
    const SerializedShader parsedBefore = shader->GetParsedForm();
    ShiftIDs functor;
    PPtrRemapper remapper(0, functor);
    shader->VirtualRedirectTransfer(remapper);
    // Exactly 7 and 9, in order: both dependencies were visited once, and nothing else in the
    // shader was offered as a reference.
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(shader->GetDependencies()[0].GetInstanceID(), 1007);
    EXPECT_EQ(shader->GetDependencies()[1].GetInstanceID(), 1009);
    EXPECT_TRUE(shader->GetParsedForm() == parsedBefore);
    EXPECT_EQ(BlobText(*shader), "blob");
}

TEST_F(ShaderTest, GlobalVectorsOfBuiltinIdsGoToTheDeviceAndOthersToTheGlobalSheet)
{
    UseDevice(kGfxRendererOpenGLES3x);
    ShaderPropertySheet& sheet = GetGlobalShaderState().properties;
    // The sheet belongs to the engine's global state and may already hold entries, so the test
    // compares against this count and not against zero.
    const int32_t before = sheet.GetPropertyCount();
    const Vector4f value(1.0f, 2.0f, 3.0f, 4.0f);

    // A built-in id is the tag plus an index, so this one must land in vectors[5] of the device.
    Shader::SetGlobalVector(int32_t(kBuiltinVectorTag + 5), value);
    const Vector4f& builtin = m_Device->GetBuiltinParamValues().vectors[5];
    EXPECT_EQ(builtin.x, 1.0f);
    EXPECT_EQ(builtin.w, 4.0f);
    EXPECT_EQ(sheet.GetPropertyCount(), before) << "no sheet entry for a built-in";

    {
        LogCapture log;
        // An index equal to the count is the first one out of range. It is reported as an error
        // and does not fall through to the global sheet.
        Shader::SetGlobalVector(int32_t(kBuiltinVectorTag + kBuiltinVectorCount), value);
        EXPECT_EQ(log.Count(kLogTypeError), 1u) << "an index past the built-ins";
        EXPECT_EQ(sheet.GetPropertyCount(), before);
    }

    const int32_t nameID = 12345;
    Shader::SetGlobalVector(nameID, value);
    // The lookup takes both the id and the type and gives a negative index when nothing matches,
    // so the index is asserted before it is used to fetch the value.
    const int32_t vector = sheet.FindPropertyIndex(nameID, kShaderPropVector);
    ASSERT_GE(vector, 0);
    EXPECT_EQ(sheet.GetVector(vector).z, 3.0f);
    Shader::SetGlobalFloat(nameID + 1, 0.5f);
    const int32_t number = sheet.FindPropertyIndex(nameID + 1, kShaderPropFloat);
    ASSERT_GE(number, 0);
    EXPECT_EQ(sheet.GetFloat(number), 0.5f);
    // One entry for the vector and one for the float; the two built-in calls added none.
    EXPECT_EQ(sheet.GetPropertyCount(), before + 2);
}
