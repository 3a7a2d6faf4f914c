/*
 * Covers the scene queries beyond simple box rays: trigger and back-face settings, unlimited
 * reach, triangle numbers of mesh hits, box overlaps with callbacks, collider lists and geometry
 * descriptions. Tests place colliders through the fixture, then query the manager, a PhysicsModule
 * made on the spot or the raycast slot, which all see the same world. Some tests change manager
 * settings or destroy objects halfway, so the order of their steps matters.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Math/Quaternionf.h"

namespace PhysicsSceneQueryTest
{
// Boxes of side 1 along +x and rays from the origin along +x.
class SceneQueryFixture : public PhysicsTest::PhysicsWorldTest
{
protected:
    BoxCollider& AddBoxAt(const char* name, const Vector3f& position, uint32_t layer = 0)
    {
        GameObject& object = MakeObject(name, position, layer);
        return Add<BoxCollider>(object);
    }

    // A closed cube of side 2 at the position whose triangle list starts with a degenerate
    // triangle, so the mesh's own triangle order differs from the kit's by one.
    MeshCollider& AddCubeMeshAt(const char* name, const Vector3f& position)
    {
        static const Vector3f corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                            {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        // Thirteen triangles: number 0 repeats a corner and has no area, then come two for each
        // face in the order z = -1, z = +1, y = -1, y = +1, x = -1, x = +1. The x faces are thus 9
        // and 10, and 11 and 12, which the face checks depend on; reordering this list breaks
        // them.
        static const uint16_t indices[39] = {0, 0, 1, 0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5,
                                             4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->SetVertices(corners, 8);
        mesh->SetIndices(indices, 39, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        // The ID is kept instead of the pointer, so that teardown can look the mesh up again and
        // pass over one that is already gone.
        meshes.push_back(mesh->GetInstanceID());
        GameObject& object = MakeObject(name, position);
        MeshCollider& collider = Add<MeshCollider>(object);
        collider.SetSharedMesh(PPtr<Mesh>(mesh));
        return collider;
    }

    // The meshes go first, while the physics module can still release their collision meshes.
    void TearDown() override
    {
        // An ID whose object no longer exists yields null and is skipped, so a test may destroy
        // its mesh itself.
        for (int32_t id : meshes)
            if (Object* mesh = Object::IDToPointer(id))
                DestroyObjectImmediate(mesh);
        meshes.clear();
        PhysicsWorldTest::TearDown();
    }

    // Instance IDs of the meshes that AddCubeMeshAt produced, which TearDown destroys.
    std::vector<int32_t> meshes;
    const Vector3f origin{0.0f, 0.0f, 0.0f};
    const Vector3f along{1.0f, 0.0f, 0.0f};
};

TEST_F(SceneQueryFixture, InteractionZeroFollowsTheManagersTriggerSetting)
{
    BoxCollider& trigger = AddBoxAt("Trigger", Vector3f(2, 0, 0));
    trigger.SetIsTrigger(true);
    BoxCollider& solid = AddBoxAt("Solid", Vector3f(4, 0, 0));
    // With the setting off, interaction 0 must skip the trigger just as 1 does, while 2 still
    // includes it: an explicit choice overrides the setting.
    manager->SetQueriesHitTriggers(false);
    struct Case
    {
        int32_t interaction;
        bool hitsTrigger;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}})
    {
        SCOPED_TRACE(c.interaction);
        PhysicsRaycastHit hit;
        ASSERT_TRUE(manager->Raycast(origin, along, 100.0f, hit, -1, c.interaction));
        EXPECT_EQ(hit.collider, c.hitsTrigger ? static_cast<Collider*>(&trigger) : &solid);
        EXPECT_EQ(manager->RaycastAll(origin, along, 100.0f, -1, c.interaction).size(),
                  c.hitsTrigger ? 2u : 1u);
    }
}

TEST_F(SceneQueryFixture, AnInfiniteReachHitsWhatTheLargestFloatHits)
{
    AddBoxAt("Near", Vector3f(2, 0, 0));
    AddBoxAt("Far", Vector3f(1e6f, 0, 0));
    for (const float reach : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max()})
    {
        SCOPED_TRACE(reach);
        PhysicsRaycastHit hit;
        ASSERT_TRUE(manager->Raycast(Vector3f(3, 0, 0), along, reach, hit, -1, 0));
        // The ray starts at 3, past the near box, and meets the far one at 1e6 - 0.5, which makes
        // 1e6 - 3.5. The wide tolerance allows for floats near a million being 0.0625 apart.
        EXPECT_NEAR(hit.distance, 1e6f - 3.5f, 1.0f);
        EXPECT_TRUE(manager->RaycastTest(Vector3f(3, 0, 0), along, reach, -1, 0));
        // Started from 0, the ray has both boxes ahead of it.
        EXPECT_EQ(manager->RaycastAll(Vector3f(0, 0, 0), along, reach, -1, 0).size(), 2u);
    }
}

TEST_F(SceneQueryFixture, AllHitsFromInsideTheFirstOfThreeBoxesAreTheOtherTwo)
{
    AddBoxAt("A", Vector3f(2, 0, 0));
    BoxCollider& b = AddBoxAt("B", Vector3f(4, 0, 0));
    BoxCollider& c = AddBoxAt("C", Vector3f(6, 0, 0));
    const dynamic_array<PhysicsRaycastHit>& hits =
        manager->RaycastAll(Vector3f(2, 0, 0), along, 100.0f, -1, 0);
    std::vector<Object*> colliders;
    for (const PhysicsRaycastHit& hit : hits)
        colliders.push_back(hit.collider);
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_EQ(std::count(colliders.begin(), colliders.end(), &b), 1);
    EXPECT_EQ(std::count(colliders.begin(), colliders.end(), &c), 1);

    // The raycast slot appends the same hits.
    IRaycast::Ray ray;
    ray.origin = Vector3f(2, 0, 0);
    ray.direction = along;
    dynamic_array<IRaycast::Hit> slotHits;
    // An empty entry is put in beforehand: two hits on top of it make 3, and it must still be
    // first, so the slot adds to the list where the module's RaycastAll replaces its contents.
    slotHits.push_back(IRaycast::Hit());
    GetIRaycast()->RaycastAll(ray, 100.0f, 0xFFFFFFFFu, 0, slotHits);
    ASSERT_EQ(slotHits.size(), 3u);
    EXPECT_EQ(slotHits[0].collider, nullptr);
}

TEST_F(SceneQueryFixture, MeshHitsReportTheMeshsOwnTriangleAndBackFacesOnlyWhenAskedFor)
{
    MeshCollider& cube = AddCubeMeshAt("Cube", Vector3f(5, 0, 0));
    ASSERT_NE(cube.GetShape(), nullptr);
    PhysicsRaycastHit hit;
    // Into the x = -1 face: the mesh's triangles 9 and 10 (after the degenerate triangle 0).
    ASSERT_TRUE(manager->Raycast(Vector3f(0, 0.25f, 0.5f), along, 100.0f, hit, -1, 0));
    EXPECT_EQ(hit.collider, &cube);
    // The cube has side 2, so its near face is at 5 - 1 = 4.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4);
    // At y = 0.25 and z = 0.5 the ray meets the triangle 0, 4, 7, number 9 in the mesh's list.
    // Counted without the degenerate triangle it would be 8 and fail here.
    EXPECT_TRUE(hit.faceID == 9u || hit.faceID == 10u) << hit.faceID;
    EXPECT_GE(hit.uv.x, 0.0f);
    EXPECT_GE(hit.uv.y, 0.0f);
    // The two values are weights within the triangle: neither is negative and together they do not
    // exceed 1, apart from rounding.
    EXPECT_LE(hit.uv.x + hit.uv.y, 1.0f + 1e-5f);
    // From inside, the far face is a back face.
    const Vector3f inside(5, 0.25f, 0.5f);
    EXPECT_FALSE(manager->Raycast(inside, along, 100.0f, hit, -1, 0));
    EXPECT_TRUE(manager->RaycastAll(inside, along, 100.0f, -1, 0).empty());
    // Up to here the ray from inside found nothing; the same ray now has to hit the far face from
    // behind.
    manager->SetQueriesHitBackfaces(true);
    ASSERT_TRUE(manager->Raycast(inside, along, 100.0f, hit, -1, 0));
    EXPECT_NEAR(hit.point.x, 6.0f, 1e-4);
    // These are the two triangles of the x = +1 face.
    EXPECT_TRUE(hit.faceID == 11u || hit.faceID == 12u) << hit.faceID;
    EXPECT_EQ(manager->RaycastAll(inside, along, 100.0f, -1, 0).size(), 1u);
    // Back to front faces only, so that the box check below runs under the setting the test began
    // with.
    manager->SetQueriesHitBackfaces(false);
    // A box says it has no faces.
    AddBoxAt("Box", Vector3f(0, 5, 0));
    ASSERT_TRUE(manager->Raycast(origin, Vector3f(0, 1, 0), 100.0f, hit, -1, 0));
    EXPECT_EQ(hit.faceID, PhysicsManager::kNoFaceIndex);
}

// Notes each collider it is called with and then runs an optional action, which lets a test change
// the scene in the middle of an overlap query.
struct RecordingColliders final : IPhysicsColliderCallback
{
    void OnCollider(Object& collider) override
    {
        found.push_back(&collider);
        // Calling an empty std::function throws, and most uses here set no action.
        if (action)
            action(collider);
    }
    std::vector<Object*> found;
    std::function<void(Object&)> action;
};

TEST_F(SceneQueryFixture, BoxOverlapsCallBackEveryColliderThatPassesTheFilter)
{
    BoxCollider& near = AddBoxAt("Near", Vector3f(1, 0, 0));
    BoxCollider& onFive = AddBoxAt("OnFive", Vector3f(2, 0, 0), 5);
    BoxCollider& trigger = AddBoxAt("Trigger", Vector3f(-1, 0, 0));
    trigger.SetIsTrigger(true);
    AddBoxAt("Far", Vector3f(10, 0, 0));
    PhysicsModule module;
    // Half extents: the box reaches from -2.5 to 2.5 in x, which takes in the colliders at -1, 1
    // and 2 but not the one that starts at 9.5.
    const Vector3f half(2.5f, 1.0f, 1.0f);
    const auto overlap = [&](int32_t mask, int32_t interaction)
    {
        RecordingColliders record;
        module.OverlapBoxWithCallback(origin, half, Quaternionf::identity, mask, interaction, record);
        // Sorted by address on both sides, so the comparison does not depend on the order of the
        // callbacks.
        std::sort(record.found.begin(), record.found.end());
        return record.found;
    };
    const auto sorted = [](std::vector<Object*> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(overlap(-1, 2), sorted({&near, &onFive, &trigger}));
    EXPECT_EQ(overlap(-1, 1), sorted({&near, &onFive}));
    EXPECT_EQ(overlap(1 << 5, 2), sorted({&onFive}));
    EXPECT_TRUE(overlap(0, 2).empty());
    // Turned by 90 degrees about z the box no longer reaches x = 1.
    RecordingColliders turned;
    // The long side now lies along y and the reach in x shrinks to 0.2, while the nearest
    // colliders begin 0.5 from the centre.
    module.OverlapBoxWithCallback(Vector3f(0, 0, 0), Vector3f(2.5f, 0.2f, 0.2f),
                                  AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f), -1, 2, turned);
    EXPECT_TRUE(turned.found.empty());

    // A callback that destroys another collider: the destroyed one is not called back.
    RecordingColliders destroying;
    int32_t destroyed = 0;
    destroying.action = [&](Object& collider)
    {
        // Acts on the first callback only; without this, a second callback would try to destroy a
        // collider as well.
        if (destroyed != 0)
            return;
        // Whichever collider comes first destroys the other one, so the result is the same for
        // either callback order.
        Object* other = &collider == static_cast<Object*>(&near) ? static_cast<Object*>(&onFive)
                                                                 : static_cast<Object*>(&near);
        // The ID has to be read before the object is destroyed.
        destroyed = other->GetInstanceID();
        DestroyObjectImmediate(other);
    };
    // Interaction 1 leaves the trigger out, so two colliders qualify; one is called back and the
    // other is gone before its turn.
    module.OverlapBoxWithCallback(origin, half, Quaternionf::identity, -1, 1, destroying);
    EXPECT_EQ(destroying.found.size(), 1u);
}

TEST_F(SceneQueryFixture, GetCollidersMovesTheLastEntryIntoADisabledOnesPlace)
{
    GameObject& object = MakeObject("Object", Vector3f(0, 0, 0));
    BoxCollider& first = Add<BoxCollider>(object);
    BoxCollider& middle = Add<BoxCollider>(object);
    SphereCollider& last = Add<SphereCollider>(object);
    GameObject& child = MakeObject("Child", Vector3f(0, 0, 0));
    SetParent(*child.GetTransform(), object.GetTransform(), kSetParentKeepWorld);
    BoxCollider& inChild = Add<BoxCollider>(child);
    // Only the first of the object's three colliders is disabled, which makes the reordering below
    // visible.
    first.SetEnabled(false);
    PhysicsModule module;
    dynamic_array<Object*> colliders;
    module.GetColliders(object, false, true, colliders);
    EXPECT_EQ(std::vector<Object*>(colliders.begin(), colliders.end()),
              (std::vector<Object*>{&first, &middle, &last, &inChild}));
    // The list is replaced, not extended. The disabled entry at the front is overwritten by the
    // last one, so first, middle, last, inChild turns into inChild, middle, last; callers cannot
    // count on hierarchy order here.
    module.GetColliders(object, false, false, colliders);
    EXPECT_EQ(std::vector<Object*>(colliders.begin(), colliders.end()),
              (std::vector<Object*>{&inChild, &middle, &last}));
    // An inactive child counts only with includeInactive.
    child.SetActive(false);
    module.GetColliders(object, false, true, colliders);
    // Four colliders less the inactive child's one. The disabled collider still counts, because
    // the third argument is true: being inactive and being disabled are filtered separately.
    EXPECT_EQ(colliders.size(), 3u);
    module.GetColliders(object, true, true, colliders);
    EXPECT_EQ(colliders.size(), 4u);
}
TEST_F(SceneQueryFixture, ColliderGeometryDescribesBoxesSpheresCapsulesAndMeshes)
{
    PhysicsModule module;
    PhysicsColliderGeometry geometry;
    GameObject& boxObject = MakeObject("Box", Vector3f(1, 2, 3));
    // The negative factor checks that sizes come out positive.
    SetLocalScale(*boxObject.GetTransform(), Vector3f(2, -3, 1));
    BoxCollider& box = Add<BoxCollider>(boxObject);
    box.SetCenter(Vector3f(1, 0, 0));
    ASSERT_TRUE(module.GetColliderGeometry(box, geometry));
    // The kinds checked in this test are 0 for a mesh, 1 for a box, 2 for a sphere and 3 for a
    // capsule.
    EXPECT_EQ(geometry.kind, 1);
    EXPECT_EQ(geometry.component, &box);
    // The local centre is scaled before the position is added: 1 + 1 * 2 = 3.
    EXPECT_NEAR(geometry.centre.x, 3.0f, 1e-5);
    // The default height of 1 times the absolute factor 3.
    EXPECT_NEAR(geometry.size.y, 3.0f, 1e-5);

    GameObject& sphereObject = MakeObject("Sphere", Vector3f(0, 0, 0));
    SetLocalScale(*sphereObject.GetTransform(), Vector3f(1, -4, 2));
    SphereCollider& sphere = Add<SphereCollider>(sphereObject);
    ASSERT_TRUE(module.GetColliderGeometry(sphere, geometry));
    EXPECT_EQ(geometry.kind, 2);
    EXPECT_NEAR(geometry.size.x, 2.0f, 1e-5); // radius 0.5 x the largest absolute factor 4

    GameObject& capsuleObject = MakeObject("Capsule", Vector3f(0, 0, 0));
    SetLocalScale(*capsuleObject.GetTransform(), Vector3f(3, 1, 1));
    CapsuleCollider& capsule = Add<CapsuleCollider>(capsuleObject);
    // Direction 0 lays the capsule along X, the one axis that is scaled by 3.
    capsule.SetDirection(0);
    ASSERT_TRUE(module.GetColliderGeometry(capsule, geometry));
    EXPECT_EQ(geometry.kind, 3);
    // For a capsule, size.y holds the height and size.x the radius. The height grows with the
    // factor along the capsule's axis, the radius only with the factors across it, which are 1.
    EXPECT_NEAR(geometry.size.y, capsule.GetHeight() * 3.0f, 1e-5);
    EXPECT_NEAR(geometry.size.x, capsule.GetRadius(), 1e-5);
    // The description's Y axis is the capsule's X axis.
    const Vector3f up = RotateVectorByQuat(geometry.rotation, Vector3f(0, 1, 0));
    // Either sign will do, since a capsule looks the same when turned end for end.
    EXPECT_NEAR(std::fabs(up.x), 1.0f, 1e-5);

    GameObject& meshObject = MakeObject("Mesh", Vector3f(0, 0, 0));
    MeshCollider& empty = Add<MeshCollider>(meshObject);
    // A mesh collider that was given no mesh has nothing to describe.
    EXPECT_FALSE(module.GetColliderGeometry(empty, geometry));
    MeshCollider& cube = AddCubeMeshAt("Cube", Vector3f(0, 0, 9));
    ASSERT_TRUE(module.GetColliderGeometry(cube, geometry));
    EXPECT_EQ(geometry.kind, 0);
    EXPECT_NE(geometry.mesh, nullptr);
    EXPECT_NEAR(geometry.centre.z, 9.0f, 1e-5);
    EXPECT_EQ(module.GetMeshColliderMesh(cube), geometry.mesh->GetInstanceID());

    GameObject& controllerObject = MakeObject("Controller", Vector3f(0, 0, 0));
    CharacterController& controller = Add<CharacterController>(controllerObject);
    // A character controller is refused although it is a physics component, and so is a plain game
    // object in the next check.
    EXPECT_FALSE(module.GetColliderGeometry(controller, geometry));
    EXPECT_FALSE(module.GetColliderGeometry(controllerObject, geometry));

    // Rigid body state the module reports.
    GameObject& bodyObject = MakeObject("Body", Vector3f(0, 50, 0));
    Add<BoxCollider>(bodyObject);
    Rigidbody& body = Add<Rigidbody>(bodyObject);
    // The velocity is set and read while the body is still dynamic; it is made kinematic only
    // afterwards.
    body.SetVelocity(Vector3f(1, 2, 3));
    EXPECT_NEAR(module.GetRigidbodyVelocity(body).z, 3.0f, 1e-5);
    EXPECT_FALSE(module.IsRigidbodyKinematic(body));
    body.SetIsKinematic(true);
    EXPECT_TRUE(module.IsRigidbodyKinematic(body));
    EXPECT_NEAR(module.GetGravity().y, -9.81f, 1e-5);
}
} // namespace PhysicsSceneQueryTest
