/*
 * Keeps a physics kit sphere in step with a stored radius and centre. Both are kept unscaled in
 * local space, and ComputeKitRadius derives the radius that creation, rescaling and the bounds
 * use, so the three agree. The setters store a changed value first and touch the kit only when a
 * shape exists; a later Create picks the value up.
 */
#include "Runtime/Physics/SphereCollider.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

SphereCollider::SphereCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

float SphereCollider::ComputeKitRadius() const
{
    const Vector3f s = GetLossyScale();
    const float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Negative scales and radii count by size: radius 0.5 under scale (1, -3, 2) gives 1.5. A zero
    // scale gives the minimum extent, never a zero radius.
    return std::max(std::fabs(m_Radius * largest), kMinimumColliderExtent);
}

void SphereCollider::AwakeFromLoad(int32_t mode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes the fields directly, bypassing the setters, so an existing shape needs
        // both its radius and its pose pushed again.
        ScaleChanged();
        TransformChanged(kColliderOwnTransformChange | 3);
    }
    Super::AwakeFromLoad(mode);
}

void SphereCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    CreateShapeAndActor(physkit::SphereGeometry(ComputeKitRadius()), ignoreRigidbody);
}

void SphereCollider::ScaleChanged()
{
    physkit::SphereGeometry geometry;
    if (m_Shape == nullptr || !m_Shape->getSphereGeometry(geometry))
        return;
    geometry.radius = ComputeKitRadius();
    m_Shape->setGeometry(geometry);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    // Runs after ScaleChanged, when the shape already has its new radius.
    UpdateRigidbodyMass();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderOwnTransformChange | 3);
}

void SphereCollider::GetGlobalPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransformRef();
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation();
}

AABB SphereCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float r = ComputeKitRadius();
    return AABB(GetTransformRef().TransformPoint(m_Center), Vector3f(r, r, r));
}

template <class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void RegisterClass_SphereCollider()
{
    RegisterObjectClass<SphereCollider>(SphereCollider::kPersistentTypeID);
}
