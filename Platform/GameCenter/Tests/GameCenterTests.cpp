// The scripted Game Center: answers from the script, at once or held, every token handed back
// exactly once, the requests recorded, and the failure logs.
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Platform/GameCenter/GameCenter.h"
#include "TestSupport/LogCapture.h"

namespace
{

// Records every answer as text, and counts how often each token came back.
class RecordingReplies : public IGameCenterReplies
{
public:
    // Sign-in carries no token, so nothing is counted here. The error may be null and is then left
    // out. With a text it follows the verdict after a space, as in "authenticated no GameCenter is
    // not supported".
    void Authenticated(bool success, const char* error) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Kept under the same lock as the answer, so a test that has waited for the workers can
        // compare it with its own thread.
        thread = std::this_thread::get_id();
        answers.push_back(std::string("authenticated ") + (success ? "yes" : "no") +
                          (error ? std::string(" ") + error : ""));
    }
    void FriendsLoaded(uint32_t callback, const std::vector<GameCenterPlayer>& friends) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Back(callback);
        answers.push_back("friends " + Names(friends));
    }
    void UsersLoaded(uint32_t callback, const std::vector<GameCenterPlayer>& users) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Back(callback);
        answers.push_back("users " + Names(users));
    }
    void AchievementDescriptionsLoaded(uint32_t callback,
                                       const std::vector<GameCenterAchievementDescription>& descriptions,
                                       bool failed) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Back(callback);
        // The suffix tells a failed load from an empty one: "descriptions 0 failed" against
        // "descriptions 0".
        answers.push_back("descriptions " + std::to_string(descriptions.size()) + (failed ? " failed" : ""));
    }
    // This answer has no failure flag, so a failed load reads "achievements 0", just like an empty
    // one. The log is what tells them apart in the failure test.
    void AchievementsLoaded(uint32_t callback,
                            const std::vector<GameCenterAchievement>& achievements) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Back(callback);
        answers.push_back("achievements " + std::to_string(achievements.size()));
    }
    void ProgressReported(uint32_t callback, bool success) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Back(callback);
        answers.push_back(std::string("progress ") + (success ? "yes" : "no"));
    }
    void ScoreReported(uint32_t callback, bool success) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Back(callback);
        answers.push_back(std::string("score ") + (success ? "yes" : "no"));
    }
    // Lists the values in the order they came. An empty list leaves the bare word "scores", with
    // no space after it.
    void ScoresLoaded(uint32_t callback, const std::vector<GameCenterScore>& scores) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Back(callback);
        std::string text = "scores";
        for (const GameCenterScore& score : scores)
            text += " " + std::to_string(score.value);
        answers.push_back(text);
    }
    void LeaderboardLoaded(uint32_t owner, uint32_t callback, bool success,
                           const GameCenterBoard& board) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A leaderboard load is the one answer that hands back two tokens, its owner and its
        // callback, so both are counted here.
        Back(owner);
        Back(callback);
        std::string text = std::string("board ") + (success ? board.title : "failed");
        // Only the player IDs are written, which is enough to show which ranks and players were
        // picked out of the board.
        for (const GameCenterScore& score : board.scores)
            text += " " + score.playerID;
        answers.push_back(text);
    }
    void AchievementsReset(bool success) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back(std::string("reset ") + (success ? "yes" : "no"));
    }
    // A drop counts as a return, exactly like an answer. A token that was both answered and
    // dropped would therefore show 2 and fail the checks for 1.
    void Dropped(uint32_t token) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        Back(token);
        answers.push_back("dropped " + std::to_string(token));
    }

    // The layer's worker threads answer at the same time.
    std::vector<std::string> Answers()
    {
        // The copy is made while the lock is held, so the caller can compare it at leisure while a
        // worker adds the next answer.
        std::lock_guard<std::mutex> lock(mutex);
        return answers;
    }

    std::mutex mutex;
    // Tests read and clear this directly, without the lock, wherever no worker is running. While
    // one may be, they go through Answers().
    std::vector<std::string> answers;
    // How often each token came back; the tests expect exactly 1. Looking up a token that never
    // came back inserts it with 0, so a lost token fails the check as well.
    std::map<uint32_t, int> returned;
    // The thread of the last authentication answer.
    std::thread::id thread;

