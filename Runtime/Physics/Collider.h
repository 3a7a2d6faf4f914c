#pragma once
// Collider (persistent id 56, abstract): a component that gives its game object one shape in the
// 3D physics scene. The shape belongs to a static actor of the collider's own, or to the dynamic
// actor of the nearest active Rigidbody on the game object or an ancestor. The collider keeps the
// shape in step with its settings, its transform (position, rotation, lossy scale), its layer, its
// trigger flag and its material; the shape's user data is the collider, its filter data word1 the
// collider's instance id (PhysicsManager.h lists the filter words).
//
// Texts: kCouldNotCreateActorMessage (naming the collider) when no actor can be had;
// kNonFinitePoseMessage, followed by the hierarchy path, when the pose relative to the rigid body
// is not finite (the shape keeps its previous local pose).
//
// Ignoring another collider is held by both colliders (SetIgnoreCollision stores the relation on
// each side) and the filter shader tests either side, so the result does not depend on which of
// the two shapes the kit names first. The sets hold instance ids, sorted, without duplicates.
//
// Thread rules: main thread; the ignore sets are also read by the filter shader on the kit's step
// task while the main thread waits for the step.
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class Rigidbody;
class Transform;
struct MessageData;

constexpr const char* kCouldNotCreateActorMessage =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
constexpr const char* kNonFinitePoseMessage =
    "Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ";

// The smallest geometry values given to the kit.
constexpr float kMinimumBoxHalfExtent = 1.1920929e-7f;
constexpr float kMinimumColliderExtent = 0.00001f;

// "OnTransformChanged" bit of a change the collider asks for itself.
constexpr uint32_t kColliderOwnTransformChange = 0x80000000u;

// The serialized name of the material reference ("PPtr<PhysicMaterial>"); physic materials resolve
// to the kit's default material.
struct PhysicMaterialReference
{
    static const char* GetTypeString() { return "PhysicMaterial"; }
};

class Collider : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(Collider, Vexel::Component)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::Collider;

    Collider(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int32_t mode) override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger != 0; }
    // The shape's rigid body; null without a shape or on a static actor.
    Rigidbody* GetAttachedRigidbody() const;
    // World bounds; without a shape zero extents at the transform's position.
    virtual AABB GetBounds() const;

    // Builds the geometry and the shape (cleaning up an existing one first); every collider kind
    // overrides it (the base has no geometry).
    virtual void Create(const Rigidbody* ignoreRigidbody) {}
    // The geometry again from the settings and the transform's new scale.
    virtual void ScaleChanged() {}
    virtual void Cleanup();
    void Recreate();
    void CreateIfEnabled();
    void ForceRecreate();
    void CreateWithRigidbody(const Rigidbody* ignoreRigidbody);
    // The pose of the shape in world space (translation and rotation only).
    virtual void GetGlobalPose(Vector3f& position, Quaternionf& rotation) const;
    // Mask bits: 1 position, 2 rotation, 8 scale, 0x40 parent, kColliderOwnTransformChange.
    virtual void TransformChanged(uint32_t mask);
    // Places a static actor at the global pose.
    virtual void FetchPoseFromTransform();
    // After the attached body left its parked state: a collider that is inactive now, or that
    // belongs to another body, gives up its shape (or makes it again there); else the shape takes
    // the transform changes made meanwhile (layers and messages reach a parked shape at once).
    void RefreshAfterPark();

    physkit::Shape* GetShape() const { return m_Shape; }
    // The active Rigidbody of the game object, or of the nearest ancestor with one, that is not
    // `ignore`; null without one.
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    // Sets or clears the collisions-disabled bit of simulation word2.
    void SetCollisionsDisabled(bool disabled);
    // The layer into bits 0-7 of word0 of both filter data, word1 the collider, word3 0.
    void UpdateLayerFilter();
    void UpdateRigidbodyMass();
    // Bits 8-31 of simulation word0 again from the supported messages (of the rigid body's object
    // too).
    void RefreshRequestBits();
    // Adds the relation to both colliders' sets (ignore true) or removes it from both, and makes
    // the kit filter both shapes' pairs again.
    void SetIgnoreCollision(Collider& other, bool ignore);
    bool IsIgnoring(int32_t otherInstanceID) const;
    const dynamic_array<int32_t>& GetIgnoredColliders() const { return m_IgnoredColliders; }
    void SetMaterial(PPtr<PhysicMaterialReference> material);
    PPtr<PhysicMaterialReference> GetMaterial() const { return m_Material; }
    float GetContactOffset() const { return m_ContactOffset; }

    // The scene is about to free the shape with its actor.
    void ForgetShapeOfReleasedScene() { m_Shape = nullptr; }

    // Colliders with a non-empty ignore set exist (the filter shader skips the set lookups without).
    static bool AnyIgnoreSets();

protected:
    ~Collider() override = default;

    // The shared creation path of every collider kind: finds the rigid body or makes a static
    // actor, creates and fills the shape. False (logged) when no actor could be had.
    bool CreateShapeAndActor(const physkit::Geometry& geometry, const Rigidbody* ignoreRigidbody);
    // The shape starts at the local pose.
    void CreateShape(const physkit::Geometry& geometry, physkit::RigidActor& actor,
                     int32_t collisionDetectionMode, bool collisionsDisabled,
                     const physkit::Transform& localPose = physkit::Transform());
    // The shape flags for a trigger or solid shape on the actor.
    uint8_t ComputeShapeFlags(uint8_t current, physkit::GeometryType type,
                              const physkit::RigidActor& actor) const;
    // The pose relative to the rigid body's transform; false (logged) when not finite.
    bool ComputePoseRelativeToRigidbody(const Rigidbody& rigidbody, physkit::Transform& pose) const;
    // Whether this activation wakes a shape kept over a parked deactivation: the body's return
    // brings it the changes made meanwhile (RefreshAfterPark), so nothing is computed again here.
    bool WakesFromPark(int32_t mode) const { return m_KeptOverPark && mode == kAwakeFromLoadActivation; }
    // The same without the log; false when not finite.
    bool PoseRelativeToRigidbody(const Rigidbody& rigidbody, physkit::Transform& pose) const;
    void LogNonFinitePose() const;
    void SetShapeLocalPose(const physkit::Transform& pose);
    // The simulation word0 request bits from the supported messages of the collider's object and,
    // on a rigid body, of the rigid body's object.
    uint32_t RequestBits(uint32_t ownMask) const;
    physkit::Material* ResolveMaterial() const;
    Vector3f GetLossyScale() const;
    Transform& GetTransformRef() const;
    void OnTransformChangedMessage(MessageData& data);
    void OnLayersChangedMessage(MessageData& data);
    void OnForceRecreateMessage(MessageData& data);

    PPtr<PhysicMaterialReference> m_Material;
    physkit::Shape* m_Shape = nullptr;
    // The transform changes (TransformChanged mask bits) made while the shape sat on a parked
    // body, brought to the shape when the body comes back.
    uint32_t m_ParkedChanges = 0;
    // Set when a deactivation kept the shape on its parked body, until the next awakening.
    bool m_KeptOverPark = false;
    uint8_t m_IsTrigger = 0;
    uint8_t m_Enabled = 1;
    dynamic_array<int32_t> m_IgnoredColliders;
    float m_ContactOffset = 0.0f;
};

// Kit transforms from engine values and back.
physkit::Transform ToKitTransform(const Vector3f& position, const Quaternionf& rotation);
Vector3f FromKit(const physkit::Vec3& v);
Quaternionf FromKit(const physkit::Quat& q);

void RegisterClass_Collider();
