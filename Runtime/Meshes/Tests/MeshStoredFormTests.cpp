// The mesh's stored form: plain and compressed data, older layouts read through the converting
// reader, and loaded data that does not fit refused before anything reads it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <iterator>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// The mask bit of a channel: channel 3 gives 8.
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// The stored layout of "SubMesh" version 1 (a strip flag after the bounds).
struct StoredSubMeshV1
{
    uint32_t firstByte = 0, indexCount = 0;
    int32_t topology = 0;
    uint32_t firstVertex = 0, vertexCount = 0;
    AABB localAABB = AABB::zero;
    uint32_t isTriStrip = 0;
    // The stored type name is that of the live type, since the record stands in for it in the
    // stream.
    static const char* GetTypeString() { return "SubMesh"; }
    // There is no SetVersion call here, which is what leaves the record at version 1.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(topology, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};

// "VertexData" with whatever channel list and bytes a test wants.
struct StoredVertexDataRecord
{
    // The counts, the channel list and the bytes are independent of each other, so a test can
    // store a combination that a real mesh would not write.
    uint32_t currentChannels = 0, vertexCount = 0;
    dynamic_array<ChannelInfo> channels{kMemTest};
    dynamic_array<uint8_t> data{kMemTest};
    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(currentChannels, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");
        transfer.Transfer(channels, "m_Channels");
        // When writing, this is the size of the block. When reading, the transfer below overwrites
        // it with the stored size, and the array has to be resized to it before the bytes arrive.
        uint32_t size = uint32_t(data.size());
        transfer.TransferTypeless(&size, "m_DataSize");
        if constexpr (TransferFunction::IsReading())
            data.resize_initialized(size, 0);
        transfer.TransferTypelessData(size, data.data());
    }
};

// A mesh record with the fields the tests set; the others are missing and keep their defaults.
template <class SubMeshType> struct StoredMesh
{
    EngineString m_Name{kMemTest};
    // Written through SetVersion below, and so decides how the mesh's reader treats the record.
    int16_t version = 8;
    dynamic_array<SubMeshType> subMeshes{kMemTest};
    dynamic_array<uint8_t> indexBuffer{kMemTest};
    dynamic_array<BoneInfluence> skin{kMemTest};
    dynamic_array<Matrix4x4f> bindPoses{kMemTest};
    BlendShapeData shapes{kMemTest};
    StoredVertexDataRecord vertexData;
    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(shapes, "m_Shapes");
        transfer.Transfer(bindPoses, "m_BindPose");
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        // The index buffer is a run of bytes of any length, 6 for three 16-bit indices, so the
        // stream is padded before the skin.
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
    }
};

// Three float positions (0..8) and a triangle over them.
template <class SubMeshType> StoredMesh<SubMeshType> ThreeVertexRecord()
{
    StoredMesh<SubMeshType> stored;
    stored.m_Name = "Stored";
    stored.vertexData.currentChannels = Bit(kVertexChannelPosition);
    stored.vertexData.vertexCount = 3;
    // Eight entries are the layout the reader takes as it stands. Other tests here resize the list
    // to 6 and to 7 to reach the other paths.
    stored.vertexData.channels.resize_initialized(8, ChannelInfo());
    stored.vertexData.channels[0] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    // 3 vertices of 3 floats at 4 bytes each make 36 bytes.
    stored.vertexData.data.resize_initialized(36, 0);
    float* p = reinterpret_cast<float*>(stored.vertexData.data.data());
    // Vertex i holds (3i, 3i + 1, 3i + 2), so vertex 2 is (6, 7, 8).
    for (int i = 0; i < 9; ++i)
        p[i] = float(i);
    const uint16_t triangle[3] = {0, 1, 2};
    // The three 16-bit indices are copied as 6 raw bytes in the machine's own order; bytes 4 and 5
    // are the third index.
    stored.indexBuffer.assign(reinterpret_cast<const uint8_t*>(triangle),
                              reinterpret_cast<const uint8_t*>(triangle) + 6);
    // The counts are set and the other fields keep their defaults.
    SubMeshType sub;
    sub.indexCount = 3;
    sub.vertexCount = 3;
    stored.subMeshes.push_back(sub);
    return stored;
}

// Reads a stored matrix element by element under its field name, so the test sees the stored order
// and not the one the matrix type has in memory.
struct StoredMatrix
{
    float e[16] = {};
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(e[i], kNames[i]);
    }
};

