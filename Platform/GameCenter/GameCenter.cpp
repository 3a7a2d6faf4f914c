// The scripted Game Center (GameCenter.h).
#include "Platform/GameCenter/GameCenter.h"
#include <algorithm>
#include <chrono>
#include <utility>
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr const char* kNotSupported = "GameCenter is not supported";

// Joins the parts with spaces and ends the line: "load scores" with the error "offline" logs
// "Failed to load scores offline".
void LogFailure(const char* what, const std::string& error)
{
    const std::string text = std::string("Failed to ") + what + " " + error + "\n";
    SK_LOG(text.c_str());
}
} // namespace

// The one instance is built on the first call and destroyed at process exit, where its destructor
// still joins any running answer threads.
GameCenter& GetGameCenter()
{
    static GameCenter gameCenter;
    return gameCenter;
}

// The threads must be joined first: they use this object and its leaderboards, and destroying a
// std::thread that is still joinable ends the process.
GameCenter::~GameCenter()
{
    WaitForAnswers();
    for (GameCenterLeaderboard* leaderboard : m_Leaderboards)
        delete leaderboard;
}

// Joins every answer thread. The list is swapped out under the lock and joined without it, because
// a worker may need m_Mutex to finish and would otherwise deadlock with the join. The loop runs
// again because a reply delivered on a worker may make a new request and so start another thread;
// it ends when a pass finds none. Must not be called from an answer thread, which would then wait
// for itself.
void GameCenter::WaitForAnswers()
{
    while (true)
    {
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            workers.swap(m_Workers);
        }
        if (workers.empty())
            return;
        for (std::thread& worker : workers)
            worker.join();
    }
}

size_t GameCenter::GetLiveLeaderboardCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Leaderboards.size();
}

// Order matters: running answers finish and held ones are dropped while the old script and
// leaderboards still exist; only then are the leaderboards deleted and the script replaced.
// Leaderboard pointers handed out earlier are invalid afterwards.
void GameCenter::Reset(const GameCenterScript& script)
{
    WaitForAnswers();
    DropHeldAnswers();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (GameCenterLeaderboard* leaderboard : m_Leaderboards)
            delete leaderboard;
        m_Leaderboards.clear();
    }
    m_Script = script;
    m_Authenticated = false;
    m_ShowBanner = false;
    m_Requests.clear();
    m_HasAchievementCache = false;
    m_AchievementCache.clear();
    m_ShownView.reset();
}

void GameCenter::Record(GameCenterRequest request)
{
    m_Requests.push_back(std::move(request));
}

// Tells the receiver that these callback tokens will get no answer. Zero tokens are skipped, so a
// request made without a callback produces no notice.
void GameCenter::Drop(const std::vector<uint32_t>& tokens)
{
    if (m_Replies == nullptr)
        return;
    for (uint32_t token : tokens)
        if (token != 0)
            m_Replies->Dropped(token);
}

// Every reply goes through here, and the script picks the way: held until DeliverHeldAnswers, sent
// from a thread of its own, or delivered before this call returns. Holding wins when both options
// are set. The threaded way locks m_Mutex, which is not recursive, so callers must not hold it.
// The tokens matter only for held answers, the ones that can still be dropped.
void GameCenter::Answer(std::function<void(IGameCenterReplies&)> deliver, std::vector<uint32_t> tokens,
                        GameCenterLeaderboard* leaderboard)
{
    if (m_Script.holdAnswers)
    {
        m_Held.push_back({std::move(deliver), std::move(tokens), leaderboard});
        return;
    }
    if (m_Script.answerOnThreads)
    {
        // Receiver and delay are copied now, so the thread uses the values of the moment of the
        // request, whatever is set later.
        IGameCenterReplies* replies = m_Replies;
        const double delay = m_Script.answerDelay;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Workers.emplace_back(
            [this, replies, delay, leaderboard, deliver = std::move(deliver)]
            {
                if (delay > 0.0)
                    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
                if (leaderboard != nullptr)
                {
                    // The leaderboard may have been released during the delay, so the pointer is
                    // looked up among the live ones before it is written through. The lock ends
                    // with this block, which lets the reply below call methods that take it.
                    std::lock_guard<std::mutex> live(m_Mutex);
                    if (std::find(m_Leaderboards.begin(), m_Leaderboards.end(), leaderboard) !=
                        m_Leaderboards.end())
                        leaderboard->loading = false;
                }
                if (replies != nullptr)
                    deliver(*replies);
            });
        return;
    }
    // Cleared before the reply goes out, so a receiver that asks IsLeaderboardLoading from inside
    // it gets false. It is cleared even when there is no receiver.
    if (leaderboard != nullptr)
        leaderboard->loading = false;
    if (m_Replies == nullptr)
        return;
    deliver(*m_Replies);
}

