// System.Convert's change of type (System.decl): a value of a primitive type or a text turned into
// another primitive type or a text, by the rules of the primitives' own parsing and conversions.
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Boolean.h"
#include "mscorlib/Byte.h"
#include "mscorlib/Char.h"
#include "mscorlib/Convert.h"
#include "mscorlib/Double.h"
#include "mscorlib/Int16.h"
#include "mscorlib/Int32.h"
#include "mscorlib/Int64.h"
#include "mscorlib/SByte.h"
#include "mscorlib/Single.h"
#include "mscorlib/Type.h"
#include "mscorlib/UInt16.h"
#include "mscorlib/UInt32.h"
#include "mscorlib/UInt64.h"

namespace
{
// Classes are grouped by how they convert. The eight integer types share one kind and are told
// apart by range and size, while Other marks a class that ChangeType refuses.
enum class Kind
{
    Other,
    Boolean,
    Char,
    Integer,
    Single,
    Double,
    String,
};

// A primitive class: its kind and, for integers and Char, its range and width.
struct Primitive
{
    // The defaults describe an unsupported class, so an empty Primitive means "cannot convert".
    Kind kind = Kind::Other;
    // The lower bound is signed and the upper unsigned, because no single 64-bit type holds both
    // the Int64 minimum and the UInt64 maximum.
    int64_t minimum = 0;
    uint64_t maximum = 0;
    // Width in bytes; it picks the read in ReadInteger and the number of bytes stored by
    // BoxInteger.
    int size = 0;
    bool isSigned = false;
    // Completes the overflow message, article included, as in "too small for an unsigned byte."
    const char* name = "";
};

// Matches by class identity, so a class that is not listed, whatever its layout, comes back as
// Other.
Primitive Describe(const QorvClass* klass)
{
    const auto integer = [](int64_t minimum, uint64_t maximum, int size, bool isSigned, const char* name)
    { return Primitive{Kind::Integer, minimum, maximum, size, isSigned, name}; };
    if (klass == qorv_defaults.booleanClass)
        return {Kind::Boolean};
    if (klass == qorv_defaults.charClass)
        return {Kind::Char, 0, 0xFFFF, 2, false, "a character"};
    if (klass == qorv_defaults.sbyteClass)
        return integer(INT8_MIN, INT8_MAX, 1, true, "a signed byte");
    if (klass == qorv_defaults.byteClass)
        return integer(0, UINT8_MAX, 1, false, "an unsigned byte");
    if (klass == qorv_defaults.int16Class)
        return integer(INT16_MIN, INT16_MAX, 2, true, "an Int16");
    if (klass == qorv_defaults.uint16Class)
        return integer(0, UINT16_MAX, 2, false, "a UInt16");
    if (klass == qorv_defaults.int32Class)
        return integer(INT32_MIN, INT32_MAX, 4, true, "an Int32");
    if (klass == qorv_defaults.uint32Class)
        return integer(0, UINT32_MAX, 4, false, "a UInt32");
    if (klass == qorv_defaults.int64Class)
        return integer(INT64_MIN, INT64_MAX, 8, true, "an Int64");
    if (klass == qorv_defaults.uint64Class)
        return integer(0, UINT64_MAX, 8, false, "a UInt64");
    if (klass == qorv_defaults.singleClass)
        return {Kind::Single};
    if (klass == qorv_defaults.doubleClass)
        return {Kind::Double};
    if (klass == qorv_defaults.stringClass)
        return {Kind::String};
    return {};
}

[[noreturn]] void RaiseInvalidCast(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(message));
}

[[noreturn]] void RaiseOverflow(const Primitive& target)
{
    const std::string message =
        std::string("Value was either too large or too small for ") + target.name + ".";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(message.c_str()));
}

// An integer value read from a box: its sign and its two's-complement bits.
struct Integer
{
    // The sign is kept apart because the bits alone are ambiguous: an Int64 of -1 and the largest
    // UInt64 are both 64 one bits.
    bool negative;
    uint64_t bits;
};

// `p` must describe the value's own class and not the target's, since its size and sign decide how
// many bytes are read from the box.
Integer ReadInteger(QorvObject* value, const Primitive& p)
{
    const void* data = qorv::vm::Object::Unbox(value);
    if (p.isSigned)
    {
        // Widening through int64_t extends the sign, so an SByte of -5 gives the bits
        // 0xFFFFFFFFFFFFFFFB.
        int64_t v = 0;
        switch (p.size)
        {
        case 1:
            v = *static_cast<const int8_t*>(data);
            break;
        case 2:
            v = *static_cast<const int16_t*>(data);
            break;
        case 4:
            v = *static_cast<const int32_t*>(data);
            break;
        default:
            v = *static_cast<const int64_t*>(data);
        }
        return {v < 0, uint64_t(v)};
    }
    switch (p.size)
    {
    case 1:
        return {false, *static_cast<const uint8_t*>(data)};
    case 2:
        return {false, *static_cast<const uint16_t*>(data)};
    case 4:
        return {false, *static_cast<const uint32_t*>(data)};
    default:
        return {false, *static_cast<const uint64_t*>(data)};
    }
}

