// The Game Center plug-in over the Game Center layer's script: sign-in, the local player record,
// friends and players with escaped aliases, photos and their copy, the view, scores, leaderboards
// and achievements as '|' records with their cookies.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Calls the plug-in's functions against a scripted Game Center layer and compares the messages
// that come back. SetUp hands the players, boards and achievements to GetGameCenter(); a request
// goes through the plug-in to that layer, and its answer returns through the bridge's sink into
// s_GameCenterAnswers as "receiver.method(text)". Normally the answer is there when the call
// returns, so a test reads the last one at once; with answerOnThreads set it has to call
// WaitForAnswers first. _gamecenter_authenticate must come before the other requests because it
// names the receiver, and it leaves an answer of its own in the list.
std::mutex s_GameCenterLock;
std::vector<std::string> s_GameCenterAnswers;

void RecordGameCenterAnswer(const char* receiver, const char* method, const char* text)
{
    std::lock_guard<std::mutex> hold(s_GameCenterLock);
    s_GameCenterAnswers.push_back(std::string(receiver) + "." + method + "(" + text + ")");
}

// Returns a copy made under the lock, so a caller can walk through it while worker threads go on
// adding answers.
std::vector<std::string> GameCenterAnswers()
{
    std::lock_guard<std::mutex> hold(s_GameCenterLock);
    return s_GameCenterAnswers;
}

std::string LastGameCenterAnswer()
{
    const std::vector<std::string> answers = GameCenterAnswers();
    // With no answer yet this gives an empty string, which fails a comparison cleanly, where
    // back() on an empty vector would be undefined.
    return answers.empty() ? std::string() : answers.back();
}

// Counts the bars between the first '(' and the closing ')' and adds one: "(13|)" has one bar and
// so 2 fields, and "()" still counts as 1. Bars inside a field have to be escaped already, or they
// would count as separators.
size_t FieldCount(const std::string& answer)
{
    const size_t open = answer.find('(');
    size_t count = 1;
    for (size_t at = open + 1; at + 1 < answer.size(); ++at)
        count += answer[at] == '|';
    return count;
}

class GameCenterPluginBridgeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameCenterPluginStandIn::Reset();
        // A version with photo support; the test that needs the refusal lowers it to 4.3.
        GameCenterPluginStandIn::SetSystemVersion("9.3");
        GameCenterScript script;
        script.localPlayer = {"a|b", "G:1", false};
        script.friends = {{"Bo", "G:2"}, {"Cy", "G:3"}};
        script.users = script.friends;
        // G:4 can be looked up but is not a friend, so a players answer marks it false. Its photo
        // request answers 0 x 0 without an error, unlike that of an unknown player.
        script.users.push_back({"Dee", "G:4", false, true});
        GameCenterBoard laps;
        laps.id = "laps";
        laps.title = "Laps | all";
        laps.maxRange = 100;
        // The board's one score belongs to G:2 and none to the local player G:1, so a leaderboard
        // answer has to fill the local player's block with empty values.
        laps.scores = {{"laps", 42, 1700000000, "42 laps", "G:2", 1}};
        script.boards = {laps};
        script.achievements = {{"first", 50.0, false, false, 1600000000}};
        script.descriptions = {{"first", "First | run", "Done", "Run once", false, 10}};
        GetGameCenter().Reset(script);
        // Emptied after the resets and before the sink is set, so each test starts from a list
        // without answers.
        s_GameCenterAnswers.clear();
        bridge::SetMessageSink(&RecordGameCenterAnswer);
    }
    void TearDown() override
    {
        // The layer's workers post through the bridge, so they are waited for first and the
        // bridge's own answers second. Only then can the sink go without a thread still using it.
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        bridge::SetAnswersOnThreads(false);
        bridge::SetMessageSink(nullptr);
        GameCenterPluginStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
    }
};
} // namespace

