// Conversions of loosely typed values (LooseValues.h).
#include "Managed/Skarrow/Data/LooseValues.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"

namespace SkarrowLoose
{
namespace
{
// A tick is 100 nanoseconds, so a day has 86400 * 10000000 = 864000000000 of them.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

// Sorts classes by how they are converted, for sources and targets alike. A source never keeps
// kUnsigned, because Read() relabels it as kSigned; for targets the distinction remains.
enum class Kind
{
    kOther,
    kBool,
    kChar,
    kSigned,   // sbyte, short, int, long
    kUnsigned, // byte, ushort, uint, ulong
    kReal,     // float, double
    kString,
    kDate,
};

// What a conversion has to know about a class. The minimum is signed and the maximum unsigned, so
// that one pair of fields covers both Int64 and UInt64. The range matters only for integer and
// Char targets; the name goes into error messages.
struct Primitive
{
    Kind kind = Kind::kOther;
    int64_t minimum = 0;
    uint64_t maximum = 0;
    const char* name = "";
};

// Compares by identity and gives kOther for null or an unknown class. An enum class is not looked
// through here: Read() replaces it with its underlying class first.
Primitive Describe(QorvClass* klass)
{
    const QorvDefaults& d = qorv_defaults;
    if (klass == nullptr)
        return {};
    if (klass == d.booleanClass)
        return {Kind::kBool, 0, 1, "Boolean"};
    if (klass == d.charClass)
        return {Kind::kChar, 0, 0xFFFF, "Char"};
    if (klass == d.sbyteClass)
        return {Kind::kSigned, INT8_MIN, INT8_MAX, "SByte"};
    if (klass == d.int16Class)
        return {Kind::kSigned, INT16_MIN, INT16_MAX, "Int16"};
    if (klass == d.int32Class)
        return {Kind::kSigned, INT32_MIN, INT32_MAX, "Int32"};
    if (klass == d.int64Class)
        return {Kind::kSigned, INT64_MIN, uint64_t(INT64_MAX), "Int64"};
    if (klass == d.byteClass)
        return {Kind::kUnsigned, 0, UINT8_MAX, "Byte"};
    if (klass == d.uint16Class)
        return {Kind::kUnsigned, 0, UINT16_MAX, "UInt16"};
    if (klass == d.uint32Class)
        return {Kind::kUnsigned, 0, UINT32_MAX, "UInt32"};
    if (klass == d.uint64Class)
        return {Kind::kUnsigned, 0, UINT64_MAX, "UInt64"};
    if (klass == d.singleClass)
        return {Kind::kReal, 0, 0, "Single"};
    if (klass == d.doubleClass)
        return {Kind::kReal, 0, 0, "Double"};
    if (klass == d.stringClass)
        return {Kind::kString, 0, 0, "String"};
    // Comes last because DateTime has no entry among the classes used above and is looked up by
    // name, which the commoner classes thus avoid.
    if (klass == DateTimeClass())
        return {Kind::kDate, 0, 0, "DateTime"};
    return {};
}

// Joins namespace and name with a dot, as in "System.Int32". A class without a namespace gets its
// bare name, with no leading dot.
std::string FullName(QorvClass* klass)
{
    std::string name = klass->namespaceName != nullptr ? klass->namespaceName : "";
    if (!name.empty())
        name += ".";
    return name + (klass->name != nullptr ? klass->name : "");
}

// Never returns, which is why the switches that end in it need no return value after the call.
[[noreturn]] void RaiseInvalidCast(QorvClass* from, QorvClass* to)
{
    const std::string message = "Invalid cast from '" + FullName(from) + "' to '" + FullName(to) + "'.";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(message.c_str()));
}

// The article follows the first letter of the type name: "an Int32" and "an UInt32", but "a Byte".
[[noreturn]] void RaiseOverflow(const char* typeName)
{
    const std::string message = std::string("Value was either too large or too small for ") +
                                (typeName[0] == 'I' || typeName[0] == 'U' ? "an " : "a ") + typeName + ".";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(message.c_str()));
}

// One source value read out of its box.
struct Source
{
    Kind kind = Kind::kOther;
    bool flag = false;
    // For an integer source these two fields hold the same 64 bits, once signed and once unsigned,
    // and the negative flag tells which reading is the true value.
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    bool negative = false; // of an integer source
    double real = 0;
    QorvString* text = nullptr;
    int64_t ticks = 0;
};

