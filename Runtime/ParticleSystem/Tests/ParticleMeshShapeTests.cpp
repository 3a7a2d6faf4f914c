// The mesh types of the shape module: the area-weighted triangle table, the three placement
// modes, unusable meshes, vertex colours, a mesh renderer that goes away, and a skinned mesh
// renderer's bones and blend shapes deforming what it emits from.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// v0 (0,0,0), v1 (2,0,0), v2 (0,3,0), v3 (0,-1,0): triangle (0,1,2) of area 3 above the x axis,
// triangle (0,3,1) of area 1 below it.
const Vector3f kQuadVertices[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0), Vector3f(0, -1, 0)};
// Both triangles wind the same way, with normals along +z. v0 and v1 belong to both triangles, v2
// and v3 to one each, which is why the tests can tell the triangles apart by counting particles at
// v2 and v3.
const uint16_t kQuadTriangles[6] = {0, 1, 2, 0, 3, 1};

// `n` still particles at the origin with white colour.
void AddStillParticles(ParticleArrays& p, size_t n)
{
    // Both counters are handed to AddParticles, and what follows uses `count` as it stands after
    // the call rather than `n`.
    size_t count = n, oldCount = 0;
    const size_t start = p.AddParticles(100000, count, oldCount);
    for (size_t i = start; i < start + count; ++i)
    {
        // The origin doubles as the mark of an untouched particle: the tests of unusable meshes
        // read (0, 0, 0) as "the shape did not place this one".
        for (int a = 0; a < 3; ++a)
            p.position[a][i] = p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
        p.size[0][i] = 1.0f;
        p.agePercent[i] = 0.0f;
        p.invStartLifetime[i] = 1.0f;
        p.randomSeed[i] = uint32_t(i);
        // White is the neutral value when mesh colours are multiplied in, so the colour read after
        // emission is the mesh's own.
        p.color[i] = 0xFFFFFFFFu;
    }
    p.CompactNewBlock(start, oldCount, count);
}
} // namespace

// The helpers run in the order MakeMesh, MeshShape, EmitPositions. MeshShape leaves the shape with
// prepared frame data, so each test calls ReleaseFrameData itself once it has read the table or
// emitted. A second emission into the same arrays needs ClearParticles first.
class ParticleMeshShapeTest : public ParticleEngineTest
{
protected:
    // Builds a mesh with one submesh and 16-bit indices. The instance ID goes into the fixture's
    // `objects` and the caller gets a plain reference, which no test here destroys itself.
    Mesh& MakeMesh(const Vector3f* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                   int topology)
    {
        auto* mesh =
            static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(mesh->GetInstanceID());
        mesh->Reset();
        mesh->SetVertices(vertices, vertexCount);
        mesh->SetIndices(indices, indexCount, 0, topology, kMeshIndices16Bit);
        return *mesh;
    }

    // A system emitting from the mesh with the mode; the mesh data prepared as before an update.
    ShapeModule& MeshShape(ParticleSystem& system, Mesh& mesh, int32_t placement)
    {
        // The source, mode and type are set before AwakeFromLoad and PrepareUpdate, because the
        // resolved mesh and the triangle table are read from what those calls set up. With the
        // identity matrix the emitted positions can be compared with the raw vertices.
        ShapeModule& shape = system.GetShapeModule();
        shape.type = kShapeFromMesh;
        shape.mesh = &mesh;
        shape.placementMode = placement;
        shape.AwakeFromLoad(system, system.GetSettings());
        shape.PrepareUpdate(Matrix4x4f::identity);
        return shape;
    }

    // Emits `n` particles and answers their positions.
    static std::vector<Vector3f> EmitPositions(ShapeModule& shape, ParticleArrays& p, size_t n)
    {
        // Expects `p` to be empty: Emit starts at index 0 and the loop below returns every
        // particle in the arrays, so leftovers from an earlier emission would be placed again and
        // counted.
        AddStillParticles(p, n);
        shape.Emit(p, 0, Matrix4x4f::identity, Vector3f(1, 1, 1), false);
        std::vector<Vector3f> out;
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
            out.push_back(Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]));
        return out;
    }
};

