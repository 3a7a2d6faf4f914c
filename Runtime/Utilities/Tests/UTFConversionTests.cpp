/*
 * Checks both directions of the conversion between UTF-8 and UTF-16, which are not symmetrical.
 * UTF-8 input is validated strictly, and a four-byte character shrinks to a single U+FFFD. UTF-16
 * input is accepted as it comes: pairs are combined and lone surrogates are encoded by themselves.
 * Two helpers size the buffers and trim them to the reported count, so the tables can compare
 * whole results.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Utilities/UTFConversion.h"

namespace
{
struct UTF8Result
{
    bool ok;
    std::vector<UTF16Char> units;
};

UTF8Result ToUTF16(const std::string& bytes)
{
    // One unit per byte is enough; the extra one keeps the buffer non-empty for empty input. The
    // filler and the odd starting count make an output count that was left unset show up in the
    // comparison.
    std::vector<UTF16Char> out(bytes.size() + 1, 0xEEEE);
    size_t count = 12345;
    const bool ok = ConvertUTF8ToUTF16(bytes.data(), bytes.size(), out.data(), count);
    out.resize(count);
    return {ok, out};
}

std::string ToUTF8(const std::vector<UTF16Char>& units)
{
    // A lone unit needs at most three bytes and a pair four, so the capacity never cuts the output
    // here.
    std::string out(units.size() * 4, '\0');
    size_t count = 0;
    EXPECT_TRUE(ConvertUTF16ToUTF8(units.data(), units.size(), out.data(), out.size(), count));
    out.resize(count);
    return out;
}

using Units = std::vector<UTF16Char>;

TEST(UTFConversion, UTF8ToUTF16Cases)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool ok;
        Units units;
    };
    // A refused text reports no units, even when valid characters came first, as in "A\x80A". A
    // sequence cut off by the end of the input is dropped without error, and its lead byte is not
    // examined: C0 passes at the end but fails when 80 follows.
    const Case cases[] = {
        {"ascii", "Hi", true, {'H', 'i'}},
        {"two-byte", "\xC3\xA9", true, {0x00E9}},
        {"three-byte", "\xE2\x82\xAC", true, {0x20AC}},
        {"four-byte becomes U+FFFD", "\xF0\x9F\x98\x80", true, {0xFFFD}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"overlong C0 80", std::string("\xC0\x80", 2), false, {}},
        {"overlong E0 80 80", "\xE0\x80\x80", false, {}},
        {"overlong F0 80", "\xF0\x80\x80\x80", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, {}},
        {"stray continuation",
         "A\x80"
         "A",
         false,
         {}},
        {"bad trailing byte", "\xC3(", false, {}},
        {"lone lead at the end", "ab\xC0", true, {'a', 'b'}},
        {"ends inside a sequence", "x\xE2\x82", true, {'x'}},
        {"empty", "", true, {}},
        {"zero byte", std::string("a\0b", 3), true, {'a', 0, 'b'}},
    };
    for (const Case& c : cases)
    {
        const UTF8Result result = ToUTF16(c.bytes);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        EXPECT_EQ(result.units, c.units) << c.name;
    }
}

TEST(UTFConversion, UTF16ToUTF8CombinesSurrogatePairs)
{
    struct Case
    {
        const char* name;
        Units units;
        std::string bytes;
    };
    // The surrogate cases without a proper pair give three-byte forms such as ED A0 BD, which the
    // opposite conversion refuses.
    const Case cases[] = {
        {"ascii", {'o', 'k'}, "ok"},
        {"two-byte", {0x00E9}, "\xC3\xA9"},
        {"three-byte", {0xFFFD}, "\xEF\xBF\xBD"},
        {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"highest pair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
        {"lone high surrogate",
         {0xD83D, 'a'},
         "\xED\xA0\xBD"
         "a"},
        {"lone low surrogate", {0xDE00}, "\xED\xB8\x80"},
        {"high at the end", {'a', 0xD83D}, "a\xED\xA0\xBD"},
        {"reversed pair", {0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUTF8(c.units), c.bytes) << c.name;
}

TEST(UTFConversion, UTF16ToUTF8StopsBeforeACodePointThatDoesNotFit)
{
    const UTF16Char units[] = {'a', 0x20AC, 'b'};
    char out[3];
    size_t count = 0;
    // Stopping early still returns true; only the byte count shows that the output is incomplete.
    EXPECT_TRUE(ConvertUTF16ToUTF8(units, 3, out, sizeof(out), count));
    EXPECT_EQ(count, 1u); // the euro sign needs 3 bytes, only 2 are left
}

TEST(UTFConversion, BasicMultilingualPlaneRoundTrips)
{
    std::vector<UTF16Char> all;
    // Surrogates are left out because DBFF followed by DC00 would merge into one pair. The counter
    // is wider than 16 bits so that it can pass 0xFFFF and end the loop.
    for (uint32_t cp = 1; cp <= 0xFFFF; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF)
            all.push_back(UTF16Char(cp));
    const std::string bytes = ToUTF8(all);
    const UTF8Result back = ToUTF16(bytes);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.units, all);
}
} // namespace
