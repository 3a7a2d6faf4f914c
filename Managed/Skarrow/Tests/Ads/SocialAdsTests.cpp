// The social network's interstitial adapter in the running engine over the stand-in wrapper, whose
// fake network answers through the engine's message queue: the start once with the placement, the
// fetch, the show and the next fetch after a close, the wait of ShowWhenLoaded and its limit, and
// answers scripted from a network thread that still reach the adapter on the main thread.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Plugins/SocialAdsStandIn.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AdNetworksStartup.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/MediationInterstitialAdapter.h"
#include "Skarrow/SocialAds.h"
#include "Skarrow/SocialAdsInterstitialProvider.h"
#include "SkarrowTests/InterstitialProbe.h"
#include "mscorlib/Action.h"

namespace SocialAdsTesting
{
using Adapter = Skarrow_SocialAdsInterstitialProvider_t;
using Base = Skarrow_InterstitialProvider_t;

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// The fixture gives each test a fresh adapter on the iPhone with a placement configured and probes
// on its events. The tests compare two records: what the adapter raised (TakeCalls) and what the
// wrapper asked of the fake network (WrapperCalls).
class SocialAdsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        SkarrowTestAgeGate::Lift();
        Skarrow_AdConfig_set_Identifiers(Text("AdConfigIos.AudienceNetworkPlacementId=placement-7"), nullptr);
        // In this fixture Forget follows each change of the identifiers, so that the configuration
        // is read again from the new text.
        Skarrow_AdConfig_Forget(nullptr);
        Skarrow_SocialAds_ResetForTests(nullptr);
        Skarrow_SocialAdsInterstitialProvider_ResetForTests(nullptr);
        fakeads::Reset();
        SkarrowTestRecord::Calls().clear();
        // Fetched after the reset; a pointer taken earlier would belong to the instance that was
        // thrown away.
        m_Adapter = Skarrow_SocialAdsInterstitialProvider_get_Instance(nullptr);
        Base* base = AsBase();
        // Clicks have no probe here, so they would not show in the record.
        Skarrow_InterstitialProvider_add_AdCached(base, Probe("cached"), nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToCache(base, Probe("cacheFailed"), nullptr);
        Skarrow_InterstitialProvider_add_AdShown(base, Probe("shown"), nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToShow(base, Probe("showFailed"), nullptr);
        Skarrow_InterstitialProvider_add_AdClosed(base, Probe("closed"), nullptr);
    }
    void TearDown() override
    {
        Skarrow_SocialAds_ResetForTests(nullptr);
        Skarrow_SocialAdsInterstitialProvider_ResetForTests(nullptr);
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        Skarrow_MediationInterstitialAdapter_ResetForTests(nullptr);
        fakeads::Reset();
        Skarrow_AdConfig_set_Identifiers(Text(""), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    static System_Action_1_Skarrow_InterstitialProvider_t* Probe(const char* name)
    {
        return SkarrowTests_InterstitialProbe_Handler(Text(name), nullptr);
    }
    Base* AsBase() const { return reinterpret_cast<Base*>(m_Adapter); }
    // Turns of the run loop (the fake network's due answers go out) each with a frame (the engine
    // delivers them).
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The turn must end before the frame runs. The other way round, an answer that falls
            // due would wait for the frame of the next round.
            bridge::EndRunLoopTurn();
            RunFrames(1);
        }
    }
    static std::string TakeCalls()
    {
        std::string calls;
        // The swap hands over the record and empties it in one step, so each check sees only what
        // was raised since the previous one.
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // The wrapper's calls of the fake network, without its own entries.
    static std::vector<std::string> WrapperCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : SocialAdsStandIn::Calls())
            if (call.rfind("init", 0) == 0 || call == "load" || call == "show" || call == "hide")
                calls.push_back(call);
        return calls;
    }
    static size_t CountOf(const std::string& call)
    {
        // Kept in a local because WrapperCalls returns a new vector each time, and begin and end
        // must come from the same one. The match is exact: counting "init" would give 0 for "init
        // placement-7".
        const std::vector<std::string> calls = WrapperCalls();
        return size_t(std::count(calls.begin(), calls.end(), call));
    }
    // Frames until the record holds something or the frames run out.
    static bool FramesUntilRecorded(int32_t frames)
    {
        // If the record already holds something, this returns true without running a frame. Take
        // the old calls first when waiting for a new answer.
        for (int32_t i = 0; i < frames && SkarrowTestRecord::Calls().empty(); ++i)
            Frames(1);
        return !SkarrowTestRecord::Calls().empty();
    }
    static void FramesFor(double seconds)
    {
        // Measures real time on a clock that never goes back. It runs whole frames, so it may end
        // slightly late but never early.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            Frames(1);
    }
    void Initialize() { Skarrow_SocialAdsInterstitialProvider_Initialize(m_Adapter, nullptr); }
    void CacheAd() { Skarrow_SocialAdsInterstitialProvider_CacheAd(m_Adapter, nullptr); }

