#include "TestSupport/FakePhysics.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"

namespace PhysicsFake
{
#define SK_FAKE_PHYSICS_TRANSFER(ClassName)                                                                  \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)

SK_FAKE_PHYSICS_TRANSFER(Rigidbody)
SK_FAKE_PHYSICS_TRANSFER(Collider)
SK_FAKE_PHYSICS_TRANSFER(BoxCollider)
SK_FAKE_PHYSICS_TRANSFER(CapsuleCollider)
SK_FAKE_PHYSICS_TRANSFER(CharacterController)
#undef SK_FAKE_PHYSICS_TRANSFER
} // namespace PhysicsFake

using namespace PhysicsFake;

namespace
{

template <class T> T* As(Object& object)
{
    return object.Is<T>() ? static_cast<T*>(&object) : nullptr;
}

bool OnLayer(const Vexel::Component& component, int32_t layerMask)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
    return (uint32_t(layerMask) & (1u << (layer & 31))) != 0;
}

// The entry distance of the ray into the box (slabs), with the entry face's normal; false when
// the ray misses it or enters beyond maxDistance.
bool CastBox(const PhysicsRay& ray, const Vector3f& minimum, const Vector3f& maximum, float maxDistance,
             float& t, Vector3f& normal)
{
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float low[3] = {minimum.x, minimum.y, minimum.z};
    const float high[3] = {maximum.x, maximum.y, maximum.z};
    float enter = 0.0f;
    float exit = maxDistance;
    int32_t axis = -1;
    float sign = 0.0f;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (direction[i] == 0.0f)
        {
            if (origin[i] < low[i] || origin[i] > high[i])
                return false;
            continue;
        }
        float t0 = (low[i] - origin[i]) / direction[i];
        float t1 = (high[i] - origin[i]) / direction[i];
        float faceSign = -1.0f;
        if (t0 > t1)
        {
            std::swap(t0, t1);
            faceSign = 1.0f;
        }
        if (t0 > enter)
        {
            enter = t0;
            axis = i;
            sign = faceSign;
        }
        exit = std::min(exit, t1);
        if (enter > exit)
            return false;
    }
    t = enter;
    normal = Vector3f(0.0f, 0.0f, 0.0f);
    if (axis == 0)
        normal.x = sign;
    else if (axis == 1)
        normal.y = sign;
    else if (axis == 2)
        normal.z = sign;
    return true;
}

template <class T> dynamic_array<Object*> Live()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(*T::GetTypeStatic(), objects, true);
    return objects;
}
} // namespace

FakePhysics::FakePhysics()
{
    std::fill(std::begin(m_LayerCollisionMatrix), std::end(m_LayerCollisionMatrix), 0xFFFFFFFFu);
}

FakePhysics::~FakePhysics() = default;

void FakePhysics::RegisterClasses()
{
    RegisterObjectClass<Rigidbody>(kRigidbodyID);
    RegisterObjectClass<Collider>(kColliderID);
    RegisterObjectClass<BoxCollider>(kBoxColliderID);
    RegisterObjectClass<CapsuleCollider>(kCapsuleColliderID);
    RegisterObjectClass<CharacterController>(kCharacterControllerID);
}

// --- Collision meshes ----------------------------------------------------------------------------

CollisionMeshHandle FakePhysics::CookCollisionMesh(Mesh&, int)
{
    return nullptr;
}

void FakePhysics::ReleaseTriangleCollisionMesh(CollisionMeshHandle) {}

void FakePhysics::ReleaseConvexCollisionMesh(CollisionMeshHandle) {}

CollisionMeshHandle FakePhysics::CreateCollisionMeshFromBakedData(bool, const void*, size_t)
{
    return nullptr;
}

// --- 3D queries ----------------------------------------------------------------------------------

