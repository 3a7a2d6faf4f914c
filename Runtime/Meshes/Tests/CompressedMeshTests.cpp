// The compressed mesh: quantised channels, skin weights in 5 bits, normals rebuilt from x and y,
// and the checks that refuse corrupt records.
#include <cmath>
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Checks CompressedMesh in both directions: some tests Compress a small mesh and look at the
// packed values, while others fill the packed vectors by hand to choose exact bits and counts,
// then Decompress into a mesh and read it back. The fixture builds the source meshes, and Unpacked
// opens a packed vector for comparison with literal values. The last two tests mark the border
// between bad counts that make Decompress return false and shortages that it accepts and fills
// with zeros. Meshes are raw pointers, which the tests destroy themselves.
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

class CompressedMeshTest : public MeshTest
{
protected:
    // A mesh of `count` vertices at x = 0, 1, ... with the given texture coordinates (two per vertex).
    Mesh* NewMeshWithUV(uint32_t count, const std::vector<float>& uv)
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions;
        for (uint32_t i = 0; i < count; ++i)
            positions.push_back(Vector3f(float(i), 0, 0));
        mesh->SetVertices(positions.data(), count);
        // An empty list leaves the mesh without this channel. Otherwise uv must hold 2 * count
        // floats, because SetUv is told the vertex count and not the size of the list.
        if (!uv.empty())
            mesh->SetUv(0, uv.data(), 2, int(count));
        return mesh;
    }
};

std::vector<uint32_t> Unpacked(const PackedBitVector& vector)
{
    // UnpackInts writes through a bare pointer, so the room for the items has to exist before the
    // call.
    std::vector<uint32_t> values(vector.m_NumItems);
    vector.UnpackInts(values.data());
    return values;
}
} // namespace

TEST_F(CompressedMeshTest, SkinWeightsAreStoredInThirtyFirsts)
{
    Mesh* mesh = NewMeshWithUV(2, {});
    const BoneInfluence weights[2] = {{{0.5f, 0.5f, 0, 0}, {3, 4, 0, 0}},
                                      {{0.4f, 0.3f, 0.2f, 0.1f}, {5, 6, 7, 8}}};
    mesh->SetBoneWeights(weights, 2);
    CompressedMesh compressed;
    compressed.Compress(*mesh, kMeshCompressionBitSizes[2]);
    // A vertex's list stops once its values reach 31 or one weight is left. 0.5 and 0.5 become 15
    // and 16, which add up to 31; 0.4, 0.3 and 0.2 become 12, 9 and 6, and the fourth weight is
    // not stored.
    EXPECT_EQ(Unpacked(compressed.m_Weights), (std::vector<uint32_t>{15, 16, 12, 9, 6}));
    // Indices are not cut short like the weights: the second vertex keeps all four, including the
    // bone whose weight is implied.
    EXPECT_EQ(Unpacked(compressed.m_BoneIndices), (std::vector<uint32_t>{3, 4, 5, 6, 7, 8}));

    Mesh* read = NewMesh();
    ASSERT_TRUE(compressed.Decompress(*read));
    const dynamic_array<BoneInfluence>& skin = read->GetBoneWeightsArray();
    ASSERT_EQ(skin.size(), 2u);
    EXPECT_FLOAT_EQ(skin[0].weight[0], 15.0f / 31.0f);
    EXPECT_FLOAT_EQ(skin[0].weight[1], 16.0f / 31.0f);
    EXPECT_EQ(skin[0].weight[2], 0.0f);
    EXPECT_EQ(skin[0].boneIndex[1], 4);
    EXPECT_FLOAT_EQ(skin[1].weight[2], 6.0f / 31.0f);
    // This weight has no packed value, so the reader must take it from the remainder: 31 - 12 - 9
    // - 6 = 4.
    EXPECT_FLOAT_EQ(skin[1].weight[3], 4.0f / 31.0f);
    EXPECT_EQ(skin[1].boneIndex[3], 8);
    Destroy(mesh);
    Destroy(read);
}

