/*
 * Tests the handling of single UTF-8 sequences in Utf8 and the whole-text conversions that
 * StringUtils builds on it. Validate and Utf8ToUtf16 are strict about malformed input, whereas
 * Decode and Append give a defined result for it, and the tests fix both behaviours.
 */
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/utils/Utf8.h"

using namespace qorv::utils;

TEST(Utf8, ValidationNamesTheKindOfFaultAndOnlyAdvancesOnSuccess)
{
    struct Case
    {
        std::string bytes;
        Utf8ValidationResult result;
        size_t advance; // on success
    };
    // The zero byte is built with an explicit length, since a plain literal would end before it.
    // The cases lie close to the limits: F4 8F BF BF is the last code point allowed, and F4 90 80
    // 80 is one above it.
    const Case cases[] = {
        {"A", kUtf8Valid, 1},
        {std::string("\0", 1), kUtf8Valid, 1},
        {"\xC3\xA9", kUtf8Valid, 2},
        {"\xE2\x82\xAC", kUtf8Valid, 3},
        {"\xF0\x9F\x98\x80", kUtf8Valid, 4},
        {"\xF4\x8F\xBF\xBF", kUtf8Valid, 4}, // U+10FFFF
        {"", kUtf8Truncated, 0},
        {"\xC3", kUtf8Truncated, 0},
        {"\xE2\x82", kUtf8Truncated, 0},
        {"\xF0\x9F\x98", kUtf8Truncated, 0},
        {"\x80", kUtf8InvalidLead, 0},
        {"\xBF", kUtf8InvalidLead, 0},
        {"\xF8\x88\x80\x80\x80", kUtf8InvalidLead, 0},
        {"\xFF", kUtf8InvalidLead, 0},
        {"\xC3\x41", kUtf8InvalidContinuation, 0},
        {"\xE2\x82\xC0", kUtf8InvalidContinuation, 0},
        {"\xC0\x80", kUtf8Overlong, 0},
        {"\xC1\xBF", kUtf8Overlong, 0},
        {"\xE0\x80\xAF", kUtf8Overlong, 0},
        {"\xF0\x8F\xBF\xBF", kUtf8Overlong, 0},
        {"\xED\xA0\x80", kUtf8OutOfRange, 0},     // U+D800
        {"\xED\xBF\xBF", kUtf8OutOfRange, 0},     // U+DFFF
        {"\xF4\x90\x80\x80", kUtf8OutOfRange, 0}, // U+110000
        {"\xF7\xBF\xBF\xBF", kUtf8OutOfRange, 0},
    };
    for (const Case& c : cases)
    {
        const char* start = c.bytes.data();
        const char* position = start;
        EXPECT_EQ(c.result, Utf8::Validate(position, start + c.bytes.size()))
            << testing::PrintToString(c.bytes);
        // Validate moves its first argument by reference, so the distance from start shows the
        // advance, which must be 0 after any fault.
        EXPECT_EQ(c.result == kUtf8Valid ? c.advance : 0u, static_cast<size_t>(position - start));
    }
}

TEST(Utf8, InvalidSequencesMakeTheConversionEmpty)
{
    // Two of these begin with good text, which must be dropped along with the bad sequence.
    for (const std::string& bad : {std::string("ok\xC0\x80"), std::string("\xED\xA0\x80"),
                                   std::string("\xF4\x90\x80\x80"), std::string("abc\xE2\x82")})
        EXPECT_TRUE(StringUtils::Utf8ToUtf16(bad).empty()) << testing::PrintToString(bad);

    EXPECT_EQ(u"a\u00e9\u20ac\U0001F600", StringUtils::Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    // A zero byte inside counted text is an ordinary character and does not end the conversion.
    EXPECT_EQ(std::u16string(u"a\0b", 3), StringUtils::Utf8ToUtf16(std::string("a\0b", 3)));
}

TEST(Utf8, Utf16ConversionKeepsEveryUnit)
{
    EXPECT_EQ("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", StringUtils::Utf16ToUtf8(u"a\u00e9\u20ac\U0001F600"));
    // A high surrogate without its low partner is kept, and so is what follows it.
    const char16_t highThenA[] = {0xD83D, u'A', 0};
    // The expected text is split so that the hex escape does not take in the "A" as another digit.
    EXPECT_EQ("\xED\xA0\xBD"
              "A",
              StringUtils::Utf16ToUtf8(highThenA));
    const char16_t loneLow[] = {0xDE00, 0};
    EXPECT_EQ("\xED\xB8\x80", StringUtils::Utf16ToUtf8(loneLow));
    // A high surrogate at the end of a counted text does not read past the count.
    const char16_t counted[] = {u'x', 0xD83D, 0xDE00};
    // The low surrogate is there in the array but outside the count, so the high one is encoded
    // alone; a count of 3 joins them.
    EXPECT_EQ("x\xED\xA0\xBD", StringUtils::Utf16ToUtf8(counted, 2));
    EXPECT_EQ("x\xF0\x9F\x98\x80", StringUtils::Utf16ToUtf8(counted, 3));
    EXPECT_EQ("", StringUtils::Utf16ToUtf8(nullptr));
}

TEST(Utf8, DecodingZeroTerminatedTextStopsAtItsTerminator)
{
    const char truncated[] = "\xE2\x82"; // then the terminating 0
    const char* position = truncated;
    // Only the lead byte is consumed, so the next call would begin at 0x82 and not beyond the
    // terminator.
    EXPECT_EQ(0xE2u, Utf8::Decode(position));
    EXPECT_EQ(truncated + 1, position);
    // The lead byte of an invalid sequence comes back on its own.
    const char invalid[] = "\xFF";
    position = invalid;
    EXPECT_EQ(0xFFu, Utf8::Decode(position));

    std::string appended;
    Utf8::Append(0x10FFFF, appended);
    // One above the last code point, so the replacement U+FFFD is written as EF BF BD.
    Utf8::Append(0x110000, appended);
    EXPECT_EQ("\xF4\x8F\xBF\xBF\xEF\xBF\xBD", appended);
}
