#include "Runtime/Serialize/JSONRead.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Utilities/HexText.h"
#include "Runtime/Utilities/NumberText.h"
#include "Runtime/Utilities/StringCompare.h"

namespace
{
// Values and the parse stack of a document of some hundred kilobytes without a reallocation chain.
constexpr size_t kPoolChunkSize = 64 * 1024;
constexpr size_t kParseStackCapacity = 16 * 1024;
constexpr size_t kReservedFrames = 64;
constexpr size_t kMaxFormerNames = 16;

// The parser's messages by error code; other codes are "Unknown error.".
const char* const kParseErrorMessages[] = {
    "No error.",
    "The document is empty.",
    "The document root must not follow by other values.",
    "Invalid value.",
    "Missing a name for object member.",
    "Missing a colon after a name of object member.",
    "Missing a comma or '}' after an object member.",
    "Missing a comma or ']' after an array element.",
    "Incorrect hex digit after \\u escape in string.",
    "The surrogate pair in string is invalid.",
    "Invalid escape character in string.",
    "Missing a closing quotation mark in string.",
    "Invalid encoding in string.",
    "Number too big to be stored in double.",
    "Miss fraction part in number.",
    "Miss exponent in number.",
    "Terminate parsing due to Handler error.",
    "Unspecific syntax error.",
};
const char kTooDeepMessage[] = "The document is nested too deeply.";

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether the bytes are UTF-8 as the standard defines it: no stray continuation bytes, no overlong
// forms, no surrogates (D800-DFFF), nothing above U+10FFFF. Strings are mostly ASCII: eight bytes
// are checked at a time until a byte with its high bit set.
bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + length;
    while (p != end)
    {
        while (end - p >= 8)
        {
            uint64_t word;
            std::memcpy(&word, p, sizeof(word));
            if ((word & 0x8080808080808080ull) != 0)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char lead = *p;
        if (lead < 0x80)
        {
            ++p;
            continue;
        }
        // The number of continuation bytes and the range of the first one (which excludes the
        // overlong forms, the surrogates and code points above U+10FFFF).
        size_t tail;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            tail = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            tail = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            tail = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        else
            return false;
        if (size_t(end - p) <= tail || p[1] < low || p[1] > high)
            return false;
        for (size_t i = 2; i <= tail; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += tail + 1;
    }
    return true;
}

// Forwards the parser's events to the document, stops the parse when arrays and objects nest deeper
// than kJSONMaxNestingDepth or a string or name is no valid UTF-8 (raw bytes or an escaped lone
// surrogate), and converts numbers from their text.
class DepthLimitedHandler
{
public:
    DepthLimitedHandler(JSONDocument& document, bool checkEncoding)
        : m_Document(document), m_CheckEncoding(checkEncoding)
    {
    }
    bool tooDeep = false;
    bool numberTooBig = false;
    bool invalidEncoding = false;

    bool Null() { return m_Document.Null(); }
    bool Bool(bool value) { return m_Document.Bool(value); }
    bool Int(int value) { return m_Document.Int(value); }
    bool Uint(unsigned value) { return m_Document.Uint(value); }
    bool Int64(int64_t value) { return m_Document.Int64(value); }
    bool Uint64(uint64_t value) { return m_Document.Uint64(value); }
    bool Double(double value) { return m_Document.Double(value); }
    // Numbers arrive as their text (already checked against JSON's number syntax): integers in the
    // 64-bit ranges stay integers, everything else becomes the nearest double, and numbers beyond
    // the largest double are refused.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        bool pushed = false;
        if (ShortNumber(text, text + length, pushed))
            return pushed;
        DecimalNumber number;
        if (!ReadDecimalNumber(text, text + length, number))
        {
            numberTooBig = true;
            return false;
        }
        switch (number.kind)
        {
        case DecimalNumber::kUnsigned:
            return m_Document.Uint64(number.unsignedValue);
        case DecimalNumber::kNegative:
            return m_Document.Int64(number.signedValue);
        case DecimalNumber::kDouble:
            break;
        }
        return m_Document.Double(number.doubleValue);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return CheckEncoding(text, length) && m_Document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy)
    {
        return CheckEncoding(text, length) && m_Document.Key(text, length, copy);
    }
    bool StartObject() { return Enter() && m_Document.StartObject(); }
    bool EndObject(rapidjson::SizeType count)
    {
        --m_Depth;
        return m_Document.EndObject(count);
    }
    bool StartArray() { return Enter() && m_Document.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --m_Depth;
        return m_Document.EndArray(count);
    }

private:
    // Numbers that are short and plain: integers of at most 18 digits, and decimals without an
    // exponent of at most 15 digits and 22 after the point, whose nearest double is one exact
    // division (both operands are exact doubles, and the quotient is correctly rounded). False,
    // with nothing pushed, for every other number.
    bool ShortNumber(const char* p, const char* end, bool& pushed)
    {
        const bool negative = *p == '-';
        p += negative ? 1 : 0;
        const char* const digitsStart = p;
        uint64_t significand = 0;
        while (p != end && unsigned(*p - '0') <= 9)
            significand = significand * 10 + unsigned(*p++ - '0');
        if (p == end)
        {
            if (p - digitsStart > 18)
                return false;
            pushed = negative ? m_Document.Int64(int64_t(0 - significand)) : m_Document.Uint64(significand);
            return true;
        }
        if (*p != '.')
            return false;
        const char* const point = p++;
        while (p != end && unsigned(*p - '0') <= 9)
            significand = significand * 10 + unsigned(*p++ - '0');
        const ptrdiff_t fraction = p - point - 1;
        if (p != end || (point - digitsStart) + fraction > 15 || fraction > 22)
            return false;
        const double value = double(significand) / kExactPowersOfTen[fraction];
        pushed = m_Document.Double(negative ? -value : value);
        return true;
    }

    bool CheckEncoding(const char* text, size_t length)
    {
        if (!m_CheckEncoding || IsValidUTF8(text, length))
            return true;
        invalidEncoding = true;
        return false;
    }

    bool Enter()
    {
        if (++m_Depth <= kJSONMaxNestingDepth)
            return true;
        tooDeep = true;
        return false;
    }

    JSONDocument& m_Document;
    // False when the whole text is ASCII without escapes: then every string is valid UTF-8.
    bool m_CheckEncoding;
    int m_Depth = 0;
};

// Whether the parser may meet a string that is no UTF-8: the text holds a byte outside ASCII, or an
// escape (which may write a lone surrogate). Texts are mostly plain ASCII: one pass over all of it
// costs less than a check of each of its strings and names.
bool MayHoldInvalidStrings(const char* text)
{
    const size_t length = std::strlen(text);
    // One pass, eight bytes at a time, for a byte with its high bit set or a backslash (a byte
    // that is zero after an exclusive or with '\\' in every byte).
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kBackslashes = 0x5C5C5C5C5C5C5C5Cull;
    uint64_t flagged = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the high bit of each byte, and of each byte that equals '\\'.
    const __m128i backslashes = _mm_set1_epi8('\\');
    __m128i flaggedBlocks = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        flaggedBlocks = _mm_or_si128(flaggedBlocks, _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, backslashes)));
    }
    if (_mm_movemask_epi8(flaggedBlocks) != 0)
        return true;
