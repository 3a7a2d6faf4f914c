// The analytics network's ad wrapper over the ad-space bridge in the running engine: the hand-over
// of the facade's handlers at Init, the error payloads turned into lower-case failure texts, the
// refused fetch and show, and one showing's displayed and closed events in one frame.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/RunningShellEngine.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/InterstitialAdBridges.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/FlurryAdsPlugin.h"
#include "SkarrowTests/AdEventProbe.h"

namespace
{
// The shell-run frames: their count, the frame that shows the ad, and one log line per frame.
int32_t s_ShellFrame = 0;
int32_t s_ShowFrame = 0;
std::vector<std::string> s_FrameLog;

QorvString* FlurryText(const char* text)
{
    return qorv::codegen::NewString(text);
}

class FlurryAdsPluginTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        Skarrow_FlurryAdsPlugin_ResetForTests(nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_FlurryAdsPlugin_ResetForTests(nullptr);
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_FlurryAdsPluginHandler_t* Probe(const char* name)
    {
        return SkarrowTests_AdEventProbe_Flurry(FlurryText(name), nullptr);
    }
    static void AddAll()
    {
        Skarrow_FlurryAdsPlugin_add_AdFetched(Probe("fetched"), nullptr);
        Skarrow_FlurryAdsPlugin_add_FetchFailed(Probe("fetchFailed"), nullptr);
        Skarrow_FlurryAdsPlugin_add_AdDisplayed(Probe("displayed"), nullptr);
        Skarrow_FlurryAdsPlugin_add_AdClosed(Probe("closed"), nullptr);
        Skarrow_FlurryAdsPlugin_add_VideoCompleted(Probe("video"), nullptr);
        Skarrow_FlurryAdsPlugin_add_RenderFailed(Probe("renderFailed"), nullptr);
    }
    // A turn of the run loop (the bridge's due answers go out), then a frame (the engine delivers).
    static void Frame()
    {
        bridge::EndRunLoopTurn();
        RunFrames(1);
    }
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // One player frame of the shell run: the show on its frame, then the engine's frame; the line
    // names what the wrapper's handlers heard in it.
    static void ShellFrame()
    {
        ++s_ShellFrame;
        if (s_ShellFrame == s_ShowFrame)
            Skarrow_FlurryAdsPlugin_Show(nullptr);
        RunFrames(1);
        s_FrameLog.push_back("frame " + std::to_string(s_ShellFrame) + ": " +
                             (s_ShellFrame == s_ShowFrame ? "show " : "") + TakeCalls());
    }
    // A scripted shell run of 16 turns; showFrame 0 shows nothing.
    static void RunShell(int32_t showFrame)
    {
        s_ShellFrame = 0;
        s_ShowFrame = showFrame;
        s_FrameLog.clear();
        RunningShellEngine engine(&ShellFrame);
        ShellOptions options;
        options.tickLimit = 16;
        HeadlessApplication application(engine, options);
        application.SetExitFunction([](int) {});
        application.SetQuitHandler([] {});
        application.Run();
        EXPECT_FALSE(engine.IsPlayerPaused());
    }
    static void Send(const char* method, const char* payload)
    {
        VexelSendMessage("FlurryAdsBridgeReceiver", method, payload);
        RunFrames(1);
    }
};
} // namespace

TEST_F(FlurryAdsPluginTest, AHandlerAddedAfterInitNeverRuns)
{
    Skarrow_FlurryAdsPlugin_add_AdFetched(Probe("early"), nullptr);
    Skarrow_FlurryAdsPlugin_Init(FlurryText("space"), nullptr);
    ASSERT_TRUE(Skarrow_FlurryAdsPlugin_IsInitialized(nullptr));
    Skarrow_FlurryAdsPlugin_add_AdFetched(Probe("late"), nullptr);
    Skarrow_FlurryAdsPlugin_Fetch(nullptr);
    for (int32_t i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(TakeCalls(), "early(space);");
    EXPECT_TRUE(Skarrow_FlurryAdsPlugin_IsReady(nullptr));
}

// The receiver object survives a scene load with the handlers handed over at Init.
TEST_F(FlurryAdsPluginTest, ASceneLoadKeepsTheReceiverAndTheHandlers)
{
    Skarrow_FlurryAdsPlugin_add_AdFetched(Probe("early"), nullptr);
    Skarrow_FlurryAdsPlugin_Init(FlurryText("space"), nullptr);
    ASSERT_EQ(CountGameObjectsNamed("FlurryAdsBridgeReceiver"), 1);
    LoadScene(1);
    EXPECT_EQ(CountGameObjectsNamed("FlurryAdsBridgeReceiver"), 1);
    Skarrow_FlurryAdsPlugin_Fetch(nullptr);
    for (int32_t i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(TakeCalls(), "early(space);");
}

TEST_F(FlurryAdsPluginTest, ErrorPayloadsRaiseTheirFailureInLowerCase)
{
    AddAll();
    Skarrow_FlurryAdsPlugin_Init(FlurryText("space"), nullptr);
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"FETCH104", "fetchFailed(fetch104);"},
        {"RENDER3", "renderFailed(render3);"},
        {"CLICK9", ""},
    };
    for (const auto& [payload, raised] : cases)
    {
        Send("fcbridge_adError", payload);
        EXPECT_EQ(TakeCalls(), raised) << payload;
    }
}

