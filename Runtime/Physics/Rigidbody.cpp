/*
 * Ties an engine body to one dynamic actor of the kit. Settings live in members and are passed on
 * while an actor exists, so they can be changed before there is one and are applied by Create.
 * ReleaseActor saves the mass frame, velocities and solver settings for the next Create, while a
 * kinematic body with nothing but triggers is parked with its actor intact. Transform changes
 * arrive as messages and move the actor or its kinematic target. Work that rebuilds colliders
 * first gathers their instance ids and looks each one up again, because a rebuild changes the
 * actor's shapes and the lists being walked.
 */
#include "Runtime/Physics/Rigidbody.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Translates the stored constraint bits to the kit's lock flags. 112 is 16 + 32 + 64 and locks all
// three rotation axes; 10 is 2 + 8 and locks movement along X and Z. Other bits are ignored.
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
    // Returned as a copy of ids so that callers may clean up or recreate the colliders, which
    // changes the actor's shape list, while they loop.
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

// Walks the hierarchy depth first, an object's own colliders before those of its children. It does
// not stop at a nested body, so the caller must check which body each collider belongs to. A
// transform without a game object ends its branch.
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

// The smallest inertia component a script may set.
constexpr float kMinimumInertia = 1.1920929e-7f;

bool IsSolidShape(const physkit::Shape& shape)
{
    return (shape.getFlags() & physkit::eTRIGGER_SHAPE) == 0;
}

// The volume a shape weighs with in the automatic centre of mass (1 for shapes without one).
float ShapeVolume(const physkit::Shape& shape)
{
    constexpr float kPi = 3.14159265358979f;
    // Each getter answers true only for its own geometry type, so the first match decides. A box
    // with half extents of 0.5 gives 8 * 0.125 = 1. A capsule with radius 0.5 and half height 1
    // gives about 2.094, the half height covering the cylinder without its caps.
    physkit::BoxGeometry box;
    physkit::SphereGeometry sphere;
    physkit::CapsuleGeometry capsule;
    if (shape.getBoxGeometry(box))
        return 8.0f * box.halfExtents.x * box.halfExtents.y * box.halfExtents.z;
    if (shape.getSphereGeometry(sphere))
        return 4.0f / 3.0f * kPi * sphere.radius * sphere.radius * sphere.radius;
    if (shape.getCapsuleGeometry(capsule))
        return kPi * capsule.radius * capsule.radius *
               (2.0f * capsule.halfHeight + 4.0f / 3.0f * capsule.radius);
    return 1.0f;
}

// The volume-weighted centre of the solid shapes in actor space; false without a solid shape.
bool SolidShapesCentre(const physkit::RigidActor& actor, physkit::Vec3& centre)
{
    dynamic_array<physkit::Shape*> shapes(kMemTempAlloc);
    shapes.resize_uninitialized(actor.getNbShapes());
    actor.getShapes(shapes.data(), uint32_t(shapes.size()));
    float total = 0.0f;
    // The sums are kept in double, so that many shapes or distant ones lose less precision before
    // the division.
    double x = 0.0, y = 0.0, z = 0.0;
    bool found = false;
    for (const physkit::Shape* shape : shapes)
    {
        if (!IsSolidShape(*shape))
            continue;
        found = true;
        // The floor keeps the total above zero when the shapes have no volume. As an example,
        // volume 1 at x 0 and volume 3 at x 4 give 12 / 4 = 3.
        const float volume = std::max(ShapeVolume(*shape), 1e-12f);
        const physkit::Vec3 p = shape->getLocalPose().p;
        x += double(p.x) * volume;
        y += double(p.y) * volume;
        z += double(p.z) * volume;
        total += volume;
    }
    // centre is left untouched here, so a caller may read it only after a true result.
    if (!found)
        return false;
    centre = physkit::Vec3(float(x / total), float(y / total), float(z / total));
    return true;
}

physkit::Quat ToKit(const Quaternionf& q)
{
    return physkit::Quat(q.x, q.y, q.z, q.w);
}
} // namespace

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode)
{
    // The list node knows its body through this pointer, so it has to be set before the node is
    // ever linked.
    m_InterpolationNode.node.owner = this;
}

