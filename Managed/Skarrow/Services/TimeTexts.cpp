// Skarrow.TimeUtil's date members (Clocks.decl), Skarrow.Clock (TextUtil.decl) and the plain time
// texts and data-relative paths of TextUtil.h.
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/Clock.h"
#include "Skarrow/TimeUtil.h"

namespace SkarrowTimeText
{
namespace
{
// Calendar fields cut out of one tick count. Month and day count from 1, so lookups by month
// subtract 1, while weekday indexes kDayNames directly.
struct Civil
{
    int64_t year;
    int32_t month, day, hour, minute, second, weekday; // weekday 0 = Sunday
};

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int32_t m, int32_t d)
{
    // Years are counted from March here, so January and February belong to the year before and the
    // leap day falls at the end. For 1970-01-01, y becomes 1969.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // From March on, month lengths repeat in groups of five months with 153 days, which this
    // integer formula reproduces. January 1 gives (153 * 10 + 2) / 5 = 306, the days from March 1
    // to it.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe is 135080, so 584388 + 135080 - 719468 is 0 and the result
    // is 719162.
    return era * 146097 + doe - 719468 + 719162; // 719162: days from 0001-01-01 to 1970-01-01
}

// Reverses DaysFromCivil and splits the rest of the day into a clock time; fractions of a second
// are dropped. The divisions round toward zero, so ticks must not be negative.
Civil CivilFromTicks(int64_t ticks)
{
    const int64_t days = ticks / kTicksPerDay;
    const int64_t seconds = (ticks % kTicksPerDay) / kTicksPerSecond;
    const int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the last day of a 400-year era, doe is
    // 146096 and (146096 - 100 + 4 - 1) / 365 gives 399; without the last correction it would give
    // 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March, 0 to 11. Day 306 gives 1532 / 153 = 10, which becomes
    // January below, and day 306 - 306 + 1 = 1.
    const int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = int32_t(doy - (153 * mp + 2) / 5 + 1);
    c.month = int32_t(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a March-based year, so they need one added to reach the civil
    // year.
    c.year = yoe + era * 400 + (c.month <= 2);
    c.hour = int32_t(seconds / 3600);
    c.minute = int32_t(seconds / 60 % 60);
    c.second = int32_t(seconds % 60);
    c.weekday = int32_t((days + 1) % 7); // 0001-01-01 was a Monday
    return c;
}

// The month must be 1 to 12, because it indexes the table without a check.
int32_t DaysInMonth(int64_t year, int32_t month)
{
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Turns checked calendar fields into ticks, or gives nullopt for a date that does not exist, such
// as February 29 in 1900. Hour, minute and second must not be negative; Digits never yields a
// negative number. Second 60 is refused.
std::optional<int64_t> TicksOf(int64_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                               int32_t second)
{
    // The month tests stand before DaysInMonth, so the short circuit keeps a bad month away from
    // its table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return DaysFromCivil(year, month, day) * kTicksPerDay +
           (int64_t(hour) * 3600 + minute * 60 + second) * kTicksPerSecond;
}

// Appends value padded with zeros, filling from the right: 7 with width 2 gives "07". Digits
// beyond the width are lost at the left, and value must not be negative.
void PutDigits(std::u16string& out, int64_t value, int width)
{
    std::u16string digits(size_t(width), u'0');
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[size_t(i)] = char16_t(u'0' + value % 10);
    out += digits;
}

// width decimal digits at text[at]; nullopt when any is not a digit.
std::optional<int32_t> Digits(std::u16string_view text, size_t at, size_t width)
{
    // The caller must have checked that the text reaches at + width; both parsers do so by testing
    // the exact length first.
    int32_t value = 0;
    for (size_t i = at; i < at + width; ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i] - u'0');
    }
    return value;
}

// The order must follow Civil::weekday, and every name has three letters because ParseRfc1123
// compares three-letter pieces.
const char16_t* const kDayNames[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t* const kMonthNames[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                       u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
} // namespace

// Gives 15 characters, such as "19700101-000000" for the epoch. With the largest unit first and
// fixed widths, sorting the texts also sorts the times.
std::u16string FormatFileTime(int64_t utcTicks)
{
    const Civil c = CivilFromTicks(utcTicks);
    std::u16string out;
    PutDigits(out, c.year, 4);
    PutDigits(out, c.month, 2);
    PutDigits(out, c.day, 2);
    out += u'-';
    PutDigits(out, c.hour, 2);
    PutDigits(out, c.minute, 2);
    PutDigits(out, c.second, 2);
    return out;
}

std::optional<int64_t> ParseFileTime(std::u16string_view text)
{
    // The length test comes first, so every fixed offset read after it lies inside the text.
    if (text.size() != 15 || text[8] != u'-')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 4, 2), day = Digits(text, 6, 2);
    const auto hour = Digits(text, 9, 2), minute = Digits(text, 11, 2), second = Digits(text, 13, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    return TicksOf(*year, *month, *day, *hour, *minute, *second);
}

// The ending is always GMT, so the ticks must already be UTC.
std::u16string FormatRfc1123(int64_t utcTicks)
{
    const Civil c = CivilFromTicks(utcTicks);
    std::u16string out = kDayNames[c.weekday];
    out += u", ";
    PutDigits(out, c.day, 2);
    out += u' ';
    out += kMonthNames[c.month - 1];
    out += u' ';
    PutDigits(out, c.year, 4);
    out += u' ';
    PutDigits(out, c.hour, 2);
    out += u':';
    PutDigits(out, c.minute, 2);
    out += u':';
    PutDigits(out, c.second, 2);
    out += u" GMT";
    return out;
}

std::optional<int64_t> ParseRfc1123(std::u16string_view text)
{
    // "Thu, 01 Jan 1970 00:01:00 GMT"
    if (text.size() != 29 || text.substr(3, 2) != u", " || text[7] != u' ' || text[11] != u' ' ||
        text[16] != u' ' || text[19] != u':' || text[22] != u':' || text.substr(25) != u" GMT")
        return std::nullopt;
    // -1 means no name matched. The comparison is exact, so "thu" or "JAN" is refused.
    int32_t weekday = -1, month = -1;
    for (int32_t i = 0; i < 7; ++i)
        if (text.substr(0, 3) == kDayNames[i])
            weekday = i;
    for (int32_t i = 0; i < 12; ++i)
        if (text.substr(8, 3) == kMonthNames[i])
            month = i + 1;
    const auto day = Digits(text, 5, 2), year = Digits(text, 12, 4);
    const auto hour = Digits(text, 17, 2), minute = Digits(text, 20, 2), second = Digits(text, 23, 2);
    if (weekday < 0 || month < 0 || !day || !year || !hour || !minute || !second)
        return std::nullopt;
    const std::optional<int64_t> ticks = TicksOf(*year, month, *day, *hour, *minute, *second);
    // The weekday must agree with the date: "Fri, 01 Jan 1970 00:01:00 GMT" fails, since that day
    // works out as a Thursday.
    if (!ticks || CivilFromTicks(*ticks).weekday != weekday)
        return std::nullopt;
    return ticks;
}
} // namespace SkarrowTimeText

namespace SkarrowPaths
{
namespace
{
// The search resumes after the inserted text, so replacements are not scanned again: "///" with
// "//" to "/" becomes "//". from must not be empty, or an empty match would be found again and
// again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Empty parts are kept: "/a" gives "" and "a", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', start))
    {
        parts.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}
} // namespace

std::string Normalize(std::string_view path)
{
    std::string text(path);
    ReplaceAll(text, "//", "/");
    ReplaceAll(text, "\\", "/");
    return text;
}

// A path holding the folder has it cut out, keeping the slash after it: "C:/game/Data/x.png" for
// "C:/game/Data" gives "/x.png". Other paths climb with "../" from the folder to the shared start.
std::string ToRelative(std::string_view path, std::string_view dataFolder)
{
    std::string p = Normalize(path);
    const std::string d = Normalize(dataFolder);
    // The empty test also keeps an empty search text out of ReplaceAll.
    if (!d.empty() && p.find(d) != std::string::npos)
    {
        ReplaceAll(p, d, "");
        return p;
    }
    const std::vector<std::string> pp = Split(p), dp = Split(d);
    size_t same = 0;
    // For "C:/game/Art/x.png" and "C:/game/Data", two parts match, leaving one "../" and then
    // "Art/x.png".
    while (same < pp.size() && same < dp.size() && pp[same] == dp[same])
        ++same;
    std::string result;
    for (size_t i = same; i < dp.size(); ++i)
        result += "../";
    for (size_t i = same; i < pp.size(); ++i)
        result += (i > same ? "/" : "") + pp[i];
    if (same == pp.size() && !result.empty())
        result.pop_back(); // an ancestor of the folder: the ".." components alone
    return result;
}

// Without a ".." part the two texts are simply joined, so relative must bring its own leading
// slash, as ToRelative leaves it.
std::string FromRelative(std::string_view relative, std::string_view dataFolder)
{
    const std::string r = Normalize(relative);
    const std::string d = Normalize(dataFolder);
    const std::vector<std::string> rp = Split(r), dp = Split(d);
    size_t up = 0;
    for (const std::string& part : rp)
        up += part == "..";
    if (up == 0)
        return d + r;
    std::string result;
    // The first test stops the unsigned subtraction from wrapping when there are as many ".."
    // parts as folder parts, or more. "../Art/x.png" on "C:/game/Data" keeps "C:/game/" and ends
    // as "C:/game/Art/x.png".
    for (size_t i = 0; up < dp.size() && i < dp.size() - up; ++i)
        result += dp[i] + "/";
    bool first = true;
    for (const std::string& part : rp)
    {
        if (part == "..")
            continue;
        result += (first ? "" : "/") + part;
        first = false;
    }
    return result;
}
} // namespace SkarrowPaths

namespace
{
constexpr int32_t kKindUtc = 1;

System_DateTime_t MakeDate(int64_t ticks, int32_t kind)
{
    System_DateTime_t date{};
    date.ticks = ticks;
    date.kind = kind;
    return date;
}

// A date that is not marked UTC is converted first, so the formatters below receive UTC ticks.
int64_t UtcTicksOf(System_DateTime_t date)
{
    return System_DateTime_ToUniversalTime(&date, nullptr).ticks;
}

QorvString* NewText(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}
} // namespace

extern "C" System_DateTime_t Skarrow_Clock_get_UtcNow(const QorvMethod*)
{
    const int64_t ns = UtcNowNanoseconds();
    // One tick is 100 ns, so a second of 1,000,000,000 ns adds 10,000,000 ticks.
    return MakeDate(SkarrowTimeText::kEpochTicks + ns / 100, kKindUtc);
}

extern "C" System_DateTime_t Skarrow_Clock_get_Now(const QorvMethod* method)
{
    System_DateTime_t utc = Skarrow_Clock_get_UtcNow(method);
    return System_DateTime_ToLocalTime(&utc, nullptr);
}

extern "C" System_DateTime_t Skarrow_TimeUtil_get_Epoch(const QorvMethod*)
{
    return MakeDate(SkarrowTimeText::kEpochTicks, kKindUtc);
}

// Local time minus UTC, whichever of the two the date holds. In a zone two hours ahead, 10:00 UTC
// and 12:00 local both give plus two hours.
extern "C" System_TimeSpan_t Skarrow_TimeUtil_GetUtcOffset(System_DateTime_t date, const QorvMethod*)
{
    System_TimeSpan_t offset{};
    if (date.kind == kKindUtc)
        offset._ticks = System_DateTime_ToLocalTime(&date, nullptr).ticks - date.ticks;
    else
        offset._ticks = date.ticks - System_DateTime_ToUniversalTime(&date, nullptr).ticks;
    return offset;
}

extern "C" QorvString* Skarrow_TimeUtil_ToFileTimeText(System_DateTime_t date, const QorvMethod*)
{
    return NewText(SkarrowTimeText::FormatFileTime(UtcTicksOf(date)));
}

extern "C" bool Skarrow_TimeUtil_TryParseFileTimeText(QorvString* text, System_DateTime_t* date,
                                                      const QorvMethod*)
{
    *date = MakeDate(0, 0);
    // The date was already reset above, so each failing path leaves zero ticks and kind 0 rather
    // than the caller's old value.
    if (text == nullptr)
        return false;
    const std::optional<int64_t> ticks = SkarrowTimeText::ParseFileTime(qorv::codegen::StringView(text));
    if (!ticks)
        return false;
    *date = MakeDate(*ticks, kKindUtc);
    return true;
}

extern "C" QorvString* Skarrow_TimeUtil_ToRfc1123(System_DateTime_t date, const QorvMethod*)
{
    return NewText(SkarrowTimeText::FormatRfc1123(UtcTicksOf(date)));
}

extern "C" bool Skarrow_TimeUtil_TryParseRfc1123(QorvString* text, System_DateTime_t* date, const QorvMethod*)
{
    *date = MakeDate(0, 0);
    if (text == nullptr)
        return false;
    const std::optional<int64_t> ticks = SkarrowTimeText::ParseRfc1123(qorv::codegen::StringView(text));
    if (!ticks)
        return false;
    *date = MakeDate(*ticks, kKindUtc);
    return true;
}

extern "C" int64_t Skarrow_TimeUtil_ToEpochSeconds(System_DateTime_t date, const QorvMethod*)
{
    // Division rounds toward zero, so half a second before the epoch gives 0, not -1.
    return (UtcTicksOf(date) - SkarrowTimeText::kEpochTicks) / SkarrowTimeText::kTicksPerSecond;
}

// Returns 0 for null or unreadable text, which is also the result for the epoch itself.
extern "C" int64_t Skarrow_TimeUtil_Rfc1123ToEpochSeconds(QorvString* text, const QorvMethod* method)
{
    System_DateTime_t date{};
    if (!Skarrow_TimeUtil_TryParseRfc1123(text, &date, method))
        return 0;
    return Skarrow_TimeUtil_ToEpochSeconds(date, method);
}
