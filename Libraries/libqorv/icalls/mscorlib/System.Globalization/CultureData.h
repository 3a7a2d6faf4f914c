#pragma once
// The culture tables behind System.Globalization.CultureInfo: the invariant culture and the
// cultures the game is localised for. Static, read-only data.
#include <cstdint>

namespace qorv::icalls::tables
{

// Names of a culture, in the order the culture object receives them.
enum CultureName
{
    kCultureName,
    kCulturePlatformName,
    kCultureEnglishName,
    kCultureDisplayName,
    kCultureNativeName,
    kCultureWindowsLanguage,
    kCultureIsoLanguage3,
    kCultureIsoLanguage2,
    kCultureTerritory,
    kCultureNameCount
};

struct CultureEntry
{
    uint16_t culture;
    uint16_t parent;
    // The culture itself for a specific culture; the usual specific culture for a neutral one.
    uint16_t specific;
    uint16_t region;
    const char* names[kCultureNameCount]; // UTF-8
    int32_t calendarData[4];              // calendar identifiers, 0 after the last
    int32_t textData[4];                  // ANSI, OEM, Mac code page and the list separator
    int16_t dateTimeIndex;                // -1: none
    int16_t numberIndex;                  // -1: none (neutral cultures)
};

struct DateTimeFormatEntry
{
    // AM, PM, date separator, time separator, short date, long date, short time, long time,
    // month and day, year and month, full date and time.
    const char* patterns[11];
    // Abbreviated day names (7), abbreviated month names (13), day names (7), month names (13),
    // every short date (14), long date (8), short time (11) and long time pattern (10); each list
    // ends at its first null.
    const char* abbreviatedDayNames[7];
    const char* abbreviatedMonthNames[13];
    const char* dayNames[7];
    const char* monthNames[13];
    const char* shortDatePatterns[14];
    const char* longDatePatterns[8];
    const char* shortTimePatterns[11];
    const char* longTimePatterns[10];
    uint8_t firstDayOfWeek;
    uint8_t calendarWeekRule;
};

struct NumberFormatEntry
{
    // Currency decimal and group separators, currency symbol, NaN, negative infinity, negative
    // sign, number decimal and group separators, percent decimal and group separators, percent,
    // per mille, positive infinity, positive sign.
    const char* symbols[14];
    // Currency decimal digits, negative and positive pattern; number decimal digits, negative
    // pattern; percent decimal digits, negative and positive pattern.
    int8_t values[8];
    // Currency, number and percent group sizes, each ended by -1.
    int32_t groupSizes[3][5];
};

// Sorted by culture identifier.
extern const CultureEntry kCultures[];
extern const int32_t kCultureCount;
// The name index: culture names in lower case (the form the callers look up), sorted byte-wise.
struct CultureNameKey
{
    const char* name;
    uint16_t entry;
};
extern const CultureNameKey kCultureNameIndex[];
extern const DateTimeFormatEntry kDateTimeFormats[];
extern const int32_t kDateTimeFormatCount;
extern const NumberFormatEntry kNumberFormats[];
extern const int32_t kNumberFormatCount;

// The entry of a culture identifier or of a lower-case culture name (UTF-8, compared byte-wise);
// null when absent.
const CultureEntry* FindCulture(uint16_t culture);
const CultureEntry* FindCulture(const char* name);

} // namespace qorv::icalls::tables
