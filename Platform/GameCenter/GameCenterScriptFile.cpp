/*
 * Turns JSON text into a GameCenterScript, or refuses it with a message that names the place of
 * the fault. The text is parsed into a NotificationValue tree, and an ObjectReader over each
 * object copies its keys into the fields of the matching struct. Nested objects and array items
 * get a reader of their own, and these readers share the caller's one error string. Their calls
 * are joined so that a false from any depth ends the reading. The work is done on a copy of the
 * script, which replaces the caller's only after the last key has passed.
 */
#include "Platform/GameCenter/GameCenterScriptFile.h"
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Logging/Check.h"

namespace
{
// One object's keys, each with the reader of its value; the first fault stops the reading.
class ObjectReader
{
public:
    // Keeps references to the object and the error string, so both must outlive the reader.
    // `where` is the prefix of its messages: empty for the root, "friends[0]: " for the first
    // friend.
    ObjectReader(const NotificationValue& object, std::string where, std::string& error)
        : m_Object(object), m_Where(std::move(where)), m_Error(error)
    {
    }

    // Always returns false, so that a caller can record the fault and give up in one statement.
    bool Fail(const std::string& key, const char* expected)
    {
        // A message already there is kept, so a later fault cannot replace the one that came
        // first.
        if (m_Error.empty())
            m_Error = m_Where + "\"" + key + "\" takes " + expected;
        return false;
    }

    // Every key of the object must be one of `known`.
    bool OnlyKnownKeys(const std::vector<const char*>& known)
    {
        // The readers below call this before they fill a field, so a value that is not an object
        // is refused here.
        if (m_Object.type != NotificationValue::kDictionary)
        {
            m_Error = m_Where + "takes an object";
            return false;
        }
        for (const NotificationEntry& entry : m_Object.entries)
        {
            bool found = false;
            for (const char* key : known)
                found = found || (entry.key.type == NotificationValue::kString && entry.key.text == key);
            // A key that is not a string matches nothing above and so counts as unknown.
            if (!found)
            {
                m_Error = m_Where + "has the unknown key \"" + entry.key.text + "\"";
                return false;
            }
        }
        return true;
    }

    // A missing key returns true and leaves `out` as it was, which is how defaults survive; Flag,
    // Whole, Number and List do the same.
    bool Text(const char* key, std::string& out)
    {
        const NotificationValue* value = m_Object.Find(key);
        if (value == nullptr)
            return true;
        if (value->type != NotificationValue::kString)
            return Fail(key, "a text");
        out = value->text;
        return true;
    }

    bool Flag(const char* key, bool& out)
    {
        const NotificationValue* value = m_Object.Find(key);
        if (value == nullptr)
            return true;
        // Numbers do not stand in for flags: the 1 in {"supported": 1} is refused by its type,
        // although a boolean is held in `integer` too.
        if (value->type != NotificationValue::kBoolean)
            return Fail(key, "true or false");
        out = value->integer != 0;
        return true;
    }

    // A whole number from `low` to `high`.
    bool Whole(const char* key, int64_t low, int64_t high, int64_t& out)
    {
        const NotificationValue* value = m_Object.Find(key);
        if (value == nullptr)
            return true;
        // A fraction such as 1.5 is not of an integer type and fails before its size matters. Both
        // ends of the range are allowed.
        if ((value->type != NotificationValue::kInt32 && value->type != NotificationValue::kInt64) ||
            value->integer < low || value->integer > high)
            return Fail(key, "a whole number in its range");
        out = value->integer;
        return true;
    }
    // Takes the range from the field's own type. For an int32_t field 3000000000 is above
    // 2147483647 and refused; for a uint32_t field -1 is below 0 and refused. The limits of T must
    // fit in int64_t: the maximum of uint64_t would turn into -1 here and refuse every value.
    template <typename T> bool Whole(const char* key, T& out)
    {
        // Starts from the field's present value, so that a missing key writes the same number back
        // below.
        int64_t value = int64_t(out);
        if (!Whole(key, int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max()),
                   value))
            return false;
        out = T(value);
        return true;
    }

    // A finite number at least `low`.
    bool Number(const char* key, double low, double& out)
    {
        const NotificationValue* value = m_Object.Find(key);
        if (value == nullptr)
            return true;
        double number = 0.0;
        // Whole numbers are welcome in a fractional field: 50 is taken as 50.0.
        if (value->type == NotificationValue::kInt32 || value->type == NotificationValue::kInt64)
            number = double(value->integer);
        else if (value->type == NotificationValue::kDouble)
            number = value->real;
        else
            return Fail(key, "a number");
        // The finite test is needed beside the limit, because NaN < low is false and a NaN would
        // pass the second test alone. Only the lower end is limited.
        if (!std::isfinite(number) || number < low)
            return Fail(key, "a number in its range");
        out = number;
        return true;
    }

