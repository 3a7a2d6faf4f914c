// The renderer's animation bindings as the animation module finds them (material slots, material
// properties, receive shadows), on a renderer with two materials, a property of its own and a
// lightmap, with a stand-in global-illumination runtime that records the emission it is handed.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/AnimationPropertyBindings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/Tests/RendererTestSupport.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/EnlightenInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using RendererTest::TestRenderer;

// Materials and the renderer's own properties are keyed by a property's index, not by its text, so
// the fixture converts a name here before setting a value.
int32_t ID(const char* name)
{
    return FastPropertyName(name).index;
}

// Records every emission hand-off; installed in the module slot for its lifetime.
class RecordingIllumination : public IGIRuntime
{
public:
    // Renderer ID and colour are appended together, so the two vectors keep equal lengths and
    // their last elements describe the same hand-off.
    bool SetRendererEmissive(Object& renderer, const ColorRGBAf& colour) override
    {
        rendererIDs.push_back(renderer.GetInstanceID());
        colours.push_back(colour);
        return true;
    }
    bool UpdateRendererMaterials(Object&) override { return false; }
    void UpdateSceneGIData(int32_t) override {}
    void UpdateGIData(const char*) override {}
    void UpdateAllSystemMaterials() override {}

    std::vector<int32_t> rendererIDs;
    std::vector<ColorRGBAf> colours;

private:
    // Declared after the two vectors, so it is constructed after them and destroyed before them:
    // they are alive for as long as the recorder sits in the slot.
    ScopedEngineService<IGIRuntime*> m_Slot{&EngineServices::enlighten, this};
};

// One write through a path and what the binding reads afterwards. Object rows write and read
// materials by number: 0 null, 1 the first, 2 the second, 3 the spare material.
struct Step
{
    // Null means the step reuses the curve bound from the case's path; a path of its own is
    // generated and bound again for that step.
    const char* path;
    float value;
    // Differs from value where a write is dropped or converted. Writing material 3 to data[2]
    // reads back 0, and for receive shadows 0.0005 reads back 0 while -0.5 reads back 1.
    float read;
    // A running total since the start of the case, not a count per step: the emission row expects
    // 0, 0, 1, 1, so blue hands off and the alpha after it adds nothing.
    int32_t handOffs; // emission hand-offs received
};

struct BindingCase
{
    const char* label;
    int32_t kind;
    const char* path;
    // Passed to GenerateBinding, and also selects the PPtr accessors over the float ones for reads
    // and writes.
    bool objectCurve;
    // When false, the case ends after the refusal check: the value type, initial read and steps
    // are not looked at.
    bool generates;
    // Compared with the generated attribute after masking, so a bit set here but absent from the
    // mask could not match.
    uint32_t attribute; // the binding's attribute under the mask
    // kAll compares the whole attribute, which for a material slot is the slot number. kKindBits
    // leaves out the name hash. The receive shadows row uses 0, which accepts whatever attribute
    // is generated.
    uint32_t attributeMask;
    // The expected result of BindValue. The device value row expects -1 although its path does
    // generate a binding.
    int32_t valueType;
    // When set, GenerateBinding must log exactly one error and that error must contain this text.
    // A path can also be declined with null here, as a float curve on a slot is.
    const char* refusal; // a logged refusal, or null for none
    uint16_t lightmapIndex;
    // The value before any step. Object rows give a material number, so 2 for data[1] means the
    // second material.
    float initialRead;
    std::vector<Step> steps;
    // Alpha is 0 in the emission row because the hand-off happens on the write of blue: r, g and b
    // already hold 0.1, 0.2 and 0.3, while the 0.4 for alpha is written afterwards.
    ColorRGBAf handedColour; // the last colour handed off, when any was
};

