// Materials over a shader built from a parsed form in the test (a colour "_Color", a range
// "_Glossiness", a texture "_MainTex" and a queue tag): saved values against the built sheet,
// render queues, copies sharing their built data, keywords, tags, passes and the stored form.
#include <gtest/gtest.h>
#include <string>
#include <map>
#include <algorithm>
#include <memory>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialize/StlSerializeTraits.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/ProgramDevice.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Turns a property name into the index used as key by sheets and saved maps. Constructing a
// FastPropertyName enters an unknown name in the process-wide table, so tests about names that
// must stay out of it ask IsPropertyNameInTable instead.
int32_t ID(const char* name)
{
    return FastPropertyName(name).index;
}

// A normal pass whose vertex program has a plain variant and one for "MATERIAL_ON".
SerializedPass KeywordPass()
{
    SerializedPass pass;
    pass.m_Type = Shadrix::kPassNormal;
    pass.m_Name = "P";
    pass.m_State.m_Name = "P";
    // The mask has one bit for each program slot filled below; the two must agree.
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    for (int32_t slot : {kProgramSlotVertex, kProgramSlotFragment})
    {
        for (bool keyword : {false, true})
        {
            // The fragment program gets the plain variant only. The vertex program therefore ends
            // up with two variants and the fragment program with one, and a keyword change shows
            // in the bound vertex program.
            if (keyword && slot != kProgramSlotVertex)
                continue;
            SerializedSubProgram& variant = pass.m_Programs[slot].m_SubPrograms.emplace_back();
            // The same value as caps.gles.programKinds[0] in the fixture's SetUp, which makes this
            // the one program kind the device claims to support.
            variant.m_GpuProgramType = 4;
            variant.m_ShaderHardwareTier = 3;
            if (keyword)
                variant.m_KeywordSet.Enable(ShaderKeyword::Create("MATERIAL_ON"));
            // Two bytes stand in for compiled code; the range ends after them, so the string's
            // terminator is not part of the program.
            const char* code = "ok";
            variant.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(code),
                                         reinterpret_cast<const uint8_t*>(code) + 2);
        }
    }
    return pass;
}

// Gives each test a running object model, a ProgramDevice that remembers the bound programs, and
// one supported shader. Tests create materials over that shader and destroy them before they end,
// except the default material, which is left to the engine's stop.
class MaterialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Device = std::make_unique<ProgramDevice>(kGfxRendererOpenGLES3x);
        // Puts the device into the engine services for the lifetime of this object; TearDown
        // resets it before the device it points to is destroyed.
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        // The capabilities are global state, so TearDown resets them for the tests that follow.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;

        m_Shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Shader->Reset();
        m_Shader->SetName("Test/Material");
        // The parsed form is filled in by hand, so no shader text has to be compiled. Its property
        // list decides which names count as declared in the tests.
        SerializedShader& parsed = m_Shader->GetParsedForm();
        parsed.m_Name = "Test/Material";
        SerializedProperty& color = parsed.m_PropInfo.m_Props.emplace_back();
        color.m_Name = "_Color";
        color.m_Type = 0;
        // Only red and alpha are set, so the tests recognise the default colour by its red value
        // of 0.5.
        color.m_DefValue[0] = 0.5f;
        color.m_DefValue[3] = 1.0f;
        SerializedProperty& range = parsed.m_PropInfo.m_Props.emplace_back();
        range.m_Name = "_Glossiness";
        range.m_Type = 3;
        range.m_DefValue[0] = 0.25f;
        SerializedProperty& texture = parsed.m_PropInfo.m_Props.emplace_back();
        texture.m_Name = "_MainTex";
        texture.m_Type = 4;
        texture.m_DefTexture.m_DefaultName = "white";
        texture.m_DefTexture.m_TexDim = 2;
        SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
        // Both the tag and its value are stored as ids from the tag table. The Transparent value
        // is where the render queue of 3000 in the queue test comes from.
        subShader.m_Tags.tags[ShaderTagID::Create("Queue").id] = ShaderTagID::Create("Transparent").id;
        subShader.m_Passes.push_back(KeywordPass());
        // Comes after the parsed form is complete, so that EnsureRuntimeShader builds from the
        // properties and the pass added above.
        m_Shader->MarkForRebuild();
        ASSERT_NE(m_Shader->EnsureRuntimeShader(), nullptr);
        ASSERT_TRUE(m_Shader->IsSupported());
    }
    void TearDown() override
    {
        // Null when a test has destroyed the shader itself, as the test of a destroyed shader
        // does; deleting it again would be a double free.
        if (m_Shader != nullptr)
            Object::DeleteObjectInternal(m_Shader);
        Shader::DestroyDefaultRuntimeShader();
        // The service still refers to the device, so it goes first. The engine stops last because
        // the shader is an engine object.
        m_Service.reset();
        m_Device.reset();
        ResetGraphicsCaps();
        StopTestEngine();
    }

    Material* NewMaterial() { return Material::CreateMaterial(m_Shader, 0); }
    static Material* NewBlank()
    {
        return static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    std::unique_ptr<ProgramDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    Shader* m_Shader = nullptr;
};
} // namespace

