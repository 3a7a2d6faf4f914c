// Number formatting and parsing in the invariant culture and composite formatting, shared by the
// bodies of strings, the primitive types and StringBuilder.
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Type.h"
#include "mscorlib/Char.h"
#include "mscorlib/Double.h"
#include "mscorlib/IFormattable.h"
#include "mscorlib/Object.h"

namespace qorv::corlib
{

namespace
{

constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";
// Room for a real with the largest precision a format can ask for (two digits: 99) in any notation.
constexpr size_t kRealTextBytes = 512;

[[noreturn]] void RaiseFormat(const char* message)
{
    vm::Exception::Raise(vm::Exception::GetFormatException(message));
}

// A fixed list of characters, tested without the character tables that IsWhiteSpace uses.
bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0 || c == 0x2028 || c == 0x2029 ||
           c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x0085 || c == 0x1680 || c == 0x202F ||
           c == 0x205F;
}

// Shortens the view without copying, so the result is valid as long as the caller's text is. Text
// made up of spaces alone becomes empty, which the parsers reject.
std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A standard format: one letter and an optional precision of up to two digits (-1 when absent).
struct Standard
{
    char letter = 0;
    int precision = -1;
};

// Returns false, with out untouched, when the text is not a standard format; callers then read it
// as a custom pattern. "F10" gives letter F and precision 10, while "0.00" fails on its first
// character.
bool ParseStandard(std::u16string_view format, Standard& out)
{
    if (format.empty() || format.size() > 3)
        return false;
    const char16_t c = format[0];
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
        return false;
    int precision = -1;
    for (size_t i = 1; i < format.size(); ++i)
    {
        if (format[i] < u'0' || format[i] > u'9')
            return false;
        // The first digit replaces the -1, so "N0" yields precision 0, which is different from a
        // plain "N".
        precision = (precision < 0 ? 0 : precision * 10) + (format[i] - u'0');
    }
    out.letter = static_cast<char>(c);
    out.precision = precision;
    return true;
}

std::string Grouped(std::string_view digits)
{
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i)
    {
        // A comma goes in wherever the number of digits still to come is a multiple of three:
        // "1234567" gets one before the 2 and one before the 5.
        if (i != 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// Fixed notation with `decimals` digits after the point, without a sign: integer and fraction.
// Like managed code, the value is first taken to `significant` digits (15 for doubles, 7 for
// singles) and then rounded half away from zero at the last digit shown.
void FixedDigits(double magnitude, int decimals, int significant, std::string& integer, std::string& fraction)
{
    char buffer[kRealTextBytes];
    // Taking the value to its significant digits first hides binary error. 2.675 is stored
    // slightly below that number, but at 15 digits it reads 2.67500000000000 and so rounds to 2.68
    // with two decimals.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude,
                                      std::chars_format::scientific, significant - 1);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so that is skipped, while a minus sign is
    // left for it to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    if (magnitude == 0)
        exponent = 0;
    // digits[0] stands for 10^exponent; keep the digits down to 10^-decimals.
    int integerDigits = exponent + 1;
    // The number of leading digits that survive. It is zero or negative when the first digit lies
    // beyond the last decimal shown: 0.001 with one decimal has integerDigits -2 and keep -1.
    const int keep = integerDigits + decimals;
    if (keep < static_cast<int>(digits.size()))
    {
        // The first dropped digit decides the rounding. With a negative keep, that digit is a zero
        // in front of the stored ones, so the value is not rounded up.
        const bool up = keep >= 0 && digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(keep > 0 ? static_cast<size_t>(keep) : 0);
        if (up)
        {
            // The carry runs left through the nines. 9.99 with one decimal keeps "99", which turns
            // into "00".
            int i = static_cast<int>(digits.size()) - 1;
            for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
                digits[static_cast<size_t>(i)] = '0';
            if (i >= 0)
                ++digits[static_cast<size_t>(i)];
            else
            {
                // The carry left the front, so a 1 is added and the point moves one place: "00"
                // becomes "100" with two integer digits, giving 10.0. When no digit was kept, the
                // 1 stands alone, as for 0.06 with one decimal, which gives 0.1.
                digits.insert(digits.begin(), '1');
                ++integerDigits;
            }
        }
        else if (keep < 0)
            digits.clear();
    }
    // The kept digits are 0.d1d2... times 10^integerDigits.
    if (integerDigits > 0)
    {
        const size_t count = static_cast<size_t>(integerDigits);
        integer = digits.substr(0, std::min(count, digits.size()));
        // Large values have more integer places than significant digits; the remaining places are
        // filled with zeros.
        integer.append(count - integer.size(), '0');
        fraction = digits.size() > count ? digits.substr(count) : std::string();
    }
    else
    {
        integer = "0";
        // A value below one needs zeros between the point and its first digit: 0.05 has
        // integerDigits -1 and so gets one zero.
        fraction = std::string(static_cast<size_t>(-integerDigits), '0') + digits;
    }
    // Brings the fraction to exactly the requested length, padding it or cutting surplus leading
    // zeros.
    fraction.resize(static_cast<size_t>(decimals), '0');
    while (integer.size() > 1 && integer[0] == '0')
        integer.erase(integer.begin());
}

bool AllZero(std::string_view digits)
{
    for (char c : digits)
        if (c != '0')
            return false;
    return true;
}

// A custom pattern such as "0.00", "#,##0" or "000": the first section, with the literal text
// before and after the digit placeholders and '%' scaling by a hundred.
std::string CustomFormat(double value, int significant, const std::string& integerDigits, bool integral,
                         std::u16string_view pattern)
{
    const size_t section = pattern.find(u';');
    if (section != std::u16string_view::npos)
        pattern = pattern.substr(0, section);
    std::string prefix, suffix;
    int minimumInteger = 0, minimumFraction = 0, maximumFraction = 0;
    bool grouping = false, percent = false, seenPlaceholder = false, afterPoint = false;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        const char16_t c = pattern[i];
        // Literal text goes to the prefix until the first placeholder has been seen, and to the
        // suffix from then on.
        std::string* literal = seenPlaceholder ? &suffix : &prefix;
        if (c == u'0' || c == u'#')
        {
            seenPlaceholder = true;
            // Another placeholder means that the text gathered so far was not behind the last one,
            // so it is discarded.
            suffix.clear();
            if (afterPoint)
            {
                ++maximumFraction;
                // The last '0' after the point sets how many decimals must be shown: "0.0#"
                // requires one and permits two.
                if (c == u'0')
                    minimumFraction = maximumFraction;
            }
            else if (c == u'0')
                ++minimumInteger;
        }
        else if (c == u'.')
            afterPoint = true;
        else if (c == u',')
            grouping = grouping || (seenPlaceholder && !afterPoint);
        else if (c == u'%')
        {
            percent = true;
            *literal += '%';
        }
        else if (c == u'\'' || c == u'"')
        {
            const size_t end = pattern.find(c, i + 1);
            // A quoted part without a closing quote runs to the end of the pattern.
            const size_t stop = end == std::u16string_view::npos ? pattern.size() : end;
            for (size_t j = i + 1; j < stop; ++j)
                *literal += static_cast<char>(pattern[j] < 0x80 ? pattern[j] : '?');
            // Leaves i on the closing quote, which the loop's own increment then passes.
            i = stop;
        }
        else if (c == u'\\' && i + 1 < pattern.size())
            *literal += static_cast<char>(pattern[++i] < 0x80 ? pattern[i] : '?');
        else
            *literal += static_cast<char>(c < 0x80 ? c : '?');
    }
    std::string integer, fraction;
    bool negative;
    // Integers use the exact decimal digits handed in, because a double cannot represent all
    // 64-bit values above 2^53. Percent needs scaling and therefore takes the floating-point path.
    if (integral && !percent)
    {
        negative = value < 0;
        integer = integerDigits;
        fraction.assign(static_cast<size_t>(maximumFraction), '0');
    }
    else
    {
        const double scaled = percent ? value * 100.0 : value;
        negative = std::signbit(scaled);
        FixedDigits(std::fabs(scaled), maximumFraction, significant, integer, fraction);
    }
    // Removes the optional decimals that turned out to be zero: 1.5 under "0.0#" goes from "50" to
    // "5", and 1 keeps one zero as "1.0".
    while (fraction.size() > static_cast<size_t>(minimumFraction) && !fraction.empty() &&
           fraction.back() == '0')
        fraction.pop_back();
    // With no '0' before the point, a lone zero is left out, so 0.5 under "#.##" gives ".5".
    if (integer == "0" && minimumInteger == 0)
        integer.clear();
    while (integer.size() < static_cast<size_t>(minimumInteger))
        integer.insert(integer.begin(), '0');
    // Grouping follows the zero padding so that the padded zeros are grouped too: 12 under "0,000"
    // gives "0,012".
    if (grouping)
        integer = Grouped(integer);
    std::string out;
    // The sign depends on the digits shown, so -0.001 under "0.00" is written without a minus.
    // When present, it stands before the literal prefix.
    if (negative && !(AllZero(integer) && AllZero(fraction)))
        out += '-';
    out += prefix + integer;
    if (!fraction.empty())
        out += "." + fraction;
    return out + suffix;
}

std::string Decimal(uint64_t magnitude)
{
    // The largest 64-bit value has 20 digits, so the buffer is big enough.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
    return std::string(buffer, result.ptr);
}

// "%g"-style text turned into the invariant culture's form: upper-case exponent letter when asked,
// at least `exponentDigits` exponent digits.
std::string Exponent(std::string text, char letter, int exponentDigits)
{
    // Text without an exponent is returned unchanged. Otherwise to_chars has written a sign
    // straight after the 'e', which is why the digits start two places on.
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::string mantissa = text.substr(0, e);
    const char sign = text[e + 1];
    std::string digits = text.substr(e + 2);
    // Leading zeros go first and are then added back up to the requested width: "1.5e+03" with
    // width 3 becomes "1.5E+003".
    while (digits.size() > 1 && digits[0] == '0')
        digits.erase(digits.begin());
    while (digits.size() < static_cast<size_t>(exponentDigits))
        digits.insert(digits.begin(), '0');
    return mantissa + letter + sign + digits;
}

// A precision of 0 asks to_chars for the shortest text that reads back as the same double; a
// positive one sets the number of significant digits.
std::string General(double value, int precision, bool upper)
{
    char buffer[kRealTextBytes];
    const auto result =
        precision > 0
            ? std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, precision)
            : std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general);
    return Exponent(std::string(buffer, result.ptr), upper ? 'E' : 'e', 2);
}

