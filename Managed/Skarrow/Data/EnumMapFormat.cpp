// The saved profile's enumeration-keyed map layouts (EnumMapFormat.h).
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include <algorithm>
#include <limits>
#include <numeric>

namespace enummaps
{
namespace
{
// Folds to upper case for ASCII and Latin-1 only: U+00E9 becomes U+00C9, while Greek or Cyrillic
// letters come back unchanged and so match only in the same case. The division sign is left out
// because subtracting 0x20 would turn it into the multiplication sign.
char16_t FoldCase(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 0x20);
    // Latin-1 small letters (not the division sign), and the y with diaeresis.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return char16_t(c - 0x20);
    // Its capital lies outside Latin-1, so the fixed distance of 0x20 does not apply.
    if (c == 0xFF)
        return 0x178;
    return c;
}

// Includes the no-break space and U+0085 besides the ASCII set. Wider Unicode spaces such as
// U+2003 do not count, so a number surrounded by them fails to parse.
bool IsWhite(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x85;
}

// Splits at every separator, empty parts kept, as the platform's split does.
template <class Visit> void ForEachPart(std::u16string_view text, char16_t separator, Visit&& visit)
{
    // "a,,b" visits "a", "" and "b"; an empty text visits one empty part, and a trailing separator
    // adds an empty last one. CountParts has to agree with this.
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        if (end == std::u16string_view::npos)
        {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// The parts are views into the text, which must outlive them.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string_view> parts;
    parts.reserve(CountParts(text, separator));
    ForEachPart(text, separator, [&](std::u16string_view part) { parts.push_back(part); });
    return parts;
}

void AppendUtf16(std::u16string& out, uint32_t codePoint)
{
    if (codePoint < 0x10000)
    {
        out.push_back(char16_t(codePoint));
        return;
    }
    // Builds a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose
    // lower ten bits 0x200 give 0xDE00.
    codePoint -= 0x10000;
    out.push_back(char16_t(0xD800 + (codePoint >> 10)));
    out.push_back(char16_t(0xDC00 + (codePoint & 0x3FF)));
}

// UTF-8 to UTF-16; each maximal invalid subsequence becomes one U+FFFD.
void DecodeUtf8(const uint8_t* bytes, size_t size, std::u16string& out)
{
    out.clear();
    // Enough for any input, since no byte yields more than one UTF-16 unit: even a four-byte
    // sequence gives two.
    out.reserve(size);
    size_t i = 0;
    while (i < size)
    {
        const uint8_t lead = bytes[i];
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        size_t need = 0;
        uint32_t codePoint = 0;
        // The range allowed for the next continuation byte. Some leads narrow it for the first
        // one: E0 and F0 to refuse overlong forms, ED to refuse encoded surrogates, F4 to refuse
        // code points above U+10FFFF.
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            need = 1, codePoint = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            need = 2, codePoint = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            need = 3, codePoint = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        }
        else
        {
            // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence, so each is
            // replaced on its own.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        size_t taken = 0;
        for (; taken < need && j < size; ++taken, ++j)
        {
            const uint8_t next = bytes[j];
            if (next < low || next > high)
                break;
            // The narrowed range applies to the first continuation byte only.
            low = 0x80, high = 0xBF;
            // Six bits are added per byte: E2 82 AC starts from 2, becomes 0x82 and then 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (taken == need)
            AppendUtf16(out, codePoint);
        else
            out.push_back(0xFFFD);
        // Resumes at the byte that was refused, which may itself start a character: E2 82 41 gives
        // U+FFFD followed by "A".
        i = j;
    }
}
} // namespace

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

int32_t MemberTable::ExactIndex(std::u16string_view name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int32_t(i);
    return -1;
}

// Returns the first match in table order, so for names that differ only in case the result can be
// a different index from ExactIndex.
int32_t MemberTable::IgnoreCaseIndex(std::u16string_view name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoreCase(names[i], name))
            return int32_t(i);
    return -1;
}

// Where several members share a value, the first in the table stands for all of them.
int32_t MemberTable::IndexOfValue(int64_t value) const
{
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return int32_t(i);
    return -1;
}

// Returns the indexes of the values sorted as unsigned numbers of the underlying width, so
// negatives come last: with one byte, -1 counts as 255 and follows 1.
std::vector<int32_t> PlatformOrder(const std::vector<int64_t>& values, size_t underlyingBytes)
{
    // Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined.
    const uint64_t mask = underlyingBytes >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * underlyingBytes)) - 1;
    std::vector<int32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps members of equal value in their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b)
                     { return (uint64_t(values[size_t(a)]) & mask) < (uint64_t(values[size_t(b)]) & mask); });
    return order;
}