// Creating a material over a shader builds its sheet at once and also copies the declared defaults
// into the saved maps, so both sides hold 0.25 for the range before anything is set.
TEST_F(MaterialTest, BuildingTakesTheShaderDefaultsIntoTheSheetAndTheSavedMaps)
{
    Material* material = NewMaterial();
    ASSERT_TRUE(material->IsBuilt());
    EXPECT_STREQ(material->GetName(), "Test/Material");
    EXPECT_FLOAT_EQ(material->GetFloat(ID("_Glossiness")), 0.25f);
    EXPECT_FLOAT_EQ(material->GetColor(ID("_Color")).r, 0.5f);
    const VexelPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.floats.at(ID("_Glossiness")), 0.25f);
    EXPECT_EQ(saved.colors.count(ID("_Color")), 1u);
    ASSERT_EQ(saved.textures.count(ID("_MainTex")), 1u);
    // The shader gives no scale for its texture, so the saved entry starts with the neutral scale
    // of 1 in both directions.
    EXPECT_EQ(saved.textures.at(ID("_MainTex")).scale, Vector2f(1, 1));
    EXPECT_TRUE(material->HasProperty(ID("_MainTex")));
    EXPECT_EQ(material->GetPassCount(), 1);
    DestroyObjectImmediate(material);
}

// SetFloat writes two places with different rules: the sheet takes any name, while the saved map
// takes only names the shader declares. A value that is only in the sheet is lost when the
// material is stored.
TEST_F(MaterialTest, AFloatOfAnUndeclaredPropertyReachesTheSheetButIsNotSaved)
{
    Material* material = NewMaterial();
    material->SetFloat(ID("_Undeclared"), 3.0f);
    material->SetFloat(ID("_Glossiness"), 0.75f);
    EXPECT_FLOAT_EQ(material->GetFloat(ID("_Undeclared")), 3.0f);
    EXPECT_EQ(material->GetSavedProperties().floats.count(ID("_Undeclared")), 0u);
    EXPECT_EQ(material->GetSavedProperties().floats.at(ID("_Glossiness")), 0.75f);

    // The stored form carries the declared value only.
    Material* read = NewBlank();
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, ObjectsTest::WriteObject(*material), false));
    EXPECT_EQ(read->GetSavedProperties().floats.count(ID("_Undeclared")), 0u);
    EXPECT_EQ(read->GetSavedProperties().floats.at(ID("_Glossiness")), 0.75f);
    DestroyObjectImmediate(read);
    DestroyObjectImmediate(material);
}

TEST_F(MaterialTest, ASavedUndeclaredPropertyStaysSavedButReadsZero)
{
    Material* material = NewMaterial();
    // Puts the value straight into the saved map, as data stored under an older shader would.
    // AwakeFromLoad then rebuilds the sheet from the declared properties only, so the getter finds
    // nothing and answers 0 while the saved value survives.
    material->GetSavedProperties().floats[ID("_Old")] = 2.0f;
    material->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(material->GetFloat(ID("_Old")), 0.0f);
    EXPECT_FALSE(material->HasProperty(ID("_Old")));
    EXPECT_EQ(material->GetSavedProperties().floats.at(ID("_Old")), 2.0f);
    DestroyObjectImmediate(material);
}

// With no runtime shader to build a sheet from, the getters answer the saved values.
TEST_F(MaterialTest, WithoutARuntimeShaderTheGettersAnswerTheSavedValues)
{
    Material* material = NewBlank();
    // A blank material would otherwise build its sheet from the default runtime shader. It has to
    // go before AwakeFromLoad for the sheet to stay null.
    Shader::DestroyDefaultRuntimeShader();
    material->GetSavedProperties().floats[ID("_Glossiness")] = 0.75f;
    material->GetSavedProperties().colors[ID("_Color")] = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    material->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    ASSERT_EQ(material->GetPropertySheet(), nullptr) << "nothing to build the sheet from";
    EXPECT_EQ(material->GetFloat(ID("_Glossiness")), 0.75f);
    const ColorRGBAf color = material->GetColor(ID("_Color"));
    EXPECT_EQ(color.r, 0.1f);
    EXPECT_EQ(color.a, 0.4f);
    // A name that is in neither the sheet nor the saved maps reads as zero, for colours including
    // alpha.
    EXPECT_EQ(material->GetFloat(ID("_Missing")), 0.0f);
    EXPECT_EQ(material->GetColor(ID("_Missing")).a, 0.0f);
    DestroyObjectImmediate(material);
}

