// The debug switches' defaults and the social status helpers: the log-in mask, the store links,
// the pair and typed-array texts and the guarded adding of animation events.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/AnimationEventRecord.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialStatus.h"
#include "VexelEngine/AnimationEvent.h"

namespace
{
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using RecordList = System_Collections_Generic_List_1_Skarrow_AnimationEventRecord_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_AnimationEventRecord_t*>;

// Runs the status helpers against live shared game objects, so the fixture resets what its tests
// change. SetUp puts the debug switches at their defaults, and TearDown does so again and signs
// both social services out before the base fixture goes down. The helpers turn managed
// dictionaries and arrays into standard containers and back, so that a test can compare whole
// results, order included, with one equality check.
class SocialStatusTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes up first here and down last in TearDown, because the resets call
        // managed code and need what it prepares.
        GameServicesTest::SetUp();
        Skarrow_DebugFlags_Reset(nullptr);
    }
    void TearDown() override
    {
        Skarrow_DebugFlags_Reset(nullptr);
        Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
        // The last row of the login test leaves both services signed in. Without these two lines
        // that state would still be on the shared manager when the next test reads it.
        Skarrow_SocialManager_set_IsFacebookSessionOpen(social, false, nullptr);
        SetGameCenterSignedIn(social, false);
        GameServicesTest::TearDown();
    }
    // Signed in with Game Center: the player's record is known and the friends service is ready.
    static void SetGameCenterSignedIn(Skarrow_SocialManager_t* social, bool signedIn)
    {
        // A null record is what signed out means here, so the false case stores null over any
        // earlier player.
        Skarrow_GameCenterPlayerInfo_t* player = nullptr;
        if (signedIn)
        {
            player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
            player->playerId = qorv::codegen::NewString("G:1");
        }
        social->gameCenterPlayer = player;
        // The state is 3 in both cases, so the player record alone makes the difference. The login
        // test expects 0 with state 3 and no record.
        Skarrow_SocialManager_set_GameCenterSignInState(social, 3, nullptr);
    }
    // Gives the live static fields, not a copy: a write such as forceSocialLogin is seen by the
    // next call of the helpers.
    static auto* Flags()
    {
        return Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    }
    // Copies the pairs in the dictionary's own ForEach order, so comparing two results checks the
    // order as well as the contents.
    static std::vector<std::pair<std::string, std::string>> Entries(TextMap* map)
    {
        std::vector<std::pair<std::string, std::string>> entries;
        TextMapOps::ForEach(map, [&entries](QorvString* key, QorvString* value) {
            entries.emplace_back(Utf8(key), Utf8(value));
        });
        return entries;
    }
    // Starts from the dictionary that ParsePairs makes of an empty text, so the formatting tests
    // also depend on that call giving an empty dictionary. The callers pass distinct keys.
    static TextMap* Map(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        TextMap* map = Skarrow_SocialStatus_ParsePairs(Text(""), nullptr);
        for (const auto& entry : entries)
            TextMapOps::Add(map, Text(entry.first.c_str()), Text(entry.second.c_str()));
        return map;
    }
    // Builds a managed string array of the same length as the list. A null item becomes a null
    // element and not an empty text.
    static QorvArray* Texts(std::initializer_list<const char*> items)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(items.size()));
        int32_t i = 0;
        for (const char* item : items)
            qorv::codegen::ArrayElement<QorvString*>(array, i++) = item != nullptr ? Text(item) : nullptr;
        return array;
    }
    static std::vector<std::string> TextsOf(QorvArray* array)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(array); ++i)
            texts.push_back(Utf8(qorv::codegen::ArrayElement<QorvString*>(array, i)));
        return texts;
    }
    // This is the list the helper itself appends to. Tests should compare its count with one taken
    // beforehand, not with a fixed number.
    static RecordList* Records()
    {
        return Skarrow_SocialStatus_Statics(GameClass("SocialStatus"))->animationEvents;
    }
    // Makes a new object on each call. Two calls with equal values therefore give different
    // events, which is what lets the duplicate test show that records are compared by their
    // contents.
    static VexelEngine_AnimationEvent_t* Event(float time, const char* functionName)
    {
        auto* event = qorv::codegen::New<VexelEngine_AnimationEvent_t>(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "AnimationEvent"));
        VexelEngine_AnimationEvent_ctor(event, nullptr);
        VexelEngine_AnimationEvent_set_time(event, time, nullptr);
        VexelEngine_AnimationEvent_set_functionName(event, Text(functionName), nullptr);
        return event;
    }
};

