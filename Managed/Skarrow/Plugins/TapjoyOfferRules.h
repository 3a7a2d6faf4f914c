#pragma once
// The plain value rules of the offer-wall provider: the base library's 32-bit integer reading
// under the invariant culture, the filter's text comparison and the offers request's signature.
#include <cstdint>
#include <string>
#include <string_view>
#include "Runtime/Utilities/Digest.h"

namespace tapjoyrules
{
// int.Parse of the invariant culture: white space around, one optional sign, decimal digits only,
// within the 32-bit range. False leaves `value` as it is.
inline bool ParseInt32(std::string_view text, int32_t& value)
{
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t begin = 0, end = text.size();
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-'))
        negative = text[begin++] == '-';
    if (begin == end)
        return false;
    int64_t magnitude = 0;
    for (size_t i = begin; i < end; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX || signedValue < INT32_MIN)
        return false;
    value = int32_t(signedValue);
    return true;
}

// Equality ignoring letter case under the invariant culture, for the texts the filter compares
// (letters outside ASCII compare as they are).
inline bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The text signed: the four request values and the configured secret, separated by ':'.
inline std::string SignatureInput(const std::string& appId, const std::string& textB, const std::string& epoch,
                                  const std::string& sdkKey, const std::string& secret)
{
    return appId + ":" + textB + ":" + epoch + ":" + sdkKey + ":" + secret;
}

// The SHA-256 digest of the UTF-8 text as 64 hexadecimal digits with upper-case letters.
inline std::string SignatureHex(const std::string& input)
{
    uint8_t digest[kSHA256DigestSize];
    ComputeSHA256(input.data(), input.size(), digest);
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (uint8_t byte : digest)
    {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}
} // namespace tapjoyrules
