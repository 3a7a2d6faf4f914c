#pragma once
// Rigidbody (persistent id 54): a dynamic kit actor for its game object. The colliders of the game
// object and of its children (down to the next rigid body) attach their shapes to it. The body
// carries mass (kept within [1e-7, 1e9]), drag, gravity, the kinematic flag, interpolation, frozen
// axes (constraints), the collision-detection mode and the detect-collisions switch, velocities,
// and the mass distribution (centre of mass and inertia, automatic until a script sets them); it
// keeps its place in the physics manager's depth list (its hierarchy depth) and, while it
// interpolates, in the interpolation list. Root motion ("OnAnimatorMoveBuiltin") moves a kinematic
// body directly and drives a dynamic one through its velocity.
//
// What wakes a sleeping body: constraints that free an axis, gravity turned on, the switch to
// non-kinematic. Freezing an axis does not.
//
// Texts: kRotationUnitLengthMessage, kInertiaTensorMessage (each naming the rigid body; the value
// is refused).
//
// Thread rules: main thread.
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Physics/PhysicsManager.h"

struct MessageData;
class Collider;

constexpr const char* kRotationUnitLengthMessage = "Rotation quaternions must be unit length.";
constexpr const char* kInertiaTensorMessage = "Inertia tensor must be larger then zero in all coordinates.";

enum RigidbodyInterpolation : int32_t
{
    kRigidbodyInterpolateNone = 0,
    kRigidbodyInterpolate = 1,
    kRigidbodyExtrapolate = 2,
};

class Rigidbody : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(Rigidbody, Vexel::Component)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::Rigidbody;

    Rigidbody(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();

    void AwakeFromLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Reset() override;
    void CheckConsistency() override;

    // Makes sure the actor exists and is in the scene; with `attachColliders` the colliders below
    // it that sit on static actors move their shapes onto it.
    void Create(bool attachColliders);
    physkit::RigidDynamic* GetActor() const { return m_Actor; }
    // A kinematic body whose shapes are all triggers keeps its actor over a deactivation, with
    // the actor's simulation disabled (parked): a pooled object that is switched off and on again
    // moves its actor instead of removing it from the scene and adding a new one.
    bool IsParked() const { return m_Parked; }
    // Whether a deactivation now would park the actor rather than release it.
    bool CanPark() const;
    // Mass, centre of mass and inertia again from the attached non-trigger shapes, for what is
    // automatic; a kinematic body only takes the mass. Without such shapes the automatic centre is
    // the body's origin and the automatic inertia (1, 1, 1).
    void UpdateMassDistribution();

    float GetMass() const { return m_Mass; }
    // Kept within [1e-7, 1e9]; zero, negative and NaN masses become the smallest.
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    bool GetIsKinematic() const { return m_IsKinematic; }
    // Dependants (concave mesh colliders) are rebuilt before a switch to non-kinematic and after a
    // switch to kinematic.
    void SetIsKinematic(bool kinematic);
    int32_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int32_t interpolation);
    // Freeze-position X, Y, Z (2, 4, 8) and freeze-rotation X, Y, Z (16, 32, 64).
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);
    // 0 discrete, 1 continuous, 2 continuous dynamic; a change rebuilds the attached colliders.
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int32_t mode);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    Vector3f GetVelocity() const;
    // Frozen position axes get no velocity.
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    // Frozen rotation axes get no angular velocity.
    void SetAngularVelocity(const Vector3f& velocity);
    // Each component must exceed 1.1920929e-7 (else kInertiaTensorMessage); the inertia stops being
    // automatic.
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetCenterOfMass(const Vector3f& centre);
    Vector3f GetCenterOfMass() const;
    bool HasAutomaticInertia() const { return m_ImplicitTensor; }
    bool HasAutomaticCenterOfMass() const { return m_ImplicitCenterOfMass; }
    // Modes: 0 force, 1 impulse, 2 velocity change (an impulse of force x mass), 5 acceleration (a
    // force of force x mass); other values act as a force. Nothing outside the scene, for a zero
    // force or on a kinematic body.
    void AddForce(const Vector3f& force, int32_t mode);
    // Moves the actor to the position. A kinematic body also gets it as its kinematic target; a
    // dynamic one skips its interpolation until the next step.
    void SetPosition(const Vector3f& position);
    // The actor's world pose; the transform's without an actor.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    // As SetPosition with the rotation; a rotation that is not unit length logs
    // kRotationUnitLengthMessage and changes nothing.
    void SetRotation(const Quaternionf& rotation);
    // A kinematic body's target rotation, a dynamic body's rotation (no teleport); the same check.
    void MoveRotation(const Quaternionf& rotation);
    // Whether the rotation is finite and its length within 0.01 of 1.
    static bool IsUnitRotation(const Quaternionf& rotation);

    // The body's solver settings start from the physics manager's defaults and survive a
    // deactivation. Iteration counts are kept within [1, 255]; the sleep threshold (an energy per
    // unit mass) and the maximum angular speed are at least 0; a NaN changes nothing.
    int32_t GetSolverIterations() const;
    void SetSolverIterations(int32_t iterations);
    int32_t GetSolverVelocityIterations() const;
    void SetSolverVelocityIterations(int32_t iterations);
    float GetSleepThreshold() const;
    void SetSleepThreshold(float threshold);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);

    // Links a collider that must be rebuilt when the kinematic state changes.
    void AddDependant(OwnerListNode<Collider>& node) { m_Dependants.PushFront(node); }
    // Value 1: the kinematic target came from the transform during this step.
    uint32_t GetStateFlags() const { return m_StateFlags; }
    void ClearStateFlags() { m_StateFlags = 0; }

    // The scene is about to free the actor.
    void ForgetActorOfReleasedScene()
    {
        m_Actor = nullptr;
        m_Parked = false;
        m_DepthNode.Unlink();
        m_InterpolationNode.node.Unlink();
    }

    RigidbodyInterpolationNode& GetInterpolationNode() { return m_InterpolationNode; }
    int32_t GetDepth() const { return m_Depth; }

