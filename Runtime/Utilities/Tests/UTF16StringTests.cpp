/*
 * Checks who owns the units of a UTF-16 string, and under which memory label, after conversion,
 * borrowing, copying and moving. Conversions and copies allocate their own buffer, a borrow keeps
 * the caller's pointer, and a move hands the buffer over together with its label.
 */
#include <gtest/gtest.h>
#include <utility>
#include "Runtime/Utilities/UTF16String.h"

namespace
{
TEST(UTF16String, FromUTF8OwnsItsUnits)
{
    UTF16String s("h\xC3\xA9!", kMemTest);
    ASSERT_EQ(s.GetLength(), 3);
    EXPECT_TRUE(s.OwnsBuffer());
    EXPECT_EQ(s.GetMemoryLabel(), kMemTest);
    EXPECT_EQ(s[0], 'h');
    EXPECT_EQ(s[1], 0x00E9);
    EXPECT_EQ(s[2], '!');
}

TEST(UTF16String, EmptyOrIllFormedTextHasNoBuffer)
{
    // Ill-formed input discards the valid "ok" before it as well. The last text is merely
    // unfinished, which the converter accepts, but it yields no units and so leaves no buffer
    // either.
    for (const char* text : {"", static_cast<const char*>(nullptr), "ok\xC0\x80", "\xE2\x82"})
    {
        UTF16String s(text, kMemTest);
        EXPECT_EQ(s.GetUnits(), nullptr);
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_FALSE(s.OwnsBuffer());
    }
}

TEST(UTF16String, CopiesOwnTheirUnitsAndBorrowedOnesDoNot)
{
    const UTF16Char managed[] = {'a', 0xD83D, 0xDE00};
    UTF16String borrowed = UTF16String::Borrow(managed, 3);
    EXPECT_EQ(borrowed.GetUnits(), managed);
    EXPECT_FALSE(borrowed.OwnsBuffer());

    UTF16String copy(borrowed);
    EXPECT_NE(copy.GetUnits(), managed);
    EXPECT_TRUE(copy.OwnsBuffer());
    EXPECT_EQ(copy.GetLength(), 3);
    EXPECT_EQ(copy[2], 0xDE00);

    UTF16String assigned("old text", kMemTest);
    assigned = borrowed;
    EXPECT_EQ(assigned.GetLength(), 3);
    // Copy assignment replaces the units but keeps the target's label.
    EXPECT_EQ(assigned.GetMemoryLabel(), kMemTest);

    EXPECT_EQ(UTF16String::Borrow(nullptr, 5).GetUnits(), nullptr);
    EXPECT_EQ(UTF16String::Borrow(managed, 0).GetLength(), 0);
}

TEST(UTF16String, AssigningABorrowOfItselfKeepsTheUnits)
{
    UTF16String s("abc", kMemTest);
    UTF16String view = UTF16String::Borrow(s.GetUnits(), s.GetLength());
    // Afterwards view still holds the address of the old, freed buffer, so only s may be read.
    s = view; // view points into s's own buffer
    ASSERT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s[2], 'c');
}

TEST(UTF16String, MoveTakesTheBufferAndItsLabel)
{
    UTF16String source("xyz", kMemTest);
    const UTF16Char* units = source.GetUnits();
    UTF16String target(kMemUTF16String);
    // The two labels differ on purpose: the buffer has to be freed under the one it was allocated
    // with.
    target = std::move(source);
    EXPECT_EQ(target.GetUnits(), units);
    EXPECT_EQ(target.GetMemoryLabel(), kMemTest);
    EXPECT_EQ(source.GetLength(), 0);
}
} // namespace
