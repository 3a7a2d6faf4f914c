#pragma once
// The kit's allocator: every object the kit or its user creates for the kit (update managers,
// systems, thread groups, GPU textures and their updaters) is allocated and freed through the
// installed allocator with a tag naming what it is. Without one installed the system heap serves.
// Install before the first kit object exists and remove after the last one is gone.
#include <cstddef>
#include <new>
#include <utility>

namespace gikit
{
class Allocator
{
public:
    virtual ~Allocator() = default;
    // Null when out of memory.
    virtual void* Allocate(size_t size, size_t alignment, const char* tag) = 0;
    virtual void Free(void* memory, const char* tag) = 0;
};

// Null restores the system heap.
void SetAllocator(Allocator* allocator);
// The installed allocator; null for the system heap.
Allocator* GetAllocator();
void* Allocate(size_t size, size_t alignment, const char* tag);
void Free(void* memory, const char* tag);

// Constructs a T in kit memory; null when the memory could not be had.
template <class T, class... Args> T* New(const char* tag, Args&&... args)
{
    void* memory = Allocate(sizeof(T), alignof(T), tag);
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}
// Runs the destructor and frees what New made.
template <class T> void Delete(T* object, const char* tag)
{
    if (object == nullptr)
        return;
    object->~T();
    Free(object, tag);
}
} // namespace gikit
