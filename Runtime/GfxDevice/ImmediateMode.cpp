/*
 * Collects vertices one call at a time and draws them in chunks of the device's dynamic vertex
 * buffer. ImmediateBegin opens a chunk, the normal, colour and texture coordinate calls only
 * change the current vertex, and ImmediateVertex copies that whole vertex into the chunk. A full
 * chunk is drawn and replaced on the way, and ImmediateFlush draws the rest. The shared state is
 * the device's ImmediateModeData, whose non-null writePointer means that a batch is open.
 * ImmediateShape runs through this same sequence to draw a cube or a rough sphere.
 */
#include "Runtime/GfxDevice/ImmediateMode.h"
#include <cmath>
#include <cstring>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Logging/LogAssert.h"

ImmediateModeData::ImmediateModeData(GfxDevice& owner) : device(&owner)
{
    // Needed besides the reset below, which leaves the position and the saved vertex alone.
    std::memset(&current, 0, sizeof(current));
    std::memset(&saved, 0, sizeof(saved));
    ResetCurrentValues();
}

// Zero normal and texture coordinates, opaque white colour. The position stays, since
// ImmediateVertex sets it before every copy.
void ImmediateModeData::ResetCurrentValues()
{
    for (float& n : current.normal)
        n = 0.0f;
    for (float& c : current.color)
        c = 1.0f;
    for (auto& unit : current.texCoords)
        for (float& t : unit)
            t = 0.0f;
}

// Describes ImmediateVertex as one stream of floats. Each offset is the sum of the sizes before
// it: colour starts at 24 and has 4 floats, so the first texture coordinate starts at 24 + 16 =
// 40. Change this table together with the struct.
VertexDeclaration* GetImmediateVertexDeclaration(GfxDevice& device, uint32_t channelMask)
{
    ChannelInfoArray layout;
    const struct
    {
        int channel;
        uint8_t offset;
        uint8_t dimension;
    } kChannels[] = {
        {kVertexChannelPosition, 0, 3},   {kVertexChannelNormal, 12, 3},    {kVertexChannelColor, 24, 4},
        {kVertexChannelTexCoord0, 40, 3}, {kVertexChannelTexCoord1, 52, 3}, {kVertexChannelTexCoord2, 64, 3},
        {kVertexChannelTexCoord3, 76, 3},
    };
    for (const auto& entry : kChannels)
    {
        // A channel outside the mask is left out of the declaration but still takes up its bytes
        // in every vertex, so the other offsets do not move.
        if ((channelMask & (1u << entry.channel)) == 0)
            continue;
        ChannelInfo& info = layout.channels[entry.channel];
        info.stream = 0;
        info.offset = entry.offset;
        info.format = kVertexFormatFloat;
        info.dimension = entry.dimension;
    }
    return device.GetVertexDeclaration(layout);
}

namespace
{
// The last emitted vertex that triggers a chunk switch.
constexpr int32_t kImmediateSwitchCount = kImmediateChunkVertices - 1;

// On failure writePointer stays null, which turns the following ImmediateVertex calls into no-ops
// until a later ImmediateBegin succeeds.
bool OpenChunk(GfxDevice& device, ImmediateModeData& data)
{
    data.chunk = DynamicVBOChunkHandle();
    if (!device.GetDynamicVBO().GetChunk(sizeof(ImmediateVertex), kImmediateChunkVertices, 0, data.shape,
                                         data.chunk) ||
        data.chunk.vertices == nullptr)
    {
        data.chunk = DynamicVBOChunkHandle();
        data.writePointer = nullptr;
        return false;
    }
    data.writePointer = data.chunk.vertices;
    data.vertexCount = 0;
    return true;
}

void DrawChunk(GfxDevice& device, ImmediateModeData& data)
{
    const uint32_t primitives = GetPrimitiveCount(data.shape, uint32_t(data.vertexCount));
    DynamicVBO& vbo = device.GetDynamicVBO();
    // The chunk is released with the count really written, before the draw and even when there is
    // nothing to draw. The handle is still needed by the draw, so it is cleared only at the end.
    vbo.ReleaseChunk(data.chunk, uint32_t(data.vertexCount), 0);
    if (primitives > 0)
    {
        device.BeforeDrawCall();
        vbo.DrawChunk(data.chunk, data.channelMask, GetImmediateVertexDeclaration(device, data.channelMask));
    }
    data.chunk = DynamicVBOChunkHandle();
    data.writePointer = nullptr;
    data.vertexCount = 0;
}

// The caller must make sure that writePointer is not null. Attributes are copied with the
// position, so a colour set once applies to every later vertex of the batch.
void Emit(ImmediateModeData& data)
{
    std::memcpy(data.writePointer, &data.current, sizeof(ImmediateVertex));
    data.writePointer += sizeof(ImmediateVertex);
    ++data.vertexCount;
}
} // namespace