#endif
    for (; i + 8 <= length; i += 8)
    {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof(word));
        const uint64_t x = word ^ kBackslashes;
        // High bit of each byte of x that is zero (exact, no borrow across bytes).
        const uint64_t zero = ~(((x & kLow7) + kLow7) | x) & kHigh;
        flagged |= zero | word;
    }
    for (; i < length; ++i)
        flagged |= text[i] == '\\' ? kHigh : uint64_t(uint8_t(text[i]));
    return (flagged & kHigh) != 0;
}

// Numbers come as text to DepthLimitedHandler::RawNumber, which converts them correctly rounded, so
// that every double the writer prints reads back the same. Strings are checked for UTF-8 by the
// handler, which also sees the bytes that escapes produce.
constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag;

// The document's generator: runs the parser over the text into the document. The parser recurses
// once per array or object, and the handler stops it beyond kJSONMaxNestingDepth levels, which
// keeps it within a small thread stack.
struct ParseGenerator
{
    char* text;
    bool inPlace;
    JSONTempAllocator* stackAllocator;
    rapidjson::ParseResult result;
    bool tooDeep = false;
    bool numberTooBig = false;
    bool invalidEncoding = false;

    bool operator()(JSONDocument& document)
    {
        DepthLimitedHandler handler(document, MayHoldInvalidStrings(text));
        rapidjson::GenericReader<rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONTempAllocator> reader(
            stackAllocator);
        if (inPlace)
        {
            rapidjson::GenericInsituStringStream<rapidjson::UTF8<char>> stream(text);
            result = reader.Parse<kParseFlags | rapidjson::kParseInsituFlag>(stream, handler);
        }
        else
        {
            rapidjson::GenericStringStream<rapidjson::UTF8<char>> stream(text);
            result = reader.Parse<kParseFlags>(stream, handler);
        }
        tooDeep = handler.tooDeep;
        numberTooBig = handler.numberTooBig;
        invalidEncoding = handler.invalidEncoding;
        return !result.IsError();
    }
};

