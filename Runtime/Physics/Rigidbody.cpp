#include "Runtime/Physics/Rigidbody.h"
#include <algorithm>
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
uint8_t LockFlags(int32_t constraints)
{
    uint8_t flags = 0;
    if (constraints & 2)
        flags |= physkit::eLOCK_LINEAR_X;
    if (constraints & 4)
        flags |= physkit::eLOCK_LINEAR_Y;
    if (constraints & 8)
        flags |= physkit::eLOCK_LINEAR_Z;
    if (constraints & 16)
        flags |= physkit::eLOCK_ANGULAR_X;
    if (constraints & 32)
        flags |= physkit::eLOCK_ANGULAR_Y;
    if (constraints & 64)
        flags |= physkit::eLOCK_ANGULAR_Z;
    return flags;
}

// The colliders whose shapes sit on the actor, by instance id.
dynamic_array<int32_t> AttachedColliders(physkit::RigidActor& actor)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    dynamic_array<physkit::Shape*> shapes(kMemTempAlloc);
    shapes.resize_uninitialized(actor.getNbShapes());
    actor.getShapes(shapes.data(), uint32_t(shapes.size()));
    for (physkit::Shape* shape : shapes)
    {
        if (shape->userData != nullptr)
            ids.push_back(static_cast<Collider*>(shape->userData)->GetInstanceID());
    }
    return ids;
}

void CollectColliders(Transform& transform, dynamic_array<int32_t>& ids)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vexel::Component& component = gameObject->GetComponentAtIndex(i);
        if (component.Is<Collider>())
            ids.push_back(component.GetInstanceID());
    }
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(transform.GetChild(i), ids);
}
} // namespace

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode)
{
    m_InterpolationNode.node.owner = this;
}

void Rigidbody::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        &MessageMemberCallback<Rigidbody, &Rigidbody::OnTransformChangedMessage>,
        kOnTransformChanged.parameterType);
}

void Rigidbody::OnTransformChangedMessage(MessageData& data)
{
    if (!PhysicsManager::GetColliderTransformMessagesEnabled() || m_Actor == nullptr ||
        GetGameObjectPtr() == nullptr)
        return;
    const uint32_t mask = uint32_t(data.GetData<int32_t>());
    Transform* transform = GetGameObject().GetTransform();
    if ((mask & 3) != 0)
    {
        m_Actor->setGlobalPose(ToKitTransform(transform->GetPosition(), transform->GetRotation()), true);
        m_InterpolationNode.skipInterpolation = true;
    }
    if ((mask & 0x40) != 0)
        UpdateLists();
}

void Rigidbody::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create(true);
}

void Rigidbody::Deactivate(int32_t mode)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfRigidbody(*this);
    ReleaseActor();
    Super::Deactivate(mode);
}

void Rigidbody::CleanupBeforeDestroy()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfRigidbody(*this);
    ReleaseActor();
    Super::CleanupBeforeDestroy();
}

void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    if ((mask & kSupportsTriggerStay) != 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->OnRigidbodyMessagesChanged(*this);
    }
    const dynamic_array<int32_t> colliders = AttachedColliders(*m_Actor);
    for (int32_t id : colliders)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            collider->RefreshRequestBits();
    }
}

void Rigidbody::Create(bool attachColliders)
{
    physkit::Physics* sdk = GetPhysicsSDK();
    physkit::Scene* scene = GetPhysicsScene();
    if (sdk == nullptr || scene == nullptr || GetGameObjectPtr() == nullptr)
        return;
    if (m_Actor != nullptr)
    {
        if (m_Actor->getScene() == nullptr)
            scene->addActor(*m_Actor);
        return;
    }
    Transform* transform = GetGameObject().GetTransform();
    m_Actor = sdk->createRigidDynamic(ToKitTransform(transform->GetPosition(), transform->GetRotation()));
    if (m_Actor == nullptr)
        return;
    m_Actor->userData = this;
    m_Actor->setGravityDisabled(!m_UseGravity);
    m_Actor->setRigidBodyFlag(physkit::eKINEMATIC, m_IsKinematic);
    m_Actor->setRigidDynamicLockFlags(LockFlags(m_Constraints));
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        m_Actor->setSleepThreshold(manager->GetSleepThreshold());
        m_Actor->setSolverIterationCounts(uint32_t(manager->GetDefaultSolverIterations()),
                                          uint32_t(manager->GetDefaultSolverVelocityIterations()));
    }
    scene->addActor(*m_Actor);
    UpdateLists();
    if (attachColliders)
    {
        // Colliders below that sit on static actors (or on none) move onto this body.
        dynamic_array<int32_t> ids(kMemTempAlloc);
        CollectColliders(*transform, ids);
        for (int32_t id : ids)
        {
            Collider* collider = LiveObjectOfID<Collider>(id);
            if (collider == nullptr || collider->FindNewAttachedRigidbody(nullptr) != this ||
                collider->GetAttachedRigidbody() == this)
                continue;
            if (collider->GetShape() != nullptr)
                collider->Recreate();
            else
                collider->CreateIfEnabled();
        }
    }
    UpdateMassDistribution();
}