// Copies the content out of the box, and only the fields that belong to the kind are filled. The
// value must not be null, because its class is read at once.
Source Read(QorvObject* value)
{
    Source s;
    QorvClass* klass = value->klass;
    // An enum is treated as its underlying integer, so an enum over Byte is loaded as one byte and
    // converts like a Byte.
    if (klass->enumType && klass->elementClass != nullptr)
        klass = klass->elementClass;
    const Primitive p = Describe(klass);
    // A string is an object of its own and not a box, so there is no content to unbox; it is kept
    // as a reference below.
    const void* data = klass == qorv_defaults.stringClass ? nullptr : qorv::vm::Object::Unbox(value);
    s.kind = p.kind;
    // The argument only supplies the type, and thereby the number of bytes to copy. It has to
    // match the class exactly, since a wider type would read past the value in the box.
    auto load = [&](auto sample)
    {
        decltype(sample) v;
        std::memcpy(&v, data, sizeof v);
        return v;
    };
    switch (p.kind)
    {
    case Kind::kBool:
        // Read as a byte and compared with zero, so a nonzero byte other than 1 also counts as
        // true.
        s.flag = load(uint8_t()) != 0;
        break;
    case Kind::kChar:
        s.unsignedValue = load(uint16_t());
        break;
    case Kind::kSigned:
        if (klass == qorv_defaults.sbyteClass)
            s.signedValue = load(int8_t());
        else if (klass == qorv_defaults.int16Class)
            s.signedValue = load(int16_t());
        else if (klass == qorv_defaults.int32Class)
            s.signedValue = load(int32_t());
        else
            s.signedValue = load(int64_t());
        s.negative = s.signedValue < 0;
        s.unsignedValue = uint64_t(s.signedValue);
        break;
    case Kind::kUnsigned:
        if (klass == qorv_defaults.byteClass)
            s.unsignedValue = load(uint8_t());
        else if (klass == qorv_defaults.uint16Class)
            s.unsignedValue = load(uint16_t());
        else if (klass == qorv_defaults.uint32Class)
            s.unsignedValue = load(uint32_t());
        else
            s.unsignedValue = load(uint64_t());
        // Above the Int64 maximum this turns negative, for example 18446744073709551615 becomes
        // -1. The negative flag stays false, so the range check goes by the unsigned value
        // instead.
        s.signedValue = int64_t(s.unsignedValue);
        s.kind = Kind::kSigned; // integers share the range checks below
        s.negative = false;
        break;
    case Kind::kReal:
        s.real = klass == qorv_defaults.singleClass ? double(load(float())) : load(double());
        break;
    case Kind::kString:
        s.text = reinterpret_cast<QorvString*>(value);
        break;
    case Kind::kDate:
        s.ticks = load(int64_t());
        break;
    case Kind::kOther:
        break;
    }
    return s;
}

// Box takes the address of the value, so T must have exactly the size and layout of the target's
// content. For this reason callers cast first, and Booleans are passed as uint8_t.
template <class T> QorvObject* BoxAs(QorvClass* klass, T value)
{
    return qorv::vm::Object::Box(klass, &value);
}

// An integer of the target's width from a value known to lie within its range.
QorvObject* BoxInteger(QorvClass* target, int64_t signedValue, uint64_t unsignedValue)
{
    // Signed targets take the signed argument, unsigned ones and Char the unsigned argument, so
    // callers have to supply both. The casts cut silently; the range check must come earlier. A
    // class not named here is boxed as UInt64, so only integer classes and Char may be passed.
    const QorvDefaults& d = qorv_defaults;
    if (target == d.sbyteClass)
        return BoxAs(target, int8_t(signedValue));
    if (target == d.int16Class)
        return BoxAs(target, int16_t(signedValue));
    if (target == d.int32Class)
        return BoxAs(target, int32_t(signedValue));
    if (target == d.int64Class)
        return BoxAs(target, int64_t(signedValue));
    if (target == d.byteClass)
        return BoxAs(target, uint8_t(unsignedValue));
    if (target == d.uint16Class || target == d.charClass)
        return BoxAs(target, uint16_t(unsignedValue));
    if (target == d.uint32Class)
        return BoxAs(target, uint32_t(unsignedValue));
    return BoxAs(target, uint64_t(unsignedValue));
}

