/*
 * Reads notification values from JSON text, turns them into remote and local notification records,
 * and keeps the state of a scripted notification centre. ParseNotificationJSON runs a recursive
 * reader that builds a tree of NotificationValue; the two record functions then pick known keys
 * out of such a tree and leave a field at its default when its value has the wrong type. The
 * centre logs schedule, cancel and register requests and lets its script decide which types are
 * allowed, whether a token arrives and whether cancelling empties the list. Reset sets the script
 * and clears everything gathered under the previous one.
 */
#include "Platform/Notifications/Notifications.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <limits>
#include "Runtime/Logging/Check.h"

namespace
{
// The position in this table is the calendar's number in both conversions below, so "gregorian" is
// 0 and "iso8601" is 10. Reordering entries or inserting one in the middle changes the numbers of
// those after it.
constexpr const char* kCalendarIdentifiers[] = {"gregorian", "buddhist",      "chinese",  "hebrew",
                                                "islamic",   "islamic-civil", "japanese", "roc",
                                                "persian",   "indian",        "iso8601"};
constexpr int32_t kCalendarCount = int32_t(sizeof(kCalendarIdentifiers) / sizeof(kCalendarIdentifiers[0]));
// Bounds the recursion of Value, and with it the stack that a deeply nested text can use.
constexpr int kJSONMaxDepth = 64;

// --- JSON ----------------------------------------------------------------------------------------

class JSONReader
{
public:
    // Keeps references only, so the text and the error string must outlive the reader.
    JSONReader(const std::string& text, std::string& error) : m_Text(text), m_Error(error) {}