constexpr uint32_t kWhole = kMaterialPropertyWholeFloatBit;
constexpr uint32_t kColour = kMaterialPropertyColourBit;
// Everything outside the name hash: the component, the colour bit and the whole-float bit. Rows
// can then state what kind of binding they expect without working out a hash.
constexpr uint32_t kKindBits = ~kMaterialPropertyHashMask;
constexpr uint32_t kAll = 0xFFFFFFFFu;
// With this index the emission row expects a hand-off; with kNoLightmap the write to z expects
// none.
constexpr uint16_t kLightmapped = 3;
constexpr uint16_t kNoLightmap = 0xFFFE;
const char* const kBadSlot = "Material slot path";

// Places a component index, 0 to 3, in the attribute's component bits. The letters a and w both
// give 3, and kColour is what tells the two apart.
uint32_t Component(uint32_t c)
{
    return c << kMaterialPropertyComponentShift;
}

// Owns the engine and shader for a whole test, while the renderer and its materials are made and
// destroyed once per table row. MakeRenderer overwrites the raw pointers, so a DestroyRenderer has
// to come between two calls.
class RendererAnimationBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first: the shader below is produced as an engine object, and MakeRenderer
        // later creates "TestRenderer" by its class name, which needs the test classes registered.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RendererTest::RegisterRendererTestClasses));
        // A shader without declared properties (one grab pass, which needs no programs): its
        // materials build, and keep what is set.
        GetGraphicsCaps().supportsRenderTextures = true;
        m_Shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Shader->Reset();
        m_Shader->SetName("Test/Plain");
        m_Shader->GetParsedForm().m_Name = "Test/Plain";
        // Builds the smallest form in place, one subshader holding one pass; emplace_back returns
        // the new element, which lets the calls chain.
        m_Shader->GetParsedForm().m_SubShaders.emplace_back().m_Passes.emplace_back().m_Type =
            Shadrix::kPassGrab;
        // The parsed form was edited directly, so the shader is marked for a rebuild before its
        // runtime shader is asked for. A null result fails SetUp, and the test body is then not
        // run.
        m_Shader->MarkForRebuild();
        ASSERT_NE(m_Shader->EnsureRuntimeShader(), nullptr);
    }
    void TearDown() override
    {
        // The shader is an engine object and must go while the engine still runs, so
        // StopTestEngine comes last. The graphics caps are reset because SetUp changed them
        // globally.
        Object::DeleteObjectInternal(m_Shader);
        Shader::DestroyDefaultRuntimeShader();
        ResetGraphicsCaps();
        StopTestEngine();
    }
    // The caller keeps the pointer; DestroyRenderer destroys the three materials that MakeRenderer
    // creates through this.
    Material* NewMaterial(const char* name)
    {
        Material* material = Material::CreateMaterial(m_Shader, 0);
        material->SetName(name);
        return material;
    }

    // A renderer with two materials ("_Color" in both, "_Glossiness" in the second only), a spare
    // material, and two properties of the renderer's own ("_BlockOnly", "_Glossiness").
    void MakeRenderer()
    {
        // The component class names form a list ended by the null pointer.
        m_GameObject =
            CreateGameObjectWithHideFlags("Animated", true, 0, "Transform", "TestRenderer", nullptr);
        ASSERT_NE(m_GameObject, nullptr);
        m_Renderer = m_GameObject->QueryComponent<TestRenderer>();
        m_First = NewMaterial("First");
        // The two materials differ in every component of "_Color", so a read shows which one it
        // came from: the rows for a and w expect 0.25, from the first material, and not 0.9.
        m_First->SetColor(ID("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.25f));
        m_Second = NewMaterial("Second");
        m_Second->SetColor(ID("_Color"), ColorRGBAf(0.9f, 0.9f, 0.9f, 0.9f));
        m_Second->SetFloat(ID("_Glossiness"), 0.75f);
        m_Spare = NewMaterial("Spare");
        // Sets the range the slot rows rely on: data[1] is the last slot inside it and data[2] the
        // first one past it.
        m_Renderer->SetMaterialCount(2);
        m_Renderer->SetMaterial(PPtr<Material>(m_First), 0);
        m_Renderer->SetMaterial(PPtr<Material>(m_Second), 1);
        // No material has this property, so the 6 expected for its y component can come only from
        // the renderer's own properties.
        m_Renderer->GetCustomProperties().SetVector(ID("_BlockOnly"), Vector4f(5, 6, 7, 8));
        // Competes with the 0.75 in the second material. The whole-float row expects 0.5, so the
        // renderer's own value takes precedence.
        m_Renderer->GetCustomProperties().SetFloat(ID("_Glossiness"), 0.5f);
    }
    // Turns a table number into an instance ID, with 0 for null. The number indexes the array
    // unchecked and must lie between 0 and 3.
    int32_t MaterialID(int32_t number) const
    {
        const Material* materials[] = {nullptr, m_First, m_Second, m_Spare};
        return materials[number] != nullptr ? materials[number]->GetInstanceID() : 0;
    }
    // The order matters: the game object goes first with its renderer, then pending renderers are
    // processed, and after that the materials they referred to are destroyed.
    void DestroyRenderer()
    {
        DestroyObjectImmediate(m_GameObject);
        Renderer::ProcessPendingRenderers(true);
        for (Material* material : {m_First, m_Second, m_Spare})
            DestroyObjectImmediate(material);
    }

    Shader* m_Shader = nullptr;
    GameObject* m_GameObject = nullptr;
    TestRenderer* m_Renderer = nullptr;
    Material* m_First = nullptr;
    Material* m_Second = nullptr;
    Material* m_Spare = nullptr;
};
} // namespace

