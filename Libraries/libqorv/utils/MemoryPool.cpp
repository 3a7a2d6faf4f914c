#include "Libraries/libqorv/utils/MemoryPool.h"
#include <cstring>
#include "Libraries/libqorv/os/Memory.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::utils
{
struct MemoryPool::Region
{
    uint8_t* buffer;
    uint8_t* position;
    uint32_t size;
    uint32_t remaining;
    Region* next;
};

namespace
{
constexpr size_t kRegionGranularity = 4096;
constexpr size_t kSmallestRoundedRegion = 20480; // rounded sizes below this use the default size
constexpr size_t kBlockAlignment = 8;
constexpr size_t kLargestRegion = UINT32_MAX & ~(kRegionGranularity - 1);
} // namespace

MemoryPool::MemoryPool()
{
    AddRegion(kDefaultRegionSize);
}

MemoryPool::MemoryPool(size_t initialSize)
{
    AddRegion(RegionSizeFor(initialSize));
}

MemoryPool::~MemoryPool()
{
    Region* region = m_First;
    while (region != nullptr)
    {
        Region* next = region->next;
        qorv::os::Memory::Free(region->buffer);
        qorv::os::Memory::Free(region);
        region = next;
    }
}

uint32_t MemoryPool::RegionSizeFor(size_t bytes)
{
    if (bytes > kLargestRegion)
        return 0;
    size_t rounded = (bytes + kRegionGranularity - 1) & ~(kRegionGranularity - 1);
    if (rounded < kSmallestRoundedRegion)
        return kDefaultRegionSize;
    return static_cast<uint32_t>(rounded);
}

MemoryPool::Region* MemoryPool::AddRegion(uint32_t size)
{
    if (size == 0)
        return nullptr;
    Region* region = static_cast<Region*>(qorv::os::Memory::Allocate(sizeof(Region)));
    uint8_t* buffer = static_cast<uint8_t*>(qorv::os::Memory::Allocate(size));
    if (region == nullptr || buffer == nullptr)
    {
        qorv::os::Memory::Free(buffer);
        qorv::os::Memory::Free(region);
        SK_LOG_ERROR("Memory pool: could not allocate a region");
        return nullptr;
    }
    *region = Region{buffer, buffer, size, size, nullptr};
    if (m_Newest != nullptr)
        m_Newest->next = region;
    else
        m_First = region;
    m_Newest = region;
    ++m_RegionCount;
    return region;
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > kLargestRegion)
        return nullptr;
    size_t rounded = (size + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    Region* region = m_Newest;
    if (region == nullptr || region->remaining < rounded)
    {
        region = AddRegion(RegionSizeFor(rounded));
        if (region == nullptr)
            return nullptr;
    }
    void* block = region->position;
    region->position += rounded;
    region->remaining -= static_cast<uint32_t>(rounded);
    return block;
}

void* MemoryPool::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    void* block = Allocate(count * size);
    if (block != nullptr)
        memset(block, 0, count * size);
    return block;
}

uint32_t MemoryPool::NewestRegionSize() const
{
    return m_Newest != nullptr ? m_Newest->size : 0;
}
} // namespace qorv::utils
