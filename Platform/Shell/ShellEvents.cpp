/*
 * Turns a script of shell events, one per line as a frame number, an event name and arguments,
 * into a list of ShellEvent ordered by frame. A script comes from a size-bounded file or directly
 * from a string. Each line is split at blanks, its name is looked up in a table that gives the
 * event kind, and the kind picks a helper or a short inline check that fills in the event. The
 * first line that does not fit ends the parse, so the caller gets either the whole script or an
 * empty list.
 */
#include "Platform/Shell/ShellEvents.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Utilities/OpenRegularFile.h"

namespace
{
// Pairs the word written in a script with its event kind. The table is read both ways: the parser
// goes from word to kind, GetShellEventName from kind to word.
struct EventName
{
    const char* name;
    ShellEventKind kind;
};
// "screen" stands here for connect and disconnect alike, so kScreenDisconnect has no entry;
// ParseScreenEvent picks the final kind from the next word. A new entry also needs a branch in
// ParseShellEvents if it takes arguments, since the last branch there refuses any.
constexpr EventName kEventNames[] = {
    {"active", ShellEventKind::kBecomeActive},
    {"resign", ShellEventKind::kResignActive},
    {"background", ShellEventKind::kEnterBackground},
    {"foreground", ShellEventKind::kEnterForeground},
    {"memwarn", ShellEventKind::kMemoryWarning},
    {"terminate", ShellEventKind::kTerminate},
    {"openurl", ShellEventKind::kOpenURL},
    {"touch", ShellEventKind::kTouch},
    {"accel", ShellEventKind::kAcceleration},
    {"motion", ShellEventKind::kMotion},
    {"pad", ShellEventKind::kPad},
    {"key", ShellEventKind::kKey},
    {"screen", ShellEventKind::kScreenConnect},
    {"rotate", ShellEventKind::kRotate},
    {"kbd", ShellEventKind::kKeyboard},
    {"localnotif", ShellEventKind::kLocalNotification},
    {"remotenotif", ShellEventKind::kRemoteNotification},
    {"devicetoken", ShellEventKind::kDeviceToken},
    {"regfail", ShellEventKind::kRegistrationFailed},
    {"alert", ShellEventKind::kAlert},
};

// Accepts the text only if all of it is one finite number, and leaves `value` alone otherwise.
// "1.5" passes; "1.5x" stops at the x and fails.
bool ParseFloat(const std::string& text, float& value)
{
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    // An empty text has to be tested by itself, because strtof then stops at the terminator just
    // as it does after a good number. errno catches values out of float's range such as "1e99",
    // and isfinite catches the words "inf" and "nan", which strtof accepts.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Reads exactly `count` numbers that must also be the last words of the line: for accel, first 2
// and count 4 require six words in all. The size test comes first, so no index runs past the end.
// If a later number is bad, the earlier ones have already been written to `values`.
bool ParseFloats(const std::vector<std::string>& parts, size_t first, size_t count, float* values)
{
    if (parts.size() != first + count)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        if (!ParseFloat(parts[first + i], values[i]))
            return false;
    }
    return true;
}

// Declared ahead of its definition because ParseWhole below forwards to it.
bool ParseFrame(const std::string& text, uint64_t& frame);

// The unbounded form, for unsigned 64-bit values; callers add their own upper limit before
// narrowing. The overload with `low` and `high` checks the range itself and writes an int32_t.
bool ParseWhole(const std::string& text, uint64_t& value)
{
    return ParseFrame(text, value);
}

// The engine's highest key code.
constexpr uint64_t kShellLastKeyCode = 569;

// The position in this list is the number stored in the event, so "began" gives 0 and "cancelled"
// 4. Reordering changes the meaning of stored phases, and the loop that searches the list has its
// length, 5, written out.
constexpr const char* kTouchPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};

