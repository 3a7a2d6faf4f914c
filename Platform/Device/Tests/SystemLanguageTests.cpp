#include <gtest/gtest.h>
#include "Platform/Device/SystemLanguage.h"

// The Chinese script and region prefixes come before the two-letter table; either separator is
// read; anything else is unknown.
TEST(SystemLanguage, TagsMapToTheEnginesLanguageCodes)
{
    const struct
    {
        const char* tag;
        int32_t code;
    } cases[] = {{"en", 10},      {"en-GB", 10}, {"de_AT", 15}, {"zh-Hans-CN", 40},
                 {"zh-Hant", 41}, {"zh_TW", 41}, {"zh-HK", 41}, {"zh-CN", 6},
                 {"iw", 17},      {"nb-NO", 26}, {"hr", 31},    {"sr", 31},
                 {"pt_BR", 28},   {"x", 42},     {"", 42},      {"klingon", 42}};
    for (const auto& c : cases)
        EXPECT_EQ(SystemLanguageFromTag(c.tag), c.code) << c.tag;
    EXPECT_EQ(SystemLanguageFromTag(nullptr), kSystemLanguageUnknown);
}