private:
    // The caller must hold the mutex already. Locking it here again would be an error, because
    // std::mutex is not recursive.
    void Back(uint32_t token) { ++returned[token]; }
    // Joins the aliases with commas, as in "Ann,Bo". An empty list gives an empty text.
    static std::string Names(const std::vector<GameCenterPlayer>& players)
    {
        std::string text;
        for (const GameCenterPlayer& player : players)
            text += (text.empty() ? "" : ",") + player.alias;
        return text;
    }
};

// The layer is one shared object that outlives each test, while the recorder belongs to the
// fixture. Every test therefore starts by resetting the layer to a script and attaching its own
// recorder, and ends by detaching it.
class GameCenterTest : public testing::Test
{
protected:
    void SetUp() override { Start(Script()); }
    void TearDown() override
    {
        // The order matters: the reset hands back tokens still held, and the recorder must be
        // attached to receive them. The pointer is cleared afterwards, because the recorder is
        // destroyed with the fixture.
        GetGameCenter().Reset(GameCenterScript());
        GetGameCenter().SetReplies(nullptr);
    }
    // Returns a fresh copy each time, so a test can change a few fields and pass the result to
    // Start without affecting other tests.
    static GameCenterScript Script()
    {
        GameCenterScript script;
        script.friends = {{"Ann", "G:2"}, {"Bo", "G:3"}};
        script.users = {{"Cy", "G:4"}, {"Di", "G:5"}};
        script.descriptions = {{"run", "Runner", "Ran", "Run"}};
        script.achievements = {{"run", 50.0}};
        GameCenterBoard board{"daily", "Daily best", 3};
        // Ranks 1 to 3 belong to G:2, G:3 and G:4, with falling values. The leaderboard tests rely
        // on this mapping to tell from the player IDs which ranks were returned.
        board.scores = {{"daily", 900, 0, "900", "G:2", 1},
                        {"daily", 800, 0, "800", "G:3", 2},
                        {"daily", 700, 0, "700", "G:4", 3}};
        script.boards = {board};
        return script;
    }
    // Can be called again in the middle of a test to switch scripts. The layer starts over, but
    // the recorder keeps its old answers, so tests clear them before comparing new ones.
    void Start(const GameCenterScript& script)
    {
        GetGameCenter().Reset(script);
        GetGameCenter().SetReplies(&m_Replies);
    }
    static GameCenter& Layer() { return GetGameCenter(); }

    RecordingReplies m_Replies;
};

// Goes through three scripts in turn: a sign-in that works, one that is refused and one without
// Game Center. Each ends in an answer, so a caller is never left waiting.
TEST_F(GameCenterTest, AuthenticationAnswersAsScriptedAndThenAtOnce)
{
    EXPECT_FALSE(Layer().IsAuthenticated());
    EXPECT_EQ(Layer().UserName(), "");
    Layer().Authenticate();
    // The player is signed in by now, yet the second call must answer too, hence two equal entries
    // below.
    Layer().Authenticate();
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"authenticated yes", "authenticated yes"}));
    EXPECT_TRUE(Layer().IsAuthenticated());
    EXPECT_EQ(Layer().UserName(), "Player");
    EXPECT_EQ(Layer().UserID(), "G:1000000001");

    GameCenterScript refused = Script();
    refused.authenticationSucceeds = false;
    // Starting over also signs the player out, so the check after the refusal does not see the
    // earlier success.
    Start(refused);
    m_Replies.answers.clear();
    Layer().Authenticate();
    EXPECT_EQ(m_Replies.answers,
              (std::vector<std::string>{
                  "authenticated no The requested operation has been cancelled or disabled by the user."}));
    EXPECT_FALSE(Layer().IsAuthenticated());

    GameCenterScript missing = Script();
    missing.supported = false;
    Start(missing);
    m_Replies.answers.clear();
    Layer().Authenticate();
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"authenticated no GameCenter is not supported"}));
    EXPECT_FALSE(Layer().IsAuthenticated());
}

