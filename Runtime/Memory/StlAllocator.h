#pragma once
// The std:: allocator interface over a memory source, for std:: and sparsehash containers:
//
//   std::vector<int, StlAllocator<int>> values;                        // label kMemSTL
//   google::dense_hash_map<K, V, H, E, StlAllocator<std::pair<const K, V>, kMemParticles>> map;
//
// StandardAllocator<T, Source> does the typing; Source is a class with static
// `void* Allocate(size_t bytes, size_t alignment)` and `void Free(void* block)`, and
// `void* Reallocate(void* block, size_t bytes)` when a container calls `reallocate`. A source
// returns null when it has no memory; the allocator then throws std::bad_alloc, as the containers
// expect. All allocators of one source compare equal (sources are stateless).
#include <cstddef>
#include <new>
#include "Runtime/Memory/Memory.h"

template <class T, class Source> class StandardAllocator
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
        using other = StandardAllocator<U, Source>;
    };

    StandardAllocator() = default;
    template <class U> StandardAllocator(const StandardAllocator<U, Source>&) {}

    T* allocate(size_t count)
    {
        if (count > max_size())
            throw std::bad_alloc();
        constexpr size_t alignment =
            alignof(T) > kDefaultMemoryAlignment ? alignof(T) : kDefaultMemoryAlignment;
        void* block = Source::Allocate(count * sizeof(T), alignment);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { Source::Free(block); }
    // sparsehash's allocator interface: a reallocation that may move the block.
    T* reallocate(T* block, size_t count)
    {
        if (count > max_size())
            throw std::bad_alloc();
        void* moved = Source::Reallocate(block, count * sizeof(T));
        if (moved == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(moved);
    }
    size_t max_size() const { return static_cast<size_t>(-1) / sizeof(T); }
    template <class U, class... A> void construct(U* p, A&&... args)
    {
        ::new (p) U(static_cast<A&&>(args)...);
    }
    template <class U> void destroy(U* p) { p->~U(); }
    T* address(T& x) const { return &x; }
    const T* address(const T& x) const { return &x; }

    friend bool operator==(const StandardAllocator&, const StandardAllocator&) { return true; }
    friend bool operator!=(const StandardAllocator&, const StandardAllocator&) { return false; }
};

// The engine's memory under one label.
template <MemLabelId Label> struct LabelledMemory
{
    static void* Allocate(size_t bytes, size_t alignment)
    {
        return NewWithLabel(bytes, Label, alignment, __FILE__, __LINE__);
    }
    static void Free(void* block) { DeleteWithLabel(block, Label); }
    static void* Reallocate(void* block, size_t bytes)
    {
        return ReallocateWithLabel(block, bytes, kDefaultMemoryAlignment, Label, 0, __FILE__, __LINE__);
    }
};

template <class T, MemLabelId Label = kMemSTL> using StlAllocator = StandardAllocator<T, LabelledMemory<Label>>;
