// The video ad network's wrapper (hand-over variant with platform agents) in the running engine
// over the video ad bridge: one bridge start for two Inits, handlers added after Init never called,
// requests before Init logged and dropped, no agent off the served platforms, the inert Android
// agent, and the play options written as JSON.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/VideoAdBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/VungleAds.h"
#include "Skarrow/VungleVideoProvider.h"
#include "SkarrowTests/AdEventProbe.h"
#include "mscorlib/Action.h"

namespace VungleAdsTesting
{
QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

class VungleAdsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        Skarrow_VungleAds_ResetForTests(nullptr);
        bridge::ClearBridgeLogLines();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_VungleAds_ResetForTests(nullptr);
        bridge::ClearBridgeLogLines();
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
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
    EXPECT_EQ(VideoAdStandIn::SdkCalls(), (std::vector<std::string>{"init app-1"}));
    EXPECT_EQ(CountGameObjectsNamed("VungleIOSReceiver"), 1);
    EXPECT_TRUE(Skarrow_VungleAds_CheckInitialised(nullptr));
    EXPECT_TRUE(Skarrow_VungleAds_IsAdAvailable(nullptr));
}

TEST_F(VungleAdsTest, AHandlerAddedAfterInitIsNeverCalled)
{
    Skarrow_VungleAds_add_ViewFinished(SkarrowTests_AdEventProbe_Text(Text("early"), nullptr), nullptr);
    Skarrow_VungleAds_add_NoticeB(SkarrowTests_AdEventProbe_Plain(Text("start"), nullptr), nullptr);
    ASSERT_TRUE(Skarrow_VungleAds_Init(Text("app-1"), nullptr));
    Skarrow_VungleAds_add_ViewFinished(SkarrowTests_AdEventProbe_Text(Text("late"), nullptr), nullptr);
    Skarrow_VungleAds_PlayAd(nullptr);
    RunFrames(2);
    EXPECT_EQ(TakeCalls(), "start;early(true);");
}

TEST_F(VungleAdsTest, RequestsBeforeInitLogAndReachNoBridge)
{
    Skarrow_VungleAds_PlayAd(nullptr);
    Skarrow_VungleAds_PlayAdWithOptions(nullptr, nullptr);
    EXPECT_FALSE(Skarrow_VungleAds_IsAdAvailable(nullptr));
    EXPECT_EQ(Logged("VungleAds: the network is not initialised"), 3u);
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
    SetRuntimePlatformForTests(8);
    EXPECT_TRUE(Skarrow_VungleAds_Init(Text("app-1"), nullptr)) << "the next Init tries again";
}

// The Android agent starts nothing, so every Init asks it again; its receiver is made once.
TEST_F(VungleAdsTest, TheAndroidAgentIsInert)
{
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
    Skarrow_VungleAds_PlayAdWithOptions(Skarrow_VungleVideoProvider_GetPlayOptions(nullptr), nullptr);
    EXPECT_EQ(VideoAdStandIn::SdkCalls().back(), "play incentivized 1 orientations 24");
}
} // namespace VungleAdsTesting