// Here the precision counts the digits after the point, and the exponent has at least three
// digits.
std::string Scientific(double value, int precision, bool upper)
{
    char buffer[kRealTextBytes];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, precision);
    return Exponent(std::string(buffer, result.ptr), upper ? 'E' : 'e', 3);
}

std::string FixedText(double value, int decimals, bool group, int significant = 15)
{
    std::string integer, fraction;
    FixedDigits(std::fabs(value), decimals, significant, integer, fraction);
    // The sign is dropped if rounding leaves nothing but zeros, as for -0.001 with two decimals.
    std::string out = (std::signbit(value) && !(AllZero(integer) && AllZero(fraction))) ? "-" : "";
    out += group ? Grouped(integer) : integer;
    if (!fraction.empty())
        out += "." + fraction;
    return out;
}

std::string RealText(double value, std::u16string_view format, bool single)
{
    // NaN and the infinities are handled before the format is looked at, because the digit
    // routines below expect finite values.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        value = 0.0; // no negative zero in the invariant culture's text
    Standard standard;
    if (format.empty())
        return General(value, single ? 7 : 15, true);
    if (!ParseStandard(format, standard))
        return CustomFormat(value, single ? 7 : 15, std::string(), false, format);
    const bool upper = standard.letter >= 'A' && standard.letter <= 'Z';
    const int p = standard.precision;
    // Setting bit 0x20 folds an ASCII letter to lower case, so one label serves both cases; upper
    // has already recorded which one was given.
    switch (standard.letter | 0x20)
    {
    case 'g':
        return General(value, p > 0 ? p : (single ? 7 : 15), upper);
    case 'r':
        if (single)
        {
            char buffer[kRealTextBytes];
            // The value is narrowed to float again so that the shortest text is the float's own:
            // 0.1f gives 0.1, while its widened double would need many more digits.
            const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value),
                                              std::chars_format::general);
            return Exponent(std::string(buffer, result.ptr), upper ? 'E' : 'e', 2);
        }
        return General(value, 0, upper);
    case 'f':
        return FixedText(value, p < 0 ? 2 : p, false, single ? 7 : 15);
    case 'n':
        return FixedText(value, p < 0 ? 2 : p, true, single ? 7 : 15);
    case 'e':
        return Scientific(value, p < 0 ? 6 : p, upper);
    case 'p':
        // Scaled by a hundred and grouped, so 0.1234 gives "12.34 %".
        return FixedText(value * 100.0, p < 0 ? 2 : p, true, single ? 7 : 15) + " %";
    default:
        RaiseFormat(kBadSpecifier);
    }
}

