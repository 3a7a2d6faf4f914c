/*
 * Builds small shaders in memory and runs the preparation steps on them one at a time: dropping
 * unsupported passes and sub-shaders, choosing a sub-shader for each rendering path, and looking
 * up fallbacks and dependencies. Results are read back from the shader's own fields and from
 * captured console or log text, so a capture object has to exist before the call it observes.
 * Device capabilities and the level of detail limit are process-wide state; the fixture sets a
 * known start, and tests that loop over cases put back what would disturb the next one. Passes are
 * reference counted, and a test that never hands a pass to a sub-shader releases it itself.
 */
#include <gtest/gtest.h>
#include <climits>
#include <memory>
#include <string>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

using namespace Shadrix;

namespace
{
// Frees through SK_DELETE with kMemShader because MakeRuntimeShader allocates with SK_NEW under
// that label; the default deleter of unique_ptr would not match that allocation.
struct RuntimeShaderDeleter
{
    void operator()(RuntimeShader* shader) const { SK_DELETE(shader, kMemShader); }
};
using RuntimeShaderPtr = std::unique_ptr<RuntimeShader, RuntimeShaderDeleter>;

class RuntimeShaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed start is fatal here: the test body is skipped, while TearDown still runs.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        // The grab pass case turns this off, and a failed assertion there can leave its loop
        // before the flag is restored.
        GetGraphicsCaps().supportsRenderTextures = true;
        // INT_MAX excludes no sub-shader, so only a test that lowers the limit sees its effect.
        SetGlobalMaximumLOD(INT_MAX);
    }
    void TearDown() override
    {
        // Reset here as well, so that a test which stops early does not leave a lowered limit to
        // other fixtures of the process.
        SetGlobalMaximumLOD(INT_MAX);
        StopTestEngine();
    }
};

// Answers fallback look-ups from a table of one name.
struct FallbackTable
{
    // Null stands for an empty table: every look-up then fails.
    const char* name = nullptr;
    // May stay null while the name is set, which gives a look-up that succeeds without delivering
    // a shader.
    RuntimeShader* shader = nullptr;
    static bool Find(const char* name, void* context, RuntimeShader** out)
    {
        // The context must point to a table; a null context must never get as far as this call.
        const FallbackTable& table = *static_cast<FallbackTable*>(context);
        if (table.name == nullptr || std::string(name) != table.name)
            return false;
        *out = table.shader;
        // True even for a null shader. Callers tell the two outcomes apart: false prints "not
        // found", true with null prints "failed to set fallback shader".
        return true;
    }
};
} // namespace

// Removal works by light mode here: one bad ForwardAdd pass also takes the supported ForwardBase
// pass, which leaves the sub-shader empty and moves it to removedSubShaders.
TEST_F(RuntimeShaderTest, AnUnsupportedForwardAddPassTakesTheForwardPathsSubShaderWithIt)
{
    Pass* base = MakePass("ForwardBase", "BASE");
    Pass* add = MakePass("ForwardAdd", "ADD");
    // Only the add pass is marked, so the loss of the base pass can come only from the mode they
    // share.
    add->state.MarkUnsupported();
    RuntimeShaderPtr shader(MakeRuntimeShader(
        "Test/Forward", {MakeSubShader({base, add}), MakeSubShader({MakePass("ForwardBase", "NEXT")})}));
    ConsoleCapture console;
    RemoveUnsupportedSubShaders(*shader);
    EXPECT_EQ(console.Text(), "WARNING: Shader Unsupported: 'Test/Forward' - All passes removed\n");
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    ASSERT_EQ(shader->removedSubShaders.size(), 1u);
    EXPECT_EQ(shader->removedSubShaders[0]->GetPassCount(), 0) << "both forward passes went";

    ChooseSubShaders(*shader, 0);
    EXPECT_EQ(shader->activeSubShader, 0);
    // Index 0 is now the sub-shader that was second, since the removal closed the gap.
    EXPECT_STREQ(shader->GetActiveSubShader()->GetPass(0)->name.c_str(), "NEXT");
    EXPECT_EQ(shader->pathSubShader[2], 0);
}

