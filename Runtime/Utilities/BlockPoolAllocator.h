#pragma once
// A pool of fixed-size blocks carved from large chunks, for objects that are created and freed
// often. Freed blocks go on a free list (last in, first out) and are reused; chunks go back to the
// system only all at once (ReleaseAllChunks, destruction).
//
//   BlockPoolAllocator pool("Events", sizeof(Event), 16 * 1024, kMemPoolAlloc);
//   void* p = pool.AllocateBlock();   ... pool.Deallocate(p);
//
// Block sizes below one pointer are raised to one pointer (a free block holds the link to the
// next free block); chunk sizes are rounded up to whole pages and to at least one block. Blocks
// are placed back to back, so a block's alignment is that of the chunk plus a multiple of the
// block size. Not thread-safe: keep a pool to one thread or guard it with a lock of your own.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class BlockPoolAllocator
{
public:
    // On the 32-bit device the smallest block was one 4-byte pointer.
    static constexpr int32_t kMinBlockSize32Bit = 4;
    static constexpr int32_t kMinBlockSize = int32_t(sizeof(void*));
    static_assert(kMinBlockSize == 8, "64-bit host: a free-list link takes 8 bytes");
    static constexpr int32_t kChunkGranularity = 4096;

    // name: static text for messages. chunkSize in bytes.
    BlockPoolAllocator(const char* name, int32_t blockSize, int32_t chunkSize, MemLabelId label,
                       int32_t chunkAlignment = 16);
    ~BlockPoolAllocator();
    BlockPoolAllocator(const BlockPoolAllocator&) = delete;
    BlockPoolAllocator& operator=(const BlockPoolAllocator&) = delete;

    // A block for size bytes; null (logged) when size exceeds the block size or no chunk could be
    // added.
    void* Allocate(size_t size);
    void* AllocateBlock() { return Allocate(size_t(m_BlockSize)); }
    // Puts the block back on the free list; null is ignored. The block must come from this pool.
    void Deallocate(void* block);
    // Frees every chunk; every block handed out becomes invalid.
    void ReleaseAllChunks();

    // When false, an empty free list makes Allocate fail instead of adding a chunk.
    void SetMayGrow(bool mayGrow) { m_MayGrow = mayGrow; }

    int32_t GetBlockSize() const { return m_BlockSize; }
    int32_t GetChunkSize() const { return m_ChunkSize; }
    int32_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }
    const char* GetName() const { return m_Name; }

private:
    bool AddChunk();

    int32_t m_BlockSize;
    int32_t m_ChunkSize;
    int32_t m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeHead = nullptr;
    bool m_MayGrow = true;
    int32_t m_ChunkAlignment;
    MemLabelId m_Label;
    const char* m_Name;
};

// The process-wide list of pools owned by the runtime: the foundation's stop destroys every
// registered pool (DestroyRegisteredBlockPools), freeing it under kMemPoolAlloc. So register only
// pools allocated with SK_NEW(BlockPoolAllocator, kMemPoolAlloc). Main thread only.
void RegisterBlockPool(BlockPoolAllocator* pool);
void DestroyRegisteredBlockPools();