// The value arrives in two forms: magnitude with a separate sign for the decimal formats, and
// bits, the two's complement pattern cut to the type's width, for hexadecimal.
std::string IntegerText(bool negative, uint64_t magnitude, uint64_t bits, std::u16string_view format)
{
    const std::string sign = negative && magnitude != 0 ? "-" : "";
    Standard standard;
    if (format.empty())
        return sign + Decimal(magnitude);
    if (!ParseStandard(format, standard))
    {
        const double value = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
        return CustomFormat(value, 15, Decimal(magnitude), true, format);
    }
    const int p = standard.precision;
    const double real = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    switch (standard.letter | 0x20)
    {
    case 'g':
    case 'd':
    {
        std::string digits = Decimal(magnitude);
        // Precision is a minimum digit count that excludes the sign: -42 under "D5" gives
        // "-00042".
        while (digits.size() < static_cast<size_t>(p > 0 ? p : 0))
            digits.insert(digits.begin(), '0');
        return sign + digits;
    }
    case 'x':
    {
        static const char kUpper[] = "0123456789ABCDEF";
        static const char kLower[] = "0123456789abcdef";
        const char* table = standard.letter == 'X' ? kUpper : kLower;
        std::string digits;
        // The loop body runs at least once, so zero yields "0". No sign is written, because the
        // bits already express it: an sbyte of -1 gives "FF".
        do
        {
            digits.insert(digits.begin(), table[bits & 15]);
            bits >>= 4;
        } while (bits != 0);
        while (digits.size() < static_cast<size_t>(p > 0 ? p : 0))
            digits.insert(digits.begin(), '0');
        return digits;
    }
    case 'n':
        // An integer has no fraction, so the exact digits are followed by as many zeros as asked
        // for, two by default. -1234 under "N" gives "-1,234.00".
        return sign + Grouped(Decimal(magnitude)) + (p == 0 ? "" : "." + std::string(p < 0 ? 2 : p, '0'));
    case 'f':
        return sign + Decimal(magnitude) + (p == 0 ? "" : "." + std::string(p < 0 ? 2 : p, '0'));
    case 'e':
        // Exponent and percent formats work on the double, so large magnitudes are rounded to what
        // it can represent.
        return Scientific(real, p < 0 ? 6 : p, standard.letter == 'E');
    case 'p':
        return FixedText(real * 100.0, p < 0 ? 2 : p, true) + " %";
    default:
        RaiseFormat(kBadSpecifier);
    }
}

