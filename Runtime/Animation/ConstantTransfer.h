#pragma once
// Transfers of constant blobs: plain structures that point to each other through offset pointers
// (Runtime/Serialize/OffsetPtr.h) and live in one allocator. While a blob is transferred, the
// transfer's user data is a `motrix::BlobTransferContext` naming that allocator:
//
//   motrix::BlobTransferContext context{&m_ClipAllocator};
//   motrix::ScopedBlobTransfer scope(transfer, context);
//   transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
//   if (context.allocationFailed) ...refuse the asset...
//
// Inside a blob structure's transfer function:
//
//   motrix::TransferConstantPtr(transfer, m_Clip, "m_Clip");                // node "OffsetPtr", child "data"
//   motrix::TransferConstantArray(transfer, m_Count, m_Data, "m_Data");  // node "vector"
//   motrix::TransferStaticVector(transfer, m_Goals, "m_GoalArray");      // node "staticvector"
//
// An offset pointer that is null when visited by a reader or the writer is first given a new
// value-initialised target from the allocator (so a written blob never holds a null pointer); the
// type-tree generator describes a value-initialised temporary and allocates nothing. An array read
// allocates a new element run of the stored count (none for 0). A static vector is written at its
// full capacity; a reader keeps at most the capacity and reads past the stored elements beyond it.
// When an allocation fails the context records it, the stored data is read into a temporary so
// that the stream position stays right, and nothing is written through null.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/OffsetPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

namespace motrix
{
struct BlobTransferContext
{
    memory::Allocator* allocator = nullptr;
    // An allocation failed: the blob is incomplete.
    bool allocationFailed = false;
};

// Sets the transfer's user data to a context for the scope and restores the previous one.
class ScopedBlobTransfer
{
public:
    ScopedBlobTransfer(TransferBase& transfer, BlobTransferContext& context)
        : m_Transfer(transfer), m_Previous(transfer.GetUserData())
    {
        transfer.SetUserData(&context);
    }
    ~ScopedBlobTransfer() { m_Transfer.SetUserData(m_Previous); }
    ScopedBlobTransfer(const ScopedBlobTransfer&) = delete;
    ScopedBlobTransfer& operator=(const ScopedBlobTransfer&) = delete;

private:
    TransferBase& m_Transfer;
    void* m_Previous;
};

inline BlobTransferContext* GetBlobContext(const TransferBase& transfer)
{
    return static_cast<BlobTransferContext*>(transfer.GetUserData());
}

// `count` value-initialised elements from the context's allocator, or null (recorded as a failure)
// when there is no allocator, the byte count overflows or the allocation fails.
template <class T> T* NewConstants(BlobTransferContext* context, size_t count, size_t alignment)
{
    if (count == 0)
        return nullptr;
    void* memory = nullptr;
    if (context != nullptr && context->allocator != nullptr &&
        count <= memory::ChainedAllocator::kMaxBlockSize / sizeof(T))
        memory = context->allocator->Allocate(count * sizeof(T), std::max(alignment, alignof(T)));
    if (memory == nullptr)
    {
        if (context != nullptr)
            context->allocationFailed = true;
        return nullptr;
    }
    T* elements = static_cast<T*>(memory);
    for (size_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

// The "OffsetPtr" node of one pointer: its only child "data" is the target.
template <class T> struct OffsetPtrField
{
    OffsetPtr<T>& pointer;
    size_t alignment;

    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsGeneratingTypeTree() || TransferFunction::IsRemapPPtrTransfer())
        {
            T temporary{};
            transfer.Transfer(temporary, "data");
        }
        else
        {
            T* target = pointer.Get();
            if (target == nullptr)
            {
                BlobTransferContext* context = GetBlobContext(transfer);
                target = NewConstants<T>(context, 1, alignment);
                pointer.Set(target);
            }
            if (target != nullptr)
            {
                transfer.Transfer(*target, "data");
                return;
            }
            T scratch{};
            transfer.Transfer(scratch, "data");
        }
    }
};

template <class TransferFunction, class T>
void TransferConstantPtr(TransferFunction& transfer, OffsetPtr<T>& pointer, const char* name,
                         size_t alignment = 4)
{
    OffsetPtrField<T> field{pointer, alignment};
    transfer.Transfer(field, name);
}

// A counted array of a blob (a 32-bit count and an offset pointer to the elements) seen as a
// container by the transfer functors ("vector").
template <class T> class ConstantArrayRef
{
public:
    using value_type = T;
    ConstantArrayRef(uint32_t& count, OffsetPtr<T>& data, BlobTransferContext* context, size_t alignment)
        : m_Count(count), m_Data(data), m_Context(context), m_Alignment(alignment)
    {
    }
    size_t size() const { return m_Data.IsNull() ? 0 : m_Count; }
    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + size(); }
    // A new run of `count` elements (the old run stays in the allocator); false (count 0) when it
    // cannot be made.
    bool Resize(size_t count)
    {
        m_Count = 0;
        m_Data.Set(nullptr);
        if (count == 0)
            return true;
        if (count > UINT32_MAX)
        {
            if (m_Context != nullptr)
                m_Context->allocationFailed = true;
            return false;
        }
        T* elements = NewConstants<T>(m_Context, count, m_Alignment);
        if (elements == nullptr)
        {
            if (m_Context != nullptr)
                m_Context->allocationFailed = true;
            return false;
        }
        m_Data.Set(elements);
        m_Count = uint32_t(count);
        return true;
    }

private:
    uint32_t& m_Count;
    OffsetPtr<T>& m_Data;
    BlobTransferContext* m_Context;
    size_t m_Alignment;
};

template <class TransferFunction, class T>
void TransferConstantArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& data, const char* name,
                           size_t alignment = 4)
{
    if constexpr (TransferFunction::IsGeneratingTypeTree() || TransferFunction::IsRemapPPtrTransfer())
    {
        uint32_t noCount = 0;
        OffsetPtr<T> noData;
        ConstantArrayRef<T> empty(noCount, noData, nullptr, alignment);
        transfer.Transfer(empty, name);
    }
    else
    {
        ConstantArrayRef<T> array(count, data, GetBlobContext(transfer), alignment);
        transfer.Transfer(array, name);
    }
}

// A fixed-capacity inline array: written at its full capacity; a reader keeps the first `N` stored
// elements (the others are read past) and leaves the rest of the array as it was.
template <class TransferFunction, class T, size_t N>
void TransferStaticVector(TransferFunction& transfer, T (&elements)[N], const char* name)
{
    dynamic_array<T> stored(kMemTempAlloc);
    stored.assign(elements, elements + N);
    transfer.TransferWithTypeString(stored, name, "staticvector");
    if constexpr (TransferFunction::IsReading())
        std::copy_n(stored.begin(), std::min(stored.size(), N), elements);
}
} // namespace motrix

template <class T>
struct SerializeTraits<motrix::ConstantArrayRef<T>> : SerializeTraitsForArray<motrix::ConstantArrayRef<T>, T>
{
    static constexpr bool kContiguous = true;
    static const char* GetTypeString(const void* = nullptr) { return "vector"; }
    template <class TransferFunction>
    static void Transfer(motrix::ConstantArrayRef<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
    static bool Resize(motrix::ConstantArrayRef<T>& data, size_t count, MemLabelId)
    {
        return data.Resize(count);
    }
    static T* ElementData(motrix::ConstantArrayRef<T>& data) { return data.begin(); }
};
