/*
 * Converts text between UTF-16 and UTF-8, folds case one unit at a time, and makes formatted or
 * zero-terminated copies. The code point work goes through Utf8: Utf16ToUtf8 joins surrogate pairs
 * and hands each code point to Utf8::Append, while Utf8ToUtf16 validates the whole input before it
 * decodes any of it. ToLower reads a table built at compile time from the runs below, and
 * CaseInsensitiveEquals decodes both texts in step and compares their units through ToLower.
 * StringDuplicate and StringNewUtf16 return blocks that the caller owns, and both give null when
 * the allocation does.
 */
#include "Libraries/libqorv/utils/StringUtils.h"
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/utils/Utf8.h"

namespace qorv::utils
{
namespace
{
// Runs of units whose lower-case form is the unit plus delta: first..last in steps of stride.
// These are Unicode's simple lower-case mappings of U+0000..U+24CF, without title-case letters
// (which stay unchanged) and without Cherokee (whose small letters lie outside the table).
struct LowerCaseRun
{
    uint16_t first;
    uint16_t last;
    // A stride of 2 serves ranges where capitals and small letters alternate: 0x0100..0x012E with
    // delta 1 sends 0x0100 to 0x0101 and leaves 0x0101 itself untouched.
    uint16_t stride;
    int32_t delta;
};

constexpr LowerCaseRun kLowerCaseRuns[] = {
    {0x0041, 0x005A, 1, 32},    {0x00C0, 0x00D6, 1, 32},    {0x00D8, 0x00DE, 1, 32},
    {0x0100, 0x012E, 2, 1},     {0x0130, 0x0130, 1, -199},  {0x0132, 0x0136, 2, 1},
    {0x0139, 0x0147, 2, 1},     {0x014A, 0x0176, 2, 1},     {0x0178, 0x0178, 1, -121},
    {0x0179, 0x017D, 2, 1},     {0x0181, 0x0181, 1, 210},   {0x0182, 0x0184, 2, 1},
    {0x0186, 0x0186, 1, 206},   {0x0187, 0x0187, 1, 1},     {0x0189, 0x018A, 1, 205},
    {0x018B, 0x018B, 1, 1},     {0x018E, 0x018E, 1, 79},    {0x018F, 0x018F, 1, 202},
    {0x0190, 0x0190, 1, 203},   {0x0191, 0x0191, 1, 1},     {0x0193, 0x0193, 1, 205},
    {0x0194, 0x0194, 1, 207},   {0x0196, 0x0196, 1, 211},   {0x0197, 0x0197, 1, 209},
    {0x0198, 0x0198, 1, 1},     {0x019C, 0x019C, 1, 211},   {0x019D, 0x019D, 1, 213},
    {0x019F, 0x019F, 1, 214},   {0x01A0, 0x01A4, 2, 1},     {0x01A6, 0x01A6, 1, 218},
    {0x01A7, 0x01A7, 1, 1},     {0x01A9, 0x01A9, 1, 218},   {0x01AC, 0x01AC, 1, 1},
    {0x01AE, 0x01AE, 1, 218},   {0x01AF, 0x01AF, 1, 1},     {0x01B1, 0x01B2, 1, 217},
    {0x01B3, 0x01B5, 2, 1},     {0x01B7, 0x01B7, 1, 219},   {0x01B8, 0x01B8, 1, 1},
    {0x01BC, 0x01BC, 1, 1},     {0x01C4, 0x01C4, 1, 2},     {0x01C7, 0x01C7, 1, 2},
    {0x01CA, 0x01CA, 1, 2},     {0x01CD, 0x01DB, 2, 1},     {0x01DE, 0x01EE, 2, 1},
    {0x01F1, 0x01F1, 1, 2},     {0x01F4, 0x01F4, 1, 1},     {0x01F6, 0x01F6, 1, -97},
    {0x01F7, 0x01F7, 1, -56},   {0x01F8, 0x021E, 2, 1},     {0x0220, 0x0220, 1, -130},
    {0x0222, 0x0232, 2, 1},     {0x023A, 0x023A, 1, 10795}, {0x023B, 0x023B, 1, 1},
    {0x023D, 0x023D, 1, -163},  {0x023E, 0x023E, 1, 10792}, {0x0241, 0x0241, 1, 1},
    {0x0243, 0x0243, 1, -195},  {0x0244, 0x0244, 1, 69},    {0x0245, 0x0245, 1, 71},
    {0x0246, 0x024E, 2, 1},     {0x0370, 0x0372, 2, 1},     {0x0376, 0x0376, 1, 1},
    {0x037F, 0x037F, 1, 116},   {0x0386, 0x0386, 1, 38},    {0x0388, 0x038A, 1, 37},
    {0x038C, 0x038C, 1, 64},    {0x038E, 0x038F, 1, 63},    {0x0391, 0x03A1, 1, 32},
    {0x03A3, 0x03AB, 1, 32},    {0x03CF, 0x03CF, 1, 8},     {0x03D8, 0x03EE, 2, 1},
    {0x03F4, 0x03F4, 1, -60},   {0x03F7, 0x03F7, 1, 1},     {0x03F9, 0x03F9, 1, -7},
    {0x03FA, 0x03FA, 1, 1},     {0x03FD, 0x03FF, 1, -130},  {0x0400, 0x040F, 1, 80},
    {0x0410, 0x042F, 1, 32},    {0x0460, 0x0480, 2, 1},     {0x048A, 0x04BE, 2, 1},
    {0x04C0, 0x04C0, 1, 15},    {0x04C1, 0x04CD, 2, 1},     {0x04D0, 0x052E, 2, 1},
    {0x0531, 0x0556, 1, 48},    {0x10A0, 0x10C5, 1, 7264},  {0x10C7, 0x10C7, 1, 7264},
    {0x10CD, 0x10CD, 1, 7264},  {0x1C90, 0x1CBA, 1, -3008}, {0x1CBD, 0x1CBF, 1, -3008},
    {0x1E00, 0x1E94, 2, 1},     {0x1E9E, 0x1E9E, 1, -7615}, {0x1EA0, 0x1EFE, 2, 1},
    {0x1F08, 0x1F0F, 1, -8},    {0x1F18, 0x1F1D, 1, -8},    {0x1F28, 0x1F2F, 1, -8},
    {0x1F38, 0x1F3F, 1, -8},    {0x1F48, 0x1F4D, 1, -8},    {0x1F59, 0x1F5F, 2, -8},
    {0x1F68, 0x1F6F, 1, -8},    {0x1FB8, 0x1FB9, 1, -8},    {0x1FBA, 0x1FBB, 1, -74},
    {0x1FC8, 0x1FCB, 1, -86},   {0x1FD8, 0x1FD9, 1, -8},    {0x1FDA, 0x1FDB, 1, -100},
    {0x1FE8, 0x1FE9, 1, -8},    {0x1FEA, 0x1FEB, 1, -112},  {0x1FEC, 0x1FEC, 1, -7},
    {0x1FF8, 0x1FF9, 1, -128},  {0x1FFA, 0x1FFB, 1, -126},  {0x2126, 0x2126, 1, -7517},
    {0x212A, 0x212A, 1, -8383}, {0x212B, 0x212B, 1, -8262}, {0x2132, 0x2132, 1, 28},
    {0x2160, 0x216F, 1, 16},    {0x2183, 0x2183, 1, 1},     {0x24B6, 0x24CF, 1, 26},
};

// One past the last mapped unit, 0x24CF. A run that reaches further needs a larger size here, or
// the table cannot be built as a constant expression.
constexpr size_t kLowerCaseTableSize = 0x24D0; // U+0000..U+24CF
constexpr char16_t kFullwidthCapitalA = 0xFF21;
constexpr char16_t kFullwidthCapitalZ = 0xFF3A;
constexpr char16_t kFullwidthDelta = 0x20;

constexpr std::array<char16_t, kLowerCaseTableSize> BuildLowerCaseTable()
{
    std::array<char16_t, kLowerCaseTableSize> table{};
    // Every unit starts as its own lower-case form, so gaps between runs need no entries.
    for (size_t i = 0; i < kLowerCaseTableSize; ++i)
        table[i] = static_cast<char16_t>(i);
    // The sum is taken in signed 32 bits because deltas can be negative: 0x0130 is 304, and 304 -
    // 199 gives 105, the unit of 'i'.
    for (const LowerCaseRun& run : kLowerCaseRuns)
        for (uint32_t unit = run.first; unit <= run.last; unit += run.stride)
            table[unit] = static_cast<char16_t>(static_cast<int32_t>(unit) + run.delta);
    return table;
}

constexpr std::array<char16_t, kLowerCaseTableSize> kLowerCaseTable = BuildLowerCaseTable();

// Samples a mapped capital, the multiplication sign in the gap between two Latin runs, and a
// title-case letter that must stay as it is.
static_assert(kLowerCaseTable[u'A'] == u'a' && kLowerCaseTable[0x00D7] == 0x00D7 &&
              kLowerCaseTable[0x01C5] == 0x01C5);

inline bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Feeds the UTF-16 units of one code point to the sink.
template <class Sink> inline bool ForEachUnit(uint32_t codePoint, Sink&& sink)
{
    if (codePoint > 0xFFFF)
    {
        // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same addition. For
        // U+1F600 the units are 0x7D + 0xD7C0 = 0xD83D and 0x200 | 0xDC00 = 0xDE00. A sink that
        // returns false for the first unit is not given the second.
        return sink(static_cast<char16_t>((codePoint >> 10) + 0xD7C0)) &&
               sink(static_cast<char16_t>((codePoint & 0x3FF) | 0xDC00));
    }
    return sink(static_cast<char16_t>(codePoint));
}
} // namespace

std::string StringUtils::Utf16ToUtf8(const char16_t* text, int32_t count)
{
    std::string result;
    if (text == nullptr)
        return result;
    size_t length = 0;
    // Any negative count, not just -1, means that the text ends at its first 0 unit. With a count
    // of zero or more, 0 units are ordinary text.
    if (count < 0)
        while (text[length] != 0)
            ++length;
    else
        length = static_cast<size_t>(count);
    return Utf16ToUtf8(std::u16string_view(text, length));
}

std::string StringUtils::Utf16ToUtf8(std::u16string_view text)
{
    std::string result;
    // Exact for ASCII text; the string grows by itself when units need two or three bytes.
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t unit = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the end of the
        // view falls through and is encoded alone. Utf8::Validate refuses such three-byte
        // surrogates, so that output does not convert back through Utf8ToUtf16.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            // 0xD83D and 0xDE00 give 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
            unit = (unit - 0xD800) * 0x400 + (text[i + 1] - 0xDC00) + 0x10000;
            ++i;
        }
        Utf8::Append(unit, result);
    }
    return result;
}