// Asks for one field of the mesh. The converting reader finds it by name in the type tree, so the
// rest of the stream need not be declared.
struct StoredPoses
{
    dynamic_array<StoredMatrix> poses{kMemTest};
    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(poses, "m_BindPose");
    }
};

// The fields that can carry the geometry, plain and compressed side by side, to see which of them
// a compressed mesh fills.
struct PlainFields
{
    dynamic_array<uint8_t> indexBuffer{kMemTest};
    dynamic_array<BoneInfluence> skin{kMemTest};
    StoredVertexDataRecord vertexData;
    CompressedMesh compressed{kMemTest};
    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
        transfer.Transfer(compressed, "m_CompressedMesh");
    }
};

// The arrays are independent and may differ in length; one that is left empty stands for a channel
// the mesh did not have.
struct OldMesh
{
    dynamic_array<Vector3f> vertices{kMemTest}, normals{kMemTest};
    dynamic_array<Vector2f> uv{kMemTest};
    dynamic_array<ColorRGBA32> colors{kMemTest};
    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(colors, "m_Colors");
    }
};

class MeshStoredFormTest : public MeshTest
{
protected:
    // A mesh of four vertices with normals, colours, two texture coordinates and tangents, two
    // sub-meshes, a skin with bind poses and one blend shape.
    Mesh* NewRichMesh()
    {
        Mesh* mesh = NewMesh("Rich");
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
        const Vector3f normals[4] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0.6f, 0.8f, 0}};
        const Vector4f tangents[4] = {{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}, {0.8f, 0, 0.6f, -1}};
        const ColorRGBA32 colours[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 128),
                                        ColorRGBA32(0, 0, 255, 0), ColorRGBA32(10, 20, 30, 40)};
        const float uv[8] = {0, 0, 1, 0, 0, 1, 0.5f, 0.5f};
        const float uv2[8] = {0.25f, 0.5f, 0.75f, 1, 0, 0, 1, 1};
        // The positions come first because they set the vertex count that the arrays after them
        // have to match.
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetTangents(tangents, 4);
        mesh->SetColors32(colours, 4);
        mesh->SetUv(0, uv, 2, 4);
        mesh->SetUv(1, uv2, 2, 4);
        mesh->SetSubMeshCount(2, false);
        // The second triangle differs from the first and starts 3 * 2 = 6 bytes into the index
        // buffer, so a mix-up of the sub-meshes shows.
        const uint16_t first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
        mesh->SetIndices(first, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        mesh->SetIndices(second, 3, 1, kMeshTopologyTriangles, kMeshIndices16Bit);
        Matrix4x4f poses[2];
        for (int i = 0; i < 16; ++i)
        {
            // Each element holds its own place in memory, and the second pose adds 100, so one
            // value tells both pose and element: 107 is element 7 of pose 1.
            poses[0][i] = float(i);
            poses[1][i] = float(100 + i);
        }
        mesh->SetBindPoses(poses, 2);
        // Weights first, then bone indices. The rows cover one, two and four bones in use, and
        // every index is 0 or 1 because there are two bind poses.
        const BoneInfluence weights[4] = {{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                          {{1, 0, 0, 0}, {1, 0, 0, 0}},
                                          {{0.4f, 0.3f, 0.2f, 0.1f}, {1, 0, 1, 0}},
                                          {{0.25f, 0.75f, 0, 0}, {1, 0, 0, 0}}};
        mesh->SetBoneWeights(weights, 4);
        // The blend-shape arrays have to agree: the channel covers one frame, the frame covers one
        // vertex, the vertex names mesh vertex 3 of 4, and there is one full weight per frame. A
        // mesh that breaks this is refused on loading.
        BlendShapeVertex delta{};
        delta.vertex = Vector3f(0, 0, 1);
        delta.index = 3;
        mesh->GetWriteBlendShapeData().vertices.push_back(delta);
        MeshBlendShape frame;
        frame.vertexCount = 1;
        mesh->GetWriteBlendShapeData().shapes.push_back(frame);
        MeshBlendShapeChannel channel;
        channel.name = SharedString("Smile");
        channel.frameCount = 1;
        mesh->GetWriteBlendShapeData().channels.push_back(channel);
        mesh->GetWriteBlendShapeData().fullWeights.push_back(100.0f);
        // Comes after the vertices are set, so that the bounds compared after a round trip are
        // those of the finished mesh.
        mesh->RecalculateBounds();
        return mesh;
    }
};
} // namespace

