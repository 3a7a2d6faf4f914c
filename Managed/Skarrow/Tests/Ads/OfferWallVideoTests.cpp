// The offer-wall network's wrapper (relay variant with its connection state) and its video provider
// in the running engine over the offer-wall bridge, on a clock the tests move: the connection's
// states and their refusals, the relays that survive a failed connection, the wait limit, the load
// time less the pause in half seconds, the reward once per completed video, and a session of the
// video manager with the provider.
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
#include "Platform/Plugins/OfferWallVideoBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/OfferWallVideoProvider.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/TapjoyPlugin.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "SkarrowTests/AdEventProbe.h"
#include "SkarrowTests/VideoProbe.h"
#include "mscorlib/Action.h"

namespace OfferWallVideoTesting
{
// Seconds, moved by the tests alone. It lives outside the fixture because TimeManager is given a
// plain function, which has no object to read it from.
double g_OfferWallClock = 0.0;
double OfferWallClock()
{
    return g_OfferWallClock;
}

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

constexpr const char* kConfigured =
    "AdConfigIos.OfferWallValue1=app-1,AdConfigIos.OfferWallValue2=key-1,AdConfigIos.OfferWallValue3=video-1";

class OfferWallTest : public SkarrowEngineTest
{
protected:
    // The test clock goes in before the engine starts, so that start-up already reads 700. The
    // resets follow the engine's start because they run managed code.
    void SetUp() override
    {
        g_OfferWallClock = 700.0;
        TimeManager::SetClock(&OfferWallClock);
        SkarrowEngineTest::SetUp();
        // On platform 8 the wrapper connects; the off-platform test replaces it with 20, which
        // Init refuses.
        SetRuntimePlatformForTests(8);
        SkarrowTestAgeGate::Lift();
        Configure(kConfigured);
        Skarrow_TapjoyPlugin_ResetForTests(nullptr);
        Skarrow_OfferWallVideoProvider_ResetForTests(nullptr);
        bridge::ClearBridgeLogLines();
        SkarrowAnalyticsRecording::Start();
        SkarrowTestRecord::Calls().clear();
    }
    // The provider, the plugin and the manager keep static state, so they are reset while the
    // engine still runs; otherwise handlers and connection state would reach the next test.
    void TearDown() override
    {
        Skarrow_OfferWallVideoProvider_ResetForTests(nullptr);
        Skarrow_TapjoyPlugin_ResetForTests(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        bridge::ClearBridgeLogLines();
        Configure("");
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
        // The clock is given back last, so the engine's own tear-down still runs on test time.
        TimeManager::SetClock(nullptr);
    }
    static void Configure(const char* identifiers)
    {
        Skarrow_AdConfig_set_Identifiers(Text(identifiers), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
    }
    static void Setting(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), Text(value), nullptr);
    }
    // One count is a bridge run-loop turn followed by an engine frame. A connect answer arrives
    // within one count, a content load within three, and a whole video within eight.
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            bridge::EndRunLoopTurn();
            RunFrames(1);
        }
    }
    // The swap empties the shared record, so each expectation sees just the calls made since the
    // last take.
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    static void Init(const char* key = "key-1")
    {
        Skarrow_TapjoyPlugin_Init(Text("app-1"), Text(key), Text("video-1"), nullptr);
    }
    // 2 stands for no connection, both before the first Init and after a failed answer; 0 stands
    // for a connection under way.
    static int32_t State() { return Skarrow_TapjoyPlugin_get_ConnectionState(nullptr); }
    // Counts log entries that contain the text, not occurrences within an entry.
    size_t Logged(const std::string& text) const
    {
        size_t count = 0;
        for (const CapturedLog& entry : m_Log.Messages())
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

// --- the wrapper --------------------------------------------------------------------------------

TEST_F(OfferWallTest, OnlySuccessInItsLettersConnects)
{
    // The probe writes the answer's word and the connection as the handler finds it, for example
    // connect(Success:unconnected).
    Skarrow_TapjoyPlugin_add_OnConnect(SkarrowTests_AdEventProbe_TapjoyConnect(Text("connect"), nullptr), nullptr);
    EXPECT_EQ(State(), 2);
    for (const char* answer : {"Success", "", "fail"})
    {
        // The stand-in answers "success" or "fail"; other words come straight to the receiver.
        Init();
        // Each round can connect again only because the round before ended in state 2; Init is
        // refused while a connection is under way or made.
        EXPECT_EQ(State(), 0);
        VexelSendMessage("TapJoyIOSReceiver", "_callback_onConnect", answer);
        Frames(1);
        EXPECT_FALSE(Skarrow_TapjoyPlugin_IsConnected(nullptr)) << answer;
        EXPECT_EQ(State(), 2) << answer;
    }
    const std::string calls = TakeCalls();
    EXPECT_EQ(calls.find("connect(success:connected);"), 0u) << calls;
    EXPECT_NE(calls.find("connect(Success:unconnected);connect(success:connected);connect(:unconnected);"),
              std::string::npos)
        << calls;
    EXPECT_EQ(CountGameObjectsNamed("TapJoyIOSReceiver"), 1) << "a new connect reuses the receiver";
}

// A refused Init leaves the first connection alone: key-2 and key-3 never show up among the SDK
// calls.
TEST_F(OfferWallTest, InitTwiceWhileConnectingLogsOnceAndConnectsOnce)
{
    Init();
    Init("key-2");
    EXPECT_EQ(Logged("TapjoyPlugin: a connection is under way or made"), 1u);
    // The observers are registered before the connect call, so they are in place when its answer
    // comes.
    EXPECT_EQ(OfferWallStandIn::SdkCalls(), (std::vector<std::string>{"observers", "connect key-1 logging 0"}));
    Frames(2);
    EXPECT_TRUE(Skarrow_TapjoyPlugin_IsConnected(nullptr));
    Init("key-3");
    EXPECT_EQ(Logged("TapjoyPlugin: a connection is under way or made"), 2u) << "connected refuses too";
    EXPECT_EQ(OfferWallStandIn::SdkCalls().size(), 2u);
}

// The response handler is added before the failed connection and is not added again, so its later
// call proves that relays outlive the failure.
TEST_F(OfferWallTest, OperationsBeforeTheConnectionAreDroppedAndAFailedOneReconnects)
{
    Skarrow_TapjoyPlugin_add_OnFullScreenAdResponse(SkarrowTests_AdEventProbe_TapjoyText(Text("response"), nullptr),
                                                    nullptr);
    // The script covers one connect; the second Init below succeeds without a new one.
    OfferWallStandIn::ScriptConnect(false);
    Init();
    // Requests made while connecting are dropped, not kept for later: no response comes in the
    // three frames that follow.
    Skarrow_TapjoyPlugin_GetVideoAd(nullptr);
    Skarrow_TapjoyPlugin_ShowVideoAd(nullptr);
    Frames(3);
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_EQ(State(), 2);
    // The failure has put the state back to 2, which lets this Init through.
    Init("key-2");
    Frames(1);
    ASSERT_TRUE(Skarrow_TapjoyPlugin_IsConnected(nullptr));
    Skarrow_TapjoyPlugin_add_OnVideoAdCompleted(SkarrowTests_AdEventProbe_TapjoyNotice(Text("completed"), nullptr),
                                                nullptr);
    Skarrow_TapjoyPlugin_GetVideoAd(nullptr);
    Frames(3);
    EXPECT_EQ(TakeCalls(), "response(success);");
    Skarrow_TapjoyPlugin_ShowVideoAd(nullptr);
    Frames(8);
    EXPECT_EQ(TakeCalls(), "completed;") << "the completed video's handlers get no text";
    EXPECT_EQ(CountGameObjectsNamed("TapJoyIOSReceiver"), 1);
    // Index 2 follows "observers" and the connect with key-1, so the second connect did not
    // register the observers again.
    EXPECT_EQ(OfferWallStandIn::SdkCalls()[2], "connect key-2 logging 0");
}

TEST_F(OfferWallTest, OffTheServedPlatformsInitLogsAndStaysConnecting)
{
    // Replaces the platform that SetUp chose, before the first Init looks at it.
    SetRuntimePlatformForTests(20);
    EXPECT_FALSE(Skarrow_TapjoyPlugin_IsSupportedPlatform(nullptr));
    Init();
    EXPECT_TRUE(m_Log.Contains("TapjoyPlugin: the offer-wall network does not serve this platform: 20"));
    // Init leaves the state at connecting although no connect reached the SDK, so no answer will
    // come to move it on. Neither the observers nor the receiver object are made.
    EXPECT_EQ(State(), 0);
    EXPECT_TRUE(OfferWallStandIn::SdkCalls().empty());
    EXPECT_EQ(CountGameObjectsNamed("TapJoyIOSReceiver"), 0);
}

// --- the provider -------------------------------------------------------------------------------

class OfferWallProviderTest : public OfferWallTest
{
protected:
    // The base SetUp resets the provider first, so the name and the handlers go to the fresh
    // instance that the tests then use.
    void SetUp() override
    {
        OfferWallTest::SetUp();
        Skarrow_VideoAdProvider_t* base = Base();
        Skarrow_OfferWallVideoProvider_set_Name(Provider(), Text("Tapjoy"), nullptr);
        Skarrow_VideoAdProvider_add_Loaded(base, Named("loaded"), nullptr);
        Skarrow_VideoAdProvider_add_Unavailable(base, Named("unavailable"), nullptr);
        Skarrow_VideoAdProvider_add_Started(base, Named("started"), nullptr);
        Skarrow_VideoAdProvider_add_Closed(base, Named("closed"), nullptr);
        Skarrow_VideoAdProvider_add_Rewarded(base, Named("rewarded"), nullptr);
        // Failed carries a text besides the provider, so it needs a probe of its own; an empty
        // text is recorded as "failed()".
        Skarrow_VideoAdProvider_add_Failed(base, SkarrowTests_VideoProbe_ProviderText(Text("failed"), nullptr),
                                           nullptr);
    }
    // Fetched anew at each use, since ResetForTests replaces the instance and a kept pointer would
    // name the old one.
    static Skarrow_OfferWallVideoProvider_t* Provider() { return Skarrow_OfferWallVideoProvider_get_Instance(nullptr); }
    static Skarrow_VideoAdProvider_t* Base() { return reinterpret_cast<Skarrow_VideoAdProvider_t*>(Provider()); }
    static System_Action_1_Skarrow_VideoAdProvider_t* Named(const char* name)
    {
        return SkarrowTests_VideoProbe_Provider(Text(name), nullptr);
    }
    static void Connect()
    {
        Skarrow_OfferWallVideoProvider_Initialize(Provider(), nullptr);
        Frames(1);
        ASSERT_TRUE(Skarrow_OfferWallVideoProvider_get_IsReady(Provider(), nullptr));
    }
    static void Load() { Skarrow_OfferWallVideoProvider_Load(Provider(), nullptr); }
    static bool Show() { return Skarrow_OfferWallVideoProvider_Show(Provider(), nullptr); }
    // Matches both outcomes of a load: the event carries TapjoyReadySeconds after a success and
    // TapjoyFailedSeconds after a failure.
    static std::vector<std::string> LoadTimeEvents()
    {
        std::vector<std::string> events;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("VideoAdLoadTime") != std::string::npos)
                events.push_back(event);
        return events;
    }
};

