#pragma once
// A standard allocator over the runtime's allocation table (qorv::os::Memory, the Cil memory
// label), for the containers behind the runtime's caches. Allocation failure throws
// std::bad_alloc, as the containers expect.
#include <cstddef>
#include <new>
#include "Libraries/libqorv/os/Memory.h"

namespace qorv::utils
{
template <class T> class RuntimeAllocator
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
        using other = RuntimeAllocator<U>;
    };

    RuntimeAllocator() = default;
    template <class U> RuntimeAllocator(const RuntimeAllocator<U>&) {}

    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* block = qorv::os::Memory::Allocate(count * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { qorv::os::Memory::Free(block); }
    // sparsehash's allocator interface: a reallocation that may move the block.
    T* reallocate(T* block, size_t count)
    {
        void* moved = qorv::os::Memory::Reallocate(block, count * sizeof(T));
        if (moved == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(moved);
    }
    size_t max_size() const { return static_cast<size_t>(-1) / sizeof(T); }
    template <class U, class... A> void construct(U* p, A&&... args) { new (p) U(static_cast<A&&>(args)...); }
    template <class U> void destroy(U* p) { p->~U(); }
    T* address(T& x) const { return &x; }
    const T* address(const T& x) const { return &x; }

    friend bool operator==(const RuntimeAllocator&, const RuntimeAllocator&) { return true; }
    friend bool operator!=(const RuntimeAllocator&, const RuntimeAllocator&) { return false; }
};
} // namespace qorv::utils