// Zero is a real queue and wins over the shader, so only negative values mean "not set". Both -1
// and -5 fall back to the 3000 of the shader's queue tag.
TEST_F(MaterialTest, TheActualRenderQueueIsTheCustomOneUnlessNegative)
{
    Material* material = NewMaterial();
    const struct
    {
        int32_t custom;
        int32_t expected;
    } cases[] = {{0, 0}, {-1, 3000}, {-5, 3000}, {2450, 2450}};
    for (const auto& c : cases)
    {
        material->SetCustomRenderQueue(c.custom);
        EXPECT_EQ(material->GetActualRenderQueue(), c.expected) << c.custom;
    }
    Material* blank = Material::CreateMaterial(nullptr, 0);
    EXPECT_EQ(blank->GetActualRenderQueue(), 2000) << "no shader and no error shader: the geometry queue";
    EXPECT_EQ(blank->GetPassCount(), 0);
    DestroyObjectImmediate(blank);
    DestroyObjectImmediate(material);
}

// Built data lives in a reference-counted SharedMaterialData that materials and render jobs can
// share. A write first copies the record if someone else holds it, and this test follows that
// through a renderer copy, a held record and a second copy.
TEST_F(MaterialTest, ARendererCopyAndAHeldRecordAreUntouchedByLaterWrites)
{
    Material* shared = NewMaterial();
    shared->SetFloat(ID("_Glossiness"), 0.5f);
    Material* owner = NewBlank();
    Material* copy = Material::InstantiateForRenderer(shared, *owner, true);
    ASSERT_NE(copy, shared);
    // The copy remembers its owner, so a renderer that asks again with its own copy does not pile
    // up new instances.
    EXPECT_EQ(Material::InstantiateForRenderer(copy, *owner, true), copy) << "the owner gets its copy back";
    EXPECT_STREQ(copy->GetName(), "Test/Material (Instance)");
    EXPECT_EQ(copy->GetOwnerInstanceID(), owner->GetInstanceID());
    EXPECT_EQ(copy->GetSharedData()->ownerMaterial, copy->GetInstanceID());
    EXPECT_FLOAT_EQ(copy->GetFloat(ID("_Glossiness")), 0.5f);

    // A render job holds the source's data; the next write copies it first.
    const SharedMaterialData* held = shared->GetProperties();
    ASSERT_NE(held, nullptr);
    // GetProperties hands out the material's current record with a reference added, not a
    // duplicate. The caller must release it, as done further down, and until then a write by the
    // material has to leave it alone.
    EXPECT_EQ(held, shared->GetSharedData());
    shared->SetFloat(ID("_Glossiness"), 0.9f);
    EXPECT_NE(shared->GetSharedData(), held);
    // The material now points to a new record, so the old value can be read only through the held
    // sheet, by property index.
    const int32_t index = held->sheet.FindPropertyIndex(ID("_Glossiness"), kShaderPropFloat);
    ASSERT_GE(index, 0);
    EXPECT_FLOAT_EQ(held->sheet.GetFloat(index), 0.5f) << "the held record is unchanged";
    EXPECT_FLOAT_EQ(shared->GetFloat(ID("_Glossiness")), 0.9f);
    EXPECT_FLOAT_EQ(copy->GetFloat(ID("_Glossiness")), 0.5f) << "the copy is unchanged";
    ThreadSharedObject::Release(held, kMemMaterial);

    // A write through a copy leaves another copy of the same source alone.
    Material* second = Material::InstantiateForRenderer(shared, *copy, true);
    // The second copy starts from the same source values, so a write that went to shared data
    // would also turn the source red to 1.0.
    second->SetColor(ID("_Color"), ColorRGBAf(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(second->GetColor(ID("_Color")).r, 1.0f);
    EXPECT_FLOAT_EQ(shared->GetColor(ID("_Color")).r, 0.5f);
    for (Material* m : {second, copy, owner, shared})
        DestroyObjectImmediate(m);
}

// The keyword string is parsed into names, not kept as text: extra spaces vanish and the names
// come back sorted, so \"  KW_B   KW_A \" reads as \"KW_A KW_B\".
TEST_F(MaterialTest, KeywordStringsAreNormalised)
{
    Material* material = NewMaterial();
    material->SetShaderKeywords("  KW_B   KW_A ");
    dynamic_array<EngineString> names(kMemTempAlloc);
    material->GetShaderKeywordNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].c_str(), "KW_A");
    EXPECT_STREQ(names[1].c_str(), "KW_B");
    // Switching a keyword on and off again must leave the string as it was, without a stray
    // separator.
    material->EnableKeyword("KW_C");
    material->DisableKeyword("KW_C");
    EXPECT_STREQ(material->GetShaderKeywords().c_str(), "KW_A KW_B");

    // Disabling a name nobody has used still creates the keyword, so the process-wide count grows
    // by exactly one although the material's own set does not change.
    const int32_t count = ShaderKeyword::GetCount();
    material->DisableKeyword("KW_NEVER_SEEN");
    EXPECT_EQ(ShaderKeyword::GetCount(), count + 1) << "the name joins the table";
    EXPECT_STREQ(material->GetShaderKeywords().c_str(), "KW_A KW_B");
    EXPECT_FALSE(material->IsKeywordEnabled("KW_NEVER_SEEN"));
    DestroyObjectImmediate(material);
}

