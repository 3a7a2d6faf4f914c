// The particle renderer component: its settings check, stored form (with the version-1 upgrade),
// the mesh cache with strip conversion and the vertex format built from the stream bits.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// A particle renderer as older data stored it: the class version and the stream fields only.
struct StoredRendererStreams
{
    // Goes into the type tree through SetVersion, where the converting read finds it and decides
    // whether the old mask needs the upgrade.
    int16_t version = 1;
    int32_t mask = 31;

    // Uses the renderer's own type name, and the field below uses the renderer's field name, so
    // the converting read can match this data to a ParticleSystemRenderer.
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(mask, "m_VertexStreamMask");
    }
};

class ParticleRendererTest : public ParticleEngineTest
{
protected:
    ParticleRendererTest() { registerClasses = &RegisterClass_Mesh; }

    // Makes a new system for each call and returns its renderer, adding one only if the game
    // object has none yet.
    ParticleSystemRenderer& MakeRenderer(const char* name = "Renderer")
    {
        ParticleSystem& system = MakeSystem(name);
        auto* renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        if (renderer == nullptr)
            renderer = static_cast<ParticleSystemRenderer*>(
                AddComponentWithDependencies(system.GetGameObject(), ClassID::ParticleSystemRenderer));
        return *renderer;
    }
    // The mesh has six vertices, so the indices passed in have to stay below 6. They are set only
    // for a single sub-mesh; with any other count the sub-meshes stay without indices.
    Mesh& MakeMesh(uint32_t subMeshes, int topology = kMeshTopologyTriangles, std::vector<int> indices = {0, 1, 2})
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(mesh->GetInstanceID());
        mesh->Reset();
        const Vector3f vertices[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}};
        mesh->SetVertices(vertices, 6);
        mesh->SetSubMeshCount(subMeshes, false);
        if (subMeshes == 1)
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, topology, 0);
        return *mesh;
    }
};
} // namespace

// Comparisons with NaN are false, so a plain clamp can let it through; the table has a NaN case
// for each of the three values. The expected values are all finite, which lets the exact
// comparisons below catch a NaN that survived.
TEST_F(ParticleRendererTest, TheCheckKeepsSizesAndNormalDirectionInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float min, max, normal;
        float expectedMin, expectedMax, expectedNormal;
    };
    const Case cases[] = {
        {"max below min rises to min", 0.3f, 0.1f, 1.0f, 0.3f, 0.3f, 1.0f},
        {"negative min becomes 0", -1.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f},
        {"NaN min becomes 0", nan, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f},
        {"NaN max becomes min", 0.2f, nan, 1.0f, 0.2f, 0.2f, 1.0f},
        {"normal direction 1.5 becomes 1", 0.0f, 0.5f, 1.5f, 0.0f, 0.5f, 1.0f},
        {"normal direction -0.2 becomes 0", 0.0f, 0.5f, -0.2f, 0.0f, 0.5f, 0.0f},
        {"NaN normal direction becomes 0", 0.0f, 0.5f, nan, 0.0f, 0.5f, 0.0f},
    };
    ParticleSystemRenderer& renderer = MakeRenderer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All three values are set in every pass because the cases share one renderer, and the
        // previous check may have changed them.
        renderer.GetData().minParticleSize = c.min;
        renderer.GetData().maxParticleSize = c.max;
        renderer.GetData().normalDirection = c.normal;
        renderer.CheckConsistency();
        EXPECT_EQ(renderer.GetData().minParticleSize, c.expectedMin);
        EXPECT_EQ(renderer.GetData().maxParticleSize, c.expectedMax);
        EXPECT_EQ(renderer.GetData().normalDirection, c.expectedNormal);
    }
}