std::u16string StringUtils::Utf8ToUtf16(const char* bytes, size_t length)
{
    std::u16string result;
    if (bytes == nullptr)
        return result;
    const char* end = bytes + length;
    // A complete first pass, so a fault late in the input returns an empty result and not a
    // converted prefix. It also ensures that Decode, which takes no end pointer, only meets
    // complete sequences below.
    for (const char* p = bytes; p < end;)
        if (Utf8::Validate(p, end) != kUtf8Valid)
            return result;

    // Enough for any input, since no sequence yields more units than it has bytes: four bytes
    // become two units.
    result.reserve(length);
    for (const char* p = bytes; p < end;)
        ForEachUnit(Utf8::Decode(p),
                    [&](char16_t unit)
                    {
                        result.push_back(unit);
                        return true;
                    });
    return result;
}

char16_t StringUtils::ToLower(char16_t unit)
{
    if (unit < kLowerCaseTableSize)
        return kLowerCaseTable[unit];
    // The fullwidth capitals lie far above the table, so they are handled by arithmetic: 0xFF21
    // becomes 0xFF41.
    if (unit >= kFullwidthCapitalA && unit <= kFullwidthCapitalZ)
        return static_cast<char16_t>(unit + kFullwidthDelta);
    return unit;
}

bool StringUtils::CaseInsensitiveEquals(const char* a, const char* b)
{
    // Each text is decoded one code point at a time; a code point above U+FFFF yields two
    // units, the second of which waits here for the next comparison.
    char16_t pendingA[2];
    char16_t pendingB[2];
    int countA = 0, indexA = 0, countB = 0, indexB = 0;
    // Gives the next unit of one text, or false at its end. Decoding happens only once the pending
    // units are used up, so the second half of a surrogate pair is delivered before the text moves
    // on.
    auto next = [](const char*& text, char16_t* pending, int& count, int& index, char16_t& unit)
    {
        if (index < count)
        {
            unit = pending[index++];
            return true;
        }
        // Must come before Decode, which would return the terminator as a code point and step past
        // it.
        if (*text == 0)
            return false;
        count = 0;
        index = 0;
        ForEachUnit(Utf8::Decode(text),
                    [&](char16_t u)
                    {
                        pending[count++] = u;
                        return true;
                    });
        unit = pending[index++];
        return true;
    };

    for (;;)
    {
        char16_t unitA = 0, unitB = 0;
        bool hasA = next(a, pendingA, countA, indexA, unitA);
        bool hasB = next(b, pendingB, countB, indexB, unitB);
        // Equal only if both texts end in the same round: for "abc" and "abcd" the fourth round
        // has a unit on one side only, which gives false.
        if (!hasA || !hasB)
            return hasA == hasB;
        if (ToLower(unitA) != ToLower(unitB))
            return false;
    }
}