// Any kind but Single is read as eight bytes, so callers must pass a boxed Single or Double. A
// float widens to double without loss.
double ReadReal(QorvObject* value, Kind kind)
{
    const void* data = qorv::vm::Object::Unbox(value);
    return kind == Kind::Single ? double(*static_cast<const float*>(data))
                                : *static_cast<const double*>(data);
}

// The integer boxed as the target class (Char or an integer type), range-checked.
QorvObject* BoxInteger(QorvClass* target, const Primitive& p, Integer v)
{
    // Negative values are compared as signed and the others as unsigned, so neither side wraps.
    // For a Byte target -1 fails because the type is unsigned, and 300 fails because it exceeds
    // 255; for SByte -200 fails against -128.
    const bool fits = v.negative ? p.isSigned && int64_t(v.bits) >= p.minimum : v.bits <= p.maximum;
    if (!fits)
        RaiseOverflow(p);
    // Stores the low `size` bytes, lowest first: 0x1234 as a UInt16 becomes 34 12. The range check
    // above guarantees that the dropped bytes hold no more than the sign or zeros.
    uint8_t storage[8] = {};
    for (int i = 0; i < p.size; ++i)
        storage[i] = uint8_t(v.bits >> (8 * i));
    return qorv::vm::Object::Box(target, storage);
}

// A real rounded half to even, as an integer of the target's range.
Integer RoundedInteger(double real, const Primitive& p)
{
    // Rounding comes before the range check: for a Byte, 254.5 becomes 254 and fits, while 255.5
    // becomes 256 and overflows.
    const double rounded = std::nearbyint(real);
    // 2^63 and 2^64 are the first values past the 64-bit ranges; smaller ranges are exact doubles.
    const double upper = p.size == 8 ? (p.isSigned ? 9223372036854775808.0 : 18446744073709551616.0) : 0;
    // A strict bound is needed at 64 bits because double(INT64_MAX) rounds up to 2^63, which `<=`
    // would let through to an undefined cast. NaN fails both comparisons and so raises an
    // overflow.
    const bool fits = p.size == 8 ? rounded >= double(p.minimum) && rounded < upper
                                  : rounded >= double(p.minimum) && rounded <= double(p.maximum);
    if (!fits)
        RaiseOverflow(p);
    // Goes through int64_t because converting a negative double straight to an unsigned type is
    // undefined. Negative zero, as from -0.4, is not below 0 and takes the other path as 0.
    if (rounded < 0)
        return {true, uint64_t(int64_t(rounded))};
    return {false, uint64_t(rounded)};
}

// A text parsed by the target type's own Parse.
QorvObject* ParseText(QorvString* text, QorvClass* target, const Primitive& p)
{
    switch (p.kind)
    {
    case Kind::Boolean:
        return qorv::codegen::Box(target, System_Boolean_Parse(text, nullptr));
    case Kind::Char:
        return qorv::codegen::Box(target, System_Char_Parse(text, nullptr));
    case Kind::Single:
        return qorv::codegen::Box(target, System_Single_Parse_String(text, nullptr));
    case Kind::Double:
        return qorv::codegen::Box(target, System_Double_Parse_String(text, nullptr));
    default:
        break;
    }
    // The integer types share one kind, so the class picks the parser. UInt64 is what remains
    // after the seven tests; a String target does not get here, as ChangeType handles it earlier.
    if (target == qorv_defaults.sbyteClass)
        return qorv::codegen::Box(target, System_SByte_Parse_String(text, nullptr));
    if (target == qorv_defaults.byteClass)
        return qorv::codegen::Box(target, System_Byte_Parse_String(text, nullptr));
    if (target == qorv_defaults.int16Class)
        return qorv::codegen::Box(target, System_Int16_Parse_String(text, nullptr));
    if (target == qorv_defaults.uint16Class)
        return qorv::codegen::Box(target, System_UInt16_Parse_String(text, nullptr));
    if (target == qorv_defaults.int32Class)
        return qorv::codegen::Box(target, System_Int32_Parse_String(text, nullptr));
    if (target == qorv_defaults.uint32Class)
        return qorv::codegen::Box(target, System_UInt32_Parse_String(text, nullptr));
    if (target == qorv_defaults.int64Class)
        return qorv::codegen::Box(target, System_Int64_Parse_String(text, nullptr));
    return qorv::codegen::Box(target, System_UInt64_Parse_String(text, nullptr));
}

