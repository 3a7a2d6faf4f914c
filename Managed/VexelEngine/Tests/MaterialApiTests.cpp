// VexelEngine.Material, the renderer's material slots, Shader.Find and PropertyToID, Light and
// RenderSettings through the script API's members, over a shader built from a parsed form in the
// test (a colour "_Color", a float "_Glossiness", a texture "_MainTex", queue "Transparent") on a
// render device whose programs always build.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ProgramDevice.h"
#include "VexelEngine/Light.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/RenderSettings.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture2D.h"

namespace
{
using qorv::codegen::NewString;

// Gives the index that FastPropertyName holds for a name. The tests pass it to the by-id script
// calls and to the native getters, so both sides address the same property.
int32_t ID(const char* name)
{
    return FastPropertyName(name).index;
}

// Fixture that gives each test a fresh device, a fresh shader and clean graphics caps. Tests build
// script-side wrappers through the helpers and check them against the native objects behind them.
// What a test makes is listed in m_Made or m_Wrapped, and TearDown destroys whatever is still
// alive.
class MaterialApi : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        // The device must exist before the service, which takes its raw pointer. The shader comes
        // last because NewShader builds its runtime form at once and needs both the device and the
        // caps set below.
        m_Device = std::make_unique<ProgramDevice>(kGfxRendererOpenGLES3x);
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        GraphicsCaps& caps = GetGraphicsCaps();
        // The same number as m_GpuProgramType of the variants in NewShader; change the two
        // together.
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        m_Shader = NewShader();
    }
    // Takes things down in reverse order of need: objects and materials first, then the shader
    // they use, then the service, then the device it points to. The base fixture goes last, since
    // the wrappers are still read here.
    void TearDown() override
    {
        // Ids are looked up again instead of keeping pointers, so an object a test has already
        // destroyed is skipped and not destroyed twice.
        for (int32_t id : m_Made)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        m_Made.clear();
        // A wrapper whose native object is gone has a null cached pointer, as with the material
        // that MaterialArraysFillEverySlotAndDeadElementsStoreIdZero destroys itself.
        for (QorvObject* wrapper : m_Wrapped)
            if (Object* object = ScriptingWrapper::GetCachedPointer(wrapper))
                DestroyObjectImmediate(object);
        m_Wrapped.clear();
        Object::DeleteObjectInternal(m_Shader);
        Shader::DestroyDefaultRuntimeShader();
        m_Service.reset();
        m_Device.reset();
        // The caps changed in SetUp are global state and would otherwise carry over into later
        // tests.
        ResetGraphicsCaps();
        EngineScriptsTest::TearDown();
    }

    // "Test/Material": one sub-shader in the transparent queue with one pass whose programs build.
    static Shader* NewShader()
    {
        auto* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetName("Test/Material");
        SerializedShader& parsed = shader->GetParsedForm();
        parsed.m_Name = "Test/Material";
        SerializedProperty& color = parsed.m_PropInfo.m_Props.emplace_back();
        color.m_Name = "_Color";
        color.m_Type = 0;
        // Sets just the fourth component, alpha, of the default colour. Tests that expect a green
        // value of 0.5 or 1 after a copy therefore can't be satisfied by this default.
        color.m_DefValue[3] = 1.0f;
        SerializedProperty& gloss = parsed.m_PropInfo.m_Props.emplace_back();
        gloss.m_Name = "_Glossiness";
        gloss.m_Type = 3;
        SerializedProperty& texture = parsed.m_PropInfo.m_Props.emplace_back();
        texture.m_Name = "_MainTex";
        texture.m_Type = 4;
        texture.m_DefTexture.m_DefaultName = "white";
        texture.m_DefTexture.m_TexDim = 2;
        SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
        // Key and value are both tag ids, not strings. This tag is where the render queue of 3000
        // in QueuesKeywordsAndCopiedProperties comes from.
        subShader.m_Tags.tags[ShaderTagID::Create("Queue").id] = ShaderTagID::Create("Transparent").id;
        SerializedPass& pass = subShader.m_Passes.emplace_back();
        pass.m_Type = Shadrix::kPassNormal;
        // The mask has one bit for each program slot the loop below fills. A slot added to one
        // must be added to the other.
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        for (int32_t slot : {kProgramSlotVertex, kProgramSlotFragment})
        {
            SerializedSubProgram& variant = pass.m_Programs[slot].m_SubPrograms.emplace_back();
            variant.m_GpuProgramType = 4;
            variant.m_ShaderHardwareTier = 3;
            // Placeholder bytes, not real shader code; the test device builds programs from them
            // all the same.
            const uint8_t code[] = {'o', 'k'};
            variant.m_ProgramCode.assign(code, code + 2);
        }
        // The parsed form was edited in place, so the shader has to be told to build again.
        // Building it here makes a broken form fail at this check and not later inside some
        // unrelated test.
        shader->MarkForRebuild();
        EXPECT_NE(shader->EnsureRuntimeShader(), nullptr);
        return shader;
    }
    // A script's new material of the test shader.
    VexelEngine_Material_t* NewMaterial()
    {
        // New only allocates the wrapper; the constructor call below gives it its native material.
        // Listing the wrapper before that call means TearDown knows it however the constructor
        // ends.
        auto* material = qorv::codegen::New<VexelEngine_Material_t>(EngineClass("Material"));
        m_Wrapped.push_back(&material->object);
        VexelEngine_Material_ctor_VexelEngine_Shader(material, ShaderWrapper(), nullptr);
        return material;
    }
    // Tests compare this result by pointer with what the script API returns, so they rely on Wrap
    // giving the same wrapper each time for the same shader.
    VexelEngine_Shader_t* ShaderWrapper() { return reinterpret_cast<VexelEngine_Shader_t*>(Wrap(m_Shader)); }
    // The wrapper is dropped here but stays listed in m_Wrapped, so the returned material lives
    // until TearDown unless a test destroys it.
    Material* NativeMaterial() { return Native<Material>(NewMaterial()); }
    // Takes any wrapper struct as void*, which relies on its QorvObject lying at the very start.
    // The cast to T is unchecked, so the caller must name the right type. The result is null when
    // the wrapper has no live native object.
    template <class T> static T* Native(void* wrapper)
    {
        return static_cast<T*>(ScriptingWrapper::GetCachedPointer(static_cast<QorvObject*>(wrapper)));
    }
    // A mesh renderer holding the materials, and its wrapper.
    VexelEngine_Renderer_t* NewRenderer(const std::vector<Material*>& materials, Renderer** native = nullptr)
    {
        GameObject* gameObject = CreateGameObject("Drawn", "Transform", "MeshRenderer", nullptr);
        Keep(gameObject);
        Renderer* renderer = gameObject->QueryComponent<Renderer>();
        // The slots must exist before they are filled. An empty list leaves the renderer with no
        // slots at all, a case several tests need.
        renderer->SetMaterialCount(int32_t(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterial(PPtr<Material>(materials[i]), int32_t(i));
        if (native != nullptr)
            *native = renderer;
        return reinterpret_cast<VexelEngine_Renderer_t*>(Wrap(renderer));
    }
    // Builds the managed array the materials setters take. Elements may be null or wrappers of
    // destroyed materials, and they go in as they are.
    QorvArray* MaterialArray(const std::vector<QorvObject*>& elements)
    {
        QorvArray* array = Scripting::NewArray(EngineClass("Material"), int32_t(elements.size()));
        for (size_t i = 0; i < elements.size(); ++i)
            Scripting::SetArrayElement(array, int32_t(i), elements[i]);
        return array;
    }
    // Reads the stored ids in slot order, so a test can compare all the slots at once and see an
    // emptied slot as 0.
    static std::vector<int32_t> SlotIDs(const Renderer& renderer)
    {
        std::vector<int32_t> ids;
        for (const PPtr<Material>& material : renderer.GetMaterials())
            ids.push_back(material.GetInstanceID());
        return ids;
    }

    // Declared before m_Service, so that even without TearDown the service, which holds this
    // device's raw pointer, is destroyed first.
    std::unique_ptr<ProgramDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    // Made in SetUp and deleted in TearDown. It is in neither list below, because it has to
    // outlive the materials in them.
    Shader* m_Shader = nullptr;
    // Registers an engine object that did not come from NewMaterial, such as a game object, a
    // manager or a copy made by a getter. The object must be alive at the call, as its id is read
    // here.
    void Keep(Object* object) { m_Made.push_back(object->GetInstanceID()); }

    // Instance ids of the engine objects a test made, destroyed when still alive.
    std::vector<int32_t> m_Made;
    // Script-made wrappers; TearDown destroys the native objects behind them.
    std::vector<QorvObject*> m_Wrapped;
};

// --- Renderer material slots -----------------------------------------------------------------------

TEST_F(MaterialApi, SettingTheMaterialReplacesTheFirstSlotOrMakesOne)
{
    Material* a = NativeMaterial();
    Material* b = NativeMaterial();
    Material* c = NativeMaterial();
    VexelEngine_Material_t* replacement = NewMaterial();
    const int32_t id = Native<Material>(replacement)->GetInstanceID();

    Renderer* three = nullptr;
    // Slots a, b, c become replacement, b, c: the setter touches slot 0 and leaves the rest alone.
    VexelEngine_Renderer_set_material_Wrapper(NewRenderer({a, b, c}, &three), replacement, nullptr);
    EXPECT_EQ(SlotIDs(*three), (std::vector<int32_t>{id, b->GetInstanceID(), c->GetInstanceID()}));

    Renderer* empty = nullptr;
    VexelEngine_Renderer_t* none = NewRenderer({}, &empty);
    EXPECT_EQ(VexelEngine_Renderer_get_sharedMaterial_Wrapper(none, nullptr), nullptr);
    // With no slot to replace, the setter creates one, so the count goes from 0 to 1. Before that
    // the shared getter gives null and raises nothing.
    VexelEngine_Renderer_set_material_Wrapper(none, replacement, nullptr);
    EXPECT_EQ(SlotIDs(*empty), (std::vector<int32_t>{id}));
    EXPECT_EQ(VexelEngine_Renderer_get_sharedMaterial_Wrapper(none, nullptr), replacement) << "no copy";

    Renderer* one = nullptr;
    // Setting null empties the slot but does not remove it: one slot remains, holding id 0.
    VexelEngine_Renderer_set_material_Wrapper(NewRenderer({a}, &one), nullptr, nullptr);
    EXPECT_EQ(SlotIDs(*one), (std::vector<int32_t>{0}));
}

TEST_F(MaterialApi, TheRenderersOwnMaterialIsACopyMadeOnce)
{
    Material* shared = NativeMaterial();
    Renderer* native = nullptr;
    VexelEngine_Renderer_t* renderer = NewRenderer({shared}, &native);
    // The first read puts a copy of the shared material into the slot and returns that copy. The
    // renderer's id is recorded as its owner.
    VexelEngine_Material_t* own = VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr);
    ASSERT_NE(own, nullptr);
    Material* copy = Native<Material>(own);
    // The getter created this material, so it is in neither list yet and has to be registered for
    // TearDown.
    Keep(copy);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(copy->GetOwnerInstanceID(), native->GetInstanceID());
    EXPECT_EQ(VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr), own) << "made on first use only";
    // The array getter finds the slot already holding the renderer's own copy and returns that
    // same wrapper, not a copy of the copy.
    QorvArray* materials = VexelEngine_Renderer_get_materials_Wrapper(renderer, nullptr);
    ASSERT_EQ(materials->maxLength, 1);
    EXPECT_EQ(Scripting::GetArrayElement(materials, 0), &own->object);

    Renderer* emptyNative = nullptr;
    VexelEngine_Renderer_t* empty = NewRenderer({}, &emptyNative);
    // Reading from a renderer without slots also grows it, from 0 slots to 1, so this getter
    // changes the renderer even when there is nothing to copy.
    VexelEngine_Material_t* made = VexelEngine_Renderer_get_material_Wrapper(empty, nullptr);
    ASSERT_NE(made, nullptr) << "a copy of the default material fills the new slot";
    Keep(Native<Material>(made));
    EXPECT_EQ(emptyNative->GetMaterialCount(), 1);
}

