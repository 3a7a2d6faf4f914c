// System.Enum: the value of a boxed enumeration, its order and hash, enumerations made from
// integers and the underlying type.
#include <cstring>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/Object.h"

namespace qorv::icalls::mscorlib::System::Enum
{

namespace
{

QorvClass* UnderlyingClass(QorvObject* enumType)
{
    QorvClass* klass = ClassOf(enumType);
    if (klass == nullptr || !klass->enumType || klass->elementClass == nullptr)
        RaiseArgument("enumType", "Type must be a type provided by the runtime.");
    return klass->elementClass;
}

template <class T> T Value(QorvObject* boxed)
{
    T value;
    memcpy(&value, vm::Object::Unbox(boxed), sizeof(T));
    return value;
}

template <class T> int32_t Order(T a, T b)
{
    return a > b ? 1 : a < b ? -1 : 0;
}

} // namespace

// The value is read by its own type (an enumeration by its underlying one) and stored at the
// width of the enumeration's underlying type.
QorvObject* ToObject(QorvObject* enumType, QorvObject* value)
{
    if (enumType == nullptr)
        RaiseArgumentNull("enumType");
    if (value == nullptr)
        RaiseArgumentNull("value");
    QorvClass* underlying = UnderlyingClass(enumType);
    QorvClass* klass = ClassOf(enumType);
    const QorvClass* valueClass = value->klass->enumType ? value->klass->elementClass : value->klass;
    int64_t bits = 0;
    switch (valueClass->byValueType->type)
    {
    case kQorvTypeU1:
        bits = Value<uint8_t>(value);
        break;
    case kQorvTypeU2:
        bits = Value<uint16_t>(value);
        break;
    case kQorvTypeU4:
        bits = Value<uint32_t>(value);
        break;
    case kQorvTypeI1:
        bits = Value<int8_t>(value);
        break;
    case kQorvTypeI2:
        bits = Value<int16_t>(value);
        break;
    case kQorvTypeI4:
        bits = Value<int32_t>(value);
        break;
    case kQorvTypeU8:
    case kQorvTypeI8:
        bits = Value<int64_t>(value);
        break;
    default:
        break;
    }
    QorvObject* result = vm::Object::New(klass);
    size_t width = 0;
    switch (underlying->byValueType->type)
    {
    case kQorvTypeU1:
    case kQorvTypeI1:
        width = 1;
        break;
    case kQorvTypeU2:
    case kQorvTypeI2:
        width = 2;
        break;
    case kQorvTypeU4:
    case kQorvTypeI4:
        width = 4;
        break;
    case kQorvTypeU8:
    case kQorvTypeI8:
        width = 8;
        break;
    default:
        break;
    }
    memcpy(vm::Object::Unbox(result), &bits, width); // little-endian: the low bytes
    return result;
}

QorvObject* get_underlying_type(QorvObject* enumType)
{
    if (enumType == nullptr)
        RaiseArgumentNull("enumType");
    return TypeObject(UnderlyingClass(enumType));
}

QorvObject* get_value(QorvObject* self)
{
    if (self == nullptr)
        return nullptr;
    return vm::Object::Box(self->klass->elementClass, vm::Object::Unbox(self));
}

int32_t compare_value_to(QorvObject* self, QorvObject* other)
{
    switch (ElementTypeOf(self->klass))
    {
    case kQorvTypeChar:
    case kQorvTypeU2:
        return int32_t{Value<uint16_t>(self)} - int32_t{Value<uint16_t>(other)};
    case kQorvTypeI1:
        return Order(Value<int8_t>(self), Value<int8_t>(other));
    case kQorvTypeU1:
        return Order(Value<uint8_t>(self), Value<uint8_t>(other));
    case kQorvTypeI2:
        return Order(Value<int16_t>(self), Value<int16_t>(other));
    case kQorvTypeI4:
        return Order(Value<int32_t>(self), Value<int32_t>(other));
    case kQorvTypeU4:
        return Order(Value<uint32_t>(self), Value<uint32_t>(other));
    case kQorvTypeI8:
        return Order(Value<int64_t>(self), Value<int64_t>(other));
    case kQorvTypeU8:
        return Order(Value<uint64_t>(self), Value<uint64_t>(other));
    default:
        return 0;
    }
}

int32_t get_hashcode(QorvObject* self)
{
    switch (ElementTypeOf(self->klass))
    {
    case kQorvTypeI1:
        return Value<int8_t>(self);
    case kQorvTypeU1:
        return Value<uint8_t>(self);
    case kQorvTypeChar:
    case kQorvTypeI2:
    case kQorvTypeU2:
        return Value<uint16_t>(self);
    case kQorvTypeI4:
    case kQorvTypeU4:
        return Value<int32_t>(self);
    case kQorvTypeI8:
    case kQorvTypeU8:
    {
        const uint64_t value = Value<uint64_t>(self);
        return static_cast<int32_t>(static_cast<uint32_t>(value) ^ static_cast<uint32_t>(value >> 32));
    }
    default:
        return 0;
    }
}

} // namespace qorv::icalls::mscorlib::System::Enum