QorvObject* ChangeType(QorvObject* value, QorvReflectionType* conversionType)
{
    if (conversionType == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("conversionType"));
    QorvClass* target = qorv_class_from_system_type(conversionType);
    // Null converts to null for a reference type, but a value type has no null to give.
    if (value == nullptr)
    {
        if (target->valueType)
            RaiseInvalidCast("Null object cannot be converted to a value type.");
        return nullptr;
    }
    // Returns the same object, not a copy. It runs before Describe, so a value of an unsupported
    // class still passes when the target is its own class or Object.
    if (value->klass == target || target == qorv_defaults.objectClass)
        return value;
    const Primitive from = Describe(value->klass);
    if (from.kind == Kind::Other)
        RaiseInvalidCast("Object must implement IConvertible.");
    const Primitive to = Describe(target);
    if (to.kind == Kind::Other)
        RaiseInvalidCast("Invalid cast from the value's type to the conversion type.");
    // Tested before the text source below; a String to String call has already returned above.
    if (to.kind == Kind::String)
        return reinterpret_cast<QorvObject*>(qorv::corlib::ToString(value));
    if (from.kind == Kind::String)
        return ParseText(reinterpret_cast<QorvString*>(value), target, to);
    // A Char converts only to and from the integer types.
    if ((from.kind == Kind::Char && to.kind != Kind::Integer) ||
        (to.kind == Kind::Char && from.kind != Kind::Integer))
        RaiseInvalidCast("Invalid cast between a character and a type other than an integer type.");
    switch (to.kind)
    {
    // Char was refused above and Boolean to Boolean returned early, so the source is an integer or
    // a real. NaN differs from 0.0 and therefore gives true.
    case Kind::Boolean:
        if (from.kind == Kind::Integer)
            return qorv::codegen::Box(target, ReadInteger(value, from).bits != 0);
        return qorv::codegen::Box(target, ReadReal(value, from.kind) != 0.0);
    case Kind::Char:
    case Kind::Integer:
        switch (from.kind)
        {
        case Kind::Boolean:
            return BoxInteger(target, to, {false, qorv::codegen::Unbox<bool>(value, value->klass) ? 1u : 0u});
        case Kind::Char:
            // Still range-checked: 'A' (65) fits an SByte, but U+00E9 (233) overflows it.
            return BoxInteger(target, to, {false, qorv::codegen::Unbox<char16_t>(value, value->klass)});
        case Kind::Integer:
            return BoxInteger(target, to, ReadInteger(value, from));
        default:
            return BoxInteger(target, to, RoundedInteger(ReadReal(value, from.kind), to));
        }
    default:
    {
        double real = 0;
        switch (from.kind)
        {
        case Kind::Boolean:
            real = qorv::codegen::Unbox<bool>(value, value->klass) ? 1.0 : 0.0;
            break;
        case Kind::Integer:
        {
            // Straight to the target's precision, so that a 64-bit integer is rounded once.
            const Integer v = ReadInteger(value, from);
            // A negative value must be read back as signed; taken as unsigned, the bits of -1
            // would give about 1.8e19.
            if (to.kind == Kind::Single)
                return qorv::codegen::Box(target, v.negative ? float(int64_t(v.bits)) : float(v.bits));
            real = v.negative ? double(int64_t(v.bits)) : double(v.bits);
            break;
        }
        default:
            real = ReadReal(value, from.kind);
        }
        if (to.kind == Kind::Single)
            return qorv::codegen::Box(target, float(real));
        return qorv::codegen::Box(target, real);
    }
    }
}
} // namespace

extern "C" QorvObject* System_Convert_ChangeType_Object_System_Type(QorvObject* value,
                                                                    System_Type_t* conversionType,
                                                                    const QorvMethod*)
{
    return ChangeType(value, reinterpret_cast<QorvReflectionType*>(conversionType));
}

extern "C" QorvObject* System_Convert_ChangeType_Object_System_Type_System_IFormatProvider(
    QorvObject* value, System_Type_t* conversionType, QorvObject*, const QorvMethod*)
{
    // The format provider is ignored, so both overloads give the same result.
    return ChangeType(value, reinterpret_cast<QorvReflectionType*>(conversionType));
}