TEST_F(MaterialApi, MaterialArraysFillEverySlotAndDeadElementsStoreIdZero)
{
    VexelEngine_Material_t* kept = NewMaterial();
    VexelEngine_Material_t* destroyed = NewMaterial();
    // Destroys the native material but keeps its wrapper, which gives the array below an element
    // that is not null yet has no live object.
    DestroyObjectImmediate(Native<Material>(destroyed));
    Renderer* native = nullptr;
    VexelEngine_Renderer_t* renderer = NewRenderer({NativeMaterial()}, &native);

    // Three elements go into a renderer with one slot, so the slot count must follow the array's
    // length. The live material is stored itself, not as a copy, while the dead wrapper and the
    // null both become id 0.
    VexelEngine_Renderer_set_materials_Wrapper(
        renderer, MaterialArray({&kept->object, &destroyed->object, nullptr}), nullptr);
    const int32_t keptID = Native<Material>(kept)->GetInstanceID();
    EXPECT_EQ(SlotIDs(*native), (std::vector<int32_t>{keptID, 0, 0}));
    QorvArray* shared = VexelEngine_Renderer_get_sharedMaterials_Wrapper(renderer, nullptr);
    ASSERT_EQ(shared->maxLength, 3);
    EXPECT_EQ(Scripting::GetArrayElement(shared, 0), &kept->object);
    // The dead wrapper that went in does not come back out; its slot now reads as plain null.
    EXPECT_EQ(Scripting::GetArrayElement(shared, 1), nullptr);

    // An empty array is valid and removes all the slots, unlike a null array, which raises in both
    // setters below.
    VexelEngine_Renderer_set_sharedMaterials_Wrapper(renderer, MaterialArray({}), nullptr);
    EXPECT_EQ(native->GetMaterialCount(), 0);
    for (auto setter :
         {&VexelEngine_Renderer_set_materials_Wrapper, &VexelEngine_Renderer_set_sharedMaterials_Wrapper})
        EXPECT_EQ(RaisedBy([&] { setter(renderer, nullptr, nullptr); }),
                  "System.NullReferenceException: material array is null");
}

