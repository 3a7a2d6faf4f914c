#pragma once
// The particle renderer's settings block (copied whole into every geometry job), its render modes
// and alignments, and the vertex stream bits with the layout they declare.
//
// Vertex layout: the streams follow one another without padding in the order Position, Normal,
// Color, UV, UV2, Center, Size, Rotation, Velocity, Lifetime, Custom1, Custom2, Random, Tangent (bit
// order with Tangent last). Every layout carries Position: the writers always store it, so a mask
// without the bit would declare 12 bytes per vertex fewer than they write.
#include <cstdint>
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Math/Vector3f.h"

class Mesh;

enum ParticleRenderMode : uint16_t
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
    kParticleRenderNone = 5,
};

enum ParticleRenderAlignment : int32_t
{
    kParticleAlignView = 0,
    kParticleAlignWorld = 1,
    kParticleAlignLocal = 2,
    kParticleAlignFacing = 3,
};

enum ParticleSortMode : uint16_t
{
    kParticleSortUnsorted = 0,
    kParticleSortFarthestFirst = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

enum ParticleVertexStream : uint32_t
{
    kParticleStreamPosition = 0x1,
    kParticleStreamNormal = 0x2,
    kParticleStreamTangent = 0x4,
    kParticleStreamColor = 0x8,
    kParticleStreamUV = 0x10,
    kParticleStreamUV2 = 0x20,
    kParticleStreamCenter = 0x40,
    kParticleStreamSize = 0x80,
    kParticleStreamRotation = 0x100,
    kParticleStreamVelocity = 0x200,
    kParticleStreamLifetime = 0x400,
    kParticleStreamCustom1 = 0x800,
    kParticleStreamCustom2 = 0x1000,
    kParticleStreamRandom = 0x2000,
    kParticleStreamAll = 0x3FFF,
};

// Position | Normal | Color | UV: 36-byte vertices.
constexpr uint32_t kParticleDefaultStreamMask = 27;
constexpr uint32_t kParticleDefaultStride = 36;

// Bytes one stream adds to a vertex (0 for a bit outside the table).
uint32_t GetParticleStreamSize(uint32_t bit);
// The mask every layout and writer uses: the known bits of `mask` plus Position.
inline uint32_t SanitizeParticleStreamMask(uint32_t mask)
{
    return (mask & kParticleStreamAll) | kParticleStreamPosition;
}
// Bytes per vertex of a mask (the sum of its streams' sizes).
uint32_t GetParticleVertexStride(uint32_t mask);
// Byte offset of a stream inside a vertex of the mask, in the layout order above.
uint32_t GetParticleStreamOffset(uint32_t mask, uint32_t bit);

// The vertex declaration of a mask: position, normal, colour, texture coordinates 0 to 3, tangent;
// each declared channel takes the next offset in channel order. The streams from UV on take
// texture-coordinate channels in turn; the fifth and later all land on the last one (the last
// one's format wins) while their bytes still count in the stride. `texCoordStreams` receives the
// number of the UV and UV2 bits present.
ChannelInfoArray BuildParticleChannelLayout(uint32_t mask, uint32_t& stride, uint32_t& texCoordStreams);

struct ParticleRendererData
{
    uint16_t renderMode = kParticleRenderBillboard;
    uint16_t sortMode = kParticleSortUnsorted;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
    int32_t renderAlignment = kParticleAlignView;
    Vector3f pivot{0.0f, 0.0f, 0.0f};
    bool useCustomVertexStreams = false;
    bool lastUseCustomVertexStreams = false;
    int32_t vertexStreamMask = int32_t(kParticleDefaultStreamMask);
    int32_t effectiveStreamMask = 0;
    uint16_t vertexStride = 0;
    uint16_t texCoordStreamCount = 0;
    float maxMeshExtent = 0.0f;
    Mesh* cachedMeshes[4] = {nullptr, nullptr, nullptr, nullptr};
};
