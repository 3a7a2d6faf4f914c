#pragma once
// The system heap (glibc's malloc; SystemHeapAllocator.h says why not mimalloc). The heap
// allocators are templates over a type with these three static operations so that tests can put
// a failing or counting heap underneath.
#include <cstdlib>

struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return std::malloc(size); }
    static void* Realloc(void* ptr, size_t size) { return std::realloc(ptr, size); }
    static void Free(void* ptr)
    {
        if (ptr != nullptr)
            std::free(ptr);
    }
};
