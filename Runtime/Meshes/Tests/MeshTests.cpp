// The mesh's edits with their limits and messages, bounds, bone weights, copy-on-write and upload.
#include <cstring>
#include <limits>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Channel masks carry one bit per channel number, so masks for several channels are joined with |.
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// The x values run from 0 to count - 1, which makes the expected boxes easy to work out. A
// different y marks a second set, so a test can tell which array the mesh holds.
std::vector<Vector3f> Line(uint32_t count, float y = 0.0f)
{
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < count; ++i)
        positions.push_back(Vector3f(float(i), y, 0.0f));
    return positions;
}

// Reads through GetTriangles, which turns quads and strips into plain triangle lists, so the
// result can differ from the indices that were set. For line topology it is empty and a message is
// logged.
std::vector<int> Triangles(const Mesh& mesh, uint32_t subMesh)
{
    std::vector<int> out;
    mesh.GetTriangles(out, subMesh);
    return out;
}

// The cast is unchecked and holds only for buffers that are NullGfxBuffer objects. The pointer is
// into the buffer's own bytes, so it must not be used once the buffer is deleted.
const uint8_t* BufferBytes(GfxBuffer* buffer)
{
    return static_cast<NullGfxBuffer*>(buffer)->bytes.data();
}
size_t BufferSize(GfxBuffer* buffer)
{
    return static_cast<NullGfxBuffer*>(buffer)->bytes.size();
}
} // namespace

TEST_F(MeshTest, ANewMeshIsReadableWithOneEmptySubMeshAndDirtyData)
{
    Mesh* mesh = NewMesh();
    EXPECT_TRUE(mesh->IsReadable());
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_NE(mesh->GetSortID(), 0u) << "taken when it woke";
    Destroy(mesh);
}

TEST_F(MeshTest, VertexCountsUpTo65535AreAccepted)
{
    Mesh* mesh = NewMesh();
    // One array serves both calls, since the count argument alone decides how much is read. 65535
    // is the last count accepted without a message; 65536 is refused as a whole, not cut down to
    // the limit.
    const std::vector<Vector3f> many = Line(65536);
    LogCapture log;
    mesh->SetVertices(many.data(), 65535);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    mesh->SetVertices(many.data(), 65536);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
    EXPECT_EQ(log.Messages()[0].instanceID, mesh->GetInstanceID());
    EXPECT_EQ(mesh->GetVertexCount(), 65535u) << "left unchanged";
    Destroy(mesh);
}

TEST_F(MeshTest, ShrinkingBelowAnIndexInUseIsRefused)
{
    // Index 5 needs six vertices. Five would leave only 0 to 4 valid, so the shorter array is
    // refused even though just one index is out of reach.
    Mesh* mesh = NewTriangleMesh(6, {0, 1, 5});
    // The y of 1 marks the refused array; the mesh's own vertices have y 0, so reading a y back
    // shows which set survived.
    const std::vector<Vector3f> fewer = Line(5, 1.0f);
    LogCapture log;
    mesh->SetVertices(fewer.data(), 5);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Mesh.vertices is too small. The supplied vertex array has less vertices "
              "than are referenced by the triangles array.");
    EXPECT_EQ(mesh->GetVertexCount(), 6u);
    Vector3f positions[6];
    mesh->ExtractVertexArray(positions);
    EXPECT_EQ(positions[0].y, 0.0f) << "the old vertices are kept";
    Destroy(mesh);
}

// SetVertices recomputes the box only when the number of vertices changes. Code that moves
// vertices without changing their number has to call RecalculateBounds itself to get a fitting
// box.
TEST_F(MeshTest, BoundsFollowTheVertexCountNotEveryRewrite)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions = Line(3);
    mesh->SetVertices(positions.data(), 3);
    EXPECT_EQ(mesh->GetLocalAABB().GetCenter(), Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->GetLocalAABB().GetExtent(), Vector3f(1.0f, 0.0f, 0.0f));
    positions[2] = Vector3f(10.0f, 0.0f, 0.0f);
    mesh->SetVertices(positions.data(), 3);
    EXPECT_EQ(mesh->GetLocalAABB().GetCenter(), Vector3f(1.0f, 0.0f, 0.0f))
        << "same count: bounds as they were";
    // Going from three to four vertices triggers the recompute, which also picks up the earlier
    // move to x = 10. The box now spans x 0 to 10 and y 0 to 4, hence the centre (5, 2, 0).
    positions.push_back(Vector3f(0.0f, 4.0f, 0.0f));
    mesh->SetVertices(positions.data(), 4);
    EXPECT_EQ(mesh->GetLocalAABB().GetCenter(), Vector3f(5.0f, 2.0f, 0.0f));
    Destroy(mesh);
}