    // An array whose items each go through `read` (with their place for messages).
    template <typename T>
    bool List(const char* key, std::vector<T>& out,
              const std::function<bool(const NotificationValue&, const std::string&, T&)>& read)
    {
        const NotificationValue* value = m_Object.Find(key);
        if (value == nullptr)
            return true;
        if (value->type != NotificationValue::kArray)
            return Fail(key, "an array");
        // Items are built fresh, so a key missing from an item gets the struct's default and not a
        // value from the list `out` held. The array replaces that list whole: [] empties it.
        std::vector<T> items(value->items.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            // `read` sets the error itself, so nothing is added here. Places nest: a fault in the
            // second score of the first board starts with "boards[0]: scores[1]: ".
            if (!read(value->items[i], m_Where + key + "[" + std::to_string(i) + "]: ", items[i]))
                return false;
        }
        // Moved only after the last item has passed, so a faulty item leaves `out` untouched.
        out = std::move(items);
        return true;
    }

    // Null when the object lacks the key. The kind of the value is not checked here; the reader
    // made for it does that.
    const NotificationValue* Child(const char* key) { return m_Object.Find(key); }
    const std::string& Where() const { return m_Where; }

private:
    const NotificationValue& m_Object;
    std::string m_Where;
    std::string& m_Error;
};

// Fills only the keys the value has, so the `player` passed in supplies the rest: the script's
// present player for localPlayer, a default one for an item of a list. A new field needs its key
// in the list of known keys as well as its own read, or files that use it are refused.
bool ReadPlayer(const NotificationValue& value, const std::string& where, GameCenterPlayer& player,
                std::string& error)
{
    ObjectReader r(value, where, error);
    return r.OnlyKnownKeys({"alias", "id", "underage", "photoFails"}) && r.Text("alias", player.alias) &&
           r.Text("id", player.id) && r.Flag("underage", player.underage) &&
           r.Flag("photoFails", player.photoFails);
}

bool ReadDescription(const NotificationValue& value, const std::string& where,
                     GameCenterAchievementDescription& description, std::string& error)
{
    ObjectReader r(value, where, error);
    return r.OnlyKnownKeys(
               {"id", "title", "achievedText", "unachievedText", "hidden", "points", "imageFails"}) &&
           r.Text("id", description.id) && r.Text("title", description.title) &&
           r.Text("achievedText", description.achievedText) &&
           r.Text("unachievedText", description.unachievedText) && r.Flag("hidden", description.hidden) &&
           r.Whole("points", description.points) && r.Flag("imageFails", description.imageFails);
}

bool ReadAchievement(const NotificationValue& value, const std::string& where,
                     GameCenterAchievement& achievement, std::string& error)
{
    ObjectReader r(value, where, error);
    return r.OnlyKnownKeys({"id", "percentCompleted", "completed", "hidden", "lastReportedDate"}) &&
           r.Text("id", achievement.id) && r.Number("percentCompleted", 0.0, achievement.percentCompleted) &&
           r.Flag("completed", achievement.completed) && r.Flag("hidden", achievement.hidden) &&
           r.Whole("lastReportedDate", achievement.lastReportedDate);
}

bool ReadScore(const NotificationValue& value, const std::string& where, GameCenterScore& score,
               std::string& error)
{
    ObjectReader r(value, where, error);
    return r.OnlyKnownKeys({"category", "value", "date", "formattedValue", "playerID", "rank"}) &&
           r.Text("category", score.category) && r.Whole("value", score.value) &&
           r.Whole("date", score.date) && r.Text("formattedValue", score.formattedValue) &&
           r.Text("playerID", score.playerID) && r.Whole("rank", score.rank);
}

bool ReadBoard(const NotificationValue& value, const std::string& where, GameCenterBoard& board,
               std::string& error)
{
    ObjectReader r(value, where, error);
    if (!r.OnlyKnownKeys({"id", "title", "maxRange", "scores", "localPlayerScore"}) ||
        !r.Text("id", board.id) || !r.Text("title", board.title) || !r.Whole("maxRange", board.maxRange))
        return false;
    // The lambda carries `error` along, because the function List calls for an item has no
    // parameter for it.
    if (!r.List<GameCenterScore>("scores", board.scores,
                                 [&](const NotificationValue& item, const std::string& at,
                                     GameCenterScore& out) { return ReadScore(item, at, out, error); }))
        return false;
    const NotificationValue* local = r.Child("localPlayerScore");
    // The local player's score is optional: without it the board is complete and keeps the score
    // it had.
    return local == nullptr || ReadScore(*local, where + "localPlayerScore: ", board.localPlayerScore, error);
}
} // namespace

