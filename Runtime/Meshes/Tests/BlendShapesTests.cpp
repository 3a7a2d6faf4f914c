#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/BlendShapes.h"

namespace
{
// Vertices of position, normal and tangent (10 floats, 40 bytes); vertex v sits at (v, 0, 0) with
// normal (0, 1, 0) and tangent (1, 0, 0, 1).
std::vector<float> MakeVertices(int count)
{
    std::vector<float> out;
    for (int v = 0; v < count; ++v)
        out.insert(out.end(), {float(v), 0, 0, 0, 1, 0, 1, 0, 0, 1});
    return out;
}

BlendShapeVertex Delta(uint32_t index, Vector3f position, Vector3f normal = Vector3f(0, 0, 0),
                       Vector3f tangent = Vector3f(0, 0, 0))
{
    BlendShapeVertex d{};
    d.index = index;
    d.vertex = position;
    d.normal = normal;
    d.tangent = tangent;
    return d;
}

// Adds one frame with the given deltas and full weight; answers its index.
uint32_t AddFrame(BlendShapeData& data, std::vector<BlendShapeVertex> deltas, float fullWeight, bool normals,
                  bool tangents)
{
    MeshBlendShape frame;
    frame.firstVertex = uint32_t(data.vertices.size());
    frame.vertexCount = uint32_t(deltas.size());
    frame.hasNormals = normals;
    frame.hasTangents = tangents;
    for (const BlendShapeVertex& d : deltas)
        data.vertices.push_back(d);
    data.shapes.push_back(frame);
    data.fullWeights.push_back(fullWeight);
    return uint32_t(data.shapes.size() - 1);
}

void AddChannel(BlendShapeData& data, int firstFrame, int frameCount)
{
    MeshBlendShapeChannel channel;
    channel.frameIndex = firstFrame;
    channel.frameCount = frameCount;
    data.channels.push_back(channel);
}

SkinMeshInfo Record(const std::vector<float>& vertices, const BlendShapeData& data, const float* weights,
                    int active, bool normals = true, bool tangents = true)
{
    SkinMeshInfo info;
    info.inVertices = vertices.data();
    info.inStride = 40;
    info.vertexCount = int32_t(vertices.size() / 10);
    info.normalOffset = 12;
    info.tangentOffset = 24;
    info.channels = (normals ? kSkinChannelNormals : 0u) | (tangents ? kSkinChannelTangents : 0u);
    info.blendShapeData = &data;
    info.blendShapeWeights = weights;
    info.activeBlendShapeCount = active;
    return info;
}

// Channel weights against one- and two-frame channels: the position of vertex 1 moves along y by
// the applied amount of the deltas (first frame +10, second frame +20).
TEST(BlendShapes, ChannelWeightSelectsAndBlendsFrames)
{
    struct Case
    {
        const char* name;
        bool twoFrames;
        float weight;
        float expectedY;
    };
    const Case cases[] = {
        {"one frame of full weight 100 at 50 adds half", false, 50.0f, 5.0f},
        {"one frame at 150 adds the whole delta", false, 150.0f, 10.0f},
        {"0.00005 changes nothing", false, 0.00005f, 0.0f},
        {"frames at 50 and 100 at 75 blend half and half", true, 75.0f, 15.0f},
        {"at 25 the first frame applies at half", true, 25.0f, 5.0f},
        {"at 100 the second frame applies fully", true, 100.0f, 20.0f},
        {"above the last full weight the last frame holds", true, 300.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlendShapeData data;
        if (c.twoFrames)
        {
            AddFrame(data, {Delta(1, Vector3f(0, 10, 0))}, 50.0f, false, false);
            AddFrame(data, {Delta(1, Vector3f(0, 20, 0))}, 100.0f, false, false);
            AddChannel(data, 0, 2);
        }
        else
        {
            AddFrame(data, {Delta(1, Vector3f(0, 10, 0))}, 100.0f, false, false);
            AddChannel(data, 0, 1);
        }
        const std::vector<float> vertices = MakeVertices(3);
        std::vector<float> out(vertices.size(), -1.0f);
        const float weights[1] = {c.weight};
        ApplyBlendShapes(Record(vertices, data, weights, 1), out.data());
        EXPECT_FLOAT_EQ(c.expectedY, out[10 + 1]);
        out[10 + 1] = 0.0f;
        EXPECT_EQ(vertices, out) << "only vertex 1's y changes";
    }
}

// A frame moves normals and tangents only when both the record and the frame have them.
TEST(BlendShapes, NormalsAndTangentsFollowTheFrameAndTheRecord)
{
    struct Case
    {
        bool frameNormals, frameTangents, recordNormals, recordTangents;
        bool normalMoves, tangentMoves;
    };
    const Case cases[] = {
        {false, false, true, true, false, false}, // a frame without normals moves positions only
        {true, false, true, true, true, false},   {true, true, true, true, true, true},
        {true, true, true, false, true, false},   {true, true, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        BlendShapeData data;
        AddFrame(data, {Delta(0, Vector3f(1, 0, 0), Vector3f(0, 0, 2), Vector3f(0, 4, 0))}, 100.0f,
                 c.frameNormals, c.frameTangents);
        AddChannel(data, 0, 1);
        const std::vector<float> vertices = MakeVertices(1);
        std::vector<float> out(vertices.size());
        const float weights[1] = {100.0f};
        ApplyBlendShapes(Record(vertices, data, weights, 1, c.recordNormals, c.recordTangents), out.data());
        EXPECT_FLOAT_EQ(1.0f, out[0]);
        EXPECT_FLOAT_EQ(c.normalMoves ? 2.0f : 0.0f, out[5]);
        EXPECT_FLOAT_EQ(c.tangentMoves ? 4.0f : 0.0f, out[7]);
        EXPECT_FLOAT_EQ(1.0f, out[9]) << "the tangent's w stays";
    }
}

// Data that does not fit its arrays (a mesh changed in place, data from a file) is skipped
// without reading or writing outside them; channels past the data's count are ignored.
TEST(BlendShapes, InconsistentDataIsSkipped)
{
    BlendShapeData data;
    AddFrame(data, {Delta(0, Vector3f(0, 1, 0)), Delta(7, Vector3f(0, 1, 0))}, 100.0f, false, false);
    AddChannel(data, 0, 1);                       // good, but one delta names vertex 7 of 2
    AddChannel(data, 0, 5);                       // frames past the data
    AddChannel(data, -1, 1);                      // negative first frame
    data.shapes.push_back({5, 10, false, false}); // deltas past the data, without a full weight
    AddChannel(data, 1, 1);
    const std::vector<float> vertices = MakeVertices(2);
    std::vector<float> out(vertices.size());
    const float weights[6] = {100, 100, 100, 100, 100, 100};
    ApplyBlendShapes(Record(vertices, data, weights, 6), out.data());
    EXPECT_FLOAT_EQ(1.0f, out[1]);
    EXPECT_FLOAT_EQ(0.0f, out[11]);
}

// The four-vertex form finds each vertex's delta by binary search and agrees with the whole-buffer
// form on those vertices; a vertex without a delta and an index past the mesh get nothing.
TEST(BlendShapes, FourVertexFormAgreesWithTheWholeBuffer)
{
    BlendShapeData data;
    AddFrame(data,
             {Delta(0, Vector3f(1, 2, 3), Vector3f(0.5f, 0, 0)),
              Delta(2, Vector3f(-1, 0, 1), Vector3f(0, 0.25f, 0)),
              Delta(5, Vector3f(0, 4, 0), Vector3f(0, 0, 1))},
             50.0f, true, false);
    AddFrame(data, {Delta(2, Vector3f(0, 2, 0), Vector3f(1, 0, 0)), Delta(3, Vector3f(3, 3, 3))}, 100.0f,
             true, false);
    AddChannel(data, 0, 2);
    AddFrame(data, {Delta(5, Vector3f(1, 1, 1))}, 100.0f, false, false);
    AddChannel(data, 2, 1);
    const std::vector<float> vertices = MakeVertices(6);
    const float weights[2] = {80.0f, 40.0f};
    const SkinMeshInfo info = Record(vertices, data, weights, 2);
    std::vector<float> whole(vertices.size());
    ApplyBlendShapes(info, whole.data());

    const uint32_t indices[4] = {2, 1, 5, 9};
    float positions[12], normals[12];
    for (int i = 0; i < 4; ++i)
    {
        const float* v = indices[i] < 6 ? &vertices[indices[i] * 10] : nullptr;
        for (int axis = 0; axis < 3; ++axis)
        {
            positions[axis * 4 + i] = v != nullptr ? v[axis] : 0.0f;
            normals[axis * 4 + i] = v != nullptr ? v[3 + axis] : 0.0f;
        }
    }
    ApplyBlendShapesToFourVertices(info, indices, positions, normals);
    for (int i = 0; i < 3; ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(whole[indices[i] * 10 + axis], positions[axis * 4 + i], 1e-5f) << i << " " << axis;
            EXPECT_NEAR(whole[indices[i] * 10 + 3 + axis], normals[axis * 4 + i], 1e-5f) << i << " " << axis;
        }
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(0.0f, positions[axis * 4 + 3]);
}
} // namespace
