/*
 * Keeps mesh vertices in one block divided into streams, and computes where each channel lies in
 * it. CalculateLayout only rewrites the description; Resize and CopyWithChannels call it first and
 * then bring the bytes into line, through ConvertVertexChannels when channels move. m_OwnsData
 * tells whether the block is freed here or belongs to a caller, so it has to change together with
 * m_Data. A failed allocation leaves m_Data null, so code that touches the block tests the pointer
 * first. The helpers at the end derive formats, masks and packed layouts, and hand out strided
 * iterators over one channel.
 */
#include "Runtime/Geometry/VertexData.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Geometry/VertexChannelConversion.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr size_t kBlockAlignment = 32;
constexpr size_t kBlockSpareBytes = 16;
constexpr uint32_t kStreamAlignment = 16;
} // namespace

// Indexed by channel number. With all of them in one stream a vertex takes 12 + 12 + 4 + 4 x 8 +
// 16 = 76 bytes.
const ChannelFormats kDefaultChannelFormats = {{
    {kVertexFormatFloat, 3},  // position
    {kVertexFormatFloat, 3},  // normal
    {kVertexFormatUNorm8, 4}, // colour
    {kVertexFormatFloat, 2},  // texture coordinates 0 to 3
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 4}, // tangent
}};

const StreamMasks kDefaultStreamMasks = {{kVertexChannelMaskAll, 0, 0, 0}};

// The spare bytes are zeroed with the data, so a read of up to 16 bytes past the end stays inside
// the block. Resize relies on the zeros for added channels and vertices. Null when the allocation
// fails.
uint8_t* AllocateVertexDataBlock(size_t dataSize)
{
    void* block = AllocateWithLabel(dataSize + kBlockSpareBytes, kBlockAlignment, kMemVertexData,
                                    kAllocateMayFail, __FILE__, __LINE__);
    if (block != nullptr)
        std::memset(block, 0, dataSize + kBlockSpareBytes);
    return static_cast<uint8_t*>(block);
}

void FreeVertexDataBlock(uint8_t* block)
{
    if (block != nullptr)
        FreeWithLabel(block, kMemVertexData);
}

// ---- VertexData

