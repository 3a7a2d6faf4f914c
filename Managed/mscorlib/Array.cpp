// System.Array: lengths and bounds, element access by object, copying, clearing, searching, and
// the non-generic members behind the collection interfaces of one-dimensional arrays.
#include <cstring>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Array.h"
#include "mscorlib/Object.h"
#include "mscorlib/Type.h"

namespace
{

QorvArray* AsArray(System_Array_t* array)
{
    return reinterpret_cast<QorvArray*>(array);
}

[[noreturn]] void RaiseNull(const char* parameter)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(parameter));
}

[[noreturn]] void RaiseIndex()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
}

[[noreturn]] void RaiseNotSupported(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(message));
}

uint32_t ElementSize(const QorvArray* array)
{
    return array->object.klass->elementSize;
}

QorvClass* ElementClass(const QorvArray* array)
{
    return array->object.klass->elementClass;
}

uint8_t* Address(QorvArray* array, int32_t index)
{
    return static_cast<uint8_t*>(
        qorv::vm::Array::GetElementAddress(array, ElementSize(array), static_cast<size_t>(index)));
}

void RequireOneDimension(const QorvArray* array)
{
    if (array->object.klass->rank != 1)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            nullptr, "Only single dimension arrays are supported here."));
}

// The element as an object: boxed for value types.
QorvObject* Get(QorvArray* array, int32_t index)
{
    QorvClass* element = ElementClass(array);
    if (element->valueType)
        return qorv::vm::Object::Box(element, Address(array, index));
    return *reinterpret_cast<QorvObject**>(Address(array, index));
}

} // namespace

extern "C" int32_t System_Array_get_Length(System_Array_t* self, const QorvMethod*)
{
    return AsArray(self)->maxLength;
}

extern "C" int64_t System_Array_get_LongLength(System_Array_t* self, const QorvMethod*)
{
    return AsArray(self)->maxLength;
}

extern "C" int32_t System_Array_get_Rank(System_Array_t* self, const QorvMethod*)
{
    return self->object.klass->rank;
}

extern "C" int32_t System_Array_GetLength(System_Array_t* self, int32_t dimension, const QorvMethod*)
{
    QorvArray* array = AsArray(self);
    if (dimension < 0 || dimension >= self->object.klass->rank)
        RaiseIndex();
    return array->bounds == nullptr ? array->maxLength : array->bounds[dimension].length;
}

extern "C" int32_t System_Array_GetLowerBound(System_Array_t* self, int32_t dimension, const QorvMethod*)
{
    QorvArray* array = AsArray(self);
    if (dimension < 0 || dimension >= self->object.klass->rank)
        RaiseIndex();
    return array->bounds == nullptr ? 0 : array->bounds[dimension].lowerBound;
}

extern "C" int32_t System_Array_GetUpperBound(System_Array_t* self, int32_t dimension, const QorvMethod*)
{
    return System_Array_GetLowerBound(self, dimension, nullptr) +
           System_Array_GetLength(self, dimension, nullptr) - 1;
}

extern "C" QorvObject* System_Array_GetValue(System_Array_t* self, int32_t index, const QorvMethod*)
{
    QorvArray* array = AsArray(self);
    RequireOneDimension(array);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(array->maxLength))
        RaiseIndex();
    return Get(array, index);
}

// Stores a reference that the element type accepts, or the value inside an object of the element
// type; null clears a value element.
extern "C" void System_Array_SetValue(System_Array_t* self, QorvObject* value, int32_t index,
                                      const QorvMethod*)
{
    QorvArray* array = AsArray(self);
    RequireOneDimension(array);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(array->maxLength))
        RaiseIndex();
    QorvClass* element = ElementClass(array);
    uint8_t* slot = Address(array, index);
    if (!element->valueType)
    {
        if (value != nullptr && qorv::vm::Object::IsInst(value, element) == nullptr)
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(
                "Object cannot be stored in an array of this type."));
        memcpy(slot, &value, sizeof(value));
        return;
    }
    if (value == nullptr)
    {
        memset(slot, 0, ElementSize(array));
        return;
    }
    const bool sameValues = value->klass == element ||
                            (element->castClass != nullptr && value->klass->castClass == element->castClass &&
                             value->klass->instanceSize == element->instanceSize);
    if (!sameValues)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(
            "Object cannot be stored in an array of this type."));
    memcpy(slot, qorv::vm::Object::Unbox(value), ElementSize(array));
}

extern "C" QorvObject* System_Array_Clone(System_Array_t* self, const QorvMethod*)
{
    return qorv::vm::Object::Clone(&self->object);
}

extern "C" void System_Array_Clear(System_Array_t* array, int32_t index, int32_t length, const QorvMethod*)
{
    if (array == nullptr)
        RaiseNull("array");
    QorvArray* a = AsArray(array);
    if (index < 0 || length < 0 || index > a->maxLength - length)
        RaiseIndex();
    if (length > 0)
        memset(Address(a, index), 0, static_cast<size_t>(length) * ElementSize(a));
}

