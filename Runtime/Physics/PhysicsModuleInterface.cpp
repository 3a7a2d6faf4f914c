/*
 * Forwards calls made on plain Object references to the rigid bodies, colliders, character
 * controllers and physics manager behind them. Calls that take an Object first narrow it with As,
 * and an object of another kind ends in a neutral result (false, zero, null) or in no action.
 * World queries fetch the manager anew on each call and cope with its absence in the same way. The
 * classes here hold no state of their own, so what they answer comes from the components, the
 * manager and the kit. PhysicsModule brings ray directions to unit length before casting, while
 * PhysicsRaycast passes them on as they come.
 */
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCollisionCooking.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Physics/CollisionRecords.h"

// Stays an incomplete type here: it serves just as the tag in TypeContainer<Collision>, whose rtti
// address marks a message that carries a collision.
class Collision;

namespace
{
// Takes a reference, so callers must have dealt with null before. The type test has to accept
// derived classes too: GetColliderGeometry first asks for a Collider and then for a MeshCollider
// or BoxCollider on the same object.
template <class T> T* As(Object& object)
{
    return object.Is<T>() ? static_cast<T*>(&object) : nullptr;
}
} // namespace

// A kind other than kConvexCollisionMesh cooks a triangle mesh. The caller has to remember which
// one it asked for, since the handle must go back through the release method of that kind.
CollisionMeshHandle PhysicsModule::CookCollisionMesh(Mesh& mesh, int kind)
{
    // The mesh's shared kit meshes are unscaled: the identity transform, no inflation.
    Matrix4x4f identity;
    identity.SetIdentity();
    return CreateKitMeshFromMesh(mesh, kind == kConvexCollisionMesh, false, &identity, 0, 0.01f);
}

void PhysicsModule::ReleaseTriangleCollisionMesh(CollisionMeshHandle mesh)
{
    // The flag is the convex one, as in CookCollisionMesh, and must match the way the mesh was
    // made.
    ReleaseKitMesh(false, mesh);
}

void PhysicsModule::ReleaseConvexCollisionMesh(CollisionMeshHandle mesh)
{
    ReleaseKitMesh(true, mesh);
}

CollisionMeshHandle PhysicsModule::CreateCollisionMeshFromBakedData(bool convex, const void* bytes,
                                                                    size_t size)
{
    // The cooked-data reader takes a 32-bit size. Without this test a size of 4294967296 would be
    // narrowed to 0 and the data read as empty; now it gives a null handle.
    if (size > UINT32_MAX)
        return nullptr;
    return CreateMeshFromCookedData(convex, bytes, uint32_t(size));
}

namespace
{
// The ray's unit direction; false for a direction of length at most 1e-5 (nothing is hit).
bool UnitDirection(const PhysicsRay& ray, Vector3f& direction)
{
    const float length = Magnitude(ray.direction);
    // The negated comparison also turns away a NaN length, which a plain "length <= 1e-5f" would
    // let through. On false the output direction is left unwritten.
    if (!(length > 1e-5f))
        return false;
    // A direction of (0, 0, 4) has length 4 and becomes (0, 0, 1), so that maxDistance and the hit
    // distances are in world units whatever length the caller passed.
    direction = ray.direction / length;
    return true;
}
} // namespace

bool PhysicsModule::Raycast(const PhysicsRay& ray, float maxDistance, PhysicsRaycastHit& hit,
                            int32_t layerMask, int32_t queryTriggerInteraction)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Vector3f direction;
    // The order of the && operands matters: the manager is tested before it is used, and direction
    // has a value once UnitDirection has returned true. When either fails, hit is not touched.
    return manager != nullptr && UnitDirection(ray, direction) &&
           manager->Raycast(ray.origin, direction, maxDistance, hit, layerMask, queryTriggerInteraction);
}

bool PhysicsModule::RaycastTest(const PhysicsRay& ray, float maxDistance, int32_t layerMask,
                                int32_t queryTriggerInteraction)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Vector3f direction;
    return manager != nullptr && UnitDirection(ray, direction) &&
           manager->RaycastTest(ray.origin, direction, maxDistance, layerMask, queryTriggerInteraction);
}

