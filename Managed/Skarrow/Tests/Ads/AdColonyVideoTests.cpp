// The zone network's video wrapper (relay variant) and its rewarded-video provider in the running
// engine over the zone bridge, on a clock the tests move: the close that raises two events in one
// delivery, the first configuration kept, the not-configured refusals, the wait limit, one duration
// for two loaded events, the load time less the pause in half seconds, the application id tested
// first, and a session of the video manager with the provider.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/InterstitialAdBridges.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdColonyPlugin.h"
#include "Skarrow/AdColonyVideoProvider.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "SkarrowTests/AdEventProbe.h"
#include "SkarrowTests/VideoProbe.h"
#include "mscorlib/Action.h"

namespace AdColonyVideoTesting
{
double g_ZoneClock = 0.0;
// The time manager takes a plain function pointer, which can carry no state, so the value sits in
// a global.
double ZoneClock()
{
    return g_ZoneClock;
}

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// Both keys carry the prefix AdConfigIos, the configuration chosen for platform 8 with the age
// gate lifted and test ads off. Under another platform or a restricted gate a different prefix is
// looked up and these values are not found.
constexpr const char* kConfigured = "AdConfigIos.AdColonyAppId=app-1,AdConfigIos.AdColonyZoneId=zone-1";

class AdColonyTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The clock gets its start value and is installed before the engine starts, so no engine
        // time is read from another source. An earlier test may have moved the global, hence the
        // fresh 900.
        g_ZoneClock = 900.0;
        TimeManager::SetClock(&ZoneClock);
        SkarrowEngineTest::SetUp();
        // Platform and gate are set before the configuration is forgotten in Configure, so the
        // next choice of a configuration sees both.
        SetRuntimePlatformForTests(8);
        SkarrowTestAgeGate::Lift();
        Configure(kConfigured);
        Skarrow_AdColonyPlugin_ResetForTests(nullptr);
        Skarrow_AdColonyVideoProvider_ResetForTests(nullptr);
        ZoneStandIn::Reset();
        bridge::ClearBridgeLogLines();
        SkarrowAnalyticsRecording::Start();
        // Cleared last, so that calls recorded by the resets above do not show up in the first
        // expectation of a test.
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_AdColonyVideoProvider_ResetForTests(nullptr);
        Skarrow_AdColonyPlugin_ResetForTests(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        ZoneStandIn::Reset();
        bridge::ClearBridgeLogLines();
        Configure("");
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
        // Removed only after the engine's own teardown, the mirror of SetUp, so the engine runs on
        // one clock from start to end.
        TimeManager::SetClock(nullptr);
    }
    // The configuration is chosen once and then kept. Forgetting it after the text changes makes
    // the next use choose and read anew; without that a test could still see the identifiers of
    // the one before.
    static void Configure(const char* identifiers)
    {
        Skarrow_AdConfig_set_Identifiers(Text(identifiers), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
    }
    static void Setting(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), Text(value), nullptr);
    }
    // The bridge's turn ends before the engine frame runs, so what the bridge hands over at the
    // end of a turn can be delivered in the frame right after it. A count of 2 gives turn, frame,
    // turn, frame.
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            bridge::EndRunLoopTurn();
            RunFrames(1);
        }
    }
    // Swapping with an empty string returns the record and empties it in one step. Two takes in a
    // row therefore give the calls and then an empty text.
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // Counts log entries and not occurrences: an entry that holds the text twice still adds one.
    size_t Logged(const std::string& text) const
    {
        size_t count = 0;
        for (const CapturedLog& entry : m_Log.Messages())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    static QorvArray* Zones(const std::vector<const char*>& zones)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(zones.size()));
        for (size_t i = 0; i < zones.size(); ++i)
            qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) = Text(zones[i]);
        return array;
    }
    // VideoFinished carries a bool, so it needs the flag probe, which records finished(true) or
    // finished(false). The other events carry nothing and record their bare name.
    static void ProbeTheWrapper()
    {
        Skarrow_AdColonyPlugin_add_InitFinished(SkarrowTests_AdEventProbe_Plain(Text("init"), nullptr), nullptr);
        Skarrow_AdColonyPlugin_add_AdLoadedSuccess(SkarrowTests_AdEventProbe_Plain(Text("loaded"), nullptr), nullptr);
        Skarrow_AdColonyPlugin_add_AdLoadedFailed(SkarrowTests_AdEventProbe_Plain(Text("failed"), nullptr), nullptr);
        Skarrow_AdColonyPlugin_add_AdStarted(SkarrowTests_AdEventProbe_Plain(Text("started"), nullptr), nullptr);
        Skarrow_AdColonyPlugin_add_VideoFinished(SkarrowTests_AdEventProbe_Flag(Text("finished"), nullptr), nullptr);
        Skarrow_AdColonyPlugin_add_AdClosed(SkarrowTests_AdEventProbe_Plain(Text("closed"), nullptr), nullptr);
    }
};

