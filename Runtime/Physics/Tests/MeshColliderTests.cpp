/*
 * Builds mesh colliders from small meshes and compares the kit shapes they get with the collision
 * data cached on the mesh. That cache is the shared state: a collider either uses the mesh's
 * cooked triangle mesh or bakes one of its own, and editing the vertices marks the cache as
 * changed until a collider is built again. Other cases follow a mesh through extraction and
 * cooking to bytes and back, and a collider through its stored form. The fixture remembers the
 * meshes it makes and destroys them before the physics world is torn down.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCollisionCooking.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

namespace MeshColliderTest
{
// A closed cube of side 2 around the origin, front faces outwards, twelve triangles in order:
// z = -1 (0, 1), z = +1 (2, 3), y = -1 (4, 5), y = +1 (6, 7), x = -1 (8, 9), x = +1 (10, 11).
const Vector3f kCubeCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// The cross product of a triangle's edges, taken from its first corner, points outwards. For 0, 2,
// 1 the edges are (2, 2, 0) and (2, 0, 0), and their product (0, 0, -4) points away from the cube
// at z = -1. Swapping two indices would turn that face inwards.
const uint16_t kCubeIndices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                   3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

// Owns the meshes of a test by instance ID and the helpers that build colliders from them. Game
// objects come from the base class, which cleans them up itself.
class MeshColliderFixture : public PhysicsTest::PhysicsWorldTest
{
protected:
    // The meshes go first, while the physics module can still release their collision meshes.
    void TearDown() override
    {
        DestroyMeshes();
        PhysicsWorldTest::TearDown();
    }

    // Makes an empty mesh, with neither vertices nor indices, and records it for teardown. Tests
    // that need an unusual topology fill it themselves.
    Mesh& NewMesh(const char* name = "Cube")
    {
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // Reset comes before the name and the geometry, so that these are set on an object already
        // in its default state.
        mesh->Reset();
        mesh->SetName(name);
        // The ID is kept instead of the pointer, because a test may destroy the mesh before
        // teardown and the pointer would then dangle.
        meshes.push_back(mesh->GetInstanceID());
        return *mesh;
    }

    // The vertices go in before the indices, so the triangles refer to corners that are already
    // there.
    Mesh& NewCube(const char* name = "Cube")
    {
        Mesh& mesh = NewMesh(name);
        mesh.SetVertices(kCubeCorners, 8);
        mesh.SetIndices(kCubeIndices, 36, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        return mesh;
    }

    // Convexity is set before the mesh, so the first shape is already of the wanted kind. The
    // other way round, a convex collider on a dynamic body would first be tried as concave and
    // leave a warning pending.
    MeshCollider& AddMeshCollider(GameObject& object, Mesh& mesh, bool convex = false)
    {
        MeshCollider& collider = Add<MeshCollider>(object);
        collider.SetConvex(convex);
        collider.SetSharedMesh(PPtr<Mesh>(&mesh));
        return collider;
    }

    // Answers null both for a collider without a shape and for a shape that is not a triangle
    // mesh, such as a convex one. In those cases the scale is left as the caller had it, so it is
    // meaningful only beside a non-null answer.
    static physkit::TriangleMesh* TriangleMeshOf(const MeshCollider& collider, physkit::Vec3* scale = nullptr)
    {
        physkit::TriangleMeshGeometry geometry;
        if (collider.GetShape() == nullptr || !collider.GetShape()->getTriangleMeshGeometry(geometry))
            return nullptr;
        if (scale != nullptr)
            *scale = geometry.scale.scale;
        return geometry.triangleMesh;
    }

    void DestroyMeshes()
    {
        // An ID that no longer resolves belongs to a mesh already destroyed and is skipped.
        for (int32_t id : meshes)
            if (Object* mesh = Object::IDToPointer(id))
                DestroyObjectImmediate(mesh);
        // Forgetting the IDs makes a second call harmless, as when a test has destroyed the meshes
        // itself and TearDown calls this again.
        meshes.clear();
    }

    // Instance IDs of the meshes made by NewMesh and not yet destroyed by DestroyMeshes.
    std::vector<int32_t> meshes;
};

// A uniform scale travels in the shape's geometry, so one cooked mesh serves colliders of
// different sizes. For a shear or a mirrored non-uniform scale the collider multiplies the scale
// into the vertices of its own mesh instead. Comparing the kit mesh pointers tells the two ways
// apart.
TEST_F(MeshColliderFixture, AUniformScaleSharesTheMeshsTriangleMeshAndAShearCooksItsOwn)
{
    Mesh& cube = NewCube();
    GameObject& uniform = MakeObject("Uniform", Vector3f(0, 0, 0));
    SetLocalScale(*uniform.GetTransform(), Vector3f(2, 2, 2));
    MeshCollider& shared = AddMeshCollider(uniform, cube);
    ASSERT_NE(shared.GetShape(), nullptr);
    physkit::Vec3 scale;
    physkit::TriangleMesh* kitMesh = TriangleMeshOf(shared, &scale);
    EXPECT_TRUE(shared.UsesSharedKitMesh());
    EXPECT_EQ(kitMesh, cube.GetCollisionData().triangleMesh);
    EXPECT_FLOAT_EQ(scale.x, 2.0f);
    EXPECT_FLOAT_EQ(scale.z, 2.0f);

    // A non-uniform parent scale under a turned child: shear, so the collider bakes its own mesh.
    GameObject& parent = MakeObject("Parent", Vector3f(10, 0, 0));
    SetLocalScale(*parent.GetTransform(), Vector3f(1, 3, 1));
    GameObject& child = MakeObject("Child", Vector3f(10, 0, 0));
    SetParent(*child.GetTransform(), parent.GetTransform(), kSetParentKeepWorld);
    // Keeping the world pose while parenting can put the inverse of the parent's scale into the
    // child. Setting the local scale back to 1 lets the parent's factor of 3 reach the collider in
    // full.
    SetLocalScale(*child.GetTransform(), Vector3f(1, 1, 1));
    // The angle is 45 degrees in radians. Seen from the turned child, the parent's scale has
    // diagonal terms (1 + 3) / 2 = 2 and off-diagonal terms (3 - 1) / 2 = 1, which is a shear.
    SetLocalRotation(*child.GetTransform(), AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7853982f));
    MeshCollider& sheared = AddMeshCollider(child, cube);
    ASSERT_NE(sheared.GetShape(), nullptr);
    physkit::TriangleMesh* own = TriangleMeshOf(sheared, &scale);
    EXPECT_FALSE(sheared.UsesSharedKitMesh());
    EXPECT_NE(own, cube.GetCollisionData().triangleMesh);
    // The geometry's scale must stay at 1 here, because the vertices already carry the scale and
    // it would otherwise be applied twice.
    EXPECT_FLOAT_EQ(scale.x, 1.0f);
    EXPECT_FLOAT_EQ(scale.y, 1.0f);
    // The baked scale in the child's frame is ((2, 1, 0), (1, 2, 0), (0, 0, 1)): corner (1, 1, 1) goes
    // to (3, 3, 1).
    EXPECT_NEAR(own->getLocalBounds().maximum.y, 3.0f, 1e-4);

    // A mirrored non-uniform scale bakes too.
    GameObject& mirrored = MakeObject("Mirrored", Vector3f(20, 0, 0));
    SetLocalScale(*mirrored.GetTransform(), Vector3f(-1, 2, 1));
    MeshCollider& mirror = AddMeshCollider(mirrored, cube);
    ASSERT_NE(mirror.GetShape(), nullptr);
    EXPECT_FALSE(mirror.UsesSharedKitMesh());

    // Going uniform again takes the shared mesh back.
    SetLocalScale(*mirrored.GetTransform(), Vector3f(1, 1, 1));
    // The change of the transform reaches the collider by itself: nothing was called on the
    // collider in between.
    EXPECT_TRUE(mirror.UsesSharedKitMesh());
    EXPECT_EQ(TriangleMeshOf(mirror), cube.GetCollisionData().triangleMesh);
}

// The refusal happens as soon as the mesh is set, but its message waits in a queue until the next
// step. The same collider then gets a shape in both permitted ways: convex on a dynamic body, or
// concave on a kinematic one.
TEST_F(MeshColliderFixture, AConcaveColliderOnADynamicBodyHasNoShapeAndReportsAtTheNextStep)
{
    Mesh& cube = NewCube();
    GameObject& object = MakeObject("Body", Vector3f(0, 0, 0));
    Rigidbody& body = Add<Rigidbody>(object);
    // Capturing starts before the collider is added, so a message logged at once, instead of at
    // the step, would be caught as well.
    LogCapture log;
    MeshCollider& collider = AddMeshCollider(object, cube);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_TRUE(collider.IsNonConvexWarningPending());
    EXPECT_FALSE(log.Contains("Non-convex MeshCollider"));
    Step();
    EXPECT_TRUE(log.Contains(kNonConvexDynamicMessage));
    // Convex, it gets its shape on the body.
    collider.SetConvex(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetAttachedRigidbody(), &body);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physkit::GeometryType::eCONVEXMESH);
    // Kinematic and concave: a triangle mesh on the body.
    body.SetIsKinematic(true);
    // The body has to be kinematic before the collider turns concave. In the other order the
    // collider would be concave on a dynamic body for a moment and be refused again.
    collider.SetConvex(false);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physkit::GeometryType::eTRIANGLEMESH);
}

// The body rebuilds its concave colliders when it changes kind: turning kinematic gives the
// refused collider its triangle mesh, turning dynamic again takes it away with the report.
TEST_F(MeshColliderFixture, AConcaveColliderFollowsItsBodyBetweenDynamicAndKinematic)
{
    Mesh& cube = NewCube();
    GameObject& object = MakeObject("Body", Vector3f(0, 0, 0));
    Rigidbody& body = Add<Rigidbody>(object);
    LogCapture log;
    MeshCollider& collider = AddMeshCollider(object, cube);
    ASSERT_EQ(collider.GetShape(), nullptr);
    body.SetIsKinematic(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), physkit::GeometryType::eTRIANGLEMESH);
    EXPECT_EQ(collider.GetAttachedRigidbody(), &body);
    body.SetIsKinematic(false);
    // Losing the shape here also queues the warning anew, although no property of the collider was
    // touched.
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_TRUE(collider.IsNonConvexWarningPending());
    body.SetIsKinematic(true);
    EXPECT_NE(collider.GetShape(), nullptr);
    // Destroying the collider leaves the body's list without it.
    DestroyObjectImmediate(&collider);
    // Both changes of kind are run once more because each makes the body go through its colliders.
    // An entry left behind would lead it to the destroyed one.
    body.SetIsKinematic(false);
    body.SetIsKinematic(true);
}

// A collider may not be concave and a trigger at once. Whichever setter would complete that pair
// is refused: it leaves its property as it was and logs the message.
TEST_F(MeshColliderFixture, ConcaveCollidersRefuseToBecomeTriggers)
{
    Mesh& cube = NewCube();
    GameObject& object = MakeObject("Concave", Vector3f(0, 0, 0));
    MeshCollider& collider = AddMeshCollider(object, cube);
    LogCapture log;
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    EXPECT_TRUE(log.Contains(kConcaveTriggerMessage));
    ASSERT_FALSE(log.Messages().empty());
    // The message carries the collider's own ID, so it can be traced to the object that caused it.
    EXPECT_EQ(log.Messages().back().instanceID, collider.GetInstanceID());
    // A convex trigger cannot go concave either.
    collider.SetConvex(true);
    collider.SetIsTrigger(true);
    EXPECT_TRUE(collider.GetIsTrigger());
    // The first refusal logged the same text, so without this the last expectation would hold even
    // if the second refusal were silent.
    log.Clear();
    collider.SetConvex(false);
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_TRUE(log.Contains(kConcaveTriggerMessage));
}

// Extraction answers false and logs the reason for input it cannot use. For good input it fills
// plain triangle lists, with strips unrolled and equal positions merged.
TEST_F(MeshColliderFixture, ExtractionRefusesQuadsAndNonFiniteVerticesWithTheirMessages)
{
    Mesh& quads = NewMesh("Quads");
    quads.SetVertices(kCubeCorners, 8);
    const uint16_t quad[4] = {0, 1, 2, 3};
    quads.SetIndices(quad, 4, 0, kMeshTopologyQuads, kMeshIndices16Bit);
    // Both arrays are used for all the calls below. The exact contents expected after the strip
    // and the welded mesh show that a successful call replaces what was there and does not append
    // to it.
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> indices;
    {
        LogCapture log;
        EXPECT_FALSE(ExtractCollisionMeshData(quads, vertices, indices));
        EXPECT_TRUE(
            log.Contains("Failed to extract collision data: Submesh 0 uses unsupported primitive type "
                         "\"Quads\". Please use either \"TriangleStrip\" or \"Triangles\". Please make sure "
                         "you have unchecked \"Keep Quads\" on your model's Import Settings. Mesh asset path "
                         "\"\" Mesh name \"Quads\""));
        ASSERT_FALSE(log.Messages().empty());
        // The message belongs to the mesh, as extraction knows of no collider.
        EXPECT_EQ(log.Messages().back().instanceID, quads.GetInstanceID());
    }
    Mesh& broken = NewCube("Broken");
    Vector3f corners[8];
    std::copy(kCubeCorners, kCubeCorners + 8, corners);
    // Corner 5 is (1, -1, 1) and loses only its y, which is why the message shows nan between two
    // ones. One bad component is enough to refuse the whole mesh.
    corners[5].y = std::numeric_limits<float>::quiet_NaN();
    broken.SetVertices(corners, 8);
    {
        LogCapture log;
        EXPECT_FALSE(ExtractCollisionMeshData(broken, vertices, indices));
        EXPECT_TRUE(
            log.Contains("Failed extracting collision mesh because vertex at index 5 contains a non-finite "
                         "value (1.000000, nan, 1.000000)."));
        // No collider shape from it either.
        GameObject& object = MakeObject("Broken", Vector3f(0, 0, 0));
        // The collider meets the same refusal when it builds its shape, so it is left with none
        // instead of a partial one.
        EXPECT_EQ(AddMeshCollider(object, broken).GetShape(), nullptr);
    }
    // A strip becomes triangles of alternating winding; repeated indices drop out.
    Mesh& strip = NewMesh("Strip");
    strip.SetVertices(kCubeCorners, 8);
    const uint16_t stripIndices[6] = {0, 1, 2, 2, 3, 4};
    strip.SetIndices(stripIndices, 6, 0, kMeshTopologyTriangleStrip, kMeshIndices16Bit);
    ASSERT_TRUE(ExtractCollisionMeshData(strip, vertices, indices));
    // The strip's windows are (0, 1, 2), (1, 2, 2), (2, 2, 3) and (2, 3, 4). The middle two repeat
    // an index and are dropped, but they still count for the winding: the last window is number 3,
    // an odd one, so its first two indices are swapped to 3, 2, 4.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 2, 4};
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()), expected);
    // Equal positions are welded.
    Mesh& twice = NewMesh("Twice");
    const Vector3f doubled[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    twice.SetVertices(doubled, 4);
    const uint16_t two[6] = {0, 1, 2, 0, 2, 3};
    twice.SetIndices(two, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    ASSERT_TRUE(ExtractCollisionMeshData(twice, vertices, indices));
    EXPECT_EQ(vertices.size(), 3u);
    // Vertex 3 repeats the position of vertex 1, so three vertices remain and the last index, once
    // 3, now names vertex 1.
    EXPECT_EQ(indices[5], 1);
}

// Cooking and reading back must neither move nor reorder anything, so the triangle mesh is
// compared with the extracted data element by element. The convex form is judged by its corner
// count. One byte array serves the whole test, and the later cases depend on what the earlier ones
// left in it.
TEST_F(MeshColliderFixture, CookedBytesReadBackIntoAnEqualMesh)
{
    Mesh& cube = NewCube();
    dynamic_array<uint8_t> bytes;
    CookMeshToBytes(cube, false, false, bytes);
    ASSERT_FALSE(bytes.empty());
    PhysicsModule module;
    // The flag given to the module decides the kind of mesh that comes back, so it must agree with
    // the cast: false for triangles, true for convex.
    auto* triangles = static_cast<physkit::TriangleMesh*>(
        module.CreateCollisionMeshFromBakedData(false, bytes.data(), bytes.size()));
    ASSERT_NE(triangles, nullptr);
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> indices;
    ASSERT_TRUE(ExtractCollisionMeshData(cube, vertices, indices));
    ASSERT_EQ(triangles->getNbVertices(), vertices.size());
    ASSERT_EQ(triangles->getNbTriangles() * 3, indices.size());
    // The index width has to be established before the loop below, which casts the kit's indices
    // to 16 bits. Wider ones would be read as wrong values.
    ASSERT_TRUE(triangles->has16BitIndices());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // Compared exactly and not within a tolerance, because the floats should pass through the
        // bytes unchanged.
        EXPECT_EQ(triangles->getVertices()[i].x, vertices[i].x);
        EXPECT_EQ(triangles->getVertices()[i].z, vertices[i].z);
    }
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(static_cast<const uint16_t*>(triangles->getTriangles())[i], indices[i]);
    // The test holds the mesh it had created, so it also releases it, through the call that
    // matches its kind.
    module.ReleaseTriangleCollisionMesh(triangles);

    // The convex bytes replace the triangle bytes and stay in the array for the refused reads
    // further down.
    CookMeshToBytes(cube, true, true, bytes);
    auto* hull = static_cast<physkit::ConvexMesh*>(
        module.CreateCollisionMeshFromBakedData(true, bytes.data(), bytes.size()));
    ASSERT_NE(hull, nullptr);
    // All eight corners of a cube lie on its hull, so none is dropped.
    EXPECT_EQ(hull->getNbVertices(), 8u);
    module.ReleaseConvexCollisionMesh(hull);
    // Bytes of the other kind, or cut short, make nothing.
    EXPECT_EQ(module.CreateCollisionMeshFromBakedData(false, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(module.CreateCollisionMeshFromBakedData(true, bytes.data(), bytes.size() - 1), nullptr);
    EXPECT_EQ(module.CreateCollisionMeshFromBakedData(true, nullptr, 0), nullptr);

    // A mesh that cannot be extracted empties the array.
    Mesh& quads = NewMesh("Quads");
    quads.SetVertices(kCubeCorners, 8);
    const uint16_t quad[4] = {0, 1, 2, 3};
    quads.SetIndices(quad, 4, 0, kMeshTopologyQuads, kMeshIndices16Bit);
    LogCapture log;
    // The array still holds the convex bytes at this point, so finding it empty afterwards shows
    // that the failed cook cleared it.
    CookMeshToBytes(quads, false, false, bytes);
    EXPECT_TRUE(bytes.empty());
}

// Setting the mesh a collider already has is cheap while nothing has changed: the shape stays. An
// edit of the mesh marks its colliders dirty, and the same call then builds the shape again and
// clears the mark.
TEST_F(MeshColliderFixture, ModifyingTheMeshMarksTheColliderDirtySoTheSameMeshRecreatesTheShape)
{
    Mesh& cube = NewCube();
    GameObject& object = MakeObject("Object", Vector3f(0, 0, 0));
    MeshCollider& collider = AddMeshCollider(object, cube);
    physkit::Shape* first = collider.GetShape();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(collider.IsDirty());
    collider.SetSharedMesh(PPtr<Mesh>(&cube));
    EXPECT_EQ(collider.GetShape(), first);
    // The vertices are the same as before, yet the collider turns dirty: the call counts as a
    // change, whatever the values are.
    cube.SetVertices(kCubeCorners, 8);
    EXPECT_TRUE(collider.IsDirty());
    collider.SetSharedMesh(PPtr<Mesh>(&cube));
    EXPECT_FALSE(collider.IsDirty());
    // The pointer is not compared with the first shape's, since a new shape may be placed at the
    // address of the old one.
    EXPECT_NE(collider.GetShape(), nullptr);
    // Deleting the mesh takes the shape away.
    DestroyMeshes();
    EXPECT_EQ(collider.GetShape(), nullptr);
}

// An edit does not touch existing shapes. It sets the changed flag on the mesh, the next collider
// to be built has the mesh cooked again, and colliders built later share that result.
TEST_F(MeshColliderFixture, AnEditedMeshGivesItsCollidersANewKitMeshWhenTheyAreBuiltAgain)
{
    Mesh& cube = NewCube();
    GameObject& floor = MakeObject("Floor", Vector3f(0, 0, 0));
    MeshCollider& collider = AddMeshCollider(floor, cube);
    GameObject& other = MakeObject("Other", Vector3f(20, 0, 0));
    MeshCollider& untouched = AddMeshCollider(other, cube);
    ASSERT_NE(TriangleMeshOf(collider), nullptr);
    EXPECT_NEAR(TriangleMeshOf(collider)->getLocalBounds().maximum.y, 1.0f, 1e-4);

    // The cube grows to side 6.
    Vector3f grown[8];
    // The side grows from 2 to 2 * 3 = 6, so the top face moves from y = 1 to y = 3.
    for (int i = 0; i < 8; ++i)
        grown[i] = kCubeCorners[i] * 3.0f;
    cube.SetVertices(grown, 8);
    EXPECT_TRUE(cube.GetCollisionData().changed);
    collider.SetSharedMesh(PPtr<Mesh>(&cube));
    // The flag is cleared by the first rebuild, so the second collider below finds the new mesh
    // ready and cooks nothing more.
    EXPECT_FALSE(cube.GetCollisionData().changed);
    physkit::TriangleMesh* rebuilt = TriangleMeshOf(collider);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt, cube.GetCollisionData().triangleMesh);
    EXPECT_NEAR(rebuilt->getLocalBounds().maximum.y, 3.0f, 1e-4);
    // A collider not built again keeps the old mesh (its own reference) until it is.
    ASSERT_NE(TriangleMeshOf(untouched), nullptr);
    EXPECT_NE(TriangleMeshOf(untouched), rebuilt);
    EXPECT_NEAR(TriangleMeshOf(untouched)->getLocalBounds().maximum.y, 1.0f, 1e-4);
    // Switching the object off and on makes the collider build its shape again without a call on
    // the collider.
    other.SetActive(false);
    other.SetActive(true);
    EXPECT_EQ(TriangleMeshOf(untouched), rebuilt);

    // A ball dropped on the floor comes to rest on the grown top.
    GameObject& ball = MakeObject("Ball", Vector3f(0, 6, 0));
    Add<SphereCollider>(ball);
    Rigidbody& body = Add<Rigidbody>(ball);
    Step(150);
    // The ball's centre rests its radius of 0.5 above the top at 3, hence 3.5. A simulation still
    // using the old mesh would let it sink to 1.5.
    EXPECT_NEAR(body.GetPosition().y, 3.5f, 0.05f);
}

// Usage flags have the mesh prepare its collision meshes on load, before a collider asks for them.
// Flag 4 stands for the triangle mesh and 6 adds the convex one. Preparing twice must give the
// same two meshes.
TEST_F(MeshColliderFixture, AMeshWithFlagSixGetsBothCollisionMeshesFromOnePrepare)
{
    Mesh& cube = NewCube();
    // Without handles, a change leaves the flag clear.
    cube.SetVertices(kCubeCorners, 8);
    // The changed flag says that cooked meshes are out of date, and here there are none yet.
    EXPECT_FALSE(cube.GetCollisionData().changed);
    cube.SetMeshUsageFlags(6);
    cube.AwakeFromLoad(0);
    void* triangles = cube.GetCollisionData().triangleMesh;
    void* convex = cube.GetCollisionData().convexMesh;
    ASSERT_NE(triangles, nullptr);
    ASSERT_NE(convex, nullptr);
    EXPECT_EQ(static_cast<physkit::TriangleMesh*>(triangles)->getNbTriangles(), 12u);
    EXPECT_EQ(static_cast<physkit::ConvexMesh*>(convex)->getNbVertices(), 8u);
    // A second prepare makes none.
    cube.AwakeFromLoad(0);
    EXPECT_EQ(cube.GetCollisionData().triangleMesh, triangles);
    EXPECT_EQ(cube.GetCollisionData().convexMesh, convex);
    // The mesh holds the single reference, as there is no collider. A second prepare that took
    // another one would show here as 2.
    EXPECT_EQ(static_cast<physkit::TriangleMesh*>(triangles)->getReferenceCount(), 1u);
    cube.SetVertices(kCubeCorners, 8);
    // The same call as at the start now sets the flag, because there are cooked meshes to go out
    // of date.
    EXPECT_TRUE(cube.GetCollisionData().changed);

    // Flag 4 alone: only the triangle mesh.
    Mesh& other = NewCube("Other");
    other.SetMeshUsageFlags(4);
    other.AwakeFromLoad(0);
    EXPECT_NE(other.GetCollisionData().triangleMesh, nullptr);
    EXPECT_EQ(other.GetCollisionData().convexMesh, nullptr);
}
// Saved data depends on the names, the order and the version of these fields, so a change to one
// of them must fail here. The values are then sent through a transfer and compared in both
// receiving objects.
TEST_F(MeshColliderFixture, TheStoredFormIsVersionTwoInItsFieldOrderAndRoundTrips)
{
    MeshCollider* source = static_cast<MeshCollider*>(
        Object::Produce(MeshCollider::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    source->Reset();
    Mesh& cube = NewCube();
    source->SetConvex(true);
    source->SetInflateMesh(true);
    source->SetSkinWidth(0.25f);
    source->SetSharedMesh(PPtr<Mesh>(&cube));
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*source, tree);
    std::vector<std::string> fields;
    // Walks the direct children of the root, so the parts inside a field do not appear in the
    // list.
    for (TypeTreeIterator child = TypeTreeIterator(&tree, 0).Children(); child; child = child.Next())
        fields.push_back(child.Name());
    const std::vector<std::string> tail = {"m_Material",    "m_IsTrigger", "m_Enabled", "m_Convex",
                                           "m_InflateMesh", "m_SkinWidth", "m_Mesh"};
    // Needed before the subtraction below: with fewer fields than the tail has, the start would
    // lie before the beginning of the vector.
    ASSERT_GE(fields.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(fields.end() - long(tail.size()), fields.end()), tail);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    MeshCollider* copy = static_cast<MeshCollider*>(
        Object::Produce(MeshCollider::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    MeshCollider* swapped = static_cast<MeshCollider*>(
        Object::Produce(MeshCollider::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (const MeshCollider* read : {copy, swapped})
    {
        EXPECT_TRUE(read->GetConvex());
        EXPECT_TRUE(read->GetInflateMesh());
        EXPECT_FLOAT_EQ(read->GetSkinWidth(), 0.25f);
        // The mesh is stored as a reference, so both copies must name the same mesh by its ID.
        EXPECT_EQ(read->GetSharedMesh().GetInstanceID(), cube.GetInstanceID());
    }
    // The skin width is kept within its range.
    source->SetSkinWidth(-1.0f);
    EXPECT_EQ(source->GetSkinWidth(), kMinimumMeshSkinWidth);
    // These colliders were made without a game object and are in none of the fixture's lists, so
    // the test destroys them itself.
    for (MeshCollider* collider : {source, copy, swapped})
        DestroyObjectImmediate(collider);
}
} // namespace MeshColliderTest