    Adapter* m_Adapter = nullptr;
};

TEST_F(SocialAdsTest, InitializeStartsTheNetworkOnceWithThePlacement)
{
    EXPECT_TRUE(Skarrow_SocialAdsInterstitialProvider_get_IsSupported(m_Adapter, nullptr));
    EXPECT_FALSE(Skarrow_SocialAdsInterstitialProvider_get_IsInitialized(m_Adapter, nullptr));
    Initialize();
    Initialize();
    EXPECT_TRUE(Skarrow_SocialAdsInterstitialProvider_get_IsInitialized(m_Adapter, nullptr));
    // The whole list is compared, so this also shows that Initialize alone neither loads nor shows
    // an ad.
    EXPECT_EQ(WrapperCalls(), (std::vector<std::string>{"init placement-7"}));
    EXPECT_EQ(CountGameObjectsNamed("SocialAdsReceiver"), 1);
}

TEST_F(SocialAdsTest, WithoutAPlacementTheNetworkIsNotSupported)
{
    Skarrow_AdConfig_set_Identifiers(Text(""), nullptr);
    Skarrow_AdConfig_Forget(nullptr);
    EXPECT_FALSE(Skarrow_SocialAdsInterstitialProvider_get_IsSupported(m_Adapter, nullptr));
    SetRuntimePlatformForTests(2);
    // The placement is put back, so only the platform can be the reason for the second refusal.
    Skarrow_AdConfig_set_Identifiers(Text("AdConfigIos.AudienceNetworkPlacementId=placement-7"), nullptr);
    Skarrow_AdConfig_Forget(nullptr);
    EXPECT_FALSE(Skarrow_SocialAdsInterstitialProvider_get_IsSupported(m_Adapter, nullptr));
}

TEST_F(SocialAdsTest, AFetchedAdIsCachedShownAndItsCloseFetchesTheNext)
{
    CacheAd();
    EXPECT_TRUE(WrapperCalls().empty()) << "nothing is fetched before Initialize";
    Initialize();
    CacheAd();
    CacheAd();
    EXPECT_EQ(CountOf("load"), 1u) << "a fetch under way is kept";
    EXPECT_TRUE(Skarrow_InterstitialProvider_get_IsBusy(AsBase(), nullptr));
    EXPECT_EQ(TakeCalls(), "") << "the answer comes in a later frame";
    ASSERT_TRUE(FramesUntilRecorded(10));
    EXPECT_EQ(TakeCalls(), "cached(SocialAds);");
    EXPECT_FALSE(Skarrow_InterstitialProvider_get_IsBusy(AsBase(), nullptr));
    EXPECT_TRUE(Skarrow_SocialAdsInterstitialProvider_get_IsAdReady(m_Adapter, nullptr));

    Skarrow_SocialAdsInterstitialProvider_ShowAd(m_Adapter, nullptr);
    // No frame has run since ShowAd, so the adapter raises this event within the call itself and
    // does not wait for the network.
    EXPECT_EQ(TakeCalls(), "shown(SocialAds);");
    EXPECT_TRUE(Skarrow_SocialAdsInterstitialProvider_get_IsShowing(m_Adapter, nullptr));
    // The test closes nothing itself: the fake network's answer to the show brings the close.
    ASSERT_TRUE(FramesUntilRecorded(10));
    EXPECT_EQ(TakeCalls(), "closed(SocialAds);");
    EXPECT_FALSE(Skarrow_SocialAdsInterstitialProvider_get_IsShowing(m_Adapter, nullptr));
    // The first load came from CacheAd and the second from the close; the repeated CacheAd added
    // none.
    EXPECT_EQ(CountOf("load"), 2u) << "the close of a shown ad fetches the next";
}

TEST_F(SocialAdsTest, ACloseWithoutAShowFetchesNothing)
{
    Initialize();
    // The handler is called directly, with no show before it. The event is still passed on, but
    // the next fetch is left out because it depends on a shown ad.
    Skarrow_SocialAdsInterstitialProvider_OnClosed(m_Adapter, nullptr);
    EXPECT_EQ(TakeCalls(), "closed(SocialAds);");
    EXPECT_EQ(CountOf("load"), 0u);
}

TEST_F(SocialAdsTest, NoFillAndAFailedShowRaiseTheirOwnEvents)
{
    Initialize();
    // Scripted before CacheAd, so that this fetch is the one that meets the refusal.
    fakeads::ScriptLoad(SocialAdsStandIn::kNetwork, {false, "no fill", 1});
    CacheAd();
    ASSERT_TRUE(FramesUntilRecorded(10));
    EXPECT_EQ(TakeCalls(), "cacheFailed(SocialAds);");
    // The adapter does not hold back a show when no ad is ready. It raises shown at once, and the
    // failure follows with the network's answer, so listeners get both events in that order.
    Skarrow_SocialAdsInterstitialProvider_ShowAd(m_Adapter, nullptr);
    EXPECT_EQ(TakeCalls(), "shown(SocialAds);");
    ASSERT_TRUE(FramesUntilRecorded(10)) << "the network has no ad to show";
    EXPECT_EQ(TakeCalls(), "showFailed(SocialAds);");
    EXPECT_FALSE(Skarrow_SocialAdsInterstitialProvider_get_IsShowing(m_Adapter, nullptr));
}