// --- Materials ----------------------------------------------------------------------------------

TEST_F(MaterialApi, ConstructorsNeedALiveShaderOrSource)
{
    VexelEngine_Material_t* material = NewMaterial();
    Material* native = Native<Material>(material);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetShader(), m_Shader);
    // The new material takes its name from the shader it is built on.
    EXPECT_STREQ(native->GetName(), "Test/Material");
    EXPECT_EQ(VexelEngine_Material_get_shader_Wrapper(material, nullptr), ShaderWrapper());

    // Set before copying, so that the copy can be told from a fresh material: the shader's default
    // colour has no green of 0.5.
    VexelEngine_Material_set_color(material, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), nullptr);
    auto* copy = qorv::codegen::New<VexelEngine_Material_t>(EngineClass("Material"));
    m_Wrapped.push_back(&copy->object);
    VexelEngine_Material_ctor_VexelEngine_Material(copy, material, nullptr);
    EXPECT_EQ(VexelEngine_Material_get_color(copy, nullptr).g, 0.5f) << "the source's values";

    // Not added to m_Wrapped, since both constructor calls fail and no native object is ever
    // attached, as the last check confirms.
    auto* orphan = qorv::codegen::New<VexelEngine_Material_t>(EngineClass("Material"));
    // RaisedBy gives the class, a colon and the message; nothing after the colon means the
    // exception carries no message.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Material_ctor_VexelEngine_Shader(orphan, nullptr, nullptr); }),
              "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Material_ctor_VexelEngine_Material(orphan, nullptr, nullptr); }),
              "System.NullReferenceException: ");
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(&orphan->object), nullptr);
}