// Requests answer from the script; users in the asked order, unknown ones left out; a board's
// first score for a category load.
TEST_F(GameCenterTest, RequestsAnswerFromTheScript)
{
    Layer().Authenticate();
    Layer().LoadFriends(11);
    // G:9 is in no script entry and simply disappears, leaving Di (G:5) and then Cy (G:4). The
    // script lists them the other way round, so the expected text also proves the order.
    Layer().LoadUsers({"G:5", "G:9", "G:4"}, 12);
    Layer().LoadAchievementDescriptions(13);
    Layer().LoadAchievements(14);
    // 75 is above the scripted 50, so the report goes out. The load just before has filled the
    // cache, so the report needs no load of its own and the request list gets one entry, at index
    // 5.
    Layer().ReportProgress("run", 75.0, 15);
    Layer().ReportScore(1234, "daily", 16);
    Layer().LoadScores("daily", 17);
    Layer().ResetAllAchievements();
    EXPECT_EQ(
        m_Replies.answers,
        (std::vector<std::string>{"authenticated yes", "friends Ann,Bo", "users Di,Cy", "descriptions 1",
                                  "achievements 1", "progress yes", "score yes", "scores 900", "reset yes"}));
    // Tokens 11 to 17 cover the seven calls that take one. Sign-in and reset take none.
    for (uint32_t token = 11; token <= 17; ++token)
        EXPECT_EQ(m_Replies.returned[token], 1) << token;
    const std::vector<GameCenterRequest>& requests = Layer().GetRequests();
    // One entry per call, nine in all. This is an ASSERT because the lines below index into the
    // list and would read past its end if it were shorter.
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_EQ(requests[5].kind, GameCenterRequestKind::kReportProgress);
    EXPECT_EQ(requests[5].id, "run");
    EXPECT_EQ(requests[5].progress, 75.0);
    EXPECT_EQ(requests[6].score, 1234);
    // LoadScores was given neither a time scope nor a count. These are the values the layer fills
    // in, and the count of 1 is why only the score 900 came back.
    EXPECT_EQ(requests[7].timeScope, 2);
    EXPECT_EQ(requests[7].count, 1);
}

// Scripted failures log the device layer's texts and answer empty.
TEST_F(GameCenterTest, FailuresAreLoggedAndAnswerEmpty)
{
    GameCenterScript failing = Script();
    failing.descriptionsError = "network down";
    failing.achievementsError = "network down";
    failing.scoresError = "network down";
    // This makes the score report answer "no". The three error texts above drive the loads, and
    // each must turn up in the log after its own prefix.
    failing.reportsSucceed = false;
    Start(failing);
    // The capture has to exist before the requests, since the layer answers them at once and logs
    // while doing so.
    LogCapture log;
    Layer().LoadAchievementDescriptions(1);
    Layer().LoadAchievements(2);
    Layer().LoadScores("daily", 3);
    Layer().ReportScore(5, "daily", 4);
    // Even a failed request answers, with an empty list or a "no", so its token is still returned.
    EXPECT_EQ(m_Replies.answers,
              (std::vector<std::string>{"descriptions 0 failed", "achievements 0", "scores", "score no"}));
    EXPECT_TRUE(log.Contains("Failed to load achievement descriptions network down"));
    EXPECT_TRUE(log.Contains("Failed to load achievements network down"));
    EXPECT_TRUE(log.Contains("Failed to load scores network down"));
}

