/*
 * Keeps one physics shape in step with a component's settings, layer, messages and transform. A
 * derived kind's Create builds a geometry and hands it to CreateShapeAndActor, which puts the
 * shape on the nearest active rigid body's actor or on a new static one; Cleanup undoes this.
 * m_Shape is the state the rest hangs on: while it is null the setters only store their values and
 * the update methods return. Transform messages move, rescale or recreate the shape, except on a
 * parked body, where changes gather as mask bits until RefreshAfterPark. Ignore relations live in
 * sorted id sets, with a file-wide count of the non-empty ones.
 */
#include "Runtime/Physics/Collider.h"
#include <algorithm>
#include <cmath>
#include <string>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformPath.h"

namespace
{
// Colliders whose ignore set is not empty.
int32_t s_IgnoreSetCount = 0;

// Inserts into or removes from a sorted id set; true when it changed.
bool ChangeSet(dynamic_array<int32_t>& set, int32_t id, bool insert)
{
    // One search gives both the membership test and the insertion point that keeps the set sorted:
    // for id 5 in {3, 7} it stops at 7, so 5 is absent and an insert there yields {3, 5, 7}.
    auto position = std::lower_bound(set.begin(), set.end(), id);
    const bool present = position != set.end() && *position == id;
    // Covers both no-ops, inserting an id that is present and removing one that is absent, so
    // neither a duplicate nor a second count can arise.
    if (insert == present)
        return false;
    const bool wasEmpty = set.empty();
    if (insert)
        set.insert(position, id);
    else
        set.erase(position);
    // The count moves only when a set starts or stops being empty: {} to {5} adds one, {5} to {5,
    // 9} changes nothing, and {5} to {} takes one away.
    if (wasEmpty && !set.empty())
        ++s_IgnoreSetCount;
    else if (!wasEmpty && set.empty())
        --s_IgnoreSetCount;
    return true;
}
} // namespace

physkit::Transform ToKitTransform(const Vector3f& position, const Quaternionf& rotation)
{
    return physkit::Transform(physkit::Vec3(position.x, position.y, position.z),
                              physkit::Quat(rotation.x, rotation.y, rotation.z, rotation.w));
}

Vector3f FromKit(const physkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Quaternionf FromKit(const physkit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

Collider::Collider(MemLabelId label, ObjectCreationMode mode)
    : Vexel::Component(label, mode), m_IgnoredColliders(kMemPhysics)
{
    // Read once at construction and given to the kit by CreateShape; without a manager the member
    // keeps its initial 0.0.
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

bool Collider::AnyIgnoreSets()
{
    return s_IgnoreSetCount > 0;
}

void Collider::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnTransformChanged,
                                    &MessageMemberCallback<Collider, &Collider::OnTransformChangedMessage>,
                                    kOnTransformChanged.parameterType);
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnLayersChanged,
                                    &MessageMemberCallback<Collider, &Collider::OnLayersChangedMessage>,
                                    nullptr);
    handler.RegisterMessageCallback(*GetTypeStatic(), kForceRecreateCollider,
                                    &MessageMemberCallback<Collider, &Collider::OnForceRecreateMessage>,
                                    kForceRecreateCollider.parameterType);
    s_IgnoreSetCount = 0;
}

void Collider::CleanupClass()
{
    s_IgnoreSetCount = 0;
}

void Collider::OnTransformChangedMessage(MessageData& data)
{
    // While the manager has these messages switched off the change is dropped here, before
    // TransformChanged, so it is not recorded in m_ParkedChanges either.
    if (PhysicsManager::GetColliderTransformMessagesEnabled())
        TransformChanged(uint32_t(data.GetData<int32_t>()));
}

void Collider::OnLayersChangedMessage(MessageData&)
{
    UpdateLayerFilter();
}

void Collider::OnForceRecreateMessage(MessageData&)
{
    ForceRecreate();
}

Transform& Collider::GetTransformRef() const
{
    // Needs a game object with a transform, since neither is checked; a caller that may run
    // without one has to test first, as GetBounds does.
    return *GetGameObject().GetTransform();
}

// Falls back to a scale of one when there is no game object or transform, which leaves a geometry
// at its unscaled size.
Vector3f Collider::GetLossyScale() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

// --- Life ----------------------------------------------------------------------------------------