void VertexData::CalculateLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                                 const StreamMasks& streams, const ChannelFormats& formats)
{
    // Adding wins over removing: a channel in both masks stays. Channels that no stream mask names
    // are dropped too, because m_CurrentChannels is rebuilt below from the streams.
    const uint32_t wanted = ((m_CurrentChannels & ~removeChannels) | addChannels) & kVertexChannelMaskAll;
    m_VertexCount = vertexCount;
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    uint64_t position = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        const uint32_t mask = streams.masks[s] & wanted;
        stream.channelMask = mask;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels.channels[c];
            channel.stream = uint8_t(s);
            channel.offset = uint8_t(stride);
            // Kept channels retain their format and dimension; only added ones take them from
            // formats. To change the format of an existing channel, a caller has to pass it in
            // addChannels.
            if ((addChannels & (1u << c)) != 0)
            {
                channel.format = formats.channels[c].format;
                channel.dimension = formats.channels[c].dimension;
            }
            stride += GetChannelSize(channel);
        }
        stream.stride = uint8_t(stride);
        // Streams begin on multiples of 16: three vertices of 28 bytes end at 84, so the next
        // stream starts at 96.
        position = (position + kStreamAlignment - 1) & ~uint64_t(kStreamAlignment - 1);
        stream.offset = uint32_t(position);
        position += uint64_t(vertexCount) * stride;
        m_VertexSize += stride;
    }
    // Clearing absent channels keeps stale formats out of the layout comparison in Resize.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels.channels[c] = ChannelInfo();
    // 65,535 vertices of at most 4 x 255 bytes stay far below 4 GB; a larger count from outside data
    // saturates so that the block allocation refuses it.
    m_DataSize = position > UINT32_MAX ? UINT32_MAX : uint32_t(position);
    m_Batchable = IsBatchableLayout(m_Channels);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const StreamMasks& streams, const ChannelFormats& formats)
{
    const ChannelInfoArray oldChannels = m_Channels;
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;
    // Borrowed memory is neither carried over nor freed; the record gets a fresh zeroed block
    // instead.
    uint8_t* oldData = m_OwnsData ? m_Data : nullptr;

    CalculateLayout(vertexCount, addChannels, removeChannels, streams, formats);
    if (m_VertexCount == 0)
    {
        Deallocate();
        return;
    }
    // The block can be reallocated only while channels and stream offsets stay put. With two
    // streams of 12 bytes per vertex, going from 3 to 10 vertices moves the second from 48 to 128
    // and needs the conversion below.
    if (oldData != nullptr && oldChannels == m_Channels &&
        std::memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0)
    {
        void* block = ReallocateWithLabel(oldData, size_t(m_DataSize) + kBlockSpareBytes, kBlockAlignment,
                                          kMemVertexData, kAllocateMayFail, __FILE__, __LINE__);
        if (block == nullptr)
        {
            // The old block is left as it was by a failed reallocation.
            FreeVertexDataBlock(oldData);
            m_Data = nullptr;
            return;
        }
        m_Data = static_cast<uint8_t*>(block);
        // Growth clears what lies past the old data: from 84 to 112 bytes, bytes 84 to 127 become
        // 0, spare bytes included.
        if (m_DataSize + kBlockSpareBytes > oldSize)
        {
            const size_t from = std::min<size_t>(oldSize, size_t(m_DataSize) + kBlockSpareBytes);
            std::memset(m_Data + from, 0, size_t(m_DataSize) + kBlockSpareBytes - from);
        }
        else
            std::memset(m_Data + m_DataSize, 0, kBlockSpareBytes);
        return;
    }
    // Only channels in both layouts are converted, and only for the vertices both hold; the rest
    // keeps the zeros of the new block.
    uint8_t* block = AllocateVertexDataBlock(m_DataSize);
    if (block != nullptr && oldData != nullptr)
        ConvertVertexChannels(std::min(oldCount, m_VertexCount), oldMask & m_CurrentChannels, oldStreams,
                              oldChannels, oldData, m_Streams, m_Channels, block);
    // The old block goes even when the new one could not be allocated.
    FreeVertexDataBlock(oldData);
    m_Data = block;
    m_OwnsData = true;
}

void VertexData::CopyWithChannels(const VertexData& source, uint32_t mask)
{
    Deallocate();
    // With the current channels cleared first, CalculateLayout sees the requested channels as
    // added and so takes their formats from the source.
    m_Channels = ChannelInfoArray();
    m_CurrentChannels = 0;
    // Channels the source lacks are ignored, and the kept ones close up: in the default formats,
    // reducing position, normal and colour to position and colour moves the colour from offset 24
    // to 12.
    CalculateLayout(source.m_VertexCount, mask & source.m_CurrentChannels, 0, ExtractStreamMasks(source),
                    ExtractChannelFormats(source.m_Channels));
    if (m_VertexCount == 0 || m_DataSize == 0)
        return;
    m_Data = AllocateVertexDataBlock(m_DataSize);
    m_OwnsData = true;
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        ConvertVertexChannels(m_VertexCount, m_CurrentChannels, source.m_Streams, source.m_Channels,
                              source.m_Data, m_Streams, m_Channels, m_Data);
}

// Presents caller memory as a packed one-channel record, so that the conversion can read or write
// a plain array. The memory must outlive its use here; 100 vertices of 3 Float components give a
// stride of 12 and 1,200 bytes.
void VertexData::AttachSingleChannel(void* memory, uint32_t count, int channel, uint8_t format,
                                     uint8_t dimension)
{
    Deallocate();
    m_Channels = ChannelInfoArray();
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo();
    const uint32_t size = GetChannelFormatSize(format) * dimension;
    m_Data = static_cast<uint8_t*>(memory);
    m_OwnsData = false;
    m_VertexCount = count;
    m_VertexSize = size;
    m_Streams[0].stride = uint8_t(size);
    m_DataSize = count * size;
    // The range test comes before the shift, which is undefined for a negative count. An invalid
    // channel leaves a record without channels.
    const uint32_t bit = channel >= 0 && channel < kVertexChannelCount ? 1u << channel : 0u;
    m_CurrentChannels = bit;
    m_Streams[0].channelMask = bit;
    if (bit != 0)
        m_Channels.channels[channel] = ChannelInfo{0, 0, format, dimension};
    m_Batchable = IsBatchableLayout(m_Channels);
}