// A leaderboard answers the asked ranks of the asked players and is no longer loading; a board the
// script lacks fails.
TEST_F(GameCenterTest, ALeaderboardLoadsItsRangeForTheAskedPlayers)
{
    // The tokens are 21 for the owner and 22 for the callback. An empty player list means
    // everybody. Starting at rank 2 and asking for 5 reaches past the end of the board, so only
    // ranks 2 and 3 come back: G:3 and G:4.
    GameCenterLeaderboard* all = Layer().CreateLeaderboardAndLoad(21, {}, "daily", 2, 5, 0, 2, 22);
    // The range covers the whole board, so the player list alone decides here: G:3 is left out
    // although its rank is within the range.
    GameCenterLeaderboard* filtered =
        Layer().CreateLeaderboardAndLoad(23, {"G:2", "G:4"}, "daily", 1, 10, 0, 2, 24);
    GameCenterLeaderboard* missing = Layer().CreateLeaderboardAndLoad(25, {}, "weekly", 1, 10, 0, 2, 26);
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"board Daily best G:3 G:4",
                                                           "board Daily best G:2 G:4", "board failed"}));
    EXPECT_FALSE(Layer().IsLeaderboardLoading(all));
    // The failed load counts as well: it returned a leaderboard that the caller owns and has to
    // release like the others.
    EXPECT_EQ(Layer().GetLiveLeaderboardCount(), 3u);
    for (GameCenterLeaderboard* leaderboard : {all, filtered, missing})
        Layer().ReleaseLeaderboard(leaderboard);
    // Releasing null is accepted and leaves the count alone.
    Layer().ReleaseLeaderboard(nullptr);
    EXPECT_EQ(Layer().GetLiveLeaderboardCount(), 0u);
    // Nobody signed in during this test, so the list starts with the first leaderboard load and
    // index 1 is the filtered one.
    const GameCenterRequest& request = Layer().GetRequests()[1];
    EXPECT_EQ(request.kind, GameCenterRequestKind::kLoadLeaderboard);
    EXPECT_EQ(request.ids, (std::vector<std::string>{"G:2", "G:4"}));
    EXPECT_EQ(request.count, 10);
}

// Held answers wait in request order; a released leaderboard drops its answer's tokens; a reset
// drops what is still held; every token comes back exactly once.
TEST_F(GameCenterTest, HeldAnswersWaitAndEveryTokenComesBackOnce)
{
    GameCenterScript holding = Script();
    holding.holdAnswers = true;
    Start(holding);
    Layer().ReportProgress("run", 60.0, 31);
    GameCenterLeaderboard* kept = Layer().CreateLeaderboardAndLoad(32, {}, "daily", 1, 1, 0, 2, 33);
    GameCenterLeaderboard* released = Layer().CreateLeaderboardAndLoad(34, {}, "daily", 1, 1, 0, 2, 35);
    Layer().ReportScore(3, "daily", 36);
    EXPECT_TRUE(m_Replies.answers.empty());
    EXPECT_TRUE(Layer().IsLeaderboardLoading(kept));
    // One answer for each of the four calls. A leaderboard load is a single held answer even
    // though it carries two tokens.
    EXPECT_EQ(Layer().GetHeldAnswerCount(), 4u);

    // The drop happens during the release, not at the next delivery: the owner token comes first,
    // then the callback token.
    Layer().ReleaseLeaderboard(released);
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"dropped 34", "dropped 35"}));
    // Delivers what is left in request order: progress, the kept board, then the score. The
    // released board has left no gap or second answer.
    Layer().DeliverHeldAnswers();
    EXPECT_FALSE(Layer().IsLeaderboardLoading(kept));
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"dropped 34", "dropped 35", "progress yes",
                                                           "board Daily best G:2", "score yes"}));

    // Leaves one answer held, so that the reset has something to drop.
    Layer().LoadFriends(37);
    Layer().Reset(holding);
    EXPECT_EQ(m_Replies.answers.back(), "dropped 37");
    // Answered and dropped tokens are checked together: 31, 32, 33 and 36 were answered, while 34,
    // 35 and 37 were dropped.
    for (uint32_t token = 31; token <= 37; ++token)
        EXPECT_EQ(m_Replies.returned[token], 1) << token;
    // The kept leaderboard was never released by hand. Its pointer must not be used once the reset
    // has freed it.
    EXPECT_EQ(Layer().GetLiveLeaderboardCount(), 0u) << "a reset frees the leaderboards";
}