// Run through the class registration at the end. It routes the two messages to the member
// functions below, so a renamed or removed handler has to be changed here too.
void Rigidbody::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        &MessageMemberCallback<Rigidbody, &Rigidbody::OnTransformChangedMessage>,
        kOnTransformChanged.parameterType);
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnAnimatorMoveBuiltin,
        &MessageMemberCallback<Rigidbody, &Rigidbody::OnAnimatorMoveBuiltinMessage>,
        kOnAnimatorMoveBuiltin.parameterType);
}

// The mask says what changed: 1 position, 2 rotation, 8 the pose as a whole. 0x40 calls for a new
// place in the manager's lists, and 0x20 keeps a kinematic body from being moved at once.
void Rigidbody::OnTransformChangedMessage(MessageData& data)
{
    // A parked actor takes the transform's pose when it is brought back.
    if (m_Actor == nullptr || m_Parked || GetGameObjectPtr() == nullptr)
        return;
    // The manager's own write-back and interpolation come back here: nothing to do.
    if (!PhysicsManager::GetColliderTransformMessagesEnabled())
        return;
    const uint32_t mask = uint32_t(data.GetData<int32_t>());
    // Done before the pose bits are looked at, because the depth can change while the world pose
    // stays the same.
    if ((mask & 0x40) != 0)
        UpdateLists();
    const bool position = (mask & 1) != 0;
    const bool rotation = (mask & 2) != 0;
    if (!position && !rotation && (mask & 8) == 0)
        return;
    Transform* transform = GetGameObject().GetTransform();
    // Starts from the actor's pose so that a change of one half keeps the other half as simulated.
    // The transform can hold an interpolated pose, and copying all of it would push that back into
    // the simulation.
    physkit::Transform pose = m_Actor->getGlobalPose();
    if ((position && rotation) || (mask & 8) != 0)
        pose = ToKitTransform(transform->GetPosition(), transform->GetRotation());
    else if (rotation)
        pose.q = ToKit(transform->GetRotation());
    else
    {
        const Vector3f p = transform->GetPosition();
        pose.p = physkit::Vec3(p.x, p.y, p.z);
    }
    if (!m_IsKinematic)
    {
        m_Actor->setGlobalPose(pose, true);
        // The body was placed, not simulated, to its new pose; blending from the old one would
        // show it sliding across.
        m_InterpolationNode.skipInterpolation = true;
        return;
    }
    // With 0x20 set the actor stays where it is and only gets a target. Without it the actor is
    // moved straight away and the target is set to the same pose.
    if ((mask & 0x20) == 0)
        m_Actor->setGlobalPose(pose, true);
    if (m_Actor->getScene() != nullptr)
        SetKinematicTargetPose(pose);
    // Bit 0 records that a transform change moved the kinematic body. SetPose, MoveRotation and
    // SetIsKinematic clear it again.
    m_StateFlags |= 1;
}

// Tests the actor's own flag and not m_IsKinematic. The member is changed first in SetIsKinematic,
// so for a while the two can differ.
void Rigidbody::SetKinematicTargetPose(const physkit::Transform& pose)
{
    if (m_Actor != nullptr && (m_Actor->getRigidBodyFlags() & physkit::eKINEMATIC) != 0)
        m_Actor->setKinematicTarget(pose);
}

