// System.Array: rank, bounds, element access by position or indices (with the widening stores of
// primitive values), clearing, cloning, creation by element type and the fast copy.
#include <cstring>
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::icalls::mscorlib::System::Array
{

namespace
{

QorvClass* ElementClass(const QorvArray* array)
{
    return array->object.klass->elementClass;
}

uint32_t ElementSize(const QorvArray* array)
{
    return array->object.klass->elementSize;
}

uint8_t* At(QorvArray* array, int64_t position)
{
    return static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(array)) +
           static_cast<size_t>(position) * ElementSize(array);
}

void CheckDimension(const QorvArray* array, int32_t dimension)
{
    if (dimension < 0 || dimension >= array->object.klass->rank)
        RaiseIndexOutOfRange();
}

void CheckPosition(const QorvArray* array, int32_t position)
{
    if (position < 0 || position >= array->maxLength)
        RaiseIndexOutOfRange();
}

bool IsUnsigned(uint8_t type)
{
    return type == kQorvTypeChar || type == kQorvTypeU1 || type == kQorvTypeU2 || type == kQorvTypeU4 ||
           type == kQorvTypeU8;
}

bool IsSigned(uint8_t type)
{
    return type == kQorvTypeI1 || type == kQorvTypeI2 || type == kQorvTypeI4 || type == kQorvTypeI8;
}

bool IsReal(uint8_t type)
{
    return type == kQorvTypeR4 || type == kQorvTypeR8;
}

[[noreturn]] void RaiseNotWidening()
{
    RaiseArgument("value", "not a widening conversion");
}

// The flat position of the indices (a 32-bit vector of one entry per dimension), checked.
int32_t PositionOf(QorvArray* array, QorvArray* indices)
{
    const uint8_t rank = array->object.klass->rank;
    if (indices->bounds != nullptr || indices->object.klass->rank != 1 || indices->maxLength != rank ||
        ElementTypeOf(ElementClass(indices)) != kQorvTypeI4)
        RaiseArgument(nullptr, nullptr);
    const int32_t* index = static_cast<int32_t*>(vm::Array::GetFirstElementAddress(indices));
    if (array->bounds == nullptr)
    {
        CheckPosition(array, index[0]);
        return index[0];
    }
    int64_t position = 0;
    for (uint8_t d = 0; d < rank; ++d)
    {
        const QorvArrayBounds& bounds = array->bounds[d];
        const int64_t offset = static_cast<int64_t>(index[d]) - bounds.lowerBound;
        if (offset < 0 || offset >= bounds.length)
            RaiseIndexOutOfRange();
        position = position * bounds.length + offset;
    }
    return static_cast<int32_t>(position);
}

// Stores a primitive value into a primitive element of another type when every value of the
// source fits the destination; anything else raises.
void StoreWidened(uint8_t* slot, uint32_t elementSize, QorvClass* elementClass, QorvObject* value)
{
    QorvClass* valueClass = value->klass;
    const uint8_t et = ElementTypeOf(elementClass);
    const uint8_t vt = ElementTypeOf(valueClass);
    const std::string cast = CastMessage(valueClass, elementClass);
    const bool numericSource = IsUnsigned(vt) || IsSigned(vt) || IsReal(vt);
    if (et == kQorvTypeBoolean)
    {
        if (numericSource)
            RaiseNotWidening();
        RaiseInvalidCast(cast);
    }
    // Booleans, native integers and structures have no widening into a number.
    if (!numericSource || !(IsUnsigned(et) || IsSigned(et) || IsReal(et)))
        RaiseInvalidCast(cast);
    const uint32_t valueSize = vm::Class::GetValueSize(valueClass);
    const void* source = vm::Object::Unbox(value);
    uint64_t bits = 0;
    double real = 0;
    switch (vt)
    {
    case kQorvTypeU1:
        bits = *static_cast<const uint8_t*>(source);
        break;
    case kQorvTypeChar:
    case kQorvTypeU2:
        bits = *static_cast<const uint16_t*>(source);
        break;
    case kQorvTypeU4:
        bits = *static_cast<const uint32_t*>(source);
        break;
    case kQorvTypeU8:
        bits = *static_cast<const uint64_t*>(source);
        break;
    case kQorvTypeI1:
        bits = static_cast<uint64_t>(int64_t{*static_cast<const int8_t*>(source)});
        break;
    case kQorvTypeI2:
        bits = static_cast<uint64_t>(int64_t{*static_cast<const int16_t*>(source)});
        break;
    case kQorvTypeI4:
        bits = static_cast<uint64_t>(int64_t{*static_cast<const int32_t*>(source)});
        break;
    case kQorvTypeI8:
        bits = static_cast<uint64_t>(*static_cast<const int64_t*>(source));
        break;
    case kQorvTypeR4:
        real = *static_cast<const float*>(source);
        break;
    default:
        real = *static_cast<const double*>(source);
        break;
    }
    if (et == kQorvTypeR4 || et == kQorvTypeR8)
    {
        double converted = real;
        if (IsUnsigned(vt))
            converted = static_cast<double>(bits);
        else if (IsSigned(vt))
            converted = static_cast<double>(static_cast<int64_t>(bits));
        if (et == kQorvTypeR8)
        {
            memcpy(slot, &converted, sizeof(converted));
            return;
        }
        if (IsReal(vt) && elementSize < valueSize)
            RaiseNotWidening();
        // Integers go to single precision in one rounding, not through a double.
        float single = static_cast<float>(converted);
        if (IsUnsigned(vt))
            single = static_cast<float>(bits);
        else if (IsSigned(vt))
            single = static_cast<float>(static_cast<int64_t>(bits));
        memcpy(slot, &single, sizeof(single));
        return;
    }
    if (IsReal(vt))
        RaiseNotWidening();
    if (IsUnsigned(et) ? (IsSigned(vt) || elementSize < valueSize)
                       : (IsUnsigned(vt) ? elementSize < valueSize + 1 : elementSize < valueSize))
        RaiseNotWidening();
    memcpy(slot, &bits, elementSize); // little-endian: the low bytes
}

} // namespace