protected:
    ~Rigidbody() override = default;

private:
    void ReleaseActor();
    // Parks the actor, or brings a parked one back where the transform is now, its colliders'
    // poses and layers refreshed.
    void Park();
    void Unpark();
    void UpdateLists();
    // A transform moved by other code teleports the actor (skipping its interpolation once); a
    // kinematic body takes the pose as its target.
    void OnTransformChangedMessage(MessageData& data);
    // Root motion: a kinematic body moves by it, a dynamic one gets it as velocity.
    void OnAnimatorMoveBuiltinMessage(MessageData& data);
    void WakeUp();
    // Rebuilds every collider whose shape sits on the actor.
    void RecreateAttachedColliders();
    void SetKinematicTargetPose(const physkit::Transform& pose);
    // Places the actor at the given position and/or rotation (null keeps it): a kinematic body moves
    // its target with it, a dynamic one skips interpolation for the step.
    void SetPose(const physkit::Vec3* position, const physkit::Quat* rotation);

    // What a released actor leaves for the next one (deactivation and activation): the mass
    // distribution a script set and the velocities.
    struct KeptDynamics
    {
        bool valid = false;
        physkit::Transform centre;
        physkit::Vec3 tensor{1.0f, 1.0f, 1.0f};
        Vector3f velocity{0.0f, 0.0f, 0.0f};
        Vector3f angularVelocity{0.0f, 0.0f, 0.0f};
    };

    // The solver settings while there is no actor (before the first one and between a release and
    // the next actor), read from the released actor and given to the next one.
    struct SolverSettings
    {
        bool custom = false;
        uint32_t positionIterations = 6;
        uint32_t velocityIterations = 1;
        float sleepThreshold = 0.005f;
        float maxAngularVelocity = 7.0f;
    };
    SolverSettings CurrentSolverSettings() const;
    void ApplySolverSettings(const SolverSettings& settings);

    physkit::RigidDynamic* m_Actor = nullptr;
    bool m_Parked = false;
    KeptDynamics m_Kept;
    SolverSettings m_KeptSolver;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_ImplicitCenterOfMass = true;
    bool m_ImplicitTensor = true;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_Interpolate = kRigidbodyInterpolateNone;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    int32_t m_AppliedCollisionDetection = 0;
    uint32_t m_StateFlags = 0;
    int32_t m_Depth = 0;
    OwnerListNode<Rigidbody> m_DepthNode{this};
    OwnerList<Collider> m_Dependants;
    RigidbodyInterpolationNode m_InterpolationNode;
};

void RegisterClass_Rigidbody();