// Every row goes through the same stages: generate a binding from the path, bind it to the
// renderer, read the starting value, then write and read back for each step. The material list and
// the last emission hand-off are checked at the end.
TEST_F(RendererAnimationBindingTest, PathsBindReadAndWriteAsTheRendererSeesThem)
{
    // Fields follow the order in BindingCase. The slot rows pin down the accepted numbers:
    // 2147483647 is taken although no such slot exists, while 2147483648, a minus or plus sign,
    // letters, missing digits and a missing bracket are refused with an error. A different array
    // name is declined without one. In the property rows the suffix letter picks the component and
    // whether the binding counts as a colour.
    const BindingCase cases[] = {
        // Material slots.
        {"slot within the count",
         21,
         "m_Materials.Array.data[1]",
         true,
         true,
         1,
         kAll,
         ClassID::Material,
         nullptr,
         kLightmapped,
         2,
         {{nullptr, 3, 3, 0}, {nullptr, 0, 0, 0}},
         {}},
        {"slot past the count",
         21,
         "m_Materials.Array.data[2]",
         true,
         true,
         2,
         kAll,
         ClassID::Material,
         nullptr,
         kLightmapped,
         0,
         {{nullptr, 3, 0, 0}},
         {}},
        {"largest slot",
         21,
         "m_Materials.Array.data[2147483647]",
         true,
         true,
         2147483647u,
         kAll,
         ClassID::Material,
         nullptr,
         kLightmapped,
         0,
         {},
         {}},
        {"float curve on a slot",
         21,
         "m_Materials.Array.data[0]",
         false,
         false,
         0,
         0,
         0,
         nullptr,
         kLightmapped,
         0,
         {},
         {}},
        {"slot -1",
         21,
         "m_Materials.Array.data[-1]",
         true,
         false,
         0,
         0,
         0,
         kBadSlot,
         kLightmapped,
         0,
         {},
         {}},
        {"slot -2",
         21,
         "m_Materials.Array.data[-2]",
         true,
         false,
         0,
         0,
         0,
         kBadSlot,
         kLightmapped,
         0,
         {},
         {}},
        {"slot past 31 bits",
         21,
         "m_Materials.Array.data[2147483648]",
         true,
         false,
         0,
         0,
         0,
         kBadSlot,
         kLightmapped,
         0,
         {},
         {}},
        {"slot with a sign",
         21,
         "m_Materials.Array.data[+1]",
         true,
         false,
         0,
         0,
         0,
         kBadSlot,
         kLightmapped,
         0,
         {},
         {}},
        {"slot with letters",
         21,
         "m_Materials.Array.data[1x]",
         true,
         false,
         0,
         0,
         0,
         kBadSlot,
         kLightmapped,
         0,
         {},
         {}},
        {"slot without digits",
         21,
         "m_Materials.Array.data[]",
         true,
         false,
         0,
         0,
         0,
         kBadSlot,
         kLightmapped,
         0,
         {},
         {}},
        {"slot without a bracket",
         21,
         "m_Materials.Array.data[1",
         true,
         false,
         0,
         0,
         0,
         kBadSlot,
         kLightmapped,
         0,
         {},
         {}},
        {"another array",
         21,
         "m_Other.Array.data[1]",
         true,
         false,
         0,
         0,
         0,
         nullptr,
         kLightmapped,
         0,
         {},
         {}},
        // Material properties.
        {"colour letter a",
         22,
         "material._Color.a",
         false,
         true,
         Component(3) | kColour,
         kKindBits,
         kAnimationFloatBindingType,
         nullptr,
         kLightmapped,
         0.25f,
         {{nullptr, 0.5f, 0.5f, 0}},
         {}},
        {"vector letter w",
         22,
         "material._Color.w",
         false,
         true,
         Component(3),
         kKindBits,
         kAnimationFloatBindingType,
         nullptr,
         kLightmapped,
         0.25f,
         {},
         {}},
        {"vector letter y from the block",
         22,
         "material._BlockOnly.y",
         false,
         true,
         Component(1),
         kKindBits,
         kAnimationFloatBindingType,
         nullptr,
         kLightmapped,
         6,
         {{nullptr, -1, -1, 0}},
         {}},
        {"word suffix", 22, "material._Color.alpha", false, false, 0, 0, 0, nullptr, kLightmapped, 0, {}, {}},
        {"empty suffix", 22, "material._Color.", false, false, 0, 0, 0, nullptr, kLightmapped, 0, {}, {}},
        {"object curve on a property",
         22,
         "material._Color.r",
         true,
         false,
         0,
         0,
         0,
         nullptr,
         kLightmapped,
         0,
         {},
         {}},
        {"whole float from the block",
         22,
         "material._Glossiness",
         false,
         true,
         kWhole,
         kKindBits,
         kAnimationFloatBindingType,
         nullptr,
         kLightmapped,
         0.5f,
         {{nullptr, 2, 2, 0}},
         {}},
        {"property found nowhere",
         22,
         "material._Nowhere.x",
         false,
         true,
         Component(0),
         kKindBits,
         kAnimationFloatBindingType,
         nullptr,
         kLightmapped,
         0,
         {},
         {}},
        {"emission r, g, b, a on a lightmapped renderer",
         22,
         "material._EmissionColor.r",
         false,
         true,
         Component(0) | kColour,
         kKindBits,
         kAnimationFloatBindingType,
         nullptr,
         kLightmapped,
         0,
         {{"material._EmissionColor.r", 0.1f, 0.1f, 0},
          {"material._EmissionColor.g", 0.2f, 0.2f, 0},
          {"material._EmissionColor.b", 0.3f, 0.3f, 1},
          {"material._EmissionColor.a", 0.4f, 0.4f, 1}},
         ColorRGBAf(0.1f, 0.2f, 0.3f, 0.0f)},
        {"emission z without a lightmap",
         22,
         "material._EmissionColor.z",
         false,
         true,
         Component(2),
         kKindBits,
         kAnimationFloatBindingType,
         nullptr,
         kNoLightmap,
         0,
         {{nullptr, 0.3f, 0.3f, 0}},
         {}},
        {"blue of another colour",
         22,
         "material._Color.b",
         false,
         true,
         Component(2) | kColour,
         kKindBits,
         kAnimationFloatBindingType,
         nullptr,
         kLightmapped,
         0.3f,
         {{nullptr, 0.6f, 0.6f, 0}},
         {}},
        {"a built-in device value",
         22,
         "material._Time.x",
         false,
         true,
         Component(0),
         kKindBits,
         -1,
         nullptr,
         kLightmapped,
         0,
         {},
         {}},
        // Receive shadows.
        {"receive shadows",
         26,
         "m_ReceiveShadows",
         false,
         true,
         0,
         0,
         100001,
         nullptr,
         kLightmapped,
         1,
         {{nullptr, 0.0005f, 0, 0}, {nullptr, -0.5f, 1, 0}},
         {}},
    };
    for (const BindingCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        MakeRenderer(); // a fresh renderer and illumination runtime for every case
        RecordingIllumination illumination;
        m_Renderer->SetLightmapIndex(c.lightmapIndex);
        ASSERT_NE(GetMotrixAnimation(), nullptr);
        // The kind selects the binding under test: 21 for material slots, 22 for material
        // properties and 26 for receive shadows.
        IAnimationBinding* binding = GetMotrixAnimation()->FindBinding(ClassID::Renderer, c.kind);
        ASSERT_NE(binding, nullptr);

        // Starts after the renderer is built and is counted right after GenerateBinding, so
        // messages from the setup do not enter the check.
        LogCapture log;
        GenericBinding generic;
        EXPECT_EQ(binding->GenerateBinding(c.path, c.objectCurve, generic), c.generates ? 1 : 0);
        EXPECT_EQ(c.refusal != nullptr, log.Count(kLogTypeError) == 1);
        if (c.refusal != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.refusal));
        }
        if (c.generates)
        {
            EXPECT_EQ(generic.attribute & c.attributeMask, c.attribute);
            EXPECT_EQ(generic.isPPtrCurve, c.objectCurve);
            // Filled in by BindValue. The curve needs both this index and the generated attribute.
            int32_t bound = -1;
            EXPECT_EQ(binding->BindValue(*m_Renderer, generic, bound), c.valueType);
            const BoundCurve curve{bound, generic.attribute, c.objectCurve, m_Renderer};
            // Gives a float for both kinds of curve, so one table column can hold either. Object
            // curves are translated from an instance ID back to a material number; an ID that
            // matches none of the four fails the test and yields -1.
            auto read = [&](const BoundCurve& at)
            {
                if (!c.objectCurve)
                    return binding->GetFloatValue(at);
                const int32_t id = binding->GetPPtrValue(at);
                for (int32_t number = 0; number < 4; ++number)
                    if (id == MaterialID(number))
                        return float(number);
                ADD_FAILURE() << "an unknown material " << id;
                return -1.0f;
            };
            EXPECT_FLOAT_EQ(read(curve), c.initialRead);

            for (const Step& step : c.steps)
            {
                SCOPED_TRACE(step.path != nullptr ? step.path : c.path);
                // A copy, so a step that binds another path leaves the case's own curve unchanged
                // for later steps.
                BoundCurve at = curve;
                if (step.path != nullptr)
                {
                    // A curve drives a single component, so the emission row needs four of them,
                    // one per letter, on the same property. Generic is overwritten here, and the
                    // attribute is copied from it after binding.
                    ASSERT_EQ(binding->GenerateBinding(step.path, c.objectCurve, generic), 1);
                    binding->BindValue(*m_Renderer, generic, at.customIndex);
                    at.attribute = generic.attribute;
                }
                if (c.objectCurve)
                    binding->SetPPtrValue(at, MaterialID(int32_t(step.value)));
                else
                    binding->SetFloatValue(at, step.value);
                EXPECT_FLOAT_EQ(read(at), step.read);
                EXPECT_EQ(int32_t(illumination.colours.size()), step.handOffs);
            }
        }
        EXPECT_EQ(m_Renderer->GetMaterialCount(), 2) << "no write grows the material list";
        // The slot rows with steps write to slots 1 and 2, so slot 0 must still hold the first
        // material.
        EXPECT_EQ(m_Renderer->GetMaterial(0).GetInstanceID(), m_First->GetInstanceID());
        // Guards the calls to back(), which need a non-empty vector; most rows expect no hand-off
        // at all.
        if (!illumination.colours.empty())
        {
            const ColorRGBAf& handed = illumination.colours.back();
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(handed[i], c.handedColour[i]);
            EXPECT_EQ(illumination.rendererIDs.back(), m_Renderer->GetInstanceID());
        }
        DestroyRenderer();
    }
}