TEST_F(SocialAdsTest, ShowWhenLoadedBeforeInitializeDoesNothing)
{
    Skarrow_SocialAdsInterstitialProvider_ShowWhenLoaded(m_Adapter, nullptr);
    Initialize();
    CacheAd();
    ASSERT_TRUE(FramesUntilRecorded(10));
    EXPECT_EQ(TakeCalls(), "cached(SocialAds);");
    // The extra frames give a wait time to act. One left over from the call before Initialize
    // would find the cached ad and show it here.
    Frames(5);
    EXPECT_EQ(CountOf("show"), 0u) << "no wait was started";
    EXPECT_TRUE(Skarrow_SocialAdsInterstitialProvider_get_IsAdReady(m_Adapter, nullptr));
}

TEST_F(SocialAdsTest, ShowWhenLoadedShowsAnAdThatComesWithinTheWait)
{
    Initialize();
    // The wait begins before the fetch, so the ad cannot be ready yet and the show has to come
    // from the wait.
    Skarrow_SocialAdsInterstitialProvider_ShowWhenLoaded(m_Adapter, nullptr);
    CacheAd();
    // Stops at the first show, or after 20 frames, so a wait that never acts fails the check below
    // and does not hang the test.
    for (int32_t i = 0; i < 20 && CountOf("show") == 0; ++i)
        Frames(1);
    EXPECT_EQ(CountOf("show"), 1u);
}

TEST_F(SocialAdsTest, AnAdThatComesAfterThreeSecondsIsNotShownByTheWait)
{
    Initialize();
    Skarrow_SocialAdsInterstitialProvider_ShowWhenLoaded(m_Adapter, nullptr);
    // 3.4 seconds go past the three-second limit with some margin. Only then is the ad fetched, so
    // it cannot arrive within the wait.
    FramesFor(3.4);
    CacheAd();
    ASSERT_TRUE(FramesUntilRecorded(10));
    // The late ad is still cached and announced; only the automatic show is gone.
    EXPECT_EQ(TakeCalls(), "cached(SocialAds);");
    Frames(5);
    EXPECT_EQ(CountOf("show"), 0u);
}

// The fake network is scripted from a network thread, as an SDK answers from its own: the answer
// still reaches the adapter and its handlers on the main thread, through the message queue.
TEST_F(SocialAdsTest, AnswersScriptedOnANetworkThreadArriveOnTheMainThread)
{
    Initialize();
    std::thread network([] { fakeads::ScriptLoad(SocialAdsStandIn::kNetwork, {true, "", 2}); });
    // Joined before CacheAd, so the script is in place when the fetch starts and the two threads
    // never touch the fake network at the same time.
    network.join();
    CacheAd();
    ASSERT_TRUE(FramesUntilRecorded(10));
    EXPECT_EQ(TakeCalls(), "cached(SocialAds);");
    // The record would look the same whichever thread raised the event, so the log is what checks
    // the thread.
    EXPECT_FALSE(m_Log.Contains("raised off the main thread"));
}

// The scene's registration puts both interstitial networks into the manager's choice; without a
// configuration for either the manager starts without a log line.
TEST_F(SocialAdsTest, TheStartupRegistersBothNetworksAndTheManagerAttachesTheConfiguredOne)
{
    // SetUp does not reset the manager, so the test does it before registering the networks.
    Skarrow_InterstitialManager_ResetForTests(nullptr);
    Skarrow_AdNetworksStartup_RegisterNetworks(nullptr);
    Skarrow_InterstitialManager_set_AdsForEveryone(true, nullptr);
    Skarrow_InterstitialManager_Start(Skarrow_InterstitialManager_get_Instance(nullptr), nullptr);
    bool ready = false;
    bool loading = false;
    // Asked straight after the start with no frame in between, so the network must be attached
    // within Start. The two flags are only needed for the call and are not checked.
    QorvString* status = Skarrow_InterstitialManager_GetStatus(
        Skarrow_InterstitialManager_get_Instance(nullptr), &ready, &loading, nullptr);
    ASSERT_NE(status, nullptr) << "the social network is attached: the mediation network has no key here";
    // The start of the network must be the first call; a load sent before it would stand at the
    // front instead.
    EXPECT_EQ(WrapperCalls().front(), "init placement-7");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);
}
} // namespace SocialAdsTesting