TEST_F(SocialStatusTest, DebugSwitchesStartOffWithTheirFixedNumbers)
{
    auto* flags = Flags();
    EXPECT_FALSE(flags->useDebugOverrides);
    EXPECT_FALSE(flags->useSettingOverrides);
    EXPECT_FALSE(flags->unlockAll);
    EXPECT_FALSE(flags->simulateVideoAds);
    EXPECT_FALSE(flags->forceAdNetworks);
    EXPECT_FALSE(flags->forceSocialLogin);
    EXPECT_FALSE(flags->simulateHitches);
    // These two defaults are not zero, so the test also tells a real reset from fields that were
    // merely zeroed.
    EXPECT_EQ(flags->debugLevel, 3);
    EXPECT_EQ(flags->debugStep, 1);
    EXPECT_EQ(Utf8(flags->debugText), "");
    EXPECT_EQ(flags->featuredBoard, 0);
}

// Items are taken two at a time as key and value. In "a,1,b,2,a,3" the key a first gets 1 and then
// 3, but keeps its place before b. In "single" the one item has no partner and gives no entry.
TEST_F(SocialStatusTest, PairsParseWithTheLaterKeyWinningAndAnOddPartIgnored)
{
    using Entries_t = std::vector<std::pair<std::string, std::string>>;
    // The row "a,,,2" splits into a, empty, empty and 2, so it gives a with an empty value and
    // then an empty key with the value 2. Empty items count as items and must not be dropped, or
    // the pairs would shift.
    const struct
    {
        const char* text;
        Entries_t expected;
    } cases[] = {
        {"a,1,b,2,a,3", {{"a", "3"}, {"b", "2"}}},
        {"a,1,b", {{"a", "1"}}},
        {"", {}},
        {"single", {}},
        {"a,,,2", {{"a", ""}, {"", "2"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entries(Skarrow_SocialStatus_ParsePairs(Text(c.text), nullptr)), c.expected) << c.text;
    // A null text raises an exception, unlike the empty text, which gives an empty dictionary.
    EXPECT_NE(RaisedBy([] { Skarrow_SocialStatus_ParsePairs(nullptr, nullptr); }).find("NullReferenceException"),
              std::string::npos);
}

TEST_F(SocialStatusTest, PairsFormatInDictionaryOrderAndReadBack)
{
    EXPECT_EQ(Utf8(Skarrow_SocialStatus_FormatPairs(Map({}), nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_SocialStatus_FormatPairs(Map({{"a", "1"}}), nullptr)), "a,1");
    EXPECT_EQ(Utf8(Skarrow_SocialStatus_FormatPairs(Map({{"a", "1"}, {"b", "2"}}), nullptr)), "a,1,b,2");
    // The keys are deliberately out of alphabetical order, so sorting anywhere on the way would
    // fail the comparison. The empty value has to survive too: the text in between is
    // "z,9,x,,y,long value".
    const std::vector<std::pair<std::string, std::string>> entries = {{"z", "9"}, {"x", ""}, {"y", "long value"}};
    EXPECT_EQ(Entries(Skarrow_SocialStatus_ParsePairs(Skarrow_SocialStatus_FormatPairs(Map(entries), nullptr),
                                                      nullptr)),
              entries);
}

TEST_F(SocialStatusTest, TypedArraysKeepTheirLengthAndRefuseBadText)
{
    // Covers a negative number, spaces around a number and the largest 32-bit value. The spaces
    // are lost on the way back, so " 7 " returns as "7".
    QorvArray* ints = Skarrow_SocialStatus_ParseIntArray(Texts({"1", "-20", " 7 ", "2147483647"}), nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(ints), 4);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(ints, 1), -20);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(ints, 2), 7);
    EXPECT_EQ(TextsOf(Skarrow_SocialStatus_FormatIntArray(ints, nullptr)),
              (std::vector<std::string>{"1", "-20", "7", "2147483647"}));
    // Reading ignores letter case, while writing gives the fixed forms "True" and "False".
    QorvArray* bools = Skarrow_SocialStatus_ParseBoolArray(Texts({"True", "false", "TRUE"}), nullptr);
    EXPECT_EQ(TextsOf(Skarrow_SocialStatus_FormatBoolArray(bools, nullptr)),
              (std::vector<std::string>{"True", "False", "True"}));
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_SocialStatus_ParseIntArray(Texts({}), nullptr)), 0);

    // 2147483648 is one more than the largest 32-bit integer. It is a well-formed number that does
    // not fit, hence an overflow error where "x1" and the empty text give a format error.
    const struct
    {
        const char* text;
        const char* error;
    } bad[] = {{"x1", "FormatException"}, {"", "FormatException"}, {"2147483648", "OverflowException"}};
    // The bad text stands second, after a valid "1", so one bad element fails the whole call even
    // when earlier ones were already read.
    for (const auto& c : bad)
        EXPECT_NE(RaisedBy([&c] { Skarrow_SocialStatus_ParseIntArray(Texts({"1", c.text}), nullptr); }).find(c.error),
                  std::string::npos)
            << c.text;
    EXPECT_NE(RaisedBy([] { Skarrow_SocialStatus_ParseBoolArray(Texts({"yes"}), nullptr); }).find("FormatException"),
              std::string::npos);
    EXPECT_NE(RaisedBy([] { Skarrow_SocialStatus_FormatIntArray(nullptr, nullptr); }).find("NullReferenceException"),
              std::string::npos);
}

