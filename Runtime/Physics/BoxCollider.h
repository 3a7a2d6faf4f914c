#pragma once
// BoxCollider (persistent id 65): a box of m_Size around m_Center, scaled by the transform's lossy
// scale. Half extents below 1.1920929e-7 are raised to it. A negative or non-numeric extent on an
// existing shape is made positive and posts kBoxNegativeScaleMessage, which the physics manager
// logs at the next step unless the size is fixed before it (each evaluation withdraws the
// previous posting first).
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

constexpr const char* kBoxNegativeScaleMessage = "BoxColliders does not support negative scale or size.\nThe "
                                                 "effective box size has been forced positive and is "
                                                 "likely to give unexpected collision geometry.\nIf you "
                                                 "absolutely need to use negative scaling you can use the "
                                                 "convex MeshCollider.";

class BoxCollider : public Collider
{
    SK_DECLARE_OBJECT_CLASS(BoxCollider, Collider)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::BoxCollider;

    BoxCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;

    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void GetGlobalPose(Vector3f& position, Quaternionf& rotation) const override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit half extents for the current size and scale; with postWarning the negative-scale
    // warning is evaluated (withdrawn first, posted again when an extent was not positive).
    physkit::Vec3 ComputeHalfExtents(bool postWarning);
    bool IsNegativeScaleWarningPending() const { return m_NegativeScaleWarning.node.IsInList(); }

protected:
    ~BoxCollider() override = default;

private:
    void ApplyGeometry();

    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    Vector3f m_Size{1.0f, 1.0f, 1.0f};
    PendingPhysicsWarning m_NegativeScaleWarning;
    PendingPhysicsWarning m_StaticCombinedWarning;
};

void RegisterClass_BoxCollider();
