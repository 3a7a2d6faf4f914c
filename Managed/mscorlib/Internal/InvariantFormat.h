#pragma once
// Text helpers of the core library's bodies: managed strings to and from UTF-16 text, number
// formatting and parsing in the invariant culture, the text of any object, and composite
// formatting ("{0,-5:F2}"). Errors raise the managed exceptions managed code expects.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::corlib
{

// The string's units; empty for null.
inline std::u16string_view View(const QorvString* string)
{
    return string == nullptr ? std::u16string_view()
                             : std::u16string_view(string->chars, size_t(string->length));
}
QorvString* NewString(std::u16string_view text);
std::u16string Utf16(std::string_view ascii);

// Integers: "" and "G", "D", "X"/"x", "N", "F", "E" with an optional precision, and custom patterns
// of '0', '#', '.' and ','. `byteSize` gives the width of "X" for negative values.
std::u16string FormatInteger(int64_t value, std::u16string_view format, int byteSize);
std::u16string FormatUnsigned(uint64_t value, std::u16string_view format);
// Reals: "" (15 significant digits, 7 for single precision), "G", "R", "F", "N", "E", "P" and
// custom patterns; "NaN", "Infinity", "-Infinity".
std::u16string FormatReal(double value, std::u16string_view format, bool single);

// Parsing with white space around, a leading sign and (for reals) a decimal point, thousands
// separators and an exponent. False on a bad format; `overflow` tells an out-of-range value.
bool ParseInteger(std::u16string_view text, int64_t minimum, uint64_t maximum, int64_t& value,
                  bool& overflow);
bool ParseUnsigned(std::u16string_view text, uint64_t maximum, uint64_t& value, bool& overflow);
bool ParseReal(std::u16string_view text, double& value);

// The runtime's character tables (Unicode general categories, numeric values, simple case maps),
// read through the Char table call.
struct CharTables
{
    uint8_t* category; // UnicodeCategory of U+0000 to U+FFFF (and beyond)
    uint8_t* numeric;  // index into numericValues, 0xFF when not numeric; the first 12,944 code points
    double* numericValues;
    uint16_t* toLowerLow;  // U+0000 to U+24CF
    uint16_t* toLowerHigh; // U+FF21 to U+FFFF
    uint16_t* toUpperLow;  // U+0000 to U+24E9
    uint16_t* toUpperHigh; // U+FF21 to U+FFFF
};
constexpr uint32_t kLowerLowCount = 9424, kUpperLowCount = 9450, kNumericCount = 12944, kHighStart = 0xFF21;
constexpr int32_t kOtherLetter = 4, kDecimalDigit = 8, kOtherNumber = 10, kSpaceSeparator = 11,
                  kLineSeparator = 12, kParagraphSeparator = 13, kConnectorPunctuation = 18,
                  kOtherPunctuation = 24;
const CharTables& Characters();
// The general category of a character (System.Globalization.UnicodeCategory).
int32_t CategoryOf(char16_t c);

// Character classes and simple case mapping of the invariant culture, by the character tables.
bool IsWhiteSpace(char16_t c);
bool IsLetter(char16_t c);
char16_t ToUpperInvariant(char16_t c);
char16_t ToLowerInvariant(char16_t c);

// Writes a static field of a core class by name (core classes have no generated statics view).
void SetStaticReference(QorvClass* klass, const char* fieldName, QorvObject* value);

// System.ArgumentOutOfRangeException with the parameter's name and a message.
[[noreturn]] void RaiseArgumentOutOfRange(const char* parameter, const char* message);

// Raises System.ArgumentNullException, System.FormatException or System.OverflowException for a
// failed parse of a `typeName` value.
[[noreturn]] void RaiseParseFailure(const QorvString* text, bool overflow, const char* typeName);

// The object's text: "" for null, the string itself, else its ToString().
QorvString* ToString(QorvObject* object);
// The text of a format item: primitives format themselves, IFormattable objects get the format,
// other objects their ToString().
std::u16string FormatObject(QorvObject* object, std::u16string_view format);
// Composite formatting of `format` with `count` arguments.
std::u16string FormatComposite(const QorvString* format, QorvObject* const* arguments, int32_t count);
QorvString* FormatCompositeArray(const QorvString* format, QorvArray* arguments);

} // namespace qorv::corlib
