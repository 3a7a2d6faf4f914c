// The keyed network's rewarded-video provider in the running engine over the keyed bridge, on a
// clock the tests move: the wait limit, the reward before the dismissal, the system versions that
// keep it out, the load time less the paused time in half seconds, the two keyed adapters that each
// hear only their own key, and the video manager that makes it from its name.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/KeyedInterstitialBridge.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/InMobiInterstitialProvider.h"
#include "Skarrow/InMobiVideoProvider.h"
#include "Skarrow/InmobiAds.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "SkarrowTests/AdEventProbe.h"
#include "SkarrowTests/InterstitialProbe.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "SkarrowTests/VideoProbe.h"
#include "mscorlib/Action.h"

namespace InMobiVideoTesting
{
// Namespace scope is needed because the engine is handed a plain function pointer, which can carry
// no state of its own. Time stands still unless SetUp or a test assigns this value.
double g_InMobiClock = 0.0;
double InMobiClock()
{
    return g_InMobiClock;
}

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// One text of key=value pairs parted by commas. The three literals join into one string, so each
// comma must stand inside its literal. Tests depend on two of the values: account-1 comes back in
// the "init account-1" SDK call and 2002 as the video placement.
constexpr const char* kConfigured = "AdConfigIos.InMobiAccountId=account-1,"
                                    "AdConfigIos.InMobiInterstitialPlacementId=1431975,"
                                    "AdConfigIos.InMobiVideoPlacementId=2002";

// The handlers attached in SetUp write their names into one shared record, and TakeCalls reads and
// empties it, so an expected text such as "started;rewarded;closed;" holds the exact order of
// events since the previous read. Nothing advances by itself: Frames moves the bridge and the
// engine, and a test moves the clock.
class InMobiVideoTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The start value and the clock function are in place before the engine's own set-up runs,
        // so no engine time is read from another source first. TearDown goes the other way round
        // and gives the clock back after the engine is down.
        g_InMobiClock = 500.0;
        TimeManager::SetClock(&InMobiClock);
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        SkarrowTestAgeGate::Lift();
        Configure(kConfigured);
        Skarrow_InmobiAds_ResetForTests(nullptr);
        Skarrow_InMobiVideoProvider_ResetForTests(nullptr);
        Skarrow_InMobiInterstitialProvider_ResetForTests(nullptr);
        SkarrowTests_ScriptedDevice_Install(nullptr);
        fakeads::Reset();
        bridge::ClearBridgeLogLines();
        // Recording starts and the call record is emptied before the handlers are attached, so
        // leftovers of an earlier test cannot appear in the first expectation.
        SkarrowAnalyticsRecording::Start();
        SkarrowTestRecord::Calls().clear();
        // The provider is fetched after its reset. A reset drops the handlers along with the old
        // state, so handlers attached before it would stay silent; a test that resets the provider
        // again has to attach its own.
        Skarrow_VideoAdProvider_t* base = Base();
        Skarrow_InMobiVideoProvider_set_Name(Provider(), Text("InMobi"), nullptr);
        Skarrow_VideoAdProvider_add_Loaded(base, Named("loaded"), nullptr);
        Skarrow_VideoAdProvider_add_Unavailable(base, Named("unavailable"), nullptr);
        Skarrow_VideoAdProvider_add_Started(base, Named("started"), nullptr);
        Skarrow_VideoAdProvider_add_Closed(base, Named("closed"), nullptr);
        Skarrow_VideoAdProvider_add_Rewarded(base, Named("rewarded"), nullptr);
        // The failure event carries a text besides the provider, so it needs the other probe,
        // which writes the text in parentheses. An empty text is recorded as "failed();".
        Skarrow_VideoAdProvider_add_Failed(base, SkarrowTests_VideoProbe_ProviderText(Text("failed"), nullptr),
                                           nullptr);
    }
    void TearDown() override
    {
        // The managed resets come before the base TearDown because they call into the engine,
        // which must still be running.
        Skarrow_InMobiVideoProvider_ResetForTests(nullptr);
        Skarrow_InMobiInterstitialProvider_ResetForTests(nullptr);
        Skarrow_InmobiAds_ResetForTests(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        // Settings such as a wait limit of "0" or the provider list belong to one shared instance
        // and would otherwise change the next test.
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        fakeads::Reset();
        bridge::ClearBridgeLogLines();
        Configure("");
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // Replaces the whole identifier text and does not merge: after a call with the account alone,
    // the video placement is no longer configured. Forget follows the new text so that the next
    // question is answered from it, which lets a test change the configuration midway.
    static void Configure(const char* identifiers)
    {
        Skarrow_AdConfig_set_Identifiers(Text(identifiers), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
    }
    static Skarrow_InMobiVideoProvider_t* Provider() { return Skarrow_InMobiVideoProvider_get_Instance(nullptr); }
    // A cast, not a lookup: the base pointer has the same address as the provider, so comparing it
    // with what the manager returns checks that both are one object.
    static Skarrow_VideoAdProvider_t* Base() { return reinterpret_cast<Skarrow_VideoAdProvider_t*>(Provider()); }
    static System_Action_1_Skarrow_VideoAdProvider_t* Named(const char* name)
    {
        return SkarrowTests_VideoProbe_Provider(Text(name), nullptr);
    }
    // The limit goes in as text, the way an online setting arrives. Tests that don't call this run
    // with the provider's default limit.
    static void WaitLimit(const char* seconds)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("InMobiVideoWaitSeconds"),
                                        Text(seconds), nullptr);
    }
    // Each step ends one bridge turn and then runs one engine frame, so the two alternate instead
    // of all turns coming first. The test clock does not move here: a wait that spans many frames
    // still measures zero seconds unless the test adds time.
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            bridge::EndRunLoopTurn();
            RunFrames(1);
        }
    }
    // Swapping with an empty string both returns and clears the record, so a second call straight
    // after gives "".
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // Picks the load-time events out of everything recorded, in the order they came. It does not
    // clear them; a new Start of the recording does.
    static std::vector<std::string> LoadTimeEvents()
    {
        std::vector<std::string> events;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("VideoAdLoadTime") != std::string::npos)
                events.push_back(event);
        return events;
    }
    static void Load() { Skarrow_InMobiVideoProvider_Load(Provider(), nullptr); }
    static bool Show() { return Skarrow_InMobiVideoProvider_Show(Provider(), nullptr); }
    static bool Available() { return Skarrow_InMobiVideoProvider_IsAvailable(nullptr); }
};