void Collider::CleanupBeforeDestroy()
{
    // A copy: every member drops this collider from its set, and this set empties on the way.
    dynamic_array<int32_t> members(m_IgnoredColliders, kMemTempAlloc);
    for (int32_t id : members)
    {
        // An id that resolves to no collider is skipped and so stays in this set; the loop below
        // takes it out.
        if (Collider* other = LiveObjectOfID<Collider>(id))
            other->SetIgnoreCollision(*this, false);
    }
    // Emptied through ChangeSet and not by a plain clear, because only ChangeSet lowers
    // s_IgnoreSetCount when the last id goes.
    while (!m_IgnoredColliders.empty())
        ChangeSet(m_IgnoredColliders, m_IgnoredColliders.back(), false);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfCollider(*this);
    Cleanup();
    Super::CleanupBeforeDestroy();
}

void Collider::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !GetEnabled())
    {
        // A collider that is disabled or on an inactive object holds no shape, whatever kind of
        // awakening this is.
        Cleanup();
        return;
    }
    // Has to be read before the next line clears m_KeptOverPark, which it tests.
    const bool wakesFromPark = WakesFromPark(mode);
    m_KeptOverPark = false;
    if (m_Shape != nullptr)
    {
        // A shape kept on a parked body whose game object stays off (the collider was moved out
        // from under it) goes; the one below makes the shape where the collider is now.
        const Rigidbody* body = GetAttachedRigidbody();
        if (body != nullptr && body->IsParked() &&
            (body->GetGameObjectPtr() == nullptr || !body->GetGameObject().IsActive()))
            Cleanup();
        else if (wakesFromPark)
            return;
        else
        {
            // The members may have been loaded anew behind the shape's back; passing them through
            // their own setters brings the existing shape up to date without making it again.
            SetMaterial(m_Material);
            SetIsTrigger(GetIsTrigger());
        }
    }
    // Makes a shape only if none is left, so it acts after the Cleanup above or on a first
    // awakening and passes over a shape that was merely refreshed.
    CreateIfEnabled();
    UpdateRigidbodyMass();
}

namespace
{
// Whether the collider's shape stays on its body over this deactivation: the body is parked, or
// is switched off in the same pass (its game object no longer active) and parks then.
bool KeepsShapeOnParkedBody(const Rigidbody* body)
{
    // No body also means no shape or a shape on a static actor; there is nothing to park with, so
    // Deactivate cleans up.
    if (body == nullptr)
        return false;
    if (body->IsParked())
        return true;
    // The body may be deactivated after its colliders, so IsParked can still be false here; an
    // inactive game object together with CanPark tells that it will follow.
    return body->GetGameObjectPtr() != nullptr && !body->GetGameObject().IsActive() && body->CanPark();
}
} // namespace

void Collider::Deactivate(int32_t mode)
{
    // Trigger pairs are dropped even when the shape itself stays on a parked body.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfCollider(*this);
    if (!KeepsShapeOnParkedBody(GetAttachedRigidbody()))
        Cleanup();
    else
        m_KeptOverPark = true;
    Super::Deactivate(mode);
}

// Settles what changed while the body was parked, from the largest consequence to the smallest:
// give up the shape, make it again on another body, rescale it, or only move it.
void Collider::RefreshAfterPark()
{
    if (m_Shape == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !GetEnabled())
    {
        Cleanup();
        return;
    }
    // Taken and cleared together, so the same changes are not applied again after the next park.
    const uint32_t changes = m_ParkedChanges;
    m_ParkedChanges = 0;
    Rigidbody* body = GetAttachedRigidbody();
    // A parent change matters only if it leads to a different body. Recreating then needs no
    // further step, because creation reads the current transform and settings.
    if ((changes & 0x40) != 0 && body != FindNewAttachedRigidbody(nullptr))
    {
        Recreate();
        return;
    }
    if ((changes & 8) != 0)
        ScaleChanged();
    // On the body's own game object only a scale change or the collider's own placement (its
    // centre, say) moves the shape relative to the body; below it any move of the transforms may.
    const bool own = body != nullptr && body->GetGameObjectPtr() == GetGameObjectPtr();
    // On the body's own object the mask is 0x80000008, so a plain move (mask 1) gives 0 and the
    // pose is left alone. On a child it is 0x8000004B, which adds position 1, rotation 2 and
    // parent 0x40, so the same move recomputes the pose.
    const uint32_t moving = kColliderOwnTransformChange | (own ? 8u : 0x4Bu);
    physkit::Transform pose;
    // If the pose is not finite the call has logged it and the shape keeps the local pose it had.
    if (body != nullptr && (changes & moving) != 0 && ComputePoseRelativeToRigidbody(*body, pose))
        SetShapeLocalPose(pose);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    // Stored before the calls below, because CreateIfEnabled reads it through GetEnabled: after
    // disabling it makes nothing, after enabling it makes the shape if the game object is active.
    m_Enabled = enabled ? 1 : 0;
    if (!enabled)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->ForgetTriggerPairsOfCollider(*this);
    }
    Cleanup();
    CreateIfEnabled();
}

