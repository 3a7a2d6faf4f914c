#pragma once
// The mediation network's text rules as plain functions: the system version that supports it and
// the exact availability word of the bridge's messages.
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace supersonicrules
{
// The base library's non-throwing integer parse: optional blanks around an optional sign and
// decimal digits, within the 32-bit range; nothing else.
inline std::optional<int32_t> ParseInt32(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-'))
        negative = text[begin++] == '-';
    if (begin == end)
        return std::nullopt;
    int64_t value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return int32_t(value);
}

// The iPhone system versions the network supports: the major version (the text before the first
// '.') from 8 on; a major version that is no number counts as supported.
inline bool SupportsSystemVersion(const std::string& version)
{
    const std::optional<int32_t> major = ParseInt32(std::string_view(version).substr(0, version.find('.')));
    return !major || *major >= 8;
}

// Whether the text is the word exactly (case and every character); a null text is no word.
inline bool IsWord(const char16_t* text, int32_t length, std::u16string_view word)
{
    return text != nullptr && std::u16string_view(text, size_t(length)) == word;
}
} // namespace supersonicrules