// A NaN drops only its own component, not the vertex. Vertex 1 still gives its y of 2 and vertex 2
// its x of 4 and z of -1.
TEST_F(MeshTest, BoundsPassOverNaNComponentsAndSubMeshBoundsTakeTheIndexedVertices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Mesh* mesh = NewTriangleMesh(4, {1, 2, 3});
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(nan, 2, 0), Vector3f(4, nan, -1),
                                   Vector3f(2, 1, 3)};
    mesh->SetVertices(positions, 4);
    // Needed because the mesh already had four vertices, so the call above leaves the old boxes in
    // place.
    mesh->RecalculateBounds();
    // The mesh box takes all four vertices, so vertex 0 pulls its minimum x and y down to 0. The
    // sub-mesh uses only vertices 1, 2 and 3: its x comes from 4 and 2, its y from 2 and 1, giving
    // the minimum (2, 1, -1).
    const struct
    {
        AABB box;
        Vector3f min, max;
    } cases[] = {{mesh->GetLocalAABB(), Vector3f(0, 0, -1), Vector3f(4, 2, 3)},
                 {mesh->GetSubMesh(0).localAABB, Vector3f(2, 1, -1), Vector3f(4, 2, 3)}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.box.GetMin(), c.min);
        EXPECT_EQ(c.box.GetMax(), c.max);
    }
    Destroy(mesh);
}

// The fill value depends on the channel: new colours become 255 in all four components, while new
// normals become zero. The values of the first two vertices survive the growth.
TEST_F(MeshTest, GrowingAMeshWithColoursFillsTheNewVerticesOpaqueWhite)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> positions = Line(4);
    mesh->SetVertices(positions.data(), 2);
    const ColorRGBA32 colours[2] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8)};
    mesh->SetColors32(colours, 2);
    const Vector3f normals[2] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    mesh->SetNormals(normals, 2);
    mesh->SetVertices(positions.data(), 4);
    ColorRGBA32 read[4];
    mesh->ExtractColorArray32(read);
    EXPECT_EQ(read[1], ColorRGBA32(5, 6, 7, 8));
    EXPECT_EQ(read[2], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(read[3], ColorRGBA32(255, 255, 255, 255));
    Vector3f readNormals[4];
    mesh->ExtractNormalArray(readNormals);
    EXPECT_EQ(readNormals[1], Vector3f(0, 1, 0));
    EXPECT_EQ(readNormals[3], Vector3f::zero);
    Destroy(mesh);
}

TEST_F(MeshTest, ChannelArraysOfTheWrongLengthAreRefused)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> positions = Line(3);
    mesh->SetVertices(positions.data(), 3);
    // Two elements against three vertices. The arrays are zero-filled because their length is what
    // matters here, not their content.
    const Vector4f tangents[2] = {};
    const float uv[4] = {};
    LogCapture log;
    mesh->SetTangents(tangents, 2);
    mesh->SetUv(1, uv, 2, 2);
    mesh->SetUv(4, uv, 2, 3); // a set above 3: nothing, silently
    mesh->SetUv(0, uv, 5, 3); // a dimension above 4: nothing, silently
    // Only the tangents and uv set 1 log, in call order. Sets are numbered from 0 in the call but
    // from 1 in the message, so set 1 appears as uv2.
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message,
              "Mesh.tangents is out of bounds. The supplied array needs to be the same size "
              "as the Mesh.vertices array.");
    EXPECT_EQ(log.Messages()[1].message,
              "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as "
              "the Mesh.vertices array.");
    // None of the four refused calls may leave a channel behind, so the mask still has the
    // position bit alone.
    EXPECT_EQ(mesh->GetChannelsMask(), Bit(kVertexChannelPosition));
    // Nine floats are three vertices of three components each. The channel keeps the dimension it
    // was given, and back[8] is the last component of the last vertex, so a wrong stride would
    // show there.
    const float uv3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    mesh->SetUv(2, uv3, 3, 3);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelTexCoord2).dimension, 3);
    float back[9];
    ASSERT_TRUE(mesh->ExtractChannelFloats(kVertexChannelTexCoord2, 3, back));
    EXPECT_EQ(back[8], 9.0f);
    // A count of 0 is the exception to the length rule: it differs from the three vertices, yet it
    // is not refused.
    mesh->SetUv(2, nullptr, 3, 0);
    EXPECT_FALSE(mesh->HasChannel(kVertexChannelTexCoord2)) << "an empty array removes the channel";
    Destroy(mesh);
}