TEST_F(MeshStoredFormTest, APlainMeshRoundTripsThroughEveryReader)
{
    Mesh* source = NewRichMesh();
    Mesh* copy = NewMesh();
    Mesh* swapped = NewMesh();
    // Needs two empty targets besides the source, one of them for the data in swapped byte order.
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    EXPECT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(copy->GetVertexData().GetChannels(), source->GetVertexData().GetChannels());
    // The vertex block is compared byte for byte: the plain form loses nothing, unlike the
    // compressed one.
    EXPECT_EQ(std::memcmp(copy->GetVertexData().GetDataPtr(), source->GetVertexData().GetDataPtr(),
                          source->GetVertexData().GetDataSize()),
              0);
    EXPECT_EQ(copy->GetSubMeshCount(), 2u);
    // Three 16-bit indices of sub-mesh 0 come first, which puts sub-mesh 1 at byte 6.
    EXPECT_EQ(copy->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(copy->GetBoneWeightsArray().size(), 4u);
    EXPECT_EQ(copy->GetBindPoses()[1][7], 107.0f);
    EXPECT_EQ(copy->GetBlendShapeData().channels[0].name, SharedString("Smile"));
    EXPECT_EQ(copy->GetLocalAABB(), source->GetLocalAABB());
    Destroy(source);
    Destroy(copy);
    Destroy(swapped);
}

TEST_F(MeshStoredFormTest, BindPosesAreStoredRowByRow)
{
    Mesh* mesh = NewRichMesh();
    StoredPoses read;
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*mesh, tree);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*mesh);
    // The tree comes from the mesh that wrote the bytes, so the names in StoredPoses are looked up
    // in the layout really used.
    TransferTest::ReadConvertingFromBytes(read, tree, bytes, 0);
    ASSERT_EQ(read.poses.size(), 2u);
    // Element i of the pose holds the value i, and memory runs column by column. e01 is row 0,
    // column 1, which is memory element 0 + 4 * 1 = 4, so the second stored value is 4.
    const float expected[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read.poses[0].e[i], expected[i]) << i;
    Destroy(mesh);
}

