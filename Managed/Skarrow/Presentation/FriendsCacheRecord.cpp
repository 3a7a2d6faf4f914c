// The friends cache file's formats (FriendsCacheRecord.h).
#include "Managed/Skarrow/Presentation/FriendsCacheRecord.h"
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

namespace SkarrowFriendsCache
{
namespace
{
// Writes the byte length in groups of seven bits, lowest first, with the high bit set on all but
// the last, then the text. A length of 300 becomes AC 02: 300 is 2 * 128 + 44, and 44 with the
// high bit is AC.
void WriteString(std::string& out, const std::string& text)
{
    uint64_t length = text.size();
    // The test comes last so that an empty string still gets its one length byte, 0.
    do
    {
        uint8_t group = uint8_t(length & 0x7F);
        length >>= 7;
        if (length != 0)
            group |= 0x80;
        out.push_back(char(group));
    } while (length != 0);
    out += text;
}

// Whether the bytes are UTF-8 as a standard reader takes it (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text)
{
    const auto* at = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* end = at + text.size();
    while (at < end)
    {
        const uint8_t lead = *at++;
        if (lead < 0x80)
            continue;
        int more = 0;
        uint32_t code = 0;
        // The smallest code that needs this many bytes. It catches overlong forms: C0 80 decodes
        // to 0, which is below 0x80, and is refused.
        uint32_t least = 0;
        if ((lead & 0xE0) == 0xC0)
            more = 1, code = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            more = 2, code = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            more = 3, code = lead & 0x07, least = 0x10000;
        else
            return false;
        // Checked before the following bytes are read, so a sequence cut off at the end does not
        // lead past the buffer.
        if (end - at < more)
            return false;
        for (int i = 0; i < more; ++i)
        {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            code = (code << 6) | (at[i] & 0x3F);
        }
        at += more;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

// A forward cursor over bytes it does not own, which must outlive it. Each read checks what is
// left before it moves, so m_At stays at or before m_End. After a failed String the cursor may
// already stand past the length, so reading cannot be resumed there.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_At(data), m_End(data + size) {}
    size_t Left() const { return size_t(m_End - m_At); }
    bool Int32(int32_t& value)
    {
        if (Left() < 4)
            return false;
        // Put together byte by byte, lowest first, so the result does not depend on the machine's
        // byte order. The widening to unsigned keeps the shift by 24 clear of the sign bit.
        const uint32_t bits =
            uint32_t(m_At[0]) | uint32_t(m_At[1]) << 8 | uint32_t(m_At[2]) << 16 | uint32_t(m_At[3]) << 24;
        std::memcpy(&value, &bits, sizeof(value));
        m_At += 4;
        return true;
    }
    // A length-prefixed string; the reason in `error` when it is not one.
    bool String(std::string& text, std::string& error)
    {
        uint64_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            // Five groups use the shifts 0 to 28; a sixth would start at 35. This also bounds the
            // loop on input whose high bits never end.
            if (shift == 35)
            {
                error = "a string length of more than five bytes";
                return false;
            }
            if (Left() == 0)
            {
                error = "the record ends inside a string length";
                return false;
            }
            const uint8_t group = *m_At++;
            length |= uint64_t(group & 0x7F) << shift;
            if ((group & 0x80) == 0)
                break;
        }
        // Five groups can carry 35 bits, so a length may still be too large here.
        if (length > uint64_t(std::numeric_limits<int32_t>::max()))
        {
            error = "a string length above the largest signed 32-bit value";
            return false;
        }
        // Compares lengths instead of moving the pointer first, so a huge length cannot form an
        // address past the end.
        if (length > Left())
        {
            error = "a string runs past the end of the record";
            return false;
        }
        text.assign(reinterpret_cast<const char*>(m_At), size_t(length));
        m_At += length;
        if (!IsUtf8(text))
        {
            error = "a string that is not UTF-8";
            return false;
        }
        return true;
    }

private:
    const uint8_t* m_At;
    const uint8_t* m_End;
};

// Takes the text only if all of it is one number in range: "12x" stops early and 2147483648 does
// not fit, so both fail. from_chars does not accept a plus sign, so one is skipped, but not in
// "+-5", which would otherwise pass as -5.
bool ReadInt32(std::string_view text, int32_t& value)
{
    if (text.empty())
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // A leading '+' is a sign a standard number reader takes.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    const auto [stop, status] = std::from_chars(begin, end, value);
    return status == std::errc() && stop == end;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // January and February are counted to the year before, so a year starts in March and the leap
    // day comes at its very end.
    year -= month <= 2;
    // Rounds down for negative years as well, which keeps yearOfEra between 0 and 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // A 400-year era has 146097 days. For 1970-01-01 the year is 1969, the era 4 and dayOfEra
    // 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, using the same years that start in March. ReadTimestamp depends on
// the two agreeing.
void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    // Counts months from March as 0, so 9 is December and 10 is January (10 - 9 = 1). The next
    // line gives January and February their calendar year back.
    month = shifted + (shifted < 10 ? 3 : -9);
    year = yearOfEra + era * 400 + (month <= 2);
}

// Takes plain digits only, no sign or blank. It does not check the length: the caller makes sure
// that at + count lies within the text.
bool Digits(std::string_view text, size_t at, size_t count, int64_t& value)
{
    value = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}
} // namespace

// The count takes four bytes, lowest first, then come the pairs. One entry with key "0" and value
// "A" gives 01 00 00 00 01 30 01 41.
std::string WriteRecord(const std::vector<Entry>& entries)
{
    std::string out;
    const uint32_t count = uint32_t(entries.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((count >> shift) & 0xFF));
    for (const Entry& entry : entries)
    {
        WriteString(out, entry.key);
        WriteString(out, entry.value);
    }
    return out;
}

// Accepts the record only as a whole: on any failure entries is empty and error holds the reason.
bool ReadRecord(const uint8_t* data, size_t size, std::vector<Entry>& entries, std::string& error)
{
    entries.clear();
    Reader reader(data, size);
    int32_t count = 0;
    if (!reader.Int32(count))
    {
        error = "the record is shorter than its count";
        return false;
    }
    if (count < 0)
    {
        error = "a negative count of entries";
        return false;
    }
    // Every pair takes at least two bytes (two empty strings).
    if (uint64_t(count) * 2 > reader.Left())
    {
        error = "more entries than the record's bytes can hold";
        return false;
    }
    // The count has been held against the bytes left, so a damaged one cannot ask for a huge
    // reservation: a million entries in ten bytes have already been refused.
    entries.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        Entry entry;
        if (!reader.String(entry.key, error) || !reader.String(entry.value, error))
        {
            entries.clear();
            return false;
        }
        entries.push_back(std::move(entry));
    }
    // The pairs must use up the record exactly; leftover bytes mean that the count and the content
    // disagree.
    if (reader.Left() != 0)
    {
        entries.clear();
        error = "bytes after the last entry";
        return false;
    }
    return true;
}

