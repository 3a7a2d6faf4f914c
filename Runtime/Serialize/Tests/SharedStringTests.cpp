#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/SharedString.h"

TEST(SharedString, CommonTextsPointIntoTheTableAndAreNotCounted)
{
    SharedString s("Transform", kMemString);
    EXPECT_EQ(s.c_str(), CommonStringTable::GetBuffer() + 884);
    EXPECT_FALSE(s.IsCounted());
    // A length-limited assignment looks the shortened text up, not the whole one.
    s.Assign("intx", 3, kMemString);
    EXPECT_EQ(s.c_str(), CommonStringTable::GetBuffer() + 222);
}

TEST(SharedString, CopiesShareOneCountedTextThatOutlivesTheOriginal)
{
    SharedString* original = new SharedString("a bundle name", kMemString);
    ASSERT_TRUE(original->IsCounted());
    SharedString copy(*original);
    SharedString shared;
    shared.Share(*original);
    EXPECT_EQ(copy.c_str(), original->c_str());
    EXPECT_EQ(shared.c_str(), original->c_str());
    delete original;
    EXPECT_STREQ(copy.c_str(), "a bundle name");
    copy.Clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_STREQ(shared.c_str(), "a bundle name");
}

TEST(SharedString, AssigningItsOwnTextKeepsItValid)
{
    SharedString s("self reference", kMemString);
    s.Assign(s.c_str() + 5, kMemString);
    EXPECT_STREQ(s.c_str(), "reference");
    SharedString empty("", kMemString);
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(empty.IsCounted());
}

TEST(SharedString, AnEqualTextIsKeptOnlyUnderTheSameLabel)
{
    SharedString s("an asset name", kMemString);
    const char* before = s.c_str();
    s.Assign("an asset name", kMemString);
    EXPECT_EQ(s.c_str(), before);
    // Read bytes: the length counts, and a 0 byte among them ends the text.
    s.Assign("an asset name and more", 13, kMemString);
    EXPECT_EQ(s.c_str(), before);
    s.Assign("an asset\0name", 13, kMemString);
    EXPECT_STREQ(s.c_str(), "an asset");
    s.Assign("an asset", kMemString);
    const char* shorter = s.c_str();
    s.Assign("an asset", kMemTempAlloc);
    EXPECT_NE(s.c_str(), shorter);
    EXPECT_STREQ(s.c_str(), "an asset");
}

TEST(SharedString, EveryCommonStringIsTheTablesOwnCopyWhateverItsLengthAndFirstByte)
{
    for (int i = 0; i < int(CommonStringTable::kStringCount); ++i)
    {
        const char* common = CommonStringTable::GetBuffer() + CommonStringTable::OffsetOfIndex(i);
        SCOPED_TRACE(common);
        // Read from other bytes than the table's, followed by more bytes, as a file gives them.
        const std::string bytes = std::string(common) + "tail";
        SharedString s;
        s.Assign(bytes.data(), std::strlen(common), kMemString);
        EXPECT_EQ(s.c_str(), common);
        EXPECT_FALSE(s.IsCounted());
        // The same bytes with the first one changed are no common string.
        std::string other = common;
        other[0] = other[0] == 'q' ? 'Q' : 'q';
        if (CommonStringTable::Find(other.data(), other.size()) == nullptr)
        {
            s.Assign(other.data(), other.size(), kMemString);
            EXPECT_TRUE(s.IsCounted());
            EXPECT_EQ(std::string(s.c_str()), other);
        }
    }
}

TEST(SharedString, ANewTextReleasesTheCopyItReplaces)
{
    const MemoryLabelStatistics base = GetMemoryManager().GetLabelStatistics(kMemTest);
    {
        SharedString s;
        s.Assign("a first name", kMemTest);
        EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, base.allocations + 1);
        s.Assign("a second name", 13, kMemTest);
        s.Assign("Transform", kMemTest); // a common text: no copy
        s.Assign("a third name", 12, kMemTest);
        EXPECT_STREQ(s.c_str(), "a third name");
        EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, base.allocations + 1);
    }
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, base.allocations);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).bytes, base.bytes);
}

// Texts of every length from 1 to 20 (across the short texts' word sizes), read with that length,
// whole or with a 0 byte at their first, middle or last place: each is its bytes up to the 0, a
// copy of its own, and every copy is freed with its string.
TEST(SharedString, ReadTextsOfEveryShortLengthEndAtTheirFirstZeroByte)
{
    const MemoryLabelStatistics base = GetMemoryManager().GetLabelStatistics(kMemTest);
    const std::string letters = "qwzjxkvbpgqwzjxkvbpg";
    for (size_t length = 1; length <= letters.size(); ++length)
        for (const size_t zeroAt : {length, size_t(0), length / 2, length - 1})
        {
            SCOPED_TRACE("length " + std::to_string(length) + ", zero at " + std::to_string(zeroAt));
            std::string bytes = letters.substr(0, length) + "tail";
            if (zeroAt < length)
                bytes[zeroAt] = 0;
            SharedString s;
            s.Assign(bytes.data(), length, kMemTest);
            const std::string expected(bytes.data(), zeroAt < length ? zeroAt : length);
            EXPECT_EQ(std::string(s.c_str()), expected);
            EXPECT_EQ(s.IsCounted(), !expected.empty());
            // The string's own copy: changing the source changes nothing.
            bytes.assign(bytes.size(), 'y');
            EXPECT_EQ(std::string(s.c_str()), expected);
        }
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, base.allocations);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).bytes, base.bytes);
    // Common strings of the short lengths are still the table's own copies.
    for (const char* common : {"Base", "float", "Transform", "m_GameObject"})
    {
        SharedString s;
        s.Assign(common, std::strlen(common), kMemTest);
        EXPECT_FALSE(s.IsCounted()) << common;
        EXPECT_STREQ(s.c_str(), common);
    }
}
