// The video ad network's wrapper (hand-over variant with platform agents) in the running engine
// over the video ad bridge: one bridge start for two Inits, handlers added after Init never called,
// requests before Init logged and dropped, no agent off the served platforms, the inert Android
// agent, and the play options written as JSON.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/VideoAdBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/VungleAds.h"
#include "Skarrow/VungleVideoProvider.h"
#include "SkarrowTests/AdEventProbe.h"
#include "SkarrowTests/VideoProbe.h"
#include "mscorlib/Action.h"

namespace VungleAdsTesting
{
QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// Each test starts on platform 8 with the wrapper's static state reset. Two separate records show
// the result: the managed probe handlers append their labels to SkarrowTestRecord, while
// VideoAdStandIn lists what the bridge was asked to do. A test can therefore check what the
// subscribers heard and what the network was told independently.
class VungleAdsTest : public SkarrowEngineTest
{
protected:
    // The record and the bridge log are emptied last, so nothing written by the base set-up or by
    // the reset counts in a test.
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        Skarrow_VungleAds_ResetForTests(nullptr);
        bridge::ClearBridgeLogLines();
        SkarrowTestRecord::Calls().clear();
    }
    // The statics written by the tests, including the online setting and the ad identifiers of the
    // manager test, are cleared before the base class ends, because these calls still run managed
    // code. A new test that writes another static must clear it here as well.
    void TearDown() override
    {
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        Skarrow_AdConfig_set_Identifiers(Text(""), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
        Skarrow_VungleAds_ResetForTests(nullptr);
        bridge::ClearBridgeLogLines();
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // Swapping with an empty string hands the text out and empties the record in one step. Two
    // calls in one test therefore split the events into phases, as the manager session does before
    // and after ShowAd.
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // Counts the messages that contain the text, not the occurrences within one message, so a test
    // can demand an exact number of log lines.
    size_t Logged(const std::string& text) const
    {
        size_t count = 0;
        for (const CapturedLog& entry : m_Log.Messages())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(VungleAdsTest, InitTwiceStartsTheBridgeOnceAndAnswersTrueBothTimes)
{
    EXPECT_TRUE(Skarrow_VungleAds_Init(Text("app-1"), nullptr));
    EXPECT_TRUE(Skarrow_VungleAds_Init(Text("app-2"), nullptr));
    // The whole list is compared, so a second start would fail here, and so would a start with the
    // later identifier: "app-2" is answered with true but goes nowhere.
    EXPECT_EQ(VideoAdStandIn::SdkCalls(), (std::vector<std::string>{"init app-1"}));
    EXPECT_EQ(CountGameObjectsNamed("VungleIOSReceiver"), 1);
    EXPECT_TRUE(Skarrow_VungleAds_CheckInitialised(nullptr));
    EXPECT_TRUE(Skarrow_VungleAds_IsAdAvailable(nullptr));
}

TEST_F(VungleAdsTest, AHandlerAddedAfterInitIsNeverCalled)
{
    // These two are added before Init, which passes on the handlers present at that moment. The
    // one labelled "late" joins the event afterwards and misses the play, although the event is
    // the same.
    Skarrow_VungleAds_add_ViewFinished(SkarrowTests_AdEventProbe_Text(Text("early"), nullptr), nullptr);
    Skarrow_VungleAds_add_NoticeB(SkarrowTests_AdEventProbe_Plain(Text("start"), nullptr), nullptr);
    ASSERT_TRUE(Skarrow_VungleAds_Init(Text("app-1"), nullptr));
    Skarrow_VungleAds_add_ViewFinished(SkarrowTests_AdEventProbe_Text(Text("late"), nullptr), nullptr);
    Skarrow_VungleAds_PlayAd(nullptr);
    RunFrames(2);
    // An exact match, so "late(true);" anywhere in the record would fail the test. The argument
    // true comes from the finished view.
    EXPECT_EQ(TakeCalls(), "start;early(true);");
}

TEST_F(VungleAdsTest, RequestsBeforeInitLogAndReachNoBridge)
{
    Skarrow_VungleAds_PlayAd(nullptr);
    // Null options do no harm here because the request is dropped for want of an Init.
    Skarrow_VungleAds_PlayAdWithOptions(nullptr, nullptr);
    EXPECT_FALSE(Skarrow_VungleAds_IsAdAvailable(nullptr));
    // One line each for the plain play, the play with options and the question whether an ad is
    // available.
    EXPECT_EQ(Logged("VungleAds: the network is not initialised"), 3u);
    // The frames give an event that arrives late the chance to show up before the records are
    // checked for being empty.
    RunFrames(2);
    EXPECT_TRUE(VideoAdStandIn::SdkCalls().empty());
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(VungleAdsTest, OffTheServedPlatformsInitLeavesNoAgent)
{
    SetRuntimePlatformForTests(20);
    EXPECT_FALSE(Skarrow_VungleAds_IsSupported(nullptr));
    EXPECT_FALSE(Skarrow_VungleAds_Init(Text("app-1"), nullptr));
    EXPECT_EQ(Logged("VungleAds: the network has no agent for the platform 20"), 1u);
    EXPECT_EQ(CountGameObjectsNamed("VungleIOSReceiver"), 0);
    // Only the platform changes between the two attempts. If the failed Init had left a mark
    // behind, this one would be refused or skipped too.
    SetRuntimePlatformForTests(8);
    EXPECT_TRUE(Skarrow_VungleAds_Init(Text("app-1"), nullptr)) << "the next Init tries again";
}

// The Android agent starts nothing, so every Init asks it again; its receiver is made once.
TEST_F(VungleAdsTest, TheAndroidAgentIsInert)
{
    // The platform must be set before the first Init, since that is when the agent for it is
    // looked up.
    SetRuntimePlatformForTests(11);
    EXPECT_FALSE(Skarrow_VungleAds_Init(Text("app-1"), nullptr));
    EXPECT_FALSE(Skarrow_VungleAds_Init(Text("app-1"), nullptr));
    EXPECT_EQ(CountGameObjectsNamed("VungleAndroidReceiver"), 1);
    EXPECT_FALSE(Skarrow_VungleAds_IsAdAvailable(nullptr));
    EXPECT_TRUE(VideoAdStandIn::SdkCalls().empty());
}

TEST_F(VungleAdsTest, PlayOptionsReachTheBridgeAsJson)
{
    ASSERT_TRUE(Skarrow_VungleAds_Init(Text("app-1"), nullptr));
    // The options are the ones the provider itself supplies, not a set built for the test, so a
    // change to the provider's defaults shows up in the expected text below.
    Skarrow_VungleAds_PlayAdWithOptions(Skarrow_VungleVideoProvider_GetPlayOptions(nullptr), nullptr);
    // Only the last entry is compared, because the first one is the start made by Init.
    EXPECT_EQ(VideoAdStandIn::SdkCalls().back(), "play incentivized 1 orientations 24");
}

// The video manager makes the network's provider from its name and runs a whole session with it.
TEST_F(VungleAdsTest, AManagerSessionGivesItsEventsInOrderAndOneReward)
{
    SkarrowTestAgeGate::Lift();
    Skarrow_DebugFlags_Reset(nullptr);
    Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
    Skarrow_AdConfig_set_Identifiers(Text("AdConfigIos.VungleAppId=app-1"), nullptr);
    Skarrow_AdConfig_Forget(nullptr);
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("VideoAdsProviders"),
                                    Text("Vungle"), nullptr);
    // The reset comes after the settings are written, so the instance asked for next is made with
    // all of them in place.
    Skarrow_VideoAdsManager_ResetForTests(nullptr);
    Skarrow_VideoAdsManager_t* manager = Skarrow_VideoAdsManager_get_Instance(nullptr);
    // Subscribed before Enable, so a load reported as early as that would be recorded too.
    Skarrow_VideoAdsManager_add_AdLoaded(manager, SkarrowTests_AdEventProbe_Plain(Text("managerLoaded"), nullptr),
                                         nullptr);
    Skarrow_VideoAdsManager_Enable(manager, nullptr);
    Skarrow_VideoAdProvider_t* made = Skarrow_VideoAdsManager_get_CurrentProvider(manager, nullptr);
    ASSERT_NE(made, nullptr);
    // The provider's handlers and the manager's write to the same record, which is what makes the
    // order between the two visible.
    Skarrow_VideoAdProvider_add_Started(made, SkarrowTests_VideoProbe_Provider(Text("started"), nullptr), nullptr);
    Skarrow_VideoAdProvider_add_Closed(made, SkarrowTests_VideoProbe_Provider(Text("closed"), nullptr), nullptr);
    Skarrow_VideoAdProvider_add_Rewarded(made, SkarrowTests_VideoProbe_Provider(Text("rewarded"), nullptr), nullptr);
    Skarrow_VideoAdsManager_RequestAd(manager, nullptr);
    RunFrames(1);
    EXPECT_EQ(TakeCalls(), "managerLoaded;") << "the SDK has an ad cached from its start";
    // The callback given here records "reward", while the provider's own event records "rewarded".
    // Each must appear exactly once in the text compared below.
    ASSERT_TRUE(Skarrow_VideoAdsManager_ShowAd(manager, SkarrowTests_AdEventProbe_Plain(Text("reward"), nullptr),
                                               nullptr));
    RunFrames(3);
    // The close asks for the next ad, which the cached one answers at once; the reward after it.
    EXPECT_EQ(TakeCalls(), "started;managerLoaded;closed;reward;rewarded;");
    EXPECT_FALSE(Skarrow_VideoAdsManager_get_IsShowing(manager, nullptr));
}

// A subscription that comes between another's read of the list and its swap is kept with it.
TEST_F(VungleAdsTest, ASubscriptionBetweenTheReadAndTheSwapOfAnotherKeepsBoth)
{
    System_Action_1_String_t* first = SkarrowTests_AdEventProbe_Text(Text("first"), nullptr);
    System_Action_1_String_t* second = SkarrowTests_AdEventProbe_Text(Text("second"), nullptr);
    auto* facade = Skarrow_VungleAds_Statics(GameClass("VungleAds"));
    int32_t attempts = 0;
    // Swap gives the function the list it has read and stores the result only if the field still
    // holds that list; otherwise it calls the function again. Here the first call sees no handlers
    // and adds "second" behind Swap's back, so its result is thrown away. The second call sees
    // "second" and appends "first", which is the order expected at the end.
    SkarrowEvents::Swap(facade->viewFinished,
                        [&](QorvDelegate* seen)
                        {
                            // The interruption happens on the first call only. On every call it
                            // would change the list each time and the swap would never succeed.
                            if (attempts++ == 0)
                                Skarrow_VungleAds_add_ViewFinished(second, nullptr);
                            return qorv::codegen::CombineDelegates(seen, reinterpret_cast<QorvDelegate*>(first));
                        });
    EXPECT_EQ(attempts, 2) << "the first swap saw a list that had changed";
    ASSERT_TRUE(Skarrow_VungleAds_Init(Text("app-1"), nullptr));
    Skarrow_VungleAds_PlayAd(nullptr);
    RunFrames(2);
    EXPECT_EQ(TakeCalls(), "second(true);first(true);");
}
} // namespace VungleAdsTesting