// Only one view can be shown at a time, and a request is recorded even when its view is refused.
// The indices at the end depend on this.
TEST_F(GameCenterTest, TheViewsAndTheBannerFlagAreRecorded)
{
    EXPECT_TRUE(Layer().ShowAchievementsUI());
    EXPECT_FALSE(Layer().ShowLeaderboardUI()) << "the achievements view is still shown";
    EXPECT_EQ(Layer().GetShownView()->kind, GameCenterRequestKind::kShowAchievements);
    EXPECT_TRUE(Layer().DismissView());
    // A second dismissal finds no view and says so by returning false.
    EXPECT_FALSE(Layer().DismissView());
    EXPECT_EQ(Layer().GetShownView(), nullptr);
    EXPECT_TRUE(Layer().ShowSpecificLeaderboardUI("daily", 1));
    EXPECT_EQ(Layer().GetShownView()->id, "daily");
    Layer().DismissView();
    Layer().SetShowDefaultAchievementBanner(true);
    // Nothing has been loaded yet, so this single call adds two requests: a load at index 4 and
    // the report at index 5.
    Layer().ReportProgress("run", 100.0, 0);
    EXPECT_TRUE(Layer().GetShowDefaultAchievementBanner());
    const std::vector<GameCenterRequest>& requests = Layer().GetRequests();
    // The three view requests, the banner setting, the load and the report make six. Dismissing a
    // view adds no entry.
    ASSERT_EQ(requests.size(), 6u) << "the report loads the achievements first";
    EXPECT_EQ(requests[0].kind, GameCenterRequestKind::kShowAchievements);
    // This is the leaderboard view that was refused above; it was recorded with the default time
    // scope.
    EXPECT_EQ(requests[1].timeScope, 2);
    EXPECT_EQ(requests[2].id, "daily");
    EXPECT_EQ(requests[2].timeScope, 1);
    EXPECT_EQ(requests[4].kind, GameCenterRequestKind::kLoadAchievements);
    EXPECT_TRUE(requests[5].flag) << "a report after the flag shows the completion banner";
}

// Progress is reported only when it rises and the achievement is unfinished; the first report
// before any load loads the achievements into the cache, a failed load answers false; each
// load replaces the cache.
TEST_F(GameCenterTest, ProgressIsReportedOnlyWhenItRises)
{
    GameCenterScript script = Script();
    // "run" is missing from this script, so its first report has nothing to rise above, while
    // "done" is already finished.
    script.achievements = {{"done", 100.0, true}};
    Start(script);
    // Counts only the reports that were sent on. Reports turned away because progress did not rise
    // leave no request, and the loads are other kinds.
    auto reports = []
    {
        size_t count = 0;
        for (const GameCenterRequest& request : Layer().GetRequests())
            count += request.kind == GameCenterRequestKind::kReportProgress ? 1 : 0;
        return count;
    };
    Layer().ReportProgress("run", 50.0, 1);
    ASSERT_EQ(Layer().GetRequests().size(), 2u);
    EXPECT_EQ(Layer().GetRequests()[0].kind, GameCenterRequestKind::kLoadAchievements)
        << "the first report loads the achievements first";
    // Against the cached 50, a 40 is lower and a 50 is equal, so both are turned away. "done" is
    // refused as finished, and 70 rises. That makes two reports sent but five answers, since a
    // refused report still answers "no".
    Layer().ReportProgress("run", 40.0, 2);
    Layer().ReportProgress("run", 50.0, 3);
    Layer().ReportProgress("done", 100.0, 4);
    Layer().ReportProgress("run", 70.0, 5);
    EXPECT_EQ(reports(), 2u);
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"progress yes", "progress no", "progress no",
                                                           "progress no", "progress yes"}));
    double cached = 0.0;
    ASSERT_TRUE(Layer().GetCachedProgress("run", cached));
    EXPECT_EQ(cached, 70.0);
    Layer().ResetAllAchievements();
    EXPECT_TRUE(Layer().GetCachedProgress("run", cached)) << "a reset leaves the cache";
    // The script's load returns only "done", so the entry that the reports had built up for "run"
    // is gone.
    Layer().LoadAchievements(6);
    EXPECT_FALSE(Layer().GetCachedProgress("run", cached)) << "a load replaces the cache";

    GameCenterScript failing = Script();
    failing.achievementsError = "offline";
    Start(failing);
    m_Replies.answers.clear();
    LogCapture log;
    // The report has to load first, and that load fails. It is answered "no" and never sent, so
    // the count of reports stays 0.
    Layer().ReportProgress("run", 10.0, 7);
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"progress no"}));
    EXPECT_EQ(reports(), 0u);
}