TEST_F(ParticleRendererTest, StoredSettingsRoundTripAndVersionOneMasksTurnCustomStreamsOn)
{
    ParticleSystemRenderer& written = MakeRenderer("Written");
    written.GetData().renderMode = kParticleRenderMesh;
    written.GetData().sortMode = kParticleSortOldestFirst;
    written.GetData().lengthScale = 3.0f;
    written.GetData().pivot = Vector3f(0.5f, -1.0f, 2.0f);
    written.GetData().useCustomVertexStreams = true;
    // The bits add up to 1 + 64 + 8192 = 8257, the number expected in the text below. The position
    // bit is already in the mask, so the setter has nothing to add.
    written.SetVertexStreamMask(0x1 | 0x40 | 0x2000);
    const std::string text = TransferTest::WriteToJSON(written);
    for (const char* field : {"\"m_RenderMode\":4", "\"m_SortMode\":3", "\"m_VertexStreamMask\":8257",
                              "\"m_UseCustomVertexStreams\":true", "\"m_Mesh3\""})
        EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
    TypeTree tree;
    TransferTest::GenerateTypeTree(written, tree);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(written);
    // The stored form links the renderer's own game object, so it reads back into the same renderer
    // with other settings: read into another game object's renderer, the link would make two game
    // objects list it.
    ParticleSystemRenderer& read = written;
    // These settings now differ from the stored ones, so the values checked after the read can
    // only have come from the stored bytes.
    read.GetData().renderMode = kParticleRenderBillboard;
    read.GetData().sortMode = kParticleSortUnsorted;
    read.GetData().pivot = Vector3f(0.0f, 0.0f, 0.0f);
    read.SetVertexStreamMask(0x1);
    // Starts as true, so the check below fails if the read does not set it.
    bool outOfBounds = true;
    TransferTest::ReadConvertingFromBytes(read, tree, bytes, 0, &outOfBounds);
    EXPECT_FALSE(outOfBounds);
    EXPECT_EQ(read.GetData().renderMode, kParticleRenderMesh);
    EXPECT_EQ(read.GetData().sortMode, kParticleSortOldestFirst);
    EXPECT_EQ(read.GetData().pivot.z, 2.0f);
    EXPECT_EQ(read.GetData().vertexStreamMask, 0x1 | 0x40 | 0x2000);
    // Comparing the whole text also covers the stored fields that are not checked one by one.
    EXPECT_EQ(TransferTest::WriteToJSON(read), text);

    struct Case
    {
        int16_t version;
        int32_t mask;
        bool custom;
    };
    // Mask 31 is the default 27 with the tangent bit 0x4 added. In version 1 that difference turns
    // custom streams on, while the plain default leaves them off. Version 2 stores the switch
    // itself, so the same mask 31 changes nothing there.
    for (const Case& c : {Case{1, 31, true}, Case{1, 27, false}, Case{2, 31, false}})
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " mask " << c.mask);
        StoredRendererStreams stored{c.version, c.mask};
        TypeTree storedTree;
        TransferTest::GenerateTypeTree(stored, storedTree);
        const dynamic_array<uint8_t> storedBytes = TransferTest::WriteToBytes(stored);
        ParticleSystemRenderer& old = MakeRenderer("Old");
        // The stored data has no field for this switch, so a true value after the read comes from
        // the version upgrade.
        old.GetData().useCustomVertexStreams = false;
        TransferTest::ReadConvertingFromBytes(old, storedTree, storedBytes, 0, &outOfBounds);
        EXPECT_FALSE(outOfBounds);
        EXPECT_EQ(old.GetData().vertexStreamMask, c.mask);
        EXPECT_EQ(old.GetData().useCustomVertexStreams, c.custom);
    }
}

// The position bit is added at three points: in the setter, after loading and when the format is
// built. Without it the stride would count 16 bytes while a position and a centre, 28 bytes, are
// written for each vertex.
TEST_F(ParticleRendererTest, AMaskWithoutPositionGetsItSoStrideAndWrittenBytesAgree)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.GetData().useCustomVertexStreams = true;
    renderer.SetVertexStreamMask(0x40);
    EXPECT_EQ(renderer.GetData().vertexStreamMask, 0x41);
    renderer.BuildParticleVertexFormat();
    EXPECT_EQ(renderer.GetData().effectiveStreamMask, 0x41);
    EXPECT_EQ(renderer.GetData().vertexStride, 28u) << "position 12 + centre 16, as the writers store";

    // Loaded data get the bit too.
    StoredRendererStreams stored{2, 0x40};
    TypeTree tree;
    TransferTest::GenerateTypeTree(stored, tree);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
    TransferTest::ReadConvertingFromBytes(renderer, tree, bytes, 0);
    EXPECT_EQ(renderer.GetData().vertexStreamMask, 0x41);
    // A mask changed behind the setter is still laid out with the position.
    renderer.GetData().vertexStreamMask = 0x40;
    renderer.BuildParticleVertexFormat();
    EXPECT_EQ(renderer.GetData().effectiveStreamMask, 0x41);
    EXPECT_EQ(renderer.GetData().vertexStride, 28u);
}