void FakePhysics::RaycastAll(const PhysicsRay& ray, float maxDistance, int32_t layerMask,
                             int32_t queryTriggerInteraction, dynamic_array<PhysicsRaycastHit>& hits)
{
    queries.push_back({FakePhysicsQuery::kRaycastAll, ray.origin, ray.direction, maxDistance, layerMask,
                       queryTriggerInteraction});
    const bool hitTriggers =
        queryTriggerInteraction == 2 || (queryTriggerInteraction == 0 && queriesHitTriggers);
    for (Object* object : Live<BoxCollider>())
    {
        auto& box = static_cast<BoxCollider&>(*object);
        if (!box.enabled || !OnLayer(box, layerMask) || (box.isTrigger && !hitTriggers))
            continue;
        const Vector3f half(box.size.x * 0.5f, box.size.y * 0.5f, box.size.z * 0.5f);
        float t = 0.0f;
        Vector3f normal;
        if (!CastBox(ray, box.center - half, box.center + half, maxDistance, t, normal))
            continue;
        PhysicsRaycastHit hit;
        hit.point = ray.origin + ray.direction * t;
        hit.normal = normal;
        hit.distance = t;
        hit.collider = &box;
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PhysicsRaycastHit& a, const PhysicsRaycastHit& b)
                     { return a.distance < b.distance; });
}

bool FakePhysics::Raycast(const PhysicsRay& ray, float maxDistance, PhysicsRaycastHit& hit, int32_t layerMask,
                          int32_t queryTriggerInteraction)
{
    dynamic_array<PhysicsRaycastHit> hits(kMemTempAlloc);
    RaycastAll(ray, maxDistance, layerMask, queryTriggerInteraction, hits);
    queries.back().kind = FakePhysicsQuery::kRaycast;
    if (hits.empty())
        return false;
    hit = hits[0];
    return true;
}

bool FakePhysics::RaycastTest(const PhysicsRay& ray, float maxDistance, int32_t layerMask,
                              int32_t queryTriggerInteraction)
{
    dynamic_array<PhysicsRaycastHit> hits(kMemTempAlloc);
    RaycastAll(ray, maxDistance, layerMask, queryTriggerInteraction, hits);
    queries.back().kind = FakePhysicsQuery::kRaycastTest;
    return !hits.empty();
}

void FakePhysics::IgnoreCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kPhysicsLayerCount || layer2 < 0 || layer2 >= kPhysicsLayerCount)
    {
        SK_LOG_ERROR("layer numbers must be between 0 and 31");
        return;
    }
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
}