    // The whole text must be one value with nothing but white space around it. For "1 2" the value
    // ends after the 1, the space is skipped, and the 2 gives "text after the value at offset 2".
    bool Document(NotificationValue& out)
    {
        if (!Value(out, 0))
            return false;
        SkipSpace();
        return m_At == m_Text.size() || Fail("text after the value");
    }

private:
    // Returns false so that callers can fail and return in one statement. The offset is the
    // reader's current position, which may already be past the offending character because strings
    // and escapes advance before they check.
    bool Fail(const char* what)
    {
        m_Error = std::string(what) + " at offset " + std::to_string(m_At);
        return false;
    }
    void SkipSpace()
    {
        while (m_At < m_Text.size() &&
               (m_Text[m_At] == ' ' || m_Text[m_At] == '\t' || m_Text[m_At] == '\n' || m_Text[m_At] == '\r'))
            ++m_At;
    }
    bool Literal(const char* word)
    {
        const std::string_view expected(word);
        // The comparison stops at the end of the text, so a cut "tru" is unequal and nothing is
        // read beyond it. Only a prefix is matched: in "truex" the word is accepted here and the x
        // is refused by whoever reads on.
        if (m_Text.compare(m_At, expected.size(), expected) != 0)
            return Fail("an unknown word");
        m_At += expected.size();
        return true;
    }
    // Writes one to four bytes, depending on whether the code point fits 7, 11, 16 or more bits.
    // U+20AC, for example, becomes E2 82 AC. Surrogates must not get here; String pairs or refuses
    // them first.
    static void AppendUTF8(std::string& out, uint32_t c)
    {
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)),
                out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)),
                out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
    // Reads exactly four hex digits of either case and leaves the position after them: "00e9"
    // gives 14 * 16 + 9 = 233. On failure the output may hold a partial number.
    bool Hex4(uint32_t& out)
    {
        if (m_At + 4 > m_Text.size())
            return Fail("a cut escape");
        out = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = m_Text[m_At++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return Fail("a bad escape");
            out = out * 16 + uint32_t(digit);
        }
        return true;
    }
    bool String(std::string& out)
    {
        // The caller must stand on the opening quote. Characters are appended to the output, so
        // callers pass an empty string.
        ++m_At; // the opening quote
        while (m_At < m_Text.size())
        {
            const char c = m_Text[m_At++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text,
            // would be negative and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character in a string");
            if (c != '\\')
            {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop here and is reported as an
            // unterminated string.
            if (m_At >= m_Text.size())
                break;
            const char escape = m_Text[m_At++];
            switch (escape)
            {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
            {
                uint32_t unit = 0;
                if (!Hex4(unit))
                    return false;
                if (unit >= 0xD800 && unit <= 0xDBFF)
                {
                    uint32_t low = 0;
                    if (m_Text.compare(m_At, 2, "\\u") != 0)
                        return Fail("a lone surrogate");
                    m_At += 2;
                    // Bad digits in the second half are also reported as a lone surrogate,
                    // replacing the text that Hex4 set.
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return Fail("a lone surrogate");
                    // Each half carries ten bits above 0x10000. For D83D and DE00 that is 0x10000
                    // + 0xF400 + 0x200 = 0x1F600.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                else if (unit >= 0xDC00 && unit <= 0xDFFF)
                {
                    return Fail("a lone surrogate");
                }
                AppendUTF8(out, unit);
                break;
            }
            default:
                return Fail("a bad escape");
            }
        }
        return Fail("an unterminated string");
    }
    bool Number(NotificationValue& out)
    {
        const size_t start = m_At;
        if (m_Text[m_At] == '-')
            ++m_At;
        bool whole = true;
        // Takes every character that can occur in a number and leaves the judging to strtod below,
        // which must use up the whole run. "1-2" is taken in full and then refused, because strtod
        // stops after the 1.
        while (m_At < m_Text.size() && std::strchr("0123456789.eE+-", m_Text[m_At]) != nullptr)
        {
            // A point or an exponent makes the number a double even when its value is whole, so
            // 1e3 is a Double.
            whole = whole && std::strchr(".eE", m_Text[m_At]) == nullptr;
            ++m_At;
        }
        const std::string digits = m_Text.substr(start, m_At - start);
        char* end = nullptr;
        const double value = std::strtod(digits.c_str(), &end);
        // The finite check refuses numbers that overflow a double, such as 1e999.
        if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(value))
            return Fail("a bad number");
        // A double holds each int32_t exactly, so these limits are exact: 2147483647 is an Int32
        // and 2147483648 an Int64.
        if (whole && value >= double(std::numeric_limits<int32_t>::min()) &&
            value <= double(std::numeric_limits<int32_t>::max()))
            out = NotificationValue::Int32(int32_t(std::strtoll(digits.c_str(), nullptr, 10)));
        else if (whole && std::fabs(value) < 9.2e18)
            out = NotificationValue::Int64(std::strtoll(digits.c_str(), nullptr, 10));
        else
            out = NotificationValue::Double(value);
        return true;
    }
    // {"$date": SECONDS} and {"$data": "HEX"}.
    static bool Special(NotificationValue& value)
    {
        // With a second key beside it, "$date" or "$data" is ordinary content and the dictionary
        // stays as it is.
        if (value.entries.size() != 1 || value.entries[0].key.type != NotificationValue::kString)
            return false;
        const std::string& key = value.entries[0].key.text;
        const NotificationValue& inner = value.entries[0].value;
        if (key == "$date" && inner.IsNumber() && inner.type != NotificationValue::kBoolean)
        {
            // The number is copied out before the assignment below, because key and inner refer
            // into value and are gone once it is replaced.
            const double seconds =
                inner.type == NotificationValue::kDouble ? inner.real : double(inner.integer);
            value = NotificationValue::Date(seconds);
            return true;
        }
        if (key == "$data" && inner.type == NotificationValue::kString && inner.text.size() % 2 == 0 &&
            inner.text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        {
            // The bytes are gathered separately since inner.text belongs to the value about to be
            // overwritten. The even length checked above guarantees full pairs: "48656C" gives the
            // three bytes of "Hel", and an empty text gives empty data.
            std::string bytes;
            for (size_t i = 0; i < inner.text.size(); i += 2)
                bytes += char(std::strtoul(inner.text.substr(i, 2).c_str(), nullptr, 16));
            value = NotificationValue::Data(std::move(bytes));
            return true;
        }
        return false;
    }
    bool Value(NotificationValue& out, int depth)
    {
        // The outermost value has depth 0, so 64 nested arrays are read if the innermost is empty;
        // a value inside that one would be at depth 64 and fails.
        if (depth >= kJSONMaxDepth)
            return Fail("nesting too deep");
        SkipSpace();
        if (m_At >= m_Text.size())
            return Fail("a missing value");
        const char c = m_Text[m_At];
        if (c == '{')
        {
            ++m_At;
            out = NotificationValue::Dictionary();
            SkipSpace();
            if (m_At < m_Text.size() && m_Text[m_At] == '}')
                return ++m_At, true;
            // After a comma the loop insists on another key, so a trailing comma as in {"a":1,}
            // fails with "a missing key".
            while (true)
            {
                SkipSpace();
                if (m_At >= m_Text.size() || m_Text[m_At] != '"')
                    return Fail("a missing key");
                std::string key;
                if (!String(key))
                    return false;
                SkipSpace();
                if (m_At >= m_Text.size() || m_Text[m_At] != ':')
                    return Fail("a missing ':'");
                ++m_At;
                NotificationValue value;
                if (!Value(value, depth + 1))
                    return false;
                // A repeated key is stored again, not replaced; Find later returns the first one.
                out.Add(std::move(key), std::move(value));
                SkipSpace();
                if (m_At < m_Text.size() && m_Text[m_At] == ',')
                {
                    ++m_At;
                    continue;
                }
                if (m_At < m_Text.size() && m_Text[m_At] == '}')
                {
                    ++m_At;
                    // The result is ignored on purpose of the grammar: a dictionary that is not
                    // one of the special forms is simply kept. As this runs at each closing brace,
                    // the forms also work deep inside other values.
                    Special(out);
                    return true;
                }
                return Fail("a missing ',' or '}'");
            }
        }
        if (c == '[')
        {
            ++m_At;
            out = NotificationValue::Array();
            SkipSpace();
            if (m_At < m_Text.size() && m_Text[m_At] == ']')
                return ++m_At, true;
            // A trailing comma fails here too, because Value meets the ']' and reports an
            // unexpected character.
            while (true)
            {
                NotificationValue item;
                if (!Value(item, depth + 1))
                    return false;
                out.items.push_back(std::move(item));
                SkipSpace();
                if (m_At < m_Text.size() && m_Text[m_At] == ',')
                {
                    ++m_At;
                    continue;
                }
                if (m_At < m_Text.size() && m_Text[m_At] == ']')
                    return ++m_At, true;
                return Fail("a missing ',' or ']'");
            }
        }
        if (c == '"')
        {
            std::string text;
            if (!String(text))
                return false;
            out = NotificationValue::String(std::move(text));
            return true;
        }
        if (c == 't')
            return Literal("true") && (out = NotificationValue::Boolean(true), true);
        if (c == 'f')
            return Literal("false") && (out = NotificationValue::Boolean(false), true);
        // The text ends in a comma because Fail appends the offset: "null, which a notification
        // cannot hold, at offset 5". Any word starting with n gets this message.
        if (c == 'n')
            return Fail("null, which a notification cannot hold,");
        if (c == '-' || (c >= '0' && c <= '9'))
            return Number(out);
        return Fail("an unexpected character");
    }

    const std::string& m_Text;
    std::string& m_Error;
    // Index of the next unread character; it never exceeds the text's length, which the compare
    // calls rely on, as they throw for a start beyond the end.
    size_t m_At = 0;
};
} // namespace

// --- Values --------------------------------------------------------------------------------------

NotificationValue NotificationValue::String(std::string text)
{
    // The makers from here on set the type and at most one content field: text for strings and
    // data, integer for whole numbers and booleans, real for floats, doubles and dates. The other
    // fields keep their defaults, which lets operator== compare them all without looking at the
    // type.
    NotificationValue value;
    value.type = kString;
    value.text = std::move(text);
    return value;
}

NotificationValue NotificationValue::Int32(int32_t number)
{
    NotificationValue value;
    value.type = kInt32;
    value.integer = number;
    return value;
}

NotificationValue NotificationValue::Int64(int64_t number)
{
    NotificationValue value;
    value.type = kInt64;
    value.integer = number;
    return value;
}

NotificationValue NotificationValue::Boolean(bool flag)
{
    NotificationValue value;
    value.type = kBoolean;
    value.integer = flag ? 1 : 0;
    return value;
}

NotificationValue NotificationValue::Double(double number)
{
    NotificationValue value;
    value.type = kDouble;
    value.real = number;
    return value;
}

NotificationValue NotificationValue::Float(float number)
{
    NotificationValue value;
    value.type = kFloat;
    // Widening to double is exact, so the float's own rounding stays: 0.1f does not turn into the
    // double 0.1.
    value.real = number;
    return value;
}

NotificationValue NotificationValue::Date(double secondsSince2001)
{
    NotificationValue value;
    value.type = kDate;
    value.real = secondsSince2001;
    return value;
}

NotificationValue NotificationValue::Data(std::string bytes)
{
    NotificationValue value;
    value.type = kData;
    // Shares the text field with strings; only the type tells them apart, and the bytes may
    // include zeros.
    value.text = std::move(bytes);
    return value;
}

NotificationValue NotificationValue::Dictionary()
{
    NotificationValue value;
    value.type = kDictionary;
    return value;
}

NotificationValue NotificationValue::Array()
{
    NotificationValue value;
    value.type = kArray;
    return value;
}

int32_t NotificationValue::IntValue() const
{
    if (type == kFloat || type == kDouble)
    {
        // Reals are cut toward zero and held to the int32_t range, since converting one outside it
        // is undefined: 3e9 gives 2147483647. The negated comparison also catches NaN, which gives
        // the minimum.
        if (!(std::fabs(real) < 2147483648.0))
            return real > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
        return int32_t(real);
    }
    // Whole numbers keep their low 32 bits instead of being held to the range, so 4294967297 gives
    // 1. Values that are not numbers give 0.
    return IsNumber() ? int32_t(uint32_t(uint64_t(integer))) : 0;
}

const NotificationValue* NotificationValue::Find(const char* key) const
{
    // Searches in stored order and skips entries whose key is not a string. The pointer leads into
    // this value and is valid only until its entries change.
    if (type != kDictionary)
        return nullptr;
    for (const NotificationEntry& entry : entries)
        if (entry.key.type == kString && entry.key.text == key)
            return &entry.value;
    return nullptr;
}

void NotificationValue::Add(std::string key, NotificationValue value)
{
    // Does not look for an existing entry with the same key.
    entries.push_back({String(std::move(key)), std::move(value)});
}

bool NotificationValue::operator==(const NotificationValue& other) const
{
    // The order of entries counts, so two dictionaries with the same pairs in a different order
    // are unequal. Types must match too: an Int32 1 differs from an Int64 1.
    return type == other.type && text == other.text && integer == other.integer && real == other.real &&
           items == other.items && entries == other.entries;
}

bool ParseNotificationJSON(const std::string& text, NotificationValue& out, std::string& error)
{
    // Parses into a local value so that a failure leaves the caller's output untouched. On success
    // the error string is not written, so callers should go by the result.
    NotificationValue value;
    JSONReader reader(text, error);
    if (!reader.Document(value))
        return false;
    out = std::move(value);
    return true;
}

// --- Records -------------------------------------------------------------------------------------

PlatformRemoteNotification RemoteNotificationFromPayload(const NotificationValue& payload)
{
    PlatformRemoteNotification record;
    for (const NotificationEntry& entry : payload.entries)
    {
        // The "aps" entry supplies the record's fields and is not copied to userInfo. If it is no
        // dictionary, each Find below returns null and the fields keep their defaults.
        if (entry.key.type == NotificationValue::kString && entry.key.text == "aps")
        {
            const NotificationValue& aps = entry.value;
            if (const NotificationValue* alert = aps.Find("alert"))
            {
                // The alert may be a dictionary, which can also set hasAction, or a plain string
                // that is the body itself.
                if (alert->type == NotificationValue::kDictionary)
                {
                    if (const NotificationValue* body = alert->Find("body");
                        body != nullptr && body->type == NotificationValue::kString)
                        record.alertBody = body->text;
                    if (const NotificationValue* showView = alert->Find("show-view");
                        showView != nullptr && showView->IsNumber())
                        record.hasAction = showView->BoolValue();
                }
                else if (alert->type == NotificationValue::kString)
                {
                    record.alertBody = alert->text;
                }
            }
            if (const NotificationValue* badge = aps.Find("badge"); badge != nullptr && badge->IsNumber())
                record.applicationIconBadgeNumber = badge->IntValue();
            if (const NotificationValue* sound = aps.Find("sound");
                sound != nullptr && sound->type == NotificationValue::kString)
                record.soundName = sound->text;
            continue;
        }
        // Created with the first custom entry, so a payload holding only "aps" leaves userInfo
        // unset.
        if (!record.userInfo)
            record.userInfo = NotificationValue::Dictionary();
        record.userInfo->entries.push_back(entry);
    }
    return record;
}

PlatformLocalNotification LocalNotificationFromValue(const NotificationValue& value)
{
    PlatformLocalNotification notification;
    // Copies a string entry into its optional field; a missing key or another type leaves the
    // field as it was.
    auto text = [&](const char* key, std::optional<std::string>& field)
    {
        if (const NotificationValue* entry = value.Find(key);
            entry != nullptr && entry->type == NotificationValue::kString)
            field = entry->text;
    };
    auto number = [&](const char* key) -> const NotificationValue*
    {
        const NotificationValue* entry = value.Find(key);
        return entry != nullptr && entry->IsNumber() ? entry : nullptr;
    };
    if (const NotificationValue* date = value.Find("fireDate"))
    {
        // A plain number is taken as the same seconds that a date value holds, so {"$date": 100}
        // and 100 give the same fireDate. Other types are ignored.
        if (date->type == NotificationValue::kDate || date->type == NotificationValue::kDouble ||
            date->type == NotificationValue::kFloat)
            notification.fireDate = date->real;
        else if (date->type == NotificationValue::kInt32 || date->type == NotificationValue::kInt64)
            notification.fireDate = double(date->integer);
    }
    text("timeZone", notification.timeZone);
    // IntValue narrows here as well, so a fraction is cut off: 2.9 becomes 2.
    if (const NotificationValue* interval = number("repeatInterval"))
        notification.repeatInterval = interval->IntValue();
    text("repeatCalendar", notification.repeatCalendar);
    text("alertBody", notification.alertBody);
    text("alertAction", notification.alertAction);
    if (const NotificationValue* action = number("hasAction"))
        notification.hasAction = action->BoolValue();
    text("alertLaunchImage", notification.alertLaunchImage);
    if (const NotificationValue* badge = number("applicationIconBadgeNumber"))
        notification.applicationIconBadgeNumber = badge->IntValue();
    text("soundName", notification.soundName);
    if (const NotificationValue* info = value.Find("userInfo");
        info != nullptr && info->type == NotificationValue::kDictionary)
        notification.userInfo = *info;
    return notification;
}

int32_t CalendarIdentifierToNumber(const std::string& identifier)
{
    // The match is exact, including case. An unknown identifier gives 0, the same as "gregorian",
    // so the result does not show whether the text was recognised.
    for (int32_t i = 0; i < kCalendarCount; ++i)
        if (identifier == kCalendarIdentifiers[i])
            return i;
    return 0;
}

const char* CalendarIdentifierFromNumber(int32_t number)
{
    return number >= 0 && number < kCalendarCount ? kCalendarIdentifiers[number] : nullptr;
}

// --- The centre ----------------------------------------------------------------------------------

void NotificationCenter::Reset(const NotificationScript& script)
{
    // The script's token is not applied here; it appears only after a registration for remote
    // notifications. The request log is cleared too, so requests must be read before the next
    // Reset.
    m_Script = script;
    m_Scheduled.clear();
    m_Received.clear();
    m_ReceivedLocal.clear();
    m_RegistrationError.clear();
    m_EnabledTypes = kNotificationNone;
    m_Token.clear();
    m_Requests.clear();
}

void NotificationCenter::ScheduleLocalNotification(const PlatformLocalNotification& notification)
{
    // The request is logged and a copy of the notification is appended; neither its date nor an
    // equal entry already in the list is checked.
    m_Requests.push_back({NotificationRequestKind::kSchedule});
    m_Scheduled.push_back(notification);
}

void NotificationCenter::CancelAllLocalNotifications()
{
    m_Requests.push_back({NotificationRequestKind::kCancelAll});
    // The request is logged in either case, but the list is emptied only under a script that sets
    // answersScheduledQuery.
    if (m_Script.answersScheduledQuery)
        m_Scheduled.clear();
}

void NotificationCenter::RecordRemoteNotification(const NotificationValue& payload)
{
    // The conversion only walks entries, so another type of value would otherwise be recorded as a
    // blank notification.
    SK_REFUSE_UNLESS_VOID(payload.type == NotificationValue::kDictionary,
                          "A remote notification's payload must be a dictionary; it is ignored");
    m_Received.push_back(RemoteNotificationFromPayload(payload));
}

void NotificationCenter::RecordLocalNotification(const PlatformLocalNotification& notification)
{
    m_ReceivedLocal.push_back(notification);
}

void NotificationCenter::SetDeviceToken(std::vector<uint8_t> token)
{
    m_Token = std::move(token);
}

void NotificationCenter::SetRegistrationError(const std::string& text)
{
    // An empty text is replaced so that a reported error can be told from the empty string that
    // Reset and a remote registration leave.
    m_RegistrationError = text.empty() ? "unknown error" : text;
}

const PlatformRemoteNotification* NotificationCenter::GetRemoteNotification(size_t index) const
{
    // The pointer leads into the vector, so recording another remote notification or a Reset can
    // invalidate it. An index past the end gives null.
    return index < m_Received.size() ? &m_Received[index] : nullptr;
}

void NotificationCenter::RegisterForNotifications(int32_t types, bool remote)
{
    // Logs the types as asked for, before the script narrows them.
    m_Requests.push_back({NotificationRequestKind::kRegister, types, remote});
    // Replaces the earlier set instead of adding to it: asking for 7 where the script allows 5
    // enables 5.
    m_EnabledTypes = types & m_Script.allowedTypes;
    if (!remote)
        return;
    // A remote registration starts afresh, dropping an earlier error and token. With a token in
    // the script it is there on return; otherwise it stays empty until SetDeviceToken is called.
    m_RegistrationError.clear();
    m_Token.clear();
    if (!m_Script.deviceToken.empty())
        m_Token = m_Script.deviceToken;
}

const uint8_t* NotificationCenter::GetDeviceToken(size_t& length) const
{
    // The length is set even when the result is null. The pointer leads into the centre's own
    // storage and holds only until the token changes.
    length = m_Token.size();
    return m_Token.empty() ? nullptr : m_Token.data();
}

NotificationCenter& GetNotificationCenter()
{
    // Built on the first call and shared by all callers, so state carries over from one user to
    // the next until Reset.
    static NotificationCenter s_Center;
    return s_Center;
}