TEST_F(MeshStoredFormTest, MediumCompressionTravelsInTheCompressedMeshAlone)
{
    Mesh* source = NewRichMesh();
    source->SetMeshCompression(2);
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*source, tree);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);

    // The plain fields are empty in the stream.
    PlainFields fields;
    TransferTest::ReadConvertingFromBytes(fields, tree, bytes, 0);
    EXPECT_TRUE(fields.indexBuffer.empty());
    EXPECT_TRUE(fields.skin.empty());
    EXPECT_TRUE(fields.vertexData.data.empty());
    // 4 vertices of 3 coordinates are packed as 12 single numbers. The 6 triangle items below are
    // the indices of both sub-meshes together.
    EXPECT_EQ(fields.compressed.m_Vertices.m_NumItems, 12u);
    EXPECT_EQ(fields.compressed.m_Vertices.m_BitSize, 16);
    EXPECT_EQ(fields.compressed.m_Triangles.m_NumItems, 6u);
    EXPECT_EQ(fields.compressed.m_UVInfo, 0x55u) << "two channels of dimension 2";

    // Read back, the data is rebuilt from the compressed record.
    Mesh* read = NewMesh();
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, bytes, false));
    EXPECT_EQ(read->GetVertexCount(), 4u);
    EXPECT_EQ(read->GetChannelsMask(), source->GetChannelsMask());
    Vector3f positions[4];
    read->ExtractVertexArray(positions);
    // The coordinates run from 0 to 3, and 16 bits divide that into steps of 3 / 65535, about
    // 0.00005, far below the tolerance.
    EXPECT_NEAR(positions[3].z, 3.0f, 1e-3f);
    EXPECT_NEAR(positions[2].y, 2.0f, 1e-3f);
    std::vector<int> triangles;
    // Sub-mesh 1 is the one to ask for, since it comes back right only if the split between the
    // sub-meshes survived.
    read->GetTriangles(triangles, 1);
    EXPECT_EQ(triangles, (std::vector<int>{0, 2, 3}));
    Vector3f normals[4];
    read->ExtractNormalArray(normals);
    // Packed normals are rounded, hence the wider tolerance here than for positions.
    EXPECT_NEAR(normals[0].z, 1.0f, 0.02f);
    EXPECT_NEAR(normals[3].x, 0.6f, 0.02f);
    float tangents[16];
    read->ExtractChannelFloats(kVertexChannelTangent, 4, tangents);
    // Four floats per vertex make element 7 the w of vertex 1 and element 11 the w of vertex 2. It
    // is a sign and has to come back exactly.
    EXPECT_EQ(tangents[7], -1.0f);
    EXPECT_EQ(tangents[11], 1.0f);
    ColorRGBA32 colours[4];
    read->ExtractColorArray32(colours);
    // 255 is the end of the range and survives packing exactly; the alpha of 128 lies inside it
    // and may move a little.
    EXPECT_EQ(colours[1].g, 255);
    EXPECT_NEAR(colours[1].a, 128, 3);
    const dynamic_array<BoneInfluence>& skin = read->GetBoneWeightsArray();
    ASSERT_EQ(skin.size(), 4u);
    // Weights are stored in 31sts and rounded down, and the last one takes what is left. 0.5 * 31
    // = 15.5 gives 15, leaving 16 for the second. For vertex 2, 0.4, 0.3 and 0.2 give 12, 9 and 6,
    // which leaves 31 - 27 = 4.
    EXPECT_FLOAT_EQ(skin[0].weight[0], 15.0f / 31.0f);
    EXPECT_FLOAT_EQ(skin[0].weight[1], 16.0f / 31.0f);
    EXPECT_FLOAT_EQ(skin[2].weight[3], 4.0f / 31.0f);
    EXPECT_EQ(skin[2].boneIndex[2], 1);
    // The first bone has the whole weight, so nothing remains for the second.
    EXPECT_EQ(skin[1].weight[1], 0.0f);
    EXPECT_EQ(read->GetMeshCompression(), 2);
    Destroy(source);
    Destroy(read);
}

TEST_F(MeshStoredFormTest, SixStoredChannelsPutTheLastOneInTheTangent)
{
    StoredMesh<SubMesh> stored = ThreeVertexRecord<SubMesh>();
    StoredVertexDataRecord& data = stored.vertexData;
    // Six entries instead of eight select the older channel order, in which the sixth slot is the
    // tangent.
    data.channels.resize_initialized(6, ChannelInfo());
    data.channels[0] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    data.channels[2] = ChannelInfo{0, 12, kVertexFormatUNorm8, 1}; // an old colour of one 32-bit value
    // Offset 13 follows from counting the colour as a single byte at 12. The colour really takes
    // four bytes, so the tangent's data begins at 16, and the reader has to work that out again.
    data.channels[5] = ChannelInfo{0, 13, kVertexFormatFloat, 4};
    // A vertex takes 12 bytes of position, 4 of colour and 16 of tangent, 32 in all.
    data.data.resize_initialized(3 * 32, 0);
    // Skips vertex 0 and the first 16 bytes of vertex 1. Setting w there gives a value that is
    // found again only if both stride and offset are right.
    float* tangent = reinterpret_cast<float*>(data.data.data() + 32 + 16);
    tangent[3] = -1.0f;
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *mesh));
    const VertexData& vertices = mesh->GetVertexData();
    // The record's own channel mask still names the position alone, so the mask checked here was
    // built from the channel list.
    EXPECT_EQ(mesh->GetChannelsMask(),
              Bit(kVertexChannelPosition) | Bit(kVertexChannelColor) | Bit(kVertexChannelTangent));
    // The one 32-bit value is turned into four 8-bit components.
    EXPECT_EQ(vertices.GetChannel(kVertexChannelColor).dimension, 4);
    EXPECT_EQ(vertices.GetChannel(kVertexChannelTangent).offset, 16) << "offsets are recomputed";
    EXPECT_EQ(vertices.GetStream(0).stride, 32);
    float tangents[12];
    ASSERT_TRUE(mesh->ExtractChannelFloats(kVertexChannelTangent, 4, tangents));
    EXPECT_EQ(tangents[7], -1.0f);
    Destroy(mesh);
}

