/*
 * Checks a channel table in two passes, first the formats of position, normal and tangent, then
 * the summed size of the texture coordinates.
 */
#include "Runtime/Geometry/VertexLayout.h"
#include <initializer_list>

bool IsSimpleVertexLayout(const VertexChannelInfo (&channels)[kVertexChannelCount])
{
    for (int channel : {kVertexChannelPosition, kVertexChannelNormal, kVertexChannelTangent})
        if (channels[channel].IsValid() && channels[channel].format != kVertexFormatFloat)
            return false;
    uint32_t size = 0;
    for (int channel = kVertexChannelTexCoord0; channel <= kVertexChannelTexCoord3; ++channel)
    {
        const VertexChannelInfo& info = channels[channel];
        if (!info.IsValid())
            continue;
        const uint32_t formatSize = GetVertexFormatSize(info.format);
        if (formatSize == 0)
            return false;
        size += info.dimension * formatSize;
    }
    // Only the sum counts: one three-component half-float channel (6 bytes) fails, two of them
    // (12) pass.
    return size % 4 == 0;
}