TEST_F(MaterialTest, TextureScaleAndOffsetOfUnknownAndDeclaredTextures)
{
    Material* material = NewMaterial();
    // The vector packs the scale in x and y and the offset in z and w. An unknown texture gets
    // scale 1 and offset 0, which leaves coordinates unchanged.
    EXPECT_EQ(material->GetTextureScaleAndOffset(ID("_Nothing")), Vector4f(1, 1, 0, 0));
    material->SetTextureScaleAndOffset(ID("_MainTex"), Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    EXPECT_EQ(material->GetTextureScaleAndOffset(ID("_MainTex")), Vector4f(2, 3, 0.5f, 0.25f));
    // Component 2 is z, the x offset: it goes from 0.5 to 0.75 while the other three keep their
    // values.
    material->SetTextureScaleOffsetComponent(ID("_MainTex"), 2, 0.75f);
    EXPECT_EQ(material->GetTextureScaleAndOffset(ID("_MainTex")), Vector4f(2, 3, 0.75f, 0.25f));
    const VexelTexEnv& saved = material->GetSavedProperties().textures.at(ID("_MainTex"));
    EXPECT_EQ(saved.scale, Vector2f(2, 3));
    EXPECT_EQ(saved.offset, Vector2f(0.75f, 0.25f));
    // The shader's default \"white\" is not reported as the material's own texture; setting a
    // scale and offset does not assign one either.
    EXPECT_EQ(material->GetTexture(ID("_MainTex")), nullptr);
    DestroyObjectImmediate(material);
}

TEST_F(MaterialTest, TagsIgnoreCaseAndAnEmptyValueRemovesThem)
{
    Material* material = NewMaterial();
    material->SetTag("RenderType", "Opaque");
    EXPECT_STREQ(material->GetTag("rendertype"), "Opaque");
    material->SetTag("RENDERTYPE", "Transparent");
    // Setting the tag in another case replaces the first entry; a second entry would make the
    // lookup depend on their order.
    EXPECT_EQ(material->GetSharedData()->tags.size(), 1u);
    EXPECT_STREQ(material->GetTag("RenderType"), "Transparent");
    material->SetTag("RenderType", "");
    EXPECT_STREQ(material->GetTag("RenderType"), "");
    // The empty string is also the answer for a missing tag, so the map itself is checked to show
    // that the entry is gone.
    EXPECT_TRUE(material->GetSharedData()->tags.empty());

    // A shader change drops the render type and the custom queue.
    material->SetTag("RenderType", "Opaque");
    material->SetTag("Other", "Kept");
    material->SetCustomRenderQueue(10);
    // Setting the shader the material already has still counts as a change: the render type and
    // the custom queue are dropped, while other tags stay.
    material->SetShader(m_Shader);
    EXPECT_STREQ(material->GetTag("RenderType"), "");
    EXPECT_STREQ(material->GetTag("Other"), "Kept");
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    DestroyObjectImmediate(material);
}

// SetPass picks the program variant from the global keywords together with the material's own,
// binds it and puts the global set back. Without that last step one material's keywords would leak
// into the next draw.
TEST_F(MaterialTest, SetPassAppliesThePassWithTheMaterialKeywordsForTheCallOnly)
{
    Material* material = NewMaterial();
    GlobalShaderState state;
    const Shadrix::Pass& pass = *m_Shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    const Shadrix::Program& vertex = *pass.state.GetProgram(kProgramSlotVertex);
    // Without two variants the keyword could not change the bound program, and the comparison
    // below would mean nothing.
    ASSERT_EQ(vertex.GetVariantCount(), 2u);

    EXPECT_NE(material->SetPass(0, state, 0), nullptr);
    // The device keeps the program last bound for each stage, so the pointer must be saved before
    // the next SetPass replaces it.
    const GpuProgram* plain = m_Device->boundPrograms[kShaderStageVertex];
    EXPECT_NE(plain, nullptr);

    material->EnableKeyword("MATERIAL_ON");
    EXPECT_NE(material->SetPass(0, state, 0), nullptr);
    const GpuProgram* keyed = m_Device->boundPrograms[kShaderStageVertex];
    EXPECT_NE(keyed, plain) << "the material's keyword picks its variant";
    EXPECT_TRUE(state.keywords.IsEmpty()) << "the global keywords are restored";

    const SharedMaterialData* data = material->GetProperties();
    ASSERT_NE(data, nullptr);
    Shadrix::Pass& mutablePass = *m_Shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    // The static form works from the shared record alone, without the material. It must bind the
    // same variant, because the record carries the material's keywords with it.
    EXPECT_NE(Material::SetPassWithSharedData(*data, state, m_Shader, mutablePass, 0), nullptr);
    EXPECT_EQ(m_Device->boundPrograms[kShaderStageVertex], keyed);
    // Gives back the reference taken by GetProperties; the record may be freed only after the pass
    // has been set from it.
    ThreadSharedObject::Release(data, kMemMaterial);
    DestroyObjectImmediate(material);
}

// ---- Stored form

TEST_F(MaterialTest, TheStoredFormRoundTripsTagsAndSavedValues)
{
    // Gives each stored field a value that differs from its default, so a field lost on the way
    // cannot pass unnoticed.
    Material* source = NewMaterial();
    source->SetTag("RenderType", "Opaque");
    source->EnableKeyword("MATERIAL_ON");
    source->SetCustomRenderQueue(2100);
    source->SetLightmapFlags(2);
    source->SetTextureScaleAndOffset(ID("_MainTex"), Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    Material* copy = NewBlank();
    Material* swapped = NewBlank();
    // Fills both targets from the stored form of the source; the loop below holds each to the same
    // values.
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (Material* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetShaderInstanceID(), m_Shader->GetInstanceID());
        EXPECT_STREQ(read->GetShaderKeywords().c_str(), "MATERIAL_ON");
        EXPECT_EQ(read->GetCustomRenderQueue(), 2100);
        EXPECT_EQ(read->GetLightmapFlags(), 2u);
        EXPECT_STREQ(read->GetTag("RenderType"), "Opaque");
        // A texture entry without a texture keeps its scale and offset.
        const VexelTexEnv& env = read->GetSavedProperties().textures.at(ID("_MainTex"));
        EXPECT_EQ(env.texture.GetInstanceID(), 0);
        EXPECT_EQ(env.scale, Vector2f(2, 3));
        EXPECT_EQ(env.offset, Vector2f(0.5f, 0.25f));
        EXPECT_EQ(read->GetSavedProperties().floats.at(ID("_Glossiness")), 0.25f);
        // Reading restores the saved values and the keyword string. The keyword set and the built
        // sheet are checked only after AwakeFromLoad, which builds them from what was read.
        read->AwakeFromLoad(kAwakeFromLoadAfterLoading);
        EXPECT_TRUE(read->IsKeywordEnabled("MATERIAL_ON"));
        EXPECT_EQ(read->GetTextureScaleAndOffset(ID("_MainTex")), Vector4f(2, 3, 0.5f, 0.25f));
    }

    // Without tags the map is empty: the stream is shorter by the one entry's bytes.
    Material* untagged = NewMaterial();
    const size_t withoutTags = ObjectsTest::WriteObject(*untagged).size();
    untagged->SetTag("RenderType", "Opaque");
    const size_t withTag = ObjectsTest::WriteObject(*untagged).size();
    // Each string is a 4 byte length and its characters padded to a multiple of 4: \"RenderType\"
    // has 10, stored in 12, and \"Opaque\" has 6, stored in 8. Together with both lengths that is
    // 28 bytes; the map's own count is in both streams.
    EXPECT_EQ(withTag - withoutTags, size_t(4 + 12 + 4 + 8)) << "\"RenderType\" and \"Opaque\" with lengths";
    for (Material* m : {untagged, swapped, copy, source})
        DestroyObjectImmediate(m);
}

namespace
{
// The stored fields up to the tags, with two names that differ only by case.
struct StoredTagsOnly
{
    using Names = std::map<EngineString, EngineString, std::less<EngineString>,
                           StlAllocator<std::pair<const EngineString, EngineString>, kMemTest>>;
    // The map compares names with their case, so it can hold two entries that the material, which
    // ignores case, has to merge.
    Names stringTagMap;
    // Carries the material's type name, so the layout is read as an incomplete stored material,
    // with fields matched by name.
    static const char* GetTypeString() { return "Material"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stringTagMap, "stringTagMap");
    }
};
} // namespace