void Rigidbody::ReleaseActor()
{
    if (m_Actor == nullptr)
        return;
    const dynamic_array<int32_t> colliders = AttachedColliders(*m_Actor);
    for (int32_t id : colliders)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            collider->Cleanup();
    }
    m_DepthNode.Unlink();
    m_InterpolationNode.node.Unlink();
    physkit::RigidDynamic* actor = m_Actor;
    m_Actor = nullptr;
    actor->release();
    // The colliders go back to static actors (or to another body above).
    for (int32_t id : colliders)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            collider->CreateWithRigidbody(this);
    }
}

void Rigidbody::UpdateLists()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    m_Depth = int32_t(::GetDepth(*GetGameObject().GetTransform()));
    manager->AddRigidbodyToDepthList(m_Depth, m_DepthNode);
    if (m_Interpolate != kRigidbodyInterpolateNone)
        manager->GetInterpolationList().PushFront(m_InterpolationNode.node);
    else
        m_InterpolationNode.node.Unlink();
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor != nullptr)
        m_Actor->setMassAndUpdateInertia(m_Mass);
}

void Rigidbody::SetMass(float mass)
{
    // Kept within [1e-7, 1e9]; zero, negative and NaN masses become the smallest.
    m_Mass = mass > 1e-7f ? std::min(mass, 1e9f) : 1e-7f;
    UpdateMassDistribution();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    m_UseGravity = useGravity;
    if (m_Actor != nullptr)
        m_Actor->setGravityDisabled(!useGravity);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor != nullptr)
        m_Actor->setRigidBodyFlag(physkit::eKINEMATIC, kinematic);
}

void Rigidbody::SetInterpolation(int32_t interpolation)
{
    m_Interpolate = interpolation;
    UpdateLists();
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // Freeing an axis lets a sleeping body move again; freezing one does not wake it.
    const bool freed = (m_Constraints & ~constraints) != 0;
    m_Constraints = constraints;
    if (m_Actor == nullptr)
        return;
    m_Actor->setRigidDynamicLockFlags(LockFlags(constraints));
    if (freed && !m_IsKinematic && m_Actor->getScene() != nullptr)
        m_Actor->wakeUp();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_DetectCollisions)
        return;
    m_DetectCollisions = detect;
    if (m_Actor == nullptr)
        return;
    const dynamic_array<int32_t> colliders = AttachedColliders(*m_Actor);
    for (int32_t id : colliders)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            collider->SetCollisionsDisabled(!detect);
    }
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    // Frozen position axes (bits 2, 4, 8 for X, Y, Z) get no velocity.
    const physkit::Vec3 v((m_Constraints & 2) != 0 ? 0.0f : velocity.x,
                          (m_Constraints & 4) != 0 ? 0.0f : velocity.y,
                          (m_Constraints & 8) != 0 ? 0.0f : velocity.z);
    m_Actor->setLinearVelocity(v, true);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    if (m_Actor == nullptr || m_Actor->getScene() == nullptr || m_IsKinematic ||
        (force.x == 0.0f && force.y == 0.0f && force.z == 0.0f))
        return;
    physkit::ForceMode kitMode = physkit::ForceMode::eFORCE;
    float scale = 1.0f;
    if (mode == 1)
        kitMode = physkit::ForceMode::eIMPULSE;
    else if (mode == 2)
    {
        kitMode = physkit::ForceMode::eIMPULSE;
        scale = m_Mass;
    }
    else if (mode == 5)
        scale = m_Mass;
    m_Actor->addForce(physkit::Vec3(force.x * scale, force.y * scale, force.z * scale), kitMode, true);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    physkit::Transform pose = m_Actor->getGlobalPose();
    pose.p = physkit::Vec3(position.x, position.y, position.z);
    m_Actor->setGlobalPose(pose, true);
    m_InterpolationNode.skipInterpolation = true;
}

template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Align();
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_Constraints, "m_Constraints");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void RegisterClass_Rigidbody()
{
    RegisterObjectClass<Rigidbody>(Rigidbody::kPersistentTypeID,
                                   {&Rigidbody::InitializeClass, nullptr, nullptr});
}
