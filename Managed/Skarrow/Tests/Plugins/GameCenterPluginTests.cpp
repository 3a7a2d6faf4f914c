// The Game Center plug-in's script side in the running engine over the Game Center layer's script:
// sign-in, players with escaped aliases, photos, the view's last callback, leaderboards, achievements,
// refused answers, other platforms and answers from the layer's worker threads.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Plugins/GameCenterMessages.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "SkarrowTests/PluginHandlers.h"

namespace
{
// The name the plug-in's receiver object is counted under; the messages these tests send by hand
// must use it too, or they would not reach the plug-in.
constexpr const char* kGameCenterReceiver = "GameCenterPlugin";

// Renders a null managed string as "null", so a missing alias shows up as a failed comparison
// instead of a read through a null pointer.
std::string GcTestText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

class GameCenterPluginTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        GameCenterPluginStandIn::SetSystemVersion("9.3");
        GameCenterScript script;
        // The alias holds a '|', which is also the separator of the answer texts, so it survives
        // only if both sides escape and unescape it.
        script.localPlayer = {"a|b", "G:1", false};
        script.friends = {{"Bo", "G:2"}, {"Cy", "G:3"}};
        script.users = script.friends;
        // Added after the friends were copied, so G:4 can be loaded as a player but is no friend:
        // the players callback reports it as "other" and G:2 as "friend".
        script.users.push_back({"Dee|Dum", "G:4", false, true});
        GameCenterBoard laps;
        laps.id = "laps";
        laps.title = "Laps | all";
        laps.maxRange = 100;
        // The only score belongs to G:2 while the local player is G:1, which is why the
        // leaderboard test sees one score and an empty local score.
        laps.scores = {{"laps", 42, 1700000000, "42 laps", "G:2", 1}};
        script.boards = {laps};
        script.achievements = {{"first", 99.9, false, false, 1600000000}, {"second", 100.0, true, false, 0}};
        GetGameCenter().Reset(script);
        bridge::SetMessageSink(nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        // Answers may still be on their way from worker threads. Both waits come before the
        // resets, so that no late answer lands in state that was already cleared.
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        GameCenterPluginStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // Subscribes, authenticates and runs the one frame that delivers the event. It leaves
    // "authfalse:null;" in the record, so tests that compare the whole record clear it afterwards.
    static void SignIn()
    {
        Skarrow_GameCenterPlugin_add_AuthenticationFinished(
            SkarrowTests_PluginHandlers_AuthenticationHandler(nullptr), nullptr);
        Skarrow_GameCenterPlugin_Authenticate(nullptr);
        RunFrames(1);
    }
};
} // namespace

// A sign-in without view or error raises false and no error; the local player and the players keep
// a '|' in their aliases; friends come as identifiers.
TEST_F(GameCenterPluginTest, SignInPlayersAndFriends)
{
    const Skarrow_GameCenterLocalPlayer_t before = Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr);
    EXPECT_FALSE(before.isAuthenticated);
    SignIn();
    // The event's false does not mean that the sign-in failed: the local player read below is
    // authenticated.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "authfalse:null;");
    EXPECT_TRUE(Skarrow_GameCenterPlugin_HasAuthenticationResult(nullptr));
    EXPECT_FALSE(Skarrow_GameCenterPlugin_IsAuthenticationViewPending(nullptr));
    EXPECT_EQ(CountGameObjectsNamed(kGameCenterReceiver), 1);
    const Skarrow_GameCenterLocalPlayer_t player = Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr);
    EXPECT_TRUE(player.isAuthenticated);
    EXPECT_EQ(GcTestText(player.alias), "a|b");
    EXPECT_EQ(GcTestText(player.displayName), "a|b");
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameCenterPlugin_LoadFriends(SkarrowTests_PluginHandlers_FriendsHandler(nullptr), nullptr);
    // The identifiers are asked for as G:4, G:2, the reverse of their order in the script. The
    // expected text keeps the asked order, so it also pins that players are not returned in script
    // order.
    QorvArray* ids = qorv::codegen::NewArray(qorv_defaults.stringClass, 2);
    qorv::codegen::ArrayElement<QorvString*>(ids, 0) = qorv::codegen::NewString("G:4");
    qorv::codegen::ArrayElement<QorvString*>(ids, 1) = qorv::codegen::NewString("G:2");
    Skarrow_GameCenterPlugin_LoadPlayers(ids, SkarrowTests_PluginHandlers_PlayersHandler(nullptr), nullptr);
    // The requests only queue their answers; no callback runs inside the call that asked.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(),
              "friendsG:2,G:3:null;playersG:4/Dee|Dum/Dee|Dum/other,G:2/Bo/Bo/friend:null;");
}

