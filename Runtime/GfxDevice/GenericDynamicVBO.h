#pragma once
// GenericDynamicVBO: the dynamic vertex buffer of a direct device over its own vertex and index
// buffers. Buffer mode 1 gives every chunk a buffer of its own, re-specified to the exact size;
// mode 2 appends chunks into large buffers (each chunk's vertices start at a multiple of its
// stride), growing a buffer to the next power of two of max(request, minimum size) and moving to
// the next buffer when a chunk does not fit. The buffers are kept and reused from the start every
// frame. Quad chunks on a device without quads are drawn as two triangles per quad.
//
// A chunk record lives for the frame its handle was made in; a handle kept into a later frame gets
// a new chunk when it is used again. Chunks may be held at the same time (sets of geometry jobs
// each hold one until they are ended): a chunk asked for while another one is still being written
// into the current buffer goes to the next buffer, so that no two held chunks share bytes and no
// buffer has two writes open.
//
// Thread rules: the thread that owns the device; GetChunk, ReleaseChunk and DrawChunk of one
// instance are never called concurrently (chunk ids come from the base's atomic counter).
#include <cstdint>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Memory/DynamicArray.h"

class GfxBuffer;
class GfxDevice;

class GenericDynamicVBO : public DynamicVBO
{
public:
    // mode 1 or 2; the minimum sizes apply to every buffer made.
    GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t minimumVertexBufferSize,
                      uint32_t minimumIndexBufferSize);
    // Deletes every buffer it made (the device must still be whole).
    ~GenericDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, uint32_t topology,
                  DynamicVBOChunkHandle& chunk) override;
    void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                   VertexDeclaration* declaration) override;
    // Ranges with indices and vertices counted within the chunk (the vertex range of an indexed
    // chunk as its base vertex).
    void DrawChunkRanges(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                         VertexDeclaration* declaration, const DrawBuffersRange* ranges,
                         int rangeCount) override;
    void NewFrame(int32_t frameIndex) override;

    int GetBufferMode() const { return m_Mode; }
    size_t GetVertexBufferCount() const { return m_VertexBuffers.size(); }
    size_t GetIndexBufferCount() const { return m_IndexBuffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t index) const { return m_VertexBuffers[index]; }
    GfxBuffer* GetIndexBuffer(size_t index) const { return m_IndexBuffers[index]; }

    struct ChunkRecord
    {
        int32_t id = -1;
        uint32_t frame = 0;
        bool indexed = false;
        uint32_t stride = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        int32_t topology = -1;
        GfxBuffer* vertexBuffer = nullptr;
        GfxBuffer* indexBuffer = nullptr;
        uint32_t vertexByteOffset = 0;
        uint32_t indexByteOffset = 0;
    };
    // The record of a handle of this frame (null when there is none).
    const ChunkRecord* FindChunkRecord(const DynamicVBOChunkHandle& chunk) const;

private:
    struct BufferSet
    {
        dynamic_array<GfxBuffer*>* buffers;
        uint32_t* writeOffset;
        int* current;
        uint32_t minimumSize;
        bool index;
        // The current buffer has a chunk's write open.
        bool* open;
    };
    bool IsValidHandle(const DynamicVBOChunkHandle& chunk) const;
    ChunkRecord* GetChunkRecord(const DynamicVBOChunkHandle& chunk, bool create);
    // A write pointer into the chosen buffer for `bytes` bytes at byte offset chosenOffset (null
    // when none can be had).
    void* AllocateMemory(BufferSet set, uint32_t bytes, uint32_t stride, GfxBuffer*& chosen,
                         uint32_t& chosenOffset);
    void* AllocateVertexMemory(uint32_t bytes, ChunkRecord& record);
    void* AllocateIndexMemory(uint32_t bytes, ChunkRecord& record);
    void CommitChunk(ChunkRecord& record, uint32_t vertexCount, uint32_t indexCount);
    // Ends a chunk's write into buffer (nothing for none).
    void CloseWrite(const dynamic_array<GfxBuffer*>& buffers, int current, uint32_t& writeOffset, bool& open,
                    GfxBuffer* buffer, uint32_t byteOffset, uint32_t bytesWritten);
    void DrawChunkInternal(const ChunkRecord& record, uint32_t channelMask, VertexDeclaration* declaration,
                           DrawBuffersRange* ranges, int rangeCount);

    GfxDevice& m_Device;
    int m_Mode;
    dynamic_array<GfxBuffer*> m_VertexBuffers;
    dynamic_array<GfxBuffer*> m_IndexBuffers;
    uint32_t m_VertexWriteOffset = 0;
    uint32_t m_IndexWriteOffset = 0;
    int m_CurrentVertexBuffer = -1;
    int m_CurrentIndexBuffer = -1;
    bool m_VertexWriteOpen = false;
    bool m_IndexWriteOpen = false;
    uint32_t m_MinimumVertexBufferSize;
    uint32_t m_MinimumIndexBufferSize;
    dynamic_array<ChunkRecord> m_Records;
    // The quad indices of the chunk being filled on a device without quads.
    dynamic_array<uint16_t> m_QuadScratch;
    bool m_LastChunkSucceeded = false;
};