// Applies an animation step to the body unless another receiver has handled it. A kinematic body
// is placed directly, while a dynamic one gets a velocity that covers the step's movement.
void Rigidbody::OnAnimatorMoveBuiltinMessage(MessageData& data)
{
    RootMotionData* motion = data.GetData<RootMotionData*>();
    if (m_Actor == nullptr || motion == nullptr || motion->handled != 0)
        return;
    if (m_IsKinematic)
    {
        const Vector3f current = FromKit(m_Actor->getGlobalPose().p);
        SetPosition(current + motion->deltaPosition);
        SetRotation(motion->rotation);
    }
    else
    {
        const Quaternionf rotation = FromKit(m_Actor->getGlobalPose().q);
        const Quaternionf inverse = Inverse(rotation);
        const TimeManager* time = GetTimeManagerPtr();
        const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
        // With no time manager or a zero time step the wanted velocity becomes zero, which avoids
        // a division by zero.
        const float inverseDelta = delta > 0.0f ? 1.0f / delta : 0.0f;
        const Vector3f wanted = RotateVectorByQuat(inverse, motion->deltaPosition * inverseDelta);
        const Vector3f current = RotateVectorByQuat(inverse, GetVelocity());
        const float w = motion->gravityWeight;
        // Blended in the body's own space: X and Z come from the animation, and Y is mixed by the
        // gravity weight. With weight 0.25, a current Y of -4 and a wanted Y of 2, the result is
        // -1 + 1.5 = 0.5. Weight 1 keeps the current vertical speed entirely.
        const Vector3f local(wanted.x, w * current.y + (1.0f - w) * wanted.y, wanted.z);
        if (m_UseGravity)
        {
            if (const PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(manager->GetGravity() * -(1.0f - w), 0);
        }
        // Turned back to world space first, since SetVelocity expects world axes and zeroes the
        // frozen ones.
        SetVelocity(RotateVectorByQuat(rotation, local));
        MoveRotation(motion->rotation);
    }
    motion->handled = 1;
}

void Rigidbody::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // A parked actor kept every setting made while it was switched off.
    const bool hadActor = m_Actor != nullptr && !m_Parked;
    // Create builds the actor, or brings a parked one back, and collects the colliders below. An
    // inactive object gets no actor here.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create(true);
    // Settings read into a body that already has its actor (not a load from a file, which makes
    // the actor afresh) reach the kit through the setters.
    if ((mode & 1) == 0 && hadActor && m_Actor != nullptr)
    {
        // The members already hold the new values, so a setter that compared against them would
        // see no change. This one compares with the kit's flag, and the collision mode and
        // detection setters compare with the m_Applied members.
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        m_Actor->setGravityDisabled(!m_UseGravity);
        // Written to the actor directly because SetConstraints returns early when its argument
        // equals m_Constraints, which is the case here.
        m_Actor->setRigidDynamicLockFlags(LockFlags(m_Constraints));
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        UpdateLists();
    }
}

// Trigger pairs are dropped first, while the body still has its actor and colliders. Then the
// actor is parked if possible, which spares rebuilding its shapes on the next activation, or
// released.
void Rigidbody::Deactivate(int32_t mode)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfRigidbody(*this);
    if (CanPark())
        Park();
    else
        ReleaseActor();
    Super::Deactivate(mode);
}

// Only a kinematic body in a scene whose shapes are all triggers may be parked; one without shapes
// qualifies too. The early return answers m_Parked, so an already parked body gives true and
// Deactivate does not release its actor.
bool Rigidbody::CanPark() const
{
    if (m_Actor == nullptr || m_Parked || !m_IsKinematic || m_Actor->getScene() == nullptr)
        return m_Parked;
    const uint32_t count = m_Actor->getNbShapes();
    for (uint32_t i = 0; i < count; ++i)
    {
        physkit::Shape* shape = nullptr;
        m_Actor->getShapes(&shape, 1, i);
        if (shape == nullptr || (shape->getFlags() & physkit::eTRIGGER_SHAPE) == 0)
            return false;
    }
    return true;
}

// Switches the actor off but keeps it, its shapes and its settings. The nodes leave the manager's
// lists, so walks over those lists no longer meet this body.
void Rigidbody::Park()
{
    if (m_Actor == nullptr || m_Parked)
        return;
    m_Actor->setSimulationDisabled(true);
    m_DepthNode.Unlink();
    m_InterpolationNode.node.Unlink();
    m_Parked = true;
}

void Rigidbody::Unpark()
{
    if (m_Actor == nullptr || !m_Parked)
        return;
    m_Parked = false;
    if (GetGameObjectPtr() != nullptr)
    {
        const Transform* transform = GetGameObject().GetTransform();
        // The transform may have moved while the actor was off and messages were ignored. The pose
        // is set before simulation is switched on, so the actor does not take part at its old
        // place.
        m_Actor->setGlobalPose(ToKitTransform(transform->GetPosition(), transform->GetRotation()), false);
    }
    m_Actor->setSimulationDisabled(false);
    UpdateLists();
    // Moves and layer changes made while parked reach the colliders' shapes now.
    const dynamic_array<int32_t> colliders = AttachedColliders(*m_Actor);
    for (int32_t id : colliders)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            collider->RefreshAfterPark();
    }
}

void Rigidbody::CleanupBeforeDestroy()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfRigidbody(*this);
    // Released before the base class cleans up, because handing the colliders back still uses this
    // component and its ids.
    ReleaseActor();
    m_Dependants.Clear();
    Super::CleanupBeforeDestroy();
}

