/*
 * Allocates array objects and measures their contents. Vectors go through New, which needs only a
 * length; NewFull validates every dimension, hands zero-based rank-1 requests to New and otherwise
 * places a bounds table behind the elements in the same block. Both take memory from
 * AllocateArray, and a null bounds pointer afterwards means that maxLength alone describes the
 * array.
 */
#include "Libraries/libqorv/vm/Array.h"
#include <cstring>
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"

namespace qorv::vm
{

namespace
{

[[noreturn]] void RaiseOverflow()
{
    Exception::Raise(Exception::GetOverflowException(Exception::kOverflowMessage));
}

// A block of `bytes` for the array class, header set and every byte after the header cleared.
QorvArray* AllocateArray(QorvClass* arrayClass, uint64_t bytes)
{
    // The limit is tested in 64 bits before the cast, so a size too big for a 32-bit size_t cannot
    // be cut down to a small block.
    if (bytes > SIZE_MAX / 2)
        Exception::RaiseOutOfMemoryException();
    const size_t size = static_cast<size_t>(bytes);
    QorvObject* object;
    switch (Object::GetAllocationKind(arrayClass))
    {
    case AllocationKind::kTyped:
        object = Object::AllocateTyped(size, arrayClass);
        break;
    case AllocationKind::kScanned:
        object = Object::AllocateScanned(size, arrayClass);
        break;
    default:
        object = Object::AllocatePtrFree(size, arrayClass);
        // New never writes the bounds field, so a vector allocated here depends on this clearing
        // for its null bounds.
        memset(reinterpret_cast<uint8_t*>(object) + kObjectHeaderSize, 0, size - kObjectHeaderSize);
        break;
    }
    return reinterpret_cast<QorvArray*>(object);
}

} // namespace

QorvArray* Array::NewFromElementClass(QorvClass* elementClass, int32_t length)
{
    return New(ArrayClasses::GetArrayClass(elementClass, 1, false), length);
}

QorvArray* Array::New(QorvClass* arrayClass, int32_t length)
{
    Class::Init(arrayClass);
    if (length < 0)
        RaiseOverflow();
    QorvArray* array =
        AllocateArray(arrayClass, uint64_t(length) * arrayClass->elementSize + kArrayDataOffset);
    array->maxLength = length;
    return array;
}

QorvArray* Array::NewFull(QorvClass* arrayClass, const int32_t* lengths, const int32_t* lowerBounds)
{
    Class::Init(arrayClass);
    const uint32_t rank = arrayClass->rank;
    uint64_t count = 1;
    for (uint32_t i = 0; i < rank; ++i)
    {
        if (lengths[i] < 0)
            RaiseOverflow();
        // Both factors are at most INT32_MAX, so the product fits 64 bits before it is tested.
        // Lengths 65536 and 65536 give 4294967296 and raise; 0 and 5 give a valid empty array.
        count *= uint64_t(lengths[i]);
        if (count > INT32_MAX)
            RaiseOverflow(); // the element count is a 32-bit length
    }
    const bool vector = arrayClass->byValueType->type == kQorvTypeSzArray;
    // A bounded rank-1 class with an explicit lower bound of 0 also ends up with null bounds; with
    // a null lowerBounds it gets a table instead.
    if (rank == 1 && (vector || (lowerBounds != nullptr && lowerBounds[0] == 0)))
        return New(arrayClass, lengths[0]);

    const uint64_t elementBytes = kArrayDataOffset + count * arrayClass->elementSize;
    constexpr uint64_t kBoundsAlignment = alignof(QorvArrayBounds);
    // Rounds up to the table's alignment, a power of two: with alignment 8, 45 element bytes put
    // the table at offset 48.
    const uint64_t boundsOffset = (elementBytes + kBoundsAlignment - 1) & ~(kBoundsAlignment - 1);
    QorvArray* array = AllocateArray(arrayClass, boundsOffset + uint64_t(rank) * sizeof(QorvArrayBounds));
    auto* bounds = reinterpret_cast<QorvArrayBounds*>(reinterpret_cast<uint8_t*>(array) + boundsOffset);
    for (uint32_t i = 0; i < rank; ++i)
    {
        bounds[i].length = lengths[i];
        bounds[i].lowerBound = lowerBounds != nullptr ? lowerBounds[i] : 0;
    }
    array->bounds = bounds;
    array->maxLength = static_cast<int32_t>(count);
    return array;
}

uint64_t Array::GetByteLength(const QorvArray* array)
{
    const QorvClass* klass = array->object.klass;
    uint64_t count = static_cast<uint64_t>(array->maxLength);
    // A 2 by 3 array of 4-byte elements gives 6 * 4 = 24.
    if (array->bounds != nullptr)
    {
        count = 1;
        for (uint32_t i = 0; i < klass->rank; ++i)
            count *= static_cast<uint64_t>(array->bounds[i].length);
    }
    return count * klass->elementSize;
}

} // namespace qorv::vm
