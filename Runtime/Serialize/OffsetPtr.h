#pragma once
// OffsetPtr<T>: a pointer held as the distance in bytes from its own address to the pointee (0 is
// null), so that a structure tree laid out in one block of memory can be copied or stored without
// fixing pointers. BlobWrite (BlobWrite.h) writes such trees as position-independent blobs.
//
// Structures that hold offset pointers describe themselves with a transfer function like any
// other; a pointer field is transferred with TransferOffsetPtr (one pointee) or
// TransferOffsetPtrArray (a count and that many pointees), which BlobWrite and BlobSize follow.
// An offset pointer is tied to its address: it cannot be copied.
#include <cstddef>
#include <cstdint>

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
    void Set(T* pointee)
    {
        m_Offset = pointee == nullptr ? 0 : reinterpret_cast<char*>(pointee) - reinterpret_cast<char*>(this);
    }
    bool IsNull() const { return m_Offset == 0; }
    T* operator->() const { return Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

private:
    ptrdiff_t m_Offset = 0;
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