TEST_F(ParticleRendererTest, TheVertexFormatFollowsTheStreamBits)
{
    struct Case
    {
        const char* name;
        bool custom;
        uint32_t mask;
        uint32_t stride;
        uint32_t texCoordStreams;
    };
    // The default is position 12, normal 12, colour 4 and texture coordinate 8, which makes 36.
    // The tangent adds 16 for 52, position and centre make 28, and the last case adds up to 88
    // bytes.
    const Case cases[] = {
        {"default", false, 0, 36, 1},
        {"default with tangent", true, 27 | 0x4, 52, 1},
        {"position and centre", true, 0x41, 28, 0},
        {"six texture-coordinate streams", true, 0x1 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200, 12 + 8 + 16 + 16 + 36,
         2},
    };
    ParticleSystemRenderer& renderer = MakeRenderer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderer.GetData().useCustomVertexStreams = c.custom;
        // The default case leaves the mask alone; its table value of 0 is not used.
        if (c.custom)
            renderer.SetVertexStreamMask(c.mask);
        renderer.BuildParticleVertexFormat();
        EXPECT_EQ(renderer.GetData().vertexStride, c.stride);
        EXPECT_EQ(renderer.GetData().texCoordStreamCount, c.texCoordStreams);
        ASSERT_NE(renderer.GetVertexFormat(), nullptr);
    }
    // Default layout: position 0, normal 12, colour 24, texture coordinate 28.
    renderer.GetData().useCustomVertexStreams = false;
    renderer.BuildParticleVertexFormat();
    // The offsets follow from the sizes before them: 12 after the position, 24 after the normal,
    // 28 after the four colour bytes.
    const ChannelInfoArray& layout = renderer.GetVertexFormat()->GetLayout();
    EXPECT_EQ(layout.channels[kVertexChannelNormal].offset, 12);
    EXPECT_EQ(layout.channels[kVertexChannelColor].offset, 24);
    EXPECT_EQ(layout.channels[kVertexChannelTexCoord0].offset, 28);
    // With the tangent its channel comes last in the vertex.
    renderer.GetData().useCustomVertexStreams = true;
    renderer.SetVertexStreamMask(27 | 0x4);
    renderer.BuildParticleVertexFormat();
    // The tangent starts at 36, where the default layout ends, and its 16 bytes make up the stride
    // of 52 from the table.
    EXPECT_EQ(renderer.GetVertexFormat()->GetLayout().channels[kVertexChannelTangent].offset, 36);
    // Six texture-coordinate streams: the declaration stops at the last channel.
    renderer.SetVertexStreamMask(0x1 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200);
    renderer.BuildParticleVertexFormat();
    // Fetched again after the rebuild, since the renderer may now hold a different format than the
    // one read above.
    const ChannelInfoArray& six = renderer.GetVertexFormat()->GetLayout();
    EXPECT_EQ(six.channels[kVertexChannelTexCoord3].dimension, 3) << "the velocity's format wins";
    EXPECT_EQ(six.channels[kVertexChannelTangent].dimension, 0);
}

// The mesh has normals and two texture coordinate channels but no colours or tangents. Colour is
// still in the mask because the particles bring their own, and the texture coordinates are counted
// separately instead of through mask bits.
TEST_F(ParticleRendererTest, MeshModeWithoutCustomStreamsTakesTheMeshChannels)
{
    Mesh& mesh = MakeMesh(1);
    const Vector3f normals[6] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.SetNormals(normals, 6);
    const float uv2[12] = {};
    mesh.SetUv(0, uv2, 2, 6);
    mesh.SetUv(1, uv2, 2, 6);
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.GetData().renderMode = kParticleRenderMesh;
    renderer.SetMesh(0, PPtr<Mesh>(&mesh));
    // The cache comes first, because the format is built from the channels of the cached meshes.
    renderer.CacheMeshes();
    renderer.BuildParticleVertexFormat();
    EXPECT_EQ(renderer.GetData().effectiveStreamMask, int32_t(kParticleStreamPosition | kParticleStreamNormal |
                                                              kParticleStreamColor));
    EXPECT_EQ(renderer.GetData().vertexStride, 52u) << "12 + 12 + 4 + 8 + 16";
    EXPECT_EQ(renderer.GetData().texCoordStreamCount, 2u);
}

