// The mediation network's facade and agents in the running engine: one agent and one bridge init
// per process, the restricted player's bridge calls in order, the availability kept by the facade,
// support by platform and system version, the agents' message rules, facade handlers that throw,
// and a scripted ad session of the fake network reaching the game's handlers one frame per message.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Ads/SupersonicAdsRules.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/SupersonicBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/MediationInterstitialAdapter.h"
#include "Skarrow/MediationVideoAdapter.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/SupersonicAds.h"
#include "Skarrow/SupersonicAdsAdapter.h"
#include "Skarrow/SupersonicAdsAndroidAgent.h"
#include "Skarrow/SupersonicAdsIOSAgent.h"
#include "SkarrowTests/AdEventProbe.h"
#include "SkarrowTests/InterstitialProbe.h"
#include "SkarrowTests/VideoProbe.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "mscorlib/Action.h"

namespace SupersonicAdsTesting
{
constexpr const char* kReceiver = "SupersonicBridgeReceiver";

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// A run of the handler appends its name and a semicolon to the shared record, so Plain("ready")
// leaves "ready;".
System_Action_t* Plain(const char* name)
{
    return SkarrowTests_AdEventProbe_Plain(Text(name), nullptr);
}

// The event's text follows the name in brackets: "rewarded(coins);" for the text coins, and
// "showFail();" for an empty one.
System_Action_1_String_t* WithText(const char* name)
{
    return SkarrowTests_AdEventProbe_Text(Text(name), nullptr);
}

// The flag is written out as a word, so a handler named available leaves "available(true);" or
// "available(false);".
System_Action_1_Boolean_t* Flag(const char* name)
{
    return SkarrowTests_AdEventProbe_Flag(Text(name), nullptr);
}

int32_t Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    int32_t count = 0;
    // Searching backwards from position 0 can match only at the start of a call. A prefix without
    // arguments therefore counts the call whatever it was given, while "setUserId other" counts
    // only users whose name begins that way.
    for (const std::string& call : calls)
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

class SupersonicAdsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        SupersonicStandIn::Reset();
        DeviceUtilityStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        Skarrow_SupersonicAds_ResetForTests(nullptr);
        SkarrowTestAgeGate::Lift();
        SkarrowTestRecord::Calls().clear();
        // Taken after the facade's reset, as the base that NewReceivers subtracts. Receivers that
        // already exist under this name then do not count, and a test sees only those it caused.
        m_ReceiversBefore = CountGameObjectsNamed(kReceiver);
    }
    // The two adapters and the scripted device are cleared here and not in SetUp, so a test that
    // uses them depends on this step to leave nothing to the next one. GoogleTest runs it even
    // after a failed ASSERT. The engine's own tear-down comes last because the resets before it
    // work on managed state.
    void TearDown() override
    {
        Skarrow_SupersonicAds_ResetForTests(nullptr);
        Skarrow_MediationInterstitialAdapter_ResetForTests(nullptr);
        Skarrow_MediationVideoAdapter_ResetForTests(nullptr);
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        SkarrowTestAgeGate::Lift();
        SupersonicStandIn::Reset();
        DeviceUtilityStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // One turn of the run loop (the fake network's due answer goes out) and one frame (the engine
    // delivers it); what the game's handlers recorded meanwhile.
    static std::string Frame()
    {
        // The turn has to end before the frame runs. The other way round, an answer that falls due
        // now would be delivered only by the next call, and every expectation of one message per
        // frame would shift.
        bridge::EndRunLoopTurn();
        RunFrames(1);
        std::string calls;
        // Swapping with an empty string reads and clears the record in one step, so the result
        // holds this frame's events and nothing from earlier ones.
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // A message straight to the receiver, delivered this frame.
    static std::string Deliver(const char* method, const char* text)
    {
        // Goes round the fake network: no run-loop turn is ended here, so this suits tests of a
        // single message rather than of a scripted session.
        VexelSendMessage(kReceiver, method, text);
        RunFrames(1);
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    int32_t NewReceivers() const { return CountGameObjectsNamed(kReceiver) - m_ReceiversBefore; }

    int32_t m_ReceiversBefore = 0;
};

TEST_F(SupersonicAdsTest, InitTwiceMakesOneReceiverOneBridgeInitAndOneSetOfSubscriptions)
{
    // Added before Init on purpose: the facade keeps game handlers even while it has no agent, and
    // Init must connect them.
    Skarrow_SupersonicAds_add_InterstitialReady(Plain("ready"), nullptr);
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    // A different key and user make a second start recognisable: had it reached the bridge,
    // "setUserId other" would be counted below and initWithAppKey would stand at 2.
    Skarrow_SupersonicAds_Init(Text("other key"), Text("other user"), nullptr);
    EXPECT_TRUE(Skarrow_SupersonicAds_get_HasAgent(nullptr));
    EXPECT_EQ(NewReceivers(), 1);
    EXPECT_EQ(SupersonicStandIn::DelegatesMade(), 1);
    const std::vector<std::string> calls = SupersonicStandIn::SdkCalls();
    EXPECT_EQ(Count(calls, "initWithAppKey"), 1);
    EXPECT_EQ(Count(calls, "setUserId other"), 0);
    // One forwarding handler per agent event: the facade's handler runs once.
    EXPECT_EQ(Deliver("callback_onInterstitialReady", ""), "ready;");
}

TEST_F(SupersonicAdsTest, TheRestrictedPlayersFourBridgeCallsComeInOrder)
{
    for (bool restricted : {true, false})
    {
        SCOPED_TRACE(restricted);
        Skarrow_SupersonicAds_ResetForTests(nullptr);
        SupersonicStandIn::Reset();
        // Must come before Init, since the segment call is made during Init and depends on the
        // restriction at that moment.
        SkarrowTestAgeGate::SetRestricted(restricted);
        Skarrow_SupersonicAds_Init(Text(""), Text("user"), nullptr);
        std::vector<std::string> expected = {"setUserId user", "setDelegates",
                                             "initWithAppKey <empty> interstitial rewardedvideo"};
        // The segment belongs between the init call and the debug switch. A restricted player thus
        // gives six calls and any other player five; comparing whole vectors checks the order and
        // also that nothing extra was called.
        if (restricted)
            expected.push_back("setMediationSegment age_restricted");
        expected.push_back("setDebugLogEnabled NO");
        expected.push_back("shouldTrackNetworkState YES");
        EXPECT_EQ(SupersonicStandIn::SdkCalls(), expected);
    }
}

TEST_F(SupersonicAdsTest, AvailabilityIsFalseWithoutAskingTheBridgeUntilYesAndAgainAfterNo)
{
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, true, 0);
    // Fetches the call list anew each time, so it gives the running total. The test expects 0
    // before the first yes, 1 after the query that follows it, and still 1 after the no.
    const auto asked = [] { return Count(SupersonicStandIn::SdkCalls(), "isRewardedVideoAvailable"); };
    EXPECT_FALSE(Skarrow_SupersonicAds_IsRewardedVideoAvailable(nullptr));
    EXPECT_EQ(asked(), 0);
    // No game handler is subscribed: the value is still recorded.
    Frame();
    EXPECT_TRUE(Skarrow_SupersonicAds_IsRewardedVideoAvailable(nullptr));
    EXPECT_EQ(asked(), 1);
    fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, false, 0);
    Frame();
    // After the no, the facade answers from its own kept value; a total that stays at 1 proves the
    // bridge was not asked again.
    EXPECT_FALSE(Skarrow_SupersonicAds_IsRewardedVideoAvailable(nullptr));
    EXPECT_EQ(asked(), 1);
}