// Counterpart of the test above: the shadow caster is outside the forward path, so it survives and
// keeps its sub-shader alive.
TEST_F(RuntimeShaderTest, PassesOfTheRemovedModesAndPathsGoTooButOthersStay)
{
    Pass* caster = MakePass("ShadowCaster", "CASTER");
    Pass* add = MakePass("ForwardAdd", "ADD");
    add->state.MarkUnsupported();
    SubShader* subShader = MakeSubShader({MakePass("ForwardBase", "BASE"), caster, add});
    // Set by hand because ChooseSubShaders, which finds this index, is not run here. After the
    // removal only one pass is left, so an index of 1 kept as it was would point past the end.
    subShader->shadowCasterPass = 1;
    RuntimeShaderPtr shader(MakeRuntimeShader("Test/Mixed", {subShader}));
    ConsoleCapture console;
    RemoveUnsupportedSubShaders(*shader);
    // The "All passes removed" warning is not printed as long as one pass remains.
    EXPECT_EQ(console.Text(), "");
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    ASSERT_EQ(subShader->GetPassCount(), 1);
    EXPECT_STREQ(subShader->GetPass(0)->name.c_str(), "CASTER");
    EXPECT_EQ(subShader->shadowCasterPass, 0) << "found again among the passes left";
}

// For these modes there is no removal pass by pass: one unsupported pass discards the whole
// sub-shader, including its supported neighbour, and nothing is printed.
TEST_F(RuntimeShaderTest, AnUnsupportedPassWithoutARemovableModeDropsItsSubShaderSilently)
{
    struct Case
    {
        const char* lightMode; // null: no tag
        bool grab;
    };
    const Case cases[] = {
        {"Vertex", false}, {"VertexLM", false}, {"VertexLMRGBM", false}, {nullptr, false}, {nullptr, true}};
    for (const Case& c : cases)
    {
        Pass* pass = nullptr;
        if (c.grab)
        {
            // A grab pass becomes unsupported through the missing capability, not through a mark
            // on its state.
            GetGraphicsCaps().supportsRenderTextures = false;
            pass = Pass::Create(kPassGrab);
        }
        else
        {
            pass = MakePass(c.lightMode, "P");
            pass->state.MarkUnsupported();
        }
        RuntimeShaderPtr shader(
            MakeRuntimeShader("Test/Silent", {MakeSubShader({pass, MakePass("Always", "KEPT")}),
                                              MakeSubShader({MakePass("Always", "SECOND")})}));
        ConsoleCapture console;
        RemoveUnsupportedSubShaders(*shader);
        // The null light mode needs its own text, as a std::string must not be built from a null
        // pointer.
        const std::string label = c.grab ? "grab pass" : c.lightMode != nullptr ? c.lightMode : "no tag";
        EXPECT_EQ(console.Text(), "") << label;
        ASSERT_EQ(shader->GetSubShaderCount(), 1) << label;
        EXPECT_STREQ(shader->GetSubShader(0).GetPass(0)->name.c_str(), "SECOND") << label;
        ASSERT_EQ(shader->removedSubShaders.size(), 1u) << label;
        EXPECT_EQ(shader->removedSubShaders[0]->GetPassCount(), 2)
            << label << ": removed whole, not pass by pass";
        GetGraphicsCaps().supportsRenderTextures = true;
    }
}

