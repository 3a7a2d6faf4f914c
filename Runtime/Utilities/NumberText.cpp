#include "Runtime/Utilities/NumberText.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
// Number texts are printed into a 255-byte buffer; every format here fits.
constexpr size_t kNumberBufferSize = 255;

template <class T> EngineString PrintNumber(const char* format, T value)
{
    char buffer[kNumberBufferSize];
    int length = std::snprintf(buffer, sizeof(buffer), format, value);
    if (length < 0)
        length = 0;
    if (size_t(length) >= sizeof(buffer))
        length = int(sizeof(buffer) - 1);
    return EngineString(buffer, size_t(length));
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
    return PrintNumber("%i", int(value));
}

EngineString UIntToString(uint32_t value)
{
    return PrintNumber("%u", unsigned(value));
}

EngineString Int64ToString(int64_t value)
{
    return PrintNumber("%lli", static_cast<long long>(value));
}

EngineString UInt64ToString(uint64_t value)
{
    return PrintNumber("%llu", static_cast<unsigned long long>(value));
}

EngineString DoubleToString(double value)
{
    // "%f" of a huge double has up to 309 integer digits: print into a buffer that holds them and
    // cut at the 254 characters of the number buffer.
    char buffer[512];
    int length = std::snprintf(buffer, sizeof(buffer), "%f", value);
    if (length < 0)
        length = 0;
    if (size_t(length) >= kNumberBufferSize)
        length = int(kNumberBufferSize - 1);
    return EngineString(buffer, size_t(length));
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
