// The social manager's Game Center side in the running engine over the Game Center layer's script
// and a loopback backend: achievements reported only when they rise, score batches under a test
// clock, and a different player clearing the Game Center friends.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/Social/SocialEngineTest.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
int64_t g_SocialTestNow = 1700000000 * kNanosecondsPerSecond;
int64_t SocialTestClock()
{
    return g_SocialTestNow;
}

class SocialGameCenterTest : public SocialEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        StartSocialBackend({"/social/score/submit", "/social/player/info"});
        // The manager's own start-up signs in to Game Center: here the player starts signed out.
        GameCenterScript signedOut;
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        RunFrames(2);
        ResetSocial();
        SetUtcClockOverride(&SocialTestClock);
    }
    void TearDown() override
    {
        SetUtcClockOverride(nullptr);
        WaitForGameCenterAnswers();
        ResetSocial();
        StopGameCenterSide();
        SkarrowEngineTest::TearDown();
    }
    void ResetSocial()
    {
        m_Social->gameCenterPlayer = nullptr;
        m_Social->achievements = nullptr;
        Skarrow_PlayerProfile_ClearUnsubmittedScores(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
        m_Social->backendPlayerId = 0;
        m_Social->loginFlags = 0;
    }
    static void SignInAs(const char* id)
    {
        GetGameCenter().Reset(SignedInScript("Me", id));
        Skarrow_GameCenterPlugin_Authenticate(nullptr);
        RunFrames(1);
        ASSERT_TRUE(Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr).isAuthenticated);
    }
    static size_t Requests(GameCenterRequestKind kind)
    {
        size_t count = 0;
        for (const GameCenterRequest& request : GetGameCenter().GetRequests())
            count += request.kind == kind ? 1 : 0;
        return count;
    }
    // The score submissions among the backend's requests (a sign-in also uploads the player
    // information).
    std::vector<LoopbackRequest> Submissions()
    {
        std::vector<LoopbackRequest> submissions;
        for (const LoopbackRequest& request : m_Server.Requests())
            if (request.path == "/social/score/submit")
                submissions.push_back(request);
        return submissions;
    }
    bool WaitForSubmissions(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Submissions().size() < count ||
               Skarrow_SocialManager_get_UnsubmittedScores(m_Social, nullptr) != 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    Skarrow_SocialManager_t* m_Social = nullptr;
};
} // namespace

// 100 after 100 sends nothing; 50 after 40 sends; 45 after 50 nothing; a percent outside 0 to 100
// is refused with an error.
TEST_F(SocialGameCenterTest, AchievementsAreReportedOnlyWhenTheyRise)
{
    SignInAs("G:1");
    struct Step
    {
        const char* id;
        float percent;
        bool sent;
    };
    const Step steps[] = {
        {"done", 100, true}, {"done", 100, false}, {"part", 40, true}, {"part", 50, true}, {"part", 45, false},
    };
    for (const Step& step : steps)
    {
        const size_t before = Requests(GameCenterRequestKind::kReportProgress);
        Skarrow_SocialManager_ReportAchievement(m_Social, qorv::codegen::NewString(step.id), step.percent, nullptr);
        EXPECT_EQ(Requests(GameCenterRequestKind::kReportProgress) - before, step.sent ? 1u : 0u)
            << step.id << " " << step.percent;
        RunFrames(2);
    }
    EXPECT_EQ(Skarrow_SocialManager_GetAchievementPercent(m_Social, qorv::codegen::NewString("part"), nullptr), 50);
    LogCapture log;
    const size_t before = Requests(GameCenterRequestKind::kReportProgress);
    Skarrow_SocialManager_ReportAchievement(m_Social, qorv::codegen::NewString("x"), 101, nullptr);
    EXPECT_TRUE(log.Contains("SocialManager: an achievement percent outside 0 to 100: 101"));
    EXPECT_EQ(Requests(GameCenterRequestKind::kReportProgress), before);
}

