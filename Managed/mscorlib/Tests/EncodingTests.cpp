// System.Text.Encoding's forms and System.StringComparer's ordinal comparers: bytes of text and
// text of bytes, what each encoding cannot represent, ill-formed UTF-8, the names GetEncoding knows.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/OrdinalComparer.h"
#include "mscorlib/StringComparer.h"

// Passes text and bytes through the encodings' GetBytes and GetString and compares the exact
// result, including the replacement characters. The helpers turn C++ strings into managed arrays
// and strings and back, going by length, so zero bytes and lone surrogates survive the trip. Named
// fetches an encoding through GetEncoding, so the conversion tests also lean on the name lookup
// that a later test checks by itself. The last test covers the two ordinal string comparers, which
// share one set of functions.
void QorvRegisterProgram();

namespace
{
using qorv::test::Raised;
using Encoding = System_Text_Encoding_t;

// Goes by the string's size, so zero bytes inside it, as UTF-16 data has, reach the array. A
// literal with such bytes needs an explicit length at the caller.
QorvArray* ByteArray(const std::string& bytes)
{
    QorvArray* array = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, int32_t(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        qorv::vm::Array::Element<uint8_t>(array, i) = uint8_t(bytes[i]);
    return array;
}

std::string BytesOf(QorvArray* array)
{
    std::string bytes;
    for (int32_t i = 0; i < array->maxLength; ++i)
        bytes += char(qorv::vm::Array::Element<uint8_t>(array, size_t(i)));
    return bytes;
}

// Passes UTF-16 units through unchecked by any UTF-8 step, which lets a test hand over a lone
// surrogate.
QorvString* Units(const std::u16string& units)
{
    return qorv::vm::String::NewUtf16(units.data(), int32_t(units.size()));
}

std::u16string UnitsOf(QorvString* text)
{
    return std::u16string(text->chars, size_t(text->length));
}

std::string Raises(const std::function<void()>& body)
{
    QorvException* raised = Raised(body);
    return raised == nullptr ? "" : qorv::test::ClassName(&raised->object);
}

class EncodingTest : public qorv::test::ScriptRuntimeTest
{
protected:
    EncodingTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    static Encoding* Named(const char* name)
    {
        return System_Text_Encoding_GetEncoding_String(qorv::vm::String::New(name), nullptr);
    }
    static std::string Bytes(Encoding* encoding, const std::u16string& units)
    {
        return BytesOf(System_Text_Encoding_GetBytes(encoding, Units(units), nullptr));
    }
    static std::u16string Decode(Encoding* encoding, const std::string& bytes)
    {
        return UnitsOf(System_Text_Encoding_GetString_ByteArray(encoding, ByteArray(bytes), nullptr));
    }
};

TEST_F(EncodingTest, EachEncodingWritesWhatItCanAndReplacesTheRest)
{
    Encoding* utf8 = System_Text_Encoding_get_UTF8(nullptr);
    EXPECT_EQ(utf8, System_Text_Encoding_get_UTF8(nullptr));
    // One character of each UTF-8 length, one to four bytes. The last is a surrogate pair in
    // UTF-16 and must come out as one four-byte form, not two three-byte ones.
    EXPECT_EQ(Bytes(utf8, u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A lone surrogate becomes U+FFFD.
    EXPECT_EQ(Bytes(utf8, std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Bytes(System_Text_Encoding_get_ASCII(nullptr), u"a\u00E9~"), "a?~");
    // Latin-1 holds U+00E9 as the single byte E9 but has no euro sign, which becomes a question
    // mark.
    EXPECT_EQ(Bytes(Named("ISO-8859-1"), u"\u00E9\u20AC"), "\xE9?");
    // Low byte first: U+20AC is written AC 20. The length 4 keeps the zero byte after the A in the
    // expected text.
    EXPECT_EQ(Bytes(System_Text_Encoding_get_Unicode(nullptr), u"A\u20AC"), std::string("A\0\xAC\x20", 4));
    EXPECT_EQ(Bytes(Named("utf-16BE"), u"A"), std::string("\0A", 2));
}

// A sequence cut short gives one U+FFFD for the part that was valid so far: E2 82 before x is one.
// When the second byte is already impossible after its lead, as 80 after E0, A0 after ED or 90
// after F4, the lead and the following continuation bytes are replaced one by one, so E0 80 80
// gives three.
TEST_F(EncodingTest, IllFormedUtf8BecomesOneReplacementPerPart)
{
    Encoding* utf8 = System_Text_Encoding_get_UTF8(nullptr);
    struct Case
    {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xC3", u"\uFFFD"},                               // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong lead, then a lone continuation
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82x", u"\uFFFDx"},                         // a three-byte form broken after two
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(utf8, c.bytes), c.units) << c.bytes;
    // The ASCII decoder replaces with a question mark, not with U+FFFD as UTF-8 does.
    EXPECT_EQ(Decode(System_Text_Encoding_get_ASCII(nullptr), "a\xE9"), u"a?");
    EXPECT_EQ(Decode(Named("latin1"), "\xE9"), u"\u00E9");
    // Two bytes make a unit, so the odd third byte stands alone and is replaced, not dropped.
    EXPECT_EQ(Decode(System_Text_Encoding_get_Unicode(nullptr), std::string("A\0B", 3)), u"A\uFFFD");
    EXPECT_EQ(
        UnitsOf(System_Text_Encoding_GetString_ByteArray_Int32_Int32(utf8, ByteArray("abcd"), 1, 2, nullptr)),
        u"bc");
    // Index 1 plus count 2 ends at 3, past the array's two bytes.
    EXPECT_EQ(
        Raises(
            [&]
            { System_Text_Encoding_GetString_ByteArray_Int32_Int32(utf8, ByteArray("ab"), 1, 2, nullptr); }),
        "System.ArgumentOutOfRangeException");
    EXPECT_EQ(Raises([&] { System_Text_Encoding_GetString_ByteArray(utf8, nullptr, nullptr); }),
              "System.ArgumentNullException");
}

// Several spellings lead to one encoding, and get_WebName answers its one standard name whatever
// spelling was asked for: both UTF-8 and utf8 give utf-8.
TEST_F(EncodingTest, GetEncodingKnowsTheHttpNamesInAnyLetterCase)
{
    struct Case
    {
        const char* name;
        int32_t codePage;
        const char* webName;
    } cases[] = {{"UTF-8", 65001, "utf-8"},       {"utf8", 65001, "utf-8"},
                 {"US-ASCII", 20127, "us-ascii"}, {"iso-8859-1", 28591, "iso-8859-1"},
                 {"Latin1", 28591, "iso-8859-1"}, {"utf-16", 1200, "utf-16"},
                 {"UTF-16BE", 1201, "utf-16BE"}};
    for (const Case& c : cases)
    {
        Encoding* encoding = Named(c.name);
        EXPECT_EQ(System_Text_Encoding_get_CodePage(encoding, nullptr), c.codePage) << c.name;
        EXPECT_EQ(qorv::test::Utf8(System_Text_Encoding_get_WebName(encoding, nullptr)), c.webName) << c.name;
    }
    EXPECT_EQ(Raises([] { Named("klingon"); }), "System.ArgumentException");
    EXPECT_EQ(Raises([] { System_Text_Encoding_GetEncoding_String(nullptr, nullptr); }),
              "System.ArgumentNullException");
    // A code page number without an encoding here raises another class than an unknown name does.
    EXPECT_EQ(Raises([] { System_Text_Encoding_GetEncoding_Int32(1252, nullptr); }),
              "System.NotSupportedException");
}

TEST_F(EncodingTest, OrdinalComparersCompareUnitsWithOrWithoutLetterCase)
{
    // The getters are declared with the base class, while the comparer's functions take
    // System_OrdinalComparer_t, hence the casts.
    auto* exact = reinterpret_cast<System_OrdinalComparer_t*>(System_StringComparer_get_Ordinal(nullptr));
    auto* folded =
        reinterpret_cast<System_OrdinalComparer_t*>(System_StringComparer_get_OrdinalIgnoreCase(nullptr));
    QorvString* upper = qorv::vm::String::New("Content-Type");
    QorvString* lower = qorv::vm::String::New("content-type");
    EXPECT_FALSE(System_OrdinalComparer_Equals(exact, upper, lower, nullptr));
    EXPECT_TRUE(System_OrdinalComparer_Equals(folded, upper, lower, nullptr));
    EXPECT_EQ(System_OrdinalComparer_GetHashCode(folded, upper, nullptr),
              System_OrdinalComparer_GetHashCode(folded, lower, nullptr));
    // The first units decide: C is 0x43 and c is 0x63.
    EXPECT_LT(System_OrdinalComparer_Compare(exact, upper, lower, nullptr), 0);
    EXPECT_EQ(System_OrdinalComparer_Compare(folded, upper, lower, nullptr), 0);
    // With case folded, ab is a prefix of ABC and the shorter text comes first. Comparing raw
    // units would put a (0x61) after A (0x41) and give a positive answer.
    EXPECT_LT(System_OrdinalComparer_Compare(folded, qorv::vm::String::New("ab"),
                                             qorv::vm::String::New("ABC"), nullptr),
              0);
    // Equals accepts null on either side, and two nulls are equal; only the hash refuses null.
    EXPECT_TRUE(System_OrdinalComparer_Equals(folded, nullptr, nullptr, nullptr));
    EXPECT_FALSE(System_OrdinalComparer_Equals(folded, upper, nullptr, nullptr));
    EXPECT_EQ(Raises([&] { System_OrdinalComparer_GetHashCode(folded, nullptr, nullptr); }),
              "System.ArgumentNullException");
}
} // namespace