// Pairs the word after "motion" with the part of the motion data it sets. "updates" is not in the
// list because it takes seconds or "off" and is handled before the lookup.
struct MotionPartName
{
    const char* name;
    ShellMotionPart part;
};
constexpr MotionPartName kMotionParts[] = {
    {"gyro", ShellMotionPart::kGyroRotationRate}, {"rotation", ShellMotionPart::kRotationRate},
    {"user", ShellMotionPart::kUserAcceleration}, {"gravity", ShellMotionPart::kGravity},
    {"attitude", ShellMotionPart::kAttitude},
};

// The arguments of an input event (parts[2] on); false, logged with the line number, when they do
// not fit the event.
bool ParseInputArguments(const std::vector<std::string>& parts, int number, ShellEvent& event)
{
    switch (event.kind)
    {
    case ShellEventKind::kTouch:
    {
        const char* usage =
            "touch takes began|moved|stationary|ended|cancelled, a touch number above 0, X, Y, "
            "an optional view and an optional taps=N";
        // Six words are the frame, "touch", the phase, the number, X and Y; the two optional ones
        // make eight. Later indexes up to parts[5] rely on this check.
        SK_REFUSE_IF(parts.size() < 6 || parts.size() > 8, false, "Events line %d: %s", number, usage);
        int32_t phase = -1;
        for (int32_t i = 0; i < 5; ++i)
        {
            if (parts[2] == kTouchPhases[i])
                phase = i;
        }
        SK_REFUSE_IF(phase < 0, false, "Events line %d: unknown touch phase '%s' (%s)", number,
                     parts[2].c_str(), usage);
        event.touch.phase = phase;
        // ParseWhole writes the id before it is compared with 0, so the order of the two
        // conditions matters.
        SK_REFUSE_IF(!ParseWhole(parts[3], event.touch.id) || event.touch.id == 0, false,
                     "Events line %d: '%s' is not a touch number above 0", number, parts[3].c_str());
        SK_REFUSE_IF(!ParseFloat(parts[4], event.touch.x) || !ParseFloat(parts[5], event.touch.y), false,
                     "Events line %d: the touch's location '%s %s' is not two numbers", number,
                     parts[4].c_str(), parts[5].c_str());
        bool viewGiven = false;
        bool tapsGiven = false;
        for (size_t i = 6; i < parts.size(); ++i)
        {
            // compare looks at no more than the first five characters, so a shorter word simply
            // differs and is taken as the view. A view whose name starts with "taps=" cannot be
            // written in a script.
            if (parts[i].compare(0, 5, "taps=") == 0)
            {
                // The system's count of quick taps at one place, which the shell does not work out.
                uint64_t taps = 0;
                // The limit of 1000 also keeps the cast to int32_t below lossless.
                SK_REFUSE_IF(tapsGiven || !ParseWhole(parts[i].substr(5), taps) || taps == 0 || taps > 1000,
                             false, "Events line %d: '%s' is not one tap count from 1 to 1000 (%s)", number,
                             parts[i].c_str(), usage);
                event.touch.taps = int32_t(taps);
                tapsGiven = true;
            }
            else
            {
                // The view has to come before the tap count: "button taps=2" is accepted, "taps=2
                // button" and two views are refused.
                SK_REFUSE_IF(viewGiven || tapsGiven, false, "Events line %d: %s", number, usage);
                event.touch.view = parts[i];
                viewGiven = true;
            }
        }
        return true;
    }
    case ShellEventKind::kAcceleration:
    {
        float values[4];
        // `values` starts uninitialised; values[3] is read only after ParseFloats has succeeded
        // and so filled all four.
        SK_REFUSE_IF(!ParseFloats(parts, 2, 4, values) || values[3] < 0.0f, false,
                     "Events line %d: accel takes X, Y, Z and a time of at least 0 (numbers)", number);
        event.acceleration = ShellAcceleration{values[0], values[1], values[2], double(values[3])};
        return true;
    }
    case ShellEventKind::kMotion:
    {
        if (parts.size() > 2 && parts[2] == "updates")
        {
            event.motion.part = ShellMotionPart::kUpdates;
            // "motion updates 0.1" gives true and puts 0.1 in values[0]; "motion updates off"
            // gives false and skips the number check. The size test guards parts[3], and a line
            // without that word is refused just below.
            event.motion.updatesOn = parts.size() == 4 && parts[3] != "off";
            SK_REFUSE_IF(parts.size() != 4 ||
                             (event.motion.updatesOn && (!ParseFloats(parts, 3, 1, event.motion.values) ||
                                                         event.motion.values[0] < 0.0f)),
                         false, "Events line %d: motion updates takes seconds (0 or more) or 'off'", number);
            return true;
        }
        const MotionPartName* part = nullptr;
        for (const MotionPartName& p : kMotionParts)
        {
            if (parts.size() > 2 && parts[2] == p.name)
                part = &p;
        }
        SK_REFUSE_IF(part == nullptr, false,
                     "Events line %d: motion takes gyro, rotation, user, gravity or attitude, then its "
                     "values, or updates",
                     number);
        event.motion.part = part->part;
        // Attitude carries four numbers, the other parts three. ParseFloats insists on the exact
        // count, so a missing or surplus number is refused.
        const size_t count = part->part == ShellMotionPart::kAttitude ? 4 : 3;
        SK_REFUSE_IF(!ParseFloats(parts, 3, count, event.motion.values), false,
                     "Events line %d: motion %s takes %zu numbers", number, part->name, count);
        return true;
    }
    case ShellEventKind::kKey:
    {
        uint64_t code = 0;
        // The size test has to stay first, as it guards parts[2] and parts[3]. The code limit is
        // checked on the 64-bit value, before it is narrowed.
        SK_REFUSE_IF(parts.size() < 4 || parts.size() > 5 || (parts[2] != "down" && parts[2] != "up") ||
                         !ParseWhole(parts[3], code) || code > kShellLastKeyCode,
                     false, "Events line %d: key takes 'down CODE [CHARACTER]' or 'up CODE' (CODE 0 to %d)",
                     number, int(kShellLastKeyCode));
        event.key.down = parts[2] == "down";
        event.key.code = int32_t(code);
        if (parts.size() == 5)
        {
            const std::string& typed = parts[4];
            // 0x21 to 0x7e is printable ASCII without the space. A byte above 0x7f is refused
            // whether char is signed (it is negative) or unsigned (it is too large), and a
            // character of several UTF-8 bytes fails the size test. "key up 97 a" is refused
            // because a released key types nothing.
            SK_REFUSE_IF(!event.key.down || typed.size() != 1 || typed[0] < 0x21 || typed[0] > 0x7e, false,
                         "Events line %d: a key going down types one printable character, not '%s'", number,
                         typed.c_str());
            event.key.typed = typed[0];
        }
        return true;
    }
    case ShellEventKind::kPad:
    {
        // The controller number has no upper limit here beyond 64 bits.
        SK_REFUSE_IF(parts.size() < 4 || !ParseWhole(parts[2], event.pad.pad), false,
                     "Events line %d: pad takes a controller number and connect, disconnect, button or axis",
                     number);
        const std::string& action = parts[3];
        if (action == "connect")
        {
            event.pad.action = ShellPadAction::kConnect;
            // The two words may come in either order, and repeating one changes nothing. With
            // neither, both flags keep the values a new ShellEvent has.
            for (size_t i = 4; i < parts.size(); ++i)
            {
                SK_REFUSE_IF(parts[i] != "gamepad" && parts[i] != "motion", false,
                             "Events line %d: pad connect takes only 'gamepad' and 'motion', not '%s'",
                             number, parts[i].c_str());
                (parts[i] == "gamepad" ? event.pad.gamepad : event.pad.motion) = true;
            }
            return true;
        }
        if (action == "disconnect")
        {
            SK_REFUSE_IF(parts.size() != 4, false, "Events line %d: pad disconnect takes no arguments",
                         number);
            event.pad.action = ShellPadAction::kDisconnect;
            return true;
        }
        uint64_t index = 0;
        // Button and axis share the layout controller, action, number, value, so one check covers
        // both. The size test precedes the read of parts[4], and any other action is refused here.
        SK_REFUSE_IF((action != "button" && action != "axis") || parts.size() != 6 ||
                         !ParseWhole(parts[4], index) || index > 1000,
                     false, "Events line %d: pad takes 'button N 0|1' or 'axis N VALUE' after the controller",
                     number);
        event.pad.number = int32_t(index);
        if (action == "button")
        {
            // The text itself is compared, so "1.0" or "01" is refused although it has the value
            // of a valid state.
            SK_REFUSE_IF(parts[5] != "0" && parts[5] != "1", false,
                         "Events line %d: a pad button is 0 (released) or 1 (pressed), not '%s'", number,
                         parts[5].c_str());
            event.pad.action = ShellPadAction::kButton;
            event.pad.value = parts[5] == "1" ? 1.0f : 0.0f;
            return true;
        }
        // Any finite value passes; no range such as -1 to 1 is enforced.
        SK_REFUSE_IF(!ParseFloat(parts[5], event.pad.value), false,
                     "Events line %d: the pad axis value '%s' is not a number", number, parts[5].c_str());
        event.pad.action = ShellPadAction::kAxis;
        return true;
    }
    // Kinds without a case are refused silently. ParseShellEvents calls this only for the five
    // kinds above, so a kind added to that condition needs a case here too.
    default:
        return false;
    }
}