bool ReadGameCenterScript(const std::string& json, GameCenterScript& script, std::string& error)
{
    // Fail keeps a message that is already there, so text left from an earlier call would hide the
    // new fault.
    error.clear();
    NotificationValue root;
    if (!ParseNotificationJSON(json, root, error))
        return false;
    // The copy starts from the caller's script, so a missing key keeps what that script held, even
    // where it differs from the struct's defaults.
    GameCenterScript read = script;
    ObjectReader r(root, "", error);
    const auto player = [&](const NotificationValue& item, const std::string& at, GameCenterPlayer& out)
    { return ReadPlayer(item, at, out, error); };
    // Looked up before the root is known to be an object, but used only after OnlyKnownKeys has
    // passed in the chain below.
    const NotificationValue* local = r.Child("localPlayer");
    // The order of the chain decides which of several faults is reported: an unknown key of the
    // root comes first, then the first bad value in the order written here, whatever the order in
    // the text.
    const bool ok =
        r.OnlyKnownKeys({"supported", "authenticationSucceeds", "authenticationError", "localPlayer",
                         "signInShowsView", "friends", "users", "descriptions", "descriptionsError",
                         "achievements", "achievementsError", "reportsSucceed", "boards", "scoresError",
                         "resetSucceeds", "holdAnswers", "answerOnThreads", "answerDelay"}) &&
        r.Flag("supported", read.supported) &&
        r.Flag("authenticationSucceeds", read.authenticationSucceeds) &&
        r.Text("authenticationError", read.authenticationError) &&
        (local == nullptr || ReadPlayer(*local, "localPlayer: ", read.localPlayer, error)) &&
        r.Flag("signInShowsView", read.signInShowsView) &&
        r.List<GameCenterPlayer>("friends", read.friends, player) &&
        r.List<GameCenterPlayer>("users", read.users, player) &&
        r.List<GameCenterAchievementDescription>(
            "descriptions", read.descriptions,
            [&](const NotificationValue& item, const std::string& at, GameCenterAchievementDescription& out)
            { return ReadDescription(item, at, out, error); }) &&
        r.Text("descriptionsError", read.descriptionsError) &&
        r.List<GameCenterAchievement>(
            "achievements", read.achievements,
            [&](const NotificationValue& item, const std::string& at, GameCenterAchievement& out)
            { return ReadAchievement(item, at, out, error); }) &&
        r.Text("achievementsError", read.achievementsError) &&
        r.Flag("reportsSucceed", read.reportsSucceed) &&
        r.List<GameCenterBoard>("boards", read.boards,
                                [&](const NotificationValue& item, const std::string& at,
                                    GameCenterBoard& out) { return ReadBoard(item, at, out, error); }) &&
        r.Text("scoresError", read.scoresError) && r.Flag("resetSucceeds", read.resetSucceeds) &&
        r.Flag("holdAnswers", read.holdAnswers) && r.Flag("answerOnThreads", read.answerOnThreads) &&
        r.Number("answerDelay", 0.0, read.answerDelay);
    if (!ok)
        return false;
    script = std::move(read);
    return true;
}

bool LoadGameCenterScriptFile(const char* path, GameCenterScript& script)
{
    // Binary mode hands the parser the file's bytes without newline translation. `path` must not
    // be null.
    std::ifstream file(path, std::ios::binary);
    SK_REFUSE_IF(!file, false, "The Game Center file '%s' cannot be read", path);
    std::ostringstream text;
    // An empty file gives empty text, which ReadGameCenterScript refuses, so it is reported as
    // refused and not as unreadable.
    text << file.rdbuf();
    SK_REFUSE_IF(file.bad(), false, "The Game Center file '%s' cannot be read", path);
    std::string error;
    // The condition does the reading: once it has passed, `script` is already filled, and when it
    // fails `error` holds the reason for the log.
    SK_REFUSE_IF(!ReadGameCenterScript(text.str(), script, error), false,
                 "The Game Center file '%s' is refused: %s", path, error.c_str());
    return true;
}