// Each case breaks one rule and keeps the others, so the message identifies the check that failed.
// The final argument 0, in place of kMeshIndices16Bit, goes with the uint32_t arrays.
TEST_F(MeshTest, TriangleIndexChecks)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> positions = Line(4);
    mesh->SetVertices(positions.data(), 4);
    const uint32_t four[4] = {0, 1, 2, 3};
    // With four vertices the valid indices are 0 to 3, so 4 is the first one out of range.
    const uint32_t outside[3] = {0, 1, 4};
    struct Case
    {
        const void* indices;
        uint32_t count;
        uint32_t subMesh;
        int topology;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, 3, 0, kMeshTopologyTriangles, "failed setting triangles. triangles is NULL"},
        {four, 3, 1, kMeshTopologyTriangles, "Failed setting triangles. Submesh index is out of bounds."},
        {four, 4, 0, kMeshTopologyTriangles,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {outside, 3, 0, kMeshTopologyTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // A fresh capture for each case keeps the expected count at one message.
        LogCapture log;
        EXPECT_FALSE(mesh->SetIndices(c.indices, c.count, c.subMesh, c.topology, 0));
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, c.message);
    }
    // Four indices as quads are accepted and read back as two triangles.
    EXPECT_TRUE(mesh->SetIndices(four, 4, 0, kMeshTopologyQuads, 0));
    // The quad 0, 1, 2, 3 is split along its 0-2 diagonal into 0, 1, 2 and 0, 2, 3.
    EXPECT_EQ(Triangles(*mesh, 0), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // The sub-mesh also records the range of vertices its indices touch, here 0 to 3: a first
    // vertex of 0 and a count of 4.
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 0u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 4u);
    Destroy(mesh);
}

TEST_F(MeshTest, StripsReadBackAsTrianglesWithoutRepeatedIndices)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<int> triangles;
    };
    // In the first strip the windows 1, 2, 2 and 2, 2, 3 repeat an index and are dropped. In the
    // second, the odd window 1, 2, 3 comes out as 2, 1, 3 so that its winding matches the first
    // triangle. Two indices are too few for a triangle but are still accepted.
    const Case cases[] = {
        {{0, 1, 2, 2, 3}, {0, 1, 2}},
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1}, {}},
    };
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> positions = Line(4);
    mesh->SetVertices(positions.data(), 4);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(mesh->SetIndices(c.strip.data(), uint32_t(c.strip.size()), 0, kMeshTopologyTriangleStrip,
                                     kMeshIndices16Bit));
        EXPECT_EQ(Triangles(*mesh, 0), c.triangles);
    }
    const uint16_t lines[2] = {0, 1};
    mesh->SetIndices(lines, 2, 0, kMeshTopologyLines, kMeshIndices16Bit);
    LogCapture log;
    EXPECT_TRUE(Triangles(*mesh, 0).empty());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "Failed getting triangles. Submesh topology is lines or points.");
    // Only the message matters here, so the returned list is dropped. It is the second message in
    // the same capture, which is why the last entry is read.
    Triangles(*mesh, 3);
    EXPECT_EQ(log.Messages().back().message, "Failed getting triangles. Submesh index is out of bounds.");
    Destroy(mesh);
}

