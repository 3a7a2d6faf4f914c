// The decimal arithmetic calls: digit strings with rounding to even, sums, products and quotients
// at the right scale, comparison, integer parts and conversions.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/mscorlib/System/Decimal.h"

namespace qorv::icalls::test
{

namespace
{

using Dec = DecimalValue;
namespace calls = mscorlib::System::Decimal;

// Every operand and expected result in these tests passes through the digit-string call wrapped
// here, so a fault in that parser shows up in the sum, quotient and conversion tests too. `point`
// counts the digits before the decimal point ("12345" with 3 is 123.45) and a `sign` of 1 makes
// the value negative. The tables hold values as text, the fixture's Parse turns them into
// decimals, a call runs, and Text turns the result back for comparison.
int32_t ParseDigits(Dec* out, const std::string& digits, uint32_t point, int32_t sign)
{
    const std::u16string units(digits.begin(), digits.end());
    return ParseDecimalDigits(out, units.data(), static_cast<int32_t>(units.size()), point, sign);
}

// Text decodes the fields itself rather than calling a library formatter, so the comparison covers
// scale and sign as well as value: 1.0 and 1.00 are different texts.
class DecimalCallsTest : public testing::Test
{
protected:
    // "-12.345" through the digit-string call; the code goes to *code.
    static Dec Parse(const std::string& text, int32_t* code = nullptr)
    {
        std::string digits;
        uint32_t point = 0;
        // Until a '.' is seen each digit also advances `point`, so text without one gets a point
        // equal to its digit count. "-12.345" becomes digits "12345", point 2, sign 1.
        bool seenPoint = false;
        const bool negative = !text.empty() && text[0] == '-';
        for (size_t i = negative ? 1 : 0; i < text.size(); ++i)
        {
            if (text[i] == '.')
            {
                seenPoint = true;
                continue;
            }
            digits += text[i];
            if (!seenPoint)
                ++point;
        }
        Dec value{};
        const int32_t result = ParseDigits(&value, digits, point, negative ? 1 : 0);
        // A caller that passes `code` checks the result itself; for the others a failed parse is
        // reported here, with the text, instead of as a puzzling wrong result later.
        if (code != nullptr)
            *code = result;
        else
            EXPECT_EQ(result, 0) << text;
        return value;
    }

