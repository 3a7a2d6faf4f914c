#include "Libraries/libqorv/os/Memory.h"
#include <cstdlib>
#include <cstring>
#include "Runtime/Memory/Memory.h"

namespace qorv::os
{
namespace
{
void* DefaultAllocate(size_t size)
{
    return AllocateWithLabel(size, kDefaultMemoryAlignment, kMemCil, kAllocateMayFail, __FILE__, __LINE__);
}

void* DefaultAlignedAllocate(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, alignment, kMemCil, kAllocateMayFail, __FILE__, __LINE__);
}

void DefaultFree(void* block)
{
    if (block != nullptr)
        FreeWithLabel(block, kMemCil);
}

void* DefaultAllocateZeroed(size_t count, size_t size)
{
    void* block = DefaultAllocate(count * size);
    if (block != nullptr)
        memset(block, 0, count * size);
    return block;
}

void* DefaultReallocate(void* block, size_t size)
{
    return ReallocateWithLabel(block, size, kDefaultMemoryAlignment, kMemCil, kAllocateMayFail, __FILE__,
                               __LINE__);
}

void* DefaultAlignedReallocate(void* block, size_t size, size_t alignment)
{
    return ReallocateWithLabel(block, size, alignment, kMemCil, kAllocateMayFail, __FILE__, __LINE__);
}

QorvMemoryCallbacks g_Callbacks = {
    DefaultAllocate,   DefaultAlignedAllocate,  DefaultFree, DefaultFree, DefaultAllocateZeroed,
    DefaultReallocate, DefaultAlignedReallocate};
} // namespace

void* Memory::Allocate(size_t size)
{
    return g_Callbacks.allocate(size);
}

void* Memory::AlignedAllocate(size_t size, size_t alignment)
{
    return g_Callbacks.alignedAllocate(size, alignment);
}

void Memory::Free(void* block)
{
    g_Callbacks.free(block);
}

void Memory::AlignedFree(void* block)
{
    g_Callbacks.alignedFree(block);
}

void* Memory::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return g_Callbacks.allocateZeroed(count, size);
}

void* Memory::Reallocate(void* block, size_t size)
{
    return g_Callbacks.reallocate(block, size);
}

void* Memory::AlignedReallocate(void* block, size_t size, size_t alignment)
{
    return g_Callbacks.alignedReallocate(block, size, alignment);
}

void Memory::SetMemoryCallbacks(const QorvMemoryCallbacks& callbacks)
{
    if (callbacks.allocate)
        g_Callbacks.allocate = callbacks.allocate;
    if (callbacks.alignedAllocate)
        g_Callbacks.alignedAllocate = callbacks.alignedAllocate;
    if (callbacks.free)
        g_Callbacks.free = callbacks.free;
    if (callbacks.alignedFree)
        g_Callbacks.alignedFree = callbacks.alignedFree;
    if (callbacks.allocateZeroed)
        g_Callbacks.allocateZeroed = callbacks.allocateZeroed;
    if (callbacks.reallocate)
        g_Callbacks.reallocate = callbacks.reallocate;
    if (callbacks.alignedReallocate)
        g_Callbacks.alignedReallocate = callbacks.alignedReallocate;
}

QorvMemoryCallbacks Memory::DefaultCallbacks()
{
    return {DefaultAllocate,   DefaultAlignedAllocate,  DefaultFree, DefaultFree, DefaultAllocateZeroed,
            DefaultReallocate, DefaultAlignedReallocate};
}

void* Memory::MarshalAllocate(size_t size)
{
    return malloc(size);
}

void Memory::MarshalFree(void* block)
{
    free(block);
}
} // namespace qorv::os