// Any value but Game Center gets the social network's name, so what is written is always a name
// that ReadValue knows.
const char* OriginName(int32_t origin)
{
    return origin == kOriginGameCenter ? "GameCenter" : "SocialNetwork";
}

// The name is not escaped, though it may contain commas. That works because it comes first and
// ReadValue splits from the right.
std::string WriteValue(const FriendValue& value)
{
    return value.name + "," + std::to_string(value.score) + "," + std::to_string(value.second) + "," +
           OriginName(value.origin);
}

// Looks for the last three commas, so the rest belongs to the name: "A, B,120,3,GameCenter" is cut
// at 10, 8 and 4 and gives the name "A, B". On failure value stays at its defaults.
bool ReadValue(std::string_view text, FriendValue& value, std::string& error)
{
    value = FriendValue();
    size_t cuts[3];
    size_t end = text.size();
    for (size_t& cut : cuts)
    {
        // With end at 0 nothing is left to search, and end - 1 would wrap round to a search of the
        // whole text.
        const size_t comma = end == 0 ? std::string_view::npos : text.rfind(',', end - 1);
        if (comma == std::string_view::npos)
        {
            error = "fewer than four fields";
            return false;
        }
        cut = comma;
        end = comma;
    }
    // cuts[0] is the last comma, cuts[2] the one after the name.
    const std::string_view score = text.substr(cuts[2] + 1, cuts[1] - cuts[2] - 1);
    const std::string_view second = text.substr(cuts[1] + 1, cuts[0] - cuts[1] - 1);
    const std::string_view origin = text.substr(cuts[0] + 1);
    // Filled apart from value, so a bad number or origin does not hand out a half-read friend.
    FriendValue read;
    read.name = std::string(text.substr(0, cuts[2]));
    if (!ReadInt32(score, read.score) || !ReadInt32(second, read.second))
    {
        error = "a number that is not a whole 32-bit decimal";
        return false;
    }
    if (origin == "SocialNetwork")
        read.origin = kOriginSocialNetwork;
    else if (origin == "GameCenter")
        read.origin = kOriginGameCenter;
    else
    {
        error = "an unknown origin kind";
        return false;
    }
    value = std::move(read);
    return true;
}

std::string WriteTimestamp(int64_t wallSeconds)
{
    int64_t days = wallSeconds / 86400;
    int64_t seconds = wallSeconds % 86400;
    // Division rounds towards zero, so times before 1970 need a shift: -1 gives day 0 and second
    // -1, which becomes day -1 and second 86399, or 12/31/1969 23:59:59.
    if (seconds < 0)
        seconds += 86400, --days;
    int64_t year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    char text[40];
    // For example, 90061 is one day and 3661 seconds and is written as 01/02/1970 01:01:01.
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", int(month), int(day), int(year),
                  int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return text;
}

// Reads back exactly what WriteTimestamp writes for four-digit years. The length check comes first
// and makes the fixed positions below valid. wallSeconds is set only on success.
bool ReadTimestamp(std::string_view text, int64_t& wallSeconds)
{
    // "MM/dd/yyyy HH:mm:ss"
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return false;
    int64_t month, day, year, hour, minute, second;
    if (!Digits(text, 0, 2, month) || !Digits(text, 3, 2, day) || !Digits(text, 6, 4, year) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second))
        return false;
    // The day has no upper limit here; the conversion back below checks it against the month.
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return false;
    const int64_t days = DaysFromCivil(year, month, day);
    int64_t checkYear, checkMonth, checkDay;
    CivilFromDays(days, checkYear, checkMonth, checkDay);
    // A day that does not exist comes back as another date: 02/30/2023 returns as 03/02/2023 and
    // is refused. This covers leap years without a table of month lengths.
    if (checkYear != year || checkMonth != month || checkDay != day)
        return false;
    wallSeconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}
} // namespace SkarrowFriendsCache
