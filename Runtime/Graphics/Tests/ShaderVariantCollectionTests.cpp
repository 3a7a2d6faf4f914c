// Shader variant collections over a shader built from a parsed form in the test: a level-0
// sub-shader with a forward-base pass (a plain vertex variant and one for "WARM_ON") and a
// shadow-caster grab pass, and a level-500 sub-shader with a meta pass. Warm-ups on the program
// device (passes applied, programs made, chunks drawn), what they pass over, devices that cannot
// render, and the stored form, also through serialized files in both byte orders. With
// SKARROW_WRITE_FUZZ_SEEDS set to a folder, the files are written there as seeds of the
// serialized-file reader fuzz target.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ShaderVariantCollection.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/ProgramDevice.h"
#include "TestSupport/ProgramPasses.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Builds a pass in the parsed form whose light mode tag is also its name. The vertex slot gets the
// plain variant first and, when keywordVariant is true, a second one that carries "WARM_ON". The
// fragment slot gets a single plain variant either way.
SerializedPass NormalPass(const char* lightMode, bool keywordVariant)
{
    SerializedPass pass;
    pass.m_Type = Shadrix::kPassNormal;
    pass.m_Name = lightMode;
    pass.m_State.m_Name = lightMode;
    // The tag map holds ids on both sides, so the tag's name and its value both go through
    // ShaderTagID::Create.
    pass.m_State.m_Tags.tags[ShaderTagID::Create("LightMode").id] = ShaderTagID::Create(lightMode).id;
    // The mask names the two slots filled below. A slot added to this helper needs its bit here
    // too.
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    SetSupportedProgramCode(pass.m_Programs[kProgramSlotVertex].m_SubPrograms.emplace_back());
    if (keywordVariant)
    {
        // The reference is taken after the plain variant is in the list and used up before
        // anything else is added, so growth of the list cannot leave it dangling.
        SerializedSubProgram& variant = pass.m_Programs[kProgramSlotVertex].m_SubPrograms.emplace_back();
        SetSupportedProgramCode(variant);
        variant.m_KeywordSet.Enable(ShaderKeyword::Create("WARM_ON"));
    }
    SetSupportedProgramCode(pass.m_Programs[kProgramSlotFragment].m_SubPrograms.emplace_back());
    return pass;
}

// Turns a braced list into the keyword array that AddVariant takes. An empty list gives an empty
// array, which the tests use to ask for the plain variant.
dynamic_array<EngineString> Names(std::initializer_list<const char*> names)
{
    dynamic_array<EngineString> out(kMemTest);
    for (const char* name : names)
        out.push_back(EngineString(name));
    return out;
}

// Gives an identity matrix with the value in elements 5 and 12, so that matrices made from
// different numbers compare as different.
Matrix4x4f Marked(float value)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[12] = value;
    matrix[5] = value;
    return matrix;
}