TEST_F(SupersonicAdsTest, SupportByPlatformSystemVersionAndAndroidLevel)
{
    struct Case
    {
        int32_t platform;
        const char* osVersion;
        bool variantA;
        int32_t apiLevel;
        bool supported;
    };
    // On platform 8 the number before the first dot decides, compared as a number: 7 is refused, 8
    // passes, and "10" passes although it sorts before "8" as text. Spaces around it are dropped,
    // so " 7 .1" reads as 7. A version that gives no number, such as "" or "beta.1", counts as
    // supported. On platform 11 level 17 is the lowest accepted, -1 is refused, and VariantA
    // refuses even level 30.
    const Case cases[] = {
        {0, "", false, -1, true},       {7, "", false, -1, true},       {2, "", false, -1, false},
        {20, "", false, -1, false},     {8, "7.1.2", false, -1, false}, {8, "8.0", false, -1, true},
        {8, "10", false, -1, true},     {8, "", false, -1, true},       {8, "beta.1", false, -1, true},
        {8, " 7 .1", false, -1, false}, {11, "", true, 30, false},      {11, "", false, 16, false},
        {11, "", false, 17, true},      {11, "", false, -1, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.platform) + " '" + test.osVersion + "' " +
                     std::to_string(test.apiLevel));
        SetRuntimePlatformForTests(test.platform);
        DeviceUtilityFacts facts;
        facts.osVersion = test.osVersion;
        DeviceUtilityStandIn::SetFacts(facts);
        // Android's facts come from the scripted device; the others from the iOS bridge's facts.
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        if (test.platform == 11)
        {
            // Installed afresh for each Android row, after the removal above, so that both fields
            // below are set for this row alone.
            SkarrowTests_ScriptedDevice_Install(nullptr);
            auto* device = SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"));
            device->VariantA = test.variantA;
            device->ApiLevel = test.apiLevel;
        }
        EXPECT_EQ(Skarrow_SupersonicAds_IsSupported(nullptr), test.supported);
    }
}

