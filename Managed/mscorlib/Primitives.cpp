// The primitive types: equality, hashing, ordering, and text in the invariant culture (ToString
// with standard and custom formats, Parse and TryParse).
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Boolean.h"
#include "mscorlib/Byte.h"
#include "mscorlib/Char.h"
#include "mscorlib/Double.h"
#include "mscorlib/Int16.h"
#include "mscorlib/Int32.h"
#include "mscorlib/Int64.h"
#include "mscorlib/IntPtr.h"
#include "mscorlib/SByte.h"
#include "mscorlib/Single.h"
#include "mscorlib/UInt16.h"
#include "mscorlib/UInt32.h"
#include "mscorlib/UInt64.h"
#include "mscorlib/UIntPtr.h"

namespace
{

using qorv::corlib::NewString;
using qorv::corlib::View;

// Maps a C++ type to its managed class, its name and the phrase used in parse failures, so that
// the templates below can be written once for all of them. Class reads qorv_defaults at each call
// and keeps no copy of the pointer. This declaration has no body, so using Boxed, CompareObject or
// Parse with a type that has no row below fails to compile.
template <class T> struct Primitive;
#define QORV_CORLIB_PRIMITIVE(T, slot, text, phrase)                                                         \
    template <> struct Primitive<T>                                                                          \
    {                                                                                                        \
        static QorvClass* Class() { return qorv_defaults.slot; }                                             \
        static constexpr const char* kName = text;                                                           \
        static const char* Phrase() { return phrase; }                                                       \
    };
// A C++ type can have one row. A row for intptr_t would clash with int64_t wherever the two are
// the same type, and so IntPtr and UIntPtr compare their classes by hand further down.
QORV_CORLIB_PRIMITIVE(int8_t, sbyteClass, "SByte", "a signed byte")
QORV_CORLIB_PRIMITIVE(uint8_t, byteClass, "Byte", "an unsigned byte")
QORV_CORLIB_PRIMITIVE(int16_t, int16Class, "Int16", "an Int16")
QORV_CORLIB_PRIMITIVE(uint16_t, uint16Class, "UInt16", "a UInt16")
QORV_CORLIB_PRIMITIVE(int32_t, int32Class, "Int32", "an Int32")
QORV_CORLIB_PRIMITIVE(uint32_t, uint32Class, "UInt32", "a UInt32")
QORV_CORLIB_PRIMITIVE(int64_t, int64Class, "Int64", "an Int64")
QORV_CORLIB_PRIMITIVE(uint64_t, uint64Class, "UInt64", "a UInt64")
QORV_CORLIB_PRIMITIVE(float, singleClass, "Single", "a Single")
QORV_CORLIB_PRIMITIVE(double, doubleClass, "Double", "a Double")
QORV_CORLIB_PRIMITIVE(bool, booleanClass, "Boolean", "a Boolean")
QORV_CORLIB_PRIMITIVE(char16_t, charClass, "Char", "a Char")

template <class T> bool Same(T a, T b)
{
    // By IEEE rules NaN differs from itself, which would make a boxed NaN unequal to its own
    // value. The extra test makes any two NaNs equal, while 0.0 and -0.0 are already equal through
    // ==.
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}

// The boxed value of exactly this primitive type, or null.
template <class T> const T* Boxed(QorvObject* obj)
{
    // The class must match exactly and no numeric conversion is tried. A boxed Int32 holding 5
    // gives null when an Int64 is asked for, so the Int64 value 5 does not equal it.
    if (obj == nullptr || obj->klass != Primitive<T>::Class())
        return nullptr;
    // The result points into the boxed object and is not a copy, so it is good just as long as
    // that object is.
    return static_cast<const T*>(qorv::vm::Object::Unbox(obj));
}

// Null and foreign types are simply unequal here, whereas CompareObject raises for a foreign type.
template <class T> bool EqualsObject(T value, QorvObject* obj)
{
    const T* other = Boxed<T>(obj);
    return other != nullptr && Same(value, *other);
}

// Folds the value into 32 bits by a rule that depends on the type. Eight-byte integers xor their
// halves: 0x100000002 gives 2 ^ 1 = 3. SByte 5 gives 5 ^ 0x500 = 1285, Int16 1 gives 1 | 0x10000 =
// 65537, and Char 'A' (65) gives 0x00410041. Types of other sizes keep their value, so Byte 200
// hashes to 200.
template <class T> int32_t Hash(T value)
{
    // The floating types are tested first because double also has eight bytes and would otherwise
    // fall into the integer branch, where the cast would drop the fraction.
    if constexpr (std::is_same_v<T, float>)
    {
        // 0.0 and -0.0 are equal but differ in their sign bit, so both must leave here with the
        // same hash before the bits are looked at.
        if (value == 0)
            return 0;
        int32_t bits;
        // memcpy reads the bit pattern without breaking the aliasing rules, as a pointer cast
        // would. 1.0f has the bits 0x3F800000 and so hashes to 1065353216.
        memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    else if constexpr (std::is_same_v<T, double>)
    {
        // The same rule as for float: the two zeros are equal and must share one hash.
        if (value == 0)
            return 0;
        int64_t bits;
        memcpy(&bits, &value, sizeof(bits));
        // Both halves count, because many doubles have a low half of zero. 1.0 is
        // 0x3FF0000000000000, which gives 0 ^ 0x3FF00000 = 1072693248. The signed shift fills with
        // copies of the sign bit, but the cast to 32 bits cuts them off.
        return static_cast<int32_t>(bits) ^ static_cast<int32_t>(bits >> 32);
    }
    else if constexpr (sizeof(T) == 8)
        return static_cast<int32_t>(value) ^ static_cast<int32_t>(static_cast<uint64_t>(value) >> 32);
    else if constexpr (std::is_same_v<T, int8_t>)
        return static_cast<int32_t>(value) ^ (static_cast<int32_t>(value) << 8);
    else if constexpr (std::is_same_v<T, int16_t>)
        return static_cast<int32_t>(static_cast<uint16_t>(value)) | (static_cast<int32_t>(value) << 16);
    else if constexpr (std::is_same_v<T, char16_t>)
        return static_cast<int32_t>(value) | (static_cast<int32_t>(value) << 16);
    else
        return static_cast<int32_t>(value);
}

// Orders NaN before every other value and equal to itself.
template <class T> int32_t Compare(T a, T b)
{
    // Comparing instead of subtracting keeps the result right at the ends of the range:
    // Int32.MinValue - 1 would overflow, while this gives -1.
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    // For integers, two failed comparisons already mean equality. For floating values they can
    // also mean that a NaN is involved, so the cases must be told apart.
    if constexpr (std::is_floating_point_v<T>)
    {
        // This has to come before the NaN tests, since the final return takes it for granted that
        // the two values are not equal.
        if (a == b)
            return 0;
        // With a NaN on the left, the answer is 0 against another NaN and -1 against a number.
        if (std::isnan(a))
            return std::isnan(b) ? 0 : -1;
        // Here a is a number and not equal to b, and neither is less, so b must be NaN and a sorts
        // after it.
        return 1;
    }
    return 0;
}

// Backs CompareTo(object) for the numbers, Boolean and Char. The argument must be null or a box of
// the very same type; a boxed Int16 passed to an Int32 raises an ArgumentException and is not
// widened.
template <class T> int32_t CompareObject(T value, QorvObject* obj)
{
    // Null sorts before every value, NaN included, so the value is greater.
    if (obj == nullptr)
        return 1;
    const T* other = Boxed<T>(obj);
    if (other == nullptr)
    {
        const std::string message = std::string("Object must be of type ") + Primitive<T>::kName + ".";
        // Raise does not return, which is what makes reading through other below valid.
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(nullptr, message.c_str()));
    }
    return Compare(value, *other);
}

// Sends the value to one of three formatters according to its type. The format string is used as a
// view of the managed string, and a null format is what the ToString overloads without a format
// pass in.
template <class T> QorvString* Text(T value, QorvString* format)
{
    const std::u16string_view f = View(format);
    // The last argument tells the formatter that the value came from a Single, which it could not
    // see once the value is widened to double.
    if constexpr (std::is_floating_point_v<T>)
        return NewString(qorv::corlib::FormatReal(value, f, std::is_same_v<T, float>));
    else if constexpr (std::is_signed_v<T>)
        return NewString(qorv::corlib::FormatInteger(value, f, sizeof(T)));
    else
        return NewString(qorv::corlib::FormatUnsigned(value, f));
}

// Shared core of Parse and TryParse; it does not raise by itself. On false, overflow tells a
// number out of range from text that is no number, and result is left unwritten, so callers must
// bring their own default.
template <class T> bool TryParseValue(QorvString* s, T& result, bool& overflow)
{
    // Cleared before the null test, so that a null string counts as a failure that is not an
    // overflow.
    overflow = false;
    if (s == nullptr)
        return false;
    if constexpr (std::is_floating_point_v<T>)
    {
        // Single is parsed as a double too, and its narrower range is checked afterwards.
        double value = 0;
        if (!qorv::corlib::ParseReal(View(s), value))
        {
            overflow = true;
            double probe = 0;
            // A well-formed number that does not fit is an overflow; anything else a bad format.
            std::u16string digits(View(s));
            // Turning the digits 1 to 9 into 0 keeps the shape of the text but removes its size.
            // "1e999" becomes "0e000", which parses, so the first failure was one of range. "1x"
            // becomes "0x", and if that fails as well the text itself is malformed.
            for (char16_t& c : digits)
                if (c >= u'1' && c <= u'9')
                    c = u'0';
            // The second attempt decides the flag: success means overflow, failure means bad
            // format. The probe value itself is not used.
            overflow = qorv::corlib::ParseReal(digits, probe);
            return false;
        }
        if constexpr (std::is_same_v<T, float>)
        {
            // Checked on the double, because converting a finite value outside the range of float
            // is undefined in C++. 1e39 is above the float maximum of about 3.4e38 and is reported
            // as an overflow. Infinity and NaN are not finite, so they skip this test and convert
            // as they are.
            if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            {
                overflow = true;
                return false;
            }
        }
        result = static_cast<T>(value);
        return true;
    }
    else if constexpr (std::is_signed_v<T>)
    {
        int64_t value = 0;
        // The lower limit is passed as a signed value and the upper one as an unsigned magnitude,
        // for SByte -128 and 127. The range check is left to the parser, and the narrowing cast
        // after it has no check of its own.
        if (!qorv::corlib::ParseInteger(View(s), std::numeric_limits<T>::min(),
                                        static_cast<uint64_t>(std::numeric_limits<T>::max()), value,
                                        overflow))
            return false;
        result = static_cast<T>(value);
        return true;
    }
    else
    {
        uint64_t value = 0;
        // The limit of the target type goes to the parser, 255 for Byte, so the cast below relies
        // on the parser's range check.
        if (!qorv::corlib::ParseUnsigned(View(s), std::numeric_limits<T>::max(), value, overflow))
            return false;
        result = static_cast<T>(value);
        return true;
    }
}

// The raising form. A null string also arrives at RaiseParseFailure, with overflow false, so that
// function gets the string itself and can tell the cases apart.
template <class T> T Parse(QorvString* s)
{
    T result{};
    bool overflow = false;
    if (!TryParseValue(s, result, overflow))
        qorv::corlib::RaiseParseFailure(s, overflow, Primitive<T>::Phrase());
    return result;
}

// The form that does not raise on bad text. The caller's variable is written in every case and
// gets zero on failure, so an old value never survives a failed call. The reason for the failure
// is dropped.
template <class T> bool TryParse(QorvString* s, T* result)
{
    bool overflow = false;
    T value{};
    const bool parsed = TryParseValue(s, value, overflow);
    *result = parsed ? value : T{};
    return parsed;
}

} // namespace

