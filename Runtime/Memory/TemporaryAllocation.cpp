// Stand-in until the memory manager lands: plain aligned system allocations.
#include "Runtime/Memory/Memory.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

void* AllocateWithLabel(size_t size, size_t alignment, MemLabelId, uint32_t, const char*, int)
{
    // posix_memalign takes only powers of two that are multiples of the pointer size, so small
    // requests such as 1 or 4 are raised to 16.
    if (alignment < 16) alignment = 16;
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size ? size : 1) != 0) return nullptr;
    return p;
}
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId label, uint32_t o, const char* f, int l)
{
    if (!ptr) return AllocateWithLabel(size, alignment, label, o, f, l);
    if (size == 0) { free(ptr); return nullptr; }
    void* n = AllocateWithLabel(size, alignment, label, o, f, l);
    // On failure the old block is neither copied nor freed, so the caller still owns it.
    if (!n) return nullptr;
    // The usable size can exceed what was requested; it only bounds the copy.
    size_t old = malloc_usable_size(ptr);
    memcpy(n, ptr, old < size ? old : size);
    free(ptr);
    return n;
}
void FreeWithLabel(void* ptr, MemLabelId) { free(ptr); }
void* NewWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, 0, file, line);
}
void DeleteWithLabel(void* ptr, MemLabelId) { free(ptr); }