// The areas are 2 * 3 / 2 = 3 and 2 * 1 / 2 = 1. Index 3 in the second slot of the second entry
// shows that it is triangle (0, 3, 1) with its corner order kept.
TEST_F(ParticleMeshShapeTest, TheTableHoldsTheTrianglesLargestFirst)
{
    ParticleSystem& system = MakeSystem();
    ShapeModule& shape = MeshShape(system, MakeMesh(kQuadVertices, 4, kQuadTriangles, 6, kMeshTopologyTriangles),
                                   kShapePlacementTriangle);
    const auto& table = shape.GetTriangleTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_FLOAT_EQ(table[0].area, 3.0f);
    EXPECT_FLOAT_EQ(table[1].area, 1.0f);
    EXPECT_EQ(table[1].index[1], 3u);
    EXPECT_FLOAT_EQ(shape.totalArea, 4.0f);
    // This mesh has no vertex colours, so the table carries opaque white, which leaves particle
    // colours unchanged when multiplied.
    EXPECT_EQ(table[0].color, ColorRGBA32(255, 255, 255, 255));
    shape.ReleaseFrameData();
}

TEST_F(ParticleMeshShapeTest, AStripCountsItsNonDegenerateTrianglesWithOneWinding)
{
    // Strip 0 1 2 2 3: triangles (0,1,2), (2,1,3) from the odd position, the two degenerate ones
    // with the repeated 2 dropped.
    const uint16_t strip[5] = {0, 1, 2, 2, 3};
    // Five indices give the windows (0,1,2), (1,2,2) and (2,2,3). The last two repeat index 2 and
    // have no area, so one triangle of area 1 * 1 / 2 = 0.5 is left and v3 belongs to none.
    const Vector3f vertices[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    ParticleSystem& system = MakeSystem();
    ShapeModule& shape =
        MeshShape(system, MakeMesh(vertices, 4, strip, 5, kMeshTopologyTriangleStrip), kShapePlacementTriangle);
    ASSERT_EQ(shape.GetTriangleTable().size(), 1u) << "positions 1 and 2 repeat an index";
    EXPECT_FLOAT_EQ(shape.totalArea, 0.5f);
    shape.ReleaseFrameData();
}

TEST_F(ParticleMeshShapeTest, PlacementModesShareParticlesByAreaOrByTriangle)
{
    struct Case
    {
        const char* what;
        int32_t placement;
        // Shares of particles above the x axis (the larger triangle), at v2 and at v3.
        float above, atTop, atBottom;
    };
    // By area the upper triangle gets 3 / 4 of the particles. At vertices the triangle is picked
    // without regard to area, then one of its three corners, so v2 and v3 get 1/2 * 1/3 = 1/6
    // each. A share of -1 marks a value the case does not check.
    const Case cases[] = {
        {"on triangles: by area", kShapePlacementTriangle, 0.75f, -1.0f, -1.0f},
        {"at vertices: half the triangles each", kShapePlacementVertex, -1.0f, 1.0f / 6.0f, 1.0f / 6.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        ShapeModule& shape =
            MeshShape(system, MakeMesh(kQuadVertices, 4, kQuadTriangles, 6, kMeshTopologyTriangles), c.placement);
        const std::vector<Vector3f> positions = EmitPositions(shape, system.GetParticles(), 8000);
        // The frame data can go before the checks because `positions` holds copies.
        shape.ReleaseFrameData();
        size_t above = 0, top = 0, bottom = 0;
        for (const Vector3f& p : positions)
        {
            above += p.y > 0.0f ? 1 : 0;
            // Exact comparison works because vertex placement puts a particle on the corner
            // itself, with no blending and no transform to round it. In triangle mode these counts
            // are gathered but not checked.
            top += p == kQuadVertices[2] ? 1 : 0;
            bottom += p == kQuadVertices[3] ? 1 : 0;
        }
        const float n = float(positions.size());
        if (c.above >= 0.0f)
        {
            // With 8000 draws the standard deviation of a 0.75 share is sqrt(0.75 * 0.25 / 8000),
            // about 0.005, so the tolerance of 0.02 is four times that.
            EXPECT_NEAR(float(above) / n, c.above, 0.02f) << c.what;
        }
        if (c.atTop >= 0.0f)
        {
            EXPECT_NEAR(float(top) / n, c.atTop, 0.015f) << c.what;
            EXPECT_NEAR(float(bottom) / n, c.atBottom, 0.015f) << c.what;
        }
    }
}

TEST_F(ParticleMeshShapeTest, EdgePlacementGivesEachEdgeAThird)
{
    // A triangle with one very short edge (v1 to v2).
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(10, 0.01f, 0)};
    // The edges have lengths of about 10, 0.01 and 10. If edges were weighted by length the short
    // one would get some 0.0005 of the particles, so a third can only come from picking edges
    // evenly.
    const uint16_t triangle[3] = {0, 1, 2};
    ParticleSystem& system = MakeSystem();
    ShapeModule& shape =
        MeshShape(system, MakeMesh(vertices, 3, triangle, 3, kMeshTopologyTriangles), kShapePlacementEdge);
    const std::vector<Vector3f> positions = EmitPositions(shape, system.GetParticles(), 6000);
    shape.ReleaseFrameData();
    size_t onShortEdge = 0;
    // Points of the short edge all have x = 10. The long edges come within 1e-4 of that over about
    // a hundred-thousandth of their length, too little to disturb the share.
    for (const Vector3f& p : positions)
        onShortEdge += std::fabs(p.x - 10.0f) < 1e-4f ? 1 : 0;
    EXPECT_NEAR(float(onShortEdge) / float(positions.size()), 1.0f / 3.0f, 0.02f);
}

TEST_F(ParticleMeshShapeTest, TriangleWeightsMirrorDrawsThatSumAboveOne)
{
    float w[3];
    // 0.8 + 0.6 exceeds 1 and would make the third weight negative, so both draws are mirrored to
    // 1 - 0.8 = 0.2 and 1 - 0.6 = 0.4, which leaves 0.4. The second pair sums to 0.75 and is kept,
    // leaving 0.25.
    ShapeTriangleWeights(0.8f, 0.6f, w);
    EXPECT_NEAR(w[0], 0.2f, 1e-6f);
    EXPECT_NEAR(w[1], 0.4f, 1e-6f);
    EXPECT_NEAR(w[2], 0.4f, 1e-6f);
    ShapeTriangleWeights(0.25f, 0.5f, w);
    EXPECT_FLOAT_EQ(w[2], 0.25f);
}

TEST_F(ParticleMeshShapeTest, PointAndLineMeshesAreForgottenAndEmitNothing)
{
    const uint16_t indices[4] = {0, 1, 2, 3};
    // The enum values are cast to int so that the list has the element type MakeMesh takes as its
    // topology.
    for (int topology : {int(kMeshTopologyPoints), int(kMeshTopologyLines)})
    {
        ParticleSystem& system = MakeSystem();
        ShapeModule& shape = MeshShape(system, MakeMesh(kQuadVertices, 4, indices, 4, topology), kShapePlacementVertex);
        EXPECT_EQ(shape.GetResolvedMesh(), nullptr) << topology;
        EXPECT_TRUE(shape.GetTriangleTable().empty()) << topology;
        // Emit still runs on the eight particles but finds nothing to place them on, so they keep
        // the origin that AddStillParticles gave them.
        for (const Vector3f& p : EmitPositions(shape, system.GetParticles(), 8))
            EXPECT_EQ(p, Vector3f(0, 0, 0)) << topology;
        shape.ReleaseFrameData();
    }
}

TEST_F(ParticleMeshShapeTest, VertexColoursBlendAlongAnEdgeAndTintTheParticles)
{
    const ColorRGBA32 corners[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                    ColorRGBA32(0, 255, 0, 255)};
    const float middle[3] = {0.5f, 0.5f, 0.0f};
    // Each corner's share is cut to a whole number before the sum: 255 * 0.5 gives 127 for red and
    // for blue, and alpha becomes 127 + 127 = 254 rather than 255.
    EXPECT_EQ(BlendMeshColors(corners, middle), ColorRGBA32(127, 0, 127, 254));

    // A one-colour mesh multiplies the particle colours.
    ParticleSystem& system = MakeSystem();
    Mesh& mesh = MakeMesh(kQuadVertices, 4, kQuadTriangles, 6, kMeshTopologyTriangles);
    const ColorRGBA32 red[4] = {ColorRGBA32(255, 0, 0, 128), ColorRGBA32(255, 0, 0, 128),
                                ColorRGBA32(255, 0, 0, 128), ColorRGBA32(255, 0, 0, 128)};
    // The colours go in before MeshShape prepares the mesh data. All four are equal, so the result
    // does not depend on which vertex a particle draws.
    mesh.SetColors32(red, 4);
    ShapeModule& shape = MeshShape(system, mesh, kShapePlacementVertex);
    ParticleArrays& p = system.GetParticles();
    EmitPositions(shape, p, 4);
    ColorRGBA32 c;
    c.SetUInt32(p.color[0]);
    EXPECT_EQ(c, ColorRGBA32(255, 0, 0, 128));

    // The flag is read during Emit: it takes effect on the next emission without another
    // PrepareUpdate.
    shape.useMeshColors = false;
    // Without this, particle 0 would still be the tinted one from the first emission.
    p.ClearParticles();
    EmitPositions(shape, p, 4);
    c.SetUInt32(p.color[0]);
    EXPECT_EQ(c, ColorRGBA32(255, 255, 255, 255)) << "without mesh colours the particles keep theirs";
    shape.ReleaseFrameData();
}

TEST_F(ParticleMeshShapeTest, ADestroyedMeshRendererLeavesTheStartValues)
{
    Mesh& mesh = MakeMesh(kQuadVertices, 4, kQuadTriangles, 6, kMeshTopologyTriangles);
    GameObject& holder = MakeObject("Holder");
    auto* renderer = static_cast<MeshRenderer*>(AddComponentWithDependencies(holder, ClassID::MeshRenderer));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMeshID(mesh.GetInstanceID());
    ParticleSystem& system = MakeSystem();
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeFromMeshRenderer;
    shape.meshRenderer = renderer;
    shape.placementMode = kShapePlacementTriangle;
    shape.AwakeFromLoad(system, system.GetSettings());
    shape.PrepareUpdate(Matrix4x4f::identity);
    ASSERT_EQ(shape.GetResolvedMesh(), &mesh);
    // One particle off the origin is enough, since a draw on the triangles may land close to v0,
    // which is the origin.
    bool moved = false;
    for (const Vector3f& p : EmitPositions(shape, system.GetParticles(), 8))
        moved = moved || p != Vector3f(0, 0, 0);
    EXPECT_TRUE(moved) << "particles start on the renderer's mesh";
    shape.ReleaseFrameData();

    // The frame data taken from the renderer's mesh is released before the renderer is destroyed.
    // The shape keeps its reference, and the next PrepareUpdate has to find that it no longer
    // leads to a mesh, even though the mesh itself still exists.
    DestroyObjectImmediate(renderer);
    system.GetParticles().ClearParticles();
    shape.PrepareUpdate(Matrix4x4f::identity);
    EXPECT_EQ(shape.GetResolvedMesh(), nullptr);
    for (const Vector3f& p : EmitPositions(shape, system.GetParticles(), 8))
        EXPECT_EQ(p, Vector3f(0, 0, 0));
    shape.ReleaseFrameData();
}

// The quad skinned to two bones with identity bind poses: bone 0 at (10, 0, 0) moves v0, v3 and half
// of v1; bone 1 at (0, 20, 0) moves v2 and the other half of v1. A blend shape at weight 50 of 100
// lifts v3 by (0, 0, 0.5) before the bones. Every particle placed at a vertex starts at one of the
// deformed corners; with one bone per vertex v1 follows its first bone alone.
TEST_F(ParticleMeshShapeTest, ASkinnedRendererEmitsFromItsDeformedVertices)
{
    Mesh& mesh = MakeMesh(kQuadVertices, 4, kQuadTriangles, 6, kMeshTopologyTriangles);
    Matrix4x4f bindPoses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh.SetBindPoses(bindPoses, 2);
    // Zeroing leaves influence slots 2 and 3 without weight, so four bones per vertex must give
    // the same result as two.
    BoneInfluence influences[4] = {};
    const float firstWeights[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    for (int v = 0; v < 4; ++v)
    {
        influences[v].weight[0] = firstWeights[v];
        influences[v].weight[1] = 1.0f - firstWeights[v];
        influences[v].boneIndex[0] = v == 2 ? 1 : 0;
        influences[v].boneIndex[1] = v == 2 ? 0 : 1;
    }
    // The loop gave v2 the weights 0 and 1 for bones 1 and 0. These lines put the full weight on
    // slot 0, which names bone 1, so v2 also follows the right bone when only the first influence
    // is used.
    influences[2].weight[0] = 1.0f;
    influences[2].weight[1] = 0.0f;
    mesh.SetBoneWeights(influences, 4);
    BlendShapeData& shapes = mesh.GetWriteBlendShapeData();
    BlendShapeVertex lift;
    lift.index = 3;
    lift.vertex = Vector3f(0.0f, 0.0f, 1.0f);
    shapes.vertices.push_back(lift);
    shapes.shapes.push_back({0, 1, false, false});
    // The frame counts fully at weight 100, so the weight of 50 set on the renderer below adds
    // half of the offset: (0, 0, 1) * 0.5.
    shapes.fullWeights.push_back(100.0f);
    MeshBlendShapeChannel channel;
    channel.name.Assign("Lift", kMemGeometry);
    channel.nameHash = 1;
    channel.frameIndex = 0;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);

    GameObject& bone0 = MakeObject("Bone0");
    GameObject& bone1 = MakeObject("Bone1");
    SetPosition(*bone0.GetTransform(), Vector3f(10.0f, 0.0f, 0.0f));
    SetPosition(*bone1.GetTransform(), Vector3f(0.0f, 20.0f, 0.0f));
    GameObject& holder = MakeObject("Skinned");
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(AddComponentWithDependencies(holder, ClassID::SkinnedMeshRenderer));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMesh(&mesh);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(bone0.GetTransform()));
    bones.push_back(PPtr<Transform>(bone1.GetTransform()));
    renderer->SetBones(bones);
    renderer->SetBlendShapeWeight(0, 50.0f);

    struct Case
    {
        int32_t bonesPerVertex;
        Vector3f v1;
    };
    // One bone moves v1 by bone 0 alone: (2, 0, 0) + (10, 0, 0) = (12, 0, 0). Two bones average
    // (12, 0, 0) and (2, 20, 0) to (7, 10, 0).
    const Case cases[] = {
        {1, Vector3f(12.0f, 0.0f, 0.0f)}, {2, Vector3f(7.0f, 10.0f, 0.0f)}, {4, Vector3f(7.0f, 10.0f, 0.0f)}};
    for (const Case& c : cases)
    {
        // The quality is changed before this case's PrepareUpdate, so that the vertices are
        // deformed with the bone count under test.
        renderer->SetQuality(c.bonesPerVertex);
        const Vector3f corners[4] = {Vector3f(10.0f, 0.0f, 0.0f), c.v1, Vector3f(0.0f, 23.0f, 0.0f),
                                     Vector3f(10.0f, -1.0f, 0.5f)};
        ParticleSystem& system = MakeSystem();
        ShapeModule& shape = system.GetShapeModule();
        shape.type = kShapeFromSkinnedMeshRenderer;
        shape.skinnedMeshRenderer = renderer;
        shape.placementMode = kShapePlacementVertex;
        shape.AwakeFromLoad(system, system.GetSettings());
        shape.PrepareUpdate(Matrix4x4f::identity);
        // The shape still reports the shared mesh; the deformation shows in the emitted positions
        // only.
        ASSERT_EQ(shape.GetResolvedMesh(), &mesh);
        bool seen[4] = {false, false, false, false};
        // The rarest corners, v2 and v3, have a share of 1/6, so the chance that 64 draws miss a
        // given one is (5/6)^64, below 1 in 100000.
        for (const Vector3f& p : EmitPositions(shape, system.GetParticles(), 64))
        {
            int corner = -1;
            for (int k = 0; k < 4; ++k)
                if (Magnitude(p - corners[k]) < 1e-4f)
                    corner = k;
            // The corners lie more than 1 apart, so a position matches one at most. A vertex left
            // undeformed, or deformed with the wrong number of bones, matches none and fails here.
            EXPECT_GE(corner, 0) << c.bonesPerVertex << " bones: (" << p.x << ", " << p.y << ", " << p.z
                                 << ")";
            if (corner >= 0)
                seen[corner] = true;
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(seen[k]) << c.bonesPerVertex << " bones, corner " << k;
        shape.ReleaseFrameData();
    }
}
