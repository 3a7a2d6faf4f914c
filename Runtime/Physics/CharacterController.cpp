/*
 * Moves a game object by sweeping a kit capsule controller and copies the resulting position back
 * to the transform. Controllers come from one shared manager, which has to exist before Create can
 * succeed; Create ties component, controller and shape together through their user data, and the
 * filters and the hit report find their way back by it. During a sweep the filters decide what
 * blocks and the report collects hits; Move delivers those afterwards, then stores flags, velocity
 * and position. Receivers may destroy the component, so code that continues after a delivery looks
 * it up again by instance id.
 */
#include "Runtime/Physics/CharacterController.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// Shared by all controllers. Null until the physics scene exists and again after release; Create
// then leaves a component without a controller.
physkit::ControllerManager* s_ControllerManager = nullptr;
ControllerHitSender s_HitSender = nullptr;

Collider* ColliderOfShape(const physkit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

// The shared hit report: appends a record for every touched shape or controller of a move whose
// controller's game object has a receiver of "OnControllerColliderHit".
class ControllerHitReport final : public physkit::UserControllerHitReport
{
public:
    void onShapeHit(const physkit::ControllerShapeHit& hit) override
    {
        Append(hit, ColliderOfShape(hit.shape));
    }
    void onControllerHit(const physkit::ControllersHit& hit) override
    {
        Append(hit, hit.other != nullptr ? static_cast<Collider*>(hit.other->getUserData()) : nullptr);
    }
    // An obstacle carries no Collider to name in a record, so touching one is not reported.
    void onObstacleHit(const physkit::ControllerObstacleHit&) override {}

    std::vector<ControllerHitRecord> records;

private:
    // Runs inside the kit's sweep, so it copies values and calls no receiver: one that destroyed
    // the controller here would pull it away under the sweep. The collider is kept by id because
    // an earlier receiver of the same move may destroy it before its record is delivered.
    void Append(const physkit::ControllerHit& hit, Collider* collider)
    {
        auto* mover = static_cast<CharacterController*>(hit.controller->getUserData());
        if (mover == nullptr || collider == nullptr || mover->GetGameObjectPtr() == nullptr ||
            !mover->GetGameObject().WillHandleMessage(kOnControllerColliderHit))
            return;
        ControllerHitRecord record;
        record.colliderID = collider->GetInstanceID();
        record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
        record.normal = FromKit(hit.worldNormal);
        record.moveDirection = FromKit(hit.dir);
        record.moveLength = hit.length;
        records.push_back(record);
    }
};

ControllerHitReport s_HitReport;

// The pre-filter of every move of one controller.
class ControllerContactFilter final : public physkit::QueryFilterCallback
{
public:
    explicit ControllerContactFilter(const CharacterController& owner) : m_Owner(owner) {}

    // Decides for each candidate shape whether it stops the sweep. The tests run from the mover's
    // own shape through layers and ignore lists to the hierarchy, and what none of them excludes
    // blocks.
    physkit::QueryHitType preFilter(const physkit::FilterData& moveData, const physkit::Shape* shape,
                                    const physkit::RigidActor*, uint16_t&) override
    {
        // The capsule starts inside its own shape, so without this test it would collide with
        // itself.
        if (shape == m_Owner.GetShape())
            return physkit::QueryHitType::eNONE;
        if (shape == nullptr)
            return physkit::QueryHitType::eBLOCK;
        const physkit::FilterData data = shape->getQueryFilterData();
        if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        {
            // The low byte of word0 is used as the layer on both sides; the mover's copy comes
            // from the filter data that Move hands in.
            if (manager->GetIgnoreLayerCollision(int32_t(moveData.word0 & 0xFF), int32_t(data.word0 & 0xFF)))
                return physkit::QueryHitType::eNONE;
        }
        if (m_Owner.IsIgnoring(int32_t(data.word1)))
            return physkit::QueryHitType::eNONE;
        if (const Collider* other = ColliderOfShape(shape))
        {
            // An ignore entry may be held by either collider, so the other side is asked as well.
            if (other->IsIgnoring(m_Owner.GetInstanceID()))
                return physkit::QueryHitType::eNONE;
            const GameObject* otherObject = other->GetGameObjectPtr();
            const GameObject* ownObject = m_Owner.GetGameObjectPtr();
            // Colliders below the mover in the hierarchy travel with it and would otherwise
            // obstruct each move.
            if (otherObject != nullptr && ownObject != nullptr && otherObject->GetTransform() != nullptr &&
                ownObject->GetTransform() != nullptr &&
                IsChildOf(*otherObject->GetTransform(), *ownObject->GetTransform()))
                return physkit::QueryHitType::eNONE;
        }
        return physkit::QueryHitType::eBLOCK;
    }

    // Move requests the pre-filter flag alone, so hits are decided in preFilter and not here.
    physkit::QueryHitType postFilter(const physkit::FilterData&, const physkit::SweepHit&) override
    {
        return physkit::QueryHitType::eBLOCK;
    }

private:
    const CharacterController& m_Owner;
};

// Whether two controllers block each other.
class ControllerFilterCallback final : public physkit::ControllerFilterCallback
{
public:
    // True lets the two controllers block each other. A pair with an owner or shape missing cannot
    // be tested and blocks; otherwise a layer exclusion or an ignore entry on either side lets
    // them pass through.
    bool filter(const physkit::Controller& a, const physkit::Controller& b) override
    {
        const auto* first = static_cast<const CharacterController*>(a.getUserData());
        const auto* second = static_cast<const CharacterController*>(b.getUserData());
        if (first == nullptr || second == nullptr || first->GetShape() == nullptr ||
            second->GetShape() == nullptr)
            return true;
        const physkit::FilterData d0 = first->GetShape()->getQueryFilterData();
        const physkit::FilterData d1 = second->GetShape()->getQueryFilterData();
        if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        {
            if (manager->GetIgnoreLayerCollision(int32_t(d0.word0 & 0xFF), int32_t(d1.word0 & 0xFF)))
                return false;
        }
        return !first->IsIgnoring(second->GetInstanceID()) && !second->IsIgnoring(first->GetInstanceID());
    }
};

// Holds no state, so one instance serves every move, unlike the contact filter, which is built for
// one owner.
ControllerFilterCallback s_PairFilter;
} // namespace