// --- the wrapper --------------------------------------------------------------------------------

TEST_F(AdColonyTest, OneCloseRaisesVideoFinishedThenAdClosedInOneDelivery)
{
    Skarrow_AdColonyPlugin_Configure(Text("app-1"), Zones({"zone-1"}), nullptr);
    // The probes are added after Configure on purpose: init is still recorded, which shows that
    // the event comes in a later frame and not inside the Configure call.
    ProbeTheWrapper();
    Frames(2);
    EXPECT_EQ(TakeCalls(), "init;") << "a handler added after Configure runs";
    Skarrow_AdColonyPlugin_LoadVideoAd(Text("zone-1"), nullptr);
    Frames(2);
    EXPECT_EQ(TakeCalls(), "loaded;");
    ASSERT_TRUE(Skarrow_AdColonyPlugin_IsVideoAvailable(nullptr));
    Skarrow_AdColonyPlugin_PlayVideoAd(nullptr);
    std::vector<std::string> frames;
    // One entry per frame. If the finish and the close came in different frames, the entries would
    // be "finished(true);" and "closed;", and the search for the joined text, which compares whole
    // entries, would fail.
    for (int32_t i = 0; i < 6; ++i)
    {
        Frames(1);
        frames.push_back(TakeCalls());
    }
    EXPECT_NE(std::find(frames.begin(), frames.end(), "started;"), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "finished(true);closed;"), frames.end())
        << "both events of the close come in one frame";
}

TEST_F(AdColonyTest, ASecondConfigureKeepsTheFirstZones)
{
    Skarrow_AdColonyPlugin_Configure(Text("app-1"), Zones({"zone-1", "zone-2"}), nullptr);
    Skarrow_AdColonyPlugin_Configure(Text("app-2"), Zones({"zone-3"}), nullptr);
    EXPECT_EQ(Logged("AdColonyPlugin: the zone ad network is configured already"), 1u);
    // The whole list is compared, so the refused second call must neither reach the network nor
    // add zone-3. The receiver count below shows that it makes no second receiver object either.
    EXPECT_EQ(ZoneStandIn::SdkCalls(), (std::vector<std::string>{"configure app-1 zone-1 zone-2"}));
    EXPECT_EQ(CountGameObjectsNamed("AdColonyBridgeReceiver"), 1);
}

