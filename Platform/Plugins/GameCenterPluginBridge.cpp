/*
 * Turns the plug-in's C entry functions into calls on the GameCenter layer, and the layer's
 * answers back into text messages for one named receiver. A request is filed under a fresh token
 * with the caller's cookie; the layer answers with the token, and PluginReplies trades it for the
 * cookie and posts the record. _gamecenter_authenticate has to come first, because it names the
 * receiver without which requests are refused. The shared state sits behind one mutex, and layer
 * calls, messages and the player's pauser run after it is released. Leaderboard objects made for a
 * request are held here until they are handed back to the layer.
 */
#include "Platform/Plugins/GameCenterPluginBridge.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Runtime/Logging/Check.h"

namespace
{
constexpr const char* kNotSupportedPhotos = "Photos not supported in this iOS version";
constexpr const char* kReportFailed = "The report was not accepted";
constexpr const char* kLoadFailed = "The leaderboard could not be loaded";
constexpr const char* kResetFailed = "The achievements could not be reset";

// What a token was made for. Only kPhoto and kAchievementsPart change how an answer is handled, in
// UsersLoaded and ProgressReported; the other kinds take the plain path of the reply method that
// receives them.
enum class Kind
{
    kFriends,
    kPlayers,
    kPhoto,
    kScore,
    kLeaderboard,
    kAchievement,
    kAchievementsPart,
    kAchievements,
    kDescriptions,
};

// A request on its way through the layer, filed under its token until the answer takes it out.
struct Pending
{
    Kind kind;
    // The caller's own number for the request, sent back in the answer so that the caller can
    // match the two.
    int32_t cookie = 0;
    std::string playerID; // kPhoto
};

// One _gamecenter_reportAchievements request: answered once all of its reports are.
struct Batch
{
    // Reports of the batch not yet answered; the one that brings it to 0 sends the batch's single
    // answer.
    int32_t remaining = 0;
    bool failed = false;
};

struct Photo
{
    int32_t width = 0;
    int32_t height = 0;
    // Four bytes a pixel without padding between rows, so its size is width * height * 4.
    std::vector<uint8_t> rgba; // top row first
};

struct PluginState
{
    std::mutex lock;
    // Empty until _gamecenter_authenticate names one, and again after it is called with null.
    std::optional<std::string> receiver;
    std::optional<std::string> systemVersion;
    // Worked out in _gamecenter_authenticate; the 0 before that makes photos count as unsupported.
    int32_t majorVersion = 0;
    // One counter for request tokens and leaderboard owners, so a number given to one is not also
    // given to the other until the counter wraps. Dropped relies on this when it looks a token up
    // in both maps.
    uint32_t nextToken = 1;
    std::map<uint32_t, Pending> pending;
    std::map<int32_t, Batch> batches;
    // Cookies of resets in the order asked, because the layer's reset answer carries no token.
    std::vector<int32_t> resets;
    // Keyed by cookie; a photo stays here until _gamecenter_copyPhoto takes it or Reset clears the
    // map.
    std::map<int32_t, Photo> photos;
    std::vector<GameCenterLeaderboard*> loaded; // answered, to release on the main thread
    // Owner token -> its leaderboard (null until the request that made it stores it).
    std::map<uint32_t, GameCenterLeaderboard*> leaderboards;
    // Owners whose answer came while their map entry was still null; LoadLeaderboard finds them
    // here and releases the leaderboard itself.
    std::set<uint32_t> answeredOwners;
    // Only compared, never dereferenced: it tells ClearPlayerPauser whose pauser is installed.
    const void* pauserOwner = nullptr;
    std::function<void(bool)> pauser;
    bool signInViewPending = false;
    bool viewShown = false;
    int32_t viewState = 0;
    std::string viewCategory;
    int32_t viewTimeScope = 0;
};

PluginState& Plugin()
{
    static PluginState state;
    return state;
}

// Runs the work under the plug-in's mutex and returns its result by value, so nothing refers into
// the state after the release. The mutex is not recursive: work must not call Locked again, nor
// anything that uses it, such as Receiver, Layer or PausePlayer.
template <class Work> auto Locked(Work&& work)
{
    PluginState& state = Plugin();
    std::lock_guard<std::mutex> hold(state.lock);
    return work(state);
}

// Entry functions may be given null, from which a std::string must not be built; it becomes the
// empty text.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

// Keeps empty parts and gives at least one: "a|b" gives "a" and "b", "a|" gives "a" and "", and ""
// gives a single "". Callers that need real ids or pairs have to check for themselves.
std::vector<std::string> SplitBars(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

// The last step of each answer. It takes a receiver read earlier under the lock, so a later change
// of receiver does not redirect an answer already being built.
void Send(const std::optional<std::string>& receiver, const char* method, const std::string& payload)
{
    SK_REFUSE_IF_VOID(!receiver.has_value(), "Game Center plug-in: no receiver is named, %s is dropped",
                      method);
    bridge::PostMessage(receiver->c_str(), method, payload.c_str());
}

std::optional<std::string> Receiver()
{
    return Locked([](PluginState& state) { return state.receiver; });
}

// Takes the request of a token; nullopt for a token of another receiver of the layer.
std::optional<Pending> TakePending(uint32_t token, std::optional<std::string>& receiver)
{
    return Locked(
        [&](PluginState& state) -> std::optional<Pending>
        {
            // Filled in even when the token is unknown, in the same locked step as the look-up, so
            // request and receiver belong together.
            receiver = state.receiver;
            const auto found = state.pending.find(token);
            if (found == state.pending.end())
                return std::nullopt;
            Pending taken = found->second;
            // Taking the request out means that a second answer with the same token finds nothing
            // and is ignored.
            state.pending.erase(found);
            return taken;
        });
}

void ScoreBlock(bridge::BridgeRecord& record, const GameCenterScore& score)
{
    // Both branches write six fields, so a reader can step through a list of scores by a fixed
    // count even when one is missing.
    if (score.playerID.empty())
    {
        // The missing score: "||0|0||0|0" after the field before it.
        record.Raw("").Raw("0").Raw("0").Raw("").Raw("0").Raw("0");
        return;
    }
    record.Raw(score.playerID)
        .Number(score.rank)
        .Number(score.value)
        .Text(score.formattedValue.c_str())
        .Number(score.date)
        .Number(0);
}

// A small generated photo of the player: a gradient keyed by the id.
Photo MakePhoto(const std::string& playerID)
{
    // Depends on the id's bytes alone, so a player gets the same picture each time.
    uint32_t hash = 2166136261u;
    for (unsigned char c : playerID)
        hash = (hash ^ c) * 16777619u;
    Photo photo;
    photo.width = photo.height = kGameCenterPhotoSize;
    // The cast comes first so that the whole product is worked out in size_t.
    photo.rgba.resize(size_t(photo.width) * photo.height * 4);
    for (int32_t y = 0; y < photo.height; ++y)
        for (int32_t x = 0; x < photo.width; ++x)
        {
            uint8_t* pixel = &photo.rgba[(size_t(y) * photo.width + x) * 4];
            // The cast to a byte wraps: a low hash byte of 250 at x = 1 gives 266, stored as 10.
            // Red changes along the row, green down the column, and blue is the same all over.
            pixel[0] = uint8_t(hash + x * 16);
            pixel[1] = uint8_t((hash >> 8) + y * 16);
            pixel[2] = uint8_t(hash >> 16);
            pixel[3] = 255;
        }
    return photo;
}

// Receives the layer's answers and holds no state of its own. The methods with a callback token
// first take the request out under the lock and do nothing more for an unknown one, then build the
// record and post it unlocked.
class PluginReplies final : public IGameCenterReplies
{
public:
    void Authenticated(bool success, const char* error) override
    {
        // The stand-in's sign-in view answers when it is dismissed: the view no longer waits.
        const std::optional<std::string> receiver = Locked(
            [](PluginState& state)
            {
                state.signInViewPending = false;
                return state.receiver;
            });
        // The first field tells whether a sign-in view is waiting, not whether the sign-in worked:
        // a success is "false|" with nothing after the bar, a failure "false|" and the error. The
        // "true|" message comes from _gamecenter_authenticate.
        Send(receiver, "OnGameCenterAuthenticationEvent",
             std::string("false|") + (success ? std::string() : bridge::EscapeRecordField(error)));
    }

    void FriendsLoaded(uint32_t callback, const std::vector<GameCenterPlayer>& friends) override
    {
        std::optional<std::string> receiver;
        const std::optional<Pending> request = TakePending(callback, receiver);
        if (!request)
            return;
        bridge::BridgeRecord record(request->cookie, nullptr);
        for (const GameCenterPlayer& player : friends)
            record.Raw(player.id);
        Send(receiver, "OnGameCenterLoadFriendsComplete", record.Payload());
    }

    void UsersLoaded(uint32_t callback, const std::vector<GameCenterPlayer>& users) override
    {
        std::optional<std::string> receiver;
        const std::optional<Pending> request = TakePending(callback, receiver);
        if (!request)
            return;
        // Photo requests also go through the layer's LoadUsers, so their answers arrive here and
        // are told apart by kind.
        if (request->kind == Kind::kPhoto)
        {
            AnswerPhoto(*request, users, receiver);
            return;
        }
        const std::vector<GameCenterPlayer>& friends = GetGameCenter().GetScript().friends;
        bridge::BridgeRecord record(request->cookie, nullptr);
        for (const GameCenterPlayer& player : users)
        {
            bool isFriend = false;
            for (const GameCenterPlayer& known : friends)
                isFriend = isFriend || known.id == player.id;
            // Four fields a player. The alias fills two of them, as _gamecenter_getLocalPlayer
            // fills alias and displayName from one name.
            record.Raw(player.id)
                .Text(player.alias.c_str())
                .Text(player.alias.c_str())
                .Raw(bridge::TrueFalse(isFriend));
        }
        Send(receiver, "OnGameCenterLoadPlayersComplete", record.Payload());
    }

    void AchievementDescriptionsLoaded(uint32_t callback,
                                       const std::vector<GameCenterAchievementDescription>& descriptions,
                                       bool failed) override
    {
        std::optional<std::string> receiver;
        const std::optional<Pending> request = TakePending(callback, receiver);
        if (!request)
            return;
        bridge::BridgeRecord record(request->cookie,
                                    failed ? "The achievement descriptions could not be loaded" : nullptr);
        // Writes eight fields for each description, including the constant "false" and the empty
        // last one, so the position of a field alone tells what it is.
        for (const GameCenterAchievementDescription& description : descriptions)
            record.Raw(description.id)
                .Text(description.title.c_str())
                .Text(description.unachievedText.c_str())
                .Text(description.achievedText.c_str())
                .Number(description.points)
                .Raw("false")
                .Raw(bridge::TrueFalse(description.hidden))
                .Text("");
        Send(receiver, "OnGameCenterLoadAchievementDescriptionsComplete", record.Payload());
    }

    void AchievementsLoaded(uint32_t callback,
                            const std::vector<GameCenterAchievement>& achievements) override
    {
        std::optional<std::string> receiver;
        const std::optional<Pending> request = TakePending(callback, receiver);
        if (!request)
            return;
        bridge::BridgeRecord record(request->cookie, nullptr);
        for (const GameCenterAchievement& achievement : achievements)
        {
            char percent[32];
            // %g drops trailing zeros and keeps six significant digits: 50.0 becomes "50" and
            // 33.3333333 becomes "33.3333".
            std::snprintf(percent, sizeof(percent), "%g", achievement.percentCompleted);
            record.Raw(achievement.id).Raw(percent).Number(achievement.lastReportedDate);
        }
        Send(receiver, "OnGameCenterLoadAchievementsComplete", record.Payload());
    }

    // Answers single achievements, parts of a batch and, through ScoreReported, scores. A single
    // report is answered at once; a part is only counted until its batch is complete.
    void ProgressReported(uint32_t callback, bool success) override
    {
        std::optional<std::string> receiver;
        const std::optional<Pending> request = TakePending(callback, receiver);
        if (!request)
            return;
        if (request->kind == Kind::kAchievementsPart)
        {
            const std::optional<bool> done = Locked(
                [&](PluginState& state) -> std::optional<bool>
                {
                    Batch& batch = state.batches[request->cookie];
                    // One refused report fails the whole batch, whatever the later ones bring.
                    batch.failed = batch.failed || !success;
                    // With three reports the count goes 2, 1, 0: the first two answers return
                    // nullopt and post nothing, and the third goes on to the message.
                    if (--batch.remaining > 0)
                        return std::nullopt;
                    const bool failed = batch.failed;
                    // Removed with the last report, so the same cookie can start a new batch with
                    // a clean failure flag.
                    state.batches.erase(request->cookie);
                    return failed;
                });
            // The optional holds the failure flag: empty means reports are still out, true means
            // failed, false means all were accepted.
            if (done)
                Send(receiver, "OnGameCenterRequestComplete",
                     bridge::BridgeRecord(request->cookie, *done ? kReportFailed : nullptr).Payload());
            return;
        }
        Send(receiver, "OnGameCenterRequestComplete",
             bridge::BridgeRecord(request->cookie, success ? nullptr : kReportFailed).Payload());
    }

    void ScoreReported(uint32_t callback, bool success) override { ProgressReported(callback, success); }

    void ScoresLoaded(uint32_t callback, const std::vector<GameCenterScore>&) override
    {
        std::optional<std::string> receiver;
        // Posts nothing; it only clears a request filed under the token. Scores reach the receiver
        // through LeaderboardLoaded.
        TakePending(callback, receiver);
    }

    void LeaderboardLoaded(uint32_t owner, uint32_t callback, bool success,
                           const GameCenterBoard& board) override
    {
        std::optional<std::string> receiver;
        const std::optional<Pending> request = TakePending(callback, receiver);
        Locked(
            [&](PluginState& state)
            {
                // The owner is settled before the request is checked, so the leaderboard is queued
                // for release even when the token is no longer known.
                const auto found = state.leaderboards.find(owner);
                if (found == state.leaderboards.end())
                    return;
                // Answered before its request stored the leaderboard: the request releases it.
                if (found->second == nullptr)
                    state.answeredOwners.insert(owner);
                else
                    state.loaded.push_back(found->second);
                // From here the leaderboard is tracked in one place only, loaded or
                // answeredOwners, so Reset does not find it a second time in the map.
                state.leaderboards.erase(found);
            });
        if (!request)
            return;
        bridge::BridgeRecord record(request->cookie, success ? nullptr : kLoadFailed);
        if (success)
        {
            // The title, an empty field and the range come first, then the local player's score,
            // then the listed ones. A failed load sends just the cookie and the error.
            record.Text(board.title.c_str()).Text("").Number(board.maxRange);
            ScoreBlock(record, board.localPlayerScore);
            for (const GameCenterScore& score : board.scores)
                ScoreBlock(record, score);
        }
        Send(receiver, "OnGameCenterLoadLeaderboardComplete", record.Payload());
    }

    void AchievementsReset(bool success) override
    {
        std::optional<int32_t> cookie;
        const std::optional<std::string> receiver = Locked(
            [&](PluginState& state)
            {
                if (!state.resets.empty())
                {
                    // Answers are matched by order: with cookies 7 and 9 waiting, the first answer
                    // goes to 7 and the next to 9. With none waiting nothing is posted.
                    cookie = state.resets.front();
                    state.resets.erase(state.resets.begin());
                }
                return state.receiver;
            });
        if (cookie)
            Send(receiver, "OnGameCenterRequestComplete",
                 bridge::BridgeRecord(*cookie, success ? nullptr : kResetFailed).Payload());
    }

    // The layer gives up a token without an answer. It may be a request or a leaderboard's owner,
    // so both maps are searched; no message is sent.
    void Dropped(uint32_t token) override
    {
        Locked(
            [&](PluginState& state)
            {
                state.pending.erase(token);
                const auto found = state.leaderboards.find(token);
                if (found != state.leaderboards.end())
                    state.leaderboards.erase(found);
            });
    }

private:
    static void AnswerPhoto(const Pending& request, const std::vector<GameCenterPlayer>& users,
                            const std::optional<std::string>& receiver)
    {
        bridge::BridgeRecord record(request.cookie, users.size() == 1 ? nullptr : "The player was not found");
        // Two failures look different to the receiver: a player not found gives an error text, a
        // photo that fails gives none, and both give the size 0 by 0.
        if (users.size() != 1 || users[0].photoFails)
        {
            record.Number(0).Number(0);
            Send(receiver, "OnGameCenterLoadPhotoComplete", record.Payload());
            return;
        }
        Photo photo = MakePhoto(users[0].id);
        record.Number(photo.width).Number(photo.height);
        // Stored before the message is posted, so the receiver can call _gamecenter_copyPhoto with
        // the cookie as soon as it hears of the photo. A second photo under the same cookie
        // replaces the first.
        Locked([&](PluginState& state) { state.photos[request.cookie] = std::move(photo); });
        Send(receiver, "OnGameCenterLoadPhotoComplete", record.Payload());
    }
};

PluginReplies& Replies()
{
    static PluginReplies replies;
    return replies;
}

// The layer with the plug-in as its receiver; leaderboards whose answers came are released.
GameCenter& Layer()
{
    GameCenter& layer = GetGameCenter();
    // Checked on each use, so the plug-in takes the answers back if another receiver was set on
    // the layer in between.
    if (layer.GetReplies() != &Replies())
        layer.SetReplies(&Replies());
    std::vector<GameCenterLeaderboard*> loaded;
    // Swapped out under the lock and released after it, so no layer call runs while the mutex is
    // held.
    Locked([&](PluginState& state) { loaded.swap(state.loaded); });
    for (GameCenterLeaderboard* leaderboard : loaded)
        layer.ReleaseLeaderboard(leaderboard);
    return layer;
}

void PausePlayer(bool pause)
{
    // Calls a copy outside the lock, so the pauser may itself set or clear the pauser. Without one
    // nothing happens.
    const std::function<void(bool)> pauser = Locked([](PluginState& state) { return state.pauser; });
    if (pauser)
        pauser(pause);
}

// A token for the request, or nullopt (logged) without a receiver to answer to.
std::optional<uint32_t> NewRequest(const char* function, Pending request)
{
    const std::optional<uint32_t> token = Locked(
        [&](PluginState& state) -> std::optional<uint32_t>
        {
            if (!state.receiver)
                return std::nullopt;
            const uint32_t made = state.nextToken++;
            // Filed before the caller hands the token to the layer, so an answer given inside that
            // call already finds its request.
            state.pending[made] = std::move(request);
            return made;
        });
    SK_REFUSE_UNLESS(token.has_value(), std::nullopt,
                     "%s: _gamecenter_authenticate has named no receiver for the answer", function);
    return token;
}

// For input refused before a token exists: the error goes straight to the receiver with the
// caller's cookie and the layer is not asked.
void RequestError(int32_t cookie, const char* error)
{
    Send(Receiver(), "OnGameCenterRequestComplete", bridge::BridgeRecord(cookie, error).Payload());
}

// Shared by both score entry functions. It files the request, files an owner with a null
// leaderboard, starts the load, and then either stores the pointer for the coming answer or
// releases it if the answer has already been given.
void LoadLeaderboard(const char* function, const char* category, const std::vector<std::string>& ids,
                     int32_t playerScope, int32_t timeScope, int32_t rangeStart, int32_t rangeLength,
                     int32_t cookie)
{
    GameCenter& layer = Layer();
    const std::optional<uint32_t> token = NewRequest(function, {Kind::kLeaderboard, cookie, {}});
    if (!token)
        return;
    // The owner is known before the load, so an answer inside the call or on a worker finds it.
    const uint32_t owner = Locked(
        [](PluginState& state)
        {
            const uint32_t made = state.nextToken++;
            state.leaderboards[made] = nullptr;
            return made;
        });
    GameCenterLeaderboard* leaderboard = layer.CreateLeaderboardAndLoad(
        owner, ids, Text(category), rangeStart, rangeLength, playerScope, timeScope, *token);
    const bool answered = Locked(
        [&](PluginState& state)
        {
            // Say the token is 7 and the owner 8, and the answer comes inside the call above:
            // LeaderboardLoaded finds a null entry for 8 and puts 8 into answeredOwners. The erase
            // here then removes one element, and the leaderboard is released below.
            if (state.answeredOwners.erase(owner) > 0)
                return true;
            const auto found = state.leaderboards.find(owner);
            // Still waiting: with the pointer stored, LeaderboardLoaded can queue the leaderboard
            // for release when the answer comes.
            if (found != state.leaderboards.end())
                found->second = leaderboard;
            return false;
        });
    if (answered)
        layer.ReleaseLeaderboard(leaderboard);
}
} // namespace

namespace GameCenterPluginStandIn
{
void SetSystemVersion(const std::string& version)
{
    // Takes effect at the next _gamecenter_authenticate, where the major version is worked out.
    Locked([&](PluginState& state) { state.systemVersion = version; });
}

bool DismissView()
{
    std::optional<std::string> receiver;
    std::string payload;
    const bool shown = Locked(
        [&](PluginState& state)
        {
            if (!state.viewShown)
                return false;
            // Cleared in the same locked step as the test, so of two dismissals only one sends the
            // message and resumes the player.
            state.viewShown = false;
            receiver = state.receiver;
            // View state 0, category "daily" and time scope 2 give "0|daily|2"; without a category
            // it is "0||2".
            payload = std::to_string(state.viewState) + "|" + state.viewCategory + "|" +
                      std::to_string(state.viewTimeScope);
            return true;
        });
    if (!shown)
        return false;
    Layer().DismissView();
    Send(receiver, "OnGameCenterViewDismissed", payload);
    // Ends the pause that _gamecenter_showView began, after the message has been posted.
    PausePlayer(false);
    return true;
}

void SetPlayerPauser(const void* owner, std::function<void(bool pause)> pauser)
{
    Locked(
        [&](PluginState& state)
        {
            state.pauserOwner = owner;
            state.pauser = std::move(pauser);
        });
}

void ClearPlayerPauser(const void* owner)
{
    Locked(
        [&](PluginState& state)
        {
            // An owner that was replaced in the meantime must not remove its successor's pauser.
            if (state.pauserOwner != owner)
                return;
            state.pauserOwner = nullptr;
            state.pauser = nullptr;
        });
}

size_t CachedPhotoCount()
{
    return Locked([](PluginState& state) { return state.photos.size(); });
}

// Forgets the receiver, requests, photos and view, and releases the leaderboards held. The pauser
// stays installed and the token counter runs on, so a late answer to an old token does not hit a
// new request.
void Reset()
{
    std::vector<GameCenterLeaderboard*> release;
    Locked(
        [&](PluginState& state)
        {
            release.swap(state.loaded);
            // Includes null entries of loads whose call has not returned yet; the release loop
            // skips them.
            for (const auto& entry : state.leaderboards)
                release.push_back(entry.second);
            state.leaderboards.clear();
            state.answeredOwners.clear();
            state.receiver.reset();
            state.systemVersion.reset();
            state.majorVersion = 0;
            state.pending.clear();
            state.batches.clear();
            state.resets.clear();
            state.photos.clear();
            state.signInViewPending = false;
            state.viewShown = false;
        });
    GameCenter& layer = GetGameCenter();
    for (GameCenterLeaderboard* leaderboard : release)
        if (leaderboard != nullptr)
            layer.ReleaseLeaderboard(leaderboard);
}
} // namespace GameCenterPluginStandIn

extern "C"
{
    void _gamecenter_authenticate(const char* receiverName)
    {
        GameCenter& layer = Layer();
        // The receiver is named before the layer is asked, because the layer may answer through
        // Authenticated inside the call.
        Locked(
            [&](PluginState& state)
            {
                if (receiverName != nullptr)
                    state.receiver = receiverName;
                else
                    state.receiver.reset();
                const std::string version =
                    state.systemVersion ? *state.systemVersion : std::string(DeviceSystemVersion().c_str());
                // "7.1.2" is cut to "7" and gives 7. A text without a dot is read whole, and one
                // that does not start with a number gives 0.
                state.majorVersion = std::max(0, std::atoi(version.substr(0, version.find('.')).c_str()));
            });
        // The layer answers a sign-in without a view through Authenticated; one that shows the sign-in
        // view hands it over, and its answer comes when the view is dismissed.
        if (layer.Authenticate())
        {
            const std::optional<std::string> receiver = Locked(
                [](PluginState& state)
                {
                    state.signInViewPending = true;
                    return state.receiver;
                });
            // Says that a sign-in view is waiting; the error field after the bar stays empty.
            Send(receiver, "OnGameCenterAuthenticationEvent", "true|");
        }
    }

    void _gamecenter_showSignInView()
    {
        // The layer put the sign-in view on the screen when it handed it over; showing it forgets it.
        Locked([](PluginState& state) { state.signInViewPending = false; });
    }

    void _gamecenter_getLocalPlayer(GameCenterLocalPlayer* record, int32_t recordSize)
    {
        // A larger size is accepted; only a record too short for the fields written below is
        // refused.
        SK_REFUSE_IF_VOID(record == nullptr || recordSize < int32_t(sizeof(GameCenterLocalPlayer)),
                          "_gamecenter_getLocalPlayer: the record of %d bytes is shorter than %d", recordSize,
                          int32_t(sizeof(GameCenterLocalPlayer)));
        GameCenter& layer = Layer();
        *record = GameCenterLocalPlayer{};
        // Not signed in is no error: the caller gets the cleared record, with isAuthenticated 0.
        if (!layer.IsAuthenticated())
            return;
        record->playerID = bridge::OwnedText(layer.UserID().c_str());
        record->alias = bridge::OwnedText(layer.UserName().c_str());
        record->displayName = bridge::OwnedText(layer.UserName().c_str());
        record->isUnderage = layer.IsUnderage() ? 1 : 0;
        record->isAuthenticated = 1;
    }

    void _gamecenter_loadFriends(int32_t cookie)
    {
        GameCenter& layer = Layer();
        if (const std::optional<uint32_t> token =
                NewRequest("_gamecenter_loadFriends", {Kind::kFriends, cookie, {}}))
            layer.LoadFriends(*token);
    }

    void _gamecenter_loadPlayers(const char* playerIDs, int32_t cookie)
    {
        GameCenter& layer = Layer();
        // A null list reaches the layer as one empty id, because SplitBars gives at least one
        // part.
        if (const std::optional<uint32_t> token =
                NewRequest("_gamecenter_loadPlayers", {Kind::kPlayers, cookie, {}}))
            layer.LoadUsers(SplitBars(Text(playerIDs)), *token);
    }

    int32_t _gamecenter_isPhotoSupported()
    {
        // "4.3" gives 0 and "5.0" gives 1; before _gamecenter_authenticate it is 0.
        return Locked([](PluginState& state) { return state.majorVersion > 4 ? 1 : 0; });
    }

    void _gamecenter_loadPhoto(const char* playerID, int32_t, int32_t cookie)
    {
        GameCenter& layer = Layer();
        if (!_gamecenter_isPhotoSupported())
        {
            // Answered without a token, in the same form as a failed photo: an error and the size
            // 0 by 0.
            bridge::BridgeRecord record(cookie, kNotSupportedPhotos);
            Send(Receiver(), "OnGameCenterLoadPhotoComplete", record.Number(0).Number(0).Payload());
            return;
        }
        const std::string id = Text(playerID);
        const std::optional<uint32_t> token = NewRequest("_gamecenter_loadPhoto", {Kind::kPhoto, cookie, id});
        if (!token)
            return;
        // The local player is no user of the look-up: its facts answer at once.
        if (layer.IsAuthenticated() && id == layer.UserID())
        {
            // Goes through the same reply method as a looked-up player, which takes the token and
            // stores the photo, so the receiver sees no difference.
            Replies().UsersLoaded(*token, {GameCenterPlayer{layer.UserName(), id, layer.IsUnderage(),
                                                            layer.LocalPlayerPhotoFails()}});
            return;
        }
        layer.LoadUsers({id}, *token);
    }

    int32_t _gamecenter_copyPhoto(int32_t cookie, int32_t width, int32_t height, void* pixels,
                                  int32_t bufferSize)
    {
        std::optional<Photo> photo = Locked(
            [&](PluginState& state) -> std::optional<Photo>
            {
                const auto found = state.photos.find(cookie);
                if (found == state.photos.end())
                    return std::nullopt;
                // The photo is moved out and its entry erased, so a second call with the same
                // cookie returns 0.
                Photo taken = std::move(found->second);
                state.photos.erase(found);
                return taken;
            });
        if (!photo)
            return 0;
        // The buffer needs four bytes a pixel: 64 by 64 takes 16384 bytes.
        SK_REFUSE_IF(width <= 0 || height <= 0 || pixels == nullptr || bufferSize < 0 ||
                         int64_t(bufferSize) < int64_t(width) * height * 4,
                     0, "_gamecenter_copyPhoto: a %d x %d photo does not fit a buffer of %d bytes", width,
                     height, bufferSize);
        auto* out = static_cast<uint8_t*>(pixels);
        for (int32_t y = 0; y < height; ++y)
        {
            // The first row of the buffer is the photo's bottom row.
            const int32_t sourceY = photo->height - 1 - int32_t(int64_t(y) * photo->height / height);
            for (int32_t x = 0; x < width; ++x)
            {
                // Picks the nearest lower source pixel, so any target size works: from a photo 4
                // wide to a buffer 8 wide, column 5 reads 5 * 4 / 8 = 2.
                const int32_t sourceX = int32_t(int64_t(x) * photo->width / width);
                std::memcpy(out + (size_t(y) * width + x) * 4,
                            &photo->rgba[(size_t(sourceY) * photo->width + sourceX) * 4], 4);
            }
        }
        return 1;
    }

    void _gamecenter_showView(int32_t viewState, const char* leaderboardCategory,
                              int32_t leaderboardTimeScope)
    {
        GameCenter& layer = Layer();
        // View state 1 shows the achievements whatever the category; any other value shows the
        // named leaderboard, or the general list when the category is null.
        const bool shown = viewState == 1 ? layer.ShowAchievementsUI()
                           : leaderboardCategory != nullptr
                               ? layer.ShowSpecificLeaderboardUI(leaderboardCategory, leaderboardTimeScope)
                               : layer.ShowLeaderboardUI();
        // A view that did not open leaves nothing to dismiss, so the player is not paused.
        if (!shown)
            return;
        // Kept for DismissView, which sends these values back when the view closes.
        Locked(
            [&](PluginState& state)
            {
                state.viewShown = true;
                state.viewState = viewState;
                // A view without a category answers an empty field.
                state.viewCategory = Text(leaderboardCategory);
                state.viewTimeScope = leaderboardTimeScope;
            });
        PausePlayer(true);
    }

    void _gamecenter_reportScore(const char* leaderboardCategory, int64_t value, uint64_t, int32_t cookie)
    {
        GameCenter& layer = Layer();
        // Only null is refused here; an empty category is passed on to the layer.
        if (leaderboardCategory == nullptr)
        {
            RequestError(cookie, "Error initializing score report");
            return;
        }
        if (const std::optional<uint32_t> token =
                NewRequest("_gamecenter_reportScore", {Kind::kScore, cookie, {}}))
            layer.ReportScore(value, leaderboardCategory, *token);
    }

    void _gamecenter_loadScores(const char* leaderboardCategory, int32_t playerScope, int32_t timeScope,
                                int32_t rangeStart, int32_t rangeLength, int32_t cookie)
    {
        LoadLeaderboard("_gamecenter_loadScores", leaderboardCategory, {}, playerScope, timeScope, rangeStart,
                        rangeLength, cookie);
    }

    void _gamecenter_loadScoresForPlayers(const char* leaderboardCategory, const char* playerIDs,
                                          int32_t timeScope, int32_t cookie)
    {
        // A request for named players has no scope or range of its own, so it uses the fixed scope
        // 0 and a range starting at 1 with length 25.
        LoadLeaderboard("_gamecenter_loadScoresForPlayers", leaderboardCategory, SplitBars(Text(playerIDs)),
                        0, timeScope, 1, 25, cookie);
    }

    void _gamecenter_reportAchievement(const char* identifier, float percentComplete, int32_t, int32_t cookie)
    {
        GameCenter& layer = Layer();
        if (identifier == nullptr || *identifier == '\0')
        {
            RequestError(cookie, "Error initializing achievement");
            return;
        }
        if (const std::optional<uint32_t> token =
                NewRequest("_gamecenter_reportAchievement", {Kind::kAchievement, cookie, {}}))
            layer.ReportProgress(identifier, percentComplete, *token);
    }

    void _gamecenter_reportAchievements(const char* identifiersAndPercents, int32_t, int32_t cookie)
    {
        GameCenter& layer = Layer();
        const std::vector<std::string> parts = SplitBars(Text(identifiersAndPercents));
        std::vector<std::pair<std::string, double>> reports;
        // The text must hold pairs: "a|50|b|100" gives two reports, while "a|50|b" has three parts
        // and is refused.
        bool valid = identifiersAndPercents != nullptr && parts.size() >= 2 && parts.size() % 2 == 0;
        for (size_t at = 0; valid && at < parts.size(); at += 2)
        {
            char* end = nullptr;
            const double percent = std::strtod(parts[at + 1].c_str(), &end);
            // strtod must use up the whole text, so "50x" is refused. An empty percent needs its
            // own test, because strtod stops at the end of "" and would pass it as 0.
            valid = !parts[at].empty() && !parts[at + 1].empty() && end != nullptr && *end == '\0';
            reports.emplace_back(parts[at], percent);
        }
        // One bad pair refuses the whole list before anything is reported.
        if (!valid)
        {
            RequestError(cookie, "Error initializing achievements");
            return;
        }
        if (!Receiver())
        {
            // Called only for its logged refusal, as no receiver is named.
            NewRequest("_gamecenter_reportAchievements", {Kind::kAchievementsPart, cookie, {}});
            return;
        }
        std::vector<uint32_t> tokens;
        Locked(
            [&](PluginState& state)
            {
                // The full count is set before the first report goes out, so an answer inside
                // ReportProgress cannot complete the batch early. It adds up: three more reports
                // under a cookie with two still out make five, with one answer for all.
                state.batches[cookie].remaining += int32_t(reports.size());
                for (size_t index = 0; index < reports.size(); ++index)
                {
                    tokens.push_back(state.nextToken++);
                    state.pending[tokens.back()] = {Kind::kAchievementsPart, cookie, {}};
                }
            });
        // Runs after the lock is released, since ProgressReported takes the mutex if the layer
        // answers inside the call.
        for (size_t index = 0; index < reports.size(); ++index)
            layer.ReportProgress(reports[index].first, reports[index].second, tokens[index]);
    }

    void _gamecenter_loadAchievements(int32_t cookie)
    {
        GameCenter& layer = Layer();
        if (const std::optional<uint32_t> token =
                NewRequest("_gamecenter_loadAchievements", {Kind::kAchievements, cookie, {}}))
            layer.LoadAchievements(*token);
    }

    void _gamecenter_loadAchievementDescriptions(int32_t cookie)
    {
        GameCenter& layer = Layer();
        if (const std::optional<uint32_t> token =
                NewRequest("_gamecenter_loadAchievementDescriptions", {Kind::kDescriptions, cookie, {}}))
            layer.LoadAchievementDescriptions(*token);
    }

    void _gamecenter_resetAchievements(int32_t cookie)
    {
        GameCenter& layer = Layer();
        const bool named = Locked(
            [&](PluginState& state)
            {
                // Queued before the layer is asked, so an answer inside the call finds its cookie.
                // Without a receiver nothing is queued and the achievements are not reset.
                if (state.receiver)
                    state.resets.push_back(cookie);
                return state.receiver.has_value();
            });
        SK_REFUSE_UNLESS_VOID(
            named, "_gamecenter_resetAchievements: _gamecenter_authenticate has named no receiver");
        layer.ResetAllAchievements();
    }
} // extern "C"
