/*
 * Checks the registry that gives tag strings their ids, and the parsers that turn tag maps into
 * queues, light modes, flags and switches. The maps hold ids on both sides, so the Tags helper
 * registers every key and value before a parser sees them. Exact ids are expected in several
 * tests; they hold because the engine restarts around each test and new ids follow the order of
 * the Create calls. The last two tests register the same strings from several threads and then
 * create one more string, whose id reveals whether a duplicate used up a number.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include "Runtime/Shaders/Internal/ShaderTagHooks.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class ShaderTagsTest : public testing::Test
{
protected:
    // Every test starts from a fresh registry.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }

    // Builds the map through the registry, so keys and values match in any case, just as in the
    // registry itself. If a key is given twice, even in different cases, the later value wins.
    static ShaderTagMap Tags(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        ShaderTagMap tags;
        for (const auto& pair : pairs)
            tags[ShaderTagID::Create(pair.first).id] = ShaderTagID::Create(pair.second).id;
        return tags;
    }
};
} // namespace

TEST_F(ShaderTagsTest, BuiltinStringsHaveFixedIdsWhateverTheCase)
{
    EXPECT_EQ(ShaderTagID::Create("lightmode").id, kShaderTagLightMode);
    EXPECT_EQ(ShaderTagID::Create("QuEuE").id, kShaderTagQueue);
    EXPECT_EQ(ShaderTagID::Create("TRUE").id, kShaderTagTrue);
    EXPECT_EQ(ShaderTagID::Create("PassFlags").id, kShaderTagPassFlags);
    // The name comes back in its built-in spelling, although the lookup above used "TRUE".
    EXPECT_STREQ(ShaderTagID::GetName(kShaderTagTrue), "true");
    EXPECT_STREQ(ShaderTagID::GetName(kShaderTagVertexLM), "VertexLM");

    // New strings take the next ids; a string in another case is the same tag.
    EXPECT_EQ(ShaderTagID::Create("RenderType").id, 13);
    EXPECT_EQ(ShaderTagID::Create("Opaque").id, 14);
    // Finding the string in another case adds no entry: 13 still carries its first spelling, and
    // 15, the next free id, is still unknown.
    EXPECT_EQ(ShaderTagID::Create("RENDERTYPE").id, 13);
    EXPECT_STREQ(ShaderTagID::GetName(13), "RenderType");
    EXPECT_STREQ(ShaderTagID::GetName(15), "<unknown tag>");
    EXPECT_STREQ(ShaderTagID::GetName(-1), "<unknown tag>");
}

TEST_F(ShaderTagsTest, RenderQueueNamesTakeAnOffset)
{
    // The queue column is the expected output after the call. For text that does not parse it is
    // -7, the value set before the call, because a failed parse must leave the output alone.
    // "Overlay-10" gives 4000 - 10 = 3990, and digits without a sign are added, so "Geometry12"
    // gives 2012. A space may stand before the digits but not around a sign, and an offset too
    // large for 32 bits is refused.
    struct Case
    {
        const char* text;
        bool parses;
        int32_t queue;
    } cases[] = {
        {"Geometry", true, 2000},    {"geometry", true, 2000},
        {"GEOMETRY", true, 2000},    {"Transparent+1", true, 3001},
        {"Overlay-10", true, 3990},  {"Geometry12", true, 2012},
        {"Background", true, 1000},  {"AlphaTest", true, 2450},
        {"Geometry + 5", false, -7}, {"Geometryx", false, -7},
        {"Opaque", false, -7},       {"", false, -7},
        {"Geometry 5", true, 2005},  {"Transparent+99999999999", false, -7},
    };
    for (const Case& c : cases)
    {
        int32_t queue = -7;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.parses) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }
}

TEST_F(ShaderTagsTest, LightModesAndPassFlagsComeFromThePassTags)
{
    EXPECT_EQ(ParseLightMode(Tags({{"LightMode", "ForwardBase"}})).lightMode, kLightModeForwardBase);
    EXPECT_EQ(ParseLightMode(Tags({{"LIGHTMODE", "fOrWaRdBaSe"}})).lightMode, kLightModeForwardBase);
    EXPECT_EQ(ParseLightMode(Tags({{"LightMode", "forwardadd"}})).lightMode, kLightModeForwardAdd);
    EXPECT_EQ(ParseLightMode(Tags({{"LightMode", "MotionVectors"}})).lightMode, kLightModeMotionVectors);
    EXPECT_EQ(ParseLightMode(Tags({})).lightMode, kLightModeAlways);
    {
        // "Forward" is only the beginning of a known mode, which is not enough: the mode falls
        // back to the default and one error is logged. The capture lives in its own block, so it
        // counts the messages of this call alone.
        LogCapture log;
        EXPECT_EQ(ParseLightMode(Tags({{"LightMode", "Forward"}})).lightMode, kLightModeAlways);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, "Invalid lightMode: Forward");
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
    }
    EXPECT_EQ(ParseLightMode(Tags({{"RequireOptions", "SoftVegetation"}})).flags,
              uint32_t(kPassFlagRequiresSoftVegetation));
    EXPECT_EQ(ParseLightMode(Tags({{"PassFlags", "onlydirectional"}})).flags,
              uint32_t(kPassFlagOnlyDirectional));
    // Unknown words in the value are skipped without spoiling the known one, and the flags of both
    // tags are combined with OR.
    EXPECT_EQ(
        ParseLightMode(Tags({{"PassFlags", "Foo OnlyDirectional"}, {"RequireOptions", "softvegetation"}}))
            .flags,
        uint32_t(kPassFlagOnlyDirectional | kPassFlagRequiresSoftVegetation));
    EXPECT_EQ(ParseLightMode(Tags({{"PassFlags", "OnlyDirection"}})).flags, 0u);

    // Indexed by light mode, with -1 for a mode that belongs to no render path; modes 2 and 3, for
    // example, share path 1. A new mode needs its number here, since the array would otherwise be
    // filled up with 0, which is itself a valid path.
    const int32_t paths[kLightModeCount] = {-1, 0, 1, 1, 2, 2, 3, 3, -1, -1, 4, -1, 5};
    for (int32_t mode = 0; mode < kLightModeCount; ++mode)
        EXPECT_EQ(GetLightModeRenderPath(mode), paths[mode]) << GetLightModeName(mode);
}

TEST_F(ShaderTagsTest, ShaderWideSwitches)
{
    ShaderTagMap passes[3] = {Tags({{"LightMode", "ForwardBase"}}), Tags({{"LightMode", "shadowcaster"}}),
                              Tags({{"LightMode", "ShadowCaster"}})};
    // Passes 1 and 2 both match and the first one wins. With a count of 1 only the ForwardBase
    // pass is searched, hence -1.
    EXPECT_EQ(FindShadowCasterPass(passes, 3), 1);
    EXPECT_EQ(FindShadowCasterPass(passes, 1), -1);

    EXPECT_EQ(ReadRenderQueueTag(Tags({{"Queue", "Transparent+1"}}), 2000, "A", 0), 3001);
    EXPECT_EQ(ReadRenderQueueTag(Tags({}), -1, "A", 0), -1);
    {
        LogCapture log;
        // An unknown queue returns the default passed in, here 2000, and logs an error; a null
        // shader name is printed as "Unknown".
        EXPECT_EQ(ReadRenderQueueTag(Tags({{"Queue", "Somewhere"}}), 2000, nullptr, 42), 2000);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, "Shader Unknown uses undefined Queue: 'Somewhere'");
        EXPECT_EQ(log.Messages()[0].instanceID, 42);
    }
    EXPECT_EQ(ReadDisableBatchingTag(Tags({{"DisableBatching", "True"}})), 1);
    EXPECT_EQ(ReadDisableBatchingTag(Tags({{"DisableBatching", "LodFading"}})), 2);
    EXPECT_EQ(ReadDisableBatchingTag(Tags({{"DisableBatching", "False"}})), 0);
    EXPECT_EQ(ReadDisableBatchingTag(Tags({})), 0);
    EXPECT_TRUE(ReadIgnoreProjectorTag(Tags({{"IgnoreProjector", "True"}})));
    EXPECT_FALSE(ReadIgnoreProjectorTag(Tags({{"IgnoreProjector", "False"}})));
    EXPECT_TRUE(ReadForceNoShadowCastingTag(Tags({{"ForceNoShadowCasting", "true"}})));
}

TEST_F(ShaderTagsTest, ThreadsRegisteringNewStringsGetOneIdEach)
{
    // Each thread registers the same forty strings in its own order: every string gets one id.
    constexpr int kStrings = 40;
    int32_t ids[4][kStrings];
    const int steps[4] = {1, 3, 7, 9}; // coprime to the count: each order visits every string
    std::thread threads[4];
    for (int t = 0; t < 4; ++t)
        threads[t] = std::thread(
            [&, t]
            {
                for (int i = 0; i < kStrings; ++i)
                {
                    // With step 3 the order is 0, 3, ... 39, then 2, because 42 % 40 = 2. Each
                    // thread writes only its own row of ids, so the array needs no lock, and the
                    // rows are compared only after every join.
                    const int k = (i * steps[t]) % kStrings;
                    ids[t][k] = ShaderTagID::Create(("Tag" + std::to_string(k)).c_str()).id;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int k = 0; k < kStrings; ++k)
    {
        for (int t = 1; t < 4; ++t)
            EXPECT_EQ(ids[t][k], ids[0][k]) << k;
        EXPECT_GE(ids[0][k], kShaderTagBuiltinCount);
    }
    // The next id is exactly 40 past the built-ins, so none was lost to a string that two threads
    // registered at once.
    EXPECT_EQ(ShaderTagID::Create("Fresh").id, kShaderTagBuiltinCount + kStrings);
}

namespace
{
// Both threads must have missed the string under the read lock before either inserts it.
Rendezvous* s_BothMissed = nullptr;
// The hook takes no argument, so it reaches the test's rendezvous through the static pointer,
// which must be set before the hook is installed.
void WaitForTheOtherMiss()
{
    s_BothMissed->Arrive();
}
} // namespace

// Both threads miss the new string under the read lock before either inserts it.
TEST_F(ShaderTagsTest, TwoThreadsThatMissedOneStringGetOneId)
{
    Rendezvous bothMissed(2);
    s_BothMissed = &bothMissed;
    SetShaderTagInsertHook(&WaitForTheOtherMiss);
    int32_t ids[2] = {-1, -1};
    std::thread first([&] { ids[0] = ShaderTagID::Create("RacedTag").id; });
    std::thread second([&] { ids[1] = ShaderTagID::Create("racedtag").id; });
    first.join();
    second.join();
    // The hook goes only after both joins, and before "Next" is created: that insertion would
    // otherwise arrive at the rendezvous as well.
    SetShaderTagInsertHook(nullptr);
    s_BothMissed = nullptr;
    EXPECT_EQ(bothMissed.Arrived(), 2);
    EXPECT_EQ(ids[0], kShaderTagBuiltinCount);
    EXPECT_EQ(ids[1], ids[0]);
    // The thread that came second found the other's entry and used up no id, so the next string
    // follows directly.
    EXPECT_EQ(ShaderTagID::Create("Next").id, kShaderTagBuiltinCount + 1);
}