    // The decimal as text with every digit its scale keeps ("1.00").
    static std::string Text(const Dec& value)
    {
        const auto flags = static_cast<uint32_t>(value.flags);
        // The 96-bit magnitude is put together from three 32-bit parts. Each goes through uint32_t
        // first, because widening a negative int32_t directly would fill the bits above it with
        // ones.
        unsigned __int128 magnitude =
            (static_cast<unsigned __int128>(static_cast<uint32_t>(value.hi)) << 64) |
            (static_cast<unsigned __int128>(static_cast<uint32_t>(value.mid)) << 32) |
            static_cast<uint32_t>(value.lo);
        const int scale = static_cast<int>((flags >> 16) & 0xFF);
        std::string digits;
        // The loop body runs at least once, so a zero magnitude gives "0" and not an empty string.
        do
        {
            digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
            magnitude /= 10;
        } while (magnitude != 0);
        // Pads until there is one more digit than the scale, which leaves a digit in front of the
        // point: magnitude 5 at scale 3 becomes "0005" and then "0.005".
        while (static_cast<int>(digits.size()) <= scale)
            digits.insert(digits.begin(), '0');
        if (scale > 0)
            digits.insert(digits.end() - scale, '.');
        // The sign is bit 31 and is printed even for a zero magnitude, so an expected "0" also
        // proves that the sign bit is clear.
        return ((flags & 0x80000000u) ? "-" : "") + digits;
    }
};

TEST_F(DecimalCallsTest, DigitStringsKeepTwentyNineDigitsRoundingHalvesToEven)
{
    struct Case
    {
        const char* digits;
        uint32_t point;
        int32_t code;
        const char* value;
    };
    // The largest magnitude is 2^96 - 1, 79228162514264337593543950335. Digits that do not fit are
    // rounded away while they lie behind the point; in front of it they make the call answer 2, as
    // does a character that is not a digit. Twenty-nine nines with point 1 exceed the limit at
    // scale 28, so one digit is dropped and the carry gives 10 at scale 27.
    const std::vector<Case> cases = {
        {"12345", 3, 0, "123.45"},
        {"000123", 6, 0, "123"},
        {"000", 1, 0, "0"},
        {"100000000000000000000000000025", 1, 0, "1.0000000000000000000000000002"}, // 5 alone: to even
        {"100000000000000000000000000035", 1, 0, "1.0000000000000000000000000004"},
        {"1000000000000000000000000000251", 1, 0, "1.0000000000000000000000000003"}, // 5 then non-zero: up
        {"1000000000000000000000000000209", 1, 0, "1.0000000000000000000000000002"}, // 0 next: never up
        {"99999999999999999999999999999", 1, 0, "10.000000000000000000000000000"},   // 29 digits too wide
        {"79228162514264337593543950335", 29, 0, "79228162514264337593543950335"},
        {"79228162514264337593543950336", 29, 2, "0"},
        {"1000000000000000000000000000000", 31, 2, "0"},
        {"12a4", 2, 2, "0"},
        {"0000000000000000000000000000000000000001", 0, 0, "0"}, // below the 28th decimal
        {"00000000000000000000000000006", 0, 0, "0.0000000000000000000000000001"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.digits) + " point " + std::to_string(c.point));
        // The fields start out non-zero, so a failure that left them alone would not read back as
        // "0".
        Dec value{1, 2, 3, 4};
        EXPECT_EQ(ParseDigits(&value, c.digits, c.point, 0), c.code);
        EXPECT_EQ(Text(value), c.value) << "cleared on failure";
    }
    // The table passes sign 0 throughout; this covers the negative sign.
    int32_t code = 0;
    EXPECT_EQ(Text(Parse("-0.5", &code)), "-0.5");
}

TEST_F(DecimalCallsTest, SumsAndProductsKeepTheirScaleAndRoundOnce)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool multiply;
        int32_t code;
        const char* value;
    };
    // A null `value` means the first operand must come back unchanged. 7 + 1e-28 needs the
    // magnitude 7 * 10^28 + 1, which fits, but 8 * 10^28 does not, so that sum falls to scale 27
    // and rounds. In the small products 14 and 15 decimals make 29, one too many: 15, 25 and 35
    // lose a digit and become 2, 2 and 4.
    const std::vector<Case> cases = {
        {"0.1", "0.02", false, 0, "0.12"},
        {"1", "-3", false, 0, "-2"},
        {"-1.5", "1.5", false, 0, "0"},
        {"7", "0.0000000000000000000000000001", false, 0, "7.0000000000000000000000000001"},
        {"8", "0.0000000000000000000000000001", false, 0, "8.000000000000000000000000000"},
        {"8", "0.0000000000000000000000000005", false, 0, "8.000000000000000000000000000"}, // tie: even
        {"8", "0.0000000000000000000000000015", false, 0, "8.000000000000000000000000002"},
        {"79228162514264337593543950335", "1", false, 2, nullptr},
        {"79228162514264337593543950335", "-79228162514264337593543950335", false, 0, "0"},
        {"1.5", "1.5", true, 0, "2.25"},
        {"1.0", "1.0", true, 0, "1.00"},
        {"-2", "3.5", true, 0, "-7.0"},
        {"0.00000000000001", "0.000000000000015", true, 0, "0.0000000000000000000000000002"},
        {"0.00000000000001", "0.000000000000025", true, 0, "0.0000000000000000000000000002"},
        {"0.00000000000001", "0.000000000000035", true, 0, "0.0000000000000000000000000004"},
        {"79228162514264337593543950335", "2", true, 2, nullptr},
        {"7922816251426433759354395033.5", "10", true, 0, "79228162514264337593543950335"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + (c.multiply ? " * " : " + ") + c.b);
        Dec a = Parse(c.a), b = Parse(c.b);
        // Both calls write their result over the first operand, so a copy is needed to check that
        // an overflow left it alone.
        const Dec before = a;
        const int32_t code = c.multiply ? calls::decimalMult(&a, &b) : calls::decimalIncr(&a, &b);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Text(a), c.value != nullptr ? c.value : Text(before)) << "unchanged on overflow";
    }
    Dec bad = Parse("1"), one = Parse("1");
    // The scale sits in bits 16 to 23 of the flags, so this sets 29, which the call must reject
    // with 3 rather than use.
    bad.flags = 29u << 16;
    EXPECT_EQ(calls::decimalIncr(&bad, &one), 3) << "a scale beyond 28";
}