TEST_F(AdColonyTest, BeforeConfigureEveryCallLogsAndDoesNothing)
{
    Skarrow_AdColonyPlugin_LoadVideoAd(Text("zone-1"), nullptr);
    Skarrow_AdColonyPlugin_PlayVideoAd(nullptr);
    EXPECT_FALSE(Skarrow_AdColonyPlugin_IsVideoAvailable(nullptr));
    // Three entries for three calls: the availability question logs as well as answering false.
    EXPECT_EQ(Logged("AdColonyPlugin: the zone ad network is not configured"), 3u);
    EXPECT_TRUE(ZoneStandIn::SdkCalls().empty());
    // These platforms count as supported, yet Configure reaches no network call on them and does
    // not finish initialization. The refusal logged for platform 20 is counted once over the whole
    // test, so it also proves that these three do not log it.
    for (int32_t platform : {0, 7, 11})
    {
        SetRuntimePlatformForTests(platform);
        EXPECT_TRUE(Skarrow_AdColonyPlugin_IsSupported(nullptr)) << platform;
        Skarrow_AdColonyPlugin_Configure(Text("app-1"), Zones({"zone-1"}), nullptr);
    }
    SetRuntimePlatformForTests(20);
    Skarrow_AdColonyPlugin_Configure(Text("app-1"), Zones({"zone-1"}), nullptr);
    EXPECT_EQ(Logged("AdColonyPlugin: the zone ad network does not serve this platform"), 1u);
    EXPECT_TRUE(ZoneStandIn::SdkCalls().empty());
    EXPECT_FALSE(Skarrow_AdColonyPlugin_CheckInitialized(nullptr));
}

// --- the provider -------------------------------------------------------------------------------

class AdColonyProviderTest : public AdColonyTest
{
protected:
    void SetUp() override
    {
        AdColonyTest::SetUp();
        // The probes go on the instance that exists now. A test that resets the provider gets a
        // new instance without them and has to add its own.
        Probe(Base());
        Skarrow_AdColonyVideoProvider_set_Name(Provider(), Text("AdColony"), nullptr);
    }
    // Failed passes a text along with the provider and so takes the probe made for two arguments.
    static void Probe(Skarrow_VideoAdProvider_t* base)
    {
        Skarrow_VideoAdProvider_add_Loaded(base, Named("loaded"), nullptr);
        Skarrow_VideoAdProvider_add_Unavailable(base, Named("unavailable"), nullptr);
        Skarrow_VideoAdProvider_add_Started(base, Named("started"), nullptr);
        Skarrow_VideoAdProvider_add_Closed(base, Named("closed"), nullptr);
        Skarrow_VideoAdProvider_add_Rewarded(base, Named("rewarded"), nullptr);
        Skarrow_VideoAdProvider_add_Failed(base, SkarrowTests_VideoProbe_ProviderText(Text("failed"), nullptr),
                                           nullptr);
    }
    static Skarrow_AdColonyVideoProvider_t* Provider() { return Skarrow_AdColonyVideoProvider_get_Instance(nullptr); }
    // The cast relies on the managed object layout, in which the fields of the base class come
    // first.
    static Skarrow_VideoAdProvider_t* Base() { return reinterpret_cast<Skarrow_VideoAdProvider_t*>(Provider()); }
    static System_Action_1_Skarrow_VideoAdProvider_t* Named(const char* name)
    {
        return SkarrowTests_VideoProbe_Provider(Text(name), nullptr);
    }
    static void Start()
    {
        Skarrow_AdColonyVideoProvider_Initialize(Provider(), nullptr);
        Frames(2);
        ASSERT_TRUE(Skarrow_AdColonyVideoProvider_get_IsInitialized(Provider(), nullptr));
    }
    static void Load() { Skarrow_AdColonyVideoProvider_Load(Provider(), nullptr); }
    // A new video manager whose one provider is the zone network's.
    static Skarrow_VideoAdsManager_t* NewZoneManager()
    {
        // Flags, device category and provider list are set before the manager is made, so it finds
        // them whether it reads them at creation or later. Both resets come before get_Instance,
        // which would otherwise return the manager of an earlier use. The provider reset also
        // drops the instance that SetUp probed.
        Skarrow_DebugFlags_Reset(nullptr);
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
        Setting("VideoAdsProviders", "AdColony");
        Skarrow_AdColonyVideoProvider_ResetForTests(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        return Skarrow_VideoAdsManager_get_Instance(nullptr);
    }
    // Keeps the load-time events in the order recorded and leaves out other analytics, so tests
    // can check their number.
    static std::vector<std::string> LoadTimeEvents()
    {
        std::vector<std::string> events;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("VideoAdLoadTime") != std::string::npos)
                events.push_back(event);
        return events;
    }
};

