#pragma once
// PhysicsModule: the physics module's IPhysics, published in the module slot while the module runs
// (GetIPhysics). It forwards the bindings' calls to the physics manager's layer matrix and to the
// rigid body, the colliders, the character controller and the manager's ray casts (a direction of
// length at most 1e-5 hits nothing) and box overlaps, and cooks the meshes' collision meshes
// (MeshCollisionCooking.h; the handles are kit convex or triangle meshes). Objects of another kind
// than an operation's are ignored.
//
// Thread rules: main thread.
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Player/RaycastInterface.h"

class PhysicsModule final : public IPhysics
{
public:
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
    void OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents,
                                const Quaternionf& rotation, int32_t layerMask,
                                int32_t queryTriggerInteraction, IPhysicsColliderCallback& callback) override;
    void GetColliders(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                      dynamic_array<Object*>& colliders) override;
    void CookCollisionMeshToBuffer(Mesh& mesh, bool convex, bool platformFlag,
                                   dynamic_array<uint8_t>& bytes) override;
    bool GetColliderGeometry(Object& component, PhysicsColliderGeometry& geometry) override;
    Vector3f GetRigidbodyVelocity(Object& rigidbody) override;
    Vector3f GetGravity() override;
    bool IsRigidbodyKinematic(Object& rigidbody) override;
    int32_t GetColliderMaterial(Object& collider) override;
    int32_t GetMeshColliderMesh(Object& meshCollider) override;
    // The data of the manager's collision messages: a collision record turned for its current side.
    bool GetMessageCollision(const MessageData& data, PhysicsCollision& collision) override;
};

// PhysicsRaycast: the physics module's IRaycast (GetIRaycast) for the cameras' ray casts: the
// manager's closest hit and all hits, and the game object of the hit collider's rigid body (else
// of the collider).
class PhysicsRaycast final : public IRaycast
{
public:
    int32_t Raycast(const Ray& ray, float distance, uint32_t layerMask, int32_t queryTriggerInteraction,
                    Hit& hit) override;
    void RaycastAll(const Ray& ray, float distance, uint32_t layerMask, int32_t queryTriggerInteraction,
                    dynamic_array<Hit>& hits) override;
    GameObject* HitToGameObject(const Hit& hit) override;
    // The particle batches (PhysicsParticleQueries.cpp).
    void BatchSweepParticles(const ParticleBatchRecord* records, int32_t particleCount,
                             dynamic_array<ParticleCollisionHit>& hits, uint32_t layerMask,
                             bool includeDynamic, int32_t maxCandidates, int32_t queryTriggerInteraction,
                             bool interiorCollisions) override;
    void BatchTouchColliders(ParticleTouchBatchRecord* records, int32_t particleCount,
                             const dynamic_array<Object*>& colliders) override;
};