constexpr long kMaxScreenSide = 16384;

// A whole number from low to high.
bool ParseWhole(const std::string& text, long low, long high, int32_t& value)
{
    // Demanding a leading digit shuts out signs and blanks, which strtol would accept: "+5" and
    // "-1" fail. Leading zeros are fine, and base 10 reads "010" as 10.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || parsed < low || parsed > high)
        return false;
    // The cast loses nothing as long as callers pass bounds that fit int32_t, as those in this
    // file do.
    value = int32_t(parsed);
    return true;
}

// "connect ID W H SCALE" or "disconnect ID" after the word "screen".
bool ParseScreenEvent(const std::vector<std::string>& parts, int number, ShellEvent& event)
{
    SK_REFUSE_IF(parts.size() < 3 || (parts[2] != "connect" && parts[2] != "disconnect"), false,
                 "Events line %d: screen takes 'connect ID W H SCALE' or 'disconnect ID'", number);
    const bool connect = parts[2] == "connect";
    // Replaces the kScreenConnect that the name table gave for the word "screen".
    event.kind = connect ? ShellEventKind::kScreenConnect : ShellEventKind::kScreenDisconnect;
    // A connect has seven words, the frame and "screen" included, and a disconnect four. The
    // indexes used below depend on it.
    SK_REFUSE_IF(parts.size() != (connect ? 7u : 4u), false,
                 connect ? "Events line %d: screen connect takes ID W H SCALE"
                         : "Events line %d: screen disconnect takes ID",
                 number);
    SK_REFUSE_IF(!ParseWhole(parts[3], 1, 1000000, event.screenID), false,
                 "Events line %d: screen id '%s' is not a whole number above 0", number, parts[3].c_str());
    if (!connect)
        return true;
    SK_REFUSE_IF(!ParseWhole(parts[4], 1, kMaxScreenSide, event.screenWidth) ||
                     !ParseWhole(parts[5], 1, kMaxScreenSide, event.screenHeight),
                 false, "Events line %d: screen size '%s x %s' is not two whole numbers from 1 to %ld",
                 number, parts[4].c_str(), parts[5].c_str(), kMaxScreenSide);
    char* end = nullptr;
    const float scale = std::strtof(parts[6].c_str(), &end);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused.
    // Text such as "abc" leaves `end` at its first letter, and an overflow yields infinity, which
    // is above 8, so errno need not be looked at.
    SK_REFUSE_IF(*end != '\0' || !(scale >= 0.5f && scale <= 8.0f), false,
                 "Events line %d: screen scale '%s' is not a number from 0.5 to 8", number, parts[6].c_str());
    event.screenScale = scale;
    return true;
}

