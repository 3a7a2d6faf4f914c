// The location network's rewarded-video provider in the running engine over the location bridge:
// a load before Initialize fails at once, the cached answer ends the wait, a wait limit of zero
// gives up at once, a completed view is Closed then Rewarded (a view ended without completion
// only Closed, and its dismissal and close together end it once), another location's events are
// ignored, and the video manager makes it from the name "Chartboost".
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/InterstitialAdBridges.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/ChartboostBridge.h"
#include "Skarrow/ChartboostVideoProvider.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "SkarrowTests/VideoProbe.h"

namespace ChartboostVideoTesting
{
QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// The tests drive the provider and, where a foreign location is needed, the bridge below it.
// Answers reach the provider while frames run, and its events are recorded as text in the order
// they are raised. What is recorded before any frame has run was therefore raised inside the call
// itself.
class ChartboostVideoTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        SkarrowTestAgeGate::Lift();
        Skarrow_ChartboostBridge_ResetForTests(nullptr);
        // Bridge and provider are reset before the first use of Base and Provider below, so the
        // handlers are added to the instance that the test will use.
        Skarrow_ChartboostVideoProvider_ResetForTests(nullptr);
        fakeads::Reset();
        SkarrowTestRecord::Calls().clear();
        Skarrow_VideoAdProvider_t* base = Base();
        Skarrow_ChartboostVideoProvider_set_Name(Provider(), Text("Chartboost"), nullptr);
        Skarrow_VideoAdProvider_add_Loaded(base, Named("loaded"), nullptr);
        Skarrow_VideoAdProvider_add_Unavailable(base, Named("unavailable"), nullptr);
        Skarrow_VideoAdProvider_add_Started(base, Named("started"), nullptr);
        Skarrow_VideoAdProvider_add_Closed(base, Named("closed"), nullptr);
        Skarrow_VideoAdProvider_add_Rewarded(base, Named("rewarded"), nullptr);
        Skarrow_VideoAdProvider_add_Failed(base, SkarrowTests_VideoProbe_ProviderText(Text("failed"), nullptr),
                                           nullptr);
    }
    void TearDown() override
    {
        Skarrow_ChartboostVideoProvider_ResetForTests(nullptr);
        Skarrow_ChartboostBridge_ResetForTests(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        // One test sets the wait limit to zero. If that value stayed, a later load would give up
        // at once instead of waiting for its answer.
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        fakeads::Reset();
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // Fetches the instance on every use instead of keeping a pointer, because a test may reset the
    // provider halfway and must then reach the new one.
    static Skarrow_ChartboostVideoProvider_t* Provider() { return Skarrow_ChartboostVideoProvider_get_Instance(nullptr); }
    static Skarrow_VideoAdProvider_t* Base() { return reinterpret_cast<Skarrow_VideoAdProvider_t*>(Provider()); }
    static System_Action_1_Skarrow_VideoAdProvider_t* Named(const char* name)
    {
        return SkarrowTests_VideoProbe_Provider(Text(name), nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // An answer due at the end of this turn is handled by the frame that follows it, so
            // one pass of the loop is enough to deliver it.
            bridge::EndRunLoopTurn();
            RunFrames(1);
        }
    }
    static std::string TakeCalls()
    {
        std::string calls;
        // Taking the record also empties it, so each expectation covers the events since the
        // previous one.
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    static void Load() { Skarrow_ChartboostVideoProvider_Load(Provider(), nullptr); }
    static bool Show() { return Skarrow_ChartboostVideoProvider_Show(Provider(), nullptr); }
    static bool Initialize() { return Skarrow_ChartboostVideoProvider_Initialize(Provider(), nullptr); }
};

TEST_F(ChartboostVideoTest, BeforeInitializeALoadFailsAtOnceAndShowsNothing)
{
    Load();
    // No frame has run, so the failure was raised from within Load. Its text is empty.
    EXPECT_EQ(TakeCalls(), "failed();");
    EXPECT_FALSE(Show());
    // Neither a load nor a show starts the network on its own; that is left to Initialize.
    EXPECT_FALSE(Skarrow_ChartboostBridge_IsInitialized(nullptr));
    ASSERT_TRUE(Initialize());
    // A repeated Initialize succeeds without making a second delegate, which would otherwise
    // deliver the network's events twice.
    ASSERT_TRUE(Initialize());
    EXPECT_TRUE(Skarrow_ChartboostBridge_IsInitialized(nullptr));
    EXPECT_EQ(LocationStandIn::DelegatesMade(), 1) << "the network starts once";
    EXPECT_FALSE(Show()) << "nothing is cached yet";
}

TEST_F(ChartboostVideoTest, TheCachedAnswerEndsTheWaitAndALimitOfZeroGivesUpAtOnce)
{
    ASSERT_TRUE(Initialize());
    Load();
    // The second load comes while the first is still waiting. It neither fails nor starts another
    // wait, so a single answer is recorded below.
    Load();
    EXPECT_TRUE(Skarrow_ChartboostVideoProvider_get_IsWaiting(Provider(), nullptr));
    Frames(3);
    EXPECT_EQ(TakeCalls(), "loaded;") << "one load, one answer";
    EXPECT_FALSE(Skarrow_ChartboostVideoProvider_get_IsWaiting(Provider(), nullptr));
    EXPECT_TRUE(Skarrow_ChartboostVideoProvider_get_IsAdAvailable(nullptr));

    // The second half begins again with a new provider, whose cache is empty. The handlers added
    // in SetUp stay behind with the old instance, which is why "gave-up" is recorded alone,
    // without "unavailable".
    Skarrow_ChartboostVideoProvider_ResetForTests(nullptr);
    Skarrow_ChartboostBridge_ResetForTests(nullptr);
    fakeads::Reset();
    // Set before Load, which compares the wait with this limit before it returns: the event is
    // expected without a frame in between.
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("ChartboostVideoWaitSeconds"),
                                    Text("0"), nullptr);
    Skarrow_VideoAdProvider_add_Unavailable(Base(), Named("gave-up"), nullptr);
    ASSERT_TRUE(Initialize());
    Load();
    EXPECT_EQ(TakeCalls(), "gave-up;");
    EXPECT_FALSE(Skarrow_ChartboostVideoProvider_get_IsWaiting(Provider(), nullptr));
}

// A completed view ends Closed then Rewarded, once for its dismissal and close together; a view
// that ends without completion is only Closed; another location's video changes nothing.
TEST_F(ChartboostVideoTest, ACompletedViewIsClosedThenRewardedOnce)
{
    ASSERT_TRUE(Initialize());
    Load();
    Frames(3);
    ASSERT_EQ(TakeCalls(), "loaded;");
    ASSERT_TRUE(Show());
    // Ten frames leave room for the whole view, from its start through the dismissal to the close.
    Frames(10);
    EXPECT_EQ(TakeCalls(), "started;closed;rewarded;");
    // No reward is left over. If one were, the next view, which ends without completion, could pay
    // it out.
    EXPECT_FALSE(Skarrow_ChartboostVideoProvider_get_RewardPending(Provider(), nullptr));

    Load();
    Frames(3);
    ASSERT_EQ(TakeCalls(), "loaded;");
    fakeads::ShowScript noReward;
    // A show script carries a reward unless told otherwise; with the reward emptied, the view ends
    // without completion.
    noReward.reward.clear();
    // Scripted for the network of this one location, after the load and before the show that uses
    // it.
    fakeads::ScriptShow(LocationStandIn::VideoNetwork("RewardedVideo"), noReward);
    ASSERT_TRUE(Show());
    Frames(10);
    EXPECT_EQ(TakeCalls(), "started;closed;");

    // Calls the bridge directly with a location that the provider does not use. The provider hears
    // of this video as well and must leave it out of its own events.
    Skarrow_ChartboostBridge_CacheRewardedVideo(Text("Elsewhere"), nullptr);
    Frames(3);
    Skarrow_ChartboostBridge_ShowRewardedVideo(Text("Elsewhere"), nullptr);
    Frames(10);
    EXPECT_EQ(TakeCalls(), "") << "another location's video is not this provider's";
}

TEST_F(ChartboostVideoTest, TheVideoManagerMakesTheProviderFromItsName)
{
    Skarrow_VideoAdsManager_ResetForTests(nullptr);
    Skarrow_VideoAdsManager_t* manager = Skarrow_VideoAdsManager_get_Instance(nullptr);
    Skarrow_VideoAdProvider_t* made = Skarrow_VideoAdsManager_GetOrCreateProvider(manager, Text("Chartboost"), nullptr);
    // The manager hands out the provider's shared instance, not one of its own making, so handlers
    // added to either are the same.
    EXPECT_EQ(made, Base());
    EXPECT_EQ(Skarrow_ChartboostVideoProvider_get_Priority(Provider(), nullptr), 5);
    EXPECT_EQ(Skarrow_ChartboostVideoProvider_get_Weight(Provider(), nullptr), 50);
    SetRuntimePlatformForTests(20);
    // The manager is reset after the change of platform, so it cannot answer with the provider it
    // made above and has to decide anew. For an unsupported provider it returns null.
    Skarrow_VideoAdsManager_ResetForTests(nullptr);
    EXPECT_FALSE(Skarrow_ChartboostVideoProvider_get_IsSupported(nullptr)) << "the wrapper does not serve platform 20";
    EXPECT_EQ(Skarrow_VideoAdsManager_GetOrCreateProvider(Skarrow_VideoAdsManager_get_Instance(nullptr),
                                                          Text("Chartboost"), nullptr),
              nullptr);
}
} // namespace ChartboostVideoTesting
