/*
 * Turns a capsule's radius, height, direction and centre into the kit shape and keeps that shape
 * in step with the settings and the transform. ComputeGeometry derives the size and GetGlobalPose
 * the placement, so a new size goes through setGeometry and a new centre or direction through
 * TransformChanged. Setters store their value first and touch the kit only when a shape exists;
 * Create reads the stored values later.
 */
#include "Runtime/Physics/CapsuleCollider.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Values outside 0 to 2 count as Y, so a stored 7 still selects a valid axis, and
// DirectionRotation's default case is reached by 2 alone.
int32_t Axis(int32_t direction)
{
    return direction >= 0 && direction <= 2 ? direction : 1;
}

float AxisValue(const Vector3f& v, int32_t axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
} // namespace

CapsuleCollider::CapsuleCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf CapsuleCollider::DirectionRotation(int32_t direction)
{
    switch (Axis(direction))
    {
    case 0:
        return Quaternionf::identity;
    case 1:
        // A quarter turn about Z takes X onto -Y; the capsule is symmetric about its centre, so
        // the sign does not matter.
        return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    default:
        return Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    }
}

physkit::CapsuleGeometry CapsuleCollider::ComputeGeometry() const
{
    const Vector3f s = GetLossyScale();
    const int32_t d = Axis(m_Direction);
    // The two axes across the capsule share one radius, so the larger scale wins. Radius 0.5,
    // height 2, direction Y and scale (2, 3, 1) give radius 0.5 * 2 = 1, length 2 * 3 - 2 = 4 and
    // half height 2.
    const float radiusScale =
        std::max(std::fabs(AxisValue(s, (d + 1) % 3)), std::fabs(AxisValue(s, (d + 2) % 3)));
    const float radius = std::max(m_Radius * radiusScale, kMinimumColliderExtent);
    const float length = std::max(std::max(std::fabs(m_Height * AxisValue(s, d)), kMinimumColliderExtent) -
                                      2.0f * m_Radius * radiusScale,
                                  kMinimumColliderExtent);
    return physkit::CapsuleGeometry(radius, length * 0.5f);
}

void CapsuleCollider::AwakeFromLoad(int32_t mode)
{
    if (m_Shape != nullptr)
    {
        ScaleChanged();
        TransformChanged(kColliderOwnTransformChange);
    }
    Super::AwakeFromLoad(mode);
}

void CapsuleCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    CreateShapeAndActor(ComputeGeometry(), ignoreRigidbody);
}

void CapsuleCollider::ScaleChanged()
{
    // The query serves as a type check here: a shape that is no capsule is left alone, and the
    // geometry read is not used.
    physkit::CapsuleGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(geometry))
        return;
    m_Shape->setGeometry(ComputeGeometry());
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    physkit::CapsuleGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(geometry))
        return;
    geometry.radius = ComputeGeometry().radius;
    m_Shape->setGeometry(geometry);
    UpdateRigidbodyMass();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    physkit::CapsuleGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(geometry))
        return;
    geometry.halfHeight = ComputeGeometry().halfHeight;
    m_Shape->setGeometry(geometry);
    UpdateRigidbodyMass();
}

void CapsuleCollider::SetDirection(int32_t direction)
{
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    if (m_Shape != nullptr)
    {
        // The direction decides which scale factor applies to the height and which to the radius,
        // so the size is recomputed along with the pose.
        ScaleChanged();
        TransformChanged(kColliderOwnTransformChange | 3);
    }
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderOwnTransformChange | 3);
}

void CapsuleCollider::GetGlobalPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransformRef();
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation() * DirectionRotation(m_Direction);
}

AABB CapsuleCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const physkit::CapsuleGeometry geometry = ComputeGeometry();
    Vector3f axis(0.0f, 0.0f, 0.0f);
    const int32_t d = Axis(m_Direction);
    (d == 0 ? axis.x : (d == 1 ? axis.y : axis.z)) = geometry.halfHeight;
    // A capsule is a sphere swept along a segment, so its box is the rotated half segment, made
    // absolute, plus the radius on each axis. Half height 2 and radius 1 along Y, turned 90
    // degrees about Z, give extents (3, 1, 1).
    const Vector3f w = RotateVectorByQuat(GetTransformRef().GetRotation(), axis);
    const float r = geometry.radius;
    return AABB(GetTransformRef().TransformPoint(m_Center),
                Vector3f(std::fabs(w.x) + r, std::fabs(w.y) + r, std::fabs(w.z) + r));
}

template <class TransferFunction> void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void RegisterClass_CapsuleCollider()
{
    RegisterObjectClass<CapsuleCollider>(CapsuleCollider::kPersistentTypeID);
}