TEST_F(MeshStoredFormTest, AVersionOneStripSubMeshReadsAsAStrip)
{
    StoredMesh<StoredSubMeshV1> stored = ThreeVertexRecord<StoredSubMeshV1>();
    // Any value but 0 means a strip, so one other than 1 is stored.
    stored.subMeshes[0].isTriStrip = 7;
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *mesh));
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kMeshTopologyTriangleStrip);
    stored.subMeshes[0].isTriStrip = 0;
    stored.subMeshes[0].topology = 2; // ignored in version 1
    // The same mesh is read into again, so this also shows that the strip topology of the first
    // read does not linger.
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *mesh));
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kMeshTopologyTriangles);
    Destroy(mesh);
}

TEST_F(MeshStoredFormTest, ALargerStoredDataSizeIsHonoured)
{
    StoredMesh<SubMesh> stored = ThreeVertexRecord<SubMesh>();
    // The layout needs 36 bytes. Growing the block keeps those and appends 64 zeros, so the
    // positions are still found at the front.
    stored.vertexData.data.resize_initialized(100, 0);
    Mesh* mesh = NewMesh();
    LogCapture log;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *mesh));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(mesh->GetVertexData().GetDataSize(), 100u);
    Vector3f positions[3];
    mesh->ExtractVertexArray(positions);
    EXPECT_EQ(positions[2], Vector3f(6, 7, 8));
    Destroy(mesh);
}

TEST_F(MeshStoredFormTest, AnUnknownChannelCountIsLoggedAndLeavesNoChannels)
{
    StoredMesh<SubMesh> stored = ThreeVertexRecord<SubMesh>();
    // 7 matches neither the older list of six channels nor the current one of eight.
    stored.vertexData.channels.resize_initialized(7, ChannelInfo());
    // Without channels there are no vertices to refer to, so the indices and the sub-mesh are
    // removed to keep the channel count the one thing wrong.
    stored.indexBuffer.clear();
    stored.subMeshes.clear();
    Mesh* mesh = NewMesh();
    LogCapture log;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *mesh));
    EXPECT_TRUE(log.Contains("Unknown shader channel count"));
    EXPECT_EQ(mesh->GetChannelsMask(), 0u);
    Destroy(mesh);
}