TEST_F(CompressedMeshTest, ANormalOutsideTheUnitCircleIsNormalisedFlat)
{
    CompressedMesh compressed;
    const float position[3] = {0, 0, 0};
    // One vertex of three floats, 12 bytes from vertex to vertex, at 16 bits per value.
    compressed.m_Vertices.PackFloats(position, 3, 12, 1, 16, false);
    // x = 0.8 (quantised 1), y = 0.7 (quantised 0) at one bit over [0.7, 0.8].
    compressed.m_Normals = PackedFloatVector();
    compressed.m_Normals.m_NumItems = 2;
    compressed.m_Normals.m_Start = 0.7f;
    compressed.m_Normals.m_Range = 0.1f;
    compressed.m_Normals.m_BitSize = 1;
    // Items are read from the lowest bit up, so 0x01 yields 1 and then 0: 0.7 + 1 * 0.1 = 0.8, and
    // 0.7 + 0 * 0.1 = 0.7.
    compressed.m_Normals.m_Data.push_back(0x01); // 0.8 then 0.7
    const uint32_t sign = 1;
    compressed.m_NormalSigns.PackInts(&sign, 1);
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(compressed.Decompress(*mesh));
    Vector3f normal;
    mesh->ExtractNormalArray(&normal);
    // 0.64 + 0.49 = 1.13 leaves nothing for the square of z, so z becomes 0 and x and y are
    // divided by sqrt(1.13) = 1.063: 0.8 / 1.063 = 0.7526.
    EXPECT_NEAR(normal.x, 0.7526f, 1e-4f);
    EXPECT_NEAR(normal.y, 0.6585f, 1e-4f);
    EXPECT_EQ(normal.z, 0.0f);
    Destroy(mesh);
}

TEST_F(CompressedMeshTest, TextureCoordinatesWidenWithTheirRange)
{
    struct Case
    {
        float top;
        uint8_t bits;
    };
    // About eight times the range costs three more bits, which keeps the step between values
    // nearly equal: 3.9 / 4095 and 0.49 / 511 are both close to 0.00095.
    for (const Case& c : {Case{3.9f, 12}, Case{0.49f, 9}})
    {
        SCOPED_TRACE(c.top);
        Mesh* mesh = NewMeshWithUV(2, {0.0f, 0.0f, c.top, 0.25f});
        CompressedMesh compressed;
        compressed.Compress(*mesh, kMeshCompressionBitSizes[2]);
        EXPECT_EQ(compressed.m_UV.m_BitSize, c.bits);
        EXPECT_EQ(compressed.m_UVInfo, 0x5u);
        Destroy(mesh);
    }
}

TEST_F(CompressedMeshTest, FourTextureValuesPerVertexWithoutInfoAreTwoChannels)
{
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    compressed.m_Vertices.PackFloats(positions, 3, 12, 2, 16, false);
    const float uv[8] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.5f, 0.5f};
    // Eight values over two vertices make four per vertex. With m_UVInfo left unset, that ratio is
    // what tells the reader to make two channels.
    compressed.m_UV.PackFloats(uv, 8, 0, 1, 16, false);
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(compressed.Decompress(*mesh));
    EXPECT_EQ(mesh->GetChannelsMask(),
              Bit(kVertexChannelPosition) | Bit(kVertexChannelTexCoord0) | Bit(kVertexChannelTexCoord1));
    float second[4];
    mesh->ExtractChannelFloats(kVertexChannelTexCoord1, 2, second);
    // The channels lie one after the other, so the second begins at uv[4] = 1.0. Reading them
    // interleaved by vertex would give uv[2] = 0.5 here.
    EXPECT_NEAR(second[0], 1.0f, 1e-4f);
    EXPECT_NEAR(second[3], 0.5f, 1e-4f);
    Destroy(mesh);
}

TEST_F(CompressedMeshTest, ColoursBeyondTheUnitRangeKeepAFloatChannel)
{
    struct Case
    {
        float low, high;
        uint8_t format;
    };
    // Leaving the range at either end is enough to need floats, as an 8-bit normalised channel
    // cannot hold such values; exactly 0 and exactly 1 still fit.
    for (const Case& c : {Case{-0.1f, 0.5f, kVertexFormatFloat}, Case{0.5f, 1.5f, kVertexFormatFloat},
                          Case{0.0f, 1.0f, kVertexFormatUNorm8}})
    {
        CompressedMesh compressed;
        const float position[3] = {0, 0, 0};
        compressed.m_Vertices.PackFloats(position, 3, 12, 1, 16, false);
        const float colour[4] = {c.low, c.high, c.low, c.high};
        compressed.m_FloatColors.PackFloats(colour, 4, 16, 1, 8, false);
        Mesh* mesh = NewMesh();
        ASSERT_TRUE(compressed.Decompress(*mesh));
        EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelColor).format, c.format)
            << c.low << " " << c.high;
        Destroy(mesh);
    }
}