// All sub-meshes share one index buffer, laid end to end. Setting one to a new length must shift
// the bytes behind it and correct the firstByte of each later sub-mesh.
TEST_F(MeshTest, ReplacingTheFirstSubMeshMovesTheLaterOnes)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> positions = Line(8);
    mesh->SetVertices(positions.data(), 8);
    // The count is raised before the indices are set, because a sub-mesh number at or past it is
    // refused.
    mesh->SetSubMeshCount(3, false);
    const uint16_t a[3] = {0, 1, 2}, b[3] = {3, 4, 5}, c[6] = {5, 6, 7, 7, 6, 5};
    mesh->SetIndices(a, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->SetIndices(b, 3, 1, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->SetIndices(c, 6, 2, kMeshTopologyTriangles, kMeshIndices16Bit);
    // Each 16-bit index takes two bytes, so three indices take 6: sub-mesh 1 starts at 6 and
    // sub-mesh 2 at 6 + 6 = 12.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 12u);
    const uint16_t longer[6] = {0, 1, 2, 2, 1, 0};
    mesh->SetIndices(longer, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    // Sub-mesh 0 now takes 12 bytes instead of 6, so both later offsets grow by 6. The lists read
    // below prove that the bytes moved along with the offsets.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 18u);
    EXPECT_EQ(Triangles(*mesh, 1), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Triangles(*mesh, 2), (std::vector<int>{5, 6, 7, 7, 6, 5}));
    // A shorter list moves them back.
    mesh->SetIndices(a, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 12u);
    EXPECT_EQ(Triangles(*mesh, 2), (std::vector<int>{5, 6, 7, 7, 6, 5}));

    // Fewer sub-meshes cut the index buffer; more append empty ones at its end; none empties both.
    mesh->SetSubMeshCount(2, false);
    // The two sub-meshes left hold three indices each, 2 * 3 * 2 = 12 bytes, and the appended ones
    // start right there.
    EXPECT_EQ(mesh->GetSharedData().indexBuffer.size(), 12u);
    mesh->SetSubMeshCount(4, false);
    EXPECT_EQ(mesh->GetSubMesh(3).firstByte, 12u);
    mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0u);
    EXPECT_TRUE(mesh->GetSharedData().indexBuffer.empty());
    Destroy(mesh);
}

// In both modes Clear drops vertices and indices and leaves one sub-mesh. The argument decides
// only whether the channel layout stays, and the old box remains even though no vertices are left.
TEST_F(MeshTest, ClearingKeepsTheLayoutOnlyWhenAskedAndNeverTheBoundsChange)
{
    for (bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
        const float uv[6] = {};
        mesh->SetUv(0, uv, 2, 3);
        // The box is copied before Clear. It spans x 0 to 2, so a box reset to zero would fail the
        // comparison.
        const AABB bounds = mesh->GetLocalAABB();
        mesh->Clear(keep);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_TRUE(mesh->GetSharedData().indexBuffer.empty());
        EXPECT_EQ(mesh->GetChannelsMask(),
                  keep ? Bit(kVertexChannelPosition) | Bit(kVertexChannelTexCoord0) : 0u);
        EXPECT_EQ(mesh->GetLocalAABB(), bounds);
        Destroy(mesh);
    }
}

TEST_F(MeshTest, BoundsHoldEveryBlendShapeFrameButSubMeshBoundsDoNot)
{
    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    BlendShapeVertex delta{};
    delta.vertex = Vector3f(0.0f, 5.0f, 0.0f);
    // Vertex 1 sits at (1, 0, 0), so the delta takes it to (1, 5, 0). That raises the mesh's
    // maximum y to 5, while the maximum x of 2 still comes from vertex 2.
    delta.index = 1;
    mesh->GetWriteBlendShapeData().vertices.push_back(delta);
    // The delta was written straight into the blend shape data, so the boxes are recomputed
    // explicitly.
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetLocalAABB().GetMax(), Vector3f(2.0f, 5.0f, 0.0f));
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB.GetMax(), Vector3f(2.0f, 0.0f, 0.0f));
    Destroy(mesh);
}

