/*
 * Pins the platform's number and name, and the lookup from language numbers to two-letter codes.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Player/PlatformIdentity.h"

namespace
{
TEST(PlatformIdentity, RuntimePlatform)
{
    EXPECT_EQ(8, GetRuntimePlatform());
    EXPECT_STREQ("iPhonePlayer", GetRuntimePlatformString());
}

TEST(PlatformIdentity, SystemLanguageCodes)
{
    struct Case
    {
        int32_t language;
        const char* code;
    };
    const Case cases[] = {{0, "af"},  {6, "zh"},  {10, "en"}, {14, "fr"}, {15, "de"}, {22, "ja"}, {26, "no"},
                          {31, "hr"}, {34, "es"}, {39, "vi"}, {40, ""},   {41, ""},   {1000, ""}, {-1, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.code, SystemLanguageToCode(c.language)) << c.language;
    // Covers the entries that the case list leaves out: a code that is not two characters long
    // fails, with its index in the message.
    for (int32_t i = 0; i < kSystemLanguageCodeCount; ++i)
        EXPECT_EQ(2u, std::strlen(SystemLanguageToCode(i))) << i;
}
} // namespace