// The result is a bit mask: Facebook adds 1 and Game Center adds 2, so both give 3. The forced
// switch replaces the mask with 1, even when both services are signed in and the sum would be 3.
TEST_F(SocialStatusTest, LoginFlagsCombineBothServicesUnlessForced)
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    const struct
    {
        bool facebook, gameCenter, forced;
        int32_t expected;
    } cases[] = {
        {false, false, false, 0}, {true, true, false, 3}, {true, false, false, 1},
        {false, true, false, 2},  {false, false, true, 1}, {true, true, true, 1},
    };
    // Each row sets all three inputs, so no row depends on what the one before it left behind.
    for (const auto& c : cases)
    {
        Skarrow_SocialManager_set_IsFacebookSessionOpen(social, c.facebook, nullptr);
        SetGameCenterSignedIn(social, c.gameCenter);
        Flags()->forceSocialLogin = c.forced;
        EXPECT_EQ(Skarrow_SocialStatus_GetLoginFlags(nullptr), c.expected)
            << c.facebook << c.gameCenter << c.forced;
    }
}

// The links are compared with one another instead of being spelled out, so the test holds the
// choice of link and not its text.
TEST_F(SocialStatusTest, StoreLinksFollowThePlatformAndTheAndroidDeviceQueries)
{
    auto review = [](int32_t platform, bool first, bool second) {
        return Utf8(Skarrow_SocialStatus_StoreReviewUrlFor(platform, first, second, nullptr));
    };
    auto update = [](int32_t platform, bool first, bool second) {
        return Utf8(Skarrow_SocialStatus_StoreUpdateUrlFor(platform, first, second, nullptr));
    };
    const std::string iphoneReview = review(8, false, false);
    EXPECT_NE(iphoneReview, "");
    EXPECT_NE(update(8, false, false), "");
    EXPECT_NE(iphoneReview, update(8, false, false));
    // Android with the first query false and the second true: no review link, the second link to update.
    EXPECT_EQ(review(11, false, true), "");
    // With the second query true, the update link is the one that a review gets when both queries
    // are false.
    EXPECT_EQ(update(11, false, true), review(11, false, false));
    // With the first query true, review and update share one link, although the second query
    // differs between these two calls.
    EXPECT_EQ(review(11, true, true), update(11, true, false));
    EXPECT_NE(update(11, false, false), update(11, false, true));
    // Platform 20 has the same link for both purposes, while platform 7 has a link for updates and
    // an empty text for reviews.
    EXPECT_EQ(review(20, false, false), update(20, false, false));
    EXPECT_EQ(review(7, false, false), "");
    EXPECT_NE(update(7, false, false), "");
}