void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    // The manager is told only when stay messages are concerned. The colliders refresh their
    // request bits on any change of the mask.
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

// Brings the body into the scene. An existing actor is only put back into the scene and unparked;
// otherwise a new one is built, configured, added and given its colliders. Without an SDK, scene
// or game object nothing happens, and a later call may try again.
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
        if (m_Parked && GetGameObject().IsActive())
            Unpark();
        return;
    }
    Transform* transform = GetGameObject().GetTransform();
    m_Actor = sdk->createRigidDynamic(ToKitTransform(transform->GetPosition(), transform->GetRotation()));
    if (m_Actor == nullptr)
        return;
    // The way back from a kit actor to its body.
    m_Actor->userData = this;
    m_Actor->setGravityDisabled(!m_UseGravity);
    m_Actor->setRigidBodyFlag(physkit::eKINEMATIC, m_IsKinematic);
    m_Actor->setRigidDynamicLockFlags(LockFlags(m_Constraints));
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    // Records what the new actor starts with, so that the setters can tell a real change from a
    // repeated value.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
    // A script's mass distribution survives the actor it was set on.
    if (m_Kept.valid)
    {
        if (!m_ImplicitCenterOfMass || !m_ImplicitTensor)
        {
            // The centre-of-mass pose holds two settings: its position is the centre, and its
            // rotation belongs to the inertia tensor. Each half is restored only if it was set
            // explicitly; the other keeps the actor's value.
            physkit::Transform centre = m_Actor->getCMassLocalPose();
            if (!m_ImplicitCenterOfMass)
                centre.p = m_Kept.centre.p;
            if (!m_ImplicitTensor)
                centre.q = m_Kept.centre.q;
            m_Actor->setCMassLocalPose(centre);
        }
        if (!m_ImplicitTensor)
            m_Actor->setMassSpaceInertiaTensor(m_Kept.tensor);
    }
    // Settings made by script or saved by ReleaseActor take priority over the manager's defaults.
    if (m_KeptSolver.custom)
        ApplySolverSettings(m_KeptSolver);
    else if (const PhysicsManager* manager = GetPhysicsManagerPtr())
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
            // Passes over colliders that are gone, that belong to a different body such as a
            // nested one, or that already sit on this one.
            if (collider == nullptr || collider->FindNewAttachedRigidbody(nullptr) != this ||
                collider->GetAttachedRigidbody() == this)
                continue;
            // A collider with a shape must have it rebuilt to change actors. One without a shape
            // is created only if it is enabled.
            if (collider->GetShape() != nullptr)
                collider->Recreate();
            else
                collider->CreateIfEnabled();
        }
    }
    // Has to follow the attaching, since the automatic centre and inertia are computed from the
    // shapes on the actor.
    UpdateMassDistribution();
    if (m_Kept.valid)
    {
        // The saved state is used once. The velocities come last, after the mass is settled, and
        // go through the setters, so axes frozen in the meantime get none.
        m_Kept.valid = false;
        SetVelocity(m_Kept.velocity);
        SetAngularVelocity(m_Kept.angularVelocity);
    }
}

// Saves what the next Create needs, detaches the colliders, destroys the actor and lets the
// colliders find a new home. The order matters: the state is read while the actor lives, and the
// shapes are cleaned up before it is released.
void Rigidbody::ReleaseActor()
{
    if (m_Actor == nullptr)
        return;
    m_Parked = false;
    m_Kept.valid = true;
    m_Kept.centre = m_Actor->getCMassLocalPose();
    m_Kept.tensor = m_Actor->getMassSpaceInertiaTensor();
    m_Kept.velocity = GetVelocity();
    m_Kept.angularVelocity = GetAngularVelocity();
    m_KeptSolver = CurrentSolverSettings();
    // Marks the saved values as the body's own, so that Create restores them instead of taking the
    // manager's defaults.
    m_KeptSolver.custom = true;
    const dynamic_array<int32_t> colliders = AttachedColliders(*m_Actor);
    for (int32_t id : colliders)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            collider->Cleanup();
    }
    m_DepthNode.Unlink();
    m_InterpolationNode.node.Unlink();
    // The member is cleared before the release, so code reached from here on sees a body without
    // an actor and not a dangling pointer.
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
    // The depth is that of the transform in its hierarchy, so this has to run again after a change
    // of parent.
    m_Depth = int32_t(::GetDepth(*GetGameObject().GetTransform()));
    manager->AddRigidbodyToDepthList(m_Depth, m_DepthNode);
    if (m_Interpolate != kRigidbodyInterpolateNone)
        manager->GetInterpolationList().PushFront(m_InterpolationNode.node);
    else
        m_InterpolationNode.node.Unlink();
}

