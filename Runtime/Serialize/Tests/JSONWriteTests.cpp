/*
 * Checks the exact text JSONWrite produces, by handing it values and comparing the result with a
 * literal or with what RapidJSON's writer prints. Many tests go through WriteField, whose output
 * holds the value under the name "v"; Write takes a callback instead, for tests that need several
 * root members or calls on the writer itself. The small structs drive the writer through
 * particular orders of calls in their Transfer methods. Two tests build a JSONWrite directly and
 * print it more than once with OutputToString, and some pass the text to ReadField to see what
 * comes back.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/Tests/JSONTestSupport.h"
#include "Runtime/Serialize/Tests/TransferTestTypes.h"
#include "TestSupport/LogCapture.h"

using JSONTest::Write;
using JSONTest::WriteField;

namespace
{
// Two floats after a declared version.
struct VersionedPair
{
    float a = 1.0f;
    float b = 2.5f;
    static const char* GetTypeString() { return "VersionedPair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

// Turns its own node into a string and then hands over a field: the field has no place to go.
struct StringThenField
{
    // Its value never shows in the output: the test expects "odd":"text" and one logged error.
    int32_t inner = 7;
    static const char* GetTypeString() { return "StringThenField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetStringValue("text");
        transfer.Transfer(inner, "inner");
    }
};

// Writes its own value several times over: each write replaces what the value held.
struct WrittenOver
{
    // Selects the sequence of calls. The test runs 0 to 3 and uses the same number as index into
    // its expected texts, so a new case needs an entry there and a higher loop bound.
    int step = 0;
    static const char* GetTypeString() { return "WrittenOver"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        int32_t number = 5;
        std::vector<int32_t> values{1, 2};
        float fraction = 0.5f;
        switch (step)
        {
        case 0: // fields, then a string
            // This member is lost with the object that held it: only "s" remains.
            transfer.Transfer(number, "a");
            transfer.SetStringValue("s");
            break;
        case 1: // a string, then an array, then a field that becomes its element
            transfer.SetStringValue("s");
            // The array replaces the string, and the 5 is then appended to {1, 2}, giving [1,2,5].
            // Array elements have no names, so "ignored" appears nowhere.
            transfer.TransferSTLStyleArray(values);
            transfer.Transfer(number, "ignored");
            break;
        case 2: // a number, then another
            transfer.TransferBasicData(number);
            transfer.TransferBasicData(fraction);
            break;
        case 3: // an array, then a version, which only objects take
            transfer.TransferSTLStyleArray(values);
            // Leaves the array as it is: the result is [1,2], without a serializedVersion.
            transfer.SetVersion(2);
            break;
        }
    }
};

// A typeless block of bytes.
struct Blob
{
    dynamic_array<uint8_t> bytes{kMemTest};
    static const char* GetTypeString() { return "Blob"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Starts as the current length, which matters when reading too: if the JSON has no "bytes"
        // member, the size of a three-byte blob stays 3, the resize changes nothing and the old
        // bytes survive.
        uint32_t size = uint32_t(bytes.size());
        transfer.TransferTypeless(&size, "bytes");
        // The array needs its new length before data() is taken below, because a resize may move
        // the storage and reading fills size bytes through that pointer. When writing, this step
        // is not compiled in.
        if constexpr (TransferFunction::IsReading())
            bytes.resize_initialized(size, 0);
        transfer.TransferTypelessData(size, bytes.data());
    }
};

// A field excluded from JSON inside a field that is not.
struct WithExcluded
{
    int32_t kept = 1;
    int32_t excluded = 2;
    static const char* GetTypeString() { return "WithExcluded"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(kept, "kept");
        // The flag has an effect only when the JSON is written with kSkipJsonExcludedFields.
        transfer.Transfer(excluded, "excluded", kMetaExcludeFromJson);
    }
};
} // namespace

// The pair's Transfer is called on the writer directly, so the root object itself takes the
// version and the fields, with no "v" around them.
TEST(JSONWrite, AVersionIsTheFirstMemberAsDecimalText)
{
    EXPECT_EQ(Write(
                  [](JSONWrite& writer)
                  {
                      VersionedPair pair;
                      pair.Transfer(writer);
                  }),
              R"({"serializedVersion":"2","a":1.0,"b":2.5})");
}

TEST(JSONWrite, NumbersAreWrittenInTheirShortestExactForm)
{
    // The text is produced while the table is built, so each row can give WriteField a value of a
    // different type and the loop only compares strings.
    struct Case
    {
        std::string written;
        std::string expected;
    };
    // A float is widened to double before it is printed, so 0.1f shows the digits
    // 0.10000000149011612 while the double 0.1 stays 0.1. Both negative zeros lose their sign. The
    // integer rows sit at an end of their type's range, except uint8_t(200), which would turn
    // negative if it passed through a signed byte.
    const Case cases[] = {
        {WriteField(0.1f), R"({"v":0.10000000149011612})"},
        {WriteField(2.0f), R"({"v":2.0})"},
        {WriteField(-0.0f), R"({"v":0.0})"},
        {WriteField(-0.0), R"({"v":0.0})"},
        {WriteField(0.1), R"({"v":0.1})"},
        {WriteField(-1.5e300), R"({"v":-1.5e300})"},
        {WriteField(int8_t(-128)), R"({"v":-128})"},
        {WriteField(int16_t(-32768)), R"({"v":-32768})"},
        {WriteField(std::numeric_limits<int32_t>::min()), R"({"v":-2147483648})"},
        {WriteField(uint16_t(65535)), R"({"v":65535})"},
        {WriteField(std::numeric_limits<uint32_t>::max()), R"({"v":4294967295})"},
        {WriteField(std::numeric_limits<int64_t>::min()), R"({"v":-9223372036854775808})"},
        {WriteField(std::numeric_limits<uint64_t>::max()), R"({"v":18446744073709551615})"},
        {WriteField(uint8_t(200)), R"({"v":200})"},
        {WriteField(true), R"({"v":true})"},
        // JSON has no number for these: text that JSONRead turns back into the values.
        {WriteField(std::numeric_limits<float>::quiet_NaN()), R"({"v":"NaN"})"},
        {WriteField(std::numeric_limits<double>::infinity()), R"({"v":"Infinity"})"},
        {WriteField(-std::numeric_limits<float>::infinity()), R"({"v":"-Infinity"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected);
}

namespace
{
// RapidJSON's writer's text of a double, negative zero as zero.
std::string RapidJSONNumber(double value)
{
    // Callers must pass finite values: by default RapidJSON's writer prints no number for NaN or
    // infinity.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The comparison is true for -0.0 as well, so both zeros go in as positive zero; RapidJSON
    // would otherwise print "-0.0".
    writer.Double(value == 0.0 ? 0.0 : value);
    return std::string(buffer.GetString(), buffer.GetSize());
}
} // namespace

TEST(JSONWrite, FloatsAndDoublesAreWrittenAsRapidJSONWritesThem)
{
    // Besides the limits of the type, these values surround the places where RapidJSON changes its
    // notation: 1e20 is still plain digits and 1e21 has an exponent, 1e-6 is still 0.000001 and
    // 1e-7 has an exponent. 9007199254740992 is 2^53, after which the next double is
    // 9007199254740994.
    const double doubles[] = {0.0,
                              -0.0,
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::epsilon(),
                              1e21,
                              1e22,
                              1e23,
                              123456789012345678901.0,
                              999999999999999999999.0,
                              1e20,
                              1e-5,
                              1e-6,
                              1e-7,
                              1.5e-7,
                              0.1,
                              0.3,
                              1.0 / 3.0,
                              1.0,
                              100.0,
                              9007199254740992.0,
                              9007199254740994.0,
                              1e300,
                              -1.5e300,
                              2.2250738585072009e-308,
                              4.9406564584124654e-324};
    // 16777216 is 2^24, where float stops holding every whole number: 16777217.0f rounds to
    // 16777216, so both entries are the same value.
    const float floats[] = {0.1f,
                            0.3f,
                            1.0f / 3.0f,
                            2.0f,
                            16777216.0f,
                            16777217.0f,
                            3e-8f,
                            1e21f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::max(),
                            -0.0f};
    for (double value : doubles)
        EXPECT_EQ(WriteField(value), "{\"v\":" + RapidJSONNumber(value) + "}") << value;
    for (float value : floats)
        EXPECT_EQ(WriteField(value), "{\"v\":" + RapidJSONNumber(double(value)) + "}") << value;

    // Whole numbers and halves, which take a shorter road: all of them near zero, and at every
    // magnitude up to 2^53 (where halves end) and a little past it.
    for (int twice = -300000; twice <= 300000; ++twice)
        ASSERT_EQ(WriteField(twice * 0.5), "{\"v\":" + RapidJSONNumber(twice * 0.5) + "}") << twice;
    // The seed is fixed and the standard defines this engine's sequence, so a failure repeats on
    // the next run.
    std::mt19937_64 wholes(53);
    for (int bits = 1; bits <= 55; ++bits)
        for (int i = 0; i < 400; ++i)
        {
            // The mask keeps the lowest bits of the draw, and odd rounds are negated: with bits =
            // 3 the mask is 7 and the result lies between -7 and 7.
            const int64_t whole = int64_t(wholes() & ((uint64_t(1) << bits) - 1)) * (i % 2 != 0 ? -1 : 1);
            // Each value is computed once and given to both sides. Where a double is too large to
            // hold the half, the sum has already been rounded, and both sides still print the same
            // number.
            for (const double value : {double(whole), double(whole) + 0.5, double(whole) - 0.5})
                ASSERT_EQ(WriteField(value), "{\"v\":" + RapidJSONNumber(value) + "}") << value;
            // A float keeps the half only below 2^23; beyond that the sum rounds, and the rounded
            // value is what both sides get.
            const float single = float(whole) + 0.5f;
            ASSERT_EQ(WriteField(single), "{\"v\":" + RapidJSONNumber(double(single)) + "}") << single;
        }

    // Every exponent, many significands: any bit pattern that is a finite number.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 20000; ++i)
    {
        // One draw serves twice: all 64 bits as the pattern of a double, the upper 32 as the
        // pattern of a float.
        const uint64_t bits = random();
        double value = 0;
        // Copies the bits as they are; a cast would convert the number instead.
        std::memcpy(&value, &bits, sizeof(value));
        float single = 0;
        const uint32_t singleBits = uint32_t(bits >> 32);
        std::memcpy(&single, &singleBits, sizeof(single));
        // The two values are checked apart because one can be finite when the other is not: upper
        // bits 0x7f800000 are infinity as a float, but they begin a finite double.
        if (std::isfinite(value))
        {
            ASSERT_EQ(WriteField(value), "{\"v\":" + RapidJSONNumber(value) + "}") << value;
        }
        if (std::isfinite(single))
        {
            ASSERT_EQ(WriteField(single), "{\"v\":" + RapidJSONNumber(double(single)) + "}") << single;
        }
    }
}

// The flags are given to the field "v", yet they act on the elements of the array inside it.
TEST(JSONWrite, MetaFlagsChangeBytesAndLongsAndAccumulateIntoArrays)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    bytes.push_back(0);
    bytes.push_back(3);
    EXPECT_EQ(WriteField(bytes, kMetaUInt8IsBool), R"({"v":[false,true]})");
    EXPECT_EQ(WriteField(bytes), R"({"v":[0,3]})");

    EXPECT_EQ(WriteField(int64_t(-1), kMetaJsonHexInteger), R"({"v":"ffffffffffffffff"})");
    // The text lists the eight bytes from the lowest to the highest, two digits each. 256 is
    // 0x0100, so the bytes are 00, 01 and six times 00. The -1 above reads the same in either
    // order and cannot show this.
    EXPECT_EQ(WriteField(int64_t(256), kMetaJsonHexInteger), R"({"v":"0001000000000000"})");
    EXPECT_EQ(WriteField(uint64_t(1), kMetaJsonHexInteger), R"({"v":"0100000000000000"})");
    // The second number has eight different bytes, so a misplaced one would be seen: ef comes
    // first and 01 last.
    std::vector<int64_t> longs{1, 0x0123456789abcdef};
    EXPECT_EQ(WriteField(longs, kMetaJsonHexInteger), R"({"v":["0100000000000000","efcdab8967452301"]})");
}

TEST(JSONWrite, ExcludedFieldsAreLeftOutOnlyUnderTheSkipFlag)
{
    WithExcluded record;
    EXPECT_EQ(WriteField(record), R"({"v":{"kept":1,"excluded":2}})");
    EXPECT_EQ(WriteField(record, 0, kSkipJsonExcludedFields), R"({"v":{"kept":1}})");
    // The flag of an enclosing field does not exclude what is inside when that field is written.
    EXPECT_EQ(WriteField(WithExcluded{}, kMetaExcludeFromJson), R"({"v":{"kept":1,"excluded":2}})");
    // Here the flagged field is "v" itself, so only the empty root object remains.
    EXPECT_EQ(WriteField(WithExcluded{}, kMetaExcludeFromJson, kSkipJsonExcludedFields), "{}");
}

TEST(JSONWrite, ContainersAreArraysAndStringsStopAtTheirFirstNul)
{
    EXPECT_EQ(WriteField(std::vector<Vector2f>{}), R"({"v":[]})");
    EXPECT_EQ(WriteField(std::vector<Vector2f>{{1, 2}, {3, 4.5f}}),
              R"({"v":[{"x":1.0,"y":2.0},{"x":3.0,"y":4.5}]})");
    // The map orders its entries by key, so the pair listed second, with key 1, is written first.
    EXPECT_EQ(WriteField(std::map<int32_t, std::string>{{2, "b"}, {1, "a"}}),
              R"({"v":[{"first":1,"second":"a"},{"first":2,"second":"b"}]})");
    // The explicit length 5 puts the zero byte and "cd" into the string. Without it the
    // constructor would stop at the zero, and the writer would have nothing to cut.
    EXPECT_EQ(WriteField(std::string("ab\0cd", 5)), R"({"v":"ab"})");
    EXPECT_EQ(WriteField(EngineString("quote \" back \\ tab \t", kMemTest)),
              R"({"v":"quote \" back \\ tab \t"})");
    EXPECT_EQ(WriteField(EngineString(kMemTest)), R"({"v":""})");
}

TEST(JSONWrite, TextThatIsNoUTF8IsWrittenAsReplacementCharactersAndReadsBack)
{
    // The reader refuses JSON that is no UTF-8; the writer keeps its text readable: every byte
    // sequence that is none (a stray byte, an overlong form, an encoded surrogate such as a lone
    // UTF-16 half converts to, a code point above U+10FFFF, a cut sequence) becomes one U+FFFD,
    // and well-formed characters are kept.
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xB8\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xE2\x82", "\xEF\xBF\xBD"},
        {"\xE2\x82x", "\xEF\xBF\xBDx"},
        {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
    };
    // Two rows traced: E2 82 is a valid start that ends too early, so both bytes together give one
    // U+FFFD. In ED B8 80 the second byte may not follow ED, so ED gives one, and B8 and 80 are
    // then stray bytes with one each. The literals split before "b" keep that letter from being
    // read as another digit of the hex escape.
    for (const auto& [text, expected] : cases)
    {
        const std::string written = WriteField(text);
        EXPECT_EQ(written, R"({"v":")" + expected + "\"}");
        // What comes back is the replaced text, not the original bytes. "unread" is the starting
        // value, which would show if the reader left the string untouched.
        EXPECT_EQ(JSONTest::ReadField<std::string>(written, "unread"), expected);
    }
}

TEST(JSONWrite, EngineValueTypesHaveTheirMembersInOrder)
{
    EXPECT_EQ(WriteField(Rectf(1, 2, 3, 4)),
              R"({"v":{"serializedVersion":"2","x":1.0,"y":2.0,"width":3.0,"height":4.0}})");
    EXPECT_EQ(WriteField(BitField(5)), R"({"v":{"serializedVersion":"2","m_Bits":5}})");
    EXPECT_EQ(WriteField(ColorRGBA32(1, 2, 3, 255)), R"({"v":{"r":1,"g":2,"b":3,"a":255}})");
    EXPECT_EQ(WriteField(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6))),
              R"({"v":{"m_Center":{"x":1.0,"y":2.0,"z":3.0},"m_Extent":{"x":4.0,"y":5.0,"z":6.0}}})");

    Matrix4x4f matrix = Matrix4x4f::zero;
    // A single element off the diagonal tells e01 from e10, so a transposed order would fail the
    // search below.
    matrix.Get(0, 1) = 5;
    const std::string text = WriteField(matrix);
    EXPECT_NE(text.find(R"("e00":0.0,"e01":5.0,"e02":0.0)"), std::string::npos) << text;

    AnimationCurve curve;
    // The infinity modes and the rotation order are not set here; the 2, 2 and 4 expected below
    // come with the curve.
    curve.AddKey(KeyframeTpl<float>(0.5f, 2.0f, 0.0f, 1.0f));
    EXPECT_EQ(WriteField(curve),
              R"({"v":{"serializedVersion":"2","m_Curve":[{"serializedVersion":"2","time":0.5,"value":2.0,)"
              R"("inSlope":0.0,"outSlope":1.0}],"m_PreInfinity":2,"m_PostInfinity":2,"m_RotationOrder":4}})");

    const std::string gradient = WriteField(Gradient());
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(gradient.rfind(R"({"v":{"key0":{"r":)", 0), 0u) << gradient;
    EXPECT_NE(gradient.find(R"("atime7":)"), std::string::npos) << gradient;
    EXPECT_NE(gradient.find(R"("m_Mode":0,"m_NumColorKeys":2,"m_NumAlphaKeys":2}})"), std::string::npos)
        << gradient;
}

// A second transfer under the same name appends a member and does not replace the first, so both
// values stay in the text.
TEST(JSONWrite, DuplicateNamesAreKeptInOrder)
{
    EXPECT_EQ(Write(
                  [](JSONWrite& writer)
                  {
                      int32_t one = 1, two = 2;
                      writer.Transfer(one, "n");
                      writer.Transfer(two, "n");
                  }),
              R"({"n":1,"n":2})");
}

TEST(JSONWrite, AFieldWithoutAPlaceIsReportedAndDropped)
{
    // Must exist before the write, so that it catches the error logged during it.
    LogCapture log;
    StringThenField odd;
    int32_t after = 3;
    const std::string text = Write(
        [&](JSONWrite& writer)
        {
            writer.Transfer(odd, "odd");
            // An ordinary field after the odd one shows that the writer is back at the root object
            // and still accepts members.
            writer.Transfer(after, "after");
        });
    EXPECT_EQ(text, R"({"odd":"text","after":3})");
    // Asserted, because the next check reads the first message and needs one to be there.
    ASSERT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(log.Messages()[0].message, "Unexpected node type.");
}

TEST(JSONWrite, AValueWrittenAgainHoldsOnlyTheLastWrite)
{
    // Indexed by step. The "after" member in each text shows that rewriting "v" did not disturb
    // the writer's place in the root object.
    const char* const expected[] = {
        R"({"v":"s","after":1})",
        R"({"v":[1,2,5],"after":1})",
        R"({"v":0.5,"after":1})",
        R"({"v":[1,2],"after":1})",
    };
    for (int step = 0; step < 4; ++step)
    {
        WrittenOver value;
        value.step = step;
        int32_t after = 1;
        EXPECT_EQ(Write(
                      [&](JSONWrite& writer)
                      {
                          writer.Transfer(value, "v");
                          writer.Transfer(after, "after");
                      }),
                  expected[step])
            << step;
    }

    // The root itself made a string: later fields have no place and are reported.
    LogCapture log;
    JSONWrite writer(0);
    int32_t first = 1, second = 2;
    writer.Transfer(first, "first");
    // Replaces the root object and "first" with it. The next transfer then finds no object to
    // join, which is the one error counted at the end.
    writer.SetStringValue("root \"text\"");
    writer.Transfer(second, "second");
    EngineString text(kMemTest);
    writer.OutputToString(text, false);
    EXPECT_STREQ(text.c_str(), R"("root \"text\"")");
    // A lone string has nothing to indent, so the pretty form equals the compact one.
    writer.OutputToString(text, true);
    EXPECT_STREQ(text.c_str(), R"("root \"text\"")");
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

TEST(JSONWrite, PrettyOutputKeepsEveryValueAsTheCompactOneHasIt)
{
    // These print with the digits of their double values: 3e21f is the float nearest to 3e21,
    // hence 2.999999989753888e21.
    std::vector<float> floats{0.1f, -1e-7f, 3e21f};
    EngineString escaped("line\nquote\" \x01 \xc3\xbc", kMemTest);
    // Has no elements to put on lines of their own, so it stays [] even in the indented text.
    std::map<int32_t, std::string> empty;
    const std::string pretty = Write(
        [&](JSONWrite& writer)
        {
            writer.Transfer(floats, "floats");
            writer.Transfer(escaped, "text");
            writer.Transfer(empty, "empty");
            Rectf rect(1, 2, 3, 4);
            writer.Transfer(rect, "rect");
        },
        0, true);
    EXPECT_EQ(pretty, "{\n"
                      "    \"floats\": [\n"
                      "        0.10000000149011612,\n"
                      "        -1.0000000116860974e-7,\n"
                      "        2.999999989753888e21\n"
                      "    ],\n"
                      "    \"text\": \"line\\nquote\\\" \\u0001 \xc3\xbc\",\n"
                      "    \"empty\": [],\n"
                      "    \"rect\": {\n"
                      "        \"serializedVersion\": \"2\",\n"
                      "        \"x\": 1.0,\n"
                      "        \"y\": 2.0,\n"
                      "        \"width\": 3.0,\n"
                      "        \"height\": 4.0\n"
                      "    }\n"
                      "}");
}

TEST(JSONWrite, PrintingIsRepeatableAndPrettyOutputIndentsByFourSpaces)
{
    JSONWrite writer(0);
    EngineString text(kMemTest);
    // Nothing has been transferred yet, and the root is already an empty object, printed without a
    // line break.
    writer.OutputToString(text, true);
    EXPECT_STREQ(text.c_str(), "{}");

    std::vector<int32_t> values{1, 2};
    // The printing above did not finish the writer: members can still be added to the same root.
    writer.Transfer(values, "values");
    writer.OutputToString(text, false);
    // A copy, because the next OutputToString replaces the contents of text.
    const std::string first = text.c_str();
    writer.OutputToString(text, false);
    EXPECT_EQ(first, text.c_str());
    writer.OutputToString(text, true);
    EXPECT_STREQ(text.c_str(), "{\n    \"values\": [\n        1,\n        2\n    ]\n}");
}

TEST(JSONWrite, PersistentPointersAreFileAndPathIDs)
{
    PPtr<TransferTestTypes::GameObject> target(-42);
    // The instance ID goes out unchanged as m_FileID, sign included, and m_PathID is 0.
    EXPECT_EQ(WriteField(target), R"({"v":{"m_FileID":-42,"m_PathID":0}})");
    EXPECT_EQ(WriteField(PPtr<TransferTestTypes::GameObject>()), R"({"v":{"m_FileID":0,"m_PathID":0}})");
}

TEST(JSONWrite, TypelessDataIsAnArrayOfByteValuesThatReadsBack)
{
    Blob blob;
    for (uint8_t byte : {1, 0, 255})
        blob.bytes.push_back(byte);
    const std::string text = WriteField(blob);
    EXPECT_EQ(text, R"({"v":{"bytes":[1,0,255]}})");
    const Blob read = JSONTest::ReadField(text, Blob());
    // Asserted before the last byte is read by its index.
    ASSERT_EQ(read.bytes.size(), 3u);
    EXPECT_EQ(read.bytes[2], 255);
    // Both reads start from the three bytes of blob: a null member empties the array, a missing
    // one leaves it alone.
    EXPECT_TRUE(JSONTest::ReadField(R"({"v":{"bytes":null}})", blob).bytes.empty());
    EXPECT_EQ(JSONTest::ReadField(R"({"v":{}})", blob).bytes.size(), 3u);
}
