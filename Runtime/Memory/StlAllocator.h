#pragma once
// A standard allocator that allocates under a memory label, for std:: and sparsehash containers
// inside the engine. Allocation failure throws std::bad_alloc, as the containers expect.
//
//   std::vector<int, StlAllocator<int>> values;                        // label kMemSTL
//   google::dense_hash_map<K, V, H, E, StlAllocator<std::pair<const K, V>, kMemParticles>> map;
#include <cstddef>
#include <new>
#include "Runtime/Memory/Memory.h"

template <class T, MemLabelId Label = kMemSTL> class StlAllocator
{
public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    template <class U> struct rebind
    {
        using other = StlAllocator<U, Label>;
    };

    StlAllocator() = default;
    template <class U> StlAllocator(const StlAllocator<U, Label>&) {}

    T* allocate(size_t count)
    {
        if (count > max_size())
            throw std::bad_alloc();
        constexpr size_t alignment =
            alignof(T) > kDefaultMemoryAlignment ? alignof(T) : kDefaultMemoryAlignment;
        void* block = NewWithLabel(count * sizeof(T), Label, alignment, __FILE__, __LINE__);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { DeleteWithLabel(block, Label); }
    size_t max_size() const { return static_cast<size_t>(-1) / sizeof(T); }
    template <class U, class... A> void construct(U* p, A&&... args)
    {
        ::new (p) U(static_cast<A&&>(args)...);
    }
    template <class U> void destroy(U* p) { p->~U(); }

    friend bool operator==(const StlAllocator&, const StlAllocator&) { return true; }
    friend bool operator!=(const StlAllocator&, const StlAllocator&) { return false; }
};
