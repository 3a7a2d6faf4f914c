#pragma once
// DynamicVBO: the device's stream of per-frame geometry. Callers take a chunk (vertex and index
// memory for at most the counts they ask), fill it, release it with the counts they wrote, and
// draw it. GenericDynamicVBO (direct devices) backs chunks with device buffers; the client's
// threaded buffer records them for the render thread.
//
// Thread rules: the thread that owns the device.
#include <cstdint>

class VertexDeclaration;
struct DrawBuffersRange;

// The chunk a caller fills. Its pointers are valid until the chunk is released.
struct DynamicVBOChunkHandle
{
    uint8_t* vertices = nullptr;
    uint16_t* indices = nullptr;
    int32_t id = -1;
    uint32_t frame = 0;
};

class DynamicVBO
{
public:
    // Remembers whether the calling thread is other than the main thread.
    DynamicVBO();
    virtual ~DynamicVBO() = default;

    // Memory for up to maxVertices vertices of `stride` bytes and maxIndices 16-bit indices; false
    // (and an empty handle) when none can be had.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, uint32_t topology,
                          DynamicVBOChunkHandle& chunk) = 0;
    // The counts actually written; a chunk released with 0 vertices is dropped.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount) = 0;
    // Draws the last released chunk.
    virtual void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                           VertexDeclaration* declaration) = 0;
    // Draws ranges of the last released chunk (index bytes and vertices counted within it); without
    // ranges the whole chunk as DrawChunk does. A buffer that draws whole chunks only refuses ranges.
    virtual void DrawChunkRanges(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                                 VertexDeclaration* declaration, const DrawBuffersRange* ranges,
                                 int rangeCount);
    // The frame whose buffers the chunks come from.
    virtual void NewFrame(int32_t frameIndex) { m_Frame = frameIndex; }
    int32_t GetFrame() const { return m_Frame; }

    bool IsCreatedOffMainThread() const { return m_CreatedOffMainThread; }

protected:
    // A handle without memory: the next process-wide sequence number, the current frame as its
    // tag, with bit 31 set for a buffer made off the main thread (so that its handles never match
    // a chunk of a main-thread buffer of the same frame).
    DynamicVBOChunkHandle NewChunkHandle() const;
    bool m_CreatedOffMainThread;

private:
    int32_t m_Frame = 0;
};