TEST_F(MaterialApi, ValuesByNameAndByIdReachTheSameProperty)
{
    VexelEngine_Material_t* material = NewMaterial();
    Material& native = *Native<Material>(material);
    // Written by name, then read natively and by id, so a mismatch between the two ways of
    // addressing a property shows up here.
    VexelEngine_Material_SetColor_String_VexelEngine_Color(material, NewString("_Color"),
                                                           ColorRGBAf(1.0f, 0.0f, 0.5f, 1.0f), nullptr);
    EXPECT_EQ(native.GetColor(ID("_Color")).b, 0.5f);
    EXPECT_EQ(VexelEngine_Material_GetColor_Int32(material, ID("_Color"), nullptr).r, 1.0f);

    // A vector written to the colour property is read back as a colour. Values of -2 and 4.5 lie
    // outside 0..1, so any clamping or conversion on the way would show.
    VexelEngine_Material_SetVector_Int32_VexelEngine_Vector4(material, ID("_Color"),
                                                             Vector4f(-2.0f, 3.0f, 4.5f, 0.0f), nullptr);
    const ColorRGBAf stored = VexelEngine_Material_GetColor_String(material, NewString("_Color"), nullptr);
    EXPECT_EQ(stored.r, -2.0f) << "components unchanged";
    EXPECT_EQ(stored.b, 4.5f);
    EXPECT_EQ(stored.a, 0.0f);

    VexelEngine_Material_SetFloat_String_Single(material, NewString("_Glossiness"), 0.75f, nullptr);
    EXPECT_EQ(native.GetFloat(ID("_Glossiness")), 0.75f);

    auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(EngineClass("Texture2D"));
    m_Wrapped.push_back(&texture->object);
    VexelEngine_Texture2D_ctor_Int32_Int32(texture, 4, 4, nullptr);
    auto* asTexture = reinterpret_cast<VexelEngine_Texture_t*>(texture);
    // The main texture is the "_MainTex" property, so it can be read through the native getter and
    // by name as well.
    VexelEngine_Material_set_mainTexture(material, asTexture, nullptr);
    EXPECT_EQ(native.GetTexture(ID("_MainTex")), Native<Texture2D>(texture));
    EXPECT_EQ(VexelEngine_Material_GetTexture_String(material, NewString("_MainTex"), nullptr), asTexture);
    // Setting null takes the texture out. The getter then gives null, not the "white" default
    // named in the shader.
    VexelEngine_Material_SetTexture_Int32_VexelEngine_Texture_Wrapper(material, ID("_MainTex"), nullptr,
                                                                      nullptr);
    EXPECT_EQ(VexelEngine_Material_get_mainTexture(material, nullptr), nullptr);
}

