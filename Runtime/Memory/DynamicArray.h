#pragma once
// dynamic_array: the engine's growable array. Its storage is allocated under the memory label given
// at construction (kMemDynamicArray by default), and it can wrap memory it does not own (a buffer
// inside a loaded file, a stack array) without copying until it has to grow.
//
//   dynamic_array<Vector3f> points(kMemGeometry);
//   points.push_back(p);                      // grows 1, 2, 4, 8, ... elements
//   points.assign_external(buffer, buffer + count);   // wraps; never frees or resizes `buffer`
//
// Sizes and capacities are 32-bit: at most kMaxSize (2^31 - 1) elements, because bit 31 of the
// capacity word marks external storage. Growth that cannot be had is logged as an error and leaves
// the array as it was. Operations that size the array from a count (reserve, resize_*, assign,
// assign_external, shrink_to_fit) then return false, so that readers of outside data can refuse a
// bad count; operations that return an element, an iterator or the array (push_back, emplace_back,
// insert, copies) throw std::length_error (over kMaxSize) or std::bad_alloc (no memory).
//
// Elements may be any movable type; only trivially copyable types may use resize_uninitialized and
// external storage, and they are moved with memcpy/realloc. Not thread-safe.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include "Runtime/Memory/Memory.h"

namespace DynamicArrayInternal
{
enum class GrowStatus
{
    kOk,
    kTooLarge,
    kOutOfMemory,
};

constexpr uint32_t kExternalBit = 0x80000000u;
constexpr size_t kMaxElements = 0x7FFFFFFF;

// Capacity to reserve so that `required` elements fit, doubling the current capacity (1 from an
// empty array) and never exceeding kMaxElements. `required` must not exceed kMaxElements.
inline size_t GrownCapacity(size_t current, size_t required)
{
    size_t doubled = current == 0 ? 1 : current * 2;
    if (doubled > kMaxElements)
        doubled = kMaxElements;
    return doubled > required ? doubled : required;
}

// Both log an error naming the request; the caller then refuses it.
void ReportTooLarge(size_t count, MemLabelId label);
void ReportOutOfMemory(size_t count, size_t elementSize, MemLabelId label);

// Throws the exception matching a failed growth (already logged).
[[noreturn]] void ThrowGrowthFailure(GrowStatus status);

inline bool RangesOverlap(const void* a, size_t aBytes, const void* b, size_t bBytes)
{
    uintptr_t a0 = reinterpret_cast<uintptr_t>(a), b0 = reinterpret_cast<uintptr_t>(b);
    return a0 < b0 + bBytes && b0 < a0 + aBytes;
}
} // namespace DynamicArrayInternal

