// The byte and text layouts of the profile's enumeration-keyed maps without the script runtime
// (Managed/Skarrow/Data/EnumMapFormat.h): the encodings, the bounds of the readers, the decoder's
// replacement of invalid UTF-8 and the platform's member order.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Managed/Skarrow/Data/EnumMapFormat.h"

namespace
{
// Checks the byte and text formats on plain vectors and strings, without any runtime object.
// Strings and integers are appended to a byte vector and read back through a ByteReader, which
// reports failure as a result code and stays where it was when the data runs out. The map readers
// sit on top of it, take a member table like the one built here, and turn bad counts into a
// corrupt result with an error text.
enummaps::MemberTable EnumMapFormatMembers()
{
    enummaps::MemberTable members;
    members.names = {u"Apple", u"Name", u"Pear"};
    members.values = {0, 2, 3};
    return members;
}

TEST(EnumMapFormat, StringsCarryTheirUtf8ByteCountAsA7BitPrefix)
{
    struct Case
    {
        std::u16string text;
        // Just the leading bytes are listed; size gives the full length, so the 200-character case
        // needs no 200 literals.
        std::vector<uint8_t> start;
        size_t size;
    };
    // A prefix byte carries seven bits, lowest first, with the top bit meaning more follow: 200 is
    // 1 * 128 + 72, giving 0xC8 (72 with the top bit) and 0x01, and 2 + 200 makes 202 bytes. The
    // prefix counts bytes, not characters: the two characters of the fourth case take 2 + 3 = 5.
    const Case cases[] = {
        {u"abc", {3, 'a', 'b', 'c'}, 4},
        {u"", {0}, 1},
        {std::u16string(200, u'x'), {0xC8, 0x01, 'x'}, 202},
        {u"\u00fc\u20ac", {5, 0xC3, 0xBC, 0xE2, 0x82, 0xAC}, 6},
        {u"\xD83D\xDE00", {4, 0xF0, 0x9F, 0x98, 0x80}, 5},
        {u"\xD800", {3, 0xEF, 0xBF, 0xBD}, 4}, // a lone surrogate
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes;
        enummaps::AppendString(bytes, c.text);
        // Must stop the test on a mismatch, because the next check forms an iterator that many
        // bytes into the vector.
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(c.start.size())),
                  c.start);
        enummaps::ByteReader reader(bytes.data(), bytes.size());
        std::u16string back;
        ASSERT_EQ(reader.ReadString(back), enummaps::ReadResult::kOk);
        // The lone surrogate was already replaced while writing, so it comes back as U+FFFD. For
        // the empty text, index 0 reads the terminating zero, which is allowed.
        EXPECT_EQ(back, c.text[0] == 0xD800 ? std::u16string(u"\uFFFD") : c.text);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(EnumMapFormat, ReadsStopAtTheEndWithoutConsuming)
{
    // A prefix promising 5 bytes with 2 present, a prefix whose continuation is missing, and no
    // bytes at all. In the first case the prefix itself was readable, yet the position must return
    // to 0.
    const std::vector<std::vector<uint8_t>> cut = {{5, 'a', 'b'}, {0x80}, {}};
    for (const std::vector<uint8_t>& bytes : cut)
    {
        enummaps::ByteReader reader(bytes.data(), bytes.size());
        std::u16string text;
        EXPECT_EQ(reader.ReadString(text), enummaps::ReadResult::kEnd);
        EXPECT_EQ(reader.Position(), 0u);
    }
    // Five groups of seven bits already cover 32 bits, so a fifth byte that still announces
    // another is a format error, even though more bytes exist.
    const uint8_t tooLong[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
    enummaps::ByteReader reader(tooLong, sizeof tooLong);
    std::u16string text;
    EXPECT_EQ(reader.ReadString(text), enummaps::ReadResult::kBadFormat);
    // Decodes to 0xFFFFFFFF, which does not fit a signed 32-bit length; that is reported as bad
    // format, not as a missing end.
    const uint8_t aboveInt32[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    enummaps::ByteReader above(aboveInt32, sizeof aboveInt32);
    EXPECT_EQ(above.ReadString(text), enummaps::ReadResult::kBadFormat);
    int32_t value = 0;
    const uint8_t three[] = {1, 2, 3};
    enummaps::ByteReader short4(three, sizeof three);
    EXPECT_EQ(short4.ReadInt32(value), enummaps::ReadResult::kEnd);
}

TEST(EnumMapFormat, InvalidUtf8BecomesReplacementCharacters)
{
    // Six bytes follow the prefix. 0xFF can never occur in UTF-8, 0xC3 lacks its second byte
    // because 'b' follows, and 0xE2 0x82 is a cut three-byte sequence that becomes one
    // replacement, not two. The 'b' survives.
    const uint8_t bytes[] = {6, 'a', 0xFF, 0xC3, 'b', 0xE2, 0x82};
    enummaps::ByteReader reader(bytes, sizeof bytes);
    std::u16string text;
    ASSERT_EQ(reader.ReadString(text), enummaps::ReadResult::kOk);
    EXPECT_EQ(text, u"a\uFFFD\uFFFDb\uFFFD");
}

// A count the bytes left cannot hold is refused before anything is reserved.
TEST(EnumMapFormat, CountsAreCheckedAgainstTheBytesLeft)
{
    const enummaps::MemberTable members = EnumMapFormatMembers();
    std::vector<uint8_t> bytes;
    enummaps::AppendInt32(bytes, 3);
    enummaps::AppendString(bytes, u"Name");
    enummaps::AppendInt32(bytes, 1);
    // 9 bytes left: room for one integer entry of 5 bytes, not three.
    std::vector<enummaps::IntEntry> entries;
    std::u16string unknown;
    std::string error;
    enummaps::ByteReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(enummaps::ReadIntEntries(reader, members, entries, unknown, error),
              enummaps::MapRead::kCorrupt);
    // Capacity rather than size is tested: an empty vector could still have reserved room for the
    // claimed count.
    EXPECT_EQ(entries.capacity(), 0u);
    EXPECT_NE(error.find("does not fit"), std::string::npos) << error;

    std::vector<uint8_t> huge;
    // The largest possible count with nothing behind it; trusting it would ask for over two
    // billion entries.
    enummaps::AppendInt32(huge, 0x7FFFFFFF);
    enummaps::ByteReader hugeReader(huge.data(), huge.size());
    std::vector<enummaps::TextEntry> texts;
    EXPECT_EQ(enummaps::ReadTextEntries(hugeReader, members, texts, error), enummaps::MapRead::kCorrupt);
    EXPECT_EQ(texts.capacity(), 0u);
}

TEST(EnumMapFormat, MembersFollowThePlatformsOrder)
{
    // The result holds positions in the input, not values: 0 is at position 2, the two 2s at 0 and
    // 4, 3 at position 3 and 7 at position 1.
    EXPECT_EQ(enummaps::PlatformOrder({2, 7, 0, 3, 2}, 4), (std::vector<int32_t>{2, 0, 4, 3, 1}))
        << "by value, declaration order among equal values";
    EXPECT_EQ(enummaps::PlatformOrder({-1, 1, 0}, 4), (std::vector<int32_t>{2, 1, 0}))
        << "as unsigned numbers";
    EXPECT_EQ(enummaps::PlatformOrder({-1, 1}, 8), (std::vector<int32_t>{1, 0}));
}

TEST(EnumMapFormat, IntegerTextsParseAsThePlatformDoes)
{
    struct Case
    {
        const char16_t* text;
        bool parses;
        int32_t value;
    };
    // White space around the number is accepted, but not inside it; a sign needs digits; and both
    // ends of the 32-bit range are covered, with 2147483648 as the first value too large.
    const Case cases[] = {
        {u"12", true, 12},
        {u" -7 ", true, -7},
        {u"+3", true, 3},
        {u"2147483647", true, INT32_MAX},
        {u"-2147483648", true, INT32_MIN},
        {u"2147483648", false, 0},
        {u"", false, 0},
        {u"-", false, 0},
        {u"1 2", false, 0},
        {u"x", false, 0},
        {u"1.0", false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t value = 0;
        EXPECT_EQ(enummaps::ParseInt32(c.text, value), c.parses);
        // The output is compared for successful parses alone; what a failed one leaves in it is
        // not fixed here.
        if (c.parses)
        {
            EXPECT_EQ(value, c.value);
        }
    }
    bool flag = false;
    // The length 6 is given explicitly because the text ends in a zero character, where a plain
    // literal would stop. That zero and the leading space are both trimmed, and letter case is
    // ignored.
    EXPECT_TRUE(enummaps::ParseBool(std::u16string_view(u" tRUE\0", 6), flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(enummaps::ParseBool(u"yes", flag));
}
} // namespace