// Does nothing without a shape, so it can be called repeatedly. It also discards pending parked
// changes, which concern only the shape being given up.
void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // The member is cleared before the kit frees the shape, so the collider does not keep a
    // pointer to a freed one.
    physkit::Shape* shape = m_Shape;
    m_Shape = nullptr;
    m_ParkedChanges = 0;
    m_KeptOverPark = false;
    physkit::RigidActor* actor = shape->getActor();
    // A dynamic actor with user data belongs to a Rigidbody and may carry other colliders' shapes,
    // so only this shape is detached. Otherwise the actor was made for this collider alone and
    // goes together with its shape.
    if (actor->isRigidDynamic() && actor->userData != nullptr)
        actor->detachShape(*shape, true);
    else
        actor->release();
}

// Replaces an existing shape only; a collider without one stays without one, which is why no test
// for active or enabled is made.
void Collider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreateIfEnabled()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (m_Shape != nullptr || gameObject == nullptr)
        return;
    if (gameObject->IsActive() && GetEnabled())
        Create(nullptr);
}

// Unlike CreateIfEnabled this does not stop at an existing shape; it relies on each Create
// override cleaning up the old one first.
void Collider::ForceRecreate()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive() && GetEnabled())
        Create(nullptr);
}

// The ignored body is passed over in the search for an owner, so the shape lands on the next
// active body further up or, without one, on a static actor.
void Collider::CreateWithRigidbody(const Rigidbody* ignoreRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (m_Shape != nullptr || gameObject == nullptr)
        return;
    if (gameObject->IsActive() && GetEnabled())
        Create(ignoreRigidbody);
}

// --- Creation ------------------------------------------------------------------------------------

Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // Starts at the collider's own transform and climbs to the root. With an ignored body on the
    // parent and another active one on the grandparent, the grandparent's is returned.
    for (const Transform* transform = gameObject->GetTransform(); transform != nullptr;
         transform = transform->GetParent())
    {
        const GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        Rigidbody* body = owner->QueryComponent<Rigidbody>();
        // An inactive owner does not end the search; an active body above it can still take the
        // collider.
        if (body != nullptr && body != ignore && owner->IsActive())
            return body;
    }
    return nullptr;
}

physkit::Material* Collider::ResolveMaterial() const
{
    return GetDefaultPhysicsMaterial();
}

uint32_t Collider::RequestBits(uint32_t ownMask) const
{
    uint32_t mask = ownMask;
    // The body is found through m_Shape, so before the shape is set only the collider's own mask
    // counts.
    if (Rigidbody* body = GetAttachedRigidbody())
    {
        if (body->GetGameObjectPtr() != nullptr)
            mask |= body->GetGameObject().GetSupportedMessages();
    }
    // Stay is tested first and wins when both kinds are supported; just one of the two request
    // values is returned.
    if ((mask & kSupportsCollisionStay) != 0)
        return kCollisionStayRequest;
    if ((mask & kSupportsCollisionEnterExit) != 0)
        return kCollisionEnterExitRequest;
    return 0;
}