// The fixture owns the device through a unique_ptr and puts its raw pointer into the engine
// services, where WarmUp finds it. The shader and the collection are engine objects held by plain
// pointers, so TearDown has to delete them by hand.
class ShaderVariantCollectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The serialized-file writer needs the persistent manager of the services level.
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        m_Device = std::make_unique<ProgramDevice>(kGfxRendererOpenGLES3x);
        // The device has to exist by now, since the service is handed nothing but its raw pointer.
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        // The caps are shared state and not part of the fixture, which is why TearDown resets them
        // after these changes.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        caps.supportsRenderTextures = true;

        m_Shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Shader->Reset();
        m_Shader->SetName("Test/WarmUp");
        SerializedShader& parsed = m_Shader->GetParsedForm();
        parsed.m_Name = "Test/WarmUp";
        // This reference is last used before the second sub-shader is added at the end of the same
        // list. Keep that order when adding passes, as growth could move the element.
        SerializedSubShader& near = parsed.m_SubShaders.emplace_back();
        near.m_Passes.push_back(NormalPass("ForwardBase", true));
        SerializedPass& grab = near.m_Passes.emplace_back();
        grab.m_Type = Shadrix::kPassGrab;
        // The grab pass carries its light mode in its own m_Tags, while NormalPass stores it in
        // m_State.m_Tags. The pass thus has the ShadowCaster tag, but its type is not normal,
        // which is what the grab pass case needs.
        grab.m_Tags.tags[ShaderTagID::Create("LightMode").id] = ShaderTagID::Create("ShadowCaster").id;
        SerializedSubShader& far = parsed.m_SubShaders.emplace_back();
        // A limit of 300 shuts this sub-shader out and a limit of 1000 lets it in. The Meta pass
        // exists nowhere else, so a draw for kLightModeMeta has to come from here.
        far.m_LOD = 500;
        far.m_Passes.push_back(NormalPass("Meta", false));
        // The runtime shader is made from the parsed form, so the form is filled first, then
        // marked, then built. The count of 2 below shows that both sub-shaders came through.
        m_Shader->MarkForRebuild();
        ASSERT_NE(m_Shader->EnsureRuntimeShader(), nullptr);
        ASSERT_TRUE(m_Shader->IsSupported());
        ASSERT_EQ(m_Shader->GetRuntimeShader()->GetSubShaderCount(), 2);
        m_Collection = static_cast<ShaderVariantCollection*>(Object::Produce(
            ShaderVariantCollection::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Collection, nullptr);
        m_Collection->Reset();
        m_Collection->SetName("Warm");
    }
    // gtest runs TearDown even when an ASSERT in SetUp has failed, so either object may still be
    // null here. The objects go first, then the service, then the device, and the engine stops
    // last.
    void TearDown() override
    {
        if (m_Collection != nullptr)
            Object::DeleteObjectInternal(m_Collection);
        if (m_Shader != nullptr)
            Object::DeleteObjectInternal(m_Shader);
        // The default runtime shader is destroyed while the device is still registered, so this
        // has to stay above the two resets.
        Shader::DestroyDefaultRuntimeShader();
        // The service goes before the device, so that the engine is not left with a pointer to a
        // destroyed one.
        m_Service.reset();
        m_Device.reset();
        ResetGraphicsCaps();
        StopTestEngine();
    }

    // Reads a running counter. Tests that warm up more than once take its value beforehand and
    // compare the difference.
    int PassesSet() const { return m_Device->GetFrameStats().counters[GfxDeviceStats::kSetPassCalls]; }
    // Counts the chunks recorded so far. The tests here do not clear the record, so they compare
    // differences when they loop.
    size_t Drawn() const { return m_Device->GetNullDynamicVBO().drawn.size(); }
    // World, view and projection get value, value + 1 and value + 2: for 3 these are 3, 4 and 5. A
    // matrix restored into the wrong place would therefore fail ExpectMatrices.
    void SetMatrices(float value)
    {
        // The view matrix resets the world matrix: the order the device's users keep.
        m_Device->SetProjectionMatrix(Marked(value + 2));
        m_Device->SetViewMatrix(Marked(value + 1));
        m_Device->SetWorldMatrix(Marked(value));
    }
    void ExpectMatrices(float value) const
    {
        EXPECT_TRUE(CompareApproximately(m_Device->GetWorldMatrix(), Marked(value)));
        EXPECT_TRUE(CompareApproximately(m_Device->GetViewMatrix(), Marked(value + 1)));
        EXPECT_TRUE(CompareApproximately(m_Device->GetProjectionMatrix(), Marked(value + 2)));
    }

    // Members are destroyed in reverse order, so the device is declared before the service that
    // points to it.
    std::unique_ptr<ProgramDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    Shader* m_Shader = nullptr;
    ShaderVariantCollection* m_Collection = nullptr;
};
} // namespace