// Passing null brings back the default, since Move then picks SendControllerHitToScripts.
void SetControllerHitSender(ControllerHitSender sender)
{
    s_HitSender = sender;
}

ControllerHitSender GetControllerHitSender()
{
    return s_HitSender;
}

void SendControllerHitToScripts(CharacterController& controller, const ControllerHitRecord& hit)
{
    void (*send)(const PhysicsControllerHit&) = GetEngineServices().sendControllerColliderHit;
    // A collider destroyed by an earlier receiver of this move has no record to give.
    Collider* collider = LiveObjectOfID<Collider>(hit.colliderID);
    if (send == nullptr || collider == nullptr)
        return;
    PhysicsControllerHit message;
    message.controller = &controller;
    message.collider = collider;
    message.point = hit.point;
    message.normal = hit.normal;
    message.moveDirection = hit.moveDirection;
    message.moveLength = hit.moveLength;
    send(message);
}

// A repeated call keeps the existing manager, and a call before the scene exists does nothing.
void CharacterController::CreateCharacterControllerManager()
{
    if (s_ControllerManager == nullptr && GetPhysicsScene() != nullptr)
        s_ControllerManager = physkit::CreateControllerManager(*GetPhysicsScene());
}

void CharacterController::ReleaseCharacterControllerManager()
{
    if (s_ControllerManager == nullptr)
        return;
    // Releasing the manager frees its controllers, so each owner drops its pointers first;
    // otherwise a later Cleanup would release a freed controller. Forgetting changes the component
    // alone, so the count stays fixed during the loop.
    for (uint32_t i = 0; i < s_ControllerManager->getNbControllers(); ++i)
    {
        if (auto* owner =
                static_cast<CharacterController*>(s_ControllerManager->getController(i)->getUserData()))
            owner->ForgetControllerOfReleasedScene();
    }
    s_ControllerManager->release();
    s_ControllerManager = nullptr;
}