// Changes only the simulation, trigger and scene query bits and hands back the rest of the given
// flags, such as visualization, as they came.
uint8_t Collider::ComputeShapeFlags(uint8_t flags, physkit::GeometryType type,
                                    const physkit::RigidActor& actor) const
{
    // Simulation and trigger exclude each other: each branch clears the one before or after
    // setting the other, so no result carries both.
    if (GetIsTrigger())
    {
        flags &= uint8_t(~physkit::eSIMULATION_SHAPE);
        flags |= physkit::eTRIGGER_SHAPE | physkit::eSCENE_QUERY_SHAPE;
        return flags;
    }
    flags |= physkit::eSIMULATION_SHAPE;
    const bool meshLike =
        type == physkit::GeometryType::eTRIANGLEMESH || type == physkit::GeometryType::eHEIGHTFIELD;
    // A triangle mesh or height field on a non-kinematic dynamic actor takes no part in the
    // simulation but still answers scene queries. On a static or kinematic actor it keeps the
    // simulation flag. The answer depends on the kinematic flag at the time of the call.
    if (actor.isRigidDynamic() && meshLike &&
        (static_cast<const physkit::RigidDynamic&>(actor).getRigidBodyFlags() & physkit::eKINEMATIC) == 0)
        flags &= uint8_t(~physkit::eSIMULATION_SHAPE);
    flags &= uint8_t(~physkit::eTRIGGER_SHAPE);
    flags |= physkit::eSCENE_QUERY_SHAPE;
    return flags;
}

void Collider::CreateShape(const physkit::Geometry& geometry, physkit::RigidActor& actor,
                           int32_t collisionDetectionMode, bool collisionsDisabled,
                           const physkit::Transform& localPose)
{
    physkit::Material* material = ResolveMaterial();
    // The shape is made with its final flags: a trigger joins the world once, as a trigger,
    // without first entering it as a solid part of the actor's body.
    const uint8_t flags = ComputeShapeFlags(
        physkit::eSIMULATION_SHAPE | physkit::eSCENE_QUERY_SHAPE | physkit::eVISUALIZATION, geometry.getType(),
        actor);
    physkit::Shape* shape = actor.createShape(geometry, &material, 1, flags, localPose);
    // Failure is reported only by m_Shape staying null, which CreateShapeAndActor checks after the
    // call.
    if (shape == nullptr)
        return;
    // Set before the filter data is built: RequestBits finds the rigid body through m_Shape, and
    // SetCollisionsDisabled returns at once without it.
    m_Shape = shape;
    shape->userData = this;
    const uint32_t layer = GetGameObjectPtr() != nullptr ? GetGameObject().GetLayer() & 0xFF : 0;
    const uint32_t ownMask = GetGameObjectPtr() != nullptr ? GetGameObject().GetSupportedMessages() : 0;
    physkit::FilterData simulation;
    // The layer fills bits 0-7 and the request bits lie above them, which is what lets later
    // updates replace one part and keep the other.
    simulation.word0 = layer | RequestBits(ownMask);
    simulation.word1 = uint32_t(GetInstanceID());
    simulation.word2 = actor.isRigidDynamic() ? kBodyKindDynamic : kBodyKindStatic;
    // Mode 1 sets bit 4; mode 2 sets 12, which is 8 and 4, so a test for bit 4 is true for both
    // modes. Other modes leave word2 with the body kind alone.
    if (collisionDetectionMode == 1)
        simulation.word2 |= 4;
    else if (collisionDetectionMode == 2)
        simulation.word2 |= 12;
    physkit::FilterData query;
    query.word0 = simulation.word0;
    query.word1 = simulation.word1;
    shape->setSimulationFilterData(simulation);
    shape->setQueryFilterData(query);
    shape->setRestOffset(0.0f);
    shape->setContactOffset(m_ContactOffset);
    // Comes after the simulation data is set, because it edits the data stored on the shape; set
    // earlier, its bit would be overwritten.
    SetCollisionsDisabled(collisionsDisabled);
}