TEST_F(SocialStatusTest, AnEqualAnimationEventIsRecordedOnce)
{
    // Without an animation the record is kept before the missing animation is reported, so the
    // comparison of records shows without a scene.
    RecordList* records = Records();
    // The list may already hold records, so the counts below are relative to this one.
    const int32_t before = RecordListOps::Count(records);
    EXPECT_NE(RaisedBy([this] {
                  Skarrow_SocialStatus_AddAnimationEvent(nullptr, Text("run"), Event(0.5f, "Step"), nullptr);
              }).find("NullReferenceException"),
              std::string::npos);
    ASSERT_EQ(RecordListOps::Count(records), before + 1);
    // The event is a new object with the same clip, time and function. The call returns false
    // without raising, which shows that the comparison comes before the animation is used.
    EXPECT_FALSE(Skarrow_SocialStatus_AddAnimationEvent(nullptr, Text("run"), Event(0.5f, "Step"), nullptr));
    EXPECT_EQ(RecordListOps::Count(records), before + 1);
    // Only the time differs from the first record, and that is enough to make a new one.
    EXPECT_NE(RaisedBy([this] {
                  Skarrow_SocialStatus_AddAnimationEvent(nullptr, Text("run"), Event(0.75f, "Step"), nullptr);
              }).find("NullReferenceException"),
              std::string::npos);
    EXPECT_EQ(RecordListOps::Count(records), before + 2);
    // Two records were added after the count was taken, so before + 1 is the index of the second.
    Skarrow_AnimationEventRecord_t* last = RecordListOps::Get(records, before + 1);
    EXPECT_EQ(last->time, 0.75f);
    EXPECT_EQ(Utf8(last->clipName), "run");
    EXPECT_EQ(Utf8(last->functionName), "Step");
    EXPECT_NE(RaisedBy([] { Skarrow_SocialStatus_AddAnimationEvent(nullptr, Text("run"), nullptr, nullptr); })
                  .find("NullReferenceException"),
              std::string::npos);
}

// All three conditions must hold. The first row meets them all, the next four each break one of
// them, and the last breaks all three. A missing setting counts as a refusal, just like "false".
TEST_F(SocialStatusTest, EventLoggingNeedsTheLoggerTheSettingAndThePlayersConsent)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const struct
    {
        bool logger;
        const char* setting;
        bool disabledByPlayer;
        bool allowed;
    } cases[] = {
        {true, "true", false, true},   {false, "true", false, false}, {true, nullptr, false, false},
        {true, "false", false, false}, {true, "true", true, false},   {false, nullptr, true, false},
    };
    for (const auto& c : cases)
    {
        // Clearing first makes a null row really have no value. Otherwise the "true" of the row
        // before would still be there.
        Skarrow_OnlineSettings_Clear(settings, nullptr);
        if (c.setting != nullptr)
            Skarrow_OnlineSettings_SetValue(settings, Text("eventLoggingEnabled"), Text(c.setting), nullptr);
        Skarrow_EventLogger_set_IsEnabled(c.logger, nullptr);
        Skarrow_PlayerProfile_set_EventLoggingDisabled(profile, c.disabledByPlayer, nullptr);
        EXPECT_EQ(Skarrow_SocialStatus_IsEventLoggingAllowed(nullptr), c.allowed)
            << c.logger << " " << (c.setting != nullptr ? c.setting : "none") << " " << c.disabledByPlayer;
    }
    // The fixture's TearDown does not touch these three, so the test puts back the logger, the
    // setting and the player's choice itself.
    Skarrow_OnlineSettings_Clear(settings, nullptr);
    Skarrow_EventLogger_set_IsEnabled(false, nullptr);
    Skarrow_PlayerProfile_set_EventLoggingDisabled(profile, false, nullptr);
}

TEST_F(SocialStatusTest, TheUserArrayHoldsDistinctEmptyUsers)
{
    QorvArray* users = Skarrow_SocialStatus_CreateUserArray(50, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(users), 50);
    for (int32_t i = 0; i < 50; ++i)
    {
        Skarrow_SocialUser_t* user = qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(users, i);
        // This has to stop the test, because the next lines read through the pointer.
        ASSERT_NE(user, nullptr) << i;
        EXPECT_EQ(Utf8(user->userId), "");
        EXPECT_EQ(Utf8(user->userName), "");
        EXPECT_EQ(user->score, 0);
        // Comparing each user with its neighbour is enough to catch one object placed in every
        // element.
        if (i > 0)
        {
            EXPECT_NE(user, qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(users, i - 1));
        }
    }
    // Zero is a valid length and gives an empty array, while a negative length raises an exception
    // whose kind is left open here.
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_SocialStatus_CreateUserArray(0, nullptr)), 0);
    EXPECT_FALSE(RaisedBy([] { Skarrow_SocialStatus_CreateUserArray(-1, nullptr); }).empty());
}
} // namespace
