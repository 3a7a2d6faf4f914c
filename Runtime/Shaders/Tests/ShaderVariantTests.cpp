/*
 * Checks how a program chooses the variant whose keywords best fit a request, and what is used
 * instead once a device program proves unsupported. The fixture starts the engine and installs a
 * fake device, and the code string of a variant settles whether that device accepts it. Some tests
 * query one program directly, where a choice builds the device program and is then cached. Others
 * install programs in a pass state and follow its selection through retries, removal of variants
 * and the fallback to the default runtime shader. Device and default shader are engine-wide, so
 * teardown undoes both before the engine stops.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

using namespace Shadrix;

namespace
{
struct ProgramReleaser
{
    // Uses the same kMemShader label under which the tests allocate their programs, and goes
    // through Release rather than a plain delete.
    void operator()(Program* program) const { ThreadSharedObject::Release(program, kMemShader); }
};
using ProgramPtr = std::unique_ptr<Program, ProgramReleaser>;

class ShaderVariantTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before a device exists; the test body is then skipped
        // but TearDown still runs, so its resets have to cope with null pointers, which they do.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        UseDevice(kGfxRendererOpenGLES3x);
    }
    void TearDown() override
    {
        // Tests that install a default shader delete it at their end, so the global pointer has to
        // be cleared before the shutdown can read it.
        SetDefaultRuntimeShader(nullptr);
        m_Service.reset();
        m_Device.reset();
        StopTestEngine();
    }
    void UseDevice(int32_t renderer)
    {
        // The old service scope holds a raw pointer to the old device, so it ends before that
        // device is freed. Assigning without this reset would also build the new scope while the
        // old one was still active. Tests may call this again midway to change the renderer.
        m_Service.reset();
        m_Device = std::make_unique<ProgramDevice>(renderer);
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
    }

    // Declared before the service so that implicit destruction, too, ends the service before the
    // device.
    std::unique_ptr<ProgramDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
};
} // namespace

TEST_F(ShaderVariantTest, TheBestScoringVariantWinsAndUnsupportedOnesArePassedOver)
{
    const ShaderKeywordSet a = Keywords({"VARIANT_A"});
    const ShaderKeywordSet ab = Keywords({"VARIANT_A", "VARIANT_B"});
    const ShaderKeywordSet ac = Keywords({"VARIANT_A", "VARIANT_C"});
    const ShaderKeywordSet none;
    const ShaderKeywordSet request = ab;
    struct Case
    {
        const ShaderKeywordSet* variant;
        int32_t score;
    };
    // A shared keyword adds 1 and a variant keyword that was not requested costs 16, so {A, C}
    // against {A, B} gives 1 - 16 = -15. A requested keyword that the variant lacks costs nothing:
    // {A} still scores 1 and the empty set 0.
    const Case cases[] = {{&a, 1}, {&ab, 2}, {&ac, 1 - 16}, {&none, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Program::MatchScore(*c.variant, request), c.score) << c.variant->ToString().c_str();

    ProgramPtr program(MakeProgram(kProgramSlotVertex, {a, ab, ac, none}));
    ShaderKeywordSet matched;
    // Starts with the opposite of the expected value, so the check below proves that the call
    // writes it.
    SubProgramStatus status = kVariantUnsupported;
    EXPECT_EQ(program->GetSubProgram(request, matched, status), program->GetVariant(1));
    EXPECT_EQ(status, kVariantOk);

    ProgramPtr withoutBest(MakeProgram(kProgramSlotVertex, {a, ab, ac, none}));
    // With the score of 2 ruled out, {A} at 1 wins over the empty set at 0 and {A, C} at -15,
    // hence index 0.
    withoutBest->MarkKeywordsUnsupported(ab);
    EXPECT_EQ(withoutBest->FindBestSubProgram(request), withoutBest->GetVariant(0));
    EXPECT_EQ(withoutBest->GetSubProgram(request, matched, status), withoutBest->GetVariant(0));
}

TEST_F(ShaderVariantTest, EqualScoresKeepTheEarlierVariant)
{
    const ShaderKeywordSet first = Keywords({"VARIANT_A", "VARIANT_X"});
    const ShaderKeywordSet second = Keywords({"VARIANT_A", "VARIANT_Y"});
    ProgramPtr program(MakeProgram(kProgramSlotVertex, {first, second}));
    // Each variant shares two keywords with the request and scores 2, so list order decides.
    EXPECT_EQ(program->FindBestSubProgram(Keywords({"VARIANT_A", "VARIANT_X", "VARIANT_Y"})),
              program->GetVariant(0));
    // Two unrequested keywords cost 32 on either side. A negative score does not exclude a
    // variant: the best one is returned however poor the match.
    EXPECT_EQ(program->FindBestSubProgram(ShaderKeywordSet()), program->GetVariant(0)) << "both score -32";
    ProgramPtr empty(SK_NEW(Program, kMemShader)(0, kProgramSlotVertex));
    ShaderKeywordSet matched;
    SubProgramStatus status;
    EXPECT_EQ(empty->GetSubProgram(first, matched, status), nullptr);
}

TEST_F(ShaderVariantTest, AFailingVariantAnswersStatusTwoOnceAndIsNeverChosenAgain)
{
    const ShaderKeywordSet fog = Keywords({"FOG_LINEAR"});
    ProgramPtr program(SK_NEW(Program, kMemShader)(2, kProgramSlotVertex));
    program->AddSubProgram(MakeVariant(ShaderKeywordSet(), "ok"));
    program->AddSubProgram(MakeVariant(fog, "fail"));

    ShaderKeywordSet matched;
    SubProgramStatus status = kVariantOk;
    // The fog variant scores 1 against 0 and is chosen, and building it fails. This first call
    // still returns it, with the unsupported status, so that the caller learns which keywords
    // failed; the next call settles on the empty variant.
    EXPECT_EQ(program->GetSubProgram(fog, matched, status), program->GetVariant(1));
    EXPECT_EQ(status, kVariantUnsupported);
    EXPECT_TRUE(matched == fog);
    EXPECT_EQ(program->GetSubProgram(fog, matched, status), program->GetVariant(0));
    EXPECT_EQ(status, kVariantOk);
    EXPECT_EQ(program->GetSubProgram(fog, matched, status), program->GetVariant(0)) << "now cached";
    // Three selections cost two creations: one for the failed attempt, which is not repeated, and
    // one for the fallback.
    EXPECT_EQ(m_Device->created.load(), 2) << "each device program is made once";
    dynamic_array<ShaderKeywordSet> unsupported(kMemTempAlloc);
    program->GetUnsupportedKeywords(unsupported);
    EXPECT_EQ(unsupported.size(), 1u) << "the request and the variant's set are the same set";

    UseDevice(kGfxRendererNone);
    ProgramPtr onNull(MakeProgram(kProgramSlotVertex, {fog}, "fail"));
    EXPECT_EQ(onNull->GetSubProgram(fog, matched, status), onNull->GetVariant(0));
    EXPECT_EQ(status, kVariantOk) << "the null device runs whatever it is given";
}

TEST_F(ShaderVariantTest, AddingKeepsVariantsUnlessTheirBuiltProgramIsUnsupported)
{
    ProgramPtr program(SK_NEW(Program, kMemShader)(3, kProgramSlotVertex));
    EXPECT_FALSE(program->HasVariants());
    SubProgram* failing = MakeVariant(Keywords({"SHADOWS_DEPTH"}), "fail");
    // Built before it is added, because the program can drop a variant only when its failure is
    // already known.
    failing->EnsureGpuProgram();
    program->AddSubProgram(failing);
    // True although the count stays 0: this reports that a variant was offered, not that one is
    // left. A variant that was dropped does not count towards the shadow variants either.
    EXPECT_TRUE(program->HasVariants());
    EXPECT_EQ(program->GetVariantCount(), 0u) << "a built, unsupported variant is dropped";
    EXPECT_FALSE(program->HasShadowVariants());
    program->AddSubProgram(MakeVariant(Keywords({"SHADOWS_SCREEN"}), "fail"));
    EXPECT_EQ(program->GetVariantCount(), 1u) << "not built yet: kept";
    EXPECT_TRUE(program->HasShadowVariants());

    dynamic_array<ShaderKeywordSet> list(kMemTempAlloc);
    list.push_back(Keywords({"SHADOWS_SCREEN"}));
    EXPECT_TRUE(program->HasVariantWithKeywords(list));
    program->RemoveVariantsWithKeywords(list);
    EXPECT_EQ(program->GetVariantCount(), 0u);
    EXPECT_FALSE(program->HasVariantWithKeywords(list));
}

TEST_F(ShaderVariantTest, RemovingVariantsEmptiesTheCache)
{
    const ShaderKeywordSet fog = Keywords({"FOG_LINEAR"});
    ProgramPtr program(MakeProgram(kProgramSlotVertex, {ShaderKeywordSet(), fog}));
    ShaderKeywordSet matched;
    SubProgramStatus status;
    SubProgram* fogVariant = program->GetVariant(1);
    // Fills the cache for the fog request. If removal left that entry in place, the same request
    // would later return a pointer to a removed variant.
    EXPECT_EQ(program->GetSubProgram(fog, matched, status), fogVariant);
    dynamic_array<ShaderKeywordSet> list(kMemTempAlloc);
    list.push_back(fog);
    program->RemoveVariantsWithKeywords(list);
    EXPECT_EQ(program->GetSubProgram(fog, matched, status), program->GetVariant(0)) << "no stale cache entry";
}

TEST_F(ShaderVariantTest, APassWhoseProgramsKeepFailingUsesTheDefaultShadersProgramsAfterTenRetries)
{
    RuntimeShader* error =
        MakeRuntimeShader("Internal-ErrorShader", {MakeSubShader({MakePass(nullptr, "ERROR")})});
    SetDefaultRuntimeShader(error);

    ShaderState state;
    // Twelve variants of distinct keyword sets that all fail: each retry rules out one.
    Program* vertex = SK_NEW(Program, kMemShader)(12, kProgramSlotVertex);
    for (int i = 0; i < 12; ++i)
    {
        const std::string name = "RETRY_KEYWORD_" + std::to_string(i);
        vertex->AddSubProgram(MakeVariant(Keywords({name.c_str()}), "fail"));
    }
    // The state takes over the program; the raw pointer is kept to count its variants afterwards.
    InstallProgram(state, kProgramSlotVertex, vertex);
    InstallProgram(state, kProgramSlotFragment, MakeProgram(kProgramSlotFragment, {ShaderKeywordSet()}));

    GlobalShaderState& context = GetGlobalShaderState();
    // This test selects through the shared global state, so keywords left by other code are
    // cleared first. Against an empty request each of the twelve variants scores -16, so the
    // earliest one left is tried each time.
    context.keywords.Reset();
    SubProgram* chosen[kProgramSlotCount];
    LogCapture log;
    // True means that the pass's own programs were given up. After ten failures the fallback comes
    // even though two variants are still untried.
    EXPECT_TRUE(state.SelectPrograms(4242, chosen, context));
    const Pass* errorPass = error->GetSubShader(0).GetPass(0);
    EXPECT_EQ(chosen[kProgramSlotVertex], errorPass->state.GetProgram(kProgramSlotVertex)->GetVariant(0));
    EXPECT_EQ(chosen[kProgramSlotFragment], errorPass->state.GetProgram(kProgramSlotFragment)->GetVariant(0));
    EXPECT_TRUE(log.Messages().empty());
    // The pass's own fragment variant is not in this sum, so it was never built.
    EXPECT_EQ(m_Device->created.load(), 10 + 2) << "ten failing variants, then the error pass's two";
    EXPECT_EQ(vertex->GetVariantCount(), 2u) << "the ten that failed were removed";
    dynamic_array<int32_t> reset(kMemTempAlloc), revalidation(kMemTempAlloc);
    Shader::GetQueuedShaders(reset, revalidation);
    ASSERT_FALSE(reset.empty());
    // The shader id passed to the selection ends up in the reset queue; the jobified case below
    // uses the revalidation queue instead.
    EXPECT_EQ(reset.back(), 4242);
    SK_DELETE(error, kMemShader);
}

TEST_F(ShaderVariantTest, RetriesRemoveTheFailingVariantsAndSelectAgain)
{
    const ShaderKeywordSet fog = Keywords({"FOG_LINEAR"});
    ShaderState state;
    Program* vertex = SK_NEW(Program, kMemShader)(2, kProgramSlotVertex);
    vertex->AddSubProgram(MakeVariant(ShaderKeywordSet(), "ok"));
    vertex->AddSubProgram(MakeVariant(fog, "fail"));
    InstallProgram(state, kProgramSlotVertex, vertex);
    InstallProgram(state, kProgramSlotFragment, MakeProgram(kProgramSlotFragment, {ShaderKeywordSet(), fog}));

    GlobalShaderState context;
    context.keywords = fog;
    SubProgram* chosen[kProgramSlotCount];
    // The first round picks fog in the vertex program and fails. The variant is removed, the
    // request is marked unsupported, and the second round takes the empty variants. False means
    // that the pass still runs its own programs.
    EXPECT_FALSE(state.SelectPrograms(0, chosen, context));
    EXPECT_EQ(vertex->GetVariantCount(), 1u) << "the failing variant was removed";
    EXPECT_TRUE(chosen[kProgramSlotVertex]->GetKeywords().IsEmpty());
    ASSERT_NE(chosen[kProgramSlotFragment], nullptr);
    // The fragment fog variant would have worked, but both stages have to agree on one keyword
    // set.
    EXPECT_TRUE(chosen[kProgramSlotFragment]->GetKeywords().IsEmpty())
        << "the fog request is marked unsupported in every program of the pass";
    EXPECT_FALSE(state.IsUnsupported());
}

TEST_F(ShaderVariantTest, JobifiedRenderingKeepsUnsupportedVariantsAndFallsBack)
{
    RuntimeShader* error =
        MakeRuntimeShader("Internal-ErrorShader", {MakeSubShader({MakePass(nullptr, "ERROR")})});
    SetDefaultRuntimeShader(error);
    const ShaderKeywordSet fog = Keywords({"FOG_LINEAR"});
    ShaderState state;
    Program* vertex = SK_NEW(Program, kMemShader)(2, kProgramSlotVertex);
    vertex->AddSubProgram(MakeVariant(ShaderKeywordSet(), "ok"));
    vertex->AddSubProgram(MakeVariant(fog, "fail"));
    InstallProgram(state, kProgramSlotVertex, vertex);
    InstallProgram(state, kProgramSlotFragment, MakeProgram(kProgramSlotFragment, {ShaderKeywordSet()}));

    GlobalShaderState context;
    context.keywords = fog;
    // This flag turns the retry into an immediate fallback: the vertex program has a working empty
    // variant, yet the error pass is used.
    context.jobifiedRendering = true;
    SubProgram* chosen[kProgramSlotCount];
    LogCapture log;
    EXPECT_TRUE(state.SelectPrograms(77, chosen, context));
    EXPECT_TRUE(log.Contains(kJobifiedUnsupportedProgramMessage));
    EXPECT_EQ(vertex->GetVariantCount(), 2u) << "nothing is removed while jobs may hold variants";
    EXPECT_EQ(chosen[kProgramSlotVertex],
              error->GetSubShader(0).GetPass(0)->state.GetProgram(kProgramSlotVertex)->GetVariant(0));
    dynamic_array<int32_t> reset(kMemTempAlloc), revalidation(kMemTempAlloc);
    Shader::GetQueuedShaders(reset, revalidation);
    ASSERT_FALSE(revalidation.empty());
    EXPECT_EQ(revalidation.back(), 77);
    SK_DELETE(error, kMemShader);
}

TEST_F(ShaderVariantTest, AStateWithAProgramWithoutVariantsIsUnsupported)
{
    ShaderState state;
    Program* empty = SK_NEW(Program, kMemShader)(0, kProgramSlotVertex);
    InstallProgram(state, kProgramSlotVertex, empty);
    EXPECT_TRUE(state.IsUnsupported());
    // The slot stays null, so the raw pointer is not used after the install.
    EXPECT_EQ(state.GetProgram(kProgramSlotVertex), nullptr);
}

TEST_F(ShaderVariantTest, AFragmentOfAVertexAndFragmentProgramWithoutVertexFallsBack)
{
    ShaderState state;
    InstallProgram(state, kProgramSlotFragment,
                   MakeProgram(kProgramSlotFragment, {ShaderKeywordSet()}, "vf"));
    SubProgram* chosen[kProgramSlotCount];
    GlobalShaderState context;
    EXPECT_TRUE(state.SelectPrograms(0, chosen, context));
    // The array starts uninitialized, so a null here also proves that the slot was written.
    EXPECT_EQ(chosen[kProgramSlotFragment], nullptr) << "no default shader: nothing is chosen";
}

// Two threads ask for one variant's device program while the first creation is held: the second
// waits for the first and no second program is made.
TEST_F(ShaderVariantTest, ConcurrentFirstUsesMakeOneDeviceProgram)
{
    SubProgram* variant = MakeVariant(ShaderKeywordSet(), "ok");
    Gate arrived, hold;
    m_Device->arrived = &arrived;
    m_Device->hold = &hold;
    std::thread first([&] { EXPECT_TRUE(variant->EnsureGpuProgram()); });
    // Returns once the first thread is inside the device creation, where it stays until the hold
    // gate opens. Only then may the second thread start.
    arrived.Wait();
    m_Device->arrived = nullptr;
    bool secondDone = false;
    std::thread second(
        [&]
        {
            EXPECT_TRUE(variant->EnsureGpuProgram());
            secondDone = true;
        });
    // Give the second thread the time to reach the creation mutex while the first holds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The sleep affects what is exercised, not the result: a second thread arriving later finds
    // the finished program and the count is still 1.
    hold.Open();
    first.join();
    second.join();
    // A plain bool is enough, because join orders the write before this read.
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(m_Device->created.load(), 1);
    EXPECT_NE(variant->GetGpuProgram(), nullptr);
    EXPECT_TRUE(variant->GetCode().empty()) << "the code is freed once the program exists";
    // The device outlives this test body, so it must not keep a pointer to a gate on the stack.
    m_Device->hold = nullptr;
    // The variant was never added to a program, so the test has to delete it itself.
    SK_DELETE(variant, kMemShader);
}
