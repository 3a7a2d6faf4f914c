// System.Array: lengths and bounds, element access by object, copying, clearing, searching, and
// the non-generic members behind the collection interfaces of one-dimensional arrays.
#include <cstring>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Array.h"
#include "mscorlib/Buffer.h"
#include "mscorlib/Object.h"
#include "mscorlib/Type.h"

namespace
{

// Only changes the pointer's type. A null array stays null, so null has to be ruled out before the
// result's fields are read.
QorvArray* AsArray(System_Array_t* array)
{
    return reinterpret_cast<QorvArray*>(array);
}

// Being noreturn, it lets callers test a pointer and carry on below without an else branch.
[[noreturn]] void RaiseNull(const char* parameter)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(parameter));
}

[[noreturn]] void RaiseNotSupported(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(message));
}

// Read from the array's own class, not from the element class, so it is the width of one slot: the
// full value for value types, a pointer for reference types.
uint32_t ElementSize(const QorvArray* array)
{
    return array->object.klass->elementSize;
}

QorvClass* ElementClass(const QorvArray* array)
{
    return array->object.klass->elementClass;
}

// The index is cast to an unsigned size, so a negative one would turn into a huge offset. The
// callers here pass only indexes from 0 to maxLength - 1, counted from the first element.
uint8_t* Address(QorvArray* array, int32_t index)
{
    return static_cast<uint8_t*>(
        qorv::vm::Array::GetElementAddress(array, ElementSize(array), static_cast<size_t>(index)));
}

// Guards the members that reach elements through a single index. Rank comes from the array's
// class, so an empty array of two dimensions is refused too.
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
    // A value-type slot holds the value itself, so an object has to be made around it. A reference
    // slot already holds the object pointer, which is returned as it is and may be null.
    if (element->valueType)
        return qorv::vm::Object::Box(element, Address(array, index));
    return *reinterpret_cast<QorvObject**>(Address(array, index));
}

} // namespace

// The count covers the whole array, across all its dimensions, not just the first one.
extern "C" int32_t System_Array_get_Length(System_Array_t* self, const QorvMethod*)
{
    return AsArray(self)->maxLength;
}

extern "C" int64_t System_Array_get_LongLength(System_Array_t* self, const QorvMethod*)
{
    return AsArray(self)->maxLength;
}

// The highest valid index, not a count. With lower bound 0 a dimension of 5 gives 4, and an empty
// dimension gives -1, so a loop running up to and including the bound does nothing.
extern "C" int32_t System_Array_GetUpperBound(System_Array_t* self, int32_t dimension, const QorvMethod*)
{
    return System_Array_GetLowerBound(self, dimension, nullptr) +
           System_Array_GetLength(self, dimension, nullptr) - 1;
}

extern "C" QorvObject* System_Array_GetValue_Int32(System_Array_t* self, int32_t index, const QorvMethod*)
{
    // One index cannot name an element of an array with several dimensions, so the rank is settled
    // before the index is handed on.
    RequireOneDimension(AsArray(self));
    return System_Array_GetValueImpl(self, index, nullptr);
}

extern "C" void System_Array_SetValue_Object_Int32(System_Array_t* self, QorvObject* value, int32_t index,
                                                   const QorvMethod*)
{
    // The same rank rule as for reading; the store itself, with the value still an object, is left
    // to SetValueImpl.
    RequireOneDimension(AsArray(self));
    System_Array_SetValueImpl(self, value, index, nullptr);
}

extern "C" void System_Array_Clear(System_Array_t* array, int32_t index, int32_t length, const QorvMethod*)
{
    System_Array_ClearInternal(array, index, length, nullptr);
}