TEST_F(SupersonicAdsTest, PlatformsWithoutAnAgentAnswerFalseAndPlatformTwoLogsPerInit)
{
    SetRuntimePlatformForTests(7);
    // Platform 7 must stay silent, so the total number of log lines is compared, not the presence
    // of one message.
    const size_t linesBefore = m_Log.Messages().size();
    Skarrow_SupersonicAds_add_InterstitialReady(Plain("ready"), nullptr);
    // Removing a handler that was never added must be harmless, also while there is no agent.
    Skarrow_SupersonicAds_remove_InterstitialReady(Plain("never added"), nullptr);
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    EXPECT_FALSE(Skarrow_SupersonicAds_get_HasAgent(nullptr));
    EXPECT_FALSE(Skarrow_SupersonicAds_IsInterstitialReady(nullptr));
    EXPECT_FALSE(Skarrow_SupersonicAds_IsInterstitialPlacementCapped(Text("Menu"), nullptr));
    EXPECT_FALSE(Skarrow_SupersonicAds_IsRewardedVideoAvailable(nullptr));
    // Calls without an answer must simply do nothing here: no bridge call, no receiver and no log
    // line, as the three checks below require.
    Skarrow_SupersonicAds_ShowRewardedVideo(nullptr);
    Skarrow_SupersonicAds_LoadInterstitial(nullptr);
    EXPECT_TRUE(SupersonicStandIn::SdkCalls().empty());
    EXPECT_EQ(NewReceivers(), 0);
    EXPECT_EQ(m_Log.Messages().size(), linesBefore);

    SetRuntimePlatformForTests(2);
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    int32_t lines = 0;
    // The lines are counted because a plain search would also pass with one. No agent is kept
    // after the first Init, so the second tries again and logs again, which makes two.
    for (const CapturedLog& entry : m_Log.Messages())
        lines +=
            entry.message.find("SupersonicAds: the mediation network has no agent for this platform: 2") !=
                    std::string::npos
                ? 1
                : 0;
    EXPECT_EQ(lines, 2);
    EXPECT_FALSE(Skarrow_SupersonicAds_get_HasAgent(nullptr));
}