// A photo that loads becomes a texture of the asked size; a player who is not found (0 x 0) gives a
// null texture with the error.
TEST_F(GameCenterPluginTest, PhotosBecomeTexturesOrTheError)
{
    SignIn();
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameCenterPlugin_LoadPlayerPhoto(qorv::codegen::NewString("G:2"), 1, 32, 32,
                                             SkarrowTests_PluginHandlers_PhotoHandler(nullptr), nullptr);
    // G:99 is not among the script's users, so this request takes the error path.
    Skarrow_GameCenterPlugin_LoadPlayerPhoto(qorv::codegen::NewString("G:99"), 1, 32, 32,
                                             SkarrowTests_PluginHandlers_PhotoHandler(nullptr), nullptr);
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "photoG:2:texture:null;photoG:99:null:The player was not found;");
    // Once both callbacks have run, no photo may remain in the bridge's cache.
    EXPECT_EQ(GameCenterPluginStandIn::CachedPhotoCount(), 0u);
}

// Only the last callback given before the dismissal runs.
TEST_F(GameCenterPluginTest, ShowingTheViewTwiceCallsOnlyTheSecondCallback)
{
    SignIn();
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameCenterPlugin_ShowGameCenterView(0, nullptr, 2,
                                                SkarrowTests_PluginHandlers_ViewHandler(nullptr), nullptr);
    Skarrow_GameCenterPlugin_ShowGameCenterView(
        0, nullptr, 2, SkarrowTests_PluginHandlers_SecondViewHandler(nullptr), nullptr);
    ASSERT_TRUE(GameCenterPluginStandIn::DismissView());
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "second0:null:2;");
    // A second dismissal sent by hand. The record stays as it was, which shows that the first
    // dismissal used the callback up.
    VexelSendMessage(kGameCenterReceiver, "OnGameCenterViewDismissed", "0||2");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "second0:null:2;");
}

// A leaderboard of one score and no local score: its escaped title comes back whole, the request's
// category is filled in, the local score is the empty one; achievements below 100 are open.
TEST_F(GameCenterPluginTest, LeaderboardsAndAchievements)
{
    SignIn();
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameCenterPlugin_LoadLeaderboard(qorv::codegen::NewString("laps"), 0, 2, 1, 10,
                                             SkarrowTests_PluginHandlers_LeaderboardHandler(nullptr),
                                             nullptr);
    // The script has no board "none", so this answer brings a null board with an error text, and
    // its registration must still be released.
    Skarrow_GameCenterPlugin_LoadLeaderboard(qorv::codegen::NewString("none"), 0, 2, 1, 10,
                                             SkarrowTests_PluginHandlers_LeaderboardHandler(nullptr),
                                             nullptr);
    Skarrow_GameCenterPlugin_LoadAchievements(SkarrowTests_PluginHandlers_AchievementsHandler(nullptr),
                                              nullptr);
    Skarrow_GameCenterPlugin_ReportScore(qorv::codegen::NewString("laps"), 50, 0,
                                         SkarrowTests_PluginHandlers_GameCenterRequestHandler(nullptr),
                                         nullptr);
    RunFrames(1);
    // Four answers arrive in one frame, in the order of the calls. The first reads as title,
    // category, number of scores, empty local score and null error.
    EXPECT_EQ(SkarrowTestRecord::Calls(),
              "boardLaps | all:laps:1::null;boardnull:The leaderboard could not be loaded;"
              "achievementsfirst=99.9/open,second=100/completed:null;gcnull;");
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 0);
}