std::string StringUtils::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring call uses up the argument list it is given, so it works on a copy and leaves
    // args for the real formatting.
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string result;
    if (length > 0)
    {
        result.resize(static_cast<size_t>(length));
        // The extra byte is the string's own terminator position, where vsnprintf writes its
        // closing 0. Without it the last character would be cut off.
        if (vsnprintf(result.data(), result.size() + 1, format, args) != length)
            result.clear();
    }
    va_end(args);
    return result;
}

char* StringUtils::StringDuplicate(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(qorv::os::Memory::Allocate(size));
    if (copy != nullptr)
        memcpy(copy, text, size);
    return copy;
}

char16_t* StringUtils::StringNewUtf16(const char16_t* characters, size_t length)
{
    // Keeps (length + 1) * 2 from wrapping around: a length of SIZE_MAX / 2 would give a size of
    // 0, while the largest accepted length gives SIZE_MAX - 1.
    if (length >= SIZE_MAX / sizeof(char16_t))
        return nullptr;
    char16_t* copy = static_cast<char16_t*>(qorv::os::Memory::Allocate((length + 1) * sizeof(char16_t)));
    if (copy == nullptr)
        return nullptr;
    // With a length of 0 the source is not touched, so it may be null; the result is then just the
    // terminating unit.
    if (length != 0)
        memcpy(copy, characters, length * sizeof(char16_t));
    copy[length] = 0;
    return copy;
}

bool StringUtils::EndsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first because the subtraction would wrap around for a suffix longer than
    // the text. An empty suffix matches every text.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace qorv::utils
