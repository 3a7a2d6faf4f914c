/*
 * Checks how a parsed shader becomes a RuntimeShader, and what happens when parts of it cannot
 * run. A test fills the parsed form of a shader, then Build marks it for rebuilding and asks for
 * its runtime shader; passes, sub-shaders, fallbacks and default properties are judged on the
 * result. A shader with nothing left to run shares the default runtime shader, which the fixture
 * makes from an error shader before each test. Later tests cover the queues that
 * Shader::ProcessQueues works off, the remembered lookup of the clear shader and the callback that
 * replaces a shader in materials.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/FakePersistentManager.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ProgramPasses.h"
#include "TestSupport/TestRuntime.h"

using namespace Shadrix;

namespace
{
// Destroys shaders through Object, which also made them; plain delete would bypass that path.
struct ShaderDeleter
{
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};
using ShaderPtr = std::unique_ptr<Shader, ShaderDeleter>;

// Tag names and values are both stored as ids, so the two strings are turned into ShaderTagIDs
// first. Setting a tag twice keeps the later value.
void SetTag(SerializedTagMap& tags, const char* name, const char* value)
{
    tags.tags[ShaderTagID::Create(name).id] = ShaderTagID::Create(value).id;
}

// A normal pass with a vertex and a fragment program of one variant each.
SerializedPass ParsedPass(const char* name, const char* lightMode = nullptr)
{
    SerializedPass pass = SupportedProgramPass(lightMode);
    // The name is stored twice, in the pass and in its state, and both copies are kept equal.
    pass.m_Name = name;
    pass.m_State.m_Name = name;
    return pass;
}

// Makes a pass that only refers to another one as "shader name/pass name". The reference is still
// unresolved here and is looked up when the shader is built.
SerializedPass UsePass(const char* useName)
{
    SerializedPass pass;
    pass.m_Type = kPassUseNameUnresolved;
    pass.m_UseName = useName;
    return pass;
}

// Gives each test a device, fixed caps and a default runtime shader. Deferred shading is off, so a
// shader whose only pass is "Deferred" serves as the example of one that cannot run.
class ShaderRuntimeBuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Device = std::make_unique<ProgramDevice>(kGfxRendererOpenGLES3x);
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        caps.supportsRenderTextures = true;
        caps.supportsDeferredShading = false;

        // The error shader: one always pass; its runtime shader becomes the default one.
        m_Error = MakeShader("Internal-ErrorShader");
        SerializedSubShader& subShader = m_Error->GetParsedForm().m_SubShaders.emplace_back();
        subShader.m_Passes.push_back(ParsedPass("ERROR"));
        // The default runtime shader does not exist yet at this point, so the error shader has to
        // build from its own pass.
        m_Error->MarkForRebuild();
        SetDefaultRuntimeShader(m_Error->EnsureRuntimeShader());
        ASSERT_NE(GetDefaultRuntimeShader(), nullptr);
    }
    void TearDown() override
    {
        // The order follows who points to whom: shaders that fell back share the default runtime
        // shader, so they go first, then the default itself, then the error shader it was built
        // from. The service slot is emptied before its device is destroyed.
        m_Shaders.clear();
        Shader::DestroyDefaultRuntimeShader();
        m_Error.reset();
        m_Service.reset();
        m_Device.reset();
        StopTestEngine();
    }

    static ShaderPtr MakeShader(const char* name)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetName(name);
        // The object and its parsed form each have a name, and both are set to the same text.
        shader->GetParsedForm().m_Name = name;
        return ShaderPtr(shader);
    }
    // A shader of the test (deleted in TearDown) whose parsed form the caller fills, then builds.
    Shader& Add(const char* name)
    {
        // The vector owns the shaders through pointers, so references returned earlier stay valid
        // when it grows.
        m_Shaders.push_back(MakeShader(name));
        return *m_Shaders.back();
    }
    // EnsureRuntimeShader alone returns what was built before, so the shader is marked first for
    // the parsed form to be used. Parsed data must be complete by now; a build may free it.
    static RuntimeShader* Build(Shader& shader)
    {
        shader.MarkForRebuild();
        return shader.EnsureRuntimeShader();
    }

    std::unique_ptr<ProgramDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    // Kept apart from m_Shaders so that it can outlive them in TearDown.
    ShaderPtr m_Error;
    std::vector<ShaderPtr> m_Shaders;
};
} // namespace

TEST_F(ShaderRuntimeBuildTest, DeferredPassesAreDroppedWithoutDeferredShading)
{
    Shader& shader = Add("Test/Deferred");
    SerializedSubShader& parsed = shader.GetParsedForm().m_SubShaders.emplace_back();
    parsed.m_Passes.push_back(ParsedPass("GBUFFER", "Deferred"));
    dynamic_array<PPtr<Shader>> dependencies(kMemTempAlloc);
    // The same parsed sub-shader is built twice, which works because CreateSubShader leaves its
    // input intact. The caller owns the result.
    SubShader* without = Shader::CreateSubShader(parsed, dependencies, true, &shader);
    ASSERT_NE(without, nullptr);
    // Losing its only pass leaves an empty sub-shader, not a null pointer.
    EXPECT_EQ(without->GetPassCount(), 0);
    SK_DELETE(without, kMemShader);

    GetGraphicsCaps().supportsDeferredShading = true;
    SubShader* with = Shader::CreateSubShader(parsed, dependencies, true, &shader);
    ASSERT_NE(with, nullptr);
    EXPECT_EQ(with->GetPassCount(), 1);
    SK_DELETE(with, kMemShader);
}

TEST_F(ShaderRuntimeBuildTest, AShaderThatDoesNotRunReportsUnsupportedAndDrawsWithTheErrorShader)
{
    Shader& shader = Add("Test/Broken");
    // The only pass needs deferred shading, which the fixture switches off, so no sub-shader is
    // left to run.
    shader.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("GBUFFER", "Deferred"));
    ConsoleCapture console;
    RuntimeShader* runtime = Build(shader);
    EXPECT_EQ(console.Text(),
              "WARNING: Shader Unsupported: 'Test/Broken' - All passes removed\n"
              "ERROR: Shader Shader is not supported on this GPU (none of subshaders/fallbacks are "
              "suitable)\n"
              "WARNING: Shader Unsupported: 'Test/Broken' - Setting to default shader.\n");
    EXPECT_FALSE(shader.IsSupported());
    // The shader does not get a runtime shader of its own; it points to the shared default one.
    EXPECT_EQ(runtime, GetDefaultRuntimeShader());
    ASSERT_NE(runtime->GetActiveSubShader(), nullptr);
    EXPECT_STREQ(runtime->GetActiveSubShader()->GetPass(0)->name.c_str(), "ERROR")
        << "what its materials draw with";
    EXPECT_TRUE(shader.GetParsedForm().m_SubShaders.empty()) << "the parsed form is freed";

    ConsoleCapture again;
    // A null result is not what marks a failed build, so a second request returns the same default
    // shader and prints nothing.
    EXPECT_EQ(shader.EnsureRuntimeShader(), runtime);
    EXPECT_EQ(again.Text(), "") << "a shader that fell back is not built again";

    Shader& quiet = Add("Test/Quiet");
    // With this flag and no sub-shaders, only the final line about the default shader is printed.
    quiet.GetParsedForm().m_DisableNoSubshadersMessage = true;
    ConsoleCapture silenced;
    Build(quiet);
    EXPECT_EQ(silenced.Text(), "WARNING: Shader Unsupported: 'Test/Quiet' - Setting to default shader.\n");

    Shader& good = Add("Test/Good");
    good.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("P"));
    EXPECT_NE(Build(good), GetDefaultRuntimeShader());
    EXPECT_TRUE(good.IsSupported());
}

TEST_F(ShaderRuntimeBuildTest, AUsePassWithoutASlashDropsItsSubShaderButLaterOnesCount)
{
    // Three ways for the reference to fail: no separator, nothing before the separator, and a
    // shader that cannot be found.
    for (const char* useName : {"NOSLASH", "/PASS", "Test/Missing/PASS"})
    {
        Shader& shader = Add("Test/Uses");
        SerializedShader& parsed = shader.GetParsedForm();
        SerializedSubShader& first = parsed.m_SubShaders.emplace_back();
        // This pass could run, but the failed reference beside it removes the whole sub-shader.
        // LATER therefore moves up to index 0.
        first.m_Passes.push_back(ParsedPass("OWN"));
        first.m_Passes.push_back(UsePass(useName));
        parsed.m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("LATER"));
        RuntimeShader* runtime = Build(shader);
        ASSERT_TRUE(shader.IsSupported()) << useName;
        ASSERT_EQ(runtime->GetSubShaderCount(), 1) << useName;
        EXPECT_STREQ(runtime->GetSubShader(0).GetPass(0)->name.c_str(), "LATER") << useName;
    }
}

TEST_F(ShaderRuntimeBuildTest, ABakedUsePassFindsItsDependencyByTheNewNameAndSharesThePass)
{
    Shader& diffuse = Add("Legacy Shaders/Diffuse");
    diffuse.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(
        ParsedPass("FORWARD", "ForwardBase"));
    diffuse.AfterDataRead();

    Shader& user = Add("Test/User");
    // The reference uses the short name Diffuse while the dependency is called Legacy
    // Shaders/Diffuse, so the lookup has to map one to the other before it searches for the pass
    // FORWARD.
    user.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(UsePass("Diffuse/FORWARD"));
    user.SetBaked(true);
    // A baked shader finds its references among its dependencies, so the other shader has to be
    // listed here before the build.
    user.GetDependencies().push_back(PPtr<Shader>(&diffuse));
    RuntimeShader* runtime = Build(user);
    ASSERT_TRUE(user.IsSupported());
    ASSERT_EQ(runtime->GetSubShader(0).GetPassCount(), 1);
    const Pass* used = runtime->GetSubShader(0).GetPass(0);
    EXPECT_TRUE(diffuse.IsSupported()) << "the dependency was built on the way";
    EXPECT_EQ(used, diffuse.GetRuntimeShader()->GetSubShader(0).GetPass(0)) << "shared, not copied";
    // One reference belongs to the shader that defines the pass and one to the shader that uses
    // it.
    EXPECT_EQ(used->GetRefCount(), 2);
}

TEST_F(ShaderRuntimeBuildTest, ShadowCasterOffsetsOfOneBecomeZeroUnlessTheyComeFromProperties)
{
    struct Case
    {
        const char* lightMode;
        bool fromProperties;
        float expected;
    };
    // Both ShadowCaster cases end with the constant 0. The second also keeps its property name, so
    // the offset can still come from the property, and ForwardBase keeps its 1.
    const Case cases[] = {
        {"ShadowCaster", false, 0.0f}, {"ShadowCaster", true, 0.0f}, {"ForwardBase", false, 1.0f}};
    for (const Case& c : cases)
    {
        SerializedPass parsed = ParsedPass("CASTER", c.lightMode);
        parsed.m_State.offsetFactor.val = 1.0f;
        parsed.m_State.offsetUnits.val = 1.0f;
        if (c.fromProperties)
        {
            parsed.m_State.offsetFactor.name = FastPropertyName("_OffsetFactor");
            parsed.m_State.offsetUnits.name = FastPropertyName("_OffsetUnits");
        }
        Pass* pass = Shader::CreatePass(parsed, nullptr);
        ASSERT_NE(pass, nullptr);
        // Factor and units both started at 1, so each has to be reset on its own.
        EXPECT_EQ(pass->state.offsetFactor.value, c.expected) << c.lightMode;
        EXPECT_EQ(pass->state.offsetUnits.value, c.expected) << c.lightMode;
        if (c.fromProperties)
        {
            EXPECT_EQ(pass->state.offsetUnits.name, FastPropertyName("_OffsetUnits")) << "kept";
        }
        // A pass is reference counted; giving up the reference from CreatePass ends its use in
        // this round.
        pass->Release();
    }
}

TEST_F(ShaderRuntimeBuildTest, APassTakesItsStateTagsNameAndStencilProperty)
{
    SerializedPass parsed = ParsedPass("LIT");
    // The parsed pass has no light mode, so the lighting flag decides and the tag becomes Vertex.
    parsed.m_State.lighting = true;
    // A state value that names a property must also appear in the pass's propertyIDs, even if no
    // program uses that property.
    parsed.m_State.stencilRef.name = FastPropertyName("_StencilRef");
    parsed.m_HasInstancingVariant = true;
    Pass* pass = Shader::CreatePass(parsed, nullptr);
    ASSERT_NE(pass, nullptr);
    EXPECT_STREQ(pass->name.c_str(), "LIT");
    EXPECT_EQ(pass->tags.at(kShaderTagLightMode), kShaderTagVertex) << "lighting without a light mode";
    EXPECT_TRUE(pass->propertyIDs.Contains(FastPropertyName("_StencilRef").index));
    EXPECT_TRUE(pass->hasInstancingVariant);
    EXPECT_NE(pass->state.GetProgram(kProgramSlotVertex), nullptr);
    EXPECT_NE(pass->state.GetProgram(kProgramSlotFragment), nullptr);
    pass->Release();

    SerializedPass grab;
    grab.m_Type = kPassGrab;
    grab.m_Name = "GRAB";
    grab.m_TextureName = "_Behind";
    Pass* grabPass = Shader::CreateGrabPass(grab);
    EXPECT_EQ(grabPass->type, kPassGrab);
    EXPECT_EQ(grabPass->grabTextureName, FastPropertyName("_Behind"));
    grabPass->Release();
    grab.m_TextureName = "";
    Pass* unnamed = Shader::CreateGrabPass(grab);
    EXPECT_FALSE(unnamed->grabTextureName.IsValid()) << "the unnamed grab texture";
    unnamed->Release();
}

TEST_F(ShaderRuntimeBuildTest, ShadowCasterPassesPerSubShader)
{
    Shader& shader = Add("Test/Casters");
    SerializedShader& parsed = shader.GetParsedForm();
    // The three sub-shaders cover the three answers: no caster of its own, a caster at pass 1, and
    // casting forbidden by a tag.
    parsed.m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("PLAIN"));
    SerializedSubShader& second = parsed.m_SubShaders.emplace_back();
    second.m_Passes.push_back(ParsedPass("BASE", "ForwardBase"));
    second.m_Passes.push_back(ParsedPass("CASTER", "ShadowCaster"));
    SerializedSubShader& third = parsed.m_SubShaders.emplace_back();
    third.m_Passes.push_back(ParsedPass("NOCAST"));
    SetTag(third.m_Tags, "ForceNoShadowCasting", "True");
    Build(shader);
    ASSERT_EQ(shader.GetRuntimeShader()->GetSubShaderCount(), 3);
    // The result counts passes within the sub-shader that has the caster: BASE is 0 and CASTER is
    // 1.
    EXPECT_EQ(shader.GetShadowCasterPassIndex(), 1) << "the first caster over all sub-shaders";

    int32_t index = -1;
    EXPECT_EQ(shader.GetShadowCasterPass(1, index), shader.GetRuntimeShader()->GetSubShader(1).GetPass(1));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(shader.GetShadowCasterPass(0, index), shader.GetShadowCasterPass())
        << "a sub-shader without its own takes the shader's";
    // The tag takes priority over the shader-wide caster, which sub-shader 0 was allowed to
    // borrow. The index is still written, as 0.
    EXPECT_EQ(shader.GetShadowCasterPass(2, index), nullptr) << "it casts no shadows";
    EXPECT_EQ(index, 0);

    Shader& none = Add("Test/NoCaster");
    none.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("PLAIN"));
    Build(none);
    // Set to -1 so that the 0 expected below proves the call wrote the index although it found no
    // pass.
    index = -1;
    EXPECT_EQ(none.GetShadowCasterPass(0, index), nullptr);
    EXPECT_EQ(index, 0);
    // -1 stands for no match, since 0 is a real sub-shader index.
    EXPECT_EQ(none.FindSubShaderWithTag(kShaderTagForceNoShadowCasting, kShaderTagTrue), -1);
    EXPECT_EQ(shader.FindSubShaderWithTag(kShaderTagForceNoShadowCasting, kShaderTagTrue), 2);
}

TEST_F(ShaderRuntimeBuildTest, DefaultPropertiesComeFromTheParsedDeclarations)
{
    Shader& shader = Add("Test/Properties");
    SerializedShader& parsed = shader.GetParsedForm();
    SerializedProperty& color = parsed.m_PropInfo.m_Props.emplace_back();
    color.m_Name = "_Color";
    // A property of type 0 is stored as a vector with the gamma bit set, whereas type 3 below
    // becomes a plain float and type 4 a texture.
    color.m_Type = 0;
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
    parsed.m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("P"));
    // The shader names itself as its fallback. The build has to ignore this, leaving the fallback
    // name empty and the console silent.
    parsed.m_FallbackName = "Test/Properties";
    ConsoleCapture console;
    RuntimeShader* runtime = Build(shader);
    EXPECT_EQ(console.Text(), "") << "a fallback to itself is no fallback";
    EXPECT_TRUE(runtime->fallbackName.empty());
    const ShaderPropertySheet& sheet = *runtime->defaultProperties;
    const int32_t colorIndex = sheet.FindPropertyIndex(FastPropertyName("_Color").index, kShaderPropVector);
    // The index is used to read the sheet below, so the test must stop here if the property was
    // not found.
    ASSERT_GE(colorIndex, 0);
    EXPECT_NE(sheet.GetDescriptor(colorIndex) & ShaderPropertySheet::kGammaBit, 0u);
    EXPECT_FLOAT_EQ(sheet.GetVector(colorIndex).x, 0.5f);
    const int32_t rangeIndex =
        sheet.FindPropertyIndex(FastPropertyName("_Glossiness").index, kShaderPropFloat);
    ASSERT_GE(rangeIndex, 0);
    EXPECT_FLOAT_EQ(sheet.GetFloat(rangeIndex), 0.25f);
    const int32_t textureIndex =
        sheet.FindPropertyIndex(FastPropertyName("_MainTex").index, kShaderPropTexture);
    ASSERT_GE(textureIndex, 0);
    EXPECT_EQ(sheet.GetTexture(textureIndex).propertyDimension, 2);
    // The sheet holds the default texture by the index of its name, not as text, so the test
    // compares indices.
    EXPECT_EQ(sheet.GetTexture(textureIndex).defaultTextureName, FastPropertyName("white").index);
}

TEST_F(ShaderRuntimeBuildTest, QueuedShadersAreMendedInTheDeferredStep)
{
    Shader& reset = Add("Test/Reset");
    reset.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("P"));
    Build(reset);
    Shader& revalidated = Add("Test/Revalidated");
    SerializedShader& parsed = revalidated.GetParsedForm();
    parsed.m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("FIRST", "ForwardBase"));
    parsed.m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("SECOND", "ForwardBase"));
    RuntimeShader* runtime = Build(revalidated);
    ASSERT_EQ(runtime->GetSubShaderCount(), 2);
    // The first sub-shader's pass turns out not to run while jobs render.
    runtime->GetSubShader(0).GetPass(0)->state.MarkUnsupported();

    // The queues take instance ids, not pointers, and nothing changes until ProcessQueues runs.
    // The id 0 queued below must pass through without effect.
    Shader::QueueForReset(reset.GetInstanceID());
    Shader::QueueForRevalidation(revalidated.GetInstanceID());
    Shader::QueueForReset(0);
    ConsoleCapture console;
    Shader::ProcessQueues();
    EXPECT_FALSE(reset.IsSupported());
    // A reset does not try to save any sub-shader, even though this one built well; the shader
    // goes straight to the default.
    EXPECT_EQ(reset.GetRuntimeShader(), GetDefaultRuntimeShader());
    ASSERT_TRUE(revalidated.IsSupported());
    // Revalidation works on the existing runtime shader: the sub-shader with the unsupported pass
    // is removed and SECOND becomes active, so the pointer taken earlier still serves.
    ASSERT_EQ(runtime->GetSubShaderCount(), 1);
    EXPECT_STREQ(runtime->GetActiveSubShader()->GetPass(0)->name.c_str(), "SECOND");
    dynamic_array<int32_t> left(kMemTempAlloc), leftRevalidation(kMemTempAlloc);
    Shader::GetQueuedShaders(left, leftRevalidation);
    // Both queues must be empty after the step, otherwise the same shaders would be handled again
    // next time.
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(leftRevalidation.empty());

    // Index 0 is now SECOND, the last sub-shader. Once it cannot run either, revalidation has
    // nothing to keep and ends like a reset.
    runtime->GetSubShader(0).GetPass(0)->state.MarkUnsupported();
    Shader::QueueForRevalidation(revalidated.GetInstanceID());
    Shader::ProcessQueues();
    EXPECT_FALSE(revalidated.IsSupported()) << "nothing left: reset";
}

TEST_F(ShaderRuntimeBuildTest, AFallbackThatDoesNotRunIsPrintedAndTheShadersOwnSubShadersStay)
{
    Shader& broken = Add("Test/BrokenFallback");
    // The fallback's only pass needs deferred shading, so it can offer no sub-shader of its own.
    broken.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("G", "Deferred"));
    broken.GetParsedForm().m_DisableNoSubshadersMessage = true;
    Shader& shader = Add("Test/WithFallback");
    shader.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("OWN"));
    shader.GetParsedForm().m_FallbackName = "Test/BrokenFallback";
    shader.SetBaked(true);
    // The fallback is named by text but found through the dependencies, because the shader is
    // marked as baked.
    shader.GetDependencies().push_back(PPtr<Shader>(&broken));
    broken.AfterDataRead();
    ConsoleCapture console;
    RuntimeShader* runtime = Build(shader);
    // Searches within the text instead of comparing all of it, since building the fallback may
    // print lines of its own.
    EXPECT_NE(console.Text().find(
                  "Shader 'Test/WithFallback': failed to set fallback shader 'Test/BrokenFallback'\n"),
              std::string::npos)
        << console.Text();
    ASSERT_TRUE(shader.IsSupported());
    // The single sub-shader is the shader's own; the failed fallback adds none and does not make
    // the shader unsupported.
    EXPECT_EQ(runtime->GetSubShaderCount(), 1);
}

// Data without the clear shader: the filled resource table is asked (and logs) once, not at every
// quad clear; a restart of the module asks again.
TEST(ClearShaderLookup, AFailedLookupIsRememberedUntilTheModuleStartsAgain)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    {
        // The inner block makes this object end before the engine stops.
        FakePersistentManager files;
        // The manager is replaced so that its resource table is filled afresh while the fake
        // persistent manager is in place.
        DestroyBuiltinResourceManager();
        CreateBuiltinResourceManager();
        InitializeBuiltinResources();
        ASSERT_TRUE(GetBuiltinResourceManager()->IsReady());
        LogCapture log;
        EXPECT_EQ(Shader::GetClearShader(), nullptr);
        const size_t first = log.Messages().size();
        EXPECT_EQ(first, 1u);
        for (int clear = 0; clear < 3; ++clear)
            EXPECT_EQ(Shader::GetClearShader(), nullptr);
        // The three repeated calls return null again without a new message, because the failure
        // itself is remembered and not only a successful result.
        EXPECT_EQ(log.Messages().size(), first) << "no message per clear";
        // Clears the remembered answer, so the next call asks the table again and logs a second
        // message.
        Shader::ForgetBuiltinShaderLookups();
        EXPECT_EQ(Shader::GetClearShader(), nullptr);
        EXPECT_EQ(log.Messages().size(), first + 1) << "asked again";
        // Leaves a new manager behind before the fake persistent manager goes out of scope.
        DestroyBuiltinResourceManager();
        CreateBuiltinResourceManager();
    }
    StopTestEngine();
}

namespace
{
// The service slot takes a plain function pointer, which can carry no state, so the calls are
// collected here. Only addresses are stored; the shaders may already be gone.
std::vector<const Shader*> s_ReplacedShaders;
void RecordReplacedShader(const Shader* shader)
{
    s_ReplacedShaders.push_back(shader);
}
} // namespace

// Materials learn of a destroyed shader, and of the deferred step's repairs (with null).
TEST_F(ShaderRuntimeBuildTest, DestructionAndTheDeferredStepReplaceTheShaderInMaterials)
{
    // The slot is a local, so it ends before TearDown and the shaders destroyed there are not
    // recorded.
    ScopedEngineService<void (*)(const Shader*)> slot(&EngineServices::replaceShaderInAllMaterials,
                                                      &RecordReplacedShader);
    Shader::ProcessQueues(); // what earlier cases of the process left queued
    s_ReplacedShaders.clear();
    Shader& reset = Add("Test/Reset");
    reset.GetParsedForm().m_SubShaders.emplace_back().m_Passes.push_back(ParsedPass("P"));
    Build(reset);
    // An empty step must not call the slot, because a call with null would stand for a repair that
    // never happened.
    Shader::ProcessQueues();
    EXPECT_TRUE(s_ReplacedShaders.empty()) << "nothing queued, nothing replaced";
    Shader::QueueForReset(reset.GetInstanceID());
    Shader::ProcessQueues();
    ASSERT_EQ(s_ReplacedShaders.size(), 1u);
    // Null marks a repair by the deferred step; the destruction below passes the shader's address
    // instead.
    EXPECT_EQ(s_ReplacedShaders[0], nullptr);

    // The address is copied before the shader is destroyed and is only compared afterwards, never
    // followed. The reference reset refers to the same object, so it must not be used from here
    // on.
    const Shader* destroyed = m_Shaders.back().get();
    m_Shaders.pop_back();
    ASSERT_EQ(s_ReplacedShaders.size(), 2u);
    EXPECT_EQ(s_ReplacedShaders[1], destroyed);
    s_ReplacedShaders.clear();
}