int32_t get_Rank(QorvArray* self)
{
    return self->object.klass->rank;
}

int32_t GetLength(QorvArray* self, int32_t dimension)
{
    CheckDimension(self, dimension);
    return self->bounds == nullptr ? self->maxLength : self->bounds[dimension].length;
}

int32_t GetLowerBound(QorvArray* self, int32_t dimension)
{
    CheckDimension(self, dimension);
    return self->bounds == nullptr ? 0 : self->bounds[dimension].lowerBound;
}

QorvObject* GetValueImpl(QorvArray* self, int32_t position)
{
    CheckPosition(self, position);
    QorvClass* element = ElementClass(self);
    if (element->valueType)
        return vm::Object::Box(element, At(self, position));
    return *reinterpret_cast<QorvObject**>(At(self, position));
}

void SetValueImpl(QorvArray* self, QorvObject* value, int32_t position)
{
    CheckPosition(self, position);
    QorvClass* element = ElementClass(self);
    const uint32_t elementSize = ElementSize(self);
    uint8_t* slot = At(self, position);
    if (vm::Class::IsNullable(element))
    {
        vm::Object::UnboxNullable(value, element, slot);
        return;
    }
    if (value == nullptr)
    {
        memset(slot, 0, elementSize);
        return;
    }
    if (!element->valueType)
    {
        if (vm::Object::IsInst(value, element) == nullptr)
            RaiseInvalidCast(CastMessage(value->klass, element));
        memcpy(slot, &value, sizeof(value));
        return;
    }
    if (vm::Object::IsInst(value, element) != nullptr)
    {
        memcpy(slot, vm::Object::Unbox(value), elementSize);
        return;
    }
    if (!value->klass->valueType)
        RaiseInvalidCast(CastMessage(value->klass, element));
    StoreWidened(slot, elementSize, element, value);
}

QorvObject* GetValue(QorvArray* self, QorvArray* indices)
{
    if (indices == nullptr)
        RaiseArgumentNull("indices");
    return GetValueImpl(self, PositionOf(self, indices));
}

void SetValue(QorvArray* self, QorvObject* value, QorvArray* indices)
{
    if (indices == nullptr)
        RaiseArgumentNull("idxs");
    SetValueImpl(self, value, PositionOf(self, indices));
}

void ClearInternal(QorvArray* a, int32_t index, int32_t count)
{
    if (a == nullptr)
        RaiseArgumentNull("array");
    if (!RangeInside(index, count, a->maxLength))
        RaiseIndexOutOfRange();
    if (count > 0)
        memset(At(a, index), 0, static_cast<size_t>(count) * ElementSize(a));
}