QorvClass* CoreClass(const char* namespaceName, const char* name)
{
    return vm::Class::FromName(qorv_defaults.corlib, namespaceName, name);
}

} // namespace

const CharTables& Characters()
{
    // The table pointers are fetched once, on first use; C++ guarantees that concurrent first
    // callers wait for the initialisation to finish.
    static const CharTables tables = []
    {
        CharTables t{};
        System_Char_GetDataTablePointers(&t.category, &t.numeric, &t.numericValues, &t.toLowerLow,
                                         &t.toLowerHigh, &t.toUpperLow, &t.toUpperHigh, nullptr);
        return t;
    }();
    return tables;
}

int32_t CategoryOf(char16_t c)
{
    // Looks at one UTF-16 unit, so the halves of a surrogate pair are not combined.
    return Characters().category[c];
}

// Space separators, line and paragraph separators, and the control characters that break text.
bool IsWhiteSpace(char16_t c)
{
    const int32_t category = CategoryOf(c);
    return (c >= 0x9 && c <= 0xD) || c == 0x85 || category == kSpaceSeparator || category == kLineSeparator ||
           category == kParagraphSeparator;
}

bool IsLetter(char16_t c)
{
    // Works because the letter categories are numbered first, up to and including kOtherLetter.
    return CategoryOf(c) <= kOtherLetter;
}