TEST_F(SupersonicAdsTest, CallbackArgumentsFollowTheMessageRules)
{
    // Here Init comes before the handlers are added; other tests do it the other way round. Both
    // orders have to work.
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoAvailabilityChanged(Flag("available"), nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoShowFail(WithText("showFail"), nullptr);
    Skarrow_SupersonicAds_add_VideoEnd(Plain("end"), nullptr);
    struct Case
    {
        const char* method;
        const char* text;
        const char* recorded;
    };
    // Only the exact word YES means available; other case, a leading space or empty text all give
    // false, and the event is still raised. The failure text is passed on whole, semicolon
    // included, and an empty one still reaches the handler. The last row has no handler for its
    // event, so nothing is recorded.
    const Case cases[] = {
        {"callback_onVideoAvailabilityChanged", "YES", "available(true);"},
        {"callback_onVideoAvailabilityChanged", "NO", "available(false);"},
        {"callback_onVideoAvailabilityChanged", "yes", "available(false);"},
        {"callback_onVideoAvailabilityChanged", " YES", "available(false);"},
        {"callback_onVideoAvailabilityChanged", "", "available(false);"},
        {"callback_onRewardedVideoShowFail", "", "showFail();"},
        {"callback_onRewardedVideoShowFail", "Video expired; try later",
         "showFail(Video expired; try later);"},
        {"callback_onVideoEnd", "ignored text", "end;"},
        {"callback_onInterstitialClick", "", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.method) + " '" + test.text + "'");
        EXPECT_EQ(Deliver(test.method, test.text), test.recorded);
    }
}

TEST_F(SupersonicAdsTest, AHandlerSubscribedTwiceRunsTwiceAndOnceAfterOneRemove)
{
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    // Kept in a variable because the remove below has to name the same handler that was added.
    System_Action_t* close = Plain("close");
    Skarrow_SupersonicAds_add_InterstitialClose(close, nullptr);
    Skarrow_SupersonicAds_add_InterstitialClose(close, nullptr);
    EXPECT_EQ(Deliver("callback_onInterstitialClose", ""), "close;close;");
    // One remove takes away one of the two subscriptions, not both, so the next message records a
    // single "close;".
    Skarrow_SupersonicAds_remove_InterstitialClose(close, nullptr);
    EXPECT_EQ(Deliver("callback_onInterstitialClose", ""), "close;");
}

TEST_F(SupersonicAdsTest, AThrowingGameHandlerIsLoggedAndTheNextOneStillRuns)
{
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    Skarrow_SupersonicAds_add_InterstitialOpen(SkarrowTests_AdEventProbe_Throwing(Text("first"), nullptr),
                                               nullptr);
    Skarrow_SupersonicAds_add_InterstitialOpen(Plain("second"), nullptr);
    Skarrow_SupersonicAds_add_InterstitialClose(Plain("close"), nullptr);
    // Both messages are queued before one frame runs. The close in the record therefore shows that
    // the exception stopped neither the second handler of the same event nor the message after it.
    VexelSendMessage(kReceiver, "callback_onInterstitialOpen", "");
    VexelSendMessage(kReceiver, "callback_onInterstitialClose", "");
    RunFrames(1);
    // The throwing handler records its name before it fails, which is why "first;" is there. The
    // record is read without being emptied, as nothing follows in this test.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "first;second;close;");
    EXPECT_TRUE(m_Log.Contains("SupersonicAds: a handler of an ad event failed: ad handler failed"));
}

