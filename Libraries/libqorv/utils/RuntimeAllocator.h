#pragma once
// A standard allocator over the runtime's allocation table (qorv::os::Memory, the Cil memory
// label), for the containers behind the runtime's caches. Allocation failure throws
// std::bad_alloc, as the containers expect.
#include <cstddef>
#include "Libraries/libqorv/os/Memory.h"
#include "Runtime/Memory/StlAllocator.h"

namespace qorv::utils
{
// The table's blocks are aligned for every type the caches hold, so the alignment is not passed on.
struct RuntimeMemory
{
    static void* Allocate(size_t bytes, size_t) { return qorv::os::Memory::Allocate(bytes); }
    static void Free(void* block) { qorv::os::Memory::Free(block); }
    static void* Reallocate(void* block, size_t bytes) { return qorv::os::Memory::Reallocate(block, bytes); }
};

template <class T> using RuntimeAllocator = StandardAllocator<T, RuntimeMemory>;
} // namespace qorv::utils