// Compares in the domain where the value is exact. -1 fails for UInt32, whose minimum is 0; 300
// fails for Byte, since 300 > 255; 9223372036854775808 fails for Int64 by the unsigned comparison,
// although its signed reading would look small.
bool InRange(const Primitive& target, bool negative, int64_t signedValue, uint64_t unsignedValue)
{
    if (negative)
        return target.minimum < 0 && signedValue >= target.minimum;
    return unsignedValue <= target.maximum;
}

// Converts a source to an integer or Char target, or raises. The class it came from is needed only
// for the message of an invalid cast.
QorvObject* ToInteger(const Source& s, QorvClass* from, QorvClass* target, const Primitive& p)
{
    switch (s.kind)
    {
    case Kind::kBool:
        return BoxInteger(target, s.flag ? 1 : 0, s.flag ? 1 : 0);
    case Kind::kChar:
    case Kind::kSigned:
    {
        const bool negative = s.kind == Kind::kSigned && s.negative;
        if (!InRange(p, negative, s.signedValue, s.unsignedValue))
            RaiseOverflow(p.name);
        return BoxInteger(target, s.signedValue, s.unsignedValue);
    }
    case Kind::kReal:
    {
        if (p.kind == Kind::kChar)
            RaiseInvalidCast(from, target);
        // With the default mode 2.5 becomes 2 and 3.5 becomes 4. Rounding precedes the range
        // check, so 255.4 still fits a Byte, while 255.5 rounds to 256 and overflows.
        const double rounded = std::nearbyint(s.real); // the default rounding: half to even
        // NaN needs its own test, because every ordering comparison with it is false and it would
        // slip through the range check into an undefined conversion.
        if (std::isnan(rounded))
            RaiseOverflow(p.name);
        // Every maximum is a power of two less one, so the limit is exact.
        const bool negative = rounded < 0;
        // Computes maximum + 1 without leaving uint64_t, where adding 1 to the UInt64 maximum
        // would wrap to 0. For a Byte it is (127 + 1) * 2 = 256. Infinity is above any such limit
        // and overflows too.
        const double limit = double(p.maximum / 2 + 1) * 2.0;
        if (negative ? rounded < double(p.minimum) : rounded >= limit)
            RaiseOverflow(p.name);
        if (negative)
            return BoxInteger(target, int64_t(rounded), uint64_t(int64_t(rounded)));
        // Goes through uint64_t because a UInt64 target allows values from 2^63 upward, which a
        // direct conversion to int64_t could not represent.
        const uint64_t magnitude = uint64_t(rounded);
        return BoxInteger(target, int64_t(magnitude), magnitude);
    }
    case Kind::kString:
    {
        const std::u16string_view text = qorv::codegen::StringView(s.text);
        if (p.kind == Kind::kChar)
        {
            // Exactly one UTF-16 unit and no trimming: an empty string, " A" or a surrogate pair
            // raises a format error.
            if (text.size() != 1)
                qorv::vm::Exception::Raise(
                    qorv::vm::Exception::GetFormatException("String must be exactly one character long."));
            return BoxInteger(target, text[0], text[0]);
        }
        bool overflow = false;
        // A negative minimum marks the signed targets. The overflow flag set by the parser is
        // handed on, so that a number out of range can be told from text that is no number.
        if (p.minimum < 0)
        {
            int64_t value = 0;
            if (!qorv::corlib::ParseInteger(text, p.minimum, p.maximum, value, overflow))
                qorv::corlib::RaiseParseFailure(s.text, overflow, p.name);
            return BoxInteger(target, value, uint64_t(value));
        }
        uint64_t value = 0;
        if (!qorv::corlib::ParseUnsigned(text, p.maximum, value, overflow))
            qorv::corlib::RaiseParseFailure(s.text, overflow, p.name);
        return BoxInteger(target, int64_t(value), value);
    }
    // Dates end up here: they have no integer form.
    default:
        RaiseInvalidCast(from, target);
    }
}

bool WhiteOrNul(char16_t c)
{
    return c == 0 || qorv::corlib::IsWhiteSpace(c);
}