TEST_F(ShaderVariantCollectionTest, WarmingUpDrawsAZeroedTrianglePerVariantOnceAndRestoresTheMatrices)
{
    m_Collection->AddVariant(*m_Shader, kLightModeForwardBase, Names({}));
    m_Collection->AddVariant(*m_Shader, kLightModeForwardBase, Names({"WARM_ON"}));
    ASSERT_EQ(m_Collection->GetShaders().size(), 1u) << "one set per shader";
    SetMatrices(3.0f);
    // Both counters are read after SetUp and AddVariant, so programs made while the shader was
    // built are left out of the differences below.
    const int created = m_Device->created.load();
    const int passes = PassesSet();

    WarmUp(*m_Collection);
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    // One pass is applied per variant, two in all, yet one program is added: the plain variant
    // raises the count by none.
    EXPECT_EQ(PassesSet() - passes, 2);
    EXPECT_EQ(m_Device->created.load() - created, 1) << "the keyword variant's program is made ahead";
    ASSERT_EQ(Drawn(), 2u);
    // Each chunk is an unindexed triangle of three vertices whose bytes are all zero, so its
    // corners coincide. The draw exists to make the device use the program, not to show anything.
    for (const NullDynamicVBO::DrawnChunk& chunk : m_Device->GetNullDynamicVBO().drawn)
    {
        EXPECT_EQ(chunk.topology, uint32_t(kPrimitiveTriangles));
        EXPECT_EQ(chunk.vertexCount, 3u);
        ASSERT_EQ(chunk.vertices.size(), size_t(3 * kWarmUpVertexStride));
        EXPECT_TRUE(
            std::all_of(chunk.vertices.begin(), chunk.vertices.end(), [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(chunk.indices.empty());
    }
    EXPECT_EQ(m_Device->Count(NullRenderDevice::kBeginFrame), 1) << "a frame is begun outside one";
    EXPECT_EQ(m_Device->Count(NullRenderDevice::kEndFrame), 1);
    EXPECT_FALSE(m_Device->IsInsideFrame());
    ExpectMatrices(3.0f);

    // The mark left by the first call makes this one return without work. Tests that warm the same
    // collection again call ClearWarmedUp first.
    WarmUp(*m_Collection);
    EXPECT_EQ(Drawn(), 2u) << "a second warm-up does nothing";
    EXPECT_EQ(PassesSet() - passes, 2);
    EXPECT_EQ(m_Device->Count(NullRenderDevice::kBeginFrame), 1);
}

// Each case asks for a variant that may have no usable pass and expects it to be skipped without a
// log message, while the collection still ends up marked.
TEST_F(ShaderVariantCollectionTest, VariantsWithoutANormalPassWithinTheLimitArePassedOver)
{
    struct Case
    {
        const char* what;
        int32_t passType;
        int32_t globalLimit;
        int expectedDraws;
    };
    // The values -1 and kLightModeCount lie just outside the valid light modes on either side. The
    // last two cases differ in the limit alone: 500 is above 300, so nothing is drawn, and below
    // 1000, so one chunk is.
    const Case cases[] = {
        {"a grab pass", kLightModeShadowCaster, 1000, 0},
        {"no pass of the light mode", kLightModeDeferred, 1000, 0},
        {"a pass type beyond the light modes", kLightModeCount, 1000, 0},
        {"a negative pass type", -1, 1000, 0},
        {"a pass of a sub-shader past the level of detail limit", kLightModeMeta, 300, 0},
        {"a pass of a sub-shader within the limit", kLightModeMeta, 1000, 1},
    };
    // The limit is global and would leak into other tests. The loop uses EXPECT and not ASSERT, so
    // a failing case still reaches the line that puts it back.
    const int32_t savedLimit = Shadrix::GetGlobalMaximumLOD();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Collection->GetShaders().clear();
        // Without this the mark from the first case would turn the later warm-ups into no-ops, and
        // the last case would miss its draw.
        m_Collection->ClearWarmedUp();
        // The Meta pass has no "WARM_ON" variant, yet the last case draws. A keyword the pass does
        // not know is thus no reason to skip it.
        m_Collection->AddVariant(*m_Shader, c.passType, Names({"WARM_ON"}));
        Shadrix::SetGlobalMaximumLOD(c.globalLimit);
        const size_t drawn = Drawn();
        const int passes = PassesSet();
        LogCapture log;
        WarmUp(*m_Collection);
        EXPECT_TRUE(m_Collection->IsWarmedUp());
        EXPECT_EQ(int(Drawn() - drawn), c.expectedDraws);
        EXPECT_EQ(PassesSet() - passes, c.expectedDraws);
        EXPECT_TRUE(log.Messages().empty());
    }
    Shadrix::SetGlobalMaximumLOD(savedLimit);
}

TEST_F(ShaderVariantCollectionTest, AShaderThatNoLongerResolvesIsPassedOverAndTheNextOneWarmsUp)
{
    Shader* gone = static_cast<Shader*>(
        Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    gone->Reset();
    // The doomed shader is added first, so the test fails if the warm-up stops at a set it cannot
    // resolve.
    m_Collection->AddVariant(*gone, kLightModeForwardBase, Names({}));
    m_Collection->AddVariant(*m_Shader, kLightModeForwardBase, Names({}));
    // Deleting the shader after AddVariant leaves its set in the collection with a reference that
    // leads nowhere.
    Object::DeleteObjectInternal(gone);
    WarmUp(*m_Collection);
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    EXPECT_EQ(Drawn(), 1u);
    EXPECT_EQ(PassesSet(), 1);
}

TEST_F(ShaderVariantCollectionTest, FramesAndChunksDecideWhatIsDrawnButNeverTheMark)
{
    struct Case
    {
        const char* what;
        bool valid;
        bool insideFrame;
        bool refuseChunks;
        int expectedPasses;
        int expectedDraws;
        int expectedBegins; // BeginFrame calls of the warm-up
    };
    // Outside a frame the warm-up begins one even when the device cannot render, hence 1 begin
    // with 0 passes. Refused chunks stop the draw but not the pass, hence 1 pass with 0 draws.
    const Case cases[] = {
        {"a device that cannot render", false, false, false, 0, 0, 1},
        {"a device inside a frame that cannot render", false, true, false, 0, 0, 0},
        {"inside a frame", true, true, false, 1, 1, 0},
        {"without a chunk the pass is still applied", true, false, true, 1, 0, 1},
    };
    m_Collection->AddVariant(*m_Shader, kLightModeForwardBase, Names({}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Collection->ClearWarmedUp();
        m_Device->valid = c.valid;
        m_Device->GetNullDynamicVBO().refuseChunks = c.refuseChunks;
        // The test's own BeginFrame comes before the counts are read, so they cover the calls of
        // the warm-up alone.
        if (c.insideFrame)
            m_Device->BeginFrame();
        const int begins = m_Device->Count(NullRenderDevice::kBeginFrame);
        const int ends = m_Device->Count(NullRenderDevice::kEndFrame);
        const size_t drawn = Drawn();
        const int passes = PassesSet();
        SetMatrices(7.0f);
        WarmUp(*m_Collection);
        EXPECT_TRUE(m_Collection->IsWarmedUp());
        EXPECT_EQ(PassesSet() - passes, c.expectedPasses);
        EXPECT_EQ(int(Drawn() - drawn), c.expectedDraws);
        EXPECT_EQ(m_Device->Count(NullRenderDevice::kBeginFrame) - begins, c.expectedBegins);
        EXPECT_EQ(m_Device->Count(NullRenderDevice::kEndFrame) - ends, c.expectedBegins)
            << "the warm-up ends the frames it began, and only those";
        EXPECT_EQ(m_Device->IsInsideFrame(), c.insideFrame);
        ExpectMatrices(7.0f);
        // Closes the frame the test opened. Left open, it would make the next case start inside a
        // frame, and the last case would see no begin.
        if (c.insideFrame)
            m_Device->EndFrame();
    }
}

TEST_F(ShaderVariantCollectionTest, WithoutADeviceTheCollectionIsOnlyMarked)
{
    m_Collection->AddVariant(*m_Shader, kLightModeForwardBase, Names({}));
    // Hides the fixture's device from the engine until the test ends. The device itself lives on,
    // so Drawn can still show that nothing reached it.
    ScopedEngineService<GfxDevice*> none(&EngineServices::gfxDevice, nullptr);
    WarmUp(*m_Collection);
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(ShaderVariantCollectionTest, TheStoredFormRoundTripsAndReadsBackFromSerializedFiles)
{
    // The order of the keywords matters, as the checks below look for "WARM_ON" at 0 and
    // "FOG_LINEAR" at 1.
    m_Collection->AddVariant(*m_Shader, kLightModeForwardBase, Names({"WARM_ON", "FOG_LINEAR"}));
    m_Collection->AddVariant(*m_Shader, kLightModeShadowCaster, Names({}));
    // Makes an empty collection that the caller has to delete.
    auto produce = []
    {
        return static_cast<ShaderVariantCollection*>(Object::Produce(
            ShaderVariantCollection::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    };
    ShaderVariantCollection* copy = produce();
    ShaderVariantCollection* swapped = produce();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Collection, *copy, *swapped));
    // Both results must match the source: one set for the shader, with its two variants in the
    // order they were added.
    for (ShaderVariantCollection* read : {copy, swapped})
    {
        ASSERT_EQ(read->GetShaders().size(), 1u);
        const ShaderVariantSet& set = read->GetShaders()[0];
        EXPECT_EQ(set.m_Shader, PPtr<Shader>(m_Shader));
        ASSERT_EQ(set.m_Variants.size(), 2u);
        EXPECT_EQ(set.m_Variants[0].m_PassType, kLightModeForwardBase);
        ASSERT_EQ(set.m_Variants[0].m_Keywords.size(), 2u);
        EXPECT_STREQ(set.m_Variants[0].m_Keywords[1].c_str(), "FOG_LINEAR");
        EXPECT_EQ(set.m_Variants[1].m_PassType, kLightModeShadowCaster);
        EXPECT_TRUE(set.m_Variants[1].m_Keywords.empty());
        EXPECT_FALSE(read->IsWarmedUp());
    }
    Object::DeleteObjectInternal(copy);
    Object::DeleteObjectInternal(swapped);

    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        // The object is stored under id 2, and ReadObject below must ask for the same id.
        ASSERT_TRUE(writer.AddObject(*m_Collection, 2));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("variants.assets", bytes));
        WriteFuzzSeed(bigEndian ? "shader-variants-big-endian.bin" : "shader-variants.bin", bytes);

        // The file is given a bare pointer and a size, so bytes is declared outside it and
        // outlives the Release below.
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        ShaderVariantCollection* read = produce();
        LogCapture log;
        file->ReadObject(2, 0, false, nullptr, nullptr, *read);
        // The file is let go before the checks, so what they read has to belong to the object and
        // not to the file.
        file->Release();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_STREQ(read->GetName(), "Warm");
        ASSERT_EQ(read->GetShaders().size(), 1u);
        ASSERT_EQ(read->GetShaders()[0].m_Variants.size(), 2u);
        EXPECT_EQ(read->GetShaders()[0].m_Variants[1].m_PassType, kLightModeShadowCaster);
        EXPECT_STREQ(read->GetShaders()[0].m_Variants[0].m_Keywords[0].c_str(), "WARM_ON");
        Object::DeleteObjectInternal(read);
    }
}