TEST_F(CompressedMeshTest, CorruptRecordsAreRefusedAndLeaveTheMeshAlone)
{
    struct Case
    {
        const char* what;
        // Applied to a record just compressed from good data, so a refusal comes from this change.
        void (*corrupt)(CompressedMesh&);
    };
    const Case cases[] = {
        {"ten position values", [](CompressedMesh& m) { m.m_Vertices.m_NumItems = 10; }},
        {"normals for another vertex count", [](CompressedMesh& m) { m.m_Normals.m_NumItems = 4; }},
        {"fewer normal signs", [](CompressedMesh& m) { m.m_NormalSigns.m_NumItems = 2; }},
        {"colours for another vertex count", [](CompressedMesh& m) { m.m_FloatColors.m_NumItems = 8; }},
        {"fewer bytes than the count needs", [](CompressedMesh& m) { m.m_UV.m_NumItems = 1000; }},
        {"a width above 32 bits", [](CompressedMesh& m) { m.m_UV.m_BitSize = 40; }},
        {"more vertices than any mesh holds",
         [](CompressedMesh& m)
         {
             // At zero bits per value no bytes are needed, so the data length gives no reason to
             // refuse. The count is also a multiple of 3, and the normals and signs are cleared,
             // which leaves the vertex limit as the reason.
             m.m_Vertices.m_BitSize = 0;
             m.m_Vertices.m_Data.clear();
             m.m_Vertices.m_NumItems = 3 * (kMaxCompressedMeshVertices + 1);
             m.m_Normals.Clear();
             m.m_NormalSigns.Clear();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* source = NewMeshWithUV(3, {0, 0, 1, 1, 0.5f, 0.5f});
        const Vector3f normals[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        source->SetNormals(normals, 3);
        CompressedMesh compressed;
        compressed.Compress(*source, kMeshCompressionBitSizes[3]);
        c.corrupt(compressed);
        // Five vertices against the three of the source, so a mesh that was overwritten before the
        // refusal would show in its count.
        Mesh* target = NewMeshWithUV(5, {});
        LogCapture log;
        EXPECT_FALSE(compressed.Decompress(*target));
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, "Corrupt compressed mesh");
        EXPECT_EQ(target->GetVertexCount(), 5u) << "the mesh keeps what it had";
        Destroy(source);
        Destroy(target);
    }
}

TEST_F(CompressedMeshTest, ShortPackedArraysLeaveTheValuesTheyCannotSupplyAtZero)
{
    // Fewer texture values and bone indices than the channel set and the weights need.
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    compressed.m_Vertices.PackFloats(positions, 3, 12, 2, 16, false);
    compressed.m_UVInfo = 0x5; // one channel of dimension 2
    const float uv[2] = {0.25f, 0.75f};
    // Two values where two vertices of dimension 2 need four: vertex 1 gets none.
    compressed.m_UV.PackFloats(uv, 2, 0, 1, 16, false);
    // 31 is the whole weight, so each vertex uses a single bone. That calls for two indices, and
    // one is packed below.
    const uint32_t weights[2] = {31, 31};
    compressed.m_Weights.PackInts(weights, 2);
    const uint32_t bone = 2;
    compressed.m_BoneIndices.PackInts(&bone, 1);
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(compressed.Decompress(*mesh));
    float read[4];
    mesh->ExtractChannelFloats(kVertexChannelTexCoord0, 2, read);
    EXPECT_NEAR(read[1], 0.75f, 1e-4f);
    EXPECT_EQ(read[2], 0.0f);
    ASSERT_EQ(mesh->GetBoneWeightsArray().size(), 2u);
    EXPECT_EQ(mesh->GetBoneWeightsArray()[0].boneIndex[0], 2);
    EXPECT_EQ(mesh->GetBoneWeightsArray()[1].boneIndex[0], 0);
    // The missing index does not cost the vertex its weight: 31 / 31 = 1 stays, on bone 0.
    EXPECT_EQ(mesh->GetBoneWeightsArray()[1].weight[0], 1.0f);
    Destroy(mesh);
}