// With the default batch of 5: the first score is not sent alone, the second is once 1200 s have
// passed since the first, the fifth always; a forced send sends the first. Every score goes to the
// leaderboard.
TEST_F(SocialGameCenterTest, ScoresAreSubmittedInBatches)
{
    SignInAs("G:1");
    m_Social->backendPlayerId = 7;
    const size_t reportsBefore = Requests(GameCenterRequestKind::kReportScore);
    Skarrow_SocialManager_SubmitScore(m_Social, 100, false, nullptr);
    g_SocialTestNow += 1200 * kNanosecondsPerSecond;
    Skarrow_SocialManager_SubmitScore(m_Social, 110, false, nullptr);
    RunFrames(3);
    EXPECT_EQ(Submissions().size(), 0u) << "1200 s is not more than 1200 s";
    g_SocialTestNow += 1 * kNanosecondsPerSecond;
    Skarrow_SocialManager_SubmitScore(m_Social, 120, false, nullptr);
    ASSERT_TRUE(WaitForSubmissions(1));
    EXPECT_NE(Submissions()[0].body.find("count=3"), std::string::npos) << Submissions()[0].body;

    for (int i = 1; i <= 4; ++i)
        Skarrow_SocialManager_SubmitScore(m_Social, 200 + i, false, nullptr);
    RunFrames(3);
    EXPECT_EQ(Submissions().size(), 1u) << "four scores in a moment wait";
    Skarrow_SocialManager_SubmitScore(m_Social, 205, false, nullptr);
    ASSERT_TRUE(WaitForSubmissions(2)) << "the fifth is always sent";

    Skarrow_SocialManager_SubmitScore(m_Social, 300, true, nullptr);
    ASSERT_TRUE(WaitForSubmissions(3)) << "a forced send sends the first";
    EXPECT_EQ(Requests(GameCenterRequestKind::kReportScore) - reportsBefore, 9u);
}

// A Game Center player other than the recorded one clears the Game Center friends before the new
// record is made; the load in flight for the old player is dropped.
TEST_F(SocialGameCenterTest, ADifferentPlayerClearsTheGameCenterFriends)
{
    SignInAs("G:1");
    Skarrow_SocialManager_OnGameCenterAuthentication(m_Social, nullptr);
    Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr);
    for (int i = 0; i < 5 && Skarrow_GameCenterFriendsService_get_State(service, nullptr) != 3; ++i)
        RunFrames(1);
    ASSERT_EQ(Skarrow_GameCenterFriendsService_get_FriendCount(service, nullptr), 1);
    ASSERT_NE(Skarrow_SocialManager_get_GameCenterPlayer(m_Social, nullptr), nullptr);
    Skarrow_GameCenterPlayerInfo_t* first = Skarrow_SocialManager_get_GameCenterPlayer(m_Social, nullptr);

    Skarrow_SocialManager_OnGameCenterAuthentication(m_Social, nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_GameCenterPlayer(m_Social, nullptr), first) << "the same player is kept";

    Skarrow_GameCenterPlayerInfo_t* oldFriend =
        Skarrow_GameCenterFriendsService_GetFriend(service, qorv::codegen::NewString("G:2"), nullptr);
    ASSERT_NE(oldFriend, nullptr);
    const int32_t generation = Skarrow_GameCenterFriendsService_get_LoadGeneration(service, nullptr);
    SignInAs("G:7");
    EXPECT_EQ(Utf8(Skarrow_SocialManager_get_GameCenterPlayer(m_Social, nullptr)->playerId), "G:7")
        << "the manager hears the new answer";
    EXPECT_GE(Skarrow_GameCenterFriendsService_get_LoadGeneration(service, nullptr), generation + 2)
        << "the reset and the new load both moved the generation";
    EXPECT_EQ(Skarrow_SocialManager_get_LoginFlags(m_Social, nullptr) & 2, 0);
    for (int i = 0; i < 5 && Skarrow_GameCenterFriendsService_get_State(service, nullptr) != 3; ++i)
        RunFrames(1);
    EXPECT_NE(Skarrow_GameCenterFriendsService_GetFriend(service, qorv::codegen::NewString("G:2"), nullptr),
              oldFriend)
        << "the old player's friends were cleared before the new load";

    // A record older than 600 s is rebuilt for the same player.
    Skarrow_GameCenterPlayerInfo_t* second = Skarrow_SocialManager_get_GameCenterPlayer(m_Social, nullptr);
    g_SocialTestNow += 601 * kNanosecondsPerSecond;
    Skarrow_SocialManager_OnGameCenterAuthentication(m_Social, nullptr);
    EXPECT_NE(Skarrow_SocialManager_get_GameCenterPlayer(m_Social, nullptr), second);
}
