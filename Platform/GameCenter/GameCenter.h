#pragma once
// Game Center as the engine reaches it: the local player's authentication and facts, friends, user
// look-ups, achievements and their descriptions, score reports and loads, leaderboards and the
// system views. This machine has no Game Center, so this layer answers from a script of answers
// (GameCenterScript) and records every request the game sent (GameCenterRequest), in order.
//
//   GameCenterScript script;
//   script.friends = {{"Ann", "G:2", false}};
//   GetGameCenter().Reset(script);
//   GetGameCenter().SetReplies(&replies);        // the engine's receiver of the answers
//   GetGameCenter().LoadFriends(callbackToken);  // -> replies.FriendsLoaded(callbackToken, ...)
//
// Answers go to the installed IGameCenterReplies, at once (inside the request) unless the script
// holds them: then they wait, in request order, until DeliverHeldAnswers; or, when the script
// asks for it, on a worker thread of the layer each (after the script's delay), as the
// platform's completion handlers run. A callback token is the
// engine's handle for what the answer is for; the layer only hands it back, exactly once: with
// the answer, or to IGameCenterReplies::Dropped when the answer will never come (a released
// leaderboard, a reset, DropHeldAnswers). Without installed replies an answer is dropped the same
// way. Failures the script asks for are logged with the texts of the device layer ("Failed to load
// achievements %s\n" and the others) and answered empty or false.
//
// Thread rules: requests on the main thread only; answers are delivered on the calling thread, or
// on the layer's worker threads. Invariant: the list of live leaderboards and the list of worker
// threads are read and written only under the layer's mutex, so a worker never marks a
// leaderboard that was released, and Reset, WaitForAnswers and the destructor join every worker
// before the script or the replies change.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct GameCenterPlayer
{
    std::string alias;
    std::string id;
    bool underage = false;
    // Its photo does not load: the engine gets the placeholder image for it.
    bool photoFails = false;
};

// The side of a player's photo and of an achievement description's image as the service gives
// them (small generated images), in pixels.
constexpr int32_t kGameCenterPhotoSize = 16;

struct GameCenterAchievementDescription
{
    std::string id;
    std::string title;
    std::string achievedText;
    std::string unachievedText;
    bool hidden = false;
    int32_t points = 0;
    // Its image does not load: the engine gets no image for it.
    bool imageFails = false;
};

struct GameCenterAchievement
{
    std::string id;
    double percentCompleted = 0.0;
    bool completed = false;
    bool hidden = false;
    // Seconds since 1970-01-01 00:00:00 UTC.
    int32_t lastReportedDate = 0;
};

struct GameCenterScore
{
    std::string category;
    int64_t value = 0;
    // Seconds since 1970-01-01 00:00:00 UTC.
    int32_t date = 0;
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
};

// A leaderboard as a load answers it.
struct GameCenterBoard
{
    std::string id;
    std::string title;
    uint32_t maxRange = 0;
    std::vector<GameCenterScore> scores;
    GameCenterScore localPlayerScore;
};

// What the layer answers. An empty error text means success.
struct GameCenterScript
{
    bool supported = true;
    // The answer of the first authentication; later ones answer success at once once it succeeded.
    bool authenticationSucceeds = true;
    std::string authenticationError = "The requested operation has been cancelled or disabled by the user.";
    GameCenterPlayer localPlayer{"Player", "G:1000000001", false};
    // The first sign-in shows the system's sign-in view; its answer comes when the view is
    // dismissed.
    bool signInShowsView = false;
    std::vector<GameCenterPlayer> friends;
    // Known users; a look-up answers those whose ids it asked for, in the asked order.
    std::vector<GameCenterPlayer> users;
    std::vector<GameCenterAchievementDescription> descriptions;
    std::string descriptionsError;
    std::vector<GameCenterAchievement> achievements;
    std::string achievementsError;
    bool reportsSucceed = true;
    // Boards by id; loading a board the script lacks fails.
    std::vector<GameCenterBoard> boards;
    std::string scoresError;
    bool resetSucceeds = true;
    bool holdAnswers = false;
    // Each answer comes on a worker thread of its own, after the delay (seconds).
    bool answerOnThreads = false;
    double answerDelay = 0.0;
};

