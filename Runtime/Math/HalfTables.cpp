#include "Runtime/Math/Internal/HalfTables.h"
#include "Runtime/Math/HalfConversion.h"

#include <cstring>

namespace
{
// u = e - 127, the unbiased exponent.
constexpr uint16_t BaseForExponent(int e)
{
    const int u = e - 127;
    if (u < -24)
        return 0;
    if (u < -14)
        return static_cast<uint16_t>(0x0400 >> (-u - 14)); // subnormal halves
    if (u <= 15)
        return static_cast<uint16_t>((u + 15) << 10);
    return 0x7C00; // overflow, infinity and NaN
}

constexpr uint8_t ShiftForExponent(int e)
{
    const int u = e - 127;
    if (u < -24)
        return 24;
    if (u < -14)
        return static_cast<uint8_t>(-u - 1);
    if (u <= 15)
        return 13;
    if (u < 128)
        return 24;
    return 13; // infinity and NaN keep their top mantissa bits
}

template <class T, T (*kEntry)(int)> constexpr std::array<T, 256> BuildTable()
{
    std::array<T, 256> table{};
    for (int e = 0; e < 256; ++e)
        table[e] = kEntry(e);
    return table;
}
} // namespace

extern constexpr std::array<uint16_t, 256> HalfBaseTable = BuildTable<uint16_t, BaseForExponent>();
extern constexpr std::array<uint8_t, 256> HalfShiftTable = BuildTable<uint8_t, ShiftForExponent>();

uint16_t FloatToHalfTruncated(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    uint32_t half = HalfBaseTable[exponent] + (mantissa >> HalfShiftTable[exponent]);
    // A NaN whose payload lives only in the dropped bits would read as infinity.
    if (exponent == 255 && mantissa != 0 && half == 0x7C00u)
        half |= 0x200u;
    return static_cast<uint16_t>(sign | half);
}
