#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include <cstring>
#include <new>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/Memory.h"

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name)
    : BaseAllocator(name), m_Blocks(nullptr), m_BlockSize(blockSize),
      m_MaxBlocks(maxBlocks > 256 ? 256 : maxBlocks)
{
    size_t bytes;
    if (m_MaxBlocks > 0 && !MulOverflows(size_t(m_MaxBlocks), sizeof(BlockEntry), bytes))
        m_Blocks = static_cast<BlockEntry*>(LowLevelAllocator::Malloc(bytes));
    if (m_Blocks == nullptr)
    {
        m_MaxBlocks = 0;
        return;
    }
    for (int i = 0; i < m_MaxBlocks; ++i)
    {
        new (&m_Blocks[i]) BlockEntry();
        m_Blocks[i].memory = nullptr;
    }
    Mutex::AutoLock lock(m_Mutex);
    SwitchBlock(-1);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Blocks == nullptr)
        return;
    for (int i = 0; i < m_BlockCount.load(); ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory);
    for (int i = 0; i < m_MaxBlocks; ++i)
        m_Blocks[i].~BlockEntry();
    LowLevelAllocator::Free(m_Blocks);
    m_Blocks = nullptr;
}

// Under the mutex: makes another block current; false (current -1) when none can be had.
bool ThreadsafeLinearAllocator::SwitchBlock(int from)
{
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (i != from && m_Blocks[i].live.load() == 0)
        {
            m_Blocks[i].used.store(0);
            m_CurrentBlock.store(i);
            return true;
        }
    }
    if (count < m_MaxBlocks)
    {
        uint8_t* memory = static_cast<uint8_t*>(LowLevelAllocator::Malloc(m_BlockSize));
        if (memory != nullptr)
        {
            m_Blocks[count].memory = memory;
            m_Blocks[count].used.store(0);
            m_Blocks[count].live.store(0);
            m_BlockCount.store(count + 1);
            m_CurrentBlock.store(count);
            return true;
        }
    }
    int expected = from;
    m_CurrentBlock.compare_exchange_strong(expected, -1);
    if (from == -1)
        m_CurrentBlock.store(-1);
    return false;
}

void* ThreadsafeLinearAllocator::WriteHeader(uint8_t* region, size_t size, size_t alignment, bool overflow,
                                             int blockIndex)
{
    uint8_t* p =
        reinterpret_cast<uint8_t*>(AlignUpPtr(reinterpret_cast<uintptr_t>(region) + kHeaderSize, alignment));
    SizeWord(p) = size;
    PlaceWord(p) =
        (uint64_t(p - region) << 9) | (overflow ? 0x100u : 0u) | uint64_t(overflow ? 0 : blockIndex);
    LabelWord(p) = -1;
    int frame = m_FrameIndex.load(std::memory_order_relaxed);
    StateWord(p).store((uint32_t(frame) << 28) | kLiveMagic, std::memory_order_relaxed);
    m_FrameCounters[frame].fetch_add(1);
    return p;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment < 16)
        alignment = 16;
    if (!IsPowerOfTwo(alignment))
        return nullptr;
    size_t need;
    if (AddOverflows(size, alignment + kHeaderSize - 1, need))
        return nullptr;
    if (need < m_BlockSize)
    {
        for (;;)
        {
            int index = m_CurrentBlock.load();
            if (index < 0)
                break;
            BlockEntry& e = m_Blocks[index];
            e.live.fetch_add(1);
            size_t newUsed = e.used.fetch_add(need) + need;
            if (newUsed <= m_BlockSize)
                return WriteHeader(e.memory + newUsed - need, size, alignment, false, index);
            e.live.fetch_sub(1);
            Mutex::AutoLock lock(m_Mutex);
            if (m_CurrentBlock.load() == index && !SwitchBlock(index))
                break;
        }
    }

    // Overflow: a region under label 3, with the list node in front.
    size_t regionSize;
    if (AddOverflows(need, kOverflowNodeSize, regionSize))
        return nullptr;
    m_OverflowCount.fetch_add(1);
    uint8_t* region =
        static_cast<uint8_t*>(AllocateWithLabel(regionSize, 16, kMemTempOverflow, 0, __FILE__, 177));
    if (region == nullptr)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    void* p = WriteHeader(region + kOverflowNodeSize, size, alignment, true, 0);
    PlaceWord(p) = (uint64_t(static_cast<uint8_t*>(p) - region) << 9) | 0x100u;
    OverflowNode* node = reinterpret_cast<OverflowNode*>(region);
    node->user = p;
    node->prev = nullptr;
    Mutex::AutoLock lock(m_Mutex);
    node->next = m_OverflowList;
    if (m_OverflowList)
        m_OverflowList->prev = node;
    m_OverflowList = node;
    return p;
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    uint32_t state = StateWord(ptr).load(std::memory_order_relaxed);
    if ((state & 0x0FFFFFFFu) != kLiveMagic ||
        !StateWord(ptr).compare_exchange_strong(state, (state & 0xF0000000u) | kFreedMagic))
    {
        m_InvalidPointers.fetch_add(1);
        LogMessage("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0,
                   __FILE__, 223, kLogModeError);
        return;
    }
    m_FrameCounters[state >> 28].fetch_sub(1);
    uint64_t place = PlaceWord(ptr);
    if (place & 0x100u)
    {
        uint8_t* region = static_cast<uint8_t*>(ptr) - (place >> 9);
        OverflowNode* node = reinterpret_cast<OverflowNode*>(region);
        {
            Mutex::AutoLock lock(m_Mutex);
            (node->prev ? node->prev->next : m_OverflowList) = node->next;
            if (node->next)
                node->next->prev = node->prev;
        }
        FreeWithLabel(region, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }
    int index = int(place & 0xFFu);
    BlockEntry& e = m_Blocks[index];
    if (e.live.fetch_sub(1) - 1 == 0 && m_CurrentBlock.load() == -1)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (e.live.load() == 0 && m_CurrentBlock.load() == -1)
        {
            e.used.store(0);
            m_CurrentBlock.store(index);
        }
    }
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    ReleasedBlockInfo info;
    return ptr == nullptr || TryDeallocateMeasured(ptr, info);
}

