#pragma once
// A stand-in of the 3D physics module: installed in its module slot for its lifetime, with
// stand-in component classes named as the engine's ("Rigidbody", "BoxCollider",
// "CapsuleCollider", "CharacterController"; register them with
// RegisterClasses before the engine starts its classes). Ray queries are cast against the boxes of
// the live box colliders, each standing at its centre in world space (transforms are not
// followed); RaycastAll answers the hits nearest first, and every query is recorded. Character-controller
// moves answer the collision flags of the script of moves.
//
//   FakePhysics physics;                         // in the fixture, before the engine starts
//   ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &FakePhysics::RegisterClasses));
//   physics.moveFlags = {4};                     // the next move lands
//
// Main thread only, like the module slots.
#include <cstdint>
#include <deque>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Player/PhysicsInterface.h"

namespace PhysicsFake
{
// Ids of the stand-in classes (the test range).
enum ClassID : int32_t
{
    kRigidbodyID = 90500,
    kColliderID,
    kBoxColliderID,
    kCapsuleColliderID,
    kCharacterControllerID,
};

class Rigidbody : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(Rigidbody, Vexel::Component)
public:
    Rigidbody(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    bool useGravity = true;
    bool isKinematic = false;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f angularVelocity{0.0f, 0.0f, 0.0f};
};

class Collider : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(Collider, Vexel::Component)
public:
    Collider(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    bool enabled = true;
    bool isTrigger = false;
    Rigidbody* attachedRigidbody = nullptr;
    Vector3f center{0.0f, 0.0f, 0.0f};
};

class BoxCollider : public Collider
{
    SK_DECLARE_OBJECT_CLASS(BoxCollider, Collider)
public:
    BoxCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}
    Vector3f size{1.0f, 1.0f, 1.0f};
};

class CapsuleCollider : public Collider
{
    SK_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider)
public:
    CapsuleCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}
    float height = 2.0f;
};

class CharacterController : public Collider
{
    SK_DECLARE_OBJECT_CLASS(CharacterController, Collider)
public:
    CharacterController(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}
    float height = 2.0f;
    float skinWidth = 0.08f;
    int32_t collisionFlags = 0;
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    bool detectCollisions = true;
};

} // namespace PhysicsFake

// One query the fake answered, as it received it.
struct FakePhysicsQuery
{
    enum Kind
    {
        kRaycast,
        kRaycastTest,
        kRaycastAll,
    } kind;
    Vector3f origin{0.0f, 0.0f, 0.0f};
    Vector3f direction{0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
    int32_t layerMask = 0;
    int32_t queryTriggerInteraction = 0;
};

class FakePhysics : public IPhysics
{
public:
    FakePhysics();
    ~FakePhysics() override;
    FakePhysics(const FakePhysics&) = delete;
    FakePhysics& operator=(const FakePhysics&) = delete;

    static void RegisterClasses();

    // The collision flags of the next moves, in order; a move past the end answers 0.
    std::deque<int32_t> moveFlags;
    // Query-trigger interaction 0 hits triggers when this is set.
    bool queriesHitTriggers = true;
    std::vector<FakePhysicsQuery> queries;

    // No collision meshes: cooking answers null.
    CollisionMeshHandle CookCollisionMesh(Mesh& mesh, int kind) override;
    void ReleaseTriangleCollisionMesh(CollisionMeshHandle mesh) override;
    void ReleaseConvexCollisionMesh(CollisionMeshHandle mesh) override;
    CollisionMeshHandle CreateCollisionMeshFromBakedData(bool convex, const void* bytes,
                                                         size_t size) override;

    bool Raycast(const PhysicsRay& ray, float maxDistance, PhysicsRaycastHit& hit, int32_t layerMask,
                 int32_t queryTriggerInteraction) override;
    bool RaycastTest(const PhysicsRay& ray, float maxDistance, int32_t layerMask,
                     int32_t queryTriggerInteraction) override;
    void RaycastAll(const PhysicsRay& ray, float maxDistance, int32_t layerMask,
                    int32_t queryTriggerInteraction, dynamic_array<PhysicsRaycastHit>& hits) override;
    void IgnoreCollision(int32_t layer1, int32_t layer2, bool ignore) override;
    bool GetIgnoreCollision(int32_t layer1, int32_t layer2) override;
    void SetUseGravity(Object& rigidbody, bool useGravity) override;
    void SetIsKinematic(Object& rigidbody, bool isKinematic) override;
    void SetPosition(Object& rigidbody, const Vector3f& position) override;
    bool GetRigidbodyNetworkState(Object& rigidbody, RigidbodyNetworkState& state) override;
    bool SetRigidbodyNetworkState(Object& rigidbody, const RigidbodyNetworkState& state) override;
    bool GetIsTrigger(Object& collider) override;
    void SetIsTrigger(Object& collider, bool isTrigger) override;
    Object* GetRigidbody(Object& collider) override;
    AABB GetBounds(Object& collider) override;
    Vector3f GetCenter(Object& collider) override;
    void SetCenter(Object& collider, const Vector3f& center) override;
    Vector3f GetSize(Object& boxCollider) override;
    void SetSize(Object& boxCollider, const Vector3f& size) override;
    float GetHeight(Object& collider) override;
    void SetHeight(Object& collider, float height) override;
    int32_t Move(Object& controller, const Vector3f& motion) override;
    int32_t GetCollisionFlags(Object& controller) override;
    Vector3f GetVelocity(Object& controller) override;
    float GetSkinWidth(Object& controller) override;
    void SetDetectCollisions(Object& controller, bool detect) override;
    // A collision message's data here is a PhysicsCollision*, copied as it stands.
    bool GetMessageCollision(const MessageData& data, PhysicsCollision& collision) override;

private:
    // The slot holds this fake for its lifetime.
    ScopedEngineService<IPhysics*> m_Slot{&EngineServices::physics, this};
    uint32_t m_LayerCollisionMatrix[kPhysicsLayerCount];
};
