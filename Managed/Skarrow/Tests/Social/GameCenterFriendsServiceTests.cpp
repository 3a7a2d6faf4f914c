// The Game Center friends service in the running engine over the Game Center layer's script: the
// friends load from the leaderboard with the names after it, a refused load without a signed-in
// player, answers of an older generation, known friends keeping their records across a reload,
// the new-friends check around a backend fetch, the state event and the service's single host.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/GameCenterFriendsLoad.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterLeaderboard.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/GameCenterScore.h"
#include "Skarrow/PlayerProfile.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Texture2D.h"

namespace
{
std::string GcfText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

class GameCenterFriendsServiceTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        GameCenterPluginStandIn::SetSystemVersion("9.3");
        bridge::SetMessageSink(nullptr);
        Script({"G:2", "G:3"});
    }
    void TearDown() override
    {
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        GameCenterPluginStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // The local player G:1 and a friends leaderboard of the given ids (and the player's own entry).
    static void Script(const std::vector<std::string>& friendIds)
    {
        GameCenterScript script;
        script.localPlayer = {"Me", "G:1", false};
        GameCenterBoard board;
        board.id = "skarrow.highscore";
        board.maxRange = 100;
        int32_t rank = 1;
        board.scores.push_back({"skarrow.highscore", 900, 1700000000, "900", "G:1", rank++});
        for (const std::string& id : friendIds)
        {
            board.scores.push_back({"skarrow.highscore", 500, 1700000000, "500", id, rank++});
            script.users.push_back({"Name " + id, id, false});
        }
        board.localPlayerScore = board.scores[0];
        script.boards = {board};
        GetGameCenter().Reset(script);
    }
    static void SignIn()
    {
        Skarrow_GameCenterPlugin_Authenticate(nullptr);
        RunFrames(1);
        ASSERT_TRUE(Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr).isAuthenticated);
    }
    static Skarrow_GameCenterFriendsService_t* Service()
    {
        return Skarrow_GameCenterFriendsService_get_Instance(nullptr);
    }
    static void LoadAndWait(Skarrow_GameCenterFriendsService_t* service)
    {
        Skarrow_GameCenterFriendsService_LoadFriendScores(service, nullptr);
        for (int i = 0; i < 5 && Skarrow_GameCenterFriendsService_get_State(service, nullptr) != 3; ++i)
            RunFrames(1);
    }
    static Skarrow_GameCenterPlayerInfo_t* Friend(Skarrow_GameCenterFriendsService_t* service, const char* id)
    {
        return Skarrow_GameCenterFriendsService_GetFriend(service, qorv::codegen::NewString(id), nullptr);
    }
};
} // namespace

// Without a signed-in player the load is refused with one error and the state stays; signed in, it
// goes to loading, then ready with the friends (not the player) and their names.
TEST_F(GameCenterFriendsServiceTest, LoadsTheFriendsFromTheLeaderboardThenTheirNames)
{
    Skarrow_GameCenterFriendsService_t* service = Service();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(Service(), service) << "one host";
    EXPECT_EQ(CountGameObjectsNamed("GameCenterFriendsService"), 1);
    {
        LogCapture log;
        Skarrow_GameCenterFriendsService_LoadFriendScores(service, nullptr);
        EXPECT_TRUE(log.Contains("GameCenterFriendsService: the local player is not signed in"));
    }
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_State(service, nullptr), 0);
    EXPECT_FALSE(Skarrow_GameCenterFriendsService_HasNewFriends(service, nullptr)) << "no friends known";

    SignIn();
    Skarrow_GameCenterFriendsService_LoadFriendScores(service, nullptr);
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_State(service, nullptr), 2);
    for (int i = 0; i < 5 && Skarrow_GameCenterFriendsService_get_State(service, nullptr) != 3; ++i)
        RunFrames(1);
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_State(service, nullptr), 3);
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_FriendCount(service, nullptr), 2);
    EXPECT_EQ(Friend(service, "G:1"), nullptr) << "the player is no friend of their own";
    ASSERT_NE(Friend(service, "G:2"), nullptr);
    EXPECT_EQ(GcfText(Friend(service, "G:2")->alias), "Name G:2");
    EXPECT_TRUE(Skarrow_GameCenterFriendsService_IsFriend(service, qorv::codegen::NewString("G:3"), nullptr));
}

// A known friend keeps its record object (name and photo) across a reload; a friend who left is
// dropped; the new-friends check is true before the backend saw the ids, false after, and true
// again when a new friend comes.
TEST_F(GameCenterFriendsServiceTest, KnownFriendsKeepTheirRecordsAndNewOnesAreSeen)
{
    Skarrow_GameCenterFriendsService_t* service = Service();
    SignIn();
    LoadAndWait(service);
    Skarrow_GameCenterPlayerInfo_t* kept = Friend(service, "G:2");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(Skarrow_GameCenterFriendsService_HasNewFriends(service, nullptr)) << "before the first fetch";
    EXPECT_EQ(GcfText(Skarrow_GameCenterFriendsService_JoinFriendIds(service, nullptr)), "G:2,G:3");
    EXPECT_TRUE(Skarrow_GameCenterFriendsService_HasNewFriends(service, nullptr)) << "sent, not yet committed";
    Skarrow_GameCenterFriendsService_CommitSentIds(service, nullptr);
    EXPECT_FALSE(Skarrow_GameCenterFriendsService_HasNewFriends(service, nullptr)) << "the backend saw every id";

    Script({"G:2", "G:4"});
    SignIn();
    LoadAndWait(service);
    EXPECT_EQ(Friend(service, "G:2"), kept) << "the same record object";
    EXPECT_EQ(GcfText(kept->alias), "Name G:2");
    EXPECT_EQ(Friend(service, "G:3"), nullptr);
    ASSERT_NE(Friend(service, "G:4"), nullptr);
    EXPECT_TRUE(Skarrow_GameCenterFriendsService_HasNewFriends(service, nullptr)) << "G:4 is new";
}

