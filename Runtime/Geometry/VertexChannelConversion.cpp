/*
 * Moves vertex channels between two layouts one channel at a time, walking source and destination
 * with their own strides. Equal formats take a byte copy; differing ones are loaded as a float and
 * stored in the destination format, so no pair needs a routine of its own. The pair check has to
 * run before the load and store helpers, because their switches do not report an unknown format.
 * The single-value functions hold the clamping and rounding rules those helpers use.
 */
#include "Runtime/Geometry/VertexChannelConversion.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfConversion.h"

const char* const kUnsupportedVertexConversionMessage = "Unsupported conversion of vertex formats";

namespace
{
// 1/127 as the single-precision constant 0x3C010204.
constexpr float kSNorm8Scale = 0.007874016f;
// Just below 1: a negative intermediate minus this truncates toward zero as a floor would.
constexpr float kFloorBias = 0.99999994f;

// One component of the destination format from a float.
void StoreFloatAs(uint8_t format, float value, uint8_t* destination)
{
    // Writes 4, 2 or 1 bytes according to the format. The wider values go through memcpy because
    // the destination need not be aligned for them.
    switch (format)
    {
    case kVertexFormatFloat:
        std::memcpy(destination, &value, 4);
        break;
    case kVertexFormatFloat16:
    {
        const uint16_t half = FloatToHalfTruncated(value);
        std::memcpy(destination, &half, 2);
        break;
    }
    case kVertexFormatUNorm8:
        *destination = VertexFloatToUNorm8(value);
        break;
    case kVertexFormatSNorm8:
        *destination = uint8_t(VertexFloatToSNorm8(value));
        break;
    default:
        break;
    }
}

float LoadAsFloat(uint8_t format, const uint8_t* source)
{
    switch (format)
    {
    case kVertexFormatFloat16:
    {
        uint16_t half;
        std::memcpy(&half, source, 2);
        return HalfToFloat(half);
    }
    case kVertexFormatUNorm8:
        return VertexUNorm8ToFloat(*source);
    case kVertexFormatSNorm8:
        return VertexSNorm8ToFloat(int8_t(*source));
    // Takes the remaining format as Float, which holds because IsSupportedPair admits no other
    // source format.
    default:
    {
        float value;
        std::memcpy(&value, source, 4);
        return value;
    }
    }
}

// One side has to be Float, so Float16 to UNorm8 is refused. Float to Float is refused too, but
// equal formats are copied before this is asked.
bool IsSupportedPair(uint8_t from, uint8_t to)
{
    if (to == kVertexFormatFloat)
        return from == kVertexFormatFloat16 || from == kVertexFormatUNorm8 || from == kVertexFormatSNorm8;
    if (from == kVertexFormatFloat)
        return to == kVertexFormatFloat16 || to == kVertexFormatUNorm8 || to == kVertexFormatSNorm8;
    return false;
}

void CopySameFormat(uint32_t count, const uint8_t* source, uint32_t sourceStride, uint32_t sourceSize,
                    uint8_t* destination, uint32_t destinationStride, uint32_t destinationSize)
{
    // Going from 4 to 3 UNorm8 components copies 3 bytes; from 3 to 4 it copies 3 and clears 1.
    const uint32_t copied = std::min(sourceSize, destinationSize);
    const uint32_t padding = destinationSize - copied;
    for (uint32_t v = 0; v < count; ++v, source += sourceStride, destination += destinationStride)
    {
        std::memcpy(destination, source, copied);
        if (padding != 0)
            std::memset(destination + copied, 0, padding);
    }
}
} // namespace

uint8_t VertexFloatToUNorm8(float value)
{
    // NaN clamps to 0.
    value = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    // The clamp keeps the result in 0 to 255: 1 gives 255.5, truncated to 255, and 0.5 gives 128.
    return uint8_t(value * 255.0f + 0.5f);
}

int8_t VertexFloatToSNorm8(float value)
{
    // NaN would pass through the min and max below, and converting it to an integer is undefined.
    if (value != value)
        value = 0.0f;
    value = std::min(std::max(value, -1.0f), 1.0f);
    // For -1 this gives -126.5; subtracting the bias brings it to about -127.5, which truncates to
    // -127.
    float scaled = value * 127.0f + 0.5f;
    if (scaled < 0.0f)
        scaled -= kFloorBias;
    return int8_t(int32_t(scaled));
}

float VertexUNorm8ToFloat(uint8_t value)
{
    return float(value) / 255.0f;
}

float VertexSNorm8ToFloat(int8_t value)
{
    // Nothing is clamped here, so -128 comes out slightly below -1.
    return float(value) * kSNorm8Scale;
}

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                           const ChannelInfoArray& sourceChannels, const uint8_t* sourceData,
                           const StreamInfo* destinationStreams, const ChannelInfoArray& destinationChannels,
                           uint8_t* destinationData)
{
    if (sourceData == nullptr || destinationData == nullptr)
        return;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels.channels[c];
        const ChannelInfo& to = destinationChannels.channels[c];
        if (from.dimension == 0 || to.dimension == 0)
            continue;
        // The mask keeps the index within 0 to 3 whatever the channel record holds.
        const StreamInfo& sourceStream = sourceStreams[from.stream & 3];
        const StreamInfo& destinationStream = destinationStreams[to.stream & 3];
        const uint8_t* source = sourceData + sourceStream.offset + from.offset;
        uint8_t* destination = destinationData + destinationStream.offset + to.offset;
        if (from.format == to.format)
        {
            CopySameFormat(vertexCount, source, sourceStream.stride, GetChannelSize(from), destination,
                           destinationStream.stride, GetChannelSize(to));
            continue;
        }
        if (!IsSupportedPair(from.format, to.format))
        {
            LogMessage(kUnsupportedVertexConversionMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript);
            continue;
        }
        const uint32_t sourceComponent = GetChannelFormatSize(from.format);
        const uint32_t destinationComponent = GetChannelFormatSize(to.format);
        const uint32_t converted = std::min(from.dimension, to.dimension);
        uint8_t fill[4];
        uint8_t one[4];
        // Encoded once in the destination format, so that filling a missing component is a plain
        // copy.
        StoreFloatAs(to.format, 0.0f, fill);
        StoreFloatAs(to.format, 1.0f, one);
        for (uint32_t v = 0; v < vertexCount;
             ++v, source += sourceStream.stride, destination += destinationStream.stride)
        {
            for (uint32_t k = 0; k < converted; ++k)
                StoreFloatAs(to.format, LoadAsFloat(from.format, source + k * sourceComponent),
                             destination + k * destinationComponent);
            // A Float position of 3 components written as Float16 with 4 gets w = 1 here; a normal
            // widened the same way gets 0.
            for (uint32_t k = converted; k < to.dimension; ++k)
                std::memcpy(destination + k * destinationComponent,
                            k == 3 && c == kVertexChannelPosition ? one : fill, destinationComponent);
        }
    }
}

void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                        VertexData& destination)
{
    ConvertVertexChannels(vertexCount, channelMask, source.GetStreams(), source.GetChannels(),
                          source.GetDataPtr(), destination.GetStreams(), destination.GetChannels(),
                          destination.GetDataPtr());
}
