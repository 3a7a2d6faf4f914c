/*
 * Cooks triangle and convex meshes into a byte stream, creates them from those bytes, and checks
 * their data, reference counts and behaviour under rays, overlaps and sweeps. The fixture owns the
 * physics objects, while the cube tables give the mesh tests known vertices and triangle numbers.
 * Cooking writes to the stream and creation reads the same bytes back, which lets one test damage
 * them in between. Meshes are counted: the creator holds one reference and a shape built on the
 * mesh holds another.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKitMeshTest
{
// Plain aligned allocation without a count; sizes are rounded up to a multiple of 16, as
// aligned_alloc requires.
class MeshTestAllocator final : public physkit::AllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* memory) override { std::free(memory); }
};

// Keeps a copy of each message, so a test can clear the list, provoke one failure and see whether
// it was reported.
class MeshTestErrors final : public physkit::ErrorCallback
{
public:
    void reportError(physkit::ErrorCode, const char* message, const char*, int) override
    {
        messages.push_back(message);
    }
    std::vector<std::string> messages;
};

// One buffer for both directions: write appends at the end, read goes on from position. Writing
// does not move position, so a freshly cooked stream can be handed straight to a create call.
// Nothing rewinds it, so a second read of the same mesh needs a new stream.
class ByteStream final : public physkit::OutputStream, public physkit::InputStream
{
public:
    uint32_t write(const void* source, uint32_t count) override
    {
        const auto* p = static_cast<const uint8_t*>(source);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        // Near the end fewer bytes are handed out than asked for: with 10 bytes and position 8, a
        // read of 4 returns 2. As n never exceeds what is left, position cannot pass the end and
        // the subtraction cannot wrap.
        const uint32_t n = uint32_t(std::min<size_t>(count, bytes.size() - position));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (n > 0)
            std::memcpy(destination, bytes.data() + position, n);
        position += n;
        return n;
    }
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

// A closed cube of side 2 around the origin, front faces outwards, plus one degenerate triangle
// (source index 2) that cooking drops.
const physkit::Vec3 kCubeVertices[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// The order is part of the tests: faceIndex answers count these rows of three from 0, so the z =
// +1 face is 3 and 4 and the x = +1 face is 11 and 12.
const uint16_t kCubeTriangles[] = {
    0, 2, 1, 0, 3, 2, // z = -1
    0, 0, 1,          // degenerate
    4, 5, 6, 4, 6, 7, // z = +1
    0, 1, 5, 0, 5, 4, // y = -1
    3, 7, 6, 3, 6, 2, // y = +1
    0, 4, 7, 0, 7, 3, // x = -1
    1, 2, 6, 1, 6, 5, // x = +1
};
// 39 indices give 13 triangles, the degenerate one included.
constexpr uint32_t kCubeTriangleCount = sizeof(kCubeTriangles) / sizeof(kCubeTriangles[0]) / 3;

class PhysicsKitMeshFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = physkit::CreateFoundation(physkit::kPhysicsVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = physkit::CreatePhysics(physkit::kPhysicsVersion, *foundation, physkit::TolerancesScale());
        ASSERT_NE(physics, nullptr);
        material = physics->createMaterial(0.5f, 0.5f, 0.0f);
        physkit::SceneDesc desc(physics->getTolerancesScale());
        scene = physics->createScene(desc);
    }
    void TearDown() override
    {
        // Released in the reverse of the order of creation, as the scene comes from physics and
        // physics from the foundation.
        scene->release();
        physics->release();
        foundation->release();
    }

    // Cooks the cube and reads it back at once. Answers null when cooking fails; otherwise the
    // caller holds a reference and has to release it. Flags passed in must keep e16_BIT_INDICES,
    // because the table is made of uint16_t.
    physkit::TriangleMesh* CookCube(uint16_t flags = physkit::e16_BIT_INDICES)
    {
        physkit::TriangleMeshDesc desc;
        desc.points = {8, sizeof(physkit::Vec3), kCubeVertices};
        // The stride is per triangle: three indices of two bytes make 6.
        desc.triangles = {kCubeTriangleCount, 6, kCubeTriangles};
        desc.flags = flags;
        ByteStream stream;
        if (!cooking.cookTriangleMesh(desc, stream))
            return nullptr;
        return physics->createTriangleMesh(stream);
    }

    // Puts a static shape into the scene without turning it. The actor belongs to the scene from
    // then on and is reached through the shape.
    physkit::Shape* AddStatic(const physkit::Geometry& geometry, const physkit::Vec3& position)
    {
        physkit::RigidStatic* actor = physics->createRigidStatic(physkit::Transform(position));
        physkit::Shape* shape = actor->createShape(geometry, &material, 1,
                                                   physkit::eSIMULATION_SHAPE | physkit::eSCENE_QUERY_SHAPE);
        scene->addActor(*actor);
        return shape;
    }

    // Looks 100 units far, without a filter callback. The default hit flags leave out
    // eHIT_MESH_BOTH_SIDES, so triangles seen from behind are passed over unless a test asks for
    // them.
    bool Ray(const physkit::Vec3& origin, const physkit::Vec3& direction, physkit::RaycastHit& hit,
             uint16_t hitFlags = physkit::eHIT_POSITION | physkit::eHIT_NORMAL | physkit::eHIT_UV)
    {
        return scene->raycast(origin, direction, 100.0f, hit, hitFlags, physkit::FilterData(),
                              physkit::eQUERY_STATIC | physkit::eQUERY_DYNAMIC, nullptr);
    }

    MeshTestAllocator allocator;
    MeshTestErrors errors;
    physkit::Foundation* foundation = nullptr;
    physkit::Physics* physics = nullptr;
    physkit::Material* material = nullptr;
    physkit::Scene* scene = nullptr;
    // Its parameters stay as last set within a test; gtest builds a new fixture for the next one.
    physkit::Cooking cooking;
};

TEST_F(PhysicsKitMeshFixture, ATriangleMeshReadsBackWithoutItsDegenerateTriangle)
{
    physkit::TriangleMesh* mesh = CookCube();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    // 13 source triangles less the degenerate one leave 12.
    ASSERT_EQ(mesh->getNbTriangles(), kCubeTriangleCount - 1);
    ASSERT_TRUE(mesh->has16BitIndices());
    const auto* indices = static_cast<const uint16_t*>(mesh->getTriangles());
    // Triangle 2 of the kit's mesh is source triangle 3.
    EXPECT_EQ(mesh->getTrianglesRemap()[1], 1u);
    // The remap leads from the kit's triangle number to the source's: 0 and 1 are unchanged, and
    // from the dropped triangle on each number is one higher.
    EXPECT_EQ(mesh->getTrianglesRemap()[2], 3u);
    // Triangle 2 starts at index 2 * 3 = 6 and must hold the source's 4, 5, 6 with its winding
    // kept.
    EXPECT_EQ(indices[6], 4);
    EXPECT_EQ(indices[7], 5);
    EXPECT_EQ(indices[8], 6);
    // Compared byte by byte: the vertices keep their order as well as their exact values, which
    // the index checks above depend on.
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(std::memcmp(&mesh->getVertices()[i], &kCubeVertices[i], sizeof(physkit::Vec3)), 0);
    mesh->release();

    // Flipped normals reverse each triangle's winding.
    physkit::TriangleMesh* flipped = CookCube(physkit::e16_BIT_INDICES | physkit::eFLIPNORMALS);
    ASSERT_NE(flipped, nullptr);
    const auto* flippedIndices = static_cast<const uint16_t*>(flipped->getTriangles());
    // The first source triangle 0, 2, 1 has become 0, 1, 2.
    EXPECT_EQ(flippedIndices[1], 1);
    EXPECT_EQ(flippedIndices[2], 2);
    flipped->release();
}

TEST_F(PhysicsKitMeshFixture, ConvexHullsKeepAtMost256VerticesAndInflateBySkinWidth)
{
    // The cube's corners and an inner point: a hull of the eight corners.
    std::vector<physkit::Vec3> points(kCubeVertices, kCubeVertices + 8);
    points.emplace_back(0.1f, 0.2f, 0.3f);
    physkit::ConvexMeshDesc desc;
    // The description points into the vector, so data() is taken after the last point is added;
    // growing the vector later could move its storage.
    desc.points = {uint32_t(points.size()), sizeof(physkit::Vec3), points.data()};
    desc.flags = physkit::eCOMPUTE_CONVEX;
    ByteStream cube;
    ASSERT_TRUE(cooking.cookConvexMesh(desc, cube));
    physkit::ConvexMesh* hull = physics->createConvexMesh(cube);
    ASSERT_NE(hull, nullptr);
    // Nine points go in, but the inner one lies on no face and is dropped.
    EXPECT_EQ(hull->getNbVertices(), 8u);
    EXPECT_FLOAT_EQ(hull->getLocalBounds().maximum.x, 1.0f);
    hull->release();

    // Inflated: the faces move out by the skin width.
    physkit::CookingParams params;
    params.skinWidth = 0.25f;
    // The skin width stays set for the rest of the test, but takes effect just where
    // eINFLATE_CONVEX is given.
    cooking.setParams(params);
    desc.flags = physkit::eCOMPUTE_CONVEX | physkit::eINFLATE_CONVEX;
    ByteStream inflated;
    ASSERT_TRUE(cooking.cookConvexMesh(desc, inflated));
    physkit::ConvexMesh* fat = physics->createConvexMesh(inflated);
    ASSERT_NE(fat, nullptr);
    // The face at 1 moves out by 0.25 to 1.25, and the one at -1 to -1.25.
    EXPECT_NEAR(fat->getLocalBounds().maximum.x, 1.25f, 1e-4);
    EXPECT_NEAR(fat->getLocalBounds().minimum.y, -1.25f, 1e-4);
    fat->release();

    // 2000 points on a sphere: a hull of at most 256 of them.
    std::vector<physkit::Vec3> sphere;
    for (int i = 0; i < 2000; ++i)
    {
        // Steps z evenly from 0.9995 down to -0.9995. The half step keeps the points off the
        // poles, so the root below has a positive argument.
        const float z = 1.0f - 2.0f * (float(i) + 0.5f) / 2000.0f;
        const float r = std::sqrt(1.0f - z * z);
        // A fixed turn from one point to the next winds the points round the sphere as a spiral.
        const float a = 2.39996323f * float(i);
        sphere.emplace_back(r * std::cos(a), r * std::sin(a), z);
    }
    desc.points = {uint32_t(sphere.size()), sizeof(physkit::Vec3), sphere.data()};
    // Replaces the inflating flags of the previous hull, so the ball keeps its own size.
    desc.flags = physkit::eCOMPUTE_CONVEX;
    ByteStream round;
    ASSERT_TRUE(cooking.cookConvexMesh(desc, round));
    physkit::ConvexMesh* ball = physics->createConvexMesh(round);
    ASSERT_NE(ball, nullptr);
    EXPECT_LE(ball->getNbVertices(), 256u);
    // The lower bound makes sure the limit is nearly used up, not met by a much coarser hull; the
    // bounds check below then asks that the ball keeps its width.
    EXPECT_GT(ball->getNbVertices(), 200u);
    EXPECT_GT(ball->getLocalBounds().maximum.x, 0.95f);
    ball->release();

    // Flat points span no solid hull.
    const physkit::Vec3 flat[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    desc.points = {4, sizeof(physkit::Vec3), flat};
    ByteStream none;
    EXPECT_FALSE(cooking.cookConvexMesh(desc, none));
}

TEST_F(PhysicsKitMeshFixture, CookedBytesThatAreNotAWholeValidMeshAreRefused)
{
    physkit::TriangleMeshDesc desc;
    desc.points = {8, sizeof(physkit::Vec3), kCubeVertices};
    desc.triangles = {kCubeTriangleCount, 6, kCubeTriangles};
    desc.flags = physkit::e16_BIT_INDICES;
    ByteStream good;
    ASSERT_TRUE(cooking.cookTriangleMesh(desc, good));
    const std::vector<uint8_t> bytes = good.bytes;
    // Answers true when the bytes give no mesh and an error was reported; a silent null does not
    // count. Taking the data by value leaves the caller's copy untouched, and a mesh that is
    // created against expectation is released before the answer.
    const auto refused = [&](std::vector<uint8_t> data, bool convex)
    {
        ByteStream stream;
        stream.bytes = std::move(data);
        // Messages from earlier attempts would otherwise pass for a report of this one.
        errors.messages.clear();
        if (convex)
        {
            physkit::ConvexMesh* mesh = physics->createConvexMesh(stream);
            if (mesh != nullptr)
                mesh->release();
            return mesh == nullptr && !errors.messages.empty();
        }
        physkit::TriangleMesh* mesh = physics->createTriangleMesh(stream);
        if (mesh != nullptr)
            mesh->release();
        return mesh == nullptr && !errors.messages.empty();
    };
    // The undamaged bytes must be accepted, or the refusals below would say nothing about the
    // damage.
    EXPECT_FALSE(refused(bytes, false));
    EXPECT_TRUE(refused(bytes, true)); // a triangle mesh is no convex mesh
    // Covers an empty stream, cuts within the first 20 bytes, one half way and one that lacks just
    // the last byte.
    for (size_t cut : {size_t(0), size_t(3), size_t(19), bytes.size() / 2, bytes.size() - 1})
        EXPECT_TRUE(refused(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), false)) << cut;
    // Each case starts again from the good bytes, so a refusal comes from one change alone.
    std::vector<uint8_t> bad = bytes;
    bad[0] = 'X';
    EXPECT_TRUE(refused(bad, false));
    // A vertex count far beyond the bytes there are.
    bad = bytes;
    // 16,777,215 vertices of 12 bytes would need about 200 MB, while the stream holds just the
    // cube.
    const uint32_t huge = 0x00FFFFFFu;
    std::memcpy(&bad[12], &huge, 4);
    EXPECT_TRUE(refused(bad, false));
    // An index beyond the vertices (the first index follows the header and the 8 vertices).
    bad = bytes;
    // The 8 vertices are numbered 0 to 7, so 8 is the first number outside. The first index lies
    // at byte 20 + 8 * 12 = 116.
    const uint16_t outside = 8;
    std::memcpy(&bad[20 + 8 * 12], &outside, 2);
    EXPECT_TRUE(refused(bad, false));
    // A non-finite coordinate.
    bad = bytes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Byte 20 begins the first vertex, so this replaces its x.
    std::memcpy(&bad[20], &nan, 4);
    EXPECT_TRUE(refused(bad, false));
}

TEST_F(PhysicsKitMeshFixture, RaysOnTriangleMeshesReportTheSourceTriangleAndSkipBackFaces)
{
    physkit::TriangleMesh* mesh = CookCube();
    ASSERT_NE(mesh, nullptr);
    // Moved to z = 5, the cube has its z faces at 4 and 6.
    physkit::Shape* shape = AddStatic(physkit::TriangleMeshGeometry(mesh), physkit::Vec3(0, 0, 5));
    // Gives up the creator's reference. The shape's own keeps the mesh alive, so the pointer can
    // still be used at the end, where the count is 1.
    mesh->release();
    ASSERT_NE(shape, nullptr);
    physkit::RaycastHit hit;
    // Into the z = -1 face (source triangles 0 and 1) from the front.
    ASSERT_TRUE(Ray(physkit::Vec3(0.5f, -0.5f, 0), physkit::Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.shape, shape);
    // From z = 0 to the face at z = 4.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4);
    EXPECT_TRUE(hit.faceIndex == 0u || hit.faceIndex == 1u) << hit.faceIndex;
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4);
    // The z = +1 face: source triangles 3 and 4 (the degenerate one shifted the kit's indices).
    ASSERT_TRUE(Ray(physkit::Vec3(0.5f, 0.25f, 10), physkit::Vec3(0, 0, -1), hit));
    EXPECT_TRUE(hit.faceIndex == 3u || hit.faceIndex == 4u) << hit.faceIndex;
    EXPECT_GE(hit.u, 0.0f);
    EXPECT_GE(hit.v, 0.0f);
    // u and v are barycentric: inside a triangle neither is negative and their sum is at most 1,
    // here with a little room for rounding.
    EXPECT_LE(hit.u + hit.v, 1.0f + 1e-5f);
    // From inside, only both sides hit.
    EXPECT_FALSE(Ray(physkit::Vec3(0, 0, 5), physkit::Vec3(1, 0, 0), hit));
    ASSERT_TRUE(Ray(physkit::Vec3(0, 0, 5), physkit::Vec3(1, 0, 0), hit,
                    physkit::eHIT_POSITION | physkit::eHIT_MESH_BOTH_SIDES));
    EXPECT_NEAR(hit.position.x, 1.0f, 1e-4);
    // The ray leaves through the middle of the x = +1 face, on the diagonal its two triangles
    // share, so either number is right.
    EXPECT_TRUE(hit.faceIndex == 11u || hit.faceIndex == 12u) << hit.faceIndex;
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
}

TEST_F(PhysicsKitMeshFixture, ShapesHoldTheirMeshesAndScaleThem)
{
    physkit::TriangleMesh* mesh = CookCube();
    ASSERT_NE(mesh, nullptr);
    physkit::Shape* shape = AddStatic(
        physkit::TriangleMeshGeometry(mesh, physkit::MeshScale(physkit::Vec3(2, 2, 2), physkit::Quat())),
        physkit::Vec3(0, 0, 0));
    ASSERT_NE(shape, nullptr);
    // One reference is the creator's, the other the shape's.
    EXPECT_EQ(mesh->getReferenceCount(), 2u);
    physkit::TriangleMeshGeometry geometry;
    ASSERT_TRUE(shape->getTriangleMeshGeometry(geometry));
    EXPECT_EQ(geometry.triangleMesh, mesh);
    physkit::RaycastHit hit;
    ASSERT_TRUE(Ray(physkit::Vec3(-5, 0.5f, 0.5f), physkit::Vec3(1, 0, 0), hit));
    // The scale of 2 moves the face at x = -1 out to -2, where the ray from -5 meets it.
    EXPECT_NEAR(hit.position.x, -2.0f, 1e-4);
    shape->getActor()->release();
    // Releasing the actor drops the shape's reference. The geometry filled in above still names
    // the mesh but adds nothing to the count.
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    mesh->release();
}

TEST_F(PhysicsKitMeshFixture, OverlapsFindTheShapesTheBoxTouchesAndSweepsStopAtTheFirstContact)
{
    physkit::Shape* near =
        AddStatic(physkit::BoxGeometry(physkit::Vec3(0.5f, 0.5f, 0.5f)), physkit::Vec3(2, 0, 0));
    physkit::Shape* far =
        AddStatic(physkit::BoxGeometry(physkit::Vec3(0.5f, 0.5f, 0.5f)), physkit::Vec3(6, 0, 0));
    physkit::OverlapHit hits[4];
    const uint16_t flags = physkit::eQUERY_STATIC | physkit::eQUERY_DYNAMIC;
    // The query box covers x from 0 to 2. The near box starts at 1.5 and is found; the far one
    // starts at 5.5 and is not.
    ASSERT_EQ(scene->overlap(physkit::BoxGeometry(physkit::Vec3(1, 1, 1)),
                             physkit::Transform(physkit::Vec3(1, 0, 0)), hits, 4, physkit::FilterData(),
                             flags, nullptr),
              1u);
    EXPECT_EQ(hits[0].shape, near);
    // Half extent 3 around x = 4 covers 1 to 7 and so takes in both boxes.
    EXPECT_EQ(scene->overlap(physkit::BoxGeometry(physkit::Vec3(3, 1, 1)),
                             physkit::Transform(physkit::Vec3(4, 0, 0)), hits, 4, physkit::FilterData(),
                             flags, nullptr),
              2u);
    // Dynamic actors only: none.
    EXPECT_EQ(scene->overlap(physkit::BoxGeometry(physkit::Vec3(3, 1, 1)),
                             physkit::Transform(physkit::Vec3(4, 0, 0)), hits, 4, physkit::FilterData(),
                             physkit::eQUERY_DYNAMIC, nullptr),
              0u);
    (void)far;

    const physkit::SphereGeometry ball(0.25f);
    const physkit::BoxGeometry box(physkit::Vec3(0.5f, 0.5f, 0.5f));
    physkit::SweepHit sweep;
    ASSERT_TRUE(physkit::SweepGeometry(
        physkit::Vec3(1, 0, 0), 10.0f, ball, physkit::Transform(physkit::Vec3(0, 0, 0)), box,
        physkit::Transform(physkit::Vec3(2, 0, 0)), sweep, physkit::eHIT_POSITION));
    // The ball's front starts at 0.25 and the box's face is at 1.5, which leaves 1.25 to travel.
    EXPECT_NEAR(sweep.distance, 1.25f, 1e-3);
    EXPECT_NEAR(sweep.normal.x, -1.0f, 1e-3);
    // The same sweep limited to 1.0 ends before the contact at 1.25.
    EXPECT_FALSE(physkit::SweepGeometry(physkit::Vec3(1, 0, 0), 1.0f, ball,
                                        physkit::Transform(physkit::Vec3(0, 0, 0)), box,
                                        physkit::Transform(physkit::Vec3(2, 0, 0)), sweep, 0));
    // Starting inside: distance 0, or with depenetration the negative depth.
    ASSERT_TRUE(physkit::SweepGeometry(physkit::Vec3(1, 0, 0), 1.0f, ball,
                                       physkit::Transform(physkit::Vec3(1.6f, 0, 0)), box,
                                       physkit::Transform(physkit::Vec3(2, 0, 0)), sweep, 0));
    EXPECT_EQ(sweep.distance, 0.0f);
    ASSERT_TRUE(physkit::SweepGeometry(physkit::Vec3(1, 0, 0), 1.0f, ball,
                                       physkit::Transform(physkit::Vec3(1.6f, 0, 0)), box,
                                       physkit::Transform(physkit::Vec3(2, 0, 0)), sweep, physkit::eHIT_MTD));
    // The ball's centre at 1.6 lies 0.1 behind the face at 1.5. To get out it has to go back 0.1
    // plus its radius 0.25, so the depth is 0.35.
    EXPECT_NEAR(sweep.distance, -0.35f, 1e-3);
    EXPECT_NEAR(sweep.normal.x, -1.0f, 1e-3);
    EXPECT_NEAR(sweep.position.x, 1.5f, 1e-3);
    EXPECT_TRUE(physkit::OverlapGeometry(ball, physkit::Transform(physkit::Vec3(1.6f, 0, 0)), box,
                                         physkit::Transform(physkit::Vec3(2, 0, 0))));
    // At x = 1.0 the ball reaches 1.25, a gap of 0.25 before the face.
    EXPECT_FALSE(physkit::OverlapGeometry(ball, physkit::Transform(physkit::Vec3(1.0f, 0, 0)), box,
                                          physkit::Transform(physkit::Vec3(2, 0, 0))));
}
} // namespace PhysicsKitMeshTest