TEST_F(MeshTest, ANegativeBoneIndexEmptiesTheBoneBoundsWithAMessage)
{
    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh->SetBindPoses(poses, 2);
    // Vertex 0 follows bone 0, vertices 1 and 2 follow bone 1. With identity bind poses bone space
    // equals mesh space, so bone 1's box reaches x = 2 and bone 0's is the single point at the
    // origin.
    BoneInfluence weights[3] = {
        {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    mesh->SetBoneWeights(weights, 3);
    const dynamic_array<MinMaxAABB>& bounds = mesh->GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[1].GetMax(), Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(bounds[0].GetMin(), Vector3f::zero);

    // This slot has weight 0, yet its index is still checked: one negative index in an unused
    // influence empties the boxes of all bones.
    weights[2].boneIndex[1] = -1;
    mesh->SetBoneWeights(weights, 3);
    // The capture starts after the weights are set, so the counted message comes from asking for
    // the bounds.
    LogCapture log;
    EXPECT_TRUE(mesh->GetCachedBonesBounds().empty());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "Bone influences index is not within the number of bones.");
    EXPECT_TRUE(mesh->GetCachedBonesBounds().empty()) << "the invalid result is kept";
    Destroy(mesh);
}

TEST_F(MeshTest, TwoAndOneBoneWeightsAreDerivedOnRequest)
{
    Mesh* mesh = NewTriangleMesh(1, {});
    // The weights are deliberately out of order. The reduced forms take the leading slots, not the
    // heaviest: two bones keep 0.3 and 0.1, rescaled by their sum 0.4 to 0.75 and 0.25, and one
    // bone keeps index 4 although bone 6 weighs 0.6.
    const BoneInfluence weight = {{0.3f, 0.1f, 0.6f, 0.0f}, {4, 5, 6, 0}};
    mesh->SetBoneWeights(&weight, 1);
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetBoneWeights(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two->weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two->weight[1], 0.25f);
    EXPECT_EQ(two->boneIndex[1], 5);
    EXPECT_EQ(static_cast<const BoneInfluence1*>(mesh->GetBoneWeights(1))->boneIndex, 4);
    // Three influences per vertex is not an available form, so callers must be ready for null.
    EXPECT_EQ(mesh->GetBoneWeights(3), nullptr);
    Destroy(mesh);
}

TEST_F(MeshTest, EditsCopyTheSharedDataOnlyWhileSomeoneElseHoldsIt)
{
    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    // Only the address is kept, to tell an edit in place from a copy.
    const SharedMeshData* own = &mesh->GetSharedData();
    const std::vector<Vector3f> moved = Line(3, 7.0f);
    mesh->SetVertices(moved.data(), 3);
    EXPECT_EQ(&mesh->GetSharedData(), own) << "a record the mesh holds alone is edited in place";

    // This takes a second reference, so the next edit must give the mesh a record of its own and
    // leave this one as it was.
    SharedMeshData* held = mesh->AcquireSharedMeshData();
    const std::vector<Vector3f> again = Line(3, 9.0f);
    mesh->SetVertices(again.data(), 3);
    EXPECT_NE(&mesh->GetSharedData(), held);
    const float* old =
        reinterpret_cast<const float*>(held->vertexData.GetChannelDataPtr(kVertexChannelPosition));
    // Element 1 is the y of the first vertex: 7 from the earlier edit, where the mesh itself now
    // has 9.
    EXPECT_EQ(old[1], 7.0f) << "the holder still reads what it took";
    // The reference taken by AcquireSharedMeshData is the test's to give back; Destroy lets go
    // only of the mesh's own record.
    ThreadSharedObject::Release(held, kSharedMeshDataLabel);
    Destroy(mesh);
}

TEST_F(MeshTest, UploadFillsOneBufferPerStreamAndAppendsTriangleListsOfQuads)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> positions = Line(4);
    mesh->SetVertices(positions.data(), 4);
    const uint16_t quad[4] = {0, 1, 2, 3};
    mesh->SetIndices(quad, 4, 0, kMeshTopologyQuads, kMeshIndices16Bit);
    mesh->UploadMeshData();
    EXPECT_FALSE(mesh->IsDirty());
    const SharedMeshRenderingData& rendering = mesh->GetRenderingData();
    ASSERT_NE(rendering.indexBuffer, nullptr);
    ASSERT_NE(rendering.streams[0].buffer, nullptr);
    // A position is three floats, 12 bytes, and four vertices make 48.
    EXPECT_EQ(rendering.streams[0].stride, 12u);
    EXPECT_EQ(BufferSize(rendering.streams[0].buffer), 48u);
    // The four quad indices take 8 bytes and the six triangle indices appended after them 12, 20
    // in all. The triangle list therefore starts at byte 8, and the quads remain at the front for
    // drawing as quads.
    ASSERT_EQ(BufferSize(rendering.indexBuffer), 20u);
    const uint16_t* uploaded = reinterpret_cast<const uint16_t*>(BufferBytes(rendering.indexBuffer));
    EXPECT_EQ(std::vector<uint16_t>(uploaded, uploaded + 10),
              (std::vector<uint16_t>{0, 1, 2, 3, 0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh->GetSubMesh(0).triangleListFirstByte, 8u);
    EXPECT_EQ(mesh->GetSubMesh(0).triangleListIndexCount, 6u);

    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, Bit(kVertexChannelPosition)));
    EXPECT_EQ(buffers.streamCount, 1);
    EXPECT_NE(buffers.declaration, nullptr);

    // Unloading deletes the buffers and marks the data dirty for the next use.
    const int before = m_Device->GetBufferCount(kGfxBufferVertex);
    mesh->UnloadFromGfxDevice();
    EXPECT_TRUE(mesh->IsDirty());
    EXPECT_EQ(m_Device->GetBufferCount(kGfxBufferVertex), before - 1);
    Destroy(mesh);
}