// The parser of the common text, JSON without escapes: one pass that settles every number as it
// goes and builds the document the general parser (ParseGenerator) builds from the same text, with
// the same values and number kinds and the strings in place or copied the same way. It gives up on
// anything else: an escape, a control character, a string or name that is no UTF-8, nesting deeper
// than kJSONMaxNestingDepth, a number beyond the largest double, any syntax error. It then puts
// back what it changed in the text, so that the general parser reads the text as if it had not
// run, with all of that parser's results and messages. It does not recurse: the open arrays and
// objects are a fixed table of kJSONMaxNestingDepth entries (4 KB of stack).
class OnePassParser
{
public:
    OnePassParser(char* text, bool inPlace)
        : m_Text(text), m_End(text + std::strlen(text)), m_InPlace(inPlace)
    {
    }

    // True when it took the whole text: the document holds its value.
    bool took = false;

    bool operator()(JSONDocument& document)
    {
        took = Parse(document);
        if (took)
            return true;
        if (m_LastClosed != nullptr)
            for (char* p = m_Text; p <= m_LastClosed; ++p)
                if (*p == 0)
                    *p = '"';
        return false;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    static char* SkipSpaces(char* p)
    {
        // Compact text has none: one comparison settles that.
        if (static_cast<unsigned char>(*p) > ' ')
            return p;
        while (IsSpace(*p))
            ++p;
        return p;
    }

    bool Parse(JSONDocument& document);

    // The closing quote of the string whose characters start at p; null when it has an escape or a
    // control character before it or is no UTF-8.
    [[gnu::always_inline]] char* StringEnd(char* p) const
    {
        char* const start = p;
        bool aboveASCII = false;
        bool stopped = false;
#if defined(__SSE2__)
        // Sixteen bytes at a time while they are all in the text: the first quote, backslash or
        // byte below 0x20, and whether a byte before it has its high bit set.
        const __m128i quotes = _mm_set1_epi8('"');
        const __m128i backslashes = _mm_set1_epi8('\\');
        const __m128i controls = _mm_set1_epi8(0x1F);
        while (m_End - p >= 16)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i stops =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, backslashes)),
                             _mm_cmpeq_epi8(_mm_min_epu8(bytes, controls), bytes));
            const unsigned stopBits = unsigned(_mm_movemask_epi8(stops));
            const unsigned highBits = unsigned(_mm_movemask_epi8(bytes));
            if (stopBits != 0)
            {
                const unsigned at = unsigned(__builtin_ctz(stopBits));
                aboveASCII |= (highBits & ((1u << at) - 1)) != 0;
                p += at;
                stopped = true;
                break;
            }
            aboveASCII |= highBits != 0;
            p += 16;
        }
