#pragma once
// Managed arrays (QorvArray): one-dimensional zero-based vectors and arrays with bounds (several
// dimensions, or lower bounds). Elements start at kArrayDataOffset; the array class's elementSize
// gives their stride.
//
// Sizes are computed in 64 bits: a negative length, or an element count that does not fit in the
// 32-bit length, raises System.OverflowException ("Arithmetic operation resulted in an
// overflow.") before anything is allocated; a block the collector cannot give raises
// System.OutOfMemoryException.
//
// Thread rules: any thread registered with the collector may call these.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::vm
{

class Array
{
public:
    // A vector of the one-dimensional zero-based array class of the element class.
    static QorvArray* NewFromElementClass(QorvClass* elementClass, int32_t length);
    static QorvArray* New(QorvClass* arrayClass, int32_t length);
    // `lengths` and `lowerBounds` (null: all 0) have the class's rank entries.
    static QorvArray* NewFull(QorvClass* arrayClass, const int32_t* lengths, const int32_t* lowerBounds);

    static void* GetFirstElementAddress(QorvArray* array)
    {
        return reinterpret_cast<uint8_t*>(array) + kArrayDataOffset;
    }
    // No bounds check: converted code checks bounds itself.
    static void* GetElementAddress(QorvArray* array, uint32_t elementSize, size_t index)
    {
        return reinterpret_cast<uint8_t*>(array) + kArrayDataOffset + size_t(elementSize) * index;
    }
    template <class T> static T& Element(QorvArray* array, size_t index)
    {
        return static_cast<T*>(GetFirstElementAddress(array))[index];
    }
    static uint32_t GetElementSize(const QorvClass* arrayClass) { return arrayClass->elementSize; }
    static int32_t GetLength(const QorvArray* array) { return array->maxLength; }
    // The elements' bytes: the product of the bound lengths (or maxLength) times elementSize.
    static uint64_t GetByteLength(const QorvArray* array);
};

} // namespace qorv::vm