// The connect answer makes the provider ready; a load asked for meanwhile starts then.
TEST_F(OfferWallProviderTest, TheConnectAnswerMakesTheProviderReadyAndStartsTheAskedLoad)
{
    // False means not ready yet: the connection has only begun, and InitState reads 1 until the
    // answer comes.
    EXPECT_FALSE(Skarrow_OfferWallVideoProvider_Initialize(Provider(), nullptr));
    EXPECT_EQ(Skarrow_OfferWallVideoProvider_get_InitState(Provider(), nullptr), 1);
    Load();
    EXPECT_EQ(TakeCalls(), "");
    // One frame brings the connect answer and three more the content, so four cover the load that
    // was waiting.
    Frames(4);
    EXPECT_EQ(TakeCalls(), "loaded;");
    EXPECT_TRUE(Skarrow_OfferWallVideoProvider_get_IsAvailable(Provider(), nullptr));
    // The key comes from the configured identifiers, not from an argument; index 0 is the
    // observers' registration.
    EXPECT_EQ(OfferWallStandIn::SdkCalls()[1], "connect key-1 logging 0");
}

// A failed connect fails the load; the next Initialize connects again over the same handlers.
TEST_F(OfferWallProviderTest, AFailedConnectFailsTheLoadAndTheNextInitializeConnectsAgain)
{
    OfferWallStandIn::ScriptConnect(false);
    Skarrow_OfferWallVideoProvider_Initialize(Provider(), nullptr);
    Load();
    Frames(1);
    EXPECT_EQ(TakeCalls(), "failed();");
    // Back at 0, the provider may be initialized again; at 1 it would still be waiting for an
    // answer.
    EXPECT_EQ(Skarrow_OfferWallVideoProvider_get_InitState(Provider(), nullptr), 0);
    Frames(3);
    EXPECT_EQ(TakeCalls(), "") << "the load asked for before the failure is gone";
    Connect();
    Load();
    Frames(3);
    // A single "loaded;" also shows that the second Initialize did not attach the provider's
    // handlers twice.
    EXPECT_EQ(TakeCalls(), "loaded;");
}

