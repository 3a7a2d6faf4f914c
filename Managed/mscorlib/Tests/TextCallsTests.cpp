// The core library's text and number calls: splitting, base64, rounding, double parsing in any
// process locale, ordinal comparison and the default code page.
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/Char.h"
#include "mscorlib/CompareInfo.h"
#include "mscorlib/Convert.h"
#include "mscorlib/Double.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Math.h"
#include "mscorlib/String.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Calls the converted core-library methods directly as C++ functions, with nullptr as their
// trailing argument, and compares the answers with expected values. The fixture brings up the
// script runtime first, because the inputs are managed strings and arrays that the runtime
// allocates. Results travel back through small helpers that copy managed arrays into std vectors,
// which gtest can compare and print. A call that may throw runs inside Raised, which gives the
// managed exception, or nullptr when there was none. Two tests switch state shared by the whole
// process, the collector's flag and the locale with its search path, so the order of their steps
// matters.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::Raised;
using qorv::test::Utf8;

// Copies a managed string array into UTF-8 strings. The array must not be null, since its length
// is read at once, and an array of length 0 gives an empty vector, which is what the `{}` rows of
// the split table expect.
std::vector<std::string> Parts(QorvArray* array)
{
    std::vector<std::string> parts;
    for (int32_t i = 0; i < array->maxLength; ++i)
        parts.push_back(Utf8(vm::Array::Element<QorvString*>(array, static_cast<size_t>(i))));
    return parts;
}

// Widens the bytes to int, so that a failed comparison prints numbers instead of characters and
// expected lists can be written as plain integers.
std::vector<int> Bytes(QorvArray* array)
{
    std::vector<int> bytes;
    for (int32_t i = 0; i < array->maxLength; ++i)
        bytes.push_back(vm::Array::Element<uint8_t>(array, static_cast<size_t>(i)));
    return bytes;
}

class TextCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    TextCallsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Builds a new one-element managed char array on every call. Managed chars are 16 bits wide,
    // so the element is written as char16_t; a plain char would have the wrong size.
    static QorvArray* Commas()
    {
        QorvArray* separators = vm::Array::NewFromElementClass(qorv_defaults.charClass, 1);
        vm::Array::Element<char16_t>(separators, 0) = u',';
        return separators;
    }
};

TEST_F(TextCallsTest, SplitHonoursTheCountAndTheRemovalOfEmptyParts)
{
    struct Case
    {
        const char* text;
        // The largest number of parts; the last one takes the unsplit rest, so "a,b,c" with count
        // 2 gives "a" and "b,c".
        int32_t count;
        int32_t options;
        std::vector<std::string> parts;
        // True where the single part has to be the very string object passed in, compared by
        // pointer, and not an equal copy.
        bool receiverItself;
    };
    // `many` is larger than the number of parts in the rows that use it, so there the count sets
    // no limit.
    const int32_t many = 100, remove = 1;
    // Removal and count work together from left to right. "a,,b,," with count 2 takes "a", skips
    // the empty part, and then hands over the rest from "b" on, its trailing commas included, as
    // "b,,". With count 1 nothing is split or removed, so ",a," comes back whole. The empty text
    // gives one empty part, but no part when empty ones are removed.
    const std::vector<Case> cases = {
        {"a,b,,c", many, 0, {"a", "b", "", "c"}, false},
        {"a,b,,c", many, remove, {"a", "b", "c"}, false},
        {",a,", 1, remove, {",a,"}, true},
        {",a,", 2, remove, {"a"}, false},
        {"a,b,c", 2, 0, {"a", "b,c"}, false},
        {"a,,b,,", 2, remove, {"a", "b,,"}, false},
        {"a,,b,,", many, remove, {"a", "b"}, false},
        {",,,", many, remove, {}, false},
        {"", many, 0, {""}, true},
        {"", many, remove, {}, false},
        {"abc", 1, 0, {"abc"}, true},
        {"a,b", many, 0, {"a", "b"}, false},
        {",", many, 0, {"", ""}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " count " + std::to_string(c.count) + " options " +
                     std::to_string(c.options));
        QorvString* text = vm::String::New(c.text);
        QorvArray* parts = System_String_InternalSplit(text, Commas(), c.count, c.options, nullptr);
        EXPECT_EQ(Parts(parts), c.parts);
        if (c.receiverItself)
        {
            EXPECT_EQ(vm::Array::Element<QorvString*>(parts, 0), text);
        }
    }
    EXPECT_EQ(Parts(System_String_Split_CharArray_Int32_System_StringSplitOptions(vm::String::New("x y"),
                                                                                  nullptr, 5, 0, nullptr)),
              (std::vector<std::string>{"x", "y"}))
        << "no separators: white space";
    // Count 0 asks for no parts and gives an empty array, although the text holds a separator.
    EXPECT_EQ(System_String_Split_CharArray_Int32(vm::String::New("x,y"), Commas(), 0, nullptr)->maxLength,
              0);
}