enum class GameCenterRequestKind
{
    kAuthenticate,
    kLoadFriends,
    kLoadUsers,
    kLoadAchievementDescriptions,
    kLoadAchievements,
    kReportProgress,
    kReportScore,
    kLoadScores,
    kLoadLeaderboard,
    kReleaseLeaderboard,
    kShowAchievements,
    kShowLeaderboards,
    kShowLeaderboard,
    kResetAchievements,
    kShowCompletionBanner,
};

// One request as the game sent it; the fields the kind does not use stay at their defaults.
struct GameCenterRequest
{
    GameCenterRequestKind kind;
    std::string id; // achievement, category or board id
    double progress = 0.0;
    int64_t score = 0;
    std::vector<std::string> ids; // user ids
    int32_t from = 0;
    int32_t count = 0;
    int32_t playerScope = 0;
    int32_t timeScope = 0;
    bool flag = false;
};

// A leaderboard request: loading until its answer is delivered.
struct GameCenterLeaderboard
{
    std::atomic<bool> loading{false};
};

class IGameCenterReplies
{
public:
    virtual ~IGameCenterReplies() = default;
    virtual void Authenticated(bool success, const char* error) = 0;
    virtual void FriendsLoaded(uint32_t callback, const std::vector<GameCenterPlayer>& friends) = 0;
    virtual void UsersLoaded(uint32_t callback, const std::vector<GameCenterPlayer>& users) = 0;
    // `failed`: the load failed (the descriptions are empty).
    virtual void
    AchievementDescriptionsLoaded(uint32_t callback,
                                  const std::vector<GameCenterAchievementDescription>& descriptions,
                                  bool failed) = 0;
    virtual void AchievementsLoaded(uint32_t callback,
                                    const std::vector<GameCenterAchievement>& achievements) = 0;
    virtual void ProgressReported(uint32_t callback, bool success) = 0;
    virtual void ScoreReported(uint32_t callback, bool success) = 0;
    virtual void ScoresLoaded(uint32_t callback, const std::vector<GameCenterScore>& scores) = 0;
    // `owner` is the token given with the leaderboard request.
    virtual void LeaderboardLoaded(uint32_t owner, uint32_t callback, bool success,
                                   const GameCenterBoard& board) = 0;
    virtual void AchievementsReset(bool success) = 0;
    // A token whose answer will never come.
    virtual void Dropped(uint32_t token) = 0;
};

class GameCenter
{
public:
    GameCenter() = default;
    GameCenter(const GameCenter&) = delete;
    GameCenter& operator=(const GameCenter&) = delete;
    // Frees the leaderboards still live; held answers are not delivered.
    ~GameCenter();

    // Forgets the authentication, the requests, the banner flag and every held answer (their
    // tokens are dropped), and takes the script.
    void Reset(const GameCenterScript& script);
    void SetReplies(IGameCenterReplies* replies) { m_Replies = replies; }
    IGameCenterReplies* GetReplies() const { return m_Replies; }

    bool IsSupported() const { return m_Script.supported; }
    // The script the layer answers from.
    const GameCenterScript& GetScript() const { return m_Script; }
    // Not supported: answers (false, "GameCenter is not supported"); authenticated: (true, null).
    // True when it showed the sign-in view (the application loses focus; DismissView answers).
    bool Authenticate();
    // False or empty unless supported and authenticated.
    bool IsAuthenticated() const;
    std::string UserName() const;
    std::string UserID() const;
    bool IsUnderage() const;
    bool LocalPlayerPhotoFails() const { return m_Script.localPlayer.photoFails; }