void VertexData::FillDefaults(uint32_t first, uint32_t count, uint32_t mask)
{
    if (m_Data == nullptr || first >= m_VertexCount)
        return;
    // The test above keeps the subtraction from wrapping. With 10 vertices, first 8 and count 5,
    // two vertices are filled.
    count = std::min(count, m_VertexCount - first);
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((mask & m_CurrentChannels & (1u << c)) == 0)
            continue;
        const ChannelInfo& channel = m_Channels.channels[c];
        const StreamInfo& stream = m_Streams[channel.stream];
        const uint32_t size = GetChannelSize(channel);
        // Full bytes make a UNorm8 colour opaque white; zero bytes mean 0 in the float formats as
        // well.
        const int value = c == kVertexChannelColor ? 0xFF : 0x00;
        uint8_t* p = m_Data + stream.offset + size_t(first) * stream.stride + channel.offset;
        for (uint32_t v = 0; v < count; ++v, p += stream.stride)
            std::memset(p, value, size);
    }
}

// Reverses the bytes of Float and Float16 components in place, so a second call with the same
// layout restores the data.
void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (const StreamInfo& stream : m_Streams)
    {
        if (stream.channelMask == 0 || stream.stride == 0 || stream.offset >= m_DataSize)
            continue;
        // Only whole vertices inside the block: a block read from outside data may be shorter than
        // its layout.
        const uint32_t vertices =
            std::min<uint32_t>(m_VertexCount, (m_DataSize - stream.offset) / stream.stride);
        for (uint32_t v = 0; v < vertices; ++v)
        {
            uint8_t* vertex = m_Data + stream.offset + size_t(v) * stream.stride;
            uint32_t offset = 0;
            for (int c = 0; c < kVertexChannelCount; ++c)
            {
                if ((stream.channelMask & (1u << c)) == 0)
                    continue;
                const ChannelInfo& channel = m_Channels.channels[c];
                const uint32_t componentSize = GetChannelFormatSize(channel.format);
                // A layout read from outside data may not fit its 8-bit stride; nothing past the
                // vertex record is touched.
                if (offset + componentSize * channel.dimension > stream.stride)
                    break;
                if (channel.format == kVertexFormatFloat || channel.format == kVertexFormatFloat16)
                    for (uint32_t k = 0; k < channel.dimension; ++k)
                        std::reverse(vertex + offset + k * componentSize,
                                     vertex + offset + (k + 1) * componentSize);
                // Advances for one-byte formats too, since the next channel's place is summed up
                // here rather than taken from its offset.
                offset += componentSize * channel.dimension;
            }
        }
    }
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_Batchable, other.m_Batchable);
    // Ownership travels with the pointer; otherwise borrowed memory could be freed, or an owned
    // block lost.
    std::swap(m_OwnsData, other.m_OwnsData);
}

void VertexData::Deallocate()
{
    // Layout, counts and m_DataSize stay as they are; resetting the flag readies the record for a
    // block of its own.
    if (m_OwnsData)
        FreeVertexDataBlock(m_Data);
    m_Data = nullptr;
    m_OwnsData = true;
}

bool VertexData::AllocateData(uint32_t dataSize)
{
    Deallocate();
    // Only the block and its size change here, so the layout has to be set separately. Size 0
    // succeeds with a null pointer.
    m_DataSize = dataSize;
    if (dataSize == 0)
        return true;
    m_Data = AllocateVertexDataBlock(dataSize);
    if (m_Data == nullptr)
        m_DataSize = 0;
    return m_Data != nullptr;
}

uint32_t VertexData::GetChannelStride(int channel) const
{
    if (!HasChannel(channel))
        return 0;
    return m_Streams[m_Channels.channels[channel].stream].stride;
}