// Generates the entry points of one numeric type as thin wrappers over the templates above. The
// function names are pasted together from Name, for instance System_Int32_CompareTo_Int32, so Name
// has to match the managed type's name exactly. The IFormatProvider arguments are ignored, because
// all text here is in the invariant culture. Instance methods get self as a pointer to the raw
// value, not to a box.
#define QORV_CORLIB_NUMBER(Name, T)                                                                          \
    extern "C" bool System_##Name##_Equals_Object(T* self, QorvObject* obj, const QorvMethod*)               \
    {                                                                                                        \
        return EqualsObject(*self, obj);                                                                     \
    }                                                                                                        \
    extern "C" bool System_##Name##_Equals_##Name(T* self, T obj, const QorvMethod*)                         \
    {                                                                                                        \
        return Same(*self, obj);                                                                             \
    }                                                                                                        \
    extern "C" int32_t System_##Name##_GetHashCode(T* self, const QorvMethod*)                               \
    {                                                                                                        \
        return Hash(*self);                                                                                  \
    }                                                                                                        \
    extern "C" QorvString* System_##Name##_ToString(T* self, const QorvMethod*)                              \
    {                                                                                                        \
        return Text(*self, nullptr);                                                                         \
    }                                                                                                        \
    extern "C" QorvString* System_##Name##_ToString_String(T* self, QorvString* format, const QorvMethod*)   \
    {                                                                                                        \
        return Text(*self, format);                                                                          \
    }                                                                                                        \
    extern "C" QorvString* System_##Name##_ToString_System_IFormatProvider(T* self, QorvObject*,             \
                                                                           const QorvMethod*)                \
    {                                                                                                        \
        return Text(*self, nullptr);                                                                         \
    }                                                                                                        \
    extern "C" QorvString* System_##Name##_ToString_String_System_IFormatProvider(                           \
        T* self, QorvString* format, QorvObject*, const QorvMethod*)                                         \
    {                                                                                                        \
        return Text(*self, format);                                                                          \
    }                                                                                                        \
    extern "C" int32_t System_##Name##_CompareTo_Object(T* self, QorvObject* value, const QorvMethod*)       \
    {                                                                                                        \
        return CompareObject(*self, value);                                                                  \
    }                                                                                                        \
    extern "C" int32_t System_##Name##_CompareTo_##Name(T* self, T value, const QorvMethod*)                 \
    {                                                                                                        \
        return Compare(*self, value);                                                                        \
    }                                                                                                        \
    extern "C" T System_##Name##_Parse_String(QorvString* s, const QorvMethod*)                              \
    {                                                                                                        \
        return Parse<T>(s);                                                                                  \
    }                                                                                                        \
    extern "C" T System_##Name##_Parse_String_System_IFormatProvider(QorvString* s, QorvObject*,             \
                                                                     const QorvMethod*)                      \
    {                                                                                                        \
        return Parse<T>(s);                                                                                  \
    }                                                                                                        \
    extern "C" bool System_##Name##_TryParse(QorvString* s, T* result, const QorvMethod*)                    \
    {                                                                                                        \
        return TryParse(s, result);                                                                          \
    }

