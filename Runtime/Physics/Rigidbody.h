#pragma once
// Rigidbody (persistent id 54): a dynamic kit actor for its game object. The colliders of the game
// object and of its children (down to the next rigid body) attach their shapes to it. This is the
// body the colliders and messages need: mass, gravity, the kinematic flag, interpolation, frozen
// axes, the collision-detection mode and the detect-collisions switch, velocity; the body keeps
// its place in the physics manager's depth list (its hierarchy depth) and, while it interpolates,
// in the interpolation list.
//
// Thread rules: main thread.
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Physics/PhysicsManager.h"

struct MessageData;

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

    // Makes sure the actor exists and is in the scene; with `attachColliders` the colliders below
    // it that sit on static actors move their shapes onto it.
    void Create(bool attachColliders);
    physkit::RigidDynamic* GetActor() const { return m_Actor; }
    // Mass and inertia again from the attached shapes.
    void UpdateMassDistribution();

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    int32_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int32_t interpolation);
    // Freeze-position X, Y, Z (2, 4, 8) and freeze-rotation X, Y, Z (16, 32, 64).
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);
    // 0 discrete, 1 continuous, 2 continuous dynamic.
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    // Modes: 0 force, 1 impulse, 2 velocity change (an impulse of force x mass), 5 acceleration (a
    // force of force x mass); other values act as a force. Nothing outside the scene, for a zero
    // force or on a kinematic body.
    void AddForce(const Vector3f& force, int32_t mode);
    // Moves the actor to the pose and skips its interpolation until the next step.
    void SetPosition(const Vector3f& position);

    // The scene is about to free the actor.
    void ForgetActorOfReleasedScene()
    {
        m_Actor = nullptr;
        m_DepthNode.Unlink();
        m_InterpolationNode.node.Unlink();
    }

    RigidbodyInterpolationNode& GetInterpolationNode() { return m_InterpolationNode; }
    int32_t GetDepth() const { return m_Depth; }

protected:
    ~Rigidbody() override = default;

private:
    void ReleaseActor();
    void UpdateLists();
    // A transform moved by other code teleports the actor (skipping its interpolation once).
    void OnTransformChangedMessage(MessageData& data);

    physkit::RigidDynamic* m_Actor = nullptr;
    float m_Mass = 1.0f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_DetectCollisions = true;
    int32_t m_Interpolate = kRigidbodyInterpolateNone;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    int32_t m_Depth = 0;
    OwnerListNode<Rigidbody> m_DepthNode{this};
    RigidbodyInterpolationNode m_InterpolationNode;
};

void RegisterClass_Rigidbody();