char16_t ToUpperInvariant(char16_t c)
{
    const CharTables& t = Characters();
    // The mapping is split into a low table indexed by the character and a high table indexed from
    // kHighStart. Characters between the two have no mapping and are returned as they are.
    if (c < kUpperLowCount)
        return t.toUpperLow[c];
    return c >= kHighStart ? t.toUpperHigh[c - kHighStart] : c;
}

char16_t ToLowerInvariant(char16_t c)
{
    const CharTables& t = Characters();
    if (c < kLowerLowCount)
        return t.toLowerLow[c];
    return c >= kHighStart ? t.toLowerHigh[c - kHighStart] : c;
}

void SetStaticReference(QorvClass* klass, const char* fieldName, QorvObject* value)
{
    const QorvField* field = vm::Class::GetFieldFromName(klass, fieldName);
    // Does nothing when the field is not found or the class has no static storage yet.
    if (field == nullptr || klass->staticFields == nullptr)
        return;
    memcpy(static_cast<uint8_t*>(klass->staticFields) + field->offset, &value, sizeof(value));
}

QorvString* NewString(std::u16string_view text)
{
    return vm::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

std::u16string Utf16(std::string_view ascii)
{
    // Widens byte by byte without decoding, so the input must be ASCII. CustomFormat keeps to this
    // by writing '?' for other characters.
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string FormatInteger(int64_t value, std::u16string_view format, int byteSize)
{
    // Negating in unsigned arithmetic avoids signed overflow: the smallest int64_t gives the
    // magnitude 9223372036854775808.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Eight bytes are treated separately because shifting a 64-bit value by 64 is undefined. For
    // two bytes the mask is 0xFFFF, so -1 shows as "FFFF" in hexadecimal.
    const uint64_t mask = byteSize >= 8 ? ~uint64_t(0) : (uint64_t(1) << (byteSize * 8)) - 1;
    return Utf16(IntegerText(value < 0, magnitude, static_cast<uint64_t>(value) & mask, format));
}

std::u16string FormatUnsigned(uint64_t value, std::u16string_view format)
{
    return Utf16(IntegerText(false, value, value, format));
}

std::u16string FormatReal(double value, std::u16string_view format, bool single)
{
    return Utf16(RealText(value, format, single));
}

// On failure value is left untouched, and overflow lets the caller choose between an overflow and
// a format error.
bool ParseUnsigned(std::u16string_view text, uint64_t maximum, uint64_t& value, bool& overflow)
{
    overflow = false;
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == u'+' || text[0] == u'-'))
    {
        negative = text[0] == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    uint64_t result = 0;
    for (char16_t c : text)
    {
        if (c < u'0' || c > u'9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - u'0');
        // Tests whether the next step fits before taking it. From 1844674407370955161, a further 5
        // reaches the 64-bit maximum exactly, while a 6 is refused.
        if (result > (~uint64_t(0) - digit) / 10)
            overflow = true;
        else
            result = result * 10 + digit;
    }
    // A minus sign is accepted for zero alone; "-0" parses, but "-5" is out of range.
    if (overflow || result > maximum || (negative && result != 0))
    {
        overflow = true;
        return false;
    }
    value = result;
    return true;
}

bool ParseInteger(std::u16string_view text, int64_t minimum, uint64_t maximum, int64_t& value, bool& overflow)
{
    overflow = false;
    std::u16string_view trimmed = Trim(text);
    const bool negative = !trimmed.empty() && trimmed[0] == u'-';
    if (negative)
        trimmed.remove_prefix(1);
    else if (!trimmed.empty() && trimmed[0] == u'+')
        trimmed.remove_prefix(1);
    // ParseUnsigned accepts a sign of its own, so a second one has to be rejected here, or "--5"
    // would get through.
    if (trimmed.empty() || trimmed[0] == u'+' || trimmed[0] == u'-')
        return false;
    uint64_t magnitude = 0;
    // The negative side reaches one further than the positive: with a minimum of -128 the limit is
    // 128, so "-128" parses while "128" exceeds a maximum of 127.
    const uint64_t limit = negative ? 0 - static_cast<uint64_t>(minimum) : maximum;
    if (!ParseUnsigned(trimmed, limit, magnitude, overflow))
        return false;
    // Negated as unsigned before the cast, so that the smallest int64_t comes out without signed
    // overflow.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool ParseReal(std::u16string_view text, double& value)
{
    text = Trim(text);
    // The special names must match exactly, including their case.
    if (text == u"NaN")
    {
        value = NAN;
        return true;
    }
    if (text == u"Infinity" || text == u"+Infinity")
    {
        value = INFINITY;
        return true;
    }
    if (text == u"-Infinity")
    {
        value = -INFINITY;
        return true;
    }
    // The number is checked here and rebuilt as plain ASCII, so the runtime's converter sees one
    // simple form.
    std::string ascii;
    size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ascii += static_cast<char>(text[i++]);
    bool digits = false, point = false;
    for (; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9')
        {
            ascii += static_cast<char>(c);
            digits = true;
        }
        else if (c == u',' && !point && digits)
            continue;
        else if (c == u'.' && !point)
        {
            ascii += '.';
            point = true;
        }
        else
            break;
    }
    // At least one digit is needed on either side of the point: ".5" and "5." pass, "." and "e5"
    // do not.
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E'))
    {
        ascii += 'e';
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ascii += static_cast<char>(text[i++]);
        bool exponentDigits = false;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        {
            ascii += static_cast<char>(text[i]);
            exponentDigits = true;
        }
        // An exponent mark needs digits after it, so "1e" is rejected.
        if (!exponentDigits)
            return false;
    }
    // Whatever stopped the loops above, such as a letter, a second point or a comma after the
    // point, is still unread here and makes the text invalid.
    if (i != text.size())
        return false;
    const char* first = ascii.c_str();
    if (*first == '+')
        ++first;
    // The text is now plain "C" number text; the runtime converts it.
    double result = 0;
    if (!System_Double_ParseImpl(reinterpret_cast<uint8_t*>(const_cast<char*>(first)), &result, nullptr))
        return false;
    if (std::isinf(result))
        return false; // too large; too small has become zero or a subnormal
    value = result;
    return true;
}

void RaiseArgumentOutOfRange(const char* parameter, const char* message)
{
    QorvException* exception = vm::Exception::FromNameAndMessage(qorv_defaults.corlib, "System",
                                                                 "ArgumentOutOfRangeException", message);
    // The exception is created by name; if that gives nothing, a plain argument exception takes
    // its place. Otherwise paramName is set through the base class layout, which works because
    // ArgumentOutOfRangeException derives from ArgumentException.
    if (exception == nullptr)
        exception = vm::Exception::GetArgumentException(parameter, message);
    else
        reinterpret_cast<QorvArgumentException*>(exception)->paramName = vm::String::New(parameter);
    vm::Exception::Raise(exception);
}

void RaiseParseFailure(const QorvString* text, bool overflow, const char* typeName)
{
    // Null text is tested first, so it is reported as a missing argument rather than as a badly
    // formed number.
    if (text == nullptr)
        vm::Exception::Raise(vm::Exception::GetArgumentNullException("s"));
    if (overflow)
    {
        const std::string message =
            std::string("Value was either too large or too small for ") + typeName + ".";
        vm::Exception::Raise(vm::Exception::GetOverflowException(message.c_str()));
    }
    RaiseFormat(kBadFormat);
}

QorvString* ToString(QorvObject* object)
{
    if (object == nullptr)
        return vm::String::Empty();
    // A string is returned as the same object, without a virtual call. A null object, or an
    // override that returns null, becomes the empty string, so callers do not have to test for
    // null.
    if (object->klass == qorv_defaults.stringClass)
        return reinterpret_cast<QorvString*>(object);
    QorvString* text = codegen::CallVirtual<QorvString*>(object, System_Object_ToString_Slot);
    return text != nullptr ? text : vm::String::Empty();
}

std::u16string FormatObject(QorvObject* object, std::u16string_view format)
{
    if (object == nullptr)
        return std::u16string();
    if (!format.empty())
    {
        const void* value = object->klass->valueType ? vm::Object::Unbox(object) : nullptr;
        // Enums are sent to the default branch, since otherwise they would be formatted as their
        // underlying integers. The number passed with the signed types is their size in bytes,
        // which sets the width of negative hexadecimal values.
        switch (object->klass->enumType ? kQorvTypeEnd : vm::Type::GetTypeEnum(object->klass->byValueType))
        {
        case kQorvTypeI1:
            return FormatInteger(*static_cast<const int8_t*>(value), format, 1);
        case kQorvTypeI2:
            return FormatInteger(*static_cast<const int16_t*>(value), format, 2);
        case kQorvTypeI4:
            return FormatInteger(*static_cast<const int32_t*>(value), format, 4);
        case kQorvTypeI8:
            return FormatInteger(*static_cast<const int64_t*>(value), format, 8);
        case kQorvTypeU1:
            return FormatUnsigned(*static_cast<const uint8_t*>(value), format);
        case kQorvTypeU2:
            return FormatUnsigned(*static_cast<const uint16_t*>(value), format);
        case kQorvTypeU4:
            return FormatUnsigned(*static_cast<const uint32_t*>(value), format);
        case kQorvTypeU8:
            return FormatUnsigned(*static_cast<const uint64_t*>(value), format);
        case kQorvTypeR4:
            return FormatReal(*static_cast<const float*>(value), format, true);
        case kQorvTypeR8:
            return FormatReal(*static_cast<const double*>(value), format, false);
        default:
            break;
        }
        // Types outside the switch get the format through IFormattable with a null provider. An
        // object that does not implement it falls through to ToString, and the format has no
        // effect.
        QorvClass* formattable = CoreClass("System", "IFormattable");
        if (formattable != nullptr && vm::Object::IsInst(object, formattable) != nullptr)
            return std::u16string(View(
                codegen::CallInterface<QorvString*>(object, formattable, System_IFormattable_ToString_Slot,
                                                    NewString(format), static_cast<QorvObject*>(nullptr))));
    }
    return std::u16string(View(ToString(object)));
}

std::u16string FormatComposite(const QorvString* format, QorvObject* const* arguments, int32_t count)
{
    if (format == nullptr)
        vm::Exception::Raise(vm::Exception::GetArgumentNullException("format"));
    const std::u16string_view f = View(format);
    std::u16string out;
    size_t i = 0;
    const size_t n = f.size();
    while (i < n)
    {
        const char16_t c = f[i++];
        // Outside an item a closing brace must be doubled; "}}" writes one brace and a single one
        // raises.
        if (c == u'}')
        {
            if (i < n && f[i] == u'}')
            {
                out += u'}';
                ++i;
                continue;
            }
            RaiseFormat(kBadFormat);
        }
        if (c != u'{')
        {
            out += c;
            continue;
        }
        if (i < n && f[i] == u'{')
        {
            out += u'{';
            ++i;
            continue;
        }
        // {index[,alignment][:format]}
        int64_t index = 0;
        bool anyDigit = false;
        while (i < n && f[i] >= u'0' && f[i] <= u'9')
        {
            index = index * 10 + (f[i++] - u'0');
            anyDigit = true;
            // The cap is checked after each digit, so a long run of digits raises before index can
            // overflow.
            if (index > 1000000)
                RaiseFormat(kBadFormat);
        }
        if (!anyDigit)
            RaiseFormat(kBadFormat);
        while (i < n && f[i] == u' ')
            ++i;
        int64_t alignment = 0;
        if (i < n && f[i] == u',')
        {
            ++i;
            while (i < n && f[i] == u' ')
                ++i;
            // A minus sign asks for left alignment and is stored as a negative alignment.
            const bool left = i < n && f[i] == u'-';
            if (left)
                ++i;
            bool alignmentDigit = false;
            while (i < n && f[i] >= u'0' && f[i] <= u'9')
            {
                alignment = alignment * 10 + (f[i++] - u'0');
                alignmentDigit = true;
                // Keeps the number from overflowing and also limits how much padding one item can
                // request.
                if (alignment > 1000000)
                    RaiseFormat(kBadFormat);
            }
            if (!alignmentDigit)
                RaiseFormat(kBadFormat);
            if (left)
                alignment = -alignment;
            while (i < n && f[i] == u' ')
                ++i;
        }
        std::u16string itemFormat;
        if (i < n && f[i] == u':')
        {
            ++i;
            while (true)
            {
                if (i >= n)
                    RaiseFormat(kBadFormat);
                // Doubled braces are read as escapes before a closing brace is considered.
                // "{0:0}}}" therefore has the item format "0}", while "{0:0}}" runs off the end
                // and raises.
                if (f[i] == u'}' && i + 1 < n && f[i + 1] == u'}')
                {
                    itemFormat += u'}';
                    i += 2;
                }
                else if (f[i] == u'{' && i + 1 < n && f[i + 1] == u'{')
                {
                    itemFormat += u'{';
                    i += 2;
                }
                else if (f[i] == u'}')
                    break;
                else if (f[i] == u'{')
                    RaiseFormat(kBadFormat);
                else
                    itemFormat += f[i++];
            }
        }
        if (i >= n || f[i] != u'}')
            RaiseFormat(kBadFormat);
        ++i;
        // The index is compared with the argument count after the whole item has been read, so a
        // malformed item raises the general format error first.
        if (index >= count)
            RaiseFormat(
                "Index (zero based) must be greater than or equal to zero and less than the size of the "
                "argument list.");
        const std::u16string text = FormatObject(arguments[index], itemFormat);
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // The comparison prevents the unsigned subtraction from wrapping; text longer than the
        // width is kept whole.
        const size_t pad = text.size() < width ? width - text.size() : 0;
        // Positive alignment pads on the left and negative on the right: 42 becomes "   42" under
        // "{0,5}" and "42   " under "{0,-5}".
        if (alignment > 0)
            out.append(pad, u' ');
        out += text;
        if (alignment < 0)
            out.append(pad, u' ');
    }
    return out;
}

QorvString* FormatCompositeArray(const QorvString* format, QorvArray* arguments)
{
    // When both are null, the format is the one reported; a null format with a valid array is
    // caught in FormatComposite.
    if (arguments == nullptr)
        vm::Exception::Raise(vm::Exception::GetArgumentNullException(format == nullptr ? "format" : "args"));
    auto* first = static_cast<QorvObject**>(vm::Array::GetFirstElementAddress(arguments));
    return NewString(FormatComposite(format, first, arguments->maxLength));
}

} // namespace qorv::corlib