TEST_F(InMobiVideoTest, BeforeInitializeALoadFailsAtOnceWithAnEmptyText)
{
    // No frame runs between the load and the check, so the failure must be raised inside Load
    // itself.
    Load();
    EXPECT_EQ(TakeCalls(), "failed();");
    EXPECT_TRUE(KeyedInterstitialStandIn::SdkCalls().empty());
    EXPECT_FALSE(Show());
    ASSERT_TRUE(Skarrow_InMobiVideoProvider_Initialize(Provider(), nullptr));
    // The second call also answers true but must not start the SDK again, hence the single "init
    // account-1" below.
    ASSERT_TRUE(Skarrow_InMobiVideoProvider_Initialize(Provider(), nullptr));
    EXPECT_EQ(KeyedInterstitialStandIn::SdkCalls(), (std::vector<std::string>{"init account-1"}));
}

// With no wait allowed the ad that is not ready at once is unavailable right after the request.
TEST_F(InMobiVideoTest, AWaitLimitOfZeroRaisesUnavailableAtOnce)
{
    // The limit is set before the load, so the wait that Load begins is already under it.
    WaitLimit("0");
    ASSERT_TRUE(Skarrow_InMobiVideoProvider_Initialize(Provider(), nullptr));
    Load();
    EXPECT_EQ(TakeCalls(), "unavailable;");
    EXPECT_FALSE(Skarrow_InMobiVideoProvider_get_IsWaiting(Provider(), nullptr));
    // The request did go out before the provider gave up: the network knows the configured
    // placement 2002 under the video's key.
    EXPECT_EQ(KeyedInterstitialStandIn::PlacementOf("InMobiVideo"), 2002);
    EXPECT_TRUE(LoadTimeEvents().empty()) << "a wait that gave up reports no load time";
}