// A sign-in without view or error answers "false|"; the local player's record holds owned copies;
// an alias with '|' is escaped in a players answer and a friend is marked as one.
TEST_F(GameCenterPluginBridgeTest, SignInAndPlayersAnswerEscapedRecords)
{
    GameCenterLocalPlayer record{};
    // Before the sign-in the record is filled with zero and null, so there is nothing to free yet.
    _gamecenter_getLocalPlayer(&record, sizeof(record));
    EXPECT_EQ(record.isAuthenticated, 0);
    EXPECT_EQ(record.playerID, nullptr);
    _gamecenter_authenticate("GameCenterPlugin");
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterAuthenticationEvent(false|)");
    _gamecenter_getLocalPlayer(&record, sizeof(record));
    ASSERT_EQ(record.isAuthenticated, 1);
    EXPECT_STREQ(record.playerID, "G:1");
    EXPECT_STREQ(record.alias, "a|b");
    // Each text is an allocation of its own, so the three are freed one by one; free accepts a
    // null as well.
    std::free(record.playerID);
    std::free(record.alias);
    std::free(record.displayName);
    {
        LogCapture log;
        GameCenterLocalPlayer shortRecord{};
        // The stated size is how the plug-in notices a caller whose record is laid out shorter
        // than its own. The real record is full size, so only the number 8 is wrong.
        _gamecenter_getLocalPlayer(&shortRecord, 8);
        EXPECT_TRUE(log.Contains("is shorter than"));
    }
    _gamecenter_loadFriends(3);
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterLoadFriendsComplete(3||G:2|G:3)");
    // The ids go in as a bar-separated list, and each player comes back as four fields that start
    // with the id and end with the friend mark.
    _gamecenter_loadPlayers("G:2|G:4", 4);
    EXPECT_EQ(LastGameCenterAnswer(),
              "GameCenterPlugin.OnGameCenterLoadPlayersComplete(4||G:2|Bo|Bo|true|G:4|Dee|Dee|false)");
    // The local player is not among script.users, yet the photo is found.
    _gamecenter_loadPhoto("G:1", 0, 5);
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterLoadPhotoComplete(5||16|16)");
}

TEST_F(GameCenterPluginBridgeTest, RequestsBeforeAuthenticateAreRefusedAndPhotosNeedAVersion)
{
    LogCapture log;
    _gamecenter_loadFriends(1);
    EXPECT_TRUE(GameCenterAnswers().empty());
    EXPECT_TRUE(log.Contains("_gamecenter_loadFriends: _gamecenter_authenticate has named no receiver"));
    // The refusal happens in the plug-in: no friends request may have reached the layer, though it
    // may have recorded requests of other kinds.
    EXPECT_TRUE(GetGameCenter().GetRequests().empty() ||
                GetGameCenter().GetRequests().back().kind != GameCenterRequestKind::kLoadFriends);
    GameCenterPluginStandIn::SetSystemVersion("4.3");
    _gamecenter_authenticate("GameCenterPlugin");
    EXPECT_FALSE(_gamecenter_isPhotoSupported());
    _gamecenter_loadPhoto("G:2", 1, 6);
    // An unsupported photo is still answered under its cookie and with all four fields, so a
    // caller waiting for cookie 6 is not left hanging.
    EXPECT_EQ(
        LastGameCenterAnswer(),
        "GameCenterPlugin.OnGameCenterLoadPhotoComplete(6|Photos not supported in this iOS version|0|0)");
}

// A photo is drawn scaled with its bottom row first and then forgotten; a short buffer is refused
// (and the photo is gone too); a player who is not found answers 0 x 0 with an error.
TEST_F(GameCenterPluginBridgeTest, PhotosCopyOnceIntoBuffersLargeEnough)
{
    _gamecenter_authenticate("GameCenterPlugin");
    _gamecenter_loadPhoto("G:2", 1, 7);
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterLoadPhotoComplete(7||16|16)");
    _gamecenter_loadPhoto("G:3", 1, 8);
    _gamecenter_loadPhoto("G:4", 1, 9);
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterLoadPhotoComplete(9||0|0)");
    _gamecenter_loadPhoto("G:99", 1, 10);
    EXPECT_EQ(LastGameCenterAnswer(),
              "GameCenterPlugin.OnGameCenterLoadPhotoComplete(10|The player was not found|0|0)");
    // Photos are kept under their cookies. Only 7 and 8 brought a picture; 9 and 10 answered 0 x 0
    // and left nothing behind.
    EXPECT_EQ(GameCenterPluginStandIn::CachedPhotoCount(), 2u);

    // Asks for twice the photo's 16 x 16 in each direction, at four bytes a pixel: 32 * 32 * 4 =
    // 4096 bytes.
    std::vector<uint8_t> full(32 * 32 * 4, 0);
    ASSERT_TRUE(_gamecenter_copyPhoto(7, 32, 32, full.data(), int32_t(full.size())));
    // Scaled twice: neighbours repeat; the last buffer row is the photo's top row.
    EXPECT_EQ(0, std::memcmp(&full[0], &full[4], 4));
    EXPECT_EQ(full[3], 255);
    // Byte 31 * 32 * 4 = 3968 starts the last row. It has to differ from the first, as otherwise
    // the picture could not show which way up it was drawn.
    EXPECT_NE(0, std::memcmp(&full[0], &full[(31 * 32) * 4], 4));
    // The same call fails the second time because the first one used up photo 7.
    EXPECT_FALSE(_gamecenter_copyPhoto(7, 32, 32, full.data(), int32_t(full.size())));
    {
        LogCapture log;
        // 1023 bytes, one fewer than 16 * 16 * 4 needs. The 0xCD filling shows whether the refused
        // call wrote anything.
        std::vector<uint8_t> small(16 * 16 * 4 - 1, 0xCD);
        EXPECT_FALSE(_gamecenter_copyPhoto(8, 16, 16, small.data(), int32_t(small.size())));
        EXPECT_EQ(small[0], 0xCD);
        EXPECT_TRUE(log.Contains("does not fit a buffer"));
    }
    EXPECT_FALSE(_gamecenter_copyPhoto(0, 0, 0, nullptr, 0));
    // Photo 7 went with its copy and photo 8 with its refusal, so a caller who passed too small a
    // buffer has to load the photo again.
    EXPECT_EQ(GameCenterPluginStandIn::CachedPhotoCount(), 0u);
}