// With answers on threads each answer comes on a worker thread after the delay; a leaderboard
// released before its answer is not touched by the worker; WaitForAnswers joins them.
TEST_F(GameCenterTest, AnswersOnWorkerThreadsComeAfterTheirDelay)
{
    GameCenterScript threaded = Script();
    threaded.answerOnThreads = true;
    // The delay in seconds gives the test time to see that nothing has been answered yet.
    threaded.answerDelay = 0.02;
    Start(threaded);
    Layer().Authenticate();
    // Read through the locking copy, because a worker may be about to write. After WaitForAnswers
    // the plain field can be read, as no worker is left.
    EXPECT_TRUE(m_Replies.Answers().empty()) << "not on the calling thread, and only after the delay";
    Layer().WaitForAnswers();
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"authenticated yes"}));
    EXPECT_NE(m_Replies.thread, std::this_thread::get_id());
    EXPECT_TRUE(Layer().IsAuthenticated());

    GameCenterLeaderboard* kept = Layer().CreateLeaderboardAndLoad(41, {}, "daily", 1, 1, 0, 2, 42);
    GameCenterLeaderboard* released = Layer().CreateLeaderboardAndLoad(43, {}, "daily", 1, 1, 0, 2, 44);
    EXPECT_TRUE(Layer().IsLeaderboardLoading(kept));
    // Unlike a held answer, one on its way on a worker is not dropped when its leaderboard is
    // released. The size of 3 shows it: the sign-in and one answer per board, where a drop would
    // have written a line for each token.
    Layer().ReleaseLeaderboard(released);
    Layer().WaitForAnswers();
    EXPECT_FALSE(Layer().IsLeaderboardLoading(kept));
    EXPECT_EQ(m_Replies.answers.size(), 3u) << "both answers came";
    EXPECT_EQ(Layer().GetLiveLeaderboardCount(), 1u);
}

// The first sign-in of a script that shows the sign-in view answers when the view is dismissed.
TEST_F(GameCenterTest, TheSignInViewAnswersWhenDismissed)
{
    GameCenterScript script = Script();
    script.signInShowsView = true;
    Start(script);
    // True means that a view was opened and the answer is still to come; false, as at the end of
    // this test, means that none was needed.
    EXPECT_TRUE(Layer().Authenticate());
    EXPECT_TRUE(m_Replies.answers.empty());
    EXPECT_FALSE(Layer().IsAuthenticated());
    // The sign-in view takes the same single place as the other views, so none of them can open
    // until it is dismissed.
    EXPECT_FALSE(Layer().ShowAchievementsUI()) << "the sign-in view is on the screen";
    // Dismissing completes the sign-in before the call returns, so the answer can be checked
    // straight away.
    EXPECT_TRUE(Layer().DismissView());
    EXPECT_EQ(m_Replies.answers, (std::vector<std::string>{"authenticated yes"}));
    EXPECT_TRUE(Layer().IsAuthenticated());
    EXPECT_FALSE(Layer().Authenticate()) << "signed in: at once";
}

// Without Game Center no view is shown.
TEST_F(GameCenterTest, WithoutGameCenterNoViewIsShown)
{
    GameCenterScript missing = Script();
    missing.supported = false;
    Start(missing);
    // The refusal shows only in the return value. Both calls still reach the request list, which
    // is why it holds two entries.
    EXPECT_FALSE(Layer().ShowAchievementsUI());
    EXPECT_FALSE(Layer().ShowLeaderboardUI());
    EXPECT_EQ(Layer().GetShownView(), nullptr);
    EXPECT_EQ(Layer().GetRequests().size(), 2u) << "still recorded";
}

} // namespace