void PhysicsModule::RaycastAll(const PhysicsRay& ray, float maxDistance, int32_t layerMask,
                               int32_t queryTriggerInteraction, dynamic_array<PhysicsRaycastHit>& hits)
{
    // Cleared ahead of the early return, so a missing manager or a too short direction leaves an
    // empty list and not the results of an earlier call.
    hits.clear();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Vector3f direction;
    if (manager == nullptr || !UnitDirection(ray, direction))
        return;
    const dynamic_array<PhysicsRaycastHit>& found =
        manager->RaycastAll(ray.origin, direction, maxDistance, layerMask, queryTriggerInteraction);
    // The manager returns a reference to a list, so the hits are copied into the caller's own
    // array, which later casts then can't change.
    hits.assign(found.begin(), found.end());
}

void PhysicsModule::IgnoreCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool PhysicsModule::GetIgnoreCollision(int32_t layer1, int32_t layer2)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager no pair of layers counts as ignored.
    return manager != nullptr && manager->GetIgnoreLayerCollision(layer1, layer2);
}

void PhysicsModule::SetUseGravity(Object& object, bool useGravity)
{
    if (Rigidbody* body = As<Rigidbody>(object))
        body->SetUseGravity(useGravity);
}

void PhysicsModule::SetIsKinematic(Object& object, bool isKinematic)
{
    if (Rigidbody* body = As<Rigidbody>(object))
        body->SetIsKinematic(isKinematic);
}

void PhysicsModule::SetPosition(Object& object, const Vector3f& position)
{
    if (Rigidbody* body = As<Rigidbody>(object))
        body->SetPosition(position);
}

// False means the object is not a rigid body, and state then keeps what it held.
bool PhysicsModule::GetRigidbodyNetworkState(Object& object, RigidbodyNetworkState& state)
{
    Rigidbody* body = As<Rigidbody>(object);
    if (body == nullptr)
        return false;
    state.position = body->GetPosition();
    state.rotation = body->GetRotation();
    state.velocity = body->GetVelocity();
    state.angularVelocity = body->GetAngularVelocity();
    return true;
}

// Counterpart of GetRigidbodyNetworkState: writes back the same four values through the body's
// setters, pose first and velocities after. False means nothing was applied.
bool PhysicsModule::SetRigidbodyNetworkState(Object& object, const RigidbodyNetworkState& state)
{
    Rigidbody* body = As<Rigidbody>(object);
    if (body == nullptr)
        return false;
    body->SetPosition(state.position);
    body->SetRotation(state.rotation);
    body->SetVelocity(state.velocity);
    body->SetAngularVelocity(state.angularVelocity);
    return true;
}

bool PhysicsModule::GetIsTrigger(Object& object)
{
    const Collider* collider = As<Collider>(object);
    return collider != nullptr && collider->GetIsTrigger();
}

void PhysicsModule::SetIsTrigger(Object& object, bool isTrigger)
{
    if (Collider* collider = As<Collider>(object))
        collider->SetIsTrigger(isTrigger);
}

Object* PhysicsModule::GetRigidbody(Object& object)
{
    const Collider* collider = As<Collider>(object);
    // Null stands for two cases the caller can't tell apart: the object is no collider, or the
    // collider has no rigid body attached.
    return collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
}

