#pragma once
// ConvertVertexChannels: the one routine that moves vertex channels from one layout to another
// (resizing, copying a channel subset, reading one channel into a plain array or writing one back
// through a single-channel view, compressing and decompressing a mesh). A channel stored in the
// same format on both sides is copied (narrowed or padded with zero bytes); in different formats
// it is converted component by component, and components the source lacks are filled with 0 (1 for
// the w of a position). Supported conversions: Float16, UNorm8 and SNorm8 to Float, and Float to
// Float16 (truncating), UNorm8 and SNorm8. Any other pair logs "Unsupported conversion of vertex
// formats" and leaves that channel of the destination untouched.
//
// Callers pass channels present in both layouts and a vertex count that both hold. The blocks must
// not overlap. Thread rules: a pure function of its arguments.
#include <cstdint>
#include "Runtime/Geometry/VertexData.h"

extern const char* const kUnsupportedVertexConversionMessage; // "Unsupported conversion of vertex formats"

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                           const ChannelInfoArray& sourceChannels, const uint8_t* sourceData,
                           const StreamInfo* destinationStreams, const ChannelInfoArray& destinationChannels,
                           uint8_t* destinationData);
// The same between two records.
void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                        VertexData& destination);

// The single-value rules of the conversion.
// Clamped to [0, 1], times 255, plus 0.5, truncated.
uint8_t VertexFloatToUNorm8(float value);
// Clamped to [-1, 1], times 127, plus 0.5, rounded down.
int8_t VertexFloatToSNorm8(float value);
float VertexUNorm8ToFloat(uint8_t value);
float VertexSNorm8ToFloat(int8_t value);
