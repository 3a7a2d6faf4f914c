#pragma once
// VertexData: a mesh's interleaved vertex data, eight channels in up to four streams over one data
// block. Each present channel lies in exactly one stream; inside a stream the vertex records follow
// each other without gaps and a record holds the stream's channels in increasing channel number.
// Streams are placed in increasing stream number, each start raised to a multiple of 16 bytes; an
// empty stream takes no room and keeps offset 0. The block holds dataSize bytes plus 16 spare zero
// bytes, 32-byte aligned, under the memory label "VertexData".
//
// Invariants: every channel in the current mask has a non-zero dimension and lies in one stream
// whose mask has its bit; every other channel record is all zero; a stream's stride is the sum of
// its channels' sizes; the block is null or holds at least dataSize bytes.
//
// Thread rules: a record is written by one thread at a time (the mesh's, on a private copy).
#include <cstddef>
#include <cstdint>
#include "Runtime/Geometry/VertexLayout.h"

constexpr int kMaxVertexStreams = 4;

// One stream of a vertex data block.
struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0; // byte offset of the stream's first vertex in the block
    uint8_t stride = 0;  // bytes per vertex of this stream
};

// A channel's component format and dimension.
struct ChannelFormat
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

// The (format, dimension) pair of each of the eight channels.
struct ChannelFormats
{
    ChannelFormat channels[kVertexChannelCount];
};

// The channel mask of each of the four streams.
struct StreamMasks
{
    uint32_t masks[kMaxVertexStreams] = {};
};

// Float x 3 positions and normals, UNorm8 x 4 colours, Float x 2 texture coordinates, Float x 4
// tangents.
extern const ChannelFormats kDefaultChannelFormats;
// Stream 0 takes every channel.
extern const StreamMasks kDefaultStreamMasks;

// Bytes of one component of a format; 0 outside the table.
inline uint32_t GetChannelFormatSize(uint32_t format)
{
    return GetVertexFormatSize(format);
}
inline uint32_t GetChannelSize(const ChannelInfo& channel)
{
    return GetVertexFormatSize(channel.format) * channel.dimension;
}

// A block for dataSize bytes: dataSize + 16 bytes, 32-byte aligned, label "VertexData", all zero.
uint8_t* AllocateVertexDataBlock(size_t dataSize);
void FreeVertexDataBlock(uint8_t* block);

// The position of one channel in one vertex, and the distance to the next vertex.
struct ChannelIterator
{
    uint8_t* pointer = nullptr;
    uint32_t stride = 0;

    template <class T> T& Get() const { return *reinterpret_cast<T*>(pointer); }
    ChannelIterator& operator++()
    {
        pointer += stride;
        return *this;
    }
    bool operator!=(const ChannelIterator& other) const { return pointer != other.pointer; }
    bool operator==(const ChannelIterator& other) const { return pointer == other.pointer; }
};

class VertexData
{
public:
    // No channels, no data, batchable.
    VertexData() = default;
    ~VertexData() { Deallocate(); }
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Recomputes the layout for vertexCount vertices: the wanted channels are the current ones
    // without remove, plus add; a channel in add takes its pair of `formats`, a kept one keeps its
    // format and dimension. Does not touch the data block.
    void CalculateLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                         const StreamMasks& streams, const ChannelFormats& formats);
    // The same, keeping the contents: the channels present before and after are carried over (by
    // conversion when their format changed) for the smaller vertex count; new bytes are zero.
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                const StreamMasks& streams, const ChannelFormats& formats);
    // On an empty record: a copy of the source's channels within mask, each in its source stream and
    // format.
    void CopyWithChannels(const VertexData& source, uint32_t mask);
    // On an empty record: a view of caller-owned memory holding one channel of `count` vertices,
    // tightly packed in stream 0. The record never frees that memory.
    void AttachSingleChannel(void* memory, uint32_t count, int channel, uint8_t format, uint8_t dimension);
    // Sets the bytes of the present channels of mask for `count` vertices from `first`: 0xFF for the
    // colour channel, zero for the others.
    void FillDefaults(uint32_t first, uint32_t count, uint32_t mask);
    // Reverses the bytes of every Float and Float16 component.
    void SwapEndianness();
    void Swap(VertexData& other);
    // Frees the block (when the record owns it); the layout stays.
    void Deallocate();
    // Replaces the block by a new zeroed one of dataSize bytes (the stored size of a reader); the
    // layout is kept. False when dataSize is too large to allocate.
    bool AllocateData(uint32_t dataSize);

    // False when position, normal or tangent is present in a format other than Float; otherwise
    // whether the texture coordinates take a multiple of 4 bytes together.
    static bool IsBatchableLayout(const ChannelInfoArray& layout)
    {
        return IsSimpleVertexLayout(layout.channels);
    }

    const ChannelInfoArray& GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels.channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() { return m_Data; }
    const uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsBatchable() const { return m_Batchable; }
    bool HasChannel(int channel) const
    {
        return channel >= 0 && channel < kVertexChannelCount && m_Channels.channels[channel].dimension != 0;
    }
    // The stride of the stream that holds the channel (0 when absent).
    uint32_t GetChannelStride(int channel) const;
    // The channel's first byte (null when absent or without data).
    uint8_t* GetChannelDataPtr(int channel);
    const uint8_t* GetChannelDataPtr(int channel) const;

    // Overwrites the channel records (a reader's stored layout); the caller recomputes the streams
    // with CalculateLayout.
    void SetChannelRecords(const ChannelInfoArray& channels) { m_Channels = channels; }
    void SetChannelMask(uint32_t mask) { m_CurrentChannels = mask; }

private:
    ChannelInfoArray m_Channels = {};
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_Batchable = true;
    // False for a single-channel view of caller memory.
    bool m_OwnsData = true;
};

// The (format, dimension) pairs and the stream masks of a record.
ChannelFormats ExtractChannelFormats(const ChannelInfoArray& layout);
StreamMasks ExtractStreamMasks(const VertexData& data);

// The packed size of the channels of mask in channel order; offsets (when given) receive each
// channel's running offset.
uint32_t GetVertexSize(uint32_t mask, const ChannelFormats& formats, uint8_t* offsets = nullptr);
// Every channel of mask in stream 0, packed in channel order; returns the stride.
uint32_t BuildSingleStreamLayout(uint32_t mask, const ChannelFormats& formats, ChannelInfoArray& layout);
// The same for the union of the masks, a channel's format taken from the first list when it is in
// the first mask, else from the second.
uint32_t BuildMergedLayout(uint32_t firstMask, const ChannelFormats& firstFormats, uint32_t secondMask,
                           const ChannelFormats& secondFormats, ChannelInfoArray& layout);

// Iterators over one channel of a record: {null, 0} for both when the channel has another format
// or fewer components than asked, so that a loop from begin to end does nothing.
ChannelIterator ChannelBegin(VertexData& data, int channel, uint8_t format, uint8_t minimumDimension);
ChannelIterator ChannelEnd(VertexData& data, int channel, uint8_t format, uint8_t minimumDimension);
// The iterator at one vertex; {null, 1} for channel -1, a record without data or an absent channel.
ChannelIterator ChannelAt(VertexData& data, int channel, uint32_t vertex);