// Copies at once what the fast copy takes (same element types, related reference types, boxed
// values into their value type); otherwise element by element through the element stores.
extern "C" void System_Array_Copy_System_Array_Int32_System_Array_Int32_Int32(
    System_Array_t* sourceArray, int32_t sourceIndex, System_Array_t* destinationArray,
    int32_t destinationIndex, int32_t length, const QorvMethod*)
{
    // Both null checks come first because each later check reads fields of one or both arrays.
    if (sourceArray == nullptr)
        RaiseNull("sourceArray");
    if (destinationArray == nullptr)
        RaiseNull("destinationArray");
    QorvArray* source = AsArray(sourceArray);
    QorvArray* destination = AsArray(destinationArray);
    // Equal rank is required here for both copying paths, which is why the slow path below tests
    // the source alone.
    if (source->object.klass->rank != destination->object.klass->rank)
        qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
            qorv_defaults.corlib, "System", "RankException", "Arrays must be of same size."));
    if (length < 0)
        qorv::corlib::RaiseArgumentOutOfRange("length", "Value has to be >= 0.");
    if (sourceIndex < 0)
        qorv::corlib::RaiseArgumentOutOfRange("sourceIndex", "Value has to be >= 0.");
    if (destinationIndex < 0)
        qorv::corlib::RaiseArgumentOutOfRange("destinationIndex", "Value has to be >= 0.");
    // Written as a subtraction because sourceIndex + length could overflow. Length is known to be
    // non-negative by now. With maxLength 5 and length 3 the last valid start is 2; with length 7
    // the right side is -2, which every remaining index exceeds.
    if (sourceIndex > source->maxLength - length)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException("length", "length"));
    if (destinationIndex > destination->maxLength - length)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            "destinationArray", "Destination array was not long enough. Check destIndex and length, and the "
                                "array's lower bounds"));
    // An empty copy ends here, before the rank test, so it succeeds for arrays of several
    // dimensions as well. A true result from the fast copy means that the work is finished; false
    // sends the copy to the loop.
    if (length == 0 ||
        System_Array_FastCopy(sourceArray, sourceIndex, destinationArray, destinationIndex, length, nullptr))
        return;
    // The loop addresses elements by a single index. Arrays of several dimensions can therefore be
    // copied only by the fast copy above.
    RequireOneDimension(source);
    // Copying 3 elements from index 0 to index 1 of one array takes k as 2, 1, 0, so each element
    // is read before its slot is overwritten. In the other cases k runs 0, 1, 2.
    for (int32_t i = 0; i < length; ++i)
    {
        // Overlapping ranges of one array are copied from the end that is not overwritten first.
        const int32_t k = source == destination && sourceIndex < destinationIndex ? length - 1 - i : i;
        // Get boxes value-type elements, so each pass may allocate. Elements stored before a
        // failing store stay in the destination.
        System_Array_SetValueImpl(destinationArray, Get(source, sourceIndex + k), destinationIndex + k,
                                  nullptr);
    }
}

extern "C" void System_Array_Copy_System_Array_System_Array_Int32(System_Array_t* sourceArray,
                                                                  System_Array_t* destinationArray,
                                                                  int32_t length, const QorvMethod*)
{
    // Both ranges start at 0, so the length is checked against each array by the full overload.
    System_Array_Copy_System_Array_Int32_System_Array_Int32_Int32(sourceArray, 0, destinationArray, 0, length,
                                                                  nullptr);
}

extern "C" int32_t System_Array_IndexOf(System_Array_t* array, QorvObject* value, const QorvMethod*)
{
    if (array == nullptr)
        RaiseNull("array");
    QorvArray* a = AsArray(array);
    RequireOneDimension(a);
    // Scans from the front, so the first of several equal elements wins.
    for (int32_t i = 0; i < a->maxLength; ++i)
    {
        QorvObject* element = Get(a, i);
        // A null value is matched by a null element and never has Equals called on it. Otherwise
        // the searched value's own Equals override decides, and it may be given a null element.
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
    // Room for exactly one element, allocated once and used again for each swap.
    std::vector<uint8_t> swap(size);
    // The two indexes close in from both ends. Five elements swap 0 with 4 and 1 with 3, and the
    // middle one stays. With no elements j starts at -1 and the loop does not run.
    for (int32_t i = 0, j = a->maxLength - 1; i < j; ++i, --j)
    {
        // The swap moves raw slot bytes, so the same three copies serve values of any width and
        // references, with no boxing.
        memcpy(swap.data(), Address(a, i), size);
        memcpy(Address(a, i), Address(a, j), size);
        memcpy(Address(a, j), swap.data(), size);
    }
}

extern "C" System_Array_t* System_Array_CreateInstance_System_Type_Int32(System_Type_t* elementType,
                                                                         int32_t length, const QorvMethod*)
{
    if (elementType == nullptr)
        RaiseNull("elementType");
    if (length < 0)
        qorv::corlib::RaiseArgumentOutOfRange("length", "Non-negative number required.");
    // The single length is wrapped in an Int32 array of one element, the form in which
    // CreateInstanceImpl takes lengths, so both overloads end in the same call.
    QorvArray* lengths = qorv::vm::Array::NewFromElementClass(qorv_defaults.int32Class, 1);
    qorv::vm::Array::Element<int32_t>(lengths, 0) = length;
    return System_Array_CreateInstanceImpl(elementType, lengths, nullptr, nullptr);
}

extern "C" System_Array_t* System_Array_CreateInstance_System_Type_Int32Array(System_Type_t* elementType,
                                                                              QorvArray* lengths,
                                                                              const QorvMethod*)
{
    if (elementType == nullptr)
        RaiseNull("elementType");
    if (lengths == nullptr)
        RaiseNull("lengths");
    // The number of entries is the rank of the new array, so an empty lengths array describes no
    // array at all.
    if (lengths->maxLength < 1)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("lengths", "Must provide at least one rank."));
    // All lengths are checked before anything is created. Zero is allowed and gives an empty
    // dimension.
    for (int32_t i = 0; i < lengths->maxLength; ++i)
        if (qorv::vm::Array::Element<int32_t>(lengths, static_cast<size_t>(i)) < 0)
            qorv::corlib::RaiseArgumentOutOfRange("lengths", "Non-negative number required.");
    return System_Array_CreateInstanceImpl(elementType, lengths, nullptr, nullptr);
}