// Recomputes whatever of the mass frame is still automatic. Explicit parts, marked by
// m_ImplicitCenterOfMass and m_ImplicitTensor being false, are kept.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // A kinematic body takes only the mass. SetIsKinematic calls this method again when the body
    // turns dynamic, and the rest is worked out then.
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_ImplicitTensor && !m_ImplicitCenterOfMass)
        return;
    // Read before anything is changed, because the inertia update below overwrites the values an
    // explicit tensor has to get back.
    const physkit::Transform oldCentre = m_Actor->getCMassLocalPose();
    const physkit::Vec3 oldTensor = m_Actor->getMassSpaceInertiaTensor();
    physkit::Vec3 solidCentre;
    if (SolidShapesCentre(*m_Actor, solidCentre))
    {
        // The centre goes in before the inertia update, so that the tensor is computed with the
        // new centre in place.
        if (m_ImplicitCenterOfMass)
            m_Actor->setCMassLocalPose(physkit::Transform(solidCentre, oldCentre.q));
        m_Actor->setMassAndUpdateInertia(m_Mass);
        // The update has replaced the tensor and may have turned its frame. Both are put back
        // together, as a tensor only makes sense with its own rotation.
        if (!m_ImplicitTensor)
        {
            physkit::Transform centre = m_Actor->getCMassLocalPose();
            centre.q = oldCentre.q;
            m_Actor->setCMassLocalPose(centre);
            m_Actor->setMassSpaceInertiaTensor(oldTensor);
        }
        return;
    }
    // No solid shape (none, or only triggers).
    if (m_ImplicitCenterOfMass)
        m_Actor->setCMassLocalPose(physkit::Transform(physkit::Vec3(0.0f, 0.0f, 0.0f), oldCentre.q));
    // Without solid shapes there is nothing to derive inertia from, so a unit tensor stands in and
    // the body can still turn.
    if (m_ImplicitTensor)
    {
        m_Actor->setMass(m_Mass);
        m_Actor->setMassSpaceInertiaTensor(physkit::Vec3(1.0f, 1.0f, 1.0f));
    }
}

void Rigidbody::SetMass(float mass)
{
    // Kept within [1e-7, 1e9]; zero, negative and NaN masses become the smallest.
    m_Mass = mass > 1e-7f ? std::min(mass, 1e9f) : 1e-7f;
    if (m_Actor == nullptr)
        return;
    // An automatic tensor depends on the mass and is recomputed with it. An explicit one stays as
    // it is, and just the mass is written.
    if (m_ImplicitTensor)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::WakeUp()
{
    // Kinematic bodies and actors outside a scene are passed over before their sleep state is
    // asked for.
    if (m_Actor != nullptr && !m_IsKinematic && m_Actor->getScene() != nullptr && m_Actor->isSleeping())
        m_Actor->wakeUp();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    // Gravity coming back must move a body that fell asleep without it.
    const bool turnedOn = useGravity && !m_UseGravity;
    m_UseGravity = useGravity;
    if (m_Actor == nullptr)
        return;
    // Gravity is enabled before the wake-up, so a woken body has a force acting on it.
    m_Actor->setGravityDisabled(!useGravity);
    if (turnedOn)
        WakeUp();
}

// Switches the body between dynamic and kinematic. The kit's flag decides whether there is
// anything to do, so a load that has already written the member still takes effect.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr)
        return;
    const bool current = (m_Actor->getRigidBodyFlags() & physkit::eKINEMATIC) != 0;
    if (current == kinematic)
        return;
    // The dependants, by instance id: rebuilding one relinks its node.
    dynamic_array<int32_t> dependants(kMemTempAlloc);
    m_Dependants.ForEach(
        [&](OwnerListNode<Collider>& node)
        {
            if (node.owner != nullptr)
                dependants.push_back(node.owner->GetInstanceID());
        });
    const bool inScene = m_Actor->getScene() != nullptr;
    auto rebuildDependants = [&dependants]()
    {
        for (int32_t id : dependants)
        {
            if (Collider* collider = LiveObjectOfID<Collider>(id))
                collider->ForceRecreate();
        }
    };
    // Dependent colliders are rebuilt while the actor is flagged kinematic in both directions:
    // before the flag is cleared here, and after it is set further down. Moving either rebuild
    // across the flag change would have them created on a dynamic actor.
    if (!kinematic && inScene && !dependants.empty())
        rebuildDependants();
    // A rebuild runs collider code that may release this actor, so the pointer is tested again
    // after each one.
    if (m_Actor == nullptr)
        return;
    m_Actor->setRigidBodyFlag(physkit::eKINEMATIC, kinematic);
    if (kinematic && inScene && !dependants.empty())
        rebuildDependants();
    if (m_Actor == nullptr)
        return;
    UpdateLists();
    UpdateMassDistribution();
    // The member takes over what the actor reports, so the two agree afterwards even if the kit
    // did not accept the change.
    m_IsKinematic = (m_Actor->getRigidBodyFlags() & physkit::eKINEMATIC) != 0;
    m_StateFlags &= ~1u;
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetInterpolation(int32_t interpolation)
{
    m_Interpolate = uint8_t(interpolation);
    UpdateLists();
}

// Compares old and new bits to see whether an axis was freed. Going from 112 to 48 leaves 64, so
// the body is woken; going from 48 to 112 leaves 0 and it may sleep on.
void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // Freeing an axis lets a sleeping body move again; freezing one does not wake it.
    const bool freed = (m_Constraints & ~constraints) != 0;
    m_Constraints = constraints;
    if (m_Actor == nullptr)
        return;
    if (freed)
        WakeUp();
    m_Actor->setRigidDynamicLockFlags(LockFlags(constraints));
    UpdateMassDistribution();
}