TEST_F(AdColonyProviderTest, AWaitLimitOfZeroGivesUnavailableAtOnce)
{
    Setting("AdColonyVideoWaitSeconds", "0");
    Start();
    Load();
    // No frame runs between Load and this check, so the answer must come inside the Load call
    // itself.
    EXPECT_EQ(TakeCalls(), "unavailable;");
    EXPECT_FALSE(Skarrow_AdColonyVideoProvider_get_IsWaiting(Provider(), nullptr));
    EXPECT_TRUE(LoadTimeEvents().empty());
}

// The manager asks again while the network configures itself: one set of handlers, one configure.
TEST_F(AdColonyProviderTest, InitializeTwiceBeforeTheConfigurationFinishesHooksOnce)
{
    // False while the configuration is still pending, for the first call and the repeated one
    // alike.
    EXPECT_FALSE(Skarrow_AdColonyVideoProvider_Initialize(Provider(), nullptr));
    EXPECT_FALSE(Skarrow_AdColonyVideoProvider_Initialize(Provider(), nullptr));
    EXPECT_EQ(Logged("configured already"), 0u);
    // A load before the configuration finished is asked again when it finishes.
    Load();
    Frames(4);
    // A second set of handlers would record "loaded;loaded;" here. The network's list below
    // likewise holds one configure followed by one request, so the early Load is sent only after
    // the configuration and only once.
    EXPECT_EQ(TakeCalls(), "loaded;");
    EXPECT_EQ(ZoneStandIn::SdkCalls(), (std::vector<std::string>{"configure app-1 zone-1", "requestInterstitial zone-1"}));
}

TEST_F(AdColonyProviderTest, ASecondLoadedEventRaisesLoadedWithoutASecondDuration)
{
    Start();
    Load();
    Frames(2);
    EXPECT_EQ(TakeCalls(), "loaded;");
    // Sends the message straight to the receiver object, as if the network had reported the same
    // load again. No Load precedes it, so no new wait was started whose duration could be
    // reported.
    VexelSendMessage("AdColonyBridgeReceiver", "_callback_onAdLoadedSuccess", "");
    Frames(1);
    EXPECT_EQ(TakeCalls(), "loaded;");
    EXPECT_EQ(LoadTimeEvents().size(), 1u);
}

TEST_F(AdColonyProviderTest, TheLoadTimeLessThePauseIsReportedInHalfSeconds)
{
    struct Case
    {
        double beforePause;
        double paused;
        double afterPause;
        const char* reported;
    };
    Start();
    // The first case lasts 3.3 seconds, less 1.0 paused leaves 2.3; doubled that is 4.6, rounded
    // 5, reported as 2.5. The second lasts 1.25, doubled 2.5, a tie that goes down to 2 and is
    // reported as 1.
    for (const Case& c : {Case{1.0, 1.0, 1.3, "2.5"}, Case{1.25, 0.0, 0.0, "1"}})
    {
        // Without an ad at hand the load has to wait for the network. The recording starts anew so
        // that each case counts only its own event.
        ZoneStandIn::ExpireCurrentAd();
        SkarrowAnalyticsRecording::Start();
        // Whole seconds at the start, so the float real time holds the measure exactly.
        g_ZoneClock = double(int64_t(g_ZoneClock) + 10);
        fakeads::LoadScript late;
        // The delay keeps the ad from arriving until frames run, and no frame runs before
        // Frames(4) below. Pause and resume thus both fall within the wait, and the frames add no
        // time, as the clock stands still during them.
        late.delayFrames = 2;
        fakeads::ScriptLoad(ZoneStandIn::kZoneNetwork, late);
        Load();
        g_ZoneClock += c.beforePause;
        Skarrow_AdColonyVideoProvider_OnPause(Provider(), nullptr);
        g_ZoneClock += c.paused;
        Skarrow_AdColonyVideoProvider_OnResume(Provider(), nullptr);
        g_ZoneClock += c.afterPause;
        Frames(4);
        EXPECT_EQ(TakeCalls(), "loaded;") << c.reported;
        const std::vector<std::string> events = LoadTimeEvents();
        ASSERT_EQ(events.size(), 1u) << c.reported;
        // The closing quote is part of the searched text, so an expected 1 does not match a
        // reported 1.5.
        EXPECT_NE(events[0].find(std::string("\"AdColonyReadySeconds\":\"") + c.reported + "\""), std::string::npos)
            << events[0];
        // The shown ad leaves the network, so the next load asks it anew.
        ASSERT_TRUE(Skarrow_AdColonyVideoProvider_Show(Provider(), nullptr));
        Frames(6);
        // Drops the events of the show, which would otherwise stand before "loaded;" in the next
        // case.
        TakeCalls();
    }
}