AABB PhysicsModule::GetBounds(Object& object)
{
    const Collider* collider = As<Collider>(object);
    // An object that is no collider yields a box of no size at the origin, which looks like a real
    // result, so the caller should know the kind beforehand.
    return collider != nullptr ? collider->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

Vector3f PhysicsModule::GetCenter(Object& object)
{
    if (const BoxCollider* box = As<BoxCollider>(object))
        return box->GetCenter();
    if (const CapsuleCollider* capsule = As<CapsuleCollider>(object))
        return capsule->GetCenter();
    if (const SphereCollider* sphere = As<SphereCollider>(object))
        return sphere->GetCenter();
    if (const CharacterController* controller = As<CharacterController>(object))
        return controller->GetCenter();
    // Reached by kinds without a centre of their own here, a mesh collider among them. The kinds
    // handled must stay the same as in SetCenter, or a value could be set and not read back.
    return Vector3f(0, 0, 0);
}

void PhysicsModule::SetCenter(Object& object, const Vector3f& center)
{
    if (BoxCollider* box = As<BoxCollider>(object))
        box->SetCenter(center);
    else if (CapsuleCollider* capsule = As<CapsuleCollider>(object))
        capsule->SetCenter(center);
    else if (SphereCollider* sphere = As<SphereCollider>(object))
        sphere->SetCenter(center);
    else if (CharacterController* controller = As<CharacterController>(object))
        controller->SetCenter(center);
}

Vector3f PhysicsModule::GetSize(Object& object)
{
    const BoxCollider* box = As<BoxCollider>(object);
    return box != nullptr ? box->GetSize() : Vector3f(0, 0, 0);
}

void PhysicsModule::SetSize(Object& object, const Vector3f& size)
{
    if (BoxCollider* box = As<BoxCollider>(object))
        box->SetSize(size);
}

// Capsule colliders and character controllers share this call, and 0 is the answer for other
// kinds. SetHeight covers the same two.
float PhysicsModule::GetHeight(Object& object)
{
    if (const CapsuleCollider* capsule = As<CapsuleCollider>(object))
        return capsule->GetHeight();
    const CharacterController* controller = As<CharacterController>(object);
    return controller != nullptr ? controller->GetHeight() : 0.0f;
}

void PhysicsModule::SetHeight(Object& object, float height)
{
    if (CapsuleCollider* capsule = As<CapsuleCollider>(object))
        capsule->SetHeight(height);
    else if (CharacterController* controller = As<CharacterController>(object))
        controller->SetHeight(height);
}

int32_t PhysicsModule::Move(Object& object, const Vector3f& motion)
{
    CharacterController* controller = As<CharacterController>(object);
    // An object that is no character controller isn't moved and reports 0, the same value as no
    // collision flags set.
    return controller != nullptr ? controller->Move(motion) : 0;
}

int32_t PhysicsModule::GetCollisionFlags(Object& object)
{
    const CharacterController* controller = As<CharacterController>(object);
    return controller != nullptr ? controller->GetCollisionFlags() : 0;
}

// Answers for character controllers; a rigid body gets zero here and has GetRigidbodyVelocity
// instead.
Vector3f PhysicsModule::GetVelocity(Object& object)
{
    const CharacterController* controller = As<CharacterController>(object);
    return controller != nullptr ? controller->GetVelocity() : Vector3f(0, 0, 0);
}

float PhysicsModule::GetSkinWidth(Object& object)
{
    const CharacterController* controller = As<CharacterController>(object);
    return controller != nullptr ? controller->GetSkinWidth() : 0.0f;
}

void PhysicsModule::SetDetectCollisions(Object& object, bool detect)
{
    if (CharacterController* controller = As<CharacterController>(object))
        controller->SetDetectCollisions(detect);
}

bool PhysicsModule::GetMessageCollision(const MessageData& data, PhysicsCollision& collision)
{
    const CollisionRecord* record = data.GetData<const CollisionRecord*>();
    // Both tests come before the record is followed: messages of other types carry other data, and
    // a collision message may hold a null record. On false, collision is left as it was.
    if (data.type != &TypeContainer<Collision>::rtti || record == nullptr)
        return false;
    // One record serves both sides of a contact, and its flipped field tells whether the data must
    // be turned round for the side now receiving the message.
    collision = PhysicsManager::ConvertCollisionToScript(*record, record->flipped != 0);
    return true;
}

void PhysicsModule::OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents,
                                           const Quaternionf& rotation, int32_t layerMask,
                                           int32_t queryTriggerInteraction,
                                           IPhysicsColliderCallback& callback)
{
    // Without a manager the callback is not called at all, the same as for a box that touches
    // nothing.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->OverlapBoxWithCallback(centre, halfExtents, rotation, layerMask, queryTriggerInteraction,
                                        callback);
}