// On success the shape sits on a rigid body's actor or on a new static actor already in the scene.
// A false return leaves no half-built static actor behind.
bool Collider::CreateShapeAndActor(const physkit::Geometry& geometry, const Rigidbody* ignoreRigidbody)
{
    physkit::Physics* sdk = GetPhysicsSDK();
    physkit::Scene* scene = GetPhysicsScene();
    // Without the kit or a scene the call gives up quietly; only a failed actor is logged.
    if (sdk == nullptr || scene == nullptr)
        return false;
    if (Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody))
    {
        // Asked for before GetActor, since the body may not have its actor yet when a collider is
        // created first.
        body->Create(false);
        physkit::RigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            LogMessage(kCouldNotCreateActorMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                       GetInstanceID());
            return false;
        }
        const int32_t mode = body->GetCollisionDetectionMode();
        // Written on each creation, so it is also cleared for a mode such as 0.
        actor->setRigidBodyFlag(physkit::eENABLE_CCD, mode == 1 || mode == 2);
        // The shape is made at its pose relative to the body, so that a trigger enters the world
        // once, where it lies.
        physkit::Transform pose;
        // The variant without the log is used here, so that a bad pose is reported once, below,
        // and only if a shape was made. Such a shape stays at the identity pose, on the body's
        // origin.
        const bool finite = PoseRelativeToRigidbody(*body, pose);
        CreateShape(geometry, *actor, mode, !body->GetDetectCollisions(), finite ? pose : physkit::Transform());
        if (m_Shape != nullptr)
        {
            if (finite)
                m_Shape->setLocalPose(pose);
            else
                LogNonFinitePose();
        }
        // The set of shapes on the body has changed, so its mass distribution is worked out again.
        body->UpdateMassDistribution();
        return m_Shape != nullptr;
    }
    physkit::RigidStatic* actor = sdk->createRigidStatic(physkit::Transform());
    if (actor == nullptr)
    {
        LogMessage(kCouldNotCreateActorMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   GetInstanceID());
        return false;
    }
    actor->userData = nullptr;
    // The local pose is left at identity, so on a static actor the actor's global pose is the
    // shape's world pose.
    CreateShape(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        // Without m_Shape a later Cleanup could not find this actor, so it has to be released
        // here.
        actor->release();
        return false;
    }
    // The actor is placed before it joins the scene, so it does not appear at the origin first.
    FetchPoseFromTransform();
    scene->addActor(*actor);
    // Runs with the shape set and no body attached, the two conditions the method asks for; this
    // is where the manager learns of a new static collider that wants trigger stay messages.
    SupportedMessagesDidChange(GetGameObjectPtr() != nullptr ? GetGameObject().GetSupportedMessages() : 0);
    return true;
}

// --- Filter data ---------------------------------------------------------------------------------

void Collider::SetCollisionsDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    physkit::FilterData data = m_Shape->getSimulationFilterData();
    // Only this one bit changes; the body kind and collision mode bits in word2 stay.
    data.word2 = disabled ? (data.word2 | kCollisionsDisabledBit) : (data.word2 & ~kCollisionsDisabledBit);
    m_Shape->setSimulationFilterData(data);
}

void Collider::UpdateLayerFilter()
{
    if (m_Shape == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const uint32_t layer = GetGameObject().GetLayer() & 0xFF;
    physkit::FilterData simulation = m_Shape->getSimulationFilterData();
    // Replaces the low byte and keeps the request bits: a word0 of 0x105 with new layer 9 becomes
    // 0x109. The query data is read and edited separately, since its word0 need not equal the
    // simulation's.
    simulation.word0 = (simulation.word0 & ~0xFFu) | layer;
    simulation.word1 = uint32_t(GetInstanceID());
    simulation.word3 = 0;
    m_Shape->setSimulationFilterData(simulation);
    physkit::FilterData query = m_Shape->getQueryFilterData();
    query.word0 = (query.word0 & ~0xFFu) | layer;
    query.word1 = uint32_t(GetInstanceID());
    query.word3 = 0;
    m_Shape->setQueryFilterData(query);
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // On a rigid body this does nothing; RefreshRequestBits works in both cases.
    if (m_Shape == nullptr || GetAttachedRigidbody() != nullptr)
        return;
    if ((mask & kSupportsTriggerStay) != 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->OnColliderMessagesChanged(*this);
    }
    physkit::FilterData data = m_Shape->getSimulationFilterData();
    // Keeps the layer byte and rebuilds the rest from the given mask, so requests no longer
    // supported disappear.
    data.word0 = (data.word0 & 0xFFu) | RequestBits(mask);
    m_Shape->setSimulationFilterData(data);
}

void Collider::RefreshRequestBits()
{
    if (m_Shape == nullptr || GetGameObjectPtr() == nullptr)
        return;
    physkit::FilterData data = m_Shape->getSimulationFilterData();
    data.word0 = (data.word0 & 0xFFu) | RequestBits(GetGameObject().GetSupportedMessages());
    m_Shape->setSimulationFilterData(data);
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

bool Collider::IsIgnoring(int32_t otherInstanceID) const
{
    // Correct only while the set is sorted, which ChangeSet ensures for every insertion.
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), otherInstanceID);
}

