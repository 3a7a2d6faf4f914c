#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include "Platform/Substance/SubstanceAssembly.h"
#include "Platform/Substance/SubstanceKit.h"

namespace
{
std::string MakeAssembly()
{
    SubstanceGraphData graph;
    graph.graphName = "bricks";
    SubstanceGraphInput size;
    size.identifier = 10;
    size.type = 8;
    size.name = "$outputsize";
    size.values[0] = size.values[1] = 2;
    graph.inputs.push_back(size);
    SubstanceGraphSource flat;
    flat.identifier = 20;
    flat.kind = SubstanceGraphSource::kFlat;
    flat.first[0] = 1.0f;
    flat.first[3] = 1.0f;
    graph.sources.push_back(flat);
    return WriteSubstanceAssembly({graph});
}

struct Collected
{
    std::map<uint32_t, SubstanceTexture> outputs;
};

void* Allocate(size_t bytes, size_t, void*)
{
    return ::operator new(bytes);
}
void Release(void* pixels, void*)
{
    ::operator delete(pixels);
}
void Completed(SubstanceHandle*, uint32_t id, const SubstanceTexture& texture, void* user)
{
    static_cast<Collected*>(user)->outputs[id] = texture;
}

std::vector<std::pair<uint32_t, uint32_t>> g_Collisions;
void OnCollision(SubstanceLinkerContext*, uint32_t kind, uint32_t previous, uint32_t next)
{
    g_Collisions.emplace_back(kind * 1000 + previous, next);
}
} // namespace

TEST(SubstanceKitTest, LinksAShuffledOutputAndComputesItsPixelsAtTheAskedSize)
{
    SubstanceKitReset();
    g_Collisions.clear();
    const std::string assembly = MakeAssembly();
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    ASSERT_EQ(substanceLinkerContextInit(&context, kSubstanceLinkerAPIVersion, kSubstanceLinkerEngineID), 0);
    ASSERT_EQ(substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision, &OnCollision),
              0);
    ASSERT_EQ(substanceLinkerHandleInit(&linker, context), 0);
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()), 0);
    // The same assembly again: every identifier collides and is renumbered through the callback.
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()), 0);
    ASSERT_EQ(g_Collisions.size(), 2u);
    EXPECT_EQ(g_Collisions[0].first, 1010u);
    EXPECT_EQ(g_Collisions[1].first, 20u);
    SubstanceShuffleDescription description{};
    for (uint32_t c = 0; c < 4; ++c)
        description.channels[c] = {20, c, 0.0f, 1.0f};
    description.channels[3] = {20, 0, 1.0f, 0.0f};
    description.levelsUsed = 1;
    uint32_t shuffled = 0;
    ASSERT_EQ(substanceLinkerHandleCreateOutputEx(linker, &shuffled, kSubstanceKitRGBA8, 1, 2, &description),
              0);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker, 2, 0), 0);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker, 1, 20), 0);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, 1, 999), kSubstanceKitOutOfRange);
    const void* linked = nullptr;
    size_t linkedSize = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker, &linked, &linkedSize), 0);

    Collected collected;
    SubstanceContext* engineContext = nullptr;
    ASSERT_EQ(substanceContextInit(&engineContext, {&Allocate, &Release, &Completed, &collected}), 0);
    SubstanceHandle* engine = nullptr;
    ASSERT_EQ(substanceHandleInit(&engine, engineContext, linked, linkedSize, nullptr), 0);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
    SubstanceInputDescription input{};
    ASSERT_EQ(substanceHandleGetInputDesc(engine, 0, &input), 0);
    EXPECT_EQ(input.identifier, 10u);
    EXPECT_EQ(substanceHandleGetInputDesc(engine, 2, &input), kSubstanceKitOutOfRange);
    ASSERT_EQ(substanceHandlePushOutputs(engine, 2, &shuffled, 1, nullptr), 0);
    ASSERT_EQ(substanceHandleCompute(engine, 0), 0);
    ASSERT_EQ(collected.outputs.count(shuffled), 1u);
    const SubstanceTexture& texture = collected.outputs[shuffled];
    EXPECT_EQ(texture.width, 4);
    EXPECT_EQ(texture.height, 4);
    const uint8_t* pixel = static_cast<const uint8_t*>(texture.pixels);
    // Red, alpha from the inverted red channel.
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 0);
    ::operator delete(texture.pixels);
    substanceHandleRelease(engine);
    substanceContextRelease(engineContext);
    EXPECT_EQ(SubstanceKitCallCount("substanceLinkerHandlePushAssemblyMemory"), 2u);
}

TEST(SubstanceKitTest, AnInjectedFailureAnswersItsCodeOnceAfterTheSkippedCalls)
{
    SubstanceKitReset();
    SubstanceKitFailCall("substanceLinkerHandleInit", 42, 1);
    SubstanceLinkerContext* context = nullptr;
    ASSERT_EQ(substanceLinkerContextInit(&context, kSubstanceLinkerAPIVersion, kSubstanceLinkerEngineID), 0);
    SubstanceLinkerHandle* first = nullptr;
    SubstanceLinkerHandle* second = nullptr;
    SubstanceLinkerHandle* third = nullptr;
    EXPECT_EQ(substanceLinkerHandleInit(&first, context), 0);
    EXPECT_EQ(substanceLinkerHandleInit(&second, context), 42);
    EXPECT_EQ(substanceLinkerHandleInit(&third, context), 0);
    substanceLinkerHandleRelease(first);
    substanceLinkerHandleRelease(third);
    substanceLinkerContextRelease(context);
}

TEST(SubstanceKitTest, AssemblyReaderRefusesMalformedLines)
{
    const char* const cases[] = {
        "skarrow-substance-assembly 2\n",
        "skarrow-substance-assembly 1\ninput 1 11 x 0 0 0 0\n",
        "skarrow-substance-assembly 1\ninput 1 0 x 0 0 0\n",
        "skarrow-substance-assembly 1\noutput 1 checker 0 0 0 0 0 0 0 0 0\n",
        "skarrow-substance-assembly 1\noutput 1 flat 0 0 0 nan\n",
        "skarrow-substance-assembly 1\nwhatever\n",
        "skarrow-substance-assembly 1\noutput -1 flat 0 0 0 0\n",
    };
    for (const char* text : cases)
    {
        SubstanceGraphData graph;
        EXPECT_FALSE(ParseSubstanceAssembly(text, std::strlen(text), graph)) << text;
    }
    SubstanceGraphData graph;
    const std::string good = MakeAssembly();
    EXPECT_TRUE(ParseSubstanceAssembly(good.data(), good.size(), graph));
}