TEST_F(MaterialTest, StoredTagNamesDifferingByCaseKeepTheLaterPair)
{
    StoredTagsOnly stored;
    // Capital letters sort before small ones, so \"RENDERTYPE\" is written first and
    // \"RenderType\" after it. The value read last, \"Second\", must win.
    stored.stringTagMap[EngineString("RENDERTYPE", kMemTest)] = EngineString("First", kMemTest);
    stored.stringTagMap[EngineString("RenderType", kMemTest)] = EngineString("Second", kMemTest);
    Material* material = NewMaterial();
    material->SetFloat(ID("_Glossiness"), 0.5f);
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *material));
    const SharedMaterialData* data = material->GetSharedData();
    // The sum of both maps is checked because the pair may be kept by id or, if the tag table does
    // not know its strings, as plain text. Either way only one may remain.
    ASSERT_EQ(data->tags.size() + data->unresolvedTags.size(), 1u);
    EXPECT_STREQ(material->GetTag("renderType"), "Second");
    EXPECT_EQ(material->GetSavedProperties().floats.at(ID("_Glossiness")), 0.5f)
        << "saved values missing from the stored layout stay";
    DestroyObjectImmediate(material);
}

namespace
{
// A stored property name ("FastPropertyName" with its "name" string).
struct StoredName
{
    EngineString name{kMemTest};
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
    // Needed because the name is a map key; it orders entries by the text, as no id exists for a
    // name that only the data uses.
    bool operator<(const StoredName& other) const { return name < other.name; }
};
// Mirrors the material's saved maps but keyed by stored text, so the test can write any property
// name without entering it in the name table.
template <class T>
using StoredByName =
    std::map<StoredName, T, std::less<StoredName>, StlAllocator<std::pair<const StoredName, T>, kMemTest>>;
struct StoredSavedValues
{
    StoredByName<float> m_Floats;
    StoredByName<ColorRGBAf> m_Colors;
    static const char* GetTypeString() { return "VexelPropertySheet"; }
    // Version and field names follow the stored property sheet. Textures are left out, so a read
    // of this layout finds only floats and colours.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};
// The tags and the saved floats and colours of a stored material.
struct StoredTagsAndValues
{
    StoredTagsOnly::Names stringTagMap;
    StoredSavedValues m_SavedProperties;
    static const char* GetTypeString() { return "Material"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stringTagMap, "stringTagMap");
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }
};
// Builds a key from plain text; going through FastPropertyName instead would register the name and
// defeat the test that uses this.
StoredName Stored(const std::string& name)
{
    StoredName key;
    key.name = EngineString(name.c_str(), kMemTest);
    return key;
}
} // namespace