TEST_F(InMobiVideoTest, TheCachedAnswerEndsTheWaitAndASecondLoadWhileWaitingAsksNothing)
{
    ASSERT_TRUE(Skarrow_InMobiVideoProvider_Initialize(Provider(), nullptr));
    Load();
    // A load during a wait joins that wait. If it started another one, the record or the load-time
    // events below could show two entries instead of one.
    Load();
    EXPECT_TRUE(Skarrow_InMobiVideoProvider_get_IsWaiting(Provider(), nullptr));
    Frames(3);
    EXPECT_EQ(TakeCalls(), "loaded;");
    EXPECT_FALSE(Skarrow_InMobiVideoProvider_get_IsWaiting(Provider(), nullptr));
    EXPECT_EQ(LoadTimeEvents().size(), 1u);
    // Ending the wait does not use up the ad; it stays ready until it is shown.
    EXPECT_TRUE(Skarrow_InMobiVideoProvider_get_IsReady(Provider(), nullptr));
}

TEST_F(InMobiVideoTest, ARewardThenTheDismissalGiveRewardedThenClosed)
{
    ASSERT_TRUE(Skarrow_InMobiVideoProvider_Initialize(Provider(), nullptr));
    Load();
    Frames(3);
    ASSERT_EQ(TakeCalls(), "loaded;");
    ASSERT_TRUE(Show());
    Frames(10);
    // The default script sends the reward before the dismissal, and both reach the handlers in
    // that order.
    EXPECT_EQ(TakeCalls(), "started;rewarded;closed;");
    // A show without the reward's event closes without a reward.
    Load();
    Frames(3);
    ASSERT_EQ(TakeCalls(), "loaded;");
    // Starts from the default show script and empties just the reward, so the show and the
    // dismissal still happen. Closed must therefore not be taken as proof of a reward.
    fakeads::ShowScript noReward;
    noReward.reward.clear();
    fakeads::ScriptShow(KeyedInterstitialStandIn::Network("InMobiVideo"), noReward);
    ASSERT_TRUE(Show());
    Frames(10);
    EXPECT_EQ(TakeCalls(), "started;closed;");
}

TEST_F(InMobiVideoTest, OldSystemsKeepTheProviderOut)
{
    struct Case
    {
        int32_t platform;
        const char* version;
        int32_t apiLevel;
        bool available;
    };
    // On platform 8 the leading number of the version decides, compared as a number: "10.3.1"
    // gives 10 and passes, though as text "10" sorts before "8". Blanks around the number are
    // ignored, so " 7 .1" is 7 and is refused, while a text without a number, empty or "beta",
    // passes. On platform 11 level 15 is refused and 16 passes, but "4.4" is refused even at level
    // 19.
    const Case cases[] = {{8, "7.1.2", -1, false}, {8, "8.0", -1, true},  {8, "10.3.1", -1, true},
                          {8, "", -1, true},       {8, "beta", -1, true}, {8, " 7 .1", -1, false},
                          {11, "", 15, false},     {11, "", 16, true},    {11, "4.4", 19, false}};
    // These are the scripted device's static fields, so a write shows in the very next IsAvailable
    // call without a new provider or a reset.
    auto* facts = SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"));
    for (const Case& c : cases)
    {
        SetRuntimePlatformForTests(c.platform);
        facts->OSVersion = Text(c.version);
        facts->ApiLevel = c.apiLevel;
        EXPECT_EQ(Available(), c.available) << c.platform << " '" << c.version << "' " << c.apiLevel;
    }
    // Back to a platform and version that pass, so a refusal in the loop below can come from
    // nothing but the identifiers.
    SetRuntimePlatformForTests(8);
    facts->OSVersion = Text("9.0");
    // Each text leaves out one half of the pair, first the video placement, then the account; one
    // without the other is not enough.
    for (const char* identifiers : {"AdConfigIos.InMobiAccountId=account-1", "AdConfigIos.InMobiVideoPlacementId=5"})
    {
        Configure(identifiers);
        EXPECT_FALSE(Available()) << identifiers;
    }
}

