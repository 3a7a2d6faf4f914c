#pragma once
// The Metal device's texture records (MetalTextureRecord, GfxDeviceMetal.h) come from blocks of
// 255 records, so that registering a texture does not allocate once a block has room: each block
// keeps a free list of record indices (one byte each) and its free count; the pool remembers the
// block it last freed into and the block it last allocated from, where the next allocation looks
// first (in that order).
//
// Thread rules: the device's thread only.
#include <cstdint>
#include "Platform/Metal/MetalLayer.h"

// A texture registered under an engine texture id, with its sampling settings.
struct MetalTextureRecord
{
    mtl::TexturePtr texture;
    uint8_t filter = 0; // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrap = 0;   // 0 repeat, 1 clamp
    uint8_t anisotropy = 0;
    uint8_t flags = 0; // bit 0: has mips
};

class MetalTextureRecordPool
{
public:
    static constexpr int kRecordsPerBlock = 255;

    MetalTextureRecordPool() = default;
    ~MetalTextureRecordPool();
    MetalTextureRecordPool(const MetalTextureRecordPool&) = delete;
    MetalTextureRecordPool& operator=(const MetalTextureRecordPool&) = delete;

    // A record with default settings and no texture.
    MetalTextureRecord* Allocate();
    // Releases the record's texture and gives the record back; null and foreign pointers are
    // ignored.
    void Free(MetalTextureRecord* record);
    int GetBlockCount() const;
    int GetFreeCount() const;

private:
    struct Block;
    Block* FindBlock(const MetalTextureRecord* record) const;
    Block* m_First = nullptr;
    Block* m_LastAllocated = nullptr;
    Block* m_LastFreed = nullptr;
};
