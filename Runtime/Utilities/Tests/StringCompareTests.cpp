/*
 * Pins the results of text comparison, prefix and suffix tests, and in-place case conversion.
 * Where a result is a byte difference the exact value is checked, elsewhere only its sign or
 * whether it is zero. The cases centre on bytes above 127, on null and empty text, and on limits
 * that lie past the terminator.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Utilities/StringCompare.h"

namespace
{
// Reduces a comparison result to -1, 0 or 1, so that a check does not depend on its magnitude.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(StringCompare, CaseInsensitiveComparisonFoldsASCIIOnly)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected; // exact result
    };
    // When one text is a prefix of the other, the terminator takes part in the difference: "abc"
    // against "ab" gives 'c' - 0 = 99.
    const Case cases[] = {
        {"ABC", "abc", 0},
        {"a", "B", 'a' - 'b'},         // -1: compared lower-cased
        {"[", "A", '[' - 'a'},         // letters fold to lower case: '[' (91) sorts before 'A' (65 -> 97)
        {"\xC4", "\xE4", 0xC4 - 0xE4}, // bytes above 127 compare unchanged
        {"\xE4", "a", 0xE4 - 'a'},     // and unsigned
        {"abc", "ab", 'c'},
        {"", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrICmp(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(StringCompare, CaseSensitiveComparisonIsUnsigned)
{
    EXPECT_EQ(StrCmp("abc", "abc"), 0);
    EXPECT_LT(StrCmp("ABC", "abc"), 0);
    // Read as unsigned, 0x80 is 128 and sorts after 'a' (97); as a signed char it would be -128
    // and sort before it.
    EXPECT_GT(StrCmp("\x80", "a"), 0);
    EXPECT_EQ(Sign(StrCmp("ab", "abc")), -1);
    EXPECT_EQ(StrCmp(nullptr, ""), 0);
}

TEST(StringCompare, BoundedComparisonStopsAtLimitOrTerminator)
{
    EXPECT_EQ(StrNICmp("HELLO world", "hello there", 5), 0);
    // The space matches as the sixth character, so the seventh, 'w' against 't', decides.
    EXPECT_NE(StrNICmp("HELLO world", "hello there", 7), 0);
    EXPECT_EQ(StrNICmp("ab", "AB", 10), 0); // terminator in both before the limit
    EXPECT_EQ(StrNICmp("anything", "else", 0), 0);
}

TEST(StringCompare, PrefixesAndSuffixes)
{
    EXPECT_TRUE(BeginsWith("Assets/a.png", "Assets/"));
    EXPECT_FALSE(BeginsWith("assets/a.png", "Assets/"));
    EXPECT_TRUE(BeginsWithCaseInsensitive("assets/a.png", "ASSETS/"));
    EXPECT_TRUE(BeginsWith("x", ""));
    EXPECT_FALSE(BeginsWith("", "x"));

    const char* path = "image.PNG";
    const size_t length = std::strlen(path);
    EXPECT_FALSE(EndsWith(path, length, ".png", 4));
    EXPECT_TRUE(EndsWithCaseInsensitive(path, length, ".png", 4));
    EXPECT_TRUE(EndsWith(path, length, "", 0));
    EXPECT_FALSE(EndsWith("ng", 2, ".png", 4)); // suffix longer than the text
}

TEST(StringCompare, InPlaceCaseConversionLeavesOtherBytes)
{
    char text[] = "Mixed Case 123 \xC4";
    ToLowerASCIIInPlace(text);
    EXPECT_STREQ(text, "mixed case 123 \xC4");
    ToUpperASCIIInPlace(text);
    EXPECT_STREQ(text, "MIXED CASE 123 \xC4");
}
} // namespace