// The parts are new strings that nothing scanned refers to until the array holds them: a
// collection while later parts (or the array) are allocated must not take the earlier ones.
TEST_F(TextCallsTest, SplitPartsSurviveCollectionsWhileTheyAreMade)
{
    constexpr int kParts = 16;
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < kParts; ++i)
    {
        // Numbers from 10 to 25 keep the parts at six characters, the length of the "######"
        // strings allocated later to fill reclaimed blocks.
        expected.push_back("part" + std::to_string(10 + i));
        text += (i == 0 ? "" : ",") + expected.back();
    }
    // From here on an allocation collects first, so a part made early in the split meets a
    // collection for the parts made after it. The text and the separators are allocated under the
    // flag too.
    gc::GarbageCollector::SetCollectBeforeEachAllocation(true);
    QorvArray* parts =
        System_String_InternalSplit(vm::String::New(text.c_str()), Commas(), kParts, 0, nullptr);
    // Strings of the parts' size take the blocks of any part that was collected.
    for (int i = 0; i < 2 * kParts; ++i)
        vm::String::New("######");
    // Switched off before the first ASSERT, because a failing ASSERT leaves the test at once and
    // the flag would stay on for the tests that follow.
    gc::GarbageCollector::SetCollectBeforeEachAllocation(false);

    ASSERT_EQ(parts->maxLength, kParts);
    for (int i = 0; i < kParts; ++i)
    {
        const QorvString* part = vm::Array::Element<QorvString*>(parts, static_cast<size_t>(i));
        // The class is checked before the characters are read, since a reclaimed block need not
        // hold a string any more. If a filler string has reused the block, the class still matches
        // and the text comparison below shows "######" instead of the part.
        ASSERT_EQ(part->object.klass, qorv_defaults.stringClass) << "part " << i << " was collected";
        EXPECT_EQ(Utf8(part), expected[static_cast<size_t>(i)]);
    }
}

