/*
 * Binds a component to one Box2D body. The stored fields outlive the body: Create builds it from
 * them and the transform when the component awakes on an active object, DestroyBody removes it and
 * hands its colliders on, and most methods do nothing to physics while m_Body is null. Requested
 * moves are turned into velocities, with the real velocity parked in m_Info until the matching
 * Finish method restores it. Mass and freeze joints depend on the fixtures and the pose, so
 * changes of type, constraints or placement end in UpdateConstraints.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"
#include <algorithm>
#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
b2BodyType KitBodyType(int32_t type)
{
    return type == Rigidbody2D::kDynamic
               ? b2_dynamicBody
               : (type == Rigidbody2D::kKinematic ? b2_kinematicBody : b2_staticBody);
}

// The z angle of a rotation, with z and w negated when w < 0.
float AngleAboutZ(Quaternionf q)
{
    // A quaternion and its negation are the same rotation, but only w >= 0 gives an angle within
    // half a turn. With z and w both -0.7071 the result is 90 degrees; without the flip it would
    // be -270. Tilt in x and y is ignored.
    if (q.w < 0.0f)
    {
        q.z = -q.z;
        q.w = -q.w;
    }
    return 2.0f * std::atan2(q.z, q.w);
}

float FixedStepTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Callers divide by this value, so a missing time manager yields a usable step instead of
    // zero.
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

void SetKitLinearVelocity(b2Body& body, const b2Vec2& velocity)
{
    if (body.GetType() == b2_staticBody)
        return;
    body.SetLinearVelocity(velocity);
    // A zero velocity does not wake the body, so stopping a sleeper leaves it asleep.
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        body.SetAwake(true);
}

void SetKitAngularVelocity(b2Body& body, float velocity)
{
    // A body with frozen rotation must not pick up spin, so the request is dropped here and
    // callers need not test for it.
    if (body.GetType() == b2_staticBody || body.IsFixedRotation())
        return;
    body.SetAngularVelocity(velocity);
    if (velocity != 0.0f)
        body.SetAwake(true);
}
} // namespace

Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}

void Rigidbody2D::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        &MessageMemberCallback<Rigidbody2D, &Rigidbody2D::OnTransformChangedMessage>,
        kOnTransformChanged.parameterType);
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnAnimatorMoveBuiltin,
        &MessageMemberCallback<Rigidbody2D, &Rigidbody2D::OnAnimatorMoveBuiltinMessage>,
        kOnAnimatorMoveBuiltin.parameterType);
}

void Rigidbody2D::OnAnimatorMoveBuiltinMessage(MessageData& data)
{
    if (RootMotionData* motion = data.GetData<RootMotionData*>())
        AnimatorMove(*motion);
}

// Applies animation root motion. The handled flag makes the first taker the only one: it is tested
// on entry and set at the end. The motion's rotation is used as an absolute target angle, while
// its position is an offset.
void Rigidbody2D::AnimatorMove(RootMotionData& motion)
{
    if (m_Body == nullptr || m_BodyType == kStatic || motion.handled != 0)
        return;
    const float angle = AngleAboutZ(motion.rotation);
    // A kinematic body is placed at once; a dynamic one gets a velocity and a turn, so that the
    // solver can still stop it at obstacles.
    if (m_BodyType == kKinematic)
    {
        const b2Vec2 position = m_Body->GetPosition() + b2Vec2(motion.deltaPosition.x, motion.deltaPosition.y);
        m_Body->SetTransform(position, angle);
    }
    else
    {
        // The blend is done in the object's own frame, so that the gravity weight acts on its
        // local up axis even when it is turned.
        const Quaternionf rotation = GetGameObject().GetTransform()->GetRotation();
        const Quaternionf inverse = Inverse(rotation);
        const TimeManager* time = GetTimeManagerPtr();
        // Without a time manager the factor is zero, so the animation contributes no velocity.
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const b2Vec2 bodyVelocity = m_Body->GetLinearVelocity();
        // During a pending move the body's velocity is only the artificial one from MovePosition,
        // so the saved velocity is the true one.
        const Vector2f current = m_Info.movePositionPending ? m_Info.savedLinearVelocity
                                                            : Vector2f(bodyVelocity.x, bodyVelocity.y);
        const Vector3f wanted = RotateVectorByQuat(inverse, motion.deltaPosition * inverseDelta);
        const Vector3f own = RotateVectorByQuat(inverse, Vector3f(current.x, current.y, 0.0f));
        const float w = motion.gravityWeight;
        // Weight 1 keeps the body's own vertical speed and weight 0 takes the animation's. With
        // weight 0.25, own speed -4 and wanted speed 2, the result is 0.25 * -4 + 0.75 * 2 = 0.5.
        const Vector3f local(wanted.x, w * own.y + (1.0f - w) * wanted.y, wanted.z);
        const Vector3f velocity = RotateVectorByQuat(rotation, local);
        if (m_GravityScale > 0.0f)
        {
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
            // Cancels the share of gravity that the animation replaces. With weight 0.25, mass 2,
            // scale 1 and gravity -9.81, the force is 14.715 upwards against a pull of 19.62,
            // which leaves a quarter.
            AddForce(gravity * (-(1.0f - w) * m_GravityScale * m_Mass), 0);
        }
        SetKitLinearVelocity(*m_Body, b2Vec2(velocity.x, velocity.y));
        // MoveRotation takes degrees, hence the conversion back.
        MoveRotation(angle * 57.29578f);
    }
    m_Body->SetAwake(true);
    motion.handled = 1;
}

void Rigidbody2D::OnTransformChangedMessage(MessageData& data)
{
    TransformChanged(uint32_t(data.GetData<int32_t>()));
}

// Only stored fields change here; an existing body keeps its values until they are pushed to it.
void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_Simulated = true;
    m_UseAutoMass = false;
    m_UseFullKinematicContacts = false;
    m_Constraints = 0;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
    m_BodyType = kDynamic;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::clamp(m_Mass, 0.0001f, 1000000.0f);
    m_LinearDrag = std::clamp(m_LinearDrag, 0.0f, 1000000.0f);
    m_AngularDrag = std::clamp(m_AngularDrag, 0.0f, 1000000.0f);
    m_GravityScale = std::clamp(m_GravityScale, -1000000.0f, 1000000.0f);
    // The unsigned cast folds both range checks into one: -1 becomes 4294967295 and fails the test
    // like any value that is too large.
    if (uint32_t(m_Interpolate) >= 3)
        m_Interpolate = 0;
    if (uint32_t(m_SleepingMode) >= 3)
        m_SleepingMode = 1;
    if (uint32_t(m_CollisionDetection) >= 2)
        m_CollisionDetection = 0;
    if (uint32_t(m_BodyType) >= 4)
        m_BodyType = kDynamic;
}

// Searches from the object itself upwards, so the nearest rigidbody wins. Inactive objects are
// passed over without ending the climb, and exclude lets a caller skip a body that is going away.
Rigidbody2D* Rigidbody2D::FindAttachedRigidbody(const GameObject& gameObject, const Rigidbody2D* exclude)
{
    for (const Transform* transform = gameObject.GetTransform(); transform != nullptr;
         transform = transform->GetParent())
    {
        const GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr || !owner->IsActive())
            continue;
        Rigidbody2D* rigidbody = owner->QueryComponent<Rigidbody2D>();
        if (rigidbody != nullptr && rigidbody != exclude)
            return rigidbody;
    }
    return nullptr;
}

void Rigidbody2D::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The body must exist before the colliders are recreated, so that they can attach to it. A
    // repeated awake keeps the existing body and only refreshes the mass.
    if (m_Body == nullptr)
    {
        Create();
        RecreateColliders(nullptr);
    }
    // Create computed the mass while the body had no fixtures, so it is computed again now that
    // the shapes are in place.
    UpdateMass();
}

void Rigidbody2D::Create()
{
    b2World* world = GetWorld2D();
    if (world == nullptr || m_Body != nullptr)
        return;
    b2BodyDef definition;
    definition.type = KitBodyType(m_BodyType);
    // The body points back at this component, so it must be destroyed before the component is.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.bullet = m_CollisionDetection == 1;
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    definition.gravityScale = m_GravityScale;
    definition.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    definition.enabled = m_Simulated;
    // Static bodies do not move, so the sleeping mode is not consulted for them.
    if (definition.type == b2_staticBody)
    {
        definition.allowSleep = true;
        definition.awake = false;
    }
    else
    {
        // Mode 0 never sleeps, mode 1 starts awake and may sleep, and mode 2 starts asleep.
        definition.allowSleep = m_SleepingMode != 0;
        definition.awake = m_SleepingMode != 2;
    }
    const Transform& transform = *GetGameObject().GetTransform();
    const Vector3f position = transform.GetPosition();
    const Quaternionf rotation = transform.GetRotation();
    definition.position = b2Vec2(position.x, position.y);
    definition.angle = AngleAboutZ(rotation);
    m_Body = world->CreateBody(&definition);
    // All stored poses start at the transform's pose, so the first interpolation has no older pose
    // to blend from.
    m_Info.currentPosition = position;
    m_Info.currentRotation = rotation;
    ResetPoses();
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddRigidbody(*this);
    UpdateConstraints(false);
}

void Rigidbody2D::DestroyBody()
{
    // The listener and manager hold references to this component, so they are told first, even
    // when there is no body.
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveRigidbody(*this);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
    if (m_Body == nullptr)
        return;
    // The colliders on this body move to another body (or the ground); their fixtures go first.
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // The list is read from the fixtures, so it must be taken before the shapes are destroyed.
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->DestroyShapes(false);
    b2Body* body = m_Body;
    // Cleared before the world call and the recreation below, so that code reached from there
    // finds no body instead of a dying one.
    m_Body = nullptr;
    // Destroying the body destroys its joints.
    m_FreezeX = m_FreezeY = nullptr;
    if (b2World* world = GetWorld2D())
        world->DestroyBody(body);
    for (Collider2D* collider : colliders)
        collider->Recreate(false, this);
}

void Rigidbody2D::Deactivate(int32_t mode)
{
    DestroyBody();
    Super::Deactivate(mode);
}

void Rigidbody2D::CleanupBeforeDestroy()
{
    // After a Deactivate the body is already null, and DestroyBody returns once the listener and
    // manager have been told again.
    DestroyBody();
    Super::CleanupBeforeDestroy();
}

// Collects first and recreates afterwards, so recreation cannot disturb the walk. Colliders below
// a nested rigidbody are collected too. An explicit stack replaces recursion, so deep hierarchies
// do not use up the call stack.
void Rigidbody2D::RecreateColliders(const Rigidbody2D* ignore)
{
    GameObject& gameObject = GetGameObject();
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // This object and its descendants.
    std::vector<const Transform*> pending{gameObject.GetTransform()};
    while (!pending.empty())
    {
        const Transform* transform = pending.back();
        pending.pop_back();
        if (transform == nullptr)
            continue;
        const GameObject& owner = *transform->GetGameObjectPtr();
        for (size_t i = 0; i < owner.GetComponentCount(); ++i)
        {
            Vexel::Component& component = owner.GetComponentAtIndex(i);
            if (component.Is<Collider2D>())
                colliders.push_back(static_cast<Collider2D*>(&component));
        }
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            pending.push_back(&transform->GetChild(i));
    }
    for (Collider2D* collider : colliders)
    {
        if (collider->GetEnabled() && collider->GetGameObject().IsActive())
            collider->Recreate(true, ignore);
    }
}

void Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const
{
    colliders.clear();
    if (m_Body == nullptr)
        return;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        // A collider can own several fixtures but must be listed once, or DestroyBody would
        // recreate it repeatedly.
        if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
}

// Computes mass, centre and inertia from the fixtures, because their own density is 0 and Box2D
// would derive no mass from them. Sensors add nothing. Without auto mass, density 1 only serves to
// find how the area is spread, and the result is scaled to m_Mass.
void Rigidbody2D::UpdateMass()
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    float mass = 0.0f;
    b2Vec2 weightedCentre(0.0f, 0.0f);
    float inertia = 0.0f;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        const auto* collider = reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
        if (collider == nullptr || fixture->IsSensor())
            continue;
        const float density = m_UseAutoMass ? collider->GetDensity() : 1.0f;
        if (density == 0.0f)
            continue;
        b2MassData data;
        fixture->GetShape()->ComputeMass(&data, density);
        mass += data.mass;
        // Summing mass times centre allows the division by the total at the end to give the common
        // centre.
        weightedCentre += data.mass * data.center;
        inertia += data.I;
    }
    b2Vec2 centre(0.0f, 0.0f);
    // With no solid shape the centre stays at the body origin, and mass 1 avoids a division by
    // zero below; auto mass then stores 1.
    if (mass > 0.0f)
        centre = (1.0f / mass) * weightedCentre;
    else
        mass = 1.0f;
    if (m_UseAutoMass)
        m_Mass = std::clamp(mass, 0.0001f, 1000000.0f);
    b2MassData result;
    result.mass = m_Mass;
    result.center = centre;
    // Box2D takes the inertia about the body origin.
    const float centralInertia =
        inertia > 0.0f ? (inertia - mass * b2Dot(centre, centre)) * (m_Mass / mass) : 1.0f;
    // The inertia is moved to the centre, scaled to the final mass and moved back to the origin.
    // Two unit squares centred at x 0 and 2 give mass 2, centre 1 and inertia 4.333 about the
    // origin, so 2.333 about the centre. For m_Mass 1 that halves to 1.167, and adding 1 * 1 gives
    // 2.167.
    result.I = centralInertia + m_Mass * b2Dot(centre, centre);
    m_Body->SetMassData(&result);
}

void Rigidbody2D::SetBodyType(int32_t type, bool force)
{
    const bool changed = type != m_BodyType;
    // Stored even without a body, so a later Create uses it. With force set, an unchanged type is
    // applied again.
    m_BodyType = type;
    if ((!changed && !force) || m_Body == nullptr)
        return;
    m_Body->SetType(KitBodyType(type));
    ResetPoses();
    // Pending moves end after the type change: a body that has just become static has its saved
    // velocity ignored, but its flags and damping are still restored.
    FinishMovePosition();
    FinishMoveRotation();
    RecreateColliders(nullptr);
    // SetType makes Box2D recompute the mass from zero-density fixtures, so mass and joints are
    // set again last.
    UpdateConstraints(false);
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        SK_LOG_WARNING(kAutoMassMessage2D);
        return;
    }
    m_Mass = std::clamp(mass, 0.0001f, 1000000.0f);
    UpdateMass();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass)
{
    m_UseAutoMass = autoMass;
    UpdateMass();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = std::clamp(scale, -1000000.0f, 1000000.0f);
    // An unchanged scale returns early, so setting the same value repeatedly does not keep the
    // body awake.
    if (m_Body == nullptr || std::fabs(m_Body->GetGravityScale() - m_GravityScale) <= 0.000001f)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    if (m_GravityScale != 0.0f && !std::isnan(m_GravityScale))
        SetSleeping(false);
}

void Rigidbody2D::SetInterpolate(int32_t mode)
{
    m_Interpolate = mode;
    if (Physics2DManager* manager = GetPhysics2DManager(); manager != nullptr && m_Body != nullptr)
        manager->AddRigidbody(*this);
}

void Rigidbody2D::SetSleeping(bool sleep)
{
    if (m_Body == nullptr)
        return;
    // Putting a body to sleep also clears its velocities and forces in Box2D. Waking is limited to
    // sleeping bodies, so an awake one keeps its running sleep timer.
    if (sleep || m_Body->GetType() == b2_staticBody)
        m_Body->SetAwake(false);
    else if (!m_Body->IsAwake())
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetConstraints(int32_t constraints)
{
    m_Constraints = constraints;
    UpdateConstraints(false);
}

void Rigidbody2D::UpdateConstraints(bool destroyOnly)
{
    b2World* world = GetWorld2D();
    if (m_Body == nullptr || world == nullptr)
        return;
    // Changing this flag makes Box2D reset the mass data from the fixtures, so UpdateMass must
    // follow it. The joints come later still, since they anchor at the centre of mass.
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    UpdateMass();
    // Old joints hold the old anchor, so they are removed and rebuilt even when the constraints
    // are unchanged.
    for (b2Joint** joint : {&m_FreezeX, &m_FreezeY})
    {
        if (*joint != nullptr)
            world->DestroyJoint(*joint);
        *joint = nullptr;
    }
    if (destroyOnly || m_BodyType == kStatic)
        return;
    auto freeze = [&](const b2Vec2& axis)
    {
        b2WheelJointDef definition;
        // A wheel joint keeps the anchor on a line along the axis. With no stiffness or motor it
        // slides and turns freely, so only movement across the axis is blocked.
        definition.Initialize(GetGroundBody(), m_Body, m_Body->GetWorldCenter(), axis);
        // Without this, Box2D would stop the body from colliding with colliders attached to the
        // ground body.
        definition.collideConnected = true;
        definition.enableMotor = false;
        definition.maxMotorTorque = 0.0f;
        definition.motorSpeed = 0.0f;
        definition.stiffness = 0.0f;
        definition.damping = 0.0f;
        return world->CreateJoint(&definition);
    };
    // The free axis is the other one: freezing X leaves a line along Y.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_FreezeX = freeze(b2Vec2(0.0f, 1.0f));
    if ((m_Constraints & kFreezePositionY) != 0)
        m_FreezeY = freeze(b2Vec2(1.0f, 0.0f));
}

void Rigidbody2D::MovePosition(const Vector2f& target)
{
    if (m_Body == nullptr)
        return;
    if (m_BodyType == kStatic)
    {
        SK_LOG_WARNING(kMovePositionStaticMessage2D);
        return;
    }
    const b2Vec2 delta = b2Vec2(target.x, target.y) - m_Body->GetPosition();
    const float step = FixedStepTime();
    // Saved only for the first request, so a second call before the move ends does not store the
    // artificial velocity as the real one.
    if (!m_Info.movePositionPending)
    {
        const b2Vec2 velocity = m_Body->GetLinearVelocity();
        m_Info.savedLinearVelocity = Vector2f(velocity.x, velocity.y);
    }
    // The velocity covers the distance in one fixed step: from x 1 to 1.5 in 0.02 seconds is 25
    // units per second. Collisions can still stop the body short.
    SetKitLinearVelocity(*m_Body, (1.0f / step) * delta);
    // Damping would slow the body within the step and leave it short of the target.
    m_Body->SetLinearDamping(0.0f);
    m_Info.movePositionPending = true;
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_Body == nullptr)
        return;
    if (m_BodyType == kStatic)
    {
        SK_LOG_WARNING(kMoveRotationStaticMessage2D);
        return;
    }
    const float radians = degrees * 0.017453292f;
    float delta = radians - m_Body->GetAngle();
    // Wraps the difference to the shorter way round: from 10 to 350 degrees is 340, which becomes
    // -20.
    delta = std::atan2(std::sin(delta), std::cos(delta));
    if (!m_Info.moveRotationPending)
        m_Info.savedAngularVelocity = m_Body->GetAngularVelocity();
    SetKitAngularVelocity(*m_Body, delta / FixedStepTime());
    m_Body->SetAngularDamping(0.0f);
    m_Info.moveRotationPending = true;
}

void Rigidbody2D::FinishMovePosition()
{
    if (!m_Info.movePositionPending || m_Body == nullptr)
        return;
    m_Info.movePositionPending = false;
    SetKitLinearVelocity(*m_Body, b2Vec2(m_Info.savedLinearVelocity.x, m_Info.savedLinearVelocity.y));
    // The drag comes from the field, so a value changed during the move takes effect here.
    m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::FinishMoveRotation()
{
    if (!m_Info.moveRotationPending || m_Body == nullptr)
        return;
    m_Info.moveRotationPending = false;
    SetKitAngularVelocity(*m_Body, m_Info.savedAngularVelocity);
    m_Body->SetAngularDamping(m_AngularDrag);
}

// Mode 0 is a force acting over the next step, mode 1 an impulse that changes velocity at once;
// other modes do nothing. At a step of 0.02, a force of 10 changes velocity as much as an impulse
// of 0.2.
void Rigidbody2D::AddForce(const Vector2f& force, int32_t mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    if (mode == 0)
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else if (mode == 1)
        m_Body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
}

// Callers must set the current pose first, since it is copied over the older ones.
void Rigidbody2D::ResetPoses()
{
    m_Info.poseValid = false;
    m_Info.previousPosition = m_Info.latestPosition = m_Info.currentPosition;
    m_Info.previousRotation = m_Info.latestRotation = m_Info.currentRotation;
}

// Carries a transform change into the body. Bit 1 of the flags marks a new position and bit 2 a
// new rotation.
void Rigidbody2D::TransformChanged(uint32_t flags)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (m_Body == nullptr || manager == nullptr)
        return;
    const bool managerWriting = !manager->IsTransformMessageEnabled();
    // While the manager writes poses, the simulation already owns awake dynamic bodies and the one
    // being written, so echoing the change would disturb them. Kinematic and sleeping dynamic
    // bodies moved along with another transform still follow.
    if (managerWriting && (m_Body->GetType() == b2_staticBody || m_Info.writing ||
                           (m_Body->IsAwake() && m_Body->GetType() != b2_kinematicBody)))
        return;
    if ((flags & 0x40u) != 0)
        manager->AddRigidbody(*this);
    if ((flags & 3u) == 0)
        return;
    const Transform& transform = *GetGameObject().GetTransform();
    const Vector3f position = transform.GetPosition();
    bool positionAccepted = (flags & 1u) != 0;
    // With interpolation mode 1 and a valid pose, a position within 0.0001 of the known one on
    // both axes, such as a shift of 0.00005, does not re-place the body.
    if (positionAccepted && m_Info.poseValid && m_Interpolate == 1 &&
        std::fabs(position.x - m_Info.currentPosition.x) <= 0.0001f &&
        std::fabs(position.y - m_Info.currentPosition.y) <= 0.0001f)
        positionAccepted = false;
    m_Info.currentPosition = position;
    m_Info.currentRotation = transform.GetRotation();
    // The part that did not change is taken from the body, so a pure rotation cannot overwrite the
    // simulated position.
    const b2Vec2 target = (flags & 1u) != 0 ? b2Vec2(position.x, position.y) : m_Body->GetPosition();
    const float angle = (flags & 2u) != 0 ? AngleAboutZ(m_Info.currentRotation) : m_Body->GetAngle();
    bool placed = false;
    if ((flags & 2u) != 0 || positionAccepted)
    {
        m_Body->SetTransform(target, angle);
        m_Body->SetAwake(m_Body->GetType() != b2_staticBody);
        // The freeze joints are anchored in the world and would pull the body back to its old
        // place unless rebuilt.
        UpdateConstraints(false);
        placed = true;
    }
    // A change from outside the manager overrides the simulation: interpolation restarts from the
    // new pose, and a pending move ends for the part that was written.
    if (!managerWriting)
    {
        if (placed)
            ResetPoses();
        if ((flags & 1u) != 0)
            FinishMovePosition();
        if ((flags & 2u) != 0)
            FinishMoveRotation();
    }
}

// Only settings are stored; the body, joints and poses are rebuilt by Create. The call order is
// the data layout.
template <class TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    Super::Transfer(transfer);
    transfer.Transfer(m_BodyType, "m_BodyType", 0x800000);
    transfer.Transfer(m_Simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400000);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void RegisterClass_Rigidbody2D()
{
    RegisterObjectClass<Rigidbody2D>(Rigidbody2D::kPersistentTypeID,
                                     {&Rigidbody2D::InitializeClass, nullptr, nullptr});
}
