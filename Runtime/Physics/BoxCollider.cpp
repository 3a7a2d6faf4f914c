/*
 * Keeps a box collision shape in step with the component's size, center and transform scale.
 * Create builds the shape, while size and scale changes go through ApplyGeometry, which rewrites
 * the existing geometry. Both take their dimensions from ComputeHalfExtents. Center changes go
 * through TransformChanged instead. Setters store values even without a shape, so a later Create
 * picks up the size.
 */
#include "Runtime/Physics/BoxCollider.h"
#include <cmath>
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) {}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void BoxCollider::AwakeFromLoad(int32_t mode)
{
    // Loading may have changed the serialized size and center, so an existing shape gets both
    // again before the base class wakes.
    if (m_Shape != nullptr && !WakesFromPark(mode))
    {
        physkit::BoxGeometry geometry;
        if (m_Shape->getBoxGeometry(geometry))
        {
            geometry.halfExtents = ComputeHalfExtents(false);
            m_Shape->setGeometry(geometry);
        }
        TransformChanged(kColliderOwnTransformChange | 3);
    }
    Super::AwakeFromLoad(mode);
}

void BoxCollider::CleanupBeforeDestroy()
{
    // The warning nodes are members of this collider, so they must leave any list before its
    // memory goes away.
    m_NegativeScaleWarning.node.Unlink();
    m_StaticCombinedWarning.node.Unlink();
    Super::CleanupBeforeDestroy();
}

void BoxCollider::Cleanup()
{
    m_NegativeScaleWarning.node.Unlink();
    m_StaticCombinedWarning.node.Unlink();
    Super::Cleanup();
}

// Returns half the scaled size per axis, made positive and held to a minimum. Any earlier negative
// scale warning is withdrawn first, even when postWarning is false, so a stale one cannot remain
// queued.
physkit::Vec3 BoxCollider::ComputeHalfExtents(bool postWarning)
{
    m_NegativeScaleWarning.node.Unlink();
    const Vector3f scale = GetLossyScale();
    const float h[3] = {m_Size.x * scale.x * 0.5f, m_Size.y * scale.y * 0.5f, m_Size.z * scale.z * 0.5f};
    float out[3];
    bool forced = false;
    for (int i = 0; i < 3; ++i)
    {
        const float magnitude = std::fabs(h[i]);
        // Negated equality also catches NaN, which then fails the comparison below and becomes the
        // minimum. Size 2 with scale -3 gives -3, so forced is set and the result is 3. A merely
        // tiny positive extent is raised without setting forced.
        forced |= !(h[i] == magnitude);
        out[i] = magnitude > kMinimumBoxHalfExtent ? magnitude : kMinimumBoxHalfExtent;
    }
    if (postWarning && forced)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
        {
            m_NegativeScaleWarning.message = kBoxNegativeScaleMessage;
            m_NegativeScaleWarning.contextInstanceID = GetInstanceID();
            m_NegativeScaleWarning.isWarning = true;
            manager->AddPendingWarning(m_NegativeScaleWarning);
        }
    }
    return physkit::Vec3(out[0], out[1], out[2]);
}

void BoxCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // The old shape has to go before a new one takes its place.
    if (m_Shape != nullptr)
        Cleanup();
    CreateShapeAndActor(physkit::BoxGeometry(ComputeHalfExtents(false)), ignoreRigidbody);
}

void BoxCollider::ApplyGeometry()
{
    if (m_Shape == nullptr)
        return;
    physkit::BoxGeometry geometry;
    if (!m_Shape->getBoxGeometry(geometry))
        return;
    geometry.halfExtents = ComputeHalfExtents(true);
    m_Shape->setGeometry(geometry);
}

void BoxCollider::ScaleChanged()
{
    ApplyGeometry();
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    ApplyGeometry();
    UpdateRigidbodyMass();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderOwnTransformChange | 3);
}

void BoxCollider::GetGlobalPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform& transform = GetTransformRef();
    // The center is in local space, so TransformPoint applies scale and rotation as well as
    // position.
    position = transform.TransformPoint(m_Center);
    rotation = transform.GetRotation();
}

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Version 1 data holds half sizes: stored extents of 0.5 become a size of 1. Starting
            // from the current size gives the transfer a matching initial value.
            Vector3f extents = m_Size * 0.5f;
            transfer.Transfer(extents, "m_Extents");
            m_Size = extents * 2.0f;
            transfer.Transfer(m_Center, "m_Center");
            // Returning here keeps old data from also being read through the current layout below.
            return;
        }
    }
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void RegisterClass_BoxCollider()
{
    RegisterObjectClass<BoxCollider>(BoxCollider::kPersistentTypeID);
}
