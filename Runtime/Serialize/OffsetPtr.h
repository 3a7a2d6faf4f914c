#pragma once
// OffsetPtr<T>: a pointer held as the distance in bytes from its own address to the pointee (0 is
// null), so that a structure tree laid out in one block of memory can be copied or stored without
// fixing pointers. BlobWrite (BlobWrite.h) writes such trees as position-independent blobs.
//
// Structures that hold offset pointers describe themselves with a transfer function like any
// other; a pointer field is transferred with TransferOffsetPtr (one pointee) or
// TransferOffsetPtrArray (a count and that many pointees), which BlobWrite and BlobSize follow.
// An offset pointer is tied to its address: it cannot be copied. The distance is a signed 32-bit
// value, so the pointee lies within 2 GB of the pointer: a structure tree is laid out in one block,
// and Set refuses a target out of that reach (logged, the pointer stays null) instead of wrapping.
#include <cstddef>
#include <cstdint>
#include "Runtime/Logging/Check.h"

template <class T> class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        return m_Offset == 0
                   ? nullptr
                   : reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + m_Offset);
    }
    // False (with a logged error, the pointer null) when the pointee is out of 32-bit reach.
    bool Set(T* pointee)
    {
        m_Offset = 0;
        if (pointee == nullptr)
            return true;
        const ptrdiff_t distance = reinterpret_cast<char*>(pointee) - reinterpret_cast<char*>(this);
        SK_REFUSE_IF(distance < INT32_MIN || distance > INT32_MAX, false,
                     "Offset pointer target lies %td bytes away, beyond the 32-bit reach of an offset",
                     distance);
        m_Offset = int32_t(distance);
        return true;
    }
    int32_t GetOffset() const { return m_Offset; }
    bool IsNull() const { return m_Offset == 0; }
    T* operator->() const { return Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

private:
    int32_t m_Offset = 0;
};

// In a transfer function of a blob structure:
//   TransferOffsetPtr(transfer, m_Skeleton, "m_Skeleton");
//   TransferOffsetPtrArray(transfer, m_Count, m_Values, "m_Values");   // m_Count is transferred too
template <class TransferFunction, class T>
void TransferOffsetPtr(TransferFunction& transfer, OffsetPtr<T>& pointer, const char* name)
{
    transfer.TransferOffsetPointer(pointer.Get(), 1, name);
}

template <class TransferFunction, class T>
void TransferOffsetPtrArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& pointer,
                            const char* name)
{
    transfer.Transfer(count, "m_Count");
    transfer.TransferOffsetPointer(pointer.Get(), pointer.IsNull() ? 0 : count, name);
}