#endif
        if (!stopped)
        {
            // The NUL that ends the text stops this too.
            while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
            {
                aboveASCII |= static_cast<unsigned char>(*p) >= 0x80;
                ++p;
            }
        }
        if (*p != '"' || (aboveASCII && !IsValidUTF8(start, size_t(p - start))))
            return nullptr;
        return p;
    }

    // A string or name from its characters to its closing quote.
    [[gnu::always_inline]] void PushString(JSONDocument& document, char* chars, char* close, bool isName)
    {
        const rapidjson::SizeType length = rapidjson::SizeType(close - chars);
        if (m_InPlace)
        {
            *close = 0;
            m_LastClosed = close;
        }
        if (isName)
            document.Key(chars, length, !m_InPlace);
        else
            document.String(chars, length, !m_InPlace);
    }

    // The name of a member at p, its colon and the spaces around it; the member's value, null to
    // give up.
    [[gnu::always_inline]] char* Name(JSONDocument& document, char* p)
    {
        if (*p != '"')
            return nullptr;
        char* const close = StringEnd(p + 1);
        if (close == nullptr)
            return nullptr;
        PushString(document, p + 1, close, true);
        p = SkipSpaces(close + 1);
        if (*p != ':')
            return nullptr;
        return SkipSpaces(p + 1);
    }

    // The number at p, moving p past it (false to give up). Plain numbers, of at most 19 digits and
    // no exponent, are settled here; the others by ReadJSONNumber.
    [[gnu::always_inline]] bool Number(JSONDocument& document, char*& p) const
    {
        char* q = p;
        const bool negative = *q == '-';
        q += negative ? 1 : 0;
        unsigned digit = unsigned(static_cast<unsigned char>(*q)) - '0';
        if (digit <= 9)
        {
            // The NUL that ends the text stops every run of digits.
            const char* const start = q++;
            uint64_t significand = digit;
            if (digit != 0)
                for (; (digit = unsigned(static_cast<unsigned char>(*q)) - '0') <= 9; ++q)
                    significand = significand * 10 + digit;
            int fraction = -1;
            if (*q == '.')
            {
                const char* const point = q++;
                for (; (digit = unsigned(static_cast<unsigned char>(*q)) - '0') <= 9; ++q)
                    significand = significand * 10 + digit;
                fraction = int(q - point - 1);
                if (fraction == 0)
                    return false;
            }
            if (q - start - (fraction > 0 ? 1 : 0) <= 19 && (*q | 0x20) != 'e')
            {
                if (fraction > 0)
                {
                    // One exact division when both operands are exact doubles (correctly rounded,
                    // so the double DecimalToDouble gives); DecimalToDouble for the others.
                    double value;
                    if (significand <= uint64_t(1) << 53 && fraction <= 22)
                    {
                        value = double(significand) / kExactPowersOfTen[fraction];
                        document.Double(negative ? -value : value);
                        p = q;
                        return true;
                    }
                    if (DecimalToDouble(significand, -fraction, negative, value))
                    {
                        document.Double(value);
                        p = q;
                        return true;
                    }
                }
                else if (!negative || significand <= uint64_t(1) << 63)
                {
                    if (negative)
                        document.Int64(int64_t(0 - significand));
                    else
                        document.Uint64(significand);
                    p = q;
                    return true;
                }
            }
        }
        // The general parser refuses as too big numbers whose integer part alone is beyond the
        // largest double and positive exponents beyond about 308, even when digits, a fraction or
        // an exponent bring them back: those are left to it.
        DecimalNumber number;
        JSONNumberForm form;
        const char* const end = ReadJSONNumber(p, m_End, number, &form);
        if (end == nullptr || form.integerDigits > 300 || form.exponent > 280)
            return false;
        if (number.kind == DecimalNumber::kUnsigned)
            document.Uint64(number.unsignedValue);
        else if (number.kind == DecimalNumber::kNegative)
            document.Int64(number.signedValue);
        else
            document.Double(number.doubleValue);
        p += end - p;
        return true;
    }

    char* const m_Text;
    char* const m_End;
    const bool m_InPlace;
    // The last closing quote replaced by the NUL that ends a string in place (all the others are
    // before it).
    char* m_LastClosed = nullptr;
};

[[gnu::flatten]] bool OnePassParser::Parse(JSONDocument& document)
{
    // Strings and arrays count their lengths in 32 bits.
    if (uint64_t(m_End - m_Text) >= (uint64_t(1) << 32))
        return false;
    struct Level
    {
        rapidjson::SizeType count;
        bool object;
    };
    Level levels[kJSONMaxNestingDepth];
    int depth = 0;
    char* p = SkipSpaces(m_Text);
    for (;;)
    {
        // A value at p.
        switch (*p)
        {
        case '{':
        case '[':
        {
            if (depth == kJSONMaxNestingDepth)
                return false;
            const bool object = *p == '{';
            if (object)
                document.StartObject();
            else
                document.StartArray();
            levels[depth++] = {0, object};
            p = SkipSpaces(p + 1);
            if (*p != (object ? '}' : ']'))
            {
                if (object && (p = Name(document, p)) == nullptr)
                    return false;
                continue;
            }
            ++p;
            --depth;
            if (object)
                document.EndObject(0);
            else
                document.EndArray(0);
            break;
        }
        case '"':
        {
            char* const close = StringEnd(p + 1);
            if (close == nullptr)
                return false;
            PushString(document, p + 1, close, false);
            p = close + 1;
            break;
        }
        case 't':
            if (p[1] != 'r' || p[2] != 'u' || p[3] != 'e')
                return false;
            document.Bool(true);
            p += 4;
            break;
        case 'f':
            if (p[1] != 'a' || p[2] != 'l' || p[3] != 's' || p[4] != 'e')
                return false;
            document.Bool(false);
            p += 5;
            break;
        case 'n':
            if (p[1] != 'u' || p[2] != 'l' || p[3] != 'l')
                return false;
            document.Null();
            p += 4;
            break;
        default:
            if (!Number(document, p))
                return false;
            break;
        }
        // After a value: the containers it closes, up to the next value.
        for (;;)
        {
            p = SkipSpaces(p);
            if (depth == 0)
                return p == m_End;
            Level& level = levels[depth - 1];
            ++level.count;
            if (*p == ',')
            {
                p = SkipSpaces(p + 1);
                if (level.object && (p = Name(document, p)) == nullptr)
                    return false;
                break;
            }
            if (*p != (level.object ? '}' : ']'))
                return false;
            ++p;
            --depth;
            if (level.object)
                document.EndObject(level.count);
            else
                document.EndArray(level.count);
        }
    }
}

