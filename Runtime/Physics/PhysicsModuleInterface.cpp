#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Physics/CollisionRecords.h"

class Collision;

namespace
{
template <class T> T* As(Object& object)
{
    return object.Is<T>() ? static_cast<T*>(&object) : nullptr;
}
} // namespace

CollisionMeshHandle PhysicsModule::CookCollisionMesh(Mesh&, int)
{
    return nullptr;
}

void PhysicsModule::ReleaseTriangleCollisionMesh(CollisionMeshHandle) {}

void PhysicsModule::ReleaseConvexCollisionMesh(CollisionMeshHandle) {}

CollisionMeshHandle PhysicsModule::CreateCollisionMeshFromBakedData(bool, const void*, size_t)
{
    return nullptr;
}

bool PhysicsModule::Raycast(const PhysicsRay&, float, PhysicsRaycastHit&, int32_t, int32_t)
{
    return false;
}

bool PhysicsModule::RaycastTest(const PhysicsRay&, float, int32_t, int32_t)
{
    return false;
}

void PhysicsModule::RaycastAll(const PhysicsRay&, float, int32_t, int32_t,
                               dynamic_array<PhysicsRaycastHit>& hits)
{
    hits.clear();
}

void PhysicsModule::IgnoreCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool PhysicsModule::GetIgnoreCollision(int32_t layer1, int32_t layer2)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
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
    return collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
}

AABB PhysicsModule::GetBounds(Object& object)
{
    const Collider* collider = As<Collider>(object);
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

float PhysicsModule::GetHeight(Object& object)
{
    const CapsuleCollider* capsule = As<CapsuleCollider>(object);
    return capsule != nullptr ? capsule->GetHeight() : 0.0f;
}

void PhysicsModule::SetHeight(Object& object, float height)
{
    if (CapsuleCollider* capsule = As<CapsuleCollider>(object))
        capsule->SetHeight(height);
}

int32_t PhysicsModule::Move(Object&, const Vector3f&)
{
    return 0;
}

int32_t PhysicsModule::GetCollisionFlags(Object&)
{
    return 0;
}

Vector3f PhysicsModule::GetVelocity(Object&)
{
    return Vector3f(0, 0, 0);
}

float PhysicsModule::GetSkinWidth(Object&)
{
    return 0.0f;
}

void PhysicsModule::SetDetectCollisions(Object&, bool) {}

bool PhysicsModule::GetMessageCollision(const MessageData& data, PhysicsCollision& collision)
{
    const CollisionRecord* record = data.GetData<const CollisionRecord*>();
    if (data.type != &TypeContainer<Collision>::rtti || record == nullptr)
        return false;
    collision = PhysicsManager::ConvertCollisionToScript(*record, record->flipped != 0);
    return true;
}