template <class T> class dynamic_array
{
    static constexpr bool kTriviallyCopyable = std::is_trivially_copyable_v<T>;
    using GrowStatus = DynamicArrayInternal::GrowStatus;

public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    static constexpr size_t kMaxSize = DynamicArrayInternal::kMaxElements;
    // kMaxSize elements must be countable in bytes without overflowing size_t.
    static_assert(sizeof(T) <= SIZE_MAX / DynamicArrayInternal::kMaxElements, "element type too large");

    dynamic_array() noexcept : dynamic_array(kMemDynamicArray) {}
    explicit dynamic_array(MemLabelId label) noexcept
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
    }

    // The copy has the source's label and storage of its own, exactly as large as the elements.
    dynamic_array(const dynamic_array& other) : dynamic_array(other, other.m_Label) {}
    dynamic_array(const dynamic_array& other, MemLabelId label) : dynamic_array(label)
    {
        Require(SetCapacityExactly(other.m_Size));
        CopyConstruct(m_Data, other.m_Data, other.m_Size);
        m_Size = other.m_Size;
    }

    // Takes the storage (owned or external) and the label; `other` is left empty.
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    ~dynamic_array() { ReleaseStorage(); }

    // Copies the elements into this array's storage under this array's label.
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            Require(AssignRange(other.m_Data, other.m_Data + other.m_Size));
        return *this;
    }

    // Takes `other`'s storage when it was allocated under this array's label or is external.
    // Storage under another label is never adopted (a temporary-label block must not end up in a
    // long-lived array): the elements are moved into this array's own storage instead.
    dynamic_array& operator=(dynamic_array&& other)
    {
        if (this == &other)
            return *this;
        if (other.m_Label == m_Label || !other.owns_data())
        {
            ReleaseStorage();
            m_Data = other.m_Data;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
            return *this;
        }
        T* block = nullptr;
        if (other.m_Size != 0)
        {
            block = AllocateBlock(other.m_Size);
            if (block == nullptr)
                DynamicArrayInternal::ThrowGrowthFailure(GrowStatus::kOutOfMemory);
            try
            {
                Relocate(block, other.m_Data, other.m_Size);
            }
            catch (...)
            {
                FreeWithLabel(block, m_Label);
                throw;
            }
        }
        ReleaseStorage();
        m_Data = block;
        m_Size = m_Capacity = other.m_Size;
        other.m_Size = 0;
        return *this;
    }

    // --- Access ---
    T* data() noexcept { return m_Data; }
    const T* data() const noexcept { return m_Data; }
    size_t size() const noexcept { return m_Size; }
    size_t capacity() const noexcept { return m_Capacity & ~DynamicArrayInternal::kExternalBit; }
    bool empty() const noexcept { return m_Size == 0; }
    // False while the array wraps external memory (or has none).
    bool owns_data() const noexcept
    {
        return m_Data != nullptr && (m_Capacity & DynamicArrayInternal::kExternalBit) == 0;
    }
    MemLabelId get_memory_label() const noexcept { return m_Label; }

    T& operator[](size_t i) noexcept { return m_Data[i]; }
    const T& operator[](size_t i) const noexcept { return m_Data[i]; }
    T& front() noexcept { return m_Data[0]; }
    const T& front() const noexcept { return m_Data[0]; }
    T& back() noexcept { return m_Data[m_Size - 1]; }
    const T& back() const noexcept { return m_Data[m_Size - 1]; }

    iterator begin() noexcept { return m_Data; }
    iterator end() noexcept { return m_Data + m_Size; }
    const_iterator begin() const noexcept { return m_Data; }
    const_iterator end() const noexcept { return m_Data + m_Size; }
    const_iterator cbegin() const noexcept { return m_Data; }
    const_iterator cend() const noexcept { return m_Data + m_Size; }

    // --- Capacity ---

    // Makes room for n elements. External storage is never resized: the elements move to a new
    // block under the array's label and the array owns its storage from then on.
    bool reserve(size_t n) { return Grow(n, true) == GrowStatus::kOk; }

    // Releases capacity beyond the elements. External storage is left as it is.
    bool shrink_to_fit()
    {
        if (!owns_data() || capacity() == m_Size)
            return true;
        return SetCapacityExactly(m_Size) == GrowStatus::kOk;
    }

    // --- Sizing ---

    // Sets the size without initialising new elements. Growth reserves n when `exact`, otherwise
    // max(n, 2 x capacity).
    bool resize_uninitialized(size_t n, bool exact = false)
    {
        static_assert(kTriviallyCopyable, "resize_uninitialized leaves elements unconstructed");
        if (Grow(n, exact) != GrowStatus::kOk)
            return false;
        m_Size = static_cast<uint32_t>(n);
        return true;
    }

    // Sets the size with exact growth; new elements are copies of `value`.
    bool resize_initialized(size_t n, const T& value)
    {
        if (n <= m_Size)
        {
            DestroyTail(n);
            return true;
        }
        if (IsOwnElement(&value))
        {
            T copy(value);
            return resize_initialized(n, copy);
        }
        if (Grow(n, true) != GrowStatus::kOk)
            return false;
        for (size_t i = m_Size; i < n; ++i)
            new (m_Data + i) T(value);
        m_Size = static_cast<uint32_t>(n);
        return true;
    }

    // Sets the size with exact growth; new elements are value-initialised (zero for plain data).
    bool resize(size_t n)
    {
        if (n <= m_Size)
        {
            DestroyTail(n);
            return true;
        }
        if (Grow(n, true) != GrowStatus::kOk)
            return false;
        for (size_t i = m_Size; i < n; ++i)
            new (m_Data + i) T();
        m_Size = static_cast<uint32_t>(n);
        return true;
    }

    // Replaces the elements with copies of [first, last), growing exactly when needed. The range may
    // lie inside this array.
    bool assign(const T* first, const T* last) { return AssignRange(first, last) == GrowStatus::kOk; }

    // Wraps `count` elements (or `size` elements in room for `capacity`) of memory this array does
    // not own; the array's own storage is released first. The memory must outlive the wrapping and
    // is never freed or resized; growing past `capacity` copies the elements into owned storage.
    bool assign_external(T* first, T* last)
    {
        return assign_external(first, size_t(last - first), size_t(last - first));
    }
    bool assign_external(T* external, size_t size, size_t capacity)
    {
        static_assert(kTriviallyCopyable, "external storage holds plain data only");
        if (capacity > kMaxSize || size > capacity)
        {
            DynamicArrayInternal::ReportTooLarge(capacity > kMaxSize ? capacity : size, m_Label);
            return false;
        }
        ReleaseStorage();
        m_Data = external;
        m_Size = static_cast<uint32_t>(size);
        m_Capacity = static_cast<uint32_t>(capacity) | DynamicArrayInternal::kExternalBit;
        return true;
    }

    // --- Modifiers ---

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    // Appends an element built from `args`, which may refer to elements of this array (they stay
    // valid until the new element is built, also when the storage moves).
    template <class... Args> T& emplace_back(Args&&... args)
    {
        if (m_Size < capacity())
        {
            new (m_Data + m_Size) T(std::forward<Args>(args)...);
            return m_Data[m_Size++];
        }
        return EmplaceBackGrowing(std::forward<Args>(args)...);
    }

    void pop_back() noexcept
    {
        --m_Size;
        m_Data[m_Size].~T();
    }

    template <class... Args> iterator emplace(const_iterator position, Args&&... args)
    {
        size_t index = size_t(position - m_Data);
        if (index == m_Size)
        {
            emplace_back(std::forward<Args>(args)...);
            return m_Data + index;
        }
        // Built first: the arguments may refer to elements that are about to move.
        T value(std::forward<Args>(args)...);
        Require(Grow(size_t(m_Size) + 1, false));
        OpenGap(index, 1);
        new (m_Data + index) T(std::move(value));
        return m_Data + index;
    }
    iterator insert(const_iterator position, const T& value) { return emplace(position, value); }
    iterator insert(const_iterator position, T&& value) { return emplace(position, std::move(value)); }

    // Inserts `count` copies of `value` (which may be an element of this array) before `position`.
    iterator insert(const_iterator position, size_t count, const T& value)
    {
        size_t index = size_t(position - m_Data);
        if (count == 0)
            return m_Data + index;
        if (IsOwnElement(&value))
        {
            T copy(value);
            return insert(m_Data + index, count, copy);
        }
        Require(GrowBy(count));
        OpenGap(index, count);
        for (size_t i = 0; i < count; ++i)
            new (m_Data + index + i) T(value);
        return m_Data + index;
    }

    // Inserts copies of [first, last) before `position`; the range may lie inside this array.
    iterator insert(const_iterator position, const T* first, const T* last)
    {
        size_t index = size_t(position - m_Data);
        size_t count = size_t(last - first);
        if (count == 0)
            return m_Data + index;
        if (OverlapsStorage(first, count))
        {
            dynamic_array copy(kMemTempAlloc);
            Require(copy.AssignRange(first, last));
            return insert(m_Data + index, copy.begin(), copy.end());
        }
        Require(GrowBy(count));
        OpenGap(index, count);
        CopyConstruct(m_Data + index, first, count);
        return m_Data + index;
    }

    // Removes elements keeping the order of the rest; returns the position after the removed ones.
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        size_t index = size_t(first - m_Data);
        size_t count = size_t(last - first);
        if (count == 0)
            return m_Data + index;
        if constexpr (kTriviallyCopyable)
        {
            std::memmove(static_cast<void*>(m_Data + index), m_Data + index + count,
                         (m_Size - index - count) * sizeof(T));
            m_Size -= static_cast<uint32_t>(count);
        }
        else
        {
            for (size_t i = index; i + count < m_Size; ++i)
                m_Data[i] = std::move(m_Data[i + count]);
            DestroyTail(m_Size - count);
        }
        return m_Data + index;
    }

    // Destroys the elements and keeps the storage.
    void clear() noexcept { DestroyTail(0); }

    // Destroys the elements and frees owned storage (external storage is only let go).
    void clear_dealloc() noexcept
    {
        ReleaseStorage();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    // Exchanges everything, labels included: each storage stays with the label it was allocated under.
    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    void Require(GrowStatus status)
    {
        if (status != GrowStatus::kOk)
            DynamicArrayInternal::ThrowGrowthFailure(status);
    }

    bool IsOwnElement(const T* p) const { return OverlapsStorage(p, 1); }
    bool OverlapsStorage(const T* p, size_t count) const
    {
        return m_Data != nullptr &&
               DynamicArrayInternal::RangesOverlap(p, count * sizeof(T), m_Data, capacity() * sizeof(T));
    }

    // Makes the capacity at least n: exactly n, or max(n, 2 x capacity) when not `exact`.
    GrowStatus Grow(size_t n, bool exact)
    {
        if (n <= capacity())
            return GrowStatus::kOk;
        if (n > kMaxSize)
        {
            DynamicArrayInternal::ReportTooLarge(n, m_Label);
            return GrowStatus::kTooLarge;
        }
        return SetCapacityExactly(exact ? n : DynamicArrayInternal::GrownCapacity(capacity(), n));
    }

    GrowStatus GrowBy(size_t count)
    {
        if (count > kMaxSize - m_Size)
        {
            DynamicArrayInternal::ReportTooLarge(count > kMaxSize ? count : m_Size + count, m_Label);
            return GrowStatus::kTooLarge;
        }
        return Grow(m_Size + count, false);
    }

    T* AllocateBlock(size_t n)
    {
        void* block =
            AllocateWithLabel(n * sizeof(T), alignof(T), m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (block == nullptr)
            DynamicArrayInternal::ReportOutOfMemory(n, sizeof(T), m_Label);
        return static_cast<T*>(block);
    }

    // Moves the elements to storage of exactly n (>= size) elements, owned by this array. On failure
    // the array is unchanged.
    GrowStatus SetCapacityExactly(size_t n)
    {
        if (n > kMaxSize)
        {
            DynamicArrayInternal::ReportTooLarge(n, m_Label);
            return GrowStatus::kTooLarge;
        }
        if (n == 0)
        {
            clear_dealloc();
            return GrowStatus::kOk;
        }
        T* block;
        if constexpr (kTriviallyCopyable)
        {
            if (owns_data())
            {
                block = static_cast<T*>(ReallocateWithLabel(m_Data, n * sizeof(T), alignof(T), m_Label,
                                                            kAllocateOptionNone, __FILE__, __LINE__));
                if (block == nullptr)
                {
                    DynamicArrayInternal::ReportOutOfMemory(n, sizeof(T), m_Label);
                    return GrowStatus::kOutOfMemory;
                }
            }
            else
            {
                block = AllocateBlock(n);
                if (block == nullptr)
                    return GrowStatus::kOutOfMemory;
                if (m_Size != 0)
                    std::memcpy(static_cast<void*>(block), m_Data, m_Size * sizeof(T));
            }
        }
        else
        {
            block = AllocateBlock(n);
            if (block == nullptr)
                return GrowStatus::kOutOfMemory;
            Relocate(block, m_Data, m_Size);
            if (owns_data())
                FreeWithLabel(m_Data, m_Label);
        }
        m_Data = block;
        m_Capacity = static_cast<uint32_t>(n);
        return GrowStatus::kOk;
    }

    template <class... Args> T& EmplaceBackGrowing(Args&&... args)
    {
        if (m_Size >= kMaxSize)
        {
            DynamicArrayInternal::ReportTooLarge(size_t(m_Size) + 1, m_Label);
            DynamicArrayInternal::ThrowGrowthFailure(GrowStatus::kTooLarge);
        }
        size_t newCapacity = DynamicArrayInternal::GrownCapacity(capacity(), size_t(m_Size) + 1);
        if constexpr (kTriviallyCopyable)
        {
            T value(std::forward<Args>(args)...);
            Require(SetCapacityExactly(newCapacity));
            new (m_Data + m_Size) T(value);
        }
        else
        {
            // The new element is built in the new block while the old elements (which the arguments
            // may refer to) are still in place.
            T* block = AllocateBlock(newCapacity);
            if (block == nullptr)
                DynamicArrayInternal::ThrowGrowthFailure(GrowStatus::kOutOfMemory);
            try
            {
                new (block + m_Size) T(std::forward<Args>(args)...);
            }
            catch (...)
            {
                FreeWithLabel(block, m_Label);
                throw;
            }
            try
            {
                Relocate(block, m_Data, m_Size);
            }
            catch (...)
            {
                block[m_Size].~T();
                FreeWithLabel(block, m_Label);
                throw;
            }
            if (owns_data())
                FreeWithLabel(m_Data, m_Label);
            m_Data = block;
            m_Capacity = static_cast<uint32_t>(newCapacity);
        }
        return m_Data[m_Size++];
    }

    // Builds n elements at `to` from those at `from` and destroys those at `from`. Moves when moving
    // cannot throw; otherwise copies, so that a throw leaves `from` intact and `to` empty.
    static void Relocate(T* to, T* from, size_t n)
    {
        if constexpr (std::is_nothrow_move_constructible_v<T> || !std::is_copy_constructible_v<T>)
        {
            for (size_t i = 0; i < n; ++i)
                new (to + i) T(std::move(from[i]));
        }
        else
        {
            CopyConstruct(to, from, n);
        }
        for (size_t i = 0; i < n; ++i)
            from[i].~T();
    }

    // Copy-constructs n elements into raw storage; on a throw the ones built are destroyed.
    static void CopyConstruct(T* to, const T* from, size_t n)
    {
        if constexpr (kTriviallyCopyable)
        {
            if (n != 0)
                std::memcpy(static_cast<void*>(to), from, n * sizeof(T));
        }
        else
        {
            size_t built = 0;
            try
            {
                for (; built < n; ++built)
                    new (to + built) T(from[built]);
            }
            catch (...)
            {
                while (built > 0)
                    to[--built].~T();
                throw;
            }
        }
    }

    // With room for `count` more elements, shifts [index, size) right by `count`. The gap is left
    // unconstructed and the size already counts it.
    void OpenGap(size_t index, size_t count)
    {
        size_t tail = m_Size - index;
        if constexpr (kTriviallyCopyable)
        {
            std::memmove(static_cast<void*>(m_Data + index + count), m_Data + index, tail * sizeof(T));
        }
        else
        {
            // Shift from the back: elements landing beyond the old end are constructed, the others
            // assigned; then the gap's elements that were constructed are destroyed.
            for (size_t i = tail; i-- > 0;)
            {
                size_t to = index + count + i;
                if (to >= m_Size)
                    new (m_Data + to) T(std::move(m_Data[index + i]));
                else
                    m_Data[to] = std::move(m_Data[index + i]);
            }
            size_t constructedEnd = m_Size < index + count ? m_Size : index + count;
            for (size_t i = index; i < constructedEnd; ++i)
                m_Data[i].~T();
        }
        m_Size += static_cast<uint32_t>(count);
    }

    void DestroyTail(size_t newSize) noexcept
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (size_t i = newSize; i < m_Size; ++i)
                m_Data[i].~T();
        }
        m_Size = static_cast<uint32_t>(newSize);
    }

    void ReleaseStorage() noexcept
    {
        DestroyTail(0);
        if (owns_data())
            FreeWithLabel(m_Data, m_Label);
    }

    // Replaces the elements with copies of [first, last); on failure the array is unchanged.
    GrowStatus AssignRange(const T* first, const T* last)
    {
        size_t count = size_t(last - first);
        if (count > kMaxSize)
        {
            DynamicArrayInternal::ReportTooLarge(count, m_Label);
            return GrowStatus::kTooLarge;
        }
        if (count != 0 && OverlapsStorage(first, count))
        {
            // A range inside the array is never longer than the elements and storage need not grow.
            if constexpr (kTriviallyCopyable)
            {
                std::memmove(static_cast<void*>(m_Data), first, count * sizeof(T));
                m_Size = static_cast<uint32_t>(count);
                return GrowStatus::kOk;
            }
            else
            {
                dynamic_array copy(kMemTempAlloc);
                GrowStatus status = copy.AssignRange(first, last);
                return status == GrowStatus::kOk ? AssignRange(copy.begin(), copy.end()) : status;
            }
        }
        if (count > capacity())
        {
            // The old elements are not needed: build the new ones in a block of exactly `count`
            // and only then let the old storage go.
            T* block = AllocateBlock(count);
            if (block == nullptr)
                return GrowStatus::kOutOfMemory;
            try
            {
                CopyConstruct(block, first, count);
            }
            catch (...)
            {
                FreeWithLabel(block, m_Label);
                throw;
            }
            ReleaseStorage();
            m_Data = block;
            m_Size = m_Capacity = static_cast<uint32_t>(count);
            return GrowStatus::kOk;
        }
        DestroyTail(0);
        CopyConstruct(m_Data, first, count);
        m_Size = static_cast<uint32_t>(count);
        return GrowStatus::kOk;
    }

    T* m_Data;
    MemLabelId m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity; // bit 31: external storage, not owned
};