TEST_F(MeshTest, ANonReadableMeshGivesItsCPUCopyBackAfterLoadingUnlessKept)
{
    struct Case
    {
        bool keepVertices, keepIndices;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}})
    {
        Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
        // The flags are set before the mesh wakes, because waking after a load is the step that
        // uploads the data and then drops the CPU copy. Vertices and indices are kept or dropped
        // independently of each other.
        mesh->SetIsReadable(false);
        mesh->SetKeepVertices(c.keepVertices);
        mesh->SetKeepIndices(c.keepIndices);
        mesh->AwakeFromLoad(kAwakeFromLoadAfterLoading);
        EXPECT_EQ(mesh->GetVertexData().GetDataPtr() != nullptr, c.keepVertices);
        EXPECT_EQ(!mesh->GetSharedData().indexBuffer.empty(), c.keepIndices);
        EXPECT_EQ(mesh->GetVertexCount(), 3u) << "the layout and count stay";
        EXPECT_NE(mesh->GetRenderingData().streams[0].buffer, nullptr) << "uploaded before";
        Destroy(mesh);
    }
}

TEST_F(MeshTest, FormatsTheDeviceCannotReadBecomeFloatsOnLoad)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> positions = Line(2);
    mesh->SetVertices(positions.data(), 2);
    mesh->FormatVertexChannel(kVertexChannelNormal, kVertexFormatFloat16, 4);
    mesh->FormatVertexChannel(kVertexChannelTexCoord0, kVertexFormatSNorm8, 2);
    // The capabilities are global, and TearDown resets them, so the test does not put them back
    // itself.
    GetGraphicsCaps().hasVertexHalfFloat = false;
    GetGraphicsCaps().hasVertexSNorm8 = false;
    mesh->FormatVerticesForDevice();
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelNormal).format, kVertexFormatFloat);
    // The normal goes from four half floats to three floats, so the dimension can change along
    // with the format. The texture coordinate keeps its two components.
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelNormal).dimension, 3);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelTexCoord0).format, kVertexFormatFloat);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelTexCoord0).dimension, 2);
    Destroy(mesh);
}

// Points take the whole matrix: vertex 2 at (2, 0, 0) goes to (4, 3, 0). Normals ignore the
// translation: the inverse transpose turns (1, 0, 0) into (0.5, 0, 0), and normalising restores
// the length of 1.
TEST_F(MeshTest, CopyTransformedMovesPointsAndRenormalisesDirections)
{
    Mesh* source = NewTriangleMesh(3, {0, 1, 2});
    const Vector3f normals[3] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
    source->SetNormals(normals, 3);
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = 2.0f; // x scaled by 2
    matrix.Get(1, 3) = 3.0f; // moved up by 3
    Mesh* copy = NewMesh();
    copy->CopyTransformed(*source, matrix);
    Vector3f positions[3], copied[3];
    copy->ExtractVertexArray(positions);
    copy->ExtractNormalArray(copied);
    EXPECT_EQ(positions[2], Vector3f(4.0f, 3.0f, 0.0f));
    EXPECT_EQ(copied[0], Vector3f(1.0f, 0.0f, 0.0f)) << "the inverse transpose, normalised";
    EXPECT_EQ(Triangles(*copy, 0), (std::vector<int>{0, 1, 2}));
    Destroy(source);
    Destroy(copy);
}
