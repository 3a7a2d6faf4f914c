#pragma once
// CapsuleCollider (persistent id 136): a capsule of m_Radius and m_Height around m_Center along
// m_Direction (0 X, 1 Y, 2 Z). The kit capsule lies along its local X axis; a fixed local rotation
// turns it onto the direction. Radius and cylinder length are kept at least 0.00001, so a capsule
// whose height is at most twice its radius has a cylinder of 0.00001 (kit half height 0.000005).
#include "Runtime/Physics/Collider.h"

class CapsuleCollider : public Collider
{
    SK_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::CapsuleCollider;

    CapsuleCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void GetGlobalPose(Vector3f& position, Quaternionf& rotation) const override;
    AABB GetBounds() const override;

    float GetRadius() const { return m_Radius; }
    // Replaces only the kit radius (the half height keeps its value).
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    // Replaces only the kit half height.
    void SetHeight(float height);
    int32_t GetDirection() const { return m_Direction; }
    void SetDirection(int32_t direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    // The kit capsule for the settings and the transform's scale.
    physkit::CapsuleGeometry ComputeGeometry() const;
    // The rotation that turns the kit's X axis onto the direction.
    static Quaternionf DirectionRotation(int32_t direction);

protected:
    ~CapsuleCollider() override = default;

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int32_t m_Direction = 1;
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
};

void RegisterClass_CapsuleCollider();
