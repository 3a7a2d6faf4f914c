#pragma once
// What the core asks of the 3D and 2D physics modules through their module slots (GetIPhysics and
// GetIPhysics2D, ModuleInterfaces.h): the collision meshes made from meshes, and for the script
// bindings the physics manager's ray queries and layer collision matrix, the 2D queries on the
// default 2D scene, and the stored values and operations of the physics components. An empty slot
// means no physics: queries miss, getters answer zero and setters change nothing. The modules
// extend the interfaces with their own operations.
//
// Component operations take the engine object of a script's wrapper; an object that is not of
// the operation's component kind is ignored (getters answer zero, false or null).
//
// Thread rules: main thread.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Player/RaycastInterface.h"

class GameObject;
class Mesh;
class Object;
struct MessageData;

// The physics module's collision mesh (opaque to the engine).
using CollisionMeshHandle = void*;

// The layer collision matrix keeps layers 0 to 31.
constexpr int32_t kPhysicsLayerCount = 32;

// A 3D ray whose direction has unit length.
struct PhysicsRay
{
    Vector3f origin{0.0f, 0.0f, 0.0f};
    Vector3f direction{0.0f, 0.0f, 0.0f};
};

// A 3D query's hit: the point and normal of the closest contact, the face index, the distance
// along the unit direction, the texture coordinate and the hit collider.
struct PhysicsRaycastHit
{
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    uint32_t faceID = 0;
    float distance = 0.0f;
    Vector2f uv{0.0f, 0.0f};
    Object* collider = nullptr;
};

// A 2D query's hit; fraction is the distance as a part of the cast length.
struct PhysicsRaycastHit2D
{
    Vector2f centroid{0.0f, 0.0f};
    Vector2f point{0.0f, 0.0f};
    Vector2f normal{0.0f, 0.0f};
    float distance = 0.0f;
    float fraction = 0.0f;
    Object* collider = nullptr;
};

// A contact point of a delivered collision as the receiving side sees it.
struct PhysicsContactPoint
{
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    int32_t thisColliderInstanceID = 0;
    int32_t otherColliderInstanceID = 0;
    float separation = 0.0f;
};

// A delivered collision as the receiving side sees it: the other side's rigid body and collider
// (null for none or when gone).
struct PhysicsCollision
{
    Vector3f impulse{0.0f, 0.0f, 0.0f};
    Vector3f relativeVelocity{0.0f, 0.0f, 0.0f};
    Object* rigidbody = nullptr;
    Object* collider = nullptr;
    dynamic_array<PhysicsContactPoint> contacts;
};

// A contact point of a delivered 2D collision: the other side's collider as its collider and the
// receiver's as the other.
struct PhysicsContactPoint2D
{
    Vector2f point{0.0f, 0.0f};
    Vector2f normal{0.0f, 0.0f};
    Object* collider = nullptr;
    Object* otherCollider = nullptr;
};

// A delivered 2D collision as the receiving side sees it: the other side's rigid body (null for
// none or when gone) and collider, the normal pointing from the other side to the receiver and the
// relative velocity of the receiver minus the other side.
struct PhysicsCollision2D
{
    Object* rigidbody = nullptr;
    Object* collider = nullptr;
    dynamic_array<PhysicsContactPoint2D> contacts;
    Vector2f relativeVelocity{0.0f, 0.0f};
    bool enabled = true;
};

// A collider's shape in world terms (IPhysics::GetColliderGeometry): kind 0 mesh (with its mesh),
// 1 box, 2 sphere, 3 capsule (its axis along the rotation's Y axis; size radius, height, radius).
struct PhysicsColliderGeometry
{
    Object* component = nullptr;
    int32_t kind = 0;
    Vector3f centre{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f size{0.0f, 0.0f, 0.0f};
    Mesh* mesh = nullptr;
};

// Receives each collider a box overlap finds (IPhysics::OverlapBoxWithCallback).
class IPhysicsColliderCallback
{
public:
    virtual void OnCollider(Object& collider) = 0;

protected:
    ~IPhysicsColliderCallback() = default;
};

// A rigid body's state as network views send it: world position and rotation, linear and
// angular velocity.
struct RigidbodyNetworkState
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f angularVelocity{0.0f, 0.0f, 0.0f};
};

class IPhysics
{
public:
    enum CollisionMeshKind : int
    {
        kTriangleCollisionMesh = 0,
        kConvexCollisionMesh = 1,
    };

    virtual ~IPhysics() = default;

    // A collision mesh cooked from the mesh's positions and triangles (null when none can be made).
    virtual CollisionMeshHandle CookCollisionMesh(Mesh& mesh, int kind) = 0;
    virtual void ReleaseTriangleCollisionMesh(CollisionMeshHandle mesh) = 0;
    virtual void ReleaseConvexCollisionMesh(CollisionMeshHandle mesh) = 0;
    // A collision mesh from baked bytes of a serialized mesh.
    virtual CollisionMeshHandle CreateCollisionMeshFromBakedData(bool convex, const void* bytes,
                                                                 size_t size) = 0;

