#pragma once
// A mesh's vertex channels as the mesh code describes them: the eight channels, their component
// formats, the 4-byte channel record and the 32-byte channel layout, and the check for the simple
// layout that fast vertex paths (dynamic batching) require.
#include <cstdint>
#include <cstring>

// Channels in their fixed order.
enum VertexChannel : int
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTexCoord1 = 4,
    kVertexChannelTexCoord2 = 5,
    kVertexChannelTexCoord3 = 6,
    kVertexChannelTangent = 7,
    kVertexChannelCount = 8,
};

// Channel masks: bit n for channel n.
constexpr uint32_t kVertexChannelMaskAll = 0xFFu;
constexpr uint32_t kVertexChannelMaskTexCoords = 0x78u; // texture coordinates 0 to 3

// Component formats by number, with their sizes in bytes.
enum VertexChannelFormat : uint8_t
{
    kVertexFormatFloat = 0,   // 4, 32-bit IEEE float
    kVertexFormatFloat16 = 1, // 2, IEEE half float
    kVertexFormatUNorm8 = 2,  // 1, unsigned byte read as value / 255
    kVertexFormatSNorm8 = 3,  // 1, signed byte read as value / 127
    kVertexFormatUInt32 = 4,  // 4, copied, never converted
    kVertexFormatCount = 5,
};

// Bytes of one component; 0 for a format number outside the table.
constexpr uint32_t GetVertexFormatSize(uint32_t format)
{
    constexpr uint8_t kSizes[kVertexFormatCount] = {4, 2, 1, 1, 4};
    return format < kVertexFormatCount ? kSizes[format] : 0;
}

// One channel: its stream, byte offset in the stream, format and dimension (0 when absent).
struct VertexChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    bool IsValid() const { return dimension != 0; }
    bool operator==(const VertexChannelInfo& other) const
    {
        return stream == other.stream && offset == other.offset && format == other.format &&
               dimension == other.dimension;
    }

    // Stored as "ChannelInfo": "stream", "offset", "format", "dimension" (UInt8 each).
    static const char* GetTypeString() { return "ChannelInfo"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};
static_assert(sizeof(VertexChannelInfo) == 4, "a channel record is four bytes");
using ChannelInfo = VertexChannelInfo;

// A channel layout: the eight channel records. Layouts compare byte-wise over all 32 bytes (absent
// channels are all zero), in memory-compare order where they serve as keys.
struct ChannelInfoArray
{
    ChannelInfo channels[kVertexChannelCount];

    bool operator<(const ChannelInfoArray& other) const
    {
        return std::memcmp(this, &other, sizeof(*this)) < 0;
    }
    bool operator==(const ChannelInfoArray& other) const
    {
        return std::memcmp(this, &other, sizeof(*this)) == 0;
    }
};
static_assert(sizeof(ChannelInfoArray) == 32, "a channel layout is eight 4-byte channel records");

// True when position, normal and tangent are absent or 32-bit floats and the texture coordinates
// (channels 3 to 6) take a multiple of 4 bytes together. A format number outside the table makes
// the layout not simple.
bool IsSimpleVertexLayout(const VertexChannelInfo (&channels)[kVertexChannelCount]);