TEST_F(MaterialApi, TheOffsetKeepsTheScaleAndTheScaleTheOffset)
{
    VexelEngine_Material_t* material = NewMaterial();
    // Scale and offset share one vector, scale in x and y, offset in z and w. Setting each one
    // must read the other back first: after these two calls the vector is (2, 2, 0.5, 0).
    VexelEngine_Material_set_mainTextureScale(material, Vector2f(2.0f, 2.0f), nullptr);
    VexelEngine_Material_set_mainTextureOffset(material, Vector2f(0.5f, 0.0f), nullptr);
    Vector4f scaleAndOffset = Native<Material>(material)->GetTextureScaleAndOffset(ID("_MainTex"));
    EXPECT_EQ(scaleAndOffset.x, 2.0f);
    EXPECT_EQ(scaleAndOffset.y, 2.0f);
    EXPECT_EQ(scaleAndOffset.z, 0.5f);

    // Now the other way round: the vector becomes (3, 1, 0.5, 0). An offset getter that read x and
    // y would return (3, 1) below.
    VexelEngine_Material_SetTextureScale(material, NewString("_MainTex"), Vector2f(3.0f, 1.0f), nullptr);
    const Vector2f offset = VexelEngine_Material_get_mainTextureOffset(material, nullptr);
    EXPECT_EQ(offset.x, 0.5f) << "the offset part, not the scale";
    EXPECT_EQ(offset.y, 0.0f);
    scaleAndOffset = Native<Material>(material)->GetTextureScaleAndOffset(ID("_MainTex"));
    EXPECT_EQ(scaleAndOffset.x, 3.0f);
}

TEST_F(MaterialApi, QueuesKeywordsAndCopiedProperties)
{
    VexelEngine_Material_t* material = NewMaterial();
    EXPECT_EQ(VexelEngine_Material_get_renderQueue_Wrapper(material, nullptr), 3000) << "the shader's queue";
    // A queue set on the material takes the place of the shader's.
    VexelEngine_Material_set_renderQueue_Wrapper(material, 2450, nullptr);
    EXPECT_EQ(VexelEngine_Material_get_renderQueue_Wrapper(material, nullptr), 2450);

    // ZETA_ON is enabled first, yet ALPHA_ON is expected at index 0, so the returned list does not
    // follow the order of enabling.
    VexelEngine_Material_EnableKeyword_Wrapper(material, NewString("ZETA_ON"), nullptr);
    VexelEngine_Material_EnableKeyword_Wrapper(material, NewString("ALPHA_ON"), nullptr);
    QorvArray* keywords = VexelEngine_Material_get_shaderKeywords_Wrapper(material, nullptr);
    ASSERT_EQ(keywords->maxLength, 2);
    EXPECT_EQ(
        qorv::codegen::StringView(reinterpret_cast<QorvString*>(Scripting::GetArrayElement(keywords, 0))),
        u"ALPHA_ON");

    // The capture must exist before the call whose message it checks. A null source logs this
    // message and raises nothing, so the test can carry on with the same material.
    LogCapture log;
    VexelEngine_Material_CopyPropertiesFromMaterial_Wrapper(material, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Trying to copy properties from null material."));
    VexelEngine_Material_t* source = NewMaterial();
    VexelEngine_Material_set_color(source, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), nullptr);
    // The material's own colour was never set here, so a green of 1 can only have come from the
    // source.
    VexelEngine_Material_CopyPropertiesFromMaterial_Wrapper(material, source, nullptr);
    EXPECT_EQ(VexelEngine_Material_get_color(material, nullptr).g, 1.0f);
}

