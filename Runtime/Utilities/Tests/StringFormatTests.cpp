/*
 * Checks formatted output into a new string, an existing labelled string and a caller's buffer,
 * including where long output is cut.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Utilities/StringFormat.h"

namespace
{
TEST(StringFormat, FormatsIntoAnEngineString)
{
    EngineString s = Format("%d of %s", 3, "five");
    EXPECT_STREQ(s.c_str(), "3 of five");
    EXPECT_EQ(s.size(), 9u);
}

TEST(StringFormat, LongOutputIsCutAt10239Characters)
{
    // One character short of the limit: adding "!" still fits, while of "XYZ" only the 'X' at
    // index 10238 is kept.
    const std::string long1(10238, 'a');
    EXPECT_EQ(Format("%s", long1.c_str()).size(), 10238u);
    EXPECT_EQ(Format("%s!", long1.c_str()).size(), 10239u);
    EngineString cut = Format("%s%s", long1.c_str(), "XYZ");
    ASSERT_EQ(cut.size(), 10239u);
    EXPECT_EQ(cut[10238], 'X');
}

TEST(StringFormat, FormatToLabelledStringKeepsTheTargetsLabel)
{
    EngineString target("old text", kMemUtility);
    FormatToLabelledString(target, "%s-%03d", "id", 7);
    EXPECT_STREQ(target.c_str(), "id-007");
    EXPECT_EQ(target.get_memory_label(), kMemUtility);
}

TEST(StringFormat, FormatIntoBufferIsBounded)
{
    char buffer[8];
    // The result is the full length, 10, though only seven characters and the terminator fit; a
    // null buffer of size 0 therefore just measures.
    EXPECT_EQ(FormatIntoBuffer(buffer, sizeof(buffer), "%s", "0123456789"), 10);
    EXPECT_STREQ(buffer, "0123456");
    EXPECT_EQ(FormatIntoBuffer(nullptr, 0, "%d", 12345), 5);
}
} // namespace