    // The physics manager's queries: the closest hit, whether anything is hit, every hit. The
    // layer mask selects the layers hit; query-trigger interaction 0 follows the global setting,
    // 1 ignores triggers, 2 hits them.
    virtual bool Raycast(const PhysicsRay& ray, float maxDistance, PhysicsRaycastHit& hit, int32_t layerMask,
                         int32_t queryTriggerInteraction) = 0;
    virtual bool RaycastTest(const PhysicsRay& ray, float maxDistance, int32_t layerMask,
                             int32_t queryTriggerInteraction) = 0;
    virtual void RaycastAll(const PhysicsRay& ray, float maxDistance, int32_t layerMask,
                            int32_t queryTriggerInteraction, dynamic_array<PhysicsRaycastHit>& hits) = 0;
    // Layers outside 0..31 log "layer numbers must be between 0 and 31" and change nothing (false).
    virtual void IgnoreCollision(int32_t layer1, int32_t layer2, bool ignore) = 0;
    virtual bool GetIgnoreCollision(int32_t layer1, int32_t layer2) = 0;

    // Rigidbody.
    virtual void SetUseGravity(Object& rigidbody, bool useGravity) = 0;
    virtual void SetIsKinematic(Object& rigidbody, bool isKinematic) = 0;
    virtual void SetPosition(Object& rigidbody, const Vector3f& position) = 0;
    // The state of a rigid body for a network view; false (nothing read or changed) when the object
    // is not a rigid body of this module.
    virtual bool GetRigidbodyNetworkState(Object& rigidbody, RigidbodyNetworkState& state) = 0;
    virtual bool SetRigidbodyNetworkState(Object& rigidbody, const RigidbodyNetworkState& state) = 0;
    // Collider and its kinds (box, capsule, character controller).
    virtual bool GetIsTrigger(Object& collider) = 0;
    virtual void SetIsTrigger(Object& collider, bool isTrigger) = 0;
    // The attached rigid body, or null.
    virtual Object* GetRigidbody(Object& collider) = 0;
    // World bounds.
    virtual AABB GetBounds(Object& collider) = 0;
    // The stored centre of a box, capsule or character controller.
    virtual Vector3f GetCenter(Object& collider) = 0;
    virtual void SetCenter(Object& collider, const Vector3f& center) = 0;
    virtual Vector3f GetSize(Object& boxCollider) = 0;
    virtual void SetSize(Object& boxCollider, const Vector3f& size) = 0;
    // The stored height of a capsule or character controller.
    virtual float GetHeight(Object& collider) = 0;
    virtual void SetHeight(Object& collider, float height) = 0;
    // CharacterController: moves with collisions and answers the new collision flags (1 sides,
    // 2 above, 4 below), which the controller keeps with its velocity.
    virtual int32_t Move(Object& controller, const Vector3f& motion) = 0;
    virtual int32_t GetCollisionFlags(Object& controller) = 0;
    virtual Vector3f GetVelocity(Object& controller) = 0;
    virtual float GetSkinWidth(Object& controller) = 0;
    virtual void SetDetectCollisions(Object& controller, bool detect) = 0;