// Boolean and Char are not in this list: they take no format string and have parsing rules of
// their own, so their entry points are written out below.
QORV_CORLIB_NUMBER(SByte, int8_t)
QORV_CORLIB_NUMBER(Byte, uint8_t)
QORV_CORLIB_NUMBER(Int16, int16_t)
QORV_CORLIB_NUMBER(UInt16, uint16_t)
QORV_CORLIB_NUMBER(Int32, int32_t)
QORV_CORLIB_NUMBER(UInt32, uint32_t)
QORV_CORLIB_NUMBER(Int64, int64_t)
QORV_CORLIB_NUMBER(UInt64, uint64_t)
QORV_CORLIB_NUMBER(Single, float)
QORV_CORLIB_NUMBER(Double, double)

#define QORV_CORLIB_REAL_TESTS(Name, T)                                                                      \
    extern "C" bool System_##Name##_IsNaN(T value, const QorvMethod*)                                        \
    {                                                                                                        \
        return std::isnan(value);                                                                            \
    }                                                                                                        \
    extern "C" bool System_##Name##_IsInfinity(T value, const QorvMethod*)                                   \
    {                                                                                                        \
        return std::isinf(value);                                                                            \
    }                                                                                                        \
    extern "C" bool System_##Name##_IsPositiveInfinity(T value, const QorvMethod*)                           \
    {                                                                                                        \
        return std::isinf(value) && value > 0;                                                               \
    }                                                                                                        \
    extern "C" bool System_##Name##_IsNegativeInfinity(T value, const QorvMethod*)                           \
    {                                                                                                        \
        return std::isinf(value) && value < 0;                                                               \
    }