void Rigidbody::RecreateAttachedColliders()
{
    if (m_Actor == nullptr)
        return;
    const dynamic_array<int32_t> colliders = AttachedColliders(*m_Actor);
    for (int32_t id : colliders)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            collider->Recreate();
    }
}

// Compared with the applied mode and not with the member, which loading writes directly. The
// attached colliders are rebuilt on a change; without an actor there are none, and Create records
// the mode afresh.
void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    m_CollisionDetection = mode;
    if (mode == m_AppliedCollisionDetection)
        return;
    m_AppliedCollisionDetection = mode;
    RecreateAttachedColliders();
}

// Follows the same applied-value pattern as the collision mode, but flips a switch on each
// collider instead of rebuilding it.
void Rigidbody::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (detect == m_AppliedDetectCollisions)
        return;
    m_AppliedDetectCollisions = detect;
    if (m_Actor == nullptr)
        return;
    const dynamic_array<int32_t> colliders = AttachedColliders(*m_Actor);
    for (int32_t id : colliders)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            collider->SetCollisionsDisabled(!detect);
    }
}

// Gives the settings in force. With an actor they are read from it. Without one they come from
// m_KeptSolver, and if nothing was set there, the iteration counts and sleep threshold are
// replaced by the manager's defaults.
Rigidbody::SolverSettings Rigidbody::CurrentSolverSettings() const
{
    if (m_Actor == nullptr)
    {
        SolverSettings settings = m_KeptSolver;
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (!settings.custom && manager != nullptr)
        {
            settings.positionIterations = uint32_t(manager->GetDefaultSolverIterations());
            settings.velocityIterations = uint32_t(manager->GetDefaultSolverVelocityIterations());
            settings.sleepThreshold = manager->GetSleepThreshold();
        }
        return settings;
    }
    SolverSettings settings;
    m_Actor->getSolverIterationCounts(settings.positionIterations, settings.velocityIterations);
    settings.sleepThreshold = m_Actor->getSleepThreshold();
    settings.maxAngularVelocity = m_Actor->getMaxAngularVelocity();
    settings.custom = true;
    return settings;
}

// The setters below read the current settings, change one value and pass the whole set back here.
// Without an actor the set is kept and marked custom, so changing a single value also fixes the
// others as they are at that moment.
void Rigidbody::ApplySolverSettings(const SolverSettings& settings)
{
    SolverSettings applied = settings;
    applied.custom = true;
    applied.positionIterations = std::clamp<uint32_t>(settings.positionIterations, 1u, 255u);
    applied.velocityIterations = std::clamp<uint32_t>(settings.velocityIterations, 1u, 255u);
    if (m_Actor == nullptr)
    {
        m_KeptSolver = applied;
        return;
    }
    m_Actor->setSolverIterationCounts(applied.positionIterations, applied.velocityIterations);
    m_Actor->setSleepThreshold(applied.sleepThreshold);
    m_Actor->setMaxAngularVelocity(applied.maxAngularVelocity);
}