TEST_F(OfferWallProviderTest, AWaitLimitOfZeroGivesUnavailableAtOnce)
{
    // The limit is set before the load that reads it.
    Setting("TapjoyVideoWaitSeconds", "0");
    Connect();
    Load();
    // No frame runs between Load and this check, so Unavailable is raised inside Load itself.
    // Giving up this way reports no load time.
    EXPECT_EQ(TakeCalls(), "unavailable;");
    EXPECT_FALSE(Skarrow_OfferWallVideoProvider_get_IsWaiting(Provider(), nullptr));
    EXPECT_TRUE(LoadTimeEvents().empty());
    EXPECT_FALSE(Show()) << "nothing available";
}

// The measure is the time from Load to the answer less the time between OnPause and OnResume,
// rounded to the nearest half second.
TEST_F(OfferWallProviderTest, TheLoadTimeLessThePauseIsReportedInHalfSeconds)
{
    struct Case
    {
        double beforePause;
        double paused;
        double afterPause;
        const char* reported;
    };
    Connect();
    // First case: 1.0 + 1.0 + 1.3 = 3.3 s pass, less 1.0 paused leaves 2.3, reported as 2.5.
    // Second case: 1.25 lies midway between 1 and 1.5; it is 2.5 halves, which round to the even
    // 2, so "1" is reported.
    for (const Case& c : {Case{1.0, 1.0, 1.3, "2.5"}, Case{1.25, 0.0, 0.0, "1"}})
    {
        // Starts an empty recording, so the single event expected below belongs to this round.
        SkarrowAnalyticsRecording::Start();
        // Whole seconds at the start, so the float real time holds the measure exactly.
        g_OfferWallClock = double(int64_t(g_OfferWallClock) + 10);
        // The delay keeps the content from arriving before the clock has made all its jumps.
        fakeads::LoadScript late;
        late.delayFrames = 2;
        fakeads::ScriptLoad(OfferWallStandIn::kContentNetwork, late);
        Load();
        g_OfferWallClock += c.beforePause;
        Skarrow_OfferWallVideoProvider_OnPause(Provider(), nullptr);
        g_OfferWallClock += c.paused;
        Skarrow_OfferWallVideoProvider_OnResume(Provider(), nullptr);
        g_OfferWallClock += c.afterPause;
        // Frames do not move the test clock, so these four add nothing to the measured time.
        Frames(4);
        EXPECT_EQ(TakeCalls(), "loaded;") << c.reported;
        const std::vector<std::string> events = LoadTimeEvents();
        ASSERT_EQ(events.size(), 1u) << c.reported;
        EXPECT_NE(events[0].find(std::string("\"TapjoyReadySeconds\":\"") + c.reported + "\""), std::string::npos)
            << events[0];
        // Playing the video uses up the content, so the next round has to load afresh; its calls
        // are taken and dropped.
        ASSERT_TRUE(Show());
        Frames(8);
        TakeCalls();
    }
}