// Returns a view into the caller's characters, so it is valid only as long as they are. Text made
// up wholly of skipped characters gives an empty view. With nul set, NUL characters at both ends
// go as well.
std::u16string_view Trimmed(std::u16string_view text, bool nul)
{
    size_t i = 0, end = text.size();
    auto skip = [&](char16_t c) { return nul ? WhiteOrNul(c) : qorv::corlib::IsWhiteSpace(c); };
    while (i < end && skip(text[i]))
        ++i;
    while (end > i && skip(text[end - 1]))
        --end;
    return text.substr(i, end - i);
}

// Compares unit by unit after upper-casing, independent of culture. Unequal lengths settle it at
// once and keep the index within both views.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (qorv::corlib::ToUpperInvariant(a[i]) != qorv::corlib::ToUpperInvariant(b[i]))
            return false;
    return true;
}

int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Days since 0001-01-01 of the proleptic Gregorian calendar.
    year -= month <= 2;
    // The year is counted from March here, so January and February belong to the year before and a
    // leap day is the last day of its year. The caller guarantees a year of at least 1, so the
    // value is never negative and plain division suffices.
    const int64_t era = year / 400;
    const int64_t yoe = year - era * 400;
    // Days since 1 March, using the month lengths' regular pattern: 1 April gives (153 * 1 + 2) /
    // 5 + 1 - 1 = 31.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years. Subtracting 306 moves the origin from 1 March to
    // 1 January: for 0001-01-01 the year is 0 and the day of the year (153 * 10 + 2) / 5 = 306, so
    // the result is 0.
    return era * 146097 + doe - 306;
}

// 2000 is a leap year through the last term, 1900 is not, and 2024 passes by the first.
bool LeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A small scanner of the date layouts.
struct DateScanner
{
    std::u16string_view text;
    size_t at = 0;

    void SkipWhite()
    {
        while (at < text.size() && qorv::corlib::IsWhiteSpace(text[at]))
            ++at;
    }
    // Takes at most maxDigits and leaves further digits for the next step to accept or refuse. The
    // position moves even when too few digits are found, so a caller has to give up on false and
    // not try another layout.
    bool Number(int minDigits, int maxDigits, int64_t& value)
    {
        int digits = 0;
        value = 0;
        while (at < text.size() && digits < maxDigits && text[at] >= u'0' && text[at] <= u'9')
        {
            value = value * 10 + (text[at++] - u'0');
            ++digits;
        }
        return digits >= minDigits;
    }
    // Moves only on a match, which lets callers try one separator after another.
    bool Take(char16_t c)
    {
        if (at < text.size() && text[at] == c)
            return ++at, true;
        return false;
    }
    bool Done() const { return at == text.size(); }
};
} // namespace

QorvClass* DateTimeClass()
{
    return qorv::vm::Class::FromName(qorv_defaults.corlib, "System", "DateTime");
}

// An enum counts without a look at its underlying class. ChangeType() asks this before it calls
// Read(), which also keeps null away from there.
bool IsConvertible(QorvObject* value)
{
    if (value == nullptr)
        return false;
    QorvClass* klass = value->klass;
    if (klass->enumType)
        return true;
    return Describe(klass).kind != Kind::kOther;
}

bool IsOf(QorvObject* value, QorvClass* klass)
{
    if (value == nullptr || klass == nullptr)
        return false;
    // Value types must match exactly, so a boxed enum is not an instance of its underlying integer
    // and ChangeType() really converts it. Reference types follow the usual inheritance test.
    if (klass->valueType)
        return value->klass == klass;
    return qorv::vm::Object::IsInst(value, klass) != nullptr;
}

QorvObject* DefaultOf(QorvClass* klass)
{
    if (!klass->valueType)
        return nullptr;
    return qorv::vm::Object::New(klass); // zeroed
}

QorvObject* BoxDate(int64_t ticks, int32_t kind)
{
    // Mirrors the content of a DateTime box as used here, 64-bit ticks followed by the 32-bit
    // kind. Box is given only the address, so the order and widths of these fields matter.
    struct
    {
        int64_t ticks;
        int32_t kind;
    } date{ticks, kind};
    return qorv::vm::Object::Box(DateTimeClass(), &date);
}

