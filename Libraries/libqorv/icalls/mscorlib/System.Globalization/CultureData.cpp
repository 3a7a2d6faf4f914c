// The culture tables: the invariant culture, English, German, French and Japanese with their
// specific cultures.
#include "Libraries/libqorv/icalls/mscorlib/System.Globalization/CultureData.h"
#include <algorithm>
#include <cstring>

namespace qorv::icalls::tables
{

namespace
{

// Holds the constant culture data and finds a culture by identifier or by name. The tables refer
// to each other by position: a culture row carries these constants as indexes into the date and
// number format tables, and the name index carries row numbers of the culture table. The constants
// must therefore follow the row order of both format tables. Both lookups are binary searches, so
// the culture rows must stay sorted by identifier and the name index by name. Inserting a culture
// shifts the rows after it, and their numbers in the name index have to change with them.
constexpr int16_t kInvariantFormat = 0, kEnUsFormat = 1, kEnGbFormat = 2, kDeDeFormat = 3, kFrFrFormat = 4,
                  kJaJpFormat = 5;

} // namespace

// Gregorian calendar (1) only; text data: ANSI, OEM and Mac code pages, list separator.
const CultureEntry kCultures[] = {
    {0x0007,
     0x007F,
     0x0407,
     0,
     {"de", "de", "German", "German", "Deutsch", "DEU", "deu", "de", ""},
     {1, 0},
     {1252, 850, 10000, ';'},
     kDeDeFormat,
     -1},
    {0x0009,
     0x007F,
     0x0409,
     0,
     {"en", "en", "English", "English", "English", "ENU", "eng", "en", ""},
     {1, 0},
     {1252, 437, 10000, ','},
     kEnUsFormat,
     -1},
    {0x000C,
     0x007F,
     0x040C,
     0,
     {"fr", "fr", "French", "French",
      "fran\xC3\xA7"
      "ais",
      "FRA", "fra", "fr", ""},
     {1, 0},
     {1252, 850, 10000, ';'},
     kFrFrFormat,
     -1},
    {0x0011,
     0x007F,
     0x0411,
     0,
     {"ja", "ja", "Japanese", "Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "JPN", "jpn", "ja", ""},
     {1, 0},
     {932, 932, 10001, ','},
     kJaJpFormat,
     -1},
    {0x007F,
     0x007F,
     0x007F,
     0,
     {"", "", "Invariant Language (Invariant Country)", "Invariant Language (Invariant Country)",
      "Invariant Language (Invariant Country)", "IVL", "IVL", "iv", ""},
     {1, 0},
     {1252, 437, 10000, ','},
     kInvariantFormat,
     kInvariantFormat},
    {0x0407,
     0x0007,
     0x0407,
     1,
     {"de-DE", "de_DE", "German (Germany)", "German (Germany)", "Deutsch (Deutschland)", "DEU", "deu", "de",
      "DE"},
     {1, 0},
     {1252, 850, 10000, ';'},
     kDeDeFormat,
     kDeDeFormat},
    {0x0409,
     0x0009,
     0x0409,
     2,
     {"en-US", "en_US", "English (United States)", "English (United States)", "English (United States)",
      "ENU", "eng", "en", "US"},
     {1, 0},
     {1252, 437, 10000, ','},
     kEnUsFormat,
     kEnUsFormat},
    {0x040C,
     0x000C,
     0x040C,
     3,
     {"fr-FR", "fr_FR", "French (France)", "French (France)",
      "fran\xC3\xA7"
      "ais (France)",
      "FRA", "fra", "fr", "FR"},
     {1, 0},
     {1252, 850, 10000, ';'},
     kFrFrFormat,
     kFrFrFormat},
    {0x0411,
     0x0011,
     0x0411,
     4,
     {"ja-JP", "ja_JP", "Japanese (Japan)", "Japanese (Japan)",
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E (\xE6\x97\xA5\xE6\x9C\xAC)", "JPN", "jpn", "ja", "JP"},
     {1, 0},
     {932, 932, 10001, ','},
     kJaJpFormat,
     kJaJpFormat},
    {0x0809,
     0x0009,
     0x0809,
     5,
     {"en-GB", "en_GB", "English (United Kingdom)", "English (United Kingdom)", "English (United Kingdom)",
      "ENG", "eng", "en", "GB"},
     {1, 0},
     {1252, 850, 10000, ','},
     kEnGbFormat,
     kEnGbFormat},
};
// Also serves as the length of the name index in the lookup by name, which is why the two tables
// must have equally many rows.
const int32_t kCultureCount = sizeof(kCultures) / sizeof(kCultures[0]);

// Sorted in strcmp order, with names in lower case; the number is the row in kCultures. That table
// is ordered by identifier, so the two orders differ: "en-gb" is the fifth name here but points to
// row 9, because 0x0809 is the highest identifier.
const CultureNameKey kCultureNameIndex[] = {
    {"", 4},      {"de", 0}, {"de-de", 5}, {"en", 1}, {"en-gb", 9},
    {"en-us", 6}, {"fr", 2}, {"fr-fr", 7}, {"ja", 3}, {"ja-jp", 8},
};
// Catches a culture added to only one of the tables. It compares just the row counts, so a wrong
// row number or a name out of order still compiles.
static_assert(sizeof(kCultureNameIndex) / sizeof(kCultureNameIndex[0]) ==
              sizeof(kCultures) / sizeof(kCultures[0]));

// The English names are macros because each expands to a braced initializer inside a row; the
// invariant, en-US and en-GB rows share them. The week starts with Sunday, and the German, French
// and Japanese rows keep that order too.
#define SKARROW_EN_DAYS_SHORT                                                                                \
    {                                                                                                        \
        "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"                                                      \
    }
#define SKARROW_EN_DAYS                                                                                      \
    {                                                                                                        \
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"                         \
    }
// Thirteen slots, not twelve: the library's month name arrays have a thirteenth element for
// calendars with a leap month. Rows that spell out their own months need it as well.
#define SKARROW_EN_MONTHS_SHORT                                                                              \
    {                                                                                                        \
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", ""               \
    }
#define SKARROW_EN_MONTHS                                                                                    \
    {                                                                                                        \
        "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",    \
            "November", "December", ""                                                                       \
    }

// Row order must match the format constants. In each row the pattern lists start with the row's
// own default for short date, long date, short time and long time, and the full pattern is the
// long date, a space and the long time; a change to one has to be made in both places. Text is
// UTF-8, and some literals are split after an escape, as in "d\xC3\xA9" "cembre", because a hex
// escape would otherwise swallow the following c and e as further digits.
const DateTimeFormatEntry kDateTimeFormats[] = {
    // Invariant.
    {{"AM", "PM", "/", ":", "MM/dd/yyyy", "dddd, dd MMMM yyyy", "HH:mm", "HH:mm:ss", "MMMM dd", "yyyy MMMM",
      "dddd, dd MMMM yyyy HH:mm:ss"},
     SKARROW_EN_DAYS_SHORT,
     SKARROW_EN_MONTHS_SHORT,
     SKARROW_EN_DAYS,
     SKARROW_EN_MONTHS,
     {"MM/dd/yyyy", "yyyy-MM-dd"},
     {"dddd, dd MMMM yyyy"},
     {"HH:mm", "hh:mm tt", "H:mm", "h:mm tt"},
     {"HH:mm:ss"},
     0,
     0},
    // en-US.
    {{"AM", "PM", "/", ":", "M/d/yyyy", "dddd, MMMM dd, yyyy", "h:mm tt", "h:mm:ss tt", "MMMM dd",
      "MMMM, yyyy", "dddd, MMMM dd, yyyy h:mm:ss tt"},
     SKARROW_EN_DAYS_SHORT,
     SKARROW_EN_MONTHS_SHORT,
     SKARROW_EN_DAYS,
     SKARROW_EN_MONTHS,
     {"M/d/yyyy", "M/d/yy", "MM/dd/yy", "MM/dd/yyyy", "yy/MM/dd", "yyyy-MM-dd", "dd-MMM-yy"},
     {"dddd, MMMM dd, yyyy", "MMMM dd, yyyy", "dddd, dd MMMM, yyyy", "dd MMMM, yyyy"},
     {"h:mm tt", "hh:mm tt", "H:mm", "HH:mm"},
     {"h:mm:ss tt", "hh:mm:ss tt", "H:mm:ss", "HH:mm:ss"},
     0,
     0},
    // en-GB.
    {{"AM", "PM", "/", ":", "dd/MM/yyyy", "dd MMMM yyyy", "HH:mm", "HH:mm:ss", "dd MMMM", "MMMM yyyy",
      "dd MMMM yyyy HH:mm:ss"},
     SKARROW_EN_DAYS_SHORT,
     SKARROW_EN_MONTHS_SHORT,
     SKARROW_EN_DAYS,
     SKARROW_EN_MONTHS,
     {"dd/MM/yyyy", "dd/MM/yy", "d/M/yy", "d.M.yy", "yyyy-MM-dd"},
     {"dd MMMM yyyy", "d MMMM yyyy"},
     {"HH:mm", "H:mm", "hh:mm tt", "h:mm tt"},
     {"HH:mm:ss", "H:mm:ss", "hh:mm:ss tt", "h:mm:ss tt"},
     1,
     2},
    // de-DE.
    {{"", "", ".", ":", "dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm", "HH:mm:ss", "dd MMMM", "MMMM yyyy",
      "dddd, d. MMMM yyyy HH:mm:ss"},
     {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
     {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez", ""},
     {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
     {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
      "November", "Dezember", ""},
     {"dd.MM.yyyy", "dd.MM.yy", "d.M.yy", "d.M.yyyy", "yyyy-MM-dd"},
     {"dddd, d. MMMM yyyy", "d. MMMM yyyy"},
     {"HH:mm", "H:mm"},
     {"HH:mm:ss", "H:mm:ss"},
     1,
     2},
    // fr-FR.
    {{"", "", "/", ":", "dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm", "HH:mm:ss", "d MMMM", "MMMM yyyy",
      "dddd d MMMM yyyy HH:mm:ss"},
     {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."},
     {"janv.", "f\xC3\xA9vr.", "mars", "avr.", "mai", "juin", "juil.", "ao\xC3\xBBt", "sept.", "oct.", "nov.",
      "d\xC3\xA9"
      "c.",
      ""},
     {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
     {"janvier", "f\xC3\xA9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xC3\xBBt", "septembre",
      "octobre", "novembre",
      "d\xC3\xA9"
      "cembre",
      ""},
     {"dd/MM/yyyy", "dd/MM/yy", "dd.MM.yy", "dd-MM-yy", "yyyy-MM-dd"},
     {"dddd d MMMM yyyy", "d MMM yy"},
     {"HH:mm", "HH' h 'mm", "H:mm"},
     {"HH:mm:ss", "H:mm:ss"},
     1,
     2},
    // ja-JP.
    {{"\xE5\x8D\x88\xE5\x89\x8D", "\xE5\x8D\x88\xE5\xBE\x8C", "/", ":", "yyyy/MM/dd",
      "yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5'", "H:mm", "H:mm:ss", "M'\xE6\x9C\x88'd'\xE6\x97\xA5'",
      "yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'", "yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5' H:mm:ss"},
     {"\xE6\x97\xA5", "\xE6\x9C\x88", "\xE7\x81\xAB", "\xE6\xB0\xB4", "\xE6\x9C\xA8", "\xE9\x87\x91",
      "\xE5\x9C\x9F"},
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", ""},
     {"\xE6\x97\xA5\xE6\x9B\x9C\xE6\x97\xA5", "\xE6\x9C\x88\xE6\x9B\x9C\xE6\x97\xA5",
      "\xE7\x81\xAB\xE6\x9B\x9C\xE6\x97\xA5", "\xE6\xB0\xB4\xE6\x9B\x9C\xE6\x97\xA5",
      "\xE6\x9C\xA8\xE6\x9B\x9C\xE6\x97\xA5", "\xE9\x87\x91\xE6\x9B\x9C\xE6\x97\xA5",
      "\xE5\x9C\x9F\xE6\x9B\x9C\xE6\x97\xA5"},
     {"1\xE6\x9C\x88", "2\xE6\x9C\x88", "3\xE6\x9C\x88", "4\xE6\x9C\x88", "5\xE6\x9C\x88", "6\xE6\x9C\x88",
      "7\xE6\x9C\x88", "8\xE6\x9C\x88", "9\xE6\x9C\x88", "10\xE6\x9C\x88", "11\xE6\x9C\x88", "12\xE6\x9C\x88",
      ""},
     {"yyyy/MM/dd", "yy/MM/dd", "yyyy-MM-dd"},
     {"yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5'"},
     {"H:mm", "HH:mm", "tt h:mm"},
     {"H:mm:ss", "HH:mm:ss"},
     0,
     0},
};
// Computed from the table, so it follows when a row is added. A format index in a culture row must
// be below it or -1, the value neutral cultures such as "de" have in one of their two.
const int32_t kDateTimeFormatCount = sizeof(kDateTimeFormats) / sizeof(kDateTimeFormats[0]);

#undef SKARROW_EN_DAYS_SHORT
#undef SKARROW_EN_DAYS
#undef SKARROW_EN_MONTHS_SHORT
#undef SKARROW_EN_MONTHS

// Rows follow the same order as the date formats, since one set of constants indexes both tables.
// The decimal and group separators appear three times in a row, so a change to a culture's
// separators has to be made in all three. German swaps the English pair, writing 1.234,5 for
// 1,234.5, and French groups with a no-break space (C2 A0 in UTF-8), not an ordinary one.
const NumberFormatEntry kNumberFormats[] = {
    // Invariant.
    {{".", ",", "\xC2\xA4", "NaN", "-Infinity", "-", ".", ",", ".", ",", "%", "\xE2\x80\xB0", "Infinity",
      "+"},
     {2, 0, 0, 2, 1, 2, 0, 0},
     {{3, -1}, {3, -1}, {3, -1}}},
    // en-US.
    {{".", ",", "$", "NaN", "-Infinity", "-", ".", ",", ".", ",", "%", "\xE2\x80\xB0", "Infinity", "+"},
     {2, 0, 0, 2, 1, 2, 0, 0},
     {{3, -1}, {3, -1}, {3, -1}}},
    // en-GB.
    {{".", ",", "\xC2\xA3", "NaN", "-Infinity", "-", ".", ",", ".", ",", "%", "\xE2\x80\xB0", "Infinity",
      "+"},
     {2, 1, 0, 2, 1, 2, 0, 0},
     {{3, -1}, {3, -1}, {3, -1}}},
    // de-DE.
    {{",", ".", "\xE2\x82\xAC", "NaN", "-unendlich", "-", ",", ".", ",", ".", "%", "\xE2\x80\xB0",
      "+unendlich", "+"},
     {2, 8, 3, 2, 1, 2, 0, 0},
     {{3, -1}, {3, -1}, {3, -1}}},
    // fr-FR.
    {{",", "\xC2\xA0", "\xE2\x82\xAC", "Non Num\xC3\xA9rique", "-Infini", "-", ",", "\xC2\xA0", ",",
      "\xC2\xA0", "%", "\xE2\x80\xB0", "+Infini", "+"},
     {2, 8, 3, 2, 1, 2, 0, 0},
     {{3, -1}, {3, -1}, {3, -1}}},
    // ja-JP.
    {{".", ",", "\xC2\xA5", "NaN", "-Infinity", "-", ".", ",", ".", ",", "%", "\xE2\x80\xB0", "Infinity",
      "+"},
     {0, 1, 0, 2, 1, 2, 0, 0},
     {{3, -1}, {3, -1}, {3, -1}}},
};
const int32_t kNumberFormatCount = sizeof(kNumberFormats) / sizeof(kNumberFormats[0]);

// Answers a pointer into the constant table, valid for the whole run and not to be freed, or null
// for an identifier the table does not hold.
const CultureEntry* FindCulture(uint16_t culture)
{
    const CultureEntry* end = kCultures + kCultureCount;
    const CultureEntry* found = std::lower_bound(
        kCultures, end, culture, [](const CultureEntry& entry, uint16_t id) { return entry.culture < id; });
    // The search stops at the first row that is not below the wanted identifier, which need not be
    // equal: 0x0410 stops at 0x0411 and must answer null. Anything above 0x0809 gives `end`, which
    // must not be read, so that test comes first.
    return found != end && found->culture == culture ? found : nullptr;
}

// The comparison is by byte, so the caller must pass the name already in lower case: "de-DE" stops
// at "de-de", fails the equality test and gives null. The underscore forms stored in the culture
// rows are not found either. `name` must not be null, as it goes straight to strcmp.
const CultureEntry* FindCulture(const char* name)
{
    const CultureNameKey* end = kCultureNameIndex + kCultureCount;
    const CultureNameKey* found = std::lower_bound(kCultureNameIndex, end, name,
                                                   [](const CultureNameKey& key, const char* wanted)
                                                   { return std::strcmp(key.name, wanted) < 0; });
    // The matched key gives only a row number; "fr-fr" holds 7, and row 7 of kCultures is the
    // entry for 0x040C.
    return found != end && std::strcmp(found->name, name) == 0 ? &kCultures[found->entry] : nullptr;
}

} // namespace qorv::icalls::tables