// The time from the wait's start to the network's answer less the pause, in half seconds with
// halves to the even step: 3.3 s with 1 s paused is 2.3 s, reported 2.5; 1.25 s is 2.5 half
// seconds, reported as the even 2 of them.
TEST_F(InMobiVideoTest, TheLoadTimeLessThePauseIsReportedInHalfSeconds)
{
    // The three spans are added to the clock in turn, with OnPause and OnResume around the middle
    // one. The reported text must match to the character: one second is "1", not "1.0".
    struct Case
    {
        double beforePause;
        double paused;
        double afterPause;
        const char* reported;
    };
    ASSERT_TRUE(Skarrow_InMobiVideoProvider_Initialize(Provider(), nullptr));
    // Each row rules out a mistake. Counting the pause in the first would give 3.3 s, 6.6 half
    // seconds, rounded to 7 and reported as "3.5". Rounding halves up in the second would make 2.5
    // half seconds into 3, reported as "1.5".
    for (const Case& c : {Case{1.0, 1.0, 1.3, "2.5"}, Case{1.25, 0.0, 0.0, "1"}})
    {
        // Restarting the recording in each round drops the previous round's event, so exactly one
        // is expected every time.
        SkarrowAnalyticsRecording::Start();
        // Whole seconds at the start, so the float real time holds the measure exactly.
        g_InMobiClock = double(int64_t(g_InMobiClock) + 10);
        fakeads::LoadScript late;
        // The delay keeps the answer from arriving before the clock has been moved and the pause
        // has ended. The four frames below cover it and add no time, so the measure is exactly the
        // sum of the row.
        late.delayFrames = 2;
        fakeads::ScriptLoad(KeyedInterstitialStandIn::Network("InMobiVideo"), late);
        Load();
        g_InMobiClock += c.beforePause;
        Skarrow_InMobiVideoProvider_OnPause(Provider(), nullptr);
        g_InMobiClock += c.paused;
        Skarrow_InMobiVideoProvider_OnResume(Provider(), nullptr);
        g_InMobiClock += c.afterPause;
        Frames(4);
        EXPECT_EQ(TakeCalls(), "loaded;") << c.reported;
        const std::vector<std::string> events = LoadTimeEvents();
        ASSERT_EQ(events.size(), 1u) << c.reported;
        EXPECT_NE(events[0].find(std::string("\"InMobiReadySeconds\":\"") + c.reported + "\""), std::string::npos)
            << events[0];
        // The shown ad leaves the bridge's cache, so the next load caches anew.
        ASSERT_TRUE(Show());
        Frames(10);
        // Throws away the show's events, so that the next round's "loaded;" stands alone.
        TakeCalls();
    }
}

// One callback for one key reaches the handlers of both keyed adapters; each acts on its own key.
TEST_F(InMobiVideoTest, BothKeyedAdaptersHearEveryKeyAndEachActsOnItsOwn)
{
    auto* interstitial = Skarrow_InMobiInterstitialProvider_get_Instance(nullptr);
    auto* interstitialBase = reinterpret_cast<Skarrow_InterstitialProvider_t*>(interstitial);
    Skarrow_InterstitialProvider_add_AdCached(
        interstitialBase, SkarrowTests_InterstitialProbe_Handler(Text("interstitialCached"), nullptr), nullptr);
    // The interstitial starts first and the video second, so the video's Initialize must answer
    // true even though the SDK is already running.
    Skarrow_InMobiInterstitialProvider_Initialize(interstitial, nullptr);
    ASSERT_TRUE(Skarrow_InMobiVideoProvider_Initialize(Provider(), nullptr));
    EXPECT_EQ(KeyedInterstitialStandIn::SdkCalls(), (std::vector<std::string>{"init account-1"}))
        << "the wrapper starts once for both";
    Load();
    Frames(3);
    EXPECT_EQ(TakeCalls(), "loaded;");
    // The video's handlers are still attached here. Had the video taken this callback for its own,
    // a second "loaded;" would stand beside the interstitial's entry.
    Skarrow_InMobiInterstitialProvider_CacheAd(interstitial, nullptr);
    Frames(3);
    EXPECT_EQ(TakeCalls(), "interstitialCached(InMobi);");
    EXPECT_TRUE(Skarrow_InMobiVideoProvider_get_IsReady(Provider(), nullptr));
    Skarrow_InMobiInterstitialProvider_ShowAd(interstitial, nullptr);
    Frames(10);
    // The interstitial has a probe on AdCached alone, so its own show leaves no entry, and
    // anything in the record would have come from the video's handlers.
    EXPECT_EQ(TakeCalls(), "") << "the interstitial's show and dismissal are not the video's";
}