TEST_F(SupersonicAdsTest, AScriptedAdSessionReachesTheGameOneFramePerMessage)
{
    Skarrow_SupersonicAds_add_InterstitialReady(Plain("ready"), nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoAvailabilityChanged(Flag("available"), nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoAdOpened(Plain("opened"), nullptr);
    Skarrow_SupersonicAds_add_VideoStart(Plain("start"), nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoAdRewarded(WithText("rewarded"), nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoAdClosed(Plain("closed"), nullptr);
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    // Has to be set before the show, since it decides how the fake network answers. Its word
    // "coins" comes back later as the argument of the rewarded event.
    fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", false, false, false, "coins", 1});
    Skarrow_SupersonicAds_LoadInterstitial(nullptr);
    EXPECT_EQ(Frame(), "ready;");
    EXPECT_TRUE(Skarrow_SupersonicAds_IsInterstitialReady(nullptr));
    fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, true, 0);
    EXPECT_EQ(Frame(), "available(true);");
    // Stops the test if no video is available, because the frames collected below would then say
    // nothing.
    ASSERT_TRUE(Skarrow_SupersonicAds_IsRewardedVideoAvailable(nullptr));
    Skarrow_SupersonicAds_ShowRewardedVideo_String(Text("Revive"), nullptr);
    std::vector<std::string> frames;
    // Three messages are expected and four frames run; the empty last one proves that nothing
    // comes after the close.
    for (int32_t i = 0; i < 4; ++i)
        frames.push_back(Frame());
    EXPECT_EQ(frames, (std::vector<std::string>{"opened;", "rewarded(coins);", "closed;", ""}));
    EXPECT_EQ(Count(SupersonicStandIn::SdkCalls(), "showRewardedVideo Revive"), 1);
}

// The game's start of the network: without the build's app key it warns and makes no agent; with
// one it initialises the facade once with the key and the device identifier where the network is
// supported.
TEST_F(SupersonicAdsTest, TheAdapterStartsTheNetworkOnlyWithAConfiguredAppKey)
{
    DeviceUtilityFacts facts;
    facts.deviceIdentifier = "device-1";
    facts.osVersion = "6.1";
    DeviceUtilityStandIn::SetFacts(facts);
    // The cached configuration is dropped each time before the identifiers change, here to none,
    // so the next Start has no app key to find.
    Skarrow_AdConfig_Forget(nullptr);
    Skarrow_AdConfig_set_Identifiers(nullptr, nullptr);
    const size_t warningsBefore = m_Log.Count(kLogTypeWarning);
    EXPECT_FALSE(Skarrow_SupersonicAdsAdapter_Start(nullptr));
    EXPECT_FALSE(Skarrow_SupersonicAds_get_HasAgent(nullptr));
    // One warning for the missing key. The next Start has a key but an unsupported system and
    // returns false without a warning, so the count is still one above the base there.
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), warningsBefore + 1);
    EXPECT_EQ(Count(SupersonicStandIn::SdkCalls(), "initWithAppKey"), 0);

    Skarrow_AdConfig_Forget(nullptr);
    Skarrow_AdConfig_set_Identifiers(Text("AdConfigIos.SupersonicAppKey=mediation-key"), nullptr);
    EXPECT_FALSE(Skarrow_SupersonicAdsAdapter_Start(nullptr)) << "system 6.1 is not supported";
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), warningsBefore + 1);
    EXPECT_FALSE(Skarrow_SupersonicAds_get_HasAgent(nullptr));
    // Changing the facts in mid-test shows that support is judged again at each Start: 6.1 was
    // refused, and with 9.0 the same call succeeds.
    facts.osVersion = "9.0";
    DeviceUtilityStandIn::SetFacts(facts);
    EXPECT_TRUE(Skarrow_SupersonicAdsAdapter_Start(nullptr));
    // The second Start also answers true, yet makes no second init; the counts of 1 below rest on
    // that.
    EXPECT_TRUE(Skarrow_SupersonicAdsAdapter_Start(nullptr));
    const std::vector<std::string> calls = SupersonicStandIn::SdkCalls();
    EXPECT_EQ(Count(calls, "initWithAppKey <key>"), 1) << "the stand-in never shows a key";
    EXPECT_EQ(Count(calls, "setUserId device-1"), 1);
    EXPECT_EQ(NewReceivers(), 1);
    // The fixture does not touch the ad configuration, so the test takes its key out again itself.
    Skarrow_AdConfig_Forget(nullptr);
    Skarrow_AdConfig_set_Identifiers(nullptr, nullptr);
}

