/*
 * Sends each allocation and free to the installed allocator, or to the system heap when there is
 * none; the choice is made anew at each call, so a block must be freed under the allocator that
 * made it.
 */
#include "Platform/GIKit/KitAllocator.h"
#include <atomic>
#include <cstdlib>

namespace gikit
{
namespace
{
std::atomic<Allocator*> g_Allocator{nullptr};
}

void SetAllocator(Allocator* allocator)
{
    g_Allocator.store(allocator, std::memory_order_release);
}

Allocator* GetAllocator()
{
    return g_Allocator.load(std::memory_order_acquire);
}

void* Allocate(size_t size, size_t alignment, const char* tag)
{
    if (Allocator* allocator = g_Allocator.load(std::memory_order_acquire))
        return allocator->Allocate(size, alignment, tag);
    const size_t align = alignment < sizeof(void*) ? sizeof(void*) : alignment;
    // std::aligned_alloc wants a multiple of the alignment: 20 bytes at 8 become 24, and 0 bytes
    // become 8.
    const size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void Free(void* memory, const char* tag)
{
    if (memory == nullptr)
        return;
    if (Allocator* allocator = g_Allocator.load(std::memory_order_acquire))
        allocator->Free(memory, tag);
    else
        std::free(memory);
}
} // namespace gikit