void GfxDevice::ImmediateBegin(int32_t shape, const uint32_t* vertexChannels)
{
    ImmediateModeData& data = *m_Immediate;
    // A second begin while a batch is open is ignored, and the first one's shape and channel mask
    // stay in force.
    if (data.writePointer != nullptr)
        return;
    data.channelMask = vertexChannels != nullptr ? *vertexChannels : data.fullChannelMask;
    data.shape = uint32_t(shape);
    OpenChunk(*this, data);
    // Values set before ImmediateBegin are lost here; callers set colour and normal after it.
    data.ResetCurrentValues();
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeData& data = *m_Immediate;
    if (data.writePointer == nullptr)
        return;
    data.current.position[0] = x;
    data.current.position[1] = y;
    data.current.position[2] = z;
    Emit(data);
    // Keeps the next-to-last vertex of a strip. If a chunk held 100 vertices, the switch count
    // would be 99: the 98th vertex is saved here and the 99th triggers the draw.
    if (data.vertexCount == kImmediateSwitchCount - 1 && data.shape == kPrimitiveTriangleStrip)
        data.saved = data.current;
    if (data.vertexCount < kImmediateSwitchCount)
        return;
    DrawChunk(*this, data);
    // Without a new chunk the rest of the batch is dropped. Returning here also keeps Emit from
    // writing through a null pointer.
    if (!OpenChunk(*this, data))
        return;
    if (data.shape == kPrimitiveTriangleStrip)
    {
        // The strip goes on: its last two vertices open the next chunk.
        const ::ImmediateVertex last = data.current;
        // Emits the saved vertex and then the latest one, so the new chunk starts with a
        // vertexCount of 2. The current vertex ends up as it was, which keeps the caller's colour,
        // normal and texture coordinates for the next vertex.
        data.current = data.saved;
        Emit(data);
        data.current = last;
        Emit(data);
    }
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    float* normal = m_Immediate->current.normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    float* color = m_Immediate->current.color;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // Other units are ignored, since the vertex has room for four.
    if (unit < 0 || unit > 3)
        return;
    float* texCoord = m_Immediate->current.texCoords[unit];
    texCoord[0] = x;
    texCoord[1] = y;
    texCoord[2] = z;
}

// Returns false when no batch is open, which includes one whose chunk could not be had. True means
// the batch was closed, even if it held too few vertices to draw anything.
bool GfxDevice::ImmediateFlush()
{
    ImmediateModeData& data = *m_Immediate;
    if (data.writePointer == nullptr)
        return false;
    DrawChunk(*this, data);
    return true;
}

