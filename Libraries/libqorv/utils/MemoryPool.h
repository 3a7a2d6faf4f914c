#pragma once
// A region allocator for records that live until their owner is discarded (the metadata
// caches use it). Blocks are 8-byte aligned and never freed one by one; destroying the pool
// frees every region. Not thread-safe: the owner serialises access.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/os/NonCopyable.h"

namespace qorv::utils
{
class MemoryPool : NonCopyable
{
public:
    static constexpr uint32_t kDefaultRegionSize = 16384;

    MemoryPool();
    // A pool whose first region holds about initialSize bytes (rounded up to 4096; below
    // 20480 the default region size is used).
    explicit MemoryPool(size_t initialSize);
    ~MemoryPool();

    // Null when the size cannot be served (above 4 GiB, or the allocation table refused).
    void* Allocate(size_t size);
    void* Calloc(size_t count, size_t size);

    // For diagnostics and tests.
    size_t RegionCount() const { return m_RegionCount; }
    uint32_t NewestRegionSize() const;

private:
    struct Region;
    static uint32_t RegionSizeFor(size_t bytes);
    Region* AddRegion(uint32_t size);

    Region* m_First = nullptr;
    Region* m_Newest = nullptr;
    size_t m_RegionCount = 0;
};
} // namespace qorv::utils
