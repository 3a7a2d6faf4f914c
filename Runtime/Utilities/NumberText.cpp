#include "Runtime/Utilities/NumberText.h"
#include <bit>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace
{
// Number texts are printed into a 255-byte buffer; every format here fits.
constexpr size_t kNumberBufferSize = 255;

template <class T> EngineString PrintInteger(T value)
{
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return EngineString(buffer, size_t(result.ptr - buffer));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What one pass over a number's text finds: its digits as one integer (meaningful for up to 19
// digits), the power of ten of its last digit, and whether the pass took the whole text.
struct DecimalScan
{
    uint64_t significand = 0;
    int digits = 0;
    int exponent = 0;
    bool negative = false;
    bool integer = true;   // no fraction and no exponent
    bool complete = false; // the whole text, with an exponent of 1 to 4 digits when there is one
};

// Four or eight bytes as a little-endian word.
template <class Word> Word LoadLittleEndian(const char* p)
{
    Word word;
    std::memcpy(&word, p, sizeof(word));
    if constexpr (std::endian::native == std::endian::big)
        word = sizeof(Word) == 8 ? Word(__builtin_bswap64(word)) : Word(__builtin_bswap32(uint32_t(word)));
    return word;
}

// Whether all bytes of the word are ASCII digits: each byte's high half is 3, and stays 3 when 6
// is added (a carry out of a byte only happens from a byte that is no digit, which fails anyway).
template <class Word> bool AreAllDigits(Word word)
{
    constexpr Word kHigh = Word(0xF0F0F0F0F0F0F0F0ull);
    constexpr Word kSix = Word(0x0606060606060606ull);
    constexpr Word kThrees = Word(0x3333333333333333ull);
    return ((word & kHigh) | (((word + kSix) & kHigh) >> 4)) == kThrees;
}

// The value of four or eight ASCII digits, the first in the lowest byte: digits are combined in
// pairs, then quadruples, by multiplication instead of one dependent step of value * 10 + digit each.
uint32_t FourDigitsValue(uint32_t word)
{
    word -= 0x30303030u;
    word = (word * 10) + (word >> 8);
    return (word & 0xFF) * 100 + ((word >> 16) & 0xFF);
}
uint32_t EightDigitsValue(uint64_t word)
{
    word -= 0x3030303030303030ull;
    word = (word * 10) + (word >> 8);
    word = (((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
    return uint32_t(word);
}

// Appends the run of digits at p to the significand (modulo 2^64, as one digit at a time would)
// and counts them; returns where the run ends.
[[gnu::always_inline]] inline const char* AccumulateDigits(const char* p, const char* last,
                                                           uint64_t& significand, int& digits)
{
    const char* const start = p;
    uint64_t value = significand;
    while (last - p >= 8)
    {
        const uint64_t word = LoadLittleEndian<uint64_t>(p);
        if (!AreAllDigits(word))
            break;
        value = value * 100000000u + EightDigitsValue(word);
        p += 8;
    }
    if (last - p >= 4)
    {
        const uint32_t word = LoadLittleEndian<uint32_t>(p);
        if (AreAllDigits(word))
        {
            value = value * 10000u + FourDigitsValue(word);
            p += 4;
        }
    }
    for (; p != last && IsDigit(*p); ++p)
        value = value * 10 + uint64_t(*p - '0');
    significand = value;
    digits += int(p - start);
    return p;
}

// Locals, not the struct, hold the running values: the text's chars may alias anything, so stores
// through `scan` would be reloaded on every digit.
[[gnu::always_inline]] inline void ScanDecimal(const char* p, const char* last, DecimalScan& scan)
{
    const bool negative = *p == '-';
    if (negative)
        ++p;
    uint64_t significand = 0;
    int digits = 0;
    int exponent = 0;
    bool integer = true;
    bool complete = false;
    p = AccumulateDigits(p, last, significand, digits);
    if (p != last && *p == '.')
    {
        integer = false;
        const int before = digits;
        p = AccumulateDigits(p + 1, last, significand, digits);
        exponent -= digits - before;
    }
    if (p != last && (*p == 'e' || *p == 'E'))
    {
        integer = false;
        ++p;
        const bool negativeExponent = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+'))
            ++p;
        int written = 0;
        int exponentDigits = 0;
        for (; p != last && IsDigit(*p) && exponentDigits <= 4; ++p, ++exponentDigits)
            written = written * 10 + (*p - '0');
        exponent += negativeExponent ? -written : written;
        complete = p == last && exponentDigits >= 1 && exponentDigits <= 4;
    }
    else
        complete = p == last;
    scan.significand = significand;
    scan.digits = digits;
    scan.exponent = exponent;
    scan.negative = negative;
    scan.integer = integer;
    scan.complete = complete;
}

// The nearest double when one exact operation gives it: at most 19 digits whose value is at most
// 2^53, scaled by a power of ten that a double holds exactly (10^0 to 10^22), so the result is
// correctly rounded. False for every other number, which then goes to std::from_chars.
[[gnu::always_inline]] inline bool ExactDecimal(const DecimalScan& scan, double& value)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!scan.complete || scan.digits > 19 || scan.significand > (uint64_t(1) << 53) || scan.exponent < -22 ||
        scan.exponent > 22)
        return false;
    double result = double(scan.significand);
    result = scan.exponent < 0 ? result / kPowersOfTen[-scan.exponent] : result * kPowersOfTen[scan.exponent];
    value = scan.negative ? -result : result;
    return true;
}

// The power of ten of a number's leading digit plus its written exponent (saturated far beyond
// any double's range), for a text that std::from_chars found out of range: negative for numbers
// below 1. The text is known to be a number with at least one non-zero digit.
int64_t ScientificExponent(const char* p, const char* last)
{
    constexpr int64_t kSaturated = int64_t(1) << 40;
    if (p != last && *p == '-')
        ++p;
    int64_t exponent = 0;
    bool leading = false;
    for (; p != last && IsDigit(*p); ++p)
    {
        if (leading)
            exponent += exponent < kSaturated ? 1 : 0;
        else if (*p != '0')
            leading = true;
    }
    if (p != last && *p == '.')
    {
        for (++p; p != last && IsDigit(*p); ++p)
        {
            if (leading)
                break;
            exponent -= exponent > -kSaturated ? 1 : 0;
            leading = *p != '0';
        }
        while (p != last && IsDigit(*p))
            ++p;
    }
    if (p != last && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const bool negative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+'))
            ++p;
        int64_t written = 0;
        for (; p != last && IsDigit(*p); ++p)
            written = written < kSaturated ? written * 10 + (*p - '0') : written;
        exponent += negative ? -written : written;
    }
    return exponent;
}
} // namespace

int32_t StringToInt(const char* text)
{
    if (text == nullptr)
        return 0;
    // long is 64-bit here: saturate as a 32-bit strtol would.
    const long value = std::strtol(text, nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

uint64_t StringToUInt64(const char* text)
{
    if (text == nullptr)
        return 0;
    return std::strtoull(text, nullptr, 10);
}

EngineString IntToString(int32_t value)
{
    return PrintInteger(value);
}

EngineString UIntToString(uint32_t value)
{
    return PrintInteger(value);
}

EngineString Int64ToString(int64_t value)
{
    return PrintInteger(value);
}

EngineString UInt64ToString(uint64_t value)
{
    return PrintInteger(value);
}

EngineString DoubleToString(double value)
{
    // "%f" of a huge double has up to 309 integer digits: print into a buffer that holds them and
    // cut at the 254 characters of the number buffer. Fixed notation with six decimals is exact,
    // like the C library's, and NaN and the infinities are "nan", "-nan", "inf" and "-inf" in both.
    char buffer[512];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    size_t length = size_t(result.ptr - buffer);
    if (length >= kNumberBufferSize)
        length = kNumberBufferSize - 1;
    return EngineString(buffer, length);
}

namespace
{
bool HasDecimalSyntaxStart(const char* first, const char* last)
{
    return first != last && (IsDigit(*first) || (*first == '-' && last - first >= 2 && IsDigit(first[1])));
}

// The nearest double by std::from_chars, with numbers below the smallest double as zeros.
bool LibraryDecimalToDouble(const char* first, const char* last, double& value)
{
    double parsed = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ptr != last || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
        return false;
    if (result.ec == std::errc::result_out_of_range)
    {
        if (ScientificExponent(first, last) >= 0)
            return false;
        parsed = *first == '-' ? -0.0 : 0.0;
    }
    value = parsed;
    return true;
}
} // namespace

bool DecimalTextToDouble(const char* first, const char* last, double& value)
{
    // No leading '+', "inf", "nan", hexadecimal or leading point.
    if (!HasDecimalSyntaxStart(first, last))
        return false;
    DecimalScan scan;
    ScanDecimal(first, last, scan);
    return ExactDecimal(scan, value) || LibraryDecimalToDouble(first, last, value);
}

bool ReadDecimalNumber(const char* first, const char* last, DecimalNumber& number)
{
    if (!HasDecimalSyntaxStart(first, last))
        return false;
    DecimalScan scan;
    ScanDecimal(first, last, scan);
    if (scan.integer && scan.complete)
    {
        if (scan.digits <= 19 && !scan.negative)
        {
            number.kind = DecimalNumber::kUnsigned;
            number.unsignedValue = scan.significand;
            return true;
        }
        if (scan.digits <= 19 && scan.significand <= uint64_t(1) << 63)
        {
            number.kind = DecimalNumber::kNegative;
            number.signedValue = int64_t(0 - scan.significand);
            return true;
        }
        // Longer integers (leading zeros, or 20 digits) that still fit.
        if (scan.negative)
        {
            int64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc())
            {
                number.kind = DecimalNumber::kNegative;
                number.signedValue = value;
                return true;
            }
        }
        else
        {
            uint64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc())
            {
                number.kind = DecimalNumber::kUnsigned;
                number.unsignedValue = value;
                return true;
            }
        }
    }
    number.kind = DecimalNumber::kDouble;
    return ExactDecimal(scan, number.doubleValue) || LibraryDecimalToDouble(first, last, number.doubleValue);
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (text == nullptr)
        return 0.0f;
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    bool anyDigit = false;
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + double(*p - '0');
        anyDigit = true;
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        double factor = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += double(*p - '0') * factor;
            factor /= 10.0;
            anyDigit = true;
            ++p;
        }
    }
    if (!anyDigit)
        return 0.0f;
    if (consumed != nullptr)
        *consumed = int(p - text);
    return float(negative ? -value : value);
}

void FormatBytes(int64_t count, EngineString& text)
{
    char buffer[kNumberBufferSize];
    if (count < 0)
        std::snprintf(buffer, sizeof(buffer), "Unknown");
    else if (count < 512)
        std::snprintf(buffer, sizeof(buffer), "%lld B", static_cast<long long>(count));
    else if (count < (int64_t(1) << 19))
        std::snprintf(buffer, sizeof(buffer), "%01.1f KB", double(count) / 1024.0);
    else if (count < (int64_t(1) << 29))
        std::snprintf(buffer, sizeof(buffer), "%01.1f MB", double(count >> 10) / 1024.0);
    else
        std::snprintf(buffer, sizeof(buffer), "%01.2f GB", double(count >> 20) / 1024.0);
    text.assign(buffer);
}

EngineString FormatBytes(int64_t count)
{
    EngineString text;
    FormatBytes(count, text);
    return text;
}