QorvObject* Clone(QorvArray* self)
{
    QorvClass* klass = self->object.klass;
    QorvArray* copy;
    if (self->bounds == nullptr)
        copy = vm::Array::New(klass, self->maxLength);
    else
    {
        std::vector<int32_t> lengths(klass->rank), lowerBounds(klass->rank);
        for (uint8_t d = 0; d < klass->rank; ++d)
        {
            lengths[d] = self->bounds[d].length;
            lowerBounds[d] = self->bounds[d].lowerBound;
        }
        copy = vm::Array::NewFull(klass, lengths.data(), lowerBounds.data());
    }
    memcpy(vm::Array::GetFirstElementAddress(copy), vm::Array::GetFirstElementAddress(self),
           static_cast<size_t>(vm::Array::GetByteLength(self)));
    return &copy->object;
}

QorvArray* CreateInstanceImpl(QorvObject* elementType, QorvArray* lengths, QorvArray* bounds)
{
    if (elementType == nullptr)
        RaiseArgumentNull("elementType");
    if (lengths == nullptr)
        RaiseArgumentNull("lengths");
    const QorvType* type = reinterpret_cast<QorvReflectionType*>(elementType)->type;
    QorvClass* element = vm::Class::FromType(type);
    const uint32_t rank = static_cast<uint32_t>(lengths->maxLength);
    // Array classes are made on demand; there are none of no type, of void or of references to
    // values.
    const bool elementless = element == nullptr || type->type == kQorvTypeVoid || type->byref;
    QorvClass* arrayClass = elementless ? nullptr : vm::Class::GetArrayClass(element, rank);
    if (arrayClass == nullptr)
    {
        const std::string name = vm::Type::GetName(type, QorvTypeNameFormat::Plain);
        RaiseInvalidOperation(
            "Unable to create an array of type '" + name +
            "'. QORV needs to know about the array type at compile time, so please define a "
            "private static field like this:\n\nprivate static " +
            name + "[] _unused;\n\nin any CilBehaviour class, and this exception should go away.");
    }
    if (bounds != nullptr && bounds->maxLength != lengths->maxLength)
        RaiseArgument("bounds", "The length of the bounds differs from the rank.");
    return vm::Array::NewFull(
        arrayClass, static_cast<int32_t*>(vm::Array::GetFirstElementAddress(lengths)),
        bounds == nullptr ? nullptr : static_cast<int32_t*>(vm::Array::GetFirstElementAddress(bounds)));
}

bool FastCopy(QorvArray* source, int32_t sourceIndex, QorvArray* destination, int32_t destinationIndex,
              int32_t length)
{
    if (source->object.klass->rank != destination->object.klass->rank || source->bounds != nullptr ||
        destination->bounds != nullptr)
        return false;
    if (!RangeInside(sourceIndex, length, source->maxLength) ||
        !RangeInside(destinationIndex, length, destination->maxLength))
        return false;
    QorvClass* from = ElementClass(source);
    QorvClass* to = ElementClass(destination);
    const uint32_t toSize = ElementSize(destination);
    QorvObject** elements = reinterpret_cast<QorvObject**>(At(source, sourceIndex));
    if (from == qorv_defaults.objectClass && to->valueType)
    {
        for (int32_t i = 0; i < length; ++i)
            if (elements[i] != nullptr && vm::Object::IsInst(elements[i], to) == nullptr)
                return false;
        uint8_t* target = At(destination, destinationIndex);
        memset(target, 0, static_cast<size_t>(length) * toSize);
        for (int32_t i = 0; i < length; ++i)
            if (elements[i] != nullptr)
                memcpy(target + static_cast<size_t>(i) * toSize, vm::Object::Unbox(elements[i]), toSize);
        return true;
    }
    if (from != to)
    {
        if (from->valueType || to->valueType || from->enumType || to->enumType)
            return false;
        if (vm::Class::IsSubclassOf(to, from, false))
        {
            for (int32_t i = 0; i < length; ++i)
                if (elements[i] != nullptr && vm::Object::IsInst(elements[i], to) == nullptr)
                    RaiseInvalidCast("At least one element in the source array could not be cast down to the "
                                     "destination array type.");
        }
        else if (!vm::Class::IsSubclassOf(from, to, false))
            return false;
    }
    memmove(At(destination, destinationIndex), At(source, sourceIndex), static_cast<size_t>(length) * toSize);
    return true;
}

} // namespace qorv::icalls::mscorlib::System::Array