bool ThreadsafeLinearAllocator::TryDeallocateMeasured(void* ptr, ReleasedBlockInfo& info)
{
    if (ptr == nullptr || !Contains(ptr))
        return false;
    if ((StateWord(ptr).load(std::memory_order_relaxed) & 0x0FFFFFFFu) != kLiveMagic)
    {
        info.released = false; // a block address that is not a live allocation: refused and logged
        Deallocate(ptr);
        return true;
    }
    info.size = SizeWord(ptr);
    info.label = LabelWord(ptr);
    Deallocate(ptr);
    return true;
}

bool ThreadsafeLinearAllocator::InAnyBlock(const void* ptr) const
{
    const uint8_t* p = static_cast<const uint8_t*>(ptr);
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        if (p >= m_Blocks[i].memory && p < m_Blocks[i].memory + m_BlockSize)
            return true;
    return false;
}

bool ThreadsafeLinearAllocator::InOverflowList(const void* ptr) const
{
    if (m_OverflowCount.load() == 0)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    for (const OverflowNode* n = m_OverflowList; n != nullptr; n = n->next)
        if (n->user == ptr)
            return true;
    return false;
}

bool ThreadsafeLinearAllocator::IsOverflowAllocation(const void* ptr) const
{
    return InOverflowList(ptr);
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    return InAnyBlock(ptr) || InOverflowList(ptr);
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr) const
{
    return size_t(SizeWord(ptr));
}

MemLabelId ThreadsafeLinearAllocator::GetPtrLabel(const void* ptr) const
{
    return LabelWord(ptr);
}

void ThreadsafeLinearAllocator::SetPtrLabel(void* ptr, MemLabelId label)
{
    LabelWord(ptr) = label;
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (alignment < 16)
        alignment = 16;
    size_t stored = SizeWord(ptr);
    if (stored >= size && (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0)
        return ptr;
    void* p = Allocate(size, alignment);
    if (p == nullptr)
        return nullptr;
    std::memcpy(p, ptr, stored < size ? stored : size);
    LabelWord(p) = LabelWord(ptr);
    Deallocate(ptr);
    return p;
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        if (m_Blocks[i].live.load() > 0)
        {
            size_t used = m_Blocks[i].used.load();
            total += used < m_BlockSize ? used : m_BlockSize;
        }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return size_t(m_BlockCount.load()) * m_BlockSize;
}

size_t ThreadsafeLinearAllocator::GetNumberOfAllocations() const
{
    int64_t total = m_OverflowCount.load();
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        total += m_Blocks[i].live.load();
    return total > 0 ? size_t(total) : 0;
}

bool ThreadsafeLinearAllocator::HasLiveAllocations() const
{
    return GetNumberOfAllocations() != 0;
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    int next = (m_FrameIndex.load() + 1) & 3;
    if (m_FrameCounters[next].exchange(0) > 0)
    {
        m_OldWarnings.fetch_add(1);
        LogMessage("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not "
                   "allowed and "
                   "likely a leak",
                   0, __FILE__, 370, kLogModeWarning);
    }
    m_FrameIndex.store(next);
    if (cleanup)
    {
        int count = m_BlockCount.load();
        for (int i = 0; i < count; ++i)
            if (m_Blocks[i].live.load() > 0)
            {
                LogMessage(
                    "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will "
                    "impact performance",
                    0, __FILE__, 382, kLogModeWarning);
                break;
            }
    }
}
