/*
 * Checks the rules a procedural material applies to its inputs, its loading and its copies. A
 * value passes through rounding, clamping and an enumeration check before it is stored, and a
 * change sets flags on the input and the material that steer the next generation. Most tests build
 * a material with MakeMaterial and look at its state directly; those that need generated data or
 * linked data call Run first. Messages and raised errors are caught by a log capture or a replaced
 * engine service.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Procedural/Tests/ProceduralTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace ProceduralTest;

namespace
{
class ProceduralMaterialTest : public ProceduralFixture
{
};

// One row of the value test: the input's type and limits, the value that is set and the value that
// must be stored.
struct InputCase
{
    const char* what;
    int32_t internalType;
    int32_t type;
    bool clamp;
    float minimum, maximum;
    std::vector<int32_t> enumValues;
    float set;
    float stored;
};
} // namespace

TEST_F(ProceduralMaterialTest, InputValuesAreRoundedClampedAndLimitedToTheirEnumeration)
{
    // Integers add 0.5 and drop the fraction: 2.6 becomes 3.1 and then 3, and -0.7 becomes -0.2
    // and then 0. Enumerations drop the fraction without rounding, so 5.9 is the listed 5;
    // rounding would give 6, which is not listed and would fall back to 3.
    const InputCase cases[] = {
        {"integer rounds up", 4, 0, false, 0, 0, {}, 2.6f, 3.0f},
        {"integer clamped", 4, 0, true, 0, 2, {}, 2.6f, 2.0f},
        {"integer of -0.7 is the integer part of -0.2", 4, 0, false, 0, 0, {}, -0.7f, 0.0f},
        {"float clamped below", 0, 0, true, 0.5f, 1, {}, 0.1f, 0.5f},
        {"float kept without clamp", 0, 0, false, 0.5f, 1, {}, 7.25f, 7.25f},
        {"enumeration keeps a listed value", 4, 7, false, 0, 0, {3, 5, 8}, 5.9f, 5.0f},
        {"enumeration falls back to the first listed value", 4, 7, false, 0, 0, {3, 5, 8}, 4.0f, 3.0f},
        {"an internal type out of range stores nothing", 42, 0, false, 0, 0, {}, 9.0f, 0.0f},
    };
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)});
    for (const InputCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A separate input for each row, outside the material's own list, so that nothing stored
        // by one row reaches the next.
        SubstanceInput input = MakeInput("value", 9, c.internalType);
        input.type = c.type;
        input.flags = c.clamp ? kSubstanceInputClamp : 0u;
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        for (int32_t value : c.enumValues)
            input.enumValues.push_back({value, "item"});
        SubstanceValue value;
        value.scalar[0] = c.set;
        material->ApplyInputValue(input, value);
        EXPECT_EQ(input.value.scalar[0], c.stored);
        // Dropping the fraction of -0.2 can leave a negative zero, which compares equal to 0, so
        // the sign has to be checked on its own.
        EXPECT_FALSE(std::signbit(input.value.scalar[0]));
    }
}

TEST_F(ProceduralMaterialTest, AnUnchangedValueMarksNothingExceptForImages)
{
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)}, kProceduralLoadingCache);
    SubstanceInput numeric = MakeInput("tint", 2, 3);
    // Passing the input its own value back is the unchanged case.
    material->ApplyInputValue(numeric, numeric.value);
    EXPECT_EQ(numeric.flags & kSubstanceInputChanged, 0u);
    EXPECT_EQ(material->GetFlags() & kProceduralInputChangedInCacheMode, 0u);

    SubstanceInput image = MakeInput("picture", 3, 5);
    image.type = kSubstanceInputTypeImage;
    // The same call with an image input counts as a change, although the value passed is again the
    // stored one.
    material->ApplyInputValue(image, image.value);
    EXPECT_NE(image.flags & kSubstanceInputChanged, 0u);
    // A change in a cache mode stops the cache and pushes every input again.
    EXPECT_NE(material->GetFlags() & kProceduralInputChangedInCacheMode, 0u);
    EXPECT_NE(material->GetFlags() & kProceduralPushAllInputs, 0u);
}

TEST_F(ProceduralMaterialTest, SettingOutputSizeOfAFixedSizeMaterialUnlinksItEvenWhenUnchanged)
{
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)}, kProceduralLoadingGenerate,
                                                "bricks", {}, kProceduralFixedSizeAndSeed);
    Run();
    // The linked data must exist before the size is set, or its absence afterwards would prove
    // nothing.
    ASSERT_NE(material->GetState().linkedData, nullptr);
    const SubstanceInput* size = material->FindInput("$outputsize");
    // Writes back the size already stored, so the unlinking cannot come from a changed value.
    material->SetInputVector("$outputsize", size->value.scalar[0], size->value.scalar[1], 0, 0);
    EXPECT_EQ(material->GetState().linkedData, nullptr);
    EXPECT_EQ(material->GetFlags() & kProceduralFixedSizeAndSeed, 0u);
    // Unlinking drops the linked data and the fixed-size flag but keeps the package data.
    EXPECT_NE(material->GetState().packageData, nullptr);
}

TEST_F(ProceduralMaterialTest, MissingTexturesOrPackageBreakTheMaterial)
{
    // An empty texture list is enough to break a material, even with a valid package.
    EXPECT_TRUE(MakeMaterial(MakePackage(), {})->IsBroken());
    EXPECT_TRUE(MakeMaterial(nullptr, {MakeTexture(100)})->IsBroken());
    // BakeAndDiscard accepts a missing package.
    EXPECT_FALSE(MakeMaterial(nullptr, {MakeTexture(100)}, kProceduralLoadingBakeAndDiscard)->IsBroken());
}

TEST_F(ProceduralMaterialTest, FindInputLooksAtNamesBeforeLabels)
{
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)});
    // FindInput returns a pointer into the material's own list, so comparing addresses shows that
    // the name and the label lead to the same entry, the second one.
    EXPECT_EQ(material->FindInput("tint"), &material->GetState().inputs[1]);
    EXPECT_EQ(material->FindInput("Label tint"), &material->GetState().inputs[1]);
    EXPECT_EQ(material->FindInput("nothing"), nullptr);
}

TEST_F(ProceduralMaterialTest, AnimatedTimeMovesOnlyAfterTheRateOrWhenTimeGoesBack)
{
    // The inputs are listed here because the test needs a "$time" input for the animated time to
    // be written to.
    ProceduralMaterial* material = MakeMaterial(
        MakePackage(), {MakeTexture(100)}, kProceduralLoadingGenerate, "bricks",
        {MakeInput("$outputsize", 1, 8, {100}), MakeInput("tint", 2, 3), MakeInput("$time", 3, 0)});
    Run();
    struct Step
    {
        float time;
        float expectedLast;
    };
    // Time is measured from the last accepted value. 0.042 is too early and 0.043 is accepted;
    // 0.08 is then only 0.037 later and is ignored, while 0.0851 is 0.0421 later and is accepted.
    // 0.01 lies before the last time and is taken at once.
    const Step steps[] = {
        {0.042f, 0.0f}, {0.043f, 0.043f}, {0.08f, 0.043f}, {0.0851f, 0.0851f}, {0.01f, 0.01f}};
    for (const Step& step : steps)
    {
        material->UpdateAnimatedTime(step.time);
        EXPECT_FLOAT_EQ(material->GetLastTime(), step.expectedLast) << step.time;
        EXPECT_FLOAT_EQ(material->FindInput("$time")->value.scalar[0], step.expectedLast) << step.time;
    }
}

TEST_F(ProceduralMaterialTest, BakeAndDiscardRefusesInputsWhilePlaying)
{
    ProceduralMaterial* material =
        MakeMaterial(MakePackage(), {MakeTexture(100)}, kProceduralLoadingBakeAndDiscard);
    // Inputs are refused only while the world plays. The log capture starts after the material is
    // made, so the single message expected comes from SetInputVector.
    SetIsWorldPlaying(true);
    LogCapture log;
    material->SetInputVector("tint", 1, 1, 1, 1);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "ProceduralMaterial bricks is in 'BakeAndDiscard' mode and its inputs cannot be set.");
    EXPECT_EQ(material->FindInput("tint")->value.scalar[0], 0.0f);
}

TEST_F(ProceduralMaterialTest, AFrozenMaterialRaisesTheFrozenMessageAndQueuesNothing)
{
    // Static because the service slot takes a plain function pointer, and a lambda that becomes
    // one cannot capture a local variable.
    static std::string raised;
    ScopedEngineService<void (*)(const char*)> raise(&EngineServices::raiseInvalidOperation,
                                                     [](const char* message) { raised = message; });
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)},
                                                kProceduralLoadingDoNothing, "bricks", {}, kProceduralFrozen);
    // Taken after the material is made, so that only work added by QueueSubstance could change the
    // count.
    const int32_t pending = m_System->GetPendingCount();
    material->QueueSubstance(false);
    EXPECT_EQ(raised, "ProceduralMaterial bricks has been frozen with FreezeAndReleaseSourceData() and "
                      "QueueSubstance() cannot be used anymore.");
    EXPECT_EQ(m_System->GetPendingCount(), pending);
}

TEST_F(ProceduralMaterialTest, AClonesSharesTexturesUntilItsFirstRegenerationClonesThem)
{
    ProceduralTexture* texture = MakeTexture(100, 1, "bricks_diffuse");
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {texture});
    Run();
    ProceduralMaterial* clone = material->CloneProceduralMaterial();
    ASSERT_EQ(clone->GetTextures().size(), 1u);
    EXPECT_EQ(clone->GetTextures()[0].GetInstanceID(), texture->GetInstanceID());
    EXPECT_NE(clone->GetFlags() & kProceduralClonedTexturesPending, 0u);
    // The texture is cloned during this request, before any generation has run, which is why the
    // checks below come ahead of Run.
    clone->RequestRegeneration();
    ProceduralTexture* cloned = clone->GetTextures()[0];
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, texture);
    EXPECT_STREQ(cloned->GetName(), "bricks_diffuse (Clone)");
    EXPECT_EQ(cloned->GetOwner(), clone);
    Run();
    // The clone's texture receives generated data and the source's keeps its own.
    EXPECT_EQ(cloned->GetRecord().uploadState, kProceduralUploadGenerated);
    EXPECT_EQ(texture->GetRecord().uploadState, kProceduralUploadGenerated);
    // The request was counted as pending, and finishing it has to bring the count back to 0.
    EXPECT_EQ(clone->GetPendingGenerations(), 0);
}