// One of 64 bits picked by a name's length and first byte: two names with different bits differ.
uint64_t NameBit(const char* chars, size_t length)
{
    const unsigned first = length != 0 ? static_cast<unsigned char>(chars[0]) : 0u;
    return uint64_t(1) << ((length * 7 + first) & 63);
}

// Whether a member's name is exactly the NUL-terminated `name`. Field names are short: compared in
// place, with no call and no separate length count.
[[gnu::always_inline]] inline bool NameIs(const char* chars, size_t length, const char* name)
{
    for (size_t i = 0; i < length; ++i)
        if (name[i] == 0 || name[i] != chars[i])
            return false;
    return name[length] == 0;
}
[[gnu::always_inline]] inline bool NameIs(const JSONValue& key, const char* name)
{
    return NameIs(key.GetString(), key.GetStringLength(), name);
}

// The value of the first member of an object whose name is exactly `name`, null without one.
const JSONValue* FindMember(const JSONValue& object, const char* name)
{
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        if (NameIs(it->name, name))
            return &it->value;
    return nullptr;
}

// Where the fields of one object are being found. Transfer functions mostly read the members in
// the order they were written: a lookup first tries the member after the one the last lookup found.
// That member is the first of its name when none before it has the same name, which `before`
// shows: it holds the NameBit of every member before `next`.
struct MemberCursor
{
    // The members of the object the cursor walks; none (count 0) when its node is no object.
    const JSONValue::Member* members = nullptr;
    uint32_t count = 0;
    uint32_t next = 0;
    uint64_t before = 0;
};

// A cursor over the members of `node`, none when it is null or no object.
MemberCursor CursorOver(const JSONValue* node)
{
    MemberCursor cursor;
    // An empty object has no member array to point at: its cursor stays empty.
    if (node != nullptr && node->IsObject() && node->MemberCount() != 0)
    {
        cursor.members = &*node->MemberBegin();
        cursor.count = node->MemberCount();
    }
    return cursor;
}

// FindMember from the first member, moving the cursor past the member found.
[[gnu::noinline]] const JSONValue* FindMemberMovingCursor(const JSONValue& object, const char* name,
                                                          MemberCursor& cursor)
{
    const auto members = object.MemberBegin();
    const uint32_t count = object.MemberCount();
    uint64_t before = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const JSONValue& key = members[i].name;
        before |= NameBit(key.GetString(), key.GetStringLength());
        if (NameIs(key, name))
        {
            cursor.next = i + 1;
            cursor.before = before;
            return &members[i].value;
        }
    }
    return nullptr;
}

// The cursor's member when it is the first of its name and that name is `name` (the cursor then
// moves past it), else null.
[[gnu::always_inline]] inline const JSONValue* NextMemberInOrder(const char* name, MemberCursor& cursor)
{
    if (cursor.next < cursor.count)
    {
        const JSONValue::Member* member = cursor.members + cursor.next;
        const char* chars = member->name.GetString();
        const size_t length = member->name.GetStringLength();
        const uint64_t bit = NameBit(chars, length);
        if ((cursor.before & bit) == 0 && NameIs(chars, length, name))
        {
            cursor.before |= bit;
            ++cursor.next;
            return &member->value;
        }
    }
    return nullptr;
}

// The member of an object named by the first of the field's former names (registered for the
// enclosing type `typeName`) that it has; null without one.
const JSONValue* FindFormerMember(const JSONValue& object, const char* typeName, const char* name)
{
    if (typeName == nullptr)
        return nullptr;
    const char* formerNames[kMaxFormerNames];
    const size_t count = GetAllowedOldFieldNames(typeName, name, formerNames, kMaxFormerNames);
    for (size_t i = 0; i < count && i < kMaxFormerNames; ++i)
        if (const JSONValue* member = FindMember(object, formerNames[i]))
            return member;
    return nullptr;
}

// The member of a field named `name` in `object` (the cursor's node, null or no object when the
// cursor has no members) when it is not the cursor's next one: the first of the name, moving the
// cursor past it, else the first of its former names (registered for the enclosing type
// `typeName`); null without one.
[[gnu::noinline]] const JSONValue* FindMemberOutOfOrder(const JSONValue* object, MemberCursor& cursor,
                                                        const char* typeName, const char* name)
{
    if (cursor.count == 0 || name == nullptr)
        return nullptr;
    if (const JSONValue* member = FindMemberMovingCursor(*object, name, cursor))
        return member;
    return FindFormerMember(*object, typeName, name);
}

// The unsigned 32-bit value of a number truncated toward zero: negative values and NaN give 0,
// values of 4294967296 or more give 4294967295.
uint32_t TruncateToUInt32(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967296.0)
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(value);
}