TEST_F(RuntimeShaderTest, PassesWithoutProgramsOrWithBlendingTheDeviceLacksAreUnsupported)
{
    // Created directly because MakePass would install both programs.
    Pass* noFragment = Pass::Create(kPassNormal);
    noFragment->name = "NOFRAG";
    InstallProgram(noFragment->state, kProgramSlotVertex,
                   MakeProgram(kProgramSlotVertex, {ShaderKeywordSet()}));
    Pass* noVertex = Pass::Create(kPassNormal);
    noVertex->name = "NOVERT";
    ConsoleCapture console;
    // NOVERT has neither program, yet only the missing vertex shader is reported, so one message
    // per pass is expected.
    EXPECT_FALSE(IsPassSupported(*noFragment, "Test/P"));
    EXPECT_FALSE(IsPassSupported(*noVertex, "Test/P"));
    EXPECT_EQ(console.Text(), "WARNING: Shader Unsupported: 'Test/P' - Pass 'NOFRAG' has no fragment shader\n"
                              "WARNING: Shader Unsupported: 'Test/P' - Pass 'NOVERT' has no vertex shader\n");
    noFragment->Release();
    noVertex->Release();

    struct Case
    {
        float colorOp;
        float alphaOp;
        // A pointer to member lets each row name the flag that the loop switches off and on.
        bool GraphicsCaps::*capability; // null: none needed
        bool supported;                 // with the capability off
    };
    const Case cases[] = {
        {0, 0, nullptr, true},
        {1, 1, &GraphicsCaps::hasBlendSubtract, false},
        {3, 0, &GraphicsCaps::hasBlendMinMax, false},
        {7, 0, &GraphicsCaps::hasBlendLogicOps, false},
        {22, 22, &GraphicsCaps::hasBlendAdvanced, false},
    };
    for (const Case& c : cases)
    {
        Pass* pass = MakePass("Always");
        pass->state.rtBlend[0].blendOp.value = c.colorOp;
        pass->state.rtBlend[0].blendOpAlpha.value = c.alphaOp;
        GraphicsCaps& caps = GetGraphicsCaps();
        if (c.capability != nullptr)
        {
            // The same pass is tested with the flag off and then on, so the capability alone
            // decides the result.
            caps.*c.capability = false;
            EXPECT_EQ(IsPassSupported(*pass, "Test/Blend"), c.supported) << "operation " << c.colorOp;
            caps.*c.capability = true;
        }
        EXPECT_TRUE(IsPassSupported(*pass, "Test/Blend"))
            << "operation " << c.colorOp << " with the capability";
        // Cleared so that a flag left on by one row cannot make a later operation pass.
        caps.hasBlendMinMax = caps.hasBlendAdvanced = false;
        caps.hasBlendLogicOps = false;
        pass->Release();
    }
    // The capability is on and the colour operation is valid, so the refusal comes from the
    // mismatch of 22 and 0.
    Pass* mixed = MakePass("Always");
    mixed->state.rtBlend[0].blendOp.value = 22;
    mixed->state.rtBlend[0].blendOpAlpha.value = 0;
    GetGraphicsCaps().hasBlendAdvanced = true;
    EXPECT_FALSE(IsPassSupported(*mixed, "Test/Blend")) << "an advanced mode needs the same alpha operation";
    mixed->Release();
}

// A sub-shader qualifies when its level of detail is within the limit. At 250, A (300) is too high
// and B (200) serves both paths. At 400, A is chosen and the deferred path stays at -1, although B
// has a deferred pass and would fit. At 100 neither fits: both paths are -1, while the active
// index still falls back to 0.
TEST_F(RuntimeShaderTest, TheLevelOfDetailLimitPicksTheSubShaderPerPath)
{
    // A fresh shader for each case, because ChooseSubShaders stores its results in the shader.
    auto make = []
    {
        return RuntimeShaderPtr(MakeRuntimeShader(
            "Test/LOD", {MakeSubShader({MakePass("ForwardBase", "A")}, 300),
                         MakeSubShader({MakePass("ForwardBase", "B"), MakePass("Deferred", "B")}, 200)}));
    };
    struct Case
    {
        int32_t limit;
        bool global; // the limit is the process-wide one (the shader's own is -1)
        int32_t active;
        int32_t forward;
        int32_t deferred;
    };
    const Case cases[] = {
        {250, false, 1, 1, 1}, {400, false, 0, 0, -1}, {250, true, 1, 1, 1}, {100, false, 0, -1, -1}};
    for (const Case& c : cases)
    {
        RuntimeShaderPtr shader = make();
        if (c.global)
            SetGlobalMaximumLOD(c.limit);
        else
            shader->maximumLOD = c.limit;
        ChooseSubShaders(*shader, 0);
        EXPECT_EQ(shader->activeSubShader, c.active) << "limit " << c.limit;
        EXPECT_EQ(shader->pathSubShader[2], c.forward) << "limit " << c.limit;
        EXPECT_EQ(shader->pathSubShader[4], c.deferred) << "limit " << c.limit;
        // Without this the third row's limit would still be in force for the row after it.
        SetGlobalMaximumLOD(INT_MAX);
    }
}