// --- Binary encodings -------------------------------------------------------------------------------

ReadResult ByteReader::ReadInt32(int32_t& value)
{
    // On a short read neither the position nor the value is touched.
    if (Remaining() < 4)
        return ReadResult::kEnd;
    const uint8_t* p = m_Data + m_Position;
    // Assembled byte by byte, lowest first, so the result does not depend on the machine's byte
    // order. The casts keep the top byte's shift out of signed arithmetic.
    value = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    m_Position += 4;
    return ReadResult::kOk;
}

ReadResult ByteReader::ReadString(std::u16string& value)
{
    uint32_t length = 0;
    // Works on a copy of the position, stored back only after the whole string is read; a failure
    // leaves the reader at the length prefix.
    size_t at = m_Position;
    for (int shift = 0;; shift += 7)
    {
        if (shift == 35)
            return ReadResult::kBadFormat;
        if (at >= m_Size)
            return ReadResult::kEnd;
        const uint8_t byte = m_Data[at++];
        // The fifth byte starts at bit 28, where only four bits are left. The limit also rules out
        // its continuation bit, so a prefix is never longer than five bytes.
        if (shift == 28 && byte > 0x0F)
            return ReadResult::kBadFormat;
        length |= uint32_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    if (length > uint32_t(std::numeric_limits<int32_t>::max()))
        return ReadResult::kBadFormat;
    // Compared with the bytes left instead of adding to the position, so a huge length cannot
    // overflow the test.
    if (length > m_Size - at)
        return ReadResult::kEnd;
    DecodeUtf8(m_Data + at, length, value);
    m_Position = at + length;
    return ReadResult::kOk;
}

// Writes the lowest byte first, as ReadInt32 expects: -2 becomes FE FF FF FF.
void AppendInt32(std::vector<uint8_t>& out, int32_t value)
{
    const uint32_t bits = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

void AppendLengthPrefix(std::vector<uint8_t>& out, uint32_t length)
{
    // Writes seven bits at a time, lowest first, with the high bit saying that more follow: 300
    // becomes AC 02. Zero skips the loop and is written as a single 0 byte.
    while (length >= 0x80)
    {
        out.push_back(uint8_t((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(uint8_t(length));
}

std::string ToUtf8(std::u16string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        // A proper surrogate pair is joined and its second unit consumed. A surrogate without its
        // partner becomes U+FFFD below, so the output is always well-formed UTF-8.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80)
            utf8.push_back(char(c));
        else if (c < 0x800)
        {
            utf8.push_back(char(0xC0 | (c >> 6)));
            utf8.push_back(char(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            utf8.push_back(char(0xE0 | (c >> 12)));
            utf8.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(char(0x80 | (c & 0x3F)));
        }
        else
        {
            utf8.push_back(char(0xF0 | (c >> 18)));
            utf8.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            utf8.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

void AppendString(std::vector<uint8_t>& out, std::u16string_view text)
{
    // Converted first because the prefix holds the number of UTF-8 bytes, not of characters.
    const std::string utf8 = ToUtf8(text);
    AppendLengthPrefix(out, uint32_t(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}

// --- Binary maps --------------------------------------------------------------------------------------

namespace
{
const char* ReadError(ReadResult result)
{
    return result == ReadResult::kBadFormat ? "a string's length prefix is malformed"
                                            : "the stream ends inside an entry";
}

// The count, checked against what the bytes left can hold.
bool ReadCount(ByteReader& reader, size_t minEntryBytes, int32_t& count, std::string& error)
{
    const ReadResult result = reader.ReadInt32(count);
    if (result != ReadResult::kOk)
    {
        error = "the stream ends before the entry count";
        return false;
    }
    if (count < 0)
    {
        error = "the entry count " + std::to_string(count) + " is negative";
        return false;
    }
    // Dividing avoids an overflow that multiplying could cause. The check also keeps a corrupt
    // count from making the callers reserve huge memory: with 20 bytes left and a minimum of 5 per
    // entry, a count of 5 is refused.
    if (size_t(count) > reader.Remaining() / minEntryBytes)
    {
        error = "the entry count " + std::to_string(count) + " does not fit in the " +
                std::to_string(reader.Remaining()) + " bytes left";
        return false;
    }
    return true;
}
} // namespace

// On failure the entries are left empty, but the reader is not moved back. Names in the skipped
// list are added to what it already holds.
MapRead ReadIntEntries(ByteReader& reader, const MemberTable& members, std::vector<IntEntry>& entries,
                       std::u16string& unknownName, std::string& error, std::vector<std::u16string>* skipped)
{
    entries.clear();
    int32_t count = 0;
    if (!ReadCount(reader, kMinIntEntryBytes, count, error))
        return MapRead::kCorrupt;
    entries.reserve(size_t(count));
    std::u16string name;
    for (int32_t i = 0; i < count; ++i)
    {
        ReadResult result = reader.ReadString(name);
        int32_t value = 0;
        // The value is read before the name is looked up, so skipping an unknown name leaves the
        // reader at the next entry.
        if (result == ReadResult::kOk)
            result = reader.ReadInt32(value);
        if (result != ReadResult::kOk)
        {
            error = std::string(ReadError(result)) + " (entry " + std::to_string(i) + " of " +
                    std::to_string(count) + ")";
            entries.clear();
            return MapRead::kCorrupt;
        }
        const int32_t member = members.IgnoreCaseIndex(name);
        // With a skipped list, unknown names are collected and reading goes on; without one, the
        // first unknown name ends the read. Repeated names are all kept, in stream order.
        if (member < 0 && skipped != nullptr)
        {
            skipped->push_back(name);
            continue;
        }
        if (member < 0)
        {
            unknownName = name;
            entries.clear();
            return MapRead::kUnknownName;
        }
        entries.push_back({member, value});
    }
    return MapRead::kOk;
}

MapRead ReadTextEntries(ByteReader& reader, const MemberTable& members, std::vector<TextEntry>& entries,
                        std::string& error)
{
    entries.clear();
    int32_t count = 0;
    if (!ReadCount(reader, kMinTextEntryBytes, count, error))
        return MapRead::kCorrupt;
    entries.reserve(size_t(count));
    std::u16string name, value;
    for (int32_t i = 0; i < count; ++i)
    {
        ReadResult result = reader.ReadString(name);
        if (result == ReadResult::kOk)
            result = reader.ReadString(value);
        if (result != ReadResult::kOk)
        {
            error = std::string(ReadError(result)) + " (entry " + std::to_string(i) + " of " +
                    std::to_string(count) + ")";
            entries.clear();
            return MapRead::kCorrupt;
        }
        // Unlike ReadIntEntries, this needs the name in its exact case and drops unknown ones
        // without reporting them.
        if (members.ExactIndex(name) < 0)
            continue;
        // The exact match only admits the name; the index stored is the first that matches in any
        // case, as in the packed texts below.
        entries.push_back({members.IgnoreCaseIndex(name), value});
    }
    return MapRead::kOk;
}

// --- Packed texts -------------------------------------------------------------------------------------

bool ParseInt32(std::u16string_view text, int32_t& value)
{
    // The value is written only on success, so callers may not rely on it after false.
    size_t i = 0, end = text.size();
    while (i < end && IsWhite(text[i]))
        ++i;
    while (end > i && IsWhite(text[end - 1]))
        --end;
    bool negative = false;
    if (i < end && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    if (i == end)
        return false;
    int64_t magnitude = 0;
    for (; i < end; ++i)
    {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
        // Tested per digit so that the sum stays far inside 64 bits; 2147483648 is let through for
        // the sake of INT32_MIN.
        if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(signedValue);
    return true;
}

bool ParseBool(std::u16string_view text, bool& value)
{
    size_t i = 0, end = text.size();
    // Null characters are trimmed along with white space here, which ParseInt32 does not do. Only
    // the words True and False count, in any case; "1" is refused.
    while (i < end && (IsWhite(text[i]) || text[i] == 0))
        ++i;
    while (end > i && (IsWhite(text[end - 1]) || text[end - 1] == 0))
        --end;
    const std::u16string_view word = text.substr(i, end - i);
    if (EqualsIgnoreCase(word, u"True"))
        return value = true, true;
    if (EqualsIgnoreCase(word, u"False"))
        return value = false, true;
    return false;
}

size_t CountParts(std::u16string_view text, char16_t separator)
{
    return size_t(std::count(text.begin(), text.end(), separator)) + 1;
}

namespace
{
template <class Entry, class Parse>
void ParsePairs(std::u16string_view text, const MemberTable& members, std::vector<Entry>& entries,
                int32_t& badValues, Parse&& parse)
{
    // Names sit at even positions and values at odd ones: "A,5,B,7" gives A 5 and B 7. Entries are
    // appended and badValues is added to, so neither is reset here.
    const std::vector<std::u16string_view> items = Split(text, u',');
    entries.reserve(items.size() / 2);
    // A last name without a value is ignored; an empty text splits into one empty part and so
    // yields no entries.
    for (size_t i = 0; i + 1 < items.size(); i += 2)
    {
        // An unknown name is passed over together with its value and does not count as a bad
        // value.
        if (members.ExactIndex(items[i]) < 0)
            continue;
        decltype(Entry::value) value{};
        if (!parse(items[i + 1], value))
        {
            ++badValues;
            continue;
        }
        entries.push_back({members.IgnoreCaseIndex(items[i]), value});
    }
}
} // namespace

void ParseBoolEntries(std::u16string_view text, const MemberTable& members, std::vector<BoolEntry>& entries,
                      int32_t& badValues)
{
    ParsePairs(text, members, entries, badValues, ParseBool);
}

void ParseIntEntries(std::u16string_view text, const MemberTable& members, std::vector<IntEntry>& entries,
                     int32_t& badValues)
{
    ParsePairs(text, members, entries, badValues, ParseInt32);
}

// Reads texts such as "A-1,2;B-3", which gives A the values 1 and 2 and B the value 3.
void ParseIntArrayEntries(std::u16string_view text, const MemberTable& members,
                          std::vector<ArrayEntry>& entries, int32_t& badValues)
{
    ForEachPart(text, u';',
                [&](std::u16string_view entry)
                {
                    if (entry.empty())
                        return;
                    const size_t dash = entry.find(u'-');
                    // Exactly one "-" is accepted, since it divides the name from the values. An
                    // entry holding a negative number is therefore skipped whole, without being
                    // counted in badValues.
                    if (dash == std::u16string_view::npos ||
                        entry.find(u'-', dash + 1) != std::u16string_view::npos)
                        return;
                    const std::u16string_view name = entry.substr(0, dash);
                    if (members.ExactIndex(name) < 0)
                        return;
                    ArrayEntry out{members.IgnoreCaseIndex(name), {}};
                    const std::u16string_view values = entry.substr(dash + 1);
                    out.values.reserve(CountParts(values, u','));
                    ForEachPart(values, u',',
                                [&](std::u16string_view item)
                                {
                                    int32_t value = 0;
                                    if (!ParseInt32(item, value))
                                    {
                                        // A bad item is counted but keeps its place as 0, so later
                                        // items hold their positions: "A-1,x,3" gives 1, 0, 3.
                                        // "A-" has one empty item and gives a single 0.
                                        ++badValues;
                                        value = 0;
                                    }
                                    out.values.push_back(value);
                                });
                    entries.push_back(std::move(out));
                });
}

void AppendDecimal(std::u16string& out, int64_t value)
{
    const std::string text = std::to_string(value);
    // The text is only ASCII digits and perhaps a minus sign, so each char widens directly to one
    // UTF-16 unit.
    out.append(text.begin(), text.end());
}
} // namespace enummaps
