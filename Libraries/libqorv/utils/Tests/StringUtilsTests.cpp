/*
 * Tests the lower-casing, comparison, formatting and copying of StringUtils, and the textual path
 * functions of PathUtils. Most tests run a table of inputs and expected results, and print the
 * failing input with the message.
 */
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/PathUtils.h"
#include "Libraries/libqorv/utils/StringUtils.h"

using namespace qorv::utils;

TEST(StringUtils, LowerCasesCapitalsOfTheCoveredScripts)
{
    struct Case
    {
        char16_t unit, lower;
    };
    // Many entries sit at the edge of a run or of the lookup table: 0x24CF is the last unit in the
    // table and 0x24D0 the first beyond it. 0x00D7 lies in the gap between two runs of capitals
    // and must not change.
    const Case cases[] = {
        {u'A', u'a'},     {u'Z', u'z'},     {u'a', u'a'},     {u'0', u'0'},     {0x00C0, 0x00E0},
        {0x00DE, 0x00FE}, {0x00D7, 0x00D7}, {0x00DF, 0x00DF}, // × and ß unchanged
        {0x0100, 0x0101}, {0x0178, 0x00FF}, {0x0130, u'i'},   {0x01C4, 0x01C6}, {0x01C5, 0x01C5},
        {0x01C8, 0x01C8}, // title-case digraphs unchanged
        {0x0391, 0x03B1}, {0x03A9, 0x03C9}, {0x03E2, 0x03E3}, {0x0410, 0x0430}, {0x042F, 0x044F},
        {0x0400, 0x0450}, {0x0531, 0x0561}, {0x10A0, 0x2D00}, {0x1E00, 0x1E01}, {0x1F08, 0x1F00},
        {0x2160, 0x2170}, {0x216F, 0x217F}, {0x24B6, 0x24D0}, {0x24CF, 0x24E9}, {0x24D0, 0x24D0},
        {0x13A0, 0x13A0}, {0xFF21, 0xFF41}, {0xFF3A, 0xFF5A}, {0xFF41, 0xFF41}, {0xFFFF, 0xFFFF},
        {0x3042, 0x3042},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lower, StringUtils::ToLower(c.unit)) << std::hex << static_cast<int>(c.unit);
}

TEST(StringUtils, ComparesUtf8NamesWithoutCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    // The literal with the sharp s is split because a hex escape takes in every hex digit that
    // follows, and the "e" is one. The two emoji in the unequal pair share the high surrogate
    // 0xD83D and differ only in the low one, 0xDE00 against 0xDE01, so both units have to be
    // compared.
    const Case cases[] = {
        {"System.Object", "system.object", true},
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", false}, // no folding into several characters
        {"\xC3\x84pfel", "\xC3\xA4PFEL", true},
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
         "\xD0\xBC\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", true},
        {"abc", "abcd", false},
        {"abcd", "abc", false},
        {"", "", true},
        {"\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80X", true},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81", false},
        {"a\xE2\x82", "A\xE2\x82", true}, // a cut sequence at the end compares as its bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, StringUtils::CaseInsensitiveEquals(c.a, c.b)) << c.a << " vs " << c.b;
}

TEST(StringUtils, FormatsAndCopiesThroughTheAllocationTable)
{
    EXPECT_EQ("Win32 Error message: 42 (x)", StringUtils::Printf("Win32 Error message: %d (%s)", 42, "x"));
    EXPECT_EQ("", StringUtils::Printf("%s", ""));
    // Long enough to show that the result is sized by measuring and not by a small fixed buffer.
    EXPECT_EQ(std::string(5000, 'w'), StringUtils::Printf("%s", std::string(5000, 'w').c_str()));

    char* copy = StringUtils::StringDuplicate("copied");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("copied", copy);
    qorv::os::Memory::Free(copy);
    EXPECT_EQ(nullptr, StringUtils::StringDuplicate(nullptr));

    const char16_t source[] = {u'a', u'b', u'c'};
    // The length is shorter than the source, so the third unit must be the terminator and not 'c'.
    char16_t* units = StringUtils::StringNewUtf16(source, 2);
    ASSERT_NE(nullptr, units);
    EXPECT_EQ(u'a', units[0]);
    EXPECT_EQ(u'b', units[1]);
    EXPECT_EQ(0, units[2]);
    qorv::os::Memory::Free(units);

    EXPECT_TRUE(StringUtils::EndsWith("mscorlib.dll", ".dll"));
    EXPECT_TRUE(StringUtils::EndsWith("x", ""));
    // The suffix is longer than the text, which must give false and not an exception from the
    // compare.
    EXPECT_FALSE(StringUtils::EndsWith("dll", ".dll"));
}

TEST(PathUtils, SplitsAndJoinsTextually)
{
    struct Case
    {
        const char* path;
        const char* basename;
        const char* directory;
    };
    // A trailing slash gives an empty basename, while an empty path gives "." as its basename and
    // an empty directory.
    const Case cases[] = {
        {"", ".", ""},       {"file", "file", "."}, {"/file", "file", "/"}, {"/a/b/c.txt", "c.txt", "/a/b"},
        {"a/b/", "", "a/b"}, {"/", "", "/"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.basename, PathUtils::Basename(c.path)) << c.path;
        EXPECT_EQ(c.directory, PathUtils::DirectoryName(c.path)) << c.path;
    }
    EXPECT_EQ("a/b", PathUtils::Combine("a", "b"));
    // Combine puts in its separator even after an existing one; nothing is normalized.
    EXPECT_EQ("a//b", PathUtils::Combine("a/", "b"));
}
