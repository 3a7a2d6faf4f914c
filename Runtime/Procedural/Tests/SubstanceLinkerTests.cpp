/*
 * Checks the way from a material to a linked graph and its computation, with the kit's call log as
 * evidence. Apart from the channel test, which calls BuildShuffleDescription directly, a test
 * makes materials, calls Run until the system is idle, and then compares kit calls, material state
 * or log messages. Where messages matter, LogCapture is set up before Run, because linking and its
 * errors happen there. SubstanceKitReset starts the counts afresh where a test measures more than
 * one round.
 */
#include <gtest/gtest.h>
#include "Runtime/Procedural/Tests/ProceduralTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace ProceduralTest;

namespace
{
class SubstanceLinkerTest : public ProceduralFixture
{
};
} // namespace

TEST_F(SubstanceLinkerTest, AssembliesArePushedOncePerPackageUnlessAPrototypeRepeats)
{
    struct Case
    {
        const char* what;
        const char* second;
        size_t pushes;
    };
    // One push serves different prototypes of a package, but a repeated prototype needs the
    // assembly again, so bricks twice gives 2 pushes and bricks with tiles gives 1.
    const Case cases[] = {{"two materials of one prototype", "bricks", 2},
                          {"two prototypes of one package", "tiles", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SubstanceKitReset();
        SubstanceArchive* package = MakePackage(true);
        ProceduralTexture* first = MakeTexture(100);
        ProceduralTexture* second = MakeTexture(std::string(c.second) == "tiles" ? 200 : 100);
        std::vector<SubstanceInput> inputs;
        // MakeMaterial fills in inputs for bricks alone, so tiles must bring its own, with the
        // identifier 11 and the output 200 of that graph.
        if (std::string(c.second) == "tiles")
            inputs = {MakeInput("$outputsize", 11, 8, {200})};
        ProceduralMaterial* a = MakeMaterial(package, {first});
        ProceduralMaterial* b = MakeMaterial(package, {second}, kProceduralLoadingGenerate, c.second, inputs);
        LogCapture log;
        Run();
        EXPECT_EQ(SubstanceKitCallCount("substanceLinkerHandlePushAssemblyMemory"), c.pushes);
        // The streamed text is evaluated only when the check fails, so Messages()[0] is never read
        // from an empty list.
        EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
        EXPECT_FALSE(a->IsBroken());
        EXPECT_FALSE(b->IsBroken());
        // Both share one linked graph and both textures received their output.
        EXPECT_EQ(a->GetState().linkedData, b->GetState().linkedData);
        EXPECT_EQ(first->GetRecord().uploadState, kProceduralUploadGenerated);
        EXPECT_EQ(second->GetRecord().uploadState, kProceduralUploadGenerated);
    }
}

TEST_F(SubstanceLinkerTest, AFixedOutputSizeMissingFromTheLinkedGraphGetsIndexMinusOneWithoutError)
{
    LogCapture log;
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)}, kProceduralLoadingGenerate,
                                                "bricks", {}, kProceduralFixedSizeAndSeed);
    Run();
    EXPECT_FALSE(material->IsBroken());
    // The fixed size takes $outputsize out of the linked graph, so tint moves up from index 1 to
    // 0.
    EXPECT_EQ(material->FindInput("$outputsize")->internalIndex, 0xFFFFFFFFu);
    EXPECT_EQ(material->FindInput("tint")->internalIndex, 0u);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SubstanceLinkerTest, AnInputTheLinkedGraphLacksBreaksTheMaterial)
{
    LogCapture log;
    // The bricks graph has inputs 1, 2 and 3, so 77 finds no match. Unlike a fixed $outputsize,
    // this is an error.
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)}, kProceduralLoadingGenerate,
                                                "bricks", {MakeInput("missing", 77, 0)});
    Run();
    EXPECT_TRUE(material->IsBroken());
    EXPECT_TRUE(log.Contains("Failed to pack substances (SubstanceInputDesc)"));
}

