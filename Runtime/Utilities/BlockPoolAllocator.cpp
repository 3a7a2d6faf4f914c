#include "Runtime/Utilities/BlockPoolAllocator.h"
#include <cstring>
#include "Runtime/Logging/Check.h"

namespace
{
// A free block's first bytes hold the next free block; blocks need not be pointer-aligned.
inline void* NextFree(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}
inline void SetNextFree(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}

int32_t RoundUpToChunkGranularity(int64_t bytes)
{
    const int64_t g = BlockPoolAllocator::kChunkGranularity;
    const int64_t rounded = (bytes + g - 1) / g * g;
    const int64_t largest = int64_t(0x7FFFFFFF) / g * g;
    return int32_t(rounded > largest ? largest : rounded);
}
} // namespace

BlockPoolAllocator::BlockPoolAllocator(const char* name, int32_t blockSize, int32_t chunkSize,
                                       MemLabelId label, int32_t chunkAlignment)
    : m_Chunks(label), m_ChunkAlignment(chunkAlignment), m_Label(label), m_Name(name ? name : "")
{
    m_BlockSize = blockSize < kMinBlockSize ? kMinBlockSize : blockSize;
    // A chunk smaller than one block would hold no block at all and every Allocate would add an
    // empty chunk.
    const int64_t wanted = chunkSize < m_BlockSize ? m_BlockSize : chunkSize;
    m_ChunkSize = RoundUpToChunkGranularity(wanted);
    m_BlocksPerChunk = m_ChunkSize / m_BlockSize;
}

BlockPoolAllocator::~BlockPoolAllocator()
{
    ReleaseAllChunks();
}

void* BlockPoolAllocator::Allocate(size_t size)
{
    SK_REFUSE_IF(size > size_t(m_BlockSize), nullptr,
                 "requested larger amount than block size! requested: %d, blocksize: %d",
                 int(size > 0x7FFFFFFF ? 0x7FFFFFFF : size), int(m_BlockSize));
    if (m_FreeHead == nullptr && !AddChunk())
        return nullptr;
    void* block = m_FreeHead;
    m_FreeHead = NextFree(block);
    return block;
}

void BlockPoolAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    SetNextFree(block, m_FreeHead);
    m_FreeHead = block;
}

bool BlockPoolAllocator::AddChunk()
{
    if (!m_MayGrow)
        return false;
    // Room for the chunk pointer first, so that a failure cannot leak the chunk.
    if (m_Chunks.size() == m_Chunks.capacity() &&
        !m_Chunks.reserve(m_Chunks.size() < 4 ? 4 : m_Chunks.size() * 2))
        return false;
    char* chunk = static_cast<char*>(AllocateWithLabel(size_t(m_ChunkSize), size_t(m_ChunkAlignment), m_Label,
                                                       kAllocateMayFail, __FILE__, __LINE__));
    SK_REFUSE_IF(chunk == nullptr, false, "out of memory!");
    m_Chunks.push_back(chunk);
    // Blocks linked in address order; the last one points at the previous free head.
    for (int32_t i = 0; i + 1 < m_BlocksPerChunk; ++i)
        SetNextFree(chunk + size_t(i) * size_t(m_BlockSize), chunk + size_t(i + 1) * size_t(m_BlockSize));
    SetNextFree(chunk + size_t(m_BlocksPerChunk - 1) * size_t(m_BlockSize), m_FreeHead);
    m_FreeHead = chunk;
    return true;
}

void BlockPoolAllocator::ReleaseAllChunks()
{
    for (void* chunk : m_Chunks)
        FreeWithLabel(chunk, m_Label);
    m_Chunks.clear_dealloc();
    m_FreeHead = nullptr;
}

// ---- The runtime's list of pools ----

namespace
{
dynamic_array<BlockPoolAllocator*>* gBlockPools = nullptr;

void CreateBlockPoolList()
{
    if (gBlockPools == nullptr)
        gBlockPools = SK_NEW(dynamic_array<BlockPoolAllocator*>, kMemPoolAlloc)(kMemPoolAlloc);
}
} // namespace

void DestroyRegisteredBlockPools()
{
    if (gBlockPools == nullptr)
        return;
    for (BlockPoolAllocator* pool : *gBlockPools)
        SK_DELETE(pool, kMemPoolAlloc);
    SK_DELETE(gBlockPools, kMemPoolAlloc);
    gBlockPools = nullptr;
}

void RegisterBlockPool(BlockPoolAllocator* pool)
{
    if (pool == nullptr)
        return;
    // The list is made on demand: a pool may be registered before the foundation starts.
    CreateBlockPoolList();
    gBlockPools->push_back(pool);
}