TEST_F(FlurryAdsPluginTest, FetchWhileReadyAndShowWhileNotReadyAreRefused)
{
    Skarrow_FlurryAdsPlugin_Show(nullptr);
    EXPECT_FALSE(m_Log.Contains("FlurryAdsPlugin"));
    Skarrow_FlurryAdsPlugin_Init(FlurryText("space"), nullptr);
    Skarrow_FlurryAdsPlugin_Show(nullptr);
    EXPECT_TRUE(m_Log.Contains("FlurryAdsPlugin: show refused"));
    Skarrow_FlurryAdsPlugin_Fetch(nullptr);
    Frame();
    Frame();
    ASSERT_TRUE(Skarrow_FlurryAdsPlugin_IsReady(nullptr));
    Skarrow_FlurryAdsPlugin_Fetch(nullptr);
    EXPECT_TRUE(m_Log.Contains("FlurryAdsPlugin: fetch refused"));
    const std::vector<std::string> calls = AdSpaceStandIn::SdkCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("fetch")), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("present")), 0);
}

// The render pauses the player, so its message waits with the others until the dismissal resumes
// it; the engine then delivers displayed, video and closed in one frame.
TEST_F(FlurryAdsPluginTest, DisplayedAndClosedArriveInOneFrameAfterTheDismissal)
{
    std::vector<std::string> pauses;
    bool paused = false;
    AdSpaceStandIn::SetPlayerPauser(this,
                                    [&](bool pause)
                                    {
                                        pauses.push_back(pause ? "pause" : "resume");
                                        paused = pause;
                                    });
    AddAll();
    Skarrow_FlurryAdsPlugin_Init(FlurryText("space"), nullptr);
    Skarrow_FlurryAdsPlugin_Fetch(nullptr);
    Frame();
    Frame();
    EXPECT_EQ(TakeCalls(), "fetched(space);");
    Skarrow_FlurryAdsPlugin_Show(nullptr);
    std::vector<std::string> frames;
    for (int32_t i = 0; i < 8; ++i)
    {
        bridge::EndRunLoopTurn();
        // A paused player runs no frame and delivers nothing.
        if (!paused)
            RunFrames(1);
        frames.push_back(TakeCalls());
    }
    AdSpaceStandIn::ClearPlayerPauser(this);
    EXPECT_EQ(pauses, (std::vector<std::string>{"pause", "resume"}));
    std::vector<std::string> delivered;
    for (const std::string& frame : frames)
        if (!frame.empty())
            delivered.push_back(frame);
    EXPECT_EQ(delivered, (std::vector<std::string>{"displayed(space);video(space);closed(space);"}));
}

// A scripted shell run shows a fetched ad on its third frame: the render pauses the player, the
// shell's loop turns on without frames while the ad is up, and the frame after the dismissal hears
// displayed, video and closed together.
TEST_F(FlurryAdsPluginTest, AScriptedShellRunStopsThePlayerLoopWhileTheAdIsUp)
{
    AddAll();
    Skarrow_FlurryAdsPlugin_Init(FlurryText("space"), nullptr);
    Skarrow_FlurryAdsPlugin_Fetch(nullptr);
    Frame();
    Frame();
    ASSERT_EQ(TakeCalls(), "fetched(space);");
    // The same run without a show gives the frames of an undisturbed loop.
    RunShell(0);
    const size_t undisturbed = s_FrameLog.size();
    RunShell(3);
    for (const std::string& line : s_FrameLog)
        std::printf("%s\n", line.c_str());
    ASSERT_GT(s_FrameLog.size(), 4u);
    EXPECT_EQ(s_FrameLog[2], "frame 3: show ");
    EXPECT_EQ(s_FrameLog[3], "frame 4: displayed(space);video(space);closed(space);");
    // The turns from the render to the dismissal ran no frame.
    EXPECT_EQ(s_FrameLog.size() + 3, undisturbed);
    EXPECT_FALSE(Skarrow_FlurryAdsPlugin_IsReady(nullptr));
    s_FrameLog.clear();
}
