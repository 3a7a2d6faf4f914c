/*
 * Turns a mask of vertex stream bits into byte sizes, offsets and a channel declaration. The size,
 * stride and offset lookups walk one table in layout order, so they agree with one another. The
 * channel builder walks the bits from low to high instead, takes sizes from the same table, then
 * hands out offsets in channel order.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleRendererData.h"
#include <algorithm>

namespace
{
// The streams in layout order with their sizes.
struct StreamEntry
{
    uint32_t bit;
    uint32_t bytes;
};
// Tangent has a low bit (0x4) but stands last, so bit order can't replace this order. All fourteen
// streams together take 176 bytes.
constexpr StreamEntry kLayoutOrder[] = {
    {kParticleStreamPosition, 12}, {kParticleStreamNormal, 12},   {kParticleStreamColor, 4},
    {kParticleStreamUV, 8},        {kParticleStreamUV2, 16},      {kParticleStreamCenter, 16},
    {kParticleStreamSize, 12},     {kParticleStreamRotation, 12}, {kParticleStreamVelocity, 12},
    {kParticleStreamLifetime, 8},  {kParticleStreamCustom1, 16},  {kParticleStreamCustom2, 16},
    {kParticleStreamRandom, 16},   {kParticleStreamTangent, 16},
};
} // namespace

uint32_t GetParticleStreamSize(uint32_t bit)
{
    for (const StreamEntry& entry : kLayoutOrder)
        if (entry.bit == bit)
            return entry.bytes;
    return 0;
}

uint32_t GetParticleVertexStride(uint32_t mask)
{
    uint32_t stride = 0;
    for (const StreamEntry& entry : kLayoutOrder)
        if ((mask & entry.bit) != 0)
            stride += entry.bytes;
    return stride;
}

// Sums the present streams that stand before the bit: in mask 27, UV starts at 12 + 12 + 4 = 28.
// For a bit missing from the mask this is where it would go; a bit outside the table gives the
// full stride.
uint32_t GetParticleStreamOffset(uint32_t mask, uint32_t bit)
{
    uint32_t offset = 0;
    for (const StreamEntry& entry : kLayoutOrder)
    {
        if (entry.bit == bit)
            return offset;
        if ((mask & entry.bit) != 0)
            offset += entry.bytes;
    }
    return offset;
}

ChannelInfoArray BuildParticleChannelLayout(uint32_t mask, uint32_t& stride, uint32_t& texCoordStreams)
{
    struct Declared
    {
        uint8_t format;
        uint8_t dimension;
    };
    Declared declared[kVertexChannelCount] = {};
    stride = 0;
    uint32_t texCoordsDeclared = 0;
    // Bit order 0x1, 0x2, 0x4, ...: each present bit adds its bytes and declares its channel.
    for (uint32_t bit = 1; bit <= kParticleStreamRandom; bit <<= 1)
    {
        if ((mask & bit) == 0)
            continue;
        const uint32_t bytes = GetParticleStreamSize(bit);
        stride += bytes;
        int channel;
        uint8_t format = kVertexFormatFloat;
        // Counts floats, so 12 bytes give 3 components. Colour overrides this, since its 4 bytes
        // are four components.
        uint8_t dimension = uint8_t(bytes / 4);
        if (bit == kParticleStreamPosition)
            channel = kVertexChannelPosition;
        else if (bit == kParticleStreamNormal)
            channel = kVertexChannelNormal;
        else if (bit == kParticleStreamTangent)
            channel = kVertexChannelTangent;
        else if (bit == kParticleStreamColor)
        {
            channel = kVertexChannelColor;
            format = kVertexFormatUNorm8;
            dimension = 4;
        }
        else
        {
            // The channel depends on which streams precede this one: Center takes coordinate 0
            // without UV and UV2, and 2 with both.
            channel = kVertexChannelTexCoord0 + int(std::min<uint32_t>(texCoordsDeclared, 3));
            ++texCoordsDeclared;
        }
        declared[channel] = {format, dimension};
    }
    texCoordStreams = ((mask & kParticleStreamUV) != 0 ? 1u : 0u) + ((mask & kParticleStreamUV2) != 0 ? 1u : 0u);

    ChannelInfoArray layout{};
    uint32_t offset = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        // Dimension 0 is left from the zeroed array and marks a channel that no stream declared.
        if (declared[channel].dimension == 0)
            continue;
        ChannelInfo& info = layout.channels[channel];
        info.stream = 0;
        info.offset = uint8_t(offset);
        info.format = declared[channel].format;
        info.dimension = declared[channel].dimension;
        offset += GetVertexFormatSize(info.format) * info.dimension;
    }
    return layout;
}