TEST_F(TextCallsTest, Base64DecodesPaddingAndRefusesMalformedText)
{
    struct Case
    {
        const char* text;
        std::vector<int> bytes;
        // The exact message of the expected exception, or nullptr when the text must decode.
        const char* error;
    };
    // Four characters carry 6 bits each and give three bytes: Q, U, J, D are 16, 20, 9, 3, which
    // join to 0x41 0x42 0x43. One "=" drops the last byte and two drop the last two. White space
    // does not count towards the length. "QUJ" fails on its length, while the row ending in
    // \xC3\xA9 is four characters long once decoded from UTF-8 and so fails on the character.
    // Padding may neither fill three places nor be followed by more data.
    const std::vector<Case> cases = {
        {"QUJD", {0x41, 0x42, 0x43}, nullptr},
        {"QUI=", {0x41, 0x42}, nullptr},
        {"QQ==", {0x41}, nullptr},
        {" Q U\nJ\tD ", {0x41, 0x42, 0x43}, nullptr},
        {"QUJDQUI=", {0x41, 0x42, 0x43, 0x41, 0x42}, nullptr},
        {"Q===", {}, "Invalid format."},
        {"QUJ", {}, "Invalid length."},
        {"QU*D", {}, "Invalid character found."},
        {"QUJ\xC3\xA9", {}, "Invalid character found."},
        {"QQ==QUJD", {}, "Invalid format."},
        {"QQ=A", {}, "Invalid format."},
        {"", {}, "Invalid length."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Stays null when the call raises, because the assignment inside the lambda is then not
        // reached.
        QorvArray* bytes = nullptr;
        QorvException* raised =
            Raised([&] { bytes = System_Convert_FromBase64String(vm::String::New(c.text), nullptr); });
        if (c.error == nullptr)
        {
            // gtest evaluates the streamed message just when the assertion fails, so `raised` is
            // not null where its message is read.
            ASSERT_EQ(raised, nullptr) << Utf8(raised->message);
            EXPECT_EQ(Bytes(bytes), c.bytes);
            continue;
        }
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(std::string(raised->object.klass->name), "FormatException");
        EXPECT_EQ(Utf8(raised->message), c.error);
    }
    // The flag in the second argument turns a text without any digits into a zero-length array,
    // whereas the public call above refuses the empty text for its length.
    EXPECT_EQ(System_Convert_InternalFromBase64String(vm::String::New(" \n"), true, nullptr)->maxLength, 0)
        << "white space only is allowed when asked";
}

// Halves go to the even neighbour for every number of digits (a scaled 13.5 gives 14, 12.5
// gives 12), or away from zero when asked.
TEST_F(TextCallsTest, RoundingToDigitsTakesHalvesToEvenOrAwayFromZero)
{
    struct Case
    {
        double value;
        int32_t digits;
        int32_t mode; // 0: to even, 1: away from zero
        double expected;
    };
    // With one digit 6.75 is scaled to 67.5, halfway between 67 and 68, and goes to the even 68,
    // so 6.8; 6.25 becomes 62.5 and goes down to 62, or to 63 in mode 1. With two digits 1.125
    // gives 112 and 1.375 gives 138. The negative rows mirror the positive ones. 1.23456 is no
    // half and simply goes to the nearest value.
    const std::vector<Case> cases = {
        {2.5, 0, 0, 2},      {3.5, 0, 0, 4},      {-2.5, 0, 0, -2},  {2.5, 0, 1, 3},
        {-2.5, 0, 1, -3},    {6.75, 1, 0, 6.8},   {6.25, 1, 0, 6.2}, {-6.25, 1, 0, -6.2},
        {-6.75, 1, 0, -6.8}, {1.35, 1, 0, 1.4},   {6.25, 1, 1, 6.3}, {-6.25, 1, 1, -6.3},
        {1.125, 2, 0, 1.12}, {1.375, 2, 0, 1.38}, {0.5, 0, 0, 0},    {1.23456, 3, 0, 1.235},
    };
    // The comparison is exact, so the result has to be the same double as the literal, with no
    // tolerance for an error left by scaling back.
    for (const Case& c : cases)
        EXPECT_EQ(System_Math_Round_Double_Int32_System_MidpointRounding(c.value, c.digits, c.mode, nullptr),
                  c.expected)
            << c.value << " to " << c.digits << " digits, mode " << c.mode;
    EXPECT_EQ(System_Math_Round_Double_Int32(13.5, 0, nullptr), 14);
    // Infinity must pass through; arithmetic on it, such as infinity minus infinity, would give
    // NaN.
    EXPECT_TRUE(std::isinf(System_Math_Round_Double_Int32(INFINITY, 2, nullptr)));
    // The result is negative zero, which compares equal to 0, so the sign bit has to be looked at
    // directly.
    EXPECT_TRUE(std::signbit(System_Math_Round_Double_Int32(-0.25, 0, nullptr))) << "the sign stays";
}

// The conversion reads "1.5" the same whatever decimal separator the process locale has.
TEST_F(TextCallsTest, DoubleParsingIgnoresTheProcessLocale)
{
    // A start value that no parse here produces, so the 1.5 below must have been written by the
    // call.
    double value = -1;
    std::string text = "1.5";
    // The parser gets a bare byte pointer without a length; std::string::data() ends in a zero
    // byte, which marks the end of the text.
    EXPECT_TRUE(System_Double_ParseImpl(reinterpret_cast<uint8_t*>(text.data()), &value, nullptr));
    EXPECT_EQ(value, 1.5);
    text = "1.5x";
    EXPECT_FALSE(System_Double_ParseImpl(reinterpret_cast<uint8_t*>(text.data()), &value, nullptr));
    EXPECT_EQ(value, 1.5);
    text = "";
    EXPECT_FALSE(System_Double_ParseImpl(reinterpret_cast<uint8_t*>(text.data()), &value, nullptr));
    // The result is written even though the call answers false: it goes from 1.5 to 0. A caller
    // must therefore look at the returned bool and not at the value.
    EXPECT_EQ(value, 0);

    // A comma-decimal locale built for the test (the machine may have none installed).
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qorv-test-locales";
    std::filesystem::create_directories(folder);
    const std::string build =
        "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    // The built locale stays in the temporary folder, so localedef runs just when it is missing.
    // Skipping at this point is harmless to later tests, as neither the environment nor the locale
    // has been changed yet.
    if (!std::filesystem::exists(folder / "de_DE.UTF-8") && std::system(build.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build de_DE here";
    const char* oldPath = std::getenv("LOCPATH");
    // Copied, because the memory getenv points to may change with the setenv below. Afterwards
    // `oldPath` serves just to tell an unset variable from an empty one.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    // Must come before setlocale, which looks in this folder for the locale.
    setenv("LOCPATH", folder.c_str(), 1);
    // A null locale name queries without changing. The answer is copied since a later setlocale
    // call may overwrite it.
    const std::string previous = setlocale(LC_ALL, nullptr);
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char* end = nullptr;
    text = "1.5";
    // Shows that the comma locale is really in force: strtod stops at the point and reads 1.
    // Without this the parses below would prove nothing.
    EXPECT_EQ(strtod(text.c_str(), &end), 1.0) << "the process locale reads a comma";
    value = 0;
    const bool parsed = System_Double_ParseImpl(reinterpret_cast<uint8_t*>(text.data()), &value, nullptr);
    // The first parse just finds out whether the call raises. The second, made if it does not,
    // fetches the value, so no managed exception can escape while the locale is switched.
    QorvException* raised = Raised([&] { System_Double_Parse_String(vm::String::New("2.25"), nullptr); });
    const double managed =
        raised == nullptr ? System_Double_Parse_String(vm::String::New("2.25"), nullptr) : 0;
    // The results are already in locals, so the locale and the search path go back before they are
    // checked. A variable that was unset is removed again and not left empty.
    setlocale(LC_ALL, previous.c_str());
    if (oldPath != nullptr)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(raised, nullptr);
    EXPECT_EQ(managed, 2.25);
}

TEST_F(TextCallsTest, OrdinalComparisonAndSearch)
{
    QorvString* apple = vm::String::New("apple");
    QorvString* apply = vm::String::New("APPLY");
    const int32_t ordinal = 0x40000000, ignoreCase = 1;
    // An ordinal comparison answers the difference of the first units that differ, here 97 - 65 =
    // 32, and not just a sign.
    EXPECT_EQ(System_Globalization_CompareInfo_internal_compare(nullptr, apple, 0, 5, apply, 0, 5, ordinal,
                                                                nullptr),
              'a' - 'A');
    // The first four letters are equal without case; with the fifth, 'e' against 'y', the answer
    // below is -1 and not the difference of the units.
    EXPECT_EQ(System_Globalization_CompareInfo_internal_compare(nullptr, apple, 0, 4, apply, 0, 4, ignoreCase,
                                                                nullptr),
              0);
    EXPECT_EQ(System_Globalization_CompareInfo_internal_compare(nullptr, apple, 0, 5, apply, 0, 5, ignoreCase,
                                                                nullptr),
              -1);
    EXPECT_EQ(
        System_Globalization_CompareInfo_internal_compare(nullptr, apple, 1, 2, apple, 1, 3, 0, nullptr), -1)
        << "the shorter equal range is the smaller";
    // Ignoring case lowers letters beyond ASCII too: Latin-1, Greek, Cyrillic and full-width forms.
    const std::u16string upper = u"\u00C4\u00D6\u0391\u0416\uFF21", lower = u"\u00E4\u00F6\u03B1\u0436\uFF41";
    QorvString* upperText = vm::String::NewUtf16(upper.data(), int32_t(upper.size()));
    QorvString* lowerText = vm::String::NewUtf16(lower.data(), int32_t(lower.size()));
    // Compares one position at a time, so a failure names the character whose case mapping is
    // wrong.
    for (int32_t i = 0; i < int32_t(upper.size()); ++i)
        EXPECT_EQ(System_Globalization_CompareInfo_internal_compare(nullptr, upperText, i, 1, lowerText, i, 1,
                                                                    ignoreCase, nullptr),
                  0)
            << "character " << i;
    // Start 3 with length 5 would end at 8, beyond the five characters of "apple".
    EXPECT_NE(Raised(
                  [&] {
                      System_Globalization_CompareInfo_internal_compare(nullptr, apple, 3, 5, apply, 0, 5, 0,
                                                                        nullptr);
                  }),
              nullptr)
        << "a range past the end is refused";

    QorvString* text = vm::String::New("abcabc");
    QorvString* bc = vm::String::New("bc");
    // "bc" stands at 1 and 4. The two numbers are the start and the count of units to search, and
    // the flag chooses forwards or backwards. Backwards from 3 over 4 units covers 3 down to 0 and
    // finds 1. The match must fit inside the range: 3 units from 0 just hold it, 1 unit does not,
    // which gives -1.
    EXPECT_EQ(System_Globalization_CompareInfo_internal_index(text, 0, 6, bc, 0, true, nullptr), 1);
    EXPECT_EQ(System_Globalization_CompareInfo_internal_index(text, 2, 4, bc, 0, true, nullptr), 4);
    EXPECT_EQ(System_Globalization_CompareInfo_internal_index(text, 5, 6, bc, 0, false, nullptr), 4);
    EXPECT_EQ(System_Globalization_CompareInfo_internal_index(text, 3, 4, bc, 0, false, nullptr), 1);
    EXPECT_EQ(System_Globalization_CompareInfo_internal_index(text, 0, 3, bc, 0, true, nullptr), 1);
    EXPECT_EQ(System_Globalization_CompareInfo_internal_index(text, 0, 1, bc, 0, true, nullptr), -1);
}

// The character classes and case maps come from the Unicode character database, ranges of
// ideographs and syllables included.
TEST_F(TextCallsTest, CharactersFollowTheUnicodeTables)
{
    struct Case
    {
        char16_t c;
        // The number of the .NET UnicodeCategory value, for example 0 for an uppercase and 1 for a
        // lowercase letter.
        int32_t category;
        // A character without a counterpart in the other case maps to itself.
        char16_t upper, lower;
        // -1 stands for a character without a numeric value.
        double numeric;
    };
    const std::vector<Case> cases = {
        {u'a', 1, u'A', u'a', -1},
        {u'\u00FF', 1, u'\u0178', u'\u00FF', -1},   // y with diaeresis: its capital is outside Latin-1
        {u'\u0416', 0, u'\u0416', u'\u0436', -1},   // Cyrillic capital zhe
        {u'\u03A9', 0, u'\u03A9', u'\u03C9', -1},   // Greek capital omega
        {u'\uFF21', 0, u'\uFF21', u'\uFF41', -1},   // full-width A: the high range of the maps
        {u'\u20AC', 26, u'\u20AC', u'\u20AC', -1},  // euro sign
        {u'\u00BD', 10, u'\u00BD', u'\u00BD', 0.5}, // one half
        {u'\u0663', 8, u'\u0663', u'\u0663', 3},    // Arabic-Indic digit three
        {u'\u4E00', 4, u'\u4E00', u'\u4E00', -1},   // inside the CJK ideograph range
        {u'\uAC01', 4, u'\uAC01', u'\uAC01', -1},   // inside the Hangul syllable range
        {u'\u2003', 11, u'\u2003', u'\u2003', -1},  // em space
        {u'\u200B', 15, u'\u200B', u'\u200B', -1},  // zero width space: a format character
        {u'\u0378', 29, u'\u0378', u'\u0378', -1},  // not assigned
        {char16_t{0xD800}, 16, char16_t{0xD800}, char16_t{0xD800}, -1}, // a surrogate
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(System_Char_GetUnicodeCategory(c.c, nullptr), c.category);
        EXPECT_EQ(System_Char_ToUpperInvariant(c.c, nullptr), c.upper);
        EXPECT_EQ(System_Char_ToLowerInvariant(c.c, nullptr), c.lower);
        EXPECT_EQ(System_Char_GetNumericValue(c.c, nullptr), c.numeric);
    }
    // A digit must be a decimal digit, so one half is a number but not a digit. White space is not
    // the same as the space category either: the tab counts although it is a control character,
    // and the zero width space does not.
    EXPECT_TRUE(System_Char_IsDigit(u'\u0663', nullptr));
    EXPECT_FALSE(System_Char_IsDigit(u'\u00BD', nullptr));
    EXPECT_TRUE(System_Char_IsNumber(u'\u00BD', nullptr));
    EXPECT_TRUE(System_Char_IsLetter(u'\u4E00', nullptr));
    EXPECT_TRUE(System_Char_IsWhiteSpace(u'\u2003', nullptr));
    EXPECT_TRUE(System_Char_IsWhiteSpace(u'\t', nullptr));
    EXPECT_FALSE(System_Char_IsWhiteSpace(u'\u200B', nullptr));
    EXPECT_TRUE(System_Char_IsPunctuation(u'!', nullptr));
    EXPECT_EQ(Utf8(System_String_ToUpperInvariant(vm::String::New("stra\xC3\x9F"
                                                                  "e"),
                                                  nullptr)),
              "STRA\xDF"
              "E")
        << "sharp s has no single-character capital";
}

// A sort key holds the text's UTF-16 units, lowered when case is ignored.
TEST_F(TextCallsTest, SortKeysHoldTheUnitsOfTheText)
{
    QorvClass* sortKey = vm::Class::FromName(qorv_defaults.corlib, "System.Globalization", "SortKey");
    ASSERT_NE(sortKey, nullptr);
    QorvField* field = vm::Class::GetFieldFromName(sortKey, "key");
    ASSERT_NE(field, nullptr);
    // Fills a bare SortKey object, whose managed constructor is not run here, and reads the bytes
    // back through the field looked up above.
    auto keyOf = [&](const char* text, int32_t options)
    {
        QorvObject* key = vm::Object::New(sortKey);
        System_Globalization_CompareInfo_assign_sortkey(nullptr, key, vm::String::New(text), options,
                                                        nullptr);
        QorvArray* bytes = nullptr;
        // The field holds a reference, so the address of the array pointer is passed and receives
        // it.
        vm::Field::GetValue(key, field, &bytes);
        return Bytes(bytes);
    };
    // Two bytes per unit, the low byte first: U+00C4 gives C4 00. With case ignored it is stored
    // as U+00E4, and the capital omega U+03A9 as U+03C9, hence C9 03.
    EXPECT_EQ(keyOf("A\xC3\x84", 0), (std::vector<int>{0x41, 0, 0xC4, 0}));
    EXPECT_EQ(keyOf("A\xC3\x84", 1), (std::vector<int>{0x61, 0, 0xE4, 0})) << "IgnoreCase";
    EXPECT_EQ(keyOf("\xCE\xA9", 0x10000000), (std::vector<int>{0xC9, 0x03})) << "OrdinalIgnoreCase";
}

TEST_F(TextCallsTest, TheCodePageOfThePlatformIsUtf8)
{
    // Starts at a value other than the expected one, so the check below shows that the call wrote
    // through the pointer. The returned string is null.
    int32_t codePage = 1;
    EXPECT_EQ(System_Text_Encoding_InternalCodePage(&codePage, nullptr), nullptr);
    EXPECT_EQ(codePage, 3 | 0x10000000);
    QorvString* text = System_String_InternalAllocateStr(4, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length, 4);
}

} // namespace

} // namespace qorv::corlib::test