uint8_t* VertexData::GetChannelDataPtr(int channel)
{
    if (!HasChannel(channel) || m_Data == nullptr)
        return nullptr;
    const ChannelInfo& info = m_Channels.channels[channel];
    return m_Data + m_Streams[info.stream].offset + info.offset;
}

const uint8_t* VertexData::GetChannelDataPtr(int channel) const
{
    return const_cast<VertexData*>(this)->GetChannelDataPtr(channel);
}

// ---- Layout helpers

ChannelFormats ExtractChannelFormats(const ChannelInfoArray& layout)
{
    ChannelFormats formats;
    for (int c = 0; c < kVertexChannelCount; ++c)
        formats.channels[c] = ChannelFormat{layout.channels[c].format, layout.channels[c].dimension};
    return formats;
}

StreamMasks ExtractStreamMasks(const VertexData& data)
{
    StreamMasks masks;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        masks.masks[s] = data.GetStream(s).channelMask;
    return masks;
}

uint32_t GetVertexSize(uint32_t mask, const ChannelFormats& formats, uint8_t* offsets)
{
    uint32_t size = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        // Absent channels get an offset too, that of the next present one: in the default formats,
        // position and colour give normal 12, colour 12 and a size of 16.
        if (offsets != nullptr)
            offsets[c] = uint8_t(size);
        if ((mask & (1u << c)) != 0)
            size += GetChannelFormatSize(formats.channels[c].format) * formats.channels[c].dimension;
    }
    return size;
}

uint32_t BuildMergedLayout(uint32_t firstMask, const ChannelFormats& firstFormats, uint32_t secondMask,
                           const ChannelFormats& secondFormats, ChannelInfoArray& layout)
{
    layout = ChannelInfoArray();
    const uint32_t mask = firstMask | secondMask;
    uint32_t offset = 0;
    for (int c = 0; c < kVertexChannelCount && (1u << c) <= mask; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        // The first layout's format wins for a channel in both. If the first holds a 4-byte colour
        // and the second a 12-byte position and a 16-byte colour, position lies at 0, colour at
        // 12, and the size is 16.
        const ChannelFormat& format =
            (firstMask & (1u << c)) != 0 ? firstFormats.channels[c] : secondFormats.channels[c];
        layout.channels[c] = ChannelInfo{0, uint8_t(offset), format.format, format.dimension};
        offset += GetChannelFormatSize(format.format) * format.dimension;
    }
    return offset;
}

uint32_t BuildSingleStreamLayout(uint32_t mask, const ChannelFormats& formats, ChannelInfoArray& layout)
{
    return BuildMergedLayout(mask, formats, 0, formats, layout);
}

// The format has to match exactly while the dimension may be larger: a request for 3 Float
// components accepts a tangent of 4.
ChannelIterator ChannelBegin(VertexData& data, int channel, uint8_t format, uint8_t minimumDimension)
{
    if (!data.HasChannel(channel))
        return ChannelIterator();
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != format || info.dimension < minimumDimension || data.GetDataPtr() == nullptr)
        return ChannelIterator();
    return ChannelIterator{data.GetChannelDataPtr(channel), data.GetChannelStride(channel)};
}

ChannelIterator ChannelEnd(VertexData& data, int channel, uint8_t format, uint8_t minimumDimension)
{
    // When the begin is null the end is the same iterator, so a loop over a missing or mismatched
    // channel does nothing.
    ChannelIterator it = ChannelBegin(data, channel, format, minimumDimension);
    if (it.pointer != nullptr)
        it.pointer += size_t(it.stride) * data.GetVertexCount();
    return it;
}

// Checks neither format nor vertex number, so the caller keeps vertex in range. A missing channel
// gives a null pointer with stride 1.
ChannelIterator ChannelAt(VertexData& data, int channel, uint32_t vertex)
{
    if (channel == -1 || data.GetDataPtr() == nullptr || !data.HasChannel(channel))
        return ChannelIterator{nullptr, 1};
    const uint32_t stride = data.GetChannelStride(channel);
    return ChannelIterator{data.GetChannelDataPtr(channel) + size_t(vertex) * stride, stride};
}