QORV_CORLIB_REAL_TESTS(Single, float)
QORV_CORLIB_REAL_TESTS(Double, double)

// --- System.Boolean -------------------------------------------------------------------------------

extern "C" void System_Boolean_cctor(const QorvMethod* method)
{
    // Static constructor: stores the two strings in the static fields of the declaring class. The
    // fields are looked up by name, so these literals must match the names in the managed class.
    qorv::corlib::SetStaticReference(method->declaringClass, "TrueString",
                                     &qorv::vm::String::New("True")->object);
    qorv::corlib::SetStaticReference(method->declaringClass, "FalseString",
                                     &qorv::vm::String::New("False")->object);
}

extern "C" bool System_Boolean_Equals_Object(bool* self, QorvObject* obj, const QorvMethod*)
{
    return EqualsObject(*self, obj);
}

// Plain == is enough here, as a bool has no value that differs from itself.
extern "C" bool System_Boolean_Equals_Boolean(bool* self, bool obj, const QorvMethod*)
{
    return *self == obj;
}

extern "C" int32_t System_Boolean_GetHashCode(bool* self, const QorvMethod*)
{
    // Agrees with what the Hash template would give for a bool, 1 for true and 0 for false.
    return *self ? 1 : 0;
}

extern "C" QorvString* System_Boolean_ToString(bool* self, const QorvMethod*)
{
    return qorv::vm::String::New(*self ? "True" : "False");
}