TEST_F(ParticleRendererTest, UsableMeshesArePackedToTheFrontAndStripsBecomeTriangleLists)
{
    // The single mesh goes into slot 1 and has to move to slot 0 in the cache. The mesh with two
    // sub-meshes is not usable and must leave no entry and gain no user.
    Mesh& single = MakeMesh(1);
    Mesh& twoSubMeshes = MakeMesh(2);
    ParticleSystemRenderer& renderer = MakeRenderer();
    renderer.SetMesh(1, PPtr<Mesh>(&single));
    renderer.SetMesh(2, PPtr<Mesh>(&twoSubMeshes));
    renderer.AwakeFromLoad(0);
    EXPECT_EQ(renderer.GetData().cachedMeshes[0], &single);
    for (int j = 1; j < 4; ++j)
        EXPECT_EQ(renderer.GetData().cachedMeshes[j], nullptr) << j;
    EXPECT_EQ(single.CountUsers(), 1u);
    EXPECT_EQ(twoSubMeshes.CountUsers(), 0u);
    EXPECT_EQ(renderer.GetMaterialCount(), 2) << "particles and trails";
    EXPECT_FLOAT_EQ(renderer.GetData().maxMeshExtent, Magnitude(single.GetLocalAABB().GetExtent()));

    // Strip 0 1 2 2 3 4 5: triangles (0 1 2) at position 0, (1 2 2) and (2 2 3) skipped, (2 3 4)
    // at the odd position 3 with its first two swapped, (3 4 5) at position 4.
    Mesh& strip = MakeMesh(1, kMeshTopologyTriangleStrip, {0, 1, 2, 2, 3, 4, 5});
    renderer.SetMesh(0, PPtr<Mesh>(&strip));
    renderer.CacheMeshes();
    EXPECT_EQ(renderer.GetData().cachedMeshes[0], &strip);
    EXPECT_EQ(renderer.GetData().cachedMeshes[1], &single);
    const dynamic_array<uint16_t>& list = renderer.GetMeshTriangleList(0);
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 2, 4, 3, 4, 5};
    EXPECT_EQ(std::vector<uint16_t>(list.begin(), list.end()), expected);
    EXPECT_TRUE(renderer.GetMeshTriangleList(1).empty()) << "a triangle list uses the mesh's own indices";

    // A deleted mesh leaves the cache at once.
    DestroyObjectImmediate(&strip);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(renderer.GetData().cachedMeshes[j], nullptr) << j;
    // Slot 0 now refers to the deleted mesh and is skipped, so the mesh from slot 1 moves to the
    // front.
    renderer.CacheMeshes();
    EXPECT_EQ(renderer.GetData().cachedMeshes[0], &single);

    // Four empty slots: nothing cached.
    for (int j = 0; j < 4; ++j)
        renderer.SetMesh(j, PPtr<Mesh>());
    renderer.CacheMeshes();
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(renderer.GetData().cachedMeshes[j], nullptr) << j;
    // Emptying the slots and caching again also takes the renderer off the mesh's list of users.
    EXPECT_EQ(single.CountUsers(), 0u);
}

// The shadow and probe settings are checked on a renderer as it was created, before anything is
// changed, and the other values after Reset.
TEST_F(ParticleRendererTest, ResetRestoresTheSettingsAndTheParticleRendererDefaults)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    EXPECT_EQ(renderer.GetCastShadows(), 0u);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetReflectionProbeUsage(), 0u);
    // These three are changed so that Reset has something to restore. The length scale and normal
    // direction keep their initial values and are checked against the defaults.
    renderer.GetData().maxParticleSize = 3.0f;
    renderer.GetData().useCustomVertexStreams = true;
    renderer.SetVertexStreamMask(0x1);
    renderer.Reset();
    EXPECT_EQ(renderer.GetData().maxParticleSize, 0.5f);
    EXPECT_EQ(renderer.GetData().lengthScale, 2.0f);
    EXPECT_EQ(renderer.GetData().normalDirection, 1.0f);
    EXPECT_FALSE(renderer.GetData().useCustomVertexStreams);
    EXPECT_EQ(renderer.GetData().vertexStreamMask, 27);
}
