/*
 * Turns the raw bytes of a language resource into UTF-16 and walks its bracketed entries.
 * DecodeLanguageText runs first and owns the resulting string. ReadEntries then calls ReadEntry
 * repeatedly, feeding each returned position back in as the next start, and ReadEntry finds its
 * brackets with IndexOfUnescaped and cuts the ends with Trim. Keys and values are views into the
 * decoded text, so that text must outlive them.
 */
#include "Managed/Skarrow/Services/LanguageText.h"
#include <cstdint>

namespace SkarrowText
{
namespace
{
constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}
} // namespace

std::u16string DecodeLanguageText(const char* text, size_t count)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    std::u16string result;
    // Enough for the whole result: a sequence of one to three bytes gives one unit and four bytes
    // give two, so the units never outnumber the bytes.
    result.reserve(count);
    size_t i = 0;
    while (i < count && bytes[i] != 0)
    {
        const uint8_t lead = bytes[i];
        if (lead < 0x80)
        {
            result.push_back(char16_t(lead));
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in (which excludes
        // overlong forms, surrogates and code points above U+10FFFF).
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;
        uint32_t point = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, point = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3, point = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4, point = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // Still zero for a stray continuation byte, 0xC0, 0xC1 and 0xF5 upwards. Just this one
        // byte is replaced, and decoding resumes at the next.
        if (length == 0)
        {
            result.push_back(kReplacement);
            ++i;
            continue;
        }
        // A sequence broken off after k good bytes is replaced by one U+FFFD for those k bytes.
        size_t taken = 1;
        for (; taken < length && i + taken < count; ++taken)
        {
            const uint8_t byte = bytes[i + taken];
            const bool good = taken == 1 ? byte >= low && byte <= high : IsContinuation(byte);
            if (!good)
                break;
            point = (point << 6) | (byte & 0x3F);
        }
        // Only the good bytes are skipped; the byte that broke the sequence is read again as a
        // lead. ED A0 80 thus gives three U+FFFD, since A0 is above the 0x9F allowed after ED.
        if (taken < length)
        {
            result.push_back(kReplacement);
            i += taken;
            continue;
        }
        if (point >= 0x10000)
        {
            // U+1F600 leaves 0xF600 here, whose upper ten bits give 0xD83D and lower ten 0xDE00.
            point -= 0x10000;
            result.push_back(char16_t(0xD800 + (point >> 10)));
            result.push_back(char16_t(0xDC00 + (point & 0x3FF)));
        }
        else
            result.push_back(char16_t(point));
        i += length;
    }
    return result;
}

size_t IndexOfUnescaped(std::u16string_view text, size_t start, char16_t character)
{
    // The character before `start` counts too, so a backslash just outside the searched part still
    // escapes.
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] == character && (i == 0 || text[i - 1] != u'\\'))
            return i;
    return std::u16string_view::npos;
}

std::u16string_view Trim(std::u16string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool ReadEntry(std::u16string_view text, size_t start, std::u16string_view& key, std::u16string_view& value,
               size_t& next)
{
    const size_t open = IndexOfUnescaped(text, start, u'[');
    if (open == std::u16string_view::npos)
        return false;
    const size_t close = IndexOfUnescaped(text, open + 1, u']');
    if (close == std::u16string_view::npos)
        return false;
    // In "[a] b [c] d" the brackets are at 0, 2 and 6, so the key is "a", the value "b" and `next`
    // 6. Backslashes stay in both texts.
    const size_t following = IndexOfUnescaped(text, close + 1, u'[');
    const size_t end = following == std::u16string_view::npos ? text.size() : following;
    key = Trim(text.substr(open + 1, close - open - 1));
    value = Trim(text.substr(close + 1, end - close - 1));
    next = end;
    return true;
}

void ReadEntries(std::u16string_view text,
                 const std::function<void(std::u16string_view key, std::u16string_view value)>& entry)
{
    size_t position = 0;
    std::u16string_view key, value;
    size_t next = 0;
    while (ReadEntry(text, position, key, value, next))
    {
        // The views are valid only as long as `text`; a callback that keeps them longer must copy.
        entry(key, value);
        if (next >= text.size())
            return;
        position = next;
    }
}
} // namespace SkarrowText
