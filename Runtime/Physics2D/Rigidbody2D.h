#pragma once
// Rigidbody2D (persistent id 50): one Box2D body while its game object is active. The body's mass
// data is the engine's (UpdateMass): with auto-mass the density-weighted area of the non-trigger
// shapes (at least 0.0001), else m_Mass with the shapes' inertia scaled to it; a body without
// mass-bearing shapes weighs 1. MovePosition and MoveRotation drive the body for one step and
// then restore its former velocity.
//
// Texts: "Mass cannot be set on the rigid-body when it is using auto-mass.", "Cannot use
// 'MovePosition' on a static body.", "Cannot use 'MoveRotation' on a static body.".
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

class b2Body;
class b2Joint;
class GameObject;
struct MessageData;
struct RootMotionData;

constexpr const char* kAutoMassMessage2D = "Mass cannot be set on the rigid-body when it is using auto-mass.";
constexpr const char* kMovePositionStaticMessage2D = "Cannot use 'MovePosition' on a static body.";
constexpr const char* kMoveRotationStaticMessage2D = "Cannot use 'MoveRotation' on a static body.";

// A rigidbody's poses for interpolation and its pending moves.
struct RigidbodyInterpolationInfo2D
{
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    Quaternionf previousRotation = Quaternionf::identity;
    Vector3f currentPosition{0.0f, 0.0f, 0.0f};
    Quaternionf currentRotation = Quaternionf::identity;
    Vector3f latestPosition{0.0f, 0.0f, 0.0f};
    Quaternionf latestRotation = Quaternionf::identity;
    Vector2f savedLinearVelocity{0.0f, 0.0f};
    float savedAngularVelocity = 0.0f;
    bool writing = false;
    bool poseValid = false;
    bool movePositionPending = false;
    bool moveRotationPending = false;
};

class Rigidbody2D : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(Rigidbody2D, Vexel::Component)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::Rigidbody2D;
    enum BodyType : int32_t
    {
        kDynamic = 0,
        kKinematic = 1,
        kStatic = 2,
    };
    enum Constraints : int32_t
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4,
    };

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void CleanupBeforeDestroy() override;

    // The first Rigidbody2D of the object, then of each parent, that is not `exclude` and whose
    // game object is active.
    static Rigidbody2D* FindAttachedRigidbody(const GameObject& gameObject, const Rigidbody2D* exclude);

    b2Body* GetBody() const { return m_Body; }
    int32_t GetBodyType() const { return m_BodyType; }
    void SetBodyType(int32_t type, bool force = false);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool autoMass);
    void SetGravityScale(float scale);
    bool GetSimulated() const { return m_Simulated; }
    int32_t GetInterpolate() const { return m_Interpolate; }
    void SetInterpolate(int32_t mode);
    bool GetUseFullKinematicContacts() const { return m_UseFullKinematicContacts; }
    void SetUseFullKinematicContacts(bool full) { m_UseFullKinematicContacts = full; }
    PPtr<PhysicsMaterial2DReference> GetMaterial() const { return m_Material; }
    void SetSleeping(bool sleep);
    void SetConstraints(int32_t constraints);
    // Fixed rotation from constraint bit 4; the freeze-x and freeze-y joints (wheel joints to the
    // ground body along y and x) made again unless destroyOnly or the body is static.
    void UpdateConstraints(bool destroyOnly);
    // The engine's mass rules into the body's mass data.
    void UpdateMass();

    void MovePosition(const Vector2f& target);
    void MoveRotation(float degrees);
    // Mode 0 force, 1 impulse; dynamic bodies only.
    void AddForce(const Vector2f& force, int32_t mode);

    RigidbodyInterpolationInfo2D& GetInterpolationInfo() { return m_Info; }
    void FinishMovePosition();
    void FinishMoveRotation();
    void ResetPoses();
    // Flags: 1 position, 2 rotation, 0x40 parent changed.
    void TransformChanged(uint32_t flags);

    // Root motion ("OnAnimatorMoveBuiltin"): a kinematic body moves by the delta and takes the
    // rotation's angle about z; a dynamic one takes the motion as velocity (the gravity weight keeps
    // that share of its own vertical speed and of gravity) and turns by MoveRotation. Static
    // bodies and handled records are left alone.
    void AnimatorMove(RootMotionData& motion);
    // Colliders owning fixtures on the body, each once.
    void GetAttachedColliders(dynamic_array<class Collider2D*>& colliders) const;

protected:
    ~Rigidbody2D() override = default;

private:
    void Create();
    void DestroyBody();
    void RecreateColliders(const Rigidbody2D* ignore);
    void OnTransformChangedMessage(MessageData& data);
    void OnAnimatorMoveBuiltinMessage(MessageData& data);

    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_Simulated = true;
    bool m_UseAutoMass = false;
    bool m_UseFullKinematicContacts = false;
    int32_t m_Constraints = 0;
    int32_t m_Interpolate = 0;
    int32_t m_SleepingMode = 1;
    int32_t m_CollisionDetection = 0;
    int32_t m_BodyType = kDynamic;
    PPtr<PhysicsMaterial2DReference> m_Material;
    b2Body* m_Body = nullptr;
    b2Joint* m_FreezeX = nullptr;
    b2Joint* m_FreezeY = nullptr;
    RigidbodyInterpolationInfo2D m_Info;
};

void RegisterClass_Rigidbody2D();