extern "C" int32_t System_Boolean_CompareTo_Object(bool* self, QorvObject* obj, const QorvMethod*)
{
    return CompareObject(*self, obj);
}

// The template's < orders false before true, so false against true gives -1.
extern "C" int32_t System_Boolean_CompareTo_Boolean(bool* self, bool value, const QorvMethod*)
{
    return Compare(*self, value);
}

namespace
{

// Compares one UTF-16 unit at a time after lowering both sides. Each unit maps to one unit, so
// strings of different length can be rejected at once.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (qorv::corlib::ToLowerInvariant(a[i]) != qorv::corlib::ToLowerInvariant(b[i]))
            return false;
    return true;
}

// Accepts "True" and "False" in any case, with white space or null characters around them: " TRUE
// " is true, while "T rue", "1" and an empty text fail. The caller must rule out a null string
// first, and result stays untouched when the text is not recognized.
bool TryParseBoolean(QorvString* value, bool& result)
{
    std::u16string_view text = View(value);
    // The emptiness test has to come first, since front() on an empty view is undefined. Text made
    // up of nothing but white space ends as an empty view and then matches neither word.
    while (!text.empty() && (qorv::corlib::IsWhiteSpace(text.front()) || text.front() == 0))
        text.remove_prefix(1);
    while (!text.empty() && (qorv::corlib::IsWhiteSpace(text.back()) || text.back() == 0))
        text.remove_suffix(1);
    if (EqualsIgnoreCase(text, u"True"))
        result = true;
    else if (EqualsIgnoreCase(text, u"False"))
        result = false;
    else
        return false;
    return true;
}

} // namespace

extern "C" bool System_Boolean_Parse(QorvString* value, const QorvMethod*)
{
    // A null string and unrecognized text are different errors: ArgumentNullException here,
    // FormatException further down.
    if (value == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("value"));
    bool result = false;
    if (!TryParseBoolean(value, result))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetFormatException("String was not recognized as a valid Boolean."));
    return result;
}

extern "C" bool System_Boolean_TryParse(QorvString* value, bool* result, const QorvMethod*)
{
    bool parsed = false;
    // The null test comes first and cuts the call short, so a null string yields false where Parse
    // would raise. The caller's variable is false after any failure.
    const bool ok = value != nullptr && TryParseBoolean(value, parsed);
    *result = ok && parsed;
    return ok;
}

// --- System.Char ----------------------------------------------------------------------------------

