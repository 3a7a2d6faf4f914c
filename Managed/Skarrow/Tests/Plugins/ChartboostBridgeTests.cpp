// The location ad network's wrapper (relay variant) over the location bridge in the running
// engine: handlers added after Init run, a second Init adds nothing, every location reaches every
// handler, the served-but-inert platforms and the unsupported ones, and calls before Init.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/InterstitialAdBridges.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/ChartboostBridge.h"
#include "SkarrowTests/AdEventProbe.h"

namespace ChartboostBridgeTesting
{
QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

class ChartboostBridgeTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        Skarrow_ChartboostBridge_ResetForTests(nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_ChartboostBridge_ResetForTests(nullptr);
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_ChartboostBridgeHandler_t* Probe(const char* name)
    {
        return SkarrowTests_AdEventProbe_Chartboost(Text(name), nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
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

TEST_F(ChartboostBridgeTest, HandlersAddedAfterInitRunOnceForEveryLocation)
{
    Skarrow_ChartboostBridge_add_DidCacheInterstitial(Probe("early"), nullptr);
    Skarrow_ChartboostBridge_Init(Text("app"), Text("signature"), nullptr);
    Skarrow_ChartboostBridge_Init(Text("app"), Text("signature"), nullptr);
    ASSERT_TRUE(Skarrow_ChartboostBridge_IsInitialized(nullptr));
    EXPECT_EQ(LocationStandIn::DelegatesMade(), 1);
    Skarrow_ChartboostBridge_add_DidCacheInterstitial(Probe("late"), nullptr);
    Skarrow_ChartboostBridge_CacheInterstitial(Text("Main"), nullptr);
    Skarrow_ChartboostBridge_CacheInterstitial(Text("Elsewhere"), nullptr);
    Frames(4);
    const std::string calls = TakeCalls();
    EXPECT_NE(calls.find("early(Main);late(Main);"), std::string::npos) << calls;
    EXPECT_NE(calls.find("early(Elsewhere);late(Elsewhere);"), std::string::npos) << calls;
    EXPECT_EQ(calls.size(), std::string("early(Main);late(Main);early(Elsewhere);late(Elsewhere);").size());
    EXPECT_TRUE(Skarrow_ChartboostBridge_HasCachedInterstitial(Text("Main"), nullptr));
}

TEST_F(ChartboostBridgeTest, TheCompletedVideoCarriesExactlyTheLocation)
{
    Skarrow_ChartboostBridge_add_DidCompleteRewardedVideo(Probe("completed"), nullptr);
    Skarrow_ChartboostBridge_add_DidCloseInterstitial(Probe("closed"), nullptr);
    Skarrow_ChartboostBridge_add_SpareInterstitialEvent(Probe("spare"), nullptr);
    Skarrow_ChartboostBridge_Init(Text("app"), Text("signature"), nullptr);
    Skarrow_ChartboostBridge_CacheRewardedVideo(Text("Reward"), nullptr);
    Frames(2);
    ASSERT_TRUE(Skarrow_ChartboostBridge_HasCachedRewardedVideo(Text("Reward"), nullptr));
    Skarrow_ChartboostBridge_ShowRewardedVideo(Text("Reward"), nullptr);
    Frames(8);
    EXPECT_EQ(TakeCalls(), "completed(Reward);");
    VexelSendMessage("ChartboostBridgeReceiver", "callback_didCloseInterstitial", "Main");
    RunFrames(1);
    EXPECT_EQ(TakeCalls(), "closed(Main);");
}

TEST_F(ChartboostBridgeTest, PlatformsZeroAndSevenAreInertAndOthersLogEveryInit)
{
    struct Case
    {
        int32_t platform;
        bool supported;
        bool logged;
    };
    for (const Case& c : {Case{0, true, false}, Case{7, true, false}, Case{20, false, true}})
    {
        SetRuntimePlatformForTests(c.platform);
        for (int32_t call = 0; call < 2; ++call)
        {
            m_Log.Clear();
            Skarrow_ChartboostBridge_Init(Text("app"), Text("signature"), nullptr);
            EXPECT_EQ(
                m_Log.Contains("ChartboostBridge: the location ad network does not serve this platform"),
                c.logged)
                << c.platform;
        }
        EXPECT_EQ(Skarrow_ChartboostBridge_IsSupported(nullptr), c.supported) << c.platform;
        EXPECT_FALSE(Skarrow_ChartboostBridge_IsInitialized(nullptr));
        Skarrow_ChartboostBridge_CacheInterstitial(Text("Main"), nullptr);
        EXPECT_FALSE(Skarrow_ChartboostBridge_HasCachedInterstitial(Text("Main"), nullptr));
        EXPECT_FALSE(Skarrow_ChartboostBridge_HasCachedRewardedVideo(Text("Main"), nullptr));
    }
    EXPECT_TRUE(LocationStandIn::SdkCalls().empty());
}
} // namespace ChartboostBridgeTesting
