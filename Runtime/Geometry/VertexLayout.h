#pragma once
// A mesh's vertex channels as the mesh code describes them, and the check for the simple layout
// that fast vertex paths require.
#include <cstdint>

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

// Component formats by number, with their sizes in bytes.
enum VertexChannelFormat : uint8_t
{
    kVertexFormatFloat = 0,   // 4
    kVertexFormatFloat16 = 1, // 2
    kVertexFormatColor = 2,   // 1
    kVertexFormatByte = 3,    // 1
    kVertexFormatUInt32 = 4,  // 4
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
};
static_assert(sizeof(VertexChannelInfo) == 4, "a channel record is four bytes");

// True when position, normal and tangent are absent or 32-bit floats and the texture coordinates
// (channels 3 to 6) take a multiple of 4 bytes together. A format number outside the table makes
// the layout not simple.
bool IsSimpleVertexLayout(const VertexChannelInfo (&channels)[kVertexChannelCount]);
