/*
 * Streams short-lived vertices and indices through device buffers that are kept from frame to
 * frame. GetChunk opens a write and notes it in a record, ReleaseChunk trims the record to the
 * counts written and closes the write, and the draw methods look the record up and shift
 * chunk-relative ranges to buffer positions. Vertices and indices share one allocator with
 * separate cursors: mode 2 appends chunks to a buffer while they fit, mode 1 takes another buffer
 * for each allocation. NewFrame drops the records and rewinds the cursors, so a chunk must be
 * drawn in the frame it was asked for.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include <algorithm>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexFormat.h"

namespace
{
constexpr uint32_t kOffMainThreadFrameBit = 0x80000000u;
// Scratch draw ranges up to this size live on the stack.
constexpr int kStackRanges = 2000 / int(sizeof(DrawBuffersRange));

// Gives 1 for 0 and 8192 for 5000. Above 0x80000000 no 32-bit power is left, so the value itself
// comes back; doubling further would wrap to 0 and loop forever.
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t result = 1;
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return result < value ? value : result;
}

// RoundUp(100, 32) is 128. The sum is taken in 64 bits and a result too large is held at
// UINT32_MAX, an offset at which no chunk fits, so the allocator moves to the next buffer. A zero
// multiple leaves the value alone.
uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    if (multiple == 0)
        return value;
    const uint64_t rounded = (uint64_t(value) + multiple - 1) / multiple * multiple;
    return rounded > UINT32_MAX ? UINT32_MAX : uint32_t(rounded);
}

uint32_t DivideRoundingUp(uint64_t value, uint32_t divisor)
{
    return divisor == 0 ? uint32_t(value) : uint32_t((value + divisor - 1) / divisor);
}
} // namespace

// A bufferMode other than 2 is treated as 1.
GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t minimumVertexBufferSize,
                                     uint32_t minimumIndexBufferSize)
    : m_Device(device), m_Mode(bufferMode == 2 ? 2 : 1), m_VertexBuffers(kMemRenderer),
      m_IndexBuffers(kMemRenderer), m_MinimumVertexBufferSize(minimumVertexBufferSize),
      m_MinimumIndexBufferSize(minimumIndexBufferSize), m_Records(kMemRenderer), m_QuadScratch(kMemTempAlloc)
{
    m_Records.reserve(64);
}

// The device is held by reference and deletes the buffers here, so it must outlive this object.
GenericDynamicVBO::~GenericDynamicVBO()
{
    for (GfxBuffer* buffer : m_VertexBuffers)
        m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_IndexBuffers)
        m_Device.DeleteBuffer(buffer);
}

bool GenericDynamicVBO::IsValidHandle(const DynamicVBOChunkHandle& chunk) const
{
    return chunk.id != -1 && (chunk.frame & ~kOffMainThreadFrameBit) == uint32_t(GetFrame());
}

// The returned pointer reaches into m_Records and is good only until a record is added or NewFrame
// clears them.
GenericDynamicVBO::ChunkRecord* GenericDynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& chunk,
                                                                  bool create)
{
    // Newest first: a chunk is released and drawn right after it is asked for, so the search ends
    // at once even when a frame holds thousands of chunks.
    for (size_t i = m_Records.size(); i-- > 0;)
        if (m_Records[i].id == chunk.id && m_Records[i].frame == chunk.frame)
            return &m_Records[i];
    if (!create)
        return nullptr;
    ChunkRecord& record = m_Records.emplace_back();
    record.id = chunk.id;
    record.frame = chunk.frame;
    return &record;
}

const GenericDynamicVBO::ChunkRecord*
GenericDynamicVBO::FindChunkRecord(const DynamicVBOChunkHandle& chunk) const
{
    return const_cast<GenericDynamicVBO*>(this)->GetChunkRecord(chunk, false);
}

// A handle still valid for this frame keeps its id and has its record overwritten; any other gets
// a new id. A count or stride of 0 asks for no memory and is no failure: its pointer stays null.
bool GenericDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                                 uint32_t topology, DynamicVBOChunkHandle& chunk)
{
    ChunkRecord* made = nullptr;
    if (!IsValidHandle(chunk))
    {
        // A new id has no record yet.
        chunk = NewChunkHandle();
        made = &m_Records.emplace_back();
        made->id = chunk.id;
        made->frame = chunk.frame;
    }
    chunk.vertices = nullptr;
    chunk.indices = nullptr;
    ChunkRecord& record = made != nullptr ? *made : *GetChunkRecord(chunk, true);
    record.indexed = maxIndices != 0;
    record.stride = stride;
    record.vertexCount = maxVertices;
    record.indexCount = maxIndices;
    record.topology = int32_t(topology);
    record.vertexBuffer = nullptr;
    record.indexBuffer = nullptr;

    uint64_t indexBytes = uint64_t(maxIndices) * 2;
    bool succeeded = true;
    if (topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad)
    {
        // The quads become triangles when released; until then the caller writes into scratch.
        m_QuadScratch.clear();
        // One scratch array serves all quad chunks, so an indexed one must be released before the
        // next quad chunk is asked for.
        if (maxIndices != 0 && !m_QuadScratch.resize_uninitialized(maxIndices))
            succeeded = false;
        chunk.indices = maxIndices != 0 ? m_QuadScratch.data() : nullptr;
        indexBytes = 0;
    }
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    // Sizes were computed in 64 bits so that, say, 70000 vertices of 65536 bytes (over 4 GiB) fail
    // here instead of wrapping to a small allocation.
    if (succeeded && (vertexBytes > UINT32_MAX || indexBytes > UINT32_MAX))
        succeeded = false;
    if (succeeded && vertexBytes > 0)
    {
        chunk.vertices = static_cast<uint8_t*>(AllocateVertexMemory(uint32_t(vertexBytes), record));
        succeeded = chunk.vertices != nullptr;
    }
    if (succeeded && indexBytes > 0)
    {
        chunk.indices = static_cast<uint16_t*>(AllocateIndexMemory(uint32_t(indexBytes), record));
        succeeded = chunk.indices != nullptr;
    }
    if (!succeeded)
    {
        // If vertex memory was opened before index memory failed, this closes that write, and the
        // zero counts make a later draw return early.
        CommitChunk(record, 0, 0);
        chunk.vertices = nullptr;
        chunk.indices = nullptr;
        m_QuadScratch.clear();
    }
    m_LastChunkSucceeded = succeeded;
    return succeeded;
}

// Picks the buffer and offset for one write, sizes the buffer if needed and opens it. Offset,
// buffer index and open flag are reached through the set, so the caller's cursors can move even
// when null is returned.
void* GenericDynamicVBO::AllocateMemory(BufferSet set, uint32_t bytes, uint32_t stride, GfxBuffer*& chosen,
                                        uint32_t& chosenOffset)
{
    dynamic_array<GfxBuffer*>& buffers = *set.buffers;
    uint32_t& offset = *set.writeOffset;
    int& current = *set.current;
    if (m_Mode == 2)
    {
        if (current < 0)
            current = 0;
        else if (*set.open)
        {
            // The held chunk's final size is not known yet: this one starts a buffer of its own.
            ++current;
            offset = 0;
        }
        else
        {
            // A draw addresses vertices in whole strides, so the start must be a multiple: after
            // 100 bytes with stride 32 the chunk starts at 128, which is vertex 4.
            offset = RoundUp(offset, stride);
            // 16-bit indices start on an even byte whatever the vertex stride.
            if (set.index)
                offset = RoundUp(offset, 2);
            const uint32_t size = size_t(current) < buffers.size() ? buffers[size_t(current)]->GetSize() : 0;
            // An exact fit moves on as well: 512 bytes at offset 512 of a 1024-byte buffer go to
            // the next one.
            if (uint64_t(offset) + bytes >= size)
            {
                ++current;
                offset = 0;
            }
        }
    }
    else
    {
        ++current;
        offset = 0;
    }
    if (size_t(current) >= buffers.size())
    {
        GfxBuffer* buffer = set.index ? m_Device.CreateIndexBuffer() : m_Device.CreateVertexBuffer();
        if (buffer == nullptr)
            return nullptr;
        buffers.push_back(buffer);
        // An earlier failed creation may have left current further past the end; this brings it
        // back to the buffer just added.
        current = int(buffers.size() - 1);
    }
    GfxBuffer* buffer = buffers[size_t(current)];
    const uint32_t wanted = std::max(bytes, set.minimumSize);
    uint32_t newSize = 0;
    // Mode 1 resizes to the wanted size in both directions. Mode 2 only grows, to a power of two:
    // 5000 bytes with a 4096 minimum give 8192, leaving room for later chunks.
    if (m_Mode == 1)
        newSize = buffer->GetSize() != wanted ? wanted : 0;
    else if (buffer->GetSize() < wanted)
        newSize = NextPowerOfTwo(wanted);
    if (newSize != 0)
        m_Device.UpdateBuffer(buffer, m_Mode, 1, newSize, nullptr);
    if (uint64_t(offset) + bytes > buffer->GetSize())
        return nullptr;
    void* write = m_Device.BeginBufferWrite(buffer, offset, bytes);
    if (write == nullptr)
        return nullptr;
    chosen = buffer;
    chosenOffset = offset;
    *set.open = true;
    return write;
}

void* GenericDynamicVBO::AllocateVertexMemory(uint32_t bytes, ChunkRecord& record)
{
    return AllocateMemory(BufferSet{&m_VertexBuffers, &m_VertexWriteOffset, &m_CurrentVertexBuffer,
                                    m_MinimumVertexBufferSize, false, &m_VertexWriteOpen},
                          bytes, record.stride, record.vertexBuffer, record.vertexByteOffset);
}

void* GenericDynamicVBO::AllocateIndexMemory(uint32_t bytes, ChunkRecord& record)
{
    // The vertex stride is passed for indices too; it only affects where the write starts, as
    // DrawChunkInternal adds index offsets in bytes.
    return AllocateMemory(BufferSet{&m_IndexBuffers, &m_IndexWriteOffset, &m_CurrentIndexBuffer,
                                    m_MinimumIndexBufferSize, true, &m_IndexWriteOpen},
                          bytes, record.stride, record.indexBuffer, record.indexByteOffset);
}

void GenericDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount)
{
    ChunkRecord* found = GetChunkRecord(chunk, false);
    if (found == nullptr)
        return;
    ChunkRecord& record = *found;
    // A caller cannot have written more than it asked for.
    vertexCount = std::min(vertexCount, record.vertexCount);
    indexCount = std::min(indexCount, record.indexCount);
    record.vertexCount = vertexCount;
    record.indexCount = indexCount;
    if (record.topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad && m_LastChunkSucceeded)
    {
        const uint32_t n = record.indexed ? indexCount : vertexCount;
        if (n >= 4)
        {
            // Six 16-bit indices per quad are 12 bytes. With n = 10, two quads need 24 bytes and
            // the two leftover corners are dropped.
            uint16_t* triangles = static_cast<uint16_t*>(AllocateIndexMemory((n / 4) * 12, record));
            if (triangles != nullptr)
            {
                for (uint32_t q = 0; q + 4 <= n; q += 4)
                {
                    uint16_t corners[4];
                    for (uint32_t k = 0; k < 4; ++k)
                        corners[k] = record.indexed ? m_QuadScratch[q + k] : uint16_t(q + k);
                    // Splits along the diagonal from corner 0 to 2: the second quad of an
                    // unindexed chunk, corners 4 to 7, becomes 4, 5, 6 and 4, 6, 7.
                    const uint16_t quad[6] = {corners[0], corners[1], corners[2],
                                              corners[0], corners[2], corners[3]};
                    std::copy(quad, quad + 6, triangles + q / 4 * 6);
                }
                record.topology = kPrimitiveTriangles;
                record.indexed = true;
                record.indexCount = (n / 4) * 6;
            }
            else
                record.vertexCount = record.indexCount = 0;
        }
        else if (record.indexed)
            record.indexCount = 0;
        m_QuadScratch.clear();
    }
    CommitChunk(record, record.vertexCount, record.indexCount);
    chunk.vertices = nullptr;
    chunk.indices = nullptr;
}

void GenericDynamicVBO::CommitChunk(ChunkRecord& record, uint32_t vertexCount, uint32_t indexCount)
{
    record.vertexCount = vertexCount;
    record.indexCount = indexCount;
    CloseWrite(m_VertexBuffers, m_CurrentVertexBuffer, m_VertexWriteOffset, m_VertexWriteOpen,
               record.vertexBuffer, record.vertexByteOffset, vertexCount * record.stride);
    CloseWrite(m_IndexBuffers, m_CurrentIndexBuffer, m_IndexWriteOffset, m_IndexWriteOpen, record.indexBuffer,
               record.indexByteOffset, 2 * indexCount);
}

void GenericDynamicVBO::CloseWrite(const dynamic_array<GfxBuffer*>& buffers, int current,
                                   uint32_t& writeOffset, bool& open, GfxBuffer* buffer, uint32_t byteOffset,
                                   uint32_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    m_Device.EndBufferWrite(buffer, bytesWritten);
    // Only a chunk of the current buffer moves its append position; one of an earlier buffer (held
    // while later chunks moved on) leaves it alone.
    if (current >= 0 && size_t(current) < buffers.size() && buffers[size_t(current)] == buffer)
    {
        // Only written bytes are used up: a chunk at 96 that reserved 1000 bytes but wrote 40
        // leaves the position at 136. The max keeps it from moving backwards.
        writeOffset = std::max(writeOffset, byteOffset + bytesWritten);
        open = false;
    }
}

void GenericDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                                  VertexDeclaration* declaration)
{
    DrawChunkRanges(chunk, channelMask, declaration, nullptr, 0);
}

void GenericDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                                        VertexDeclaration* declaration, const DrawBuffersRange* ranges,
                                        int rangeCount)
{
    const ChunkRecord* record = FindChunkRecord(chunk);
    if (record == nullptr || record->vertexCount == 0 || (record->indexed && record->indexCount == 0) ||
        record->vertexBuffer == nullptr || rangeCount < 0 || (rangeCount > 0 && ranges == nullptr))
        return;
    DrawBuffersRange whole;
    whole.indexCount = record->indexCount;
    whole.vertexCount = record->vertexCount;
    if (rangeCount == 0)
    {
        ranges = &whole;
        rangeCount = 1;
    }
    // The ranges are copied because DrawChunkInternal shifts them in place and the caller's are
    // const.
    DrawBuffersRange onStack[kStackRanges];
    dynamic_array<DrawBuffersRange> onHeap(kMemTempAlloc);
    DrawBuffersRange* draw = onStack;
    if (rangeCount > kStackRanges)
    {
        onHeap.resize_uninitialized(size_t(rangeCount));
        draw = onHeap.data();
    }
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = draw[i];
        // Heap entries start uninitialized, and the field that is not copied below must keep its
        // default because vertexEnd sums baseVertex and firstVertex.
        range = DrawBuffersRange();
        range.topology = uint32_t(record->topology);
        range.vertexCount = ranges[i].vertexCount;
        range.instanceCount = ranges[i].instanceCount;
        if (record->indexed)
        {
            range.firstIndexByte = ranges[i].firstIndexByte;
            range.indexCount = ranges[i].indexCount;
            range.baseVertex = ranges[i].baseVertex;
        }
        else
            range.firstVertex = ranges[i].firstVertex;
    }
    DrawChunkInternal(*record, channelMask, declaration, draw, rangeCount);
}

void GenericDynamicVBO::DrawChunkInternal(const ChunkRecord& record, uint32_t channelMask,
                                          VertexDeclaration* declaration, DrawBuffersRange* ranges,
                                          int rangeCount)
{
    const uint32_t stride = record.stride;
    uint32_t vertexEnd = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        if (record.indexBuffer != nullptr)
        {
            range.firstIndexByte += record.indexByteOffset;
            // With the chunk at byte 96 and stride 32, baseVertex 5 becomes (96 + 160) / 32 = 8.
            range.baseVertex = DivideRoundingUp(
                uint64_t(record.vertexByteOffset) + uint64_t(range.baseVertex) * stride, stride);
        }
        else
            range.firstVertex = DivideRoundingUp(
                uint64_t(record.vertexByteOffset) + uint64_t(range.firstVertex) * stride, stride);
        // Counted from the start of the buffer, not of the chunk, because the ranges now are.
        vertexEnd = std::max(vertexEnd, range.baseVertex + range.firstVertex + range.vertexCount);
    }
    MeshBuffers buffers;
    buffers.indexBuffer = record.indexBuffer;
    buffers.AppendStream(record.vertexBuffer, stride);
    uint32_t available = 0;
    if (declaration != nullptr)
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            // Only channels read from stream 0, the chunk's own, count as present; without a
            // declaration none do.
            const ChannelInfo& channel = declaration->GetLayout().channels[c];
            if (channel.dimension != 0 && channel.stream == 0)
                available |= 1u << c;
        }
    AddDefaultVertexStreams(m_Device, buffers, int(vertexEnd), channelMask, available);
    m_Device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, ranges, rangeCount,
                         declaration, channelMask);
}

void GenericDynamicVBO::NewFrame(int32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    // Handles of earlier frames find no record from here on, so drawing or releasing them does
    // nothing. The buffers stay for reuse.
    m_Records.clear();
    // Mode 2 appends from the start of the first buffer again; mode 1 steps to the next buffer for
    // every chunk, so it starts before the first one to reuse them all in order.
    const int start = m_Mode == 2 ? 0 : -1;
    if (m_CurrentVertexBuffer != -1)
        m_CurrentVertexBuffer = start;
    if (m_CurrentIndexBuffer != -1)
        m_CurrentIndexBuffer = start;
    m_VertexWriteOffset = 0;
    m_IndexWriteOffset = 0;
    // A chunk never released would leave the flag set and make the first mode 2 chunk skip the
    // first buffer.
    m_VertexWriteOpen = false;
    m_IndexWriteOpen = false;
}