// A leaderboard of one score without a local score gives 17 fields with the missing-score block;
// its title is escaped; a board the layer lacks answers its error in 2 fields.
TEST_F(GameCenterPluginBridgeTest, LeaderboardsAnswerTheirHeadAndScoreBlocks)
{
    _gamecenter_authenticate("GameCenterPlugin");
    _gamecenter_loadScores("laps", 0, 2, 1, 10, 11);
    const std::string answer = LastGameCenterAnswer();
    // Five head fields (cookie, error, title, an empty one and the range 100), then six for the
    // absent local score ("", 0, 0, "", 0, 0) and six for the score of G:2, which makes 17. The
    // bar in the title is escaped and adds none.
    EXPECT_EQ(answer,
              "GameCenterPlugin.OnGameCenterLoadLeaderboardComplete(11||Laps &#124; all||100||0|0||0|0"
              "|G:2|1|42|42 laps|1700000000|0)");
    EXPECT_EQ(FieldCount(answer), 17u);
    // The leaderboard object made for the request is gone once its answer is out.
    EXPECT_EQ(GetGameCenter().GetLiveLeaderboardCount(), 0u);
    // An error answer ends after the cookie and the error, so a receiver must look at the error
    // before it reads any further field.
    _gamecenter_loadScoresForPlayers("none", "G:2|G:3", 2, 12);
    EXPECT_EQ(LastGameCenterAnswer(),
              "GameCenterPlugin.OnGameCenterLoadLeaderboardComplete(12|The leaderboard could not be loaded)");
    _gamecenter_reportScore("laps", 50, 7, 13);
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterRequestComplete(13|)");
    // A null board id is refused but still answered under its cookie, 14.
    _gamecenter_reportScore(nullptr, 50, 7, 14);
    EXPECT_EQ(LastGameCenterAnswer(),
              "GameCenterPlugin.OnGameCenterRequestComplete(14|Error initializing score report)");
}

TEST_F(GameCenterPluginBridgeTest, AchievementsReportLoadAndReset)
{
    _gamecenter_authenticate("GameCenterPlugin");
    // The list is made of pairs of id and percentage. Three parts leave "second" without a
    // percentage, and the whole list is refused, the complete first pair included.
    _gamecenter_reportAchievements("first|100|second", 1, 20);
    EXPECT_EQ(LastGameCenterAnswer(),
              "GameCenterPlugin.OnGameCenterRequestComplete(20|Error initializing achievements)");
    // A percentage that is not a number refuses the list in the same way.
    _gamecenter_reportAchievements("first|x", 1, 21);
    EXPECT_EQ(LastGameCenterAnswer(),
              "GameCenterPlugin.OnGameCenterRequestComplete(21|Error initializing achievements)");
    const size_t before = GameCenterAnswers().size();
    _gamecenter_reportAchievements("first|75|second|10", 1, 22);
    ASSERT_EQ(GameCenterAnswers().size(), before + 1) << "one answer for the whole list";
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterRequestComplete(22|)");
    // 60 for an achievement just reported at 75 is turned down, and the layer's error comes back
    // under cookie 23.
    _gamecenter_reportAchievement("first", 60.0f, 1, 23);
    EXPECT_EQ(LastGameCenterAnswer(),
              "GameCenterPlugin.OnGameCenterRequestComplete(23|The report was not accepted)");
    // Loading gives the script's 50 and its date, so the reports made above do not show here.
    _gamecenter_loadAchievements(24);
    EXPECT_EQ(LastGameCenterAnswer(),
              "GameCenterPlugin.OnGameCenterLoadAchievementsComplete(24||first|50|1600000000)");
    // The script holds "Done" before "Run once", and the answer sends them the other way round.
    // The bar in the title is escaped.
    _gamecenter_loadAchievementDescriptions(25);
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterLoadAchievementDescriptionsComplete("
                                      "25||first|First &#124; run|Run once|Done|10|false|false|)");
    _gamecenter_resetAchievements(26);
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterRequestComplete(26|)");
}