TEST_F(SupersonicAdsTest, TheAndroidAgentDoesNothingAndReadsItsOwnWord)
{
    SetRuntimePlatformForTests(11);
    Skarrow_SupersonicAds_add_RewardedVideoAvailabilityChanged(Flag("available"), nullptr);
    Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
    EXPECT_TRUE(Skarrow_SupersonicAds_get_HasAgent(nullptr));
    EXPECT_EQ(NewReceivers(), 1);
    EXPECT_TRUE(SupersonicStandIn::SdkCalls().empty());
    // This agent's word for available is "true"; the "YES" of the other agent reads as false here,
    // as the last delivery shows.
    EXPECT_EQ(Deliver("callback_onVideoAvailabilityChanged", "true"), "available(true);");
    // A recorded yes is not enough: the facade's answer stays false here even though the event has
    // just reported true.
    EXPECT_FALSE(Skarrow_SupersonicAds_IsRewardedVideoAvailable(nullptr));
    EXPECT_EQ(Deliver("callback_onVideoAvailabilityChanged", "YES"), "available(false);");
    EXPECT_FALSE(Skarrow_SupersonicAds_IsInterstitialPlacementCapped(Text("Menu"), nullptr));
}

TEST(SupersonicAdsRules, SystemVersionsAndIntegerParse)
{
    // Outer spaces and a sign are accepted, and both ends of the 32-bit range still parse. One
    // past the upper end, a number too large even for 64 bits, a space between digits and a lone
    // sign are all refused.
    EXPECT_EQ(supersonicrules::ParseInt32(" -12 "), -12);
    EXPECT_EQ(supersonicrules::ParseInt32("+7"), 7);
    EXPECT_EQ(supersonicrules::ParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(supersonicrules::ParseInt32("-2147483648"), INT32_MIN);
    EXPECT_FALSE(supersonicrules::ParseInt32("2147483648"));
    EXPECT_FALSE(supersonicrules::ParseInt32("99999999999999999999"));
    EXPECT_FALSE(supersonicrules::ParseInt32("1 2"));
    EXPECT_FALSE(supersonicrules::ParseInt32("-"));
    // "-3.0" parses as -3, which is below 8 and so refused. 99999999999 does not fit in 32 bits,
    // gives no number, and is then supported for the same reason as "beta.1".
    EXPECT_FALSE(supersonicrules::SupportsSystemVersion("-3.0"));
    EXPECT_TRUE(supersonicrules::SupportsSystemVersion("99999999999.0"));
}

namespace
{
// Gives the adapter as its base type, which the base's event methods and virtual slots take. The
// cast changes the type and not the address, so it relies on the adapter's object beginning with
// the base's fields.
Skarrow_InterstitialProvider_t* MediationInterstitials()
{
    return reinterpret_cast<Skarrow_InterstitialProvider_t*>(
        Skarrow_MediationInterstitialAdapter_get_Instance(nullptr));
}

// Follows all six events, including those a test does not expect, so that a stray one shows up in
// a frame's string and fails the comparison. Each entry carries the provider in brackets, as in
// "cached(Supersonic);".
void FollowInterstitials(Skarrow_InterstitialProvider_t* adapter)
{
    Skarrow_InterstitialProvider_add_AdCached(
        adapter, SkarrowTests_InterstitialProbe_Handler(Text("cached"), nullptr), nullptr);
    Skarrow_InterstitialProvider_add_AdFailedToCache(
        adapter, SkarrowTests_InterstitialProbe_Handler(Text("cacheFailed"), nullptr), nullptr);
    Skarrow_InterstitialProvider_add_AdShown(
        adapter, SkarrowTests_InterstitialProbe_Handler(Text("shown"), nullptr), nullptr);
    Skarrow_InterstitialProvider_add_AdFailedToShow(
        adapter, SkarrowTests_InterstitialProbe_Handler(Text("showFailed"), nullptr), nullptr);
    Skarrow_InterstitialProvider_add_AdClicked(
        adapter, SkarrowTests_InterstitialProbe_Handler(Text("clicked"), nullptr), nullptr);
    Skarrow_InterstitialProvider_add_AdClosed(
        adapter, SkarrowTests_InterstitialProbe_Handler(Text("closed"), nullptr), nullptr);
}
} // namespace

// The mediation network's interstitial adapter over the fake network: a fetch before the start
// starts the network once and then loads; fill, no fill and a show with a click reach the base's
// events one frame per message, each clearing busy but the opening.
TEST_F(SupersonicAdsTest, TheMediationInterstitialAdapterStartsOnceAndRaisesTheBaseEvents)
{
    // The adapter can start only with both a supported system version and an app key, so these
    // come before its first use.
    DeviceUtilityFacts facts;
    facts.deviceIdentifier = "device-1";
    facts.osVersion = "9.0";
    DeviceUtilityStandIn::SetFacts(facts);
    Skarrow_AdConfig_Forget(nullptr);
    Skarrow_AdConfig_set_Identifiers(Text("AdConfigIos.SupersonicAppKey=mediation-key"), nullptr);
    Skarrow_InterstitialProvider_t* adapter = MediationInterstitials();
    FollowInterstitials(adapter);
    // Called through the base's slot, so the adapter's own override answers, as it does for code
    // that knows only the base type.
    ASSERT_TRUE(qorv::codegen::CallVirtual<bool>(adapter, Skarrow_InterstitialProvider_get_IsSupported_Slot));
    EXPECT_FALSE(
        qorv::codegen::CallVirtual<bool>(adapter, Skarrow_InterstitialProvider_get_IsInitialized_Slot));

    qorv::codegen::CallVirtual<void>(adapter, Skarrow_InterstitialProvider_Initialize_Slot);
    EXPECT_TRUE(
        qorv::codegen::CallVirtual<bool>(adapter, Skarrow_InterstitialProvider_get_IsInitialized_Slot));
    // Starting the network must raise no event by itself; this also empties the record before the
    // scripted load.
    EXPECT_EQ(Frame(), "");
    // Scripts are set before the fetch they answer. This one ends in "no fill", which reaches the
    // base as AdFailedToCache and frees the adapter for another fetch.
    fakeads::ScriptLoad(SupersonicStandIn::kNetwork, {false, "no fill", 1});
    qorv::codegen::CallVirtual<void>(adapter, Skarrow_InterstitialProvider_CacheAd_Slot);
    EXPECT_TRUE(Skarrow_InterstitialProvider_get_IsBusy(adapter, nullptr));
    // A second fetch while one runs asks nothing.
    qorv::codegen::CallVirtual<void>(adapter, Skarrow_InterstitialProvider_CacheAd_Slot);
    EXPECT_EQ(Frame(), "cacheFailed(Supersonic);");
    EXPECT_FALSE(Skarrow_InterstitialProvider_get_IsBusy(adapter, nullptr));

    fakeads::ScriptLoad(SupersonicStandIn::kNetwork, {true, "", 1});
    qorv::codegen::CallVirtual<void>(adapter, Skarrow_InterstitialProvider_CacheAd_Slot);
    EXPECT_EQ(Frame(), "cached(Supersonic);");
    EXPECT_TRUE(qorv::codegen::CallVirtual<bool>(adapter, Skarrow_InterstitialProvider_get_IsAdReady_Slot));
    fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", false, false, true, "", 1});
    qorv::codegen::CallVirtual<void>(adapter, Skarrow_InterstitialProvider_ShowAd_Slot);
    std::string frames;
    // Five frames for three messages leave room for a late extra event. The strings are joined, so
    // this checks order and number, not the frame each event came in.
    for (int32_t i = 0; i < 5; ++i)
        frames += Frame();
    EXPECT_EQ(frames, "shown(Supersonic);clicked(Supersonic);closed(Supersonic);");
    const std::vector<std::string> calls = SupersonicStandIn::SdkCalls();
    EXPECT_EQ(Count(calls, "initWithAppKey"), 1);
    // Three fetches were asked for but two loads are expected: the one made while the adapter was
    // busy never reached the bridge.
    EXPECT_EQ(Count(calls, "loadInterstitial"), 2);
    Skarrow_AdConfig_Forget(nullptr);
    Skarrow_AdConfig_set_Identifiers(nullptr, nullptr);
}
// The mediation network's rewarded-video provider: a poll count of 0 gives up at once; a video that
// becomes available is loaded at the next poll and a second Load while polling starts nothing; a
// rewarded view raises Started, then Rewarded before Closed.
TEST_F(SupersonicAdsTest, TheMediationVideoAdapterPollsAndRaisesTheProviderEvents)
{
    DeviceUtilityFacts facts;
    facts.deviceIdentifier = "device-1";
    facts.osVersion = "9.0";
    DeviceUtilityStandIn::SetFacts(facts);
    Skarrow_AdConfig_Forget(nullptr);
    Skarrow_AdConfig_set_Identifiers(Text("AdConfigIos.SupersonicAppKey=mediation-key"), nullptr);
    Skarrow_MediationVideoAdapter_t* video = Skarrow_MediationVideoAdapter_get_Instance(nullptr);
    auto* provider = reinterpret_cast<Skarrow_VideoAdProvider_t*>(video);
    EXPECT_EQ(Skarrow_MediationVideoAdapter_get_Priority(video, nullptr), 3);
    EXPECT_EQ(Skarrow_MediationVideoAdapter_get_Weight(video, nullptr), 50);
    Skarrow_VideoAdProvider_add_Loaded(provider, SkarrowTests_VideoProbe_Provider(Text("loaded"), nullptr), nullptr);
    Skarrow_VideoAdProvider_add_Unavailable(provider, SkarrowTests_VideoProbe_Provider(Text("unavailable"), nullptr),
                                            nullptr);
    Skarrow_VideoAdProvider_add_Started(provider, SkarrowTests_VideoProbe_Provider(Text("started"), nullptr), nullptr);
    Skarrow_VideoAdProvider_add_Rewarded(provider, SkarrowTests_VideoProbe_Provider(Text("rewarded"), nullptr), nullptr);
    Skarrow_VideoAdProvider_add_Closed(provider, SkarrowTests_VideoProbe_Provider(Text("closed"), nullptr), nullptr);
    ASSERT_TRUE(Skarrow_MediationVideoAdapter_Initialize(video, nullptr));
    EXPECT_EQ(Frame(), "");

    // The poll count is read at each Load, so the test can change it between the two parts without
    // starting the provider again.
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("SupersonicVideoPolls"),
                                    Text("0"), nullptr);
    Skarrow_MediationVideoAdapter_Load(video, nullptr);
    std::string calls = Frame();
    EXPECT_EQ(calls, "unavailable;");
    EXPECT_FALSE(Skarrow_MediationVideoAdapter_get_IsPolling(video, nullptr));

    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("SupersonicVideoPolls"),
                                    Text("5"), nullptr);
    Skarrow_MediationVideoAdapter_Load(video, nullptr);
    // If this call started a second poll, two "loaded;" entries could follow where one is
    // expected.
    Skarrow_MediationVideoAdapter_Load(video, nullptr);
    EXPECT_TRUE(Skarrow_MediationVideoAdapter_get_IsPolling(video, nullptr));
    fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, true, 0);
    calls.clear();
    // The next poll comes a second of real time later.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Many frames pass within one second, and the first of them already delivers the availability.
    // That alone records nothing, as the provider raises Loaded only when its poll finds the
    // video; the loop stops at the first frame with an event.
    while (calls.empty() && std::chrono::steady_clock::now() < end)
        calls += Frame();
    EXPECT_EQ(calls, "loaded;");

    fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", false, false, false, "coins", 1});
    ASSERT_TRUE(Skarrow_MediationVideoAdapter_Show(video, nullptr));
    calls.clear();
    for (int32_t i = 0; i < 5; ++i)
        calls += Frame();
    // The probe for provider events records the name alone, so the reward appears without "coins".
    // Rewarded has to precede Closed, and the two frames left over must add nothing.
    EXPECT_EQ(calls, "started;rewarded;closed;");
    Skarrow_AdConfig_Forget(nullptr);
    Skarrow_AdConfig_set_Identifiers(nullptr, nullptr);
}
} // namespace SupersonicAdsTesting