TEST_F(MeshStoredFormTest, LoadedDataThatDoesNotFitIsRefusedWithTheMeshesName)
{
    struct Case
    {
        const char* what;
        // Spoils one thing in an otherwise good record. The lambdas capture nothing, which lets
        // them convert to this plain function pointer.
        void (*corrupt)(StoredMesh<SubMesh>&);
        const char* reason;
    };
    // The good record has 6 index bytes, 3 vertices and 36 data bytes, and the first rows step
    // just past them. 4 indices need 8 bytes, a first byte of 1 splits a 16-bit index, and 3
    // written to index byte 4 turns the third index from 2 into 3, where 2 is the highest vertex.
    const Case cases[] = {
        {"a sub-mesh past the index buffer", [](StoredMesh<SubMesh>& m) { m.subMeshes[0].indexCount = 4; },
         "sub-mesh 0's indices"},
        {"an odd first byte", [](StoredMesh<SubMesh>& m) { m.subMeshes[0].firstByte = 1; },
         "sub-mesh 0's indices"},
        {"a vertex range past the vertices", [](StoredMesh<SubMesh>& m) { m.subMeshes[0].vertexCount = 9; },
         "sub-mesh 0's vertices"},
        {"an index past the vertices", [](StoredMesh<SubMesh>& m) { m.indexBuffer[4] = 3; },
         "index 2 names vertex 3"},
        {"a short data block", [](StoredMesh<SubMesh>& m) { m.vertexData.data.resize_uninitialized(35); },
         "its vertex data holds 35 bytes, its layout needs 36"},
        {"a blend-shape vertex past the vertices",
         [](StoredMesh<SubMesh>& m)
         {
             BlendShapeVertex delta{};
             // The first number that is out of range, as the vertices are 0 to 2.
             delta.index = 3;
             m.shapes.vertices.push_back(delta);
         },
         "blend-shape vertex 0 names vertex 3"},
        {"a blend-shape frame past the blend-shape vertices",
         [](StoredMesh<SubMesh>& m)
         {
             m.shapes.vertices.push_back(BlendShapeVertex());
             MeshBlendShape frame;
             // With one blend-shape vertex, a frame that starts at 1 and covers 1 ends at 2.
             frame.firstVertex = 1;
             frame.vertexCount = 1;
             m.shapes.shapes.push_back(frame);
             m.shapes.fullWeights.push_back(100.0f);
         },
         "blend-shape frame 0 lies outside the 1 blend-shape vertices"},
        {"frames without their full weights",
         [](StoredMesh<SubMesh>& m)
         {
             // Both frames cover the same existing vertex and are valid in themselves, so the
             // missing second weight is the one fault.
             m.shapes.vertices.push_back(BlendShapeVertex());
             MeshBlendShape frame;
             frame.vertexCount = 1;
             m.shapes.shapes.push_back(frame);
             m.shapes.shapes.push_back(frame);
             m.shapes.fullWeights.push_back(100.0f);
         },
         "its 2 blend-shape frames have 1 full weights"},
        {"a blend-shape channel past the frames",
         [](StoredMesh<SubMesh>& m)
         {
             MeshBlendShapeChannel channel;
             channel.frameIndex = 0;
             // No frames are stored, so a channel covering even one reaches past the end.
             channel.frameCount = 1;
             m.shapes.channels.push_back(channel);
         },
         "blend-shape channel 0's frames lie outside the 0 frames"},
        {"bone weights for another vertex count",
         [](StoredMesh<SubMesh>& m)
         {
             // A bind pose is supplied so that bone 0 exists and the count of weights is what gets
             // refused.
             m.bindPoses.resize_initialized(1, Matrix4x4f::identity);
             m.skin.resize_initialized(2, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
         },
         "it has 2 bone weights for 3 vertices"},
        {"a bone past the bind poses",
         [](StoredMesh<SubMesh>& m)
         {
             m.bindPoses.resize_initialized(1, Matrix4x4f::identity);
             m.skin.resize_initialized(3, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
             // One bind pose makes 0 the one valid bone, so 1 is the first past it.
             m.skin[2].boneIndex[0] = 1;
         },
         "vertex 2 names bone 1 of 1"},
        {"a negative bone",
         [](StoredMesh<SubMesh>& m)
         {
             m.bindPoses.resize_initialized(1, Matrix4x4f::identity);
             m.skin.resize_initialized(3, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
             // The fourth influence has weight 0 and would move nothing, but its bone index is
             // checked all the same.
             m.skin[1].boneIndex[3] = -1;
         },
         "vertex 1 names bone -1 of 1"},
        {"a channel format outside the table",
         [](StoredMesh<SubMesh>& m) { m.vertexData.channels[0].format = 9; }, "channel 0 has format 9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh record for each row, so that one row's damage does not carry over into the next.
        StoredMesh<SubMesh> stored = ThreeVertexRecord<SubMesh>();
        c.corrupt(stored);
        Mesh* mesh = NewMesh();
        LogCapture log;
        // The result is not looked at: the refusal is judged by the log entry and by the state of
        // the mesh.
        ObjectsTest::ReadObjectFromStoredLayout(stored, *mesh);
        ASSERT_FALSE(log.Messages().empty());
        // The refusal has to be the last message, since others may come before it. The ASSERT
        // above guarantees that there is one to take.
        const CapturedLog& entry = log.Messages().back();
        EXPECT_EQ(entry.message.rfind("Mesh 'Stored' refused: ", 0), 0u) << entry.message;
        EXPECT_NE(entry.message.find(c.reason), std::string::npos) << entry.message;
        // The entry carries the mesh's id, which ties the message to the object as well as to its
        // name.
        EXPECT_EQ(entry.instanceID, mesh->GetInstanceID());
        // A refused mesh loses its vertices, indices and blend shapes together, so nothing can
        // index into data that is no longer there. The sub-mesh entry stays.
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_TRUE(mesh->GetSharedData().indexBuffer.empty());
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_TRUE(mesh->GetBlendShapeData().vertices.empty());
        EXPECT_TRUE(mesh->GetBlendShapeData().shapes.empty());
        EXPECT_EQ(mesh->GetBlendShapeChannelCount(), 0);
        // Both calls walk a mesh that still has a sub-mesh but no data behind it, and have to cope
        // with that. There is no value to compare; getting through them is the check.
        mesh->RecalculateBounds();
        mesh->UploadMeshData();
        Destroy(mesh);
    }
    // The untouched record is accepted.
    StoredMesh<SubMesh> good = ThreeVertexRecord<SubMesh>();
    // Without this check, a fault in the shared base record could make every row above pass for
    // the wrong reason.
    Mesh* mesh = NewMesh();
    LogCapture log;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(good, *mesh));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    Destroy(mesh);
}

TEST_F(MeshStoredFormTest, StoredVersionFiveKeepsItsVerticesInSeparateArrays)
{
    OldMesh old;
    old.vertices.push_back(Vector3f(1, 2, 3));
    old.vertices.push_back(Vector3f(4, 5, 6));
    // One coordinate for two vertices, and no normals at all, to cover a short array and an empty
    // one.
    old.uv.push_back(Vector2f(0.5f, 0.25f));
    old.colors.push_back(ColorRGBA32(1, 2, 3, 4));
    old.colors.push_back(ColorRGBA32(5, 6, 7, 8));
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *mesh));
    EXPECT_EQ(mesh->GetVertexCount(), 2u);
    // The empty normals array yields no normal channel, while the short coordinate array still
    // yields one.
    EXPECT_EQ(mesh->GetChannelsMask(),
              Bit(kVertexChannelPosition) | Bit(kVertexChannelColor) | Bit(kVertexChannelTexCoord0));
    Vector3f positions[2];
    mesh->ExtractVertexArray(positions);
    EXPECT_EQ(positions[1], Vector3f(4, 5, 6));
    float uv[4];
    mesh->ExtractChannelFloats(kVertexChannelTexCoord0, 2, uv);
    // Two floats per vertex: elements 0 and 1 come from the one stored pair, element 2 opens
    // vertex 1, for which nothing was stored.
    EXPECT_EQ(uv[1], 0.25f);
    EXPECT_EQ(uv[2], 0.0f) << "a shorter array leaves the rest zero";
    ColorRGBA32 colours[2];
    mesh->ExtractColorArray32(colours);
    EXPECT_EQ(colours[1], ColorRGBA32(5, 6, 7, 8));
    Destroy(mesh);
}

TEST_F(MeshStoredFormTest, TheColourOrderFlagIsClearedForWritingAndSetAgainAfterwards)
{
    // Set before the mesh is made, because the mesh takes its colour order when the colours are
    // assigned.
    GetGraphicsCaps().hasDeviceOrderVertexColors = true;
    Mesh* mesh = NewRichMesh();
    // The precondition: without the flag set here, the check after the writing would prove
    // nothing.
    ASSERT_NE(mesh->GetStateFlags() & kMeshColorsInDeviceOrder, 0);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*mesh);
    // Writing works on the live mesh, so the flag has to be back for the colours in memory to be
    // read correctly.
    EXPECT_NE(mesh->GetStateFlags() & kMeshColorsInDeviceOrder, 0);
    Destroy(mesh);
}

