#pragma once
// SphereCollider (persistent id 135): a sphere of m_Radius around m_Center, the radius scaled by
// the largest axis of the transform's lossy scale and kept at least 0.00001.
#include "Runtime/Physics/Collider.h"

class SphereCollider : public Collider
{
    SK_DECLARE_OBJECT_CLASS(SphereCollider, Collider)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::SphereCollider;

    SphereCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void GetGlobalPose(Vector3f& position, Quaternionf& rotation) const override;
    AABB GetBounds() const override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float ComputeKitRadius() const;

protected:
    ~SphereCollider() override = default;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
};

void RegisterClass_SphereCollider();
