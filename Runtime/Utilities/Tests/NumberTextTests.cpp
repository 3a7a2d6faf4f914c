/*
 * Checks the formatting of numbers and the reading of decimal text into integers and doubles.
 * Tables cover the plain cases, and the double readers are also compared with the standard library
 * on edge values and generated numbers. DecimalTextToDouble and ReadDecimalNumber take a whole
 * range or refuse it, while ReadJSONNumber reads a number at the start and returns where it ends,
 * or null. The Expect helpers hold these readers against each other, so one text added to a table
 * tests several of them.
 */
#include <gtest/gtest.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <tuple>
#include "Runtime/Utilities/NumberText.h"

namespace
{
TEST(NumberText, FormatBytesPicksUnitAtItsThreshold)
{
    struct Case
    {
        int64_t count;
        const char* text;
    };
    // A unit takes over at half its size: 512 bytes are 0.5 KB, and 524288, half of 1024 * 1024,
    // are 0.5 MB. One byte less is 511.999 KB and prints as 512.0 KB. Gigabytes get two decimals,
    // and larger counts stay in them: 3 * 1024 GB prints as 3072.00 GB.
    const Case cases[] = {
        {-1, "Unknown"},
        {0, "0 B"},
        {511, "511 B"},
        {512, "0.5 KB"},
        {524287, "512.0 KB"},
        {524288, "0.5 MB"},
        {536870911, "512.0 MB"},
        {536870912, "0.50 GB"},
        {int64_t(3) << 40, "3072.00 GB"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatBytes(c.count).c_str(), c.text) << c.count;
}

TEST(NumberText, SimpleStringToFloatReadsPlainDecimalsOnly)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // The last number counts the characters used, with sign and point: "-12.5x" uses 5. An
    // exponent is not read, so "1e3" gives 1 and uses one character. Without a digit the result is
    // 0 and nothing is used, not even the sign of "-" or the space of " 1".
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {".5", 0.5f, 2}, {"1e3", 1.0f, 1}, {"+7", 7.0f, 2}, {"5.", 5.0f, 2},
        {" 1", 0.0f, 0},       {"-", 0.0f, 0},  {"", 0.0f, 0},    {"x", 0.0f, 0},  {"0.125", 0.125f, 5},
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so a count that is not written shows up.
        int consumed = -1;
        EXPECT_FLOAT_EQ(SimpleStringToFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(SimpleStringToFloat("3.25"), 3.25f);
    EXPECT_EQ(SimpleStringToFloat(nullptr), 0.0f);
}

TEST(NumberText, StringToIntIsDecimalAndSaturatesAt32Bits)
{
    EXPECT_EQ(StringToInt("42"), 42);
    // Leading spaces are skipped and reading ends at the first non-digit, which is also why "0x10"
    // below gives the 0 before its x.
    EXPECT_EQ(StringToInt("  -17abc"), -17);
    EXPECT_EQ(StringToInt("0x10"), 0); // decimal only
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_EQ(StringToInt(nullptr), 0);
    EXPECT_EQ(StringToInt("99999999999"), INT32_MAX);
    EXPECT_EQ(StringToInt("-99999999999"), INT32_MIN);
    EXPECT_EQ(StringToUInt64("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(StringToUInt64("12345678901234"), 12345678901234ull);
}

TEST(NumberText, NumbersPrintInTheirFormats)
{
    EXPECT_STREQ(IntToString(INT32_MIN).c_str(), "-2147483648");
    EXPECT_STREQ(UIntToString(UINT32_MAX).c_str(), "4294967295");
    EXPECT_STREQ(Int64ToString(INT64_MIN).c_str(), "-9223372036854775808");
    EXPECT_STREQ(UInt64ToString(UINT64_MAX).c_str(), "18446744073709551615");
    EXPECT_STREQ(DoubleToString(1.5).c_str(), "1.500000");
    // "%f" of the largest double has 316 characters: cut at the 254 the number buffer holds.
    EXPECT_EQ(DoubleToString(1.7976931348623157e308).size(), 254u);
    EXPECT_STREQ(DoubleToString(-0.0).c_str(), "-0.000000");
    // Six decimals are kept: 2.0000005 rounds up in the last of them, while 1e-7 is too small to
    // reach it and leaves only zeros.
    EXPECT_STREQ(DoubleToString(2.0000005).c_str(), "2.000001");
    EXPECT_STREQ(DoubleToString(1e-7).c_str(), "0.000000");
    EXPECT_STREQ(DoubleToString(std::numeric_limits<double>::infinity()).c_str(), "inf");
}

TEST(NumberText, DecimalTextToDoubleIsCorrectlyRoundedAndZeroBelowTheSmallestDouble)
{
    // With 400 zeros after the point, a following 1 is worth 1e-401, far below the smallest
    // double.
    const std::string zeros(400, '0');
    // The value decides and not the exponent as written: a 1 with 300 zeros and e-390 is 1e-90.
    // 4.9406564584124654e-324 is the smallest double above zero, and 2.4703282292062328e-324 lies
    // just over half of it, so it rounds up to it and not down to zero.
    const std::string accepted[] = {
        "0.1",
        "-2.5e-3",
        "1e22",
        "1e23",
        "4.9406564584124654e-324",
        "2.4703282292062328e-324",
        "1e-400",
        "-1e-400",
        "0." + zeros + "1",
        "-0." + zeros + "1",
        "1" + std::string(300, '0') + "e-390",
        "1.7976931348623157e308",
        "123456789012345678901234567890",
    };
    for (const std::string& text : accepted)
    {
        double value = 7.0;
        ASSERT_TRUE(DecimalTextToDouble(text.data(), text.data() + text.size(), value)) << text.substr(0, 30);
        EXPECT_EQ(value, std::strtod(text.c_str(), nullptr)) << text.substr(0, 30);
        // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign is checked on its own: "-1e-400" must
        // give -0.0.
        EXPECT_EQ(std::signbit(value), text[0] == '-') << text.substr(0, 30);
    }
    // Too large a value is refused, while too small a one is accepted as zero. "1" with 400 zeros
    // is 1e400, and the "0." text with e800 is 1e399, both beyond the limit near 1.8e308. The
    // others break the syntax, for example by a leading plus, a leading space or text left over.
    const std::string refused[] = {
        "1e309", "-1e309", "1" + zeros, "0." + zeros + "1e800", "", "-", "+1", " 1", ".5", "1x",
        "inf",   "nan",    "0x10",
    };
    for (const std::string& text : refused)
    {
        // A refused text must leave the caller's value as it was, which the 7 makes visible.
        double value = 7.0;
        EXPECT_FALSE(DecimalTextToDouble(text.data(), text.data() + text.size(), value))
            << text.substr(0, 30);
        EXPECT_EQ(value, 7.0) << text.substr(0, 30);
    }
}
// Digits are read eight and four at a time where they run on: runs of every length up to 20, split
// by the point anywhere, with and without an exponent, read as the C library reads them; a byte
// that is no digit at any place of such a run ends the number there, so the text is refused.
TEST(NumberText, DigitRunsOfEveryLengthReadAsTheCLibraryReadsThem)
{
    const std::string digits = "98765432109876543210";
    for (size_t length = 1; length <= digits.size(); ++length)
    {
        // The number of digits before the point. When it equals length, the text has no point.
        for (size_t point = 1; point <= length; ++point)
        {
            std::string text = digits.substr(0, point);
            if (point < length)
                text += "." + digits.substr(point, length - point);
            for (const std::string& written : {text, "-" + text, text + "e-7", text + "e12"})
            {
                double value = 0.0;
                ASSERT_TRUE(DecimalTextToDouble(written.data(), written.data() + written.size(), value))
                    << written;
                EXPECT_EQ(value, std::strtod(written.c_str(), nullptr)) << written;
            }
            // Nineteen digits fit 64 bits, as 10^19 - 1 is less than 2^64. The run of twenty is
            // 98765432109876543210, which is above UINT64_MAX, so it is left out here.
            if (point == length && length <= 19)
            {
                DecimalNumber number;
                ASSERT_TRUE(ReadDecimalNumber(text.data(), text.data() + text.size(), number)) << text;
                EXPECT_EQ(number.kind, DecimalNumber::kUnsigned) << text;
                EXPECT_EQ(number.unsignedValue, std::strtoull(text.c_str(), nullptr, 10)) << text;
            }
        }
        // Starts at 1 so that the stray byte comes after at least one valid digit.
        for (size_t stray = 1; stray < length; ++stray)
        {
            // In ASCII '/' and ':' are the neighbours of '0' and '9' and catch a range test that
            // is off by one. '\x80' has its top bit set, which a test on several bytes at once
            // must not lose.
            for (const char c : {'/', ':', 'a', '\x80'})
            {
                std::string text = digits.substr(0, length);
                text[stray] = c;
                double value = 7.0;
                EXPECT_FALSE(DecimalTextToDouble(text.data(), text.data() + text.size(), value)) << text;
            }
        }
    }
}

TEST(NumberText, ReadDecimalNumberKeepsIntegersWithinSixtyFourBits)
{
    struct Case
    {
        const char* text;
        DecimalNumber::Kind kind;
        uint64_t bits; // the integer, or the double's bits
    };
    // Bits are compared instead of values so that -0.0 and 0.0 count as different.
    auto bitsOf = [](double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    };
    // Integers stay exact from INT64_MIN to UINT64_MAX, and one step beyond either end gives a
    // double: 18446744073709551616 is 2^64. Leading zeros do not count towards the limit. A minus
    // sign gives kNegative even for "-0", and a point or an exponent gives kDouble even for a
    // whole value such as "1e2".
    const Case cases[] = {
        {"0", DecimalNumber::kUnsigned, 0},
        {"-0", DecimalNumber::kNegative, 0},
        {"18446744073709551615", DecimalNumber::kUnsigned, UINT64_MAX},
        {"00000000000000000000042", DecimalNumber::kUnsigned, 42},
        {"-9223372036854775808", DecimalNumber::kNegative, uint64_t(INT64_MIN)},
        {"-0000000000000000000007", DecimalNumber::kNegative, uint64_t(-7)},
        {"18446744073709551616", DecimalNumber::kDouble, bitsOf(18446744073709551616.0)},
        {"-9223372036854775809", DecimalNumber::kDouble, bitsOf(-9223372036854775808.0)},
        {"1.0", DecimalNumber::kDouble, bitsOf(1.0)},
        {"-0.0", DecimalNumber::kDouble, bitsOf(-0.0)},
        {"1e2", DecimalNumber::kDouble, bitsOf(100.0)},
        {"0.10000000149011612", DecimalNumber::kDouble, bitsOf(0.10000000149011612)},
    };
    for (const Case& c : cases)
    {
        DecimalNumber number;
        ASSERT_TRUE(ReadDecimalNumber(c.text, c.text + std::strlen(c.text), number)) << c.text;
        EXPECT_EQ(number.kind, c.kind) << c.text;
        // The three values share a union, so kind decides which member may be read.
        const uint64_t bits = number.kind == DecimalNumber::kDouble     ? bitsOf(number.doubleValue)
                              : number.kind == DecimalNumber::kNegative ? uint64_t(number.signedValue)
                                                                        : number.unsignedValue;
        EXPECT_EQ(bits, c.bits) << c.text;
    }
    for (const char* text : {"1e", "1e+", "--1", "1.5x", "", "1e400", "+1"})
    {
        DecimalNumber number;
        EXPECT_FALSE(ReadDecimalNumber(text, text + std::strlen(text), number)) << text;
    }
}
} // namespace

namespace
{
uint64_t DoubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A JSON number's text: ReadJSONNumber takes all of it and reads what ReadDecimalNumber reads, or
// both refuse it.
void ExpectJSONNumberReadAsDecimal(const std::string& text)
{
    const char* const first = text.data();
    const char* const last = first + text.size();
    DecimalNumber expected;
    const bool read = ReadDecimalNumber(first, last, expected);
    DecimalNumber number;
    const char* const end = ReadJSONNumber(first, last, number);
    if (!read)
    {
        EXPECT_EQ(end, nullptr) << text;
        return;
    }
    ASSERT_EQ(end, last) << text;
    ASSERT_EQ(number.kind, expected.kind) << text;
    // The kinds are equal by now, so this one comparison serves integers and doubles alike, and
    // tells -0.0 from 0.0.
    EXPECT_EQ(number.unsignedValue, expected.unsignedValue) << text; // all 64 bits of the union
}

// The text read both ways: DecimalTextToDouble and ReadDecimalNumber give std::from_chars's double
// (numbers below the smallest double a zero of their sign), or both refuse what it finds too big;
// a text that is a JSON number reads the same by ReadJSONNumber.
void ExpectReadAsFromChars(const std::string& text)
{
    // The index of the first digit. A zero followed by another digit is not one JSON number, since
    // ReadJSONNumber stops after the zero, so such texts skip the JSON comparison. The size test
    // comes first so that a lone "0" is accepted without looking behind it.
    const size_t digits = text[0] == '-' ? 1 : 0;
    if (text[digits] != '0' || text.size() == digits + 1 || text[digits + 1] < '0' || text[digits + 1] > '9')
        ExpectJSONNumberReadAsDecimal(text);
    double expected = 0.0;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::general);
    // The library must have used the whole text, or its value would belong to a shorter number.
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    bool tooBig = false;
    if (result.ec == std::errc::result_out_of_range)
    {
        // libstdc++ leaves the value alone when out of range: tell huge from tiny by strtod.
        const double library = std::strtod(text.c_str(), nullptr);
        // Out of range can mean either end. Infinity from strtod means too large, which both
        // readers must refuse. Otherwise the text is tiny, and they must accept it as a zero with
        // its own sign.
        tooBig = std::isinf(library);
        expected = tooBig ? library : (text[0] == '-' ? -0.0 : 0.0);
    }
    double value = 7.0;
    const bool read = DecimalTextToDouble(text.data(), text.data() + text.size(), value);
    DecimalNumber number;
    const bool readNumber = ReadDecimalNumber(text.data(), text.data() + text.size(), number);
    if (tooBig)
    {
        EXPECT_FALSE(read) << text;
        EXPECT_FALSE(readNumber) << text;
        return;
    }
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(DoubleBits(value), DoubleBits(expected)) << text;
    ASSERT_TRUE(readNumber) << text;
    // A text such as "9007199254740993" comes back as an integer kind and has no double to
    // compare.
    if (number.kind == DecimalNumber::kDouble)
    {
        EXPECT_EQ(DoubleBits(number.doubleValue), DoubleBits(expected)) << text;
    }
}
} // namespace

// Where a JSON number ends, which texts start with none, and numbers of every kind read as
// ReadDecimalNumber reads them.
TEST(NumberText, ReadJSONNumberTakesJSONsNumberSyntax)
{
    // Each length is the part that belongs to the number. "0123" ends after its zero because JSON
    // allows no leading zeros, "1.5.3" ends before the second point, and an exponent may have
    // leading zeros.
    const std::pair<const char*, size_t> ends[] = {
        {"0", 1},      {"-0", 2},       {"0123", 1},     {"-0.5,", 4},         {"1.5x", 3},
        {"1.5.3", 3},  {"12e3]", 4},    {"1E+2}", 4},    {"1e-2 ", 4},         {"7\"", 1},
        {"2.0e0001", 8}, {"1e000000022", 11}, {"1e-400", 6}, {"-1e-400", 7}, {"00", 1},
        {"1 2", 1},
    };
    for (const auto& [text, length] : ends)
    {
        DecimalNumber number;
        const char* end = ReadJSONNumber(text, text + std::strlen(text), number);
        ASSERT_NE(end, nullptr) << text;
        EXPECT_EQ(size_t(end - text), length) << text;
        ExpectJSONNumberReadAsDecimal(std::string(text, length));
    }
    // A point or an exponent mark must be followed by digits: "1." and "1e" are refused as a whole
    // and not read as 1. Values too large for a double are refused as well, although "1e-400"
    // above is taken.
    for (const char* text : {"", "-", "+1", ".5", "1.", "1.e5", "1e", "1e+", "1e-", "-x", "x", "--1", "1e400",
                             "-1e309", "1e99999"})
    {
        DecimalNumber number;
        EXPECT_EQ(ReadJSONNumber(text, text + std::strlen(text), number), nullptr) << text;
    }
    // Each row gives the digits before the point and the exponent as written, which is not shifted
    // by the digits after the point: "0.001e-7" gives 1 and -7. The exponent is held within 99999
    // either way, so "1e-123456" gives -99999.
    const std::tuple<const char*, int, int> forms[] = {
        {"0", 1, 0},          {"-12.5", 2, 0},          {"0.001e-7", 1, -7},       {"123E+45", 3, 45},
        {"1e0009", 1, 9},     {"1e000000000000022", 1, 22}, {"1e-123456", 1, -99999}, {"1e99999", 1, 99999},
        {"12345678901234567890123", 23, 0},
    };
    for (const auto& [text, integerDigits, exponent] : forms)
    {
        DecimalNumber number;
        // The -1 in both fields shows whether they are written. "1e99999" is refused as a number
        // and still has its form filled in, so the returned pointer is not checked here.
        JSONNumberForm form{-1, -1};
        ReadJSONNumber(text, text + std::strlen(text), number, &form);
        EXPECT_EQ(form.integerDigits, integerDigits) << text;
        EXPECT_EQ(form.exponent, exponent) << text;
    }

    // Digit runs of every length split by the point anywhere, with and without an exponent, followed
    // by a byte that ends the number and more text: the end and the value are those of the run.
    const std::string digits = "98765432109876543210";
    for (size_t length = 1; length <= digits.size(); ++length)
    {
        for (size_t point = 1; point <= length; ++point)
        {
            std::string run = digits.substr(0, point);
            if (point < length)
                run += "." + digits.substr(point, length - point);
            for (const std::string& written : {run, "-" + run, run + "e-7", run + "E+12"})
            {
                for (const char* after : {",", "}", "]", " "})
                {
                    // The text that follows ends in digits too, which must not be drawn into the
                    // number when several bytes are read at once.
                    const std::string text = written + after + "\"next\":12345678";
                    DecimalNumber number;
                    const char* end = ReadJSONNumber(text.data(), text.data() + text.size(), number);
                    ASSERT_EQ(end, text.data() + written.size()) << text;
                    DecimalNumber expected;
                    ASSERT_TRUE(ReadDecimalNumber(written.data(), written.data() + written.size(), expected));
                    EXPECT_EQ(number.kind, expected.kind) << text;
                    EXPECT_EQ(number.unsignedValue, expected.unsignedValue) << text;
                }
            }
        }
    }

    // DecimalToDouble declines what it cannot settle: results beyond the normal doubles and more
    // than 19 digits.
    const std::tuple<uint64_t, int, bool> declined[] = {
        {1, 309, false}, {1, -400, false}, {5, -324, false}, {10000000000000000000ull, 0, false},
    };
    // 1e309 is too large, 1e-400 and 5e-324 lie below the smallest normal double, and
    // 10000000000000000000 is the first number with 20 digits.
    for (const auto& [significand, exponent, result] : declined)
    {
        double value = 7.0;
        EXPECT_EQ(DecimalToDouble(significand, exponent, false, value), result)
            << significand << "e" << exponent;
    }
    const std::tuple<uint64_t, int, double> settled[] = {
        {0, -1, 0.0},
        {5, -1, 0.5},
        {3700000047683716, -15, 3.700000047683716},
        {9999999999999999999ull, 0, 1e19},
    };
    for (const auto& [significand, exponent, expected] : settled)
    {
        double value = 7.0;
        // Asks for a negative result, hence -expected below, which for a significand of 0 has to
        // be -0.0. 9999999999999999999 is the largest significand of 19 digits, and its nearest
        // double is 1e19.
        ASSERT_TRUE(DecimalToDouble(significand, exponent, true, value)) << significand << "e" << exponent;
        EXPECT_EQ(DoubleBits(value), DoubleBits(-expected)) << significand << "e" << exponent;
    }

    // Bounded by `last`, not by the text's end.
    DecimalNumber number;
    const char* text = "123456789.5";
    // With the end after four characters the result is 1234 although more digits follow. With ten
    // characters the range stops right behind the point, which then lacks its digits, so the
    // number is refused.
    ASSERT_EQ(ReadJSONNumber(text, text + 4, number), text + 4);
    EXPECT_EQ(number.kind, DecimalNumber::kUnsigned);
    EXPECT_EQ(number.unsignedValue, 1234u);
    EXPECT_EQ(ReadJSONNumber(text, text + 10, number), nullptr);

    const char* const numbers[] = {
        "18446744073709551615", "18446744073709551616", "99999999999999999999", "9223372036854775807",
        "-9223372036854775808", "-9223372036854775809", "-18446744073709551615", "1234567890123456789",
        "-0.0",                 "0.000",                "0.1",                  "-123.456e-5",
        "4.35",                 "1e22",                 "1e23",                 "5e-324",
        "2.4703282292062327e-324", "1.7976931348623157e308", "0.10000000149011612", "12.300000190734863",
        "123456789012345678901234567890", "0.0000000000000000000000000000001234567890123456789012345",
    };
    for (const char* text : numbers)
        ExpectJSONNumberReadAsDecimal(text);
}

// Values at the edges of the conversions: halfway cases on both sides of 2^53, the last exact
// powers of ten, 17-digit shortest forms, the normal and subnormal limits, negative zero and the
// largest double with its first value beyond.
TEST(NumberText, EdgeValuesReadAsFromCharsReadsThem)
{
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one,
    // 9007199254740992, while 9007199254740995 goes up to 9007199254740996. Near the top,
    // 1.7976931348623158e308 still rounds to the largest double and 1.7976931348623159e308 is too
    // large. 2.4703282292062327e-324 is just under half the smallest subnormal and gives zero.
    const char* const texts[] = {
        "9007199254740991",
        "9007199254740992",
        "9007199254740993",
        "9007199254740995",
        "-9007199254740993",
        "18014398509481989",
        "18014398509481990",
        "18014398509481991",
        "9007199254740993.0",
        "9007199254740993e0",
        "900719925474099.3e1",
        "1e22",
        "1e23",
        "-1e23",
        "9999999999999999e22",
        "1.0000000000000001e23",
        "0.1",
        "0.10000000149011612",
        "0.30000000000000004",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1e308",
        "1e309",
        "2.2250738585072014e-308",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "2.2250738585072013e-308",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1e-400",
        "-0.0",
        "-0e5",
        "0.0",
        "0e-400",
        "123456789012345678",
        "1234567890123456789e-10",
        "9999999999999999999e-3",
        "1844674407370955161.5",
        "5e-324",
        "-5e-324",
        "3.4028234663852886e38",
        "1.1754943508222875e-38",
        "1.401298464324817e-45",
        "4.35133923248046875e-1",
        "0.5000000000000001",
        "2.0000000000000004",
        "72057594037927945",
        "7.2057594037927945e16",
        "1.448997445238699",
    };
    for (const char* text : texts)
        ExpectReadAsFromChars(text);
}

// Random doubles in their shortest-enough forms of 15 to 19 significant digits, and random
// significands of 1 to 19 digits under every power of ten a double reaches, read as std::from_chars
// reads them.
TEST(NumberText, RandomNumbersReadAsFromCharsReadsThem)
{
    // A fixed seed gives the same numbers in each run, so a failure can be repeated. It must not
    // be 0, since the shifts and XORs below would then yield nothing but 0.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    char buffer[64];
    for (int i = 0; i < 40000; ++i)
    {
        // The sign bit is cleared because the lowest bit of i chooses the sign when printing.
        // Exponent 0x7FF is passed over, as it stands for infinities and NaNs.
        uint64_t bits = next() & ~(uint64_t(1) << 63);
        if ((bits >> 52) == 0x7FF)
            continue;
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        // Seventeen digits identify a double exactly, while 15 or 16 may name a neighbour. That
        // does no harm, since the helper compares readings of the printed text and not the value
        // it came from.
        for (int precision : {15, 16, 17, 19})
        {
            std::snprintf(buffer, sizeof(buffer), "%.*g", precision, (i & 1) != 0 ? -value : value);
            ExpectReadAsFromChars(buffer);
        }
        // Floats widened to double, as float fields are written.
        const uint32_t singleBits = uint32_t(next()) & 0x7F7FFFFFu;
        // The mask above clears the sign and the lowest exponent bit, so the exponent is never all
        // ones and the float is finite.
        float single;
        std::memcpy(&single, &singleBits, sizeof(single));
        std::snprintf(buffer, sizeof(buffer), "%.17g", double(single));
        ExpectReadAsFromChars(buffer);
    }
    for (int i = 0; i < 40000; ++i)
    {
        const int digits = 1 + int(next() % 19);
        // The remainder has at most 19 digits, and each division drops one: for digits = 3,
        // sixteen divisions leave a number from 0 to 999.
        uint64_t significand = next() % 10000000000000000000ull;
        for (int d = digits; d < 19; ++d)
            significand /= 10;
        // Runs from -360 to 339, so both values that are too large and values that vanish to zero
        // occur.
        const int exponent = int(next() % 700) - 360;
        std::snprintf(buffer, sizeof(buffer), "%llue%d", static_cast<unsigned long long>(significand),
                      exponent);
        ExpectReadAsFromChars(buffer);
        // DecimalToDouble settles the same digits as that text, or declines.
        for (const bool negative : {false, true})
        {
            double value = 0.0;
            // Declining is allowed, so only a result that is given gets checked. The text carries
            // no sign, which is why the expected value is negated for the negative case.
            if (DecimalToDouble(significand, exponent, negative, value))
            {
                const double expected = std::strtod(buffer, nullptr);
                EXPECT_EQ(DoubleBits(value), DoubleBits(negative ? -expected : expected)) << buffer;
            }
        }
        // The same digits with a point after the first.
        std::string text = buffer;
        // A significand of one digit has its 'e' at index 1 and no digit to put behind a point.
        // Longer ones change in value, as 123e4 becomes 1.23e4, which the helper checks as a
        // number of its own.
        if (text.find('e') > 1)
        {
            text.insert(1, ".");
            ExpectReadAsFromChars(text);
        }
    }
}