// Reads a decimal number of up to 64 bits and leaves `frame` alone on failure.
bool ParseFrame(const std::string& text, uint64_t& frame)
{
    // strtoull accepts a minus sign and wraps the result, so "-1" would become the largest frame
    // number. The digit test stops that.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0)
        return false;
    frame = value;
    return true;
}
// The text of the line after its first `words` words, without the blanks around it.
std::string RestOfLine(const std::string& line, int words)
{
    // Each round skips blanks and then one word, leaving `at` just behind it, or at the end of the
    // line if the words run out. For `5 kbd text "a  b"` and 3 words, what remains is `"a  b"`
    // with both inner blanks, which the split words no longer have.
    size_t at = 0;
    for (int i = 0; i < words; ++i)
    {
        at = line.find_first_not_of(" \t\r", at);
        at = at == std::string::npos ? line.size() : line.find_first_of(" \t\r", at);
        if (at == std::string::npos)
            at = line.size();
    }
    const size_t first = line.find_first_not_of(" \t\r", at);
    if (first == std::string::npos)
        return std::string();
    // A non-blank character was found above, so this search finds one too, at or after `first`.
    // Counting \r as a blank drops the one left by a CRLF line end.
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// Needs the raw line as well as its words, because typed text may contain blanks that splitting
// loses.
bool ParseKeyboardEvent(const std::vector<std::string>& parts, const std::string& line, int number,
                        ShellEvent& event)
{
    SK_REFUSE_IF(parts.size() < 3, false, "Events line %d: kbd takes text, done, cancel or frame", number);
    const std::string& action = parts[2];
    if (action == "done" || action == "cancel")
    {
        SK_REFUSE_IF(parts.size() != 3, false, "Events line %d: kbd %s takes no arguments", number,
                     action.c_str());
        event.keyboardAction = action == "done" ? ShellKeyboardAction::kDone : ShellKeyboardAction::kCancel;
        return true;
    }
    if (action == "frame")
    {
        float values[2] = {};
        // The top may be negative, the height may not.
        SK_REFUSE_IF(!ParseFloats(parts, 3, 2, values) || values[1] < 0.0f, false,
                     "Events line %d: kbd frame takes the keyboard's top and its height in points", number);
        event.keyboardAction = ShellKeyboardAction::kFrame;
        event.keyboardY = values[0];
        event.keyboardHeight = values[1];
        return true;
    }
    if (action == "text")
    {
        NotificationValue text;
        std::string error;
        // The text is written as a JSON string, so quotes are required and JSON escapes can
        // express characters a script line cannot hold. The three words skipped are the frame,
        // "kbd" and "text". Valid JSON of another type, such as 12, is refused by the type test.
        SK_REFUSE_IF(!ParseNotificationJSON(RestOfLine(line, 3), text, error) ||
                         text.type != NotificationValue::kString,
                     false, "Events line %d: kbd text takes one quoted text (%s)", number,
                     error.empty() ? "not a text" : error.c_str());
        event.keyboardAction = ShellKeyboardAction::kText;
        event.text = text.text;
        return true;
    }
    SK_REFUSE(false, "Events line %d: kbd takes text, done, cancel or frame, not '%s'", number,
              action.c_str());
}

// Handles four kinds: a device token becomes bytes, a registration failure keeps its message as
// plain text, and local and remote notifications must carry a JSON object.
bool ParseNotificationEvent(const std::vector<std::string>& parts, const std::string& line, int number,
                            ShellEvent& event)
{
    const char* name = GetShellEventName(event.kind);
    if (event.kind == ShellEventKind::kDeviceToken)
    {
        SK_REFUSE_IF(parts.size() != 3 || parts[2].size() % 2 != 0 ||
                         parts[2].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos,
                     false, "Events line %d: devicetoken takes the token as an even count of hex digits",
                     number);
        // Two digits make one byte: "0aff" becomes 0x0a, 0xff. The check above guarantees complete
        // pairs of hex digits, so the result of strtoul needs no test.
        for (size_t i = 0; i < parts[2].size(); i += 2)
            event.token.push_back(uint8_t(std::strtoul(parts[2].substr(i, 2).c_str(), nullptr, 16)));
        return true;
    }
    // The event keeps the JSON as text; `value` below serves to check it and is then dropped. For
    // a registration failure the text may be empty.
    event.text = RestOfLine(line, 2);
    if (event.kind == ShellEventKind::kRegistrationFailed)
        return true;
    NotificationValue value;
    std::string error;
    SK_REFUSE_IF(!ParseNotificationJSON(event.text, value, error), false, "Events line %d: %s takes JSON: %s",
                 number, name, error.c_str());
    SK_REFUSE_IF(value.type != NotificationValue::kDictionary, false,
                 "Events line %d: %s takes a JSON object", number, name);
    return true;
}
} // namespace