// Names only a data file uses stay out of the process-wide name and tag tables (a hostile file
// would grow them for ever), round-trip unchanged and are found once something else resolves them.
TEST_F(MaterialTest, NamesOnlyADataFileUsesDoNotJoinTheNameTables)
{
    // The name tables last as long as the process, and this test registers its names near the end.
    // A new suffix on each run keeps a repeated run from finding the names of the one before.
    static int run = 0;
    const std::string suffix = std::to_string(++run);
    const std::string property = "_OnlyInData" + suffix, colour = "_OnlyInDataColor" + suffix;
    const std::string tagName = "OnlyInDataTag" + suffix, tagValue = "OnlyInDataValue" + suffix;
    ASSERT_FALSE(IsPropertyNameInTable(property.c_str()));
    StoredTagsAndValues stored;
    stored.stringTagMap[EngineString(tagName.c_str(), kMemTest)] = EngineString(tagValue.c_str(), kMemTest);
    // A known tag name with an unknown value: the pair as a whole must stay unresolved, so that
    // reading it does not enter the value in the tag table.
    stored.stringTagMap[EngineString("RenderType", kMemTest)] = EngineString(tagValue.c_str(), kMemTest);
    stored.m_SavedProperties.m_Floats[Stored(property)] = 0.5f;
    stored.m_SavedProperties.m_Floats[Stored("_Glossiness")] = 0.75f;
    stored.m_SavedProperties.m_Colors[Stored(colour)] = ColorRGBAf(1, 0, 0, 1);

    // Taken after the shader is set up, so its names are already counted and only the names from
    // the stored data could raise the number.
    const int32_t namesBefore = GetPropertyNameCount();
    Material* material = NewMaterial();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *material));
    material->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(GetPropertyNameCount(), namesBefore);
    EXPECT_FALSE(IsPropertyNameInTable(property.c_str()));
    EXPECT_FALSE(IsPropertyNameInTable(colour.c_str()));
    // Find only looks a tag up and answers -1 for an unknown one, so the check does not add the
    // name it asks about.
    EXPECT_EQ(ShaderTagID::Find(tagName.c_str()).id, -1);
    EXPECT_EQ(ShaderTagID::Find(tagValue.c_str()).id, -1);
    EXPECT_EQ(material->GetSavedProperties().floats.at(ID("_Glossiness")), 0.75f) << "a known name resolves";
    const std::string lowerTag = "onlyindatatag" + suffix;
    EXPECT_STREQ(material->GetTag(lowerTag.c_str()), tagValue.c_str()) << "tag names ignore case";
    // The name is known but its value is not, so the answer has to come from the text kept with
    // the unresolved pair.
    EXPECT_STREQ(material->GetTag("RENDERTYPE"), tagValue.c_str());

    // Written back as read, still without the names.
    const dynamic_array<uint8_t> written = ObjectsTest::WriteObject(*material);
    Material* copy = NewBlank();
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, written, false));
    const dynamic_array<uint8_t> rewritten = ObjectsTest::WriteObject(*copy);
    // Unresolved entries must come back in the same order and with the same spelling as the
    // resolved ones around them, or the second writing would differ.
    EXPECT_TRUE(rewritten.size() == written.size() &&
                std::equal(written.begin(), written.end(), rewritten.begin()));
    EXPECT_EQ(GetPropertyNameCount(), namesBefore);
    EXPECT_EQ(ShaderTagID::Find(tagValue.c_str()).id, -1);

    // A script resolving the names finds the saved values under their ids; a tag set by name
    // replaces the stored pair.
    const int32_t propertyID = FastPropertyName(property.c_str()).index;
    const int32_t colourID = FastPropertyName(colour.c_str()).index;
    // Asking for the saved properties moves entries whose names have since become known into the
    // id-keyed maps. That is why the value is found although the material was read before the name
    // existed.
    EXPECT_EQ(material->GetSavedProperties().floats.at(propertyID), 0.5f);
    // The second material resolves its own pending entries; nothing was done to it since its names
    // became known.
    EXPECT_EQ(copy->GetSavedProperties().colors.at(colourID).r, 1.0f);
    EXPECT_TRUE(material->GetSavedProperties().unresolved.empty());
    material->SetTag("renderType", "Opaque");
    EXPECT_STREQ(material->GetTag("RenderType"), "Opaque");
    // Two pairs were unresolved: the one with a new name and the render type with a new value.
    // Setting the render type removes the second, so one remains.
    EXPECT_EQ(material->GetSharedData()->unresolvedTags.size(), 1u);
    DestroyObjectImmediate(copy);
    DestroyObjectImmediate(material);
}