// One Rewarded per completed video, after its Closed; a close without the completion rewards nothing.
TEST_F(OfferWallProviderTest, ACompletedVideoRewardsOnceAfterItsClose)
{
    Connect();
    Load();
    Frames(3);
    ASSERT_EQ(TakeCalls(), "loaded;");
    ASSERT_TRUE(Show());
    EXPECT_FALSE(Show()) << "shown content is no longer available";
    Frames(8);
    EXPECT_EQ(TakeCalls(), "started;closed;rewarded;");
    // A close sent by hand without a new completion: the completion of the first video was spent
    // on its reward.
    VexelSendMessage("TapJoyIOSReceiver", "_callback_onViewDidDisappear", "video-1");
    Frames(1);
    EXPECT_EQ(TakeCalls(), "closed;") << "a second close after the reward rewards nothing";
    Load();
    Frames(3);
    ASSERT_EQ(TakeCalls(), "loaded;");
    fakeads::ShowScript unwatched;
    unwatched.reward.clear();
    fakeads::ScriptShow(OfferWallStandIn::kContentNetwork, unwatched);
    ASSERT_TRUE(Show());
    Frames(8);
    EXPECT_EQ(TakeCalls(), "started;closed;");
}

TEST_F(OfferWallProviderTest, AFailedContentRequestFailsWithAnEmptyText)
{
    Connect();
    // The request is answered without content, so the failure comes from the load and not from the
    // connection, which is already made.
    fakeads::ScriptLoad(OfferWallStandIn::kContentNetwork, {false, OfferWallStandIn::kNoContent, 1});
    Load();
    Frames(3);
    EXPECT_EQ(TakeCalls(), "failed();");
    // A failed load reports its time too, unlike one given up at the wait limit, but under a key
    // of its own.
    EXPECT_EQ(LoadTimeEvents().size(), 1u);
    EXPECT_NE(LoadTimeEvents()[0].find("TapjoyFailedSeconds"), std::string::npos);
    EXPECT_FALSE(Show());
}