TEST_F(AdColonyProviderTest, AShownVideoIsStartedRewardedAndClosedAndAFalseResultRewardsNothing)
{
    Start();
    Load();
    Frames(2);
    ASSERT_EQ(TakeCalls(), "loaded;");
    ASSERT_TRUE(Skarrow_AdColonyVideoProvider_Show(Provider(), nullptr));
    Frames(6);
    EXPECT_EQ(TakeCalls(), "started;rewarded;closed;");
    // Called directly, with no video running: a false result must not raise Rewarded or any other
    // probed event.
    Skarrow_AdColonyVideoProvider_OnRewardResult(Provider(), false, nullptr);
    EXPECT_EQ(TakeCalls(), "");
    ZoneStandIn::ExpireCurrentAd();
    EXPECT_FALSE(Skarrow_AdColonyVideoProvider_Show(Provider(), nullptr)) << "no video available";
}

TEST_F(AdColonyProviderTest, AnEmptyApplicationIdKeepsTheProviderOut)
{
    EXPECT_TRUE(Skarrow_AdColonyVideoProvider_IsAvailable(nullptr));
    // The texts lack the application id, the zone id and both in turn, so neither id is enough
    // alone.
    for (const char* identifiers : {"AdConfigIos.AdColonyZoneId=zone-1", "AdConfigIos.AdColonyAppId=app-1", ""})
    {
        Configure(identifiers);
        EXPECT_FALSE(Skarrow_AdColonyVideoProvider_IsAvailable(nullptr)) << identifiers;
    }
    Configure(kConfigured);
    // The identifiers are complete again, but their prefix belongs to platform 8, and the wrapper
    // does not serve platform 20.
    SetRuntimePlatformForTests(20);
    EXPECT_FALSE(Skarrow_AdColonyVideoProvider_IsAvailable(nullptr));
}

TEST_F(AdColonyProviderTest, AManagerSessionGivesItsEventsInOrderAndOneReward)
{
    Skarrow_VideoAdsManager_t* manager = NewZoneManager();
    Skarrow_VideoAdsManager_add_AdLoaded(manager, SkarrowTests_AdEventProbe_Plain(Text("managerLoaded"), nullptr),
                                         nullptr);
    Skarrow_VideoAdsManager_Enable(manager, nullptr);
    Skarrow_VideoAdProvider_t* made = Skarrow_VideoAdsManager_get_CurrentProvider(manager, nullptr);
    // The handlers below are added to this object, so it must be the very instance that later
    // raises the events, not just one of the same kind.
    ASSERT_EQ(made, reinterpret_cast<Skarrow_VideoAdProvider_t*>(Skarrow_AdColonyVideoProvider_get_Instance(nullptr)));
    Skarrow_VideoAdProvider_add_Started(made, Named("started"), nullptr);
    Skarrow_VideoAdProvider_add_Closed(made, Named("closed"), nullptr);
    Skarrow_VideoAdProvider_add_Rewarded(made, Named("rewarded"), nullptr);
    Skarrow_VideoAdsManager_RequestAd(manager, nullptr);
    // The first request includes the network's configuration, so it gets more frames than a load
    // on a provider that is already initialized.
    Frames(5);
    EXPECT_EQ(TakeCalls(), "managerLoaded;");
    ASSERT_TRUE(Skarrow_VideoAdsManager_get_IsAdReady(manager, nullptr));
    // This handler is the caller's own reward, recorded as "reward". The provider's Rewarded event
    // is recorded as "rewarded", so the two can be told apart in the order below.
    ASSERT_TRUE(Skarrow_VideoAdsManager_ShowAd(manager, SkarrowTests_AdEventProbe_Plain(Text("reward"), nullptr),
                                               nullptr));
    Frames(8);
    // The reward before the close; the close asks for the next ad, which the shown one, still
    // current, answers at once, and the network's load answers again.
    EXPECT_EQ(TakeCalls(), "started;reward;rewarded;managerLoaded;closed;managerLoaded;");
    // The session must be over although the next ad is already loaded.
    EXPECT_FALSE(Skarrow_VideoAdsManager_get_IsShowing(manager, nullptr));
}