// Renews the manager alone, and only if there was one. The components have forgotten their
// controllers by then and stay without one until their Create runs again.
void CharacterController::RecreateCharacterControllerManager()
{
    if (s_ControllerManager == nullptr)
        return;
    ReleaseCharacterControllerManager();
    CreateCharacterControllerManager();
}

physkit::ControllerManager* CharacterController::GetCharacterControllerManager()
{
    return s_ControllerManager;
}

CharacterController::CharacterController(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}

void CharacterController::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnAnimatorMoveBuiltin,
        &MessageMemberCallback<CharacterController, &CharacterController::OnAnimatorMoveBuiltinMessage>,
        kOnAnimatorMoveBuiltin.parameterType);
}

// Adds gravity to the animation's motion. The vertical speed accumulates on each message, whatever
// the weight, and Move clears it on landing. The weight blends the height change between falling
// (1) and the animation (0), while x and z come from the animation unchanged.
void CharacterController::OnAnimatorMoveBuiltinMessage(MessageData& data)
{
    RootMotionData* motion = data.GetData<RootMotionData*>();
    if (motion == nullptr || !GetEnabled())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        m_VerticalSpeed += dt * manager->GetGravity().y;
    const float w = std::clamp(motion->gravityWeight, 0.0f, 1.0f);
    Vector3f step = motion->deltaPosition;
    // With dt 0.02, gravity -9.81 and a start at rest the speed becomes -0.1962; weight 1 then
    // gives a step of -0.003924 and ignores the animation's y, and weight 0 gives the animation's
    // y alone.
    step.y = dt * m_VerticalSpeed * w + motion->deltaPosition.y * (1.0f - w);
    const Quaternionf rotation = motion->rotation;
    // Taken before the move, because reading it from this object afterwards would fail if a
    // receiver destroyed it.
    const int32_t selfID = GetInstanceID();
    Move(step);
    // The hits of the move reach scripts, which may destroy this component or its game object.
    CharacterController* self = LiveObjectOfID<CharacterController>(selfID);
    if (self != nullptr && self->GetGameObjectPtr() != nullptr)
        SetRotation(self->GetTransformRef(), rotation);
    // The motion belongs to the message, not to this component, so it is marked even when the
    // component is gone. A disabled controller returns earlier and leaves it unmarked.
    motion->handled = 1;
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f CharacterController::WorldCenter() const
{
    return GetTransformRef().TransformPoint(m_Center);
}

// The capsule stands upright, so y scales the height and the larger of x and z the radius. The
// defaults (radius 0.3, height 2) at scale 1 give a cylinder of 2 - 0.6 = 1.4; at scale (2, 1, 1)
// the radius is 0.6 and the cylinder 0.8. Both results have a positive lower limit, even at scale
// 0.
void CharacterController::ComputeScaledDimensions(float& radius, float& cylinder) const
{
    const Vector3f s = GetLossyScale();
    const float radiusScale = std::max(std::fabs(s.x), std::fabs(s.z));
    radius = std::max(m_Radius * radiusScale, kMinimumColliderExtent);
    cylinder =
        std::max(std::max(std::fabs(m_Height * s.y), kMinimumColliderExtent) - 2.0f * m_Radius * radiusScale,
                 kMinimumColliderExtent);
}

void CharacterController::AwakeFromLoad(int32_t mode)
{
    const GameObject* gameObject = GetGameObjectPtr();
    // Rebuilds the controller from the loaded settings even if one exists, since Create drops the
    // old one. An inactive object gets none here.
    if (gameObject != nullptr && gameObject->IsActive())
        Create(nullptr);
    Super::AwakeFromLoad(mode);
}

// Called once the kit has rejected a description, to tell the user which setting is at fault. The
// checks are independent, so several messages may appear; the last one covers a rejection that
// none of them explains.
void CharacterController::LogInvalidSettings(float radius, float cylinder) const
{
    bool logged = false;
    if (m_SlopeLimit > 90.0f)
    {
        LogMessage(kSlopeLimitTooLargeMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   GetInstanceID());
        logged = true;
    }
    if (m_SlopeLimit < 0.0f)
    {
        LogMessage(kSlopeLimitNegativeMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        logged = true;
    }
    if (m_SkinWidth <= 0.0f)
    {
        LogMessage(kSkinWidthMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
        logged = true;
    }
    if (m_StepOffset <= 0.0f)
    {
        LogMessage(kStepOffsetPositiveMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   GetInstanceID());
        logged = true;
    }
    // The limit is the full capsule height, caps included: 1.4 + 2 * 0.3 = 2 for the defaults. A
    // step offset of 2.5 is reported with "1.400000 + 0.300000 * 2" at the end.
    if (m_StepOffset > cylinder + 2.0f * radius)
    {
        const std::string text = std::string(kStepOffsetTooLargeMessage) + std::to_string(cylinder) + " + " +
                                 std::to_string(radius) + " * 2";
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
        logged = true;
    }
    if (!logged)
        LogMessage(kControllerUncaughtMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   GetInstanceID());
}

// Builds a new controller at the world centre in place of the old one. Skin width, slope limit and
// step offset reach the kit here, so changing them on a live controller has no effect until the
// next Create. The rigidbody argument is not used.
void CharacterController::Create(const Rigidbody*)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    float radius = 0.0f;
    float cylinder = 0.0f;
    ComputeScaledDimensions(radius, cylinder);
    const Vector3f centre = WorldCenter();
    physkit::CapsuleControllerDesc desc;
    desc.position = physkit::ExtendedVec3(centre.x, centre.y, centre.z);
    desc.upDirection = physkit::Vec3(0.0f, 1.0f, 0.0f);
    // The kit takes the limit as a cosine: 45 degrees becomes about 0.7071. A negative cosine,
    // such as -0.5 for 120 degrees, is raised to 0.
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.14159265358979f), 0.0f);
    desc.invisibleWallHeight = 0.0f;
    desc.maxJumpHeight = 0.0f;
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.density = 10.0f;
    desc.scaleCoeff = 0.8f;
    desc.volumeGrowth = 1.5f;
    desc.reportCallback = &s_HitReport;
    desc.nonWalkableMode = physkit::ControllerNonWalkableMode::ePREVENT_CLIMBING;
    desc.material = GetDefaultPhysicsMaterial();
    desc.registerDeletionListener = true;
    desc.userData = this;
    desc.radius = radius;
    // This is the cylinder's length without the two caps, not the full height in m_Height.
    desc.height = cylinder;
    desc.climbingMode = physkit::CapsuleClimbingMode::eCONSTRAINED;

    // The old controller goes before the description is checked, so invalid settings leave the
    // component with none, and Move answers 0.
    Cleanup();
    if (!desc.isValid() || s_ControllerManager == nullptr)
    {
        // A missing manager is no fault of the settings and passes without a message.
        if (!desc.isValid())
            LogInvalidSettings(radius, cylinder);
        return;
    }
    m_Controller = s_ControllerManager->createController(desc);
    if (m_Controller == nullptr)
        return;
    physkit::Shape* shape = nullptr;
    m_Controller->getActor()->getShapes(&shape, 1, 0);
    m_Shape = shape;
    // Lets ColliderOfShape find this component when another controller touches the shape.
    if (m_Shape != nullptr)
        m_Shape->userData = this;
    // Needs the new shape in place; Move later reads the layer and ignore data from it.
    UpdateLayerFilter();
    // The detect setting outlives the controller, so it is applied again to each new one.
    SetCollisionsDisabled(m_DetectCollisions == 0);
}