TEST_F(MaterialTest, TheWriterAddsDeclaredPropertiesTheSavedMapsLack)
{
    Material* material = NewMaterial();
    material->ClearBuiltProperties();
    material->GetSavedProperties().floats.erase(ID("_Glossiness"));
    material->GetSavedProperties().textures.erase(ID("_MainTex"));
    Material* read = NewBlank();
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, ObjectsTest::WriteObject(*material), false));
    EXPECT_EQ(read->GetSavedProperties().floats.at(ID("_Glossiness")), 0.25f);
    EXPECT_EQ(read->GetSavedProperties().textures.count(ID("_MainTex")), 1u);
    DestroyObjectImmediate(read);
    DestroyObjectImmediate(material);
}

// A destroyed shader's address may be taken by the next object: materials built for it move to the
// error shader (none in this executable), while a record a render job holds is left alone.
TEST_F(MaterialTest, DestroyingAShaderMovesItsMaterialsToTheErrorShader)
{
    Material* material = NewMaterial();
    // A control without a shader: it must come out of the shader's destruction unchanged.
    Material* other = Material::CreateMaterial(nullptr, 0);
    ASSERT_TRUE(material->IsBuilt());
    // Kept only to compare addresses; the object it points to is gone after the destruction below.
    const Shader* destroyed = m_Shader;
    // Plays the render job. While this reference is held the shader pointer in the record may not
    // be rewritten, so the material has to move to a copy.
    const SharedMaterialData* held = material->GetProperties();
    ASSERT_EQ(held->shader, destroyed);
    const Shader* otherShader = other->GetSharedData() != nullptr ? other->GetSharedData()->shader : nullptr;

    DestroyObjectImmediate(m_Shader);
    // Stops TearDown from deleting the shader a second time.
    m_Shader = nullptr;
    ASSERT_NE(material->GetSharedData(), nullptr);
    EXPECT_NE(material->GetSharedData(), held) << "the held record is copied before the change";
    EXPECT_EQ(material->GetSharedData()->shader, Shader::GetLoadedErrorShader());
    EXPECT_NE(material->GetSharedData()->shader, destroyed);
    EXPECT_EQ(held->shader, destroyed) << "a held record is never written";
    EXPECT_EQ(other->GetSharedData() != nullptr ? other->GetSharedData()->shader : nullptr, otherShader)
        << "a material of another shader keeps its own";
    // The record outlives the change only through this reference, so it is released after the last
    // check that reads it.
    ThreadSharedObject::Release(held, kMemMaterial);
    DestroyObjectImmediate(other);
    DestroyObjectImmediate(material);
}