bool FakePhysics::GetIgnoreCollision(int32_t layer1, int32_t layer2)
{
    if (layer1 < 0 || layer1 >= kPhysicsLayerCount || layer2 < 0 || layer2 >= kPhysicsLayerCount)
    {
        SK_LOG_ERROR("layer numbers must be between 0 and 31");
        return false;
    }
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

// --- 3D components -------------------------------------------------------------------------------

void FakePhysics::SetUseGravity(Object& object, bool useGravity)
{
    if (Rigidbody* rigidbody = As<Rigidbody>(object))
        rigidbody->useGravity = useGravity;
}

void FakePhysics::SetIsKinematic(Object& object, bool isKinematic)
{
    if (Rigidbody* rigidbody = As<Rigidbody>(object))
        rigidbody->isKinematic = isKinematic;
}

void FakePhysics::SetPosition(Object& object, const Vector3f& position)
{
    if (Rigidbody* rigidbody = As<Rigidbody>(object))
        rigidbody->position = position;
}

bool FakePhysics::GetRigidbodyNetworkState(Object& object, RigidbodyNetworkState& state)
{
    Rigidbody* rigidbody = As<Rigidbody>(object);
    if (rigidbody == nullptr)
        return false;
    state.position = rigidbody->position;
    state.rotation = rigidbody->rotation;
    state.velocity = rigidbody->velocity;
    state.angularVelocity = rigidbody->angularVelocity;
    return true;
}

bool FakePhysics::SetRigidbodyNetworkState(Object& object, const RigidbodyNetworkState& state)
{
    Rigidbody* rigidbody = As<Rigidbody>(object);
    if (rigidbody == nullptr)
        return false;
    rigidbody->position = state.position;
    rigidbody->rotation = state.rotation;
    rigidbody->velocity = state.velocity;
    rigidbody->angularVelocity = state.angularVelocity;
    return true;
}

bool FakePhysics::GetIsTrigger(Object& object)
{
    Collider* collider = As<Collider>(object);
    return collider != nullptr && collider->isTrigger;
}

void FakePhysics::SetIsTrigger(Object& object, bool isTrigger)
{
    if (Collider* collider = As<Collider>(object))
        collider->isTrigger = isTrigger;
}

Object* FakePhysics::GetRigidbody(Object& object)
{
    Collider* collider = As<Collider>(object);
    return collider != nullptr ? collider->attachedRigidbody : nullptr;
}

AABB FakePhysics::GetBounds(Object& object)
{
    if (BoxCollider* box = As<BoxCollider>(object))
        return AABB(box->center, Vector3f(box->size.x * 0.5f, box->size.y * 0.5f, box->size.z * 0.5f));
    if (Collider* collider = As<Collider>(object))
        return AABB(collider->center, Vector3f(0.0f, 0.0f, 0.0f));
    return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

Vector3f FakePhysics::GetCenter(Object& object)
{
    Collider* collider = As<Collider>(object);
    return collider != nullptr ? collider->center : Vector3f(0.0f, 0.0f, 0.0f);
}

void FakePhysics::SetCenter(Object& object, const Vector3f& center)
{
    if (Collider* collider = As<Collider>(object))
        collider->center = center;
}

Vector3f FakePhysics::GetSize(Object& object)
{
    BoxCollider* box = As<BoxCollider>(object);
    return box != nullptr ? box->size : Vector3f(0.0f, 0.0f, 0.0f);
}

void FakePhysics::SetSize(Object& object, const Vector3f& size)
{
    if (BoxCollider* box = As<BoxCollider>(object))
        box->size = size;
}

float FakePhysics::GetHeight(Object& object)
{
    if (CapsuleCollider* capsule = As<CapsuleCollider>(object))
        return capsule->height;
    if (CharacterController* controller = As<CharacterController>(object))
        return controller->height;
    return 0.0f;
}

void FakePhysics::SetHeight(Object& object, float height)
{
    if (CapsuleCollider* capsule = As<CapsuleCollider>(object))
        capsule->height = height;
    if (CharacterController* controller = As<CharacterController>(object))
        controller->height = height;
}

int32_t FakePhysics::Move(Object& object, const Vector3f& motion)
{
    CharacterController* controller = As<CharacterController>(object);
    if (controller == nullptr)
        return 0;
    int32_t flags = 0;
    if (!moveFlags.empty())
    {
        flags = moveFlags.front();
        moveFlags.pop_front();
    }
    controller->collisionFlags = flags;
    controller->velocity = motion;
    return flags;
}

int32_t FakePhysics::GetCollisionFlags(Object& object)
{
    CharacterController* controller = As<CharacterController>(object);
    return controller != nullptr ? controller->collisionFlags : 0;
}

Vector3f FakePhysics::GetVelocity(Object& object)
{
    CharacterController* controller = As<CharacterController>(object);
    return controller != nullptr ? controller->velocity : Vector3f(0.0f, 0.0f, 0.0f);
}

float FakePhysics::GetSkinWidth(Object& object)
{
    CharacterController* controller = As<CharacterController>(object);
    return controller != nullptr ? controller->skinWidth : 0.0f;
}

void FakePhysics::SetDetectCollisions(Object& object, bool detect)
{
    if (CharacterController* controller = As<CharacterController>(object))
        controller->detectCollisions = detect;
}

bool FakePhysics::GetMessageCollision(const MessageData& data, PhysicsCollision& collision)
{
    const PhysicsCollision* sent = data.GetData<const PhysicsCollision*>();
    if (sent == nullptr)
        return false;
    collision.impulse = sent->impulse;
    collision.relativeVelocity = sent->relativeVelocity;
    collision.rigidbody = sent->rigidbody;
    collision.collider = sent->collider;
    collision.contacts.assign(sent->contacts.begin(), sent->contacts.end());
    return true;
}
