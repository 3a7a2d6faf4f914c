/*
 * Maps a locale name or language tag to a number through two fixed prefix tables. The environment
 * is reduced to a dash-separated tag, which is matched against the longer Chinese prefixes and
 * then by its first two letters. The tag is read afresh for each caller that asks for it, while
 * the number is kept from the first request, so a later change of the environment shows in the tag
 * but not in the number.
 */
#include "Platform/Device/SystemLanguage.h"
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct LanguagePrefix
{
    const char* prefix;
    int32_t code;
};

// Compared over the prefix's length, before the two-letter table.
constexpr LanguagePrefix kChinesePrefixes[] = {
    {"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 41}};

// Codes may share a number: "he" and "iw" both give 17, "hr" and "sr" both give 31. No code is
// listed twice, so the order of the entries does not affect the result.
constexpr LanguagePrefix kTwoLetterCodes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31},
    {"cs", 7},  {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
    {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20},
    {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27},
    {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35},
    {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39}};

// The first preferred language of the environment as a tag with "-" between its parts; empty when
// none is set.
std::string PreferredLanguageTag()
{
    const char* const variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : variables)
    {
        const char* value = getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        // Cuts at the colon of a list, the dot of an encoding or the @ of a modifier:
        // "pt_BR.UTF-8" leaves "pt_BR" and "de:en" leaves "de".
        std::string tag(value, strcspn(value, ":.@"));
        // Tested after the cut, so "C.UTF-8" is passed over as well and the next variable gets its
        // turn.
        if (tag.empty() || tag == "C" || tag == "POSIX")
            continue;
        for (char& c : tag)
            c = c == '_' ? '-' : c;
        return tag;
    }
    return std::string();
}
} // namespace

std::string DevicePreferredLanguage()
{
    return PreferredLanguageTag();
}

int32_t SystemLanguageFromTag(const char* tag)
{
    if (tag == nullptr)
        return kSystemLanguageUnknown;
    std::string text(tag);
    for (char& c : text)
        c = c == '_' ? '-' : c;
    for (const LanguagePrefix& entry : kChinesePrefixes)
    {
        // compare() stops at the end of a short text, so plain "zh" matches none of these and goes
        // on to the table, as does "zh-CN"; both give 6.
        if (text.compare(0, strlen(entry.prefix), entry.prefix) == 0)
            return entry.code;
    }
    if (text.size() < 2)
        return kSystemLanguageUnknown;
    for (const LanguagePrefix& entry : kTwoLetterCodes)
    {
        // Only two characters are compared, letter case included: "de-AT" gives 15, and "klingon"
        // is looked up as "kl" and gives 42.
        if (text.compare(0, 2, entry.prefix) == 0)
            return entry.code;
    }
    return kSystemLanguageUnknown;
}

int32_t GetSystemLanguage()
{
    static const int32_t language = SystemLanguageFromTag(PreferredLanguageTag().c_str());
    return language;
}
