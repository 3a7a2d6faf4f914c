/*
 * Turns bar-separated text messages into typed records and joins achievement reports into such
 * text. The Status parsers share one path: split the text, check the field count, read the numbers
 * and text into locals, and assign the caller's outputs only when everything was valid. Request
 * answers begin with a head of two fields, a cookie and an error text that may be empty, and any
 * rows follow in groups of fixed size. Splitting comes before unescaping, so an escaped bar inside
 * a title never cuts a field. No state is kept between calls.
 */
#include "Managed/Skarrow/Plugins/GameCenterMessages.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace gamecentermessages
{
namespace
{
// Contains no bar itself, so SplitFields leaves it whole and UnescapeField can restore it
// afterwards.
constexpr std::string_view kEscapedBar = "&#124;";

// Accepts decimal digits only, after a minus where allowSign permits one, and the whole text must
// be used: "", "-", "+5" and "5 " all fail. The value is written only on success.
template <class T> bool ParseWhole(std::string_view text, bool allowSign, T& value)
{
    size_t at = 0;
    bool negative = false;
    if (allowSign && at < text.size() && text[at] == '-')
    {
        negative = true;
        ++at;
    }
    if (at == text.size())
        return false;
    // Magnitudes up to 2^64 - 1, then the range of T.
    uint64_t magnitude = 0;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = uint64_t(c - '0');
        // Tests before multiplying, so the sum cannot wrap. With magnitude 1844674407370955161,
        // digit 5 gives exactly 2^64 - 1 and passes, while digit 6 lowers the bound to
        // 1844674407370955160 and is refused.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    if constexpr (std::is_signed_v<T>)
    {
        if (!negative)
        {
            if (magnitude > uint64_t(std::numeric_limits<T>::max()))
                return false;
            value = static_cast<T>(magnitude);
            return true;
        }
        // The negative side reaches one further than the positive: for int32_t the limit is
        // 2147483648.
        const uint64_t limit = uint64_t(std::numeric_limits<T>::max()) + 1;
        if (magnitude > limit)
            return false;
        // The minimum is a case of its own because its magnitude does not fit in T, so it cannot
        // be cast first and negated afterwards.
        value = magnitude == limit ? std::numeric_limits<T>::min() : -static_cast<T>(magnitude);
        return true;
    }
    (void)negative;
    if (magnitude > uint64_t(std::numeric_limits<T>::max()))
        return false;
    value = static_cast<T>(magnitude);
    return true;
}

// The head of a request answer from its first two fields.
bool ReadHead(const std::vector<std::string>& fields, Head& head)
{
    Head read;
    // The size test has to come first, since both fields are indexed afterwards.
    if (fields.size() < 2 || !TryParseInt32(fields[0], read.cookie))
        return false;
    if (!fields[1].empty())
        read.error = UnescapeField(fields[1]);
    head = std::move(read);
    return true;
}

std::optional<std::string> Optional(const std::string& field)
{
    return field.empty() ? std::nullopt : std::optional<std::string>(UnescapeField(field));
}

// Reads six fields starting at the given one; the caller must have checked that they exist. A
// failure can leave score half filled, so callers drop it and return.
bool ReadScore(const std::vector<std::string>& fields, size_t at, Score& score)
{
    score.playerId = fields[at];
    score.formattedValue = UnescapeField(fields[at + 3]);
    return TryParseInt32(fields[at + 1], score.rank) && TryParseInt64(fields[at + 2], score.value) &&
           TryParseInt32(fields[at + 4], score.dateSeconds) && TryParseUInt64(fields[at + 5], score.context);
}
} // namespace

// Keeps empty fields and always returns at least one, so fields[0] exists even for empty text.
// "a||b" gives three fields, and "a|" gives "a" and an empty one.
std::vector<std::string> SplitFields(std::string_view text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t bar = text.find('|', start);
        if (bar == std::string_view::npos)
        {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

std::string UnescapeField(std::string_view field)
{
    std::string text;
    text.reserve(field.size());
    size_t at = 0;
    while (at < field.size())
    {
        // Near the end compare sees only the characters that are left, so a cut-off escape does
        // not match and is copied as it stands. The restored bar is not scanned again.
        if (field.compare(at, kEscapedBar.size(), kEscapedBar) == 0)
        {
            text += '|';
            at += kEscapedBar.size();
        }
        else
            text += field[at++];
    }
    return text;
}

std::string EscapeField(std::string_view text)
{
    std::string escaped;
    for (const char c : text)
    {
        if (c == '|')
            escaped += kEscapedBar;
        else
            escaped += c;
    }
    return escaped;
}

bool TryParseInt32(std::string_view text, int32_t& value)
{
    return ParseWhole(text, true, value);
}

bool TryParseInt64(std::string_view text, int64_t& value)
{
    return ParseWhole(text, true, value);
}

bool TryParseUInt32(std::string_view text, uint32_t& value)
{
    return ParseWhole(text, false, value);
}

bool TryParseUInt64(std::string_view text, uint64_t& value)
{
    return ParseWhole(text, false, value);
}

// Refuses what strtof alone would let through: leading white space, trailing characters,
// infinities and NaN. "1e39" is too large for a float, becomes infinite and fails too.
bool TryParseFloat(std::string_view text, float& value)
{
    if (text.empty() || text.size() > 64)
        return false;
    // strtof needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const float parsed = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(parsed) ||
        std::isspace(static_cast<unsigned char>(copy[0])))
        return false;
    value = parsed;
    return true;
}

// Unlike the other parsers this returns no Status: it reads what it can and reports the count
// through wellFormed. A lone "true" sets viewPending but is not well formed.
Authentication ParseAuthentication(std::string_view text)
{
    const std::vector<std::string> fields = SplitFields(text);
    Authentication authentication;
    authentication.wellFormed = fields.size() == 2;
    authentication.viewPending = fields[0] == "true";
    if (fields.size() >= 2 && !fields[1].empty())
        authentication.error = UnescapeField(fields[1]);
    return authentication;
}

Status ParseFriends(std::string_view text, Head& head, std::vector<std::string>& identifiers)
{
    const std::vector<std::string> fields = SplitFields(text);
    // Checked apart from ReadHead so a short message is reported as a bad count; after it,
    // ReadHead can fail only on the cookie.
    if (fields.size() < 2)
        return Status::kBadFieldCount;
    Head read;
    if (!ReadHead(fields, read))
        return Status::kBadNumber;
    head = std::move(read);
    // Everything after the head is an identifier: "7||a|b" gives cookie 7, no error and two of
    // them, while "7|" gives an empty list.
    identifiers.assign(fields.begin() + 2, fields.end());
    return Status::kOk;
}

Status ParsePlayers(std::string_view text, Head& head, std::vector<Player>& players)
{
    const std::vector<std::string> fields = SplitFields(text);
    // Four fields a player after the head, so six fields make one player and two make none.
    if (fields.size() < 2 || (fields.size() - 2) % 4 != 0)
        return Status::kBadFieldCount;
    Head read;
    if (!ReadHead(fields, read))
        return Status::kBadNumber;
    std::vector<Player> made;
    for (size_t at = 2; at < fields.size(); at += 4)
    {
        Player player;
        player.id = fields[at];
        player.alias = UnescapeField(fields[at + 1]);
        // An empty display name falls back to the alias, which must therefore be read first.
        player.displayName = fields[at + 2].empty() ? player.alias : UnescapeField(fields[at + 2]);
        player.isFriend = fields[at + 3] == "true";
        made.push_back(std::move(player));
    }
    head = std::move(read);
    players = std::move(made);
    return Status::kOk;
}

Status ParsePhoto(std::string_view text, Head& head, Photo& photo)
{
    const std::vector<std::string> fields = SplitFields(text);
    if (fields.size() != 4)
        return Status::kBadFieldCount;
    Head read;
    Photo size;
    if (!ReadHead(fields, read) || !TryParseInt32(fields[2], size.width) ||
        !TryParseInt32(fields[3], size.height))
        return Status::kBadNumber;
    head = std::move(read);
    photo = size;
    return Status::kOk;
}

// This message has no head: it is a state, a category and a time scope. An empty category leaves
// the default in place.
Status ParseViewDismissed(std::string_view text, ViewDismissed& view)
{
    const std::vector<std::string> fields = SplitFields(text);
    if (fields.size() != 3)
        return Status::kBadFieldCount;
    ViewDismissed read;
    if (!TryParseInt32(fields[0], read.viewState) || !TryParseInt32(fields[2], read.timeScope))
        return Status::kBadNumber;
    if (!fields[1].empty())
        read.category = fields[1];
    view = std::move(read);
    return Status::kOk;
}

Status ParseRequest(std::string_view text, Head& head)
{
    const std::vector<std::string> fields = SplitFields(text);
    if (fields.size() != 2)
        return Status::kBadFieldCount;
    // The caller's head can be passed straight in because ReadHead writes it only on success.
    return ReadHead(fields, head) ? Status::kOk : Status::kBadNumber;
}

Status ParseLeaderboard(std::string_view text, Head& head, std::optional<Leaderboard>& leaderboard)
{
    const std::vector<std::string> fields = SplitFields(text);
    // Two fields are an answer without a leaderboard. Otherwise there are eleven fixed fields, the
    // head, title, group, range and the local player's six, then six for each score, so 17 fields
    // carry one listed score.
    if (fields.size() != 2 && (fields.size() < 11 || (fields.size() - 11) % 6 != 0))
        return Status::kBadFieldCount;
    Head read;
    if (!ReadHead(fields, read))
        return Status::kBadNumber;
    if (fields.size() == 2)
    {
        head = std::move(read);
        // Clears any board the caller still held, so an old one is not taken for this answer.
        leaderboard.reset();
        return Status::kOk;
    }
    Leaderboard board;
    board.title = UnescapeField(fields[2]);
    board.groupIdentifier = Optional(fields[3]);
    if (!TryParseUInt32(fields[4], board.maxRange) || !ReadScore(fields, 5, board.localPlayerScore))
        return Status::kBadNumber;
    for (size_t at = 11; at < fields.size(); at += 6)
    {
        Score score;
        if (!ReadScore(fields, at, score))
            return Status::kBadNumber;
        board.scores.push_back(std::move(score));
    }
    head = std::move(read);
    leaderboard = std::move(board);
    return Status::kOk;
}

Status ParseAchievements(std::string_view text, Head& head, std::vector<Achievement>& achievements)
{
    const std::vector<std::string> fields = SplitFields(text);
    // The lower bound cannot be dropped: with one field the unsigned subtraction wraps to the
    // largest size_t, which is divisible by 3 and would pass.
    if (fields.size() < 2 || (fields.size() - 2) % 3 != 0)
        return Status::kBadFieldCount;
    Head read;
    if (!ReadHead(fields, read))
        return Status::kBadNumber;
    std::vector<Achievement> made;
    for (size_t at = 2; at < fields.size(); at += 3)
    {
        Achievement achievement;
        achievement.id = fields[at];
        // One bad number rejects the whole message, including the rows already read, so the caller
        // never gets a partial list.
        if (!TryParseFloat(fields[at + 1], achievement.percent) ||
            !TryParseInt32(fields[at + 2], achievement.dateSeconds))
            return Status::kBadNumber;
        made.push_back(std::move(achievement));
    }
    head = std::move(read);
    achievements = std::move(made);
    return Status::kOk;
}

Status ParseDescriptions(std::string_view text, Head& head, std::vector<Description>& descriptions)
{
    const std::vector<std::string> fields = SplitFields(text);
    // Eight fields a description, so ten fields make one.
    if (fields.size() < 2 || (fields.size() - 2) % 8 != 0)
        return Status::kBadFieldCount;
    Head read;
    if (!ReadHead(fields, read))
        return Status::kBadNumber;
    std::vector<Description> made;
    for (size_t at = 2; at < fields.size(); at += 8)
    {
        Description description;
        description.id = fields[at];
        description.title = UnescapeField(fields[at + 1]);
        description.unachievedDescription = UnescapeField(fields[at + 2]);
        description.achievedDescription = UnescapeField(fields[at + 3]);
        if (!TryParseInt32(fields[at + 4], description.maximumPoints))
            return Status::kBadNumber;
        description.replayable = fields[at + 5] == "true";
        description.hidden = fields[at + 6] == "true";
        // An empty last field means no group, which stays distinct from a group with text.
        description.groupIdentifier = Optional(fields[at + 7]);
        made.push_back(std::move(description));
    }
    head = std::move(read);
    descriptions = std::move(made);
    return Status::kOk;
}

// Writes id and percent in turn: ("a", 50) and ("b", 12.5) give "a|50|b|12.5", and an empty list
// gives empty text.
std::string JoinAchievementReports(const std::vector<std::pair<std::string, float>>& reports)
{
    std::string joined;
    for (const auto& [id, percent] : reports)
    {
        if (!joined.empty())
            joined += '|';
        char number[32];
        // Nine significant digits are enough to read the same float back, and the longest such
        // number fits well within the buffer.
        std::snprintf(number, sizeof(number), "%.9g", double(percent));
        joined += id;
        joined += '|';
        joined += number;
    }
    return joined;
}
} // namespace gamecentermessages