// Returns the word a script uses for the kind, or "?" for a kind with no entry. The strings are
// literals, so the pointer stays valid.
const char* GetShellEventName(ShellEventKind kind)
{
    if (kind == ShellEventKind::kScreenDisconnect)
        return "screen";
    for (const EventName& e : kEventNames)
    {
        if (e.kind == kind)
            return e.name;
    }
    return "?";
}

// For callers that do not need the number of the refused line.
bool ParseShellEvents(const std::string& text, std::vector<ShellEvent>& events)
{
    int number = 0;
    return ParseShellEvents(text, events, number);
}

// `events` is emptied at the start and filled only at the end, so after a refusal it is empty, not
// half full. `number` is then the line refused, counted from 1; after success it is the count of
// lines read. A text without events succeeds with an empty list.
bool ParseShellEvents(const std::string& text, std::vector<ShellEvent>& events, int& number)
{
    events.clear();
    std::vector<ShellEvent> parsed;
    std::istringstream lines(text);
    std::string line;
    number = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank lines and comments are skipped, so the number matches what an
        // editor shows.
        ++number;
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;)
            parts.push_back(word);
        // A comment needs '#' at the start of the first word; after an event, it would count as
        // another argument. Words read by >> are never empty, so parts[0][0] exists.
        if (parts.empty() || parts[0][0] == '#')
            continue;
        // A new event for each line, so optional fields left out, such as a touch's view, do not
        // carry over from the line above.
        ShellEvent event;
        SK_REFUSE_IF(!ParseFrame(parts[0], event.frame), false,
                     "Events line %d: '%s' is not a frame number (a whole number of display-link ticks)",
                     number, parts[0].c_str());
        SK_REFUSE_IF(parts.size() < 2, false, "Events line %d: the event is missing after the frame", number);
        const EventName* name = nullptr;
        for (const EventName& e : kEventNames)
        {
            if (parts[1] == e.name)
                name = &e;
        }
        SK_REFUSE_IF(name == nullptr, false,
                     "Events line %d: unknown event '%s' (active, resign, background, foreground, memwarn, "
                     "terminate, openurl, touch, accel, motion, pad, key, screen, rotate, kbd, localnotif, "
                     "remotenotif, devicetoken, regfail, alert)",
                     number, parts[1].c_str());
        event.kind = name->kind;
        if (event.kind == ShellEventKind::kOpenURL)
        {
            SK_REFUSE_IF(parts.size() < 3 || parts.size() > 4, false,
                         "Events line %d: openurl takes a URL and an optional source application", number);
            event.url = parts[2];
            if (parts.size() == 4)
                event.source = parts[3];
        }
        else if (event.kind == ShellEventKind::kScreenConnect)
        {
            // The helpers log their own reason, so a plain return is enough here.
            if (!ParseScreenEvent(parts, number, event))
                return false;
        }
        else if (event.kind == ShellEventKind::kRotate)
        {
            SK_REFUSE_IF(parts.size() != 3 || !ParseWhole(parts[2], 1, 4, event.orientation), false,
                         "Events line %d: rotate takes an orientation from 1 to 4", number);
        }
        else if (event.kind == ShellEventKind::kAlert)
        {
            uint64_t tag = 0;
            uint64_t button = 0;
            // The limits are checked on the 64-bit values so that the casts below cannot change
            // them.
            SK_REFUSE_IF(parts.size() != 4 || !ParseWhole(parts[2], tag) || tag > 2147483647u ||
                             !ParseWhole(parts[3], button) || button > 2,
                         false,
                         "Events line %d: alert takes a tag (0 to 2147483647) and a button index (0 to 2)",
                         number);
            event.alertTag = static_cast<int32_t>(tag);
            event.alertButton = static_cast<int32_t>(button);
        }
        else if (event.kind == ShellEventKind::kKeyboard)
        {
            if (!ParseKeyboardEvent(parts, line, number, event))
                return false;
        }
        else if (event.kind == ShellEventKind::kLocalNotification ||
                 event.kind == ShellEventKind::kRemoteNotification ||
                 event.kind == ShellEventKind::kDeviceToken ||
                 event.kind == ShellEventKind::kRegistrationFailed)
        {
            if (!ParseNotificationEvent(parts, line, number, event))
                return false;
        }
        else if (event.kind == ShellEventKind::kTouch || event.kind == ShellEventKind::kAcceleration ||
                 event.kind == ShellEventKind::kMotion || event.kind == ShellEventKind::kPad ||
                 event.kind == ShellEventKind::kKey)
        {
            if (!ParseInputArguments(parts, number, event))
                return false;
        }
        else
        {
            // What is left are events without arguments, such as "active" or "memwarn": exactly a
            // frame and a name.
            SK_REFUSE_IF(parts.size() != 2, false, "Events line %d: %s takes no arguments", number,
                         name->name);
        }
        // Equal frames are allowed and keep the order of the script: 10, 10, 12 passes, 10, 9 does
        // not.
        SK_REFUSE_IF(!parsed.empty() && event.frame < parsed.back().frame, false,
                     "Events line %d: frame %llu comes before the frame of the event above it", number,
                     static_cast<unsigned long long>(event.frame));
        parsed.push_back(std::move(event));
    }
    events = std::move(parsed);
    return true;
}

