#pragma once
// The runtime's own native allocations go through one replaceable table of seven functions.
// The defaults allocate through the engine's memory manager under the Cil label. Buffers that
// platform-invoke marshalling hands to native code use the system allocator directly instead,
// because native code may release them with free().
#include <cstddef>

namespace qorv::os
{
struct QorvMemoryCallbacks
{
    void* (*allocate)(size_t size);
    void* (*alignedAllocate)(size_t size, size_t alignment);
    void (*free)(void* block);
    void (*alignedFree)(void* block);
    void* (*allocateZeroed)(size_t count, size_t size);
    void* (*reallocate)(void* block, size_t size);
    void* (*alignedReallocate)(void* block, size_t size, size_t alignment);
};

class Memory
{
public:
    static void* Allocate(size_t size);
    static void* AlignedAllocate(size_t size, size_t alignment);
    static void Free(void* block);
    static void AlignedFree(void* block);
    // Null when count × size overflows.
    static void* Calloc(size_t count, size_t size);
    static void* Reallocate(void* block, size_t size);
    static void* AlignedReallocate(void* block, size_t size, size_t alignment);

    // Replaces the table. Call it before the runtime allocates anything: a block must be
    // released by the table that allocated it. A null entry keeps the current function.
    static void SetMemoryCallbacks(const QorvMemoryCallbacks& callbacks);
    static QorvMemoryCallbacks DefaultCallbacks();

    // Platform-invoke marshalling buffers: the system allocator, never the table.
    static void* MarshalAllocate(size_t size);
    static void MarshalFree(void* block);
};
} // namespace qorv::os
