#pragma once
// A standard-library allocator that takes single nodes of a node-based container from a
// BlockPoolAllocator the owner keeps alive longer than the container. Requests the pool cannot
// serve (arrays, nodes larger than its blocks or more strictly aligned, an exhausted pool) go to
// the heap under the pool's label.
//
//   BlockPoolAllocator m_Pool{"nodes", kNodeBlockSize, 32768, kMemPoolAlloc};   // declared first
//   std::multimap<K, V, std::less<K>, PoolNodeAllocator<std::pair<const K, V>>> m_Map{
//       PoolNodeAllocator<std::pair<const K, V>>(&m_Pool, kMemPoolAlloc)};
//
// Thread rules: those of the pool (one thread).
#include <cstddef>
#include <new>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"

template <class T> class PoolNodeAllocator
{
public:
    using value_type = T;

    PoolNodeAllocator(BlockPoolAllocator* pool, MemLabelId label) : m_Pool(pool), m_Label(label) {}
    template <class U>
    PoolNodeAllocator(const PoolNodeAllocator<U>& other) : m_Pool(other.m_Pool), m_Label(other.m_Label)
    {
    }

    T* allocate(size_t count)
    {
        if (FitsPool(count))
        {
            void* block = m_Pool->AllocateBlock();
            if (block == nullptr)
                throw std::bad_alloc();
            return static_cast<T*>(block);
        }
        return static_cast<T*>(
            AllocateWithLabel(count * sizeof(T), Alignment(), m_Label, 0, __FILE__, __LINE__));
    }

    void deallocate(T* pointer, size_t count)
    {
        if (FitsPool(count))
            m_Pool->Deallocate(pointer);
        else
            FreeWithLabel(pointer, m_Label);
    }

    template <class U> bool operator==(const PoolNodeAllocator<U>& other) const
    {
        return m_Pool == other.m_Pool;
    }
    template <class U> bool operator!=(const PoolNodeAllocator<U>& other) const
    {
        return m_Pool != other.m_Pool;
    }

    BlockPoolAllocator* m_Pool;
    MemLabelId m_Label;

private:
    static constexpr size_t Alignment()
    {
        return alignof(T) > kDefaultMemoryAlignment ? alignof(T) : kDefaultMemoryAlignment;
    }
    bool FitsPool(size_t count) const
    {
        // Blocks sit back to back, so a block size that is a multiple of the alignment keeps
        // every block aligned (chunks are at least 16-byte aligned).
        return m_Pool != nullptr && count == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()) &&
               alignof(T) <= 16 && size_t(m_Pool->GetBlockSize()) % alignof(T) == 0;
    }
};