int32_t Rigidbody::GetSolverIterations() const
{
    return int32_t(CurrentSolverSettings().positionIterations);
}

void Rigidbody::SetSolverIterations(int32_t iterations)
{
    SolverSettings settings = CurrentSolverSettings();
    // Clamped while still signed. If -1 were converted first it would become 4294967295 and end up
    // as 255 instead of 1.
    settings.positionIterations = uint32_t(std::clamp(iterations, 1, 255));
    ApplySolverSettings(settings);
}

int32_t Rigidbody::GetSolverVelocityIterations() const
{
    return int32_t(CurrentSolverSettings().velocityIterations);
}

void Rigidbody::SetSolverVelocityIterations(int32_t iterations)
{
    SolverSettings settings = CurrentSolverSettings();
    settings.velocityIterations = uint32_t(std::clamp(iterations, 1, 255));
    ApplySolverSettings(settings);
}

float Rigidbody::GetSleepThreshold() const
{
    return CurrentSolverSettings().sleepThreshold;
}

void Rigidbody::SetSleepThreshold(float threshold)
{
    // NaN is ignored and leaves the old threshold in place, while a negative value becomes 0.
    // SetMaxAngularVelocity treats its argument the same way.
    if (std::isnan(threshold))
        return;
    SolverSettings settings = CurrentSolverSettings();
    settings.sleepThreshold = std::max(threshold, 0.0f);
    ApplySolverSettings(settings);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return CurrentSolverSettings().maxAngularVelocity;
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (std::isnan(velocity))
        return;
    SolverSettings settings = CurrentSolverSettings();
    settings.maxAngularVelocity = std::max(velocity, 0.0f);
    ApplySolverSettings(settings);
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

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    // Frozen rotation axes (bits 16, 32, 64 for X, Y, Z) get no angular velocity.
    const physkit::Vec3 w((m_Constraints & 16) != 0 ? 0.0f : velocity.x,
                          (m_Constraints & 32) != 0 ? 0.0f : velocity.y,
                          (m_Constraints & 64) != 0 ? 0.0f : velocity.z);
    m_Actor->setAngularVelocity(w, true);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    // Written as a negated test so that NaN fails too. One bad component rejects the whole tensor,
    // and the body keeps its previous one.
    if (!(tensor.x > kMinimumInertia && tensor.y > kMinimumInertia && tensor.z > kMinimumInertia))
    {
        LogMessage(kInertiaTensorMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
        return;
    }
    m_ImplicitTensor = false;
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(physkit::Vec3(tensor.x, tensor.y, tensor.z));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    // The rotation shares its flag with the tensor, so setting it alone also ends the automatic
    // tensor.
    m_ImplicitTensor = false;
    if (m_Actor == nullptr)
        return;
    physkit::Transform centre = m_Actor->getCMassLocalPose();
    centre.q = ToKit(rotation);
    m_Actor->setCMassLocalPose(centre);
}

void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    // Cleared before the update at the end, which would otherwise replace the given centre with
    // the computed one. If the tensor is still automatic, that update recomputes it for the new
    // centre.
    m_ImplicitCenterOfMass = false;
    if (m_Actor == nullptr)
        return;
    physkit::Transform pose = m_Actor->getCMassLocalPose();
    pose.p = physkit::Vec3(centre.x, centre.y, centre.z);
    m_Actor->setCMassLocalPose(pose);
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getCMassLocalPose().p) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Mode 1 is an impulse, 2 an impulse scaled by mass, 5 a force scaled by mass, and anything else a
// plain force. With mass 2 and mode 2, a value of 3 becomes an impulse of 6 and so changes the
// speed by 3. Kinematic bodies and zero vectors are ignored.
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

// Accepts lengths within 0.01 of 1: 0.995 passes, while 1.02 and the zero quaternion fail.
bool Rigidbody::IsUnitRotation(const Quaternionf& q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    return std::fabs(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) - 1.0f) < 0.01f;
}