TEST_F(InMobiVideoTest, TheVideoManagerMakesTheProviderFromItsNameWhenConfigured)
{
    Skarrow_VideoAdsManager_ResetForTests(nullptr);
    Skarrow_VideoAdsManager_t* manager = Skarrow_VideoAdsManager_get_Instance(nullptr);
    Skarrow_VideoAdProvider_t* made = Skarrow_VideoAdsManager_GetOrCreateProvider(manager, Text("InMobi"), nullptr);
    // The manager hands out the provider's shared instance and not a second object, so state and
    // handlers set through Provider() apply to it as well.
    EXPECT_EQ(made, Base());
    EXPECT_EQ(Skarrow_InMobiVideoProvider_get_Priority(Provider(), nullptr), 3);
    EXPECT_EQ(Skarrow_InMobiVideoProvider_get_Weight(Provider(), nullptr), 50);
    Configure("");
    // A fresh manager holds no provider from the first half, so the null below is about making one
    // without identifiers.
    Skarrow_VideoAdsManager_ResetForTests(nullptr);
    EXPECT_EQ(Skarrow_VideoAdsManager_GetOrCreateProvider(Skarrow_VideoAdsManager_get_Instance(nullptr),
                                                          Text("InMobi"), nullptr),
              nullptr);
}

TEST_F(InMobiVideoTest, AManagerSessionGivesItsEventsInOrderAndOneReward)
{
    Skarrow_DebugFlags_Reset(nullptr);
    Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
    // The list names this one network, which leaves the manager no other to choose when it is
    // enabled.
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("VideoAdsProviders"),
                                    Text("InMobi"), nullptr);
    // Drops the handlers from SetUp. That is why the record below has "managerLoaded;" without a
    // "loaded;" beside it, and why three handlers are attached again.
    Skarrow_InMobiVideoProvider_ResetForTests(nullptr);
    Skarrow_VideoAdsManager_ResetForTests(nullptr);
    Skarrow_VideoAdsManager_t* manager = Skarrow_VideoAdsManager_get_Instance(nullptr);
    Skarrow_VideoAdsManager_add_AdLoaded(manager, SkarrowTests_AdEventProbe_Plain(Text("managerLoaded"), nullptr),
                                         nullptr);
    Skarrow_VideoAdsManager_Enable(manager, nullptr);
    Skarrow_VideoAdProvider_t* made = Skarrow_VideoAdsManager_get_CurrentProvider(manager, nullptr);
    ASSERT_EQ(made, Base());
    // Attached after Enable has picked the provider. The expected text further down has the
    // manager's "reward;" ahead of this probe's "rewarded;", so the order of attaching matters.
    Skarrow_VideoAdProvider_add_Started(made, Named("started"), nullptr);
    Skarrow_VideoAdProvider_add_Closed(made, Named("closed"), nullptr);
    Skarrow_VideoAdProvider_add_Rewarded(made, Named("rewarded"), nullptr);
    Skarrow_VideoAdsManager_RequestAd(manager, nullptr);
    Frames(3);
    EXPECT_EQ(TakeCalls(), "managerLoaded;");
    ASSERT_TRUE(Skarrow_VideoAdsManager_ShowAd(manager, SkarrowTests_AdEventProbe_Plain(Text("reward"), nullptr),
                                               nullptr));
    // Enough frames for the whole show and for the load that follows the close.
    Frames(12);
    // The reward before the close; the close asks for the next ad, which the network caches.
    EXPECT_EQ(TakeCalls(), "started;reward;rewarded;closed;managerLoaded;");
    // The next ad is loaded by now, but loading alone must not count as showing.
    EXPECT_FALSE(Skarrow_VideoAdsManager_get_IsShowing(manager, nullptr));
}
} // namespace InMobiVideoTesting
