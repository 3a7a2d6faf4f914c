// The keyed network's wrapper (relay variant) and its interstitial adapter in the running engine
// over the keyed bridge: handlers added after Init run, every key reaches every handler while the
// adapter acts only on its own, the adapter's fetch and show, the caching placement override, and
// the scene's registration that keeps an unconfigured network out without a log line.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/KeyedInterstitialBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AdNetworksStartup.h"
#include "Skarrow/InMobiInterstitialProvider.h"
#include "Skarrow/InmobiAds.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/MediationInterstitialAdapter.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/SocialAds.h"
#include "Skarrow/SocialAdsInterstitialProvider.h"
#include "SkarrowTests/AdEventProbe.h"
#include "SkarrowTests/InterstitialProbe.h"
#include "mscorlib/Action.h"

namespace InMobiAdsTesting
{
using Adapter = Skarrow_InMobiInterstitialProvider_t;
using Base = Skarrow_InterstitialProvider_t;

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// The account and the placement are both needed: with either one missing the network counts as not
// available. The placement number turns up again as the one the ad was cached with.
constexpr const char* kConfigured =
    "AdConfigIos.InMobiAccountId=account-1,AdConfigIos.InMobiInterstitialPlacementId=1431975";

// Two layers are tested here. The wrapper is static and passes each callback, with its key, to all
// handlers added to it. The adapter is one such handler: it picks out its own key and turns the
// callback into an event of the interstitial provider. A record with a key in brackets therefore
// comes from the wrapper, and one with the network's name from the adapter.
class InMobiAdsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        SkarrowTestAgeGate::Lift();
        Configure(kConfigured);
        Skarrow_InmobiAds_ResetForTests(nullptr);
        Skarrow_InMobiInterstitialProvider_ResetForTests(nullptr);
        fakeads::Reset();
        bridge::ClearBridgeLogLines();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_InmobiAds_ResetForTests(nullptr);
        Skarrow_InMobiInterstitialProvider_ResetForTests(nullptr);
        // The startup tests register other networks besides this one, so their providers and the
        // manager are reset too, although SetUp does not touch them.
        Skarrow_SocialAds_ResetForTests(nullptr);
        Skarrow_SocialAdsInterstitialProvider_ResetForTests(nullptr);
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        Skarrow_MediationInterstitialAdapter_ResetForTests(nullptr);
        // Removes the placement override, which would otherwise replace the configured placement
        // in later tests.
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        fakeads::Reset();
        bridge::ClearBridgeLogLines();
        Configure("");
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // Forget follows the new text, so that the next read of an identifier goes to this text and
    // not to values read before.
    static void Configure(const char* identifiers)
    {
        Skarrow_AdConfig_set_Identifiers(Text(identifiers), nullptr);
        Skarrow_AdConfig_Forget(nullptr);
    }
    // Looked up on each use, since some tests reset the adapter between rounds and a kept pointer
    // would still name the old one.
    static Adapter* TheAdapter() { return Skarrow_InMobiInterstitialProvider_get_Instance(nullptr); }
    static Base* AsBase() { return reinterpret_cast<Base*>(TheAdapter()); }
    // Left out of SetUp because the tests of the wrapper alone expect its keyed records and
    // nothing else. It must run before the first request whose events are to be seen.
    static void ProbeTheAdapter()
    {
        Base* base = AsBase();
        QorvString* (*name)(const char*) = &Text;
        Skarrow_InterstitialProvider_add_AdCached(
            base, SkarrowTests_InterstitialProbe_Handler(name("cached"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToCache(
            base, SkarrowTests_InterstitialProbe_Handler(name("cacheFailed"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdShown(
            base, SkarrowTests_InterstitialProbe_Handler(name("shown"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdClosed(
            base, SkarrowTests_InterstitialProbe_Handler(name("closed"), nullptr), nullptr);
    }
    // Makes a handler that records its own name and the key it was called with, such as
    // early(one);.
    static Skarrow_InmobiAdHandler_t* KeyProbe(const char* name)
    {
        return SkarrowTests_AdEventProbe_Inmobi(Text(name), nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // Ending the turn lets out the answers that are due; the frame after it then runs the
            // handlers.
            bridge::EndRunLoopTurn();
            RunFrames(1);
        }
    }
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
};

TEST_F(InMobiAdsTest, AHandlerAddedAfterInitRunsAndEveryKeyReachesIt)
{
    Skarrow_InmobiAds_add_DidCacheAd(KeyProbe("early"), nullptr);
    Skarrow_InmobiAds_Init(Text("account-1"), nullptr);
    // A second Init with another account changes nothing: the network's first call still names
    // account-1.
    Skarrow_InmobiAds_Init(Text("account-2"), nullptr);
    ASSERT_TRUE(Skarrow_InmobiAds_IsInitialized(nullptr));
    Skarrow_InmobiAds_add_DidCacheAd(KeyProbe("late"), nullptr);
    Skarrow_InmobiAds_CacheAd(Text("one"), Text("5"), nullptr);
    Frames(3);
    // Both handlers run for the one callback, in the order they were added, no matter which of
    // them came before Init.
    EXPECT_EQ(TakeCalls(), "early(one);late(one);");
    EXPECT_EQ(KeyedInterstitialStandIn::SdkCalls().front(), "init account-1");
}

TEST_F(InMobiAdsTest, OperationsBeforeInitAndOffTheServedPlatformsDoNothing)
{
    Skarrow_InmobiAds_CacheAd(Text("one"), Text("5"), nullptr);
    // Before Init the question is answered with false, without asking the network.
    EXPECT_FALSE(Skarrow_InmobiAds_HasCachedAd(Text("one"), Text("5"), nullptr));
    EXPECT_TRUE(KeyedInterstitialStandIn::SdkCalls().empty());
    struct Case
    {
        int32_t platform;
        bool supported;
        bool logged;
    };
    // Platforms 0 and 7 count as supported, yet Init leaves the wrapper uninitialized there and
    // writes nothing to the log. On platform 20 the refusal is logged, because the network does
    // not serve it at all.
    for (const Case& c : {Case{0, true, false}, Case{7, true, false}, Case{20, false, true}})
    {
        SetRuntimePlatformForTests(c.platform);
        // Cleared in each round, so that a line from one platform is not taken for a line from the
        // next.
        m_Log.Clear();
        EXPECT_EQ(Skarrow_InmobiAds_IsSupported(nullptr), c.supported) << c.platform;
        Skarrow_InmobiAds_Init(Text("account-1"), nullptr);
        EXPECT_FALSE(Skarrow_InmobiAds_IsInitialized(nullptr)) << c.platform;
        EXPECT_EQ(m_Log.Contains("InmobiAds: the keyed ad network does not serve this platform"), c.logged)
            << c.platform;
    }
}

// One callback for one key reaches both the adapter's handler and another key's handler; the
// adapter acts only on its own key.
TEST_F(InMobiAdsTest, TheAdapterIgnoresTheEventsOfAnotherKey)
{
    ProbeTheAdapter();
    Skarrow_InMobiInterstitialProvider_Initialize(TheAdapter(), nullptr);
    // Added after Initialize, when the adapter has already put its own handler in place; this is
    // why the adapter's event comes first in the second record below.
    Skarrow_InmobiAds_add_DidCacheAd(KeyProbe("other"), nullptr);
    // The key InMobiVideo is not the adapter's, which is InMobiInterstitial. The adapter does
    // receive the callback, but raises nothing for it.
    Skarrow_InmobiAds_CacheAd(Text("InMobiVideo"), Text("77"), nullptr);
    Frames(3);
    EXPECT_EQ(TakeCalls(), "other(InMobiVideo);");
    Skarrow_InMobiInterstitialProvider_CacheAd(TheAdapter(), nullptr);
    Frames(3);
    // One callback gives two records: the adapter reports under its network's name, the other
    // handler under the key.
    EXPECT_EQ(TakeCalls(), "cached(InMobi);other(InMobiInterstitial);");
}

TEST_F(InMobiAdsTest, TheAdapterFetchesAndShowsUnderItsKey)
{
    ProbeTheAdapter();
    Adapter* adapter = TheAdapter();
    EXPECT_TRUE(Skarrow_InMobiInterstitialProvider_get_IsSupported(adapter, nullptr));
    Skarrow_InMobiInterstitialProvider_Initialize(adapter, nullptr);
    EXPECT_TRUE(Skarrow_InMobiInterstitialProvider_get_IsInitialized(adapter, nullptr));
    // Being initialized does not yet mean having an ad; that takes a request and its answer.
    EXPECT_FALSE(Skarrow_InMobiInterstitialProvider_get_IsAdReady(adapter, nullptr));
    Skarrow_InMobiInterstitialProvider_CacheAd(adapter, nullptr);
    // Busy lasts from the request until the answer is delivered, three frames further down.
    EXPECT_TRUE(Skarrow_InterstitialProvider_get_IsBusy(AsBase(), nullptr));
    Frames(3);
    EXPECT_EQ(TakeCalls(), "cached(InMobi);");
    EXPECT_FALSE(Skarrow_InterstitialProvider_get_IsBusy(AsBase(), nullptr));
    ASSERT_TRUE(Skarrow_InMobiInterstitialProvider_get_IsAdReady(TheAdapter(), nullptr));
    Skarrow_InMobiInterstitialProvider_ShowAd(TheAdapter(), nullptr);
    // Long enough for both the opening and the closing of the ad to be reported.
    Frames(8);
    EXPECT_EQ(TakeCalls(), "shown(InMobi);closed(InMobi);");
    EXPECT_EQ(KeyedInterstitialStandIn::PlacementOf("InMobiInterstitial"), 1431975);
}

TEST_F(InMobiAdsTest, ALoadFailureClearsBusyAndRaisesTheFailedCache)
{
    ProbeTheAdapter();
    Skarrow_InMobiInterstitialProvider_Initialize(TheAdapter(), nullptr);
    fakeads::ScriptLoad(KeyedInterstitialStandIn::Network("InMobiInterstitial"), {false, "no fill", 1});
    Skarrow_InMobiInterstitialProvider_CacheAd(TheAdapter(), nullptr);
    // The second request arrives while the first is still open and is absorbed, so a single
    // failure is recorded.
    Skarrow_InMobiInterstitialProvider_CacheAd(TheAdapter(), nullptr);
    Frames(3);
    EXPECT_EQ(TakeCalls(), "cacheFailed(InMobi);");
    // A failure must clear the flag just as a success does; if it stayed set, the adapter would
    // look busy for good.
    EXPECT_FALSE(Skarrow_InterstitialProvider_get_IsBusy(AsBase(), nullptr));
}

// The bridge keeps the ad made first for the key, so the override counts when it caches first.
TEST_F(InMobiAdsTest, APlacementOverrideIsUsedForCachingOnly)
{
    // Set before the first request for this key, for the reason given above: once an ad exists for
    // the key, its placement stays.
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                    Text("InMobiInterstitialPlacementOverride"), Text("9000"), nullptr);
    Skarrow_InMobiInterstitialProvider_Initialize(TheAdapter(), nullptr);
    Skarrow_InMobiInterstitialProvider_CacheAd(TheAdapter(), nullptr);
    // The override of 9000 wins over the configured 1431975. No frame is needed, as the placement
    // is known once the request is made.
    EXPECT_EQ(KeyedInterstitialStandIn::PlacementOf("InMobiInterstitial"), 9000);
}

TEST_F(InMobiAdsTest, WithoutAnIdTheNetworkStaysOutSilently)
{
    // The three rounds lack the placement, the account and both in turn, so each of the two
    // identifiers is shown to be needed.
    for (const char* identifiers :
         {"AdConfigIos.InMobiAccountId=account-1", "AdConfigIos.InMobiInterstitialPlacementId=5", ""})
    {
        Configure(identifiers);
        // Each round gets a new adapter, so a state reached with earlier identifiers cannot hide a
        // wrong answer.
        Skarrow_InMobiInterstitialProvider_ResetForTests(nullptr);
        EXPECT_FALSE(Skarrow_InMobiInterstitialProvider_IsAvailable(nullptr)) << identifiers;
        Skarrow_InMobiInterstitialProvider_Initialize(TheAdapter(), nullptr);
        EXPECT_FALSE(Skarrow_InMobiInterstitialProvider_get_IsInitialized(TheAdapter(), nullptr))
            << identifiers;
    }
    EXPECT_FALSE(Skarrow_InmobiAds_IsInitialized(nullptr));
    // The last round left the identifiers empty, so the registration below runs with the network
    // unconfigured.
    Skarrow_InterstitialManager_ResetForTests(nullptr);
    Skarrow_AdNetworksStartup_RegisterNetworks(nullptr);
    Skarrow_InterstitialManager_set_AdsForEveryone(true, nullptr);
    // The manager starts after the networks are registered and ads are switched on for everyone,
    // so a network that wrongly took part would be started here.
    Skarrow_InterstitialManager_Start(Skarrow_InterstitialManager_get_Instance(nullptr), nullptr);
    Frames(2);
    // An unconfigured network is a normal state, so not even a warning may appear.
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);
}

TEST_F(InMobiAdsTest, TheStartupRegistersTheConfiguredKeyedNetwork)
{
    Skarrow_InterstitialManager_ResetForTests(nullptr);
    // Registered first and started second; the adapter is never initialized by the test itself, so
    // the check below shows that the manager did it.
    Skarrow_AdNetworksStartup_RegisterNetworks(nullptr);
    Skarrow_InterstitialManager_set_AdsForEveryone(true, nullptr);
    Skarrow_InterstitialManager_Start(Skarrow_InterstitialManager_get_Instance(nullptr), nullptr);
    Frames(3);
    EXPECT_TRUE(Skarrow_InMobiInterstitialProvider_get_IsInitialized(TheAdapter(), nullptr));
    EXPECT_EQ(KeyedInterstitialStandIn::SdkCalls().front(), "init account-1");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);
}

// The receiver object survives a scene load with the relays on it and the handlers of the facade.
TEST_F(InMobiAdsTest, ASceneLoadKeepsTheReceiverAndTheHandlers)
{
    Skarrow_InmobiAds_add_DidCacheAd(KeyProbe("early"), nullptr);
    Skarrow_InmobiAds_Init(Text("account-1"), nullptr);
    ASSERT_EQ(CountGameObjectsNamed("InmobiBridgeReceiver"), 1);
    LoadScene(1);
    // A count of 0 would mean that the receiver and its relays went away with the old scene, and 2
    // that a second one was made beside the first.
    EXPECT_EQ(CountGameObjectsNamed("InmobiBridgeReceiver"), 1);
    Skarrow_InmobiAds_add_DidCacheAd(KeyProbe("late"), nullptr);
    Skarrow_InmobiAds_CacheAd(Text("one"), Text("5"), nullptr);
    Frames(3);
    // The handler from before the scene load still runs, and one added afterwards joins it, each
    // once.
    EXPECT_EQ(TakeCalls(), "early(one);late(one);");
}
} // namespace InMobiAdsTesting