// Delivers in the order of the requests. Each answer leaves the list before its reply runs, since
// the reply may make requests that change the list; answers held that way are delivered by this
// same loop.
void GameCenter::DeliverHeldAnswers()
{
    while (!m_Held.empty())
    {
        HeldAnswer answer = std::move(m_Held.front());
        m_Held.erase(m_Held.begin());
        if (answer.leaderboard != nullptr)
            answer.leaderboard->loading = false;
        if (m_Replies != nullptr)
            answer.deliver(*m_Replies);
    }
}

void GameCenter::DropHeldAnswers()
{
    // The list is moved out first, so a receiver that makes a new request from Dropped does not
    // change the vector being walked.
    std::vector<HeldAnswer> held = std::move(m_Held);
    m_Held.clear();
    for (const HeldAnswer& answer : held)
        Drop(answer.tokens);
}

// --- The local player ------------------------------------------------------------------------

bool GameCenter::Authenticate()
{
    // The result says only whether a sign-in view is now up. False covers unsupported, already
    // signed in and answered without a view alike; the outcome itself comes through the
    // Authenticated reply.
    Record({GameCenterRequestKind::kAuthenticate});
    if (!m_Script.supported)
    {
        Answer([](IGameCenterReplies& replies) { replies.Authenticated(false, kNotSupported); }, {});
        return false;
    }
    if (m_Authenticated)
    {
        Answer([](IGameCenterReplies& replies) { replies.Authenticated(true, nullptr); }, {});
        return false;
    }
    // Only one view can be up. If another one is, the sign-in is answered without a view and
    // signInShowsView stays set for a later attempt; once the view has been shown the flag is
    // cleared, so it appears once per script.
    if (m_Script.signInShowsView && !m_ShownView)
    {
        // The answer waits for the player to finish with the view.
        m_ShownView = GameCenterRequest{GameCenterRequestKind::kAuthenticate};
        m_Script.signInShowsView = false;
        return true;
    }
    AnswerSignIn();
    return false;
}

// Success and error are copied here, but m_Authenticated changes only when the reply runs: with
// held answers IsAuthenticated stays false until DeliverHeldAnswers. The error pointer refers to
// the string kept in the closure and is valid only as long as that closure lives.
void GameCenter::AnswerSignIn()
{
    const bool success = m_Script.authenticationSucceeds;
    const std::string error = success ? std::string() : m_Script.authenticationError;
    // The player counts as signed in from the moment the answer arrives.
    Answer(
        [this, success, error](IGameCenterReplies& replies)
        {
            m_Authenticated = success;
            replies.Authenticated(success, success ? nullptr : error.c_str());
        },
        {});
}

bool GameCenter::IsAuthenticated() const
{
    return m_Script.supported && m_Authenticated;
}

std::string GameCenter::UserName() const
{
    return IsAuthenticated() ? m_Script.localPlayer.alias : std::string();
}

std::string GameCenter::UserID() const
{
    return IsAuthenticated() ? m_Script.localPlayer.id : std::string();
}

bool GameCenter::IsUnderage() const
{
    return IsAuthenticated() && m_Script.localPlayer.underage;
}

// --- Friends and users -----------------------------------------------------------------------

void GameCenter::LoadFriends(uint32_t callback)
{
    Record({GameCenterRequestKind::kLoadFriends});
    // Without a signed-in player the reply still goes out, with an empty list, so the callback is
    // not left waiting. The list is copied at the request; a sign-in that completes later does not
    // change it.
    std::vector<GameCenterPlayer> friends =
        IsAuthenticated() ? m_Script.friends : std::vector<GameCenterPlayer>();
    Answer([callback, friends](IGameCenterReplies& replies) { replies.FriendsLoaded(callback, friends); },
           {callback});
}