TEST_F(MaterialTest, TheEngineInitialisedEventMakesTheDefaultMaterial)
{
    // Asking for the id must not create the material as a side effect; only the event does.
    EXPECT_EQ(Material::GetDefaultMaterialID(), 0) << "not made on first use before the event";
    EngineCallbacks::Get().engineInitialized.Invoke();
    const int32_t id = Material::GetDefaultMaterialID();
    ASSERT_NE(id, 0);
    Material* material = static_cast<Material*>(Object::IDToPointer(id));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), 61u);
    // An instance id of 0 means no shader object is assigned, which fits this executable, where no
    // error shader is loaded.
    EXPECT_EQ(material->GetShaderInstanceID(), 0) << "it draws with the error shader";
    EXPECT_EQ(Material::GetDefaultMaterial(), material);
}

// The graphics level's start is the end of the engine's initialisation.
TEST(MaterialStartup, StartingTheGraphicsLevelMakesTheDefaultMaterial)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_EQ(Material::GetDefaultMaterialID(), 0);
    ASSERT_TRUE(StartTestEngine(kEngineLevelGraphics));
    const int32_t id = Material::GetDefaultMaterialID();
    EXPECT_NE(id, 0);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    // The id is kept across the stop, since the material's pointer would dangle; the lookup must
    // then find nothing.
    StopTestEngine();
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(MaterialTest, TheMemorySizeCountsTheBuiltSheetAndItsRecord)
{
    Material* material = NewMaterial();
    ASSERT_TRUE(material->IsBuilt());
    const size_t built = material->GetExtraMemorySize();
    // A lower bound: the extra memory must cover at least the shared record and the storage of its
    // sheet.
    EXPECT_GE(built, sizeof(SharedMaterialData) + material->GetSharedData()->sheet.GetMemorySize());
    EXPECT_GT(material->GetSharedData()->sheet.GetMemorySize(), 0u);
    // Drops the built sheet but not the saved values, so a result of 0 shows that the saved maps
    // are not part of this number.
    material->ClearBuiltProperties();
    EXPECT_EQ(material->GetExtraMemorySize(), 0u) << "an unbuilt sheet counts nothing";
    DestroyObjectImmediate(material);
}

TEST_F(MaterialTest, InstantiatingForRenderersNamesCopiesAndLogsOutsidePlayMode)
{
    Material* shared = NewMaterial();
    Material* firstRenderer = NewBlank();
    Material* secondRenderer = NewBlank();
    Material* copy = nullptr;
    {
        LogCapture log;
        // Whether the world is playing is a global setting, so it is saved, switched off for the
        // one call and put back before anything else runs.
        const bool playing = IsWorldPlaying();
        SetIsWorldPlaying(false);
        copy = Material::InstantiateForRenderer(shared, *firstRenderer, false);
        SetIsWorldPlaying(playing);
        // The message is counted as well as matched, so a second error from the same call would
        // fail the test. The copy is still made despite the error.
        EXPECT_TRUE(log.Contains(kInstantiateMaterialInEditModeMessage));
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
    }
    ASSERT_NE(copy, nullptr);
    // The copy belongs to the first renderer, so the second one gets a copy of that copy instead
    // of sharing it. The suffix is added to the name each time, which is why it appears twice.
    Material* again = Material::InstantiateForRenderer(copy, *secondRenderer, true);
    ASSERT_NE(again, copy);
    EXPECT_STREQ(again->GetName(), "Test/Material (Instance) (Instance)");
    EXPECT_EQ(again->GetOwnerInstanceID(), secondRenderer->GetInstanceID());
    EXPECT_EQ(again->GetShaderInstanceID(), shared->GetShaderInstanceID());
    for (Material* m : {again, copy, secondRenderer, firstRenderer, shared})
        DestroyObjectImmediate(m);
}