    // The box (centre, half extents, rotation) overlap: the callback gets every collider whose
    // shape overlaps the box, on the mask's layers, with the query-trigger interaction's rule.
    virtual void OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents,
                                        const Quaternionf& rotation, int32_t layerMask,
                                        int32_t queryTriggerInteraction, IPhysicsColliderCallback& callback)
    {
        (void)centre, (void)halfExtents, (void)rotation, (void)layerMask, (void)queryTriggerInteraction;
        (void)callback;
    }
    // The shape of a box, sphere, capsule or mesh collider (false for other components and for a
    // mesh collider without a mesh).
    virtual bool GetColliderGeometry(Object& component, PhysicsColliderGeometry& geometry)
    {
        (void)component, (void)geometry;
        return false;
    }
    // The colliders of the game object and its children (inactive children only with
    // includeInactive); unless includeDisabled, each disabled one is replaced by the list's last
    // entry (the order changes).
    virtual void GetColliders(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                              dynamic_array<Object*>& colliders)
    {
        (void)gameObject, (void)includeInactive, (void)includeDisabled;
        colliders.clear();
    }
    // A rigid body's linear velocity from its kit actor (zero without one), the scene's gravity,
    // and whether the rigid body is kinematic.
    virtual Vector3f GetRigidbodyVelocity(Object& rigidbody)
    {
        (void)rigidbody;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    virtual Vector3f GetGravity() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual bool IsRigidbodyKinematic(Object& rigidbody)
    {
        (void)rigidbody;
        return false;
    }
    // The instance ids of a collider's physic material and of a mesh collider's mesh (0 for none).
    virtual int32_t GetColliderMaterial(Object& collider)
    {
        (void)collider;
        return 0;
    }
    virtual int32_t GetMeshColliderMesh(Object& meshCollider)
    {
        (void)meshCollider;
        return 0;
    }
    // The mesh's cooked collision bytes (our cooked format; the platform flag is kept for the
    // callers), or an emptied array when the mesh cannot be cooked.
    virtual void CookCollisionMeshToBuffer(Mesh& mesh, bool convex, bool platformFlag,
                                           dynamic_array<uint8_t>& bytes)
    {
        (void)mesh, (void)convex, (void)platformFlag;
        bytes.clear();
    }

    // The collision a collision message ("OnCollisionEnter", "OnCollisionExit",
    // "OnCollisionStay") carries, as its current receiver sees it; false when the data is no
    // collision of this module.
    virtual bool GetMessageCollision(const MessageData& data, PhysicsCollision& collision)
    {
        (void)data;
        (void)collision;
        return false;
    }
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;

    // The particle system's 2D world collision: sweeps the circles (x and y of each column's start
    // and end; z is carried along) of the first particleCount particles of the records (one record
    // per four; a column whose index is not below particleCount is skipped) through the 2D
    // colliders on the mask's layers, triggers left out, appending each moving particle's first
    // contact: the circle's centre there 1e-6 off the surface, the normal (z 0), the collider and
    // its rigid body (the collider itself without one). A circle that starts inside a collider hits
    // it at its start when the 2D settings let queries start in colliders. At most maxCandidates
    // colliders along one sweep are looked at. Reads the 2D world only: the particle update jobs
    // call it.
    virtual void BatchSweepParticles(const ParticleBatchRecord* records, int32_t particleCount,
                                     dynamic_array<ParticleCollisionHit>& hits, uint32_t layerMask,
                                     int32_t maxCandidates)
    {
        (void)records, (void)particleCount, (void)hits, (void)layerMask, (void)maxCandidates;
    }
    // The particle trigger module's test: sets bit 0 of each particle's result when its circle
    // overlaps one of the 2D colliders (active, with shapes) at its end, or its sweep from start to
    // end meets one; the other results are left as they are. Reads the 2D world only.
    virtual void BatchTouchColliders(ParticleTouchBatchRecord* records, int32_t particleCount,
                                     const dynamic_array<Object*>& colliders)
    {
        (void)records, (void)particleCount, (void)colliders;
    }

    // The 2D queries on the default 2D scene. Raycast normalizes the direction, casts an infinite
    // distance as 100000 units and reads the depth range as told below; it answers the number of
    // results (0 or 1).
    virtual int32_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                            int32_t layerMask, float minDepth, float maxDepth, PhysicsRaycastHit2D& hit) = 0;
    virtual bool GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                       int32_t layerMask, dynamic_array<PhysicsRaycastHit2D>& hits) = 0;
    // The first collider the 3D ray (unit direction) meets within the distance: 1 with the hit
    // filled, else 0. The cameras' mouse-event casts use it.
    virtual int32_t GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                       int32_t layerMask, PhysicsRaycastHit2D& hit) = 0;
    // The game object a hit counts for (that of its collider), or null.
    virtual GameObject* HitToGameObject(const PhysicsRaycastHit2D& hit) = 0;
    // Depth limits: negative infinity is the lowest finite float, positive infinity the largest,
    // and the two swap when the minimum is not below the maximum.
    virtual Object* OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth,
                                 float maxDepth) = 0;
    virtual void OverlapPointAll(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth,
                                 dynamic_array<Object*>& colliders) = 0;

    // Collider2D and BoxCollider2D: each stores the value when it changed and rebuilds its shapes;
    // a box size is kept at least 0.0001 on each axis.
    virtual void SetIsTrigger(Object& collider, bool isTrigger) = 0;
    virtual void SetOffset(Object& collider, const Vector2f& offset) = 0;
    virtual void SetSize(Object& boxCollider, const Vector2f& size) = 0;

    // The collision a 2D collision message ("OnCollisionEnter2D", "OnCollisionExit2D",
    // "OnCollisionStay2D") carries, as its current receiver sees it; false when the data is no
    // collision of this module.
    virtual bool GetMessageCollision2D(const MessageData& data, PhysicsCollision2D& collision)
    {
        (void)data;
        (void)collision;
        return false;
    }
    // A 2D rigid body's linear velocity (zero without a body) and whether it is kinematic.
    virtual Vector2f GetRigidbody2DVelocity(Object& rigidbody)
    {
        (void)rigidbody;
        return Vector2f(0.0f, 0.0f);
    }
    virtual bool IsRigidbody2DKinematic(Object& rigidbody)
    {
        (void)rigidbody;
        return false;
    }
};

// One shape or controller a character controller's move touched, as "OnControllerColliderHit"
// gives it to scripts: the moving controller, the collider hit (another character controller for a
// controller hit), the contact point and normal in world space, and the move's direction and
// length. The engine's script bridge delivers it (EngineServices::sendControllerColliderHit).
struct PhysicsControllerHit
{
    Object* controller = nullptr;
    Object* collider = nullptr;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f moveDirection{0.0f, 0.0f, 0.0f};
    float moveLength = 0.0f;
};