// An answer of the wrong field count is logged and dropped with its registration; one for a cookie
// nothing waits under is logged too.
TEST_F(GameCenterPluginTest, RefusedAnswersAreLoggedAndDropTheirRegistration)
{
    SignIn();
    // This sink swallows the plug-in's answer, so the registration stays waiting for the hand-made
    // messages below. The plus turns the lambda, which captures nothing, into a plain function
    // pointer.
    bridge::SetMessageSink(+[](const char*, const char*, const char*) {});
    Skarrow_GameCenterPlugin_ReportScore(qorv::codegen::NewString("laps"), 50, 0,
                                         SkarrowTests_PluginHandlers_GameCenterRequestHandler(nullptr),
                                         nullptr);
    bridge::SetMessageSink(nullptr);
    ASSERT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 1);
    SkarrowTestRecord::Calls().clear();
    m_Log.Clear();
    // NextCookie hands out a fresh number, so one less is the cookie the report was registered
    // under: if the report got 5, this call returns 6. That holds only while nothing else draws a
    // cookie in between.
    const int32_t cookie = Skarrow_NativeCallbackRegistry_NextCookie(nullptr) - 1;
    // With cookie 5 the text "5||x" splits into "5", "" and "x", three fields where a request's
    // answer has two. It is refused, and the registration goes with it.
    VexelSendMessage(kGameCenterReceiver, "OnGameCenterRequestComplete",
                     (std::to_string(cookie) + "||x").c_str());
    // This answer is well formed, but its registration is already gone. Sent first, it would have
    // run the callback and the record would not be empty.
    VexelSendMessage(kGameCenterReceiver, "OnGameCenterRequestComplete",
                     (std::to_string(cookie) + "|").c_str());
    // The count of fields holds here, but "lots" stands where a number is needed.
    VexelSendMessage(kGameCenterReceiver, "OnGameCenterLoadAchievementsComplete", "1||first|lots|0");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_TRUE(m_Log.Contains("an answer of 3 fields is dropped"));
    EXPECT_TRUE(m_Log.Contains("no request callback waits under cookie " + std::to_string(cookie)));
    EXPECT_TRUE(m_Log.Contains("a field that is no number"));
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 0);
}

// Off iPhone a callback gets the not-supported text at once; on iPhone an operation before
// Authenticate is logged and calls nothing.
TEST_F(GameCenterPluginTest, OtherPlatformsAnswerAtOnceAndNoReceiverIsLogged)
{
    // The override of -1 from SetUp leaves the plug-in on its iPhone path, and without a sign-in
    // there is no receiver to ask.
    Skarrow_GameCenterPlugin_LoadPlayers(nullptr, SkarrowTests_PluginHandlers_PlayersHandler(nullptr),
                                         nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_TRUE(m_Log.Contains("LoadPlayers before Authenticate"));
    SetRuntimePlatformForTests(11);
    Skarrow_GameCenterPlugin_LoadPlayers(nullptr, SkarrowTests_PluginHandlers_PlayersHandler(nullptr),
                                         nullptr);
    // No frame has run since the call, so the callback was invoked inside it rather than through
    // the message queue.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "playersnull:Game Center is not supported on this platform;");
    EXPECT_FALSE(Skarrow_GameCenterPlugin_IsAvailable(nullptr));
    EXPECT_FALSE(Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr).isAuthenticated);
}