// Copies within or between arrays of the same element type at once; between reference element
// types element by element, refusing an element the destination does not accept.
extern "C" void System_Array_Copy_System_Array_Int32_System_Array_Int32_Int32(
    System_Array_t* sourceArray, int32_t sourceIndex, System_Array_t* destinationArray,
    int32_t destinationIndex, int32_t length, const QorvMethod*)
{
    if (sourceArray == nullptr)
        RaiseNull("sourceArray");
    if (destinationArray == nullptr)
        RaiseNull("destinationArray");
    QorvArray* source = AsArray(sourceArray);
    QorvArray* destination = AsArray(destinationArray);
    if (source->object.klass->rank != destination->object.klass->rank)
        qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
            qorv_defaults.corlib, "System", "RankException", "Arrays must be of same size."));
    if (length < 0)
        qorv::corlib::RaiseArgumentOutOfRange("length", "Value has to be >= 0.");
    if (sourceIndex < 0)
        qorv::corlib::RaiseArgumentOutOfRange("sourceIndex", "Value has to be >= 0.");
    if (destinationIndex < 0)
        qorv::corlib::RaiseArgumentOutOfRange("destinationIndex", "Value has to be >= 0.");
    if (sourceIndex > source->maxLength - length)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException("length", "length"));
    if (destinationIndex > destination->maxLength - length)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            "destinationArray", "Destination array was not long enough. Check destIndex and length, and the "
                                "array's lower bounds"));
    if (length == 0)
        return;
    QorvClass* from = ElementClass(source);
    QorvClass* to = ElementClass(destination);
    if (from == to)
    {
        memmove(Address(destination, destinationIndex), Address(source, sourceIndex),
                static_cast<size_t>(length) * ElementSize(source));
        return;
    }
    if (from->valueType || to->valueType)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArrayTypeMismatchException());
    std::vector<QorvObject*> elements(static_cast<size_t>(length));
    memcpy(elements.data(), Address(source, sourceIndex), elements.size() * sizeof(QorvObject*));
    for (QorvObject* element : elements)
        if (element != nullptr && qorv::vm::Object::IsInst(element, to) == nullptr)
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(
                "At least one element in the source array could not be cast down to the destination array "
                "type."));
    memcpy(Address(destination, destinationIndex), elements.data(), elements.size() * sizeof(QorvObject*));
}

extern "C" void System_Array_Copy_System_Array_System_Array_Int32(System_Array_t* sourceArray,
                                                                  System_Array_t* destinationArray,
                                                                  int32_t length, const QorvMethod*)
{
    System_Array_Copy_System_Array_Int32_System_Array_Int32_Int32(sourceArray, 0, destinationArray, 0, length,
                                                                  nullptr);
}

extern "C" int32_t System_Array_IndexOf(System_Array_t* array, QorvObject* value, const QorvMethod*)
{
    if (array == nullptr)
        RaiseNull("array");
    QorvArray* a = AsArray(array);
    RequireOneDimension(a);
    for (int32_t i = 0; i < a->maxLength; ++i)
    {
        QorvObject* element = Get(a, i);
        if (value == nullptr
                ? element == nullptr
                : qorv::codegen::CallVirtual<bool>(value, System_Object_Equals_Object_Slot, element))
            return i;
    }
    return -1;
}

extern "C" void System_Array_Reverse(System_Array_t* array, const QorvMethod*)
{
    if (array == nullptr)
        RaiseNull("array");
    QorvArray* a = AsArray(array);
    RequireOneDimension(a);
    const uint32_t size = ElementSize(a);
    std::vector<uint8_t> swap(size);
    for (int32_t i = 0, j = a->maxLength - 1; i < j; ++i, --j)
    {
        memcpy(swap.data(), Address(a, i), size);
        memcpy(Address(a, i), Address(a, j), size);
        memcpy(Address(a, j), swap.data(), size);
    }
}

extern "C" System_Array_t* System_Array_CreateInstance(System_Type_t* elementType, int32_t length,
                                                       const QorvMethod*)
{
    if (elementType == nullptr)
        RaiseNull("elementType");
    if (length < 0)
        qorv::corlib::RaiseArgumentOutOfRange("length", "Non-negative number required.");
    const QorvType* type = reinterpret_cast<QorvReflectionType*>(elementType)->type;
    QorvClass* klass = qorv::vm::Class::FromType(type);
    if (klass == nullptr || type->type == kQorvTypeVoid)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetNotSupportedException("Arrays of this type are not supported."));
    return reinterpret_cast<System_Array_t*>(qorv::vm::Array::NewFromElementClass(klass, length));
}

// --- The fixed-size collection behind T[] ----------------------------------------------------------

extern "C" void System_Array_InternalArray__RemoveAt(System_Array_t*, int32_t, const QorvMethod*)
{
    RaiseNotSupported("Collection was of a fixed size.");
}

extern "C" int32_t System_Array_InternalArray__ICollection_get_Count(System_Array_t* self, const QorvMethod*)
{
    return AsArray(self)->maxLength;
}

extern "C" bool System_Array_InternalArray__ICollection_get_IsReadOnly(System_Array_t*, const QorvMethod*)
{
    return true;
}

extern "C" void System_Array_InternalArray__ICollection_Clear(System_Array_t*, const QorvMethod*)
{
    RaiseNotSupported("Collection is read-only.");
}