void GameCenter::LoadUsers(const std::vector<std::string>& ids, uint32_t callback)
{
    GameCenterRequest request{GameCenterRequestKind::kLoadUsers};
    request.ids = ids;
    Record(request);
    // Users come back in the order of the asked ids. Unknown ids are left out and a repeated id
    // gives a repeated user, so the result may be shorter than the request and cannot be matched
    // to it by index.
    std::vector<GameCenterPlayer> users;
    if (IsAuthenticated())
        for (const std::string& id : ids)
        {
            auto found = std::find_if(m_Script.users.begin(), m_Script.users.end(),
                                      [&](const GameCenterPlayer& user) { return user.id == id; });
            if (found != m_Script.users.end())
                users.push_back(*found);
        }
    Answer([callback, users](IGameCenterReplies& replies) { replies.UsersLoaded(callback, users); },
           {callback});
}

// --- Achievements ----------------------------------------------------------------------------

void GameCenter::LoadAchievementDescriptions(uint32_t callback)
{
    Record({GameCenterRequestKind::kLoadAchievementDescriptions});
    std::vector<GameCenterAchievementDescription> descriptions;
    const bool failed = !m_Script.descriptionsError.empty();
    if (failed)
        LogFailure("load achievement descriptions", m_Script.descriptionsError);
    else
        descriptions = m_Script.descriptions;
    Answer([callback, descriptions, failed](IGameCenterReplies& replies)
           { replies.AchievementDescriptionsLoaded(callback, descriptions, failed); },
           {callback});
}

void GameCenter::LoadAchievements(uint32_t callback)
{
    Record({GameCenterRequestKind::kLoadAchievements});
    std::vector<GameCenterAchievement> achievements;
    // A failure reaches the receiver as an empty list without a flag, and the progress cache keeps
    // what it had. On success the cache is filled at once, before the answer is delivered.
    if (!m_Script.achievementsError.empty())
    {
        LogFailure("load achievements", m_Script.achievementsError);
    }
    else
    {
        achievements = m_Script.achievements;
        FillAchievementCache();
    }
    Answer([callback, achievements](IGameCenterReplies& replies)
           { replies.AchievementsLoaded(callback, achievements); },
           {callback});
}

// Replaces the whole cache with the script's values, so progress reported since the last fill is
// forgotten. The flag is separate from the list because a script without achievements still counts
// as loaded.
void GameCenter::FillAchievementCache()
{
    m_HasAchievementCache = true;
    m_AchievementCache.clear();
    for (const GameCenterAchievement& achievement : m_Script.achievements)
        m_AchievementCache.emplace_back(achievement.id, achievement.percentCompleted);
}

// Leaves progress untouched when the id is not cached, so callers must check the result before
// using it.
bool GameCenter::GetCachedProgress(const std::string& id, double& progress) const
{
    for (const auto& [cachedID, cached] : m_AchievementCache)
        if (cachedID == id)
        {
            progress = cached;
            return true;
        }
    return false;
}

// Reports through the cache. With 40 cached, a report of 60 is recorded and the cache becomes 60;
// a second 60 is answered false and no report is recorded. An id cached at 100 refuses everything,
// while an id not in the cache is added and reported with any value.
void GameCenter::ReportProgress(const std::string& id, double progress, uint32_t callback)
{
    // Each way out calls this once, so the callback gets one answer whether the report was sent,
    // refused or stopped by a failed load.
    auto answer = [this, callback](bool success)
    {
        Answer([callback, success](IGameCenterReplies& replies)
               { replies.ProgressReported(callback, success); },
               {callback});
    };
    if (!m_HasAchievementCache)
    {
        // The first report loads the achievements into the cache.
        Record({GameCenterRequestKind::kLoadAchievements});
        if (!m_Script.achievementsError.empty())
        {
            LogFailure("load achievements", m_Script.achievementsError);
            answer(false);
            return;
        }
        FillAchievementCache();
    }
    auto cached = std::find_if(m_AchievementCache.begin(), m_AchievementCache.end(),
                               [&](const auto& entry) { return entry.first == id; });
    if (cached != m_AchievementCache.end())
    {
        // Only a rise of an unfinished achievement is reported.
        if (!(cached->second < 100.0 && progress > cached->second))
        {
            answer(false);
            return;
        }
        cached->second = progress;
    }
    else
    {
        m_AchievementCache.emplace_back(id, progress);
    }
    GameCenterRequest request{GameCenterRequestKind::kReportProgress};
    request.id = id;
    request.progress = progress;
    // The banner choice in force now travels with the report; a later
    // SetShowDefaultAchievementBanner affects only reports made after it.
    request.flag = m_ShowBanner;
    Record(request);
    answer(m_Script.reportsSucceed);
}