// Answers the layer sends from its worker threads reach their callbacks on the main thread in the
// next delivery phase, each once.
TEST_F(GameCenterPluginTest, AnswersFromWorkerThreadsArriveOnceEach)
{
    // Works on a copy of the script and changes only the threading, so the players and friends
    // from SetUp still apply after the reset.
    GameCenterScript script = GetGameCenter().GetScript();
    script.answerOnThreads = true;
    GetGameCenter().Reset(script);
    SignIn();
    // With worker threads the answer may miss the frame inside SignIn. Waiting and running another
    // frame delivers it before the record is cleared; otherwise its text could mix with the
    // friends' answers.
    GetGameCenter().WaitForAnswers();
    RunFrames(1);
    SkarrowTestRecord::Calls().clear();
    for (int32_t request = 0; request < 8; ++request)
        Skarrow_GameCenterPlugin_LoadFriends(SkarrowTests_PluginHandlers_FriendsHandler(nullptr), nullptr);
    // All eight answers must be queued before the single frame runs, or some would arrive too late
    // for the comparison.
    GetGameCenter().WaitForAnswers();
    RunFrames(1);
    // The eight texts are identical, so the order in which the threads finish does not matter,
    // while a lost or doubled answer changes the length.
    std::string expected;
    for (int32_t request = 0; request < 8; ++request)
        expected += "friendsG:2,G:3:null;";
    EXPECT_EQ(SkarrowTestRecord::Calls(), expected);
}

// The answer texts' rules: the leaderboard counts, unescaping, strict numbers.
TEST(GameCenterMessages, AnswersAreReadOnlyWhenTheirCountsAndNumbersHold)
{
    namespace gcm = gamecentermessages;
    gcm::Head head;
    std::optional<gcm::Leaderboard> board;
    // A cookie and an empty error alone are a valid answer without a board.
    EXPECT_EQ(gcm::ParseLeaderboard("7|", head, board), gcm::Status::kOk);
    EXPECT_EQ(head.cookie, 7);
    EXPECT_FALSE(board.has_value());
    EXPECT_FALSE(head.error.has_value());
    // Eleven fields, the smallest board here: the escaped bar in the title is not counted as a
    // separator, and the empty group identifier reads as absent rather than as empty text.
    EXPECT_EQ(gcm::ParseLeaderboard("7||T &#124; x||5||0|0||0|0", head, board), gcm::Status::kOk);
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(board->title, "T | x");
    EXPECT_FALSE(board->groupIdentifier.has_value());
    EXPECT_TRUE(board->scores.empty());
    // One field short of the text above, ten instead of eleven.
    EXPECT_EQ(gcm::ParseLeaderboard("7||T||5||0|0||0", head, board), gcm::Status::kBadFieldCount);
    // The count is right and -5 is a valid 32-bit number, yet the board refuses a negative value
    // in this field.
    EXPECT_EQ(gcm::ParseLeaderboard("7||T||-5||0|0||0|0", head, board), gcm::Status::kBadNumber);
    struct Case
    {
        const char* text;
        bool ok;
        int32_t value;
    };
    // The lowest value must parse although its positive counterpart, 2147483648, does not fit. A
    // plus sign, a leading space, empty text and an exponent are refused.
    for (const Case c :
         {Case{"0", true, 0}, Case{"-2147483648", true, INT32_MIN}, Case{"2147483648", false, 0},
          Case{"+1", false, 0}, Case{" 1", false, 0}, Case{"", false, 0}, Case{"1e3", false, 0}})
    {
        int32_t value = 0;
        EXPECT_EQ(gcm::TryParseInt32(c.text, value), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Only the complete escape with its semicolon is replaced; the cut-off one at the end stays as
    // text.
    EXPECT_EQ(gcm::UnescapeField("a&#124;b&#124"), "a|b&#124");
    // 99.9 has no exact float, so nine significant digits give 99.9000015, while 100 is written
    // without a fraction.
    EXPECT_EQ(gcm::JoinAchievementReports({{"a", 99.9f}, {"b", 100.0f}}), "a|99.9000015|b|100");
    std::vector<gcm::Player> players;
    // After the cookie and the error each player takes four fields: G:1, Al, an empty display name
    // and true. The empty display name falls back to the alias.
    EXPECT_EQ(gcm::ParsePlayers("3||G:1|Al||true", head, players), gcm::Status::kOk);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].displayName, "Al");
    // Leaving the display name out, instead of empty, gives three fields after the head, which is
    // no multiple of four.
    EXPECT_EQ(gcm::ParsePlayers("3||G:1|Al|true", head, players), gcm::Status::kBadFieldCount);
}