// Reads the whole file into memory and then parses it. `events` is empty after any failure,
// whether in opening, reading or parsing.
bool LoadShellEventFile(const char* path, std::vector<ShellEvent>& events)
{
    events.clear();
    // Opened without waiting (a FIFO without writer would block the open for ever) and checked on
    // the opened descriptor: folders, FIFOs and devices are refused by name.
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
    {
        // errno still describes the failed open here, so no call that could change it may come
        // between.
        SK_REFUSE_IF(errno == EISDIR, false, "The events file '%s' is a folder, not a file of events", path);
        SK_REFUSE_IF(errno == EINVAL, false, "The events file '%s' is not a regular file", path);
        SK_REFUSE(false, "The events file '%s' cannot be read: %s", path, std::strerror(errno));
    }
    // The size is checked again while reading: a file that grows is cut off at the bound.
    std::string text;
    char buffer[4096];
    bool tooLarge = false;
    bool failed = false;
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        // Tested before appending, so the text never grows past the bound; a file of exactly that
        // size is accepted.
        if (text.size() + size_t(n) > kMaxShellEventFileBytes)
        {
            tooLarge = true;
            break;
        }
        text.append(buffer, size_t(n));
    }
    // The loop leaves by break in every case and the refusals wait until after this line, so the
    // descriptor is closed on each path.
    close(fd);
    SK_REFUSE_IF(failed, false, "The events file '%s' cannot be read", path);
    SK_REFUSE_IF(tooLarge, false, "The events file '%s' is larger than %zu bytes", path,
                 kMaxShellEventFileBytes);
    int line = 0;
    // The parser has already logged what is wrong with the line; this adds which file it was in.
    SK_REFUSE_IF(!ParseShellEvents(text, events, line), false,
                 "The events file '%s' is refused at line %d (the reason is above)", path, line);
    return true;
}