TEST_F(DecimalCallsTest, QuotientsAreExactWhenTheyCanBeAndRoundedAtScale28Otherwise)
{
    struct Case
    {
        const char* a;
        const char* b;
        int32_t code;
        const char* value;
    };
    // An exact quotient takes no more decimals than it needs (10 / 2.5 is 4), and equal operands
    // give a plain 1 whatever their scales. 100 / 3 stops at 27 decimals, since a 28th would push
    // the magnitude past 96 bits.
    const std::vector<Case> cases = {
        {"1", "3", 0, "0.3333333333333333333333333333"},
        {"2", "3", 0, "0.6666666666666666666666666667"},
        {"100", "3", 0, "33.333333333333333333333333333"},
        {"2.50", "2.50", 0, "1"},
        {"2.5", "2.50", 0, "1"},
        {"-2.5", "2.5", 0, "-1"},
        {"1", "4", 0, "0.25"},
        {"3.00", "1", 0, "3.00"},
        {"1.00", "1", 0, "1"}, // equal operands
        {"10", "2.5", 0, "4"},
        {"-7", "2", 0, "-3.5"},
        {"79228162514264337593543950335", "0.1", 2, nullptr},
        {"1", "0", 5, nullptr},
        {"0", "5", 0, nullptr},
        {"0", "0", 0, "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        Dec a = Parse(c.a), b = Parse(c.b);
        // The quotient goes to a separate operand, preset to 42 so that a case with a null `value`
        // can show that nothing was written.
        Dec result = Parse("42");
        EXPECT_EQ(calls::decimalDiv(&result, &a, &b), c.code);
        EXPECT_EQ(Text(result), c.value != nullptr ? c.value : "42") << "untouched";
    }
}

TEST_F(DecimalCallsTest, ComparisonIntegerPartsAndRescaling)
{
    // Scale does not count in a comparison, and neither does the sign of a zero. The last pair
    // shares one 96-bit magnitude at scales 0 and 28, so only a comparison that takes the scale
    // into account can order it.
    const std::vector<std::tuple<const char*, const char*, int32_t>> comparisons = {
        {"1.0", "1", 0},       {"-1", "1", -1},
        {"0", "-0", 0},        {"0.3", "0.25", 1},
        {"-0.3", "-0.25", -1}, {"79228162514264337593543950335", "7.9228162514264337593543950335", 1},
    };
    for (const auto& [a, b, expected] : comparisons)
    {
        Dec x = Parse(a), y = Parse(b);
        EXPECT_EQ(calls::decimalCompare(&x, &y), expected) << a << " vs " << b;
    }

    // A flag of 1 rounds toward negative infinity and 0 toward zero. The step down happens only
    // when a non-zero fraction was cut off, so -2.0 stays -2 while -1e-28 becomes -1.
    const std::vector<std::tuple<const char*, int32_t, const char*>> integers = {
        {"-2.5", 1, "-3"},
        {"-2.5", 0, "-2"},
        {"2.5", 1, "2"},
        {"-2.0", 1, "-2"},
        {"1.0000000000000000000000000001", 0, "1"},
        {"-0.0000000000000000000000000001", 1, "-1"},
    };
    for (const auto& [text, floor, expected] : integers)
    {
        Dec value = Parse(text);
        calls::decimalFloorAndTrunc(&value, floor);
        EXPECT_EQ(Text(value), expected) << text << (floor ? " floor" : " truncate");
    }

    // The scale becomes scale - exp.
    Dec value = Parse("123");
    EXPECT_EQ(calls::decimalSetExponent(&value, -2), 0);
    EXPECT_EQ(Text(value), "1.23");
    // Continues from 1.23 at scale 2: 2 - 4 is -2, and as a scale cannot be negative the magnitude
    // is multiplied by 100 instead.
    EXPECT_EQ(calls::decimalSetExponent(&value, 4), 0);
    EXPECT_EQ(Text(value), "12300");
    value = Parse("1.25");
    // 2 + 27 gives scale 29, one too many, so 125 loses a digit: 12.5 is a tie and goes to the
    // even 12.
    EXPECT_EQ(calls::decimalSetExponent(&value, -27), 0);
    EXPECT_EQ(Text(value), "0.0000000000000000000000000012") << "rounded to scale 28, to even";
    value = Parse("79228162514264337593543950335");
    EXPECT_EQ(calls::decimalSetExponent(&value, 1), 2);
    EXPECT_EQ(calls::decimalSetExponent(&value, INT32_MAX), 2);
    EXPECT_EQ(Text(value), "79228162514264337593543950335");
    // Negating INT32_MIN does not fit in 32 bits, so the new scale has to be worked out in a wider
    // type; the value then lies far below the 28th decimal and becomes 0.
    EXPECT_EQ(calls::decimalSetExponent(&value, INT32_MIN), 0);
    EXPECT_EQ(Text(value), "0");
}

TEST_F(DecimalCallsTest, ConversionsToIntegersAndDoubles)
{
    struct Case
    {
        const char* value;
        int32_t signedCode;
        int64_t signedValue;
        int32_t unsignedCode;
        uint64_t unsignedValue;
    };
    // Both conversions round to the nearest integer, ties to even, before the range check. So -0.4
    // is accepted as unsigned 0, while -0.6 becomes -1 and is refused with 2.
    const std::vector<Case> cases = {
        {"-9223372036854775808", 0, INT64_MIN, 2, 0},
        {"9223372036854775808", 2, 0, 0, 9223372036854775808ull},
        {"9223372036854775807", 0, INT64_MAX, 0, 9223372036854775807ull},
        {"18446744073709551615", 2, 0, 0, UINT64_MAX},
        {"18446744073709551616", 2, 0, 2, 0},
        {"-0.4", 0, 0, 0, 0},
        {"-0.6", 0, -1, 2, 0},
        {"2.5", 0, 2, 0, 2},
        {"3.5", 0, 4, 0, 4},
        {"12.3456789012", 0, 12, 0, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Dec value = Parse(c.value);
        int64_t signedResult = 0;
        uint64_t unsignedResult = 0;
        EXPECT_EQ(calls::decimal2Int64(&value, &signedResult), c.signedCode);
        EXPECT_EQ(signedResult, c.signedValue);
        EXPECT_EQ(calls::decimal2UInt64(&value, &unsignedResult), c.unsignedCode);
        EXPECT_EQ(unsignedResult, c.unsignedValue);
    }

    // The doubles are compared without a tolerance, so the conversion must hit the same double the
    // compiler picks for the literal. For 2^96 - 1 that is 2^96, as a double has only 53
    // significant bits.
    const std::vector<std::pair<const char*, double>> doubles = {
        {"1", 1.0},
        {"0.1", 0.1},
        {"-2.5", -2.5},
        {"0", 0.0},
        {"123.456", 123.456},
        {"79228162514264337593543950335", 79228162514264337593543950335.0},
        {"0.0000000000000000000000000001", 1e-28},
    };
    for (const auto& [text, expected] : doubles)
    {
        Dec value = Parse(text);
        EXPECT_EQ(calls::decimal2double(&value), expected) << text;
    }
}

} // namespace

} // namespace qorv::icalls::test
