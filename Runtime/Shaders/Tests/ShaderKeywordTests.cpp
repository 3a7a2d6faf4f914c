/*
 * Checks the table that numbers shader keywords, the 256-bit sets built on those numbers and the
 * global state that holds one such set. ShaderKeyword::Create turns a name into an index and
 * ShaderKeywordSet keeps one bit per index, so a set has meaning only beside the table that
 * numbered its names. The fixture restarts the engine around each test, which is why tests can
 * expect exact indices for new names. The last test uses an insert hook to make two threads find
 * their names missing before either adds one.
 */
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Internal/ShaderKeywordHooks.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class ShaderKeywordTest : public testing::Test
{
protected:
    // Every test starts from a fresh table.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }

    // Create registers a name the table does not know yet, so building a set can use up indices as
    // well as set bits.
    static ShaderKeywordSet Set(std::initializer_list<const char*> names)
    {
        ShaderKeywordSet set;
        for (const char* name : names)
            set.Enable(ShaderKeyword::Create(name));
        return set;
    }
};
} // namespace

TEST_F(ShaderKeywordTest, BuiltinKeywordsHaveFixedIndicesAndTheFirstNewOneIs28)
{
    EXPECT_EQ(ShaderKeyword::Create("SPOT"), kKeywordSpot);
    EXPECT_EQ(ShaderKeyword::Create("SHADOWS_SCREEN"), kKeywordShadowsScreen);
    EXPECT_EQ(ShaderKeyword::Create("FOG_EXP2"), kKeywordFogExp2);
    EXPECT_EQ(ShaderKeyword::Create("_EMISSION"), kKeywordEmission);
    EXPECT_EQ(ShaderKeyword::Create("VEXEL_HDR_ON"), kKeywordHDROn);
    // The built-in names fill indices 0 to 27, so this is the last of them and the next new name
    // gets 28.
    EXPECT_EQ(ShaderKeyword::Create("STEREO_INSTANCING_ON"), 27);
    EXPECT_STREQ(ShaderKeyword::GetName(kKeywordDirectional), "DIRECTIONAL");
    EXPECT_STREQ(ShaderKeyword::GetName(kKeywordETC1ExternalAlpha), "ETC1_EXTERNAL_ALPHA");
    EXPECT_EQ(ShaderKeyword::GetCount(), kBuiltinShaderKeywordCount);

    EXPECT_EQ(ShaderKeyword::Create("_NORMALMAP"), 28);
    EXPECT_EQ(ShaderKeyword::Create("_NORMALMAP"), 28);
    EXPECT_STREQ(ShaderKeyword::GetName(28), "_NORMALMAP");
}

TEST_F(ShaderKeywordTest, NamesDifferByCaseAndUnknownIndicesHaveTheEmptyName)
{
    const int32_t lower = ShaderKeyword::Create("fog_linear");
    EXPECT_NE(lower, kKeywordFogLinear);
    EXPECT_EQ(lower, kBuiltinShaderKeywordCount);
    EXPECT_STREQ(ShaderKeyword::GetName(kKeywordFogLinear), "FOG_LINEAR");
    // 200 lies inside the table but has no name here, while -1 and 256 lie just outside 0 to 255;
    // all three give an empty string, not null.
    EXPECT_STREQ(ShaderKeyword::GetName(200), "");
    EXPECT_STREQ(ShaderKeyword::GetName(-1), "");
    EXPECT_STREQ(ShaderKeyword::GetName(256), "");
}