// Places the body at once. A null argument leaves that half of the pose alone. The caller must
// have checked that there is an actor.
void Rigidbody::SetPose(const physkit::Vec3* position, const physkit::Quat* rotation)
{
    physkit::Transform pose = m_Actor->getGlobalPose();
    if (position != nullptr)
        pose.p = *position;
    if (rotation != nullptr)
        pose.q = *rotation;
    if (m_IsKinematic)
    {
        // A kinematic body also moves its target, so the step does not pull it back.
        if (m_Actor->getScene() != nullptr)
        {
            // Filled with the current pose first, so that the half not being set has a sensible
            // value even if the actor has no target yet.
            physkit::Transform target = m_Actor->getGlobalPose();
            m_Actor->getKinematicTarget(target);
            if (position != nullptr)
                target.p = pose.p;
            if (rotation != nullptr)
                target.q = pose.q;
            SetKinematicTargetPose(target);
        }
        m_StateFlags &= ~1u;
    }
    else
        m_InterpolationNode.skipInterpolation = true;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    const physkit::Vec3 p(position.x, position.y, position.z);
    SetPose(&p, nullptr);
}

Vector3f Rigidbody::GetPosition() const
{
    // A parked actor does not follow the transform, so its pose may be out of date and the
    // transform is read instead. GetRotation does the same.
    if (m_Actor != nullptr && !m_Parked)
        return FromKit(m_Actor->getGlobalPose().p);
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor != nullptr && !m_Parked)
        return FromKit(m_Actor->getGlobalPose().q);
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!IsUnitRotation(rotation))
    {
        LogMessage(kRotationUnitLengthMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    const physkit::Quat q = ToKit(rotation);
    SetPose(nullptr, &q);
}

// For a kinematic body this sets only the target and leaves the current pose, where SetRotation
// changes both. A dynamic body is turned at once, but unlike SetRotation it does not ask for
// interpolation to be skipped.
void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!IsUnitRotation(rotation))
    {
        LogMessage(kRotationUnitLengthMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   GetInstanceID());
        return;
    }
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        physkit::Transform target = m_Actor->getGlobalPose();
        m_Actor->getKinematicTarget(target);
        target.q = ToKit(rotation);
        SetKinematicTargetPose(target);
        m_StateFlags &= ~1u;
        return;
    }
    physkit::Transform pose = m_Actor->getGlobalPose();
    pose.q = ToKit(rotation);
    m_Actor->setGlobalPose(pose, true);
}

// Without an actor the defaults go straight into the members. With one they go through the
// setters, so that the actor changes along with them.
void Rigidbody::Reset()
{
    Super::Reset();
    // Written directly in both cases; with an actor, the UpdateLists call at the end takes the
    // body off the interpolation list.
    m_Interpolate = kRigidbodyInterpolateNone;
    if (m_Actor == nullptr)
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = 0;
        m_DetectCollisions = true;
        return;
    }
    SetMass(1.0f);
    SetAngularDrag(0.05f);
    SetDrag(0.0f);
    SetConstraints(0);
    SetIsKinematic(false);
    SetUseGravity(true);
    SetCollisionDetectionMode(0);
    UpdateLists();
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Raises a loaded mass to the lower bound that SetMass uses, since reading writes the member
    // without passing through the setter.
    m_Mass = std::max(m_Mass, 1e-7f);
}

// Names and order define the stored layout, so a change to them needs a new version and a
// conversion like the one below.
template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Pads after the single-byte fields, so that the integers that follow start aligned.
    transfer.Align();
    bool readOldForm = false;
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // The first form kept one switch that froze every rotation axis.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool freezeRotation = false;
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            // 112 is 16 + 32 + 64, the three rotation bits, so an old frozen body keeps its
            // behaviour. If the property was not in the data, the constraints are left as they
            // were.
            if (transfer.DidReadLastProperty())
                m_Constraints = freezeRotation ? 112 : 0;
            readOldForm = true;
        }
    }
    // Skipped for old data, which has the switch instead of this field; the value converted above
    // stays.
    if (!readOldForm)
        transfer.Transfer(m_Constraints, "m_Constraints");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void RegisterClass_Rigidbody()
{
    RegisterObjectClass<Rigidbody>(Rigidbody::kPersistentTypeID,
                                   {&Rigidbody::InitializeClass, nullptr, nullptr});
}