TEST_F(RuntimeShaderTest, AnalysisFindsPathsForwardTraitsShadowCasterAndQueue)
{
    RuntimeShaderPtr always(MakeRuntimeShader("Test/Always", {MakeSubShader({MakePass("Always")})}));
    ChooseSubShaders(*always, 0);
    const SubShader& only = always->GetSubShader(0);
    // The mask has one bit per path: 5 is bit 0 plus bit 2, 1 + 4.
    EXPECT_EQ(only.pathMask, 5u) << "an always pass serves paths 0 and 2";
    EXPECT_FALSE(only.litPath);
    EXPECT_FALSE(always->anyLitPath);
    EXPECT_EQ(always->pathSubShader[0], 0);
    EXPECT_EQ(always->pathSubShader[2], 0);
    EXPECT_EQ(always->pathSubShader[4], -1);

    Pass* base = MakePass("ForwardBase");
    // Added after MakePass has already parsed the tags, so optionFlags does not reflect it yet.
    base->tags[kShaderTagPassFlags] = ShaderTagID::Create("OnlyDirectional").id;
    Pass* add = MakePass("ForwardAdd");
    add->tags[kShaderTagShadowSupport] = kShaderTagTrue;
    SubShader* lit = MakeSubShader({base, add, MakePass("ShadowCaster")});
    lit->tags[kShaderTagQueue] = ShaderTagID::Create("Transparent+1").id;
    // Overrides the ShadowCaster pass: that pass is still found at index 2, but castsShadows must
    // come out false.
    lit->tags[kShaderTagForceNoShadowCasting] = kShaderTagTrue;
    lit->tags[kShaderTagIgnoreProjector] = kShaderTagTrue;
    lit->tags[ShaderTagID::Create("DisableBatching").id] = ShaderTagID::Create("LodFading").id;
    RuntimeShaderPtr shader(MakeRuntimeShader("Test/Lit", {lit}));
    // Parses the tags again to pick up OnlyDirectional; it has to happen before ChooseSubShaders
    // for forwardBaseOnlyDirectional to be seen.
    base->optionFlags = ParseLightMode(base->tags).flags;
    ChooseSubShaders(*shader, 0);
    // Only bit 2 is set, as no pass here serves path 0.
    EXPECT_EQ(lit->pathMask, 4u);
    EXPECT_TRUE(lit->litPath);
    EXPECT_TRUE(shader->anyLitPath);
    EXPECT_TRUE(lit->hasForwardAdd);
    EXPECT_TRUE(lit->forwardBaseOnlyDirectional);
    EXPECT_TRUE(lit->forwardAddShadows);
    EXPECT_EQ(lit->shadowCasterPass, 2);
    EXPECT_FALSE(lit->castsShadows);
    // The offset in the tag is added to the queue's base value: 3000 + 1.
    EXPECT_EQ(lit->queue, 3001);
    EXPECT_EQ(shader->queue, 3001);
    EXPECT_EQ(shader->GetSubShaderQueue(0), 3001);
    EXPECT_TRUE(shader->ignoreProjector);
    EXPECT_EQ(shader->batchingMode, 2);
    EXPECT_EQ(shader->FindTag(kShaderTagIgnoreProjector, true), kShaderTagTrue);
    // This tag sits on the add pass and not on the sub-shader, and the look-up answers -1.
    EXPECT_EQ(shader->FindTag(kShaderTagShadowSupport, false), -1);
}

TEST_F(RuntimeShaderTest, AnUndefinedQueueIsLoggedAgainstTheShaderAndKeeps2000)
{
    SubShader* subShader = MakeSubShader({MakePass("Always")});
    subShader->tags[kShaderTagQueue] = ShaderTagID::Create("Sometimes").id;
    RuntimeShaderPtr shader(MakeRuntimeShader("Test/Queue", {subShader}));
    LogCapture log;
    // The second argument comes back as the instance id of the logged message.
    ChooseSubShaders(*shader, 77);
    EXPECT_EQ(shader->queue, 2000);
    EXPECT_EQ(shader->GetSubShaderQueue(0), 2000) << "the sub-shader's -1 defers to the shader";
    ASSERT_GE(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "Shader Test/Queue uses undefined Queue: 'Sometimes'");
    EXPECT_EQ(log.Messages()[0].instanceID, 77);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
}