TEST_F(SubstanceLinkerTest, ChannelDescriptionsFollowTheNormalMapModeAlphaSourceAndFormat)
{
    struct Case
    {
        const char* what;
        int32_t generationFormat;
        int32_t normalMapMode;
        bool inverted;
        bool grayscale;
        // Per stored entry: source channel, low, high.
        uint32_t channels[4];
        float low[4];
        float high[4];
        // 1 as soon as one entry has a range other than 0 to 1, otherwise 0.
        uint32_t levelsUsed;
    };
    // An inverted channel has low 1 and high 0. The range belongs to the source channel, not to
    // the position: with ARGB32 alpha moves to entry 0 and its reversed range moves with it.
    // Grayscale alpha reads source channel 0 in place of 3.
    const Case cases[] = {
        {"plain RGBA", 4, 0, false, false, {0, 1, 2, 3}, {0, 0, 0, 0}, {1, 1, 1, 1}, 0},
        {"grayscale alpha", 4, 0, false, true, {0, 1, 2, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, 0},
        {"inverted alpha", 4, 0, true, false, {0, 1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1, 0}, 1},
        {"ARGB32 stores alpha first", 5, 0, true, false, {3, 0, 1, 2}, {1, 0, 0, 0}, {0, 1, 1, 1}, 1},
        {"normal map mode 3", 4, 3, false, false, {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 1}, 1},
        {"normal map mode 4", 4, 4, false, false, {0, 1, 2, 3}, {0, 1, 0, 0}, {1, 0, 1, 1}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProceduralOutputRecord record;
        record.textureUID = 5;
        record.generationFormat = c.generationFormat;
        record.normalMapMode = c.normalMapMode;
        record.alphaSourceIsInverted = c.inverted;
        record.alphaSourceIsGrayscale = c.grayscale;
        // Zeroed, so an entry that BuildShuffleDescription does not fill shows up as output 0 in
        // place of 5.
        SubstanceShuffleDescription description{};
        BuildShuffleDescription(record, description);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(description.channels[i].outputID, 5u) << i;
            EXPECT_EQ(description.channels[i].channel, c.channels[i]) << i;
            EXPECT_EQ(description.channels[i].levelLow, c.low[i]) << i;
            EXPECT_EQ(description.channels[i].levelHigh, c.high[i]) << i;
        }
        EXPECT_EQ(description.levelsUsed, c.levelsUsed);
    }
    // An alpha source output supplies the alpha entry.
    ProceduralOutputRecord record;
    record.textureUID = 5;
    record.alphaSource = 2;
    record.alphaSourceUID = 9;
    SubstanceShuffleDescription description{};
    BuildShuffleDescription(record, description);
    EXPECT_EQ(description.channels[3].outputID, 9u);
}

TEST_F(SubstanceLinkerTest, NothingChangedAndNotReadableNeverComputesOutputs)
{
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)});
    Run();
    SubstanceKitReset();
    // The pending count is raised by hand before queueing. The answer has to bring it back to 0
    // even though no output is computed, or the material would stay pending.
    material->RaisePendingGenerations();
    material->QueueSubstance(false);
    Run();
    EXPECT_EQ(SubstanceKitCallCount("substanceHandlePushOutputs"), 0u);
    EXPECT_EQ(ComputationsWithOutputs(), 0u);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    // Readable materials compute every output each time.
    material->SetReadable(true);
    SubstanceKitReset();
    material->RequestRegeneration();
    Run();
    EXPECT_EQ(SubstanceKitCallCount("substanceHandlePushOutputs"), 2u);
}

TEST_F(SubstanceLinkerTest, KitFailuresMarkTheMaterialBrokenWithTheirMessage)
{
    struct Case
    {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"substanceLinkerHandleInit", "Failed to initialize substance linker"},
        {"substanceLinkerHandlePushAssemblyMemory",
         "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"},
        {"substanceLinkerHandleCreateOutputEx", "Failed to pack substance (ShuffleOutputs, 5)"},
        {"substanceLinkerHandleLink", "Failed to pack substances (substanceLinkerHandleLink)"},
        {"substanceHandleInit", "Failed to pack substances (substanceHandleInit)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        SubstanceKitReset();
        // Armed after the reset, so each case fails at its own call and not at the one named by
        // the case before. The code 5 turns up in the ShuffleOutputs message.
        SubstanceKitFailCall(c.call, 5);
        LogCapture log;
        ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)});
        Run();
        EXPECT_TRUE(material->IsBroken());
        EXPECT_TRUE(log.Contains(c.message));
    }
}

TEST_F(SubstanceLinkerTest, AnInternalTypeOutsideTheKitsTypesIsNeverPushed)
{
    // The type 42 goes on tint, which alters output 101, the one this material computes, so the
    // input is in use.
    SubstanceInput strange = MakeInput("tint", 2, 42, {101});
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(101)}, kProceduralLoadingGenerate,
                                                "bricks", {MakeInput("$outputsize", 1, 8, {101}), strange});
    LogCapture log;
    Run();
    EXPECT_FALSE(material->IsBroken());
    EXPECT_TRUE(log.Contains("Unsupported substance input type Material(bricks) Error Code (0)"));
    // tint is at index 1, after $outputsize, so a push of it would be logged with 1 and 42. The
    // input is reported and left out, and the material still works.
    for (const std::string& call : SubstanceKitCallLog())
        EXPECT_EQ(call.find("substanceHandlePushSetInput(0, 1, 42)"), std::string::npos) << call;
}