// "NaN", "Infinity" and "-Infinity" (what the writer prints for those values), else the leading
// plain decimal of the text.
double StringToFloatValue(const char* text)
{
    if (std::strcmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (std::strcmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (std::strcmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    return double(SimpleStringToFloat(text));
}
} // namespace

struct JSONRead::Frame
{
    // -1 until GetDataVersion looks it up.
    int32_t version;
    // The meta flags of the node the frame's field was opened in (restored when it closes).
    TransferMetaFlags savedMetaFlags;
    const JSONValue* savedNode;
    const char* savedTypeName;
    // The lookups of the frame's fields in its node.
    MemberCursor cursor;
};

struct JSONRead::Impl
{
    JSONTempAllocator base;
    JSONPoolAllocator pool{kPoolChunkSize, &base};
    JSONDocument document{&pool, kParseStackCapacity, &base};
    dynamic_array<JSONRead::Frame> frames{kMemTempAlloc};
    rapidjson::ParseResult parseResult;
    bool tooDeep = false;
    bool numberTooBig = false;
    bool invalidEncoding = false;
    bool onePass = false;
};

JSONRead::JSONRead(char* text, uint32_t flags, MemLabelId label, bool parseInPlace, Parsers parsers)
    : TransferBase(flags, label), m_Impl(SK_NEW(Impl, kMemTempAlloc)())
{
    static char empty[1] = {0};
    char* const source = text != nullptr ? text : empty;
    if (parsers == Parsers::kOnePassFirst)
    {
        OnePassParser parser(source, parseInPlace);
        m_Impl->document.Populate(parser);
        m_Impl->onePass = parser.took;
    }
    if (!m_Impl->onePass)
    {
        ParseGenerator generator{source, parseInPlace, &m_Impl->base, {}};
        m_Impl->document.Populate(generator);
        m_Impl->parseResult = generator.result;
        m_Impl->tooDeep = generator.tooDeep;
        m_Impl->numberTooBig = generator.numberTooBig;
        m_Impl->invalidEncoding = generator.invalidEncoding;
    }
    m_Impl->frames.reserve(kReservedFrames);
    m_Current = nullptr;
    PushFrame(&m_Impl->document);
}

JSONRead::~JSONRead()
{
    SK_DELETE(m_Impl, kMemTempAlloc);
}

bool JSONRead::HasParseError() const
{
    return m_Impl->parseResult.IsError();
}

const char* JSONRead::GetParseErrorMessage() const
{
    if (m_Impl->tooDeep)
        return kTooDeepMessage;
    if (m_Impl->numberTooBig)
        return kParseErrorMessages[rapidjson::kParseErrorNumberTooBig];
    if (m_Impl->invalidEncoding)
        return kParseErrorMessages[rapidjson::kParseErrorStringInvalidEncoding];
    const size_t code = size_t(m_Impl->parseResult.Code());
    if (code < sizeof(kParseErrorMessages) / sizeof(kParseErrorMessages[0]))
        return kParseErrorMessages[code];
    return "Unknown error.";
}

bool JSONRead::ParsedInOnePass() const
{
    return m_Impl->onePass;
}

bool JSONRead::IsRootObject() const
{
    return !HasParseError() && m_Impl->document.IsObject();
}

const JSONValue* JSONRead::GetCurrentMember(const char* name) const
{
    if (m_Current == nullptr || !m_Current->IsObject() || name == nullptr)
        return nullptr;
    return FindMember(*m_Current, name);
}

const JSONValue* JSONRead::LookupMember(const JSONValue& node, const char* name) const
{
    if (!node.IsObject() || name == nullptr)
        return nullptr;
    if (const JSONValue* member = FindMember(node, name))
        return member;
    return FindFormerMember(node, m_TypeName, name);
}

[[gnu::always_inline]] inline const JSONValue* JSONRead::FindFieldMember(const char* name,
                                                                         TransferMetaFlags metaFlags)
{
    m_DidRead = false;
    if ((metaFlags & kMetaExcludeFromJson) != 0)
    {
        if (HasFlag(kSkipJsonExcludedFields))
            return nullptr;
    }
    else if (name != nullptr)
    {
        if (const JSONValue* member = NextMemberInOrder(name, m_Frame->cursor))
            return member;
    }
    return FindMemberOutOfOrder(m_Current, m_Frame->cursor, m_TypeName, name);
}

bool JSONRead::BeginField(const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    const JSONValue* member = FindFieldMember(name, metaFlags);
    if (member == nullptr)
        return false;
    PushFrame(member);
    m_MetaFlags |= metaFlags;
    m_TypeName = typeName;
    return true;
}

bool JSONRead::BeginLeafField(const char* name, TransferMetaFlags metaFlags)
{
    const JSONValue* member = FindFieldMember(name, metaFlags);
    if (member == nullptr)
        return false;
    m_MetaFlags |= metaFlags;
    m_Current = member;
    return true;
}

namespace
{
// Whether `member` is the node kind the writer gives a T, which TransferBasicData would convert
// to exactly the value ReadLeafKind gives (the rest need the general conversions).
template <class T> bool IsLeafKind(const JSONValue& member)
{
    if constexpr (std::is_floating_point_v<T>)
        return member.IsDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return member.IsBool();
    else if constexpr (sizeof(T) < 8 && std::is_signed_v<T>)
        return member.IsInt();
    else if constexpr (sizeof(T) < 8)
        return member.IsUint();
    else
        return false;
}
template <class T> T ReadLeafKind(const JSONValue& member)
{
    if constexpr (std::is_floating_point_v<T>)
        return T(member.GetDouble());
    else if constexpr (std::is_same_v<T, bool>)
        return member.GetBool();
    else if constexpr (sizeof(T) < 8 && std::is_signed_v<T>)
        return T(std::make_unsigned_t<T>(uint32_t(member.GetInt()))); // keeps the low bits
    else
        return T(member.GetUint());
}
} // namespace

template <class T> void JSONRead::ReadLeafField(T& data, const char* name, TransferMetaFlags metaFlags)
{
    // The common case without a call: the next member in order, of the kind the writer gives.
    // Otherwise ReadLeafMember finds the member (unless it is that one) and converts it.
    m_DidRead = false;
    const JSONValue* member = nullptr;
    if ((metaFlags & kMetaExcludeFromJson) == 0 && name != nullptr)
        member = NextMemberInOrder(name, m_Frame->cursor);
    if constexpr (sizeof(T) < 8 || std::is_floating_point_v<T>)
    {
        if (member != nullptr && IsLeafKind<T>(*member))
        {
            data = ReadLeafKind<T>(*member);
            m_DidRead = true;
            return;
        }
    }
    ReadLeafMember(data, name, metaFlags, member);
}

template <class T>
[[gnu::noinline]] void JSONRead::ReadLeafMember(T& data, const char* name, TransferMetaFlags metaFlags,
                                                const JSONValue* member)
{
    if (member == nullptr)
        member = FindFieldMember(name, metaFlags);
    if (member == nullptr)
        return;
    m_DidRead = true;
    const JSONValue* const parent = m_Current;
    const TransferMetaFlags parentFlags = m_MetaFlags;
    m_MetaFlags |= metaFlags;
    m_Current = member;
    TransferBasicData(data);
    m_Current = parent;
    m_MetaFlags = parentFlags;
}

template void JSONRead::ReadLeafField(bool&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(char&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(signed char&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(unsigned char&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(short&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(unsigned short&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(int&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(unsigned&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(long&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(unsigned long&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(long long&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(unsigned long long&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(float&, const char*, TransferMetaFlags);
template void JSONRead::ReadLeafField(double&, const char*, TransferMetaFlags);

void JSONRead::PushFrame(const JSONValue* node)
{
    m_Impl->frames.push_back({-1, m_MetaFlags, m_Current, m_TypeName, CursorOver(node)});
    m_Frame = &m_Impl->frames.back();
    m_Current = node;
}

void JSONRead::PopFrame()
{
    m_Impl->frames.pop_back();
    m_Frame = &m_Impl->frames.back();
}

void JSONRead::EndField()
{
    const Frame& frame = *m_Frame;
    m_Current = frame.savedNode;
    m_TypeName = frame.savedTypeName;
    m_MetaFlags = frame.savedMetaFlags;
    PopFrame();
    m_DidRead = true;
}

void JSONRead::EnterElement(uint32_t index)
{
    // Each element has a frame of its own, so that its version is looked up in the element.
    PushFrame(&(*m_Current)[index]);
}

void JSONRead::LeaveElement(const JSONValue* array)
{
    m_Current = array;
    PopFrame();
}

int32_t JSONRead::GetDataVersion()
{
    Frame& frame = *m_Frame;
    if (frame.version != -1)
        return frame.version;
    int32_t version = 1;
    if (const JSONValue* member = GetCurrentMember("serializedVersion"))
    {
        const JSONValue* saved = m_Current;
        m_Current = member;
        version = int32_t(ReadSigned32());
        m_Current = saved;
    }
    frame.version = version;
    return version;
}

JSONRead::NodeKind JSONRead::CurrentArrayKind() const
{
    if (m_Current == nullptr)
        return kNodeMissing;
    if (m_Current->IsNull())
        return kNodeNull;
    if (m_Current->IsArray())
        return kNodeArray;
    return kNodeOther;
}

uint32_t JSONRead::CurrentArraySize() const
{
    return m_Current->Size();
}

int64_t JSONRead::ReadSigned32()
{
    const JSONValue* node = m_Current;
    if (node == nullptr)
        return 0;
    if (node->IsInt())
        return node->GetInt();
    if (node->IsNumber())
        return TruncateToUInt32(node->GetDouble());
    if (node->IsString())
        return StringToInt(node->GetString());
    return 0;
}

uint32_t JSONRead::ReadUnsigned32(bool isByte)
{
    const JSONValue* node = m_Current;
    if (node == nullptr)
        return 0;
    if (node->IsBool())
        return isByte && (CurrentMetaFlags() & kMetaUInt8IsBool) != 0 && node->GetBool() ? 1 : 0;
    if (node->IsUint())
        return node->GetUint();
    if (node->IsNumber())
        return TruncateToUInt32(node->GetDouble());
    if (node->IsString())
        return uint32_t(StringToInt(node->GetString()));
    return 0;
}

uint64_t JSONRead::ReadInteger64()
{
    const JSONValue* node = m_Current;
    if (node == nullptr)
        return 0;
    if ((CurrentMetaFlags() & kMetaJsonHexInteger) != 0)
    {
        // Exactly 16 hexadecimal digits: any other text gives 0 and is never read past its end.
        uint64_t bits = 0;
        if (!node->IsString() || node->GetStringLength() != 2 * sizeof(bits))
            return 0;
        uint8_t bytes[sizeof(bits)];
        const char* text = node->GetString();
        if (HexToBytes(text, sizeof(bytes), bytes) != text + 2 * sizeof(bits))
            return 0;
        std::memcpy(&bits, bytes, sizeof(bits));
        return bits;
    }
    if (node->IsInt64())
        return uint64_t(node->GetInt64());
    if (node->IsUint64())
        return node->GetUint64();
    return 0;
}

double JSONRead::ReadDouble()
{
    const JSONValue* node = m_Current;
    if (node == nullptr)
        return 0.0;
    if (node->IsNumber())
        return node->GetDouble();
    if (node->IsString())
        return StringToFloatValue(node->GetString());
    return 0.0;
}

bool JSONRead::ReadBool()
{
    const JSONValue* node = m_Current;
    if (node == nullptr)
        return false;
    if (node->IsBool())
        return node->GetBool();
    if (node->IsNumber())
        return node->GetDouble() != 0.0;
    if (node->IsString())
        return StrICmp(node->GetString(), "true") == 0;
    return false;
}

bool JSONRead::CurrentString(const char*& chars, size_t& length) const
{
    if (m_Current == nullptr || !m_Current->IsString())
        return false;
    chars = m_Current->GetString();
    length = m_Current->GetStringLength();
    return true;
}

void JSONRead::ReadText(EngineString& text)
{
    const JSONValue* node = m_Current;
    text.clear();
    if (node == nullptr)
        return;
    if (node->IsString())
        text.assign(node->GetString(), node->GetStringLength());
    else if (node->IsBool())
        text.assign(node->GetBool() ? "true" : "false");
    else if (node->IsInt())
        text = IntToString(node->GetInt());
    else if (node->IsUint())
        text = UIntToString(node->GetUint());
    else if (node->IsInt64())
        text = Int64ToString(node->GetInt64());
    else if (node->IsUint64())
        text = UInt64ToString(node->GetUint64());
    else if (node->IsNumber())
        text = DoubleToString(node->GetDouble());
}

void JSONRead::TransferTypeless(uint32_t* byteSize, const char* name, TransferMetaFlags metaFlags)
{
    m_TypelessNode = nullptr;
    if (!BeginField(name, "TypelessData", metaFlags))
        return;
    if (m_Current->IsArray())
    {
        m_TypelessNode = m_Current;
        *byteSize = m_Current->Size();
    }
    else if (m_Current->IsNull())
    {
        m_TypelessNode = m_Current;
        *byteSize = 0;
    }
    else
    {
        // The field still counts as read.
        SK_LOG_ERROR("Unexpected node type.");
    }
    EndField();
}

void JSONRead::TransferTypelessData(uint32_t byteSize, void* data, TransferMetaFlags)
{
    const JSONValue* node = m_TypelessNode;
    m_TypelessNode = nullptr;
    if (node == nullptr || !node->IsArray() || data == nullptr)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    const uint32_t count = std::min<uint32_t>(byteSize, node->Size());
    const JSONValue* saved = m_Current;
    for (uint32_t i = 0; i < count; ++i)
    {
        m_Current = &(*node)[i];
        bytes[i] = uint8_t(ReadUnsigned32(true));
    }
    m_Current = saved;
}