// The shape belongs to the controller's actor and goes with it, so both pointers are cleared
// together. A second call finds null and releases nothing.
void CharacterController::Cleanup()
{
    if (m_Controller != nullptr)
        m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
}

int32_t CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    const physkit::ExtendedVec3 before = m_Controller->getPosition();
    // Drops the surroundings the kit remembers from earlier sweeps, so this one sees colliders and
    // filter settings as they are now.
    m_Controller->invalidateCache();

    // The filters keep a pointer to this copy, so it has to live until the sweep has ended.
    const physkit::FilterData data =
        m_Shape != nullptr ? m_Shape->getQueryFilterData() : physkit::FilterData();
    ControllerContactFilter contactFilter(*this);
    physkit::ControllerFilters filters;
    filters.mFilterData = &data;
    filters.mFilterCallback = &contactFilter;
    filters.mFilterFlags = physkit::eQUERY_STATIC | physkit::eQUERY_DYNAMIC | physkit::eQUERY_PREFILTER;
    filters.mCCTFilterCallback = &s_PairFilter;

    const TimeManager* time = GetTimeManagerPtr();
    const double now = time != nullptr ? time->GetFixedTime().currentTime : 0.0;
    // Zero stands for "not moved yet", so the first move reports no elapsed time. Moves at fixed
    // times 1.00 and 1.02 give 0.02, and a second move within one fixed step gives 0.
    const double elapsed = m_LastMoveTime > 0.0 ? now - m_LastMoveTime : 0.0;
    m_LastMoveTime = now;

    s_HitReport.records.clear();
    const int32_t flags = m_Controller->move(physkit::Vec3(motion.x, motion.y, motion.z), m_MinMoveDistance,
                                             float(elapsed), filters, nullptr);

    // Hand out the hits; a receiver may disable or destroy this component.
    const int32_t selfID = GetInstanceID();
    bool cutShort = false;
    {
        std::vector<ControllerHitRecord> records;
        // Taking the list over keeps the loop valid: a receiver that calls Move clears and refills
        // the shared one, which would otherwise change under the iteration.
        records.swap(s_HitReport.records);
        // The earlier setting is put back afterwards instead of a plain false, so a move made
        // inside a receiver does not lift the ban for the outer one.
        const bool previous = SetDisableImmediateDestruction(true);
        for (const ControllerHitRecord& record : records)
        {
            // Looked up anew for each record, because the receiver of the previous hit may have
            // removed the component or its controller. The remaining hits are then dropped.
            CharacterController* self = LiveObjectOfID<CharacterController>(selfID);
            if (self == nullptr || self->m_Controller == nullptr)
            {
                cutShort = true;
                break;
            }
            (s_HitSender != nullptr ? s_HitSender : &SendControllerHitToScripts)(*self, record);
        }
        SetDisableImmediateDestruction(previous);
    }
    // The last receiver may have destroyed this object too, so no member is touched before this
    // check. On the early return the flags, velocity and transform are not updated from this
    // sweep.
    CharacterController* self = LiveObjectOfID<CharacterController>(selfID);
    if (cutShort || self == nullptr || self->m_Controller == nullptr)
        return flags;

    m_CollisionFlags = flags;
    // Landing ends the fall; without this, gravity would keep adding up while the character
    // stands. An upward speed is kept, so a jump that still touches the ground is not cancelled.
    if ((flags & physkit::eCOLLISION_DOWN) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    const physkit::ExtendedVec3 after = m_Controller->getPosition();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // A step of no time (time scale 0, or a second move in one step) has no velocity.
    const float inverse = delta > 0.0f ? 1.0f / delta : 0.0f;
    // Measured from the distance covered, not the motion asked for, so pushing against a wall
    // gives about 0. From y 1.0 to 0.9 in 0.02 seconds is -5.
    m_Velocity = Vector3f(float(after.x - before.x) * inverse, float(after.y - before.y) * inverse,
                          float(after.z - before.z) * inverse);
    Transform& transform = GetTransformRef();
    // The kit's position is the capsule's centre, while the transform's origin lies off it by the
    // rotated and scaled m_Center. With centre (0, 1, 0), unscaled and unrotated, a controller at
    // y 3 puts the transform at y 2.
    const Vector3f offset = transform.TransformPoint(m_Center) - transform.GetPosition();
    // Without the flag, TransformChanged would set the controller's position again and clear the
    // vertical speed, so a fall could not gain speed from move to move.
    m_WritingTransform = true;
    SetPosition(transform, Vector3f(float(after.x), float(after.y), float(after.z)) - offset);
    m_WritingTransform = false;
    return flags;
}

