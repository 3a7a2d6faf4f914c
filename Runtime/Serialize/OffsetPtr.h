#pragma once
// OffsetPtr<T>: a pointer held as the distance in bytes from its own address to the pointee (0 is
// null), so that a structure tree laid out in one block of memory can be copied or stored without
// fixing pointers. BlobWrite (BlobWrite.h) writes such trees as position-independent blobs.
//
// Structures that hold offset pointers describe themselves with a transfer function like any
// other; a pointer field is transferred with TransferOffsetPtr (one pointee) or
// TransferOffsetPtrArray (a count and that many pointees), which BlobWrite and BlobSize follow.
// An offset pointer is tied to its address: it cannot be copied. The distance is pointer-wide,
// so a pointee may lie anywhere: the structures of one constant may come from separate
// allocations however far apart an allocator places them. (A blob written by BlobWrite holds
// 4-byte or 8-byte offsets by its target, whatever the width in memory.)
#include <cstddef>
#include <cstdint>

template <class T> class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    // Address arithmetic in integers: the pointee need not share an allocation with the pointer.
    T* Get() const
    {
        return m_Offset == 0 ? nullptr
                             : reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(this) + uintptr_t(m_Offset));
    }
    void Set(T* pointee)
    {
        m_Offset = pointee == nullptr
                       ? 0
                       : ptrdiff_t(reinterpret_cast<uintptr_t>(pointee) - reinterpret_cast<uintptr_t>(this));
    }
    ptrdiff_t GetOffset() const { return m_Offset; }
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
