// Bodies of the type converter, the integer holder, the operation base and the component's
// position record (Holders.decl); the closed joined text lists and read-only views are written
// where a program names them, with the steps of HolderSteps.h.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Skarrow/ComponentPosition.h"
#include "Skarrow/ComponentPositionHolder.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Holders.usages.h"
#include "Skarrow/IntHolder.h"
#include "Skarrow/OperationBase.h"
#include "Skarrow/TypeConverter.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Boolean.h"
#include "mscorlib/Double.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Int32.h"
#include "mscorlib/Int64.h"
#include "mscorlib/Single.h"
#include "mscorlib/Type.h"

namespace
{
// The primitive kinds the converter knows.
enum class ValueKind
{
    Other,
    Boolean,
    Int32,
    Int64,
    Single,
    Double,
    String,
};

struct KnownClasses
{
    QorvClass* boolean;
    QorvClass* int32;
    QorvClass* int64;
    QorvClass* single;
    QorvClass* real;
    QorvClass* string;

    ValueKind KindOf(const QorvClass* klass) const
    {
        if (klass == boolean)
            return ValueKind::Boolean;
        if (klass == int32)
            return ValueKind::Int32;
        if (klass == int64)
            return ValueKind::Int64;
        if (klass == single)
            return ValueKind::Single;
        if (klass == real)
            return ValueKind::Double;
        if (klass == string)
            return ValueKind::String;
        return ValueKind::Other;
    }
};

[[noreturn]] void RaiseInvalidCast(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(message));
}

// A real rounded half to even into [minimum, maximum]; System.OverflowException outside.
int64_t RoundedInteger(double value, double minimum, double maximum, const char* message)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= minimum && rounded <= maximum))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(message));
    return int64_t(rounded);
}

constexpr const char* kInt32Overflow = "Value was either too large or too small for an Int32.";
constexpr const char* kInt64Overflow = "Value was either too large or too small for an Int64.";

// The boxed value as a real (booleans 1 and 0); only for numbers and booleans.
double RealOf(ValueKind kind, QorvObject* value)
{
    switch (kind)
    {
    case ValueKind::Boolean:
        return qorv::codegen::Unbox<bool>(value, value->klass) ? 1.0 : 0.0;
    case ValueKind::Int32:
        return double(qorv::codegen::Unbox<int32_t>(value, value->klass));
    case ValueKind::Int64:
        return double(qorv::codegen::Unbox<int64_t>(value, value->klass));
    case ValueKind::Single:
        return double(qorv::codegen::Unbox<float>(value, value->klass));
    default:
        return qorv::codegen::Unbox<double>(value, value->klass);
    }
}

QorvString* TextOf(ValueKind kind, QorvObject* value, QorvObject* culture)
{
    switch (kind)
    {
    case ValueKind::Boolean:
    {
        bool b = qorv::codegen::Unbox<bool>(value, value->klass);
        return System_Boolean_ToString(&b, nullptr);
    }
    case ValueKind::Int32:
    {
        int32_t i = qorv::codegen::Unbox<int32_t>(value, value->klass);
        return System_Int32_ToString_System_IFormatProvider(&i, culture, nullptr);
    }
    case ValueKind::Int64:
    {
        int64_t l = qorv::codegen::Unbox<int64_t>(value, value->klass);
        return System_Int64_ToString_System_IFormatProvider(&l, culture, nullptr);
    }
    case ValueKind::Single:
    {
        float f = qorv::codegen::Unbox<float>(value, value->klass);
        return System_Single_ToString_System_IFormatProvider(&f, culture, nullptr);
    }
    default:
    {
        double d = qorv::codegen::Unbox<double>(value, value->klass);
        return System_Double_ToString_System_IFormatProvider(&d, culture, nullptr);
    }
    }
}