// --- Shaders ------------------------------------------------------------------------------------

TEST_F(MaterialApi, ShadersAreFoundThroughTheScriptMapper)
{
    // Runs before a mapper is registered: Find must then give null and not fail.
    EXPECT_EQ(VexelEngine_Shader_Find_Wrapper(NewString("Test/Material"), nullptr), nullptr) << "no registry";
    auto* mapper = static_cast<ScriptMapper*>(
        Object::Produce(ScriptMapper::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    Keep(mapper);
    // Find reaches the mapper through the manager context, so both this registration and AddShader
    // are needed before the name can be found.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    mapper->AddShader(*m_Shader);
    EXPECT_EQ(VexelEngine_Shader_Find_Wrapper(NewString("Test/Material"), nullptr), ShaderWrapper());
    EXPECT_EQ(VexelEngine_Shader_Find_Wrapper(NewString("Test/Missing"), nullptr), nullptr);
    // Clears the context before TearDown destroys the mapper; otherwise the context would keep a
    // pointer to a dead object.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
}

TEST_F(MaterialApi, PropertyIdsAreStableAndTheUnsetNameHasNone)
{
    const int32_t first = VexelEngine_Shader_PropertyToID_Wrapper(NewString("_ScriptOnlyName"), nullptr);
    EXPECT_NE(first, -1);
    // A second managed string with the same text gives the same id, so the lookup goes by text and
    // not by string object.
    EXPECT_EQ(VexelEngine_Shader_PropertyToID_Wrapper(NewString("_ScriptOnlyName"), nullptr), first);
    // This name is reserved for "no name" and gets -1, the same answer as a null string.
    EXPECT_EQ(VexelEngine_Shader_PropertyToID_Wrapper(NewString("<noninit>"), nullptr), -1);
    EXPECT_EQ(VexelEngine_Shader_PropertyToID_Wrapper(nullptr, nullptr), -1);
}

// --- Lights and render settings -----------------------------------------------------------------

TEST_F(MaterialApi, ALightsColourAndTheFogSwitch)
{
    GameObject* lamp = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    Keep(lamp);
    auto* light = reinterpret_cast<VexelEngine_Light_t*>(Wrap(lamp->QueryComponent<Light>()));
    VexelEngine_Light_set_color(light, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(lamp->QueryComponent<Light>()->GetColor().g, 0.25f);
    EXPECT_EQ(VexelEngine_Light_get_color(light, nullptr).r, 0.5f);
    // Destroys the component but not its game object, leaving the script's wrapper without a
    // native light. The getter must then raise and not read freed memory.
    DestroyObjectImmediate(lamp->QueryComponent<Light>());
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Light_get_color(light, nullptr); }),
              "System.NullReferenceException: ");

    VexelEngine_RenderSettings_set_fog_Wrapper(true, nullptr); // without settings: nothing
    auto* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    Keep(settings);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    // The switch is set both ways, so a setter that ignored its argument would fail one of the two
    // checks.
    VexelEngine_RenderSettings_set_fog_Wrapper(true, nullptr);
    EXPECT_TRUE(settings->m_Fog);
    VexelEngine_RenderSettings_set_fog_Wrapper(false, nullptr);
    EXPECT_FALSE(settings->m_Fog);
    // As with the script mapper, the context must let go of the settings before TearDown destroys
    // them.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
}
} // namespace