void Collider::SetIgnoreCollision(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    // Both results are stored before they are tested; joining the two calls with a
    // short-circuiting operator could skip the second and leave the relation on one side only.
    const bool changed = ChangeSet(m_IgnoredColliders, other.GetInstanceID(), ignore);
    const bool otherChanged = ChangeSet(other.m_IgnoredColliders, GetInstanceID(), ignore);
    // Repeating a known relation costs no new filtering. If only one side had it, the other is
    // brought into line and the shapes are filtered again.
    if (!changed && !otherChanged)
        return;
    // Setting the data again makes the kit filter the shapes' pairs anew.
    if (m_Shape != nullptr)
        m_Shape->setSimulationFilterData(m_Shape->getSimulationFilterData());
    if (other.m_Shape != nullptr)
        other.m_Shape->setSimulationFilterData(other.m_Shape->getSimulationFilterData());
}

// --- Settings ------------------------------------------------------------------------------------

void Collider::SetIsTrigger(bool trigger)
{
    // Stored first, because ComputeShapeFlags reads it through GetIsTrigger.
    m_IsTrigger = trigger ? 1 : 0;
    if (m_Shape == nullptr)
        return;
    // Starts from the shape's current flags, so bits that have nothing to do with the trigger
    // setting survive.
    m_Shape->setFlags(
        ComputeShapeFlags(m_Shape->getFlags(), m_Shape->getGeometryType(), *m_Shape->getActor()));
    UpdateRigidbodyMass();
}

void Collider::SetMaterial(PPtr<PhysicMaterialReference> material)
{
    if (!SupportsMaterial())
    {
        const std::string text =
            std::string("Setting the Material property is not supported for Colliders of type ") +
            GetType()->className + ".";
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
    }
    m_Material = material;
    if (m_Shape == nullptr)
        return;
    physkit::Material* kitMaterial = ResolveMaterial();
    m_Shape->setMaterials(&kitMaterial, 1);
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    physkit::RigidActor* actor = m_Shape->getActor();
    // The cast rests on a rule of this module: user data on a dynamic actor is a Rigidbody or
    // null. Cleanup relies on the same rule.
    return actor->isRigidDynamic() ? static_cast<Rigidbody*>(actor->userData) : nullptr;
}

// --- Poses ---------------------------------------------------------------------------------------

void Collider::GetGlobalPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransformRef();
    position = transform.GetPosition();
    rotation = transform.GetRotation();
}

void Collider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetGlobalPose(position, rotation);
    // Moves the whole actor and not the shape, which is right only for a static actor that holds
    // this shape alone; callers use it when no body is attached.
    m_Shape->getActor()->setGlobalPose(ToKitTransform(position, rotation), true);
}

bool Collider::ComputePoseRelativeToRigidbody(const Rigidbody& rigidbody, physkit::Transform& pose) const
{
    if (PoseRelativeToRigidbody(rigidbody, pose))
        return true;
    LogNonFinitePose();
    return false;
}

// Takes the collider's world pose into the body's frame by undoing the body's translation and then
// its rotation. With the body at (10, 0, 0) turned 180 degrees about Y and the collider at (10, 0,
// 5), the offset (0, 0, 5) becomes (0, 0, -5). Scale has no part in it; the geometry carries that.
bool Collider::PoseRelativeToRigidbody(const Rigidbody& rigidbody, physkit::Transform& pose) const
{
    const Transform* bodyTransform = rigidbody.GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    GetGlobalPose(position, rotation);
    const Quaternionf inverse = Inverse(bodyTransform->GetRotation());
    const Vector3f localPosition = RotateVectorByQuat(inverse, position - bodyTransform->GetPosition());
    const Quaternionf localRotation = inverse * rotation;
    // Tested before the output is written, so on failure the caller's pose is untouched.
    if (!IsFinite(localPosition) || !IsFinite(localRotation))
        return false;
    pose = ToKitTransform(localPosition, localRotation);
    return true;
}

void Collider::LogNonFinitePose() const
{
    std::string text = kNonFinitePoseMessage;
    const EngineString path = CalculateTransformPath(&GetTransformRef(), nullptr);
    if (!path.empty())
        text += std::string("Scene hierarchy path \"") + path.c_str() + "\"";
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
}

