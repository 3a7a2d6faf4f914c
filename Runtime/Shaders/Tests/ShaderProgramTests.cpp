/*
 * Checks how serialized shader variants become runtime sub-programs and programs: which are
 * dropped, how their parameters are laid out, and when the device is asked to build them. The
 * fixture puts a recording device into EngineServices and sets the global GraphicsCaps, and
 * Shader::CreateSubProgram reads both, so a test steers the outcome by changing the caps or the
 * device before it creates a variant. Creation returns null for a rejected variant. Building the
 * device program is a separate step, done by EnsureGpuProgram or, for the first variant, by
 * CreateProgram.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Stands in for a compiled program; the only state it sets is the base class flag that says
// whether the device can run it.
class BuiltProgram : public GpuProgram
{
public:
    explicit BuiltProgram(bool supported) { m_NotSupported = !supported; }
};

// A device that counts the programs it is asked to build and notes the names they get. A source
// "program" builds a supported program, "unsupported program" one that is not supported, any
// other none.
class CountingDevice : public NullRenderDevice
{
public:
    explicit CountingDevice(int32_t renderer) : NullRenderDevice(renderer) {}
    GpuProgram* CreateGpuProgram(int32_t programType, const char* source, GpuProgramCreateOutput& output,
                                 uint32_t = 0) override
    {
        // Recorded before the source is judged, so builtSources counts failed attempts too.
        builtSources.push_back(source);
        const std::string code(source);
        if (code == "program" || code == "unsupported program")
            return SK_NEW(BuiltProgram, kMemShader)(code == "program");
        return nullptr;
    }
    void SetGpuProgramName(GpuProgram* program, const char* name) override
    {
        // A std::string must not be built from a null pointer, so a null name is stored as a
        // visible marker that a comparison can catch.
        names.push_back(name != nullptr ? name : "<null>");
        namedPrograms.push_back(program);
    }
    std::vector<std::string> builtSources;
    // names and namedPrograms grow together: entry i of both comes from the same SetGpuProgramName
    // call. The program pointers are kept for comparison only and are not owned.
    std::vector<std::string> names;
    std::vector<GpuProgram*> namedPrograms;
};

// Lets a unique_ptr free a sub-program through SK_DELETE with the kMemShader label instead of
// plain delete.
struct SubProgramDeleter
{
    void operator()(Shadrix::SubProgram* program) const { SK_DELETE(program, kMemShader); }
};
using SubProgramPtr = std::unique_ptr<Shadrix::SubProgram, SubProgramDeleter>;

// Shaders are engine objects made by Object::Produce, so they are destroyed through Object and not
// by plain delete.
struct ShaderDeleter
{
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};
using ShaderPtr = std::unique_ptr<Shader, ShaderDeleter>;

// Runs each test on an OpenGL ES 3.x device that accepts program kind 4 only and has tier 2
// active. Shaders and sub-programs held by locals of a test are destroyed before TearDown, while
// the device and the engine still exist.
class ShaderProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Device = std::make_unique<CountingDevice>(kGfxRendererOpenGLES3x);
        // The service slot holds a raw pointer to the device that m_Device owns, so the device
        // must exist before this line and outlive the scope.
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        caps.activeTier = 2;
    }
    void TearDown() override
    {
        // The slot is released before the device it points to, and the engine stops last.
        m_Service.reset();
        m_Device.reset();
        StopTestEngine();
    }

    // The defaults describe a variant the fixture's device accepts: tier 3 is kept whatever tier
    // is active, and type 4 is the one program kind in the caps.
    static SerializedSubProgram Variant(int32_t tier = 3, int32_t type = 4)
    {
        SerializedSubProgram variant;
        variant.m_ShaderHardwareTier = tier;
        variant.m_GpuProgramType = type;
        return variant;
    }
    // Takes ownership of the raw result. A null pointer means the variant was rejected, which many
    // tests expect.
    static SubProgramPtr Create(const SerializedSubProgram& variant, ShaderPropertyNameSet* names = nullptr,
                                const Shader* shader = nullptr)
    {
        return SubProgramPtr(Shader::CreateSubProgram(variant, names, shader));
    }
    static ShaderPtr MakeShader(const char* name)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetName(name);
        return ShaderPtr(shader);
    }

    std::unique_ptr<CountingDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
};
} // namespace

TEST_F(ShaderProgramTest, VariantsOfOtherTiersAreSkipped)
{
    struct Case
    {
        int32_t deviceTier;
        int32_t variantTier;
        bool kept;
    };
    // The kept rows are those where the variant's tier equals the device's or is 3 or more. So {1,
    // 2} is dropped although 2 is the higher tier, {0, 5} is kept, and -1 matches nothing.
    const Case cases[] = {{2, 1, false}, {2, 2, true},  {2, 3, true}, {2, 0, false},
                          {1, 1, true},  {1, 2, false}, {0, 5, true}, {2, -1, false}};
    for (const Case& c : cases)
    {
        // The active tier is read at each creation, so changing it here is enough; no restart is
        // needed.
        GetGraphicsCaps().activeTier = c.deviceTier;
        EXPECT_EQ(Create(Variant(c.variantTier)) != nullptr, c.kept)
            << "device tier " << c.deviceTier << ", variant tier " << c.variantTier;
    }
}

TEST_F(ShaderProgramTest, ProgramTypesTheDeviceRejectsMakeNoVariant)
{
    EXPECT_NE(Create(Variant(3, 4)), nullptr);
    // Type 5 fails because programKinds lists only 4; the fixture would have to list it as well
    // for this variant to survive.
    EXPECT_EQ(Create(Variant(3, 5)), nullptr) << "GLSL ES 1.00 on a device that accepts kind 4 only";
    EXPECT_EQ(Create(Variant(3, 23)), nullptr) << "Metal on OpenGL ES";
    EXPECT_EQ(Create(Variant(3, kGpuProgramNone)), nullptr);
    EXPECT_TRUE(Shader::IsProgramTypeSupported(4, nullptr));
    EXPECT_FALSE(Shader::IsProgramTypeSupported(24, nullptr));
}

TEST_F(ShaderProgramTest, ChannelBindingsGiveTexCoordSlotsAndTheChannelMask)
{
    SerializedSubProgram none = Variant();
    SubProgramPtr plain = Create(none);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetChannelMask(), 1u) << "no bindings and source map 0: mask 1";

    SerializedSubProgram bound = Variant();
    // The first argument is the source channel and the second the target. Each bound source sets
    // its own bit in the mask, so sources 0, 1, 3 and 4 give binary 11011.
    bound.AddChannelBinding(0, 0, true, nullptr);
    bound.AddChannelBinding(3, 15, true, nullptr);
    bound.AddChannelBinding(4, 12, true, nullptr);
    bound.AddChannelBinding(1, 2, true, nullptr);
    SubProgramPtr program = Create(bound);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetChannelMask(), (1u << 0) | (1u << 1) | (1u << 3) | (1u << 4));
    // The slot counts from target 12, so target 15 gives 15 - 12 = 3 and target 12 gives 0.
    EXPECT_EQ(program->GetTexCoordSlot(3), 3) << "target 15";
    EXPECT_EQ(program->GetTexCoordSlot(4), 0) << "target 12";
    // Source 1 is bound, but to target 2, which is no texture coordinate; source 99 is not bound
    // at all. Both answer -1.
    EXPECT_EQ(program->GetTexCoordSlot(1), -1);
    EXPECT_EQ(program->GetTexCoordSlot(99), -1);
}

TEST_F(ShaderProgramTest, ConstantBuffersAreRoundedBoundAndKinded)
{
    SerializedSubProgram variant = Variant();
    // Order matters in this record: a parameter added before the first constant buffer is global,
    // and one added later belongs to the buffer opened last. So _Global stays outside, while
    // _Member and _Transform go into Small.
    variant.AddVectorParam("_Global", 0, 0, 0, 4);
    variant.AddConstantBuffer("Small", 20);
    variant.AddVectorParam("_Member", 0, 0, 0, 4);
    variant.AddMatrixParam("_Transform", 16, 0, 0, 4);
    variant.AddConstantBuffer("VexelInstancingProps", 64);
    variant.AddConstantBuffer("VexelDrawCallInfo", 16);
    variant.AddConstantBuffer("VexelStereoGlobals", 1088);
    variant.AddConstantBuffer("VexelStereoEyeIndex", 32);
    // Small is bound twice and the later index, 2, wins. No buffer is called Other, so that
    // binding has no effect on the buffers checked below.
    variant.AddConstantBufferBinding("Small", 0);
    variant.AddConstantBufferBinding("Other", 1);
    variant.AddConstantBufferBinding("Small", 2);
    ShaderPropertyNameSet names;
    ShaderPtr shader = MakeShader("Test/Buffers");
    LogCapture log;
    SubProgramPtr program = Create(variant, &names, shader.get());
    ASSERT_NE(program, nullptr);
    const GpuProgramParameters& parameters = program->GetParameters();
    ASSERT_EQ(parameters.GetConstantBuffers().size(), 5u);
    const GpuProgramParameters::ConstantBuffer& small = *parameters.GetConstantBuffers()[0];
    // Sizes go up to the next multiple of 16, so 20 becomes 32.
    EXPECT_EQ(small.size, 32) << "20 bytes are registered as 32";
    EXPECT_EQ(small.bindIndex, 2) << "the last binding of the name";
    EXPECT_EQ(small.nameID, FastPropertyName("Small").index);
    EXPECT_EQ(small.kind, 0);
    // The vector and the matrix share one list, hence two values.
    EXPECT_EQ(small.list.values.size(), 2u);
    EXPECT_EQ(parameters.GetGlobalValues().values.size(), 1u);
    EXPECT_EQ(parameters.GetConstantBuffers()[1]->kind, 1) << "VexelInstancing...";
    // A buffer that no binding names keeps -1.
    EXPECT_EQ(parameters.GetConstantBuffers()[1]->bindIndex, -1);
    EXPECT_EQ(parameters.GetConstantBuffers()[2]->kind, 0) << "VexelDrawCallInfo of its size on OpenGL ES";
    EXPECT_EQ(parameters.GetConstantBuffers()[3]->kind, 0) << "stereo globals on OpenGL ES";
    EXPECT_EQ(parameters.GetConstantBuffers()[4]->kind, 0);
    // Only VexelStereoEyeIndex differs from its expected size, 32 instead of 16; the other stereo
    // buffers match and stay silent.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(
        log.Messages()[0].message,
        "Expected size of VexelStereoEyeIndex constant buffer is 16, but found 32 in shader 'Test/Buffers'. "
        "Stereo rendering may not work.");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
    // The name set collects parameters from both places, outside and inside a constant buffer.
    EXPECT_TRUE(names.Contains(FastPropertyName("_Global").index));
    EXPECT_TRUE(names.Contains(FastPropertyName("_Member").index));

    // On device types 2 and 13 the stereo buffers of their sizes are of kind 2.
    CountingDevice stereoDevice(13);
    // Replaces the fixture's device for the rest of this test. The scope is declared after
    // stereoDevice, so it ends before the device is destroyed.
    ScopedEngineService<GfxDevice*> stereo(&EngineServices::gfxDevice, &stereoDevice);
    SerializedSubProgram any = Variant(3, 0);
    any.AddConstantBuffer("VexelDrawCallInfo", 16);
    any.AddConstantBuffer("VexelStereoGlobals", 1088);
    // The repeated name does not merge with the first buffer: both stay, at positions 0 and 2, and
    // each is judged by its own size.
    any.AddConstantBuffer("VexelDrawCallInfo", 48);
    log.Clear();
    SubProgramPtr onStereo = Create(any);
    ASSERT_NE(onStereo, nullptr);
    EXPECT_EQ(onStereo->GetParameters().GetConstantBuffers()[0]->kind, 2);
    EXPECT_EQ(onStereo->GetParameters().GetConstantBuffers()[1]->kind, 2);
    EXPECT_EQ(onStereo->GetParameters().GetConstantBuffers()[2]->kind, 1)
        << "of another size: the instancing kind";
    EXPECT_TRUE(
        log.Contains("Expected size of VexelDrawCallInfo constant buffer is 16, but found 48 in shader "
                     "'<unknown shader>'."));
}

TEST_F(ShaderProgramTest, TooManyTexturesOrRandomWritesDropTheVariantWithOneWarning)
{
    GetGraphicsCaps().maxTexImageUnits = 2;
    SerializedSubProgram textures = Variant();
    for (const char* name : {"_A", "_B", "_C"})
        textures.AddTextureParam(name, 0, -1, 2);
    ShaderPtr shader = MakeShader("Test/Textures");
    LogCapture log;
    EXPECT_EQ(Create(textures, nullptr, shader.get()), nullptr);
    // The second attempt is refused as well but yields the same text, so the log still holds one
    // message.
    EXPECT_EQ(Create(textures, nullptr, shader.get()), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Shader 'Test/Textures' uses 3 texture parameters, more than the 2 supported "
              "by the current graphics device.");
    // Two textures equal the limit of 2 and are accepted: only a count above the limit drops the
    // variant.
    textures.m_TextureParams.pop_back();
    EXPECT_NE(Create(textures, nullptr, shader.get()), nullptr);

    SerializedSubProgram uav = Variant();
    uav.AddUAVParam("_Out", 0, 1);
    log.Clear();
    EXPECT_EQ(Create(uav, nullptr, shader.get()), nullptr) << "the device allows no random writes";
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Shader 'Test/Textures' uses 1 random write textures, more than the 0 "
              "supported by the current graphics device.");
    // Raising the limit to 1 lets the same record through, so the refusal above came from the caps
    // and not from the parameter.
    GetGraphicsCaps().maxRandomWrites = 1;
    SubProgramPtr allowed = Create(uav, nullptr, shader.get());
    ASSERT_NE(allowed, nullptr);
    ASSERT_EQ(allowed->GetParameters().GetBindingParams().size(), 1u);
    EXPECT_EQ(allowed->GetParameters().GetBindingParams()[0].value1, 1);
}

TEST_F(ShaderProgramTest, BlobVariantsAreReadFromTheShadersProgramBlob)
{
    // Entry 0: GLSL ES 3.00 with a keyword and a texture; entry 1: Metal; entry 2: no magic.
    dynamic_array<dynamic_array<uint8_t>> entries(kMemTest);
    SubProgramBlobEntry gles;
    gles.programType = 4;
    gles.keywords.push_back(EngineString("FOG_LINEAR"));
    const char code[] = "#version 300 es";
    // 15 is the length of the text without its terminating zero, which must not become part of the
    // program code.
    gles.code.assign(reinterpret_cast<const uint8_t*>(code), reinterpret_cast<const uint8_t*>(code) + 15);
    gles.AddTexture("_MainTex", 0, -1, 2);
    WriteSubProgramBlob(gles, entries.emplace_back(kMemTest));
    SubProgramBlobEntry metal;
    metal.programType = 23;
    WriteSubProgramBlob(metal, entries.emplace_back(kMemTest));
    entries.emplace_back(kMemTest).push_back(0);
    ShaderPtr shader = MakeShader("Test/Blob");
    WriteProgramBlob(entries, shader->GetProgramBlob());

    // The record itself has type 0; the blob entry supplies type 4, the keyword, the code and the
    // texture that are checked below.
    SerializedSubProgram first = Variant(3, 0);
    first.m_BlobIndex = 0;
    SubProgramPtr program = Create(first, nullptr, shader.get());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetProgramType(), 4);
    EXPECT_TRUE(program->GetKeywords().IsEnabled(kKeywordFogLinear));
    EXPECT_EQ(std::string(program->GetCode().begin(), program->GetCode().end()), "#version 300 es");
    ASSERT_EQ(program->GetParameters().GetTextureParams().size(), 1u);

    SerializedSubProgram second = Variant(3, 0);
    second.m_BlobIndex = 1;
    EXPECT_EQ(Create(second, nullptr, shader.get()), nullptr) << "a Metal entry on OpenGL ES";

    LogCapture log;
    // An entry that cannot be read costs a warning, not the variant: creation goes on with the
    // record's own type, which therefore has to be one the device accepts.
    SerializedSubProgram broken = Variant(3, 4);
    broken.m_BlobIndex = 2;
    EXPECT_NE(Create(broken, nullptr, shader.get()), nullptr) << "made from the record alone";
    SerializedSubProgram missing = Variant(3, 4);
    // The blob has entries 0 to 2, so 9 is past its end. This has a message of its own, apart from
    // the one for an unreadable entry.
    missing.m_BlobIndex = 9;
    EXPECT_NE(Create(missing, nullptr, shader.get()), nullptr);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message, "Failed to load GpuProgram from binary shader data in 'Test/Blob'.");
    EXPECT_EQ(log.Messages()[1].message, "Failed to find expected binary shader data in 'Test/Blob'.");
    EXPECT_EQ(log.Messages()[1].type, kLogTypeWarning);

    // Without a device nothing is expected of the blob.
    ScopedEngineService<GfxDevice*> noDevice(&EngineServices::gfxDevice, nullptr);
    log.Clear();
    EXPECT_NE(Create(missing, nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ShaderProgramTest, AProgramKeepsTheVariantsThatFitAndBuildsTheFirst)
{
    SerializedProgram parsed;
    const char* const codes[] = {"tier one", "first kept", "second kept"};
    // With tier 2 active, the variant of tier 1 is dropped and those of tiers 2 and 3 stay, so the
    // program's variant 0 is the second record.
    const int32_t tiers[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i)
    {
        SerializedSubProgram& variant = parsed.m_SubPrograms.emplace_back();
        variant.m_ShaderHardwareTier = tiers[i];
        variant.m_GpuProgramType = 4;
        variant.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(codes[i]),
                                     reinterpret_cast<const uint8_t*>(codes[i]) + std::strlen(codes[i]));
    }
    Shadrix::Program* program = Shader::CreateProgram(parsed, 1, 42, nullptr, nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetVariantCount(), 2u);
    EXPECT_EQ(program->gpuProgramID, 42);
    EXPECT_EQ(program->GetProgramType(), 1);
    ASSERT_EQ(m_Device->builtSources.size(), 1u) << "only the first variant is built at once";
    EXPECT_EQ(m_Device->builtSources[0], "first kept");
    // The device builds nothing from this source, so the call returns false, yet the attempt is
    // still recorded as the second build.
    EXPECT_FALSE(program->GetVariant(1)->EnsureGpuProgram());
    EXPECT_EQ(m_Device->builtSources.size(), 2u);
    // Programs are reference counted, so the test gives up its reference instead of deleting the
    // object.
    ThreadSharedObject::Release(program, kMemShader);
}

// A variant's device program is named after the shader the variant belongs to, once, when it is
// built and only when the device can run it; a variant without shader is named "<unknown shader>".
TEST_F(ShaderProgramTest, BuiltProgramsAreNamedAfterTheirShader)
{
    ShaderPtr shader = MakeShader("Skarrow/Track");
    struct Case
    {
        const char* code;
        bool withShader;
        const char* name; // null: not named
    };
    const Case cases[] = {{"program", true, "Skarrow/Track"},
                          {"program", false, "<unknown shader>"},
                          {"unsupported program", true, nullptr},
                          {"no program", true, nullptr}};
    for (const Case& c : cases)
    {
        // The device lives through all cases, so its records are emptied to leave only the calls
        // of this one.
        m_Device->names.clear();
        m_Device->namedPrograms.clear();
        SerializedSubProgram variant = Variant();
        variant.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(c.code),
                                     reinterpret_cast<const uint8_t*>(c.code) + std::strlen(c.code));
        SubProgramPtr program = Create(variant, nullptr, c.withShader ? shader.get() : nullptr);
        ASSERT_NE(program, nullptr) << c.code;
        EXPECT_TRUE(m_Device->names.empty()) << "nothing is built before it is asked for";
        program->EnsureGpuProgram();
        // The second call must find the program already built; naming it again would put a second
        // entry into names.
        program->EnsureGpuProgram();
        if (c.name == nullptr)
        {
            EXPECT_TRUE(m_Device->names.empty()) << c.code;
            continue;
        }
        EXPECT_EQ(m_Device->names, std::vector<std::string>{c.name}) << c.code;
        ASSERT_EQ(m_Device->namedPrograms.size(), 1u);
        // Compares addresses: the program that got the name must be the very one the variant
        // keeps.
        EXPECT_EQ(m_Device->namedPrograms[0], program->GetGpuProgram());
    }
}