// The flag stays 0 whatever is asked; asking for a trigger also logs an error.
void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        LogMessage(kControllerTriggerMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
    m_IsTrigger = 0;
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ScaleChanged();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ScaleChanged();
}

// Resizes the live controller in place. Without one nothing is lost, since Create computes the
// same dimensions from the stored settings.
void CharacterController::ScaleChanged()
{
    if (m_Controller == nullptr)
        return;
    float radius = 0.0f;
    float cylinder = 0.0f;
    ComputeScaledDimensions(radius, cylinder);
    m_Controller->setRadius(radius);
    m_Controller->setHeight(cylinder);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller != nullptr)
    {
        const Vector3f centre = WorldCenter();
        // Places the capsule directly, without a sweep, so nothing is hit on the way. Unlike a
        // moved transform, this keeps the vertical speed.
        m_Controller->setPosition(physkit::ExtendedVec3(centre.x, centre.y, centre.z));
    }
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // Stored even without a controller, for Create to apply.
    m_DetectCollisions = detect ? 1 : 0;
    if (m_Controller != nullptr && m_Shape != nullptr)
        SetCollisionsDisabled(!detect);
}

// Follows changes made to the transform from outside. Bit 8 resizes the capsule and bit 1 moves it
// to the new centre, so a mask of 9 does both; other bits are ignored.
void CharacterController::TransformChanged(uint32_t mask)
{
    if (m_Controller == nullptr || m_WritingTransform)
        return;
    if ((mask & 8) != 0)
        ScaleChanged();
    if ((mask & 1) != 0)
    {
        const Vector3f centre = WorldCenter();
        m_Controller->setPosition(physkit::ExtendedVec3(centre.x, centre.y, centre.z));
        // A moved object starts afresh: a fall begun at the old place does not carry over.
        m_VerticalSpeed = 0.0f;
    }
}

AABB CharacterController::GetBounds() const
{
    if (m_Controller == nullptr)
        return Collider::GetBounds();
    float radius = 0.0f;
    float cylinder = 0.0f;
    ComputeScaledDimensions(radius, cylinder);
    // The object's rotation plays no part because the capsule stays upright. The defaults give
    // extents (0.3, 0.3 + 0.7, 0.3), a box 2 high.
    return AABB(WorldCenter(), Vector3f(radius, radius + cylinder * 0.5f, radius));
}

template <class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
    transfer.Transfer(m_StepOffset, "m_StepOffset");
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Has to follow the read of m_SlopeLimit. Data of version 1 is capped at 45, so a stored
        // 60 becomes 45 and 30 stays; a 60 stored with version 2 is kept.
        if (transfer.IsStoredVersionAtMost(1))
            m_SlopeLimit = std::min(m_SlopeLimit, 45.0f);
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void RegisterClass_CharacterController()
{
    // Passing InitializeClass is what connects the root motion message to this class.
    RegisterObjectClass<CharacterController>(CharacterController::kPersistentTypeID,
                                             {&CharacterController::InitializeClass, nullptr, nullptr});
}