// The video manager makes the provider from its online name and runs a whole session with it.
TEST_F(OfferWallProviderTest, AManagerSessionGivesItsEventsInOrderAndOneReward)
{
    Skarrow_DebugFlags_Reset(nullptr);
    Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
    Setting("VideoAdsProviders", "Tapjoy");
    Setting("TapjoyVideoOrder", "1;10");
    // The provider and the manager are reset after the settings are in place, so both are made
    // from them. The handlers added in SetUp go with the old provider.
    Skarrow_OfferWallVideoProvider_ResetForTests(nullptr);
    Skarrow_VideoAdsManager_ResetForTests(nullptr);
    Skarrow_VideoAdsManager_t* manager = Skarrow_VideoAdsManager_get_Instance(nullptr);
    Skarrow_VideoAdsManager_add_AdLoaded(manager, SkarrowTests_AdEventProbe_Plain(Text("managerLoaded"), nullptr),
                                         nullptr);
    Skarrow_VideoAdsManager_add_RewardGranted(manager, SkarrowTests_AdEventProbe_Plain(Text("granted"), nullptr),
                                              nullptr);
    Skarrow_VideoAdsManager_Enable(manager, nullptr);
    // The manager uses the shared provider instance, not one of its own, so handlers added to
    // either pointer hear the same events.
    ASSERT_EQ(Skarrow_VideoAdsManager_get_CurrentProvider(manager, nullptr),
              reinterpret_cast<Skarrow_VideoAdProvider_t*>(Skarrow_OfferWallVideoProvider_get_Instance(nullptr)));
    Skarrow_VideoAdProvider_t* made = Skarrow_VideoAdsManager_get_CurrentProvider(manager, nullptr);
    // Loaded is left out here, which is why "managerLoaded;" stands alone below.
    Skarrow_VideoAdProvider_add_Started(made, Named("started"), nullptr);
    Skarrow_VideoAdProvider_add_Closed(made, Named("closed"), nullptr);
    Skarrow_VideoAdProvider_add_Rewarded(made, Named("rewarded"), nullptr);
    Skarrow_VideoAdsManager_RequestAd(manager, nullptr);
    Frames(5);
    EXPECT_EQ(TakeCalls(), "managerLoaded;");
    ASSERT_TRUE(Skarrow_VideoAdsManager_get_IsAdReady(manager, nullptr));
    ASSERT_TRUE(Skarrow_VideoAdsManager_ShowAd(manager, SkarrowTests_AdEventProbe_Plain(Text("reward"), nullptr),
                                               nullptr));
    EXPECT_TRUE(Skarrow_VideoAdsManager_get_IsShowing(manager, nullptr));
    // Ten frames cover the video and the load that follows its close. The manager attached itself
    // to the provider before this test did, so the caller's "reward" comes before "rewarded".
    // "granted" is absent because the reward goes to the action passed to ShowAd and not to
    // RewardGranted.
    Frames(10);
    // The close asks for the next ad at once; the reward after it is the caller's.
    EXPECT_EQ(TakeCalls(), "started;closed;reward;rewarded;managerLoaded;");
    EXPECT_FALSE(Skarrow_VideoAdsManager_get_IsShowing(manager, nullptr));
}
} // namespace OfferWallVideoTesting