// Accepts year first ("2024-03-05", "2024/3/5") or month first ("3/5/2024"), then an optional time
// and an optional offset. The output is written only on success; on false it keeps its former
// value.
bool ParseUniversalDate(std::u16string_view text, int64_t& ticks)
{
    DateScanner s{text};
    s.SkipWhite();
    int64_t year = 0, month = 0, day = 0;
    const size_t start = s.at;
    int64_t first = 0;
    if (!s.Number(1, 4, first))
        return false;
    // The digit count tells the layouts apart: only a group of exactly four digits can be a year
    // in front.
    if (s.at - start == 4 && (s.Take(u'-') || s.Take(u'/')))
    {
        year = first;
        // The second separator must equal the first, so "2024-03/05" is refused.
        const char16_t separator = text[s.at - 1];
        if (!s.Number(1, 2, month) || !s.Take(separator) || !s.Number(1, 2, day))
            return false;
    }
    else if (s.Take(u'/'))
    {
        month = first;
        if (!s.Number(1, 2, day) || !s.Take(u'/') || !s.Number(4, 4, year))
            return false;
    }
    else
        return false;
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it serves as an index, and short-circuit evaluation keeps that
    // order. February gets its 29th day only in leap years.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > kMonthDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0))
        return false;
    int64_t hour = 0, minute = 0, second = 0, fraction = 0;
    const size_t beforeTime = s.at;
    s.SkipWhite();
    // A "T" promises a time, so a text that has one without digits after it is refused. Without
    // it, white space or an offset may follow the date directly.
    const bool tee = s.Take(u'T');
    if (tee)
        s.SkipWhite();
    if (s.at < text.size() && text[s.at] >= u'0' && text[s.at] <= u'9')
    {
        if (!s.Number(1, 2, hour) || !s.Take(u':') || !s.Number(2, 2, minute))
            return false;
        if (s.Take(u':'))
        {
            if (!s.Number(2, 2, second))
                return false;
            if (s.Take(u'.'))
            {
                int64_t digits = 0;
                const size_t fractionStart = s.at;
                if (!s.Number(1, 7, digits))
                    return false;
                // Pads the fraction to seven digits, which makes it a count of ticks: ".5" is read
                // as 5 and multiplied six times to 5000000, half a second.
                for (size_t n = s.at - fractionStart; n < 7; ++n)
                    digits *= 10;
                fraction = digits;
                while (s.at < text.size() && text[s.at] >= u'0' && text[s.at] <= u'9')
                    ++s.at; // digits past the seventh are dropped
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return false;
    }
    else if (tee)
        return false;
    else
        s.at = beforeTime;
    s.SkipWhite();
    // Stays zero when no zone is given, so such a text is taken as universal time already.
    int64_t offsetMinutes = 0;
    if (s.Take(u'Z') || s.Take(u'z'))
        offsetMinutes = 0;
    else if (s.at < text.size() && (text[s.at] == u'+' || text[s.at] == u'-'))
    {
        const bool negative = text[s.at++] == u'-';
        int64_t hours = 0, minutes = 0;
        const size_t hoursStart = s.at;
        if (!s.Number(1, 2, hours))
            return false;
        // The minutes may follow a colon, as in "+05:30", or directly after a two-digit hour, as
        // in "+0530"; both give 5 * 60 + 30 = 330. They may also be absent, and "+5" means 300.
        if (s.Take(u':'))
        {
            if (!s.Number(2, 2, minutes))
                return false;
        }
        else if (s.at - hoursStart == 2)
            s.Number(0, 2, minutes);
        if (hours > 14 || minutes > 59)
            return false;
        offsetMinutes = (negative ? -1 : 1) * (hours * 60 + minutes);
    }
    s.SkipWhite();
    if (!s.Done())
        return false;
    const int64_t local = DaysFromCivil(year, month, day) * kTicksPerDay +
                          ((hour * 60 + minute) * 60 + second) * kTicksPerSecond + fraction;
    // The offset is how far local time is ahead, so it is subtracted: 12:00 at +02:00 is 10:00
    // universal.
    const int64_t universal = local - offsetMinutes * 60 * kTicksPerSecond;
    // Valid local dates can still leave the range through the offset. 0001-01-01 00:00 at +01:00
    // gives -36000000000 ticks and is refused.
    if (universal < 0 || universal > 3155378975999999999)
        return false;
    ticks = universal;
    return true;
}

// Settles the easy cases first: null, then a value that already fits. Only then is the target
// described, the source read from its box and the pair of kinds converted. Every path returns or
// raises.
QorvObject* ChangeType(QorvObject* value, QorvClass* target)
{
    if (value == nullptr)
    {
        if (target->valueType)
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(
                "Null object cannot be converted to a value type."));
        return nullptr;
    }
    // Hands back the same object, not a new box. This also serves targets that Describe() does not
    // know, as long as the value is an instance of them.
    if (IsOf(value, target))
        return value;
    const Primitive p = Describe(target);
    if (p.kind == Kind::kOther || !IsConvertible(value))
        RaiseInvalidCast(value->klass, target);
    const Source s = Read(value);
    switch (p.kind)
    {
    case Kind::kBool:
        switch (s.kind)
        {
        case Kind::kSigned:
            return BoxAs(target, uint8_t(s.unsignedValue != 0 ? 1 : 0));
        case Kind::kReal:
            // NaN differs from zero and so becomes true.
            return BoxAs(target, uint8_t(s.real != 0 ? 1 : 0));
        case Kind::kString:
        {
            // Surrounding white space and NULs are ignored, but only the two words count: the
            // string "1" raises a format error, although the number 1 converts.
            const std::u16string_view word = Trimmed(qorv::codegen::StringView(s.text), true);
            if (SameIgnoringCase(word, u"True"))
                return BoxAs(target, uint8_t(1));
            if (SameIgnoringCase(word, u"False"))
                return BoxAs(target, uint8_t(0));
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetFormatException("String was not recognized as a valid Boolean."));
        }
        default:
            RaiseInvalidCast(value->klass, target);
        }
    case Kind::kChar:
        // Refused here because ToInteger() accepts Boolean sources and would produce the character
        // with code 1 or 0.
        if (s.kind == Kind::kBool)
            RaiseInvalidCast(value->klass, target);
        return ToInteger(s, value->klass, target, p);
    case Kind::kSigned:
    case Kind::kUnsigned:
        return ToInteger(s, value->klass, target, p);
    case Kind::kReal:
    {
        double real = 0;
        switch (s.kind)
        {
        case Kind::kBool:
            real = s.flag ? 1 : 0;
            break;
        case Kind::kSigned:
            // Takes the unsigned reading unless the value is negative; otherwise a UInt64 above
            // the Int64 maximum would turn into a negative number.
            real = s.negative ? double(s.signedValue) : double(s.unsignedValue);
            break;
        case Kind::kReal:
            real = s.real;
            break;
        case Kind::kString:
            if (!qorv::corlib::ParseReal(qorv::codegen::StringView(s.text), real))
                qorv::corlib::RaiseParseFailure(s.text, false, p.name);
            break;
        default:
            RaiseInvalidCast(value->klass, target);
        }
        if (target == qorv_defaults.singleClass)
        {
            // Sources are first brought to double and narrowed only here, so a Single target can
            // lose precision.
            const float single = float(real);
            return BoxAs(target, single);
        }
        return BoxAs(target, real);
    }
    case Kind::kString:
    {
        if (s.kind == Kind::kDate || s.kind == Kind::kString)
            return reinterpret_cast<QorvObject*>(qorv::corlib::ToString(value));
        // Formats the original object rather than the Source, in which an enum is already reduced
        // to its number.
        return reinterpret_cast<QorvObject*>(qorv::corlib::NewString(qorv::corlib::FormatObject(value, u"")));
    }
    case Kind::kDate:
    {
        if (s.kind != Kind::kString)
            RaiseInvalidCast(value->klass, target);
        int64_t ticks = 0;
        if (!ParseUniversalDate(qorv::codegen::StringView(s.text), ticks))
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetFormatException("String was not recognized as a valid DateTime."));
        // The parser has already applied the offset, so the date is marked with kind 1,
        // DateTimeKind.Utc.
        return BoxDate(ticks, 1);
    }
    case Kind::kOther:
        break;
    }
    RaiseInvalidCast(value->klass, target);
}
} // namespace SkarrowLoose