// The value converted to the target kind (both known, the value not of the target's class).
QorvObject* Converted(ValueKind from, QorvObject* value, ValueKind to, QorvClass* target, QorvObject* culture)
{
    if (to == ValueKind::String)
        return reinterpret_cast<QorvObject*>(TextOf(from, value, culture));
    if (from == ValueKind::String)
    {
        QorvString* text = reinterpret_cast<QorvString*>(value);
        switch (to)
        {
        case ValueKind::Boolean:
            return qorv::codegen::Box(target, System_Boolean_Parse(text, nullptr));
        case ValueKind::Int32:
            return qorv::codegen::Box(
                target, System_Int32_Parse_String_System_IFormatProvider(text, culture, nullptr));
        case ValueKind::Int64:
            return qorv::codegen::Box(
                target, System_Int64_Parse_String_System_IFormatProvider(text, culture, nullptr));
        case ValueKind::Single:
            return qorv::codegen::Box(
                target, System_Single_Parse_String_System_IFormatProvider(text, culture, nullptr));
        default:
            return qorv::codegen::Box(
                target, System_Double_Parse_String_System_IFormatProvider(text, culture, nullptr));
        }
    }
    const double real = RealOf(from, value);
    switch (to)
    {
    case ValueKind::Boolean:
        return qorv::codegen::Box(target, real != 0.0);
    case ValueKind::Int32:
        return qorv::codegen::Box(target,
                                  int32_t(RoundedInteger(real, -2147483648.0, 2147483647.0, kInt32Overflow)));
    case ValueKind::Int64:
        if (from == ValueKind::Int32 || from == ValueKind::Boolean)
            return qorv::codegen::Box(target, int64_t(real));
        return qorv::codegen::Box(
            target, RoundedInteger(real, -9223372036854775808.0, 9223372036854774784.0, kInt64Overflow));
    case ValueKind::Single:
        if (from == ValueKind::Int64)
            return qorv::codegen::Box(target, float(qorv::codegen::Unbox<int64_t>(value, value->klass)));
        return qorv::codegen::Box(target, float(real));
    default:
        if (from == ValueKind::Int64)
            return qorv::codegen::Box(target, double(qorv::codegen::Unbox<int64_t>(value, value->klass)));
        return qorv::codegen::Box(target, real);
    }
}
} // namespace

extern "C" void Skarrow_TypeConverter_ctor(Skarrow_TypeConverter_t* self, System_Type_t* targetType,
                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->targetType = targetType;
}

extern "C" System_Type_t* Skarrow_TypeConverter_get_TargetType(Skarrow_TypeConverter_t* self,
                                                               const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->targetType;
}

extern "C" QorvObject* Skarrow_TypeConverter_Convert(Skarrow_TypeConverter_t* self, QorvObject* value,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TypeConverter_Convert);
    System_Type_t* type = qorv::codegen::NullCheck(self)->targetType;
    if (type == nullptr)
    {
        if (value == nullptr)
            return nullptr;
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("conversionType"));
    }
    QorvClass* target = qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type));
    if (value == nullptr)
    {
        if (target->valueType)
            RaiseInvalidCast("Null object cannot be converted to a value type.");
        return nullptr;
    }
    if (value->klass == target)
        return value;
    const KnownClasses known{QORV_CLASS("System.Boolean"), QORV_CLASS("System.Int32"),
                             QORV_CLASS("System.Int64"),   QORV_CLASS("System.Single"),
                             QORV_CLASS("System.Double"),  QORV_CLASS("System.String")};
    const ValueKind from = known.KindOf(value->klass);
    if (from == ValueKind::Other)
        RaiseInvalidCast("Object must implement IConvertible.");
    const ValueKind to = known.KindOf(target);
    if (to == ValueKind::Other)
        RaiseInvalidCast("Invalid cast from the value's type to the target type.");
    // A null provider is the current culture.
    QorvObject* const culture = nullptr;
    return Converted(from, value, to, target, culture);
}

extern "C" void Skarrow_IntHolder_ctor(Skarrow_IntHolder_t* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->value = value;
}

extern "C" int32_t Skarrow_IntHolder_get_Value(Skarrow_IntHolder_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->value;
}

extern "C" void Skarrow_IntHolder_set_Value(Skarrow_IntHolder_t* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->value = value;
}

extern "C" void Skarrow_OperationBase_ctor(Skarrow_OperationBase_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The callback may run script code; the operation is not touched after it.
extern "C" void Skarrow_OperationBase_Complete(Skarrow_OperationBase_t* self, int32_t result,
                                               const QorvMethod*)
{
    if (auto* completed = qorv::codegen::NullCheck(self)->completed)
        qorv::codegen::InvokeDelegate<void, int32_t>(reinterpret_cast<QorvDelegate*>(completed), result);
}

extern "C" void Skarrow_ComponentPosition_Fill(Skarrow_ComponentPosition_t* self,
                                               VexelEngine_Component_t* from, const QorvMethod*)
{
    VexelEngine_Transform_t* transform =
        VexelEngine_Component_get_transform_Wrapper(qorv::codegen::NullCheck(from), nullptr);
    const Vector3f position =
        VexelEngine_Transform_get_position(qorv::codegen::NullCheck(transform), nullptr);
    qorv::codegen::NullCheck(self)->component = from;
    self->position = position;
}

extern "C" void Skarrow_ComponentPositionHolder_ctor(Skarrow_ComponentPositionHolder_t* self,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_ComponentPositionHolder_Fill(Skarrow_ComponentPositionHolder_t* self,
                                                     VexelEngine_Component_t* from, const QorvMethod*)
{
    Skarrow_ComponentPosition_Fill(&qorv::codegen::NullCheck(self)->record, from, nullptr);
}
