/*
 * Converts floats to halves and back. Expansion reads a 65536-entry table that HalfToFloatBits
 * fills at compile time. FloatToHalf indexes a second table by the float's top nine bits, then
 * rounds and adds the mantissa. An entry of 0 sends the value to FloatToHalfSlow, which handles
 * subnormals, overflow, infinities and NaNs.
 */
#include "Runtime/Math/HalfConversion.h"

#include <array>
#include <cstring>

namespace
{
constexpr uint32_t HalfToFloatBits(uint32_t half)
{
    const uint32_t sign = (half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    if (exponent == 31)
        return sign | 0x7F800000u | (mantissa << 13);
    if (exponent != 0)
        return sign | ((exponent + 112) << 23) | (mantissa << 13);
    if (mantissa == 0)
        return sign;
    // Subnormal: normalise m * 2^-24 into a float.
    uint32_t floatExponent = 113;
    // Ends because mantissa is non-zero here. For half 0x0001 it shifts ten times, so
    // floatExponent is 113 - 10 = 103, which is 2^-24.
    while ((mantissa & 0x400u) == 0)
    {
        mantissa <<= 1;
        --floatExponent;
    }
    return sign | (floatExponent << 23) | ((mantissa & 0x3FFu) << 13);
}

constexpr std::array<uint32_t, 65536> BuildHalfToFloatTable()
{
    std::array<uint32_t, 65536> table{};
    for (uint32_t h = 0; h < 65536; ++h)
        table[h] = HalfToFloatBits(h);
    return table;
}

// Indexed by the float's sign and exponent (its top 9 bits): the half's sign and exponent bits
// for float exponents 113..141, 0 (slow path) elsewhere.
constexpr std::array<uint16_t, 512> BuildExponentTable()
{
    std::array<uint16_t, 512> table{};
    // Exponent 113 maps to half exponent 1 and 141 to 29. No filled entry is 0, and a rounding
    // carry reaches at most 30, which is still finite.
    for (uint32_t e = 113; e <= 141; ++e)
    {
        table[e] = static_cast<uint16_t>((e - 112) << 10);
        table[e + 256] = static_cast<uint16_t>(((e - 112) << 10) | 0x8000u);
    }
    return table;
}

constexpr std::array<uint32_t, 65536> kHalfToFloat = BuildHalfToFloatTable();
constexpr std::array<uint16_t, 512> kExponentTable = BuildExponentTable();
} // namespace

float HalfToFloat(uint16_t half)
{
    float value;
    std::memcpy(&value, &kHalfToFloat[half], sizeof(value));
    return value;
}

uint16_t FloatToHalfSlow(uint32_t bits)
{
    const uint32_t sign = (bits >> 16) & 0x8000u;
    int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFFu);
    uint32_t mantissa = bits & 0x7FFFFFu;

    if (exponent < 113)
    {
        if (exponent < 102)
            return 0;
        // The implicit leading one is restored before shifting. At exponent 102 and mantissa 0, h
        // is 0x1000, and bit 12 rounds it up to the smallest subnormal, 0x0001.
        const uint32_t h = (mantissa | 0x800000u) >> (113 - exponent);
        return static_cast<uint16_t>(sign | ((h >> 13) + ((h >> 12) & 1u)));
    }
    if (exponent == 255)
    {
        uint32_t halfMantissa = mantissa >> 13;
        // A NaN whose payload lives only in the dropped bits would read as infinity.
        if (mantissa != 0 && halfMantissa == 0)
            halfMantissa = 0x200u;
        return static_cast<uint16_t>(sign | 0x7C00u | halfMantissa);
    }
    // Bit 12 is the highest dropped bit. 65520 has exponent 142 and mantissa 0x7FF000: rounding
    // carries out, exponent becomes 143, and the result is infinity.
    if (mantissa & 0x1000u)
    {
        mantissa += 0x2000u;
        if (mantissa & 0x800000u)
        {
            mantissa = 0;
            ++exponent;
        }
    }
    const int32_t halfExponent = exponent - 112;
    if (halfExponent < 31)
        return static_cast<uint16_t>(sign | (uint32_t(halfExponent) << 10) | (mantissa >> 13));
    return static_cast<uint16_t>(sign | 0x7C00u);
}

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint16_t signAndExponent = kExponentTable[bits >> 23];
    if (signAndExponent == 0)
        return FloatToHalfSlow(bits);
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // A carry out of the rounded mantissa lands in the exponent field, as it should.
    return static_cast<uint16_t>(signAndExponent + ((mantissa + ((mantissa & 0x1000u) << 1)) >> 13));
}
