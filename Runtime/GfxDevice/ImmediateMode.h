#pragma once
// The immediate-mode record every device owns: the shape being built (begin, vertices, end) and
// the current vertex whose normal, colour and texture coordinates every emitted vertex copies.
// GfxDevice::ImmediateBegin to GfxDevice::ImmediateFlush stream the vertices into the device's
// dynamic vertex buffer in chunks of kImmediateChunkVertices and draw each chunk.
#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;
class VertexDeclaration;

// One immediate vertex: the in-memory current vertex and the dynamic-buffer vertex format.
struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88, "an immediate vertex is 22 floats");
static_assert(offsetof(ImmediateVertex, color) == 24 && offsetof(ImmediateVertex, texCoords) == 40,
              "immediate vertex layout: position, normal, colour, four texture coordinates");

constexpr int kImmediateChunkVertices = 768;
// Bits 0 to 6: position, normal, colour, texture coordinates 0 to 3.
constexpr uint32_t kImmediateFullChannelMask = 0x7F;

// Built-in shapes of GfxDevice::ImmediateShape.
enum ImmediateShapeKind : int32_t
{
    kImmediateShapeCube = 0,
    kImmediateShapeSphere = 1,
};

struct ImmediateModeData
{
    explicit ImmediateModeData(GfxDevice& owner);

    // Normal (0, 0, 0), colour (1, 1, 1, 1), texture coordinates (0, 0, 0).
    void ResetCurrentValues();

    GfxDevice* device;
    uint32_t channelMask = 0;
    uint32_t fullChannelMask = kImmediateFullChannelMask;
    uint8_t* writePointer = nullptr; // null while no shape is open
    DynamicVBOChunkHandle chunk;
    ImmediateVertex current;
    ImmediateVertex saved; // continues a triangle strip across chunks
    uint32_t shape = 0;
    int32_t vertexCount = 0;
};

// The device's declaration of the immediate vertex format restricted to channelMask (bits as
// kImmediateFullChannelMask).
VertexDeclaration* GetImmediateVertexDeclaration(GfxDevice& device, uint32_t channelMask);
