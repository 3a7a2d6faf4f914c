/*
 * Checks the splitting, trimming and joining helpers by comparing their results with literal
 * strings. Split turns engine strings into standard ones so that whole lists can be compared and
 * printed on failure.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Utilities/StringBuilding.h"

namespace
{
std::vector<std::string> Split(const char* text, char separator, size_t maxPieces)
{
    dynamic_array<EngineString> pieces(kMemTest);
    SplitString(EngineString(text), separator, pieces, maxPieces);
    std::vector<std::string> result;
    for (const EngineString& piece : pieces)
        result.emplace_back(piece.c_str());
    return result;
}

using Pieces = std::vector<std::string>;

TEST(StringBuilding, SplitSkipsEmptyPiecesAndHonoursTheLimit)
{
    struct Case
    {
        const char* text;
        size_t maxPieces;
        Pieces expected;
    };
    // A limit of 0 means no limit. With 3, "a,b,c,d" is cut twice and the remainder "c,d" becomes
    // the last piece. Skipped empty pieces do not count towards the limit, so ",,," gives nothing
    // even with 2.
    const Case cases[] = {
        {"a,,b", 0, {"a", "b"}},
        {"a,,b", 2, {"a", ",b"}}, // the rest keeps its separators
        {"a,,b", 1, {"a,,b"}},
        {",a,b,", 0, {"a", "b"}},
        {"a,b,c,d", 3, {"a", "b", "c,d"}},
        {"a,b", 5, {"a", "b"}},
        {"", 0, {}},
        {",,,", 0, {}},
        {",,,", 2, {}},
        {"abc", 0, {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text, ',', c.maxPieces), c.expected) << c.text << " max " << c.maxPieces;
}

TEST(StringBuilding, SplitAppendsUnderTheTextsLabel)
{
    dynamic_array<EngineString> pieces(kMemTest);
    pieces.emplace_back("first");
    // Existing elements stay in place, so "x" lands at index 1 and "y" at index 2. The array uses
    // kMemTest, which shows that the label of a piece comes from the text.
    SplitString(EngineString("x y", kMemUtility), ' ', pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_STREQ(pieces[1].c_str(), "x");
    EXPECT_EQ(pieces[2].get_memory_label(), kMemUtility);
}

TEST(StringBuilding, TrimJoinAndConcat)
{
    EXPECT_STREQ(Trim(EngineString("  \tname \n")).c_str(), "name");
    // Trimming stops at the first character outside the set at each end, so the inner x stays. An
    // empty set removes nothing.
    EXPECT_STREQ(Trim(EngineString("xxaxbxx"), "x").c_str(), "axb");
    EXPECT_TRUE(Trim(EngineString(" \t "), " \t").empty());
    EXPECT_STREQ(Trim(EngineString("abc"), "").c_str(), "abc");

    EXPECT_STREQ(JoinWithSeparator(EngineString("a"), "/", EngineString("b")).c_str(), "a/b");
    // The separator is added only between two non-empty parts.
    EXPECT_STREQ(JoinWithSeparator(EngineString(""), "/", EngineString("b")).c_str(), "b");
    EXPECT_STREQ(JoinWithSeparator(EngineString("a"), "/", EngineString("")).c_str(), "a");

    EXPECT_STREQ(ConcatStrings(EngineString("Player"), EngineString(" (Clone)")).c_str(), "Player (Clone)");
    EXPECT_STREQ(ConcatStringAndText(EngineString("level"), "0").c_str(), "level0");
}
} // namespace
