/*
 * Checks FormatBuffer's text and length together after construction, reuse, cutting and default
 * construction.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Logging/FormatBuffer.h"

namespace
{
TEST(FormatBufferTest, FormatsLikePrintf)
{
    FormatBuffer text("***Thread '%s' tried to join itself!***", "Worker");
    EXPECT_STREQ(text.Text(), "***Thread 'Worker' tried to join itself!***");
    EXPECT_EQ(text.Length(), strlen(text.Text()));
    // The shorter second text must replace the first completely, length included.
    text.Format("%d-%s", 7, "x");
    EXPECT_STREQ(text.Text(), "7-x");
    EXPECT_EQ(text.Length(), 3u);
}

TEST(FormatBufferTest, CutsAt10239Characters)
{
    // Well over the capacity, so the length must report what was stored, not the 20,000 wanted.
    const std::string longText(20000, 'z');
    FormatBuffer text("%s", longText.c_str());
    EXPECT_EQ(text.Length(), 10239u);
    EXPECT_EQ(std::string(text.Text()), longText.substr(0, 10239));

    // The longest text that fits uncut: 10,239 characters plus the terminator fill the 10,240
    // bytes.
    const std::string exact(10239, 'q');
    FormatBuffer fits("%s", exact.c_str());
    EXPECT_EQ(fits.Length(), 10239u);
    EXPECT_EQ(std::string(fits.Text()), exact);
}

TEST(FormatBufferTest, StartsEmpty)
{
    FormatBuffer empty;
    EXPECT_STREQ(empty.Text(), "");
    EXPECT_EQ(empty.Length(), 0u);
}
} // namespace