// A video the player closes before its end earns nothing: the wrapper raises VideoFinished(false),
// the provider no Rewarded and the manager neither the caller's reward nor the daily keys; the
// next video watched to its end pays once.
TEST_F(AdColonyProviderTest, AVideoClosedBeforeItsEndPaysNothing)
{
    Skarrow_VideoAdsManager_t* manager = NewZoneManager();
    Skarrow_VideoAdsManager_Enable(manager, nullptr);
    Skarrow_VideoAdProvider_t* made = Skarrow_VideoAdsManager_get_CurrentProvider(manager, nullptr);
    ASSERT_EQ(made, reinterpret_cast<Skarrow_VideoAdProvider_t*>(
                        Skarrow_AdColonyVideoProvider_get_Instance(nullptr)));
    Skarrow_VideoAdProvider_add_Closed(made, Named("closed"), nullptr);
    Skarrow_VideoAdProvider_add_Rewarded(made, Named("rewarded"), nullptr);
    // Wrapper and provider both record their close as "closed", which is why the expected texts
    // below hold it twice. The wrapper's probes are added after the provider hooked it, so the
    // provider's reaction to an event is recorded first: "reward;rewarded;" stands before
    // "finished(true);".
    ProbeTheWrapper();
    Skarrow_VideoAdsManager_RequestAd(manager, nullptr);
    Frames(5);
    TakeCalls();
    // The unpaid show comes first. A reward held back from it and paid late would then appear in
    // the second round, which allows exactly one.
    const struct
    {
        const char* reward;
        const char* calls;
    } shows[] = {{"", "finished(false);closed;closed;"},
                 {"reward", "reward;rewarded;finished(true);closed;closed;"}};
    for (const auto& show : shows)
    {
        SCOPED_TRACE(show.calls);
        // No new request is made between the rounds: the close of the first show has to bring the
        // next ad by itself.
        ASSERT_TRUE(Skarrow_VideoAdsManager_get_IsAdReady(manager, nullptr));
        fakeads::ShowScript script;
        script.reward = show.reward;
        script.started = false;
        fakeads::ScriptShow(ZoneStandIn::kZoneNetwork, script);
        ASSERT_TRUE(Skarrow_VideoAdsManager_ShowAd(
            manager, SkarrowTests_AdEventProbe_Plain(Text("reward"), nullptr), nullptr));
        Frames(8);
        // Each search starts again from the front until the name is gone, so repeated entries are
        // all cut. For example "started;finished(false);loaded;closed;closed;" becomes
        // "finished(false);closed;closed;".
        std::string calls = TakeCalls();
        // Only the close's events and the reward: the wrapper's start and the next loads are other tests'.
        for (const char* other : {"started;", "loaded;"})
            for (size_t at = calls.find(other); at != std::string::npos; at = calls.find(other))
                calls.erase(at, std::string(other).size());
        EXPECT_EQ(calls, show.calls);
        EXPECT_FALSE(Skarrow_VideoAdsManager_get_IsShowing(manager, nullptr));
    }
}
} // namespace AdColonyVideoTesting
