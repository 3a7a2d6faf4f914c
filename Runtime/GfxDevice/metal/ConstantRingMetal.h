#pragma once
// The Metal device's constant ring: every draw reads its constant buffers from blocks inside a
// ring of 512 KiB buffers stamped with the frame that last used them. A buffer is written again
// only once the GPU has completed that frame; when the next entry is still in flight, a fresh
// entry is inserted in front of it (at most 64 entries). An entry that has no buffer yet is
// filled in place, so a GPU that keeps up never grows the ring past its first four entries. Every
// 60 frames the ring gives back a third of the entries that stayed free throughout.
//
// Thread rules: the device's thread only. The completed frame number it compares with is
// published by the GPU's completion handlers and read with acquire ordering.
#include <cstdint>
#include <vector>
#include "Platform/Metal/MetalLayer.h"

class ConstantRingMetal
{
public:
    static constexpr uint32_t kBufferSize = 0x80000;
    static constexpr int kMaxEntries = 64;
    static constexpr int kInitialEntries = 4;
    static constexpr int kStageRows = 6;
    static constexpr int kBindIndices = 31;
    static constexpr int kTrimWindow = 60;

    ConstantRingMetal();

    // The device the buffers come from; without one nothing is allocated.
    void SetDevice(mtl::Device* device) { m_Device = device; }
    void Reset();

    // Frame boundaries: StartFrame moves to the next entry the GPU has finished with; EndFrame
    // counts the free entries and trims every 60 frames.
    void StartFrame(int32_t frame, int32_t completedFrame);
    void EndFrame(int32_t completedFrame);

    // Block layout: BeginBlock starts the next block after the current one; Reserve places a
    // constant buffer of a stage at its bind index; EndLayout moves to a new entry when the block
    // would not fit.
    void BeginBlock();
    void Reserve(int stage, uint32_t size, int bindIndex);
    void EndLayout(int32_t frame, int32_t completedFrame);
    // After a draw: the next block starts as a copy of the current one.
    void CopyForward(int32_t frame, int32_t completedFrame);

    // Where a stage's constant buffer lives: the buffer and the byte offset inside it.
    const mtl::BufferPtr& GetCurrentBuffer() const;
    uint32_t GetOffset(int stage, int bindIndex) const;
    uint8_t* GetWritePointer(int stage, int bindIndex);

    int GetEntryCount() const { return int(m_Entries.size()); }
    int GetCurrentIndex() const { return m_Current; }
    uint32_t GetWriteOffset() const { return m_WriteOffset; }
    uint32_t GetBlockSize() const { return m_BlockSize; }
    uint32_t GetBuffersCreated() const { return m_BuffersCreated; }
    int GetTrimWindowFrames() const { return m_WindowFrames; }
    int GetTrimWindowMinimumFree() const { return m_MinimumFree; }
    // The buffer of an entry (tests): null while the entry has none.
    const mtl::BufferPtr& GetEntryBuffer(int index) const { return m_Entries[size_t(index)].buffer; }
    int32_t GetEntryFrame(int index) const { return m_Entries[size_t(index)].frame; }

private:
    struct Entry
    {
        mtl::BufferPtr buffer;
        int32_t frame = 0;
    };
    void Advance(int32_t frame, int32_t completedFrame);
    mtl::BufferPtr NewBuffer(int32_t frame);

    mtl::Device* m_Device = nullptr;
    std::vector<Entry> m_Entries;
    int m_Current = -1;
    uint32_t m_WriteOffset = 0;
    uint32_t m_BlockSize = 0;
    uint32_t m_SlotOffsets[kStageRows][kBindIndices] = {};
    int m_WindowFrames = 0;
    int m_MinimumFree = kMaxEntries;
    uint32_t m_BuffersCreated = 0;
};
