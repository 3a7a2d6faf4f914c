/*
 * Reads JSON texts into fields and checks the values, the read flag and the messages for refused
 * texts. Small probe types name their members in a templated Transfer, which the reader calls for
 * nested values. ReadField takes a document, a starting value for its member "v" and optional
 * flags, and returns the value after the read; the starting value shows whether a field was
 * written or left alone. Error sends a text through CreateJSONRead and returns the message, or an
 * empty string if it was accepted. The final test compares two parsers on the same texts through
 * CompareJSONParsers.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <pthread.h>
#include <random>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/JSONSerialization.h"
#include "Runtime/Serialize/PersistentPointerResolver.h"
#include "Runtime/Serialize/Tests/JSONTestSupport.h"
#include "Runtime/Serialize/Tests/TransferTestTypes.h"
#include "TestSupport/JSONParserComparison.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TransferRoundTrip.h"

using JSONTest::Reader;
using JSONTest::ReadField;

namespace
{
// The defaults are negative and differ from each other, so a member that was not read can be told
// from one read as 0, and a from b.
struct TwoInts
{
    int32_t a = -1;
    int32_t b = -2;
    static const char* GetTypeString() { return "TwoInts"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

// Fields of several kinds, one object deep, and a second read of the name "a".
struct OrderProbe
{
    int32_t a = -1;
    int32_t b = -2;
    TwoInts inner;
    std::string name = "keep";
    // Has its own default, because a missing "a" must leave -1 in one field and -3 in the other.
    int32_t again = -3;
    static const char* GetTypeString() { return "OrderProbe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(inner, "inner");
        transfer.Transfer(name, "name");
        // Asks for "a" after later members have been read, so the lookup has to go back in the
        // object.
        transfer.Transfer(again, "a");
    }
};

struct RenameProbe
{
    int32_t m_New = 0;
    // Renames are registered under this string, which is not the name of the struct.
    static const char* GetTypeString() { return "JSONRenameProbe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_New, "m_New");
    }
};

struct ExcludedProbe
{
    int32_t m_Value = 3;
    static const char* GetTypeString() { return "ExcludedProbe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The flag on the field does nothing alone; the field is left out only if the reader also
        // runs with kSkipJsonExcludedFields.
        transfer.Transfer(m_Value, "m_Value", kMetaExcludeFromJson);
    }
};

// Pairs path ID p of file 0 with instance ID 2p. The two numbers differ, so a test sees whether
// the resolver was used: path 7 gives instance 14.
class FakeResolver : public IPersistentPointerResolver
{
public:
    void InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID, int64_t& pathID) override
    {
        fileID = 0;
        pathID = instanceID / 2;
    }
    int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID) override
    {
        // Another file, or path 0, gives instance 0, which stands for no object.
        return fileID == 0 && pathID != 0 ? int32_t(pathID * 2) : 0;
    }
};

// Gives the refusal message for a text, or an empty string if it is accepted. The parser gets a
// private copy because it needs a writable buffer, and the copy ends at the first zero byte of the
// text. A null reader is the sign of refusal, and only then is the message looked at.
std::string Error(const char* text)
{
    std::string copy = text;
    EngineString error(kMemTest);
    JSONRead* reader = CreateJSONRead(copy.data(), error, 0);
    DestroyJSONRead(reader);
    return reader != nullptr ? std::string() : std::string(error.c_str());
}
} // namespace

// The flag speaks of the latest Transfer only. It lets a caller tell a missing member from one
// that holds the field's default, which the value alone can't show.
TEST(JSONRead, AMissingMemberLeavesTheFieldAndClearsTheReadFlag)
{
    Reader reader(R"({"a": 5})");
    TwoInts value;
    reader->Transfer(value.a, "a");
    EXPECT_TRUE(reader->DidReadLastProperty());
    reader->Transfer(value.b, "b");
    EXPECT_FALSE(reader->DidReadLastProperty());
    EXPECT_EQ(value.a, 5);
    EXPECT_EQ(value.b, -2);

    // Names match byte for byte.
    EXPECT_EQ(ReadField<int32_t>(R"({"V": 5})", 9), 9);
}

namespace
{
// Must list the members of the document in ExpectReadFlag in the same order; the loop there relies
// on it to arrive just before `name`.
const char* const kFlagProbeMembers[] = {"f", "fs", "i", "id", "b", "u", "s", "sn", "c"};

// Reads `name` into a T twice, the first time as the next member in order right after a missing
// one, the second out of order after a member that was read: whether each read found its member,
// and whether both gave the same value.
template <class T> void ExpectReadFlag(const char* name, bool found)
{
    SCOPED_TRACE(name);
    Reader reader(R"({"f":1.5,"fs":"2.5","i":3,"id":4.5,"b":true,"u":300,"s":"text","sn":7,"c":{"a":1}})");
    float other = 0;
    // Consumes the members in front of `name`, so that `name` is the next one in document order.
    // For "none" the loop runs through all nine.
    for (const char* member : kFlagProbeMembers)
    {
        if (std::strcmp(member, name) == 0)
            break;
        reader->Transfer(other, member);
    }
    // A failed lookup in between must not lose the place the reader had reached.
    reader->Transfer(other, "missing");
    T first{};
    reader->Transfer(first, name);
    EXPECT_EQ(reader->DidReadLastProperty(), found);
    // "f" is the first member. After it, the member that follows is "fs", so for the other names
    // the second read can't simply take the next one.
    reader->Transfer(other, "f");
    T second{};
    reader->Transfer(second, name);
    EXPECT_EQ(reader->DidReadLastProperty(), found);
    // TwoInts has no operator==, so its fields are compared one by one.
    if constexpr (std::is_same_v<T, TwoInts>)
        EXPECT_TRUE(first.a == second.a && first.b == second.b);
    else
        EXPECT_TRUE(first == second);
}
} // namespace

TEST(JSONRead, TheReadFlagFollowsEveryKindOfFieldInAndOutOfOrder)
{
    ExpectReadFlag<float>("f", true);
    ExpectReadFlag<float>("fs", true);
    ExpectReadFlag<double>("i", true);
    ExpectReadFlag<int32_t>("i", true);
    ExpectReadFlag<int32_t>("id", true);
    ExpectReadFlag<bool>("b", true);
    ExpectReadFlag<uint8_t>("u", true);
    ExpectReadFlag<int64_t>("i", true);
    ExpectReadFlag<std::string>("s", true);
    ExpectReadFlag<std::string>("sn", true);
    ExpectReadFlag<EngineString>("s", true);
    ExpectReadFlag<TwoInts>("c", true);
    // The flag says that the member exists, not that its value suits the field: an int read from
    // an object still counts as found.
    ExpectReadFlag<int32_t>("c", true);
    ExpectReadFlag<float>("none", false);
    ExpectReadFlag<int32_t>("none", false);
    ExpectReadFlag<std::string>("none", false);
    ExpectReadFlag<TwoInts>("none", false);
}

// Non-negative numbers come out as if limited to 32 unsigned bits and then taken as signed.
// 3000000000 gives 3000000000 - 4294967296 = -1294967296, while 5000000000 and 1e300 stop at
// 4294967295, which is -1. A negative number counts only if it is written as an integer in range,
// so -7.9 and -3.0 give 0. Text is read up to its first unsuitable character and is limited to the
// int32 range.
TEST(JSONRead, SignedIntegersFromEveryKindOfValue)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"7", 7},
        {"7.9", 7},
        {"-7", -7},
        {"-7.9", 0},
        {"-3.0", 0},
        {"-3e0", 0},
        {R"("12abc")", 12},
        {R"("abc")", 0},
        {"true", 0},
        {"null", 0},
        {"{}", 0},
        {"[1]", 0},
        {"3000000000", -1294967296},
        {"5000000000", -1},
        {"-5000000000", 0},
        {"1e300", -1},
        {R"(" -42x")", -42},
        {R"("99999999999")", std::numeric_limits<int32_t>::max()},
        {R"("-99999999999")", std::numeric_limits<int32_t>::min()},
    };
    // 99 is no expected result, so a field left untouched would fail. The values that can't be
    // converted must really write 0.
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ReadField<int32_t>(std::string(R"({"v":)") + value + "}", 99), expected) << value;

    // Narrow types keep the low bits: 200 - 256 = -56 and 40000 - 65536 = -25536.
    EXPECT_EQ(ReadField<int8_t>(R"({"v":200})", 0), -56);
    EXPECT_EQ(ReadField<int16_t>(R"({"v":40000})", 0), -25536);
    EXPECT_EQ(ReadField<int8_t>(R"({"v":-3})", 0), -3);
}

TEST(JSONRead, UnsignedIntegersSaturateAndAreCutToTheirWidth)
{
    // A negative number becomes 0, but the text "-1" below wraps to the largest value, so the two
    // forms don't agree.
    EXPECT_EQ(ReadField<uint32_t>(R"({"v":-1})", 9), 0u);
    EXPECT_EQ(ReadField<uint32_t>(R"({"v":5000000000})", 9), 4294967295u);
    EXPECT_EQ(ReadField<uint32_t>(R"({"v":4294967295})", 9), 4294967295u);
    EXPECT_EQ(ReadField<uint32_t>(R"({"v":"-1"})", 9), 4294967295u);
    // 300 - 256 = 44. Below, 65537.5 first loses its fraction and then its high bits, 65537 -
    // 65536 = 1.
    EXPECT_EQ(ReadField<uint8_t>(R"({"v":300})", 9), 44);
    EXPECT_EQ(ReadField<uint16_t>(R"({"v":65537.5})", 9), 1);
    // Booleans fill a uint8_t only with this flag; without it true reads as 0, and on a wider
    // integer the flag has no effect.
    EXPECT_EQ(ReadField<uint8_t>(R"({"v":true})", 9, kMetaUInt8IsBool), 1);
    EXPECT_EQ(ReadField<uint8_t>(R"({"v":false})", 9, kMetaUInt8IsBool), 0);
    EXPECT_EQ(ReadField<uint8_t>(R"({"v":true})", 9), 0);
    EXPECT_EQ(ReadField<uint32_t>(R"({"v":true})", 9, kMetaUInt8IsBool), 0u);
}

TEST(JSONRead, FloatsDoublesAndBools)
{
    EXPECT_EQ(ReadField<float>(R"({"v":"2.5"})", 9), 2.5f);
    // Text given to a float has no exponent form: reading stops at the "e". Leading spaces aren't
    // skipped either, so " 2" on the next line gives 0.
    EXPECT_EQ(ReadField<float>(R"({"v":"1e3"})", 9), 1.0f);
    EXPECT_EQ(ReadField<float>(R"({"v":" 2"})", 9), 0.0f);
    EXPECT_EQ(ReadField<float>(R"({"v":true})", 9), 0.0f);
    // Finite as a double but beyond the float range, so the narrowing gives infinity.
    EXPECT_EQ(ReadField<float>(R"({"v":1e300})", 9), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ReadField<float>(R"({"v":3})", 9), 3.0f);
    // Text goes through float even for a double field, so the result is the float nearest to 0.1,
    // widened, and not 0.1 itself as in the next line.
    EXPECT_EQ(ReadField<double>(R"({"v":"0.1"})", 9), double(0.1f));
    EXPECT_EQ(ReadField<double>(R"({"v":0.1})", 9), 0.1);
    // The largest 64-bit unsigned integer, which a double can only hold rounded to 2^64. The next
    // line is the first integer too large for 64 bits and gives the same double.
    EXPECT_EQ(ReadField<double>(R"({"v":18446744073709551615})", 9), 18446744073709551615.0);
    EXPECT_EQ(ReadField<double>(R"({"v":18446744073709551616})", 9), 18446744073709551616.0);
    EXPECT_EQ(ReadField<double>(R"({"v":0.000000000e315})", 9), 0.0);
    EXPECT_EQ(ReadField<double>(R"({"v":2.2250738585072011e-308})", 9), 2.2250738585072011e-308);
    const double tiny = ReadField<double>(R"({"v":-1e-400})", 9);
    // -0.0 == 0.0 holds, so the sign needs its own check.
    EXPECT_TRUE(tiny == 0.0 && std::signbit(tiny));
    // NaN is unequal even to itself, so EXPECT_EQ can't be used.
    EXPECT_TRUE(std::isnan(ReadField<float>(R"({"v":"NaN"})", 9)));
    EXPECT_EQ(ReadField<double>(R"({"v":"-Infinity"})", 9), -std::numeric_limits<double>::infinity());

    const std::pair<const char*, bool> bools[] = {
        {R"("TRUE")", true}, {R"("True")", true}, {R"("1")", false}, {R"("yes")", false}, {"0.0", false},
        {"-2", true},        {"true", true},      {"false", false},  {"null", false},     {"[true]", false},
    };
    // Starts from the opposite value, so that a field that is never written fails. As text only
    // "true" counts, in any of the tested cases; "1" is false, while the number -2 is true.
    for (const auto& [value, expected] : bools)
        EXPECT_EQ(ReadField<bool>(std::string(R"({"v":)") + value + "}", !expected), expected) << value;
}

// The table gives the text that a string field shows, or null where only the double is compared.
// 9007199254740993 is 2^53 + 1: as an integer it keeps its last digit, but written with ".0" it is
// a double and rounds to ...992. In the same way "-0" is an integer and shows as "0", while "-0.0"
// keeps its sign.
TEST(JSONRead, NumbersAreTheNearestDoubleOrExactIntegers)
{
    // The double every number reads as is the correctly rounded one (the C library's strtod);
    // numbers without fraction or exponent within the 64-bit ranges stay integers, which a string
    // field shows in decimal, while doubles show six decimals.
    const std::pair<const char*, const char*> cases[] = {
        {"0.1", "0.100000"},
        {"-0.0", "-0.000000"},
        {"0", "0"},
        {"-0", "0"},
        {"2.5E+3", "2500.000000"},
        {"123.456e-5", "0.001235"},
        {"4.35", "4.350000"},
        {"0.000001", "0.000001"},
        {"1e22", "10000000000000000000000.000000"},
        {"1e23", "99999999999999991611392.000000"},
        {"9007199254740992.0", "9007199254740992.000000"},
        {"9007199254740993.0", "9007199254740992.000000"},
        {"9007199254740993", "9007199254740993"},
        {"12.300000190734863", "12.300000"},
        {"0.10000000149011612", "0.100000"},
        {"1234567890123456789", "1234567890123456789"},
        {"9999999999999999999", "9999999999999999999"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "18446744073709551616.000000"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"-9223372036854775809", "-9223372036854775808.000000"},
        {"-1234567890123456789.5", "-1234567890123456768.000000"},
        {"1.7976931348623157e308", nullptr},
        {"4.9406564584124654e-324", nullptr},
        {"0.0000000000000000000000123", nullptr},
        {"12345678901234567890123e-10", nullptr},
        // Exponents with more digits than an int holds.
        {"-1E-0112111151121", nullptr},
        {"1E+000000000000000000022", nullptr},
    };
    for (const auto& [number, text] : cases)
    {
        const std::string document = std::string(R"({"v":)") + number + "}";
        const double read = ReadField<double>(document, 9);
        // This comparison doesn't see the sign of a zero, which is why the two forms of negative
        // zero are checked after the loop.
        EXPECT_EQ(read, std::strtod(number, nullptr)) << number;
        if (text != nullptr)
        {
            EXPECT_EQ(ReadField<std::string>(document, "x"), text) << number;
        }
    }

    EXPECT_TRUE(std::signbit(ReadField<double>(R"({"v":-0.0})", 9)));
    EXPECT_FALSE(std::signbit(ReadField<double>(R"({"v":-0})", 9)));

    // Decimals of every length up to twenty digits with exponents around the exact range.
    std::mt19937_64 random(17);
    // The generator's seed is fixed, so a failing number comes up again on the next run.
    for (int i = 0; i < 5000; ++i)
    {
        std::string number = random() % 2 ? "-" : "";
        number += std::to_string(random() % 100000000000ull);
        number += "." + std::to_string(random() % 1000000000ull);
        // Gives exponents from -30 to 30.
        number += "e" + std::to_string(int(random() % 61) - 30);
        const double read = ReadField<double>(std::string(R"({"v":)") + number + "}", 9);
        const double expected = std::strtod(number.c_str(), nullptr);
        // Compares the bits: no rounding error of one unit passes, and a zero must have the right
        // sign.
        ASSERT_EQ(std::memcmp(&read, &expected, sizeof(read)), 0) << number << " read as " << read;
    }
}

TEST(JSONRead, PlainDecimalsAndIntegersOfEveryLength)
{
    // Decimals without an exponent, from one digit to twenty-four on either side of the point
    // (short ones and long ones are converted differently), as their nearest double.
    std::mt19937_64 random(29);
    const auto digits = [&](int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += char('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 20000; ++i)
    {
        std::string whole = digits(1 + int(random() % 17));
        // JSON allows no leading zero in front of further digits, so the first digit is replaced;
        // a single "0" may stay.
        if (whole.size() > 1 && whole[0] == '0')
            whole[0] = '7';
        const std::string number = (random() % 2 ? "-" : "") + whole + "." + digits(1 + int(random() % 24));
        const double read = ReadField<double>(std::string(R"({"v":)") + number + "}", 9);
        const double expected = std::strtod(number.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&read, &expected, sizeof(read)), 0) << number << " read as " << read;
    }
    // Integers of every length keep every digit.
    for (int length = 1; length <= 19; ++length)
    {
        std::string number = digits(length);
        if (length > 1 && number[0] == '0')
            number[0] = '4';
        const uint64_t value = std::stoull(number);
        EXPECT_EQ(ReadField<uint64_t>(R"({"v":)" + number + "}", 9), value) << number;
        EXPECT_EQ(ReadField<int64_t>(R"({"v":-)" + number + "}", 9), -int64_t(value)) << number;
        EXPECT_EQ(ReadField<double>(R"({"v":-)" + number + "}", 9), -double(value)) << number;
    }
    EXPECT_EQ(ReadField<uint64_t>(R"({"v":18446744073709551615})", 9), 18446744073709551615ull);
    EXPECT_EQ(ReadField<int64_t>(R"({"v":-9223372036854775808})", 9), std::numeric_limits<int64_t>::min());
    // The fraction makes this a double, so the sign survives even though all digits are zero.
    EXPECT_TRUE(std::signbit(ReadField<double>(R"({"v":-0.000})", 9)));
    EXPECT_EQ(ReadField<double>(R"({"v":0.1})", 9), 0.1);
}

TEST(JSONRead, LongDecimalsReadAsTheirNearestDouble)
{
    // However many digits a number has, it reads as the correctly rounded double; below the
    // smallest double it is a zero of its sign, as with a written exponent.
    const std::string zeros(400, '0');
    // The written exponent and the place of the digits have to be added up before the range is
    // judged. "0.", 400 zeros and "1e350" is 1e-401 * 1e350 = 1e-51, an ordinary double, and a 1
    // with 300 zeros and "e-390" is 1e-90. The last one is -1e-500 and becomes -0. The case with
    // 322 zeros is about 4.94e-323, so it lands among the subnormal doubles.
    const std::string cases[] = {
        "0." + zeros + "1",
        "-0." + zeros + "1",
        "0." + zeros + "1e350",
        "0." + std::string(300, '0') + "1",
        "0." + std::string(322, '0') + "4940656458412465441765687928682213723651",
        "1" + std::string(300, '0') + "e-390",
        "1." + zeros + "1",
        "-1" + std::string(300, '0') + "e-800",
    };
    for (const std::string& number : cases)
    {
        const std::string document = R"({"v":)" + number + "}";
        // Accepted without a message: too small is not an error, unlike too big below.
        EXPECT_EQ(Error(document.c_str()), "") << number.substr(0, 40);
        const double read = ReadField<double>(document, 9);
        const double expected = std::strtod(number.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof(read)), 0)
            << number.substr(0, 40) << " read as " << read;
    }
    EXPECT_TRUE(std::signbit(ReadField<double>(R"({"v":-0.)" + zeros + "1}", 9)));
    // 1e400 doesn't fit a double, and the text is refused, not read as infinity.
    EXPECT_EQ(Error((R"({"v":1)" + zeros + "}").c_str()),
              "JSON parse error: Number too big to be stored in double.");
    // 1e-401 * 1e800 = 1e399, too big although the written digits alone are tiny.
    EXPECT_EQ(Error((R"({"v":0.)" + zeros + "1e800}").c_str()),
              "JSON parse error: Number too big to be stored in double.");
}

TEST(JSONRead, StringsAndNamesThatAreNoUTF8AreRefused)
{
    // Raw bytes and escapes alike: what a string or a name holds must be UTF-8.
    const char* const invalid[] = {
        "\xFF",
        "\xC0\xAF",
        "\xE0\x80\xAF",
        "\xF0\x80\x80\xAF", // overlong forms
        "\xED\xA0\x80",
        "\xED\xBF\xBF",
        "\\uDC00",
        "a\\uDFFFb", // surrogates
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xFE", // above U+10FFFF
        "\x80",
        "\xC3",
        "\xE2\x82",
        "\xE2(\xA1",
        "abcdefgh\xC3",
        "abcdefghijklmnop\xFF", // broken
    };
    for (const char* bytes : invalid)
    {
        // The same bytes are tried as a value and then as a member name, since both have to be
        // checked.
        EXPECT_EQ(Error((std::string(R"({"v":")") + bytes + "\"}").c_str()),
                  "JSON parse error: Invalid encoding in string.")
            << bytes;
        EXPECT_EQ(Error((std::string("{\"") + bytes + "\":1}").c_str()),
                  "JSON parse error: Invalid encoding in string.")
            << bytes;
    }

    // An escaped lone surrogate after any amount of plain text, at every place in a sixteen-byte
    // block and an eight-byte word and in the bytes after the last whole word.
    for (size_t padding = 0; padding < 48; ++padding)
    {
        const std::string document = R"({"v":")" + std::string(padding, 'a') + "\\uDC00\"}";
        EXPECT_EQ(Error(document.c_str()), "JSON parse error: Invalid encoding in string.") << padding;
        // Puts the string behind another member, so that it starts at a different offset in the
        // document.
        const std::string tail = R"({"v":1,"w":")" + std::string(padding, 'a') + "\\uDFFF\"}";
        EXPECT_EQ(Error(tail.c_str()), "JSON parse error: Invalid encoding in string.") << padding;
        // The same places with a raw invalid byte instead of an escape.
        const std::string raw = R"({"v":")" + std::string(padding, 'a') + "\xFF\"}";
        EXPECT_EQ(Error(raw.c_str()), "JSON parse error: Invalid encoding in string.") << padding;
    }

    // Holds the closest valid neighbours of the refused forms: U+D7FF and U+E000 on both sides of
    // the surrogates, and U+10FFFF as the last code point. An escaped surrogate pair is valid and
    // becomes one character of four bytes.
    const std::pair<const char*, const char*> valid[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"\xEE\x80\x80", "\xEE\x80\x80"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
        {"long ascii text then \xC3\xA9", "long ascii text then \xC3\xA9"},
    };
    for (const auto& [text, expected] : valid)
    {
        const std::string document = std::string(R"({"v":")") + text + "\"}";
        EXPECT_EQ(Error(document.c_str()), "") << text;
        EXPECT_EQ(ReadField<std::string>(document, ""), expected) << text;
    }
}

TEST(JSONRead, StringsFromEveryKindOfValue)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1.5", "1.500000"},
        {"42", "42"},
        {"-42", "-42"},
        {"4294967295", "4294967295"},
        {"-5000000000", "-5000000000"},
        {"18446744073709551615", "18446744073709551615"},
        {"false", "false"},
        {"true", "true"},
        {"null", ""},
        {"{}", ""},
        {"[\"a\"]", ""},
        {R"("caf\u00e9 \"q\"")", "caf\xc3\xa9 \"q\""},
    };
    for (const auto& [value, expected] : cases)
    {
        // Null, objects and arrays replace "old" with an empty string; the field is not left
        // alone.
        EXPECT_EQ(ReadField<std::string>(std::string(R"({"v":)") + value + "}", "old"), expected) << value;
        // The engine's string type has to follow the same rules, so each case runs a second time.
        EngineString engine =
            ReadField<EngineString>(std::string(R"({"v":)") + value + "}", EngineString("old"));
        EXPECT_STREQ(engine.c_str(), expected) << value;
    }
    // An escaped NUL stays in the text.
    EXPECT_EQ(ReadField<std::string>(R"({"v":"a\u0000b"})", ""), std::string("a\0b", 3));
}

TEST(JSONRead, SixtyFourBitIntegersAsNumbersOrHexText)
{
    EXPECT_EQ(ReadField<int64_t>(R"({"v":-9223372036854775808})", 5), std::numeric_limits<int64_t>::min());
    // Above the signed range the bits are kept, so the largest unsigned value reads as -1.
    EXPECT_EQ(ReadField<int64_t>(R"({"v":18446744073709551615})", 5), -1);
    EXPECT_EQ(ReadField<uint64_t>(R"({"v":18446744073709551615})", 5), std::numeric_limits<uint64_t>::max());
    // No rounding down here: a number with a fraction gives 0, and so does decimal text on the
    // next line, unlike with the 32-bit fields.
    EXPECT_EQ(ReadField<int64_t>(R"({"v":1.5})", 5), 0);
    EXPECT_EQ(ReadField<int64_t>(R"({"v":"12"})", 5), 0);

    // The digits list the bytes from the lowest to the highest. "01" followed by zeros is
    // therefore 1, and "efcdab8967452301" is 0x0123456789abcdef.
    const std::pair<const char*, int64_t> hex[] = {
        {R"("0100000000000000")", 1},
        {R"("ffffffffffffffff")", -1},
        {R"("FFFFFFFFFFFFFFFF")", -1},
        {R"("efcdab8967452301")", 0x0123456789abcdef},
        // Anything but exactly sixteen digits gives 0, and is never read past its end.
        {R"("01")", 0},
        {R"("010000000000000")", 0},
        {R"("01000000000000000")", 0},
        {R"("01000000000000zz")", 0},
        {R"("0100000\u00000000000")", 0},
        {"5", 0},
        {"null", 0},
    };
    // Under this flag a plain JSON number isn't accepted either: the case "5" has to give 0, and
    // the start value 5 shows whether it was overwritten.
    for (const auto& [value, expected] : hex)
        EXPECT_EQ(ReadField<int64_t>(std::string(R"({"v":)") + value + "}", 5, kMetaJsonHexInteger), expected)
            << value;
}

TEST(JSONRead, MembersAreFoundInAnyOrderAndTheFirstOfARepeatedNameWins)
{
    struct Case
    {
        const char* text;
        int32_t a, b, innerA, innerB;
        const char* name;
        int32_t again;
    };
    // In the fourth case the "a" inside "q" belongs to a nested object, so it must not fill the
    // outer field, which stays at -1. In the cases with repeated names a later 7 or 9 must never
    // appear.
    const Case cases[] = {
        {R"({"v":{"a":1,"b":2,"inner":{"a":3,"b":4},"name":"n","zz":0}})", 1, 2, 3, 4, "n", 1},
        {R"({"v":{"name":"n","inner":{"b":4,"a":3},"b":2,"a":1}})", 1, 2, 3, 4, "n", 1},
        {R"({"v":{"b":2,"inner":{"a":3,"b":4},"a":1,"name":"n"}})", 1, 2, 3, 4, "n", 1},
        // Missing members keep the fields' values; unknown ones are passed over.
        {R"({"v":{"x":9,"b":2,"inner":{"c":1,"a":3},"q":[1,{"a":5}]}})", -1, 2, 3, -2, "keep", -3},
        {R"({"v":{}})", -1, -2, -1, -2, "keep", -3},
        // A repeated name gives its first member, to every field that reads it.
        {R"({"v":{"a":1,"b":2,"a":7,"inner":{"a":3,"a":8,"b":4},"name":"n"}})", 1, 2, 3, 4, "n", 1},
        {R"({"v":{"b":2,"a":1,"name":"m","a":7,"name":"n"}})", 1, 2, -1, -2, "m", 1},
        // The member after the last one found is the repeat of a name found before.
        {R"({"v":{"x":0,"a":1,"b":2,"a":7,"name":"n"}})", 1, 2, -1, -2, "n", 1},
        {R"({"v":{"inner":{},"a":1,"b":2,"name":"n","a":9}})", 1, 2, -1, -2, "n", 1},
        {R"({"v":{"b":2,"name":"n","a":1,"a":7}})", 1, 2, -1, -2, "n", 1},
    };
    for (const Case& c : cases)
    {
        const OrderProbe read = ReadField<OrderProbe>(c.text, {});
        EXPECT_EQ(read.a, c.a) << c.text;
        EXPECT_EQ(read.b, c.b) << c.text;
        EXPECT_EQ(read.inner.a, c.innerA) << c.text;
        EXPECT_EQ(read.inner.b, c.innerB) << c.text;
        EXPECT_EQ(read.name, c.name) << c.text;
        EXPECT_EQ(read.again, c.again) << c.text;
    }

    // Elements of an array each find their own members, whatever order the one before had.
    const std::vector<TwoInts> elements =
        ReadField<std::vector<TwoInts>>(R"({"v":[{"a":1,"b":2},{"b":4,"a":3},{"b":6},{"a":7,"b":8}]})", {});
    ASSERT_EQ(elements.size(), 4u);
    // The third element has no "a" and keeps the default -1, not the 3 of the element before it.
    const int32_t expected[4][2] = {{1, 2}, {3, 4}, {-1, 6}, {7, 8}};
    for (size_t i = 0; i < elements.size(); ++i)
    {
        EXPECT_EQ(elements[i].a, expected[i][0]) << i;
        EXPECT_EQ(elements[i].b, expected[i][1]) << i;
    }
}

TEST(JSONRead, FormerNamesFillAFieldOnlyWhenItsOwnNameIsMissing)
{
    // Renames are registered through free functions and would stay in force for other tests, so
    // they are cleared before and after use.
    ClearAllowedFieldRenames();
    RegisterAllowedFieldRename("JSONRenameProbe", "m_Old", "m_New");
    EXPECT_EQ(ReadField<RenameProbe>(R"({"v":{"m_Old":4}})", {}).m_New, 4);
    EXPECT_EQ(ReadField<RenameProbe>(R"({"v":{"m_Old":4,"m_New":5}})", {}).m_New, 5);
    // The field's own name wins wherever it stands; the former name is no competitor even when it
    // comes first.
    EXPECT_EQ(ReadField<RenameProbe>(R"({"v":{"m_New":6,"m_Old":4}})", {}).m_New, 6);
    ClearAllowedFieldRenames();
    // With the rename gone, "m_Old" is an unknown member and the default stays.
    EXPECT_EQ(ReadField<RenameProbe>(R"({"v":{"m_Old":4}})", {}).m_New, 0);
}

TEST(JSONRead, ArraysAreResizedEmptiedOrLeftAlone)
{
    using Points = std::vector<Vector3f>;
    const Points existing{Vector3f(5, 5, 5)};
    // Null empties the array, while an object, as in the next block, is an error that leaves the
    // elements as they were.
    EXPECT_TRUE(ReadField<Points>(R"({"v":null})", existing).empty());
    {
        LogCapture log;
        const Points kept = ReadField<Points>(R"({"v":{}})", existing);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0], Vector3f(5, 5, 5));
        ASSERT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_EQ(log.Messages()[0].message, "Unexpected node type.");
    }
    const Points read = ReadField<Points>(R"({"v":[{"x":1},{"y":2}]})", {});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], Vector3f(1, 0, 0));
    EXPECT_EQ(read[1], Vector3f(0, 2, 0));
    // An element that is no object keeps what it held; new elements start at zero.
    const Points grown = ReadField<Points>(R"({"v":[7,8]})", existing);
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_EQ(grown[0], Vector3f(5, 5, 5));
    EXPECT_EQ(grown[1], Vector3f(0, 0, 0));

    // Filled and cleared first, so that its memory may still hold the nines. Elements added by the
    // read have to start at zero and not show old content.
    dynamic_array<Vector3f> fresh(kMemTest);
    fresh.push_back(Vector3f(9, 9, 9));
    fresh.clear();
    fresh = ReadField(R"({"v":[1,{"z":3}]})", std::move(fresh));
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0], Vector3f(0, 0, 0));
    EXPECT_EQ(fresh[1], Vector3f(0, 0, 3));

    // Elements are converted like single int32_t fields: "2x" gives 2, while true and null give 0.
    EXPECT_EQ(ReadField<std::vector<int32_t>>(R"({"v":[1,"2x",true,2.5,null]})", {}),
              (std::vector<int32_t>{1, 2, 0, 2, 0}));
    const auto map = ReadField<std::map<int32_t, std::string>>(
        R"({"v":[{"first":2,"second":"b"},{"second":"none"},{"first":2,"second":"dup"}]})", {{7, "x"}});
    // The old entry 7 is dropped, an element without "first" gets key 0, and of two elements with
    // key 2 the first one stays.
    EXPECT_EQ(map, (std::map<int32_t, std::string>{{0, "none"}, {2, "b"}}));
}

// Bits stored as version 1 are upgraded on reading: 32, or 0x20, becomes 0xFFFF0020, while 31
// stays as it is. A missing version counts as 1, so it is upgraded like a written "1". From
// version 2 on, given as text or number, the bits are taken unchanged. -1 gives 0, as in any
// unsigned field.
TEST(JSONRead, VersionsAndTheBitFieldUpgrade)
{
    const std::pair<const char*, uint32_t> cases[] = {
        {R"({"m_Bits":32})", 0xFFFF0020u},
        {R"({"m_Bits":32,"serializedVersion":"1"})", 0xFFFF0020u},
        {R"({"m_Bits":32,"serializedVersion":"2"})", 32u},
        {R"({"m_Bits":32,"serializedVersion":2})", 32u},
        {R"({"m_Bits":31})", 31u},
        {R"({"m_Bits":-1})", 0u},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ReadField(std::string(R"({"v":)") + value + "}", BitField(7)).m_Bits, expected) << value;

    // The version is read like other integers from text, so the "x" after the 3 is ignored.
    Reader reader(R"({"serializedVersion":"3x","inner":{}})");
    EXPECT_EQ(reader->GetDataVersion(), 3);
    Reader none(R"({"inner":{}})");
    EXPECT_EQ(none->GetDataVersion(), 1);
}

TEST(JSONRead, EngineValueTypes)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix = ReadField(R"({"v":{"e01":5}})", matrix);
    // "e01" names row 0, column 1, which is index 4, so the matrix is stored column by column. The
    // other fifteen elements aren't in the text and keep their identity values.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix.GetPtr()[i], i == 4 ? 5.0f : Matrix4x4f::identity.GetPtr()[i]) << i;

    const ColorRGBA32 color = ReadField(R"({"v":{"r":1,"g":true,"b":300,"a":255}})", ColorRGBA32(9, 9, 9, 9));
    // The channels are bytes: true gives 0 and 300 is cut to 44.
    EXPECT_EQ(color, ColorRGBA32(1, 0, 44, 255));
    // "y" and "width" are missing and keep 9.
    EXPECT_EQ(ReadField(R"({"v":{"x":1,"height":4}})", Rectf(9, 9, 9, 9)), Rectf(1, 9, 9, 4));

    // A curve of two keys; its caches are rebuilt for the new keys.
    AnimationCurve curve = ReadField(
        R"({"v":{"m_Curve":[{"time":0,"value":0},{"time":1,"value":2,"inSlope":2}],"m_PreInfinity":8}})",
        AnimationCurve());
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).value, 2.0f);
    // Evaluating at the second key must give that key's value; a cache left from the empty curve
    // would not.
    EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);

    // Gradients with fewer than two keys are completed to two.
    Gradient gradient = ReadField(R"({"v":{"m_NumColorKeys":0,"m_NumAlphaKeys":1}})", Gradient());
    EXPECT_EQ(gradient.GetNumColorKeys(), 2);
    EXPECT_EQ(gradient.GetNumAlphaKeys(), 2);
}

TEST(JSONRead, PersistentPointersDependOnTheFileFormFlag)
{
    using Target = PPtr<TransferTestTypes::GameObject>;
    // Without the file-form flag, "m_FileID" holds the instance ID itself and "m_PathID" plays no
    // part.
    EXPECT_EQ(ReadField(R"({"v":{"m_FileID":12,"m_PathID":7}})", Target()).GetInstanceID(), 12);
    // The missing "m_FileID" leaves the pointer at -6.
    EXPECT_EQ(ReadField(R"({"v":{"m_PathID":7}})", Target(-6)).GetInstanceID(), -6);

    FakeResolver resolver;
    // Declared after the resolver, so it is destroyed first and the service no longer points at
    // the resolver when that goes away.
    ScopedEngineService<IPersistentPointerResolver*> scoped(&EngineServices::persistentPointerResolver,
                                                            &resolver);
    // File 0 and path 7 pass through the resolver, which gives 7 * 2 = 14.
    EXPECT_EQ(ReadField(R"({"v":{"m_FileID":0,"m_PathID":7}})", Target(), 0, kPersistentPointersInFileForm)
                  .GetInstanceID(),
              14);
    EXPECT_EQ(
        ReadField(R"({"v":{"m_PathID":7}})", Target(-6), 0, kPersistentPointersInFileForm).GetInstanceID(),
        14);
    // In file form, missing members count as 0 and are resolved too, so the result is 0 and -6 is
    // lost. This differs from the plain form above.
    EXPECT_EQ(ReadField(R"({"v":{}})", Target(-6), 0, kPersistentPointersInFileForm).GetInstanceID(), 0);
}

TEST(JSONRead, ExcludedFieldsAreSkippedUnderTheSkipFlag)
{
    // The text has a 9, but the field keeps its default 3; without the flag the next line reads
    // the 9.
    EXPECT_EQ(ReadField(R"({"v":{"m_Value":9}})", ExcludedProbe(), 0, kSkipJsonExcludedFields).m_Value, 3);
    EXPECT_EQ(ReadField(R"({"v":{"m_Value":9}})", ExcludedProbe()).m_Value, 9);
}

TEST(JSONRead, NamedFieldsInsideNonObjectsAreNotRead)
{
    // Looking for a name in an array or a string finds nothing, so the defaults stay and no
    // element is taken for a member.
    EXPECT_EQ(ReadField(R"({"v":[1,2]})", TwoInts()).a, -1);
    EXPECT_EQ(ReadField(R"({"v":"text"})", TwoInts()).b, -2);
}

// A value holding values of its own type: a long chain opens more frames than the reader keeps room
// for, and the field after each nested one is looked up in its own object again.
struct Chain
{
    int32_t before = 0;
    std::vector<Chain> next;
    int32_t after = 0;
    static const char* GetTypeString() { return "Chain"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(before, "before");
        transfer.Transfer(next, "next");
        // Read after the nested chain has been left, so the reader must have returned to this
        // object and its place in it.
        transfer.Transfer(after, "after");
    }
};

TEST(JSONRead, FieldsAfterADeepChainOfValuesAreReadInTheirOwnObject)
{
    // Each step of the chain opens an object and an array, about 300 levels in all. That has to
    // stay below kJSONMaxNestingDepth, or the text would be refused.
    constexpr int kDepth = 150;
    std::string text = R"({"v":)";
    for (int i = 0; i < kDepth; ++i)
        text += R"({"before":)" + std::to_string(i) + R"(,"next":[)";
    // Closes from the inside out, so the innermost object gets the last index. The negative sign
    // keeps "after" apart from "before", except at index 0.
    for (int i = kDepth - 1; i >= 0; --i)
        text += R"(],"after":)" + std::to_string(-i) + "}";
    text += "}";
    const Chain chain = ReadField(text.c_str(), Chain());
    const Chain* level = &chain;
    for (int i = 0; i < kDepth; ++i)
    {
        ASSERT_EQ(level->before, i);
        ASSERT_EQ(level->after, -i);
        // Only the innermost value has an empty array.
        ASSERT_EQ(level->next.size(), i + 1 < kDepth ? 1u : 0u);
        if (i + 1 < kDepth)
            level = &level->next[0];
    }
}

// Two kinds of refusal are told apart by the text: syntax errors carry the "JSON parse error: "
// prefix, while valid JSON whose root is no object gives a message without it. 9e308 is refused
// because the largest double is about 1.8e308, but 1e-400 is accepted as zero.
TEST(JSONRead, TextThatIsNoObjectIsRefusedWithTheParsersMessage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "JSON parse error: The document is empty."},
        {"   ", "JSON parse error: The document is empty."},
        {R"({"a":1)", "JSON parse error: Missing a comma or '}' after an object member."},
        {"{} {}", "JSON parse error: The document root must not follow by other values."},
        {"{\"a\":tru}", "JSON parse error: Invalid value."},
        {"{\"a\":\"\\x\"}", "JSON parse error: Invalid escape character in string."},
        {"{\"a\":1e999}", "JSON parse error: Number too big to be stored in double."},
        {"{\"a\":9e308}", "JSON parse error: Number too big to be stored in double."},
        {"{\"a\":0.000000000e315}", ""},
        {"{\"a\":1e-400}", ""},
        {"{\"a\":1.}", "JSON parse error: Miss fraction part in number."},
        {"{\"a\":-}", "JSON parse error: Invalid value."},
        {"[]", "JSON must represent an object type."},
        {"5", "JSON must represent an object type."},
        {R"("text")", "JSON must represent an object type."},
        {"true", "JSON must represent an object type."},
        {"false", "JSON must represent an object type."},
        {"null", "JSON must represent an object type."},
        {"{}", ""},
        {R"({"a":[{"b":null}]})", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Error(text), expected) << text;
}

TEST(JSONRead, NestingIsBounded)
{
    // The root object is the first level, hence depth - 1 arrays. For depth 3 the text is
    // {"a":[[]]}.
    auto nested = [](size_t depth)
    {
        // An object root holding depth - 1 nested arrays.
        return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    EXPECT_EQ(Error(nested(kJSONMaxNestingDepth).c_str()), "");
    EXPECT_EQ(Error(nested(kJSONMaxNestingDepth + 1).c_str()),
              "JSON parse error: The document is nested too deeply.");
    // Far deeper than the bound; unterminated as well.
    EXPECT_EQ(Error(std::string(1000000, '[').c_str()),
              "JSON parse error: The document is nested too deeply.");
    std::string objects;
    // Objects are tried as well, so that the bound doesn't hold for arrays alone.
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    EXPECT_EQ(Error(objects.c_str()), "JSON parse error: The document is nested too deeply.");
}

TEST(JSONRead, TheDeepestDocumentParsesOnAThreadWithASmallStack)
{
    // The parser recurses once per nesting level, bounded by kJSONMaxNestingDepth: the deepest
    // document it accepts, and the first one it refuses, fit in a 256 KB thread stack.
    struct Work
    {
        std::string accepted = "{\"a\":" + std::string(kJSONMaxNestingDepth - 1, '[') +
                               std::string(kJSONMaxNestingDepth - 1, ']') + "}";
        // Only opening brackets, one more than allowed; the bound is hit before their absence at
        // the end could matter.
        std::string refused = std::string(kJSONMaxNestingDepth + 1, '[');
        // Success is an empty string, so a start value that isn't empty shows whether the thread
        // really did its work.
        std::string acceptedError = "unset", refusedError = "unset";
    } work;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void*
                  {
                      Work& w = *static_cast<Work*>(argument);
                      w.acceptedError = Error(w.accepted.c_str());
                      w.refusedError = Error(w.refused.c_str());
                      return nullptr;
                  },
                  &work),
              0);
    // `work` lives on this stack and is written by the thread, so it may be read only after the
    // join.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(work.acceptedError, "");
    EXPECT_EQ(work.refusedError, "JSON parse error: The document is nested too deeply.");
}

TEST(JSONRead, ParsingInPlaceChangesTheTextAndCopyingDoesNot)
{
    const std::string original = R"({"s":"a\nb"})";
    std::string copied = original;
    {
        // The last argument, false, asks for a copy. The escape \n shrinks when it is decoded, and
        // the comparison below shows that this didn't touch the caller's text.
        JSONRead reader(copied.data(), 0, kMemTest, false);
        std::string value;
        reader.Transfer(value, "s");
        EXPECT_EQ(value, "a\nb");
    }
    EXPECT_EQ(copied, original);
    std::string inPlace = original;
    EngineString error(kMemTest);
    // This path parses in the caller's buffer, which stays alive here until DestroyJSONRead.
    JSONRead* reader = CreateJSONRead(inPlace.data(), error, 0);
    ASSERT_NE(reader, nullptr);
    // The flag is set although 0 was passed, so CreateJSONRead adds it itself.
    EXPECT_TRUE(reader->HasFlag(kCopySerializedState));
    std::string value;
    reader->Transfer(value, "s");
    EXPECT_EQ(value, "a\nb");
    DestroyJSONRead(reader);
}

TEST(JSONRead, EveryKindOfFieldRoundTripsThroughJSON)
{
    using namespace TransferTestTypes;
    EXPECT_TRUE(TransferRoundTrips(MakeEveryFieldRecord()));
    // A record with its defaults goes through the same round trip as the filled one.
    EXPECT_TRUE(TransferRoundTrips(EveryFieldRecord()));
    const float specials[] = {std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(),
                              0.1f,
                              -0.0f,
                              16777217.0f};
    for (float value : specials)
    {
        // WriteToJSON names the member "value". Replacing 5 characters from index 2 turns
        // {"value": into {"v":, the name ReadField looks for.
        const float read = ReadField(TransferTest::WriteToJSON(value).replace(2, 5, "v"), 1.0f);
        // The bits must match, except that a zero may lose its sign.
        EXPECT_EQ(std::memcmp(&read, &value, sizeof(float)) == 0 || (value == 0 && read == 0), true) << value;
    }
    const double doubles[] = {0.1, 1e-310, std::numeric_limits<double>::max(), -123456789.123456789};
    for (double value : doubles)
        EXPECT_EQ(ReadField(TransferTest::WriteToJSON(value).replace(2, 5, "v"), 1.0), value);
    float nanValue = std::numeric_limits<float>::quiet_NaN();
    const float nan = ReadField(TransferTest::WriteToJSON(nanValue).replace(2, 5, "v"), 1.0f);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_TRUE(TransferRoundTrips(BitField(0xFFFF0020u)));
    EXPECT_TRUE(TransferRoundTrips(BitField(32u)));
}

// The one-pass parser may give up on a text, but whatever it takes must give the general parser's
// result. CompareJSONParsers returns an empty string if both agree, and through its last argument
// tells whether the one-pass parser took the text.
TEST(JSONRead, TheOnePassParserGivesWhatTheGeneralParserGives)
{
    using namespace TransferTestTypes;
    EveryFieldRecord record = MakeEveryFieldRecord();
    const std::string written = TransferTest::WriteToJSON(record);
    const std::string pretty =
        JSONTest::Write([&](JSONWrite& writer) { writer.Transfer(record, "value"); }, 0, true);
    // Uses the whole allowed depth with arrays alone, while the next text wraps as many arrays in
    // an object and so is one level too deep.
    const std::string deep = std::string(kJSONMaxNestingDepth, '[') + std::string(kJSONMaxNestingDepth, ']');
    const std::string tooDeep =
        "{\"a\":" + std::string(kJSONMaxNestingDepth, '[') + std::string(kJSONMaxNestingDepth, ']') + "}";
    const std::string zeros(400, '0');

    // Texts the one-pass parser takes.
    const std::string taken[] = {
        written,
        pretty,
        "{}",
        " \t\r\n{ \"a\" : [ 1 , -2 , 3.5 , true , false , null , \"s\" , { } , [ ] ] } \n",
        "[]",
        "5",
        "\"text\"",
        "true",
        "null",
        deep,
        R"({"a":1,"a":2,"b":{"a":3,"a":[]},"a":4})",
        R"({"":"","a b":1})",
        "{\"caf\xC3\xA9\":\"\xE2\x82\xAC \xF0\x9F\x98\x80 long text past sixteen bytes \xC3\xA9\"}",
        "{\"del\":\"\x7F\",\"slash\":\"/\"}",
    };
    // 1e280 is still taken, while 1e281 is among the refused texts further down although it fits a
    // double.
    const std::string numbers[] = {
        "0",
        "-0",
        "-0.0",
        "0.0",
        "1e2",
        "1E+2",
        "1e-2",
        "12.5e-3",
        "4.35",
        "0.1",
        "0.10000000149011612",
        "123456789012345678",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "1e-400",
        "-1e-400",
        "1.7976931348623157e280",
        "4.9406564584124654e-324",
        "1E+000000000000000000022",
        "-1E-0112111151121",
        "123456789012345678901234567890",
        "1e280",
        "0e280",
        "0." + zeros + "1",
        "1" + std::string(299, '0') + "e-390",
        std::string(300, '9') + ".5e-300",
    };
    std::vector<std::string> texts(std::begin(taken), std::end(taken));
    // Each number stands once before a comma and once before a bracket, the two characters that
    // end it inside an array.
    for (const std::string& number : numbers)
        texts.push_back("{\"n\":[" + number + "," + number + "]}");
    for (const std::string& text : texts)
    {
        for (const bool inPlace : {true, false})
        {
            // Starts at the opposite of what is expected, so a result that is never set fails the
            // test.
            bool onePass = false;
            EXPECT_EQ(CompareJSONParsers(text, inPlace, &onePass), "") << text.substr(0, 80);
            EXPECT_TRUE(onePass) << text.substr(0, 80);
        }
    }

    // Texts it gives up on, after changing the text in place or not.
    const std::string refused[] = {
        "",
        "   ",
        "{} {}",
        "{}x",
        "{}]",
        R"({"a":1,})",
        "[1,]",
        "[,1]",
        "{,}",
        R"({"a" 1})",
        R"({"a":})",
        R"({"a":1 "b":2})",
        R"({"a":"x","b":tru})",
        R"({"a":"x","b":nul})",
        R"({"a":"x","b":falsey})",
        R"({"a":"x","b":"y\n"})",
        R"({"a":"x\u00e9"})",
        R"({"a":"\uDC00"})",
        R"({"a\"b":1})",
        "{\"a\":\"x\",\"b\":\"\x01\"}",
        "{\"a\":\"tab\there\"}",
        "{\"a\":\"\xFF\"}",
        "{\"\xC0\xAF\":1}",
        "{\"a\":\"abcdefghijklmnopq\xED\xA0\x80\"}",
        R"({"a":01})",
        R"({"a":1.})",
        R"({"a":.5})",
        R"({"a":-})",
        R"({"a":+1})",
        R"({"a":1e})",
        R"({"a":1e+})",
        R"({"a":1e309})",
        R"({"a":9e308})",
        R"({"a":-1e999})",
        // The general parser refuses these as too big, or may.
        R"({"a":0e400})",
        R"({"a":0.0e309})",
        R"({"a":1e281})",
        R"({"a":1.7976931348623157e308})",
        R"({"a":1.5e00000000000000000000290})",
        "{\"a\":1" + zeros + "e-390}",
        "{\"a\":1" + std::string(301, '0') + "e-300}",
        "{\"a\":1" + zeros + "}",
        "{\"a\":\"abc",
        "{\"a\":[1,2",
        "{\"a\"",
        "{\"a\":\"x\",\"b\":[1,{\"c\":\"d\"",
        tooDeep,
        std::string(1000000, '['),
        std::string("{\"a\":\"x\"}\0{}", 11),
    };
    for (const std::string& text : refused)
    {
        for (const bool inPlace : {true, false})
        {
            bool onePass = true;
            EXPECT_EQ(CompareJSONParsers(text, inPlace, &onePass), "") << text.substr(0, 80);
            // For a text with a zero byte only the agreement is checked, not which parser took it.
            if (text.find('\0') == std::string::npos)
            {
                EXPECT_FALSE(onePass) << text.substr(0, 80);
            }
        }
    }

    // Strings of every length around the sixteen-byte blocks, with the byte that stops or changes
    // them at every place.
    for (size_t length = 0; length < 40; ++length)
    {
        // Runs up to and including `length`, so the special bytes also stand behind the last plain
        // character.
        for (size_t at = 0; at <= length; ++at)
        {
            // In turn these end the string early, start an escape, are a forbidden control byte, a
            // valid two-byte character, an invalid byte, and DEL, which is allowed. Several of the
            // resulting texts are broken JSON, where both parsers must agree on the error.
            for (const char* bytes : {"\"", "\\n", "\x01", "\xC3\xA9", "\xFF", "\x7F"})
            {
                std::string chars(length, 'a');
                chars.insert(at, bytes);
                // The same characters are used as a name, a value and an array element, which
                // places them at three different offsets.
                const std::string text = "{\"" + chars + "\":\"" + chars + "\",\"b\":[\"" + chars + "\"]}";
                EXPECT_EQ(CompareJSONParsers(text, true), "") << text;
            }
        }
    }

    // Written text with bytes replaced, inserted or removed at random.
    std::mt19937 random(41);
    const char alphabet[] = "{}[]\":,.-+eE019 \\ntrufalsn\x01\x80\xC3\xA9";
    for (int i = 0; i < 3000; ++i)
    {
        // Text beyond 300 characters is cut off, closing brackets included, so agreement on errors
        // is tested along with agreement on values.
        std::string text = written.substr(0, 300);
        for (int edits = 1 + int(random() % 3); edits > 0; --edits)
        {
            // At most three characters are removed from the text, far fewer than it starts with,
            // so the size here never reaches zero.
            const size_t at = random() % text.size();
            // The - 1 leaves out the zero that ends the literal.
            const char c = alphabet[random() % (sizeof(alphabet) - 1)];
            switch (random() % 3)
            {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + long(at), c);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        // Switches between parsing in place and parsing a copy from one text to the next, and
        // stops at the first disagreement.
        ASSERT_EQ(CompareJSONParsers(text, i % 2 == 0), "") << text;
    }
}