// The writer's output in the three reading modes of the mesh reader fuzz target (a leading mode
// byte: 0 plain, 1 the other byte order, 2 the converting reader with the mesh's own tree), plain
// and compressed. These are the target's seeds in Fuzz/Seeds/MeshReaderFuzzer: every run checks
// that the stored ones are the writer's output (so they hold nothing but what the mesh holds);
// with SKARROW_WRITE_MESH_FUZZ_SEEDS set to a folder the seeds are written there.
TEST_F(MeshStoredFormTest, TheWritersOutputReadsBackInEveryModeOfTheFuzzTarget)
{
    // Null when the variable is not set; the writing step below treats an empty value in the same
    // way.
    const char* folder = std::getenv("SKARROW_WRITE_MESH_FUZZ_SEEDS");
    for (int level : {0, 2, 3})
    {
        Mesh* source = NewRichMesh();
        source->SetMeshCompression(uint8_t(level));
        TypeTree tree(kMemTest);
        ObjectsTest::GenerateObjectTypeTree(*source, tree);
        const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
        // The other byte order as a big-endian writer stores it: the type tree swaps the fields, and
        // the bytes of the index buffer and the vertex block hold their values in that order too
        // (the packed arrays of a compressed mesh are bytes of no byte order).
        Mesh* otherOrder = NewMesh();
        // Reading the writer's bytes back gives a second mesh whose data can be swapped while the
        // source stays as it is.
        ASSERT_TRUE(ObjectsTest::ReadObject(*otherOrder, bytes, false));
        if (level == 0)
        {
            // To the type tree both blocks are plain bytes, which it leaves in place. The index 2,
            // stored as 02 00, has to become 00 02 here or the swapped stream would hold it in the
            // wrong order. A compressed mesh stores both blocks empty and needs neither call.
            otherOrder->ByteSwapIndices();
            const_cast<VertexData&>(otherOrder->GetVertexData()).SwapEndianness();
        }
        const dynamic_array<uint8_t> otherBytes = ObjectsTest::WriteObject(*otherOrder);
        Destroy(otherOrder);
        dynamic_array<uint8_t> swapped(kMemTest);
        std::string error;
        // Swaps the typed fields around those blocks. Together the two steps give a stream wholly
        // in the other order.
        ASSERT_TRUE(TransferTest::SwapStreamByTypeTree(tree, otherBytes, swapped, error)) << error;
        for (int mode = 0; mode < 3; ++mode)
        {
            // Level and mode in one number: 21 is level 2 in mode 1.
            SCOPED_TRACE(level * 10 + mode);
            // The converting mode reads the native bytes as well, so it differs from mode 0 by its
            // reader and not by its input.
            const dynamic_array<uint8_t>& input = mode == 1 ? swapped : bytes;
            Mesh* read = NewMesh();
            LogCapture log;
            if (mode == 2)
            {
                MemoryCacheReader memory(input);
                // Built by hand because this mode goes through the mesh's own tree. Since stored
                // and current layout agree, the result must match that of the plain reader.
                TypeTreeConvertingReader reader(tree, 0, read->GetMemoryLabel());
                reader.InitRead(memory, 0, input.size());
                read->VirtualRedirectTransfer(reader);
                reader.End();
            }
            else
                EXPECT_TRUE(ObjectsTest::ReadObject(*read, input, mode == 1));
            // The text after the check is evaluated on failure alone, so the first message is not
            // asked for when there is none.
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
            EXPECT_EQ(read->GetVertexCount(), 4u);
            EXPECT_EQ(read->GetSubMeshCount(), 2u);
            std::vector<int> triangles;
            read->GetTriangles(triangles, 1);
            EXPECT_EQ(triangles, (std::vector<int>{0, 2, 3}));
            Vector3f positions[4];
            read->ExtractVertexArray(positions);
            EXPECT_NEAR(positions[3].z, 3.0f, 1e-3f) << "the vertex block is read in its own byte order";
            Destroy(read);
            // Level 2 in mode 1 gives compressed-2-swapped.bin.
            const std::string name = (level == 0 ? "plain" : "compressed-" + std::to_string(level)) +
                                     (mode == 0   ? "-native"
                                      : mode == 1 ? "-swapped"
                                                  : "-converting-own-tree") +
                                     ".bin";
            // The mode byte comes first and the stream follows unchanged, the form in which the
            // fuzz target takes its input.
            std::vector<uint8_t> seed(1, uint8_t(mode));
            seed.insert(seed.end(), input.begin(), input.end());
            if (folder != nullptr && *folder != 0)
            {
                const std::string path = std::string(folder) + "/" + name;
                // Binary mode keeps newline bytes in the data from being translated on platforms
                // that do so.
                FILE* file = std::fopen(path.c_str(), "wb");
                ASSERT_NE(file, nullptr) << path;
                std::fwrite(seed.data(), 1, seed.size(), file);
                std::fclose(file);
            }
            // Read from the seeds directory and not from the folder written above, so freshly
            // written seeds count once they are in that directory. A file that cannot be opened
            // yields no bytes and fails the comparison, because a seed has at least its mode byte.
            std::ifstream stored(std::string(SKARROW_FUZZ_SEEDS_DIR) + "/MeshReaderFuzzer/" + name,
                                 std::ios::binary);
            // The extra parentheses around the first iterator keep the line from being parsed as a
            // function declaration.
            const std::vector<uint8_t> storedBytes((std::istreambuf_iterator<char>(stored)),
                                                   std::istreambuf_iterator<char>());
            // Comparing inside EXPECT_TRUE keeps a failure from printing two long byte arrays.
            EXPECT_TRUE(storedBytes == seed) << name << " (rewrite with SKARROW_WRITE_MESH_FUZZ_SEEDS)";
        }
        Destroy(source);
    }
}
