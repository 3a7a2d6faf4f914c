#pragma once
// The Game Center plug-in's answer texts (GameCenterPlugin.decl) as plain functions, also linked by
// their fuzz target without the script runtime. An answer is fields joined with '|'; inside a free
// text "&#124;" stands for '|', so a parser splits first and unescapes the free texts after. Every
// request answer starts with the cookie and the error (empty: none). A parser checks the field count
// its answer must have and every number field (decimal, in the field's range, nothing else), and
// answers kOk only then; otherwise its outputs are left as they were.
// Pure functions: safe from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamecentermessages
{
enum class Status
{
    kOk,
    kBadFieldCount,
    kBadNumber,
};

std::vector<std::string> SplitFields(std::string_view text);
// "&#124;" as '|'; a text without it comes back as it is.
std::string UnescapeField(std::string_view field);
// Whole-field decimal numbers: an optional '-' (not for the unsigned ones), digits, nothing else.
bool TryParseInt32(std::string_view text, int32_t& value);
bool TryParseInt64(std::string_view text, int64_t& value);
bool TryParseUInt32(std::string_view text, uint32_t& value);
bool TryParseUInt64(std::string_view text, uint64_t& value);
// A finite decimal number ("75", "99.9", "1e2").
bool TryParseFloat(std::string_view text, float& value);

// The leading cookie and error of a request answer.
struct Head
{
    int32_t cookie = 0;
    // Unescaped; absent when the field is empty.
    std::optional<std::string> error;
};

struct Authentication
{
    bool viewPending = false;
    std::optional<std::string> error;
    // The answer had exactly two fields (else it is read as far as it goes).
    bool wellFormed = false;
};

struct Player
{
    std::string id;
    std::string alias;
    std::string displayName;
    bool isFriend = false;
};

struct Photo
{
    int32_t width = 0;
    int32_t height = 0;
};

struct ViewDismissed
{
    int32_t viewState = 0;
    std::optional<std::string> category;
    int32_t timeScope = 0;
};

struct Score
{
    std::string playerId;
    int32_t rank = 0;
    int64_t value = 0;
    std::string formattedValue;
    int32_t dateSeconds = 0;
    uint64_t context = 0;
};

struct Leaderboard
{
    std::string title;
    std::optional<std::string> groupIdentifier;
    uint32_t maxRange = 0;
    Score localPlayerScore;
    std::vector<Score> scores;
};

struct Achievement
{
    std::string id;
    float percent = 0.0f;
    int32_t dateSeconds = 0;
};

struct Description
{
    std::string id;
    std::string title;
    std::string unachievedDescription;
    std::string achievedDescription;
    int32_t maximumPoints = 0;
    bool replayable = false;
    bool hidden = false;
    std::optional<std::string> groupIdentifier;
};

// "true"/"false" and the error: never refused, only marked when not two fields.
Authentication ParseAuthentication(std::string_view text);
// At least the head; the identifiers after it (none: an empty list).
Status ParseFriends(std::string_view text, Head& head, std::vector<std::string>& identifiers);
// The head and four fields per player; an empty display name is the alias.
Status ParsePlayers(std::string_view text, Head& head, std::vector<Player>& players);
// Exactly four fields.
Status ParsePhoto(std::string_view text, Head& head, Photo& photo);
// Exactly three fields: view state, category (empty: none), time scope.
Status ParseViewDismissed(std::string_view text, ViewDismissed& view);
// Exactly the head.
Status ParseRequest(std::string_view text, Head& head);
// The head alone (no leaderboard) or 11 + 6 n fields.
Status ParseLeaderboard(std::string_view text, Head& head, std::optional<Leaderboard>& leaderboard);
// The head and three fields per achievement.
Status ParseAchievements(std::string_view text, Head& head, std::vector<Achievement>& achievements);
// The head and eight fields per description.
Status ParseDescriptions(std::string_view text, Head& head, std::vector<Description>& descriptions);

// The escaped form a bridge writes: '|' as "&#124;".
std::string EscapeField(std::string_view text);
// The identifiers and percents of a report of several achievements: "id|percent|id|percent".
std::string JoinAchievementReports(const std::vector<std::pair<std::string, float>>& reports);
} // namespace gamecentermessages