// An answer of an older generation changes neither the friends nor the state; after a reset and
// the generations' advance, the load in flight is dropped.
TEST_F(GameCenterFriendsServiceTest, AnswersOfAnOlderGenerationChangeNothing)
{
    Skarrow_GameCenterFriendsService_t* service = Service();
    SignIn();
    LoadAndWait(service);
    const int32_t generation = Skarrow_GameCenterFriendsService_get_LoadGeneration(service, nullptr);
    auto* stale = qorv::codegen::New<Skarrow_GameCenterFriendsLoad_t>(GameClass("GameCenterFriendsLoad"));
    Skarrow_GameCenterFriendsLoad_ctor(stale, service, generation - 1, nullptr);
    auto* board = qorv::codegen::New<Skarrow_GameCenterLeaderboard_t>(GameClass("GameCenterLeaderboard"));
    board->scores = qorv::codegen::NewArray(GameClass("GameCenterScore"), 1);
    qorv::codegen::ArrayElement<Skarrow_GameCenterScore_t>(board->scores, 0).playerId =
        qorv::codegen::NewString("G:9");
    Skarrow_GameCenterFriendsLoad_OnScores(stale, board, nullptr, nullptr);
    Skarrow_GameCenterFriendsLoad_OnScores(stale, nullptr, qorv::codegen::NewString("late"), nullptr);
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_FriendCount(service, nullptr), 2);
    EXPECT_EQ(Friend(service, "G:9"), nullptr);
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_State(service, nullptr), 3);

    // The current generation's error answer ends the load with no friends.
    auto* current = qorv::codegen::New<Skarrow_GameCenterFriendsLoad_t>(GameClass("GameCenterFriendsLoad"));
    Skarrow_GameCenterFriendsLoad_ctor(current, service, generation, nullptr);
    Skarrow_GameCenterFriendsLoad_OnScores(current, nullptr, qorv::codegen::NewString("failed"), nullptr);
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_FriendCount(service, nullptr), 0);

    Skarrow_GameCenterFriendsService_LoadFriendScores(service, nullptr);
    Skarrow_GameCenterFriendsService_Reset(service, nullptr);
    Skarrow_GameCenterFriendsService_AdvanceGenerations(service, nullptr);
    RunFrames(3);
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_FriendCount(service, nullptr), 0) << "the load was dropped";
    EXPECT_EQ(Skarrow_GameCenterFriendsService_get_State(service, nullptr), 2);
}

// After a load the friends' photos come one after the other; while the pictures are paused none
// comes, and a generation's advance drops the photos still to come; a friend keeps its photo
// across a reload.
TEST_F(GameCenterFriendsServiceTest, TheFriendsPhotosLoadOneAfterTheOtherAndWaitWhilePaused)
{
    Skarrow_GameCenterFriendsService_t* service = Service();
    SignIn();
    Skarrow_GameCenterFriendsService_set_PicturesPaused(service, true, nullptr);
    LoadAndWait(service);
    ASSERT_EQ(Skarrow_GameCenterFriendsService_get_State(service, nullptr), 3);
    RunFrames(5);
    EXPECT_EQ(Friend(service, "G:2")->picture, nullptr) << "paused";
    EXPECT_EQ(Friend(service, "G:3")->picture, nullptr) << "paused";

    Skarrow_GameCenterFriendsService_set_PicturesPaused(service, false, nullptr);
    for (int i = 0;
         i < 20 && (Friend(service, "G:2")->picture == nullptr || Friend(service, "G:3")->picture == nullptr);
         ++i)
        RunFrames(1);
    ASSERT_NE(Friend(service, "G:2")->picture, nullptr);
    ASSERT_NE(Friend(service, "G:3")->picture, nullptr);
    VexelEngine_Texture2D_t* kept = Friend(service, "G:2")->picture;

    Script({"G:2", "G:4"});
    SignIn();
    Skarrow_GameCenterFriendsService_set_PicturesPaused(service, true, nullptr);
    LoadAndWait(service);
    ASSERT_NE(Friend(service, "G:4"), nullptr);
    Skarrow_GameCenterFriendsService_AdvanceGenerations(service, nullptr);
    Skarrow_GameCenterFriendsService_set_PicturesPaused(service, false, nullptr);
    RunFrames(10);
    EXPECT_EQ(Friend(service, "G:4")->picture, nullptr) << "the photo load of the older generation stopped";
    EXPECT_EQ(Friend(service, "G:2")->picture, kept) << "a known friend keeps its photo";
}