void Collider::SetShapeLocalPose(const physkit::Transform& pose)
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setLocalPose(pose);
    physkit::RigidActor* actor = m_Shape->getActor();
    // Only a non-kinematic body that is in a scene is woken, so that one at rest responds to the
    // shape's new place.
    if (actor->isRigidDynamic() && actor->getScene() != nullptr)
    {
        auto* dynamic = static_cast<physkit::RigidDynamic*>(actor);
        if ((dynamic->getRigidBodyFlags() & physkit::eKINEMATIC) == 0)
            dynamic->wakeUp();
    }
}

void Collider::TransformChanged(uint32_t mask)
{
    // A shape on a parked body catches up when the body is brought back.
    if (m_Shape != nullptr)
    {
        const Rigidbody* body = GetAttachedRigidbody();
        if (body != nullptr && body->IsParked())
        {
            // Masks are merged, so a move (1) and then a rescale (8) leave 9 and are handled once,
            // whatever their number.
            m_ParkedChanges |= mask;
            return;
        }
    }
    // A parent change that keeps the same body falls through and is treated as an ordinary move;
    // only a different body, or gaining or losing one, needs a new shape.
    if ((mask & 0x40) != 0 && m_Shape != nullptr &&
        GetAttachedRigidbody() != FindNewAttachedRigidbody(nullptr))
    {
        Recreate();
        return;
    }
    if (m_Shape == nullptr)
        return;
    if ((mask & 8) != 0)
        ScaleChanged();
    // Looked up after ScaleChanged, which is virtual and may have altered the shape; if the shape
    // is gone, FetchPoseFromTransform returns without effect.
    Rigidbody* body = GetAttachedRigidbody();
    if (body == nullptr)
    {
        FetchPoseFromTransform();
        return;
    }
    physkit::Transform pose;
    if (ComputePoseRelativeToRigidbody(*body, pose))
        SetShapeLocalPose(pose);
    // Moving the body's own object carries the collider along, so mask 1 there leaves the mass
    // distribution alone. A scale change, the collider's own change, or a collider on a child
    // object can shift the shape within the body, so the distribution is computed again.
    if ((mask & (8 | kColliderOwnTransformChange)) != 0 || body->GetGameObjectPtr() != GetGameObjectPtr())
        body->UpdateMassDistribution();
}

AABB Collider::GetBounds() const
{
    if (m_Shape == nullptr)
        return AABB(GetGameObjectPtr() != nullptr ? GetTransformRef().GetPosition()
                                                  : Vector3f(0.0f, 0.0f, 0.0f),
                    Vector3f(0.0f, 0.0f, 0.0f));
    // The pose comes from the kit's actor and not from the Transform, so a Transform change shows
    // in the bounds only once it has been brought to the actor or shape.
    const physkit::Transform actorPose = m_Shape->getActor()->getGlobalPose();
    const physkit::Transform local = m_Shape->getLocalPose();
    const Quaternionf actorRotation = FromKit(actorPose.q);
    // Chains the local pose onto the actor's: the local offset is turned by the actor's rotation
    // and then added to its position.
    const Vector3f position = FromKit(actorPose.p) + RotateVectorByQuat(actorRotation, FromKit(local.p));
    const Quaternionf rotation = actorRotation * FromKit(local.q);
    const physkit::GeometryHolder geometry = m_Shape->getGeometry();
    const physkit::Bounds3 bounds =
        physkit::GetWorldBounds(geometry.any(), ToKitTransform(position, rotation), 1.0f);
    const Vector3f minimum = FromKit(bounds.minimum);
    const Vector3f maximum = FromKit(bounds.maximum);
    // Converts corners to centre and half size: (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and
    // extents (1, 2, 3).
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// --- Serialization -------------------------------------------------------------------------------

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // What SupportsMaterial and SupportsTrigger return decides which fields are transferred, so
    // changing either in a derived kind changes its serialized layout. The ignore set and contact
    // offset are not transferred here.
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material");
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", kMetaUInt8IsBool);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaUInt8IsBool);
    // Follows the single-byte flags, so that the fields a derived kind transfers next start
    // aligned.
    transfer.Align();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Collider)

void RegisterClass_Collider()
{
    RegisterAbstractObjectClass<Collider>(Collider::kPersistentTypeID,
                                          {&Collider::InitializeClass, nullptr, &Collider::CleanupClass});
}