TEST_F(ShaderKeywordTest, The257thNameGets255AndIsLoggedOnce)
{
    // Fills the 228 free places, 28 to 255; each Create must hand out the next index in turn.
    for (int32_t i = kBuiltinShaderKeywordCount; i < kMaxShaderKeywords; ++i)
        ASSERT_EQ(ShaderKeyword::Create(("KEYWORD_" + std::to_string(i)).c_str()), i);
    ASSERT_EQ(ShaderKeyword::GetCount(), kMaxShaderKeywords);

    LogCapture log;
    // A full table answers with 255, which is also the real index of KEYWORD_255, so the result
    // alone cannot tell a caller that the name was refused.
    EXPECT_EQ(ShaderKeyword::Create("ONE_TOO_MANY"), 255);
    EXPECT_EQ(ShaderKeyword::Create("ONE_TOO_MANY"), 255);
    ASSERT_EQ(log.Messages().size(), 1u) << "the same text is logged once";
    const std::string& text = log.Messages()[0].message;
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    EXPECT_EQ(
        text.rfind("Maximum number (256) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored.\n"
                   "You will have to delete some shaders or make them use less keywords.\n"
                   "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find(" KEYWORD_255"), std::string::npos);
    // The message mentions the refused keyword at offsets 58 to 69, so a search from 80 looks only
    // at the text after it, including the list of names.
    EXPECT_EQ(text.find("ONE_TOO_MANY", 80), std::string::npos) << "the refused name is not in the table";

    EXPECT_EQ(ShaderKeyword::Create("ANOTHER_ONE"), 255);
    EXPECT_EQ(log.Messages().size(), 2u) << "another refused name has a text of its own";
    EXPECT_EQ(ShaderKeyword::Create("KEYWORD_100"), 100) << "known names keep their index";
    EXPECT_EQ(ShaderKeyword::GetCount(), kMaxShaderKeywords);
    EXPECT_STREQ(ShaderKeyword::GetName(255), "KEYWORD_255");
}

TEST_F(ShaderKeywordTest, SetsListTheirNamesInByteOrder)
{
    const ShaderKeywordSet set = Set({"_EMISSION", "FOG_EXP2", "DIRECTIONAL"});
    EXPECT_EQ(set.Count(), 3);
    // The underscore (0x5F) sorts after the capital letters (0x41 to 0x5A), so _EMISSION comes
    // last.
    EXPECT_STREQ(set.ToString().c_str(), "DIRECTIONAL FOG_EXP2 _EMISSION");
    EXPECT_STREQ(ShaderKeywordSet().ToString().c_str(), "");

    // A name that is a prefix of another sorts first.
    EXPECT_STREQ(Set({"FOG_EXP2", "FOG_EXP", "A"}).ToString().c_str(), "A FOG_EXP FOG_EXP2");
    dynamic_array<EngineString> names(kMemTest);
    // This entry must be gone afterwards: GetNames replaces the content of the array and does not
    // append.
    names.push_back(EngineString("stale"));
    Set({"SPOT"}).GetNames(names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names[0].c_str(), "SPOT");
}

TEST_F(ShaderKeywordTest, AddFromStringReplacesTheSetAndSkipsEmptyTokens)
{
    struct Case
    {
        const char* text;
        const char* names;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"FOG_LINEAR", "FOG_LINEAR"},
        {"  SPOT  _EMISSION ", "SPOT _EMISSION"},
        {"B_NEW A_NEW B_NEW", "A_NEW B_NEW"},
    };
    for (const Case& c : cases)
    {
        // Starting with LIGHTMAP_ON shows that the old bits are cleared even when the text holds
        // no token. In the last case B_NEW occurs twice but sets one bit.
        ShaderKeywordSet set = Set({"LIGHTMAP_ON"});
        set.AddFromString(c.text);
        EXPECT_STREQ(set.ToString().c_str(), c.names) << "'" << c.text << "'";
    }
    ShaderKeywordSet set;
    set.AddFromString("");
    EXPECT_TRUE(set.IsEmpty());
}

TEST_F(ShaderKeywordTest, SetsCombineAndCompareWordByWord)
{
    ShaderKeywordSet a = Set({"SPOT"});
    a.Enable(255);
    a.Enable(300); // out of range: ignored
    a.Enable(-1);
    EXPECT_TRUE(a.IsEnabled(255));
    // Each word holds 32 bits: 255 / 32 gives word 7 and 255 % 32 gives bit 31, hence 0x80000000.
    EXPECT_EQ(a.GetWord(7), 0x80000000u);
    EXPECT_EQ(a.Count(), 2);
    ShaderKeywordSet b = Set({"POINT"});
    // Add forms a union: POINT joins SPOT and 255 for a count of 3, and disabling POINT again
    // leaves exactly the bits of the other set.
    b.Add(a);
    EXPECT_EQ(b.Count(), 3);
    EXPECT_NE(a, b);
    b.Disable(kKeywordPoint);
    EXPECT_EQ(a, b);
}

TEST_F(ShaderKeywordTest, TheGlobalStateCopiesAndRestoresItsKeywords)
{
    GlobalShaderState& state = GetGlobalShaderState();
    EXPECT_TRUE(state.keywords.IsEmpty());
    EXPECT_EQ(state.reserved, 0);
    EXPECT_TRUE(state.useStencilState);
    EXPECT_FALSE(state.jobifiedRendering);
    state.keywords = Set({"FOG_LINEAR"});
    {
        // The scope adds its keywords to those already on, so FOG_LINEAR stays, and its destructor
        // puts the earlier set back.
        GlobalShaderState::ScopedKeywords scope(state, Set({"SPOT", "SHADOWS_DEPTH"}));
        EXPECT_STREQ(state.keywords.ToString().c_str(), "FOG_LINEAR SHADOWS_DEPTH SPOT");
    }
    EXPECT_STREQ(state.keywords.ToString().c_str(), "FOG_LINEAR");
    try
    {
        GlobalShaderState::ScopedKeywords scope(state, Set({"POINT"}));
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_STREQ(state.keywords.ToString().c_str(), "FOG_LINEAR")
        << "restored when the scope ends by an exception";

    state.reserved = 7;
    state.jobifiedRendering = true;
    GlobalShaderState copy;
    GlobalShaderState::Copy(copy, state);
    EXPECT_EQ(copy.reserved, 7);
    EXPECT_EQ(copy.keywords, state.keywords);
    EXPECT_TRUE(copy.jobifiedRendering);
    state.keywords.Reset();
    state.reserved = 0;
    state.jobifiedRendering = false;
}

namespace
{
// The hook is a plain function without arguments, so it reaches the rendezvous of the current
// round through this pointer, which must be set before the hook can run.
Rendezvous* s_BothMissed = nullptr;
void WaitForTheOtherMiss()
{
    s_BothMissed->Arrive();
}
} // namespace

// Both threads miss their names under the read lock before either inserts.
TEST_F(ShaderKeywordTest, ThreadsThatMissTogetherGetOneIndexPerName)
{
    for (const bool sameName : {true, false})
    {
        Rendezvous bothMissed(2);
        s_BothMissed = &bothMissed;
        SetShaderKeywordInsertHook(&WaitForTheOtherMiss);
        const std::string first = sameName ? "RACED_SAME" : "RACED_A";
        const std::string second = sameName ? "RACED_SAME" : "RACED_B";
        // -1 is no valid index, and each thread writes only its own element, so the array needs no
        // lock.
        int32_t indices[2] = {-1, -1};
        std::thread a([&] { indices[0] = ShaderKeyword::Create(first.c_str()); });
        std::thread b([&] { indices[1] = ShaderKeyword::Create(second.c_str()); });
        // Both threads must end before the hook is removed, because they use bothMissed, which
        // dies with this iteration.
        a.join();
        b.join();
        SetShaderKeywordInsertHook(nullptr);
        s_BothMissed = nullptr;
        // Two arrivals prove that both threads found their name missing; without this the index
        // checks could pass with no race at all.
        EXPECT_EQ(bothMissed.Arrived(), 2);
        if (sameName)
        {
            EXPECT_EQ(indices[0], indices[1]);
        }
        else
        {
            EXPECT_NE(indices[0], indices[1]);
            EXPECT_STREQ(ShaderKeyword::GetName(indices[0]), "RACED_A");
            EXPECT_STREQ(ShaderKeyword::GetName(indices[1]), "RACED_B");
        }
    }
    // The table lives through both rounds, which add RACED_SAME, RACED_A and RACED_B, so 28 grows
    // to 31.
    EXPECT_EQ(ShaderKeyword::GetCount(), kBuiltinShaderKeywordCount + 3);
}
