#pragma once
// CharacterController (persistent id 143): a collider that moves its game object by sweeping an
// upright capsule through the scene (the kit's capsule controller) instead of being pushed by the
// simulation. Move slides along what it hits, climbs steps and slopes within its limits and keeps
// the collision flags (1 sides, 2 above, 4 below), the grounded state and the velocity of the last
// completed move. Every shape or controller touched during a move becomes a hit record (only when
// the game object has a receiver of "OnControllerColliderHit"); the records are handed to the hit
// sender one by one after the move, with immediate destruction forbidden.
//
// Texts: kControllerTriggerMessage; the description checks kSlopeLimitTooLargeMessage,
// kSlopeLimitNegativeMessage (a warning), kSkinWidthMessage, kStepOffsetPositiveMessage,
// kStepOffsetTooLargeMessage (followed by the scaled height and radius) and
// kControllerUncaughtMessage, each naming the component.
//
// Thread rules: main thread only; the shared hit report is emptied before a move's hits are handed
// out, so a move made by a receiver collects its own records.
#include <cstdint>
#include "Runtime/Physics/Collider.h"

class CharacterController;

constexpr const char* kControllerTriggerMessage = "A Character Controller cannot be a trigger.";
constexpr const char* kSlopeLimitTooLargeMessage = "Slope Limit must be smaller than 90 degrees.";
constexpr const char* kSlopeLimitNegativeMessage =
    "Slope Limit should be positive or zero, clamping to zero.";
constexpr const char* kSkinWidthMessage = "Skin Width must be positive.";
constexpr const char* kStepOffsetPositiveMessage = "Step Offset must be positive.";
constexpr const char* kStepOffsetTooLargeMessage = "Step Offset must be less or equal to ";
constexpr const char* kControllerUncaughtMessage = "Uncaught error";

// One shape or controller a move touched.
struct ControllerHitRecord
{
    // The hit collider (another CharacterController for a controller hit), by instance id.
    int32_t colliderID = 0;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f moveDirection{0.0f, 0.0f, 0.0f};
    float moveLength = 0.0f;
};

// Delivers one hit of a move as "OnControllerColliderHit". Without a sender of its own (tests
// install one) a move hands its hits to SendControllerHitToScripts.
using ControllerHitSender = void (*)(CharacterController& controller, const ControllerHitRecord& hit);
void SetControllerHitSender(ControllerHitSender sender);
ControllerHitSender GetControllerHitSender();
// The hit to the script bridge (EngineServices::sendControllerColliderHit), which sends the message
// with a managed ControllerColliderHit; nothing without the bridge or when the hit collider is gone.
void SendControllerHitToScripts(CharacterController& controller, const ControllerHitRecord& hit);

class CharacterController : public Collider
{
    SK_DECLARE_OBJECT_CLASS(CharacterController, Collider)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::CharacterController;

    CharacterController(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() const override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    // Moves by the motion (world space); answers the collision flags (0 without a controller).
    int32_t Move(const Vector3f& motion);
    // Whether the last completed move touched something below (also when it touched a side).
    bool IsGrounded() const { return (m_CollisionFlags & 4) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int32_t GetCollisionFlags() const { return m_CollisionFlags; }

    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    bool GetDetectCollisions() const { return m_DetectCollisions != 0; }
    void SetDetectCollisions(bool detect);
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    void SetVerticalSpeed(float speed) { m_VerticalSpeed = speed; }

    physkit::Controller* GetController() const { return m_Controller; }
    // The manager is about to free the controller with its actor.
    void ForgetControllerOfReleasedScene()
    {
        m_Controller = nullptr;
        m_Shape = nullptr;
    }
    // The kit radius and cylinder length for the settings and the transform's lossy scale.
    void ComputeScaledDimensions(float& radius, float& cylinder) const;

    // The shared controller manager of the physics scene (the physics manager calls these when it
    // creates, re-creates and releases its scene).
    static void CreateCharacterControllerManager();
    static void ReleaseCharacterControllerManager();
    static void RecreateCharacterControllerManager();
    static physkit::ControllerManager* GetCharacterControllerManager();

protected:
    ~CharacterController() override = default;

private:
    Vector3f WorldCenter() const;
    // Root motion with gravity added: moves by it (unless disabled) and takes its rotation.
    void OnAnimatorMoveBuiltinMessage(MessageData& data);
    void LogInvalidSettings(float radius, float cylinder) const;

    physkit::Controller* m_Controller = nullptr;
    float m_MinMoveDistance = 0.001f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    uint8_t m_DetectCollisions = 1;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    int32_t m_CollisionFlags = 0;
    double m_LastMoveTime = 0.0;
    // Set while Move writes the transform, so the write does not come back as a teleport.
    bool m_WritingTransform = false;
};

void RegisterClass_CharacterController();