// Covers the three outcomes of a look-up: name unknown, name known without a shader, and shader
// found. In the first two the shader keeps just its own sub-shader.
TEST_F(RuntimeShaderTest, FallbacksAppendSharedCopiesOrPrintWhyNot)
{
    RuntimeShaderPtr fallback(
        MakeRuntimeShader("Test/Fallback", {MakeSubShader({MakePass("Always", "FB")}, 50)}));
    // Values unlike those expected of a fresh analysis, to show what a copy takes over:
    // castsShadows is carried along, while pathMask starts again at 0.
    fallback->GetSubShader(0).castsShadows = false;
    fallback->GetSubShader(0).pathMask = 5;

    struct Case
    {
        const char* tableName;
        RuntimeShader* tableShader;
        const char* console;
        int32_t subShaders;
    };
    const Case cases[] = {
        {nullptr, nullptr, "Shader 'Test/Own': fallback shader 'Test/Fallback' not found\n", 1},
        {"Test/Fallback", nullptr, "Shader 'Test/Own': failed to set fallback shader 'Test/Fallback'\n", 1},
        {"Test/Fallback", fallback.get(), "", 2},
    };
    for (const Case& c : cases)
    {
        RuntimeShaderPtr shader(MakeRuntimeShader("Test/Own", {MakeSubShader({MakePass("Always", "OWN")})}));
        shader->fallbackName = "Test/Fallback";
        FallbackTable table{c.tableName, c.tableShader};
        ConsoleCapture console;
        AppendFallbackSubShaders(*shader, &FallbackTable::Find, &table);
        EXPECT_EQ(console.Text(), c.console);
        ASSERT_EQ(shader->GetSubShaderCount(), c.subShaders);
        // The shader's own sub-shader keeps its place; fallbacks go behind it.
        EXPECT_STREQ(shader->GetSubShader(0).GetPass(0)->name.c_str(), "OWN");
        if (c.subShaders == 2)
        {
            const SubShader& copy = shader->GetSubShader(1);
            EXPECT_EQ(copy.GetPass(0), fallback->GetSubShader(0).GetPass(0)) << "the pass is shared";
            // One reference is held by the fallback's sub-shader, the other by the copy.
            EXPECT_EQ(copy.GetPass(0)->GetRefCount(), 2);
            EXPECT_EQ(copy.lod, 50);
            EXPECT_FALSE(copy.castsShadows);
            EXPECT_EQ(copy.pathMask, 0u);
            EXPECT_EQ(copy.queue, -1);
        }
    }
    // The shader holding the copy was destroyed at the end of its loop pass, which brings the
    // count from 2 back to 1.
    EXPECT_EQ(fallback->GetSubShader(0).GetPass(0)->GetRefCount(), 1) << "the copy released its reference";

    RuntimeShaderPtr none(MakeRuntimeShader("Test/None", {MakeSubShader({MakePass("Always")})}));
    ConsoleCapture quiet;
    // With a null context Find would dereference a null table, so this call relies on the empty
    // fallback name stopping the look-up.
    AppendFallbackSubShaders(*none, &FallbackTable::Find, nullptr);
    EXPECT_EQ(quiet.Text(), "") << "no fallback name: nothing is looked up";
}

// CheckDependencies does two jobs in one call: it reports dependencies that cannot be found and it
// removes unsupported sub-shaders. Unlike RemoveUnsupportedSubShaders alone, it leaves
// removedSubShaders empty.
TEST_F(RuntimeShaderTest, DependenciesThatAreMissingArePrintedAndUnsupportedSubShadersFreed)
{
    Pass* broken = MakePass("ForwardBase");
    broken->state.MarkUnsupported();
    RuntimeShaderPtr shader(
        MakeRuntimeShader("Test/Deps", {MakeSubShader({broken}), MakeSubShader({MakePass("Always")})}));
    shader->dependencies.push_back(
        ShaderDependency{EngineString("ShadowPass"), EngineString("Test/Missing")});
    FallbackTable table;
    ConsoleCapture console;
    CheckDependencies(*shader, &FallbackTable::Find, &table);
    // Searches within the text instead of comparing all of it, since the removal in the same call
    // can print its own warning.
    EXPECT_NE(
        console.Text().find("Shader 'Test/Deps': dependency 'ShadowPass' shader 'Test/Missing' not found\n"),
        std::string::npos)
        << console.Text();
    EXPECT_EQ(shader->GetSubShaderCount(), 1);
    EXPECT_TRUE(shader->removedSubShaders.empty()) << "removed sub-shaders are freed";
}

TEST_F(RuntimeShaderTest, PassesByNameAreCollectedWithAReferenceEach)
{
    SubShader* subShader = MakeSubShader(
        {MakePass("Always", "SHADOW"), MakePass("Always", "shadow"), MakePass("Always", "SHADOW")});
    dynamic_array<Pass*> found(kMemTempAlloc);
    subShader->CollectPassesByName("SHADOW", found);
    ASSERT_EQ(found.size(), 2u) << "exact comparison";
    // One reference belongs to the sub-shader and one to the collected list, which the caller has
    // to release.
    EXPECT_EQ(found[0]->GetRefCount(), 2);
    for (Pass* pass : found)
        pass->Release();
    // No RuntimeShader owns this sub-shader, so the test deletes it, after giving back the
    // collected references.
    SK_DELETE(subShader, kMemShader);
}