// The view is recorded as shown and answers when the player dismisses it; answers the layer sends
// from its worker threads each arrive once.
TEST_F(GameCenterPluginBridgeTest, TheViewAnswersAtItsDismissalAndWorkerAnswersArriveOnce)
{
    std::string pauses;
    // Only the address of this variable matters: it identifies who set the pauser.
    int owner = 0;
    GameCenterPluginStandIn::SetPlayerPauser(&owner,
                                             [&](bool pause) { pauses += pause ? "pause;" : "resume;"; });
    _gamecenter_authenticate("GameCenterPlugin");
    // Without a shown view there is nothing to dismiss, and no answer is sent.
    EXPECT_FALSE(GameCenterPluginStandIn::DismissView());
    _gamecenter_showView(0, nullptr, 2);
    ASSERT_NE(GetGameCenter().GetShownView(), nullptr);
    EXPECT_EQ(pauses, "pause;");
    ASSERT_TRUE(GameCenterPluginStandIn::DismissView());
    EXPECT_EQ(LastGameCenterAnswer(), "GameCenterPlugin.OnGameCenterViewDismissed(0||2)");
    EXPECT_EQ(GetGameCenter().GetShownView(), nullptr);
    EXPECT_EQ(pauses, "pause;resume;");
    int other = 0;
    // Clearing with another owner's address changes nothing, so the next view still pauses the
    // player.
    GameCenterPluginStandIn::ClearPlayerPauser(&other);
    _gamecenter_showView(1, nullptr, 0);
    EXPECT_EQ(pauses, "pause;resume;pause;");
    // The right owner removes the pauser while the view is open, so the dismissal below adds no
    // "resume;". It also has to go before pauses does, since the lambda refers to that local.
    GameCenterPluginStandIn::ClearPlayerPauser(&owner);
    ASSERT_TRUE(GameCenterPluginStandIn::DismissView());
    EXPECT_EQ(pauses, "pause;resume;pause;");

    GameCenterScript script = GetGameCenter().GetScript();
    script.answerOnThreads = true;
    GetGameCenter().Reset(script);
    // The layer has just been reset, so the sign-in is done again before anything else is asked.
    _gamecenter_authenticate("GameCenterPlugin");
    // The sign-in's answer now comes from a worker. Clearing the list before it arrived would
    // leave it among the nine counted below.
    GetGameCenter().WaitForAnswers();
    s_GameCenterAnswers.clear();
    for (int32_t cookie = 1; cookie <= 8; ++cookie)
        _gamecenter_loadFriends(cookie);
    _gamecenter_loadScores("laps", 0, 2, 1, 10, 9);
    GetGameCenter().WaitForAnswers();
    const std::vector<std::string> answers = GameCenterAnswers();
    // Eight friends answers and one leaderboard.
    EXPECT_EQ(answers.size(), 9u);
    // Comparing the whole text for each cookie shows a lost or doubled answer, and also one that
    // carries another request's cookie.
    for (int32_t cookie = 1; cookie <= 8; ++cookie)
        EXPECT_EQ(std::count(answers.begin(), answers.end(),
                             "GameCenterPlugin.OnGameCenterLoadFriendsComplete(" + std::to_string(cookie) +
                                 "||G:2|G:3)"),
                  1);
    _gamecenter_loadFriends(10);
    GetGameCenter().WaitForAnswers();
    EXPECT_EQ(GetGameCenter().GetLiveLeaderboardCount(), 0u);
}

// A receiver that asks the plug-in again while its answer is delivered finds it unlocked: answers
// are posted after the plug-in's lock is released.
TEST_F(GameCenterPluginBridgeTest, AReceiverThatCallsBackWhileAnsweredFindsThePluginFree)
{
    _gamecenter_authenticate("GameCenterPlugin");
    // The plus sign turns the captureless lambda into a plain function pointer.
    bridge::SetMessageSink(+[](const char* receiver, const char* method, const char* text)
                           {
                               // Recorded before the nested request, which puts the friends answer
                               // ahead of the photo's. The recorder has released its own lock by
                               // the time the sink is entered again on this thread.
                               RecordGameCenterAnswer(receiver, method, text);
                               // Only the friends answer asks again. Without this test the photo's
                               // answer would request another photo, and so on without end.
                               if (std::strcmp(method, "OnGameCenterLoadFriendsComplete") == 0)
                                   _gamecenter_loadPhoto("G:2", 0, 77);
                           });
    _gamecenter_loadFriends(3);
    const std::vector<std::string> answers = GameCenterAnswers();
    // The sign-in's answer comes first, then the friends and the photo.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1], "GameCenterPlugin.OnGameCenterLoadFriendsComplete(3||G:2|G:3)");
    EXPECT_EQ(answers[2], "GameCenterPlugin.OnGameCenterLoadPhotoComplete(77||16|16)");
}
