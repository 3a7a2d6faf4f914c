// The analytics facade: parameters from ';'-split texts, the popup choices, the once-per-install
// and once-per-day rules, the count labels, the session start and the purchase-source events, read
// back from the recording analytics bridge.
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/PlayerPrefs.h"

namespace AnalyticsTrackerTests
{
// Noon UTC of 2026-06-15, so that the local calendar day is the same in every time zone up to
// eleven hours away.
std::atomic<int64_t> gNow{1781524800LL * kNanosecondsPerSecond};
int64_t TestNow()
{
    return gNow.load();
}

class AnalyticsTrackerTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        gNow = 1781524800LL * kNanosecondsPerSecond;
        SetUtcClockOverride(&TestNow);
        SkarrowAnalyticsRecording::Start();
    }
    void TearDown() override
    {
        SetUtcClockOverride(nullptr);
        SetRuntimePlatformForTests(-1);
        Skarrow_EventLogger_set_IsEnabled(false, nullptr);
        Skarrow_ScreenController_set_InstanceExists(false, nullptr);
        Skarrow_ScreenController_set_CurrentPopupName(nullptr, nullptr);
        AnalyticsBridgeRecord::Clear();
        GameServicesTest::TearDown();
    }
    static std::vector<std::string> Events() { return SkarrowAnalyticsRecording::Events(); }
    static std::vector<std::string> Calls() { return AnalyticsBridgeRecord::Calls(); }
};

