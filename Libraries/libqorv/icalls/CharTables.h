#pragma once
// The character tables of the Char calls, generated at build time from the Unicode character
// database (tables/CharTableGenerator.cpp): never kept in the repository.
//
// - kCategoryData: the general category of each code point below kCategoryEntries, numbered as
//   System.Globalization.UnicodeCategory (29: not assigned).
// - kNumericData: for each code point below kNumericEntries the index of its numeric value in
//   kNumericValues (ascending, kNumericValueCount of them), or kNotNumeric.
// - kToLowerLow / kToUpperLow: the simple case mapping of U+0000 up to their entry counts;
//   kToLowerHigh / kToUpperHigh: of U+FF21 to U+FFFF. Other characters map to themselves.
#include <cstdint>

namespace qorv::icalls::tables
{

constexpr uint32_t kCategoryEntries = 71680;
constexpr uint32_t kNumericEntries = 12944;
constexpr uint32_t kLowerLowEntries = 9424;
constexpr uint32_t kUpperLowEntries = 9450;
constexpr uint32_t kHighStart = 0xFF21;
constexpr uint32_t kHighEntries = 223;
constexpr uint8_t kNotNumeric = 0xFF;
constexpr uint8_t kUnassignedCategory = 29;

extern const uint8_t kCategoryData[kCategoryEntries];
extern const uint8_t kNumericData[kNumericEntries];
extern const uint32_t kNumericValueCount;
extern const double kNumericValues[];
extern const uint16_t kToLowerLow[kLowerLowEntries];
extern const uint16_t kToLowerHigh[kHighEntries];
extern const uint16_t kToUpperLow[kUpperLowEntries];
extern const uint16_t kToUpperHigh[kHighEntries];

inline char16_t ToLower(char16_t c)
{
    if (c < kLowerLowEntries)
        return kToLowerLow[c];
    if (c >= kHighStart)
        return kToLowerHigh[c - kHighStart];
    return c;
}

inline char16_t ToUpper(char16_t c)
{
    if (c < kUpperLowEntries)
        return kToUpperLow[c];
    if (c >= kHighStart)
        return kToUpperHigh[c - kHighStart];
    return c;
}

inline uint8_t CategoryOf(char16_t c)
{
    return kCategoryData[c];
}

} // namespace qorv::icalls::tables