extern "C" bool System_Char_Equals_Object(char16_t* self, QorvObject* obj, const QorvMethod*)
{
    return EqualsObject(*self, obj);
}

extern "C" bool System_Char_Equals_Char(char16_t* self, char16_t obj, const QorvMethod*)
{
    return *self == obj;
}

extern "C" int32_t System_Char_GetHashCode(char16_t* self, const QorvMethod*)
{
    return Hash(*self);
}

extern "C" QorvString* System_Char_ToString(char16_t* self, const QorvMethod*)
{
    // Makes a string of this single UTF-16 unit. One half of a surrogate pair is passed on as it
    // is.
    return qorv::vm::String::NewUtf16(self, 1);
}

extern "C" QorvString* System_Char_ToString_Char(char16_t c, const QorvMethod*)
{
    return qorv::vm::String::NewUtf16(&c, 1);
}

extern "C" int32_t System_Char_CompareTo_Object(char16_t* self, QorvObject* value, const QorvMethod*)
{
    return CompareObject(*self, value);
}

extern "C" int32_t System_Char_CompareTo_Char(char16_t* self, char16_t value, const QorvMethod*)
{
    // Returns the distance and not just -1, 0 or 1: 'a' against 'c' gives -2. Both operands lie
    // between 0 and 65535, so the subtraction cannot overflow. Callers should rely on the sign
    // alone, as the object overload returns -1 for the same pair.
    return static_cast<int32_t>(*self) - static_cast<int32_t>(value);
}

extern "C" char16_t System_Char_Parse(QorvString* s, const QorvMethod*)
{
    if (s == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("s"));
    // Length counts UTF-16 units and nothing is trimmed, so " a" is refused, and so is a character
    // outside the basic plane, which takes two units.
    if (s->length != 1)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetFormatException("String must be exactly one character long."));
    return s->chars[0];
}

extern "C" bool System_Char_TryParse(QorvString* s, char16_t* result, const QorvMethod*)
{
    // A failed call stores the null character, which is also the result for a string holding just
    // that character. Only the return value tells the two apart.
    const bool ok = s != nullptr && s->length == 1;
    *result = ok ? s->chars[0] : u'\0';
    return ok;
}

extern "C" bool System_Char_IsDigit(char16_t c, const QorvMethod*)
{
    // Decided by Unicode category and not by the range '0' to '9'.
    return qorv::corlib::CategoryOf(c) == qorv::corlib::kDecimalDigit;
}

extern "C" bool System_Char_IsLetter(char16_t c, const QorvMethod*)
{
    return qorv::corlib::IsLetter(c);
}

// Joins the tests of IsLetter and IsDigit. The wider number categories that IsNumber accepts do
// not count here.
extern "C" bool System_Char_IsLetterOrDigit(char16_t c, const QorvMethod*)
{
    return qorv::corlib::IsLetter(c) || qorv::corlib::CategoryOf(c) == qorv::corlib::kDecimalDigit;
}

extern "C" bool System_Char_IsWhiteSpace(char16_t c, const QorvMethod*)
{
    return qorv::corlib::IsWhiteSpace(c);
}

extern "C" bool System_Char_IsUpper(char16_t c, const QorvMethod*)
{
    return qorv::corlib::CategoryOf(c) == 0;
}

extern "C" bool System_Char_IsLower(char16_t c, const QorvMethod*)
{
    return qorv::corlib::CategoryOf(c) == 1;
}

extern "C" bool System_Char_IsNumber(char16_t c, const QorvMethod*)
{
    const int32_t category = qorv::corlib::CategoryOf(c);
    // Tests a range, so the number categories must keep consecutive values from kDecimalDigit to
    // kOtherNumber. A category inserted between them would count as a number too.
    return category >= qorv::corlib::kDecimalDigit && category <= qorv::corlib::kOtherNumber;
}

extern "C" bool System_Char_IsPunctuation(char16_t c, const QorvMethod*)
{
    const int32_t category = qorv::corlib::CategoryOf(c);
    // Relies on the numbering in the same way: each category from kConnectorPunctuation to
    // kOtherPunctuation counts as punctuation.
    return category >= qorv::corlib::kConnectorPunctuation && category <= qorv::corlib::kOtherPunctuation;
}