// --- System.Buffer: bytes of primitive arrays --------------------------------------------------------

namespace
{

// Buffer works on arrays of primitive elements only.
void RequirePrimitiveElements(System_Array_t* array, const char* parameter)
{
    // The parameter name is passed in so that the exception names the caller's own argument.
    if (array == nullptr)
        RaiseNull(parameter);
    const QorvClass* element = ElementClass(AsArray(array));
    // Being a value type is not enough: enums are refused, as are element classes whose castClass
    // is another class. The type code must also lie from kQorvTypeBoolean to kQorvTypeR8, both
    // included.
    if (!element->valueType || element->enumType || element->castClass != element ||
        element->byValueType->type > kQorvTypeR8 || element->byValueType->type < kQorvTypeBoolean)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException(parameter, "Object must be an array of primitives."));
}

} // namespace

extern "C" int32_t System_Buffer_ByteLength(System_Array_t* array, const QorvMethod*)
{
    // Has to come first, as it also rejects a null array before the internal call sees it.
    RequirePrimitiveElements(array, "array");
    return System_Buffer_ByteLengthInternal(array, nullptr);
}

extern "C" void System_Buffer_BlockCopy(System_Array_t* src, int32_t srcOffset, System_Array_t* dst,
                                        int32_t dstOffset, int32_t count, const QorvMethod*)
{
    // The source is checked before the destination, so when both are unsuitable the exception
    // names src.
    RequirePrimitiveElements(src, "src");
    RequirePrimitiveElements(dst, "dst");
    // The offsets and the count are bytes, not elements. The internal copy reports a range that
    // does not fit by returning false, and this turns that into an exception.
    if (!System_Buffer_BlockCopyInternal(src, srcOffset, dst, dstOffset, count, nullptr))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            nullptr,
            "Offset and length were out of bounds for the array or count is greater than the number of "
            "elements from index to the end of the source collection."));
}

// --- The fixed-size collection behind T[] ----------------------------------------------------------

extern "C" void System_Array_InternalArray__RemoveAt(System_Array_t*, int32_t, const QorvMethod*)
{
    // Raises whatever the index is, since an array cannot change its length.
    RaiseNotSupported("Collection was of a fixed size.");
}

extern "C" int32_t System_Array_InternalArray__ICollection_get_Count(System_Array_t* self, const QorvMethod*)
{
    return AsArray(self)->maxLength;
}

extern "C" bool System_Array_InternalArray__ICollection_get_IsReadOnly(System_Array_t*, const QorvMethod*)
{
    // Read-only here concerns the collection's adding and removing; the elements of an array can
    // still be replaced.
    return true;
}

extern "C" void System_Array_InternalArray__ICollection_Clear(System_Array_t*, const QorvMethod*)
{
    // Raises even for an empty array. System_Array_Clear is a different operation, which works on
    // a range of elements and keeps the length.
    RaiseNotSupported("Collection is read-only.");
}