void PhysicsModule::GetColliders(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                 dynamic_array<Object*>& colliders)
{
    colliders.clear();
    dynamic_array<Vexel::Component*> found(kMemTempAlloc);
    // Collecting by the Collider type is what makes the unchecked static_cast in the loop below
    // valid.
    CollectComponentsInChildren(gameObject, includeInactive, *Collider::GetTypeStatic(), found);
    for (Vexel::Component* component : found)
        colliders.push_back(component);
    if (includeDisabled)
        return;
    // A disabled entry takes the last entry in its place.
    for (size_t i = 0; i < colliders.size();)
    {
        // The index stays put after a removal because the entry moved in has not been tested yet.
        // With A and C disabled, [A, B, C] becomes [C, B], then [B], and B is kept. The order of
        // the colliders is therefore not preserved.
        if (!static_cast<const Collider*>(colliders[i])->GetEnabled())
        {
            colliders[i] = colliders.back();
            colliders.pop_back();
        }
        else
            ++i;
    }
}

void PhysicsModule::CookCollisionMeshToBuffer(Mesh& mesh, bool convex, bool platformFlag,
                                              dynamic_array<uint8_t>& bytes)
{
    CookMeshToBytes(mesh, convex, platformFlag, bytes);
}

// Describes a collider in world space: kind 0 is a mesh, 1 a box, 2 a sphere and 3 a capsule. Use
// geometry only after a true result, because a mesh collider without a mesh or an unhandled kind
// of collider returns false with some fields already filled in.
bool PhysicsModule::GetColliderGeometry(Object& component, PhysicsColliderGeometry& geometry)
{
    const Collider* collider = As<Collider>(component);
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return false;
    const Transform& transform = *collider->GetGameObject().GetTransform();
    // Resets the fields that the branches below don't set, such as mesh for a box, so nothing
    // remains from the caller's previous use.
    geometry = PhysicsColliderGeometry();
    geometry.component = &component;
    geometry.rotation = transform.GetRotation();
    const Vector3f scale = transform.GetWorldScaleLossy();
    // Sizes and radii must not become negative under a mirrored scale, so the primitive shapes use
    // the absolute values.
    const Vector3f absolute(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    if (const MeshCollider* meshCollider = As<MeshCollider>(component))
    {
        Mesh* mesh = meshCollider->GetSharedMesh();
        if (mesh == nullptr)
            return false;
        geometry.kind = 0;
        geometry.mesh = mesh;
        geometry.centre = transform.GetPosition();
        // A mesh keeps the signed scale, since mirroring changes its shape; its size field is thus
        // a scale factor and not an extent.
        geometry.size = scale;
        return true;
    }
    if (const BoxCollider* box = As<BoxCollider>(component))
    {
        geometry.kind = 1;
        geometry.centre = transform.TransformPoint(box->GetCenter());
        // Scaled per axis: a size of (1, 2, 1) under a scale of (2, -1, 1) gives (2, 2, 1).
        geometry.size = Scale(box->GetSize(), absolute);
        return true;
    }
    if (const SphereCollider* sphere = As<SphereCollider>(component))
    {
        // A sphere can't become an ellipsoid, so the largest axis decides: radius 0.5 under a
        // scale of (1, -3, 2) gives 1.5.
        const float radius = sphere->GetRadius() * std::max({absolute.x, absolute.y, absolute.z});
        geometry.kind = 2;
        geometry.centre = transform.TransformPoint(sphere->GetCenter());
        geometry.size = Vector3f(radius, radius, radius);
        return true;
    }
    if (const CapsuleCollider* capsule = As<CapsuleCollider>(component))
    {
        // The capsule's axis (X, Y or Z) turned onto the description's Y axis; the radius scales
        // with the larger of the two other axes.
        const int axis = std::clamp(int(capsule->GetDirection()), 0, 2);
        // For an X capsule of radius 0.5 and height 2 under a scale of (2, 1, 3), along is 2 and
        // across is max(1, 3) = 3. The radius becomes 1.5, the height 4, and the size (1.5, 4,
        // 1.5).
        const float along = axis == 0 ? absolute.x : axis == 1 ? absolute.y : absolute.z;
        const float across = axis == 0   ? std::max(absolute.y, absolute.z)
                             : axis == 1 ? std::max(absolute.x, absolute.z)
                                         : std::max(absolute.x, absolute.y);
        geometry.kind = 3;
        geometry.centre = transform.TransformPoint(capsule->GetCenter());
        // A quarter turn of -90 degrees about Z takes Y to X, and one of +90 degrees about X takes
        // Y to Z. The turn is multiplied on the right so that it applies in the collider's local
        // space, before the world rotation. A Y capsule needs none.
        if (axis == 0)
            geometry.rotation = geometry.rotation * AxisAngleToQuaternion(Vector3f(0, 0, 1), -1.5707964f);
        else if (axis == 2)
            geometry.rotation = geometry.rotation * AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f);
        const float radius = capsule->GetRadius() * across;
        geometry.size = Vector3f(radius, capsule->GetHeight() * along, radius);
        return true;
    }
    return false;
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Object& object)
{
    const Rigidbody* body = As<Rigidbody>(object);
    // The velocity is read straight from the kit's actor, and a body may have none, in which case
    // it counts as resting.
    if (body == nullptr || body->GetActor() == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return FromKit(body->GetActor()->getLinearVelocity());
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

bool PhysicsModule::IsRigidbodyKinematic(Object& object)
{
    const Rigidbody* body = As<Rigidbody>(object);
    return body != nullptr && body->GetIsKinematic();
}

int32_t PhysicsModule::GetColliderMaterial(Object& object)
{
    const Collider* collider = As<Collider>(object);
    // Gives the instance ID and not the object; 0 means that the object is no collider.
    return collider != nullptr ? collider->GetMaterial().GetInstanceID() : 0;
}

int32_t PhysicsModule::GetMeshColliderMesh(Object& object)
{
    const MeshCollider* collider = As<MeshCollider>(object);
    return collider != nullptr ? collider->GetSharedMesh().GetInstanceID() : 0;
}

int32_t PhysicsRaycast::Raycast(const Ray& ray, float distance, uint32_t layerMask,
                                int32_t queryTriggerInteraction, Hit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    PhysicsRaycastHit found;
    // The cast of the mask keeps its bits, so 0xFFFFFFFF (all layers) arrives as -1. On a miss the
    // function returns 0 and hit stays as it was.
    if (manager == nullptr || !manager->Raycast(ray.origin, ray.direction, distance, found,
                                                int32_t(layerMask), queryTriggerInteraction))
        return 0;
    hit.distance = found.distance;
    hit.collider = found.collider;
    return 1;
}

// Appends to hits without clearing it, unlike PhysicsModule::RaycastAll, so a caller that wants
// just this ray's hits must pass an empty array.
void PhysicsRaycast::RaycastAll(const Ray& ray, float distance, uint32_t layerMask,
                                int32_t queryTriggerInteraction, dynamic_array<Hit>& hits)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    for (const PhysicsRaycastHit& found : manager->RaycastAll(ray.origin, ray.direction, distance,
                                                              int32_t(layerMask), queryTriggerInteraction))
    {
        Hit hit;
        hit.distance = found.distance;
        hit.collider = found.collider;
        hits.push_back(hit);
    }
}

// Colliders attached to one rigid body all resolve to the body's game object, even when they sit
// on other objects. A hit without a collider gives null.
GameObject* PhysicsRaycast::HitToGameObject(const Hit& hit)
{
    Collider* collider = hit.collider != nullptr ? As<Collider>(*hit.collider) : nullptr;
    if (collider == nullptr)
        return nullptr;
    if (Rigidbody* body = collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}