void GameCenter::ResetAllAchievements()
{
    Record({GameCenterRequestKind::kResetAchievements});
    const bool success = m_Script.resetSucceeds;
    Answer([success](IGameCenterReplies& replies) { replies.AchievementsReset(success); }, {});
}

void GameCenter::SetShowDefaultAchievementBanner(bool show)
{
    GameCenterRequest request{GameCenterRequestKind::kShowCompletionBanner};
    request.flag = show;
    Record(request);
    m_ShowBanner = show;
}

// --- Scores and leaderboards -----------------------------------------------------------------

void GameCenter::ReportScore(int64_t score, const std::string& category, uint32_t callback)
{
    GameCenterRequest request{GameCenterRequestKind::kReportScore};
    request.id = category;
    request.score = score;
    Record(request);
    const bool success = m_Script.reportsSucceed;
    Answer([callback, success](IGameCenterReplies& replies) { replies.ScoreReported(callback, success); },
           {callback});
}

void GameCenter::LoadScores(const std::string& category, uint32_t callback)
{
    GameCenterRequest request{GameCenterRequestKind::kLoadScores};
    request.id = category;
    // The request is for one entry from rank 1, and the answer matches it: at most the first score
    // in the board's list, which is taken as stored, without sorting.
    request.from = 1;
    request.count = 1;
    request.timeScope = 2;
    Record(request);
    std::vector<GameCenterScore> scores;
    auto board = std::find_if(m_Script.boards.begin(), m_Script.boards.end(),
                              [&](const GameCenterBoard& b) { return b.id == category; });
    // A scripted error wins over an existing board and is logged. An unknown or empty board gives
    // the same empty list without a log line.
    if (!m_Script.scoresError.empty())
        LogFailure("load scores", m_Script.scoresError);
    else if (board != m_Script.boards.end() && !board->scores.empty())
        scores.push_back(board->scores.front());
    Answer([callback, scores](IGameCenterReplies& replies) { replies.ScoresLoaded(callback, scores); },
           {callback});
}

// Returns a leaderboard owned by this object, valid until ReleaseLeaderboard or Reset. When
// answers are neither held nor threaded, LeaderboardLoaded runs before this returns: the receiver
// is called before the caller has the pointer, and loading is already false on return.
GameCenterLeaderboard* GameCenter::CreateLeaderboardAndLoad(uint32_t owner,
                                                            const std::vector<std::string>& userIDs,
                                                            const std::string& boardID, int32_t from,
                                                            int32_t count, int32_t playerScope,
                                                            int32_t timeScope, uint32_t callback)
{
    GameCenterRequest request{GameCenterRequestKind::kLoadLeaderboard};
    request.id = boardID;
    request.ids = userIDs;
    request.from = from;
    request.count = count;
    request.playerScope = playerScope;
    request.timeScope = timeScope;
    Record(request);
    auto* leaderboard = new GameCenterLeaderboard;
    leaderboard->loading = true;
    {
        // The lock covers just the insertion, since Answer below may lock the same mutex. The
        // leaderboard must be listed before then, because an answer thread clears loading only for
        // listed ones.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Leaderboards.push_back(leaderboard);
    }

    auto found = std::find_if(m_Script.boards.begin(), m_Script.boards.end(),
                              [&](const GameCenterBoard& b) { return b.id == boardID; });
    const bool success = m_Script.scoresError.empty() && found != m_Script.boards.end();
    GameCenterBoard board;
    if (success)
    {
        board = *found;
        // The asked ranks (from 1), and of those only the asked players when there is a filter.
        std::vector<GameCenterScore> scores;
        for (const GameCenterScore& score : found->scores)
        {
            // The range is half open: from 3 and count 2 accept ranks 3 and 4. The sum is made in
            // 64 bits, so a from near the int32_t maximum does not overflow.
            const bool inRange = score.rank >= from && score.rank < int64_t(from) + count;
            const bool asked =
                userIDs.empty() || std::find(userIDs.begin(), userIDs.end(), score.playerID) != userIDs.end();
            if (inRange && asked)
                scores.push_back(score);
        }
        board.scores = std::move(scores);
    }
    else
    {
        LogFailure("load scores", m_Script.scoresError.empty() ? "(no such leaderboard: " + boardID + ")"
                                                               : m_Script.scoresError);
    }
    // The reply carries its own copy of the board, so it does not depend on the leaderboard still
    // being alive when it is delivered.
    Answer([owner, callback, success, board](IGameCenterReplies& replies)
           { replies.LeaderboardLoaded(owner, callback, success, board); },
           {owner, callback}, leaderboard);
    return leaderboard;
}