// The character's numeric value, or -1 when it has none.
extern "C" double System_Char_GetNumericValue(char16_t c, const QorvMethod*)
{
    const qorv::corlib::CharTables& tables = qorv::corlib::Characters();
    // The bounds test must run first, since the numeric table is indexed by the character and
    // characters from kNumericCount on have no entry. 0xFF marks an entry without a value.
    if (c >= qorv::corlib::kNumericCount || tables.numeric[c] == 0xFF)
        return -1;
    // Two steps: the first table gives a small index, the second the value. Characters with equal
    // values can share one entry, and the table of characters stays compact.
    return tables.numericValues[tables.numeric[c]];
}

extern "C" int32_t System_Char_GetUnicodeCategory(char16_t c, const QorvMethod*)
{
    return qorv::corlib::CategoryOf(c);
}

extern "C" char16_t System_Char_ToUpperInvariant(char16_t c, const QorvMethod*)
{
    return qorv::corlib::ToUpperInvariant(c);
}

extern "C" char16_t System_Char_ToLowerInvariant(char16_t c, const QorvMethod*)
{
    return qorv::corlib::ToLowerInvariant(c);
}

// No culture is consulted, so the result is the same as that of ToUpperInvariant; ToLower works
// likewise.
extern "C" char16_t System_Char_ToUpper(char16_t c, const QorvMethod*)
{
    return qorv::corlib::ToUpperInvariant(c);
}

extern "C" char16_t System_Char_ToLower(char16_t c, const QorvMethod*)
{
    return qorv::corlib::ToLowerInvariant(c);
}

// --- System.IntPtr and System.UIntPtr -------------------------------------------------------------

extern "C" int32_t System_IntPtr_get_Size(const QorvMethod*)
{
    // 8 in a 64-bit process and 4 in a 32-bit one.
    return static_cast<int32_t>(sizeof(void*));
}

extern "C" bool System_IntPtr_Equals(intptr_t* self, QorvObject* obj, const QorvMethod*)
{
    // The class test has to pass before the value is read. A boxed Int64 with the same number is
    // not equal, even where both types have the same size.
    return obj != nullptr && obj->klass == qorv_defaults.intPtrClass &&
           *static_cast<const intptr_t*>(qorv::vm::Object::Unbox(obj)) == *self;
}

extern "C" int32_t System_IntPtr_GetHashCode(intptr_t* self, const QorvMethod*)
{
    // Widening first selects the eight-byte branch of Hash on every platform. 0x100000002 hashes
    // to 3, and a small value such as 5 hashes to itself.
    return Hash(static_cast<int64_t>(*self));
}

extern "C" QorvString* System_IntPtr_ToString(intptr_t* self, const QorvMethod*)
{
    // The size passed is that of a pointer on this platform, so it differs between 32-bit and
    // 64-bit builds.
    return NewString(qorv::corlib::FormatInteger(*self, u"", sizeof(intptr_t)));
}

extern "C" int64_t System_IntPtr_ToInt64(intptr_t* self, const QorvMethod*)
{
    return *self;
}

extern "C" bool System_UIntPtr_Equals(uintptr_t* self, QorvObject* obj, const QorvMethod*)
{
    // The same exact class test as for IntPtr, so a boxed IntPtr is never equal to a UIntPtr.
    return obj != nullptr && obj->klass == qorv_defaults.uintPtrClass &&
           *static_cast<const uintptr_t*>(qorv::vm::Object::Unbox(obj)) == *self;
}

extern "C" int32_t System_UIntPtr_GetHashCode(uintptr_t* self, const QorvMethod*)
{
    // The cast to an unsigned type zero-extends on 32-bit platforms, so the upper half is 0 there
    // and the hash is the value itself.
    return Hash(static_cast<uint64_t>(*self));
}

extern "C" QorvString* System_UIntPtr_ToString(uintptr_t* self, const QorvMethod*)
{
    return NewString(qorv::corlib::FormatUnsigned(*self, u""));
}

extern "C" uint64_t System_UIntPtr_ToUInt64(uintptr_t* self, const QorvMethod*)
{
    return *self;
}