namespace
{
// Writes 24 vertices, four per face, so the open batch must be a quad list. s is half the edge
// length: the cube reaches from x - s to x + s.
void EmitCube(GfxDevice& device, float x, float y, float z, float s)
{
    const float faces[6][4][3] = {
        {{x + s, y - s, z - s}, {x - s, y - s, z - s}, {x - s, y + s, z - s}, {x + s, y + s, z - s}},
        {{x - s, y - s, z + s}, {x + s, y - s, z + s}, {x + s, y + s, z + s}, {x - s, y + s, z + s}},
        {{x - s, y + s, z - s}, {x - s, y - s, z - s}, {x - s, y - s, z + s}, {x - s, y + s, z + s}},
        {{x + s, y - s, z - s}, {x + s, y + s, z - s}, {x + s, y + s, z + s}, {x + s, y - s, z + s}},
        {{x - s, y - s, z - s}, {x + s, y - s, z - s}, {x + s, y - s, z + s}, {x - s, y - s, z + s}},
        {{x + s, y + s, z - s}, {x - s, y + s, z - s}, {x - s, y + s, z + s}, {x + s, y + s, z + s}},
    };
    for (const auto& face : faces)
        for (const auto& v : face)
            device.ImmediateVertex(v[0], v[1], v[2]);
}

// The dodecahedron's 20 corners as multiples of its circumradius: four rings of five.
struct Corner
{
    float x, y, z;
};
// Corner i of a ring has index ring * 5 + i, so ring 0 holds 0 to 4 and ring 3 holds 15 to 19. The
// face tables in EmitSphere rely on this order.
void DodecahedronCorners(Corner (&corners)[20])
{
    const float kRingZ[4] = {0.795f, 0.188f, -0.188f, -0.795f};
    const float kRingRadius[4] = {0.607f, 0.982f, 0.982f, 0.607f};
    const float kRingOffset[4] = {0.0f, 0.0f, 36.0f, 36.0f};
    const float kPi = 3.14159265358979f;
    for (int ring = 0; ring < 4; ++ring)
        for (int i = 0; i < 5; ++i)
        {
            // The two lower rings are turned by half a step. Ring 2, i = 1 gives 36 + 72 = 108
            // degrees, and corner 11 becomes (-0.303, 0.934, -0.188).
            const float angle = (kRingOffset[ring] + 72.0f * float(i)) * kPi / 180.0f;
            // Rounded to three decimals, as the shape's published coordinates are.
            auto round3 = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
            corners[ring * 5 + i] = Corner{round3(kRingRadius[ring] * std::cos(angle)),
                                           round3(kRingRadius[ring] * std::sin(angle)), kRingZ[ring]};
        }
}

// Approximates the sphere by a dodecahedron: 12 faces of 3 triangles, 108 vertices for an open
// triangle list.
void EmitSphere(GfxDevice& device, float x, float y, float z, float size)
{
    Corner corners[20];
    DodecahedronCorners(corners);
    // Faces as corner indices, counter-clockwise from outside: top (ring 0), bottom (ring 3), five
    // upper side faces and five lower side faces.
    int faces[12][5] = {};
    for (int i = 0; i < 5; ++i)
    {
        faces[0][i] = i;
        // Runs backwards, 19 down to 15, because this face is seen from below, where the ring's
        // order appears reversed.
        faces[1][i] = 15 + (4 - i);
    }
    for (int i = 0; i < 5; ++i)
    {
        // Wraps round at the last face: i = 4 gives next = 0, and the upper face is 4, 9, 14, 5,
        // 0.
        const int next = (i + 1) % 5;
        // Seen from outside, growing angles run to the right.
        const int upper[5] = {i, 5 + i, 10 + i, 5 + next, next};
        const int lower[5] = {10 + i, 15 + i, 15 + next, 10 + next, 5 + next};
        for (int k = 0; k < 5; ++k)
        {
            faces[2 + i][k] = upper[k];
            faces[7 + i][k] = lower[k];
        }
    }
    // The top face lies at 0.795 * 1.258408, about 1.0 times size above the centre, so size is
    // close to a half height, as it is for the cube.
    const float radius = size * 1.258408f;
    for (const auto& face : faces)
        for (int t = 0; t < 3; ++t)
        {
            // Fans the pentagon out from its first corner: 0 1 2, 0 2 3, 0 3 4. This works because
            // the faces are convex.
            const int ids[3] = {face[0], face[t + 1], face[t + 2]};
            for (int id : ids)
                device.ImmediateVertex(x + corners[id].x * radius, y + corners[id].y * radius,
                                       z + corners[id].z * radius);
        }
}
} // namespace

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int32_t shape)
{
    // Rejected before ImmediateBegin, so an unknown shape leaves an open batch untouched.
    if (shape != kImmediateShapeCube && shape != kImmediateShapeSphere)
    {
        LogMessage("Unknown ImmediateShape", 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return;
    }
    // Expects no open batch, as the begin would be ignored and the corners would join that batch
    // with its own primitive type. The null mask selects the full channel mask, and the begin
    // resets the colour, so the shape is drawn white.
    ImmediateBegin(shape == kImmediateShapeCube ? kPrimitiveQuads : kPrimitiveTriangles, nullptr);
    ImmediateNormal(0.0f, 0.0f, 0.0f);
    if (shape == kImmediateShapeCube)
        EmitCube(*this, x, y, z, size);
    else
        EmitSphere(*this, x, y, z, size);
    ImmediateFlush();
}