TEST_F(AnalyticsTrackerTest, NothingReachesTheClientBeforeTheSessionStartsAndTheStartGoesInOrder)
{
    Skarrow_AnalyticsClient_ChooseFor(8, nullptr);
    AnalyticsBridgeRecord::Clear();
    Skarrow_AnalyticsTracker_LogEventName(Text("Early"), nullptr);
    Skarrow_AnalyticsTracker_LogEvent(Text("Early"), Text("k"), Text("v"), nullptr);
    Skarrow_AnalyticsTracker_LogEventWithParameters(Text("Early"), Text("a"), Text("1"), nullptr);
    EXPECT_TRUE(Calls().empty());
    Skarrow_AnalyticsTracker_StartSession(Text("api-key"), Text("player-7"), nullptr);
    Skarrow_AnalyticsTracker_LogEventName(Text("Screen"), nullptr);
    const std::vector<std::string> expected = {"SetSessionContinueSeconds(10)",
                                               "SetUserId(player-7)",
                                               "InstallCrashHandler(Uncaught, Crash!)",
                                               "StartSession",
                                               "SetSessionReportsOnPause(1)",
                                               "SetCrashReporting(1)",
                                               "LogEvent(Screen)"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(AnalyticsBridgeRecord::SessionKey(), "api-key");
}

TEST_F(AnalyticsTrackerTest, ParameterTextsPairUpToTheShorterListKeepingEmptyPieces)
{
    const struct
    {
        const char* keys;
        const char* values;
        const char* expected;
    } cases[] = {
        {"a;b;c", "1;2", "LogEvent(E, {\"a\":\"1\",\"b\":\"2\"})"},
        {"", "", "LogEvent(E, {\"\":\"\"})"},
        {"a", "1;2;3", "LogEvent(E, {\"a\":\"1\"})"},
        {"a;;b", "1;;", "LogEvent(E, {\"a\":\"1\",\"\":\"\",\"b\":\"\"})"},
    };
    for (const auto& c : cases)
    {
        AnalyticsBridgeRecord::Clear();
        Skarrow_AnalyticsTracker_LogEventWithParameters(Text("E"), Text(c.keys), Text(c.values), nullptr);
        EXPECT_EQ(Events(), std::vector<std::string>{c.expected}) << c.keys << " / " << c.values;
    }
}

TEST_F(AnalyticsTrackerTest, BadParameterTextsRaiseAndSendNothing)
{
    EXPECT_NE(RaisedBy([] {
                  Skarrow_AnalyticsTracker_LogEventWithParameters(Text("E"), Text("a;a"), Text("1;2"), nullptr);
              }).find("ArgumentException"),
              std::string::npos);
    EXPECT_NE(RaisedBy([] { Skarrow_AnalyticsTracker_LogEventWithParameters(Text("E"), nullptr, Text("1"), nullptr); })
                  .find("NullReferenceException"),
              std::string::npos);
    EXPECT_FALSE(RaisedBy([] { Skarrow_AnalyticsTracker_LogEvent(Text("E"), nullptr, Text("1"), nullptr); }).empty());
    EXPECT_TRUE(Events().empty());
}

TEST_F(AnalyticsTrackerTest, PopupChoicesAndTheEnabledSwitch)
{
    Skarrow_AnalyticsTracker_LogPopupAccepted(Text(""), nullptr);
    Skarrow_AnalyticsTracker_LogPopupDeclined(Text(""), nullptr);
    EXPECT_TRUE(Events().empty()) << "the empty name sends nothing";
    Skarrow_AnalyticsTracker_LogPopupAccepted(Text("RatePopup"), nullptr);
    Skarrow_AnalyticsTracker_LogPopupDeclined(Text("RatePopup"), nullptr);
    Skarrow_AnalyticsTracker_LogEventWhenEnabled(Text("Logged"), Text("k"), Text("off"), nullptr);
    Skarrow_EventLogger_set_IsEnabled(true, nullptr);
    Skarrow_AnalyticsTracker_LogEventWhenEnabled(Text("Logged"), Text("k"), Text("on"), nullptr);
    const std::vector<std::string> expected = {"LogEvent(RatePopup, {\"choice\":\"accepted\"})",
                                               "LogEvent(RatePopup, {\"choice\":\"declined\"})",
                                               "LogEvent(Logged, {\"k\":\"on\"})"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(AnalyticsTrackerTest, SocialFirstEventsAreSentOnceAndTheUserFirstSeenOnlyOnTheIphone)
{
    SetRuntimePlatformForTests(11);
    Skarrow_AnalyticsTracker_LogSocialUserFirstSeen(nullptr);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(VexelEngine_PlayerPrefs_HasKey_Wrapper(Text("AnalyticsSocialUserFirstSeen"), nullptr));
    SetRuntimePlatformForTests(8);
    for (int round = 0; round < 2; ++round)
    {
        Skarrow_AnalyticsTracker_LogSocialFirstLogin(nullptr);
        Skarrow_AnalyticsTracker_LogSocialUserFirstSeen(nullptr);
    }
    const std::vector<std::string> expected = {"LogEvent(SocialFirstLogin)", "LogEvent(SocialUserFirstSeen)"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(Text("AnalyticsSocialFirstLogin"), 0, nullptr), 1);
}

TEST_F(AnalyticsTrackerTest, FirstTimeTodayHoldsOncePerDayAndName)
{
    EXPECT_TRUE(Skarrow_AnalyticsTracker_IsFirstTimeToday(Text("friends"), nullptr));
    EXPECT_FALSE(Skarrow_AnalyticsTracker_IsFirstTimeToday(Text("friends"), nullptr));
    EXPECT_TRUE(Skarrow_AnalyticsTracker_IsFirstTimeToday(Text("gifts"), nullptr)) << "each name has its own day";
    gNow += 3 * 3600 * kNanosecondsPerSecond;
    EXPECT_FALSE(Skarrow_AnalyticsTracker_IsFirstTimeToday(Text("friends"), nullptr));
    gNow += 24 * 3600 * kNanosecondsPerSecond;
    EXPECT_TRUE(Skarrow_AnalyticsTracker_IsFirstTimeToday(Text("friends"), nullptr));
    EXPECT_FALSE(Skarrow_AnalyticsTracker_IsFirstTimeToday(Text("friends"), nullptr));
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(Text("AnalyticsDay_friends"), 0, nullptr), 167)
        << "2026-06-16 is day 167";
}

TEST_F(AnalyticsTrackerTest, RangeLabelsNameTheBucketOrThePlainNumber)
{
    for (int32_t i = 0; i < 5; ++i)
    {
        QorvArray* triple = Skarrow_AnalyticsTracker_GetRange(i, nullptr);
        const int32_t start = qorv::codegen::ArrayElement<int32_t>(triple, 0);
        const int32_t end = qorv::codegen::ArrayElement<int32_t>(triple, 1);
        const int32_t step = qorv::codegen::ArrayElement<int32_t>(triple, 2);
        EXPECT_LE(start, end) << i;
        EXPECT_GE(step, 1) << i;
    }
    const struct
    {
        int32_t value;
        const char* label;
    } cases[] = {
        {-5, "-5"},       {0, "0"},         {7, "7"},           {9, "9"},
        {10, "10-14"},    {14, "10-14"},    {15, "15-19"},      {49, "45-49"},
        {50, "50-59"},    {99, "90-99"},    {100, "100-199"},   {999, "900-999"},
        {1000, "1000-1999"}, {9999, "9000-9999"}, {10000, "10000"}, {2147483647, "2147483647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(Skarrow_AnalyticsTracker_GetRangeLabel(c.value, nullptr)), c.label) << c.value;
}

TEST_F(AnalyticsTrackerTest, SourceEventsCarryTheVariantSuffixOnEveryName)
{
    Skarrow_PlayerProfile_set_MissionSet(Skarrow_PlayerProfile_get_Instance(nullptr), 4, nullptr);
    const struct
    {
        const char* source;
        const char* detail;
        bool variant;
        std::vector<std::string> expected;
    } cases[] = {
        {"nowhere", "x", false, {"LogEvent(PurchaseSource, {\"source\":\"nowhere\"})"}},
        {"shop_coins", nullptr, false,
         {"LogEvent(PurchaseSource, {\"source\":\"shop_coins\"})", "LogEvent(PurchaseCoins, {\"level\":\"4\"})"}},
        {"menu_coins", "pack2", true,
         {"LogEvent(PurchaseSource_B, {\"source\":\"menu_coins\"})",
          "LogEvent(PurchaseCoins_B, {\"level\":\"4\",\"detail\":\"pack2\"})"}},
        {"starter", "", true,
         {"LogEvent(PurchaseSource_B, {\"source\":\"starter\"})", "LogEvent(PurchaseStarterPack_B, {\"level\":\"4\"})"}},
        {"offer", "dropped", true,
         {"LogEvent(PurchaseSource_B, {\"source\":\"offer\"})", "LogEvent(PurchaseOffer_B, {\"level\":\"4\"})"}},
    };
    for (const auto& c : cases)
    {
        AnalyticsBridgeRecord::Clear();
        Skarrow_AnalyticsTracker_LogSourceEvent(Text(c.source), c.detail != nullptr ? Text(c.detail) : nullptr,
                                                c.variant, nullptr);
        EXPECT_EQ(Events(), c.expected) << c.source;
    }
    // The offer group reports its alternative event only under the open offer popup.
    Skarrow_ScreenController_set_InstanceExists(true, nullptr);
    Skarrow_ScreenController_set_CurrentPopupName(Text("OfferPopup"), nullptr);
    AnalyticsBridgeRecord::Clear();
    Skarrow_AnalyticsTracker_LogSourceEvent(Text("special_offer"), nullptr, false, nullptr);
    Skarrow_ScreenController_set_CurrentPopupName(Text("OtherPopup"), nullptr);
    Skarrow_AnalyticsTracker_LogSourceEvent(Text("special_offer"), nullptr, false, nullptr);
    const std::vector<std::string> expected = {"LogEvent(PurchaseSource, {\"source\":\"special_offer\"})",
                                               "LogEvent(PurchaseOfferPopup, {\"level\":\"4\"})",
                                               "LogEvent(PurchaseSource, {\"source\":\"special_offer\"})",
                                               "LogEvent(PurchaseOffer, {\"level\":\"4\"})"};
    EXPECT_EQ(Events(), expected);
}

// The running ride's double tap is logged with whether the profile has hoverboards.
TEST_F(AnalyticsTrackerTest, TheHoverboardTapIsLoggedWithWhetherBoardsAreOwned)
{
    Skarrow_RunningRide_LogHoverboardTap(true, nullptr);
    Skarrow_RunningRide_LogHoverboardTap(false, nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"LogEvent(HoverboardDoubleTap, {\"boards\":\"owned\"})",
                                                  "LogEvent(HoverboardDoubleTap, {\"boards\":\"none\"})"}));
}
} // namespace AnalyticsTrackerTests