bool GameCenter::IsLeaderboardLoading(const GameCenterLeaderboard* leaderboard) const
{
    return leaderboard != nullptr && leaderboard->loading;
}

void GameCenter::ReleaseLeaderboard(GameCenterLeaderboard* leaderboard)
{
    if (leaderboard == nullptr)
        return;
    Record({GameCenterRequestKind::kReleaseLeaderboard});
    // Held answers for this leaderboard are removed before it is deleted, because
    // DeliverHeldAnswers writes through their pointer without looking it up. Their tokens are
    // reported as dropped.
    for (auto held = m_Held.begin(); held != m_Held.end();)
    {
        if (held->leaderboard == leaderboard)
        {
            std::vector<uint32_t> tokens = std::move(held->tokens);
            held = m_Held.erase(held);
            Drop(tokens);
        }
        else
        {
            ++held;
        }
    }
    // The pointer is deleted only if it is still listed, so releasing it again after a release or
    // a Reset deletes nothing. The lock keeps an answer thread from writing to it between its
    // lookup and the deletion here.
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto live = std::find(m_Leaderboards.begin(), m_Leaderboards.end(), leaderboard);
    if (live != m_Leaderboards.end())
    {
        m_Leaderboards.erase(live);
        delete leaderboard;
    }
}

// --- System views ----------------------------------------------------------------------------

bool GameCenter::ShowView(const GameCenterRequest& request)
{
    // Recorded before the checks, so a refused view still appears among the requests. A view is
    // refused while any other is up, the sign-in view included.
    Record(request);
    if (!m_Script.supported || m_ShownView)
        return false;
    m_ShownView = request;
    return true;
}

bool GameCenter::ShowAchievementsUI()
{
    return ShowView({GameCenterRequestKind::kShowAchievements});
}

// Sent with time scope 2; without a board the view keeps its own time scope.
bool GameCenter::ShowLeaderboardUI()
{
    GameCenterRequest request{GameCenterRequestKind::kShowLeaderboards};
    request.timeScope = 2;
    return ShowView(request);
}

bool GameCenter::ShowSpecificLeaderboardUI(const std::string& id, int32_t timeScope)
{
    GameCenterRequest request{GameCenterRequestKind::kShowLeaderboard};
    request.id = id;
    request.timeScope = timeScope;
    return ShowView(request);
}

// Answers whether a view was up. Closing the sign-in view also sends the answer Authenticate put
// off, with the outcome the script gives at this moment.
bool GameCenter::DismissView()
{
    const bool shown = m_ShownView.has_value();
    const bool signIn = shown && m_ShownView->kind == GameCenterRequestKind::kAuthenticate;
    // Cleared before the sign-in is answered, because that reply may run at once and its receiver
    // may open the next view, which ShowView refuses while one is still up.
    m_ShownView.reset();
    if (signIn)
        AnswerSignIn();
    return shown;
}