    void LoadFriends(uint32_t callback);
    void LoadUsers(const std::vector<std::string>& ids, uint32_t callback);
    void LoadAchievementDescriptions(uint32_t callback);
    void LoadAchievements(uint32_t callback);
    // Reports only a rise: an achievement already at 100 or with a progress not above the cached
    // one answers false without a report. Before the first load (or report) the achievements are
    // loaded into the cache first; a failed load answers false. Each successful load replaces
    // the cache.
    void ReportProgress(const std::string& id, double progress, uint32_t callback);
    // The cached progress of the achievement; false when the cache has none for it.
    bool GetCachedProgress(const std::string& id, double& progress) const;
    void ReportScore(int64_t score, const std::string& category, uint32_t callback);
    // The board's first score, all time (range 1, 1).
    void LoadScores(const std::string& category, uint32_t callback);
    // The system views: recorded; without Game Center nothing is shown. A view already shown
    // stays the one shown. True when a view came on the screen (the application loses focus).
    bool ShowAchievementsUI();
    bool ShowLeaderboardUI();
    bool ShowSpecificLeaderboardUI(const std::string& id, int32_t timeScope);
    // The view on the screen (the request that showed it), null when none.
    const GameCenterRequest* GetShownView() const { return m_ShownView ? &*m_ShownView : nullptr; }
    // The player finished with the view: true when one was shown (the application regains focus).
    // Dismissing the sign-in view answers the sign-in.
    bool DismissView();
    void ResetAllAchievements();
    void SetShowDefaultAchievementBanner(bool show);
    bool GetShowDefaultAchievementBanner() const { return m_ShowBanner; }

    // A new leaderboard that loads the range of the board for the users; the answer goes to
    // LeaderboardLoaded with `owner`. The caller releases it with ReleaseLeaderboard.
    GameCenterLeaderboard* CreateLeaderboardAndLoad(uint32_t owner, const std::vector<std::string>& userIDs,
                                                    const std::string& boardID, int32_t from, int32_t count,
                                                    int32_t playerScope, int32_t timeScope,
                                                    uint32_t callback);
    bool IsLeaderboardLoading(const GameCenterLeaderboard* leaderboard) const;
    // Drops its held answer (both tokens) and frees it; null is ignored.
    void ReleaseLeaderboard(GameCenterLeaderboard* leaderboard);

    // Delivers the held answers in request order (answers that delivering adds are delivered too).
    void DeliverHeldAnswers();
    // Drops the held answers' tokens without answering.
    void DropHeldAnswers();
    size_t GetHeldAnswerCount() const { return m_Held.size(); }

    const std::vector<GameCenterRequest>& GetRequests() const { return m_Requests; }
    // The leaderboards made and not yet released.
    size_t GetLiveLeaderboardCount() const;
    // Joins the worker threads: every answer sent on one has been delivered.
    void WaitForAnswers();

private:
    struct HeldAnswer
    {
        std::function<void(IGameCenterReplies&)> deliver;
        std::vector<uint32_t> tokens;
        GameCenterLeaderboard* leaderboard = nullptr;
    };
    void Record(GameCenterRequest request);
    // Delivers now, or holds it when the script holds answers.
    void Answer(std::function<void(IGameCenterReplies&)> deliver, std::vector<uint32_t> tokens,
                GameCenterLeaderboard* leaderboard = nullptr);
    void Drop(const std::vector<uint32_t>& tokens);
    bool ShowView(const GameCenterRequest& request);
    // The cache becomes the script's achievements.
    void FillAchievementCache();

    GameCenterScript m_Script;
    IGameCenterReplies* m_Replies = nullptr;
    std::atomic<bool> m_Authenticated{false};
    bool m_ShowBanner = false;
    std::vector<GameCenterRequest> m_Requests;
    std::vector<HeldAnswer> m_Held;
    mutable std::mutex m_Mutex;
    std::vector<GameCenterLeaderboard*> m_Leaderboards;
    std::vector<std::thread> m_Workers;
    // Achievement id -> last reported (or loaded) progress; absent until the first load or report.
    std::optional<GameCenterRequest> m_ShownView;
    void AnswerSignIn();
    bool m_HasAchievementCache = false;
    std::vector<std::pair<std::string, double>> m_AchievementCache;
};

// The process's Game Center, made on first use with the default script.
GameCenter& GetGameCenter();
